#pragma once
#include "base/Decimal.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

// What the product and fertiliser tabs of the notebook window keep and
// decide, without a screen: their filters as predicates on the list's rows
// (typed text never reaches a statement) and the colours of the stock
// ledger.
namespace orv::products {

enum class BioRadio { Tutti, Bio, Conv, Sqnpi };

struct FitoFilter {
    qint64 crop = -1;          // TIPO_COLTURA; -1: none shown
    QString principio, avversita, avversitaColl, descrizione;
    BioRadio radio = BioRadio::Tutti;
};

// Whether a row of the product list (SQLFitoCON_TC) passes a filter: every
// condition that is set, the description contained in upper case.
bool fitoRowMatches(const QVariantMap& row, const FitoFilter& f);
bool fertiRowMatches(const QVariantMap& row, BioRadio radio, const QString& descrizione);

// The product tab: its controls change `controls`; the list follows
// `applied`, which only apply() (Enter or leaving a filled description, the
// apply image) and reset() change. Leaving an empty description resets.
class FitoTabLogic {
public:
    FitoFilter controls;
    const FitoFilter& applied() const { return m_applied; }
    void apply() { m_applied = controls; m_applied.descrizione = controls.descrizione.toUpper(); }
    void reset() { controls = FitoFilter{}; apply(); }
    void descriptionLeft() { controls.descrizione.trimmed().isEmpty() ? reset() : apply(); }
    bool accepts(const QVariantMap& row) const { return fitoRowMatches(row, m_applied); }

private:
    FitoFilter m_applied;
};

// The fertiliser tab: its radio buttons filter at once; the description
// like the product tab's.
class FertiTabLogic {
public:
    QString descrizione;
    void setRadio(BioRadio r) { m_radio = r; m_applied = descrizione.toUpper(); }
    BioRadio radio() const { return m_radio; }
    void apply() { m_applied = descrizione.toUpper(); }
    void reset() { descrizione.clear(); m_radio = BioRadio::Tutti; apply(); }
    void descriptionLeft() { descrizione.trimmed().isEmpty() ? reset() : apply(); }
    bool accepts(const QVariantMap& row) const { return fertiRowMatches(row, m_radio, m_applied); }

private:
    BioRadio m_radio = BioRadio::Tutti;
    QString m_applied;
};

// The font colour of a ledger cell: in "Movimentazione" a "+" label green,
// a "-" label red (aqua with "APP"); in every column the current-stock row
// lime above 0 and red otherwise, an initial row yellow (this rule wins).
// Invalid: the grid's own colour.
QColor ledgerColor(const QString& azione, bool movimentazioneColumn, const Decimal& qta);

// "Nessun Documento Associato." for a ledger row without a document.
inline QString noDocumentText() { return QStringLiteral("Nessun Documento Associato."); }
inline QString noLabelText() { return QStringLiteral("Etichetta Ministeriale NON Disponibile"); }
inline QString deleteFertiQuestion() {
    return QStringLiteral("Vuoi Veramente cancellare il Fertilizzante Selezionato?");
}

} // namespace orv::products
