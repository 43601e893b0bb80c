// setwell: the printer set-up wizard (CSetwellApp).

#include "AdminRestart.h"
#include "AnswerOnTerminal.h"
#include "CSetwellDlg.h"
#include "SetwellTexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    const TerminalAnswers answers{
        [](QCoreApplication& app) { SetwellTexts::InstallTranslator(app); },
        [] { return SetwellTexts::WizardHelp(); }, QStringLiteral("setwell " SETWELL_VERSION)};
    if (AnswerOnTerminal(argc, argv, answers))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setwell"));
    QApplication::setDesktopFileName(QStringLiteral("setwell"));
    SetwellOptions options;
    options.chinese = SetwellTexts::InstallTranslator(app);
    options.programDir = QApplication::applicationDirPath();
    options.installedExecutable = PolkitActionExecutable(QString::fromLatin1(kPolkitActionFile));
    CSetwellDlg wizard(options);
    wizard.show();
    wizard.exec();
    return 0;
}
