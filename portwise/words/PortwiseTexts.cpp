#include "PortwiseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace PortwiseTexts {

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
} // namespace

QList<QTranslator*> InstallTranslator(QCoreApplication& app, const QString& locale) {
    // Chinese only for zh_CN, as the program has always done; every other locale gets English.
    QList<QTranslator*> installed;
    if (locale != QLatin1String("zh_CN"))
        return installed;
    auto* ours = new QTranslator(&app); // owned by the application object
    if (ours->load(QStringLiteral(":/portwise/i18n/portwise_zh_CN.qm")) &&
        QCoreApplication::installTranslator(ours))
        installed << ours;
    else
        delete ours;
    // Qt's own texts in the same language: "OK" of a message box, the choosers.
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(qt))
        installed << qt;
    else
        delete qt;
    return installed;
}

QString OpenFailed(const QString& port) {
    return tr("%1 Open failed.").arg(port);
}
QString PortClosed() {
    return tr("Port closed.");
}
QString ComOpened(const QString& port, int baud, char parity, int dataBits, int stopBits,
                  int flow) {
    QString text = tr("%1 OPENED,%2,%3,%4,%5;")
                       .arg(port)
                       .arg(baud)
                       .arg(QChar::fromLatin1(parity))
                       .arg(dataBits)
                       .arg(stopBits);
    // Flow control changes what gets through (XON/XOFF eats 11h and 13h): say it when it is on.
    if ((flow == 1 || flow == 2) && text.endsWith(QLatin1Char(';')))
        text.insert(text.size() - 1,
                    flow == 1 ? QStringLiteral(",XON/XOFF") : QStringLiteral(",RTS/CTS"));
    return text;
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

QString Title(const QString& version) {
    return tr("Portwise V%1").arg(version);
}
QString ProgramName() {
    return QStringLiteral("Portwise");
}
QString OpenPort() {
    return tr("Open\nPort");
}
QString ClosePort() {
    return tr("Close\nPort");
}
QString Pause() {
    return tr("Pause");
}
QString Continue() {
    return tr("Continue");
}
QString CycleTimeMustBePositive() {
    return tr("Cycle time must greater than 0.");
}
QString CreateLogFileFailed() {
    return tr("Create log file failed.");
}
QString HelpText() {
    const char* const lines[] = {
        QT_TRANSLATE_NOOP("PortwiseTexts", "Main function is:"),
        QT_TRANSLATE_NOOP("PortwiseTexts", "1.Send data from COM,LPT,USB or NET."),
        QT_TRANSLATE_NOOP("PortwiseTexts",
                          "2.Receive Data from COM,USB or NET. Then show it in the Receive area."),
        QT_TRANSLATE_NOOP("PortwiseTexts", "3.Can choose model when send or receive data."),
        QT_TRANSLATE_NOOP("PortwiseTexts",
                          "4.Auto updata the Port When computer find your printer."),
        QT_TRANSLATE_NOOP("PortwiseTexts",
                          "5.Click \"More\" to open the com cycle send, the net cycle send and the "
                          "other commands."),
        QT_TRANSLATE_NOOP(
            "PortwiseTexts",
            "6.Add cycle send function. First choose port and select yes in multiple combo, "
            "choose com port or ip address(you can edit the com param in port param set area "
            "when you click a line), input param,then click auto send."),
    };
    QStringList text;
    for (const char* line : lines)
        text << tr(line);
    return text.join(QStringLiteral("\r\n"));
}
QString More() {
    return tr("More");
}
QString Hidden() {
    return tr("Hidden");
}
QString NoFileSelected() {
    return tr("No File Selected.");
}
QString ComCycle() {
    return tr("Com Cycle");
}
QString NetCycle() {
    return tr("Net Cycle");
}
QString Others() {
    return tr("Others");
}
QString Sending() {
    return tr("Sending...");
}
QString SendCompleted() {
    return tr("Send Completed.");
}
QString NotInCodePage(const QString& character, const QString& codePage) {
    return tr("Nothing was sent: \"%1\" cannot be written in the code page %2. Remove it, "
              "or start Portwise in a language whose code page has it (GBK: zh_CN).")
        .arg(character, codePage);
}
QString FileCutShort(qint64 sent, qint64 length) {
    return tr("Cut short: %1 of %2 bytes sent.").arg(sent).arg(length);
}
QString ChooseSaveDirectory() {
    return tr("Please choose save directory");
}
QString SendFileFilters() {
    // The same four choices in every language; "*" is every file here.
    return QStringLiteral("*.txt;;*.bin;;*.dat;;*");
}
QString SavedOk(const QString& fileName) {
    return tr("OK, %1 saved").arg(fileName);
}
QString AutoClearLine() {
    return tr("***The Length of the Text is too long, Emptied Automatically !!!***") +
           QStringLiteral("\r\n");
}
QString RxCount(qint64 n) {
    return QStringLiteral("RX:%1").arg(n);
}
QString TxCount(qint64 n) {
    return QStringLiteral("TX:%1").arg(n);
}
QString ModemStatus(int cts, int dsr, int rlsd) {
    return QStringLiteral(" CTS=%1 DSR=%2 RLSD=%3").arg(cts).arg(dsr).arg(rlsd);
}

QString HexShow() {
    return tr("HEX Show");
}
QString Clear() {
    return tr("Clear");
}
QString ShowReceiveData() {
    return tr("Show Receive Data");
}
QString Modify() {
    return tr("Modify");
}
QString Save() {
    return tr("Save");
}
QString SaveReceiveData() {
    return tr("Save Receive Data");
}
QString PathLabel() {
    return tr("Path:");
}
QString PortLabel() {
    return tr("Port:");
}
QString BaudRateLabel() {
    return tr("Baud Rate:");
}
QString CheckLabel() {
    return tr("Check:");
}
QString DataBitLabel() {
    return tr("Data Bit:");
}
QString StopBitLabel() {
    return tr("Stop Bit:");
}
QString FlowControlLabel() {
    return tr("Flow Control:");
}
QString IpAddressLabel() {
    return tr("IP Address:");
}
QString MultipleLabel() {
    return tr("Multiple:");
}
QString PortNumLabel() {
    return tr("Port Num:");
}
QString No() {
    return tr("NO");
}
QString Yes() {
    return tr("YES");
}
QString HexSend() {
    return tr("HEX Send");
}
QString SendNewLine() {
    return tr("Send NewLine");
}
QString ChineseMode() {
    return tr("Chinese\nMode");
}
QString AutoSend() {
    return tr("Auto Send");
}
QString IntervalPrefix() {
    return QStringLiteral("T=");
}
QString IntervalUnit() {
    return QStringLiteral("MS");
}
QString Help() {
    return tr("Help");
}
QString PrintTest() {
    return tr("Print Test");
}
QString Send() {
    return tr("Send");
}
QString Browse() {
    return tr("Browse");
}
QString SendFile() {
    return tr("Send File");
}
QString ReCount() {
    return tr("ReCount");
}
QString PinToolTip() {
    return tr("Keep the window above all others");
}
QString PortStateClosedToolTip() {
    return tr("The port is closed");
}
QString PortStateOpenToolTip() {
    return tr("The port is open");
}
QString ReceivePaneName() {
    return tr("Received data");
}
QString SendPaneName() {
    return tr("Data to send");
}
QString IpAddressFieldName(int field) {
    return tr("IP address, part %1 of 4").arg(field);
}
QString CutPaper() {
    return tr("Cut Paper");
}
QString OpenCashbox() {
    return tr("Open Cashbox");
}
QString Time() {
    return tr("Time");
}
QString TimeToolTip() {
    return tr("Start every line (in HEX: every burst) with the time of its first byte");
}
QString CaptureToFile() {
    return tr("Capture to file");
}
QString CaptureToolTip() {
    return tr("Write every received byte to a file, whatever the pane shows");
}
QString CapturingTo(const QString& path) {
    return tr("Capturing every received byte to %1").arg(path);
}
QString ChooseCaptureFile() {
    return tr("Capture received bytes to");
}
QString Reconnect() {
    return tr("Reconnect");
}
QString ReconnectToolTip() {
    return tr("Open a lost serial or USB port again when it comes back");
}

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
    return tr("Serial settings \"%1\" are not valid (baud, parity N/O/E, data bits 5-8, stop "
              "bits 1 or 2, flow 0-2).")
        .arg(text);
}
QString CliNoSuchUsbPrinter(const QString& name) {
    return tr("No USB printer %1 is present.").arg(name);
}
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
QString CliCycleDone(long cycle, int reached, int targets) {
    return tr("Cycle %1: %2 of %3 reached.").arg(cycle).arg(reached).arg(targets);
}
QString CliCycleLogged(const QString& logPath) {
    return tr("(written to %1)").arg(logPath);
}
QString CliCycleNotLogged(const QString& logPath) {
    return tr("(could not be written to %1)").arg(logPath);
}

