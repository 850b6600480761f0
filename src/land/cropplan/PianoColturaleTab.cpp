/*
 * Shows the crop plan in a filtered, coloured grid and runs the commands that import it, turn it
 * into plots, link its rows to plots and reset it. Free functions decide the row filter, the cell
 * colours, the combo lists and the summary text without touching a widget, and PianoColturaleTab
 * applies their results. filtraPC() is the centre: it joins the browser's filter, got through a
 * hook, with the tab's own combos, sets the predicate on the query, then renews the selection sum,
 * the current-row details and the totals. A command that succeeds rereads the rows through
 * refresh() and then tells the browser through landChanged. The group colours live in m_groups,
 * which the grid's delegate reads by pointer while painting.
 */
#include "land/cropplan/PianoColturaleTab.h"
#include "toolkit/files/Files.h"
#include "toolkit/window/Progress.h"

#include "land/browser/LandBrowser.h"
#include "land/browser/LandFilterPanel.h"
#include "land/statistics/LandStatistics.h"
#include "land/cropplan/PianoColturale.h"
#include "land/cropplan/PianoColturaleTerreni.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// White is the starting text colour of a cell, black goes on a group background, aqua marks a row
// without a plot and red one that is not active; pcCellLook decides which applies.
const QColor kWhiteText(0xFF, 0xFF, 0xFF), kBlackText(0, 0, 0), kAqua(0x00, 0xFF, 0xFF), kRedText(0xFF, 0, 0);

qint64 idOfPianoColturaleTab(const QSqlRecord& r, const char* f) { return r.value(QLatin1String(f)).toLongLong(); }

// True for digits alone: an empty text, a sign, a decimal point or "12/A" makes it false, and the
// callers then treat the value as text.
bool isNumber(const QString& t) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(t).hasMatch();
}

// Two numbers are compared by value, so "00123" equals "123". If either side is not a number the
// texts are compared without regard to case: "12/a" equals "12/A", but "12" does not equal "12/A".
bool sameParcel(const QString& stored, const QString& chosen) {
    const QString a = stored.trimmed(), b = chosen.trimmed();
    if (isNumber(a) && isNumber(b))
        return a.toLongLong() == b.toLongLong();
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The colour of a company as stored: "clWindowText" is the grid's own.
QColor companyColour(const QVariant& v) {
    const QString name = gridvalues::text(v).trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0)
        return {};
    const QColor c = colorFromName(name);
    // A name that gives no valid colour ends like an empty one, as an invalid QColor, which
    // pcCellLook turns into white text.
    return c.isValid() ? c : QColor();
}

// The crop-plan grid's painter: text and background from pcCellLook.
class PcDelegate : public QStyledItemDelegate {
public:
    // Keeps the address of the groups, not a copy, so colours assigned later show at the next
    // repaint. The object pointed to must stay alive as long as the grid paints.
    PcDelegate(const PcGroupColours* groups, QObject* parent) : QStyledItemDelegate(parent), m_groups(groups) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // With another kind of model the cell is drawn with the plain option, without the
        // crop-plan rules.
        if (auto* m = qobject_cast<const DBGridModel*>(index.model())) {
            const PcCellLook look = pcCellLook(m->column(index.column()).title, m->rowValues(index.row()), *m_groups);
            // The fill comes before the style draws the item, so that the text lands on top of it.
            // A selected cell is not filled and keeps the selection's background.
            if (look.background.isValid() && !(opt.state & QStyle::State_Selected))
                painter->fillRect(opt.rect, look.background);
            // A selected row shows the selection's colours.
            if (look.text.isValid() && !(look.background.isValid() && (opt.state & QStyle::State_Selected))) {
                // Both palette roles are set because the style takes HighlightedText for a
                // selected cell. A rule colour without a background, such as red or aqua,
                // therefore survives selection, while text meant for a group background is dropped
                // with that background.
                opt.palette.setColor(QPalette::Text, look.text);
                opt.palette.setColor(QPalette::HighlightedText, look.text);
            }
        }
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        // Clears a brush that initStyleOption may have taken from the model; otherwise the style
        // would paint it over the group colour just filled.
        if (!(opt.state & QStyle::State_Selected))
            opt.backgroundBrush = Qt::NoBrush;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

private:
    const PcGroupColours* m_groups;
};

// Runs a one-column query for the current account and returns its trimmed, non-empty values in the
// order read. The duplicate check is needed in spite of DISTINCT, since values that differ only in
// outer blanks become equal after trimming.
QStringList distinctTexts(const char* sql) {
    QStringList out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, QString::fromUtf8(sql),
                                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next()) {
        const QString t = q.value(0).toString().trimmed();
        if (!t.isEmpty() && !out.contains(t))
            out << t;
    }
    return out;
}

