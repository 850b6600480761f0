/*
 * Shows the clock events of a period in a grid and lets the user filter, sort, print, edit, cancel
 * and re-enable them. The constructor only builds and connects the widgets; prepare() fills the
 * choices and filtraEventi() reads the rows. A read goes through filter() and load() into m_rows,
 * and paint() then hands the grid a function that fetches a cell from m_rows by its row number. A
 * change of m_rows therefore has to be followed by paint(), and the destructor empties the model
 * before the rows go. The order chosen on a heading stays in m_sort and is applied again after a
 * read.
 */
#include "ClockEventsTab.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/ColumnsInView.h"
#include "toolkit/grids/EmptyNote.h"
#include "ConsoleLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/exports/ClockPrints.h"
#include "workforce/hours/HoursRows.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include "toolkit/grids/RowsModel.h"
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::workforce {

namespace {

// The position of a title is the column number used by the switch in paint(), by the hidden column
// 3 and by clockEventSortKey, so a title can't be moved alone. The text matters too: paint()
// passes it to eventCellColour as the column's key.
const QStringList kTitles{QStringLiteral("Imp"),  QStringLiteral("Im"),         QStringLiteral("Nte"),
                          QStringLiteral("Azienda"), QStringLiteral("Operatore"), QStringLiteral("Data"),
                          QStringLiteral("Ora"),  QStringLiteral("Evento"),      QStringLiteral("Luogo"),
                          QStringLiteral("Lavorazione"), QStringLiteral("Fonte"), QStringLiteral("N.Per")};

} // namespace

// The number is padded to two digits and the month's name cut to three letters, so m = 1 gives
// "01- " and the first three letters of getMeseNome(1). The constructor passes the chosen text,
// not its index, to setDTPDate, so a change of format reaches that function too.
QStringList clockEventMonths() {
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QStringLiteral("%1- ").arg(m, 2, 10, QLatin1Char('0')) + getMeseNome(m).left(3);
    return out;
}

// The menu knows nothing of a grid: it only passes a mode word to one of two callbacks, which lets
// another tab supply its own. The lambdas hold copies of the callbacks, because the references
// given here may be gone when an action is clicked. The owner is both the menu's parent and the
// context of the connections, so they end with it.
QMenu* ClockEventsTab::utilityMenu(QWidget* owner, const std::function<void(const QString&)>& editor,
                                   const std::function<void(const QString&)>& modify) {
    auto* pm = new QMenu(owner);
    pm->setObjectName(QStringLiteral("pmUtilityTimbra"));
    QObject::connect(pm->addAction(QStringLiteral("- MODIFICA Singolo Evento")), &QAction::triggered, owner,
                     [editor] { editor(QStringLiteral("MODIFICA")); });
    QObject::connect(pm->addAction(QStringLiteral("- INSERISCI Singolo Evento")), &QAction::triggered, owner,
                     [editor] { editor(QStringLiteral("INSERIMENTO")); });
    QObject::connect(pm->addAction(QStringLiteral("- Annulla SINGOLO Evento")), &QAction::triggered, owner,
                     [modify] { modify(QStringLiteral("ANNULLATO")); });
    QObject::connect(pm->addAction(QStringLiteral("- Riabilita SINGOLO Evento")), &QAction::triggered, owner,
                     [modify] { modify(QStringLiteral("RIABILITATO")); });
    return pm;
}

// Reads nothing from the database, so the tab can be built before its data is wanted. The period
// pickers belong to the console and are only pointed to; they must outlive the tab's use of them.
ClockEventsTab::ClockEventsTab(QWidget* parent, ClockPickers pickers)
    : QWidget(parent), m_p(pickers), m_from(pickers.dtpDaDataDET), m_to(pickers.dtpADataDET) {
    setObjectName(QStringLiteral("frTimbrature"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* filt = new QGroupBox(QStringLiteral("FILTRA"), this);
    auto* g = new QHBoxLayout(filt);
    g->setContentsMargins(4, 2, 4, 2);
    cbAziendaDET = new QComboBox(filt);
    cbAziendaDET->setObjectName(QStringLiteral("cbAziendaDET"));
    cbOperatoreDET = new QComboBox(filt);
    cbOperatoreDET->setObjectName(QStringLiteral("cbOperatoreDET"));
    cbLuogoDET = new QComboBox(filt);
    cbLuogoDET->setObjectName(QStringLiteral("cbLuogoDET"));
    for (QComboBox* cb : {cbAziendaDET, cbOperatoreDET, cbLuogoDET})
        cb->setMinimumWidth(130);
    auto* group = new QButtonGroup(this);
    rbTutti = new QRadioButton(QStringLiteral("Tutti"), filt);
    rbValidi = new QRadioButton(QStringLiteral("Validi"), filt);
    rbAnnullati = new QRadioButton(QStringLiteral("Annullati"), filt);
    for (QRadioButton* rb : {rbTutti, rbValidi, rbAnnullati}) {
        group->addButton(rb);
        connect(rb, &QRadioButton::clicked, this, &ClockEventsTab::filtraEventi);
    }
    // The buttons are connected to clicked, which setChecked() doesn't emit, so choosing the
    // default here starts no read.
    rbValidi->setChecked(true);
    imgRefreshTRAPP = new QToolButton(filt);
    imgRefreshTRAPP->setText(QStringLiteral("Aggiorna"));
    imgRefreshTRAPP->setToolTip(QStringLiteral("REFRESH"));
    hoverPicture(imgRefreshTRAPP, QStringLiteral("118_"));
    imgResetTIM = new QToolButton(filt);
    imgResetTIM->setObjectName(QStringLiteral("imgResetTIM"));
    imgResetTIM->setText(QStringLiteral("Reset"));
    imgResetTIM->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetTIM, QStringLiteral("116_"));
    tsFiltraOpAttiviDET = new QCheckBox(QStringLiteral("TUTTI"), filt);
    tsFiltraOpAttiviDET->setObjectName(QStringLiteral("tsFiltraOpAttiviDET"));
    imgUtilityTimbra = new QToolButton(filt);
    imgUtilityTimbra->setObjectName(QStringLiteral("imgUtilityTimbra"));
    imgUtilityTimbra->setText(QStringLiteral("Utilità"));
    imgUtilityTimbra->setToolTip(QStringLiteral("UTILITA'"));
    hoverPicture(imgUtilityTimbra, QStringLiteral("113_"));
    imgUtilityTimbra->setPopupMode(QToolButton::InstantPopup);
    pmUtilityTimbra = utilityMenu(this, [this](const QString& m) { openFormEventi(m); },
                                  [this](const QString& m) { ModificaSingoloEventoAPP(m); });
    imgUtilityTimbra->setMenu(pmUtilityTimbra);
    lbStatus = new StatusLine(QStringLiteral("..."), filt);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    imgStampaTimbri = new QToolButton(filt);
    imgStampaTimbri->setObjectName(QStringLiteral("imgStampaTimbri"));
    imgStampaTimbri->setText(QStringLiteral("Stampa"));
    imgStampaTimbri->setToolTip(QStringLiteral("STAMPA"));
    hoverPicture(imgStampaTimbri, QStringLiteral("Stampa_"));
    imgStampaTimbri->setPopupMode(QToolButton::InstantPopup);
    // The filter is passed as a function and not as a value, so that the menu can ask for the
    // choices as they stand at the moment of a print.
    pmStampaTimbri = clockPrintMenu(this, [this] { return filter(); }, [this](const QString& t) {
        lbStatus->setText(t);
        // repaint() draws the text at once; a queued update would wait for the event loop, which a
        // running print may be holding.
        lbStatus->repaint();
    });
    imgStampaTimbri->setMenu(pmStampaTimbri);
    g->addWidget(new QLabel(QStringLiteral("Azienda Dove"), filt));
    g->addWidget(cbAziendaDET);
    g->addWidget(new QLabel(QStringLiteral("Operatore"), filt));
    g->addWidget(cbOperatoreDET);
    g->addWidget(tsFiltraOpAttiviDET);
    g->addWidget(new QLabel(QStringLiteral("Luogo"), filt));
    g->addWidget(cbLuogoDET);
    g->addWidget(rbTutti);
    g->addWidget(rbValidi);
    g->addWidget(rbAnnullati);
    g->addWidget(imgRefreshTRAPP);
    g->addWidget(imgResetTIM);
    g->addWidget(imgUtilityTimbra);
    g->addWidget(imgStampaTimbri);
    g->addWidget(lbStatus);
    g->addStretch();
    lay->addWidget(filt);
    lay->addWidget(new QLabel(QStringLiteral("Per selezionare più RIGHE  tenere premuto il tasto CTRL e cliccare con il "
                                             "MOUSE la riga da SELEZIONARE"),
                              this));
    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    dbgEventi = new QTableView(this);
    dbgEventi->setObjectName(QStringLiteral("dbgEventi"));
    model = new RowsModel(kTitles, this);
    dbgEventi->setModel(model);
    // Until the first filtraEventi() the empty grid says that nothing was read yet, which differs
    // from a read that found no events.
    setEmptyNote(dbgEventi, notReadYetNote(imgRefreshTRAPP));
    dbgEventi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEventi->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEventi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgEventi->verticalHeader()->setDefaultSectionSize(20);
    dbgEventi->setStyleSheet(QStringLiteral("QTableView { background: #202020; color: white; }"));
    // Column 3, "Azienda", is hidden but keeps its place, so the numbers of the columns after it
    // stay valid. The detail panel shows the same value as "Az CHE".
    dbgEventi->setColumnHidden(3, true);
    body->addWidget(dbgEventi, 3);
    lbDettaglio = new QLabel(this);
    lbDettaglio->setWordWrap(true);
    lbDettaglio->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbDettaglio->setMinimumWidth(260);
    body->addWidget(lbDettaglio, 1);

    connect(imgRefreshTRAPP, &QToolButton::clicked, this, &ClockEventsTab::filtraEventi);
    connect(imgResetTIM, &QToolButton::clicked, this, &ClockEventsTab::resetFilter);
    // The heading only reports the order wanted; sortRows() sorts m_rows itself, so row numbers of
    // the view and of m_rows stay equal. currentRow() and showDetail() depend on that.
    HeadingSort::installOnRows(dbgEventi, [this](const ColumnSort& order) { sortRows(order); });
    // Refilling the operators clears the choice, but the events are not read again here: the grid
    // keeps its rows until the next refresh or filter change.
    connect(tsFiltraOpAttiviDET, &QCheckBox::toggled, this, [this](bool active) {
        tsFiltraOpAttiviDET->setText(active ? QStringLiteral("ATTIVI") : QStringLiteral("TUTTI"));
        fillOperators();
    });
    // The month and the year set the period, then the list follows.
    m_p.cbMeseDET->clear();
    // Filling the list moves its current index without emitting activated, which only a user's
    // choice does. The period therefore stays as the console set it until someone picks a month or
    // a year.
    m_p.cbMeseDET->addItems(clockEventMonths());
    for (QComboBox* cb : {m_p.cbMeseDET, m_p.cbAnnoDET})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] {
            // The dates have to be set before filtraEventi(), because filter() takes the period
            // from the two date pickers and not from the month and year.
            setDTPDate(m_from, m_to, m_p.cbMeseDET->currentText(), m_p.cbAnnoDET->currentText());
            filtraEventi();
        });
    connect(cbOperatoreDET, qOverload<int>(&QComboBox::activated), this, &ClockEventsTab::filtraEventi);
    connect(cbLuogoDET, qOverload<int>(&QComboBox::activated), this, &ClockEventsTab::filtraEventi);
    // The places depend on the company, so they are refilled before the read; otherwise filter()
    // could pick up a place chosen under the former company. setCurrentIndex() doesn't emit
    // activated, so clearing the operator causes no second read.
    connect(cbAziendaDET, qOverload<int>(&QComboBox::activated), this, [this] {
        cbOperatoreDET->setCurrentIndex(0);
        fillPlaces();
        filtraEventi();
    });
    // Reads more rows when the user reaches the end of the list. Exactly m_limit rows held means
    // that the read was cut and more may follow; fewer means the period is complete and nothing
    // happens. The whole list is read again with a limit four times larger: 300 rows become at
    // most 1200, then 4800.
    connect(dbgEventi->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == dbgEventi->verticalScrollBar()->maximum() && m_rows.size() == m_limit) {
            m_limit *= 4;
            // The row number is taken before paint(), since the model's reset clears the current
            // index.
            const int row = dbgEventi->currentIndex().row();
            load();
            paint();
            dbgEventi->selectRow(row);
        }
    });
    connect(dbgEventi, &QTableView::doubleClicked, this, [this] { openFormEventi(QStringLiteral("MODIFICA")); });
    connect(dbgEventi->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ClockEventsTab::showDetail);
}

