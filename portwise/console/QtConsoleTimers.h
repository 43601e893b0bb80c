#pragma once
// The console's timers on QTimer: single-shot, on the thread that made them.

#include "ConsoleHost.h"

#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QtConsoleTimers : public ConsoleTimers {
public:
    // expired runs on this thread when an armed timer runs out.
    explicit QtConsoleTimers(std::function<void(ConsoleTimer)> expired);
    void Start(ConsoleTimer id, int ms) override;
    void Stop(ConsoleTimer id) override;
    bool IsActive(ConsoleTimer id) const;

private:
    QTimer& Timer(ConsoleTimer id);

    std::function<void(ConsoleTimer)> expired_;
    std::map<ConsoleTimer, std::unique_ptr<QTimer>> timers_;
};
