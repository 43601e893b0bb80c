/*
 * Turns a typed send into the bytes that go on the wire. BuildSendData appends the optional new
 * line, then either parses the whole text as HEX or encodes it into the code page and adds the
 * Chinese-mode brackets. CrLfLineBreaks normalizes line breaks on its own.
 */
#include "SendData.h"

#include "AnsiCodec.h"

SendDataResult BuildSendData(const std::string& text, const SendOptions& options, Bytes& out,
                             std::string* lacking) {
    std::string data = text;
    if (!options.raw && options.sendNewLine)
        data += NewLineText(options.hexSendTicked);
    if (options.hex) {
        if (!HexTextToBytes(data, out))
            return SendDataResult::InvalidHex;
        return SendDataResult::Ok;
    }
    if (!options.codePage.empty()) {
        // A '?' on the wire for a character the printer was meant to print is a changed
        // receipt: refused whole, before anything goes.
        std::string missing;
        data = EncodeToAnsi(data, options.codePage, &missing);
        if (!missing.empty()) {
            if (lacking)
                *lacking = missing;
            out.clear();
            return SendDataResult::NotInCodePage;
        }
    }
    out.assign(data.begin(), data.end());
    // Brackets wrap the already encoded bytes, and HEX sends never get them because that branch
    // has returned.
    if (!options.raw && options.chineseMode)
        out = ChineseModeBrackets(out);
    return SendDataResult::Ok;
}

std::string CrLfLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is added only before a LF that lacks one. For example, "a\nb" becomes "a\r\nb",
        // while "a\r\nb" and a lone CR stay as they are.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}
