#include "CupsFixture.h"
#include "DeleteThread.h"
#include "FakeDeviceTree.h"
#include "PrinterInstaller.h"

#include <QFile>
#include <sys/stat.h>

namespace {
const QString k80 = QStringLiteral("80mm Series Printer");

std::string DeviceOf(const std::string& queue) {
    const std::string all = RunCommand({"lpstat", "-v", queue}).out;
    const auto at = all.find(": ");
    return at == std::string::npos ? std::string() : all.substr(at + 2, all.find('\n') - at - 2);
}

// Empty when the printer was installed, else why not.
std::string Install(const QString& port) {
    PrinterInstaller installer;
    installer.SetWaits({std::chrono::seconds(120), std::chrono::milliseconds(0), {}});
    const bool ok = installer.SetPrinterName(k80) &&
                    installer.SetInfFile(QStringLiteral("VK300EN.ppd")) &&
                    installer.SetPortName(port) && installer.Install();
    return ok ? std::string() : "not installed: " + installer.LastError().toStdString();
}

// setwell-cli as the unprivileged user nobody.
CommandResult CliAsNobody(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  "--",      SETWELL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, 120000);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

// Under the distribution's policy, administration passes for root whether CUPS authenticates
// the socket's peer (the stock set-up) or goes by the name each request gives (authentication
// off): a request without the user's name would be refused there.
TEST(CupsRights, RootAdministersUnderEitherStockPolicy) {
    for (const auto auth : {PrivateCupsd::Auth::Stock, PrivateCupsd::Auth::None}) {
        SCOPED_TRACE(auth == PrivateCupsd::Auth::Stock ? "stock" : "authentication off");
        PrivateCupsd cupsd(auth);
        ASSERT_TRUE(cupsd.ok()) << ReadFileBytes(cupsd.errorLog());
        UseCupsd use(cupsd);

        ASSERT_EQ(Install(QStringLiteral("serial:/dev/null")), "");
        // Install again beside it: a new copy, the old printer untouched.
        ASSERT_EQ(Install(QStringLiteral("serial:/dev/zero")), "");
        EXPECT_EQ(DeviceOf("80mm_Series_Printer"), "serial:/dev/null");
        EXPECT_EQ(DeviceOf("80mm_Series_Printer_Copy_1"), "serial:/dev/zero");
        CupsPrintSystem system;
        const auto printers = system.Printers();
        ASSERT_TRUE(printers && printers->size() == 2);
        EXPECT_EQ(printers->at(1).displayName, QStringLiteral("80mm Series Printer (Copy 1)"));

        PrinterInstaller remover;
        EXPECT_EQ(remover.CountInstalledDrivers(k80), 2);
        // Both printers go, then their driver.
        const RemovalResult removal = RemovePrinterInstances(remover, k80);
        EXPECT_TRUE(removal.ok) << removal.messages.join(' ').toStdString();
        EXPECT_FALSE(removal.refused);
        EXPECT_TRUE(system.Printers().value().empty());
        EXPECT_TRUE(system.StoredDrivers().value().isEmpty());
    }
}

TEST_F(CupsTest, WithoutRightsNothingIsInstalledAndTheUserIsToldWhy) {
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    const auto before = ReadFileBytes(cupsd_.errorLog()).size();
    // The driver store belongs to root: nothing is tried.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"install", "--series", "80", "--port", "serial:/dev/null"},
             {"remove", "--series", "80"}}) {
        const auto r = CliAsNobody(args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << r.err;
        EXPECT_TRUE(Contains(r.err, "needs administrator rights")) << args[0] << r.err;
    }
    EXPECT_EQ(ReadFileBytes(cupsd_.errorLog()).size(), before);

    // A store nobody may write, but CUPS still refuses: told so, and the driver file it put
    // there is taken back.
    TempDir open;
    chmod(open.path().c_str(), 0777);
    ScopedEnv data("CUPS_DATADIR", open.path());
    auto r = CliAsNobody({"install", "--series", "58", "--port", "serial:/dev/null"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "Printer driver installation failed!\n");
    EXPECT_TRUE(Contains(r.err, "Forbidden")) << r.err;
    EXPECT_TRUE(Contains(r.err, "needs administrator rights")) << r.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(open.path() + "/model/setwell/VK100EN.ppd")));
    r = CliAsNobody({"remove", "--series", "80"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "needs administrator rights")) << r.err;
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
}

// As root, with a driver store on a read-only file system: the reason given is that one, not a
// want of rights that restarting as root could not mend.
TEST_F(CupsTest, AStoreEvenRootCannotWriteIsGivenAsTheReason) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only mount needs root";
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    const std::string store = cupsd_.modelDir() + "/setwell";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"install", "--series", "80", "--port", "serial:/dev/null"},
             {"remove", "--series", "80"}}) {
        // A read-only tmpfs over the store, in a mount namespace of the command's own.
        std::vector<std::string> argv{"unshare",
                                      "-m",
                                      "--propagation",
                                      "private",
                                      "sh",
                                      "-c",
                                      "mount -t tmpfs -o ro none \"$0\" && exec \"$@\"",
                                      store,
                                      SETWELL_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = RunCommand(argv, 120000);
        EXPECT_EQ(r.exitCode, 1) << args[0] << r.err;
        EXPECT_TRUE(Contains(r.err, "The driver store " + store +
                                        " cannot be written: Read-only file system."))
            << args[0] << r.err;
        EXPECT_FALSE(Contains(r.err, "administrator rights")) << args[0] << r.err;
    }
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
}
