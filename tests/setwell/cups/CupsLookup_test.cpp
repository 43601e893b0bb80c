#include "CupsFixture.h"
#include "DeleteThread.h"
#include "PrinterInstaller.h"

#include <QFile>

namespace {
const QString k80 = QStringLiteral("80mm Series Printer");

// CUPS here cannot make a printer of another server, so this one print system adds a
// connection to the real printer list; everything else goes to CUPS unchanged.
class WithConnection : public CupsPrintSystem {
public:
    explicit WithConnection(PrinterRecord connection) : connection_(std::move(connection)) {}
    std::optional<std::vector<PrinterRecord>> Printers() override {
        auto list = CupsPrintSystem::Printers();
        if (list)
            list->push_back(connection_);
        return list;
    }

private:
    PrinterRecord connection_;
};

// CUPS drops the jobs of a deleted queue by itself, so whether the purge ran shows only in
// between: this print system looks at the queue's jobs just before it deletes the queue.
class JobsBeforeDeletion : public CupsPrintSystem {
public:
    bool DeletePrinter(const QString& queue) override {
        jobsSeen.push_back(RunCommand({"lpstat", "-o", queue.toStdString()}).out);
        return CupsPrintSystem::DeletePrinter(queue);
    }
    std::vector<std::string> jobsSeen;
};
} // namespace

TEST_F(CupsTest, CopiesAndNamesThatOnlyContainTheSeries) {
    AddQueue("80mm_Series_Printer");
    AddQueue("80mm_Series_Printer_(Copy_1)"); // a copy as earlier versions named it
    AddQueue("80mm_Series_Printer_Copy_2");
    AddQueue("Office_80mm_Series_Printer");
    AddQueue("80mm_Series_Printer2");
    AddQueue("58mm_Series_Printer", "VK100EN.ppd");
    PrinterInstaller installer;

    EXPECT_TRUE(installer.PrinterExists(k80));
    EXPECT_TRUE(installer.PrinterExists(QStringLiteral("80mm Series Printer (Copy 1)")));
    EXPECT_FALSE(installer.PrinterExists(QStringLiteral("76mm Series Printer")));
    // Counted: the name contains the series name and the driver is the series'.
    EXPECT_EQ(installer.CountInstalledDrivers(k80), 5);
    EXPECT_EQ(installer.CountInstalledDrivers(QStringLiteral("58mm Series Printer")), 1);
    EXPECT_EQ(installer.CountInstalledDrivers(QStringLiteral("57mm Series Printer")), 0);
    // Removed: only the name itself and its copies.
    QStringList found;
    EXPECT_EQ(installer.FindPrinterInstances(k80, found), 3);
    EXPECT_EQ(found, QStringList({"80mm_Series_Printer", "80mm_Series_Printer_(Copy_1)",
                                  "80mm_Series_Printer_Copy_2"}));

    // The three go; the driver stays, as the other two printers still use it: the removal says so
    // and names them, and is not reported as done.
    const QString stays =
        QStringLiteral("The driver \"80mm Series Printer\" stays: it is still "
                       "used by 80mm_Series_Printer2, Office_80mm_Series_Printer.");
    const RemovalResult first = RemovePrinterInstances(installer, k80);
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.messages, QStringList({stays}));
    EXPECT_EQ(Queues(), QStringList({"58mm_Series_Printer", "80mm_Series_Printer2",
                                     "Office_80mm_Series_Printer"}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(storeFile("VK300EN.ppd"))));
    // Again: nothing more is found, and the driver is still there: still not done.
    const RemovalResult second = RemovePrinterInstances(installer, k80);
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.found.isEmpty());
    EXPECT_EQ(second.messages, QStringList({stays}));
    EXPECT_EQ(installer.CountInstalledDrivers(k80), 2);
}

