#include "ControlRules.h"

EnabledControls UpdateControlsFor(const ControlInputs& in) {
    const bool multiNo = !in.multiYes;
    const bool serial = in.kind == LinkKind::Serial;
    const bool network = in.kind == LinkKind::Network;
    // A cycle page of the selected kind has something to send to.
    const bool cycleReady = (in.netHas && network) || (in.comHas && serial);

    EnabledControls e;
    e.portList = !in.open && !in.autoOn;
    e.baud = !in.open && serial && (multiNo || in.comRow);
    e.parity = e.dataBits = e.stopBits = e.flow = e.baud;
    e.netPort = e.portList && network;
    e.openButton = multiNo;
    e.sendPane =
        (in.open && !in.autoOn) || (in.pageShown && in.expanded && !in.autoOn && in.multiYes);
    e.send = !in.autoOn && (in.open || cycleReady);
    // Print Test is the console's own: it never goes to a cycle page.
    e.printTest = e.send && in.open;
    e.sendClear = e.hexSend = e.sendPane;
    e.autoSend = in.open || cycleReady || in.autoTick;
    e.interval = !in.autoTick && e.autoSend;
    e.browse = in.open && !in.autoTick;
    e.sendFile = e.browse && in.fileChosen;
    e.chineseMode = e.sendNewLine = e.sendPane && !in.hexTick;
    e.dtr = e.rts = e.baud;
    e.address = !in.open && network && multiNo;
    e.multiple = !in.open && (serial || network) && !in.autoTick;
    e.capture = in.open;
    return e;
}
