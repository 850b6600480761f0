/*
 * Shows the field devices in a filtered grid with a read-only side panel of texts and pictures.
 * hardwareList describes the grid, its editor and its delete action, and HardwareTab hands that
 * description to a RegistryTab and adds two combo filters and a state filter. When the grid's
 * current record changes, setSensori refills the panel from it, taking picture names from the
 * devices functions. The combos stay empty until prepare has run. Deletion takes the device's
 * alerts along in the same unit of work.
 */
#include "registries/equipment/HardwareTab.h"
#include "base/Latin1.h"

#include "registries/equipment/Devices.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::registries {

namespace {

ListColumn colHardwareTab(const char* field, const QString& title, int width, ColumnFormat fmt = ColumnFormat::Text) {
    return {QString::fromLatin1(field), title, width, fmt};
}

void showPicture(QLabel* img, const QString& file) {
    const QPixmap p(devices::picturePath(file));
    // The file name is kept as a property even if the picture cannot be loaded, so the label still
    // tells which one was meant.
    img->setProperty("picture", file);
    // An empty name or an unreadable file gives a null pixmap. The label is then cleared, so the
    // previous device's picture does not stay on screen.
    if (p.isNull())
        img->clear();
    else
        img->setPixmap(p.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QLabel* pictureHardwareTab(QWidget* parent, const QString& name, const QSize& size, const QString& hint = {}) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // The fixed size matters: showPicture scales to the label's size, so a label that followed its
    // content would change the scale.
    l->setFixedSize(size);
    l->setToolTip(hint);
    return l;
}

} // namespace

QString deleteHardwareQuestion(const QString& description) {
    // The description is upper-cased for the question alone; the stored text is not touched.
    return QStringLiteral("Vuoi cancellare \r\n") + description.toUpper() +
           QStringLiteral("?\r\n Verranno cancellati anche\r\nGLI ALERT COLLEGATI.");
}

// Asks first and returns false on a refusal before touching the database. An exception from either
// deletion is shown as a message and also gives false, so the caller sees no exception derived
// from std::exception.
bool deleteHardware(const QSqlRecord& row) {
    const QVariant id = row.value(latin1("ID"));
    if (!askYesNo(deleteHardwareQuestion(row.value(latin1("DESCRIZIONE")).toString())))
        return false;
    try {
        // Both deletions belong to one unit, so a failure in the second does not leave the alerts
        // without their device.
        runInUnit([&] {
            deleteKeyed(devices::kTable, id);
            // Alerts are matched by table name and id together. An id alone could also hit the
            // alert of a record from another table with the same number.
            deleteWhere(latin1("ALERT"), Where().eq(latin1("FROM_TABLE"), devices::kTable).eq(latin1("FROM_ID"), id));
        });
        return true;
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
        return false;
    }
}

ListDef hardwareList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLHardware"));
    d.columns = {colHardwareTab("DESCRIZIONE", QStringLiteral("Descrizione"), 200),
                 colHardwareTab("MODELLO", QStringLiteral("Modello"), 100),
                 colHardwareTab("DATA_INSTALLAZIONE", QStringLiteral("Installazione"), 90, ColumnFormat::Date),
                 colHardwareTab("NOME_AZ", QStringLiteral("Azienda"), 100),
                 colHardwareTab("NOME_LUOGO", QStringLiteral("Luogo"), 110),
                 colHardwareTab("CODICE", QStringLiteral("Cod."), 170),
                 colHardwareTab("ATTIVO", QStringLiteral("Attiva"), 56)};
    d.gridName = QStringLiteral("dbgHdw");
    d.table = devices::kTable;
    d.markedField = latin1("ATTIVO");
    d.mark = MarkMode::Boolean;
    d.filterFields = {latin1("DESCRIZIONE"), latin1("MODELLO"), latin1("CODICE")};
    d.title = QStringLiteral("Hardware");
    d.csvName = QStringLiteral("Hardware");
    // The opener is looked up when the editor is asked for, not when the list is built, so the
    // registry need not know it yet at this point.
    d.editor = [](const OpenRequest& r) {
        return AreaRegistry::current().open(QString::fromLatin1(openers::kHardware), r);
    };
    d.deleteAction = &deleteHardware;
    return d;
}

