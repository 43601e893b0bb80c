#include "PrinterStatus.h"

namespace {
// Every status byte has bits 1 and 4 set and bits 0 and 7 clear, so a host can tell it from
// echoed data.
constexpr uint8_t kStatusBase = 0x12;
// GS ( H function 48 and its one mode; the response's header and identifier.
constexpr uint8_t kProcessIdFunction = 48, kProcessIdMode = 48;
constexpr char kResponseHeader = 0x37, kProcessIdIdentifier = 0x22;
constexpr std::size_t kProcessIdLength = 4;
} // namespace

PrinterIdentity IdentityForPaper(int paperMm) {
    PrinterIdentity id;
    id.modelId = paperMm == 58 ? 0x3A : 0x50;
    id.firmware = PORTWISE_VERSION;
    id.maker = "Portwise";
    id.model = paperMm == 58 ? "58mm Series Printer" : "80mm Series Printer";
    id.serial = "PW-VIRTUAL-" + std::to_string(paperMm);
    return id;
}

bool RealTimeStatus(int n, const PrinterStatus& status, uint8_t& reply) {
    reply = kStatusBase;
    switch (n) {
    case 1: // printer: bit 3 offline
        if (status.Offline())
            reply |= 0x08;
        return true;
    case 2: // offline cause: bit 2 cover open, bit 5 stopped by paper end
        if (status.coverOpen)
            reply |= 0x04;
        if (status.paperEnd)
            reply |= 0x20;
        return true;
    case 3: // errors: none that a virtual printer can have
        return true;
    case 4: // roll sensor: bits 2-3 near end, bits 5-6 paper end
        if (status.NearEnd())
            reply |= 0x0C;
        if (status.paperEnd)
            reply |= 0x60;
        return true;
    default:
        return false;
    }
}

bool TransmitStatus(int n, const PrinterStatus& status, uint8_t& reply) {
    switch (n) {
    case 1:
    case 49: // bits 0-1 near end, bits 2-3 paper end
        reply = static_cast<uint8_t>((status.NearEnd() ? 0x03 : 0) | (status.paperEnd ? 0x0C : 0));
        return true;
    case 2:
    case 50: // bit 0: drawer connector pin 3; no drawer sensor here
        reply = 0x00;
        return true;
    default:
        return false;
    }
}

std::string AutoStatusBlock(const PrinterStatus& status) {
    // Byte 1: bit 3 offline, bit 4 always set, bit 5 cover open. Byte 2: errors (none).
    // Byte 3: bits 0-1 near end, bits 2-3 paper end. Byte 4: nothing to report.
    std::string block(4, '\0');
    block[0] =
        static_cast<char>(0x10 | (status.Offline() ? 0x08 : 0) | (status.coverOpen ? 0x20 : 0));
    block[2] = static_cast<char>((status.NearEnd() ? 0x03 : 0) | (status.paperEnd ? 0x0C : 0));
    return block;
}

int AutoStatusWatched(const PrinterStatus& status, int n) {
    int watched = 0;
    if (n & 0x02)
        watched |= (status.Offline() ? 1 : 0) | (status.coverOpen ? 2 : 0);
    if (n & 0x08)
        watched |= (status.paperEnd ? 4 : 0) | (status.NearEnd() ? 8 : 0);
    return watched;
}

std::string IdentityReply(int n, const PrinterIdentity& identity) {
    auto block = [](const std::string& text) { return "_" + text + std::string(1, '\0'); };
    switch (n) {
    case 1:
    case 49:
        return std::string(1, static_cast<char>(identity.modelId));
    case 2:
    case 50:
        return std::string(1, static_cast<char>(identity.typeId));
    case 3:
    case 51:
        return std::string(1, static_cast<char>(identity.versionId));
    case 65:
        return block(identity.firmware);
    case 66:
        return block(identity.maker);
    case 67:
        return block(identity.model);
    case 68:
        return block(identity.serial);
    default:
        return {};
    }
}

std::string ProcessIdResponse(const uint8_t* data, std::size_t size) {
    if (size != 2 + kProcessIdLength || data[0] != kProcessIdFunction || data[1] != kProcessIdMode)
        return {};
    std::string answer{kResponseHeader, kProcessIdIdentifier};
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] < 0x20 || data[i] > 0x7E)
            return {};
        answer.push_back(static_cast<char>(data[i]));
    }
    answer.push_back('\0');
    return answer;
}
