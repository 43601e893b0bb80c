#include "ReceiptDrivers.h"

#include "ReceiptOptions.h"
#include "ReceiptPrinting.h"
#include "ReceiptSeries.h"
#include "StatusWatch.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int kReceiptsPerMinute = 30;
constexpr int kShortestMm = 25;  // the PPD's MinSize: 28.35 pt
constexpr int kLongestMm = 3276; // the PPD's MaxSize: 9286.30 pt
constexpr int kHmmPerMm = 100;
// The PPD's fixed lengths, and the default.
constexpr int kLengthsMm[] = {100, 200, 297, 3276};
constexpr int kDefaultLengthMm = 297;

// Media names live as long as the program: PAPPL keeps the pointers. Printers are added from
// the server's client threads.
const char* Keep(const std::string& s) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<std::string>> kept;
    std::lock_guard lock(mutex);
    for (const auto& k : kept)
        if (*k == s)
            return k->c_str();
    kept.push_back(std::make_unique<std::string>(s));
    return kept.back()->c_str();
}

std::string SizeName(int widthMm, int lengthMm) {
    char name[64];
    std::snprintf(name, sizeof name, "om_%dx%dmm_%dx%dmm", widthMm, lengthMm, widthMm, lengthMm);
    return name;
}

void SetMedia(const ReceiptSeries& s, pappl_pr_driver_data_t* data) {
    data->num_media = 0;
    data->media[data->num_media++] =
        Keep("roll_max_" + std::to_string(s.paperMm) + "x" + std::to_string(kLongestMm) + "mm");
    data->media[data->num_media++] =
        Keep("roll_min_" + std::to_string(s.paperMm) + "x" + std::to_string(kShortestMm) + "mm");
    for (int length : kLengthsMm)
        data->media[data->num_media++] = Keep(SizeName(s.paperMm, length));

    data->left_right = s.sideMarginHmm;
    data->bottom_top = 0;
    data->num_source = 1;
    data->source[0] = "main-roll";
    data->num_type = 1;
    data->type[0] = "continuous";

    pappl_media_col_t& ready = data->media_ready[0];
    std::memset(&ready, 0, sizeof ready);
    std::snprintf(ready.size_name, sizeof ready.size_name, "%s",
                  SizeName(s.paperMm, kDefaultLengthMm).c_str());
    ready.size_width = s.paperMm * kHmmPerMm;
    ready.size_length = kDefaultLengthMm * kHmmPerMm;
    ready.left_margin = ready.right_margin = s.sideMarginHmm;
    std::snprintf(ready.source, sizeof ready.source, "main-roll");
    std::snprintf(ready.type, sizeof ready.type, "continuous");
    data->media_default = ready;
}

// The receipt options as vendor attributes: each with its -supported and -default values.
void SetVendorOptions(const ReceiptSeries& s, pappl_pr_driver_data_t* data, ipp_t* attrs) {
    data->num_vendor = 0;
    for (const ReceiptOption* o : OptionsOf(s)) {
        data->vendor[data->num_vendor++] = o->ipp;
        const std::string supported = std::string(o->ipp) + "-supported";
        const std::string fallback = std::string(o->ipp) + "-default";
        if (o->boolean) {
            ippAddBoolean(attrs, IPP_TAG_PRINTER, supported.c_str(), 1);
            ippAddBoolean(attrs, IPP_TAG_PRINTER, fallback.c_str(),
                          std::strcmp(o->values.front(), "true") == 0);
        } else {
            ippAddStrings(attrs, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), supported.c_str(),
                          static_cast<int>(o->values.size()), nullptr, o->values.data());
            ippAddString(attrs, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), fallback.c_str(),
                         nullptr, o->values.front());
        }
    }
}

} // namespace

std::vector<pappl_pr_driver_t>& ReceiptDriverList() {
    static std::vector<pappl_pr_driver_t> list = [] {
        std::vector<pappl_pr_driver_t> l;
        for (const ReceiptSeries& s : ReceiptSeriesTable())
            l.push_back({s.driverName, s.model, nullptr, nullptr});
        return l;
    }();
    return list;
}

