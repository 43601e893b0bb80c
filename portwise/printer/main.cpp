// portwise-printer: a virtual receipt printer on a pty and on a loopback print port.

#include "OutputLines.h"
#include "PrinterOptions.h"
#include "PrinterService.h"
#include "PrinterTexts.h"
#include "ReceiptRenderer.h"

#include <QGuiApplication>

#include <cstdio>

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
