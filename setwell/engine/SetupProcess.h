#pragma once
// Runs the set-up program as a separate process with an argument vector (never a shell), waits
// for it with a bound and collects what it printed.

#include <QString>
#include <QStringList>
#include <chrono>

struct SetupRun {
    bool started = false;
    int startError = 0;    // errno of the failed start
    bool finished = false; // ended within the wait
    int exitStatus = -1;   // exit code, 128 + signal number when a signal ended it
    QString output;        // standard output and error, trimmed
};

// Starts program (searched in PATH when it has no '/') with args, stdin from /dev/null, and
// waits at most timeout. A program still running then is ended (SIGTERM, SIGKILL after 2 s)
// and reaped: nothing is left behind. Safe to call from any thread.
SetupRun RunSetupProcess(const QString& program, const QStringList& args,
                         std::chrono::milliseconds timeout);
