/*
 * Fills check lists and combo boxes with farms, plots, places and municipalities, and looks up the
 * municipality data that editors copy into their fields. The check-list fillers parse id arguments
 * into number lists, replace an invalid reference date with today, read rows through ListSource
 * and add items that pair a visible text with a ";"-separated object text. Later steps read that
 * back: ticked farms become the filter of the plot query, and the delegate searches object and
 * text for marks to choose a colour. Municipality lookups use the separate reference database and
 * test its connection before reading.
 */
#include "land/lookups/LandPickers.h"
#include "toolkit/editors/EditorLogic.h"

#include "land/LandRules.h"
#include "land/LandSql.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/ListedValue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QWidget>

namespace orv::land {

namespace {

// Callers resolve the date once and use the result both in the query and in the marks, so the two
// agree even if the day changes in between.
QDate refDate(const QDate& d) { return d.isValid() ? d : Clock::today(); }

// A variant id argument: null means no filter.
QList<qint64> idsOfLandPickers(const QVariant& v) { return parseIds(v); }

// The same, where a text with "-" in it (such as "-1") means no filter too.
QList<qint64> idsOrNoneOf(const QVariant& v) {
    // The test covers the whole text and comes before parsing, so "3,-1" also drops the filter
    // altogether instead of keeping 3.
    if (v.isNull() || !v.isValid() || v.toString().contains(QLatin1Char('-')))
        return {};
    return parseIds(v);
}

// The count that get_N_IDS_OBJ gives back is not needed here. Callers take an empty result as no
// farm chosen and stop before querying plots.
QList<qint64> checkedIds(const QListWidget* clb) {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    return parseIds(ids);
}

// A null column becomes an invalid QDate, the same value markedName is given for a unit that has
// no such date.
QDate dateOf(const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); }
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// An empty list adds no condition, so it means "any", not "none". The alias must stand for the
// plot table, since the three columns are read from it.
Where filters(const QString& alias, const QList<qint64>& companies, const QList<qint64>& crops,
             const QList<qint64>& varieties) {
    Where w;
    if (!companies.isEmpty())
        w.inIds(alias + QStringLiteral(".AZIENDA"), companies);
    if (!crops.isEmpty())
        w.inIds(alias + QStringLiteral(".TIPO_COLTURA"), crops);
    if (!varieties.isEmpty())
        w.inIds(alias + QStringLiteral(".VARIETA_COLTURA"), varieties);
    return w;
}

// Plots counted at a date: activated by then and not sold by then.
Where plotActive(const QString& a, const QDate& d) {
    // Both limits fall on the day itself: for 10 May, a plot activated on 10 May counts and one
    // sold on 10 May does not. A plot without a sale date passes, while one without an activation
    // date fails the comparison and is left out.
    return Where().le(a + QStringLiteral(".DATA_ATTIVAZIONE"), d).nullOrAfter(a + QStringLiteral(".DATA_VENDITA"), d);
}

// Null is tested before the value is read as a figure; zero and negative surfaces earn no mark.
bool bufferAbove0(const QVariant& v) { return !v.isNull() && db::figure(v).sign() > 0; }

} // namespace

