/*
 * Holds the data rules behind the product editor: it merges a product (FITOFARMACI) and its
 * authorisation on one crop (FITO_COLTURA) into a single set of fields, and splits them again on
 * save. The registration number ties the two rows together, and the crop's common ID selects the
 * authorisation. A new entry is filled by copyFromCentral, a stored one by readRecord, and both
 * end in writeRecord, which leaves the central tables and the closing message until after the
 * commit. The column lists at the top drive loading, copying, saving and the text length checks,
 * so a name added to one of them affects several methods. Filtering of the national list and
 * deletion of a product are here too.
 */
#include "products/editors/FitoColturaLogic.h"
#include "toolkit/editors/TextLimits.h"

#include "products/registry/Registry.h"
#include "products/registry/Rewrite.h"
#include "products/stock/Stock.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QHash>
#include <QSqlQuery>

namespace orv::products {

namespace {

// Serves both as the bind name in the queries and as the column name in the two INSERT column
// lists.
const QString kAcc = QStringLiteral("ACCOUNT");

QVariantMap rowOf(const QSqlQuery& q) { return DBData::rowOf(q); }

// Reads the first column of each row as text, in query order. No rows give an empty list, and a
// null value becomes an empty entry.
QStringList column(const QString& sql, const QVariantMap& binds) {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The product's own columns, written on every save of an existing product.
// (The copper per 100 g is shown editable: a correction is stored, since
// the treatments and the seven-year copper check take their copper from it.)
const char* const kProductUpdated[] = {"COSTO", "COSTO_CON_IVA", "INDICAZIONI_DI_PERICOLO_H", "FASCE_DI_RISPETTO",
                                       "M_DA_CORPI_IDRICI", "PERC_RICARICO", "GRAMMI_RAME_PER_100G_PRODOTTO",
                                       "GRAMMI_RAME_PER_100ML_PRODOTTO"};
// Written only when set.
const char* const kProductWhenSet[] = {"FORNITORE", "ALIVA", "UM_FITO"};
// A new product's columns beyond CODICE and the account.
const char* const kProductInserted[] = {
    "DESCRIZIONE", "FORNITORE", "COSTO", "ALIVA", "PERC_RICARICO", "COSTO_CON_IVA", "PRODUTTORE",
    "NUMERO_REGISTRAZIONE", "BIO_CONSENTITO", "SQNPI_CONSENTITO", "UM_FITO", "PRINCIPIO_ATTIVO",
    "STATO_AMMINISTRATIVO", "DATA_REVOCA", "SCADENZA_AUTORIZZAZIONE", "DATA_SMALTIMENTO_SCORTE",
    "INDICAZIONI_DI_PERICOLO_H", "FASCE_DI_RISPETTO", "M_DA_CORPI_IDRICI", "ATTIVITA", "GR_PER_100G_DI_PRODOTTO",
    "GRAMMI_RAME_PER_100G_PRODOTTO", "GRAMMI_RAME_PER_100ML_PRODOTTO", "ETICHETTA", "APPROVATO_DA_CONSORZIO",
    "NON_APPROVATO_DA_CONSORZIO", "AVVERSITA", "AVVERSITA_COLLATERALI"};
// The authorisation's columns.
const char* const kAuthorisation[] = {
    "INTERVALLO_SICUREZZA", "TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "NOTE_LIMITI_USO", "NOTE",
    "FASCE_DI_RISPETTO", "DOSE_HA_MIN", "DOSE_HA_MAX", "DOSE_HL_MAX", "N_MAX_INTERVENTI_ANNO", "MAX_CONSECUTIVI",
    "INDICAZIONI_DI_PERICOLO_H", "M_DA_CORPI_IDRICI"};
// Authorisation columns copied from the national list.
const char* const kCentralAuthorisation[] = {
    "INTERVALLO_SICUREZZA", "TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "AVVERSITA", "AVVERSITA_COLLATERALI",
    "NOTE_LIMITI_USO", "DOSE_HA_MIN", "DOSE_HA_MAX", "DOSE_HL_MAX", "N_MAX_INTERVENTI_ANNO", "MAX_CONSECUTIVI",
    "FASCE_DI_RISPETTO", "M_DA_CORPI_IDRICI", "INDICAZIONI_DI_PERICOLO_H", "UM_FITO", "FINO_A_FASE", "DOPO_FASE",
    "FASE_DIVIETO"};

QString name(const char* c) { return QString::fromLatin1(c); }

// The list is taken by reference to array so that N is deduced and a loop cannot run past the end.
// Case is ignored in the comparison.
template <size_t N>
bool listed(const char* const (&list)[N], const QString& field) {
    for (const char* c : list)
        if (field.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Splits on semicolons, trims each entry and drops blank ones: "H301; H302;;" gives H301 and H302.
// Both hazard functions go through it, so what they return is always in the tidy form without
// spaces or empty entries.
QStringList tokens(const QString& list) {
    QStringList out;
    for (const QString& t : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            out << t.trimmed();
    return out;
}

} // namespace

// Appends a code unless it is already there. "H301; H302" with " H410 " gives "H301;H302;H410"; a
// blank or duplicate code returns the list merely tidied. The duplicate test compares whole
// entries and is case-sensitive.
QString hazardInsert(const QString& list, const QString& code) {
    const QString c = code.trimmed();
    QStringList t = tokens(list);
    if (c.isEmpty() || t.contains(c))
        return t.join(QLatin1Char(';'));
    t << c;
    return t.join(QLatin1Char(';'));
}

// Drops each entry equal to the code. Whole entries are compared, so removing "H30" leaves "H301"
// in place, which a plain text replacement would damage.
QString hazardRemove(const QString& list, const QString& code) {
    QStringList t = tokens(list);
    t.removeAll(code.trimmed());
    return t.join(QLatin1Char(';'));
}

// Names the table whose column width limits a field's text. A field that belongs to neither table
// gives an empty string.
QString FitoColturaLogic::tableOf(const QString& field) const {
    const QString product = QStringLiteral("FITOFARMACI"), authorisation = QStringLiteral("FITO_COLTURA");
    // (The opening stock is written with the product, new or stored.)
    const bool inProduct = listed(kProductInserted, field) || listed(kProductUpdated, field) ||
                           listed(kProductWhenSet, field) || field == QLatin1String("GIACENZA_INIZIALE");
    const bool inAuthorisation = listed(kAuthorisation, field) || listed(kCentralAuthorisation, field);
    // A column such as FASCE_DI_RISPETTO is saved to both tables, so its text has to fit the
    // narrower one. A length of zero or less counts as no known limit: product 200 and
    // authorisation 100 choose the authorisation, product 200 and authorisation 0 choose the
    // product, and a tie goes to the product.
    if (inProduct && inAuthorisation) {
        const int p = columnTextLength(ColumnRef{DbRole::Main, product, field});
        const int a = columnTextLength(ColumnRef{DbRole::Main, authorisation, field});
        return a > 0 && (p <= 0 || a < p) ? authorisation : product;
    }
    return inProduct ? product : inAuthorisation ? authorisation : QString();
}

// Registers the editor's fields. The types matter beyond input: writeRecord normalises old and new
// values by them before deciding whether a column changed, so a wrong type can make an untouched
// column look edited or hide an edit.
FitoColturaLogic::FitoColturaLogic() {
    // Required fields in the order of the missing list.
    addField(QStringLiteral("NUMERO_REGISTRAZIONE"), FieldType::Integer, QStringLiteral("Numero registrazione"));
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("AVVERSITA"), FieldType::Text, QStringLiteral("Avversità"));
    addField(QStringLiteral("TEMPO_DI_RIENTRO"), FieldType::Integer, QStringLiteral("Tempo di Rientro"));
    addField(QStringLiteral("TEMPO_DI_COPERTURA"), FieldType::Integer, QStringLiteral("Tempo di Copertura"));
    // Registered as text, unlike the two intervals above it, so its value is compared and saved as
    // text.
    addField(QStringLiteral("INTERVALLO_SICUREZZA"), FieldType::Text, QStringLiteral("Tempo di Sicurezza"));
    addField(QStringLiteral("TIPO_COLTURA"), FieldType::Key, QStringLiteral("Tipo di Coltura"));
    addField(QStringLiteral("DOSE_HA_MAX"), FieldType::Decimal, QStringLiteral("Dose Massima HA"));
    // The "0" is the same markup that copyFromCentral sets and that readRecord substitutes for a
    // null.
    addField(QStringLiteral("PERC_RICARICO"), FieldType::Decimal, QStringLiteral("% Ricarico Vendita"),
             QStringLiteral("0"));
    addField(QStringLiteral("ALIVA"), FieldType::Text, QStringLiteral("Aliquota Iva"), QStringLiteral("10"));
    addField(QStringLiteral("UM_FITO"), FieldType::Text, QStringLiteral("Unità di misura"));
    // Product.
    for (const char* c : {"PRINCIPIO_ATTIVO", "GR_PER_100G_DI_PRODOTTO", "PRODUTTORE", "ATTIVITA",
                          "STATO_AMMINISTRATIVO", "BIO_CONSENTITO", "SQNPI_CONSENTITO", "FASCE_DI_RISPETTO",
                          "INDICAZIONI_DI_PERICOLO_H", "APPROVATO_DA_CONSORZIO", "NON_APPROVATO_DA_CONSORZIO"})
        addField(name(c), FieldType::Text);
    for (const char* c : {"SCADENZA_AUTORIZZAZIONE", "DATA_REVOCA", "DATA_SMALTIMENTO_SCORTE"})
        addField(name(c), FieldType::Date);
    for (const char* c : {"GRAMMI_RAME_PER_100G_PRODOTTO", "GRAMMI_RAME_PER_100ML_PRODOTTO", "COSTO", "COSTO_CON_IVA",
                          "GIACENZA_INIZIALE", "DOSE_HA_MIN", "DOSE_HL_MAX"})
        addField(name(c), FieldType::Decimal);
    for (const char* c : {"M_DA_CORPI_IDRICI", "ETICHETTA", "N_MAX_INTERVENTI_ANNO", "MAX_CONSECUTIVI"})
        addField(name(c), FieldType::Integer);
    // FORNITORE, like ALIVA and UM_FITO above, must stay registered: writeRecord reads the type of
    // these fields without checking that they exist.
    addField(QStringLiteral("FORNITORE"), FieldType::Key);
    for (const char* c : {"AVVERSITA_COLLATERALI", "NOTE_LIMITI_USO", "NOTE", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO"})
        addField(name(c), FieldType::Text);
}

// Lists the account's crops that take treatments as "ID-NOME" items, the form that itemId and
// itemName take apart.
QStringList FitoColturaLogic::cropItems() {
    return column(QStringLiteral("SELECT ID || '-' || NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT "
                                 "AND TRATTAMENTI = 'TRUE' ORDER BY NOME"),
                  {{kAcc, accountUtente()}});
}

// Lists a crop's phases in calendar order. The start day is text with the day in characters 1-2
// and the month in 4-5, so the month is sorted first: "15/03" comes before "01/04", which sorting
// the plain text would reverse. The ID settles ties.
QStringList FitoColturaLogic::phaseItems(qint64 cropId) {
    return column(QStringLiteral("SELECT ID || '-' || NOME FROM FASI_FENOLOGICHE WHERE ACCOUNT = :ACCOUNT "
                                 "AND TIPO_COLTURA = :T ORDER BY SUBSTRING(DA_GG_MESE FROM 4 FOR 2), "
                                 "SUBSTRING(DA_GG_MESE FROM 1 FOR 2), ID"),
                  {{kAcc, accountUtente()}, {QStringLiteral("T"), cropId}});
}

// The list starts with an empty entry so that no pest can be chosen. DISTINCT keeps a name stored
// on several rows from showing up more than once.
QStringList FitoColturaLogic::pestItems(qint64 cropId) {
    QStringList out{QString()};
    out << column(QStringLiteral("SELECT DISTINCT NOME FROM AVVERSITA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :T "
                                 "ORDER BY NOME"),
                  {{kAcc, accountUtente()}, {QStringLiteral("T"), cropId}});
    return out;
}

// Only the first dash separates the two parts: "12-Vite-Nord" gives ID 12 and name "Vite-Nord".
// Text that does not start with a number gives 0, and an item without a dash has an empty name.
qint64 FitoColturaLogic::itemId(const QString& item) { return item.section(QLatin1Char('-'), 0, 0).toLongLong(); }
QString FitoColturaLogic::itemName(const QString& item) { return item.section(QLatin1Char('-'), 1); }

// Finds the account's authorisation of a product on a crop, or 0 when there is none, because MIN
// over no rows is null. With several matches the lowest ID is used. The match is on the common
// crop ID, so two crops of the account that share it lead to the same authorisation.
qint64 FitoColturaLogic::authorisationId(qint64 registration, qint64 cropId) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT MIN(ID) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :N "
                               "AND TIPO_COLTURA_ID_COMUNE = :C"),
                {{kAcc, accountUtente()}, {QStringLiteral("N"), registration},
                 {QStringLiteral("C"), centralCrop(cropId)}})
        .toLongLong();
}

// Translates the account's crop ID into the common one used by the authorisations and the national
// list. An unknown crop or one without a common ID gives 0.
qint64 FitoColturaLogic::centralCrop(qint64 cropId) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :T"),
                {{kAcc, accountUtente()}, {QStringLiteral("T"), cropId}})
        .toLongLong();
}

// Names the account's crops for which the product is already authorised. The join uses the common
// crop ID, so a crop is listed even if the authorisation was saved under another crop of the
// account with the same common ID.
QStringList FitoColturaLogic::cropsWithProduct(qint64 registration) {
    return column(QStringLiteral("SELECT TC.NOME FROM TIPO_COLTURA TC JOIN FITO_COLTURA FC "
                                 "ON FC.TIPO_COLTURA_ID_COMUNE = TC.ID_TIPO_COLTURA_COMUNE AND FC.ACCOUNT = TC.ACCOUNT "
                                 "WHERE TC.ACCOUNT = :ACCOUNT AND FC.FITO_NREG = :N ORDER BY TC.NOME"),
                  {{kAcc, accountUtente()}, {QStringLiteral("N"), registration}});
}

// Expects a whole "ID-NOME" item for the crop and shows only its name.
QString FitoColturaLogic::alreadyInsertedQuestion(const QString& description, const QStringList& crops,
                                                  const QString& cropItem) {
    return QStringLiteral("Il Prodotto ") + description + QStringLiteral("\r\nè già stato inserito per le seguenti COLTURE\r\n\r\n") +
           crops.join(QStringLiteral("\r\n")).toUpper() + QStringLiteral("\r\n\r\nVuoi impostare l'inserimento anche per la coltura ") +
           itemName(cropItem).toUpper() + QLatin1Char('.');
}

// Fills the editor from the national list. TIPO_COLTURA must be set first, since it selects the
// national authorisation and is named in the question. Returns false when the registration is not
// in the list or the user declines to add another crop.
bool FitoColturaLogic::copyFromCentral(qint64 registration) {
    const std::optional<QVariantMap> product = centralProduct(registration);
    if (!product)
        return false;
    const qint64 crop = value(QStringLiteral("TIPO_COLTURA")).toLongLong();
    const QStringList crops = cropsWithProduct(registration);
    // Supplier, cost, stock and markup belong to the account and are not in the copied data, so
    // they are reset to keep those of a previously chosen product from carrying over.
    setValue(QStringLiteral("FORNITORE"), {});
    setValue(QStringLiteral("COSTO"), {});
    setValue(QStringLiteral("COSTO_CON_IVA"), {});
    setValue(QStringLiteral("GIACENZA_INIZIALE"), {});
    setValue(QStringLiteral("PERC_RICARICO"), QStringLiteral("0"));
    if (!crops.isEmpty()) {
        // Rebuilds the "ID-NOME" form because the question takes the crop's name from after the
        // dash.
        const QString cropItem = QStringLiteral("%1-%2").arg(crop).arg(
            MDBData()
                .scalar(DbRole::Main, QStringLiteral("SELECT NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :T"),
                        {{kAcc, accountUtente()}, {QStringLiteral("T"), crop}})
                .toString());
        if (!askYesNo(alreadyInsertedQuestion(product->value(QStringLiteral("DESCRIZIONE")).toString(), crops, cropItem)))
            return false;
    }
    setValue(QStringLiteral("NUMERO_REGISTRAZIONE"), registration);
    // The pairs allow a column to have one name in the national list and another in the editor;
    // the loop after this one handles columns whose name is the same on both sides.
    for (const auto& [central, local] : realignedColumns())
        setValue(local, product->value(central));
    for (const char* c : {"GRAMMI_RAME_PER_100G_PRODOTTO", "GRAMMI_RAME_PER_100ML_PRODOTTO", "FASCE_DI_RISPETTO",
                          "M_DA_CORPI_IDRICI", "INDICAZIONI_DI_PERICOLO_H", "UM_FITO"})
        setValue(name(c), product->value(name(c)));
    const std::optional<QVariantMap> auth = centralAuthorisation(registration, centralCrop(crop));
    // Must run after the product columns are copied. With a national authorisation, its values
    // replace the product's for shared columns, nulls included. Without one, the buffer strip,
    // water distance and hazard codes keep the product's values just set, and the other columns,
    // UM_FITO included, are emptied so that nothing from an earlier choice remains.
    for (const char* c : kCentralAuthorisation) {
        if (auth)
            setValue(name(c), auth->value(name(c)));
        else if (QLatin1String(c) != QLatin1String("FASCE_DI_RISPETTO") && QLatin1String(c) != QLatin1String("M_DA_CORPI_IDRICI") &&
                 QLatin1String(c) != QLatin1String("INDICAZIONI_DI_PERICOLO_H"))
            setValue(name(c), {});
    }
    if (auth)
        setValue(QStringLiteral("NOTE"), {});
    return true;
}

// Adds a code to the hazard field. On success the result is empty; if the new list would be too
// long, the message to show is returned and the field is left unchanged.
QString FitoColturaLogic::insertHazard(const QString& code) {
    const QString field = QStringLiteral("INDICAZIONI_DI_PERICOLO_H");
    const QString list = hazardInsert(value(field).toString(), code);
    // The codes are saved to both tables, so tableOf picks the narrower column as the limit.
    const int limit = columnTextLength(ColumnRef{DbRole::Main, tableOf(field), field});
    if (const QString no = overlongText(QString::fromUtf8(kHazardCaption), list, limit); !no.isEmpty())
        return no;
    setValue(field, list);
    return {};
}

// Needs no length check, because removing and tidying can never lengthen the list.
void FitoColturaLogic::removeHazard(const QString& code) {
    setValue(QStringLiteral("INDICAZIONI_DI_PERICOLO_H"),
             hazardRemove(value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString(), code));
}

// Tells whether any criterion is set. It has to agree with matches: a filter that is not active
// accepts each row. Of the consortium item only the code before the dash counts, so an item with a
// blank code is no filter.
bool MinistryFilter::active() const {
    return !text.trimmed().isEmpty() || !ingredient.isEmpty() || !activity.isEmpty() ||
           !consortium.section(QLatin1Char('-'), 0, 0).trimmed().isEmpty() || kind != MinistryKind::Tutti;
}

// A row must meet all the criteria that are set. The text may occur anywhere in the description in
// either case, while ingredient and activity must be equal exactly.
bool MinistryFilter::matches(const MinistryRow& r) const {
    const QString t = text.trimmed();
    if (!t.isEmpty() && !r.description.contains(t, Qt::CaseInsensitive))
        return false;
    if (!ingredient.isEmpty() && r.ingredient != ingredient)
        return false;
    if (!activity.isEmpty() && r.activity != activity)
        return false;
    // Bio asks for "TRUE" and Conv for exactly "FALSE", so a row whose bio flag is blank appears
    // under neither. Conv is therefore not simply the opposite of Bio.
    switch (kind) {
    case MinistryKind::Bio:
        if (r.bio != QLatin1String("TRUE"))
            return false;
        break;
    case MinistryKind::Sqnpi:
        if (r.sqnpi != QLatin1String("TRUE"))
            return false;
        break;
    case MinistryKind::Conv:
        if (r.bio != QLatin1String("FALSE"))
            return false;
        break;
    case MinistryKind::Tutti:
        break;
    }
    const QString code = consortium.section(QLatin1Char('-'), 0, 0).trimmed();
    return code.isEmpty() || r.consortia.contains(code);
}

// The consortium keeps its value, so active() can still be true after a reset.
void MinistryFilter::reset() {
    text.clear();
    ingredient.clear();
    activity.clear();
    kind = MinistryKind::Tutti;
}

// Called with the cost as typed, to offer carrying a changed cost over through rewriteCost. It
// applies only to a product the account already has, and not during an insertion. Returns true
// only when the rewrite was carried out.
bool FitoColturaLogic::costLeft(const QString& cost, const QString& vat, const QString& markup, const QString& caption) {
    const qint64 reg = value(QStringLiteral("NUMERO_REGISTRAZIONE")).toLongLong();
    if (inserting || reg <= 0)
        return false;
    const std::optional<qint64> id = localProductId(reg);
    if (!id)
        return false;
    const RewriteTarget t = RewriteTarget::product(*id);
    if (!costRewriteOffered(t, false, m_oldCost, cost))
        return false;
    if (!rewriteCost(t, {cost, vat, markup, caption}))
        return false;
    // The reference cost moves only after a completed rewrite. A later call then compares with the
    // new cost, while after a refusal the comparison is still with the old one.
    m_oldCost = cost;
    return true;
}

// Does for the copper content what costLeft does for the cost, with the same handling of the
// reference value. Here the insertion state is handed to copperRewriteOffered instead of ending
// the call at once.
bool FitoColturaLogic::copperLeft(const QString& grams) {
    const qint64 reg = value(QStringLiteral("NUMERO_REGISTRAZIONE")).toLongLong();
    if (reg <= 0 || !copperRewriteOffered(inserting, m_oldGrams, grams))
        return false;
    const std::optional<qint64> id = localProductId(reg);
    if (!id)
        return false;
    if (!rewriteCopper(RewriteTarget::product(*id), grams))
        return false;
    m_oldGrams = grams;
    return true;
}

void FitoColturaLogic::updateCostWithVat() {
    // A cost the program cannot compute with keeps the stored cost with VAT:
    // nothing is worked out from it.
    const db::StoredFigure cost = db::figure(value(QStringLiteral("COSTO")));
    if (!cost.isRead())
        return;
    // costWithVat is given a decimal comma, so the point is replaced first. A null cost is passed
    // on as empty text.
    const QString c = cost.isNull() ? QString() : cost.value().toString(4);
    const QString out = costWithVat(c.isEmpty() ? QString() : QString(c).replace(QLatin1Char('.'), QLatin1Char(',')),
                                    value(QStringLiteral("ALIVA")).toString());
    // The result comes back with Italian separators and is stored with a decimal point: "1.234,56"
    // becomes "1234.56". The grouping points must go before the comma is converted; in the reverse
    // order the decimal point would be removed too, leaving "123456". An empty result is stored as
    // null.
    setValue(QStringLiteral("COSTO_CON_IVA"), out.isEmpty() ? QVariant() : QVariant(QString(out).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'))));
}

// Builds the editor's record from an authorisation ID: the product's row first, then the
// authorisation's columns over it. Returns nothing when the account has no such authorisation.
// writeRecord calls it again to learn which columns were changed.
std::optional<QVariantMap> FitoColturaLogic::readRecord(const QVariant& id) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                 {{kAcc, accountUtente()}, {QStringLiteral("ID"), id}});
    if (!q.next())
        return std::nullopt;
    QVariantMap auth = rowOf(q);
    QVariantMap out;
    const qint64 nreg = auth.value(QStringLiteral("FITO_NREG")).toLongLong();
    // The product is found by registration number. If the account does not have it, the record
    // holds just the authorisation's columns and the defaults below.
    if (const std::optional<qint64> pid = localProductId(nreg)) {
        QSqlQuery p = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     {{kAcc, accountUtente()}, {QStringLiteral("ID"), *pid}});
        if (p.next())
            out = rowOf(p);
    }
    out.insert(QStringLiteral("NUMERO_REGISTRAZIONE"), nreg);
    // For columns present in both rows the crop's own value wins, even when it is null, because
    // this overwrites what the product's row supplied.
    for (const char* c : kCentralAuthorisation)
        out.insert(name(c), auth.value(name(c)));
    out.insert(QStringLiteral("NOTE"), auth.value(QStringLiteral("NOTE")));
    out.insert(QStringLiteral("TIPO_COLTURA"), auth.value(QStringLiteral("TIPO_COLTURA")));
    // writeRecord compares against this same result, so showing a null markup as "0" does not by
    // itself count as a change.
    if (out.value(QStringLiteral("PERC_RICARICO")).isNull())
        out.insert(QStringLiteral("PERC_RICARICO"), QStringLiteral("0"));
    return out;
}

