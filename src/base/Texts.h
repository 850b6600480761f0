#pragma once
// Texts as the database compares them: its CHAR columns come padded with
// blanks, and two texts that differ only in trailing blanks are equal.
#include <QString>

namespace orv {

inline QString withoutTrailingBlanks(const QString& t) {
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return t.left(n);
}

} // namespace orv
