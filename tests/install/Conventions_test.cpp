// The installed programs answer --help, --version, no arguments and unknown options as the
// command-line tools people know do.

#include "Installed.h"
#include "ScopedEnv.h"

#include <iterator>
#include <optional>
#include <vector>

namespace {
enum class Stream { Out, Err };

// One command line and what it must produce: the exit status (0 for help and version, 2 for usage
// errors), the stream that carries the answer, and a piece of text that stream must contain.
struct Case {
    std::vector<std::string> line; // program and arguments
    int exit;
    Stream stream; // where the answer goes; the other stream stays empty
    std::string says;
};
} // namespace

// Runs every case under each locale in turn; the answers from the first locale become the
// reference that each later locale must match byte for byte.
TEST_F(Installed, CommandLinesFollowTheConventions) {
    // The window programs answer on the terminal, with no display at all.
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    // The version text that each --version case expects after the program's name, fixed when the
    // tests are built.
    const std::string v = PROJECT_VERSION_TEXT;
    const Case cases[] = {
        {{"portwise-cli"}, 2, Stream::Err, "usage:\n  portwise-cli send PORT"},
        {{"portwise-cli", "--help"}, 0, Stream::Out, "usage:\n  portwise-cli send PORT"},
        {{"portwise-cli", "-h"}, 0, Stream::Out, "portwise-cli COMMAND --help"},
        {{"portwise-cli", "send", "--help"}, 0, Stream::Out, "usage: portwise-cli send PORT"},
        {{"portwise-cli", "listen", "/dev/null", "-h"}, 0, Stream::Out, "  --count N"},
        {{"portwise-cli", "cycle", "--net", "127.0.0.1", "--help"}, 0, Stream::Out, "--forever"},
        {{"portwise-cli", "help", "probe"}, 0, Stream::Out, "usage: portwise-cli probe"},
        {{"portwise-cli", "ports", "--help"}, 0, Stream::Out, "usage: portwise-cli ports"},
        {{"portwise-cli", "demo", "-h"}, 0, Stream::Out, "usage: portwise-cli demo"},
        {{"portwise-cli", "--version"}, 0, Stream::Out, "portwise-cli " + v + "\n"},
        {{"portwise-cli", "--frobnicate"}, 2, Stream::Err, "\"--frobnicate\""},
        {{"portwise-cli", "send", "/dev/null", "-q", "x"}, 2, Stream::Err, "\"-q\""},
        {{"portwise-cli", "cycle", "--net", "127.0.0.1", "--fast", "x"},
         2,
         Stream::Err,
         "\"--fast\""},
        {{"portwise-cli", "fly"}, 2, Stream::Err, "Unknown command \"fly\""},
        {{"setwell-cli"}, 2, Stream::Err, "usage:\n  setwell-cli ports"},
        {{"setwell-cli", "--help"}, 0, Stream::Out, "usage:\n  setwell-cli ports"},
        {{"setwell-cli", "-h"}, 0, Stream::Out, "setwell-cli COMMAND --help"},
        {{"setwell-cli", "install", "-h"}, 0, Stream::Out, "usage: setwell-cli install"},
        {{"setwell-cli", "count", "--series", "80", "--help"},
         0,
         Stream::Out,
         "usage: setwell-cli count"},
        {{"setwell-cli", "help", "remove"}, 0, Stream::Out, "usage: setwell-cli remove"},
        {{"setwell-cli", "--version"}, 0, Stream::Out, "setwell-cli " + v + "\n"},
        {{"setwell-cli", "--frobnicate"}, 2, Stream::Err, "\"--frobnicate\""},
        {{"setwell-cli", "install", "--series", "80", "--speed", "9600"},
         2,
         Stream::Err,
         "\"--speed\""},
        {{"portwise-printer", "--help"}, 0, Stream::Out, "usage: portwise-printer"},
        {{"portwise-printer", "--version"}, 0, Stream::Out, "portwise-printer " + v + "\n"},
        {{"portwise-printer", "--frobnicate"}, 2, Stream::Err, "--frobnicate"},
        {{"portwise-printer", "-q"}, 2, Stream::Err, "unknown option -q"},
        {{"portwise", "--version"}, 0, Stream::Out, "portwise " + v + "\n"},
        {{"portwise", "--help"}, 0, Stream::Out, "usage: portwise"},
        {{"setwell", "--version"}, 0, Stream::Out, "setwell " + v + "\n"},
        {{"setwell", "-h"}, 0, Stream::Out, "usage: setwell"},
    };
    // Cron, CI and service units often give no UTF-8 locale; the answers stay the same, and
    // nothing but them (no word of Qt's about the locale) reaches either stream.
    struct Locale {
        const char* name;
        std::optional<std::string> lang, lcAll;
    };
    // The last entry sets both variables, so LC_ALL=C must win over the UTF-8 LANG; the third
    // entry sets neither.
    const Locale locales[] = {{"LANG=C.UTF-8", "C.UTF-8", std::nullopt},
                              {"LANG=C", "C", std::nullopt},
                              {"no locale at all", std::nullopt, std::nullopt},
                              {"LC_ALL=C over LANG=C.UTF-8", "C.UTF-8", "C"}};
    std::vector<CommandResult> firstAnswers;
    for (const Locale& l : locales) {
        SCOPED_TRACE(l.name);
        // LC_CTYPE gets no value in any round, so only LANG and LC_ALL differ from one round to
        // the next.
        ScopedEnv lang("LANG", l.lang), lcAll("LC_ALL", l.lcAll), ctype("LC_CTYPE", std::nullopt);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            std::vector<std::string> argv = c.line;
            // Only the program is swapped for its installed path; the line printed on failure
            // keeps the short name, which is easier to read.
            argv[0] = Bin(argv[0]);
            const auto r = RunCommand(argv);
            std::string line;
            for (const auto& a : c.line)
                line += a + " ";
            EXPECT_EQ(r.exitCode, c.exit) << line << "\n" << r.out << r.err;
            const std::string& answer = c.stream == Stream::Out ? r.out : r.err;
            const std::string& other = c.stream == Stream::Out ? r.err : r.out;
            // A substring search, not a full match: only the --version cases include the trailing
            // newline, which pins the end of their line.
            EXPECT_NE(answer.find(c.says), std::string::npos) << line << "\n" << answer;
            // An exact empty check: any extra output on the wrong stream, such as a locale
            // warning, fails the case.
            EXPECT_EQ(other, "") << line;
            // firstAnswers fills only during the first locale, because it then holds one result
            // per case. With 31 cases, the first 31 runs fill it, and the remaining 93 runs are
            // compared with the entry of the same index i.
            if (firstAnswers.size() < std::size(cases)) {
                firstAnswers.push_back(r);
            } else {
                EXPECT_EQ(r.out, firstAnswers[i].out) << line;
                EXPECT_EQ(r.err, firstAnswers[i].err) << line;
            }
        }
    }
}

TEST_F(Installed, HelpSpeaksChineseOnAChineseSystem) {
    ScopedEnv lang("LANG", std::string("zh_CN.UTF-8"));
    ScopedEnv lcAll("LC_ALL", std::nullopt);
    ScopedEnv display("DISPLAY", std::nullopt);
    for (const char* program : {"portwise-cli", "setwell-cli", "portwise", "setwell"}) {
        const auto r = RunCommand({Bin(program), "--help"});
        EXPECT_EQ(r.exitCode, 0) << program;
        // rfind at position 0 matches only a prefix, so the help text must begin with these UTF-8
        // bytes.
        EXPECT_EQ(r.out.rfind("\xE7\x94\xA8\xE6\xB3\x95", 0), 0u) << program << "\n"
                                                                  << r.out; // 用法
    }
    // An unknown option is still quoted as typed in the error, whatever language the rest of the
    // message is in.
    const auto r = RunCommand({Bin("portwise-cli"), "--frobnicate"});
    EXPECT_NE(r.err.find("--frobnicate"), std::string::npos) << r.err;
}
