// The wizard's page logic on a private cupsd with the distribution's policy.

#include "ControlIds.h"
#include "CupsFixture.h"
#include "FakeDeviceTree.h"
#include "PrinterInstaller.h"
#include "PromptFlow.h"
#include "SetwellTexts.h"
#include "WizardFlow.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
using Step = WizardFlow::Step;

// A flow on its licence page with the licence read and the print system looked at.
struct Wizard {
    PrinterInstaller installer;
    WizardFlow flow{installer};
    Wizard() {
        flow.Start();
        flow.SetLicence(QStringLiteral("licence"), {});
    }
    // Licence page to model page.
    void toModelPage() {
        flow.SetAgreed(true);
        ASSERT_EQ(flow.Next().step, Step::None);
        ASSERT_EQ(flow.PageNumber(), WizardFlow::ModelPage);
    }
};
} // namespace

TEST(WizardFlow, NextWaitsForIAgreeTheLicenceAndTheRights) {
    Wizard w;
    EXPECT_EQ(w.flow.PageNumber(), WizardFlow::LicencePage);
    EXPECT_FALSE(w.flow.BackEnabled());
    EXPECT_TRUE(w.flow.CancelEnabled());
    EXPECT_EQ(w.flow.NextCaption(), QStringLiteral("Next>>"));
    EXPECT_EQ(w.flow.Title(), QStringLiteral("Software lisence"));
    struct Row {
        bool agreed;
        QString licenceError, blocker;
        bool next;
    };
    for (const Row& row : {Row{false, {}, {}, false}, Row{true, {}, {}, true},
                           Row{true, QStringLiteral("missing"), {}, false},
                           Row{true, {}, QStringLiteral("no rights"), false}}) {
        w.flow.SetAgreed(row.agreed);
        w.flow.SetLicence(row.licenceError.isEmpty() ? QStringLiteral("text") : QString(),
                          row.licenceError);
        w.flow.SetBlocker(row.blocker);
        EXPECT_EQ(w.flow.NextEnabled(), row.next) << row.agreed;
        // A Next that is not allowed does nothing.
        if (!row.next) {
            w.flow.Next();
            EXPECT_EQ(w.flow.PageNumber(), WizardFlow::LicencePage);
        }
    }
}

TEST(WizardFlow, ThePrintSystemsAnswerSaysWhatBlocksInstallingAndWhenToOfferTheRestart) {
    Wizard w;
    w.flow.SetAgreed(true);
    w.flow.PortProbeStarted();
    EXPECT_FALSE(w.flow.PortsKnown());
    EXPECT_FALSE(w.flow.NextEnabled()); // Next waits for the answer
    struct Row {
        bool refused;
        QString error;
        QString blocker;
        bool restart;
    } rows[] = {
        {false, {}, {}, false},
        {true, {}, SetwellTexts::NoInstallRights(), true},
        {false, QStringLiteral("no server"), SetwellTexts::PrintSystemUnavailable("no server"),
         false},
    };
    for (const Row& row : rows) {
        PortListResult ports{{QStringLiteral("serial:/dev/ttyS1")}, 0, row.error};
        w.flow.PortProbeFinished(ports, row.refused);
        EXPECT_TRUE(w.flow.PortsKnown());
        EXPECT_EQ(w.flow.Ports(), ports.ports);
        EXPECT_EQ(w.flow.Blocker(), row.blocker);
        EXPECT_EQ(w.flow.RestartOffered(), row.restart) << row.refused;
        EXPECT_EQ(w.flow.NextEnabled(), row.blocker.isEmpty());
    }
}

