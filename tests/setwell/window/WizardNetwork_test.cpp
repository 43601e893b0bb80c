// Network receipt printers on the port page (found by CUPS' search, or typed in and checked by
// a connection), and the end of the wizard: a test receipt through the new queue, printed by
// portwise-printer.

#include "FakeDeviceTree.h"
#include "NetworkPrinterDlg.h"
#include "VirtualPrinter.h"
#include "WizardWindow.h"

#include "SetwellTexts.h"
#include "TestReceiptDlg.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <csignal>

namespace {
void ToPortPage(CSetwellDlg& w) {
    Click(w.AgreeBox());
    Click(w.NextButton());
    Click(w.NextButton());
    ASSERT_EQ(w.Flow().PageNumber(), WizardFlow::PortPage);
}

// Types the address into the network printer window and presses OK.
void Type(NetworkPrinterDlg* d, const QString& address) {
    d->AddressEdit()->setText(address);
    QTest::keyClick(d->AddressEdit(), Qt::Key_Return);
}
} // namespace

TEST_F(CupsTest, WizardListsTheNetworkPrintersCupsFindsByName) {
    FakeDeviceTree tree;
    FakeNetworkSearch({"socket://127.0.10.44:9100"});
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/null");
    ModalScript modals;
    auto w = ShowWizard();
    // The search reports after the local ports.
    ASSERT_TRUE(WaitFor(
        [&] { return w->PortList()->findData(QStringLiteral("socket://127.0.10.44:9100")) >= 0; },
        30000));
    ToPortPage(*w);
    ASSERT_TRUE(ChoosePort(*w, QStringLiteral("socket://127.0.10.44:9100")));
    EXPECT_EQ(w->PortList()->currentText(), QStringLiteral("Network printer 127.0.10.44:9100"));
    EXPECT_EQ(w->PortList()->toolTip(), QStringLiteral("socket://127.0.10.44:9100"));
    ASSERT_TRUE(ChoosePort(*w, QStringLiteral("serial:/dev/null")));
    EXPECT_EQ(w->PortList()->currentText(), QStringLiteral("Serial port (/dev/null)"));
    Click(w->CancelButton());
}

