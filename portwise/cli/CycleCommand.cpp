/*
 * Parses the arguments after "cycle", builds a ConsoleSnapshot from them, and drives a CycleRun
 * with a serial or a network sender until the run is idle. SIGINT and SIGTERM only set gStop. The
 * main loop polls every 100 ms, asks the run to stop once, and ticks an optional ReportKeeper.
 * CliCycleEvents is called from the run's worker: it prints a line for each cycle and each
 * failure, and it records whether every cycle reached every target. That record, a hex failure and
 * the report's outcome choose the exit code.
 */
#include "CycleCommand.h"

#include "AnsiCodec.h"
#include "CommonUtils.h"
#include "ConsoleSnapshot.h"
#include "CycleRun.h"
#include "NetCycle.h"
#include "PortwiseCliTexts.h"
#include "ReportFiles.h"
#include "ReportWords.h"
#include "SendFile.h"
#include "SerialCycle.h"
#include "SerialSettings.h"

#include <arpa/inet.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <mutex>
#include <optional>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Written only by the signal handler and read by the main loop and the file reader; the handler
// does nothing but this atomic store.
std::atomic<bool> gStop{false};

void OnStopSignal(int) {
    gStop = true;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

struct CycleOptions {
    std::optional<std::vector<std::string>> serial;
    std::optional<std::vector<std::string>> net;
    std::optional<std::string> settings;
    std::optional<long> port;
    bool hex = false;
    bool newline = false;
    bool chinese = false;
    std::optional<long> repeat; // cycles of a repeat run
    bool endless = false;       // --forever
    long intervalMs = 1000;
    std::string logDir;
    std::optional<std::string> text;
    std::optional<std::string> file;   // --file: its bytes are the data
    std::optional<std::string> report; // --report DIR
    bool identify = false;
    std::optional<double> passRatio;
};

// A share from 0 to 1 ("0.99", "1", ".5"); false for anything else.
bool ParseRatio(const std::string& text, double& value) {
    // Only digits with at most one point pass, so signs, exponents and a lone "." never reach
    // stod. "1.5" passes this text check and is refused by the range test below.
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    value = std::stod(text);
    return value >= 0 && value <= 1;
}

bool ParseNumber(const std::string& text, long minimum, long maximum, long& value) {
    // stol only ever sees unsigned digit strings; the range test then decides, e.g. "0" fails
    // every option here because the minimum is 1.
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::stol(text);
    return value >= minimum && value <= maximum;
}

// Empty items are kept: "a,,b" gives three items with an empty middle one, and "" gives one empty
// item. Parse then refuses that item as a missing port for --serial, and inet_pton refuses it for
// --net.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

// The settings text as a direct open uses it: only a second stop bit counts, flow is not used.
bool DirectSettingsUsable(const std::string& text) {
    SerialSettings s = ParseSerialSettings(text);
    // Any stop-bit value but 2 is judged as 1, and flow control is cleared, so only the other
    // fields decide whether the text is accepted.
    s.stopBits = s.stopBits == 2 ? 2 : 1;
    s.flowControl = 0;
    return SerialSettingsSupported(s);
}

// Empty error: options are good.
QString Parse(const std::vector<std::string>& args, CycleOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option; false when the option comes last.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--serial" || a == "--net" || a == "--settings" || a == "--port" ||
            a == "--repeat" || a == "--interval" || a == "--log-dir" || a == "--file" ||
            a == "--report" || a == "--pass-ratio") {
            if (!value(v))
                return PortwiseTexts::CliMissingValue(Q(a));
            if (a == "--file") {
                o.file = v;
            } else if (a == "--report") {
                o.report = v;
            } else if (a == "--pass-ratio") {
                double ratio = 0;
                if (!ParseRatio(v, ratio))
                    return PortwiseTexts::CliBadRatio(Q(v));
                o.passRatio = ratio;
            } else if (a == "--serial") {
                o.serial = SplitList(v);
            } else if (a == "--net") {
                o.net = SplitList(v);
            } else if (a == "--settings") {
                o.settings = v;
            } else if (a == "--log-dir") {
                o.logDir = v;
            } else {
                // Every numeric option needs at least 1, so --interval 0 and --repeat 0 are
                // refused. --port is capped at 65535 and the rest at 2000000000, which still fits
                // the int that intervalMs is cast to later.
                const long minimum = 1;
                const long maximum = a == "--port" ? 65535 : 2000000000L;
                if (!ParseNumber(v, minimum, maximum, n))
                    return PortwiseTexts::CliBadNumber(Q(a), Q(v));
                if (a == "--port")
                    o.port = n;
                else if (a == "--repeat")
                    o.repeat = n;
                else
                    o.intervalMs = n;
            }
        } else if (a == "--hex") {
            o.hex = true;
        } else if (a == "--newline") {
            o.newline = true;
        } else if (a == "--chinese") {
            o.chinese = true;
        } else if (a == "--forever") {
            o.endless = true;
        } else if (a == "--identify") {
            o.identify = true;
        } else if (a == "--") {
            // After "--" every remaining argument is TEXT, even one that starts with '-'; a second
            // one is an error.
            for (++i; i < args.size(); ++i) {
                if (o.text)
                    return PortwiseTexts::CliTooManyArguments(Q(args[i]));
                o.text = args[i];
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return PortwiseTexts::CliUnknownOption(Q(a));
        } else if (o.text) {
            return PortwiseTexts::CliTooManyArguments(Q(a));
        } else {
            o.text = a;
        }
    }
    // Exactly one of --serial and --net is needed: giving both, or neither, is the same error.
    if (o.serial.has_value() == o.net.has_value())
        return PortwiseTexts::CliCycleNeedsTargets();
    if (o.serial && o.port)
        return PortwiseTexts::CliCycleOptionGoesWith(QStringLiteral("--port"),
                                                     QStringLiteral("--net"));
    if (o.net && o.settings)
        return PortwiseTexts::CliCycleOptionGoesWith(QStringLiteral("--settings"),
                                                     QStringLiteral("--serial"));
    if (o.repeat && o.endless)
        return PortwiseTexts::CliCycleOptionGoesWith(QStringLiteral("--forever"),
                                                     QStringLiteral("no --repeat"));
    if (o.serial) {
        for (const std::string& p : *o.serial)
            if (p.empty())
                return PortwiseTexts::CliMissingPort();
        if (o.settings && !DirectSettingsUsable(*o.settings))
            return PortwiseTexts::CliBadSettings(Q(*o.settings));
    }
    if (o.net) {
        for (const std::string& address : *o.net) {
            in_addr parsed{};
            // Only dotted IPv4 addresses pass; host names are refused here.
            if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
                return PortwiseTexts::CliBadAddress(Q(address));
        }
    }
    if (o.identify && !o.report)
        return PortwiseTexts::CliCycleOptionGoesWith(QStringLiteral("--identify"),
                                                     QStringLiteral("--report"));
    if (o.passRatio && !o.report)
        return PortwiseTexts::CliCycleOptionGoesWith(QStringLiteral("--pass-ratio"),
                                                     QStringLiteral("--report"));
    // TEXT and --file both supply the data, so exactly one of them must be given.
    if (o.text && o.file)
        return PortwiseTexts::CliTooManyArguments(Q(*o.text));
    if (!o.text && !o.file)
        return PortwiseTexts::CliMissingText();
    return {};
}

