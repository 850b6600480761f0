/*
 * Loads the calibrations of one planned treatment, shows them in a table, and offers adding,
 * editing, deleting and printing them. CalibrationsLogic holds the plan, the rows, the current row
 * and the chosen machine; CalibrationsGroup draws that state and writes the user's choices back
 * into it. A new plan comes in through setPlan, which reads the rows before drawing them. Changes
 * follow the same order: the logic writes or opens the form and reloads its rows, then the group's
 * refresh redraws the table. refresh never queries the calibrations itself, so a change that skips
 * the reload stays invisible.
 */
#include "notebook/calibrations/CalibrationsGroup.h"
#include "base/Latin1.h"
#include "toolkit/grids/EmptyNote.h"

#include "notebook/planned/PlannedPrints.h"
#include "notebook/calibrations/TaraturaATR.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::notebook {

// ---- Logic --------------------------------------------------------------------------------

void CalibrationsLogic::filtraTarature() {
    // Both are reset before the plan is tested, so without a plan no row of the previous one
    // remains to be edited or deleted.
    rows.clear();
    current = -1;
    if (plan.isEmpty())
        return;
    // The inner join on ATTREZZATURE supplies the machine's name and capacity, and it also drops a
    // calibration whose machine is not found under the same account. The surface is stored in
    // square metres and divided here, so 25000 arrives as 2.5 hectares under its own alias while
    // the stored column stays in the row.
    rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT TA.*, TA.SUPERFICIE_PREVISTA / 10000.0000 AS SUPERFICIE_PREVISTA_HA, "
                       "A.DESCRIZIONE AS NOME_ATR, A.CAPACITA_LT FROM TARATURA_ATR TA "
                       "JOIN ATTREZZATURE A ON A.ID = TA.ID_ATR AND A.ACCOUNT = TA.ACCOUNT "
                       "WHERE TA.ACCOUNT = :ACCOUNT AND TA.ID_TRATTAMENTO = :TP ORDER BY A.DESCRIZIONE"),
        {{latin1("ACCOUNT"), accountUtente()}, {latin1("TP"), planId()}});
    // Each reload selects the first row again, whatever was selected before; with no rows current
    // stays -1.
    if (!rows.isEmpty())
        current = 0;
}

QList<QPair<qint64, QString>> CalibrationsLogic::machines() {
    // Only unsold machines of the listed types are offered. A null ATTIVO fails the <> comparison
    // in SQL, so such a machine is left out just like one marked FALSE.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT "
                       "AND TIPO_ATTREZZATURA IN ('ATOMIZZATORE', 'BOTTE DISERBO', 'VASCA MISCELATRICE FITO', "
                       "'SPANDICONCIME', 'IRRORATRICE', 'CARRO SPANDILETAME') "
                       "AND DATA_VENDITA IS NULL AND ATTIVO <> 'FALSE' ORDER BY DESCRIZIONE"),
        {{latin1("ACCOUNT"), accountUtente()}});
    QList<QPair<qint64, QString>> out;
    while (q.next())
        out << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

QList<PlaceHectares> CalibrationsLogic::superficiATR() const {
    if (plan.isEmpty())
        return {};
    // A plan keeps one row per place and product: each place counts the
    // surface of one product.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT T.NOME_LUOGHI, COALESCE(T.FITOFARMACO, -T.FERTILIZZANTE, 0), SUM(T.SUPERFICIE) "
                       "FROM TRATTAMENTI_PROG T WHERE T.ACCOUNT = :ACCOUNT AND T.ID_TRATTAMENTO = :TP "
                       "GROUP BY 1, 2 ORDER BY 1"),
        {{latin1("ACCOUNT"), accountUtente()}, {latin1("TP"), planId()}});
    // QMap sorts by key, so the order of first appearance in the query is kept in a separate list.
    QStringList order;
    QMap<QString, Decimal> mq;
    while (q.next()) {
        const QString place = q.value(0).toString().trimmed();
        if (place.isEmpty())
            continue;
        const Decimal s = db::figureFor(q, 2);
        if (!order.contains(place))
            order << place;
        // The largest product sum wins. If a place has 30000 for one product and 20000 for
        // another, the result is 30000, not 50000, because both products go on the same ground.
        // Names that differ only in outer blanks meet here under one trimmed key.
        if (s > mq.value(place))
            mq[place] = s;
    }
    QList<PlaceHectares> out;
    // Converts square metres to hectares with two decimals: 12345 becomes 1.2345 and then 1.23.
    for (const QString& place : order)
        out << PlaceHectares{place, (mq.value(place) / Decimal(10000)).rounded(2)};
    return out;
}

