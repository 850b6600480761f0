/*
 * Keeps the rules of a party's record between its editor and the ANACLIFOR table. The choose and
 * check methods change the field values held by the base class while the user works,
 * furtherMissingItems lists what still stops a save, and writeRecord refuses a bad discount and
 * adjusts letter case before the base class writes. New and stored records are treated differently
 * in several places: defaults and generated codes belong to new ones only. The free functions at
 * the end give colours, turnover signs and month names for document and due-date rows.
 */
#include "registries/customers/CliFor.h"
#include "data/StoredFigure.h"
#include "base/Latin1.h"

#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>

namespace orv::registries {

namespace {

// Null becomes empty text, so the blank tests below treat a null and an empty column alike.
QString textOfCliForLogic(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

const QString kNoVat = QStringLiteral("00000000000");
// Seven characters long, so it passes the length test in furtherMissingItems, which then asks for
// a PEC address instead.
const QString kNoSdi = QStringLiteral("0000000");

} // namespace

// ATTIVO is registered as text, which is why applyDefaults stores the word "TRUE" and not a
// boolean.
CliForLogic::CliForLogic() : TableEditorLogic(QStringLiteral("ANACLIFOR"), QStringLiteral("GEN_ANACLIFOR_ID")) {
    for (const char* text : {"CODICE", "DENOMINAZIONE", "NOME_BREVE", "TIPO", "NAZIONE", "INDIRIZZO", "CAP",
                             "LOCALITA", "PROVINCIA", "DENOMINAZIONE_DD", "INDIRIZZO_DD", "CAP_DD", "LOCALITA_DD",
                             "PROVINCIA_DD", "PARTITA_IVA", "CODICE_FISCALE", "CODICE_SDI", "PEC", "EMAIL", "TELEFONO",
                             "CELL", "REFERENTE", "BANCA", "FILIALE", "IBAN", "NOTE", "ATTIVO"})
        addField(latin1(text), FieldType::Text);
    addField(latin1("PAGAMENTO"), FieldType::Key);
    addField(latin1("PERC_SCONTO"), FieldType::Decimal);
}

QStringList CliForLogic::kinds() {
    return {QStringLiteral("CLI"), QStringLiteral("FOR"), QStringLiteral("CLI-FOR"), QStringLiteral("TER"),
            QStringLiteral("DIV"), QStringLiteral("PRI"), QStringLiteral("LOCATORE")};
}

void CliForLogic::applyDefaults() {
    // Only a new record: a stored one keeps its empty columns.
    if (!isNew())
        return;
    // The SDI code and the code are set whatever they held, while ATTIVO and the discount below
    // are filled only when blank.
    setValue(latin1("CODICE_SDI"), kNoSdi);
    setValue(latin1("CODICE"), GetCodice(table(), QStringLiteral("TMP"), latin1("CODICE")));
    if (textOfCliForLogic(value(latin1("ATTIVO"))).trimmed().isEmpty())
        setValue(latin1("ATTIVO"), QStringLiteral("TRUE"));
    if (textOfCliForLogic(value(latin1("PERC_SCONTO"))).trimmed().isEmpty())
        setValue(latin1("PERC_SCONTO"), QStringLiteral("0"));
}

void CliForLogic::chooseKind(const QString& kind) {
    setValue(latin1("TIPO"), kind);
    // Choosing another kind on a new record replaces the code again, even one typed by hand; a
    // stored record keeps its code.
    if (isNew() && !kind.trimmed().isEmpty())
        setValue(latin1("CODICE"), GetCodice(table(), kind.left(3), latin1("CODICE")));
}

void CliForLogic::chooseNation(const QString& nation) {
    // The list's names may carry trailing blanks: the column keeps the name.
    const QString name = nation.trimmed();
    setValue(latin1("NAZIONE"), name);
    // The trimmed name is compared exactly, so an empty choice clears the two fields as well. CAP
    // is left as it was.
    if (name != italia()) {
        setValue(latin1("LOCALITA"), QVariant());
        setValue(latin1("PROVINCIA"), QVariant());
    }
}

QString CliForLogic::nationShown() const {
    const QString stored = textOfCliForLogic(value(latin1("NAZIONE"))).trimmed();
    // The fallback is only shown, not written to the record; localityControls builds on it, so a
    // record without a nation gets the municipality look-up.
    return stored.isEmpty() ? italia() : stored;
}

CliForLogic::LocalityControls CliForLogic::localityControls() const {
    const QString n = nationShown();
    if (n.isEmpty())
        return LocalityControls::None;
    return n == italia() ? LocalityControls::Municipality : LocalityControls::FreeText;
}

void CliForLogic::chooseMunicipality(const QString& name) {
    // Stored before the connection test, so the locality is kept even when the reference database
    // is not reachable; CAP and province then stay unchanged.
    setValue(latin1("LOCALITA"), name);
    if (name.trimmed().isEmpty() || !DBData::instance().isConnected(DbRole::Reference))
        return;
    // Several rows may share a name. The order puts one without a cessation date first, then the
    // latest ceased: of rows ended in 1990 and 2010, the 2010 one is taken, unless a third has no
    // end date.
    QSqlQuery q = DBData::instance().read(
        DbRole::Reference,
        QStringLiteral("SELECT FIRST 1 CAP, SIGLA_PROV FROM COMUNI_IT WHERE NOME = :N "
                       "ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
        {{QStringLiteral("N"), name.trimmed()}});
    if (q.next()) {
        setValue(latin1("CAP"), q.value(0));
        setValue(latin1("PROVINCIA"), q.value(1));
    }
}

QString CliForLogic::exemptVat() {
    return Installation::hasCurrent()
               ? Installation::current().text(QStringLiteral("CliFor/PartitaIvaEsente")).trimmed()
               : QString();
}

QString CliForLogic::checkDuplicate(const char* column, const QString& label) {
    const QString typed = textOfCliForLogic(value(latin1(column)));
    const QString trimmed = typed.trimmed();
    const QString exempt = exemptVat();
    // An unset exempt number is empty and must not take part in the comparison, hence the separate
    // test.
    if (trimmed.isEmpty() || trimmed == kNoVat || (!exempt.isEmpty() && trimmed == exempt))
        return {};
    Where w;
    w.eq(latin1(column), typed);
    // Without this a stored party would find its own row and be reported as its own duplicate.
    if (!isNew())
        w.ne(QStringLiteral("ID"), id());
    QStringList names;
    getFieldsWhereToSL(QStringLiteral("NOME_BREVE"), QStringLiteral("ANACLIFOR"), w, names);
    if (names.isEmpty())
        return {};
    // The field is emptied only after `typed` was copied, since the message still quotes the
    // value.
    setValue(latin1(column), QVariant());
    return label + typed + QStringLiteral(" già inserita per Cli For: ") + QStringLiteral("\r\n") +
           names.join(QLatin1Char(','));
}

// The label ends in a blank because checkDuplicate joins the value directly to it.
QString CliForLogic::checkDuplicatePiva() { return checkDuplicate("PARTITA_IVA", QStringLiteral("Partita Iva ")); }

QString CliForLogic::checkDuplicateCF() {
    return checkDuplicate("CODICE_FISCALE", QStringLiteral("Codice Fiscale - CUAA "));
}

// Nothing returns early: the items are gathered in the order of the tests, so the user sees all
// that is missing at once.
QStringList CliForLogic::furtherMissingItems() const {
    QStringList items;
    const auto empty = [this](const char* field) { return textOfCliForLogic(value(latin1(field))).trimmed().isEmpty(); };
    if (empty("CODICE"))
        items << QStringLiteral("Codice");
    if (empty("DENOMINAZIONE"))
        items << QStringLiteral("Descrizione");
    if (empty("TIPO"))
        items << QStringLiteral("Tipo");
    // A VAT number typed by hand may come to name e-invoice files (the
    // company made from this party): the import's rule holds here too.
    const QString vat = textOfCliForLogic(value(latin1("PARTITA_IVA"))).trimmed();
    // This holds for every kind, "PRI" included. An empty number is skipped here, so it is
    // reported below as missing and not also as invalid.
    if (!vat.isEmpty() && !PlainVat(vat))
        items << invalidVatItem();
    // A "PRI" party may be saved without VAT number, tax code, SDI code or PEC; the other kinds
    // need the first three. A six-character SDI code is reported as invalid, and "0000000" is
    // accepted only together with a PEC address.
    if (textOfCliForLogic(value(latin1("TIPO"))).trimmed() != QLatin1String("PRI")) {
        if (empty("PARTITA_IVA"))
            items << QStringLiteral("Partita IVA");
        if (empty("CODICE_FISCALE"))
            items << QStringLiteral("Codice Fiscale - CUAA");
        const QString sdi = textOfCliForLogic(value(latin1("CODICE_SDI"))).trimmed();
        if (sdi.isEmpty())
            items << QStringLiteral("Codice SDI");
        else if (sdi.length() != 7)
            items << QStringLiteral("Codice SDI Non Valido deve avere 7 Caratteri");
        if (sdi == kNoSdi && empty("PEC"))
            items << QStringLiteral("PEC (Cli/For Privo di codice SDI)");
    }
    if (accountUtente() == 0)
        items << QStringLiteral("Account");
    if (empty("LOCALITA"))
        items << QStringLiteral("Località");
    // An unset key converts to 0, so it counts as missing too.
    if (value(latin1("PAGAMENTO")).toLongLong() <= 0)
        items << QStringLiteral("Pagamento Abiltuale");
    return items;
}

// The discount is tested first and a refusal throws, so the base class writes nothing in that
// case. The changes are made on a copy, as the caller's values are const.
QVariant CliForLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    QVariantMap v = values;
    // A percent discount lies between 0 and 100: refused, never stored.
    if (const QVariant sconto = v.value(latin1("PERC_SCONTO")); !sconto.isNull() && !textOfCliForLogic(sconto).trimmed().isEmpty()) {
        // A discount the program cannot read is no discount between 0 and 100.
        const db::StoredFigure d = db::figure(sconto);
        if (!d.isRead())
            throw DbError(QStringLiteral("Sconto non valido in «%1»: una percentuale di sconto va da 0 a 100 (non %2). "
                                         "Nulla è stato registrato.")
                              .arg(discountCaption(), d.shown(2)));
        // discountOutOfRange answers with the message to show, or with empty text when the
        // discount is acceptable.
        if (const QString no = discountOutOfRange(discountCaption(), d.value()); !no.isEmpty())
            throw DbError(no);
    }
    // The names and codes typed in capitals, the mail addresses in small
    // letters; a stored value the user left alone stays as it is.
    const std::optional<QVariantMap> stored = id.isNull() ? std::nullopt : readRecord(id);
    // With no stored record to compare with, every value counts as edited. Both sides are trimmed,
    // so added outer blanks alone are no edit: a stored "Alfa srl" left alone keeps its case, but
    // changed to "Alfa spa" it is saved as "ALFA SPA".
    const auto edited = [&](const QString& c) {
        return !stored || v.value(c).toString().trimmed() != stored->value(c).toString().trimmed();
    };
    // Nulls are skipped because toString would turn them into empty text and the column would no
    // longer be null.
    for (const char* up : {"DENOMINAZIONE", "NOME_BREVE", "CODICE_FISCALE", "CODICE_SDI", "PROVINCIA"})
        if (!v.value(latin1(up)).isNull() && edited(latin1(up)))
            v[latin1(up)] = v.value(latin1(up)).toString().toUpper();
    for (const char* low : {"EMAIL", "PEC"})
        if (!v.value(latin1(low)).isNull() && edited(latin1(low)))
            v[latin1(low)] = v.value(latin1(low)).toString().toLower();
    return TableEditorLogic::writeRecord(v, id);
}

// ---- Looks of the invoices and due dates ------------------------------------------------

QColor docTypeColor(const QString& tipoDoc) {
    // A credit note takes the colour opposite to its own invoice: "FATTURA" is green and "NOTA
    // CREDITO" red, while the "FOR" pair is the other way round.
    const QString t = tipoDoc.trimmed();
    if (t == QLatin1String("FATTURA") || t == QLatin1String("NOTA CREDITO FOR"))
        return QColor(Qt::green);
    if (t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO"))
        return QColor(Qt::red);
    return QColor(Qt::yellow);
}

// The four types match those that readPartyFigures selects in SQL; a type added to only one of the
// two would make the turnovers differ. A credit note of 50 gives -50.
Decimal turnoverShare(const QString& tipoDoc, const Decimal& total) {
    const QString t = tipoDoc.trimmed();
    if (t == QLatin1String("FATTURA") || t == QLatin1String("FATTURA FOR"))
        return total;
    if (t == QLatin1String("NOTA CREDITO") || t == QLatin1String("NOTA CREDITO FOR"))
        return Decimal() - total;
    return Decimal();
}

QColor companyColor(const QString& colore) {
    const QString c = colore.trimmed();
    if (c.isEmpty() || c == QLatin1String("clWindowText"))
        return {};
    bool ok = false;
    const QColor q = colorFromName(c, &ok);
    // A name that cannot be turned into a colour gives an invalid QColor, the same answer as an
    // unset one.
    return ok ? q : QColor();
}

QString meseBreve(int month) {
    static const char* names[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    // Month 1 reads names[0]; the range test keeps 0 or 13 from reading outside the array and
    // gives empty text instead.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

} // namespace orv::registries
