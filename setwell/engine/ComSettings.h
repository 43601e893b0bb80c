#pragma once
// The serial line settings of the port page and their form in the port URI.
//
// The five lists keep their items in this order; index i of a list gives the value at i.
// The settings become options of the serial: URI that the printer is installed on, instead of
// a registry value: baud=, bits=, parity=, flow=, stop= as the CUPS serial backend reads them.
// The lists offer what that backend can do (it knows 7 and 8 data bits, 1 and 2 stop bits, and
// speeds up to 230400); the classic settings text still reads 5 and 6 data bits and 1.5 stop
// bits, which are then refused with the reason, never changed into something else.

#include <QString>
#include <QStringList>
#include <optional>

struct ComSettings {
    int baud = 9600;
    char parity = 'n'; // 'e', 'o', 'n'
    int dataBits = 8;  // 5..8
    char stop = '1';   // '1', '5' (1.5), '2'
    char flow = 'p';   // 'x' XON/XOFF, 'p' hardware, 0 none
    bool operator==(const ComSettings&) const = default;
};

// List items, in list order.
QStringList BaudItems();    // "1200" ... "230400"
QStringList ParityItems();  // "EVEN", "ODD", "NONE"
QStringList DataBitItems(); // "7", "8"
QStringList StopBitItems(); // "1", "2"
QStringList FlowItems();    // "Xon/Xoff", "Hardware", "None"

// Defaults of the lists: 9600, NONE, 8, 1, Hardware (indices into the lists above).
struct ComSelection {
    int baud = 3;
    int parity = 2;
    int dataBits = 1;
    int stop = 0;
    int flow = 1;
    bool operator==(const ComSelection&) const = default;
};
// The settings of the selected items; nullopt when an index is outside its list.
std::optional<ComSettings> SettingsFromSelection(const ComSelection& selection);
// The items that show the settings; nullopt when a list does not offer one of them.
std::optional<ComSelection> SelectionOf(const ComSettings& settings);

// Why the CUPS serial backend cannot use these settings (5 or 6 data bits, 1.5 stop bits);
// empty when it can.
QString CupsSerialProblem(const ComSettings& settings);

// The settings a serial: URI carries as options (a listed port's baud=115200, an installed
// port's whole set), each over the one in base; options it cannot read are left as in base.
ComSettings SettingsFromUri(const QString& uri, const ComSettings& base);

// The classic settings text "9600,n,8,1,p" (1.5 stop bits "9600,n,8,1.5,x"; no flow control
// leaves the last field empty: "9600,n,8,1,").
QString ComSettingsText(const ComSettings& settings);
// Reads that text; also takes list items ("9600,NONE,8,1.5,Hardware") in any letter case.
std::optional<ComSettings> ParseComSettings(const QString& text);

// The serial: URI of the port with the settings as options; any options the URI had are
// replaced. Empty when the port is not a serial: URI, a setting is outside the lists, or the
// serial backend cannot do it (CupsSerialProblem).
QString WriteComSettings(const QString& serialUri, const ComSettings& settings);
