/*
 * Drives the installer wizard the way a user would, with clicks and keys through the licence,
 * model and port pages, against the fixture's private cupsd and a fake device tree, then checks
 * what CUPS ends up holding. It checks the queue's device URI, the default printer, deleted
 * queues, jobs and driver files, and whether raw receipt bytes reach a fake printer unchanged.
 * Each test sets its scripted answers to modal windows with ModalScript before the wizard opens
 * them. A modal that no handler claims is left to the script's own handling. Ports for the wizard
 * to offer are added through an environment variable, and a test can only choose a port it has
 * added that way.
 */
#include "FakeDeviceTree.h"
#include "InputFreeWait.h"
#include "MakersUsbPrinter.h"
#include "PrinterAppServer.h"
#include "PrinterApplication.h"
#include "SetwellTexts.h"
#include "SocatPair.h"
#include "TcpPeer.h"
#include "WizardWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTranslator>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bytes a receipt printer gets: text, ESC/POS commands, NUL and high bytes.
const std::string kReceipt =
    std::string("Receipt 42\r\n\x1b@\x1d\x56\x42", 15) + std::string("\0\xff end\r\n", 8);

// Raw, as POS software prints: the port carries the bytes unchanged.
void Print(const std::string& queue, const std::string& bytes) {
    // The job goes through a file and `-o raw` so that no CUPS filter rewrites it. The tests
    // compare the far end's bytes, NUL and high bytes included, against `kReceipt` one for one.
    TempDir dir;
    WriteFileBytes(dir.file("job"), bytes);
    const auto r = RunCommand({"lp", "-d", queue, "-o", "raw", dir.file("job")});
    // A failed ASSERT here returns only from this helper, not from the calling test, which then
    // goes on to its own read.
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Returns the whole `lpstat -v` text, so callers search it for the expected URI rather than
// parsing out the device field.
std::string Device(const std::string& queue) {
    return RunCommand({"lpstat", "-v", queue}).out;
}

// Licence page to model page, the way a user goes.
void ToModelPage(CSetwellDlg& w) {
    // Next is disabled until the licence box is ticked (the first test checks this), so the tick
    // must come before the click.
    Click(w.AgreeBox());
    Click(w.NextButton());
    // Printing the status label on failure shows why the wizard stayed on the licence page.
    ASSERT_EQ(w.Flow().PageNumber(), WizardFlow::ModelPage)
        << w.StatusLabel()->text().toStdString();
}

// Lets the scripts below pick the delete-or-install prompt out of other modal windows. Message
// boxes come back false here and are left alone.
bool IsPrompt(QWidget* modal) {
    return qobject_cast<DriverInfoDlg*>(modal) != nullptr;
}
} // namespace

TEST_F(CupsTest, WizardInstallsOnALoopbackPrinterAsTheDefault) {
    FakeDeviceTree tree;
    // The port is taken free at run time so that the peer's listener and the socket URI agree.
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer printer("127.0.10.3", port);
    ASSERT_TRUE(printer.ok());
    const QString uri = QStringLiteral("socket://127.0.10.3:%1/?snmp=false").arg(port);
    ScopedEnv extra("SETWELL_EXTRA_PORTS", uri.toStdString());
    ModalScript modals;
    int barAtResult = -1;
    std::unique_ptr<CSetwellDlg> w;
    // Claims only message boxes. It records each one as "text|informativeText", so "Printer driver
    // installation success!|" means the informative text was empty.
    modals.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        // `w` is assigned before any message box can appear, so the reference capture is filled by
        // the time this runs.
        barAtResult = w->ProgressBar()->value();
        modals.messages << box->text() + u'|' + box->informativeText();
        box->done(QMessageBox::Ok);
        return true;
    });
    w = ShowWizard();
    EXPECT_FALSE(w->NextButton()->isEnabled());
    ToModelPage(*w);
    Click(w->NextButton()); // no printer yet: straight to the port page
    ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
    EXPECT_EQ(w->NextButton()->text(), QStringLiteral("Install"));
    ASSERT_TRUE(ChoosePort(*w, uri));
    // For a socket port the baud list stays disabled; it is enabled only for a serial port, as the
    // serial test checks.
    EXPECT_FALSE(w->BaudList()->isEnabled());
    Click(w->NextButton());
    EXPECT_TRUE(w->Flow().Installing());
    // While installing, every button is off, so nothing can interrupt the installation halfway.
    EXPECT_FALSE(w->CancelButton()->isEnabled() || w->BackButton()->isEnabled() ||
                 w->NextButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << ReadFileBytes(cupsd_.errorLog());
    // The wizard closes as Rejected even after a successful install; success shows only in the
    // message box and in CUPS.
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    EXPECT_EQ(barAtResult, 120); // full when the result shows
    EXPECT_NE(DefaultPrinter().find("80mm_Series_Printer"), std::string::npos);

    Print("80mm_Series_Printer", kReceipt);
    // The printer must first accept the backend's connection; only then can it read exactly the
    // receipt's length.
    ASSERT_TRUE(printer.accept(60000));
    EXPECT_EQ(printer.read(kReceipt.size(), 60000), kReceipt);
}

