/*
 * Builds the orders tab and keeps its table in step with m_rows, the list last read through the
 * filter. Entering the tab fills the combos and resets the filter, which reads the rows; the
 * filter button, the editor, a completed deletion and the mail later come back to FiltraOrdini to
 * read them again. Sorting reorders m_rows itself and showRows redraws from it, so a table row
 * number is also an index into m_rows. currentRow relies on that match, and its pointers last only
 * until m_rows is next replaced or sorted.
 */
#include "products/orders/OrdiniTab.h"

#include "products/orders/OrdineFitoFerti.h"

#include "base/Clock.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// Index 0 is the blank entry that means no filter and -1 is a combo with nothing current; both
// give nullopt, as does an entry without a value, and the filter field then stays unset.
std::optional<qint64> lookupId(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull() || cb->currentIndex() <= 0)
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

// The combos and the table stay empty here: their contents come with onShow, which has to run
// before the tab is of use.
OrdiniTab::OrdiniTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsOrdiniProdPage"));
    auto* main = new QVBoxLayout(this);
    auto* fl = new QGridLayout;
    dtpDaDataORD = new QDateEdit(this);
    dtpADataORD = new QDateEdit(this);
    for (QDateEdit* d : {dtpDaDataORD, dtpADataORD}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbAziendaORD = new QComboBox(this);
    cbFornitoreORD = new QComboBox(this);
    cbProdottoORD = new QComboBox(this);
    cbProdottoORD->setMinimumWidth(220);
    // The three buttons share one parent, so Qt makes them exclusive: checking one unchecks the
    // others, and filter() needs to test only two of them.
    rbTuttiORD = new QRadioButton(QStringLiteral("Tutti"), this);
    rbInviatiORD = new QRadioButton(QStringLiteral("Inviati"), this);
    rbNonInviatiORD = new QRadioButton(QStringLiteral("NON Inviati"), this);
    rbTuttiORD->setChecked(true);
    // c is the grid column and runs on through the loops below: the captioned fields take columns
    // 0 to 4, the radio buttons 5 to 7 and the image buttons 8 to 12. A field added to the first
    // list moves the later ones along.
    int c = 0;
    for (auto [cap, w] : {std::pair<const char*, QWidget*>{"Da Data", dtpDaDataORD}, {"A Data", dtpADataORD},
                          {"Azienda", cbAziendaORD}, {"Fornitore", cbFornitoreORD}, {"Prodotto", cbProdottoORD}}) {
        fl->addWidget(new QLabel(QString::fromUtf8(cap), this), 0, c);
        fl->addWidget(w, 1, c++);
    }
    fl->addWidget(rbTuttiORD, 1, c++);
    fl->addWidget(rbInviatiORD, 1, c++);
    fl->addWidget(rbNonInviatiORD, 1, c++);
    Image17 = imageButton(this, QStringLiteral("Applica"), QStringLiteral("ATTIVA CHART"));
    hoverPicture(Image17, QStringLiteral("118_"));
    imgResetRO = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetRO, QStringLiteral("116_"));
    imgStampaRO = imageButton(this, QStringLiteral("Stampe"), QStringLiteral("STAMPE"));
    hoverPicture(imgStampaRO, QStringLiteral("Stampa_"));
    // The menu opens on the press itself, so this button has no clicked handler; its work hangs on
    // the menu's actions.
    imgStampaRO->setPopupMode(QToolButton::InstantPopup);
    imgMailRO = imageButton(this, QStringLiteral("Mail"), QStringLiteral("INVIA MAIL ORDINE"));
    hoverPicture(imgMailRO, QStringLiteral("115_"));
    imgEvidenziaORD = imageButton(this, QStringLiteral("Evidenzia"), QStringLiteral("EVIDENZIA DATE"));
    hoverPicture(imgEvidenziaORD, QStringLiteral("119_"));
    for (QToolButton* b : {Image17, imgResetRO, imgEvidenziaORD, imgStampaRO, imgMailRO})
        fl->addWidget(b, 1, c++);
    main->addLayout(fl);

    // sortRows and showRows address these nine columns by number, so a column added or moved here
    // has to be changed in both of them too.
    dbgOrdini = new QTableWidget(0, 9, this);
    dbgOrdini->setObjectName(QStringLiteral("dbgOrdini"));
    dbgOrdini->setHorizontalHeaderLabels({QStringLiteral("Azienda"), QStringLiteral("Data Ordine"), QStringLiteral("N.Doc"),
                                          QStringLiteral("Fornitore"), QStringLiteral("Prodotto"), QStringLiteral("UM"),
                                          QStringLiteral("Qta "), QStringLiteral("Inviato Ordine"), QStringLiteral("Note")});
    dbgOrdini->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgOrdini->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgOrdini->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgOrdini->verticalHeader()->hide();
    dbgOrdini->horizontalHeader()->setStretchLastSection(true);
    dbgOrdini->setColumnWidth(3, 180);
    dbgOrdini->setColumnWidth(4, 220);
    main->addWidget(dbgOrdini, 1);

    auto* foot = new QHBoxLayout;
    eAzienda = new QLineEdit(this);
    eFornitore = new QLineEdit(this);
    eProdotto = new QLineEdit(this);
    for (auto [cap, e] : {std::pair<const char*, QLineEdit*>{"AZIENDA", eAzienda}, {"FORNITORE", eFornitore},
                          {"PRODOTTO", eProdotto}}) {
        e->setReadOnly(true);
        foot->addWidget(new QLabel(QString::fromLatin1(cap), this));
        foot->addWidget(e, 1);
    }
    auto* btNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    auto* btModifica = new QPushButton(QStringLiteral("Modifica"), this);
    auto* btElimina = new QPushButton(QStringLiteral("Elimina"), this);
    for (QPushButton* b : {btNuovo, btModifica, btElimina})
        foot->addWidget(b);
    main->addLayout(foot);

    auto* menu = new QMenu(imgStampaRO);
    // The row is looked up when the action fires, not when the menu is built. Without a current
    // row a null pointer goes to stampaOrdine, which takes that case itself.
    connect(menu->addAction(QStringLiteral("- Ordine Selezionato")), &QAction::triggered, this,
            [this] { stampaOrdine(currentRow(), this); });
    // m_rows is handed over in its present order, so a sort chosen by heading goes with it.
    connect(menu->addAction(QStringLiteral("- Riepilogo Ordini")), &QAction::triggered, this,
            [this] { stampaRiepilogoOrdini(m_rows, this); });
    imgStampaRO->setMenu(menu);

    connect(Image17, &QToolButton::clicked, this, [this] { FiltraOrdini(); });
    connect(imgResetRO, &QToolButton::clicked, this, [this] { imgResetROClick(); });
    connect(imgMailRO, &QToolButton::clicked, this, [this] { imgMailROClick(); });
    connect(imgEvidenziaORD, &QToolButton::clicked, this, [this] { imgEvidenziaORDClick(); });
    // The table must not sort its own items: that would break the match between table rows and
    // m_rows, so the heading passes its choice to sortRows.
    HeadingSort::installOnRows(dbgOrdini, [this](const ColumnSort& order) { sortRows(order); });
    connect(btNuovo, &QPushButton::clicked, this, [this] { nuovoOrdine(); });
    connect(btModifica, &QPushButton::clicked, this, [this] { modificaOrdine(); });
    connect(btElimina, &QPushButton::clicked, this, [this] { eliminaOrdine(); });
    connect(dbgOrdini, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (const OrderListRow* r = currentRow())
            stampaOrdine(r, this);
    });
    // This can also fire while showRows shrinks the table. m_rows has been replaced by then, so
    // currentRow checks against the new list and the three fields are emptied when no row is left.
    connect(dbgOrdini, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        const OrderListRow* r = currentRow();
        eAzienda->setText(r ? r->nomeBreveAz : QString());
        eFornitore->setText(r ? r->nomeCliFor : QString());
        eProdotto->setText(r ? r->nomeProdotto : QString());
    });
}