bool SetUpDriver(pappl_system_t* system, const char* driver_name, const char* device_uri,
                 const char*, pappl_pr_driver_data_t* data, ipp_t** attrs, void*) {
    const ReceiptSeries* s = SeriesByDriver(driver_name ? driver_name : "");
    if (!s)
        return false;
    if (device_uri && std::strncmp(device_uri, "usb://", 6) == 0) {
        // libusb would take the printer from the kernel's usblp driver, and so from CUPS and
        // Portwise: the maker's USB printers are usblp://SERIAL here.
        papplLog(system, PAPPL_LOGLEVEL_ERROR,
                 "USB printers are added as usblp://SERIAL-NUMBER (see \"devices\"), not %s.",
                 device_uri);
        return false;
    }
    std::snprintf(data->make_and_model, sizeof data->make_and_model, "VK %s", s->model);
    data->rstartjob_cb = StartRasterJob;
    data->rstartpage_cb = StartRasterPage;
    data->rwriteline_cb = WriteRasterLine;
    data->rendpage_cb = EndRasterPage;
    data->rendjob_cb = EndRasterJob;
    data->printfile_cb = PrintRawFile;
    data->delete_cb = StopStatusWatch;
    data->format = kEscPosFormat;

    data->kind = PAPPL_KIND_RECEIPT;
    data->ppm = kReceiptsPerMinute;
    data->has_supplies = true;
    data->input_face_up = data->output_face_up = true;
    // A receipt is never turned: a wide picture is made narrower, not rotated onto the roll.
    data->orient_default = IPP_ORIENT_PORTRAIT;
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME;
    data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
    data->content_default = PAPPL_CONTENT_AUTO;
    data->quality_default = IPP_QUALITY_NORMAL;
    data->scaling_default = PAPPL_SCALING_AUTO;
    // Grey only: the library dithers (error diffusion) as the PPD driver does, from 8 bits.
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SGRAY_8 | PAPPL_PWG_RASTER_TYPE_BLACK_8;
    data->sides_supported = data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->duplex = PAPPL_DUPLEX_NONE;
    data->finishings = PAPPL_FINISHINGS_TRIM;
    data->num_resolution = 1;
    data->x_resolution[0] = data->x_default = s->head.dpiX;
    data->y_resolution[0] = data->y_default = s->head.dpiY;
    data->borderless = false;
    data->tracking_supported = PAPPL_MEDIA_TRACKING_CONTINUOUS;
    data->identify_cb = IdentifyPrinter;
    data->testpage_cb = MakeTestPage;
    data->identify_supported = data->identify_default = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
    SetMedia(*s, data);

    *attrs = ippNew();
    SetVendorOptions(*s, data, *attrs);
    // What IPP Everywhere asks of every printer and PAPPL 1.3 leaves to the driver: one side,
    // one rendering (the driver's dithering), no preferred-attributes request.
    ippAddString(*attrs, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "pwg-raster-document-sheet-back", nullptr, "normal");
    ippAddString(*attrs, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "print-rendering-intent-default", nullptr, "auto");
    ippAddString(*attrs, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
                 "print-rendering-intent-supported", nullptr, "auto");
    ippAddBoolean(*attrs, IPP_TAG_PRINTER, "preferred-attributes-supported", 0);
    return true;
}

const char* DriverForDevice(const char*, const char* device_uri, const char* device_id, void*) {
    if (device_uri && std::strncmp(device_uri, "usb://", 6) == 0)
        return nullptr; // the same printers are listed as usblp://
    // The maker's printers name their model in the IEEE 1284 device ID ("MDL:80mm Series
    // Printer;").
    for (const ReceiptSeries& s : ReceiptSeriesTable())
        if (device_id && std::strstr(device_id, s.model))
            return s.driverName;
    // The usblp scheme lists the maker's USB printers only: the 80 mm series is the one sold
    // with USB.
    if (device_uri && std::strncmp(device_uri, "usblp://", 8) == 0)
        return ReceiptSeriesTable().front().driverName;
    return nullptr;
}
