#include "CycleCommand.h"

#include "AnsiCodec.h"
#include "ConsoleSnapshot.h"
#include "CycleRun.h"
#include "NetCycle.h"
#include "PortwiseTexts.h"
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
};

bool ParseNumber(const std::string& text, long minimum, long maximum, long& value) {
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::stol(text);
    return value >= minimum && value <= maximum;
}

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
    s.stopBits = s.stopBits == 2 ? 2 : 1;
    s.flowControl = 0;
    return SerialSettingsSupported(s);
}

// Empty error: options are good.
QString Parse(const std::vector<std::string>& args, CycleOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--serial" || a == "--net" || a == "--settings" || a == "--port" ||
            a == "--repeat" || a == "--interval" || a == "--log-dir") {
            if (!value(v))
                return PortwiseTexts::CliMissingValue(Q(a));
            if (a == "--serial") {
                o.serial = SplitList(v);
            } else if (a == "--net") {
                o.net = SplitList(v);
            } else if (a == "--settings") {
                o.settings = v;
            } else if (a == "--log-dir") {
                o.logDir = v;
            } else {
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
        } else if (a == "--") {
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
            if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
                return PortwiseTexts::CliBadAddress(Q(address));
        }
    }
    if (!o.text)
        return PortwiseTexts::CliMissingText();
    return {};
}

void Line(std::ostream& out, const QString& text) {
    // Events come from the run's worker; the main thread prints nothing while a run goes.
    out << text.toLocal8Bit().toStdString() << std::endl;
}

class CliCycleEvents : public CycleEvents {
public:
    explicit CliCycleEvents(std::optional<long> cycles) : cycles_(cycles) {}
    void Attach(CycleRun& run) { run_ = &run; }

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
            Line(std::cerr, PortwiseTexts::OpenFailed(Q(f.target)));
            return;
        case CycleFailureKind::ConnectFailed: {
            QString text = PortwiseTexts::CreateConnectionFailed(Q(f.target));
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
        if (r.reached != r.targets || r.ended)
            allReached_ = false;
        Line(std::cout, PortwiseTexts::CliCycleDone(done_, r.reached, r.targets));
        if (cycles_ && done_ >= *cycles_ && run_)
            run_->Stop(); // the last cycle of --repeat N: no pause after it
    }

    bool AllReached() const {
        std::lock_guard lock(mutex_);
        return allReached_ && done_ > 0;
    }
    bool InvalidHex() const {
        std::lock_guard lock(mutex_);
        return invalidHex_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<long> cycles_;
    CycleRun* run_ = nullptr;
    long done_ = 0;
    bool allReached_ = true;
    bool invalidHex_ = false;
};

} // namespace

int RunCycleCommand(const std::vector<std::string>& args) {
    CycleOptions o;
    const QString error = Parse(args, o);
    if (!error.isEmpty()) {
        Line(std::cerr, error);
        Line(std::cerr, PortwiseTexts::CliTryHelp(QStringLiteral("cycle")));
        return kExitUsage;
    }

    ConsoleSnapshot snapshot;
    if (o.serial) {
        // The serial page's settings for a port nobody edited.
        const std::string settings = o.settings.value_or("9600,N,8,1");
        for (const std::string& name : *o.serial)
            snapshot.ports.push_back({name, settings});
    } else {
        snapshot.addresses = *o.net;
        snapshot.netPort = static_cast<int>(o.port.value_or(9100));
    }
    // HEX text is read as it is; plain text goes out in the locale's ANSI code page.
    snapshot.sendText = o.hex ? *o.text : EncodeToAnsi(*o.text, CurrentAnsiCodePage());
    snapshot.hexSend = o.hex;
    snapshot.sendNewLine = o.newline;
    snapshot.chineseMode = o.chinese;
    snapshot.intervalMs = static_cast<int>(o.intervalMs);
    snapshot.logFolder = o.logDir;

    std::unique_ptr<CycleSender> sender;
    if (o.serial)
        sender = std::make_unique<SerialCycle>();
    else
        sender = std::make_unique<NetCycle>([](const std::string& address) {
            return PortwiseTexts::CreateConnectionFailed(Q(address)).toLocal8Bit().toStdString();
        });

    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    CliCycleEvents events(o.repeat);
    {
        CycleRun run(std::move(sender), events);
        events.Attach(run);
        run.Start(snapshot, o.repeat.has_value() || o.endless);
        bool stopped = false;
        while (!run.WaitUntilIdle(std::chrono::milliseconds(100))) {
            if (gStop && !stopped) {
                run.Stop(); // the running cycle ends first
                stopped = true;
            }
        }
    }
    if (events.InvalidHex())
        return kExitUsage;
    return events.AllReached() ? kExitOk : kExitFailed;
}
