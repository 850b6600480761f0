/*
 * Builds the tab where the account's sensors are listed and the alert thresholds of the current
 * one are edited. Grid and panel share one query over SENSORI, and SensorThresholds stands between
 * the widgets and the row: an edit goes from a widget's signal into m_logic, and loadImgSensori
 * brings the row back into the widgets. m_loading is set while widgets are filled by program, so
 * that their signals are not taken for edits. m_shownRow is the source row the panel stands for,
 * and RowPanel is asked to store the typing before that row changes. The list of associable
 * sensors has to be filled before loadImgSensori can tick it.
 */
#include "monitoring/alerts/SensorsTab.h"

#include "monitoring/alerts/AlertsLogic.h"
#include "monitoring/alerts/SensorThresholds.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/SteadyLayout.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <tuple>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

NamedQueryDef sensorsDef() {
    NamedQueryDef d;
    d.name = QStringLiteral("SQLSensori");
    // The order by ID decides which sensor comes first, and so which one the constructor selects
    // when the tab is built. ATTUALE_O_AVG is cast so that it arrives as text of at most 16
    // characters.
    d.sql = QStringLiteral("SELECT ID, ACCOUNT, NOME, UM, MIN_VALUE_ALERT, MAX_VALUE_ALERT, DURATA_ORE_ALERT, "
                           "N_AVVISI_GG_ALERT, TIPO_COLTURA, DA_GG_MESE, A_GG_MESE, SEND_CALL, ATTIVO, "
                           "CAST(ATTUALE_O_AVG AS VARCHAR(16)) AS ATTUALE_O_AVG, SENSORI_ASSOCIATI "
                           "FROM SENSORI WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    d.table = QStringLiteral("SENSORI");
    d.rowset = 0;
    return d;
}

// Read-only alone would still let a click or the Tab key put the cursor in the field; without a
// focus policy it also drops out of the tab order.
QLineEdit* shownOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An up and a down button one above the other beside a field, named after
// the spin (sbMinDi: sbMinDiSu, sbMinDiGiu).
QWidget* spinButtons(QWidget* parent, const char* name, QToolButton*& up, QToolButton*& down) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The height is that of the two 13-pixel buttons stacked without margins or spacing, 13 + 13 =
    // 26. Change one and the other has to follow.
    w->setFixedSize(20, 26);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Both buttons belong to the returned widget; the caller gets the pointers through up and down
    // to connect them and must not delete them.
    up = new QToolButton(w);
    up->setObjectName(QString::fromLatin1(name) + QStringLiteral("Su"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("+1"));
    down = new QToolButton(w);
    down->setObjectName(QString::fromLatin1(name) + QStringLiteral("Giu"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("-1"));
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(20, 13);
        // A click on an arrow leaves the focus where it is, so a field being typed in does not
        // fire editingFinished in the middle of the stepping.
        b->setFocusPolicy(Qt::NoFocus);
        v->addWidget(b);
    }
    return w;
}

// A field with its spin buttons beside it.
QHBoxLayout* withSpin(QLineEdit* edit, QWidget* spin) {
    // The layout is made without a parent and is owned by whichever layout the caller adds it to.
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(edit, 1);
    h->addWidget(spin, 0, Qt::AlignVCenter);
    return h;
}

} // namespace

