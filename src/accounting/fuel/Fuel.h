#pragma once
// The farm-fuel allotments (BENZINE) of the "Benzine Agricole" tab: the
// panel as an editor declaration, the save that finds its row again by
// year, company and fuel item, the edits made in the grid, the list with
// the bought and remaining quantities and the documents that make up the
// bought quantity.
//
// The bought quantity of an allotment is what its company loaded of the
// fuel in the allotment's year from suppliers: the "+ CARICO" lines of
// supplier invoices, supplier delivery notes and stock loads, less the
// "- SCARICO" lines of supplier credit notes. Sales never count, and an
// invoice whose lines do not move stock (its delivery note loaded the fuel
// already) is not counted a second time.
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/grids/GridRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace orv::accounting::fuel {

struct FuelKind {
    QString name;
    int item = 0;
};
// "GASOLIO AGRICOLO" 910, "GASOLIO AGR. SERRE" 911, "BENZINA AGRICOLA" 912.
QList<FuelKind> fuelKinds();
int itemOfKind(const QString& name);   // 0 when not a fuel kind
QString kindOfItem(int item);          // empty when not a fuel item
// The years offered: two after the current one down to six before it
// ("2028" down to "2020" in 2026); other years may be typed.
inline constexpr int kFuelYearsBack = 6;
inline constexpr int kFuelYearsAhead = 2;
QStringList yearChoices();

// The panel as typed.
struct FuelPanel {
    qint64 azienda = 0;     // 0: none chosen
    QString prodotto;       // a fuel kind, or empty
    QString numeroDoc;
    QDate dataDoc;
    QString anno;
    QString um;
    QString qta;            // Italian form, "1.234,50"
    QString note;
};

class FuelLogic : public TableEditorLogic {
public:
    FuelLogic();
};

inline QString missingTitle() { return QStringLiteral("Attenzione, ci sono delle informazioni mancanti "); }
inline QString badYearText(const QString& typed) { return QStringLiteral("Anno NON VALIDO ") + typed; }
inline QString badQuantityText(const QString& typed) { return QStringLiteral("Quantità NON VALIDA ") + typed; }

// Saves the panel: the allotment of the same year, company and fuel is
// changed, else one is inserted; one unit of work. Without a document
// number the document date is left as it was. The refusal (missing data, a
// year that is not a number, a bad quantity) or the database's error goes
// through the prompter and nothing is written. The saved row's id, or
// nullopt.
std::optional<qint64> saveAllotment(const FuelPanel& p);

// The panel of a stored allotment of the account (nullopt when none).
std::optional<FuelPanel> panelOf(qint64 id);

// The columns the grid edits: "ANNO", "UM", "QTA_ASSEGNATA". Writes the
// typed text into the allotment's column in one unit of work; a bad year or
// quantity, or a second allotment for the same year, company and fuel (the
// unique constraint's refusal), is told through the prompter and nothing
// changes. True when written.
bool editCell(qint64 id, const QString& field, const QString& text);
bool isEditableField(const QString& field);

// The tab's list (SQLBenzine), bound to :ACCOUNT.
QString allotmentsSql();
// The documents of an allotment (SQLDocBA): NOME_BREVE, DATA_DOC,
// QUANTITA_ART (negative for a credit note), NUMERO_DOC_INTERNO, by date.
QString documentsSql();
QVariantMap documentsBinds(qint64 item, int year, qint64 company);
QList<QVariantMap> documents(qint64 item, int year, qint64 company);

// Font colours of the list by field: the company in its colour, the
// allotted quantity dark green, the bought one red, the remaining one dark
// green above 0 and red otherwise; invalid for the rest.
QColor cellColour(const QString& field, const RowValues& row);
GridRule gridRule();
inline QString gridName() { return QStringLiteral("dbgBA"); }

} // namespace orv::accounting::fuel
