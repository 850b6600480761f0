/*
 * Builds a form whose values live twice, in the widgets and in m_entry, and keeps the two in step.
 * A handler usually runs fromControls, lets the entry compute, then runs toNumbers to show the
 * result; dates and plots go their own way through setRange and setPlots. Company and crop decide
 * the farms, ticked farms decide the plots, and ticked plots decide the surface, so a change
 * higher up rebuilds what is below it. The m_loading flag silences the list handlers while code,
 * not the user, changes the lists. Stored works are held in m_stored, which the grid reads cell by
 * cell.
 */
#include "TfrmTerzistiEttaro.h"

#include "contractors/ConsoleControls.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "toolkit/grids/RowsModel.h"
#include "toolkit/window/OwnGround.h"
#include "toolkit/grids/EmptyNote.h"
#include <QTableView>
#include <QVBoxLayout>

namespace orv::contractors {

namespace {


// The helper hands the ticked ids back as one comma-separated text, which is split here: "12, 15"
// gives 12 and 15. Empty pieces are skipped, so with nothing ticked the result is an empty list
// and not a single 0. The count n is only there because the call asks for it.
QList<qint64> checkedIds(const QListWidget* clb) {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    QList<qint64> out;
    for (const QString& s : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.trimmed().toLongLong();
    return out;
}

// An id of 0 or less, or one that is not in the list, falls back to the first row. findData
// answers -1 when it finds nothing, and passing that on would leave the combo with no current row.
void selectById(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

// A row without data, or no current row at all, reads as 0, which the callers take as "nothing
// chosen".
qint64 idOf(const QComboBox* cb) { return cb->currentData().toLongLong(); }

// The text stays black whatever the background, so the colours passed in have to be light enough
// to read on.
QString colourStyle(const QColor& c) {
    return QStringLiteral("QLabel { background: %1; color: black; padding: 2px; font-weight: bold; }").arg(c.name());
}

} // namespace

// Creates the widgets, then fills the lists, then connects the handlers. The combos are connected
// through activated, which Qt emits for a user's choice only, so selectById can set them from code
// without starting a lookup or a rebuild. Nothing of the entry is loaded here, because the opener
// sets the mode and the grouping after construction; showEvent does the loading.
TfrmTerzistiEttaro::TfrmTerzistiEttaro(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTerzistiEttaro"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lay->addLayout(top);

    // Left: who, where, what.
    auto* who = new QGroupBox(QStringLiteral("Lavorazione"), this);
    auto* g = new QGridLayout(who);
    int r = 0;
    // Puts a label and its field on the next grid line and moves r on. The counter is captured by
    // reference, so the date line, placed by hand further down, continues the same numbering.
    auto row = [&](const QString& label, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(label, who), r, 0);
        g->addWidget(w, r++, 1, 1, span);
    };
    eRaggruppamento = named(new QLineEdit(who), "eRaggruppamento");
    // Disabled for the user, yet it is also an input: for an edit the opener writes the grouping
    // here and showEvent loads the entry by this text.
    eRaggruppamento->setEnabled(false);
    row(QStringLiteral("Raggruppamento"), eRaggruppamento);
    cbAziendaTERHA = named(new QComboBox(who), "cbAziendaTERHA");
    row(QStringLiteral("Azienda CHE ESEGUE"), cbAziendaTERHA);
    cbTipoLavo = named(new QComboBox(who), "cbTipoLavo");
    row(QStringLiteral("Tipo Lavorazione"), cbTipoLavo);
    lbAlert = named(new QLabel(QStringLiteral("..."), who), "lbAlert");
    lbAlert->setStyleSheet(colourStyle(QColor(0, 255, 0)));
    row(QString(), lbAlert);
    cbAzDove = named(new QComboBox(who), "cbAzDove");
    row(QStringLiteral("Azienda DOVE"), cbAzDove);
    cbColtura = named(new QComboBox(who), "cbColtura");
    row(QStringLiteral("Coltura"), cbColtura);
    cbAddebitareA = named(new QComboBox(who), "cbAddebitareA");
    row(QStringLiteral("Addebitare a"), cbAddebitareA);
    dtpDaData = datePicker(who, "dtpDaData");
    dtpaData = datePicker(who, "dtpaData");
    eGG = named(new QLineEdit(who), "eGG");
    // Read-only because the number of days is worked out by the entry from the two dates.
    eGG->setReadOnly(true);
    eGG->setMaximumWidth(50);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtpDaData);
    dates->addWidget(new QLabel(QStringLiteral("a"), who));
    dates->addWidget(dtpaData);
    dates->addWidget(new QLabel(QStringLiteral("GG"), who));
    dates->addWidget(eGG);
    // The dates form a layout and not a single widget, so row() cannot place them; r++ keeps the
    // following lines from landing on this one.
    g->addWidget(new QLabel(QStringLiteral("Da data"), who), r, 0);
    g->addLayout(dates, r++, 1);
    cbUM = named(new QComboBox(who), "cbUM");
    // These texts are matched with findText against the stored unit and the one a price lookup
    // returns. A unit missing here gives -1 and leaves the combo without a choice.
    cbUM->addItems({QStringLiteral("HA"), QStringLiteral("NR"), QStringLiteral("QLI"), QStringLiteral("KM")});
    row(QStringLiteral("UM"), cbUM);
    eQta = named(new QLineEdit(who), "eQta");
    eCostoLavoroUM = named(new QLineEdit(who), "eCostoLavoroUM");
    eCostoTotaleLavo = named(new QLineEdit(who), "eCostoTotaleLavo");
    for (QLineEdit* e : {eQta, eCostoLavoroUM, eCostoTotaleLavo}) {
        e->setAlignment(Qt::AlignRight);
    }
    row(QStringLiteral("Quantità"), eQta);
    row(QStringLiteral("€ per UM"), eCostoLavoroUM);
    row(QStringLiteral("Costo Totale €"), eCostoTotaleLavo);
    btEstraiEuroUM = namedButton(who, "btEstraiEuroUM", QStringLiteral("Ricava € UM dal Costo Totale"));
    row(QString(), btEstraiEuroUM);
    eNote = named(new QLineEdit(who), "eNote");
    bindTextToColumn(eNote, QStringLiteral("LAVORAZIONI"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    row(QStringLiteral("Note"), eNote);
    top->addWidget(who, 3);

    // Right: land.
    auto* land = new QGroupBox(QStringLiteral("Terreni"), this);
    auto* lg = new QGridLayout(land);
    clbPoderi = named(new QListWidget(land), "clbPoderi");
    clbAppezza = named(new QListWidget(land), "clbAppezza");
    // The plot marks are coloured for a dark list.
    land::evidenziaTerreniNonAttivi_OBJ(clbAppezza);
    setOwnGround(clbAppezza, QColor(0x34, 0x37, 0x3e));
    // The lists a choice fills say what to choose.
    setEmptyNote(clbPoderi, QStringLiteral("Scegliere l'Azienda DOVE: qui compaiono i suoi PODERI."));
    setEmptyNote(clbAppezza, QStringLiteral("Spuntare un PODERE: qui compaiono i suoi APPEZZAMENTI."));
    // Adds a title with two buttons above a list: T ticks every item, N unticks every item. Both
    // lists share this code, and the farms list needs an extra step because the plots depend on
    // it.
    auto tn = [&](QListWidget* clb, int col, const QString& title) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(title, land), 1);
        auto* t = new QPushButton(QStringLiteral("T"), land);
        auto* n = new QPushButton(QStringLiteral("N"), land);
        t->setMaximumWidth(28);
        n->setMaximumWidth(28);
        h->addWidget(t);
        h->addWidget(n);
        lg->addLayout(h, 0, col);
        lg->addWidget(clb, 1, col);
        // With all farms ticked the plots list is filled again for the current company, crop and
        // start date, before the surface is taken from the plots.
        connect(t, &QPushButton::clicked, this, [this, clb] {
            clbCheckAllNone(clb, true, false);
            if (clb == clbPoderi)
                land::Fill_CLB_Podere_Apz_OBJ(clbPoderi, clbAppezza, idOf(cbAzDove), idOf(cbColtura), QVariant(), true,
                                              true, false, true, dtpDaData->date());
            UpdatePlantationArea();
        });
        // Without a ticked farm there can be no plots, so the list is simply emptied and the
        // surface is worked out again from nothing.
        connect(n, &QPushButton::clicked, this, [this, clb] {
            clbCheckAllNone(clb, false, false);
            if (clb == clbPoderi)
                clbAppezza->clear();
            UpdatePlantationArea();
        });
    };
    tn(clbPoderi, 0, QStringLiteral("Poderi"));
    tn(clbAppezza, 1, QStringLiteral("Appezzamenti"));
    lbSuperficie = named(new QLabel(QStringLiteral("0"), land), "lbSuperficie");
    lg->addWidget(new QLabel(QStringLiteral("Superficie mq"), land), 2, 0);
    lg->addWidget(lbSuperficie, 2, 1);
    imgAzienda = named(new QLabel(land), "imgAzienda");
    imgAzienda->setFixedSize(120, 80);
    imgAzienda->setScaledContents(true);
    lg->addWidget(imgAzienda, 3, 0);
    top->addWidget(land, 2);

