#pragma once
// Two linked virtual serial ports made by socat, for trying the bench without hardware.
// socat is ended by its PID and the temporary folder removed when the object goes.

#include <string>

class VirtualSerialPair {
public:
    VirtualSerialPair() = default;
    ~VirtualSerialPair();
    VirtualSerialPair(const VirtualSerialPair&) = delete;
    VirtualSerialPair& operator=(const VirtualSerialPair&) = delete;

    // Starts socat and waits (up to 5 s) for both ports. On failure says why in error.
    bool Start(std::string& error);
    const std::string& PortA() const { return a_; }
    const std::string& PortB() const { return b_; }

private:
    std::string dir_, a_, b_;
    int pid_ = -1;
};
