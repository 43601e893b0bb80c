// The printer doctor against a private cupsd: a receipt queue broken the ways shops meet
// (stopped after a failure, refusing jobs, Debian's give-up policy, a job held, its serial
// adapter unplugged, an older driver) is examined, each thing found by its code, and mended.

#include "CupsFixture.h"
#include "PrinterDoctor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Sorting makes the comparison independent of the order in which Examine reports its findings; a
// code found twice stays in the list twice.
QStringList Codes(const std::vector<Finding>& found) {
    QStringList codes;
    for (const Finding& f : found)
        codes << f.code;
    codes.sort();
    return codes;
}

// ASSERT_EQ in a void helper returns only from this helper, so a failed command marks the test
// failed while the calling test goes on.
void Must(const std::vector<std::string>& argv) {
    const CommandResult r = RunCommand(argv);
    ASSERT_EQ(r.exitCode, 0) << argv[0] << ": " << r.err;
}

} // namespace

class PrinterDoctorTest : public CupsTest {
protected:
    // The FileVersion of the queue's PPD as cupsd keeps it, made older.
    void AgeDriver(const std::string& queue) {
        // This is cupsd's own copy of the queue's PPD under its root, not the file in the driver
        // store, so only this queue's driver looks older.
        const std::string ppd = cupsd_.root() + "/etc/ppd/" + queue + ".ppd";
        std::string text = ReadFileBytes(ppd);
        const auto at = text.find("*FileVersion: \"");
        ASSERT_NE(at, std::string::npos);
        // Everything from the key up to the newline is replaced, so the whole FileVersion line
        // becomes "1.0" and its line break stays.
        text.replace(at, text.find('\n', at) - at, "*FileVersion: \"1.0\"");
        WriteFileBytes(ppd, text);
    }
};

TEST_F(PrinterDoctorTest, FindsWhatStopsAQueueAndMendsWhatThePrintSystemCan) {
    AddQueue("Shop");
    TempDir dir;
    WriteFileBytes(dir.file("receipt.txt"), "Table 7\n");
    // Each setup step breaks the queue in one way: a held job, rejection, a stop with a reason,
    // the retry-job policy and a serial device that does not exist; the queue is also not the
    // default.
    Must({"lp", "-d", "Shop", "-H", "hold", dir.file("receipt.txt")});
    Must({"cupsreject", "Shop"});
    Must({"cupsdisable", "-r", "Paper jam at the counter", "Shop"});
    Must({"lpadmin", "-p", "Shop", "-o", "printer-error-policy=retry-job", "-v",
          "serial:/dev/ttyNoSuchAdapter7?baud=9600"});
    AgeDriver("Shop");

    CupsPrintSystem system;
    PrinterDoctor doctor(system);
    // With an empty list, this run reports on the queue made above; the test at the end shows that
    // a named queue that is absent comes out as queue-missing instead.
    const std::vector<Finding> found = doctor.Examine({});
    EXPECT_EQ(Codes(found),
              (QStringList{"device-missing", "driver-old", "error-policy", "jobs-held",
                           "not-default", "queue-not-accepting", "queue-stopped"}));
    for (const Finding& f : found) {
        // The reason given to cupsdisable -r has to reach the user in the finding's text.
        if (f.code == u"queue-stopped") {
            EXPECT_TRUE(f.text.contains(u"Paper jam at the counter")) << f.text.toStdString();
        }
    }

    QStringList leftToTheUser;
    for (const Finding& f : found) {
        QString error;
        // Findings with no remedy are gathered for the user; every other finding must be mended
        // without an error.
        if (f.remedy == Remedy::None) {
            leftToTheUser << f.code;
            continue;
        }
        EXPECT_TRUE(doctor.Mend(f, &error)) << f.code.toStdString() << ": " << error.toStdString();
    }
    // The unplugged adapter and the driver are the user's to mend (with the step given).
    leftToTheUser.sort();
    EXPECT_EQ(leftToTheUser, (QStringList{"device-missing", "driver-old"}));
    // A second examination shows that each Mend took effect: only the findings left to the user
    // remain.
    EXPECT_EQ(Codes(doctor.Examine({})), leftToTheUser);
    EXPECT_NE(DefaultPrinter().find("Shop"), std::string::npos) << DefaultPrinter();
    const std::string queue = RunCommand({"lpstat", "-p", "Shop", "-l"}).out;
    EXPECT_EQ(queue.find("disabled"), std::string::npos) << queue;
}

TEST_F(PrinterDoctorTest, NamesAQueueThatIsMissingAndAMachineWithoutReceiptQueues) {
    CupsPrintSystem system;
    PrinterDoctor doctor(system);
    // No queue at all gives no-receipt-queue; naming a queue that does not exist gives
    // queue-missing instead.
    EXPECT_EQ(Codes(doctor.Examine({})), QStringList{"no-receipt-queue"});
    EXPECT_EQ(Codes(doctor.Examine({QStringLiteral("Counter")})), QStringList{"queue-missing"});
}

TEST(PrinterDoctorWithoutCupsd, SaysThePrintSystemCannotBeReached) {
    TempDir dir;
    const ScopedEnv server("CUPS_SERVER", dir.file("no-cupsd.sock"));
    // Both the environment and the library's process-wide server point at a socket nothing listens
    // on; cupsSetServer(nullptr) after Examine resets the server so later tests reach the default
    // again.
    cupsSetServer(dir.file("no-cupsd.sock").c_str());
    CupsPrintSystem system;
    PrinterDoctor doctor(system);
    const std::vector<Finding> found = doctor.Examine({});
    cupsSetServer(nullptr);
    ASSERT_EQ(Codes(found), QStringList{"print-system-unreachable"});
    EXPECT_TRUE(found[0].fix.contains(u"systemctl start cups"));
}

// setwell-cli doctor as a dealer's script runs it: JSON to read, exit statuses to act on.
TEST_F(PrinterDoctorTest, TheCommandLineReportsMendsAndSaysWhenAllIsWell) {
    AddQueue("Counter");
    Must({"cupsreject", "Counter"});
    Must({"lpadmin", "-p", "Counter", "-o", "printer-error-policy=stop-printer"});

    // Findings make the JSON report exit with status 1.
    CommandResult r = RunCommand({SETWELL_CLI, "doctor", "--json"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    // With a default of true, a report without an "ok" key fails here, so the report must say
    // false itself.
    EXPECT_FALSE(report.value(u"ok").toBool(true)) << r.out;
    QStringList codes;
    for (const QJsonValue& v : report.value(u"findings").toArray()) {
        const QJsonObject f = v.toObject();
        codes << f.value(u"code").toString();
        EXPECT_EQ(f.value(u"queue").toString(), u"Counter");
        EXPECT_TRUE(f.value(u"mendable").toBool());
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"error-policy", "not-default", "queue-not-accepting"}));

    // With --fix and a queue name, the command mends what it finds and exits 0.
    r = RunCommand({SETWELL_CLI, "doctor", "Counter", "--fix"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Mended: "), std::string::npos) << r.out;
    r = RunCommand({SETWELL_CLI, "doctor"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Nothing wrong was found.\n");

    // An unknown option is bad input and exits with 2, with the option named on stderr.
    r = RunCommand({SETWELL_CLI, "doctor", "--cure"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--cure"), std::string::npos) << r.err;
}
