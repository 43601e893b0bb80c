// portwise-printer: a virtual receipt printer on a pty and on a loopback print port.

#include "OutputLines.h"
#include "PrinterOptions.h"
#include "PrinterService.h"
#include "PrinterTexts.h"
#include "ReceiptRenderer.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
// Qt only draws here; its notes (a missing XDG_RUNTIME_DIR and the like) mean nothing to the
// printer's user. Real failures still show.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        SayError(text.toStdString());
}
} // namespace

int main(int argc, char** argv) {
    const PrinterOptionsResult parsed =
        ParsePrinterOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.command == PrinterCommand::Help) {
        std::fputs(PrinterTexts::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.command == PrinterCommand::BadOptions) {
        SayError(parsed.error);
        std::fputs(PrinterTexts::Usage().c_str(), stderr);
        return 2;
    }

    // Fonts need a GUI application; the printer never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessages);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    ReceiptRenderer::PrepareFonts();

    PrinterService service(parsed.options);
    std::string error;
    if (!service.Start(error)) {
        SayError(error);
        return 1;
    }
    return service.Run();
}