// std::endl flushes each line, so a script reading the pipe sees every event as it happens.
void Line(std::ostream& out, const QString& text) {
    // Events come from the run's worker; the main thread prints nothing while a run goes.
    out << text.toLocal8Bit().toStdString() << std::endl;
}

// " (why)": what the port or the printer said.
QString Why(const CycleFailure& f) {
    return QStringLiteral(" (") + FailureText(f.why) + QLatin1Char(')');
}

// Its callbacks run on the run's worker thread; the mutex guards the counters the main thread
// reads after the run. allReached_ starts true, and any failure or incomplete cycle clears it for
// good.
class CliCycleEvents : public CycleEvents {
public:
    void OnCycleStopRequest() override {}
    void OnCycleFailure(const CycleFailure& f) override {
        std::lock_guard lock(mutex_);
        allReached_ = false;
        switch (f.kind) {
        case CycleFailureKind::InvalidHex:
            invalidHex_ = true;
            Line(std::cerr, PortwiseTexts::CannotConvertHex());
            return;
        case CycleFailureKind::OpenFailed:
            Line(std::cerr, PortwiseTexts::OpenFailed(Q(f.target)) + Why(f));
            return;
        case CycleFailureKind::ConnectFailed: {
            QString text = PortwiseTexts::CreateConnectionFailed(Q(f.target)) + Why(f);
            // When no dialog would be shown, the line also says whether the failure went into the
            // log and where.
            if (!f.showDialog)
                text +=
                    QLatin1Char(' ') + (f.logged ? PortwiseTexts::CliCycleLogged(Q(f.logPath))
                                                 : PortwiseTexts::CliCycleNotLogged(Q(f.logPath)));
            Line(std::cerr, text);
            return;
        }
        }
    }
    void OnCycleDone(const CycleReport& r) override {
        std::lock_guard lock(mutex_);
        ++done_;
        // A cycle that was ended early counts as a miss even if it reached every target.
        if (r.reached != r.targets || r.ended)
            allReached_ = false;
        Line(std::cout, PortwiseTexts::CliCycleDone(done_, r.reached, r.targets));
    }

