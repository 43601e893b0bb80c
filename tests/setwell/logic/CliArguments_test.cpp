/*
 * Feeds ParseCliArguments whole argument lists and checks the command it picks, the option fields
 * it fills and the error text it gives. The good lines check that each option lands in its own
 * field: series, port, serial settings, default, usb, driverless and printer app. They also check
 * that a help flag or help command wins over anything else on the line, even a bad series or an
 * unknown option. The bad lines check only that the error contains its reason, so the rest of the
 * wording may change.
 */
#include "CliArguments.h"

#include <gtest/gtest.h>

using Command = CliArguments::Command;

TEST(CliArguments, GoodLines) {
    // The series is named on the line by its width alone, and the result points at that series'
    // record: its installedName is checked here and its seriesName in the next case.
    auto a = ParseCliArguments(
        {"install", "--series", "80", "--port", "socket://127.0.0.1:9100", "--default"});
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.command, Command::Install);
    EXPECT_EQ(a.series->installedName, QStringLiteral("80mm Series Printer"));
    EXPECT_EQ(a.port, QStringLiteral("socket://127.0.0.1:9100"));
    EXPECT_TRUE(a.makeDefault);
    EXPECT_FALSE(a.usb);

    // The five fields of the serial text land in ComSettings in order: speed, parity, data bits,
    // stop bits and flow, each letter kept as written on the line.
    a = ParseCliArguments({"install", "--usb", "--series", "57", "--serial", "19200,e,7,2,x"});
    ASSERT_TRUE(a.error.isEmpty());
    EXPECT_TRUE(a.usb);
    EXPECT_EQ(a.series->seriesName, QStringLiteral("57mm Series Printer"));
    EXPECT_EQ(a.serial, (ComSettings{19200, 'e', 7, '2', 'x'}));

    // On install a printer app comes with --driverless; on remove it is given alone, and
    // driverless stays false.
    a = ParseCliArguments(
        {"install", "--series", "58", "--driverless", "--printer-app", "ipp://127.0.0.1:8001"});
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_TRUE(a.driverless);
    EXPECT_EQ(a.printerApp, QStringLiteral("ipp://127.0.0.1:8001"));
    // A bracketed IPv6 loopback address with a port is taken as an application on this computer.
    a = ParseCliArguments({"remove", "--series", "58", "--printer-app", "ipp://[::1]:8000"});
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_FALSE(a.driverless);

    // An empty line gives Usage, and --version alone gives Version.
    EXPECT_EQ(ParseCliArguments({"ports"}).command, Command::Ports);
    EXPECT_EQ(ParseCliArguments({"count", "--series", "58"}).command, Command::Count);
    EXPECT_EQ(ParseCliArguments({"remove", "--series", "76"}).command, Command::Remove);
    EXPECT_EQ(ParseCliArguments({}).command, Command::Usage);
    EXPECT_EQ(ParseCliArguments({"--version"}).command, Command::Version);
    // Help for the program, or for the command it follows, whatever else the line holds.
    const std::vector<std::pair<QStringList, const char*>> help = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"help", "count"}, "count"},
        {{"install", "--series", "99", "-h"}, "install"},
        {{"remove", "--help", "--bogus"}, "remove"},
    };
    // The topic is the command help was asked for, or empty for help on the program itself.
    for (const auto& [args, topic] : help) {
        const auto a = ParseCliArguments(args);
        EXPECT_EQ(a.command, Command::Help) << args.join(' ').toStdString();
        EXPECT_EQ(a.topic, QString::fromLatin1(topic)) << args.join(' ').toStdString();
    }
}

TEST(CliArguments, BadLinesSayWhy) {
    // The printer-app address must be ipp, to a loopback host, with a port and nothing after it; a
    // scheme, a host, a missing port, a path or an address that is not valid each fail that rule.
    const std::vector<std::pair<QStringList, const char*>> rows = {
        {{"frobnicate"}, "Unknown command"},
        {{"--frobnicate"}, "Unknown option \"--frobnicate\""},
        {{"help", "frobnicate"}, "Unknown command"},
        {{"ports", "extra"}, "Unexpected argument \"extra\""},
        {{"install"}, "--series"},
        {{"install", "--series"}, "needs a value"},
        {{"install", "--series", "81"}, "Unknown series"},
        {{"install", "--series", "80", "--port"}, "needs a value"},
        {{"install", "--series", "80", "--port", "usb://x", "--usb"}, "not both"},
        {{"install", "--series", "80", "--serial", "9600,n,9,1,p"}, "Bad serial settings"},
        {{"install", "--series", "80", "--speed", "9600"}, "Unknown option"},
        {{"count", "--series", "80", "--default"}, "does not belong"},
        {{"ports", "--series", "80"}, "does not belong"},
        {{"remove"}, "--series"},
        {{"count", "--series", "80", "--driverless"}, "does not belong"},
        {{"install", "--series", "80", "--printer-app", "ipp://localhost:8000"}, "--driverless"},
        // Only an application on this computer, at its address alone.
        {{"remove", "--series", "80", "--printer-app", "ipp://192.0.2.1:8000"}, "no printer app"},
        {{"remove", "--series", "80", "--printer-app", "ipp://localhost"}, "no printer app"},
        {{"remove", "--series", "80", "--printer-app", "http://localhost:8000"}, "no printer app"},
        {{"remove", "--series", "80", "--printer-app", "ipp://localhost:8000/ipp/print/x"},
         "no printer app"},
        {{"remove", "--series", "80", "--printer-app", "ipp://127.0.0.256:8000"}, "no printer app"},
    };
    // An empty error fails its row too, because an empty string never contains a non-empty reason.
    for (const auto& [args, why] : rows) {
        const auto a = ParseCliArguments(args);
        EXPECT_TRUE(a.error.contains(QString::fromLatin1(why)))
            << args.join(' ').toStdString() << " -> " << a.error.toStdString();
    }
}