// Rebuilds a combo and keeps the user's choice if the new list still holds it. Index 0 is a blank
// entry that means "no filter": if "12" was chosen and is gone, findText gives -1 and the blank is
// selected. Signals are blocked during the rebuild, so a caller that needs the rows filtered again
// must call filtraPC() itself.
void fill(QComboBox* cb, const QStringList& items) {
    const QString keep = cb->currentText();
    QSignalBlocker b(cb);
    cb->clear();
    cb->addItem(QString());
    cb->addItems(items);
    const int at = cb->findText(keep);
    cb->setCurrentIndex(at < 0 ? 0 : at);
}

// A blank entry gives no value, which differs from a chosen "0": that one gives an optional
// holding 0 and does filter.
std::optional<qint64> chosenNumber(const QComboBox* cb) {
    const QString t = cb->currentText().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t.toLongLong();
}

} // namespace

// ---- Pure parts ---------------------------------------------------------------------

RowPredicate pcPredicate(const BrowserFilter& f, const PcTabFilter& t) {
    // With no condition set the result is an empty predicate, which filtraPC() takes as the sign
    // to switch the filter off.
    if (!f.company && !f.place && !f.farm && !f.plot && !f.crop && !f.variety && f.municipality.isEmpty() &&
        !t.foglio && t.particella.isEmpty() && !t.anno && !t.irrigazione)
        return {};
    // Both filters are captured by value, so the predicate stays valid after the caller's objects
    // are gone. A later change in a combo has no effect until filtraPC() builds a new predicate.
    return [f, t](const QSqlRecord& r) {
        // The conditions are joined by AND, and the first one that fails rejects the row. A NULL
        // id reads as 0 here, so it does not match a chosen id other than 0.
        if (f.company && idOfPianoColturaleTab(r, "AZIENDA") != *f.company)
            return false;
        if (f.place && idOfPianoColturaleTab(r, "LUOGO") != *f.place)
            return false;
        if (f.farm && idOfPianoColturaleTab(r, "PODERE") != *f.farm)
            return false;
        if (f.plot && idOfPianoColturaleTab(r, "APPEZZAMENTO") != *f.plot)
            return false;
        if (f.crop && idOfPianoColturaleTab(r, "TIPO_COLTURA") != *f.crop)
            return false;
        if (f.variety && idOfPianoColturaleTab(r, "VARIETA_COLTURA") != *f.variety)
            return false;
        // The municipality code is compared as trimmed text, not as a number, so leading zeros
        // count.
        if (!f.municipality.isEmpty() &&
            r.value(QStringLiteral("COD_ISTAT")).toString().trimmed() != f.municipality.trimmed())
            return false;
        // The NULL test must stand beside the comparison: toLongLong() turns NULL into 0, and a
        // row without a sheet would otherwise pass when sheet 0 is chosen. Planting year and
        // irrigation below follow the same rule.
        if (t.foglio && (r.value(QStringLiteral("FOGLIO")).isNull() || idOfPianoColturaleTab(r, "FOGLIO") != *t.foglio))
            return false;
        if (!t.particella.isEmpty() && !sameParcel(r.value(QStringLiteral("PARTICELLA")).toString(), t.particella))
            return false;
        if (t.anno && (r.value(QStringLiteral("ANNO_IMPIANTO")).isNull() || idOfPianoColturaleTab(r, "ANNO_IMPIANTO") != *t.anno))
            return false;
        if (t.irrigazione &&
            (r.value(QStringLiteral("IRRIGAZIONE")).isNull() || idOfPianoColturaleTab(r, "IRRIGAZIONE") != *t.irrigazione))
            return false;
        return true;
    };
}

// Binary search, so keys must be sorted, and colours must run parallel to them. With keys "A",
// "B", "C" the key "B" is found at position 1 and gets colours[1]; an empty or unknown key gives
// an invalid colour.
QColor PcGroupColours::of(const QString& key) const {
    if (key.isEmpty())
        return {};
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || *it != key)
        return {};
    return colours.value(int(it - keys.begin()));
}

// Empty keys are dropped, so rows without a group stay uncoloured. For "B", "", "A", "B" the keys
// become "A", "B" with two colours. The colours are asked for again at each call, so a group need
// not keep the one it had.
PcGroupColours pcGroupColours(const QStringList& groupKeys) {
    PcGroupColours g;
    for (const QString& k : groupKeys)
        if (!k.isEmpty())
            g.keys << k;
    // Sorting serves the binary search in of(). Removing duplicates keeps that order, and the
    // colours are sized only afterwards so that both lists have the same length.
    g.keys.sort();
    g.keys.removeDuplicates();
    g.colours.resize(g.keys.size());
    for (QColor& c : g.colours)
        c = getcolor();
    return g;
}

