/*
 * Holds eight address slots, each ticked or not, and keeps the console's net cycle flag in step.
 * Every change of a tick or of enablement goes through EnableAddressSlots, which works out again
 * whether an enabled slot is ticked and updates the console's controls.
 */
#include "NetCycleSlots.h"

#include <QStringList>

#include <algorithm>

namespace {
// A dotted address as the slots hold them: four decimal fields of 0 to 255.
bool IsDottedAddress(const QString& text) {
    const QStringList fields = text.split(QLatin1Char('.'));
    return fields.size() == 4 && std::all_of(fields.begin(), fields.end(), [](const QString& f) {
               bool ok = false;
               const int v = f.toInt(&ok);
               return ok && f.size() <= 3 && v >= 0 && v <= 255 && !f.startsWith(QLatin1Char('+'));
           });
}
} // namespace

QString NetCycleSlots::DefaultAddress(int slot) {
    return QStringLiteral("192.168.1.%1").arg(111 + slot);
}

void NetCycleSlots::EnableAddressSlots(bool enable, bool setDefaults) {
    slotsEnabled_ = enable;
    if (setDefaults) {
        // What the user set last time, where the settings kept a valid address.
        const QStringList kept = console_.NetCycleAddresses();
        for (int i = 0; i < kSlots; ++i) {
            // value(i) gives an empty string past the end of the stored list; that fails the
            // check, so the slot takes its default.
            const QString stored = kept.value(i);
            slots_[static_cast<std::size_t>(i)].address =
                IsDottedAddress(stored) ? stored : DefaultAddress(i);
        }
    }
    const bool anyTicked =
        std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.ticked; });
    // A ticked slot counts only while the slots are enabled.
    console_.SetNetCycleHasChecked(anyTicked && slotsEnabled_);
    console_.UpdateControls();
}

void NetCycleSlots::BoxClicked(int slot, bool ticked) {
    // at() throws for a slot outside 0 to 7.
    slots_.at(static_cast<std::size_t>(slot)).ticked = ticked;
    EnableAddressSlots(true, false);
}

void NetCycleSlots::SetAddress(int slot, const QString& dotted) {
    // Editing an address changes no tick, so the console's flag is not worked out again.
    slots_.at(static_cast<std::size_t>(slot)).address = dotted;
    console_.SetNetCycleAddress(slot, dotted);
}

std::vector<std::string> NetCycleSlots::TargetAddresses() const {
    std::vector<std::string> addresses;
    // Unticked slots are skipped whatever their address; each address is converted to UTF-8.
    for (const Slot& s : slots_)
        if (s.ticked)
            addresses.push_back(s.address.toStdString());
    return addresses;
}
