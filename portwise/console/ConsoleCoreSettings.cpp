// ConsoleCore's side of Portwise.ini (SettingsFile.h): which control each line and value goes
// into, what a file that lacks them leaves at its default, and what is written when the window
// closes (the console's own serial settings, also while a cycle page edits its rows with the
// combos). A file that cannot be written is said so in a message.
#include "ConsoleCore.h"
#include "IpAddress.h"
#include "PortwiseTexts.h"
#include "SerialCombos.h"
#include "SettingsFile.h"

#include <array>
#include <map>

namespace {

// The newer values of the file, after what older versions know.
const QLatin1String kReconnectValue("Reconnect");
const QLatin1String kTimeValue("Time");
const QLatin1String kWindowValue("Window");
const QLatin1String kNetCycleValue("NetCycle");

// The network entry is kept by its English name, whatever the window's language, so that a
// start in another language finds it; earlier versions wrote the name of the window's
// language, which is taken back as well.
const QLatin1String kEthernetEntry("Ethernet");
const char* const kEthernetEntryChinese = "\u4EE5\u592A\u7F51";

bool NamesEthernet(const QString& stored) {
    return stored == kEthernetEntry || stored == QString::fromUtf8(kEthernetEntryChinese) ||
           stored == PortwiseTexts::Ethernet();
}

QString Bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void ConsoleCore::LoadSettings() {
    SettingsFileContent file;
    if (!ReadSettingsFile(file))
        return;
    const QStringList& l = file.lines;
    const auto ticked = [&](int line) { return l.value(line - 1) == QLatin1String("1"); };
    const int n = static_cast<int>(l.size());
    if (n >= 1) {
        const QStringList& entries = controls_.portEntries;
        const int i = NamesEthernet(l[0]) ? static_cast<int>(entries.size()) - 1
                                          : static_cast<int>(entries.indexOf(l[0]));
        if (i >= 0)
            controls_.portIndex = i;
    }
    if (n >= 2) {
        settingsText_ = l[1].toStdString();
        ApplySettingsText();
    }
    if (n >= 3)
        SetAddress(l[2]);
    if (n >= 4)
        controls_.hexSend = ticked(4);
    if (n >= 5)
        receiver_.HexShowClicked(ticked(5));
    if (n >= 6)
        SetIntervalText(l[5]);
    if (n >= 7)
        receiver_.SetSaveDirectory(l[6]);
    if (n >= 8)
        controls_.sendNewLine = ticked(8);
    if (n >= 9)
        controls_.chineseMode = ticked(9);
    if (n >= 10)
        controls_.dtr = ticked(10);
    if (n >= 11)
        controls_.rts = ticked(11);
    if (n >= 12)
        controls_.expanded = ticked(12);
    if (file.hasSendData)
        sender_.SetSendData(file.asciiSendData, file.hexSendData);

    const auto value = [&](const QLatin1String& name) {
        const auto it = file.values.find(name);
        return it == file.values.end() ? QString() : it->second;
    };
    controls_.reconnect = value(kReconnectValue) == QLatin1String("1");
    receiver_.TimeClicked(value(kTimeValue) == QLatin1String("1"));
    const QStringList net = value(kNetCycleValue).split(QLatin1Char(','));
    if (!value(kNetCycleValue).isEmpty())
        netCycleAddresses_ = net;
    const QStringList place = value(kWindowValue).split(QLatin1Char(','));
    if (place.size() == 4) {
        const QRect r(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        if (r.width() > 0 && r.height() > 0)
            windowGeometry_ = r;
    }
}

void ConsoleCore::SaveSettings() {
    // The console's own serial settings, also while a cycle page edits its rows with the combos.
    ConsoleControls own = controls_;
    if (ownSerial_)
        SerialCombos::Put(*ownSerial_, own);
    BuildSettingsText();
    const QString serial = QString::fromStdString(FormatSerialSettings(SerialCombos::Read(own)));

    const bool network = controls_.portIndex == static_cast<int>(controls_.portEntries.size()) - 1;
    const QStringList head{network ? QString(kEthernetEntry)
                                   : controls_.portEntries.value(controls_.portIndex),
                           serial,
                           controls_.address,
                           Bit(controls_.hexSend),
                           Bit(controls_.hexShow),
                           QString::number(sender_.CycleMs()),
                           receiver_.SaveDirectory(),
                           Bit(controls_.sendNewLine),
                           Bit(controls_.chineseMode),
                           Bit(controls_.dtr),
                           Bit(controls_.rts),
                           Bit(controls_.expanded)};
    // Only what differs from its default: a file without them is what older versions write.
    std::map<QString, QString> values;
    if (controls_.reconnect)
        values[kReconnectValue] = Bit(true);
    if (controls_.timestamps)
        values[kTimeValue] = Bit(true);
    if (!netCycleAddresses_.isEmpty())
        values[kNetCycleValue] = netCycleAddresses_.join(QLatin1Char(','));
    if (windowGeometry_.isValid())
        values[kWindowValue] = QStringLiteral("%1,%2,%3,%4")
                                   .arg(windowGeometry_.x())
                                   .arg(windowGeometry_.y())
                                   .arg(windowGeometry_.width())
                                   .arg(windowGeometry_.height());
    const SettingsWriteResult written = WriteSettingsFile(
        FormatSettingsFile(head, sender_.AsciiSendData(), sender_.HexSendData(), values));
    if (!written.ok)
        Message(PortwiseTexts::SettingsNotSaved(written.path, written.error));
}
