// Pictures of the real window for the README and for looking at it: the two cycle pages in
// use, at the default size and at the smallest. Runs only when PORTWISE_SHOTS_DIR names a
// folder (scripts/screenshots.sh); the language follows LANG, the scale QT_SCALE_FACTOR.

#include "WindowBench.h"

#include <QComboBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

void Save(QWidget& w, const QString& dir, const QString& name) {
    QTest::qWait(100);
    EXPECT_TRUE(w.grab().save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

} // namespace

TEST(WindowShots, CyclePages) {
    const QString dir = qEnvironmentVariable("PORTWISE_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set PORTWISE_SHOTS_DIR to take the pictures";
    const QString suffix = qEnvironmentVariable("PORTWISE_SHOTS_SUFFIX");
    std::unique_ptr<ChineseTexts> zh;
    if (qEnvironmentVariable("LANG").startsWith(QLatin1String("zh_CN")))
        zh = std::make_unique<ChineseTexts>();
    WindowBench b(3);
    CPortwiseDlg& w = b.Open();

    // Serial: Multiple "YES", the first and third ports ticked, the first at 19200 baud.
    b.Choose(1003, 1);
    auto* list = w.findChild<QTableView*>(QStringLiteral("ctl1102"));
    list->setFocus();
    list->selectRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    b.Choose(1001, 4);
    b.Control(1012)->setFocus();
    QTest::keyClicks(b.Control(1012), "1B 40 1D 56 42 00");
    Save(w, dir, "com-cycle" + suffix + ".png");
    w.resize(w.minimumSizeHint());
    Save(w, dir, "com-cycle-smallest" + suffix + ".png");
    w.resize(940, 700);

    // Network: Multiple "YES" on the network entry, slots 1, 2 and 5 ticked (nothing is sent).
    auto* ports = b.Control<QComboBox>(1000);
    b.Choose(1000, ports->count() - 1);
    b.Choose(1003, 1);
    for (const char* box : {"net1071", "net1074", "net1073"})
        QTest::mouseClick(w.findChild<QWidget*>(box), Qt::LeftButton);
    Save(w, dir, "net-cycle" + suffix + ".png");
    w.resize(w.minimumSizeHint());
    Save(w, dir, "net-cycle-smallest" + suffix + ".png");
}
