/*
 * Maps the five serial combos between their selected indexes and a SerialSettings value. Read
 * turns indexes into numbers through the item tables, Show finds the indexes for given numbers,
 * and Take with Put copy the raw indexes unchanged, so a selection kept aside comes back even when
 * it matches no setting.
 */
#include "SerialCombos.h"

namespace SerialCombos {

namespace {
// The first item whose decimal value is v; -1 when none.
int IndexOfValue(const QStringList& items, int v) {
    // Scans in item order, so with equal values the first item wins; Show relies on the -1 to
    // leave a combo untouched.
    for (int i = 0; i < items.size(); ++i)
        if (LeadingDecimal(items[i].toStdString()) == v)
            return i;
    return -1;
}
} // namespace

const QStringList& BaudItems() {
    // The three fastest where a port takes them (USB adapters do); one that does not fails
    // its open with the reason.
    static const QStringList items{"1200",  "2400",   "4800",   "9600",   "19200", "38400",
                                   "57600", "115200", "230400", "460800", "921600"};
    return items;
}
const QStringList& ParityItems() {
    static const QStringList items{"NONE", "ODD", "EVEN"};
    return items;
}
const QStringList& DataBitsItems() {
    static const QStringList items{"8", "7", "6"};
    return items;
}
const QStringList& StopBitsItems() {
    static const QStringList items{"1", "2"};
    return items;
}
const QStringList& FlowItems() {
    static const QStringList items{"NONE", "XON/XOFF", "RTS/CTS"};
    return items;
}

int ItemValue(const QStringList& items, int index) {
    // An index of -1 (no selection) or one past the list reads as 0; for example, baud index 11
    // gives 0 instead of reading out of range.
    if (index < 0 || index >= items.size())
        return 0;
    return static_cast<int>(LeadingDecimal(items[index].toStdString()));
}

SerialSettings Read(const ConsoleControls& c) {
    SerialSettings s;
    s.baudRate = ItemValue(BaudItems(), c.baudIndex);
    // Parity goes by position in ParityItems (0 NONE, 1 ODD, 2 EVEN), not by the item text.
    s.parity = c.parityIndex == 1 ? 'O' : c.parityIndex == 2 ? 'E' : 'N';
    s.dataBits = ItemValue(DataBitsItems(), c.dataBitsIndex);
    s.stopBits = ItemValue(StopBitsItems(), c.stopBitsIndex);
    s.flowControl = c.flowIndex;
    return s;
}

void Show(const SerialSettings& s, ConsoleControls& c) {
    if (const int i = IndexOfValue(BaudItems(), s.baudRate); i >= 0)
        c.baudIndex = i;
    if (s.parity == 'E')
        c.parityIndex = 2;
    else if (s.parity == 'N')
        c.parityIndex = 0;
    else if (s.parity == 'O')
        c.parityIndex = 1;
    if (const int i = IndexOfValue(DataBitsItems(), s.dataBits); i >= 0)
        c.dataBitsIndex = i;
    c.stopBitsIndex = s.stopBits == 2 ? 1 : 0;
    c.flowIndex = s.flowControl >= 0 && s.flowControl <= 2 ? s.flowControl : -1;
}

Selection Take(const ConsoleControls& c) {
    return {c.baudIndex, c.parityIndex, c.dataBitsIndex, c.stopBitsIndex, c.flowIndex};
}

void Put(const Selection& s, ConsoleControls& c) {
    c.baudIndex = s.baud;
    c.parityIndex = s.parity;
    c.dataBitsIndex = s.dataBits;
    c.stopBitsIndex = s.stopBits;
    c.flowIndex = s.flow;
}

} // namespace SerialCombos
