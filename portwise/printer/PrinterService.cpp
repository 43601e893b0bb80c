#include "PrinterService.h"

#include "LoopbackListener.h"
#include "OutputLines.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Answers nobody reads are dropped beyond this, so the printer never stops taking bytes.
constexpr std::size_t kMaxOutbox = 4u << 20;
// How often the pty is checked for an exclusive mode its last host left behind, besides the
// check at every close (which misses when another host held the port on at that moment).
constexpr auto kExclusiveCheck = std::chrono::milliseconds(200);

// What the reader may keep for the printer's thread, online and offline.
constexpr std::size_t kOnlineReadAhead = 16u << 20;
constexpr std::size_t kOfflineReadAhead = 4096;

int gSignalWrite = -1;
// Paper near end has no user signal left: the first real-time one (kill -RTMIN PID).
const int kNearEndSignal = SIGRTMIN;

void OnSignalCaught(int signal) {
    const char c = static_cast<char>(signal);
    [[maybe_unused]] ssize_t n = ::write(gSignalWrite, &c, 1);
}

int TimeoutMs(std::optional<Clock::time_point> deadline, Clock::time_point now) {
    if (!deadline)
        return -1;
    if (*deadline <= now)
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    return static_cast<int>(std::min<long long>(ms, 60000));
}

void Earliest(std::optional<Clock::time_point>& a, std::optional<Clock::time_point> b) {
    if (b && (!a || *b < *a))
        a = b;
}

} // namespace

PrinterService::PrinterService(const PrinterOptions& options) : options_(options) {
    status_.paperEnd = options.paperEnd;
    status_.paperNearEnd = options.paperNearEnd;
    status_.coverOpen = options.coverOpen;
}

PrinterService::~PrinterService() {
    // The readers stop before the pty and the connection they read from close.
    ptyChannel_.pump.reset();
    tcpChannel_.pump.reset();
    gSignalWrite = -1;
}

bool PrinterService::Start(std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = PrinterTexts::CannotMakePty(std::strerror(errno));
        return false;
    }
    signalRead_.reset(fds[0]);
    signalWrite_.reset(fds[1]);
    gSignalWrite = signalWrite_.get();
    struct sigaction sa {};
    sa.sa_handler = OnSignalCaught;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, kNearEndSignal})
        ::sigaction(s, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    const std::string dir = options_.outDir.empty() ? ReceiptFolder::DefaultDir() : options_.outDir;
    std::string reason;
    if (!folder_.Open(dir, reason)) {
        error = PrinterTexts::CannotUseOutDir(dir, reason);
        return false;
    }

    PrintSession::Setup setup;
    setup.config.paperDots = PaperDots(options_.paperMm);
    setup.config.maxLengthDots = static_cast<int>(options_.maxLengthMm) * kDotsPerMm;
    setup.identity = IdentityForPaper(options_.paperMm);
    setup.flushAfter = std::chrono::milliseconds(options_.flushAfterMs);
    writer_ = std::make_unique<ReceiptWriter>(folder_, options_.render);

    std::vector<std::string> lines;
    if (options_.pty) {
        pty_ = std::make_unique<PtyPort>();
        if (!pty_->Open(options_.link, reason)) {
            error = pty_->SlavePath().empty()
                        ? PrinterTexts::CannotMakePty(reason)
                        : PrinterTexts::CannotMakeLink(
                              options_.link.empty() ? "printerN" : options_.link, reason);
            return false;
        }
        ptyChannel_.name = "pty";
        ptyChannel_.fd = pty_->Master();
        ptyChannel_.pump = std::make_unique<InputPump>(pty_->Master(), options_.paceBaud);
        ptyChannel_.session =
            std::make_unique<PrintSession>("pty", setup, status_, folder_, *writer_, totals_);
        LimitReading(ptyChannel_);
        lines.push_back(PrinterTexts::PtyLine(pty_->SlavePath()));
        lines.push_back(PrinterTexts::LinkLine(pty_->LinkPath()));
    }
    if (options_.tcp) {
        printListener_ = ListenTcp(options_.address, options_.tcpPort, reason);
        if (!printListener_) {
            error = PrinterTexts::CannotListen(options_.address, options_.tcpPort, reason);
            return false;
        }
        tcpChannel_.name = "tcp";
        tcpChannel_.session =
            std::make_unique<PrintSession>("tcp", setup, status_, folder_, *writer_, totals_);
        lines.push_back(PrinterTexts::TcpLine(options_.address, options_.tcpPort));
        if (options_.webPort > 0) {
            web_ = std::make_unique<WebStatusServer>(options_.webStatus,
                                                     [this] { return StatusPage(); });
            if (!web_->Listen(options_.address, options_.webPort, reason)) {
                error = PrinterTexts::CannotListen(options_.address, options_.webPort, reason);
                return false;
            }
            lines.push_back(
                PrinterTexts::WebLine(options_.address, options_.webPort, options_.webStatus));
        }
    }
    lines.push_back(PrinterTexts::OutLine(folder_.Dir()));
    if (status_.Offline() || status_.paperNearEnd)
        lines.push_back(PrinterTexts::StatusChanged(status_));
    lines.push_back(PrinterTexts::ReadyLine());
    for (const auto& line : lines)
        SayLine(line);
    return true;
}

