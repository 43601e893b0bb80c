#pragma once
// portwise-printer as the network receipt printer of a test: on a loopback print port, its
// receipts (bytes, picture, text) in a folder of the test's own.

#include "Process.h"
#include "TempDir.h"

#include <cstdio>
#include <memory>
#include <string>

constexpr int kDeadlineMs = 60000; // ghostscript on a loaded machine

// portwise-printer on a loopback print port: it ends a receipt at a cut or when the connection
// closes, and keeps each one's bytes, picture and text.
class VirtualPrinter {
public:
    VirtualPrinter(const std::string& address, const std::string& paper) : address_(address) {
        proc_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{PORTWISE_PRINTER, "--tcp", address, "--web-port", "0",
                                     "--paper", paper, "--flush-after", "0", "--out",
                                     dir_.file("out")},
            dir_.file("log"), dir_.file("err"));
    }
    bool ready() const {
        return WaitUntil(kDeadlineMs, [&] { return Has(log(), "\nready\n"); });
    }
    std::string uri() const { return "socket://" + address_ + ":9100/?snmp=false"; }
    const std::string& address() const { return address_; }
    std::string log() const { return "\n" + ReadFileBytes(dir_.file("log")); }
    // The files of receipt n (1, 2, ...) once the printer has finished it: "bin", "png", "txt".
    std::string receipt(int n, const std::string& kind) const {
        const std::string line = "\nreceipt " + std::to_string(n) + " ";
        WaitUntil(kDeadlineMs, [&] { return Has(log(), line); });
        char name[32];
        std::snprintf(name, sizeof name, "/receipt-%04d.", n);
        return dir_.file("out") + name + kind;
    }
    std::string bytes(int n) const { return ReadFileBytes(receipt(n, "bin")); }

private:
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> proc_;
};
