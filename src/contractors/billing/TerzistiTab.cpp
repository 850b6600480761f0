/*
 * Builds the tab's controls, turns their state into the filters of a BillingTabLogic, runs the
 * counts on request and shows lines, totals and details. leggiFiltri copies the controls into the
 * logic, and the lines come back through ConteggioModel, which keeps no copy of them. A changed
 * filter doesn't count again: it marks the counts as stale until imgRefreshTERClick runs.
 * m_filling silences the change handlers while code fills the controls. The constructor runs
 * build; prepare then fills the combos and dates before the user starts. Actions such as
 * invoicing, printing and mailing leave as signals.
 */
#include "TerzistiTab.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/grids/HeadingSort.h"
#include "contractors/ConsoleControls.h"

#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/EmptyNote.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors::billing {

// The counts lines as the grid shows them, coloured by the tab's rules.
class ConteggioModel : public QAbstractTableModel {
public:
    // Holds a reference to the logic and no rows of its own. Whoever changes the logic's lines
    // must call reset() or repaint() afterwards, or the view keeps showing the former state.
    explicit ConteggioModel(BillingTabLogic& logic, QObject* parent) : QAbstractTableModel(parent), m_logic(logic) {}
    // A valid parent means the children of a cell, and a flat table has none.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_logic.righe().size(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : kColonne; }
    QVariant data(const QModelIndex& i, int role) const override {
        // The logic's list can shrink before reset() tells the view, so a row the view still
        // believes in may no longer exist.
        if (!i.isValid() || i.row() >= m_logic.righe().size())
            return {};
        const auto c = static_cast<Colonna>(i.column());
        switch (role) {
        case Qt::DisplayRole: return m_logic.testoCella(c, i.row());
        case Qt::ForegroundRole: return QBrush(m_logic.coloreTesto(c, i.row()));
        case Qt::BackgroundRole: return QBrush(QColor(QStringLiteral("#202830")));
        case Qt::DecorationRole: {
            // A negative number means no picture, and an empty variant makes the view draw none.
            const int icon = m_logic.icona(c, i.row());
            return icon < 0 ? QVariant() : QVariant(pixmap(icon));
        }
        case Qt::TextAlignmentRole:
            if (c == Colonna::Prezzo || c == Colonna::Importo || c == Colonna::Qta || c == Colonna::GG)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return titoloColonna(static_cast<Colonna>(s));
        return QAbstractTableModel::headerData(s, o, role);
    }
    // The lines have already changed in the logic by now, so nothing stands between the two calls.
    // A reset also drops the view's selection and current index without a signal, so callers that
    // want a current line must set it again.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Redraws the cells but keeps the rows, the current line and the scroll position. The test is
    // needed because an empty table has no last row to name.
    void repaint() {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, kColonne - 1));
    }

private:
    // The shared image list's pictures: 1 selected, 10 left out, 12 work of
    // several days, 13 work of one day.
    static QPixmap pixmap(int index) {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        QPen pen;
        pen.setWidth(2);
        switch (index) {
        case 1:
            pen.setColor(QColor(QStringLiteral("#00FF00")));
            g.setPen(pen);
            g.drawLine(2, 7, 6, 11);
            g.drawLine(6, 11, 12, 3);
            break;
        case 10:
            pen.setColor(QColor(QStringLiteral("#FF0000")));
            g.setPen(pen);
            g.drawLine(3, 3, 11, 11);
            g.drawLine(11, 3, 3, 11);
            break;
        // The dot is drawn for every number without a case of its own: green for 13, orange for 12
        // and the others.
        default:
            g.setBrush(index == 13 ? QColor(QStringLiteral("#00FF00")) : QColor(QStringLiteral("#FFA500")));
            g.setPen(Qt::NoPen);
            g.drawEllipse(2, 2, 10, 10);
            break;
        }
        return p;
    }
    BillingTabLogic& m_logic;
};

