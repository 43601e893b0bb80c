#pragma once
// What a send puts on the wire: the text with the optional new line, read as HEX text or encoded
// in the ANSI code page, with the optional Chinese-mode brackets. Pure.

#include "HexCodec.h"

#include <string>

struct SendOptions {
    bool hex = false;           // read the text as HEX text
    bool raw = false;           // neither new line nor brackets (print test, file sends)
    bool hexSendTicked = false; // the new line follows the HEX Send box, not `hex`
    bool sendNewLine = false;
    bool chineseMode = false;
    std::string codePage; // iconv name for ASCII-mode text; empty: bytes as given
};

enum class SendDataResult { Ok, InvalidHex, NotInCodePage };

// Fills out with the bytes to queue. InvalidHex, NotInCodePage (a character the code page
// lacks, the first one in lacking when given): nothing is to be sent.
SendDataResult BuildSendData(const std::string& text, const SendOptions& options, Bytes& out,
                             std::string* lacking = nullptr);

// Line breaks of a typed text as they go out: CR LF (as the Windows edit control sent them);
// LF and CR LF both become CR LF.
std::string CrLfLineBreaks(const std::string& text);
