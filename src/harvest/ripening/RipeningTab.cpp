/*
 * Builds the tab where one measured value is entered, the year's samples are listed and their
 * daily averages drawn. The controls are read into one RipeningEntry by entry(), which
 * RipeningLogic turns into the list's statement, the stored row or the curves. A new choice in the
 * filter controls ends in filtraMaturazione, which settles a row still being typed before the list
 * is read again, while the curves wait for the chart button or a factor check box. m_filling is
 * raised while code changes the controls, so that no half-set filter is run. The series, their
 * names, ripeningFactors() and factorBoxes() are matched by index and must keep one order.
 */
#include "harvest/ripening/RipeningTab.h"

#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridRules.h"
#include "toolkit/Conversions.h"
#include "base/Decimal.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSqlRecord>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::harvest {

namespace {

ListDef ripeningView() {
    ListDef d;
    d.query.name = QStringLiteral("SQLMaturazione");
    d.query.table = QStringLiteral("MATURAZIONE");
    d.query.generator = QStringLiteral("GEN_MATURAZIONE_ID");
    // The condition 1 = 0 yields no row, so the list starts empty until filtraMaturazione puts the
    // statement of RipeningLogic::listSql in its place. The columns with the names of place, crop
    // and variety get their values from that later statement.
    d.query.sql = QStringLiteral("SELECT a.* FROM MATURAZIONE a WHERE a.ACCOUNT = :ACCOUNT AND 1 = 0");
    d.columns = {{QStringLiteral("FATTORE"), QStringLiteral("Descrizione"), 100},
                 {QStringLiteral("DATA_PRELIEVO"), QStringLiteral("Data"), 80, ColumnFormat::Date},
                 {QStringLiteral("NOME_TIPO_COLTURA"), QStringLiteral("Coltura"), 110},
                 {QStringLiteral("NOME_VARIETA_COLTURA"), QStringLiteral("Varietà"), 130},
                 {QStringLiteral("UM"), QStringLiteral("UM"), 50},
                 {QStringLiteral("VALORE"), QStringLiteral("Valore"), 70, ColumnFormat::Decimal, 3},
                 {QStringLiteral("NOME_LUOGO"), QStringLiteral("Luogo"), 110},
                 {QStringLiteral("NOTE"), QStringLiteral("Note"), 220}};
    d.gridName = QStringLiteral("dbgMaturazione");
    d.table = QStringLiteral("MATURAZIONE");
    d.title = QStringLiteral("CURVE DI MATURAZIONE");
    d.csvName = QStringLiteral("Maturazione");
    d.deleteGuard = [](const QSqlRecord&) { return QString(); };
    return d;
}

// With nothing selected, or an item without data, the result is 0, which RipeningEntry takes as
// none chosen.
qint64 ripeningComboId(const QComboBox* cb) { return cb->currentData().isValid() ? cb->currentData().toLongLong() : 0; }

} // namespace

// The colour comes from the text of the row's own FATTORE, so a factor that factorColour does not
// find is white like the other columns.
GridRule ripeningGridRule() {
    return fontColourRule([](const QString& field, const RowValues& row) {
        if (field == QLatin1String("FATTORE"))
            return RipeningLogic::factorColour(row(QStringLiteral("FATTORE")).toString());
        return QColor(255, 255, 255);
    });
}

