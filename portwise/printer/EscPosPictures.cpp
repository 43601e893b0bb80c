// The interpreter's pictures and symbols: bit images in the line (ESC *), pictures printed on
// their own (GS v 0, GS ( L graphics, FS p), barcodes with their human-readable text (GS k)
// and two-dimensional codes (GS ( k); and the other commands that bring a block of data to
// collect (GS ( H).

#include "EscPosInterpreter.h"

#include "EscPosCommandLength.h"

#include <algorithm>

using EscPos::Word;

namespace {

// Data as the .txt shows it: printable ASCII kept, anything else a dot; long data shortened.
std::string Printable(const std::string& data) {
    constexpr std::size_t kShown = 120;
    std::string out;
    for (std::size_t i = 0; i < data.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    if (data.size() > kShown)
        out += "...";
    return out;
}

uint32_t Utf8Length(const std::string& text) {
    uint32_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n)
        NextUtf8(text, pos);
    return n;
}

} // namespace

void EscPosInterpreter::StartCollect(Collector what, uint64_t n) {
    collected_.clear();
    collectFor_ = what;
    if (n > kMaxCollect) {
        Ignored();
        Skip(n);
        return;
    }
    if (n == 0) {
        Collected(what);
        return;
    }
    collected_.reserve(static_cast<std::size_t>(n));
    payload_ = Payload::Collect;
    payloadLeft_ = n;
}

void EscPosInterpreter::Collected(Collector what) {
    const uint8_t* data = collected_.data();
    const std::size_t size = collected_.size();
    switch (what) {
    case Collector::BitImage: {
        const int m = bitImageMode_;
        if (m != 0 && m != 1 && m != 32 && m != 33)
            break; // counted already
        // 8-dot images are 3 times as high on this head; single density twice as wide.
        Picture picture = FromColumns(data, bitImageColumns_, m >= 32 ? 3 : 1,
                                      m == 0 || m == 32 ? 2 : 1, m < 32 ? 3 : 1);
        const std::size_t bytes = picture.Bytes(); // counted as kept, before the move
        if (picture.width == 0 || rasterBytesInReceipt_ + bytes > kMaxPictureBytes ||
            !line_.PlaceImage(std::move(picture.mark), picture.width))
            Ignored(); // no room left on the line (or for the receipt's pictures): dropped
        else
            rasterBytesInReceipt_ += bytes;
        break;
    }
    case Collector::Graphics: {
        Picture picture;
        switch (graphics_.Graphics(data, size, picture)) {
        case GraphicsMemory::Outcome::Print:
            PrintPicture(std::move(picture), "");
            break;
        case GraphicsMemory::Outcome::Ignored:
            Ignored();
            break;
        case GraphicsMemory::Outcome::Done:
            break;
        }
        break;
    }
    case Collector::TwoD: {
        SymbolModules symbol;
        int moduleWidth = 0, rowHeight = 0;
        switch (twoD_.Command(data, size, symbol, moduleWidth, rowHeight)) {
        case TwoDCodes::Outcome::Print: {
            Picture code = FromModules(symbol, moduleWidth, rowHeight);
            if (code.width > line_.AreaWidth()) {
                // Wider than the print area: a printer prints none of it (a part would not
                // read, nor say it was cut), as with a barcode.
                Ignored();
                break;
            }
            PrintPicture(std::move(code), symbol.name + ": " + Printable(symbol.text));
            break;
        }
        case TwoDCodes::Outcome::Ignored:
            Ignored();
            break;
        case TwoDCodes::Outcome::Done:
            break;
        }
        break;
    }
    case Collector::Response: {
        // GS ( H: the process ID comes back when the command's turn comes, after everything
        // before it has printed (offline: once the printer is back).
        const std::string answer = ProcessIdResponse(data, size);
        if (answer.empty())
            Ignored();
        else
            Answer(answer);
        break;
    }
    case Collector::RealTimeSwitch: {
        // GS ( D: m 20, then pairs a b: a 1 the pulse (DLE DC4 1), 2 power off (which a virtual
        // printer does not do); b 0 off, 1 on.
        constexpr uint8_t kEnableRealTime = 20, kPulse = 1, kPowerOff = 2;
        if (size < 3 || size % 2 == 0 || data[0] != kEnableRealTime) {
            Ignored();
            break;
        }
        for (std::size_t i = 1; i + 1 < size; i += 2)
            if (data[i] == kPulse)
                pulseDisabled_ = data[i + 1] == 0;
            else if (data[i] != kPowerOff)
                break;
        break;
    }
    case Collector::Barcode: {
        const auto symbol =
            EncodeBarcode(barcodeKind_, std::string(collected_.begin(), collected_.end()));
        if (symbol)
            PrintBarcode(*symbol);
        else
            Ignored(); // data the symbology cannot carry: nothing prints
        break;
    }
    }
    collected_.clear();
}