    bool AllReached() const {
        std::lock_guard lock(mutex_);
        // A run that completed no cycle, e.g. one stopped before the first cycle ended, is not
        // counted as a success.
        return allReached_ && done_ > 0;
    }
    bool InvalidHex() const {
        std::lock_guard lock(mutex_);
        return invalidHex_;
    }

private:
    mutable std::mutex mutex_;
    long done_ = 0;
    bool allReached_ = true;
    bool invalidHex_ = false;
};

// The data of the run: TEXT in the locale's code page (HEX text as it is), or the file's bytes
// unchanged. Returns the exit code when there is none.
std::optional<int> LoadData(const CycleOptions& o, std::string& data) {
    if (!o.file) {
        // With --hex the text goes on unconverted; hex that cannot be converted is reported later
        // through the InvalidHex failure.
        if (o.hex) {
            data = *o.text;
            return std::nullopt;
        }
        const std::string codePage = CurrentAnsiCodePage();
        std::string lacking;
        data = EncodeToAnsi(*o.text, codePage, &lacking);
        // Characters the code page cannot hold are gathered in lacking; any such character refuses
        // the run with exit 2 before a port is opened.
        if (lacking.empty())
            return std::nullopt;
        Line(std::cerr, PortwiseTexts::NotInCodePage(QString::fromStdString(lacking),
                                                     QString::fromStdString(codePage)));
        return kExitUsage;
    }
    // A file's bytes go through unchanged; an unusable file or a Ctrl-C during the read returns
    // LoadSendFile's exit code.
    return LoadSendFile(*o.file, gStop, data);
}

} // namespace

