/*
 * Runs the editor dialog of one field device, with logic holding the values that the combos,
 * switches, sensor boxes and dates show. A choice by the user goes to logic first, and
 * syncControls or showPictures then redraws from it, so one choice can change several controls.
 * Plain text fields take another path, through binding(), set up in the constructor. m_syncing
 * marks the times when code rather than the user fills the controls, so that handlers don't write
 * back. The record is loaded on the first show, so openHardware sets the state and the id before
 * exec().
 */
#include "monitoring/devices/Hardware2.h"
#include "base/Decimal.h"
#include "toolkit/window/HintTimings.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "registries/equipment/Devices.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/sql/ListHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace dv = registries::devices;

namespace {

QString f(const char* name) { return QString::fromLatin1(name); }

// Without a current installation the path stays relative and is resolved against the working
// directory.
QString programIcon(const QString& file) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + file);
}

// Scales the picture to fit the label without distorting it, so the label needs its fixed size
// beforehand: a 200x100 file in a 96x72 label is drawn at 96x48. A file that can't be loaded
// empties the label, yet the "picture" property still keeps the file name that was asked for.
void showPicture(QLabel* img, const QString& path) {
    const QPixmap p(path);
    img->setProperty("picture", path.isEmpty() ? QString() : QFileInfo(path).fileName());
    if (p.isNull())
        img->clear();
    else
        img->setPixmap(p.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A capitals-only edit.
QLineEdit* upperEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = named(new QLineEdit(parent), name);
    limitText(e, maxLength);
    // textEdited is emitted for the user's typing and not for setText, so the handler doesn't call
    // itself again, and lower case loaded from a record stays as it is until the user edits it.
    // setText moves the cursor to the end, hence the saved position: without it, typing in the
    // middle of a word would jump to its end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

// A masked edit with its reveal button.
QWidget* secretEdit(QWidget* parent, QLineEdit*& edit, const QString& name, int maxLength) {
    // The edit is handed back through the reference while the returned box is what goes into the
    // layout, because the box holds both the edit and its button.
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    edit = named(new QLineEdit(box), name);
    limitText(edit, maxLength);
    edit->setEchoMode(QLineEdit::Password);
    // The button's name comes from the edit's name without its leading letter: "eSimPin" gives
    // "btSimPinVedi".
    auto* show = named(new QToolButton(box), QStringLiteral("bt") + name.mid(1) + QStringLiteral("Vedi"));
    show->setText(QStringLiteral("Mostra"));
    show->setCheckable(true);
    show->setToolTip(QStringLiteral("Mostra o nasconde il codice"));
    QLineEdit* e = edit;
    QObject::connect(show, &QToolButton::toggled, e, [e](bool on) {
        e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    l->addWidget(edit, 1);
    l->addWidget(show);
    return box;
}

} // namespace

// build() has to run before the fields are bound, because the control pointers have no value until
// it creates them. Dates, combos, switches and sensors are not bound here: their handlers write to
// logic and syncControls reads them back.
TfrmHardware2::TfrmHardware2(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmHardware2"));
    setWindowTitle(QStringLiteral("HARDWARE"));
    build();
    setLogic(&logic);
    binding()
        .add({f("DESCRIZIONE"), eDescrizione, FieldType::Text})
        .add({f("SERIALE"), eSeriale, FieldType::Text})
        .add({f("SN_STAZIONE"), eSnStazione, FieldType::Text})
        .add({f("SN_TLC"), eSnTlc, FieldType::Text})
        .add({f("SN_BRIDGE"), eSnBridge, FieldType::Text})
        .add({f("DDNS"), eDdns, FieldType::Text})
        .add({f("SIM_NUM_TEL"), eSimTel, FieldType::Text})
        .add({f("SIM_PIN"), eSimPin, FieldType::Text})
        .add({f("SIM_PUK"), eSimPuk, FieldType::Text})
        .add({f("SIM_SERIALE"), eSimSeriale, FieldType::Text})
        .add({f("UID"), eUid, FieldType::Text})
        .add({f("DEV_EUI"), eDevEui, FieldType::Text})
        .add({f("APP_EUI"), eAppEui, FieldType::Text})
        .add({f("APP_KEY"), eAppKey, FieldType::Text})
        .add({f("PERIODICITA_CAMBIO_BAT"), ePeriodicitaBat, FieldType::Integer, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({f("NOTE"), eNote, FieldType::Text});
    // Column numbers start at 1 and the array at 0, so eVista[0] is bound to TLC_NOME_VISTA1 and
    // eVista[5] to TLC_NOME_VISTA6.
    for (int i = 0; i < 6; ++i)
        binding().add({QStringLiteral("TLC_NOME_VISTA%1").arg(i + 1), eVista[i], FieldType::Text});
}

void TfrmHardware2::build() {
    resize(1100, 680);
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* mid = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 5);
    columns->addLayout(mid, 4);
    columns->addLayout(right, 4);
    // The caption goes in the given column and the control in the next one. The label takes the
    // control's parent as its own, so the control must already have been created inside its group
    // box.
    auto labelled = [](QGridLayout* g, int row, int col, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, w->parentWidget()), row, col);
        g->addWidget(w, row, col + 1);
    };

    // ---- The device ----
    auto* gbMain = new QGroupBox(QStringLiteral("DISPOSITIVO"), this);
    auto* g = new QGridLayout(gbMain);
    eDescrizione = upperEdit(gbMain, QStringLiteral("eDescrizione"), 128);
    labelled(g, 0, 0, QStringLiteral("Descrizione"), eDescrizione);
    cbModello = named(new QComboBox(gbMain), QStringLiteral("cbModello"));
    // The blank entry at index 0 stands for "no model": syncControls falls back to index 0 when
    // the stored model isn't in the list. The other combos use their first entry in the same way.
    cbModello->addItem(QString());
    cbModello->addItems(dv::models());
    imgModello = named(new QLabel(gbMain), QStringLiteral("imgModello"));
    imgModello->setFixedSize(96, 72);
    labelled(g, 1, 0, QStringLiteral("Modello"), cbModello);
    g->addWidget(imgModello, 1, 2, 2, 1);
    cbAzienda = named(new QComboBox(gbMain), QStringLiteral("cbAzienda"));
    labelled(g, 2, 0, QStringLiteral("AZIENDA "), cbAzienda);
    cbLuogo = named(new QComboBox(gbMain), QStringLiteral("cbLuogo"));
    labelled(g, 3, 0, QStringLiteral("LOCALITA"), cbLuogo);
    cbConnessione = named(new QComboBox(gbMain), QStringLiteral("cbConnessione"));
    cbConnessione->addItem(QString());
    cbConnessione->addItems(dv::connections());
    imgConnessione = named(new QLabel(gbMain), QStringLiteral("imgConnessione"));
    imgConnessione->setFixedSize(96, 48);
    imgConnessione->setToolTip(QStringLiteral("TIPO DI CONNESSIONE"));
    labelled(g, 4, 0, QStringLiteral("Connessione"), cbConnessione);
    g->addWidget(imgConnessione, 3, 2, 2, 1);
    eId = named(new QLineEdit(gbMain), QStringLiteral("eId"));
    eId->setEnabled(false);
    labelled(g, 5, 0, QStringLiteral("ID"), eId);
    eCodice = named(new QLineEdit(gbMain), QStringLiteral("eCodice"));
    // Read-only rather than disabled, so the text can still be selected; the value itself comes
    // from logic.
    eCodice->setReadOnly(true);
    btCopiaCodice = named(new QPushButton(QStringLiteral("COPIA"), gbMain), QStringLiteral("btCopiaCodice"));
    labelled(g, 6, 0, QStringLiteral("Codice"), eCodice);
    g->addWidget(btCopiaCodice, 6, 2);
    eFileImg = named(new QLineEdit(gbMain), QStringLiteral("eFileImg"));
    eFileImg->setReadOnly(true);
    btCopiaFileImg = named(new QPushButton(QStringLiteral("COPIA"), gbMain), QStringLiteral("btCopiaFileImg"));
    labelled(g, 7, 0, QStringLiteral("File Immagine"), eFileImg);
    g->addWidget(btCopiaFileImg, 7, 2);
    left->addWidget(gbMain);

    // ---- Switches ----
    auto* gbSwitch = new QGroupBox(this);
    auto* gs = new QGridLayout(gbSwitch);
    // Creates one switch row and stores its three widgets in the members passed by reference. The
    // label and picture names replace the first two letters of the box name: "tsTlc" gives "lbTlc"
    // and "imgTlc".
    auto sw = [&](int row, const QString& caption, const char* name, QCheckBox*& box, QLabel*& lb, QLabel*& img) {
        box = named(new QCheckBox(QStringLiteral("SI / NO"), gbSwitch), QString::fromLatin1(name));
        lb = named(new QLabel(caption, gbSwitch), QStringLiteral("lb") + QString::fromLatin1(name).mid(2));
        img = named(new QLabel(gbSwitch), QStringLiteral("img") + QString::fromLatin1(name).mid(2));
        img->setFixedSize(32, 32);
        gs->addWidget(lb, row, 0);
        gs->addWidget(box, row, 1);
        gs->addWidget(img, row, 2);
    };
    sw(0, QStringLiteral("STAZIONE ATTIVA"), "tsAttiva", tsAttiva, lbAttiva, imgAttiva);
    sw(1, QStringLiteral("CON TELECAMERA"), "tsTlc", tsTlc, lbTlc, imgTlc);
    sw(2, QStringLiteral("RIAVVIO REMOTO"), "tsRemoto", tsRemoto, lbRemoto, imgRemoto);
    auto* dInst = named(new QDateEdit(gbSwitch), QStringLiteral("dtpDataInst"));
    auto* lbInst = named(new QLabel(QStringLiteral("DATA INSTALLAZIONE"), gbSwitch), QStringLiteral("lbDataInst"));
    gs->addWidget(lbInst, 3, 0);
    gs->addWidget(dInst, 3, 1, 1, 2);
    // Both hashes must use the column name as key, since the setup loop below and clearDate find
    // the picker and its label by that name.
    dates.insert(f("DATA_INSTALLAZIONE"), dInst);
    dateLabels.insert(f("DATA_INSTALLAZIONE"), lbInst);
    left->addWidget(gbSwitch);

    // ---- On-board sensors ----
    auto* gbSens = new QGroupBox(QStringLiteral("SENSORI ON BOARD"), this);
    auto* gsens = new QGridLayout(gbSens);
    // Names are matched to dv::sensors() by position alone, so the order here must follow that
    // list, and a sensor added there needs a name added here, or the index runs past the end of
    // the array.
    const char* boxNames[] = {"cbTemp", "cbVento", "cbUmidita", "cbPluv", "cbUmiditaTerreno", "cbTempTerreno",
                              "cbBagnaturaFoglia", "cbBatteria"};
    int i = 0;
    for (const dv::Sensor& s : dv::sensors()) {
        auto* box = named(new QCheckBox(s.hint, gbSens), QString::fromLatin1(boxNames[i]));
        auto* pic = named(new QLabel(gbSens), QStringLiteral("img") + QString::number(s.picture));
        pic->setFixedSize(32, 32);
        pic->setToolTip(s.hint);
        // Two sensors share a row, each taking a picture column and a box column: for i = 5 the
        // picture is at row 2, column 2 and the box at row 2, column 3.
        gsens->addWidget(pic, i / 2, (i % 2) * 2);
        gsens->addWidget(box, i / 2, (i % 2) * 2 + 1);
        sensorBoxes.insert(s.code, box);
        sensorPictures.insert(s.code, pic);
        const QString code = s.code;
        // setChecked in syncControls also emits toggled, so the guard keeps a refresh from being
        // stored as a choice by the user. A sensor change redraws the pictures alone and leaves
        // the other controls as they are.
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) {
            if (m_syncing)
                return;
            logic.setSensor(code, on);
            showPictures();
        });
        ++i;
    }
    left->addWidget(gbSens);
    left->addStretch();

    // ---- Serials, SIM, codes, battery ----
    auto* gbSer = new QGroupBox(QStringLiteral("SERIALI"), this);
    auto* gser = new QGridLayout(gbSer);
    eSeriale = named(new QLineEdit(gbSer), QStringLiteral("eSeriale"));
    eSnStazione = named(new QLineEdit(gbSer), QStringLiteral("eSnStazione"));
    eSnTlc = named(new QLineEdit(gbSer), QStringLiteral("eSnTlc"));
    eSnBridge = named(new QLineEdit(gbSer), QStringLiteral("eSnBridge"));
    eDdns = named(new QLineEdit(gbSer), QStringLiteral("eDdns"));
    for (QLineEdit* e : {eSeriale})
        limitText(e, 128);
    for (QLineEdit* e : {eSnStazione, eSnTlc, eSnBridge})
        limitText(e, 24);
    limitText(eDdns, 64);
    labelled(gser, 0, 0, QStringLiteral("Seriale"), eSeriale);
    labelled(gser, 1, 0, QStringLiteral("Seriale Stazione"), eSnStazione);
    labelled(gser, 2, 0, QStringLiteral("Seriale Telecamera"), eSnTlc);
    labelled(gser, 3, 0, QStringLiteral("Seriale Meteo Bridge"), eSnBridge);
    labelled(gser, 4, 0, QStringLiteral("DDNS"), eDdns);
    mid->addWidget(gbSer);

    auto* gbSim = new QGroupBox(QStringLiteral("SIM"), this);
    auto* gsim = new QGridLayout(gbSim);
    eSimTel = named(new QLineEdit(gbSim), QStringLiteral("eSimTel"));
    limitText(eSimTel, 24);
    eSimSeriale = named(new QLineEdit(gbSim), QStringLiteral("eSimSeriale"));
    limitText(eSimSeriale, 64);
    labelled(gsim, 0, 0, QStringLiteral("SIM n. telefonico"), eSimTel);
    // secretEdit creates the edit and sets eSimPin while the arguments are evaluated; the widget
    // placed in the grid is the surrounding box, whose parent is the SIM group.
    labelled(gsim, 1, 0, QStringLiteral("SIM Pin"), secretEdit(gbSim, eSimPin, QStringLiteral("eSimPin"), 24));
    labelled(gsim, 2, 0, QStringLiteral("SIM Puk"), secretEdit(gbSim, eSimPuk, QStringLiteral("eSimPuk"), 24));
    labelled(gsim, 3, 0, QStringLiteral("SIM Seriale"), eSimSeriale);
    auto* dSim = named(new QDateEdit(gbSim), QStringLiteral("dtpSimScadenza"));
    auto* lbSim = named(new QLabel(QStringLiteral("SIM Scadenza(A)"), gbSim), QStringLiteral("lbSimScadenza"));
    gsim->addWidget(lbSim, 4, 0);
    gsim->addWidget(dSim, 4, 1);
    dates.insert(f("SIM_SCADENZA"), dSim);
    dateLabels.insert(f("SIM_SCADENZA"), lbSim);
    mid->addWidget(gbSim);

    auto* gbCod = new QGroupBox(QStringLiteral("CODICI"), this);
    auto* gcod = new QGridLayout(gbCod);
    eUid = named(new QLineEdit(gbCod), QStringLiteral("eUid"));
    eDevEui = named(new QLineEdit(gbCod), QStringLiteral("eDevEui"));
    eAppEui = named(new QLineEdit(gbCod), QStringLiteral("eAppEui"));
    for (QLineEdit* e : {eUid, eDevEui, eAppEui})
        limitText(e, 64);
    labelled(gcod, 0, 0, QStringLiteral("UID"), eUid);
    labelled(gcod, 1, 0, QStringLiteral("DEV EUI"), eDevEui);
    labelled(gcod, 2, 0, QStringLiteral("APP EUI"), eAppEui);
    labelled(gcod, 3, 0, QStringLiteral("APP KEY"), secretEdit(gbCod, eAppKey, QStringLiteral("eAppKey"), 64));
    mid->addWidget(gbCod);

    auto* gbBat = new QGroupBox(QStringLiteral("BATTERIA"), this);
    auto* gbat = new QGridLayout(gbBat);
    auto* dBat = named(new QDateEdit(gbBat), QStringLiteral("dtpUltimoCambioBat"));
    auto* lbBat = named(new QLabel(QStringLiteral("Scad. Batterie.(A)"), gbBat), QStringLiteral("lbUltimoCambioBat"));
    gbat->addWidget(lbBat, 0, 0);
    gbat->addWidget(dBat, 0, 1);
    dates.insert(f("DATA_ULT_CAMBIO_BAT"), dBat);
    dateLabels.insert(f("DATA_ULT_CAMBIO_BAT"), lbBat);
    ePeriodicitaBat = named(new QLineEdit(gbBat), QStringLiteral("ePeriodicitaBat"));
    labelled(gbat, 1, 0, QStringLiteral("gg Cambio"), ePeriodicitaBat);
    mid->addWidget(gbBat);
    mid->addStretch();

    // ---- Camera views, position, notes ----
    gbVisteTLC = named(new QGroupBox(QStringLiteral("NOMI DELLE IMMAGINI  TELECAMERA"), this),
                       QStringLiteral("gbVisteTLC"));
    auto* gv = new QGridLayout(gbVisteTLC);
    for (int v = 0; v < 6; ++v) {
        eVista[v] = upperEdit(gbVisteTLC, QStringLiteral("eVista%1").arg(v + 1), 24);
        labelled(gv, v, 0, QString::number(v + 1), eVista[v]);
    }
    right->addWidget(gbVisteTLC);

    auto* gbPos = new QGroupBox(QStringLiteral("POSIZIONE"), this);
    auto* gp = new QGridLayout(gbPos);
    eLat = named(new QLineEdit(gbPos), QStringLiteral("eLat"));
    eLng = named(new QLineEdit(gbPos), QStringLiteral("eLng"));
    eLat->setReadOnly(true);
    eLng->setReadOnly(true);
    labelled(gp, 0, 0, QStringLiteral("LAT"), eLat);
    labelled(gp, 1, 0, QStringLiteral("LNG"), eLng);
    eCoord = named(new QLineEdit(HardwareLogic::pasteHint(), gbPos), QStringLiteral("eCoord"));
    // The filter lets a click select the whole text, so that a paste replaces the hint the field
    // starts with.
    eCoord->installEventFilter(this);
    btEstrai = named(new QPushButton(QStringLiteral("Estrai Posizione"), gbPos), QStringLiteral("btEstrai"));
    gp->addWidget(eCoord, 2, 0, 1, 2);
    gp->addWidget(btEstrai, 3, 0, 1, 2);
    right->addWidget(gbPos);
    auto* gbNote = new QGroupBox(QStringLiteral("NOTE"), this);
    auto* gn = new QVBoxLayout(gbNote);
    eNote = named(new QTextEdit(gbNote), QStringLiteral("eNote"));
    gn->addWidget(eNote);
    right->addWidget(gbNote, 1);

    root->addLayout(confirmButtons(this, btAnnulla, btConferma));
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmHardware2::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmHardware2::accept);

    // This loop must come after every picker has been put in dates: one added later would get no
    // format, no change handler and no event filter. The label is filtered too, so that events on
    // the caption reach datePickerEvent as well as those on the picker.
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        QDateEdit* d = it.value();
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMinimumDate(QDate(1900, 1, 1));
        const QString field = it.key();
        connect(d, &QDateEdit::dateChanged, this, [this, field] { onDate(field); });
        dateLabels.value(field)->installEventFilter(this);
        d->installEventFilter(this);
    }

    // activated is emitted when the user picks an entry and not by setCurrentIndex, so the combo
    // handlers need no m_syncing guard. The full refresh is there because a model also brings its
    // sensors, connection and camera.
    connect(cbModello, &QComboBox::activated, this, [this] {
        logic.chooseModel(cbModello->currentText());
        syncControls();
    });
    connect(cbConnessione, &QComboBox::activated, this, [this] {
        logic.chooseConnection(cbConnessione->currentText());
        // creaCodice runs once the new connection is in logic and before syncControls, which then
        // shows the CODICE that logic holds.
        logic.creaCodice();
        syncControls();
    });
    connect(cbAzienda, &QComboBox::activated, this, [this] {
        // The item data is the company's ID, and the blank entry has none, so choosing it stores
        // an empty value. No other control is refreshed for this choice.
        logic.setValue(f("AZIENDA"), cbAzienda->currentData());
    });
    connect(cbLuogo, &QComboBox::activated, this, [this] {
        // The blank entry carries no data, which toLongLong turns into 0, so choosing it calls
        // choosePlace(0).
        logic.choosePlace(cbLuogo->currentData().toLongLong());
        syncControls();
    });
    // Unlike activated on the combos, toggled is also emitted when code changes the box, so the
    // three switches test m_syncing before they write to logic.
    connect(tsAttiva, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing) {
            logic.setActive(on);
            syncControls();
        }
    });
    connect(tsTlc, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing) {
            logic.setCamera(on);
            syncControls();
        }
    });
    connect(tsRemoto, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing) {
            logic.setRemoteRestart(on);
            syncControls();
        }
    });
    connect(btEstrai, &QPushButton::clicked, this, [this] {
        // When no position can be taken from the text, the controls are left untouched and the
        // pasted text stays there to be corrected.
        if (logic.extractPosition(eCoord->text()))
            syncControls();
    });
    connect(btCopiaCodice, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(logic.value(f("CODICE")).toString()); });
    connect(btCopiaFileImg, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(logic.value(f("FILE_IMG")).toString()); });
}

