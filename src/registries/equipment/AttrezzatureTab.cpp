/*
 * Builds the equipment page and the portal page, along with the list definition, cell colours,
 * deletion and summary print behind them. On the equipment page the list leads: when its current
 * record changes, that machine's pictures are loaded again and, with the live box ticked, its
 * maintenance or documents too. Those two grids show shared named queries, so each view gets its
 * models once and later calls just read the query again for another machine. Saving a document can
 * write its due date and amount back into the machine. On the portal page each combo entry carries
 * the values its pictures need, so choosing one reads no machine record again.
 */
#include "registries/equipment/AttrezzatureTab.h"
#include "toolkit/AreaRegistry.h"
#include "base/Latin1.h"

#include "registries/equipment/Attrezzatura.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "land/editors/AziendaPriceList.h"
#include "land/browser/IdBusy.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/Conversions.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/net/MapView.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace orv::registries {

namespace {

const char* const kTableAttrezzatureTab = "ATTREZZATURE";

ListColumn colAttrezzatureTab(const char* field, const QString& title, int width) { return ListColumn{latin1(field), title, width}; }

// The label has a fixed size and scales its contents, so a picture of other proportions is
// stretched to 210 by 150. The parent owns the label; the object name lets it be found by name.
QLabel* pictureAttrezzatureTab(QWidget* parent, const char* name) {
    auto* img = new QLabel(parent);
    img->setObjectName(QLatin1String(name));
    img->setFixedSize(210, 150);
    img->setScaledContents(true);
    img->setFrameShape(QFrame::Box);
    return img;
}

// Returns an invalid colour for an empty name and for "clWindowText", which callers take as "keep
// the normal text colour". Any other name goes through colorFromName.
QColor companyColour(const QVariant& v) {
    const QString name = v.toString().trimmed();
    if (name.isEmpty() || name == QLatin1String("clWindowText"))
        return {};
    return colorFromName(name);
}

// The titled columns of the documents, coloured by due date.
class DueDocuments : public land::TitledColumns {
public:
    using land::TitledColumns::TitledColumns;
    // Column of the due date in the source query; -1, also the result of a failed lookup by name,
    // turns the colouring off.
    int dueColumn = -1;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && dueColumn >= 0) {
            // The date is taken from the identity proxy with the edit role, past the titled
            // columns' own data(), so that it arrives as a value and not as formatted text. An
            // identity proxy keeps rows and columns, so the source column number holds here.
            const QDate due = QIdentityProxyModel::data(this->index(index.row(), dueColumn), Qt::EditRole).toDate();
            // Strictly before today: a document due on 10 March is still normal on that day and
            // red from 11 March. A missing date is invalid and leaves the colour to the base
            // class.
            if (due.isValid() && due < Clock::today())
                return QColor(Qt::red);
        }
        return land::TitledColumns::data(index, role);
    }
};

// A click on a title sorts the grid by that column's values: ascending, then
// descending on the next click of the same column.
void sortOnTitleClick(QTableView* view) {
    // The view must already have its model and its column layout, because the sorting model is put
    // on top of what is there. A second call on the same view would stack another sorting model on
    // the first.
    auto* sorted = new ValueSortModel(view);
    sorted->setSourceModel(view->model());
    QHeaderView* h = view->horizontalHeader();
    // The hidden columns and the title order stay as the grid set them.
    QList<int> order, hidden;
    // Read before setModel below, which makes the header build its sections anew and so loses the
    // order and the hidden columns.
    for (int v = 0; v < h->count(); ++v)
        order << h->logicalIndex(v);
    for (int c = 0; c < h->count(); ++c)
        if (view->isColumnHidden(c))
            hidden << c;
    view->setModel(sorted);
    for (int c : hidden)
        view->setColumnHidden(c, true);
    // The visual position is asked again at each step because every move shifts the sections
    // between. With the saved order 2, 0, 1 the first step brings column 2 to the front; 0 and 1
    // are then already at positions 1 and 2, so their moves change nothing.
    for (int v = 0; v < order.size(); ++v)
        h->moveSection(h->visualIndex(order.at(v)), v);
    HeadingSort::install(view);
}

const char* const kPortalHostKey = "Web/Atr40Host";
const char* const kPortalHostDefault = "https://atr40.orvantia.example";

} // namespace

