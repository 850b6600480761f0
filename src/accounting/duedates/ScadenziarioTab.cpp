/*
 * Shows the filtered instalments in a grid with their totals, and lets the user edit, pay and
 * print them. Filter widgets become a ScadenzeFilter in currentFilter, and filtraSQLScadenze runs
 * it, fills the totals and ends in rowChanged, which loads the side panel. The panel remembers
 * which row it was loaded from and the texts it showed; postPanel compares against these, so
 * typing is written before a filter, print or row action goes on. After a write, afterPayment
 * reads the list again, finds the row by its id and tells the rest of the window. Two flags guard
 * against feedback: m_loading while dates are set by code, m_announcing while the tab emits its
 * own change.
 */
#include "ScadenziarioTab.h"

#include "accounting/DocumentPrint.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/editors/Periods.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/grids/RegisterView.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::accounting {

namespace {

// The filter for today serves to give the definition a complete statement, and its binds are
// thrown away: filtraSQLScadenze sets the statement again together with its own values.
ListDef scadenzeList() {
    ListDef d;
    d.query.name = QStringLiteral("SQLScadenziario");
    QVariantMap ignored;
    d.query.sql = scadenzeSql(ScadenzeFilter{{}, {}, {}, {}, Clock::today(), Clock::today()}, ignored);
    d.query.table = QStringLiteral("SCADENZIARIO");
    // The fields must be names that scadenzeSql selects, aliases such as NOME_AZ included.
    // ScadDelegate hands them on to scadenzeCellLook, so renaming one also switches off its colour
    // rule.
    d.columns = {{QStringLiteral("NOME_AZ"), QStringLiteral("Azienda"), 80},
                 {QStringLiteral("TIPO_DOC"), QStringLiteral("Tipo Documento"), 100},
                 {QStringLiteral("DATA_DOC"), QStringLiteral("Data Doc."), 82, ColumnFormat::Date},
                 {QStringLiteral("NR_DOC_FINALE"), QStringLiteral("N. Doc"), 45},
                 {QStringLiteral("NOME_CLIFOR"), QStringLiteral("Cli - For"), 104},
                 {QStringLiteral("NUMERO_RATA"), QStringLiteral("N.Rata"), 50},
                 {QStringLiteral("DATA_SCADENZA"), QStringLiteral("Scadenza"), 82, ColumnFormat::Date},
                 {QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Pagata"), 82, ColumnFormat::Date},
                 {QStringLiteral("IMPORTO_RATA"), QStringLiteral("Importo Rata"), 88, ColumnFormat::Decimal, 2}};
    d.gridName = QStringLiteral("dbgScad");
    d.title = QStringLiteral("SCADENZIARIO");
    d.csvName = QStringLiteral("Scadenziario");
    return d;
}

// Paints the grid's cells by the tab's rules (company colour, paid state,
// document type, highlight).
class ScadDelegate : public QStyledItemDelegate {
public:
    // The list is the parent and so deletes the delegate; a view does not take ownership of the
    // delegate it is given. The state is borrowed and may be null, in which case no highlight is
    // drawn.
    ScadDelegate(RegisterView* list, AccountingWindowState* state) : QStyledItemDelegate(list), m_list(list), m_state(state) {}
    // Finds the column's field and the row's values, asks scadenzeCellLook for the colours, fills
    // the ground itself and leaves the text to the base class.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString field = m_list->def().columns.value(index.column()).field;
        const RowValues row = m_list->model().rowValues(index.row());
        const ScadenzeCellLook look = scadenzeCellLook(field, row, m_state);
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // An invalid background means that the rule sets none; the dark ground then stands in, and
        // the text colour is chosen to be readable on it.
        const QColor ground = look.background.isValid() ? look.background : QColor(52, 55, 62);
        // A selected cell is not filled, so that the selection colour shows.
        if (!(o.state & QStyle::State_Selected))
            p->fillRect(o.rect, ground);
        o.backgroundBrush = Qt::NoBrush;
        // The rule's text colour stays readable on its ground and on the selection.
        o.palette.setColor(QPalette::Text, readableOn(look.font, ground));
        o.palette.setColor(QPalette::HighlightedText, readableOn(look.font, o.palette.color(QPalette::Highlight)));
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    RegisterView* m_list;
    AccountingWindowState* m_state;
};

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// documentFigures leaves a sum null where there is nothing to add; the panel shows that as zero.
QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("0,00") : db::figure(v).shown(2); }

} // namespace