namespace {

QToolButton* picture(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// m_state is taken from the logic made just before it, so the class must declare m_logic ahead of
// m_state. Members are built in the order of declaration, whatever the order written here.
TerzistiTab::TerzistiTab(QWidget* parent, AccountingWindowState* state)
    : QWidget(parent), m_logic(std::make_unique<BillingTabLogic>(state)), m_state(&m_logic->state()) {
    setObjectName(QStringLiteral("tsCTerzi"));
    build();
    // Hours, contractor works, item unloads or price lists stored anywhere
    // else: the counts on screen may no longer be what billing would bill.
    for (const char* kind : {kStoredHours, kStoredContractorWorks, kStoredItemUnloads, kStoredPriceLists})
        AreaRegistry::current().whenStored(QString::fromLatin1(kind), this, [this] { filtroCambiato(false); });
}

TerzistiTab::~TerzistiTab() = default;

// The text is rebuilt each time from the "caption" property, so the suffix never piles up:
// "TERZISTI" gives "TERZISTI SI" or "TERZISTI NO". setChecked doesn't emit clicked, so calling
// this from code doesn't count as a filter change.
void TerzistiTab::setToggle(QPushButton* t, bool on) {
    t->setChecked(on);
    t->setText(t->property("caption").toString() + (on ? QStringLiteral(" SI") : QStringLiteral(" NO")));
}

// Creates each control once and connects it. Starting values are set before the matching connect,
// so that no handler runs while controls that leggiFiltri reads are still missing.
void TerzistiTab::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // ---- grid and the current line's panel
    auto* top = new QHBoxLayout;
    dbgConteggio = named(new QTableView(this), "dbgConteggio");
    m_model = new ConteggioModel(*m_logic, this);
    dbgConteggio->setModel(m_model);
    dbgConteggio->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgConteggio->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConteggio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgConteggio->verticalHeader()->setDefaultSectionSize(20);
    dbgConteggio->verticalHeader()->hide();
    dbgConteggio->horizontalHeader()->setSectionsClickable(true);
    setOwnGround(dbgConteggio, QColor(0x20, 0x28, 0x30), QStringLiteral("gridline-color: #3a4650;"));
    // One width for each column, in the order of Colonna. A column added to the enumeration needs
    // its width at the same place here: a list that is too short compiles, and gives the last
    // columns width 0.
    const int widths[kColonne] = {20, 20, 90, 110, 70, 70, 30, 110, 50, 35, 160, 70, 60, 60, 75, 45};
    for (int i = 0; i < kColonne; ++i)
        dbgConteggio->setColumnWidth(i, widths[i]);
    // The selection column starts hidden; visualizzaCoseFatturaTER shows it once the lines can be
    // invoiced.
    dbgConteggio->setColumnHidden(int(Colonna::Sel), true);
    dbgConteggio->setColumnHidden(int(Colonna::Mese), true);
    dbgConteggio->setColumnHidden(int(Colonna::TL), true);
    dbgConteggio->setColumnHidden(int(Colonna::Iva), true);
    connect(dbgConteggio, &QTableView::clicked, this, [this](const QModelIndex& i) { cellClick(i.row(), i.column()); });
    connect(dbgConteggio, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rigaDoppioClick(i.row(), i.column()); });
    // The second function decides whether a heading may sort: there must be lines, and the logic
    // must accept the column. This also lets titleClick count on a first row.
    HeadingSort::installOnRows(
        dbgConteggio, [this](const ColumnSort& order) { titleClick(order); },
        [this](int column) { return !m_logic->righe().isEmpty() && BillingTabLogic::ordinabile(column); });
    // setModel gives the view a new selection model, so this connection must come after it and
    // would be lost if another model were set later.
    connect(dbgConteggio->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraRiga(); });
    // Under the grid, the line that tells what was read or made: a long
    // text never widens the tab.
    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(dbgConteggio, 1);
    lbInfoTER = named(new StatusLine(this), "lbInfoTER");
    lbInfoTER->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    gridColumn->addWidget(lbInfoTER);
    top->addLayout(gridColumn, 1);

    auto* panel = new QWidget(this);
    panel->setFixedWidth(230);
    auto* pf = new QFormLayout(panel);
    pf->setContentsMargins(2, 0, 2, 0);
    pf->setVerticalSpacing(2);
    eAzChe = readOnly(panel, "eAzChe");
    eAzDove = readOnly(panel, "eAzDove");
    eProvenienza = readOnly(panel, "eProvenienza");
    eCentroDiCosto = readOnly(panel, "eCentroDiCosto");
    eDataFine = readOnly(panel, "eDataFine");
    eGiorni = readOnly(panel, "DBEdit13");
    eTipoLav = readOnly(panel, "eTipoLav");
    ePeriodo = readOnly(panel, "ePeriodo");
    eIva = readOnly(panel, "eIva");
    eNrFattura = readOnly(panel, "eNrFattura");
    eLuogo = readOnly(panel, "eLuogo");
    eNApz = readOnly(panel, "eNApz");
    lbProvenienza = named(new QLabel(QStringLiteral("Provenienza"), panel), "lbProvenienza");
    lbProvenienza->setAutoFillBackground(true);
    pf->addRow(QStringLiteral("Azienda CHE"), eAzChe);
    pf->addRow(QStringLiteral("Azienda DOVE"), eAzDove);
    pf->addRow(lbProvenienza, eProvenienza);
    pf->addRow(QStringLiteral("Centro di Costo"), eCentroDiCosto);
    pf->addRow(QStringLiteral("Data Fine Lavoro"), eDataFine);
    pf->addRow(QStringLiteral("gg di Lav"), eGiorni);
    pf->addRow(QStringLiteral("Tipo Lav."), eTipoLav);
    pf->addRow(QStringLiteral("Periodo di Rifer."), ePeriodo);
    pf->addRow(QStringLiteral("% Iva"), eIva);
    pf->addRow(QStringLiteral("N.Fattura"), eNrFattura);
    pf->addRow(QStringLiteral("LUOGO"), eLuogo);
    pf->addRow(QStringLiteral("N.APZ"), eNApz);
    // What shows once the counts are read keeps its room from the start: a
    // box of its own, always there, holds it (a form row gives up the room
    // of a hidden field), and its height leaves the totals and the filters
    // their place at 1366x768.
    auto* late = named(new QWidget(panel), "pnlLuoghiAppezzaTER");
    auto* ll = new QVBoxLayout(late);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(2);
    reLuoghiTER = named(new QTextEdit(late), "reLuoghiTER");
    reLuoghiTER->setReadOnly(true);
    reLuoghiTER->setFixedHeight(50);
    lbAppezzaTER = named(new QLabel(QStringLiteral("APPEZZAMENTI"), late), "lbAppezzaTER");
    reAppezzaTER = named(new QTextEdit(late), "reAppezzaTER");
    reAppezzaTER->setReadOnly(true);
    reAppezzaTER->setFixedHeight(62);
    // Hidden until a count returns lines; imgRefreshTERClick decides which of them to show.
    for (QWidget* w : {static_cast<QWidget*>(reLuoghiTER), static_cast<QWidget*>(lbAppezzaTER),
                       static_cast<QWidget*>(reAppezzaTER)}) {
        ll->addWidget(w);
        w->hide();
    }
    ll->addStretch();
    keepPlaceWhenHidden({reLuoghiTER, lbAppezzaTER, reAppezzaTER});
    pf->addRow(late);
    top->addWidget(panel);
    root->addLayout(top, 1);

    // ---- totals and actions
    auto* totals = new QHBoxLayout;
    // Adds the label and the field to the row at once, so the order of the calls below is the
    // order on screen.
    const auto total = [&](const char* name, const QString& caption, bool editable) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(!editable);
        e->setMaximumWidth(95);
        e->setAlignment(Qt::AlignRight);
        totals->addWidget(new QLabel(caption, this));
        totals->addWidget(e);
        return e;
    };
    eImportoTER = total("eImportoTER", QStringLiteral("IMPORTO"), false);
    eScontoPercTER = total("eScontoPercTER", QStringLiteral("% SCONTO"), true);
    eScontoPercTER->setText(QStringLiteral("0"));
    eScontoPercTER->setMaximumWidth(50);
    fitAmountField(eScontoPercTER, 3);
    // The discount is taken by the billing's logic (setScontoPerc) with the
    // document's decimals; the toolkit holds the field.
    bindFigureToColumn(eScontoPercTER, ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("PERC_SCONTO")},
                       BillingTabLogic::kScontoCaption, FigureKind::Percent, 2);
    eScontoETER = total("eScontoETER", QStringLiteral("€ SCONTO"), false);
    eImponibileTER = total("eImponibileTER", QStringLiteral("IMPONIBILE"), false);
    // The amounts show whole however far the row is squeezed.
    for (QLineEdit* e : {eImportoTER, eScontoETER, eImponibileTER})
        fitAmountField(e, 6);
    // editingFinished comes with Enter and also when the field loses the focus, so the
    // recalculation can run again on an unchanged discount. It starts from the gross amount each
    // time, so repeating it doesn't take the discount twice.
    connect(eScontoPercTER, &QLineEdit::editingFinished, this, &TerzistiTab::ricalcolaImportiTER);
    lbDataFatturaTER = named(new QLabel(QStringLiteral("Data Fattura"), this), "lbDataFatturaTER");
    dtpDataFatturaTER = named(new QDateEdit(this), "dtpDataFatturaTER");
    dtpDataFatturaTER->setCalendarPopup(true);
    dtpDataFatturaTER->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    imgCreFattTER = picture(this, "imgCreFattTER", QStringLiteral("CREA FATTURA"));
    imgMailRO = picture(this, "imgMailRO", QStringLiteral("INVIA MAIL RIEPILOGO"));
    hoverPicture(imgMailRO, QStringLiteral("115_"));
    imgUnisciLav = picture(this, "imgUnisciLav", QStringLiteral("UNISCI LAVORAZIONI HA"));
    imgDividiLav = picture(this, "imgDividiLav", QStringLiteral("GENERA PIU' LAVORAZIONI HA"));
    // On two lines, so that the row keeps its amounts and buttons at 1366.
    imgUnisciLav->setText(QStringLiteral("UNISCI\nLAVORAZIONI HA"));
    imgDividiLav->setText(QStringLiteral("GENERA PIU'\nLAVORAZIONI HA"));
    for (QWidget* w : {static_cast<QWidget*>(lbDataFatturaTER), static_cast<QWidget*>(dtpDataFatturaTER),
                       static_cast<QWidget*>(imgCreFattTER), static_cast<QWidget*>(imgMailRO),
                       static_cast<QWidget*>(imgUnisciLav), static_cast<QWidget*>(imgDividiLav)}) {
        totals->addWidget(w);
        w->hide();
        // The invoice's date and buttons show after a read: their room is
        // kept, so the row keeps its height and the filters stay put.
        keepPlaceWhenHidden({w});
    }
    // The pointer's position is read at the click, because the listener uses it to place its menu.
    connect(imgCreFattTER, &QToolButton::clicked, this, [this] { emit creaFatturaRichiesta(QCursor::pos()); });
    connect(imgMailRO, &QToolButton::clicked, this, &TerzistiTab::mailRiepilogoRichiesta);
    connect(imgUnisciLav, &QToolButton::clicked, this, &TerzistiTab::unisciLavorazioniRichiesta);
    connect(imgDividiLav, &QToolButton::clicked, this, &TerzistiTab::dividiLavorazioniRichiesta);
    root->addLayout(totals);

    // ---- filters (bottom panel)
    auto* filters = new QGroupBox(this);
    auto* fl = new QGridLayout(filters);
    fl->setContentsMargins(4, 2, 4, 2);
    fl->setVerticalSpacing(2);
    cbAziendaCHETer = named(new QComboBox(filters), "cbAziendaCHETer");
    cbAziendaDOVETer = named(new QComboBox(filters), "cbAziendaDOVETer");
    cbAziendaCHETer->setMinimumWidth(150);
    cbAziendaDOVETer->setMinimumWidth(150);
    eNomeAzDoveTer = named(new QLineEdit(filters), "eNomeAzDoveTer");
    eNomeAzDoveTer->setMaximumWidth(90);
    cbMultiAzDoveTer = named(new QCheckBox(QStringLiteral("Multi AZ"), filters), "cbMultiAzDoveTer");
    clbAzDoveTer = named(new QListWidget(filters), "clbAzDoveTer");
    clbAzDoveTer->setMaximumHeight(58);
    clbAzDoveTer->hide();
    lnNazDoveTer = named(new QLabel(filters), "lnNazDoveTer");
    imgResetAzDoveTer = picture(filters, "imgResetAzDoveTer", QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetAzDoveTer, QStringLiteral("116_"));
    fl->addWidget(new QLabel(QStringLiteral("AZIENDA CHE FATTURA"), filters), 0, 0);
    fl->addWidget(cbAziendaCHETer, 1, 0);
    fl->addWidget(new QLabel(QStringLiteral("AZIENDA DOVE SI E' LAVORATO"), filters), 0, 1, 1, 2);
    fl->addWidget(cbAziendaDOVETer, 1, 1, 1, 2);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cerca"), filters));
    search->addWidget(eNomeAzDoveTer);
    search->addWidget(cbMultiAzDoveTer);
    search->addWidget(imgResetAzDoveTer);
    fl->addLayout(search, 2, 1, 1, 2);
    fl->addWidget(lnNazDoveTer, 2, 0);
    fl->addWidget(clbAzDoveTer, 3, 1, 1, 2);

    cbMeseTER = named(new QComboBox(filters), "cbMeseTER");
    static const char* const mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    // The two leading digits are read back as the month when the period is chosen: m = 2 gives
    // "03- MAR", and left(2) gives 3. The order matters too, since prepare selects the month by
    // its index, so January must stay at 0.
    for (int m = 0; m < 12; ++m)
        cbMeseTER->addItem(QStringLiteral("%1- %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(mesi[m])));
    cbMeseTER->addItem(QStringLiteral("ANNO"));
    cbAnnoTER = named(new QComboBox(filters), "cbAnnoTER");
    addYearItems(cbAnnoTER, contractorYears(Clock::today()), Clock::today());
    dtpDaDataTER = named(new QDateEdit(filters), "dtpDaDataTER");
    dtpADataTER = named(new QDateEdit(filters), "dtpADataTER");
    for (QDateEdit* d : {dtpDaDataTER, dtpADataTER}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeseTER);
    period->addWidget(cbAnnoTER);
    period->addWidget(new QLabel(QStringLiteral("Da Data"), filters));
    period->addWidget(dtpDaDataTER);
    period->addWidget(new QLabel(QStringLiteral("a Data"), filters));
    period->addWidget(dtpADataTER);
    fl->addLayout(period, 0, 3, 1, 3);

    rbNonFatturatiTER = named(new QRadioButton(QStringLiteral("LAVORAZIONI APERTE"), filters), "rbNonFatturatiTER");
    rbFatturatiTER = named(new QRadioButton(QStringLiteral("LAVORAZIONI CHIUSE"), filters), "rbFatturatiTER");
    rbNonFatturatiTER->setChecked(true);
    // Radio buttons with the same parent exclude one another unless they are grouped. Without the
    // two groups, choosing a view would uncheck the choice between open and closed work.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rbNonFatturatiTER);
    g1->addButton(rbFatturatiTER);
    lbNFattTER = named(new QLabel(QStringLiteral("N.Documento"), filters), "lbNFattTER");
    cbNFattTER = named(new QComboBox(filters), "cbNFattTER");
    cbNFattTER->setMinimumWidth(140);
    lbNFattTER->hide();
    cbNFattTER->hide();
    keepPlaceWhenHidden({lbNFattTER, cbNFattTER});
    auto* work = new QHBoxLayout;
    work->addWidget(rbNonFatturatiTER);
    work->addWidget(rbFatturatiTER);
    work->addWidget(lbNFattTER);
    work->addWidget(cbNFattTER);
    work->addStretch();
    fl->addLayout(work, 1, 3, 1, 3);

    // Makes a source switch that starts at SI. The state is set before the connect, and clicked
    // answers only to the user, so building and resetting don't mark the counts as stale through
    // it.
    const auto toggle = [&](const char* name, const QString& caption) {
        auto* t = named(new QPushButton(filters), name);
        t->setCheckable(true);
        t->setProperty("caption", caption);
        setToggle(t, true);
        connect(t, &QPushButton::clicked, this, [this, t](bool on) {
            setToggle(t, on);
            filtroCambiato(false);
        });
        return t;
    };
    tsOpLavoTER = toggle("tsOpLavoTER", QStringLiteral("OPERATORI"));
    tsTerzistiTER = toggle("tsTerzistiTER", QStringLiteral("TERZISTI"));
    tsProdottiTER = toggle("tsProdottiTER", QStringLiteral("PRODOTTI"));
    tsArticoliTER = toggle("tsArticoliTER", QStringLiteral("ARTICOLI"));
    auto* sources = new QHBoxLayout;
    for (QPushButton* t : {tsOpLavoTER, tsTerzistiTER, tsProdottiTER, tsArticoliTER})
        sources->addWidget(t);
    sources->addStretch();
    fl->addLayout(sources, 2, 3, 1, 3);

    rbNoTerreniTER = named(new QRadioButton(QStringLiteral(" NO TERRENI"), filters), "rbNoTerreniTER");
    rbSinteticaTER = named(new QRadioButton(QStringLiteral(" SINTETICA"), filters), "rbSinteticaTER");
    rbDettaglioTER = named(new QRadioButton(QStringLiteral(" DETTAGLIATA"), filters), "rbDettaglioTER");
    rbDettaglioTER->setChecked(true);
    auto* g2 = new QButtonGroup(this);
    for (QRadioButton* r : {rbNoTerreniTER, rbSinteticaTER, rbDettaglioTER})
        g2->addButton(r);
    rbPerGiornoTER = named(new QCheckBox(QStringLiteral("Per Giorno"), filters), "rbPerGiornoTER");
    cbTuttiNomiApz = named(new QCheckBox(QStringLiteral("TAPZ"), filters), "cbTuttiNomiApz");
    auto* view = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(rbNoTerreniTER), static_cast<QWidget*>(rbSinteticaTER),
                       static_cast<QWidget*>(rbDettaglioTER), static_cast<QWidget*>(rbPerGiornoTER),
                       static_cast<QWidget*>(cbTuttiNomiApz)})
        view->addWidget(w);
    view->addStretch();
    fl->addLayout(view, 3, 3, 1, 3);

    imgRefreshTER = picture(filters, "imgRefreshTER", QStringLiteral("REFRESH RIEPILOGO"));
    hoverPicture(imgRefreshTER, QStringLiteral("118_"));
    // Until the first count the empty grid says that nothing has been read yet; imgRefreshTERClick
    // replaces this note with the one for an empty result.
    setEmptyNote(dbgConteggio, notReadYetNote(imgRefreshTER));
    lbAlertFiltraTER = named(new QLabel(QStringLiteral("ATTIVA"), filters), "lbAlertFiltraTER");
    lbAlertFiltraTER->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    lbAlertFiltraTER->hide();
    keepPlaceWhenHidden({lbAlertFiltraTER});   // blinking, it never moves refresh and reset
    imgResetTER = picture(filters, "imgResetTER", QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetTER, QStringLiteral("116_"));
    imgStampaTER = picture(filters, "imgStampaTER", QStringLiteral("Stampa"));
    hoverPicture(imgStampaTER, QStringLiteral("Stampa_"));
    imgEXCTER = picture(filters, "imgEXCTER", QStringLiteral("Excel"));
    hoverPicture(imgEXCTER, QStringLiteral("EXC_"));
    lbInfoEXCTER = named(new StatusLine(filters), "lbInfoEXCTER");
    imgMod102 = picture(filters, "imgMod102", QStringLiteral("Risorse Umane"));
    hoverPicture(imgMod102, QStringLiteral("102_"));
    auto* actions = new QVBoxLayout;
    auto* a1 = new QHBoxLayout;
    a1->addWidget(imgRefreshTER);
    a1->addWidget(lbAlertFiltraTER);
    a1->addWidget(imgResetTER);
    auto* a2 = new QHBoxLayout;
    a2->addWidget(imgStampaTER);
    a2->addWidget(imgEXCTER);
    a2->addWidget(lbInfoEXCTER);
    a2->addWidget(imgMod102);
    actions->addLayout(a1);
    actions->addLayout(a2);
    fl->addLayout(actions, 0, 6, 4, 1);
    root->addWidget(filters);

    // ---- wiring
    connect(imgRefreshTER, &QToolButton::clicked, this, &TerzistiTab::imgRefreshTERClick);
    connect(imgResetTER, &QToolButton::clicked, this, &TerzistiTab::imgResetTERClick);
    connect(imgEXCTER, &QToolButton::clicked, this, &TerzistiTab::imgEXCTERClick);
    connect(imgStampaTER, &QToolButton::clicked, this, [this] { emit stampaRichiesta(QCursor::pos()); });
    connect(imgResetAzDoveTer, &QToolButton::clicked, this, &TerzistiTab::imgResetAzDoveTerClick);
    // The hours entry opens through the registry by its opener id, so the tab needs no class of
    // that area.
    connect(imgMod102, &QToolButton::clicked, this, [this] {
        OpenRequest r;
        r.owner = this;
        r.mode = OpenMode::Insert;
        r.args.insert(QStringLiteral("caption"), QStringLiteral("Inserimento Ore Operatore da CONTABILITA'"));
        r.args.insert(QStringLiteral("fromFORM"), QStringLiteral("RISORSE UMANE"));
        r.args.insert(QStringLiteral("raggruppa"), QStringLiteral("L000001"));
        AreaRegistry::current().open(QString::fromLatin1(openers::kOreOperatore), r);
    });
    // These filters can change which closed documents are on offer, so their handlers also reload
    // the document combo. The combos use activated, which answers to the user and not to
    // setCurrentIndex.
    const auto reload = [this] { filtroCambiato(true); };
    connect(cbAziendaCHETer, &QComboBox::activated, this, reload);
    connect(rbFatturatiTER, &QRadioButton::clicked, this, reload);
    connect(rbNonFatturatiTER, &QRadioButton::clicked, this, reload);
    // dateChanged also fires when code sets the date, unlike the clicked and activated signals
    // used around it, hence the test of m_filling.
    connect(dtpDaDataTER, &QDateEdit::dateChanged, this, [this] { if (!m_filling) filtroCambiato(true); });
    connect(dtpADataTER, &QDateEdit::dateChanged, this, [this] { if (!m_filling) filtroCambiato(true); });
    const auto periodFromCombos = [this] {
        filtroCambiato(true);
        const QString m = cbMeseTER->currentText();
        int year = cbAnnoTER->currentText().toInt();
        // An empty or unreadable year gives 0 from toInt and falls back to the current year.
        if (year <= 0)
            year = Clock::today().year();
        m_filling = true;
        // ANNO and an empty month both mean the whole year. Other entries must begin with a
        // two-digit month, which the branch below reads.
        if (m.isEmpty() || m == QLatin1String("ANNO")) {
            dtpDaDataTER->setDate(QDate(year, 1, 1));
            dtpADataTER->setDate(QDate(year, 12, 31));
        } else {
            // The last day is found by going one month on and one day back, so month lengths and
            // leap years need no table: 02 in 2024 gives 1 February, then 1 March, then 29
            // February.
            const QDate first(year, m.left(2).toInt(), 1);
            dtpDaDataTER->setDate(first);
            dtpADataTER->setDate(first.addMonths(1).addDays(-1));
        }
        m_filling = false;
    };
    connect(cbMeseTER, &QComboBox::activated, this, periodFromCombos);
    connect(cbAnnoTER, &QComboBox::activated, this, periodFromCombos);
    // Choosing a document must not reload the combo, since the reload clears it and would lose the
    // choice just made.
    connect(cbNFattTER, &QComboBox::activated, this, [this] { filtroCambiato(false); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(rbNoTerreniTER), static_cast<QAbstractButton*>(rbSinteticaTER),
                               static_cast<QAbstractButton*>(rbDettaglioTER), static_cast<QAbstractButton*>(rbPerGiornoTER)})
        connect(b, &QAbstractButton::clicked, this, [this] {
            rbPerGiornoTER->setVisible(rbDettaglioTER->isChecked());
            filtroCambiato(false);
            // The current line is the same, but the merge and split buttons also depend on the
            // view, so the listeners are told to decide again.
            emit rigaCorrenteCambiata(rigaCorrente());
        });
    connect(cbAziendaDOVETer, &QComboBox::activated, this, &TerzistiTab::cbAziendaDOVETerClick);
    connect(cbMultiAzDoveTer, &QCheckBox::clicked, this, &TerzistiTab::cbMultiAzDoveTerClick);
    connect(clbAzDoveTer, &QListWidget::itemChanged, this, [this] {
        // itemChanged also fires when code sets a check mark, as cbAziendaDOVETerClick does for a
        // new row.
        if (m_filling)
            return;
        // Row i of the list and entry i of multiAz are the same company, so rows must be added and
        // removed in both together. The double bound covers a moment when their lengths differ.
        for (int i = 0; i < clbAzDoveTer->count() && i < m_logic->multiAz.size(); ++i)
            m_logic->multiAz[i].spuntata = clbAzDoveTer->item(i)->checkState() == Qt::Checked;
        // Goes through leggiFiltri, which brings the chosen company ids up to date with the new
        // check marks before the summary text is made.
        refreshLabelAzDoveTer();
        filtroCambiato(true);
    });
    connect(eNomeAzDoveTer, &QLineEdit::returnPressed, this, &TerzistiTab::filtraAziendeDOVE);
    connect(eNomeAzDoveTer, &QLineEdit::editingFinished, this, &TerzistiTab::filtraAziendeDOVE);
    eNomeAzDoveTer->installEventFilter(this);
}