    auto* buttons = new QHBoxLayout;
    btInsModLavorazione = namedButton(this, "btInsModLavorazione", QStringLiteral("INSERISCI"));
    btNuovo = namedButton(this, "btNuovo", QStringLiteral("NUOVO"));
    lbInfo = named(new StatusLine(this), "lbInfo");
    buttons->addWidget(btInsModLavorazione);
    buttons->addWidget(btNuovo);
    buttons->addWidget(lbInfo, 1);
    lay->addLayout(buttons);

    dbgGiaInseriti = readOnlyGrid(this, "dbgGiaInseriti");
    // The order of these headings is a contract with refreshStored, which chooses text and
    // alignment by column number. Inserting or moving a heading means renumbering the cases there.
    mGiaInseriti = new RowsModel({QStringLiteral("Terzista"), QStringLiteral("Data"),
                                             QStringLiteral("Azienda Dove"), QStringLiteral("Addebitata a"),
                                             QStringLiteral("Lavorazione"), QStringLiteral("Superficie"),
                                             QStringLiteral("UM"), QStringLiteral("Quantità"), QStringLiteral("Costo"),
                                             QStringLiteral("Luogo")},
                                 this);
    dbgGiaInseriti->setModel(mGiaInseriti);
    // A title click sorts by that column's values, a second the other way;
    // the rows come newest day first.
    HeadingSort::install(dbgGiaInseriti);
    dbgGiaInseriti->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(dbgGiaInseriti, 1);

