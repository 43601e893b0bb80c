#include "CliArguments.h"

#include <gtest/gtest.h>

using Command = CliArguments::Command;

TEST(CliArguments, GoodLines) {
    auto a = ParseCliArguments(
        {"install", "--series", "80", "--port", "socket://127.0.0.1:9100", "--default"});
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.command, Command::Install);
    EXPECT_EQ(a.series->installedName, QStringLiteral("80mm Series Printer"));
    EXPECT_EQ(a.port, QStringLiteral("socket://127.0.0.1:9100"));
    EXPECT_TRUE(a.makeDefault);
    EXPECT_FALSE(a.usb);

    a = ParseCliArguments({"install", "--usb", "--series", "57", "--serial", "19200,e,7,2,x"});
    ASSERT_TRUE(a.error.isEmpty());
    EXPECT_TRUE(a.usb);
    EXPECT_EQ(a.series->seriesName, QStringLiteral("57mm Series Printer"));
    EXPECT_EQ(a.serial, (ComSettings{19200, 'e', 7, '2', 'x'}));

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
    for (const auto& [args, topic] : help) {
        const auto a = ParseCliArguments(args);
        EXPECT_EQ(a.command, Command::Help) << args.join(' ').toStdString();
        EXPECT_EQ(a.topic, QString::fromLatin1(topic)) << args.join(' ').toStdString();
    }
}

TEST(CliArguments, BadLinesSayWhy) {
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
    };
    for (const auto& [args, why] : rows) {
        const auto a = ParseCliArguments(args);
        EXPECT_TRUE(a.error.contains(QString::fromLatin1(why)))
            << args.join(' ').toStdString() << " -> " << a.error.toStdString();
    }
}
