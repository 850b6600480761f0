/*
 * Lets the user keep treatment models: their name, crop, farms, plots, surface kind and
 * certifications. ModelliLogic holds the models in memory with the index of the current one,
 * writes each change through modelq and then copies it into that memory; ModelsTab builds the
 * widgets, passes on the user's actions and redraws from the logic. The farm and plot lists are
 * shared, since the logic fills and reads the very widgets the tab shows. Two flags keep
 * programmed changes from passing for the user's: m_filling in the tab and fgNoUpdAreModelli in
 * the logic.
 */
#include "notebook/planned/ModelsTab.h"
#include "toolkit/pictures/Images.h"
#include "notebook/planned/ModelsQueries.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "land/lookups/LandPickers.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/window/OwnGround.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

// Blank and "FALSE" in any case count as not set; other text, such as "TRUE", counts as set.
bool flagSet(const QVariant& v) {
    const QString t = v.toString().trimmed();
    return !t.isEmpty() && t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
}

void report(const DbError& e) { Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error); }

// Returns the ids of the ticked entries and puts their number in n.
QString checkedIds(const QListWidget* clb, int& n) {
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    return ids;
}

} // namespace

// The logic borrows both lists and does not delete them; they must outlive its last call.
ModelliLogic::ModelliLogic(QListWidget* clbPoderi, QListWidget* clbApz) : m_farms(clbPoderi), m_plots(clbApz) {}

// One hectare is 10000 square metres, so 12500 gives 1.25 in the brackets. The gap parameter is
// the space between the two figures.
QString ModelliLogic::surfaceText(const Decimal& mq, const char* gap) {
    return QStringLiteral("Superficie mq. ") + mq.toItalian(0) + QLatin1String(gap) + QStringLiteral("(Ha ") +
           (mq / Decimal(10000)).toItalian(2) + QStringLiteral(")");
}

QString ModelliLogic::surfaceText(const QVariant& stored) {
    // A surface past what the program computes with shows whole, without
    // the hectares it cannot work out.
    const db::StoredFigure mq = db::figure(stored);
    return mq.isRead() ? surfaceText(mq.value()) : QStringLiteral("Superficie mq. ") + mq.shown(0);
}

// The conventional icon needs both columns blank. A text without "TRUE", such as "FALSE",
// therefore gives neither its own icon nor the conventional one in the grid.
ModelliLogic::GridIcons ModelliLogic::gridIcons(const QVariantMap& m) {
    GridIcons g;
    g.bio = m.value(S("BIO")).toString().contains(QLatin1String("TRUE"), Qt::CaseInsensitive);
    g.sqnpi = m.value(S("SQNPI")).toString().contains(QLatin1String("TRUE"), Qt::CaseInsensitive);
    g.conv = m.value(S("BIO")).toString().trimmed().isEmpty() && m.value(S("SQNPI")).toString().trimmed().isEmpty();
    return g;
}

// The current model is found again by id, because a name added or changed can move it to another
// position in the sorted list.
void ModelliLogic::reload() {
    const qint64 keep = currentId();
    models = modelq::models();
    selectId(keep);
}

// Makes the model with this id current. An unknown id, such as 0 when nothing was selected, falls
// back to the first model; an empty list gives -1.
void ModelliLogic::selectId(qint64 id) {
    current = models.isEmpty() ? -1 : 0;
    for (int i = 0; i < models.size(); ++i)
        if (models[i].value(S("ID")).toLongLong() == id)
            current = i;
}

// An index out of range gives an empty map, and currentId() then reads 0. The changing methods
// rely on this when they test for an id of zero or less before touching models[current].
QVariantMap ModelliLogic::currentModel() const {
    return current >= 0 && current < models.size() ? models[current] : QVariantMap();
}

qint64 ModelliLogic::currentId() const { return currentModel().value(S("ID")).toLongLong(); }

// Crop 0 means no crop restriction and is passed on as a null variant. The crop member has to be
// set before this call.
void ModelliLogic::fillFarms() {
    land::Fill_CLB_Podere_Apz_OBJ(m_farms, nullptr, QVariant(), crop > 0 ? QVariant(crop) : QVariant(), QVariant(),
                                  false, false, true, true, Clock::today());
}

