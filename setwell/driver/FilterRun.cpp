/*
 * Turns CUPS's filter arguments into a FilterRun, with the copies clamped, the driver settings
 * read from the PPD and options, and the print file opened when one is named. SIGTERM only raises
 * a flag that Cancelled() reads. Report writes the status lines cupsd reads from standard error.
 * FinishJob turns StatusChannel's final outcome into the exit status.
 */
#include "FilterRun.h"

#include "StatusChannel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Written only by OnTerm and read by Cancelled(); a volatile sig_atomic_t is the type a signal
// handler may store to.
volatile std::sig_atomic_t cancelled = 0;

extern "C" void OnTerm(int) {
    cancelled = 1;
}

constexpr int kMaxCopies = 9999;
} // namespace

FilterRun::FilterRun(FilterRun&& other) noexcept
    : job(std::move(other.job)), user(std::move(other.user)), title(std::move(other.title)),
      options(std::move(other.options)), copies(other.copies), input(other.input),
      settings(std::move(other.settings)) {
    // Zeroing the source's fd means the moved-from object's destructor, which closes only values
    // above 0, leaves the file open; 0 is also standard input, which is never closed.
    other.input = 0;
}

FilterRun::~FilterRun() {
    if (input > 0)
        close(input);
}

bool Cancelled() {
    return cancelled != 0;
}

void Report(const char* level, const std::string& text) {
    // One write per line, so lines of several filters never mix.
    const std::string line = std::string(level) + ": " + text + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

std::optional<FilterRun> StartFilter(const char* program, int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        Report("ERROR",
               std::string("usage: ") + program + " job-id user title copies options [file]");
        return std::nullopt;
    }
    // sa_flags stays 0, so without SA_RESTART a blocking read or write returns EINTR when SIGTERM
    // arrives, and the writers retry on EINTR.
    struct sigaction term {};
    term.sa_handler = OnTerm;
    sigemptyset(&term.sa_mask);
    sigaction(SIGTERM, &term, nullptr);
    signal(SIGPIPE, SIG_IGN); // a printer that goes away is a write error, reported

    FilterRun run;
    run.job = argv[1];
    run.user = argv[2];
    run.title = argv[3];
    // atoi gives 0 for text that is no number, so "x" becomes 1 copy and "20000" becomes 9999.
    run.copies = std::clamp(std::atoi(argv[4]), 1, kMaxCopies);
    run.options = argv[5];
    std::string error;
    auto settings = ReadDriverSettings(std::getenv("PPD"), argv[5], &error);
    if (!settings) {
        Report("ERROR", error);
        return std::nullopt;
    }
    run.settings = *settings;
    if (argc == 7) {
        run.input = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (run.input < 0) {
            Report("ERROR", std::string("Cannot open the print file ") + argv[6] + ": " +
                                std::strerror(errno));
            return std::nullopt;
        }
    }
    return std::optional<FilterRun>(std::move(run));
}

int FinishJob(StatusChannel& status) {
    std::string error;
    switch (status.Finish(error)) {
    case StatusChannel::Outcome::Cancelled:
        Report("INFO", "The job was cancelled.");
        return 0;
    case StatusChannel::Outcome::Failed:
        Report("ERROR", "Cannot send to the printer: " + error);
        return 1;
    case StatusChannel::Outcome::Printed:
    case StatusChannel::Outcome::Unconfirmed:
        break;
    }
    // Unconfirmed is no failure: the job went out whole, and Finish said it was not confirmed.
    return 0;
}
