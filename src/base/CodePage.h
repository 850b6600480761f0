#pragma once
#include <QByteArray>
#include <QString>

namespace orv {

// Windows-1252, the code page that the spreadsheets of our users open text
// files in by default. A character it does not have becomes "?".
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// A text file that comes from outside: UTF-8 when it is valid UTF-8 (with or
// without byte-order mark), else Windows-1252.
QString decodeOutsideText(const QByteArray& bytes);

} // namespace orv
