/*
 * Builds the place editor and connects its controls with the logic object that holds the record.
 * Handlers that change the record first call storeControls and stop when it returns false; then
 * they call the logic, and push shows the result. Columns go through the binding, except the two
 * coordinates, which have their own path. The first show runs afterLoad, so the mode and the
 * record id must be set before the dialog is executed. Plots, documents and the row chart are read
 * only when their buttons are pressed.
 */
#include "land/editors/LuogoEditor.h"

#include "land/editors/LandEditorWidgets.h"
#include "land/lookups/LandPickers.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// A read-only table with no rows yet and one column for each title. The first column stretches
// over the width the others leave.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->setWordWrap(false);
    return g;
}

} // namespace

// Creates and lays out the controls, then installs the filters, binds the columns and connects the
// signals. No record is read here: the id is set after construction, and the values come with the
// first show.
TfrmLuogo::TfrmLuogo(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmLuogo"));
    setWindowTitle(QStringLiteral("LUOGO"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    eCodice = namedEdit(this, "eCodice");
    eCodice->hide();
    eCodNazComune = namedEdit(this, "eCodNazComune");
    // Hidden but still bound: the Link button reads the municipality's national code from this
    // field.
    eCodNazComune->hide();
    eDescrizione = namedEdit(this, "eDescrizione");
    eNomeBreve = namedEdit(this, "eNomeBreve");
    forceCase(eNomeBreve, true);
    eIndirizzo = namedEdit(this, "eIndirizzo");
    eCAP = namedEdit(this, "eCAP");
    eCAP->setMaximumWidth(90);
    cbComune = new QComboBox(this);
    // Sized for 12 characters instead of the longest name in the list, which would widen the whole
    // form.
    cbComune->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbComune->setMinimumContentsLength(12);
    cbComune->setObjectName(QStringLiteral("cbComune"));
    cbComune->setEditable(true);
    // The user may type a name, but Enter does not add it to the list.
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    eProvincia = namedEdit(this, "eProvincia");
    // Not open to typing; the province is filled from the record when push runs.
    eProvincia->setEnabled(false);
    eProvincia->setMaximumWidth(50);
    btLinkSitoComune = namedButton(this, "btLinkSitoComune", QStringLiteral("Link"));
    DBEdit5 = namedEdit(this, "DBEdit5");
    DBEdit5->setMaximumWidth(90);
    eLAT = namedEdit(this, "eLAT");
    eLNG = namedEdit(this, "eLNG");
    eCoord = namedEdit(this, "eCoord");
    // This is real text and not a placeholder: it stays until a mouse press on the field clears
    // it, and the extract button would pass it on as it stands.
    eCoord->setText(QStringLiteral("Incolla_Posizione_Rilevata_da_Maps"));
    Button3 = namedButton(this, "Button3", QStringLiteral("Estrai Posizione"));
    tsSede = new QCheckBox(QStringLiteral("Sede Aziendale"), this);
    tsSede->setObjectName(QStringLiteral("tsSede"));
    tsLuogoDisagiato = new QCheckBox(QStringLiteral("Luogo Disagiato"), this);
    tsLuogoDisagiato->setObjectName(QStringLiteral("tsLuogoDisagiato"));
    dtpDataDismissione = new QDateEdit(this);
    dtpDataDismissione->setObjectName(QStringLiteral("dtpDataDismissione"));
    dtpDataDismissione->setCalendarPopup(true);
    dtpDataDismissione->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataDismissione->setMaximumWidth(150);
    // A QDateEdit has no empty date of its own, so the empty state needs help both ways: a press
    // brings in a date, and a double click on the caption below takes it out.
    pickerShowsTodayOnPress(dtpDataDismissione);
    form->addRow(QStringLiteral("Descrizione(*)"), eDescrizione);
    form->addRow(QStringLiteral("Nome Breve(*)"), eNomeBreve);
    form->addRow(QStringLiteral("Indirizzo"), eIndirizzo);
    form->addRow(QStringLiteral("Località(*)"), municipalityRow(cbComune, btLinkSitoComune));
    form->addRow(QStringLiteral("CAP"), postcodeRow(this, eCAP, eProvincia));
    form->addRow(QStringLiteral("Km da Sede"), DBEdit5);
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(eLAT);
    posRow->addWidget(eLNG);
    form->addRow(QStringLiteral("LAT / LNG"), posRow);
    auto* pasteRow = new QHBoxLayout;
    pasteRow->addWidget(eCoord, 1);
    pasteRow->addWidget(Button3);
    form->addRow(QString(), pasteRow);
    auto* flags = new QHBoxLayout;
    flags->addWidget(tsSede);
    flags->addWidget(tsLuogoDisagiato);
    form->addRow(QString(), flags);
    lbDismissione = new QLabel(QStringLiteral("Coltivato Fino a"), this);
    lbDismissione->setObjectName(QStringLiteral("lbDismissione"));
    captionClearsDate(lbDismissione, dtpDataDismissione);
    form->addRow(lbDismissione, dtpDataDismissione);
    top->addLayout(form, 3);

    auto* right = new QVBoxLayout;
    gbImg = new QGroupBox(QStringLiteral("MAPPA LUOGO"), this);
    auto* gi = new QGridLayout(gbImg);
    imgRec = new QLabel(gbImg);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setFixedSize(300, 200);
    imgRec->setScaledContents(true);
    imgRec->setFrameShape(QFrame::StyledPanel);
    imgRec->setToolTip(QStringLiteral("Click per ingrandire l'Immagine"));
    // A QLabel has no clicked signal, so the form watches its mouse presses in eventFilter.
    imgRec->installEventFilter(this);
    imgLuogo = namedButton(gbImg, "imgLuogo", QStringLiteral("Immagine Luogo"));
    imgLuogo->setToolTip(QStringLiteral("Mostra Immagine Luogo"));
    hoverPicture(imgLuogo, QStringLiteral("106_"));
    eZoom = namedEdit(gbImg, "eZoom");
    // The zoom changes only through the two buttons, so each step goes through the logic.
    eZoom->setEnabled(false);
    btZoomDown = namedButton(gbImg, "btZoomDown", QStringLiteral("-"));
    btZoomUp = namedButton(gbImg, "btZoomUp", QStringLiteral("+"));
    btCaricaImg = namedButton(gbImg, "btCaricaImg", QStringLiteral("AGGIORNA  IMMAGINI"));
    lbInfoMAP = new StatusLine(gbImg);
    lbInfoMAP->setObjectName(QStringLiteral("lbInfoMAP"));
    eZoom->setMaximumWidth(50);
    btZoomDown->setFixedWidth(28);
    btZoomUp->setFixedWidth(28);
    gi->addWidget(imgRec, 0, 0, 1, 5, Qt::AlignHCenter);
    gi->addWidget(new QLabel(QStringLiteral("Zoom"), gbImg), 1, 0);
    gi->addWidget(eZoom, 1, 1);
    gi->addWidget(btZoomDown, 1, 2);
    gi->addWidget(btZoomUp, 1, 3);
    gi->addWidget(imgLuogo, 1, 4);
    gi->addWidget(btCaricaImg, 2, 0, 1, 5);
    gi->addWidget(lbInfoMAP, 3, 0, 1, 5);
    lbImgHint = new QLabel(placeImageHint(), this);
    lbImgHint->setWordWrap(true);
    right->addWidget(gbImg);
    right->addWidget(lbImgHint);
    right->addStretch();
    top->addLayout(right, 2);
    main->addLayout(top);

    gbFilari = new QGroupBox(QStringLiteral("IMMAGINE PERSONALIZZATA - FILARI"), this);
    auto* gf = new QVBoxLayout(gbFilari);
    auto* filButtons = new QHBoxLayout;
    btInsImgFilari = namedButton(gbFilari, "btInsImgFilari", QStringLiteral("INSERISCI - MODIFICA MAPPA PERSONALIZZATA"));
    imgMappaPers = namedButton(gbFilari, "imgMappaPers", QStringLiteral("Vedi Immagine Personalizzata"));
    // The object name differs from the member's name, so a search by name must ask for
    // "imgFilari".
    btFilari = namedButton(gbFilari, "imgFilari", QStringLiteral("Vedi Numerazione Filari"));
    filButtons->addWidget(btInsImgFilari);
    filButtons->addWidget(imgMappaPers);
    filButtons->addWidget(btFilari);
    filButtons->addStretch();
    gf->addLayout(filButtons);
    imgPers = new QLabel(gbFilari);
    imgPers->setObjectName(QStringLiteral("imgPers"));
    imgPers->setScaledContents(true);
    imgPers->setFixedSize(300, 200);
    imgPers->setToolTip(QStringLiteral("Click per ingrandire l'Immagine"));
    imgPers->installEventFilter(this);
    gf->addWidget(imgPers, 0, Qt::AlignHCenter);
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    chart->legend()->hide();
    dbcFilari = new QChartView(chart, gbFilari);
    dbcFilari->setObjectName(QStringLiteral("dbcFilari"));
    dbcFilari->setMinimumHeight(220);
    dbcFilari->setRenderHint(QPainter::Antialiasing);
    // The chart and the custom picture take turns in this group: the handlers that show one hide
    // the other.
    dbcFilari->hide();
    gf->addWidget(dbcFilari);
    main->addWidget(gbFilari);

    gbAppezzamenti = new QGroupBox(QStringLiteral("APPEZZAMENTI CHE COMPONGONO IL LUOGO"), this);
    auto* ga = new QVBoxLayout(gbAppezzamenti);
    lbInfo = new StatusLine(gbAppezzamenti);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    DBGAppezza = grid(gbAppezzamenti, "DBGAppezza",
                      {QStringLiteral("Descrizione"), QStringLiteral("Possesso"), QStringLiteral("Coltura"),
                       QStringLiteral("Anno Imp"), QStringLiteral("Catastale mq."), QStringLiteral("Coltivato mq"),
                       QStringLiteral("Buffer mq")});
    ga->addWidget(lbInfo);
    ga->addWidget(DBGAppezza);
    // Starts closed, in step with the "+" in the button's caption; the rows are read when it is
    // opened.
    gbAppezzamenti->hide();
    main->addWidget(gbAppezzamenti);

    gbDocumenti = new QGroupBox(QStringLiteral("DOCUMENTI CHE APPARTENGONO AL LUOGO"), this);
    auto* gd = new QVBoxLayout(gbDocumenti);
    lbDoc = new QLabel(gbDocumenti);
    lbDoc->setObjectName(QStringLiteral("lbDoc"));
    dbgSelDoc = grid(gbDocumenti, "dbgSelDoc",
                     {QStringLiteral("Tipo Doc."), QStringLiteral("Fornitore"), QStringLiteral("Data Scad."),
                      QStringLiteral("Importo Rata"), QStringLiteral("Note"), QStringLiteral("Doc")});
    gd->addWidget(lbDoc);
    gd->addWidget(dbgSelDoc);
    gbDocumenti->hide();
    main->addWidget(gbDocumenti);

    // Creates the four buttons and sets the members, so it must run before the connections below
    // use them.
    main->addLayout(plotsDocsButtons(this, btApz, btDoc, btAnnulla, btConferma));

    // The municipalities of the reference list.
    fillMunicipalityList(cbComune, QStringLiteral("Località"));
    for (QWidget* w : {static_cast<QWidget*>(eDescrizione), static_cast<QWidget*>(eNomeBreve),
                       static_cast<QWidget*>(eIndirizzo), static_cast<QWidget*>(cbComune)})
        refuseMarkup(w);
    // Focus changes of these fields reach eventFilter, which starts comuneLeft or positionLeft
    // when the user leaves them.
    cbComune->installEventFilter(this);
    eLAT->installEventFilter(this);
    eLNG->installEventFilter(this);
    // The position takes coordinates only, refused at once naming the field.
    holdCoordinate(eLAT, QStringLiteral("LAT"), 90);
    holdCoordinate(eLNG, QStringLiteral("LNG"), 180);
    eCoord->installEventFilter(this);

    setLogic(&logic);
    // LAT and LNG are left out on purpose of this chain: push writes them with a decimal comma,
    // and positionLeft hands them to the logic as a pair.
    binding()
        .add({QStringLiteral("CODICE"), eCodice, FieldType::Text})
        .add({QStringLiteral("NOME"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("NOME_BREVE"), eNomeBreve, FieldType::Text})
        .add({QStringLiteral("INDIRIZZO"), eIndirizzo, FieldType::Text})
        .add({QStringLiteral("CAP"), eCAP, FieldType::Text})
        .add({QStringLiteral("LOCALITA"), cbComune, FieldType::Text})
        .add({QStringLiteral("PROVINCIA"), eProvincia, FieldType::Text})
        .add({QStringLiteral("COD_NAZIONALE_COMUNE"), eCodNazComune, FieldType::Text})
        .add({QStringLiteral("KM_DA_SEDE"), DBEdit5, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("ZOOM"), eZoom, FieldType::Integer})
        .add({QStringLiteral("SEDE"), tsSede, FieldType::Boolean})
        .add({QStringLiteral("LUOGO_DISAGIATO"), tsLuogoDisagiato, FieldType::Boolean})
        .add({QStringLiteral("DATA_DISMISSIONE"), dtpDataDismissione, FieldType::Date});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmLuogo::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmLuogo::accept);
    // activated comes from a choice by the user and not from a change made in code, so the push
    // below cannot start this handler again.
    connect(cbComune, &QComboBox::activated, this, [this] {
        if (!storeControls())
            return;
        logic.setComune(cbComune->currentText());
        // Shows whatever setComune changed in the record besides the name, as the other address
        // fields are bound too.
        push();
    });
    connect(btLinkSitoComune, &QPushButton::clicked, this, [this] { openComuneSite(eCodNazComune->text()); });
    connect(Button3, &QPushButton::clicked, this, [this] { estraiPosizione(); });
    connect(btZoomUp, &QPushButton::clicked, this, [this] { zoom(true); });
    connect(btZoomDown, &QPushButton::clicked, this, [this] { zoom(false); });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] { aggiornaImmagini(); });
    connect(btApz, &QPushButton::clicked, this, [this] { toggleAppezzamenti(); });
    connect(btDoc, &QPushButton::clicked, this, [this] { toggleDocumenti(); });
    connect(btFilari, &QPushButton::clicked, this, [this] { showFilari(); });
    connect(imgMappaPers, &QPushButton::clicked, this, [this] { showMappaPersonalizzata(); });
    connect(imgLuogo, &QPushButton::clicked, this, [this] {
        // The picture is looked up under the place's id, so nothing is loaded for a place that is
        // not stored yet.
        if (logic.isStored())
            loadImgDB(imgRec, accountUtente(), QStringLiteral("LUOGO"), 0, luogoID, QStringLiteral("png"),
                      QStringLiteral("IMG1"));
    });
    connect(dbgSelDoc, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The grid's row number is the index in m_docs: toggleDocumenti fills both in the same
        // order, and sorting is not switched on. Sorting the grid would open the wrong document.
        if (row >= 0 && row < m_docs.size())
            ShowDoc(m_docs[row].azienda, m_docs[row].id, m_docs[row].formato);
    });
    connect(btInsImgFilari, &QPushButton::clicked, this, [this] {
        if (!logic.isStored()) {
            // For a place not stored yet no file is asked for; the logic gets an empty path and
            // its answer is not used.
            logic.setCustomMap(QString());
            return;
        }
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Mappa Personalizzata"),
                                                          imagesDbFolder(),
                                                          QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        // The file is tested first, so cancelling the file dialog leaves the typed values unstored
        // and the record untouched.
        if (file.isEmpty() || !storeControls())
            return;
        // An empty answer means the map was not taken, so the picture shown so far stays.
        if (logic.setCustomMap(file).isEmpty())
            return;
        // The preview comes straight from the chosen file, without going through the picture
        // store.
        imgPers->setPixmap(QPixmap(file));
        imgPers->show();
        dbcFilari->hide();
    });
    resize(1000, 640);
    // After the size: a later resize would drop a maximised state.
    followFormSize(this);
}

