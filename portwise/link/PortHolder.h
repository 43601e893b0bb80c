#pragma once
// Which program holds a device node, as far as the kernel tells this user: the lock on it
// (/proc/locks, readable by everyone), else an open descriptor of it (/proc/PID/fd, for the
// processes this user may look into). For the reason of a busy port; never used to decide
// anything.

#include <optional>
#include <string>

struct PortHolder {
    int pid = 0;
    std::string program; // the command name (/proc/PID/comm); empty when unknown
};

// The program holding the device at path; nothing when none is known.
std::optional<PortHolder> FindPortHolder(const std::string& path);