// fillPlaces() reads the chosen company, so the companies are filled first. A failure there or in
// the places ends in one message here, while fillOperators() reports its own.
void ClockEventsTab::prepare() {
    try {
        fillIdCombo(cbAziendaDET, ListSource(QStringLiteral("AZIENDA"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
        fillOperators();
        fillPlaces();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// The limit is yesterday because the test is "after": with today 10 March it is 9 March, so an
// employment ending on 10 March still counts as active and one ending on 9 March doesn't. The
// empty first item carries a null id, which filter() turns into 0, no operator. It is added before
// the rows are read, so it is there even when the read throws.
void ClockEventsTab::fillOperatorChoice(QComboBox* box, bool activeOnly) {
    Where w;
    // Active while the employment has not ended before today.
    if (activeOnly)
        w.nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), Clock::today().addDays(-1));
    box->clear();
    box->addItem(QString(), QVariant());
    for (const QVariantList& r : ListSource(QStringLiteral("OPERATORI"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
                                     .where(w)
                                     .orderBy(QStringLiteral("COGNOME, NOME"))
                                     .rows())
        box->addItem(r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString(), r.value(0));
}

void ClockEventsTab::fillOperators() {
    try {
        fillOperatorChoice(cbOperatoreDET, tsFiltraOpAttiviDET->isChecked());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // Runs after a failed read as well, so the choice falls back to the empty item instead of
    // keeping an operator no longer listed.
    cbOperatoreDET->setCurrentIndex(0);
}

void ClockEventsTab::load() {
    // The rows read in the list's order, then in the order of the heading clicked.
    m_rows = loadClockEventScreen(filter(), m_limit);
    sortHeld();
}

// A negative column means that no heading was chosen, and the rows keep the order of the
// statement. Otherwise only the rows held are sorted: with a cut read, events beyond m_limit take
// no part until they are loaded.
void ClockEventsTab::sortHeld() {
    const int c = m_sort.column;
    if (c >= 0)
        m_sort.apply(m_rows, [c](const ClockEventRow& r) { return clockEventSortKey(r, c); });
}

// Goes through the heading's own click instead of calling sortRows(), so that the heading and the
// rows agree on the order.
void ClockEventsTab::OrderColumn(int column) { HeadingSort::of(dbgEventi)->click(column); }

void ClockEventsTab::sortRows(const ColumnSort& order) {
    // The event is remembered by its id, because sorting moves it to another row number and
    // paint() drops the selection. Without a current row the id is 0.
    const qint64 id = currentRow().value(QStringLiteral("ID")).toLongLong();
    m_sort = order;
    // The rows the list holds, sorted: the period is not read again.
    sortHeld();
    paint();
    goTo(id);
}

// Sets the detail and the presence pickers to the same month, from its first to its last day. The
// Tutti/Validi/Annullati choice and the "ATTIVI" box keep their state.
void ClockEventsTab::resetFilter() {
    const Period month = monthPeriod(Clock::today().month(), Clock::today().year());
    for (QDateEdit* d : {m_p.dtpDaDataDET, m_p.dtpDaDataPR})
        d->setDate(month.from);
    for (QDateEdit* d : {m_p.dtpADataDET, m_p.dtpADataPR})
        d->setDate(month.to);
    setCBMeseeAnno(m_p.cbMeseDET, m_p.cbAnnoDET, true);
    // The company goes back to the empty item before fillPlaces(), which would otherwise list only
    // the former company's places.
    cbAziendaDET->setCurrentIndex(0);
    cbOperatoreDET->setCurrentIndex(0);
    try {
        fillPlaces();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    cbLuogoDET->setCurrentIndex(0);
    filtraEventi();
}

// With a company chosen, only places with a farm (PODERE) of that company are offered; with none,
// its id reads as 0 and the places are not restricted.
void ClockEventsTab::fillPlaces() {
    const qint64 company = cbAziendaDET->currentData().toLongLong();
    ListSource src(QStringLiteral("LUOGO"), QStringLiteral("lu"));
    src.columns(QStringLiteral("lu.ID"), QStringLiteral("lu.NOME_BREVE")).orderBy(QStringLiteral("lu.NOME_BREVE"));
    if (company > 0)
        src.join(QStringLiteral("PODERE"), QStringLiteral("po"), Where().eqColumn(QStringLiteral("po.LUOGO"), QStringLiteral("lu.ID")))
            .where(Where().eq(QStringLiteral("po.AZIENDA"), company));
    fillIdCombo(cbLuogoDET, src);
}

// An empty choice has no id and becomes 0, which stands for "no filter". byUser keeps its default,
// since it concerns the print's order.
ClockEventFilter ClockEventsTab::filter() const {
    ClockEventFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.aziendaDove = cbAziendaDET->currentData().toLongLong();
    f.operatore = cbOperatoreDET->currentData().toLongLong();
    f.luogo = cbLuogoDET->currentData().toLongLong();
    f.validity = rbAnnullati->isChecked() ? EventValidity::Cancelled
               : rbTutti->isChecked()     ? EventValidity::All
                                          : EventValidity::Valid;
    return f;
}

// Starts over from the first screenful, whatever was loaded by scrolling. On a database error the
// old rows are dropped, so that the grid doesn't show events that no longer match the filters;
// paint() runs in both cases to bring the model in step with m_rows.
void ClockEventsTab::filtraEventi() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_limit = kFirstScreenRows;
        setEmptyNote(dbgEventi, QString::fromLatin1(kNothingFound));
        load();
    } catch (const DbError& e) {
        m_rows.clear();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    paint();
    QApplication::restoreOverrideCursor();
}

void ClockEventsTab::paint() {
    // The grid asks each cell when it draws it: one reset for any number of events.
    model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        const ClockEventRow& r = m_rows[row];
        if (role == Qt::ForegroundRole) {
            const QString colour = eventCellColour(r, kTitles[column]);
            return colour.isEmpty() ? QVariant() : QVariant(QBrush(QColor(colour)));
        }
        if (role != Qt::DisplayRole)
            return {};
        static const char* const icons[] = {"○", "●"};
        auto v = [&r](const char* field) { return r.value(QLatin1String(field)).toString(); };
        switch (column) {
        case 0: {
            // The value 12 is caught before the lookup, as the array has entries for 0 and 1 only.
            const int icon = importIcon(r);
            return icon == 12 ? QStringLiteral("?") : QString::fromUtf8(icons[icon]);
        }
        case 1: return v("IMPORTATO");
        case 2: return v("NOTE").trimmed().isEmpty() ? QString() : QStringLiteral("✎");
        case 3: return v("NOME_AZ");
        case 4: return v("NOME_UTENTE");
        case 5: return r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case 6: return v("ORA");
        case 7: return v("IN_OUT");
        case 8: return v("NOME_LUOGO");
        case 9: return v("NOME_LAVORO");
        case 10: return v("FONTE");
        case 11: return v("MOLTIPLICATORE");
        default: return {};
        }
    });
    fitColumnsToRowsInView(dbgEventi);
    // A model reset clears the current row without emitting currentRowChanged, so the panel has to
    // be refreshed by hand or it would keep showing the former event.
    showDetail();
}

// Returns a copy, which stays usable after a new read has replaced m_rows; the event actions rely
// on this. It is empty without a current row.
QVariantMap ClockEventsTab::currentRow() const {
    const QModelIndex i = dbgEventi->currentIndex();
    return i.isValid() ? m_rows.value(i.row()).toMap() : QVariantMap();
}

void ClockEventsTab::showDetail() {
    // The row shown with its plots' and equipment's names, read for it alone.
    const QModelIndex i = dbgEventi->currentIndex();
    QVariantMap r;
    try {
        r = i.isValid() ? clockEventDetail(m_rows.value(i.row())) : QVariantMap();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // Values are escaped first and line breaks turned into <br> afterwards; the other way round
    // the tags would appear as text. After a failed read the row is empty and the panel is
    // blanked.
    auto v = [&](const char* c) { return r.value(QLatin1String(c)).toString().toHtmlEscaped(); };
    lbDettaglio->setText(r.isEmpty() ? QString()
                                     : QStringLiteral("<b>Note</b> %1<br><b>Operatore</b> %2<br><b>Lavorazione</b> %3<br>"
                                                      "<b>Luogo</b> %4<br><b>Az CHE</b> %5<br><b>Attrezzatura</b> %6<br>"
                                                      "<b>Az DOVE</b> %7<br><b>Appezzamenti</b> %8")
                                           .arg(v("NOTE"), v("NOME_UTENTE"), v("NOME_LAVORO"), v("NOME_LUOGO"), v("NOME_AZ"),
                                                v("NOME_ATR").replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                                                v("NOME_AZ_DOVE"),
                                                v("NOME_APZ").replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
}

// Looks among the rows held only; an id that isn't there leaves the selection as it is.
void ClockEventsTab::goTo(qint64 id) {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(QStringLiteral("ID")).toLongLong() == id) {
            dbgEventi->selectRow(i);
            return;
        }
}

// The warnings come first and concern the current row, even when a new event is to be inserted. An
// insert passes -1 as the record and needs no row, while an edit needs an id above 0.
void ClockEventsTab::openFormEventi(const QString& mode) {
    const QVariantMap row = currentRow();
    if (!beforeEventEditor(row))
        return;
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    OpenRequest r;
    r.owner = window();
    r.mode = mode == QLatin1String("INSERIMENTO") ? OpenMode::Insert : OpenMode::Edit;
    r.record = mode == QLatin1String("INSERIMENTO") ? -1 : id;
    r.args = {{QStringLiteral("modalita"), QStringLiteral("RISORSE UMANE")},
              {QStringLiteral("caption"), QStringLiteral(" Singolo Evento da ANAGRAFICHE")}};
    if (r.mode == OpenMode::Edit && id <= 0) {
        Prompter::instance().message(QString::fromUtf8("Nessun Record Presente."));
        return;
    }
    AreaRegistry::current().open(QString::fromLatin1(openers::kEventi), r);
    // The list is read again whatever was done in the editor. After an insert the selection
    // returns to the event that was current before, not to the new one.
    filtraEventi();
    goTo(id);
}

void ClockEventsTab::ModificaSingoloEventoAPP(const QString& mode) {
    const QVariantMap row = currentRow();
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    // A null pointer tells modifySingleEvent that there is no row, and it gives the message
    // itself. The list is read again only after a change; under "Validi" an event just cancelled
    // is then gone and goTo() finds nothing.
    if (modifySingleEvent(row.isEmpty() ? nullptr : &row, mode))
        filtraEventi();
    goTo(id);
}

ClockEventsTab::~ClockEventsTab() {
    // The model's cell function reads m_rows through this object, so the model must be emptied
    // before the rows are released.
    model->clear();
    releaseRows(std::move(m_rows));
}

} // namespace orv::workforce
