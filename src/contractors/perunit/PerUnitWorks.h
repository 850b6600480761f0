#pragma once
// Contractor works paid per unit (hectare, piece, quintal, kilometre): one
// entry is a grouping (NUMERO_DOC_INTERNO) of LAVORAZIONI rows, one row per
// place of the chosen plots and per day of the range, whose surfaces,
// quantities and costs add up to the totals entered. PerUnitEntry is the
// logic of the entry form; the groupings list, payments, deletion and
// highlight colours serve the console's "ALTRE Lavorazioni" tab.
#include "PerUnitSpread.h"
#include "contractors/console/HourlyRegister.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/TextLimits.h"
#include "workforce/records/WorkRows.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace orv::contractors {

// ---- Price look-up -----------------------------------------------------------------

struct PriceListHit {
    QString um;
    db::StoredFigure prezzo;   // shown whole in the price field, also past what the program computes with
};

struct PriceLookup {
    QString label;   // lbAlert
    QColor colour;
    QString um;      // the unit to select; empty: no unit selected
    QString price;   // the price field's text
};

// The label, unit and price for a work type: noWork when none is chosen,
// else the price-list row of the contractor's code and the work type.
PriceLookup priceLookupFor(bool noWork, const std::optional<PriceListHit>& hit);
// Reads the contractor's row of LISTINI_LAVO_CLI (by the contractor's CODICE).
std::optional<PriceListHit> findContractorPrice(qint64 contractor, qint64 tipoLavo);

// The crop types of a company's plots (id, name), by name.
QList<std::pair<qint64, QString>> cropTypesOf(qint64 company);

// ---- The entry ---------------------------------------------------------------------

inline QString kNoPlot() {
    return QStringLiteral("Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile.");
}

class PerUnitEntry {
public:
    QString frmSTATO = QStringLiteral("INSERIMENTO");
    QString key;   // eRaggruppamento
    qint64 contractor = 0, dove = 0, addebitare = 0, coltura = 0, tipoLavo = 0;
    QDate from, to;
    int days = 1;
    QString um = QStringLiteral("HA");
    QString qta = QStringLiteral("0"), prezzo = QStringLiteral("0"), totale = QStringLiteral("0");
    QString note;
    QList<qint64> plots;   // checked plots
    QString farmsText;     // the loaded grouping's farms, a comma list
    Decimal surface;       // shown surface of the checked plots, m²
    QString info;          // the info label after a store

    // A new grouping: today's range, one day, a new key, the only own
    // company preselected.
    void startNew(const QDate& today);
    // "NUOVO": back to a new grouping keeping the other fields.
    void nuovo();
    // Loads the grouping of key ("MODIFICA"); false with "Lavorazione NON
    // Trovata" when there is none.
    bool load(const QString& groupingKey);

    // The range changed; false with "Data incongruente" (and today's range).
    bool setRange(const QDate& start, const QDate& end, const QDate& today);
    // The checked plots changed: their surface, and with "HA" the quantity.
    void setPlots(const QList<qint64>& ids);
    void surfaceChanged();
    void calcolaCostoTotale();
    void ricavaPrezzo();
    // The price look-up on the chosen contractor and work type.
    PriceLookup cercaPrezzo();

    // The missing items, one line each; empty when complete.
    QString missingItems() const;
    // The typed figures of the entry.
    enum class Figure { Quantity, Price, Total };
    // The column a figure field is written to, and the caption naming it.
    static ColumnRef figureColumn(Figure f);
    static QString figureCaption(Figure f);
    // The refusal of a spread whose row shares pass what a row holds (the
    // per-unit price, each row's quantity and total), naming the field the
    // user typed; empty when every row may be written.
    static QString spreadRefusal(const QList<SpreadRow>& spread, const Decimal& price, int places, int days);
    // The refusal of a figure or the note that its column cannot keep as
    // given; empty when the entry may be stored.
    QString unstorable() const;
    // Stores the grouping (old rows out, new rows in) in one unit of work;
    // the outcome's message is raised through the prompter. True when stored.
    bool store();

    // The stored rows of the grouping for the grid, newest day first.
    QList<QVariantMap> storedRows() const;

    // Called before each row is written (tests make a row fail here).
    static inline std::function<void(const workforce::ContractorWorkRow&)> beforeRowInsert;
};

// ---- The groupings list ------------------------------------------------------------

// The hourly register's filter, over the per-unit rows.
using GroupingFilter = HourlyFilter;

// One line per grouping with its totals and NOME_LUOGHI ("TUTTI I LUOGHI",
// or its places' names one per line).
QList<QVariantMap> groupingRows(const GroupingFilter& f);
// The sum of COSTO_TOTALE_LAVORO of the lines, shown whole ("1.250,00"):
// no line is left out, also one past what the program computes with.
QString groupingsTotal(const QList<QVariantMap>& rows);
// DATA_PAGAMENTO of every row of the grouping (a day, or none) in one statement.
bool setGroupingPaid(const QString& key, const std::optional<QDate>& day);
QString deleteGroupingQuestion(const QVariantMap& row);
// Deletes every row of the key after the question; a grouping holding billed
// rows is refused. True when deleted.
bool deleteGrouping(const QVariantMap& row);
// The distinct keys of the lines, sorted, each with a light colour.
QList<std::pair<QString, QColor>> highlightColours(const QList<QVariantMap>& rows);

} // namespace orv::contractors
