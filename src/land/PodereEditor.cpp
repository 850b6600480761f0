/*
 * Builds and runs the form of one farm: its data, its rent or purchase terms, its image and the
 * list of its plots. The values live in the store of the logic object, and binding() carries them:
 * toStore() before the logic works on them, toWidgets() after it has changed them. openFarm sets
 * the mode and the record, exec() shows the form, and the first show runs afterLoad, which settles
 * what is visible and enabled. accept() then checks the form in stages before the base class
 * confirms it.
 */
#include "PodereEditor.h"

#include "LandPickers.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/EditorBinding.h"
#include "toolkit/Images.h"
#include "toolkit/ListHelpers.h"
#include "toolkit/SqlHelpers.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::land {

namespace {

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The first entry is empty and carries a null key, so the user can choose nothing; placeChosen
// tests for it. Column 0 of each row becomes the key and column 1 the text, so a source must name
// its columns in that order.
void fillKeyCombo(QComboBox* cb, const ListSource& src) {
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const QVariantList& r : src.rows())
        cb->addItem(r.value(1).toString(), r.value(0));
}

} // namespace

// Works in a fixed order: widgets, lists, binding, signals. The combos are filled before any value
// is shown, since a key can only be selected once its entry exists. openFarm sets frmSTATO and
// podereID after construction, so whatever depends on the record waits for afterLoad.
TfrmPodere::TfrmPodere(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmPodere"));
    setWindowTitle(QStringLiteral("PODERE"));
    auto* main = new QVBoxLayout(this);

    lbBloccato = new QLabel(farmLockedText(), this);
    lbBloccato->setObjectName(QStringLiteral("lbBloccato"));
    lbBloccato->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbBloccato->hide();
    main->addWidget(lbBloccato);

    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    eCodice = edit(this, "eCodice");
    // Has no row in the form but is bound to CODICE, so the code travels with the other fields.
    eCodice->hide();
    eDescrizione = edit(this, "eDescrizione");
    // Offers the companies whose TIPO_AZIENDA is not "TERZISTA"; the list is filled further down.
    DBCAziendaNome = combo(this, "DBCAziendaNome");
    DBCLocalitaNome = combo(this, "DBCLocalitaNome");
    eIndirizzo = edit(this, "eIndirizzo");
    cbComune = combo(this, "cbComune");
    cbComune->setEditable(true);
    eCAP = edit(this, "eCAP");
    eProvincia = edit(this, "eProvincia");
    eCodNazComune = edit(this, "eCodNazComune");
    eCodNazComune->hide();
    eLAT = edit(this, "eLAT");
    eLNG = edit(this, "eLNG");
    eZoom = edit(this, "eZoom");
    // The user cannot type in these fields, yet they are bound, so the toWidgets() in placeChosen
    // refreshes them. The casts give the braced list one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(eIndirizzo), static_cast<QWidget*>(cbComune),
                       static_cast<QWidget*>(eCAP), static_cast<QWidget*>(eProvincia), static_cast<QWidget*>(eLAT),
                       static_cast<QWidget*>(eLNG), static_cast<QWidget*>(eZoom)})
        w->setEnabled(false);
    DBEdit10 = edit(this, "DBEdit10");
    DBEdit1 = edit(this, "DBEdit1");
    cbTipoPossesso = combo(this, "cbTipoPossesso");
    // No empty entry is added here, unlike cbPeriodicita, so the combo starts on the first kind of
    // ownership.
    cbTipoPossesso->addItems(PodereLogic::tipiPossesso());
    dtpDataVendita = dateEdit(this, "dtpDataVendita");
    // Not part of the binding: afterLoad sets the box from PODERE_OMOGENEO, and a click goes
    // through switchOmogeneo.
    tsPodereOmogeneo = new QCheckBox(QStringLiteral("Podere Omogeneo"), this);
    tsPodereOmogeneo->setObjectName(QStringLiteral("tsPodereOmogeneo"));
    form->addRow(QStringLiteral("Descrizione"), eDescrizione);
    form->addRow(QStringLiteral("Azienda"), DBCAziendaNome);
    form->addRow(QStringLiteral("Località"), DBCLocalitaNome);
    form->addRow(QStringLiteral("Indirizzo"), eIndirizzo);
    form->addRow(QStringLiteral("Comune"), cbComune);
    auto* capRow = new QHBoxLayout;
    capRow->addWidget(eCAP);
    capRow->addWidget(new QLabel(QStringLiteral("Prov."), this));
    capRow->addWidget(eProvincia);
    form->addRow(QStringLiteral("CAP"), capRow);
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(eLAT);
    posRow->addWidget(eLNG);
    posRow->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    posRow->addWidget(eZoom);
    form->addRow(QStringLiteral("LAT / LNG"), posRow);
    form->addRow(QStringLiteral("Note"), DBEdit10);
    form->addRow(QStringLiteral("Metri Fascia Buffer"), DBEdit1);
    form->addRow(QStringLiteral("Tipo Possesso"), cbTipoPossesso);
    auto* lbVendita = new QLabel(QStringLiteral("Coltivato Fino a Data"), this);
    lbVendita->setToolTip(QStringLiteral("Doppio Click sulla label per azzerare la Data"));
    form->addRow(lbVendita, dtpDataVendita);
    form->addRow(QString(), tsPodereOmogeneo);
    top->addLayout(form, 3);

    gbImg = new QGroupBox(QStringLiteral("IMMAGINE"), this);
    auto* imgLay = new QVBoxLayout(gbImg);
    imgRec = new QLabel(gbImg);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setMinimumSize(240, 180);
    imgRec->setScaledContents(true);
    btCaricaImg = new QPushButton(QStringLiteral("Carica Immagine"), gbImg);
    imgLay->addWidget(imgRec);
    imgLay->addWidget(btCaricaImg);
    lbImgHint = new QLabel(farmImageHint(), this);
    lbImgHint->setWordWrap(true);
    auto* right = new QVBoxLayout;
    right->addWidget(gbImg);
    right->addWidget(lbImgHint);
    right->addStretch();
    top->addLayout(right, 2);
    main->addLayout(top);

    gbAffittoAcquisto = new QGroupBox(QStringLiteral("AFFITTO  -  ACQUISTO "), this);
    auto* g = new QGridLayout(gbAffittoAcquisto);
    eRata = edit(gbAffittoAcquisto, "eRata");
    eCostoAcq = edit(gbAffittoAcquisto, "eCostoAcq");
    eOneri = edit(gbAffittoAcquisto, "eOneri");
    cbFornitore = combo(gbAffittoAcquisto, "cbFornitore");
    dtpDataPrimoPag = dateEdit(gbAffittoAcquisto, "dtpDataPrimoPag");
    dtpDataScadContratto = dateEdit(gbAffittoAcquisto, "dtpDataScadContratto");
    cbPeriodicita = combo(gbAffittoAcquisto, "cbPeriodicita");
    cbPeriodicita->addItem(QString());
    cbPeriodicita->addItems(PodereLogic::periodicita());
    DBEdit2 = edit(gbAffittoAcquisto, "DBEdit2");
    DBEdit3 = edit(gbAffittoAcquisto, "DBEdit3");
    DBEdit5 = edit(gbAffittoAcquisto, "DBEdit5");
    // These three labels start without text because their wording depends on the kind of
    // ownership; showOwnership fills them.
    lbRata = new QLabel(gbAffittoAcquisto);
    lbFornitore = new QLabel(gbAffittoAcquisto);
    lbScadenza = new QLabel(gbAffittoAcquisto);
    lbCostoAcq = new QLabel(QStringLiteral("Costo Acquisto €"), gbAffittoAcquisto);
    lbOneri = new QLabel(QStringLiteral("Oneri Accessori €"), gbAffittoAcquisto);
    int r = 0;
    // r is captured by reference, so each call fills one row of label, field, label, field and
    // moves on. After the five calls below r is 5, and the button takes that row across all four
    // columns.
    auto row = [&](QWidget* l1, QWidget* w1, QWidget* l2, QWidget* w2) {
        g->addWidget(l1, r, 0);
        g->addWidget(w1, r, 1);
        g->addWidget(l2, r, 2);
        g->addWidget(w2, r, 3);
        ++r;
    };
    row(lbRata, eRata, lbFornitore, cbFornitore);
    row(new QLabel(QStringLiteral("Data Primo Pag."), gbAffittoAcquisto), dtpDataPrimoPag, lbScadenza,
        dtpDataScadContratto);
    row(new QLabel(QStringLiteral("Periodicità"), gbAffittoAcquisto), cbPeriodicita, lbCostoAcq, eCostoAcq);
    row(lbOneri, eOneri, new QLabel(QStringLiteral("Costo Impianto €"), gbAffittoAcquisto), DBEdit2);
    row(new QLabel(QStringLiteral("Prezzo Vendita €"), gbAffittoAcquisto), DBEdit3,
        new QLabel(QStringLiteral("Ammortamento Anno €"), gbAffittoAcquisto), DBEdit5);
    btSplitImporti = new QPushButton(QStringLiteral("AGGIORNA LE INFORMAZIONI SUGLI APPEZZAMENTI"), gbAffittoAcquisto);
    g->addWidget(btSplitImporti, r, 0, 1, 4);
    main->addWidget(gbAffittoAcquisto);

    gbAppezzamenti = new QGroupBox(QStringLiteral("APPEZZAMENTI CHE COMPONGONO IL PODERE"), this);
    auto* apzLay = new QVBoxLayout(gbAppezzamenti);
    lbInfo = new QLabel(gbAppezzamenti);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    DBGAppezza = new QTableWidget(0, 7, gbAppezzamenti);
    DBGAppezza->setObjectName(QStringLiteral("DBGAppezza"));
    DBGAppezza->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Possesso"),
                                           QStringLiteral("Coltura"), QStringLiteral("Anno Imp"),
                                           QStringLiteral("Catasto mq."), QStringLiteral("Coltivato mq"),
                                           QStringLiteral("Buffer mq")});
    DBGAppezza->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGAppezza->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    apzLay->addWidget(lbInfo);
    apzLay->addWidget(DBGAppezza);
    gbAppezzamenti->hide();
    main->addWidget(gbAppezzamenti);

    auto* buttons = new QHBoxLayout;
    btApz = new QPushButton(QStringLiteral("+  APPEZZAMENTI"), this);
    btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btConferma = new QPushButton(QStringLiteral("Conferma"), this);
    btApz->setObjectName(QStringLiteral("btApz"));
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    btConferma->setObjectName(QStringLiteral("btConferma"));
    btSplitImporti->setObjectName(QStringLiteral("btSplitImporti"));
    buttons->addWidget(btApz);
    buttons->addStretch();
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    main->addLayout(buttons);

    // Lists of the account.
    fillKeyCombo(DBCAziendaNome, ListSource(QStringLiteral("AZIENDA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                     .where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("TERZISTA")))
                                     .orderBy(QStringLiteral("NOME_BREVE")));
    fillKeyCombo(DBCLocalitaNome,
                 ListSource(QStringLiteral("LUOGO")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                     .orderBy(QStringLiteral("NOME")));
    fillKeyCombo(cbFornitore, ListSource(QStringLiteral("ANACLIFOR"))
                                  .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                  .orderBy(QStringLiteral("DENOMINAZIONE")));

    // Each entry below ties a column of the record to its widget and a value type; a new field
    // needs an entry here to be carried by toStore() and toWidgets().
    setLogic(&logic);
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
        .add({QStringLiteral("IMPORTO_A_PAGARE"), eRata, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("COSTO_ACQUISTO"), eCostoAcq, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("ONERI_ACCESSORI_ACQ"), eOneri, FieldType::Decimal, {}, 2,
              QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("FORNITORE"), cbFornitore, FieldType::Key})
        .add({QStringLiteral("DATA_PRIMO_PAG"), dtpDataPrimoPag, FieldType::Date})
        .add({QStringLiteral("DATA_SCAD_CONTR_MUTUO"), dtpDataScadContratto, FieldType::Date})
        .add({QStringLiteral("PERIODICITA_PAGAMENTO"), cbPeriodicita, FieldType::Text})
        .add({QStringLiteral("COSTO_IMPIANTO"), DBEdit2, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("PREZZO_VENDITA"), DBEdit3, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("AMMORTAMENTO_ANNO"), DBEdit5, FieldType::Decimal, {}, 2,
              QString::fromLatin1(kDecimalKeys)});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmPodere::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmPodere::accept);
    // activated fires when the user chooses, not when code sets the index, so filling the combos
    // does not run placeChosen or showOwnership.
    connect(DBCLocalitaNome, &QComboBox::activated, this, [this] { placeChosen(); });
    connect(cbTipoPossesso, &QComboBox::activated, this, [this] { showOwnership(); });
    // textEdited likewise stays silent when code sets the text. These six amounts, the
    // periodicity, the supplier and two of the dates report the user's changes to logic.touch().
    for (QLineEdit* e : {eRata, eCostoAcq, eOneri, DBEdit2, DBEdit3, DBEdit5})
        connect(e, &QLineEdit::textEdited, this, [this] { logic.touch(); });
    connect(cbPeriodicita, &QComboBox::activated, this, [this] { logic.touch(); });
    connect(cbFornitore, &QComboBox::activated, this, [this] { logic.touch(); });
    // Only what the user picks counts, not what the form shows.
    for (QDateEdit* d : {dtpDataVendita, dtpDataPrimoPag})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            // m_opened becomes true on the first show, so signals that arrive while the form is
            // being prepared are ignored.
            if (m_opened)
                logic.touch();
        });
    connect(dtpDataScadContratto, &QDateEdit::editingFinished, this, [this] {
        if (!m_opened)
            return;
        // editingFinished also fires when the field merely loses focus, so the date is compared
        // with the stored one and pickContractEnd runs only on a real change. widgetValue reads
        // this one field and leaves the rest of the form out of it.
        const QDate d = EditorBinding::widgetValue(*binding().row(QStringLiteral("DATA_SCAD_CONTR_MUTUO"))).toDate();
        if (d != logic.value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate())
            logic.pickContractEnd(d);
    });
    connect(tsPodereOmogeneo, &QCheckBox::clicked, this, [this](bool on) {
        if (m_daShow)
            return;
        binding().toStore();
        // The result is the state that holds afterwards, which may differ from the click; the box
        // and the rent and purchase group both follow it. setChecked does not emit clicked, so
        // this handler is not entered again.
        const bool stays = logic.switchOmogeneo(unit(), on);
        tsPodereOmogeneo->setChecked(stays);
        gbAffittoAcquisto->setVisible(stays);
    });
    connect(btSplitImporti, &QPushButton::clicked, this, [this] {
        try {
            // The split works on stored values, so what the user has typed must get there first.
            // If a field cannot be converted, the error is shown and nothing is split.
            binding().toStore();
        } catch (const BindingError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            return;
        }
        logic.splitImporti(unit());
    });
    connect(btApz, &QPushButton::clicked, this, [this] { toggleAppezzamenti(); });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        // The company comes from the store, so a choice made only in the combo does not count
        // before a toStore(). The picture is reloaded when loadImgDaMaps returns true; otherwise
        // the present one stays.
        const QString company = logic.value(QStringLiteral("AZIENDA")).toString();
        if (loadImgDaMaps(QStringLiteral("PODERE"), company, QString::number(podereID), true))
            loadImgDB(imgRec, accountUtente(), QStringLiteral("PODERE"), company.toLongLong(), podereID,
                      QStringLiteral("png"), QStringLiteral("IMG1"));
    });
    resize(900, 760);
}

