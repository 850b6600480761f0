#include "TfrmOreOperatore.h"
#include "HoursTimes.h"
#include "TfrmOreOperatoreParts.h"
#include "HoursPicks.h"
#include "ui_TfrmOreOperatore.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "workforce/records/WorkRules.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OpeningField.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QDateEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include <QTimer>

namespace orv::workforce {

namespace hoursform {

const QStringList& listColumns() {
    static const QStringList columns{QStringLiteral("Nte"),   QStringLiteral("Chi Esegue"), QStringLiteral("Data"),
                                     QStringLiteral("Tipo"),  QStringLiteral("ORE GG"),     QStringLiteral("IN"),
                                     QStringLiteral("OUT"),   QStringLiteral("IN 2"),       QStringLiteral("OUT 2"),
                                     QStringLiteral("Ope"),   QStringLiteral("Ore Tot"),    QStringLiteral("Sq.")};
    return columns;
}

QList<qint64> checkedIds(const QListWidget* clb) {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    QList<qint64> out;
    for (const QString& s : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.trimmed().toLongLong();
    return out;
}

void selectById(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace hoursform

namespace {

// The years of the filter's year list around the current one.
constexpr int kFilterYearsBack = 8;
constexpr int kFilterYearsAhead = 2;

// The property by which an edit keeps its Enter from the program's
// application-wide Enter-as-Tab.
constexpr const char* kTimesTakeEnter = "orvEnterConfirms";

} // namespace

TfrmOreOperatore::TfrmOreOperatore(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::OreOperatoreForm>()) {
    m_ui->setupUi(this);
    setModal(true);
    eRaggruppa = m_ui->eRaggruppa;
    eRaggruppa->setText(QString::fromLatin1(kGroupDialog));
    auto* u = m_ui.get();
    // The line of the last insert or change (operator, day, times) is read
    // whole: it wraps within the entry panel instead of being cut.
    u->lbInsMod->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hoverPicture(u->imgRefreshTER, QStringLiteral("118_"));
    hoverPicture(u->imgResetFiltroTerziORA, QStringLiteral("116_"));
    hoverPicture(u->imgEvidenziaDate, QStringLiteral("119_"));
    m_timeEdits = {u->eIN, u->eOUT, u->eIN2, u->eOUT2, u->eIN3, u->eOUT3, u->eIN4, u->eOUT4,
                   u->eINMattSTD, u->eOUTMattSDR, u->eINPomSTD, u->eOUTPomSDR};
    for (QLineEdit* e : {u->eIN3, u->eOUT3, u->eIN4, u->eOUT4})
        e->setVisible(false);
    // The times take Enter themselves (the program's Enter-as-Tab leaves
    // them alone); Tab walks IN, OUT, IN 2, OUT 2, passing over the shown
    // hours, which a click still reaches.
    for (QLineEdit* e : m_timeEdits)
        e->setProperty(kTimesTakeEnter, true);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->isReadOnly())
            e->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(u->eIN, u->eOUT);
    setTabOrder(u->eOUT, u->eIN2);
    setTabOrder(u->eIN2, u->eOUT2);
    setTabOrder(u->eOUT2, u->seNPersone);
    // Every time, date and amount shows whole in its widest form.
    for (QLineEdit* e : m_timeEdits)
        fitTimeField(e);
    for (QLineEdit* e : {u->eOre, u->eOre2, u->eOreTotGG, u->eOreMatSTD, u->eOrePomSTD})
        fitTimeField(e);
    fitFieldToText(u->eOreMeseAll, widestText(u->eOreMeseAll, QStringLiteral("0000:00")));
    for (QDateEdit* d : {u->dtpData, u->dtpDaData, u->dtpAData})
        fitDateField(d);
    for (QLineEdit* e : {u->eCostoORA, u->eRetriORA, u->ePrezzoTerzista, u->eInfoEuroOra})
        fitAmountField(e, 4);
    for (QLineEdit* e : {u->eCostoTotGG, u->eRetriTotGG, u->eInfoEuroTot, u->eQuantita, u->eInfoQta})
        fitAmountField(e, 6);
    for (QLineEdit* e : {u->eOraRetriTotMeseAll, u->eHaCostoTotMeseAll})
        fitAmountField(e, 7);
    u->gbStandard->setVisible(false);
    u->gbDettaglio->setVisible(false);
    // The reminder blinks in its own room, kept from the start.
    timerRefreshON_OFF(u->lbAttiva, nullptr, false);
    // The day's cost and pay show once, in their own fields: the summary
    // line that repeated them (or a lone "0" before an operator) is not shown.
    u->lbTOT->setVisible(false);
    // The dialog opens where its user begins, as after each INSERISCI: on
    // the operator, or on the first time when the hours come first; never on
    // the day, which a time typed at once would change.
    const auto opening = [this] {
        setOpeningField(this, m_ui->rbVaiaOre->isChecked() ? static_cast<QWidget*>(m_ui->eIN) : m_ui->cbOperatore);
    };
    opening();
    connect(u->rbVaiaOre, &QRadioButton::toggled, this, opening);
    m_model = new RowsModel(hoursform::listColumns(), this);
    u->dbgOreLavo->setModel(m_model);
    // A heading's click sorts by its values, a second the other way.
    HeadingSort::install(u->dbgOreLavo);
    u->dbgOreLavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgOreLavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgOreLavo->setSelectionMode(QAbstractItemView::SingleSelection);
    u->dbgOreLavo->verticalHeader()->setDefaultSectionSize(20);
    u->dbgOreLavo->setStyleSheet(QStringLiteral("QTableView { background: #202020; color: white; }"));
    setEmptyNote(u->dbgOreLavo, notReadYetNote(u->imgRefreshTER));
    // The lists a choice fills say what to choose.
    setEmptyNote(u->clbPoderi, QStringLiteral("Scegliere l'AZIENDA DOVE: qui compaiono i suoi PODERI."));
    setEmptyNote(u->clbAppezza, QStringLiteral("Spuntare un PODERE: qui compaiono i suoi APPEZZAMENTI."));
    setEmptyNote(u->clbAtr, QStringLiteral("Scegliere un'ATTREZZATURA qui sopra: qui compaiono quelle scelte."));
    setEmptyNote(u->clbVarieta, QStringLiteral("Scegliere una VARIETÀ qui sopra: qui compaiono quelle scelte."));
    // The note stops at what its column holds (the same in both tables).
    bindTextToColumn(u->eNote, QStringLiteral("ORE_OPERATORI"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    // The form sees every key first (its command keys never reach a field).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The times are held by the toolkit (at most "hh:mm", a time of day or
    // refused naming the field); their keys are the form's own.
    const std::pair<QLineEdit*, const char*> times[] = {
        {u->eIN, "IN"},     {u->eOUT, "OUT"},   {u->eIN2, "IN 2"},   {u->eOUT2, "OUT 2"},
        {u->eIN3, "IN 3"},  {u->eOUT3, "OUT 3"}, {u->eIN4, "IN 4"},   {u->eOUT4, "OUT 4"},
        {u->eINMattSTD, "IN Mattina"},   {u->eOUTMattSDR, "OUT Mattina"},
        {u->eINPomSTD, "IN Pomeriggio"}, {u->eOUTPomSDR, "OUT Pomeriggio"}};
    for (const auto& [e, caption] : times)
        holdClockTime(e, QString::fromUtf8(caption));
    // The figures take a figure's keys only (the form's command keys are
    // typed there, as in any text field, when they are a figure's: "-", ".").
    holdFigures();

    connect(u->btInsORE, &QPushButton::clicked, this, [this] { InsMod(QStringLiteral("Inserisci")); });
    connect(u->btModOre, &QPushButton::clicked, this, [this] {
        if (Prompter::instance().question(QStringLiteral("Vuoi MODIFICARE il record selezionato")))
            InsMod(QStringLiteral("Modifica"));
    });
    connect(u->btClear, &QPushButton::clicked, this, &TfrmOreOperatore::resetOre);
    connect(u->btClearALL, &QPushButton::clicked, this, [this] { AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL")); });
    connect(u->btCopiaStandard, &QPushButton::clicked, this, &TfrmOreOperatore::copiaOreStandard);
    connect(u->btVediStandard, &QPushButton::clicked, this, [u] {
        const bool show = !u->gbStandard->isVisible();
        u->gbStandard->setVisible(show);
        u->btVediStandard->setText(show ? QStringLiteral("Nascondi Standard") : QStringLiteral("Vedi Standard"));
    });
    connect(u->lbMeno, &QPushButton::clicked, this, [this] { moveDate(-1); });
    connect(u->lbPiu, &QPushButton::clicked, this, [this] { moveDate(1); });
    connect(u->dtpData, &QDateEdit::dateChanged, this, &TfrmOreOperatore::updatelbData);
    connect(u->cbOperatore, qOverload<int>(&QComboBox::activated), this, &TfrmOreOperatore::chooseOperator);
    connect(u->cbTipoLavo, qOverload<int>(&QComboBox::activated), this, &TfrmOreOperatore::chooseWorkType);
    connect(u->cbAziendaDove, qOverload<int>(&QComboBox::activated), this, &TfrmOreOperatore::chooseCompany);
    connect(u->tsFiltraOpAttivi, &QCheckBox::toggled, this, [this](bool all) {
        m_ui->tsFiltraOpAttivi->setText(all ? QStringLiteral("TUTTI") : QStringLiteral("ATTIVI"));
        fillLists();
    });
    connect(u->clbPoderi, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (item->checkState() == Qt::Checked)
            clbMonoCheckItemClick(m_ui->clbPoderi, m_ui->clbPoderi->row(item));
        fillPlots();
    });
    connect(u->clbAppezza, &QListWidget::itemChanged, this, &TfrmOreOperatore::updateSurface);
    connect(u->btAppezzaT, &QToolButton::clicked, this, [this] { clbCheckAllNone(m_ui->clbAppezza, true, false); updateSurface(); });
    connect(u->btAppezzaN, &QToolButton::clicked, this, [this] { clbCheckAllNone(m_ui->clbAppezza, false, false); updateSurface(); });
    connect(u->btPoderiN, &QToolButton::clicked, this, [this] {
        clbCheckAllNone(m_ui->clbPoderi, false, false);
        m_ui->clbAppezza->clear();
        updateSurface();
    });
    connect(u->cbATR, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const qint64 id = m_ui->cbATR->itemData(i).toLongLong();
        if (id <= 0 || hoursform::checkedIds(m_ui->clbAtr).contains(id))
            return;
        for (int k = 0; k < m_ui->clbAtr->count(); ++k)
            if (TStringObject{stringObject(m_ui->clbAtr->item(k))}.id().toLongLong() == id)
                return;
        addCheckItem(m_ui->clbAtr, m_ui->cbATR->itemText(i), QStringLiteral("%1;%2").arg(id).arg(m_ui->cbATR->itemText(i)),
                     true);
    });
    connect(u->eNomeATR, &QLineEdit::editingFinished, this, &TfrmOreOperatore::filtraATR);
    connect(u->tsFiltraATRAttive, &QCheckBox::toggled, this, &TfrmOreOperatore::filtraATR);
    connect(u->eNomeVarieta, &QLineEdit::editingFinished, this, &TfrmOreOperatore::filtraVarieta);
    connect(u->cbFilare, qOverload<int>(&QComboBox::activated), this, &TfrmOreOperatore::filtraVarieta);
    connect(u->cbVarieta, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const qint64 id = m_ui->cbVarieta->itemData(i).toLongLong();
        if (id <= 0)
            return;
        for (int k = 0; k < m_ui->clbVarieta->count(); ++k)
            if (TStringObject{stringObject(m_ui->clbVarieta->item(k))}.id().toLongLong() == id)
                return;
        addCheckItem(m_ui->clbVarieta, m_ui->cbVarieta->itemText(i),
                     QStringLiteral("%1;%2").arg(id).arg(m_ui->cbVarieta->itemText(i)), true);
    });
    connect(u->imgResetVarieta, &QToolButton::clicked, this, [this] {
        m_ui->cbFilare->setCurrentIndex(0);
        m_ui->cbVarieta->setCurrentIndex(0);
        m_ui->eNomeVarieta->clear();
        if (Prompter::instance().question(QStringLiteral("Annullare anche le Varietà già Selezionate?")))
            m_ui->clbVarieta->clear();
    });
    connect(u->imgResetATR, &QToolButton::clicked, this, [this] {
        m_ui->cbATR->setCurrentIndex(0);
        m_ui->eNomeATR->clear();
        if (Prompter::instance().question(QStringLiteral("Annullare anche le ATTREZZATURE già Selezionate?")))
            m_ui->clbAtr->clear();
    });
    // A figure takes its column's decimals when its field is left (or is
    // refused naming the field) and the day's cost follows that figure.
    for (const auto& [e, f] : {std::pair{u->eCostoORA, HoursFigure::CostoOra}, std::pair{u->eRetriORA, HoursFigure::RetriOra},
                               std::pair{u->ePrezzoTerzista, HoursFigure::PrezzoTerzista},
                               std::pair{u->eQuantita, HoursFigure::Quantita}})
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, f = f] { leaveFigure(e, f); });
    connect(u->seNPersone, qOverload<int>(&QSpinBox::valueChanged), this, [this] { calcola(); paintList(); });

    // The list.
    connect(u->imgRefreshTER, &QToolButton::clicked, this, &TfrmOreOperatore::FiltraGrid);
    connect(u->imgResetFiltroTerziORA, &QToolButton::clicked, this, [this] {
        for (QComboBox* cb : {m_ui->cbOperatoreFLT, m_ui->cbAziendaDoveFLT, m_ui->cbTipoLavoFLT})
            cb->setCurrentIndex(0);
        setCBMeseeAnno(m_ui->cbMese, m_ui->cbAnno, true);
        setDTPDate(m_ui->dtpDaData, m_ui->dtpAData, m_ui->cbMese->currentText(), m_ui->cbAnno->currentText());
        m_ui->seOreMin->setValue(1);
        m_ui->seOreMax->setValue(10);
        m_ui->rbTutte->setChecked(true);
        FiltraGrid();
    });
    auto followMonth = [this] {
        setDTPDate(m_ui->dtpDaData, m_ui->dtpAData, m_ui->cbMese->currentText(), m_ui->cbAnno->currentText());
        reminder(true);
    };
    connect(u->cbMese, qOverload<int>(&QComboBox::activated), this, followMonth);
    connect(u->cbAnno, qOverload<int>(&QComboBox::activated), this, followMonth);
    for (QComboBox* cb : {u->cbOperatoreFLT, u->cbAziendaDoveFLT, u->cbTipoLavoFLT})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { reminder(true); });
    for (QDateEdit* d : {u->dtpDaData, u->dtpAData})
        connect(d, &QDateEdit::editingFinished, this, [this] { reminder(true); });
    for (QRadioButton* rb : {u->rbTutte, u->rbLAV, u->rbFER, u->rbMAL, u->rbCAS})
        connect(rb, &QRadioButton::clicked, this, [this] { reminder(true); });
    for (QRadioButton* rb : {u->rbUF, u->rbUX, u->rbAP, u->rbMA, u->rbXXX, u->rbTutti})
        connect(rb, &QRadioButton::clicked, this, &TfrmOreOperatore::FiltraGrid);
    connect(u->seOreMin, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmOreOperatore::paintList);
    connect(u->seOreMax, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmOreOperatore::paintList);
    connect(u->btDettagli, &QPushButton::clicked, this, [this] {
        const bool on = !m_ui->gbDettaglio->isVisible();
        m_ui->gbDettaglio->setVisible(on);
        m_ui->btDettagli->setText(on ? QStringLiteral("-  DETTAGLI") : QStringLiteral("+  DETTAGLI"));
        paintList();
    });
    connect(u->btElimina, &QPushButton::clicked, this, &TfrmOreOperatore::eliminaSelezionato);
    connect(u->dbgOreLavo, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_rows.isEmpty() || !i.isValid())
            return;
        const QString title = hoursform::listColumns().value(i.column());
        if (timeColumnOfTitle(title))
            correggiOrario(m_model->sourceRow(i.row()), title);
        else
            AggiornaDatiDaGrid(QString());
        m_recordChosen = true;
    });
    connect(u->dbgOreLavo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == m_ui->dbgOreLavo->verticalScrollBar()->maximum() && m_rows.size() == m_limit) {
            m_limit *= 4;
            const int row = m_ui->dbgOreLavo->currentIndex().row();
            m_rows = loadList(mode(), listFilter(), m_limit);
            paintList();
            m_ui->dbgOreLavo->selectRow(row);
        }
    });
    connect(u->dbgOreLavo->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmOreOperatore::showDetail);

    layOutEntry();
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    setWindowState(formSize());
}

