#pragma once
#include <QString>

namespace orv {

// The text value of a field of a JSON answer, only when the answer contains
// "OK" anywhere and parses as a JSON object; empty otherwise.
QString ParseJSonValue(const QString& json, const QString& field);

} // namespace orv