// The port page's driverless choice: the printer goes into the printer application at its usual
// address, and the queue leads there.
TEST_F(CupsTest, WizardInstallsDriverlessThroughThePrinterApplication) {
    // The queue URI checked below names localhost:8000, so the printer application has to listen
    // at that fixed port for the queue to lead anywhere.
    FakeDeviceTree tree;
    PrinterAppServer app({}, kPrinterAppPort);
    ASSERT_TRUE(app.ok()) << ReadFileBytes(app.file("err"));
    const QString uri = QStringLiteral("socket://127.0.10.9:9100");
    ScopedEnv extra("SETWELL_EXTRA_PORTS", uri.toStdString());
    ModalScript modals;
    modals.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        modals.messages << box->text() + u'|' + box->informativeText();
        box->done(QMessageBox::Ok);
        return true;
    });
    auto w = ShowWizard();
    ToModelPage(*w);
    Click(w->NextButton());
    ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
    ASSERT_TRUE(ChoosePort(*w, uri));
    // Driverless starts unticked, so this click selects it rather than clearing it.
    EXPECT_FALSE(w->DriverlessBox()->isChecked());
    Click(w->DriverlessBox());
    Click(w->NextButton());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << ReadFileBytes(cupsd_.errorLog());
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    EXPECT_NE(
        Device("80mm_Series_Printer").find("ipp://localhost:8000/ipp/print/80mm_Series_Printer"),
        std::string::npos)
        << Device("80mm_Series_Printer");
}

TEST_F(CupsTest, WizardInstallsOnASerialPortWithItsSettingsAndLeavesTheDefault) {
    FakeDeviceTree tree;
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    // The far end of the socat pair stands in for the printer and receives what the queue writes
    // to the near end.
    PtyPeer far(pair.b());
    ScopedEnv extra("PORTWISE_EXTRA_PORTS", pair.a());
    ModalScript modals;
    auto w = ShowWizard();
    ToModelPage(*w);
    // Default starts ticked, so this click unticks it. That is why the queue must not become the
    // default below.
    Click(w->DefaultBox());
    EXPECT_FALSE(w->DefaultBox()->isChecked());
    Click(w->NextButton());
    ASSERT_TRUE(ChoosePort(*w, QString::fromStdString("serial:" + pair.a())));
    ASSERT_TRUE(w->BaudList()->isEnabled());
    // Only baud and flow are changed here. The expected URI's bits=8, parity=none and stop=1 come
    // from the page's preset values, so URI "…?baud=19200+bits=8+parity=none+flow=none+stop=1".
    w->BaudList()->setCurrentIndex(w->BaudList()->findText(QStringLiteral("19200")));
    w->FlowList()->setCurrentIndex(w->FlowList()->findText(QStringLiteral("None")));
    Click(w->NextButton());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    EXPECT_NE(Device("80mm_Series_Printer")
                  .find("serial:" + pair.a() + "?baud=19200+bits=8+parity=none+flow=none+stop=1"),
              std::string::npos);
    EXPECT_EQ(DefaultPrinter().find("80mm_Series_Printer"), std::string::npos);
    Print("80mm_Series_Printer", kReceipt);
    EXPECT_EQ(far.read(kReceipt.size(), 60000), kReceipt);
}