// Works in two stages: the farm stage gathers farm ids, from the query or from the ticks, and the
// plot stage lists the plots of those ids. Without a farm list and without soloAPZ no ids are
// gathered, so the plot list stays empty.
void Fill_CLB_Podere_Apz_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento, const QVariant& idAzienda,
                             const QVariant& idColtura, const QVariant& idVarieta, bool Cecca, bool soloAPZ,
                             bool soloPoderi, bool mostraNonAttivi, const QDate& datadiRif) {
    const QList<qint64> companies = idsOfLandPickers(idAzienda), crops = idsOfLandPickers(idColtura), varieties = idsOfLandPickers(idVarieta);
    const QDate d = refDate(datadiRif);
    if (clbAppezzamento)
        clbAppezzamento->clear();

    QList<qint64> farms;
    if (soloAPZ) {
        farms = checkedIds(clbPodere);
    } else if (clbPodere) {
        clbPodere->clear();
        // Farms are reached through their plots, because company, crop and variety are filtered on
        // the plot. A farm with no matching plot is therefore not listed.
        ListSource src(QStringLiteral("PODERE"), QStringLiteral("po"));
        src.columns(QStringLiteral("po.ID"), QStringLiteral("po.NOME"))
            .extra({QStringLiteral("po.DATA_VENDITA")})
            .join(QStringLiteral("APPEZZAMENTO"), QStringLiteral("ap"),
                  Where().eqColumn(QStringLiteral("ap.PODERE"), QStringLiteral("po.ID")))
            .where(filters(QStringLiteral("ap"), companies, crops, varieties))
            .orderBy(QStringLiteral("po.NOME, po.ID"));
        // Only the farm's own sale date is tested here. A farm still held is listed even when its
        // matching plots are all sold or not yet active.
        if (!mostraNonAttivi)
            src.where(Where().nullOrAfter(QStringLiteral("po.DATA_VENDITA"), d));
        for (const QVariantList& r : src.rows()) {
            const QString id = textOf(r.value(0));
            // A farm has no activation date to pass, hence the empty argument.
            const QString name = mostraNonAttivi ? markedName(textOf(r.value(1)), dateOf(r.value(2)), {}, d)
                                                 : textOf(r.value(1));
            addCheckItem(clbPodere, name, mostraNonAttivi ? id + QLatin1Char(';') + name : id, Cecca);
            // Every listed farm is collected whatever Cecca says, so the plots below belong to the
            // whole farm list and not just to ticked farms.
            farms << r.value(0).toLongLong();
        }
    }
    // The plot list was cleared at the top, so leaving here shows it empty rather than with plots
    // of an earlier choice.
    if (soloPoderi || farms.isEmpty() || !clbAppezzamento)
        return;

    ListSource src(QStringLiteral("APPEZZAMENTO"), QStringLiteral("ap"));
    src.columns(QStringLiteral("ap.ID"), QStringLiteral("ap.NOME"))
        .extra({QStringLiteral("ap.DATA_VENDITA"), QStringLiteral("ap.DATA_ATTIVAZIONE"),
                QStringLiteral("ap.ANNO_IMPIANTO")})
        .where(Where().inIds(QStringLiteral("ap.PODERE"), farms))
        .where(filters(QStringLiteral("ap"), companies, crops, varieties))
        .orderBy(QStringLiteral("ap.NOME, ap.ID"));
    if (!mostraNonAttivi)
        src.where(plotActive(QStringLiteral("ap"), d));
    for (const QVariantList& r : src.rows()) {
        const QString id = textOf(r.value(0));
        if (mostraNonAttivi) {
            const QString name = markedName(textOf(r.value(1)), dateOf(r.value(2)), dateOf(r.value(3)), d);
            addCheckItem(clbAppezzamento, name, id + QLatin1Char(';') + name, Cecca);
        } else {
            // The second field changes meaning with the mode: plot 57 planted in 2011 gives
            // "57;2011" here, but "57;" and its name in the branch above. Code that reads the
            // object must know which mode filled the list.
            addCheckItem(clbAppezzamento, textOf(r.value(1)), id + QLatin1Char(';') + textOf(r.value(4)), Cecca);
        }
    }
}

