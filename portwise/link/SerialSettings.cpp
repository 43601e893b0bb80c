/*
 * Reads and writes the comma-separated serial settings text. ParseSerialSettings takes fields
 * through nextField, which consumes the text up to the next comma, and reads numbers with
 * LeadingDecimal. The struct overload and DirectSerialSettings build on it; DirectSerialSettings
 * narrows parity, stop bits and flow control to the values a direct open uses.
 * FormatSerialSettings writes the five-field form back.
 */
#include "SerialSettings.h"

#include <cstdio>

long LeadingDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The check comes before the multiply so value*10 stays within long: "123456789012" reads
        // nine digits to 123456789, which exceeds the bound, and stops there.
        if (value > 100000000L) // far beyond any port value; stop before overflow
            break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void ParseSerialSettings(const std::string& text, int& baudRate, char& parity, int& dataBits,
                         int& stopBits, int& flowControl) {
    std::string rest = text;
    auto nextField = [&rest]() {
        const std::size_t comma = rest.find(',');
        // With no comma left nothing is consumed and the field reads empty; the text after the
        // last comma stays in rest for the stop or flow field.
        if (comma == std::string::npos)
            return std::string();
        std::string field = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        return field;
    };
    baudRate = static_cast<int>(LeadingDecimal(nextField()));
    const std::string parityField = nextField();
    parity = parityField.empty() ? '\0' : parityField[0];
    dataBits = static_cast<int>(LeadingDecimal(nextField()));
    // "9600,N,8,1" (no flow field, as the serial cycle page and its users write it) has its
    // stop bits last and no flow control; the fifth field is the flow control.
    if (rest.find(',') == std::string::npos) {
        stopBits = static_cast<int>(LeadingDecimal(rest));
        flowControl = 0;
        return;
    }
    stopBits = static_cast<int>(LeadingDecimal(nextField()));
    flowControl = static_cast<int>(LeadingDecimal(rest));
}

SerialSettings ParseSerialSettings(const std::string& text) {
    SerialSettings s;
    ParseSerialSettings(text, s.baudRate, s.parity, s.dataBits, s.stopBits, s.flowControl);
    return s;
}

SerialSettings DirectSerialSettings(const std::string& text) {
    SerialSettings s = ParseSerialSettings(text);
    // Only upper-case E and O survive; 'e', 'M', 'S' or a missing parity all become 'N'.
    s.parity = s.parity == 'E' ? 'E' : s.parity == 'O' ? 'O' : 'N';
    s.stopBits = s.stopBits == 2 ? 2 : 1;
    s.flowControl = s.flowControl == 1 || s.flowControl == 2 ? s.flowControl : 0;
    return s;
}

std::string FormatSerialSettings(const SerialSettings& s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%c,%d,%d, %d", s.baudRate, s.parity, s.dataBits, s.stopBits,
                  s.flowControl);
    return buf;
}

std::string WindowsComDeviceName(unsigned portNumber) {
    return (portNumber < 10 ? "COM" : "\\\\.\\COM") + std::to_string(portNumber);
}
