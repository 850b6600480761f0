/*
 * Turns the choices of the filter panel into row predicates for the register lists and says which
 * controls each tab shows. Facts that a row does not carry itself are first read by
 * loadFilterLookups; the predicate builders then copy the filter and what they need of the lookups
 * into a lambda that tests one record without touching the database. The lookups must therefore
 * come from the same filter as the predicate. The remaining functions map a tab to its layout,
 * municipality statement or title.
 */
#include "land/browser/LandFilters.h"

#include "land/LandRules.h"
#include "land/LandSql.h"

#include "data/Session.h"

namespace orv::land {

namespace {

// A NULL or non-numeric field gives 0, so such a row fails the comparison with any chosen id other
// than 0.
qint64 idField(const QSqlRecord& r, const char* f) { return r.value(QLatin1String(f)).toLongLong(); }

bool activityMatches(const BrowserFilter& f, const QSqlRecord& r) {
    if (f.activity == BrowserFilter::Activity::All)
        return true;
    // The comparison is case-sensitive and only TRUE counts as active: NULL, blank or other text
    // falls on the inactive side, so a row belongs to exactly one of the two.
    const bool active = r.value(QStringLiteral("ATTIVO")).toString().trimmed() == QLatin1String("TRUE");
    return f.activity == BrowserFilter::Activity::Active ? active : !active;
}

bool municipalityMatches(const BrowserFilter& f, const QSqlRecord& r) {
    return f.municipality.isEmpty() ||
           r.value(QStringLiteral("COD_NAZIONALE_COMUNE")).toString().trimmed() == f.municipality.trimmed();
}

QSet<qint64> idsOf(QSqlQuery q) {
    QSet<qint64> out;
    while (q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

} // namespace

bool containsText(const QVariant& text, const QString& needle) {
    if (needle.isEmpty())
        return true;
    return text.toString().contains(needle, Qt::CaseInsensitive);
}

FilterLookups loadFilterLookups(const BrowserFilter& f) {
    FilterLookups l;
    const int account = accountUtente();
    // Both sets are read whichever tab asks, and stay empty without the box; the predicates look
    // into them only when f.unused is set.
    if (f.unused) {
        {
            SqlText q(QStringLiteral("SELECT L.ID FROM LUOGO L WHERE L.ACCOUNT = "));
            q << q.bind(account)
              << QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM APPEZZAMENTO AP WHERE AP.ACCOUNT = L.ACCOUNT "
                                "AND AP.LUOGO = L.ID)");
            l.unusedPlaces = idsOf(q.run());
        }
        {
            SqlText q(QStringLiteral("SELECT P.ID FROM PODERE P WHERE P.ACCOUNT = "));
            q << q.bind(account)
              << QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM APPEZZAMENTO AP WHERE AP.ACCOUNT = P.ACCOUNT "
                                "AND AP.PODERE = P.ID)");
            l.unusedFarms = idsOf(q.run());
        }
    }
    // Three outcomes: no value when no plot is chosen, the farm's id when the plot exists, and -1
    // when it does not. A plot whose PODERE is NULL gives 0, which like -1 equals no farm with a
    // positive id.
    if (f.plot) {
        SqlText q(QStringLiteral("SELECT PODERE FROM APPEZZAMENTO WHERE ACCOUNT = "));
        q << q.bind(account) << QStringLiteral(" AND ID = ") << q.bind(*f.plot);
        QSqlQuery r = q.run();
        // A plot that is gone narrows the farms to none.
        l.farmOfPlot = r.next() ? r.value(0).toLongLong() : -1;
    }
    return l;
}

// An empty function, not one that accepts every row, is returned when nothing narrows the places:
// LandRegister::applyPredicate takes it as the sign to switch filtering off without fetching all
// rows. Company, farm, plot, crop and variety are not looked at, so a filter with only those set
// also gives the empty function.
RowPredicate placesPredicate(const BrowserFilter& f, const FilterLookups& l) {
    if (!f.place && f.municipality.isEmpty() && f.search.isEmpty() && !f.unused &&
        f.activity == BrowserFilter::Activity::All)
        return {};
    // The lambda holds copies of the filter and the set, so it stays valid after both arguments
    // are gone.
    return [f, unused = l.unusedPlaces](const QSqlRecord& r) {
        const qint64 id = idField(r, "ID");
        if (f.place && id != *f.place)
            return false;
        if (!municipalityMatches(f, r))
            return false;
        if (!f.search.isEmpty() && !containsText(r.value(QStringLiteral("NOME")), f.search) &&
            !containsText(r.value(QStringLiteral("NOME_BREVE")), f.search))
            return false;
        if (f.unused && !unused.contains(id))
            return false;
        return activityMatches(f, r);
    };
}

// The conditions add up: with farm 4 chosen and a plot lying in farm 7, no row is left, since one
// id cannot equal both.
RowPredicate farmsPredicate(const BrowserFilter& f, const FilterLookups& l) {
    if (!f.company && !f.place && !f.farm && !f.plot && f.municipality.isEmpty() && f.search.isEmpty() && !f.unused &&
        f.activity == BrowserFilter::Activity::All)
        return {};
    return [f, unused = l.unusedFarms, farmOfPlot = l.farmOfPlot](const QSqlRecord& r) {
        const qint64 id = idField(r, "ID");
        if (f.company && idField(r, "AZIENDA") != *f.company)
            return false;
        if (f.place && idField(r, "LUOGO") != *f.place)
            return false;
        if (f.farm && id != *f.farm)
            return false;
        // A chosen plot narrows the farms to the plot's own.
        if (f.plot && farmOfPlot && id != *farmOfPlot)
            return false;
        if (!municipalityMatches(f, r))
            return false;
        // An empty search needs no test of its own, because containsText accepts an empty needle.
        if (!containsText(r.value(QStringLiteral("NOME")), f.search))
            return false;
        if (f.unused && !unused.contains(id))
            return false;
        return activityMatches(f, r);
    };
}

// The lookups stay unnamed because a plot row carries all it is tested on; the parameter keeps the
// signature equal to that of the places and farms.
RowPredicate plotsPredicate(const BrowserFilter& f, const FilterLookups&) {
    if (!f.company && !f.place && !f.farm && !f.plot && f.municipality.isEmpty() && f.search.isEmpty() && !f.crop &&
        !f.variety && !f.unused && f.activity == BrowserFilter::Activity::All)
        return {};
    return [f](const QSqlRecord& r) {
        if (f.company && idField(r, "AZIENDA") != *f.company)
            return false;
        if (f.place && idField(r, "LUOGO") != *f.place)
            return false;
        if (f.farm && idField(r, "PODERE") != *f.farm)
            return false;
        if (f.plot && idField(r, "ID") != *f.plot)
            return false;
        if (!municipalityMatches(f, r))
            return false;
        if (!containsText(r.value(QStringLiteral("NOME")), f.search))
            return false;
        if (f.crop && idField(r, "TIPO_COLTURA") != *f.crop)
            return false;
        if (f.variety && idField(r, "VARIETA_COLTURA") != *f.variety)
            return false;
        // The plots made by the app and not yet given to a company.
        if (f.unused && idField(r, "AZIENDA") != kGenericCompany)
            return false;
        return activityMatches(f, r);
    };
}

RowPredicate companiesPredicate(const BrowserFilter& f) {
    if (f.search.isEmpty())
        return {};
    return [needle = f.search](const QSqlRecord& r) { return containsText(r.value(QStringLiteral("NOME")), needle); };
}

// The flags start as false, so a case names only what its tab shows; a tab without a case would
// show no controls.
FilterLayout filterLayout(LandTab tab) {
    FilterLayout l;
    switch (tab) {
    case LandTab::Companies:
        l.company = l.crop = l.municipality = true;
        break;
    case LandTab::Places:
        l.date = l.municipality = true;
        l.checkBox = QStringLiteral("Non in USO");
        break;
    case LandTab::Farms:
        l.date = l.company = l.place = l.municipality = true;
        l.checkBox = QStringLiteral("Non in USO");
        break;
    case LandTab::Plots:
        l.date = l.company = l.place = l.farm = l.crop = l.variety = l.municipality = true;
        l.checkBox = QStringLiteral("Non Assegnati");
        break;
    case LandTab::Statistics:
        l.date = l.company = l.place = l.farm = l.plot = l.crop = l.variety = l.municipality = true;
        break;
    case LandTab::CropPlan:
        l.keepDate = true;
        l.company = l.place = l.farm = l.plot = l.crop = l.variety = l.municipality = true;
        break;
    }
    return l;
}

// The caller binds :ACCOUNT. Both statements use the same aliases in the same order, so one reader
// can serve both; ORDER BY 2 sorts by name, and the cast makes the crop plan's code a text.
QString municipalitiesSql(LandTab tab) {
    if (tab == LandTab::CropPlan)
        return QStringLiteral("SELECT DISTINCT CAST(COD_ISTAT AS VARCHAR(12)) AS COD_ISTAT, NOME_COMUNE "
                              "FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT ORDER BY 2");
    return QStringLiteral("SELECT DISTINCT COD_NAZIONALE_COMUNE AS COD_ISTAT, LOCALITA AS NOME_COMUNE "
                          "FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND LOCALITA > '' ORDER BY 2");
}

QString summaryTitle(LandTab tab) {
    switch (tab) {
    case LandTab::Companies: return QStringLiteral("RIEPILOGO AZIENDE COME DA FILTRO");
    case LandTab::Plots: return QStringLiteral("RIEPILOGO APPEZZAMENTI COME DA FILTRO");
    case LandTab::Farms: return QStringLiteral("RIEPILOGO PODERI COME DA FILTRO");
    case LandTab::Places: return QStringLiteral("RIEPILOGO LUOGHI COME DA FILTRO");
    default: return {};
    }
}

} // namespace orv::land
