/*
 * Builds the register tab of the accounting window and runs its buttons and menus. The controls
 * become a DocumentFilter, filtraSQLDoc turns that into a statement, reads the rows to the end and
 * refreshes the grid, the totals, the note and the e-invoice buttons. Actions work on a copy of
 * the current row taken by currentDocument and hand the work to routines outside the tab.
 * Afterwards afterChange reads the register again and returns to a document by its internal
 * number, because row positions do not survive a new read. The flag m_loaded tells whether the
 * last read succeeded, and m_announcing keeps the tab from answering its own signal.
 */
#include "DocumentiTab.h"

#include "DocumentChange.h"
#include "toolkit/editors/Periods.h"
#include "RegisterPrint.h"
#include "accounting/DocumentPrint.h"
#include "accounting/duedates/ScadenzeLogic.h"
#include "accounting/einvoice/EInvoiceImport.h"
#include "accounting/einvoice/EInvoiceImportDialogs.h"
#include "accounting/einvoice/EInvoiceSending.h"
#include "base/Installation.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/ColorNames.h"
#include "reports/RowSource.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/SteadyLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::accounting {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The order of the columns matters beyond their look: the constructor stretches section 4, counted
// from 0, which is NOME_CLIFOR. A column put in before it would move the stretch to another one.
ListDef documentsList() {
    ListDef d;
    d.query = documentsQuery();
    d.columns = {{L("NOME_AZ"), L("Azienda"), 80},
                 {L("TIPO_DOC"), L("Tipo Documento"), 116},
                 {L("DATA_DOC"), L("Data"), 86, ColumnFormat::Date},
                 {L("NR_DOC_FINALE"), L("N. Doc"), 50},
                 {L("NOME_CLIFOR"), L("Cli - For"), 150},
                 {L("TOTALE_IMPONIBILE_DOC"), L("Imponibile"), 80, ColumnFormat::Decimal, 2},
                 {L("TOTALE_IMPOSTA_DOC"), L("Imposta"), 70, ColumnFormat::Decimal, 2},
                 {L("TOTALE_DOCUMENTO"), L("Totale"), 80, ColumnFormat::Decimal, 2},
                 {L("INVIATO_PDF"), L("PDF"), 82, ColumnFormat::Date},
                 {L("XML_FE"), L("XML"), 64},
                 {L("TOT_PAGATO"), L("Pagato"), 80, ColumnFormat::Decimal, 2},
                 {L("TOT_RESIDUO"), L("Residuo"), 80, ColumnFormat::Decimal, 2},
                 {L("ATR"), L("ATR"), 36}};
    d.gridName = L("dbgDoc");
    d.title = L("RIEPILOGO DOCUMENTI");
    d.csvName = L("RiepilogoDocumenti");
    return d;
}

// Paints the register's cells by the tab's colour rules on a dark grid.
class DocDelegate : public QStyledItemDelegate {
public:
    // The list is both the parent, which deletes the delegate, and the source of the columns and
    // row values read while painting, so m_list stays valid as long as the delegate does.
    explicit DocDelegate(RegisterView* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        cellOption(&o, index);
        // A selected cell gets no ground here, because the style paints the highlight under it.
        if (!(o.state & QStyle::State_Selected))
            p->fillRect(o.rect, kGround);
        // An empty cell that is not selected, current or under the pointer
        // is its ground: the style would draw nothing more on it.
        const QStyle::State drawnOn =
            QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Editing;
        if (o.text.isEmpty() && !(o.state & drawnOn))
            return;
        // A company's colour (navy, dark red ...) stays readable on the dark
        // grid and on the selection.
        const QList<ListColumn>& columns = m_list->def().columns;
        // A column past the definition's list gets an empty field name instead of an index out of
        // range.
        const QString field = index.column() < columns.size() ? columns.at(index.column()).field : QString();
        o.palette = cellPalette(o.palette, documentCellColour(field, m_list->model().rowValues(index.row())));
        if (field == QLatin1String("ATR"))
            o.displayAlignment = Qt::AlignCenter;
        // The option may carry no widget; the application's style then draws the cell.
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }

private:
    // The ground colour is used twice: to fill the cell, and as the background against which
    // cellPalette makes the font readable. The two must stay the same colour.
    static constexpr QColor kGround{52, 55, 62};