HardwareTab::HardwareTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsHardware"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filters = new QHBoxLayout;
    cbFilterByAziendaHDW = new QComboBox(this);
    cbFilterByAziendaHDW->setObjectName(QStringLiteral("cbFilterByAziendaHDW"));
    cbFilterByAziendaHDW->setMinimumWidth(120);
    cbLuogoHdw = new QComboBox(this);
    cbLuogoHdw->setObjectName(QStringLiteral("cbLuogoHdw"));
    cbLuogoHdw->setMinimumWidth(140);
    rbTuttiHDW = new QRadioButton(QStringLiteral("Tutti"), this);
    rbTuttiHDW->setObjectName(QStringLiteral("rbTuttiHDW"));
    rbAttiviHDW = new QRadioButton(QStringLiteral("Attivi"), this);
    rbAttiviHDW->setObjectName(QStringLiteral("rbAttiviHDW"));
    rbNONAttiviHDW = new QRadioButton(QStringLiteral("NON Attivi"), this);
    rbNONAttiviHDW->setObjectName(QStringLiteral("rbNONAttiviHDW"));
    rbTuttiHDW->setChecked(true);
    filters->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    filters->addWidget(cbFilterByAziendaHDW);
    filters->addWidget(new QLabel(QStringLiteral("Luogo"), this));
    filters->addWidget(cbLuogoHdw);
    filters->addWidget(rbTuttiHDW);
    filters->addWidget(rbAttiviHDW);
    filters->addWidget(rbNONAttiviHDW);
    filters->addStretch();
    left->addLayout(filters);
    reg = new RegistryTab(hardwareList(), this);
    reg->setObjectName(QStringLiteral("regHdw"));
    reg->addFilterCombo(cbFilterByAziendaHDW, latin1("AZIENDA"));
    reg->addFilterCombo(cbLuogoHdw, latin1("LUOGO"));
    // The first function decides whether a row is shown, the second whether this filter is in
    // force at all. It is off while "Tutti" is checked.
    reg->setExtraFilter(
        [this](const QSqlRecord& r) {
            // The state is stored as text. A device with an empty state fails both comparisons
            // below, so it appears under "Tutti" and under neither of the other two.
            const QString a = r.value(latin1("ATTIVO")).toString().trimmed();
            if (rbAttiviHDW->isChecked())
                return a == QLatin1String("TRUE");
            if (rbNONAttiviHDW->isChecked())
                return a == QLatin1String("FALSE");
            return true;   // "Tutti": every device, also one with no state
        },
        [this] { return !rbTuttiHDW->isChecked(); });
    left->addWidget(reg, 1);
    lay->addLayout(left, 3);

    auto* side = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("HARDWARE"), this);
    auto* form = new QGridLayout(box);
    // The side panel's fields are for display: setSensori fills them, and changes go through the
    // editor.
    auto readOnly = [box](const char* name) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    eHardware = readOnly("eHardware");
    eIdHdw = readOnly("eIdHdw");
    eCodHdw = readOnly("eCodHdw");
    form->addWidget(new QLabel(QStringLiteral("HARDWARE"), box), 0, 0);
    form->addWidget(eHardware, 0, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("ID"), box), 1, 0);
    form->addWidget(eIdHdw, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("COD"), box), 2, 0);
    form->addWidget(eCodHdw, 2, 1, 1, 3);
    imgModello = pictureHardwareTab(box, QStringLiteral("imgModello"), QSize(120, 90));
    imgConnessione = pictureHardwareTab(box, QStringLiteral("imgConnessione"), QSize(90, 45), QStringLiteral("TIPO DI CONNESSIONE"));
    imgTLC = pictureHardwareTab(box, QStringLiteral("imgTLC"), QSize(45, 45), QStringLiteral("TELECAMERA ON BOARD"));
    imgRiavvio = pictureHardwareTab(box, QStringLiteral("imgRiavvio"), QSize(45, 45), QStringLiteral("RIAVVIO DA REMOTO"));
    auto* pics = new QHBoxLayout;
    pics->addWidget(imgModello);
    pics->addWidget(imgConnessione);
    pics->addWidget(imgTLC);
    pics->addWidget(imgRiavvio);
    pics->addStretch();
    form->addLayout(pics, 3, 0, 1, 4);
    side->addWidget(box);
    auto* onBoard = new QGroupBox(QStringLiteral("ON BOARD"), this);
    auto* ob = new QGridLayout(onBoard);
    // The sensors fill rows of four: number 0 goes to row 0, column 0, and number 4 to row 1,
    // column 0. The eight sensors take two rows.
    int i = 0;
    for (const devices::Sensor& s : devices::sensors()) {
        QLabel* p = pictureHardwareTab(onBoard, QStringLiteral("img") + QString::number(s.picture), QSize(40, 40), s.hint);
        // Kept by sensor code, because setSensori looks the label up by the code and not by its
        // place in the grid.
        sensorPictures.insert(s.code, p);
        ob->addWidget(p, i / 4, i % 4);
        ++i;
    }
    side->addWidget(onBoard);
    eNoteHdw = new QTextEdit(this);
    eNoteHdw->setObjectName(QStringLiteral("eNoteHdw"));
    eNoteHdw->setReadOnly(true);
    side->addWidget(eNoteHdw, 1);
    lay->addLayout(side, 2);

    // clicked comes from the user's action and not from setChecked, so checking "Tutti" in code
    // does not run the filter.
    for (QRadioButton* rb : {rbTuttiHDW, rbAttiviHDW, rbNONAttiviHDW})
        connect(rb, &QRadioButton::clicked, reg, &RegistryTab::applyFilter);
    connect(reg, &RegistryTab::currentRecordChanged, this, &HardwareTab::setSensori);
}