// Signals are connected after the controls have their first values, so building the tab neither
// filters nor draws. The constructor calls neither fillLookups nor filtraMaturazione: whoever
// creates the tab has to fill the place and crop lookups before an entry can be completed.
RipeningTab::RipeningTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsMaturazione"));
    auto* lay = new QVBoxLayout(this);
    lbHint = new QLabel(QStringLiteral("Puoi inserire i valori rilevati nei vari LUOGHI"), this);
    QFont bold = lbHint->font();
    bold.setBold(true);
    lbHint->setFont(bold);
    lay->addWidget(lbHint);

    // The entry, which filters the list as well.
    auto* entryRow = new QGridLayout;
    cbLuogoMaturazione = named(new QComboBox(this), "cbLuogoMaturazione");
    cbTipoColturaMaturazione = named(new QComboBox(this), "cbTipoColturaMaturazione");
    imgColturaMaturazione = named(new QLabel(this), "imgColturaMaturazione");
    imgColturaMaturazione->setFixedSize(40, 40);
    imgColturaMaturazione->setScaledContents(true);
    cbVarietaColturaMaturazione = named(new QComboBox(this), "cbVarietaColturaMaturazione");
    cbVarietaColturaMaturazione->setMinimumWidth(200);
    cbTipoValoreMaturazione = named(new QComboBox(this), "cbTipoValoreMaturazione");
    // The item's text itself becomes the entry's factor, so the words must be those of
    // ripeningFactors(), though their order may differ. The empty item stays first because the
    // reset selects index 0 to mean no factor.
    cbTipoValoreMaturazione->addItems({QString(), QStringLiteral("ZUCCHERI"), QStringLiteral("ACIDITA"),
                                       QStringLiteral("MALICO"), QStringLiteral("TARTARICO")});
    eValoreMaturazione = named(new QLineEdit(this), "eValoreMaturazione");
    eValoreMaturazione->setMaximumWidth(90);
    bindFigureToColumn(eValoreMaturazione,
                       ColumnRef{DbRole::Main, QStringLiteral("MATURAZIONE"), QStringLiteral("VALORE")},
                       QStringLiteral("Valore"));
    dtpDataMaturazione = named(new QDateEdit(this), "dtpDataMaturazione");
    dtpDataMaturazione->setCalendarPopup(true);
    dtpDataMaturazione->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataMaturazione->setDate(Clock::today());
    eNoteMaturazione = named(new QLineEdit(this), "eNoteMaturazione");
    bindTextToColumn(eNoteMaturazione, QStringLiteral("MATURAZIONE"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    Button1 = named(new QPushButton(QStringLiteral("INSERISCI  - MODIFICA"), this), "Button1");
    imgResetMaturazione = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetMaturazione, QStringLiteral("116_"));
    imgResetMaturazione->setObjectName(QStringLiteral("imgResetMaturazione"));
    imgRefreshMaturazione = imageButton(this, QStringLiteral("Grafico"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshMaturazione, QStringLiteral("118_"));
    imgRefreshMaturazione->setObjectName(QStringLiteral("imgRefreshMaturazione"));
    cbLuogoMaturazione->setMinimumWidth(140);
    cbTipoColturaMaturazione->setMinimumWidth(140);
    const QList<QPair<QString, QWidget*>> entryCells{{QStringLiteral("LUOGO(*)"), cbLuogoMaturazione},
                                               {QStringLiteral("Tipo Coltura(*)"), cbTipoColturaMaturazione},
                                               {QString(), imgColturaMaturazione},
                                               {QStringLiteral("Varietà"), cbVarietaColturaMaturazione},
                                               {QStringLiteral("Tipo di Valore"), cbTipoValoreMaturazione},
                                               {QStringLiteral("Valore"), eValoreMaturazione},
                                               {QStringLiteral("Data"), dtpDataMaturazione},
                                               {QStringLiteral("Note"), eNoteMaturazione}};
    int c = 0;
    // Captions go in row 0 and controls in row 1 of the same column; c moves on only after the
    // control is placed.
    for (const auto& [caption, w] : entryCells) {
        entryRow->addWidget(new QLabel(caption, this), 0, c);
        entryRow->addWidget(w, 1, c++);
    }
    // After eight cells c is 8, so c - 1 is column 7, the note, which takes the spare width. This
    // has to come before the buttons push c further.
    entryRow->setColumnStretch(c - 1, 1);
    entryRow->addWidget(Button1, 1, c++);
    entryRow->addWidget(imgResetMaturazione, 1, c++);
    entryRow->addWidget(imgRefreshMaturazione, 1, c++);
    lay->addLayout(entryRow);

    auto* split = new QSplitter(Qt::Horizontal, this);
    dbgMaturazione = new RegisterView(ripeningView(), split);
    dbgMaturazione->setObjectName(QStringLiteral("dbvMaturazione"));
    dbgMaturazione->dbg->setObjectName(QStringLiteral("dbgMaturazione"));
    // Adding and filtering are done by the entry row and changes are typed in the cells, so the
    // register's own filter field and its new and edit buttons are hidden.
    dbgMaturazione->eFiltro->setVisible(false);
    dbgMaturazione->btNuovo->setVisible(false);
    dbgMaturazione->btModifica->setVisible(false);
    dbgMaturazione->dbg->verticalHeader()->setVisible(false);
    // Day, value and note can be typed over; factor, place, crop and variety of a stored sample
    // cannot. Each typed text passes through typedValue first.
    dbgMaturazione->model().setEditableFields(
        {QStringLiteral("DATA_PRELIEVO"), QStringLiteral("VALORE"), QStringLiteral("NOTE")}, &RipeningTab::typedValue);
    dbgMaturazione->dbg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    dbgMaturazione->setDoubleClickAction([this](const QModelIndex& i) { dbgMaturazione->dbg->edit(i); });
    cells = new GridCellEdits(dbgMaturazione, this);
    // A row left without VALORE is held back, with the same words the entry uses for missing
    // items. An empty note is no obstacle.
    cells->check = [this] {
        if (!dbgMaturazione->query().editValue(QStringLiteral("VALORE")).isNull())
            return true;
        Prompter::instance().message(RipeningLogic::missingText(QStringLiteral("- Valore\r\n")), Prompter::Kind::Error);
        return false;
    };
    auto* listSide = new QWidget(split);
    auto* listLay = new QVBoxLayout(listSide);
    listLay->setContentsMargins(0, 0, 0, 0);
    // The layout moves the list from the splitter, its first parent, into listSide. The splitter
    // is left with two panes, which the stretch factors further down address as 0 and 1.
    listLay->addWidget(dbgMaturazione, 1);
    auto* postRow = new QHBoxLayout;
    btPostMaturazione = named(new QPushButton(QStringLiteral("Registra"), listSide), "btPostMaturazione");
    btCancelMaturazione = named(new QPushButton(QStringLiteral("Annulla"), listSide), "btCancelMaturazione");
    postRow->addStretch(1);
    postRow->addWidget(btPostMaturazione);
    postRow->addWidget(btCancelMaturazione);
    listLay->addLayout(postRow);
    split->addWidget(listSide);
    auto showPostButtons = [this] {
        btPostMaturazione->setEnabled(cells->pending());
        btCancelMaturazione->setEnabled(cells->pending());
    };
    connect(cells, &GridCellEdits::pendingChanged, this, showPostButtons);
    // Called once by hand, since pendingChanged has not been emitted yet and both buttons would
    // otherwise start enabled.
    showPostButtons();
    connect(btPostMaturazione, &QPushButton::clicked, this, [this] {
        dbgMaturazione->dbg->setFocus();   // what the open cell holds belongs to the row
        cells->post();
    });
    connect(btCancelMaturazione, &QPushButton::clicked, this, [this] { cells->cancel(); });

    auto* chartSide = new QWidget(split);
    auto* chartLay = new QVBoxLayout(chartSide);
    chartLay->setContentsMargins(0, 0, 0, 0);
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->setTitle(QStringLiteral("CURVE DI MATURAZIONE"));
    QFont tf = chart->titleFont();
    tf.setBold(true);
    chart->setTitleFont(tf);
    // Legend names by index: names[i] belongs to ripeningFactors()[i], so a change of order there
    // has to be made here and in factorBoxes() too.
    const QStringList names{QStringLiteral("Acidita"), QStringLiteral("Zuccheri"), QStringLiteral("Tartarico"),
                            QStringLiteral("Malico")};
    auto* axisX = new QDateTimeAxis;
    axisX->setFormat(QStringLiteral("dd/MM"));
    axisX->setTitleText(QStringLiteral("Data prelievo"));
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i) {
        auto* s = new QLineSeries;
        s->setName(names[i]);
        s->setColor(RipeningLogic::factorColour(ripeningFactors()[i]));
        QPen pen = s->pen();
        pen.setWidth(3);
        s->setPen(pen);
        s->setPointsVisible(true);
        s->setPointLabelsVisible(true);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(s);
        // An axis can be attached only when both it and the series already belong to the chart,
        // hence the axes are added before the loop and the series just above.
        s->attachAxis(axisX);
        s->attachAxis(axisY);
        series << s;
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view takes ownership of the chart, and the chart owns its axes and series; the pointers
    // kept in series are valid as long as this view lives.
    dbcMaturazione = new QChartView(chart, chartSide);
    dbcMaturazione->setObjectName(QStringLiteral("dbcMaturazione"));
    dbcMaturazione->setRenderHint(QPainter::Antialiasing);
    dbcMaturazione->setMinimumWidth(360);
    chartLay->addWidget(dbcMaturazione, 1);
    auto* boxes = new QHBoxLayout;
    cbZuccheri = named(new QCheckBox(QStringLiteral("Zuccheri"), chartSide), "cbZuccheri");
    cbAcidita = named(new QCheckBox(QStringLiteral("Acidita"), chartSide), "cbAcidita");
    cbMalico = named(new QCheckBox(QStringLiteral("Malico"), chartSide), "cbMalico");
    cbTartarico = named(new QCheckBox(QStringLiteral("Tartarico"), chartSide), "cbTartarico");
    // Each box is ticked before its signal is connected; the other way round, building the tab
    // would read the curves once per box.
    for (QCheckBox* b : {cbZuccheri, cbAcidita, cbMalico, cbTartarico}) {
        b->setChecked(true);
        boxes->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this] { imgRefreshMaturazioneClick(); });
    }
    boxes->addStretch(1);
    chartLay->addLayout(boxes);
    split->addWidget(chartSide);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    // Shared by the controls whose change needs nothing but a new filter. It does nothing while
    // m_filling is up; the code that raised the flag filters once itself when that is wanted.
    auto refilter = [this] {
        if (!m_filling)
            filtraMaturazione();
    };
    connect(cbLuogoMaturazione, qOverload<int>(&QComboBox::activated), this, refilter);
    // The crop has its own handler because the varieties must be rebuilt before the list is
    // filtered.
    connect(cbTipoColturaMaturazione, qOverload<int>(&QComboBox::activated), this,
            [this] { cbTipoColturaMaturazioneClick(); });
    connect(cbVarietaColturaMaturazione, qOverload<int>(&QComboBox::activated), this, refilter);
    connect(cbTipoValoreMaturazione, qOverload<int>(&QComboBox::activated), this, refilter);
    // Unlike activated, which a combo emits for the user's choice alone, dateChanged also follows
    // a setDate from code. This is the connection that makes m_filling necessary in the reset.
    connect(dtpDataMaturazione, &QDateEdit::dateChanged, this, refilter);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(imgRefreshMaturazione, &QToolButton::clicked, this, [this] { imgRefreshMaturazioneClick(); });
    connect(imgResetMaturazione, &QToolButton::clicked, this, [this] { imgResetMaturazioneClick(); });
}

