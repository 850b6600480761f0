/*
 * Answers the console's questions from plain values and records: whether an account stands in a
 * configured list, which days a month covers, and whether an operator may be deleted.
 * PrintSelection derives its dates from month and year by way of choose() and monthPeriod(), so
 * the two should be changed through its methods and not field by field.
 */
#include "ConsoleLogic.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "land/browser/IdBusy.h"
#include "toolkit/Conversions.h"
#include "toolkit/records/Documents.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::workforce {

bool consultantImportShown(int account) {
    const QString fallback = QString::fromLatin1(kImportAccountsDefault);
    const QString list = Installation::hasCurrent()
                             ? Installation::current().text(QString::fromLatin1(kImportAccountsSetting), fallback)
                             : fallback;
    // Whole entries are compared after trimming, so "100, 1022,," admits 100 and 1022, while
    // account 10 does not match 100.
    for (const QString& a : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (a.trimmed() == QString::number(account))
            return true;
    return false;
}

Period monthPeriod(int month, int year) {
    if (month < 1 || month > 12)
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    // The last day is found as the day before the next month begins, which also settles leap
    // years: for 2 and 2024, 1 March less one day is 29 February.
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QString monthYearLabel(const QDate& today) {
    return getMeseNome(today.month()).toUpper() + QStringLiteral("  ") + QString::number(today.year());
}

void PrintSelection::reset(const QDate& today) {
    aziendaDove = tipoLavo = azienda = operatore = luogo = 0;
    choose(today.month(), today.year());
}

void PrintSelection::choose(int newMonth, int newYear) {
    month = newMonth;
    year = newYear;
    const Period p = monthPeriod(month, year);
    from = p.from;
    to = p.to;
}

QStringList consoleTabCaptions() {
    return {QStringLiteral("Operatori"),     QStringLiteral("Entrate Uscite"), QStringLiteral("Timbrature"),
            QStringLiteral("Comunicazioni"), QStringLiteral("Localizza"),      QStringLiteral("Statistiche")};
}

QString appLoginRefusal() { return QStringLiteral("Record non Cancellabile xchè abilitato APP."); }

// The checks run from the cheapest to the deletion itself, and the first refusal ends the method
// with nothing deleted.
bool deleteOperatoreRU(const QSqlRecord& row) {
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (id <= 0)
        return false;
    // Both a null and a 0 count as having no app login.
    const QVariant app = row.value(QStringLiteral("ID_UTENTE_ACC_APP"));
    if (!app.isNull() && app.toLongLong() != 0) {
        Prompter::instance().message(appLoginRefusal());
        return false;
    }
    if (land::idBusy(QStringLiteral("12345"), QStringLiteral("OPERATORE"), QString::number(id), true))
        return false;
    return deleteDocsAndImg(row, QStringLiteral("OPERATORI"),
                            QStringLiteral("L'Operatore ") + row.value(QStringLiteral("NOME")).toString(), id,
                            [id] { deleteKeyed(QStringLiteral("OPERATORI"), id); });
}

} // namespace orv::workforce
