#pragma once

// Readable QString values in test failure messages.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << (s.size() > 60 ? s.left(60) + "..." : s).toStdString() << '"';
}
