/*
 * Builds the farm form, shows one farm record in it and writes it back on confirmation. The
 * constructor makes the widgets, binds them to columns and connects the signals; afterLoad adapts
 * the form to the record at the first show. Handlers that work on the record through the logic
 * first store what was typed, so a later refresh does not lose it. Some actions write straight
 * into the form's unit of work, and m_unitWrites makes them count as pending changes. accept sets
 * a savepoint around its own writes, so a failed confirmation can take them back.
 */
#include "land/editors/PodereEditor.h"

#include "land/editors/LandEditing.h"
#include "land/editors/LandEditorWidgets.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/ListHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// The object name repeats the member's name, so that the widget can be found by name through Qt.
QDateEdit* dateEditPodereEditor(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    pickerShowsTodayOnPress(d);
    return d;
}

QComboBox* comboPodereEditor(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Long items (municipalities, training systems) do not widen the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under the policy above, the width hint follows this number of characters and not the longest
    // item.
    c->setMinimumContentsLength(12);
    return c;
}

// The text may be left out for labels filled later, such as lbRata, whose wording showOwnership
// chooses.
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The attachments' grid: a passed deadline in red, the amount in Italian form.
class AttachmentLook : public ColorGridDelegate {
public:
    // The parameters name the grid, the table and the date column by which the base class marks
    // rows.
    explicit AttachmentLook(QTableView* grid)
        : ColorGridDelegate(GridLookParams{grid->objectName(), QStringLiteral("PODERE"), QStringLiteral("DATA_SCADENZA"),
                                           MarkMode::Deadline},
                            grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        // The base class goes first, so the text and alignment set below are the ones that remain.
        ColorGridDelegate::initStyleOption(o, i);
        // Works only while DBGridModel is the grid's direct model: behind a proxy the cast gives
        // null and the amount keeps the look of the base class.
        auto* m = qobject_cast<const DBGridModel*>(i.model());
        // The edit role is used because the figure is formatted again here from its value, not
        // from text already made for display.
        const QVariant v = i.data(Qt::EditRole);
        if (m && m->column(i.column()).field == QLatin1String("IMPORTO") && !v.isNull()) {
            o->text = db::figure(v).shown(2);
            o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
};

} // namespace

// No record is available yet: openFarm sets the mode and the id after construction. Anything that
// depends on the farm therefore belongs in afterLoad.
TfrmPodere::TfrmPodere(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmPodere"));
    setWindowTitle(QStringLiteral("PODERE"));
    auto* main = new QVBoxLayout(this);

    lbBloccato = label(this, "lbBloccato", farmLockedText());
    lbBloccato->setStyleSheet(QStringLiteral("background: yellow; color: red; font-weight: bold;"));
    // Stays hidden until afterLoad finds the farm locked.
    lbBloccato->hide();
    main->addWidget(lbBloccato);

    // ---- The farm ----
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    eCodice = namedEdit(this, "eCodice");
    // Hidden but still bound to CODICE, so the code takes part in loading and storing like the
    // visible fields.
    eCodice->hide();
    eDescrizione = namedEdit(this, "eDescrizione");
    DBCAziendaNome = comboPodereEditor(this, "DBCAziendaNome");
    DBCLocalitaNome = comboPodereEditor(this, "DBCLocalitaNome");
    eIndirizzo = namedEdit(this, "eIndirizzo");
    cbComune = comboPodereEditor(this, "cbComune");
    cbComune->setEditable(true);
    // The lambda reads eCodNazComune, which is created a few lines further down. It must therefore
    // not be called before the constructor has passed that point.
    btLinkSitoComune = municipalityLink(this, [this] { return eCodNazComune->text(); });
    eCAP = namedEdit(this, "eCAP");
    eCAP->setMaximumWidth(90);
    eProvincia = namedEdit(this, "eProvincia");
    eProvincia->setMaximumWidth(50);
    eCodNazComune = namedEdit(this, "eCodNazComune");
    eCodNazComune->hide();
    eLAT = namedEdit(this, "eLAT");
    eLNG = namedEdit(this, "eLNG");
    eZoom = namedEdit(this, "eZoom");
    eZoom->setMaximumWidth(50);
    // These fields follow the chosen place: placeChosen refreshes them from the record, so the
    // user cannot type in them. The casts are needed because a braced list in a range for must
    // have a single element type.
    for (QWidget* w : {static_cast<QWidget*>(eIndirizzo), static_cast<QWidget*>(cbComune),
                       static_cast<QWidget*>(eCAP), static_cast<QWidget*>(eProvincia), static_cast<QWidget*>(eLAT),
                       static_cast<QWidget*>(eLNG), static_cast<QWidget*>(eZoom)})
        w->setEnabled(false);
    DBEdit10 = namedEdit(this, "DBEdit10");
    DBEdit1 = namedEdit(this, "DBEdit1");
    DBEdit1->setMaximumWidth(90);
    cbTipoPossesso = comboPodereEditor(this, "cbTipoPossesso");
    cbTipoPossesso->addItems(PodereLogic::tipiPossesso());
    dtpDataVendita = dateEditPodereEditor(this, "dtpDataVendita");
    dtpDataVendita->setMaximumWidth(150);
    tsPodereOmogeneo = new QCheckBox(QStringLiteral("Podere Omogeneo"), this);
    tsPodereOmogeneo->setObjectName(QStringLiteral("tsPodereOmogeneo"));
    form->addRow(QStringLiteral("Descrizione"), eDescrizione);
    form->addRow(QStringLiteral("Azienda"), DBCAziendaNome);
    form->addRow(QStringLiteral("Località"), DBCLocalitaNome);
    form->addRow(QStringLiteral("Indirizzo"), eIndirizzo);
    form->addRow(QStringLiteral("Comune"), municipalityRow(cbComune, btLinkSitoComune));
    form->addRow(QStringLiteral("CAP"), postcodeRow(this, eCAP, eProvincia));
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(eLAT);
    posRow->addWidget(eLNG);
    posRow->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    posRow->addWidget(eZoom);
    form->addRow(QStringLiteral("Lat. / Long."), posRow);
    form->addRow(QStringLiteral("Note"), DBEdit10);
    form->addRow(QStringLiteral("Metri Fascia Buffer"), DBEdit1);
    form->addRow(QStringLiteral("Tipo Possesso"), cbTipoPossesso);
    lbVendita = label(this, "lbVendita", QStringLiteral("Coltivato Fino a Data"));
    form->addRow(lbVendita, dtpDataVendita);
    form->addRow(QString(), tsPodereOmogeneo);
    top->addLayout(form, 3);

    // ---- Picture and attachments ----
    auto* right = new QVBoxLayout;
    gbImg = new QGroupBox(QStringLiteral("IMMAGINE"), this);
    gbImg->setObjectName(QStringLiteral("gbImg"));
    auto* imgLay = new QVBoxLayout(gbImg);
    imgRec = label(gbImg, "imgRec");
    imgRec->setFixedSize(270, 180);
    imgRec->setScaledContents(true);
    imgRec->setFrameShape(QFrame::StyledPanel);
    btCaricaImg = namedButton(gbImg, "btCaricaImg", QStringLiteral("Carica Immagine"));
    imgLay->addWidget(imgRec, 0, Qt::AlignHCenter);
    imgLay->addWidget(btCaricaImg);
    // The hint is a child of the form and not of gbImg, because it is shown exactly when the
    // picture box is hidden.
    lbImgHint = label(this, "lbImgHint", farmImageHint());
    lbImgHint->setWordWrap(true);
    right->addWidget(gbImg);
    right->addWidget(lbImgHint);

    gbCaricaConsulta = new QGroupBox(QStringLiteral("CARICA - CONSULTA  DOCUMENTI"), this);
    gbCaricaConsulta->setObjectName(QStringLiteral("gbCaricaConsulta"));
    auto* docs = new QGridLayout(gbCaricaConsulta);
    lbDoc = label(gbCaricaConsulta, "lbDoc");
    dbgSelDoc = readOnlyGrid(gbCaricaConsulta, "dbgSelDoc");
    dbgSelDoc->horizontalHeader()->setStretchLastSection(true);
    dbgSelDoc->setWordWrap(false);
    dbgSelDoc->verticalHeader()->setDefaultSectionSize(24);
    docs->addWidget(lbDoc, 0, 0, 1, 3);
    docs->addWidget(dbgSelDoc, 1, 0, 1, 3);
    addAttachmentButtons(gbCaricaConsulta, docs, 2, btNuovoDoc, btModificaDoc, btEliminaDoc);
    // Opened by toggleDocumenti, which reads the attachments first.
    gbCaricaConsulta->hide();
    right->addStretch();
    top->addLayout(right, 2);
    main->addLayout(top);

    // ---- Lease and purchase ----
    gbAffittoAcquisto = new QGroupBox(QStringLiteral("AFFITTO  -  ACQUISTO "), this);
    gbAffittoAcquisto->setObjectName(QStringLiteral("gbAffittoAcquisto"));
    auto* g = new QGridLayout(gbAffittoAcquisto);
    eRata = namedEdit(gbAffittoAcquisto, "eRata");
    eCostoAcq = namedEdit(gbAffittoAcquisto, "eCostoAcq");
    eOneri = namedEdit(gbAffittoAcquisto, "eOneri");
    cbFornitore = comboPodereEditor(gbAffittoAcquisto, "cbFornitore");
    dtpDataPrimoPag = dateEditPodereEditor(gbAffittoAcquisto, "dtpDataPrimoPag");
    dtpDataScadContratto = dateEditPodereEditor(gbAffittoAcquisto, "dtpDataScadContratto");
    cbPeriodicita = comboPodereEditor(gbAffittoAcquisto, "cbPeriodicita");
    // The blank first entry lets the user leave the payment period empty; cbTipoPossesso gets no
    // such entry here.
    cbPeriodicita->addItem(QString());
    cbPeriodicita->addItems(shownItems(PodereLogic::periodicita()));
    DBEdit2 = namedEdit(gbAffittoAcquisto, "DBEdit2");
    DBEdit3 = namedEdit(gbAffittoAcquisto, "DBEdit3");
    DBEdit5 = namedEdit(gbAffittoAcquisto, "DBEdit5");
    lbRata = label(gbAffittoAcquisto, "lbRata");
    lbFornitore = label(gbAffittoAcquisto, "lbFornitore");
    lbScadenza = label(gbAffittoAcquisto, "lbScadenza");
    lbCostoAcq = label(gbAffittoAcquisto, "lbCostoAcq", QStringLiteral("Costo Acquisto €"));
    lbOneri = label(gbAffittoAcquisto, "lbOneri", QStringLiteral("Oneri Accessori €"));
    lbPrimoPag = label(gbAffittoAcquisto, "lbPrimoPag", QStringLiteral("Data Primo Pag."));
    // Shared with the lambda by reference and raised after each row. After the five calls below it
    // is 5, which is where the split button goes, across all four columns.
    int r = 0;
    auto row = [&](QWidget* l1, QWidget* w1, QWidget* l2, QWidget* w2) {
        g->addWidget(l1, r, 0);
        g->addWidget(w1, r, 1);
        g->addWidget(l2, r, 2);
        g->addWidget(w2, r, 3);
        ++r;
    };
    row(lbRata, eRata, lbFornitore, cbFornitore);
    row(lbPrimoPag, dtpDataPrimoPag, lbScadenza, dtpDataScadContratto);
    row(new QLabel(QStringLiteral("Periodicità"), gbAffittoAcquisto), cbPeriodicita,
        new QLabel(QStringLiteral("Costo Impianto €"), gbAffittoAcquisto), DBEdit2);
    row(lbCostoAcq, eCostoAcq, lbOneri, eOneri);
    row(new QLabel(QStringLiteral("Prezzo Vendita €"), gbAffittoAcquisto), DBEdit3,
        new QLabel(QStringLiteral("Ammortamento Anno €"), gbAffittoAcquisto), DBEdit5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    btSplitImporti = namedButton(gbAffittoAcquisto, "btSplitImporti", QStringLiteral("AGGIORNA LE INFORMAZIONI SUGLI APPEZZAMENTI"));
    g->addWidget(btSplitImporti, r, 0, 1, 4);
    auto* bottom = new QHBoxLayout;
    auto* bottomLeft = new QVBoxLayout;
    bottom->addLayout(bottomLeft, 3);
    // The documents box stands beside the lease and plot boxes, so opening it does not move the
    // picture above.
    bottom->addWidget(gbCaricaConsulta, 2);
    main->addLayout(bottom, 1);
    bottomLeft->addWidget(gbAffittoAcquisto);

    // ---- Plots ----
    gbAppezzamenti = new QGroupBox(QStringLiteral("APPEZZAMENTI CHE COMPONGONO IL PODERE"), this);
    gbAppezzamenti->setObjectName(QStringLiteral("gbAppezzamenti"));
    auto* apzLay = new QVBoxLayout(gbAppezzamenti);
    lbInfo = label(gbAppezzamenti, "lbInfo");
    // The column count, the headings and the widths below describe the same seven columns in the
    // same order, so change them together.
    DBGAppezza = new QTableWidget(0, 7, gbAppezzamenti);
    DBGAppezza->setObjectName(QStringLiteral("DBGAppezza"));
    DBGAppezza->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Possesso"),
                                           QStringLiteral("Coltura"), QStringLiteral("Anno Imp"),
                                           QStringLiteral("Catasto mq."), QStringLiteral("Coltivato mq"),
                                           QStringLiteral("Buffer mq")});
    DBGAppezza->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGAppezza->verticalHeader()->setVisible(false);
    DBGAppezza->verticalHeader()->setDefaultSectionSize(24);
    DBGAppezza->setWordWrap(false);
    DBGAppezza->horizontalHeader()->setStretchLastSection(true);
    // The list needs one width for each column: at() with an index beyond its end is an error.
    for (int c = 0; c < 7; ++c)
        DBGAppezza->setColumnWidth(c, QList<int>{130, 76, 64, 62, 78, 84, 70}.at(c));
    apzLay->addWidget(lbInfo);
    apzLay->addWidget(DBGAppezza);
    // toggleAppezzamenti shows this box in place of the lease box.
    gbAppezzamenti->hide();
    bottomLeft->addWidget(gbAppezzamenti, 1);
    bottomLeft->addStretch();

