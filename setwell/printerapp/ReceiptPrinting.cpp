/*
 * Holds PAPPL's print callbacks for the receipt series. Raster jobs run StartRasterJob,
 * StartRasterPage, WriteRasterLine for each line, EndRasterPage and EndRasterJob, all sharing one
 * RasterJob kept as the job's data. Raw ESC/POS files are copied to the device unchanged, PNG
 * files go through papplJobFilterImage, and plain text is decoded, laid out and fed through
 * TextReceipt. Each print path waits until the printer can print before sending. IdentifyPrinter,
 * MakeTestPage and DetectFormat serve identify requests, test pages and format detection.
 */
#include "ReceiptPrinting.h"

#include "PrinterLink.h"
#include "RasterBands.h"
#include "RasterRows.h"
#include "ReceiptJob.h"
#include "ReceiptOptions.h"
#include "ReceiptSeries.h"
#include "TextFeed.h"
#include "TextReceipt.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// A status ask is a write plus a bounded wait for the answer, so during a raster job it happens at
// most once every two seconds, not on every line.
constexpr auto kStatusEvery = std::chrono::seconds(2); // during a job, between bands
constexpr std::size_t kReadChunk = 64 * 1024;
// Used to turn the head's dots into points: dots × 72 / dpi.
constexpr double kPointsPerInch = 72.0;

// Deleter so unique_ptr frees PAPPL print options with papplJobDeletePrintOptions.
struct OptionsDelete {
    void operator()(pappl_pr_options_t* o) const { papplJobDeletePrintOptions(o); }
};

// Owns a descriptor and closes it once, on destruction; a negative value, from a failed open, is
// held but never closed. Copying is deleted so two owners never close the same descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// nullptr when the printer's driver name is not one of the series.
const ReceiptSeries* SeriesOf(pappl_job_t* job) {
    return SeriesByDriver(papplPrinterGetDriverName(papplJobGetPrinter(job)));
}

// Forwards the job's vendor attributes as name and value pairs, and turns PAPPL's trim finishing
// bit into the "finishings" pair that SettingsFor looks for.
DriverSettings SettingsOf(const ReceiptSeries& series, const pappl_pr_options_t* options) {
    std::vector<std::pair<std::string, std::string>> ipp;
    for (int i = 0; i < options->num_vendor; ++i)
        ipp.emplace_back(options->vendor[i].name, options->vendor[i].value);
    if (options->finishings & PAPPL_FINISHINGS_TRIM)
        ipp.emplace_back("finishings", "trim");
    return SettingsFor(series, ipp);
}

// Each write goes straight to the device, and papplDeviceWrite's result is returned. Only the
// device pointer is captured, so the sink must not outlive the open device.
PrinterOutput::Sink DeviceSink(pappl_device_t* device) {
    return [device](const char* data, std::size_t size) {
        return papplDeviceWrite(device, data, size);
    };
}

// One raster job: the driver library's objects, alive from the job's start to its end.
struct RasterJob {
    // The members are built in declaration order, and receipt and bands take the member settings
    // and out, not the argument: settings and out must stay declared before them.
    RasterJob(const DriverSettings& s, pappl_device_t* device)
        : settings(s), out(DeviceSink(device)), receipt(settings, out), bands(settings, out) {}

    DriverSettings settings;
    PrinterOutput out;
    ReceiptJob receipt;
    RasterBands bands;
    // Set for each page by StartRasterPage and reset by EndRasterPage; WriteRasterLine refuses
    // lines while it is empty.
    std::optional<RasterRows> rows;
    // One converted row, sized to RowBytes for the current page.
    std::vector<uint8_t> row;
    // Time of the last status ask. It starts at construction, so the first in-job ask comes at
    // least two seconds after the job starts.
    Clock::time_point asked = Clock::now();
};

// The RasterJob that StartRasterJob stored; nullptr before that and after EndRasterJob.
RasterJob* RasterOf(pappl_job_t* job) {
    return static_cast<RasterJob*>(papplJobGetData(job));
}

// During a long job: asks again now and then, and holds the rest while the printer cannot
// print (it keeps what it has, and gets the rest when it can).
bool StillReady(pappl_job_t* job, pappl_device_t* device, RasterJob& r) {
    // With an ask at t=0 s, a line at t=1.5 s returns at once with no device traffic.
    if (Clock::now() - r.asked < kStatusEvery)
        return true;
    // The pending band and the device buffer go out first, so all data sent so far reaches the
    // printer ahead of the status query.
    r.bands.FlushBand();
    papplDeviceFlush(device);
    const bool ready = WaitUntilReady(job, device);
    r.asked = Clock::now();
    return ready;
}

} // namespace

