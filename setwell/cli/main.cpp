// setwell-cli: Setwell's engine from a shell, for unattended roll-outs.

#include "CliArguments.h"
#include "ComSettings.h"
#include "CupsPrintSystem.h"
#include "DeleteThread.h"
#include "DoctorCommand.h"
#include "InstallThread.h"
#include "PortList.h"
#include "PortNames.h"
#include "PrinterApplication.h"
#include "PrinterInstaller.h"
#include "SetwellTexts.h"
#include "UsbPrinterScan.h"
#include "Utf8Locale.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

QTextStream& Out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& Err() {
    static QTextStream s(stderr);
    return s;
}

// Exit statuses: 0 done, 1 failed (the print system, the printer, the rights), 2 bad input.
constexpr int kFailed = 1;
constexpr int kBadInput = 2;

int Say(const QString& message, int status) {
    Err() << message << Qt::endl;
    return status;
}

int Ports() {
    CupsPrintSystem system;
    PortListResult list = FillPortList(system);
    if (!list.error.isEmpty()) {
        if (system.LastFailure() == PrintSystemFailure::Refused)
            Err() << SetwellTexts::CliNoInstallRights() << Qt::endl;
        return Say(SetwellTexts::CliPortsFailed(list.error), kFailed);
    }
    // The network printers CUPS finds join the list; the marked port stays the one install
    // takes (a local one: it does not search the network).
    const QString marked = list.selected >= 0 ? list.ports[list.selected] : QString();
    list.ports = SortedPorts(FindNetworkPrinters(system), list.ports);
    list.selected = list.ports.indexOf(marked);
    // The URI (what --port takes), then the port's name.
    for (int i = 0; i < list.ports.size(); ++i)
        Out() << (i == list.selected ? "* " : "  ") << list.ports[i] << '\t'
              << PortDisplayName(list.ports[i]) << Qt::endl;
    return 0;
}

// Nothing is tried without the driver store: the reason is the rights, or what else keeps
// even an administrator from writing it. Empty when installing may start.
QString InstallBlocker(const PrinterInstaller& installer) {
    const DriverStoreAccess store = installer.InstallAccess();
    if (store.writable)
        return {};
    return store.needsRights ? SetwellTexts::CliNoInstallRights() : store.reason;
}

// The port install takes: --port, the USB printer, or the port list's first choice, as the
// wizard does; serial ports carry their settings. Empty with *error and *status set when there
// is none.
QString ChoosePort(const CliArguments& a, QString* error, int* status) {
    CupsPrintSystem system;
    QString port = a.port;
    *status = kFailed;
    if (port.isEmpty() && (a.usb || FindUsbPrinter())) {
        if (!FindUsbPrinter()) {
            *error = SetwellTexts::CliNoUsbPrinter();
            return {};
        }
        port = GetUsbPortName(system);
        if (port.isEmpty()) {
            *error = SetwellTexts::CliNoUsbPort();
            return {};
        }
    }
    if (port.isEmpty()) {
        const PortListResult list = FillPortList(system);
        if (list.selected < 0) {
            *error = list.error.isEmpty() ? SetwellTexts::CliNoPorts()
                                          : SetwellTexts::CliPortsFailed(list.error);
            return {};
        }
        port = list.ports[list.selected];
    }
    if (KindOfPort(port) == PortKind::Serial)
        return WriteComSettings(port, a.serial.value_or(ComSettings{}));
    if (a.serial) {
        *error = SetwellTexts::CliSerialNeedsSerialPort(port);
        *status = kBadInput;
        return {};
    }
    return port;
}

