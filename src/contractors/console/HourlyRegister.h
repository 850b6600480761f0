#pragma once
// The hourly works register of the contractors console ("Lavorazioni  a
// ORA"): the hourly LAVORAZIONI rows of a period under its filters, each
// line carrying its row's id; the period's totals and the two rows of the
// totals chart; the colours of the grid; the payment marks; the deletion of
// one row and of the rows of the period, which in mode "APP" releases the
// marks of the clock events the import took.
#include "base/Decimal.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv::contractors {

struct HourlyFilter {
    QDate from, to;
    qint64 contractor = 0;    // cbAziendaCHEORA
    qint64 dove = 0;          // cbAziendaDoveORA
    qint64 addebitare = 0;    // cbAddebitareAORA
    qint64 luogo = 0;         // cbLuogoORA
    qint64 tipoLavo = 0;      // cbTipoLavoORA
};

// The conditions of a filter over LAVORAZIONI (alias a): the hourly rows
// (a day's hours given) or the per-unit rows (none), then the filter's
// companies, place, work type and period, every value bound.
Where worksFilterWhere(const HourlyFilter& f, bool hourly);

// The list's statement and its bound values, newest day first.
QString hourlyStatement(const HourlyFilter& f, QVariantMap& binds);
// The rows (at most maxRows), with NOME_APZ " TUTTI APZ" when a row holds
// every plot of its place, else the plots' names one per line.
QList<QVariantMap> hourlyRows(const HourlyFilter& f, int maxRows = -1);

struct HourlyTotals {
    int minutes = 0;
    Decimal cost;
    QString hoursText() const;   // eOreMeseORA: hours beyond 24 kept ("125:30")
    QString costText() const;    // ePrezzoORATotMese: "1.234,50"
};
// The totals of the filter; with writeChart the account's chart rows are
// rewritten in one unit of work: "COSTO ORA" (LEVELCH 1) with the cost and
// "ORE" (LEVELCH 2) with the hours to the nearest whole number, a half to
// the even one. Their ids come from the table's generator.
HourlyTotals calcolaTotMese(const HourlyFilter& f, bool writeChart = true);
// The account's chart rows, ordered by NOMECH: label and value.
QList<std::pair<QString, Decimal>> chartRows();

// ---- Colours ----------------------------------------------------------------------

// The grid's columns, by title, in order.
const QStringList& hourlyTitles();
// The colour rules of a cell: background when a rule colours it.
struct HourlyColours {
    int oreMin = 1, oreMax = 10;   // seOreMin, seOreMax (hours)
};
std::optional<QColor> hourlyCellColour(const QString& title, const QVariantMap& row, const HourlyColours& c);

// ---- Commands ---------------------------------------------------------------------

inline QString noRowText() { return QStringLiteral("Nessun Record Presente."); }
// "PAGATA" (a day) or "NON PAGATA" (none) on the row id; without a row
// "Nessun Record Presente." and nothing written. True when written.
bool modificaPagamento(qint64 id, const std::optional<QDate>& day);
// "ELIMINA": asks "Vuoi ELIMINARE il record selezionato"; a billed row is
// refused ("Record già FATTURATO."). True when deleted.
bool deleteHourlyRow(qint64 id);

// The period deletion, mode "TUTTE" or "APP". The period ends yesterday at
// the latest; only the period and the contractor apply.
QDate periodDeletionEnd(const QDate& to, const QDate& today);
QString periodDeletionQuestion(const QDate& from, const QDate& to, const QString& contractorName);
struct PeriodDeletion {
    int rows = 0, released = 0;
    QString refusal;   // the message when refused, empty when done
};
// After the question (No: nothing, and an empty outcome); everything in one
// unit of work; a window holding a billed row is refused whole.
std::optional<PeriodDeletion> eliminaOre(const QString& mode, const HourlyFilter& f, const QString& contractorName,
                                         const QDate& today);

} // namespace orv::contractors