// The RasterJob is made only once the printer is ready. Its start commands are flushed at once,
// and ownership passes to the job's data through release(); EndRasterJob takes it back.
bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device) {
    const ReceiptSeries* series = SeriesOf(job);
    if (!series || !WaitUntilReady(job, device))
        return false;
    auto r = std::make_unique<RasterJob>(SettingsOf(*series, options), device);
    r->receipt.Begin();
    r->out.Flush();
    papplJobSetData(job, r.release());
    return true;
}

bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*,
                     unsigned page) {
    RasterJob* r = RasterOf(job);
    if (!r)
        return false;
    // A copy, so the adjusted bounding box does not change the job's options.
    cups_page_header2_t header = options->header;
    // PWG raster covers the whole sheet: the head's first dot is where the paper's side
    // margin ends.
    const SeriesHead& head = r->settings.head;
    // A 150 pt sheet with a 384-dot head at 192 dpi prints 144 pt, so the left edge is (150 − 144)
    // / 2 = 3 pt. A sheet no wider than the head gets 0.
    const double sheet = header.PageSize[0];
    const double printed = head.dots * kPointsPerInch / head.dpiX;
    header.cupsImagingBBox[0] = sheet > printed ? static_cast<float>((sheet - printed) / 2) : 0;
    // An empty string means the page is supported. Otherwise the reason is logged and the page
    // fails as document-unprintable.
    if (const std::string why = RasterRows::Unsupported(header, head); !why.empty()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Page %u: %s", page, why.c_str());
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_UNPRINTABLE_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    r->rows.emplace(header, head);
    r->row.assign(static_cast<std::size_t>(r->rows->RowBytes()), 0);
    r->bands.BeginPage();
    return true;
}

bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device, unsigned y,
                     const unsigned char* line) {
    RasterJob* r = RasterOf(job);
    // After an earlier send failure every later line is refused, which ends the job.
    if (!r || !r->rows || r->out.Failed())
        return false;
    // RowsFor(y) gives how many head rows this input line becomes: zero skips it, and more than
    // one converts and sends the same line again.
    for (int n = r->rows->RowsFor(y); n > 0; --n) {
        r->rows->Convert(line, r->row.data());
        if (!r->bands.Row(r->row.data()))
            return false;
    }
    // A false from the status wait, on cancel or shutdown, ends the job.
    return StillReady(job, device, *r);
}

bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device, unsigned) {
    RasterJob* r = RasterOf(job);
    if (!r || !r->rows)
        return false;
    // Reset first, so a stray line for this page is refused.
    r->rows.reset();
    // A cancelled page sends only its whole band, not the page's end commands. It still returns
    // true, so EndRasterJob runs and frees the RasterJob.
    if (papplJobIsCanceled(job)) {
        r->bands.FlushBand();
        return true;
    }
    const bool ok = r->bands.EndPage();
    // Told whether the page put anything on paper.
    r->receipt.EndPage(r->bands.PagePrinted());
    r->out.Flush();
    papplDeviceFlush(device);
    return ok && !r->out.Failed();
}

bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    // Ownership is taken back and the job's data cleared before any return, so the RasterJob is
    // deleted exactly once. It is null when StartRasterJob failed.
    std::unique_ptr<RasterJob> r(RasterOf(job));
    papplJobSetData(job, nullptr);
    if (!r)
        return false;
    // A cancelled job ends with whole commands only: no cut, no drawer.
    if (!papplJobIsCanceled(job))
        r->receipt.Finish();
    else
        r->bands.FlushBand();
    r->out.Flush();
    papplDeviceFlush(device);
    if (r->out.Failed()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot send to the printer: %s",
                    r->out.Error().c_str());
        return false;
    }
    return true;
}

// The file already holds printer commands and is copied in 64 KiB chunks. It is opened before the
// wait, so a missing file fails at once instead of after the printer is ready. A cancel returns
// true with part of the data sent; interrupted reads are retried.
bool PrintRawFile(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    FileDescriptor in(open(papplJobGetFilename(job), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot open the print data: %s",
                    std::strerror(errno));
        return false;
    }
    if (!WaitUntilReady(job, device))
        return false;
    std::vector<char> buffer(kReadChunk);
    for (;;) {
        if (papplJobIsCanceled(job))
            return true;
        const ssize_t n = read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot read the print data: %s",
                        std::strerror(errno));
            return false;
        }
        if (n == 0)
            break;
        if (papplDeviceWrite(device, buffer.data(), static_cast<std::size_t>(n)) < 0)
            return false;
    }
    papplDeviceFlush(device);
    return true;
}