// A driver store that even root cannot write (a read-only file system): the licence page names
// that, and offers no restart with rights, which would not help.
TEST(WizardFlow, AStoreNobodyCanWriteIsNamedAndNoRestartOffered) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only mount needs root";
    const char* const kChild = "SETWELL_TEST_READ_ONLY_STORE";
    if (const QString store = qEnvironmentVariable(kChild); !store.isEmpty()) {
        Wizard w;
        w.flow.PortProbeFinished({{QStringLiteral("serial:/dev/null")}, 0, {}}, false);
        EXPECT_EQ(w.flow.Blocker(), QStringLiteral("The driver store %1 cannot be written: "
                                                   "Read-only file system.")
                                        .arg(store));
        EXPECT_FALSE(w.flow.RestartOffered());
        EXPECT_FALSE(w.flow.NextEnabled());
        return;
    }
    TempDir data;
    const std::string store = data.file("model/setwell");
    MakeDirs(store);
    ScopedEnv dataDir("CUPS_DATADIR", data.path());
    ScopedEnv child(kChild, store);
    char self[4096] = "";
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto r = RunCommand({"unshare", "-m", "--propagation", "private", "sh", "-c",
                               "mount -t tmpfs -o ro none \"$0\" && exec \"$@\"", store, self,
                               "--gtest_filter=WizardFlow.AStoreNobodyCanWriteIsNamedAndNoRestart"
                               "Offered"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// While the restart runs the wizard cannot be cancelled; a restart that did not happen is said
// on the licence page until another one starts.
TEST(WizardFlow, TheRestartWithRightsAndWhatTheLicencePageSays) {
    Wizard w;
    w.flow.PortProbeFinished({{QStringLiteral("serial:/dev/null")}, 0, {}}, true);
    EXPECT_EQ(w.flow.Status(), SetwellTexts::NoInstallRights());
    w.flow.RestartStarted();
    EXPECT_TRUE(w.flow.Restarting());
    EXPECT_FALSE(w.flow.CancelEnabled());
    EXPECT_EQ(w.flow.Status(), SetwellTexts::WaitingForAdministrator());
    w.flow.RestartFailed(SetwellTexts::RestartCancelled());
    EXPECT_FALSE(w.flow.Restarting());
    EXPECT_TRUE(w.flow.CancelEnabled());
    EXPECT_TRUE(w.flow.RestartOffered());
    EXPECT_EQ(w.flow.Status(), SetwellTexts::RestartFailed(SetwellTexts::RestartCancelled()));
    w.flow.SetAgreed(true); // the page is shown again: the reason stays
    EXPECT_EQ(w.flow.Status(), SetwellTexts::RestartFailed(SetwellTexts::RestartCancelled()));
    EXPECT_FALSE(w.flow.NextEnabled());
}

TEST_F(CupsTest, BackReadsTheLicenceAgainAndTicksDefaultAgain) {
    FakeDeviceTree tree;
    Wizard w;
    w.toModelPage();
    EXPECT_TRUE(w.flow.BackEnabled());
    EXPECT_EQ(w.flow.Title(), QStringLiteral("Printer driver property"));
    // Back from page 2: the licence is read again, the tick stays.
    EXPECT_EQ(w.flow.Back().step, Step::ReadLicence);
    EXPECT_EQ(w.flow.PageNumber(), WizardFlow::LicencePage);
    EXPECT_TRUE(w.flow.Agreed());
    EXPECT_TRUE(w.flow.NextEnabled());

    ASSERT_EQ(w.flow.Next().step, Step::None);
    EXPECT_TRUE(w.flow.DefaultPrinter());
    // The models of the ticked series show at once, not only after a click on it.
    EXPECT_EQ(w.flow.ModelsShownFor(), ControlId::Series80);
    w.flow.ClickSeries(ControlId::Series80);
    EXPECT_EQ(w.flow.ModelsShownFor(), ControlId::Series80);
    w.flow.SetDefaultPrinter(false);
    w.flow.SetPorts({QStringLiteral("serial:/dev/null")}, 0);
    ASSERT_EQ(w.flow.Next().step, Step::None);
    EXPECT_EQ(w.flow.PageNumber(), WizardFlow::PortPage);
    EXPECT_EQ(w.flow.NextCaption(), QStringLiteral("Install"));
    EXPECT_EQ(w.flow.Title(), QStringLiteral("Printer driver configure"));
    // Back from page 3: "Default" ticked again, the 80 mm series and its models shown.
    EXPECT_EQ(w.flow.Back().step, Step::None);
    EXPECT_EQ(w.flow.PageNumber(), WizardFlow::ModelPage);
    EXPECT_TRUE(w.flow.DefaultPrinter());
    EXPECT_EQ(w.flow.ModelsShownFor(), ControlId::Series80);
    EXPECT_EQ(w.flow.Series().seriesName, QStringLiteral("80mm Series Printer"));
}

TEST_F(CupsTest, LeavingTheModelPageCountsAndAsks) {
    FakeDeviceTree tree;
    // Count -1: no printer at all; 0: only another series; 2: the series and its copy.
    struct Row {
        std::vector<std::string> queues;
        int count;
        int answer;   // PromptResult when asked
        int pageThen; // where the wizard is afterwards
    };
    const std::vector<Row> rows = {
        {{}, -1, PromptFlow::kNoAnswer, WizardFlow::PortPage},
        {{"58mm_Series_Printer"}, 0, PromptFlow::kNoAnswer, WizardFlow::PortPage},
        {{"80mm_Series_Printer", "80mm_Series_Printer_(Copy_1)"},
         2,
         PromptFlow::kInstall,
         WizardFlow::PortPage},
        {{}, 2, PromptFlow::kCancel, WizardFlow::ModelPage},
        {{}, 2, PromptFlow::kNoAnswer, WizardFlow::ModelPage},
    };
    for (const Row& row : rows) {
        for (const auto& q : row.queues)
            AddQueue(q, q.rfind("58", 0) == 0 ? "VK100EN.ppd" : "VK300EN.ppd");
        Wizard w;
        w.toModelPage();
        const WizardFlow::Decision d = w.flow.Next();
        EXPECT_EQ(w.flow.EarlierCount(), row.count);
        if (row.count >= 1) {
            ASSERT_EQ(d.step, Step::AskAboutEarlier);
            EXPECT_EQ(d.count, row.count);
            EXPECT_EQ(w.flow.SeriesName(), QStringLiteral("80mm Series Printer"));
            EXPECT_EQ(w.flow.PromptAnswered(row.answer).step, Step::None);
        } else {
            EXPECT_EQ(d.step, Step::None);
        }
        EXPECT_EQ(w.flow.PageNumber(), row.pageThen) << row.count << " " << row.answer;
        EXPECT_FALSE(w.flow.Installing());
        // Left on the model page: Next counts afresh and asks again.
        if (row.pageThen == WizardFlow::ModelPage) {
            const WizardFlow::Decision again = w.flow.Next();
            EXPECT_EQ(again.step, Step::AskAboutEarlier);
            EXPECT_EQ(again.count, row.count);
        }
    }
}

TEST_F(CupsTest, TheMakersUsbPrinterIsInstalledWithoutThePortPage) {
    FakeDeviceTree tree;
    tree.AddUsbDevice("1-1", "0483", "5720", "11101800002");
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    Wizard w;
    w.toModelPage();
    const WizardFlow::Decision d = w.flow.Next();
    ASSERT_EQ(d.step, Step::Install);
    EXPECT_EQ(d.port, QString::fromStdString("parallel:" + tree.dev() + "/usb/lp0"));
    EXPECT_EQ(w.flow.PageNumber(), WizardFlow::ModelPage);
    EXPECT_TRUE(w.flow.Installing());
    // The model page's frame and title stay around the progress bar; nothing can be pressed.
    EXPECT_TRUE(w.flow.FrameVisible());
    EXPECT_FALSE(w.flow.BackEnabled() || w.flow.NextEnabled() || w.flow.CancelEnabled());
}

TEST(WizardFlow, PortsByNameAtTheFactorySpeedAndNetworkPrintersJoining) {
    Wizard w;
    WizardFlow& flow = w.flow;
    auto baud = [&] { return SettingsFromSelection(flow.Com()).value().baud; };
    flow.SetPorts({QStringLiteral("serial:/dev/ttyS0?baud=115200"),
                   QStringLiteral("serial:/dev/usb/ttyUSB0?baud=230400"),
                   QStringLiteral("serial:/dev/usb/ttyUSB1?baud=4800")},
                  0);
    EXPECT_EQ(flow.PortName(0), QStringLiteral("Serial port 1 (/dev/ttyS0)"));
    EXPECT_EQ(flow.PortName(1), QStringLiteral("USB serial port 1 (/dev/usb/ttyUSB0)"));
    // The speed CUPS lists is the port's most, not the printer's: the series' factory speed
    // shows, though the lists wait for a choice.
    EXPECT_EQ(baud(), 9600);
    EXPECT_FALSE(flow.SerialListsEnabled());
    flow.SelectPort(1);
    EXPECT_TRUE(flow.SerialListsEnabled());
    EXPECT_EQ(baud(), 9600);
    // A port that cannot go that fast offers its most.
    flow.SelectPort(2);
    EXPECT_EQ(baud(), 4800);
    flow.SelectPort(1);
    flow.Com().baud = 4; // the user's 19200
    // Network printers found later join the list; the choice and its settings stay.
    flow.NetworkPrintersFound({QStringLiteral("socket://192.0.2.10:9100")});
    EXPECT_EQ(flow.Ports(),
              QStringList({"serial:/dev/ttyS0?baud=115200", "serial:/dev/usb/ttyUSB0?baud=230400",
                           "serial:/dev/usb/ttyUSB1?baud=4800", "socket://192.0.2.10:9100"}));
    EXPECT_EQ(flow.SelectedPort(), 1);
    EXPECT_EQ(baud(), 19200);
    EXPECT_EQ(flow.PortName(3), QStringLiteral("Network printer 192.0.2.10:9100"));
    // A printer typed in joins the list, chosen.
    flow.AddNetworkPrinter(QStringLiteral("socket://192.0.2.20:9100"));
    EXPECT_EQ(flow.SelectedPort(), 4);
    EXPECT_EQ(flow.Ports().at(4), QStringLiteral("socket://192.0.2.20:9100"));
    EXPECT_FALSE(flow.SerialListsEnabled());
    // One listed already is chosen, not listed twice.
    flow.AddNetworkPrinter(QStringLiteral("socket://192.0.2.10:9100/?snmp=false"));
    EXPECT_EQ(flow.Ports().size(), 5);
    EXPECT_EQ(flow.SelectedPort(), 3);
}

TEST(WizardFlow, InstallTakesThePortOfThePortPage) {
    FakeDeviceTree tree;
    // No print system here: the count fails, which the wizard takes as none.
    TempDir away;
    ScopedEnv server("CUPS_SERVER", away.file("no-cupsd.sock"));
    cupsSetServer(away.file("no-cupsd.sock").c_str());
    struct Row {
        QString port;
        std::optional<ComSelection> com; // what the user chose in the lists, if anything
        bool serialLists;
        QString installedOn;
        QString progress;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("parallel:/dev/lp0"),
         {},
         false,
         QStringLiteral("parallel:/dev/lp0"),
         QStringLiteral("Installing 80mm Series Printer on Parallel port 1 (/dev/lp0) ...")},
        // The series' factory setting is installed, not the speed CUPS lists for the port.
        {QStringLiteral("serial:/dev/ttyUSB0?baud=230400"),
         {},
         true,
         QStringLiteral("serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=hard+stop=1"),
         QStringLiteral("Installing 80mm Series Printer on USB serial port 1 (/dev/ttyUSB0) ...")},
        {QStringLiteral("serial:/dev/ttyUSB0"), ComSelection{4, 0, 1, 1, 2}, true,
         QStringLiteral("serial:/dev/ttyUSB0?baud=19200+bits=8+parity=even+flow=none+stop=2"),
         QStringLiteral("Installing 80mm Series Printer on USB serial port 1 (/dev/ttyUSB0) ...")},
        // A USB item while the maker's printer is not there: the item itself.
        {QStringLiteral("usb://VK/VK-400?serial=1"),
         {},
         false,
         QStringLiteral("usb://VK/VK-400?serial=1"),
         QStringLiteral("Installing 80mm Series Printer on USB: VK-400 (serial 1) ...")},
        {QStringLiteral("socket://127.0.0.1:9100"),
         {},
         false,
         QStringLiteral("socket://127.0.0.1:9100"),
         QStringLiteral("Installing 80mm Series Printer on Network printer 127.0.0.1:9100 ...")},
    };
    for (const Row& row : rows) {
        Wizard w;
        WizardFlow& flow = w.flow;
        w.toModelPage();
        flow.SetPorts({QStringLiteral("parallel:/dev/lp9"), row.port}, 0);
        flow.Next();
        ASSERT_EQ(flow.PageNumber(), WizardFlow::PortPage);
        EXPECT_FALSE(flow.SerialListsEnabled()); // whatever was preselected
        flow.SelectPort(1);
        EXPECT_EQ(flow.SerialListsEnabled(), row.serialLists) << row.port.toStdString();
        if (row.com)
            flow.Com() = *row.com;
        const WizardFlow::Decision d = flow.Next();
        ASSERT_EQ(d.step, Step::Install);
        EXPECT_EQ(d.port, row.installedOn);
        EXPECT_EQ(flow.ProgressLine(), row.progress);
        EXPECT_FALSE(flow.FrameVisible());
    }
    // No port at all: Install waits.
    Wizard w;
    WizardFlow& flow = w.flow;
    w.toModelPage();
    flow.Next();
    ASSERT_EQ(flow.PageNumber(), WizardFlow::PortPage);
    EXPECT_FALSE(flow.NextEnabled());
    EXPECT_EQ(flow.Next().step, Step::None);
    cupsSetServer(nullptr);
}
