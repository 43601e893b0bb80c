// portwise-cli: the link engine from a shell, for technicians who script their tests.

#include "AnsiCodec.h"
#include "CliOptions.h"
#include "CliSink.h"
#include "CommonUtils.h"
#include "CycleCommand.h"
#include "HexCodec.h"
#include "PortDiscovery.h"
#include "PortFailureReasons.h"
#include "PortTarget.h"
#include "PortwiseCliTexts.h"
#include "SendData.h"
#include "SendFile.h"
#include "SerialSettings.h"
#include "Utf8Locale.h"
#include "VirtualSerialPair.h"
#include "WebProbe.h"

#include <QCoreApplication>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

namespace {

// The exit statuses are 0 for success and 1 for a failure while running (port, link or probe).
// Status 2 is for a mistake in the command line or its data.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The signal handler sets this flag, and every waiting loop below polls it. It is atomic so that
// the main thread sees the handler's store.
std::atomic<bool> gInterrupted{false};

void OnSignal(int) {
    gInterrupted = true;
}

// The handler only sets the flag. sa_flags stays zero, so SA_RESTART is not requested. SIGPIPE is
// ignored, so a write to a closed socket or pipe fails with an error instead of ending the
// process.
void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void Err(const QString& text) {
    std::cerr << text.toStdString() << std::endl;
}

// How long a send may take before it counts as not written: the time the bytes need on the
// line at the chosen speed, twice, plus a margin (the link reports no failures of its own).
std::chrono::milliseconds SendBound(const PortTarget& t, const SerialSettings& s, std::size_t n) {
    // For example, 960 bytes at 9600 baud need 960*10*1000/9600 = 1000 ms at ten bit times per
    // byte. Doubled that is 2000 ms, so the bound is 12000 ms. A non-serial send of 1,000,000
    // bytes gets 10000 + 1000 ms.
    long long ms = 10000;
    if (t.kind == LinkKind::Serial && s.baudRate > 0)
        ms += static_cast<long long>(n * 10 * 1000 / static_cast<std::size_t>(s.baudRate)) * 2;
    else
        ms += static_cast<long long>(n / 1000); // 1 MB/s at the very least
    return std::chrono::milliseconds(ms);
}

struct Prepared {
    PortTarget target;
    SerialSettings settings;
};

// Resolves the port and checks the settings; returns the exit code on failure.
std::optional<int> Prepare(const CliOptions& o, Prepared& p) {
    // usageError separates a port text that cannot be read (exit 2) from a port that cannot be
    // used (exit 1).
    PortResolution r = ResolvePort(o.port);
    if (!r.target) {
        Err(QString::fromStdString(r.error));
        return r.usageError ? kExitUsage : kExitFailed;
    }
    p.target = *r.target;
    p.settings = ParseSerialSettings(o.settings);
    // Settings are checked only for serial targets; for the other kinds they are parsed but not
    // checked.
    if (p.target.kind == LinkKind::Serial && !SerialSettingsSupported(p.settings)) {
        Err(PortwiseTexts::CliBadSettings(QString::fromStdString(o.settings)));
        return kExitUsage;
    }
    return std::nullopt;
}

// Opens the port, or says why it did not open: the same reasons the window gives.
bool Open(CommonUtils& link, const std::shared_ptr<CliSink>& sink, const CliOptions& o,
          const Prepared& p) {
    if (OpenTarget(link, sink, p.target, p.settings))
        return true;
    Err(PortwiseTexts::OpenFailedBecause(QString::fromStdString(o.port),
                                         WhyOpenFailed(link, p.target.device, p.target.tcpPort)));
    return false;
}

QString LostText(const CommonUtils& link, const std::string& port, LinkKind kind) {
    return PortwiseTexts::PortLost(QString::fromStdString(port), WhyLost(kind, link.LostReason()));
}

// The data of a send: TEXT, or the file's bytes. Returns the exit code when there is none.
std::optional<int> LoadSendText(const CliOptions& o, std::string& text) {
    // Without --file, the text option is dereferenced, so the parser must have set one of the two.
    if (!o.file) {
        text = *o.text;
        return std::nullopt;
    }
    return LoadSendFile(*o.file, gInterrupted, text);
}

int RunSend(const CliOptions& o) {
    Prepared p;
    if (auto code = Prepare(o, p))
        return *code;
    std::string text;
    if (auto code = LoadSendText(o, text))
        return *code;

    SendOptions so;
    so.hex = o.hex;
    so.hexSendTicked = o.hex;
    so.raw = o.file.has_value(); // a file goes out as it is, like the console's Send File
    so.sendNewLine = o.newline;
    so.chineseMode = o.chinese;
    // A file needs no code page. A typed TEXT is encoded in the code page of the locale, for
    // example CP936 for zh_CN.
    so.codePage = o.file ? std::string() : CurrentAnsiCodePage();
    Bytes bytes;
    std::string lacking;
    // lacking receives the first character the code page cannot encode, and it is named in the
    // message.
    const SendDataResult built = BuildSendData(text, so, bytes, &lacking);
    if (built != SendDataResult::Ok) {
        Err(built == SendDataResult::InvalidHex
                ? PortwiseTexts::CannotConvertHex()
                : PortwiseTexts::NotInCodePage(QString::fromStdString(lacking),
                                               QString::fromStdString(so.codePage)));
        return kExitUsage;
    }
    text = std::string(); // the file's bytes are in `bytes` now
    // The limit applies to the built bytes, that is, after HEX decoding, the new line and the
    // Chinese-mode brackets.
    if (bytes.size() > kMaxSendLength) {
        Err(PortwiseTexts::CliDataTooLarge(static_cast<long long>(bytes.size()),
                                           static_cast<long long>(kMaxSendLength)));
        return kExitUsage;
    }

    auto sink = std::make_shared<CliSink>();
    CommonUtils link;
    if (!Open(link, sink, o, p))
        return kExitFailed;

    // A lost port is noticed at once, not after the write time-out.
    const std::function<bool()> giveUp = [&link] { return gInterrupted || link.DeviceLost(); };
    long long txCount = 0;
    bool allWritten = true;
    // Each pass waits the interval (not before the first send), queues the bytes and waits for the
    // link's report of what was written. A missing or short report ends all repeats with
    // allWritten false.
    for (long i = 0; i < o.repeat && !giveUp(); ++i) {
        if (i > 0 && o.intervalMs > 0)
            sink->WaitInterrupted(std::chrono::milliseconds(o.intervalMs), giveUp);
        if (giveUp())
            break;
        // The report count taken before queueing lets WaitTx wait for a report newer than this
        // send.
        const std::size_t before = sink->TxReports();
        if (!link.QueueSend(bytes.data(), bytes.size())) {
            allWritten = false;
            break;
        }
        if (bytes.empty())
            continue; // nothing to write, nothing to report
        uint32_t written = 0;
        if (!sink->WaitTx(before, SendBound(p.target, p.settings, bytes.size()), giveUp, written)) {
            allWritten = false;
            break;
        }
        txCount += written;
        // For example, a 100-byte send reported as 60 written adds 60 to TX and stops the repeats.
        if (written != bytes.size()) {
            allWritten = false;
            break;
        }
        if (p.target.kind == LinkKind::Parallel) {
            // As the console does: every send goes to a freshly opened parallel port.
            link.ClosePort();
            // A reopen that fails after the last send is not reported, because no send follows it.
            if (!OpenTarget(link, sink, p.target, p.settings) && i + 1 < o.repeat) {
                Err(PortwiseTexts::OpenFailedBecause(
                    QString::fromStdString(o.port),
                    WhyOpenFailed(link, p.target.device, p.target.tcpPort)));
                allWritten = false;
                break;
            }
        }
    }
    // Written means gone from the driver too: a serial port's driver may still hold the last
    // bytes (the port's close would discard them).
    const auto drainUntil =
        std::chrono::steady_clock::now() + SendBound(p.target, p.settings, link.OutputPending());
    // This loop polls every 10 ms. Its bound is SendBound of what was still pending when the drain
    // began.
    while (allWritten && !giveUp() && link.OutputPending() > 0) {
        if (std::chrono::steady_clock::now() >= drainUntil) {
            allWritten = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The flag is read before the reply wait, so a Ctrl-C during that wait does not count as
    // unwritten data.
    const bool sendInterrupted = gInterrupted.load();
    bool replyInterrupted = false;
    // A reply is awaited only after a complete send. What arrived is printed in HEX even when the
    // wait was cut short.
    if (allWritten && !giveUp() && o.replyMs) {
        replyInterrupted =
            !sink->WaitInterrupted(std::chrono::milliseconds(*o.replyMs), giveUp) && gInterrupted;
        std::cout << HexDisplay(sink->TakeReceived()) << "\n";
        if (sink->NetClosed())
            Err(PortwiseTexts::ConnectionBroken());
    }
    // The lost state and its reason are read before ClosePort.
    const bool lost = link.DeviceLost();
    const QString lostText = lost ? LostText(link, o.port, p.target.kind) : QString();
    link.ClosePort();
    // TX is printed whenever the port was opened, failures included.
    std::cout << "TX:" << txCount << std::endl;
    if (lost) {
        Err(lostText);
        return kExitFailed;
    }
    // A lost port is reported first, then unwritten data, both with exit 1. An interrupted reply
    // wait is only noted, and the exit status stays 0.
    if (!allWritten || sendInterrupted) {
        Err(PortwiseTexts::CliNotWritten());
        return kExitFailed;
    }
    if (replyInterrupted)
        Err(PortwiseTexts::CliReplyInterrupted());
    return kExitOk;
}

int RunListen(const CliOptions& o) {
    Prepared p;
    if (auto code = Prepare(o, p))
        return *code;
    auto sink = std::make_shared<CliSink>();
    // With --count, the sink is given a byte limit. The loop below stops once that limit is
    // reached and all held bytes are printed.
    if (o.count)
        sink->SetLimit(static_cast<std::size_t>(*o.count));
    CommonUtils link;
    if (!Open(link, sink, o, p))
        return kExitFailed;

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = o.seconds ? start + std::chrono::seconds(*o.seconds)
                                    : std::chrono::steady_clock::time_point::max();
    long long rx = 0;
    bool lost = false;
    QString lostText;
    while (true) {
        // Each wait lasts at most 100 ms, so Ctrl-C, the deadline and a lost port are noticed
        // within about that time.
        const std::string got = sink->WaitReceived(std::chrono::milliseconds(100));
        if (!got.empty()) {
            rx += static_cast<long long>(got.size());
            const std::string out = o.hex ? HexDisplay(got) : got;
            std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
            std::cout.flush();
        }
        // Every stop condition also requires Pending() == 0, so data that arrived before the stop
        // is still printed.
        if (o.count && sink->LimitReached() && sink->Pending() == 0)
            break;
        if (sink->NetClosed() && sink->Pending() == 0) {
            Err(PortwiseTexts::ConnectionBroken());
            break;
        }
        if (link.DeviceLost() && sink->Pending() == 0) {
            lost = true;
            lostText = LostText(link, o.port, p.target.kind);
            break;
        }
        if (gInterrupted || std::chrono::steady_clock::now() >= deadline)
            break;
    }
    link.ClosePort();
    if (o.hex && rx > 0)
        std::cout << std::endl;
    // The count goes to standard error, so standard output carries only the received data.
    std::cerr << "RX:" << rx << std::endl;
    if (lost) {
        // A lost port is not the end of --seconds: say so, and fail.
        Err(lostText);
        return kExitFailed;
    }
    return kExitOk;
}

int RunPorts() {
    PortList com, lpt, usb;
    EnumComPorts(com);
    EnumLptPorts(lpt);
    EnumUsbDevicePaths(usb);
    std::map<int, std::string> byNumber;
    // byNumber is keyed from 1, so USB entry i is printed with byNumber[i + 1]. A missing number
    // prints as an empty field, because operator[] inserts an empty string.
    const auto usbEntries = AcceptUsbPrinters(usb, byNumber);
    for (const auto& c : com)
        std::cout << c << "\n";
    for (const auto& l : lpt)
        std::cout << l << "\n";
    for (std::size_t i = 0; i < usbEntries.size(); ++i)
        std::cout << usbEntries[i] << "\t" << byNumber[static_cast<int>(i + 1)] << "\n";
    std::cout << PortwiseTexts::Ethernet().toStdString() << std::endl;
    return kExitOk;
}

int RunProbe(const CliOptions& o) {
    in_addr a{};
    // Only dotted IPv4 text is accepted. A host name or an IPv6 address is a usage error.
    if (inet_pton(AF_INET, o.port.c_str(), &a) != 1) {
        Err(PortwiseTexts::CliBadAddress(QString::fromStdString(o.port)));
        return kExitUsage;
    }
    const WebProbeResult r = ProbeWebServerDetailed(o.port);
    const QString reason = QString::fromStdString(r.error);
    QString text;
    if (r.error.empty())
        text = PortwiseTexts::CliProbeStatus(r.httpStatus);
    else if (r.httpStatus != 0) // a status line came, the rest of the answer did not
        text = PortwiseTexts::CliProbeAnswerFailed(r.httpStatus, reason);
    else
        text = PortwiseTexts::CliProbeFailed(reason);
    std::cout << text.toStdString() << std::endl;
    // The exit status follows r.ok, not which of the three texts was printed.
    return r.ok ? kExitOk : kExitFailed;
}

int RunDemo() {
    std::cout << PortwiseTexts::CliDemoIntro().toStdString() << "\n\n";
    std::string error;
    VirtualSerialPair pair;
    if (!pair.Start(error)) {
        Err(PortwiseTexts::CliDemoFailed(QString::fromStdString(error)));
        return kExitFailed;
    }
    auto benchSink = std::make_shared<CliSink>();
    auto printerSink = std::make_shared<CliSink>();
    CommonUtils bench, printer;
    const uint32_t mask = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD;
    if (!bench.OpenComPort(benchSink, pair.PortA(), 9600, 'N', 8, 1, 0, mask, 1, 1) ||
        !printer.OpenComPort(printerSink, pair.PortB(), 9600, 'N', 8, 1, 0, mask, 1, 1)) {
        Err(PortwiseTexts::CliDemoFailed(QStringLiteral("open")));
        return kExitFailed;
    }
    // Sends from the bench end and waits up to 5 s for the write report. It then collects what
    // reaches the printer end, for up to 2 s or until as many bytes as were sent have arrived.
    auto show = [&](const std::string& command, const Bytes& bytes) {
        std::cout << "$ " << command << "\n";
        const std::size_t before = benchSink->TxReports();
        bench.QueueSend(bytes.data(), bytes.size());
        uint32_t written = 0;
        benchSink->WaitTx(before, std::chrono::seconds(5), gInterrupted, written);
        std::string arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (arrived.size() < bytes.size() && std::chrono::steady_clock::now() < until)
            arrived += printerSink->WaitReceived(std::chrono::milliseconds(50));
        std::cout << "  TX:" << written << "  " << pair.PortB() << " got: " << HexDisplay(arrived)
                  << "\n";
    };
    Bytes text;
    SendOptions so;
    so.sendNewLine = true;
    // Default send options plus sendNewLine, so the demo text goes out with CR LF after it.
    BuildSendData("Print test OK!", so, text);
    show("portwise-cli send " + pair.PortA() + " --newline \"Print test OK!\"", text);
    Bytes cut;
    HexTextToBytes("1D 56 42 00", cut);
    show("portwise-cli send " + pair.PortA() + " --hex \"1D 56 42 00\"", cut);
    // Both ends are closed before pair goes out of scope and its destructor ends socat.
    bench.ClosePort();
    printer.ClosePort();
    std::cout << "\n" << PortwiseTexts::CliUsage().toStdString();
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    ChooseUtf8Locale();
    QCoreApplication app(argc, argv);
    PortwiseTexts::InstallTranslator(app);
    InstallSignalHandlers();

    const std::vector<std::string> args(argv + 1, argv + argc);
    const CliParseResult parsed = ParseCliArguments(args);
    // A parse failure prints the error and a pointer to the help for parsed.topic, then exits 2.
    if (!parsed.options) {
        Err(QString::fromStdString(parsed.error));
        Err(PortwiseTexts::CliTryHelp(QString::fromStdString(parsed.topic)));
        return kExitUsage;
    }
    const CliOptions& o = *parsed.options;
    switch (o.command) {
    case CliCommand::Usage:
        // Bare usage goes to standard error with status 2. A help that was asked for goes to
        // standard output with 0.
        std::cerr << PortwiseTexts::CliUsage().toStdString();
        return kExitUsage;
    case CliCommand::Help:
        std::cout << PortwiseTexts::CliCommandHelp(QString::fromStdString(o.topic)).toStdString();
        return kExitOk;
    case CliCommand::Version:
        std::cout << "portwise-cli " << PORTWISE_VERSION << std::endl;
        return kExitOk;
    case CliCommand::Cycle:
        // The cycle command parses its own arguments, which are all of them after the command
        // word.
        return RunCycleCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    case CliCommand::Demo:
        return RunDemo();
    case CliCommand::Send:
        return RunSend(o);
    case CliCommand::Listen:
        return RunListen(o);
    case CliCommand::Ports:
        return RunPorts();
    case CliCommand::Probe:
        return RunProbe(o);
    }
    // Reached only for a command value that no case handles.
    return kExitUsage;
}
