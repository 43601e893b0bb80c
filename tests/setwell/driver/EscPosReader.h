#pragma once
// Reads back what the receipt driver sends, command by command, the way the printer would: it
// knows exactly the commands the filters write (status questions too) and refuses anything
// else, so a half command at the end, an unknown one or white image bytes show as a fault. It
// redraws pictures (GS v 0 bands and ESC * lines, moved by ESC J) and decodes text (code page
// and GBK) back to UTF-8.

#include <cstdint>
#include <iconv.h>
#include <string>
#include <vector>

struct EscPosCommand {
    std::string name; // "ESC @", "ESC J", "GS v 0", "ESC *", "GS V", "ESC p", "GS L", "ESC t",
                      // "ESC M", "FS &", "FS .", "DLE EOT", "GS r", "text"
    std::vector<int> args;
    std::string text; // "text": the line, decoded to UTF-8
};

struct EscPosReading {
    std::vector<EscPosCommand> commands;
    std::string fault; // empty when every command was whole and known
    // The picture: rows of dots (1 black), the paper position in rows after the last command.
    std::vector<std::vector<uint8_t>> rows;
    int paperRows = 0;
    // White image bytes sent: rows of a band without a dot, bytes at a band's edges without one.
    int whiteRowsSent = 0;
    int whiteEdgeBytes = 0;
    std::vector<std::string> lines; // decoded text lines

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : commands)
            n += c.name == name;
        return n;
    }
    const EscPosCommand* last() const { return commands.empty() ? nullptr : &commands.back(); }
    // Black dots in the picture.
    long long dots() const {
        long long n = 0;
        for (const auto& r : rows)
            for (uint8_t d : r)
                n += d;
        return n;
    }
};

