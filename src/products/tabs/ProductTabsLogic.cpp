/*
 * Decides which rows of the two stock lists pass and which colour a ledger cell takes. Both row
 * predicates end in the same radio and description tests; the product one first compares crop,
 * active ingredient and adversities. Nothing is kept between calls: the answer depends on the
 * arguments alone.
 */
#include "products/tabs/ProductTabsLogic.h"

namespace orv::products {

namespace {

QString text(const QVariantMap& row, const char* column) { return row.value(QString::fromLatin1(column)).toString().trimmed(); }

bool radioMatches(const QVariantMap& row, BioRadio r) {
    switch (r) {
    case BioRadio::Tutti: return true;
    // A row whose BIO_CONSENTITO is empty or missing passes neither Bio nor Conv.
    case BioRadio::Bio: return text(row, "BIO_CONSENTITO") == QLatin1String("TRUE");
    case BioRadio::Conv: return text(row, "BIO_CONSENTITO") == QLatin1String("FALSE");
    case BioRadio::Sqnpi: return text(row, "SQNPI_CONSENTITO") == QLatin1String("TRUE");
    }
    return true;
}

bool descriptionMatches(const QVariantMap& row, const QString& d) {
    return d.isEmpty() || text(row, "DESCRIZIONE").toUpper().contains(d.toUpper());
}

} // namespace

bool fitoRowMatches(const QVariantMap& row, const FitoFilter& f) {
    if (f.crop > 0 && row.value(QStringLiteral("TIPO_COLTURA")).toLongLong() != f.crop)
        return false;
    if (!f.principio.isEmpty() && text(row, "PRINCIPIO_ATTIVO") != f.principio)
        return false;
    if (!f.avversita.isEmpty() && text(row, "AVVERSITA") != f.avversita)
        return false;
    if (!f.avversitaColl.isEmpty() && text(row, "AVVERSITA_COLLATERALI") != f.avversitaColl)
        return false;
    return radioMatches(row, f.radio) && descriptionMatches(row, f.descrizione);
}

bool fertiRowMatches(const QVariantMap& row, BioRadio radio, const QString& descrizione) {
    // Sqnpi counts as Tutti here, so SQNPI_CONSENTITO is not tested for a fertiliser.
    return radioMatches(row, radio == BioRadio::Sqnpi ? BioRadio::Tutti : radio) && descriptionMatches(row, descrizione);
}

QColor ledgerColor(const QString& azione, bool movimentazioneColumn, const Decimal& qta) {
    // Tested first, so a label holding INI is yellow in each column, even with a + or - in it.
    if (azione.contains(QLatin1String("INI")))
        return QColor(Qt::yellow);
    if (azione.contains(QLatin1String("GIACENZA ATTUALE")))
        return qta > Decimal() ? QColor(0x00, 0xFF, 0x00) : QColor(Qt::red);
    if (movimentazioneColumn) {
        if (azione.contains(QLatin1Char('+')))
            return QColor(Qt::green);
        // A label holding both signs has already returned green above.
        if (azione.contains(QLatin1Char('-')))
            return azione.contains(QLatin1String("APP")) ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::red);
    }
    return {};
}

} // namespace orv::products