int RunCycleCommand(const std::vector<std::string>& args) {
    CycleOptions o;
    const QString error = Parse(args, o);
    if (!error.isEmpty()) {
        Line(std::cerr, error);
        Line(std::cerr, PortwiseTexts::CliTryHelp(QStringLiteral("cycle")));
        return kExitUsage;
    }

    // Installed only after parsing succeeds. From here on a signal just sets gStop. sa_flags stays
    // zero, so an interrupted read fails with EINTR, and ReadSendFile retries on that.
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    ConsoleSnapshot snapshot;
    // Every serial port gets the same settings text; network targets share one TCP port, 9100
    // unless --port is given.
    if (o.serial) {
        // The serial page's settings for a port nobody edited.
        const std::string settings = o.settings.value_or("9600,N,8,1");
        for (const std::string& name : *o.serial)
            snapshot.ports.push_back({name, settings});
    } else {
        snapshot.addresses = *o.net;
        snapshot.netPort = static_cast<int>(o.port.value_or(9100));
    }
    if (auto code = LoadData(o, snapshot.sendText))
        return *code;
    snapshot.hexSend = o.hex;
    // A file goes out as it is, as send --file does: no new line, no brackets.
    snapshot.sendNewLine = o.newline && !o.file;
    // Chinese mode is likewise off for a file, so its bytes are not altered.
    snapshot.chineseMode = o.chinese && !o.file;
    snapshot.intervalMs = static_cast<int>(o.intervalMs);
    snapshot.logFolder = o.logDir;
    snapshot.identify = o.identify;
    // Without --repeat the limit is 0; the run repeats only when --repeat or --forever was given.
    snapshot.cycleLimit = o.repeat.value_or(0);

    // A report that cannot be written is known before anything is sent.
    std::unique_ptr<ReportKeeper> keeper;
    if (o.report) {
        std::string reason;
        if (!PrepareReportFolder(*o.report, reason)) {
            Line(std::cerr, PortwiseTexts::CliReportFolderUnusable(
                                QString::fromStdString(*o.report), QString::fromStdString(reason)));
            return kExitUsage;
        }
        ReportSettings settings;
        settings.program = QStringLiteral("portwise-cli " PORTWISE_VERSION);
        // Without --pass-ratio the report uses a ratio of 1.0.
        settings.passRatio = o.passRatio.value_or(1.0);
        keeper = std::make_unique<ReportKeeper>(*o.report, settings);
    }

    std::unique_ptr<CycleSender> sender;
    if (o.serial)
        sender = std::make_unique<SerialCycle>();
    else
        sender = std::make_unique<NetCycle>([](const std::string& address) {
            return PortwiseTexts::CreateConnectionFailed(Q(address)).toLocal8Bit().toStdString();
        });

    CliCycleEvents events;
    bool reportWritten = true;
    {
        // The run is scoped to this block, so it has ended before the event results are read after
        // it.
        CycleRun run(std::move(sender), events);
        run.SetRecording(keeper != nullptr);
        run.Start(snapshot, o.repeat.has_value() || o.endless);
        if (keeper)
            keeper->Follow(run.Record());
        bool stopped = false;
        std::string reason, lastReason;
        // lastReason holds the reason last printed. A repeated failure with the same reason stays
        // silent, and a success clears lastReason, so the same failure is printed again if it
        // comes back.
        const auto say = [&](bool written) {
            // A failing write is said once, not every second.
            if (!written && reason != lastReason)
                Line(std::cerr,
                     PortwiseTexts::CliReportNotWritten(QString::fromStdString(*o.report),
                                                        QString::fromStdString(reason)));
            lastReason = written ? std::string() : reason;
            return written;
        };
        // Stop is called only once, on the first poll that sees gStop; the loop then keeps waiting
        // while the running cycle finishes, and it still ticks the report.
        while (!run.WaitUntilIdle(std::chrono::milliseconds(100))) {
            if (gStop && !stopped) {
                run.Stop(); // the running cycle ends first
                stopped = true;
            }
            if (keeper)
                say(keeper->Tick(reason));
        }
        if (keeper)
            reportWritten = say(keeper->Final(reason));
    }
    // Order of precedence: bad hex gives 2, then an unwritten report gives 1; 0 comes only when
    // every cycle reached every target.
    if (events.InvalidHex())
        return kExitUsage;
    if (!reportWritten)
        return kExitFailed;
    return events.AllReached() ? kExitOk : kExitFailed;
}