namespace {
// Null equals only null, not empty text. Otherwise the text is compared, so "1.5" and "1.50"
// differ here; this is why registered fields are normalised before they reach it.
bool sameText(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}
} // namespace

// Saves the product, then its authorisation on the crop, and returns the authorisation's ID. Each
// of the two is updated if the account already has it and inserted otherwise, so adding a known
// product to a second crop updates the product and inserts only the authorisation.
QVariant FitoColturaLogic::writeRecord(const QVariantMap& v, const QVariant&) {
    DBData& d = MDBData();
    const qint64 nreg = v.value(QStringLiteral("NUMERO_REGISTRAZIONE")).toLongLong();
    const qint64 crop = v.value(QStringLiteral("TIPO_COLTURA")).toLongLong();
    const qint64 centralTc = centralCrop(crop);
    QVariantMap b{{kAcc, accountUtente()}};
    // An opening stock left empty is written as "0", not null.
    auto stock = [&] {
        const QVariant s = v.value(QStringLiteral("GIACENZA_INIZIALE"));
        return s.isNull() ? QVariant(QStringLiteral("0")) : s;
    };
    // A stored record opened here gets only the columns the user changed:
    // what the controls cannot show as stored stays as it is.
    const std::optional<QVariantMap> stored = !inserting && !isNew() ? readRecord(id()) : std::nullopt;
    // Without a stored record to compare with, each column counts as changed and is written.
    auto changed = [&](const QString& c) {
        if (!stored)
            return true;
        const EditorField* f = field(c);
        return f ? !sameText(normalizedValue(v.value(c), f->type), normalizedValue(stored->value(c), f->type))
                 : !sameText(v.value(c), stored->value(c));
    };
    // Product.
    if (const std::optional<qint64> pid = localProductId(nreg)) {
        QStringList set;
        for (const char* c : kProductUpdated)
            if (changed(name(c))) {
                set << name(c) + QStringLiteral(" = :") + name(c);
                b.insert(name(c), v.value(name(c)));
            }
        // An empty value is skipped, so clearing one of these in the editor leaves the stored
        // value as it is.
        for (const char* c : kProductWhenSet)
            if (!isEmptyValue(v.value(name(c)), field(name(c))->type) && changed(name(c))) {
                set << name(c) + QStringLiteral(" = :") + name(c);
                b.insert(name(c), v.value(name(c)));
            }
        if (changed(QStringLiteral("GIACENZA_INIZIALE"))) {
            set << QStringLiteral("GIACENZA_INIZIALE = :GIACENZA_INIZIALE");
            b.insert(QStringLiteral("GIACENZA_INIZIALE"), stock());
        }
        b.insert(QStringLiteral("ID"), *pid);
        // With no changed column the SET list would be empty and the statement invalid, so the
        // update is left out.
        if (!set.isEmpty())
            d.write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET %1 WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
                        .arg(set.join(QStringLiteral(", "))),
                    b);
    } else {
        // These four columns are not in kProductInserted. Adding one of them there would name it
        // twice in the INSERT.
        QStringList cols{QStringLiteral("ID"), kAcc, QStringLiteral("CODICE"), QStringLiteral("GIACENZA_INIZIALE")};
        b.insert(QStringLiteral("ID"), db::nextId(d.main(), QStringLiteral("GEN_FITOFARMACI_ID")));
        b.insert(QStringLiteral("CODICE"), QString::number(nreg));
        b.insert(QStringLiteral("GIACENZA_INIZIALE"), stock());
        for (const char* c : kProductInserted) {
            cols << name(c);
            b.insert(name(c), v.value(name(c)));
        }
        if (b.value(QStringLiteral("PRINCIPIO_ATTIVO")).isNull())
            b.insert(QStringLiteral("PRINCIPIO_ATTIVO"), QString());
        // The template supplies the first colon and the join the others: ID and ACCOUNT give "(ID,
        // ACCOUNT) VALUES (:ID, :ACCOUNT)". Each name in cols therefore needs a bind of the same
        // name.
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO FITOFARMACI (%1) VALUES (:%2)")
                    .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                b);
    }
    // Authorisation on the crop.
    QVariantMap a{{kAcc, accountUtente()}};
    // cols and the binds in a are built side by side, and the update and the insert below both use
    // them.
    QStringList cols;
    for (const char* c : kAuthorisation) {
        cols << name(c);
        a.insert(name(c), v.value(name(c)));
    }
    cols << QStringLiteral("QTA_MAX_ANNO_HA") << QStringLiteral("FITO_NREG") << QStringLiteral("TIPO_COLTURA")
         << QStringLiteral("TIPO_COLTURA_ID_COMUNE") << QStringLiteral("AVVERSITA") << QStringLiteral("AVVERSITA_COLLATERALI");
    // This column has no field of its own in the editor and takes the maximum dose per hectare.
    a.insert(QStringLiteral("QTA_MAX_ANNO_HA"), v.value(QStringLiteral("DOSE_HA_MAX")));
    a.insert(QStringLiteral("FITO_NREG"), nreg);
    a.insert(QStringLiteral("TIPO_COLTURA"), crop);
    a.insert(QStringLiteral("TIPO_COLTURA_ID_COMUNE"), centralTc);
    a.insert(QStringLiteral("AVVERSITA"), v.value(QStringLiteral("AVVERSITA")));
    // Every save rewrites the secondary pest: empty when none is chosen.
    const QString coll = v.value(QStringLiteral("AVVERSITA_COLLATERALI")).toString();
    a.insert(QStringLiteral("AVVERSITA_COLLATERALI"), coll.isEmpty() ? QStringLiteral("") : coll);
    // A null value keeps the column out of the statement, so an update leaves what is stored
    // there.
    for (const char* c : {"UM_FITO", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO"})
        if (!v.value(name(c)).isNull()) {
            cols << name(c);
            a.insert(name(c), v.value(name(c)));
        }
    // The row is looked up by registration and crop, not by the ID of the opened record. A product
    // inserted again on a crop where it is already authorised therefore updates that row instead
    // of adding a second one.
    qint64 id = authorisationId(nreg, crop);
    if (id > 0) {
        // The columns that follow another field change with it.
        const QHash<QString, QString> follows{{QStringLiteral("QTA_MAX_ANNO_HA"), QStringLiteral("DOSE_HA_MAX")},
                                              {QStringLiteral("FITO_NREG"), QStringLiteral("NUMERO_REGISTRAZIONE")},
                                              {QStringLiteral("TIPO_COLTURA_ID_COMUNE"), QStringLiteral("TIPO_COLTURA")}};
        QStringList set;
        // Columns outside the table are checked under their own name. QTA_MAX_ANNO_HA is not a
        // registered field, so it is checked through DOSE_HA_MAX; under its own name an edited
        // dose would go unnoticed and the two would drift apart.
        for (const QString& c : cols)
            if (changed(follows.value(c, c)))
                set << c + QStringLiteral(" = :") + c;
        a.insert(QStringLiteral("ID"), id);
        if (!set.isEmpty())
            d.write(DbRole::Main,
                    QStringLiteral("UPDATE FITO_COLTURA SET %1 WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
                        .arg(set.join(QStringLiteral(", "))),
                    a);
    } else {
        id = db::nextId(d.main(), QStringLiteral("GEN_FITO_COLTURA_ID"));
        a.insert(QStringLiteral("ID"), id);
        cols << QStringLiteral("ID") << kAcc;
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO FITO_COLTURA (%1) VALUES (:%2)")
                    .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                a);
    }
    const QVariant copper = v.value(QStringLiteral("GRAMMI_RAME_PER_100ML_PRODOTTO"));
    const bool ins = inserting;
    // Queued until the commit, so a save that is undone does not reach the central tables or
    // announce success. The values are captured by copy because the function runs after this
    // method has returned.
    UnitOfWork::runAfterCommit(DbRole::Main, [id, nreg, copper, ins] {
        bool ok = true;
        try {
            // A copper content of zero is passed on as null.
            writeCentralCopper(nreg, db::figure(copper).sign() == 0 ? QVariant() : copper);
            writeCentralAuthorisation(id);
        } catch (const std::exception&) {
            // The account's data is already committed here, so a failure cannot undo it and only
            // changes the message shown.
            ok = false;
        }
        showMessage(ok ? savedLabel(ins) + QLatin1Char('.') : notCompletedText());
    });
    return id;
}

// Empty because the work that follows the commit is queued by writeRecord, which has the values at
// hand.
void FitoColturaLogic::afterCommit(qint64) {}

// The two answers named in the text correspond to deleteFito with allCrops false (YES) and true
// (ALL).
QString deleteFitoQuestion(const QString& description, const QString& cropName) {
    return QStringLiteral("Vuoi Cancellare il Fito \r\n\r\n") + description + QStringLiteral("\r\n\r\nSolo per la coltura ") +
           cropName + QStringLiteral("(YES)\r\n\r\no per TUTTE le COLTURE (ALL)?");
}

// Deletes a product's authorisation on one crop, or the product with its authorisations on all
// crops. Returns true only if the unit completed; a product reported as in use ends the call
// before anything is touched.
bool deleteFito(qint64 productId, qint64 cropId, bool allCrops) {
    if (idBusyFitoFertiArt(QString::number(productId), QStringLiteral("FITOFARMACO"), true))
        return false;
    // Two cases must stay apart: an invalid result means there is no such product, while a null
    // means the product exists without a registration number.
    const QVariant nreg = MDBData().scalar(
        DbRole::Main, QStringLiteral("SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{kAcc, accountUtente()}, {QStringLiteral("ID"), productId}});
    try {
        // A product no longer there (or another account's) is told, not
        // taken for deleted.
        if (!nreg.isValid())
            throw RowCountError(QStringLiteral("Il record da eliminare non esiste più."));
        // Both deletions share one unit, so a failure on the product also brings back its
        // authorisations.
        runInUnit([&] {
            if (allCrops) {
                // Without a registration number no authorisation can be matched, so only the
                // product's own row is deleted.
                if (!nreg.isNull())
                    deleteWhere(QStringLiteral("FITO_COLTURA"), Where().eq(QStringLiteral("FITO_NREG"), nreg));
                deleteKeyed(QStringLiteral("FITOFARMACI"), productId);
            } else if (!nreg.isNull()) {
                // Only the authorisation goes and the product stays. The match is on the account's
                // own crop ID, not on the common one that authorisationId uses.
                const Where uses =
                    Where().eq(QStringLiteral("FITO_NREG"), nreg).eq(QStringLiteral("TIPO_COLTURA"), cropId);
                // Counting first turns an authorisation that has already gone into an error for
                // the user, where a delete matching no rows could pass for success.
                if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("FITO_COLTURA"), uses)
                        .sign() <= 0)
                    throw RowCountError(QStringLiteral("Il record da eliminare non esiste più."));
                deleteWhere(QStringLiteral("FITO_COLTURA"), uses);
            }
        });
    } catch (const DbError& e) {
        // Only database errors become a message and a false result; other exceptions pass on to
        // the caller.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv::products
