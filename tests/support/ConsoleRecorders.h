#pragma once
// Stand-ins for what the console core asks of a window: prompts that record every message and
// answer the choosers from a queue (no box ever blocks a test), timers that fire only when the
// test says, and a cycle page that records what the console told it.

#include "ConsoleHost.h"
#include "CyclePage.h"
#include "QtPrinting.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RecordedPrompts : public ConsolePrompts {
public:
    void Message(const QString& text) override {
        if (onMessage)
            onMessage(text); // sees the state the box would come up over
        messages << text;
    }
    std::optional<QString> ChooseFolder(const QString& title, const QString& start) override {
        folderTitles << title;
        folderStarts << start;
        return next(folders);
    }
    std::optional<QString> ChooseFile(const QString& filters, const QString& start) override {
        fileFilters << filters;
        fileStarts << start;
        return next(files);
    }
    std::optional<QString> ChooseSaveFile(const QString& title, const QString& start) override {
        saveTitles << title;
        saveStarts << start;
        return next(saveFiles);
    }

    QStringList messages;
    std::function<void(const QString&)> onMessage;
    QStringList folderTitles, folderStarts, fileFilters, fileStarts, saveTitles, saveStarts;
    // Answers, in order; an empty text (or nothing queued) is a cancel.
    std::deque<QString> folders, files, saveFiles;

private:
    static std::optional<QString> next(std::deque<QString>& q) {
        if (q.empty())
            return std::nullopt;
        const QString v = q.front();
        q.pop_front();
        if (v.isEmpty())
            return std::nullopt;
        return v;
    }
};

class ManualTimers : public ConsoleTimers {
public:
    void Start(ConsoleTimer id, int ms) override {
        armed[id] = ms;
        ++starts[id];
    }
    void Stop(ConsoleTimer id) override { armed.erase(id); }
    bool IsArmed(ConsoleTimer id) const { return armed.count(id) != 0; }
    int Period(ConsoleTimer id) const { return armed.count(id) ? armed.at(id) : -1; }

    std::map<ConsoleTimer, int> armed;
    std::map<ConsoleTimer, int> starts;
};

class RecordingPage : public CyclePage {
public:
    struct Call {
        std::string what; // "setup" or "run"
        bool a;           // rebuild / start
        bool b;           // enable / repeat
        bool operator==(const Call&) const = default;
    };
    void Create(CycleConsole& c) override { console = &c; }
    void Setup(bool rebuild, bool enable) override { calls.push_back({"setup", rebuild, enable}); }
    void Run(bool start, bool repeat) override { calls.push_back({"run", start, repeat}); }
    void PortStateChanged(bool open) override { portStates.push_back(open); }
    void Shutdown() override { shutdown = true; }

    std::vector<Call> runs() const {
        std::vector<Call> r;
        for (const auto& c : calls)
            if (c.what == "run")
                r.push_back(c);
        return r;
    }
    const Call* lastSetup() const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == "setup")
                return &*it;
        return nullptr;
    }

    CycleConsole* console = nullptr;
    std::vector<Call> calls;
    std::vector<bool> portStates;
    bool shutdown = false;
};