// A printer typed in by address is asked first: one that does not answer is refused with the
// reason and the window waits for another address; one that answers is installed on. After the
// success the test receipt prints through the new queue, and the wizard says the job completed.
TEST_F(CupsTest, WizardTakesATypedNetworkPrinterAndPrintsATestReceipt) {
    FakeDeviceTree tree;
    VirtualPrinter printer("127.0.10.45", "80");
    ASSERT_TRUE(printer.ready()) << printer.log();
    ModalScript modals;
    QString refusal;
    modals.then([&](QWidget* modal) {
        auto* d = qobject_cast<NetworkPrinterDlg*>(modal);
        if (!d)
            return false;
        EXPECT_EQ(d->PortBox()->value(), 9100);
        Type(d, QStringLiteral("127.0.10.46")); // nothing listens there
        EXPECT_TRUE(d->isVisible());
        refusal = d->StatusLabel()->text();
        Type(d, QStringLiteral("127.0.10.45"));
        return true;
    });
    QString progressAtResult;
    std::unique_ptr<CSetwellDlg> w;
    modals.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        progressAtResult = ShownText(w->ProgressLabel());
        modals.messages << box->text() + u'|' + box->informativeText();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Print Test Receipt"))
                b->click();
        return true;
    });
    w = ShowWizard();
    ToPortPage(*w);
    Click(w->NetworkButton());
    EXPECT_EQ(refusal,
              QStringLiteral("No printer answers at 127.0.10.46:9100: Connection refused."));
    EXPECT_EQ(w->PortList()->currentData().toString(), QStringLiteral("socket://127.0.10.45:9100"));
    EXPECT_EQ(w->PortList()->currentText(), QStringLiteral("Network printer 127.0.10.45:9100"));
    Click(w->NextButton());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << ReadFileBytes(cupsd_.errorLog());
    EXPECT_EQ(progressAtResult, QStringLiteral("Installing 80mm Series Printer on Network printer "
                                               "127.0.10.45:9100 ..."));
    ASSERT_EQ(modals.messages.size(), 2);
    EXPECT_EQ(modals.messages[0], QStringLiteral("Printer driver installation success!|"));
    EXPECT_TRUE(modals.messages[1].startsWith(
        QStringLiteral("The test receipt was printed: the job 80mm_Series_Printer-")))
        << modals.messages[1].toStdString();

    // The receipt: what was installed where, and when, in both languages. The printer logs it
    // once it has drawn it, which may come after the job's end on a busy machine.
    std::string log;
    ASSERT_TRUE(WaitFor([&] {
        log = printer.log();
        return log.find("\nreceipt ") != std::string::npos;
    })) << log;
    const auto last = log.rfind("\nreceipt ");
    const int n = std::stoi(log.substr(last + 9));
    const QString text = QString::fromStdString(ReadFileBytes(printer.receipt(n, "txt")));
    // Its picture beside the wizard's, for a look.
    QDir().mkpath(QStringLiteral(SETWELL_SHOT_DIR));
    QFile::remove(QStringLiteral(SETWELL_SHOT_DIR "/test-receipt.png"));
    QFile::copy(QString::fromStdString(printer.receipt(n, "png")),
                QStringLiteral(SETWELL_SHOT_DIR "/test-receipt.png"));
    for (const QString& part : {QStringLiteral("Setwell test receipt"), QStringLiteral("测试小票"),
                                QStringLiteral("80mm Series Printer"), QStringLiteral("(VK-400)"),
                                QStringLiteral("Network printer 127.0.10.45:9100"),
                                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                QStringLiteral("打印机已安装")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

// The test receipt on a printer that is out of paper: the wizard says so in those words and
// waits, and says "printed" only once the paper is back and the receipt has printed. Through
// the queue it installs, the driver and portwise-printer in paper end.
TEST_F(CupsTest, WizardSaysThePrinterIsOutOfPaperAndWaitsForTheTestReceipt) {
    FakeDeviceTree tree;
    TempDir dir;
    ChildProcess printer({PORTWISE_PRINTER, "--tcp", "127.0.10.47", "--web-port", "0", "--paper",
                          "80", "--flush-after", "0", "--paper-end", "--out", dir.file("out")},
                         dir.file("log"), dir.file("err"));
    ASSERT_TRUE(WaitUntil(60000, [&] {
        return ReadFileBytes(dir.file("log")).find("ready\n") != std::string::npos;
    })) << ReadFileBytes(dir.file("err"));
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "socket://127.0.10.47:9100/?snmp=false");
    ModalScript modals;
    modals.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Print Test Receipt"))
                b->click();
        return true;
    });
    QString whileOut;
    modals.then([&](QWidget* modal) {
        auto* wait = qobject_cast<TestReceiptDlg*>(modal);
        if (!wait)
            return false;
        // What the window says while the printer reports paper end; then the paper comes back.
        if (!QTest::qWaitFor(
                [&] { return wait->StatusLabel()->text().contains(QStringLiteral("paper")); },
                60000))
            return true;
        whileOut = wait->StatusLabel()->text();
        wait->grab().save(QStringLiteral(SETWELL_SHOT_DIR "/test-receipt-paper-end-en.png"));
        kill(printer.pid(), SIGUSR1);
        return true;
    });
    auto w = ShowWizard();
    ToPortPage(*w);
    ASSERT_TRUE(ChoosePort(*w, QStringLiteral("socket://127.0.10.47:9100/?snmp=false")));
    Click(w->NextButton());
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); })) << ReadFileBytes(cupsd_.errorLog());
    EXPECT_EQ(whileOut,
              SetwellTexts::TestReceiptWaitsForPrinter(SetwellTexts::PrinterOutOfPaper()));
    ASSERT_EQ(modals.messages.size(), 1);
    EXPECT_TRUE(modals.messages[0].startsWith(
        QStringLiteral("The test receipt was printed: the job 80mm_Series_Printer-")))
        << modals.messages[0].toStdString();
    // Printed once the paper was back, and only then.
    EXPECT_TRUE(WaitUntil(60000, [&] {
        return ReadFileBytes(dir.file("log")).find("\nreceipt 1 ") != std::string::npos;
    })) << ReadFileBytes(dir.file("log"));
}
