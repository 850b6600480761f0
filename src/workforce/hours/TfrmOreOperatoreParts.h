#pragma once
// The pieces the sources of the hours entry dialog (TfrmOreOperatore) share:
// the titles of its list's columns, the ids ticked in a check list and the
// choice of a combo's item by id.
#include <QList>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace orv::workforce::hoursform {

const QStringList& listColumns();
QList<qint64> checkedIds(const QListWidget* clb);
// The item of id, or the first (empty) item when id is 0 or not listed.
void selectById(QComboBox* cb, qint64 id);

} // namespace orv::workforce::hoursform