SensorsTab::SensorsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    // The query comes first because SensorThresholds is built on it. The members are declared in
    // the same order, so on destruction the logic goes before the query it works on.
    m_sensori = std::make_unique<NamedQuery>(sensorsDef());
    m_logic = std::make_unique<SensorThresholds>(*m_sensori);
    m_sensori->open();

    auto* h = new QHBoxLayout(this);
    dbgSensori = makeListGrid(this, "dbgSensori", QStringLiteral("SENSORI"), *m_sensori,
                              {{QStringLiteral("NOME"), QStringLiteral("Sensore"), 130},
                               {QStringLiteral("UM"), QStringLiteral("UM"), 40},
                               {QStringLiteral("MIN_VALUE_ALERT"), QStringLiteral("Minore di"), 70, true},
                               {QStringLiteral("MAX_VALUE_ALERT"), QStringLiteral("Maggiore di"), 70, true},
                               {QStringLiteral("ATTUALE_O_AVG"), QStringLiteral("Valore di Rif."), 90},
                               {QStringLiteral("SEND_CALL"), QStringLiteral("Chiamata Tel."), 80},
                               {QStringLiteral("DA_GG_MESE"), QStringLiteral("Da Data"), 60},
                               {QStringLiteral("A_GG_MESE"), QStringLiteral("A Data"), 60},
                               {QStringLiteral("N_AVVISI_GG_ALERT"), QStringLiteral("N. Max Avvisi al GG"), 110},
                               {QStringLiteral("ATTIVO"), QStringLiteral("Attivo"), 50}});
    auto* left = new QVBoxLayout;
    left->addWidget(dbgSensori, 1);
    // The associations as stored, under the list.
    auto* assoc = new QHBoxLayout;
    assoc->addWidget(new QLabel(QStringLiteral("Sensori Associati"), this));
    eSensoriAssociati = shownOnly(this, "eSensoriAssociati");
    assoc->addWidget(eSensoriAssociati, 1);
    left->addLayout(assoc);
    h->addLayout(left, 3);

    auto* box = new QGroupBox(QStringLiteral("Sensore"), this);
    box->setObjectName(QStringLiteral("gbModSensori"));
    auto* v = new QVBoxLayout(box);
    auto* head = new QGridLayout;
    imgSensori = new QLabel(box);
    imgSensori->setObjectName(QStringLiteral("imgSensori"));
    imgSensori->setFixedSize(48, 48);
    imgSensori->setScaledContents(true);
    head->addWidget(imgSensori, 0, 0, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("Sensore"), box), 0, 1);
    eSensore = shownOnly(box, "eSensore");
    head->addWidget(eSensore, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Unità di Misura"), box), 1, 1);
    eUM = shownOnly(box, "eUM");
    head->addWidget(eUM, 1, 2);
    head->setColumnStretch(2, 1);
    v->addLayout(head);

    v->addWidget(new QLabel(QStringLiteral("ABILITA LA NOTIFICA QUANDO..."), box));
    auto* f = new QFormLayout;
    eMinDi = new QLineEdit(box);
    eMinDi->setObjectName(QStringLiteral("eMinDi"));
    eMagDi = new QLineEdit(box);
    eMagDi->setObjectName(QStringLiteral("eMagDi"));
    const auto sensorColumn = [](const char* column) {
        return ColumnRef{DbRole::Main, QStringLiteral("SENSORI"), QLatin1String(column)};
    };
    // A threshold may lie below zero (a temperature).
    bindFigureToColumn(eMinDi, sensorColumn("MIN_VALUE_ALERT"), QStringLiteral("Minore di"), FigureKind::Signed);
    bindFigureToColumn(eMagDi, sensorColumn("MAX_VALUE_ALERT"), QStringLiteral("Maggiore di"), FigureKind::Signed);
    QToolButton *minUp = nullptr, *minDown = nullptr, *magUp = nullptr, *magDown = nullptr;
    sbMinDi = spinButtons(box, "sbMinDi", minUp, minDown);
    sbMagDi = spinButtons(box, "sbMagDi", magUp, magDown);
    f->addRow(QStringLiteral("Minore di"), withSpin(eMinDi, sbMinDi));
    f->addRow(QStringLiteral("Maggiore di"), withSpin(eMagDi, sbMagDi));
    v->addLayout(f);

    v->addWidget(new QLabel(QStringLiteral("EFFETTUARE LA VERIFICA"), box));
    auto* f2 = new QFormLayout;
    dtpDaDataSens = new QDateEdit(box);
    dtpDaDataSens->setObjectName(QStringLiteral("dtpDaDataSens"));
    dtpADataSens = new QDateEdit(box);
    dtpADataSens->setObjectName(QStringLiteral("dtpADataSens"));
    // Both pickers keep a full QDate inside although they show no year; the year is the one
    // loadImgSensori passes to shown().
    for (QDateEdit* d : {dtpDaDataSens, dtpADataSens}) {
        d->setCalendarPopup(true);
        // The period is the same every year: day and month are what is kept.
        d->setDisplayFormat(QStringLiteral("dd/MM"));
        fitDateField(d);
    }
    f2->addRow(QStringLiteral("DA DATA"), dtpDaDataSens);
    f2->addRow(QStringLiteral("A DATA"), dtpADataSens);
    v->addLayout(f2);
    // The two radio buttons exclude each other because they share the parent box. A further radio
    // button in this box would join the same group.
    rbAttuale = new QRadioButton(QStringLiteral("Valore Corrente"), box);
    rbAttuale->setObjectName(QStringLiteral("rbAttuale"));
    rbMedio = new QRadioButton(QStringLiteral("Valore Medio del Giorno"), box);
    rbMedio->setObjectName(QStringLiteral("rbMedio"));
    v->addWidget(rbAttuale);
    v->addWidget(rbMedio);

    auto* att = new QHBoxLayout;
    lbSensATT = new QLabel(QStringLiteral("ATTIVO"), box);
    lbSensATT->setObjectName(QStringLiteral("lbSensATT"));
    imgSensAttivo = new QLabel(box);
    imgSensAttivo->setObjectName(QStringLiteral("imgSensAttivo"));
    imgSensAttivo->setFixedSize(24, 24);
    imgSensAttivo->setScaledContents(true);
    tsSensoreAttivo = new QCheckBox(QStringLiteral("SI"), box);
    tsSensoreAttivo->setObjectName(QStringLiteral("tsSensoreAttivo"));
    att->addWidget(lbSensATT);
    att->addWidget(imgSensAttivo);
    att->addWidget(tsSensoreAttivo);
    att->addStretch();
    v->addLayout(att);

    auto* n = new QHBoxLayout;
    n->addWidget(new QLabel(QStringLiteral("Numero Massimo\ndi Avvisi al Giorno"), box));
    eQuanteVolteAlGG = new QLineEdit(box);
    eQuanteVolteAlGG->setObjectName(QStringLiteral("eQuanteVolteAlGG"));
    // The kind is left at its default here, while the two thresholds ask for Signed: a count of
    // notices has no use for a minus sign.
    bindFigureToColumn(eQuanteVolteAlGG, sensorColumn("N_AVVISI_GG_ALERT"),
                       QStringLiteral("Numero Massimo di Avvisi al Giorno"));
    QToolButton *upN = nullptr, *downN = nullptr;
    tsQuanteVolteAlGG = spinButtons(box, "tsQuanteVolteAlGG", upN, downN);
    n->addLayout(withSpin(eQuanteVolteAlGG, tsQuanteVolteAlGG), 1);
    v->addLayout(n);

    lbSensoriAssociati = new QLabel(QStringLiteral("ASSOCIATO AI SENSORI"), box);
    lbSensoriAssociati->setObjectName(QStringLiteral("lbSensoriAssociati"));
    clbSensoriAssociati = new QListWidget(box);
    clbSensoriAssociati->setObjectName(QStringLiteral("clbSensoriAssociati"));
    v->addWidget(lbSensoriAssociati);
    v->addWidget(clbSensoriAssociati);
    // "ATTIVO" shows or hides the associations: their room stays, so the
    // buttons below them never move.
    keepPlaceWhenHidden({lbSensoriAssociati, clbSensoriAssociati});
    v->addLayout(confirmButtons(box, btAnnullaSensori, btConfermaSensori));
    // confirmButtons creates the two buttons and hands them back through its arguments, so they
    // can be named only after it has run.
    btConfermaSensori->setObjectName(QStringLiteral("btConfermaSensori"));
    btAnnullaSensori->setObjectName(QStringLiteral("btAnnullaSensori"));
    h->addWidget(box, 1);

    // The selection model belongs to the model the grid has now. Giving the grid another model
    // would replace it and silently end this connection. The index is invalid when the grid has no
    // current row left, hence the test.
    connect(dbgSensori->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid())
                    currentRowChanged(now.row());
            });
    // clicked is emitted for the user's click but not for setChecked, so loadImgSensori can set
    // the box without a test of m_loading here.
    connect(tsSensoreAttivo, &QCheckBox::clicked, this, [this](bool on) { sensoreAttivo(on); });
    // itemChanged is emitted for changes made by program too (data, flags, check mark), so without
    // the test filling the list would store associations.
    connect(clbSensoriAssociati, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            associazioniCambiate();
    });
    // What is typed (or stepped) goes into the pending row as it is.
    auto typed = [this](QLineEdit* e) {
        if (m_loading)
            return;
        // The field decides which setter gets the text; anything that is neither threshold is the
        // count of notices. A fourth figure field would need a branch of its own.
        if (e == eMinDi)
            m_logic->typeMin(figureFieldText(e));
        else if (e == eMagDi)
            m_logic->typeMax(figureFieldText(e));
        else
            m_logic->typeNotices(figureFieldText(e));
    };
    // textEdited leaves out changes made with setText, so showing another sensor does not come
    // back as typing.
    for (QLineEdit* e : {eMinDi, eMagDi, eQuanteVolteAlGG})
        connect(e, &QLineEdit::textEdited, this, [typed, e] { typed(e); });
    // A field left shows the figure its column keeps, the one stored.
    for (QLineEdit* e : {eMinDi, eMagDi, eQuanteVolteAlGG})
        connect(e, &QLineEdit::editingFinished, this, [this, e, typed] {
            // editingFinished also fires when a field is merely passed through. isModified is true
            // only after the user has edited, since setText resets it, so an untouched or freshly
            // loaded figure is not written.
            if (m_loading || !e->isModified())
                return;
            leaveFigure(e);
            // This has to follow leaveFigure, so that the pending row takes the text the field
            // ends up with rather than the one typed.
            typed(e);
        });
    // Joins one arrow to its field. The step is a plain function from the old text to the new one,
    // and the field is the connection's context, so the connection ends with it.
    auto spin = [typed](QToolButton* b, QLineEdit* e, QString (*step)(const QString&)) {
        QObject::connect(b, &QToolButton::clicked, e, [e, step, typed] {
            // loadImgSensori can make a field read-only when its stored figure is held as it is; a
            // step must not change that one.
            if (e->isReadOnly())
                return;
            // setText emits no textEdited, so the new figure is handed on by calling typed
            // directly. It also clears isModified, so leaving the field after a step does not pass
            // through leaveFigure.
            e->setText(step(figureFieldText(e)));
            typed(e);
        });
    };
    spin(minUp, eMinDi, &SensorThresholds::stepUp);
    spin(minDown, eMinDi, &SensorThresholds::stepDown);
    spin(magUp, eMagDi, &SensorThresholds::stepUp);
    spin(magDown, eMagDi, &SensorThresholds::stepDown);
    spin(upN, eQuanteVolteAlGG, &noticesUp);
    // A lambda that captures nothing converts to the function pointer spin expects; this one is
    // there to fix the second argument of spinDown at 1.
    spin(downN, eQuanteVolteAlGG, [](const QString& t) { return spinDown(t, 1); });
    // Both buttons send the state of rbAttuale: a click on it gives true, a click on rbMedio has
    // already unchecked it and gives false.
    for (QRadioButton* rb : {rbAttuale, rbMedio})
        connect(rb, &QRadioButton::clicked, this, [this] {
            if (!m_loading)
                m_logic->chooseReference(rbAttuale->isChecked());
        });
    // dateChanged fires for setDate as well, so the test keeps a loaded date from being stored as
    // a choice. The flag tells the two ends apart: true for the start of the period, false for its
    // end.
    connect(dtpDaDataSens, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_loading)
            m_logic->choosePeriod(true, d);
    });
    connect(dtpADataSens, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_loading)
            m_logic->choosePeriod(false, d);
    });
    connect(btConfermaSensori, &QPushButton::clicked, this, [this] { confermaSensori(); });
    connect(btAnnullaSensori, &QPushButton::clicked, this, [this] { annullaSensori(); });

    // Another sensor chosen, the window's close or another tab first store
    // what is typed for this one, or keep it and the typing when it is
    // refused, as do the switch and the associations before they store;
    // "Conferma" stores it, "Annulla" drops it.
    m_rows = new RowPanel(this, {eMinDi, eMagDi, eQuanteVolteAlGG, dtpDaDataSens, dtpADataSens, rbAttuale, rbMedio},
                          [this] {
                              // When settle refuses, the panel and the grid are left as they are,
                              // so the typing can still be corrected. When it succeeds, both are
                              // brought up to date from the row before the panel goes on.
                              if (!m_logic->settle())
                                  return false;
                              loadImgSensori();
                              dbgSensori->viewport()->update();
                              return true;
                          });
    m_rows->guardRows(dbgSensori);
    m_rows->guardActions({tsSensoreAttivo, clbSensoriAssociati});
    m_rows->postsItself({btConfermaSensori});
    m_rows->discards({btAnnullaSensori});

    // The first selection waits until the panel exists, because it runs currentRowChanged, which
    // calls m_rows->post(). m_shownRow is still -1 then, so row 0 counts as a change and gets
    // loaded. With no sensors nothing is selected.
    m_sensori->first();
    if (!m_sensori->eof())
        dbgSensori->selectRow(0);
    m_shownRow = m_sensori->currentRow();
}

