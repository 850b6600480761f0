/*
 * Runs the treatment register's tab: a summary list and a detailed list of treatments, with their
 * filter, totals, deletion and editing. RegisterTabLogic holds the filter, the mode and the
 * current row of each list, and narrows two queries through proxies; RegisterTab builds the
 * widgets and drives the logic from their signals. A refresh takes the controls into the filter,
 * reopens the query for the mode in view, hands the filter to its proxy, settles the current row
 * and then redraws the totals. Row numbers passed to the logic count the proxy's rows, not the
 * query's, and syncCurrent() brings the grid's row over before an action uses it.
 */
#include "notebook/register/RegisterTab.h"
#include "base/Latin1.h"
#include "notebook/register/RegisterUtility.h"
#include "notebook/window/NotebookWindow.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QIcon>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::notebook {

// --- logic ------------------------------------------------------------------

RegisterTabLogic::RegisterTabLogic(NamedQuery& summary, NamedQuery& detail)
    : m_summary(summary), m_detail(detail), m_detailSql(detail.def().sql) {
    // Each proxy sits on its query for the life of the logic. m_detailSql keeps the detail
    // statement as it was at construction, because FiltraTrattamenti() may swap in a narrower one
    // and needs this text to go back.
    m_summaryProxy.setSourceModel(&m_summary);
    m_detailProxy.setSourceModel(&m_detail);
}

// Counts the rows that pass the proxy's filter among those fetched so far, so the number can grow
// as the query fetches more. The const_cast is there because proxy() is not const; nothing is
// changed here.
int RegisterTabLogic::visibleCount(RegisterMode m) const {
    return const_cast<RegisterTabLogic*>(this)->proxy(m).rowCount();
}

// Maps the proxy's row to the query's and reads it there. A row without a source gives an empty
// record, which the callers test with isEmpty().
QSqlRecord RegisterTabLogic::visibleRecord(RegisterMode m, int row) const {
    auto* self = const_cast<RegisterTabLogic*>(this);
    const int s = self->proxy(m).sourceRowAt(row);
    NamedQuery& q = m == RegisterMode::Summary ? self->m_summary : self->m_detail;
    return s < 0 ? QSqlRecord() : q.record(s);
}

// Keeps the current row of each mode separately, as a proxy row, and moves the query's own current
// row along with it so that both point at the same record.
void RegisterTabLogic::setCurrent(RegisterMode m, int row) {
    // A row out of range falls back to the first, and an empty list gives -1: with 3 visible rows,
    // 7 or -1 becomes 0; with none, 0 becomes -1. afterEditor() relies on this when rowOf() finds
    // nothing.
    m_current[int(m)] = (row >= 0 && row < visibleCount(m)) ? row : (visibleCount(m) > 0 ? 0 : -1);
    const int s = proxy(m).sourceRowAt(m_current[int(m)]);
    if (s >= 0)
        (m == RegisterMode::Summary ? m_summary : m_detail).setCurrentRow(s);
}

QSqlRecord RegisterTabLogic::currentRecord(RegisterMode m) const { return visibleRecord(m, current(m)); }

// Answers the first visible row whose column holds id, or -1. It walks the proxy's rows in order
// and pulls further batches from the query when the fetched ones run out, so a treatment far down
// costs the reading of what precedes it.
int RegisterTabLogic::rowOf(RegisterMode m, const char* column, qint64 id) const {
    auto* self = const_cast<RegisterTabLogic*>(this);
    NamedQuery& q = m == RegisterMode::Summary ? self->m_summary : self->m_detail;
    for (int i = 0;; ++i) {
        // A loop and not a single fetch: a batch may bring no row that passes the filter, leaving
        // visibleCount() unchanged while the query still has more to give.
        while (i >= visibleCount(m) && q.isOpen() && q.canFetchMore())
            q.fetchMore();   // the rows after the first screen, as far as needed
        // Still short of rows after the fetching above, so the query is exhausted and id is not in
        // the filtered list.
        if (i >= visibleCount(m))
            return -1;
        const QVariant v = visibleRecord(m, i).value(latin1(column));
        // The null test comes first because a null converts to 0 and would otherwise match an id
        // of 0.
        if (!v.isNull() && v.toLongLong() == id)
            return i;
    }
}

// Reopens a query for the filter's period and the user's account. The rest of the filter is not
// applied here: the caller hands it to the proxy afterwards, and sets any further parameters
// beforehand.
void RegisterTabLogic::open(NamedQuery& q, bool whole) {
    // The cached totals belong to the rows of the previous opening; kept, they would show the old
    // period's sums after a refresh. The address tells which of the two queries came in.
    if (&q == &m_summary)
        m_summaryTotals.reset();
    q.close();
    q.setParam(QStringLiteral("DADATA"), filter.from);
    q.setParam(QStringLiteral("ADATA"), filter.to);
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    // Turns off the query's own filtering, since the register's choices are applied by the proxy
    // on top of it.
    q.setFiltered(false);
    q.open(whole);
}

// Tells whether something beyond the period narrows the list. Two decisions hang on it: reading
// the list whole when it is refreshed, and whether total() may use sums made by the engine. A new
// filter field must be counted here too, or the total would include rows that the proxy hides.
bool RegisterTabLogic::filtering(RegisterMode m) const {
    if (m == RegisterMode::Summary)
        return filter.summaryFilters();
    return filter.summaryFilters() || !filter.activeIngredient.isEmpty() || filter.detailTreatment ||
           filter.detailCompany;
}