// Fills the two combos that come from the database, showing the short name and keeping the ID as
// item data for findData. A database error is reported and the editor still opens, with whatever
// entries were added before it; an error in the first query leaves cbLuogo unfilled.
void TfrmHardware2::fillLookups() {
    try {
        cbAzienda->clear();
        cbAzienda->addItem(QString());
        for (const QVariantList& r : ListSource(f("AZIENDA"))
                                         .columns(f("ID"), f("NOME_BREVE"))
                                         .where(Where().eq(f("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                                         .orderBy(f("NOME_BREVE"))
                                         .rows())
            cbAzienda->addItem(r.value(1).toString(), r.value(0));
        cbLuogo->clear();
        cbLuogo->addItem(QString());
        for (const QVariantList& r :
             ListSource(f("LUOGO")).columns(f("ID"), f("NOME_BREVE")).orderBy(f("NOME_BREVE")).rows())
            cbLuogo->addItem(r.value(1).toString(), r.value(0));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Redraws pictures and label colours from logic without changing a check box, so it emits no
// toggled signal and can be called from a handler without setting m_syncing.
void TfrmHardware2::showPictures() {
    showPicture(imgModello, dv::picturePath(dv::modelPicture(logic.value(f("MODELLO")).toString())));
    showPicture(imgConnessione, dv::picturePath(dv::connectionPicture(logic.value(f("CONNESSIONE")).toString())));
    for (const dv::Sensor& s : dv::sensors())
        showPicture(sensorPictures.value(s.code), dv::picturePath(dv::sensorPicture(s, logic.hasSensor(s.code))));
    // Green with the given picture when on, red with Ko.png when off; the camera row passes its
    // own picture in place of Ok.png.
    auto look = [](QLabel* lb, QLabel* img, bool on, const QString& onPicture) {
        lb->setStyleSheet(on ? QStringLiteral("color: green; font-weight: bold;")
                             : QStringLiteral("color: red; font-weight: bold;"));
        showPicture(img, on ? onPicture : programIcon(QStringLiteral("Ko.png")));
    };
    look(lbAttiva, imgAttiva, logic.isActive(), programIcon(QStringLiteral("Ok.png")));
    look(lbTlc, imgTlc, logic.hasCamera(), dv::picturePath(QStringLiteral("telecamera.png")));
    look(lbRemoto, imgRemoto, logic.hasRemoteRestart(), programIcon(QStringLiteral("Ok.png")));
}

// Copies logic into the controls that are not bound. The flag is cleared at the end whatever it
// was at the start, so calling this inside another guarded stretch would end that guard early;
// showEvent therefore calls it after its own guard is over.
void TfrmHardware2::syncControls() {
    m_syncing = true;
    eId->setText(logic.isNew() ? QString() : logic.id().toString());
    eCodice->setText(logic.value(f("CODICE")).toString());
    eFileImg->setText(logic.value(f("FILE_IMG")).toString());
    // findText gives -1 for a model that isn't in the list, and qMax turns that into 0, the blank
    // entry.
    cbModello->setCurrentIndex(qMax(0, cbModello->findText(logic.value(f("MODELLO")).toString())));
    const QString conn = logic.value(f("CONNESSIONE")).toString();
    int ci = 0;
    // The stored connection may be just a part of the entry's text, so the first entry containing
    // it wins. The search starts at 1 to skip the blank entry, and an empty value is ruled out
    // because every string contains the empty string, which would select entry 1.
    for (int i = 1; i < cbConnessione->count() && !conn.isEmpty(); ++i)
        if (cbConnessione->itemText(i).contains(conn)) {
            ci = i;
            break;
        }
    cbConnessione->setCurrentIndex(ci);
    // A company that fillLookups didn't list, such as one whose TIPO_AZIENDA isn't PROPRIA, shows
    // as blank here, while logic keeps the stored ID until the user picks another.
    cbAzienda->setCurrentIndex(qMax(0, cbAzienda->findData(logic.value(f("AZIENDA")))));
    cbLuogo->setCurrentIndex(qMax(0, cbLuogo->findData(logic.value(f("LUOGO")))));
    tsAttiva->setChecked(logic.isActive());
    tsTlc->setChecked(logic.hasCamera());
    tsRemoto->setChecked(logic.hasRemoteRestart());
    gbVisteTLC->setVisible(logic.hasCamera());
    for (const dv::Sensor& s : dv::sensors())
        sensorBoxes.value(s.code)->setChecked(logic.hasSensor(s.code));
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        const QDate d = logic.value(it.key()).toDate();
        if (d.isValid()) {
            // Qt shows the special text in place of the minimum date, here 01/01/1900, so it is
            // removed before a real date is set.
            it.value()->setSpecialValueText(QString());
            it.value()->setDate(d);
        } else {
            setDatePickerEmpty(it.value());
        }
    }
    // A position with 7 decimals at most (about a centimetre), without the
    // binary tail of the stored number ("43,0583", not "43,058299999999996").
    auto italian = [](const QVariant& v) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (v.isNull() || !ok)
            return v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
        return Decimal::withoutTrailingZeros(QString::number(d, 'f', 7)).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    eLat->setText(italian(logic.value(f("LAT"))));
    eLng->setText(italian(logic.value(f("LNG"))));
    showPictures();
    m_syncing = false;
}

// Stores a date the user picked. Changes made by syncControls and clearDate arrive here too and
// are dropped by the flag; a date that pickerDateTaken refuses leaves logic unchanged.
void TfrmHardware2::onDate(const QString& field) {
    if (m_syncing)
        return;
    QDateEdit* d = dates.value(field);
    if (!pickerDateTaken(d))
        return;
    logic.setDate(field, d->date());
}

// The SIM and battery dates have an alert type, while the installation date gets 0 and skips the
// alert step.
void TfrmHardware2::clearDate(const QString& field) {
    const int type = field == QLatin1String("SIM_SCADENZA")          ? alert::SimHardware
                     : field == QLatin1String("DATA_ULT_CAMBIO_BAT") ? alert::BatterieHardware
                                                                     : 0;
    // This comes before any change, so when the call returns false both logic and the picker keep
    // the old date. A new device has no stored id yet and goes straight on to clearing.
    if (type && !logic.isNew() && !eliminaDocumentoeAlertdtpDATA(dv::kTable, logic.id().toLongLong(), type))
        return;
    logic.setDate(field, QDate());
    // Emptying the picker can emit dateChanged, and the guard stops onDate from storing a date
    // again just after logic has been given an empty one.
    m_syncing = true;
    setDatePickerEmpty(dates.value(field));
    m_syncing = false;
}

bool TfrmHardware2::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && o == eCoord) {
        eCoord->selectAll();
        // The press stops here; if the edit received it, it would place its cursor and drop the
        // selection just made.
        return true;
    }
    // The handler is passed in so that a clearing gesture on a picker or its label goes through
    // clearDate, with its alert step, rather than just emptying the control.
    if (datePickerEvent(o, e, dates, dateLabels, [this](const QString& field) { clearDate(field); }))
        return true;
    return EditorForm::eventFilter(o, e);
}

void TfrmHardware2::showEvent(QShowEvent* e) {
    // A dialog can be shown more than once, and loading again would overwrite what the user has
    // typed, so the setup runs on the first show alone.
    if (!m_opened) {
        m_opened = true;
        setHintTimings(100, 1000);
        // The lists must be filled before syncControls looks up the record's company and place in
        // them, or both would show as blank.
        fillLookups();
        m_syncing = true;
        // Loading fills controls, so it runs under the guard to keep the handlers from treating
        // loaded values as edits.
        loadRecord();
        m_syncing = false;
        if (logic.isNew())
            logic.prepareNew();
        syncControls();
        eDescrizione->setFocus();
    }
    EditorForm::showEvent(e);
}

// Opens the editor as a modal dialog and returns its result code. The state and the id are set
// before exec() because the first show loads the record by recordId(), which returns hardwareID; a
// new device uses 0 whatever record the request carries.
int openHardware(const OpenRequest& request) {
    TfrmHardware2 form(request.owner);
    form.frmSTATO = frmStatoOf(request.mode, QStringLiteral("BROWSE"));
    form.hardwareID = request.mode == OpenMode::Insert ? 0 : request.record;
    return form.exec();
}

} // namespace orv::monitoring