// Meant to be called once for a view: it stacks the colouring and sorting models and connects the
// click, so a second call would make one click open the document twice. The query must already be
// open enough to name its fields, since titles, hidden columns and the due date column are looked
// up by name.
void showMachineDocuments(QTableView* view, NamedQuery* q) {
    const QStringList fields{latin1("TIPO_DOCUMENTO"), latin1("DATA_SCADENZA"), latin1("IMPORTO"), latin1("NOTE")};
    const QStringList captions{QStringLiteral("Tipo Doc."), QStringLiteral("Data Scad."), QStringLiteral("Importo"),
                               QStringLiteral("Note")};
    auto* t = new DueDocuments(view);
    t->setSourceModel(q);
    const QStringList names = q->fieldNames();
    t->dueColumn = int(names.indexOf(latin1("DATA_SCADENZA")));
    // Titles are keyed by the query's own column number, so the statement may return its fields in
    // any order. A field that is not one of the four gets no title here and is hidden below.
    for (int c = 0; c < names.size(); ++c)
        if (const int at = int(fields.indexOf(names.at(c))); at >= 0)
            t->titles.insert(c, captions.at(at));
    view->setModel(t);
    for (int c = 0; c < names.size(); ++c)
        view->setColumnHidden(c, !fields.contains(names.at(c)));
    QHeaderView* h = view->horizontalHeader();
    // Sections are moved, not columns: the model keeps its numbering and the user sees type, due
    // date, amount and notes from left to right. A field the query lacks is skipped.
    for (int i = 0; i < fields.size(); ++i)
        if (const int c = int(names.indexOf(fields.at(i))); c >= 0)
            h->moveSection(h->visualIndex(c), i);
    h->setStretchLastSection(true);
    // Comes last because it copies the hidden columns and the title order set above onto the
    // sorting model.
    sortOnTitleClick(view);
    // A click on the fourth column opens the document, as a double click does.
    const int fourth = int(names.indexOf(fields.at(3)));
    // If the query has no NOTE field the captured column is -1, which no clicked cell has, so the
    // click does nothing.
    QObject::connect(view, &QTableView::clicked, view, [fourth](const QModelIndex& i) {
        // The view shows sorted rows, so the row number of the clicked index can't be used on the
        // query directly. A result outside the query's rows ends the click without action.
        const int row = attachmentRowOf(i);
        NamedQuery& q = attachmentsQuery();
        if (i.column() != fourth || row < 0 || row >= q.count())
            return;
        // The clicked row becomes the query's current one before the document is opened, so that
        // query and click agree on the record.
        q.setCurrentRow(row);
        ShowDoc(q, q.value(row, QStringLiteral("FORMATO_FILE")).toString());
    });
}

// Shows the maintenance of one machine and returns the open query, from which the caller can take
// the total. The query is shared by name: asking for another machine changes the rows under each
// view attached to it. A database error is not caught here; refreshDocManu reports it.
NamedQuery& showMaintenance(QTableView* view, qint64 machine) {
    NamedQuery& q = DBData::instance().query(QStringLiteral("SQLManu"));
    // Closed before the parameters change, then opened again, so the rows belong to the new
    // machine and not to the previous one.
    q.close();
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    q.setParam(QStringLiteral("IDATR"), machine);
    q.open();
    // Models and sorting are set up on the first call only. Later calls find the model in place
    // and just reopen the query, which keeps the sorting model from being stacked again.
    if (!view->model()) {
        land::TitledColumns::show(view, &q, {latin1("NOME_BREVE"), latin1("DATA_DOC"), latin1("NUMERO_DOC"), latin1("TOT_MANUTENZIONI")},
                                  {QStringLiteral("Fornitore"), QStringLiteral("Data Doc."), QStringLiteral("N.Doc"),
                                   QStringLiteral("Importo")},
                                  {latin1("TOT_MANUTENZIONI")});
        sortOnTitleClick(view);
    }
    return q;
}

// Uses the same named query as showMaintenance, so the row found belongs to the machine shown
// last. The owner is the context of the connection: when it is destroyed the handler goes with it.
void maintenancePrintsOnDoubleClick(QTableView* view, QWidget* owner) {
    QObject::connect(view, &QTableView::doubleClicked, owner, [owner](const QModelIndex& index) {
        NamedQuery& q = DBData::instance().query(QStringLiteral("SQLManu"));
        const int row = attachmentRowOf(index);
        if (row < 0 || row >= q.count())
            return;
        OpenRequest r;
        r.owner = owner;
        r.args.insert(QStringLiteral("nDocInterno"), q.value(row, QStringLiteral("NUMERO_DOC_INTERNO")));
        r.args.insert(QStringLiteral("anteprima"), false);
        r.args.insert(QStringLiteral("verifica"), true);
        // The print is reached through the registry of openers, and where none is registered under
        // this name the double click does nothing.
        if (AreaRegistry::current().hasOpener(QString::fromLatin1(openers::kPrintDocGest)))
            AreaRegistry::current().open(QString::fromLatin1(openers::kPrintDocGest), r);
    });
}

// ---- List, colours, delete ---------------------------------------------------------------

