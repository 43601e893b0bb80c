/*
 * Checks RunSetupProcess, which starts a program with an argument list under a time bound. It
 * reports whether the program started and finished, its exit status and its output. On a failed
 * start it gives an error code that SetwellTexts::SetupStartError turns into a user text. Script
 * writes small shell scripts into a TempDir with a chosen mode to produce each outcome: success, a
 * non-zero exit, each start failure, and a program that outlives its bound.
 */
#include "Process.h"
#include "SetupProcess.h"
#include "SetwellTexts.h"
#include "TempDir.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {
// Writes the body and then sets the mode. The default 0755 makes it runnable, and 0644 is used to
// produce the access-denied case.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body,
                   mode_t mode = 0755) {
    const std::string path = dir.file(name);
    WriteFileBytes(path, body);
    chmod(path.c_str(), mode);
    return path;
}
} // namespace

TEST(SetupProcess, RunsWithAnArgumentVectorAndCollectsOutput) {
    // Arguments reach the program as they are: no shell splits or expands them.
    const SetupRun run = RunSetupProcess(
        QStringLiteral("printf"),
        {QStringLiteral("%s|%s"), QStringLiteral("a b; echo x"), QStringLiteral("$HOME \"q\"")},
        5s);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, 0);
    // printf received three separate arguments untouched: the spaces, ";", "$HOME" and quotes came
    // through literally.
    EXPECT_EQ(run.output, QStringLiteral("a b; echo x|$HOME \"q\""));
}

TEST(SetupProcess, ReportsTheExitStatusAndErrorOutput) {
    TempDir dir;
    const std::string failing = Script(dir, "failing", "#!/bin/sh\necho broken >&2\nexit 3\n");
    const SetupRun run = RunSetupProcess(QString::fromStdString(failing), {}, 5s);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, 3);
    // Error output is collected too, and the newline echo wrote is not in the result.
    EXPECT_EQ(run.output, QStringLiteral("broken"));
}

TEST(SetupProcess, StartFailuresGiveTheirTexts) {
    TempDir dir;
    const std::string notExecutable = Script(dir, "plain", "#!/bin/sh\nexit 0\n", 0644);
    const std::string noFormat = Script(dir, "noformat", "just text\n");
    // The cases are a missing absolute path, a bare name found nowhere, a path that goes through a
    // regular file, a file without execute permission, and an executable with no "#!" line. The
    // last one is not run by a shell; it fails to start.
    const std::vector<std::pair<std::string, const char*>> rows = {
        {dir.file("missing"), "The specified file was not found."},
        {"no-such-setup-program-here", "The specified file was not found."},
        {notExecutable + "/below", "The specified path was not found."},
        {notExecutable, "Access to the specified file is denied."},
        {noFormat, "There is no application associated with the given file name extension."},
    };
    for (const auto& [program, text] : rows) {
        const SetupRun run = RunSetupProcess(QString::fromStdString(program), {}, 5s);
        EXPECT_FALSE(run.started) << program;
        EXPECT_EQ(SetwellTexts::SetupStartError(run.startError), QString::fromLatin1(text))
            << program;
    }
}

TEST(SetupProcess, StartErrorTextsOfTheRest) {
    // Codes the scripts cannot produce are checked directly, and EIO shows that an unlisted code
    // falls to the generic text.
    EXPECT_EQ(SetwellTexts::SetupStartError(ENOMEM),
              QStringLiteral("There is not enough memory to perform the specified action."));
    EXPECT_EQ(SetwellTexts::SetupStartError(ETXTBSY),
              QStringLiteral("A sharing violation occurred."));
    EXPECT_EQ(SetwellTexts::SetupStartError(ELIBBAD),
              QStringLiteral(
                  "One of the library files necessary to run the application can't be found."));
    EXPECT_EQ(SetwellTexts::SetupStartError(EIO), QStringLiteral("Other error occurred."));
}

TEST(SetupProcess, AProgramOverTheBoundIsEndedAndReaped) {
    TempDir dir;
    const std::string pidFile = dir.file("pid");
    const std::string hanging =
        Script(dir, "hanging", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 60\n");
    const SetupRun run = RunSetupProcess(QString::fromStdString(hanging), {}, 300ms);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    const pid_t pid = std::stoi(ReadFileBytes(pidFile));
    // Reaped, not left behind: the PID no longer names a process of ours.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
