// Portwise: the printer port test bench. One window, the console; the program ends with it.

#include "AnswerOnTerminal.h"
#include "CPortwiseDlg.h"
#include "PortwiseCliTexts.h"
#include "Utf8Locale.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

class CPortwiseApp : public QApplication {
public:
    CPortwiseApp(int& argc, char** argv) : QApplication(argc, argv) {
        setApplicationName(PortwiseTexts::ProgramName());
        setDesktopFileName(QStringLiteral("portwise"));
        setWindowIcon(QIcon(QStringLiteral(":/portwise/portwise.svg")));
        PortwiseTexts::InstallTranslator(*this);
    }

    int Run() {
        // The main window: shown, not run modally (a window manager would mark it modal, to
        // nothing). The program ends when it is closed.
        CPortwiseDlg console;
        QObject::connect(&console, &QDialog::finished, this, &QCoreApplication::quit);
        console.show();
        return exec();
    }
};

int main(int argc, char** argv) {
    ChooseUtf8Locale();
    const TerminalAnswers answers{
        [](QCoreApplication& app) { PortwiseTexts::InstallTranslator(app); },
        [] { return PortwiseTexts::WindowHelp(); }, QStringLiteral("portwise " PORTWISE_VERSION)};
    if (AnswerOnTerminal(argc, argv, answers))
        return 0;
    // A peer that goes away must not end the program: writes to it fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    CPortwiseApp app(argc, argv);
    return app.Run();
}
