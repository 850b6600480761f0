#pragma once
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/net/MapView.h"

#include "base/Decimal.h"

#include <QDate>
#include <initializer_list>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {
class UnitOfWork;
}

// The record of one plot of the account (APPEZZAMENTO) as its editor reads,
// checks and writes it: the defaults of a new plot, the company search and
// the place and farm lists of the chosen company, the municipality and its
// realignment on the place and farms, the crop type with its distances and
// varieties, the vine count, the spins, the row range, the contract-end
// alert, the lock of a plot already in use, the closing checks and the place
// and farm created from the plot when they are missing. Everything it writes
// stays in the editor's unit of work.
namespace orv::land {

inline QString plotLockedText() {
    return QStringLiteral("'Azienda Luogo e Podere NON possono essere Modificati perchè l'Apz già MOVIMENTATO");
}
inline QString invalidRowsText() { return QStringLiteral("Numeri Filari non Validi"); }
inline QString plotImageHint() { return QStringLiteral("IMMAGINE  CARICABILE  DOPO AVER  CONFERMATO\nL'APPEZZAMENTO"); }
constexpr int kPlotContractAlert = 1038;

// The first production year of a planting that ends on d: its year up to
// July, the next one from August.
int annoImpianto(const QDate& fineImpianto);
// Rows first..last: last - first + 1 (worked out in 64 bits: it may pass
// what the count's column holds); none when the last is before the first.
std::optional<qint64> rowCount(qint64 first, qint64 last);
// Vines on the cultivated surface (m²) at these distances (cm): surface /
// (plants/100 × rows/100), whole, halves to the even number; 0 when a
// distance is missing or 0.
qint64 calcolaNCeppi(const Decimal& superficie, const Decimal& distViti, const Decimal& distFilari);

struct IdName {
    qint64 id = 0;
    QString name;
};

class AppezzamentoLogic : public TableEditorLogic {
public:
    AppezzamentoLogic();

    static QStringList tipiPossesso();
    static QStringList periodicita();
    static QStringList formeIrrigazione();
    static QStringList formeAllevamento();

    // A new plot: code "AP" + a unique number (and SUB the same), zoom 18,
    // surfaces 0, end of planting and activation on 1 January 2000, first
    // year 2000, white.
    void applyDefaults();
    bool isStored() const { return !isNew(); }
    qint64 plotId() const { return isNew() ? 0 : id().toLongLong(); }
    // The plot belongs to the placeholder company of plots sent by the app.
    bool isPlaceholder() const;
    // A plot of the placeholder company without zoom or end of planting gets
    // its place's zoom (18 without one) and 1 January 2000.
    void completePlaceholder();
    // The plot is used by treatments, planned treatments, works, planned
    // works or operator hours: company, place and farm stay.
    bool isLocked() const;

    // The account's companies (not contractors, not the placeholder unless
    // asked) whose name or short name holds the text.
    static QList<IdName> companies(const QString& search, bool withPlaceholder = false);
    // The places of the company's farms (every place without a company).
    static QList<IdName> placesOf(qint64 company);
    static QList<IdName> farmsOf(qint64 company, qint64 place);
    // The placeholder plot's farm moved to the chosen company.
    void moveFarmToCompany(qint64 company);
    // Whether the chosen farm shares its possession data with its plots.
    static bool farmIsHomogeneous(qint64 farm);

    // The municipality: postcode, province, code; the position of the place
    // (or of the municipality where the place has none).
    // False (nothing changed) for a name the municipalities list does not hold.
    bool setComune(const QString& nome);
    // Leaving the municipality: a changed one on a stored plot with a place
    // rewrites the place and its farms with the plot's location.
    void realignPlace(const QString& oldComune);

    // The crop type: distances from the type when it has a planting layout,
    // otherwise the layout emptied; the vine count again.
    void setCropType(qint64 crop);
    bool cropHasLayout() const;
    // "0012-NAME CLONE" items of the crop type's varieties (every variety
    // without a type).
    static QStringList varietyItems(qint64 crop);

    void copyCatastaleToColtivata();
    // The vines worked out from the cultivated surface and the distances
    // (calcolaNCeppi); a count past what N_CEPPI holds is refused naming
    // the field that made it, `caption` (told, the count unchanged, false).
    bool recomputeCeppi(const QString& caption = QStringLiteral("Coltivata"));
    // The refusal of the vines worked out from a cultivated surface typed
    // into the field `caption` (with the spacings the record holds), past
    // what N_CEPPI stores, naming that field; empty when they fit.
    QString ceppiRefusal(const QString& caption, const Decimal& surface) const;
    // The refusal of the cadastral surface that, copied into an empty
    // cultivated one, would make a count past what N_CEPPI stores, naming
    // «Catastale»; empty when it fits or no copy is made.
    QString copyRefusal(const Decimal& cadastral) const;
    // Spins: step 5 on the distances and vines (never below 0), the post
    // distance following four plants; zoom 15..20 (an empty zoom spins from
    // 18), then the zoom of the farm and place.
    void spinDistViti(int sign);
    void spinDistFilari(int sign);
    void spinDistPali(int sign);
    void spinCeppi(int sign);
    bool spinZoom(int sign);
    void realignZoom();
    // The row range typed: the count, or "Numeri Filari non Validi" with the
    // last row and the count emptied; a count past what N_FILARI holds is
    // refused naming «Tot. Filari», the last row and the count emptied.
    bool setRows(const QVariant& first, const QVariant& last);
    // The end of planting: activation the same day, first year by the month.
    void setFineImpianto(const QDate& d);
    void pickContractEnd(const QDate& d);

    // "VUOI INSERIRE IN MODO AUTOMATICO": the lines of what is missing
    // ("- Luogo", "- Podere"), empty when nothing is.
    QStringList missingLinks() const;
    // Creates the missing place and farm, named after the plot, all or
    // nothing; false (told) on failure.
    bool createMissing(UnitOfWork& unit);
    // The place and farm of the plot and the position they gave it, to put
    // back when the plot that was to hold new ones is not written.
    QVariantMap links() const;
    void restoreLinks(const QVariantMap& links);
    QString creaLuogo();
    QString creaPodere();

    // "AGGIORNA IMMAGINI": zoom alignment, then the plot, farm and place
    // pictures with their labels, then "Aggiornamento Completato".
    void downloadPictures(const MapView::Progress& progress);

    static QString cancelQuestion(bool isNewPlot);

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QStringList furtherMissingItems() const override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    // A figure of the record as the program computes with it (0 for one it
    // cannot read: ask unreadRefusal before computing with it).
    Decimal dec(const char* column) const;
    // The refusal of `what` worked out from one of the columns whose stored
    // figure the program cannot compute with, naming it; empty when none.
    QString unreadRefusal(std::initializer_list<const char*> columns, const QString& what) const;
    void setDec(const char* column, const Decimal& d);
    int placeZoom() const;
    QVariant m_latComune, m_lngComune;
    bool m_alertPending = false;
};

} // namespace orv::land
