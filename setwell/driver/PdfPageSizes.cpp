/*
 * Lists each PDF page's trim box size with qpdf. Width and height are swapped for pages turned by
 * a quarter turn. Returns nullopt with qpdf's message when qpdf throws.
 */
#include "PdfPageSizes.h"

// qpdf's headers ask which of its smart-pointer forms to offer; only the current one is used.
#define POINTERHOLDER_TRANSITION 4
#include <cmath>
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace {
constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;
} // namespace

std::optional<std::vector<PageBox>> ReadPdfPageSizes(const std::string& path, std::string* error) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        std::vector<PageBox> pages;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle box = page.getTrimBox();
            if (!box.isRectangle()) {
                // A page without a rectangular trim box still takes its place with a default
                // PageBox, so the list keeps one entry per page.
                pages.push_back({});
                continue;
            }
            const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
            PageBox size{std::fabs(r.urx - r.llx), std::fabs(r.ury - r.lly)};
            QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
            if (rotate.isInteger()) {
                // Brings any /Rotate value, negative ones too, into 0 to 359: -90 gives 270, and
                // 270 % 180 is 90, so that page is swapped.
                const long long turn = (rotate.getIntValue() % kFullTurn + kFullTurn) % kFullTurn;
                if (turn % (2 * kQuarterTurn) == kQuarterTurn)
                    std::swap(size.width, size.height);
            }
            pages.push_back(size);
        }
        return pages;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}
