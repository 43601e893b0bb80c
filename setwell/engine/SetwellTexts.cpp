/*
 * Gathers the user-visible texts of the wizard and the command-line tool as functions that fill in
 * their values, and installs the Chinese translation at start-up. A text passed through the local
 * tr is looked up in the installed translators under the context SetwellTexts by its exact English
 * source, so editing an English literal leaves that text English until the translation file is
 * updated. Texts built with QStringLiteral read the same in every language: the start-error and
 * purge messages, copy names, the test receipt and the model lists. Values go in through
 * QString::arg, mostly in one call with several arguments.
 */
#include "SetwellTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cerrno>

namespace SetwellTexts {

namespace {
// The context string here must match the one in the translation file, or every lookup falls back
// to the English source.
QString tr(const char* text) {
    return QCoreApplication::translate("SetwellTexts", text);
}
} // namespace

// Texts fetched before this call stay English, since tr translates at call time through whatever
// translators are installed then; only the exact locale name zh_CN gets Chinese, so zh_TW or zh_HK
// get English.
bool InstallTranslator(QCoreApplication& app) {
    // Chinese only for zh_CN, as the installer has always done; every other locale gets English.
    if (QLocale::system().name() != QLatin1String("zh_CN"))
        return false;
    // Being a child of the application object, the translator is deleted with it, also when the
    // load below fails and it is never installed.
    auto* translator = new QTranslator(&app); // owned by the application object
    if (!translator->load(QStringLiteral(":/setwell/i18n/setwell_zh_CN.qm")))
        return false;
    // Qt searches the most recently installed translator first, so the Qt translator installed
    // next is asked before this one; the two cover different contexts.
    QCoreApplication::installTranslator(translator);
    // Qt's own texts (the OK of a message box) in the same language, where they are installed.
    auto* qt = new QTranslator(&app);
    // Looks in Qt's translation directory for the qtbase file of Chinese in China, parts of its
    // name joined by '_'; a miss only leaves Qt's own buttons English and the function still
    // returns true.
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    return true;
}

QString InstallSucceeded() {
    return tr("Printer driver installation success!");
}
QString SucceededCaption() {
    return tr("OK");
}
QString InstallFailed() {
    return tr("Printer driver installation failed!");
}
QString FailedCaption() {
    return tr("ERROR");
}

// Maps an errno value, such as the start error of a set-up run, to a fixed English sentence;
// several values share one sentence, and any value not listed, zero included, gives the catch-all.
QString SetupStartError(int errnoValue) {
    // These stay English in both languages, as they always were.
    switch (errnoValue) {
    case ENOENT:
        return QStringLiteral("The specified file was not found.");
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return QStringLiteral("The specified path was not found.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Access to the specified file is denied.");
    // Both memory exhaustion and a passing shortage of resources at the spawn are reported as lack
    // of memory.
    case ENOMEM:
    case EAGAIN:
        return QStringLiteral("There is not enough memory to perform the specified action.");
    case ETXTBSY:
        return QStringLiteral("A sharing violation occurred.");
    case ENOEXEC:
        return QStringLiteral(
            "There is no application associated with the given file name extension.");
    case ELIBACC:
    case ELIBBAD:
        return QStringLiteral(
            "One of the library files necessary to run the application can't be found.");
    case ECANCELED:
        return QStringLiteral("The function prompted the user for additional information, but "
                              "the user canceled the request.");
    default:
        return QStringLiteral("Other error occurred.");
    }
}
QString StartErrorCaption() {
    return QStringLiteral("ERROR");
}

// Kept English; the status follows the colon with no space and the text ends in a newline, so
// status 5 gives "...the error code is:5" and a line break.
QString PurgeFailed(int status) {
    return QStringLiteral("DeletePrintJob-SetPrinter errors, the error code is:%1\n").arg(status);
}
QString PurgeFailedCaption() {
    return QStringLiteral("Error");
}

// CR LF line breaks with a blank line between the two sentences; count 2 with the series name
// "80mm Series Printer" reads "There are 2 80mm Series Printer Drivers Installed".
QString EarlierInstallations(int count, const QString& seriesName) {
    return tr("There are %1 %2 Drivers Installed\r\n\r\nPlease choose Delete or still Install")
        .arg(QString::number(count), seriesName);
}
QString Deleting(const QString& seriesName) {
    return tr("Deleting \"%1\" drivers ...").arg(seriesName);
}
QString Deleted(const QString& seriesName) {
    // Begins with CR LF and six spaces, so appended to earlier text it starts an indented line of
    // its own.
    return tr("\r\n      \"%1\" drivers have been deleted").arg(seriesName);
}
QString DeleteFailed() {
    return tr("   Driver delete failed");
}

// value.size() counts UTF-16 code units, not bytes: a 205-character printer name with
// maxCharacters 199 gives "The printer name is 205 characters long; at most 199 are allowed:"
// followed by the whole value.
QString TooLong(const QString& what, int maxCharacters, const QString& value) {
    return tr("The %1 is %2 characters long; at most %3 are allowed: %4")
        .arg(what, QString::number(value.size()), QString::number(maxCharacters), value);
}
QString FieldPrinterName() {
    return tr("printer name");
}
QString FieldDriverPath() {
    return tr("driver path");
}
QString FieldPortName() {
    return tr("port name");
}
// Unlike TooLong the limit is in bytes of UTF-8: 50 Chinese characters take 150 bytes and pass
// 127, though the name has only 50 characters.
QString QueueNameTooLong(const QString& queue, int maxBytes) {
    return tr("The queue name \"%1\" is longer than the %2 bytes CUPS accepts.")
        .arg(queue, QString::number(maxBytes));
}
QString NoPrinterName() {
    return tr("No printer name was given.");
}
QString NoDriverFile() {
    return tr("No driver file was chosen.");
}
QString NoPort() {
    return tr("No port was chosen.");
}
QString DriverFileUnreadable(const QString& path, const QString& reason) {
    return tr("Cannot read the driver file %1: %2").arg(path, reason);
}
QString DriverStoreUnwritable(const QString& path, const QString& reason) {
    return tr("Cannot write the driver store at %1: %2").arg(path, reason);
}
// When at equals folder the store exists but cannot be written; otherwise the longer form names at
// as the path that kept folder from being made.
QString DriverStoreNotWritable(const QString& folder, const QString& at, const QString& reason) {
    if (at == folder)
        return tr("The driver store %1 cannot be written: %2.").arg(folder, reason);
    return tr("The driver store %1 cannot be made: %2 cannot be written: %3.")
        .arg(folder, at, reason);
}
QString NoSuchDriver(const QString& model) {
    return tr("No installed driver is named \"%1\".").arg(model);
}
// The queues are joined by ", ": queues q1 and q2 give "...it is still used by q1, q2."
QString DriverInUse(const QString& model, const QStringList& queues) {
    return tr("The driver \"%1\" stays: it is still used by %2.")
        .arg(model, queues.join(QStringLiteral(", ")));
}
QString PrintSystemUnreachable(const QString& server) {
    return tr("Cannot reach the print system at %1.").arg(server);
}
// The systemctl command is inside the translated sentence, so a translation has to carry the unit
// name over unchanged for the command to work when typed.
QString PrinterAppUnreachable(const QString& appUri) {
    return tr("The Setwell printer application does not answer at %1. Start it with "
              "\"systemctl enable --now setwell-printer-app\".")
        .arg(appUri);
}
QString PrinterAppNoDevice(const QString& port) {
    return tr("The printer application cannot reach the printer on %1: choose its port by the "
              "USB printer's serial number or another port.")
        .arg(port);
}
QString PrinterAppNoPrinterId() {
    return tr("The printer application did not say which number the printer has.");
}
// The placeholder order differs from the parameter order: appUri fills %1 and name %2, so a
// translation sees the address first; the delete text below does the opposite.
QString PrinterAppAddFailed(const QString& name, const QString& appUri, const QString& reason) {
    return tr("The printer application at %1 did not add the printer %2: %3")
        .arg(appUri, name, reason);
}
QString PrinterAppDeleteFailed(const QString& name, const QString& appUri, const QString& reason) {
    return tr("The printer %1 of the printer application at %2 could not be deleted: %3")
        .arg(name, appUri, reason);
}
QString SetupTimedOut(int seconds) {
    return tr("The set-up program did not finish within %1 seconds and was ended.").arg(seconds);
}
// exitStatus follows SetupRun: 128 plus the signal number when a signal ended the program, so 143
// means it was ended by SIGTERM.
QString SetupFailed(int exitStatus, const QString& output) {
    return tr("The set-up program failed (exit status %1): %2")
        .arg(QString::number(exitStatus), output);
}
QString PrinterNotCreated(const QString& queue) {
    return tr("The set-up program ended, but there is no printer %1.").arg(queue);
}
QString PrinterDeleteFailed(const QString& queue, const QString& reason) {
    return tr("Cannot delete the printer %1: %2").arg(queue, reason);
}
QString PrintSystemTimedOut(const QString& server, int seconds) {
    return tr("The print system at %1 did not answer within %2 seconds (timed out).")
        .arg(server, QString::number(seconds));
}
QString PrintSystemRefused(const QString& reason) {
    return tr("The print system refused: %1").arg(reason);
}
QString PrintSystemNoAnswer(const QString& server, const QString& reason) {
    return tr("The print system at %1 broke off without an answer (%2).").arg(server, reason);
}
QString PrintSystemInterrupted() {
    return tr("The request to the print system was broken off.");
}
// Printer "80mm Series Printer" with copy 1 gives "80mm Series Printer (Copy 1)", whose queue name
// through QueueName is "80mm_Series_Printer_Copy_1".
QString CopyName(const QString& printerName, int copy) {
    // Part of the printer's name, the same in every language.
    return QStringLiteral("%1 (Copy %2)").arg(printerName, QString::number(copy));
}
QString DefaultPrinterFailed(const QString& name, const QString& reason) {
    return tr("Cannot make %1 the default printer: %2").arg(name, reason);
}

// The help text of the install command also names 5 and 6 data bits as the counts a CUPS serial
// port cannot send; dataBits is echoed as given.
QString SerialDataBitsImpossible(int dataBits) {
    return tr("A printer port of CUPS cannot send %1 data bits: choose 7 or 8.").arg(dataBits);
}
QString SerialStopBitsImpossible() {
    return tr("A printer port of CUPS cannot send 1.5 stop bits: choose 1 or 2.");
}

// The number comes before the device path: 1 and /dev/ttyS0 give "Serial port 1 (/dev/ttyS0)"; the
// Other variants leave the number out.
QString SerialPortName(int number, const QString& path) {
    return tr("Serial port %1 (%2)").arg(QString::number(number), path);
}
QString UsbSerialPortName(int number, const QString& path) {
    return tr("USB serial port %1 (%2)").arg(QString::number(number), path);
}
QString OtherSerialPortName(const QString& path) {
    return tr("Serial port (%1)").arg(path);
}
QString ParallelPortName(int number, const QString& path) {
    return tr("Parallel port %1 (%2)").arg(QString::number(number), path);
}
QString OtherParallelPortName(const QString& path) {
    return tr("Parallel port (%1)").arg(path);
}
QString UsbPrinterNodeName(const QString& path) {
    return tr("USB printer (%1)").arg(path);
}
QString UsbPrinterName(const QString& model) {
    return tr("USB: %1").arg(model);
}
QString UsbPrinterWithSerialName(const QString& model, const QString& serial) {
    return tr("USB: %1 (serial %2)").arg(model, serial);
}
QString NetworkPrinterName(const QString& hostAndPort) {
    return tr("Network printer %1").arg(hostAndPort);
}

QString NetworkPrinterButton() {
    return tr("Network printer...");
}
QString NetworkPrinterCaption() {
    return tr("Network printer");
}
QString NetworkPrinterPrompt() {
    return tr("The address of a receipt printer on the network. Setwell connects to it before "
              "it is offered.");
}
QString NetworkAddressLabel() {
    return tr("IPv4 address:");
}
QString NetworkPortLabel() {
    return tr("TCP port:");
}
QString NetworkAddressInvalid() {
    return tr("Type an IPv4 address such as 192.168.1.100, and a port from 1 to 65535.");
}
// Lower-case and without a full stop, the shape of the reason slot in NetworkPrinterUnreachable,
// which adds the full stop itself.
QString NetworkPrinterSilent(int seconds) {
    return tr("no answer within %1 seconds").arg(seconds);
}
QString NetworkPrinterChecking(const QString& hostAndPort) {
    return tr("Connecting to %1 ...").arg(hostAndPort);
}
QString NetworkPrinterUnreachable(const QString& hostAndPort, const QString& reason) {
    return tr("No printer answers at %1: %2.").arg(hostAndPort, reason);
}

// The & makes P the button's keyboard accelerator in Qt and is not shown; the Delete, Install and
// Cancel prompt buttons below mark theirs the same way.
QString PrintTestReceiptButton() {
    return tr("&Print Test Receipt");
}
QString PrintingTestReceipt(const QString& printerName) {
    return tr("Printing a test receipt on %1 ...").arg(printerName);
}
QString TestReceiptTitle() {
    return QStringLiteral("Setwell test receipt");
}
// All five values go in through one arg call, which substitutes in a single pass, so a printer
// name that itself contains "%2" is printed as it is rather than replaced by the model.
QString TestReceipt(const QString& printerName, const QString& model, const QString& models,
                    const QString& port, const QString& when) {
    // Both languages on every receipt: whoever installs it, whoever reads it.
    // The rule fits the narrowest paper (30 columns on 57 mm).
    return QStringLiteral("Setwell test receipt\n"
                          "Setwell 测试小票\n"
                          "------------------------\n"
                          "Printer / 打印机:\n  %1\n"
                          "Model / 型号:\n  %2 (%3)\n"
                          "Port / 端口:\n  %4\n"
                          "Date / 日期:\n  %5\n"
                          "------------------------\n"
                          "The printer is installed and prints.\n"
                          "打印机已安装，可以打印。\n")
        .arg(printerName, model, models, port, when);
}
QString TestReceiptCompleted(const QString& job) {
    return tr("The test receipt was printed: the job %1 completed.").arg(job);
}
QString TestReceiptNotPrinted(const QString& reason) {
    return tr("The test receipt was not printed: %1").arg(reason);
}
// A non-empty printer message follows the translated sentence after one space as a translated
// sentence of its own; an empty message adds nothing.
QString TestReceiptStillWaiting(const QString& job, int seconds, const QString& printerMessage) {
    const QString said = printerMessage.isEmpty()
                             ? QString()
                             : u' ' + tr("The printer says: %1").arg(printerMessage);
    return tr("The test receipt has not printed within %1 seconds: the job %2 still waits in the "
              "queue (is the printer switched on and connected?).")
               .arg(QString::number(seconds), job) +
           said;
}
// printerMessage wins whenever it is not empty; with both empty the parentheses stay empty, as in
// "the job 12 was stopped ()."
QString JobEnded(const QString& job, const QString& printerMessage, const QString& reasons) {
    const QString why = !printerMessage.isEmpty() ? printerMessage : reasons;
    return tr("the job %1 was stopped (%2).").arg(job, why);
}
QString TestReceiptCaption() {
    return tr("Test receipt");
}
// problem forms the first line, and the sentence about waiting and cancelling the second.
QString TestReceiptWaitsForPrinter(const QString& problem) {
    return tr("%1\nThe test receipt waits in the queue and prints once that is put right; "
              "Cancel drops it.")
        .arg(problem);
}
QString TestReceiptCancelled(const QString& job) {
    return tr("The test receipt was cancelled: the job %1 is gone from the queue, and nothing "
              "more of it prints.")
        .arg(job);
}
// Appends the printer's message the same way TestReceiptStillWaiting does.
QString TestReceiptUnconfirmed(const QString& job, const QString& printerMessage) {
    const QString said = printerMessage.isEmpty()
                             ? QString()
                             : u' ' + tr("The printer says: %1").arg(printerMessage);
    return tr("The job %1 was sent, but the printer did not confirm that the test receipt "
              "printed: look at the printer.")
               .arg(job) +
           said;
}
QString TestReceiptCancelFailed(const QString& job, const QString& reason) {
    return tr("The test receipt could not be cancelled: the job %1 stays in the queue (%2).")
        .arg(job, reason);
}
QString TestReceiptWaitCaption() {
    return tr("Printing the test receipt");
}
// Printer-state texts: each names the condition and the one action that clears it.
QString PrinterOutOfPaper() {
    return tr("The printer is out of paper: load a new roll.");
}
QString PrinterCoverOpen() {
    return tr("The printer's cover is open: close it.");
}
QString PrinterPaperJam() {
    return tr("The paper is jammed: open the cover, take out the jammed paper and close it.");
}
QString PrinterOffline() {
    return tr("The printer is offline: switch it off and on again.");
}
QString PrinterFault() {
    return tr("The printer reports a fault (its cutter or print head): switch it off and on "
              "again.");
}

// The wizard's wording; the command-line form below names running as root instead.
QString NoInstallRights() {
    return tr("Installing printers needs administrator rights, and Setwell is running without "
              "them.");
}
QString CliNoInstallRights() {
    return tr("Installing printers needs administrator rights: run setwell-cli as root, for "
              "example with sudo.");
}

QString WizardCaption() {
    return tr("Printer Driver Setup");
}
QString LicencePageTitle() {
    return tr("Software lisence");
}
QString ModelPageTitle() {
    return tr("Printer driver property");
}
QString PortPageTitle() {
    return tr("Printer driver configure");
}
QString IAgree() {
    return tr("I agree");
}
QString PrinterModel() {
    return tr("Printer Model");
}
QString Series80() {
    return tr("80 Series:");
}
QString Series76() {
    return tr("76 Series:");
}
QString Series58() {
    return tr("58 Series:");
}
// The model lists are plain text, the same in every language.
QString Models80() {
    return QStringLiteral("VK-400");
}
QString Models76() {
    return QStringLiteral("VK-210,VK-220,VK-230");
}
QString Models58() {
    return QStringLiteral("VK-110,VK-120,VK-130 VK-140,VK-150,VK-160,VK-170...");
}
QString Paper76() {
    return tr("76mm Paper");
}
QString Paper57() {
    return tr("57mm Paper");
}
QString DefaultPrinter() {
    return tr("Default");
}
QString DriverlessBox() {
    return tr("Without a driver: through the Setwell printer application (IPP Everywhere)");
}
QString PortLabel() {
    return tr("Port:");
}
QString ComGroup() {
    return tr("COM");
}
QString BaudLabel() {
    return tr("Baud:");
}
QString ParityLabel() {
    return tr("Parity:");
}
QString DataBitsLabel() {
    return tr("Databit:");
}
QString StopBitsLabel() {
    return tr("Stopbit:");
}
QString FlowLabel() {
    return tr("Flow control:");
}
QString UsbHint() {
    return tr("If USB connected, please turn on the printer");
}
QString BackButton() {
    return tr("Last<<");
}
QString NextButton() {
    return tr("Next>>");
}
QString InstallButton() {
    return tr("Install");
}
QString CancelButton() {
    return tr("Cancel");
}
QString DeleteButton() {
    return tr("&Delete");
}
QString PromptInstallButton() {
    return tr("&Install");
}
QString PromptCancelButton() {
    return tr("&Cancel");
}
// The three licence texts differ only in the cause, and each ends with the same instruction to
// press Cancel.
QString LicenceMissing(const QString& path) {
    return tr("The licence text cannot be shown: %1 is missing. Setwell cannot go on without "
              "it; press Cancel to leave.")
        .arg(path);
}
QString LicenceUnreadable(const QString& path, const QString& reason) {
    return tr("The licence text cannot be shown: %1 cannot be read (%2). Setwell cannot go on "
              "without it; press Cancel to leave.")
        .arg(path, reason);
}
QString LicenceNotUtf16(const QString& path) {
    return tr("The licence text cannot be shown: %1 is damaged. Setwell cannot go on without "
              "it; press Cancel to leave.")
        .arg(path);
}
QString CheckingPrintSystem() {
    return tr("Looking for the print system and the printer ports ...");
}
QString PrintSystemUnavailable(const QString& reason) {
    return tr("The print system (CUPS) cannot be used, so no printer can be installed: %1")
        .arg(reason);
}
QString RestartAsAdministrator() {
    return tr("Restart as Administrator");
}
QString WaitingForAdministrator() {
    return tr("Waiting for the administrator's password ...");
}
QString RestartFailed(const QString& reason) {
    return tr("Setwell could not be started with administrator rights: %1").arg(reason);
}
// These three are lower-case sentences ending in a full stop, the form of the reason slot in
// RestartFailed.
QString RestartCancelled() {
    return tr("the request was cancelled.");
}
QString RestartNotGranted() {
    return tr("the rights were not granted, or no password prompt could be shown.");
}
QString RestartEndedUnexpectedly() {
    return tr("pkexec ended unexpectedly.");
}
// program names the password helper that was not found; the install command and the sudo example
// are fixed parts of the English source.
QString RestartNoPkexec(const QString& program) {
    return tr("the rights could not be asked for: %1, which asks for the administrator's "
              "password, is not installed. Install it (sudo apt install pkexec), or start "
              "Setwell as an administrator (sudo setwell).")
        .arg(program);
}
QString NoPortFound() {
    return tr("No printer port was found. Connect the printer, switch it on and start Setwell "
              "again.");
}
QString InstallingOn(const QString& printerName, const QString& port) {
    return tr("Installing %1 on %2 ...").arg(printerName, port);
}
// Trims each reason and puts one per line; an empty list gives an empty string, and a reason of
// only blanks leaves an empty line.
QString WhyDeleteFailed(const QStringList& reasons) {
    QStringList lines;
    for (const QString& r : reasons)
        lines << r.trimmed();
    return lines.join(u'\n');
}

// The whole usage is one translatable entry, and its columns line up only where a translation
// keeps the spacing.
QString CliUsage() {
    return tr("usage:\n"
              "  setwell-cli ports\n"
              "  setwell-cli install --series 80|76|57|58 [--port URI | --usb]\n"
              "                      [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]\n"
              "                      [--driverless [--printer-app URI]]\n"
              "  setwell-cli count --series 80|76|57|58 [--printer-app URI]\n"
              "  setwell-cli remove --series 80|76|57|58 [--printer-app URI]\n"
              "  setwell-cli doctor [QUEUE...] [--fix] [--json]\n"
              "  setwell-cli [COMMAND] --help | --version\n"
              "\n"
              "ports    lists the local ports (serial:, parallel:, usb:) and the network\n"
              "         printers CUPS finds (socket:), each with its name; * marks the one\n"
              "         install takes when neither --port nor --usb is given.\n"
              "install  installs the series' driver and printer, or with --driverless the\n"
              "         printer in the printer application and a driverless queue on it.\n"
              "count    prints how many printers use the series' driver (-1: no printer at\n"
              "         all), driverless ones included.\n"
              "remove   deletes the series' printers, their jobs and then the driver, and the\n"
              "         printers in the printer application.\n"
              "doctor   says what keeps the receipt printers from printing, and mends it.\n"
              "\n"
              "\"setwell-cli COMMAND --help\" describes the options of a command.\n"
              "The print server is libcups' choice (CUPS_SERVER, client.conf).\n");
}
QString CliUnknownCommand(const QString& command) {
    return tr("Unknown command \"%1\".").arg(command);
}
QString CliUnknownOption(const QString& option) {
    return tr("Unknown option \"%1\".").arg(option);
}
QString CliMissingValue(const QString& option) {
    return tr("The option %1 needs a value.").arg(option);
}
// The four names offered are the cliName values of the series table, the ones SeriesByCliName
// accepts.
QString CliMissingSeries() {
    return tr("Choose the series with --series 80, 76, 57 or 58.");
}
QString CliUnknownSeries(const QString& series) {
    return tr("Unknown series \"%1\": use 80, 76, 57 or 58.").arg(series);
}
QString CliPortAndUsb() {
    return tr("Give either --port or --usb, not both.");
}
// The example address is the default printer application address the install help gives.
QString CliBadPrinterAppUri(const QString& uri) {
    return tr("%1 is no printer application address on this computer: give one such as "
              "ipp://localhost:8000.")
        .arg(uri);
}
QString CliPrinterAppWithoutDriverless() {
    return tr("--printer-app belongs to a driverless install: add --driverless.");
}
// The example 9600,n,8,1,p is the default setting named in the install help.
QString CliBadSerialSettings(const QString& text) {
    return tr("Bad serial settings \"%1\": expected BAUD,PARITY,DATA,STOP,FLOW such as "
              "9600,n,8,1,p.")
        .arg(text);
}
QString CliSerialNeedsSerialPort(const QString& port) {
    return tr("--serial applies to serial: ports only, not to %1.").arg(port);
}
QString CliOptionNotForCommand(const QString& option, const QString& command) {
    return tr("The option %1 does not belong to the command %2.").arg(option, command);
}
QString CliNoUsbPrinter() {
    return tr("The USB printer is not plugged in or not switched on.");
}
QString CliNoUsbPort() {
    return tr("The USB printer is present, but no port leads to it.");
}
QString CliNoPorts() {
    return tr("No local port was found; give one with --port.");
}
QString CliPortsFailed(const QString& reason) {
    return tr("Cannot list the ports: %1").arg(reason);
}
QString CliCountFailed(const QString& reason) {
    return tr("Cannot list the printers: %1").arg(reason);
}
QString CliInstalling(const QString& name, const QString& port) {
    return tr("Installing %1 on %2 ...").arg(name, port);
}

QString CliUnexpectedArgument(const QString& argument) {
    return tr("Unexpected argument \"%1\".").arg(argument);
}

// The forms are joined by a translated " or ": forms A and B give "...give it as A or B (...)".
QString CliPortIsADevice(const QString& path, const QStringList& forms) {
    return tr("%1 is a device, not a port URI: give it as %2 (\"setwell-cli ports\" lists the "
              "ports and their URIs).")
        .arg(path, forms.join(tr(" or ")));
}
// host is echoed as given, and the text names both accepted forms, an IPv4 address and a host
// name.
QString CliPortBadAddress(const QString& uri, const QString& host) {
    return tr("%1: %2 is no IPv4 address (four numbers from 0 to 255, such as "
              "socket://192.168.1.100:9100) and no host name.")
        .arg(uri, host);
}
QString CliPortBadTcpPort(const QString& uri) {
    return tr("%1: the TCP port must be a number from 1 to 65535 (receipt printers print on "
              "9100).")
        .arg(uri);
}
QString CliPortNotAUri(const QString& port) {
    return tr("%1 is not a port URI: give one such as socket://192.168.1.100:9100 or "
              "serial:/dev/ttyUSB0 (\"setwell-cli ports\" lists the ports and their URIs).")
        .arg(port);
}

// Matches the command name exactly; any other name, the empty one included, gives the general
// usage.
QString CliCommandHelp(const QString& command) {
    if (command == u"ports")
        return tr("usage: setwell-cli ports\n"
                  "\n"
                  "Lists the local ports CUPS reports (serial:, parallel:, usb:), the network\n"
                  "receipt printers its search finds (socket:) and the URIs in\n"
                  "SETWELL_EXTRA_PORTS: one a line, the URI (what --port takes), a tab and the\n"
                  "port's name. * marks the one install takes when neither --port nor --usb is\n"
                  "given.\n");
    if (command == u"install")
        return tr("usage: setwell-cli install --series 80|76|57|58 [--port URI | --usb]\n"
                  "                           [--serial BAUD,PARITY,DATA,STOP,FLOW] [--default]\n"
                  "                           [--driverless [--printer-app URI]]\n"
                  "\n"
                  "Installs the series' driver and a printer on a port (as root). Without --port\n"
                  "or --usb it takes the maker's USB printer when it is plugged in, else the\n"
                  "marked port of \"setwell-cli ports\". Earlier installations are kept: a\n"
                  "second install adds \"80mm Series Printer (Copy 1)\".\n"
                  "\n"
                  "  --series S        80 (VK-400), 76, 57 or 58\n"
                  "  --port URI        the device URI, such as serial:/dev/ttyUSB0 or\n"
                  "                    socket://192.0.2.10:9100\n"
                  "  --usb             the maker's USB printer, which must be plugged in\n"
                  "  --serial TEXT     for a serial: port, default 9600,n,8,1,p: baud\n"
                  "                    1200..230400, parity n/o/e, data bits 7 or 8, stop bits\n"
                  "                    1 or 2, flow x (XON/XOFF), p (hardware) or none (CUPS'\n"
                  "                    serial port cannot send 5 or 6 data bits or 1.5 stop\n"
                  "                    bits)\n"
                  "  --default         make the new printer the default printer\n"
                  "  --driverless      no driver: the printer is added to the Setwell printer\n"
                  "                    application (setwell-printer-app) and the CUPS queue\n"
                  "                    made on it with \"lpadmin -m everywhere\"\n"
                  "  --printer-app URI the printer application's address, default\n"
                  "                    ipp://localhost:8000 (its systemd unit)\n"
                  "  -h, --help        show this help\n"
                  "\n"
                  "Exit status: 0 installed, 1 failed (CUPS, the rights, the printer), 2 bad\n"
                  "input.\n");
    if (command == u"count")
        return tr("usage: setwell-cli count --series 80|76|57|58 [--printer-app URI]\n"
                  "\n"
                  "Prints how many printers use the series' driver, or -1 when there is no\n"
                  "printer at all. Driverless queues on the printer application count, and so\n"
                  "do the series' printers in the application (at --printer-app, default\n"
                  "ipp://localhost:8000, and wherever a queue leads) that no queue leads to.\n"
                  "Exit status: 0, 1 when CUPS cannot be asked, 2 bad input.\n");
    if (command == u"remove")
        return tr("usage: setwell-cli remove --series 80|76|57|58 [--printer-app URI]\n"
                  "\n"
                  "Deletes the printers of the series (copies included) with their jobs, the\n"
                  "series' printers in the printer application (at --printer-app, default\n"
                  "ipp://localhost:8000, and wherever a queue leads), then the series' driver\n"
                  "once no printer uses it (as root). Exit status: 0 when\n"
                  "the printers and the driver are gone, 1 when something is left (each line\n"
                  "on stderr says what and why), 2 bad input.\n");
    if (command == u"doctor")
        return tr("usage: setwell-cli doctor [QUEUE...] [--fix] [--json]\n"
                  "\n"
                  "Examines the receipt printers' queues (the queues named, or every queue of\n"
                  "the series' drivers): stopped or refusing jobs, an error policy that gives\n"
                  "receipts up, held or stuck jobs, what the printer reports (paper, cover),\n"
                  "a serial or parallel device that is gone or that the print system may not\n"
                  "open, an older driver, not the default printer. Each finding is a line with\n"
                  "its severity, its code in brackets and one sentence, then the fix.\n"
                  "\n"
                  "  --fix             mend what the print system can (as root): start the\n"
                  "                    queue, accept jobs, set the error policy\n"
                  "                    retry-current-job, release held jobs, cancel a stuck\n"
                  "                    job, make the only receipt printer the default\n"
                  "  --json            the findings as JSON: code, severity, queue, text, fix,\n"
                  "                    mendable, and with --fix mended (and error)\n"
                  "  -h, --help        show this help\n"
                  "\n"
                  "Exit status: 0 nothing found (with --fix: all found was mended), 1 something\n"
                  "was found, 2 bad input.\n");
    return CliUsage();
}

// An empty command points to the general help line, any other to that command's own help line, for
// example "install --help" after the program name.
QString CliTryHelp(const QString& command) {
    const QString line = command.isEmpty() ? QStringLiteral("setwell-cli --help")
                                           : QStringLiteral("setwell-cli %1 --help").arg(command);
    return tr("Try \"%1\".").arg(line);
}

// The locale hint in the last line matches the exact zh_CN test of InstallTranslator.
QString WizardHelp() {
    return tr("usage: setwell [--help] [--version] [Qt options such as -platform or -style]\n"
              "\n"
              "The printer set-up wizard: licence, printer model and port, then the receipt\n"
              "printer is installed into CUPS. Installing needs administrator rights.\n"
              "The language follows the locale (LANG=zh_CN.UTF-8 for Chinese).\n");
}

} // namespace SetwellTexts
