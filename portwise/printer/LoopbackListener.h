#pragma once
// TCP listening sockets on a loopback address, and accepting from them. Non-blocking,
// close-on-exec.

#include "UniqueFd.h"

#include <string>

// Connections the kernel completes for a listener before it accepts them.
constexpr int kPrintPortBacklog = 16;

// Listens on address:port; on failure an invalid fd and the reason in error.
UniqueFd ListenTcp(const std::string& address, int port, std::string& error,
                   int backlog = kPrintPortBacklog);
// The next waiting connection, or an invalid fd when none waits.
UniqueFd AcceptTcp(int listener);