TEST_F(CupsTest, WizardInstallsTheUsbPrinterWithoutThePortPage) {
    FakeDeviceTree tree;
    // The fake USB printer sits in the device tree, so the wizard finds a port itself and never
    // shows the port page.
    MakersUsbPrinter usb(tree);
    ASSERT_TRUE(usb.ok());

    ModalScript modals;
    auto w = ShowWizard();
    ToModelPage(*w);
    Click(w->NextButton());
    // Installing at once: the model page's frame and title stay around the progress bar.
    EXPECT_TRUE(w->Flow().Installing());
    EXPECT_EQ(w->Flow().PageNumber(), WizardFlow::ModelPage);
    EXPECT_TRUE(w->TitleLabel()->isVisible());
    EXPECT_EQ(w->TitleLabel()->text(), QStringLiteral("Printer driver property"));
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    // The USB device is expected under a parallel: URI built from the node path.
    EXPECT_NE(Device("80mm_Series_Printer").find("parallel:" + usb.node()), std::string::npos);
    Print("80mm_Series_Printer", "usb receipt\r\n");
    // Thirteen is the length of "usb receipt\r\n", 11 characters plus CR LF.
    EXPECT_EQ(usb.read(13, 60000), "usb receipt\r\n");
}

// Delete with a copy beside the series' printer: both go with their jobs, then the driver they
// shared, the prompt says so, and Install goes on to the port page.
TEST_F(CupsTest, WizardDeletesEarlierInstallationsTheCopyIncluded) {
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    AddQueue("80mm_Series_Printer_(Copy_1)");
    TempDir dir;
    // The held job on the copy makes it possible to see that Delete cancels jobs along with
    // queues; `lpstat -o` must be empty afterwards.
    WriteFileBytes(dir.file("job"), "held\r\n");
    ASSERT_EQ(
        RunCommand({"lp", "-d", "80mm_Series_Printer_(Copy_1)", "-H", "hold", dir.file("job")})
            .exitCode,
        0);
    ModalScript modals;
    QStringList texts;
    QString details;
    std::vector<std::array<bool, 3>> buttons;
    // Records the prompt's text and button states before and after Delete, then presses Install so
    // the wizard goes on.
    modals.then([&](QWidget* modal) {
        if (!IsPrompt(modal))
            return false;
        auto* p = static_cast<DriverInfoDlg*>(modal);
        auto record = [&] {
            texts << p->PromptLabel()->text();
            buttons.push_back({p->DeleteButton()->isEnabled(), p->InstallButton()->isEnabled(),
                               p->CancelButton()->isEnabled()});
        };
        record();
        Click(p->DeleteButton());
        record();
        details = p->DetailsLabel()->isVisible() ? p->DetailsLabel()->text() : QString();
        Click(p->InstallButton());
        return true;
    });
    auto w = ShowWizard();
    ToModelPage(*w);
    Click(w->NextButton());
    // The count 2 comes from both existing queues. The second text is the prompt after Delete.
    EXPECT_EQ(texts, QStringList({"There are 2 80mm Series Printer Drivers Installed\n\nPlease "
                                  "choose Delete or still Install",
                                  "\n      \"80mm Series Printer\" drivers have been deleted"}));
    // After Delete only Delete is disabled, so a second delete is impossible while Install and
    // Cancel still work.
    EXPECT_EQ(buttons, (std::vector<std::array<bool, 3>>{{true, true, true}, {false, true, true}}));
    EXPECT_TRUE(details.isEmpty()) << details.toStdString();
    EXPECT_TRUE(Queues().isEmpty());
    EXPECT_TRUE(RunCommand({"lpstat", "-o"}).out.empty());
    // The driver file the two queues shared is removed from the store as well.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(storeFile("VK300EN.ppd"))));
    // Install: on to the port page.
    EXPECT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
    EXPECT_TRUE(modals.messages.isEmpty());
}

