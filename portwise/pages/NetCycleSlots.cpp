#include "NetCycleSlots.h"

#include <algorithm>

QString NetCycleSlots::DefaultAddress(int slot) {
    return QStringLiteral("192.168.1.%1").arg(111 + slot);
}

void NetCycleSlots::EnableAddressSlots(bool enable, bool setDefaults) {
    slotsEnabled_ = enable;
    if (setDefaults)
        for (int i = 0; i < kSlots; ++i)
            slots_[static_cast<std::size_t>(i)].address = DefaultAddress(i);
    const bool anyTicked =
        std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.ticked; });
    console_.SetNetCycleHasChecked(anyTicked && slotsEnabled_);
    console_.UpdateControls();
}

void NetCycleSlots::BoxClicked(int slot, bool ticked) {
    slots_.at(static_cast<std::size_t>(slot)).ticked = ticked;
    EnableAddressSlots(true, false);
}

void NetCycleSlots::SetAddress(int slot, const QString& dotted) {
    slots_.at(static_cast<std::size_t>(slot)).address = dotted;
}

std::vector<std::string> NetCycleSlots::TargetAddresses() const {
    std::vector<std::string> addresses;
    for (const Slot& s : slots_)
        if (s.ticked)
            addresses.push_back(s.address.toStdString());
    return addresses;
}
