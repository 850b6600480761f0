/*
 * Tells whether the id lists about to be written in a row fit their columns. The column name
 * drives the check: its ending marks it as an id list, and its caption is what a refusal calls the
 * field. The length test itself is left to overlongForColumn.
 */
#include "toolkit/editors/IdLists.h"

#include "toolkit/editors/TextLimits.h"

#include <QHash>

namespace orv {

QString idListCaption(const QString& column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("LUOGHI_IDS"), QStringLiteral("Luoghi")},
        {QStringLiteral("PODERI_IDS"), QStringLiteral("Poderi")},
        {QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("Appezzamenti")},
        {QStringLiteral("ATR_IDS"), QStringLiteral("Attrezzature")},
        {QStringLiteral("ATTREZZATURA_IDS"), QStringLiteral("Attrezzature")},
        {QStringLiteral("VARIETA_IDS"), QStringLiteral("Varietà")},
        {QStringLiteral("OPERATORE_IDS"), QStringLiteral("Operatori")},
        {QStringLiteral("OPERATORI_IDS"), QStringLiteral("Operatori")},
        {QStringLiteral("PRODOTTI_IDS"), QStringLiteral("Prodotti")}};
    // A column outside the table gets its caption from db::columnWords, so a new id list needs an
    // entry only when those words don't suit.
    return captions.value(column, db::columnWords(column));
}

QString overlongIdList(DbRole role, const QString& table, const QList<QPair<QString, QVariant>>& columns) {
    for (const auto& [column, value] : columns) {
        if (!column.endsWith(QLatin1String("_IDS")))
            continue;
        // The first refusal ends the loop, so the order of `columns` decides which field is named
        // when several lists are too long.
        const QString no = overlongForColumn(idListCaption(column), value.toString(), ColumnRef{role, table, column});
        if (!no.isEmpty())
            return no;
    }
    return {};
}

} // namespace orv
