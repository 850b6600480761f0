/*
 * Turns plot and farm rows, selected grid records and stored map names into the texts and file
 * paths the land browser shows. The name lists come from one pass over the plots, which gathers
 * names and areas together, and a second pass over the farms when the groups are places. Areas and
 * vine counts are summed in a FigureTotal, and its isRead() decides whether the sum or the figure
 * that stopped it is printed. The custom map functions all reduce the stored path through
 * customMapPath first. Nothing is remembered between calls; only the timing log leaves a trace, on
 * disk.
 */
#include "land/browser/LandBrowserLogic.h"

#include "land/LandRules.h"
#include "land/LandSql.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "data/ExactValues.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/pictures/Images.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace orv::land {

namespace {

// A variety's planted m² in the browser's lists: whole metres, or the figure
// that stops the sum, whole.
QString varietySurface(const db::FigureTotal& t) {
    return t.isRead() ? t.value().rounded(0).toItalian(0, false) : t.shown(2);
}

} // namespace

namespace {

// An entry goes in whole or not at all, its line feed counted in the limit. A dropped entry does
// not close the list: with 250 characters of 256 used, a line of 10 is left out, yet a following
// line of 6 still fits.
void appendLimited(QString& list, const QString& entry, int limit) {
    if (list.size() + entry.size() <= limit)
        list += entry;
}

} // namespace

QHash<qint64, NameLists> loadNameLists(NameListLevel level, const QDate& d) {
    QHash<qint64, NameLists> out;
    const int account = accountUtente();
    // A column name cannot be a bound value, so it is spliced into the statement as text; it can
    // only be one of these two literals.
    const char* groupColumn = level == NameListLevel::Place ? "LUOGO" : "PODERE";

    // Plots, with the names of their two varieties.
    SqlText q(QStringLiteral("SELECT A."));
    // The left join keeps plots that have no matching variety, since their names still belong in
    // the list. Ordering by name and then id fixes the order of plots with equal names, and so
    // which ones the length limit leaves out.
    q << QLatin1String(groupColumn)
      << QStringLiteral(", A.NOME, A.DATA_VENDITA, A.DATA_ATTIVAZIONE, A.VARIETA_COLTURA, V.NOME_VARIETA, "
                        "A.VARIETA_SPECIFICA, A.SUPERFICIE_VITATA FROM APPEZZAMENTO A "
                        "LEFT JOIN VARIETA_COLTURA V ON V.ID = A.VARIETA_COLTURA AND V.ACCOUNT = A.ACCOUNT "
                        "WHERE A.ACCOUNT = ")
      << q.bind(account) << QStringLiteral(" ORDER BY A.NOME, A.ID");
    struct VarietyTotals {
        // Variety name and id, in name order: varieties of one name (clones)
        // each keep their own line.
        QMap<QPair<QString, qint64>, bool> order;
        QHash<qint64, db::FigureTotal> bySpecific;    // planted variety -> m²
    };
    // Kept apart from the text until all plots are read, because a variety's area may be spread
    // over several of them.
    QHash<qint64, VarietyTotals> varieties;
    QSqlQuery r = q.run();
    while (r.next()) {
        // A null group column reads as 0, so plots without a farm gather under key 0 at farm
        // level.
        const qint64 group = r.value(0).toLongLong();
        const QDate vendita = gridvalues::toDate(r.value(2));
        const QDate attivazione = gridvalues::toDate(r.value(3));
        NameLists& n = out[group];
        appendLimited(n.apz,
                      r.value(1).toString() +
                          (plotFlagOn(vendita, attivazione, d) ? QStringLiteral(" ") : QStringLiteral(" (NON ATT)")) +
                          QLatin1Char('\n'),
                      640);
        // Every plot is offered to the name list above, but only those plotCountsOn accepts for
        // the date reach the varieties. The mark in the name and this test are two separate rules.
        if (plotCountsOn(vendita, attivazione, d)) {
            VarietyTotals& v = varieties[group];
            if (!r.value(4).isNull())
                v.order.insert(qMakePair(r.value(5).toString(), r.value(4).toLongLong()), true);
            // Without the null test, areas of plots with no planted variety would be pooled under
            // id 0.
            if (!r.value(6).isNull())
                v.bySpecific[r.value(6).toLongLong()].add(db::figure(db::value(r, 7)));
        }
    }
    // The hash gives the groups in no fixed order, which does no harm: each one writes only to its
    // own lists.
    for (auto it = varieties.cbegin(); it != varieties.cend(); ++it) {
        NameLists& n = out[it.key()];
        for (auto v = it->order.cbegin(); v != it->order.cend(); ++v)
            appendLimited(n.varieta,
                          v.key().first + QStringLiteral(" mq ") + varietySurface(it->bySpecific.value(v.key().second)) +
                              QLatin1Char('\n'),
                          256);
    }

    // At farm level this pass is skipped and poderi stays empty.
    if (level == NameListLevel::Place) {
        SqlText f(QStringLiteral("SELECT LUOGO, NOME, DATA_VENDITA FROM PODERE WHERE ACCOUNT = "));
        f << f.bind(account) << QStringLiteral(" ORDER BY NOME, ID");
        QSqlQuery fr = f.run();
        while (fr.next()) {
            const bool active = farmActiveOn(gridvalues::toDate(fr.value(2)), d);
            // The index operator also creates the entry of a place that has farms but no plots. A
            // place with neither is absent from the result.
            appendLimited(out[fr.value(0).toLongLong()].poderi,
                          fr.value(1).toString() + (active ? QString() : QStringLiteral(" (NON ATT)")) +
                              QLatin1Char('\n'),
                          640);
        }
    }
    return out;
}