// Rebuilds the plot list for the given farms. The list is cleared first, so an empty id list
// leaves no plots shown, and ticks are lost unless the caller restores them as farmsTicked does.
void ModelliLogic::fillPlotsFromFarms(const QString& farmIds) {
    m_plots->clear();
    if (farmIds.trimmed().isEmpty())
        return;
    land::Fill_CLB_APZ_From_PODERI_OBJ(nullptr, m_plots, farmIds, QVariant(), crop > 0 ? QVariant(crop) : QVariant(),
                                       QVariant(), false, false, false, surfaceKind == QLatin1String("BUFFER"),
                                       Clock::today());
}

// For the current model's icons "FALSE" counts as unset, so the conventional icon shows whenever
// neither certification is set.
void ModelliLogic::icons(const QVariantMap& m) {
    iconSqnpi = flagSet(m.value(S("SQNPI")));
    iconBio = flagSet(m.value(S("BIO")));
    iconConv = !iconSqnpi && !iconBio;
}

// Makes a row current and loads its crop, land and labels. The order matters: the crop limits the
// farms, the farms decide which plots are listed, and entries can be ticked only once they are in
// the lists.
void ModelliLogic::display(int row) {
    if (row < 0 || row >= models.size())
        return;
    current = row;
    // While this is false, UpdatePlantationAreaModelli returns at once, so half-filled lists
    // cannot be stored as the model's land. It is set back at the end.
    fgNoUpdAreModelli = false;
    const QVariantMap m = models[row];
    crop = m.value(S("TIPO_COLTURA")).toLongLong();
    fillFarms();
    const QString farms = m.value(S("PODERI_IDS")).toString().trimmed();
    // The stored places decide whether the model has land; farms and plots are not tested
    // separately.
    if (!m.value(S("LUOGHI_IDS")).toString().trimmed().isEmpty()) {
        fillPlotsFromFarms(farms);
        Check_CLB_fromSTR_OBJ(m_farms, farms);
        Check_CLB_fromSTR_OBJ(m_plots, m.value(S("APPEZZAMENTI_IDS")).toString());
        // The counts come from the stored lists, not from the ticks, so an id no longer offered by
        // the widgets is still counted.
        lbNPoderi = QString::number(splitIdList(farms).size());
        lbNApz = QString::number(splitIdList(m.value(S("APPEZZAMENTI_IDS")).toString()).size());
        lbMqModelli = surfaceText(m.value(S("SUPERFICIE")));
    } else {
        int n = 0;
        QString all;
        get_N_IDS_OBJ(m_farms, n, all);
        // Every plot of the crop, none ticked.
        QStringList ids;
        // Takes the id of every listed farm, ticked or not, because fillPlotsFromFarms works from
        // ids and not from ticks.
        for (int i = 0; i < m_farms->count(); ++i)
            ids << TStringObject{stringObject(m_farms->item(i))}.id();
        fillPlotsFromFarms(ids.join(QLatin1Char(',')));
        clbCheckAllNone(m_farms, false, false);
        clbCheckAllNone(m_plots, false, false);
        lbNPoderi = lbNApz = QStringLiteral("0");
        lbMqModelli = QStringLiteral("Superficie mq. 0");
    }
    lbColtura = crop > 0 ? QStringLiteral("COLTURA DEL MODELLO") : QStringLiteral("TUTTE LE COLTURE");
    icons(m);
    fgNoUpdAreModelli = true;
}

