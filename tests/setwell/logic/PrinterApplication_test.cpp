/*
 * Checks the mapping between setwell ports and the printer application. PrinterAppDeviceUri turns
 * a port into the device URI the application is given. AppPrinterOfQueue reads a CUPS queue's
 * device URI back into the local application address and the printer name it leads to.
 */
#include "PrinterApplication.h"

#include <gtest/gtest.h>

TEST(PrinterApplication, SetwellPortsAsTheApplicationsDevices) {
    const std::pair<const char*, const char*> rows[] = {
        {"socket://192.0.2.10:9100", "socket://192.0.2.10:9100"},
        {"serial:/dev/ttyUSB0?baud=115200+bits=8+parity=none+flow=none+stop=1",
         "serial:/dev/ttyUSB0?baud=115200+bits=8+parity=none+flow=none+stop=1"},
        {"parallel:/dev/usb/lp0", "parallel:/dev/usb/lp0"},
        {"usb://VK/80mm%20Series%20Printer?serial=11101800002", "usblp://11101800002"},
        // No serial number: no way to find it again after a replug.
        {"usb://VK/80mm%20Series%20Printer", ""},
    };
    for (const auto& [port, device] : rows)
        EXPECT_EQ(PrinterAppDeviceUri(QString::fromLatin1(port)), QString::fromLatin1(device))
            << port;
}

TEST(PrinterApplication, QueuesThatLeadToAnApplicationOnThisComputer) {
    struct Row {
        const char* deviceUri;
        const char* app; // nullptr: not a driverless queue on a local application
        const char* name;
    };
    // A queue leads to an application only when it uses ipp to a loopback host with a port and an
    // /ipp/print/ path ending in a name. The name is percent-decoded, so shop%20till reads as shop
    // till; a CUPS /printers/ path or an empty name gives nothing.
    const Row rows[] = {
        {"ipp://localhost:8000/ipp/print/80mm_Series_Printer", "ipp://localhost:8000",
         "80mm_Series_Printer"},
        {"ipp://127.0.0.1:8001/ipp/print/shop%20till", "ipp://127.0.0.1:8001", "shop till"},
        {"ipp://[::1]:8000/ipp/print/p", "ipp://[::1]:8000", "p"},
        {"ipp://192.0.2.1:8000/ipp/print/p", nullptr, nullptr},
        {"ipp://localhost:631/printers/p", nullptr, nullptr},
        {"ipp://localhost:8000/ipp/print/", nullptr, nullptr},
        {"socket://127.0.0.1:9100", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Row& r : rows) {
        const auto ref = AppPrinterOfQueue(QString::fromLatin1(r.deviceUri));
        // The ASSERT stops a row whose answer has the wrong shape before ref is read.
        ASSERT_EQ(ref.has_value(), r.app != nullptr) << r.deviceUri;
        if (ref) {
            EXPECT_EQ(ref->appUri, QString::fromLatin1(r.app)) << r.deviceUri;
            EXPECT_EQ(ref->name, QString::fromUtf8(r.name)) << r.deviceUri;
            // The address it gave leads back to the same printer.
            EXPECT_EQ(AppPrinterOfQueue(PrinterAppPrinterUri(ref->appUri, ref->name))->name,
                      ref->name);
        }
    }
}