// The series' printer and its copy with queued jobs: both go with their jobs, then the driver
// they shared, and the removal is a success (the copy names no driver of its own).
TEST_F(CupsTest, ASeriesWithACopyIsRemovedWholeAndReportedDone) {
    AddQueue("80mm_Series_Printer");
    AddQueue("80mm_Series_Printer_(Copy_1)");
    TempDir dir;
    WriteFileBytes(dir.file("job"), "held\r\n");
    for (const char* queue : {"80mm_Series_Printer", "80mm_Series_Printer_(Copy_1)"})
        ASSERT_EQ(RunCommand({"lp", "-d", queue, "-H", "hold", dir.file("job")}).exitCode, 0);
    PrinterInstaller remover;
    const RemovalResult result = RemovePrinterInstances(remover, k80);
    EXPECT_TRUE(result.ok) << result.messages.join(' ').toStdString();
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(result.found, QStringList({"80mm_Series_Printer", "80mm_Series_Printer_(Copy_1)"}));
    EXPECT_TRUE(Queues().isEmpty());
    EXPECT_TRUE(RunCommand({"lpstat", "-o"}).out.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(storeFile("VK300EN.ppd"))));
}

TEST_F(CupsTest, RemovalTakesJobsPrinterAndDriver) {
    AddQueue("80mm_Series_Printer");
    TempDir dir;
    WriteFileBytes(dir.file("job"), "held\r\n");
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(
            RunCommand({"lp", "-d", "80mm_Series_Printer", "-H", "hold", dir.file("job")}).exitCode,
            0);
    ASSERT_FALSE(RunCommand({"lpstat", "-o", "80mm_Series_Printer"}).out.empty());

    auto system = std::make_unique<JobsBeforeDeletion>();
    const auto& jobsSeen = system->jobsSeen;
    PrinterInstaller remover(std::move(system));
    DeleteThread worker(remover, k80);
    ASSERT_TRUE(worker.Start());
    const RemovalResult result = worker.Wait();
    EXPECT_TRUE(worker.Finished());
    EXPECT_TRUE(result.ok) << result.messages.join(' ').toStdString();
    EXPECT_EQ(result.found, QStringList({"80mm_Series_Printer"}));
    // The jobs were gone while the queue still stood.
    EXPECT_EQ(jobsSeen, std::vector<std::string>({""}));
    EXPECT_TRUE(Queues().isEmpty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(storeFile("VK300EN.ppd"))));
    // No printer at all: the count says -1, as it always did, and callers take it as none.
    EXPECT_EQ(remover.CountInstalledDrivers(k80), -1);
    EXPECT_TRUE(remover.LastError().isEmpty());
}

TEST_F(CupsTest, APrinterAlreadyGoneStillLeadsToTheDriverDeletion) {
    CupsPrintSystem system;
    ASSERT_TRUE(system.StageDriver(QStringLiteral(":/setwell/drivers/VK300EN.ppd")));
    PrinterInstaller installer;
    EXPECT_TRUE(installer.DeletePrinterAndDriver(k80)) << installer.LastError().toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(storeFile("VK300EN.ppd"))));
    // Nothing left of it: done, again.
    EXPECT_TRUE(installer.DeletePrinterAndDriver(k80));
    EXPECT_TRUE(installer.LastError().isEmpty());
}

TEST_F(CupsTest, AnOverLongNameRemovesNothing) {
    AddQueue("80mm_Series_Printer");
    PrinterInstaller remover;
    const RemovalResult result = RemovePrinterInstances(remover, QString(100, u'n'));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
}

TEST_F(CupsTest, ConnectionsAreCountedButNeverLookedUpOrRemoved) {
    PrinterInstaller installer(std::make_unique<WithConnection>(
        PrinterRecord{QStringLiteral("80mm_Series_Printer"), k80, k80, true, QString()}));
    EXPECT_EQ(installer.CountInstalledDrivers(k80), 1);
    EXPECT_FALSE(installer.PrinterExists(k80));
    QStringList found;
    EXPECT_EQ(installer.FindPrinterInstances(k80, found), 0);
}

TEST_F(CupsTest, AnUnreachablePrintSystemGivesMinusOne) {
    TempDir away;
    cupsSetServer(away.file("no-cupsd.sock").c_str());
    PrinterInstaller installer;
    EXPECT_EQ(installer.CountInstalledDrivers(k80), -1);
    EXPECT_FALSE(installer.LastError().isEmpty());
    QStringList found;
    EXPECT_EQ(installer.FindPrinterInstances(k80, found), -1);
    EXPECT_FALSE(installer.PrinterExists(k80));
    // Nothing could be looked at: the removal is not reported as done.
    const RemovalResult removal = RemovePrinterInstances(installer, k80);
    EXPECT_FALSE(removal.ok);
    EXPECT_FALSE(removal.messages.isEmpty());
}
