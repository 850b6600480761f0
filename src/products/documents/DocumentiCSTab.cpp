/*
 * Builds the tab that lists the load and unload document lines, with filters above and a stock
 * ledger panel at the side. The filter widgets are read into one DocFilter, which becomes the
 * statement and bound values of the list; changing a filter does not read the list by itself, the
 * refresh and reset buttons do. The current row then drives printing, editing and the ledger,
 * which is read while its tick box is on. After an entry form, a delete or a completed price fill
 * the list is read again, so that it follows the data.
 */
#include "products/documents/DocumentiCSTab.h"

#include "products/tabs/LedgerPanel.h"
#include "products/stock/Stock.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// The stock panel's year spin: ten years back, on to 2100 from 2026.
constexpr int kStockYearsBack = 10;
constexpr int kStockYearsAhead = 74;

// Keys the values by field name, so the docs functions can take a whole record in the same form as
// currentRow gives them. Should two fields share a name, the later one replaces the earlier.
QVariantMap recordMap(const QSqlRecord& r) {
    QVariantMap m;
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), r.value(i));
    return m;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// Ownership follows Qt's parent rule: with a parent the tab is deleted along with it, without one
// the caller has to delete it.
QWidget* makeDocumentiCSTab(QWidget* parent) { return new DocumentiCSTab(parent); }