TfrmOreOperatore::~TfrmOreOperatore() {
    // The grid is emptied first: its cells read this window's rows.
    m_model->clear();
    releaseRows(std::move(m_rows));
}

void TfrmOreOperatore::layOutEntry() {
    auto* u = m_ui.get();
    // Each check list shows a few rows from the start (a scroll bar for the
    // rest) and takes what room the entry side has left; nothing stands
    // below the buttons to keep it from them.
    const auto rows = [](QListWidget* l, int n) {
        const int row = std::max(l->fontMetrics().height() + 2, 18);
        l->setMinimumHeight(n * row + 2 * l->frameWidth() + 2);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Their wish for room (a list would like 192 points) is not asked:
        // they take what is left, from their few rows up.
        QSizePolicy sp = l->sizePolicy();
        sp.setVerticalPolicy(QSizePolicy::Ignored);
        l->setSizePolicy(sp);
    };
    rows(u->clbPoderi, 4);
    rows(u->clbAppezza, 4);
    rows(u->clbAtr, 3);
    rows(u->clbVarieta, 3);
    if (QLayoutItem* spacer = u->vEntry->itemAt(u->vEntry->count() - 1); spacer && spacer->spacerItem()) {
        u->vEntry->removeItem(spacer);
        delete spacer;
    }
    for (int i = 0; i < u->vEntry->count(); ++i) {
        QLayoutItem* it = u->vEntry->itemAt(i);
        u->vEntry->setStretch(i, it->layout() == u->gLand ? 3 : (it->widget() == u->pnlATR || it->widget() == u->pnlVarieta) ? 2 : 0);
    }
    // The line of the last insert or change wraps within two lines of room
    // kept from the start, so that its text, however long, moves nothing.
    u->lbInsMod->setWordWrap(true);
    u->lbInsMod->setFixedHeight(2 * u->lbInsMod->fontMetrics().lineSpacing() + 4);
    u->lbInsMod->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TfrmOreOperatore::holdFigures() {
    auto* u = m_ui.get();
    const HoursMode m = mode();
    for (const auto& [e, f] : {std::pair{u->eCostoORA, HoursFigure::CostoOra}, std::pair{u->eRetriORA, HoursFigure::RetriOra},
                               std::pair{u->ePrezzoTerzista, HoursFigure::PrezzoTerzista},
                               std::pair{u->eQuantita, HoursFigure::Quantita}})
        bindFigureToColumn(e, hoursFigureColumn(m, f, m_oldUM), figureCaption(f, m_oldUM), FigureKind::Plain, 2);
    const QString table = QLatin1String(m == HoursMode::Operators ? "ORE_OPERATORI" : "LAVORAZIONI");
    bindSpinToColumn(u->seNPersone, {DbRole::Main, table, QStringLiteral("OPERATORI")}, QStringLiteral("Pers."));
    bindSpinToColumn(u->seSquadra, {DbRole::Main, QStringLiteral("LAVORAZIONI"), QStringLiteral("ID_SQUADRA")},
                     QStringLiteral("Sq."));
}

void TfrmOreOperatore::leaveFigure(QLineEdit* edit, HoursFigure f) {
    const TakenFigure t = checkedHoursFigure(mode(), f, m_oldUM, figureOf(edit));
    if (!t.ok())
        Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
    else if (!t.empty && t.text != edit->text())
        edit->setText(t.text);
    calcola();
}

bool TfrmOreOperatore::typesText(const QObject* o) const {
    if (auto* e = qobject_cast<const QLineEdit*>(o)) {
        // The times take digits and ":" only; a date or a number spinner
        // is not typed into as text.
        if (e->isReadOnly() || m_timeEdits.contains(const_cast<QLineEdit*>(e)))
            return false;
        for (const QWidget* p = e->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<const QAbstractSpinBox*>(p))
                return false;
        return true;
    }
    return qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
}

void TfrmOreOperatore::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (m_shown)
        setFormSize(windowState());
}

