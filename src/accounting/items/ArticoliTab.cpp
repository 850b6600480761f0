/*
 * Builds the item tab and runs it: an edit panel on the left, the filtered list in the centre and
 * a card of stock movements on the right. m_logic ties the three together, as it holds the record
 * that the panel edits and whose movements the card asks for. A click in the list goes through
 * copiaArticolo, which loads the record, fills the panel and then refreshes stock and card. Saving
 * goes the other way, from the controls through panelFromControls into saveItem, after which the
 * list is queried again and the row is found by its id. The filters share one path, filtraArt,
 * which rebuilds the SQL of the grid's query. prepare has to run before the tab is of use, since
 * the constructor leaves the company and category combos empty.
 */
#include "ArticoliTab.h"

#include "accounting/DocumentPrint.h"
#include "accounting/stock/StockCard.h"
#include "accounting/stock/StockRule.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::accounting::items {

namespace {

// The stock card's year spin: ten years back, on to 2100 from 2026.
constexpr int kStockCardYearsBack = 10;
// Both spans are counted from the current date each time setYearRange is called, so the upper end
// moves on with the year: 2026 + 74 gives 2100, 2027 + 74 gives 2101.
constexpr int kStockCardYearsAhead = 74;

// Describes the grid before a filter is known. The binds gathered here end with the function;
// filtraArt sets the parameters on the grid's own query before it refreshes, so the list must be
// loaded through filtraArt.
ListDef articoliList() {
    ListDef d;
    QVariantMap binds;
    d.query = itemsListQuery({}, binds);
    // The field names must match what itemsListSql selects. GIACENZA_ATTUALE and the three SI/NO
    // columns are aliases made in that SQL, while VALORE_MAG is not in the SQL at all and is
    // filled row by row by the compute function of itemsListQuery.
    d.columns = {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 200},
                 {QStringLiteral("UM"), QStringLiteral("UM"), 40},
                 {QStringLiteral("GIACENZA_ATTUALE"), QStringLiteral("Giacenza"), 70, ColumnFormat::Quantity},
                 {QStringLiteral("VALORE_MAG"), QStringLiteral("Mag. al Costo"), 80, ColumnFormat::Decimal, 2},
                 {QStringLiteral("COSTO"), QStringLiteral("Costo"), 60, ColumnFormat::Decimal, 2},
                 {QStringLiteral("PREZZO"), QStringLiteral("Prezzo"), 60, ColumnFormat::Decimal, 2},
                 {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 100},
                 {QStringLiteral("MAGAZZINO_ABILITATO"), QStringLiteral("Mag."), 36},
                 {QStringLiteral("ATR_ABILITATA"), QStringLiteral("ATR"), 36},
                 {QStringLiteral("APP_ABILITATA"), QStringLiteral("APP"), 36}};
    d.gridName = QStringLiteral("dbgArticoli");
    d.table = QStringLiteral("ARTICOLI");
    d.title = QStringLiteral("RIEPILOGO DEL MAGAZZINO DI TUTTE LE AZIENDE PROPRIE");
    d.csvName = QStringLiteral("Articoli");
    // An empty text means that nothing stands against the deletion. A database error therefore
    // comes back as a text too, so that a check which could not be made is not taken for a free
    // item.
    d.deleteGuard = [](const QSqlRecord& r) {
        try {
            return deleteRefusal(r.value(QStringLiteral("ID")).toLongLong());
        } catch (const DbError& e) {
            return QStringLiteral("Errore ") + e.text();
        }
    };
    return d;
}

// Gives just the alignment. What may be typed is settled later by bindFigureToColumn, and the
// read-only current stock gets no such binding.
QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The blank first entry carries 0 as its data, and mostraMagArticolo passes that 0 on when no
// company is chosen. The entry is added before the query runs, so if the read throws the combo
// still holds the blank choice. Callers have to catch DbError, as prepare does.
void fillOwnCompanies(QComboBox* cb) {
    cb->clear();
    cb->addItem(QString(), 0);
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA' "
                       "ORDER BY NOME_BREVE"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    for (const QVariantMap& r : rows)
        cb->addItem(r.value(QStringLiteral("NOME_BREVE")).toString(), r.value(QStringLiteral("ID")));
}