// Stores the land now ticked: places, farms, plots, surface and surface kind go into one update,
// so they stay consistent with one another. It does nothing while display is filling the lists or
// when there is no current model.
void ModelliLogic::UpdatePlantationAreaModelli() {
    if (!fgNoUpdAreModelli || currentId() <= 0)
        return;
    int nPlots = 0, nFarms = 0;
    const QString plots = checkedIds(m_plots, nPlots);
    QVariantMap v;
    Decimal surface;
    v[S("TIPO_SUPERFICIE")] = surfaceKind;
    // The plots decide. Farms ticked without any plot are not stored: the three lists become null
    // and the surface stays zero.
    if (nPlots > 0) {
        const QString farms = checkedIds(m_farms, nFarms);
        // The places are not ticked by the user but derived from the farms. They must be stored
        // with them, because display looks at the places to tell whether the model has land.
        const QString places = modelq::placesOfFarms(farms);
        v[S("LUOGHI_IDS")] = places.isEmpty() ? QVariant() : QVariant(places);
        v[S("PODERI_IDS")] = farms;
        v[S("APPEZZAMENTI_IDS")] = plots;
        surface = land::getArea_OBJ(crop > 0 ? QString::number(crop) : QString(), QString(), QStringLiteral("0"),
                                    m_plots, QString(), surfaceKind);
    } else {
        v[S("LUOGHI_IDS")] = QVariant();
        v[S("PODERI_IDS")] = QVariant();
        v[S("APPEZZAMENTI_IDS")] = QVariant();
    }
    v[S("SUPERFICIE")] = surface.toVariant();
    // Labels and memory change only after the write has gone through; on an error they keep the
    // values last stored.
    try {
        modelq::updateModel(currentId(), v);
    } catch (const DbError& e) {
        report(e);
        return;
    }
    lbNPoderi = QString::number(nPlots > 0 ? nFarms : 0);
    lbNApz = QString::number(nPlots);
    lbMqModelli = surfaceText(surface, "   ");
    // Copying the stored values into the current model lets the grid be redrawn without reading
    // the database again.
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        models[current][it.key()] = it.value();
}

// Runs after any change of the farms or of the surface kind: the plot list is rebuilt for the
// ticked farms, the earlier plot ticks are put back and the result is stored. With plots 4 and 9
// ticked and the farm of 9 removed, only 4 can be ticked again.
void ModelliLogic::farmsTicked() {
    // The plots still listed keep their ticks.
    int n = 0;
    // The ticks have to be read before the plot list is rebuilt, since rebuilding clears it.
    const QString ticked = checkedIds(m_plots, n);
    const QString farms = checkedIds(m_farms, n);
    fillPlotsFromFarms(farms);
    Check_CLB_fromSTR_OBJ(m_plots, ticked);
    UpdatePlantationAreaModelli();
}

// The kind affects which plots are listed and how the surface is worked out, so the whole path of
// a farm change is run again.
void ModelliLogic::chooseSurfaceKind(const QString& kind) {
    surfaceKind = kind;
    farmsTicked();
}

// When the farms are unticked the plots are emptied first; farmsTicked then finds no ticks to
// restore and stores a model without land.
void ModelliLogic::tickAllFarms(bool on) {
    if (!on)
        m_plots->clear();
    clbCheckAllNone(m_farms, on, false);
    farmsTicked();
}

void ModelliLogic::tickAllPlots(bool on) {
    clbCheckAllNone(m_plots, on, false);
    UpdatePlantationAreaModelli();
}

// Gives the model another crop, or none for id 0. The crop is written by itself first; the farms
// offered for it are then loaded and the land is stored empty in a second write.
void ModelliLogic::chooseCrop(qint64 cropId) {
    if (currentId() <= 0)
        return;
    crop = cropId;
    try {
        modelq::updateModel(currentId(), {{S("TIPO_COLTURA"), crop > 0 ? QVariant(crop) : QVariant()}});
    } catch (const DbError& e) {
        report(e);
        return;
    }
    models[current][S("TIPO_COLTURA")] = crop > 0 ? QVariant(crop) : QVariant();
    lbColtura = crop > 0 ? QStringLiteral("COLTURA DEL MODELLO") : QStringLiteral("TUTTE LE COLTURE");
    fillFarms();
    // A new crop empties the model's land.
    tickAllFarms(false);
}

// Switches a certification column between null and "TRUE". Any text that is not blank is cleared,
// so the first press on such a column always switches towards null.
void ModelliLogic::toggle(const char* column) {
    if (currentId() <= 0)
        return;
    const QVariant now = models[current].value(S(column));
    const QVariant next = now.toString().trimmed().isEmpty() ? QVariant(QStringLiteral("TRUE")) : QVariant();
    try {
        modelq::updateModel(currentId(), {{S(column), next}});
    } catch (const DbError& e) {
        report(e);
        return;
    }
    models[current][S(column)] = next;
    icons(models[current]);
}

// Answers an empty text when the name fits its column, otherwise the refusal to show. The name is
// trimmed first because the trimmed form is what gets stored.
QString ModelliLogic::overlongName(const QString& name) {
    const QString no = overlongForColumn(kNameCaption, name.trimmed(), nameColumn());
    return no.isEmpty() ? no : no + QStringLiteral(" Nulla è stato registrato.");
}

