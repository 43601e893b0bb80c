#pragma once
// The folder the receipts go to: receipt-NNNN.bin (the raw bytes of the job), .png and .txt.
// Numbers go on after the highest one already there, and a number is taken by creating its
// .bin exclusively, so printers sharing a folder never write over each other's jobs.

#include "UniqueFd.h"

#include <string>

class ReceiptFolder {
public:
    // Makes the folder if needed and checks that it takes files.
    bool Open(const std::string& dir, std::string& error);
    const std::string& dir() const { return dir_; }

    struct Job {
        int number = 0;
        std::string stem; // DIR/receipt-NNNN
        UniqueFd bin;     // the .bin, open for writing; invalid when it could not be made
        std::string error;
    };
    Job Create();

    // $XDG_CACHE_HOME/portwise/receipts, else ~/.cache/portwise/receipts.
    static std::string DefaultDir();

private:
    std::string dir_;
    int next_ = 1;
};