// The rules run in order and a later one replaces the text colour of an earlier one. A "Coltura"
// cell in a highlighted group gets the group's background and black text; if the row is not active
// the last rule makes the text red and leaves the background.
PcCellLook pcCellLook(const QString& title, const RowValues& row, const PcGroupColours& groups) {
    PcCellLook look{kWhiteText, QColor()};
    static const QStringList grouped{QStringLiteral("Sesto Imp."), QStringLiteral("Coltura"),
                                     QString::fromUtf8("Varietà"), QStringLiteral("Ceppi"), QStringLiteral("Anno")};
    // Columns are recognised by their displayed title, so these texts must match the titles in
    // cropPlanList(). A caption changed in one place alone makes the rule stop applying without
    // any error.
    if (grouped.contains(title)) {
        const QColor c = groups.of(gridvalues::text(row(QStringLiteral("RAGGRUPPAMENTO"))));
        if (c.isValid()) {
            look.background = c;
            look.text = kBlackText;
        }
    }
    if (title == QLatin1String("Azienda")) {
        const QColor c = companyColour(row(QStringLiteral("AZ_COLORE")));
        look.text = c.isValid() ? c : kWhiteText;
    }
    if (title == QLatin1String("Descrizione")) {
        const QVariant plot = row(QStringLiteral("APPEZZAMENTO"));
        // A NULL plot means that the row is not linked to a plot yet, and its description stands
        // out in aqua.
        if (plot.isNull() || !plot.isValid())
            look.text = kAqua;
    }
    const QString attivo = gridvalues::text(row(QStringLiteral("ATTIVO"))).trimmed();
    // An empty value counts as not active, just like "FALSE". The test does not look at the
    // column, so the whole row turns red, and it must stay last to win over the rules above.
    if (attivo.isEmpty() || attivo == QLatin1String("FALSE"))
        look.text = kRedText;
    return look;
}

// Reads the four lists for the current account from the whole crop plan, regardless of the filter
// in force. The queries set no order, so the sorting is done here at the end.
PcFilterLists loadPcFilterLists() {
    PcFilterLists l;
    // Numbers come first, by value, and other texts follow in text order: "10", "9", "12/A", "2"
    // becomes "2", "9", "10", "12/A". A plain text sort would put "10" before "2".
    auto sortNumbers = [](QStringList& list) {
        std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
            const bool na = isNumber(a), nb = isNumber(b);
            if (na && nb)
                return a.toLongLong() < b.toLongLong();
            if (na != nb)
                return na;
            return a < b;
        });
    };
    l.fogli = distinctTexts("SELECT DISTINCT FOGLIO FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT AND FOGLIO IS NOT NULL");
    // A parcel that is a number is listed as a whole number ("00123" as 123).
    for (const QString& p : distinctTexts("SELECT DISTINCT PARTICELLA FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT "
                                          "AND PARTICELLA > ''")) {
        // "00123" and "123" both become "123" and are listed once. Choosing it finds both stored
        // forms, because sameParcel compares numbers by value.
        const QString shown = isNumber(p) ? QString::number(p.toLongLong()) : p;
        if (!l.particelle.contains(shown))
            l.particelle << shown;
    }
    l.anni = distinctTexts("SELECT DISTINCT ANNO_IMPIANTO FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT "
                           "AND ANNO_IMPIANTO IS NOT NULL");
    l.irrigazioni = distinctTexts("SELECT DISTINCT IRRIGAZIONE FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT "
                                  "AND IRRIGAZIONE IS NOT NULL");
    for (QStringList* list : {&l.fogli, &l.particelle, &l.anni, &l.irrigazioni})
        sortNumbers(*list);
    return l;
}

// The plant count passes through the same formatter as the two surfaces, so all three totals are
// written alike.
QString pcRowsSummary(int rows, const QVariant& catastale, const QVariant& coltivata, const QVariant& ceppi) {
    return QStringLiteral("(%1) Catastale mq ").arg(rows) + pcSquareMetres(catastale) +
           QStringLiteral("  -  Coltivata mq ") + pcSquareMetres(coltivata) + QStringLiteral("  -  N. Ceppi ") +
           pcSquareMetres(ceppi);
}

