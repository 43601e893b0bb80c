#pragma once
// Qt's strings as GoogleTest prints them in a failure: their text, not their bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
