#include "ComSettings.h"
#include "CupsFixture.h"
#include "DeleteThread.h"
#include "InstallThread.h"
#include "PrinterInstaller.h"
#include "PrinterSeries.h"
#include "SocatPair.h"
#include "TcpPeer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The driver file made an earlier version of itself: its FileVersion 1.0.
void AgeFileVersion(std::string& ppd) {
    const auto at = ppd.find("*FileVersion: \"");
    ASSERT_NE(at, std::string::npos);
    ppd.replace(at, ppd.find('\n', at) - at, "*FileVersion: \"1.0\"");
}
// Bytes a receipt printer gets: text, ESC/POS commands, NUL and high bytes.
const std::string kReceipt =
    std::string("Hello receipt\r\n\x1b@\x1d\x56\x42", 18) + std::string("\0\xff\x80 end\r\n", 9);

void Fill(PrinterInstaller& installer, const QString& port) {
    const auto row = *SeriesByCliName(QStringLiteral("80"));
    ASSERT_TRUE(installer.SetPrinterName(row.installedName));
    ASSERT_TRUE(installer.SetInfFile(row.driverFile));
    ASSERT_TRUE(installer.SetPortName(port));
}

// Raw, as POS software prints: the port carries the bytes unchanged.
void Print(const std::string& queue, const std::string& bytes) {
    TempDir dir;
    WriteFileBytes(dir.file("job"), bytes);
    const auto r = RunCommand({"lp", "-d", queue, "-o", "raw", dir.file("job")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// What the driver store holds, hidden files included.
std::vector<std::string> StoreListing(const std::string& store) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(store))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int argc = 1;
char arg0[] = "test_setwell_cups";
char* argv[] = {arg0, nullptr};
} // namespace

TEST_F(CupsTest, InstallsOnASocketPortAndPrintsBytesUnchanged) {
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer printer("127.0.0.1", port);
    ASSERT_TRUE(printer.ok());
    PrinterInstaller installer;
    Fill(installer, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(port));
    ASSERT_TRUE(installer.Install()) << installer.LastError().toStdString();

    // The driver went into the store, the queue carries the display name and the model.
    EXPECT_NE(ReadFileBytes(storeFile("VK300EN.ppd")).find("*ModelName: \"80mm Series Printer\""),
              std::string::npos);
    CupsPrintSystem system;
    const auto printers = system.Printers();
    ASSERT_TRUE(printers && printers->size() == 1);
    EXPECT_EQ(printers->at(0).queue, QStringLiteral("80mm_Series_Printer"));
    EXPECT_EQ(printers->at(0).displayName, QStringLiteral("80mm Series Printer"));
    EXPECT_EQ(printers->at(0).driver, QStringLiteral("80mm Series Printer"));
    // A receipt queue's defaults: pages scaled to the roll, never turned.
    const std::string defaults = RunCommand({"lpoptions", "-p", "80mm_Series_Printer"}).out;
    EXPECT_NE(defaults.find("fit-to-page=true"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("orientation-requested=3"), std::string::npos) << defaults;

    Print("80mm_Series_Printer", kReceipt);
    ASSERT_TRUE(printer.accept(60000)) << ReadFileBytes(cupsd_.errorLog());
    EXPECT_EQ(printer.read(kReceipt.size(), 60000), kReceipt);
    EXPECT_TRUE(printer.seesEof(60000));
}

TEST_F(CupsTest, InstallsOnASerialPortThroughTheWorkerAndPrintsIntoThePty) {
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    PtyPeer far(pair.b());
    ASSERT_TRUE(far.ok());
    const QString port =
        WriteComSettings(QStringLiteral("serial:") + QString::fromStdString(pair.a()),
                         ComSettings{19200, 'n', 8, '1', 0});
    PrinterInstaller installer;
    Fill(installer, port);

    // The way the wizard goes: worker, status word, 200 ms completion poll.
    QCoreApplication app(argc, argv);
    InstallStatus status;
    InstallCompletionPoll poll(status);
    QSignalSpy finished(&poll, &InstallCompletionPoll::finished);
    QSignalSpy ticks(&poll, &InstallCompletionPoll::tick);
    {
        InstallThread worker(installer, status);
        ASSERT_TRUE(worker.Start());
        EXPECT_FALSE(worker.Start());
        poll.Start();
        ASSERT_TRUE(finished.wait(60000));
    }
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << installer.LastError().toStdString();
    EXPECT_EQ(status.Value(), InstallStatus::kPending);
    EXPECT_FALSE(poll.IsActive());
    EXPECT_GE(ticks.count(), 1);

    CupsPrintSystem system;
    const auto printers = system.Printers();
    ASSERT_TRUE(printers && printers->size() == 1);
    Print("80mm_Series_Printer", kReceipt);
    EXPECT_EQ(far.read(kReceipt.size(), 60000), kReceipt) << ReadFileBytes(cupsd_.errorLog());
}

TEST_F(CupsTest, SetUpFailuresAreReportedNeverShown) {
    TempDir dir;
    const std::string hanging = dir.file("hanging");
    WriteFileBytes(hanging, "#!/bin/sh\nexec sleep 60\n");
    chmod(hanging.c_str(), 0755);
    struct Row {
        std::string program;
        InstallWaits waits;
        QString error;
    };
    const std::vector<Row> rows = {
        {dir.file("missing-lpadmin"), {}, QStringLiteral("The specified file was not found.")},
        {"true",
         {},
         QStringLiteral("The set-up program ended, but there is no printer 80mm_Series_Printer.")},
        // The two-minute bound, shortened: the program is ended, the installation failed.
        {hanging,
         {300ms, 500ms, 100ms},
         QStringLiteral("The set-up program did not finish within 1 seconds and was ended.")},
    };
    for (const auto& row : rows) {
        PrinterInstaller installer;
        installer.SetSetupProgram(QString::fromStdString(row.program));
        installer.SetWaits(row.waits);
        Fill(installer, QStringLiteral("serial:/dev/null"));
        EXPECT_FALSE(installer.Install()) << row.program;
        EXPECT_EQ(installer.LastError(), row.error) << row.program;
    }
    EXPECT_TRUE(Queues().isEmpty());
}

TEST_F(CupsTest, AFailedSetUpIsAFailureEvenWhenAnOlderPrinterExists) {
    AddQueue("80mm_Series_Printer");
    PrinterInstaller installer;
    Fill(installer, QStringLiteral("bogus:/nowhere"));
    EXPECT_FALSE(installer.Install());
    EXPECT_TRUE(installer.LastError().contains(QStringLiteral("Bad device-uri scheme")))
        << installer.LastError().toStdString();

    // Through the worker the failure reaches the poll as false.
    QCoreApplication app(argc, argv);
    InstallStatus status;
    InstallCompletionPoll poll(status);
    QSignalSpy finished(&poll, &InstallCompletionPoll::finished);
    InstallThread worker(installer, status);
    worker.Start();
    poll.Start();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

TEST_F(CupsTest, MissingFieldsAreRefusedBeforeAnythingRuns) {
    PrinterInstaller installer;
    installer.SetSetupProgram(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(installer.Install());
    EXPECT_EQ(installer.LastError(), QStringLiteral("No printer name was given."));
    ASSERT_TRUE(installer.SetPrinterName(QStringLiteral("80mm Series Printer")));
    EXPECT_FALSE(installer.Install());
    EXPECT_EQ(installer.LastError(), QStringLiteral("No driver file was chosen."));
    ASSERT_TRUE(installer.SetInfFile(QStringLiteral("VK300EN.ppd")));
    // No port (the print system listed none): refused, not installed on an empty port.
    EXPECT_FALSE(installer.Install());
    EXPECT_EQ(installer.LastError(), QStringLiteral("No port was chosen."));
}

TEST_F(CupsTest, OverLongFieldsAreRejectedNotCut) {
    PrinterInstaller installer;
    EXPECT_TRUE(installer.SetPrinterName(QString(199, u'p')));
    EXPECT_FALSE(installer.SetPrinterName(QString(200, u'q')));
    EXPECT_EQ(installer.GetPrinterName(), QString(199, u'p'));
    EXPECT_TRUE(installer.LastError().contains(QStringLiteral("at most 199")));
    EXPECT_FALSE(installer.SetPortName(QString(200, u'x')));
    const int room = PrinterInstaller::kDriverPathCapacity - 1 - installer.ModuleDirectory().size();
    EXPECT_TRUE(installer.SetInfFile(QString(room, u'd')));
    EXPECT_FALSE(installer.SetInfFile(QString(room + 1, u'd')));

    // A name the fields hold but CUPS would not take: refused before lpadmin runs.
    installer.SetSetupProgram(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(installer.SetPrinterName(QString(128, u'a')));
    ASSERT_TRUE(installer.SetInfFile(QStringLiteral("VK300EN.ppd")));
    ASSERT_TRUE(installer.SetPortName(QStringLiteral("serial:/dev/null")));
    EXPECT_FALSE(installer.Install());
    EXPECT_TRUE(installer.LastError().contains(QStringLiteral("127 bytes")));

    // The bound is CUPS's own: 127 bytes install, 128 are refused by lpadmin itself.
    PrinterInstaller longest;
    ASSERT_TRUE(longest.SetPrinterName(QString(127, u'a')));
    ASSERT_TRUE(longest.SetInfFile(QStringLiteral("VK300EN.ppd")));
    ASSERT_TRUE(longest.SetPortName(QStringLiteral("serial:/dev/null")));
    EXPECT_TRUE(longest.Install()) << longest.LastError().toStdString();
    const auto r = RunCommand({"lpadmin", "-p", std::string(128, 'b'), "-v", "serial:/dev/null"});
    EXPECT_NE(r.exitCode, 0);
}

// The print system goes away just after the set-up program made the queue (cupsd killed): the
// installation fails, and the driver file it put into the store goes again.
TEST_F(CupsTest, AnInstallationCutOffByThePrintSystemTakesItsDriverBack) {
    TempDir dir;
    const std::string setup = dir.file("lpadmin-then-cupsd-gone");
    WriteFileBytes(setup, "#!/bin/sh\n/usr/sbin/lpadmin \"$@\" || exit\nkill -KILL " +
                              std::to_string(cupsd_.pid()) + "\n");
    chmod(setup.c_str(), 0755);
    PrinterInstaller installer;
    installer.SetSetupProgram(QString::fromStdString(setup));
    Fill(installer, QStringLiteral("serial:/dev/null"));
    EXPECT_FALSE(installer.Install());
    EXPECT_TRUE(installer.LastError().contains(QStringLiteral("Cannot reach the print system")))
        << installer.LastError().toStdString();
    EXPECT_FALSE(std::filesystem::exists(storeFile("VK300EN.ppd")));
    EXPECT_EQ(StoreListing(cupsd_.modelDir() + "/setwell"), std::vector<std::string>{});
}

// A store file of the series' name that holds another model, or an earlier version of the
// driver, is replaced for good only once the new installation is: a failed one leaves the store
// as it was.
TEST_F(CupsTest, AFailedInstallationLeavesTheDriverStoreAsItWas) {
    MakeDirs(cupsd_.modelDir() + "/setwell");
    const std::string shipped = ReadFileBytes(SETWELL_PPD_DIR "/VK300EN.ppd");
    std::string foreign = shipped;
    foreign.replace(foreign.find("*ModelName: \"80mm"), 17, "*ModelName: \"Else");
    std::string earlier = shipped;
    AgeFileVersion(earlier);
    for (const std::string& before : {foreign, earlier}) {
        WriteFileBytes(storeFile("VK300EN.ppd"), before);
        PrinterInstaller installer;
        Fill(installer, QStringLiteral("bogus:/nowhere"));
        EXPECT_FALSE(installer.Install());
        EXPECT_EQ(ReadFileBytes(storeFile("VK300EN.ppd")), before);
        EXPECT_EQ(StoreListing(cupsd_.modelDir() + "/setwell"),
                  std::vector<std::string>{"VK300EN.ppd"});
    }
    EXPECT_TRUE(Queues().isEmpty());
}

TEST_F(CupsTest, TheStoreKeepsItsOwnDriverAndReplacesAForeignOrEarlierOne) {
    MakeDirs(cupsd_.modelDir() + "/setwell");
    const std::string shipped = ReadFileBytes(SETWELL_PPD_DIR "/VK300EN.ppd");
    const std::string kept = shipped + "*% kept\n";
    std::string foreign = shipped;
    foreign.replace(foreign.find("*ModelName: \"80mm"), 17, "*ModelName: \"Else");
    // An earlier Setwell's driver of the same model: text and raw only, no raster route.
    std::string earlier = shipped.substr(0, shipped.find("*cupsFilter2"));
    AgeFileVersion(earlier);
    struct Row {
        std::string before, after;
    };
    for (const Row& row : {Row{kept, kept}, Row{foreign, shipped}, Row{earlier, shipped}}) {
        WriteFileBytes(storeFile("VK300EN.ppd"), row.before);
        PrinterInstaller installer;
        Fill(installer, QStringLiteral("serial:/dev/null"));
        ASSERT_TRUE(installer.Install()) << installer.LastError().toStdString();
        EXPECT_EQ(ReadFileBytes(storeFile("VK300EN.ppd")), row.after);
        // Known good: nothing is kept aside any more.
        EXPECT_EQ(StoreListing(cupsd_.modelDir() + "/setwell"),
                  std::vector<std::string>{"VK300EN.ppd"});
        EXPECT_EQ(installer.CountInstalledDrivers(installer.GetPrinterName()), 1);
        ASSERT_TRUE(RemovePrinterInstances(installer, installer.GetPrinterName()).ok);
    }
}
