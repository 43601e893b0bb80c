#pragma once
// Which of the console's controls may be used in a given state: one pure function from the
// console's state to the enabled set, so the rules can be read (and tested) in one place.

#include "LinkTypes.h"

struct ControlInputs {
    bool open = false;              // the console's port is open
    bool autoOn = false;            // auto send is switched on
    bool autoTick = false;          // "Auto Send" is ticked
    LinkKind kind = LinkKind::None; // kind of the selected port-list entry
    bool multiYes = false;          // Multiple is "YES"
    bool hexTick = false;           // "HEX Send" is ticked
    bool comHas = false;            // the serial cycle page has a ticked port
    bool comRow = false;            // the serial cycle page has a selected row
    bool netHas = false;            // the network cycle page has a ticked address
    bool pageShown = false;         // a cycle page is the selected tab
    bool expanded = false;          // the page area is shown
    bool fileChosen = false;        // a file for Send File has been chosen
};

struct EnabledControls {
    bool portList = false;
    bool baud = false;
    bool parity = false;
    bool dataBits = false;
    bool stopBits = false;
    bool flow = false;
    bool netPort = false;
    bool openButton = false;
    bool sendPane = false;
    bool send = false;
    bool printTest = false;
    bool sendClear = false;
    bool hexSend = false;
    bool autoSend = false;
    bool interval = false;
    bool browse = false;
    bool sendFile = false;
    bool chineseMode = false;
    bool sendNewLine = false;
    bool dtr = false;
    bool rts = false;
    bool address = false;
    bool multiple = false;
    bool capture = false; // "Capture to file"

    bool operator==(const EnabledControls&) const = default;
};

// The enabled set for a state. Controls not named here are always enabled.
EnabledControls UpdateControlsFor(const ControlInputs& in);
