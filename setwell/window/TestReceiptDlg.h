#pragma once
// The test receipt on its way: the line that it prints, what the printer reports while it cannot
// (paper end, cover open, ...), and Cancel. It closes itself once the job has printed or cannot
// print any more; the look it ends with says what to tell the user.

#include "TestReceipt.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class PrintSystem;
class QLabel;
class QPushButton;

class TestReceiptDlg : public QDialog {
    Q_OBJECT
public:
    // printing: the line that says the receipt is on its way.
    TestReceiptDlg(const QString& queue, const QString& printing, QWidget* parent = nullptr);
    ~TestReceiptDlg() override;

    // Prints the text and follows the job, showing the window while it waits.
    TestReceiptLook Run(const QString& text);

    QLabel* StatusLabel() const { return status_; }
    QPushButton* CancelButton() const { return cancel_; }

public slots:
    // Escape and the close button: Cancel.
    void reject() override;

private:
    void LookOnce();
    void Show(const TestReceiptLook& look);

    std::unique_ptr<PrintSystem> system_; // used by one call at a time, on its own thread
    TestReceiptJob job_;
    TestReceiptLook look_;
    QString printing_;
    QTimer next_;
    QLabel* status_;
    QPushButton* cancel_;
};
