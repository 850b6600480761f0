/*
 * Works out the text colours and icons for the cells of the land grids. Small readers turn row
 * values into flags, colours and dates; on them rest the row colours of places, farms and plots
 * and, for places and plots, a cell function that overrides single columns. The same rules are
 * handed out in two ways: registered under the grid names, or applied straight to one cell through
 * landCellLook.
 */
#include "land/browser/LandLooks.h"

#include "land/LandRules.h"

#include "base/Clock.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridValues.h"

namespace orv::land {

using namespace gridvalues;

namespace {

// These colours also serve as states: plotStateIcon compares its colour with red and yellow, so
// the constants must stay distinct.
const QColor kStateWhite(0xFF, 0xFF, 0xFF), kStateRed(0xFF, 0x00, 0x00), kStateYellow(0xFF, 0xFF, 0x00),
    kStateGreen(0x00, 0xFF, 0x00);

// isTrue and isFalse are not opposites: a blank or unknown text is neither, so activeRowColor
// paints a row red only on an explicit FALSE.
bool isTrue(const QVariant& v) { return text(v).trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }
bool isFalse(const QVariant& v) { return text(v).trimmed().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0; }

QVariant field(const RowValues& row, const char* name) { return row(QLatin1String(name)); }

// A stored colour name: "clWindowText" is the grid's own colour (white on
// the dark grids); a name that is no colour leaves the cell as it is.
QColor storedColor(const QVariant& v) {
    const QString name = text(v).trimmed();
    if (name.isEmpty())
        return {};
    if (name.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0)
        return kStateWhite;
    return colorFromName(name);
}

QDate referenceDate(const RowValues& row) {
    const QDate d = toDate(field(row, "DATA_RIF"));
    return d.isValid() ? d : Clock::today();
}

QColor activeRowColor(const RowValues& row) { return isFalse(field(row, "ATTIVO")) ? kStateRed : kStateWhite; }

// Columns are recognised by their caption, so the strings here must equal the titles given in
// placesList. Sede is touched only when true, while Disagi. gets one of two colours in either
// case.
void placeCell(const GridCell& cell, CellLook& look) {
    if (cell.title == QLatin1String("Sede")) {
        if (isTrue(cell.row(QStringLiteral("SEDE"))))
            look.font = kStateGreen;
    } else if (cell.title == QLatin1String("Disagi.")) {
        look.font = isTrue(cell.row(QStringLiteral("LUOGO_DISAGIATO"))) ? kStateYellow : kStateGreen;
    }
}

void plotCell(const GridCell& cell, CellLook& look) {
    const RowValues& row = cell.row;
    if (cell.title == QLatin1String("Att")) {
        look.icon = plotStateIcon(toDate(field(row, "DATA_VENDITA")), toDate(field(row, "DATA_ATTIVAZIONE")),
                                  referenceDate(row), field(row, "AZIENDA").toLongLong());
    } else if (cell.title == QLatin1String("Azienda")) {
        // A stored COLORE wins over the state colour; without one the company name follows the
        // plot's state.
        const QColor c = storedColor(field(row, "COLORE"));
        look.font = c.isValid() ? c : plotStateColor(toDate(field(row, "DATA_VENDITA")),
                                                     toDate(field(row, "DATA_ATTIVAZIONE")), referenceDate(row));
    } else if (cell.title == QLatin1String("Descrizione")) {
        const QColor c = storedColor(field(row, "COLORE_APZ"));
        if (c.isValid())
            look.font = c;
    }
}

} // namespace

// Both comparisons are strict, so the day itself still counts as active. A plot sold on 31/07/2022
// is white on that day and red from 01/08/2022; one activated on 01/08/2022 is yellow on 31/07 and
// white from 01/08. The sale is tested first and wins when both apply; an invalid sale or
// activation date is ignored.
QColor plotStateColor(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d) {
    if (dataVendita.isValid() && dataVendita < d)
        return kStateRed;
    return dataAttivazione.isValid() && dataAttivazione > d ? kStateYellow : kStateWhite;
}

// The company is tested before the dates, so an unassigned plot shows its own icon even when sold
// or not yet active.
int plotStateIcon(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d, qint64 company) {
    if (company == kGenericCompany)
        return kIconPlotUnassigned;
    const QColor c = plotStateColor(dataVendita, dataAttivazione, d);
    return c == kStateRed ? kIconPlotEnded : c == kStateYellow ? kIconPlotNotYet : kIconPlotActive;
}

namespace {

GridRule placesRule() {
    GridRule r;
    r.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) { return activeRowColor(row); };
    r.cell = &placeCell;
    return r;
}

GridRule farmsRule() {
    GridRule r;
    r.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) { return activeRowColor(row); };
    return r;
}

GridRule plotsRule() {
    GridRule r;
    // The date handed in by the grid is ignored; a plot row is judged by its own DATA_RIF, or by
    // today when that is missing.
    r.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) {
        return plotStateColor(toDate(field(row, "DATA_VENDITA")), toDate(field(row, "DATA_ATTIVAZIONE")),
                              referenceDate(row));
    };
    r.cell = &plotCell;
    return r;
}

} // namespace

// For the companies grid, or a name not known here, the rule stays empty and the parameters mark
// the row by ATTIVA instead.
CellLook landCellLook(const QString& gridName, const QString& title, const QString& fieldName, const RowValues& row) {
    GridRule rule;
    GridLookParams params{gridName, QString(), QString(), MarkMode::None};
    if (gridName == QLatin1String(kGridPlaces)) {
        rule = placesRule();
        params.table = QStringLiteral("LUOGO");
    } else if (gridName == QLatin1String(kGridFarms)) {
        rule = farmsRule();
        params.table = QStringLiteral("PODERE");
    } else if (gridName == QLatin1String(kGridPlots)) {
        rule = plotsRule();
        params.table = QStringLiteral("APPEZZAMENTO");
    } else {
        params.table = QStringLiteral("AZIENDA");
        params.markedField = QStringLiteral("ATTIVA");
        params.mark = MarkMode::Boolean;
    }
    return cellLook(params, &rule, title, fieldName, row, Clock::today(), false);
}

void registerLandGridRules(AreaRegistry& areas) {
    areas.addGridRule(QString::fromLatin1(kGridPlaces), placesRule());
    areas.addGridRule(QString::fromLatin1(kGridFarms), farmsRule());
    areas.addGridRule(QString::fromLatin1(kGridPlots), plotsRule());
}

} // namespace orv::land