ColumnRef ModelliLogic::nameColumn() {
    return ColumnRef{DbRole::Main, QStringLiteral("TIPO_TRATTAMENTO"), QStringLiteral("NOME")};
}

// Creates a model and makes it current. Blank and overlong names are refused before the database
// is touched; false means that the caller should leave its view alone.
bool ModelliLogic::insert(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- NOME DEL MODELLO\r\n"),
                                     Prompter::Kind::Warning);
        return false;
    }
    if (const QString no = overlongName(n); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    qint64 id = 0;
    try {
        id = modelq::insertModel(n);
        // Reading all models again puts the new one in its place by name; it is then found by its
        // id, not by position.
        models = modelq::models();
    } catch (const DbError& e) {
        report(e);
        return false;
    }
    selectId(id);
    display(current);
    return true;
}

// Stores a new name. False covers both a refusal and a name that has not changed, so a caller who
// needs to tell them apart must compare the names first, as the row panel's callback does.
bool ModelliLogic::rename(const QString& name) {
    const QString n = name.trimmed();
    if (currentId() <= 0 || n == models[current].value(S("NOME")).toString().trimmed())
        return false;
    if (n.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- NOME DEL MODELLO\r\n"),
                                     Prompter::Kind::Warning);
        return false;
    }
    if (const QString no = overlongName(n); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    try {
        modelq::updateModel(currentId(), {{S("NOME"), n}});
    } catch (const DbError& e) {
        report(e);
        return false;
    }
    // The model keeps its position although the list was sorted by name; a later reload sorts it
    // again.
    models[current][S("NOME")] = n;
    return true;
}

