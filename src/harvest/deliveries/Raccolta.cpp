/*
 * Builds the dialog for entering a harvest delivery and its rows, and keeps its controls in step
 * with a DeliveryLogic object that holds the state and does the storing. User actions reach the
 * logic through signal handlers or through storeControls; showState then writes the logic's state
 * back into the controls, with m_loading set so that those writes are not taken for typing. Two
 * reference panels, the documents already entered and the weights from the app, are filled only
 * while they are open. openRaccolta sets the mode, the document id and the grouping before exec,
 * because the data are loaded at the first show event and not in the constructor.
 */
#include "harvest/deliveries/Raccolta.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// The blank entry carries an invalid QVariant, and a combo with no selection returns one too; both
// convert to 0, so 0 means "nothing chosen" throughout the form.
qint64 raccoltaComboId(const QComboBox* cb) { return cb->currentData().toLongLong(); }

// Leaves the combo on its blank first entry, since the first item added to an emptied combo
// becomes the current one. Callers that want the earlier choice back must select it again with
// setCombo or showState.
void raccoltaFill(QComboBox* cb, const QList<QPair<qint64, QString>>& items) {
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const auto& [id, text] : items)
        cb->addItem(text, id);
}

// The number of titles fixes the number of columns, and the code that fills the grid addresses
// columns by position, so titles and filling code must change together.
QTableWidget* raccoltaGrid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = named(new QTableWidget(parent), name);
    g->setColumnCount(int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// An invalid colour, the default for both arguments, leaves that part of the cell to the grid's
// own look. The item belongs to nobody until setItem hands it to a table.
QTableWidgetItem* raccoltaCell(const QString& text, const QColor& fg = QColor(), const QColor& bg = QColor()) {
    auto* it = new QTableWidgetItem(text);
    if (fg.isValid())
        it->setForeground(fg);
    if (bg.isValid())
        it->setBackground(bg);
    return it;
}

// A quantity's cell, as every list shows a quantity.
QTableWidgetItem* quantityCell(const QVariant& figure, const QColor& fg = QColor()) {
    auto* it = new QuantityItem(figure);
    if (fg.isValid())
        it->setForeground(fg);
    return it;
}

} // namespace

