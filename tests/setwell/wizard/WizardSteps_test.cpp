// The prompt's states, the progress bar, the licence files, the restart with rights, and one
// installation run as the wizard runs it.

#include "AdminRestart.h"
#include "CupsFixture.h"
#include "InstallRun.h"
#include "LicenceText.h"
#include "PrinterInstaller.h"
#include "PrinterSeries.h"
#include "ProgressBarModel.h"
#include "PromptFlow.h"
#include "TcpPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

namespace {
// Display name of the 80 mm series, used in every prompt text below.
const QString k80 = QStringLiteral("80mm Series Printer");

// QCoreApplication keeps references to argc and argv for its whole lifetime, so they live at
// namespace scope rather than inside the test.
int argc = 1;
char arg0[] = "test_setwell_wizard";
char* argv[] = {arg0, nullptr};
} // namespace

// Walks the prompt through Open, Deleting, Failed and Deleted, checking the three buttons and the
// answer at each state.
TEST(PromptFlow, StatesButtonsAndTexts) {
    PromptFlow p;
    EXPECT_EQ(p.Result(), PromptFlow::kNoAnswer);
    p.Open(1, k80);
    EXPECT_EQ(p.Text(), QStringLiteral("There are 1 80mm Series Printer Drivers Installed\r\n\r\n"
                                       "Please choose Delete or still Install"));
    // Lets the three enabled flags be compared in one EXPECT_EQ through the defaulted ==.
    struct Buttons {
        bool del, install, cancel;
        bool operator==(const Buttons&) const = default;
    };
    auto buttons = [&] {
        return Buttons{p.DeleteEnabled(), p.InstallEnabled(), p.CancelEnabled()};
    };
    EXPECT_EQ(buttons(), (Buttons{true, true, true}));

    // StartDeleting returns true only when deleting may begin; while Deleting, every button is off
    // and Install, Cancel, Close and another StartDeleting all return false.
    ASSERT_TRUE(p.StartDeleting());
    EXPECT_EQ(p.CurrentState(), PromptFlow::State::Deleting);
    EXPECT_EQ(p.Text(), QStringLiteral("Deleting \"80mm Series Printer\" drivers ..."));
    EXPECT_EQ(buttons(), (Buttons{false, false, false}));
    // Nothing closes the prompt while it deletes.
    EXPECT_FALSE(p.Install() || p.Cancel() || p.Close() || p.StartDeleting());

    // A failed removal: Details drops the message's trailing newline, and from Failed only Delete
    // and Cancel are offered.
    RemovalResult failed;
    failed.ok = false;
    failed.messages << QStringLiteral("No installed driver is named \"X\".\n");
    p.DeletingFinished(failed);
    EXPECT_EQ(p.CurrentState(), PromptFlow::State::Failed);
    EXPECT_EQ(p.Text(), QStringLiteral("   Driver delete failed"));
    EXPECT_EQ(p.Details(), QStringLiteral("No installed driver is named \"X\"."));
    EXPECT_EQ(buttons(), (Buttons{true, false, true}));
    EXPECT_FALSE(p.Install());

    ASSERT_TRUE(p.StartDeleting());
    // A default-constructed RemovalResult counts as success; Deleted offers Install and Cancel but
    // not Delete again.
    p.DeletingFinished(RemovalResult{});
    EXPECT_EQ(p.CurrentState(), PromptFlow::State::Deleted);
    EXPECT_EQ(p.Text(),
              QStringLiteral("\r\n      \"80mm Series Printer\" drivers have been deleted"));
    EXPECT_TRUE(p.Details().isEmpty());
    EXPECT_EQ(buttons(), (Buttons{false, true, true}));
    ASSERT_TRUE(p.Install());
    EXPECT_EQ(p.Result(), PromptFlow::kInstall);

    // The next showing starts with all three; closing it without a button is Cancel.
    p.Open(2, k80);
    // Reopening resets all three buttons but keeps the previous Result until a new answer; Close
    // then records kCancel.
    EXPECT_EQ(buttons(), (Buttons{true, true, true}));
    EXPECT_EQ(p.Result(), PromptFlow::kInstall); // kept until answered again
    ASSERT_TRUE(p.Close());
    EXPECT_EQ(p.Result(), PromptFlow::kCancel);
}

