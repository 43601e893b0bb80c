/*
 * Sets up translation and holds the window program's own texts: captions, labels, tool tips,
 * status lines, error messages and the meanings of a printer's status bits. Each text function
 * calls QCoreApplication::translate in the "PortwiseTexts" context at the moment it is called.
 * Texts fetched before InstallTranslator has run therefore stay in English, and texts fetched
 * after it follow the installed translators. A few texts are built with QStringLiteral and are
 * never translated: the program name, the counters, the modem line, the interval prefix and unit,
 * and the file filters. Placeholders are filled with QString::arg.
 */
#include "PortwiseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace PortwiseTexts {

namespace {
// This is the same translation context as the other text files, so one translation file covers all
// of them. The helper sits in an anonymous namespace, so each file can keep its own copy without
// clashing at link time.
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
} // namespace

// The locale is compared as a whole string, so "zh_TW" or a bare "zh" gets English. The returned
// list holds only the translators that both loaded and installed, so it can be empty, or have one
// or two entries. Each translator has the application as its parent, so it goes away with it. A
// translator that fails to load or install is deleted at once. Qt's own translator is still tried
// when the program's own translator failed.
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
    // This loads Qt's qtbase translation for Chinese (China) from Qt's translations folder, with
    // "_" between the file name and the locale. The locale is fixed here rather than taken from
    // the argument, since only zh_CN reaches this line.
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
    // The base text ends in ';', and the flow label is inserted just before that ';'. For example,
    // ("COM1", 9600, 'N', 8, 1, 1) gives "COM1 OPENED,9600,N,8,1,XON/XOFF;". If a translation
    // drops the trailing ';', the label is left out rather than put in the wrong place. Flow
    // values other than 1 and 2 add nothing.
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
// The name is the same in every language, so it is not passed through translate.
QString ProgramName() {
    return QStringLiteral("Portwise");
}
// The newline is part of the source text that is translated. A translation must keep its own
// newline to stay on two lines.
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
// QT_TRANSLATE_NOOP only marks each line for the translation tools and leaves it as it is. The
// real lookup happens in the loop below, at call time. A new line must use the same macro and
// context, or it will never get a translation.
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
    // The lines are joined with CR LF, not with a bare newline.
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
// The two-argument arg fills %1 with the character and %2 with the code page in one pass.
QString NotInCodePage(const QString& character, const QString& codePage) {
    return tr("Nothing was sent: \"%1\" cannot be written in the code page %2. Remove it, "
              "or start Portwise in a language whose code page has it (GBK: zh_CN).")
        .arg(character, codePage);
}
// qint64 keeps the byte counts of files over 2 GB exact.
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
// The CR LF is appended outside the translated text, so no translation can drop the line break.
QString AutoClearLine() {
    return tr("***The Length of the Text is too long, Emptied Automatically !!!***") +
           QStringLiteral("\r\n");
}
// The RX and TX counters are the same in every language.
QString RxCount(qint64 n) {
    return QStringLiteral("RX:%1").arg(n);
}
QString TxCount(qint64 n) {
    return QStringLiteral("TX:%1").arg(n);
}
// The text starts with a space. Each value is printed as the number given, for example " CTS=1
// DSR=0 RLSD=1".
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
// The field number is printed as given; for example, 2 gives "IP address, part 2 of 4".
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

// The byte is shown as given, followed by "h". For example, (1, "16", items) gives "Printer status
// (DLE EOT 1, 16h): " followed by items. The hexByte and items values fill %2 and %3 in one pass.
QString PrinterStatus(int n, const QString& hexByte, const QString& items) {
    return tr("Printer status (DLE EOT %1, %2h): %3").arg(n).arg(hexByte, items);
}
// The list separator is translatable, so a language can use its own punctuation between status
// items.
QString StatusSeparator() {
    return tr("; ");
}
QString StatusOnline() {
    return tr("on-line");
}
QString StatusOffline() {
    return tr("off-line");
}
// Two whole sentences are chosen between, rather than splicing "high" or "low" into one sentence,
// so each can be translated as a whole.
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
