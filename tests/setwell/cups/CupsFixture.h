#pragma once
// Tests against a private cupsd: each test starts its own and points libcups, lpadmin, lp and
// setwell-cli at it (CUPS_SERVER on loopback TCP, CUPS_DATADIR for the driver store).

#include "CupsPrintSystem.h"
#include "PrivateCupsd.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <QStringList>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>

class CupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cupsd_.ok()) << ReadFileBytes(cupsd_.errorLog());
        server_ = std::make_unique<ScopedEnv>("CUPS_SERVER", cupsd_.server());
        data_ = std::make_unique<ScopedEnv>("CUPS_DATADIR", cupsd_.dataDir());
        // libcups remembers its server per thread; this thread may have asked another one.
        cupsSetServer(cupsd_.server().c_str());
    }
    void TearDown() override { cupsSetServer(nullptr); }

    std::string storeFile(const std::string& name) const {
        return cupsd_.modelDir() + "/setwell/" + name;
    }

    // A queue made directly with lpadmin, as an earlier run or another tool leaves it.
    void AddQueue(const std::string& queue, const std::string& driverFile = "VK300EN.ppd") {
        CupsPrintSystem system;
        const auto model =
            system.stageDriver(":/setwell/drivers/" + QString::fromStdString(driverFile));
        ASSERT_TRUE(model) << system.lastError().toStdString();
        const auto r = RunCommand(
            {"lpadmin", "-p", queue, "-v", "serial:/dev/null", "-m", model->toStdString(), "-E"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    QStringList Queues() {
        QStringList names;
        CupsPrintSystem system;
        for (const auto& p : system.printers().value_or(std::vector<PrinterRecord>{}))
            names << p.queue;
        return names;
    }

    std::string DefaultPrinter() {
        const auto r = RunCommand({"lpstat", "-d"});
        return r.out;
    }

    PrivateCupsd cupsd_;
    std::unique_ptr<ScopedEnv> server_, data_;
};