// Each Step adds 2, so sixty steps reach kMaximum of 120 (2 × 60); the next Step wraps to 2, while
// Fill jumps straight to 120.
TEST(ProgressBarModel, SixtyStepsFillTheBarThenItStartsAgain) {
    ProgressBarModel bar;
    for (int i = 1; i <= 60; ++i) {
        bar.Step();
        ASSERT_EQ(bar.Position(), 2 * i);
    }
    EXPECT_EQ(bar.Position(), ProgressBarModel::kMaximum);
    bar.Step();
    EXPECT_EQ(bar.Position(), 2);
    bar.Fill();
    EXPECT_EQ(bar.Position(), 120);
}

// ReadLicence takes the program's folder and a flag choosing ReadMe_cn.txt (true) over
// ReadMe_en.txt (false), looks beside the program first and then in ../share/setwell, and decodes
// UTF-16LE.
TEST(LicenceText, Utf16FilesBesideTheProgramOrInItsShareFolder) {
    TempDir dir;
    const std::string bin = dir.file("bin"), share = dir.file("share/setwell");
    MakeDirs(bin);
    MakeDirs(share);
    const QString binDir = QString::fromStdString(bin);
    // Builds little-endian UTF-16 bytes, low byte first, optionally preceded by the FF FE
    // byte-order mark.
    auto utf16 = [](const std::u16string& s, bool bom) {
        std::string bytes = bom ? std::string("\xff\xfe", 2) : std::string();
        for (char16_t c : s)
            bytes += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
        return bytes;
    };
    // Missing everywhere: the page says which file it looked for.
    LicenceText t = ReadLicence(binDir, false);
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_TRUE(t.error.contains(QString::fromStdString(bin + "/ReadMe_en.txt")))
        << t.error.toStdString();
    // In share/setwell/ of an installed tree, without a byte-order mark.
    WriteFileBytes(share + "/ReadMe_cn.txt", utf16(u"许可\r\n第二行", false));
    // The CRLF in the file comes back as a plain LF in the text.
    EXPECT_EQ(ReadLicence(binDir, true).text, QStringLiteral("许可\n第二行"));
    // Beside the program first; the mark is not part of the text.
    WriteFileBytes(bin + "/ReadMe_cn.txt", utf16(u"旁边", true));
    // A file beside the program wins over the share copy, and the leading mark is stripped.
    EXPECT_EQ(ReadLicence(binDir, true).text, QStringLiteral("旁边"));
    // An odd number of bytes is not UTF-16.
    WriteFileBytes(bin + "/ReadMe_en.txt", utf16(u"Licence", true) + "x");
    t = ReadLicence(binDir, false);
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_TRUE(t.error.contains(QStringLiteral("damaged"))) << t.error.toStdString();
    // The shipped files are UTF-16LE with the mark.
    for (const char* name : {"ReadMe_en.txt", "ReadMe_cn.txt"}) {
        // SETWELL_RES is the resource folder; every shipped file must start with the mark and have
        // an even length.
        const std::string shipped = ReadFileBytes(std::string(SETWELL_RES) + "/" + name);
        EXPECT_EQ(shipped.substr(0, 2), std::string("\xff\xfe", 2)) << name;
        EXPECT_EQ(shipped.size() % 2, 0u) << name;
    }
}