// Refreshes the detailed list. With dettaglio it is narrowed to the treatment and company of the
// current summary row; without it, any earlier narrowing is dropped, since both fields are reset
// first.
void RegisterTabLogic::FiltraTrattamenti(bool dettaglio, bool whole) {
    filter.detailTreatment.reset();
    filter.detailCompany.reset();
    if (dettaglio) {
        const QSqlRecord cur = currentRecord(RegisterMode::Summary);
        // With no current summary row both fields stay unset, and the detail shows what the rest
        // of the filter lets through.
        if (!cur.isEmpty()) {
            filter.detailTreatment = cur.value(latin1(rows::col::ID_TRATTAMENTO)).toLongLong();
            filter.detailCompany = cur.value(latin1(rows::col::AZIENDA_ID)).toLongLong();
        }
    }
    // A company and a crop chosen: the statement reads their rows alone
    // instead of the whole period's, the rest of the filter applies as ever.
    const QString narrow = filter.company && filter.crop ? companyAndCropRows(m_detailSql) : QString();
    // companyAndCropRows() answers an empty text when the statement lacks the period clause it
    // looks for. The full statement then serves, and company and crop are left to the proxy's
    // filter.
    const QString sql = narrow.isEmpty() ? m_detailSql : narrow;
    // Compared with the statement in force, so the text is replaced just when it changes, in
    // either direction: to the narrow one when company and crop are both chosen, back to the kept
    // one when either is cleared.
    if (m_detail.def().sql != sql)
        m_detail.setSql(sql);
    // AZIENDA and COLTURA are parameters of the narrow statement alone; the full one is opened
    // without setting them.
    if (!narrow.isEmpty()) {
        m_detail.setParam(QStringLiteral("AZIENDA"), *filter.company);
        m_detail.setParam(QStringLiteral("COLTURA"), *filter.crop);
    }
    // A list filtered beyond its period is read whole, in one statement;
    // otherwise its first screen shows at once and the rest follows as the
    // grid scrolls.
    open(m_detail, whole || filtering(RegisterMode::Detailed));
    // The current row is settled last, because row 0 means the first row that passes the new
    // filter.
    m_detailProxy.setRegisterFilter(filter);
    setCurrent(RegisterMode::Detailed, 0);
}

// The summary row carries the machines' ids, not their names. The names come from the table loaded
// by FiltraTrattaSINT(), so a row read before that first load finds none.
QString RegisterTabLogic::machineNames(const QSqlRecord& summaryRow) const {
    return notebook::machineNames(summaryRow.value(latin1(rows::col::ATTREZZATURA_IDS)), m_machines);
}

// Refreshes the summary and, with it, the machine names, so that a machine renamed in the meantime
// shows its new description in the panel.
void RegisterTabLogic::FiltraTrattaSINT() {
    m_machines = machinesOfAccount();
    open(m_summary);
    // The proxy filters the rows it has been given: without reading on, matches beyond the first
    // screen would be absent from the list and from the total summed row by row.
    if (filtering(RegisterMode::Summary))
        m_summary.fetchAll();
    m_summaryProxy.setRegisterFilter(filter);
    setCurrent(RegisterMode::Summary, 0);
}

// The filter and the mode are set before the queries run, so when one throws, the tab still has a
// valid period to write into its controls.
void RegisterTabLogic::start(const QDate& today) {
    filter = RegisterFilter::wholeYear(today);
    mode = RegisterMode::Summary;
    fgVerificaQDCAttiva = false;
    FiltraTrattamenti();
    FiltraTrattaSINT();
}

// Refreshes the list in view and leaves the other as it was. In detailed mode this also drops the
// narrowing to one treatment made by switchView(), because FiltraTrattamenti() resets it.
void RegisterTabLogic::applyFilter() {
    fgVerificaQDCAttiva = false;
    if (mode == RegisterMode::Detailed)
        FiltraTrattamenti();
    else
        FiltraTrattaSINT();
}

// Puts back the whole year of today with a fresh filter, but keeps the mode, so the user stays on
// the list being looked at.
void RegisterTabLogic::resetFilter(const QDate& today) {
    filter = RegisterFilter::wholeYear(today);
    fgVerificaQDCAttiva = false;
    applyFilter();
}

// Toggles between the two lists. Going to the detail runs its query for the current summary row;
// coming back runs none.
void RegisterTabLogic::switchView() {
    if (mode == RegisterMode::Summary) {
        // The mode changes after the query: if the query throws, the summary stays in force.
        FiltraTrattamenti(true);
        mode = RegisterMode::Detailed;
    } else {
        mode = RegisterMode::Summary;
        // The active ingredient filters the detail alone, so it does not outlive the return. The
        // treatment and company narrowing may remain, since filtering() ignores them for the
        // summary.
        filter.activeIngredient.clear();
    }
}

