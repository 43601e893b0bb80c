// "Restart as Administrator" through the program's own run (RunSetwell, as its main runs it),
// with a stand-in pkexec in PATH that records what it was asked to start and ends as pkexec
// does: 0 once the program it ran has ended, 126 when the request was dismissed, 127 when it was
// not granted; and with no pkexec at all. The wizard runs as the user nobody, who may not install
// printers.

#include "CSetwellApp.h"
#include "FakeDeviceTree.h"
#include "SetwellTexts.h"
#include "WizardWindow.h"

#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kExitVariable = "SETWELL_TEST_PKEXEC_EXIT";
// In place of an exit status: no pkexec on the machine.
constexpr int kNoPkexec = -1;

CSetwellDlg* TheWizard() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<CSetwellDlg*>(w))
            return wizard;
    return nullptr;
}

// The part that runs as nobody: the whole program's run, driven as a user would.
void RestartAsNobody(int pkexecExit) {
    int stage = 0;
    QString statusAfter;
    int pageAfter = 0;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        CSetwellDlg* w = TheWizard();
        if (!w || !w->isVisible())
            return;
        if (stage == 0 && w->Ready()) {
            ASSERT_TRUE(w->RestartButton()->isVisible());
            Click(w->RestartButton());
            stage = 1;
        } else if (stage == 1 && w->StatusLabel()->text().contains(u':')) {
            // Back after a refusal: on the licence page, saying why.
            statusAfter = w->StatusLabel()->text();
            pageAfter = w->Flow().PageNumber();
            Click(w->CancelButton());
            stage = 2;
        }
    });
    user.start();
    EXPECT_EQ(RunSetwell(*qApp, WizardOptions()), 0);
    user.stop();
    if (pkexecExit == 0) {
        EXPECT_EQ(stage, 1); // never shown again: the program ended with its successor
        return;
    }
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(pageAfter, WizardFlow::LicencePage);
    const QString why = pkexecExit == kNoPkexec ? SetwellTexts::RestartNoPkexec("pkexec")
                        : pkexecExit == 126     ? SetwellTexts::RestartCancelled()
                                                : SetwellTexts::RestartNotGranted();
    EXPECT_EQ(statusAfter, SetwellTexts::RestartFailed(why));
}
} // namespace

TEST(WizardRestart, ThroughTheProgramsOwnRunWithAStandInPkexec) {
    if (geteuid() != 0) {
        RestartAsNobody(qEnvironmentVariableIntValue(kExitVariable));
        return;
    }
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok());
    UseCupsd use(cupsd);
    FakeDeviceTree tree;
    char self[4096] = "";
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    for (const int code : {0, 126, 127, kNoPkexec}) {
        SCOPED_TRACE(code);
        TempDir bin;
        chmod(bin.path().c_str(), 0777);
        const std::string record = bin.file("record");
        WriteFileBytes(record, "");
        chmod(record.c_str(), 0666);
        // pkexec runs the program and ends with it (0), or refuses (126, 127); the pause stands
        // for the password prompt and the program's run.
        WriteFileBytes(bin.file("pkexec"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + record +
                                               "\nsleep 1\necho ended >> " + record + "\nexit " +
                                               std::to_string(code) + "\n");
        chmod(bin.file("pkexec").c_str(), 0755);
        // Without pkexec: a PATH that holds only what runs the test as nobody.
        if (code == kNoPkexec) {
            unlink(bin.file("pkexec").c_str());
            ASSERT_EQ(symlink("/usr/bin/setpriv", bin.file("setpriv").c_str()), 0);
        }
        ScopedEnv path("PATH",
                       code == kNoPkexec ? bin.path() : bin.path() + ":" + std::getenv("PATH"));
        ScopedEnv exit(kExitVariable, std::to_string(code));
        ScopedEnv display("DISPLAY", ":37");
        ScopedEnv lang("LANG", "zh_CN.UTF-8");
        // Only what this test sets travels with the restart.
        ScopedEnv language("LANGUAGE", std::nullopt), all("LC_ALL", std::nullopt),
            messages("LC_MESSAGES", std::nullopt), xauthority("XAUTHORITY", std::nullopt),
            scale("QT_SCALE_FACTOR", std::nullopt);
        const auto r = RunTestAsNobody("WizardRestart.ThroughTheProgramsOwnRunWithAStandInPkexec");
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("QProcess: Destroyed"), std::string::npos) << r.err;
        if (code == kNoPkexec) {
            EXPECT_EQ(ReadFileBytes(record), "");
            continue;
        }
        // pkexec was asked once, to start this very program on the same display and in the same
        // language, and it had ended before the program did.
        EXPECT_EQ(ReadFileBytes(record), std::string("/usr/bin/env DISPLAY=:37 "
                                                     "QT_QPA_PLATFORM=offscreen "
                                                     "LANG=zh_CN.UTF-8 ") +
                                             self + "\nended\n");
    }
}
