/*
 * Paints a Receipt into a one-bit image and saves it as a PNG. PrepareFonts must run before any
 * renderer is made, because the constructor builds its two pixel-sized fonts from the family it
 * picked. Render paints rasters and text cells into a reused colour band one slice at a time and
 * thresholds each band into the output. PaintCell draws a single cell, taking font glyphs from a
 * cache that Glyph fills on first use. SavePng writes the result through a .part file.
 */
#include "ReceiptRenderer.h"

#include "BoxDrawing.h"
#include "CodePages.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kBandHeight = 1024;
constexpr int kTallestGlyph = 24 * 8;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

QString& FontFamily() {
    static QString family;
    return family;
}

QImage RasterImage(const RasterMark& r) {
    QImage img(r.widthBytes * 8, r.height, QImage::Format_Mono);
    img.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255)});
    for (int row = 0; row < r.height; ++row)
        std::memcpy(img.scanLine(row), r.bits.data() + static_cast<std::size_t>(row) * r.widthBytes,
                    r.widthBytes);
    return img;
}

} // namespace

void ReceiptRenderer::PrepareFonts() {
    QString& family = FontFamily();
    if (!family.isEmpty())
        return;
    // The family is picked once per process: the last family in the font file whose name contains
    // "Mono". The system's fixed-pitch font stands in when the file cannot be loaded or has no
    // such family.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    for (const QString& f : families)
        if (f.contains(QLatin1String("Mono")))
            family = f;
    if (family.isEmpty())
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

ReceiptRenderer::ReceiptRenderer() {
    for (int font = 0; font < 2; ++font) {
        QFont f(FontFamily());
        f.setPixelSize(GlyphHeight(font));
        f.setStyleStrategy(QFont::NoAntialias); // a thermal dot is on or off
        f.setHintingPreference(QFont::PreferFullHinting);
        fonts_[font] = f;
    }
}

const QImage& ReceiptRenderer::Glyph(char32_t code, int font, bool wide, bool bold, bool white) {
    // The code point sits above bit 8, the font at bit 3, and wide, bold and white in bits 2 to 0.
    // For example, 'A' (0x41) in Font B, bold and black gives 0x4100 | 8 | 2 = 0x410A.
    const uint64_t key = static_cast<uint64_t>(code) << 8 | static_cast<uint64_t>(font) << 3 |
                         (wide ? 4u : 0u) | (bold ? 2u : 0u) | (white ? 1u : 0u);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    const int w = GlyphWidth(font, wide), h = GlyphHeight(font);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setFont(fonts_[font]);
        p.setPen(white ? Qt::white : Qt::black);
        const QString text = QString::fromUcs4(&code, 1);
        const QFontMetrics fm(fonts_[font]);
        // Centred across the cell; the baseline places the font's ascent-plus-descent box in the
        // middle vertically.
        const int x = (w - fm.horizontalAdvance(text)) / 2;
        const int baseline = (h - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
        p.drawText(QPoint(x, baseline), text);
        if (bold) // emphasis prints every dot twice, one dot apart
            p.drawText(QPoint(x + 1, baseline), text);
    }
    return cache_.emplace(key, std::move(img)).first->second;
}

void ReceiptRenderer::PaintCell(QPainter& p, const GlyphMark& g) {
    const bool reverse = g.flags & kGlyphReverse;
    if (reverse)
        p.fillRect(g.x, g.y, g.width, g.height, Qt::black);
    const bool wide = g.flags & kGlyphWide;
    // The glyph rectangle is the font cell magnified, without character spacing. The reverse fill
    // and the underline use width instead, which includes the spacing.
    const QRect glyph(g.x, g.y, GlyphWidth(g.font, wide) * g.scaleX,
                      GlyphHeight(g.font) * g.scaleY);
    const QColor ink = reverse ? Qt::white : Qt::black;
    if (g.code == kNoCharacter) {
        // A character the code page lacks (or a page the printer lacks): an empty box.
        p.fillRect(glyph.adjusted(2 * g.scaleX, 4 * g.scaleY, -2 * g.scaleX, -4 * g.scaleY), ink);
        p.fillRect(glyph.adjusted(4 * g.scaleX, 6 * g.scaleY, -4 * g.scaleX, -6 * g.scaleY),
                   reverse ? Qt::black : Qt::white);
    } else if (g.code != U' ' && !PaintBoxCharacter(p, g.code, glyph, g.scaleX, g.scaleY, ink)) {
        const QImage& img = Glyph(g.code, g.font, wide, g.flags & kGlyphBold, reverse);
        p.drawImage(QRect(g.x, g.y, img.width() * g.scaleX, img.height() * g.scaleY), img);
    }
    if (g.underline > 0)
        p.fillRect(g.x, g.y + g.height - g.underline, g.width, g.underline,
                   reverse ? Qt::white : Qt::black);
}

QImage ReceiptRenderer::Render(const Receipt& receipt) {
    // At least 8 x 8 dots, so a receipt with no length still makes an image.
    const int width = std::max(receipt.widthDots, 8);
    const int height = std::max(receipt.lengthDots, 8);
    QImage out(width, height, QImage::Format_Mono);
    // Index 0 is white and 1 is black; fill(0) makes the page white, so the bands below only need
    // to set black bits.
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    out.fill(0);

    std::vector<QImage> rasters;
    rasters.reserve(receipt.rasters.size());
    // Converted once per receipt rather than once per band. Their colour table makes 0 bits
    // transparent, so whatever lies beneath still shows.
    for (const auto& r : receipt.rasters)
        rasters.push_back(RasterImage(r));

    // Painted in bands so that a long receipt needs little memory; text comes line by line,
    // so the first run a band needs is never far behind the last one the band before needed.
    if (band_.width() != width)
        band_ = QImage(width, kBandHeight, QImage::Format_RGB32);
    QImage& band = band_;
    std::size_t first = 0;
    const auto& runs = receipt.runs;
    for (int top = 0; top < height; top += kBandHeight) {
        const int rows = std::min(kBandHeight, height - top);
        band.fill(Qt::white);
        {
            QPainter p(&band);
            // The translation lets every mark keep its paper coordinates inside the band.
            p.translate(0, -top);
            for (std::size_t i = 0; i < rasters.size(); ++i) {
                const RasterMark& r = receipt.rasters[i];
                const int h = r.height * r.scaleY;
                if (r.y < top + rows && r.y + h > top)
                    p.drawImage(QRect(r.x, r.y, r.widthBytes * 8 * r.scaleX, h), rasters[i]);
            }
            // Runs go top to bottom, so a run lying wholly above this band, even with the
            // kTallestGlyph margin (192 dots), is never needed again, and first only moves
            // forward. The break below stops at the first run that starts that margin below the
            // band.
            while (first < runs.size() && runs[first].y + kTallestGlyph <= top)
                ++first;
            for (std::size_t i = first; i < runs.size(); ++i) {
                const TextRun& run = runs[i];
                if (run.y - kTallestGlyph >= top + rows)
                    break;
                if (run.y >= top + rows || run.y + run.height <= top)
                    continue;
                std::size_t pos = run.first;
                for (uint32_t cell = 0; cell < run.count; ++cell)
                    PaintCell(p, run.Cell(NextUtf8(receipt.text, pos), cell));
            }
        }
        // A pixel with grey below 128 becomes a black dot. Dot x goes to byte x/8 with the
        // leftmost dot in the top bit, so x = 10 sets 0x20 in byte 1.
        for (int row = 0; row < rows; ++row) {
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(row));
            uchar* dst = out.scanLine(top + row);
            for (int x = 0; x < width; ++x)
                if (qGray(src[x]) < 128)
                    dst[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return out;
}

bool ReceiptRenderer::SavePng(const QImage& image, const std::string& path, std::string& error) {
    const QString target = QString::fromStdString(path);
    const QString part = target + QStringLiteral(".part");
    if (!image.save(part, "PNG")) {
        QFile::remove(part);
        error = "cannot write " + path;
        return false;
    }
    // QFile::rename does not replace an existing file, so the old PNG is removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        error = "cannot write " + path;
        return false;
    }
    return true;
}
