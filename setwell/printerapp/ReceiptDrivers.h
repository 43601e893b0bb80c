#pragma once
// The application's drivers for PAPPL: one per series row, with the row's roll widths,
// resolution, margins, finishings and receipt options, and the print callbacks.

#include <pappl/pappl.h>

#include <vector>

// The driver list papplMainloop offers ("drivers", "add -m").
std::vector<pappl_pr_driver_t>& ReceiptDriverList();

// PAPPL's driver callback: fills a printer's driver data and attributes for driver_name.
bool SetUpDriver(pappl_system_t* system, const char* driver_name, const char* device_uri,
                 const char* device_id, pappl_pr_driver_data_t* data, ipp_t** attrs, void* cbdata);

// PAPPL's auto-add callback: the driver for a printer found on a port; nullptr when it is
// not one of the series.
const char* DriverForDevice(const char* device_info, const char* device_uri, const char* device_id,
                            void* cbdata);
