// Every page and the prompt, in English and Chinese: no text cut off, at the window's own
// size, resized larger and at its smallest; pictures of each are saved. Run once more with
// QT_SCALE_FACTOR=2, and on an X server, by ctest. The whole wizard by keyboard alone.

#include "FakeDeviceTree.h"
#include "TcpPeer.h"
#include "WizardWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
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
    EXPECT_EQ(QApplication::focusWidget(), w->BackButton());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->NextButton());
    key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(modals.messages, QStringList({"Printer driver installation success!|"}));
    EXPECT_EQ(Queues(), QStringList({"80mm_Series_Printer"}));
    EXPECT_NE(RunCommand({"lpstat", "-v"}).out.find(uri.toStdString()), std::string::npos);
}