    main->addLayout(plotsDocsButtons(this, btApz, btDoc, btAnnulla, btConferma));

    // Lists of the account.
    fillIdCombo(DBCAziendaNome, ListSource(QStringLiteral("AZIENDA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                     .where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("TERZISTA")))
                                     .orderBy(QStringLiteral("NOME_BREVE")));
    // The item data holds the place's ID, which placeChosen reads back through currentData.
    fillIdCombo(DBCLocalitaNome,
                 ListSource(QStringLiteral("LUOGO")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                     .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbFornitore, ListSource(QStringLiteral("ANACLIFOR"))
                                  .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                  .orderBy(QStringLiteral("DENOMINAZIONE")));

    setLogic(&logic);
    // The same set of permitted keys serves all the amount fields below.
    const QString dk = QString::fromLatin1(kDecimalKeys);
    // Each row ties a column to its control, for toWidgets and toStore alike. PODERE_OMOGENEO is
    // absent on purpose of its own handling: afterLoad sets the check box and its click handler
    // goes through the logic. A new column needs both a row here and a field in the logic.
    binding()
        .add({QStringLiteral("CODICE"), eCodice, FieldType::Text})
        .add({QStringLiteral("NOME"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("AZIENDA"), DBCAziendaNome, FieldType::Key})
        .add({QStringLiteral("LUOGO"), DBCLocalitaNome, FieldType::Key})
        .add({QStringLiteral("INDIRIZZO"), eIndirizzo, FieldType::Text})
        .add({QStringLiteral("LOCALITA"), cbComune, FieldType::Text})
        .add({QStringLiteral("CAP"), eCAP, FieldType::Text})
        .add({QStringLiteral("PROVINCIA"), eProvincia, FieldType::Text})
        .add({QStringLiteral("COD_NAZIONALE_COMUNE"), eCodNazComune, FieldType::Text})
        .add({QStringLiteral("LAT"), eLAT, FieldType::Text})
        .add({QStringLiteral("LNG"), eLNG, FieldType::Text})
        .add({QStringLiteral("ZOOM"), eZoom, FieldType::Integer})
        .add({QStringLiteral("NOTE"), DBEdit10, FieldType::Text})
        .add({QStringLiteral("M_DA_CORPI_IDRICI"), DBEdit1, FieldType::Integer, {}, -1,
              QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("TIPO_POSSESSO"), cbTipoPossesso, FieldType::Text})
        .add({QStringLiteral("DATA_VENDITA"), dtpDataVendita, FieldType::Date})
        .add({QStringLiteral("IMPORTO_A_PAGARE"), eRata, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("COSTO_ACQUISTO"), eCostoAcq, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("ONERI_ACCESSORI_ACQ"), eOneri, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("FORNITORE"), cbFornitore, FieldType::Key})
        .add({QStringLiteral("DATA_PRIMO_PAG"), dtpDataPrimoPag, FieldType::Date})
        .add({QStringLiteral("DATA_SCAD_CONTR_MUTUO"), dtpDataScadContratto, FieldType::Date})
        .add({QStringLiteral("PERIODICITA_PAGAMENTO"), cbPeriodicita, FieldType::Text})
        .add({QStringLiteral("COSTO_IMPIANTO"), DBEdit2, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("PREZZO_VENDITA"), DBEdit3, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("AMMORTAMENTO_ANNO"), DBEdit5, FieldType::Decimal, {}, 2, dk});
    // The rent's label reads by the kind of possession: the field is named by what it reads.
    eRata->setProperty(kCaptionFromScreen, true);
    // The position takes coordinates only, refused at once naming the field.
    holdCoordinate(eLAT, QStringLiteral("Lat."), 90);
    holdCoordinate(eLNG, QStringLiteral("Long."), 180);

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmPodere::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmPodere::accept);
    // Qt sends activated for a choice by the user and not when code changes the current item.
    // Filling the controls with toWidgets therefore does not choose the place again.
    connect(DBCLocalitaNome, &QComboBox::activated, this, [this] { placeChosen(); });
    connect(cbTipoPossesso, &QComboBox::activated, this, [this] { showOwnership(); });
    // textEdited reports typing only, so amounts written by the binding do not mark the farm as
    // touched. That mark is what accept reads through plotsToUpdate.
    for (QLineEdit* e : {eRata, eCostoAcq, eOneri, DBEdit2, DBEdit3, DBEdit5})
        connect(e, &QLineEdit::textEdited, this, [this] { logic.touch(); });
    connect(cbPeriodicita, &QComboBox::activated, this, [this] { logic.touch(); });
    connect(cbFornitore, &QComboBox::activated, this, [this] { logic.touch(); });
    // Only what the user picks counts, not what the form shows.
    for (QDateEdit* d : {dtpDataVendita, dtpDataPrimoPag})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            if (m_opened)
                logic.touch();
        });
    connect(dtpDataScadContratto, &QDateEdit::editingFinished, this, [this] {
        if (!m_opened)
            return;
        // The date is taken through the binding's own conversion, so it is compared with the
        // record in the same form.
        const QDate d = EditorBinding::widgetValue(*binding().row(QStringLiteral("DATA_SCAD_CONTR_MUTUO"))).toDate();
        // editingFinished also arrives when the focus merely leaves the field. The comparison
        // keeps an unchanged or empty date from reaching pickContractEnd.
        if (d.isValid() && d != logic.value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate())
            logic.pickContractEnd(d);
    });
    // A double click on a date's caption empties it; the contract end's alert
    // stays as it is.
    captionClearsDate(lbVendita, dtpDataVendita);
    captionClearsDate(lbPrimoPag, dtpDataPrimoPag);
    // This date has its own route through the logic for clearing, just as it has pickContractEnd
    // for picking.
    captionClearsDate(lbScadenza, dtpDataScadContratto, [this] { logic.clearContractEnd(); });
    connect(tsPodereOmogeneo, &QCheckBox::clicked, this, [this](bool on) {
        // The flag is up while afterLoad sets the box. Otherwise the typed values are stored
        // first, because the logic works on the record and not on the controls.
        if (m_daShow || !storeControls())
            return;
        // The result is the state that now holds, which can differ from the one the user clicked.
        const bool stays = logic.switchOmogeneo(unit(), on);
        // Only a switch from on to off that went through counts as written. If the user clears the
        // tick and the logic returns true, nothing is flagged and the tick comes back below.
        if (!on && !stays)
            m_unitWrites = true;
        tsPodereOmogeneo->setChecked(stays);
        // The lease box and the plots box share the same area, so the lease box stays hidden while
        // the plots are open.
        gbAffittoAcquisto->setVisible(stays && !gbAppezzamenti->isVisible());
    });
    connect(btSplitImporti, &QPushButton::clicked, this, [this] {
        if (!storeControls())
            return;
        // A split that returns false leaves the flag as it was, and an earlier true is never reset
        // here.
        if (logic.splitImporti(unit()))
            m_unitWrites = true;
    });
    connect(btApz, &QPushButton::clicked, this, [this] { toggleAppezzamenti(); });
    connect(btDoc, &QPushButton::clicked, this, [this] { toggleDocumenti(); });
    connect(btNuovoDoc, &QPushButton::clicked, this, [this] { nuovoDocumento(); });
    connect(btModificaDoc, &QPushButton::clicked, this, [this] { modificaDocumento(); });
    connect(btEliminaDoc, &QPushButton::clicked, this, [this] { eliminaDocumento(); });
    attachmentsOpenOnDoubleClick(dbgSelDoc);
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        // The company comes from the record, not from the combo, so it is the last value stored.
        const QString company = logic.value(QStringLiteral("AZIENDA")).toString();
        // The picture is shown again only after a successful download; otherwise the one on screen
        // stays.
        if (loadImgDaMaps(QStringLiteral("PODERE"), company, QString::number(podereID), true))
            loadImgDB(imgRec, accountUtente(), QStringLiteral("PODERE"), company.toLongLong(), podereID,
                      QStringLiteral("png"), QStringLiteral("IMG1"));
    });
    resize(1060, 620);
    // After the size: a later resize would drop a maximised state.
    followFormSize(this);
}

