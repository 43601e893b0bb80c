#pragma once
// The print engine of a receipt printer: takes the byte stream a host sends (text in the
// printer's code page, GBK between FS & and FS ., ESC/POS commands), lays the receipt out on
// the paper (text, barcodes, 2D codes, pictures) and answers the status and identity queries;
// real-time commands act where they arrive, as the printer's receive buffer catches them.
// Unknown commands are skipped by their documented length and counted; no byte sequence makes
// it fail or grow without bound. Its commands are in EscPosInterpreterCommands.cpp, its
// pictures and symbols in EscPosPictures.cpp.
//
// Single-threaded: one instance per input stream, used by one thread at a time.

#include "BitImages.h"
#include "CodePages.h"
#include "GraphicsMemory.h"
#include "LineLayout.h"
#include "PrinterStatus.h"
#include "RealTimeCommands.h"
#include "Receipt.h"
#include "TwoDCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct InterpreterConfig {
    int paperDots = 576;          // print width: 576 (80 mm paper) or 384 (58 mm)
    int maxLengthDots = 2000 * 8; // a receipt longer than this ends as though cut
};

class EscPosInterpreter {
public:
    // status is read whenever a query arrives; it must outlive the interpreter.
    EscPosInterpreter(const InterpreterConfig& config, const PrinterIdentity& identity,
                      const PrinterStatus& status);
    EscPosInterpreter(const InterpreterConfig&, const PrinterIdentity&,
                      const PrinterStatus&&) = delete; // a temporary status would dangle
    ~EscPosInterpreter();
    EscPosInterpreter(const EscPosInterpreter&) = delete;
    EscPosInterpreter& operator=(const EscPosInterpreter&) = delete;

    // Takes bytes in order and appends what the printer answers to reply (real-time commands
    // answered where their last byte is). Stops right after a command that ends the receipt (a
    // cut, or the paper reaching the longest receipt) and returns how many bytes it took; then
    // ReceiptEnded() is true until TakeReceipt(). The bytes after it were seen already: their
    // real-time commands have acted, and do not act again when they are fed.
    std::size_t Feed(const uint8_t* data, std::size_t size, std::string& reply);
    std::size_t Feed(const std::string& bytes, std::string& reply) {
        return Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reply);
    }

    // Bytes that arrived while the printer does not print (offline): their real-time commands
    // act now; Feed() takes the same bytes later without acting on them again.
    void Arrived(const uint8_t* data, std::size_t size, std::string& reply);
    // The sensors changed: Automatic Status Back (GS a) reports it, when enabled for them.
    void StatusChanged(std::string& reply);

    bool ReceiptEnded() const { return current_.end != ReceiptEnd::Open; }
    // Inside a command or a double-byte character: more bytes are due.
    bool InCommand() const;
    // Whether the receipt so far only fed paper (as after a cut): fed, but nothing printed or
    // waiting to print, no cut, no drawer kick, no answer.
    bool OnlyPaperFed() const;

    // Ends the receipt (a line still in the buffer is printed first) and starts the next one.
    // why is recorded unless the receipt already ended by itself.
    Receipt TakeReceipt(ReceiptEnd why);
    // Forgets a command that was cut off (the stream it came in ended); modes stay.
    // arrivalsToo false: the bytes that arrived after the stream's end were seen already (they
    // waited in the receive buffer), and their real-time commands do not act again.
    void ResetStream(bool arrivalsToo = true);
    // The input ended while its bytes wait unprinted: a real-time command begun in its last
    // bytes is forgotten; the next input's bytes begin none.
    void ArrivalsEnded() { scanner_.Reset(); }
    // Bytes still to be fed whose real-time commands acted already, as they arrived.
    uint64_t ScannedAhead() const { return scannedAhead_; }

    const PrintModes& Modes() const { return modes_; }
    // The paper position of the next line, in dots from the top of the receipt.
    int Position() const { return y_; }
    // The line waiting in the buffer, as UTF-8.
    std::string PendingText() const { return line_.PendingText(); }

