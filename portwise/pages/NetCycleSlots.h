#pragma once
// The network cycle page's eight address slots, in slot order: a check box (labelled with the
// slot's number) and a printer address each. Slot k starts unticked with 192.168.1.(110 + k).
// The boxes are usable only while the page is in charge and no repeat run goes on; an address
// only while its box is ticked as well. The console learns whether a usable slot is ticked.
//
// Window thread only; Qt Core.

#include "CyclePage.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

class NetCycleSlots {
public:
    static constexpr int kSlots = 8;
    static QString DefaultAddress(int slot); // slot 0 to 7

    // console must outlive this object.
    explicit NetCycleSlots(CycleConsole& console) : console_(console) {}

    // enable: the boxes are usable. setDefaults: every address back to its default. Then the
    // console's flag (a usable slot is ticked) and its controls.
    void EnableAddressSlots(bool enable, bool setDefaults);
    // A click on a slot's box.
    void BoxClicked(int slot, bool ticked);
    // The user edited a slot's address (dotted text, blank fields read as 0).
    void SetAddress(int slot, const QString& dotted);

    bool SlotsEnabled() const { return slotsEnabled_; }
    bool Ticked(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).ticked; }
    bool AddressEnabled(int slot) const { return slotsEnabled_ && Ticked(slot); }
    QString Address(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).address; }
    // The addresses of the ticked slots, in slot order.
    std::vector<std::string> TargetAddresses() const;

private:
    struct Slot {
        bool ticked = false;
        QString address;
    };
    CycleConsole& console_;
    std::array<Slot, kSlots> slots_{};
    bool slotsEnabled_ = false;
};
