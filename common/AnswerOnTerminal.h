#pragma once
// What a window program answers on the terminal without a display: --help (or -h) and
// --version, in the user's language. Both programs start with it, before any window exists.

#include <QString>

#include <functional>

class QCoreApplication;

struct TerminalAnswers {
    std::function<void(QCoreApplication&)> installTranslator; // the program's texts
    std::function<QString()> helpText;                        // after the translator is in
    QString versionLine;                                      // "portwise 5.7"
};

// True when argv asked for help or the version and the answer was printed on stdout.
bool AnswerOnTerminal(int argc, char** argv, const TerminalAnswers& answers);