    // The cell's option as the styled delegate fills it, from the roles the
    // register's model gives (its text and its alignment; no font, colour,
    // ground, icon or check of a cell's own), asked once each: the styled
    // delegate asks the model for every role twice a cell, each a look-up
    // of the row's field.
    void cellOption(QStyleOptionViewItem* o, const QModelIndex& index) const {
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid())
            o->displayAlignment = Qt::Alignment(align.toInt());
        o->index = index;
        const QVariant text = index.data(Qt::DisplayRole);
        // With no value the text stays empty, which is what lets paint stop early for an
        // unselected cell.
        if (text.isValid() && !text.isNull()) {
            o->features |= QStyleOptionViewItem::HasDisplay;
            o->text = displayText(text, o->locale);
        }
        // The brush and the style object are cleared because the option is a copy of the one the
        // view passed in and could still carry them.
        o->backgroundBrush = QBrush();
        o->styleObject = nullptr;
    }

    // The grid's palette with a text colour of the register's, made once per
    // colour (and colour group) while the grid's palette stays the same: a
    // palette changed per cell is a copy of it per cell.
    const QPalette& cellPalette(const QPalette& grid, const QColor& font) const {
        // A changed cache key means the grid has another palette, for instance after a change of
        // theme. The stored copies derive from the old one, so they are dropped together.
        if (grid.cacheKey() != m_paletteKey) {
            m_palettes.clear();
            m_paletteKey = grid.cacheKey();
        }
        // The colour's 32 bits move up by 8 and the colour group takes the low byte. Opaque black
        // (0xFF000000) gives 0xFF00000000 in the active group (0) and 0xFF00000002 in the inactive
        // one (2). The group belongs in the key because the highlight below is read in the
        // palette's current group.
        const quint64 key = quint64(font.rgba()) << 8 | quint64(grid.currentColorGroup());
        auto it = m_palettes.constFind(key);
        if (it == m_palettes.constEnd()) {
            QPalette pal(grid);
            // The same font colour is adjusted twice, since a cell's text stands on the dark
            // ground when unselected and on the highlight when selected.
            pal.setColor(QPalette::Text, readableOn(font, kGround));
            pal.setColor(QPalette::HighlightedText, readableOn(font, pal.color(QPalette::Highlight)));
            it = m_palettes.insert(key, pal);
        }
        // The reference points into the hash and may not outlive the next insert or clear; paint
        // copies it into its option at once.
        return *it;
    }

    RegisterView* m_list;
    // Mutable because paint is const and fills the cache while drawing.
    mutable QHash<quint64, QPalette> m_palettes;
    mutable qint64 m_paletteKey = 0;
};

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(L("dd/MM/yyyy"));
    return d;
}

// The constructor puts these after one blank entry, so the combo's index is the month's number:
// index 3 is "03- MAR", and index 0 means that no month is chosen. monthOrYearChosen relies on
// this.
QStringList shortMonths() {
    return {L("01- GEN"), L("02- FEB"), L("03- MAR"), L("04- APR"), L("05- MAG"), L("06- GIU"),
            L("07- LUG"), L("08- AGO"), L("09- SET"), L("10- OTT"), L("11- NOV"), L("12- DIC")};
}

// With no rows the total reads "0"; otherwise it is shown with two decimals, so a sum of zero over
// some rows does not look like an empty register.
QString money(const db::FigureTotal& t, int rows) { return rows == 0 ? L("0") : t.shown(2); }

} // namespace

