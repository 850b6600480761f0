/*
 * Builds the window that holds the five operations tabs and carries changes from one to another.
 * Signals take the groupings from the work types to the works tab and the period from the works
 * tab to the statistics, while a callback lets the statistics reset that period. The tabs are
 * created in the constructor but prepared only at the first show.
 */
#include "TfrmOperativita.h"

#include "PlannedListTab.h"
#include "PlanningTab.h"
#include "StatsTab.h"
#include "WorkTypesTab.h"
#include "WorksTab.h"

#include "base/Clock.h"
#include "toolkit/editors/FormOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSpinBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::workforce::ops {

TfrmOperativita::TfrmOperativita(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TfrmOperativita"));
    setWindowTitle(QStringLiteral("Lavorazioni"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    pnl = new QLabel(QStringLiteral("LAVORAZIONI"), this);
    pnl->setObjectName(QStringLiteral("pnl"));
    pnl->setFixedHeight(41);
    pnl->setAlignment(Qt::AlignCenter);
    pnl->setStyleSheet(QStringLiteral("QLabel { background-color: #3E5C2B; color: white; font-size: 15pt; font-weight: bold; }"));
    lay->addWidget(pnl);
    pgOperativita = new QTabWidget(this);
    pgOperativita->setObjectName(QStringLiteral("pgOperativita"));
    tsTipoLavo = new WorkTypesTab(pgOperativita);
    tsLavoProg = new PlannedListTab(pgOperativita);
    tsAnalisiProgrammazioneNuova = new PlanningTab(pgOperativita);
    tsLavorazioni = new WorksTab(pgOperativita);
    taStatistiche = new StatsTab(pgOperativita);
    pgOperativita->addTab(tsTipoLavo, QStringLiteral("Tipo Lavorazioni"));
    pgOperativita->addTab(tsLavoProg, QStringLiteral(" Programmazione Risorse"));
    pgOperativita->addTab(tsAnalisiProgrammazioneNuova, QStringLiteral("Analisi  Programmazione"));
    pgOperativita->addTab(tsLavorazioni, QStringLiteral("Lavorazioni Effettuate"));
    pgOperativita->addTab(taStatistiche, QStringLiteral("Statistiche"));
    lay->addWidget(pgOperativita, 1);
    // The first tab is chosen before onTab is connected, so this switch does not run it; the
    // heading already has its text.
    pgOperativita->setCurrentWidget(tsLavorazioni);
    connect(pgOperativita, &QTabWidget::currentChanged, this, &TfrmOperativita::onTab);
    connect(tsTipoLavo, &WorkTypesTab::groupingsChanged, tsLavorazioni, &WorksTab::setGroupings);
    connect(tsLavorazioni, &WorksTab::periodChanged, taStatistiche, &StatsTab::setPeriod);
    // The statistics reset the works tab's period (it is one period).
    taStatistiche->resetPeriod = [this] {
        tsLavorazioni->tsAnnoST->setChecked(false);
        tsLavorazioni->cbMeseST->setCurrentIndex(0);
        tsLavorazioni->seAnnoST->setValue(Clock::today().year());
        // Applied last, once year, month and check box all have their reset values.
        tsLavorazioni->applyPeriod();
    };
    resize(1094, 561);
    // resize has already set the normal size, which the window returns to when it is no longer
    // maximised.
    if (formSize() & Qt::WindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmOperativita::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_prepared)
        return;
    // A dialog gets a show event each time it is shown again; the flag keeps later ones from
    // preparing the tabs a second time and losing the user's choices.
    m_prepared = true;
    // Show sequence: the lists of each tab, the periods, the groupings, the view.
    tsTipoLavo->prepare();
    tsLavoProg->prepare();
    tsAnalisiProgrammazioneNuova->prepare();
    taStatistiche->prepare();
    tsLavorazioni->prepare();
    // Hands over the groupings once both tabs are prepared; later changes arrive through
    // groupingsChanged.
    tsLavorazioni->setGroupings(tsTipoLavo->groupings());
}

// Stores the window state that the constructor reads through formSize.
void TfrmOperativita::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
}

// Only the two lists of works set the heading; the other tabs leave the last text in place.
void TfrmOperativita::onTab(int index) {
    QWidget* w = pgOperativita->widget(index);
    if (w == tsLavoProg)
        pnl->setText(QStringLiteral("LAVORAZIONI PROGRAMMATE"));
    else if (w == tsLavorazioni)
        pnl->setText(QStringLiteral("LAVORAZIONI"));
}

} // namespace orv::workforce::ops