int PrinterService::Run() {
    auto nextExclusiveCheck = Clock::now();
    while (!stop_) {
        PollSet polls;
        polls.Add(signalRead_.get(), POLLIN, [this](short) { OnSignal(); });
        if (pty_) {
            AddChannel(polls, ptyChannel_, false);
            if (pty_->CloseWatch() >= 0)
                polls.Add(pty_->CloseWatch(), POLLIN, [this](short) { pty_->OnClosed(); });
        }
        // The next connection is taken as soon as the last one closed: what that one left in
        // the receive buffer prints first, and a status poll is answered meanwhile.
        if (printListener_ && !connection_) {
            polls.Add(printListener_.get(), POLLIN, [this](short) {
                // One print connection at a time, as the printer's network port takes them;
                // the next waits in the listen queue until this one closes.
                connection_ = AcceptTcp(printListener_.get());
                if (!connection_)
                    return;
                heardFromConnection_ = Clock::now();
                tcpChannel_.fd = connection_.get();
                tcpChannel_.outbox.clear();
                tcpChannel_.pump =
                    std::make_unique<InputPump>(connection_.get(), options_.paceBaud);
                tcpChannel_.readLimit = 0; // a new reader: its limit is set afresh
                LimitReading(tcpChannel_);
            });
        }
        if (connection_)
            AddChannel(polls, tcpChannel_, true);
        polls.Add(writer_->CaughtUpFd(), POLLIN, [this](short) { OnPicturesCaughtUp(); });

        auto now = Clock::now();
        std::optional<Clock::time_point> wake;
        if (web_)
            Earliest(wake, web_->AddTo(polls, now));
        for (Channel* c : {&ptyChannel_, &tcpChannel_}) {
            if (!c->session)
                continue;
            if (c->pump)
                c->session->LineActive(c->pump->LastArrival());
            Earliest(wake, c->session->FlushDeadline());
        }
        Earliest(wake, IdleDeadline());
        if (pty_)
            Earliest(wake, nextExclusiveCheck);

        if (polls.Wait(TimeoutMs(wake, now)) < 0)
            break;

        now = Clock::now();
        for (Channel* c : {&ptyChannel_, &tcpChannel_}) {
            if (!c->session)
                continue;
            // Silence is the line's: bytes still waiting for this thread are none.
            if (c->pump)
                c->session->LineActive(c->pump->Waiting() ? now : c->pump->LastArrival());
            c->session->FlushIfDue(now);
        }
        CloseIfIdle(now);
        if (pty_ && now >= nextExclusiveCheck) {
            pty_->ReleaseStaleExclusive();
            nextExclusiveCheck = now + kExclusiveCheck;
        }
    }

    // What the readers took in before the stop is printed too.
    for (Channel* c : {&ptyChannel_, &tcpChannel_}) {
        if (c->pump)
            Drain(*c, false, true); // offline too: kept unprinted with the job, not dropped
        c->pump.reset();
        if (c->session)
            c->session->Stop();
    }
    writer_->Finish();
    SayLine(PrinterTexts::SummaryLine(totals_));
    return 0;
}

