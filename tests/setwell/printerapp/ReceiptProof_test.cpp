// What the printer application puts on paper, read back: a shop's PDF receipt through a
// driverless CUPS queue against its reviewed picture, and a QR code that a reader decodes after
// every way in (raw ESC/POS from a POS program, the same picture as a PNG over IPP, and inside a
// PDF through the driverless queue).

#include "BarcodeReader.h"
#include "PrinterAppServer.h"
#include "ScopedEnv.h"

#include <QImage>
#include <cups/cups.h>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Share of dots that differ between two pictures of one size; 1 when the sizes differ.
double DifferingDots(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    long long differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differing += (x.constScanLine(row)[col] < 128) != (y.constScanLine(row)[col] < 128);
    return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

// Ghostscript's anti-aliasing of glyph edges moves a few dots between its versions.
constexpr double kPictureTolerance = 0.003;

// A POS program's receipt: a line of text and a QR code (model 2, 6-dot modules, level M).
std::string QrReceipt(const std::string& data) {
    const std::size_t stored = data.size() + 3;
    return "\x1b@Table 7\n\x1b"
           "a\x01"s +
           "\x1d(k\x04\x00\x31\x41\x32\x00"s + "\x1d(k\x03\x00\x31\x43\x06"s +
           "\x1d(k\x03\x00\x31\x45\x31"s + "\x1d(k"s + static_cast<char>(stored & 0xFF) +
           static_cast<char>(stored >> 8) + "\x31\x50\x30"s + data + "\x1d(k\x03\x00\x31\x51\x30"s +
           "\n\n\x1dVB\x00"s;
}

// A PDF page of the picture at the printer's 203 dpi, as an application would send it
// (PostScript of its grey dots, made a PDF by Ghostscript).
bool WritePdfOf(const std::string& png, const std::string& pdf) {
    const QImage picture =
        QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
    if (picture.isNull())
        return false;
    constexpr double kPointsPerDot = 72.0 / 203.0;
    const double w = picture.width() * kPointsPerDot, h = picture.height() * kPointsPerDot;
    std::string ps =
        "%!PS\n<< /PageSize [" + std::to_string(w) + " " + std::to_string(h) +
        "] >> setpagedevice\n" + std::to_string(w) + " " + std::to_string(h) + " scale\n" +
        std::to_string(picture.width()) + " " + std::to_string(picture.height()) + " 8 [" +
        std::to_string(picture.width()) + " 0 0 -" + std::to_string(picture.height()) + " 0 " +
        std::to_string(picture.height()) + "] currentfile /ASCIIHexDecode filter image\n";
    static const char kHex[] = "0123456789abcdef";
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const unsigned char v = picture.constScanLine(y)[x];
            ps += kHex[v >> 4];
            ps += kHex[v & 0xF];
        }
        ps += '\n';
    }
    ps += ">\nshowpage\n";
    WriteFileBytes(pdf + ".ps", ps);
    return RunCommand({"ps2pdf", pdf + ".ps", pdf}).exitCode == 0;
}

std::string Decoded(const std::string& png) {
    return Decode(QImage(QString::fromStdString(png)), ZXing::BarcodeFormat::QRCode).text;
}

} // namespace

TEST(ReceiptProof, ReceiptsLookAsReviewedAndTheirQrCodeReads) {
    PrinterAppServer app;
    ASSERT_TRUE(app.ok()) << ReadFileBytes(app.file("err"));
    ReceiptPrinter printer("127.0.94.1");
    ASSERT_TRUE(printer.ready()) << printer.log();
    ASSERT_TRUE(app.add("receipt", "setwell_80mm", printer.uri())) << app.log();
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok()) << ReadFileBytes(cupsd.errorLog());
    ScopedEnv server("CUPS_SERVER", cupsd.server());
    const CommandResult add = RunCommand(
        {"lpadmin", "-p", "shop", "-E", "-v", app.printerUri("receipt"), "-m", "everywhere"},
        120000);
    ASSERT_EQ(add.exitCode, 0) << add.err;
    ASSERT_TRUE(DriverlessQueueReady(cupsd, "shop"));
    TempDir dir;
    std::size_t n = 0;

    // The shop's PDF receipt, dot for dot as reviewed: whole, upright, the page's width on the
    // roll's printed width (the driver's queue keeps the page's margins instead), the blank
    // page bottom trimmed.
    CommandResult r = RunCommand({"lp", "-d", "shop", PORTWISE_TEST_DATA "/driver_receipt.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string png = printer.receipt(++n);
    ASSERT_FALSE(png.empty()) << printer.log() << ReadFileBytes(cupsd.errorLog());
    const QImage receipt(QString::fromStdString(png));
    EXPECT_LE(DifferingDots(
                  receipt, QImage(QStringLiteral(PORTWISE_TEST_DATA "/driverless_receipt_80.png"))),
              kPictureTolerance)
        << png;

    // Raw ESC/POS from a POS program: the printer draws the QR code itself.
    const std::string data = "https://example.com/r/000512?t=11.90";
    WriteFileBytes(dir.file("qr.bin"), QrReceipt(data));
    r = RunCommand({"ipptool", "-f", dir.file("qr.bin"), "-d", "filetype=application/vnd.escpos",
                    app.printerUri("receipt"), "print-job.test"},
                   120000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string drawn = printer.receipt(++n);
    ASSERT_FALSE(drawn.empty()) << printer.log();
    EXPECT_EQ(Decoded(drawn), data) << drawn;

    // That picture as a PNG over IPP, as a phone's photo app sends it.
    r = RunCommand({"ipptool", "-f", drawn, "-d", "filetype=image/png", app.printerUri("receipt"),
                    "print-job.test"},
                   120000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    png = printer.receipt(++n);
    ASSERT_FALSE(png.empty()) << printer.log();
    EXPECT_EQ(Decoded(png), data) << png;

    // And inside a PDF an application prints through the driverless queue.
    ASSERT_TRUE(WritePdfOf(drawn, dir.file("qr.pdf")));
    r = RunCommand({"lp", "-d", "shop", dir.file("qr.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    png = printer.receipt(++n);
    ASSERT_FALSE(png.empty()) << printer.log() << ReadFileBytes(cupsd.errorLog());
    EXPECT_EQ(Decoded(png), data) << png;
    EXPECT_FALSE(Has(printer.log(), "error")) << printer.log();
}