// Later show events, such as after the window was hidden, must not run afterLoad again, since it
// would reset the boxes the user has opened or closed.
void TfrmPodere::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        afterLoad();
    }
}

void TfrmPodere::afterLoad() {
    // Attachments refer to the farm by its id, which a new farm does not have yet.
    btDoc->setEnabled(!logic.isNew());
    btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
    if (logic.isNew()) {
        // The defaults go into the record only, so the controls must be refreshed from it
        // afterwards.
        logic.applyDefaults();
        binding().toWidgets();
        // A new farm has neither an id nor a stored picture, so the hint takes the place of the
        // picture box.
        gbImg->hide();
        lbImgHint->show();
        showOwnership();
        return;
    }
    // A locked farm keeps its company and place; the other controls are not disabled here.
    const bool locked = logic.isLocked();
    DBCAziendaNome->setEnabled(!locked);
    DBCLocalitaNome->setEnabled(!locked);
    lbBloccato->setVisible(locked);
    m_daShow = true;
    const QString omo = logic.value(QStringLiteral("PODERE_OMOGENEO")).toString();
    // Both "TRUE" and "1" count as set. Other values, null included, leave the box without a tick.
    tsPodereOmogeneo->setChecked(omo == QLatin1String("TRUE") || omo == QLatin1String("1"));
    // The test is against "FALSE" alone, so a farm with no value has an empty check box but still
    // shows its lease fields. toggleAppezzamenti uses the same test when the plots are closed.
    gbAffittoAcquisto->setVisible(omo != QLatin1String("FALSE"));
    m_daShow = false;
    // The picture box needs both coordinates; with only one of them the hint is shown.
    const bool placed = !logic.value(QStringLiteral("LAT")).isNull() && !logic.value(QStringLiteral("LNG")).isNull();
    gbImg->setVisible(placed);
    lbImgHint->setVisible(!placed);
    if (placed)
        loadImgLOCAL(imgRec, QStringLiteral("PODERE"), logic.value(QStringLiteral("AZIENDA")).toLongLong(), podereID,
                     QStringLiteral("png"), QStringLiteral("IMG1"));
    showOwnership();
}