private:
    // Pictures a receipt keeps at the most; beyond, they are taken and dropped.
    static constexpr std::size_t kMaxPictureBytes = 8u << 20;
    // Data a command may bring to be kept; a longer one is taken and dropped.
    static constexpr uint64_t kMaxCollect = 4u << 20;
    // Unknown code pages a receipt names; beyond, their characters are not counted.
    static constexpr std::size_t kListedPages = 8;

    enum class Payload : uint8_t {
        None,
        Skip,
        Raster,
        Collect, // into collected_, for collectFor_
        TabStops,
        UntilNul,
        UserChars,
        NvImages
    };
    enum class Collector : uint8_t { BitImage, Graphics, TwoD, Barcode, Response, RealTimeSwitch };

    void TextByte(uint8_t b);
    void StartCommand(uint8_t prefix);
    void CommandByte(uint8_t b);
    void PayloadByte(uint8_t b);
    void Execute();
    void ExecuteEsc(const uint8_t* c);
    void ExecuteGs(const uint8_t* c);
    void ExecuteFs(const uint8_t* c);
    void RealTime(const RealTimeCommand& command);
    std::size_t Interpret(const uint8_t* data, std::size_t size);
    void SendAutoStatus();
    void Answer(const std::string& bytes);
    void FinishPayload();
    void Skip(uint64_t n);
    void Ignored(); // a command taken by its length that did nothing

    // Pictures and symbols (EscPosPictures.cpp).
    void StartCollect(Collector what, uint64_t n);
    void Collected(Collector what);
    void NvBitImageDone();
    void PrintPicture(Picture picture, const std::string& label);
    void PrintBarcode(const SymbolModules& symbol);

    void PlaceChar(char32_t code, bool wide);
    // Places printable ASCII; returns how much it took (less only when the receipt ended).
    std::size_t PlaceAscii(const uint8_t* text, std::size_t size);
    void PrintLine(int feedDots);
    void Advance(int dots);
    void Cut(CutKind kind, int feedDots);
    void Raster();
    void Reset();

    char32_t DecodeCodePage(uint8_t b);
    char32_t DecodeGbk(uint8_t lead, uint8_t trail);

    InterpreterConfig config_;
    PrinterIdentity identity_;
    const PrinterStatus& status_;
    PrintModes modes_;
    std::vector<int> tabStops_; // columns

    Receipt current_;
    int y_ = 0;

    LineLayout line_{modes_, config_.paperDots};
    std::string* reply_ = nullptr;
    RealTimeScanner scanner_;
    uint64_t scannedAhead_ = 0; // bytes to come whose real-time commands acted on arrival
    // GS ( D function 20: DLE DC4 1 (the drawer pulse) switched off; from then on the real-time
    // pulse is ignored wherever it arrives, until switched on again or the printer restarts.
    bool pulseDisabled_ = false;
    int autoStatus_ = 0; // GS a n: the sensors Automatic Status Back reports
    int autoStatusSent_ = -1;

    // Command parsing.
    std::array<uint8_t, 12> cmd_{};
    std::size_t cmdLen_ = 0;
    bool inCommand_ = false;
    int leadByte_ = -1; // first byte of a GBK character waiting for its second
    Payload payload_ = Payload::None;
    uint64_t payloadLeft_ = 0;
    // Raster being received.
    RasterMark raster_;
    bool keepRaster_ = false;
    // ESC & and FS q walk their own small structures.
    int userCharsLeft_ = 0;
    int userCharHeight_ = 0;
    int nvImagesLeft_ = 0;
    std::array<uint8_t, 4> nvHeader_{};
    int nvHeaderLen_ = 0;
    std::size_t rasterBytesInReceipt_ = 0;
    // The .txt line of the last picture, which the next one directly below of the same width
    // joins (pictures come in bands).
    std::size_t lastPictureLine_ = std::string::npos;
    int lastPictureWidth_ = 0, lastPictureHeight_ = 0, lastPictureBottom_ = -1;
    // Data of the command that collects it, and what it is for.
    std::vector<uint8_t> collected_;
    Collector collectFor_ = Collector::BitImage;
    int bitImageMode_ = 0, bitImageColumns_ = 0;
    int barcodeKind_ = 0;
    std::vector<Picture> nvPending_; // FS q images defined so far
    std::size_t nvPendingBytes_ = 0;
    GraphicsMemory graphics_;
    TwoDCodes twoD_;

    std::unordered_map<uint16_t, char32_t> gbkCache_;
    CodePage codePage_;
};
