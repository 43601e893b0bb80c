// The window under a flood: 10 MB into its open serial port (a socat pty pair), shown in
// character and in HEX display, each without and with times ("Time"), and once more with
// "Capture to file" on (the file compared with what was sent), beside socat draining the same
// kind of pair to /dev/null as the limit, in the same run. Also the start-up time to the shown
// window and its resident memory. Prints figures; asserts nothing. Run through bench/window.sh
// (offscreen, in the sandbox).

#include "CPortwiseDlg.h"
#include "ConsoleRecorders.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TempDir.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLimitRounds = 5;
constexpr int kWindowRounds = 3;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Seconds since this process was started (exec, loader and all), from the kernel's record of
// its start (10 ms resolution).
double SinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

// Every byte value, in an order that looks like noise (what a confused printer sends).
std::vector<char> Flood(std::size_t n) {
    std::vector<char> data(n);
    uint32_t x = 2463534242u;
    for (char& c : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return data;
}

int OpenFarEnd(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY);
    termios t{};
    if (fd >= 0 && tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

bool WriteAll(int fd, const std::vector<char>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n =
            write(fd, data.data() + done, std::min<std::size_t>(65536, data.size() - done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// socat reading the pair to /dev/null: how fast a pty pair can go here.
double Limit(const std::vector<char>& data) {
    SocatPair pair;
    ChildProcess reader({"socat", "-u", "OPEN:" + pair.a() + ",rawer", "/dev/null"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int fd = OpenFarEnd(pair.b());
    const auto t0 = Clock::now();
    WriteAll(fd, data);
    const double s = Seconds(t0, Clock::now());
    close(fd);
    return s;
}

// Runs the window's own event loop (as the program does) until the condition holds; QTest's
// waits sleep between their rounds and would measure their sleeps.
template <typename F> bool RunUntil(F condition, int timeoutMs = 600000) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t total = (argc > 1 ? std::stoul(argv[1]) : 10) * 1000 * 1000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The bench's own set-up (a pty pair, temp folders) is not the program's start-up.
    const auto setupStart = Clock::now();
    TempDir home;
    MakeDirs(home.file("sys/class/tty"));
    MakeDirs(home.file("dev"));
    SocatPair pair;
    ScopedEnv sys("PORTWISE_SYSFS_ROOT", home.file("sys"));
    ScopedEnv dev("PORTWISE_DEV_ROOT", home.file("dev"));
    ScopedEnv extra("PORTWISE_EXTRA_PORTS", pair.a());
    ScopedEnv settings("PORTWISE_SETTINGS_DIR", home.file("settings"));
    ScopedEnv lang("LANG", std::string("C.UTF-8"));
    const double setup = Seconds(setupStart, Clock::now());

    QApplication app(argc, argv);
    RecordedPrompts prompts;
    CPortwiseDlg window(&prompts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window did not show\n");
        return 1;
    }
    const double startup = SinceProcessStart() - setup;
    QTest::qWait(1000);
    const double idle = ResidentMB();
    std::printf("start-up to the shown window  %8.2f s (from exec)\n", startup);
    std::printf("idle resident memory          %8.1f MB\n\n", idle);

    // The machine is shared: every figure is the median of a few rounds.
    const std::vector<char> data = Flood(total);
    std::vector<double> limits;
    for (int round = 0; round < kLimitRounds; ++round)
        limits.push_back(Limit(data));
    const double limit = Median(limits);
    std::printf("%-34s %8s %8s %6s %12s %s\n", "10 MB pty flood (medians)", "MB/s", "s", "ratio",
                "RX", "resident MB before -> after");
    std::printf("%-34s %8.1f %8.3f %6.2f %12s\n", "socat -> /dev/null (limit)", total / limit / 1e6,
                limit, 1.0, "-");

    ConsoleCore& core = window.Core();
    core.TogglePort();
    if (!core.PortOpen()) {
        std::printf("cannot open %s\n", pair.a().c_str());
        return 1;
    }
    const int fd = OpenFarEnd(pair.b());
    struct Run {
        const char* name;
        bool hex, time, capture;
    };
    const std::string capturePath = home.file("capture.bin");
    for (const Run& run : {Run{"window, character display", false, false, false},
                           Run{"window, character display, Time", false, true, false},
                           Run{"window, HEX display", true, false, false},
                           Run{"window, HEX display, Time", true, true, false},
                           Run{"window, character, capture on", false, false, true}}) {
        core.HexShowClicked(run.hex);
        core.TimeClicked(run.time);
        if (run.capture) {
            prompts.saveFiles = {QString::fromStdString(capturePath)};
            core.CaptureClicked(true);
        }
        const double before = ResidentMB();
        std::vector<double> rounds;
        bool all = true;
        for (int round = 0; round < kWindowRounds; ++round) {
            core.ClearReceive();
            core.ReCount();
            QTest::qWait(200);
            const auto t0 = Clock::now();
            std::thread writer([&] { WriteAll(fd, data); });
            all = RunUntil([&] { return core.RxCount() >= static_cast<int64_t>(total); }) && all;
            rounds.push_back(Seconds(t0, Clock::now()));
            writer.join();
            if (run.capture)
                break; // one flood into the file, compared below
        }
        const double s = Median(rounds);
        QTest::qWait(100);
        const double after = ResidentMB();
        std::string note = all ? "" : "  INCOMPLETE";
        if (run.capture) {
            core.CaptureClicked(false);
            const std::string captured = ReadFileBytes(capturePath);
            note += captured == std::string(data.begin(), data.end())
                        ? "  capture: every byte, in order"
                        : "  capture: " + std::to_string(captured.size()) + " bytes, NOT the flood";
        }
        std::printf("%-34s %8.1f %8.3f %6.2f %12lld %.1f -> %.1f (%+.1f)%s\n", run.name,
                    total / s / 1e6, s, limit / s, static_cast<long long>(core.RxCount()), before,
                    after, after - before, note.c_str());
    }
    close(fd);
    core.TogglePort();
    return 0;
}
