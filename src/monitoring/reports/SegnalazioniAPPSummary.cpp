// The summary tab ("Sintetico") of the field-report browser window TfrmSegnalazioniAPP.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// Builds the page once: the grid of places and report types at top left, totals by type and by
// year in a fixed panel on the right, filter controls and row buttons below. The widgets used
// later are kept as members, so readSummaryFilter(), writeSummaryFilter() and showSummary() can
// only run after this method. The page is the Qt parent of the widgets, which are deleted with it.
QWidget* TfrmSegnalazioniAPP::buildSummary() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    SegnalazioniLogic& l = m_logic;
    dbgSint = makeGrid(page, kSintGrid, l.sint(),
                       {{QStringLiteral("NOME_LUOGO"), S("Località"), 150},
                        {QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 180},
                        {QStringLiteral("N_EVENTI"), QStringLiteral("N. "), 60},
                        {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 60, false, true}});
    // The callback writes to lbSintLuogo, lbSintMq and lbSintCeppi, which are created further
    // down. It must not fire before those labels exist.
    followSelection(dbgSint, [this] {
        const NamedQuery& q = m_logic.sint();
        const int row = q.currentRow();
        // With no current row every field reads as empty text, so the labels fall back to their
        // bare captions instead of keeping the figures of the previous place.
        auto v = [&](const char* f) { return row < 0 ? QString() : valueText(q.value(row, QString::fromLatin1(f))); };
        lbSintLuogo->setText(v("NOME_LUOGO"));
        const QString mq = v("SUPERFICIE_COL_MQ");
        // The surface is empty when the place has no entry in the stocks lookup. Empty text is
        // passed on as it is, and only a real figure goes through Decimal to get two decimals.
        lbSintMq->setText(QStringLiteral("Coltivato Mq ") + (mq.isEmpty() ? mq : Decimal::fromString(mq).toItalian(2)));
        lbSintCeppi->setText(QStringLiteral("N. Ceppi ") + v("N_CEPPI"));
    });
    grid->addWidget(dbgSint, 0, 0);
    auto* det = new QHBoxLayout;
    lbSintLuogo = new QLabel(page);
    lbSintMq = new QLabel(QStringLiteral("Coltivato Mq"), page);
    lbSintCeppi = new QLabel(QStringLiteral("N. Ceppi"), page);
    det->addWidget(lbSintLuogo);
    det->addWidget(lbSintMq);
    det->addWidget(lbSintCeppi);
    grid->addLayout(det, 1, 0);

    auto* right = new QVBoxLayout;
    auto* t1 = new QLabel(QStringLiteral("RIEPILOGO TOTALE"), page);
    t1->setStyleSheet(QStringLiteral("font-weight: bold"));
    right->addWidget(t1);
    dbgRiepilogoTotSINT = makeGrid(page, kSintTotGrid, l.sintTot(),
                                   {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 170},
                                    {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 55},
                                    {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 55, false, true}});
    right->addWidget(dbgRiepilogoTotSINT, 1);
    auto* tots = new QHBoxLayout;
    lbTotHa = new QLabel(QStringLiteral("HA"), page);
    lbTotCeppi = new QLabel(QStringLiteral("Ceppi"), page);
    tots->addWidget(lbTotHa);
    tots->addWidget(lbTotCeppi);
    right->addLayout(tots);
    auto* t2 = new QLabel(QStringLiteral("RIEPILOGO TOTALE SEGNALAZIONI PER ANNO"), page);
    t2->setStyleSheet(QStringLiteral("font-weight: bold"));
    right->addWidget(t2);
    dbgRiepilogoTotAnnoSINT = makeGrid(page, kSintYearGrid, l.sintYear(),
                                       {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 140},
                                        {QStringLiteral("ANNO"), QStringLiteral("Anno"), 45},
                                        {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 50},
                                        {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 50, false, true}});
    right->addWidget(dbgRiepilogoTotAnnoSINT, 1);
    auto* rightBox = new QWidget(page);
    rightBox->setObjectName(QStringLiteral("Panel4"));
    rightBox->setLayout(right);
    rightBox->setFixedWidth(340);
    // The panel spans rows 0 and 1, so it stands beside both the grid and the detail labels. The
    // filter bar in row 2 then runs under both columns.
    grid->addWidget(rightBox, 0, 1, 2, 1);

    auto* bottom = new QHBoxLayout;
    cbLuogoSint = combo(page, "cbLuogoSint");
    cbSegnalazioneSint = combo(page, "cbSegnalazioneSint");
    bottom->addWidget(labelled(page, S("Località"), cbLuogoSint));
    bottom->addWidget(labelled(page, QStringLiteral("Segnalazione"), cbSegnalazioneSint));
    // stateGroup() fills this local struct with the three radio buttons. They are copied to
    // members because the struct ends with this method while the filter code needs the buttons
    // later.
    StateRadios r;
    bottom->addWidget(stateGroup(page, r, QStringLiteral("Sint")));
    rbRisolteSint = r.closed;
    rbNONRisolteSint = r.open;
    rbTutteSint = r.all;
    cbFiltraPerDataSint = new QCheckBox(QStringLiteral("Filtra per DATA"), page);
    dtpDaDataSint = datePicker(page, "dtpDaDataSint");
    dtpADataSint = datePicker(page, "dtpADataSint");
    auto* lbDa = new QLabel(QStringLiteral("Da Data"), page);
    auto* lbA = new QLabel(QStringLiteral("A Data"), page);
    auto* dates = new QGridLayout;
    dates->addWidget(cbFiltraPerDataSint, 0, 0, 1, 2);
    dates->addWidget(lbDa, 1, 0);
    dates->addWidget(dtpDaDataSint, 1, 1);
    dates->addWidget(lbA, 2, 0);
    dates->addWidget(dtpADataSint, 2, 1);
    // The date controls start hidden to match the unticked checkbox. Its toggled signal comes only
    // on a change, so nothing else would hide them at the start.
    for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataSint, dtpADataSint})
        w->setVisible(false);
    bottom->addLayout(dates);
    // dbNavSint: browsing only.
    const QList<QPair<QString, QString>> browse = {{QStringLiteral("|<"), QStringLiteral("Primo")},
                                                   {QStringLiteral("<"), QStringLiteral("Precedente")},
                                                   {QStringLiteral(">"), QStringLiteral("Successivo")},
                                                   {QStringLiteral(">|"), QStringLiteral("Ultimo")},
                                                   {QStringLiteral("↻"), QStringLiteral("Aggiorna")}};
    // The position in the browse list is also the case number in the switch below, so the list and
    // the cases must be changed together. Index 4, the refresh button, is the default case.
    for (int i = 0; i < browse.size(); ++i) {
        auto* b = new QPushButton(browse[i].first, page);
        b->setToolTip(browse[i].second);
        b->setFixedWidth(28);
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& q = m_logic.sint();
            switch (i) {
            case 0: q.first(); break;
            // Going back from row 0 stays on row 0: max(0, 0 - 1) gives 0.
            case 1: q.setCurrentRow(std::max(0, q.currentRow() - 1)); break;
            case 2: q.next(); break;
            case 3: q.setCurrentRow(q.count() - 1); break;
            // This reloads the grid by place with the filter as last stored. It neither reads the
            // controls nor reopens the two totals grids, which is what recompute does.
            default: m_logic.FiltraSegnalazioniSINT(); break;
            }
            // The buttons move the current row of the query, not of the grid, so the grid
            // selection has to be brought into line afterwards.
            selectCurrent(dbgSint);
        });
    }
    imgSS = imageButton(page, "imgSS", QStringLiteral("Stampa"), QStringLiteral("STAMPA"));
    hoverPicture(imgSS, QStringLiteral("Stampa_"));
    imgResetSint = imageButton(page, "imgResetSint", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetSint, QStringLiteral("116_"));
    imgRefreshSINT = imageButton(page, "imgRefreshSINT", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshSINT, QStringLiteral("118_"));
    bottom->addWidget(imgSS);
    bottom->addWidget(imgResetSint);
    bottom->addWidget(imgRefreshSINT);
    bottom->addStretch();
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // The order matters: the controls are copied into the filter, the queries run on that filter,
    // then the labels are drawn from the new rows. Showing first would display the totals of the
    // previous filter.
    auto recompute = [this] {
        readSummaryFilter();
        m_logic.refreshSummary();
        showSummary();
    };
    // The toggled signal also fires when writeSummaryFilter() sets the box, which keeps the
    // visibility of the dates right in that case too. The m_loading test then stops the queries
    // from running again.
    connect(cbFiltraPerDataSint, &QCheckBox::toggled, this, [this, lbDa, lbA, recompute](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataSint, dtpADataSint})
            w->setVisible(on);
        if (!m_loading)
            recompute();
    });
    // QComboBox sends activated only for a choice made by the user, so filling or resetting the
    // lists from code starts no query.
    for (QComboBox* cb : {cbLuogoSint, cbSegnalazioneSint})
        connect(cb, &QComboBox::activated, this, recompute);
    // The clicked signal comes once per user click. With toggled, one change would arrive twice,
    // from the button switched off and from the one switched on, and also on changes from code.
    for (QRadioButton* rb : {rbRisolteSint, rbNONRisolteSint, rbTutteSint})
        connect(rb, &QRadioButton::clicked, this, recompute);
    // Recomputing waits for Enter or loss of focus, so a half-typed date does not reach the
    // queries.
    for (QDateEdit* d : {dtpDaDataSint, dtpADataSint})
        connect(d, &QDateEdit::editingFinished, this, recompute);
    connect(imgRefreshSINT, &QPushButton::clicked, this, recompute);
    // resetSummary() already runs the queries on the fresh filter. The controls are then written
    // from it, the opposite direction to recompute, which would read the old settings back in.
    connect(imgResetSint, &QPushButton::clicked, this, [this] {
        m_logic.resetSummary(Clock::today());
        writeSummaryFilter();
        showSummary();
    });
    // The menu opens at the lower left corner of the button: x is 0 and y is the button height,
    // turned into screen coordinates.
    connect(imgSS, &QPushButton::clicked, this,
            [this] { pmStampa->popup(imgSS->mapToGlobal(QPoint(0, imgSS->height()))); });
    return page;
}

