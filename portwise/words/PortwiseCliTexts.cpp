// The texts of the command lines: portwise-cli's usage, help, errors and results, and the
// window program's --help (declared in PortwiseCliTexts.h). The translation context is the
// window's, so one translation file serves both.

#include "PortwiseCliTexts.h"

#include <QCoreApplication>

namespace PortwiseTexts {

namespace {
// Every text goes through QCoreApplication::translate with the context "PortwiseTexts", so with no
// translation loaded the English literal comes back unchanged.
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
} // namespace

QString CliUsage() {
    // The adjacent literals form one string, so translators get the whole usage block as a single
    // entry, column alignment included.
    return tr("usage:\n"
              "  portwise-cli send PORT [--settings TEXT] [--hex] [--newline] [--chinese]\n"
              "                    [--file F] [--repeat N --interval MS] [--reply MS] [TEXT]\n"
              "  portwise-cli listen PORT [--settings TEXT] [--hex] [--count N] [--seconds S]\n"
              "  portwise-cli ports\n"
              "  portwise-cli probe ADDRESS\n"
              "  portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... "
              "[--port N])\n"
              "                     [--hex] [--newline] [--chinese] [--repeat N | --forever]\n"
              "                     [--interval MS] [--log-dir DIR]\n"
              "                     [--report DIR [--identify] [--pass-ratio R]] TEXT | --file F\n"
              "  portwise-cli demo\n"
              "  portwise-cli [COMMAND] --help | --version\n"
              "\n"
              "send     sends TEXT or a file to PORT       listen  prints what PORT sends\n"
              "ports    lists the ports                    probe   asks a printer's web server\n"
              "cycle    sends to several ports in turn     demo    runs on a virtual serial pair\n"
              "\n"
              "PORT is a serial device path (/dev/ttyUSB0), a parallel device path (/dev/lp0),\n"
              "usbN or a USB identity text, or tcp:ADDRESS[:PORT] (default port 9100).\n"
              "\"portwise-cli COMMAND --help\" describes the options of a command.\n");
}
QString CliDemoIntro() {
    return tr("The demonstration: portwise-cli on a virtual serial pair made with socat.");
}
// The placeholder is filled after translation, so the command appears as typed inside the
// translated sentence: "foo" gives Unknown command "foo".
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
    // arg(option, value) fills %1 and %2 in one pass, so a value that itself contains "%1" is
    // shown as it is.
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
// The reason follows the path after a colon: a path of a.bin with the reason of CliNotRegularFile
// gives Open file failed! a.bin: not a regular file.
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
    // The .arg applies to the translated whole, so the settings text lands wherever the
    // translation puts %1.
    return tr("Serial settings \"%1\" are not valid (baud, parity N/O/E, data bits 5-8, stop "
              "bits 1 or 2, flow 0-2).")
        .arg(text);
}
QString CliNoSuchUsbPrinter(const QString& name) {
    return tr("No USB printer %1 is present.").arg(name);
}
// CliProbeStatus(404) gives HTTP status 404.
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
// Only the option is quoted: ("--port", "--net") gives Option "--port" goes with --net.
QString CliCycleOptionGoesWith(const QString& option, const QString& other) {
    return tr("Option \"%1\" goes with %2.").arg(option, other);
}
QString CliCycleDone(long cycle, int reached, int targets) {
    // Each chained arg fills the lowest placeholder still open: CliCycleDone(3, 2, 5) gives Cycle
    // 3: 2 of 5 reached.
    return tr("Cycle %1: %2 of %3 reached.").arg(cycle).arg(reached).arg(targets);
}
// Both put the log path in parentheses.
QString CliCycleLogged(const QString& logPath) {
    return tr("(written to %1)").arg(logPath);
}
QString CliCycleNotLogged(const QString& logPath) {
    return tr("(could not be written to %1)").arg(logPath);
}

