/*
 * Declares the four register lists and drives the grid that shows one of them. A register reads
 * its query when the reference date is set or refresh is called; a successful read ends in
 * applyPredicate, which lays the stored filter over the rows, selects a current row and emits the
 * change signals. Multi-row selection is a switch on the same grid, made on all tabs but the
 * companies', where null labels turn the switch and the total into no-ops.
 */
#include "land/browser/LandRegisters.h"

#include "land/browser/LandBrowserLogic.h"
#include "land/browser/LandDeletes.h"
#include "land/browser/LandLooks.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QTableView>
#include <QVBoxLayout>
#include <QToolButton>

namespace orv::land {

namespace {

// The registry is looked up when the editor is opened, not when the list is declared, so openers
// may be added later. Only the pointer is captured: id must outlive the list, as the string
// constants of the header do.
std::function<int(const OpenRequest&)> opener(const char* id) {
    return [id](const OpenRequest& r) { return AreaRegistry::current().open(QString::fromLatin1(id), r); };
}

ListColumn col(const char* field, const QString& title, int width, ColumnFormat f = ColumnFormat::Text,
               int decimals = 2) {
    return ListColumn{QString::fromLatin1(field), title, width, f, decimals};
}

QString pluralOf(LandTab tab) {
    switch (tab) {
    case LandTab::Places: return QStringLiteral("LUOGHI");
    case LandTab::Farms: return QStringLiteral("PODERI");
    default: return QStringLiteral("APPEZZAMENTI");
    }
}

} // namespace

ListDef companiesList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLAzienda"));
    d.columns = {col("NOME", QStringLiteral("Descrizione Azienda"), 220),
                 ListColumn{QString(), QStringLiteral("Cli"), 34, ColumnFormat::Icon},
                 col("LOCALITA", QStringLiteral("Località"), 130),
                 col("BIO", QStringLiteral(" BIO"), 50, ColumnFormat::Icon),
                 col("SQNPI", QStringLiteral(" SQNPI"), 56, ColumnFormat::Icon),
                 col("RECUPERO_IVA_ACQ", QStringLiteral("Rec. IVA"), 64),
                 col("SUPERFICIE_COLTIVATA", QStringLiteral("mq Vitati Ora"), 100, ColumnFormat::Decimal, 2),
                 col("TIPO_AZIENDA", QStringLiteral("Tipo Azienda"), 96)};
    d.gridName = QString::fromLatin1(kGridCompanies);
    d.table = QStringLiteral("AZIENDA");
    // The mark on ATTIVA takes the place of a grid rule; landCellLook sets the same field and
    // mark, so the two must change together.
    d.markedField = QStringLiteral("ATTIVA");
    d.mark = MarkMode::Boolean;
    d.title = QStringLiteral("Aziende");
    d.editor = opener(kOpenCompany);
    d.deleteAction = &deleteCompany;
    return d;
}

ListDef placesList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLLuogo"));
    // The captions Disagi. and Sede are the keys by which placeCell finds its columns; renaming
    // one only here drops its colour without an error.
    d.columns = {col("NOME_BREVE", QStringLiteral("Descrizione"), 170),
                 col("LOCALITA", QStringLiteral("Località"), 130),
                 col("PROVINCIA", QStringLiteral("Prov"), 40),
                 col("LUOGO_DISAGIATO", QStringLiteral("Disagi."), 56),
                 col("SUPERFICIE_VITATA", QStringLiteral("mq Vitati Ora"), 100, ColumnFormat::Decimal, 2),
                 col("SEDE", QStringLiteral("Sede"), 50),
                 col("KM_DA_SEDE", QStringLiteral("Km Sede"), 64, ColumnFormat::Decimal, 1),
                 col("LAT", QStringLiteral("LAT"), 90, ColumnFormat::Decimal, 7),
                 col("LNG", QStringLiteral("LNG"), 90, ColumnFormat::Decimal, 7)};
    d.gridName = QString::fromLatin1(kGridPlaces);
    d.table = QStringLiteral("LUOGO");
    d.title = QStringLiteral("Luoghi");
    d.editor = opener(kOpenPlace);
    d.deleteAction = &deletePlace;
    return d;
}

ListDef farmsList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLPodere"));
    d.columns = {col("NOME", QStringLiteral("Descrizione"), 180),
                 col("AZIENDA_NOME", QStringLiteral("Azienda"), 110),
                 col("LUOGO_NOME", QStringLiteral("Luogo"), 110),
                 col("TIPO_POSSESSO", QStringLiteral("Tipo di Possesso"), 110),
                 col("SUPERFICIE_VITATA", QStringLiteral("mq Vitati Ora"), 100, ColumnFormat::Decimal, 2),
                 col("AFFITTO", QStringLiteral("Affitto"), 80, ColumnFormat::Decimal, 2)};
    d.gridName = QString::fromLatin1(kGridFarms);
    d.table = QStringLiteral("PODERE");
    d.title = QStringLiteral("Poderi");
    d.editor = opener(kOpenFarm);
    d.deleteAction = &deleteFarm;
    return d;
}

