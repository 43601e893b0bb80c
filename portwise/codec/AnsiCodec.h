#pragma once
// The 8-bit code page that send texts are encoded in and received bytes are shown in: the
// Windows ANSI code page that matches the user's locale (GBK for zh_CN, BIG5 for zh_TW, ...),
// so a printer gets the same bytes the Windows program would have sent.

#include <memory>
#include <string>

// iconv name of the code page for a locale name such as "zh_CN.UTF-8"; "CP1252" by default.
std::string AnsiCodePageForLocale(const std::string& localeName);
// The code page of this process's locale (LC_ALL, LC_CTYPE, LANG).
std::string CurrentAnsiCodePage();

// UTF-8 text to the code page. Characters the code page lacks become '?', as on Windows.
// lacking (optional): the first such character (UTF-8), empty when there is none.
std::string EncodeToAnsi(const std::string& utf8, const std::string& codePage,
                         std::string* lacking = nullptr);

// Received bytes to UTF-8, one byte at a time: a double-byte character that arrives in two
// pieces is shown once both are there. Bytes that are no character show as U+FFFD.
class AnsiDecoder {
public:
    explicit AnsiDecoder(const std::string& codePage);
    ~AnsiDecoder();
    AnsiDecoder(const AnsiDecoder&) = delete;
    AnsiDecoder& operator=(const AnsiDecoder&) = delete;

    // UTF-8 of the characters this byte completes (often empty for a lead byte).
    std::string Feed(unsigned char byte);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