// The titles do more than label the columns: pcCellLook picks its rules by them. The tab also
// reads fields that have no column here, among them ID, RAGGRUPPAMENTO, ATTIVO, AZ_COLORE,
// COD_ISTAT and SUPERFICIE_CATASTALE, so the named query has to supply them too.
ListDef cropPlanList() {
    ListDef d;
    d.queryName = QStringLiteral("SQLPianoColturale");
    d.gridName = QStringLiteral("dbgPC");
    d.table = QStringLiteral("PIANO_COLTURALE");
    d.columns = {{QStringLiteral("NOME"), QStringLiteral("Descrizione"), 230},
                 {QStringLiteral("AZIENDA_NOME"), QStringLiteral("Azienda"), 90},
                 {QStringLiteral("APPEZZA_NOME"), QStringLiteral("Appezzamento"), 170},
                 {QStringLiteral("FOGLIO"), QStringLiteral("Foglio"), 55},
                 {QStringLiteral("PARTICELLA"), QStringLiteral("Particella"), 70},
                 {QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("Coltivato"), 80, ColumnFormat::Decimal, 0},
                 {QStringLiteral("SESTO_IMPIANTO"), QStringLiteral("Sesto Imp."), 75},
                 {QStringLiteral("NOME_COLTURA"), QStringLiteral("Coltura"), 70},
                 {QStringLiteral("NOME_VARIETA"), QString::fromUtf8("Varietà"), 130},
                 {QStringLiteral("CEPPI"), QStringLiteral("Ceppi"), 60, ColumnFormat::Integer},
                 {QStringLiteral("ANNO_IMPIANTO"), QStringLiteral("Anno"), 50}};
    d.title = QStringLiteral("PIANO COLTURALE");
    d.csvName = QStringLiteral("PianoColturale");
    d.deleteGuard = [](const QSqlRecord&) { return QString(); };
    return d;
}

// ---- The tab ----------------------------------------------------------------------------

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, a push button with autoDefault on can be pressed by the Enter key; turning it
    // off keeps Enter from starting a command by accident.
    b->setAutoDefault(false);
    return b;
}

QComboBox* combo(const char* name, QWidget* parent) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->setMinimumWidth(90);
    return cb;
}

