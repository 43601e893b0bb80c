// texttosetwell: the CUPS filter from plain text to the receipt printer series' own fonts:
// crisp, fast on a slow line, wrapped at words to the paper's columns, Latin text in the code
// page chosen with ESC t, Chinese in GBK; what the printer cannot show prints as '?' and is
// counted. A form feed ends a page.

#include "FilterRun.h"
#include "ReceiptJob.h"
#include "StatusChannel.h"
#include "TextEncoding.h"
#include "TextFeed.h"
#include "TextLayout.h"
#include "TextReceipt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The text's character set: the job's charset option, else the one its content type names,
// else UTF-8.
std::string Charset(const FilterRun& run) {
    cups_option_t* options = nullptr;
    const int n = cupsParseOptions(run.options.c_str(), 0, &options);
    std::string charset = run.settings.charset;
    if (const char* v = cupsGetOption("document-charset", n, options))
        charset = v;
    cupsFreeOptions(n, options);
    if (charset == "UTF-8")
        if (const char* type = std::getenv("CONTENT_TYPE"))
            if (const char* at = std::strstr(type, "charset=")) {
                const std::string named(at + 8);
                charset = named.substr(0, named.find_first_of("; "));
            }
    return charset;
}

// Standard input cannot be read twice: for copies it is kept in a temporary file first.
int RereadableInput(int input, int copies, std::string* error) {
    if (copies <= 1 || lseek(input, 0, SEEK_SET) == 0)
        return input;
    char path[1024];
    const int fd = cupsTempFd(path, sizeof path);
    if (fd < 0) {
        *error = std::string("Cannot keep the text for its copies: ") + std::strerror(errno);
        return -1;
    }
    unlink(path);
    char buffer[kReadChunk];
    for (ssize_t n; (n = read(input, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || write(fd, buffer, static_cast<std::size_t>(n)) != n) {
            *error = std::string("Cannot keep the text for its copies: ") + std::strerror(errno);
            close(fd);
            return -1;
        }
    }
    return fd;
}

// Prints one copy of the text; page is the running page number for PAGE lines. False when the
// text could not be read or the job was cancelled.
bool PrintCopy(int input, const FilterRun& run, PrinterCharset& charset, TextReceipt& receipt,
               uint64_t& missing, int& page) {
    const SeriesHead& head = run.settings.head;
    const int narrow = run.settings.fontB ? head.fontB : head.fontA;
    TextLayout layout(head.textWidth, narrow,
                      [&](const std::vector<TextCell>& line) { receipt.Line(line); });
    TextDecoder decoder(Charset(run));
    TextFeed feed(head, run.settings.fontB, charset, layout, [&] {
        if (receipt.EndPage())
            Report("PAGE", std::to_string(++page) + " 1");
    });
    std::u32string chars;
    char buffer[kReadChunk];
    for (;;) {
        if (Cancelled())
            return false;
        const ssize_t n = read(input, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Report("ERROR", std::string("Cannot read the text: ") + std::strerror(errno));
            return false;
        }
        chars.clear();
        if (n == 0)
            decoder.Finish(chars);
        else
            decoder.Decode(buffer, static_cast<std::size_t>(n), chars);
        for (char32_t c : chars)
            feed.Put(c);
        if (n == 0)
            break;
    }
    feed.Finish();
    missing += feed.Missing();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    auto run = StartFilter("texttosetwell", argc, argv);
    if (!run)
        return 1;
    const std::string charsetName = Charset(*run);
    if (!TextDecoder(charsetName).Ok()) {
        Report("ERROR", "The text's character set \"" + charsetName + "\" is not known.");
        return 1;
    }
    PrinterCharset charset(run->settings.codeTable == kCodeTablePc437 ? "CP437" : "CP858");
    if (!charset.Ok()) {
        Report("ERROR", "The C library has no conversion to the printer's character sets.");
        return 1;
    }
    std::string error;
    const int input = RereadableInput(run->input, run->copies, &error);
    if (input < 0) {
        Report("ERROR", error);
        return 1;
    }
    StatusChannel status(STDOUT_FILENO, LanguageOf(std::getenv("LANG")));
    PrinterOutput out(STDOUT_FILENO);
    out.SendThrough(&status);
    ReceiptJob job(run->settings, out);
    TextReceipt receipt(run->settings, out, job);
    job.Begin();
    receipt.Begin();
    uint64_t missing = 0;
    int page = 0;
    bool read = true;
    for (int copy = 0; copy < run->copies && read && !out.Failed(); ++copy) {
        if (copy > 0 && lseek(input, 0, SEEK_SET) != 0) {
            Report("ERROR", std::string("Cannot read the text again: ") + std::strerror(errno));
            read = false;
        } else {
            read = PrintCopy(input, *run, charset, receipt, missing, page);
            // Each copy is a receipt of its own.
            if (read && copy + 1 < run->copies)
                job.EndCopy();
        }
    }
    if (input != run->input)
        close(input);
    // A cancelled or broken job gets no cut: only the lines already complete went out.
    if (read && !out.Failed()) {
        // Asked before the cut: the receipt ends at the cut on the printer's side too.
        status.AskConfirmation(out.Buffer());
        job.Finish();
    } else {
        receipt.EndEarly();
    }
    out.Flush();
    if (Cancelled()) {
        Report("INFO", "The job was cancelled.");
        return 0;
    }
    if (out.Failed()) {
        Report("ERROR", "Cannot send to the printer: " + out.Error());
        return 1;
    }
    if (!read)
        return 1;
    if (missing > 0)
        Report("INFO", std::to_string(missing) + (missing == 1 ? " character" : " characters") +
                           " the printer cannot show printed as \"?\".");
    Report("DEBUG", "texttosetwell: " + std::to_string(receipt.Lines()) + " lines, " +
                        std::to_string(page) + " pages, " + std::to_string(out.Written()) +
                        " bytes");
    // Complete once the printer has printed it all.
    return FinishJob(status);
}