void PrinterService::AddChannel(PollSet& polls, Channel& channel, bool isTcp) {
    // A full receive buffer (offline) takes nothing: the line is held until it has room.
    if (channel.session->Room() > 0)
        polls.Add(channel.pump->ReadyFd(), POLLIN,
                  [this, &channel, isTcp](short) { Drain(channel, isTcp); });
    if (!channel.outbox.empty())
        polls.Add(channel.fd, POLLOUT, [this, &channel](short) { WriteChannel(channel); });
}

void PrinterService::Drain(Channel& channel, bool isTcp, bool all) {
    channel.pump->Take(taken_, all ? SIZE_MAX : channel.session->Room());
    if (isTcp && !taken_.empty())
        heardFromConnection_ = Clock::now();
    if (!taken_.empty()) {
        std::string reply;
        // Sent at other line settings, the bytes arrive as garbage and get no answer.
        const bool garbled = !isTcp && options_.line && !HostOnTheLine();
        if (garbled)
            for (uint8_t& b : taken_)
                b = Garbled(b);
        channel.session->Take(taken_.data(), taken_.size(),
                              options_.echo || garbled ? nullptr : &reply);
        if (options_.echo)
            reply.assign(reinterpret_cast<const char*>(taken_.data()), taken_.size());
        taken_.clear();
        Queue(channel, reply);
        LimitReading(channel);
    }
    if (isTcp && channel.pump->Ended())
        CloseConnection(); // the host closed its connection (or it broke)
}

bool PrinterService::HostOnTheLine() {
    termios host{};
    const bool read = pty_ && pty_->HostLine(host);
    const bool same = read && SameLine(host, *options_.line);
    const std::string seen = read ? Describe(host) : std::string("?");
    if (lastLine_ != seen) {
        lastLine_ = seen;
        SayLine(same ? PrinterTexts::RightLine(Describe(host))
                     : PrinterTexts::WrongLine(Describe(host), Describe(*options_.line)));
    }
    return same;
}

void PrinterService::Queue(Channel& channel, const std::string& bytes) {
    if (bytes.empty())
        return;
    if (channel.outbox.size() + bytes.size() > kMaxOutbox) {
        channel.dropped += bytes.size();
        if (!channel.warned) {
            SayError(PrinterTexts::RepliesDropped(channel.dropped));
            channel.warned = true;
        }
        return;
    }
    channel.outbox += bytes;
    WriteChannel(channel);
}

