// The printer's command line, its web server's answers and its pace: pure functions.

#include "Pacer.h"
#include "PrinterOptions.h"
#include "WebStatusServer.h"

#include <gtest/gtest.h>

TEST(PrinterOptions, ReadsWhatItIsGiven) {
    auto r = ParsePrinterOptions({});
    ASSERT_EQ(r.command, PrinterCommand::Run);
    EXPECT_TRUE(r.options.pty);
    EXPECT_FALSE(r.options.tcp);
    EXPECT_EQ(r.options.flushAfterMs, 1000);
    EXPECT_EQ(r.options.idleTimeoutS, 60);

    r = ParsePrinterOptions({"--tcp", "127.0.0.7:4000", "--web-status", "404", "--paper", "58",
                             "--pace", "9600", "--echo", "--paper-end", "--flush-after", "0",
                             "--idle-timeout", "0"});
    ASSERT_EQ(r.command, PrinterCommand::Run) << r.error;
    EXPECT_FALSE(r.options.pty); // the network only, unless --pty asks for both
    EXPECT_EQ(r.options.address, "127.0.0.7");
    EXPECT_EQ(r.options.tcpPort, 4000);
    EXPECT_EQ(r.options.webStatus, 404);
    EXPECT_EQ(r.options.paperMm, 58);
    EXPECT_EQ(PaperDots(r.options.paperMm), 384);
    EXPECT_EQ(r.options.paceBaud, 9600);
    EXPECT_TRUE(r.options.echo && r.options.paperEnd);
    EXPECT_EQ(r.options.flushAfterMs, 0);
    EXPECT_EQ(r.options.idleTimeoutS, 0); // never closes an idle connection

    EXPECT_TRUE(ParsePrinterOptions({"--tcp", "127.1.2.3", "--pty"}).options.pty);
    EXPECT_EQ(ParsePrinterOptions({"--pty", "--help"}).command, PrinterCommand::Help);
}

TEST(PrinterOptions, RefusesBadOptions) {
    const std::vector<std::vector<std::string>> bad = {
        {"--tcp", "192.0.2.50"},                  // not loopback: the printer never listens outside
        {"--tcp", "127.0.0.1:0"},                 // no port 0
        {"--tcp", "127.0.0.1:70000"},             //
        {"--tcp", "localhost"},                   // a dotted address
        {"--paper", "76"},                        //
        {"--web-status", "99"},                   //
        {"--pace", "10"},                         // below any serial line
        {"--flush-after", "-1"},                  //
        {"--max-length", "5"},                    //
        {"--idle-timeout", "-5"},                 //
        {"--idle-timeout", "86401"},              // more than a day
        {"--out"},                                // value missing
        {"--frobnicate"},                         //
        {"stray"},                                //
        {"--tcp", "127.0.0.1:80"},                // print port on the web server's port
        {"--baud", "12345"},                      // no speed a line can be set to
        {"--stop-bits", "3"},                     //
        {"--tcp", "127.0.0.1", "--baud", "9600"}, // a network printer has no line
    };
    for (const auto& args : bad) {
        const auto r = ParsePrinterOptions(args);
        EXPECT_EQ(r.command, PrinterCommand::BadOptions) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

TEST(PrinterWebServer, AnswersAsThePrintersWebServer) {
    const std::string page = "<p>status</p>";
    struct Case {
        std::string request;
        int status;
        std::string startsWith;
        bool hasPage;
    };
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\r\nHost: 127.0.0.5\r\nAccept: */*\r\n\r\n", 200, "HTTP/1.1 200 OK\r\n",
         true},
        {"GET / HTTP/1.1\r\n\r\n", 401, "HTTP/1.1 401 Unauthorized\r\n", false},
        {"HEAD / HTTP/1.0\r\n\r\n", 200, "HTTP/1.1 200 OK\r\n", false},
        {"GET http://127.0.0.5/ HTTP/1.1\r\n\r\n", 200, "HTTP/1.1 200 OK\r\n", true},
        {"GET /admin HTTP/1.1\r\n\r\n", 200, "HTTP/1.1 404 ", false},
        {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 200, "HTTP/1.1 405 ", false},
        {"hello\r\n\r\n", 200, "HTTP/1.1 400 ", false},
        {std::string(20000, 'x'), 200, "HTTP/1.1 400 ", false}, // no end of head in sight
    };
    for (const auto& c : cases) {
        const std::string answer = WebAnswer(c.request, c.status, page);
        EXPECT_EQ(answer.rfind(c.startsWith, 0), 0u) << c.request.substr(0, 30) << "\n" << answer;
        EXPECT_EQ(answer.find(page) != std::string::npos, c.hasPage) << c.request.substr(0, 30);
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
    }
    EXPECT_EQ(WebAnswer("GET / HTTP/1.1\r\nHost:", 200, page), ""); // head not complete yet
}

TEST(PrinterPacer, TakesNoMoreThanTheLineCarries) {
    const auto t0 = Pacer::Clock::now();
    Pacer unpaced;
    EXPECT_EQ(unpaced.Allowance(t0, 65536), 65536u);
    EXPECT_FALSE(unpaced.NextByte(t0));

    // 9600 baud: 960 bytes a second, in steps of 20 ms (19 bytes).
    Pacer line(9600);
    std::size_t taken = 0;
    for (int ms = 0; ms <= 1000; ms += 5) {
        const auto now = t0 + std::chrono::milliseconds(ms);
        const std::size_t n = line.Allowance(now, 4096);
        EXPECT_LE(n, 20u);
        line.Took(n);
        taken += n;
    }
    EXPECT_GE(taken, 930u);
    EXPECT_LE(taken, 1000u);
    const auto later = t0 + std::chrono::milliseconds(1000);
    ASSERT_TRUE(line.NextByte(later)); // the allowance is spent: wait for the next byte
    EXPECT_LE(*line.NextByte(later) - later, std::chrono::milliseconds(2));
}
