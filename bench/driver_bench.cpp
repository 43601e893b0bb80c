// The receipt driver's figures. Prints them; asserts nothing. Run through bench/run.sh (sandbox).
//
//   filter:  rastertosetwell alone on a stream of raster receipts (the sample receipt PDF made
//            raster by cups-filters as the queue would, then repeated): receipts a second,
//            bytes a receipt, rows printed against white rows fed and trimmed, peak memory for
//            one receipt and for the whole stream;
//   chain:   jobs through a private cupsd (pdftosetwell, which runs pdftopdf, gstoraster and
//            rastertosetwell; or texttosetwell) to portwise-printer on a loopback print port,
//            timed from the filters' own log times (the socket backend's connection is not
//            counted); the PDF also through a queue whose PPD lacks pdftosetwell, so cupsd runs
//            the three itself: what reading the page sizes first costs;
//   status:  text jobs one at a time through cupsd, the filter reading the printer back: to
//            portwise-printer through a loopback relay that notes when each job's first byte
//            arrives (time to first byte from lp, jobs a second), and to a printer that never
//            answers (a TCP sink: the bounded wait each job ends with);
//   line:    how long the bytes of the receipt take on a serial line at 9600 and 115200 baud
//            (8N1), as raster on each series beside the same receipt as text in the printer's
//            fonts.
//
// usage: driver_bench [receipts in the filter's stream, default 200] [jobs a kind, default 20]

#include "BenchProcess.h"
#include "PrivateCupsd.h"
#include "TempDir.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cups/raster.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBitsPerSerialByte = 10; // 8N1: start, 8 data bits, stop
constexpr int kDeadlineSeconds = 300;

// The sample receipt as a shop program would print it as text on the 80 mm series.
const char* const kReceiptText = "                   CAFE FLORA\n"
                                 "         12 Market Street, Springfield\n"
                                 "                 Tel. 555 0100\n"
                                 "------------------------------------------------\n"
                                 "2 x Espresso                              5,80 €\n"
                                 "1 x Croissant                             2,40 €\n"
                                 "1 x Orange juice                          3,70 €\n"
                                 "Café crème                                0,00 €\n"
                                 "------------------------------------------------\n"
                                 "TOTAL                                    11,90 €\n"
                                 "Card                                     11,90 €\n"
                                 "VAT 7 % included                          0,78 €\n"
                                 "------------------------------------------------\n"
                                 "          No. 000512  2024-05-17 12:41\n"
                                 "                   Thank you!\n";

std::string Ppd(const std::string& file) {
    return std::string(SETWELL_PPD_DIR) + "/" + file;
}

struct Run {
    int status = -1;
    double seconds = 0;
    long maxRssKb = 0;
    std::string out, err;
};

// Runs argv with the environment additions, stdout and stderr to files; timed.
Run Exec(const std::vector<std::string>& argv, const std::string& dir,
         const std::vector<std::string>& env = {}) {
    Run r;
    const std::string out = dir + "/run.out", err = dir + "/run.err";
    const auto start = Clock::now();
    const pid_t pid = Spawn(argv, out, err, env);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxRssKb = usage.ru_maxrss;
    r.out = ReadFileBytes(out);
    r.err = ReadFileBytes(err);
    return r;
}

// The sample receipt PDF as the queue's raster (fit to the page, upright), one page.
std::string ReceiptRaster(const std::string& ppd, const std::string& dir) {
    const Run r = Exec({"cupsfilter", "-p", ppd, "-m", "application/vnd.cups-raster", "-o",
                        "fit-to-page", "-o", "orientation-requested=3",
                        std::string(PORTWISE_TEST_DATA) + "/driver_receipt.pdf"},
                       dir);
    if (r.status != 0)
        std::fprintf(stderr, "cupsfilter failed: %s\n", r.err.c_str());
    return r.out;
}

