/*
 * Works out the date spans and year lists that windows filter by, and puts them into combo boxes,
 * date pickers and spin boxes. A month and year chosen as text go through periodOf, whose first
 * and last day setDTPDate writes into a pair of pickers. yearList supplies the years for both the
 * combo boxes and the spin box. Current dates come from Clock or from the `today` argument, not
 * straight from the system.
 */
#include "toolkit/editors/Periods.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/grids/GridValues.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace orv {

using namespace gridvalues;

// ---- Periods -------------------------------------------------------------------------------------------

void setCBMeseeAnno(QComboBox* cbMese, QComboBox* cbAnno, bool AncheilMese) {
    const QDate today = Clock::today();
    if (cbMese) {
        // The month is looked up as two digits, March as "03"; without AncheilMese the month box
        // is left with nothing chosen.
        if (AncheilMese)
            SelectItemsFromCB(cbMese, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        else
            cbMese->setCurrentIndex(-1);
    }
    if (cbAnno)
        SelectItemsFromCB(cbAnno, QString::number(today.year()));
}

QPair<QDate, QDate> periodOf(const QString& Mese, const QString& Anno, const QDate& today) {
    bool ok = false;
    int year = Anno.trimmed().toInt(&ok);
    // A year that is blank, not a number or not positive falls back to that of `today`.
    if (!ok || year <= 0)
        year = today.year();
    if (!Mese.trimmed().isEmpty() && Mese.trimmed() != QLatin1String("ANNO")) {
        // A month that can't be read or lies outside 1 to 12 isn't refused: it falls through to
        // the whole year, as blank and "ANNO" do.
        const int month = CsvCol(Mese.trimmed(), QLatin1Char('-'), 1).trimmed().toInt(&ok);
        if (ok && month >= 1 && month <= 12) {
            const QDate first(year, month, 1);
            // Stepping back from the next month's first day gives the right length: for February
            // 2024, 1 March less one day is 29 February.
            return {first, first.addMonths(1).addDays(-1)};
        }
    }
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

void setDTPDate(QDateTimeEdit* dtpDaData, QDateTimeEdit* dtpAData, const QString& Mese, const QString& Anno) {
    const auto [from, to] = periodOf(Mese, Anno, Clock::today());
    for (auto [dtp, d] : {std::pair{dtpDaData, from}, std::pair{dtpAData, to}}) {
        if (!dtp)
            continue;
        // Must come before setDate, because DTPFormatData puts today's date in the picker.
        if (isDatePickerEmpty(dtp))
            DTPFormatData(dtp);
        dtp->setDate(d);
    }
}

void DTPFormatData(QDateTimeEdit* DTP) {
    // A picker that already holds a date is left untouched, format included.
    if (!DTP || !isDatePickerEmpty(DTP))
        return;
    DTP->setSpecialValueText(QString());
    DTP->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTP->setDate(Clock::today());
}

QStringList yearList(const QDate& today, int back, int ahead, YearOrder order) {
    QStringList out;
    const int y = today.year();
    // Runs from newest to oldest: in 2024 with back 2 and ahead 1 it gives 2025, 2024, 2023, 2022.
    for (int i = y + ahead; i >= y - back; --i)
        out << QString::number(i);
    if (order == YearOrder::OldestFirst)
        std::reverse(out.begin(), out.end());
    return out;
}

void addYearItems(QComboBox* cb, const QStringList& years, const QDate& today) {
    if (!cb)
        return;
    cb->addItems(years);
    showClockYear(cb, today);
}

void showClockYear(QComboBox* cb, const QDate& today) {
    if (!cb || cb->count() == 0)
        return;
    // A blank first item stands for no year chosen and wins over the current year.
    if (cb->itemText(0).isEmpty()) {
        cb->setCurrentIndex(0);
        return;
    }
    const int now = cb->findText(QString::number(today.year()));
    cb->setCurrentIndex(now >= 0 ? now : 0);
}

void setYearRange(QSpinBox* spin, const QDate& today, int back, int ahead) {
    if (!spin)
        return;
    const QStringList years = yearList(today, back, ahead, YearOrder::OldestFirst);
    // Needs a list that isn't empty, so back + ahead must not be negative. The range is set before
    // the value because a spin box clamps its value to the range in force.
    spin->setRange(years.first().toInt(), years.last().toInt());
    spin->setValue(today.year());
}

} // namespace orv
