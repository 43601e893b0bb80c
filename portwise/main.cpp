// Portwise: the printer port test bench. One window, the console; the program ends with it.

#include "CPortwiseDlg.h"
#include "PortwiseTexts.h"

#include <QApplication>
#include <QIcon>

#include <csignal>
#include <cstdio>
#include <cstring>

class CPortwiseApp : public QApplication {
public:
    CPortwiseApp(int& argc, char** argv) : QApplication(argc, argv) {
        setApplicationName(PortwiseTexts::ProgramName());
        setDesktopFileName(QStringLiteral("portwise"));
        setWindowIcon(QIcon(QStringLiteral(":/portwise/portwise.svg")));
        PortwiseTexts::InstallTranslator(*this);
    }

    int Run() {
        CPortwiseDlg console;
        return console.exec() >= 0 ? 0 : 1;
    }
};

namespace {
// --help and --version answer on the terminal, without a display.
bool AnswerOnTerminal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0)
            continue;
        QCoreApplication app(argc, argv);
        PortwiseTexts::InstallTranslator(app);
        const QByteArray text = help ? PortwiseTexts::WindowHelp().toLocal8Bit()
                                     : QByteArrayLiteral("portwise " PORTWISE_VERSION "\n");
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerOnTerminal(argc, argv))
        return 0;
    // A peer that goes away must not end the program: writes to it fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    CPortwiseApp app(argc, argv);
    return app.Run();
}
