#pragma once
// The details box of the planning chart (operations window): the planned
// works of one resource on one day, read from the bar's mark.
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>

class QTextEdit;

namespace orv::workforce::ops {

// mark is the clicked bar's mark ("dd/mm/yyyy <id>-<name> ..."); chi is
// "OPERATORI", "TRATTRICI" or "ATTREZZATURE".
struct PlannedWork {
    QString azienda, lavorazione, coltura, operatore, trattrice, attrezzatura, poderi, note;
    QDate data;
    QString superficie;
};
QList<PlannedWork> plannedWorksOf(const QString& mark, const QString& chi);
QString plannedWorksHint(const QList<PlannedWork>& rows, const QString& mark);
void serieOpeTPClick(QTextEdit* reHint, const QString& mark, const QString& chi, const QPoint& pos,
                     Qt::MouseButton Button = Qt::LeftButton);

} // namespace orv::workforce::ops
