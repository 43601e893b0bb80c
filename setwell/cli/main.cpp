// setwell-cli: Setwell's engine from a shell, for unattended roll-outs.

#include "CliArguments.h"
#include "ComSettings.h"
#include "CupsPrintSystem.h"
#include "DeleteThread.h"
#include "InstallThread.h"
#include "PortList.h"
#include "PrinterInstaller.h"
#include "SetwellTexts.h"
#include "UsbPrinterScan.h"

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

int Fail(const QString& message) {
    Err() << message << Qt::endl;
    return 2;
}

int Ports() {
    CupsPrintSystem system;
    const PortListResult list = FillPortList(system);
    if (!list.error.isEmpty())
        return Fail(SetwellTexts::CliPortsFailed(list.error));
    for (int i = 0; i < list.ports.size(); ++i)
        Out() << (i == list.selected ? "* " : "  ") << list.ports[i] << Qt::endl;
    return 0;
}

// The port install takes: --port, the USB printer, or the port list's first choice, as the
// wizard does; serial ports carry their settings. Empty with *error set when there is none.
QString ChoosePort(const CliArguments& a, QString* error) {
    CupsPrintSystem system;
    QString port = a.port;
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
        return {};
    }
    return port;
}

int Install(QCoreApplication& app, const CliArguments& a) {
    QString error;
    const QString port = ChoosePort(a, &error);
    if (port.isEmpty())
        return Fail(error);
    const PrinterSeries& row = *a.series;
    PrinterInstaller installer;
    if (!installer.SetPrinterName(row.installedName) || !installer.SetInfFile(row.driverFile) ||
        !installer.SetPortName(port))
        return Fail(installer.lastError());
    Err() << SetwellTexts::CliInstalling(row.installedName, port) << Qt::endl;

    InstallStatus status;
    InstallThread worker(installer, status);
    InstallCompletionPoll poll(status);
    bool success = false;
    QObject::connect(&poll, &InstallCompletionPoll::finished, &app, [&](bool ok) {
        success = ok;
        app.quit();
    });
    worker.start();
    poll.start();
    app.exec();

    if (!success) {
        if (!installer.lastError().isEmpty())
            Err() << installer.lastError() << Qt::endl;
        Out() << SetwellTexts::InstallFailed() << Qt::endl;
        return 1;
    }
    Out() << SetwellTexts::InstallSucceeded() << Qt::endl;
    // The printer just installed becomes the default (for the 57 mm paper row its series name
    // names no printer).
    if (a.makeDefault && !installer.SetDefaultPrinter(row.installedName)) {
        Err() << SetwellTexts::CliDefaultFailed(row.installedName, installer.lastError())
              << Qt::endl;
        return 1;
    }
    return 0;
}

int Count(const CliArguments& a) {
    PrinterInstaller installer;
    const int count = installer.CountInstalledDrivers(a.series->seriesName);
    if (count < 0 && !installer.lastError().isEmpty())
        return Fail(SetwellTexts::CliCountFailed(installer.lastError()));
    Out() << count << Qt::endl;
    return 0;
}

int Remove(const CliArguments& a) {
    PrinterInstaller remover;
    const QString name = a.series->seriesName;
    Err() << SetwellTexts::Deleting(name) << Qt::endl;
    DeleteThread worker(remover, name);
    worker.start();
    const RemovalResult result = worker.wait();
    for (const QString& m : result.messages)
        Err() << m.trimmed() << Qt::endl;
    Out() << (result.ok ? SetwellTexts::Deleted(name) : SetwellTexts::DeleteFailed()).trimmed()
          << Qt::endl;
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetwellTexts::InstallTranslator(app);
    const CliArguments a = ParseCliArguments(app.arguments().mid(1));
    if (!a.error.isEmpty()) {
        Err() << a.error << Qt::endl << Qt::endl << SetwellTexts::CliUsage();
        return 2;
    }
    switch (a.command) {
    case CliArguments::Command::Help:
        Out() << SetwellTexts::CliUsage();
        return 0;
    case CliArguments::Command::Ports:
        return Ports();
    case CliArguments::Command::Install:
        return Install(app, a);
    case CliArguments::Command::Count:
        return Count(a);
    case CliArguments::Command::Remove:
        return Remove(a);
    }
    return 2;
}
