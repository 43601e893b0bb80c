/*
 * Builds every line of text the printer program shows: the usage help, option and startup errors,
 * the startup lines naming where it serves, one line per job, status changes and the closing
 * summary. Each function only formats its arguments into a string and the caller decides where it
 * goes. Counts go through Plural, so only exactly one reads singular. The job line reuses
 * KicksText and UnknownPagesText, whose before and after arguments let the same wording sit inside
 * a single comma-separated line.
 */
#include "PrinterTexts.h"

namespace PrinterTexts {

namespace {

// The singular is used only for exactly 1, so zero reads plural: Plural(0, "cut", "cuts") gives "0
// cuts".
std::string Plural(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Says how a receipt with paper ended. For a cut, any kind other than Partial reads as a full cut.
// Open breaks out of the switch to the final return, and so does any value the switch does not
// list, so those read "open".
const char* EndText(const Receipt& r) {
    switch (r.end) {
    case ReceiptEnd::Cut:
        return r.cut == CutKind::Partial ? "partial cut" : "full cut";
    case ReceiptEnd::MaxLength:
        return "length limit, continued in the next receipt";
    case ReceiptEnd::Silence:
        return "no cut, ended by silence";
    case ReceiptEnd::StreamEnd:
        return "no cut, ended with the input";
    case ReceiptEnd::Open:
        break;
    }
    return "open";
}

// Shared wording: JobLine appends it as a field, and IdleConnectionClosed puts "print " in front
// for the case where no job line carries it.
std::string IdleClosed(int seconds) {
    return "connection closed after " + std::to_string(seconds) + " s idle";
}

} // namespace

// When the receipt counted more kicks than it kept in kicks, it gives one summary entry: the
// total, then the kept ones. For example, kickCount 12 with 8 kept gives "12 drawer kicks, the
// first 8:" followed by eight pin entries. Otherwise each kept kick gets its own entry.
std::string KicksText(const Receipt& r, const std::string& before, const std::string& after) {
    std::string text;
    if (r.kickCount > r.kicks.size())
        return before + std::to_string(r.kickCount) + " drawer kicks, the first " +
               std::to_string(r.kicks.size()) + ":" +
               [&] {
                   std::string list;
                   for (const auto& k : r.kicks)
                       list += " pin " + std::to_string(k.pin) + " " + std::to_string(k.onMs) +
                               "/" + std::to_string(k.offMs) + " ms";
                   return list;
               }() +
               after;
    // Each kick is wrapped in before and after, so with ", " and "" every kick becomes its own
    // comma field. With no kicks the result is empty and adds nothing to the job line.
    for (const auto& k : r.kicks)
        text += before + "drawer kick pin " + std::to_string(k.pin) + " " + std::to_string(k.onMs) +
                "/" + std::to_string(k.offMs) + " ms" + after;
    return text;
}

// One entry per code page the receipt used but the printer lacks, giving how many characters were
// affected. No unknown pages yields an empty string.
std::string UnknownPagesText(const Receipt& r, const std::string& before,
                             const std::string& after) {
    std::string text;
    for (const auto& [page, count] : r.unknownPages)
        text += before + Plural(count, "character", "characters") + " in code page " +
                std::to_string(page) +
                ", which this printer does not have, printed as \xEF\xBF\xBD" + after;
    return text;
}

// A fixed literal: the defaults and exit statuses it names are not read from any code, so they
// have to be kept in step with the option handling by hand.
std::string Usage() {
    return "usage: portwise-printer [--pty] [--link PATH] [--tcp ADDRESS[:PORT]] [--web-port N]\n"
           "                        [--web-status N] [--paper 80|58] [--out DIR]\n"
           "                        [--flush-after MS] [--max-length MM] [--idle-timeout S]\n"
           "                        [--pace BAUD] [--echo] [--paper-end] [--paper-near-end]\n"
           "                        [--cover-open] [--no-render] [--baud N [--stop-bits 1|2]]\n"
           "\n"
           "A virtual receipt printer. It takes ESC/POS bytes, answers status and identity\n"
           "queries, and renders every receipt to a PNG beside the raw bytes of its job.\n"
           "\n"
           "  --pty              serve on a pty pair it makes (the default without --tcp);\n"
           "                     prints the path to open and keeps a stable link to it\n"
           "  --link PATH        the stable link (default $XDG_RUNTIME_DIR/portwise/printerN)\n"
           "  --tcp ADDR[:PORT]  serve the print port (default 9100) on a loopback address,\n"
           "                     with the printer's web server on port 80 of that address\n"
           "  --web-port N       port of the web server (0: none)\n"
           "  --web-status N     what the web server answers to GET / (default 200)\n"
           "  --paper 80|58      paper width: 576 or 384 dots at 203 dpi (default 80)\n"
           "  --out DIR          where receipts go (default ~/.cache/portwise/receipts)\n"
           "  --flush-after MS   silence that ends a receipt without a cut (default 1000,\n"
           "                     0: only cuts end receipts)\n"
           "  --max-length MM    longest receipt in one piece (default 2000)\n"
           "  --idle-timeout S   close a print connection that sent nothing for S seconds,\n"
           "                     so other hosts get their turn (default 60, 0: never)\n"
           "  --pace BAUD        read no faster than a serial line at BAUD (8N1)\n"
           "  --echo             send back every byte instead of the printer's answers\n"
           "  --paper-end        report the paper roll empty (SIGUSR1 toggles it)\n"
           "  --paper-near-end   report the roll nearly used up; printing goes on\n"
           "                     (SIGRTMIN toggles it: kill -RTMIN PID)\n"
           "  --cover-open       report the cover open (SIGUSR2 toggles it)\n"
           "  --no-render        keep the raw bytes only, no PNG\n"
           "  --baud N           the pty's speed as a printer set to it has it: what a host\n"
           "                     sends at another speed arrives as garbage and gets no\n"
           "                     answer (default: any speed)\n"
           "  --stop-bits 1|2    likewise the stop bits (default 1 with --baud)\n"
           "  -h, --help         show this help\n"
           "  --version          show the version\n"
           "\n"
           "Prints one line per job; Ctrl-C prints a summary and ends it.\n"
           "Exit status: 0 done, 1 cannot serve, 2 bad options.\n";
}

std::string UnexpectedArgument(const std::string& argument) {
    return "portwise-printer: unexpected argument '" + argument + "'";
}
std::string MissingValue(const std::string& option) {
    return "portwise-printer: " + option + " needs a value";
}
std::string BadValue(const std::string& option, const std::string& value) {
    return "portwise-printer: bad value '" + value + "' for " + option;
}
std::string BadTcp(const std::string& value) {
    return "portwise-printer: --tcp takes a loopback address 127.x.y.z with an optional :PORT, "
           "not '" +
           value + "'";
}
std::string UnknownOption(const std::string& option) {
    return "portwise-printer: unknown option " + option;
}
std::string LineNeedsPty() {
    return "portwise-printer: --baud and --stop-bits set the pty's line; a network printer "
           "(--tcp alone) has none";
}
// Said by HostOnTheLine only when the host's settings differ from the last ones it reported. Both
// arguments are line settings as Describe renders them.
std::string WrongLine(const std::string& host, const std::string& printer) {
    return "line " + host + " set by the host, the printer is set to " + printer +
           ": it receives garbage and answers nothing";
}
std::string RightLine(const std::string& line) {
    return "line " + line + " set by the host, as the printer's";
}
std::string SamePorts(int port) {
    return "portwise-printer: the print port and the web server cannot share port " +
           std::to_string(port);
}

std::string PtyLine(const std::string& path) {
    return "pty " + path;
}
std::string LinkLine(const std::string& path) {
    return "link " + path;
}
std::string TcpLine(const std::string& address, int port) {
    return "tcp " + address + ":" + std::to_string(port);
}
std::string WebLine(const std::string& address, int port, int status) {
    std::string url = "http://" + address + (port == 80 ? "" : ":" + std::to_string(port)) + "/";
    return "web " + url + " answers " + std::to_string(status);
}
std::string OutLine(const std::string& dir) {
    return "out " + dir;
}
std::string ReadyLine() {
    return "ready";
}

std::string CannotMakePty(const std::string& reason) {
    return "portwise-printer: cannot make a pty: " + reason;
}
std::string CannotMakeLink(const std::string& path, const std::string& reason) {
    return "portwise-printer: cannot make the link " + path + ": " + reason;
}
// The root hint is added for every port below 1024, whatever the reason for the failure, because
// only the port number is checked.
std::string CannotListen(const std::string& address, int port, const std::string& reason) {
    std::string text = "portwise-printer: cannot listen on " + address + ":" +
                       std::to_string(port) + ": " + reason;
    if (port < 1024)
        text += " (ports below 1024 need root; --web-port 0 serves without the web server)";
    return text;
}
std::string CannotUseOutDir(const std::string& dir, const std::string& reason) {
    return "portwise-printer: cannot write receipts to " + dir + ": " + reason;
}

// Fields follow a fixed order. Skipped, unknown and reply counts appear only when above zero, and
// lines, length and ending appear only when the receipt has paper.
std::string JobLine(const JobReport& j) {
    const Receipt& r = *j.receipt;
    std::string line = "receipt " + std::to_string(j.number) + " from " + j.source + ": " +
                       Plural(j.bytes, "byte", "bytes") + ", " +
                       Plural(r.commands, "command", "commands");
    if (r.skipped > 0)
        line += ", " + std::to_string(r.skipped) + " skipped";
    if (r.unknown > 0)
        line += ", " + std::to_string(r.unknown) + " unknown";
    if (r.replyBytes > 0)
        line += ", " + Plural(r.replyBytes, "reply byte", "reply bytes");
    line += KicksText(r, ", ", "");
    line += UnknownPagesText(r, ", ", "");
    // Half a millimetre of dots is added before the integer division, so the length rounds to the
    // nearest millimetre instead of down.
    if (r.HasPaper()) {
        line += ", " + Plural(r.lines, "line", "lines") + ", " +
                std::to_string((r.lengthDots + kDotsPerMm / 2) / kDotsPerMm) + " mm, " + EndText(r);
    }
    if (j.idleSeconds > 0)
        line += ", " + IdleClosed(j.idleSeconds);
    // Only Png names the picture. Every other outcome names the raw-bytes file, and all but
    // RenderOff state why there is no picture.
    switch (j.output) {
    case JobReport::Output::Png:
        line += " -> " + j.pngPath;
        break;
    case JobReport::Output::NoPaper:
        line += ", no paper -> " + j.binPath;
        break;
    case JobReport::Output::NoInk:
        line += ", no ink -> " + j.binPath;
        break;
    case JobReport::Output::RenderOff:
        line += " -> " + j.binPath;
        break;
    case JobReport::Output::Failed:
        line += ", no picture -> " + j.binPath;
        break;
    }
    // A problem, when there is one, always comes last, in parentheses after the file path.
    if (!j.problem.empty())
        line += " (" + j.problem + ")";
    return line;
}

// Paper end takes precedence over near end, so with both set the paper reads "end". For example,
// near end with the cover open gives "status: paper near end, cover open". Start, the signal
// handling and the web status page all use this same text.
std::string StatusChanged(const PrinterStatus& status) {
    const char* paper = status.paperEnd ? "end" : status.paperNearEnd ? "near end" : "present";
    return std::string("status: paper ") + paper + ", cover " +
           (status.coverOpen ? "open" : "closed");
}

// Skipped and unknown are bare numbers inside the parentheses, following the command count they
// qualify, so they are not pluralised.
std::string SummaryLine(const PrinterTotals& t) {
    return "portwise-printer: " + Plural(t.jobs, "job", "jobs") + ", " +
           Plural(t.receipts, "receipt", "receipts") + ", " + Plural(t.bytes, "byte", "bytes") +
           ", " + Plural(t.commands, "command", "commands") + " (" + std::to_string(t.skipped) +
           " skipped, " + std::to_string(t.unknown) + " unknown), " +
           Plural(t.replyBytes, "reply byte", "reply bytes") + ", " +
           Plural(t.cuts, "cut", "cuts") + ", " + Plural(t.kicks, "drawer kick", "drawer kicks");
}

// Queue says this once per channel, at its first dropped answer, so the count is the total at that
// moment. Later drops only add to the channel's counter.
std::string RepliesDropped(uint64_t bytes) {
    return "portwise-printer: nobody reads the answers; " + Plural(bytes, "byte", "bytes") +
           " dropped";
}

// CloseConnection says this only for an idle close whose session reported no job line to carry the
// note.
std::string IdleConnectionClosed(int seconds) {
    return "print " + IdleClosed(seconds);
}

} // namespace PrinterTexts
