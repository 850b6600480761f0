/*
 * Holds the rules of one fertiliser record without touching a widget: it takes texts as typed and
 * writes the derived columns. The editor calls applyOpeningDefaults once before showing the
 * record, then percentagesLeft, vatChosen, costLeft and copperLeft as fields are left.
 * rememberCost and rememberCopper must run before the matching "left" call, since a rewrite is
 * offered by comparing the old text with the new one. The rewrites themselves are done by the
 * registry functions on the row that target() names.
 */
#include "products/editors/FertilizzantiLogic.h"

#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"

namespace orv::products {

namespace {
const QString kNpk = QStringLiteral("COMPOSIZIONE_NPK");
}

FertilizzantiLogic::FertilizzantiLogic()
    : TableEditorLogic(QStringLiteral("FERTILIZZANTI"), QStringLiteral("GEN_FERTILIZZANTI_ID")) {
    // The required fields, in the order the closing check lists them.
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("TIPO_FERTILIZZANTE"), FieldType::Text, QStringLiteral("Tipo Fertilizzante"));
    addField(QStringLiteral("CON_ATOMIZZATORE"), FieldType::Text, QStringLiteral("Con Atomizzatore"));
    addField(kNpk, FieldType::Text, QStringLiteral("Composizione NPK"));
    addField(QStringLiteral("PERC_RICARICO"), FieldType::Decimal, QStringLiteral("% Ricarico Vendita"));
    addField(QStringLiteral("ALIVA"), FieldType::Decimal, QStringLiteral("Aliquota Iva"));
    addField(QStringLiteral("DOSE_HA_MAX"), FieldType::Decimal, QStringLiteral("Dose Massima HA"));
    addField(QStringLiteral("UM"), FieldType::Text, QStringLiteral("Unità di misura"));
    // From here on the fields have no caption and are not among the required ones.
    addField(QStringLiteral("FORNITORE"), FieldType::Key);
    addField(QStringLiteral("PRODUTTORE"), FieldType::Text);
    addField(QStringLiteral("DURATA_MESI"), FieldType::Integer);
    for (const char* f : {"AZOTO_PERC", "FOSFORO_PERC", "POTASSIO_PERC", "AZOTO_QTA_UM", "FOSFORO_QTA_UM",
                          "POTASSIO_QTA_UM", "COSTO", "COSTO_CON_IVA", "GRAMMI_RAME_PER_100G_PRODOTTO",
                          "GRAMMI_RAME_PER_100ML_PRODOTTO", "GIACENZA_INIZIALE", "DOSE_HA_MIN", "DOSE_HL_MAX"})
        addField(QString::fromLatin1(f), FieldType::Decimal);
    addField(QStringLiteral("MICRO_ELEMENTI_UNO_DESC"), FieldType::Text);
    addField(QStringLiteral("BIO_CONSENTITO"), FieldType::Text);
    addField(QStringLiteral("NOTE"), FieldType::Text);
}

void FertilizzantiLogic::applyOpeningDefaults(bool /*editing*/) {
    // Kept apart from isNew(), which describes the record now; copperLeft needs to know how the
    // editor was opened and checks both.
    m_openedOnNew = isNew();
    // Defaults go into a new record only: a stored one keeps its empty columns.
    if (!isNew())
        return;
    // Stock and composition are filled in just when empty, so a value already set on the new
    // record stays. The four settings after them are written regardless.
    if (value(QStringLiteral("GIACENZA_INIZIALE")).isNull())
        setValue(QStringLiteral("GIACENZA_INIZIALE"), 0);
    if (value(kNpk).isNull())
        setValue(kNpk, QStringLiteral("0 - 0 - 0"));
    setValue(QStringLiteral("BIO_CONSENTITO"), QStringLiteral("TRUE"));
    setValue(QStringLiteral("CON_ATOMIZZATORE"), QStringLiteral("TRUE"));
    setValue(QStringLiteral("PERC_RICARICO"), 0);
    setValue(QStringLiteral("ALIVA"), 10);
}

// "26" gives 0.26 and "8" gives 0.08. The two decimals are a real limit: 0.4 percent is 0.004 and
// comes out as 0.00.
Decimal FertilizzantiLogic::perUnit(const QString& percent) { return (stoDecimal(percent) / Decimal(100)).rounded(2); }

// Uses the texts themselves, only trimmed, so "12,5", "" and " 30 " become "12,5 - 0 - 30" with
// the comma kept.
QString FertilizzantiLogic::npkText(const QString& n, const QString& p, const QString& k) {
    auto part = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed(); };
    return part(n) + QStringLiteral(" - ") + part(p) + QStringLiteral(" - ") + part(k);
}

