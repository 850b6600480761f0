// The contractors console's "Localizza" tab (TfrmTerzisti).
#include "TfrmTerzisti.h"
#include "TfrmTerzistiInternal.h"

#include "contractors/ConsoleControls.h"
#include "AppEvents.h"
#include "ContractorCompanies.h"
#include "CostChart.h"
#include "ContractorPrints.h"
#include "contractors/perunit/OtherWorksTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/editors/AziendaEditor.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/PresenceChart.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/hours/HoursRows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

// ---- Localizza -------------------------------------------------------------------

QWidget* TfrmTerzisti::buildLocalizzaTab() {
    // Builds the day and mode choice above one area that holds both the board and a label. One of
    // the two is shown at a time, and eseguiLocalizza decides which after each read.
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    dtpDataLOC = datePicker(tab, "dtpDataLOC");
    rbPresenzeLOC = named(new QRadioButton(QStringLiteral("PRESENZE"), tab), "rbPresenzeLOC");
    rbPassaggiLOC = named(new QRadioButton(QStringLiteral("PASSAGGI"), tab), "rbPassaggiLOC");
    // The group keeps the two choices exclusive, so testing one of them is enough to know the
    // mode.
    auto* g = new QButtonGroup(tab);
    g->addButton(rbPresenzeLOC);
    g->addButton(rbPassaggiLOC);
    // There must be a choice from the start, because eseguiLocalizza takes PASSAGGI whenever this
    // button is not checked. The connections below use clicked, which setChecked does not raise,
    // so nothing is read here.
    rbPresenzeLOC->setChecked(true);
    Button10 = namedButton(tab, "Button10", QStringLiteral("ESEGUI"));
    auto* entrate = new QLabel(QStringLiteral("ENTRATE"), tab);
    entrate->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    auto* uscite = new QLabel(QStringLiteral("USCITE"), tab);
    uscite->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold;"));
    top->addWidget(caption(tab, QStringLiteral("Giorno")));
    top->addWidget(dtpDataLOC);
    top->addWidget(rbPresenzeLOC);
    top->addWidget(rbPassaggiLOC);
    top->addWidget(Button10);
    top->addSpacing(20);
    top->addWidget(entrate);
    top->addWidget(uscite);
    top->addStretch();
    lay->addLayout(top);
    board = new workforce::BoardView(tab, contractorBoardGeometry());
    lay->addWidget(board, 1);
    // Until ESEGUI the board's place says what it will show.
    lbLocalizzaVuoto = named(new QLabel(QStringLiteral("Scegliere il Giorno, PRESENZE o PASSAGGI e premere ESEGUI: qui "
                                                       "compaiono le squadre nei Luoghi."),
                                        tab),
                             "lbLocalizzaVuoto");
    lbLocalizzaVuoto->setAlignment(Qt::AlignCenter);
    lbLocalizzaVuoto->setWordWrap(true);
    lay->addWidget(lbLocalizzaVuoto, 1);
    // Board and label have the same stretch and would share the height if both were visible.
    board->hide();
    connect(Button10, &QPushButton::clicked, this, [this] { eseguiLocalizza(); });
    // editingFinished comes with Enter and also when the field loses the focus, so leaving the
    // date runs the search too.
    connect(dtpDataLOC, &QDateEdit::editingFinished, this, [this] { eseguiLocalizza(); });
    connect(rbPresenzeLOC, &QRadioButton::clicked, this, [this] { eseguiLocalizza(); });
    connect(rbPassaggiLOC, &QRadioButton::clicked, this, [this] { eseguiLocalizza(); });
    return tab;
}

void TfrmTerzisti::eseguiLocalizza() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read once, so that the query and the board's title agree on the mode.
    const bool presences = rbPresenzeLOC->isChecked();
    QList<workforce::BoardBox> boxes;
    try {
        boxes = contractorBoard(presences ? workforce::BoardKind::Presences : workforce::BoardKind::Passages,
                                dtpDataLOC->date());
    } catch (const DbError& e) {
        // The cursor goes back before the message. The return leaves the board or label as it was,
        // so the boxes of the last good read stay on the screen.
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    board->setBoxes(boxes, presences ? QStringLiteral("PRESENZE") : QStringLiteral("PASSAGGI"));
    // The board shows only with at least one box; otherwise the label takes its place.
    board->setVisible(!boxes.isEmpty());
    lbLocalizzaVuoto->setVisible(boxes.isEmpty());
    if (boxes.isEmpty())
        lbLocalizzaVuoto->setText(noTeamText());
    // Must come before showMessage below, or the wait cursor would stay on while the message is
    // open.
    QApplication::restoreOverrideCursor();
    if (boxes.isEmpty())
        showMessage(noTeamText());
}

} // namespace orv::contractors
