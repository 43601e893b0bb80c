#pragma once
// The folder the receipts go to: receipt-NNNN.bin (the raw bytes of the job), .png and .txt.
// Numbers go on after the highest one already there, and a number is taken by creating its
// .bin exclusively, so printers sharing a folder never write over each other's jobs.
//
// Every file is made relative to the folder as it was opened, exclusively and without
// following links: the printer may run as root (for port 80), and a link another user plants
// in the folder must never make it write into, or truncate, the link's target.

#include "UniqueFd.h"

#include <string>
#include <string_view>

// Writes all of bytes to fd; false with errno saying why (EIO for a write that took nothing).
bool WriteAll(int fd, std::string_view bytes);

class ReceiptFolder {
public:
    // Makes the folder if needed and checks that it takes files.
    bool Open(const std::string& dir, std::string& error);
    const std::string& Dir() const { return dir_; }

    struct Job {
        int number = 0;
        std::string stem; // DIR/receipt-NNNN
        UniqueFd bin;     // the .bin, open for writing; invalid when it could not be made
        std::string error;
    };
    Job Create();

    // Writes receipt-NNNN<extension> whole: into a new .part file, renamed over the name once
    // complete, so a reader never sees half of it and whatever had the name (a planted link)
    // is replaced, not written through. False, with "cannot write PATH: reason", when any of
    // it was not written (a full disk). Safe on any thread once the folder is open.
    bool Write(int number, const char* extension, std::string_view bytes, std::string& error) const;

    // $XDG_CACHE_HOME/portwise/receipts, else ~/.cache/portwise/receipts.
    static std::string DefaultDir();

private:
    std::string dir_;
    UniqueFd fd_; // the folder itself
    int next_ = 1;
};
