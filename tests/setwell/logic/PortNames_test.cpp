/*
 * Checks PortDisplayName, which gives the name shown for an installed port URI while the URI
 * itself stays as installed.
 */
#include "PortNames.h"

#include <gtest/gtest.h>

// Each port as a person names it; the URI stays what is installed.
TEST(PortNames, EachPortByTheNameAPersonGivesIt) {
    struct Row {
        const char* uri;
        const char* name;
    };
    // ttyS numbers count from 1, and ttyUSB and ttyACM count the same way as USB serial ports. A
    // USB printer's model and serial number come from the percent-decoded URI. Socket ports show
    // port 9100 when none is given and drop their path and query. A path with no known pattern
    // gets an unnumbered label, and an unknown scheme shows the URI itself.
    for (const Row& row : {
             Row{"serial:/dev/ttyS0?baud=115200", "Serial port 1 (/dev/ttyS0)"},
             Row{"serial:/dev/ttyS3?baud=9600+bits=8+parity=none+flow=hard+stop=1",
                 "Serial port 4 (/dev/ttyS3)"},
             Row{"serial:/dev/usb/ttyUSB0?baud=230400", "USB serial port 1 (/dev/usb/ttyUSB0)"},
             Row{"serial:/dev/ttyACM1", "USB serial port 2 (/dev/ttyACM1)"},
             Row{"serial:/tmp/run/ttyA", "Serial port (/tmp/run/ttyA)"},
             Row{"parallel:/dev/lp0", "Parallel port 1 (/dev/lp0)"},
             Row{"parallel:/dev/usb/lp0", "USB printer (/dev/usb/lp0)"},
             Row{"parallel:/dev/parport", "Parallel port (/dev/parport)"},
             Row{"usb://VK/80mm%20Series%20Printer?serial=11101800002",
                 "USB: 80mm Series Printer (serial 11101800002)"},
             Row{"usb://VK/VK-400", "USB: VK-400"},
             Row{"socket://192.0.2.10:9100", "Network printer 192.0.2.10:9100"},
             Row{"socket://192.0.2.10", "Network printer 192.0.2.10:9100"},
             Row{"socket://127.0.77.1:9100/?snmp=false", "Network printer 127.0.77.1:9100"},
             Row{"socket://192.0.2.11:4000", "Network printer 192.0.2.11:4000"},
             Row{"ipp://host/printers/q", "ipp://host/printers/q"},
         })
        EXPECT_EQ(PortDisplayName(QString::fromLatin1(row.uri)), QString::fromUtf8(row.name))
            << row.uri;
}
