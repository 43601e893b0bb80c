// portwise-printer's figures. Prints them; asserts nothing. Run through bench/run.sh (sandbox).
//
//   intake:  bytes a second the printer takes from its pty, unpaced, with its interpreter and
//            renderer at work, beside socat reading the same stream from the same kind of pty
//            to /dev/null in the same run (the printer must reach at least 0.8 of that);
//   render:  the time to lay out and paint a 1 m receipt, and to write its PNG; the same for
//            a receipt with a QR code and a barcode (the golden corpus' qr-and-barcode.bin);
//   random:  a long run of random bytes and random commands through the interpreter, with a
//            sample of the receipts painted (the seed is printed, so a failure can be replayed).
//
// usage: printer_bench [MB for the intake, default 32] [MB of random bytes, default 256] [seed]

#include "BenchProcess.h"
#include "EscPosInterpreter.h"
#include "ReceiptRenderer.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A command with its argument bytes (string literals stop at a zero byte).
std::string Cmd(const std::string& prefix, std::initializer_list<int> args) {
    std::string s = prefix;
    for (int a : args)
        s.push_back(static_cast<char>(a));
    return s;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool WaitFor(const std::function<bool()>& ready, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int OpenRaw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (fd >= 0 && tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

bool WriteAll(int fd, const std::string& data, std::size_t total) {
    std::size_t done = 0;
    while (done < total) {
        const std::size_t offset = done % data.size();
        const std::size_t n = std::min(data.size() - offset, total - done);
        const ssize_t w = write(fd, data.data() + offset, n);
        if (w <= 0)
            return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// What a busy point of sale sends: receipts of text lines in several sizes, a GBK line, no
// cuts (the printer's length limit splits the stream into receipts). 64 KiB, repeated.
std::string ReceiptStream() {
    const std::string esc = "\x1b", gs = "\x1d", fs = "\x1c";
    std::string block = esc + "@" + esc + "a\x01" + gs + "!\x11" + "PORTWISE BENCH\n" + gs + "!" +
                        Cmd("", {0}) + esc + "a" + Cmd("", {0});
    int n = 0;
    while (block.size() < 60000) {
        char line[80];
        std::snprintf(line, sizeof line, "Item %05d  quantity %2d  price %7.2f\n", n, n % 9 + 1,
                      n * 0.37);
        block += line;
        if (n % 10 == 0)
            block += Cmd(esc + "E", {1}) + "Subtotal" + Cmd(esc + "E", {0}) + "\t\t\t  123.45\n";
        if (n % 25 == 0)
            block += fs + "&" + "\xd6\xd0\xce\xc4\xb4\xf2\xd3\xa1\xb2\xe2\xca\xd4" + fs + ".\n";
        ++n;
    }
    block.resize(65536, '\n');
    return block;
}

void Row(const char* what, std::size_t bytes, double s, const char* note) {
    std::printf("%-44s %9.1f MB/s  %8.3f s  %s\n", what, bytes / s / 1e6, s, note);
}

// CPU seconds a process has used so far (user and system, all its threads).
double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    const auto paren = all.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(all.substr(paren + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; fields >> f && i <= 15; ++i)
        if (i == 14 || i == 15) // utime, stime
            ticks += std::stod(f);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One contender's run: bytes a second (0 when it failed) and CPU milliseconds a megabyte.
struct IntakeRun {
    double rate = 0;
    double cpuMsPerMb = 0;
};

// Bytes a process has read so far (rchar of /proc/PID/io).
long long BytesRead(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = -1;
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// socat reading a pty it made, to /dev/null: the limit of the pty itself. socat keeps its pty
// when the writer closes it, so it is done when it has read every byte.
IntakeRun SocatIntake(const std::string& dir, const std::string& stream, std::size_t total) {
    const std::string link = dir + "/socat-pty";
    const int pid = Spawn({"socat", "-u", "PTY,raw,echo=0,link=" + link, "/dev/null"});
    struct stat st {};
    if (!WaitFor([&] { return stat(link.c_str(), &st) == 0; }, 10)) {
        std::printf("socat: no pty\n");
        End(pid);
        return {};
    }
    const int fd = OpenRaw(link);
    const long long before = BytesRead(pid);
    const double cpu0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    bool ok = WriteAll(fd, stream, total);
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (ok && BytesRead(pid) - before < static_cast<long long>(total)) {
        if (Clock::now() > end)
            ok = false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double s = Seconds(t0, Clock::now());
    const double cpu = CpuSeconds(pid) - cpu0;
    close(fd);
    End(pid);
    return {ok ? total / s : 0, cpu * 1000 / (total / 1e6)};
}

// The printer taking the same stream; done when it answers a status query sent after it.
IntakeRun PrinterIntake(const std::string& dir, const std::string& stream, std::size_t total,
                        bool render) {
    static int run = 0;
    const std::string tag = std::to_string(++run);
    const std::string link = dir + "/printer-pty" + tag, log = dir + "/printer" + tag + ".log";
    std::vector<std::string> args = {PORTWISE_PRINTER,
                                     "--link",
                                     link,
                                     "--out",
                                     dir + (render ? "/out-render" : "/out-plain"),
                                     "--flush-after",
                                     "0",
                                     "--max-length",
                                     "10000"};
    if (!render)
        args.push_back("--no-render");
    const int pid = Spawn(args, log);
    if (!WaitFor(
            [&] {
                std::ifstream in(log);
                std::string all((std::istreambuf_iterator<char>(in)), {});
                return all.find("\nready\n") != std::string::npos;
            },
            30)) {
        std::printf("portwise-printer did not start\n");
        End(pid);
        return {};
    }
    const int fd = OpenRaw(link);
    tcflush(fd, TCIOFLUSH);
    const double cpu0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    bool ok = WriteAll(fd, stream, total) && WriteAll(fd, "\x10\x04\x01", 3);
    pollfd p{fd, POLLIN, 0};
    unsigned char answer = 0;
    ok = ok && poll(&p, 1, 120000) == 1 && read(fd, &answer, 1) == 1 && answer == 0x12;
    const double s = Seconds(t0, Clock::now());
    const double cpu = CpuSeconds(pid) - cpu0;
    close(fd);
    End(pid); // pictures still waiting are drawn before it ends
    std::filesystem::remove_all(dir + (render ? "/out-render" : "/out-plain"));
    return {ok ? total / s : 0, cpu * 1000 / (total / 1e6)};
}

// The interpreter alone on the same stream, in this process: what the printer could take if
// reading the pty cost nothing.
void InterpreterAlone(const std::string& stream, std::size_t total) {
    InterpreterConfig config;
    EscPosInterpreter p(config, IdentityForPaper(80), kReadyPrinter);
    std::string reply;
    std::size_t receipts = 0;
    const auto t0 = Clock::now();
    for (std::size_t fed = 0; fed < total;) {
        std::size_t done = 0;
        while (done < stream.size()) {
            done += p.Feed(reinterpret_cast<const uint8_t*>(stream.data()) + done,
                           stream.size() - done, reply);
            if (p.ReceiptEnded()) {
                p.TakeReceipt(ReceiptEnd::Cut);
                ++receipts;
            }
        }
        fed += stream.size();
    }
    Row("interpreter alone, in process", total, Seconds(t0, Clock::now()), "");
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The machine is shared with other work: the contenders take turns, round after round. Each
// gets its median and its best round (the one least disturbed); the CPU time a megabyte costs
// each is the figure load disturbs least.
void Intake(const std::string& dir, std::size_t total, int rounds) {
    const std::string stream = ReceiptStream();
    std::printf("intake: %zu MB of receipt text through a pty, unpaced; %d rounds\n",
                total / 1000000, rounds);
    InterpreterAlone(stream, total);
    std::vector<IntakeRun> socat, printer, plain;
    for (int round = 0; round < rounds; ++round) {
        socat.push_back(SocatIntake(dir, stream, total));
        printer.push_back(PrinterIntake(dir, stream, total, true));
        plain.push_back(PrinterIntake(dir, stream, total, false));
    }
    struct Figures {
        double median, best, cpu;
        bool ok;
    };
    auto figures = [](const std::vector<IntakeRun>& runs) {
        std::vector<double> rates, cpu;
        for (const auto& r : runs) {
            rates.push_back(r.rate);
            cpu.push_back(r.cpuMsPerMb);
        }
        const bool ok = std::count(rates.begin(), rates.end(), 0.0) == 0;
        return Figures{Median(rates), *std::max_element(rates.begin(), rates.end()), Median(cpu),
                       ok};
    };
    std::printf("%-44s %12s %12s %14s\n", "", "median", "best", "CPU a MB");
    auto row = [](const char* who, const Figures& f, const char* note) {
        std::printf("%-44s %7.1f MB/s %7.1f MB/s %9.1f ms  %s\n", who, f.median / 1e6, f.best / 1e6,
                    f.cpu, f.ok ? note : "INCOMPLETE");
    };
    const Figures s = figures(socat), p = figures(printer), n = figures(plain);
    row("socat pty -> /dev/null (the limit)", s, "");
    row("portwise-printer (interpreting, rendering)", p, "then its status answer");
    row("portwise-printer --no-render", n, "then its status answer");
    // The two of a round ran within seconds of each other, under much the same load: the
    // median of their ratios moves less with the machine's other work than the ratio of the
    // medians.
    std::vector<double> paired;
    for (std::size_t i = 0; i < socat.size(); ++i)
        if (socat[i].rate > 0)
            paired.push_back(printer[i].rate / socat[i].rate);
    if (s.best > 0)
        std::printf("printer / socat: best %.2f, median %.2f (the median must be at least 0.80); "
                    "round by round, median %.2f\n\n",
                    p.best / s.best, p.median / s.median, Median(paired));
}

// Lays out, paints and writes one receipt, rounds times; prints the medians.
void TimeReceipt(const char* what, const std::string& bytes, int rounds) {
    InterpreterConfig config;
    config.maxLengthDots = 1000 * kDotsPerMm;
    std::vector<double> layout, paint, png, total;
    const std::string file = std::filesystem::temp_directory_path() / "printer-bench-receipt.png";
    Receipt receipt;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = Clock::now();
        EscPosInterpreter p(config, IdentityForPaper(80), kReadyPrinter);
        std::string reply;
        p.Feed(bytes, reply);
        receipt = p.TakeReceipt(ReceiptEnd::Cut);
        const auto t1 = Clock::now();
        ReceiptRenderer renderer;
        const QImage image = renderer.Render(receipt);
        const auto t2 = Clock::now();
        std::string error;
        ReceiptRenderer::SavePng(image, file, error);
        const auto t3 = Clock::now();
        layout.push_back(Seconds(t0, t1));
        paint.push_back(Seconds(t1, t2));
        png.push_back(Seconds(t2, t3));
        total.push_back(Seconds(t0, t3));
    }
    const auto median = [](const std::vector<double>& v) { return Median(v) * 1000; };
    std::printf("render: %s (%d mm, %zu characters, %zu pictures), median of %d\n", what,
                receipt.lengthDots / kDotsPerMm, receipt.Glyphs().size(), receipt.rasters.size(),
                rounds);
    std::printf("  %-40s %8.1f ms\n", "layout (interpreter, symbols encoded)", median(layout));
    std::printf("  %-40s %8.1f ms\n", "paint (a fresh renderer, glyphs drawn)", median(paint));
    std::printf("  %-40s %8.1f ms\n", "PNG written", median(png));
    std::printf("  %-40s %8.1f ms\n\n", "total", median(total));
    std::filesystem::remove(file);
}

void RenderMetre() {
    // 1000 mm at 8 dots a millimetre: lines of 30 dots, with a raster logo and a big title.
    const std::string esc = "\x1b", gs = "\x1d", fs = "\x1c";
    std::string bytes =
        esc + "@" + esc + "a\x01" + gs + "v0" + std::string("\x03\x0c\x00\x40\x00", 5);
    for (int i = 0; i < 12 * 64; ++i)
        bytes.push_back(static_cast<char>(i * 37));
    bytes += gs + "!\x11" + "RECEIPT\n" + gs + "!" + Cmd("", {0}) + esc + "a" + Cmd("", {0});
    for (int i = 0; bytes.size() < 16000; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%-28s %3d x %8.2f\n", "Article with a long name", i,
                      i * 1.25);
        bytes += line;
        if (i % 20 == 0)
            bytes += fs + "&" + "\xd6\xd0\xce\xc4\xb4\xf2\xd3\xa1\xb2\xe2\xca\xd4" + fs + ".\n";
    }
    TimeReceipt("a 1 m receipt", bytes, 5);
}

void RandomRun(std::size_t total, unsigned seed) {
    std::mt19937 rng(seed);
    static const char kPrefixes[] = {0x1B, 0x1D, 0x1C, 0x10, 0x0A, 0x09};
    std::uniform_int_distribution<int> byte(0, 255), tail(0, 6), pick(0, 9);
    InterpreterConfig config;
    EscPosInterpreter p(config, IdentityForPaper(80), kReadyPrinter);
    ReceiptRenderer renderer;
    std::string chunk, reply;
    std::size_t fed = 0, chunks = 0, receipts = 0, painted = 0, replies = 0;
    uint64_t commands = 0, unknown = 0;
    double paintSeconds = 0;
    const auto t0 = Clock::now();
    while (fed < total) {
        chunk.clear();
        const bool commandsFirst = pick(rng) < 5;
        while (chunk.size() < 65536) {
            if (commandsFirst && pick(rng) < 6) {
                chunk.push_back(kPrefixes[byte(rng) % sizeof kPrefixes]);
                for (int i = tail(rng); i > 0; --i)
                    chunk.push_back(static_cast<char>(byte(rng) % 4 ? byte(rng) : byte(rng) % 8));
            } else {
                chunk.push_back(static_cast<char>(byte(rng)));
            }
        }
        std::size_t done = 0;
        while (done < chunk.size()) {
            done += p.Feed(reinterpret_cast<const uint8_t*>(chunk.data()) + done,
                           chunk.size() - done, reply);
            if (p.ReceiptEnded()) {
                const Receipt r = p.TakeReceipt(ReceiptEnd::Cut);
                ++receipts;
                commands += r.commands;
                unknown += r.unknown;
                if (receipts % 64 == 0) { // a sample is painted too
                    const auto a = Clock::now();
                    renderer.Render(r);
                    paintSeconds += Seconds(a, Clock::now());
                    ++painted;
                }
            }
        }
        replies += reply.size();
        reply.clear();
        fed += chunk.size();
        if (++chunks % 16 == 0)
            p.ResetStream(); // a fresh stream: a random 4 GB skip would swallow the whole run
    }
    const double s = Seconds(t0, Clock::now()) - paintSeconds;
    std::printf("random: %zu MB, seed %u: no crash\n", fed / 1000000, seed);
    std::printf("  %zu receipts (%zu painted in %.1f s), %llu commands, %llu unknown, %zu reply "
                "bytes\n",
                receipts, painted, paintSeconds, static_cast<unsigned long long>(commands),
                static_cast<unsigned long long>(unknown), replies);
    std::printf("  interpreter: %.1f MB/s\n", fed / s / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::size_t intakeMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
    const std::size_t randomMb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                   : static_cast<unsigned>(std::random_device{}());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) // Qt's notes are noise here
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    ReceiptRenderer::PrepareFonts();

    char tmpl[] = "/tmp/printer-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    Intake(dir, intakeMb * 1000 * 1000, 7);
    RenderMetre();
    std::ifstream corpus(PORTWISE_CORPUS "/qr-and-barcode.bin", std::ios::binary);
    TimeReceipt("a receipt with a QR code and a barcode",
                std::string((std::istreambuf_iterator<char>(corpus)), {}), 21);
    RandomRun(randomMb * 1000 * 1000, seed);
    std::filesystem::remove_all(dir);
    return 0;
}
