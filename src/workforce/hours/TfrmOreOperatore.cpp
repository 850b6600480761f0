#include "TfrmOreOperatore.h"
#include "HoursTimes.h"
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
#include <QStandardItemModel>
#include <QTimer>

namespace orv::workforce {

namespace {

const QStringList kColumns{QStringLiteral("Nte"),   QStringLiteral("Chi Esegue"), QStringLiteral("Data"),
                           QStringLiteral("Tipo"),  QStringLiteral("ORE GG"),     QStringLiteral("IN"),
                           QStringLiteral("OUT"),   QStringLiteral("IN 2"),       QStringLiteral("OUT 2"),
                           QStringLiteral("Ope"),   QStringLiteral("Ore Tot"),    QStringLiteral("Sq.")};

// The property by which an edit keeps its Enter from the program's
// application-wide Enter-as-Tab.
constexpr const char* kTimesTakeEnter = "orvEnterConfirms";

QString timeText(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }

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
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(kColumns);
    u->dbgOreLavo->setModel(m_model);
    u->dbgOreLavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgOreLavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgOreLavo->setSelectionMode(QAbstractItemView::SingleSelection);
    u->dbgOreLavo->verticalHeader()->setDefaultSectionSize(20);
    u->dbgOreLavo->setStyleSheet(QStringLiteral("QTableView { background: #202020; color: white; }"));
    setEmptyNote(u->dbgOreLavo, notReadYetNote(u->imgRefreshTER));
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
        if (id <= 0 || checkedIds(m_ui->clbAtr).contains(id))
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
        const QString title = kColumns.value(i.column());
        if (timeColumnOfTitle(title))
            correggiOrario(i.row(), title);
        else
            AggiornaDatiDaGrid(QString());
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

TfrmOreOperatore::~TfrmOreOperatore() = default;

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
    // The years follow the current one.
    u->cbAnno->addItems(yearList(Clock::today(), 8, 1));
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
    const bool varieties = !ru && getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"),
                                                      QStringLiteral("BARBATELLE")) > Decimal();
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

void TfrmOreOperatore::fillLists() {
    auto* u = m_ui.get();
    const bool ru = mode() == HoursMode::Operators;
    const Where contractors = Where().in(QStringLiteral("TIPO_AZIENDA"), {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")});
    for (QComboBox* cb : {u->cbOperatore, u->cbOperatoreFLT}) {
        if (ru) {
            Where w;
            if (cb == u->cbOperatore && !u->tsFiltraOpAttivi->isChecked())
                w.nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), Clock::today().addDays(-1));   // not ended before today
            cb->clear();
            cb->addItem(QString(), QVariant());
            for (const QVariantList& r : ListSource(QStringLiteral("OPERATORI"))
                                             .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
                                             .where(w)
                                             .orderBy(QStringLiteral("COGNOME, NOME"))
                                             .rows())
                cb->addItem(r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString(), r.value(0));
        } else {
            fillIdCombo(cb, ListSource(QStringLiteral("AZIENDA"))
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                .where(contractors)
                                .orderBy(QStringLiteral("NOME_BREVE")));
        }
    }
    for (QComboBox* cb : {u->cbTipoLavo, u->cbTipoLavoFLT})
        fillIdCombo(cb, ListSource(QStringLiteral("TIPOLAVO"))
                            .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                            .orderBy(QStringLiteral("NOME")));
    fillIdCombo(u->cbAziendaDove, ListSource(QStringLiteral("AZIENDA"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
    fillIdCombo(u->cbAziendaDoveFLT, ListSource(QStringLiteral("AZIENDA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                         .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                           {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}))
                                         .orderBy(QStringLiteral("NOME_BREVE")));
    fillIdCombo(u->cbAddebitareA, ListSource(QStringLiteral("AZIENDA"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
    if (u->cbAddebitareA->count() == 2)
        u->cbAddebitareA->setCurrentIndex(1);
    filtraATR();
}

void TfrmOreOperatore::filtraATR() {
    auto* u = m_ui.get();
    Where w;
    if (u->tsFiltraATRAttive->isChecked())
        w.eq(QStringLiteral("ATTIVO"), QStringLiteral("TRUE"));
    const QString search = u->eNomeATR->text().trimmed().toUpper();
    u->cbATR->clear();
    u->cbATR->addItem(QString(), QVariant());
    for (const QVariantList& r : ListSource(QStringLiteral("ATTREZZATURE"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                     .where(w)
                                     .orderBy(QStringLiteral("DESCRIZIONE"))
                                     .rows())
        if (search.isEmpty() || r.value(1).toString().toUpper().contains(search))
            u->cbATR->addItem(r.value(1).toString(), r.value(0));
}

void TfrmOreOperatore::filtraVarieta() {
    auto* u = m_ui.get();
    const QList<qint64> plots = checkedIds(u->clbAppezza);
    const QString row = u->cbFilare->currentText();
    u->cbFilare->blockSignals(true);
    u->cbFilare->clear();
    u->cbFilare->addItem(QString());
    u->cbVarieta->clear();
    u->cbVarieta->addItem(QString(), QVariant());
    if (!u->pnlVarieta->isVisible() || plots.isEmpty()) {
        u->cbFilare->blockSignals(false);
        return;
    }
    for (const QVariantList& r : ListSource(QStringLiteral("BARBATELLE"))
                                     .columns(QStringLiteral("FILARE"))
                                     .where(Where().inIds(QStringLiteral("APPEZZAMENTO"), plots).notNull(QStringLiteral("FILARE")))
                                     .orderBy(QStringLiteral("FILARE"))
                                     .rows())
        u->cbFilare->addItem(r.value(0).toString());
    u->cbFilare->setCurrentIndex(std::max(0, u->cbFilare->findText(row)));
    u->cbFilare->blockSignals(false);
    Where w = Where().inIds(QStringLiteral("r.APPEZZAMENTO"), plots);
    if (!u->cbFilare->currentText().isEmpty())
        w.eq(QStringLiteral("r.FILARE"), u->cbFilare->currentText());
    const QString search = u->eNomeVarieta->text().trimmed().toUpper();
    for (const QVariantList& r : ListSource(QStringLiteral("BARBATELLE"), QStringLiteral("r"))
                                     .join(QStringLiteral("VARIETA_COLTURA"), QStringLiteral("vc"),
                                           Where().eqColumn(QStringLiteral("vc.ID"), QStringLiteral("r.VARIETA_COLTURA")))
                                     .columns(QStringLiteral("r.VARIETA_COLTURA"), QStringLiteral("vc.NOME_VARIETA"))
                                     .where(w)
                                     .orderBy(QStringLiteral("vc.NOME_VARIETA"))
                                     .rows())
        if (search.isEmpty() || r.value(1).toString().toUpper().contains(search))
            u->cbVarieta->addItem(r.value(1).toString(), r.value(0));
}

void TfrmOreOperatore::chooseOperator() {
    auto* u = m_ui.get();
    const qint64 id = u->cbOperatore->currentData().toLongLong();
    aziendaCheEsegueID = 0;
    u->eAzCheEsegue->clear();
    if (id <= 0) {
        u->cbAziendaDove->setCurrentIndex(0);
        u->eCostoORA->setText(QStringLiteral("0"));
        u->eRetriORA->setText(QStringLiteral("0"));
        u->ePrezzoTerzista->setText(QStringLiteral("0"));
        u->clbPoderi->clear();
        u->clbAppezza->clear();
        calcola();
        return;
    }
    if (mode() == HoursMode::Operators) {
        const QList<QVariantMap> rows = DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT o.COSTO_ORA, o.RETRIBUZIONE_ORA, o.AZIENDA, az.NOME_BREVE FROM OPERATORI o "
                           "LEFT JOIN AZIENDA az ON az.ID = o.AZIENDA AND az.ACCOUNT = :ACCOUNT "
                           "WHERE o.ACCOUNT = :ACCOUNT AND o.ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
        const QVariantMap r = rows.value(0);
        u->eCostoORA->setText(ftos(Decimal::fromVariant(r.value(QStringLiteral("COSTO_ORA")))));
        u->eRetriORA->setText(ftos(Decimal::fromVariant(r.value(QStringLiteral("RETRIBUZIONE_ORA")))));
        aziendaCheEsegueID = r.value(QStringLiteral("AZIENDA")).toLongLong();
        u->eAzCheEsegue->setText(r.value(QStringLiteral("NOME_BREVE")).toString());
    } else {
        aziendaCheEsegueID = id;
        u->eAzCheEsegue->setText(u->cbOperatore->currentText());
        const PriceLookup p = cercaPrezzoTerzista(id, u->cbTipoLavo->currentData().toInt());
        u->lbAlert->setText(p.label);
        u->lbAlert->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(p.colour));
        u->ePrezzoTerzista->setText(p.price);
    }
    calcola();
}

void TfrmOreOperatore::chooseWorkType() {
    auto* u = m_ui.get();
    const int id = u->cbTipoLavo->currentData().toInt();
    const QString um = id > 0 ? getFieldsWhere(QStringLiteral("UM_SECONDARIA"), QStringLiteral("TIPOLAVO"),
                                               Where().eq(QStringLiteral("ID"), id))
                              : QString();
    if (mode() == HoursMode::Operators) {
        if (um != m_oldUM)
            u->eQuantita->clear();
        const QString caption = quantityCaption(um);
        u->lbQuantita->setText(caption.isEmpty() ? QStringLiteral("Quantità") : caption);
        const bool show = !um.trimmed().isEmpty() && um.trimmed().toUpper() != QLatin1String("ORA");
        u->lbQuantita->setVisible(show);
        u->eQuantita->setVisible(show);
    } else if (id > 0) {
        const PriceLookup p = cercaPrezzoTerzista(u->cbOperatore->currentData().toLongLong(), id);
        u->lbAlert->setText(p.label);
        u->lbAlert->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(p.colour));
        u->ePrezzoTerzista->setText(p.price);
    } else {
        u->ePrezzoTerzista->setText(QStringLiteral("0"));
    }
    m_oldUM = um;
    holdFigures();
    calcola();
}

void TfrmOreOperatore::chooseCompany() {
    auto* u = m_ui.get();
    const qint64 id = u->cbAziendaDove->currentData().toLongLong();
    u->clbAppezza->clear();
    if (id <= 0) {
        u->clbPoderi->clear();
        u->lbSuperficie->setText(QStringLiteral("0"));
        return;
    }
    const QSignalBlocker b(u->clbPoderi);
    land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, nullptr, id, QVariant(), QVariant(), false, false, true, true,
                                  u->dtpDaData->date());
    updateSurface();
}

void TfrmOreOperatore::fillPlots() {
    auto* u = m_ui.get();
    const QSignalBlocker b(u->clbAppezza);
    u->clbAppezza->clear();
    if (!checkedIds(u->clbPoderi).isEmpty())
        land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, u->clbAppezza, u->cbAziendaDove->currentData(), QVariant(),
                                      QVariant(), true, true, false, true, u->dtpDaData->date());
    updateSurface();
}

void TfrmOreOperatore::updateSurface() {
    filtraVarieta();
    const QList<qint64> plots = checkedIds(m_ui->clbAppezza);
    if (plots.isEmpty()) {
        m_ui->lbSuperficie->setText(QStringLiteral("10.000"));
        return;
    }
    const Decimal s = getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("SUPERFICIE_VITATA"),
                                          QStringLiteral("APPEZZAMENTO"), Where().inIds(QStringLiteral("ID"), plots));
    m_ui->lbSuperficie->setText(ftosNdec(s, 0));
}

void TfrmOreOperatore::updatelbData() {
    m_ui->lbDay->setText(QLocale(QLocale::Italian).toString(m_ui->dtpData->date(), QStringLiteral("dddd d MMMM yyyy")).toUpper());
}

void TfrmOreOperatore::moveDate(int days) { m_ui->dtpData->setDate(m_ui->dtpData->date().addDays(days)); }

HoursEntry TfrmOreOperatore::entry() const {
    const auto* u = m_ui.get();
    HoursEntry e;
    e.mode = mode();
    e.operatore = u->cbOperatore->currentData().toLongLong();
    e.operatoreName = u->cbOperatore->currentText();
    e.aziendaCheEsegue = aziendaCheEsegueID;
    e.tipoLavo = u->cbTipoLavo->currentData().toInt();
    e.umSecondaria = m_oldUM;
    e.aziendaDove = u->cbAziendaDove->currentData().toLongLong();
    e.addebitareA = u->cbAddebitareA->currentData().toLongLong();
    e.data = u->dtpData->date();
    e.in = u->eIN->text();
    e.out = u->eOUT->text();
    e.in2 = u->eIN2->text();
    e.out2 = u->eOUT2->text();
    e.costoOra = u->eCostoORA->text().isEmpty() ? QStringLiteral("0") : u->eCostoORA->text();
    e.retriOra = u->eRetriORA->text().isEmpty() ? QStringLiteral("0") : u->eRetriORA->text();
    e.prezzoTerzista = u->ePrezzoTerzista->text().isEmpty() ? QStringLiteral("0") : u->ePrezzoTerzista->text();
    e.persone = u->seNPersone->value();
    e.squadra = u->seSquadra->value();
    e.quantita = u->eQuantita->isVisible() || mode() == HoursMode::Contractors ? u->eQuantita->text() : QString();
    e.note = u->eNote->text();
    e.raggruppa = eRaggruppa->text();
    e.poderi = checkedIds(u->clbPoderi);
    e.appezzamenti = checkedIds(u->clbAppezza);
    e.attrezzature = checkedIds(u->clbAtr);
    e.varietaPanel = u->pnlVarieta->isVisible();
    e.varieta = checkedIds(u->clbVarieta);
    e.varietaScelta = u->cbVarieta->currentData().toLongLong();
    return e;
}

void TfrmOreOperatore::setEntry(const HoursEntry& e) {
    auto* u = m_ui.get();
    selectById(u->cbOperatore, e.operatore);
    aziendaCheEsegueID = e.aziendaCheEsegue;
    u->eAzCheEsegue->setText(e.aziendaCheEsegue > 0 ? getFieldsWhere(QStringLiteral("NOME_BREVE"), QStringLiteral("AZIENDA"),
                                                                      Where().eq(QStringLiteral("ID"), e.aziendaCheEsegue))
                                                    : QString());
    selectById(u->cbTipoLavo, e.tipoLavo);
    m_oldUM = e.umSecondaria;
    holdFigures();
    selectById(u->cbAziendaDove, e.aziendaDove);
    selectById(u->cbAddebitareA, e.addebitareA);
    if (e.data.isValid())
        u->dtpData->setDate(e.data);
    u->eIN->setText(e.in);
    u->eOUT->setText(e.out);
    u->eIN2->setText(e.in2);
    u->eOUT2->setText(e.out2);
    u->eIN3->setText(e.in3);
    u->eOUT3->setText(e.out3);
    u->eIN4->setText(e.in4);
    u->eOUT4->setText(e.out4);
    u->eCostoORA->setText(e.costoOra);
    u->eRetriORA->setText(e.retriOra);
    u->ePrezzoTerzista->setText(e.prezzoTerzista);
    u->seNPersone->setValue(e.persone);
    u->seSquadra->setValue(e.squadra);
    u->eQuantita->setText(e.quantita);
    u->eNote->setText(e.note);
    eRaggruppa->setText(e.raggruppa);
    u->clbAtr->clear();
    if (!e.attrezzature.isEmpty())
        Fill_CLB_OBJ(u->clbAtr, ListSource(QStringLiteral("ATTREZZATURE"))
                                    .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                    .where(Where().inIds(QStringLiteral("ID"), e.attrezzature)),
                     true);
    u->clbVarieta->clear();
    if (!e.varieta.isEmpty())
        Fill_CLB_OBJ(u->clbVarieta, ListSource(QStringLiteral("VARIETA_COLTURA"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                                        .where(Where().inIds(QStringLiteral("ID"), e.varieta)),
                     true);
    {
        const QSignalBlocker b1(u->clbPoderi), b2(u->clbAppezza);
        u->clbPoderi->clear();
        u->clbAppezza->clear();
        if (e.aziendaDove > 0) {
            land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, nullptr, e.aziendaDove, QVariant(), QVariant(), false, false,
                                          true, true, u->dtpDaData->date());
            QStringList ids;
            for (qint64 id : e.poderi)
                ids << QString::number(id);
            Check_CLB_fromSTR_OBJ(u->clbPoderi, ids.join(QLatin1Char(',')));
            if (!e.poderi.isEmpty())
                land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, u->clbAppezza, e.aziendaDove, QVariant(), QVariant(), false,
                                              true, false, true, u->dtpDaData->date());
            ids.clear();
            for (qint64 id : e.appezzamenti)
                ids << QString::number(id);
            Check_CLB_fromSTR_OBJ(u->clbAppezza, ids.join(QLatin1Char(',')));
        }
    }
    updatelbData();
    updateSurface();
    calcola();
}

void TfrmOreOperatore::calcola() {
    const DayTotals t = workforce::calcola(entry());
    auto* u = m_ui.get();
    u->eOre->setText(t.ore);
    u->eOre2->setText(t.ore2);
    u->eOreTotGG->setText(t.oreTotGG);
    u->eCostoTotGG->setText(t.costoTotGG);
    u->eRetriTotGG->setText(t.retriTotGG);
    u->lbTOT->setText(t.lbTOT);
}

void TfrmOreOperatore::resetOre() {
    auto* u = m_ui.get();
    for (QLineEdit* e : {u->eIN, u->eOUT, u->eOre, u->eIN2, u->eOUT2, u->eOre2, u->eIN3, u->eOUT3, u->eIN4, u->eOUT4,
                         u->eNote, u->eCostoTotGG, u->eRetriTotGG, u->eOreTotGG, u->eQuantita})
        e->clear();
}

void TfrmOreOperatore::copiaOreStandard() {
    const QString missing = missingForStandard(entry());
    if (!missing.isEmpty()) {
        Prompter::instance().message(missing);
        return;
    }
    auto* u = m_ui.get();
    u->eIN->setText(u->eINMattSTD->text());
    u->eOUT->setText(u->eOUTMattSDR->text());
    u->eIN2->setText(u->eINPomSTD->text());
    u->eOUT2->setText(u->eOUTPomSDR->text());
    calcola();
}

bool TfrmOreOperatore::InsMod(const QString& how) {
    const bool modify = how == QLatin1String("Modifica");
    const qint64 selected = currentRow().value(QStringLiteral("ID")).toLongLong();
    const SaveResult r = saveEntry(entry(), modify, selected);
    auto* u = m_ui.get();
    reminder(false);
    if (r.id <= 0)
        return false;
    announceStored();
    u->lbInsMod->setText(r.caption);
    u->lbInsMod->setToolTip(r.hint);
    if (u->cbAutoClear->isChecked())
        resetOre();
    if (u->cbAutoClearALL->isChecked())
        AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL"));
    if (u->cbAutoInc->isChecked())
        moveDate(1);
    u->eNote->clear();
    FiltraGrid();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(QStringLiteral("ID")).toLongLong() == r.id)
            u->dbgOreLavo->selectRow(i);
    updatelbData();
    (u->rbVaiaOre->isChecked() ? static_cast<QWidget*>(u->eIN) : u->cbOperatore)->setFocus();
    return true;
}

ListFilter TfrmOreOperatore::listFilter() const {
    const auto* u = m_ui.get();
    ListFilter f;
    f.from = u->dtpDaData->date();
    f.to = u->dtpAData->date();
    f.who = u->cbOperatoreFLT->currentData().toLongLong();
    f.aziendaDove = u->cbAziendaDoveFLT->currentData().toLongLong();
    f.tipoLavo = u->cbTipoLavoFLT->currentData().toInt();
    f.kind = u->rbLAV->isChecked()   ? HoursKind::Worked
           : u->rbCAS->isChecked() ? HoursKind::WageFund
           : u->rbMAL->isChecked() ? HoursKind::Sickness
           : u->rbFER->isChecked() ? HoursKind::Holidays
                                   : HoursKind::All;
    if (u->gbDettaglio->isVisible()) {
        for (const auto& [rb, code] : {std::pair{u->rbUF, "UF"}, std::pair{u->rbUX, "UX"}, std::pair{u->rbAP, "AP"},
                                       std::pair{u->rbMA, "MA"}, std::pair{u->rbXXX, "XXX"}})
            if (rb->isChecked())
                f.origin = QLatin1String(code);
    }
    return f;
}

void TfrmOreOperatore::announceStored() {
    AreaRegistry::current().notifyStored(QString::fromLatin1(mode() == HoursMode::Operators ? kStoredHours
                                                                                          : kStoredContractorWorks));
}

void TfrmOreOperatore::reminder(bool on) { timerRefreshON_OFF(m_ui->lbAttiva, nullptr, on); }

void TfrmOreOperatore::FiltraGrid() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_limit = kFirstScreenRows;
        m_rows = loadList(mode(), listFilter(), m_limit);
    } catch (const DbError& e) {
        m_rows.clear();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    setEmptyNote(m_ui->dbgOreLavo, QStringLiteral("Nessuna ora registrata nel periodo e con i filtri scelti."));
    paintList();
    calcolaTotMese();
    reminder(false);
    QApplication::restoreOverrideCursor();
}

void TfrmOreOperatore::paintList() {
    m_model->removeRows(0, m_model->rowCount());
    const HoursLook look{m_ui->seOreMin->value(), m_ui->seOreMax->value(), m_ui->gbDettaglio->isVisible()};
    for (const QVariantMap& r : m_rows) {
        QList<QStandardItem*> items;
        auto add = [&](const QString& text, const QString& colour = {}) {
            auto* it = new QStandardItem(text);
            if (!colour.isEmpty())
                it->setForeground(QColor(colour));
            items << it;
        };
        const int icon = noteIcon(r);
        add(icon < 0 ? QString() : QStringLiteral("✎"));
        add(r.value(QStringLiteral("NOME_OPE")).toString());
        add(QLocale(QLocale::Italian).toString(r.value(QStringLiteral("DATA")).toDate(), QStringLiteral(" dd.MM ddd")));
        add(r.value(QStringLiteral("TIPO_ORE")).toString(), kindColour(r.value(QStringLiteral("TIPO_ORE")).toString()));
        add(timeText(r.value(QStringLiteral("ORE_GIORNO_TOT"))), oreGGColour(r, look));
        for (const char* c : {"ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2"})
            add(timeText(r.value(QLatin1String(c))));
        add(r.value(QStringLiteral("OPERATORI")).toString(), personsColour(r));
        add(r.value(QStringLiteral("ORE_GIORNO_ALL_TOT_S")).toString(), personsColour(r));
        add(r.value(QStringLiteral("ID_SQUADRA")).isNull() ? QString() : r.value(QStringLiteral("ID_SQUADRA")).toString());
        m_model->appendRow(items);
    }
    m_ui->dbgOreLavo->resizeColumnsToContents();
}

void TfrmOreOperatore::calcolaTotMese() {
    try {
        const ListTotals t = listTotals(mode(), listFilter());
        m_ui->eOreMeseAll->setText(t.hours());
        m_ui->eHaCostoTotMeseAll->setText(ftos(t.cost));
        m_ui->eOraRetriTotMeseAll->setText(ftos(t.pay));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

QVariantMap TfrmOreOperatore::currentRow() const {
    const QModelIndex i = m_ui->dbgOreLavo->currentIndex();
    return i.isValid() ? m_rows.value(i.row()) : QVariantMap();
}

void TfrmOreOperatore::showDetail() {
    const QVariantMap r = currentRow();
    auto* u = m_ui.get();
    u->eInfoAzDove->setText(r.value(QStringLiteral("NOME_AZ_DOVE")).toString());
    u->eInfoAzAdd->setText(r.value(QStringLiteral("NOME_AZ_DA_ADD")).toString());
    u->eInfoLavoro->setText(r.value(QStringLiteral("NOMELAVO")).toString());
    u->eInfoLuogo->setText(r.value(QStringLiteral("NOME_LUOGO")).toString());
    u->eInfoEuroOra->setText(r.isEmpty() ? QString() : ftos(Decimal::fromVariant(r.value(QStringLiteral("COSTO")))));
    u->eInfoEuroTot->setText(r.isEmpty() ? QString() : ftos(Decimal::fromVariant(r.value(QStringLiteral("COSTO_TOTALE")))));
    u->eInfoNote->setText(r.value(QStringLiteral("NOTE")).toString().toUpper());
    u->eInfoQta->setText(r.value(QStringLiteral("UM_SECONDARIA")).toString() + QLatin1Char(' ') +
                         r.value(QStringLiteral("QUANTITA")).toString() + QStringLiteral(" Mq ") +
                         r.value(QStringLiteral("SUPERFICIE")).toString());
}

void TfrmOreOperatore::AggiornaDatiDaGrid(const QString& how) {
    if (how == QLatin1String("CLEAR ALL") || m_rows.isEmpty() || currentRow().isEmpty()) {
        HoursEntry e;
        e.mode = mode();
        e.data = m_ui->dtpDaData->date();
        e.raggruppa.clear();
        setEntry(e);
        m_ui->lbAlert->setText(QStringLiteral("..."));
        m_ui->lbAlert->setStyleSheet(QStringLiteral("color: lime; background: black;"));
        return;
    }
    setEntry(copyBack(mode(), currentRow()));
}

void TfrmOreOperatore::correggiOrario(int row, const QString& columnTitle) {
    const QVariantMap r = m_rows.value(row);
    const std::optional<TimeColumn> col = timeColumnOfTitle(columnTitle);
    if (r.isEmpty() || !col)
        return;
    const QString current = m_model->item(row, kColumns.indexOf(columnTitle))->text();
    const std::optional<QString> answer = Prompter::instance().askText(
        QStringLiteral("Modifica ORE"), QStringLiteral("Inserisci il nuovo Orario \r\n(es. 08.30 o 18:45)"), false, current);
    if (!answer)
        return;
    try {
        const CorrectionResult c = correctTime(tableOf(mode()), r.value(QStringLiteral("ID")).toLongLong(), *col, *answer);
        if (c.stored)
            announceStored();
        if (!c.message.isEmpty())
            Prompter::instance().message(c.message);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    FiltraGrid();
    m_ui->dbgOreLavo->selectRow(row);
}

bool TfrmOreOperatore::eliminaSelezionato() {
    const QVariantMap r = currentRow();
    if (r.isEmpty()) {
        Prompter::instance().message(QString::fromUtf8(kNoRecord));
        return false;
    }
    if (!Prompter::instance().question(QStringLiteral("Vuoi ELIMINARE il record selezionato")))
        return false;
    QString why;
    bool done = false;
    try {
        done = deleteHoursRow(tableOf(mode()), r.value(QStringLiteral("ID")).toLongLong(), &why);
    } catch (const DbError& e) {
        why = QStringLiteral("Errore ") + e.text();
    }
    if (!done) {
        Prompter::instance().message(why);
        return false;
    }
    announceStored();
    const SaveResult label = deletionLabel(r);
    m_ui->lbInsMod->setText(label.caption);
    m_ui->lbInsMod->setToolTip(label.hint);
    updatelbData();
    FiltraGrid();
    return true;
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

bool TfrmOreOperatore::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // The command keys of the form: consumed, never typed; in a text
        // field (the note, a search, a figure) a key is the character typed.
        if (typesText(o) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return QDialog::eventFilter(o, e);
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
