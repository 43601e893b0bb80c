#pragma once
// What the printer doctor says: one plain sentence per finding with the object named, and the
// step that mends it. English source, Chinese in setwell_zh_CN.ts (context DoctorTexts).

#include <QString>

namespace DoctorTexts {

QString QueueNotFound(const QString& queue);

// Findings.
QString PrintSystemUnreachable(const QString& reason);
QString QueueMissing(const QString& queue);
QString NoReceiptQueue();
QString QueueStopped(const QString& queue, const QString& reason);
QString QueueNotAccepting(const QString& queue);
QString ErrorPolicy(const QString& queue, const QString& policy);
QString JobsHeld(const QString& queue, int count);
QString JobStuck(const QString& queue, int jobId, int minutes);
QString NotDefault(const QString& queue);
QString DriverOld(const QString& queue, const QString& version, const QString& current);
QString PrinterCondition(const QString& queue, const QString& reason);
QString DeviceMissing(const QString& queue, const QString& device);
QString DeviceNotReadable(const QString& queue, const QString& device);
// A printer-state-reason in plain words with what to do; empty for reasons that need nothing.
QString Condition(const QString& reason);

// The steps.
QString FixStartPrintSystem();
QString FixInstall();
QString FixResume();
QString FixAccept();
QString FixPolicy();
QString FixRelease();
QString FixCancelStuck();
QString FixMakeDefault();
QString FixReinstall(const QString& series, const QString& uri);
QString FixPrinter(const QString& reason);
QString FixConnect();
QString FixDeviceGroup(const QString& group);

// The command line's report: nothing found; a finding's step (mendable: --fix does it); its
// outcome after --fix.
QString AllWell();
QString Step(const QString& fix, bool mendable);
QString Mended(const QString& fix);
QString NotMended(const QString& fix, const QString& error);

// The severities, as a report names them.
QString Problem();
QString Warning();
QString Note();

} // namespace DoctorTexts
