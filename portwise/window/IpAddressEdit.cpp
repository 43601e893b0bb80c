/*
 * Four borderless line edits, separated by dot labels inside one sunken frame, make up an IPv4
 * entry. Typing goes through FieldEdited, which clamps the field, may jump to the next one and
 * emits addressChanged. The event filter on each field handles the moving keys and selects a
 * field's text when the keyboard brings the focus in. advanced_ links the two: FieldEdited sets it
 * when a third digit moves on, and the very next key press consumes it.
 */
#include "IpAddressEdit.h"

#include "PortwiseTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <utility>

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    // One validator shared by all four fields: up to three digits, empty allowed. Values above 255
    // pass it and are clamped in FieldEdited.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (int i = 0; i < 4; ++i) {
        auto* f = new QLineEdit(this);
        f->setFrame(false);
        f->setAlignment(Qt::AlignCenter);
        f->setValidator(digits);
        f->setMaxLength(3);
        f->setMinimumWidth(width);
        f->setAccessibleName(PortwiseTexts::IpAddressFieldName(i + 1));
        f->installEventFilter(this);
        // One Tab stop for the whole address; the fields are reached with '.' and the arrows.
        if (i > 0)
            f->setFocusPolicy(Qt::ClickFocus);
        // i is captured by value, so each field reports its own index.
        connect(f, &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
        fields_[static_cast<std::size_t>(i)] = f;
        row->addWidget(f, 1);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            row->addWidget(dot);
        }
    }
    // Focus given to the frame, by Tab or by setFocus, goes to the first field.
    setFocusProxy(fields_[0]);
    setFocusPolicy(Qt::StrongFocus);
}

QString IpAddressEdit::Address() const {
    QStringList parts;
    for (const QLineEdit* f : fields_)
        parts << QString::number(std::min(255, f->text().toInt()));
    return parts.join(QLatin1Char('.'));
}

void IpAddressEdit::SetAddress(const QString& dotted) {
    if (dotted == Address())
        return;
    // parts.value gives an empty text past the end: "192.168" fills the first two fields and
    // empties the last two, and any parts after the fourth are ignored.
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        fields_[static_cast<std::size_t>(i)]->setText(parts.value(i));
}

QSize IpAddressEdit::sizeHint() const {
    // The minimum width plus four zeros of room.
    return {minimumSizeHint().width() + fontMetrics().horizontalAdvance(QStringLiteral("0000")),
            QFrame::sizeHint().height()};
}

void IpAddressEdit::FieldEdited(int index) {
    QLineEdit* f = fields_[static_cast<std::size_t>(index)];
    if (f->text().toInt() > 255)
        f->setText(QStringLiteral("255"));
    // A third digit typed at the field's end moves to the next field and selects its text; the
    // fourth field never moves on.
    if (f->text().size() == 3 && f->cursorPosition() == 3 && index < 3) {
        FocusField(index + 1, false);
        advanced_ = true; // a '.' typed next belongs to the field just left
    }
    // textEdited fires only for user edits, so the setText calls of SetAddress emit nothing.
    emit addressChanged(Address());
}

void IpAddressEdit::FocusField(int index, bool atEnd) {
    QLineEdit* f = fields_[static_cast<std::size_t>(index)];
    f->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        f->setCursorPosition(static_cast<int>(f->text().size()));
    else
        f->selectAll();
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (fields_[static_cast<std::size_t>(i)] == watched)
            index = i;
    if (index < 0)
        return QFrame::eventFilter(watched, event);
    QLineEdit* f = fields_[static_cast<std::size_t>(index)];
    if (event->type() == QEvent::FocusIn) {
        // Coming in by keyboard, typing replaces the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
            f->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Cleared on every key press, so it swallows only a '.' or blank that comes straight after an
    // automatic move: typing "192." leaves the focus in the second field.
    const bool advanced = std::exchange(advanced_, false);
    // With a selection a field counts as neither at its start nor at its end, so the arrows and
    // Backspace act on the selection first.
    const bool atStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool atEnd = f->cursorPosition() == f->text().size() && !f->hasSelectedText();
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        if (index < 3 && !f->text().isEmpty() && !advanced)
            FocusField(index + 1, false);
        return true; // never typed into a field
    case Qt::Key_Right:
        if (atEnd && index < 3) {
            FocusField(index + 1, false);
            return true;
        }
        break;
    case Qt::Key_Left:
        if (atStart && index > 0) {
            FocusField(index - 1, true);
            return true;
        }
        break;
    case Qt::Key_Backspace:
        // Backspace at the start of a field, an empty one included, goes to the end of the
        // previous field instead of deleting.
        if (atStart && index > 0) {
            FocusField(index - 1, true);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void IpAddressEdit::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setBackgroundRole(isEnabled() ? QPalette::Base : QPalette::Window);
}