// Creates the widgets first and connects them last, because the handlers use widgets from both
// halves of the tab. The dates, companies and products are not filled here but in onShow.
DocumentiCSTab::DocumentiCSTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentiCSTab"));
    auto* lay = new QHBoxLayout(this);
    auto* centre = new QVBoxLayout;

    // ---- Filters ----
    auto* fg = new QGroupBox(QStringLiteral("FILTRI"), this);
    auto* fl = new QGridLayout(fg);
    dtpDaDataDoc = dateEdit(fg, "dtpDaDataDoc");
    dtpADataDoc = dateEdit(fg, "dtpADataDoc");
    cbAziendaDoc = new QComboBox(fg);
    cbAziendaDoc->setObjectName(QStringLiteral("cbAziendaDoc"));
    cbFitoFertiDoc = new QComboBox(fg);
    cbFitoFertiDoc->setObjectName(QStringLiteral("cbFitoFertiDoc"));
    cbFitoFertiDoc->setMinimumWidth(180);
    cbFitoOFertiDoc = new QComboBox(fg);
    cbFitoOFertiDoc->setObjectName(QStringLiteral("cbFitoOFertiDoc"));
    // These texts go unchanged into DocFilter::kind through filter(), so they must stay equal to
    // the values that field accepts.
    cbFitoOFertiDoc->addItems({QString(), QStringLiteral("FITO"), QStringLiteral("FERTI")});
    cbTipoDocDoc = new QComboBox(fg);
    cbTipoDocDoc->setObjectName(QStringLiteral("cbTipoDocDoc"));
    cbTipoDocDoc->addItems(docs::typeChoices());
    cbNDocDoc = new QComboBox(fg);
    cbNDocDoc->setObjectName(QStringLiteral("cbNDocDoc"));
    cbNDocDoc->addItem(QString());
    imgResetDoc = new QPushButton(QStringLiteral("RESET"), fg);
    imgResetDoc->setObjectName(QStringLiteral("imgResetDoc"));
    imgResetDoc->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetDoc, QStringLiteral("116_"));
    imgUtilityDOC = new QPushButton(QStringLiteral("UTILITA'"), fg);
    hoverPicture(imgUtilityDOC, QStringLiteral("113_"));
    imgUtilityDOC->setObjectName(QStringLiteral("imgUtilityDOC"));
    imgUtilityDOC->setToolTip(QStringLiteral("UTILITA'"));
    imgRefreshDoc = new QPushButton(QStringLiteral("AGGIORNA"), fg);
    imgRefreshDoc->setObjectName(QStringLiteral("imgRefreshDoc"));
    // Puts a caption in row 0 and its widget below it in row 1 of the same column.
    const auto put = [&](int col, const QString& caption, QWidget* w) {
        fl->addWidget(new QLabel(caption, fg), 0, col);
        fl->addWidget(w, 1, col);
    };
    put(0, QStringLiteral("Da Data"), dtpDaDataDoc);
    put(1, QStringLiteral("A Data"), dtpADataDoc);
    put(2, QStringLiteral("Azienda"), cbAziendaDoc);
    put(3, QStringLiteral("Prodotto"), cbFitoFertiDoc);
    put(4, QStringLiteral("Fito/Ferti"), cbFitoOFertiDoc);
    put(5, QStringLiteral("Tipo Doc."), cbTipoDocDoc);
    put(6, QStringLiteral("N. Doc."), cbNDocDoc);
    // The buttons above each other in one column, so that the filters fit a
    // laptop screen.
    fl->addWidget(imgResetDoc, 0, 7);
    fl->addWidget(imgRefreshDoc, 1, 7);
    fl->addWidget(imgUtilityDOC, 2, 7);
    centre->addWidget(fg);

    // ---- Lines ----
    ListDef d;
    d.query.name = QStringLiteral("SQLDocCS");
    QVariantMap binds;
    docs::DocFilter none;
    // The list needs a statement before a filter has been chosen, so it starts with one for a
    // single day. The values collected in binds are dropped here; FiltraDoc later sets both a new
    // statement and its values.
    none.da = QDate(2000, 1, 1);
    none.a = QDate(2000, 1, 1);
    d.query.sql = docs::linesSql(none, binds);
    d.query.table = QStringLiteral("DOCUMENTI_GEST");
    // currentRow copies these fields for the other methods, so removing a column also removes its
    // value there: the ledger caption, for one, takes NOME_ART from it.
    d.columns = {{QStringLiteral("NOME_ART"), QStringLiteral("Prodotto"), 170},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 44},
                 {QStringLiteral("AZIONE"), QStringLiteral("Azione"), 90},
                 {QStringLiteral("NOME_AZ"), QStringLiteral("Azienda"), 90},
                 {QStringLiteral("TIPO_DOC"), QStringLiteral("Tipo Documento"), 100},
                 {QStringLiteral("DATA_DOC"), QStringLiteral("Data"), 76, ColumnFormat::Date},
                 {QStringLiteral("NR_DOC_FINALE"), QStringLiteral("N. Doc"), 56},
                 {QStringLiteral("NOME_CLIFOR"), QStringLiteral("Cli - For"), 110},
                 {QStringLiteral("UM"), QStringLiteral("UM"), 36},
                 {QStringLiteral("QUANTITA_ART"), QStringLiteral("Q.ta"), 64, ColumnFormat::Quantity},
                 {QStringLiteral("IMPORTO_E_IMPOSTA_ART"), QStringLiteral("€ con Iva"), 76, ColumnFormat::Decimal, 2}};
    d.gridName = docs::gridName();
    d.table = QStringLiteral("DOCUMENTI_GEST");
    d.title = QStringLiteral("DOCUMENTI DI CARICO E SCARICO");
    d.csvName = QStringLiteral("DocumentiCaricoScarico");
    d.editor = [this](const OpenRequest& r) {
        const bool insert = r.mode == OpenMode::Insert;
        // An insert gets an empty row, so nothing of the selected document reaches the form. The
        // result is not looked at: the numbers and the list are renewed even when the form was
        // refused.
        docs::openDocument(insert ? QVariantMap() : currentRow(), insert, this);
        fillNumbers();
        // Clears the filters and reads the list. This also drops the number that fillNumbers has
        // just kept, unlike after a delete, where the filters stay.
        ResetMP();
        return 0;
    };
    d.deleteAction = [this](const QSqlRecord& r) {
        const bool done = docs::deleteDocument(recordMap(r));
        // Must come before FiltraDoc. If the deleted document held the last use of the chosen
        // number, the box falls back to its empty entry, and the list is then read for any number
        // instead of one that no longer exists.
        fillNumbers();
        FiltraDoc();
        return done;
    };
    dbgDoc = new RegisterView(d, this);
    dbgDoc->dbg->setObjectName(QStringLiteral("dbgDoc"));
    // The list is read by AGGIORNA: until then it says so.
    setEmptyNote(dbgDoc->dbg, notReadYetNote(imgRefreshDoc));
    centre->addWidget(dbgDoc, 1);
    lay->addLayout(centre, 1);

    // ---- Stock ledger ----
    auto* right = new QWidget(this);
    // The fixed width, with the stretch of 1 on the centre layout, gives the remaining width of
    // the window to the list.
    right->setFixedWidth(310);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* sf = new QGridLayout;
    seAnnoDoc = new QSpinBox(right);
    seAnnoDoc->setObjectName(QStringLiteral("seAnnoDoc"));
    setYearRange(seAnnoDoc, Clock::today(), kStockYearsBack, kStockYearsAhead);
    cbAziendaMagDoc = new QComboBox(right);
    cbAziendaMagDoc->setObjectName(QStringLiteral("cbAziendaMagDoc"));
    dtpFinoADataDoc = dateEdit(right, "dtpFinoADataDoc");
    tsVediMagDoc = new QCheckBox(QStringLiteral("Vedi Mag."), right);
    tsVediMagDoc->setObjectName(QStringLiteral("tsVediMagDoc"));
    imgStampaDoc = new QPushButton(QStringLiteral("STAMPA DOC."), right);
    hoverPicture(imgStampaDoc, QStringLiteral("Stampa_"));
    imgStampaDoc->setObjectName(QStringLiteral("imgStampaDoc"));
    imgStampaDoc->setToolTip(QStringLiteral("STAMPE"));
    sf->addWidget(new QLabel(QStringLiteral("Dal 01 Gen. Anno.."), right), 0, 0);
    sf->addWidget(seAnnoDoc, 0, 1);
    sf->addWidget(new QLabel(QStringLiteral("Fino A Data"), right), 1, 0);
    sf->addWidget(dtpFinoADataDoc, 1, 1);
    sf->addWidget(new QLabel(QStringLiteral("Azienda"), right), 2, 0);
    sf->addWidget(cbAziendaMagDoc, 2, 1);
    sf->addWidget(tsVediMagDoc, 3, 0);
    sf->addWidget(imgStampaDoc, 3, 1);
    rl->addLayout(sf);
    gbMagCS = new QGroupBox(right);
    gbMagCS->setObjectName(QStringLiteral("gbMagCS"));
    auto* gl = new QVBoxLayout(gbMagCS);
    lbAziMagCS = new QLabel(QStringLiteral("..."), gbMagCS);
    lbAziMagCS->setObjectName(QStringLiteral("lbAziMagCS"));
    lbProdMagCS = new QLabel(gbMagCS);
    lbProdMagCS->setWordWrap(true);
    gl->addWidget(lbAziMagCS);
    gl->addWidget(lbProdMagCS);
    dbgMoviMagDoc = makeLedgerGrid(gbMagCS);
    dbgMoviMagDoc->setObjectName(QStringLiteral("dbgMoviMagDoc"));
    // A child marked visible still stays hidden while its parent is. The tick box can therefore
    // switch the group box alone, and the grid comes and goes with it.
    dbgMoviMagDoc->setVisible(true);
    gl->addWidget(dbgMoviMagDoc, 1);
    gbMagCS->setVisible(false);
    rl->addWidget(gbMagCS, 1);
    rl->addStretch(0);
    lay->addWidget(right);

    // ---- Wiring ----
    connect(imgRefreshDoc, &QPushButton::clicked, this, &DocumentiCSTab::FiltraDoc);
    connect(imgResetDoc, &QPushButton::clicked, this, &DocumentiCSTab::ResetMP);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmUtilityDOC"));
    // Disabled because it serves as a heading for the two entries below it.
    menu->addAction(QStringLiteral("AGGIORNA PREZZI AI DDT DI CARICO"))->setEnabled(false);
    connect(menu->addAction(QStringLiteral("- Solo Prezzi MANCANTI")), &QAction::triggered, this, [this] {
        // A result of 0 means that the fill ran and changed no line, and the list is still read
        // again; -1, stopped or failed, leaves it as it is. AggiornaPrezziDoc tells "TUTTI" from
        // everything else, so this word just has to differ from that one.
        if (docs::AggiornaPrezziDoc(QStringLiteral("MANCANTI")) >= 0)
            FiltraDoc();
    });
    connect(menu->addAction(QStringLiteral("- TUTTI i Prezzi")), &QAction::triggered, this, [this] {
        if (docs::AggiornaPrezziDoc(QStringLiteral("TUTTI")) >= 0)
            FiltraDoc();
    });
    imgUtilityDOC->setMenu(menu);
    // Shared by the button and the double click. The row is looked up when the print is asked for,
    // and without one an empty map goes on, which stampaDocumento answers with its message.
    const auto print = [this] { docs::stampaDocumento(currentRow(), this); };
    connect(imgStampaDoc, &QPushButton::clicked, this, print);
    dbgDoc->setDoubleClickAction([print](const QModelIndex&) { print(); });
    // A click on the row that is already current changes no row, so the click is connected as well
    // as the row change below.
    connect(dbgDoc->dbg, &QTableView::clicked, this, &DocumentiCSTab::VisualizzaMovMagFitoFertiCS);
    // The connection belongs to the selection model the view has at this moment.
    // QTableView::setModel installs a new one, so giving the view another model later would
    // require connecting again.
    connect(dbgDoc->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DocumentiCSTab::VisualizzaMovMagFitoFertiCS);
    connect(seAnnoDoc, &QSpinBox::valueChanged, this, &DocumentiCSTab::VisualizzaMovMagFitoFertiCS);
    // activated is sent for a choice by the user and not for changes made in code, so refilling
    // this box in onShow does not start a ledger read.
    connect(cbAziendaMagDoc, &QComboBox::activated, this, &DocumentiCSTab::VisualizzaMovMagFitoFertiCS);
    connect(dtpFinoADataDoc, &QDateEdit::dateChanged, this, &DocumentiCSTab::VisualizzaMovMagFitoFertiCS);
    // The box already has its new state when toggled arrives, so the ledger method can test
    // isChecked. On switching off, that call just resets the company label.
    connect(tsVediMagDoc, &QCheckBox::toggled, this, [this](bool on) {
        tsVediMagDoc->setText(on ? QStringLiteral("Nascondi Mag") : QStringLiteral("Vedi Mag."));
        gbMagCS->setVisible(on);
        VisualizzaMovMagFitoFertiCS();
    });
    connect(dbgMoviMagDoc, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { printLedgerDocument(this, dbgMoviMagDoc, row); });
}

