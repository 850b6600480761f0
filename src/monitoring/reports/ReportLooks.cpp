/*
 * Chooses font colours for the report grids from the values of the row being drawn. The two rule
 * builders wrap the colour functions in callbacks that a grid runs for its rows and cells; both
 * cell callbacks go through reportCellColor(), which turns stored colour names into colours with
 * markerColor(). An empty optional means that the cell keeps the look it already has.
 */
#include "monitoring/reports/ReportLooks.h"

#include "toolkit/grids/ColorNames.h"

namespace orv::monitoring {

namespace {
const QColor kStandardGreen{0x00, 0x80, 0x00};
const QColor kBrightGreen{0x00, 0xFF, 0x00};
// The quoted forms hold the bytes as blue, green, red, the reverse of the QColor arguments.
const QColor kOrange{0xFF, 0x8C, 0x00};   // "$008CFF"
const QColor kBrown{0x8B, 0x45, 0x13};    // "$13458B"

// A stored 0 counts as a value, because its text is "0".
bool hasValue(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); }
} // namespace

std::optional<QColor> markerColor(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    if (n.compare(QLatin1String("brown"), Qt::CaseInsensitive) == 0)
        return kBrown;
    if (n.compare(QLatin1String("orange"), Qt::CaseInsensitive) == 0)
        return kOrange;
    // Names with "$" or "cl" go through as they are; a bare "red" is looked up as "clred".
    bool ok = false;
    const QColor c = (n.startsWith(QLatin1Char('$')) || n.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
                         ? colorFromName(n, &ok)
                         : colorFromName(QStringLiteral("cl") + n, &ok);
    return ok ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<QColor> reportCellColor(const QString& title, const RowValues& row) {
    if (title == QLatin1String("Segnalazione"))
        return markerColor(row(QStringLiteral("COLORE")).toString());
    if (title == QLatin1String("Mda"))
        return row(QStringLiteral("MODIFICATO")).toString() == QLatin1String("MEV") ? kOrange : kBrightGreen;
    if (title == QLatin1String("TAG"))
        return hasValue(row(QStringLiteral("DATA_LAVORAZIONE"))) ? kOrange : kBrightGreen;
    // Type grids carry the colour as COLOR, whereas report rows carry it as COLORE.
    if (title == QLatin1String("COLORE"))
        return markerColor(row(QStringLiteral("COLOR")).toString());
    return std::nullopt;
}

QColor reportRowColor(const RowValues& row) {
    return hasValue(row(QStringLiteral("LAVORAZIONE"))) ? kStandardGreen : QColor();
}

GridRule reportListRule() {
    GridRule r;
    r.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) { return reportRowColor(row); };
    r.cell = [](const GridCell& cell, CellLook& look) {
        if (hasValue(cell.row(QStringLiteral("LAVORAZIONE"))))
            return;   // the whole row is green
        if (const std::optional<QColor> c = reportCellColor(cell.title, cell.row))
            look.font = *c;
    };
    return r;
}

GridRule reportTypesRule() {
    GridRule r;
    // The title check keeps "Mda" and "TAG" out, which would otherwise turn bright green even
    // without their fields.
    r.cell = [](const GridCell& cell, CellLook& look) {
        if (cell.title == QLatin1String("Segnalazione") || cell.title == QLatin1String("COLORE"))
            if (const std::optional<QColor> c = reportCellColor(cell.title, cell.row))
                look.font = *c;
    };
    return r;
}

} // namespace orv::monitoring
