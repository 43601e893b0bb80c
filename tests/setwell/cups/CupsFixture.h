#pragma once
// Tests against a private cupsd with the distribution's own policy: each test starts its own
// and points libcups, lpadmin, lp and setwell-cli at it (CUPS_SERVER: its socket,
// CUPS_DATADIR: its data folder with the driver store).

#include "CupsPrintSystem.h"
#include "PrivateCupsd.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <QStringList>
#include <cups/cups.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

// Points this process (and the programs it starts) at one private cupsd while it lives.
class UseCupsd {
public:
    explicit UseCupsd(const PrivateCupsd& cupsd)
        : server_("CUPS_SERVER", cupsd.server()), data_("CUPS_DATADIR", cupsd.dataDir()) {
        // libcups remembers its server per thread; this thread may have asked another one.
        cupsSetServer(cupsd.server().c_str());
    }
    ~UseCupsd() { cupsSetServer(nullptr); }
    UseCupsd(const UseCupsd&) = delete;
    UseCupsd& operator=(const UseCupsd&) = delete;

private:
    ScopedEnv server_, data_;
};

class CupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cupsd_.ok()) << ReadFileBytes(cupsd_.errorLog());
        use_ = std::make_unique<UseCupsd>(cupsd_);
    }
    void TearDown() override { use_.reset(); }

    std::string storeFile(const std::string& name) const {
        return cupsd_.modelDir() + "/setwell/" + name;
    }

    // A queue made directly with lpadmin, as an earlier run or another tool leaves it.
    static void AddQueue(const std::string& queue, const std::string& driverFile = "VK300EN.ppd") {
        CupsPrintSystem system;
        const auto staged =
            system.StageDriver(":/setwell/drivers/" + QString::fromStdString(driverFile));
        ASSERT_TRUE(staged) << system.LastError().toStdString();
        const auto r = RunCommand({"lpadmin", "-p", queue, "-v", "serial:/dev/null", "-m",
                                   staged->model.toStdString(), "-E"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    static QStringList Queues() {
        QStringList names;
        CupsPrintSystem system;
        for (const auto& p : system.Printers().value_or(std::vector<PrinterRecord>{}))
            names << p.queue;
        return names;
    }

    static std::string DefaultPrinter() { return RunCommand({"lpstat", "-d"}).out; }

    // CUPS' network search (its snmp backend, which asks the machine's networks for printers)
    // answered by a stand-in that reports these device URIs, as printers on a network would be
    // reported: the one part of the search that cannot run here.
    void FakeNetworkSearch(const std::vector<std::string>& uris) const {
        namespace fs = std::filesystem;
        const fs::path backends = fs::path(cupsd_.root()) / "bin" / "backend";
        const fs::path system = fs::read_symlink(backends);
        fs::remove(backends);
        fs::create_directory(backends);
        for (const auto& e : fs::directory_iterator(system))
            if (e.path().filename() != "snmp")
                fs::create_symlink(e.path(), backends / e.path().filename());
        std::string script = "#!/bin/sh\n";
        for (const std::string& uri : uris)
            script += "echo 'network " + uri +
                      " \"VK 80mm Series Printer\" \"VK 80mm Series "
                      "Printer\" \"MFG:VK;MDL:80mm Series Printer;\" \"\"'\n";
        // A search waits for answers a while: cups-deviced reads a backend's lines one at a time
        // and stops reading when it has ended, so one that ends at once would lose some.
        script += "sleep 1\n";
        WriteFileBytes((backends / "snmp").string(), script);
        fs::permissions(backends / "snmp", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
    }

    PrivateCupsd cupsd_;
    std::unique_ptr<UseCupsd> use_;
};
