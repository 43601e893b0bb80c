#pragma once
// What the console core asks of its surroundings: modal prompts (message boxes, the file and
// folder choosers) and timers. The window gives Qt's; tests give recorders, so no box ever
// blocks a test and timers fire when the test says.

#include <QString>

#include <optional>

class ConsolePrompts {
public:
    virtual ~ConsolePrompts() = default;
    // A modal message with one OK button, captioned with the program's name.
    virtual void Message(const QString& text) = 0;
    // The folder chooser; nothing when the user cancels.
    virtual std::optional<QString> ChooseFolder(const QString& title, const QString& start) = 0;
    // The open-file chooser with Qt name filters ("*.txt;;*.bin"); nothing on cancel.
    virtual std::optional<QString> ChooseFile(const QString& filters, const QString& start) = 0;
    // The save-file chooser (it asks before replacing a file); nothing on cancel.
    virtual std::optional<QString> ChooseSaveFile(const QString& title, const QString& start) = 0;
};

enum class ConsoleTimer {
    AutoSend = 1,     // the pause before the next auto send
    SavePath = 2,     // shows the save folder again after a save
    SendFilePath = 4, // shows the send-file path again after a file send
    Reconnect = 5,    // looks again whether a lost port is back
};

class ConsoleTimers {
public:
    virtual ~ConsoleTimers() = default;
    // Arms the timer for one expiry after ms; an armed timer is restarted.
    virtual void Start(ConsoleTimer id, int ms) = 0;
    virtual void Stop(ConsoleTimer id) = 0;
};

// What changed since the last report to the view.
struct ConsoleChange {
    enum : unsigned {
        Controls = 1, // anything of the controls: redraw now
        Pane = 2,     // the pane's text (a view may wait for its next frame)
        Counters = 4, // RX/TX texts (likewise)
    };
};
