/*
 * Builds the derived values that treatment rows and product lists share: the grouping and month
 * codes, the plot count, the PDF names and the text and key of a list entry. The functions keep no
 * state and read no database, so the same input gives the same text. ProductKey::fromListEntry
 * undoes what listKey and listText do, taking the kind from the mark and the id from the key.
 */
#include "notebook/editor/TreatmentRows.h"

namespace orv::notebook {

QString groupingCode(const QDate& day, const QVariant& model, const QVariant& crop) {
    // Null, zero, a negative id and text that is no number count as not chosen.
    auto chosen = [](const QVariant& v) { return !v.isNull() && v.isValid() && v.toLongLong() > 0; };
    if (!day.isValid() || !chosen(model) || !chosen(crop))
        return QString::fromLatin1(rows::kNoGroupingCode);
    return QStringLiteral("TP;%1;%2;%3")
        .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(model.toLongLong())
        .arg(crop.toLongLong());
}

QString monthCode(const QDate& day) {
    static const char* const months[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                                         "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
    if (!day.isValid())
        return {};
    // Month 9 reads index 8, "SETTEMBRE", and gives "SET"; the validity test above keeps the index
    // within 0 to 11.
    return QString::fromLatin1(months[day.month() - 1]).left(3);
}

QString plotsOfFarm(int selected, int active) { return QStringLiteral("%1 di %2").arg(selected).arg(active); }

QString dosagePdfName(qint64 treatmentId, DosagePdf which) {
    const char* tail = which == DosagePdf::HaAtr ? "HA_ATR.pdf" : which == DosagePdf::AtrHa ? "ATR_HA.pdf" : "QTA_LU.pdf";
    return (QString::number(treatmentId) + QLatin1Char('_') + QString::fromLatin1(tail)).toLower();
}

std::optional<ProductKey> ProductKey::fromListEntry(qint64 key, const QString& text) {
    if (text.contains(QLatin1String("(FI)")))
        return fito(key);
    // Key 10042 marked "(FE)" is fertiliser 42.
    if (text.contains(QLatin1String("(FE)")))
        return ferti(key - kFertiliserOffset);
    return std::nullopt;
}

QString ProductKey::listText(const QString& description) const {
    return description + (kind == Kind::Fito ? QStringLiteral(" (FI)") : QStringLiteral(" (FE)"));
}

QString summaryProductName(const QString& listText) {
    const int paren = listText.indexOf(QLatin1Char('('));
    return (paren < 0 ? listText : listText.left(paren)).left(10).trimmed();
}

} // namespace orv::notebook
