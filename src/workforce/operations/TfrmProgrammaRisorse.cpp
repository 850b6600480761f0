/*
 * Enters or edits one planned work, with a chart of how busy the resources are beside the form.
 * Choices unfold in steps: the executing company fills the operators and machines, the company
 * served fills the crops, and the crop fills the farms, whose ticks give the surface and row
 * length. Combo boxes report only choices made by the user, so code that sets a value must call
 * the matching follow-up method itself. entry gathers the form into one record for
 * savePlannedWork, and frmSTATO tells a new work from a change.
 */
#include "TfrmProgrammaRisorse.h"
#include "PlanChart.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "toolkit/editors/TextLimits.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "notebook/window/GanttChart.h"
#include "PlannedWorkHint.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <stdexcept>

namespace orv::workforce::ops {

namespace {

// An empty combo box, or an item without data, gives 0, which the whole form reads as "nothing
// chosen".
qint64 comboValue(const QComboBox* cb) { return cb->currentData().toLongLong(); }

// An id of 0 or one missing from the list selects the first item. This does not emit activated, so
// the caller has to run the follow-up of that combo box.
void selectValue(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

// Rounds to a whole number for display only: 12345.6 is shown as "12.346".
QString thousands(const Decimal& d) {
    return QLocale(QLocale::Italian).toString(qRound64(d.toDouble()));
}

QGroupBox* box(const QString& title, QWidget* content, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(content);
    return g;
}

} // namespace

TfrmProgrammaRisorse::TfrmProgrammaRisorse(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmProgrammaRisorse"));
    setWindowTitle(QStringLiteral("INSERIMENTO LAVORAZIONE PROGRAMMATA"));
    resize(1340, 700);
    if (formSize() & Qt::WindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Never shown: it carries the code of the planned work, which entry and showEvent read from
    // here.
    eRaggruppamento = new QLineEdit(this);
    eRaggruppamento->setVisible(false);
    eRaggruppamento->setEnabled(false);
    cbTipoLavo = new QComboBox(this);
    cbAzCHE = new QComboBox(this);
    cbAzDOVE = new QComboBox(this);
    cbColtura = new QComboBox(this);
    cbOperatore = new QComboBox(this);
    cbATR = new QComboBox(this);
    cbTrattrice = new QComboBox(this);
    cbNomeSquadra = new QComboBox(this);
    cbNomeSquadra->setEditable(true);
    cbNomeSquadra->setToolTip(QStringLiteral("Se non esiste, digita qui la CATEGORIA che vuoi Inserire"));
    dtpDaData = new QDateEdit(this);
    dtpAData = new QDateEdit(this);
    for (QDateEdit* d : {dtpDaData, dtpAData}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    // Not typed by the user; periodClosed and showEvent write the number of days.
    eGG = new QLineEdit(QStringLiteral("1"), this);
    eGG->setEnabled(false);
    eNote = new QLineEdit(this);
    // The team's name and the note stop at their columns; a longer paste is refused naming the field.
    bindTextToColumn(cbNomeSquadra, QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("NOME_SQUADRA"),
                     QStringLiteral("Nome Squadra"));
    bindTextToColumn(eNote, QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("NOTE"), QStringLiteral("NOTE"));
    clbPoderi = new QListWidget(this);
    // This starting text is also a marker: done compares against it to tell whether anything was
    // saved. Changing it here means changing it there.
    lbInfo = new StatusLine(QStringLiteral("...."), this);
    lbSuperficie = new QLabel(QStringLiteral("0"), this);
    lbmFilari = new QLabel(QStringLiteral("0"), this);
    lbOperatori = new QLabel(this);
    btInsModLavorazione = new QPushButton(QStringLiteral("INSERISCI"), this);
    btNuovaLavorazione = new QPushButton(QStringLiteral("NUOVA LAV."), this);
    btNuovoOperatore = new QPushButton(QStringLiteral("NUOVO OPE"), this);

    auto picture = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(64, 48);
        l->setScaledContents(true);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    imgAzCHE = picture("imgAzCHE");
    imgAzDOVE = picture("imgAzDOVE");
    imgColtura = picture("imgColtura");
    imgOperatore = picture("imgOperatore");
    imgATR = picture("imgATR");
    imgTrattrice = picture("imgTrattrice");

    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("TIPO LAVORAZIONE"), cbTipoLavo);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Dal"), this));
    period->addWidget(dtpDaData);
    period->addWidget(new QLabel(QStringLiteral("Al"), this));
    period->addWidget(dtpAData);
    period->addWidget(new QLabel(QStringLiteral("GG"), this));
    period->addWidget(eGG);
    top->addRow(QStringLiteral("PERIODO"), period);
    top->addRow(QStringLiteral("Nome Squadra"), cbNomeSquadra);
    left->addLayout(top);

    // A choice in its frame, its picture beside it; a double click on the
    // frame clears the choice.
    auto choice = [this](const QString& title, QLabel* img, QComboBox* cb, QWidget* below = nullptr) {
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(img, 0, Qt::AlignTop);
        auto* v = new QVBoxLayout;
        v->addWidget(cb);
        if (below)
            v->addWidget(below);
        v->addStretch();
        l->addLayout(v, 1);
        QGroupBox* g = box(title, w, this);
        // The filter and the map go together: eventFilter receives the double click on the frame
        // and looks up in m_frames which combo box to clear.
        g->installEventFilter(this);
        m_frames.insert(g, cb);
        return g;
    };
    auto* grid = new QGridLayout;
    m_gbChe = choice(QStringLiteral("AZ. CHE ESEGUE IL LAVORO"), imgAzCHE, cbAzCHE);
    m_gbDove = choice(QStringLiteral("AZ. DOVE VIENE ESEGUITO"), imgAzDOVE, cbAzDOVE);
    m_gbColtura = choice(QStringLiteral("COLTURA DA LAVORARE"), imgColtura, cbColtura);
    grid->addWidget(m_gbChe, 0, 0);
    grid->addWidget(m_gbDove, 0, 1);
    grid->addWidget(m_gbColtura, 0, 2);

    auto* res = new QWidget(this);
    auto* rl = new QVBoxLayout(res);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(choice(QStringLiteral("OPERATORE"), imgOperatore, cbOperatore, lbOperatori));
    rl->addWidget(choice(QStringLiteral("ATTREZZATURA"), imgATR, cbATR));
    rl->addWidget(choice(QStringLiteral("TRATTRICE"), imgTrattrice, cbTrattrice));
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("NOTE"), res));
    noteRow->addWidget(eNote, 1);
    rl->addLayout(noteRow);
    m_gbRisorse = box(QStringLiteral("RISORSE"), res, this);
    grid->addWidget(m_gbRisorse, 1, 0, 1, 2);

