// The printer application's figures: jobs a second (PWG raster receipts as a phone sends them,
// plain text) from Print-Job to completed through setwell-printer-app to portwise-printer, the
// time from Print-Job to the job's completion for one receipt, and the server's memory idle with
// one printer and with ten. The PPD queue's figures for the same printer come from driver_bench.

#include "PrinterAppServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cups/cups.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Jobs in one batch. The jobs/s figure is kJobs over the median batch time: for example, 20 jobs
// in 2.5 s prints 8.0 jobs/s.
constexpr int kJobs = 20;
// Rounds per document format. With 3 rounds, Median takes the second of the sorted batch times.
constexpr int kRounds = 3;

// Deleter that lets unique_ptr close the HTTP connection on every way out of Batch and out of the
// single-receipt block.
struct HttpClose {
    void operator()(http_t* h) const { httpClose(h); }
};

// Sends one Print-Job with the file as its document. Returns the job-id from the response, or 0
// when there was no response or it held no job-id.
int Print(http_t* http, const std::string& uri, const std::string& file, const char* format) {
    ipp_t* r = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "bench");
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    ipp_t* response = cupsDoFileRequest(http, r, "/", file.c_str());
    ipp_attribute_t* id =
        response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int job = id ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return job;
}

// True once job-state is canceled, aborted or completed (IPP_JSTATE_CANCELED and above), so a
// failed job also ends a wait. False when the request or the attribute is missing.
bool Completed(http_t* http, const std::string& uri, int job) {
    ipp_t* r = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ipp_t* response = cupsDoRequest(http, r, "/");
    ipp_attribute_t* s = response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
    const bool done = s && ippGetInteger(s, 0) >= IPP_JSTATE_CANCELED;
    ippDelete(response);
    return done;
}

// A receipt-sized PWG raster page: 80 x 120 mm at 203 dpi, grey, lines of text-like marks.
void WriteReceiptRaster(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    cups_raster_t* ras = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t h;
    cupsRasterInitPWGHeader(&h, pwgMediaForPWG("om_80x120mm_80x120mm"), "sgray_8", 203, 203,
                            "one-sided", nullptr);
    cupsRasterWriteHeader2(ras, &h);
    // One row buffer. With sgray_8 each pixel is one byte, so line[x] is pixel x; the row is reset
    // to white before each use.
    std::vector<unsigned char> line(h.cupsBytesPerLine);
    for (unsigned y = 0; y < h.cupsHeight; ++y) {
        std::fill(line.begin(), line.end(), 0xFF);
        // Marks fill 20 rows of every 32, leaving 12 blank rows between bands, and skip 40 pixels
        // at each side. Inside a band a pixel is black unless (x/6 + y/4) % 3 is 0. For example,
        // at y=0, x=40 gives 6 % 3 = 0 (white) and x=46 gives 7 % 3 = 1 (black).
        if (y % 32 < 20)
            for (unsigned x = 40; x + 40 < h.cupsWidth; ++x)
                line[x] = (x / 6 + y / 4) % 3 ? 0x00 : 0xFF;
        cupsRasterWritePixels(ras, line.data(), h.cupsBytesPerLine);
    }
    cupsRasterClose(ras);
    close(fd);
}

// stol skips the spaces after "VmRSS:" and stops at " kB", so the result is in kilobytes. It is -1
// when the line is absent.
long RssKb(int pid) {
    const std::string status = ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Seconds for kJobs jobs from the first Print-Job to the last one's completion.
double Batch(int port, const std::string& uri, const std::string& file, const char* format) {
    std::unique_ptr<http_t, HttpClose> http(httpConnect2("localhost", port, nullptr, AF_INET,
                                                         HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr));
    const auto start = Clock::now();
    int last = 0;
    // Jobs are sent back to back on one connection, and only the last job's completion is waited
    // for. The time ends when that job reaches a final state, and it includes a failed job.
    for (int i = 0; i < kJobs; ++i)
        last = Print(http.get(), uri, file, format);
    WaitUntil(600000, [&] { return Completed(http.get(), uri, last); });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Works on a copy, so the caller's order stays. For an even size it returns the upper of the two
// middle values, and v must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    ReceiptPrinter printer("127.0.93.1");
    PrinterAppServer app;
    // The && order means add is tried only when the printer is ready and the application is up.
    // Any of the three failing exits with 1.
    if (!printer.ready() || !app.ok() || !app.add("receipt", "setwell_80mm", printer.uri())) {
        std::fprintf(stderr, "the printer or the application did not start\n");
        return 1;
    }
    TempDir dir;
    WriteReceiptRaster(dir.file("receipt.pwg"));
    std::string text;
    // Thirty text lines with accented letters and the euro sign, so the text path gets non-ASCII
    // input.
    for (int i = 0; i < 30; ++i)
        text += "Item " + std::to_string(i) + "   Café crème   3,50 €\n";
    WriteFileBytes(dir.file("receipt.txt"), text);
    const std::string uri = app.printerUri("receipt");

    std::printf("setwell-printer-app to portwise-printer on loopback, %d jobs a batch, median "
                "of %d\n",
                kJobs, kRounds);
    // Each tuple is the printed label, the file name inside dir and the document-format sent with
    // Print-Job.
    for (const auto& [what, file, format] :
         {std::tuple{"PWG raster receipt (80 x 120 mm)", "receipt.pwg", "image/pwg-raster"},
          std::tuple{"text receipt (30 lines)", "receipt.txt", "text/plain"}}) {
        std::vector<double> rounds;
        for (int r = 0; r < kRounds; ++r)
            rounds.push_back(Batch(app.port(), uri, dir.file(file), format));
        std::printf("  %-36s %6.1f jobs/s\n", what, kJobs / Median(rounds));
    }
    {
        std::vector<double> single;
        std::unique_ptr<http_t, HttpClose> http(httpConnect2(
            "localhost", app.port(), nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr));
        // Five single receipts timed one at a time on a fresh connection; Median takes the third
        // of the sorted times.
        for (int r = 0; r < 5; ++r) {
            const auto start = Clock::now();
            const int job = Print(http.get(), uri, dir.file("receipt.txt"), "text/plain");
            WaitUntil(60000, [&] { return Completed(http.get(), uri, job); });
            single.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("  one text receipt, Print-Job to completed  %6.0f ms\n",
                    Median(single) * 1000);
    }
    std::printf("  RSS idle, 1 printer                  %6ld kB\n", RssKb(app.pid()));
    for (int i = 2; i <= 10; ++i)
        app.add("receipt" + std::to_string(i), "setwell_80mm",
                "socket://127.0.93." + std::to_string(i) + ":9100");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::printf("  RSS idle, 10 printers                %6ld kB\n", RssKb(app.pid()));
    return 0;
}