void PrinterService::WriteChannel(Channel& channel) {
    while (!channel.outbox.empty() && channel.fd >= 0) {
        const ssize_t n =
            &channel == &tcpChannel_
                ? ::send(channel.fd, channel.outbox.data(), channel.outbox.size(), MSG_NOSIGNAL)
                : ::write(channel.fd, channel.outbox.data(), channel.outbox.size());
        if (n > 0) {
            channel.outbox.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            channel.outbox.clear(); // the host is gone: its answers with it
        return;
    }
}

void PrinterService::CloseConnection(int idleSeconds) {
    tcpChannel_.pump.reset();
    if (!tcpChannel_.session->EndInput(idleSeconds) && idleSeconds > 0)
        SayLine(PrinterTexts::IdleConnectionClosed(idleSeconds)); // no job line to say it
    tcpChannel_.outbox.clear();
    tcpChannel_.fd = -1;
    connection_.reset();
}

std::optional<Clock::time_point> PrinterService::IdleDeadline() const {
    // While the printer holds its intake (offline, or its pictures behind) it holds the host
    // back itself: a quiet host is waiting, not idle.
    if (!connection_ || options_.idleTimeoutS <= 0 || tcpChannel_.session->Holding())
        return std::nullopt;
    return heardFromConnection_ + std::chrono::seconds(options_.idleTimeoutS);
}

// A host that keeps its print connection open without sending holds the port for every other
// host: the printer closes it, as a real printer's network interface does.
void PrinterService::CloseIfIdle(Clock::time_point now) {
    auto due = [&] {
        const auto deadline = IdleDeadline();
        return deadline && now >= *deadline;
    };
    if (!due())
        return;
    Drain(tcpChannel_, true); // bytes that came at the last moment count
    if (due())
        CloseConnection(static_cast<int>(options_.idleTimeoutS));
}

void PrinterService::OnSignal() {
    char caught[16];
    const ssize_t n = ::read(signalRead_.get(), caught, sizeof caught);
    for (ssize_t i = 0; i < n; ++i) {
        switch (caught[i]) {
        case SIGINT:
        case SIGTERM:
            stop_ = true;
            // While the last pictures are drawn, a second Ctrl-C ends the printer at once (the
            // raw bytes of every job are on disk already).
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            break;
        case SIGUSR1:
            status_.paperEnd = !status_.paperEnd;
            OnStatusChanged();
            break;
        case SIGUSR2:
            status_.coverOpen = !status_.coverOpen;
            OnStatusChanged();
            break;
        default:
            if (caught[i] == kNearEndSignal) {
                status_.paperNearEnd = !status_.paperNearEnd;
                OnStatusChanged();
            }
            break;
        }
    }
}

void PrinterService::OnStatusChanged() {
    SayLine(PrinterTexts::StatusChanged(status_));
    heardFromConnection_ = Clock::now(); // the idle time starts again once back online
    for (Channel* c : {&ptyChannel_, &tcpChannel_}) {
        if (!c->session)
            continue;
        std::string reply;
        c->session->StatusChanged(options_.echo ? nullptr : &reply);
        if (c->fd >= 0)
            Queue(*c, reply);
        LimitReading(*c);
    }
}

void PrinterService::OnPicturesCaughtUp() {
    writer_->ResetCaughtUp();
    heardFromConnection_ = Clock::now(); // the idle time starts again once taking bytes
    for (Channel* c : {&ptyChannel_, &tcpChannel_}) {
        if (!c->session)
            continue;
        std::string reply;
        c->session->Resume(options_.echo ? nullptr : &reply);
        if (c->fd >= 0)
            Queue(*c, reply);
        LimitReading(*c);
    }
}

void PrinterService::LimitReading(Channel& channel) {
    // Holding, the reader keeps little beside the receive buffer, so the line soon holds (and
    // every real-time command reaches the printer, which answers it, at once).
    const std::size_t limit = channel.session->Holding() ? kOfflineReadAhead : kOnlineReadAhead;
    if (channel.pump && limit != channel.readLimit) {
        channel.pump->SetLimit(limit);
        channel.readLimit = limit;
    }
}

std::string PrinterService::StatusPage() const {
    const PrinterIdentity id = IdentityForPaper(options_.paperMm);
    return "<!DOCTYPE html><html><head><title>" + id.model + "</title></head><body><h1>" +
           id.model + "</h1><p>Portwise virtual printer, " + std::to_string(options_.paperMm) +
           " mm paper.</p><p>" + PrinterTexts::StatusChanged(status_) + "</p><p>" +
           std::to_string(totals_.receipts) + " receipts, " + std::to_string(totals_.bytes) +
           " bytes so far.</p></body></html>\n";
}
