/*
 * Looks through argv for --help, -h or --version. At the first match it creates a
 * QCoreApplication, installs the caller's translator if one is set, and writes the help text or
 * the version line to stdout; it returns false when no match is found.
 */
#include "AnswerOnTerminal.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

bool AnswerOnTerminal(int argc, char** argv, const TerminalAnswers& answers) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0)
            continue;
        // This application object exists only so the translator and helpText have one. It is
        // destroyed on return.
        QCoreApplication app(argc, argv);
        if (answers.installTranslator)
            answers.installTranslator(app);
        const QByteArray text =
            help ? answers.helpText().toLocal8Bit() : (answers.versionLine + u'\n').toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return true;
    }
    return false;
}
