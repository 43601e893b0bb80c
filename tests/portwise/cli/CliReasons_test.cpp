// portwise-cli says why a port did not open, as the window does: no such device, not a serial
// device, busy (and which program holds it), permission denied (and the group that gives it),
// and for a network printer the step that failed.

#include "Process.h"
#include "SocatPair.h"
#include "TempDir.h"
#include "WebFixture.h"

#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CommandResult Send(const std::string& port, const std::vector<std::string>& runAs = {}) {
    std::vector<std::string> args = runAs;
    args.insert(args.end(), {PORTWISE_CLI, "send", port, "x"});
    return RunCommand(args, 60000);
}

// The reason after "PORT Open failed.", or what was said instead.
std::string Reason(const CommandResult& r, const std::string& port) {
    const std::string head = port + " Open failed.\n";
    const auto at = r.err.find(head);
    if (at == std::string::npos)
        return r.err;
    std::string reason = r.err.substr(at + head.size());
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    return reason;
}

// True when this network namespace has no route beyond loopback (scripts/sandbox.sh): only
// then may a test name an address outside 127.0.0.0/8, which nothing can reach.
bool OnlyLoopback() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // the header
    return !std::getline(routes, line);
}

} // namespace

TEST(CliReasons, ASerialPortThatDoesNotOpenSaysWhy) {
    TempDir dir;
    const std::string missing = dir.file("ttyUSB9");
    EXPECT_EQ(Reason(Send(missing), missing), "No such device: " + missing + " is not there.");
    EXPECT_EQ(Reason(Send("/dev/null"), "/dev/null"), "/dev/null is not a serial device.");

    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    ChildProcess holder({PORTWISE_CLI, "listen", pair.a(), "--seconds", "60"});
    ASSERT_TRUE(WaitUntil(10000, [&] { return LockedElsewhere(pair.a()); }));
    const CommandResult busy = Send(pair.a());
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(Reason(busy, pair.a()), "The port is busy: portwise-cli (PID " +
                                          std::to_string(holder.pid()) + ") has it open.");
    holder.terminate();

    // A node of the dialout group, and a user outside it: the fix is named.
    char node[PATH_MAX] = "";
    ASSERT_NE(realpath(pair.a().c_str(), node), nullptr);
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(chown(node, 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(node, 0660), 0);
    const CommandResult denied =
        Send(node, {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_EQ(Reason(denied, node),
              std::string("Permission denied for ") + node +
                  ": add yourself to the group dialout and log in again (sudo usermod -aG "
                  "dialout $USER).");
}

TEST(CliReasons, ANetworkPrinterThatCannotBeReachedSaysWhichStepFailed) {
    EXPECT_EQ(Reason(Send("tcp:127.0.52.1"), "tcp:127.0.52.1"),
              "Nothing answered at 127.0.52.1: no web server on its port 80.");

    HttpFixture missing("127.0.52.2", "404");
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(Reason(Send("tcp:127.0.52.2"), "tcp:127.0.52.2"),
              "The printer's web server at 127.0.52.2 answered HTTP status 404 (200 is needed).");

    HttpFixture web("127.0.52.3", "200");
    ASSERT_TRUE(web.ok());
    EXPECT_EQ(Reason(Send("tcp:127.0.52.3:4000"), "tcp:127.0.52.3:4000"),
              "The printer's web server answered, but its print port 4000 refused the "
              "connection.");

    SilentListener hanging("127.0.52.4", 80, true); // the web server's connect never completes
    ASSERT_TRUE(hanging.ok());
    EXPECT_EQ(Reason(Send("tcp:127.0.52.4"), "tcp:127.0.52.4"),
              "127.0.52.4 did not answer in time.");

    if (!OnlyLoopback())
        GTEST_SKIP() << "an address beyond loopback is tried only in the sandbox (no routes)";
    EXPECT_EQ(Reason(Send("tcp:192.0.2.1"), "tcp:192.0.2.1"), "There is no route to 192.0.2.1.");
}
