#pragma once
// Receipt pictures in tests: the sample receipt rendered in-process, and how far two pictures
// differ.

#include "EscPosInterpreter.h"
#include "ReceiptRenderer.h"

#include <QImage>
#include <string>

// Share of dots (0-1) that differ between two pictures of equal size; 1 when the sizes differ.
inline double DifferingDots(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    long long differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col)
            differing += (p[col] < 128) != (q[col] < 128);
    }
    return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

// The receipt the bytes print on an 80 mm printer (the stream ends it if no cut does).
inline Receipt Interpret(const std::string& bytes) {
    EscPosInterpreter p({}, IdentityForPaper(80), kReadyPrinter);
    std::string reply;
    p.Feed(bytes, reply);
    return p.TakeReceipt(ReceiptEnd::StreamEnd);
}

// The reference picture of tests/data/printer_sample_receipt.bin, reviewed by eye once.
inline const char* ReferencePicture() {
    return PORTWISE_TEST_DATA "/printer_sample_receipt.png";
}
// Differences of font rasterising between machines stay below this share of dots.
constexpr double kPictureTolerance = 0.002;
