/*
 * Each line and its newline are written and flushed under one process-wide mutex, so lines from
 * threads never interleave.
 */
#include "OutputLines.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gOutput;

void Write(std::FILE* f, const std::string& line) {
    std::lock_guard<std::mutex> lock(gOutput);
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}
} // namespace

void SayLine(const std::string& line) {
    Write(stdout, line);
}

void SayError(const std::string& line) {
    Write(stderr, line);
}
