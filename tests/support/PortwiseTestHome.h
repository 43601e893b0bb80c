#pragma once
// What every console and window test sets up first: English texts, a settings folder of its
// own, an empty device tree (discovery sees nothing of the machine), and socat pty pairs listed
// as the serial ports. Plus waiting while Qt handles the link's reports.

#include "FakeDeviceTree.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TempDir.h"

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PortwiseTestHome {
public:
    explicit PortwiseTestHome(int serialPorts) {
        std::string extra;
        for (int i = 0; i < serialPorts; ++i) {
            pairs.push_back(std::make_unique<SocatPair>());
            extra += (extra.empty() ? "" : ":") + pairs.back()->a();
        }
        extraPorts = std::make_unique<ScopedEnv>("PORTWISE_EXTRA_PORTS", extra);
    }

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
    FakeDeviceTree tree;
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::unique_ptr<ScopedEnv> extraPorts;
};