QLineEdit* readOnly(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

QLabel* picture(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(110, 80);
    // The picture is stretched to the fixed 110 by 80 box, so its proportions are not kept.
    l->setScaledContents(true);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

// Builds the widgets and connects them. The call that loads the rows is left to tabShown(), so it
// must be called before the grid and the combos have anything to work with.
PianoColturaleTab::PianoColturaleTab(Hooks hooks, QWidget* parent) : QWidget(parent), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("tsPianoColturale"));
    auto* lay = new QVBoxLayout(this);

    auto* commands = new QHBoxLayout;
    imgImportaPC = button(QStringLiteral("IMPORTA PIANO COLTURALE"), "imgImportaPC", this);
    hoverPicture(imgImportaPC, QStringLiteral("117_"));
    imgEvidenziaPC = button(QStringLiteral("MODIFICA - EVIDENZIA RAGGRUPPAMENTI"), "imgEvidenziaPC", this);
    btCreaAppezzamentiPC = button(QStringLiteral("CREA Appezzamenti da Piano Colturale"), "btCreaAppezzamentiPC", this);
    imgAzzeraPCeAPZ_PO_LU = button(QStringLiteral("AZZERA PIANO COLTURALE E APPEZZAMENTI"), "imgAzzeraPCeAPZ_PO_LU", this);
    commands->addWidget(imgImportaPC);
    commands->addWidget(imgEvidenziaPC);
    commands->addWidget(btCreaAppezzamentiPC);
    commands->addStretch();
    commands->addWidget(imgAzzeraPCeAPZ_PO_LU);
    lay->addLayout(commands);

    auto* top = new QHBoxLayout;
    auto* edits = new QVBoxLayout;
    auto editRow = [&](const QString& caption, QLineEdit* e) {
        auto* row = new QHBoxLayout;
        auto* lb = new QLabel(caption, this);
        lb->setMinimumWidth(90);
        row->addWidget(lb);
        row->addWidget(e, 1);
        edits->addLayout(row);
    };
    eApzPC = readOnly("eApzPC", this);
    eAziendaPC = readOnly("eAziendaPC", this);
    eComunePC = readOnly("eComunePC", this);
    editRow(QStringLiteral("Appezzamento"), eApzPC);
    editRow(QStringLiteral("Azienda"), eAziendaPC);
    editRow(QStringLiteral("Comune"), eComunePC);
    top->addLayout(edits, 2);
    imgAziendaPC = picture("imgAziendaPC", this);
    imgColturaPC = picture("imgColturaPC", this);
    top->addWidget(imgAziendaPC);
    top->addWidget(imgColturaPC);
    gbFiltra = new QGroupBox(QStringLiteral("FILTRA"), this);
    gbFiltra->setObjectName(QStringLiteral("gbFiltra"));
    auto* fl = new QHBoxLayout(gbFiltra);
    cbFoglio = combo("cbFoglio", gbFiltra);
    cbParticella = combo("cbParticella", gbFiltra);
    cbAnnoPC = combo("cbAnnoPC", gbFiltra);
    cbIrrigazionePC = combo("cbIrrigazionePC", gbFiltra);
    const QList<QPair<QString, QComboBox*>> filters{{QStringLiteral("Foglio"), cbFoglio},
                                                   {QStringLiteral("Particella"), cbParticella},
                                                   {QStringLiteral("Anno"), cbAnnoPC},
                                                   {QStringLiteral("Irrigazione"), cbIrrigazionePC}};
    for (const auto& [caption, cb] : filters) {
        auto* col = new QVBoxLayout;
        col->addWidget(new QLabel(caption, gbFiltra));
        col->addWidget(cb);
        fl->addLayout(col);
        // activated fires when the user picks an entry, not when code changes the index. Refilling
        // or resetting the combos therefore does not start a filter run for each of them.
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this](int) { filtraPC(); });
    }
    top->addWidget(gbFiltra, 3);
    lay->addLayout(top);

    m_reg = new RegisterView(cropPlanList(), this);
    m_reg->eFiltro->hide();
    // Several rows can be selected at once, which the surface sum and the link and unlink commands
    // rely on.
    m_reg->dbg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_reg->dbg->setWordWrap(false);
    // Dark like the other land grids: the rule colours are text colours on a
    // dark ground.
    QPalette pal = m_reg->dbg->palette();
    pal.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
    pal.setColor(QPalette::AlternateBase, QColor(0x26, 0x2D, 0x34));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x35, 0x50, 0x6B));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_reg->dbg->setPalette(pal);
    m_reg->dbg->setAlternatingRowColors(true);
    // The delegate gets the address of m_groups, so evidenziaRaggruppamenti() has only to assign
    // new groups and repaint.
    m_reg->dbg->setItemDelegate(new PcDelegate(&m_groups, m_reg->dbg));
    // Two filters are needed because mouse events reach the grid's viewport while key events reach
    // the grid itself; eventFilter() tells them apart by the object.
    m_reg->dbg->viewport()->installEventFilter(this);
    m_reg->dbg->installEventFilter(this);
    lay->addWidget(m_reg, 1);

    auto* bottom = new QHBoxLayout;
    Button1 = button(QStringLiteral("TUTTI"), "Button1", this);
    Button2 = button(QStringLiteral("NESSUNO"), "Button2", this);
    eRiepilogoPC = new QLabel(pcSelectionSummary(0, {}), this);
    eRiepilogoPC->setObjectName(QStringLiteral("eRiepilogoPC"));
    cbAssociaApz = combo("cbAssociaApz", this);
    cbAssociaApz->setMinimumWidth(220);
    btAssociaAPZ = button(QStringLiteral("ASSOCIA"), "btAssociaAPZ", this);
    btDissociaAPZTutti = button(QStringLiteral("DISSOCIA"), "btDissociaAPZTutti", this);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    bottom->addWidget(eRiepilogoPC, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Appezzamento"), this));
    bottom->addWidget(cbAssociaApz);
    bottom->addWidget(btAssociaAPZ);
    bottom->addWidget(btDissociaAPZTutti);
    lay->addLayout(bottom);

    // The hook replaces the file dialog when it is set. Either way a cancelled choice arrives as
    // an empty name, which importa() handles.
    connect(imgImportaPC, &QPushButton::clicked, this, [this] {
        const QString file = m_hooks.chooseFile ? m_hooks.chooseFile(this)
                                                : QFileDialog::getOpenFileName(
                                                      this, QString(),
                                                      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                                      QStringLiteral("Piano Colturale (*.csv)"));
        importa(file);
    });
    connect(imgEvidenziaPC, &QPushButton::clicked, this, &PianoColturaleTab::evidenziaRaggruppamenti);
    connect(btCreaAppezzamentiPC, &QPushButton::clicked, this, &PianoColturaleTab::creaAppezzamenti);
    connect(imgAzzeraPCeAPZ_PO_LU, &QPushButton::clicked, this, &PianoColturaleTab::azzera);
    connect(btAssociaAPZ, &QPushButton::clicked, this, [this] { associa(false); });
    connect(btDissociaAPZTutti, &QPushButton::clicked, this, [this] { associa(true); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Rows are fetched before selecting, because selectAll() reaches just the rows the model
        // already holds.
        m_reg->query().fetchAll();
        m_reg->dbg->selectAll();
        calcolaSuperfici();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        m_reg->dbg->clearSelection();
        calcolaSuperfici();
    });
    // Tied to the selection model the grid has at this moment. Giving the grid another model later
    // would create a new selection model, and this connection would have to be made again.
    connect(m_reg->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateCurrent(); });
    connect(m_reg->btAggiorna, &QPushButton::clicked, this, [this] { filtraPC(); });
}

