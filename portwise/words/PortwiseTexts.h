#pragma once
// The texts of Portwise's window and those every Portwise program shares (why a port failed or
// was lost, what a status byte says, the soak report), in one place; the command lines' own
// texts are in PortwiseCliTexts.h. English source text; Chinese comes from
// res/portwise_zh_CN.ts. The language follows the system locale (zh_CN Chinese, else English).

#include <QList>
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace PortwiseTexts {

// Loads Chinese when the locale is zh_CN: ours, and Qt's own (qtbase: the buttons of message
// boxes, the file and folder choosers) where it is installed. Call once after the application
// object exists. Returns what it installed (owned by app).
QList<QTranslator*> InstallTranslator(QCoreApplication& app,
                                      const QString& locale = QLocale::system().name());

QString OpenFailed(const QString& port); // "%1 Open failed."
QString PortClosed();                    // "Port closed."
// "%1 OPENED,%2,%3,%4,%5;", with the flow control before the ";" when there is one (1 XON/XOFF,
// 2 RTS/CTS).
QString ComOpened(const QString& port, int baud, char parity, int dataBits, int stopBits,
                  int flow = 0);
QString PortOpened(const QString& port); // "%1 OPENED."
QString CannotConvertHex();              // "Can not convert send data to HEX model."
QString Ethernet();                      // "Ethernet"
QString ConnectionBroken();              // "Connection has been broken!"
QString CreateConnectionFailed(const QString& address);
QString OpenFileFailed(); // "Open file failed!"

// The console window
QString Title(const QString& version); // "Portwise V5.7"
QString ProgramName();                 // caption of message boxes
QString OpenPort();                    // "Open\nPort"
QString ClosePort();                   // "Close\nPort"
QString Pause();
QString Continue();
QString CycleTimeMustBePositive();
QString CreateLogFileFailed();
QString HelpText(); // seven lines joined by CR LF
QString More();
QString Hidden();
QString NoFileSelected();
QString ComCycle();
QString NetCycle();
QString Others();
QString Sending();
QString SendCompleted();
// A typed character the send's code page lacks: nothing was sent.
QString NotInCodePage(const QString& character, const QString& codePage);
QString FileCutShort(qint64 sent, qint64 length); // a file send ended before all of it went
QString ChooseSaveDirectory();
QString SendFileFilters();                       // Qt name filters of the send-file chooser
QString SavedOk(const QString& fileName);        // "OK, %1 saved"
QString AutoClearLine();                         // shown in the receive pane when it empties itself
QString RxCount(qint64 n);                       // "RX:%1"
QString TxCount(qint64 n);                       // "TX:%1"
QString ModemStatus(int cts, int dsr, int rlsd); // " CTS=%1 DSR=%2 RLSD=%3"

// Captions of the console's controls
QString HexShow();
QString Clear();
QString ShowReceiveData();
QString Modify();
QString Save();
QString SaveReceiveData();
QString PathLabel();
QString PortLabel();
QString BaudRateLabel();
QString CheckLabel();
QString DataBitLabel();
QString StopBitLabel();
QString FlowControlLabel();
QString IpAddressLabel();
QString MultipleLabel();
QString PortNumLabel();
QString No();
QString Yes();
QString HexSend();
QString SendNewLine();
QString ChineseMode();
QString AutoSend();
QString IntervalPrefix(); // "T="
QString IntervalUnit();   // "MS"
QString Help();
QString PrintTest();
QString Send();
QString Browse();
QString SendFile();
QString ReCount();
QString PinToolTip();
QString PortStateClosedToolTip();
QString PortStateOpenToolTip();
QString ReceivePaneName();
QString SendPaneName();
QString IpAddressFieldName(int field); // accessible name of one of its four fields
QString CutPaper();
QString OpenCashbox();
QString Time();
QString TimeToolTip();
QString CaptureToFile();
QString CaptureToolTip();
QString CapturingTo(const QString& path);
QString ChooseCaptureFile();
QString Reconnect();
QString ReconnectToolTip();

// Why an open failed (the line after OpenFailed), why a port was lost, and other failures
// that say why. Each reason is a sentence of its own.
QString OpenFailedBecause(const QString& port, const QString& reason); // "%1 Open failed.\n%2"
QString NoSuchDevice(const QString& path);
QString PortBusy();
QString PortBusyHeldBy(const QString& program, int pid);
QString PermissionDenied(const QString& path, const QString& group);
QString PermissionDeniedNoGroup(const QString& path);
QString NotASerialDevice(const QString& path);
QString NotADeviceNode(const QString& path);
QString SettingsRefused(const QString& reason); // reason may be empty
QString SpeedRefused(int baud, int taken);      // taken 0: unknown
QString UsbPrinterMissing();
QString BadAddress(const QString& address);
QString WebServerStatus(const QString& address, long status);
QString WebServerNothing(const QString& address);
QString NoRoute(const QString& address);
QString WebServerTimedOut(const QString& address);
QString WebServerFailed(const QString& address, const QString& reason);
QString PrintPortRefused(int port);
QString PrintPortTimedOut(int port);
QString PrintPortFailed(int port, const QString& reason);
QString NoResources();
QString SystemError(const QString& path, const QString& reason);
// "%1 was lost: %2."
QString PortLost(const QString& port, const QString& why);
QString LostHungUp();
QString LostUnplugged();
QString LostRemoved();
QString LostIoError();
QString LostReset();
QString LostTimedOut();
QString LostBroken();
// The status line while Reconnect waits for a lost port, and once it is back.
QString WaitingForPort();
QString Reopened(const QString& stateText);
QString SettingsNotSaved(const QString& path, const QString& reason);
QString CaptureFailed(const QString& path, const QString& reason);

// The printer's answer to a real-time status query, shown in the status line's tool tip:
// "Printer status (DLE EOT %1, %2h): %3", the items joined by StatusSeparator().
QString PrinterStatus(int n, const QString& hexByte, const QString& items);
QString StatusSeparator();
QString StatusOnline();
QString StatusOffline();
QString StatusDrawerPin(bool high);
QString StatusWaitingForRecovery();
QString StatusFeedButtonPressed();
QString StatusCoverOpen();
QString StatusCoverClosed();
QString StatusFeedingByButton();
QString StatusStoppedByPaperEnd();
QString StatusErrorOccurred();
QString StatusCutterError();
QString StatusUnrecoverableError();
QString StatusAutoRecoverableError();
QString StatusNoError();
QString StatusPaperNearEnd();
QString StatusPaperAdequate();
QString StatusPaperEnd();
QString StatusPaperPresent();

// The soak report of a cycle run (PortwiseReportTexts.cpp) and the run's progress
QString ReportTitle();   // "Soak report"
QString ReportPass();    // "PASS"
QString ReportFail();    // "FAIL"
QString ReportRunning(); // how a run ended, or that it goes on
QString ReportDone();
QString ReportStoppedByUser();
QString ReportStoppedByFailure();
QString ReportNothingSent();
QString ReportAllReached(long cycles);
QString ReportRatioMet(long reached, long cycles, double percent, double ratioPercent);
QString ReportFailedIn(long failed, long cycles);
QString ReportBelowRatio(long reached, long cycles, double percent, double ratioPercent);
QString ReportNeverTried();
// Reached, but the printer's end status said it could not print (what: its words).
QString ReportPrinterReported(long reached, long cycles, const QString& what);
QString ReportPrinterReportedDuringRun(long reached, long cycles, const QString& what, long cycle,
                                       const QString& when, long times);
QString ReportAllPassed(int targets);
QString ReportTargetsFailed(long failed, int targets);
QString ReportRunStoppedByFailure(long cycles);
QString ReportRunStoppedEarly(long done, long asked);
QString ReportNoCycle();
QString ReportInvalidHex();
QString ReportOpenFailed(const QString& reason);
QString ReportWebServerAnswered(long status);
QString ReportWebServerSilent(const QString& reason);
QString ReportPrintPortRefused(const QString& port);
QString ReportWriteIncomplete(qint64 written, qint64 expected);
QString ReportNoAnswer();
QString ReportNotAsked();
QString ReportFirmware(const QString& version);
QString ReportMaker(const QString& maker);
QString ReportSerialNumber(const QString& serial);
QString ReportFailureAt(long cycle, const QString& time, const QString& reason);
QString ReportSerialRun();
QString ReportNetworkRun(int port);
QString ReportOnceRun();
QString ReportRepeatRun(int intervalMs);
QString ReportCycles(long done, long asked); // asked 0: no number
QString ReportTextSent(qint64 bytes, const QString& digest);
QString ReportOptions(bool hex, bool newLine, bool chinese);
QString ReportPassRatio(double percent);
// Labels of the report page
QString ReportLabelTargets();
QString ReportLabelProgram();
QString ReportLabelStarted();
QString ReportLabelEnded();
QString ReportLabelDuration();
QString ReportLabelText();
QString ReportLabelMode();
QString ReportLabelCycles();
QString ReportLabelVerdict();
QString ReportLabelTarget();
QString ReportLabelIdentity();
QString ReportLabelReached();
QString ReportLabelFailed();
QString ReportLabelBytes();
QString ReportLabelWriteTime();
QString ReportLabelRate();
QString ReportLabelFirstFailure();
QString ReportLabelLastFailure();
QString ReportLabelLongestStreak();
QString ReportLabelEndStatus();
QString ReportLabelTimeline();
QString ReportTimelineLegend(long cyclesPerBar);
QString ReportDuration(double seconds); // "12.345 s", "0.06 ms" below a second
QString ReportLabelPassRule();
// The window: the pages' buttons, the saved report, the run's progress in the status line
QString Identify();
QString IdentifyToolTip();
QString Report();
QString ReportToolTip();
QString ChooseReportFolder();
QString ReportSaved(const QString& folder);
QString ReportNotSaved(const QString& folder, const QString& reason);
QString CycleProgress(long cycle, long reached, long failed);
QString CycleProgressLastFailure(const QString& progress, const QString& time,
                                 const QString& failure);
QString CycleProgressEnded(const QString& progress);

} // namespace PortwiseTexts