TEST_F(CupsTest, WizardInstallAnywayMakesACopyBesideTheOldPrinter) {
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/zero");
    ModalScript modals;
    modals.then([&](QWidget* modal) {
        if (!IsPrompt(modal))
            return false;
        Click(static_cast<DriverInfoDlg*>(modal)->InstallButton());
        return true;
    });
    auto w = ShowWizard();
    ToModelPage(*w);
    Click(w->NextButton());
    ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
    ASSERT_TRUE(ChoosePort(*w, QStringLiteral("serial:/dev/zero")));
    Click(w->NextButton());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    // The old queue keeps its device, and the new one is created beside it under the _Copy_1 name
    // with the chosen port.
    EXPECT_NE(Device("80mm_Series_Printer").find("serial:/dev/null"), std::string::npos);
    EXPECT_NE(Device("80mm_Series_Printer_Copy_1").find("serial:/dev/zero"), std::string::npos);
    // "Default" stayed ticked: the new printer is the default, not the old one.
    EXPECT_NE(DefaultPrinter().find("80mm_Series_Printer_Copy_1"), std::string::npos);
}

TEST_F(CupsTest, WizardCancelOrEscapeOnEveryPageInstallsNothing) {
    FakeDeviceTree tree;
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/null");
    // The loop relies on the page constants being in order from licence to port. Each page is left
    // once by Cancel and once by Escape, each time in a fresh wizard.
    for (int page = WizardFlow::LicencePage; page <= WizardFlow::PortPage; ++page) {
        for (const bool escape : {false, true}) {
            auto w = ShowWizard();
            if (page >= WizardFlow::ModelPage)
                ToModelPage(*w);
            if (page == WizardFlow::PortPage)
                Click(w->NextButton());
            ASSERT_EQ(w->Flow().PageNumber(), page);
            if (escape)
                QTest::keyClick(w.get(), Qt::Key_Escape);
            else
                Click(w->CancelButton());
            EXPECT_FALSE(w->isVisible()) << page << escape;
            EXPECT_EQ(w->result(), QDialog::Rejected);
        }
    }
    EXPECT_TRUE(Queues().isEmpty());
    // Beyond creating no queues, cancelling must also leave no setwell model directory under
    // cupsd.
    EXPECT_FALSE(QDir(QString::fromStdString(cupsd_.modelDir() + "/setwell")).exists());
}

TEST_F(CupsTest, WizardTakesNoInputWhileItWaitsForTheRemoval) {
    FakeDeviceTree tree;
    auto w = ShowWizard();
    ToModelPage(*w);
    // Clicks and keys while waiting go nowhere; the window keeps painting meanwhile.
    bool clicked = false, painted = false;
    // The timer fires inside WaitWithoutInput. The click and the key it sends must be dropped,
    // while the forced repaint must still run.
    QTimer::singleShot(50, [&] {
        Click(w->BackButton());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        w->repaint();
        painted = true;
        clicked = true;
    });
    WaitWithoutInput([&] { return clicked && painted; });
    // Still on the model page: the Back click during the wait had no effect.
    EXPECT_EQ(w->Flow().PageNumber(), WizardFlow::ModelPage);
    EXPECT_TRUE(w->isVisible());
    // Afterwards the window answers again.
    Click(w->BackButton());
    EXPECT_EQ(w->Flow().PageNumber(), WizardFlow::LicencePage);
}