    // Lists.
    fillIdCombo(cbAziendaTERHA, ListSource(QStringLiteral("AZIENDA"))
                                    .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                    .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("TERZISTA")))
                                    .orderBy(QStringLiteral("NOME_BREVE")));
    // The place of work may be any company except the generic ones, whereas the executing company
    // above must be a contractor.
    fillIdCombo(cbAzDove, ListSource(QStringLiteral("AZIENDA"))
                              .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                              .where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("GENERICA")))
                              .orderBy(QStringLiteral("NOME_BREVE")));
    // Only the account's own companies can be charged.
    fillIdCombo(cbAddebitareA, ListSource(QStringLiteral("AZIENDA"))
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                                   .orderBy(QStringLiteral("NOME_BREVE")));
    fillIdCombo(cbTipoLavo, ListSource(QStringLiteral("TIPOLAVO"))
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .where(Where().notIn(QStringLiteral("ID"), {105, 120, 122, 123, 950, 951, 952}))
                                .orderBy(QStringLiteral("NOME")));

    // Handlers.
    connect(cbAziendaTERHA, &QComboBox::activated, this, [this] { cercaPrezzo(); });
    connect(cbTipoLavo, &QComboBox::activated, this, [this] { cercaPrezzo(); });
    connect(cbAzDove, &QComboBox::activated, this, [this] { cbAzDoveClick(); });
    // The picture switches from the company's to the crop's, or to none when the blank crop is
    // chosen. The farms depend on the crop as well, so the land lists are rebuilt.
    connect(cbColtura, &QComboBox::activated, this, [this] {
        imgAzienda->clear();
        if (idOf(cbColtura) > 0)
            loadImgNAME(imgAzienda, QString(), idOf(cbColtura), QStringLiteral("TC"));
        completaTerreni();
    });
    // itemChanged also fires for changes made by code. The flag is raised around the refill so
    // that neither this handler nor the plots' one runs in the middle of it; the surface is then
    // computed once, at the end.
    connect(clbPoderi, &QListWidget::itemChanged, this, [this] {
        if (m_loading)
            return;
        m_loading = true;
        land::Fill_CLB_Podere_Apz_OBJ(clbPoderi, clbAppezza, idOf(cbAzDove), idOf(cbColtura), QVariant(), true, true,
                                      false, true, dtpDaData->date());
        m_loading = false;
        UpdatePlantationArea();
    });
    connect(clbAppezza, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            UpdatePlantationArea();
    });
    // Only a new start date moves the end date along; the true or false passed on says which of
    // the two fields was left.
    connect(dtpDaData, &QDateEdit::editingFinished, this, [this] { dtpDaDataCloseUp(true); });
    connect(dtpaData, &QDateEdit::editingFinished, this, [this] { dtpDaDataCloseUp(false); });
    connect(cbUM, &QComboBox::activated, this, [this] { UpdatePlantationArea(); });
    // A figure takes its column's decimals when its field is left; the total
    // is made of the figures as they are stored.
    const QList<QPair<QLineEdit*, PerUnitEntry::Figure>> figures{{eQta, PerUnitEntry::Figure::Quantity},
                                                                 {eCostoLavoroUM, PerUnitEntry::Figure::Price},
                                                                 {eCostoTotaleLavo, PerUnitEntry::Figure::Total}};
    // The toolkit holds them: a text that is no figure is refused at once,
    // naming the field, however it comes.
    for (const auto& [e, f] : figures)
        bindFigureToColumn(e, PerUnitEntry::figureColumn(f), PerUnitEntry::figureCaption(f));
    for (const auto& [e, f] : figures)
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, f = f] {
            // Left, the field shows the figure its column keeps; a figure it
            // cannot hold stays as typed, told, for "MODIFICA" to refuse.
            if (!leaveFigureTold(e).ok())
                return;
            // A typed total is left alone: recomputing it from quantity and price would wipe out
            // what was typed, and btEstraiEuroUM needs it to work back to a price.
            if (f == PerUnitEntry::Figure::Total)
                return;
            // The entry computes on its own copies, so the fields are read first and written back
            // afterwards. Without the first step the sum would use the figures from before the
            // edit.
            fromControls();
            m_entry.calcolaCostoTotale();
            toNumbers();
        });
    // The reverse of the usual sum: the price per unit is taken from the total, again by reading
    // the fields, computing in the entry and showing the outcome.
    connect(btEstraiEuroUM, &QPushButton::clicked, this, [this] {
        fromControls();
        m_entry.ricavaPrezzo();
        toNumbers();
    });
    connect(btInsModLavorazione, &QPushButton::clicked, this, [this] { btInsModLavorazioneClick(); });
    connect(btNuovo, &QPushButton::clicked, this, [this] { nuovoClick(); });

    resize(1100, 680);
}