    auto* farms = new QWidget(this);
    auto* fl = new QVBoxLayout(farms);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(clbPoderi);
    auto* tn = new QHBoxLayout;
    auto* btAll = new QPushButton(QStringLiteral("T"), farms);
    auto* btNone = new QPushButton(QStringLiteral("N"), farms);
    btAll->setFixedWidth(28);
    btNone->setFixedWidth(28);
    tn->addWidget(btAll);
    tn->addWidget(btNone);
    tn->addStretch();
    fl->addLayout(tn);
    auto* sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("PODERE MQ"), lbSuperficie);
    sizes->addRow(QStringLiteral("m. Filari"), lbmFilari);
    fl->addLayout(sizes);
    m_gbPoderi = box(QStringLiteral("DOVE VOGLIO EFFETTUARE IL LAVORO"), farms, this);
    grid->addWidget(m_gbPoderi, 1, 2);
    grid->setRowStretch(1, 1);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    left->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbInfo, 1);
    bottom->addWidget(btNuovaLavorazione);
    bottom->addWidget(btNuovoOperatore);
    bottom->addWidget(btInsModLavorazione);
    left->addLayout(bottom);
    auto* entryPane = new QWidget(this);
    entryPane->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The form keeps a fixed width, so extra window width goes to the chart alone.
    entryPane->setFixedWidth(680);
    main->addWidget(entryPane);

    // The resource chart.
    gbChart = new QGroupBox(QStringLiteral("IMPEGNO RISORSE"), this);
    gbChart->setObjectName(QStringLiteral("gbChart"));
    auto* cl = new QVBoxLayout(gbChart);
    auto* kinds = new QHBoxLayout;
    rbOpeCh = new QRadioButton(QStringLiteral("OPERATORE"), gbChart);
    // Checked before the toggled signal is connected further down, so that building the form does
    // not already query the chart.
    rbOpeCh->setChecked(true);
    rbAtrCh = new QRadioButton(QStringLiteral("ATTREZZATURA"), gbChart);
    rbTrattCh = new QRadioButton(QStringLiteral("TRATTRICE"), gbChart);
    kinds->addWidget(rbOpeCh);
    kinds->addWidget(rbAtrCh);
    kinds->addWidget(rbTrattCh);
    kinds->addStretch();
    cl->addLayout(kinds);
    auto* chartPeriod = new QHBoxLayout;
    dtpDaDataCh = new QDateEdit(gbChart);
    dtpADataCh = new QDateEdit(gbChart);
    for (QDateEdit* d : {dtpDaDataCh, dtpADataCh}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    imgRefreshCh = new QToolButton(gbChart);
    imgRefreshCh->setText(QStringLiteral("Aggiorna"));
    imgRefreshCh->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshCh, QStringLiteral("118_"));
    imgResetCh = new QToolButton(gbChart);
    imgResetCh->setText(QStringLiteral("Reset"));
    imgResetCh->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetCh, QStringLiteral("116_"));
    chartPeriod->addWidget(new QLabel(QStringLiteral("Da"), gbChart));
    chartPeriod->addWidget(dtpDaDataCh);
    chartPeriod->addWidget(new QLabel(QStringLiteral("A"), gbChart));
    chartPeriod->addWidget(dtpADataCh);
    chartPeriod->addWidget(imgRefreshCh);
    chartPeriod->addWidget(imgResetCh);
    chartPeriod->addStretch();
    cl->addLayout(chartPeriod);
    lbdbcInfo = new QLabel(QStringLiteral("..."), gbChart);
    lbdbcInfo->setObjectName(QStringLiteral("lbdbcInfo"));
    cl->addWidget(lbdbcInfo);
    dbcAP = new notebook::GanttChart(gbChart);
    dbcAP->setObjectName(QStringLiteral("dbcAP"));
    dbcAP->setZoomable(false);
    dbcAP->setMinimumWidth(600);
    dbcAP->setMaxDayLabels(7);
    dbcAP->hide();
    cl->addWidget(dbcAP, 1);
    cl->addStretch();
    // A child of the chart, so it is placed in the chart's coordinates and disappears when the
    // chart is hidden.
    reHint = new QTextEdit(dbcAP);
    reHint->setObjectName(QStringLiteral("reHint"));
    reHint->setReadOnly(true);
    reHint->resize(260, 220);
    setOwnGround(reHint, QColor(0x2b, 0x2b, 0x2b));
    reHint->hide();
    // Wheel events reach the viewport, while leaving the box is watched on the editor itself;
    // eventFilter needs both.
    reHint->viewport()->installEventFilter(this);
    reHint->installEventFilter(this);
    dbcAP->onClick = [this](int index, const QPoint& pos) { showBarDetails(index, pos); };
    main->addWidget(gbChart, 1);
    // The frames show one after another as the entry is filled in: each keeps
    // its place while hidden, and a combo box's width does not follow its
    // items, so that nothing already shown moves.
    keepPlaceWhenHidden({m_gbChe, m_gbDove, m_gbColtura, m_gbPoderi, m_gbRisorse, gbChart, dbcAP});
    // Runs after every combo box of the form has been created, because findChildren sees only
    // those that exist by now.
    for (QComboBox* cb : findChildren<QComboBox*>()) {
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(8);
    }
    connect(imgRefreshCh, &QToolButton::clicked, this, &TfrmProgrammaRisorse::refreshChart);
    connect(imgResetCh, &QToolButton::clicked, this, &TfrmProgrammaRisorse::resetChart);
    // Switching from one button to another emits toggled twice, off for the old and on for the
    // new; acting on "on" alone gives one redraw.
    for (QRadioButton* r : {rbOpeCh, rbAtrCh, rbTrattCh})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refreshChart();
        });
    // activated is emitted for choices by the user, not for setCurrentIndex. This lets showEvent
    // load a saved work step by step without setting off the follow-ups at the wrong moment.
    connect(cbOperatore, &QComboBox::activated, this, [this] { showPictures(); });
    connect(cbATR, &QComboBox::activated, this, [this] { showPictures(); });
    connect(cbTrattrice, &QComboBox::activated, this, [this] { showPictures(); });

    connect(cbTipoLavo, &QComboBox::activated, this, [this] { visualizzaComponenti(); });
    connect(cbAzCHE, &QComboBox::activated, this, [this] { executingChanged(); });
    connect(cbAzDOVE, &QComboBox::activated, this, [this] { whereChanged(); });
    connect(cbColtura, &QComboBox::activated, this, [this] { cropChanged(); });
    // itemChanged also fires when code sets a check state, so places that fill or tick the whole
    // list block the signals and update the area once at the end.
    connect(clbPoderi, &QListWidget::itemChanged, this, [this] { updatePlantationArea(); });
    auto checkAll = [this](bool on) {
        for (int i = 0; i < clbPoderi->count(); ++i)
            clbPoderi->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updatePlantationArea();
    };
    connect(btAll, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(btNone, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
    // editingFinished waits until the user has left the field or pressed Enter, so a half-typed
    // date is not judged.
    connect(dtpDaData, &QDateEdit::editingFinished, this, [this] { periodClosed(true); });
    connect(dtpAData, &QDateEdit::editingFinished, this, [this] { periodClosed(false); });
    connect(btInsModLavorazione, &QPushButton::clicked, this, [this] { inserisciModifica(); });
    connect(btNuovaLavorazione, &QPushButton::clicked, this, [this] { nuovaLavorazione(); });
    connect(btNuovoOperatore, &QPushButton::clicked, this, [this] { nuovoOperatore(); });
}

// Database errors are not caught here; they reach showEvent, which reports them and skips the rest
// of the loading.
void TfrmProgrammaRisorse::fillLookups() {
    fillIdCombo(cbTipoLavo, ListSource(QStringLiteral("TIPOLAVO"))
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .where(Where().notIn(QStringLiteral("ID"), {105, 120, 122, 123, 950, 951, 952}))
                                .orderBy(QStringLiteral("NOME")));
    // Only companies of the type "PROPRIA" can carry out the work, while the list of places to
    // work in also takes "CLIENTE".
    fillIdCombo(cbAzCHE, ListSource(QStringLiteral("AZIENDA"))
                             .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                             .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                             .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbAzDOVE, ListSource(QStringLiteral("AZIENDA"))
                              .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                              .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}))
                              .orderBy(QStringLiteral("NOME")));
    cbNomeSquadra->clear();
    // The blank first entry allows a work without a team; rows holding only blanks are left out
    // below so that they do not repeat it.
    cbNomeSquadra->addItem(QString());
    for (const QVariantList& r : ListSource(QStringLiteral("LAVORAZIONI_PROG"))
                                     .columns(QStringLiteral("NOME_SQUADRA"))
                                     .where(Where().notNull(QStringLiteral("NOME_SQUADRA")))
                                     .orderBy(QStringLiteral("NOME_SQUADRA"))
                                     .rows())
        if (!r.value(0).toString().trimmed().isEmpty())
            cbNomeSquadra->addItem(r.value(0).toString().trimmed());
    // The box is editable, so this default is accepted even when no planned work has used the name
    // yet.
    cbNomeSquadra->setCurrentText(QStringLiteral("SQUADRA 1"));
}

