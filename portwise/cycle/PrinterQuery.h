#pragma once
// Asking a receipt printer who it is (GS I 65 to 68: firmware, maker, model, serial number) and
// how it is (DLE EOT 1 to 4: printer, off-line cause, errors, paper sensors), over a link opened
// for the exchange. A printer that does not answer within a short wait is "no answer": asking
// never fails anything, it only finds out less.
//
// Threads: a QueryChannel is used by one thread (a run's worker); the AnswerSink it hands to the
// link is fed by the link's reader and read by that thread.

#include "CommonUtils.h"
#include "HexCodec.h"
#include "LinkTypes.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// A status byte always has bits 1 and 4 set and bits 0 and 7 clear; other answers (GS r, GS I)
// and echoed commands never look like one.
bool IsStatusByte(uint8_t byte);

struct PrinterIdentity {
    bool answered = false; // false: "no answer"
    std::string model, firmware, maker, serial;
    bool operator==(const PrinterIdentity&) const = default;
};

// The status bytes that answered DLE EOT 1 to 4 (index n - 1); none answered: "no answer".
struct PrinterStatus {
    std::array<std::optional<uint8_t>, 4> bytes{};
    bool Answered() const { return bytes[0].has_value(); }
    bool operator==(const PrinterStatus&) const = default;
};

// Collects what the printer sends back on a link opened for a query.
class AnswerSink : public LinkSink {
public:
    void OnLinkNotification(uint32_t msg, uint32_t wParam) override;
    void OnLinkBytes(const uint8_t* data, std::size_t count) override;
    // Waits until found(received) gives a value or the time runs out; what found consumed (the
    // bytes up to the end of its answer) is taken away.
    using Finder = std::function<std::optional<std::string>(const std::string& received,
                                                            std::size_t& consumed)>;
    std::optional<std::string> WaitFor(const Finder& found, std::chrono::milliseconds wait);

private:
    static constexpr std::size_t kMaxKept = 4096; // a chatty printer keeps no more
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
};

// One target opened for questions: what a kind of target (serial, network) gives the asking.
class QueryChannel {
public:
    virtual ~QueryChannel() = default;
    // Sends the question's bytes; false when they did not go out.
    virtual bool Ask(const Bytes& question) = 0;
    virtual AnswerSink& Answers() = 0;
};

// The questions over a link the cycle opened for them (a serial port or a network printer's
// print port); the link is closed when the channel goes.
class LinkQuery : public QueryChannel {
public:
    LinkQuery(CommonUtils& link, std::shared_ptr<AnswerSink> sink)
        : link_(link), sink_(std::move(sink)) {}
    ~LinkQuery() override { link_.ClosePort(); }
    bool Ask(const Bytes& question) override {
        if (link_.Kind() == LinkKind::Network)
            return link_.NetSend(question.data(), question.size()) ==
                   static_cast<long>(question.size());
        return link_.QueueSend(question.data(), question.size());
    }
    AnswerSink& Answers() override { return *sink_; }

private:
    CommonUtils& link_;
    std::shared_ptr<AnswerSink> sink_;
};

// How long a printer gets for each answer.
constexpr std::chrono::milliseconds kAnswerWait{500};

// GS I 67, 65, 66, 68 in turn; the first unanswered ends the asking.
PrinterIdentity AskIdentity(QueryChannel& channel, std::chrono::milliseconds wait = kAnswerWait);
// DLE EOT 1 to 4 in turn; the first unanswered ends the asking.
PrinterStatus AskStatus(QueryChannel& channel, std::chrono::milliseconds wait = kAnswerWait);