// The raster's first page repeated n times, as one stream.
bool RepeatPage(const std::string& in, const std::string& out, int n) {
    const int from = open(in.c_str(), O_RDONLY);
    const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    cups_raster_t* r = cupsRasterOpen(from, CUPS_RASTER_READ);
    cups_raster_t* w = cupsRasterOpen(to, CUPS_RASTER_WRITE_COMPRESSED);
    cups_page_header2_t h;
    bool ok = r && w && cupsRasterReadHeader2(r, &h);
    std::vector<unsigned char> pixels;
    if (ok) {
        pixels.resize(static_cast<std::size_t>(h.cupsBytesPerLine) * h.cupsHeight);
        for (unsigned y = 0; ok && y < h.cupsHeight; ++y)
            ok = cupsRasterReadPixels(r, pixels.data() + std::size_t(y) * h.cupsBytesPerLine,
                                      h.cupsBytesPerLine) == h.cupsBytesPerLine;
    }
    for (int i = 0; ok && i < n; ++i)
        ok = cupsRasterWriteHeader2(w, &h) &&
             cupsRasterWritePixels(w, pixels.data(), static_cast<unsigned>(pixels.size())) ==
                 pixels.size();
    if (r)
        cupsRasterClose(r);
    if (w)
        cupsRasterClose(w);
    close(from);
    close(to);
    return ok;
}

// A number after a word in the filter's DEBUG line ("463 rows printed").
long long Figure(const std::string& err, const std::string& after) {
    const auto at = err.find(after);
    if (at == std::string::npos)
        return 0;
    auto start = err.rfind(' ', at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::atoll(err.c_str() + start);
}

struct FilterFigures {
    std::size_t bytes = 0;
    long long printed = 0, fed = 0, trimmed = 0;
    double seconds = 0;
    long maxRssKb = 0;
};

FilterFigures RunFilter(const char* filter, const std::string& ppd, const std::string& input,
                        const std::string& options, const std::string& dir) {
    const Run r = Exec({std::string(SETWELL_DRIVER_DIR) + "/" + filter, "1", "bench", "receipt",
                        "1", options, input},
                       dir, {"PPD=" + ppd});
    if (r.status != 0)
        std::fprintf(stderr, "%s failed: %s\n", filter, r.err.c_str());
    FilterFigures f;
    f.bytes = r.out.size();
    f.printed = Figure(r.err, " rows printed");
    f.fed = Figure(r.err, " white rows fed");
    f.trimmed = Figure(r.err, " trimmed");
    f.seconds = r.seconds;
    f.maxRssKb = r.maxRssKb;
    return f;
}

// Seconds since the epoch of an error_log time stamp "[14/Dec/2026:13:40:09.123456 +0000]".
double LogTime(const std::string& line) {
    const auto open = line.find('[');
    std::tm tm{};
    const char* rest = strptime(line.c_str() + open + 1, "%d/%b/%Y:%H:%M:%S", &tm);
    double fraction = 0;
    if (rest && *rest == '.')
        fraction = std::atof(rest);
    return static_cast<double>(timegm(&tm)) + fraction;
}

struct JobTimes {
    double first = 0, last = 0; // first filter started, last filter ended
};

// Each job's filter times from cupsd's log (LogTimeFormat usecs).
std::map<int, JobTimes> FilterTimes(const std::string& log) {
    std::map<int, JobTimes> jobs;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("] [Job ");
        if (at == std::string::npos)
            continue;
        const int job = std::atoi(line.c_str() + at + 7);
        const bool started = line.find("Started filter ") != std::string::npos;
        const bool ended = line.find(") exited with no errors.") != std::string::npos &&
                           line.find("/filter/") != std::string::npos;
        if (!started && !ended)
            continue;
        JobTimes& t = jobs[job];
        const double when = LogTime(line);
        if (started && (t.first == 0 || when < t.first))
            t.first = when;
        if (ended)
            t.last = std::max(t.last, when);
    }
    return jobs;
}