// Rebuilds the three resource lists for the chosen company. Earlier choices among them are lost,
// so a saved operator or machine must be selected after this call, not before.
void TfrmProgrammaRisorse::executingChanged() {
    const qint64 company = comboValue(cbAzCHE);
    cbOperatore->clear();
    cbATR->clear();
    cbTrattrice->clear();
    if (company > 0) {
        // The blank item holds no id, so index 0 reads as "no operator"; the two machine lists get
        // the same.
        cbOperatore->addItem(QString());
        // Operators are limited to the chosen company and to those without an end date.
        const auto ops = ListSource(QStringLiteral("OPERATORI"))
                             .columns(QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COGNOME"))
                             .where(Where()
                                        .eq(QStringLiteral("AZIENDA"), company)
                                        .isNull(QStringLiteral("DATA_FINE_RAPPORTO")))
                             .orderBy(QStringLiteral("NOME"))
                             .rows();
        // The label is the name and the first three letters of the surname; the id goes into the
        // item data, so equal labels still lead to different records.
        for (const QVariantList& r : ops)
            cbOperatore->addItem(r.value(1).toString().trimmed() + QLatin1Char(' ') +
                                     r.value(2).toString().trimmed().left(3),
                                 r.value(0).toLongLong());
        lbOperatori->setText(ops.isEmpty() ? QStringLiteral("NESSUN OPERATORE")
                                           : QStringLiteral("%1 OPERATORE").arg(ops.size()));
        cbATR->addItem(QString());
        cbTrattrice->addItem(QString());
        // Machines are not filtered by company: everything without a sale date is offered. The
        // extra column follows the three named ones, which is why the type is read at index 3.
        for (const QVariantList& r : ListSource(QStringLiteral("ATTREZZATURE"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"),
                                                  QStringLiteral("TARGA"))
                                         .extra({QStringLiteral("TIPO_ATTREZZATURA")})
                                         .where(Where().isNull(QStringLiteral("DATA_VENDITA")))
                                         .orderBy(QStringLiteral("DESCRIZIONE"))
                                         .rows()) {
            const QString desc = r.value(1).toString().trimmed().left(15);
            // One query feeds two lists: exactly "TRATTORE", after trimming, goes to the tractors
            // with its plate in front, any other type to the equipment.
            if (r.value(3).toString().trimmed() == QLatin1String("TRATTORE"))
                cbTrattrice->addItem(r.value(2).toString().trimmed() + QLatin1Char(' ') + desc, r.value(0).toLongLong());
            else
                cbATR->addItem(desc, r.value(0).toLongLong());
        }
    }
    visualizzaComponenti();
}

// The crops offered are those found on the plots of the chosen company.
void TfrmProgrammaRisorse::whereChanged() {
    const qint64 company = comboValue(cbAzDOVE);
    cbColtura->clear();
    if (company > 0)
        fillIdCombo(cbColtura, ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"))
                                   .columns(QStringLiteral("tc.ID"), QStringLiteral("tc.NOME"))
                                   .join(QStringLiteral("TIPO_COLTURA"), QStringLiteral("tc"),
                                         Where().eqColumn(QStringLiteral("tc.ID"), QStringLiteral("a.TIPO_COLTURA")))
                                   .where(Where().eq(QStringLiteral("a.AZIENDA"), company))
                                   .orderBy(QStringLiteral("tc.NOME")));
    // Also called when no company is left, because an emptied crop list must empty the farms and
    // the area too.
    cropChanged();
}

void TfrmProgrammaRisorse::cropChanged() {
    const qint64 crop = comboValue(cbColtura), where = comboValue(cbAzDOVE);
    {
        // Without the blocker the items being filled in could each start an area calculation. The
        // inner scope ends it before the single update that follows.
        QSignalBlocker b(clbPoderi);
        clbPoderi->clear();
        if (crop > 0 && where > 0)
            land::FillListBoxItems(clbPoderi, QStringLiteral("PODERE"), QString::number(where), QString(),
                                   QStringLiteral("NO CHECK"), QString::number(crop), dtpDaData->date());
    }
    updatePlantationArea();
    visualizzaComponenti();
}

// Decides which frames are visible from what has been chosen so far. With a work type and an
// executing company but no company served, the two company frames, the resources and the chart are
// shown, while crop and farms stay hidden. Each follow-up of a choice ends here, so calling it
// again must do no harm.
void TfrmProgrammaRisorse::visualizzaComponenti() {
    const bool type = comboValue(cbTipoLavo) > 0, exe = comboValue(cbAzCHE) > 0, where = comboValue(cbAzDOVE) > 0;
    m_gbChe->setVisible(type);
    m_gbDove->setVisible(type);
    m_gbColtura->setVisible(type && where);
    m_gbPoderi->setVisible(type && where && comboValue(cbColtura) > 0);
    m_gbRisorse->setVisible(type && exe);
    // The chart depends on the executing company alone, not on the work type.
    gbChart->setVisible(exe);
    // Without an executing company the resource lists are emptied, so that entry cannot pick up an
    // operator or machine hidden from view.
    if (!exe) {
        cbOperatore->clear();
        cbATR->clear();
        cbTrattrice->clear();
        dbcAP->hide();
        reHint->hide();
    } else {
        // Queries the plan each time, which is how a work just saved comes into the chart.
        refreshChart();
    }
    showPictures();
}

void TfrmProgrammaRisorse::showPictures() {
    // The picture of every choice; an empty choice shows none.
    auto record = [](QLabel* img, const QString& table, qint64 id) {
        // Cleared first, so that an early return for no choice, no record or no picture format
        // leaves the frame empty instead of showing the previous choice.
        img->clear();
        if (id <= 0)
            return;
        try {
            // A table name cannot be a bound value, so it is put into the text; the calls below
            // pass fixed names only. Account and id are bound.
            const QList<QVariantMap> rows = DBData::instance().readRows(
                DbRole::Main,
                QStringLiteral("SELECT AZIENDA, FORMATO_FILE FROM %1 WHERE ACCOUNT = :A AND ID = :I").arg(table),
                {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), id}});
            if (rows.isEmpty() || rows.first().value(QStringLiteral("FORMATO_FILE")).toString().trimmed().isEmpty())
                return;
            // A company's picture is filed under the company itself, so its own id serves; the
            // other tables name their company in the record.
            const qint64 company = table == QLatin1String("AZIENDA")
                                       ? id
                                       : rows.first().value(QStringLiteral("AZIENDA")).toLongLong();
            loadImgLOCAL(img, table, company, id, rows.first().value(QStringLiteral("FORMATO_FILE")),
                         QStringLiteral("IMG1"));
        } catch (const DbError&) {
            // A failed read shows no picture and no message, since the form can be used without
            // it.
            img->clear();
        }
    };
    record(imgAzCHE, QStringLiteral("AZIENDA"), comboValue(cbAzCHE));
    record(imgAzDOVE, QStringLiteral("AZIENDA"), comboValue(cbAzDOVE));
    record(imgOperatore, QStringLiteral("OPERATORI"), comboValue(cbOperatore));
    record(imgATR, QStringLiteral("ATTREZZATURE"), comboValue(cbATR));
    record(imgTrattrice, QStringLiteral("ATTREZZATURE"), comboValue(cbTrattrice));
    imgColtura->clear();
    // The crop's picture is looked up by crop id under "TC", with no record to read first; the
    // company served must be chosen as well.
    if (comboValue(cbColtura) > 0 && comboValue(cbAzDOVE) > 0)
        loadImgNAME(imgColtura, QString(), QVariant(comboValue(cbColtura)), QStringLiteral("TC"));
}