void TfrmOreOperatore::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* u = m_ui.get();
    u->dtpData->setDate(Clock::today());
    u->cbMese->clear();
    u->cbAnno->clear();
    for (int m = 1; m <= 12; ++m)
        u->cbMese->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // The years follow the current one: two ahead of it, eight back.
    addYearItems(u->cbAnno, yearList(Clock::today(), kFilterYearsBack, kFilterYearsAhead), Clock::today());
    setCBMeseeAnno(u->cbMese, u->cbAnno, true);
    setDTPDate(u->dtpDaData, u->dtpAData, u->cbMese->currentText(), u->cbAnno->currentText());
    updatelbData();
    try {
        setUpMode();
        fillLists();
        const StandardDay d = readStandardDay();
        u->eINMattSTD->setText(d.inMatt);
        u->eOUTMattSDR->setText(d.outMatt);
        u->eOreMatSTD->setText(d.oreMatt);
        u->eINPomSTD->setText(d.inPom);
        u->eOUTPomSDR->setText(d.outPom);
        u->eOrePomSTD->setText(d.orePom);
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    updateSurface();
    QApplication::restoreOverrideCursor();
}

void TfrmOreOperatore::setUpMode() {
    auto* u = m_ui.get();
    const bool ru = mode() == HoursMode::Operators;
    holdFigures();
    u->gbCostiOpe->setVisible(ru);
    u->gbAddebitareA->setVisible(!ru);
    u->pnlATR->setVisible(ru);
    u->pnlTipoOre->setVisible(ru);
    u->lbSquadra->setVisible(!ru);
    u->seSquadra->setVisible(!ru);
    u->tsFiltraOpAttivi->setVisible(ru);
    u->lbRetriTotGG->setVisible(ru);
    u->eRetriTotGG->setVisible(ru);
    const bool varieties = !ru && picks::hasScions();
    u->pnlVarieta->setVisible(varieties);
    u->lbOperatoreFLT->setText(ru ? QStringLiteral("Operatori") : QStringLiteral("Azienda Terzista - Squadra"));
    u->lbOperatore->setText(ru ? QStringLiteral("OPERATORI") : QStringLiteral("AZIENDA TERZISTA - SQUADRA"));
    u->lbOraRetriTot->setText(ru ? QStringLiteral("RETRIB. TOT.") : QStringLiteral("COSTO TOT."));
    u->lbHaCostoTot->setVisible(ru);
    u->eHaCostoTotMeseAll->setVisible(ru);
    m_model->setHeaderData(1, Qt::Horizontal, ru ? QStringLiteral("Operatore") : QStringLiteral("Terzista - Sq."));
    u->dbgOreLavo->setColumnHidden(11, ru);
    u->lbAlert->setText(QStringLiteral("..."));
    u->lbAlert->setStyleSheet(QStringLiteral("color: lime; background: black;"));
}