// portwise-cli: bad input, lost ports and what a network printer answered
QString CliNumberTooLarge(const QString& option, const QString& value, long long maximum) {
    return tr("Option \"%1\" takes a whole number up to %2, not \"%3\".")
        .arg(option, QString::number(maximum), value);
}
QString CliNotParallelDevice(const QString& path) {
    return tr("%1 is not a parallel port device.").arg(path);
}
QString CliNotUsbDevice(const QString& name, const QString& node) {
    return tr("%1 is not a USB printer device: %2 is not a device node.").arg(name, node);
}
QString CliNotRegularFile() {
    return tr("not a regular file");
}
QString CliFileTooLarge(const QString& path, long long size, long long maximum) {
    return tr("%1 is too large to send: %2 bytes (at most %3).")
        .arg(path, QString::number(size), QString::number(maximum));
}
QString CliDataTooLarge(long long size, long long maximum) {
    return tr("The data is too large to send: %1 bytes (at most %2).").arg(size).arg(maximum);
}
QString CliStoppedNothingSent() {
    return tr("Stopped; nothing was sent.");
}
QString CliIpv6NotSupported(const QString& address) {
    return tr("IPv6 addresses are not supported (\"%1\"): give a dotted IPv4 address.")
        .arg(address);
}
QString CliReplyInterrupted() {
    return tr("Stopped while waiting for the reply; every send was written.");
}
QString CliProbeAnswerFailed(long status, const QString& reason) {
    return tr("HTTP status %1, but the answer failed: %2").arg(QString::number(status), reason);
}

