#pragma once
// The "Others" page: two printer commands as buttons, "Cut Paper" and "Open Cashbox". The page
// sends nothing itself: a click asks the console to send the command (code 1 cut the paper,
// 2 open the cash drawer) through its open port. The buttons follow the console's port state.

#include <QWidget>

#include <functional>

class QPushButton;

class CDialog_OtherCommand : public QWidget {
    Q_OBJECT
public:
    explicit CDialog_OtherCommand(QWidget* parent = nullptr);

    // Where a click goes (the console's command handling).
    void SetCommandHandler(std::function<void(int code)> handler);
    // The console's port was opened (buttons usable) or closed.
    void PortStateChanged(bool open);

private:
    std::function<void(int)> handler_;
    QPushButton* cutPaper_;
    QPushButton* openCashbox_;
};