int Install(QCoreApplication& app, const CliArguments& a) {
    const PrinterSeries& row = *a.series;
    PrinterInstaller installer;
    // Without the rights nothing is tried, so nothing is left half-installed.
    if (const QString blocker = InstallBlocker(installer); !blocker.isEmpty())
        return Say(blocker, kFailed);
    QString error;
    int why = kFailed;
    const QString port = ChoosePort(a, &error, &why);
    if (port.isEmpty())
        return Say(error, why);
    if (!installer.SetPrinterName(row.installedName) || !installer.SetInfFile(row.driverFile) ||
        !installer.SetPortName(port))
        return Say(installer.LastError(), kBadInput);
    if (a.driverless)
        installer.SetDriverless(a.printerApp.isEmpty() ? DefaultPrinterAppUri() : a.printerApp,
                                PrinterAppDriver(row));
    Err() << SetwellTexts::CliInstalling(row.installedName, port) << Qt::endl;

    InstallStatus status;
    InstallThread worker(installer, status);
    InstallCompletionPoll poll(status);
    bool success = false;
    QObject::connect(&poll, &InstallCompletionPoll::finished, &app, [&](bool ok) {
        success = ok;
        app.quit();
    });
    worker.Start();
    poll.Start();
    app.exec();

    if (!success) {
        if (!installer.LastError().isEmpty())
            Err() << installer.LastError() << Qt::endl;
        if (installer.Refused())
            Err() << SetwellTexts::CliNoInstallRights() << Qt::endl;
        Out() << SetwellTexts::InstallFailed() << Qt::endl;
        return kFailed;
    }
    Out() << SetwellTexts::InstallSucceeded() << Qt::endl;
    // The printer just installed becomes the default: a copy beside an older printer, or the
    // 57 mm paper row whose series name names no printer, included.
    if (a.makeDefault && !installer.SetDefaultPrinter(installer.InstalledName())) {
        Err() << SetwellTexts::DefaultPrinterFailed(installer.InstalledName(),
                                                    installer.LastError())
              << Qt::endl;
        return kFailed;
    }
    return 0;
}

int Count(const CliArguments& a) {
    PrinterInstaller installer;
    if (!a.printerApp.isEmpty())
        installer.SetPrinterApp(a.printerApp);
    const int count = installer.CountInstalledDrivers(a.series->seriesName);
    if (count < 0 && !installer.LastError().isEmpty())
        return Say(SetwellTexts::CliCountFailed(installer.LastError()), kFailed);
    Out() << count << Qt::endl;
    return 0;
}

int Remove(const CliArguments& a) {
    PrinterInstaller remover;
    if (!a.printerApp.isEmpty())
        remover.SetPrinterApp(a.printerApp);
    if (const QString blocker = InstallBlocker(remover); !blocker.isEmpty())
        return Say(blocker, kFailed);
    const QString name = a.series->seriesName;
    Err() << SetwellTexts::Deleting(name) << Qt::endl;
    DeleteThread worker(remover, name);
    worker.Start();
    const RemovalResult result = worker.Wait();
    for (const QString& m : result.messages)
        Err() << m.trimmed() << Qt::endl;
    if (result.refused)
        Err() << SetwellTexts::CliNoInstallRights() << Qt::endl;
    Out() << (result.ok ? SetwellTexts::Deleted(name) : SetwellTexts::DeleteFailed()).trimmed()
          << Qt::endl;
    return result.ok ? 0 : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    ChooseUtf8Locale();
    QCoreApplication app(argc, argv);
    SetwellTexts::InstallTranslator(app);
    const CliArguments a = ParseCliArguments(app.arguments().mid(1));
    if (!a.error.isEmpty()) {
        Err() << a.error << Qt::endl << SetwellTexts::CliTryHelp(a.topic) << Qt::endl;
        return kBadInput;
    }
    switch (a.command) {
    case CliArguments::Command::Usage:
        Err() << SetwellTexts::CliUsage();
        return kBadInput;
    case CliArguments::Command::Help:
        Out() << SetwellTexts::CliCommandHelp(a.topic);
        return 0;
    case CliArguments::Command::Version:
        Out() << "setwell-cli " << SETWELL_VERSION << Qt::endl;
        return 0;
    case CliArguments::Command::Ports:
        return Ports();
    case CliArguments::Command::Install:
        return Install(app, a);
    case CliArguments::Command::Count:
        return Count(a);
    case CliArguments::Command::Remove:
        return Remove(a);
    case CliArguments::Command::Doctor: {
        CupsPrintSystem system;
        return RunDoctor({a.queues, a.fix, a.json}, system, Out());
    }
    }
    return kBadInput;
}