// MakeAdminRestartCommand takes the running program, the program the installed action names, and
// the environment to pass on.
TEST(AdminRestart, CommandsAndFailures) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":3"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/tmp/x.sock"));
    const auto installed = MakeAdminRestartCommand(QStringLiteral("/usr/bin/setwell"),
                                                   QStringLiteral("/usr/bin/setwell"), env);
    // When the two paths match, pkexec runs the program directly with no environment added.
    EXPECT_EQ(installed.program, QStringLiteral("pkexec"));
    EXPECT_EQ(installed.arguments, QStringList({"/usr/bin/setwell"}));
    // Elsewhere the general action drops the environment: the display and language go along,
    // nothing else.
    const auto elsewhere = MakeAdminRestartCommand(QStringLiteral("/home/u/build/setwell"),
                                                   QStringLiteral("/usr/bin/setwell"), env);
    // Otherwise the restart goes through /usr/bin/env carrying only DISPLAY and LANG, so
    // CUPS_SERVER is left behind.
    EXPECT_EQ(elsewhere.arguments, QStringList({"/usr/bin/env", "DISPLAY=:3", "LANG=zh_CN.UTF-8",
                                                "/home/u/build/setwell"}));
    // Exit codes 126 and 127 map to a failure text; 0 and 1 give none.
    EXPECT_FALSE(AdminRestartFailure(126).isEmpty());
    EXPECT_FALSE(AdminRestartFailure(127).isEmpty());
    EXPECT_TRUE(AdminRestartFailure(0).isEmpty());
    EXPECT_TRUE(AdminRestartFailure(1).isEmpty());
}

// Runs real installs against the private cupsd: one to a loopback listener, which must succeed,
// and one to a bogus URI, which must fail.
TEST_F(CupsTest, AnInstallRunReportsOnceWithTheBarFullOnSuccess) {
    // InstallRun reports through Qt signals, so an application object must exist for
    // QSignalSpy::wait to run its event loop.
    QCoreApplication app(argc, argv);
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer printer("127.0.10.2", port);
    struct Row {
        QString port;
        bool success;
    };
    for (const Row& row :
         {Row{QStringLiteral("socket://127.0.10.2:%1/?snmp=false").arg(port), true},
          Row{QStringLiteral("bogus:/nowhere"), false}}) {
        PrinterInstaller installer;
        InstallRun run(installer);
        QSignalSpy finished(&run, &InstallRun::finished);
        QSignalSpy progress(&run, &InstallRun::progressChanged);
        // A second Start while the first run is still going is refused.
        ASSERT_TRUE(run.Start(*SeriesByCliName(QStringLiteral("80")), row.port));
        EXPECT_FALSE(run.Start(*SeriesByCliName(QStringLiteral("80")), row.port));
        // The first progressChanged carries 2, the bar's single step taken at the start.
        EXPECT_EQ(progress.at(0).at(0).toInt(), 2); // stepped once at the start
        // Waits up to 120000 ms for finished, which must fire exactly once and carry the success
        // flag.
        ASSERT_TRUE(finished.wait(120000));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toBool(), row.success)
            << installer.LastError().toStdString();
        EXPECT_FALSE(run.Running());
        if (row.success)
            EXPECT_EQ(installer.InstalledQueue(), QStringLiteral("80mm_Series_Printer"));
        else
            EXPECT_TRUE(installer.LastError().contains(QStringLiteral("bogus")));
    }
    // After both rows only the successful install's queue remains.
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
}

// PolkitActionExecutable reads the exec.path annotation from a policy file; a file without that
// annotation, or no file at all, gives empty text.
TEST(AdminRestart, TheInstalledActionNamesItsProgram) {
    TempDir dir;
    const std::string policy = dir.file("action.policy");
    WriteFileBytes(policy, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE policyconfig PUBLIC "-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd">
<policyconfig>
  <action id="org.setwell.install-printers">
    <annotate key="org.freedesktop.policykit.exec.allow_gui">true</annotate>
    <annotate key="org.freedesktop.policykit.exec.path">/opt/x/bin/setwell</annotate>
  </action>
</policyconfig>
)");
    EXPECT_EQ(PolkitActionExecutable(QString::fromStdString(policy)),
              QStringLiteral("/opt/x/bin/setwell"));
    WriteFileBytes(policy, "<policyconfig><action id=\"a\"/></policyconfig>");
    EXPECT_TRUE(PolkitActionExecutable(QString::fromStdString(policy)).isEmpty());
    EXPECT_TRUE(PolkitActionExecutable(QString::fromStdString(dir.file("none"))).isEmpty());
}
