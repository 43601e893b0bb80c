#pragma once
// The number of every control of Portwise's window. Each control carries its number in its
// object name (ControlName: "ctl1035"), so tests and tools find it; the network page's slots
// are named with NetSlotName ("net1071"), as their numbers overlap the console's.

#include <QString>

namespace ControlId {
enum : int {
    // The console.
    Port = 1000,
    Baud = 1001,
    Multiple = 1003,
    Status = 1004,
    Lamp = 1005,
    HexShow = 1006,
    ClearReceive = 1007,
    Pause = 1008,
    ReceivePane = 1009,
    Send = 1010,
    Interval = 1011,
    SendPane = 1012,
    HexSend = 1013,
    AutoSend = 1014,
    NetPort = 1015,
    PrintTest = 1016,
    ClearSend = 1018,
    Parity = 1020,
    DataBits = 1021,
    StopBits = 1022,
    Flow = 1023,
    Save = 1026,
    SavePath = 1027,
    Modify = 1028,
    Browse = 1030,
    SendFilePath = 1031,
    SendFile = 1032,
    OpenPort = 1035,
    RxCount = 1040,
    ReCount = 1041,
    TxCount = 1049,
    Pin = 1059,
    More = 1066,
    Pages = 1073,
    Address = 1079,
    Help = 1095,
    ChineseMode = 1097,
    SendNewLine = 1105,
    Dtr = 1106,
    Rts = 1107,
    // Beyond the original window: the receive pane's times, capture, and reconnecting.
    Time = 1108,
    Capture = 1109,
    Reconnect = 1110,
    // The command page.
    CutPaper = 1089,
    OpenCashbox = 1091,
    // The serial cycle page's list.
    ComCycleList = 1102,
    // The network cycle page: slot i's address is NetFirstAddress + i - 1.
    NetFirstAddress = 1079,
    // Added to the cycle pages for the soak report: "Identify" and "Report..." of each page.
    ComIdentify = 1200,
    ComReport = 1201,
    NetIdentify = 1202,
    NetReport = 1203,
};
// The network cycle page's tick boxes, slots 1 to 8.
inline constexpr int kNetSlotBoxes[] = {1071, 1074, 1072, 1075, 1073, 1076, 1077, 1078};
} // namespace ControlId

inline QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}
inline QString NetSlotName(int id) {
    return QStringLiteral("net%1").arg(id);
}