// Creates the controls first and connects them last, so that filling combos and setting the toggle
// here cannot start a read while the list does not exist yet. The register itself is not read
// here: that waits for prepare.
DocumentiTab::DocumentiTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(L("tsDocumenti"));
    auto* main = new QVBoxLayout(this);

    auto* gbFiltro = new QGroupBox(L("FILTRO"), this);
    auto* fl = new QGridLayout(gbFiltro);
    auto combo = [&](const char* name) {
        auto* cb = new QComboBox(gbFiltro);
        cb->setObjectName(QString::fromLatin1(name));
        // The width follows the minimum of 8 characters and not the longest entry, so a long
        // company or customer name cannot push the filter row wider.
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(8);
        return cb;
    };
    cbTipoDoc = combo("cbTipoDoc");
    // The blank entry gives an empty tipoDoc, which the filter takes as the types of the toggle.
    cbTipoDoc->addItem(QString());
    cbTipoDoc->addItems(registerTypes());
    tsTipoDoc = new QPushButton(L("Tutti i Documenti"), gbFiltro);
    tsTipoDoc->setObjectName(L("tsTipoDoc"));
    tsTipoDoc->setCheckable(true);
    // Checked before toggled is connected, so this does not call setTuttiDocumenti. It matches the
    // full list of types just put in cbTipoDoc.
    tsTipoDoc->setChecked(true);
    cbAziendaDOC = combo("cbAziendaDOC");
    cbCausaliDOC = combo("cbCausaliDOC");
    cbCliForDOC = combo("cbCliForDOC");
    cbMeseDOC = combo("cbMeseDOC");
    cbMeseDOC->addItem(QString());
    cbMeseDOC->addItems(shortMonths());
    cbAnnoDOC = combo("cbAnnoDOC");
    cbAnnoDOC->addItem(QString());
    addYearItems(cbAnnoDOC, yearItems(Clock::today()), Clock::today());
    dtpDaDataDOC = picker(gbFiltro, "dtpDaDataDOC");
    dtpADataDOC = picker(gbFiltro, "dtpADataDOC");
    auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, gbFiltro);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    imgRefresh = button(L("REFRESH RIEPILOGO"), "imgRefresh");
    hoverPicture(imgRefresh, QStringLiteral("118_"));
    imgResetDOC = button(L("RESET FILTRO"), "imgResetDOC");
    hoverPicture(imgResetDOC, QStringLiteral("116_"));
    imgStampaDoc = button(L("STAMPA"), "imgStampaDoc");
    hoverPicture(imgStampaDoc, QStringLiteral("Stampa_"));
    imgUtilityAPP = button(L("UTILITA'"), "imgUtilityAPP");
    hoverPicture(imgUtilityAPP, QStringLiteral("113_"));
    imgMailDoc = button(L("INVIA MAIL"), "imgMailDoc");
    hoverPicture(imgMailDoc, QStringLiteral("115_"));
    imgMailDoc->setToolTip(L("INVIA MAIL RIEPILOGO"));
    imgCreaFE = button(L("CREA FE"), "imgCreaFE");
    imgCreaFE->setToolTip(L("CREA FATTURA ELETTRONICA"));
    imgInviaASDI = button(L("INVIA A SDI"), "imgInviaASDI");
    imgInviaASDI->setToolTip(L("INVIA A SDI"));
    imgImportaFE = button(L("IMPORTA FE"), "imgImportaFE");
    hoverPicture(imgImportaFE, QStringLiteral("117_"));
    imgImportaFE->setToolTip(L("IMPORTA DOCUMENTO PASSIVO"));
    const QList<QPair<const char*, QWidget*>> fields = {
        {"TIPO DOCUMENTO", cbTipoDoc}, {"AZIENDA", cbAziendaDOC},   {"CAUSALE", cbCausaliDOC},
        {"CLIENTE - FORNITORE", cbCliForDOC}, {"Mese", cbMeseDOC}, {"Anno", cbAnnoDOC},
        {"Da Data", dtpDaDataDOC},     {"A Data", dtpADataDOC}};
    // Each label stands in row 0 with its control under it in row 1, so the order of the list is
    // the order on screen; the buttons below span as many columns as there are fields.
    for (int i = 0; i < fields.size(); ++i) {
        fl->addWidget(new QLabel(QString::fromUtf8(fields[i].first), gbFiltro), 0, i);
        fl->addWidget(fields[i].second, 1, i);
    }
    auto* bl = new QHBoxLayout;
    bl->addWidget(tsTipoDoc);
    bl->addStretch();
    bl->addWidget(imgRefresh);
    bl->addWidget(imgResetDOC);
    bl->addWidget(imgStampaDoc);
    bl->addWidget(imgMailDoc);
    // The e-invoice buttons show for an invoice or a credit note only: hidden,
    // they keep their room, so that the buttons beside them stay in place
    // whatever the row chosen.
    keepPlaceWhenHidden({imgCreaFE, imgInviaASDI});
    bl->addWidget(imgCreaFE);
    bl->addWidget(imgInviaASDI);
    bl->addWidget(imgImportaFE);
    bl->addWidget(imgUtilityAPP);
    fl->addLayout(bl, 2, 0, 1, fields.size());
    main->addWidget(gbFiltro);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    list = new RegisterView(documentsList(), this);
    // The last figures (Pagato, Residuo) show whole at 1366: the party's name
    // takes the room the other columns leave.
    list->dbg->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The view does not take ownership of an item delegate; the parent given here is what deletes
    // it.
    list->dbg->setItemDelegate(new DocDelegate(list));
    left->addWidget(list, 1);
    auto* nl = new QHBoxLayout;
    nl->addWidget(new QLabel(L("Note Documento"), this));
    DBEdit11 = new QLineEdit(this);
    DBEdit11->setObjectName(L("DBEdit11"));
    DBEdit11->setReadOnly(true);
    nl->addWidget(DBEdit11, 1);
    lbInfoDOC = new StatusLine(L("....."), this);
    lbInfoDOC->setObjectName(L("lbInfoDOC"));
    nl->addWidget(lbInfoDOC);
    left->addLayout(nl);
    middle->addLayout(left, 5);

    auto* gbTot = new QGroupBox(L("TOTALI DA FILTRO"), this);
    auto* tl = new QGridLayout(gbTot);
    eNDoc = readOnly(gbTot, "eNDoc");
    eImponibile = readOnly(gbTot, "eImponibile");
    eImposta = readOnly(gbTot, "eImposta");
    eTotDocIvato = readOnly(gbTot, "eTotDocIvato");
    ePagato = readOnly(gbTot, "ePagato");
    eResiduo = readOnly(gbTot, "eResiduo");
    const QList<QPair<const char*, QLineEdit*>> totals = {
        {"NUMERO DOCUMENTI", eNDoc}, {"IMPONIBILE", eImponibile}, {"IMPOSTA", eImposta},
        {"IMPONIBILE + IVA", eTotDocIvato}, {"PAGATO", ePagato}, {"DIFFERENZA", eResiduo}};
    // Each total takes two grid rows, the label at i * 2 and its figure below: IMPOSTA, with i =
    // 2, lies in rows 4 and 5.
    for (int i = 0; i < totals.size(); ++i) {
        tl->addWidget(new QLabel(QString::fromUtf8(totals[i].first), gbTot), i * 2, 0);
        tl->addWidget(totals[i].second, i * 2 + 1, 0);
    }
    // The first row after the totals, 12 for six of them, takes the spare height and keeps the
    // figures together at the top.
    tl->setRowStretch(totals.size() * 2, 1);
    gbTot->setMaximumWidth(190);
    middle->addWidget(gbTot);
    main->addLayout(middle, 1);

    pmStampaDoc = new QMenu(this);
    pmStampaDoc->setObjectName(L("pmStampaDoc"));
    // A disabled entry serves as the menu's heading; it cannot be chosen.
    pmStampaDoc->addAction(L("STAMPA RIEPILOGO DOCUMENTI"))->setEnabled(false);
    pmStampaDoc->addAction(L("- Documento (Modulo di Cortesia)"), this, [this] {
        const QString n = currentNumber();
        if (!n.isEmpty())
            PrintDocGest(n, QString(), QString(), true, false, this);
    });
    pmStampaDoc->addAction(L("- Documento (Modulo  Agenzia)"), this, [this] { stampaModuloSDICorrente(); });
    pmStampaDoc->addAction(L("- Riepilogo Documenti"), this, [this] { stampaRiepilogo(); });
    pmStampaDoc->addAction(L("- Riepilogo Documenti EXCEL"), this, [this] { esportaRiepilogo(); });

    pmUtilityDoc = new QMenu(this);
    pmUtilityDoc->setObjectName(L("pmUtilityDoc"));
    pmUtilityDoc->addAction(L("MODIFICA DATI AL DOCUMENTO SELEZIONATO"))->setEnabled(false);
    const QList<QPair<const char*, QString>> modes = {
        {"- Data", kCambioData},           {"- Numero", kCambioNumero},   {"- Sessionale", kCambioSessionale},
        {"- Sessionale e Numero", kCambioSessENumero}, {"- Azienda", kCambioAzienda},
        {"- Cliente / Fornitore", kCambioCliFor}};
    for (const auto& m : modes) {
        // Copied so that the action holds its own mode: the list and the loop's reference are gone
        // once the constructor ends, long before the action is chosen.
        const QString mode = m.second;
        pmUtilityDoc->addAction(QString::fromUtf8(m.first), this, [this, mode] { cambiaDati(mode); });
    }

    // The navigator's new, change and delete act on the document, not on a row.
    for (QPushButton* b : {list->btNuovo, list->btModifica, list->btElimina}) {
        // Drops whatever was connected to clicked so far. This has to come before the connects
        // below, which it would otherwise undo, and without it the old handler would run beside
        // the tab's own.
        b->disconnect(SIGNAL(clicked(bool)));
        b->setVisible(true);
    }
    connect(list->btNuovo, &QPushButton::clicked, this, &DocumentiTab::nuovoDocumento);
    connect(list->btModifica, &QPushButton::clicked, this, &DocumentiTab::modificaDocumento);
    connect(list->btElimina, &QPushButton::clicked, this, &DocumentiTab::eliminaDocumentoCorrente);
    // Refresh, export and print are rerouted in the same way, so the navigator and the filter's
    // buttons lead to the same methods.
    list->btAggiorna->disconnect(SIGNAL(clicked(bool)));
    connect(list->btAggiorna, &QPushButton::clicked, this, &DocumentiTab::filtraSQLDoc);
    list->btEsporta->disconnect(SIGNAL(clicked(bool)));
    connect(list->btEsporta, &QPushButton::clicked, this, &DocumentiTab::esportaRiepilogo);
    list->btStampa->disconnect(SIGNAL(clicked(bool)));
    connect(list->btStampa, &QPushButton::clicked, this, &DocumentiTab::stampaRiepilogo);

    connect(imgRefresh, &QPushButton::clicked, this, &DocumentiTab::filtraSQLDoc);
    connect(imgResetDOC, &QPushButton::clicked, this, &DocumentiTab::resetFiltro);
    connect(imgMailDoc, &QPushButton::clicked, this, &DocumentiTab::mailDocumentoCorrente);
    connect(imgCreaFE, &QPushButton::clicked, this, &DocumentiTab::creaFECorrente);
    connect(imgInviaASDI, &QPushButton::clicked, this, &DocumentiTab::inviaASDICorrente);
    connect(imgImportaFE, &QPushButton::clicked, this, &DocumentiTab::importaFE);
    connect(tsTipoDoc, &QPushButton::toggled, this, &DocumentiTab::setTuttiDocumenti);
    // The menu opens 180 pixels left of the pointer and 50 above it: with the pointer at (800,
    // 600) its corner is asked for at (620, 550).
    connect(imgStampaDoc, &QPushButton::released, this,
            [this] { pmStampaDoc->popup(QCursor::pos() - QPoint(180, 50)); });
    connect(imgUtilityAPP, &QPushButton::released, this,
            [this] { pmUtilityDoc->popup(QCursor::pos() - QPoint(150, 150)); });
    // The signal activated comes from a user's choice and not from setCurrentIndex, so resetFiltro
    // and prepare can set these combos without the dates being recomputed.
    connect(cbMeseDOC, &QComboBox::activated, this, &DocumentiTab::monthOrYearChosen);
    connect(cbAnnoDOC, &QComboBox::activated, this, &DocumentiTab::monthOrYearChosen);
    // Connected to the selection model the grid has at this point; giving the grid another model
    // would replace it and end this connection.
    connect(list->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                DBEdit11->setText(currentDocument().value(L("NOTE")).toString());
                visualizzaSDI();
            });
    connect(list->dbg, &QTableView::doubleClicked, this, [this] {
        const QString n = currentNumber();
        if (!n.isEmpty())
            PrintDocGest(n, QString(), QString(), true, false, this);
    });
    // A tab made without a state gets no call to prepare from here and hears nothing of changes
    // made elsewhere.
    if (state) {
        state->prepareTab(this, [this] { prepare(); });
        // Answers changes to documents made outside this tab by reading again and staying on the
        // same document. The tab's own announcements are skipped, since its actions have already
        // read the register again.
        connect(state, &AccountingWindowState::documentsChanged, this, [this] {
            // A register not read yet reads at its first showing.
            if (!m_announcing && m_loaded)
                afterChange(currentNumber());
        });
    }
}