// A form can be shown again after being hidden, so m_opened limits afterLoad to the first time.
// The base class handler has already run by then.
void TfrmPodere::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        afterLoad();
    }
}

void TfrmPodere::afterLoad() {
    // A new farm takes its defaults into the store and from there into the widgets, then leaves
    // early: the lock check and the image are for an existing record. showOwnership must follow
    // toWidgets(), as it reads the ownership from the combo.
    if (logic.isNew()) {
        logic.applyDefaults();
        binding().toWidgets();
        gbImg->hide();
        lbImgHint->show();
        showOwnership();
        return;
    }
    const bool locked = logic.isLocked();
    // The lock covers the company and the place only; the other fields are left as they are.
    DBCAziendaNome->setEnabled(!locked);
    DBCLocalitaNome->setEnabled(!locked);
    lbBloccato->setVisible(locked);
    m_daShow = true;
    const QString omo = logic.value(QStringLiteral("PODERE_OMOGENEO")).toString();
    // The box needs "TRUE" or "1" to be ticked, while only "FALSE" hides the group. An empty value
    // therefore gives an unticked box with the group visible.
    tsPodereOmogeneo->setChecked(omo == QLatin1String("TRUE") || omo == QLatin1String("1"));
    gbAffittoAcquisto->setVisible(omo != QLatin1String("FALSE"));
    m_daShow = false;
    // The image needs both coordinates; with either one null the hint appears in place of the
    // group.
    const bool placed = !logic.value(QStringLiteral("LAT")).isNull() && !logic.value(QStringLiteral("LNG")).isNull();
    gbImg->setVisible(placed);
    lbImgHint->setVisible(!placed);
    if (placed)
        loadImgLOCAL(imgRec, QStringLiteral("PODERE"), logic.value(QStringLiteral("AZIENDA")).toLongLong(), podereID,
                     QStringLiteral("png"), QStringLiteral("IMG1"));
    showOwnership();
}