// Builds the filter row, the grid and the side column, then the row panel, and connects the
// signals last, when the widgets they use exist. The state may be null: the tab then has no
// highlight, and prepare is not registered.
ScadenziarioTab::ScadenziarioTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("tsScadenziario"));
    auto* main = new QVBoxLayout(this);

    auto* gbFiltro = new QGroupBox(QStringLiteral("FILTRO"), this);
    auto* fl = new QGridLayout(gbFiltro);
    cbTipoDocSCAD = new QComboBox(gbFiltro);
    cbTipoDocSCAD->setObjectName(QStringLiteral("cbTipoDocSCAD"));
    // The blank first entry means every type. The other texts are compared with TIPO_DOC as they
    // stand, so they must match the stored values exactly.
    cbTipoDocSCAD->addItems({QString(), QStringLiteral("FATTURA"), QStringLiteral("FATTURA FOR"),
                             QStringLiteral("NOTA CREDITO"), QStringLiteral("NOTA CREDITO FOR")});
    cbAziendaScad = new QComboBox(gbFiltro);
    cbAziendaScad->setObjectName(QStringLiteral("cbAziendaScad"));
    cbCausaleScad = new QComboBox(gbFiltro);
    cbCausaleScad->setObjectName(QStringLiteral("cbCausaleScad"));
    cbCliForScad = new QComboBox(gbFiltro);
    cbCliForScad->setObjectName(QStringLiteral("cbCliForScad"));
    cbMeseScad = new QComboBox(gbFiltro);
    cbMeseScad->setObjectName(QStringLiteral("cbMeseScad"));
    // The blank entry means no month and shifts the names by one, so GENNAIO has index 1 and the
    // current index can go straight to monthRange and be set from a date's month.
    cbMeseScad->addItem(QString());
    cbMeseScad->addItems(monthItems());
    cbAnnoScad = new QComboBox(gbFiltro);
    cbAnnoScad->setObjectName(QStringLiteral("cbAnnoScad"));
    addYearItems(cbAnnoScad, yearItems(Clock::today()), Clock::today());
    dtpDaDataScad = picker(gbFiltro, "dtpDaDataScad");
    dtpADataScad = picker(gbFiltro, "dtpADataScad");
    // The three radio buttons exclude one another because they share the group box as parent.
    rbTutteScad = new QRadioButton(QStringLiteral("Tutti"), gbFiltro);
    rbTutteScad->setObjectName(QStringLiteral("rbTutteScad"));
    rbTutteScad->setChecked(true);
    rbPagatiScad = new QRadioButton(QStringLiteral("Pagati"), gbFiltro);
    rbPagatiScad->setObjectName(QStringLiteral("rbPagatiScad"));
    rbNONPagatiScad = new QRadioButton(QStringLiteral("NON Pagati"), gbFiltro);
    rbNONPagatiScad->setObjectName(QStringLiteral("rbNONPagatiScad"));
    Image10 = new QPushButton(QStringLiteral("REFRESH RIEPILOGO"), gbFiltro);
    hoverPicture(Image10, QStringLiteral("118_"));
    Image10->setObjectName(QStringLiteral("Image10"));
    imgFiltroScad = new QPushButton(QStringLiteral("RESET FILTRO"), gbFiltro);
    hoverPicture(imgFiltroScad, QStringLiteral("116_"));
    imgFiltroScad->setObjectName(QStringLiteral("imgFiltroScad"));
    imgEvidenziaSCAD = new QPushButton(QStringLiteral("EVIDENZIA DATE"), gbFiltro);
    hoverPicture(imgEvidenziaSCAD, QStringLiteral("119_"));
    imgEvidenziaSCAD->setObjectName(QStringLiteral("imgEvidenziaSCAD"));
    imgStampaSca = new QPushButton(QStringLiteral("Stampa"), gbFiltro);
    imgStampaSca->setObjectName(QStringLiteral("imgStampaSca"));
    hoverPicture(imgStampaSca, QStringLiteral("Stampa_"));
    auto label = [&](const char* t) { return new QLabel(QString::fromUtf8(t), gbFiltro); };
    fl->addWidget(label("Tipo Documento"), 0, 0);
    fl->addWidget(cbTipoDocSCAD, 1, 0);
    fl->addWidget(label("Azienda"), 0, 1);
    fl->addWidget(cbAziendaScad, 1, 1);
    fl->addWidget(label("Causale"), 0, 2);
    fl->addWidget(cbCausaleScad, 1, 2);
    fl->addWidget(label("Cliente - Fornitore"), 0, 3);
    fl->addWidget(cbCliForScad, 1, 3);
    fl->addWidget(label("Mese"), 0, 4);
    fl->addWidget(cbMeseScad, 1, 4);
    fl->addWidget(label("Anno"), 0, 5);
    fl->addWidget(cbAnnoScad, 1, 5);
    fl->addWidget(label("Da Data Scadenza"), 0, 6);
    fl->addWidget(dtpDaDataScad, 1, 6);
    fl->addWidget(label("A Data Scadenza"), 0, 7);
    fl->addWidget(dtpADataScad, 1, 7);
    auto* rb = new QHBoxLayout;
    rb->addWidget(rbTutteScad);
    rb->addWidget(rbPagatiScad);
    rb->addWidget(rbNONPagatiScad);
    rb->addStretch();
    rb->addWidget(Image10);
    rb->addWidget(imgFiltroScad);
    rb->addWidget(imgEvidenziaSCAD);
    rb->addWidget(imgStampaSca);
    fl->addLayout(rb, 2, 0, 1, 8);
    main->addWidget(gbFiltro);

    auto* middle = new QHBoxLayout;
    list = new RegisterView(scadenzeList(), this);
    list->dbg->setItemDelegate(new ScadDelegate(list, state));
    // The list takes two thirds of the row, so its last column ("Importo
    // Rata") stands whole inside the grid at 1366x768.
    middle->addWidget(list, 2);

    auto* side = new QVBoxLayout;
    auto* gbTot = new QGroupBox(QStringLiteral("TOTALI DA FILTRO"), this);
    auto* tl = new QGridLayout(gbTot);
    ePagatoScad = readOnly(gbTot, "ePagatoScad");
    eNONPagatoScad = readOnly(gbTot, "eNONPagatoScad");
    eResiduoScad = readOnly(gbTot, "eResiduoScad");
    // Hidden, yet still filled with the difference at each reading of the list.
    eResiduoScad->setVisible(false);
    // Side by side, as the other groups of the column: the whole column
    // fits a laptop screen with the register's buttons under the list.
    tl->addWidget(new QLabel(QStringLiteral("PAGATO"), gbTot), 0, 0);
    tl->addWidget(ePagatoScad, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("NON PAGATO"), gbTot), 0, 2);
    tl->addWidget(eNONPagatoScad, 0, 3);
    tl->addWidget(eResiduoScad, 1, 3);
    side->addWidget(gbTot);

    gbModificaPag = new QGroupBox(QStringLiteral("MODIFICHE ALLA RATA SELEZIONATA"), this);
    gbModificaPag->setObjectName(QStringLiteral("gbModificaPag"));
    auto* ml = new QGridLayout(gbModificaPag);
    DBEdit1 = new QLineEdit(gbModificaPag);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The same column whose length salvaImportoNote checks before it writes the note.
    bindTextToColumn(DBEdit1, QStringLiteral("SCADENZIARIO"), QStringLiteral("NOTE"), QStringLiteral("Note Pagamento"));
    DBEdit2 = new QLineEdit(gbModificaPag);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    // The amount is kept to the cent, whatever its column keeps.
    // (A credit note's instalments are negative.)
    holdFigure(DBEdit2, kRataDecimals, QStringLiteral("Importo Rata"), FigureKind::Signed);
    DBEdit3 = readOnly(gbModificaPag, "DBEdit3");
    dtpDataScadenzaMOD = picker(gbModificaPag, "dtpDataScadenzaMOD");
    dtpDataPagamentoMOD = picker(gbModificaPag, "dtpDataPagamentoMOD");
    ml->addWidget(new QLabel(QStringLiteral("Note Pagamento"), gbModificaPag), 0, 0);
    ml->addWidget(DBEdit1, 0, 1, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Importo Rata"), gbModificaPag), 1, 0);
    ml->addWidget(DBEdit2, 1, 1);
    ml->addWidget(new QLabel(QStringLiteral("Pagamento"), gbModificaPag), 1, 2);
    ml->addWidget(DBEdit3, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Data Scadenza"), gbModificaPag), 2, 0);
    ml->addWidget(dtpDataScadenzaMOD, 2, 1);
    ml->addWidget(new QLabel(QStringLiteral("Data Pagamento"), gbModificaPag), 2, 2);
    ml->addWidget(dtpDataPagamentoMOD, 2, 3);
    side->addWidget(gbModificaPag);

    auto* gbDoc = new QGroupBox(QStringLiteral("DOCUMENTO SELEZIONATO"), this);
    auto* dl = new QGridLayout(gbDoc);
    eNumero = readOnly(gbDoc, "eNumeroDocScad");
    eData = readOnly(gbDoc, "eDataDocScad");
    eTotale = readOnly(gbDoc, "eTotaleDocScad");
    ePagatoDoc = readOnly(gbDoc, "ePagatoDocScad");
    eNonPagatoDoc = readOnly(gbDoc, "eNonPagatoDocScad");
    eTipoDoc = readOnly(gbDoc, "eTipoDocScad");
    // Read as UTF-8 below because of the euro sign in one label.
    const QList<QPair<const char*, QLineEdit*>> docFields = {
        {"Numero", eNumero}, {"Data", eData}, {"Totale € Documento", eTotale},
        {"Pagato", ePagatoDoc}, {"Non Pagato", eNonPagatoDoc}, {"Tipo Documento", eTipoDoc}};
    // Two label and field pairs to a row: i = 3 goes to row 1, with its label in column 2 and its
    // field in column 3.
    for (int i = 0; i < docFields.size(); ++i) {
        dl->addWidget(new QLabel(QString::fromUtf8(docFields[i].first), gbDoc), i / 2, (i % 2) * 2);
        dl->addWidget(docFields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    side->addWidget(gbDoc);

    auto* gbPag = new QGroupBox(QStringLiteral("REGISTRA PAGAMENTO"), this);
    auto* pl = new QGridLayout(gbPag);
    // This picker only supplies the date for PAGATA and writes nothing when changed, unlike
    // dtpDataPagamentoMOD, which starts a change of the stored date as soon as its editing is
    // finished.
    dtpDataPagamento = picker(gbPag, "dtpDataPagamento");
    btPagata = new QPushButton(QStringLiteral("PAGATA"), gbPag);
    btPagata->setObjectName(QStringLiteral("btPagata"));
    btNonPagata = new QPushButton(QStringLiteral("NON PAGATA"), gbPag);
    btNonPagata->setObjectName(QStringLiteral("btNonPagata"));
    pl->addWidget(new QLabel(QStringLiteral("Data Pagamento"), gbPag), 0, 0);
    pl->addWidget(dtpDataPagamento, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Registra la Rata come.."), gbPag), 1, 0);
    pl->addWidget(btPagata, 1, 1);
    pl->addWidget(btNonPagata, 1, 2);
    side->addWidget(gbPag);
    side->addStretch();
    middle->addLayout(side, 1);
    main->addLayout(middle, 1);

    // Keeps long company or customer names from widening the filter row.
    for (QComboBox* cb : {cbAziendaScad, cbCausaleScad, cbCliForScad})
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // Another row chosen, a filter, a print first post what is typed in the
    // panel, or keep the row and the typing when it is refused; the payment
    // and the dates post it themselves (actOnRow).
    m_rows = new RowPanel(this, {DBEdit2, DBEdit1}, [this] {
        // Copies from before the post: postPanel moves the members on to the new values when it
        // writes, so a difference afterwards shows that something was stored.
        const qint64 id = m_editId;
        const QString amount = m_editAmount, note = m_editNote;
        if (!postPanel())
            return false;
        // What was posted is read again, with the totals it changes.
        if (id > 0 && (amount != m_editAmount || note != m_editNote))
            afterPayment(id);
        return true;
    });
    m_rows->guardRows(list->dbg);
    m_rows->guardActions({Image10, imgFiltroScad, imgEvidenziaSCAD, imgStampaSca, cbTipoDocSCAD, cbAziendaScad,
                          cbCausaleScad, cbCliForScad, cbMeseScad, cbAnnoScad, dtpDaDataScad, dtpADataScad,
                          rbTutteScad, rbPagatiScad, rbNONPagatiScad});
    // These two go through actOnRow, which posts the panel itself and then reads the list once for
    // both changes.
    m_rows->postsItself({btPagata, btNonPagata});

    connect(Image10, &QPushButton::clicked, this, &ScadenziarioTab::filtraSQLScadenze);
    connect(imgFiltroScad, &QPushButton::clicked, this, &ScadenziarioTab::resetFiltro);
    connect(imgEvidenziaSCAD, &QPushButton::released, this, &ScadenziarioTab::evidenzia);
    // What is typed is posted first, so that the printout shows it; a refused value stops the
    // print.
    connect(imgStampaSca, &QPushButton::clicked, this, [this] {
        if (!postPanel())
            return;
        if (list->rowCount() == 0) {
            Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
            return;
        }
        stampa();
    });
    // activated comes from the user's choice and not from setCurrentIndex, which is why
    // resetFiltro calls monthOrYearChosen itself. Choosing a month or year moves the two dates but
    // does not read the list.
    connect(cbMeseScad, &QComboBox::activated, this, &ScadenziarioTab::monthOrYearChosen);
    connect(cbAnnoScad, &QComboBox::activated, this, &ScadenziarioTab::monthOrYearChosen);
    // Tied to the view's present selection model: giving the view another model would replace that
    // one, and this connection would have to be made again.
    connect(list->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ScadenziarioTab::rowChanged);
    // Opens the document of the current row; a row without an internal number opens nothing.
    connect(list->dbg, &QTableView::doubleClicked, this, [this] {
        const QString n = currentValue(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
        if (!n.isEmpty())
            PrintDocGest(n, QString(), QString(), true, false, this);
    });
    // The amount takes the cents when its field is left: what it shows is what is stored.
    connect(DBEdit2, &QLineEdit::editingFinished, this, [this] {
        // A refused amount gives the field back the amount stored.
        if (m_amountUnread)
            return;
        const TakenFigure taken = leaveFigure(DBEdit2);
        // Going back to m_editAmount makes the field equal to what postPanel compares with, so the
        // refused text is not posted later.
        if (!taken.ok()) {
            Prompter::instance().message(taken.refusal, Prompter::Kind::Warning);
            DBEdit2->setText(m_editAmount);
        }
    });
    // Every action on the row first posts what is typed in its panel (the
    // amount, the note), or is refused with it and does nothing; the list
    // reads again where either wrote.
    connect(btPagata, &QPushButton::clicked, this, [this] {
        actOnRow([this](qint64 id) { return registraPagata(id, dtpDataPagamento->date()); });
    });
    connect(btNonPagata, &QPushButton::clicked, this, [this] { actOnRow(registraNonPagata); });
    // editingFinished also comes when the field is merely left, so a date equal to the stored one
    // is ignored. Without a current row there is nothing to change.
    connect(dtpDataPagamentoMOD, &QDateEdit::editingFinished, this, [this] {
        if (m_loading || currentId() <= 0 ||
            dtpDataPagamentoMOD->date() == currentValue(QStringLiteral("DATA_PAGAMENTO")).toDate())
            return;
        // After a No, a refused panel or a failed write the pickers go back to the row's stored
        // dates, so the screen does not show a date that was not saved.
        if (!actOnRow([this](qint64 id) { return modificaDataPagamento(id, dtpDataPagamentoMOD->date()); }))
            setDateinModifica();
    });
    connect(dtpDataScadenzaMOD, &QDateEdit::editingFinished, this, [this] {
        if (m_loading || currentId() <= 0 ||
            dtpDataScadenzaMOD->date() == currentValue(QStringLiteral("DATA_SCADENZA")).toDate())
            return;
        if (!actOnRow([this](qint64 id) { return modificaDataScadenza(id, dtpDataScadenzaMOD->date()); }))
            setDateinModifica();
    });
    // Both connections to the rest of the window need the state: the preparation of the tab and
    // the news that documents have changed.
    if (state) {
        state->prepareTab(this, [this] { prepare(); });
        // A document deleted or changed in the register: its due dates read again.
        connect(state, &AccountingWindowState::documentsChanged, this, [this] {
            // A list not read yet reads at its first showing.
            if (!m_announcing && list->query().isOpen())
                filtraSQLScadenze();
        });
    }
}

// Prints the rows the grid holds, copied into memory for the report. That is the list as last
// read: filter boxes altered since then have no effect until it is refreshed. False stands for an
// empty list or a database error; otherwise the result is the report's own.
bool ScadenziarioTab::stampa() {
    NamedQuery& q = list->query();
    try {
        // Comes before the count and the copy, which both go over the rows the query holds.
        q.fetchAll();
        if (q.count() == 0) {
            Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
            return false;
        }
        // The names are taken from the first record, so a column added to scadenzeSql reaches the
        // report without a change here. Reading record 0 needs at least one row, hence the test
        // before it.
        QStringList fields;
        const QSqlRecord layout = q.record(0);
        for (int i = 0; i < layout.count(); ++i)
            fields << layout.fieldName(i);
        auto rows = std::make_shared<reports::MemoryRows>(fields);
        for (int r = 0; r < q.count(); ++r) {
            QVariantList values;
            for (const QString& name : fields)
                values << q.value(r, name);
            rows->addRow(values);
        }
        reports::ReportModule& m = reports::MDBReport();
        // The rows, the letterhead and the layout are put in place before print uses them.
        m.query(QStringLiteral("SQLScadenziarioStampa")).setRows(rows);
        reports::Report& rep = m.report(QStringLiteral("ppScadenze"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("Scadenziario.rtm"));
        // Lives until the return, so the grid stays paused for the whole print.
        GridPause held(list->dbg);
        return rep.print(this);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// The statement must take :ACCOUNT and name its columns ID and NOME. When the read fails the error
// is shown and the combo keeps its blank entry, so the tab still works without that filter.
void ScadenziarioTab::fillCombo(QComboBox* cb, const QString& sql) {
    cb->clear();
    // The entry's null data reaches ScadenzeFilter through currentData, where null means no
    // condition.
    cb->addItem(QString(), QVariant());
    try {
        for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}}))
            cb->addItem(r.value(QStringLiteral("NOME")).toString(), r.value(QStringLiteral("ID")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// The combos are filled before resetFiltro, which selects their blank entries and then reads the
// list with them. Filling them again drops an earlier choice.
void ScadenziarioTab::prepare() {
    fillCombo(cbAziendaScad, QStringLiteral("SELECT ID, NOME_BREVE AS NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"));
    fillCombo(cbCausaleScad, QStringLiteral("SELECT ID, DESCRIZIONE AS NOME FROM CAUSALI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"));
    fillCombo(cbCliForScad, QStringLiteral("SELECT ID, NOME_BREVE AS NOME FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"));
    resetFiltro();
}

// Reads the widgets as they are now. The type goes by its text, while company, reason and customer
// or supplier go by the id stored with the entry.
ScadenzeFilter ScadenziarioTab::currentFilter() const {
    ScadenzeFilter f;
    f.tipoDoc = cbTipoDocSCAD->currentText();
    f.azienda = cbAziendaScad->currentData();
    f.causale = cbCausaleScad->currentData();
    f.cliFor = cbCliForScad->currentData();
    f.da = dtpDaDataScad->date();
    f.a = dtpADataScad->date();
    f.paid = rbPagatiScad->isChecked()     ? ScadenzeFilter::Paid::Pagati
             : rbNONPagatiScad->isChecked() ? ScadenzeFilter::Paid::NonPagati
                                            : ScadenzeFilter::Paid::Tutti;
    return f;
}

// The one place where the list is read, for the refresh button, the reset, the reading after a
// write and a change announced by the window. If the panel's text is refused it stops, and list
// and typing stay as they are.
void ScadenziarioTab::filtraSQLScadenze() {
    if (!postPanel())
        return;
    const ScadenzeFilter f = currentFilter();
    QVariantMap binds;
    NamedQuery& q = list->query();
    const QString sql = scadenzeSql(f, binds);
    // Text and binds must come from the same call, since the placeholders depend on which filters
    // are set.
    q.setStatement(sql, binds);
    list->refresh();
    // If the totals fail, the error is shown and they stay at zero, while the list already read
    // remains.
    ScadenzeTotals t;
    try {
        t = scadenzeTotals(f);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    const bool any = q.count() > 0;
    ePagatoScad->setText(any ? t.pagato.toItalian(2) : QStringLiteral("0"));
    eNONPagatoScad->setText(any ? t.nonPagato.toItalian(2) : QStringLiteral("0"));
    eResiduoScad->setText(any ? t.differenza().toItalian(2) : QStringLiteral("0"));
    gbModificaPag->setVisible(any);
    // Gives the panel a row to show when the reading left none current.
    if (any && list->currentRow() < 0)
        list->selectRow(0);
    // Called directly because currentRowChanged is silent when the current row stays the same,
    // though its values may have been read anew.
    rowChanged();
}

// With 2024 and MARZO the range becomes 01/03/2024 to 31/03/2024; with the blank month it is the
// whole of 2024.
void ScadenziarioTab::monthOrYearChosen() {
    const auto r = monthRange(cbAnnoScad->currentText().toInt(), cbMeseScad->currentIndex());
    dtpDaDataScad->setDate(r.first);
    dtpADataScad->setDate(r.second);
}

// Returns to the instalments due in the current month, with no other condition, and reads them.
// The typed text is posted first: a refusal leaves the filter unchanged.
void ScadenziarioTab::resetFiltro() {
    if (!postPanel())
        return;
    cbTipoDocSCAD->setCurrentIndex(0);
    cbAziendaScad->setCurrentIndex(0);
    cbCausaleScad->setCurrentIndex(0);
    cbCliForScad->setCurrentIndex(0);
    rbTutteScad->setChecked(true);
    const QDate today = Clock::today();
    // The month number is the index itself, thanks to the blank first entry.
    cbMeseScad->setCurrentIndex(today.month());
    // findText gives -1 for a year that is not offered; the first entry is taken then, so the
    // combo is not left without a year.
    cbAnnoScad->setCurrentIndex(qMax(0, cbAnnoScad->findText(QString::number(today.year()))));
    monthOrYearChosen();
    filtraSQLScadenze();
}

// Gives the documents in the list their highlight colours. The result lives in the window state,
// where the delegate looks it up, and stays until the next press replaces it.
void ScadenziarioTab::evidenzia() {
    if (!m_state)
        return;
    NamedQuery& q = list->query();
    // Fetched to the end first, so that rows the user has not scrolled to get a key too.
    q.fetchAll();
    QList<QVariantMap> rows;
    for (int i = 0; i < q.count(); ++i)
        rows << QVariantMap{{QStringLiteral("AZIENDA"), q.value(i, QStringLiteral("AZIENDA"))},
                            {QStringLiteral("TIPO_DOC"), q.value(i, QStringLiteral("TIPO_DOC"))},
                            {QStringLiteral("NUMERO_DOC_INTERNO"), q.value(i, QStringLiteral("NUMERO_DOC_INTERNO"))}};
    evidenziaDate(*m_state, rows);
    // The model has not changed, only the state the delegate reads, so the view must be told to
    // repaint.
    list->dbg->viewport()->update();
}

// Without a current row the null value converts to 0, which callers treat as no row.
qint64 ScadenziarioTab::currentId() const { return currentValue(QStringLiteral("ID")).toLongLong(); }

QVariant ScadenziarioTab::currentValue(const QString& field) const {
    const int row = list->currentRow();
    return row < 0 ? QVariant() : list->model().value(row, field);
}

// Sets the three pickers from the current row. PAGATA is offered the due date, while the edit
// field shows the recorded payment date or, for an unpaid row, today. Due 31/03, unpaid, with
// today 10/04: the due date and PAGATA pickers show 31/03, the edit field 10/04.
void ScadenziarioTab::setDateinModifica() {
    m_loading = true;
    const QDate today = Clock::today();
    if (list->currentRow() < 0) {
        dtpDataScadenzaMOD->setDate(today);
        dtpDataPagamento->setDate(today);
        dtpDataPagamentoMOD->setDate(today);
    } else {
        const QDate due = currentValue(QStringLiteral("DATA_SCADENZA")).toDate();
        const QDate paid = currentValue(QStringLiteral("DATA_PAGAMENTO")).toDate();
        dtpDataScadenzaMOD->setDate(due);
        dtpDataPagamento->setDate(due);
        dtpDataPagamentoMOD->setDate(paid.isValid() ? paid : today);
    }
    m_loading = false;
}

// What is typed in the panel (the amount, the note) posted to the row it
// edits: true when there was nothing to post or it is stored; false when it
// is refused (told naming the field), the typing kept for the user to mend.
bool ScadenziarioTab::postPanel() {
    // Zero means that no row is loaded, or that afterPayment has set the panel aside for a new
    // reading.
    if (m_editId <= 0)
        return true;
    // The amount is compared as text with what rowChanged put there, so a row that was merely
    // looked at is not written.
    const QString amount = figureFieldText(DBEdit2).trimmed(), note = DBEdit1->text();
    if (amount == m_editAmount && note == m_editNote)
        return true;
    // An unreadable amount is passed as nullopt, so the note can be saved without touching the
    // stored figure.
    if (!salvaImportoNote(m_editId, m_amountUnread ? std::nullopt : std::optional(amount), note))
        return false;
    // Moved on after a successful write: a second call then finds nothing to post, and callers see
    // from the change that something was stored.
    m_editAmount = amount;
    m_editNote = note;
    return true;
}

// Runs one change on the current row after posting its panel; a refused panel stops the action
// before its question appears. The result speaks for the action alone, so it can be false although
// the panel was written.
bool ScadenziarioTab::actOnRow(const std::function<bool(qint64)>& action) {
    const qint64 id = currentId();
    if (id <= 0)
        return false;
    // Kept to detect a post, which replaces the two members.
    const QString amount = m_editAmount, note = m_editNote;
    if (!postPanel())
        return false;
    const bool posted = amount != m_editAmount || note != m_editNote;
    const bool done = action(id);
    // Also read again when the user says No but the amount or note was just posted, because the
    // grid and the totals would otherwise show the old figures.
    if (done || posted)
        afterPayment(id);
    return done;
}

// Loads the side panel from the current row, or empties it when there is none. It overwrites the
// fields, so typed text must be posted or given up before this runs.
void ScadenziarioTab::rowChanged() {
    setDateinModifica();
    const bool any = list->currentRow() >= 0;
    auto text = [&](const char* f) { return any ? currentValue(QString::fromLatin1(f)).toString() : QString(); };
    auto date = [&](const char* f) {
        return any ? currentValue(QString::fromLatin1(f)).toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    eNumero->setText(text("NUMERO_DOC"));
    eData->setText(date("DATA_DOC"));
    // Starts with null figures, so a failed read shows its error and then zeros, not the figures
    // of the row before.
    DocumentFigures doc;
    if (any)
        try {
            doc = documentFigures(currentValue(QStringLiteral("NUMERO_DOC_INTERNO")));
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
        }
    eTotale->setText(any ? money(doc.total) : QString());
    ePagatoDoc->setText(any ? money(doc.paid) : QString());
    eNonPagatoDoc->setText(any ? money(doc.unpaid) : QString());
    eTipoDoc->setText(text("TIPO_DOC"));
    DBEdit3->setText(text("NOME_PAG"));
    // An amount past what the program computes with shows whole and
    // read-only, with a hint; the note beside it is still written alone.
    const db::StoredFigure amount = db::figure(any ? currentValue(QStringLiteral("IMPORTO_RATA")) : QVariant());
    m_amountUnread = any && !amount.isRead();
    // No row gives an empty text and a stored null a zero. The same text goes into the field and
    // into the member: if the two were formatted differently, merely leaving the row would count
    // as an edit.
    m_editAmount = !any ? QString() : amount.isNull() ? Decimal().toItalian(2, false) : amount.shown(2, false);
    m_editNote = text("NOTE");
    DBEdit2->setText(m_editAmount);
    DBEdit2->setReadOnly(m_amountUnread);
    DBEdit2->setToolTip(m_amountUnread ? db::notReadHint() : QString());
    DBEdit1->setText(m_editNote);
    // The row being edited is remembered apart from the grid's current row, so typed text goes to
    // the row it was loaded from even if the selection moves.
    m_editId = any ? currentId() : 0;
    if (m_rows)
        m_rows->loaded();
}

// Reads everything again after a write to the row with this id, puts the selection back on it and
// announces the change.
void ScadenziarioTab::afterPayment(qint64 id) {
    // Must come first: filtraSQLScadenze begins with postPanel, which returns at once for id 0 and
    // so cannot write or refuse the panel's text during this reading.
    m_editId = 0;
    filtraSQLScadenze();
    // Searched by id because a new due date can move the row. It may also be gone, as when an
    // instalment is paid under the NON Pagati filter; the selection then stays as the reading left
    // it.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->idAt(r).toLongLong() == id) {
            list->selectRow(r);
            break;
        }
    emit paymentsChanged();
    if (m_state) {
        // The tab listens to this signal too, and its handler runs within the emit. The flag makes
        // it skip a second reading of the list just read.
        m_announcing = true;
        emit m_state->documentsChanged();
        m_announcing = false;
    }
}

} // namespace orv::accounting
