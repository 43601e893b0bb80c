/*
 * Runs a long-page filter. It makes sure the print file has a path, spooling standard input to a
 * temp file when no file is named. It reads the document's page sizes with the filter's own
 * reader. When the PPD describes a roll page and LengthForPages returns a length, it replaces the
 * job's options with a custom page size of that length. It then runs the filter's conversion
 * programs and rastertosetwell as one chain.
 */
#include "LongPageFilter.h"

#include "FilterChain.h"
#include "FilterRun.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <unistd.h>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr std::size_t kCopyBlock = 64 * 1024;

// The print file cupsd gives on standard input, kept in its temp folder while the job runs.
class SpooledInput {
public:
    SpooledInput() = default;
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;
    // The spooled copy is unlinked only after RunFilterChain has returned, since spooled outlives
    // that call.
    ~SpooledInput() {
        if (!path_.empty())
            unlink(path_.c_str());
    }

    // Copies standard input; false after an ERROR line.
    bool Spool() {
        char name[1024];
        const int fd = cupsTempFd(name, sizeof name);
        if (fd < 0) {
            Report("ERROR", std::string("Cannot keep the print file: ") + std::strerror(errno));
            return false;
        }
        path_ = name;
        std::string block(kCopyBlock, '\0');
        bool ok = true;
        for (;;) {
            const ssize_t n = read(STDIN_FILENO, block.data(), block.size());
            // A read interrupted by a signal is retried; a return of 0 is the end of input and the
            // only way ok stays true.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            for (ssize_t done = 0; ok && done < n;) {
                const ssize_t w = write(fd, block.data() + done, static_cast<size_t>(n - done));
                if (w < 0 && errno != EINTR)
                    ok = false;
                done += w > 0 ? w : 0;
            }
            if (!ok)
                break;
        }
        // errno is kept before close, which may change it, so the message gives the read or write
        // failure.
        const int saved = errno;
        close(fd);
        if (!ok)
            Report("ERROR", std::string("Cannot keep the print file: ") + std::strerror(saved));
        return ok;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

int RunLongPageFilter(const LongPageFilter& filter, int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        Report("ERROR", std::string("usage: ") + filter.program +
                            " job-id user title copies options [file]");
        return 1;
    }
    SpooledInput spooled;
    std::string file;
    if (argc == 7) {
        file = argv[6];
    } else {
        if (!spooled.Spool())
            return 1;
        file = spooled.Path();
    }

    std::string options = argv[5];
    std::string error;
    const auto pages = filter.pageSizes(file, &error);
    const auto roll = ReadRollPage(std::getenv("PPD"), argv[5]);
    if (!pages) {
        Report("DEBUG", std::string(filter.program) + ": page sizes not read (" + error + ")");
    } else if (roll) {
        if (const auto length = LengthForPages(*pages, *roll)) {
            options = WithCustomPageSize(argv[5], roll->width, *length);
            Report("DEBUG", std::string(filter.program) + ": page length " +
                                std::to_string(std::lround(*length / kPointsPerMm)) +
                                " mm for the document's longest page");
        }
    }

    // Each program gets the job's arguments as cupsd gives them; the first also the file.
    const std::string folder = CupsFilterFolder();
    const std::vector<std::string> head = {argv[0], argv[1], argv[2], argv[3], argv[4], options};
    std::vector<FilterStage> stages;
    for (const std::string& program : filter.conversion)
        stages.push_back({folder + program, head});
    stages.push_back({folder + "rastertosetwell", head});
    // Only the first program gets the file, as its seventh argument; the others read the previous
    // program's output.
    stages.front().argv.push_back(file);
    return RunFilterChain(stages);
}
