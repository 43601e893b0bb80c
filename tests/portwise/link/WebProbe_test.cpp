/*
 * Checks ProbeWebServer and ProbeWebServerDetailed against local fixtures: the exact request sent,
 * which final answers count as a pass, refused and hanging connections with their time bounds,
 * rejection of anything but a dotted IPv4 address, ignoring proxy variables, and concurrent use.
 * Every test listens on its own 127.0.31.x address so fixtures never answer for one another.
 */
#include "WebProbe.h"

#include "ScopedEnv.h"
#include "WebFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock so a change to the system clock cannot distort the measured durations.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The header lines expected after Host, in order; the tests compare whole vectors, so an extra,
// missing or reordered line fails.
const std::vector<std::string> kProbeHeaders{
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; )", "Accept: */*",
    "Accept-Encoding: gzip,deflate", "Accept-Language: zh-cn"};

} // namespace

TEST(WebProbe, SendsAGetOfTheStartPageWithExactlyThePrintersHeaderLines) {
    HttpFixture server("127.0.31.1", "302:/ok");
    ASSERT_TRUE(server.ok());
    EXPECT_TRUE(ProbeWebServer("127.0.31.1"));

    const auto requests = server.requests();
    // One request for the start page and one for the redirect target named in the fixture's
    // "302:/ok" answer.
    ASSERT_EQ(requests.size(), 2u);
    // Host carries the bare address with no port, and comes before the fixed headers.
    std::vector<std::string> expected{"Host: 127.0.31.1"};
    expected.insert(expected.end(), kProbeHeaders.begin(), kProbeHeaders.end());
    EXPECT_EQ(requests[0].requestLine, "GET / HTTP/1.1");
    EXPECT_EQ(requests[0].headers, expected);
    EXPECT_EQ(requests[1].requestLine, "GET /ok HTTP/1.1") << "the redirect is followed";
    EXPECT_EQ(requests[1].headers, expected);
}

TEST(WebProbe, PassesOnlyWhenTheFinalAnswerIs200) {
    struct Row {
        std::string answer;
        bool ok;
        long status;
    };
    // Each row is fixture answer, expected pass, expected status; a redirect reports the status of
    // the page it leads to, so "302:/missing" gives 404 rather than 302.
    const Row rows[] = {
        {"200", true, 200},           {"401", false, 401},        {"403", false, 403},
        {"404", false, 404},          {"500", false, 500},        {"302:/ok", true, 200},
        {"302:/missing", false, 404}, {"302-abs:/ok", true, 200}, {"200-stream", true, 200},
    };
    int host = 10;
    for (const Row& row : rows) {
        const std::string address = "127.0.31." + std::to_string(host++);
        HttpFixture server(address, row.answer);
        ASSERT_TRUE(server.ok()) << row.answer;
        // "200-stream" sends a body that never ends: only a probe that stops at the head passes.
        const WebProbeResult r = ProbeWebServerDetailed(address);
        EXPECT_EQ(r.ok, row.ok) << row.answer << " " << r.error;
        EXPECT_EQ(r.httpStatus, row.status) << row.answer;
    }
}

TEST(WebProbe, PassesAgainstPythonsOwnWebServer) {
    PythonHttpServer server("127.0.31.2");
    ASSERT_TRUE(server.ok());
    const WebProbeResult r = ProbeWebServerDetailed("127.0.31.2");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.httpStatus, 200);
}

TEST(WebProbe, FailsOnARefusedConnectionWithoutWaitingForTheConnectBound) {
    // Nothing listens on .3, so the connection is refused at once.
    const WebProbeResult r = ProbeWebServerDetailed("127.0.31.3");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, 0);
    // Refused, not timed out, in our words whatever libcurl's version says.
    EXPECT_EQ(r.error, "cannot connect: Connection refused");
    EXPECT_FALSE(r.timedOut);
}

TEST(WebProbe, GivesUpOnAServerThatNeverAnswersAfterTheAnswerBound) {
    SilentListener server("127.0.31.4", 80, false);
    ASSERT_TRUE(server.ok());
    const auto start = Clock::now();
    const WebProbeResult r = ProbeWebServerDetailed("127.0.31.4");
    const double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, 0);
    EXPECT_NE(r.error.find("no answer within 2000 ms"), std::string::npos) << r.error;
    // The bound fired: not before it, and well before anything else would have given up.
    EXPECT_GE(took, 1.9);
    EXPECT_LT(took, 60.0);
}

TEST(WebProbe, GivesUpOnAConnectThatHangsAfterItsOwnConnectTimeout) {
    SilentListener server("127.0.31.5", 80, true);
    ASSERT_TRUE(server.ok());
    const auto start = Clock::now();
    const WebProbeResult r = ProbeWebServerDetailed("127.0.31.5");
    const double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.timedOut);
    // This connect bound (3000 ms) is separate from and longer than the 2000 ms answer bound
    // tested above.
    EXPECT_EQ(r.error, "no connection within 3000 ms");
    EXPECT_GE(took, 2.9);
    EXPECT_LT(took, 60.0) << "the system's TCP time-out (over two minutes) is not the bound";
}

TEST(WebProbe, RefusesAnythingButADottedIpv4AddressWithoutARequest) {
    HttpFixture server("127.0.31.6", "200");
    ASSERT_TRUE(server.ok());
    // Covers empty input, surrounding spaces, a port, a path or fragment, too few or too many
    // octets, leading zeros, hex, an octet over 255, a bare integer, a host name, IPv6, and an
    // address followed by CR LF and a header line.
    for (const char* address :
         {"", " 127.0.31.6", "127.0.31.6 ", "127.0.31.6:80", "127.0.31.6/", "127.0.31.6/x",
          "127.0.31.6#", "127.0.31", "127.0.31.6.1", "127.000.031.006", "0x7f.0.31.6",
          "127.0.31.256", "2130706182", "localhost", "::1", "127.0.31.6\r\nX-Evil: 1"}) {
        const WebProbeResult r = ProbeWebServerDetailed(address);
        EXPECT_FALSE(r.ok) << address;
        EXPECT_EQ(r.httpStatus, 0) << address;
    }
    // An empty request list shows each address was turned down before any connection was made.
    EXPECT_TRUE(server.requests().empty());
}

TEST(WebProbe, IgnoresProxiesFromTheEnvironment) {
    HttpFixture proxy("127.0.31.7", "404");
    HttpFixture printer("127.0.31.8", "200");
    ASSERT_TRUE(proxy.ok() && printer.ok());
    // Both variables point at the fixture answering 404, so the probe would fail if it went
    // through either proxy.
    ScopedEnv a("http_proxy", "http://127.0.31.7:80"), b("ALL_PROXY", "http://127.0.31.7:80");
    EXPECT_TRUE(ProbeWebServer("127.0.31.8"));
    EXPECT_TRUE(proxy.requests().empty());
    EXPECT_EQ(printer.requests().size(), 1u);
}

TEST(WebProbe, RunsOnSeveralThreadsAtOnce) {
    HttpFixture server("127.0.31.9", "200");
    ASSERT_TRUE(server.ok());
    std::vector<std::thread> threads;
    std::atomic<int> passed{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { passed += ProbeWebServer("127.0.31.9") ? 1 : 0; });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(passed, 4);
    // Four requests show each thread made its own request rather than sharing one.
    EXPECT_EQ(server.requests().size(), 4u);
}
