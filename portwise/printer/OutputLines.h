#pragma once
// Whole lines to stdout and stderr, one writer at a time, flushed at once (scripts read them
// while the printer runs).

#include <string>

void SayLine(const std::string& line);
void SayError(const std::string& line);