// Title, button and grouping follow the entry's own state, not the form's public frmSTATO, which
// showEvent reads at the first show. It therefore has to be called after each step that can change
// the entry's state or key, such as a load, a store or a fresh start.
void TfrmTerzistiEttaro::setCaption() {
    setWindowTitle(m_entry.frmSTATO == QLatin1String("MODIFICA") ? QStringLiteral("MODIFICA LAVORAZIONE TERZISTA")
                                                                 : QStringLiteral("INSERIMENTO LAVORAZIONE TERZISTA"));
    btInsModLavorazione->setText(m_entry.frmSTATO == QLatin1String("MODIFICA") ? QStringLiteral("MODIFICA")
                                                                                : QStringLiteral("INSERISCI"));
    eRaggruppamento->setText(m_entry.key);
}

// Qt can deliver more than one show event to a window. m_shown makes the loading happen once, so a
// later one does not overwrite what the user has typed.
void TfrmTerzistiEttaro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // While this is set, completaTerreni does not go on to UpdatePlantationArea, whose
    // fromControls would copy half-filled fields over the entry just loaded.
    m_loading = true;
    const QDate today = Clock::today();
    if (frmSTATO == QLatin1String("MODIFICA")) {
        // When the entry cannot be loaded the form stays open, with the flag lowered again so that
        // its handlers work.
        if (!m_entry.load(eRaggruppamento->text())) {
            m_loading = false;
            setCaption();
            return;
        }
        selectById(cbTipoLavo, m_entry.tipoLavo);
        dtpDaData->setDate(m_entry.from);
        dtpaData->setDate(m_entry.to);
        selectById(cbAziendaTERHA, m_entry.contractor);
        selectById(cbAddebitareA, m_entry.addebitare);
        selectById(cbAzDove, m_entry.dove);
        // Crop and plots are put aside before the lists they belong to are rebuilt, so the
        // selections below do not depend on what the rebuilding leaves in the entry.
        const qint64 crop = m_entry.coltura;
        const QList<qint64> plots = m_entry.plots;
        // Fills the crop list for the company, so it must come before the crop is selected. The
        // land lists are still empty after it, as the blank crop is current; completaTerreni fills
        // them once the crop is set.
        cbAzDoveClick();
        selectById(cbColtura, crop);
        completaTerreni();
        // Farms are ticked first, then the plots of those farms are listed, then the plots are
        // ticked. The middle step is called by hand because the list handler is silent during
        // loading.
        Check_CLB_fromSTR_OBJ(clbPoderi, m_entry.farmsText);
        land::Fill_CLB_Podere_Apz_OBJ(clbPoderi, clbAppezza, idOf(cbAzDove), idOf(cbColtura), QVariant(), true, true,
                                      false, true, dtpDaData->date());
        Check_CLB_fromSTR_OBJ(clbAppezza, workforce::idListText(plots));
        cbUM->setCurrentIndex(cbUM->findText(m_entry.um));
        // Price and note must be in their fields before UpdatePlantationArea runs, since it reads
        // the fields back into the entry and would otherwise pick up empty ones.
        setFigureText(eCostoLavoroUM, m_entry.prezzo);
        eNote->setText(m_entry.note);
        eGG->setText(QString::number(m_entry.days));
        // The stored totals win over what the plots give.
        const QString qta = m_entry.qta, tot = m_entry.totale;
        m_loading = false;
        // Needed for the surface, but it also replaces the entry's quantity and total with what
        // the fields and the plots give. The two values saved just before are put back straight
        // after, and only then shown.
        UpdatePlantationArea();
        m_entry.qta = qta;
        m_entry.totale = tot;
        toNumbers();
        refreshStored();
    } else {
        m_entry.startNew(today);
        // Setting a date from code does not emit editingFinished, so dtpDaDataCloseUp does not
        // run. That is why the day count is written by hand: the same day twice makes 1.
        dtpDaData->setDate(today);
        dtpaData->setDate(today);
        eGG->setText(QStringLiteral("1"));
        selectById(cbAddebitareA, m_entry.addebitare);
        toNumbers();
        m_loading = false;
    }
    setCaption();
}

