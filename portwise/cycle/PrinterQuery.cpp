/*
 * Sends printer questions and picks their answers out of the bytes a link delivers. The link's
 * reader appends bytes to an AnswerSink's buffer and wakes the waiting thread. AskIdentity and
 * AskStatus send one question at a time through a QueryChannel, then wait with a finder for the
 * first matching answer, which is removed from the buffer together with everything before it. The
 * first question that cannot be sent, or gets no answer in time, ends the asking and leaves the
 * remaining fields empty.
 */
#include "PrinterQuery.h"

namespace {

constexpr uint8_t kGs = 0x1D;
constexpr uint8_t kDle = 0x10;
constexpr uint8_t kEot = 0x04;
constexpr char kIdentityStart = '_'; // "_" text NUL answers GS I 65 to 68
constexpr std::size_t kMaxIdentityText = 80;

enum IdentityFunction : uint8_t { Firmware = 65, Maker = 66, Model = 67, Serial = 68 };

// The first "_" text NUL in received whose text is printable.
std::optional<std::string> FindIdentityText(const std::string& received, std::size_t& consumed) {
    // Each "_" is tried in turn, so one followed by an unprintable byte or too long a text is
    // passed over and the search resumes at the next "_". Example: "x_TM" NUL gives "TM" with
    // consumed 5.
    for (std::size_t start = received.find(kIdentityStart); start != std::string::npos;
         start = received.find(kIdentityStart, start + 1)) {
        std::string text;
        for (std::size_t i = start + 1; i < received.size(); ++i) {
            const auto c = static_cast<unsigned char>(received[i]);
            if (c == 0) {
                consumed = i + 1;
                return text;
            }
            // A text that would grow past 80 characters is not taken as an answer.
            if (c < 0x20 || c > 0x7E || text.size() == kMaxIdentityText)
                break;
            text += static_cast<char>(c);
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindStatusByte(const std::string& received, std::size_t& consumed) {
    for (std::size_t i = 0; i < received.size(); ++i) {
        // The first byte shaped like a status byte is the answer; bytes before it, such as echoes,
        // are consumed with it.
        if (IsStatusByte(static_cast<uint8_t>(received[i]))) {
            consumed = i + 1;
            return received.substr(i, 1);
        }
    }
    return std::nullopt;
}

} // namespace

bool IsStatusByte(uint8_t byte) {
    // The mask keeps bits 0, 1, 4 and 7. Example: 0x16 passes, while 0x13 fails on bit 0.
    return (byte & 0x93) == 0x12;
}

void AnswerSink::OnLinkNotification(uint32_t msg, uint32_t wParam) {
    // Only received-byte notifications carry data; the byte is the low eight bits of wParam.
    if (msg != WM_LINK_RX_BYTE)
        return;
    const auto byte = static_cast<uint8_t>(wParam);
    OnLinkBytes(&byte, 1);
}

void AnswerSink::OnLinkBytes(const uint8_t* data, std::size_t count) {
    std::lock_guard lock(mutex_);
    received_.append(reinterpret_cast<const char*>(data), count);
    // Only the newest 4096 bytes are kept, and older ones are dropped from the front.
    if (received_.size() > kMaxKept)
        received_.erase(0, received_.size() - kMaxKept);
    arrived_.notify_all();
}

std::optional<std::string> AnswerSink::WaitFor(const Finder& found,
                                               std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> answer;
    std::size_t consumed = 0;
    // The predicate is checked before any waiting, so an answer already buffered returns at once;
    // it is checked again on each arrival.
    arrived_.wait_for(lock, wait, [&] {
        answer = found(received_, consumed);
        return answer.has_value();
    });
    if (answer)
        received_.erase(0, consumed);
    return answer;
}

PrinterIdentity AskIdentity(QueryChannel& channel, std::chrono::milliseconds wait) {
    PrinterIdentity identity;
    const std::pair<IdentityFunction, std::string PrinterIdentity::*> questions[] = {
        {Model, &PrinterIdentity::model},
        {Firmware, &PrinterIdentity::firmware},
        {Maker, &PrinterIdentity::maker},
        {Serial, &PrinterIdentity::serial},
    };
    for (const auto& [function, field] : questions) {
        if (!channel.Ask({kGs, 'I', function}))
            break;
        const std::optional<std::string> text = channel.Answers().WaitFor(FindIdentityText, wait);
        if (!text)
            break;
        identity.answered = true;
        identity.*field = *text;
    }
    return identity;
}

PrinterStatus AskStatus(QueryChannel& channel, std::chrono::milliseconds wait) {
    PrinterStatus status;
    for (uint8_t n = 1; n <= 4; ++n) {
        if (!channel.Ask({kDle, kEot, n}))
            break;
        const std::optional<std::string> byte = channel.Answers().WaitFor(FindStatusByte, wait);
        if (!byte)
            break;
        // Slot n - 1 holds the answer to DLE EOT n. The slots after the first miss stay empty,
        // which is why Answered looks only at the first.
        status.bytes[n - 1] = static_cast<uint8_t>((*byte)[0]);
    }
    return status;
}
