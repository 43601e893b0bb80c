// Every page and the prompt, in English and Chinese: no text cut off, at the window's own
// size, resized larger and at its smallest; pictures of each are saved. Run once more with
// QT_SCALE_FACTOR=2, and on an X server, by ctest. The whole wizard by keyboard alone.

#include "FakeDeviceTree.h"
#include "NetworkPrinterDlg.h"
#include "TcpPeer.h"
#include "WizardWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTranslator>

namespace {
QString ShotDir() {
    const QString dir =
        QStringLiteral(SETWELL_SHOT_DIR "/x") +
        QString::number(qEnvironmentVariableIntValue("QT_SCALE_FACTOR") > 1 ? 2 : 1) + u'-' +
        QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// Checks the window at its own size, larger and smallest, and saves its picture.
void Check(QWidget* window, const QString& name) {
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(window), QStringList()) << name.toStdString();
    window->grab().save(ShotDir() + u'/' + name + QStringLiteral(".png"));
    const QSize own = window->size();
    window->resize(own * 1.6);
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(window), QStringList()) << name.toStdString() << " larger";
    window->resize(window->minimumSizeHint());
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(window), QStringList()) << name.toStdString() << " smallest";
    window->resize(own);
    QApplication::processEvents();
}
// The wizard is a fixed-size window: every page, the progress view and the licence page's
// status lines fit in the one size, and the banner beside them is whole (its own proportions).
void ExpectOneSizeAndAWholeBanner(CSetwellDlg& w, const QSize& size, const QString& where) {
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size) << where.toStdString();
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << where.toStdString();
    const QSize banner = w.Banner()->size();
    const double proportion = 180.0 / 299.0; // banner.svg
    EXPECT_NEAR(banner.width(), banner.height() * proportion, 1.0) << where.toStdString();
    EXPECT_TRUE(w.rect().contains(w.Banner()->geometry())) << where.toStdString();
}
} // namespace

TEST_F(CupsTest, WizardLayoutEveryPageInBothLanguages) {
    FakeDeviceTree tree;
    AddQueue("80mm_Series_Printer");
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/null socket://127.0.10.4:9100");
    for (const bool chinese : {false, true}) {
        QTranslator translator;
        if (chinese) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/setwell/i18n/setwell_zh_CN.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        const QString lang = chinese ? QStringLiteral("zh") : QStringLiteral("en");
        ModalScript modals;
        modals.then([&](QWidget* modal) {
            auto* prompt = qobject_cast<DriverInfoDlg*>(modal);
            if (!prompt)
                return false;
            Check(prompt, QStringLiteral("prompt-") + lang);
            // Each of its buttons has a key of its own (Alt+D, Alt+I, Alt+C).
            QSet<QString> keys;
            for (QAbstractButton* b :
                 {prompt->DeleteButton(), prompt->InstallButton(), prompt->CancelButton()}) {
                const QKeySequence key = QKeySequence::mnemonic(b->text());
                EXPECT_FALSE(key.isEmpty()) << b->text().toStdString();
                keys << key.toString();
            }
            EXPECT_EQ(keys.size(), 3);
            Click(prompt->InstallButton());
            return true;
        });
        auto w = ShowWizard(WizardOptions(chinese));
        const QSize size = w->size();
        Check(w.get(), QStringLiteral("1-licence-") + lang);
        ExpectOneSizeAndAWholeBanner(*w, size, QStringLiteral("licence ") + lang);
        Click(w->AgreeBox());
        Click(w->NextButton());
        Click(w->Series80());
        Check(w.get(), QStringLiteral("2-model-") + lang);
        ExpectOneSizeAndAWholeBanner(*w, size, QStringLiteral("model ") + lang);
        Click(w->NextButton());
        ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
        ChoosePort(*w, QStringLiteral("serial:/dev/null"));
        Check(w.get(), QStringLiteral("3-port-") + lang);
        ExpectOneSizeAndAWholeBanner(*w, size, QStringLiteral("port ") + lang);
        Click(w->CancelButton());
        if (chinese)
            QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(CupsTest, WizardKeyboardAlone) {
    FakeDeviceTree tree;
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer printer("127.0.10.5", port);
    const QString uri = QStringLiteral("socket://127.0.10.5:%1/?snmp=false").arg(port);
    // Sorted after every serial port: End reaches it.
    ScopedEnv extra("SETWELL_EXTRA_PORTS", uri.toStdString() + " serial:/dev/null");
    ModalScript modals;
    auto w = ShowWizard();
    // Keys go to the active window; with no window manager it has to ask for the focus itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto key = [&](Qt::Key k) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k);
    };
    key(Qt::Key_Space); // "I agree" has the focus
    ASSERT_TRUE(w->AgreeBox()->isChecked());
    key(Qt::Key_Return);
    ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::ModelPage);
    key(Qt::Key_Space); // the series radio: its models show
    key(Qt::Key_Return);
    ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
    ASSERT_EQ(QApplication::focusWidget(), w->PortList());
    key(Qt::Key_End);
    EXPECT_EQ(w->PortList()->currentData().toString(), uri);
    EXPECT_EQ(w->PortList()->currentText(),
              QStringLiteral("Network printer 127.0.10.5:%1").arg(port));
    // Tab walks the port page, then the buttons.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->NetworkButton());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->DriverlessBox());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->BackButton());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->NextButton());
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
    EXPECT_NE(RunCommand({"lpstat", "-v"}).out.find(uri.toStdString()), std::string::npos);
}

