/*
 * Shows operator hours, their cost or their pay as a paged bar chart under a set of filters. The
 * controls only hold choices: updateChart collects them through filter(), has the bars built and
 * keeps the result in m_chart, from which showPage draws one page at a time without reading the
 * data again. prepare fills the lists and has to run before there is anything to choose from. The
 * company choice decides which places and operators are offered, so whatever changes it in code
 * must also call cbAziendaChartClick.
 */
#include "HoursChartTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include "WholeLabels.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/Conversions.h"
#include "toolkit/window/StatusLine.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace orv::workforce {

namespace {

// Each set of choices has a QButtonGroup of its own, which keeps one button of the set checked at
// a time.
QRadioButton* radio(QWidget* parent, QButtonGroup* g, const char* name, const char* text) {
    auto* rb = new QRadioButton(QString::fromUtf8(text), parent);
    rb->setObjectName(QLatin1String(name));
    g->addButton(rb);
    return rb;
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->setMinimumWidth(150);
    return cb;
}

// "0012-Colle": the id of four digits, "-" and the name.
void fillCodedCombo(QComboBox* cb, const ListSource& src) {
    cb->clear();
    // The blank first entry carries an invalid QVariant, which reads as id 0. It is also the
    // current entry after a refill, so a former choice is lost.
    cb->addItem(QString(), QVariant());
    // rows() is called when the combo is already cleared; if it throws, only the blank entry is
    // left. Four digits are a minimum: id 12345 keeps all five.
    for (const QVariantList& r : src.rows())
        cb->addItem(QStringLiteral("%1-").arg(r.value(0).toLongLong(), 4, 10, QLatin1Char('0')) + r.value(1).toString(),
                    r.value(0));
}

// Cuts at the first dash only, so that "0012-Colle-Nord" gives "Colle-Nord". The blank entry gives
// an empty name.
QString namePart(const QComboBox* cb) {
    const QString t = cb->currentText();
    const int dash = t.indexOf(QLatin1Char('-'));
    return dash < 0 ? t : t.mid(dash + 1);
}

} // namespace