// portwise-cli: bad input, lost ports and what a network printer answered
QString CliNumberTooLarge(const QString& option, const QString& value, long long maximum) {
    // The arguments go in as option, maximum, value to match %1, %2 and %3. The maximum becomes
    // text first, because the one-pass arg takes strings only. ("--repeat", "99999999999",
    // 1000000) gives Option "--repeat" takes a whole number up to 1000000, not "99999999999".
    return tr("Option \"%1\" takes a whole number up to %2, not \"%3\".")
        .arg(option, QString::number(maximum), value);
}
QString CliNotParallelDevice(const QString& path) {
    return tr("%1 is not a parallel port device.").arg(path);
}
// name fills %1 and node %2, in one pass.
QString CliNotUsbDevice(const QString& name, const QString& node) {
    return tr("%1 is not a USB printer device: %2 is not a device node.").arg(name, node);
}
QString CliNotRegularFile() {
    return tr("not a regular file");
}
// Both sizes become text so that all three values go in one pass: ("a.bin", 5000, 4096) gives
// a.bin is too large to send: 5000 bytes (at most 4096).
QString CliFileTooLarge(const QString& path, long long size, long long maximum) {
    return tr("%1 is too large to send: %2 bytes (at most %3).")
        .arg(path, QString::number(size), QString::number(maximum));
}
// Chained long long args: (2000, 1024) gives The data is too large to send: 2000 bytes (at most
// 1024).
QString CliDataTooLarge(long long size, long long maximum) {
    return tr("The data is too large to send: %1 bytes (at most %2).").arg(size).arg(maximum);
}
QString CliStoppedNothingSent() {
    return tr("Stopped; nothing was sent.");
}
// The address is quoted back as given.
QString CliIpv6NotSupported(const QString& address) {
    return tr("IPv6 addresses are not supported (\"%1\"): give a dotted IPv4 address.")
        .arg(address);
}
QString CliReplyInterrupted() {
    return tr("Stopped while waiting for the reply; every send was written.");
}
// The status becomes text so that it shares one arg call with the reason: (200, "timeout") gives
// HTTP status 200, but the answer failed: timeout.
QString CliProbeAnswerFailed(long status, const QString& reason) {
    return tr("HTTP status %1, but the answer failed: %2").arg(QString::number(status), reason);
}

namespace {
// Shared pieces of several command helps. The anonymous namespace keeps them callable from this
// file only, and each is a translation entry of its own.
QString CliPortHelp() {
    return tr("PORT is a serial device path (/dev/ttyUSB0, a socat pty, ...), a parallel device\n"
              "path (/dev/lp0), usbN (a USB printer as \"portwise-cli ports\" numbers it) or a\n"
              "USB identity text, or tcp:ADDRESS[:PORT] for a network printer (port 9100 unless\n"
              "given; its web server must answer GET / with 200 first).\n");
}
QString CliSettingsHelp() {
    return tr("  --settings TEXT   serial settings \"BAUD,PARITY,DATA,STOP, FLOW\", default\n"
              "                    \"9600,N,8,1, 0\" (parity N/O/E; flow 0 none, 1 XON/XOFF,\n"
              "                    2 RTS/CTS); DTR and RTS are on\n");
}
} // namespace