// Reads the text shown in the combo, not the stored value, so the labels follow a choice at once,
// before any toStore(). Hiding the purchase fields does not clear them.
void TfrmPodere::showOwnership() {
    const OwnershipLabels l = PodereLogic::labelsFor(cbTipoPossesso->currentText());
    lbRata->setText(l.rata);
    lbFornitore->setText(l.fornitore);
    lbScadenza->setText(l.scadenza);
    for (QWidget* w : {static_cast<QWidget*>(lbCostoAcq), static_cast<QWidget*>(eCostoAcq),
                       static_cast<QWidget*>(lbOneri), static_cast<QWidget*>(eOneri)})
        w->setVisible(l.acquisto);
}

// The form is stored first because the toWidgets() at the end rewrites the bound widgets and would
// otherwise put older values over what the user has typed. The empty entry stops before
// choosePlace, so the address stays as shown.
void TfrmPodere::placeChosen() {
    const QVariant place = DBCLocalitaNome->currentData();
    try {
        binding().toStore();
    } catch (const BindingError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    if (place.isNull())
        return;
    logic.choosePlace(place.toLongLong());
    binding().toWidgets();
}

// Rebuilds the table from nothing on each call, so opening the list repeatedly does not double its
// rows. A new farm gets the summary line and an empty table.
void TfrmPodere::fillPlots() {
    const FarmPlotSummary s = logic.plotSummary();
    lbInfo->setText(s.text());
    DBGAppezza->setRowCount(0);
    if (logic.isNew())
        return;
    for (const QStringList& row : logic.plotRows()) {
        const int r = DBGAppezza->rowCount();
        DBGAppezza->insertRow(r);
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            // Columns 3 to 6 hold the year and the areas, aligned right as numbers.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGAppezza->setItem(r, c, item);
        }
    }
}

