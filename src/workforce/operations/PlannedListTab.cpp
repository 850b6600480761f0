/*
 * Builds the tab of the planned works and runs it: a filter bar, a grid, the note of the current
 * line, the land of a work and the prints. The constructor makes and connects the widgets;
 * prepare() must follow, as it fills the combos, sets the period and makes the first read.
 * refresh() turns the widgets into a filter, stores the result in m_lines and lets fillModel()
 * show it through a callback that reads m_lines. Since the grid can be sorted, currentLine() leads
 * from a grid row back to its line. Editing and deleting work on the group code of that line and
 * then read the list again.
 */
#include "PlannedListTab.h"

#include "TfrmProgrammaRisorse.h"
#include "TfrmProgrammaSquadre.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QBrush>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace orv::workforce::ops {

namespace {

// One grid column: its heading, the key of the value in a list line and its width. A null field
// marks the icon column, which has no text of its own.
struct GridColumn {
    const char* title;
    const char* field;
    int width;
};

// The position in this table is the column number in the grid. fillModel() also finds the company
// columns by the titles "Az. Che" and "Az. Dove" and the area by its field, so a rename here has
// to be carried over there.
const GridColumn kColumns[] = {
    {"ChkL", nullptr, 40},           {"Operatore", "NOME_OPERATORE", 120}, {"Lavorazione", "NOME_LAVO", 150},
    {"Data Inizio", "DATA_INIZIO", 80}, {"Data Fine", "DATA_FINE", 80},     {"gg Prev", "GG_PREV", 50},
    {"Az. Che", "NOME_AZ_CHE", 90},   {"Az. Dove", "NOME_AZ_DOVE", 90},    {"N.Terreni", "TUTTI_APZ", 90},
    {"mq.", "SUPERFICIE", 70},        {"Trattrice", "NOME_TRATTRICE", 120}, {"Attrezzatura", "NOME_ATR", 120},
};

// The "ChkL" square: a planned work on part of the farms or on all of them.
QIcon farmsIcon(bool partial) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(partial ? QColor(0xE0, 0x8A, 0x1E) : QColor(0x3E, 0x8E, 0x41));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(1, 1, 14, 14, 3, 3);
    g.setPen(QPen(Qt::white, 2));
    // A dash for a part, a tick for the whole: the two can be told apart without their colours.
    if (partial)
        g.drawLine(4, 8, 12, 8);
    else
        g.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 5)}));
    return QIcon(p);
}

QColor storedColour(const QVariant& v) {
    // No text and clWindowText both give an invalid colour, which fillModel() reads as "keep the
    // grid's own colours".
    const QString t = v.toString().trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0)
        return {};
    return colorFromName(t);
}

// The blank first item stands for no filter: entryId() makes 0 of it, and reset() goes back to it
// by index 0.
void fillTextCombo(QComboBox* cb, const QStringList& items) {
    cb->clear();
    cb->addItem(QString());
    cb->addItems(items);
}

} // namespace

