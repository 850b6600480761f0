#pragma once
// Bulk corrections of the treatment rows, from the register's and the
// planned tab's maintenance menus: prices from the current product prices,
// maximum dose, percentage delivered and copper from the current product
// data, and a treatment moved to another date. Each routine asks its
// questions through the prompter, works in one unit of work and says
// "Completato" only after the commit.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::notebook {

enum class TreatmentTable { Register, Planned };

// The table's name in the routines' questions: "TRATTAMENTI" or
// "TRATTAMENTI PROGRAMMATI".
QString tableCaption(TreatmentTable t);

// A date typed in Italian short form (dd/mm/yyyy, also d/m/yyyy).
std::optional<QDate> parseShortDate(const QString& text);

// The name of a treatment moved to day: a leading "dd/mm" or the date of a
// proposed "<model> del dd.mm.yyyy" becomes the new one and the rest stays
// whole; a name without a date stays as it is.
QString renameForDate(const QString& name, const QDate& day);

// MESE of a row moved to day, in the form the row kept it ("05", "MAG",
// "MAGGIO").
QString monthFor(const QString& oldMese, const QDate& day);

// Asks a date: nullopt when cancelled or not a date (then "Data NON VALIDA "
// and the text are told).
std::optional<QDate> askDate(const QString& title, const QString& prompt, const QDate& proposed);

// The price update: modo "MANCANTI" (rows without a cost) or "TUTTI", on
// the treatment idTratta (0: every treatment of the dates asked). True when
// done.
bool AggiornaPrezziTP_TR(const QString& modo, TreatmentTable t, qint64 idTratta, const QDate& today);

// The maximum dose, the percentage delivered and the copper, realigned with
// the current product data for the dates asked. True when done.
bool riallineaDosaggiERameTR_TP(TreatmentTable t, const QDate& today);

// The register's "Riallinea QDC con Superficie Appezzamenti Attivi": not
// defined beyond its question, so it changes nothing and says so.
void riallineaQDCSuperfici();

// The treatment row a date change starts from.
struct DateChangeRow {
    QString grouping;        // TP_T_RAGGRUPPAMENTO
    QVariant company;        // AZIENDA_ID (the register moves one company's rows)
    QVariant crop, model;    // TIPO_COLTURA, TIPO_TRATTAMENTO
    QDate date;
    QString name, companyName, cropName;
};

// The register's date change of the selected treatment: every row of its
// grouping code, company and crop. True when moved.
bool CambioDataTrattamento(const DateChangeRow& row);

// The rows moved to day: DATA (and DATA_QDC for the register), the name's
// date, MESE and the grouping code; the register's rows of one company and
// crop, the planned rows of the whole grouping code. Answers the rows moved.
// Throws DbError.
int moveTreatmentDate(TreatmentTable t, const DateChangeRow& row, const QDate& day);

} // namespace orv::notebook
