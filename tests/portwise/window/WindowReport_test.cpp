// The soak report from the real window, offscreen: "Identify" and "Report..." under each cycle
// page, the report saved into the folder the user picks, and the run's progress in the status
// line.

#include "CDialog_ComCirculateSend.h"
#include "ComCycleRows.h"
#include "ControlIds.h"
#include "CyclePageRun.h"
#include "ElidedLabel.h"
#include "TempDir.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>

#include <gtest/gtest.h>

TEST(WindowReport, TheComCyclePageSavesTheReportOfItsRunAndShowsItsProgress) {
    WindowBench b(2);
    TempDir reports;
    b.Open();
    auto* identify = b.Control<QCheckBox>(ControlId::ComIdentify);
    auto* report = b.Control(ControlId::ComReport);
    auto* status = b.Control<ElidedLabel>(ControlId::Status);
    ASSERT_TRUE(identify && report && status);
    EXPECT_FALSE(report->isEnabled()); // no run yet
    EXPECT_FALSE(identify->isEnabled());
    b.Choose(ControlId::Multiple, 1);
    EXPECT_TRUE(identify->isEnabled());
    auto* rows = b.window->findChild<CDialog_ComCirculateSend*>()->Rows();
    rows->SetTicked(0, true);
    rows->SetTicked(1, true);
    b.Click(ControlId::HexSend); // ASCII
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "QA");
    WindowBench::TypeInto(b.Control(ControlId::Interval), "0"); // "10000" after the "1000"

    // A repeat run: its progress in the status line; the second port goes away meanwhile.
    PtyPeer first(b.pairs[0]->b()), second(b.pairs[1]->b());
    b.Click(ControlId::AutoSend);
    EXPECT_FALSE(identify->isEnabled());
    EXPECT_TRUE(report->isEnabled());
    EXPECT_TRUE(WindowBench::WaitFor([&] {
        return status->Text().startsWith("Cycle 1: 2 reached");
    })) << status->Text().toStdString();
    b.pairs[1]->stop();
    b.Click(ControlId::AutoSend);
    b.Click(ControlId::AutoSend); // again, now without the second port's far end
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_TRUE(WindowBench::WaitFor([&] { return status->Text().endsWith("(run ended)"); }));
    EXPECT_EQ(status->Text().toStdString(),
              "Cycle 1: 1 reached, 1 failed so far; last failure " +
                  status->Text().mid(status->Text().indexOf("failure ") + 8, 8).toStdString() +
                  ": " + b.pairs[1]->a() +
                  " - the port did not open: No such file or directory (run ended)");

    // Report...: a folder chooser at the save folder, then the four files there.
    b.prompts.folders = {QString::fromStdString(reports.path())};
    b.prompts.messages.clear();
    b.Click(ControlId::ComReport);
    EXPECT_EQ(b.prompts.folderStarts.last(), b.Core().SaveDirectory());
    ASSERT_EQ(b.prompts.messages.size(), 1);
    EXPECT_TRUE(b.prompts.messages[0].startsWith("The soak report was saved in " +
                                                 QString::fromStdString(reports.path())));
    for (const char* name : {"report.json", "report.csv", "junit.xml", "report.html"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(reports.file(name)))) << name;
    const QJsonObject json =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(ReadFileBytes(reports.file("report.json"))))
            .object();
    EXPECT_EQ(json["program"].toString(), "portwise " PORTWISE_VERSION);
    EXPECT_EQ(json["run"].toObject()["ended"].toString(), "failure");
    EXPECT_EQ(json["run"].toObject()["verdict"].toString(), "FAIL");
    const QJsonArray targets = json["targets"].toArray();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].toObject()["verdict"].toString(), "PASS");
    EXPECT_EQ(targets[1].toObject()["verdict"].toString(), "FAIL");
    EXPECT_EQ(targets[1].toObject()["firstFailure"].toObject()["kind"].toString(), "open-failed");

    // A cancelled chooser writes nothing and says nothing.
    b.prompts.messages.clear();
    b.Click(ControlId::ComReport);
    EXPECT_TRUE(b.prompts.messages.isEmpty());
    // A folder that cannot be written says why.
    b.prompts.folders = {QStringLiteral("/proc/no-such-folder")};
    b.Click(ControlId::ComReport);
    ASSERT_EQ(b.prompts.messages.size(), 1);
    EXPECT_TRUE(b.prompts.messages[0].startsWith(
        "The soak report could not be saved in /proc/no-such-folder: "))
        << b.prompts.messages[0].toStdString();
}