// Defined here and not in the header, where NamedQuery and SensorThresholds are only declared:
// unique_ptr needs the complete types to delete them.
SensorsTab::~SensorsTab() = default;

// The row given counts in the grid's order, while the query and m_shownRow count source rows.
// Comparing source rows means that the same sensor at another place in the grid is no change.
void SensorsTab::currentRowChanged(int row) {
    DBGridModel* model = gridModel(dbgSensori);
    const int source = model->sourceRow(row);
    if (m_loading || source == m_shownRow)
        return;
    // What was typed for the sensor left is stored first (a change of row
    // the panel did not see coming); when it cannot be, the list stays on it.
    if (!m_rows->post()) {
        const int back = model->rowOfSource(m_shownRow);
        // Selecting the old row again fires this same slot; with m_loading set the nested call
        // returns at once.
        m_loading = true;
        if (back >= 0)
            dbgSensori->selectRow(back);
        m_loading = false;
        return;
    }
    showRow(source);
}

// The query moves before the panel loads, since what the panel shows is taken from the current
// row.
void SensorsTab::showRow(int sourceRow) {
    m_sensori->setCurrentRow(sourceRow);
    m_shownRow = sourceRow;
    loadImgSensori();
}

// The typing is posted before locate moves the query, so it goes to the sensor it was typed for.
// When the post is refused the query is not moved at all; the result is false then, and also for
// an ID that is not in the list.
bool SensorsTab::selectSensor(qint64 id) {
    if (!m_rows->post() || !m_sensori->locate(QStringLiteral("ID"), id))
        return false;
    const int source = m_sensori->currentRow();
    const int row = gridModel(dbgSensori)->rowOfSource(source);
    if (row >= 0)
        dbgSensori->selectRow(row);
    // Normally selectRow has already shown the sensor through currentRowChanged. This covers the
    // cases where no signal came, as when the grid has no row for it or the row was current
    // already.
    if (m_shownRow != source)
        showRow(source);
    return m_shownRow == source;
}