// The month, year and date controls belong to the caller; the tab keeps plain pointers to them and
// reads them at every refresh, so they must outlive it. The constructor builds and connects the
// controls but fills none of the lists.
HoursChartTab::HoursChartTab(QWidget* parent, QComboBox* cbMeseChart, QComboBox* cbAnnoChart, QDateEdit* dtpDaDataChart,
                             QDateEdit* dtpADataChart)
    : QWidget(parent), m_mese(cbMeseChart), m_anno(cbAnnoChart), m_from(dtpDaDataChart), m_to(dtpADataChart) {
    setObjectName(QStringLiteral("frStatistiche"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    lay->addLayout(top);

    auto* vis = new QGroupBox(QStringLiteral("Visualizza"), this);
    auto* visL = new QVBoxLayout(vis);
    auto* gVis = new QButtonGroup(this);
    rbOperatori = radio(vis, gVis, "rbOperatori", "Operatori");
    rbTipoLavoro = radio(vis, gVis, "rbTipoLavoro", "Tipo Lavoro");
    rbMese = radio(vis, gVis, "rbMese", "Mese");
    rbLuogo = radio(vis, gVis, "rbLuogo", "Luoghi");
    for (QRadioButton* rb : {rbOperatori, rbTipoLavoro, rbMese, rbLuogo})
        visL->addWidget(rb);
    top->addWidget(vis);

    auto* val = new QGroupBox(QStringLiteral("Valorizza"), this);
    auto* valL = new QVBoxLayout(val);
    auto* gVal = new QButtonGroup(this);
    rbCosto = radio(val, gVal, "rbCosto", "Costo");
    rbRetribuzione = radio(val, gVal, "rbRetribuzione", "Retribuzione");
    rbOre = radio(val, gVal, "rbOre", "Ore");
    for (QRadioButton* rb : {rbCosto, rbRetribuzione, rbOre})
        valL->addWidget(rb);
    valL->addStretch();
    top->addWidget(val);

    auto* az = new QGroupBox(QStringLiteral("Azienda "), this);
    auto* azL = new QGridLayout(az);
    auto* gAz = new QButtonGroup(this);
    cbAziendaChart = combo(az, "cbAziendaChart");
    rbAzCheChart = radio(az, gAz, "rbAzCheChart", "CHE HA eseguito i Lavori");
    rbAzDoveChart = radio(az, gAz, "rbAzDoveChart", "DOVE ha Lavorato");
    cbLuogoChart = combo(az, "cbLuogoChart");
    cbOperatoriChart = combo(az, "cbOperatoriChart");
    cbTipoLavoChart = combo(az, "cbTipoLavoChart");
    azL->addWidget(cbAziendaChart, 0, 0, 1, 2);
    azL->addWidget(rbAzCheChart, 1, 0);
    azL->addWidget(rbAzDoveChart, 1, 1);
    azL->addWidget(new QLabel(QStringLiteral("Località"), az), 0, 2);
    azL->addWidget(cbLuogoChart, 0, 3);
    azL->addWidget(new QLabel(QStringLiteral("Operatore"), az), 1, 2);
    azL->addWidget(cbOperatoriChart, 1, 3);
    azL->addWidget(new QLabel(QStringLiteral("Tipo Lavoro"), az), 2, 2);
    azL->addWidget(cbTipoLavoChart, 2, 3);
    top->addWidget(az);

    auto* cmd = new QVBoxLayout;
    Image5 = new QToolButton(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setText(QStringLiteral("Aggiorna"));
    Image5->setToolTip(QStringLiteral("REFRESH TRATTAMENTI DA APP"));
    hoverPicture(Image5, QStringLiteral("118_"));
    Image4 = new QToolButton(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("Reset"));
    Image4->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(Image4, QStringLiteral("116_"));
    cmd->addWidget(Image5);
    cmd->addWidget(Image4);
    cmd->addStretch();
    top->addLayout(cmd);
    top->addStretch();

    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->setTitle(QString::fromLatin1(kHoursChartTitle));
    // The one bar set has an empty name, so a legend would have nothing to tell.
    chart->legend()->hide();
    dbcOreLavo = new QChartView(chart, this);
    dbcOreLavo->setObjectName(QStringLiteral("dbcOreLavo"));
    dbcOreLavo->setRenderHint(QPainter::Antialiasing);
    dbcOreLavo->setVisible(false);   // until the first rebuild
    lay->addWidget(dbcOreLavo, 1);
    // While the chart has no bars a note stands in its place.
    lbGraficoVuoto = makeEmptyNoteLabel(this, QStringLiteral("lbGraficoVuoto"),
                                        notReadYetNote(Image5, QStringLiteral("Grafico delle ore"),
                                                       QStringLiteral("scegliere il periodo, cosa visualizzare e "
                                                                      "come valorizzarlo")));
    // The note and the chart have the same stretch in the layout; updateChart shows one and hides
    // the other, so that the visible one takes the whole space.
    lay->addWidget(lbGraficoVuoto, 1);

    auto* bottom = new QHBoxLayout;
    lbStatus = new StatusLine(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    btPrev = new QToolButton(this);
    btPrev->setText(QStringLiteral("<"));
    btNext = new QToolButton(this);
    btNext->setText(QStringLiteral(">"));
    lbPagina = new QLabel(this);
    lbPagina->setObjectName(QStringLiteral("lbPagina"));
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(btPrev);
    bottom->addWidget(lbPagina);
    bottom->addWidget(btNext);
    lay->addLayout(bottom);

    // The starting choices, the same that resetFilter restores. No radio button is connected to
    // anything: a change counts from the next refresh.
    rbOperatori->setChecked(true);
    rbCosto->setChecked(true);
    rbAzCheChart->setChecked(true);

    connect(Image5, &QToolButton::clicked, this, &HoursChartTab::updateChart);
    connect(Image4, &QToolButton::clicked, this, &HoursChartTab::resetFilter);
    // The arrows may ask for a page before the first or after the last, as showPage clamps the
    // number.
    connect(btPrev, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btNext, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    // activated comes only from a choice of the user, not from setCurrentIndex. That is why
    // prepare and resetFilter call cbAziendaChartClick themselves.
    connect(cbAziendaChart, qOverload<int>(&QComboBox::activated), this, &HoursChartTab::cbAziendaChartClick);
    // A month or a year sets the range; the chart waits for a refresh.
    for (QComboBox* cb : {m_mese, m_anno})
        connect(cb, qOverload<int>(&QComboBox::activated), this,
                [this] { setDTPDate(m_from, m_to, m_mese->currentText(), m_anno->currentText()); });
}

// Both lists are filled in one try block, so an error in the companies also skips the work types.
// The places and operators are filled afterwards in either case, under an error handler of their
// own.
void HoursChartTab::prepare() {
    try {
        fillIdCombo(cbAziendaChart, ListSource(QStringLiteral("AZIENDA"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                        .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbTipoLavoChart, ListSource(QStringLiteral("TIPOLAVO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                         .orderBy(QStringLiteral("NOME")));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    cbAziendaChartClick();
}

// Refills the places and operators for the chosen company. Id 0 or less adds no condition, so the
// lists aren't narrowed to a company. The chart stays as it is until the next refresh.
void HoursChartTab::cbAziendaChartClick() {
    const qint64 company = cbAziendaChart->currentData().toLongLong();
    try {
        ListSource places(QStringLiteral("LUOGO"), QStringLiteral("a"));
        places.columns(QStringLiteral("a.ID"), QStringLiteral("a.NOME_BREVE")).orderBy(QStringLiteral("a.NOME_BREVE"));
        ListSource ops(QStringLiteral("OPERATORI"));
        ops.columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
        if (company > 0) {
            // A place is tied to the company through its farms in PODERE, while OPERATORI has the
            // company in a column of its own.
            places.join(QStringLiteral("PODERE"), QStringLiteral("b"),
                        Where().eqColumn(QStringLiteral("b.LUOGO"), QStringLiteral("a.ID")))
                .where(Where().eq(QStringLiteral("b.AZIENDA"), company));
            ops.where(Where().eq(QStringLiteral("AZIENDA"), company));
        }
        // The places come first: if reading them fails, the operators keep their former list,
        // which may belong to another company.
        fillCodedCombo(cbLuogoChart, places);
        fillCodedCombo(cbOperatoriChart, ops);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Takes the state of all controls at once, each list with its id and its text. The period comes
// from the two date fields; month and year act only through them.
HoursChartFilter HoursChartTab::filter() const {
    HoursChartFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    // Operators is the fallback when none of the other three is checked, as Cost is for the
    // measure below.
    f.group = rbTipoLavoro->isChecked() ? ChartGroup::WorkTypes
            : rbMese->isChecked()       ? ChartGroup::Months
            : rbLuogo->isChecked()      ? ChartGroup::Places
                                        : ChartGroup::Operators;
    f.measure = rbRetribuzione->isChecked() ? ChartMeasure::Pay : rbOre->isChecked() ? ChartMeasure::Hours : ChartMeasure::Cost;
    f.azienda = cbAziendaChart->currentData().toLongLong();
    f.aziendaDove = rbAzDoveChart->isChecked();
    f.aziendaName = cbAziendaChart->currentText();
    f.luogo = cbLuogoChart->currentData().toLongLong();
    // Places and operators are listed with a code in front, which is cut off here; companies and
    // work types are taken as displayed.
    f.luogoName = namePart(cbLuogoChart);
    f.operatore = cbOperatoriChart->currentData().toLongLong();
    f.operatoreName = namePart(cbOperatoriChart);
    f.tipoLavo = cbTipoLavoChart->currentData().toLongLong();
    f.tipoLavoName = cbTipoLavoChart->currentText();
    return f;
}

// Reads the data anew and starts at the first page. m_chart is assigned only once buildHoursChart
// has returned, so an error leaves the former bars and their paging usable.
void HoursChartTab::updateChart() {
    try {
        const HoursChartFilter f = filter();
        m_chart = buildHoursChart(f);
        // Kept with the bars because the user may check another measure and then turn the page
        // without a refresh; the labels and the axis must still fit the figures loaded.
        m_measure = f.measure;
    } catch (const DbError& e) {
        // The chart keeps what it showed.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    // An empty result hides the chart and returns before showPage, so the old bars stay in the
    // hidden chart until a later refresh finds some.
    if (m_chart.bars.isEmpty()) {
        dbcOreLavo->setVisible(false);
        lbGraficoVuoto->setText(QStringLiteral("Nessuna ora registrata nel periodo e con i filtri scelti."));
        lbGraficoVuoto->setVisible(true);
        lbStatus->setText(QStringLiteral("Nessun record Trovato."));
        lbPagina->clear();
        return;
    }
    lbGraficoVuoto->setVisible(false);
    dbcOreLavo->setVisible(true);
    lbStatus->setText(QStringLiteral("..."));
    showPage(0);
}

// Redraws the chart for one page, counted from 0.
void HoursChartTab::showPage(int page) {
    // Rounds up: at 10 bars a page, 23 bars would make (23 + 9) / 10 = 3 pages. The minimum of 1
    // keeps the upper bound of the clamp from falling below 0 when there are no bars.
    const int pages = std::max<int>(1, (m_chart.bars.size() + kBarsPerPage - 1) / kBarsPerPage);
    m_page = std::clamp(page, 0, pages - 1);
    QChart* c = dbcOreLavo->chart();
    // Every page gets new series and axes, so those of the page before have to go first.
    clearChart(c);
    auto* set = new QBarSet(QString());
    set->setColor(QColor(QStringLiteral("#2e7d32")));
    set->setLabelColor(Qt::black);
    QStringList labels;
    double top = 0;
    for (int i = m_page * kBarsPerPage; i < std::min<int>(m_chart.bars.size(), (m_page + 1) * kBarsPerPage); ++i) {
        // The height is a double made from the figure at two decimals, good enough for drawing;
        // the label over the bar is written from the Decimal itself.
        const double v = m_chart.bars[i].value.toString(2).toDouble();
        *set << v;
        top = std::max(top, v);
        labels << m_chart.bars[i].label;
    }
    auto* series = new QBarSeries;
    series->append(set);
    c->addSeries(series);
    // Each bar's figure whole over it: euros with their cents, whole hours.
    const int first = m_page * kBarsPerPage;
    const bool money = m_measure != ChartMeasure::Hours;
    // The bar number counts within the page: with first at 20, bar 3 is entry 23 of m_chart.
    // value() returns a default entry for an index out of range, which matters if a label is asked
    // for after the bars were replaced by fewer.
    barValueLabels(c, series, [this, first, money](int bar, double) {
        const Decimal& v = m_chart.bars.value(first + bar).value;
        return money ? ftos(v) : ftosNdec(v, 0);
    });
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // An axis must be in the chart before a series can be attached to it; the same order holds for
    // the value axis below.
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    showWholeCategoryLabels(c, x);
    auto* y = new QValueAxis;
    // A fifth of headroom leaves space for the figures above the bars: a top of 250 gives a range
    // up to 300 before rounding. If no bar is above zero, the range is 0 to 1, so the axis never
    // has zero length.
    y->setRange(0, top > 0 ? top * 1.2 : 1);
    y->applyNiceNumbers();   // round steps
    if (money)
        moneyAxis(y);
    else
        y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // The title is rich text, so the subtitle is escaped to show characters such as "&" literally.
    c->setTitle(QString::fromLatin1(kHoursChartTitle) + QStringLiteral("<br><small>") + m_chart.subtitle.toHtmlEscaped() +
                QStringLiteral("</small>"));
    lbPagina->setText(QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pages));
    // On a single page both arrows are disabled.
    btPrev->setEnabled(m_page > 0);
    btNext->setEnabled(m_page + 1 < pages);
}

// Restores the starting choices and redraws at once. The order matters: month and year are set
// before setDTPDate reads their texts, and the company goes back to its first entry before
// cbAziendaChartClick refills the places and operators, which also clears their choice.
// updateChart comes last, as it reads all of these.
void HoursChartTab::resetFilter() {
    rbOperatori->setChecked(true);
    rbCosto->setChecked(true);
    rbAzCheChart->setChecked(true);
    cbAziendaChart->setCurrentIndex(0);
    cbTipoLavoChart->setCurrentIndex(0);
    setCBMeseeAnno(m_mese, m_anno, true);
    setDTPDate(m_from, m_to, m_mese->currentText(), m_anno->currentText());
    cbAziendaChartClick();
    updateChart();
}

} // namespace orv::workforce