// The rows and the plot list are loaded the first time the tab is shown, the filter combos at each
// showing. The combos may lose a choice that no longer exists, so the caller runs filtraPC()
// afterwards.
void PianoColturaleTab::tabShown() {
    if (!m_loaded) {
        m_loaded = true;
        refresh();
        fillPlots();
    }
    caricaFogliParticelle();
}

// Rereads the rows, then puts the current filter back and renews the sums. The commands that
// change data end through here.
void PianoColturaleTab::refresh() {
    m_reg->refresh();
    filtraPC();
}

PcTabFilter PianoColturaleTab::tabFilter() const {
    PcTabFilter t;
    t.foglio = chosenNumber(cbFoglio);
    t.particella = cbParticella->currentText().trimmed();
    t.anno = chosenNumber(cbAnnoPC);
    t.irrigazione = chosenNumber(cbIrrigazionePC);
    return t;
}

// Call it after any change of filter or rows. It does nothing until the query is open, so an early
// signal from the filter panel is harmless.
void PianoColturaleTab::filtraPC() {
    NamedQuery& q = m_reg->query();
    if (!q.isOpen())
        return;
    const RowPredicate pred = pcPredicate(m_hooks.filter ? m_hooks.filter() : BrowserFilter{}, tabFilter());
    if (pred) {
        // The predicate is tested on rows held in memory, so the remaining rows are fetched first;
        // otherwise the totals below would cover just part of the matches.
        q.fetchAll();
        q.setFilter(pred);
        q.setFiltered(true);
    } else {
        q.setFiltered(false);
    }
    m_reg->dbg->viewport()->update();
    // Selection and current row may have changed with the visible rows, so both displays are
    // renewed here and do not wait for a click.
    calcolaSuperfici();
    updateCurrent();
    if (m_hooks.summary) {
        // Every row counts, one past what the program computes with too.
        db::FigureTotal cat, vit, ceppi;
        // Runs over the rows the model shows after filtering, so the panel's totals follow the
        // filter and not the whole crop plan.
        for (int r = 0; r < m_reg->rowCount(); ++r) {
            cat.add(db::figure(m_reg->model().value(r, QStringLiteral("SUPERFICIE_CATASTALE"))));
            vit.add(db::figure(m_reg->model().value(r, QStringLiteral("SUPERFICIE_VITATA"))));
            ceppi.add(db::figure(m_reg->model().value(r, QStringLiteral("CEPPI"))));
        }
        m_hooks.summary(pcRowsSummary(m_reg->rowCount(), cat.figure().stored(), vit.figure().stored(),
                                      ceppi.figure().stored()));
    }
}

void PianoColturaleTab::caricaFogliParticelle() {
    try {
        // All four lists are read before the first combo is touched. If a query fails, the combos
        // keep their old entries and choices.
        const PcFilterLists l = loadPcFilterLists();
        fill(cbFoglio, l.fogli);
        fill(cbParticella, l.particelle);
        fill(cbAnnoPC, l.anni);
        fill(cbIrrigazionePC, l.irrigazioni);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere i filtri: ") + e.text(), Prompter::Kind::Error);
    }
}

// Gives colours to the groups among the rows now shown. Groups hidden by the filter get none until
// the command is run again.
void PianoColturaleTab::evidenziaRaggruppamenti() {
    NamedQuery& q = m_reg->query();
    if (!q.isOpen())
        return;
    q.fetchAll();
    QStringList keys;
    for (int r = 0; r < m_reg->rowCount(); ++r)
        keys << m_reg->model().value(r, QStringLiteral("RAGGRUPPAMENTO")).toString();
    m_groups = pcGroupColours(keys);
    // Changing m_groups does not alter the model, so the view has to be told to repaint.
    m_reg->dbg->viewport()->update();
}

// Returns one id for each selected row, or an empty list without a selection model. The order is
// that of the selection, which need not be the order in the grid.
QList<qint64> PianoColturaleTab::selectedIds() const {
    QList<qint64> out;
    if (!m_reg->dbg->selectionModel())
        return out;
    for (const QModelIndex& i : m_reg->dbg->selectionModel()->selectedRows())
        out << m_reg->model().value(i.row(), QStringLiteral("ID")).toLongLong();
    return out;
}

