#pragma once
// A console core on a bench (see PortwiseTestHome) with recorded prompts, manual timers and
// recording pages.

#include "ConsoleCore.h"
#include "ConsoleRecorders.h"
#include "PortwiseTestHome.h"

#include <memory>

class ConsoleBench : public PortwiseTestHome {
public:
    explicit ConsoleBench(int serialPorts = 1) : PortwiseTestHome(serialPorts) {}
    ~ConsoleBench() {
        if (core)
            core->Destroy();
    }

    // A fresh core (as at a program start) with the pages attached, started.
    ConsoleCore& Start() {
        if (core)
            core->Destroy();
        core.reset();
        comPage = RecordingPage();
        netPage = RecordingPage();
        commandStates.clear();
        core = std::make_unique<ConsoleCore>(prompts, timers, "CP1252");
        core->AttachPages(&comPage, &netPage, [this](bool open) { commandStates.push_back(open); });
        core->Start();
        return *core;
    }

    int Entry(const QString& text) const {
        return static_cast<int>(core->Controls().portEntries.indexOf(text));
    }
    int Entry(const std::string& path) const { return Entry(QString::fromStdString(path)); }
    int NetworkEntry() const { return static_cast<int>(core->Controls().portEntries.size()) - 1; }

    RecordedPrompts prompts;
    ManualTimers timers;
    RecordingPage comPage, netPage;
    std::vector<bool> commandStates;
    std::unique_ptr<ConsoleCore> core;
};