void Fill_CLB_APZ_From_PODERI_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento,
                                  const QVariant& idsPoderiList, const QVariant& idAzienda,
                                  const QVariant& idColtura, const QVariant& idVarieta, bool Cecca,
                                  bool mostraNonAttivi, bool mostraBuffer, bool soloSupBuffer,
                                  const QDate& datadiRif) {
    // Clearing comes before the ids are parsed, so a malformed id leaves an empty list behind when
    // it throws.
    if (clbAppezzamento)
        clbAppezzamento->clear();
    const QList<qint64> companies = idsOrNoneOf(idAzienda), crops = idsOrNoneOf(idColtura),
                        varieties = idsOrNoneOf(idVarieta);
    // A given farm list wins over idsPoderiList, even with nothing ticked. The "-" rule of the
    // other filters does not apply to farm ids.
    const QList<qint64> farms = clbPodere ? checkedIds(clbPodere) : idsOfLandPickers(idsPoderiList);
    if (farms.isEmpty() || !clbAppezzamento)
        return;
    const QDate d = refDate(datadiRif);
    ListSource src(QStringLiteral("APPEZZAMENTO"), QStringLiteral("ap"));
    // The loop reads these columns by position, 0 to 6, so a new one belongs at the end. COALESCE
    // keeps a missing buffer from turning the difference into null: 15000 planted with 1500 of
    // buffer gives 13500, and with no buffer recorded gives 15000.
    src.columns(QStringLiteral("ap.ID"), QStringLiteral("ap.NOME"))
        .extra({QStringLiteral("ap.DATA_VENDITA"), QStringLiteral("ap.DATA_ATTIVAZIONE"),
                QStringLiteral("ap.SUPERFICIE_VITATA"), QStringLiteral("COALESCE(ap.SUPERFICIE_BUFFER, 0)"),
                QStringLiteral("ap.SUPERFICIE_VITATA - COALESCE(ap.SUPERFICIE_BUFFER, 0)")})
        .where(Where().inIds(QStringLiteral("ap.PODERE"), farms))
        .where(filters(QStringLiteral("ap"), companies, crops, varieties))
        .orderBy(QStringLiteral("ap.NOME, ap.ID"));
    if (!mostraNonAttivi)
        src.where(plotActive(QStringLiteral("ap"), d));
    // The raw column is compared, without COALESCE; a null buffer is not greater than 0 and drops
    // out as well.
    if (soloSupBuffer)
        src.where(Where().gt(QStringLiteral("ap.SUPERFICIE_BUFFER"), 0));
    for (const QVariantList& r : src.rows()) {
        QString name = textOf(r.value(1));
        if (mostraNonAttivi)
            name = markedName(name, dateOf(r.value(2)), dateOf(r.value(3)), d);
        // The mark goes into the visible text only; the object below carries surfaces and no name,
        // so no marks either.
        if (mostraBuffer && bufferAbove0(r.value(5)))
            name += QStringLiteral(" *B* ");
        const QString object = textOf(r.value(0)) + QLatin1Char(';') + textOf(r.value(4)) + QLatin1Char(';') +
                               textOf(r.value(5)) + QLatin1Char(';') + textOf(r.value(6)) + QLatin1Char(';');
        addCheckItem(clbAppezzamento, name, object, Cecca);
    }
}