// Deletes the current model. Use by treatments is tested before the confirmation is asked, so the
// user is not asked about a deletion that would be refused.
bool ModelliLogic::remove() {
    const qint64 id = currentId();
    if (id <= 0)
        return false;
    try {
        if (modelq::rowsUsingModel(id) > 0) {
            Prompter::instance().message(QStringLiteral("Il Modello è usato da Trattamenti: Eliminazione Impossibile."),
                                         Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(QStringLiteral("Vuoi Veramente cancellare il Modello Selezionato?")))
            return false;
        modelq::deleteModel(id);
        models = modelq::models();
    } catch (const DbError& e) {
        report(e);
        return false;
    }
    // The index stays where it was, which selects the model that followed the deleted one.
    // Deleting the last of five, index 4, leaves four models and gives min(4, 3) = 3.
    current = models.isEmpty() ? -1 : std::min(current, int(models.size()) - 1);
    if (current >= 0)
        display(current);
    return true;
}

// ---- The tab -------------------------------------------------------------------

ModelsTab::ModelsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsModelli"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 3);
    auto* title = new QLabel(QStringLiteral("MODELLI DI TRATTAMENTO PROGRAMMATO"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    left->addWidget(title);
    auto* info = new QLabel(QStringLiteral("IL MODELLO permette di salvare le SUPERFICI, le COLTURE e le CERTIFICAZIONI che "
                                           "si ripetono.\nIl Modello può essere richiamato nei TRATTAMENTI per migliorare "
                                           "gli INSERIMENTI o MODIFICHE."),
                            this);
    info->setWordWrap(true);
    info->setStyleSheet(QStringLiteral("color: yellow; background: #34373e; padding: 4px"));
    left->addWidget(info);
    // The order of these six columns is the one refreshGrid fills by number; a column added or
    // moved has to change in both places.
    dbgModelli = new QTableWidget(0, 6, this);
    dbgModelli->setObjectName(QStringLiteral("dbgModelli"));
    dbgModelli->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Coltura"), QStringLiteral("CONV."),
                                           QStringLiteral("BIO"), QStringLiteral("SQNPI"), QStringLiteral("Superficie")});
    dbgModelli->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgModelli->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgModelli->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name takes what the crop, the three pictures and the surface leave:
    // the pictures' columns as narrow as their headings (the grid rule raises
    // them), the crop and the surface as wide as their texts once filled.
    dbgModelli->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 6; ++c)
        dbgModelli->setColumnWidth(c, 30);
    dbgModelli->verticalHeader()->hide();
    left->addWidget(dbgModelli, 1);
    auto* nav = new QHBoxLayout;
    btNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    btModifica = new QPushButton(QStringLiteral("Modifica"), this);
    btElimina = new QPushButton(QStringLiteral("Elimina"), this);
    for (QPushButton* b : {btNuovo, btModifica, btElimina}) {
        // In a dialog an auto-default button can be pressed by Enter, which here would act while
        // the user is only finishing a name.
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch();
    left->addLayout(nav);

    auto* gb = new QGroupBox(QString(), this);
    gb->setObjectName(QStringLiteral("gbPoderiModello"));
    root->addWidget(gb, 4);
    auto* g = new QGridLayout(gb);
    g->addWidget(new QLabel(QStringLiteral("NOME DEL MODELLO"), gb), 0, 0);
    eNomeModello = new QLineEdit(gb);
    eNomeModello->setObjectName(QStringLiteral("eNomeModello"));
    // The apostrophe, the double quote, "<" and ">" are refused.
    refuseMarkup(eNomeModello);
    // The field takes the same column and caption as overlongName, so the limit while typing and
    // the check before storing speak of the same thing.
    bindTextToColumn(eNomeModello, ModelliLogic::nameColumn(), ModelliLogic::kNameCaption);
    g->addWidget(eNomeModello, 0, 1, 1, 3);
    lbColturaModelli = new QLabel(gb);
    g->addWidget(lbColturaModelli, 1, 0);
    cbColturaModelli = new QComboBox(gb);
    cbColturaModelli->setObjectName(QStringLiteral("cbColturaModelli"));
    g->addWidget(cbColturaModelli, 1, 1, 1, 2);
    imgColturaModelli = new QLabel(gb);
    imgColturaModelli->setObjectName(QStringLiteral("imgColturaModelli"));
    imgColturaModelli->setFixedSize(32, 32);
    imgColturaModelli->setScaledContents(true);
    g->addWidget(imgColturaModelli, 1, 3, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("SCEGLI I PODERI E GLI APPEZZAMENTI CHE COMPONGONO IL MODELLO"), gb), 2, 0, 1, 4);
    clbPoderiModello = new QListWidget(gb);
    clbPoderiModello->setObjectName(QStringLiteral("clbPoderiModello"));
    clbAppezzaModelli = new QListWidget(gb);
    clbAppezzaModelli->setObjectName(QStringLiteral("clbAppezzaModelli"));
    // The land marks are painted in light colours on the lists' dark ground.
    for (QListWidget* clb : {clbPoderiModello, clbAppezzaModelli}) {
        land::evidenziaTerreniNonAttivi_OBJ(clb);
        setOwnGround(clb, QColor(52, 55, 62));
    }
    g->addWidget(clbPoderiModello, 3, 0, 1, 2);
    g->addWidget(clbAppezzaModelli, 3, 2, 1, 2);
    auto tn = [gb](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), gb);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMaximumWidth(30);
        return b;
    };
    auto* btPoderiModelliT = tn("btPoderiModelliT", "T");
    auto* btPoderiModelliN = tn("btPoderiModelliN", "N");
    auto* btApzModelliT = tn("btApzModelliT", "T");
    auto* btApzModelliN = tn("btApzModelliN", "N");
    lbNPoderiModelli = new QLabel(QStringLiteral("0"), gb);
    lbNApzModelli = new QLabel(QStringLiteral("0"), gb);
    auto* rowF = new QHBoxLayout;
    rowF->addWidget(btPoderiModelliT);
    rowF->addWidget(btPoderiModelliN);
    rowF->addWidget(new QLabel(QStringLiteral("PODERI  N."), gb));
    rowF->addWidget(lbNPoderiModelli);
    rowF->addStretch();
    g->addLayout(rowF, 4, 0, 1, 2);
    auto* rowA = new QHBoxLayout;
    rowA->addWidget(btApzModelliT);
    rowA->addWidget(btApzModelliN);
    rowA->addWidget(new QLabel(QStringLiteral("APZ  N."), gb));
    rowA->addWidget(lbNApzModelli);
    rowA->addStretch();
    g->addLayout(rowA, 4, 2, 1, 2);
    lbMqModelli = new QLabel(gb);
    lbMqModelli->setObjectName(QStringLiteral("lbMqModelli"));
    g->addWidget(lbMqModelli, 5, 0, 1, 4);
    rbSoloBufferTerrModello = new QRadioButton(QStringLiteral(" Solo Buffer"), gb);
    rbSoloBufferTerrModello->setToolTip(QStringLiteral("Solo Superfici  BUFFER"));
    rbNoBufferTerrModello = new QRadioButton(QStringLiteral(" NO Buffer"), gb);
    rbNoBufferTerrModello->setToolTip(QStringLiteral("Solo Superfici  NO BUFFER"));
    rbTuttiTerrModello = new QRadioButton(QStringLiteral("TUTTI"), gb);
    rbTuttiTerrModello->setToolTip(QStringLiteral("Tutta la Superficie - BUFFER e NON BUFFER"));
    // Set before the handlers are connected and before m_logic exists, so this initial choice
    // stores nothing.
    rbTuttiTerrModello->setChecked(true);
    auto* rowR = new QHBoxLayout;
    for (QRadioButton* r : {rbSoloBufferTerrModello, rbNoBufferTerrModello, rbTuttiTerrModello})
        rowR->addWidget(r);
    rowR->addStretch();
    g->addLayout(rowR, 6, 0, 1, 4);
    auto* gbTipo = new QGroupBox(QStringLiteral("DEFINISCI IL TIPO DI MODELLO"), gb);
    auto* rowT = new QHBoxLayout(gbTipo);
    btSQNPI = new QPushButton(QStringLiteral("SQNPI"), gbTipo);
    btBIO = new QPushButton(QStringLiteral("BIO"), gbTipo);
    imgSQNPAzi = new QLabel(gbTipo);
    imgBioAzi = new QLabel(gbTipo);
    imgConvAzi = new QLabel(gbTipo);
    // The icon numbers are the ones refreshGrid uses for the same three markings, so panel and
    // grid show the same pictures.
    imgSQNPAzi->setPixmap(gridIcon(8));
    imgBioAzi->setPixmap(gridIcon(2));
    imgConvAzi->setPixmap(gridIcon(3));
    for (QWidget* w : std::initializer_list<QWidget*>{btSQNPI, btBIO, imgSQNPAzi, imgBioAzi, imgConvAzi})
        rowT->addWidget(w);
    rowT->addStretch();
    g->addWidget(gbTipo, 7, 0, 1, 4);
    g->setRowStretch(3, 1);

    // The logic takes the two list pointers, so it can be created only after the lists and must
    // exist before a handler runs.
    m_logic = std::make_unique<ModelliLogic>(clbPoderiModello, clbAppezzaModelli);

    // ---- Wiring ----
    connect(dbgModelli, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Rows selected by the code itself are ignored through m_filling, and so is a move within
        // the current row, for example to another column.
        if (!m_filling && row >= 0 && row != m_logic->current) {
            // A change of row the panel did not see coming posts the name
            // too; refused, the list stays on the model.
            if (m_rows && !m_rows->post()) {
                // Putting the selection back raises the same signal again; the flag stops that
                // call from posting the refused name a second time.
                m_filling = true;
                dbgModelli->setCurrentCell(m_logic->current, 0);
                m_filling = false;
                return;
            }
            m_logic->display(row);
            showCurrent();
        }
    });
    connect(clbPoderiModello, &QListWidget::itemChanged, this, [this] {
        if (m_filling)
            return;
        // farmsTicked rebuilds and ticks the plot list; without the flag those item changes would
        // be taken for ticks by the user and stored one by one.
        m_filling = true;
        m_logic->farmsTicked();
        m_filling = false;
        refreshGrid();
    });
    connect(clbAppezzaModelli, &QListWidget::itemChanged, this, [this] {
        if (m_filling)
            return;
        m_logic->plotsTicked();
        refreshGrid();
    });
    // Connects a button to a change of many ticks. The flag covers the whole change, so the item
    // signals it raises are ignored and the logic stores the result once. The function is captured
    // by copy because the handler outlives this constructor.
    auto bulk = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            m_filling = true;
            f();
            m_filling = false;
            refreshGrid();
        });
    };
    bulk(btPoderiModelliT, [this] { m_logic->tickAllFarms(true); });
    bulk(btPoderiModelliN, [this] { m_logic->tickAllFarms(false); });
    bulk(btApzModelliT, [this] { m_logic->tickAllPlots(true); });
    bulk(btApzModelliN, [this] { m_logic->tickAllPlots(false); });
    // The second value of each pair is the text that goes into TIPO_SUPERFICIE and that the logic
    // compares with "BUFFER", so it must not be translated or reworded with the button.
    for (auto [rb, kind] : {std::pair{rbSoloBufferTerrModello, "BUFFER"}, {rbNoBufferTerrModello, "NO BUFFER"},
                            {rbTuttiTerrModello, "TUTTE"}}) {
        const QString k = QString::fromLatin1(kind);
        connect(rb, &QRadioButton::toggled, this, [this, k](bool on) {
            // Choosing one radio button also switches another off, and both send toggled; acting
            // only on the one switched on stores the kind once.
            if (!on || m_filling)
                return;
            m_filling = true;
            m_logic->chooseSurfaceKind(k);
            m_filling = false;
            refreshGrid();
        });
    }
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // showCurrent can set the crop without starting a change here.
    connect(cbColturaModelli, qOverload<int>(&QComboBox::activated), this, [this] {
        m_filling = true;
        m_logic->chooseCrop(cbColturaModelli->currentData().toLongLong());
        m_filling = false;
        refreshGrid();
    });
    connect(btBIO, &QPushButton::clicked, this, [this] {
        m_logic->toggleBio();
        refreshGrid();
    });
    connect(btSQNPI, &QPushButton::clicked, this, [this] {
        m_logic->toggleSqnpi();
        refreshGrid();
    });
    // The name typed is stored when the field is left, and before another
    // model, a button, a tick, a choice, another tab or the window's close
    // act; refused (told naming the field), they do nothing.
    m_rows = new RowPanel(this, {eNomeModello}, [this] {
        // True tells the panel that nothing stands in the way. The unchanged name has to be
        // answered here, since rename returns false for it and that would look like a refusal.
        if (m_logic->currentId() <= 0 ||
            eNomeModello->text().trimmed() == m_logic->currentModel().value(S("NOME")).toString().trimmed())
            return true;
        if (!m_logic->rename(eNomeModello->text()))
            return false;
        refreshGrid();
        return true;
    });
    m_rows->guardRows(dbgModelli);
    m_rows->guardActions({btNuovo, btModifica, btElimina, btBIO, btSQNPI, cbColturaModelli, clbPoderiModello,
                          clbAppezzaModelli, rbSoloBufferTerrModello, rbNoBufferTerrModello, rbTuttiTerrModello,
                          btPoderiModelliT, btPoderiModelliN, btApzModelliT, btApzModelliN});
    // Leaving the field or pressing Enter stores the name; the result is not needed here, because
    // a refusal has already been told.
    connect(eNomeModello, &QLineEdit::editingFinished, this, [this] { m_rows->post(); });
    connect(btNuovo, &QPushButton::clicked, this, [this] {
        const std::optional<QString> name = askTextForColumn(QStringLiteral("NUOVO MODELLO"), QStringLiteral("NOME DEL MODELLO"),
                                                             ModelliLogic::kNameCaption, ModelliLogic::nameColumn());
        if (!name)
            return;
        // insert ends in display, which fills both land lists; the flag keeps those changes from
        // being stored as ticks. It is lifted before the grid is redrawn.
        m_filling = true;
        const bool ok = m_logic->insert(*name);
        m_filling = false;
        if (ok) {
            refreshGrid();
            showCurrent();
            eNomeModello->setFocus();
        }
    });
    // Opens no editor of its own: the name is changed in the panel's field and stored when that
    // field is left.
    connect(btModifica, &QPushButton::clicked, this, [this] {
        eNomeModello->setFocus();
        eNomeModello->selectAll();
    });
    connect(btElimina, &QPushButton::clicked, this, [this] {
        // After a deletion the logic displays the model that takes the place, filling the land
        // lists under this flag. A refused or failed deletion leaves grid and panel as they are.
        m_filling = true;
        const bool ok = m_logic->remove();
        m_filling = false;
        if (ok) {
            refreshGrid();
            showCurrent();
        }
    });
}