// The caption of the button is what records whether the list is open. The text compared here must
// therefore equal the one set in the constructor and in the closing branch, both blanks included.
// Each opening reads the plots afresh.
void TfrmPodere::toggleAppezzamenti() {
    if (btApz->text() == QLatin1String("+  APPEZZAMENTI")) {
        fillPlots();
        gbAppezzamenti->show();
        gbAffittoAcquisto->hide();
        btApz->setText(QStringLiteral("-  APPEZZAMENTI"));
    } else {
        gbAppezzamenti->hide();
        // Closing does not simply bring the group back: a stored "FALSE" keeps it hidden, as in
        // afterLoad.
        gbAffittoAcquisto->setVisible(logic.value(QStringLiteral("PODERE_OMOGENEO")).toString() !=
                                      QLatin1String("FALSE"));
        btApz->setText(QStringLiteral("+  APPEZZAMENTI"));
    }
}

void TfrmPodere::accept() {
    try {
        binding().toStore();
    } catch (const BindingError&) {
        EditorForm::accept();   // tells the field
        return;
    }
    // The && runs from left to right, so beforeConfirm is called only when neither the binding nor
    // the logic misses an item, and its false keeps the form open. With something missing the
    // whole test is false, and the base accept() takes over without beforeConfirm having run.
    if (binding().missingItems().isEmpty() && logic.missingItems().isEmpty() && !logic.beforeConfirm(unit()))
        return;
    EditorForm::accept();
}

int openFarm(const OpenRequest& request) {
    TfrmPodere f(request.owner);
    // Mode and record must be set before exec(), because the first show happens inside it and
    // afterLoad already uses podereID. A mode other than Insert or Edit gives an empty frmSTATO.
    f.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO")
                 : request.mode == OpenMode::Edit ? QStringLiteral("MODIFICA")
                                                  : QString();
    f.podereID = request.record;
    return f.exec();
}

} // namespace orv::land
