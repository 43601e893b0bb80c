#include "QtConsolePrompts.h"

#include "PortwiseTexts.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// A prompt shows the normal pointer even while the window is busy opening a port.
class NormalCursor {
public:
    NormalCursor() : busy_(QApplication::overrideCursor() != nullptr) {
        if (busy_)
            QApplication::restoreOverrideCursor();
    }
    ~NormalCursor() {
        if (busy_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool busy_;
};
} // namespace

void QtConsolePrompts::Message(const QString& text) {
    NormalCursor cursor;
    // Every message of the console reports something that went wrong or stopped.
    QMessageBox box(QMessageBox::Warning, PortwiseTexts::ProgramName(), text, QMessageBox::Ok,
                    owner_);
    // A dialog's frame: a title and a close button, nothing to minimise or maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

std::optional<QString> QtConsolePrompts::ChooseFolder(const QString& title, const QString& start) {
    NormalCursor cursor;
    const QString dir = QFileDialog::getExistingDirectory(owner_, title, start);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QString> QtConsolePrompts::ChooseFile(const QString& filters, const QString& start) {
    NormalCursor cursor;
    const QString file = QFileDialog::getOpenFileName(owner_, QString(), start, filters);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtConsolePrompts::ChooseSaveFile(const QString& title,
                                                        const QString& start) {
    NormalCursor cursor;
    const QString file = QFileDialog::getSaveFileName(owner_, title, start);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}
