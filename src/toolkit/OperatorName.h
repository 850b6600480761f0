#pragma once
// An operator's name as every window, list and print of the program shows
// it: surname, one blank, first name ("ROSSI MARCO").
#include <QString>

namespace orv {

QString operatorName(const QString& surname, const QString& name);
// The same in a statement, for the OPERATORI alias given (a code constant).
QString operatorNameSql(const QString& alias);

} // namespace orv
