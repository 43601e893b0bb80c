#pragma once
// The serial line settings of the port page and their form in the port URI.
//
// The five lists keep their items in this order; index i of a list gives the value at i.
// The settings become options of the serial: URI that the printer is installed on, instead of
// a registry value: baud=, bits=, parity=, flow=, stop= as the CUPS serial backend reads them.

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
QStringList BaudItems();    // "1200" ... "115200"
QStringList ParityItems();  // "EVEN", "ODD", "NONE"
QStringList DataBitItems(); // "5" ... "8"
QStringList StopBitItems(); // "1", "1.5", "2"
QStringList FlowItems();    // "Xon/Xoff", "Hardware", "None"

// Defaults of the lists: 9600, NONE, 8, 1, Hardware (indices into the lists above).
struct ComSelection {
    int baud = 3;
    int parity = 2;
    int dataBits = 3;
    int stop = 0;
    int flow = 1;
};
// The settings of the selected items; nullopt when an index is outside its list.
std::optional<ComSettings> SettingsFromSelection(const ComSelection& selection);

// The classic settings text "9600,n,8,1,p" (1.5 stop bits "9600,n,8,1.5,x"; no flow control
// leaves the last field empty: "9600,n,8,1,").
QString ComSettingsText(const ComSettings& settings);
// Reads that text; also takes list items ("9600,NONE,8,1.5,Hardware") in any letter case.
std::optional<ComSettings> ParseComSettings(const QString& text);

// The serial: URI of the port with the settings as options; any options the URI had are
// replaced. Empty when the port is not a serial: URI or a setting is outside the lists.
// What the serial backend cannot express takes the nearest safe form: 1.5 stop bits are sent
// as 2 (a receiver set for 1.5 takes 2), 5 or 6 data bits as 7 (the fewest it offers).
QString WriteComSettings(const QString& serialUri, const ComSettings& settings);