// Copies choices, figures and note into the entry. Dates and plots are not among them: a caller
// that needs those passes them on itself.
void TfrmTerzistiEttaro::fromControls() {
    m_entry.contractor = idOf(cbAziendaTERHA);
    m_entry.dove = idOf(cbAzDove);
    m_entry.coltura = idOf(cbColtura);
    m_entry.tipoLavo = idOf(cbTipoLavo);
    m_entry.addebitare = idOf(cbAddebitareA);
    m_entry.um = cbUM->currentText();
    // The figures as their fields hold them: the thousands they showed
    // stay thousands.
    m_entry.qta = figureFieldText(eQta);
    m_entry.prezzo = figureFieldText(eCostoLavoroUM);
    m_entry.totale = figureFieldText(eCostoTotaleLavo);
    m_entry.note = eNote->text();
}

// Writes back only the three figures the entry can compute. Setting them does not emit
// editingFinished, so the sums are not started again.
void TfrmTerzistiEttaro::toNumbers() {
    setFigureText(eQta, m_entry.qta);
    setFigureText(eCostoLavoroUM, m_entry.prezzo);
    setFigureText(eCostoTotaleLavo, m_entry.totale);
}

// The entry searches with what it holds, so the current choices go in first. The answer brings a
// text and colour for the alert label and a unit; an empty unit clears the combo instead of
// keeping the previous one.
void TfrmTerzistiEttaro::cercaPrezzo() {
    fromControls();
    const PriceLookup l = m_entry.cercaPrezzo();
    lbAlert->setText(l.label);
    lbAlert->setStyleSheet(colourStyle(l.colour));
    cbUM->setCurrentIndex(l.um.isEmpty() ? -1 : cbUM->findText(l.um));
    toNumbers();
}