// Sums a column over the list in view, by the cheapest way that is exact for it: the unfiltered
// summary takes the period's totals carried by its first row, the unfiltered detail asks the
// query's aggregate, and a filtered list adds its visible rows one by one. column serves the last
// way, aggregate the first two.
db::FigureTotal RegisterTabLogic::total(const char* column, const char* aggregate) const {
    db::FigureTotal sum;
    auto* self = const_cast<RegisterTabLogic*>(this);
    NamedQuery& q = mode == RegisterMode::Summary ? self->m_summary : self->m_detail;
    if (!filtering(mode) && mode == RegisterMode::Summary) {
        // Every group of the period, summed by the groups' narrow key: the
        // summary's rows carry the totals, made as its groups were; a period
        // without groups sums to nothing.
        if (!m_summaryTotals)
            m_summaryTotals = !q.isOpen() ? summaryTotals(q.boundValues())
                              : q.count() > 0 ? summaryTotalsOf(q.record(0))
                                              : SummaryTotals{};
        // Filled at the first request and kept until open() clears it, so the cost and the surface
        // labels share one reading. When the query is closed, a statement for the totals alone is
        // run with the same parameters.
        const SummaryTotals& t = *m_summaryTotals;
        // The summary path knows two sums: SUM_COSTO_TOTALE picks the cost, and every other name
        // gets the surface. A third total would need its own case here.
        sum.add(QLatin1String(aggregate) == QLatin1String("SUM_COSTO_TOTALE") ? t.cost : t.surface);
        return sum;
    }
    if (!filtering(mode)) {
        // Every row of the period: the list's own total, without reading it whole.
        sum.add(db::figure(q.aggregate(latin1(aggregate))));
        return sum;
    }
    // A row the program cannot compute with stops the total, which says so
    // with its figure whole: never a total that leaves it out.
    for (int i = 0; i < visibleCount(mode); ++i)
        sum.add(db::figure(visibleRecord(mode, i).value(latin1(column))));
    return sum;
}

QString RegisterTabLogic::costLabel() { return costTotalText(total(rows::col::COSTO_TOTALE, "SUM_COSTO_TOTALE")); }
QString RegisterTabLogic::surfaceLabel() { return surfaceTotalText(total(rows::col::SUPERFICIE, "SUM_SUPERFICIE")); }

// Deletes what the current row stands for, the mode choosing between the summary's and the
// detail's routine, then reopens both lists. The answer concerns the deletion alone: it stays true
// when the reopening fails, since the rows are gone by then and the error is told separately.
bool RegisterTabLogic::deleteCurrent() {
    const QSqlRecord cur = currentRecord(mode);
    if (cur.isEmpty())
        return false;
    const bool deleted = mode == RegisterMode::Summary ? deleteFromSummary(cur) : deleteFromDetail(cur);
    if (deleted) {
        try {
            const RegisterFilter keep = filter;
            FiltraTrattaSINT();
            // Opened directly and not through FiltraTrattamenti(), which would reset
            // detailTreatment and detailCompany: a detail reached from a summary row thus stays on
            // that treatment after the deletion.
            open(m_detail);
            m_detailProxy.setRegisterFilter(keep);
            setCurrent(RegisterMode::Detailed, 0);
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
    }
    return deleted;
}

TreatmentEditorRequest RegisterTabLogic::request(bool insert) const {
    return editorRequest(insert, EditorContext::Effettuato, currentRecord(mode));
}

// Reopens both lists after the editor and puts the current row on the treatment repositionId, or
// on the first row when it is 0 or no longer passes the filter.
void RegisterTabLogic::afterEditor(qint64 repositionId) {
    try {
        const RegisterFilter keep = filter;
        FiltraTrattaSINT();
        open(m_detail);
        m_detailProxy.setRegisterFilter(keep);
        setCurrent(RegisterMode::Detailed, 0);
        // Comes last because the refreshes above set row 0 themselves. rowOf() may fetch more rows
        // to reach the treatment.
        setCurrent(mode, repositionId ? rowOf(mode, rows::col::ID_TRATTAMENTO, repositionId) : 0);
    } catch (const DbError&) {
        // The lists stay as they are; the editor has already said what it did.
    }
}

// --- the tab ----------------------------------------------------------------

namespace {

// Describes the summary grid for RegisterView. The first column has no field behind it. The order
// of the columns matters to the constructor, which stretches one of them by its position.
ListDef summaryList() {
    ListDef d;
    d.queryName = latin1(kSummaryQuery);
    d.gridName = latin1(kSummaryGrid);
    d.columns = {{QString(), QStringLiteral("Mag."), 30},
                 {QStringLiteral("MESE"), QStringLiteral("Mese"), 40},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 90, ColumnFormat::Date},
                 {QStringLiteral("NOME_TRATTAMENTO"), QStringLiteral("Descrizione"), 260},
                 {QStringLiteral("NOME_COLTURA"), QStringLiteral("Coltura"), 110},
                 {QStringLiteral("TIPO_SUPERFICIE"), QStringLiteral("Tipo Sup."), 80},
                 {QStringLiteral("SUPERFICIE"), QStringLiteral("Area Mq"), 80, ColumnFormat::Decimal, 0},
                 {QStringLiteral("NOME_AZIENDA"), QStringLiteral("Azienda DOVE"), 100},
                 {QStringLiteral("ACQUA_HA_EROGATA"), QStringLiteral("Acqua %"), 60, ColumnFormat::Integer},
                 {QStringLiteral("COSTO_TOTALE"), QStringLiteral("Costo €"), 80, ColumnFormat::Decimal, 2}};
    d.title = QStringLiteral("TRATTAMENTI");
    d.csvName = QStringLiteral("TrattamentiSintesi");
    // The tab inserts, changes and deletes through the navigator's buttons.
    d.editor = [](const OpenRequest&) { return 0; };
    // Answers false, so a call deletes nothing; the tab's deletion goes through deleteCurrent().
    d.deleteAction = [](const QSqlRecord&) { return false; };
    return d;
}

// Describes the detailed grid, one line per treatment row with its product and doses. As with the
// summary, the constructor addresses a column by position, and the editor and delete entries do
// nothing.
ListDef detailList() {
    ListDef d;
    d.queryName = latin1(kDetailQuery);
    d.gridName = latin1(kDetailGrid);
    d.columns = {{QString(), QStringLiteral("Mag."), 30},
                 {QStringLiteral("MESE"), QStringLiteral("Mese"), 40},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 90, ColumnFormat::Date},
                 {QStringLiteral("FITO_FERTI"), QStringLiteral("Tipo"), 45},
                 {QStringLiteral("NOME_PRODOTTO"), QStringLiteral("Nome Comm."), 160},
                 {QStringLiteral("NOME_AZIENDA"), QStringLiteral("Azienda"), 80},
                 {QStringLiteral("NOME_LUOGHI"), QStringLiteral("Luoghi"), 90},
                 {QStringLiteral("SUPERFICIE"), QStringLiteral(" mq"), 70, ColumnFormat::Decimal, 0},
                 {QStringLiteral("UM"), QString(), 35},
                 {QStringLiteral("DOSE_HA_MIN"), QStringLiteral("Min H"), 55, ColumnFormat::Quantity},
                 {QStringLiteral("DOSE_HA_MAX"), QStringLiteral("Max H"), 55, ColumnFormat::Quantity},
                 {QStringLiteral("QTA_HA"), QStringLiteral("Qta H"), 55, ColumnFormat::Quantity},
                 {QStringLiteral("QTA_TOT"), QStringLiteral("Qta Tot"), 60, ColumnFormat::Quantity},
                 {QStringLiteral("PERC_FITO_EROGATA"), QStringLiteral(" % Erog"), 55, ColumnFormat::Decimal, 2},
                 {QStringLiteral("ACQUA_HA_EROGATA"), QStringLiteral("Lt / Ha."), 55, ColumnFormat::Integer},
                 {QStringLiteral("COSTO_TOTALE"), QStringLiteral("Costo €"), 70, ColumnFormat::Decimal, 2},
                 {QStringLiteral("TEMPO_DI_COPERTURA"), QStringLiteral("Cop."), 40, ColumnFormat::Integer},
                 {QStringLiteral("AVVERSITA"), QStringLiteral("Avversita"), 120}};
    d.title = QStringLiteral("TRATTAMENTI");
    d.csvName = QStringLiteral("Trattamenti");
    d.editor = [](const OpenRequest&) { return 0; };
    d.deleteAction = [](const QSqlRecord&) { return false; };
    return d;
}