ListDef equipmentList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLAttrezzature"));
    d.columns = {colAttrezzatureTab("TIPO_ATTREZZATURA", QStringLiteral("Tipo"), 130),
                 colAttrezzatureTab("DESCRIZIONE", QStringLiteral("Descrizione"), 220),
                 colAttrezzatureTab("MARCA", QStringLiteral("Marca"), 100),
                 colAttrezzatureTab("NOME_AZ", QStringLiteral("Azienda"), 100),
                 colAttrezzatureTab("NOME_AZ_CONCESSO_USO", QStringLiteral("Conc. A"), 100),
                 colAttrezzatureTab("MODELLO", QStringLiteral("Modello"), 100),
                 colAttrezzatureTab("TARGA", QStringLiteral("Targa"), 80)};
    // The tab gives its grid widget this same name as object name.
    d.gridName = latin1(kGridAttrezzatura);
    d.table = latin1(kTableAttrezzatureTab);
    d.filterFields = {QStringLiteral("DESCRIZIONE")};
    d.title = QStringLiteral("Attrezzature");
    // The plain editor action, which just opens the registered editor. AttrezzatureTab replaces it
    // with one that also refreshes its own widgets, so a change here doesn't reach that tab.
    d.editor = [](const OpenRequest& r) {
        return AreaRegistry::current().open(QString::fromLatin1(openers::kAttrezzatura), r);
    };
    d.deleteAction = &deleteEquipment;
    return d;
}

GridRule equipmentGridRule() {
    GridRule r;
    // Sold or inactive comes first and colours the whole row red; the early return keeps the
    // company colours from replacing it. Example: a machine with a sale date and a company with
    // its own colour shows red in the company column too.
    r.cell = [](const GridCell& c, CellLook& look) {
        if (!c.row(latin1("DATA_VENDITA")).isNull() || c.row(latin1("ATTIVO")).toString() == QLatin1String("FALSE")) {
            look.font = QColor(Qt::red);
            return;
        }
        QColor colour;
        // The columns are recognised by their titles, so these texts must stay equal to those
        // given in equipmentList; renaming a title only there would lose its colour.
        if (c.title == QLatin1String("Azienda"))
            colour = companyColour(c.row(latin1("COLORE")));
        else if (c.title == QLatin1String("Conc. A"))
            colour = companyColour(c.row(latin1("COLORE_AZ_CONCESSO_USO")));
        if (colour.isValid())
            look.font = colour;
    };
    return r;
}

// Returns false without deleting when the machine's id is reported as in use. Otherwise the result
// is that of deleteDocsAndImg.
bool deleteEquipment(const QSqlRecord& row) {
    const qint64 id = row.value(latin1("ID")).toLongLong();
    if (land::idBusy(QStringLiteral("12345"), QStringLiteral("ATTREZZATURA_IDS"), QString::number(id), true))
        return false;
    // The deletion of the record itself is passed as a function, so that deleteDocsAndImg runs it
    // as part of its own sequence with the documents and pictures. The id is captured by value and
    // doesn't depend on the row staying alive.
    return deleteDocsAndImg(row, latin1(kTableAttrezzatureTab), QStringLiteral("L'Attrezzatura ") + row.value(latin1("DESCRIZIONE")).toString(),
                            id, [id] { deleteKeyed(QString::fromLatin1(kTableAttrezzatureTab), id); });
}

// ---- Summary print -------------------------------------------------------------------------

QString equipmentSummaryStatement(const EquipmentPrintFilter& flt, QVariantMap& binds) {
    const QString columns = QStringLiteral(
        "T.DESCRIZIONE, T.MARCA, T.MODELLO, T.TARGA, T.TIPO_ATTREZZATURA, T.DATA_ACQUISTO, T.DATA_VENDITA");
    // The first half lists each machine under its owner, the second lists a lent one again under
    // the company that uses it, with price 0. Example: machine 7, bought for 10000 by company 3
    // and lent to company 5, gives a row of 10000 under 3 and one of 0 under 5, so a sum over both
    // counts the price once. The outer SELECT lets the filters below act on the company of the
    // resulting row. The CASTs give both halves of the union matching column types.
    QString sql = QStringLiteral(
        "SELECT * FROM ("
        "SELECT T.ID, T.AZIENDA, AZ.NOME_BREVE AS NOME_AZIENDA, %1, T.PREZZO_ACQUISTO, "
        "CAST(T.TIPO_POSSESSO AS VARCHAR(100)) AS TIPO_POSSESSO, "
        "CAST(NULL AS VARCHAR(60)) AS CONCESSA_DA, CU.NOME_BREVE AS CONCESSA_A "
        "FROM ATTREZZATURE T "
        "LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
        "LEFT JOIN AZIENDA CU ON CU.ID = T.CONCESSO_IN_USO_A AND CU.ACCOUNT = :ACCOUNT "
        "WHERE T.ACCOUNT = :ACCOUNT "
        "UNION ALL "
        "SELECT T.ID, T.CONCESSO_IN_USO_A, CU.NOME_BREVE, %1, CAST(0 AS DECIMAL(18,4)), "
        "CAST('CONCESSO IN USO DA ' || COALESCE(AZ.NOME_BREVE, '') AS VARCHAR(100)), "
        "AZ.NOME_BREVE, CAST(NULL AS VARCHAR(60)) "
        "FROM ATTREZZATURE T "
        "LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA CU ON CU.ID = T.CONCESSO_IN_USO_A AND CU.ACCOUNT = :ACCOUNT "
        "WHERE T.ACCOUNT = :ACCOUNT AND T.CONCESSO_IN_USO_A IS NOT NULL) X WHERE 1 = 1")
                      .arg(columns);
    // The statement names :ACCOUNT several times, but it is one named value. Values are added to
    // binds just for the conditions really appended, so the caller must set exactly what it finds
    // there.
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // X.AZIENDA is the owner in the first half and the user in the second, so filtering by company
    // 5 finds both its own machines and those lent to it.
    if (flt.azienda > 0) {
        sql += QStringLiteral(" AND X.AZIENDA = :AZIENDA");
        binds.insert(QStringLiteral("AZIENDA"), flt.azienda);
    }
    if (!flt.tipo.isEmpty()) {
        sql += QStringLiteral(" AND X.TIPO_ATTREZZATURA = :TIPO");
        binds.insert(QStringLiteral("TIPO"), flt.tipo);
    }
    // Rows of the second half carry the text "CONCESSO IN USO DA ..." as their possession, so a
    // filter such as "PROPRIETA" leaves them out.
    if (!flt.possesso.isEmpty()) {
        sql += QStringLiteral(" AND X.TIPO_POSSESSO = :POSSESSO");
        binds.insert(QStringLiteral("POSSESSO"), flt.possesso);
    }
    // Here the state is judged by the sale date alone; the ATTIVO column is not part of this
    // statement.
    if (flt.stato == EquipmentPrintFilter::Stato::Attive)
        sql += QStringLiteral(" AND X.DATA_VENDITA IS NULL");
    else if (flt.stato == EquipmentPrintFilter::Stato::NonAttive)
        sql += QStringLiteral(" AND X.DATA_VENDITA IS NOT NULL");
    sql += QStringLiteral(" ORDER BY X.AZIENDA, X.TIPO_POSSESSO, X.TIPO_ATTREZZATURA");
    return sql;
}

