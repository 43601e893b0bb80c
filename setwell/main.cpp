// setwell: the printer set-up wizard (CSetwellApp).

#include "AnswerOnTerminal.h"
#include "CSetwellApp.h"
#include "SetwellTexts.h"
#include "Utf8Locale.h"

#include <QApplication>

// AnswerOnTerminal handles the arguments it answers itself before any QApplication exists, given
// the translator installer, help text and version string, and returns true when it did so; the
// program then exits with 0.
int main(int argc, char** argv) {
    ChooseUtf8Locale();
    const TerminalAnswers answers{
        [](QCoreApplication& app) { SetwellTexts::InstallTranslator(app); },
        [] { return SetwellTexts::WizardHelp(); }, QStringLiteral("setwell " SETWELL_VERSION)};
    if (AnswerOnTerminal(argc, argv, answers))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setwell"));
    QApplication::setDesktopFileName(QStringLiteral("setwell"));
    return RunSetwell(app, StartOptions(app));
}
