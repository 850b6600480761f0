#pragma once
// The planned-works list of the operations window (" Programmazione
// Risorse"): one line per planned work and operator over a period, its
// filters, the delete of a whole planned work, the land a planned work
// includes or leaves out and the three prints (one line per planned day).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

namespace orv::workforce::ops {

struct PlannedListFilter {
    QDate from, to;
    qint64 executing = 0;    // AZIENDA_CHE_ESEGUE
    qint64 where = 0;        // AZIENDA
    qint64 workType = 0;     // TIPOLAVO
    qint64 operatore = 0;    // OPERATORE_IDS
    qint64 tractor = 0;      // TRATTRICE_IDS
    qint64 equipment = 0;    // ATTREZZATURA_IDS
    QString landKind;        // "Luogo", "Podere", "Appezzamento" or empty
    qint64 landUnit = 0;     // the unit picked by name; matched as a whole id
};

// The filter after "RESET FILTRO": 1 January of today's year to today + 15.
PlannedListFilter plannedListReset(const QDate& today);

// The id of a combo entry "0012-Name" (its text before the first "-"); 0
// when there is none.
qint64 entryId(const QString& entry);

// One line per planned work and operator (the days folded), newest first.
// Throws DbError.
QList<QVariantMap> plannedList(const PlannedListFilter& f);

// The question before deleting the planned work of a list line.
QString plannedDeleteQuestion(const QVariantMap& line);
// Deletes every day and operator of a planned work in one unit of work;
// the number of rows removed. Throws DbError.
int deletePlannedGroup(const QString& code);

// "INSERIMENTO"/"MODIFICA" opener of the editor: the caption of each mode.
QString plannedEditorCaption(const QString& mode);

// The land of a list line: places ("Luoghi"), farms ("Poderi") or plots
// ("Apz") that the planned work includes ("INCLUSI") or leaves out
// ("ESCLUSI"; farms and plots of the line's company only). Throws DbError.
QString plannedLandText(const QVariantMap& line, const QString& view, const QString& mode);

// The prints: "PER AZIENDA", "PER DIPENDENTE", "PER DATA".
QString plannedPrintLayout(const QString& mode);
// One row per planned day, in the order of the mode. Throws DbError.
QList<QVariantMap> plannedPrintRows(const PlannedListFilter& f, const QString& mode);
// Prints through the planned-works report; false when nothing was printed.
bool printPlannedWorks(const PlannedListFilter& f, const QString& mode, QWidget* parent = nullptr);

} // namespace orv::workforce::ops
