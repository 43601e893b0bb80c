// The texts that say why: an open that failed, a port that was lost, a file that could not be
// written. Part of PortwiseTexts (same translation context).

#include "PortwiseTexts.h"

#include <QCoreApplication>

namespace PortwiseTexts {

namespace {
// The "PortwiseTexts" context is the one PortwiseTexts.cpp uses, so these strings share its
// translation file. With any other context string, these texts would stay in English. The
// anonymous namespace lets each file keep its own copy of this helper.
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
} // namespace

// The sentence from OpenFailed comes first, then the reason on a line of its own. For example,
// "COM3 Open failed.\nThe port is busy: another program has it open."
QString OpenFailedBecause(const QString& port, const QString& reason) {
    return OpenFailed(port) + QLatin1Char('\n') + reason;
}
QString NoSuchDevice(const QString& path) {
    return tr("No such device: %1 is not there.").arg(path);
}
QString PortBusy() {
    return tr("The port is busy: another program has it open.");
}
// Two chained arg calls are used: the program name fills %1 and the PID fills %2.
QString PortBusyHeldBy(const QString& program, int pid) {
    return tr("The port is busy: %1 (PID %2) has it open.").arg(program).arg(pid);
}
// The two-argument arg fills %1 with the path and both %2 markers with the group, so the group
// name appears in the sentence and in the usermod command. The $USER text is left for the shell.
QString PermissionDenied(const QString& path, const QString& group) {
    return tr("Permission denied for %1: add yourself to the group %2 and log in again "
              "(sudo usermod -aG %2 $USER).")
        .arg(path, group);
}
QString PermissionDeniedNoGroup(const QString& path) {
    return tr("Permission denied: this user may not open %1.").arg(path);
}
QString NotASerialDevice(const QString& path) {
    return tr("%1 is not a serial device.").arg(path);
}
QString NotADeviceNode(const QString& path) {
    return tr("%1 is not a device node.").arg(path);
}
// An empty reason picks the sentence without a colon, so no ": " is left with nothing after it.
QString SettingsRefused(const QString& reason) {
    if (reason.isEmpty())
        return tr("The port does not take these serial settings.");
    return tr("The port does not take these serial settings: %1").arg(reason);
}
// A taken value of zero or below picks the shorter sentence. For example, SpeedRefused(250000, 0)
// names only 250000, while SpeedRefused(250000, 230400) names both speeds.
QString SpeedRefused(int baud, int taken) {
    if (taken <= 0)
        return tr("The port does not take %1 baud.").arg(baud);
    return tr("The port does not take %1 baud (it would run at %2).").arg(baud).arg(taken);
}
QString UsbPrinterMissing() {
    return tr("The USB printer is not there (unplugged, or without its printer driver).");
}
QString BadAddress(const QString& address) {
    return tr("\"%1\" is not a dotted IPv4 address.").arg(address);
}
QString WebServerStatus(const QString& address, long status) {
    return tr("The printer's web server at %1 answered HTTP status %2 (200 is needed).")
        .arg(address)
        .arg(status);
}
QString WebServerNothing(const QString& address) {
    return tr("Nothing answered at %1: no web server on its port 80.").arg(address);
}
QString NoRoute(const QString& address) {
    return tr("There is no route to %1.").arg(address);
}
QString WebServerTimedOut(const QString& address) {
    return tr("%1 did not answer in time.").arg(address);
}
QString WebServerFailed(const QString& address, const QString& reason) {
    return tr("The printer's web server at %1 did not answer: %2").arg(address, reason);
}
QString PrintPortRefused(int port) {
    return tr("The printer's web server answered, but its print port %1 refused the connection.")
        .arg(port);
}
QString PrintPortTimedOut(int port) {
    return tr("The printer's web server answered, but its print port %1 did not answer in time.")
        .arg(port);
}
// The port number is turned into text first, so the port and the reason fill %1 and %2 together in
// a single arg call.
QString PrintPortFailed(int port, const QString& reason) {
    return tr("The printer's web server answered, but its print port %1 took no connection: %2")
        .arg(QString::number(port), reason);
}
QString NoResources() {
    return tr("The system has no memory or threads left for it.");
}
// Only the path and reason are joined here. Because the colon form is translatable, a language can
// change the punctuation.
QString SystemError(const QString& path, const QString& reason) {
    return tr("%1: %2").arg(path, reason);
}

// The "why" argument is meant to be one of the Lost texts below. They are lower case and have no
// full stop, because this sentence adds both around them; for example, "COM3 was lost: it was
// unplugged."
QString PortLost(const QString& port, const QString& why) {
    return tr("%1 was lost: %2.").arg(port, why);
}
QString LostHungUp() {
    return tr("it hung up (unplugged, or its other end went away)");
}
QString LostUnplugged() {
    return tr("it was unplugged");
}
QString LostRemoved() {
    return tr("the device was removed");
}
QString LostIoError() {
    return tr("the device stopped answering (input/output error)");
}
QString LostReset() {
    return tr("the printer reset the connection");
}
QString LostTimedOut() {
    return tr("the connection timed out");
}
QString LostBroken() {
    return tr("the connection broke");
}
QString WaitingForPort() {
    return tr("Waiting for it to come back (Reconnect).");
}
QString Reopened(const QString& stateText) {
    return tr("Reopened: %1").arg(stateText);
}
QString SettingsNotSaved(const QString& path, const QString& reason) {
    return tr("The settings could not be saved to %1: %2").arg(path, reason);
}
QString CaptureFailed(const QString& path, const QString& reason) {
    return tr("Capture to %1 failed: %2").arg(path, reason);
}

} // namespace PortwiseTexts