// Nothing is read from the database here; until prepare() runs, the combos fed from tables are
// empty.
PlannedListTab::PlannedListTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsLavoProg"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    auto* navBar = new QHBoxLayout;
    // Buttons appear in the bar in the order of these calls, so moving a call moves its button.
    auto tool = [this, navBar](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        navBar->addWidget(b);
        return b;
    };
    QToolButton* first = tool(QStringLiteral("nbFirst"), QStringLiteral("|<"), QStringLiteral("Primo"));
    QToolButton* prior = tool(QStringLiteral("nbPrior"), QStringLiteral("<"), QStringLiteral("Precedente"));
    QToolButton* next = tool(QStringLiteral("nbNext"), QStringLiteral(">"), QStringLiteral("Successivo"));
    QToolButton* last = tool(QStringLiteral("nbLast"), QStringLiteral(">|"), QStringLiteral("Ultimo"));
    QToolButton* ins = tool(QStringLiteral("nbInsert"), QStringLiteral("Nuova"), QStringLiteral("Inserisci"));
    QToolButton* del = tool(QStringLiteral("nbDelete"), QStringLiteral("Elimina"), QStringLiteral("Elimina"));
    QToolButton* edit = tool(QStringLiteral("nbEdit"), QStringLiteral("Modifica"), QStringLiteral("Modifica"));
    QToolButton* refreshNav = tool(QStringLiteral("nbRefresh"), QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"));
    navBar->addSpacing(16);
    imgRefresh = tool(QStringLiteral("Image3"), QStringLiteral("Applica filtro"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefresh, QStringLiteral("118_"));
    imgResetFiltro = tool(QStringLiteral("imgResetFiltro"), QStringLiteral("Reset filtro"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetFiltro, QStringLiteral("116_"));
    imgStampaPR = tool(QStringLiteral("imgStampaPR"), QStringLiteral("Stampe"), QStringLiteral("STAMPE LAVORAZIONI PROGRAMMATE"));
    hoverPicture(imgStampaPR, QStringLiteral("Stampa_"));
    navBar->addStretch();
    Button1 = new QPushButton(QStringLiteral("PROGRAMMA SQUADRE"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    navBar->addWidget(Button1);
    lay->addLayout(navBar);

    dbgLavoProg = new QTableView(this);
    dbgLavoProg->setObjectName(QStringLiteral("dbgLavoProg"));
    // The model starts without titles; the first fillModel() gives it those of kColumns.
    m_model = new RowsModel({}, this);
    dbgLavoProg->setModel(m_model);
    dbgLavoProg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLavoProg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLavoProg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // From here on the order on screen can differ from m_lines, which is why rows are translated
    // with sourceRow() before a line is taken.
    HeadingSort::install(dbgLavoProg);
    dbgLavoProg->verticalHeader()->hide();
    dbgLavoProg->verticalHeader()->setDefaultSectionSize(20);
    lay->addWidget(dbgLavoProg, 1);
    // Read at every show: an empty list is a period without planned works.
    setEmptyNote(dbgLavoProg, QStringLiteral("Nessun lavoro programmato nel periodo e con i filtri scelti."));

    eNote = new QLineEdit(this);
    eNote->setObjectName(QStringLiteral("eNote"));
    eNote->setReadOnly(true);
    eNote->setPlaceholderText(QStringLiteral("Note"));
    lay->addWidget(eNote);

    auto* bottom = new QHBoxLayout;
    auto* filters = new QGroupBox(QStringLiteral("Filtri"), this);
    auto* fl = new QGridLayout(filters);
    fl->setContentsMargins(4, 4, 4, 4);
    auto combo = [this](const char* name, int width = 120) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(width);
        return c;
    };
    dtpDaDataLavoProg = new QDateEdit(this);
    dtpDaDataLavoProg->setObjectName(QStringLiteral("dtpDaDataLavoProg"));
    dtpADataLavoProg = new QDateEdit(this);
    dtpADataLavoProg->setObjectName(QStringLiteral("dtpADataLavoProg"));
    for (QDateEdit* d : {dtpDaDataLavoProg, dtpADataLavoProg}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbAziendaCHE_LavoProg = combo("cbAziendaCHE_LavoProg");
    cbAziendaDOVE_LavoProg = combo("cbAziendaDOVE_LavoProg");
    cbTipoLavProg = combo("cbTipoLavProg", 150);
    cbOpeLavoProg = combo("cbOpeLavoProg");
    cbTrattLavoProg = combo("cbTrattLavoProg");
    cbAtrLavoProg = combo("cbAtrLavoProg");
    cbVisLavoProg = combo("cbVisLavoProg", 100);
    // filter() passes these texts on as the land kind and landColumn() compares them letter by
    // letter, so they must stay the same in both places.
    cbVisLavoProg->addItems({QString(), QStringLiteral("Luogo"), QStringLiteral("Podere"), QStringLiteral("Appezzamento")});
    cbVisNomeTerrLavoProg = combo("cbVisNomeTerrLavoProg", 150);
    // The enabled state carries meaning: filter() looks at the land choice only while this combo
    // is enabled.
    cbVisNomeTerrLavoProg->setEnabled(false);
    // Each logical column takes two cells of the grid, caption and widget: column 2 fills cells 4
    // and 5.
    auto put = [fl, this](int row, int col, const char* caption, QWidget* w) {
        fl->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col * 2);
        fl->addWidget(w, row, col * 2 + 1);
    };
    // Three rows, so that the tab fits a 1366 pixel screen.
    put(0, 0, "Da Data", dtpDaDataLavoProg);
    put(1, 0, "A Data", dtpADataLavoProg);
    put(0, 1, "Azienda CHE", cbAziendaCHE_LavoProg);
    put(1, 1, "Azienda DOVE", cbAziendaDOVE_LavoProg);
    put(2, 1, "Lavorazione", cbTipoLavProg);
    put(0, 2, "Operatore", cbOpeLavoProg);
    put(1, 2, "Trattrici", cbTrattLavoProg);
    put(2, 2, "Attrezzatura", cbAtrLavoProg);
    put(0, 3, "Visualizza per\nRaggr. Terreno", cbVisLavoProg);
    put(1, 3, "Visualizza per\nNome Terreno", cbVisNomeTerrLavoProg);
    fl->setVerticalSpacing(2);
    bottom->addWidget(filters, 1);

    auto* vis = new QGroupBox(QStringLiteral("Visualizza"), this);
    auto* vl = new QGridLayout(vis);
    vl->setContentsMargins(4, 4, 4, 4);
    rbLuoghiPR = new QRadioButton(QStringLiteral("Luoghi"), vis);
    rbLuoghiPR->setObjectName(QStringLiteral("rbLuoghiPR"));
    rbPoderiPR = new QRadioButton(QStringLiteral("Poderi"), vis);
    rbPoderiPR->setObjectName(QStringLiteral("rbPoderiPR"));
    // The farms are the starting choice, and showLand() also falls back on them.
    rbPoderiPR->setChecked(true);
    rbAppezzaPR = new QRadioButton(QStringLiteral("Apz"), vis);
    rbAppezzaPR->setObjectName(QStringLiteral("rbAppezzaPR"));
    btEsclusiLavProg = new QPushButton(QStringLiteral("ESCLUSI"), vis);
    btEsclusiLavProg->setObjectName(QStringLiteral("btEsclusiLavProg"));
    btInclusiLavProg = new QPushButton(QStringLiteral("INCLUSI"), vis);
    btInclusiLavProg->setObjectName(QStringLiteral("btInclusiLavProg"));
    reLavoProg = new QTextEdit(vis);
    reLavoProg->setObjectName(QStringLiteral("reLavoProg"));
    reLavoProg->setReadOnly(true);
    reLavoProg->setFixedHeight(84);
    reLavoProg->setFixedWidth(210);
    vl->addWidget(rbLuoghiPR, 0, 0);
    vl->addWidget(rbPoderiPR, 1, 0);
    vl->addWidget(rbAppezzaPR, 2, 0);
    vl->addWidget(btEsclusiLavProg, 0, 1);
    vl->addWidget(btInclusiLavProg, 1, 1);
    vl->addWidget(reLavoProg, 0, 2, 3, 1);
    bottom->addWidget(vis);
    lay->addLayout(bottom);

    pmLavoPRG = new QMenu(QStringLiteral("STAMPE LAVORAZIONI PROGRAMMATE"), this);
    pmLavoPRG->setObjectName(QStringLiteral("pmLavoPRG"));
    pmLavoPRG->addSection(QStringLiteral("STAMPE LAVORAZIONI PROGRAMMATE"));
    // The texts handed to print() are the mode names that choose the layout and the order of the
    // rows.
    connect(pmLavoPRG->addAction(QStringLiteral("- Dove - Data - Operatore")), &QAction::triggered, this,
            [this] { print(QStringLiteral("PER AZIENDA")); });
    connect(pmLavoPRG->addAction(QStringLiteral("- Operatore - Data - Dove")), &QAction::triggered, this,
            [this] { print(QStringLiteral("PER DIPENDENTE")); });
    connect(pmLavoPRG->addAction(QStringLiteral("- Data - Operatori - Dove")), &QAction::triggered, this,
            [this] { print(QStringLiteral("PER DATA")); });
    connect(imgStampaPR, &QToolButton::clicked, this,
            [this] { pmLavoPRG->popup(QCursor::pos() - QPoint(180, 50)); });

    connect(first, &QToolButton::clicked, this, [this] { setCurrentRow(0); });
    // currentRow() is -1 when no row is chosen. The previous button then goes to row 0, and so
    // does the next one, as -1 + 1 is 0. On the last row the next button stays where it is, and
    // with an empty grid setCurrentRow() turns the request down.
    connect(prior, &QToolButton::clicked, this, [this] { setCurrentRow(qMax(0, currentRow() - 1)); });
    connect(next, &QToolButton::clicked, this,
            [this] { setCurrentRow(qMin(m_model->rowCount() - 1, currentRow() + 1)); });
    connect(last, &QToolButton::clicked, this, [this] { setCurrentRow(m_model->rowCount() - 1); });
    connect(ins, &QToolButton::clicked, this, &PlannedListTab::insertWork);
    connect(del, &QToolButton::clicked, this, &PlannedListTab::deleteWork);
    connect(edit, &QToolButton::clicked, this, &PlannedListTab::editWork);
    connect(refreshNav, &QToolButton::clicked, this, &PlannedListTab::refresh);
    connect(imgRefresh, &QToolButton::clicked, this, &PlannedListTab::refresh);
    connect(imgResetFiltro, &QToolButton::clicked, this, &PlannedListTab::reset);
    connect(dbgLavoProg, &QTableView::doubleClicked, this, &PlannedListTab::doubleClicked);
    connect(btEsclusiLavProg, &QPushButton::clicked, this, [this] { showLand(QStringLiteral("ESCLUSI")); });
    connect(btInclusiLavProg, &QPushButton::clicked, this, [this] { showLand(QStringLiteral("INCLUSI")); });
    connect(Button1, &QPushButton::clicked, this, &PlannedListTab::openTeamBoard);
    // activated comes from a choice made by the user, not from setCurrentIndex(), so reset() can
    // put these combos back without setting off a lookup of the names.
    connect(cbVisLavoProg, &QComboBox::activated, this, &PlannedListTab::fillLandNames);
    connect(cbAziendaDOVE_LavoProg, &QComboBox::activated, this, &PlannedListTab::fillLandNames);
    // The selection model exists once the view has its model, so this must come after setModel();
    // setting another model later would bring a new selection model without this connection.
    connect(dbgLavoProg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { eNote->setText(currentLine().value(QStringLiteral("NOTE")).toString()); });

    // The buttons and the double click open the editor through this member, so a caller can put
    // another function in place of the dialog.
    openEditor = [this](const QString& mode, const QString& code) { runEditor(mode, code); };
}

// The lookups share one try: an error stops the remaining ones, is told to the user, and the
// period and the first read still follow.
void PlannedListTab::prepare() {
    try {
        // The company that does the work is chosen among those marked PROPRIA, while the company
        // where it is done comes from the whole table.
        fillIdCombo(cbAziendaCHE_LavoProg, ListSource(QStringLiteral("AZIENDA"))
                                               .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                               .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                                               .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbAziendaDOVE_LavoProg, ListSource(QStringLiteral("AZIENDA"))
                                                .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                                .orderBy(QStringLiteral("NOME_BREVE")));
        // The work types as "id-name", the text before the first "-" the id.
        QStringList types;
        // An entry such as "12-Name" has no id stored with it: filter() gets the 12 back from the
        // text through entryId().
        for (const QVariantList& r : ListSource(QStringLiteral("TIPOLAVO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                         .orderBy(QStringLiteral("NOME"))
                                         .rows())
            types << r.value(0).toString() + QLatin1Char('-') + r.value(1).toString().trimmed();
        fillTextCombo(cbTipoLavProg, types);
        fillIdCombo(cbOpeLavoProg, ListSource(QStringLiteral("OPERATORI"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("COGNOME || ' ' || NOME"))
                                       .orderBy(QStringLiteral("COGNOME")));
        // Tractors and implements come from one table and are divided by the type TRATTORE; the
        // next combo takes the rows of other types.
        fillIdCombo(cbTrattLavoProg, ListSource(QStringLiteral("ATTREZZATURE"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                         .where(Where().eq(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRATTORE")))
                                         .orderBy(QStringLiteral("DESCRIZIONE")));
        fillIdCombo(cbAtrLavoProg, ListSource(QStringLiteral("ATTREZZATURE"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                       .where(Where().ne(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRATTORE")))
                                       .orderBy(QStringLiteral("DESCRIZIONE")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    // At the show the period is the current month.
    const QDate today = Clock::today();
    // In February 2024 this gives 1 to 29 February. The dates must be set before refresh(), which
    // reads them from the widgets. reset() uses the longer period of plannedListReset() instead.
    dtpDaDataLavoProg->setDate(QDate(today.year(), today.month(), 1));
    dtpADataLavoProg->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    refresh();
}

// Every value is read from the widgets at the moment of the call. An item without an id gives 0,
// and addConditions() then adds nothing for it.
PlannedListFilter PlannedListTab::filter() const {
    PlannedListFilter f;
    f.from = dtpDaDataLavoProg->date();
    f.to = dtpADataLavoProg->date();
    f.executing = cbAziendaCHE_LavoProg->currentData().toLongLong();
    f.where = cbAziendaDOVE_LavoProg->currentData().toLongLong();
    f.workType = entryId(cbTipoLavProg->currentText());
    f.operatore = cbOpeLavoProg->currentData().toLongLong();
    f.tractor = cbTrattLavoProg->currentData().toLongLong();
    f.equipment = cbAtrLavoProg->currentData().toLongLong();
    // A disabled name combo leaves the land kind empty and the unit at 0, even when a kind is
    // still chosen beside it.
    if (cbVisNomeTerrLavoProg->isEnabled()) {
        f.landKind = cbVisLavoProg->currentText();
        f.landUnit = entryId(cbVisNomeTerrLavoProg->currentText());
    }
    return f;
}

void PlannedListTab::refresh() {
    try {
        m_lines = plannedList(filter());
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        // m_lines is assigned only when the read has succeeded, so after an error the grid goes on
        // showing the earlier, complete list.
        return;
    }
    fillModel();
}

// Connects m_lines to the grid and puts the cursor on the first line. It has to run after each
// change of m_lines, because the row count is handed over here and the callback indexes the list
// with it.
void PlannedListTab::fillModel() {
    QStringList titles;
    for (const GridColumn& c : kColumns)
        titles << QString::fromLatin1(c.title);
    if (m_model->titles() != titles)
        m_model->setTitles(titles);
    // The grid asks each cell when it draws it: one reset for any number of works.
    m_model->setRows(int(m_lines.size()), [this, partial = farmsIcon(true), whole = farmsIcon(false)](
                                              int row, int column, int role) -> QVariant {
        const QVariantMap& line = m_lines[row];
        const GridColumn& c = kColumns[column];
        if (role == Qt::UserRole + 2)
            return row;
        // The icon column shows a part of the land when TUTTI_APZ contains PARZIALE anywhere in
        // its text, and the whole land otherwise; the tooltip gives the full text.
        if (!c.field) {
            if (role == Qt::DecorationRole)
                return line.value(QStringLiteral("TUTTI_APZ")).toString().contains(QLatin1String("PARZIALE")) ? partial
                                                                                                                : whole;
            if (role == Qt::ToolTipRole)
                return line.value(QStringLiteral("TUTTI_APZ")).toString();
        } else {
            const QVariant v = line.value(QString::fromLatin1(c.field));
            const bool area = QLatin1String(c.field) == QLatin1String("SUPERFICIE");
            if (role == Qt::DisplayRole) {
                if (v.typeId() == QMetaType::QDate)
                    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                // The Italian locale groups the thousands, so 12500 shows as 12.500.
                if (area)
                    return QLocale(QLocale::Italian).toString(v.toLongLong());
                return v.toString().trimmed();
            }
            // This role hands out the date itself. The shown text starts with the day, so as text
            // 02/01/2025 would come before 15/03/2024.
            if (role == Qt::UserRole + 1 && v.typeId() == QMetaType::QDate)
                return v.toDate();
            if (role == Qt::TextAlignmentRole && area && v.typeId() != QMetaType::QDate)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The companies in their own colours.
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            // The two company columns are recognised by title, and each takes the colour stored
            // for its own company; the rest get none.
            const char* colour = QLatin1String(c.title) == QLatin1String("Az. Che")    ? "COLORE_AZ_CHE"
                                 : QLatin1String(c.title) == QLatin1String("Az. Dove") ? "COLORE_AZ_DOVE"
                                                                                       : nullptr;
            const QColor bg = colour ? storedColour(line.value(QString::fromLatin1(colour))) : QColor();
            // The stored colour becomes the background, and the text colour is worked out from
            // white against it. Without a valid colour both roles fall through to the empty value
            // below.
            if (bg.isValid())
                return QBrush(role == Qt::BackgroundRole ? bg : readableOn(Qt::white, bg, 3.0));
        }
        return {};
    });
    // Widths are set again at each fill, so a column the user has widened returns to its size in
    // kColumns.
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        dbgLavoProg->setColumnWidth(c, kColumns[c].width);
    // Each refresh ends on the first line; a caller that wants another one has to move there
    // afterwards. With an empty list this call just clears the note.
    setCurrentRow(0);
}

// The number is a row of the grid as sorted, not a position in m_lines; -1 means that no cell is
// current.
int PlannedListTab::currentRow() const {
    const QModelIndex i = dbgLavoProg->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void PlannedListTab::setCurrentRow(int row) {
    // A row out of range is not an error: it clears the note and leaves the selection alone. This
    // covers the empty list, where row 0 does not exist.
    if (row < 0 || row >= m_model->rowCount()) {
        eNote->clear();
        return;
    }
    dbgLavoProg->setCurrentIndex(m_model->index(row, 1));
    dbgLavoProg->selectRow(row);
    // The note is written here too because currentRowChanged stays silent when the row asked for
    // is already the current one.
    eNote->setText(currentLine().value(QStringLiteral("NOTE")).toString());
}

// Translates the sorted grid row into its place in m_lines and returns a copy, so the caller can
// keep it through a refresh. No row gives an empty map, whose group code reads as empty text.
QVariantMap PlannedListTab::currentLine() const {
    const int row = currentRow();
    if (row < 0)
        return {};
    const int line = m_model->sourceRow(row);
    return line >= 0 && line < m_lines.size() ? m_lines[line] : QVariantMap();
}

// Mode, caption and group code must be in place before exec(), which returns when the dialog
// closes. The code is passed on only for MODIFICA. The dialog is deleted at once, as its parent
// would otherwise keep it for the life of the tab.
void PlannedListTab::runEditor(const QString& mode, const QString& code) {
    auto* f = new TfrmProgrammaRisorse(this);
    f->frmSTATO = mode;
    f->setWindowTitle(plannedEditorCaption(mode));
    if (mode == QLatin1String("MODIFICA"))
        f->eRaggruppamento->setText(code);
    f->exec();
    delete f;
}

void PlannedListTab::insertWork() {
    // Taken before the editor opens, because refresh() replaces the lines and goes to the first
    // one. After the insertion the cursor returns to the work that was current, not to the new
    // one.
    const QString code = currentLine().value(QStringLiteral("RAGGRUPPAMENTO")).toString();
    openEditor(QStringLiteral("INSERIMENTO"), QString());
    refresh();
    // A work has a line for each operator, so several can carry the code; the search stops at the
    // first in the order on screen.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_lines.value(m_model->sourceRow(r)).value(QStringLiteral("RAGGRUPPAMENTO")).toString() == code) {
            setCurrentRow(r);
            break;
        }
}

void PlannedListTab::editWork() {
    const QString code = currentLine().value(QStringLiteral("RAGGRUPPAMENTO")).toString();
    // Without a current line, or with a line that has no group code, there is nothing to open.
    if (code.isEmpty())
        return;
    openEditor(QStringLiteral("MODIFICA"), code);
    refresh();
    // Back on the planned work just changed.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_lines.value(m_model->sourceRow(r)).value(QStringLiteral("RAGGRUPPAMENTO")).toString() == code) {
            setCurrentRow(r);
            break;
        }
}

// Opens the same editor as editWork() but does not look for the work afterwards, so the cursor
// ends on the first line.
void PlannedListTab::doubleClicked() {
    const QString code = currentLine().value(QStringLiteral("RAGGRUPPAMENTO")).toString();
    if (code.isEmpty())
        return;
    openEditor(QStringLiteral("MODIFICA"), code);
    refresh();
}

// The code stands for the whole planned work, so its other operators and days go together with the
// current line. The result is true only after the deletion; a missing code, a refusal and a
// statement error give false and leave the filters as they are.
bool PlannedListTab::deleteWork() {
    const QVariantMap line = currentLine();
    const QString code = line.value(QStringLiteral("RAGGRUPPAMENTO")).toString();
    if (code.isEmpty() || !askYesNo(plannedDeleteQuestion(line)))
        return false;
    try {
        deletePlannedGroup(code);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    // A successful deletion also puts the filters back to their defaults, not just the list.
    reset();
    return true;
}

// Puts all the filters back first and reads the list once at the end; changing the widgets does
// not start a read by itself.
void PlannedListTab::reset() {
    const PlannedListFilter f = plannedListReset(Clock::today());
    dtpDaDataLavoProg->setDate(f.from);
    dtpADataLavoProg->setDate(f.to);
    for (QComboBox* c : {cbAziendaCHE_LavoProg, cbAziendaDOVE_LavoProg, cbTipoLavProg, cbVisLavoProg, cbOpeLavoProg,
                         cbTrattLavoProg, cbAtrLavoProg})
        c->setCurrentIndex(0);
    cbVisNomeTerrLavoProg->clear();
    // Disabling the combo is what takes the land out of the filter, as filter() checks that state.
    cbVisNomeTerrLavoProg->setEnabled(false);
    reLavoProg->clear();
    refresh();
}

void PlannedListTab::fillLandNames() {
    const qint64 company = cbAziendaDOVE_LavoProg->currentData().toLongLong();
    // The names are looked up within one company, so without a choice in "Azienda DOVE" the name
    // combo is left as it is.
    if (company <= 0)
        return;
    try {
        land::FiltraTerreni(cbVisLavoProg, cbVisNomeTerrLavoProg, QString::number(company), QString(),
                            QStringLiteral("APPEZZAMENTO"));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

void PlannedListTab::showLand(const QString& mode) {
    // Cleared first, so that the land of an earlier line does not stay on screen when there is no
    // current line or the read fails.
    reLavoProg->clear();
    const QVariantMap line = currentLine();
    if (line.isEmpty())
        return;
    const QString view = rbLuoghiPR->isChecked() ? QStringLiteral("Luoghi")
                         : rbAppezzaPR->isChecked() ? QStringLiteral("Apz")
                                                    : QStringLiteral("Poderi");
    try {
        // Set as plain text so that a name containing markup characters is shown as written.
        reLavoProg->setPlainText(plannedLandText(line, view, mode));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// The filter is read anew from the widgets, so a choice not yet applied to the grid already counts
// for the print.
bool PlannedListTab::print(const QString& mode) { return printPlannedWorks(filter(), mode, this); }

void PlannedListTab::openTeamBoard() {
    // A function set in openBoard takes the place of the dialog; without one the dialog is run
    // here and deleted when it closes.
    if (openBoard) {
        openBoard();
        return;
    }
    auto* board = new TfrmProgrammaSquadre(this);
    board->exec();
    delete board;
}

PlannedListTab::~PlannedListTab() {
    // The callback in the model points to this tab and its m_lines. The model is a child, deleted
    // by the base class after the members are gone, so it is emptied while they still exist.
    m_model->clear();
}

} // namespace orv::workforce::ops
