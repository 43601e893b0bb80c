// The doctor's rules on a queue's facts: which findings, with which codes and remedies.

#include "PrinterDoctor.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The codes keep the order ExamineQueue gave them, so each comparison below checks the order as
// well as the set.
QStringList Codes(const std::vector<Finding>& found) {
    QStringList codes;
    for (const Finding& f : found)
        codes << f.code;
    return codes;
}

// With the context the loop sets, series 80 and current driver 2.1, these facts give no findings;
// each row changes one thing from here.
QueueFacts Healthy() {
    QueueFacts facts;
    facts.makeAndModel = QStringLiteral("80mm Series Printer");
    facts.deviceUri = QStringLiteral("socket://127.0.0.1:9100");
    facts.errorPolicy = QStringLiteral("retry-current-job");
    facts.driverVersion = QStringLiteral("2.1");
    return facts;
}

using Job = QueueFacts::Job;
using State = JobStatus::State;

} // namespace

TEST(PrinterDoctorRules, EachFactGivesItsFinding) {
    struct Row {
        const char* what;
        // codes is every finding expected, in order.
        std::function<void(QueueFacts&, QueueContext&)> change;
        QStringList codes;
    };
    const std::vector<Row> rows = {
        {"healthy", [](QueueFacts&, QueueContext&) {}, {}},
        {"stopped with CUPS' reason",
         [](QueueFacts& f, QueueContext&) {
             f.stopped = true;
             f.stateMessage = QStringLiteral("The printer may not exist or is unavailable.");
         },
         {"queue-stopped"}},
        {"rejecting",
         [](QueueFacts& f, QueueContext&) { f.accepting = false; },
         {"queue-not-accepting"}},
        {"Debian's default policy",
         [](QueueFacts& f, QueueContext&) { f.errorPolicy = QStringLiteral("retry-job"); },
         {"error-policy"}},
        {"held jobs",
         [](QueueFacts& f, QueueContext&) {
             // Held jobs give one finding for all of them, not one each.
             f.jobs = {Job{4, State::Held, 30}, Job{5, State::Held, 20}};
         },
         {"jobs-held"}},
        // The head of the queue waiting too long blocks the rest; one finding, for that job.
        {"a stuck job",
         [](QueueFacts& f, QueueContext&) {
             f.jobs = {Job{7, State::Processing, 6 * 60}, Job{8, State::Pending, 6 * 60}};
         },
         {"job-stuck"}},
        {"a young job",
         [](QueueFacts& f, QueueContext&) {
             // A pending job one minute old gives nothing, while six minutes gives job-stuck in
             // the row above.
             f.jobs = {Job{7, State::Pending, 60}};
         },
         {}},
        // A stopped queue's waiting jobs are its stop, not stuck jobs of their own.
        {"stopped with an old job",
         [](QueueFacts& f, QueueContext&) {
             f.stopped = true;
             f.jobs = {Job{7, State::Pending, 60 * 60}};
         },
         {"queue-stopped"}},
        {"the printer's own conditions",
         [](QueueFacts& f, QueueContext&) {
             // Each condition reported by the printer gets its own code, media-empty-error as
             // printer-media-empty and media-low-report as printer-media-low; connecting-to-device
             // gives no finding.
             f.reasons = {QStringLiteral("media-empty-error"), QStringLiteral("media-low-report"),
                          QStringLiteral("door-open"), QStringLiteral("connecting-to-device")};
         },
         {"printer-media-empty", "printer-media-low", "printer-door-open"}},
        {"a serial node gone",
         [](QueueFacts& f, QueueContext&) {
             f.deviceUri = QStringLiteral("serial:/dev/ttyNoSuchPort9?baud=9600");
         },
         {"device-missing"}},
        {"an older driver",
         [](QueueFacts& f, QueueContext&) { f.driverVersion = QStringLiteral("2.0"); },
         {"driver-old"}},
        {"a driver with no version",
         [](QueueFacts& f, QueueContext&) { f.driverVersion.clear(); },
         {"driver-old"}},
        {"the only receipt queue, not the default",
         [](QueueFacts&, QueueContext& c) { c.onlyReceiptQueue = true; },
         {"not-default"}},
        {"the only receipt queue and the default",
         [](QueueFacts&, QueueContext& c) {
             // Being the only receipt queue matters only when the queue is not the default.
             c.onlyReceiptQueue = true;
             c.isDefault = true;
         },
         {}},
    };
    // Facts and context start fresh for each row, so one row's change never carries into the next.
    for (const Row& row : rows) {
        QueueFacts facts = Healthy();
        QueueContext context;
        context.seriesName = QStringLiteral("80");
        context.currentDriver = QStringLiteral("2.1");
        row.change(facts, context);
        const std::vector<Finding> found = ExamineQueue(QStringLiteral("Shop"), facts, context);
        EXPECT_EQ(Codes(found), row.codes) << row.what;
        // Every finding names the queue in its text and carries a fix.
        for (const Finding& f : found) {
            EXPECT_TRUE(f.text.contains(u"Shop")) << row.what << ": " << f.text.toStdString();
            EXPECT_FALSE(f.fix.isEmpty()) << row.what;
        }
    }
}

TEST(PrinterDoctorRules, RemediesActOnTheJobsNamed) {
    QueueFacts facts = Healthy();
    // Job 3 has been processing for ten minutes, so it is stuck; jobs 4 and 9 are only seconds old
    // but are reported because they are held.
    facts.jobs = {Job{3, State::Processing, 10 * 60}, Job{4, State::Held, 10},
                  Job{9, State::Held, 5}};
    const std::vector<Finding> found = ExamineQueue(QStringLiteral("Shop"), facts, {});
    ASSERT_EQ(found.size(), 2u);
    // The held finding comes before the stuck one here, and each lists the job ids its remedy acts
    // on.
    EXPECT_EQ(found[0].remedy, Remedy::ReleaseHeld);
    EXPECT_EQ(found[0].jobs, (std::vector<int>{4, 9}));
    EXPECT_EQ(found[1].remedy, Remedy::CancelStuck);
    EXPECT_EQ(found[1].jobs, (std::vector<int>{3}));
}

// cupsd runs the parallel backend as its user lp: a node lp may not open prints nothing.
TEST(PrinterDoctorRules, ANodeThePrintSystemsUserCannotOpenIsNamedWithItsGroup) {
    TempDir dir;
    const std::string node = dir.file("lp0");
    WriteFileBytes(node, "");
    struct Row {
        mode_t mode;
        QStringList codes;
    };
    for (const Row& row : {Row{0600, {"device-not-readable"}}, Row{0666, {}}}) {
        // Mode 0600 leaves the node to its owner alone, and 0666 lets every user open it.
        ASSERT_EQ(chmod(node.c_str(), row.mode), 0);
        QueueFacts facts = Healthy();
        facts.deviceUri = QStringLiteral("parallel:") + QString::fromStdString(node);
        const std::vector<Finding> found = ExamineQueue(QStringLiteral("Shop"), facts, {});
        EXPECT_EQ(Codes(found), row.codes) << row.mode;
        if (!found.empty()) {
            // The fix adds lp to the node's group with usermod; the row expects that group to be
            // root.
            EXPECT_TRUE(found[0].fix.contains(u"usermod -aG root lp"))
                << found[0].fix.toStdString();
        }
    }
}
