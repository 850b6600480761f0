/*
 * Removes companies, places, farms and plots of the current account once nothing is found to
 * depend on them. Each delete takes the id from the row, asks idBusy, counts linked records where
 * these would block it, and leaves at the first obstacle. Only then does it pass a callback with
 * the row deletes to deleteDocsAndImg, whose answer it returns. Plots differ: their vertices and
 * vine-row pieces go with them, and the callback may go on to the farm and the place, where the
 * order of the steps decides what the counts see.
 */
#include "land/browser/LandDeletes.h"

#include "land/browser/IdBusy.h"
#include "land/LandSql.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/records/Documents.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::land {

namespace {

// Table and column enter the statement as plain text, so callers must pass fixed names; the
// account and the value are bound.
qint64 countOf(const char* table, const char* column, qint64 value) {
    SqlText q(QStringLiteral("SELECT COUNT(*) FROM "));
    q << QLatin1String(table) << QStringLiteral(" WHERE ACCOUNT = ");
    q << q.bind(accountUtente()) << QStringLiteral(" AND ") << QLatin1String(column) << QStringLiteral(" = ")
      << q.bind(value);
    QSqlQuery r = q.run();
    return r.next() ? r.value(0).toLongLong() : 0;
}

// A missing, null or non-numeric field reads as 0, which the id <= 0 tests of the deletes turn
// away.
qint64 idOf(const QSqlRecord& row, const char* f = "ID") { return row.value(QLatin1String(f)).toLongLong(); }
QString idText(qint64 id) { return QString::number(id); }

void refuse(const QString& text) { Prompter::instance().message(text, Prompter::Kind::Warning); }

} // namespace

// The count and the linked text are joined directly, so linked must start with its own space: 3
// and " Poderi Collegati." give "3 Poderi Collegati." on the second line.
QString linkedRefusal(const QString& what, qint64 count, const QString& linked) {
    return what + QStringLiteral(" non eliminabile") + QStringLiteral("\r\n") + QString::number(count) + linked;
}

qint64 farmsOfPlace(qint64 place) { return countOf("PODERE", "LUOGO", place); }
qint64 plotsOfPlace(qint64 place) { return countOf("APPEZZAMENTO", "LUOGO", place); }
qint64 plotsOfFarm(qint64 farm) { return countOf("APPEZZAMENTO", "PODERE", farm); }
qint64 farmsOfCompany(qint64 company) { return countOf("PODERE", "AZIENDA", company); }

bool deleteCompany(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    // The id test comes first, so idBusy is not asked about a row without an id.
    if (id <= 0 || idBusy(QStringLiteral("123456"), QStringLiteral("AZIENDA_ID"), idText(id), true))
        return false;
    // A company with farms would leave them without owner.
    if (const qint64 n = farmsOfCompany(id); n > 0) {
        refuse(linkedRefusal(QStringLiteral("Azienda"), n, QStringLiteral(" Poderi Collegati.")));
        return false;
    }
    return deleteDocsAndImg(row, QStringLiteral("AZIENDA"),
                            QStringLiteral("L'Azienda ") + row.value(QStringLiteral("NOME")).toString(), id,
                            [id] { deleteKeyed(QStringLiteral("AZIENDA"), id); });
}

// Farms and plots are counted separately because a plot carries its own LUOGO beside its PODERE,
// and can hang on a place that has no farm. With 2 farms and 5 plots the user is told of the 2
// farms only.
bool deletePlace(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    if (id <= 0 || idBusy(QStringLiteral("123456"), QStringLiteral("LUOGHI_IDS"), idText(id), true))
        return false;
    if (const qint64 n = farmsOfPlace(id); n > 0) {
        refuse(linkedRefusal(QStringLiteral("Luogo"), n, QStringLiteral(" Poderi Collegati.")));
        return false;
    }
    if (const qint64 n = plotsOfPlace(id); n > 0) {
        refuse(linkedRefusal(QStringLiteral("Luogo"), n, QStringLiteral(" Appezzamenti Collegati.")));
        return false;
    }
    return deleteDocsAndImg(row, QStringLiteral("LUOGO"),
                            QStringLiteral("La Località ") + row.value(QStringLiteral("NOME")).toString(), id,
                            [id] { deleteKeyed(QStringLiteral("LUOGO"), id); });
}

