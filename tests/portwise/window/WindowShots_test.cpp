// Pictures of the real window for the README and for looking at it: the two cycle pages in
// use, at the usual size and at the smallest; received bytes with their times, captured, and
// the port lost while Reconnect waits for it. Runs only when PORTWISE_SHOTS_DIR names a folder
// (scripts/screenshots.sh); the language follows LANG, the scale QT_SCALE_FACTOR, and
// PORTWISE_SHOTS_SUFFIX ends the file names.

#include "ControlIds.h"
#include "WindowBench.h"

#include <QComboBox>
#include <QTableView>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void Save(QWidget& w, const QString& name) {
    QTest::qWait(100);
    const QString path = qEnvironmentVariable("PORTWISE_SHOTS_DIR") + QLatin1Char('/') + name +
                         qEnvironmentVariable("PORTWISE_SHOTS_SUFFIX") + QStringLiteral(".png");
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

// Chinese when the pictures are taken for zh_CN.
std::unique_ptr<ChineseTexts> LanguageOfTheShots() {
    if (qEnvironmentVariable("LANG").startsWith(QLatin1String("zh_CN")))
        return std::make_unique<ChineseTexts>();
    return nullptr;
}

void SaveBothSizes(QWidget& w, const QString& name) {
    w.resize(940, 700);
    Save(w, name);
    w.resize(w.minimumSizeHint());
    Save(w, name + QStringLiteral("-smallest"));
    w.resize(940, 700);
}

} // namespace

TEST(WindowShots, CyclePages) {
    if (qEnvironmentVariableIsEmpty("PORTWISE_SHOTS_DIR"))
        GTEST_SKIP() << "set PORTWISE_SHOTS_DIR to take the pictures";
    const auto language = LanguageOfTheShots();
    WindowBench b(3);
    // Ports under the names USB serial adapters get.
    std::string extra;
    for (std::size_t i = 0; i < b.pairs.size(); ++i) {
        const std::string link = b.tree.dev() + "/ttyUSB" + std::to_string(i);
        ASSERT_EQ(symlink(b.pairs[i]->a().c_str(), link.c_str()), 0);
        extra += (extra.empty() ? "" : ":") + link;
    }
    b.extraPorts.reset();
    b.extraPorts = std::make_unique<ScopedEnv>("PORTWISE_EXTRA_PORTS", extra);
    CPortwiseDlg& w = b.Open();

    // Serial: Multiple "YES", the first and third ports ticked, the first at 19200 baud.
    b.Choose(ControlId::Multiple, 1);
    auto* list = w.findChild<QTableView*>(ControlName(ControlId::ComCycleList));
    list->setFocus();
    list->selectRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    b.Choose(ControlId::Baud, 4);
    b.Click(ControlId::HexSend);
    QTest::keyClicks(b.Control(ControlId::SendPane), "Print test OK!");
    SaveBothSizes(w, QStringLiteral("portwise-com-cycle"));

    // Network: Multiple "YES" on the network entry, slots 1, 2 and 5 ticked (nothing is sent).
    b.Choose(ControlId::Port, b.Control<QComboBox>(ControlId::Port)->count() - 1);
    b.Choose(ControlId::Multiple, 1);
    for (const int slot : {1, 2, 5})
        QTest::mouseClick(w.findChild<QWidget*>(NetSlotName(ControlId::kNetSlotBoxes[slot - 1])),
                          Qt::LeftButton);
    SaveBothSizes(w, QStringLiteral("portwise-net-cycle"));
}

TEST(WindowShots, TimesCaptureAndALostPort) {
    if (qEnvironmentVariableIsEmpty("PORTWISE_SHOTS_DIR"))
        GTEST_SKIP() << "set PORTWISE_SHOTS_DIR to take the pictures";
    const auto language = LanguageOfTheShots();
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    w.resize(940, 700);
    b.Click(ControlId::Reconnect);
    b.Click(ControlId::OpenPort);
    b.Click(ControlId::Time);
    b.Click(ControlId::HexShow);
    b.prompts.saveFiles = {QString::fromStdString(b.home.file("capture.bin"))};
    b.Click(ControlId::Capture);
    PtyPeer printer(b.pairs[0]->b());
    using namespace std::string_literals;
    for (const std::string& answer : {"\x12"s, "\x10\x00\x00\x00"s, "OK\r\n"s, "_5.7\x00"s}) {
        ASSERT_TRUE(printer.write(answer));
        QTest::qWait(150); // a quiet gap: each answer a burst of its own
    }
    Save(w, QStringLiteral("portwise-times"));
    b.pairs[0]->stop();
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().WaitingToReconnect(); }));
    Save(w, QStringLiteral("portwise-lost"));
}
