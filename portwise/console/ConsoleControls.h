#pragma once
// Everything the console window shows: the value, caption or text of each control and which
// controls are enabled. The console core keeps it; the window is a view of it and reports the
// user's changes back to the core.

#include "ControlRules.h"

#include <QString>
#include <QStringList>

struct ConsoleControls {
    // Port and serial settings; an index of -1 is a combo without a selection.
    QStringList portEntries; // serial paths, parallel paths, USB1..n, "Ethernet"
    int portIndex = 0;
    int baudIndex = 3;
    int parityIndex = 0;
    int dataBitsIndex = 0;
    int stopBitsIndex = 0;
    int flowIndex = 0;
    bool dtr = true;
    bool rts = true;
    QString openCaption;    // "Open\nPort" / "Close\nPort"
    bool lampOn = false;    // the port-state lamp
    bool reconnect = false; // "Reconnect": a lost serial or USB port is opened again when back

    // Address, Multiple, network port and send options
    QString address;       // dotted IPv4 text
    int multipleIndex = 0; // 0 "NO", 1 "YES"
    int netPortIndex = 2;  // "80", "4000", "9100"
    bool hexSend = true;
    bool sendNewLine = false;
    bool chineseMode = false;
    bool autoSend = false;
    QString intervalText;

    // Receive pane options and the save group
    bool hexShow = false;
    bool timestamps = false; // "Time": lines (HEX: bursts) start with their time
    QString pauseCaption;
    QString savePathText;
    bool capture = false; // "Capture to file" is on
    QString captureToolTip;

    // Send pane and send file
    QString sendPaneText; // line breaks as LF
    QString sendFileText;

    // Page area
    bool expanded = true;
    QString moreCaption; // "Hidden" while the page area is shown, else "More"
    int tab = 0;         // 0 "Com Cycle", 1 "Net Cycle", 2 "Others"
    bool topmost = false;

    // Bottom line
    QString statusText;
    QString printerStatus; // the last status byte's meaning (tool tip), empty if none
    QString rxText;
    QString txText;

    EnabledControls enabled;
};