// Shows the record in the controls. Call it after the logic has changed something, and store the
// controls before that, or typed text that is not yet in the record is overwritten.
void TfrmLuogo::push() {
    binding().toWidgets();
    // The record holds machine form and the field shows the Italian one: "11.4890567" appears as
    // "11,4890567". A null coordinate gives an empty field.
    eLAT->setText(logic.value(QStringLiteral("LAT")).toString().replace(QLatin1Char('.'), QLatin1Char(',')));
    eLNG->setText(logic.value(QStringLiteral("LNG")).toString().replace(QLatin1Char('.'), QLatin1Char(',')));
    // Without a municipality there is no site to open, so the button goes away.
    btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
}

void TfrmLuogo::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    // A dialog gets further show events, for instance when restored after being minimised. Loading
    // again then would overwrite what the user has typed.
    if (!m_opened) {
        m_opened = true;
        afterLoad();
    }
}

void TfrmLuogo::afterLoad() {
    // Runs before push, so that the defaults are already in the record when the controls are
    // filled.
    logic.applyDefaults();
    push();
    // Taken after push, so the municipality just loaded counts as the old one and not as a change.
    m_oldComune = cbComune->currentText();
    // The map group needs a stored place with both coordinates; with one of them missing the hint
    // is shown in its stead.
    const bool placed = logic.isStored() && !logic.value(QStringLiteral("LAT")).isNull() &&
                        !logic.value(QStringLiteral("LNG")).isNull();
    gbImg->setVisible(placed);
    lbImgHint->setVisible(!placed);
    // The row group depends on the place being stored and not on its position.
    gbFilari->setVisible(logic.isStored());
    if (logic.isStored()) {
        loadImgLOCAL(imgRec, QStringLiteral("LUOGO"), 0, luogoID, QStringLiteral("png"), QStringLiteral("IMG1"));
        // The file type is what follows the last dot of the stored path: "campo.nord.jpg" gives
        // "jpg". An empty path means there is no custom map to load.
        const QString map = logic.value(QStringLiteral("MAPPA_PATH")).toString();
        if (!map.isEmpty())
            loadImgLOCAL(imgPers, QStringLiteral("FILARI"), 0, luogoID, map.section(QLatin1Char('.'), -1),
                         QStringLiteral("IMG1"));
    }
}

