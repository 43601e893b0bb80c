/*
 * Converts between UTF-8 and the Windows code page chosen from the locale, using iconv. The Iconv
 * wrapper owns one conversion descriptor, and Convert drives it through a fixed buffer until the
 * input ends or a bad or cut-off character is met. EncodeToAnsi restarts Convert after each
 * character the code page lacks. AnsiDecoder keeps unfinished bytes in pending between Feed calls,
 * so a character split across calls is decoded whole.
 */
#include "AnsiCodec.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>

namespace {

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open returns (iconv_t)-1 on failure. Every user checks valid() and falls back to
    // passing bytes through.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }
    void reset() {
        if (valid())
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t cd_;
};

// Converts as much of in as forms whole characters; returns how many input bytes were used.
// Sets incomplete when the input ends inside a character, invalid at a byte that is none.
std::size_t Convert(Iconv& cd, const char* in, std::size_t len, std::string& out, bool& invalid,
                    bool& incomplete) {
    invalid = incomplete = false;
    char* inp = const_cast<char*>(in);
    std::size_t inLeft = len;
    char buf[256];
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft);
        // The output buffer holds 256 bytes. E2BIG only means it filled, so the loop empties it
        // and continues.
        out.append(buf, sizeof buf - outLeft);
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL)
            incomplete = true;
        else
            invalid = true;
        break;
    }
    // The return value counts the bytes consumed. On an error, inp stops at the start of the
    // offending character.
    return len - inLeft;
}

} // namespace

std::string AnsiCodePageForLocale(const std::string& localeName) {
    // The encoding and modifier are cut off first. For example, "zh_TW.UTF-8" gives lang "zh_TW"
    // and language "zh", so it maps to BIG5. "zh_CN.UTF-8" matches CP936 above that. "C" falls
    // through to CP1252.
    const std::string lang = localeName.substr(0, localeName.find_first_of(".@"));
    const std::string language = lang.substr(0, lang.find('_'));
    if (lang == "zh_CN" || lang == "zh_SG" || lang == "zh")
        return "CP936";
    if (language == "zh")
        return "BIG5";
    if (language == "ja")
        return "CP932";
    if (language == "ko")
        return "CP949";
    if (language == "th")
        return "CP874";
    if (language == "ru" || language == "uk" || language == "be" || language == "bg" ||
        language == "sr" || language == "mk")
        return "CP1251";
    if (language == "pl" || language == "cs" || language == "sk" || language == "hu" ||
        language == "sl" || language == "hr" || language == "ro" || language == "sq")
        return "CP1250";
    if (language == "el")
        return "CP1253";
    if (language == "tr" || language == "az")
        return "CP1254";
    if (language == "he")
        return "CP1255";
    if (language == "ar" || language == "fa" || language == "ur")
        return "CP1256";
    if (language == "et" || language == "lv" || language == "lt")
        return "CP1257";
    if (language == "vi")
        return "CP1258";
    return "CP1252";
}

std::string CurrentAnsiCodePage() {
    // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty wins, the same order POSIX
    // gives them.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return AnsiCodePageForLocale(v);
    }
    return AnsiCodePageForLocale("C");
}

std::string EncodeToAnsi(const std::string& utf8, const std::string& codePage,
                         std::string* lacking) {
    if (lacking)
        lacking->clear();
    Iconv cd(codePage, "UTF-8");
    // When iconv does not know the code page, the text goes out unchanged as UTF-8.
    if (!cd.valid())
        return utf8;
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool invalid = false, incomplete = false;
        pos += Convert(cd, utf8.data() + pos, utf8.size() - pos, out, invalid, incomplete);
        if (!invalid && !incomplete)
            break;
        // A character the code page lacks (or broken UTF-8): one '?' for the whole character.
        out.push_back('?');
        const std::size_t start = pos;
        ++pos;
        // A lead byte is skipped together with its 10xxxxxx continuation bytes. For example, E4 B8
        // AD becomes a single '?'.
        while (pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80)
            ++pos;
        if (lacking && lacking->empty())
            *lacking = utf8.substr(start, pos - start);
        // The reset clears the descriptor's state after the error so that conversion resumes
        // cleanly at pos.
        cd.reset();
    }
    return out;
}

struct AnsiDecoder::Impl {
    explicit Impl(const std::string& cp) : cd("UTF-8", cp) {}
    Iconv cd;
    std::string pending;
};

AnsiDecoder::AnsiDecoder(const std::string& codePage) : impl_(std::make_unique<Impl>(codePage)) {}
AnsiDecoder::~AnsiDecoder() = default;

std::string AnsiDecoder::Feed(unsigned char byte) {
    // An unknown code page shows each byte as it came.
    if (!impl_->cd.valid())
        return std::string(1, static_cast<char>(byte));
    impl_->pending.push_back(static_cast<char>(byte));
    std::string out;
    while (!impl_->pending.empty()) {
        bool invalid = false, incomplete = false;
        const std::size_t used = Convert(impl_->cd, impl_->pending.data(), impl_->pending.size(),
                                         out, invalid, incomplete);
        impl_->pending.erase(0, used);
        // An incomplete character stays in pending until the next byte arrives.
        if (incomplete)
            break;
        if (invalid) {
            // An invalid byte becomes U+FFFD (EF BF BD in UTF-8). Only that one byte is dropped,
            // and the rest of pending is tried again.
            out += "\xEF\xBF\xBD";
            impl_->pending.erase(0, 1);
            impl_->cd.reset();
        }
    }
    return out;
}
