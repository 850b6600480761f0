/*
 * Brings coordinates and fixed-list choices into the form the records keep: a coordinate is parsed
 * and printed anew, a list choice is matched without its outer blanks and replaced by the list's
 * own item.
 */
#include "land/editors/LandEditing.h"
#include "base/Decimal.h"

#include "land/editors/AppezzamentoLogic.h"

namespace orv::land {

QVariant coordinateText(const QVariant& v, int decimals) {
    if (v.isNull() || !v.isValid())
        return {};
    const QString raw = v.toString().trimmed();
    bool ok = false;
    const double d = raw.toDouble(&ok);
    if (raw.isEmpty() || !ok)
        return {};
    QString t = Decimal::withoutTrailingZeros(QString::number(d, 'f', decimals));
    // A tiny negative such as -0.00000001 prints as "-0.0000000" at 7 decimals, which can be cut
    // to "-0"; it is kept as plain zero.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

QStringList shownItems(const QStringList& items) {
    QStringList out;
    for (const QString& i : items)
        out << i.trimmed();
    return out;
}

QVariant storedItem(const QVariant& value, const QStringList& items) {
    if (value.isNull() || !value.isValid())
        return value;
    const QString t = value.toString().trimmed();
    for (const QString& i : items)
        if (!t.isEmpty() && i.trimmed() == t)
            return i;
    return value;
}

void storeListItems(QVariantMap& values) {
    const struct {
        const char* column;
        QStringList items;
    } lists[] = {{"PERIODICITA_PAGAMENTO", AppezzamentoLogic::periodicita()},
                 {"IRRIGAZIONE", AppezzamentoLogic::formeIrrigazione()}};
    for (const auto& l : lists) {
        const QString c = QString::fromLatin1(l.column);
        // Just the columns already in the map are rewritten, so a partial record gains no keys.
        if (values.contains(c))
            values[c] = storedItem(values.value(c), l.items);
    }
}

} // namespace orv::land
