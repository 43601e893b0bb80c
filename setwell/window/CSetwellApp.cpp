/*
 * Builds the run's options from the translator, the program's directory and the polkit action
 * file, then shows the wizard and runs the event loop until the wizard's finished signal quits it.
 */
#include "CSetwellApp.h"

#include "AdminRestart.h"
#include "SetwellTexts.h"

#include <QApplication>

SetwellOptions StartOptions(QApplication& app) {
    SetwellOptions options;
    options.chinese = SetwellTexts::InstallTranslator(app);
    options.programDir = QApplication::applicationDirPath();
    options.installedExecutable = PolkitActionExecutable(QString::fromLatin1(kPolkitActionFile));
    return options;
}

int RunSetwell(QApplication& app, const SetwellOptions& options) {
    // The wizard's end ends the program, not its window's disappearance.
    QApplication::setQuitOnLastWindowClosed(false);
    CSetwellDlg wizard(options);
    // Queued: quit is posted when the wizard finishes and takes effect once control is back in the
    // event loop.
    QObject::connect(&wizard, &QDialog::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    wizard.show();
    return app.exec();
}