// Fills a lookup with a blank first item, then one item per row: column 0 of the source becomes
// the key, column 1 the text. The blank item has no key, which keyOf() reads as no choice.
void fillLookup(QComboBox* cb, const ListSource& src) {
    cb->clear();
    cb->addItem(QString(), QVariant());
    try {
        QVariantMap binds;
        // Built in a step of its own because it also fills binds; inside the read() call the order
        // in which the arguments are evaluated would not be fixed.
        const QString sql = src.sql(binds);
        QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
        while (q.next())
            cb->addItem(q.value(1).toString(), q.value(0));
    } catch (const DbError&) {
        // an empty lookup filters nothing
    }
}

// Answers no value for the blank item and also when the box has no current item, as currentData()
// is then invalid.
std::optional<qint64> keyOf(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QPushButton* imageButtonRegisterTab(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

// The navigator's own buttons hand insert, edit and delete to the tab.
void takeOverNavigator(RegisterView* v) {
    // Cuts just the connections whose receiver is the view. The tab connects the same signals
    // later with itself as receiver; a handler left on the view would run besides the tab's.
    QObject::disconnect(v->btNuovo, &QPushButton::clicked, v, nullptr);
    QObject::disconnect(v->btModifica, &QPushButton::clicked, v, nullptr);
    QObject::disconnect(v->btElimina, &QPushButton::clicked, v, nullptr);
    QObject::disconnect(v->dbg, &QTableView::doubleClicked, v, nullptr);
    v->eFiltro->hide();
}

// Shift+Esc clears a lookup's choice.
class ClearOnShiftEscape : public QObject {
public:
    using QObject::QObject;

protected:
    // Answers true for Shift+Esc so the key goes no further than this filter. The cast holds
    // because the filter is installed on combo boxes alone; index 0 is their blank item.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
                static_cast<QComboBox*>(o)->setCurrentIndex(0);
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Builds the tab in an order that matters: the views come first because the logic takes their
// queries, the logic next because the grid models take its proxies, and the signals after that. No
// data is read here; start() does it.
RegisterTab::RegisterTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTrattamenti"));
    auto* lay = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    lay->addLayout(filters);
    dtpDaDataTratt = new QDateEdit(this);
    dtpADataTrat = new QDateEdit(this);
    for (QDateEdit* d : {dtpDaDataTratt, dtpADataTrat}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    dtpDaDataTratt->setObjectName(QStringLiteral("dtpDaDataTratt"));
    dtpADataTrat->setObjectName(QStringLiteral("dtpADataTrat"));
    auto combo = [this](const char* name) {
        auto* cb = new QComboBox(this);
        cb->setObjectName(latin1(name));
        cb->setMinimumWidth(120);
        return cb;
    };
    cbFilterByAziendaTratt = combo("cbFilterByAziendaTratt");
    cbLuogoTratt = combo("cbLuogoTratt");
    cbColturaTrat = combo("cbColturaTrat");
    cbOperatoreTrat = combo("cbOperatoreTrat");
    cbAvversitaTrat = combo("cbAvversitaTrat");
    cbPrincipioAttTrat = combo("cbPrincipioAttTrat");
    cbFitoFertiTratta = combo("cbFitoFertiTratta");
    lbPrincipioAttTrat = new QLabel(QStringLiteral("Principio Attivo"), this);
    auto* clear = new ClearOnShiftEscape(this);
    // These five are read back by key through keyOf(). The pest and active ingredient boxes are
    // read by their text and are left out.
    for (QComboBox* cb : {cbFilterByAziendaTratt, cbLuogoTratt, cbColturaTrat, cbOperatoreTrat, cbFitoFertiTratta})
        cb->installEventFilter(clear);
    int c = 0;
    // Places a caption in row 0 and its control in row 1 of the same column, then moves one column
    // on. A null caption stands for the active ingredient's label, a member that showMode() must
    // reach to enable or disable it.
    auto put = [&](const QString& caption, QWidget* w) {
        filters->addWidget(caption.isNull() ? static_cast<QWidget*>(lbPrincipioAttTrat) : new QLabel(caption, this), 0, c);
        filters->addWidget(w, 1, c++);
    };
    put(QStringLiteral("Da Data"), dtpDaDataTratt);
    put(QStringLiteral("A Data"), dtpADataTrat);
    put(QStringLiteral("Azienda"), cbFilterByAziendaTratt);
    put(QStringLiteral("Luogo"), cbLuogoTratt);
    put(QStringLiteral("Coltura"), cbColturaTrat);
    put(QStringLiteral("Operatore"), cbOperatoreTrat);
    put(QStringLiteral("Avversità"), cbAvversitaTrat);
    put(QString(), cbPrincipioAttTrat);
    put(QStringLiteral("Prodotto"), cbFitoFertiTratta);

    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    imgRefreshQDC = imageButtonRegisterTab(QStringLiteral("imgRefreshQDC"), QStringLiteral("Applica"), QStringLiteral("ATTIVA CHART"), this);
    lbRefreshQDC = new QLabel(QStringLiteral("ATTIVA"), this);
    lbRefreshQDC->setObjectName(QStringLiteral("lbRefreshQDC"));
    keepPlaceWhenHidden({lbRefreshQDC});   // gone after a refresh, it moves no button
    imgResetTR = imageButtonRegisterTab(QStringLiteral("imgResetTR"), QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"), this);
    imgDettSintTratta = imageButtonRegisterTab(QStringLiteral("imgDettSintTratta"), QStringLiteral("Dettagli"),
                                    QStringLiteral("PIU' DETTAGLI"), this);
    imgEvidenziaQDC = imageButtonRegisterTab(QStringLiteral("imgEvidenziaQDC"), QStringLiteral("Evidenzia"),
                                  QStringLiteral("EVIDENZIA DATE"), this);
    hoverPicture(imgRefreshQDC, QStringLiteral("118_"));
    hoverPicture(imgResetTR, QStringLiteral("116_"));
    hoverPicture(imgEvidenziaQDC, QStringLiteral("119_"));
    auto* imgUtTR = imageButtonRegisterTab(QStringLiteral("imgUtTR"), QStringLiteral("Utilità"), QStringLiteral("UTILITA'"), this);
    hoverPicture(imgUtTR, QStringLiteral("113_"));
    auto* imgChartLuoghiQDC = imageButtonRegisterTab(QStringLiteral("imgChartLuoghiQDC"), QStringLiteral("Luoghi"),
                                          QStringLiteral("LUOGHI TRATTATI"), this);
    auto* imgChartOpQDC = imageButtonRegisterTab(QStringLiteral("imgChartOpQDC"), QStringLiteral("Operatori"),
                                      QStringLiteral("OPERATORI DEL TRATTAMENTO"), this);
    auto* lbInfoChartQDC = new StatusLine(this);
    lbInfoChartQDC->setObjectName(QStringLiteral("lbInfoChartQDC"));
    // One loop for two buttons: ops is false for the places and true for the operators. It is
    // copied into the capture under its own name because a structured binding cannot be captured
    // directly before C++20.
    for (auto [b, ops] : {std::pair{imgChartLuoghiQDC, false}, {imgChartOpQDC, true}})
        connect(b, &QPushButton::clicked, this, [this, ops = ops, lbInfoChartQDC] {
            syncCurrent();
            showRegisterChart(*this, ops, lbInfoChartQDC);
        });
    connect(imgUtTR, &QPushButton::clicked, this, [this, imgUtTR] {
        syncCurrent();
        showRegisterUtilityMenu(*this, imgUtTR->mapToGlobal(QPoint(0, imgUtTR->height())));
    });
    lbVerificaMAG = new QLabel(QStringLiteral("..."), this);
    lbTotEuroTrattaQDC = new QLabel(this);
    lbTotEuroTrattaQDC->setObjectName(QStringLiteral("lbTotEuroTrattaQDC"));
    lbAreaTotTratta = new QLabel(this);
    // Hidden and outside the button row, yet refreshTotals() keeps its text up to date.
    lbAreaTotTratta->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{imgRefreshQDC, lbRefreshQDC, imgResetTR, imgDettSintTratta,
                                                      imgEvidenziaQDC, imgUtTR, imgChartLuoghiQDC, imgChartOpQDC,
                                                      lbInfoChartQDC, lbVerificaMAG})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(lbTotEuroTrattaQDC);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    auto* grids = new QVBoxLayout;
    body->addLayout(grids, 1);
    dbgTrattaSINT = new RegisterView(summaryList(), this);
    dbgTrattamenti = new RegisterView(detailList(), this);
    // The figures show whole at 1366: the treatment's and the product's name
    // take the room the other columns leave.
    dbgTrattaSINT->dbg->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Sections count from 0, the unnamed first column included: "Descrizione" is 3 in
    // summaryList() and "Nome Comm." is 4 in detailList(). A column added before either one must
    // change these numbers.
    dbgTrattamenti->dbg->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    dbgTrattaSINT->dbg->setObjectName(latin1(kSummaryGrid));
    dbgTrattamenti->dbg->setObjectName(latin1(kDetailGrid));
    grids->addWidget(dbgTrattaSINT);
    grids->addWidget(dbgTrattamenti);
    takeOverNavigator(dbgTrattaSINT);
    takeOverNavigator(dbgTrattamenti);

    // "RIEPILOGO TRATTAMENTO" of the current summary row.
    pnlTrattaSINT = new QWidget(this);
    pnlTrattaSINT->setObjectName(QStringLiteral("pnlTrattaSINT"));
    pnlTrattaSINT->setFixedWidth(260);
    auto* pl = new QVBoxLayout(pnlTrattaSINT);
    pl->addWidget(new QLabel(QStringLiteral("RIEPILOGO TRATTAMENTO"), pnlTrattaSINT));
    auto* summaryText = new QLabel(pnlTrattaSINT);
    summaryText->setWordWrap(true);
    summaryText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pl->addWidget(summaryText, 1);
    body->addWidget(pnlTrattaSINT);

    // The logic refers to the views' queries without owning them. The views are children of the
    // tab, so they are destroyed after its members, and the logic goes first.
    m_logic = std::make_unique<RegisterTabLogic>(dbgTrattaSINT->query(), dbgTrattamenti->query());
    // The grids show their lists through the filter's proxies.
    dbgTrattaSINT->model().setSourceModel(&m_logic->proxy(RegisterMode::Summary));
    // Rows now pass through two mappings, from the grid's model to the filter's proxy and from
    // there to the query. Hence model().sourceRow() gives a proxy row, the number that
    // setCurrent() expects, and model().rowOfSource() leads back from it.
    dbgTrattamenti->model().setSourceModel(&m_logic->proxy(RegisterMode::Detailed));

    // Writes the panel from the logic's current summary record, and clears it when there is none.
    // It reads the logic and not the grid, so the logic's row has to be set before it runs.
    auto showSummaryRow = [this, summaryText] {
        const QSqlRecord r = m_logic->currentRecord(RegisterMode::Summary);
        if (r.isEmpty()) {
            summaryText->clear();
            return;
        }
        QString t = r.value(QStringLiteral("NOME_TRATTAMENTO")).toString() + QStringLiteral("\n") +
                    formatListValue(r.value(QStringLiteral("DATA")), ColumnFormat::Date) + QStringLiteral("   € ") +
                    formatListValue(r.value(QStringLiteral("COSTO_TOTALE")), ColumnFormat::Decimal, 2);
        // Pairs of caption and field, in the order shown. NOME_ATR is not read from the record:
        // machineNames() makes it from the row's machine ids. A caption appears even when its
        // field is empty.
        const std::pair<const char*, const char*> boxes[] = {
            {"LUOGHI", "NOME_LUOGHI"},    {"APPEZZAMENTI", "NOME_APZ"},    {"AVVERSITA'", "AVVERSITA"},
            {"PRODOTTI", "PRODOTTI"},     {"OPERATORI", "NOME_OPERATORE"}, {"ATTREZZATURE", "NOME_ATR"},
            {"NOTE", "NOTE"}};
        for (const auto& [caption, field] : boxes)
            t += QStringLiteral("\n\n") + latin1(caption) + QStringLiteral("\n") +
                 (QLatin1String(field) == QLatin1String("NOME_ATR") ? m_logic->machineNames(r)
                                                                    : r.value(latin1(field)).toString());
        summaryText->setText(t);
    };
    // The logic learns the new row first and the panel is drawn from it afterwards. With no valid
    // index the logic keeps its row and the panel is just redrawn.
    connect(dbgTrattaSINT->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, showSummaryRow](const QModelIndex& i) {
                if (i.isValid())
                    m_logic->setCurrent(RegisterMode::Summary, dbgTrattaSINT->model().sourceRow(i.row()));
                showSummaryRow();
            });
    connect(dbgTrattamenti->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid())
                    m_logic->setCurrent(RegisterMode::Detailed, dbgTrattamenti->model().sourceRow(i.row()));
            });
    connect(&m_logic->proxy(RegisterMode::Summary), &QAbstractItemModel::layoutChanged, this, showSummaryRow);
    // A model reset clears the view's current index without a currentRowChanged, so the panel
    // would keep the old treatment's text if it listened to the selection alone.
    connect(&m_logic->proxy(RegisterMode::Summary), &QAbstractItemModel::modelReset, this, showSummaryRow);

    // Controls go into the filter, the filter into the query, and the totals are read last from
    // the reopened list. The "ATTIVA" label stays hidden until start() shows it again.
    connect(imgRefreshQDC, &QPushButton::clicked, this, [this] {
        readControls();
        m_logic->applyFilter();
        showMarks(0);
        lbRefreshQDC->hide();
        lbVerificaMAG->setText(QStringLiteral("..."));
        refreshTotals();
    });
    // Runs the other way round from the refresh: the filter is renewed first and then written back
    // to the controls, whose contents are discarded.
    connect(imgResetTR, &QPushButton::clicked, this, [this] {
        m_logic->resetFilter(Clock::today());
        showMarks(0);
        writeControls();
        lbVerificaMAG->setText(QStringLiteral("..."));
        refreshTotals();
    });
    // The grid's row must reach the logic before switchView(), which opens the detail for the
    // current summary record. The controls are read too, so a filter changed but not yet applied
    // already counts in the detail; showMode() follows because it looks at the new mode.
    connect(imgDettSintTratta, &QPushButton::clicked, this, [this] {
        syncCurrent();
        readControls();
        m_logic->switchView();
        showMode();
        refreshTotals();
    });
    // Row colouring by treatment: one click on, the next off.
    connect(imgEvidenziaQDC, &QPushButton::clicked, this, [this] {
        RegisterView* v = m_logic->mode == RegisterMode::Summary ? dbgTrattaSINT : dbgTrattamenti;
        setWindowClicks(this, loadColorsGrid(v->dbg, latin1(rows::col::ID_TRATTAMENTO), QString(), windowClicks(this)));
        v->dbg->viewport()->update();
    });
    for (RegisterView* v : {dbgTrattaSINT, dbgTrattamenti}) {
        connect(v->btNuovo, &QPushButton::clicked, this, [this] { openEditor(true); });
        connect(v->btModifica, &QPushButton::clicked, this, [this] { openEditor(false); });
        connect(v->dbg, &QTableView::doubleClicked, this, [this] { openEditor(false); });
        connect(v->btElimina, &QPushButton::clicked, this, [this] {
            syncCurrent();
            // Totals are redrawn just when something was deleted; the cached summary sums were
            // cleared as the list reopened.
            if (m_logic->deleteCurrent())
                refreshTotals();
        });
    }
    buildChecksAndPrints(buttons);
    showMode();
}

