/*
 * Builds the sentences the printer doctor shows: its findings, the fix steps, the command-line
 * report lines and the severity labels. Each text goes through QCoreApplication::translate under
 * the one context "DoctorTexts", so the language in force when a function is called decides the
 * wording. Findings and fixes are separate functions that a caller pairs. Step, Mended and
 * NotMended wrap a fix text for the report. Condition turns a printer-state-reason into plain
 * words, and FixPrinter passes such a text on as a step.
 */
#include "DoctorTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace DoctorTexts {

namespace {
// n feeds the translator's %n plural forms; -1 means the text has no plural.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1) {
    return QCoreApplication::translate("DoctorTexts", text, disambiguation, n);
}
} // namespace

QString QueueNotFound(const QString& queue) {
    return tr("There is no printer queue named %1.").arg(queue);
}

QString PrintSystemUnreachable(const QString& reason) {
    return tr("The print system (CUPS) cannot be reached: %1").arg(reason);
}
QString QueueMissing(const QString& queue) {
    // Gives exactly the QueueNotFound sentence, so both findings read alike.
    return QueueNotFound(queue);
}
QString NoReceiptQueue() {
    return tr("No receipt printer of these series is installed.");
}
QString QueueStopped(const QString& queue, const QString& reason) {
    // An empty reason picks the shorter sentence rather than leaving empty parentheses.
    return reason.isEmpty()
               ? tr("The queue %1 is stopped: it prints nothing.").arg(queue)
               : tr("The queue %1 is stopped (%2): it prints nothing.").arg(queue, reason);
}
QString QueueNotAccepting(const QString& queue) {
    return tr("The queue %1 refuses new jobs.").arg(queue);
}
QString ErrorPolicy(const QString& queue, const QString& policy) {
    return tr("The queue %1 gives up when the printer is out of reach for a while (error policy "
              "%2): receipts can be dropped or the queue stopped.")
        .arg(queue, policy);
}
QString JobsHeld(const QString& queue, int count) {
    // count goes to translate as n, which fills %n and picks the plural form; .arg then fills %1.
    // Example: count 2, queue "R1" gives "2 job(s) are held in the queue R1 …" from the English
    // source.
    return tr("%n job(s) are held in the queue %1 and will not print until released.", nullptr,
              count)
        .arg(queue);
}
QString JobStuck(const QString& queue, int jobId, int minutes) {
    // translate fills %n from minutes; the first .arg replaces the lowest marker %1 with jobId,
    // the second %2 with queue. Example: 17, "R1", 5 gives "Job 17 of the queue R1 has waited for
    // 5 minute(s) …".
    return tr("Job %1 of the queue %2 has waited for %n minute(s) without printing.", nullptr,
              minutes)
        .arg(jobId)
        .arg(queue);
}
QString NotDefault(const QString& queue) {
    return tr("The queue %1 is the only receipt printer but not the default printer: programs "
              "that print to the default printer do not reach it.")
        .arg(queue);
}
QString DriverOld(const QString& queue, const QString& version, const QString& current) {
    // An empty version shows as "?" so the parentheses never read "version ;".
    return tr("The queue %1 uses an older driver (version %2; installed: %3).")
        .arg(queue, version.isEmpty() ? QStringLiteral("?") : version, current);
}
QString PrinterCondition(const QString& queue, const QString& reason) {
    return tr("The printer of the queue %1 reports: %2.").arg(queue, reason);
}
QString DeviceMissing(const QString& queue, const QString& device) {
    return tr("The printer of the queue %1 is not connected: %2 does not exist.")
        .arg(queue, device);
}
QString DeviceNotReadable(const QString& queue, const QString& device) {
    // device fills %1 and queue %2: the arguments follow the markers, not the parameter order.
    return tr("The print system cannot open %1, the printer of the queue %2: its rights do not "
              "let it.")
        .arg(device, queue);
}

QString Condition(const QString& reason) {
    // CUPS adds -error, -warning or -report to the IPP keyword.
    static const QRegularExpression suffix(QStringLiteral("-(error|warning|report)$"));
    // The suffix is removed only at the end of the reason. Example: "media-empty-error" becomes
    // "media-empty", which gives the paper-out text.
    const QString keyword = QString(reason).remove(suffix);
    if (keyword == u"media-empty" || keyword == u"media-needed")
        return tr("the paper is out: load a new roll");
    if (keyword == u"media-low")
        return tr("the paper roll is nearly used up: have a new roll ready");
    if (keyword == u"door-open" || keyword == u"cover-open")
        return tr("the cover is open: close it");
    if (keyword == u"offline")
        return tr("it is offline: check that it is switched on and connected");
    if (keyword == u"other")
        return tr("an error (cutter or print head): clear it, or switch the printer off and on");
    // Any other keyword, "none" included, gives an empty string.
    return {};
}

QString FixStartPrintSystem() {
    return tr("Start the print system: sudo systemctl start cups");
}
QString FixInstall() {
    return tr("Install the printer with Setwell.");
}
QString FixResume() {
    return tr("Start the queue again (cupsenable).");
}
QString FixAccept() {
    return tr("Let the queue take jobs again (cupsaccept).");
}
QString FixPolicy() {
    return tr("Set the error policy retry-current-job: the receipt is tried again until it "
              "prints, and the receipts behind it keep their order.");
}
QString FixRelease() {
    return tr("Release the held jobs.");
}
QString FixCancelStuck() {
    return tr("Cancel the job that blocks the queue (its receipt is not printed).");
}
QString FixMakeDefault() {
    return tr("Make it the default printer.");
}
QString FixReinstall(const QString& series, const QString& uri) {
    return tr("Install the printer again: setwell-cli install --series %1 --port %2")
        .arg(series, uri);
}
QString FixPrinter(const QString& reason) {
    // Returns its argument unchanged and untranslated.
    return reason;
}
QString FixConnect() {
    return tr("Connect the printer and switch it on, or install it again on the port it is on.");
}

QString AllWell() {
    return tr("Nothing wrong was found.");
}
QString Step(const QString& fix, bool mendable) {
    // mendable picks the sentence that names doctor --fix.
    return mendable ? tr("Fix (setwell-cli doctor --fix does it): %1").arg(fix)
                    : tr("Fix: %1").arg(fix);
}
QString Mended(const QString& fix) {
    return tr("Mended: %1").arg(fix);
}
QString NotMended(const QString& fix, const QString& error) {
    // The error fills %1 and comes before the fix text in %2.
    return tr("Not mended (%1): %2").arg(error, fix);
}
QString FixDeviceGroup(const QString& group) {
    return tr("Let the print system's user into the device's group: sudo usermod -aG %1 lp, "
              "then restart the print system (sudo systemctl restart cups).")
        .arg(group);
}

QString Problem() {
    return tr("problem");
}
QString Warning() {
    return tr("warning");
}
QString Note() {
    return tr("note");
}

} // namespace DoctorTexts