// The controls are created with their starting values first and connected last, so that setting
// them up does not start queries or reach slots that use widgets not yet made.
ArticoliTab::ArticoliTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent) {
    setObjectName(QStringLiteral("Articoli"));
    auto* lay = new QHBoxLayout(this);

    // ---- Panel ----
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMaximumWidth(300);
    auto* panel = new QWidget(scroll);
    auto* form = new QFormLayout(panel);
    eCodiceArt = new QLineEdit(panel);
    eDescArt = new QLineEdit(panel);
    cbIva = new QComboBox(panel);
    // The blank entry at index 0 is where showPanel lands when the stored rate matches none of the
    // choices. umChoices brings its own blank first entry, so cbUM needs none added.
    cbIva->addItem(QString());
    cbIva->addItems(ivaChoices());
    cbUM = new QComboBox(panel);
    cbUM->addItems(umChoices());
    eCostoArt = numberEdit(panel);
    ePrezzoArt = numberEdit(panel);
    cbCategoriaART = new QComboBox(panel);
    // Editable, so a new category is made just by typing it and saving the item; fillCategories
    // then picks it up from the stored items.
    cbCategoriaART->setEditable(true);
    cbCategoriaART->setToolTip(QStringLiteral("Se non esiste, digita qui la CATEGORIA che vuoi Inserire"));
    cbAbilitaMag = new QCheckBox(QStringLiteral("Abilita Magazzino"), panel);
    cbAbilitaMag->setChecked(true);
    gbMagazzino = new QGroupBox(QStringLiteral("GIACENZA"), panel);
    auto* gl = new QFormLayout(gbMagazzino);
    eGiacenzaIniziale = numberEdit(gbMagazzino);
    eGiacenzaAttuale = numberEdit(gbMagazzino);
    // A derived figure: showStock writes it and panelFromControls does not read it back, so it
    // never enters the record.
    eGiacenzaAttuale->setReadOnly(true);
    gl->addRow(QStringLiteral(" Iniziale"), eGiacenzaIniziale);
    gl->addRow(QStringLiteral("Attuale"), eGiacenzaAttuale);
    cbAbilitaAtr = new QCheckBox(QStringLiteral("Abilita Attrezzatura in Doc."), panel);
    cbVediSuAppArt = new QCheckBox(QStringLiteral("Vedi su Scarico APP"), panel);
    eNoteART = new QLineEdit(panel);
    // The texts stop at their columns; a longer paste is refused naming the field.
    const QString items = QStringLiteral("ARTICOLI");
    // saveRefusal tests the same four columns again before the record is written, so a column
    // added here belongs in its list as well.
    bindTextToColumn(eCodiceArt, items, QStringLiteral("CODICE"), QStringLiteral("Codice"));
    bindTextToColumn(eDescArt, items, QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
    bindTextToColumn(cbCategoriaART, items, QStringLiteral("CATEGORIA"), QStringLiteral("Categoria - Raggruppamento"));
    bindTextToColumn(eNoteART, items, QStringLiteral("NOTE"), QStringLiteral("Note Interne"));
    // The figures keep their columns' decimals; a text that is no figure is refused naming the field.
    const std::pair<QLineEdit*, const char*> figures[] = {
        {eCostoArt, "COSTO"}, {ePrezzoArt, "PREZZO"}, {eGiacenzaIniziale, "GIACENZA_INIZIALE"}};
    // The caption comes from itemFigureCaption, which ItemLogic::fillFrom uses too, so a refusal
    // while typing and one on saving name the field alike.
    for (const auto& [edit, column] : figures)
        bindFigureToColumn(edit, ColumnRef{DbRole::Main, items, QString::fromLatin1(column)},
                           itemFigureCaption(QString::fromLatin1(column)));
    const std::pair<QWidget*, const char*> names[] = {
        {eCodiceArt, "eCodiceArt"}, {eDescArt, "eDescArt"}, {cbIva, "cbIva"}, {cbUM, "cbUM"},
        {eCostoArt, "eCostoArt"}, {ePrezzoArt, "ePrezzoArt"}, {cbCategoriaART, "cbCategoriaART"},
        {cbAbilitaMag, "cbAbilitaMag"}, {gbMagazzino, "gbMagazzino"}, {eGiacenzaIniziale, "eGiacenzaIniziale"},
        {eGiacenzaAttuale, "eGiacenzaAttuale"}, {cbAbilitaAtr, "cbAbilitaAtr"}, {cbVediSuAppArt, "cbVediSuAppArt"},
        {eNoteART, "eNoteART"}};
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromLatin1(name));
    Button3 = new QPushButton(QStringLiteral("Allinea Mag. Doc."), panel);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Modifica Carico e Scarico nei Documenti che contengono l'Articolo Selezionato"));
    btInserisciArticolo = new QPushButton(QStringLiteral("INSERISCI / MOD. ARTICOLO"), panel);
    btInserisciArticolo->setObjectName(QStringLiteral("btInserisciArticolo"));
    btNuovoArt = new QPushButton(QStringLiteral("CREA UN NUOVO ARTICOLO"), panel);
    btNuovoArt->setObjectName(QStringLiteral("btNuovoArt"));
    form->addRow(QStringLiteral("Codice (*)"), eCodiceArt);
    form->addRow(QStringLiteral("Descrizione (*)"), eDescArt);
    form->addRow(QStringLiteral("Iva % (*)"), cbIva);
    form->addRow(QStringLiteral("UM  (*)"), cbUM);
    form->addRow(QStringLiteral("Costo"), eCostoArt);
    form->addRow(QStringLiteral("Prezzo"), ePrezzoArt);
    form->addRow(new QLabel(QStringLiteral("Categoria - Raggruppamento"), panel));
    form->addRow(cbCategoriaART);
    form->addRow(cbAbilitaMag);
    form->addRow(gbMagazzino);
    form->addRow(cbAbilitaAtr);
    form->addRow(cbVediSuAppArt);
    form->addRow(QStringLiteral("Note Interne"), eNoteART);
    form->addRow(Button3);
    form->addRow(btInserisciArticolo);
    form->addRow(btNuovoArt);
    scroll->setWidget(panel);
    lay->addWidget(scroll);

    // ---- List and filters ----
    auto* centre = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("RIEPILOGO DEL MAGAZZINO DI TUTTE LE AZIENDE PROPRIE"), this);
    centre->addWidget(title);
    dbgArticoli = new RegisterView(articoliList(), this);
    // Creating and editing go through the panel's own buttons here, so the grid's buttons for them
    // are hidden.
    dbgArticoli->btNuovo->hide();
    dbgArticoli->btModifica->hide();
    centre->addWidget(dbgArticoli, 1);
    auto* filters = new QHBoxLayout;
    cbConMagAbilitato = new QCheckBox(QStringLiteral(" Con Magazzino Abilitato"), this);
    cbAtrArt = new QCheckBox(QStringLiteral(" Con Attrezzatura Abilitata"), this);
    cbVisibileSuAppArt = new QCheckBox(QStringLiteral(" Visibile su Scarico da APP"), this);
    eDescARTF = new QLineEdit(this);
    eDescARTF->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    eCategoriaARTF = new QLineEdit(this);
    eCategoriaARTF->setPlaceholderText(QStringLiteral("Cerca per Categoria - Raggruppamento"));
    cbCategoriaARTFiltro = new QComboBox(this);
    eDescARTF->setObjectName(QStringLiteral("eDescARTF"));
    eCategoriaARTF->setObjectName(QStringLiteral("eCategoriaARTF"));
    cbCategoriaARTFiltro->setObjectName(QStringLiteral("cbCategoriaARTFiltro"));
    imgResetART = new QPushButton(QStringLiteral("RESET FILTRO"), this);
    hoverPicture(imgResetART, QStringLiteral("116_"));
    for (QWidget* w : std::initializer_list<QWidget*>{cbConMagAbilitato, cbAtrArt, cbVisibileSuAppArt})
        filters->addWidget(w);
    auto* filters2 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{eDescARTF, eCategoriaARTF, cbCategoriaARTFiltro, imgResetART})
        filters2->addWidget(w);
    centre->addLayout(filters);
    centre->addLayout(filters2);
    lay->addLayout(centre, 1);

    // ---- Stock card ----
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlMagArticoli"));
    card->setFixedWidth(300);
    auto* cl = new QVBoxLayout(card);
    tsVediMagArticoli = new QCheckBox(QStringLiteral("Vedi Movimenti"), card);
    seAnnoMagArt = new QSpinBox(card);
    seAnnoMagArt->setObjectName(QStringLiteral("seAnnoMagArt"));
    // The same call is repeated in prepare and in the card's reset, so the range follows the
    // current date in a window that stays open.
    setYearRange(seAnnoMagArt, Clock::today(), kStockCardYearsBack, kStockCardYearsAhead);
    dtpaDataMagArticoli = new QDateEdit(card);
    dtpaDataMagArticoli->setCalendarPopup(true);
    dtpaDataMagArticoli->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cbAziendaMagArticoli = new QComboBox(card);
    imgResetMagArticoli = new QPushButton(QStringLiteral("RESET FILTRO"), card);
    hoverPicture(imgResetMagArticoli, QStringLiteral("116_"));
    auto* cf = new QFormLayout;
    cf->addRow(tsVediMagArticoli);
    cf->addRow(QStringLiteral("Dal 01 Gen. Anno.."), seAnnoMagArt);
    cf->addRow(QStringLiteral("A Data"), dtpaDataMagArticoli);
    cf->addRow(QStringLiteral("Azienda"), cbAziendaMagArticoli);
    cf->addRow(imgResetMagArticoli);
    cl->addLayout(cf);
    cl->addWidget(new QLabel(QStringLiteral("MOVIMENTI DI MAGAZZINO  DA FILTRO"), card));
    dbgMagArticoli = new QTableWidget(0, 3, card);
    dbgMagArticoli->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Cli - For"), QStringLiteral("Qta")});
    dbgMagArticoli->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMagArticoli->verticalHeader()->hide();
    dbgMagArticoli->setColumnWidth(0, 64);
    dbgMagArticoli->setColumnWidth(1, 120);
    dbgMagArticoli->setColumnWidth(2, 70);
    // Matches the unticked "Vedi Movimenti" box; from here on the toggled handler keeps the two in
    // step.
    dbgMagArticoli->setVisible(false);
    cl->addWidget(dbgMagArticoli, 1);
    lay->addWidget(card);

    // ---- Wiring ----
    connect(cbAbilitaMag, &QCheckBox::toggled, gbMagazzino, &QWidget::setVisible);
    connect(btInserisciArticolo, &QPushButton::clicked, this, &ArticoliTab::btInserisciArticoloClick);
    connect(btNuovoArt, &QPushButton::clicked, this, &ArticoliTab::btNuovoArtClick);
    connect(Button3, &QPushButton::clicked, this, &ArticoliTab::modificaCaricoScarico);
    // toggled also fires when code changes the box, unlike the activated signal of the combo
    // below, which answers to the user alone. This is why imgResetARTClick needs a blocker for a
    // check box but none for the combo.
    for (QCheckBox* c : {cbConMagAbilitato, cbAtrArt, cbVisibileSuAppArt})
        connect(c, &QCheckBox::toggled, this, &ArticoliTab::filtraArt);
    connect(cbCategoriaARTFiltro, &QComboBox::activated, this, &ArticoliTab::filtraArt);
    // The search runs on Enter and not on each keystroke. textEdited is not emitted by setText, so
    // putting the text into upper case does not call this handler again.
    for (QLineEdit* e : {eDescARTF, eCategoriaARTF}) {
        connect(e, &QLineEdit::returnPressed, this, &ArticoliTab::filtraArt);
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    }
    connect(imgResetART, &QPushButton::clicked, this, &ArticoliTab::imgResetARTClick);
    // clicked comes from the mouse and not from selectRow, so code that selects a row and wants
    // the panel filled must call copiaArticolo itself, as prepare does.
    connect(dbgArticoli->dbg, &QTableView::clicked, this, &ArticoliTab::copiaArticolo);
    // isChecked already gives the new state when toggled arrives, so mostraMagArticolo loads the
    // rows on showing and just empties the table on hiding.
    connect(tsVediMagArticoli, &QCheckBox::toggled, this, [this](bool on) {
        tsVediMagArticoli->setText(on ? QStringLiteral("Nascondi Movimenti") : QStringLiteral("Vedi Movimenti"));
        dbgMagArticoli->setVisible(on);
        mostraMagArticolo();
    });
    connect(seAnnoMagArt, &QSpinBox::valueChanged, this, &ArticoliTab::mostraMagArticolo);
    connect(dtpaDataMagArticoli, &QDateEdit::dateChanged, this, &ArticoliTab::mostraMagArticolo);
    connect(cbAziendaMagArticoli, &QComboBox::activated, this, &ArticoliTab::mostraMagArticolo);
    connect(imgResetMagArticoli, &QPushButton::clicked, this, [this] {
        // Without the blockers each setter that changes a value would query the card with a
        // half-reset filter. The company combo needs none, since setCurrentIndex does not emit
        // activated; the single call at the end does the work.
        const QSignalBlocker b1(seAnnoMagArt), b2(dtpaDataMagArticoli);
        setYearRange(seAnnoMagArt, Clock::today(), kStockCardYearsBack, kStockCardYearsAhead);
        dtpaDataMagArticoli->setDate(Clock::today());
        cbAziendaMagArticoli->setCurrentIndex(0);
        mostraMagArticolo();
    });
    // The document number lies in the UserRole data of column 0, put there by mostraMagArticolo,
    // so a double click on whichever column of the row finds it. A row without a number gets the
    // message instead of a print.
    connect(dbgMagArticoli, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QTableWidgetItem* it = dbgMagArticoli->item(row, 0);
        const QString nDoc = it ? it->data(Qt::UserRole).toString() : QString();
        if (nDoc.isEmpty()) {
            showMessage(QStringLiteral("Nessun Documento Associato"));
            return;
        }
        PrintDocGest(nDoc, QString(), QString(), true, true, this);
    });
    // With a state, prepare is handed over as a callback. Without one nothing here calls it, and
    // the owner of the tab has to.
    if (state)
        state->prepareTab(this, [this] { prepare(); });
}