// Sums the cultivated surface of the selected rows and counts them; with nothing selected the
// summary is written for 0 rows.
void PianoColturaleTab::calcolaSuperfici() {
    db::FigureTotal sum;
    int n = 0;
    if (m_reg->dbg->selectionModel())
        for (const QModelIndex& i : m_reg->dbg->selectionModel()->selectedRows()) {
            sum.add(db::figure(m_reg->model().value(i.row(), QStringLiteral("SUPERFICIE_VITATA"))));
            ++n;
        }
    eRiepilogoPC->setText(pcSelectionSummary(n, sum.figure().stored()));
}

void PianoColturaleTab::updateCurrent() {
    const QModelIndex cur = m_reg->dbg->currentIndex();
    // Row -1 stands for "no current row". The helper below then returns an empty value, so the
    // three edits are blanked without a separate branch.
    const int row = cur.isValid() ? cur.row() : -1;
    auto v = [&](const char* f) {
        return row < 0 ? QVariant() : m_reg->model().value(row, QLatin1String(f));
    };
    eApzPC->setText(v("APPEZZA_NOME").toString());
    eAziendaPC->setText(v("AZIENDA_NOME").toString());
    eComunePC->setText(v("NOME_COMUNE").toString());
    // Cleared before loading, so that a row without a crop type, for which no crop picture is
    // loaded, does not keep showing the previous row's.
    imgAziendaPC->clear();
    imgColturaPC->clear();
    if (row < 0)
        return;
    loadImgLOCAL(imgAziendaPC, QStringLiteral("AZIENDA"), 0, v("AZIENDA").toLongLong(), v("FORMATO_FILE"),
                 QStringLiteral("IMG1"));
    if (!v("TIPO_COLTURA").isNull())
        loadImgNAME(imgColturaPC, QString(), v("TIPO_COLTURA"), QStringLiteral("TC"));
}

// Goes through cancellation, confirmation, size and opening before the import itself, and leaves
// with a message, or silently when the user says no, before any data is touched.
void PianoColturaleTab::importa(const QString& file) {
    if (file.isEmpty()) {
        showMessage(pcCancelledText());
        return;
    }
    if (!askYesNo(pcAskImportText(QFileInfo(file).fileName())))
        return;
    QFile f(file);
    // The size is checked before the file is opened, which bounds what readAll() below puts in
    // memory. A missing file has size 0, passes this test and is reported by the failed open.
    if (f.size() > kMaxPcFileBytes) {
        Prompter::instance().message(pcTooBigText(), Prompter::Kind::Error);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere il file ") + QFileInfo(file).fileName() +
                                         QStringLiteral(": ") + fileErrorReason(f),
                                     Prompter::Kind::Error);
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Declared outside the block because the block's end destroys the progress display, before the
    // reload starts.
    PcImportResult r;
    {
        // What the import is doing, until it has said how it went.
        WorkProgress progress(this, QStringLiteral("Importazione del Piano Colturale"));
        r = importaPianoColturale(bytes);
    }
    if (!r.imported)
        return;
    // The rows must be reread before the groups are coloured, since the keys come from the grid.
    // The browser is told last, when the tab already shows the new data.
    refresh();
    caricaFogliParticelle();
    evidenziaRaggruppamenti();
    afterLandChange();
}

// Makes the land with today's date. On success the plot combo is refilled as well, so that the new
// plots can be chosen for linking at once.
void PianoColturaleTab::creaAppezzamenti() {
    PcCreaResult r;
    {
        WorkProgress progress(this, QStringLiteral("Creazione di luoghi, poderi e appezzamenti"));
        r = creaAppezzamentiDaPianoColturale(Clock::today());
    }
    if (!r.done)
        return;
    refresh();
    fillPlots();
    afterLandChange();
}

void PianoColturaleTab::associa(bool dissocia) {
    // Index 0 is the blank entry, so 0 is passed when no plot is chosen. The same value is also
    // passed when unlinking.
    const qint64 plot = cbAssociaApz->currentIndex() > 0 ? cbAssociaApz->currentData().toLongLong() : 0;
    if (!associaDissociaAPZ(dissocia ? PcLinkMode::Dissocia : PcLinkMode::Associa, plot, selectedIds(),
                            Clock::today()))
        return;
    // Reached only on success. The selected ids were collected before this reload, which may
    // change both the rows and the selection.
    refresh();
    afterLandChange();
}

// Works on the company chosen in the browser's panel, with 0 when none is chosen. The name is
// asked for only if there is a company and the hook is set; otherwise it stays empty.
void PianoColturaleTab::azzera() {
    const BrowserFilter f = m_hooks.filter ? m_hooks.filter() : BrowserFilter{};
    const qint64 company = f.company.value_or(0);
    const QString name = company > 0 && m_hooks.companyName ? m_hooks.companyName() : QString();
    if (!azzeraPianoColturale(company, name))
        return;
    refresh();
    caricaFogliParticelle();
    fillPlots();
    afterLandChange();
}

