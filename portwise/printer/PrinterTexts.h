#pragma once
// Every text portwise-printer prints, in one place. A developer tool: English only.

#include "PrinterStatus.h"
#include "Receipt.h"

#include <cstdint>
#include <string>

// One finished job as the printer reports it.
struct JobReport {
    int number = 0;
    std::string source; // "pty" or "tcp"
    uint64_t bytes = 0;
    const Receipt* receipt = nullptr;
    enum class Output { Png, NoPaper, NoInk, RenderOff, Failed } output = Output::Png;
    std::string pngPath;
    std::string binPath;
    std::string problem; // what went wrong keeping the files, if anything
    int idleSeconds = 0; // > 0: the printer closed the connection after this long idle
};

struct PrinterTotals {
    uint64_t jobs = 0;
    uint64_t receipts = 0; // jobs that put out paper
    uint64_t bytes = 0;
    uint64_t commands = 0;
    uint64_t skipped = 0;
    uint64_t unknown = 0;
    uint64_t replyBytes = 0;
    uint64_t cuts = 0;
    uint64_t kicks = 0;
};

namespace PrinterTexts {

std::string Usage();

// Command line.
std::string UnexpectedArgument(const std::string& argument);
std::string MissingValue(const std::string& option);
std::string BadValue(const std::string& option, const std::string& value);
std::string BadTcp(const std::string& value);
std::string UnknownOption(const std::string& option);
std::string LineNeedsPty();
// The host's line settings differ from the printer's (or match them again).
std::string WrongLine(const std::string& host, const std::string& printer);
std::string RightLine(const std::string& line);
std::string SamePorts(int port);

// Start-up: one "key value" line each, so scripts can pick them out.
std::string PtyLine(const std::string& path);
std::string LinkLine(const std::string& path);
std::string TcpLine(const std::string& address, int port);
std::string WebLine(const std::string& address, int port, int status);
std::string OutLine(const std::string& dir);
std::string ReadyLine();

// Failures that stop the printer (exit status 1).
std::string CannotMakePty(const std::string& reason);
std::string CannotMakeLink(const std::string& path, const std::string& reason);
std::string CannotListen(const std::string& address, int port, const std::string& reason);
std::string CannotUseOutDir(const std::string& dir, const std::string& reason);

// While running.
std::string JobLine(const JobReport& report);
// The receipt's drawer kicks, each between before and after; past the few a receipt lists,
// their count and the first ones.
std::string KicksText(const Receipt& receipt, const std::string& before, const std::string& after);
// The characters printed in code pages the printer does not have (ESC t), by page.
std::string UnknownPagesText(const Receipt& receipt, const std::string& before,
                             const std::string& after);
std::string StatusChanged(const PrinterStatus& status);
std::string SummaryLine(const PrinterTotals& totals);
std::string RepliesDropped(uint64_t bytes);
// The printer closed an idle print connection while no job was open.
std::string IdleConnectionClosed(int seconds);

} // namespace PrinterTexts
