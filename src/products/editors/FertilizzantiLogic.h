#pragma once
#include "products/registry/Rewrite.h"

#include "toolkit/editors/EditorLogic.h"

#include <QString>
#include <QStringList>

// The record of one fertiliser of the account (FERTILIZZANTI) as its editor
// reads, checks and writes it: the defaults of a new fertiliser, the N-P-K
// composition and the nutrients per unit, the cost with VAT, and the cost
// and copper rewrites into the recorded treatments, which stay in the
// editor's unit of work.
namespace orv::products {

class FertilizzantiLogic : public TableEditorLogic {
public:
    FertilizzantiLogic();

    // As the editor shows: a record being edited or inserted gets an initial
    // stock of 0 and the composition "0 - 0 - 0" when it has none; a new one
    // is also organic, applied with a sprayer, with mark-up 0 and VAT 10.
    void applyOpeningDefaults(bool editing);
    // The editor was opened on a new fertiliser.
    bool openedOnNew() const { return m_openedOnNew; }

    // Leaving a percentage field: the three percentages as typed (a point
    // already made a comma) give the nutrients per unit of product
    // (percent / 100, two decimals; 0 for what is not a number) and the
    // composition, each percentage as typed or "0": "12,5 - 0 - 30".
    void percentagesLeft(const QString& n, const QString& p, const QString& k);
    static QString npkText(const QString& n, const QString& p, const QString& k);
    static Decimal perUnit(const QString& percent);

    // Choosing or leaving the VAT rate: the cost with VAT (empty unless cost
    // and rate are given) and the rate.
    void vatChosen(const QString& cost, const QString& vat);
    // The VAT combo's item for a stored rate: "04", "10", "22" or the rate
    // as written; "10" when there is none.
    static QString vatItem(const QVariant& aliva);

    // Entering the cost, cost-with-VAT or mark-up field remembers the cost.
    void rememberCost(const QString& cost) { m_oldCost = cost; }
    // Leaving one of them: the cost with VAT again, then, for a fertiliser
    // in use whose cost changed, the cost rewrite. True when rewritten.
    bool costLeft(const QString& cost, const QString& vat, const QString& markup);
    // Entering the copper field remembers its number; leaving it offers the
    // copper rewrite when it changed and the editor was not opened on a new
    // fertiliser. True when rewritten.
    void rememberCopper(const QString& grams) { m_oldGrams = grams; }
    bool copperLeft(const QString& grams);

    static QStringList tipi();    // "", "FOGLIARE", "FERTIRRIGAZIONE", "ORGANICO", "SPAGLIO", "ALTRO"
    static QStringList units();   // "", "KG", "LT", "PZ"
    static QStringList vatRates();   // "04", "10", "22"
    // "", then the producers the account's fertilisers name, in order.
    static QStringList producers();
    static QString cancelQuestion() {
        return QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate al FERTILIZZANTE?");
    }

private:
    RewriteTarget target() const;
    QString m_oldCost, m_oldGrams;
    bool m_openedOnNew = false;
};

} // namespace orv::products