// Selecting the first item in code emits no activated signal, so the follow-up is called here by
// combo box. An empty combo box has no first item and gets -1.
void TfrmProgrammaRisorse::clearChoice(QComboBox* cb) {
    cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    if (cb == cbAzCHE)
        executingChanged();
    else if (cb == cbAzDOVE)
        whereChanged();
    else if (cb == cbColtura)
        cropChanged();
    else
        showPictures();
}

// The chart has its own period, separate from the dates of the work being entered. m_bars and
// m_kind are passed along because showBarDetails reads them on a later click.
void TfrmProgrammaRisorse::refreshChart() {
    PlanFilter f;
    f.from = dtpDaDataCh->date();
    f.to = dtpADataCh->date();
    f.kind = rbAtrCh->isChecked() ? PlanKind::Equipment : rbTrattCh->isChecked() ? PlanKind::Tractors : PlanKind::Operators;
    showPlan(f, m_bars, m_kind, dbcAP, lbdbcInfo, reHint);
}

void TfrmProgrammaRisorse::resetChart() {
    const QDate today = Clock::today();
    dtpDaDataCh->setDate(planFrom(today));
    dtpADataCh->setDate(planTo(today));
    {
        // Blocked so that checking the button does not redraw by itself. The button it replaces
        // still emits toggled, but with "off", which is ignored, so the call at the end is the
        // only redraw.
        QSignalBlocker b(rbOpeCh);
        rbOpeCh->setChecked(true);
    }
    refreshChart();
}