bool TfrmOreOperatore::leaveTime(QLineEdit* edit) {
    auto* u = m_ui.get();
    struct Pair {
        QLineEdit *in, *out, *hours;
    };
    const Pair pairs[] = {{u->eIN, u->eOUT, u->eOre},
                          {u->eIN2, u->eOUT2, u->eOre2},
                          {u->eINMattSTD, u->eOUTMattSDR, u->eOreMatSTD},
                          {u->eINPomSTD, u->eOUTPomSDR, u->eOrePomSTD}};
    for (const Pair& p : pairs) {
        if (edit != p.in && edit != p.out)
            continue;
        const bool leftIn = edit == p.in;
        bool kept = true;
        // What is no time of day is refused naming the field; a time is
        // shown whole ("8:5" is "08:50").
        if (!edit->text().trimmed().isEmpty()) {
            const TakenTime t = clockTimeOf(edit);
            if (!t.ok())
                Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
            else if (t.text != edit->text())
                edit->setText(t.text);
        }
        if (edit->text().trimmed().isEmpty()) {
            (leftIn ? p.out : p.in)->clear();
            p.hours->clear();
        } else {
            const PairLeave r = leavePair(p.in->text(), p.out->text(), leftIn);
            if (!r.message.isEmpty())
                Prompter::instance().message(r.message);
            p.in->setText(r.in);
            p.out->setText(r.out);
            p.hours->setText(r.hours);
            if (r.refocus) {
                edit->setFocus();
                kept = false;
            }
        }
        if (p.in == u->eINMattSTD || p.in == u->eINPomSTD)
            writeStandardDay({u->eINMattSTD->text(), u->eOUTMattSDR->text(), u->eOreMatSTD->text(),
                              u->eINPomSTD->text(), u->eOUTPomSDR->text(), u->eOrePomSTD->text()});
        calcola();
        return kept;
    }
    return true;
}