// The Free guard runs png_image_free on every return path after the header read.
bool PrintPngFile(pappl_job_t* job, pappl_device_t* device, void*) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    struct Free {
        png_image& image;
        ~Free() { png_image_free(&image); }
    } release{image};
    if (!png_image_begin_read_from_file(&image, papplJobGetFilename(job))) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The PNG file cannot be read: %s", image.message);
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    int maxWidth = 0, maxHeight = 0;
    // The image is read as one byte per pixel, so width × height is its byte size: 1000 × 2000 is
    // 2,000,000 bytes, checked against PAPPL's limit along with each dimension.
    const std::size_t maxBytes = papplSystemGetMaxImageSize(
        papplPrinterGetSystem(papplJobGetPrinter(job)), &maxWidth, &maxHeight);
    if (image.width < 1 || image.height < 1 || image.width > static_cast<unsigned>(maxWidth) ||
        image.height > static_cast<unsigned>(maxHeight) ||
        static_cast<std::size_t>(image.width) * image.height > maxBytes) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The PNG image (%ux%u) is too large to print.",
                    image.width, image.height);
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_UNPRINTABLE_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    image.format = PNG_FORMAT_GRAY; // alpha is composed over the white background below
    // Stride 0 packs the rows: width × height bytes.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_color background{0xFF, 0xFF, 0xFF};
    if (!png_image_finish_read(&image, &background, pixels.data(), 0, nullptr)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The PNG file cannot be read: %s", image.message);
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    std::unique_ptr<pappl_pr_options_t, OptionsDelete> options(
        papplJobCreatePrintOptions(job, 1, false));
    // A receipt is never turned: a wide picture is made narrower, not rotated onto the roll.
    if (options->orientation_requested == IPP_ORIENT_NONE)
        options->orientation_requested = IPP_ORIENT_PORTRAIT;
    // No resolution in the file: PAPPL fits it to the roll's printed width.
    return papplJobFilterImage(job, device, options.get(), pixels.data(),
                               static_cast<int>(image.width), static_cast<int>(image.height), 1, 0,
                               true);
}

// The settings, the file and both character conversions are checked before waiting for the
// printer, so bad input fails without holding the queue.
bool PrintTextFile(pappl_job_t* job, pappl_device_t* device, void*) {
    const ReceiptSeries* series = SeriesOf(job);
    if (!series)
        return false;
    std::unique_ptr<pappl_pr_options_t, OptionsDelete> options(
        papplJobCreatePrintOptions(job, 1, false));
    const DriverSettings settings = SettingsOf(*series, options.get());
    FileDescriptor in(open(papplJobGetFilename(job), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot open the text: %s", std::strerror(errno));
        return false;
    }
    // The printer's table follows the code-page option: pc437 uses CP437, anything else CP858. The
    // probe only checks that the input charset can be decoded.
    PrinterCharset charset(settings.codeTable == kCodeTablePc437 ? "CP437" : "CP858");
    TextDecoder probe(settings.charset);
    if (!charset.Ok() || !probe.Ok()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The C library has no conversion for the text.");
        return false;
    }
    if (!WaitUntilReady(job, device))
        return false;
    PrinterOutput out(DeviceSink(device));
    ReceiptJob receipt(settings, out);
    TextReceipt text(settings, out, receipt);
    receipt.Begin();
    text.Begin();
    uint64_t missing = 0;
    std::vector<char> buffer(kReadChunk);
    // Zero or negative copies print one.
    const int copies = options->copies > 0 ? options->copies : 1;
    for (int copy = 0; copy < copies; ++copy) {
        // Each copy rereads the file from the start with a new layout, decoder and feed, so no
        // partial line or half-decoded character carries over from the copy before.
        if (lseek(in.get(), 0, SEEK_SET) != 0)
            return false;
        const SeriesHead& head = settings.head;
        TextLayout layout(head.textWidth, settings.fontB ? head.fontB : head.fontA,
                          [&](const std::vector<TextCell>& line) { text.Line(line); });
        TextDecoder decoder(settings.charset);
        TextFeed feed(head, settings.fontB, charset, layout, [&] { text.EndPage(); });
        std::u32string chars;
        for (;;) {
            // A cancel flushes what is buffered and returns true without receipt.Finish.
            if (papplJobIsCanceled(job)) {
                out.Flush();
                papplDeviceFlush(device);
                return true;
            }
            const ssize_t n = read(in.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot read the text: %s",
                            std::strerror(errno));
                return false;
            }
            chars.clear();
            // At end of file the decoder gives up what it still holds before the loop ends.
            if (n == 0)
                decoder.Finish(chars);
            else
                decoder.Decode(buffer.data(), static_cast<std::size_t>(n), chars);
            for (char32_t c : chars)
                feed.Put(c);
            if (n == 0)
                break;
            // A failed send stops reading this copy; the failure is logged after Finish, once all
            // copies have run.
            if (!out.Flush())
                break;
        }
        feed.Finish();
        // Counted over all copies.
        missing += feed.Missing();
        // Between copies only; the last copy ends with Finish.
        if (copy + 1 < copies)
            receipt.EndCopy();
    }
    receipt.Finish();
    out.Flush();
    papplDeviceFlush(device);
    if (missing > 0)
        papplLogJob(job, PAPPL_LOGLEVEL_INFO,
                    "%llu characters the printer cannot show printed as \"?\".",
                    static_cast<unsigned long long>(missing));
    if (out.Failed()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot send to the printer: %s",
                    out.Error().c_str());
        return false;
    }
    return true;
}