// The column name alone picks the format, and the match is case-sensitive. A numeric column added
// to the panels must be entered in one of these lists, or it falls through to the plain text.
QString panelText(const QString& field, const QVariant& v) {
    static const QStringList money{QStringLiteral("AFFITTO")};
    static const QStringList measures{QStringLiteral("DISTANZA_FILARI"), QStringLiteral("DISTANZA_VITI")};
    static const QStringList whole{QStringLiteral("SUPERFICIE_COLTIVATA"), QStringLiteral("SUPERFICIE_VITATA"),
                                   QStringLiteral("N_CEPPI"),              QStringLiteral("N_FILARI"),
                                   QStringLiteral("DA_FILARE"),            QStringLiteral("A_FILARE"),
                                   QStringLiteral("LUOGHI_COUNT"),         QStringLiteral("PODERE_COUNT"),
                                   QStringLiteral("APPEZZAMENTO_COUNT")};
    if (money.contains(field) || measures.contains(field))
        return formatListValue(v, ColumnFormat::Decimal, 2);
    if (whole.contains(field))
        return formatListValue(v, ColumnFormat::Integer);
    return gridvalues::text(v);
}

QString multiSelectionHint(const QString& whatPlural) {
    return QStringLiteral("Per selezionare più ") + whatPlural +
           QStringLiteral("  tenere premuto il tasto CTRL e cliccare con il MOUSE la riga da SELEZIONARE");
}

// The number in brackets counts all selected rows, while null or blank figures are left out of the
// sums. Three rows with areas 1000, blank and 234 give "(3)Sup.Coltivata  1.234". A record lacking
// the column yields a null value and is skipped in the same way.
QString selectionTotalText(const QList<QSqlRecord>& selected) {
    if (selected.isEmpty())
        return {};
    // A plot the program cannot compute with stops its total, which says so
    // with the figure whole.
    db::FigureTotal surface, vines;
    for (const QSqlRecord& r : selected) {
        const QVariant s = r.value(QStringLiteral("SUPERFICIE_VITATA"));
        if (!s.isNull() && !s.toString().trimmed().isEmpty())
            surface.add(db::figure(s));
        const QVariant c = r.value(QStringLiteral("N_CEPPI"));
        if (!c.isNull() && !c.toString().trimmed().isEmpty())
            vines.add(db::figure(c));
    }
    // Rounding is done once, on the finished sum: 0,4 and 0,4 show as 1, where rounding each row
    // first would give 0.
    const auto shown = [](const db::FigureTotal& t) {
        return t.isRead() ? t.value().rounded(0).toItalian(0, true) : t.shown(2);
    };
    return QStringLiteral("(") + QString::number(selected.size()) + QStringLiteral(")") +
           QStringLiteral("Sup.Coltivata  ") + shown(surface) + QStringLiteral(" - ") + QStringLiteral("N.Ceppi  ") +
           shown(vines);
}

QString timingLogPath() { return tmpFolder() + QStringLiteral("/logTerreni.csv"); }

// Time and step are joined with nothing between them, so a step that wants its own column must
// begin with the separator.
void timingLog(const QString& step, bool first) {
    // The log only measures: a failed write never stops the browser.
    (void)WriteFile(timingLogPath(), Clock::now().time().toString(QStringLiteral("hh:mm:ss.zzz")) + step, first);
}

// "C:\Mappe\vigna.jpg" becomes "C:/Mappe/vigna.jpg", then "vigna.jpg", and ends as the FILARI
// folder plus that name. A path ending in a slash leaves no name and gives an empty result.
QString customMapPath(const QString& mappaPath) {
    QString name = mappaPath.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    // The two dot names contain no slash and so survive the cut above; they would point at a
    // folder instead of a picture.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return imagesDbFolder() + QStringLiteral("/FILARI/") + name;
}

// Only the part after the last dot counts, so "pianta.v2.jpg" gives "jpg". The file need not
// exist.
QString mapExtension(const QString& mappaPath) {
    const QString ext = QFileInfo(customMapPath(mappaPath)).suffix();
    return ext.isEmpty() ? QStringLiteral("png") : ext;
}

// The disk is looked at on each call, so the caption follows a picture that is added or removed. A
// custom map is found by mappaPath alone, the other kind by account and placeId.
QString placeMapCaption(bool custom, const QString& mappaPath, qint64 placeId) {
    if (custom) {
        const QString path = customMapPath(mappaPath);
        return !path.isEmpty() && QFileInfo::exists(path) ? QStringLiteral("...")
                                                          : QStringLiteral("Immagine Personalizzata NON caricata nel Luogo");
    }
    const QString png = getFileNameEPathImgDB(accountUtente(), QStringLiteral("LUOGO"), 0, placeId,
                                              QStringLiteral("png"), QStringLiteral("IMG1"), false);
    return !png.isEmpty() && QFileInfo::exists(png) ? QStringLiteral("...")
                                                    : QStringLiteral("Non è stata creata nessuna mappa degli Apz");
}

} // namespace orv::land
