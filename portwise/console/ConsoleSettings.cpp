/*
 * Reads Portwise.ini into the console: twelve positional lines go to the port choice, serial
 * settings, address, send and show options, interval and save folder, then the send texts and the
 * named values. A file with fewer lines leaves the later controls at their defaults, and an absent
 * named value leaves its option off. Save writes the same twelve lines in the same order, followed
 * by the pane texts and only those named values that differ from their defaults. Because the lines
 * are positional, the order of head in Save must match the line numbers Load reads.
 */
#include "ConsoleSettings_p.h"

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

// The current language's name is accepted too, so a file written by an earlier version in that
// language still selects the network entry.
bool NamesEthernet(const QString& stored) {
    return stored == kEthernetEntry || stored == QString::fromUtf8(kEthernetEntryChinese) ||
           stored == PortwiseTexts::Ethernet();
}

QString Bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void ConsoleSettings::Load(ConsoleCore& core) {
    SettingsFileContent file;
    // An unreadable file leaves every control as it was.
    if (!ReadSettingsFile(file))
        return;
    const QStringList& l = file.lines;
    // A line number counts from 1, and a missing line reads as empty, so only "1" ticks a box.
    const auto ticked = [&](int line) { return l.value(line - 1) == QLatin1String("1"); };
    const int n = static_cast<int>(l.size());
    if (n >= 1) {
        const QStringList& entries = core.controls_.portEntries;
        // The network entry is always the last one in the port list; a serial name no longer
        // listed gives -1 and keeps the current choice.
        const int i = NamesEthernet(l[0]) ? static_cast<int>(entries.size()) - 1
                                          : static_cast<int>(entries.indexOf(l[0]));
        if (i >= 0)
            core.controls_.portIndex = i;
    }
    if (n >= 2) {
        core.settingsText_ = l[1].toStdString();
        // The stored serial text is shown in the serial combos.
        core.ApplySettingsText();
    }
    if (n >= 3)
        core.SetAddress(l[2]);
    if (n >= 4)
        core.controls_.hexSend = ticked(4);
    if (n >= 5)
        core.receiver_.HexShowClicked(ticked(5));
    if (n >= 6)
        core.SetIntervalText(l[5]);
    if (n >= 7)
        core.receiver_.SetSaveDirectory(l[6]);
    if (n >= 8)
        core.controls_.sendNewLine = ticked(8);
    if (n >= 9)
        core.controls_.chineseMode = ticked(9);
    if (n >= 10)
        core.controls_.dtr = ticked(10);
    if (n >= 11)
        core.controls_.rts = ticked(11);
    if (n >= 12)
        core.controls_.expanded = ticked(12);
    if (file.hasSendData)
        core.sender_.SetSendData(file.asciiSendData, file.hexSendData);

    const auto value = [&](const QLatin1String& name) {
        const auto it = file.values.find(name);
        return it == file.values.end() ? QString() : it->second;
    };
    core.controls_.reconnect = value(kReconnectValue) == QLatin1String("1");
    core.receiver_.TimeClicked(value(kTimeValue) == QLatin1String("1"));
    // Splitting an empty value gives one empty address, so the list is kept only when the value is
    // present.
    const QStringList net = value(kNetCycleValue).split(QLatin1Char(','));
    if (!value(kNetCycleValue).isEmpty())
        core.netCycleAddresses_ = net;
    const QStringList place = value(kWindowValue).split(QLatin1Char(','));
    // A malformed or zero-sized rectangle is ignored: "10,20,0,300" has no width and leaves the
    // geometry unset.
    if (place.size() == 4) {
        const QRect r(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        if (r.width() > 0 && r.height() > 0)
            core.windowGeometry_ = r;
    }
}

void ConsoleSettings::Save(ConsoleCore& core) {
    // The console's own serial settings, also while a cycle page edits its rows with the combos.
    ConsoleControls own = core.controls_;
    // The console's own serial settings are put into a copy, so the combos shown on screen stay as
    // they are.
    if (core.ownSerial_)
        SerialCombos::Put(*core.ownSerial_, own);
    core.BuildSettingsText();
    const QString serial = QString::fromStdString(FormatSerialSettings(SerialCombos::Read(own)));

    // As in Load, the last port-list entry is the network entry and is written under its English
    // name.
    const bool network =
        core.controls_.portIndex == static_cast<int>(core.controls_.portEntries.size()) - 1;
    const QStringList head{network ? QString(kEthernetEntry)
                                   : core.controls_.portEntries.value(core.controls_.portIndex),
                           serial,
                           core.controls_.address,
                           Bit(core.controls_.hexSend),
                           Bit(core.controls_.hexShow),
                           QString::number(core.sender_.CycleMs()),
                           core.receiver_.SaveDirectory(),
                           Bit(core.controls_.sendNewLine),
                           Bit(core.controls_.chineseMode),
                           Bit(core.controls_.dtr),
                           Bit(core.controls_.rts),
                           Bit(core.controls_.expanded)};
    // Only what differs from its default: a file without them is what older versions write.
    std::map<QString, QString> values;
    if (core.controls_.reconnect)
        values[kReconnectValue] = Bit(true);
    if (core.controls_.timestamps)
        values[kTimeValue] = Bit(true);
    if (!core.netCycleAddresses_.isEmpty())
        values[kNetCycleValue] = core.netCycleAddresses_.join(QLatin1Char(','));
    // A window without a valid rectangle writes no Window value.
    if (core.windowGeometry_.isValid())
        values[kWindowValue] = QStringLiteral("%1,%2,%3,%4")
                                   .arg(core.windowGeometry_.x())
                                   .arg(core.windowGeometry_.y())
                                   .arg(core.windowGeometry_.width())
                                   .arg(core.windowGeometry_.height());
    const SettingsWriteResult written = WriteSettingsFile(
        FormatSettingsFile(head, core.sender_.AsciiSendData(), core.sender_.HexSendData(), values));
    // A failed write leaves the old file and reports its path and the error.
    if (!written.ok)
        core.Message(PortwiseTexts::SettingsNotSaved(written.path, written.error));
}
