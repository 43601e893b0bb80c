#pragma once
// A dotted IPv4 address entry: four fields of 0 to 255 in one frame. Digits only; a value above
// 255 becomes 255; '.' or a blank moves to the next field, as does a third digit; Backspace in
// an empty field and the arrow keys at a field's edge move between fields. A blank field reads
// as 0. The entry is one stop of the Tab order.

#include <QFrame>

#include <array>

class QLineEdit;

class IpAddressEdit : public QFrame {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    // "%d.%d.%d.%d" of the four fields (blank ones 0).
    QString Address() const;
    // Shows a dotted text; does nothing when it already reads as that address (so a field the
    // user is emptying is not filled in under the cursor).
    void SetAddress(const QString& dotted);

    // Room for 255.255.255.255 and a little air (a line edit's own hint is for long texts).
    QSize sizeHint() const override;

signals:
    void addressChanged(const QString& dotted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FieldEdited(int index);
    void FocusField(int index, bool atEnd);

    std::array<QLineEdit*, 4> fields_{};
    bool advanced_ = false; // the last key filled a field and moved on by itself
};
