#pragma once
#include "toolkit/editors/EditorLogic.h"

#include "base/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orv {
class UnitOfWork;
}

// The record of one farm of the account (PODERE) as its editor reads, checks
// and writes it: the defaults of a new farm, the place that gives it its
// position, address and municipality, the ownership labels, the lease data
// check, the homogeneous switch and the split of the amounts among its plots,
// the contract-end alert and the lock of a farm already used by work records.
// Everything it writes stays in the editor's unit of work.
namespace orv::land {

inline QString farmLockedText() { return QStringLiteral("Podere NON Modificabile xchè già Movimentato"); }
inline QString farmImageHint() {
    return QStringLiteral("IMMAGINE  CARICABILE  DOPO AVER INSERITO IL PODERE E LE COORDINATE *** NEL LUOGO***");
}
// Alert type of the end of a lease contract or of a mortgage.
constexpr int kFarmContractAlert = 1046;

struct OwnershipLabels {
    QString rata, fornitore, scadenza;
    bool acquisto = false;   // purchase cost and charges shown
};

struct FarmPlotSummary {
    int plots = 0;
    Decimal cat, coltivato, buffer;
    QString text() const;   // "2 App.    Cat. mq 18.000   Col. mq 15.000   Buf. mq 1.500"
};

// The plot list of a farm or place (column "PODERE" or "LUOGO"), every plot
// whatever its dates, by name: name, ownership, crop type, planting year and
// the cadastral, cultivated and buffer surfaces (m², "###,##0"); and its sums.
QList<QStringList> plotRowsOf(const QString& column, qint64 id);
FarmPlotSummary plotSummaryOf(const QString& column, qint64 id);

class PodereLogic : public TableEditorLogic {
public:
    PodereLogic();

    // Gives a new farm its code ("PO" + a unique number), zoom 18 and the
    // homogeneous flag off.
    void applyDefaults();
    // The ownership combo's items.
    static QStringList tipiPossesso();
    static QStringList periodicita();
    static OwnershipLabels labelsFor(const QString& tipoPossesso);

    // The farm is used by treatments, planned treatments, works, planned
    // works or operator hours: company and place stay as they are.
    bool isLocked() const;

    // A place chosen: its position, zoom and address, then its municipality
    // with postcode, province and national code.
    void choosePlace(qint64 luogo);
    // The municipality step: postcode, province and national code of the
    // named municipality, or empty without one.
    // False (nothing changed) for a name the municipalities list does not hold.
    bool setComune(const QString& nome);

    // Touching an amount, a date, the periodicity or the supplier: the plots
    // are to be brought up to date.
    bool plotsToUpdate() const { return m_touched; }
    void touch() { m_touched = true; }
    // The contract end picked: the alert follows on confirmation.
    void pickContractEnd(const QDate& d);
    void clearContractEnd();

    // The lease items still missing of a farm held as "AFFITTO" ("- € Affitto",
    // "- Data del Primo Pagamento", "- Data Scadenza Contratto",
    // "- Periodicità Pagamento"), empty for any other ownership.
    QStringList leaseMissing() const;
    // The lease check: tells the missing items and answers false.
    bool verificaInfoAffitto() const;

    // The farm's plots in name order, "1 Vigna Alta\n2 Vigna Bassa\n".
    QString nomiAppezzamenti() const;
    FarmPlotSummary plotSummary() const;
    // The plot list: name, ownership, crop type, planting year and the
    // cadastral, cultivated and buffer surfaces (m², "###,##0").
    QList<QStringList> plotRows() const;

    // The split button: lease check, question, split, result text; true
    // when the plots were written.
    bool splitImporti(UnitOfWork& unit);
    // The homogeneous switch: on sets the flag; off asks, clears the plots and
    // answers false, or answers true (the switch stays on) on No.
    bool switchOmogeneo(UnitOfWork& unit, bool on);
    // Before the confirmation of an existing farm whose plot data were
    // touched: asks, checks the lease data and splits. False keeps the form
    // open.
    bool beforeConfirm(UnitOfWork& unit);
    // The farm's contract-end alert, with its stored id (inside the unit).
    void writeAlert(qint64 id);

    static QString splitQuestion(const QString& names);
    static QString clearQuestion(const QString& names);
    static QString confirmQuestion(const QString& names);

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    void showSplitResult(const QString& text) const;
    qint64 farmId() const;
    bool m_touched = false;
    bool m_alertPending = false;
};

} // namespace orv::land
