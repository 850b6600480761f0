/*
 * Holds the state of one regulation group while it is edited and turns it into shown figures,
 * checks and stored rows. startInsert() or loadGroup() sets the group, and later choices of crop,
 * variety, farms or plots change the two list widgets and end in updateSurfaces(). The areas
 * summed there, with the typed texts converted by values(), feed figures(). save() refuses
 * incomplete or unstorable input first, then writeGroup() replaces the whole group with rows built
 * from the ticked plots. The plot list is therefore part of the state: its ticks decide both the
 * areas and the rows.
 */
#include "harvest/regulations/DisciplinareLogic.h"
#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/Periods.h"

#include "harvest/regulations/RegulationQueries.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "land/lookups/LandPickers.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QHash>
#include <QListWidget>

namespace orv::harvest {

namespace {

// Yellow marks a plot in its first year, lime one in full yield, red whatever is neither or cannot
// be dated.
const QColor kDisciplinareYellow(255, 255, 0);
const QColor kDisciplinareLime(0, 255, 0);
const QColor kDisciplinareRed(255, 0, 0);

// A typed number; an empty text is null.
QVariant disciplinareNumber(const QString& text) {
    // A blank field is stored as null and so stays distinct from a typed 0. The sums made from the
    // same boxes do not pass here; they use values().
    if (text.trimmed().isEmpty())
        return {};
    return stoDecimal(text).toVariant();
}

// Limits and decimals are looked up by column, so the checks follow the database column rather
// than figures fixed in this code.
ColumnRef regulationColumn(const QString& column) {
    return ColumnRef{DbRole::Main, QStringLiteral("DISCIPLINARE"), column};
}
// The column and the caption of a box's figure.
QString boxColumn(bool overrun, DisciplinareLogic::BoxFigure f) {
    using F = DisciplinareLogic::BoxFigure;
    // Each overrun column is the base column plus "_SUPERO": Reduced gives QLI_HA_VERBALE for the
    // base and QLI_HA_VERBALE_SUPERO for the overrun. The names must stay equal to the keys used
    // in writeGroup(), or a check would look at another column than the one written.
    const QString c = f == F::Full      ? QStringLiteral("RESA_QLI_HA_ANNO")
                      : f == F::First   ? QStringLiteral("RESA_QLI_HA_ANNO1")
                      : f == F::Reduced ? QStringLiteral("QLI_HA_VERBALE")
                                        : QStringLiteral("EURO_QLE");
    return overrun ? c + QStringLiteral("_SUPERO") : c;
}
// These captions go into the refusal messages, so the user can tell which of the two boxes holds
// the figure in question.
QString boxCaption(bool overrun, DisciplinareLogic::BoxFigure f) {
    using F = DisciplinareLogic::BoxFigure;
    const QString c = f == F::Full      ? QStringLiteral("Anno Q.li")
                      : f == F::First   ? QStringLiteral("1° Anno Q.li")
                      : f == F::Reduced ? QStringLiteral("Riduzione a Q.li")
                                        : QStringLiteral("€ al Q.le");
    return c + (overrun ? QStringLiteral(" - SUPERO") : QStringLiteral(" - BASE"));
}
int boxDecimals(bool overrun, DisciplinareLogic::BoxFigure f) {
    // A negative answer means the column's decimals are not known; two are then taken.
    const int d = columnDecimals(regulationColumn(boxColumn(overrun, f)));
    return d >= 0 ? d : 2;
}

// An id of 0 or less stands for "nothing chosen". It becomes null here, so that 0 is not stored or
// used as a filter as if it were a real id.
QVariant disciplinareKey(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

// A stored number as the edits show it: plain decimal text, a null as "0".
QString disciplinarePlainText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("0");
    // One past what the program computes with is shown whole.
    const db::StoredFigure f = db::figure(v);
    if (!f.isRead())
        return f.shownAtLeast(0, false);
    // At most four decimals are kept and the point becomes a comma: 120.5000 is shown as "120,5"
    // and 90.0000 as "90".
    return Decimal::withoutTrailingZeros(f.value().toString(4)).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString disciplinareWhole(const Decimal& d) { return ftosNdec(d, 0); }

// "-" and the loss when a reduction applies, else "0".
QString disciplinareDelta(const Decimal& producible, const Decimal& reduced) {
    // The sign test keeps a missing reduction from looking like a total loss: 1000 producible and
    // 800 reduced give -200, but 1000 and 0 give "0", not -1000.
    return reduced.sign() > 0 ? disciplinareWhole(reduced - producible) : QStringLiteral("0");
}

// The plots ticked in the group's list, by their ids.
QList<qint64> chosenPlotIds(const QListWidget* plots) {
    // The helper returns the ids joined in one text, which is split again below; the count it also
    // fills in is not needed here.
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(plots, n, ids);
    QList<qint64> out;
    for (const QString& id : splitIdList(ids))
        out << id.toLongLong();
    return out;
}

} // namespace

// The four values are given by position, so their order must match the fields of RegulationBox.
// The conversion runs at each call, which leaves the texts as the one source of the figures.
RegulationBox RegulationBoxTexts::values() const {
    return {stoDecimal(full), stoDecimal(first), stoDecimal(reduced), stoDecimal(price)};
}

// Only the pointers are kept, so both lists must outlive the use of this object. They are read and
// refilled by nearly every step below.
DisciplinareLogic::DisciplinareLogic(QListWidget* clbPoderi, QListWidget* clbAppezza)
    : m_poderi(clbPoderi), m_appezza(clbAppezza) {}

// The empty first entry is the blank choice. designationIndex() returns positions in this list, so
// a combo filled from it must keep the same order.
QStringList DisciplinareLogic::designations() {
    return {QString(), QStringLiteral("DOCG"), QStringLiteral("DOC"), QStringLiteral("DOP"), QStringLiteral("IGT"),
            QStringLiteral("NESSUNA")};
}

// Finds the position of a stored designation, or -1 for a blank or unknown one.
int DisciplinareLogic::designationIndex(const QString& stored) {
    const QString v = stored.trimmed();
    if (v.isEmpty())
        return -1;
    const QStringList items = designations();
    // The exact match has to come before the search by part: "DOC" is contained in "DOCG" at
    // position 1, so without this pass a stored DOC would be shown as DOCG instead of position 2.
    const int exact = items.indexOf(v);
    if (exact >= 0)
        return exact;
    // A shortened stored text takes the first entry containing it, for instance "NESS" gives
    // position 5. The comparison respects upper and lower case.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].contains(v))
            return i;
    return -1;
}

QStringList DisciplinareLogic::yearChoices() {
    constexpr int kGroupYearsBack = 7, kGroupYearsAhead = 2;
    return yearList(Clock::today(), kGroupYearsBack, kGroupYearsAhead, YearOrder::OldestFirst);
}

void DisciplinareLogic::startInsert() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    // The id is drawn when the editing starts, not at the save. Saving twice from the same editor
    // thus replaces the rows of the first save instead of adding a second group.
    groupId = getUniqueID();
    anno = QString::number(Clock::today().year());
    mq0 = mq1 = mq2 = mqT = Decimal();
}

// Returns false when the group has no header row; frmSTATO and groupId are already set by then,
// while the other fields and the lists are untouched.
bool DisciplinareLogic::loadGroup(qint64 group) {
    frmSTATO = QStringLiteral("MODIFICA");
    groupId = group;
    const std::optional<QVariantMap> h = regulationGroupHeader(group);
    if (!h)
        return false;
    auto v = [&](const char* c) { return h->value(QString::fromLatin1(c)); };
    descrizione = v("NOME").toString().trimmed();
    anno = v("ANNO_DISCIPLINARE").toString();
    tipoColtura = v("TIPO_COLTURA").toLongLong();
    varieta = v("VARIETA_COLTURA").toLongLong();
    consorzio = v("ID_CONSORZIO").toLongLong();
    denominazione = v("DENOMINAZIONE").toString().trimmed();
    base.full = disciplinarePlainText(v("RESA_QLI_HA_ANNO"));
    base.first = disciplinarePlainText(v("RESA_QLI_HA_ANNO1"));
    base.reduced = disciplinarePlainText(v("QLI_HA_VERBALE"));
    base.price = disciplinarePlainText(v("EURO_QLE"));
    note = v("NOTE").toString();
    // The stored overrun consortium decides whether there is an overrun box at all. When it is
    // null, the overrun fields keep the values they had before the load.
    if (!v("ID_CONSORZIO_SUPERO").isNull()) {
        consorzioSupero = v("ID_CONSORZIO_SUPERO").toLongLong();
        denominazioneSupero = v("DENOMINAZIONE_SUPERO").toString().trimmed();
        supero.full = disciplinarePlainText(v("RESA_QLI_HA_ANNO_SUPERO"));
        supero.first = disciplinarePlainText(v("RESA_QLI_HA_ANNO1_SUPERO"));
        supero.reduced = disciplinarePlainText(v("QLI_HA_VERBALE_SUPERO"));
        supero.price = disciplinarePlainText(v("EURO_QLE_SUPERO"));
    }
    // The stored farms and plots are ticked in two rounds: fill, tick the farms, fill again, tick
    // the plots. A tick needs its row to be in the list already, and the second fill must find the
    // farms ticked, so the order cannot change.
    const QString farms = regulationGroupFarms(group);
    const QString plots = regulationGroupPlots(group);
    land::Fill_CLB_Podere_Apz_OBJ(m_poderi, m_appezza, {}, disciplinareKey(tipoColtura), disciplinareKey(varieta),
                                  false, false, true, false, referenceDate());
    Check_CLB_fromSTR_OBJ(m_poderi, farms);
    land::Fill_CLB_Podere_Apz_OBJ(m_poderi, m_appezza, {}, disciplinareKey(tipoColtura), disciplinareKey(varieta),
                                  false, true, false, false, referenceDate());
    Check_CLB_fromSTR_OBJ(m_appezza, plots);
    // Must come last, since the areas are summed from the plots just ticked.
    updateSurfaces();
    return true;
}

// Accepts only whole years from 1900 to 2999, so "24" gives no year. Without one the areas stay at
// 0, the plots are coloured red and missingItems() asks for the year.
std::optional<int> DisciplinareLogic::year() const {
    bool ok = false;
    const int y = anno.trimmed().toInt(&ok);
    if (!ok || y < 1900 || y > 2999)
        return std::nullopt;
    return y;
}

// The first of January of the group's year. While the year is unusable the current one stands in,
// so the lists can still be filled.
QDate DisciplinareLogic::referenceDate() const { return QDate(year().value_or(Clock::today().year()), 1, 1); }

void DisciplinareLogic::fillLand(bool checkAll) {
    land::Fill_CLB_Podere_Apz_OBJ(m_poderi, m_appezza, {}, disciplinareKey(tipoColtura), disciplinareKey(varieta),
                                  checkAll, false, false, false, referenceDate());
}

void DisciplinareLogic::clearLand() {
    m_poderi->clear();
    m_appezza->clear();
}

// A new crop drops the variety, which was chosen under the former crop. The lists are then filled
// for the crop with a null variety.
void DisciplinareLogic::chooseCropType(qint64 crop) {
    tipoColtura = crop > 0 ? crop : 0;
    varieta = 0;
    if (tipoColtura > 0)
        fillLand(true);
    else
        clearLand();
    updateSurfaces();
}

// Both a variety and a crop are needed to fill the lists here; taking the variety away empties
// them and brings the areas to 0.
void DisciplinareLogic::chooseVariety(qint64 variety) {
    varieta = variety > 0 ? variety : 0;
    if (varieta > 0 && tipoColtura > 0)
        fillLand(true);
    else
        clearLand();
    updateSurfaces();
}

// Rebuilds the plots after the farm ticks have changed. Without a crop it returns at once and
// leaves lists and areas as they are.
void DisciplinareLogic::farmsChanged() {
    if (tipoColtura <= 0)
        return;
    land::Fill_CLB_Podere_Apz_OBJ(m_poderi, m_appezza, {}, disciplinareKey(tipoColtura), disciplinareKey(varieta),
                                  true, true, false, false, referenceDate());
    updateSurfaces();
}

void DisciplinareLogic::checkAllFarms(bool on) {
    clbCheckAllNone(m_poderi, on, false);
    if (on)
        farmsChanged();
    else {
        // With no farm ticked there are no plots to offer, so the list is emptied directly instead
        // of being filled again.
        m_appezza->clear();
        updateSurfaces();
    }
}

void DisciplinareLogic::checkAllPlots(bool on) {
    clbCheckAllNone(m_appezza, on, false);
    updateSurfaces();
}

// The plot ticks are left alone; only the areas are summed again for the new year, falling to 0
// when the text is not a usable year.
void DisciplinareLogic::setYear(const QString& text) {
    anno = text.trimmed();
    updateSurfaces();
}

void DisciplinareLogic::updateSurfaces() {
    // Cleared before the early return, so that areas of an earlier crop or year are not left
    // behind when there is nothing to sum.
    mq0 = mq1 = mq2 = mqT = Decimal();
    if (tipoColtura <= 0 || !year())
        return;
    // A plot's surface past what the program computes with leaves the sums
    // at 0 and says so, naming it.
    try {
        land::getArea_0_1_2_TOT_OBJ(QString::number(tipoColtura), varieta > 0 ? QString::number(varieta) : QString(),
                                    QString(), QStringLiteral("0"), QString::number(*year()), m_appezza, mq0, mq1, mq2,
                                    mqT);
    } catch (const DbError& e) {
        // The call fills the four areas by reference, so an error halfway could leave some of them
        // set; a partial sum must not reach figures().
        mq0 = mq1 = mq2 = mqT = Decimal();
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
    }
}

QString DisciplinareLogic::surfaceCaption() const {
    return QStringLiteral("SUPERFICI MQ - Piantumate fino all'Anno di Riferimento (") + anno.trimmed() +
           QStringLiteral(")");
}

QString DisciplinareLogic::surfaceText(const Decimal& mq) { return ftosNdec(mq, 0); }

// Needs no list item, only its object text, whose second part between semicolons is the planting
// year: "15;2020" gives 2020. A part that is not a number, or a missing group year, gives red.
QColor DisciplinareLogic::plotColorFor(std::optional<int> y, const QString& stringObject) {
    const QString planted = stringObject.section(QLatin1Char(';'), 1, 1).trimmed();
    bool ok = false;
    const int py = planted.toInt(&ok);
    if (!y || !ok)
        return kDisciplinareRed;
    switch (regulationPlotAge(*y, py)) {
    case PlotAge::FirstYear: return kDisciplinareYellow;
    case PlotAge::Full: return kDisciplinareLime;
    default: return kDisciplinareRed;
    }
}

QColor DisciplinareLogic::plotColor(const QListWidgetItem* item) const {
    return plotColorFor(year(), stringObject(item));
}

// Computes every shown figure afresh from the typed texts and the last summed areas, so
// updateSurfaces() must have run after any change of plots. Only mq2 and mq1 enter the yields; mq0
// does not.
RegulationFigureTexts DisciplinareLogic::figures() const {
    const RegulationBox b = base.values(), s = supero.values();
    const RegulationBoxFigures fb = regulationBoxFigures(b, mq2, mq1);
    const RegulationBoxFigures fs = regulationBoxFigures(s, mq2, mq1);
    auto box = [](const RegulationBoxFigures& f) {
        RegulationFigureTexts::Box t;
        t.euroPerHa = disciplinareWhole(f.euroPerHa);
        t.qProducibili = disciplinareWhole(f.producible);
        t.qRidotto = disciplinareWhole(f.reduced);
        t.qDelta = disciplinareDelta(f.producible, f.reduced);
        t.eProducibili = disciplinareWhole(f.euroProducible);
        t.eRidotto = disciplinareWhole(f.euroReduced);
        t.eDelta = disciplinareDelta(f.euroProducible, f.euroReduced);
        return t;
    };
    RegulationFigureTexts t;
    t.base = box(fb);
    t.supero = box(fs);
    // The totals add the exact figures of the two boxes and round only the sum. With 10.4 and 10.4
    // each box shows 10 while the total shows 21.
    t.qProducibiliTot = disciplinareWhole(fb.producible + fs.producible);
    t.qRidottoTot = disciplinareWhole(fb.reduced + fs.reduced);
    t.qDeltaTot = disciplinareDelta(fb.producible + fs.producible, fb.reduced + fs.reduced);
    // This one adds the yields per hectare as typed, without any area: 100 base and 20 overrun
    // show 120.
    t.qEttatoTot = disciplinareWhole(b.full + s.full);
    t.eProducibiliTot = disciplinareWhole(fb.euroProducible + fs.euroProducible);
    t.eRidottoTot = disciplinareWhole(fb.euroReduced + fs.euroReduced);
    t.eDeltaTot = disciplinareDelta(fb.euroProducible + fs.euroProducible, fb.euroReduced + fs.euroReduced);
    t.eEttatoTot = disciplinareWhole(fb.euroPerHa + fs.euroPerHa);
    return t;
}

// Lists what stops a save, one line for each item; an empty list lets save() go on. Some tests use
// the rounded texts of figures(), so an amount that would be shown as "0" counts as missing.
QStringList DisciplinareLogic::missingItems() const {
    const RegulationFigureTexts f = figures();
    const RegulationBox b = base.values(), s = supero.values();
    const QString zero = QStringLiteral("0");
    QStringList m;
    if (!year())
        m << QStringLiteral("- Anno Disciplinare");
    if (descrizione.trimmed().isEmpty())
        m << QStringLiteral("- Descrizione");
    if (consorzio <= 0)
        m << QStringLiteral("- Consorzio Base");
    if (tipoColtura <= 0)
        m << QStringLiteral("- Tipo Coltura ");
    if (varieta <= 0)
        m << QStringLiteral("- Varietà Coltura");
    if (denominazione.trimmed().isEmpty())
        m << QStringLiteral("- Denominazione");
    if (b.full.isZero())
        m << QStringLiteral("- Resa Consorzio Base HA");
    if (b.first.isZero())
        m << QStringLiteral("- Resa  Primo Anno HA");
    if (f.qProducibiliTot == zero)
        m << QStringLiteral("- Resa Massima Anno");
    if (b.price.isZero())
        m << QStringLiteral("- Euro Q.le ");
    // Tests the total area rather than the ticks, so ticked plots whose surfaces round to 0 still
    // count as no plots.
    if (surfaceText(mqT) == zero)
        m << QStringLiteral("- Appezzamenti");
    // The overrun box is optional but has to be complete once begun. Quintals there call for a
    // consortium, a designation and a price; a consortium or designation alone calls for quintals
    // and a price.
    const bool overrunFigures = f.supero.qProducibili != zero || f.supero.qRidotto != zero;
    if (overrunFigures && consorzioSupero <= 0)
        m << QStringLiteral("- Consorzio Supero");
    if (overrunFigures && denominazioneSupero.trimmed().isEmpty())
        m << QStringLiteral("- Consorzio Supero");
    if (overrunFigures && s.price.isZero())
        m << QStringLiteral("- Euro Q.le Consorzio Supero");
    const bool overrunNamed = consorzioSupero > 0 || !denominazioneSupero.trimmed().isEmpty();
    if (overrunNamed && f.supero.qProducibili == zero)
        m << QStringLiteral("- Q.li Producibili Supero");
    if (overrunNamed && s.price.isZero())
        m << QStringLiteral("- Euro Q.le Consorzio Supero");
    return m;
}

QString DisciplinareLogic::missingText(const QStringList& items) {
    QString t = missingTitle();
    for (const QString& i : items)
        t += i + QStringLiteral("\r\n");
    return t;
}

// Replaces the stored group and returns the number of rows written. It does no checking of its
// own: save() has to call it after the checks, and errors are thrown on to the caller.
int DisciplinareLogic::writeGroup() {
    const QList<qint64> plotIds = chosenPlotIds(m_appezza);
    // Keyed by id so that the rows below follow the order of the ticked list, whatever order the
    // query returns.
    QHash<qint64, RegulationPlot> plots;
    for (const RegulationPlot& p : regulationPlots(plotIds))
        plots.insert(p.id, p);

    // missingItems() has already refused an unusable year, so the 0 is only a fallback.
    const int y = year().value_or(0);
    const RegulationBox b = base.values(), s = supero.values();
    // The group has no table row of its own: these values are repeated on every plot's row and
    // must therefore be the same on all of them. The typed figures may be null, while the totals
    // are computed from both boxes, for example 100 and 20 give RESA_QLI_HA_TOTALE 120.
    QVariantMap header{
        {QStringLiteral("NOME"), descrizione.trimmed()},
        {QStringLiteral("ID_RAGGRUPPAMENTO"), groupId},
        {QStringLiteral("ANNO_DISCIPLINARE"), y},
        {QStringLiteral("TIPO_COLTURA"), disciplinareKey(tipoColtura)},
        {QStringLiteral("VARIETA_COLTURA"), disciplinareKey(varieta)},
        {QStringLiteral("ID_CONSORZIO"), disciplinareKey(consorzio)},
        {QStringLiteral("DENOMINAZIONE"), denominazione.trimmed()},
        {QStringLiteral("RESA_QLI_HA_ANNO"), disciplinareNumber(base.full)},
        {QStringLiteral("RESA_QLI_HA_ANNO1"), disciplinareNumber(base.first)},
        {QStringLiteral("RESA_QLI_HA_ANNO2"), disciplinareNumber(base.first)},
        {QStringLiteral("QLI_HA_VERBALE"), disciplinareNumber(base.reduced)},
        {QStringLiteral("EURO_QLE"), disciplinareNumber(base.price)},
        {QStringLiteral("RESA_QLI_HA_ANNO_SUPERO"), disciplinareNumber(supero.full)},
        {QStringLiteral("RESA_QLI_HA_ANNO1_SUPERO"), disciplinareNumber(supero.first)},
        {QStringLiteral("RESA_QLI_HA_ANNO2_SUPERO"), disciplinareNumber(supero.first)},
        {QStringLiteral("QLI_HA_VERBALE_SUPERO"), disciplinareNumber(supero.reduced)},
        {QStringLiteral("EURO_QLE_SUPERO"), disciplinareNumber(supero.price)},
        {QStringLiteral("RESA_QLI_HA_TOTALE"), (b.full + s.full).toVariant()},
        {QStringLiteral("RESA_QLI_HA_TOTALE_ANNO1"), (b.first + s.first).toVariant()},
        {QStringLiteral("EURO_AVG_QLE_HA"), regulationAveragePrice(b, s).toVariant()},
        {QStringLiteral("NOTE"), note.trimmed().isEmpty() ? QVariant() : QVariant(note.trimmed())},
    };
    // Added only with a consortium chosen, because loadGroup() takes a null ID_CONSORZIO_SUPERO to
    // mean that there is no overrun box.
    if (consorzioSupero > 0) {
        header.insert(QStringLiteral("ID_CONSORZIO_SUPERO"), consorzioSupero);
        header.insert(QStringLiteral("DENOMINAZIONE_SUPERO"),
                      denominazioneSupero.trimmed().isEmpty() ? QVariant() : QVariant(denominazioneSupero.trimmed()));
    }

    QList<QVariantMap> rows;
    for (qint64 id : plotIds) {
        const auto it = plots.constFind(id);
        // A ticked plot that the query no longer returns is passed over, as is one without row
        // figures below. The number returned can thus be lower than the number of ticks.
        if (it == plots.cend())
            continue;
        const auto figures = regulationRowFigures(b, s, regulationPlotAge(y, it->planted), it->surface);
        if (!figures)
            continue;
        QVariantMap r = header;
        r.insert(QStringLiteral("LUOGO"), disciplinareKey(it->place));
        r.insert(QStringLiteral("PODERE"), disciplinareKey(it->farm));
        r.insert(QStringLiteral("APPEZZAMENTO"), id);
        r.insert(QStringLiteral("SUPERFICIE"), it->surface.toVariant());
        r.insert(QStringLiteral("QLI_TOT"), figures->quintals.toVariant());
        r.insert(QStringLiteral("EURO_TOT"), figures->euro.toVariant());
        rows << r;
    }
    // All rows are ready before the unit opens, so it holds only the delete and the inserts. They
    // belong together: the delete clears the earlier rows of the same id, and a failed insert must
    // not leave the group half written.
    runInUnit([&] {
        deleteRegulationGroup(groupId);
        for (int i = 0; i < rows.size(); ++i) {
            // The callback is optional and counts from 1, so three rows report 1, 2 and 3 of 3,
            // each just before its insert.
            if (progress)
                progress(i + 1, int(rows.size()));
            insertRegulationRow(regulationRowColumns(), rows[i]);
        }
    });
    return int(rows.size());
}

// Gives callers the same column and caption that the checks here use, since the helpers themselves
// are local to this source.
ColumnRef DisciplinareLogic::boxFigureColumn(bool overrun, BoxFigure f) {
    return regulationColumn(boxColumn(overrun, f));
}
ColumnRef DisciplinareLogic::yearColumn() { return regulationColumn(QStringLiteral("ANNO_DISCIPLINARE")); }
QString DisciplinareLogic::boxFigureCaption(bool overrun, BoxFigure f) { return boxCaption(overrun, f); }

// Returns a message when a computed figure does not fit its column, else an empty text. With a
// field given, it runs the full check without one and, on any finding, words the message around
// that field instead.
QString DisciplinareLogic::computedBeyond(std::optional<std::pair<bool, BoxFigure>> typed) const {
    // The field being left made it (the group held before it was typed):
    // named, whichever figure it makes passes.
    if (typed)
        return computedBeyond().isEmpty()
                   ? QString()
                   : computedTooLarge(boxCaption(typed->first, typed->second),
                                      QStringLiteral("un totale del raggruppamento"));
    const RegulationBox b = base.values(), s = supero.values();
    using F = BoxFigure;
    // The first two arguments only choose the caption to name; the value and the column decide
    // whether there is a message.
    auto beyond = [](bool overrun, F f, const Decimal& value, const char* column) {
        return figureBeyondColumn(boxCaption(overrun, f), value, regulationColumn(QString::fromLatin1(column)));
    };
    // A sum of both boxes can be too large through either. The overrun field is named when it
    // holds a value, otherwise the base field, as then the base alone makes the sum.
    QString no = beyond(!s.full.isZero(), F::Full, b.full + s.full, "RESA_QLI_HA_TOTALE");
    if (no.isEmpty())
        no = beyond(!s.first.isZero(), F::First, b.first + s.first, "RESA_QLI_HA_TOTALE_ANNO1");
    if (no.isEmpty())
        no = beyond(!s.price.isZero(), F::Price, regulationAveragePrice(b, s), "EURO_AVG_QLE_HA");
    if (!no.isEmpty())
        return no;
    const QList<qint64> plotIds = chosenPlotIds(m_appezza);
    // The checks above need no plots; those below work plot by plot and have nothing to test
    // without a tick.
    if (plotIds.isEmpty())
        return {};
    const int y = year().value_or(0);
    // Each plot's row: its quintals come from the yields typed, its euros
    // from the prices; the base's own share names the base's field.
    for (const RegulationPlot& p : regulationPlots(plotIds)) {
        const PlotAge age = regulationPlotAge(y, p.planted);
        const auto figures = regulationRowFigures(b, s, age, p.surface);
        if (!figures)
            continue;
        // First-year plots take their quintals from the first-year yield and the others from the
        // full one, so this is the field to name.
        const F yield = age == PlotAge::FirstYear ? F::First : F::Full;
        // The same plot reckoned with an empty overrun box. If the base alone is already too
        // large, the base field is named, otherwise the overrun one. The result is read without a
        // test because figures has a value for the same age and surface.
        const auto baseOnly = regulationRowFigures(b, RegulationBox{}, age, p.surface);
        const bool baseBeyond = !beyond(false, F::Price, baseOnly->euro, "EURO_TOT").isEmpty() ||
                                !beyond(false, yield, baseOnly->quintals, "QLI_TOT").isEmpty();
        no = beyond(!baseBeyond, yield, figures->quintals, "QLI_TOT");
        if (no.isEmpty())
            no = beyond(!baseBeyond, F::Price, figures->euro, "EURO_TOT");
        if (!no.isEmpty())
            return no;
    }
    return {};
}

// Reports only the first text or figure that its column cannot keep: description, note, base box,
// then overrun box. Blank figures are passed over because they are stored as null.
QString DisciplinareLogic::unstorable() const {
    QString no = firstOverlong({{QStringLiteral("Descrizione"), descrizione.trimmed(), regulationColumn(QStringLiteral("NOME"))},
                                {QStringLiteral("Note"), note.trimmed(), regulationColumn(QStringLiteral("NOTE"))}});
    for (const bool overrun : {false, true}) {
        const RegulationBoxTexts& box = overrun ? supero : base;
        const QList<QPair<BoxFigure, QString>> typed{{BoxFigure::Full, box.full},
                                                     {BoxFigure::First, box.first},
                                                     {BoxFigure::Reduced, box.reduced},
                                                     {BoxFigure::Price, box.price}};
        for (const auto& [f, given] : typed)
            if (no.isEmpty() && !given.trimmed().isEmpty())
                no = unstorableFigure(boxCaption(overrun, f), given, boxDecimals(overrun, f));
    }
    return no;
}

// Returns true only once the rows are written. Each refusal shows its own message and leaves the
// stored group as it was.
bool DisciplinareLogic::save() {
    const QStringList missing = missingItems();
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return false;
    }
    // A text or figure its column cannot keep as given: nothing is written.
    if (const QString no = unstorable().isEmpty() ? computedBeyond() : unstorable(); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // The id is also the key of the delete in writeGroup(), so nothing may be written without a
    // real one.
    if (groupId <= 0) {
        Prompter::instance().message(QStringLiteral("Raggruppamento non Valorizzato"), Prompter::Kind::Warning);
        return false;
    }
    // DbError is caught first so that its own text() is shown; other exceptions give their what().
    // Both return false, and ultimoInsMod keeps its former text.
    try {
        writeGroup();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return false;
    }
    const QString name = descrizione.trimmed();
    // New and changed groups are written in the same way; the state only chooses the wording here.
    // It is not switched after an insert, so a second save from the same editor reports an insert
    // again.
    if (frmSTATO == QLatin1String("INSERIMENTO")) {
        ultimoInsMod = QStringLiteral("ULTIMO INS: ") + name;
        showMessage(QStringLiteral("INSERITO ") + name + QStringLiteral("\r\nINSERIMENTO CONCLUSO"));
    } else {
        ultimoInsMod = QStringLiteral("ULTIMA MOD: ") + name;
        showMessage(QStringLiteral("MODIFICATO ") + name + QStringLiteral("\r\nMODIFICA CONCLUSA"));
    }
    return true;
}

} // namespace orv::harvest
