#pragma once
// How the application prints a job, on the PPD driver's library: raster pages (PWG and Apple
// raster, and PNG and JPEG through PAPPL's image filter) through the same rows, bands, trim,
// cut and drawer code as rastertosetwell; plain text through texttosetwell's layout in the
// printer's fonts; raw ESC/POS from POS software sent unchanged.

#include <pappl/pappl.h>

// The printer-specific format: ESC/POS as it is. A POS program selects it with
// document-format=application/vnd.escpos (CUPS: lp -o document-format=application/vnd.escpos,
// or "raw" on a driverless queue); unnamed data that starts with an ESC/POS command is typed
// so too.
constexpr const char* kEscPosFormat = "application/vnd.escpos";

// The raster callbacks of every series' driver.
bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned page);
bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                     unsigned y, const unsigned char* line);
bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                   unsigned page);
bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

// A job in the printer-specific format: its bytes to the printer, unchanged.
bool PrintRawFile(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

// The image/png filter: every PNG (1, 2 and 4-bit grey too, which PAPPL 1.3's own filter
// prints black) read as 8-bit grey over white, then PAPPL's scaling into the raster callbacks.
bool PrintPngFile(pappl_job_t* job, pappl_device_t* device, void* data);

// The text/plain filter.
bool PrintTextFile(pappl_job_t* job, pappl_device_t* device, void* data);

// Identify-Printer: a short slip with the message (or the printer's name), cut off, so the
// one printer among several on the counter shows itself.
void IdentifyPrinter(pappl_printer_t* printer, pappl_identify_actions_t actions,
                     const char* message);

// The web page's "Print Test Page": a text receipt naming the printer, its series and port,
// in the spool folder; buffer gets its path (nullptr when it cannot be written).
const char* MakeTestPage(pappl_printer_t* printer, char* buffer, size_t size);

// Types unnamed document data PAPPL does not know: ESC/POS, and plain text.
const char* DetectFormat(const unsigned char* header, size_t size, void* data);