// Picture and crops are cleared before the company is checked, so choosing no company leaves
// neither behind from the previous one.
void TfrmTerzistiEttaro::cbAzDoveClick() {
    imgAzienda->clear();
    cbColtura->clear();
    const qint64 dove = idOf(cbAzDove);
    if (dove > 0) {
        const QString format =
            getFieldsWhere(QStringLiteral("FORMATO_FILE"), QStringLiteral("AZIENDA"), Where().eq(QStringLiteral("ID"), dove));
        if (!format.isEmpty())
            loadImgDB(imgAzienda, accountUtente(), QStringLiteral("AZIENDA"), dove, dove, format, QStringLiteral("IMG1"));
        // The blank first row becomes the current one and reads as id 0, so the land lists stay
        // empty until the user picks a crop.
        cbColtura->addItem(QString(), QVariant());
        for (const auto& [id, name] : cropTypesOf(dove))
            cbColtura->addItem(name, id);
    }
    completaTerreni();
}

void TfrmTerzistiEttaro::completaTerreni() {
    // The former value is restored instead of plain false: within showEvent the flag has to stay
    // up after this call, while after a user's choice it goes down and the surface is refreshed.
    const bool wasLoading = m_loading;
    m_loading = true;
    clbPoderi->clear();
    clbAppezza->clear();
    if (idOf(cbAzDove) > 0 && idOf(cbColtura) > 0)
        land::Fill_CLB_Podere_Apz_OBJ(clbPoderi, clbAppezza, idOf(cbAzDove), idOf(cbColtura), QVariant(), true, false,
                                      false, true, dtpDaData->date());
    m_loading = wasLoading;
    if (!m_loading)
        UpdatePlantationArea();
}

// The fields are read before setPlots so that the entry works with the current unit and price, and
// the figures are shown afterwards. The surface is written the Italian way: 12500 appears as
// 12.500.
void TfrmTerzistiEttaro::UpdatePlantationArea() {
    fromControls();
    m_entry.setPlots(checkedIds(clbAppezza));
    lbSuperficie->setText(QLocale(QLocale::Italian).toString(m_entry.surface.toInteger()));
    toNumbers();
}