// Brings the tab to its starting state: dates, combos, an item without id, the list, and then the
// first row shown in the panel. The order matters, because filtraArt reads the category filter
// that fillCategories has just filled.
void ArticoliTab::prepare() {
    {
        // The inner block ends the blockers as soon as the dates are set. Were the signals let
        // through, the card would be queried for whichever item m_logic still held.
        const QSignalBlocker b1(seAnnoMagArt), b2(dtpaDataMagArticoli);
        setYearRange(seAnnoMagArt, Clock::today(), kStockCardYearsBack, kStockCardYearsAhead);
        dtpaDataMagArticoli->setDate(Clock::today());
    }
    // A failure here is reported and the rest goes on, so the list is still queried with whatever
    // the combos hold by then.
    try {
        fillOwnCompanies(cbAziendaMagArticoli);
        fillCategories();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    m_logic.load();
    filtraArt();
    if (dbgArticoli->rowCount() > 0) {
        dbgArticoli->selectRow(0);
        copiaArticolo();
    }
}

// Refills both category combos without losing what they show. categories() is read before anything
// is cleared, so if it throws both combos keep their former entries.
void ArticoliTab::fillCategories() {
    const QStringList cats = categories();
    const QString typed = cbCategoriaART->currentText();
    cbCategoriaART->clear();
    cbCategoriaART->addItems(cats);
    // Clearing and refilling puts the first entry into the edit field, so the typed text is put
    // back, even when it is a category that no stored item has yet.
    cbCategoriaART->setCurrentText(typed);
    const QString chosen = cbCategoriaARTFiltro->currentText();
    cbCategoriaARTFiltro->clear();
    cbCategoriaARTFiltro->addItems(cats);
    // The filter can only stand on a listed entry. If the chosen category is gone, indexOf gives
    // -1 and max turns it into 0, the blank entry that categories() puts first, which means no
    // filter.
    cbCategoriaARTFiltro->setCurrentIndex(std::max(0, int(cats.indexOf(chosen))));
}

// Gathers the filter controls, rebuilds the SQL and reruns the grid's query. Since the text
// changes with the filters in use, the parameters have to be set again after each setSql.
void ArticoliTab::filtraArt() {
    ItemFilter f;
    f.categoria = cbCategoriaARTFiltro->currentText();
    f.conMagazzino = cbConMagAbilitato->isChecked();
    f.conAtr = cbAtrArt->isChecked();
    f.suApp = cbVisibileSuAppArt->isChecked();
    f.descrizione = eDescARTF->text();
    f.cercaCategoria = eCategoriaARTF->text();
    QVariantMap binds;
    const QString sql = itemsListSql(f, binds);
    NamedQuery& q = dbgArticoli->query();
    q.setSql(sql);
    // Only names that the query knows are set, so a bind without a placeholder in the current text
    // is passed over.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    // Disabled while its rows are replaced, so the grid takes no clicks or keys on rows that are
    // going away.
    dbgArticoli->setEnabled(false);
    dbgArticoli->refresh();
    dbgArticoli->setEnabled(true);
}

void ArticoliTab::imgResetARTClick() {
    {
        // Unticking the box would otherwise run filtraArt at once, while the search fields still
        // hold their old text. The block ends before the one query at the bottom.
        const QSignalBlocker b(cbConMagAbilitato);
        cbConMagAbilitato->setChecked(false);
    }
    cbCategoriaARTFiltro->setCurrentIndex(0);
    eDescARTF->clear();
    eCategoriaARTF->clear();
    filtraArt();
}

// Writes a panel's values into the controls. The current stock is not part of ItemPanel, so
// callers follow up with showStock, or clear the field as btNuovoArtClick does.
void ArticoliTab::showPanel(const ItemPanel& p) {
    eCodiceArt->setText(p.codice);
    eDescArt->setText(p.descrizione);
    // findText gives -1 for a value that is not in the list, and max turns that into index 0, the
    // blank entry, so an unlisted rate or unit shows as empty rather than as the previous item's.
    cbIva->setCurrentIndex(std::max(0, int(cbIva->findText(p.iva))));
    cbUM->setCurrentIndex(std::max(0, int(cbUM->findText(p.um))));
    eCostoArt->setText(p.costo);
    ePrezzoArt->setText(p.prezzo);
    cbCategoriaART->setCurrentText(p.categoria);
    cbAbilitaMag->setChecked(p.abilitaMagazzino);
    // toggled fires only when the tick changes, so the visibility is also set outright and does
    // not depend on what the previous item had.
    gbMagazzino->setVisible(p.abilitaMagazzino);
    cbAbilitaAtr->setChecked(p.abilitaAtr);
    cbVediSuAppArt->setChecked(p.vediSuApp);
    eGiacenzaIniziale->setText(p.giacenzaIniziale);
    eNoteART->setText(p.note);
}

// The counterpart of showPanel. Figures stay text here and are taken or refused later in
// ItemLogic::fillFrom; they come through figureFieldText, so read them the same way if a numeric
// field is added.
ItemPanel ArticoliTab::panelFromControls() const {
    ItemPanel p;
    p.codice = eCodiceArt->text();
    p.descrizione = eDescArt->text();
    p.iva = cbIva->currentText();
    p.um = cbUM->currentText();
    p.costo = figureFieldText(eCostoArt);
    p.prezzo = figureFieldText(ePrezzoArt);
    p.categoria = cbCategoriaART->currentText();
    p.abilitaMagazzino = cbAbilitaMag->isChecked();
    p.abilitaAtr = cbAbilitaAtr->isChecked();
    p.vediSuApp = cbVediSuAppArt->isChecked();
    p.giacenzaIniziale = figureFieldText(eGiacenzaIniziale);
    p.note = eNoteART->text();
    return p;
}

// Loads the item of the current row and shows it throughout the tab. If the load fails, the
// function stops before the controls are touched and the panel goes on showing what it had.
void ArticoliTab::copiaArticolo() {
    const int row = dbgArticoli->currentRow();
    if (row < 0)
        return;
    try {
        m_logic.load(dbgArticoli->idAt(row));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    showPanel(m_logic.panel());
    // Code and description of the system items are fixed. fillFrom skips these two fields for them
    // as well, so the rule does not hang on the disabled controls alone.
    const bool editable = !m_logic.isSystem();
    eCodiceArt->setEnabled(editable);
    eDescArt->setEnabled(editable);
    showStock(m_logic.id());
    mostraMagArticolo();
}

// The stock now, in a quantity's form as the list shows it ("1249,426"),
// never in money's.
void ArticoliTab::showStock(const QVariant& id) {
    eGiacenzaAttuale->setText(quantityShown(stock::itemStockShown(id.toLongLong())));
}

// Starts an item with no id, so that the next save adds a record instead of changing the one shown
// before.
void ArticoliTab::btNuovoArtClick() {
    m_logic.load();
    ItemPanel p;
    showPanel(p);
    // The index is dropped first and the text emptied after it, so that neither a chosen entry nor
    // typed text of the previous item is left in the editable combo.
    cbCategoriaART->setCurrentIndex(-1);
    cbCategoriaART->setCurrentText(QString());
    eGiacenzaAttuale->clear();
    // The item shown before may have been a system item, for which copiaArticolo had disabled
    // these two fields.
    eCodiceArt->setEnabled(true);
    eDescArt->setEnabled(true);
    dbgMagArticoli->setRowCount(0);
}

// saveItem does its own checks and messages, so a false answer just leaves the typed values on the
// panel to be corrected.
void ArticoliTab::btInserisciArticoloClick() {
    if (!saveItem(m_logic, panelFromControls()))
        return;
    const QVariant id = m_logic.id();
    // The item is already stored at this point. If the categories cannot be read, the combos keep
    // their former entries and the save still stands.
    try {
        fillCategories();
    } catch (const DbError&) {
    }
    filtraArt();
    showStock(id);
    // The refresh has rebuilt the rows, so the saved item is looked for by id. If the current
    // filter leaves it out, no row matches and the loop selects nothing; the panel and the card
    // still show the item, as both work from m_logic.
    for (int r = 0; r < dbgArticoli->rowCount(); ++r)
        if (dbgArticoli->idAt(r) == id) {
            dbgArticoli->selectRow(r);
            break;
        }
    mostraMagArticolo();
}

// Rewrites the stock action on document lines already recorded for the item, after asking. The
// list is queried again afterwards because the stock it shows is computed from movements.
void ArticoliTab::modificaCaricoScarico() {
    const int row = dbgArticoli->currentRow();
    if (row < 0)
        return;
    // Read once, so the question the user answers and the change that follows speak of the same
    // direction.
    const bool moves = cbAbilitaMag->isChecked();
    if (!askYesNo(realignQuestion(eDescArt->text(), moves)))
        return;
    try {
        realignStock(dbgArticoli->idAt(row).toLongLong(), moves);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    showMessage(QStringLiteral("Modifica effettuata."));
    filtraArt();
}

// Reloads the card from m_logic and the card's own filters. The rows are emptied first, so each
// early return leaves an empty table and not the movements of another item; with the movements
// hidden, or for an item not yet stored, no query is made.
void ArticoliTab::mostraMagArticolo() {
    dbgMagArticoli->setRowCount(0);
    if (!tsVediMagArticoli->isChecked() || m_logic.isNew())
        return;
    QList<stock::CardRow> rows;
    try {
        rows = stock::stockCard(m_logic.id().toLongLong(), seAnnoMagArt->value(), dtpaDataMagArticoli->date(),
                                cbAziendaMagArticoli->currentData().toLongLong());
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    dbgMagArticoli->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const stock::CardRow& r = rows.at(i);
        // White stands for "no row colour yet". The at-date row becomes red below zero and green
        // otherwise, so a stock of 0 is green; rows whose name contains " INI " become dark
        // yellow. Those colours cover the whole row, while the remaining rows go on to be coloured
        // by their action.
        QColor colour = Qt::white;
        if (r.azione == stock::cardAtDateText())
            colour = r.qta < Decimal() ? Qt::red : Qt::darkGreen;
        else if (r.nomeCliFor.contains(QLatin1String(" INI ")))
            colour = Qt::darkYellow;
        auto* d = new QTableWidgetItem(r.dataDoc.toString(QStringLiteral("dd.MM.yy")));
        auto* c = new QTableWidgetItem(r.nomeCliFor);
        auto* q = new QuantityItem(r.qta.toVariant());
        QColor qc = colour;
        if (colour == Qt::white) {
            // The APP test has to come first: such an action also contains "-", so the plain minus
            // test would turn it red. An action with "-" and " APP" gives dark cyan, one with "-"
            // alone red, one with "+" green.
            if (r.azione.contains(QLatin1Char('-')) && r.azione.contains(QLatin1String(" APP")))
                qc = Qt::darkCyan;
            else if (r.azione.contains(QLatin1Char('-')))
                qc = Qt::red;
            else if (r.azione.contains(QLatin1Char('+')))
                qc = Qt::darkGreen;
        }
        // White was just the marker, so date and name of an ordinary movement are written in
        // black.
        d->setForeground(colour == Qt::white ? QColor(Qt::black) : colour);
        c->setForeground(colour == Qt::white ? QColor(Qt::black) : colour);
        q->setForeground(qc);
        // Kept on column 0 because the double-click handler reads it from there. The table takes
        // ownership of the three items through setItem.
        d->setData(Qt::UserRole, r.numeroDocInterno);
        dbgMagArticoli->setItem(i, 0, d);
        dbgMagArticoli->setItem(i, 1, c);
        dbgMagArticoli->setItem(i, 2, q);
    }
}

} // namespace orv::accounting::items
