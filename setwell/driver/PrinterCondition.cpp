/*
 * Keeps the printer's state as flags updated from single status bytes: either the four real-time
 * answers or a GS r 1 paper answer. It turns these flags into CUPS printer-state-reasons and into
 * the one most pressing INFO text. Each answer overwrites only the flags it covers, so the order
 * in which a round asks matters, as the roll sensor case shows.
 */
#include "PrinterCondition.h"

namespace {
constexpr uint8_t kOfflineBit = 0x08;
constexpr uint8_t kCoverOpenBit = 0x04, kPaperEndStopBit = 0x20, kErrorBit = 0x40;
constexpr uint8_t kCutterErrorBit = 0x08, kUnrecoverableBit = 0x20, kAutoRecoverableBit = 0x40;
constexpr uint8_t kNearEndBits = 0x0C, kRollEndBits = 0x60;
constexpr uint8_t kGsrNearEndBits = 0x03, kGsrPaperEndBits = 0x0C;

const char* const kPaperEmpty = "media-empty-error";
const char* const kPaperLow = "media-low-report";
const char* const kDoorOpen = "door-open-error";
const char* const kOffline = "offline-report";
const char* const kOtherError = "other-error";
} // namespace

bool PrinterCondition::Take(int n, uint8_t answer) {
    // A byte that fails the pattern leaves every flag and known_ as they were. For example, 0x1E
    // passes, since 0x1E & 0x93 is 0x12, and its bit 0x08 then marks the printer offline.
    if (!printer_status::IsRealTimeStatus(answer))
        return false;
    switch (n) {
    case printer_status::kPrinter:
        offline_ = (answer & kOfflineBit) != 0;
        if (!offline_) // an online printer has no cause to be offline
            coverOpen_ = paperEnd_ = error_ = false;
        break;
    case printer_status::kOfflineCause:
        coverOpen_ = (answer & kCoverOpenBit) != 0;
        paperEnd_ = (answer & kPaperEndStopBit) != 0;
        error_ = (answer & kErrorBit) != 0;
        break;
    case printer_status::kErrors:
        error_ = (answer & (kCutterErrorBit | kUnrecoverableBit | kAutoRecoverableBit)) != 0;
        break;
    case printer_status::kRollSensor:
        // Asked after the offline cause in a round: either says paper end.
        paperEnd_ = paperEnd_ || (answer & kRollEndBits) != 0;
        paperLow_ = (answer & kNearEndBits) != 0;
        break;
    default:
        return false;
    }
    known_ = true;
    return true;
}

void PrinterCondition::TakePaperStatus(uint8_t answer) {
    offline_ = coverOpen_ = error_ = false;
    // For example, 0x0C sets paper end and clears paper low, since 0x0C & 0x03 is 0.
    paperEnd_ = (answer & kGsrPaperEndBits) != 0;
    paperLow_ = (answer & kGsrNearEndBits) != 0;
    known_ = true;
}

std::vector<std::string> PrinterCondition::Reasons() const {
    std::vector<std::string> reasons;
    // Paper end hides paper low, and offline-report appears only when no more specific cause
    // explains the printer being offline.
    if (paperEnd_)
        reasons.push_back(kPaperEmpty);
    else if (paperLow_)
        reasons.push_back(kPaperLow);
    if (coverOpen_)
        reasons.push_back(kDoorOpen);
    if (error_)
        reasons.push_back(kOtherError);
    if (offline_ && !paperEnd_ && !coverOpen_ && !error_)
        reasons.push_back(kOffline);
    return reasons;
}

bool PrinterCondition::Problem(FilterText& text) const {
    if (coverOpen_)
        text = FilterText::CoverOpen;
    else if (paperEnd_)
        text = FilterText::PaperEnd;
    else if (error_)
        text = FilterText::PrinterError;
    else if (offline_)
        text = FilterText::Offline;
    else if (paperLow_)
        text = FilterText::PaperLow;
    else
        return false;
    return true;
}

const std::vector<std::string>& PrinterCondition::ManagedReasons() {
    static const std::vector<std::string> all = {kPaperEmpty, kPaperLow, kDoorOpen, kOffline,
                                                 kOtherError};
    return all;
}