// The split, the switch of the check box and the attachment dialogs write to the unit of work
// without necessarily changing a bound field. Without the flag, the base class could not count
// those writes when it looks for changes.
bool TfrmPodere::hasPendingChanges() const { return m_unitWrites || EditorForm::hasPendingChanges(); }

// Called after loading and at each choice of possession, because both the captions and the
// purchase fields depend on it. Hiding a purchase field does not empty it: its value remains bound
// to the record.
void TfrmPodere::showOwnership() {
    const OwnershipLabels l = PodereLogic::labelsFor(cbTipoPossesso->currentText());
    lbRata->setText(l.rata);
    lbFornitore->setText(l.fornitore);
    lbScadenza->setText(l.scadenza);
    for (QWidget* w : {static_cast<QWidget*>(lbCostoAcq), static_cast<QWidget*>(eCostoAcq),
                       static_cast<QWidget*>(lbOneri), static_cast<QWidget*>(eOneri)})
        w->setVisible(l.acquisto);
}

void TfrmPodere::placeChosen() {
    const QVariant place = DBCLocalitaNome->currentData();
    // What was typed is stored before the place is applied. Without this, the toWidgets call below
    // would overwrite it with the older record values.
    if (!storeControls() || place.isNull())
        return;
    logic.choosePlace(place.toLongLong());
    binding().toWidgets();
    // The municipality may have changed with the place, so its link is shown or hidden again.
    btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
}

