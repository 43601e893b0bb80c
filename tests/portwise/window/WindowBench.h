#pragma once
// The real window on a bench (see PortwiseTestHome) with recorded prompts: no box ever blocks
// a test.

#include "CPortwiseDlg.h"
#include "ConsoleRecorders.h"
#include "ControlIds.h"
#include "PortwiseTestHome.h"
#include "PortwiseTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

class WindowBench : public PortwiseTestHome {
public:
    explicit WindowBench(int serialPorts = 1) : PortwiseTestHome(serialPorts) {}
    ~WindowBench() { Close(); }

    // The window as at a program start, shown and active.
    CPortwiseDlg& Open() {
        Close();
        window = std::make_unique<CPortwiseDlg>(&prompts);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    // Closes it as the close box does (settings written, port closed), then destroys it.
    void Close() {
        if (!window)
            return;
        window->close();
        window.reset();
    }

    template <typename W = QWidget> W* Control(int id) const {
        return window->findChild<W*>(ControlName(id));
    }
    void Click(int id) const {
        auto* b = Control<QAbstractButton>(id);
        EXPECT_TRUE(b && b->isEnabled() && b->isVisible()) << "control " << id;
        if (b && b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    ConsoleCore& Core() const { return window->Core(); }
    // Chooses a combo's entry as the keyboard does: the user's choice, not a program's.
    void Choose(int id, int index) const {
        auto* combo = Control<QComboBox>(id);
        ASSERT_TRUE(combo && combo->isEnabled()) << "control " << id;
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }

    // Types text as the keyboard does: each key to whichever control has the focus then.
    static void TypeInto(QWidget* w, const QString& text) {
        w->setFocus(Qt::OtherFocusReason);
        for (QChar c : text) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(target, c.toLatin1());
        }
    }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // The bytes a peer gets: n of them, and nothing more for a moment after (the window keeps
    // handling the link's reports meanwhile).
    static std::string Exactly(PtyPeer& peer, std::size_t n) {
        std::string got = Collect(peer, n);
        QTest::qWait(200);
        return got + peer.read(1, 100);
    }

    RecordedPrompts prompts;
    std::unique_ptr<CPortwiseDlg> window;
};

// Chinese for the life of the object: what the program installs for zh_CN (its own texts and
// Qt's).
class ChineseTexts {
public:
    ChineseTexts()
        : installed_(PortwiseTexts::InstallTranslator(*QCoreApplication::instance(),
                                                      QStringLiteral("zh_CN"))) {}
    ~ChineseTexts() {
        for (QTranslator* t : installed_) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    ChineseTexts(const ChineseTexts&) = delete;
    ChineseTexts& operator=(const ChineseTexts&) = delete;
    bool ok() const { return !installed_.isEmpty(); }

private:
    QList<QTranslator*> installed_;
};
