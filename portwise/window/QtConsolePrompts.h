#pragma once
// The console's prompts as Qt shows them: a message box with one OK button captioned with the
// program's name, the folder chooser and the open-file chooser, all modal to the window.

#include "ConsoleHost.h"

class QWidget;

class QtConsolePrompts : public ConsolePrompts {
public:
    explicit QtConsolePrompts(QWidget* owner) : owner_(owner) {}
    void Message(const QString& text) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> ChooseFile(const QString& filters, const QString& start) override;

private:
    QWidget* owner_;
};
