#pragma once
#include "toolkit/editors/EditorLogic.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The account's data of a plant-protection product on one crop type, as its
// editor reads, checks and writes them: the product row (FITOFARMACI, found
// by registration number) and its authorisation on the crop (FITO_COLTURA).
// Both are written in the editor's unit of work, together or not at all;
// the writes to the national list of an account with the network right
// follow the commit on the reference database.
namespace orv::products {

// Hazard codes kept as ";"-separated tokens: a code is added once and
// removed as a whole token, never cut out of a combined code.
QString hazardInsert(const QString& list, const QString& code);
QString hazardRemove(const QString& list, const QString& code);

// The search filters over the national list, applied to the rows already
// read: nothing typed ever reaches a statement.
enum class MinistryKind { Tutti, Bio, Conv, Sqnpi };

struct MinistryRow {
    QString description, ingredient, activity, bio, sqnpi, consortia;
};

struct MinistryFilter {
    QString text;       // part of the trade name, any case
    QString ingredient; // whole active ingredient
    QString activity;   // whole activity
    QString consortium; // combo item "code-name": rows approved by the code
    MinistryKind kind = MinistryKind::Tutti;

    bool active() const;
    bool matches(const MinistryRow& r) const;
    // "Reset Filtro": text, ingredient and activity cleared, "Tutti"; the
    // consortium stays.
    void reset();
};

class FitoColturaLogic : public EditorLogic {
public:
    FitoColturaLogic();

    // The product's table or its authorisation's; a field both keep takes
    // the shorter column.
    QString tableOf(const QString& field) const override;

    // "id-name" of every crop type of the account that takes treatments,
    // by name.
    static QStringList cropItems();
    // "id-name" of the crop's phases by their start day, for the phase
    // combos (the first of them also gets a blank item).
    static QStringList phaseItems(qint64 cropId);
    // The names of the crop's pests, distinct, with a blank item first.
    static QStringList pestItems(qint64 cropId);
    // The id before "-" and the name after it.
    static qint64 itemId(const QString& item);
    static QString itemName(const QString& item);

    // The account's authorisation id of a product on a crop (MODIFICA), 0
    // when there is none.
    static qint64 authorisationId(qint64 registration, qint64 cropId);
    // The central id of one of the account's crop types, 0 when none.
    static qint64 centralCrop(qint64 cropId);

    // The names of the account's crops on which the product already has an
    // authorisation, and the question that lists them.
    static QStringList cropsWithProduct(qint64 registration);
    static QString alreadyInsertedQuestion(const QString& description, const QStringList& crops,
                                           const QString& cropItem);

    // "COPIA INFO DA MINISTERO": the national list's product and its
    // authorisation on the chosen crop (TIPO_COLTURA must be set) into the
    // fields; supplier, cost, cost with VAT and initial stock cleared and
    // mark-up "0". When the account has the product on other crops the
    // question lists them and No copies nothing. True when copied.
    bool copyFromCentral(qint64 registration);

    // Hazard codes of the record. A code whose list its column cannot hold
    // is refused naming the field ("Codice H"): the refusal is answered and
    // the list stays as it was; empty when the code went in.
    QString insertHazard(const QString& code);
    void removeHazard(const QString& code);
    static constexpr const char* kHazardCaption = "Codice H";
    // The cost with VAT from the cost and VAT fields.
    void updateCostWithVat();

    // The state label after a save.
    static QString savedLabel(bool inserting) {
        return inserting ? QStringLiteral("INSERITO FITO") : QStringLiteral("MODIFICATO FITO");
    }
    static QString modifiedLabel() { return QStringLiteral("Modificato Fito"); }
    static QString notCompletedText() { return QStringLiteral("Operazione NON Completata."); }
    static QString closeQuestion() {
        return QStringLiteral("Le modifiche al Fitofarmaco\r\nNON SONO STATE SALVATE\r\nVuoi uscire comunque?");
    }

    // Entering the cost or mark-up field remembers the cost; leaving it
    // offers the cost rewrite of an existing product in use (MODIFICA).
    void rememberCost(const QString& cost) { m_oldCost = cost; }
    bool costLeft(const QString& cost, const QString& vat, const QString& markup,
                  const QString& caption = QStringLiteral("Costo"));
    // Entering the copper field remembers its grams; leaving it with another
    // number offers the copper rewrite (MODIFICA).
    void rememberCopper(const QString& grams) { m_oldGrams = grams; }
    bool copperLeft(const QString& grams);

    // Whether the save inserts (INSERIMENTO) or changes.
    bool inserting = true;
    // After the commit: the national list's copper and authorisation written
    // for an account with the network right, then the saved label told
    // ("INSERITO FITO."), or "Operazione NON Completata." when a central
    // write failed (the local save stands).
    void afterCommit(qint64 authorisationId);

protected:
    QString m_oldCost, m_oldGrams;
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;
};

// Deletes a product of the list: only its authorisation on the crop
// (allCrops false), or the product with every authorisation; one
// transaction. A product in use is refused ("ID movimentato." told) and
// false is returned.
bool deleteFito(qint64 productId, qint64 cropId, bool allCrops);
QString deleteFitoQuestion(const QString& description, const QString& cropName);

} // namespace orv::products
