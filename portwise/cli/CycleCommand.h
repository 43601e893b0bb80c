#pragma once
// portwise-cli cycle: the cycle pages' run control from a shell, for soak tests and scripts.
//
//   portwise-cli cycle (--serial P1,P2,... [--settings TEXT] | --net A1,A2,... [--port N])
//                      [--hex] [--newline] [--chinese] [--repeat N | --forever]
//                      [--interval MS] [--log-dir DIR] TEXT
//
// One line per cycle (stdout) and per failure (stderr); Ctrl-C ends the run after the running
// cycle. Exit 0 when every cycle reached every target, 1 otherwise, 2 for bad input.

#include <string>
#include <vector>

// args: what follows "cycle" on the command line.
int RunCycleCommand(const std::vector<std::string>& args);