ModelsTab::~ModelsTab() = default;

// Loads the crops and the models anew and shows the current one. Reading and display share one
// try, so an error is told once and the tab is still redrawn from whatever the logic holds.
void ModelsTab::onShow() {
    m_filling = true;
    cbColturaModelli->clear();
    // The blank entry with id 0 stands for no crop; chooseCrop stores it as null. It must stay
    // first, since showCurrent falls back to index 0.
    cbColturaModelli->addItem(QString(), qint64(0));
    try {
        ListSource src(QStringLiteral("TIPO_COLTURA"));
        src.columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
        for (const QVariantList& r : src.rows())
            cbColturaModelli->addItem(r.value(1).toString(), r.value(0).toLongLong());
        // The models are reloaded before display, because display takes the row from the list in
        // memory.
        m_logic->reload();
        if (m_logic->current >= 0)
            m_logic->display(m_logic->current);
    } catch (const DbError& e) {
        report(e);
    }
    m_filling = false;
    refreshGrid();
    showCurrent();
}

// Redraws the grid and the labels from the models in memory, without a query. It ends with
// m_filling off whatever it was before, so a guarded step that is still running must not call it
// halfway.
void ModelsTab::refreshGrid() {
    m_filling = true;
    const auto& models = m_logic->models;
    dbgModelli->setRowCount(int(models.size()));
    for (int r = 0; r < models.size(); ++r) {
        const QVariantMap& m = models[r];
        const ModelliLogic::GridIcons icons = ModelliLogic::gridIcons(m);
        // Fills one cell; an icon of -1 means none. The table owns its items and deletes the one
        // that setItem replaces.
        auto set = [&](int c, const QString& text, int icon = -1) {
            auto* item = new QTableWidgetItem(text);
            if (icon >= 0)
                item->setIcon(QIcon(gridIcon(icon)));
            dbgModelli->setItem(r, c, item);
        };
        set(0, m.value(S("NOME")).toString());
        set(1, m.value(S("NOME_COLTURA")).toString());
        set(2, QString(), icons.conv ? 3 : -1);
        set(3, QString(), icons.bio ? 2 : -1);
        set(4, QString(), icons.sqnpi ? 8 : -1);
        auto* s = new QTableWidgetItem(db::figure(m.value(S("SUPERFICIE"))).shown(0));
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbgModelli->setItem(r, 5, s);
    }
    // The crop and surface columns are fitted after all rows are filled, since their width depends
    // on the texts.
    for (const int c : {1, 5})
        dbgModelli->resizeColumnToContents(c);
    // Selects the logic's current row again. The flag is still on, so this does not load the model
    // a second time.
    if (m_logic->current >= 0)
        dbgModelli->setCurrentCell(m_logic->current, 0);
    m_filling = false;
    syncLabels();
}

