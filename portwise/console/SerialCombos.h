#pragma once
// The console's five serial combos (baud rate, parity, data bits, stop bits, flow control):
// their items, and the settings they show, read and shown. Pure functions over the controls.

#include "ConsoleControls.h"
#include "SerialSettings.h"

#include <QStringList>

namespace SerialCombos {

const QStringList& BaudItems();
const QStringList& ParityItems();
const QStringList& DataBitsItems();
const QStringList& StopBitsItems();
const QStringList& FlowItems();

// The settings the combos show (parity 'N' for anything but ODD and EVEN).
SerialSettings Read(const ConsoleControls& c);
// Shows settings in the combos: a value no item has leaves its combo as it was; any stop bits
// but 2 show as 1 (what a port uses); a flow control outside 0 to 2 leaves no selection.
void Show(const SerialSettings& s, ConsoleControls& c);

// The five selections as they are, to keep aside and to put back.
struct Selection {
    int baud, parity, dataBits, stopBits, flow;
};
Selection Take(const ConsoleControls& c);
void Put(const Selection& s, ConsoleControls& c);

// The decimal value of an item; 0 for none.
int ItemValue(const QStringList& items, int index);

} // namespace SerialCombos