// The order matters here: widgets first, then their starting values, then the logic, then the
// connections. Handlers use m_logic without testing it, so a signal connected earlier could reach
// a null pointer while the starting values are being set.
TfrmRaccolta::TfrmRaccolta(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmRaccolta"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // The body follows the dialog's size as long as it fits, and scroll bars appear once the
    // dialog is smaller than the controls need.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto* lay = new QVBoxLayout(body);

    // Never shown: it carries the document's grouping key. openRaccolta fills it when editing,
    // showEvent passes it to loadDocument, and nuovoDocumento overwrites it with the key of the
    // new document.
    eRaggruppa = namedEdit(body, "eRaggruppa", 16);
    eRaggruppa->setVisible(false);
    setTextCaption(eRaggruppa, QStringLiteral("Raggruppamento"));

    // Header.
    auto* head = new QGridLayout;
    auto label = [&](const QString& t, int r, int c) { head->addWidget(new QLabel(t, body), r, c); };
    cbAziProprietaria = named(new QComboBox(body), "cbAziProprietaria");
    cbAziCheRaccoglie = named(new QComboBox(body), "cbAziCheRaccoglie");
    cbAziCheTrasporta = named(new QComboBox(body), "cbAziCheTrasporta");
    cbDestinatarioRaccolto = named(new QComboBox(body), "cbDestinatarioRaccolto");
    cbTipoColtura = named(new QComboBox(body), "cbTipoColtura");
    cbVarietaColtura = named(new QComboBox(body), "cbVarietaColtura");
    cbDisciplinare = named(new QComboBox(body), "cbDisciplinare");
    lbVarietaColtura = new QLabel(QStringLiteral("Varietà Coltura(*)"), body);
    lbDisciplinare = new QLabel(QStringLiteral("Disciplinare"), body);
    dtpDataRaccolto = named(new QDateEdit(body), "dtpDataRaccolto");
    dtpDataConsegna = named(new QDateEdit(body), "dtpDataConsegna");
    for (QDateEdit* d : {dtpDataRaccolto, dtpDataConsegna}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    eAnno = namedEdit(body, "eAnno", 4);
    // Read-only because the year comes from the logic; showState writes it and storeControls does
    // not read it back.
    eAnno->setReadOnly(true);
    setTextCaption(eAnno, QStringLiteral("Anno"));
    eAnno->setMaximumWidth(60);
    eNDoc = namedEdit(body, "eNDoc");
    eOraConsegna = namedEdit(body, "eOraConsegna");
    eBabo = namedEdit(body, "eBabo");
    eNote = namedEdit(body, "eNote");
    // The header's texts stop at their columns; a longer paste is refused naming the field.
    bindTextToColumn(eNDoc, kDeliveryTable, QStringLiteral("NUMERO_DOC"), QStringLiteral("N. Doc."));
    bindTextToColumn(eOraConsegna, kDeliveryTable, QStringLiteral("ORA_DOC"), QStringLiteral("Ora Cons."));
    bindTextToColumn(eNote, kDeliveryTable, QStringLiteral("NOTE"), QStringLiteral("Note"));
    label(QStringLiteral("Azienda Proprietaria Raccolto"), 0, 0);
    head->addWidget(cbAziProprietaria, 1, 0);
    label(QStringLiteral("Chi effettua la Raccolta"), 0, 1);
    head->addWidget(cbAziCheRaccoglie, 1, 1);
    label(QStringLiteral("Chi effettua il Trasporto"), 0, 2);
    head->addWidget(cbAziCheTrasporta, 1, 2);
    label(QStringLiteral("Destinatario Raccolto"), 0, 3);
    head->addWidget(cbDestinatarioRaccolto, 1, 3);
    label(QStringLiteral("Data Raccolto"), 0, 4);
    auto* dateBox = new QHBoxLayout;
    dateBox->addWidget(dtpDataRaccolto);
    dateBox->addWidget(eAnno);
    head->addLayout(dateBox, 1, 4);
    label(QStringLiteral("Tipo Coltura(*)"), 2, 0);
    head->addWidget(cbTipoColtura, 3, 0);
    head->addWidget(lbVarietaColtura, 2, 1);
    head->addWidget(cbVarietaColtura, 3, 1);
    head->addWidget(lbDisciplinare, 2, 2);
    head->addWidget(cbDisciplinare, 3, 2);
    label(QStringLiteral("DATA CONSEGNA"), 2, 3);
    head->addWidget(dtpDataConsegna, 3, 3);
    auto* small = new QHBoxLayout;
    small->addWidget(new QLabel(QStringLiteral("N. Doc."), body));
    small->addWidget(eNDoc);
    small->addWidget(new QLabel(QStringLiteral("Ora Cons."), body));
    small->addWidget(eOraConsegna);
    small->addWidget(new QLabel(QStringLiteral("BABO"), body));
    small->addWidget(eBabo);
    head->addLayout(small, 3, 4);
    imgColtura = named(new QLabel(body), "imgColtura");
    imgColtura->setFixedSize(48, 48);
    imgColtura->setScaledContents(true);
    head->addWidget(imgColtura, 0, 5, 4, 1);
    label(QStringLiteral("Note"), 4, 0);
    head->addWidget(eNote, 4, 1, 1, 4);
    lay->addLayout(head);

    // Row input.
    gbDove = named(new QGroupBox(QStringLiteral("DOVE HO EFFETTUATO LA RACCOLTA"), body), "gbDove");
    auto* gl = new QGridLayout(gbDove);
    cbPodere = named(new QComboBox(gbDove), "cbPodere");
    clbAppezza = named(new QListWidget(gbDove), "clbAppezza");
    clbAppezza->setMaximumHeight(110);
    btAppezzaT = namedButton(gbDove, "btAppezzaT", QStringLiteral("T"));
    btAppezzaN = namedButton(gbDove, "btAppezzaN", QStringLiteral("N"));
    lbMqT = named(new QLabel(QStringLiteral("0"), gbDove), "lbMqT");
    cbTipoRaccolta = named(new QComboBox(gbDove), "cbTipoRaccolta");
    // Both lists come from the logic. showState finds the entry to select by its text, so a stored
    // value must be spelled exactly as it is in the list.
    cbTipoRaccolta->addItems(DeliveryLogic::harvestTypes());
    cbUMContenitori = named(new QComboBox(gbDove), "cbUMContenitori");
    cbUMContenitori->addItems(DeliveryLogic::containerKinds());
    eQli = namedEdit(gbDove, "eQli");
    eResaLitri = namedEdit(gbDove, "eResaLitri");
    eResaPercentuale = namedEdit(gbDove, "eResaPercentuale");
    // Derived from quintals and litres by the textChanged handlers below, hence not open to
    // typing.
    eResaPercentuale->setReadOnly(true);
    eQtaContenitori = namedEdit(gbDove, "eQtaContenitori");
    gl->addWidget(new QLabel(QStringLiteral("Podere"), gbDove), 0, 0);
    gl->addWidget(cbPodere, 1, 0);
    gl->addWidget(new QLabel(QStringLiteral("APPEZZAMENTO"), gbDove), 0, 1);
    gl->addWidget(clbAppezza, 1, 1, 3, 1);
    auto* tn = new QHBoxLayout;
    tn->addWidget(btAppezzaT);
    tn->addWidget(btAppezzaN);
    gl->addLayout(tn, 2, 0);
    gl->addWidget(new QLabel(QStringLiteral("Superficie mq"), gbDove), 3, 0);
    gl->addWidget(lbMqT, 4, 0);
    auto* qty = new QGridLayout;
    // Caption and field share an index, which becomes their grid column: caption in row 0, field
    // in row 1. Reordering this list reorders the row input without other changes.
    const QList<QPair<QString, QWidget*>> cells{{QStringLiteral("Tipo di Raccolta"), cbTipoRaccolta},
                                                {QStringLiteral("Quintali"), eQli},
                                                {QStringLiteral("Litri"), eResaLitri},
                                                {QStringLiteral("%"), eResaPercentuale},
                                                {QStringLiteral("UM"), cbUMContenitori},
                                                {QStringLiteral("Qta"), eQtaContenitori}};
    for (int i = 0; i < cells.size(); ++i) {
        qty->addWidget(new QLabel(cells[i].first, gbDove), 0, i);
        qty->addWidget(cells[i].second, 1, i);
    }
    gl->addLayout(qty, 0, 2, 2, 1);
    auto* buttons = new QHBoxLayout;
    btInserisci = namedButton(gbDove, "btInserisci", QStringLiteral("INSERISCI"));
    btModifica = namedButton(gbDove, "btModifica", QStringLiteral("MODIFICA"));
    btEliminaRiga = namedButton(gbDove, "btEliminaRiga", QStringLiteral("ELIMINA RIGA"));
    buttons->addWidget(btInserisci);
    buttons->addWidget(btModifica);
    buttons->addWidget(btEliminaRiga);
    gl->addLayout(buttons, 2, 2);
    lbUltimoInsMod = named(new StatusLine(gbDove), "lbUltimoInsMod");
    gl->addWidget(lbUltimoInsMod, 3, 2);
    lay->addWidget(gbDove);

    // Current document.
    auto* docRow = new QHBoxLayout;
    auto* docLeft = new QVBoxLayout;
    lbRiepilogo = named(new QLabel(QStringLiteral("RIEPILOGO DOCUMENTO  "), body), "lbRiepilogo");
    docLeft->addWidget(lbRiepilogo);
    // showLines fills these five columns by number, in this order. No heading sort is installed on
    // this grid, so a row number is also the index into the logic's lines.
    dbgDocCorrente = raccoltaGrid(body, "dbgDocCorrente",
                                  {QStringLiteral("Podere"), QStringLiteral("Qli"), QStringLiteral("Racc."),
                                   QStringLiteral("Lt"), QStringLiteral("Qta")});
    dbgDocCorrente->setToolTip(QStringLiteral("DOPPIO CLICK per copiare la informazioni dei TERRENI"));
    // The grid needs a dark ground of its own because showLines writes most of its cells in white.
    setOwnGround(dbgDocCorrente, QColor(0x1F, 0x25, 0x2B));
    dbgDocCorrente->setMinimumHeight(110);
    docLeft->addWidget(dbgDocCorrente);
    auto* tot = new QHBoxLayout;
    tot->addWidget(new QLabel(QStringLiteral("TOTALI  DOCUMENTO"), body));
    eQliTotDoc = namedEdit(body, "eQliTotDoc");
    eResaLitriTOT = namedEdit(body, "eResaLitriTOT");
    eResaAVGTOT = namedEdit(body, "eResaAVGTOT");
    eQtaCOntenitoriTOT = namedEdit(body, "eQtaCOntenitoriTOT");
    const QList<QPair<QString, QLineEdit*>> totals{{QStringLiteral("Quintali"), eQliTotDoc},
                                                   {QStringLiteral("Litri"), eResaLitriTOT},
                                                   {QStringLiteral("Resa avg %"), eResaAVGTOT},
                                                   {QStringLiteral("Quantità"), eQtaCOntenitoriTOT}};
    // The totals are computed by the logic over the document's lines; showLines writes them and
    // nothing reads them back.
    for (const auto& [t, e] : totals) {
        e->setReadOnly(true);
        tot->addWidget(new QLabel(t, body));
        tot->addWidget(e);
    }
    docLeft->addLayout(tot);
    docRow->addLayout(docLeft, 3);
    auto* docRight = new QVBoxLayout;
    docRight->addWidget(new QLabel(QStringLiteral("RIEPILOGO TERRENI "), body));
    reLuoghi = named(new QTextEdit(body), "reLuoghi");
    reLuoghi->setReadOnly(true);
    setOwnGround(reLuoghi, QColor(0x1F, 0x25, 0x2B));
    docRight->addWidget(reLuoghi);
    auto* files = new QHBoxLayout;
    imgCaricaImgDoc = imageButton(body, QStringLiteral("Carica"), QStringLiteral("CARICA IMMAGINE DEL DOCUMENTO"));
    imgCaricaImgDoc->setObjectName(QStringLiteral("imgCaricaImgDoc"));
    imgMostraPdfDoc = imageButton(body, QStringLiteral("Visualizza"), QStringLiteral("VISUALIZZA DOCUMENTO"));
    imgMostraPdfDoc->setObjectName(QStringLiteral("imgMostraPdfDoc"));
    imgEliminaImgDoc = imageButton(body, QStringLiteral("Elimina"), QStringLiteral("ELIMINA IMMAGINE DOCUMENTO"));
    imgEliminaImgDoc->setObjectName(QStringLiteral("imgEliminaImgDoc"));
    hoverPicture(imgCaricaImgDoc, QStringLiteral("117_"));
    hoverPictureFiles(imgEliminaImgDoc, QStringLiteral("Ko.png"), QStringLiteral("Ko.png"));
    hoverPictureFiles(imgMostraPdfDoc, QStringLiteral("img.ico"), QStringLiteral("img.ico"));
    files->addWidget(imgCaricaImgDoc);
    files->addWidget(imgMostraPdfDoc);
    files->addWidget(imgEliminaImgDoc);
    btNuovoDoc = namedButton(body, "btNuovoDoc", QStringLiteral("NUOVO DOCUMENTO"));
    files->addWidget(btNuovoDoc);
    docRight->addLayout(files);
    docRow->addLayout(docRight, 2);
    lay->addLayout(docRow);

    // Reference panels.
    auto* toggles = new QHBoxLayout;
    btDoc = namedButton(body, "btDoc", QStringLiteral("+  DOCUMENTI"));
    btinfoAPP = namedButton(body, "btinfoAPP", QStringLiteral("+  INFO DA APP"));
    toggles->addWidget(btDoc);
    toggles->addWidget(btinfoAPP);
    toggles->addStretch(1);
    lay->addLayout(toggles);
    auto* panels = new QHBoxLayout;
    gbDocInseriti =
        named(new QGroupBox(QStringLiteral("DOCUMENTI  GIA' INSERITI IN QUESTO DISCIPLINARE"), body), "gbDocInseriti");
    auto* dl = new QVBoxLayout(gbDocInseriti);
    // Column 0 holds the document's icon and is the one that reacts to a click by opening the
    // file; refreshDatiDoc fills the nine columns by position.
    dbgRaccolta = raccoltaGrid(gbDocInseriti, "dbgRaccolta",
                               {QStringLiteral("Doc"), QStringLiteral("Proprietario"), QStringLiteral("Destinatario"),
                                QStringLiteral("Data Doc."), QStringLiteral("N. Doc"), QStringLiteral("Babo"),
                                QStringLiteral("Q.li"), QStringLiteral("Podere"), QStringLiteral("Resa %")});
    // A heading's click sorts the two reference panels by its values, a
    // second the other way.
    HeadingSort::install(dbgRaccolta);
    dl->addWidget(dbgRaccolta);
    auto* radios = new QHBoxLayout;
    auto* gDest = new QGroupBox(QStringLiteral("AZIENDA DESTINATARIA"), gbDocInseriti);
    auto* gProp = new QGroupBox(QStringLiteral("AZIENDA PROPRIETARIA"), gbDocInseriti);
    auto* gdl = new QHBoxLayout(gDest);
    auto* gpl = new QHBoxLayout(gProp);
    rbDestSelezionata = named(new QRadioButton(QStringLiteral("Selezionata"), gDest), "rbDestSelezionata");
    rbDestTutte = named(new QRadioButton(QStringLiteral("Tutte"), gDest), "rbDestTutte");
    rbPropSelezionata = named(new QRadioButton(QStringLiteral("Selezionata"), gProp), "rbPropSelezionata");
    rbPropTutte = named(new QRadioButton(QStringLiteral("Tutte"), gProp), "rbPropTutte");
    // Checked before the toggled signals are connected, so that setting the starting choice does
    // not call refreshDatiDoc while the logic does not exist yet.
    rbDestTutte->setChecked(true);
    rbPropTutte->setChecked(true);
    gdl->addWidget(rbDestSelezionata);
    gdl->addWidget(rbDestTutte);
    gpl->addWidget(rbPropSelezionata);
    gpl->addWidget(rbPropTutte);
    radios->addWidget(gDest);
    radios->addWidget(gProp);
    radios->addWidget(new QLabel(QStringLiteral("Q.LI TOT."), gbDocInseriti));
    eQliTOT = namedEdit(gbDocInseriti, "eQliTOT");
    eQliTOT->setReadOnly(true);
    radios->addWidget(eQliTOT);
    // Dates, the time, the year and the quantities show whole in their widest form.
    for (QDateEdit* d : {dtpDataRaccolto, dtpDataConsegna})
        fitDateField(d);
    fitTimeField(eOraConsegna);
    fitFieldToText(eAnno, widestText(eAnno, QStringLiteral("0000")));
    for (QLineEdit* e : {eQli, eResaLitri, eQtaContenitori, eQliTotDoc, eResaLitriTOT, eQtaCOntenitoriTOT, eQliTOT})
        fitAmountField(e, 6);
    for (QLineEdit* e : {eResaPercentuale, eResaAVGTOT})
        fitAmountField(e, 3);
    dl->addLayout(radios);
    panels->addWidget(gbDocInseriti, 3);
    pnlInfoDaAPP = named(new QGroupBox(body), "pnlInfoDaAPP");
    auto* al = new QVBoxLayout(pnlInfoDaAPP);
    auto* ah = new QHBoxLayout;
    lbInfoAPP = named(new StatusLine(pnlInfoDaAPP), "lbInfoAPP");
    tsFiltraAPP = named(new QCheckBox(QStringLiteral("Luogo Selezionato"), pnlInfoDaAPP), "tsFiltraAPP");
    tsFiltraAPP->setChecked(true);
    ah->addWidget(lbInfoAPP, 1);
    ah->addWidget(tsFiltraAPP);
    al->addLayout(ah);
    // These headings are more than captions: a double click passes the heading's text to
    // copyWeight, so a changed wording changes what the logic receives.
    dbgQtaDaEventi = raccoltaGrid(pnlInfoDaAPP, "dbgQtaDaEventi",
                                  {QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Podere"),
                                   QStringLiteral("Q.li"), QStringLiteral("Note")});
    HeadingSort::install(dbgQtaDaEventi);
    al->addWidget(dbgQtaDaEventi);
    panels->addWidget(pnlInfoDaAPP, 2);
    lay->addLayout(panels);
    // Both panels start closed. The buttons below open them, and the methods that fill them return
    // early while they are hidden, which spares the queries nobody would see.
    gbDocInseriti->setVisible(false);
    pnlInfoDaAPP->setVisible(false);
    // What shows as the header fills in (the variety, the regulation, the
    // row's frame, the document's file buttons) keeps its place while hidden,
    // so that nothing already shown moves.
    keepPlaceWhenHidden({lbVarietaColtura, cbVarietaColtura, lbDisciplinare, cbDisciplinare, gbDove, imgCaricaImgDoc,
                         imgMostraPdfDoc, imgEliminaImgDoc});

    // The logic works directly on the plot list widget, so the list has to exist by now. That is
    // also why storeControls has no line for the ticked plots.
    m_logic = std::make_unique<DeliveryLogic>(clbAppezza);

    // Wiring: the controls feed the logic, which stores per action.
    connect(cbTipoColtura, qOverload<int>(&QComboBox::activated), this, [this] {
        // The activated signal comes only from the user's choice, not from setCurrentIndex, so the
        // combos that showState sets do not call these handlers again.
        m_logic->chooseCrop(raccoltaComboId(cbTipoColtura));
        loadImgNAME(imgColtura, QString(), m_logic->crop > 0 ? QVariant(m_logic->crop) : QVariant(), QStringLiteral("tc"));
        // Refilled explicitly because showState reloads the varieties only when the list holds
        // nothing but the blank entry. Without this call the varieties of the previous crop would
        // stay on offer.
        fillLookups();
        showState();
    });
    connect(cbVarietaColtura, qOverload<int>(&QComboBox::activated), this, [this] {
        // Saves what is typed in the other controls first, since showState at the end rewrites
        // them all from the logic. The variety is not part of storeControls and goes in through
        // chooseVariety.
        storeControls();
        m_logic->chooseVariety(raccoltaComboId(cbVarietaColtura));
        // Refilling puts both combos back on their blank entry; showState below selects the
        // logic's regulation and farm again.
        raccoltaFill(cbDisciplinare, m_logic->regulations);
        raccoltaFill(cbPodere, m_logic->farms);
        refreshDatiDoc();
        showState();
    });
    connect(cbDisciplinare, qOverload<int>(&QComboBox::activated), this, [this] {
        // A plain assignment is enough here: no other list hangs on the regulation in this form,
        // only the panel of documents already entered is refreshed.
        m_logic->regulation = raccoltaComboId(cbDisciplinare);
        refreshDatiDoc();
    });
    connect(cbAziProprietaria, qOverload<int>(&QComboBox::activated), this, [this] {
        m_logic->chooseOwner(raccoltaComboId(cbAziProprietaria));
        raccoltaFill(cbPodere, m_logic->farms);
        refreshDatiDoc();
        // Stores the header with the new owner. This goes through storeControls, which reads the
        // farm from cbPodere, just refilled and therefore on its blank entry, so the farm reaches
        // the logic as 0.
        aggiornaTestaDocumento();
        showState();
    });
    connect(cbPodere, qOverload<int>(&QComboBox::activated), this, [this] {
        m_logic->chooseFarm(raccoltaComboId(cbPodere));
        // With the place filter on, the app weights shown depend on the chosen farm and must be
        // read again. The call is made here because the one showState triggers runs with m_loading
        // set and returns at once.
        if (tsFiltraAPP->isChecked())
            visualizzaInfoAPP();
        showState();
    });
    connect(clbAppezza, &QListWidget::itemChanged, this, [this] {
        // Skipped while loading, because showState writes the surface itself once the controls are
        // set.
        if (!m_loading)
            lbMqT->setText(m_logic->surfaceText());
    });
    connect(btAppezzaT, &QPushButton::clicked, this, [this] {
        m_logic->checkAllPlots(true);
        lbMqT->setText(m_logic->surfaceText());
    });
    connect(btAppezzaN, &QPushButton::clicked, this, [this] {
        m_logic->checkAllPlots(false);
        // With no plot ticked the surface is zero, so it is written directly instead of being
        // worked out.
        lbMqT->setText(QStringLiteral("0"));
    });
    for (QLineEdit* e : {eQli, eResaLitri})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Works from the two field texts and not from the logic, so it does not matter whether
            // the logic has already received the keystroke. It also runs while showState fills the
            // fields, which is why showState writes the percentage after both of them.
            eResaPercentuale->setText(DeliveryLogic::percentText(figureFieldText(eQli), figureFieldText(eResaLitri)));
        });
    // The row being typed goes to the logic as it is typed, so that choosing
    // a farm, an owner, a crop or a date never takes it away.
    for (QLineEdit* e : {eQli, eResaLitri, eQtaContenitori})
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // While showState is writing the fields, their formatted texts must not flow back over
            // the figures they were taken from.
            if (m_loading)
                return;
            // The conditional expression yields a reference to the matching member, so one handler
            // serves three fields: eQli writes qli, eResaLitri writes litri, and the remaining one
            // writes qtaContenitori.
            DeliveryLogic& l = *m_logic;
            (e == eQli ? l.qli : e == eResaLitri ? l.litri : l.qtaContenitori) = figureFieldText(e);
        });
    for (QComboBox* cb : {cbTipoRaccolta, cbUMContenitori})
        connect(cb, &QComboBox::currentTextChanged, this, [this, cb](const QString& text) {
            // Same guard as for the figures: only a choice made by the user goes to the logic, not
            // the selection showState restores.
            if (!m_loading)
                (cb == cbTipoRaccolta ? m_logic->tipoRaccolta : m_logic->umContenitori) = text;
        });
    // A figure takes its column's decimals when its field is left: what it
    // shows is what the shares are made of and what is stored.
    const QList<QPair<QLineEdit*, DeliveryLogic::FigureField>> figures{
        {eQli, DeliveryLogic::FigureField::Quintals},
        {eResaLitri, DeliveryLogic::FigureField::Litres},
        {eQtaContenitori, DeliveryLogic::FigureField::Containers},
        {eBabo, DeliveryLogic::FigureField::Babo}};
    // The toolkit holds them: a text that is no figure is refused at once,
    // naming the field, however it comes.
    for (const auto& [e, f] : figures)
        bindFigureToColumn(e, DeliveryLogic::rowFigureColumn(f), DeliveryLogic::rowFigureCaption(f));
    // The captures are written e = e and f = f because a structured binding cannot be captured by
    // its plain name before C++20.
    for (const auto& [e, f] : figures)
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, f = f] {
            // The percentage worked out from the quintals and the litres is
            // held to its column as either is left.
            if (!leaveFigureTold(e).ok() || m_loading ||
                (f != DeliveryLogic::FigureField::Quintals && f != DeliveryLogic::FigureField::Litres))
                return;
            // An empty text means the percentage fits its column. Otherwise the text is the
            // message to show; the field passed in tells the logic which of the two figures was
            // just left.
            if (const QString no = m_logic->percentBeyond(f); !no.isEmpty())
                Prompter::instance().message(no, Prompter::Kind::Warning);
        });
    // eBabo has two handlers for this signal. Qt calls them in the order of connection, so the
    // field is first given its column's decimals above and only then stored here with the rest of
    // the header.
    for (QLineEdit* e : {eNDoc, eNote, eOraConsegna, eBabo})
        connect(e, &QLineEdit::editingFinished, this, [this] { aggiornaTestaDocumento(); });
    // These three choices are part of the document's header and are stored as soon as they are
    // made. The recipient also decides which app weights are listed, hence the extra refresh.
    for (QComboBox* cb : {cbAziCheRaccoglie, cbAziCheTrasporta, cbDestinatarioRaccolto})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb] {
            aggiornaTestaDocumento();
            if (cb == cbDestinatarioRaccolto)
                visualizzaInfoAPP();
        });
    // A date taken from the calendar or typed and left.
    auto harvestDate = [this] {
        // The comparison with the logic's date stops the same date from being handled twice, as
        // when a day is clicked in the calendar and the field is then left, which sends
        // editingFinished as well.
        if (m_loading || dtpDataRaccolto->date() == m_logic->dataRaccolto)
            return;
        m_logic->harvestDateChosen(dtpDataRaccolto->date());
        // Must come before the header is stored: aggiornaTestaDocumento starts by copying the
        // controls into the logic, so anything the new date changed there has to be on screen
        // first or the old values would overwrite it.
        showState();
        aggiornaTestaDocumento();
        visualizzaInfoAPP();
    };
    // Same sequence and same reasons as for the harvest date, applied to the delivery date.
    auto deliveryDate = [this] {
        if (m_loading || dtpDataConsegna->date() == m_logic->dataConsegna)
            return;
        m_logic->deliveryDateChosen(dtpDataConsegna->date());
        showState();
        aggiornaTestaDocumento();
        visualizzaInfoAPP();
    };
    connect(dtpDataRaccolto, &QDateEdit::editingFinished, this, harvestDate);
    connect(dtpDataConsegna, &QDateEdit::editingFinished, this, deliveryDate);
    // A day clicked in the popup is handled at once, without waiting for the field to lose the
    // focus.
    if (dtpDataRaccolto->calendarWidget())
        connect(dtpDataRaccolto->calendarWidget(), &QCalendarWidget::clicked, this, harvestDate);
    if (dtpDataConsegna->calendarWidget())
        connect(dtpDataConsegna->calendarWidget(), &QCalendarWidget::clicked, this, deliveryDate);
    connect(btInserisci, &QPushButton::clicked, this, [this] { inserisci(); });
    connect(btModifica, &QPushButton::clicked, this, [this] { modifica(); });
    connect(btEliminaRiga, &QPushButton::clicked, this, [this] { eliminaRiga(); });
    connect(btNuovoDoc, &QPushButton::clicked, this, [this] { nuovoDocumento(); });
    connect(dbgDocCorrente, &QTableWidget::cellClicked, this, [this](int row) {
        // The grid row is the index into the logic's lines, as this grid keeps the order in which
        // showLines filled it.
        m_logic->selectedLine = row;
        // showState below redraws the summary too, but with m_loading set, and then
        // visualizzaInfoAPP returns early. Only this direct call lets the app panel follow the
        // clicked row when the place filter is on.
        showSummary();
        showState();
    });
    connect(dbgDocCorrente, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // Whatever copyBack puts into the logic reaches the input fields through showState, which
        // sets them with m_loading on.
        m_logic->copyBack(row);
        showState();
    });
    connect(imgCaricaImgDoc, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png *.pdf)"));
        // A cancelled file dialog returns an empty path; nothing is attached then.
        if (!f.isEmpty())
            caricaDocumento(f);
    });
    connect(imgMostraPdfDoc, &QToolButton::clicked, this, [this] {
        const QVariant f = m_logic->selectedFile();
        // A null value means that there is no file to open for the current selection.
        if (!f.isNull())
            OpenFile(f, DeliveryLogic::fileFolder(), this);
    });
    connect(imgEliminaImgDoc, &QToolButton::clicked, this, [this] {
        // When removeFile returns false the form is left as it is. On success the documents panel
        // is refreshed and showState hides the view and delete buttons if no file remains.
        if (m_logic->removeFile()) {
            refreshDatiDoc();
            showState();
        }
    });
    connect(btDoc, &QPushButton::clicked, this, [this] {
        // isHidden tells whether the panel itself was closed, whatever the state of its parents,
        // so it is the right test for a toggle. The panel is made visible before refreshDatiDoc,
        // which does no query for a hidden one.
        const bool show = gbDocInseriti->isHidden();
        gbDocInseriti->setVisible(show);
        btDoc->setText(show ? QStringLiteral("-  DOCUMENTI") : QStringLiteral("+  DOCUMENTI"));
        refreshDatiDoc();
    });
    connect(btinfoAPP, &QPushButton::clicked, this, [this] {
        // Works like the documents button: visibility changes first, because visualizzaInfoAPP
        // returns at once when the panel is hidden.
        const bool show = pnlInfoDaAPP->isHidden();
        pnlInfoDaAPP->setVisible(show);
        btinfoAPP->setText(show ? QStringLiteral("-  INFO DA APP") : QStringLiteral("+  INFO DA APP"));
        visualizzaInfoAPP();
    });
    for (QRadioButton* rb : {rbDestSelezionata, rbDestTutte, rbPropSelezionata, rbPropTutte})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Changing a choice in a pair sends toggled twice, once for the button going off and
            // once for the one going on. Reacting only to the latter gives one refresh for each
            // change.
            if (on)
                refreshDatiDoc();
        });
    connect(dbgRaccolta, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The user may have sorted this grid, so the row on screen is not the position in
        // enteredShown. filledRow translates it, and everything below must use the translated
        // number.
        row = HeadingSort::filledRow(dbgRaccolta, row);
        m_logic->enteredLine = row;
        // Only a click on the icon column opens a file, and the range test covers a row that has
        // no entry behind it.
        if (column == 0 && row >= 0 && row < m_logic->enteredShown().size()) {
            const QVariant f = m_logic->enteredShown().at(row).value(QStringLiteral("NOME_FILE_DOC"));
            if (!f.isNull())
                OpenFile(f, DeliveryLogic::fileFolder(), this);
        }
    });
    connect(tsFiltraAPP, &QCheckBox::toggled, this, [this](bool on) {
        // The caption names the state in force, so it has to change along with the box.
        tsFiltraAPP->setText(on ? QStringLiteral("Luogo Selezionato") : QStringLiteral("Tutti i Luoghi"));
        visualizzaInfoAPP();
    });
    connect(dbgQtaDaEventi, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Typed header values are saved first; if the weight is copied, showState rewrites the
        // controls from the logic and unsaved text would be lost.
        storeControls();
        // The heading's text, not the column number, tells copyWeight which column was
        // double-clicked. The row goes through filledRow because this grid can be sorted as well.
        const QString title = dbgQtaDaEventi->horizontalHeaderItem(column)->text();
        if (m_logic->copyWeight(HeadingSort::filledRow(dbgQtaDaEventi, row), title))
            showState();
    });

    // Without a primary screen a fixed area of 1366 by 728 is assumed.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // Wanted size 1340 by 720, cut down to leave a margin on small screens. With the assumed area,
    // the width is min(1340, 1346) = 1340 and the height min(720, 698) = 698.
    resize(std::min(1340, avail.width() - 20), std::min(720, avail.height() - 30));
    // Applies the window state that resizeEvent last recorded, after the plain size is set, so
    // that a maximized window still has a normal size to return to.
    setWindowState(formSize());
}