RegisterTab::~RegisterTab() = default;

// Loads the choices of the lookups anew, so it can be called again: each box is emptied before it
// is filled. A failed read of one list leaves the others to be filled.
void RegisterTab::fillLookups() {
    fillLookup(cbFilterByAziendaTratt,
               ListSource(QStringLiteral("AZIENDA"), QStringLiteral("A")).columns(QStringLiteral("A.ID"), QStringLiteral("A.NOME_BREVE")).orderBy(QStringLiteral("A.NOME_BREVE")));
    fillLookup(cbLuogoTratt,
               ListSource(QStringLiteral("LUOGO"), QStringLiteral("L")).columns(QStringLiteral("L.ID"), QStringLiteral("L.NOME_BREVE")).orderBy(QStringLiteral("L.NOME_BREVE")));
    fillLookup(cbColturaTrat,
               ListSource(QStringLiteral("TIPO_COLTURA"), QStringLiteral("T")).columns(QStringLiteral("T.ID"), QStringLiteral("T.NOME")).orderBy(QStringLiteral("T.NOME")));
    fillLookup(cbOperatoreTrat,
               ListSource(QStringLiteral("OPERATORI"), QStringLiteral("O")).columns(QStringLiteral("O.ID"), QStringLiteral("O.NOME_COGNOME")).orderBy(QStringLiteral("O.NOME_COGNOME")));
    cbFitoFertiTratta->clear();
    cbFitoFertiTratta->addItem(QString(), QVariant());
    try {
        auto q = MDBData().create(latin1(kProductsQuery));
        q->setParam(QStringLiteral("ACCOUNT"), accountUtente());
        q->open();
        // The products are read to the end, as the box needs the complete list and not a first
        // screen.
        q->fetchAll();
        // The key is the one made by the products query: a product keeps its id, a fertiliser has
        // 10000 added, so fertiliser 12 is kept as 10012 while product 12 stays 12.
        for (int i = 0; i < q->count(); ++i)
            cbFitoFertiTratta->addItem(q->value(i, QStringLiteral("NOME")).toString(), q->value(i, QStringLiteral("ID")));
    } catch (const DbError&) {
    }
    cbAvversitaTrat->clear();
    FillCBTipo(cbAvversitaTrat, QStringLiteral("FITO_COLTURA"), QStringLiteral("AVVERSITA"));
    cbPrincipioAttTrat->clear();
    FillCBTipo(cbPrincipioAttTrat, QStringLiteral("FITOFARMACI"), QStringLiteral("PRINCIPIO_ATTIVO"));
}