TEST_F(CupsTest, WizardSaysWhenTheLicenceIsMissingAndOnlyCancelLeads) {
    FakeDeviceTree tree;
    TempDir empty;
    SetwellOptions options = WizardOptions();
    // An empty program directory means the licence file is missing, and the status label must name
    // the full path it looked for.
    options.programDir = QString::fromStdString(empty.path());
    auto w = ShowWizard(options);
    EXPECT_TRUE(
        w->StatusLabel()->text().contains(QString::fromStdString(empty.file("ReadMe_en.txt"))))
        << w->StatusLabel()->text().toStdString();
    EXPECT_TRUE(w->StatusLabel()->isVisible());
    EXPECT_FALSE(w->AgreeBox()->isEnabled());
    EXPECT_FALSE(w->NextButton()->isEnabled());
    Click(w->CancelButton());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CupsTest, WizardSpeaksChinese) {
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/setwell/i18n/setwell_zh_CN.qm")));
    // The translator is installed application-wide. Removing it after the block keeps later tests
    // in English, and the block destroys the wizard first.
    QCoreApplication::installTranslator(&chinese);
    QString promptText, promptButtons;
    ModalScript modals;
    modals.then([&](QWidget* modal) {
        if (!IsPrompt(modal))
            return false;
        auto* p = static_cast<DriverInfoDlg*>(modal);
        promptText = p->PromptLabel()->text();
        promptButtons =
            p->DeleteButton()->text() + p->InstallButton()->text() + p->CancelButton()->text();
        // Escape closes the prompt without a button and counts as Cancel, so the wizard stays on
        // the model page and the existing queue survives.
        QTest::keyClick(p, Qt::Key_Escape); // closed without a button: Cancel
        return true;
    });
    {
        auto w = ShowWizard(WizardOptions(true));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("打印机驱动程序"));
        EXPECT_EQ(w->TitleLabel()->text(), QStringLiteral("软件许可协议"));
        EXPECT_EQ(w->AgreeBox()->text(), QStringLiteral("接受许可协议条款"));
        EXPECT_EQ(w->BackButton()->text() + w->NextButton()->text() + w->CancelButton()->text(),
                  QStringLiteral("<<上一步下一步>>取消"));
        EXPECT_TRUE(w->LicenceView()->toPlainText().contains(QStringLiteral("许可协议")));
        ToModelPage(*w);
        EXPECT_EQ(w->TitleLabel()->text(), QStringLiteral("打印驱动属性"));
        EXPECT_EQ(w->Series80()->text(), QStringLiteral("80热敏系列："));
        EXPECT_EQ(w->DefaultBox()->text(), QStringLiteral("默认打印机"));
        Click(w->NextButton());
        EXPECT_EQ(promptText, QStringLiteral("本机已安装了 1 个 80mm Series Printer 驱动程序\n\n"
                                             "请选择删除还是继续安装?"));
        EXPECT_EQ(promptButtons, QStringLiteral("删除(&D)安装(&I)取消(&C)"));
        EXPECT_EQ(w->Flow().PageNumber(), WizardFlow::ModelPage);
        EXPECT_EQ(w->Prompt()->Flow().Result(), PromptFlow::kCancel);
    }
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
}

// Without the rights to install, the licence page says so in one sentence and offers to
// start again through pkexec; Next stays disabled. Run as the unprivileged user nobody.
TEST(WizardRights, WithoutRightsTheLicencePageSaysSoAndNextStaysDisabled) {
    // The branch taken depends on the effective user. Run as root, the test reruns itself as
    // nobody against a private cupsd; the unprivileged run takes this branch and checks the
    // window.
    if (geteuid() != 0) {
        auto w = ShowWizard();
        EXPECT_EQ(w->StatusLabel()->text(), SetwellTexts::NoInstallRights());
        EXPECT_TRUE(w->RestartButton()->isVisible());
        QApplication::processEvents();
        // An empty list means no label or button text on the page was cut short after the sentence
        // was added.
        EXPECT_EQ(CutTexts(w.get()), QStringList()); // the page made room for the sentence
        Click(w->AgreeBox());
        EXPECT_FALSE(w->NextButton()->isEnabled());
        // pkexec cannot reach polkit here: the wizard comes back and says why.
        Click(w->RestartButton());
        // Restarting fails here, so the wizard must become visible again with the reason in its
        // status label.
        ASSERT_TRUE(WaitFor([&] {
            return w->isVisible() &&
                   w->StatusLabel()->text().contains(QStringLiteral("administrator rights:"));
        })) << w->StatusLabel()->text().toStdString();
        Click(w->CancelButton());
        EXPECT_FALSE(w->isVisible());
        return;
    }
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok());
    UseCupsd use(cupsd);
    FakeDeviceTree tree;
    const auto r =
        RunTestAsNobody("WizardRights.WithoutRightsTheLicencePageSaysSoAndNextStaysDisabled");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The exit code alone is not enough: the output must show that exactly one test passed, so a
    // filter that ran nothing would fail here.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}