TfrmRaccolta::~TfrmRaccolta() = default;

void TfrmRaccolta::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Records the state at each resize, which includes the window being maximized or restored; the
    // constructor reads it back through formSize.
    setFormSize(windowState());
}

// Selects the entry with the given id. An id of 0 or less, or one the list lacks, selects the
// blank entry at index 0; an entirely empty combo gets -1. The list must be filled beforehand, or
// a valid id shows as blank.
void TfrmRaccolta::setCombo(QComboBox* cb, qint64 id) {
    int found = 0;
    // Starts at 1 to pass over the blank entry.
    for (int i = 1; i < cb->count(); ++i)
        if (id > 0 && cb->itemData(i).toLongLong() == id)
            found = i;
    cb->setCurrentIndex(cb->count() > 0 ? found : -1);
}

// Rebuilds the lists that depend on the header: varieties are read from the database by crop,
// while regulations and farms are taken ready from the logic. Each list is followed by setCombo,
// since refilling loses the selection. A database error is reported and leaves the lists after it
// untouched.
void TfrmRaccolta::fillLookups() {
    try {
        const qint64 variety = m_logic->variety;
        cbVarietaColtura->clear();
        cbVarietaColtura->addItem(QString(), QVariant());
        // With no crop chosen the variety list keeps only its blank entry, and no query is made.
        if (m_logic->crop > 0)
            for (const QVariantList& r : ListSource(QStringLiteral("VARIETA_COLTURA"))
                                             .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                                             .where(Where().eq(QStringLiteral("TIPO_COLTURA"), m_logic->crop))
                                             .orderBy(QStringLiteral("NOME_VARIETA"))
                                             .rows())
                cbVarietaColtura->addItem(r.value(1).toString().trimmed(), r.value(0));
        setCombo(cbVarietaColtura, variety);
        raccoltaFill(cbDisciplinare, m_logic->regulations);
        setCombo(cbDisciplinare, m_logic->regulation);
        raccoltaFill(cbPodere, m_logic->farms);
        setCombo(cbPodere, m_logic->podere);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Loads the data the first time the dialog appears. It cannot be done in the constructor, because
// id_Documento, frmSTATO and the grouping are set by openRaccolta only after construction.
void TfrmRaccolta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog receives a show event each time it is shown again; loading a second time would
    // replace what the user has entered.
    if (m_shown)
        return;
    m_shown = true;
    // Keeps the handlers that test m_loading from acting on the form while it is only partly
    // filled.
    m_loading = true;
    try {
        fillIdCombo(cbAziProprietaria, ListSource(QStringLiteral("AZIENDA"))
                                           .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                           .orderBy(QStringLiteral("NOME_BREVE")));
        const ListSource clifor = ListSource(QStringLiteral("ANACLIFOR"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE"));
        for (QComboBox* cb : {cbAziCheRaccoglie, cbAziCheTrasporta, cbDestinatarioRaccolto})
            fillIdCombo(cb, clifor);
        fillIdCombo(cbTipoColtura, ListSource(QStringLiteral("TIPO_COLTURA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                       .orderBy(QStringLiteral("NOME")));
        // The logic needs the document id and the mode before it loads or starts a document.
        m_logic->idDocumento = id_Documento;
        m_logic->frmSTATO = frmSTATO;
        // Edit mode reads the document by its id and grouping; any other mode starts an empty one.
        if (frmSTATO == DeliveryLogic::editMode())
            m_logic->loadDocument(id_Documento, eRaggruppa->text());
        else
            m_logic->startInsert();
        m_logic->loadEntered();
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    // Comes after the document is loaded, because the varieties depend on its crop. It stands
    // outside the try block since it reports its own database errors.
    fillLookups();
    if (m_logic->crop > 0)
        loadImgNAME(imgColtura, QString(), QVariant(m_logic->crop), QStringLiteral("tc"));
    // Cleared before the final drawing: showState sets and restores the flag itself, and
    // refreshDatiDoc ends in visualizzaInfoAPP, which does nothing while it is set.
    m_loading = false;
    showState();
    refreshDatiDoc();
}

// Copies the controls into the logic, the opposite of showState. The variety, the two dates and
// the year are left out: the first three reach the logic through their own handlers and the year
// is only displayed. Calling this after the logic has changed, but before showState, would put the
// old values back.
void TfrmRaccolta::storeControls() {
    DeliveryLogic& l = *m_logic;
    l.owner = raccoltaComboId(cbAziProprietaria);
    l.harvester = raccoltaComboId(cbAziCheRaccoglie);
    l.transporter = raccoltaComboId(cbAziCheTrasporta);
    l.recipient = raccoltaComboId(cbDestinatarioRaccolto);
    l.crop = raccoltaComboId(cbTipoColtura);
    l.regulation = raccoltaComboId(cbDisciplinare);
    l.nDoc = eNDoc->text();
    l.ora = eOraConsegna->text();
    // Figures are read with figureFieldText and not with text(), matching setFigureText, which
    // showState uses to write them.
    l.babo = figureFieldText(eBabo);
    l.note = eNote->text();
    l.tipoRaccolta = cbTipoRaccolta->currentText();
    l.umContenitori = cbUMContenitori->currentText();
    l.qli = figureFieldText(eQli);
    l.litri = figureFieldText(eResaLitri);
    l.qtaContenitori = figureFieldText(eQtaContenitori);
    l.podere = raccoltaComboId(cbPodere);
}

// Redraws the form from the logic. Anything typed but not yet passed to the logic is lost here, so
// callers run storeControls first where that matters.
void TfrmRaccolta::showState() {
    // The previous value is kept and put back at the end, so a call made while the form is already
    // loading does not switch the guard off too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    DeliveryLogic& l = *m_logic;
    setCombo(cbAziProprietaria, l.owner);
    setCombo(cbAziCheRaccoglie, l.harvester);
    setCombo(cbAziCheTrasporta, l.transporter);
    setCombo(cbDestinatarioRaccolto, l.recipient);
    setCombo(cbTipoColtura, l.crop);
    // A count of 1 or less means that only the blank entry is there. If the logic has a crop by
    // now, the lists have to be loaded before the variety can be selected.
    if (cbVarietaColtura->count() <= 1 && l.crop > 0)
        fillLookups();
    setCombo(cbVarietaColtura, l.variety);
    setCombo(cbDisciplinare, l.regulation);
    setCombo(cbPodere, l.podere);
    dtpDataRaccolto->setDate(l.dataRaccolto);
    dtpDataConsegna->setDate(l.dataConsegna);
    eAnno->setText(l.anno);
    eNDoc->setText(l.nDoc);
    eOraConsegna->setText(l.ora);
    setFigureText(eBabo, l.babo);
    eNote->setText(l.note);
    // findText returns -1 for a text the list lacks; max turns that into 0, so the first entry
    // shows instead of an empty combo.
    cbTipoRaccolta->setCurrentIndex(std::max(0, cbTipoRaccolta->findText(l.tipoRaccolta)));
    cbUMContenitori->setCurrentIndex(std::max(0, cbUMContenitori->findText(l.umContenitori)));
    setFigureText(eQli, l.qli);
    setFigureText(eResaLitri, l.litri);
    // Has to follow the quintals and the litres: setting either one fires the handler that
    // recalculates the percentage from the field texts, and the logic's own figure must be the
    // last one written.
    eResaPercentuale->setText(l.percentText());
    setFigureText(eQtaContenitori, l.qtaContenitori);
    lbMqT->setText(l.surfaceText());
    // While the logic reports the header as locked, the owner, crop, variety and regulation cannot
    // be changed; the other header fields stay open.
    for (QComboBox* cb : {cbAziProprietaria, cbTipoColtura, cbVarietaColtura, cbDisciplinare})
        cb->setEnabled(!l.headerLocked);
    lbUltimoInsMod->setText(l.ultimoInsMod);
    // Layout rule.
    lbVarietaColtura->setVisible(l.crop > 0);
    cbVarietaColtura->setVisible(l.crop > 0);
    // These visibility calls do not shift the layout, because the constructor registered the
    // widgets with keepPlaceWhenHidden.
    lbDisciplinare->setVisible(l.regulationVisible());
    cbDisciplinare->setVisible(l.regulationVisible());
    gbDove->setVisible(l.rowGroupVisible());
    imgCaricaImgDoc->setVisible(l.attachVisible());
    // Asked once so that the view button, the delete button and the picture below all follow the
    // same file.
    const QVariant file = l.selectedFile();
    imgMostraPdfDoc->setVisible(!file.isNull());
    imgEliminaImgDoc->setVisible(!file.isNull());
    // The view image shows what kind of file the document is.
    const QString kind = file.toString().contains(QLatin1String("pdf"), Qt::CaseInsensitive) ? QStringLiteral("Pdf130.png")
                                                                                           : QStringLiteral("img.ico");
    // The name is searched for "pdf" in any letter case: "Bolla.PDF" gives Pdf130.png and
    // "bolla.jpg" gives img.ico. A null file becomes an empty text and gives img.ico, behind a
    // button that is hidden anyway.
    hoverPictureFiles(imgMostraPdfDoc, kind, kind);
    showLines();
    showSummary();
    // Restores the caller's value instead of clearing the flag.
    m_loading = wasLoading;
}

void TfrmRaccolta::showLines() {
    const DeliveryLogic& l = *m_logic;
    lbRiepilogo->setText(QStringLiteral("RIEPILOGO DOCUMENTO  ") + l.nDoc);
    // Sets the number of rows first, which drops surplus rows from an earlier, longer document;
    // setItem then replaces the cells that remain, and the table deletes the old items.
    dbgDocCorrente->setRowCount(int(l.lines.size()));
    // Totals that leave no line out without a word (DeliveryLogic::totals).
    const QColor white(255, 255, 255), lime(0, 255, 0), yellow(255, 255, 0), black(0, 0, 0);
    for (int i = 0; i < l.lines.size(); ++i) {
        const DeliveryLine& d = l.lines[i];
        dbgDocCorrente->setItem(i, 0, raccoltaCell(d.farmName, white));
        dbgDocCorrente->setItem(i, 1, quantityCell(d.quintals.stored(), white));
        // The harvest type is written in black on a coloured ground: lime for exactly "MAN",
        // yellow for any other value, including an empty one.
        dbgDocCorrente->setItem(i, 2, raccoltaCell(d.harvestType, black,
                                                   d.harvestType == QLatin1String("MAN") ? lime : yellow));
        dbgDocCorrente->setItem(i, 3, quantityCell(d.litres.stored(), white));
        dbgDocCorrente->setItem(i, 4, quantityCell(d.containers.stored(), white));
    }
    // A negative index means that no line is selected, and the grid's selection is then left
    // alone.
    if (l.selectedLine >= 0)
        dbgDocCorrente->selectRow(l.selectedLine);
    // The totals come from the logic as finished texts and are not added up from the cells.
    const DeliveryLogic::Totals t = l.totals();
    eQliTotDoc->setText(t.quintals);
    eResaLitriTOT->setText(t.litres);
    eResaAVGTOT->setText(t.percent);
    eQtaCOntenitoriTOT->setText(t.containers);
}

// Fills the summary of the plots. The text is cleared at the start, so a document without lines or
// a failed query leaves it empty and not showing an earlier document.
void TfrmRaccolta::showSummary() {
    reLuoghi->clear();
    if (m_logic->lines.isEmpty())
        return;
    PlaceSummary s;
    try {
        s = m_logic->summary();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    reLuoghi->setHtml(placeSummaryHtml(s));
    // With the place filter on, the app weights are refreshed along with the summary. When the
    // call comes from showState, m_loading is set and visualizzaInfoAPP does nothing.
    if (tsFiltraAPP->isChecked())
        visualizzaInfoAPP();
}

// Adds the typed row to the document. The controls are copied first because insMod works from the
// logic's fields. showState runs on failure too, so the form shows what the logic really holds;
// the result tells whether the row was accepted.
bool TfrmRaccolta::inserisci() {
    storeControls();
    const bool ok = m_logic->insMod(DeliveryLogic::insertMode());
    if (ok)
        refreshDatiDoc();
    showState();
    return ok;
}

bool TfrmRaccolta::modifica() {
    storeControls();
    // Takes the row current in the grid at this moment, which is -1 when there is none; insMod
    // gets the selection only through selectedLine.
    m_logic->selectedLine = dbgDocCorrente->currentRow();
    const bool ok = m_logic->insMod(DeliveryLogic::editMode());
    if (ok)
        refreshDatiDoc();
    showState();
    return ok;
}

// Needs no storeControls before deleting: the selected line is enough, and the row being typed is
// already in the logic through the textChanged handlers.
bool TfrmRaccolta::eliminaRiga() {
    m_logic->selectedLine = dbgDocCorrente->currentRow();
    const bool ok = m_logic->deleteLine();
    if (ok)
        refreshDatiDoc();
    showState();
    return ok;
}

void TfrmRaccolta::nuovoDocumento() {
    // What is on screen goes to the logic first, so that it starts the new document from the
    // current values of the controls.
    storeControls();
    try {
        m_logic->nuovoDocumento();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // The logic settles the new document's id and grouping; the form's own copies must follow, or
    // they would still point to the previous document. This also runs after an error, taking
    // whatever the logic holds then.
    id_Documento = m_logic->idDocumento;
    eRaggruppa->setText(m_logic->eRaggruppa);
    refreshDatiDoc();
    showState();
}

// Stores the header after a field is left or a choice is made. It does nothing while the form is
// loading, when the controls may hold only part of the document.
void TfrmRaccolta::aggiornaTestaDocumento() {
    if (m_loading)
        return;
    storeControls();
    // Only the status line is updated, and only if the logic reports success; the fields keep what
    // the user has just entered.
    if (m_logic->aggiornaTestaDocumento())
        lbUltimoInsMod->setText(m_logic->ultimoInsMod);
}

// Attaches the file to the document and redraws, so the view and delete buttons appear as soon as
// the logic reports a file. The result is that of attachFile.
bool TfrmRaccolta::caricaDocumento(const QString& path) {
    const bool ok = m_logic->attachFile(path);
    if (ok)
        refreshDatiDoc();
    showState();
    return ok;
}

void TfrmRaccolta::refreshDatiDoc() {
    DeliveryLogic& l = *m_logic;
    // The radio choices are passed on before the test for a closed panel, so the logic knows them
    // even when nothing is drawn.
    l.ownerSelected = rbPropSelezionata->isChecked();
    l.recipientSelected = rbDestSelezionata->isChecked();
    if (gbDocInseriti->isHidden())
        return;
    l.refreshDatiDoc();
    const QList<QVariantMap>& rows = l.enteredShown();
    dbgRaccolta->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        // Shortens the lookups below; a column missing from the row gives an invalid QVariant,
        // which shows as an empty text.
        auto v = [&](const char* c) { return r.value(QString::fromLatin1(c)); };
        auto* doc = raccoltaCell(QString());
        // A negative number means that there is no picture for the file, and the cell stays
        // without an icon.
        if (const int picture = documentFilePicture(v("NOME_FILE_DOC")); picture >= 0)
            doc->setIcon(QIcon(gridIcon(picture)));
        dbgRaccolta->setItem(i, 0, doc);
        dbgRaccolta->setItem(i, 1, raccoltaCell(v("NOME_PROPRIETARIO").toString()));
        dbgRaccolta->setItem(i, 2, raccoltaCell(v("NOME_DESTINATARIO").toString()));
        dbgRaccolta->setItem(i, 3, raccoltaCell(v("DATA_DOC").toDate().toString(QStringLiteral("dd/MM/yyyy"))));
        dbgRaccolta->setItem(i, 4, raccoltaCell(v("NUMERO_DOC").toString()));
        // A missing degree shows as an empty cell; without the test a null would be passed on to
        // ftos as though it were a figure.
        dbgRaccolta->setItem(i, 5, raccoltaCell(v("GRADI_BABO").isNull() ? QString() : ftos(v("GRADI_BABO"))));
        dbgRaccolta->setItem(i, 6, quantityCell(v("QLI_CONSEGNATI")));
        dbgRaccolta->setItem(i, 7, raccoltaCell(v("NOME_PODERE").toString()));
        dbgRaccolta->setItem(i, 8, raccoltaCell(ftos(v("RESA_PERC"))));
    }
    // The rows were just written in the logic's order, so the user's chosen sorting is applied
    // again, and only after the last cell is in place.
    HeadingSort::of(dbgRaccolta)->apply();
    eQliTOT->setText(l.enteredTotalText());
    visualizzaInfoAPP();
}

// Lists the weights from the app. It returns early while the form is loading or the panel is
// closed, so callers can use it freely after any change that may affect the list.
void TfrmRaccolta::visualizzaInfoAPP() {
    if (m_loading || pnlInfoDaAPP->isHidden())
        return;
    DeliveryLogic& l = *m_logic;
    l.placeOnly = tsFiltraAPP->isChecked();
    try {
        l.visualizzaInfoAPP();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        // After a failed query the grid keeps the rows it had, and the message tells the user why
        // they did not change.
        return;
    }
    lbInfoAPP->setText(l.infoAppText());
    // With no weights the grid gives way to the text line above it, which is set in either case.
    dbgQtaDaEventi->setVisible(!l.weights.isEmpty());
    dbgQtaDaEventi->setRowCount(int(l.weights.size()));
    const QColor yellow(255, 255, 0);
    for (int i = 0; i < l.weights.size(); ++i) {
        const QVariantMap& w = l.weights[i];
        // Weights that the logic counts as already used are written in yellow; the invalid colour
        // leaves the others in the grid's normal colour.
        const QColor fg = l.weightUsed(w) ? yellow : QColor();
        dbgQtaDaEventi->setItem(i, 0, raccoltaCell(w.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")), fg));
        dbgQtaDaEventi->setItem(i, 1, raccoltaCell(w.value(QStringLiteral("ORA")).toString(), fg));
        dbgQtaDaEventi->setItem(i, 2, raccoltaCell(w.value(QStringLiteral("NOME_LUOGO")).toString(), fg));
        dbgQtaDaEventi->setItem(i, 3, quantityCell(w.value(QStringLiteral("QUANTITA_QLI")), fg));
        dbgQtaDaEventi->setItem(i, 4, raccoltaCell(w.value(QStringLiteral("NOTE")).toString(), fg));
    }
    // Puts the user's sorting back after the refill, as for the documents grid; double clicks are
    // then translated with filledRow.
    HeadingSort::of(dbgQtaDaEventi)->apply();
}

// QDialog sends accept, reject and the window's close button through done, so asking here covers
// each way out. Returning without calling the base method leaves the dialog open and exec running.
void TfrmRaccolta::done(int r) {
    if (m_logic->closeNeedsQuestion() && !Prompter::instance().question(DeliveryLogic::closeQuestion()))
        return;
    QDialog::done(r);
}

// Opens the form modally and returns the dialog's result code. What is set between construction
// and exec is read by showEvent, so it must be complete before exec is called.
int openRaccolta(const OpenRequest& request) {
    TfrmRaccolta f(request.owner);
    if (request.mode == OpenMode::Insert) {
        f.frmSTATO = DeliveryLogic::insertMode();
        // A new document gets its id before anything is stored, so the form and the logic can
        // refer to it from the start.
        f.id_Documento = getUniqueID();
    } else {
        f.frmSTATO = DeliveryLogic::editMode();
        f.id_Documento = request.record;
        f.eRaggruppa->setText(request.args.value(QStringLiteral("raggruppamento")).toString());
    }
    // The mode's text doubles as the window title.
    f.setWindowTitle(f.frmSTATO);
    return f.exec();
}

} // namespace orv::harvest
