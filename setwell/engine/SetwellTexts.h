#pragma once
// Every text Setwell shows or prints, in one place. English source text; Chinese comes from
// res/setwell_zh_CN.ts. The language is chosen once at start: Chinese when the locale is
// zh_CN, English otherwise.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace SetwellTexts {

// Loads the Chinese translation when the locale is zh_CN. Call once after the application
// object exists. Returns whether Chinese is in use.
bool InstallTranslator(QCoreApplication& app);

// Installation result and the captions of its two messages.
QString InstallSucceeded(); // "Printer driver installation success!"
QString SucceededCaption(); // "OK"
QString InstallFailed();    // "Printer driver installation failed!"
QString FailedCaption();    // "ERROR"

// Why the set-up program could not be started (errno of the start). English in every language,
// caption "ERROR".
QString SetupStartError(int errnoValue);
QString StartErrorCaption();

// A failed job purge of a printer being removed (English only, caption "Error").
QString PurgeFailed(int status);
QString PurgeFailedCaption();

// The earlier-installation prompt.
QString EarlierInstallations(int count, const QString& seriesName);
QString Deleting(const QString& seriesName);
QString Deleted(const QString& seriesName);
QString DeleteFailed();

// Engine failures, returned to the caller together with the result.
QString TooLong(const QString& what, int maxCharacters, const QString& value);
QString FieldPrinterName();
QString FieldDriverPath();
QString FieldPortName();
QString QueueNameTooLong(const QString& queue, int maxBytes);
QString NoPrinterName();
QString NoDriverFile();
QString NoPort();
QString DriverFileUnreadable(const QString& path, const QString& reason);
QString DriverStoreUnwritable(const QString& path, const QString& reason);
// The store cannot be written: folder is the store, at the folder that refused (the store or
// the nearest one above it that exists).
QString DriverStoreNotWritable(const QString& folder, const QString& at, const QString& reason);
QString NoSuchDriver(const QString& model);
QString DriverInUse(const QString& model, const QStringList& queues);
QString PrintSystemUnreachable(const QString& server);
QString SetupTimedOut(int seconds);
QString SetupFailed(int exitStatus, const QString& output);
QString PrinterNotCreated(const QString& queue);
QString PrinterDeleteFailed(const QString& queue, const QString& reason);
// The printer application (the driverless way).
QString PrinterAppUnreachable(const QString& appUri);
QString PrinterAppNoDevice(const QString& port);
QString PrinterAppNoPrinterId();
QString PrinterAppAddFailed(const QString& name, const QString& appUri, const QString& reason);
QString PrinterAppDeleteFailed(const QString& name, const QString& appUri, const QString& reason);
QString PrintSystemTimedOut(const QString& server, int seconds);
QString PrintSystemRefused(const QString& reason);
QString PrintSystemNoAnswer(const QString& server, const QString& reason);
QString PrintSystemInterrupted();
// The name of the N-th copy of a printer: "80mm Series Printer (Copy 1)".
QString CopyName(const QString& printerName, int copy);
QString DefaultPrinterFailed(const QString& name, const QString& reason);

// Serial settings the CUPS serial backend cannot use.
QString SerialDataBitsImpossible(int dataBits);
QString SerialStopBitsImpossible();

// Ports by name.
QString SerialPortName(int number, const QString& path);    // "Serial port 1 (/dev/ttyS0)"
QString UsbSerialPortName(int number, const QString& path); // "USB serial port 1 (...)"
QString OtherSerialPortName(const QString& path);           // "Serial port (/tmp/ttyA)"
QString ParallelPortName(int number, const QString& path);  // "Parallel port 1 (/dev/lp0)"
QString OtherParallelPortName(const QString& path);
QString UsbPrinterNodeName(const QString& path); // "USB printer (/dev/usb/lp0)"
QString UsbPrinterName(const QString& model);    // "USB: 80mm Series Printer"
QString UsbPrinterWithSerialName(const QString& model, const QString& serial);
QString NetworkPrinterName(const QString& hostAndPort); // "Network printer 192.0.2.10:9100"

// A network printer typed in by address.
QString NetworkPrinterButton(); // "Network printer..."
QString NetworkPrinterCaption();
QString NetworkPrinterPrompt();
QString NetworkAddressLabel();
QString NetworkPortLabel();
QString NetworkAddressInvalid();
QString NetworkPrinterSilent(int seconds);
QString NetworkPrinterChecking(const QString& hostAndPort);
QString NetworkPrinterUnreachable(const QString& hostAndPort, const QString& reason);

// The test receipt after an installation.
QString PrintTestReceiptButton(); // "&Print Test Receipt"
QString PrintingTestReceipt(const QString& printerName);
QString TestReceiptTitle();
// The receipt itself: in both languages, whatever the user's.
QString TestReceipt(const QString& printerName, const QString& model, const QString& models,
                    const QString& port, const QString& when);
