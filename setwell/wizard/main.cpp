// setwell: the printer set-up wizard (CSetwellApp).

#include "CSetwellDlg.h"
#include "SetwellTexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setwell"));
    QApplication::setDesktopFileName(QStringLiteral("setwell"));
    SetwellOptions options;
    // Whether a Chinese translation was installed goes to the wizard in its options.
    options.chinese = SetwellTexts::InstallTranslator(app);
    options.programDir = QApplication::applicationDirPath();
    options.installedExecutable = QStringLiteral(SETWELL_INSTALLED_EXECUTABLE);
    CSetwellDlg wizard(options);
    wizard.show();
    // exec runs the dialog's own loop until it closes; the process then exits with 0, whatever the
    // wizard's outcome.
    wizard.exec();
    return 0;
}
