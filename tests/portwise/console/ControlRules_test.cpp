/*
 * Checks that UpdateControlsFor turns each console state into the right set of enabled controls.
 * Names flattens the returned EnabledControls into one string of short names, so a whole set can
 * be compared in one assertion. Serial supplies the base state, and every case copies an earlier
 * state and changes one or two fields. The last step walks a table of state label, inputs and
 * expected names.
 */
#include "ControlRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The enabled controls as one readable line, in the order of the rule book.
std::string Names(const EnabledControls& e) {
    // The expected strings in the cases must list names in exactly this order. The same set
    // written in another order fails the comparison.
    const std::pair<bool, const char*> all[] = {
        {e.portList, "port"},       {e.baud, "baud"},         {e.parity, "parity"},
        {e.dataBits, "data"},       {e.stopBits, "stop"},     {e.flow, "flow"},
        {e.netPort, "netport"},     {e.openButton, "open"},   {e.sendPane, "pane"},
        {e.send, "send"},           {e.printTest, "print"},   {e.sendClear, "clear"},
        {e.hexSend, "hexsend"},     {e.autoSend, "auto"},     {e.interval, "interval"},
        {e.browse, "browse"},       {e.sendFile, "sendfile"}, {e.chineseMode, "chinese"},
        {e.sendNewLine, "newline"}, {e.dtr, "dtr"},           {e.rts, "rts"},
        {e.address, "address"},     {e.multiple, "multiple"}, {e.capture, "capture"},
    };
    // A space goes only between names. So no enabled control gives "", and port plus open gives
    // "port open".
    std::string s;
    for (const auto& [on, name] : all)
        if (on)
            s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

// The base state is a serial entry with HEX ticked, the page shown and the area expanded; every
// other field keeps its ControlInputs default. The "fresh start" row gives its expected set.
ControlInputs Serial() {
    ControlInputs in;
    in.kind = LinkKind::Serial;
    in.hexTick = true;
    in.pageShown = true;
    in.expanded = true;
    return in;
}

} // namespace

TEST(ControlRules, EnabledSetFollowsTheConsoleState) {
    struct Case {
        const char* state;
        ControlInputs in;
        const char* enabled;
    };
    // Each variant differs from its parent only in the fields set here. For example, openWithFile
    // adds only fileChosen, and its expected line gains only "sendfile".
    ControlInputs open = Serial();
    open.open = true;
    ControlInputs openWithFile = open;
    openWithFile.fileChosen = true;
    ControlInputs openAscii = open;
    openAscii.hexTick = false;
    ControlInputs autoRunning = open;
    // Both autoOn and autoTick are set. The expected set then shrinks to open, auto and capture.
    autoRunning.autoOn = autoRunning.autoTick = true;
    ControlInputs net = Serial();
    net.kind = LinkKind::Network;
    ControlInputs netYes = net;
    netYes.multiYes = true;
    ControlInputs netYesTicked = netYes;
    netYesTicked.netHas = true;
    ControlInputs comYes = Serial();
    comYes.multiYes = true;
    ControlInputs comYesRow = comYes;
    comYesRow.comRow = true;
    comYesRow.comHas = true;
    ControlInputs comYesHidden = comYes;
    comYesHidden.expanded = false;
    ControlInputs usb = Serial();
    usb.kind = LinkKind::Usb;
    // Starts from comYesRow (multiYes, comRow, comHas) with auto sending on. The port list and
    // pane go, and the serial settings and DTR/RTS stay.
    ControlInputs autoCycle = comYesRow;
    autoCycle.autoOn = autoCycle.autoTick = true;

    const Case cases[] = {
        {"fresh start, COM entry", Serial(),
         "port baud parity data stop flow open dtr rts multiple"},
        {"port open", open, "open pane send print clear hexsend auto interval browse capture"},
        {"port open, file chosen", openWithFile,
         "open pane send print clear hexsend auto interval browse sendfile capture"},
        {"port open, ASCII mode", openAscii,
         "open pane send print clear hexsend auto interval browse chinese newline capture"},
        {"auto send running", autoRunning, "open auto capture"},
        {"network, Multiple NO", net, "port netport open address multiple"},
        {"network, Multiple YES", netYes, "port netport pane clear hexsend multiple"},
        // A cycle page owns sending: Send and Auto Send go to it, Print Test is the console's.
        {"network, YES, address ticked", netYesTicked,
         "port netport pane send clear hexsend auto interval multiple"},
        {"COM, YES, no row", comYes, "port pane clear hexsend multiple"},
        {"COM, YES, row selected and ticked", comYesRow,
         "port baud parity data stop flow pane send clear hexsend auto interval dtr rts "
         "multiple"},
        {"COM, YES, page area hidden", comYesHidden, "port multiple"},
        {"USB entry", usb, "port open"},
        {"repeat run of a cycle page", autoCycle, "baud parity data stop flow auto dtr rts"},
    };
    // The state label goes into any failure message, so a failing row is named.
    for (const auto& c : cases)
        EXPECT_EQ(Names(UpdateControlsFor(c.in)), c.enabled) << c.state;
}