void EscPosInterpreter::NvBitImageDone() {
    const int columns = Word(nvHeader_.data()) * 8, perColumn = Word(nvHeader_.data() + 2);
    if (columns > 0 && perColumn > 0 &&
        collected_.size() == static_cast<std::size_t>(columns) * perColumn) {
        nvPending_.push_back(FromColumns(collected_.data(), columns, perColumn, 1, 1));
        nvPendingBytes_ += nvPending_.back().Bytes();
    }
    collected_.clear();
    nvHeaderLen_ = 0;
    if (--nvImagesLeft_ == 0) {
        payload_ = Payload::None;
        graphics_.DefineNvBitImages(std::move(nvPending_));
        nvPending_.clear();
    }
}

void EscPosInterpreter::PrintPicture(Picture picture, const std::string& label) {
    if (line_.Started())
        PrintLine(modes_.lineSpacing);
    const int height = picture.Height();
    if (rasterBytesInReceipt_ + picture.Bytes() > kMaxPictureBytes) {
        Ignored();
        Advance(height);
        return;
    }
    const int x = LineLayout::Justified(line_.AreaLeft(), line_.AreaWidth(), picture.width,
                                        modes_.justification);
    picture.mark.x = static_cast<int16_t>(x);
    picture.mark.y = y_;
    rasterBytesInReceipt_ += picture.Bytes();
    std::string& text = current_.text;
    if (label.empty() && lastPictureLine_ < text.size() && picture.width == lastPictureWidth_ &&
        lastPictureBottom_ == y_ && text.find('\n', lastPictureLine_) == text.size() - 1) {
        // A band right below the last one, as wide: one picture in the text.
        lastPictureHeight_ += height;
        text.resize(lastPictureLine_);
    } else {
        lastPictureLine_ = label.empty() ? text.size() : std::string::npos;
        lastPictureWidth_ = picture.width;
        lastPictureHeight_ = height;
        ++current_.lines;
    }
    text += "[" +
            (label.empty() ? "image " + std::to_string(picture.width) + "x" +
                                 std::to_string(lastPictureHeight_)
                           : label) +
            "]\n";
    current_.rasters.push_back(std::move(picture.mark));
    Advance(height);
    lastPictureBottom_ = y_;
}

void EscPosInterpreter::PrintBarcode(const SymbolModules& symbol) {
    Picture bars = FromModules(symbol, modes_.barcodeModule, modes_.barcodeHeight);
    if (bars.width > line_.AreaWidth()) {
        Ignored(); // wider than the print area: the printer prints none of it
        return;
    }
    if (line_.Started())
        PrintLine(modes_.lineSpacing);
    const int x = LineLayout::Justified(line_.AreaLeft(), line_.AreaWidth(), bars.width,
                                        modes_.justification);

    // The text line names the symbol and holds the human-readable characters the runs print.
    const std::string& hri = symbol.text;
    current_.text += "[" + symbol.name + ": ";
    TextRun run;
    run.first = static_cast<uint32_t>(current_.text.size());
    current_.text += hri + "]\n";
    ++current_.lines;
    run.count = Utf8Length(hri);
    run.font = static_cast<uint8_t>(modes_.hriFont);
    run.cellWidth = static_cast<uint16_t>(GlyphWidth(run.font, false));
    run.height = static_cast<uint16_t>(GlyphHeight(run.font));
    const int textWidth = static_cast<int>(run.count) * run.cellWidth;
    run.x = static_cast<int16_t>(std::clamp(x + (bars.width - textWidth) / 2, 0,
                                            std::max(0, config_.paperDots - textWidth)));
    const bool above = (modes_.hriPosition & 1) && run.count > 0;
    const bool below = (modes_.hriPosition & 2) && run.count > 0;
    if (above) {
        run.y = y_;
        current_.runs.push_back(run);
        Advance(run.height);
    }
    bars.mark.x = static_cast<int16_t>(x);
    bars.mark.y = y_;
    rasterBytesInReceipt_ += bars.Bytes();
    current_.rasters.push_back(std::move(bars.mark));
    Advance(modes_.barcodeHeight);
    if (below) {
        run.y = y_;
        current_.runs.push_back(run);
        Advance(run.height);
    }
}