// Returns false when nothing matches or a database error occurs, in both cases after a message;
// otherwise it returns what the print reports.
bool printEquipmentSummary(const EquipmentPrintFilter& flt, QWidget* parent) {
    try {
        reports::ReportModule& m = reports::MDBReport();
        reports::ReportQuery& q = m.query(QStringLiteral("SQLATR"));
        QVariantMap binds;
        q.close();
        q.setSql(equipmentSummaryStatement(flt, binds));
        // The report query is kept between prints, and the filters differ from one to the next.
        // Clearing drops a value such as AZIENDA left from an earlier print whose condition the
        // new text doesn't contain.
        q.clearParams();
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        if (!q.rows() || q.rows()->rowCount() == 0) {
            Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
            return false;
        }
        reports::Report& rep = m.report(QStringLiteral("ppATR"));
        // The assignment replaces all parameters of the report, so the title has to be inserted
        // after it.
        rep.parameters = reports::letterhead();
        rep.parameters.insert(QStringLiteral("TITOLO"), QStringLiteral("RIEPILOGO ATTREZZATURE"));
        rep.loadFromFile(kRiepilogoATR);
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// ---- The tab -------------------------------------------------------------------------------

AttrezzatureTab::AttrezzatureTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsAttrezzature"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lay->addLayout(left, 3);
    auto* filters = new QHBoxLayout;
    cbFilterByAziendaATR = new QComboBox(this);
    cbFilterByAziendaATR->setObjectName(QStringLiteral("cbFilterByAziendaATR"));
    cbTipoATR = new QComboBox(this);
    cbTipoATR->setObjectName(QStringLiteral("cbTipoATR"));
    cbTipoPossesso = new QComboBox(this);
    cbTipoPossesso->setObjectName(QStringLiteral("cbTipoPossesso"));
    cbTipoPossesso->addItems({QString(), QStringLiteral("PROPRIETA"), QStringLiteral("COMODATO"),
                              QStringLiteral("AFFITTO"), QStringLiteral("ALTRO")});
    // This combo stays hidden and stands between the radio buttons and the list's filter, which
    // reads combos. Its positions 0, 1 and 2 (empty, TRUE, FALSE) are relied on by number in the
    // state filter below.
    cbAttivoATR = new QComboBox(this);
    cbAttivoATR->setObjectName(QStringLiteral("cbAttivoATR"));
    cbAttivoATR->addItems({QString(), QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    cbAttivoATR->setVisible(false);
    rbTutteATR = new QRadioButton(QStringLiteral(" Tutte"), this);
    rbTutteATR->setObjectName(QStringLiteral("rbTutteATR"));
    rbTutteATR->setChecked(true);
    rbAttiveATR = new QRadioButton(QStringLiteral(" Attive"), this);
    rbAttiveATR->setObjectName(QStringLiteral("rbAttiveATR"));
    rbNonAttiveATR = new QRadioButton(QStringLiteral(" NON Attive"), this);
    rbNonAttiveATR->setObjectName(QStringLiteral("rbNonAttiveATR"));
    filters->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    filters->addWidget(cbFilterByAziendaATR);
    filters->addWidget(new QLabel(QStringLiteral("Tipo Attrezzatura"), this));
    filters->addWidget(cbTipoATR);
    filters->addWidget(new QLabel(QStringLiteral("Tipo Possesso"), this));
    filters->addWidget(cbTipoPossesso);
    filters->addWidget(rbTutteATR);
    filters->addWidget(rbAttiveATR);
    filters->addWidget(rbNonAttiveATR);
    imgStampaATR = namedButton(this, "imgStampaATR", QStringLiteral("Stampa"));
    imgStampaATR->setToolTip(QStringLiteral("RIEPILOGO ATTREZZATURE"));
    hoverPicture(imgStampaATR, QStringLiteral("Stampa_"));
    filters->addWidget(imgStampaATR);
    filters->addStretch();
    left->addLayout(filters);

    ListDef d = equipmentList();
    // Set before the list is built from the definition. The pictures it clears are created further
    // down, which is fine because the function runs only when a record is opened. Afterwards the
    // kinds are read again, since the edit may have added or removed one, and the signal tells
    // listeners.
    d.editor = [this](const OpenRequest& r) {
        imgATR1->clear();
        imgATR2->clear();
        const int result = AreaRegistry::current().open(QString::fromLatin1(openers::kAttrezzatura), r);
        fillTypes();
        emit equipmentEdited();
        return result;
    };
    reg = new RegistryTab(d, this);
    reg->dbg->setObjectName(QString::fromLatin1(kGridAttrezzatura));
    // Each combo is tied to the field it filters; the order in which they are filled doesn't
    // matter here, as prepare() loads companies and kinds later.
    reg->addFilterCombo(cbFilterByAziendaATR, QStringLiteral("AZIENDA"));
    reg->addFilterCombo(cbTipoATR, QStringLiteral("TIPO_ATTREZZATURA"));
    reg->addFilterCombo(cbTipoPossesso, QStringLiteral("TIPO_POSSESSO"));
    reg->addFilterCombo(cbAttivoATR, QStringLiteral("ATTIVO"));
    left->addWidget(reg, 1);

    auto* right = new QVBoxLayout;
    lay->addLayout(right, 2);
    auto* pics = new QGridLayout;
    imgATR1 = pictureAttrezzatureTab(this, "imgATR1");
    imgATR2 = pictureAttrezzatureTab(this, "imgATR2");
    pics->addWidget(imgATR1, 0, 0);
    pics->addWidget(imgATR2, 0, 1);
    Image10 = namedButton(this, "Image10", QStringLiteral("Aggiorna le IMMAGINI"));
    Image10->setToolTip(QStringLiteral("Aggiorna le IMMAGINI"));
    lbNDI_Atr = new QLabel(this);
    lbNDI_Atr->setObjectName(QStringLiteral("lbNDI_Atr"));
    pics->addWidget(Image10, 1, 0);
    pics->addWidget(lbNDI_Atr, 1, 1);
    right->addLayout(pics);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("pnlCaricaConsulta"));
    auto* pl = new QGridLayout(panel);
    lbCaricaConsulta = new QLabel(QStringLiteral("MANUTENZIONI EFFETTUATE"), panel);
    lbCaricaConsulta->setObjectName(QStringLiteral("lbCaricaConsulta"));
    pl->addWidget(new QLabel(QStringLiteral("MANUTENZIONI E DOCUMENTI"), panel), 0, 0);
    tsDocMan = new QCheckBox(panel);
    tsDocMan->setObjectName(QStringLiteral("tsDocMan"));
    tsDocMan->setChecked(true);
    pl->addWidget(tsDocMan, 0, 1);
    cbLiveATR = new QCheckBox(QStringLiteral("VEDI LIVE"), panel);
    cbLiveATR->setObjectName(QStringLiteral("cbLiveATR"));
    pl->addWidget(cbLiveATR, 0, 2);
    imgVediDocManu = namedButton(panel, "imgVediDocManu", QStringLiteral("Vedi"));
    pl->addWidget(imgVediDocManu, 0, 3);
    pl->addWidget(lbCaricaConsulta, 1, 0, 1, 2);
    lbTotManu = new QLabel(panel);
    lbTotManu->setObjectName(QStringLiteral("lbTotManu"));
    pl->addWidget(lbTotManu, 1, 2, 1, 2);
    dbgSelDoc = readOnlyGrid(panel, "dbgSelDoc");
    dbgManu = readOnlyGrid(panel, "dbgManu");
    // Matches the check box, which starts ticked for maintenance: the document grid and its
    // buttons start hidden, and refreshDocManu swaps them. The box was ticked before its signal
    // was connected, so nothing is read during construction.
    dbgSelDoc->setVisible(false);
    pl->addWidget(dbgSelDoc, 2, 0, 1, 4);
    pl->addWidget(dbgManu, 3, 0, 1, 4);
    addAttachmentButtons(panel, pl, 4, btNuovoDoc, btModificaDoc, btEliminaDoc);
    for (QPushButton* b : {btNuovoDoc, btModificaDoc, btEliminaDoc})
        b->setVisible(false);
    right->addWidget(panel, 1);

    // Turns the chosen radio button into the position of the hidden combo, then applies the filter
    // and reloads the pictures, because the current machine may have changed with the rows.
    auto stateFilter = [this] {
        cbAttivoATR->setCurrentIndex(rbAttiveATR->isChecked() ? 1 : rbNonAttiveATR->isChecked() ? 2 : 0);
        reg->applyFilter();
        updatePictures();
    };
    // clicked comes once for the user's choice, whereas toggled would also come from the button
    // being switched off and run the filter twice.
    for (QRadioButton* rb : {rbTutteATR, rbAttiveATR, rbNonAttiveATR})
        connect(rb, &QRadioButton::clicked, this, stateFilter);
    // setChecked emits no clicked, so the state filter doesn't run by itself; the hidden combo is
    // set back by hand and the filter applied again.
    connect(reg->btReset, &QToolButton::clicked, this, [this] {
        rbTutteATR->setChecked(true);
        cbAttivoATR->setCurrentIndex(0);
        reg->applyFilter();
    });
    // Connected after the picture labels and the live box exist, since updatePictures uses them
    // without checking.
    connect(reg, &RegistryTab::currentRecordChanged, this, &AttrezzatureTab::updatePictures);
    connect(imgStampaATR, &QPushButton::clicked, this, [this] { printEquipmentSummary(printFilter(), this); });
    connect(Image10, &QPushButton::clicked, this, [this] {
        aggiornaImgLocaliDaStorage(lbNDI_Atr, currentId(), latin1(kTableAttrezzatureTab), QStringLiteral("IMG1"), imgATR1);
        aggiornaImgLocaliDaStorage(lbNDI_Atr, currentId(), latin1(kTableAttrezzatureTab), QStringLiteral("IMG2"), imgATR2);
    });
    connect(tsDocMan, &QCheckBox::toggled, this, &AttrezzatureTab::refreshDocManu);
    connect(imgVediDocManu, &QPushButton::clicked, this, [this] {
        if (currentId() <= 0) {
            showMessage(QStringLiteral("nessun record trovato."));
            return;
        }
        refreshDocManu();
    });
    maintenancePrintsOnDoubleClick(dbgManu, this);
    attachmentsOpenOnDoubleClick(dbgSelDoc);
    // Shared by "new" and "edit": a new document passes no grid, an edit passes the one whose
    // selected document is meant. Without a current machine, or when the dialog doesn't report
    // success, nothing is written or read again.
    auto docAction = [this](bool insert) {
        const qint64 id = currentId();
        if (id <= 0)
            return;
        if (!openAttachmentDialog(this, insert ? nullptr : dbgSelDoc, dbgSelDoc->mapToGlobal(QPoint(0, -100)), latin1(kTableAttrezzatureTab),
                                  reg->currentValue(latin1("DESCRIZIONE")).toString() + QLatin1Char(' ') +
                                      reg->currentValue(latin1("TARGA")).toString(),
                                  reg->currentValue(latin1("AZIENDA")).toLongLong(), id))
            return;
        NamedQuery& q = attachmentsQuery();
        // A document with a deadline of the machine brings its date (and amount).
        if (q.count() > 0 && q.currentRow() >= 0) {
            const int row = q.currentRow();
            // One document can serve several deadlines of its alert type, each giving one set of
            // fields; without a due date there are none. Example: a type with two deadlines gives
            // two updates of the same machine.
            for (const Assignments& set : AttrezzaturaLogic::deadlinesFromDocument(
                     q.value(row, QStringLiteral("ID_TIPO_ALERT")).toInt(),
                     q.value(row, QStringLiteral("DATA_SCADENZA")).toDate(), q.value(row, QStringLiteral("IMPORTO")))) {
                try {
                    // Each set is written in a unit of its own, and the error is caught inside the
                    // loop, so a failed deadline is reported and the next one is still tried.
                    runInUnit([&] { updateKeyed(latin1(kTableAttrezzatureTab), set, id); });
                } catch (const std::exception& e) {
                    Prompter::instance().message(QStringLiteral("Errore ") + QString::fromStdString(e.what()),
                                                 Prompter::Kind::Error);
                }
            }
        }
        refreshDocManu();
    };
    connect(btNuovoDoc, &QPushButton::clicked, this, [docAction] { docAction(true); });
    connect(btModificaDoc, &QPushButton::clicked, this, [docAction] { docAction(false); });
    connect(btEliminaDoc, &QPushButton::clicked, this, [this] {
        if (deleteAttachment(dbgSelDoc))
            refreshDocManu();
    });
}

// A null or missing id converts to 0, which callers treat as "no machine" by testing for <= 0.
qint64 AttrezzatureTab::currentId() const { return reg->currentValue(latin1("ID")).toLongLong(); }

// Fills the filter combos; the constructor leaves these two empty. The first company entry is
// blank and has no data, which reads as 0 and means all companies. After a database error the
// blank entry remains and the kinds are still filled.
void AttrezzatureTab::prepare() {
    cbFilterByAziendaATR->clear();
    cbFilterByAziendaATR->addItem(QString());
    try {
        for (const QVariantList& r :
             ListSource(latin1("AZIENDA")).columns(latin1("ID"), latin1("NOME_BREVE")).orderBy(latin1("NOME_BREVE")).rows())
            cbFilterByAziendaATR->addItem(r.value(1).toString(), r.value(0));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    fillTypes();
}

// Rebuilds the list of kinds while keeping the user's choice. Signals are blocked because clearing
// and refilling would otherwise set off the list filter with passing values.
void AttrezzatureTab::fillTypes() {
    const QString kept = cbTipoATR->currentText();
    const QSignalBlocker block(cbTipoATR);
    cbTipoATR->clear();
    FillCBTipo(cbTipoATR, latin1(kTableAttrezzatureTab), latin1("TIPO_ATTREZZATURA"));
    // A blank first entry, meaning no filter, is guaranteed without being doubled when the fill
    // already brought one.
    if (cbTipoATR->count() == 0 || !cbTipoATR->itemText(0).isEmpty())
        cbTipoATR->insertItem(0, QString());
    // findText gives -1 when the kept kind no longer exists, and qMax turns that into 0, the blank
    // entry.
    cbTipoATR->setCurrentIndex(qMax(0, cbTipoATR->findText(kept)));
}

// Clears both pictures before anything else, so that with no current machine the previous one's
// photos don't stay on screen.
void AttrezzatureTab::updatePictures() {
    imgATR1->clear();
    imgATR2->clear();
    const qint64 id = currentId();
    if (id <= 0)
        return;
    const qint64 company = reg->currentValue(latin1("AZIENDA")).toLongLong();
    // Each picture has its own format column: FORMATO_FILE goes with IMG1 and FORMATO_FILE2 with
    // IMG2, and they must stay paired.
    loadImgLOCAL(imgATR1, latin1(kTableAttrezzatureTab), company, id, reg->currentValue(latin1("FORMATO_FILE")), QStringLiteral("IMG1"));
    loadImgLOCAL(imgATR2, latin1(kTableAttrezzatureTab), company, id, reg->currentValue(latin1("FORMATO_FILE2")), QStringLiteral("IMG2"));
    // Without the live box, moving through the list doesn't query maintenance or documents; the
    // user asks for them with the button.
    if (cbLiveATR->isChecked())
        refreshDocManu();
}

// Switches the caption, grids and buttons before looking at the machine, so the panel follows the
// check box even when no record is current.
void AttrezzatureTab::refreshDocManu() {
    const qint64 id = currentId();
    const bool manu = tsDocMan->isChecked();
    lbCaricaConsulta->setText(manu ? QStringLiteral("MANUTENZIONI EFFETTUATE")
                                   : QStringLiteral("CARICA - CONSULTA DOCUMENTI"));
    dbgManu->setVisible(manu);
    dbgSelDoc->setVisible(!manu);
    for (QPushButton* b : {btNuovoDoc, btModificaDoc, btEliminaDoc})
        b->setVisible(!manu);
    if (id <= 0)
        return;
    try {
        if (manu) {
            NamedQuery& q = showMaintenance(dbgManu, id);
            lbTotManu->setText(QStringLiteral("Tot €  ") + ftos(q.aggregate(QStringLiteral("SUM_TOT_MANUTENZIONI"))));
        } else {
            // Read before the view is set up, because showMachineDocuments needs the field names
            // of the query. The model check then lets that setup happen once, while later readings
            // show through the same models.
            readAttachments(latin1(kTableAttrezzatureTab), id);
            NamedQuery& q = attachmentsQuery();
            if (!dbgSelDoc->model())
                showMachineDocuments(dbgSelDoc, &q);
            lbTotManu->setText(QStringLiteral("Tot €  ") + ftos(q.aggregate(QStringLiteral("SUM_IMPORTO"))));
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Takes the filters from the visible widgets, so the print follows what the user has chosen on
// screen. A blank company gives 0 and blank texts stay empty, and equipmentSummaryStatement adds
// no condition for them.
EquipmentPrintFilter AttrezzatureTab::printFilter() const {
    EquipmentPrintFilter p;
    p.azienda = cbFilterByAziendaATR->currentData().toLongLong();
    p.tipo = cbTipoATR->currentText();
    p.possesso = cbTipoPossesso->currentText();
    p.stato = rbAttiveATR->isChecked()      ? EquipmentPrintFilter::Stato::Attive
              : rbNonAttiveATR->isChecked() ? EquipmentPrintFilter::Stato::NonAttive
                                            : EquipmentPrintFilter::Stato::Tutte;
    return p;
}

// ---- Portal --------------------------------------------------------------------------------

QString Atr40Tab::chooseMachineText() {
    return QStringLiteral("Scegliere l'Attrezzatura: qui compaiono le sue foto e il portale.");
}

Atr40Tab::Atr40Tab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsAtr40"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbAtr40 = new QComboBox(this);
    cbAtr40->setObjectName(QStringLiteral("cbAtr40"));
    cbAtr40->setMinimumWidth(420);
    top->addWidget(new QLabel(QStringLiteral("Attrezzatura"), this));
    top->addWidget(cbAtr40);
    btApri = namedButton(this, "btApri", QStringLiteral("Apri il Portale"));
    top->addWidget(btApri);
    top->addStretch();
    lay->addLayout(top);
    auto* pics = new QHBoxLayout;
    imgAtr40_1 = pictureAttrezzatureTab(this, "imgAtr40_1");
    imgAtr40_2 = pictureAttrezzatureTab(this, "imgAtr40_2");
    // The same label shows either text or a picture, so alignment and wrapping are set for the
    // messages that stand in its place.
    for (QLabel* img : {imgAtr40_1, imgAtr40_2}) {
        img->setAlignment(Qt::AlignCenter);
        img->setWordWrap(true);
        img->setText(chooseMachineText());
    }
    pics->addWidget(imgAtr40_1);
    pics->addWidget(imgAtr40_2);
    pics->addStretch();
    lay->addLayout(pics);
    wbAtr40_Edge = new MapView(this);
    wbAtr40_Edge->setObjectName(QStringLiteral("wbAtr40_Edge"));
    lay->addWidget(wbAtr40_Edge, 1);
    // activated comes from the user's choice and not from changes made in code, so filling the
    // combo opens nothing. It also comes when the same entry is picked again, which repeats the
    // loading.
    connect(cbAtr40, qOverload<int>(&QComboBox::activated), this, &Atr40Tab::choose);
    connect(btApri, &QPushButton::clicked, this, &Atr40Tab::choose);
}

QUrl Atr40Tab::portalUrl() {
    const QString host = Installation::hasCurrent()
                             ? Installation::current().text(latin1(kPortalHostKey), latin1(kPortalHostDefault))
                             : latin1(kPortalHostDefault);
    QUrl url(host.trimmed());
    // Path and query are set on the parsed host and replace whatever the configured text had: a
    // host entered with "/x" behind it still ends up with "/". Spaces around the text are trimmed
    // before parsing.
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("orvantia"));
    return url;
}

// Reads the machines afresh and leaves the blank entry chosen. Signals are blocked during the
// refill; pictures and portal are left as they are until the next choice.
void Atr40Tab::refresh() {
    const QSignalBlocker block(cbAtr40);
    cbAtr40->clear();
    cbAtr40->addItem(QString());
    try {
        // The machines with a portal user, by company, ownership and kind.
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT T.ID, T.AZIENDA, AZ.NOME_BREVE AS NOME_AZIENDA, T.DESCRIZIONE, T.MARCA, "
                           "T.MODELLO, T.TARGA, T.TIPO_ATTREZZATURA, T.FORMATO_FILE, T.FORMATO_FILE2 "
                           "FROM ATTREZZATURE T LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                           "WHERE T.ACCOUNT = :ACCOUNT AND T.USER_40 > '' "
                           "ORDER BY T.AZIENDA, T.TIPO_POSSESSO, T.TIPO_ATTREZZATURA"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next()) {
            QVariantMap m;
            // These four values travel with the entry so that choose() can load the pictures
            // without another query.
            for (const char* c : {"ID", "AZIENDA", "FORMATO_FILE", "FORMATO_FILE2"})
                m.insert(latin1(c), q.value(latin1(c)));
            // The numbers follow the order of the SELECT: 3 description, 4 make, 5 model, 2
            // company name. Example: "Botte - M1 X20 (Az1)". A change in the column list must be
            // carried over here.
            const QString text = q.value(3).toString() + QStringLiteral(" - ") + q.value(4).toString() +
                                 QLatin1Char(' ') + q.value(5).toString() + QStringLiteral(" (") +
                                 q.value(2).toString() + QLatin1Char(')');
            cbAtr40->addItem(text, m);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void Atr40Tab::choose() {
    const QVariantMap m = cbAtr40->currentData().toMap();
    wbAtr40_Edge->keepInvisible();
    imgAtr40_1->clear();
    imgAtr40_2->clear();
    // The blank entry has no data, so its map is empty; this also covers the button being pressed
    // before a machine is chosen.
    if (m.isEmpty()) {
        // No frame stays empty without a word.
        imgAtr40_1->setText(chooseMachineText());
        imgAtr40_2->setText(chooseMachineText());
        return;
    }
    const qint64 id = m.value(latin1("ID")).toLongLong();
    const qint64 company = m.value(latin1("AZIENDA")).toLongLong();
    loadImgDB(imgAtr40_1, accountUtente(), latin1(kTableAttrezzatureTab), company, id, m.value(latin1("FORMATO_FILE")), QStringLiteral("IMG1"));
    loadImgDB(imgAtr40_2, accountUtente(), latin1(kTableAttrezzatureTab), company, id, m.value(latin1("FORMATO_FILE2")), QStringLiteral("IMG2"));
    for (QLabel* img : {imgAtr40_1, imgAtr40_2})
        if (img->pixmap().isNull())
            img->setText(QStringLiteral("Nessuna foto per questa attrezzatura."));
    // The address is the same for each machine; the choice decides the pictures and whether the
    // portal is opened at all. A machine without photos still opens it.
    wbAtr40_Edge->open(portalUrl());
}

} // namespace orv::registries