// Keeps the chosen plot by its ID, stored as the item's data, because two plots may carry the same
// name. If the ID is gone the blank entry stays selected, and if the query fails the message
// appears with the entries read so far.
void PianoColturaleTab::fillPlots() {
    const QVariant keep = cbAssociaApz->currentIndex() > 0 ? cbAssociaApz->currentData() : QVariant();
    cbAssociaApz->clear();
    cbAssociaApz->addItem(QString());
    try {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT ID, NOME FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME, ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next()) {
            cbAssociaApz->addItem(q.value(1).toString(), q.value(0));
            if (keep.isValid() && q.value(0) == keep)
                cbAssociaApz->setCurrentIndex(cbAssociaApz->count() - 1);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere gli appezzamenti: ") + e.text(),
                                     Prompter::Kind::Error);
    }
}

void PianoColturaleTab::afterLandChange() {
    if (m_hooks.landChanged)
        m_hooks.landChanged();
}

// The selection sum is renewed when the mouse button or an arrow key is released, so a drag across
// many rows is summed once at its end. The event is passed on to the base class and not consumed
// here.
bool PianoColturaleTab::eventFilter(QObject* o, QEvent* e) {
    if (o == m_reg->dbg->viewport() && e->type() == QEvent::MouseButtonRelease)
        calcolaSuperfici();
    if (o == m_reg->dbg && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) {
            updateCurrent();
            calcolaSuperfici();
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- In the browser -----------------------------------------------------------------------

QWidget* createCropPlanTab(TfrmMainMenuTerreni& browser, QWidget* parent) {
    // The hooks and the slots below hold this pointer, so the browser must outlive the tab.
    // Passing the tab as context object ends the connections when the tab is destroyed.
    TfrmMainMenuTerreni* b = &browser;
    PianoColturaleTab::Hooks hooks;
    hooks.filter = [b] { return b->pnlFiltri->filter(); };
    hooks.companyName = [b] { return b->pnlFiltri->cbAzienda->currentText(); };
    hooks.summary = [b](const QString& text) { b->pnlFiltri->eRiepilogo->setText(text); };
    hooks.landChanged = [b] {
        // The browser's lists and the panel's pickers follow the new land.
        b->pnlFiltri->loadLists();
        // Handing the browser its current date again makes it renew itself without changing the
        // user's choice.
        b->changeReferenceDate(b->pnlFiltri->referenceDate());
    };
    auto* tab = new PianoColturaleTab(std::move(hooks), parent);
    // Panel signals are ignored while another tab is in front; nothing is lost, because showing
    // this tab filters again. pcTerreni is tested for null before its current widget is asked for.
    auto onTab = [b, tab] { return b->pcTerreni && b->pcTerreni->currentWidget() == tab; };
    LandFilterPanel* panel = browser.pnlFiltri;
    QObject::connect(panel, &LandFilterPanel::choiceMade, tab, [tab, onTab] {
        if (onTab())
            tab->filtraPC();
    });
    // After the browser has cleared the panel.
    QObject::connect(
        panel, &LandFilterPanel::resetRequested, tab,
        [tab, onTab] {
            if (!onTab())
                return;
            // Setting the index from code does not emit activated, so the four resets cause no
            // filtering and the single call below does it once.
            for (QComboBox* cb : {tab->cbFoglio, tab->cbParticella, tab->cbAnnoPC, tab->cbIrrigazionePC})
                cb->setCurrentIndex(0);
            tab->filtraPC();
        },
        Qt::QueuedConnection);
    // After the panel has laid itself out for the tab.
    QObject::connect(
        browser.pcTerreni, &QTabWidget::currentChanged, tab,
        [b, tab, onTab, shown = std::make_shared<bool>(false)] {
            // The shared flag remembers whether this tab was the one in front. Going from here to
            // another tab runs riepilogo once and clears the flag; moving on between other tabs
            // finds it false and does nothing. It is held by pointer because the lambda cannot
            // change a plain captured value.
            if (!onTab()) {
                // Leaving the tab: the panel sums the land again.
                if (*shown)
                    riepilogo(*b);
                *shown = false;
                return;
            }
            *shown = true;
            b->pnlFiltri->lbRiepilogo->setText(QStringLiteral("RIEPILOGO COME DA FILTRO"));
            // The combos are refilled first, then the rows are filtered with the choices that
            // survived; the other way round a vanished choice would still hide rows.
            tab->tabShown();
            tab->filtraPC();
        },
        Qt::QueuedConnection);
    return tab;
}

} // namespace orv::land
