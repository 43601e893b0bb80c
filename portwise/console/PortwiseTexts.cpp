/*
 * Holds the user-visible strings of the console and the command-line tool, each passed through
 * QCoreApplication::translate under the one context "PortwiseTexts". A translator loaded by
 * InstallTranslator can therefore replace them, and the English source text is the fallback.
 * Arguments go in with QString::arg, which fills %1, %2 and so on by number. A translation may
 * move the placeholders but must keep them.
 */
#include "PortwiseTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace PortwiseTexts {

namespace {
// The context must match the one the translation file was made with; under any other context every
// text stays English.
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
} // namespace

void InstallTranslator(QCoreApplication& app) {
    // Chinese only for zh_CN, as the program has always done; every other locale gets English.
    if (QLocale::system().name() != QLatin1String("zh_CN"))
        return;
    auto* translator = new QTranslator(&app); // owned by the application object
    // When the resource cannot be loaded, nothing is installed and every text stays English.
    if (translator->load(QStringLiteral(":/portwise/i18n/portwise_zh_CN.qm")))
        QCoreApplication::installTranslator(translator);
}

QString OpenFailed(const QString& port) {
    return tr("%1 Open failed.").arg(port);
}
QString PortClosed() {
    return tr("Port closed.");
}
// Parity goes in as a single Latin-1 character. Port "/dev/ttyUSB0", 9600, 'N', 8, 1 gives
// "/dev/ttyUSB0 OPENED,9600,N,8,1;".
QString ComOpened(const QString& port, int baud, char parity, int dataBits, int stopBits) {
    return tr("%1 OPENED,%2,%3,%4,%5;")
        .arg(port)
        .arg(baud)
        .arg(QChar::fromLatin1(parity))
        .arg(dataBits)
        .arg(stopBits);
}
QString PortOpened(const QString& port) {
    return tr("%1 OPENED.").arg(port);
}
QString CannotConvertHex() {
    return tr("Can not convert send data to HEX model.");
}
QString Ethernet() {
    return tr("Ethernet");
}
QString ConnectionBroken() {
    return tr("Connection has been broken!");
}
QString CreateConnectionFailed(const QString& address) {
    return tr("%1 Creat connection failed.").arg(address);
}
QString OpenFileFailed() {
    return tr("Open file failed!");
}

// The whole usage text is one translation unit, looked up by its exact source text: editing any of
// its English leaves it untranslated until the translation file is updated.
QString CliUsage() {
    return tr("usage:\n"
              "  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]\n"
              "                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]\n"
              "  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]\n"
              "  portwise-cli ports\n"
              "  portwise-cli probe ADDRESS\n"
              "  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... "
              "[--port N])\n"
              "                     [--hex] [--newline] [--chinese] [--repeat N | --forever]\n"
              "                     [--interval MS] [--log-dir DIR] TEXT\n"
              "  portwise-cli demo\n"
              "\n"
              "PORT is a serial device path (/dev/ttyUSB0), a parallel device path (/dev/lp0),\n"
              "usbN or a USB identity text, or tcp:ADDRESS[:PORT] (default port 9100).\n"
              "--settings takes \"BAUD,PARITY,DATA,STOP, FLOW\", default \"9600,N,8,1, 0\"\n"
              "(parity N/O/E, flow 0 none, 1 XON/XOFF, 2 RTS/CTS).\n"
              "cycle sends TEXT to every port or address in turn: once, or N times (or until\n"
              "Ctrl-C) every MS milliseconds (default 1000) with a numbered header; failures to\n"
              "connect after a first complete cycle go to the daily log (\"YYYY-MM-DD.txt\" in\n"
              "DIR, default the current directory).\n");
}
QString CliDemoIntro() {
    return tr("No port given: showing portwise-cli on a virtual serial pair made with socat.");
}
QString CliUnknownCommand(const QString& command) {
    return tr("Unknown command \"%1\".").arg(command);
}
QString CliUnknownOption(const QString& option) {
    return tr("Unknown option \"%1\".").arg(option);
}
QString CliMissingValue(const QString& option) {
    return tr("Option \"%1\" needs a value.").arg(option);
}
QString CliBadNumber(const QString& option, const QString& value) {
    // The two-argument arg fills %1 with option and %2 with value in one pass, so a percent sign
    // inside option is not taken for a placeholder.
    return tr("Option \"%1\" takes a whole number, not \"%2\".").arg(option, value);
}
QString CliMissingPort() {
    return tr("No port given.");
}
QString CliMissingText() {
    return tr("Nothing to send: give TEXT or --file.");
}
QString CliTooManyArguments(const QString& argument) {
    return tr("Unexpected argument \"%1\".").arg(argument);
}
QString CliFileUnreadable(const QString& path, const QString& reason) {
    return tr("Open file failed! %1: %2").arg(path, reason);
}
QString CliNotSerialDevice(const QString& path) {
    return tr("%1 is not a serial device.").arg(path);
}
QString CliNotWritten() {
    return tr("Not every send was written to the port.");
}
QString CliBadSettings(const QString& text) {
    // A single arg fills the one %1 with text. The ranges in the message are wording only; nothing
    // here checks them.
    return tr("Serial settings \"%1\" are not valid (baud, parity N/O/E, data bits 5-8, stop "
              "bits 1 or 2, flow 0-2).")
        .arg(text);
}
QString CliNoSuchUsbPrinter(const QString& name) {
    return tr("No USB printer %1 is present.").arg(name);
}
// arg prints the number in decimal: 404 gives "HTTP status 404".
QString CliProbeStatus(long status) {
    return tr("HTTP status %1").arg(status);
}
QString CliProbeFailed(const QString& reason) {
    return tr("No answer: %1").arg(reason);
}
QString CliBadAddress(const QString& address) {
    return tr("\"%1\" is not a dotted IPv4 address.").arg(address);
}
QString CliDemoFailed(const QString& reason) {
    return tr("The demonstration failed: %1").arg(reason);
}

QString CliCycleNeedsTargets() {
    return tr("Give either --serial PORTS or --net ADDRESSES.");
}
QString CliCycleOptionGoesWith(const QString& option, const QString& other) {
    return tr("Option \"%1\" goes with %2.").arg(option, other);
}
// The chained arg calls fill the placeholders in order: cycle 3, reached 2 and targets 5 give
// "Cycle 3: 2 of 5 reached.".
QString CliCycleDone(long cycle, int reached, int targets) {
    return tr("Cycle %1: %2 of %3 reached.").arg(cycle).arg(reached).arg(targets);
}
QString CliCycleLogged(const QString& logPath) {
    return tr("(written to %1)").arg(logPath);
}
QString CliCycleNotLogged(const QString& logPath) {
    return tr("(could not be written to %1)").arg(logPath);
}

} // namespace PortwiseTexts