QString TestReceiptCompleted(const QString& job);
QString TestReceiptNotPrinted(const QString& reason);
QString TestReceiptStillWaiting(const QString& job, int seconds, const QString& printerMessage);
QString JobEnded(const QString& job, const QString& printerMessage, const QString& reasons);
QString TestReceiptCaption();
QString TestReceiptWaitsForPrinter(const QString& problem);
QString TestReceiptCancelled(const QString& job);
QString TestReceiptUnconfirmed(const QString& job, const QString& printerMessage);
QString TestReceiptCancelFailed(const QString& job, const QString& reason);
QString TestReceiptWaitCaption();
// What the printer reports, in a shop owner's words.
QString PrinterOutOfPaper();
QString PrinterCoverOpen();
QString PrinterPaperJam();
QString PrinterOffline();
QString PrinterFault();

// Rights: one sentence, for the wizard and the command line.
QString NoInstallRights();
QString CliNoInstallRights();

// The wizard window.
QString WizardCaption();       // "Printer Driver Setup"
QString LicencePageTitle();    // "Software lisence"
QString ModelPageTitle();      // "Printer driver property"
QString PortPageTitle();       // "Printer driver configure"
QString IAgree();              // "I agree"
QString PrinterModel();        // "Printer Model"
QString Series80();            // "80 Series:"
QString Series76();            // "76 Series:"
QString Series58();            // "58 Series:"
QString Models80();            // "VK-400" (the same in every language)
QString Models76();            // "VK-210,VK-220,VK-230"
QString Models58();            // "VK-110,VK-120,..."
QString Paper76();             // "76mm Paper"
QString Paper57();             // "57mm Paper"
QString DefaultPrinter();      // "Default"
QString PortLabel();           // "Port:"
QString ComGroup();            // "COM"
QString DriverlessBox();       // the port page's choice of the printer application
QString BaudLabel();           // "Baud:"
QString ParityLabel();         // "Parity:"
QString DataBitsLabel();       // "Databit:"
QString StopBitsLabel();       // "Stopbit:"
QString FlowLabel();           // "Flow control:"
QString UsbHint();             // "If USB connected, please turn on the printer"
QString BackButton();          // "Last<<"
QString NextButton();          // "Next>>"
QString InstallButton();       // "Install"
QString CancelButton();        // "Cancel"
QString DeleteButton();        // "&Delete" (the prompt's buttons have mnemonics)
QString PromptInstallButton(); // "&Install"
QString PromptCancelButton();  // "&Cancel"
QString LicenceMissing(const QString& path);
QString LicenceUnreadable(const QString& path, const QString& reason);
QString LicenceNotUtf16(const QString& path);
QString CheckingPrintSystem();
QString PrintSystemUnavailable(const QString& reason);
QString RestartAsAdministrator();
QString WaitingForAdministrator();
QString RestartFailed(const QString& reason);
QString RestartCancelled();
QString RestartNotGranted();
QString RestartEndedUnexpectedly();
QString RestartNoPkexec(const QString& program);
QString NoPortFound();
QString InstallingOn(const QString& printerName, const QString& port);
QString WhyDeleteFailed(const QStringList& reasons);

// setwell-cli
QString CliUsage();
QString CliUnknownCommand(const QString& command);
QString CliUnknownOption(const QString& option);
QString CliMissingValue(const QString& option);
QString CliMissingSeries();
QString CliUnknownSeries(const QString& series);
QString CliPortAndUsb();
QString CliBadPrinterAppUri(const QString& uri);
QString CliPrinterAppWithoutDriverless();
QString CliBadSerialSettings(const QString& text);
QString CliSerialNeedsSerialPort(const QString& port);
QString CliOptionNotForCommand(const QString& option, const QString& command);
QString CliNoUsbPrinter();
QString CliNoUsbPort();
QString CliNoPorts();
QString CliPortsFailed(const QString& reason);
QString CliCountFailed(const QString& reason);
QString CliInstalling(const QString& name, const QString& port);
QString CliUnexpectedArgument(const QString& argument);
// A --port that no queue should be made for: a device path (forms: the URIs to use instead), an
// address that cannot exist, a port number outside 1..65535, no URI at all.
QString CliPortIsADevice(const QString& path, const QStringList& forms);
QString CliPortBadAddress(const QString& uri, const QString& host);
QString CliPortBadTcpPort(const QString& uri);
QString CliPortNotAUri(const QString& port);
// Help for one command (ports, install, count, remove), and the hint after bad input (command
// empty: the program's help).
QString CliCommandHelp(const QString& command);
QString CliTryHelp(const QString& command);

// setwell, the wizard: its --help.
QString WizardHelp();

} // namespace SetwellTexts