// The combos are filled before the reset, which selects their blank entry and then reads the rows.
// A filter chosen on an earlier visit is lost.
void OrdiniTab::onShow() {
    fillIdCombo(cbAziendaORD, ListSource(QStringLiteral("AZIENDA")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                 .orderBy(QStringLiteral("NOME_BREVE")));
    fillIdCombo(cbFornitoreORD, ListSource(QStringLiteral("ANACLIFOR")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .orderBy(QStringLiteral("NOME_BREVE")));
    cbProdottoORD->clear();
    // The blank entry must come first: lookupId reads index 0 as no product chosen.
    cbProdottoORD->addItem(QString(), QVariant());
    for (const ProductKey& k : prodottiOrdini())
        cbProdottoORD->addItem(k.text, k.key);
    imgResetROClick();
}

OrdiniFilter OrdiniTab::filter() const {
    OrdiniFilter f;
    f.da = dtpDaDataORD->date();
    f.a = dtpADataORD->date();
    f.azienda = lookupId(cbAziendaORD);
    f.fornitore = lookupId(cbFornitoreORD);
    f.prodottoKey = lookupId(cbProdottoORD);
    // The key alone is ambiguous: a product with id 10042 and a fertiliser with id 42 both have
    // the key 10042, and the suffix of the text tells them apart.
    f.prodottoText = cbProdottoORD->currentText();
    f.inviati = rbInviatiORD->isChecked()      ? OrdiniFilter::Inviati::Inviati
                : rbNonInviatiORD->isChecked() ? OrdiniFilter::Inviati::NonInviati
                                               : OrdiniFilter::Inviati::Tutti;
    return f;
}

// Replacing m_rows invalidates every pointer taken from currentRow before the call.
void OrdiniTab::FiltraOrdini() {
    m_rows = ordini(filter());
    showRows();
    // The rows arrive in the order of the query, so the heading's sort has to be applied again
    // after each read.
    if (HeadingSort* s = HeadingSort::of(dbgOrdini))
        s->apply();
}

// The period becomes the whole current year, 1 January to 31 December, and the rows are read once,
// after all five fields are set.
void OrdiniTab::imgResetROClick() {
    const int y = Clock::today().year();
    dtpDaDataORD->setDate(QDate(y, 1, 1));
    dtpADataORD->setDate(QDate(y, 12, 31));
    cbAziendaORD->setCurrentIndex(0);
    cbProdottoORD->setCurrentIndex(0);
    cbFornitoreORD->setCurrentIndex(0);
    FiltraOrdini();
}

// Keys are the values, not the cell texts: as text 01/02 would come before 02/01, although 1
// February is the later day. The sort works on m_rows and the table is then redrawn from it.
void OrdiniTab::sortRows(const ColumnSort& order) {
    const int column = order.column;
    auto key = [column](const OrderListRow& o) -> QVariant {
        switch (column) {
        case 0: return o.nomeBreveAz;
        case 1: return o.dataDoc;
        case 2: return o.numeroDoc;
        case 3: return o.nomeCliFor;
        case 4: return o.nomeProdotto;
        case 5: return o.um;
        case 6: return QVariant::fromValue(o.qta);
        case 7: return o.inviato;
        default: return o.note;
        }
    };
    order.apply(m_rows, key);
    showRows();
    // The first row becomes current after a sort; with an empty list row -1 leaves no current
    // cell.
    dbgOrdini->setCurrentCell(m_rows.isEmpty() ? -1 : 0, 0);
}

// Only the drawing changes: the rows are neither read nor sorted again.
void OrdiniTab::imgEvidenziaORDClick() {
    m_evidenzia = !m_evidenzia;
    showRows();
}

// Fresh items are made on every call and setItem deletes the ones they replace, so no colour
// survives from an earlier drawing.
void OrdiniTab::showRows() {
    dbgOrdini->setRowCount(int(m_rows.size()));
    // Rows of one order share a shade; the sent mark is green.
    QHash<int, QColor> shades;
    const QList<QColor> palette{QColor(0xF4, 0xF8, 0xEE), QColor(0xE4, 0xEE, 0xF6)};
    for (int r = 0; r < m_rows.size(); ++r) {
        const OrderListRow& o = m_rows[r];
        // The shade follows from how many orders were met before: for the order numbers 12, 12,
        // 15, 18 the rows get shades 0, 0, 1, 0.
        if (!shades.contains(o.numeroDoc))
            shades.insert(o.numeroDoc, palette[shades.size() % palette.size()]);
        // The position in this list is the column number. The seventh text stays empty because
        // column 6 gets a QuantityItem built from the decimal value.
        const QStringList cells{o.nomeBreveAz,
                                o.dataDoc.toString(QStringLiteral("dd/MM/yyyy")),
                                QString::number(o.numeroDoc),
                                o.nomeCliFor,
                                o.nomeProdotto,
                                o.um,
                                QString(),
                                o.inviato.isValid() ? o.inviato.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                o.note};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* it = c == 6 ? new QuantityItem(o.qta.toVariant()) : new QTableWidgetItem(cells[c]);
            if (m_evidenzia)
                it->setBackground(shades.value(o.numeroDoc));
            if (c == 7 && o.inviato.isValid())
                it->setForeground(QColor(Qt::darkGreen));
            if (c == 2)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgOrdini->setItem(r, c, it);
        }
    }
}

// The upper bound matters while the table still has more rows than a newly read m_rows.
const OrderListRow* OrdiniTab::currentRow() const {
    const int r = dbgOrdini->currentRow();
    return r >= 0 && r < m_rows.size() ? &m_rows[r] : nullptr;
}

void OrdiniTab::nuovoOrdine() {
    apriOrdineFitoFerti(this, QStringLiteral("INSERIMENTO DA ORDINI"));
    FiltraOrdini();
}

void OrdiniTab::modificaOrdine() {
    const OrderListRow* r = currentRow();
    if (!r)
        return;
    // r is not touched after this call's refresh, since FiltraOrdini frees the row it points to.
    apriOrdineFitoFerti(this, QStringLiteral("MODIFICA"), r->nDocInterno);
    FiltraOrdini();
}

void OrdiniTab::eliminaOrdine() {
    const OrderListRow* r = currentRow();
    // The namespace is needed: inside the class the plain name finds the member without
    // parameters. The list is read again only when the deletion reports success.
    if (r && products::eliminaOrdine(*r))
        FiltraOrdini();
}

void OrdiniTab::imgMailROClick() {
    const OrderListRow* r = currentRow();
    if (!r)
        return;
    // The row is copied because the mail dialog may stay open for a while, and a refresh of m_rows
    // in that time would leave the pointer dangling.
    const OrderListRow row = *r;
    mailOrdine(row, this);
    // Read again whatever the outcome, so that a new sent date shows.
    FiltraOrdini();
}

QWidget* makeOrdiniTab(QWidget* parent) { return new OrdiniTab(parent); }

} // namespace orv::products
