#include "ReceiveCapture.h"

bool ReceiveCapture::Start(const QString& path) {
    Stop();
    error_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool ReceiveCapture::Write(const uint8_t* data, std::size_t count) {
    if (!file_.isOpen() || count == 0)
        return true;
    const auto n = static_cast<qint64>(count);
    if (file_.write(reinterpret_cast<const char*>(data), n) == n)
        return true;
    error_ = file_.errorString();
    Stop();
    return false;
}

void ReceiveCapture::Stop() {
    if (file_.isOpen())
        file_.close();
}