// width: the head's dots; unitsPerRow: ESC J units in one picture row (1 on the thermal series,
// 2 on the impact series at 72 rows an inch).
inline EscPosReading ReadEscPos(const std::string& bytes, int width, int unitsPerRow = 1) {
    EscPosReading r;
    std::size_t at = 0;
    int y = 0, feedUnits = 0, leftMargin = 0, table = 0;
    bool chinese = false;
    std::string line; // the text line being gathered, as UTF-8
    auto u8 = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    auto need = [&](std::size_t n) {
        if (at + n <= bytes.size())
            return true;
        r.fault = "half command at byte " + std::to_string(at);
        return false;
    };
    auto dot = [&](int x, int row) {
        if (x < 0 || x >= width || row < 0)
            return;
        if (static_cast<std::size_t>(row) >= r.rows.size())
            r.rows.resize(static_cast<std::size_t>(row) + 1, std::vector<uint8_t>(width, 0));
        r.rows[static_cast<std::size_t>(row)][x] = 1;
    };
    // One character of text to UTF-8: a byte of the code page, or a GBK pair.
    auto decode = [&](const std::string& piece, const char* from) {
        iconv_t cd = iconv_open("UTF-8", from);
        char buf[8];
        std::string copy = piece;
        char* in = copy.data();
        char* to = buf;
        std::size_t left = copy.size(), room = sizeof buf;
        iconv(cd, &in, &left, &to, &room);
        iconv_close(cd);
        return std::string(buf, to);
    };
    while (at < bytes.size() && r.fault.empty()) {
        const uint8_t b = u8(at);
        if (b == 0x0A) {
            r.commands.push_back({"text", {}, line});
            r.lines.push_back(line);
            line.clear();
            ++at;
            continue;
        }
        if (b == 0x1C) { // FS & and FS . switch the text's double-byte mode
            if (!need(2))
                break;
            if (bytes[at + 1] != '&' && bytes[at + 1] != '.') {
                r.fault = "unknown FS command";
                break;
            }
            chinese = bytes[at + 1] == '&';
            r.commands.push_back({chinese ? "FS &" : "FS .", {}, {}});
            at += 2;
            continue;
        }
        if (b == 0x10 && at + 1 < bytes.size() && bytes[at + 1] == 0x04) {
            // DLE EOT n: a status question between commands (answered, never printed).
            if (!need(3))
                break;
            r.commands.push_back({"DLE EOT", {u8(at + 2)}, {}});
            at += 3;
            continue;
        }
        if (b != 0x1B && b != 0x1D) {
            if (b < 0x20) {
                r.fault = "control byte " + std::to_string(b) + " at " + std::to_string(at);
                break;
            }
            if (b < 0x80) {
                line.push_back(static_cast<char>(b));
            } else if (chinese) {
                if (!need(2))
                    break;
                line += decode(bytes.substr(at, 2), "GBK");
                ++at;
            } else {
                line += decode(bytes.substr(at, 1), table == 19 ? "CP858" : "CP437");
            }
            ++at;
            continue;
        }
        if (!line.empty()) {
            r.fault = "a command inside a text line at " + std::to_string(at);
            break;
        }
        if (!need(2))
            break;
        const char k = bytes[at + 1];
        const std::string prefix = b == 0x1B ? "ESC " : "GS ";
        if (b == 0x1B && k == '@') {
            r.commands.push_back({"ESC @", {}, {}});
            at += 2;
        } else if (b == 0x1B && (k == 'J' || k == 't' || k == 'M')) {
            if (!need(3))
                break;
            r.commands.push_back({prefix + k, {u8(at + 2)}, {}});
            if (k == 'J') {
                feedUnits += u8(at + 2);
                y += feedUnits / unitsPerRow;
                feedUnits %= unitsPerRow;
            }
            if (k == 't')
                table = u8(at + 2);
            at += 3;
        } else if (b == 0x1B && k == 'p') {
            if (!need(5))
                break;
            r.commands.push_back({"ESC p", {u8(at + 2), u8(at + 3), u8(at + 4)}, {}});
            at += 5;
        } else if (b == 0x1D && k == 'r') {
            if (!need(3))
                break;
            r.commands.push_back({"GS r", {u8(at + 2)}, {}});
            at += 3;
        } else if (b == 0x1D && k == 'V') {
            if (!need(4))
                break;
            r.commands.push_back({"GS V", {u8(at + 2), u8(at + 3)}, {}});
            at += 4;
        } else if (b == 0x1D && k == 'L') {
            if (!need(4))
                break;
            leftMargin = u8(at + 2) | u8(at + 3) << 8;
            r.commands.push_back({"GS L", {leftMargin}, {}});
            at += 4;
        } else if (b == 0x1D && k == 'v') {
            if (!need(8))
                break;
            const int w = u8(at + 4) | u8(at + 5) << 8, h = u8(at + 6) | u8(at + 7) << 8;
            if (bytes[at + 2] != '0' || u8(at + 3) != 0 || !need(8 + std::size_t(w) * h))
                break;
            r.commands.push_back({"GS v 0", {w, h}, {}});
            const std::size_t data = at + 8;
            int firstInk = w, lastInk = -1;
            for (int row = 0; row < h; ++row) {
                bool ink = false;
                for (int i = 0; i < w; ++i) {
                    const uint8_t v = u8(data + std::size_t(row) * w + i);
                    if (v) {
                        ink = true;
                        firstInk = std::min(firstInk, i);
                        lastInk = std::max(lastInk, i);
                    }
                    for (int bit = 0; bit < 8; ++bit)
                        if (v & (0x80 >> bit))
                            dot(leftMargin + i * 8 + bit, y + row);
                }
                r.whiteRowsSent += !ink;
            }
            r.whiteEdgeBytes += firstInk + (w - 1 - lastInk);
            y += h;
            at = data + std::size_t(w) * h;
        } else if (b == 0x1B && k == '*') {
            if (!need(5))
                break;
            const int n = u8(at + 3) | u8(at + 4) << 8;
            if (u8(at + 2) != 0 || !need(5 + std::size_t(n)))
                break;
            r.commands.push_back({"ESC *", {u8(at + 2), n}, {}});
            for (int x = 0; x < n; ++x)
                for (int pin = 0; pin < 8; ++pin)
                    if (u8(at + 5 + x) & (0x80 >> pin))
                        dot(x, y + pin);
            if (n > 0 && u8(at + 5 + n - 1) == 0)
                ++r.whiteEdgeBytes;
            at += 5 + std::size_t(n);
        } else {
            r.fault = "unknown command " + prefix + k + " at " + std::to_string(at);
        }
    }
    if (r.fault.empty() && !line.empty())
        r.fault = "text without its line feed at the end";
    r.paperRows = y;
    return r;
}
