#pragma once
// The page length a document needs on the roll. cups-filters scales each page into the job's
// page size, length included, so a page longer in proportion than that size (an 80 x 2000 mm
// receipt in an 80 x 297 mm page) would be shrunk to a narrow strip. Given the sizes of the
// document's pages, this finds the length that lets every page print at the roll's full width.
//
// Plain values and libcups option lists; no PDF reading here (see PdfPageSizes).

#include <optional>
#include <string>
#include <vector>

// A page as it shows, in points (its /Rotate applied).
struct PageBox {
    double width = 0;
    double height = 0;
};

// The job's page, all in points: the roll's width and the chosen length, the printable width
// and the blank margins above and below together (cups-filters fits a page into the printable
// area), and the longest length the driver takes.
struct RollPage {
    double width = 0;
    double length = 0;
    double printableWidth = 0;
    double marginsTopBottom = 0;
    double longest = 0;
};

// The length (points) of the job's page that lets every page be scaled to the printable width
// and be whole, at most the longest; nullopt when the chosen length already holds every page.
std::optional<double> LengthForPages(const std::vector<PageBox>& pages, const RollPage& roll);

// The job's page size from the PPD at ppdPath with the options marked; nullopt when the PPD
// cannot be read.
std::optional<RollPage> ReadRollPage(const char* ppdPath, const char* options);

// The options text with the page size replaced by a custom size of width x length points
// (PageSize, PageRegion, media and media-col dropped, so nothing names another size).
std::string WithCustomPageSize(const char* options, double width, double length);