ListDef plotsList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLAppezzamento"));
    // Att has no field: plotCell finds it by its title and picks the icon from the row's sale
    // date, activation date and company.
    d.columns = {ListColumn{QString(), QStringLiteral("Att"), 30, ColumnFormat::Icon},
                 col("NOME", QStringLiteral("Descrizione"), 180),
                 col("COLTURA_NOME", QStringLiteral("Coltura"), 90),
                 col("VARIETA_NOME", QStringLiteral("Varietà"), 110),
                 col("AZIENDA_NOME", QStringLiteral("Azienda"), 100),
                 col("SUPERFICIE_VITATA", QStringLiteral("Coltivato mq"), 96, ColumnFormat::Decimal, 2),
                 col("PODERE_OMOGENEO", QStringLiteral("Podere Omogeneo"), 90),
                 col("ANNO_IMPIANTO", QStringLiteral("Anno"), 50)};
    d.gridName = QString::fromLatin1(kGridPlots);
    d.table = QStringLiteral("APPEZZAMENTO");
    d.title = QStringLiteral("Appezzamenti");
    d.editor = opener(kOpenPlot);
    d.deleteAction = &deletePlot;
    return d;
}

// ---- The register view of the land tabs --------------------------------------------

LandRegister::LandRegister(ListDef def, LandTab tab, QWidget* parent) : RegisterView(std::move(def), parent), m_tab(tab) {
    // The filter panel of the browser narrows the lists; the register's own
    // filter edit is not used here.
    eFiltro->hide();
    lbError = new QLabel(this);
    lbError->setObjectName(QStringLiteral("lbError"));
    lbError->setStyleSheet(QStringLiteral("color: #FF4040; font-weight: 600;"));
    lbError->setWordWrap(true);
    lbError->hide();
    toolbar()->insertWidget(0, lbError, 1);
    // On the companies tab these widgets are not made and their pointers stay null; the methods
    // below test lbMulti and eRiepilogo to learn whether the tab has multi-row selection.
    if (tab != LandTab::Companies) {
        lbMulti = new QLabel(multiSelectionOff(), this);
        lbMulti->setObjectName(QStringLiteral("lbMulti"));
        lbMulti->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so eventFilter watches its mouse release.
        lbMulti->installEventFilter(this);
        imgMulti = new QToolButton(this);
        imgMulti->setObjectName(QStringLiteral("imgMulti"));
        imgMulti->setToolTip(QStringLiteral("Selezione Multipla Record"));
        hoverPicture(imgMulti, QStringLiteral("SelMulti_"));
        imgMulti->setIconSize(QSize(20, 20));
        connect(imgMulti, &QToolButton::clicked, this, [this] { setMultiSelection(!m_multi); });
        lbMultiHint = new QLabel(this);
        lbMultiHint->setObjectName(QStringLiteral("lbMultiHint"));
        lbMultiHint->hide();
        eRiepilogo = new QLabel(QStringLiteral("..."), this);
        eRiepilogo->setObjectName(QStringLiteral("eRiepilogoSel"));
        toolbar()->addWidget(imgMulti);
        toolbar()->addWidget(lbMulti);
        toolbar()->addWidget(lbMultiHint);
        toolbar()->addWidget(eRiepilogo);
    }
    toolbar()->addStretch();
    // The land grids are dark: their rule colours (white, red, yellow,
    // green) are text colours on a dark ground.
    QPalette pal = dbg->palette();
    pal.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
    pal.setColor(QPalette::AlternateBase, QColor(0x26, 0x2D, 0x34));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x35, 0x50, 0x6B));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    dbg->setPalette(pal);
    dbg->setAlternatingRowColors(true);
    // A table view gets its mouse events on the viewport and its key events on the view itself,
    // hence the filter on both.
    dbg->viewport()->installEventFilter(this);
    dbg->installEventFilter(this);
    connect(dbg, &QTableView::clicked, this, [this] { emit currentRecordChanged(); });
    connect(btPrimo, &QPushButton::clicked, this, &LandRegister::currentRecordChanged);
    connect(btPrecedente, &QPushButton::clicked, this, &LandRegister::currentRecordChanged);
    connect(btSuccessivo, &QPushButton::clicked, this, &LandRegister::currentRecordChanged);
    connect(btUltimo, &QPushButton::clicked, this, &LandRegister::currentRecordChanged);
}

