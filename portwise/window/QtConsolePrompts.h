#pragma once
// The console's prompts as Qt shows them: a message box (a warning sign, one OK button, captioned
// with the program's name), the folder chooser and the open and save file choosers, all modal
// to the window.

#include "ConsoleHost.h"

class QWidget;

class QtConsolePrompts : public ConsolePrompts {
public:
    explicit QtConsolePrompts(QWidget* owner) : owner_(owner) {}
    void Message(const QString& text) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> ChooseFile(const QString& filters, const QString& start) override;
    std::optional<QString> ChooseSaveFile(const QString& title, const QString& start) override;

private:
    QWidget* owner_;
};