void SensorsTab::fillSensoriAssociati() {
    m_loading = true;
    clbSensoriAssociati->clear();
    for (const auto& [id, name] : associableSensors()) {
        auto* item = new QListWidgetItem(name, clbSensoriAssociati);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The boxes all start empty; the current sensor's associations are ticked by the
        // loadImgSensori that has to follow.
        item->setCheckState(Qt::Unchecked);
    }
    m_loading = false;
    // With nothing to associate the label carries the message and stays visible. loadImgSensori
    // leaves label and list alone while the count is 0, so the message is not hidden again.
    if (clbSensoriAssociati->count() == 0) {
        lbSensoriAssociati->setText(QStringLiteral("NESSUN SENSORE ATTIVO"));
        lbSensoriAssociati->setVisible(true);
        clbSensoriAssociati->setVisible(false);
        return;
    }
    lbSensoriAssociati->setText(QStringLiteral("ASSOCIATO AI SENSORI"));
    const bool show = m_logic->hasSensor() && m_logic->shown(Clock::today().year()).associations;
    lbSensoriAssociati->setVisible(show);
    clbSensoriAssociati->setVisible(show);
}

void SensorsTab::loadImgSensori() {
    if (!m_logic->hasSensor())
        return;
    // The year completes the stored day and month into dates the pickers can hold.
    const SensorThresholds::Shown s = m_logic->shown(Clock::today().year());
    m_loading = true;
    imgSensori->setPixmap(QPixmap(programImageFile(s.picture)));
    eSensore->setText(s.nome);
    eUM->setText(s.um);
    for (int i = 0; i < clbSensoriAssociati->count(); ++i) {
        QListWidgetItem* it = clbSensoriAssociati->item(i);
        // The associated IDs are compared as text: an item holding the number 12 is looked up as
        // "12".
        it->setCheckState(s.associatedIds.contains(it->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    if (clbSensoriAssociati->count() > 0) {
        lbSensoriAssociati->setVisible(s.associations);
        clbSensoriAssociati->setVisible(s.associations);
    }
    eSensoriAssociati->setText(s.associated);
    for (const auto& [picker, date] : {std::pair{dtpDaDataSens, s.from}, std::pair{dtpADataSens, s.to}}) {
        if (date.isValid())
            picker->setDate(date);
        else
            setDatePickerEmpty(picker);   // never the previous sensor's date
    }
    rbAttuale->setChecked(s.corrente);
    // Both calls are needed. Qt does not let the checked button of an exclusive pair be unchecked
    // directly, so for the daily average it is this call that moves the mark.
    rbMedio->setChecked(!s.corrente);
    eMinDi->setText(s.min);
    eMagDi->setText(s.max);
    eQuanteVolteAlGG->setText(s.notices);
    // A threshold stored past what the program computes with is shown
    // whole and read-only with the hint, its spin buttons idle: never
    // stepped, typed over or written back.
    for (const auto& [e, stored, buttons] :
         {std::tuple{eMinDi, s.minStored, sbMinDi}, std::tuple{eMagDi, s.maxStored, sbMagDi},
          std::tuple{eQuanteVolteAlGG, s.noticesStored, tsQuanteVolteAlGG}}) {
        holdUnreadFigure(e, stored);
        buttons->setEnabled(!e->isReadOnly());
    }
    tsSensoreAttivo->setChecked(s.attivo);
    imgSensAttivo->setPixmap(QPixmap(iconFolderFile(s.mark)));
    imgSensAttivo->setToolTip(s.attivo ? QStringLiteral("ATTIVO") : QStringLiteral("NON ATTIVO"));
    lbSensATT->setStyleSheet(s.attivo ? QStringLiteral("color: lime;") : QStringLiteral("color: red;"));
    m_loading = false;
    // While a change is pending the fields do not match the stored row, so the panel is not told
    // that a fresh row was loaded. The pointer is null until the constructor has made the panel.
    if (m_rows && !m_logic->pending())
        m_rows->loaded();
}

void SensorsTab::sensoreAttivo(bool on) {
    if (!m_logic->hasSensor())
        return;
    m_logic->setActive(on);
    // Refilling empties the check marks, so loadImgSensori has to come after it to set them again.
    fillSensoriAssociati();
    loadImgSensori();
    dbgSensori->viewport()->update();
}

// Gathers the whole set from the check marks instead of following the one box that changed: with 3
// and 7 ticked among 3, 5 and 7 the list is 3, 7, and with no box ticked it is empty. The reload
// afterwards sets the marks from what the logic then holds.
void SensorsTab::associazioniCambiate() {
    QList<qint64> ids;
    for (int i = 0; i < clbSensoriAssociati->count(); ++i)
        if (clbSensoriAssociati->item(i)->checkState() == Qt::Checked)
            ids << clbSensoriAssociati->item(i)->data(Qt::UserRole).toLongLong();
    m_logic->setAssociations(ids);
    loadImgSensori();
    dbgSensori->viewport()->update();
}

// The panel is read back after confirming, so the fields show the row as SensorThresholds now
// holds it and not the text as typed.
void SensorsTab::confermaSensori() {
    m_logic->confirm();
    loadImgSensori();
    dbgSensori->viewport()->update();
}

// The reload is what takes the dropped typing off the screen; cancel works on the logic and does
// not touch the widgets.
void SensorsTab::annullaSensori() {
    m_logic->cancel();
    loadImgSensori();
    dbgSensori->viewport()->update();
}

} // namespace orv::monitoring
