#pragma once
// A real barcode reader (zxing-cpp) on the pictures the printer draws.

#include <QImage>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <cstring>
#include <string>

struct Read {
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    std::string text;
};

// What a reader finds in the picture (a margin of white paper around it, as a scanner sees).
inline Read Decode(const QImage& picture,
                   ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any) {
    QImage paper(picture.width() + 64, picture.height() + 64, QImage::Format_Grayscale8);
    paper.fill(255);
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        std::memcpy(paper.scanLine(y + 32) + 32, gray.constScanLine(y),
                    static_cast<std::size_t>(gray.width()));
#if __has_include(<ZXing/ReaderOptions.h>)
    // zxing-cpp 2 (Debian 13): ReaderOptions, and Codabar's start and stop always read.
    ZXing::ReaderOptions hints;
#else
    // zxing-cpp 1 (Debian 12): read Codabar's start and stop as version 2 does.
    ZXing::DecodeHints hints;
    hints.setReturnCodabarStartEnd(true);
#endif
    hints.setFormats(formats);
    hints.setTryHarder(true);
    const auto result =
        ZXing::ReadBarcode({paper.constBits(), paper.width(), paper.height(),
                            ZXing::ImageFormat::Lum, static_cast<int>(paper.bytesPerLine())},
                           hints);
    return {result.format(), result.isValid() ? result.text() : std::string()};
}
