/*
 * Watches outgoing bytes for DLE EOT n queries and pairs each later status byte from the printer
 * with the oldest pending query, turning it into one readable line. The matcher state in Sent
 * persists across calls, so a query split over two sends still counts. Received consumes pending
 * queries front first, and Reset clears the queue, the matcher and the last meaning together.
 */
#include "StatusQueries.h"

#include "PortwiseTexts.h"

#include <QStringList>

namespace {
constexpr uint8_t kDle = 0x10;
constexpr uint8_t kEot = 0x04;

bool Bit(uint8_t byte, int n) {
    return (byte >> n) & 1;
}
} // namespace

// Each n has its own bit layout. Any n other than 1, 2 or 3 is read as the paper-sensor byte.
QString DescribeStatusByte(int n, uint8_t byte) {
    namespace T = PortwiseTexts;
    QStringList items;
    switch (n) {
    case 1:
        items << (Bit(byte, 3) ? T::StatusOffline() : T::StatusOnline());
        items << T::StatusDrawerPin(Bit(byte, 2));
        if (Bit(byte, 5))
            items << T::StatusWaitingForRecovery();
        if (Bit(byte, 6))
            items << T::StatusFeedButtonPressed();
        break;
    case 2:
        items << (Bit(byte, 2) ? T::StatusCoverOpen() : T::StatusCoverClosed());
        if (Bit(byte, 3))
            items << T::StatusFeedingByButton();
        if (Bit(byte, 5))
            items << T::StatusStoppedByPaperEnd();
        if (Bit(byte, 6))
            items << T::StatusErrorOccurred();
        break;
    case 3:
        if (Bit(byte, 3))
            items << T::StatusCutterError();
        if (Bit(byte, 5))
            items << T::StatusUnrecoverableError();
        if (Bit(byte, 6))
            items << T::StatusAutoRecoverableError();
        // Cause 3 always yields at least one item, so a byte with none of these bits reads as no
        // error.
        if (items.isEmpty())
            items << T::StatusNoError();
        break;
    default:
        // Either bit of a sensor pair means the sensor sees no paper (printers differ).
        items << ((byte & 0x0C) ? T::StatusPaperNearEnd() : T::StatusPaperAdequate());
        items << ((byte & 0x60) ? T::StatusPaperEnd() : T::StatusPaperPresent());
        break;
    }
    // The byte is shown as two upper-case hex digits, padded with a zero, so 0x0A gives "0A".
    return T::PrinterStatus(n, QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(),
                            items.join(T::StatusSeparator()));
}

void StatusQueries::Sent(const uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t b = data[i];
        // matched_ is 0 for nothing, 1 after DLE and 2 after DLE EOT, and a following 1..4
        // completes a query. Any other byte restarts the match, but a DLE restarts at 1, so DLE
        // DLE EOT 1 is still caught.
        if (matched_ == 2 && b >= 1 && b <= 4) {
            // Once kMaxOpen queries are pending, the oldest is dropped so the queue stays bounded.
            if (open_.size() == kMaxOpen)
                open_.pop_front();
            open_.push_back(b);
            matched_ = 0;
        } else if (matched_ == 1 && b == kEot) {
            matched_ = 2;
        } else {
            matched_ = b == kDle ? 1 : 0;
        }
    }
}

bool StatusQueries::Received(uint8_t byte) {
    // A byte with no pending query, or one IsStatusByte rejects, leaves the queue and Meaning()
    // untouched.
    if (open_.empty() || !IsStatusByte(byte))
        return false;
    meaning_ = DescribeStatusByte(open_.front(), byte);
    open_.pop_front();
    return true;
}

void StatusQueries::Reset() {
    open_.clear();
    matched_ = 0;
    meaning_.clear();
}
