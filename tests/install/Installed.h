#pragma once
// The programs installed into a temp prefix exactly as "cmake --install BUILD --prefix P"
// puts them, once per test program, for the tests that run them from there.

#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<TempDir>();
        install_ = RunCommand(
            {CMAKE_COMMAND_PATH, "--install", BUILD_DIR, "--prefix", prefix_->path()}, 300000);
    }
    static void TearDownTestSuite() { prefix_.reset(); }
    void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }

    static std::string Prefix() { return prefix_->path(); }
    static std::string At(const std::string& relative) { return prefix_->path() + "/" + relative; }
    static std::string Bin(const std::string& program) { return At("bin/" + program); }

private:
    static inline std::unique_ptr<TempDir> prefix_;
    static inline CommandResult install_;
};