// This is not the order on the screen, where the sugars come first: index 1 is cbZuccheri because
// series[1] draws ZUCCHERI.
QList<QCheckBox*> RipeningTab::factorBoxes() const { return {cbAcidita, cbZuccheri, cbTartarico, cbMalico}; }

// Both lookups share one try, so when the places cannot be read the crop types are not asked for
// either. The database error is told here and m_filling is lowered all the same.
void RipeningTab::fillLookups() {
    m_filling = true;
    try {
        fillIdCombo(cbLuogoMaturazione, ListSource(QStringLiteral("LUOGO"))
                                            .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                            .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbTipoColturaMaturazione, ListSource(QStringLiteral("TIPO_COLTURA"))
                                                  .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                                  .orderBy(QStringLiteral("NOME")));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    m_filling = false;
}

// Takes the controls as they stand and checks nothing; what is missing is for RipeningLogic to
// find. The variety travels as its shown text, from which varietyIdOf can take the id: "0012-NAME
// CLONE" gives 12.
RipeningEntry RipeningTab::entry() const {
    RipeningEntry e;
    e.date = dtpDataMaturazione->date();
    e.place = ripeningComboId(cbLuogoMaturazione);
    e.placeName = cbLuogoMaturazione->currentText();
    e.crop = ripeningComboId(cbTipoColturaMaturazione);
    e.varietyText = cbVarietaColturaMaturazione->currentText();
    e.factor = cbTipoValoreMaturazione->currentText();
    e.value = figureFieldText(eValoreMaturazione);
    e.note = eNoteMaturazione->text();
    return e;
}

// Two empty results have different meanings: an invalid QVariant refuses the typed text, while a
// null QVariant of type QString accepts it as an emptied note. Returning the one for the other
// would block clearing a note or wipe a value.
QVariant RipeningTab::typedValue(const QString& field, const QVariant& typed) {
    if (field == QLatin1String("VALORE")) {
        // Read as a figure field reads it: a point is the decimal comma (the
        // cell's own stored "1.250" is 1,25, not a thousand).
        const TakenFigure v = takeFigure(QStringLiteral("Valore"), typed.toString(), 3);
        // An empty text and a malformed number get RipeningLogic's own message, which quotes what
        // was typed and shows an example. Other refusals keep their own words. The case is told by
        // the opening words of the refusal, so this test must follow if takeFigure's wording
        // changes.
        if (v.empty || !v.ok()) {
            Prompter::instance().message(v.empty || v.refusal.startsWith(QStringLiteral("Numero non valido"))
                                             ? RipeningLogic::notNumberText(typed.toString().trimmed())
                                             : v.refusal,
                                         Prompter::Kind::Error);
            return {};
        }
        return v.value.toString(3);
    }
    if (field == QLatin1String("DATA_PRELIEVO")) {
        // The cell's editor may hand over a date or a text. A text has to be a real day in the
        // form dd/MM/yyyy: 31/02 gives an invalid QDate in every year and is refused.
        const QDate d = typed.metaType().id() == QMetaType::QDate
                            ? typed.toDate()
                            : QDate::fromString(typed.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    // A note longer than its column is refused by the row's post, naming the field.
    const QString t = typed.toString().trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// The one place where the list gets its statement. If settle() returns false the list keeps its
// rows and its old statement, although the entry controls already show the new choice.
void RipeningTab::filtraMaturazione() {
    // A row typed into the list is stored or dropped as the user says
    // before the list is read again.
    if (!cells->settle())
        return;
    // A new map on each call, so a choice that was taken back leaves no bind behind from the
    // previous filter.
    QVariantMap binds;
    const QString sql = RipeningLogic::listSql(entry(), binds);
    NamedQuery& q = dbgMaturazione->query();
    // The statement and its binds have to be in the query before refresh() runs it; they are set
    // together because the binds differ with what is chosen.
    q.setStatement(sql, binds);
    try {
        dbgMaturazione->refresh();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// The old varieties belong to the previous crop, so they and the picture are dropped before
// anything is read. Otherwise entry() could combine the new crop with a variety of the old one.
// With no crop chosen both stay empty and the list is just filtered again.
void RipeningTab::cbTipoColturaMaturazioneClick() {
    const qint64 crop = ripeningComboId(cbTipoColturaMaturazione);
    m_filling = true;
    cbVarietaColturaMaturazione->clear();
    imgColturaMaturazione->clear();
    if (crop > 0) {
        try {
            const QList<QVariantList> rows = ListSource(QStringLiteral("VARIETA_COLTURA"))
                                                 .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"),
                                                          QStringLiteral("NOME_CLONE"))
                                                 .where(Where().eq(QStringLiteral("TIPO_COLTURA"), crop))
                                                 .orderBy(QStringLiteral("NOME_VARIETA"))
                                                 .rows();
            // The blank item lets the user take a chosen variety back. It is added after the rows
            // have been read, so a failed read leaves the combo entirely empty.
            cbVarietaColturaMaturazione->addItem(QString());
            for (const QVariantList& r : rows)
                cbVarietaColturaMaturazione->addItem(RipeningLogic::varietyItem(
                    r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()));
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        // Outside the try: the crop's picture is loaded even when its varieties could not be read.
        loadImgNAME(imgColturaMaturazione, QString(), QVariant(crop), QStringLiteral("TC"));
    }
    // Adding the first item to an empty combo selects it, so the selection is removed again. The
    // current text is empty and the filter that follows is not narrowed by variety.
    cbVarietaColturaMaturazione->setCurrentIndex(-1);
    m_filling = false;
    filtraMaturazione();
}

// A refused entry leaves list and controls as they are, so it can be corrected and sent again.
// After a stored value the controls keep their contents too; the list is read again, but the
// curves are not redrawn.
bool RipeningTab::Button1Click() {
    if (!RipeningLogic::store(entry()))
        return false;
    filtraMaturazione();
    return true;
}

// One snapshot of the entry serves all curves and the title, so they share the same choices even
// if a message is shown in between. The axis limits are gathered over the points of all ticked
// factors. A database error ends the loop: curves already replaced stay, and the axes are set from
// the points gathered so far.
void RipeningTab::imgRefreshMaturazioneClick() {
    const RipeningEntry e = entry();
    const QList<QCheckBox*> boxes = factorBoxes();
    QDateTime minX, maxX;
    double minY = 0, maxY = 0;
    bool any = false;
    try {
        for (int i = 0; i < series.size(); ++i) {
            QLineSeries* s = series[i];
            // An unticked factor is hidden without being read. Its old points stay in the series
            // but do not count for the axis limits.
            if (!boxes[i]->isChecked()) {
                s->setVisible(false);
                continue;
            }
            QStringList leftOut;
            const QList<QPointF> points = RipeningLogic::curve(e, ripeningFactors()[i], &leftOut);
            if (!leftOut.isEmpty())
                Prompter::instance().message(RipeningLogic::leftOutText(ripeningFactors()[i], leftOut),
                                             Prompter::Kind::Warning);
            s->replace(points);
            s->setVisible(true);
            for (const QPointF& p : points) {
                // The curve's x values are milliseconds since the epoch, the unit QDateTimeAxis
                // expects of its points.
                const QDateTime x = QDateTime::fromMSecsSinceEpoch(qint64(p.x()));
                // The first point sets all four limits. Comparing with the starting values instead
                // would bring an invalid time and a zero into them.
                if (!any) {
                    minX = maxX = x;
                    minY = maxY = p.y();
                    any = true;
                }
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
        }
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    QChart* chart = dbcMaturazione->chart();
    chart->setTitle(RipeningLogic::chartTitle(e));
    const auto xs = chart->axes(Qt::Horizontal);
    const auto ys = chart->axes(Qt::Vertical);
    // Without a point the axes keep their last range. A curve of a single day still gets an axis
    // two days wide.
    if (any && !xs.isEmpty() && !ys.isEmpty()) {
        // A day's margin either side, and room above for the labels.
        xs.first()->setRange(minX.addDays(-1), maxX.addDays(1));
        // The margin is a tenth of the spread but at least 1, so equal values do not collapse the
        // axis. Values from 150 to 250 give a margin of 10 and an axis from 0 to 260; a lone 0.4
        // gives one from -0.6 to 1.4.
        const double pad = std::max(1.0, (maxY - minY) * 0.1);
        ys.first()->setRange(std::min(0.0, minY - pad), maxY + pad);
    }
    // Reached after a failed read of the curves as well, so list and title follow the same entry.
    filtraMaturazione();
}

// onReset is optional and runs first, before the tab's own controls are touched. These are then
// cleared under m_filling and the list is filtered once at the end. The curves stay as last drawn.
void RipeningTab::imgResetMaturazioneClick() {
    if (onReset)
        onReset();
    m_filling = true;
    dtpDataMaturazione->setDate(Clock::today());
    cbLuogoMaturazione->setCurrentIndex(0);
    cbTipoColturaMaturazione->setCurrentIndex(0);
    // Selecting a crop from code emits no activated, so cbTipoColturaMaturazioneClick does not run
    // and the varieties and the picture must be cleared here.
    cbVarietaColturaMaturazione->clear();
    cbVarietaColturaMaturazione->setCurrentIndex(-1);
    imgColturaMaturazione->clear();
    cbTipoValoreMaturazione->setCurrentIndex(0);
    eValoreMaturazione->clear();
    eNoteMaturazione->clear();
    m_filling = false;
    filtraMaturazione();
}

} // namespace orv::harvest