void TfrmOreOperatore::enterInTime(QLineEdit* edit, bool back) {
    auto* u = m_ui.get();
    const QList<QLineEdit*> day{u->eIN, u->eOUT, u->eIN2, u->eOUT2};
    const int at = day.indexOf(edit);
    if (at < 0 || back) {
        focusNextPrevChild(!back);
        return;
    }
    if (!leaveTime(edit))
        return;
    const int next = enterTarget({u->eIN->text(), u->eOUT->text(), u->eIN2->text(), u->eOUT2->text()}, at);
    if (next >= 0)
        day[next]->setFocus(Qt::TabFocusReason);
    else
        InsMod(QStringLiteral("Inserisci"));
}

bool TfrmOreOperatore::commandKeysAct() const { return m_recordChosen; }

bool TfrmOreOperatore::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // The command keys of the form: consumed, never typed; in a text
        // field (the note, a search, a figure) a key is the character typed.
        if (typesText(o) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return QDialog::eventFilter(o, e);
        // Nor before the user has been on the list or chosen a record in
        // it: "7-30" or "7.30" typed as the dialog opens (or after INSERISCI)
        // moves no day and asks nothing.
        if (commandKeysAct()) {
            if (t == QLatin1String("+") || t == QLatin1String("-")) {
                moveDate(t == QLatin1String("+") ? 1 : -1);
                return true;
            }
            if (t == QLatin1String("*")) {
                InsMod(QStringLiteral("Inserisci"));
                return true;
            }
            if (t == QLatin1String("/")) {
                copiaOreStandard();
                return true;
            }
            if (t == QLatin1String(".")) {
                if (Prompter::instance().question(QStringLiteral("Vuoi MODIFICARE il record selezionato")))
                    InsMod(QStringLiteral("Modifica"));
                return true;
            }
        }
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (edit && m_timeEdits.contains(edit)) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                enterInTime(edit, k->modifiers().testFlag(Qt::ShiftModifier));
                return true;
            }
            // Select all, copy and paste work as in any edit.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return false;
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Left ||
                k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete)
                return false;
            const QChar key = k->key() == Qt::Key_Backspace ? kBackspace : (t.isEmpty() ? QChar() : t.at(0));
            if (key.isNull())
                return false;
            const bool all = edit->hasSelectedText() && edit->selectedText() == edit->text();
            if (!all && edit->hasSelectedText()) {
                edit->del();   // a part selected goes, and is typed over
                if (key == kBackspace)
                    return true;
            }
            const TimeKey r = timeKey(edit->text(), all, key);
            if (r.text != edit->text())
                edit->setText(r.text);
            return true;
        }
        if (o == m_ui->dbgOreLavo && k->key() == Qt::Key_Delete) {
            eliminaSelezionato();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // The user on the list: the form's own keys act from now on.
        if (o == m_ui->dbgOreLavo)
            m_recordChosen = true;
        // However a time is reached (Tab, click, Enter), it is all selected,
        // so that typing replaces it.
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (edit && m_timeEdits.contains(edit))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (e->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (edit && m_timeEdits.contains(edit))
            leaveTime(edit);
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::workforce
