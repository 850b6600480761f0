/*
 * Loads the yield-check lines for the chosen filter and draws them as a paged bar chart of
 * producible, produced and difference, in quintals or euro. HarvestStatsLogic holds the loaded
 * lines, the page, the unit and the subtitle; the tab turns its widgets into a filter, has the
 * logic load it and draws what the logic then holds. Each page change runs through showPage, which
 * corrects the page number, updates the pager and rebuilds the series. The unit is fixed at
 * loading, so a changed checkbox or filter shows after the next attiva.
 */
#include "harvest/window/HarvestStatsTab.h"

#include "harvest/regulations/RegulationQueries.h"
#include "toolkit/editors/Periods.h"
#include "harvest/regulations/RegulationTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "toolkit/Conversions.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace orv::harvest {

namespace {

// One colour per series, matched by index with seriesTitles and seriesColumns.
const QColor kStatsColors[3] = {QColor(0x3E, 0x9B, 0x3E), QColor(0xF2, 0xC9, 0x1D), QColor(0xF0, 0x8A, 0x24)};

// Gives 0 both without a selection and for a blank first entry, whose data is null.
qint64 statsComboId(const QComboBox* cb) { return cb->currentIndex() < 0 ? 0 : cb->currentData().toLongLong(); }

// Blank or non-numeric text gives no year at all, which the filter can tell apart from a year 0.
std::optional<int> statsYear(const QComboBox* cb) {
    bool ok = false;
    const int y = cb->currentText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(y) : std::nullopt;
}

} // namespace

// ---- Logic ----

QStringList HarvestStatsLogic::seriesTitles(bool quintals) {
    // Same order as seriesColumns: buildSeries pairs title, column and colour by index.
    if (quintals)
        return {QStringLiteral("PRODUCIBILI QLI"), QStringLiteral("PRODOTTI QLI"), QStringLiteral("DELTA QLI")};
    return {QStringLiteral("PRODUCIBILI €"), QStringLiteral("PRODOTTI €"), QStringLiteral("DELTA €")};
}

QStringList HarvestStatsLogic::seriesColumns(bool quintals) {
    // The first column also sets the height at which showHint places its label.
    if (quintals)
        return {QStringLiteral("QLI_PRODUCIBILI"), QStringLiteral("QLI_PRODOTTI"), QStringLiteral("DELTA_QLI")};
    return {QStringLiteral("EURO_PRODUCIBILI_ANNO"), QStringLiteral("EURO_PRODOTTI_ANNO"), QStringLiteral("DELTA_EURO")};
}

// Returns an empty text on success, else what to tell the user. An empty result counts as
// something to tell, so callers compare with yieldNoDataText to choose the kind of message.
QString HarvestStatsLogic::load(const YieldCheckFilter& f, bool quintals) {
    // Everything is reset before the read, so a failure leaves an empty chart rather than the
    // previous lines under a new filter.
    m_lines.clear();
    m_page = 0;
    m_quintals = quintals;
    m_subtitle.clear();
    try {
        m_lines = yieldCheckRows(kYieldChart, f);
    } catch (const DbError& e) {
        return QStringLiteral("Errore ") + e.text();
    }
    if (m_lines.isEmpty())
        return yieldNoDataText();
    // The totals cover all lines loaded, so the subtitle stays the same from page to page.
    m_subtitle = yieldSubtitle(yieldTotals(m_lines));
    return QString();
}

// Loads and tells the user in one call. The tab calls load itself instead, because it has a wait
// cursor to take down before the message.
bool HarvestStatsLogic::activate(const YieldCheckFilter& f, bool quintals) {
    const QString said = load(f, quintals);
    if (!said.isEmpty())
        Prompter::instance().message(said, m_lines.isEmpty() && said == yieldNoDataText() ? Prompter::Kind::Information
                                                                                        : Prompter::Kind::Error);
    return said.isEmpty();
}

int HarvestStatsLogic::pageCount() const {
    // Division rounded up: if a page held 10 bars, 21 lines would give (21 + 9) / 10 = 3 pages.
    // Without lines there are no pages.
    return m_lines.isEmpty() ? 0 : int((m_lines.size() + kBarsPerPage - 1) / kBarsPerPage);
}

