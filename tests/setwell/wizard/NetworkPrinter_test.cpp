#include "NetworkPrinter.h"
#include "NetworkPrinterEntry.h"
#include "TcpPeer.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(NetworkPrinter, AddressesAndPorts) {
    struct Row {
        const char* text;
        int port;
        const char* uri; // nullptr: refused
    };
    // Each row gives the text, the default port and the expected URI; a port after a colon wins
    // over the default (9101 over 9100), and surrounding spaces are trimmed; ports 0 and 65536,
    // short dotted forms, an octet of 256, names, IPv6 and empty text are all refused.
    for (const Row& row : {
             Row{"192.0.2.10", 9100, "socket://192.0.2.10:9100"},
             Row{" 192.0.2.10 ", 4000, "socket://192.0.2.10:4000"},
             Row{"192.0.2.10:9101", 9100, "socket://192.0.2.10:9101"},
             Row{"192.0.2.10", 0, nullptr},
             Row{"192.0.2.10", 65536, nullptr},
             Row{"192.0.2.10:0", 9100, nullptr},
             Row{"192.0.2.10:x", 9100, nullptr},
             Row{"192.0.2", 9100, nullptr},
             Row{"10.1", 9100, nullptr},
             Row{"192.0.2.256", 9100, nullptr},
             Row{"printer.local", 9100, nullptr},
             Row{"2001:db8::1", 9100, nullptr},
             Row{"", 9100, nullptr},
         }) {
        const auto a = ParseNetworkAddress(QString::fromLatin1(row.text), row.port);
        EXPECT_EQ(a.has_value(), row.uri != nullptr) << row.text;
        // The URI is compared only when both sides expect an address, so a has_value mismatch is
        // reported once, by the line above.
        if (a && row.uri) {
            EXPECT_EQ(NetworkPrinterUri(*a), QString::fromLatin1(row.uri));
        }
    }
}

// The address is checked by connecting to it: a printer that takes the connection is offered,
// one that refuses or keeps silent is not, with the reason.
TEST(NetworkPrinter, CheckedByConnectingBeforeItIsOffered) {
    // A loopback listener on a 127.0.10.x address gives the check a peer that takes the
    // connection.
    TcpPeer printer("127.0.10.21", 9100);
    ASSERT_TRUE(printer.ok());
    NetworkPrinterEntry entry;
    ASSERT_TRUE(entry.Read(QStringLiteral("127.0.10.21"), NetworkPrinterEntry::kDefaultPort));
    EXPECT_EQ(entry.CheckingText(), QStringLiteral("Connecting to 127.0.10.21:9100 ..."));
    EXPECT_TRUE(entry.Check()) << entry.Status().toStdString();
    EXPECT_TRUE(entry.Status().isEmpty());
    EXPECT_EQ(entry.Uri(), QStringLiteral("socket://127.0.10.21:9100"));
    // The listener must see the check's connection arrive, proving the check really connected.
    EXPECT_TRUE(printer.accept(5000));

    // Nothing listens there: refused at once.
    ASSERT_TRUE(entry.Read(QStringLiteral("127.0.10.22"), 9100));
    EXPECT_FALSE(entry.Check());
    EXPECT_EQ(entry.Status(),
              QStringLiteral("No printer answers at 127.0.10.22:9100: Connection refused."));

    // Read itself refuses text that is not an address and puts the reason in Status before any
    // Check.
    EXPECT_FALSE(entry.Read(QStringLiteral("192.0.2"), 9100));
    EXPECT_TRUE(entry.Status().contains(QStringLiteral("IPv4 address")));
}

TEST(NetworkPrinter, APrinterThatNeverAnswersIsGivenUpInTime) {
    SilentListener silent("127.0.10.23", 9100, true);
    ASSERT_TRUE(silent.ok());
    NetworkPrinterEntry entry;
    ASSERT_TRUE(entry.Read(QStringLiteral("127.0.10.23"), 9100));
    // The silent listener never answers, so Check must give up within the limit passed and fail,
    // naming the timeout in Status.
    EXPECT_FALSE(entry.Check(300ms));
    EXPECT_EQ(
        entry.Status(),
        QStringLiteral("No printer answers at 127.0.10.23:9100: no answer within 1 seconds."));
}