// A new start date first pulls the end date to the same day, so it is not checked against the old
// end: with 3 to 10 on screen, changing the start to 5 gives 5 to 5. If the entry refuses the
// range, both fields return to the dates it holds, and the day count is shown in either case.
void TfrmTerzistiEttaro::dtpDaDataCloseUp(bool start) {
    if (start)
        dtpaData->setDate(dtpDaData->date());
    if (!m_entry.setRange(dtpDaData->date(), dtpaData->date(), Clock::today())) {
        dtpDaData->setDate(m_entry.from);
        dtpaData->setDate(m_entry.to);
    }
    eGG->setText(QString::number(m_entry.days));
}

void TfrmTerzistiEttaro::btInsModLavorazioneClick() {
    fromControls();
    m_entry.setRange(dtpDaData->date(), dtpaData->date(), Clock::today());
    // Assigned directly and not through setPlots, which can change quantity and total: what is
    // stored is the figures as they stand in the fields.
    m_entry.plots = checkedIds(clbAppezza);
    // When the store does not succeed the form is left as it is, with the info line, caption and
    // grid untouched, so the user can correct and retry.
    if (!m_entry.store())
        return;
    lbInfo->setText(m_entry.info);
    setCaption();
    refreshStored();
}

// Starts a new entry but leaves the choices, dates, land and figures on screen, so that similar
// works can follow one another. The grid's cells index m_stored, so list and model have to be
// emptied together.
void TfrmTerzistiEttaro::nuovoClick() {
    m_entry.nuovo();
    eNote->clear();
    lbInfo->clear();
    m_stored.clear();
    mGiaInseriti->clear();
    setCaption();
}

// The model receives a row count and a function that reads m_stored later, at each drawing.
// m_stored must therefore not change without a setRows or clear that goes with it.
void TfrmTerzistiEttaro::refreshStored() {
    m_stored = m_entry.storedRows();
    // The grid asks each cell when it draws it: one reset for any number of works.
    mGiaInseriti->setRows(int(m_stored.size()), [this](int row, int column, int role) -> QVariant {
        const QVariantMap& r = m_stored[row];
        // Surface, quantity and cost are aligned to the right, as numbers.
        const bool right = column == 5 || column == 7 || column == 8;
        if (role == Qt::TextAlignmentRole)
            return right ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        // A field missing from the row gives an empty variant, hence an empty cell.
        auto v = [&r](const char* field) { return r.value(QLatin1String(field)); };
        switch (column) {
        case 0: return v("NOME_TERZISTA").toString();
        case 1: return v("DATA_LAVORAZIONE").toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case 2: return v("NOME_AZ_DOVE").toString();
        case 3: return v("NOME_AZ_ADD").toString();
        case 4: return v("NOME_LAVO").toString();
        case 5: { // whole m², also past what the program computes with
            const db::StoredFigure f = db::figure(v("SUPERFICIE"));
            return f.isRead() ? QLocale(QLocale::Italian).toString(f.value().toInteger()) : f.shown(0);
        }
        case 6: return v("UM").toString();
        case 7: return quantityShown(v("QUANTITA"));
        case 8: return ftos(v("COSTO_TOTALE"));
        case 9: return v("NOME_LUOGO").toString();
        default: return {};
        }
    });
    dbgGiaInseriti->resizeColumnsToContents();
}

// Mode and grouping are set between construction and exec, because showEvent reads both at the
// first show. Any mode other than Insert opens as an edit. The result is the dialog's own exec
// code.
int openTerzistiEttaro(const OpenRequest& request) {
    TfrmTerzistiEttaro f(request.owner);
    const bool edit = request.mode != OpenMode::Insert;
    f.frmSTATO = edit ? QStringLiteral("MODIFICA") : QStringLiteral("INSERIMENTO");
    if (edit)
        f.eRaggruppamento->setText(request.args.value(QStringLiteral("raggruppamento")).toString());
    return f.exec();
}

// Members are destroyed before the base class deletes the child widgets, so without this the grid
// would for a while outlive the rows its cells read.
TfrmTerzistiEttaro::~TfrmTerzistiEttaro() {
    mGiaInseriti->clear();
}

} // namespace orv::contractors
