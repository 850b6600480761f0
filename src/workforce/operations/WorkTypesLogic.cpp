/*
 * Holds the rules for showing, deleting and colouring work types, and the cell colours of two
 * grids. A colour chosen as a hint is stored by assignWorkTypeColour in TIPOLAVO and turned back
 * into a QColor by markerColour, so the two must agree on the spelling. The grid rules start each
 * cell from white and replace it only when the row gives a reason.
 */
#include "WorkTypesLogic.h"
#include "data/StoredFigure.h"

#include "base/Decimal.h"
#include "registries/worktypes/TipoLavo.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::workforce::ops {

bool workTypeShown(const QString& kind, const QString& grouping, const QVariant& rowKind,
                   const QVariant& rowGrouping) {
    // An empty kind shows every row, even if a grouping is given; the grouping narrows the rows
    // only within a chosen kind.
    if (kind.isEmpty())
        return true;
    if (rowKind.toString() != kind)
        return false;
    return grouping.isEmpty() || rowGrouping.toString() == grouping;
}

QString workTypeDeleteRefusal(qint64 id) {
    // An empty string means that the work type may be deleted.
    return registries::TipoLavoLogic::isSystemId(id) ? QString::fromLatin1(kWorkTypeNotDeletable) : QString();
}

const QStringList& markerHints() {
    static const QStringList h{"black",  "brown", "green", "blue", "purple", "red",
                               "orange", "yellow", "white", "gray", "Null"};
    return h;
}

void assignWorkTypeColour(qint64 id, const QString& hint) {
    // The hint "Null", in any case, stores a null that still has the string type. Other hints are
    // stored in lower case, so "Brown" becomes "brown", the form markerColour compares with.
    const QVariant value = hint.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0
                               ? QVariant(QMetaType(QMetaType::QString))
                               : QVariant(hint.toLower());
    updateKeyed(QStringLiteral("TIPOLAVO"), {{QStringLiteral("COLORE"), value}}, id);
}

QColor markerColour(const QVariant& stored) {
    if (stored.isNull())
        return {};
    const QString v = stored.toString().trimmed();
    if (v.isEmpty() || v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return {};
    // Brown and orange have their shades fixed here and must be tested before the general rule at
    // the end, which would look them up by name.
    if (v == QLatin1String("brown"))
        return QColor(0x8B, 0x45, 0x13);
    if (v == QLatin1String("orange"))
        return QColor(0xFF, 0x8C, 0x00);
    // Values already written as "$..." or "cl..." are looked up as they stand; a plain hint first
    // gets the prefix, so "red" becomes "clred".
    if (v.startsWith(QLatin1Char('$')) || v.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return colorFromName(v);
    return colorFromName(QStringLiteral("cl") + v);
}

QColor workKindColour(const QVariant& kind) {
    if (kind.isNull())
        return {};
    const QString k = kind.toString();
    if (k == QLatin1String("MANUALE"))
        return QColor(0x00, 0x80, 0x00);
    if (k == QLatin1String("MECCANICA"))
        return QColor(0xFF, 0xFF, 0x00);
    if (k == QLatin1String("COMUNICAZIONE"))
        return QColor(0xFF, 0x00, 0x00);
    // Any other kind that isn't null ends here, an empty text included; a null kind has no colour.
    return QColor(0x00, 0xFF, 0xFF);
}

GridRule workTypeGridRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        look.font = Qt::white;
        QColor special;
        if (c.field == QLatin1String("COLORE"))
            special = markerColour(c.row(QStringLiteral("COLORE")));
        else if (c.field == QLatin1String("TIPO_LAVORAZIONE"))
            special = workKindColour(c.row(QStringLiteral("TIPO_LAVORAZIONE")));
        // An invalid colour means that the row has none, and the cell keeps its white font.
        if (special.isValid())
            look.font = special;
    };
    return r;
}

GridRule worksGridRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        look.font = Qt::white;
        const QString f = c.field;
        if (f == QLatin1String("FONTE")) {
            const QString s = c.row(QStringLiteral("FONTE")).toString();
            // A FONTE that matches none of the three names, an empty one included, gets the last
            // colour.
            look.font = s == QLatin1String("OPERATORI")      ? QColor(0x00, 0xFF, 0x00)
                        : s == QLatin1String("TERZISTI ORA") ? QColor(0xFF, 0xA5, 0x00)
                        : s == QLatin1String("TERZISTI HA")  ? QColor(0xFF, 0x00, 0x00)
                                                             : QColor(0x00, 0xFF, 0xFF);
        } else if (f == QLatin1String("NOME_AZ_CHE") || f == QLatin1String("NOME_AZ_DOVE")) {
            const QString colour =
                c.row(f == QLatin1String("NOME_AZ_CHE") ? QStringLiteral("COLORE_AZ_CHE") : QStringLiteral("COLORE_AZ_DOVE"))
                    .toString();
            // An empty colour or clWindowText counts as no choice, so the company's name stays
            // white.
            if (!colour.isEmpty() && colour.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) != 0) {
                const QColor col = colorFromName(colour);
                if (col.isValid())
                    look.font = col;
            }
        } else if (f == QLatin1String("RAGGRUPPAMENTO")) {
            if (c.row(f).toString() == QLatin1String("NESSUNO"))
                look.font = QColor(0xFF, 0x45, 0x00);
        } else if (f == QLatin1String("COSTO")) {
            // Marks a cost of exactly zero in red; negative costs stay white.
            if (db::figure(c.row(f)).sign() == 0)
                look.font = QColor(0xFF, 0x00, 0x00);
        } else if (f == QLatin1String("ORE_60") || f == QLatin1String("ORE_100")) {
            if (db::figure(c.row(QStringLiteral("ORE_100"))).sign() == 0)
                look.font = QColor(0xFF, 0x00, 0x00);
        }
    };
    return r;
}

} // namespace orv::workforce::ops
