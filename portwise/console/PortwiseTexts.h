#pragma once
// Every text Portwise shows, in one place. English source text; Chinese comes from
// res/portwise_zh_CN.ts. The language follows the system locale (zh_CN Chinese, else English).

#include <QString>

class QCoreApplication;

namespace PortwiseTexts {

// Loads the Chinese translation when the locale asks for it. Call once after the application
// object exists.
void InstallTranslator(QCoreApplication& app);

QString OpenFailed(const QString& port); // "%1 Open failed."
QString PortClosed();                    // "Port closed."
QString ComOpened(const QString& port, int baud, char parity, int dataBits, int stopBits);
QString PortOpened(const QString& port); // "%1 OPENED."
QString CannotConvertHex();              // "Can not convert send data to HEX model."
QString Ethernet();                      // "Ethernet"
QString ConnectionBroken();              // "Connection has been broken!"
QString CreateConnectionFailed(const QString& address);
QString OpenFileFailed(); // "Open file failed!"

// portwise-cli
QString CliUsage();
QString CliDemoIntro();
QString CliUnknownCommand(const QString& command);
QString CliUnknownOption(const QString& option);
QString CliMissingValue(const QString& option);
QString CliBadNumber(const QString& option, const QString& value);
QString CliMissingPort();
QString CliMissingText();
QString CliTooManyArguments(const QString& argument);
QString CliFileUnreadable(const QString& path, const QString& reason);
QString CliNotSerialDevice(const QString& path);
QString CliNotWritten();
QString CliBadSettings(const QString& text);
QString CliNoSuchUsbPrinter(const QString& name);
QString CliProbeStatus(long status);
QString CliProbeFailed(const QString& reason);
QString CliBadAddress(const QString& address);
QString CliDemoFailed(const QString& reason);
// portwise-cli cycle
QString CliCycleNeedsTargets();
QString CliCycleOptionGoesWith(const QString& option, const QString& other);
QString CliCycleDone(long cycle, int reached, int targets);
QString CliCycleLogged(const QString& logPath);
QString CliCycleNotLogged(const QString& logPath);

} // namespace PortwiseTexts