bool WaitFor(const std::function<bool()>& ready) {
    const auto end = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
    while (Clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Prints jobs of one file through the queue and reports their filter times.
void ChainJobs(const char* what, const std::string& queue, const std::string& file, int jobs,
               const PrivateCupsd& cupsd, const std::string& dir) {
    const std::size_t logBefore = ReadFileBytes(cupsd.errorLog()).size();
    const auto start = Clock::now();
    for (int i = 0; i < jobs; ++i)
        Exec({"lp", "-d", queue, file}, dir);
    const bool done = WaitFor([&] {
        return Exec({"lpstat", "-W", "not-completed", "-o", queue}, dir).out.empty();
    });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const auto times = FilterTimes(ReadFileBytes(cupsd.errorLog()).substr(logBefore));
    double first = 0, last = 0, sum = 0;
    int counted = 0;
    for (const auto& [job, t] : times) {
        if (t.first == 0 || t.last == 0)
            continue;
        first = counted ? std::min(first, t.first) : t.first;
        last = std::max(last, t.last);
        sum += t.last - t.first;
        ++counted;
    }
    if (!done || counted == 0) {
        std::printf("%-54s did not complete (%d of %d jobs timed)\n", what, counted, jobs);
        return;
    }
    std::printf("%-54s %5d %7.1f %10.0f %8.1f\n", what, counted, counted / (last - first),
                1000 * sum / counted, counted / wall);
}

int Listen(const char* address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int Connect(const char* address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &a.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A print port on loopback that notes when each connection's first byte comes: it passes
// everything on to the printer at target and its answers back, or (no target) takes every
// byte and answers nothing, as a printer without status on a one-way link.
class PrintPort {
public:
    PrintPort(const char* address, const char* target)
        : listener_(Listen(address, 9100)), target_(target ? target : "") {
        thread_ = std::thread([this] { Serve(); });
    }
    ~PrintPort() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    std::vector<Clock::time_point> FirstBytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return first_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int host = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (host < 0)
                continue;
            const int printer = target_.empty() ? -1 : Connect(target_.c_str(), 9100);
            bool first = true;
            char buf[65536];
            for (bool open = true; open && !stop_;) {
                pollfd fds[2] = {{host, POLLIN, 0}, {printer, POLLIN, 0}};
                if (poll(fds, printer >= 0 ? 2 : 1, 100) <= 0)
                    continue;
                if (fds[0].revents) {
                    const ssize_t n = read(host, buf, sizeof buf);
                    if (n <= 0) {
                        open = false;
                        if (printer >= 0)
                            shutdown(printer, SHUT_WR);
                        break;
                    }
                    if (first) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        first_.push_back(Clock::now());
                        first = false;
                    }
                    if (printer >= 0 && write(printer, buf, static_cast<std::size_t>(n)) != n)
                        open = false;
                }
                if (printer >= 0 && fds[1].revents) {
                    const ssize_t n = read(printer, buf, sizeof buf);
                    if (n <= 0 || write(host, buf, static_cast<std::size_t>(n)) != n)
                        open = false;
                }
            }
            // The printer closes once it has the job: so does this port.
            if (printer >= 0) {
                pollfd p2{printer, POLLIN, 0};
                while (!stop_ && poll(&p2, 1, 100) >= 0 &&
                       !(p2.revents && read(printer, buf, sizeof buf) <= 0)) {
                }
                close(printer);
            }
            close(host);
        }
    }

    int listener_;
    std::string target_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Clock::time_point> first_;
    std::thread thread_;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prints jobs of a file one at a time (each submitted once the one before completed): jobs a
// second, and the time from lp to the job's first byte at the print port.
void StatusJobs(const char* what, const std::string& queue, const std::string& file, int jobs,
                PrintPort& port, const std::string& dir) {
    std::vector<double> firstByte, jobSeconds;
    const auto start = Clock::now();
    for (int i = 0; i < jobs; ++i) {
        const auto submitted = Clock::now();
        const std::size_t before = port.FirstBytes().size();
        Exec({"lp", "-d", queue, file}, dir);
        const bool done = WaitFor([&] {
            return Exec({"lpstat", "-W", "not-completed", "-o", queue}, dir).out.empty();
        });
        if (!done) {
            std::printf("%-44s did not complete\n", what);
            return;
        }
        jobSeconds.push_back(std::chrono::duration<double>(Clock::now() - submitted).count());
        const auto firsts = port.FirstBytes();
        if (firsts.size() > before)
            firstByte.push_back(std::chrono::duration<double>(firsts[before] - submitted).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-44s %5d %8.2f %12.0f %12.0f\n", what, jobs, jobs / wall,
                1000 * Median(firstByte), 1000 * Median(jobSeconds));
}

double LineSeconds(std::size_t bytes, int baud) {
    return static_cast<double>(bytes) * kBitsPerSerialByte / baud;
}

} // namespace

int main(int argc, char** argv) {
    const int receipts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const TempDir work; // gone with everything in it, however the bench ends
    const std::string& dir = work.path();

    // The filter alone.
    const std::string raster80 = dir + "/receipt80.ras";
    WriteFileBytes(raster80, ReceiptRaster(Ppd("VK300EN.ppd"), dir));
    const std::string stream = dir + "/stream.ras";
    RepeatPage(raster80, stream, receipts);
    const FilterFigures one =
        RunFilter("rastertosetwell", Ppd("VK300EN.ppd"), raster80, "CutWhen=Page", dir);
    std::vector<FilterFigures> rounds;
    for (int i = 0; i < 3; ++i)
        rounds.push_back(
            RunFilter("rastertosetwell", Ppd("VK300EN.ppd"), stream, "CutWhen=Page", dir));
    std::sort(rounds.begin(), rounds.end(),
              [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    const FilterFigures& median = rounds[1];
    std::printf("rastertosetwell alone: %d receipts of the sample (80 mm, each cut), 3 rounds\n",
                receipts);
    std::printf("  receipts a second          %.0f (median), %.0f (best)\n",
                receipts / median.seconds, receipts / rounds[0].seconds);
    std::printf("  bytes a receipt            %zu\n", median.bytes / receipts);
    std::printf("  rows a receipt             %lld printed, %lld white fed, %lld white trimmed "
                "(of %lld on the page)\n",
                median.printed / receipts, median.fed / receipts, median.trimmed / receipts,
                (median.printed + median.fed + median.trimmed) / receipts);
    std::printf("  peak memory                %.1f MB for 1 receipt, %.1f MB for %d\n",
                one.maxRssKb / 1024.0, median.maxRssKb / 1024.0, receipts);

    // The line time of each series' raster beside the receipt as text.
    WriteFileBytes(dir + "/receipt.txt", kReceiptText);
    std::printf(
        "\nthe sample receipt on a serial line (8N1)     bytes    9600 baud  115200 baud\n");
    struct Series {
        const char* name;
        const char* ppd;
    };
    for (const Series& s : {Series{"80 mm thermal, raster (GS v 0)", "VK300EN.ppd"},
                            Series{"58 mm thermal, raster (GS v 0)", "VK100EN.ppd"},
                            Series{"76 mm impact, raster (ESC *)", "VK200_76EN.ppd"}}) {
        // The 80 mm raster is made already (a Ghostscript run each).
        std::string ras = raster80;
        if (std::string(s.ppd) != "VK300EN.ppd") {
            ras = dir + "/series.ras";
            WriteFileBytes(ras, ReceiptRaster(Ppd(s.ppd), dir));
        }
        const FilterFigures f = RunFilter("rastertosetwell", Ppd(s.ppd), ras, "", dir);
        std::printf("  %-40s %7zu %10.2f s %10.2f s\n", s.name, f.bytes, LineSeconds(f.bytes, 9600),
                    LineSeconds(f.bytes, 115200));
    }
    const FilterFigures text =
        RunFilter("texttosetwell", Ppd("VK300EN.ppd"), dir + "/receipt.txt", "", dir);
    std::printf("  %-40s %7zu %10.2f s %10.2f s\n", "80 mm, text in the printer's fonts",
                text.bytes, LineSeconds(text.bytes, 9600), LineSeconds(text.bytes, 115200));

    // The whole chain: cupsd, the filters, the socket backend, portwise-printer.
    PrivateCupsd cupsd(PrivateCupsd::Auth::Stock, "LogTimeFormat usecs\nMaxLogSize 0\n");
    if (!cupsd.ok()) {
        std::printf("\nthe private cupsd did not start: %s\n",
                    ReadFileBytes(cupsd.errorLog()).c_str());
        return 1;
    }
    setenv("CUPS_SERVER", cupsd.server().c_str(), 1);
    setenv("CUPS_DATADIR", cupsd.dataDir().c_str(), 1);
    const int printer = Spawn({PORTWISE_PRINTER, "--tcp", "127.0.79.1", "--web-port", "0",
                               "--flush-after", "0", "--no-render", "--out", dir + "/out"},
                              dir + "/printer.log");
    WaitFor(
        [&] { return ReadFileBytes(dir + "/printer.log").find("\nready\n") != std::string::npos; });
    const Run install = Exec({SETWELL_CLI, "install", "--series", "80", "--port",
                              "socket://127.0.79.1:9100/?snmp=false"},
                             dir);
    if (install.status != 0) {
        std::printf("\nsetwell-cli install failed: %s%s\n", install.out.c_str(),
                    install.err.c_str());
        End(printer);
        return 1;
    }
    std::printf("\nthrough cupsd to portwise-printer (%d jobs each)               jobs  jobs/s  "
                "filter ms  wall jobs/s\n",
                jobs);
    ChainJobs("  receipt PDF (pdftosetwell)", "80mm_Series_Printer",
              std::string(PORTWISE_TEST_DATA) + "/driver_receipt.pdf", jobs, cupsd, dir);
    // The same PPD without its PDF route: cupsd chains cups-filters' programs itself.
    std::string plainPpd = ReadFileBytes(Ppd("VK300EN.ppd"));
    const auto route = plainPpd.find("*cupsFilter2: \"application/pdf ");
    if (route != std::string::npos)
        plainPpd.erase(route, plainPpd.find('\n', route) + 1 - route);
    WriteFileBytes(dir + "/plain.ppd", plainPpd);
    Exec({"lpadmin", "-p", "Plain", "-E", "-v", "socket://127.0.79.1:9100/?snmp=false", "-P",
          dir + "/plain.ppd", "-o", "fit-to-page-default=true", "-o",
          "orientation-requested-default=3"},
         dir);
    ChainJobs("  the same without it (pdftopdf, gstoraster, raster...)", "Plain",
              std::string(PORTWISE_TEST_DATA) + "/driver_receipt.pdf", jobs, cupsd, dir);
    ChainJobs("  receipt text (texttosetwell)", "80mm_Series_Printer", dir + "/receipt.txt", jobs,
              cupsd, dir);

    // The printer read back: the same text receipt to the printer through a relay, and to a
    // printer that never answers.
    const int statusJobs = std::max(1, jobs / 4);
    PrintPort relay("127.0.79.2", "127.0.79.1");
    PrintPort sink("127.0.79.3", nullptr);
    for (const auto& [queue, address] :
         {std::pair<std::string, std::string>{"Relay", "127.0.79.2"}, {"Sink", "127.0.79.3"}})
        Exec({"lpadmin", "-p", queue, "-E", "-v", "socket://" + address + ":9100/?snmp=false", "-P",
              Ppd("VK300EN.ppd")},
             dir);
    std::printf(
        "\ntext receipts one at a time (%d each)                jobs   jobs/s  first byte ms"
        "       job ms\n",
        statusJobs);
    StatusJobs("  portwise-printer, answering", "Relay", dir + "/receipt.txt", statusJobs, relay,
               dir);
    StatusJobs("  a printer that never answers (the bound)", "Sink", dir + "/receipt.txt",
               statusJobs, sink, dir);
    End(printer);
    return 0;
}
