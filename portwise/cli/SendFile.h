#pragma once
// Reads the file that `portwise-cli send --file` sends. Only a regular file is read (a device or
// a pipe could be endless), only up to a stated size, and a stop request (Ctrl-C) is honoured
// between pieces.

#include <QString>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

enum class SendFileResult { Ok, Failed, TooLarge, Stopped };

// Reads all of path into bytes. Failed: reason says why (system text, or "not a regular
// file"); TooLarge: size holds the file's size, more than maxBytes.
SendFileResult ReadSendFile(const std::string& path, std::size_t maxBytes,
                            const std::atomic<bool>& stop, std::string& bytes, std::string& reason,
                            std::size_t& size);

// What to tell the user when the file was not read (empty for Ok): the reason (Failed), the
// sizes (TooLarge), that nothing was sent (Stopped).
QString SendFileMessage(SendFileResult result, const std::string& path, const std::string& reason,
                        std::size_t size);

// Reads the file of a send (at most the largest send), or says on standard error why not:
// nullopt when it was read, else the exit status (1 when stopped, 2 for a file that cannot be
// sent).
std::optional<int> LoadSendFile(const std::string& path, const std::atomic<bool>& stop,
                                std::string& bytes);
