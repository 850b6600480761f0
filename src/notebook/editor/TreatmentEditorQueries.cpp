// Statement text of the treatment editor. Tables and columns are constants of
// this file; ids, dates and texts are bound, and every per-account table
// carries the current account.
#include "notebook/editor/TreatmentEditorData.h"
#include "base/Latin1.h"
#include "toolkit/OperatorName.h"
#include "notebook/editor/TreatmentRows.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "toolkit/editors/IdLists.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::notebook::editordata {

namespace {

using land::SqlText;

// Blanks around the word and letter case do not matter, so " true " counts as set. A null column
// reads as an empty text and is false, and so is any other text, such as "1" or "SI".
bool isTrueTreatmentEditorQueries(const QVariant& v) { return v.toString().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }
// Keeps "no id" apart from an id of 0: toLongLong() on a null column would return 0, which a
// caller could not tell from a stored value.
std::optional<qint64> optId(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}
// A list that land::parseIds rejects with an exception comes back empty, so callers see a
// malformed list and a blank one alike, and one bad row does not stop the reading of the others.
QList<qint64> ids(const QVariant& v) {
    try {
        return land::parseIds(v.toString());
    } catch (...) {
        return {};
    }
}
// The table name is joined into the statement text because a name cannot be bound; it comes only
// from the two constants, picked by the flag.
QString table(bool planned) { return latin1(planned ? rows::kPlanned : rows::kTreatments); }

// "the plot is in use at the day" over alias a, the day bound.
QString inUse(SqlText& s, const QString& a, const QDate& day) {
    // The day is bound once and its placeholder stands in both conditions, so the two ends of the
    // period are judged on the same day.
    const QString d = s.bind(day);
    // The sale day is excluded and the activation day included; a null date leaves that end open.
    // A plot activated on 1 March and sold on 10 May is in use from 1 March to 9 May.
    return QStringLiteral(" AND (%1.DATA_VENDITA IS NULL OR %1.DATA_VENDITA > %2)"
                          " AND (%1.DATA_ATTIVAZIONE IS NULL OR %1.DATA_ATTIVAZIONE <= %2)")
        .arg(a, d);
}

// Expects a query that has already been run, with the id in column 0 and the text in column 1.
// Each statement handed to it must keep that order in its SELECT.
QList<Item> items(QSqlQuery q) {
    QList<Item> out;
    while (q.next())
        out << Item{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// Reads column 0 of a query already run. Nulls are skipped, since they would otherwise enter the
// list as id 0.
QList<qint64> idColumn(QSqlQuery q) {
    QList<qint64> out;
    while (q.next())
        if (!q.value(0).isNull())
            out << q.value(0).toLongLong();
    return out;
}

} // namespace

// The stored farm and plot lists are turned into ids here, and a list that cannot be parsed leaves
// the model without those ids rather than failing the whole reading.
QList<Model> models() {
    SqlText s(QStringLiteral("SELECT ID, NOME, TIPO_COLTURA, TIPO_SUPERFICIE, SQNPI, BIO, PODERI_IDS, APPEZZAMENTI_IDS, "
                             "LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" ORDER BY NOME, ID");
    QSqlQuery q = s.run();
    QList<Model> out;
    while (q.next()) {
        Model m;
        m.id = q.value(0).toLongLong();
        m.name = q.value(1).toString();
        m.crop = optId(q.value(2));
        m.surfaceKind = q.value(3).toString().trimmed();
        m.sqnpi = isTrueTreatmentEditorQueries(q.value(4));
        m.bio = isTrueTreatmentEditorQueries(q.value(5));
        m.farms = ids(q.value(6));
        m.plots = ids(q.value(7));
        // Only tells whether the places column holds any text. The ids in it are not parsed, so a
        // malformed list still counts as land.
        m.hasLand = !q.value(8).toString().trimmed().isEmpty();
        out << m;
    }
    return out;
}

// Lists crops flagged for treatments that at least one plot of the account grows. EXISTS is used
// instead of a join so that a crop on ten plots still appears once.
QList<Item> treatedCrops() {
    SqlText s(QStringLiteral("SELECT c.ID, c.NOME FROM TIPO_COLTURA c WHERE c.ACCOUNT = "));
    const QString acc = s.bind(accountUtente());
    s << acc << QStringLiteral(" AND c.ID > 999 AND UPPER(c.TRATTAMENTI) = 'TRUE' AND EXISTS (SELECT 1 FROM APPEZZAMENTO a "
                               "WHERE a.ACCOUNT = ")
      << acc << QStringLiteral(" AND a.TIPO_COLTURA = c.ID) ORDER BY c.NOME, c.ID");
    return items(s.run());
}

// Gives one offer for each pairing of an authorisation row with a product of the same registration
// number. A product authorised for three crops thus yields three offers, with the same idFito and
// different idFitoTc. The inner join leaves out products that have no authorisation row at all.
QList<FitoOffer> fitoOffers() {
    SqlText s(QStringLiteral(
        "SELECT DISTINCT r.ID AS ID_FITO_TC, b.ID AS ID_FITO, b.DESCRIZIONE, r.FITO_NREG, r.TIPO_COLTURA, r.UM_FITO, "
        "b.COSTO, r.DOSE_HA_MIN, r.DOSE_HA_MAX, r.NOTE, b.BIO_CONSENTITO, b.SQNPI_CONSENTITO, b.ETICHETTA, "
        "r.AVVERSITA, r.AVVERSITA_COLLATERALI, b.PRINCIPIO_ATTIVO, b.GRAMMI_RAME_PER_100G_PRODOTTO, "
        "b.GRAMMI_RAME_PER_100ML_PRODOTTO FROM FITO_COLTURA r JOIN FITOFARMACI b ON b.ACCOUNT = r.ACCOUNT AND "
        "r.FITO_NREG = b.NUMERO_REGISTRAZIONE WHERE r.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" ORDER BY b.DESCRIZIONE, r.ID");
    QSqlQuery q = s.run();
    QList<FitoOffer> out;
    while (q.next()) {
        FitoOffer o;
        // Values are read by position, so the numbers here must follow the SELECT list. A column
        // inserted in the middle shifts each one after it; a new one is easiest to append at the
        // end.
        o.idFitoTc = q.value(0).toLongLong();
        o.idFito = q.value(1).toLongLong();
        o.description = q.value(2).toString();
        o.registration = q.value(3);
        o.crop = optId(q.value(4));
        o.um = q.value(5).toString().trimmed();
        o.cost = db::figureFor(q, 6);
        // The flag records that the column was filled, which keeps a stored minimum of 0 distinct
        // from no minimum. The two copper flags below do the same for their figures.
        o.doseMinSet = !q.value(7).isNull();
        o.doseMin = db::figureFor(q, 7);
        o.doseMax = db::figureFor(q, 8);
        o.note = q.value(9).toString();
        o.bio = isTrueTreatmentEditorQueries(q.value(10));
        o.sqnpi = isTrueTreatmentEditorQueries(q.value(11));
        o.label = q.value(12).toString();
        o.pest = q.value(13).toString();
        o.sidePests = q.value(14).toString();
        o.ingredients = q.value(15).toString();
        o.cuGSet = !q.value(16).isNull();
        o.cuPer100g = db::figureFor(q, 16);
        o.cuMlSet = !q.value(17).isNull();
        o.cuPer100ml = db::figureFor(q, 17);
        out << o;
    }
    return out;
}

// Fertilisers are read straight from their own table, with no crop or registration attached, so
// each product gives exactly one offer. The "Set" flags again separate a null figure from a stored
// 0.
QList<FertiOffer> fertiOffers() {
    SqlText s(QStringLiteral("SELECT ID, DESCRIZIONE, COMPOSIZIONE_NPK, MICRO_ELEMENTI_UNO_DESC, UM, COSTO, DOSE_HA_MIN, "
                             "DOSE_HA_MAX, BIO_CONSENTITO, GRAMMI_RAME_PER_100G_PRODOTTO, GRAMMI_RAME_PER_100ML_PRODOTTO FROM FERTILIZZANTI "
                             "WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" ORDER BY DESCRIZIONE, ID");
    QSqlQuery q = s.run();
    QList<FertiOffer> out;
    while (q.next()) {
        FertiOffer o;
        o.id = q.value(0).toLongLong();
        o.description = q.value(1).toString();
        o.npk = q.value(2).toString();
        o.micro = q.value(3).toString();
        o.um = q.value(4).toString().trimmed();
        o.cost = db::figureFor(q, 5);
        o.doseMinSet = !q.value(6).isNull();
        o.doseMin = db::figureFor(q, 6);
        o.doseMax = db::figureFor(q, 7);
        o.bio = isTrueTreatmentEditorQueries(q.value(8));
        o.cuGSet = !q.value(9).isNull();
        o.cuPer100g = db::figureFor(q, 9);
        o.cuMlSet = !q.value(10).isNull();
        o.cuPer100ml = db::figureFor(q, 10);
        out << o;
    }
    return out;
}

QList<Company> companies() {
    SqlText s(QStringLiteral("SELECT ID, NOME_BREVE, NOME, TIPO_AZIENDA, BIO, SQNPI FROM AZIENDA WHERE ACCOUNT = "));
    // The IS NULL test is needed: in SQL a null compared with <> is neither true nor false, so a
    // company without a short name would otherwise drop out together with the GENERICA entry.
    s << s.bind(accountUtente()) << QStringLiteral(" AND (NOME_BREVE IS NULL OR NOME_BREVE <> 'GENERICA') ORDER BY NOME_BREVE, ID");
    QSqlQuery q = s.run();
    QList<Company> out;
    while (q.next()) {
        Company c;
        c.id = q.value(0).toLongLong();
        c.shortName = q.value(1).toString();
        c.name = q.value(2).toString();
        c.kind = q.value(3).toString().trimmed();
        c.bio = isTrueTreatmentEditorQueries(q.value(4));
        c.sqnpi = isTrueTreatmentEditorQueries(q.value(5));
        out << c;
    }
    return out;
}

// A company is listed when at least one plot on one of its farms is in use on the day and, if a
// crop is given, grows that crop. One plot must meet both conditions; two plots meeting one each
// are not enough.
QList<Item> companiesWithCrop(std::optional<qint64> crop, const QDate& day) {
    SqlText s(QStringLiteral("SELECT z.ID, z.NOME_BREVE FROM AZIENDA z WHERE z.ACCOUNT = "));
    const QString acc = s.bind(accountUtente());
    s << acc << QStringLiteral(" AND EXISTS (SELECT 1 FROM APPEZZAMENTO a JOIN PODERE p ON p.ACCOUNT = a.ACCOUNT AND "
                               "p.ID = a.PODERE WHERE a.ACCOUNT = ")
      << acc << QStringLiteral(" AND p.AZIENDA = z.ID") << inUse(s, QStringLiteral("a"), day);
    // The crop condition has to be added before the closing parenthesis below, because it narrows
    // the plots inside EXISTS, where alias a is known.
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    s << QStringLiteral(") ORDER BY z.NOME_BREVE, z.ID");
    return items(s.run());
}

// An empty company list means no farms, not "no filter", and returns before any statement is
// built. Farms without a matching plot in use on the day are left out, even if they belong to a
// chosen company.
QList<Item> farmsOfCompanies(const QList<qint64>& companyIds, std::optional<qint64> crop, const QDate& day) {
    if (companyIds.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT p.ID, p.NOME FROM PODERE p WHERE p.ACCOUNT = "));
    const QString acc = s.bind(accountUtente());
    s << acc << QStringLiteral(" AND ") << s.inIds(QStringLiteral("p.AZIENDA"), companyIds)
      << QStringLiteral(" AND EXISTS (SELECT 1 FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << acc
      << QStringLiteral(" AND a.PODERE = p.ID") << inUse(s, QStringLiteral("a"), day);
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    s << QStringLiteral(") ORDER BY p.NOME, p.ID");
    return items(s.run());
}

// Returns the plots of the given farms that are in use on the day, with both surfaces, so the
// caller can work with either one without a second query. No farms gives no plots.
QList<PlotItem> plotsOfFarms(const QList<qint64>& farms, std::optional<qint64> crop, const QString& kind,
                             const QDate& day) {
    if (farms.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT a.ID, a.PODERE, a.NOME, a.SUPERFICIE_VITATA, a.SUPERFICIE_BUFFER FROM APPEZZAMENTO a "
                             "WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.PODERE"), farms)
      << inUse(s, QStringLiteral("a"), day);
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    // Plots with a buffer surface of 0 are dropped for this kind, and so are those where it is
    // null, as null > 0 is not true. Any other kind adds no condition.
    if (kind == QLatin1String("BUFFER"))
        s << QStringLiteral(" AND a.SUPERFICIE_BUFFER > 0");
    s << QStringLiteral(" ORDER BY a.NOME, a.ID");
    QSqlQuery q = s.run();
    QList<PlotItem> out;
    while (q.next())
        out << PlotItem{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), db::figureFor(q, 3),
                        db::figureFor(q, 4)};
    return out;
}

// Goes from plots up to their farms; the result can be passed to companiesOfFarms to reach the
// companies. There is no test on the day, so plots already sold still lead to their farm. A plot
// without a farm adds nothing, as idColumn skips nulls.
QList<qint64> farmsOfPlots(const QList<qint64>& plots) {
    if (plots.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT DISTINCT a.PODERE FROM APPEZZAMENTO a WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.ID"), plots)
      << QStringLiteral(" ORDER BY 1");
    return idColumn(s.run());
}

// Several farms of one company give that company once. Farms with no company set are skipped by
// idColumn instead of yielding id 0.
QList<qint64> companiesOfFarms(const QList<qint64>& farms) {
    if (farms.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT DISTINCT p.AZIENDA FROM PODERE p WHERE p.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("p.ID"), farms)
      << QStringLiteral(" ORDER BY 1");
    return idColumn(s.run());
}

// Matches the place stored on the plot itself, not the one on its farm. Unlike plotsOfFarms it
// takes no day, so sold or not yet active plots are returned too and a caller that needs only
// plots in use must filter them.
QList<qint64> plotsOfPlaces(const QList<qint64>& places, std::optional<qint64> crop) {
    if (places.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT a.ID FROM APPEZZAMENTO a WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.LUOGO"), places);
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    s << QStringLiteral(" ORDER BY a.ID");
    return idColumn(s.run());
}

// Rows come out farm by farm, so plots of one farm are adjacent. The inner join drops a plot whose
// farm is not found, which means the result can be shorter than the list of ids passed in. Plots
// are not tested against a day.
QList<PlotRow> plotRows(const QList<qint64>& plotIds) {
    if (plotIds.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT a.ID, a.PODERE, p.LUOGO, p.AZIENDA, a.NOME, a.TIPO_COLTURA, a.SUPERFICIE_VITATA, "
                             "a.SUPERFICIE_BUFFER FROM APPEZZAMENTO a JOIN PODERE p ON p.ACCOUNT = a.ACCOUNT AND "
                             "p.ID = a.PODERE WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.ID"), plotIds)
      << QStringLiteral(" ORDER BY a.PODERE, a.ID");
    QSqlQuery q = s.run();
    QList<PlotRow> out;
    while (q.next()) {
        PlotRow r;
        r.id = q.value(0).toLongLong();
        r.farm = q.value(1).toLongLong();
        // Place and company are taken from the farm, whereas surfacesByPlace uses the plot's own
        // place. A null in either column becomes 0 here.
        r.place = q.value(2).toLongLong();
        r.company = q.value(3).toLongLong();
        r.name = q.value(4).toString();
        r.crop = optId(q.value(5));
        r.planted = db::figureFor(q, 6);
        r.buffer = db::figureFor(q, 7);
        out << r;
    }
    return out;
}

// The left joins keep a farm whose place or company is missing: it is returned with an empty short
// name. Ids that match no farm have no entry in the map, so look up with that in mind.
QMap<qint64, FarmInfo> farmInfo(const QList<qint64>& farms) {
    QMap<qint64, FarmInfo> out;
    if (farms.isEmpty())
        return out;
    SqlText s(QStringLiteral("SELECT p.ID, p.LUOGO, p.AZIENDA, p.NOME, l.NOME_BREVE, z.NOME_BREVE FROM PODERE p "
                             "LEFT JOIN LUOGO l ON l.ACCOUNT = p.ACCOUNT AND l.ID = p.LUOGO "
                             "LEFT JOIN AZIENDA z ON z.ACCOUNT = p.ACCOUNT AND z.ID = p.AZIENDA WHERE p.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("p.ID"), farms);
    QSqlQuery q = s.run();
    while (q.next()) {
        FarmInfo f;
        f.id = q.value(0).toLongLong();
        f.place = q.value(1).toLongLong();
        f.company = q.value(2).toLongLong();
        f.name = q.value(3).toString();
        f.placeShort = q.value(4).toString();
        f.companyShort = q.value(5).toString();
        out.insert(f.id, f);
    }
    return out;
}

// Places that are not found have no entry, while a place found with a null short name has an entry
// with an empty text.
QMap<qint64, QString> placeNames(const QList<qint64>& places) {
    QMap<qint64, QString> out;
    if (places.isEmpty())
        return out;
    SqlText s(QStringLiteral("SELECT l.ID, l.NOME_BREVE FROM LUOGO l WHERE l.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("l.ID"), places);
    QSqlQuery q = s.run();
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    return out;
}

// GROUP BY returns no row for a farm without matching plots, so its key is missing rather than 0.
// For farms 4 and 7, where only 4 has three plots in use, the map holds just 4 with 3, and the
// reader must take the absence of 7 as zero.
QMap<qint64, int> activePlotCounts(const QList<qint64>& farms, const QDate& day, std::optional<qint64> crop) {
    QMap<qint64, int> out;
    if (farms.isEmpty())
        return out;
    SqlText s(QStringLiteral("SELECT a.PODERE, COUNT(*) FROM APPEZZAMENTO a WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.PODERE"), farms)
      << inUse(s, QStringLiteral("a"), day);
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    s << QStringLiteral(" GROUP BY a.PODERE");
    QSqlQuery q = s.run();
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return out;
}

// Sums the planted surface of the given plots that are in use on the day, by the place of each
// plot. Plots without a known place fall out through the inner join, so the sums can add up to
// less than the whole list.
QList<PlaceSurface> surfacesByPlace(const QList<qint64>& plots, std::optional<qint64> crop, const QDate& day) {
    if (plots.isEmpty())
        return {};
    SqlText s(QStringLiteral("SELECT l.NOME_BREVE, COALESCE(SUM(a.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO a "
                             "JOIN LUOGO l ON l.ACCOUNT = a.ACCOUNT AND l.ID = a.LUOGO WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.ID"), plots)
      << inUse(s, QStringLiteral("a"), day);
    if (crop)
        s << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(*crop);
    // Grouping by the place id as well as its name keeps two places with the same short name as
    // two rows instead of merging their surfaces.
    s << QStringLiteral(" GROUP BY l.NOME_BREVE, a.LUOGO ORDER BY l.NOME_BREVE");
    QSqlQuery q = s.run();
    QList<PlaceSurface> out;
    while (q.next())
        out << PlaceSurface{q.value(0).toString(), db::figureFor(q, 1)};
    return out;
}

QList<Item> licensedOperators(qint64 company, const QDate& day) {
    SqlText s(QStringLiteral("SELECT o.ID, ") + operatorNameSql(QStringLiteral("o")) +
              QStringLiteral(" FROM OPERATORI o WHERE o.ACCOUNT = "));
    const QString d = QString();
    s << s.bind(accountUtente()) << QStringLiteral(" AND o.AZIENDA = ") << s.bind(company);
    const QString b = s.bind(day);
    // Both limits include the day itself: for 10 May, a licence expiring on 10 May passes and one
    // expiring on 9 May does not. An operator without an expiry date is left out, since a
    // comparison with null is not true, but a null end of employment means still employed.
    s << QStringLiteral(" AND o.DATA_SCAD_PAT_FITO >= ") << b
      << QStringLiteral(" AND (o.DATA_FINE_RAPPORTO IS NULL OR o.DATA_FINE_RAPPORTO >= ") << b
      << QStringLiteral(") ORDER BY o.COGNOME, o.NOME, o.ID");
    return items(s.run());
}

// Joins two groups of operators: those linked to one of the given app users, taken whatever their
// licence or employment, and those with a licence date who are still employed on the day. Each
// text carries a mark with the state of the licence.
QList<OperatorItem> appOperators(const QList<qint64>& users, const QDate& day, const QDate& today) {
    SqlText s(QStringLiteral("SELECT o.ID, ") + operatorNameSql(QStringLiteral("o")) +
              QStringLiteral(", o.DATA_SCAD_PAT_FITO, o.AZIENDA, o.ID_UTENTE_ACC_APP FROM OPERATORI o WHERE o.ACCOUNT = "));
    s << s.bind(accountUtente());
    const QString d = s.bind(day);
    // This parenthesis holds the alternatives together. Without it the OR would escape the account
    // condition, as AND binds more tightly, and rows of other accounts would come in.
    s << QStringLiteral(" AND (");
    // With no users given, the whole alternative is left out and only the licence and employment
    // test remains.
    if (!users.isEmpty())
        s << s.inIds(QStringLiteral("o.ID_UTENTE_ACC_APP"), users) << QStringLiteral(" OR ");
    s << QStringLiteral("(o.DATA_PATENTINO_FITO IS NOT NULL AND (o.DATA_FINE_RAPPORTO IS NULL OR o.DATA_FINE_RAPPORTO >= ")
      << d << QStringLiteral("))) ORDER BY o.COGNOME, o.NOME, o.ID");
    QSqlQuery q = s.run();
    // The statement sorts by surname; splitting the rows into two lists puts the linked operators
    // on top and keeps that order inside each part.
    QList<OperatorItem> first, rest;
    while (q.next()) {
        OperatorItem o;
        o.id = q.value(0).toLongLong();
        const QVariant licence = q.value(2);
        // The mark is judged against today, not against the treatment day used in the statement. A
        // licence expiring today is still "(Pat.Ok)", one that expired yesterday is "(Pat.Scad.)",
        // and a null expiry gives "(No Pat.)" even when the operator has a licence date.
        o.text = q.value(1).toString() + (licence.isNull()                 ? QStringLiteral(" (No Pat.)")
                                          : licence.toDate() < today ? QStringLiteral(" (Pat.Scad.)")
                                                                     : QStringLiteral(" (Pat.Ok)"));
        o.company = q.value(3).toLongLong();
        // A null link reads as 0, so such an operator goes to the second group unless the caller's
        // list itself contains 0.
        o.appUser = q.value(4).toLongLong();
        (users.contains(o.appUser) ? first : rest) << o;
    }
    return first + rest;
}

// Any sale date excludes the equipment, even one in the future: no day is passed in, unlike the
// plots, which are tested against one.
QList<Item> sprayers() {
    SqlText s(QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = "));
    s << s.bind(accountUtente())
      << QStringLiteral(" AND DATA_VENDITA IS NULL AND TIPO_ATTREZZATURA IN ('ATOMIZZATORE', 'BOTTE DISERBO', "
                        "'VASCA MISCELATRICE FITO', 'SPANDICONCIME', 'IRRORATRICE', 'CARRO SPANDILETAME') "
                        "ORDER BY DESCRIZIONE, ID");
    return items(s.run());
}

// A treatment is stored as several rows sharing ID_TRATTAMENTO; the one with the lowest ID stands
// for the head. The map is keyed by column name and is empty when the treatment has no rows, so
// check that before reading values from it.
QVariantMap treatmentHead(bool planned, qint64 treatment) {
    SqlText s(QStringLiteral("SELECT FIRST 1 * FROM ") + table(planned) + QStringLiteral(" WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ID_TRATTAMENTO = ") << s.bind(treatment)
      << QStringLiteral(" ORDER BY ID");
    QSqlQuery q = s.run();
    QVariantMap row;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
    }
    return row;
}

TreatmentLand treatmentLand(bool planned, qint64 treatment) {
    // The lists read from their copies in the rows (data/ListColumns.h); a
    // long one is a blob, which DISTINCT tells apart by reference only: the
    // ids are taken once below.
    const auto list = [&](const char* column) { return db::TableList{table(planned), QString(), QLatin1String(column)}; };
    // Each list is read as two columns, a short part and a long part. The farms are in positions 1
    // and 4, the plots in 2 and 5, with the surface kind between them at 3, and the loop below
    // pairs them by these numbers.
    SqlText s(QStringLiteral("SELECT DISTINCT AZIENDA_ID, ") + db::shortListPart(list("PODERI_IDS"), QStringLiteral("P")) +
              QStringLiteral(", ") + db::shortListPart(list("APPEZZAMENTI_IDS"), QStringLiteral("A")) +
              QStringLiteral(", TIPO_SUPERFICIE, ") + db::longListPart(list("PODERI_IDS"), QStringLiteral("P")) +
              QStringLiteral(", ") + db::longListPart(list("APPEZZAMENTI_IDS"), QStringLiteral("A")) +
              QStringLiteral(" FROM ") + table(planned) + QStringLiteral(" WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ID_TRATTAMENTO = ") << s.bind(treatment);
    QSqlQuery q = s.run();
    TreatmentLand out;
    // DISTINCT works on whole rows, so the same company or farm can return beside different lists.
    // Merging by value removes the repeats and keeps the order of first appearance: farms 3 and 5,
    // then 5 and 8, give 3, 5, 8.
    auto addAll = [](QList<qint64>& to, const QList<qint64>& from) {
        for (qint64 v : from)
            if (!to.contains(v))
                to << v;
    };
    while (q.next()) {
        if (!q.value(0).isNull())
            addAll(out.companies, {q.value(0).toLongLong()});
        addAll(out.farms, ids(db::listText(q.value(1), q.value(4))));
        addAll(out.plots, ids(db::listText(q.value(2), q.value(5))));
        // The first kind that is not blank is kept, and later rows cannot replace it.
        if (out.surfaceKind.isEmpty())
            out.surfaceKind = q.value(3).toString().trimmed();
    }
    return out;
}

// Finds, farm by farm, the days already stored for a treatment, preferring rows with the given
// product. It always reads the table of carried-out treatments, not the planned one.
QMap<qint64, StoredDays> storedDays(qint64 treatment, const QVariant& fito, const QVariant& ferti) {
    SqlText s(QStringLiteral("SELECT PODERI_IDS, DATA, DATA_QDC, FITOFARMACO, FERTILIZZANTE FROM ") + table(false) +
              QStringLiteral(" WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ID_TRATTAMENTO = ") << s.bind(treatment)
      << QStringLiteral(" ORDER BY ID");
    QSqlQuery q = s.run();
    // The line's own rows first, then any row of the treatment on the farm.
    QMap<qint64, StoredDays> own, any;
    while (q.next()) {
        const QList<qint64> farms = ids(q.value(0));
        // A row that names several farms, or none, cannot give its date to a single farm, and one
        // without a valid DATA has no day to offer. Both kinds are passed over.
        if (farms.size() != 1 || !q.value(1).toDate().isValid())
            continue;
        // When DATA_QDC is missing or invalid, the treatment day takes its place, so a StoredDays
        // built here has two valid dates.
        StoredDays d{q.value(1).toDate(), q.value(2).toDate().isValid() ? q.value(2).toDate() : q.value(1).toDate()};
        // Both sides must be non-null before the ids are compared. Nulls convert to 0, so without
        // these tests a line with no plant product would match each row whose FITOFARMACO is null.
        const bool sameLine = (!fito.isNull() && !q.value(3).isNull() && q.value(3).toLongLong() == fito.toLongLong()) ||
                              (!ferti.isNull() && !q.value(4).isNull() && q.value(4).toLongLong() == ferti.toLongLong());
        // Rows arrive in ID order, so the earliest one of the line sets the days and later ones do
        // not overwrite them.
        if (sameLine && !own.contains(farms.first()))
            own.insert(farms.first(), d);
        if (!any.contains(farms.first()))
            any.insert(farms.first(), d);
    }
    // Farms without a row of this product get the days of another line. If farm 4 has rows for
    // products 10 and 12 and farm 7 only for 12, asking for 10 gives farm 4 the days of its
    // product 10 row and farm 7 those of product 12.
    for (auto it = any.cbegin(); it != any.cend(); ++it)
        if (!own.contains(it.key()))
            own.insert(it.key(), it.value());
    return own;
}

bool cropHasPhases(qint64 crop) {
    SqlText s(QStringLiteral("SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND TIPO_COLTURA = ") << s.bind(crop);
    QSqlQuery q = s.run();
    return q.next() && q.value(0).toInt() > 0;
}

QList<qint64> calibrationIds(qint64 treatment) {
    SqlText s(QStringLiteral("SELECT ID FROM TARATURA_ATR WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ID_TRATTAMENTO = ") << s.bind(treatment)
      << QStringLiteral(" ORDER BY ID");
    return idColumn(s.run());
}

// The left join keeps a calibration whose equipment is no longer found, with an empty sprayer
// name. The planned surface is also returned divided by 10000, so 25000 appears as 2.5 in the _HA
// column.
QList<Calibration> calibrations(qint64 treatment) {
    SqlText s(QStringLiteral("SELECT t.*, t.SUPERFICIE_PREVISTA / 10000.0000 AS SUPERFICIE_PREVISTA_HA, "
                             "a.DESCRIZIONE AS NOME_ATR, a.CAPACITA_LT FROM TARATURA_ATR t LEFT JOIN ATTREZZATURE a ON "
                             "a.ACCOUNT = t.ACCOUNT AND a.ID = t.ID_ATR WHERE t.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND t.ID_TRATTAMENTO = ") << s.bind(treatment)
      << QStringLiteral(" ORDER BY a.DESCRIZIONE, t.ID");
    QSqlQuery q = s.run();
    QList<Calibration> out;
    while (q.next()) {
        Calibration c;
        const QSqlRecord r = q.record();
        // All columns go into one map by name, where a repeated name would overwrite the earlier
        // value. This is why the equipment's description is given the alias NOME_ATR, and why a
        // further joined column needs a name that TARATURA_ATR does not use.
        for (int i = 0; i < r.count(); ++i)
            c.values.insert(r.fieldName(i), q.value(i));
        c.id = c.values.value(latin1("ID")).toLongLong();
        c.sprayer = c.values.value(latin1("ID_ATR")).toLongLong();
        c.sprayerName = c.values.value(latin1("NOME_ATR")).toString();
        out << c;
    }
    return out;
}

// Returns the crop columns of the first authorisation by ID for the registration, whichever crop
// that is. The map is empty for a blank registration or when nothing matches; values stay as
// QVariant, so a null crop remains null.
QVariantMap authorisationOf(const QVariant& registration) {
    QVariantMap row;
    if (registration.isNull() || registration.toString().trimmed().isEmpty())
        return row;
    SqlText s(QStringLiteral("SELECT FIRST 1 TIPO_COLTURA_ID_COMUNE, TIPO_COLTURA FROM FITO_COLTURA WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND FITO_NREG = ") << s.bind(registration)
      << QStringLiteral(" ORDER BY ID");
    QSqlQuery q = s.run();
    if (q.next()) {
        row.insert(latin1("TIPO_COLTURA_ID_COMUNE"), q.value(0));
        row.insert(latin1("TIPO_COLTURA"), q.value(1));
    }
    return row;
}

Decimal copperPer100(bool fertiliser, qint64 product) {
    // The ID condition selects one product; SUM is not there to add up several. As an aggregate it
    // returns a row even if the product does not exist, and COALESCE then makes both figures 0.
    SqlText s(QStringLiteral("SELECT COALESCE(SUM(GRAMMI_RAME_PER_100ML_PRODOTTO), 0), "
                             "COALESCE(SUM(GRAMMI_RAME_PER_100G_PRODOTTO), 0) FROM ") +
              (fertiliser ? QStringLiteral("FERTILIZZANTI") : QStringLiteral("FITOFARMACI")) +
              QStringLiteral(" WHERE ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ID = ") << s.bind(product);
    QSqlQuery q = s.run();
    if (!q.next())
        return {};
    const Decimal ml = db::figureFor(q, 0);
    // The figure per 100 ml comes first and the one per 100 g is used only when that is zero: 20
    // and 25 give 20, 0 and 25 give 25. The caller is not told which basis was used.
    return ml.isZero() ? db::figureFor(q, 1) : ml;
}

// An empty result means the lists fit. Otherwise the message names the record by its name and
// places, in the order they have in the columns, joined with " - ", followed by the reason from
// overlongIdList.
QString treatmentListRefusal(bool planned, const QList<QPair<QString, QVariant>>& columns) {
    const QString no = overlongIdList(DbRole::Main, table(planned), columns);
    if (no.isEmpty())
        return {};
    QString record;
    for (const auto& [c, v] : columns)
        if (c == QLatin1String(rows::col::NOME) || c == QLatin1String(rows::col::NOME_LUOGHI))
            record += (record.isEmpty() ? QString() : QStringLiteral(" - ")) + v.toString();
    // Both texts are passed in one arg() call, so a "%2" that happens to occur in a record's name
    // is left as it is; with two chained calls it would be replaced.
    return QStringLiteral("Trattamento %1: %2 Nulla è stato registrato.").arg(record, no);
}

void insertTreatmentRow(bool planned, const QList<QPair<QString, QVariant>>& columns) {
    // An id list is kept whole: one its column cannot hold refuses the row
    // before anything is written.
    if (const QString no = treatmentListRefusal(planned, columns); !no.isEmpty())
        throw DbError(no);
    // Names and values are built side by side and must stay in step. Columns NOME and UM give
    // "NOME, UM, ACCOUNT" and ":V1, :V2, :ACC". Numbered placeholders keep the binding independent
    // of the column names, which go into the text as they are.
    QStringList names, values;
    QVariantMap binds;
    int n = 0;
    for (const auto& [column, value] : columns) {
        names << column;
        const QString p = QStringLiteral("V%1").arg(++n);
        values << QLatin1Char(':') + p;
        binds.insert(p, value);
    }
    // The account is added here from the session, so callers must not include that column in their
    // list: it would then appear twice in the INSERT.
    names << latin1(rows::col::ACCOUNT);
    values << QStringLiteral(":ACC");
    binds.insert(QStringLiteral("ACC"), accountUtente());
    DBData::instance().write(DbRole::Main, QStringLiteral("INSERT INTO ") + table(planned) + QStringLiteral(" (") +
                                               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                               values.join(QStringLiteral(", ")) + QLatin1Char(')'),
                             binds);
}

// Builds a fresh line from the product registry, with no quantities or totals filled in here,
// whereas lines() reads those already stored. It returns nullopt when the account has no such
// product.
std::optional<LineRow> registryLine(bool fertiliser, qint64 product, std::optional<qint64> crop) {
    if (fertiliser) {
        SqlText s(QStringLiteral("SELECT DESCRIZIONE, UM, DOSE_HA_MAX, DOSE_HA_MIN, COSTO, COMPOSIZIONE_NPK, "
                                 "MICRO_ELEMENTI_UNO_DESC FROM FERTILIZZANTI WHERE ACCOUNT = "));
        s << s.bind(accountUtente()) << QStringLiteral(" AND ID = ") << s.bind(product);
        QSqlQuery q = s.run();
        if (!q.next())
            return std::nullopt;
        LineRow r;
        r.productId = product;
        r.kind = latin1(rows::kFerti);
        r.name = q.value(0).toString();
        r.um = q.value(1).toString().trimmed();
        r.doseMax = db::figureFor(q, 2);
        r.doseMin = db::figureFor(q, 3);
        r.costUm = db::figureFor(q, 4);
        // A formula "20-10-10" with the other element "Fe" becomes "N-P-K 20-10-10  Altro  Fe";
        // without one the text ends after the formula.
        QString npk = QStringLiteral("N-P-K ") + q.value(5).toString();
        if (!q.value(6).isNull() && !q.value(6).toString().isEmpty())
            npk += QStringLiteral("  Altro  ") + q.value(6).toString();
        r.pest = latin1(rows::kFertiliserPest);
        r.ingredients = npk;
        r.crop = crop ? QVariant(*crop) : QVariant();
        return r;
    }
    // The product with its authorisation for the crop, when it has one.
    SqlText s(QStringLiteral("SELECT b.DESCRIZIONE, COALESCE(r.UM_FITO, b.UM_FITO), r.DOSE_HA_MAX, r.DOSE_HA_MIN, "
                             "b.COSTO, b.NUMERO_REGISTRAZIONE, r.AVVERSITA, b.PRINCIPIO_ATTIVO, b.ETICHETTA, r.ID "
                             "FROM FITOFARMACI b LEFT JOIN FITO_COLTURA r ON r.ACCOUNT = b.ACCOUNT AND "
                             "r.FITO_NREG = b.NUMERO_REGISTRAZIONE AND r.TIPO_COLTURA = "));
    // The crop is tested in the join and not in WHERE, so a product with no authorisation for it
    // is still found, with null doses, pest and authorisation id. Without a crop a typed null is
    // bound: it equals nothing, which has the same effect.
    s << s.bind(crop ? QVariant(*crop) : QVariant(QMetaType(QMetaType::LongLong)))
      << QStringLiteral(" WHERE b.ACCOUNT = ") << s.bind(accountUtente()) << QStringLiteral(" AND b.ID = ")
      << s.bind(product) << QStringLiteral(" ORDER BY r.ID");
    QSqlQuery q = s.run();
    // Several authorisations for one crop would give several rows; only the first by authorisation
    // ID is used.
    if (!q.next())
        return std::nullopt;
    LineRow r;
    r.productId = product;
    r.kind = latin1(rows::kFito);
    r.name = q.value(0).toString();
    // The unit of the authorisation goes before the product's own, which is used when there is no
    // authorisation or it has no unit.
    r.um = q.value(1).toString().trimmed();
    r.doseMax = db::figureFor(q, 2);
    r.doseMin = db::figureFor(q, 3);
    r.costUm = db::figureFor(q, 4);
    r.registration = q.value(5);
    r.pest = q.value(6);
    r.ingredients = q.value(7);
    r.label = q.value(8);
    r.idFitoColtura = q.value(9);
    r.crop = crop ? QVariant(*crop) : QVariant();
    return r;
}

// Folds the stored rows of a treatment back into editor lines. Rows that agree on all the grouped
// columns become one line with summed totals; a difference in just one of them, such as dose or
// price, makes a separate line.
QList<LineRow> lines(bool planned, qint64 treatment) {
    SqlText s(QStringLiteral(
        "SELECT COALESCE(a.FITOFARMACO, a.FERTILIZZANTE) AS ID_PRODOTTO, a.NOME_PRODOTTO, a.UM, TRIM(a.FITO_FERTI), "
        "a.DOSE_HA_MAX, a.DOSE_HA_MIN, a.PERC_FITO_EROGATA, a.QTA_HA, a.COSTO_FITO_UM, a.MAGAZZINO_CHK, "
        "a.CONTROLLI_CHK, a.QTA_CHK, a.FITO_NREG, a.TIPO_COLTURA, a.AVVERSITA, a.PRINCIPIO_ATTIVO, "
        "(SELECT FIRST 1 f.ETICHETTA FROM FITOFARMACI f WHERE f.ACCOUNT = a.ACCOUNT AND "
        "f.NUMERO_REGISTRAZIONE = a.FITO_NREG ORDER BY f.ID) AS ETICHETTA, "
        "(SELECT FIRST 1 fc.ID FROM FITO_COLTURA fc WHERE fc.ACCOUNT = a.ACCOUNT AND fc.FITO_NREG = a.FITO_NREG AND "
        "fc.TIPO_COLTURA = a.TIPO_COLTURA ORDER BY fc.ID) AS ID_FITO_COLTURA, "
        "SUM(a.QTA_TOT), SUM(a.COSTO_TOTALE), SUM(a.SUPERFICIE) / 10000 FROM ") +
              table(planned) + QStringLiteral(" a WHERE a.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND a.ID_TRATTAMENTO = ") << s.bind(treatment)
      << QStringLiteral(
             " GROUP BY a.ACCOUNT, a.FITOFARMACO, a.FERTILIZZANTE, a.NOME_PRODOTTO, a.UM, a.FITO_FERTI, a.DOSE_HA_MAX, "
             "a.DOSE_HA_MIN, a.PERC_FITO_EROGATA, a.QTA_HA, a.COSTO_FITO_UM, a.MAGAZZINO_CHK, a.CONTROLLI_CHK, "
             "a.QTA_CHK, a.FITO_NREG, a.TIPO_COLTURA, a.AVVERSITA, a.PRINCIPIO_ATTIVO ORDER BY 4, 2");
    // The subqueries refer to columns of the outer row, so those columns, ACCOUNT included, must
    // be in GROUP BY. FIRST 1 holds each subquery to one value. ORDER BY 4, 2 counts positions in
    // the SELECT, meaning kind and then product name, and must be adjusted if that list changes.
    QSqlQuery q = s.run();
    QList<LineRow> out;
    while (q.next()) {
        LineRow r;
        // The id comes from either product column, with FITOFARMACO first if both are set, so
        // r.kind is needed to know which registry it belongs to.
        r.productId = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.um = q.value(2).toString().trimmed();
        r.kind = q.value(3).toString();
        r.doseMax = db::figureFor(q, 4);
        r.doseMin = db::figureFor(q, 5);
        r.perc = db::figureFor(q, 6);
        r.qtaHa = db::figureFor(q, 7);
        r.costUm = db::figureFor(q, 8);
        r.magChk = q.value(9).toString().trimmed();
        r.ctrlChk = q.value(10).toString().trimmed();
        r.qtaChk = q.value(11).toString().trimmed();
        r.registration = q.value(12);
        r.crop = q.value(13);
        r.pest = q.value(14);
        r.ingredients = q.value(15);
        r.label = q.value(16);
        r.idFitoColtura = q.value(17);
        // These three are sums over the rows of the group. Three rows with surfaces 10000, 15000
        // and 5000 give an areaHa of 3, while the dose and quantity per hectare above are shared
        // values and are not added up.
        r.qtaTot = db::figureFor(q, 18);
        r.costTot = db::figureFor(q, 19);
        r.areaHa = db::figureFor(q, 20);
        out << r;
    }
    return out;
}

} // namespace orv::notebook::editordata