// Copies the controls into the filter shared with the logic object and runs no query. The dates
// are taken even when byDate is off.
void TfrmSegnalazioniAPP::readSummaryFilter() {
    SummaryFilter& f = m_logic.sintFilter;
    f.byDate = cbFiltraPerDataSint->isChecked();
    f.from = dtpDaDataSint->date();
    f.to = dtpADataSint->date();
    f.place = chosen(cbLuogoSint);
    f.type = chosen(cbSegnalazioneSint);
    // The visible text is copied even when no type is chosen. printFilter() therefore passes it on
    // only when f.type holds a value.
    f.typeText = cbSegnalazioneSint->currentText();
    // The radio button for open reports is not passed, so that state has to be worked out from the
    // other two being unchecked.
    f.state = stateOf(rbRisolteSint, rbTutteSint);
}

// The reverse of readSummaryFilter(), used after a reset. It leaves the data alone, so the caller
// must already have refreshed the queries.
void TfrmSegnalazioniAPP::writeSummaryFilter() {
    // The flag is needed because f refers to the live filter. Without it, ticking or unticking the
    // box would call recompute, and readSummaryFilter() would overwrite f with dates and choices
    // not yet updated.
    m_loading = true;
    const SummaryFilter& f = m_logic.sintFilter;
    cbFiltraPerDataSint->setChecked(f.byDate);
    dtpDaDataSint->setDate(f.from);
    dtpADataSint->setDate(f.to);
    choose(cbLuogoSint, f.place);
    choose(cbSegnalazioneSint, f.type);
    setState(f.state, rbRisolteSint, rbNONRisolteSint, rbTutteSint);
    m_loading = false;
}

void TfrmSegnalazioniAPP::showSummary() {
    selectCurrent(dbgSint);
    const NamedQuery& t = m_logic.sintTot();
    // The surface and stocks are computed over all places and are the same on every totals row, so
    // row 0 is enough. With no rows the captions are reset, or old figures would stay on screen.
    if (t.count() > 0) {
        // Four decimals of a hectare go down to one square metre: 12345 square metres show as
        // 1.2345 hectares.
        lbTotHa->setText(QStringLiteral("HA ") + db::figure(t.value(0, QStringLiteral("AREA_HA"))).shown(4));
        lbTotCeppi->setText(QStringLiteral("Ceppi ") + valueText(t.value(0, QStringLiteral("N_CEPPI"))));
    } else {
        lbTotHa->setText(QStringLiteral("HA"));
        lbTotCeppi->setText(QStringLiteral("Ceppi"));
    }
}

} // namespace orv::monitoring