void TfrmProgrammaRisorse::showBarDetails(int index, const QPoint& pos) {
    // The index comes from the chart widget; one outside the current bars is ignored.
    if (index < 0 || index >= m_bars.size())
        return;
    serieOpeTPClick(reHint, m_bars[index].mark(), planDetailKind(m_kind), pos);
    reHint->raise();
}

void TfrmProgrammaRisorse::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
}

bool TfrmProgrammaRisorse::eventFilter(QObject* o, QEvent* e) {
    // Consumed here, so the double click that clears a choice is not handled a second time by the
    // frame.
    if (e->type() == QEvent::MouseButtonDblClick && m_frames.contains(o)) {
        clearChoice(m_frames.value(o));
        return true;
    }
    // The frames install this filter before reHint is created, so events can arrive here without
    // it.
    if (!reHint)
        return QDialog::eventFilter(o, e);
    if (o == reHint && e->type() == QEvent::Leave) {
        reHint->hide();
        // Returning false lets the editor handle the leave event as well.
        return false;
    }
    if (o == reHint->viewport() && e->type() == QEvent::Wheel) {
        // One line per notch.
        const auto* w = static_cast<QWheelEvent*>(e);
        // A positive angle means the wheel turned away from the user, which moves the text up one
        // step. Returning true afterwards keeps the editor from adding its own scrolling.
        reHint->verticalScrollBar()->triggerAction(w->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                            : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Covers the pointer leaving the window altogether, so the details do not stay open behind it.
void TfrmProgrammaRisorse::leaveEvent(QEvent* e) {
    QDialog::leaveEvent(e);
    if (reHint)
        reHint->hide();
}

// Computes the surface and row length of the ticked farms and keeps them in m_surface and
// m_rowLength, from which entry later copies them for saving.
void TfrmProgrammaRisorse::updatePlantationArea() {
    const PlannedWorkEntry e = entry();
    // Both start from zero, so an incomplete choice, such as no farm ticked, shows 0 and not the
    // figures of the previous one.
    m_surface = m_rowLength = Decimal();
    try {
        if (e.crop > 0 && e.companyWhere > 0 && !e.farms.isEmpty()) {
            m_surface = plannedSurface(e.crop, e.farms);
            // Needs the surface just computed, so the two calls cannot be swapped.
            m_rowLength = plannedRowLength(e.farms, m_surface);
        }
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore ") + x.text(), Prompter::Kind::Error);
    }
    lbSuperficie->setText(thousands(m_surface));
    lbmFilari->setText(thousands(m_rowLength));
}

// startChanged says which of the two dates the user edited, so that plannedPeriod can settle the
// pair accordingly.
void TfrmProgrammaRisorse::periodClosed(bool startChanged) {
    const PlannedPeriod p = plannedPeriod(dtpDaData->date(), dtpAData->date(), startChanged, Clock::today());
    if (p.refused)
        Prompter::instance().message(QString::fromUtf8(kPlannedBadPeriod), Prompter::Kind::Warning);
    // Dates and day count are written back from the same result, also after a refusal, so the
    // three fields always agree when the method ends.
    QSignalBlocker a(dtpDaData), b(dtpAData);
    dtpDaData->setDate(p.from);
    dtpAData->setDate(p.to);
    eGG->setText(QString::number(p.days));
}

// Only collects: it checks nothing and writes nothing. Choices not made arrive as 0.
PlannedWorkEntry TfrmProgrammaRisorse::entry() const {
    PlannedWorkEntry e;
    e.code = eRaggruppamento->text();
    e.executing = comboValue(cbAzCHE);
    e.companyWhere = comboValue(cbAzDOVE);
    e.crop = comboValue(cbColtura);
    e.workType = comboValue(cbTipoLavo);
    e.operatore = comboValue(cbOperatore);
    e.implement = comboValue(cbATR);
    e.tractor = comboValue(cbTrattrice);
    // Trimmed and in capitals, but blanks are kept: "squadra 1 " gives "SQUADRA 1", whereas the
    // team board would write "SQUADRA_1".
    e.team = cbNomeSquadra->currentText().trimmed().toUpper();
    e.note = eNote->text();
    e.from = dtpDaData->date();
    e.to = dtpAData->date();
    // The number of farms on offer goes along with the ticked ones, so the receiver can tell a
    // partial choice from a full one: 3 ticked of 5 listed.
    e.listedFarms = clbPoderi->count();
    for (int i = 0; i < clbPoderi->count(); ++i) {
        const QListWidgetItem* it = clbPoderi->item(i);
        if (it->checkState() != Qt::Checked)
            continue;
        // The item's string starts with the farm's id up to the first semicolon: "42;..." gives
        // 42. farms and farmNames grow together, so equal positions mean the same farm.
        e.farms << stringObject(it).section(QLatin1Char(';'), 0, 0).toLongLong();
        e.farmNames << it->text();
    }
    // Taken from the last updatePlantationArea, not computed again, so that method must have run
    // since the last tick.
    e.surface = m_surface;
    e.rowLength = m_rowLength;
    return e;
}

bool TfrmProgrammaRisorse::inserisciModifica() {
    // Taken once before saving, so that the messages below name the same code that was saved.
    const PlannedWorkEntry e = entry();
    try {
        savePlannedWork(e);
    } catch (const std::invalid_argument& x) {
        Prompter::instance().message(QString::fromStdString(x.what()), Prompter::Kind::Warning);
        return false;
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore nell'Inserimento Lavorazioni:\r\n") + x.text(),
                                     Prompter::Kind::Error);
        return false;
    }
    // frmSTATO is not passed to the save; here it only decides which message to show. After the
    // first save the form moves to "MODIFICA" and keeps its code, so pressing the button again
    // reports a change to the same work.
    if (frmSTATO == QLatin1String("INSERIMENTO")) {
        Prompter::instance().message(QStringLiteral("INSERITA la Lavorazione  ") + e.code +
                                     QStringLiteral("\r\nInserimento Concluso"));
        // Replaces the starting "....", after which done closes without asking.
        lbInfo->setText(QStringLiteral("Ultimo INSERIMENTO ") + e.code);
        frmSTATO = QStringLiteral("MODIFICA");
    } else {
        lbInfo->setText(QStringLiteral("Ultima MODIFICA ") + e.code);
        Prompter::instance().message(QStringLiteral("MODIFICATA la Lavorazione  ") + e.code +
                                     QStringLiteral("\r\nModifica Concluso"));
    }
    btInsModLavorazione->setText(QStringLiteral("MODIFICA"));
    visualizzaComponenti();
    return true;
}

// Starts another work but keeps the work type, the executing company and the period, so that a
// series can be entered quickly. The new code is what separates it from the work saved before.
void TfrmProgrammaRisorse::nuovaLavorazione() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
    for (QComboBox* cb : {cbOperatore, cbATR, cbTrattrice})
        cb->setCurrentIndex(0);
    selectValue(cbAzDOVE, 0);
    // Emptied directly, since setting the company in code does not run whereChanged; the figures
    // are set to zero below for the same reason.
    cbColtura->clear();
    clbPoderi->clear();
    cbNomeSquadra->setCurrentText(QStringLiteral("SQUADRA 1"));
    m_surface = m_rowLength = Decimal();
    lbSuperficie->setText(QStringLiteral("0"));
    lbmFilari->setText(QStringLiteral("0"));
    eNote->clear();
    eRaggruppamento->setText(newPlannedCode());
    visualizzaComponenti();
}

// Keeps everything except the operator, so the same work can be entered for another person. It
// gets its own code and is saved as a separate planned work.
void TfrmProgrammaRisorse::nuovoOperatore() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
    cbOperatore->setCurrentIndex(0);
    eRaggruppamento->setText(newPlannedCode());
}