// Runs at every opening of the plots box, so the rows and totals are those of that moment.
void TfrmPodere::fillPlots() {
    const FarmPlotSummary s = logic.plotSummary();
    lbInfo->setText(s.text());
    showPlotRows(DBGAppezza, logic.isNew() ? QList<QStringList>{} : logic.plotRows());
}

void TfrmPodere::toggleAppezzamenti() {
    // The caption of the button is the state of the box. This text must match the one the button
    // is created with, its two spaces included, or the first click would take the closing branch.
    if (btApz->text() == QLatin1String("+  APPEZZAMENTI")) {
        fillPlots();
        gbAppezzamenti->show();
        gbAffittoAcquisto->hide();
        btApz->setText(QStringLiteral("-  APPEZZAMENTI"));
    } else {
        gbAppezzamenti->hide();
        // The lease box returns only if the farm is not marked "FALSE", the same rule as at
        // loading.
        gbAffittoAcquisto->setVisible(logic.value(QStringLiteral("PODERE_OMOGENEO")).toString() !=
                                      QLatin1String("FALSE"));
        btApz->setText(QStringLiteral("+  APPEZZAMENTI"));
    }
}

// ---- Attachments ------------------------------------------------------------------

void TfrmPodere::openDocuments() {
    // The query is read again at each call, while the model below is built at the first one and
    // stays attached to that query.
    readAttachments(QStringLiteral("PODERE"), podereID);
    NamedQuery& q = attachmentsQuery();
    if (!dbgSelDoc->model()) {
        // The grid is the model's parent and so deletes it; setModel alone would not take
        // ownership.
        auto* m = new DBGridModel(dbgSelDoc);
        m->setSourceModel(&q);
        m->setColumns({{QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("Tipo Doc."), 130},
                       {QStringLiteral("NOME_FORNITORE"), QStringLiteral("Fornitore"), 80},
                       {QStringLiteral("DATA_SCADENZA"), QStringLiteral("Data Scad."), 78},
                       {QStringLiteral("IMPORTO"), QStringLiteral("Importo Rata"), 86},
                       {QStringLiteral("NOTE"), QStringLiteral("Note"), 140},
                       {QStringLiteral("FORMATO_FILE"), QStringLiteral("Doc"), 40}});
        dbgSelDoc->setModel(m);
        for (int c = 0; c < m->columnCount(); ++c)
            dbgSelDoc->setColumnWidth(c, m->column(c).width);
        dbgSelDoc->setItemDelegate(new AttachmentLook(dbgSelDoc));
    }
    // All rows are fetched before they are counted for the caption.
    q.fetchAll();
    lbDoc->setText(QStringLiteral("Documenti riscontrati n. ") + QString::number(q.count()));
}

