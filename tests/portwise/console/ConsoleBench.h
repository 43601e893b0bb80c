#pragma once
// A console core on a bench: English texts, its own settings folder, an empty device tree,
// socat pty pairs as its serial ports, recorded prompts, manual timers and recording pages.

#include "ConsoleCore.h"
#include "ConsoleRecorders.h"
#include "FakeDeviceTree.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TempDir.h"

#include <QTest>

#include <functional>
#include <memory>

class ConsoleBench {
public:
    explicit ConsoleBench(int serialPorts = 1) {
        std::string extra;
        for (int i = 0; i < serialPorts; ++i) {
            pairs.push_back(std::make_unique<SocatPair>());
            extra += (extra.empty() ? "" : ":") + pairs.back()->a();
        }
        extraPorts = std::make_unique<ScopedEnv>("PORTWISE_EXTRA_PORTS", extra);
    }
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

    // Waits, handling events (the link's reports), until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    // Reads n bytes from a peer while the link's reports are handled (a worker waiting for its
    // report to be taken writes nothing further).
    static std::string Collect(PtyPeer& peer, std::size_t n, int timeoutMs = 10000) {
        std::string got;
        WaitFor(
            [&] {
                got += peer.read(n - got.size(), 10);
                return got.size() >= n;
            },
            timeoutMs);
        return got;
    }

    ScopedEnv lang{"LANG", std::string("C.UTF-8")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    TempDir home;
    ScopedEnv settingsDir{"PORTWISE_SETTINGS_DIR", home.file("settings")};
    FakeDeviceTree tree; // discovery sees nothing of the machine
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::unique_ptr<ScopedEnv> extraPorts;
    RecordedPrompts prompts;
    ManualTimers timers;
    RecordingPage comPage, netPage;
    std::vector<bool> commandStates;
    std::unique_ptr<ConsoleCore> core;
};
