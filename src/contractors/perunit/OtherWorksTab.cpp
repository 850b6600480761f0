/*
 * Shows per-unit contractor works as one grid line per grouping, with a side panel for the current
 * line and buttons that pay, delete, open or highlight groupings. filter() gathers the widgets'
 * values, filtraHA() reads m_rows with them, and render() gives the model a function that reads
 * m_rows whenever a cell is drawn. A grid row number is also an index into m_rows, so code that
 * refills or reorders m_rows has to call render() afterwards. Payments, deletions and the entry
 * form do not touch m_rows: they end in filtraHA(), which reads the list again. The constructor
 * only builds and connects the widgets; FormShow() fills the combos and starts the first read.
 */
#include "OtherWorksTab.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/editors/Periods.h"

#include "contractors/ConsoleControls.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "contractors/console/ContractorCompanies.h"
#include "data/Db.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/ColumnSort.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBrush>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors {

namespace {

// An entry without data, or a combo with no current entry, gives 0, because an invalid QVariant
// converts to 0.
qint64 idOf(const QComboBox* cb) { return cb->currentData().toLongLong(); }

// Shared by the grid and the side panel, so both show 5 March 2024 as 05/03/2024 and a missing
// date as empty text.
QString dateText(const QVariant& v) {
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The grid's columns: title and field.
const QList<std::pair<QString, QString>>& columns() {
    // The position in this list is the grid's column number, which render() and sortRows() use as
    // an index. The field names must match the column names that groupingRows() returns, or the
    // cells stay empty. The list is static, so references into it stay valid.
    static const QList<std::pair<QString, QString>> c{
        {QStringLiteral("Terzista - Squadra"), QStringLiteral("NOME_TERZISTA")},
        {QStringLiteral("Pag"), QStringLiteral("FLAG_PAGATO")},
        {QStringLiteral("Inizio"), QStringLiteral("DATA_INIZIO")},
        {QStringLiteral("Fine"), QStringLiteral("DATA_FINE")},
        {QStringLiteral("GG"), QStringLiteral("GG_DI_LAVO")},
        {QStringLiteral("Azienda Dove"), QStringLiteral("NOME_AZIENDA_DOVE")},
        {QStringLiteral("Lavorazione"), QStringLiteral("NOME_LAVO")},
        {QStringLiteral("UM"), QStringLiteral("UM")},
        {QStringLiteral("Quantità"), QStringLiteral("QUANTITA_TOTALE")},
        {QStringLiteral("€ UM"), QStringLiteral("COSTO")},
        {QStringLiteral("Totale €"), QStringLiteral("COSTO_TOTALE_LAVORO")},
    };
    return c;
}

} // namespace

OtherWorksTab::OtherWorksTab(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    auto* filtro = named(new QGroupBox(QStringLiteral("FILTRO"), this), "gbFiltroHA");
    auto* f = new QGridLayout(filtro);
    dtpDaDataHAF = datePicker(filtro, "dtpDaDataHAF");
    dtpADataHAF = datePicker(filtro, "dtpADataHAF");
    cbMeseHAF = combo(filtro, "cbMeseHAF", 50);
    // Months are written with two digits, 01 to 12. resetFiltro() looks them up in the same form,
    // and meseAnnoSelect() turns the text back into a number, so the two formats have to change
    // together.
    for (int m = 1; m <= 12; ++m)
        cbMeseHAF->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbAnnoHAF = combo(filtro, "cbAnnoHAF", 70);
    addYearItems(cbAnnoHAF, contractorYears(Clock::today()), Clock::today());
    lbMeseAnnoHAF = named(new QLabel(filtro), "lbMeseAnnoHAF");
    // The bold font is kept in a variable because lbInfoTER takes it too, further down.
    QFont bold = lbMeseAnnoHAF->font();
    bold.setBold(true);
    lbMeseAnnoHAF->setFont(bold);
    cbAziendaTerziHAF = combo(filtro, "cbAziendaTerziHAF");
    cbAziendaDoveHAF = combo(filtro, "cbAziendaDoveHAF");
    cbAziendaAddebitataHAF = combo(filtro, "cbAziendaAddebitataHAF");
    cbLuogoHAF = combo(filtro, "cbLuogoHAF");
    cbTipoLavoHAF = combo(filtro, "cbTipoLavoHAF");
    imgRefreshHAF = named(imageButton(filtro, QStringLiteral("Aggiorna"), QStringLiteral("REFRESH ")), "imgRefreshHAF");
    hoverPicture(imgRefreshHAF, QStringLiteral("118_"));
    imgResetHAF = named(imageButton(filtro, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetHAF");
    hoverPicture(imgResetHAF, QStringLiteral("116_"));
    f->addWidget(new QLabel(QStringLiteral("Da Data"), filtro), 0, 0);
    f->addWidget(dtpDaDataHAF, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("a Data"), filtro), 0, 2);
    f->addWidget(dtpADataHAF, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Mese"), filtro), 0, 4);
    f->addWidget(cbMeseHAF, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Anno"), filtro), 0, 6);
    f->addWidget(cbAnnoHAF, 0, 7);
    f->addWidget(lbMeseAnnoHAF, 0, 8);
    f->addWidget(imgRefreshHAF, 0, 10);
    f->addWidget(imgResetHAF, 0, 11);
    f->addWidget(new QLabel(QStringLiteral("Azienda Terzista o Squadra"), filtro), 1, 0, 1, 2);
    f->addWidget(cbAziendaTerziHAF, 2, 0, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Azienda DOVE hanno lavorato"), filtro), 1, 2, 1, 2);
    f->addWidget(cbAziendaDoveHAF, 2, 2, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Azienda Addebitata"), filtro), 1, 4, 1, 3);
    f->addWidget(cbAziendaAddebitataHAF, 2, 4, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Luogo"), filtro), 1, 7, 1, 2);
    f->addWidget(cbLuogoHAF, 2, 7, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Lavoro svolto"), filtro), 1, 9, 1, 3);
    f->addWidget(cbTipoLavoHAF, 2, 9, 1, 3);
    lay->addWidget(filtro);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 5);
    auto* nav = new QHBoxLayout;
    // Buttons stand in the bar in the order of the calls below. The lambda holds nav by reference,
    // so it may be used only inside this constructor.
    auto navButton = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = namedButton(this, name, text);
        b->setToolTip(hint);
        b->setMaximumWidth(44);
        nav->addWidget(b);
        return b;
    };
    navFirst = navButton("navFirstHA", QStringLiteral("|<"), QStringLiteral("Primo"));
    navPrior = navButton("navPriorHA", QStringLiteral("<"), QStringLiteral("Precedente"));
    navNext = navButton("navNextHA", QStringLiteral(">"), QStringLiteral("Successivo"));
    navLast = navButton("navLastHA", QStringLiteral(">|"), QStringLiteral("Ultimo"));
    navInsert = navButton("navInsertHA", QStringLiteral("+"), QStringLiteral("Nuova lavorazione"));
    navDelete = navButton("navDeleteHA", QStringLiteral("-"), QStringLiteral("Cancella le lavorazioni"));
    navEdit = navButton("navEditHA", QStringLiteral("✎"), QStringLiteral("Modifica la lavorazione"));
    navRefresh = navButton("navRefreshHA", QStringLiteral("↻"), QStringLiteral("Aggiorna"));
    nav->addStretch();
    lbInfoTER = named(new StatusLine(this), "lbInfoTER");
    lbInfoTER->setFont(bold);
    nav->addWidget(lbInfoTER);
    left->addLayout(nav);
    dbgTerziHA = readOnlyGrid(this, "dbgTerziHA");
    // The model starts without titles; the first render() sets them. Being a child of the tab, it
    // is deleted by Qt after the tab's own members are gone, which is why the destructor empties
    // it.
    mTerziHA = new RowsModel({}, this);
    dbgTerziHA->setModel(mTerziHA);
    left->addWidget(dbgTerziHA, 1);

    auto* sidePanel = new QWidget(this);
    sidePanel->setMaximumWidth(400);
    auto* side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    body->addWidget(sidePanel, 2);
    lbDettaglioHA = named(new QLabel(this), "pnlDettaglioHA");
    lbDettaglioHA->setWordWrap(true);
    lbDettaglioHA->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbDettaglioHA->setFrameShape(QFrame::StyledPanel);
    lbDettaglioHA->setMinimumHeight(180);
    lbDettaglioHA->setTextInteractionFlags(Qt::TextSelectableByMouse);
    side->addWidget(lbDettaglioHA, 1);
    auto* tot = new QHBoxLayout;
    eCostoTotHAF = named(new QLineEdit(this), "eCostoTotHAF");
    eCostoTotHAF->setReadOnly(true);
    eCostoTotHAF->setAlignment(Qt::AlignRight);
    tot->addWidget(new QLabel(QStringLiteral("Totale €"), this));
    tot->addWidget(eCostoTotHAF);
    side->addLayout(tot);
    auto* gest = named(new QGroupBox(QStringLiteral("GESTIONE"), this), "gbGestioneHA");
    auto* gl = new QGridLayout(gest);
    dtpDataPagamentoALTRE = datePicker(gest, "dtpDataPagamentoALTRE");
    btPagata = namedButton(gest, "imgPagataHA", QStringLiteral("PAGATA"));
    btNonPagata = namedButton(gest, "imgNonPagataHA", QStringLiteral("NON PAGATA"));
    imgEvidenziaTP = named(imageButton(gest, QStringLiteral("Evidenzia Raggruppamenti"),
                                       QStringLiteral("EVIDENZIA RAGGRUPPAMENTI")),
                           "imgEvidenziaTP");
    hoverPicture(imgEvidenziaTP, QStringLiteral("119_"));
    gl->addWidget(new QLabel(QStringLiteral("Data Pag."), gest), 0, 0);
    gl->addWidget(dtpDataPagamentoALTRE, 0, 1);
    gl->addWidget(btPagata, 0, 2);
    gl->addWidget(btNonPagata, 0, 3);
    imfStampaHA = named(imageButton(gest, QStringLiteral("Stampa"), QStringLiteral("STAMPE")), "imfStampaHA");
    hoverPicture(imfStampaHA, QStringLiteral("Stampa_"));
    // The press itself opens the menu, so no click is connected for this button below.
    imfStampaHA->setPopupMode(QToolButton::InstantPopup);
    gl->addWidget(imgEvidenziaTP, 1, 0, 1, 3);
    gl->addWidget(imfStampaHA, 1, 3);
    side->addWidget(gest);

    // Choosing a filter rebuilds the list, except the charged company.
    for (QComboBox* cb : {cbAziendaTerziHAF, cbAziendaDoveHAF, cbLuogoHAF, cbTipoLavoHAF})
        connect(cb, &QComboBox::activated, this, [this] { filtraHA(); });
    // editingFinished comes from the user leaving the field or pressing Enter, not from setDate().
    // meseAnnoSelect() can therefore set both dates without starting a read for each one.
    for (QDateEdit* d : {dtpDaDataHAF, dtpADataHAF})
        connect(d, &QDateEdit::editingFinished, this, [this] { filtraHA(); });
    // activated is sent for a choice by the user and not for setCurrentIndex(), so resetFiltro()
    // can move the combos without a read at every step.
    connect(cbMeseHAF, &QComboBox::activated, this, [this] { meseAnnoSelect(); });
    connect(cbAnnoHAF, &QComboBox::activated, this, [this] { meseAnnoSelect(); });
    connect(imgRefreshHAF, &QToolButton::clicked, this, [this] { filtraHA(); });
    connect(imgResetHAF, &QToolButton::clicked, this, [this] { resetFiltro(); });
    connect(btPagata, &QPushButton::clicked, this, [this] { pagamento(true); });
    connect(btNonPagata, &QPushButton::clicked, this, [this] { pagamento(false); });
    connect(imgEvidenziaTP, &QToolButton::clicked, this, [this] { evidenziaRaggruppamenti(); });
    // Rows outside the list are ignored, so Prior on the first line asks for row -1 and stays
    // where it is. With no current line the row is -1, and Next then goes to row 0.
    auto go = [this](int row) {
        if (row >= 0 && row < mTerziHA->rowCount())
            dbgTerziHA->setCurrentIndex(mTerziHA->index(row, 0));
    };
    connect(navFirst, &QPushButton::clicked, this, [go] { go(0); });
    connect(navPrior, &QPushButton::clicked, this, [this, go] { go(dbgTerziHA->currentIndex().row() - 1); });
    connect(navNext, &QPushButton::clicked, this, [this, go] { go(dbgTerziHA->currentIndex().row() + 1); });
    connect(navLast, &QPushButton::clicked, this, [this, go] { go(mTerziHA->rowCount() - 1); });
    connect(navInsert, &QPushButton::clicked, this, [this] { apriScheda(false); });
    connect(navEdit, &QPushButton::clicked, this, [this] { apriScheda(true); });
    connect(navDelete, &QPushButton::clicked, this, [this] { elimina(); });
    connect(navRefresh, &QPushButton::clicked, this, [this] { filtraHA(); });
    connect(dbgTerziHA, &QTableView::doubleClicked, this, [this] { apriScheda(true); });
    // sortRows() uses the column as an index into columns() without checking it; the second
    // function tells the heading which columns have an entry there.
    HeadingSort::installOnRows(
        dbgTerziHA, [this](const ColumnSort& order) { sortRows(order); },
        [](int column) { return column < columns().size(); });
    // This has to come after setModel(), because the view creates a new selection model for each
    // model it is given. A connection made to an earlier one would not bring showDetail() up to
    // date.
    connect(dbgTerziHA->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetail(); });
}

// Fills the combos before resetFiltro(), since that picks their first entries and then reads the
// list with the ids they hold.
void OtherWorksTab::FormShow() {
    const ListSource contractors = ListSource(QStringLiteral("AZIENDA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                       .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                         {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")}))
                                       .orderBy(QStringLiteral("NOME_BREVE"));
    fillIdCombo(cbAziendaTerziHAF, contractors);
    fillIdCombo(cbAziendaDoveHAF, ListSource(QStringLiteral("AZIENDA"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
    // The charged company can only be one of the account's own companies, while the company where
    // the work was done, above, can be of any type.
    fillIdCombo(cbAziendaAddebitataHAF, ListSource(QStringLiteral("AZIENDA"))
                                            .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                            .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                                            .orderBy(QStringLiteral("NOME_BREVE")));
    fillIdCombo(cbLuogoHAF,
                ListSource(QStringLiteral("LUOGO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbTipoLavoHAF, ListSource(QStringLiteral("TIPOLAVO"))
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                   .orderBy(QStringLiteral("NOME")));
    // This is the day that the PAGATA button writes, so an untouched field marks the grouping as
    // paid today.
    dtpDataPagamentoALTRE->setDate(Clock::today());
    resetFiltro();
}

// Takes the widgets as they stand and checks nothing. The charged company is included although
// choosing it starts no read, so a new choice there shows its effect at the next refresh.
GroupingFilter OtherWorksTab::filter() const {
    GroupingFilter g;
    g.from = dtpDaDataHAF->date();
    g.to = dtpADataHAF->date();
    g.contractor = idOf(cbAziendaTerziHAF);
    g.dove = idOf(cbAziendaDoveHAF);
    g.addebitare = idOf(cbAziendaAddebitataHAF);
    g.luogo = idOf(cbLuogoHAF);
    g.tipoLavo = idOf(cbTipoLavoHAF);
    return g;
}

// The current row number is taken first, because render() resets the model and the view then
// forgets its current line. If the read throws, the assignment to m_rows has not happened, and the
// old lines stay on screen with their order.
void OtherWorksTab::filtraHA() {
    const int keep = dbgTerziHA->currentIndex().row();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows = groupingRows(filter());
        // Fresh rows come in the order of the query, so the remembered sort and the mark on the
        // heading are dropped together.
        m_sort = ColumnSort{};
        HeadingSort::of(dbgTerziHA)->forget();
    } catch (const DbError& e) {
        // The wait cursor goes before the message opens, so the user does not answer a box under
        // it. Each way out of this function has to undo the override once, because Qt stacks them.
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    render();
    paint();
    dbgTerziHA->resizeColumnsToContents();
    // The current line stays at the same position, not on the same grouping: after a deletion that
    // leaves 5 rows, position 5 becomes 4, and -1 becomes 0. An empty list has no line to select,
    // so the side panel is cleared by hand.
    if (!m_rows.isEmpty())
        dbgTerziHA->setCurrentIndex(mTerziHA->index(std::clamp(keep, 0, int(m_rows.size()) - 1), 0));
    else
        lbDettaglioHA->clear();
    // The total is computed once from the loaded rows, so the status line and the total box show
    // the same text.
    const QString sum = groupingsTotal(m_rows);
    lbInfoTER->setText(QStringLiteral("Totale Costi € ") + sum);
    eCostoTotHAF->setText(sum);
    QApplication::restoreOverrideCursor();
}

// The function given to the model keeps no copy of the rows. After m_rows changes, render() must
// run before control returns to the event loop, or cells would be drawn with row numbers of the
// old list.
void OtherWorksTab::render() {
    QStringList titles;
    for (const auto& c : columns())
        titles << c.first;
    // True on the first call; later calls leave the header alone, as columns() does not change.
    if (mTerziHA->titles() != titles)
        mTerziHA->setTitles(titles);
    // The grid asks each cell when it draws it: one reset for any number of works.
    mTerziHA->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        const QVariantMap& r = m_rows[row];
        const QString& field = columns()[column].second;
        const QVariant v = r.value(field);
        const bool quantity = field == QLatin1String("QUANTITA_TOTALE");
        const bool money = field == QLatin1String("COSTO") || field == QLatin1String("COSTO_TOTALE_LAVORO");
        switch (role) {
        case Qt::DisplayRole:
            if (quantity)
                return quantityShown(v);
            // The prefix catches DATA_INIZIO and DATA_FINE; a new date column is formatted here
            // too if its field name starts with DATA.
            if (field.startsWith(QLatin1String("DATA")))
                return dateText(v);
            if (money)
                return ftos(v);
            return gridvalues::yesNoShown(v.toString(), field);
        case Qt::TextAlignmentRole:
            return quantity || money ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        case QuantityItem::kFigureRole:
            return quantity ? quantityFigure(v) : QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            static const QColor lime(0x00, 0xff, 0x00), base(0x3e, 0x5c, 0x2b);
            // Colours are looked up by grouping number and not by row, so a highlighted grouping
            // keeps its colour after a sort or a new read.
            const QString key = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
            const bool marked = m_colours.contains(key);
            if (role == Qt::BackgroundRole)
                return QBrush(marked ? m_colours.value(key) : base);
            // Tested before the highlight, so the paid column keeps its red for F and lime for
            // other values on coloured lines as well.
            if (field == QLatin1String("FLAG_PAGATO"))
                return QBrush(r.value(QStringLiteral("FLAG_PAGATO")).toString() == QLatin1String("F") ? QColor(Qt::red) : lime);
            return QBrush(marked ? QColor(Qt::black) : QColor(Qt::white));
        }
        default:
            return {};
        }
    });
}

// Goes through the heading instead of calling sortRows() directly, since the direction of the sort
// is decided there.
void OtherWorksTab::sortBy(int column) { HeadingSort::of(dbgTerziHA)->click(column); }

// Reorders the loaded rows without a new read, then makes the first line current; the grouping
// that was current before is not followed.
void OtherWorksTab::sortRows(const ColumnSort& order) {
    const QString field = columns()[order.column].second;
    m_sort = order;
    // The sort key is the field's stored value and not the text on screen, so a date is handed
    // over as a date and not as dd/MM/yyyy text, which would put the day before the year.
    m_sort.apply(m_rows, [&field](const QVariantMap& r) { return r.value(field); });
    render();
    paint();
    if (!m_rows.isEmpty())
        dbgTerziHA->setCurrentIndex(mTerziHA->index(0, 0));
}

void OtherWorksTab::paint() {
    // The colours are the cells' own: the grid draws them again.
    mTerziHA->repaint();
}

void OtherWorksTab::showDetail() {
    const QVariantMap r = currentRow();
    if (r.isEmpty()) {
        lbDettaglioHA->clear();
        return;
    }
    QString places = r.value(QStringLiteral("NOME_LUOGHI")).toString();
    // groupingRows() joins the place names with a carriage return; the panel shows them on one
    // line instead.
    places.replace(QLatin1Char('\r'), QStringLiteral(", "));
    auto v = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
    // All values go into one arg() call, which replaces the markers in a single pass. With chained
    // calls, a note containing %5 would be taken for a marker and filled with a later value.
    lbDettaglioHA->setText(
        QStringLiteral("LUOGHI: %1\nTerzista: %2\nLavorazione: %3\nAzienda DOVE: %4\n€ UM: %5   Totale €: %6\n"
                       "NOTE: %7\nAddebitato all'Azienda: %8\nSuperficie mq: %9\nQuantità: %10 %11\nData Pag.: %12")
            .arg(places, v("NOME_TERZISTA"), v("NOME_LAVO"), v("NOME_AZIENDA_DOVE"), ftos(r.value(QStringLiteral("COSTO"))),
                 ftos(r.value(QStringLiteral("COSTO_TOTALE_LAVORO"))), v("NOTE"), v("NOME_AZIENDA_DA_ADD"),
                 ftosNdec(r.value(QStringLiteral("SUPERFICIE")), 0), quantityShown(r.value(QStringLiteral("QUANTITA_TOTALE"))),
                 v("UM"), dateText(r.value(QStringLiteral("DATA_PAGAMENTO")))));
}

// Gives a copy, or an empty map when there is no current line. The empty map has no grouping
// number, and setGroupingPaid() and deleteGrouping() answer that with their own message.
QVariantMap OtherWorksTab::currentRow() const {
    const int r = dbgTerziHA->currentIndex().row();
    return r >= 0 && r < m_rows.size() ? m_rows[r] : QVariantMap();
}

// The month and year only serve to set the two dates, which are what filter() reads, so the dates
// must be set before filtraHA(). An empty combo converts to 0 and leaves dates and list as they
// are.
void OtherWorksTab::meseAnnoSelect() {
    const int m = cbMeseHAF->currentText().toInt(), y = cbAnnoHAF->currentText().toInt();
    if (m <= 0 || y <= 0)
        return;
    lbMeseAnnoHAF->setText(getMeseNome(m) + QStringLiteral("  ") + QString::number(y));
    const MonthPeriod p = monthPeriod(m, y);
    dtpDaDataHAF->setDate(p.from);
    dtpADataHAF->setDate(p.to);
    filtraHA();
}

void OtherWorksTab::resetFiltro() {
    // The charged company stays as chosen.
    for (QComboBox* cb : {cbAziendaTerziHAF, cbAziendaDoveHAF, cbLuogoHAF, cbTipoLavoHAF})
        cb->setCurrentIndex(0);
    const QDate today = Clock::today();
    // March is looked up as 03, the form used when the combo was filled. A text that is not found
    // gives -1, which empties the combo and makes meseAnnoSelect() return without reading.
    cbMeseHAF->setCurrentIndex(cbMeseHAF->findText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'))));
    cbAnnoHAF->setCurrentIndex(cbAnnoHAF->findText(QString::number(today.year())));
    meseAnnoSelect();
}

// An empty optional takes the payment mark away. The list is read again only on true; false means
// there was no grouping to mark and the user has been told.
void OtherWorksTab::pagamento(bool paid) {
    try {
        if (setGroupingPaid(currentRow().value(QStringLiteral("NUMERO_DOC_INTERNO")).toString(),
                            paid ? std::optional<QDate>(dtpDataPagamentoALTRE->date()) : std::nullopt))
            filtraHA();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void OtherWorksTab::elimina() {
    try {
        // The whole row is passed, not just its number, because the confirmation names the work,
        // the companies and the dates. False covers a refusal by the user as well as a billed
        // grouping.
        if (deleteGrouping(currentRow()))
            filtraHA();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// A new grouping ignores the current line; an edit without one does nothing. The form receives
// just the grouping number, and the list is read again once open() returns, whatever was done in
// the form.
void OtherWorksTab::apriScheda(bool edit) {
    const QVariantMap row = currentRow();
    if (edit && row.isEmpty())
        return;
    OpenRequest r;
    r.owner = window();
    r.mode = edit ? OpenMode::Edit : OpenMode::Insert;
    if (edit)
        r.args.insert(QStringLiteral("raggruppamento"), row.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString());
    AreaRegistry::current().open(QString::fromLatin1(openers::kTerzistiEttaro), r);
    filtraHA();
}

// Colours are given anew from the rows loaded now, so groupings outside the present filter lose
// theirs. The rows do not change, so a repaint is enough.
void OtherWorksTab::evidenziaRaggruppamenti() {
    m_colours.clear();
    for (const auto& [key, colour] : highlightColours(m_rows))
        m_colours.insert(key, colour);
    paint();
}

// m_rows is destroyed after this body but before QWidget deletes its children. Without the clear,
// the model would for a while hold a function that reads a list already gone.
OtherWorksTab::~OtherWorksTab() {
    mTerziHA->clear();
}

} // namespace orv::contractors