QString CalibrationsLogic::insertRefusal() {
    return QStringLiteral("Nessuna Attrezzatura Selezionata.\r\nDevi selezionare un ATR.");
}

QString CalibrationsLogic::editRefusal() {
    return QStringLiteral("Non è Stata prevista nessuna Attrezzatura.\r\nEntra in Inserimento (Tasto +)");
}

QString CalibrationsLogic::deleteQuestion(const QString& nomeAtr) {
    return QStringLiteral("Sei SICURO di voler ELIMINARE\r\nLa Taratura per  ?\r\n\r\n") + nomeAtr;
}

// Fills the request for the calibration form, or shows a message and returns false. Both refusals
// come before anything is written to the request. Inserting starts from the machine chosen in the
// combo box, editing from the current row, so the combo box has no influence on an edit.
bool CalibrationsLogic::prepareOpen(bool insert, OpenRequest& request) const {
    QVariantMap& a = request.args;
    if (insert) {
        if (machine <= 0) {
            Prompter::instance().message(insertRefusal());
            return false;
        }
        request.record = machine;
        // No calibration exists yet, so -1 stands where an edit passes the row's ID.
        a.insert(latin1("idTaratura"), -1);
        request.mode = OpenMode::Insert;
        // Only an insert passes the plan's surface as a starting figure; a null surface is sent as
        // the text 0.
        const db::StoredFigure surface = db::figure(plan.value(latin1("SUPERFICIE")));
        a.insert(latin1("mqPrev"), surface.isNull() ? QStringLiteral("0") : surface.shown(0, false));
    } else {
        const QVariantMap r = currentRow();
        if (r.isEmpty()) {
            Prompter::instance().message(editRefusal());
            return false;
        }
        // The record is the machine's id in both modes. The calibration's own id travels
        // separately in idTaratura, and the two must not be swapped.
        request.record = r.value(latin1("ID_ATR")).toLongLong();
        a.insert(latin1("idTaratura"), r.value(latin1("ID")).toLongLong());
        request.mode = OpenMode::Edit;
    }
    // These arguments are common to both modes. The surfaces per place are queried afresh at each
    // opening.
    a.insert(latin1("idTrattamento"), planId());
    a.insert(latin1("nomeTrattamento"), plan.value(latin1("NOME_TRATTAMENTO")).toString());
    a.insert(latin1("dataTrattamento"), plan.value(latin1("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    a.insert(latin1("superfici"), placesArg(superficiATR()));
    return true;
}

// Returns 0 without reloading when the request is refused, otherwise the result of the opened
// form. The rows are reloaded whatever that result is, which moves the selection back to the first
// row. Redrawing is left to the caller.
int CalibrationsLogic::apriFormTaratureATR(bool insert, QWidget* owner) {
    OpenRequest request;
    request.owner = owner;
    if (!prepareOpen(insert, request))
        return 0;
    const int result = AreaRegistry::current().open(QString::fromLatin1(openers::kTaraturaATR), request);
    filtraTarature();
    return result;
}

bool CalibrationsLogic::deleteCurrent() {
    // A copy of the row is taken, so the name and the ID used below do not depend on the list that
    // the reload replaces.
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return false;
    if (!Prompter::instance().question(deleteQuestion(r.value(latin1("NOME_ATR")).toString())))
        return false;
    // Reached only after the user has confirmed. The false returned above covers both no current
    // row and a declined question, so the caller cannot tell them apart.
    runInUnit([&] { deleteWhere(latin1("TARATURA_ATR"), Where().eq(latin1("ID"), r.value(latin1("ID"))), Rows::One); });
    filtraTarature();
    return true;
}

// A note made only of blanks counts as none, so it gets no icon in the table.
bool CalibrationsLogic::hasNote(const QVariantMap& row) { return !row.value(latin1("NOTE")).toString().trimmed().isEmpty(); }

QColor CalibrationsLogic::nozzleColour(const QString& tipoUgelli) { return TaraturaLogic::nozzleColour(tipoUgelli); }

// ---- The group ----------------------------------------------------------------------------

const QList<CalibrationColumn>& calibrationColumns() {
    // The order matters beyond the headings: the constructor sets the widths of columns 0 and 1 by
    // index, and refresh selects column 1 and right-aligns from column 2 on. Moving an entry means
    // checking those places too. The field names must match the columns returned by the query in
    // filtraTarature.
    static const QList<CalibrationColumn> c{{"NOTE", "Nte"},
                                            {"NOME_ATR", "Descrizione"},
                                            {"CAPACITA_LT", "Capacità"},
                                            {"EROGAZIONE_LT_HA", "Lt/Ha"},
                                            {"N_UGELLI_IN_USO_PER_LATO", "U. x Lato"},
                                            {"TIPO_UGELLI", "Tipo Ugelli"},
                                            {"VELOCITA", "Km/h"},
                                            {"PRESSIONE", "BAR"},
                                            {"GIRI_CARDANO", "Card."},
                                            {"SUPERFICIE_PREVISTA_HA", "Ha.Pr."}};
    return c;
}

QString calibrationCellText(const QString& field, const QVariant& v) {
    // The note gives no text because its column shows only an icon and the full text appears in
    // the label under the table. Null values give an empty cell rather than a zero.
    if (field == QLatin1String("NOTE") || v.isNull())
        return {};
    if (field == QLatin1String("CAPACITA_LT") || field == QLatin1String("EROGAZIONE_LT_HA"))
        return quantityShown(v);
    if (field == QLatin1String("VELOCITA") || field == QLatin1String("PRESSIONE") ||
        field == QLatin1String("SUPERFICIE_PREVISTA_HA"))
        return db::figure(v).shown(2);
    return v.toString().trimmed();
}

// The two quantity columns get a QuantityItem built from the raw value, the others a plain item
// with formatted text. The caller owns the new item until it hands it to a table.
QTableWidgetItem* calibrationCell(const QString& field, const QVariant& value) {
    if (field == QLatin1String("CAPACITA_LT") || field == QLatin1String("EROGAZIONE_LT_HA"))
        return new QuantityItem(value);
    return new QTableWidgetItem(calibrationCellText(field, value));
}

QStringList calibrationTitles() {
    QStringList titles;
    for (const CalibrationColumn& c : calibrationColumns())
        titles << QString::fromUtf8(c.title);
    return titles;
}

CalibrationsGroup::CalibrationsGroup(QWidget* parent) : QGroupBox(QStringLiteral("TARATURA  ATTREZZATURE"), parent) {
    setObjectName(latin1("gbAttrezzatura"));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    v->addLayout(bar);
    cbAtr = new QComboBox(this);
    cbAtr->setObjectName(latin1("cbAtr"));
    cbAtr->setMinimumWidth(160);
    bar->addWidget(cbAtr, 1);
    // Takes the member pointer by reference, so that each call creates the button, stores it in
    // its field and appends it to the bar. The order of the calls is therefore the order on
    // screen.
    auto button = [this, bar](QPushButton*& b, const char* name, const QString& text, const QString& tip) {
        b = new QPushButton(text, this);
        b->setObjectName(latin1(name));
        b->setToolTip(tip);
        bar->addWidget(b);
    };
    button(btInserisci, "btInserisciTaratura", QStringLiteral("+"), QStringLiteral("Nuova taratura"));
    button(btModifica, "btModificaTaratura", QStringLiteral("Modifica"), QStringLiteral("Modifica la taratura"));
    button(btElimina, "btEliminaTaratura", QStringLiteral("-"), QStringLiteral("Elimina la taratura"));
    bar->addSpacing(12);
    cbFTP = new QCheckBox(this);
    cbFTP->setObjectName(latin1("cbFTP"));
    cbFTP->setToolTip(QStringLiteral("Salva le stampe anche in CLOUD"));
    bar->addWidget(cbFTP);
    button(imgStampaATR, "imgStampaATR", QStringLiteral("STAMPE"), QStringLiteral("STAMPE"));
    button(imgCloud, "imgStampaPdfCloud", QStringLiteral("CLOUD"),
           QStringLiteral("STAMPA LE COMPOSIZIONI BOTTI CARICATE IN CLOUD DEL TP"));
    hoverPicture(imgStampaATR, QStringLiteral("Stampa_"));
    // The stored PDFs of the treatment: the program's picture of a PDF document.
    hoverPictureFiles(imgCloud, QStringLiteral("Pdf130.png"), QStringLiteral("Pdf130.png"));

    dbgTaraturaATR = new QTableWidget(0, int(calibrationColumns().size()), this);
    dbgTaraturaATR->setObjectName(latin1("dbgTaraturaATR"));
    dbgTaraturaATR->setHorizontalHeaderLabels(calibrationTitles());
    dbgTaraturaATR->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTaraturaATR->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTaraturaATR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTaraturaATR->verticalHeader()->hide();
    // The last column takes what is left, every column at least its heading.
    dbgTaraturaATR->horizontalHeader()->setStretchLastSection(true);
    dbgTaraturaATR->setColumnWidth(0, 34);
    dbgTaraturaATR->setColumnWidth(1, 160);
    v->addWidget(dbgTaraturaATR, 1);
    // Room for a row or for the note that says how to add one.
    dbgTaraturaATR->setMinimumHeight(110);
    setEmptyNote(dbgTaraturaATR, m_logic.emptyNote());
    lbNote = new QLabel(this);
    lbNote->setObjectName(latin1("lbNoteTaratura"));
    lbNote->setWordWrap(true);
    v->addWidget(lbNote);

    // Menus and machines are set up before the signals below are connected, so filling the combo
    // box does not run the handler that sets the machine.
    buildMenus();
    fillMachines();

    // The blank first entry carries no id and converts to 0, which prepareOpen refuses for an
    // insert. Choosing it therefore clears the machine.
    connect(cbAtr, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_logic.machine = i < 0 ? 0 : cbAtr->itemData(i).toLongLong(); });
    connect(dbgTaraturaATR, &QTableWidget::currentCellChanged, this, [this](int row) {
        // While refresh rebuilds the table the selection signals are ignored; otherwise they could
        // overwrite the logic's current row. A negative row means that the table has no current
        // cell.
        if (m_filling || row < 0)
            return;
        m_logic.current = row;
        lbNote->setText(m_logic.currentRow().value(latin1("NOTE")).toString());
    });
    connect(btInserisci, &QPushButton::clicked, this, [this] {
        if (m_logic.apriFormTaratureATR(true, window()) == 0 && m_logic.machine <= 0)
            cbAtr->setFocus();
        refresh();
    });
    auto edit = [this] {
        m_logic.apriFormTaratureATR(false, window());
        refresh();
    };
    connect(btModifica, &QPushButton::clicked, this, edit);
    connect(dbgTaraturaATR, &QTableWidget::cellDoubleClicked, this, edit);
    // deleteCurrent has already reloaded the rows when it returns true. When it returns false
    // nothing has changed, so no redraw is needed.
    connect(btElimina, &QPushButton::clicked, this, [this] {
        if (m_logic.deleteCurrent())
            refresh();
    });
}

void CalibrationsGroup::fillMachines() {
    cbAtr->clear();
    // An empty entry comes first so that no machine is preselected and the user has to choose one
    // before inserting.
    cbAtr->addItem(QString(), QVariant());
    for (const auto& [id, name] : CalibrationsLogic::machines())
        cbAtr->addItem(name, id);
    cbAtr->setCurrentIndex(0);
}

void CalibrationsGroup::buildMenus() {
    pmStampaATR = new QMenu(this);
    pmStampaATR->setObjectName(latin1("pmStampaATR"));
    pmStampaPdfCloud = new QMenu(this);
    pmStampaPdfCloud->setObjectName(latin1("pmStampaPdfCloud"));
    // Builds a fresh PlannedPrints at each call from the plan, the check box, the rows and the
    // period of that moment. The menu actions call it when triggered, so the cloud menu, built
    // only once, still works on the plan shown at the time.
    auto prints = [this]() -> PlannedPrints {
        PlannedPrints p;
        p.plan = m_logic.plan;
        p.cbFTP = cbFTP->isChecked();
        p.hasCalibrations = !m_logic.rows.isEmpty();
        p.anno = m_anno;
        p.mese = m_mese;
        return p;
    };
    connect(imgStampaATR, &QPushButton::clicked, this, [this, prints] {
        // This menu is rebuilt at each click because its entries depend on whether the check box
        // is ticked.
        pmStampaATR->clear();
        const bool ftp = cbFTP->isChecked();
        for (const PlannedPrints::Item item : PlannedPrints::menuItems(ftp)) {
            if (item == PlannedPrints::Item::Separator) {
                pmStampaATR->addSeparator();
                continue;
            }
            pmStampaATR->addAction(PlannedPrints::itemCaption(item), this, [this, item, prints] {
                PlannedPrints p = prints();
                // The state is gathered when the entry is chosen, not when the menu is built, and
                // the table is redrawn after the print.
                p.run(item, window());
                refresh();
            });
        }
        pmStampaATR->popup(QCursor::pos() - QPoint(300, 150));
    });
    for (const auto& [caption, column] :
         {std::pair{"- Composizione Botte", "PDF_HA_ATR"},
          {"- N.Botti e Dosaggi in Base alla Superficie Selezionata", "PDF_ATR_HA"},
          {"- Quantità di Prodottoin Base alla Superficie del Podere", "PDF_QTA_LUOGO"}}) {
        // Copied into a QString that the action keeps by value, since the action runs long after
        // the loop has ended. The column name tells stampaPDF_TPCloud which stored document is
        // wanted.
        const QString col = latin1(column);
        pmStampaPdfCloud->addAction(QString::fromUtf8(caption), this,
                                    [prints, col] { prints().stampaPDF_TPCloud(col); });
    }
    connect(imgCloud, &QPushButton::clicked, this,
            [this] { pmStampaPdfCloud->popup(QCursor::pos() - QPoint(300, 150)); });
}

void CalibrationsGroup::setPlan(const QVariantMap& plan, int anno, int mese) {
    // The plan must be in place before filtraTarature, which reads it for the query, and the rows
    // must be loaded before refresh draws them. The year and month are only kept for the prints.
    m_logic.plan = plan;
    m_anno = anno;
    m_mese = mese;
    m_logic.filtraTarature();
    refresh();
}

QString CalibrationsLogic::emptyNote() const {
    // An empty table has two causes, no plan chosen or a plan without calibrations, and each gets
    // its own hint.
    if (planId() <= 0)
        return QStringLiteral("Scegliere un Trattamento Programmato nell'elenco: qui compaiono le tarature delle "
                              "sue attrezzature.");
    return QStringLiteral("Nessuna taratura per questo trattamento: scegliere l'attrezzatura qui sopra e "
                          "premere + per inserirne una.");
}

// Redraws the table, the empty note and the note label from the logic's rows. It can be called at
// any time, but shows only what the last filtraTarature loaded.
void CalibrationsGroup::refresh() {
    // Stays set until the end, because changing the row count and the current cell both emit
    // signals that the selection handler must ignore.
    m_filling = true;
    setEnabled(false);
    const auto& rows = m_logic.rows;
    // Set again at each redraw because the wording depends on whether a plan is chosen.
    setEmptyNote(dbgTaraturaATR, m_logic.emptyNote());
    dbgTaraturaATR->setRowCount(int(rows.size()));
    const QIcon note(gridIcon(19));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < calibrationColumns().size(); ++c) {
            const QString field = latin1(calibrationColumns()[c].field);
            QTableWidgetItem* item = calibrationCell(field, rows[r].value(field));
            if (field == QLatin1String("NOTE") && CalibrationsLogic::hasNote(rows[r]))
                item->setIcon(note);
            // The nozzle type is written in its own colour on dark grey, and only when there is
            // text, so empty cells keep the normal background.
            if (field == QLatin1String("TIPO_UGELLI") && !item->text().isEmpty()) {
                item->setForeground(CalibrationsLogic::nozzleColour(item->text()));
                item->setBackground(QColor(64, 64, 64));
            }
            // Right-aligns the columns from the third on, for example 2 for the capacity, but
            // leaves the nozzle type out because it is text.
            if (c >= 2 && field != QLatin1String("TIPO_UGELLI"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // redraws do not pile up items.
            dbgTaraturaATR->setItem(r, c, item);
        }
    }
    // Puts the table's selection back in line with the logic; with no rows current is -1 and
    // nothing is selected.
    if (m_logic.current >= 0 && m_logic.current < rows.size())
        dbgTaraturaATR->setCurrentCell(m_logic.current, 1);
    // Set by hand because the handler that normally updates the label is silenced during the
    // redraw. Without a current row the label becomes empty.
    lbNote->setText(m_logic.currentRow().value(latin1("NOTE")).toString());
    setEnabled(true);
    m_filling = false;
}

} // namespace orv::notebook