// Without lines pageCount() - 1 is -1; the inner max lifts it to 0, since std::clamp is undefined
// when the upper bound lies below the lower. The page is then 0.
void HarvestStatsLogic::setPage(int page) { m_page = std::clamp(page, 0, std::max(0, pageCount() - 1)); }

// The last page may be shorter; mid stops at the end of the list.
QList<QVariantMap> HarvestStatsLogic::pageLines() const { return m_lines.mid(m_page * kBarsPerPage, kBarsPerPage); }

QString HarvestStatsLogic::pageText() const {
    // Pages count from 0 inside and from 1 on screen.
    return pageCount() == 0 ? QString() : QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount());
}

QString HarvestStatsLogic::hintText(int indexInPage) const {
    const QList<QVariantMap> rows = pageLines();
    // The index counts within the current page, as the chart reports it, not within all lines.
    if (indexInPage < 0 || indexInPage >= rows.size())
        return QString();
    return rows[indexInPage].value(QStringLiteral("NOME_DISCIPLINARE")).toString().trimmed();
}

// ---- Tab ----

HarvestStatsTab::HarvestStatsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsStatistiche"));
    auto* lay = new QVBoxLayout(this);

    m_chart = new QChart;
    m_chart->setLocalizeNumbers(true);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    QFont tf = m_chart->titleFont();
    tf.setBold(true);
    m_chart->setTitleFont(tf);
    m_x = new QBarCategoryAxis;
    QFont lf = m_x->labelsFont();
    // The labels are a little smaller than the default but not below 6.5 points: 9 becomes 7.5,
    // while 7 becomes 6.5.
    lf.setPointSizeF(std::max(6.5, lf.pointSizeF() - 1.5));
    m_x->setLabelsFont(lf);
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_y = new QValueAxis;
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_y, Qt::AlignLeft);
    // The view takes ownership of the chart, and the chart owns the axes added to it, so none of
    // them is deleted by hand.
    dbcRaccolto = new QChartView(m_chart, this);
    dbcRaccolto->setObjectName(QStringLiteral("dbcRaccolto"));
    dbcRaccolto->setRenderHint(QPainter::Antialiasing);
    dbcRaccolto->setMinimumHeight(260);
    dbcRaccolto->setMouseTracking(true);
    // A graphics view receives its mouse events on the viewport, so the filter has to sit there to
    // see the pointer leave.
    dbcRaccolto->viewport()->installEventFilter(this);
    lay->addWidget(dbcRaccolto, 1);

    // A child of the view outside any layout, so that it floats over the bars and showHint can
    // place it freely.
    Panel_Hint = new QLabel(dbcRaccolto);
    Panel_Hint->setObjectName(QStringLiteral("Panel_Hint"));
    Panel_Hint->setAlignment(Qt::AlignCenter);
    Panel_Hint->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFE1; color: #202020; border: 1px solid #808080; padding: 0px; }"));
    // The label must not catch the pointer: appearing under it, it would end the hover that
    // brought it up.
    Panel_Hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel_Hint->hide();

    auto* pager = new QHBoxLayout;
    pager->addStretch(1);
    btPrev = new QToolButton(this);
    btPrev->setObjectName(QStringLiteral("btPaginaPrecCHART"));
    btPrev->setArrowType(Qt::LeftArrow);
    lbPage = named(new QLabel(this), "lbPaginaCHART");
    btNext = new QToolButton(this);
    btNext->setObjectName(QStringLiteral("btPaginaSuccCHART"));
    btNext->setArrowType(Qt::RightArrow);
    pager->addWidget(btPrev);
    pager->addWidget(lbPage);
    pager->addWidget(btNext);
    lay->addLayout(pager);

    // The filter panel below the chart, on two rows so that 1366 pixels hold it.
    auto* panel = named(new QGroupBox(QStringLiteral("FILTRI"), this), "gbFiltriCHART");
    auto* fl = new QGridLayout(panel);
    cbAnnoCHART = named(new QComboBox(panel), "cbAnnoCHART");
    cbAAnnoCHART = named(new QComboBox(panel), "cbAAnnoCHART");
    addYearItems(cbAnnoCHART, RegulationTab::yearChoices(), Clock::today());
    addYearItems(cbAAnnoCHART, RegulationTab::yearChoices(), Clock::today());
    // findText gives -1 when the current year is not offered; the first entry is taken then.
    cbAnnoCHART->setCurrentIndex(std::max(0, cbAnnoCHART->findText(QString::number(Clock::today().year()))));
    cbAziendaCHART = named(new QComboBox(panel), "cbAziendaCHART");
    cbLuogoChart = named(new QComboBox(panel), "cbLuogoChart");
    cbTipoColturaCHART = named(new QComboBox(panel), "cbTipoColturaCHART");
    cbVarietaCHART = named(new QComboBox(panel), "cbVarietaCHART");
    cbDisciplinareCHART = named(new QComboBox(panel), "cbDisciplinareCHART");
    // The order decides the grid column, and the first two must stay the year boxes: the loop
    // below gives indexes 0 and 1 a smaller width and no stretch.
    const QList<QPair<QString, QComboBox*>> cells{{QStringLiteral("Anno Disc. (Da )"), cbAnnoCHART},
                                                 {QStringLiteral("A Anno Disc."), cbAAnnoCHART},
                                                 {QStringLiteral("Azienda"), cbAziendaCHART},
                                                 {QStringLiteral("Luogo"), cbLuogoChart},
                                                 {QStringLiteral("Tipo Coltura"), cbTipoColturaCHART},
                                                 {QStringLiteral("Varietà Coltura"), cbVarietaCHART},
                                                 {QStringLiteral("Disciplinare"), cbDisciplinareCHART}};
    for (int i = 0; i < cells.size(); ++i) {
        fl->addWidget(new QLabel(cells[i].first, panel), 0, i);
        fl->addWidget(cells[i].second, 1, i);
        cells[i].second->setMinimumWidth(i < 2 ? 70 : 120);
        fl->setColumnStretch(i, i < 2 ? 0 : 1);
    }
    auto* row2 = new QHBoxLayout;
    tsQliEur = named(new QCheckBox(QStringLiteral("Quintali"), panel), "tsQliEur");
    // Set before the signal is connected below, so the caption given in the constructor has to
    // match the checked state.
    tsQliEur->setChecked(true);
    rbAppezzamentiCHART = named(new QCheckBox(QStringLiteral("MOSTRA APPEZZAMENTI"), panel), "rbAppezzamentiCHART");
    cbOrdinaPerLuogo = named(new QCheckBox(QStringLiteral("ORDINA PER LUOGO"), panel), "cbOrdinaPerLuogo");
    imgResetCHART = imageButton(panel, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetCHART, QStringLiteral("116_"));
    imgResetCHART->setObjectName(QStringLiteral("imgResetCHART"));
    imgAttiva = imageButton(panel, QStringLiteral("Attiva"), QStringLiteral("ATTIVA CHART"));
    hoverPicture(imgAttiva, QStringLiteral("118_"));
    imgAttiva->setObjectName(QStringLiteral("imgAttiva"));
    row2->addWidget(tsQliEur);
    row2->addSpacing(20);
    row2->addWidget(rbAppezzamentiCHART);
    row2->addWidget(cbOrdinaPerLuogo);
    row2->addStretch(1);
    row2->addWidget(imgResetCHART);
    row2->addWidget(imgAttiva);
    fl->addLayout(row2, 2, 0, 1, int(cells.size()));
    lay->addWidget(panel);

    // Changes the caption alone; the chart keeps the unit it was loaded with.
    connect(tsQliEur, &QCheckBox::toggled, this,
            [this](bool on) { tsQliEur->setText(on ? QStringLiteral("Quintali") : QStringLiteral("Euro")); });
    connect(imgAttiva, &QToolButton::clicked, this, &HarvestStatsTab::attiva);
    connect(imgResetCHART, &QToolButton::clicked, this, &HarvestStatsTab::resetChart);
    // Neither pager button checks bounds here: showPage disables them at the ends and the logic
    // clamps the number.
    connect(btPrev, &QToolButton::clicked, this, [this] { showPage(m_logic.page() - 1); });
    connect(btNext, &QToolButton::clicked, this, [this] { showPage(m_logic.page() + 1); });
    // Hidden until attiva finds lines.
    dbcRaccolto->hide();
    // Brings the pager into its empty state: no text and both buttons disabled.
    showPage(0);
}