void TfrmPodere::toggleDocumenti() {
    if (btDoc->text() == QLatin1String("+  DOCUMENTI")) {
        try {
            // The list is read before the box opens. On a database error the caption still begins
            // with "+", so the next click tries again.
            openDocuments();
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
            return;
        }
        gbCaricaConsulta->show();
        btDoc->setText(QStringLiteral("-  DOCUMENTI"));
    } else {
        gbCaricaConsulta->hide();
        btDoc->setText(QStringLiteral("+  DOCUMENTI"));
    }
}

void TfrmPodere::afterDocumentDialog() {
    // Set before the list is read again: even if that read fails, the dialog's change still counts
    // as pending.
    m_unitWrites = true;
    try {
        openDocuments();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmPodere::nuovoDocumento() {
    // A null grid asks for a new document, whereas modificaDocumento passes the grid whose row is
    // to be edited.
    if (!logic.isNew())
        documentDialog(nullptr);
}

void TfrmPodere::modificaDocumento() {
    if (!logic.isNew())
        documentDialog(dbgSelDoc);
}

// Both ways into the attachment dialog meet here, so the farm's name, company and id are passed in
// one place. The dialog opens 30 pixels to the left of the documents box, and the list is
// refreshed only when it reports a change.
void TfrmPodere::documentDialog(QTableView* grid) {
    if (openAttachmentDialog(this, grid, gbCaricaConsulta->mapToGlobal(QPoint(-30, 0)), QStringLiteral("PODERE"),
                             eDescrizione->text(), logic.value(QStringLiteral("AZIENDA")).toLongLong(), podereID))
        afterDocumentDialog();
}

void TfrmPodere::eliminaDocumento() {
    if (deleteAttachment(dbgSelDoc))
        afterDocumentDialog();
}

// Confirms in stages: store the controls, look for missing items, let the logic do its work on the
// plots, then leave the saving to the base class. The first two stages come before any write and
// hand over to the base class, which tells the user what is wrong.
void TfrmPodere::accept() {
    try {
        binding().toStore();
    } catch (const BindingError&) {
        EditorForm::accept();   // tells the field
        return;
    }
    // Checked before beforeConfirm, so the user is not asked about the plots for a farm that
    // cannot be saved yet.
    if (!binding().missingItems().isEmpty() || !logic.missingItems().isEmpty()) {
        EditorForm::accept();   // tells what is missing
        return;
    }
    // The split asked for on confirmation goes with the farm: when the farm
    // cannot be written it goes again, and confirming once more asks anew.
    const bool touched = logic.plotsToUpdate();
    // Set before beforeConfirm, so that its writes fall inside the savepoint. The earlier writes
    // of the form, such as attachments, lie before it and survive the undo.
    UnitOfWork::Savepoint attempt(unit());
    // On false the form stays open and the base class is not asked to save.
    if (!logic.beforeConfirm(unit()))
        return;
    // The base accept returns nothing, so its outcome is read from result(). Clearing it first
    // keeps an older Accepted from passing for a success.
    setResult(QDialog::Rejected);
    EditorForm::accept();
    if (result() != QDialog::Accepted) {
        // An exception from the undo is held here so that the mark below is still restored.
        try {
            attempt.undo();
        } catch (const std::exception&) {
        }
        // beforeConfirm may have used up the mark, so it is set again, but only if it was there at
        // the start.
        if (touched)
            logic.touch();
    }
}

// The mode and id must be set before exec, because exec shows the form and the first show runs
// afterLoad.
int openFarm(const OpenRequest& request) {
    TfrmPodere f(request.owner);
    f.frmSTATO = frmStatoOf(request.mode, QString());
    // Insert ignores any record in the request, so a new farm starts with id 0.
    f.podereID = request.mode == OpenMode::Insert ? 0 : request.record;
    return f.exec();
}

} // namespace orv::land