// One filter for the municipality, the coordinates, the paste field and the two pictures. Only a
// click on a picture is consumed; the other events go on, so the controls keep their normal
// behaviour.
bool TfrmLuogo::eventFilter(QObject* o, QEvent* e) {
    // Remembers the name on entry, which comuneLeft compares with the name on leaving.
    if (e->type() == QEvent::FocusIn && o == cbComune)
        m_oldComune = cbComune->currentText();
    // Focus is also lost when another window becomes active, so these handlers can run without an
    // edit and more than once.
    if (e->type() == QEvent::FocusOut) {
        if (o == cbComune)
            comuneLeft();
        else if (o == eLAT || o == eLNG)
            positionLeft();
    }
    // Each press empties the field, making room for a fresh paste; this removes the prompt and
    // also an earlier paste.
    if (e->type() == QEvent::MouseButtonPress && o == eCoord)
        eCoord->clear();
    if (e->type() == QEvent::MouseButtonPress && (o == imgRec || o == imgPers) && logic.isStored()) {
        const QString map = logic.value(QStringLiteral("MAPPA_PATH")).toString();
        // The place picture is a png, while the custom map keeps the file type found in its stored
        // path.
        const QString file =
            o == imgRec ? getFileNameEPathImgDB(accountUtente(), QStringLiteral("LUOGO"), 0, luogoID,
                                                QStringLiteral("png"), QStringLiteral("IMG1"))
                        : getFileNameEPathImgDB(accountUtente(), QStringLiteral("FILARI"), 0, luogoID,
                                                map.section(QLatin1Char('.'), -1), QStringLiteral("IMG1"));
        ingrandisciImmagine(this, static_cast<QLabel*>(o), file);
        return true;
    }
    return EditorForm::eventFilter(o, e);
}

