#pragma once
// The product-needs simulator of the notebook window: for one planned
// treatment and the chosen land, the need of each product, the stock, what
// is to be ordered and its cost (the scratch table FITO_APPO and its
// prints), the quick stock chart (CHART_APPO) and the purchase proposals
// (MOVI_PROD_APPO) that open the order editor. Every stock figure comes
// from the one stock rule (Stock.h).
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orv::products {

// How the needs are computed: each company's own store ("AZIENDA"), the
// store of one company for the whole selection ("TERZISTA"), or every store
// together ("TUTTI MAG").
enum class SimMode { Azienda, Terzista, TuttiMag };

// A row of the simulator's list: one planned treatment.
struct PlannedTreatment {
    qint64 id = 0;                 // ID_TRATTAMENTO
    QString nome;                  // NOME_TRATTAMENTO
    QDate data;
    QString mese;
    QString tipoSuperficie;
    qint64 tipoColtura = 0;
    qint64 tipoTrattamento = 0;
    Decimal superficie;            // m²
    Decimal filari;                // vine-row metres
    QString aziendeIds, poderiIds, apzIds;
};

struct LandChoice {
    qint64 id = 0;
    QString name;
};

// What the tab has chosen.
struct SimSelection {
    PlannedTreatment row;
    QList<LandChoice> aziende;        // checked companies, in list order
    QList<LandChoice> poderi;         // checked farm units
    QList<qint64> appezzamenti;       // checked plots
    Decimal superficieMq;             // the selected surface shown (lbSuperficie)
    std::optional<qint64> magazzino;  // "Magazzino di quale Azienda"
    QString magazzinoNome;
};

// "Per procedere sono devi completare con" + line break + the items.
QString missingSelectionText(const QString& items);
// The missing items of a computation, each followed by a line break
// ("- Azienda", "- Appezzamenti", "- Azienda TERZISTA"); empty when none.
QString missingSelection(SimMode mode, const SimSelection& sel);

// "PARZIALE-2-5" / "TUTTI-5-5" (empty when more are selected than exist).
QString selectionMark(int selected, int total);
// The names of a partial selection as the notebook prints them: joined by
// commas, a name with a blank set between blanks; "TUTTI" for a whole or
// empty selection.
QString selectionNames(const QStringList& names, int total);

// Rebuilds the account's FITO_APPO rows for the selection, in one unit of
// work: one row per product of the planned treatment (all plans of its
// template and crop type on its day, pooled) and company with checked plots.
// Missing choices are told and false comes back with nothing written.
// progress(row, rows) follows the products.
bool CaricaFitoAppo(SimMode mode, const SimSelection& sel, const std::function<void(int, int)>& progress = {});

// The availability print of the selected treatment ("VerificaOrdine.rtm",
// or "VerificaOrdineTerzista.rtm" for the modes with one store).
bool stampaRiepilogoOrdini(SimMode mode, const SimSelection& sel, QWidget* owner = nullptr,
                           const std::function<void(int, int)>& progress = {});
QString riepilogoTemplate(SimMode mode);

// The availability print of the planned treatments of a period
// ("VerificaDisponibilitai.rtm"): one company's store (magAzi, company
// required) or all of them, the stock at the period's end.
bool stampaMagDaDataAData(bool magAzi, std::optional<qint64> company, const QString& companyName, const QDate& from,
                          const QDate& to, QWidget* owner = nullptr);

// ---- The stock chart ----------------------------------------------------------

struct ChartProduct {
    QString nome;
    Decimal need;     // dose x hectares
    Decimal stock;
    Decimal cost;     // per unit
};

struct ChartBar {
    enum class Kind { Need, Stock, Delta };
    int position = 0;
    QString label;
    Decimal value;
    Kind kind = Kind::Need;
};

struct ChartResult {
    QList<ChartBar> bars;
    Decimal totNeed, totStock, totDelta;   // valued at the unit cost
    bool ko = false;                       // some product is short
    QString caption;                       // lbCostoTP
    QString picture() const { return ko ? QStringLiteral("Ko.png") : QStringLiteral("Ok.png"); }
};

// Three bars per product at 3-5, 8-10, 13-15 ...; hectares divide the
// total for "€ Ha" (0 without a surface).
ChartResult chartBars(const QList<ChartProduct>& products, const Decimal& hectares);
// The products of a planned treatment with their need on the hectares and
// their stock today (of one store, or all of them).
QList<ChartProduct> chartProducts(qint64 idTrattamento, const Decimal& hectares, std::optional<qint64> company);
// The chart of a planned treatment (none: "Nessun Trattamento Selezionato";
// no product: "Nessun Riscontro"): CHART_APPO rebuilt in one unit of work.
std::optional<ChartResult> AttivaChart(const PlannedTreatment* row, const Decimal& superficieMq,
                                       std::optional<qint64> company);
// The hectares of a surface in m², to two decimals.
Decimal hectaresOf(const Decimal& squareMetres);

// ---- Purchase proposals -------------------------------------------------------

// MOVI_PROD_APPO rebuilt in one unit of work from the planned treatment's
// rows of the period: need, cost and the stock at the period's end (of one
// store, or all of them). No row: "Nessun record Trovato" with the period,
// nothing written, false.
bool creaProposte(qint64 idTrattamento, const QString& nomeTrattamento, const QDate& from, const QDate& to,
                  std::optional<qint64> company, const QString& companyName);

// ---- The list's filter ---------------------------------------------------------

struct SimListFilter {
    QString anno;                     // the year as typed
    QString mese;                     // "01".."12" or empty
    std::optional<qint64> coltura, modello;
};
struct Period {
    QDate from, to;
};
// The period of the filter; a year or month that is not a number gives
// nullopt and the text of the refusal.
std::optional<Period> filterPeriod(const SimListFilter& f, QString* error);
// The planned treatments of a period, of one template and crop when given,
// newest first.
QList<PlannedTreatment> plannedTreatments(const Period& p, std::optional<qint64> modello,
                                          std::optional<qint64> coltura);

} // namespace orv::products
