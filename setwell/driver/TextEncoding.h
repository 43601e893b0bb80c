#pragma once
// Characters in and out of the text route (iconv of the C library): the job's text decoded from
// its character set, and each character encoded the way the printer shows it: ASCII as it is,
// Latin letters in the selected code page (ESC t), Chinese and other double-byte characters in
// GBK (between FS & and FS .), anything else not at all.

#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <unordered_map>

// One iconv conversion, closed when it goes.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

constexpr char32_t kReplacement = 0xFFFD; // what input that does not decode becomes

// Decodes text in pieces; a character split between two pieces is joined.
class TextDecoder {
public:
    explicit TextDecoder(const std::string& charset);
    bool Ok() const { return iconv_.ok(); }
    // Decodes the bytes and appends the characters to out.
    void Decode(const char* data, std::size_t size, std::u32string& out);
    // The end of the text: an unfinished character becomes kReplacement.
    void Finish(std::u32string& out);

private:
    Iconv iconv_;
    std::string pending_;
};

struct PrinterChar {
    enum Kind : uint8_t { Ascii, CodePage, DoubleByte, Missing };
    Kind kind = Missing;
    char bytes[2] = {0, 0};
};

class PrinterCharset {
public:
    // codePage: the iconv name of the ESC t table in use ("CP858", "CP437").
    explicit PrinterCharset(const char* codePage);
    bool Ok() const { return codePage_.ok() && gbk_.ok(); }
    PrinterChar Encode(char32_t c);

private:
    bool Convert(Iconv& cd, char32_t c, std::string& out);

    Iconv codePage_;
    Iconv gbk_;
    std::unordered_map<char32_t, PrinterChar> cache_;
};
