/*
 * Shows the planned works as a Gantt chart under two rows of filters. The constructor builds the
 * controls and prepare() sets the default dates and fills the lists; neither reads any bars. A
 * refresh turns the controls into a PlanFilter and hands it to showPlan with m_bars, m_kind and
 * the widgets, and a click on a bar then reads its details from those two members. Chart and note
 * share one place in the layout, so one of them is hidden at a time.
 */
#include "PlanningTab.h"
#include "PlanChart.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "notebook/window/GanttChart.h"
#include "PlannedWorkHint.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OwnGround.h"

#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::workforce::ops {

PlanningTab::PlanningTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsAnalisiProgrammazioneNuova"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(110);
        return c;
    };
    dtpDaDataCh = new QDateEdit(this);
    dtpDaDataCh->setObjectName(QStringLiteral("dtpDaDataCh"));
    dtpADataCh = new QDateEdit(this);
    dtpADataCh->setObjectName(QStringLiteral("dtpADataCh"));
    for (QDateEdit* d : {dtpDaDataCh, dtpADataCh}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbAzCHECh = combo("cbAzCHECh");
    cbOpeCh = combo("cbOpeCh");
    cbTrattCh = combo("cbTrattCh");
    cbAtrCh = combo("cbAtrCh");
    // The three buttons have the same parent, so Qt makes them exclusive: checking one clears the
    // others, and reset() need only check this one.
    rbOpeCh = new QRadioButton(QStringLiteral("OPERATORE"), this);
    rbOpeCh->setObjectName(QStringLiteral("rbOpeCh"));
    rbOpeCh->setChecked(true);
    rbATRCh = new QRadioButton(QStringLiteral("ATTREZZATURA"), this);
    rbATRCh->setObjectName(QStringLiteral("rbATRCh"));
    rbTrattCh = new QRadioButton(QStringLiteral("TRATTRICE"), this);
    rbTrattCh->setObjectName(QStringLiteral("rbTrattCh"));
    imgRefreshCh = new QToolButton(this);
    imgRefreshCh->setObjectName(QStringLiteral("imgRefreshCh"));
    imgRefreshCh->setText(QStringLiteral("Aggiorna"));
    imgRefreshCh->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshCh, QStringLiteral("118_"));
    imgResetCh = new QToolButton(this);
    imgResetCh->setObjectName(QStringLiteral("imgResetCh"));
    imgResetCh->setText(QStringLiteral("Reset"));
    imgResetCh->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetCh, QStringLiteral("116_"));
    lbdbcInfo = new QLabel(QStringLiteral("..."), this);
    lbdbcInfo->setObjectName(QStringLiteral("lbdbcInfo"));
    bar->addWidget(new QLabel(QStringLiteral("Da Data"), this));
    bar->addWidget(dtpDaDataCh);
    bar->addWidget(new QLabel(QStringLiteral("A Data"), this));
    bar->addWidget(dtpADataCh);
    bar->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    bar->addWidget(cbAzCHECh);
    bar->addWidget(new QLabel(QStringLiteral("Operatore"), this));
    bar->addWidget(cbOpeCh);
    bar->addWidget(new QLabel(QStringLiteral("Trattrici"), this));
    bar->addWidget(cbTrattCh);
    bar->addWidget(new QLabel(QStringLiteral("Attrezzatura"), this));
    bar->addWidget(cbAtrCh);
    lay->addLayout(bar);
    auto* bar2 = new QHBoxLayout;
    bar2->addWidget(rbOpeCh);
    bar2->addWidget(rbATRCh);
    bar2->addWidget(rbTrattCh);
    bar2->addWidget(imgRefreshCh);
    bar2->addWidget(imgResetCh);
    bar2->addWidget(lbdbcInfo, 1);
    lay->addLayout(bar2);
    dbcAP = new notebook::GanttChart(this);
    dbcAP->setObjectName(QStringLiteral("dbcAP"));
    dbcAP->setZoomable(false);
    dbcAP->chart()->setTitle(QStringLiteral("LAVORAZIONI PROGRAMMATE"));
    dbcAP->hide();
    lay->addWidget(dbcAP, 1);
    // While the chart has no bars a note stands in its place (the option
    // rows stay at the top).
    lbGanttVuoto = makeEmptyNoteLabel(this, QStringLiteral("lbGanttVuoto"),
                                      notReadYetNote(imgRefreshCh, QStringLiteral("Grafico")));
    lay->addWidget(lbGanttVuoto, 1);
    // A child of the chart, not of the tab: it disappears when the chart is hidden, and its
    // position counts from the chart's corner.
    reHint = new QTextEdit(dbcAP);
    reHint->setObjectName(QStringLiteral("reHint"));
    reHint->setReadOnly(true);
    reHint->resize(260, 220);
    setOwnGround(reHint, QColor(0x2b, 0x2b, 0x2b));
    reHint->hide();
    // The index is a position in m_bars, so that list must keep the order of the drawn bars. The
    // kind comes from m_kind and not from the radio buttons, which the user may have changed since
    // the last refresh.
    dbcAP->onClick = [this](int index, const QPoint& pos) {
        if (index < 0 || index >= m_bars.size())
            return;
        serieOpeTPClick(reHint, m_bars[index].mark(), planDetailKind(m_kind), pos);
        reHint->raise();
    };
    connect(imgRefreshCh, &QToolButton::clicked, this, &PlanningTab::refresh);
    connect(imgResetCh, &QToolButton::clicked, this, &PlanningTab::reset);
}