void TfrmProgrammaRisorse::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    if (m_shown)
        return;
    // Set before loading, so that showing the window again does not reload the form over what the
    // user has entered.
    m_shown = true;
    try {
        fillLookups();
        const QDate today = Clock::today();
        dtpDaDataCh->setDate(planFrom(today));
        dtpADataCh->setDate(planTo(today));
        // To edit a work, the state and its code must both be in place before the window is shown;
        // the code is read from the hidden field.
        if (frmSTATO == QLatin1String("MODIFICA")) {
            setWindowTitle(QStringLiteral("MODIFICA LAVORAZIONE PROGRAMMATA"));
            PlannedWorkEntry e;
            if (!loadPlannedWork(eRaggruppamento->text(), e)) {
                Prompter::instance().message(QString::fromUtf8(kPlannedNotFound), Prompter::Kind::Warning);
            } else {
                // The order matters. The dates come before cropChanged, which uses the start date,
                // and each company or crop is selected before its follow-up method, which clears
                // and refills the lists that the next selections look into.
                selectValue(cbTipoLavo, e.workType);
                dtpDaData->setDate(e.from);
                dtpAData->setDate(e.to);
                // Both ends count: from the 3rd to the 5th is 2 days apart, so 3 days.
                eGG->setText(QString::number(e.from.daysTo(e.to) + 1));
                cbNomeSquadra->setCurrentText(e.team);
                selectValue(cbAzCHE, e.executing);
                executingChanged();
                selectValue(cbOperatore, e.operatore);
                selectValue(cbATR, e.implement);
                selectValue(cbTrattrice, e.tractor);
                selectValue(cbAzDOVE, e.companyWhere);
                whereChanged();
                selectValue(cbColtura, e.crop);
                cropChanged();
                {
                    // Ticking the saved farms would otherwise start an area calculation for each
                    // changed item; one call after the loop does it.
                    QSignalBlocker b(clbPoderi);
                    for (int i = 0; i < clbPoderi->count(); ++i) {
                        const qint64 id = stringObject(clbPoderi->item(i)).section(QLatin1Char(';'), 0, 0).toLongLong();
                        clbPoderi->item(i)->setCheckState(e.farms.contains(id) ? Qt::Checked : Qt::Unchecked);
                    }
                }
                updatePlantationArea();
                eNote->setText(e.note);
                btInsModLavorazione->setText(QStringLiteral("MODIFICA"));
            }
        } else {
            dtpDaData->setDate(today);
            dtpAData->setDate(today);
            eGG->setText(QStringLiteral("1"));
            // A code set before the window opened is kept; a new one is drawn only when the field
            // is empty.
            if (eRaggruppamento->text().isEmpty())
                eRaggruppamento->setText(newPlannedCode());
            btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
        }
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore ") + x.text(), Prompter::Kind::Error);
    }
    // Also runs after an error or a work that was not found, so that the visible frames match
    // whatever has been loaded.
    visualizzaComponenti();
}

// Accepting, rejecting and closing a QDialog all come through here, so one check covers every way
// out. The question is asked only while nothing has been saved since opening; answering no returns
// without calling the base class, which keeps the window open.
void TfrmProgrammaRisorse::done(int r) {
    if (lbInfo->text() == QLatin1String("....") &&
        !askYesNo(QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?")))
        return;
    QDialog::done(r);
}

} // namespace orv::workforce::ops