// A serial port as CUPS lists it, at the most it can do: the lists offer the series' factory
// speed instead; the model page shows the ticked series' models at once; and the progress line
// names the port without breaking its path across lines. In both languages.
TEST_F(CupsTest, WizardLayoutKeepsThePortNameWholeInTheProgressLine) {
    FakeDeviceTree tree;
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/usb/ttyUSB0?baud=230400");

    for (const bool chinese : {false, true}) {
        const QString lang = chinese ? QStringLiteral("zh") : QStringLiteral("en");
        SCOPED_TRACE(lang.toStdString());
        QTranslator translator;
        if (chinese) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/setwell/i18n/setwell_zh_CN.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        std::unique_ptr<CSetwellDlg> w;
        QString shown, port;
        bool broken = true;
        ModalScript modals;
        modals.then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            shown = ShownText(w->ProgressLabel());
            port = w->Flow().ProgressPortName(); // "USB serial port 1 (/dev/usb/ttyUSB0)"
            // At its width, and at any narrower one that still holds the name (a larger font,
            // another language's longer line).
            const int least = QFontMetrics(w->ProgressLabel()->font()).horizontalAdvance(port);
            broken = false;
            for (int width = w->ProgressLabel()->contentsRect().width(); width > least; width -= 4)
                broken = broken || BreaksInside(w->ProgressLabel(), port, width);
            w->grab().save(ShotDir() + QStringLiteral("/4-progress-") + lang +
                           QStringLiteral(".png"));
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            return true;
        });
        w = ShowWizard(WizardOptions(chinese));
        Click(w->AgreeBox());
        Click(w->NextButton());
        EXPECT_TRUE(w->Models80Label()->isVisible()); // no click on the ticked series needed
        Click(w->NextButton());
        ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
        ASSERT_TRUE(ChoosePort(*w, QStringLiteral("serial:/dev/usb/ttyUSB0?baud=230400")));
        EXPECT_EQ(w->BaudList()->currentText(), QStringLiteral("9600"));
        Click(w->NextButton());
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
        EXPECT_TRUE(port.contains(QStringLiteral("/dev/usb/ttyUSB0")) && shown.contains(port))
            << shown.toStdString();
        EXPECT_FALSE(broken) << shown.toStdString();
        EXPECT_NE(RunCommand({"lpstat", "-v"}).out.find("serial:/dev/usb/ttyUSB0?baud=9600+"),
                  std::string::npos);
        for (const QString& queue : Queues())
            RunCommand({"lpadmin", "-x", queue.toStdString()});
        if (chinese)
            QCoreApplication::removeTranslator(&translator);
    }
}

// The network printer window once its error line shows: the fields keep their height and the
// window its size, nothing cut off. In both languages.
TEST_F(CupsTest, WizardLayoutNetworkPrinterWindowWithItsErrorLine) {
    FakeDeviceTree tree;
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "serial:/dev/null");
    for (const bool chinese : {false, true}) {
        const QString lang = chinese ? QStringLiteral("zh") : QStringLiteral("en");
        SCOPED_TRACE(lang.toStdString());
        QTranslator translator;
        if (chinese) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/setwell/i18n/setwell_zh_CN.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        bool seen = false;
        ModalScript modals;
        modals.then([&](QWidget* modal) {
            auto* d = qobject_cast<NetworkPrinterDlg*>(modal);
            if (!d)
                return false;
            seen = true;
            QApplication::processEvents();
            const QSize before = d->size();
            d->AddressEdit()->setText(QStringLiteral("999.1.1.1"));
            QTest::keyClick(d->AddressEdit(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(d->StatusLabel()->isVisible());
            EXPECT_EQ(d->size(), before);
            for (QWidget* field :
                 {static_cast<QWidget*>(d->AddressEdit()), static_cast<QWidget*>(d->PortBox())})
                EXPECT_GE(field->height(), field->sizeHint().height())
                    << field->metaObject()->className();
            EXPECT_FALSE(BreaksInside(d->StatusLabel(), QStringLiteral("192.168.1.100")));
            Check(d, QStringLiteral("network-error-") + lang);
            d->reject();
            return true;
        });
        auto w = ShowWizard(WizardOptions(chinese));
        Click(w->AgreeBox());
        Click(w->NextButton());
        Click(w->NextButton());
        ASSERT_EQ(w->Flow().PageNumber(), WizardFlow::PortPage);
        Click(w->NetworkButton());
        EXPECT_TRUE(seen);
        Click(w->CancelButton());
        if (chinese)
            QCoreApplication::removeTranslator(&translator);
    }
}
