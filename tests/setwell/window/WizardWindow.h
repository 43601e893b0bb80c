#pragma once
// Helpers for the wizard's window tests: the real dialogs, offscreen or on an X server, with
// the modal windows they open answered by small scripts.

#include "CSetwellDlg.h"
#include "CupsFixture.h"
#include "DriverInfoDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

// Answers the modal windows the wizard opens, in turn: each handler gets the active modal
// window and returns true once it has dealt with it. Message boxes no handler takes are
// recorded and closed with their default button.
class ModalScript {
public:
    using Handler = std::function<bool(QWidget*)>;
    ModalScript() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void then(Handler h) { handlers_.push_back(std::move(h)); }
    // The texts of the message boxes seen: "TEXT|INFORMATIVE".
    QStringList messages;

private:
    void poll() {
        // A handler's click may wait in a local loop of its own: no second turn meanwhile.
        if (busy_)
            return;
        struct Busy {
            bool& b;
            explicit Busy(bool& b) : b(b) { b = true; }
            ~Busy() { b = false; }
        } busy(busy_);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!handlers_.empty() && handlers_.front()(modal)) {
            handlers_.erase(handlers_.begin());
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box == last_)
                return;
            last_ = box;
            messages << box->text() + u'|' + box->informativeText();
            QMetaObject::invokeMethod(
                box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
    }
    QTimer timer_;
    std::vector<Handler> handlers_;
    QMessageBox* last_ = nullptr;
    bool busy_ = false;
};

// Widgets shown smaller than they need: a text cut off, or a widget squeezed below its own
// minimum (which a layout with too little room does, drawing widgets over each other).
inline QStringList CutTexts(QWidget* window) {
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (w->width() < w->minimumWidth() || w->height() < w->minimumHeight()) {
            cut << QStringLiteral("%1 below its minimum").arg(w->metaObject()->className());
            continue;
        }
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        else
            continue;
        const QSize need = w->minimumSizeHint();
        if (w->width() < need.width() || w->height() < need.height())
            cut << QStringLiteral("%1 (%2x%3 < %4x%5)")
                       .arg(text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(need.width())
                       .arg(need.height());
    }
    return cut;
}

// What a label shows, as plain text: rich text without its markup, no-break spaces as blanks,
// word joiners (U+2060) left out.
inline QString ShownText(const QLabel* label) {
    QString text = label->textFormat() == Qt::PlainText
                       ? label->text()
                       : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    return text.remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), u' ');
}

// Whether the label, laid out as it wraps its lines at its width (or another), starts a line
// inside part (part as ShownText gives it).
inline bool BreaksInside(const QLabel* label, const QString& part, int width = -1) {
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(wrap);
    if (label->textFormat() == Qt::PlainText)
        doc.setPlainText(label->text());
    else
        doc.setHtml(label->text());
    doc.setTextWidth(width > 0 ? width : label->contentsRect().width());
    doc.size(); // lays the lines out
    // The shown text, each of its characters' place in the document.
    const QString raw = doc.toPlainText();
    QString shown;
    std::vector<int> place;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == QChar(0x2060))
            continue;
        shown += raw[i] == QChar(QChar::Nbsp) ? QChar(u' ') : raw[i];
        place.push_back(i);
    }
    const int at = shown.indexOf(part);
    if (at < 0 || part.isEmpty())
        return false;
    const int first = place[at], last = place[at + part.size() - 1];
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (int i = 1; i < b.layout()->lineCount(); ++i) {
            const int start = b.position() + b.layout()->lineAt(i).textStart();
            if (start > first && start <= last)
                return true;
        }
    }
    return false;
}

inline SetwellOptions WizardOptions(bool chinese = false) {
    SetwellOptions o;
    o.programDir = QStringLiteral(SETWELL_PROGRAM_DIR);
    o.installedExecutable = QStringLiteral("/usr/bin/setwell");
    o.chinese = chinese;
    return o;
}

inline bool WaitFor(const std::function<bool()>& condition, int ms = 120000) {
    return QTest::qWaitFor(condition, ms);
}

// A wizard window shown, with its look at the print system done.
inline std::unique_ptr<CSetwellDlg> ShowWizard(const SetwellOptions& options = WizardOptions()) {
    auto w = std::make_unique<CSetwellDlg>(options);
    w->show();
    WaitFor([&] { return w->Ready(); });
    return w;
}

// Clicks near the left edge: a check box or radio answers only on its box and its text.
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// Runs one test of this program again as the user nobody, who may not install printers.
inline CommandResult RunTestAsNobody(const std::string& test) {
    char self[4096] = "";
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {};
    return RunCommand({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", self,
                       "--gtest_filter=" + test},
                      120000);
}

// Chooses a port the way a user does (the list's activated signal follows a choice). The list
// shows names; each item carries its URI.
inline bool ChoosePort(CSetwellDlg& w, const QString& uri) {
    const int index = w.PortList()->findData(uri);
    if (index < 0)
        return false;
    w.PortList()->setCurrentIndex(index);
    emit w.PortList()->activated(index);
    return true;
}