// Each help is built from separately translated pieces: the command's own block, the shared
// settings and port pieces where they apply, then its exit statuses. Names match exactly, case
// included, and any other name, empty included, gets the general usage.
QString CliCommandHelp(const QString& command) {
    if (command == u"send")
        return tr("usage: portwise-cli send PORT [OPTION...] [TEXT]\n"
                  "\n"
                  "Sends TEXT (in the code page of the locale) or a file to PORT, and prints "
                  "TX:n,\n"
                  "the bytes written.\n"
                  "\n") +
               CliSettingsHelp() +
               tr("  --hex             TEXT (or the file) is HEX text such as \"1B 40\" or "
                  "\"1b40\"\n"
                  "  --newline         append CR LF (0D0A in HEX mode)\n"
                  "  --chinese         put 1C 26 before and 1C 2E after the text\n"
                  "  --file F          send the bytes of the regular file F unchanged\n"
                  "  --repeat N        send N times\n"
                  "  --interval MS     send each next time MS milliseconds after the last write\n"
                  "  --reply MS        listen MS milliseconds after the last write and print the\n"
                  "                    answer as HEX\n"
                  "  -h, --help        show this help\n"
                  "\n") +
               CliPortHelp() +
               tr("\nExit status: 0 every send was written, 1 the port did not open, a write did\n"
                  "not go out or the port was lost, 2 bad input (nothing was sent).\n");
    // Built like send: its own lines, the settings piece, its options, the port piece, then its
    // exit statuses.
    if (command == u"listen")
        return tr("usage: portwise-cli listen PORT [OPTION...]\n"
                  "\n"
                  "Writes what arrives on PORT to stdout until N bytes, S seconds, the peer's end\n"
                  "or Ctrl-C, then RX:n on stderr.\n"
                  "\n") +
               CliSettingsHelp() +
               tr("  --hex             write the bytes as HEX text\n"
                  "  --count N         stop after N bytes\n"
                  "  --seconds S       stop after S seconds\n"
                  "  -h, --help        show this help\n"
                  "\n") +
               CliPortHelp() +
               tr("\nExit status: 0, 1 when the port did not open or was lost, 2 bad input.\n");
    // ports and probe take no PORT and no settings, so each of their helps is a single translated
    // block.
    if (command == u"ports")
        return tr("usage: portwise-cli ports\n"
                  "\n"
                  "Lists the ports as the window does: serial device paths, parallel device\n"
                  "paths, \"USBn<TAB>identity\" for the maker's USB printers, and last Ethernet.\n"
                  "PORTWISE_EXTRA_PORTS adds paths (colon-separated) to the serial ports.\n");
    if (command == u"probe")
        return tr("usage: portwise-cli probe ADDRESS\n"
                  "\n"
                  "Asks the web server of the network printer at ADDRESS (dotted IPv4) for\n"
                  "http://ADDRESS/ and prints the final HTTP status, or why there was none.\n"
                  "Exit status: 0 when it is 200, 1 otherwise, 2 for a bad address.\n");
    // cycle describes its own targets and settings inline, so it uses neither shared piece.
    if (command == u"cycle")
        return tr("usage: portwise-cli cycle (--serial P1,P2,... [--settings TEXT] |\n"
                  "                           --net A1,A2,... [--port N]) [OPTION...]\n"
                  "                           (TEXT | --file F)\n"
                  "\n"
                  "Sends TEXT to every serial port (opened, written, closed) or every network\n"
                  "printer (web probe, connection, data, close) in turn: one cycle, or with\n"
                  "--repeat or --forever each cycle after a header \"--->current count is: N,\n"
                  "time is: HH:MM:SS<---\" and a pause. Prints one line per cycle.\n"
                  "\n"
                  "  --serial P1,P2,...  the serial ports\n"
                  "  --settings TEXT     their settings, default \"9600,N,8,1\"\n"
                  "  --net A1,A2,...     the network printers (dotted IPv4 addresses)\n"
                  "  --port N            their print port, default 9100\n"
                  "  --hex               TEXT is HEX text\n"
                  "  --newline           append CR LF (the bytes 0D 0A after HEX text)\n"
                  "  --chinese           put 1C 26 before and 1C 2E after each target's data\n"
                  "  --repeat N          N cycles\n"
                  "  --forever           cycles until Ctrl-C (the running cycle ends first)\n"
                  "  --interval MS       pause after each cycle, default 1000\n"
                  "  --log-dir DIR       folder of the daily log YYYY-MM-DD.txt of printers that\n"
                  "                      could not be reached, default the current folder\n"
                  "  --file F            send the bytes of the regular file F unchanged (no new\n"
                  "                      line, no brackets) instead of TEXT\n"
                  "  --report DIR        write the soak report to DIR (made when missing):\n"
                  "                      report.json, report.csv, junit.xml and report.html,\n"
                  "                      kept current every second and written at the end\n"
                  "  --identify          ask each printer its identity (GS I) first and its\n"
                  "                      status (DLE EOT) last, for the report\n"
                  "  --pass-ratio R      a target passes when reached in at least the share R\n"
                  "                      (0 to 1) of its cycles, default 1: every cycle\n"
                  "  -h, --help          show this help\n"
                  "\n"
                  "Exit status: 0 when every cycle reached every target, 1 otherwise (or when\n"
                  "the report could not be written), 2 bad input.\n");
    if (command == u"demo")
        return tr("usage: portwise-cli demo\n"
                  "\n"
                  "Shows portwise-cli on a virtual serial pair made with socat: a print test and\n"
                  "a paper cut go in on one end and come out of the other.\n");
    return CliUsage();
}

QString CliTryHelp(const QString& command) {
    // Only the sentence around the command line is translated: "" gives Try "portwise-cli
    // --help"., and "send" gives Try "portwise-cli send --help".
    const QString line = command.isEmpty() ? QStringLiteral("portwise-cli --help")
                                           : QStringLiteral("portwise-cli %1 --help").arg(command);
    return tr("Try \"%1\".").arg(line);
}

// The window program's --help, in the same translation context as the command-line texts.
QString WindowHelp() {
    return tr("usage: portwise [--help] [--version] [Qt options such as -platform or -style]\n"
              "\n"
              "The printer port test bench: open a serial, parallel, USB or network printer\n"
              "port, send text or HEX bytes, and watch what the printer answers.\n"
              "The language follows the locale (LANG=zh_CN.UTF-8 for Chinese).\n");
}

// portwise-cli cycle --report
QString CliReportFolderUnusable(const QString& folder, const QString& reason) {
    // folder fills %1 and reason %2, in one pass.
    return tr("The report folder %1 cannot be used: %2").arg(folder, reason);
}
QString CliReportNotWritten(const QString& folder, const QString& reason) {
    return tr("The report could not be written to %1: %2").arg(folder, reason);
}
// Only the value is a placeholder; the option name is part of the translated sentence.
QString CliBadRatio(const QString& value) {
    return tr("Option \"--pass-ratio\" takes a share from 0 to 1 (such as 0.99), not \"%1\".")
        .arg(value);
}

} // namespace PortwiseTexts