// Brings the dates back to today's year and refills the company and product boxes, without reading
// the list. The dates are set outside the try, so they are in place even if the database fails; a
// failure part way leaves the boxes after it unfilled.
void DocumentiCSTab::onShow() {
    const QDate today = Clock::today();
    // Both widgets are connected to the ledger, and setting them would otherwise start a read for
    // each change. The blockers last until the method returns.
    const QSignalBlocker b1(seAnnoDoc), b2(dtpFinoADataDoc);
    setYearRange(seAnnoDoc, today, kStockYearsBack, kStockYearsAhead);
    dtpFinoADataDoc->setDate(today);
    dtpDaDataDoc->setDate(QDate(today.year(), 1, 1));
    dtpADataDoc->setDate(QDate(today.year(), 12, 31));
    try {
        fillLedgerCompanies(cbAziendaDoc);
        fillLedgerCompanies(cbAziendaMagDoc);
        cbFitoFertiDoc->clear();
        // The first entry carries the key 0, which the filter takes as any product.
        cbFitoFertiDoc->addItem(QString(), 0);
        for (const QVariantMap& p : docs::productLookup())
            cbFitoFertiDoc->addItem(p.value(QStringLiteral("DESCRIZIONE")).toString(), p.value(QStringLiteral("ID")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// Turns the widgets into a filter. A box without a current entry gives an invalid value, which
// converts to 0 and so means no restriction. Products and fertilisers share one key: fertiliser 12
// arrives as 10012, and its text is passed along too, since its ending names the kind.
docs::DocFilter DocumentiCSTab::filter() const {
    docs::DocFilter f;
    f.da = dtpDaDataDoc->date();
    f.a = dtpADataDoc->date();
    f.azienda = cbAziendaDoc->currentData().toLongLong();
    f.prodotto = cbFitoFertiDoc->currentData().toLongLong();
    f.prodottoText = cbFitoFertiDoc->currentText();
    f.kind = cbFitoOFertiDoc->currentText();
    f.tipoDoc = cbTipoDocDoc->currentText();
    f.numeroDoc = cbNDocDoc->currentText();
    return f;
}

void DocumentiCSTab::FiltraDoc() {
    QVariantMap binds;
    const QString sql = docs::linesSql(filter(), binds);
    NamedQuery& q = dbgDoc->query();
    q.setSql(sql);
    // The statement is set first because hasParam asks about its parameters. Values whose name the
    // statement does not carry are passed over.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    // Replaces the note that asks for a first read, so an empty result now says that nothing was
    // found.
    setEmptyNote(dbgDoc->dbg, QString::fromLatin1(kNothingFound));
    // A disabled widget takes no mouse or keyboard input, so the rows cannot be used while they
    // are being replaced.
    dbgDoc->setEnabled(false);
    dbgDoc->refresh();
    dbgDoc->setEnabled(true);
}

// Sets the filters to the whole current year, for example 01/01/2026 to 31/12/2026 on any day of
// 2026, and the boxes to entry 0, which restricts nothing. The widgets start no read of their own,
// so the list is read once, at the end. The ledger panel's own year, date and company stay.
void DocumentiCSTab::ResetMP() {
    const QDate today = Clock::today();
    dtpDaDataDoc->setDate(QDate(today.year(), 1, 1));
    dtpADataDoc->setDate(QDate(today.year(), 12, 31));
    cbTipoDocDoc->setCurrentIndex(0);
    cbNDocDoc->setCurrentIndex(0);
    cbAziendaDoc->setCurrentIndex(0);
    cbFitoOFertiDoc->setCurrentIndex(0);
    cbFitoFertiDoc->setCurrentIndex(0);
    FiltraDoc();
}

void DocumentiCSTab::fillNumbers() {
    try {
        // Has to be read before clear, which empties the current text.
        const QString kept = cbNDocDoc->currentText();
        cbNDocDoc->clear();
        cbNDocDoc->addItems(docs::documentNumbers());
        // findText gives -1 for a number that is gone, and max turns this into 0, the empty entry.
        // A number found at position 5 stays chosen there.
        cbNDocDoc->setCurrentIndex(std::max(0, cbNDocDoc->findText(kept)));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// Returns an empty map when no row is current, and callers test for that. Otherwise it holds the
// shown columns plus the fields below, which the document functions and the ledger need although
// most of them are not columns.
QVariantMap DocumentiCSTab::currentRow() const {
    const int r = dbgDoc->currentRow();
    if (r < 0)
        return {};
    QVariantMap m;
    for (const ListColumn& c : dbgDoc->def().columns)
        m.insert(c.field, dbgDoc->model().value(r, c.field));
    for (const char* f : {"NUMERO_DOC_INTERNO", "NUMERO_DOC", "INVIATO_XML", "FITO", "FERTI", "TIPO", "ID"})
        m.insert(QString::fromLatin1(f), dbgDoc->model().value(r, QString::fromLatin1(f)));
    return m;
}

// Reads the stock movements of the current row's product for the chosen company, year and end
// date. It takes no arguments, so signals with different parameters can all be connected to it.
// While the panel is off it returns before touching the database.
void DocumentiCSTab::VisualizzaMovMagFitoFertiCS() {
    if (!tsVediMagDoc->isChecked()) {
        lbAziMagCS->setText(QStringLiteral("..."));
        return;
    }
    // Emptied before anything can stop the method, so that a missing row or a failed read does not
    // leave another product's movements on screen.
    dbgMoviMagDoc->setRowCount(0);
    lbAziMagCS->setText(cbAziendaMagDoc->currentText().toUpper());
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return;
    const qint64 company = cbAziendaMagDoc->currentData().toLongLong();
    // No company, key 0, is passed as an empty text and not as "0".
    const QString idAzi = company > 0 ? QString::number(company) : QString();
    // Anything other than FITO is handled as a fertiliser. The type decides both the function
    // called and the field that supplies the id, FITO or FERTI.
    const bool fito = row.value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("FITO");
    lbProdMagCS->setText(row.value(QStringLiteral("NOME_ART")).toString());
    try {
        // The last second of the day, so that movements at any hour of the chosen date fall before
        // the limit; midnight at its start would cut them off.
        const QDateTime upTo(dtpFinoADataDoc->date(), QTime(23, 59, 59));
        const QList<LedgerRow> rows =
            fito ? movimentiMagFITO(row.value(QStringLiteral("FITO")).toString(), idAzi, seAnnoDoc->value(), upTo, {})
                 : movimentiMagFERTI(row.value(QStringLiteral("FERTI")).toString(), idAzi, seAnnoDoc->value(), upTo,
                                     {});
        fillLedger(dbgMoviMagDoc, rows);
        m_ledgerLoaded = true;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

} // namespace orv::products
