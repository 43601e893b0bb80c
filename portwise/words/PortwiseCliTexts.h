#pragma once
// The texts of the command lines (portwise-cli, and portwise's --help), apart from the window's.
// English source text; Chinese comes from res/portwise_zh_CN.ts, as for every other text
// (PortwiseTexts.h: the translator, the texts both share such as why a port failed).

#include "PortwiseTexts.h"

#include <QString>

namespace PortwiseTexts {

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

// portwise-cli: bad input, lost ports and what a network printer answered
QString CliNumberTooLarge(const QString& option, const QString& value, long long maximum);
QString CliNotParallelDevice(const QString& path);
QString CliNotUsbDevice(const QString& name, const QString& node);
QString CliNotRegularFile(); // a reason for CliFileUnreadable
QString CliFileTooLarge(const QString& path, long long size, long long maximum);
QString CliDataTooLarge(long long size, long long maximum);
QString CliStoppedNothingSent();
QString CliIpv6NotSupported(const QString& address);
QString CliReplyInterrupted();
QString CliProbeAnswerFailed(long status, const QString& reason);

// portwise-cli: help for one command (send, listen, ports, probe, cycle, demo), and the hint
// after bad input (command empty: the program's help).
QString CliCommandHelp(const QString& command);
QString CliTryHelp(const QString& command);

// portwise-cli cycle --report
QString CliReportFolderUnusable(const QString& folder, const QString& reason);
QString CliReportNotWritten(const QString& folder, const QString& reason);
QString CliBadRatio(const QString& value);

// portwise, the window program: its --help.
QString WindowHelp();

} // namespace PortwiseTexts