// Fills the crop, variety and regulation boxes; those of company and place are not filled here. A
// failing read ends the filling, and the boxes not yet reached keep what they had.
void HarvestStatsTab::fillLookups() {
    try {
        fillIdCombo(cbTipoColturaCHART, ListSource(QStringLiteral("TIPO_COLTURA"))
                                            .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                            .orderBy(QStringLiteral("NOME")));
        fillIdCombo(cbVarietaCHART, ListSource(QStringLiteral("VARIETA_COLTURA"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                                        .orderBy(QStringLiteral("NOME_VARIETA")));
        cbDisciplinareCHART->clear();
        // The blank entry carries null data, which statsComboId reads as 0, so a regulation choice
        // can be undone.
        cbDisciplinareCHART->addItem(QString(), QVariant());
        for (const auto& [id, text] : regulationGroupChoices())
            cbDisciplinareCHART->addItem(text, id);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Reads the widgets as they stand at the call. The unit is not part of the filter and goes to load
// separately.
YieldCheckFilter HarvestStatsTab::filter() const {
    YieldCheckFilter f;
    f.fromYear = statsYear(cbAnnoCHART);
    f.toYear = statsYear(cbAAnnoCHART);
    f.company = statsComboId(cbAziendaCHART);
    f.place = statsComboId(cbLuogoChart);
    f.crop = statsComboId(cbTipoColturaCHART);
    f.variety = statsComboId(cbVarietaCHART);
    f.group = statsComboId(cbDisciplinareCHART);
    f.byPlot = rbAppezzamentiCHART->isChecked();
    f.orderByPlace = cbOrdinaPerLuogo->isChecked();
    return f;
}

void HarvestStatsTab::attiva() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString said = m_logic.load(filter(), tsQliEur->isChecked());
    // A load without lines hides the chart, also after an error, since load has already dropped
    // the old ones.
    dbcRaccolto->setVisible(m_logic.hasLines());
    showPage(0);
    // Restored before the message, so that the user does not answer a dialog under a wait cursor.
    QApplication::restoreOverrideCursor();
    // Finding nothing is information; any other text comes from a failed read.
    if (!said.isEmpty())
        Prompter::instance().message(said, m_logic.hasLines() || said != yieldNoDataText() ? Prompter::Kind::Error
                                                                                          : Prompter::Kind::Information);
}

void HarvestStatsTab::resetChart() {
    const int year = cbAnnoCHART->findText(QString::number(Clock::today().year()));
    // If the current year is not in the list, the chosen year stays.
    if (year >= 0)
        cbAnnoCHART->setCurrentIndex(year);
    // The callback runs before the boxes are set back, so it may refill them: the loop looks at
    // the count afterwards, and its choice of entry is the one that holds.
    if (onReset)
        onReset();
    for (QComboBox* cb : {cbAziendaCHART, cbLuogoChart, cbTipoColturaCHART, cbVarietaCHART, cbDisciplinareCHART})
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    rbAppezzamentiCHART->setChecked(false);
    attiva();
}

void HarvestStatsTab::showPage(int page) {
    // The logic may correct the number, so the lines below ask it for the page instead of using
    // the argument.
    m_logic.setPage(page);
    lbPage->setText(m_logic.pageText());
    btPrev->setEnabled(m_logic.page() > 0);
    btNext->setEnabled(m_logic.page() + 1 < m_logic.pageCount());
    buildSeries();
}

void HarvestStatsTab::buildSeries() {
    // The hint belongs to a bar that is about to be removed.
    Panel_Hint->hide();
    // This deletes the old series with their bar sets, and the hover connections of those sets go
    // with them.
    m_chart->removeAllSeries();
    m_x->clear();
    m_chart->setTitle(m_logic.subtitle());
    const QList<QVariantMap> rows = m_logic.pageLines();
    m_x->setVisible(!rows.isEmpty());
    m_y->setVisible(!rows.isEmpty());
    if (rows.isEmpty())
        return;
    const QStringList titles = HarvestStatsLogic::seriesTitles(m_logic.quintals());
    const QStringList columns = HarvestStatsLogic::seriesColumns(m_logic.quintals());
    auto* series = new QBarSeries;
    // Both start at 0, so the zero line is always within the range even when all values lie on one
    // side of it.
    double low = 0, high = 0;
    for (int s = 0; s < 3; ++s) {
        auto* set = new QBarSet(titles[s]);
        set->setColor(kStatsColors[s]);
        set->setBorderColor(kStatsColors[s].darker(130));
        for (const QVariantMap& r : rows) {
            // A value that cannot be charted becomes a bar of height 0. Leaving it out would shift
            // the later bars of this set against the rows and labels.
            const double v = chartValue(r.value(columns[s])).value_or(0.0);
            *set << v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Rows and columns are captured by copy, so the tooltip reads the very lines the bars were
        // drawn from. The index is the bar's position in its set, hence the row on the page.
        connect(set, &QBarSet::hovered, this, [this, rows, s, columns](bool on, int index) {
            showHint(index, on);
            if (on && index >= 0 && index < rows.size())
                QToolTip::showText(QCursor::pos(),
                                   rows[index].value(QStringLiteral("NOME_LUOGO")).toString() + QStringLiteral("\n") +
                                       ftos(rows[index].value(columns[s])),
                                   dbcRaccolto, {}, 3000);
        });
        series->append(set);
    }
    series->setBarWidth(0.9);
    // The series has to belong to the chart before an axis can be attached to it; the chart owns
    // it from here on.
    m_chart->addSeries(series);
    QStringList labels;
    for (const QVariantMap& r : rows) {
        // The percentage on a line of its own under the name, so that a
        // narrow bar keeps it.
        QString l = r.value(QStringLiteral("NOME_LUOGO")).toString().toHtmlEscaped();
        // The last " (" is taken, as a name may hold brackets of its own: "Vigna (Nord) (80%)" is
        // cut at 12 into "Vigna (Nord)" and "(80%)".
        const int cut = l.lastIndexOf(QStringLiteral(" ("));
        if (cut > 0)
            l = l.left(cut) + QStringLiteral("<br>") + l.mid(cut + 1);
        // A category axis ignores a category it already has, which would leave the following bars
        // over the wrong names. A repeated label therefore gets the row's ID appended.
        labels << (labels.contains(l) ? l + QStringLiteral(" #") + r.value(QStringLiteral("ID")).toString() : l);
    }
    m_x->append(labels);
    series->attachAxis(m_x);
    // At least 1, so that the axis keeps some height when all values are zero.
    const double span = std::max(1.0, high - low);
    // A margin of 5 % of the span: from -50 to 200 the span is 250 and the range -62.5 to 212.5.
    // Without negative values the axis starts exactly at 0. The next call then moves the ends to
    // round figures.
    m_y->setRange(low < 0 ? low - span * 0.05 : 0, high + span * 0.05);
    m_y->applyNiceNumbers();
    series->attachAxis(m_y);
}

void HarvestStatsTab::showHint(int index, bool on) {
    const QString text = on ? m_logic.hintText(index) : QString();
    // The second test protects the call of first() below, which needs a series to exist.
    if (text.isEmpty() || m_chart->series().isEmpty()) {
        Panel_Hint->hide();
        return;
    }
    const QVariantMap row = m_logic.pageLines().value(index);
    // The label sits over the first series whichever of the three bars is hovered, so it does not
    // jump within one group.
    const QString column = HarvestStatsLogic::seriesColumns(m_logic.quintals()).first();
    // A negative or missing value puts the label at the zero line.
    const double top = std::max(0.0, chartValue(row.value(column)).value_or(0.0));
    // On the category axis a whole number is the middle of its category, so the index serves as
    // the x value.
    const QPointF scene = m_chart->mapToPosition(QPointF(index, top), m_chart->series().first());
    const QPoint at = dbcRaccolto->mapFromScene(scene);
    Panel_Hint->setText(text);
    const int w = Panel_Hint->fontMetrics().horizontalAdvance(text) + 8;
    const int h = Panel_Hint->fontMetrics().height() + 6;
    // Centred on the category and 4 pixels above the bar; a bar reaching the top edge has the
    // label laid over it instead of cut off.
    Panel_Hint->setGeometry(at.x() - w / 2, std::max(0, at.y() - h - 4), w, h);
    Panel_Hint->show();
    Panel_Hint->raise();
}

bool HarvestStatsTab::eventFilter(QObject* o, QEvent* e) {
    // Hides the hint whichever bar was hovered last. The event is not consumed, so the view still
    // handles it.
    if (o == dbcRaccolto->viewport() && e->type() == QEvent::Leave)
        Panel_Hint->hide();
    return QWidget::eventFilter(o, e);
}

} // namespace orv::harvest