// A list whose statement has no DATARIF is read again unchanged. Closing first sends refresh down
// its open branch, so the statement runs afresh with the new date.
void LandRegister::setReferenceDate(const QDate& d) {
    if (query().hasParam(QStringLiteral("DATARIF")))
        query().setParam(QStringLiteral("DATARIF"), d);
    query().close();
    refresh();
}

// Only DbError is caught. After one the predicate is not applied and currentRecordChanged stays
// silent, but rowsChanged still goes out so that listeners can follow; m_pred is kept and takes
// effect at the next read that succeeds.
void LandRegister::refresh() {
    try {
        if (query().isOpen())
            query().reopen();
        else
            query().open();
        lbError->hide();
    } catch (const DbError& e) {
        lbError->setText(QStringLiteral("Impossibile leggere l'elenco: ") + e.text());
        lbError->show();
        emit rowsChanged();
        return;
    }
    applyPredicate();
}

// May be called before the first read: the predicate is stored and refresh applies it once the
// query is open.
void LandRegister::setPredicate(RowPredicate pred) {
    m_pred = std::move(pred);
    if (query().isOpen())
        applyPredicate();
}

void LandRegister::applyPredicate() {
    if (m_pred) {
        // The filter runs on the client, so all rows are fetched before it is set; otherwise it
        // would judge only the part read so far.
        query().fetchAll();
        query().setFilter(m_pred);
        query().setFiltered(true);
    } else {
        query().setFiltered(false);
    }
    // The place in the list is kept by number, not by record. With currentRow at 9 and 4 rows
    // left, min(9, 3) selects row 3, the last; with no rows nothing is selected.
    if (rowCount() > 0 && currentRow() >= 0)
        selectRow(std::min(currentRow(), rowCount() - 1));
    emit rowsChanged();
    emit currentRecordChanged();
}

void LandRegister::setMultiSelection(bool on) {
    if (!lbMulti)
        return;
    m_multi = on;
    dbg->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    lbMultiHint->setText(multiSelectionHint(pluralOf(m_tab)));
    lbMultiHint->setVisible(on);
    if (!on) {
        eRiepilogo->setText(QStringLiteral("..."));
        // Several rows may still be marked from the multi-row mode; selecting the current one
        // again brings the grid back to a single row.
        if (const int r = currentRow(); r >= 0)
            selectRow(r);
    }
    lbMulti->setText(on ? multiSelectionOn() : multiSelectionOff());
    emit multiSelectionSwitched(on);
}

// Turns each selected grid row into a query row by making it current in the model and reading back
// the query's position. That moves the cursor the grid works with, hence the const_cast, and the
// position noted in keep must be put back at the end, or asking for the records would change the
// current one.
QList<QSqlRecord> LandRegister::selectedRecords() const {
    QList<QSqlRecord> out;
    if (!dbg->selectionModel())
        return out;
    auto* self = const_cast<LandRegister*>(this);
    const int keep = self->query().currentRow();
    // selectedRows lists a row only when all its columns are selected.
    for (const QModelIndex& i : dbg->selectionModel()->selectedRows()) {
        self->model().setCurrentRecord(i.row());
        const int src = self->query().currentRow();
        if (src >= 0 && src < self->query().count())
            out << self->query().record(src);
    }
    self->query().setCurrentRow(keep);
    return out;
}

void LandRegister::updateSelectionTotal() {
    if (!eRiepilogo)
        return;
    const QString t = selectionTotalText(selectedRecords());
    if (!t.isEmpty())
        eRiepilogo->setText(t);
}

// Deletes the label held so far and writes the total to the given one, which must then live as
// long as the register uses it. Handing in the same label again returns early, since going on
// would delete it.
void LandRegister::showTotalIn(QLabel* summary) {
    if (!eRiepilogo || !summary || summary == eRiepilogo)
        return;
    delete eRiepilogo;
    eRiepilogo = summary;
}

// Runs before the watched widget sees the event. Only the release on lbMulti is consumed; the rest
// goes on to the base class, so the grid still handles its own input.
bool LandRegister::eventFilter(QObject* o, QEvent* e) {
    if (o == lbMulti && e->type() == QEvent::MouseButtonRelease) {
        setMultiSelection(!m_multi);
        return true;
    }
    if (o == dbg->viewport() && e->type() == QEvent::MouseButtonRelease)
        updateSelectionTotal();
    // The release is used because the view moves its current row on the press, so the new record
    // is already current when the signal goes out.
    if (o == dbg && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down)
            emit currentRecordChanged();
    }
    return RegisterView::eventFilter(o, e);
}

} // namespace orv::land