// Refills a combo from a statement that must give the columns ID and NOME and take the bind
// ACCOUNT. The first entry has a null value, which the filter reads as no restriction. If the read
// fails, the message is shown and that blank entry is the one left.
void DocumentiTab::fillCombo(QComboBox* cb, const QString& sql) {
    cb->clear();
    cb->addItem(QString(), QVariant());
    try {
        for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, {{L("ACCOUNT"), accountUtente()}}))
            cb->addItem(r.value(L("NOME")).toString(), r.value(L("ID")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// The combos are filled before resetFiltro, which selects their first entries and then reads the
// register. Setting the year afterwards starts no second read, and none is needed, because the
// dates already cover the whole year.
void DocumentiTab::prepare() {
    fillCombo(cbAziendaDOC, L("SELECT ID, NOME_BREVE AS NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"));
    fillCombo(cbCausaliDOC, L("SELECT ID, DESCRIZIONE AS NOME FROM CAUSALI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"));
    fillCombo(cbCliForDOC, L("SELECT ID, NOME_BREVE AS NOME FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"));
    resetFiltro();
    // The window opens on the whole current year with that year chosen, so
    // that a month picked at once is that month of this year.
    cbAnnoDOC->setCurrentIndex(std::max(0, cbAnnoDOC->findText(QString::number(Clock::today().year()))));
}

// The current data of a blank entry, or of a combo with nothing selected, is a null QVariant, so
// both mean no restriction. Month and year are not part of the filter: they act through the two
// dates they set.
DocumentFilter DocumentiTab::currentFilter() const {
    DocumentFilter f;
    f.tipoDoc = cbTipoDoc->currentText();
    f.tuttiDocumenti = tsTipoDoc->isChecked();
    f.azienda = cbAziendaDOC->currentData();
    f.causale = cbCausaliDOC->currentData();
    f.cliFor = cbCliForDOC->currentData();
    f.da = dtpDaDataDOC->date();
    f.a = dtpADataDOC->date();
    return f;
}

// Rebuilds the statement from the controls, reads the rows to the end and brings the figures and
// buttons beside the grid in line with them. The other methods come through here for each new
// read, so what depends on the rows shown belongs here.
void DocumentiTab::filtraSQLDoc() {
    QVariantMap binds;
    NamedQuery& q = list->query();
    GridPause held(list->dbg);
    const QString sql = documentsSql(currentFilter(), binds);
    q.setStatement(sql, binds);
    // Cleared before the refresh, so that hasRows answers false to whatever a change of row calls
    // during the read, and stays false if the read fails.
    m_loaded = false;
    list->refresh();
    try {
        // The totals and the search in returnTo need the whole result, not just the rows the grid
        // has shown so far.
        q.fetchAll();
        m_loaded = true;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    held.resume();
    // After a failed read the totals are taken as empty and the fields show "0", so the figures of
    // the previous filter do not stay beside it.
    const DocumentTotals t = m_loaded ? documentTotals(q) : DocumentTotals{};
    eNDoc->setText(QString::number(t.documenti));
    eImponibile->setText(money(t.imponibile, t.documenti));
    eImposta->setText(money(t.imposta, t.documenti));
    eTotDocIvato->setText(money(t.totale, t.documenti));
    ePagato->setText(money(t.pagato, t.documenti));
    eResiduo->setText(money(t.residuo, t.documenti));
    // A current row is needed for the actions; one that is already there is left alone.
    if (hasRows() && list->dbg->currentIndex().row() < 0)
        list->selectRow(0);
    // Repeated here because currentRowChanged does not come when the current row stays at the same
    // position while its document has changed, or when there are no rows.
    DBEdit11->setText(currentDocument().value(L("NOTE")).toString());
    visualizzaSDI();
}

// Swaps the list of types to match the toggle and reads again at once. A type picked in the combo,
// by contrast, takes effect at the next read.
void DocumentiTab::setTuttiDocumenti(bool on) {
    tsTipoDoc->setText(on ? L("Tutti i Documenti") : L("Solo Doc Contabili"));
    cbTipoDoc->clear();
    cbTipoDoc->addItems(on ? registerTypes() : accountingTypes());
    // Filling an empty combo selects its first entry, which would narrow the register to that
    // type. Index -1 gives an empty text and so keeps the types of the toggle.
    cbTipoDoc->setCurrentIndex(-1);
    filtraSQLDoc();
}

// Moves the two dates to the chosen period but does not read the register; that waits for a
// refresh. With no year chosen the text converts to 0 and the dates stay as they are, even if a
// month was picked.
void DocumentiTab::monthOrYearChosen() {
    const int year = cbAnnoDOC->currentText().toInt();
    if (year <= 0)
        return;
    const auto r = monthRange(year, cbMeseDOC->currentIndex());
    dtpDaDataDOC->setDate(r.first);
    dtpADataDOC->setDate(r.second);
}

// Clears the choices, sets the dates from 1 January to 31 December of the current year and reads
// the register once, at the end. The toggle keeps its position, so the types it stands for still
// apply.
void DocumentiTab::resetFiltro() {
    cbTipoDoc->setCurrentIndex(-1);
    cbAziendaDOC->setCurrentIndex(0);
    cbCausaliDOC->setCurrentIndex(0);
    cbCliForDOC->setCurrentIndex(0);
    cbMeseDOC->setCurrentIndex(0);
    showClockYear(cbAnnoDOC, Clock::today());
    const QDate today = Clock::today();
    dtpDaDataDOC->setDate(QDate(today.year(), 1, 1));
    dtpADataDOC->setDate(QDate(today.year(), 12, 31));
    filtraSQLDoc();
}

bool DocumentiTab::hasRows() const { return m_loaded && !list->query().isEmpty(); }

// Copies the rows into maps keyed by field name. Name i is paired with value i of the record, so
// both must keep the same order. Empty unless the last read succeeded.
QList<QVariantMap> DocumentiTab::rows() const {
    QList<QVariantMap> out;
    if (!m_loaded)
        return out;
    const NamedQuery& q = list->query();
    const QStringList names = q.fieldNames();
    out.reserve(q.count());
    for (int r = 0; r < q.count(); ++r) {
        QVariantMap row;
        const QSqlRecord& rec = q.record(r);
        for (int i = 0; i < names.size(); ++i)
            row.insert(names[i], rec.value(i));
        out << row;
    }
    return out;
}

// Returns a copy of the current row with its fields by name, or of the first row when the grid has
// no current one. With no usable row the map is empty and its values read as null. Being a copy,
// it stays usable after the register is read again.
QVariantMap DocumentiTab::currentDocument() const {
    const int row = list->dbg->currentIndex().isValid() ? list->dbg->currentIndex().row() : (hasRows() ? 0 : -1);
    if (row < 0 || row >= list->rowCount())
        return {};
    QVariantMap out;
    for (const QString& f : list->query().fieldNames())
        out.insert(f, list->model().value(row, f));
    return out;
}

QString DocumentiTab::currentNumber() const {
    return currentDocument().value(L("NUMERO_DOC_INTERNO")).toString().trimmed();
}

// Selects the first row with this number, trimmed as currentNumber trims it. If the filter leaves
// the document out, or the number is empty, the selection stays as it is.
void DocumentiTab::returnTo(const QString& nDocInterno) {
    if (nDocInterno.isEmpty())
        return;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->model().value(r, L("NUMERO_DOC_INTERNO")).toString().trimmed() == nDocInterno) {
            list->selectRow(r);
            return;
        }
}

void DocumentiTab::afterChange(const QString& nDocInterno) {
    filtraSQLDoc();
    returnTo(nDocInterno);
}

void DocumentiTab::announce() {
    if (!m_state)
        return;
    // The handler connected in the constructor runs inside the emit, so the flag has to be up
    // before it and down after it. Without it each change made here would read the register a
    // second time.
    m_announcing = true;
    emit m_state->documentsChanged();
    m_announcing = false;
}

// Tells the user and answers true when the current document has an INVIATO_XML value. With no
// current document the value is null and the answer is false, so callers check hasRows first.
bool DocumentiTab::refusedWhenSent() {
    if (currentDocument().value(L("INVIATO_XML")).isNull())
        return false;
    Prompter::instance().message(sentToAgencyText(), Prompter::Kind::Warning);
    return true;
}

void DocumentiTab::nuovoDocumento() {
    const QString keep = currentNumber();
    // The entry form's callback writes into this local by reference, so it may run only while this
    // method does. It stays empty when no document is confirmed.
    QString confirmed;
    OpenRequest req;
    req.owner = this;
    req.mode = OpenMode::Insert;
    req.args.insert(L("confermato"), QVariant::fromValue(openers::DocumentConfirmed(
                                         [&confirmed](const QString& n) { confirmed = n.trimmed(); })));
    AreaRegistry::current().open(QString::fromLatin1(openers::kDocumentEntry), req);
    // The document just confirmed becomes the current one, so CREA FE and
    // INVIA MAIL act on it; when the filter leaves it out the previous stays.
    afterChange(confirmed.isEmpty() ? keep : confirmed);
    if (!confirmed.isEmpty() && currentNumber() != confirmed)
        returnTo(keep);
    announce();
}

void DocumentiTab::modificaDocumento() {
    if (!hasRows() || refusedWhenSent())
        return;
    const QString keep = currentNumber();
    if (keep.isEmpty())
        return;
    OpenRequest req;
    req.owner = this;
    req.mode = OpenMode::Edit;
    req.args.insert(L("nDocInterno"), keep);
    AreaRegistry::current().open(QString::fromLatin1(openers::kDocumentEntry), req);
    // Read again and announced whatever happened in the form, since open's outcome is not looked
    // at here.
    afterChange(keep);
    announce();
}

void DocumentiTab::eliminaDocumentoCorrente() {
    if (!hasRows())
        return;
    const QVariantMap row = currentDocument();
    if (!eliminaDocumento(row))
        return;
    // The deleted number can no longer be found, so none is passed and the read decides which row
    // is current.
    afterChange(QString());
    announce();
}

void DocumentiTab::cambiaDati(const QString& cosa) {
    if (!hasRows())
        return;
    const QVariantMap row = currentDocument();
    // Lets cambiaDatiDocumento ask for a choice without knowing the dialog: it passes the title,
    // the text and pairs of id and name, and gets back the chosen id, or nothing when the dialog
    // is cancelled.
    const auto chooser = [this](const QString& title, const QString& text,
                                const QList<QPair<qint64, QString>>& items) -> std::optional<qint64> {
        CustomDialog dlg(this);
        dlg.setWindowTitle(title);
        dlg.Visualizza = L("DOCUMENTI");
        dlg.lbSel->setText(text);
        for (const auto& it : items)
            dlg.cbSel->addItem(it.second, it.first);
        // The index is checked too, because with an empty list the missing data would convert to 0
        // and pass for a chosen id.
        if (dlg.exec() != QDialog::Accepted || dlg.cbSel->currentIndex() < 0)
            return std::nullopt;
        return dlg.cbSel->currentData().toLongLong();
    };
    if (cambiaDatiDocumento(cosa, row, chooser)) {
        afterChange(row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed());
        announce();
    }
}

bool DocumentiTab::stampaRiepilogo() {
    if (!hasRows()) {
        Prompter::instance().message(L("Nessun Record Trovato"));
        return false;
    }
    try {
        const QStringList fields = list->query().fieldNames();
        auto rows = std::make_shared<reports::MemoryRows>(fields);
        // The class name is needed because the local variable rows hides the method of the same
        // name.
        const QList<QVariantMap> shown = DocumentiTab::rows();
        for (const QVariantMap& r : shown) {
            QVariantList values;
            // Values go in by position, in the order of the field names given to MemoryRows.
            for (const QString& f : fields)
                values << r.value(f);
            rows->addRow(values);
        }
        reports::ReportModule& m = reports::MDBReport();
        m.query(L("SQLRiepilogoDocumenti")).setRows(rows);
        reports::Report& rep = m.report(L("ppRiepilogoDoc"));
        rep.parameters = registerLetterhead(shown);
        rep.loadFromFile(L("RiepilogoDocumenti.rtm"));
        return rep.print(this);
    } catch (const DbError& e) {
        Prompter::instance().message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

bool DocumentiTab::mailDocumentoCorrente() {
    const QString keep = currentNumber();
    // With no rows an empty map goes in and mailDocumento deals with it. The register is read
    // again whatever the result, so that a new INVIATO_PDF date shows in the grid.
    const bool sent = mailDocumento(hasRows() ? currentDocument() : QVariantMap(), this);
    afterChange(keep);
    return sent;
}

void DocumentiTab::visualizzaSDI() {
    const bool on = einvoice::sdiButtonsVisible(currentDocument(), hasRows());
    imgInviaASDI->setVisible(on);
    imgCreaFE->setVisible(on);
}

bool DocumentiTab::creaFECorrente() {
    if (!hasRows())
        return false;
    // Taken before afterChange, because the path in the closing message must be that of the
    // document just written, even if another row is current after the read.
    const QVariantMap row = currentDocument();
    const QString keep = currentNumber();
    if (einvoice::creaFE(row).isEmpty())
        return false;
    afterChange(keep);   // the XML column shows the file written
    Prompter::instance().message(einvoice::creaFEDoneText(einvoice::ownFilePath(row)));
    return true;
}

bool DocumentiTab::inviaASDICorrente() {
    if (!hasRows())
        return false;
    const QString keep = currentNumber();
    const bool sent = einvoice::inviaASDI(currentDocument());
    // Only a document that was sent is read again and announced; otherwise the grid is left
    // untouched.
    if (sent) {
        afterChange(keep);
        announce();
    }
    return sent;
}

bool DocumentiTab::importaFE() {
    const QString start = QDir(Installation::current().workFolder())
                              .filePath(QStringLiteral("FattureElettroniche/%1").arg(QDate::currentDate().year()));
    const QString chosen = QFileDialog::getOpenFileName(this, L("IMPORTA DOCUMENTO PASSIVO"),
                                                        QDir(start).exists() ? start : QString(),
                                                        L("Documenti XML (*.xml *.XML *.xml.p7m *.XML.P7M)"));
    if (chosen.isEmpty())
        return false;
    einvoice::EInvoiceImport imp;
    // The dialogs are attached before run, which may need them to put its questions to the user.
    einvoice::wireImportDialogs(imp, this);
    bool done = false;
    try {
        done = imp.run(chosen);
    } catch (const DbError& e) {
        Prompter::instance().message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    if (done) {
        lbInfoDOC->setText(imp.info);
        // Moves to the imported document when the filter shows it; otherwise the selection is left
        // to the read.
        afterChange(imp.nDocInterno);
        announce();
    }
    return done;
}

bool DocumentiTab::stampaModuloSDICorrente() {
    if (!hasRows())
        return false;
    return einvoice::stampaModuloSDI(currentDocument());
}

bool DocumentiTab::esportaRiepilogo() {
    // The test is on the entry's value and not its text: the blank entry has a null value and
    // gives an empty name, which stands for a register of all parties in the file's name.
    const QString party = cbCliForDOC->currentData().isNull() ? QString() : cbCliForDOC->currentText();
    const bool done = exportDocuments(rows(), party, dtpDaDataDOC->date(), dtpADataDOC->date(), [this](const QString& t) {
        lbInfoDOC->setText(t);
        // Painted at once, because the export runs inside this call and an ordinary update would
        // wait for the event loop.
        lbInfoDOC->repaint();
    });
    return done;
}

} // namespace orv::accounting