bool deleteFarm(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    const qint64 place = idOf(row, "LUOGO");
    if (id <= 0 || idBusy(QStringLiteral("12345"), QStringLiteral("PODERI_IDS"), idText(id), true))
        return false;
    // The farm being deleted is still in the table, so a count of 1 means it is the last one of
    // its place. In that case the place's own id must be free too, although the place itself is
    // not removed here. With two farms the place is not asked about.
    if (farmsOfPlace(place) == 1 && idBusy(QStringLiteral("123456"), QStringLiteral("LUOGHI_IDS"), idText(place), true))
        return false;
    if (const qint64 n = plotsOfFarm(id); n > 0) {
        refuse(linkedRefusal(QStringLiteral("Podere"), n, QStringLiteral(" Appezzamenti Collegati.")));
        return false;
    }
    return deleteDocsAndImg(row, QStringLiteral("PODERE"),
                            QStringLiteral("Il Podere ") + row.value(QStringLiteral("NOME")).toString(), id,
                            [id] { deleteKeyed(QStringLiteral("PODERE"), id); });
}

bool deletePlot(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    const qint64 farm = idOf(row, "PODERE");
    const qint64 place = idOf(row, "LUOGO");
    if (id <= 0 || idBusy(QStringLiteral("12345"), QStringLiteral("APPEZZAMENTI_IDS"), idText(id), true))
        return false;
    // The same rule as for the last farm: a count of 1 is this plot itself, and the place must
    // then be free as well.
    if (plotsOfPlace(place) == 1 && idBusy(QStringLiteral("123456"), QStringLiteral("LUOGHI_IDS"), idText(place), true))
        return false;
    return deleteDocsAndImg(
        row, QStringLiteral("APPEZZAMENTO"), QStringLiteral("L'Appezzamento ") + row.value(QStringLiteral("NOME")).toString(),
        id, [=] {
            // Vertices and vine-row pieces point to the plot by its id, so they go before it and
            // no row is left naming a plot that is gone.
            deleteWhere(QStringLiteral("VERTICE"), Where().eq(QStringLiteral("APPEZZAMENTO"), id));
            deleteWhere(QStringLiteral("SUBFILARE"), Where().eq(QStringLiteral("APPEZZAMENTO"), id));
            // Must precede the counts below. While the plot's row exists, plotsOfFarm and
            // plotsOfPlace still include it and neither farm nor place could reach 0.
            deleteKeyed(QStringLiteral("APPEZZAMENTO"), id);
            // Asked whether or not the farm and the place turn out to be removable. A "no" ends
            // the callback with only the plot and its parts deleted.
            if (!Prompter::instance().question(followUpQuestion()))
                return;
            // The farm goes only when no other plot lies in it, the place
            // only when no other farm or plot does, and neither while the
            // records of other areas use it.
            if (farm > 0 && plotsOfFarm(farm) == 0 &&
                !idBusy(QStringLiteral("12345"), QStringLiteral("PODERI_IDS"), idText(farm), true))
                deleteKeyed(QStringLiteral("PODERE"), farm);
            // Comes after the farm because a farm just deleted no longer counts: a place with one
            // farm and one plot now has 0 and 0 and can go. If the farm was kept and lies in this
            // place, the count of 1 keeps the place too.
            if (place > 0 && farmsOfPlace(place) == 0 && plotsOfPlace(place) == 0 &&
                !idBusy(QStringLiteral("123456"), QStringLiteral("LUOGHI_IDS"), idText(place), true))
                deleteKeyed(QStringLiteral("LUOGO"), place);
        });
}

} // namespace orv::land