// Puts the current model's name and crop into the panel's fields. Without a model the name becomes
// empty. Like refreshGrid it leaves m_filling off.
void ModelsTab::showCurrent() {
    m_filling = true;
    const QVariantMap m = m_logic->currentModel();
    eNomeModello->setText(m.value(S("NOME")).toString());
    // A crop that the list does not offer gives -1 and shows the blank entry; only the display
    // changes, not the stored crop.
    const int i = cbColturaModelli->findData(m_logic->crop);
    cbColturaModelli->setCurrentIndex(i < 0 ? 0 : i);
    m_filling = false;
    // Called after the name is in its field, so that the panel starts from the model now shown and
    // not from the one before.
    if (m_rows)
        m_rows->loaded();
    syncLabels();
}

// Copies the logic's texts and flags to the widgets. The logic does not know these labels, so a
// change made through it appears only once this has run, usually by way of refreshGrid.
void ModelsTab::syncLabels() {
    const ModelliLogic& l = *m_logic;
    lbNPoderiModelli->setText(l.lbNPoderi);
    lbNApzModelli->setText(l.lbNApz);
    lbMqModelli->setText(l.lbMqModelli);
    lbColturaModelli->setText(l.lbColtura);
    // The picture is loaded only when the crop differs from the last one shown, which spares a
    // load at each tick. Crop 0 clears it.
    if (l.crop != m_pictureCrop) {
        m_pictureCrop = l.crop;
        if (l.crop > 0)
            loadImgNAME(imgColturaModelli, QString(), QVariant(l.crop), QStringLiteral("TC"));
        else
            imgColturaModelli->clear();
    }
    imgBioAzi->setVisible(l.iconBio);
    imgSQNPAzi->setVisible(l.iconSqnpi);
    imgConvAzi->setVisible(l.iconConv);
}

// The parent widget, when given, owns the tab and deletes it.
QWidget* makeModelsTab(QWidget* parent) { return new ModelsTab(parent); }

} // namespace orv::notebook
