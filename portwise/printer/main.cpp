// portwise-printer: a virtual receipt printer on a pty and on a loopback print port.

#include "OutputLines.h"
#include "PrinterOptions.h"
#include "PrinterService.h"
#include "PrinterTexts.h"
#include "ReceiptRenderer.h"
#include "Utf8Locale.h"

#include <QGuiApplication>

#include <cstdio>
#include <malloc.h>

namespace {
// Qt only draws here; its notes (a missing XDG_RUNTIME_DIR and the like) mean nothing to the
// printer's user. Real failures still show.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        SayError(text.toStdString());
}
} // namespace

int main(int argc, char** argv) {
    ChooseUtf8Locale();
    const PrinterOptionsResult parsed =
        ParsePrinterOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.command == PrinterCommand::Help) {
        std::fputs(PrinterTexts::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.command == PrinterCommand::Version) {
        std::printf("portwise-printer %s\n", PORTWISE_VERSION);
        return 0;
    }
    if (parsed.command == PrinterCommand::BadOptions) {
        SayError(parsed.error);
        std::fputs(PrinterTexts::Usage().c_str(), stderr);
        return 2;
    }

    // A printer takes streams of bytes: memory freed by one receipt serves the next, rather
    // than going back to the system and coming back as fresh pages, one fault at a time.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);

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
