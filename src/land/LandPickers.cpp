/*
 * Fills the lists and combo boxes from which users pick places, farms and plots, colours inactive
 * land, and looks up municipality data. The fillers share one path: id texts are parsed to lists,
 * a statement limited to the user's account is built piece by piece, and each row becomes an entry
 * carrying its id with some extra fields. An empty id list adds no condition for company, crop or
 * variety, whereas the two fillers that take farms stop without them. The municipality functions
 * read the separate reference database and give empty results when it is not connected.
 */
#include "LandPickers.h"

#include "LandRules.h"
#include "LandSql.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/ListHelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QWidget>

namespace orv::land {

namespace {

// An invalid date stands for today, so callers may leave the date out.
QDate refDate(const QDate& d) { return d.isValid() ? d : Clock::today(); }

// A variant id argument: null means no filter.
QList<qint64> idsOf(const QVariant& v) { return parseIds(v); }

// The same, where a text with "-" in it (such as "-1") means no filter too.
QList<qint64> idsOrNoneOf(const QVariant& v) {
    // The test covers the whole text: "5,-1" gives no filter at all, not a filter on 5.
    if (v.isNull() || !v.isValid() || v.toString().contains(QLatin1Char('-')))
        return {};
    return parseIds(v);
}

// Reads the ticked entries as ids; the count that comes with them is not needed.
QList<qint64> checkedIds(const QListWidget* clb) {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    return parseIds(ids);
}

// A null column becomes an invalid date, the same value as the {} passed to markedName where a
// table has no such date.
QDate dateOf(const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); }
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Each condition starts with AND, so the statement must already have its WHERE. The alias must
// name a table with the company, crop and variety columns, which here is the plots table.
void addFilters(SqlText& s, const QString& alias, const QList<qint64>& companies, const QList<qint64>& crops,
                const QList<qint64>& varieties) {
    if (!companies.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(alias + QStringLiteral(".AZIENDA"), companies);
    if (!crops.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(alias + QStringLiteral(".TIPO_COLTURA"), crops);
    if (!varieties.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(alias + QStringLiteral(".VARIETA_COLTURA"), varieties);
}

// Null counts as no buffer.
bool bufferAbove0(const QVariant& v) { return !v.isNull() && Decimal::fromVariant(v).sign() > 0; }

} // namespace

// Works in two steps: settle the farms, then list their plots. With soloAPZ the farms are the
// ticked ones and the farm list stays as it is; otherwise that list is refilled and every farm
// found counts, ticked or not.
void Fill_CLB_Podere_Apz_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento, const QVariant& idAzienda,
                             const QVariant& idColtura, const QVariant& idVarieta, bool Cecca, bool soloAPZ,
                             bool soloPoderi, bool mostraNonAttivi, const QDate& datadiRif) {
    const QList<qint64> companies = idsOf(idAzienda), crops = idsOf(idColtura), varieties = idsOf(idVarieta);
    const QDate d = refDate(datadiRif);
    // Cleared before the early return below, so plots of an earlier choice do not linger when no
    // farm is found.
    if (clbAppezzamento)
        clbAppezzamento->clear();

    QList<qint64> farms;
    if (soloAPZ) {
        farms = checkedIds(clbPodere);
    } else if (clbPodere) {
        clbPodere->clear();
        // The join to the plots leaves out farms without any, and DISTINCT folds the one row per
        // plot back to one per farm.
        SqlText s(QStringLiteral("SELECT DISTINCT po.ID, po.NOME, po.DATA_VENDITA FROM PODERE po "
                                 "JOIN APPEZZAMENTO ap ON ap.ACCOUNT = po.ACCOUNT AND ap.PODERE = po.ID "
                                 "WHERE po.ACCOUNT = "));
        s << s.bind(accountUtente());
        if (!mostraNonAttivi)
            s << QStringLiteral(" AND ") << farmActiveSql(QStringLiteral("po"), s.bind(d));
        // The filters test the plots: a farm appears when at least one of its plots meets them
        // all.
        addFilters(s, QStringLiteral("ap"), companies, crops, varieties);
        s << QStringLiteral(" ORDER BY po.NOME, po.ID");
        QSqlQuery q = s.run();
        while (q.next()) {
            const QString id = textOf(q.value(0));
            const QString name = mostraNonAttivi ? markedName(textOf(q.value(1)), dateOf(q.value(2)), {}, d)
                                                 : textOf(q.value(1));
            // The entry's object depends on the flag: farm 12 called Nord is stored as "12"
            // normally, but as "12;Nord" when inactive farms are shown, with any mark included in
            // the name.
            addCheckItem(clbPodere, name, mostraNonAttivi ? id + QLatin1Char(';') + name : id, Cecca);
            farms << q.value(0).toLongLong();
        }
    }
    // No farms means no plots. Going on with an empty list must not turn into a search of the
    // whole account.
    if (soloPoderi || farms.isEmpty() || !clbAppezzamento)
        return;

    SqlText s(QStringLiteral("SELECT DISTINCT ap.ID, ap.NOME, ap.DATA_VENDITA, ap.DATA_ATTIVAZIONE, ap.ANNO_IMPIANTO "
                             "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = "));
    s << s.bind(accountUtente());
    if (!mostraNonAttivi)
        s << QStringLiteral(" AND ") << plotCountsSql(QStringLiteral("ap"), s.bind(d));
    s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.PODERE"), farms);
    addFilters(s, QStringLiteral("ap"), companies, crops, varieties);
    s << QStringLiteral(" ORDER BY ap.NOME, ap.ID");
    QSqlQuery q = s.run();
    while (q.next()) {
        const QString id = textOf(q.value(0));
        if (mostraNonAttivi) {
            const QString name = markedName(textOf(q.value(1)), dateOf(q.value(2)), dateOf(q.value(3)), d);
            // Here the second field is the marked name; in the other branch it is the planting
            // year, as in "40;1998". Readers of the object must know which mode filled the list.
            addCheckItem(clbAppezzamento, name, id + QLatin1Char(';') + name, Cecca);
        } else {
            addCheckItem(clbAppezzamento, textOf(q.value(1)), id + QLatin1Char(';') + textOf(q.value(4)), Cecca);
        }
    }
}

// Lists the plots of the chosen farms with their surfaces in the entry's object. The farm list,
// when given, decides the farms by its ticks, and idsPoderiList is read only without it.
void Fill_CLB_APZ_From_PODERI_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento,
                                  const QVariant& idsPoderiList, const QVariant& idAzienda,
                                  const QVariant& idColtura, const QVariant& idVarieta, bool Cecca,
                                  bool mostraNonAttivi, bool mostraBuffer, bool soloSupBuffer,
                                  const QDate& datadiRif) {
    if (clbAppezzamento)
        clbAppezzamento->clear();
    // These three treat a text such as "-1" as no filter; the farm ids below go through the plain
    // parser instead.
    const QList<qint64> companies = idsOrNoneOf(idAzienda), crops = idsOrNoneOf(idColtura),
                        varieties = idsOrNoneOf(idVarieta);
    const QList<qint64> farms = clbPodere ? checkedIds(clbPodere) : idsOf(idsPoderiList);
    if (farms.isEmpty() || !clbAppezzamento)
        return;
    const QDate d = refDate(datadiRif);
    SqlText s(QStringLiteral("SELECT DISTINCT ap.ID, ap.NOME, ap.DATA_VENDITA, ap.DATA_ATTIVAZIONE, "
                             "ap.SUPERFICIE_VITATA, COALESCE(ap.SUPERFICIE_BUFFER, 0), "
                             "ap.SUPERFICIE_VITATA - COALESCE(ap.SUPERFICIE_BUFFER, 0) "
                             "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = "));
    s << s.bind(accountUtente());
    if (!mostraNonAttivi)
        s << QStringLiteral(" AND ") << plotCountsSql(QStringLiteral("ap"), s.bind(d));
    // A null buffer also fails this comparison, so plots without one are left out.
    if (soloSupBuffer)
        s << QStringLiteral(" AND ap.SUPERFICIE_BUFFER > 0");
    s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.PODERE"), farms);
    addFilters(s, QStringLiteral("ap"), companies, crops, varieties);
    s << QStringLiteral(" ORDER BY ap.NOME, ap.ID");
    QSqlQuery q = s.run();
    while (q.next()) {
        QString name = textOf(q.value(1));
        if (mostraNonAttivi)
            name = markedName(name, dateOf(q.value(2)), dateOf(q.value(3)), d);
        // Added after markedName, so both marks can stand in one name; inactiveLandColor then
        // decides which one sets the colour.
        if (mostraBuffer && bufferAbove0(q.value(5)))
            name += QStringLiteral(" *B* ");
        // The fields are id, cultivated surface, buffer and the difference, each closed by a
        // semicolon. A null cultivated surface leaves the second and fourth fields empty but keeps
        // the separators, so positions hold.
        const QString object = textOf(q.value(0)) + QLatin1Char(';') + textOf(q.value(4)) + QLatin1Char(';') +
                               textOf(q.value(5)) + QLatin1Char(';') + textOf(q.value(6)) + QLatin1Char(';');
        addCheckItem(clbAppezzamento, name, object, Cecca);
    }
}

// LuPoAp picks the kind of land listed, and InValue changes meaning with it: the places' own ids
// for LUOGO, the ids of the parent places for PODERE, and those of the parent farms for
// APPEZZAMENTO.
void FillListBoxItems(QListWidget* clb, const QString& LuPoAp, const QString& idAzienda, const QString& InValue,
                      const QString& AnnoImp, const QString& TipoColtura, const QDate& datadiRif) {
    const bool places = LuPoAp == QLatin1String("LUOGO"), farms = LuPoAp == QLatin1String("PODERE"),
               plots = LuPoAp == QLatin1String("APPEZZAMENTO");
    // An unknown kind returns before the list is cleared, leaving its entries as they were.
    if (!clb || !(places || farms || plots))
        return;
    // AnnoImp carries either a planting year or this keyword, which leaves every entry unticked
    // and sets no year filter.
    const bool noCheck = AnnoImp == QLatin1String("NO CHECK");
    const QList<qint64> companies = parseIds(idAzienda), parents = parseIds(InValue);
    std::optional<int> year;
    if (!noCheck && !AnnoImp.trimmed().isEmpty()) {
        bool ok = false;
        // A text such as "19x8" fails to convert and raises an error, so it is not run as a filter
        // on year 0.
        year = AnnoImp.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Anno di impianto non valido: ") + AnnoImp.left(10));
    }
    QList<qint64> crop, variety;
    // "3|8" means crop 3 and variety 8; a text without the bar holds crops alone.
    if (TipoColtura.contains(QLatin1Char('|'))) {
        crop = parseIds(TipoColtura.section(QLatin1Char('|'), 0, 0));
        variety = parseIds(TipoColtura.section(QLatin1Char('|'), 1, 1));
    } else {
        crop = parseIds(TipoColtura);
    }
    const QDate d = refDate(datadiRif);

    SqlText s;
    // All three statements return the same five columns, because the loop reads them by position.
    // Places and farms fill the activation date with null and the buffer with 0.
    if (places)
        s << QStringLiteral("SELECT DISTINCT b.ID, b.NOME, b.DATA_DISMISSIONE, CAST(NULL AS DATE), 0 "
                            "FROM APPEZZAMENTO a JOIN LUOGO b ON b.ACCOUNT = a.ACCOUNT AND b.ID = a.LUOGO");
    else if (farms)
        s << QStringLiteral("SELECT DISTINCT b.ID, b.NOME, b.DATA_VENDITA, CAST(NULL AS DATE), 0 "
                            "FROM APPEZZAMENTO a JOIN PODERE b ON b.ACCOUNT = a.ACCOUNT AND b.ID = a.PODERE");
    else
        s << QStringLiteral("SELECT DISTINCT a.ID, a.NOME, a.DATA_VENDITA, a.DATA_ATTIVAZIONE, "
                            "COALESCE(a.SUPERFICIE_BUFFER, 0) FROM APPEZZAMENTO a");
    // In each statement a is the plots table, so the company, year, crop and variety conditions
    // fit all three kinds.
    s << QStringLiteral(" WHERE a.ACCOUNT = ") << s.bind(accountUtente());
    if (!companies.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.AZIENDA"), companies);
    if (year)
        s << QStringLiteral(" AND a.ANNO_IMPIANTO = ") << s.bind(*year);
    if (!parents.isEmpty())
        s << QStringLiteral(" AND ")
          << s.inIds(places ? QStringLiteral("b.ID") : farms ? QStringLiteral("b.LUOGO") : QStringLiteral("a.PODERE"),
                     parents);
    if (!crop.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.TIPO_COLTURA"), crop);
    if (!variety.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.VARIETA_COLTURA"), variety);
    // Runs before the list is cleared: if it throws, the user still sees the old entries.
    QSqlQuery q = s.run();
    clb->clear();
    while (q.next()) {
        const QString name = markedName(textOf(q.value(1)), dateOf(q.value(2)), dateOf(q.value(3)), d);
        QString text = name;
        if (plots && bufferAbove0(q.value(4)))
            text += QStringLiteral(" *B* ");
        // The stored name lacks the buffer tag, which is only in the visible text. Entries start
        // ticked unless the name bears an inactive mark or the keyword forbids it.
        addCheckItem(clb, text, textOf(q.value(0)) + QLatin1Char(';') + name, !noCheck && !hasInactiveMark(text));
    }
}

// Offers the names that match the grouping chosen in the first combo box. Table matters only for
// places and farms, where it names the table whose rows refer to them; plots are read from their
// own table.
void FiltraTerreni(QComboBox* cbTipoRaggrupamento, QComboBox* cbNomeTerreno, const QString& Azienda,
                   const QString& Coltura, const QString& Table) {
    if (!cbNomeTerreno || !cbTipoRaggrupamento)
        return;
    // Emptied first, so every early return or error below leaves no stale names to pick.
    cbNomeTerreno->clear();
    const QString grouping = cbTipoRaggrupamento->currentText();
    if (grouping.isEmpty()) {
        cbNomeTerreno->setEnabled(false);
        return;
    }
    cbNomeTerreno->setEnabled(true);
    const QList<qint64> company = parseIds(Azienda);
    // Takes the part before the first dash, so "12-Vite" filters on crop 12.
    const QList<qint64> crop = parseIds(Coltura.section(QLatin1Char('-'), 0, 0));

    SqlText s;
    if (grouping == QLatin1String("Appezzamento")) {
        s << QStringLiteral("SELECT a.ID, a.NOME FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << s.bind(accountUtente())
          << QStringLiteral(" AND ") << farmActiveSql(QStringLiteral("a"), s.bind(Clock::today()));
    } else {
        // The upper-cased grouping serves as both table name and column name, so "Podere" joins
        // PODERE on a.PODERE. Only the two known words may pass into the SQL text.
        const QString unit = grouping.toUpper();
        if (unit != QLatin1String("LUOGO") && unit != QLatin1String("PODERE"))
            return;
        // A table name cannot be bound as a parameter and is written into the statement, hence the
        // identifier check first.
        if (!db::isIdentifier(Table))
            throw DbError(QStringLiteral("Tabella non valida: ") + Table.left(40));
        s << QStringLiteral("SELECT DISTINCT b.ID, b.NOME FROM %1 a JOIN %2 b ON b.ACCOUNT = a.ACCOUNT AND b.ID = a.%2 "
                            "WHERE a.ACCOUNT = ")
                 .arg(Table, unit)
          << s.bind(accountUtente());
    }
    if (!company.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.AZIENDA"), company);
    if (!crop.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.TIPO_COLTURA"), crop);
    // Sorting by position suits both statements: the name first, then the id to settle equal
    // names.
    s << QStringLiteral(" ORDER BY 2, 1");
    QSqlQuery q = s.run();
    // The blank first entry lets the user choose no land, and is there even when nothing matches.
    cbNomeTerreno->addItem(QString());
    while (q.next())
        cbNomeTerreno->addItem(padId(q.value(0)) + QLatin1Char('-') + textOf(q.value(1)));
}

// The order of the tests sets the priority: a plot that is both inactive and buffered gets the
// colour of its inactive mark.
QColor inactiveLandColor(const QString& tested) {
    if (tested.contains(QLatin1String("** (NAT")))
        return QColor(255, 255, 0);
    if (tested.contains(QLatin1String("** (DIS")))
        return QColor(255, 0, 0);
    if (tested.contains(QLatin1String("*B*")))
        return QColor(0, 255, 255);
    return QColor(255, 251, 240);
}

void InactiveLandDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Tests the object and the visible text together, since a mark may be in just one of them; the
    // buffer tag, for example, is not stored in the object.
    const QColor c = inactiveLandColor(index.data(StringObjectRole).toString() + QLatin1Char(';') +
                                       index.data(Qt::DisplayRole).toString());
    opt.palette.setColor(QPalette::Text, c);
    // Selected rows keep the same colour, so the mark stays readable under the highlight.
    opt.palette.setColor(QPalette::HighlightedText, c);
    opt.textElideMode = Qt::ElideRight;
    opt.displayAlignment = (opt.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    // The base class fills the option from the model once more, so a foreground or alignment role
    // set on an item would win over the values above.
    QStyledItemDelegate::paint(painter, opt, index);
}

// A view does not own its delegate; making the list its parent is what gets it deleted.
void evidenziaTerreniNonAttivi_OBJ(QListWidget* clb) {
    if (clb)
        clb->setItemDelegate(new InactiveLandDelegate(clb));
}

// Returns an empty address for a blank code, a missing connection or column, or an unusable link,
// so callers need one test only.
QUrl comuneSiteUrl(const QString& CodiNazionaleComune) {
    const QString code = CodiNazionaleComune.trimmed();
    DBData& data = DBData::instance();
    if (code.isEmpty() || !data.isConnected(DbRole::Reference))
        return {};
    // The municipalities list carries a site only where it was loaded with one.
    if (!db::columnsOf(data.reference(), QStringLiteral("COMUNI_IT")).contains(QStringLiteral("LINK_SITO")))
        return {};
    // Several rows may share a code. Descending order with nulls first takes the one with no end
    // date, or else the one that ended last.
    const QVariant link = data.scalar(DbRole::Reference,
                                      QStringLiteral("SELECT FIRST 1 LINK_SITO FROM COMUNI_IT WHERE COD_CATASTALE = :C "
                                                     "ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
                                      {{QStringLiteral("C"), code}});
    const QUrl url(link.toString().trimmed(), QUrl::StrictMode);
    // A link stored without its scheme parses as a bare path with no host, and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    // Other schemes are dropped because openUrl would hand them to whatever program the system has
    // registered for them.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? url : QUrl();
}

// A missing link and a failure to open it end in the same message.
void openComuneSite(const QString& CodiNazionaleComune) {
    const QUrl url = comuneSiteUrl(CodiNazionaleComune);
    if (url.isEmpty() || !QDesktopServices::openUrl(url))
        Prompter::instance().message(QStringLiteral("Sito NON DISPONIBILE."));
}

// Refreshes the municipality details of a form after its cbComune changes. Controls are found by
// object name, and those a form lacks are skipped.
void aggiornaInfoComune(QWidget* Form, NamedQuery* SQLRef) {
    if (!Form)
        return;
    // Only a query that is just browsing is switched to editing; an edit or insert under way is
    // left alone.
    if (SQLRef && SQLRef->state() == NamedQuery::State::Browse)
        SQLRef->edit();
    auto* cb = Form->findChild<QComboBox*>(QStringLiteral("cbComune"));
    auto* site = Form->findChild<QAbstractButton*>(QStringLiteral("btLinkSitoComune"));
    // The order must match the columns selected below, since values are copied by position.
    const QStringList edits = {QStringLiteral("eCAP"), QStringLiteral("eProvincia"), QStringLiteral("eCodNazComune"),
                               QStringLiteral("ePrefTel")};
    // Starts out empty, so a municipality that is not found blanks the fields and does not keep
    // the previous one's data.
    QStringList values(edits.size());
    const bool chosen = cb && !cb->currentText().trimmed().isEmpty();
    if (chosen && DBData::instance().isConnected(DbRole::Reference)) {
        const QString code = cb->currentData().toString().trimmed();
        QVariantMap binds;
        QString sql = QStringLiteral("SELECT FIRST 1 CAP, SIGLA_PROV, COD_CATASTALE, PREFISSO_TEL FROM COMUNI_IT WHERE ");
        // An entry picked from the list may carry its code; a typed name has none and is looked up
        // by its exact NOME.
        if (!code.isEmpty()) {
            sql += QStringLiteral("COD_CATASTALE = :K");
            binds[QStringLiteral("K")] = code;
        } else {
            sql += QStringLiteral("NOME = :K");
            binds[QStringLiteral("K")] = cb->currentText().trimmed();
        }
        sql += QStringLiteral(" ORDER BY DATA_CESSAZIONE DESC NULLS FIRST");
        QSqlQuery q = DBData::instance().read(DbRole::Reference, sql, binds);
        if (q.next())
            for (int i = 0; i < edits.size(); ++i)
                values[i] = textOf(q.value(i));
    }
    // Visibility follows the text in the combo box, not the result of the lookup.
    if (site)
        site->setVisible(chosen);
    for (int i = 0; i < edits.size(); ++i)
        if (auto* e = Form->findChild<QLineEdit*>(edits.at(i)))
            e->setText(chosen ? values.at(i) : QString());
}

} // namespace orv::land
