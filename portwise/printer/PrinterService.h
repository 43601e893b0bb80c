#pragma once
// portwise-printer at work: serves one printer on its pty, its print port and web server, on
// one thread with poll(2), until SIGINT or SIGTERM. SIGUSR1 and SIGUSR2 toggle the paper-end
// and cover-open states, SIGRTMIN the paper near end.

#include "InputPump.h"
#include "PrintSession.h"
#include "PrinterOptions.h"
#include "PrinterStatus.h"
#include "PrinterTexts.h"
#include "PtyPort.h"
#include "ReceiptFolder.h"
#include "ReceiptWriter.h"
#include "UniqueFd.h"
#include "WebStatusServer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrinterService {
public:
    explicit PrinterService(const PrinterOptions& options);
    ~PrinterService();
    PrinterService(const PrinterService&) = delete;
    PrinterService& operator=(const PrinterService&) = delete;

    // Opens everything and prints where the printer is ("pty", "link", "tcp", "web", "out",
    // then "ready"). False, with the reason, when the printer cannot serve.
    bool Start(std::string& error);
    // Serves until a stop signal; the exit status.
    int Run();

private:
    // One input with its reader, its session and the answers waiting to go back.
    struct Channel {
        std::string name;
        int fd = -1;
        std::unique_ptr<InputPump> pump; // destroyed before fd closes
        std::unique_ptr<PrintSession> session;
        std::string outbox;
        std::size_t readLimit = 0; // what the reader may keep, as last set
        uint64_t dropped = 0;
        bool warned = false;
    };

    void AddChannel(PollSet& polls, Channel& channel, bool isTcp);
    // Hands what the reader took in to the session, as much as it has room for (all: everything,
    // as at the stop).
    void Drain(Channel& channel, bool isTcp, bool all = false);
    // With line settings of its own: whether the host set its end of the pty the same (said
    // whenever the host's settings change).
    bool HostOnTheLine();
    void WriteChannel(Channel& channel);
    void Queue(Channel& channel, const std::string& bytes);
    // Closes the print connection; idleSeconds > 0: the printer closes it for being idle.
    void CloseConnection(int idleSeconds = 0);
    std::optional<std::chrono::steady_clock::time_point> IdleDeadline() const;
    void CloseIfIdle(std::chrono::steady_clock::time_point now);
    void OnSignal();
    void OnStatusChanged();
    void OnPicturesCaughtUp();
    void LimitReading(Channel& channel);
    std::string StatusPage() const;

    PrinterOptions options_;
    PrinterStatus status_;
    PrinterTotals totals_;
    ReceiptFolder folder_; // declared before writer_, which writes into it
    std::unique_ptr<ReceiptWriter> writer_;
    std::unique_ptr<PtyPort> pty_;
    std::string lastLine_; // the host's settings HostOnTheLine said last
    Channel ptyChannel_;
    UniqueFd printListener_;
    UniqueFd connection_;
    std::chrono::steady_clock::time_point heardFromConnection_{}; // its accept or last byte
    Channel tcpChannel_;
    std::unique_ptr<WebStatusServer> web_;
    UniqueFd signalRead_, signalWrite_;
    std::vector<uint8_t> taken_;
    bool stop_ = false;
};