// Prints "*** message ***", or the printer's name when the message is empty, with the series'
// default settings.
void IdentifyPrinter(pappl_printer_t* printer, pappl_identify_actions_t, const char* message) {
    const ReceiptSeries* series = SeriesByDriver(papplPrinterGetDriverName(printer));
    if (!series)
        return;
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    // papplPrinterOpenDevice gives nullptr while the device is open for a job.
    if (!device)
        return; // printing: the printer shows itself with the job
    const DriverSettings settings = SettingsFor(*series, {});
    PrinterOutput out(DeviceSink(device));
    ReceiptJob receipt(settings, out);
    receipt.Begin();
    std::string& b = out.Buffer();
    b += "*** ";
    // Only printable ASCII of the message: it goes to the printer as it is.
    const std::string text = message && *message ? message : papplPrinterGetName(printer);
    for (char c : text)
        b += (c >= 0x20 && c < 0x7F) ? c : '?';
    b += " ***\n";
    receipt.EndPage(true);
    receipt.Finish();
    out.Flush();
    papplDeviceFlush(device);
    papplPrinterCloseDevice(printer);
}

// Writes the test text to a file from papplPrinterOpenFile and returns the path it put in buffer,
// or nullptr when the series is unknown, the file cannot be opened, or the text is not written in
// full.
const char* MakeTestPage(pappl_printer_t* printer, char* buffer, size_t size) {
    const ReceiptSeries* series = SeriesByDriver(papplPrinterGetDriverName(printer));
    FileDescriptor out(
        papplPrinterOpenFile(printer, buffer, size, nullptr, "testpage", "txt", "w"));
    if (!series || out.get() < 0)
        return nullptr;
    const std::string text =
        std::string("TEST RECEIPT\n\n") + "Printer: " + papplPrinterGetName(printer) +
        "\nModel:   " + series->model + "\nPort:    " + papplPrinterGetDeviceURI(printer) +
        "\n\nCafé crème 3,50 €\n中文打印测试\n";
    return write(out.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size())
               ? buffer
               : nullptr;
}

// Output: any ESC, GS, FS or DLE first byte gives the raw ESC/POS format; "%PDF" and any control
// byte other than tab, LF, CR or FF give nullptr; anything else, including bytes of 0x80 and
// above, gives text/plain. "Hello\n" is text, 1B 40 is ESC/POS, and an empty header is nullptr.
const char* DetectFormat(const unsigned char* header, size_t size, void*) {
    if (size == 0)
        return nullptr;
    constexpr unsigned char kEsc = 0x1B, kGs = 0x1D, kFs = 0x1C, kDle = 0x10;
    if (header[0] == kEsc || header[0] == kGs || header[0] == kFs || header[0] == kDle)
        return kEscPosFormat;
    if (size >= 4 && std::memcmp(header, "%PDF", 4) == 0)
        return nullptr;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = header[i];
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return nullptr;
    }
    return "text/plain";
}
