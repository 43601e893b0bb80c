// setwell: the printer set-up wizard (CSetwellApp).

#include "AdminRestart.h"
#include "CSetwellDlg.h"
#include "SetwellTexts.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {
// --help and --version answer on the terminal, without a display.
bool AnswerOnTerminal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0)
            continue;
        QCoreApplication app(argc, argv);
        SetwellTexts::InstallTranslator(app);
        const QByteArray text = help ? SetwellTexts::WizardHelp().toLocal8Bit()
                                     : QByteArrayLiteral("setwell " SETWELL_VERSION "\n");
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerOnTerminal(argc, argv))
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
