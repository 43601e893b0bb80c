#pragma once
// What may be opened as a printer port: a character device, or a node that a user-space driver
// serves through FUSE (printer emulators, test printers). A file on a disk never is, whatever
// its name: writing a "port" must never overwrite a file.

#include <string>

bool IsDeviceNodeFd(int fd);
