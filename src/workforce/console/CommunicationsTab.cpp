/*
 * Runs the communications tab as a loop from widgets to list to grid. filter() reads the choices
 * and dates, filtraComunicazioni() loads the matching rows into m_rows, and paint() gives the
 * model a function that reads m_rows whenever a cell is drawn. A change of m_rows therefore needs
 * a paint() after it, so that the model knows the new row count. prepare() fills the choices and
 * is separate from the constructor; the month, year and date pickers come from outside and are
 * shared. Sorting, export and the event editors work on the rows already held, found again by
 * their ID.
 */
#include "CommunicationsTab.h"
#include "toolkit/grids/ColumnsInView.h"
#include "ClockEventsTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::workforce {

namespace {

void showError(const DbError& e) {
    Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->setMinimumWidth(140);
    return cb;
}

QToolButton* image(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

} // namespace

// Builds the widgets and their connections but loads no rows: the choices come with prepare() and
// the list with the first filtraComunicazioni(). The connections on the console's pickers have
// this tab as context, so they end with the tab even if the pickers live on.
CommunicationsTab::CommunicationsTab(QWidget* parent, QComboBox* cbMeseSE, QComboBox* cbAnnoSE, QDateEdit* dtpDaDataSE,
                                     QDateEdit* dtpaDataSE)
    : QWidget(parent), m_mese(cbMeseSE), m_anno(cbAnnoSE), m_from(dtpDaDataSE), m_to(dtpaDataSE) {
    setObjectName(QStringLiteral("frComunicazioni"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* filt = new QGroupBox(QStringLiteral("FILTRA"), this);
    auto* g = new QGridLayout(filt);
    g->setContentsMargins(4, 2, 4, 2);
    cbTipoComunicazioneSE = combo(filt, "cbTipoComunicazioneSE");
    cbOperatoreSE = combo(filt, "cbOperatoreSE");
    cbLuogoSE = combo(filt, "cbLuogoSE");
    cbArticoloSE = combo(filt, "cbArticoloSE");
    cbAttrezzaSE = combo(filt, "cbAttrezzaSE");
    auto* group = new QButtonGroup(this);
    rbTutti = new QRadioButton(QStringLiteral("Tutti"), filt);
    rbValidi = new QRadioButton(QStringLiteral("Validi"), filt);
    rbAnnullati = new QRadioButton(QStringLiteral("Annullati"), filt);
    for (QRadioButton* rb : {rbTutti, rbValidi, rbAnnullati}) {
        group->addButton(rb);
        connect(rb, &QRadioButton::clicked, this, &CommunicationsTab::filtraComunicazioni);
    }
    // setChecked() emits toggled, not clicked, so setting the default here or in resetFilter()
    // starts no query through the connection above.
    rbValidi->setChecked(true);
    tsFiltraOpAttiviSE = new QCheckBox(QStringLiteral("TUTTI"), filt);
    tsFiltraOpAttiviSE->setObjectName(QStringLiteral("tsFiltraOpAttiviSE"));
    imgFiltraSE = image(filt, "imgFiltraSE", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH TRATTAMENTI DA APP"));
    hoverPicture(imgFiltraSE, QStringLiteral("118_"));
    imgResetSE = image(filt, "imgResetSE", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetSE, QStringLiteral("116_"));
    imgUtilitySE = image(filt, "imgUtilitySE", QStringLiteral("Utilità"), QStringLiteral("UTILITA'"));
    hoverPicture(imgUtilitySE, QStringLiteral("113_"));
    imgUtilitySE->setPopupMode(QToolButton::InstantPopup);
    Image1 = image(filt, "Image1", QStringLiteral("Esporta CSV"), QStringLiteral("Riepilogo Comunicazioni in CSV"));
    // The menu is the one of the clock-event list. Its two callbacks bring the chosen mode text
    // back to this tab, which applies it to its own current row.
    pmUtilityTimbra = ClockEventsTab::utilityMenu(this, [this](const QString& m) { openFormEventi(m); },
                                                  [this](const QString& m) { ModificaSingoloEventoAPP(m); });
    imgUtilitySE->setMenu(pmUtilityTimbra);

    auto label = [filt](const char* t) { return new QLabel(QString::fromUtf8(t), filt); };
    g->addWidget(label("Tipo Comunicazione"), 0, 0);
    g->addWidget(cbTipoComunicazioneSE, 0, 1);
    g->addWidget(label("Operatore"), 0, 2);
    g->addWidget(cbOperatoreSE, 0, 3);
    g->addWidget(tsFiltraOpAttiviSE, 0, 4);
    g->addWidget(label("Luogo"), 0, 5);
    g->addWidget(cbLuogoSE, 0, 6);
    g->addWidget(label("Articolo"), 1, 0);
    g->addWidget(cbArticoloSE, 1, 1);
    g->addWidget(label("Attrezzatura"), 1, 2);
    g->addWidget(cbAttrezzaSE, 1, 3);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* rb : {rbTutti, rbValidi, rbAnnullati})
        radios->addWidget(rb);
    // The radio buttons span columns 4 to 6 of the second row, and the images in column 7 span
    // both rows. Column 8 holds nothing and takes the spare width, so the fields keep their size
    // when the window grows.
    g->addLayout(radios, 1, 4, 1, 3);
    auto* images = new QHBoxLayout;
    for (QToolButton* b : {imgFiltraSE, imgResetSE, imgUtilitySE, Image1})
        images->addWidget(b);
    g->addLayout(images, 0, 7, 2, 1);
    g->setColumnStretch(8, 1);
    lay->addWidget(filt);

    dbgComunicazioni = new QTableView(this);
    dbgComunicazioni->setObjectName(QStringLiteral("dbgComunicazioni"));
    // The model takes its columns from communicationTitles(); the column numbers in paint() and in
    // the sort key count along that same list.
    model = new RowsModel(communicationTitles(), this);
    dbgComunicazioni->setModel(model);
    dbgComunicazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgComunicazioni->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgComunicazioni->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgComunicazioni->verticalHeader()->setDefaultSectionSize(20);
    dbgComunicazioni->horizontalHeader()->setStretchLastSection(true);
    dbgComunicazioni->setStyleSheet(QStringLiteral("QTableView { background: #202020; color: white; }"));
    lay->addWidget(dbgComunicazioni, 1);
    lbComunica = new QLabel(this);
    lbComunica->setObjectName(QStringLiteral("lbComunica"));
    lay->addWidget(lbComunica);

    connect(imgFiltraSE, &QToolButton::clicked, this, &CommunicationsTab::filtraComunicazioni);
    connect(imgResetSE, &QToolButton::clicked, this, &CommunicationsTab::resetFilter);
    connect(Image1, &QToolButton::clicked, this, &CommunicationsTab::exportCsv);
    HeadingSort::installOnRows(dbgComunicazioni, [this](const ColumnSort& order) { sortRows(order); });
    connect(dbgComunicazioni, &QTableView::doubleClicked, this, [this] { openFormEventi(QStringLiteral("MODIFICA")); });
    // toggled also fires when code changes the check, so the caption and the operator list follow
    // the state in both cases. The grid keeps its rows until the next run of the filter.
    connect(tsFiltraOpAttiviSE, &QCheckBox::toggled, this, [this](bool active) {
        tsFiltraOpAttiviSE->setText(active ? QStringLiteral("ATTIVI") : QStringLiteral("TUTTI"));
        fillOperators();
    });
    // activated comes from a choice by the user, not from code that sets the index. The dates have
    // to follow the month and year before the query, because filter() reads the dates alone.
    for (QComboBox* cb : {m_mese, m_anno})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] {
            setDTPDate(m_from, m_to, m_mese->currentText(), m_anno->currentText());
            filtraComunicazioni();
        });
    // editingFinished comes on Enter or when the focus leaves, so a half-typed date starts no
    // query. setDate() does not emit it, which lets resetFilter() change both dates and load once.
    for (QDateEdit* d : {m_from, m_to})
        connect(d, &QDateEdit::editingFinished, this, &CommunicationsTab::filtraComunicazioni);
}

// Fills the choice lists from the database. A DbError ends the sequence, so the lists after the
// failing one stay as they were; an error inside fillOperators() is handled there and does not
// stop the rest.
void CommunicationsTab::prepare() {
    try {
        cbTipoComunicazioneSE->clear();
        // The blank first entry carries an invalid QVariant, which filter() reads as 0, the
        // filter's value for no type.
        cbTipoComunicazioneSE->addItem(QString(), QVariant());
        for (const QVariantMap& r : communicationTypes())
            cbTipoComunicazioneSE->addItem(r.value(QStringLiteral("NOME")).toString(), r.value(QStringLiteral("ID")));
        fillOperators();
        fillIdCombo(cbLuogoSE, ListSource(QStringLiteral("LUOGO"), QStringLiteral("lu"))
                                   .columns(QStringLiteral("lu.ID"), QStringLiteral("lu.NOME_BREVE"))
                                   .join(QStringLiteral("PODERE"), QStringLiteral("po"),
                                         Where().eqColumn(QStringLiteral("po.LUOGO"), QStringLiteral("lu.ID")))
                                   .orderBy(QStringLiteral("lu.NOME_BREVE")));
        fillIdCombo(cbArticoloSE, ListSource(QStringLiteral("ARTICOLI"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                      .where(Where().eq(QStringLiteral("VEDI_SU_APP"), QStringLiteral("TRUE")))
                                      .orderBy(QStringLiteral("DESCRIZIONE")));
        fillIdCombo(cbAttrezzaSE, ListSource(QStringLiteral("ATTREZZATURE"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                      .orderBy(QStringLiteral("DESCRIZIONE")));
    } catch (const DbError& e) {
        showError(e);
    }
}

// Rebuilds the operator list for the state of the switch and goes back to the first entry, so an
// operator chosen before is dropped. The error is caught here because the method is also called
// from a signal, and an exception must not pass through Qt's signal handling.
void CommunicationsTab::fillOperators() {
    try {
        ClockEventsTab::fillOperatorChoice(cbOperatoreSE, tsFiltraOpAttiviSE->isChecked());
    } catch (const DbError& e) {
        showError(e);
    }
    cbOperatoreSE->setCurrentIndex(0);
}

// Takes a snapshot of the widgets; later changes on the screen do not reach a filter already
// returned.
CommunicationFilter CommunicationsTab::filter() const {
    CommunicationFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    // Valid is the fallback: it applies whenever neither of the other two buttons is checked.
    f.validity = rbAnnullati->isChecked() ? EventValidity::Cancelled
               : rbTutti->isChecked()     ? EventValidity::All
                                          : EventValidity::Valid;
    // A combo with no current entry, or one without an id, gives an invalid QVariant here, and
    // toLongLong() turns that into 0, the same as the default of the filter's fields.
    f.operatore = cbOperatoreSE->currentData().toLongLong();
    f.luogo = cbLuogoSE->currentData().toLongLong();
    f.tipo = cbTipoComunicazioneSE->currentData().toLongLong();
    f.attrezzatura = cbAttrezzaSE->currentData().toLongLong();
    f.articolo = cbArticoloSE->currentData().toLongLong();
    return f;
}

// Loads the list again and repaints it. The wait cursor is a stack in Qt, so the one set here
// needs its one restore at the end; keep that in mind before adding an early return.
void CommunicationsTab::filtraComunicazioni() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows = loadCommunications(filter());
        // A column of 0 or more means that a heading was chosen earlier. The new rows arrive in
        // the order of the query, so the chosen sort is applied again and survives a refresh.
        if (m_sort.column >= 0) {
            const int c = m_sort.column;
            m_sort.apply(m_rows, [c](const QVariantMap& r) { return communicationSortKey(r, c); });
        }
    } catch (const DbError& e) {
        // After a failed read the list is emptied, so that rows of an earlier filter do not stand
        // under the new choices. paint() below then shows an empty grid.
        m_rows.clear();
        showError(e);
    }
    paint();
    QApplication::restoreOverrideCursor();
}

void CommunicationsTab::resetFilter() {
    const auto [from, to] = periodOf(m_mese->currentText(), m_anno->currentText(), Clock::today());
    m_from->setDate(from);
    m_to->setDate(to);
    // None of these combos starts a query by itself, so they can be reset one after the other and
    // the list is loaded once at the end. The switch of the operator list keeps its state.
    for (QComboBox* cb : {cbTipoComunicazioneSE, cbAttrezzaSE, cbArticoloSE, cbLuogoSE, cbOperatoreSE})
        cb->setCurrentIndex(0);
    rbValidi->setChecked(true);
    filtraComunicazioni();
}

void CommunicationsTab::OrderColumn(int column) { HeadingSort::of(dbgComunicazioni)->click(column); }

// Reorders the rows in memory, without a query, and keeps the chosen order in m_sort for the next
// load.
void CommunicationsTab::sortRows(const ColumnSort& order) {
    // The ID is taken before sorting because the row number will point to another record
    // afterwards; goTo() then finds the same record in its new place. With no current row the ID
    // is 0.
    const qint64 id = currentRow().value(QStringLiteral("ID")).toLongLong();
    m_sort = order;
    const int column = order.column;
    m_sort.apply(m_rows, [column](const QVariantMap& r) { return communicationSortKey(r, column); });
    paint();
    goTo(id);
}

void CommunicationsTab::paint() {
    // The grid asks each cell when it draws it: one reset for any number of rows.
    GridPause held(dbgComunicazioni);
    // The function reads m_rows through this at drawing time, not a copy, so the list must not
    // shrink without a new setRows(). The titles are captured by value, which makes the list once
    // for each paint and not once for each cell.
    model->setRows(int(m_rows.size()), [this, titles = communicationTitles()](int row, int column, int role) -> QVariant {
        const QVariantMap& r = m_rows[row];
        if (role == Qt::ForegroundRole) {
            const QString colour = communicationCellColour(r, titles[column]);
            // An invalid QVariant leaves the cell in the grid's own colour, the white of the style
            // sheet.
            return colour.isEmpty() ? QVariant() : QVariant(QBrush(QColor(colour)));
        }
        if (role != Qt::DisplayRole)
            return {};
        auto v = [&r](const char* c) { return r.value(QLatin1String(c)).toString(); };
        // The cases follow the order of communicationTitles(): a column added or moved there has
        // to be moved here too.
        switch (column) {
        // The pencil marks a row with a real note: a note of blanks alone is trimmed to nothing
        // and shows no mark.
        case 0: return v("NOTE").trimmed().isEmpty() ? QString() : QStringLiteral("✎");
        case 1: return r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case 2: return v("ORA");
        case 3: return v("NOME_UTENTE");
        case 4: return v("NOME_LUOGO");
        case 5: return v("COMUNICAZIONE");
        case 6: return v("NOME_ATR");
        case 7: return v("ARTICOLO");
        case 8: return quantityShown(r.value(QStringLiteral("QUANTITA")));
        case 9: return v("NOTE");
        default: return {};
        }
    });
    fitColumnsToRowsInView(dbgComunicazioni);
}

// Gives a copy of the selected record, or an empty map when no cell is current or the row lies
// outside the list. Callers recognise that case by the empty map or by an ID of 0.
QVariantMap CommunicationsTab::currentRow() const {
    const QModelIndex i = dbgComunicazioni->currentIndex();
    return i.isValid() ? m_rows.value(i.row()) : QVariantMap();
}

// Selects the first row with this ID. When the record is no longer in the list, for instance
// because the filter now leaves it out, the selection is not touched.
void CommunicationsTab::goTo(qint64 id) {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(QStringLiteral("ID")).toLongLong() == id) {
            dbgComunicazioni->selectRow(i);
            return;
        }
}

void CommunicationsTab::exportCsv() {
    // With no current cell the row is -1, and the selection is then not restored at the end.
    const int current = dbgComunicazioni->currentIndex().row();
    GridPause held(dbgComunicazioni);
    // The rows go out as they stand in m_rows, so the sort chosen on the screen is also that of
    // the file. The progress function runs during the writing, on this same thread.
    writeCommunicationsCsv(m_rows, m_from->date(), m_to->date(), [this](int n, int total) {
        lbComunica->setText(CsvExport::progressText(n, total));
        // Lets the label repaint while the file is written but holds back clicks and keys. Without
        // that exclusion a refresh could replace m_rows while the writer is still going through
        // it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    held.resume();
    if (current >= 0)
        dbgComunicazioni->selectRow(current);
    lbComunica->setText(QStringLiteral("...."));
}

// "INSERIMENTO" opens the editor on a new event and needs no current row. Every other mode counts
// as editing: it needs a record with a positive ID and the consent of beforeEventEditor().
void CommunicationsTab::openFormEventi(const QString& mode) {
    const QVariantMap row = currentRow();
    const bool insert = mode == QLatin1String("INSERIMENTO");
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (!insert && id <= 0) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."));
        return;
    }
    if (!insert && !beforeEventEditor(row))
        return;
    OpenRequest r;
    r.owner = window();
    r.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    r.record = insert ? -1 : id;
    r.args = {{QStringLiteral("modalita"), QStringLiteral("COMUNICAZIONE")},
              {QStringLiteral("caption"), QStringLiteral(" Singolo Evento da ANAGRAFICHE")}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kEventi), r);
    // The list is read again once open() returns, then the selection goes back to the record that
    // was current before. After an insertion that is the earlier row, not the new event.
    filtraComunicazioni();
    goTo(id);
}

void CommunicationsTab::ModificaSingoloEventoAPP(const QString& mode) {
    const QVariantMap row = currentRow();
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    // The pointer refers to the local copy of the row, so it stays valid whatever happens to
    // m_rows in the meantime; a null pointer tells that nothing is selected. The list is read
    // again only when the call reports a change.
    if (modifySingleEvent(row.isEmpty() ? nullptr : &row, mode, true))
        filtraComunicazioni();
    goTo(id);
}

// The model is a child object, deleted by the base class after this class's members are gone. It
// is cleared while m_rows still exists, and only then are the rows moved out.
CommunicationsTab::~CommunicationsTab() {
    model->clear();
    releaseRows(std::move(m_rows));
}

} // namespace orv::workforce