// Works for eNomeAzDoveTer because build installs the tab as its event filter. Returning true
// swallows the key, so Delete always empties the whole field instead of removing one character.
bool TerzistiTab::eventFilter(QObject* o, QEvent* e) {
    // Delete in the company-name filter empties it and reads the whole list again.
    if (o == eNomeAzDoveTer && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        eNomeAzDoveTer->clear();
        filtraAziendeDOVE();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Sets the starting state: the current month, today as the invoice date, and the companies. It
// reads the database for the current account, so the session must be open by then.
void TerzistiTab::prepare() {
    m_filling = true;
    const QDate today = Clock::today();
    cbMeseTER->setCurrentIndex(today.month() - 1);
    showClockYear(cbAnnoTER, today);
    dtpDaDataTER->setDate(QDate(today.year(), today.month(), 1));
    dtpADataTER->setDate(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    dtpDataFatturaTER->setDate(today);
    cbAziendaCHETer->clear();
    // The first entry carries no data and means that no company is chosen. imgResetTERClick relies
    // on it being at index 0.
    cbAziendaCHETer->addItem(QString(), QVariant());
    // The own companies.
    const auto own = m_logic->unicaAziendaPropria();
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'PROPRIA'"
                            " ORDER BY a.NOME_BREVE"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        cbAziendaCHETer->addItem(r.value(QStringLiteral("NOME_BREVE")).toString(), r.value(QStringLiteral("ID")));
    // A company is chosen beforehand only when the logic names a single own one; otherwise the
    // empty entry stays current.
    if (own)
        cbAziendaCHETer->setCurrentIndex(cbAziendaCHETer->findData(own->id));
    m_filling = false;
    // Called after the flag is cleared because it sets and clears m_filling itself. The flag is a
    // plain bool, not a counter, so an inner call would end the outer silence early.
    filtraAziendeDOVE();
    leggiFiltri();
    // Called directly and not through filtroCambiato, which would mark counts as stale that have
    // not been run yet.
    visualizzaCoseFatturaTER(true);
}

// The one place where the controls become filters. It overwrites the logic's values each time, so
// a filter set straight in the logic is lost at the next call unless its control agrees.
void TerzistiTab::leggiFiltri() {
    ConteggiFiltri& f = m_logic->filtri();
    f.operatori = tsOpLavoTER->isChecked();
    f.terzisti = tsTerzistiTER->isChecked();
    f.prodotti = tsProdottiTER->isChecked();
    f.articoli = tsArticoliTER->isChecked();
    const QVariant che = cbAziendaCHETer->currentData();
    // No current entry and the empty entry both give no data, and both become "no company".
    // Testing first keeps toLongLong from turning them into a company with ID 0.
    f.aziendaChe = che.isValid() && !che.isNull() ? std::optional<qint64>(che.toLongLong()) : std::nullopt;
    m_logic->nomeAziendaChe = f.aziendaChe ? cbAziendaCHETer->currentText() : QString();
    const QVariant dove = cbAziendaDOVETer->currentData();
    f.aziendaDove = dove.isValid() && !dove.isNull() ? std::optional<qint64>(dove.toLongLong()) : std::nullopt;
    m_logic->nomeAziendaDove = f.aziendaDove ? cbAziendaDOVETer->currentText() : QString();
    f.multiAz = cbMultiAzDoveTer->isChecked();
    m_logic->aggiornaMultiAzIds();
    f.daData = dtpDaDataTER->date();
    f.aData = dtpADataTER->date();
    f.chiuse = rbFatturatiTER->isChecked();
    const QVariant doc = cbNFattTER->currentData();
    // A document counts only for closed work, so an entry still selected in the combo has no
    // effect once open work is chosen.
    f.nDocInterno = f.chiuse && doc.isValid() && !doc.isNull() ? std::optional<qint64>(doc.toLongLong()) : std::nullopt;
    // The detailed view is what remains when neither of the other buttons is checked.
    f.vista = rbNoTerreniTER->isChecked() ? Vista::NoTerreni
                                          : (rbSinteticaTER->isChecked() ? Vista::Sintetica : Vista::Dettagliata);
    f.perGiorno = rbPerGiornoTER->isChecked();
}

// Keeps the logic's stale flag, the blinking label and the alert picture together. Changing the
// flag elsewhere would leave the screen telling something else.
void TerzistiTab::marker(bool on) {
    m_logic->setStale(on);
    // The shared blink of the stale mark: the label blinks beside the alert
    // picture of the refresh button.
    timerRefreshON_OFF(lbAlertFiltraTER, nullptr, on);
    alertPicture(imgRefreshTER, on);
}

// The common end of the filter handlers. It runs no count: the old lines stay on screen, marked as
// stale, until the user asks for a refresh. Pass true when the change can alter the list of closed
// documents.
void TerzistiTab::filtroCambiato(bool ricaricaNFatt) {
    if (m_filling)
        return;
    marker(true);
    visualizzaCoseFatturaTER(ricaricaNFatt);
}

// Fits the columns, the invoice controls and the document combo to the current filters and lines.
// The filters are read first because the logic's answers below depend on them.
void TerzistiTab::visualizzaCoseFatturaTER(bool ricaricaNFatt) {
    leggiFiltri();
    const bool land = !rbNoTerreniTER->isChecked();
    dbgConteggio->setColumnHidden(int(Colonna::Luogo), !land);
    dbgConteggio->setColumnHidden(int(Colonna::NApz), !land);
    const bool ready = m_logic->prontaPerFattura();
    for (QWidget* w : {static_cast<QWidget*>(imgMailRO), static_cast<QWidget*>(imgCreFattTER),
                       static_cast<QWidget*>(lbDataFatturaTER), static_cast<QWidget*>(dtpDataFatturaTER)})
        w->setVisible(ready);
    const bool selShown = !dbgConteggio->isColumnHidden(int(Colonna::Sel));
    // Widths are touched only when the state changes, so a width the user has dragged survives the
    // other calls. The 20 pixels of the selection column come from the cost centre, which goes
    // from 160 to 140 and back, so the total width stays the same.
    if (ready && !selShown) {
        dbgConteggio->setColumnHidden(int(Colonna::Sel), false);
        dbgConteggio->setColumnWidth(int(Colonna::Sel), 20);
        dbgConteggio->setColumnWidth(int(Colonna::CentroDiCosto), 140);
    } else if (!ready && selShown) {
        dbgConteggio->setColumnHidden(int(Colonna::Sel), true);
        dbgConteggio->setColumnWidth(int(Colonna::CentroDiCosto), 160);
    }
    const bool doc = m_logic->documentoVisibile();
    lbNFattTER->setVisible(doc);
    cbNFattTER->setVisible(doc);
    if (ricaricaNFatt) {
        // clear() and addItem change the current entry, and the flag keeps that from counting as a
        // choice of the user.
        m_filling = true;
        cbNFattTER->clear();
        // When documents don't apply the combo stays empty and the list isn't read.
        if (doc) {
            cbNFattTER->addItem(QString(), QVariant());
            for (const DocumentoVoce& d : m_logic->documentiChiusi())
                cbNFattTER->addItem(d.testo, d.numeroDocInterno);
        }
        m_filling = false;
        // The filters read at the top still hold the document that was selected before the refill.
        // The combo now stands on its empty entry or has none, so reading again removes that
        // document.
        leggiFiltri();
    }
}

// Runs the counts and brings the whole tab in line with the result. The order matters: lines, then
// discount, then totals, then the current line and the invoice controls, and the signal last.
void TerzistiTab::imgRefreshTERClick() {
    leggiFiltri();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The run replaces the lines under the model, so the grid takes no clicks until it is over.
    dbgConteggio->setEnabled(false);
    const bool ok = m_logic->esegui();
    // A new run shows the lines in the statement's order.
    HeadingSort::of(dbgConteggio)->forget();
    dbgConteggio->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Must follow the run at once: the view still holds the row count of the former lines.
    m_model->reset();
    setEmptyNote(dbgConteggio, QString::fromLatin1(kNothingFound));
    lbInfoTER->setText(m_logic->info());
    const bool rows = !m_logic->righe().isEmpty();
    // The places show only in the detailed view, while the plots show whenever there are lines.
    reLuoghiTER->setVisible(rows && rbDettaglioTER->isChecked());
    lbAppezzaTER->setVisible(rows);
    reAppezzaTER->setVisible(rows);
    eImportoTER->setText(rows ? m_logic->importo : QStringLiteral("0"));
    // The percentage must reach the logic before the recalculation, which would otherwise use the
    // former one.
    takeDiscount();
    m_logic->ricalcolaImportiTER();
    eScontoETER->setText(rows ? m_logic->scontoE : QStringLiteral("0"));
    eImponibileTER->setText(rows ? m_logic->imponibile : QStringLiteral("0"));
    // The reset left the grid without a current line, so the first one is chosen. AziendaChe is
    // used because the first columns can be hidden.
    if (rows)
        dbgConteggio->setCurrentIndex(m_model->index(0, int(Colonna::AziendaChe)));
    // The mark follows what the logic says after the run and isn't simply cleared.
    marker(m_logic->stale());
    visualizzaCoseFatturaTER(false);
    // With no lines the current row never changes and no signal comes, so without this call the
    // panel would keep the details of a line that is gone.
    mostraRiga();
    // Comes last so that listeners find the lines, totals and current row already settled. It is
    // sent after a failed run too, with ok false.
    emit conteggiEseguiti(ok);
}

// The logic resets first and supplies the period; the controls then copy it under m_filling, so
// that setting them one by one doesn't start the handlers. The single filtroCambiato at the end
// does the work of all of them.
void TerzistiTab::imgResetTERClick() {
    QString mese, anno;
    m_logic->reset(&mese, &anno);
    m_filling = true;
    // Falls back to index 0, the empty entry, when the reset leaves no invoicing company.
    cbAziendaCHETer->setCurrentIndex(m_logic->filtri().aziendaChe ? cbAziendaCHETer->findData(*m_logic->filtri().aziendaChe)
                                                                  : 0);
    cbAziendaDOVETer->setCurrentIndex(-1);
    clbAzDoveTer->clear();
    clbAzDoveTer->hide();
    eNomeAzDoveTer->clear();
    cbMultiAzDoveTer->setChecked(false);
    cbNFattTER->setCurrentIndex(-1);
    setToggle(tsOpLavoTER, true);
    setToggle(tsProdottiTER, true);
    rbSinteticaTER->setChecked(true);
    rbPerGiornoTER->setVisible(false);
    // In a combo that can't be edited setCurrentText selects only an entry with exactly this text,
    // so the logic must give the month in the form built in build.
    cbMeseTER->setCurrentText(mese);
    cbAnnoTER->setCurrentText(anno);
    dtpDaDataTER->setDate(m_logic->filtri().daData);
    dtpADataTER->setDate(m_logic->filtri().aData);
    m_filling = false;
    // The name filter is empty now, so this reads the full list again. Nothing is selected in it
    // because the current entry was removed above.
    filtraAziendeDOVE();
    filtroCambiato(true);
}

void TerzistiTab::imgResetAzDoveTerClick() {
    m_filling = true;
    cbAziendaDOVETer->setCurrentIndex(-1);
    eNomeAzDoveTer->clear();
    m_filling = false;
    // The single choice and the name filter are cleared in either case. Answering no keeps the
    // companies already gathered for a multiple selection.
    if (Prompter::instance().question(QStringLiteral("Annullare anche le AZIENDE già Selezionate?"))) {
        m_filling = true;
        clbAzDoveTer->clear();
        // Cleared together with the list, because the two are matched by position.
        m_logic->multiAz.clear();
        m_filling = false;
    }
    filtraAziendeDOVE();
    filtroCambiato(true);
}

// Refills the combo with the companies that fit the typed name and tries to keep the chosen one by
// its id. If company 12 was chosen and the new list lacks it, findData gives -1 and no company is
// chosen.
void TerzistiTab::filtraAziendeDOVE() {
    m_filling = true;
    const QVariant current = cbAziendaDOVETer->currentData();
    cbAziendaDOVETer->clear();
    const QList<AziendaVoce> list = m_logic->aziendeDove(eNomeAzDoveTer->text());
    for (const AziendaVoce& a : list)
        cbAziendaDOVETer->addItem(a.nomeBreve, a.id);
    cbAziendaDOVETer->setCurrentIndex(current.isValid() ? cbAziendaDOVETer->findData(current) : -1);
    m_filling = false;
    refreshLabelAzDoveTer();
}

// Reads the filters first so that the summary is made from the current choice. The combo's count
// tells how many companies the name filter leaves.
void TerzistiTab::refreshLabelAzDoveTer() {
    leggiFiltri();
    lnNazDoveTer->setText(m_logic->riepilogoAziende(cbAziendaDOVETer->count()));
}

void TerzistiTab::cbAziendaDOVETerClick() {
    if (cbAziendaDOVETer->currentIndex() < 0)
        return;
    if (cbMultiAzDoveTer->isChecked()) {
        const qint64 id = cbAziendaDOVETer->currentData().toLongLong();
        // Only a company the logic accepts gets a row, which keeps the list and multiAz equal in
        // length and order.
        if (m_logic->aggiungiMultiAz(id, cbAziendaDOVETer->currentText())) {
            // Setting the check state fires itemChanged; the flag keeps the new row from being
            // handled as a click of the user.
            m_filling = true;
            auto* item = new QListWidgetItem(cbAziendaDOVETer->currentText(), clbAzDoveTer);
            item->setData(Qt::UserRole, QString::number(id));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            m_filling = false;
        }
        refreshLabelAzDoveTer();
    }
    filtroCambiato(true);
}

void TerzistiTab::cbMultiAzDoveTerClick() {
    if (cbMultiAzDoveTer->isChecked()) {
        clbAzDoveTer->show();
    } else {
        // Leaving the multiple mode forgets the gathered companies in both places, so ticking the
        // box again starts from an empty list.
        clbAzDoveTer->hide();
        clbAzDoveTer->clear();
        m_logic->multiAz.clear();
    }
    refreshLabelAzDoveTer();
    filtroCambiato(true);
}

// A click in the selection column includes or leaves out a line and works out the totals again. No
// filter changes, so the counts aren't marked as stale.
void TerzistiTab::cellClick(int row, int column) {
    if (m_logic->righe().isEmpty() || static_cast<Colonna>(column) != Colonna::Sel)
        return;
    m_logic->toggleSelezione(row);
    takeDiscount();
    m_logic->ricalcolaImportiTER();
    eImportoTER->setText(m_logic->importo);
    eScontoETER->setText(m_logic->scontoE);
    eImponibileTER->setText(m_logic->imponibile);
    // A reset here would lose the current line and the scroll position at each click.
    m_model->repaint();
}

// Sorting moves the lines inside the logic, so the model must be reset, and the first line of the
// new order becomes current.
void TerzistiTab::titleClick(const ColumnSort& order) {
    m_logic->ordina(order);
    m_model->reset();
    dbgConteggio->setCurrentIndex(m_model->index(0, int(Colonna::AziendaChe)));
}

// Nothing happens here when the logic refuses the export. Otherwise the menu's place is shifted up
// and left: a pointer at (800, 600) gives (650, 450).
void TerzistiTab::imgEXCTERClick() {
    if (m_logic->esportazioneConsentita())
        emit esportaRichiesta(QCursor::pos() - QPoint(150, 150));
}

// Call it before each recalculation. Afterwards the field and the logic hold the same percentage,
// whether the typed one was accepted or not.
void TerzistiTab::takeDiscount() {
    // A refused discount is told and the former one comes back.
    if (!m_logic->setScontoPerc(figureFieldText(eScontoPercTER)))
        eScontoPercTER->setText(m_logic->scontoPerc);
    else
        setFigureText(eScontoPercTER, m_logic->scontoPerc);
}

// Takes the gross amount back from its field, so the recalculation starts from the figure on
// screen, which is "0" after a run without lines.
void TerzistiTab::ricalcolaImportiTER() {
    m_logic->importo = eImportoTER->text();
    takeDiscount();
    m_logic->ricalcolaImportiTER();
    eScontoETER->setText(m_logic->scontoE);
    eImponibileTER->setText(m_logic->imponibile);
}

// Gives -1 when there is no current line; callers must check the range before using it as an
// index.
int TerzistiTab::rigaCorrente() const {
    const QModelIndex i = dbgConteggio->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TerzistiTab::mostraRiga() {
    const int row = rigaCorrente();
    // Also checks the upper end, because the current index can outlast a change of the lines.
    const bool has = row >= 0 && row < m_logic->righe().size();
    // Without a line an empty one is shown, which blanks the text fields. Days and VAT are numbers
    // and would show a value, so they are blanked through has.
    const ConteggioRiga r = has ? m_logic->righe()[row] : ConteggioRiga();
    eAzChe->setText(r.nomeAzChe);
    eAzDove->setText(r.nomeAzDove);
    eProvenienza->setText(r.centroDiCosto);
    eCentroDiCosto->setText(r.descrizione);
    eDataFine->setText(r.dataFineLavoro.toString(QStringLiteral("dd/MM/yyyy")));
    eGiorni->setText(has ? QString::number(r.nGiorniLav) : QString());
    eTipoLav->setText(r.manMec);
    ePeriodo->setText(r.annoMese);
    eIva->setText(has ? r.aliva.toItalian(2, false) : QString());
    eNrFattura->setText(r.nrFattura);
    eLuogo->setText(r.nomeLuogo);
    eNApz->setText(r.nApz);
    // The names come separated by carriage returns; each one becomes a line feed so that every
    // name starts a new line.
    reLuoghiTER->setPlainText(QString(r.nomeLuoghi).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    reAppezzaTER->setPlainText(QString(r.nomeApz).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Setting a style sheet makes the label work out its style again, so it is done only when the
    // source differs from the last one shown.
    if (r.centroDiCosto != m_lastProvenienza) {
        m_lastProvenienza = r.centroDiCosto;
        if (const auto c = BillingTabLogic::coloreProvenienza(r.centroDiCosto)) {
            // The source's colour as the ground, the text readable on it.
            lbProvenienza->setStyleSheet(
                QStringLiteral("QLabel { background: %1; color: %2; }")
                    .arg(c->name(), readableOn(lbProvenienza->palette().color(QPalette::WindowText), *c).name()));
        }
    }
    // Sent on each call, even when the row number is the same, because the line behind it may be
    // another after a count. Row -1 means that there is none.
    emit rigaCorrenteCambiata(row);
}

} // namespace orv::contractors::billing