void FertilizzantiLogic::percentagesLeft(const QString& n, const QString& p, const QString& k) {
    const QList<QPair<const char*, QString>> parts = {{"AZOTO", n}, {"FOSFORO", p}, {"POTASSIO", k}};
    for (const auto& [name, text] : parts) {
        const QString f = QString::fromLatin1(name);
        bool ok = false;
        const Decimal d = stoDecimal(text, &ok);
        // An empty or unreadable percentage is stored as null, while the quantity on the next line
        // still gets a number. A blank can thus be told from a typed 0.
        setValue(f + QStringLiteral("_PERC"), text.trimmed().isEmpty() || !ok ? QVariant() : d.toVariant());
        setValue(f + QStringLiteral("_QTA_UM"), perUnit(text).toVariant());
    }
    setValue(kNpk, npkText(n, p, k));
}

// costWithVat gives an empty text when cost or rate is missing, and the column then becomes null
// instead of 0. The rate is stored on its own, so it is kept even without a cost.
void FertilizzantiLogic::vatChosen(const QString& cost, const QString& vat) {
    const QString withVat = costWithVat(cost, vat);
    setValue(QStringLiteral("COSTO_CON_IVA"), withVat.isEmpty() ? QVariant() : stoDecimal(withVat).toVariant());
    setValue(QStringLiteral("ALIVA"), vat.trimmed().isEmpty() ? QVariant() : stoDecimal(vat).toVariant());
}

QString FertilizzantiLogic::vatItem(const QVariant& aliva) {
    if (aliva.isNull() || aliva.toString().trimmed().isEmpty())
        return QStringLiteral("10");
    // A rate past what the program computes with shows whole.
    const db::StoredFigure rate = db::figure(aliva);
    if (!rate.isRead())
        return rate.shownAtLeast(0, false);
    const Decimal d = rate.value();
    // A whole rate is padded to two digits to match the items of vatRates(): 4 becomes "04", 22
    // stays "22". Without the padding the combo would get a second entry for 4.
    if (d.rounded(0) == d)
        return QStringLiteral("%1").arg(d.toInteger(), 2, 10, QLatin1Char('0'));
    return d.toItalian(2, false);
}

// Built from the current ID at each call, not kept from the opening.
RewriteTarget FertilizzantiLogic::target() const { return RewriteTarget::fertiliser(id().toLongLong()); }

bool FertilizzantiLogic::costLeft(const QString& cost, const QString& vat, const QString& markup) {
    // First, and unconditionally: the cost with VAT and the rate are brought up to date even when
    // no rewrite is offered.
    vatChosen(cost, vat);
    if (!costRewriteOffered(target(), isNew(), m_oldCost, cost))
        return false;
    // Without a rewrite the method ends here, with COSTO and the remembered cost unchanged.
    if (!rewriteCost(target(), {cost, vat, markup}))
        return false;
    // The row now holds what the rewrite wrote.
    setValue(QStringLiteral("COSTO"), cost.trimmed().isEmpty() ? Decimal().toVariant() : stoDecimal(cost).toVariant());
    setValue(QStringLiteral("COSTO_CON_IVA"), stoDecimal(costWithVat(cost, vat)).toVariant());
    setValue(QStringLiteral("ALIVA"), stoDecimal(vat).toVariant());
    // The rewritten cost is the new starting point, so leaving the field again with the same text
    // does not compare with the older figure.
    m_oldCost = cost;
    return true;
}

bool FertilizzantiLogic::copperLeft(const QString& grams) {
    // Two separate bars: an editor opened on a new fertiliser is told to copperRewriteOffered, and
    // a record that is still new ends the method in any case.
    if (!copperRewriteOffered(m_openedOnNew, m_oldGrams, grams) || isNew())
        return false;
    if (!rewriteCopper(target(), grams))
        return false;
    m_oldGrams = grams;
    return true;
}

// The blank first entry means no type chosen yet; the type is a required field.
QStringList FertilizzantiLogic::tipi() {
    return {QString(), QStringLiteral("FOGLIARE"), QStringLiteral("FERTIRRIGAZIONE"), QStringLiteral("ORGANICO"),
            QStringLiteral("SPAGLIO"), QStringLiteral("ALTRO")};
}

QStringList FertilizzantiLogic::units() {
    return {QString(), QStringLiteral("KG"), QStringLiteral("LT"), QStringLiteral("PZ")};
}

QStringList FertilizzantiLogic::vatRates() { return {QStringLiteral("04"), QStringLiteral("10"), QStringLiteral("22")}; }

// Sorted by the query, then trimmed, with blanks and repeats dropped: "A", "A " and "" add a
// single "A". The comparison is case-sensitive. The leading empty entry stands for no producer.
QStringList FertilizzantiLogic::producers() {
    QStringList out{QString()};
    const auto rows = ListSource(QStringLiteral("FERTILIZZANTI"))
                          .columns(QStringLiteral("PRODUTTORE"))
                          .where(Where().notNull(QStringLiteral("PRODUTTORE")))
                          .orderBy(QStringLiteral("PRODUTTORE"))
                          .rows();
    for (const QVariantList& r : rows) {
        const QString p = r.value(0).toString().trimmed();
        if (!p.isEmpty() && !out.contains(p))
            out << p;
    }
    return out;
}

} // namespace orv::products