// Both combos are emptied before they are filled, so a second call does not double their entries.
// A database error is reported and leaves the lists as far as they were filled.
void HardwareTab::prepare() {
    try {
        cbFilterByAziendaHDW->clear();
        // The blank first entry carries no id, unlike the companies after it, which hold theirs as
        // item data.
        cbFilterByAziendaHDW->addItem(QString());
        for (const QVariantList& r :
             ListSource(latin1("AZIENDA")).columns(latin1("ID"), latin1("NOME_BREVE")).orderBy(latin1("NOME_BREVE")).rows())
            cbFilterByAziendaHDW->addItem(r.value(1).toString(), r.value(0));
        cbLuogoHdw->clear();
        cbLuogoHdw->addItem(QString());
        // The list starts from the devices and joins their places, so a place without a device is
        // not offered.
        for (const QVariantList& r : ListSource(devices::kTable, QStringLiteral("h"))
                                         .columns(QStringLiteral("l.ID"), QStringLiteral("l.NOME"))
                                         .join(latin1("LUOGO"), QStringLiteral("l"),
                                               Where().eqColumn(QStringLiteral("l.ID"), QStringLiteral("h.LUOGO")))
                                         .orderBy(QStringLiteral("l.NOME"))
                                         .rows())
            cbLuogoHdw->addItem(padId(r.value(0)) + QLatin1Char('-') + r.value(1).toString(), r.value(0));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void HardwareTab::setSensori() {
    auto value = [this](const char* field) { return reg->currentValue(latin1(field)).toString(); };
    eHardware->setText(value("DESCRIZIONE"));
    eIdHdw->setText(value("ID"));
    eCodHdw->setText(value("CODICE"));
    eNoteHdw->setPlainText(value("NOTE"));
    // Without a current row the pictures are cleared and the method ends here. Going on would show
    // each sensor's "_OFF" picture, as an empty list holds no code, and that would look like a
    // device without sensors.
    if (reg->currentRow() < 0) {
        for (QLabel* l : {imgModello, imgConnessione, imgTLC, imgRiavvio})
            showPicture(l, {});
        for (QLabel* l : sensorPictures)
            showPicture(l, {});
        return;
    }
    showPicture(imgModello, devices::modelPicture(value("MODELLO")));
    showPicture(imgConnessione, devices::connectionPicture(value("CONNESSIONE")));
    // The flag is the text "TRUE". Other values, an empty one included, give an empty name, and
    // the label is cleared.
    showPicture(imgTLC, value("WEBCAM") == QLatin1String("TRUE") ? QStringLiteral("telecamera.png") : QString());
    showPicture(imgRiavvio, value("RIAVVIO_REMOTO") == QLatin1String("TRUE") ? QStringLiteral("riavvio.png") : QString());
    const QString onBoard = value("ACCE_ONBOARD");
    // Each sensor gets a picture whether fitted or not. With "TEMP|BATTERIA" the labels for 101
    // and 108 show the present picture and the other six the "_OFF" one.
    for (const devices::Sensor& s : devices::sensors())
        showPicture(sensorPictures.value(s.code), devices::sensorPicture(s, devices::hasCode(onBoard, s.code)));
}

} // namespace orv::registries
