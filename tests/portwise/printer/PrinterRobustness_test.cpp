// portwise-printer against what hosts, other users and a full disk do to it: web clients that
// never finish a request, a host that keeps the print port without sending, links planted in
// its folder while it runs as root, and a disk that fills up. The real program on loopback,
// with the real portwise-cli as the other hosts.

#include "PrinterProcess.h"
#include "TcpPeer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

TEST(PrinterRobustness, OutlastsWebClientsThatSendNothingOrTooLittle) {
    const std::string address = "127.0.112.1";
    Printer printer({"--tcp", address});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    // A browser's spare connection sends nothing; a slow client half a request line.
    TcpPeer spare, slow;
    ASSERT_TRUE(spare.connect(address, 80));
    ASSERT_TRUE(slow.connect(address, 80));
    ASSERT_TRUE(slow.write("GET / HT"));
    // The web server gives up on both after a while, and serves on.
    EXPECT_TRUE(spare.seesEof(kDeadlineMs));
    EXPECT_TRUE(slow.seesEof(kDeadlineMs));
    const auto r = Cli({"probe", address});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(printer.stop(), 0) << printer.stderrText();
}
