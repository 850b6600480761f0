// The contractors console's cost chart tab (TfrmTerzisti).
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
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

// ---- Cost chart ------------------------------------------------------------------

QWidget* TfrmTerzisti::buildStatsTab() {
    // The tab is built in two passes: first the chart, the status line and the filter box, then
    // the connections, so that each handler finds its widgets already made.
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    dbcOreLavo = chartView(tab, "dbcOreLavo");
    lay->addWidget(dbcOreLavo, 1);
    // stampaEventi on the events tab writes to this label too, so this builder has to run before
    // anything is printed there.
    lbStatus = named(new StatusLine(tab), "lbStatus");
    lay->addWidget(lbStatus);
    auto* gb = new QGroupBox(tab);
    auto* g = new QGridLayout(gb);
    dtpDaDataChart = datePicker(gb, "dtpDaDataChart");
    dtpADataChart = datePicker(gb, "dtpADataChart");
    cbAziendaCHEChart = combo(gb, "cbAziendaCHEChart");
    cbAziendaDoveChart = combo(gb, "cbAziendaDoveChart");
    cbLuogoChart = combo(gb, "cbLuogoChart");
    lbLuogo = named(new QLabel(QStringLiteral("Località"), gb), "lbLuogo");
    // The place list and its label start hidden because places belong to a company;
    // cbAziendaDoveChartClick shows both once one is chosen.
    cbLuogoChart->setVisible(false);
    lbLuogo->setVisible(false);
    auto* util = new QGroupBox(QStringLiteral("Utilità per selezionare la Data"), gb);
    auto* ul = new QHBoxLayout(util);
    cbAnnoChart = combo(util, "cbAnnoChart", 70);
    years(cbAnnoChart);
    cbMeseChart = combo(util, "cbMeseChart", 110);
    monthsWithName(cbMeseChart);
    ul->addWidget(caption(util, QStringLiteral("Anno")));
    ul->addWidget(cbAnnoChart);
    ul->addWidget(caption(util, QStringLiteral("Mese")));
    ul->addWidget(cbMeseChart);
    rbAziendaTerzi = named(new QRadioButton(QStringLiteral("Azienda Terzista"), gb), "rbAziendaTerzi");
    rbMese = named(new QRadioButton(QStringLiteral("Mese"), gb), "rbMese");
    rbTipoLavoro = named(new QRadioButton(QStringLiteral("Tipo Lavoro"), gb), "rbTipoLavoro");
    // The group keeps the three choices exclusive. updateChart relies on this: it tests two of the
    // buttons and takes contractors when neither is checked.
    auto* rg = new QButtonGroup(gb);
    for (QRadioButton* rb : {rbAziendaTerzi, rbMese, rbTipoLavoro})
        rg->addButton(rb);
    rbAziendaTerzi->setChecked(true);
    Image3 = named(imageButton(gb, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "Image3");
    hoverPicture(Image3, QStringLiteral("116_"));
    imgRefreshChart = named(imageButton(gb, QStringLiteral("Aggiorna"), QStringLiteral("REFRESH ")), "imgRefreshChart");
    hoverPicture(imgRefreshChart, QStringLiteral("118_"));
    g->addWidget(caption(gb, QStringLiteral("Da Data")), 0, 0);
    g->addWidget(dtpDaDataChart, 0, 1);
    g->addWidget(caption(gb, QStringLiteral("a Data")), 0, 2);
    g->addWidget(dtpADataChart, 0, 3);
    g->addWidget(util, 0, 4, 2, 1);
    g->addWidget(rbAziendaTerzi, 0, 5);
    g->addWidget(rbMese, 0, 6);
    g->addWidget(rbTipoLavoro, 0, 7);
    g->addWidget(Image3, 0, 8);
    g->addWidget(imgRefreshChart, 0, 9);
    g->addWidget(caption(gb, QStringLiteral("Azienda Terzista Squadra")), 1, 0);
    g->addWidget(cbAziendaCHEChart, 1, 1);
    g->addWidget(caption(gb, QStringLiteral("Azienda Dove")), 1, 2);
    g->addWidget(cbAziendaDoveChart, 1, 3);
    g->addWidget(lbLuogo, 1, 5);
    g->addWidget(cbLuogoChart, 1, 6, 1, 2);
    lay->addWidget(gb);

    // The signals used here (activated, clicked, editingFinished) come from the user's actions and
    // not from setCurrentIndex, setChecked or setDate. Code that changes a filter therefore has to
    // call updateChart itself.
    connect(cbAziendaCHEChart, &QComboBox::activated, this, [this] { updateChart(); });
    for (QRadioButton* rb : {rbAziendaTerzi, rbMese, rbTipoLavoro})
        connect(rb, &QRadioButton::clicked, this, [this] { updateChart(); });
    // This combo has its own handler because the places must be reloaded before the chart is
    // drawn; the handler ends in updateChart like the others.
    connect(cbAziendaDoveChart, &QComboBox::activated, this, [this] { cbAziendaDoveChartClick(); });
    connect(cbLuogoChart, &QComboBox::activated, this, [this] { updateChart(); });
    connect(cbAnnoChart, &QComboBox::activated, this, [this] { cbAnnoChartSelect(); });
    connect(cbMeseChart, &QComboBox::activated, this, [this] { cbAnnoChartSelect(); });
    connect(dtpDaDataChart, &QDateEdit::editingFinished, this, [this] { updateChart(); });
    connect(dtpADataChart, &QDateEdit::editingFinished, this, [this] { updateChart(); });
    connect(imgRefreshChart, &QToolButton::clicked, this, [this] { updateChart(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3Click(); });
    return tab;
}

void TfrmTerzisti::updateChart() {
    // While fgFiltraChart is false the chart is hidden and no query runs. Image3Click uses this to
    // change several filters without a redraw for each.
    if (!fgFiltraChart) {
        dbcOreLavo->setVisible(false);
        return;
    }
    // Counts the refreshes that get past the flag, including those whose query then fails.
    ++chartRefreshes;
    CostChartFilter f;
    f.from = dtpDaDataChart->date();
    f.to = dtpADataChart->date();
    f.group = rbTipoLavoro->isChecked() ? CostGroup::WorkTypes : rbMese->isChecked() ? CostGroup::Months : CostGroup::Contractors;
    f.contractor = idOf(cbAziendaCHEChart);
    f.contractorName = textOf(cbAziendaCHEChart);
    f.dove = idOf(cbAziendaDoveChart);
    f.doveName = textOf(cbAziendaDoveChart);
    const QString place = cbLuogoChart->currentText();
    // A place counts only together with a company. Its text is an id, a dash and a name, cut at
    // the first dash: "12-Vigna-Nord" gives luogo 12 and luogoName "Vigna-Nord", later dashes
    // kept.
    if (f.dove > 0 && !place.isEmpty()) {
        f.luogo = place.section(QLatin1Char('-'), 0, 0).toLongLong();
        f.luogoName = place.section(QLatin1Char('-'), 1);
    }
    CostChart c;
    try {
        // If the query fails, the method returns before touching the widgets, so the previous
        // chart and status text stay as they were.
        c = buildCostChart(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    QStringList labels;
    QList<double> values;
    for (const CostBar& b : c.bars) {
        labels << b.label;
        // The height plotted is the number read back from the text that toString(2) gives, not the
        // value held in the bar.
        values << b.value.toString(2).toDouble();
    }
    showChart(dbcOreLavo, labels, values, c.title);
    // With no bars the chart is hidden and the status line says so; the next refresh that finds
    // bars shows it again.
    dbcOreLavo->setVisible(!c.bars.isEmpty());
    lbStatus->setText(c.bars.isEmpty() ? QStringLiteral("Nessun record Trovato.") : QStringLiteral("..."));
}

void TfrmTerzisti::cbAziendaDoveChartClick() {
    // Emptied before anything else, so no place of the previous company can remain. With no
    // company chosen the list stays empty and updateChart filters by no place.
    cbLuogoChart->clear();
    const qint64 dove = idOf(cbAziendaDoveChart);
    if (dove > 0) {
        try {
            // The blank entry comes first and stands for no place. It becomes the current one, as
            // Qt selects the first item added to an empty combo.
            cbLuogoChart->addItem(QString());
            cbLuogoChart->addItems(costChartPlaces(dove));
            // A count of 2 means the blank plus a single place, which is then selected at once.
            // With three places the count is 4 and the blank stays current, leaving the choice to
            // the user.
            if (cbLuogoChart->count() == 2)
                cbLuogoChart->setCurrentIndex(1);
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
    }
    // Visibility follows the company alone, so the list is shown even if it holds just the blank
    // entry.
    cbLuogoChart->setVisible(dove > 0);
    lbLuogo->setVisible(dove > 0);
    updateChart();
}

void TfrmTerzisti::cbAnnoChartSelect() {
    const int m = monthOf(cbMeseChart), y = yearOf(cbAnnoChart);
    // The dates move only when both month and year are chosen; with one missing they stay, and the
    // chart is still redrawn with them.
    if (m > 0 && y > 0) {
        const MonthPeriod p = monthPeriod(m, y);
        dtpDaDataChart->setDate(p.from);
        dtpADataChart->setDate(p.to);
    }
    updateChart();
}

void TfrmTerzisti::Image3Click() {
    // Holds back drawing during the reset: cbAziendaDoveChartClick below calls updateChart, which
    // would otherwise query with the filters half set.
    fgFiltraChart = false;
    // The period is copied from the print dates of the companies tab, so buildCompaniesTab must
    // have run first.
    dtpDaDataChart->setDate(dtpDaDataTOT->date());
    dtpADataChart->setDate(dtpADataTOT->date());
    const QDate today = Clock::today();
    // Counts on the month list starting with January at index 0, so May is index 4.
    cbMeseChart->setCurrentIndex(today.month() - 1);
    selectText(cbAnnoChart, QString::number(today.year()));
    cbAziendaCHEChart->setCurrentIndex(0);
    cbAziendaDoveChart->setCurrentIndex(0);
    // Called by hand because setting the index does not raise activated; it empties and hides the
    // place list.
    cbAziendaDoveChartClick();
    // The flag must be back on before the last call, which then runs the one query of the whole
    // reset.
    fgFiltraChart = true;
    updateChart();
}

} // namespace orv::contractors
