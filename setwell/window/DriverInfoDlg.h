#pragma once
// The earlier-installation prompt: the warning sign, the prompt text, Delete, Install and
// Cancel. Delete runs DeleteThread while the prompt and the wizard take no input but keep
// painting. Closing the prompt without a button (Escape, the window's close button) is Cancel.

#include "PromptFlow.h"

#include <QDialog>

class PrinterInstaller;
class QLabel;
class QPushButton;

class DriverInfoDlg : public QDialog {
    Q_OBJECT
public:
    // remover: the program-wide removal record; it must outlive the prompt.
    DriverInfoDlg(PrinterInstaller& remover, QWidget* parent);

    // Shows the prompt modally for count earlier installations of seriesName and returns
    // PromptResult: 1 Install, 2 Cancel.
    int Ask(int count, const QString& seriesName);

    const PromptFlow& Flow() const { return flow_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* InstallButton() const { return install_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* PromptLabel() const { return text_; }
    QLabel* DetailsLabel() const { return details_; }

public slots:
    // Escape and the window's close button come here: Cancel, except while deleting.
    void reject() override;

private:
    void OnDeleteClicked();
    void Render();

    PrinterInstaller& remover_;
    PromptFlow flow_;
    QLabel* text_;
    QLabel* details_;
    QPushButton* delete_;
    QPushButton* install_;
    QPushButton* cancel_;
};