void PlanningTab::prepare() {
    const QDate today = Clock::today();
    dtpDaDataCh->setDate(planFrom(today));
    dtpADataCh->setDate(planTo(today));
    // The first failure ends the loading: with an error on the tractors, companies and operators
    // stay filled and both equipment combos keep what they had. filter() reads an empty combo as
    // 0, so it adds no condition.
    try {
        fillIdCombo(cbAzCHECh, ListSource(QStringLiteral("AZIENDA"))
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbOpeCh, ListSource(QStringLiteral("OPERATORI"))
                                 .columns(QStringLiteral("ID"), QStringLiteral("COGNOME || ' ' || NOME"))
                                 .where(Where().isNull(QStringLiteral("DATA_FINE_RAPPORTO")))
                                 .orderBy(QStringLiteral("COGNOME")));
        // One table serves two combos: TRATTORE marks the tractors here, and the next list takes
        // the other types. Both leave out machines with a sale date, so one sold since cannot be
        // picked even for a past period.
        fillIdCombo(cbTrattCh, ListSource(QStringLiteral("ATTREZZATURE"))
                                   .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                   .where(Where().isNull(QStringLiteral("DATA_VENDITA"))
                                              .eq(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRATTORE")))
                                   .orderBy(QStringLiteral("DESCRIZIONE")));
        fillIdCombo(cbAtrCh, ListSource(QStringLiteral("ATTREZZATURE"))
                                 .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                 .where(Where().isNull(QStringLiteral("DATA_VENDITA"))
                                            .ne(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRATTORE")))
                                 .orderBy(QStringLiteral("DESCRIZIONE")));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

PlanFilter PlanningTab::filter() const {
    PlanFilter f;
    f.from = dtpDaDataCh->date();
    f.to = dtpADataCh->date();
    // Operators is the fallback when neither of the other buttons is checked.
    f.kind = rbATRCh->isChecked() ? PlanKind::Equipment : rbTrattCh->isChecked() ? PlanKind::Tractors : PlanKind::Operators;
    // With nothing selected currentData() is invalid and converts to 0, which planningBars takes
    // as no condition.
    f.company = cbAzCHECh->currentData().toLongLong();
    f.operatore = cbOpeCh->currentData().toLongLong();
    f.tractor = cbTrattCh->currentData().toLongLong();
    f.equipment = cbAtrCh->currentData().toLongLong();
    return f;
}

void PlanningTab::refresh() {
    // Taken once for both chart and note, so the period and kind the note names are those that
    // were read.
    const PlanFilter f = filter();
    showPlan(f, m_bars, m_kind, dbcAP, lbdbcInfo, reHint);
    lbGanttVuoto->setText(QStringLiteral("Nessuna lavorazione programmata dal %1 al %2: %3")
                              .arg(f.from.toString(QStringLiteral("dd/MM/yyyy")), f.to.toString(QStringLiteral("dd/MM/yyyy")),
                                   planEmptyText(f.kind)));
    // isHidden() tells whether the chart itself was hidden, even while the tab is off screen;
    // isVisible() would be false there too and bring up the note beside a filled chart.
    lbGanttVuoto->setVisible(dbcAP->isHidden());
}

void PlanningTab::reset() {
    const QDate today = Clock::today();
    dtpDaDataCh->setDate(planFrom(today));
    dtpADataCh->setDate(planTo(today));
    // filter() uses whatever id the first item carries, so that item must be the one without a
    // choice for the condition to go away.
    for (QComboBox* c : {cbAzCHECh, cbOpeCh, cbTrattCh, cbAtrCh})
        c->setCurrentIndex(0);
    rbOpeCh->setChecked(true);
    // Comes last because it reads the controls set above.
    refresh();
}

// Qt sends this when the pointer comes into the tab from outside, not when it moves between the
// tab's own children, so the box stays open while the pointer crosses the chart.
void PlanningTab::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    reHint->hide();
}

} // namespace orv::workforce::ops