// Plots are the base table for all three levels, with places and farms joined to them. The filters
// on company, year, crop and variety thus test plots, and a place or farm appears when one of its
// plots meets all of them together.
void FillListBoxItems(QListWidget* clb, const QString& LuPoAp, const QString& idAzienda, const QString& InValue,
                      const QString& AnnoImp, const QString& TipoColtura, const QDate& datadiRif) {
    const bool places = LuPoAp == QLatin1String("LUOGO"), farms = LuPoAp == QLatin1String("PODERE"),
               plots = LuPoAp == QLatin1String("APPEZZAMENTO");
    if (!clb || !(places || farms || plots))
        return;
    const bool noCheck = AnnoImp == QLatin1String("NO CHECK");
    const QList<qint64> companies = parseIds(idAzienda), parents = parseIds(InValue);
    std::optional<int> year;
    // The year is parsed before the list is touched: " 2011 " is accepted as 2011, while "20x1"
    // throws and leaves the items already shown. With "NO CHECK" the year stays unset and no
    // condition is added.
    if (!noCheck && !AnnoImp.trimmed().isEmpty()) {
        bool ok = false;
        year = AnnoImp.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Anno di impianto non valido: ") + AnnoImp.left(10));
    }
    QList<qint64> crop, variety;
    // "3|12" filters by crop 3 and variety 12, "3" by crop alone, and "|12" by variety alone,
    // because the empty first part yields no crop ids.
    if (TipoColtura.contains(QLatin1Char('|'))) {
        crop = parseIds(TipoColtura.section(QLatin1Char('|'), 0, 0));
        variety = parseIds(TipoColtura.section(QLatin1Char('|'), 1, 1));
    } else {
        crop = parseIds(TipoColtura);
    }
    const QDate d = refDate(datadiRif);

    // The three branches return the same five columns, filling the gaps with a null date and 0, so
    // that a single loop can read them by position.
    ListSource src(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"));
    if (places)
        src.join(QStringLiteral("LUOGO"), QStringLiteral("b"), Where().eqColumn(QStringLiteral("b.ID"), QStringLiteral("a.LUOGO")))
            .columns(QStringLiteral("b.ID"), QStringLiteral("b.NOME"))
            .extra({QStringLiteral("b.DATA_DISMISSIONE"), QStringLiteral("CAST(NULL AS DATE)"), QStringLiteral("0")});
    else if (farms)
        src.join(QStringLiteral("PODERE"), QStringLiteral("b"), Where().eqColumn(QStringLiteral("b.ID"), QStringLiteral("a.PODERE")))
            .columns(QStringLiteral("b.ID"), QStringLiteral("b.NOME"))
            .extra({QStringLiteral("b.DATA_VENDITA"), QStringLiteral("CAST(NULL AS DATE)"), QStringLiteral("0")});
    else
        src.columns(QStringLiteral("a.ID"), QStringLiteral("a.NOME"))
            .extra({QStringLiteral("a.DATA_VENDITA"), QStringLiteral("a.DATA_ATTIVAZIONE"),
                    QStringLiteral("COALESCE(a.SUPERFICIE_BUFFER, 0)")});
    Where w;
    if (!companies.isEmpty())
        w.inIds(QStringLiteral("a.AZIENDA"), companies);
    if (year)
        w.eq(QStringLiteral("a.ANNO_IMPIANTO"), *year);
    // For farms the parent is the place recorded on the farm itself, not the place recorded on its
    // plots.
    if (!parents.isEmpty())
        w.inIds(places ? QStringLiteral("b.ID") : farms ? QStringLiteral("b.LUOGO") : QStringLiteral("a.PODERE"), parents);
    if (!crop.isEmpty())
        w.inIds(QStringLiteral("a.TIPO_COLTURA"), crop);
    if (!variety.isEmpty())
        w.inIds(QStringLiteral("a.VARIETA_COLTURA"), variety);
    // Position 1 is the id, so items follow record ids here, not names as in the other pickers.
    src.where(w).orderBy(QStringLiteral("1"));
    // Rows are read before the list is cleared; if the query throws, the previous items remain.
    const auto rows = src.rows();
    clb->clear();
    for (const QVariantList& r : rows) {
        const QString name = markedName(textOf(r.value(1)), dateOf(r.value(2)), dateOf(r.value(3)), d);
        QString text = name;
        if (plots && bufferAbove0(r.value(4)))
            text += QStringLiteral(" *B* ");
        // The object takes the name before " *B* " is appended, so it can hold an inactivity mark
        // but not the buffer mark.
        addCheckItem(clb, text, textOf(r.value(0)) + QLatin1Char(';') + name, !noCheck && !hasInactiveMark(text));
    }
}

namespace {
// The tables whose rows point to places and farms for FiltraTerreni: code
// constants, one per caller.
bool isLandUser(const QString& table) {
    // A table name cannot be passed as a bind value and becomes part of the statement's text, so
    // it has to be a plain identifier. Tables listed as shared in the main database are refused.
    return db::isIdentifier(table) && !isSharedTable(DbRole::Main, table);
}
} // namespace

void FiltraTerreni(QComboBox* cbTipoRaggrupamento, QComboBox* cbNomeTerreno, const QString& Azienda,
                   const QString& Coltura, const QString& Table) {
    if (!cbNomeTerreno || !cbTipoRaggrupamento)
        return;
    cbNomeTerreno->clear();
    const QString grouping = cbTipoRaggrupamento->currentText();
    if (grouping.isEmpty()) {
        cbNomeTerreno->setEnabled(false);
        return;
    }
    cbNomeTerreno->setEnabled(true);
    const QList<qint64> company = parseIds(Azienda);
    // Only the part before the first "-" is parsed, so "0012-Name" gives the id, and further
    // dashes in the name do no harm.
    const QList<qint64> crop = parseIds(Coltura.section(QLatin1Char('-'), 0, 0));

    std::optional<ListSource> src;
    if (grouping == QLatin1String("Appezzamento")) {
        src.emplace(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"));
        // Plots come straight from their own table, so Table is neither checked nor used for this
        // grouping.
        src->distinct(false)
            .columns(QStringLiteral("a.ID"), QStringLiteral("a.NOME"))
            .where(Where().nullOrAfter(QStringLiteral("a.DATA_VENDITA"), Clock::today()));
    } else {
        // The upper-cased choice serves as both the joined table and the linking column of Table
        // ("Podere" gives PODERE and a.PODERE). Comparing it with the two known names first keeps
        // other combo texts out of the SQL; for those the combo stays enabled but empty.
        const QString unit = grouping.toUpper();
        if (unit != QLatin1String("LUOGO") && unit != QLatin1String("PODERE"))
            return;
        if (!isLandUser(Table))
            throw DbError(QStringLiteral("Tabella non valida: ") + Table.left(40));
        src.emplace(Table, QStringLiteral("a"));
        src->columns(QStringLiteral("b.ID"), QStringLiteral("b.NOME"))
            .join(unit, QStringLiteral("b"), Where().eqColumn(QStringLiteral("b.ID"), QStringLiteral("a.") + unit));
    }
    Where w;
    if (!company.isEmpty())
        w.inIds(QStringLiteral("a.AZIENDA"), company);
    if (!crop.isEmpty())
        w.inIds(QStringLiteral("a.TIPO_COLTURA"), crop);
    src->where(w).orderBy(QStringLiteral("2, 1"));
    const auto rows = src->rows();
    // The blank item is added after the read, so a failed query leaves the combo with no items at
    // all.
    cbNomeTerreno->addItem(QString());
    for (const QVariantList& r : rows)
        cbNomeTerreno->addItem(padId(r.value(0)) + QLatin1Char('-') + textOf(r.value(1)));
}

// The order of the tests decides between marks: a sold plot with a buffer carries both "** (DIS"
// and "*B*" and comes out red, not aqua. The fixed start of each mark is matched, so its date
// plays no part.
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
    // Object and text are searched together because a mark may stand in just one of them, as " *B*
    // " does in the visible text.
    const QColor c = inactiveLandColor(index.data(StringObjectRole).toString() + QLatin1Char(';') +
                                       index.data(Qt::DisplayRole).toString());
    opt.palette.setColor(QPalette::Text, c);
    // The highlighted text gets the same colour, otherwise selecting an item would hide its state.
    opt.palette.setColor(QPalette::HighlightedText, c);
    opt.textElideMode = Qt::ElideRight;
    opt.displayAlignment = (opt.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    // The base class runs initStyleOption again on its own copy, so the colours set here hold as
    // long as the item has no foreground of its own in the model.
    QStyledItemDelegate::paint(painter, opt, index);
}

void evidenziaTerreniNonAttivi_OBJ(QListWidget* clb) {
    // A view does not own its delegate; making the list the parent ties the delegate's lifetime to
    // it.
    if (clb)
        clb->setItemDelegate(new InactiveLandDelegate(clb));
}

QUrl comuneSiteUrl(const QString& CodiNazionaleComune) {
    const QString code = CodiNazionaleComune.trimmed();
    DBData& data = DBData::instance();
    if (code.isEmpty() || !data.isConnected(DbRole::Reference))
        return {};
    // The municipalities list carries a site only where it was loaded with one.
    if (!db::columnsOf(data.reference(), QStringLiteral("COMUNI_IT")).contains(QStringLiteral("LINK_SITO")))
        return {};
    // The same code can occur on several rows. NULLS FIRST puts the one without an end date ahead,
    // then the most recently ceased.
    const QVariant link = data.scalar(DbRole::Reference,
                                      QStringLiteral("SELECT FIRST 1 LINK_SITO FROM COMUNI_IT WHERE COD_CATASTALE = :C "
                                                     "ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
                                      {{QStringLiteral("C"), code}});
    // An address stored without its scheme parses as a bare path; it has no host and gives an
    // empty URL.
    const QUrl url(link.toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    // The desktop opens other schemes with whatever program is registered for them, so web schemes
    // alone are let through.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? url : QUrl();
}

void openComuneSite(const QString& CodiNazionaleComune) {
    const QUrl url = comuneSiteUrl(CodiNazionaleComune);
    if (url.isEmpty() || !QDesktopServices::openUrl(url))
        Prompter::instance().message(QStringLiteral("Sito NON DISPONIBILE."));
}

void fillMunicipalityList(QComboBox* cb, const QString& caption) {
    if (!cb)
        return;
    // Runs before the connection test, so the combo is set up this way even when no names can be
    // loaded.
    holdListedValue(cb, caption);
    if (!DBData::instance().isConnected(DbRole::Reference))
        return;
    // A failed read is swallowed so that the form can still open. As the rows are fetched before
    // the blank item is added, such a failure adds nothing.
    try {
        const auto rows = ListSource::reference(QStringLiteral("COMUNI_IT"))
                              .columns(QStringLiteral("NOME"))
                              .where(Where().isNull(QStringLiteral("DATA_CESSAZIONE")))
                              .orderBy(QStringLiteral("NOME"))
                              .rows();
        cb->addItem(QString());
        for (const QVariantList& r : rows)
            cb->addItem(r.value(0).toString());
    } catch (const std::exception&) {
    }
}

// Two different outcomes return nothing, and `known` tells them apart: true means the list was
// readable and the name empty or absent, false means nothing could be looked up.
std::optional<MunicipalityRow> municipalityNamed(const QString& name, bool* known) {
    const QString n = name.trimmed();
    const bool readable = DBData::instance().isConnected(DbRole::Reference);
    if (known)
        *known = readable;
    if (n.isEmpty() || !readable)
        return std::nullopt;
    QSqlQuery q = DBData::instance().read(
        DbRole::Reference,
        QStringLiteral("SELECT FIRST 1 CAP, SIGLA_PROV, COD_CATASTALE, LAT, LNG FROM COMUNI_IT "
                       "WHERE UPPER(NOME) = :K ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
        {{QStringLiteral("K"), n.toUpper()}});
    if (!q.next())
        return std::nullopt;
    // The fields are filled by position, so the SELECT order must match the member order of
    // MunicipalityRow.
    return MunicipalityRow{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
}

bool putMunicipality(EditorLogic& record, const QString& name, std::optional<MunicipalityRow>* found) {
    const QString n = name.trimmed();
    bool known = false;
    // A name missing from a readable list is refused before any field is written. With the list
    // unreadable, the name is stored and the three codes are emptied, so codes of the previous
    // municipality do not linger beside it.
    const std::optional<MunicipalityRow> m = municipalityNamed(n, &known);
    // A name the list does not hold leaves the municipality as it was.
    if (!n.isEmpty() && known && !m)
        return false;
    record.setValue(QStringLiteral("LOCALITA"), n.isEmpty() ? QVariant() : QVariant(n));
    record.setValue(QStringLiteral("CAP"), m ? m->cap : QVariant());
    record.setValue(QStringLiteral("PROVINCIA"), m ? m->provincia : QVariant());
    record.setValue(QStringLiteral("COD_NAZIONALE_COMUNE"), m ? m->codice : QVariant());
    // Set on success only; after a refusal the caller's variable keeps its earlier value.
    if (found)
        *found = m;
    return true;
}

void aggiornaInfoComune(QWidget* Form, NamedQuery* SQLRef) {
    if (!Form)
        return;
    // Only a browsing query is switched; one already being edited or inserted keeps its state.
    if (SQLRef && SQLRef->state() == NamedQuery::State::Browse)
        SQLRef->edit();
    auto* cb = Form->findChild<QComboBox*>(QStringLiteral("cbComune"));
    auto* site = Form->findChild<QAbstractButton*>(QStringLiteral("btLinkSitoComune"));
    // The order matches the columns of the SELECT below, since value i goes into edit i. Adding a
    // field means extending both.
    const QStringList edits = {QStringLiteral("eCAP"), QStringLiteral("eProvincia"), QStringLiteral("eCodNazComune"),
                               QStringLiteral("ePrefTel")};
    QStringList values(edits.size());
    const bool chosen = cb && !cb->currentText().trimmed().isEmpty();
    if (chosen && DBData::instance().isConnected(DbRole::Reference)) {
        // Items without data, such as those added by fillMunicipalityList, give an empty code, and
        // the lookup falls back to the name, compared here with its capitals as written.
        const QString code = cb->currentData().toString().trimmed();
        QVariantMap binds;
        QString sql = QStringLiteral("SELECT FIRST 1 CAP, SIGLA_PROV, COD_CATASTALE, PREFISSO_TEL FROM COMUNI_IT WHERE ");
        if (!code.isEmpty()) {
            sql += QStringLiteral("COD_CATASTALE = :K");
            binds[QStringLiteral("K")] = code;
        } else {
            sql += QStringLiteral("NOME = :K");
            binds[QStringLiteral("K")] = cb->currentText().trimmed();
        }
        sql += QStringLiteral(" ORDER BY DATA_CESSAZIONE DESC NULLS FIRST");
        QSqlQuery q = DBData::instance().read(DbRole::Reference, sql, binds);
        // When no row is found the values stay empty, so the edits are blanked rather than left
        // with the previous municipality's data.
        if (q.next())
            for (int i = 0; i < edits.size(); ++i)
                values[i] = textOf(q.value(i));
    }
    // Visibility depends on the combo text alone, not on whether a row or a site was found.
    if (site)
        site->setVisible(chosen);
    // Edits the form does not have are skipped, so a form may carry just some of the four.
    for (int i = 0; i < edits.size(); ++i)
        if (auto* e = Form->findChild<QLineEdit*>(edits.at(i)))
            e->setText(chosen ? values.at(i) : QString());
}

} // namespace orv::land