namespace {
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
    const QString line = command.isEmpty() ? QStringLiteral("portwise-cli --help")
                                           : QStringLiteral("portwise-cli %1 --help").arg(command);
    return tr("Try \"%1\".").arg(line);
}

QString WindowHelp() {
    return tr("usage: portwise [--help] [--version] [Qt options such as -platform or -style]\n"
              "\n"
              "The printer port test bench: open a serial, parallel, USB or network printer\n"
              "port, send text or HEX bytes, and watch what the printer answers.\n"
              "The language follows the locale (LANG=zh_CN.UTF-8 for Chinese).\n");
}

QString PrinterStatus(int n, const QString& hexByte, const QString& items) {
    return tr("Printer status (DLE EOT %1, %2h): %3").arg(n).arg(hexByte, items);
}
QString StatusSeparator() {
    return tr("; ");
}
QString StatusOnline() {
    return tr("on-line");
}
QString StatusOffline() {
    return tr("off-line");
}
QString StatusDrawerPin(bool high) {
    return high ? tr("drawer pin 3 high") : tr("drawer pin 3 low");
}
QString StatusWaitingForRecovery() {
    return tr("waiting for on-line recovery");
}
QString StatusFeedButtonPressed() {
    return tr("feed button pressed");
}
QString StatusCoverOpen() {
    return tr("cover open");
}
QString StatusCoverClosed() {
    return tr("cover closed");
}
QString StatusFeedingByButton() {
    return tr("paper fed by the feed button");
}
QString StatusStoppedByPaperEnd() {
    return tr("printing stopped by paper end");
}
QString StatusErrorOccurred() {
    return tr("an error occurred");
}
QString StatusCutterError() {
    return tr("autocutter error");
}
QString StatusUnrecoverableError() {
    return tr("unrecoverable error");
}
QString StatusAutoRecoverableError() {
    return tr("automatically recoverable error");
}
QString StatusNoError() {
    return tr("no error");
}
QString StatusPaperNearEnd() {
    return tr("paper near end");
}
QString StatusPaperAdequate() {
    return tr("paper adequate");
}
QString StatusPaperEnd() {
    return tr("paper end");
}
QString StatusPaperPresent() {
    return tr("paper present");
}

} // namespace PortwiseTexts