// Brings the record in line with the municipality when the user leaves the field, whether the name
// was typed or picked from the list.
void TfrmLuogo::comuneLeft() {
    if (!storeControls())
        return;
    // Compared without outer blanks, so a stray space does not count as a new municipality.
    if (cbComune->currentText().trimmed() != m_oldComune.trimmed()) {
        logic.setComune(cbComune->currentText());
        push();
    }
    try {
        // Called even when the name is the same; the logic gets the old name and has the current
        // one in its record.
        logic.propagateComune(m_oldComune);
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
    // The present name becomes the reference, also after an error, so the next loss of focus does
    // not start from the older name.
    m_oldComune = cbComune->currentText();
}

// Leaving either field hands over both texts, so on the way from LAT to LNG the second one may
// still be empty. When the logic refuses the pair, push puts the record's position back.
void TfrmLuogo::positionLeft() {
    if (!storeControls())
        return;
    try {
        if (!logic.setTypedPosition(eLAT->text(), eLNG->text()))
            push();   // the position as it was
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
}

void TfrmLuogo::estraiPosizione() {
    if (!storeControls())
        return;
    try {
        // The fields are refreshed only when a position was taken from the text; otherwise they
        // keep what they show.
        if (logic.pastePosition(eCoord->text()))
            push();
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
}

void TfrmLuogo::zoom(bool up) {
    if (!storeControls())
        return;
    try {
        // A false answer means there is nothing new to show, so the controls are not refilled.
        if (up ? logic.zoomUp() : logic.zoomDown())
            push();
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
}

void TfrmLuogo::aggiornaImmagini() {
    if (!storeControls())
        return;
    // Errors of the download are told inside this call and do not leave it, so the picture below
    // is loaded again even after a failure.
    downloadPicturesShowing(lbInfoMAP, [this](const MapView::Progress& p) { logic.downloadPictures(p); });
    loadImgDB(imgRec, accountUtente(), QStringLiteral("LUOGO"), 0, luogoID, QStringLiteral("png"),
              QStringLiteral("IMG1"));
}

void TfrmLuogo::toggleAppezzamenti() {
    // The caption is the only record of whether the group is open, so it must match the button's
    // first text exactly, two blanks included.
    if (btApz->text() == QLatin1String("+  APPEZZAMENTI")) {
        // Summary and rows are read again at each opening, so plots changed meanwhile appear after
        // closing and reopening.
        lbInfo->setText(logic.plotSummary().text());
        showPlotRows(DBGAppezza, logic.plotRows());
        gbAppezzamenti->show();
        btApz->setText(QStringLiteral("-  APPEZZAMENTI"));
    } else {
        gbAppezzamenti->hide();
        btApz->setText(QStringLiteral("+  APPEZZAMENTI"));
    }
}

void TfrmLuogo::toggleDocumenti() {
    if (btDoc->text() == QLatin1String("+  DOCUMENTI")) {
        // Kept as a member because a double click needs the company and the id of the document,
        // which the cells do not show.
        m_docs = logic.farmDocuments();
        lbDoc->setText(QStringLiteral("Documenti riscontrati n. ") + QString::number(m_docs.size()));
        // Emptied first, so that reopening does not add the rows a second time and the row numbers
        // match the new m_docs.
        dbgSelDoc->setRowCount(0);
        for (const FarmDocument& d : m_docs) {
            const int r = dbgSelDoc->rowCount();
            dbgSelDoc->insertRow(r);
            // The order must follow the six titles given to the grid in the constructor.
            const QStringList cells{d.tipo, d.fornitore, d.scadenza, d.importo, d.note, d.formato};
            for (int c = 0; c < cells.size(); ++c)
                dbgSelDoc->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        gbDocumenti->show();
        btDoc->setText(QStringLiteral("-  DOCUMENTI"));
    } else {
        gbDocumenti->hide();
        btDoc->setText(QStringLiteral("+  DOCUMENTI"));
    }
}

void TfrmLuogo::showMappaPersonalizzata() {
    const QString map = logic.value(QStringLiteral("MAPPA_PATH")).toString();
    // Without a stored place or a map path the view stays as it is, even when the chart is
    // showing.
    if (!logic.isStored() || map.isEmpty())
        return;
    loadImgLOCAL(imgPers, QStringLiteral("FILARI"), 0, luogoID, map.section(QLatin1Char('.'), -1),
                 QStringLiteral("IMG1"));
    dbcFilari->hide();
    imgPers->show();
}

// Replaces the custom picture with a bar chart of the row ranges. The chart object stays, while
// its series and axes are built anew at each press, hence the clearing first.
void TfrmLuogo::showFilari() {
    imgPers->hide();
    QChart* chart = dbcFilari->chart();
    clearChart(chart);
    const QList<RowRange> ranges = logic.rowRanges();
    auto* set = new QBarSet(QStringLiteral("Filari"));
    QStringList labels;
    // The categories grow upwards: the first rows go on top.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        *set << it->rows;
        // Bars and labels are added in the same pass, so each label stays with its bar. Ranges A,
        // B, C are added as C, B, A, and A ends on top.
        labels << it->label;
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    // The chart takes over the series, which already owns the bar set, so nothing here is deleted
    // by hand.
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis;
    axisY->append(labels);
    // An axis must belong to the chart before a series can be attached to it, so addAxis comes
    // first, here and for the figures below.
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* axisX = new QValueAxis;
    axisX->setLabelFormat(QStringLiteral("%.0f"));   // "%d" shows nothing on a chart that localises its numbers
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->setTitle(QStringLiteral("Numerazione Filari"));
    dbcFilari->show();
}

// Runs the editor as a modal dialog and returns its result code. The form lives on the stack, so
// it is gone when the call returns.
int openPlace(const OpenRequest& request) {
    TfrmLuogo f(request.owner);
    f.frmSTATO = frmStatoOf(request.mode, QString());
    // Must be set before exec: showing the dialog starts afterLoad, which looks up the pictures
    // under this id.
    f.luogoID = request.record;
    return f.exec();
}

} // namespace orv::land