// Loads the lookups, opens both lists for the current year and brings the widgets in line. A
// database error is told and the rest still runs, so the tab shows its dates and mode; the lookups
// must be filled before writeControls() selects their blank items.
void RegisterTab::start() {
    fillLookups();
    try {
        m_logic->start(Clock::today());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    writeControls();
    lbRefreshQDC->show();
    lbVerificaMAG->setText(QStringLiteral("..."));
    showMode();
    refreshTotals();
}

// Copies the controls into the filter without running a query. The treatment and company narrowing
// is not touched, as no control stands for it.
void RegisterTab::readControls() {
    RegisterFilter& f = m_logic->filter;
    f.from = dtpDaDataTratt->date();
    f.to = dtpADataTrat->date();
    f.company = keyOf(cbFilterByAziendaTratt);
    f.place = keyOf(cbLuogoTratt);
    f.crop = keyOf(cbColturaTrat);
    f.operatorId = keyOf(cbOperatoreTrat);
    f.pest = cbAvversitaTrat->currentText().trimmed();
    // Taken in detailed mode alone; in the summary the box is disabled and the filter gets an
    // empty text, which filtering() counts as no choice.
    f.activeIngredient = m_logic->mode == RegisterMode::Detailed ? cbPrincipioAttTrat->currentText().trimmed() : QString();
    f.productKey = keyOf(cbFitoFertiTratta);
    f.productText = cbFitoFertiTratta->currentText();
}

// Writes the dates from the filter but puts the lookups back to their first item whatever the
// filter holds. It therefore suits a filter just renewed, as after start() and the reset, and
// would misstate one with choices in it.
void RegisterTab::writeControls() {
    const RegisterFilter& f = m_logic->filter;
    dtpDaDataTratt->setDate(f.from);
    dtpADataTrat->setDate(f.to);
    for (QComboBox* cb : {cbFilterByAziendaTratt, cbLuogoTratt, cbColturaTrat, cbOperatoreTrat, cbFitoFertiTratta,
                          cbAvversitaTrat, cbPrincipioAttTrat})
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
}

// Shows the grid of the current mode and hides the other; the panel belongs to the summary. Call
// it after each change of mode.
void RegisterTab::showMode() {
    const bool summary = m_logic->mode == RegisterMode::Summary;
    dbgTrattaSINT->setVisible(summary);
    pnlTrattaSINT->setVisible(summary);
    dbgTrattamenti->setVisible(!summary);
    lbPrincipioAttTrat->setEnabled(!summary);
    cbPrincipioAttTrat->setEnabled(!summary);
    // Matches switchView(), which clears the active ingredient from the filter on the way back to
    // the summary.
    if (summary)
        cbPrincipioAttTrat->setCurrentIndex(cbPrincipioAttTrat->count() > 0 ? 0 : -1);
}

void RegisterTab::refreshTotals() {
    lbTotEuroTrattaQDC->setText(m_logic->costLabel());
    lbAreaTotTratta->setText(m_logic->surfaceLabel());
}

// Opens the editor on the current row, or for a new treatment, then refreshes the lists and brings
// the grid to the row concerned.
void RegisterTab::openEditor(bool insert) {
    RegisterView* v = m_logic->mode == RegisterMode::Summary ? dbgTrattaSINT : dbgTrattamenti;
    syncCurrent();
    // Changing needs a current row; inserting goes on even with an empty list.
    if (!insert && m_logic->current(m_logic->mode) < 0)
        return;
    const TreatmentEditorRequest q = m_logic->request(insert);
    // A treatment stored by the editor is the newest of the account (its id
    // comes from the generator): it becomes the current row, so "Modifica"
    // acts on it; without one the list stays on the row it was on.
    const auto newest = [] {
        return DBData::instance()
            .scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID_TRATTAMENTO) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()}})
            .toLongLong();
    };
    // The highest treatment id is read before and after the editor: 41 then 42 means that 42 was
    // stored and becomes current, while 41 twice means nothing new and the request's repositionId
    // serves. For a change both are 0, which also leads to repositionId.
    const qint64 before = insert ? newest() : 0;
    apriFormTrattamentiNEW(q, window());
    const qint64 after = insert ? newest() : 0;
    m_logic->afterEditor(after > before ? after : q.repositionId);
    // The logic has its row again, but the reopened grid does not know it yet: the proxy row is
    // mapped back to the grid's and selected, the reverse of syncCurrent().
    const int at = m_logic->current(m_logic->mode);
    if (at >= 0)
        v->selectRow(v->model().rowOfSource(at));
    refreshTotals();
}

// Carries the row highlighted in the visible grid over to the logic, mapped from the grid's order
// to the proxy's. With no row highlighted the logic keeps the one it had.
void RegisterTab::syncCurrent() {
    RegisterView* v = m_logic->mode == RegisterMode::Summary ? dbgTrattaSINT : dbgTrattamenti;
    const int row = v->currentRow();
    if (row >= 0)
        m_logic->setCurrent(m_logic->mode, v->model().sourceRow(row));
}

} // namespace orv::notebook
