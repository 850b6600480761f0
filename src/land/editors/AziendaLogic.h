#pragma once
#include "toolkit/editors/EditorLogic.h"

#include <QString>
#include <QStringList>

// The record of one company of the account (AZIENDA) as its editor reads,
// checks and writes it: the defaults of a new or incomplete row, the tax
// regimes and company types its combos offer, the question about a tax
// code or VAT number that another company already has, and the closing
// checks in their order.
namespace orv::land {

// Who opens the editor: the land browser and the master-data browser edit
// own companies and customers, the contractors console contractors and
// work teams.
inline constexpr const char* kDaChiPropria = "PROPRIA";
inline constexpr const char* kDaChiTerzista = "TERZISTA";

class AziendaLogic : public TableEditorLogic {
public:
    AziendaLogic();

    // The opener's context: "PROPRIA" or "TERZISTA".
    QString daCHI = QString::fromLatin1(kDaChiPropria);

    // The items of the tax-regime combo; the column keeps their first four
    // characters.
    static const QStringList& regimiFiscali();
    static QString regimeCode(const QString& item);
    // The item of a stored code, or empty.
    static QString regimeItem(const QString& code);
    // The types the type combo offers for an opener.
    static QStringList tipiAzienda(const QString& daCHI);
    // The colour of a new company.
    static QString defaultColour();

    // Gives each empty column of the defaults table its default (type from
    // the opener, code "AZ" + a new unique number, white, SDI "0000000",
    // flags, today's date, ".jpeg").
    void applyDefaults();

    // The short names of the account's other companies whose column
    // (CODICE_FISCALE or PARTITA_IVA) holds this value; none for an empty
    // value or "00000000000".
    QStringList otherCompaniesWith(const QString& column, const QString& value) const;
    // "Codice Fiscale - CUAA <code> già inserita per azienda: ..." or
    // "Partita Iva <number> ..."
    static QString duplicateQuestion(const QString& column, const QString& value, const QStringList& names);
    // Asks when another company has the value; No empties the column and
    // answers false, so that the closing check reports it.
    bool confirmUnique(const QString& column, const QString& value);

    // The closing checks: one line per problem, in their order ("Codice",
    // "PEC Errata", "Codice SDI Non Valido" ...).
    QStringList closingChecks() const;

    // Whether the record shows as stored (it has an id).
    bool isStored() const { return !isNew(); }
    // The id the last save wrote (a new company's before the commit).
    qint64 writtenId() const { return m_written; }

protected:
    QStringList furtherMissingItems() const override { return closingChecks(); }
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    qint64 m_written = 0;
};

} // namespace orv::land
