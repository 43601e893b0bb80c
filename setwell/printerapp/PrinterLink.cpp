#include "PrinterLink.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr auto kWaitStep = std::chrono::seconds(1);
constexpr int kMaxReads = 8; // a few stray bytes before the answers are tolerated
constexpr int kLevelFull = 100;
constexpr int kLevelLow = 10;
constexpr int kLevelEmpty = 0;
constexpr int kLevelUnknown = -1;
constexpr pappl_preason_t kStatusReasons = PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW |
                                           PAPPL_PREASON_DOOR_OPEN | PAPPL_PREASON_COVER_OPEN |
                                           PAPPL_PREASON_OFFLINE | PAPPL_PREASON_OTHER;

constexpr pappl_preason_t kCannotPrint = PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_DOOR_OPEN |
                                         PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OTHER;

void SetRoll(pappl_printer_t* printer, int level) {
    pappl_supply_t roll{};
    roll.color = PAPPL_SUPPLY_COLOR_NO_COLOR;
    std::snprintf(roll.description, sizeof roll.description, "Paper roll");
    roll.is_consumed = true;
    roll.level = level;
    roll.type = PAPPL_SUPPLY_TYPE_OTHER;
    papplPrinterSetSupplies(printer, 1, &roll);
}

const char* Why(pappl_preason_t reasons) {
    if (reasons & PAPPL_PREASON_MEDIA_EMPTY)
        return "the paper roll is empty";
    if (reasons & (PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_DOOR_OPEN))
        return "the cover is open";
    return "the printer is offline";
}

} // namespace

EscPosStatus AskStatus(pappl_device_t* device) {
    const std::string query = StatusQuery();
    if (papplDeviceWrite(device, query.data(), query.size()) < 0)
        return {};
    papplDeviceFlush(device);
    std::string answers;
    int statusBytes = 0;
    for (int reads = 0; reads < kMaxReads && statusBytes < kStatusAnswerBytes; ++reads) {
        char buffer[16];
        const ssize_t n = papplDeviceRead(device, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            statusBytes += IsStatusByte(static_cast<uint8_t>(buffer[i])) ? 1 : 0;
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    return ParseStatus(answers);
}

void ShowStatus(pappl_printer_t* printer, const EscPosStatus& s) {
    // No answer tells nothing new: what the printer said last stands.
    if (!s.answered)
        return;
    pappl_preason_t add = PAPPL_PREASON_NONE;
    {
        if (s.paperEnd)
            add |= PAPPL_PREASON_MEDIA_EMPTY;
        else if (s.paperLow)
            add |= PAPPL_PREASON_MEDIA_LOW;
        // The receipt printer's cover is IPP's cover-open; door-open too, which PAPPL 1.3 never
        // reports (its list of reasons ends before that bit).
        if (s.coverOpen)
            add |= PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_DOOR_OPEN;
        if (s.error)
            add |= PAPPL_PREASON_OTHER;
        SetRoll(printer, s.paperEnd ? kLevelEmpty : s.paperLow ? kLevelLow : kLevelFull);
    }
    papplPrinterSetReasons(printer, add, kStatusReasons & ~add);
}

void ShowRollUnknown(pappl_printer_t* printer) {
    SetRoll(printer, kLevelUnknown);
}

void ShowUnreachable(pappl_printer_t* printer) {
    papplPrinterSetReasons(printer, PAPPL_PREASON_OFFLINE, kStatusReasons & ~PAPPL_PREASON_OFFLINE);
}

bool WaitUntilReady(pappl_job_t* job, pappl_device_t* device) {
    pappl_printer_t* printer = papplJobGetPrinter(job);
    bool waited = false;
    for (;;) {
        if (papplJobIsCanceled(job) || !papplSystemIsRunning(papplPrinterGetSystem(printer)))
            return false;
        const EscPosStatus s = AskStatus(device);
        ShowStatus(printer, s);
        // A printer that cannot print may stop reading too (it holds the line until it can):
        // while its last answer said it cannot print, silence is no leave to send. A printer
        // that never answers (no back channel) prints as before.
        const bool blocked =
            s.answered ? !s.Ready() : (papplPrinterGetReasons(printer) & kCannotPrint) != 0;
        if (!blocked) {
            if (waited) {
                papplJobSetReasons(job, PAPPL_JREASON_NONE, PAPPL_JREASON_PRINTER_STOPPED);
                papplJobSetMessage(job, "Printing.");
            }
            return true;
        }
        if (!waited) {
            papplJobSetReasons(job, PAPPL_JREASON_PRINTER_STOPPED, PAPPL_JREASON_NONE);
            papplLogJob(job, PAPPL_LOGLEVEL_INFO, "Waiting: %s.",
                        Why(papplPrinterGetReasons(printer)));
        }
        papplJobSetMessage(job, "Waiting: %s.", Why(papplPrinterGetReasons(printer)));
        waited = true;
        std::this_thread::sleep_for(kWaitStep);
    }
}
