/*
 * Builds the editor window of one land plot and keeps it in step with a single record held by
 * logic. Most actions make the same round trip: storeControls() takes the typed values into the
 * record, a logic call changes it, and push() refills the lists and shows the record again. That
 * order matters, because push() overwrites whatever was typed and not yet stored. The first show
 * event runs afterLoad(), and the focus and key handlers stay idle until then through m_opened.
 * Confirming may first create a missing place and farm inside the open unit of work, and takes
 * them back when the plot itself is not saved.
 */
#include "land/editors/AppezzamentoEditor.h"

#include "land/editors/LandEditing.h"
#include "land/editors/LandEditorWidgets.h"
#include "land/lookups/LandPickers.h"
#include "land/browser/LandRegisters.h"
#include "land/editors/MappaAppezzamento.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// The object name is set here because spin() builds the names of its two buttons from it: an edit
// has to be named before it is handed over.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* comboAppezzamentoEditor(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Long items (municipalities, training systems) do not widen the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width follows this count of characters and not the longest
    // item; without it a combo could shrink to almost nothing.
    c->setMinimumContentsLength(12);
    c->addItems(items);
    return c;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMaximumWidth(150);
    pickerShowsTodayOnPress(d);
    return d;
}

// Puts an empty row first, carrying an invalid QVariant, so that "nothing chosen" reads as no id
// and not as id 0. The previous choice is lost with the clear: whoever refills a bound combo has
// to show the record's value again afterwards, as push() does through toWidgets().
void fillIdNames(QComboBox* cb, const QList<IdName>& rows) {
    // Clearing and refilling would otherwise announce index changes that the user did not make.
    const QSignalBlocker block(cb);
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const IdName& r : rows)
        cb->addItem(r.name, r.id);
}

// An edit with its "-" and "+" buttons.
QWidget* spin(QWidget* parent, QLineEdit* e, const std::function<void(int)>& step) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* down = new QPushButton(QStringLiteral("-"), w);
    auto* up = new QPushButton(QStringLiteral("+"), w);
    // The buttons are named after their edit: eZoom gets eZoomDown and eZoomUp.
    down->setObjectName(e->objectName() + QStringLiteral("Down"));
    up->setObjectName(e->objectName() + QStringLiteral("Up"));
    down->setFixedWidth(28);
    up->setFixedWidth(28);
    // The layout makes w the parent of the edit, whatever parent it was created with, so hiding or
    // deleting w takes the edit along.
    h->addWidget(e);
    h->addWidget(down);
    h->addWidget(up);
    // Each button hands over only a direction, -1 or +1; how far a step goes is decided by the
    // logic. The lambda keeps its own copy of step, which is needed because the caller's function
    // is gone by the time of a click.
    QObject::connect(down, &QPushButton::clicked, w, [step] { step(-1); });
    QObject::connect(up, &QPushButton::clicked, w, [step] { step(+1); });
    return w;
}

} // namespace

// The widgets come first, then the lists that do not depend on the record, then the binding, and
// the signals last, so no handler of this form can run on a widget that does not exist yet.
// Nothing of the plot is read here: openPlot() sets its id only after construction.
TfrmAppezzamento::TfrmAppezzamento(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmAppezzamento"));
    setWindowTitle(QStringLiteral("APPEZZAMENTO"));
    auto* outer = new QVBoxLayout(this);
    lbModificaNo = new QLabel(plotLockedText(), this);
    lbModificaNo->setObjectName(QStringLiteral("lbModificaNo"));
    lbModificaNo->setStyleSheet(QStringLiteral("background: yellow; color: red; font-weight: bold;"));
    lbModificaNo->hide();
    outer->addWidget(lbModificaNo);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    // Frame for a button that changes the record: what is on screen is stored first, so the step
    // starts from the typed figures, and the result is shown afterwards. When a field cannot be
    // stored, nothing is changed. Handlers capture it by value because it is a local of the
    // constructor.
    auto guarded = [this](const std::function<void()>& f) {
        if (!storeControls())
            return;
        f();
        push();
    };

    // ---- Identity, land and map ----
    auto* left = new QVBoxLayout;
    fId = new QFormLayout;
    eCodice = edit(this, "eCodice");
    // Hidden but bound to CODICE, so the code still travels between record and form with the other
    // fields.
    eCodice->hide();
    eDescrizione = edit(this, "eDescrizione");
    eRicerca = edit(this, "eRicerca");
    eRicerca->setPlaceholderText(QStringLiteral("Cerca Azienda"));
    lbAziInfo = new QLabel(this);
    lbAziInfo->setObjectName(QStringLiteral("lbAziInfo"));
    DBCAziendaNome = comboAppezzamentoEditor(this, "DBCAziendaNome");
    DBCLuogoNome = comboAppezzamentoEditor(this, "DBCLuogoNome");
    lbLuoghiInfo = new QLabel(this);
    lbLuoghiInfo->setObjectName(QStringLiteral("lbLuoghiInfo"));
    DBCPodereNome = comboAppezzamentoEditor(this, "DBCPodereNome");
    lbPoderiInfo = new QLabel(this);
    lbPoderiInfo->setObjectName(QStringLiteral("lbPoderiInfo"));
    lbInfo = new QLabel(QStringLiteral("Luoghi e Poderi lasciati vuoti vengono creati in automatico"), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    lbInfo->setWordWrap(true);
    eFogli = edit(this, "eFogli");
    eMappali = edit(this, "eMappali");
    eIndirizzo = edit(this, "eIndirizzo");
    eCAP = edit(this, "eCAP");
    eCAP->setMaximumWidth(80);
    cbComune = comboAppezzamentoEditor(this, "cbComune");
    cbComune->setEditable(true);
    // A typed municipality stays as text in the edit and does not become a new item of the list.
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    // The code is read through this at the moment the lambda runs, since eCodNazComune is created
    // only a few lines below. The lambda must therefore not be called while the form is being
    // built.
    btLinkSitoComune = municipalityLink(this, [this] { return eCodNazComune->text(); });
    eProvincia = edit(this, "eProvincia", true);
    eProvincia->setMaximumWidth(50);
    eCodNazComune = edit(this, "eCodNazComune");
    // Never shown, yet bound: it carries the municipality's code and is what the link button
    // reads.
    eCodNazComune->hide();
    eNote = edit(this, "eNote");
    clbColore = comboAppezzamentoEditor(this, "clbColore");
    fillColourCombo(clbColore);
    pnlColore = new QLabel(this);
    pnlColore->setObjectName(QStringLiteral("pnlColore"));
    pnlColore->setFixedSize(24, 18);
    // Without it the label would not paint the palette colour that showColour() sets.
    pnlColore->setAutoFillBackground(true);
    // The first widget takes the spare width, the second and the optional third keep their own.
    auto pair = [](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(b);
        if (c)
            h->addWidget(c);
        return h;
    };
    fId->addRow(QStringLiteral("Descrizione"), eDescrizione);
    fId->addRow(QStringLiteral("Ricerca"), pair(eRicerca, lbAziInfo));
    fId->addRow(QStringLiteral("Azienda"), DBCAziendaNome);
    // The row's layout is kept in a member because the form layout finds a row by what it holds:
    // fillPickers() hides and shows the row through it. The same goes for podereRow.
    luogoRow = pair(DBCLuogoNome, lbLuoghiInfo);
    fId->addRow(QStringLiteral("Luogo"), luogoRow);
    podereRow = pair(DBCPodereNome, lbPoderiInfo);
    fId->addRow(QStringLiteral("Podere"), podereRow);
    fId->addRow(QString(), lbInfo);
    fId->addRow(QStringLiteral("Fogli"), eFogli);
    fId->addRow(QStringLiteral("Mappali"), eMappali);
    fId->addRow(QStringLiteral("Indirizzo"), eIndirizzo);
    fId->addRow(QStringLiteral("Comune"), municipalityRow(cbComune, btLinkSitoComune));
    fId->addRow(QStringLiteral("CAP"), postcodeRow(this, eCAP, eProvincia));
    fId->addRow(QStringLiteral("Note"), eNote);
    fId->addRow(QStringLiteral("Colore"), pair(clbColore, pnlColore));
    left->addLayout(fId);

    gbImg = new QGroupBox(QStringLiteral("MAPPA"), this);
    gbImg->setObjectName(QStringLiteral("gbImg"));
    auto* gi = new QGridLayout(gbImg);
    imgRec = new QLabel(gbImg);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setFixedSize(225, 150);
    imgRec->setScaledContents(true);
    imgRec->setFrameShape(QFrame::StyledPanel);
    eLAT = edit(gbImg, "eLAT", true);
    eLNG = edit(gbImg, "eLNG", true);
    eZoom = edit(gbImg, "eZoom", true);
    eZoom->setMaximumWidth(40);
    btCaricaImg = namedButton(gbImg, "btCaricaImg", QStringLiteral("AGGIORNA IMMAGINI"));
    Button4 = namedButton(gbImg, "Button4", QStringLiteral("DISEGNA - MODIFICA MAPPA"));
    lbInfoMAP = new StatusLine(gbImg);
    lbInfoMAP->setObjectName(QStringLiteral("lbInfoMAP"));
    auto* pos = new QHBoxLayout;
    pos->addWidget(eLAT);
    pos->addWidget(eLNG);
    pos->addWidget(new QLabel(QStringLiteral("Zoom"), gbImg));
    // Not run through guarded, for two reasons: spinZoom() may throw, and it tells whether the
    // zoom changed at all. The form is shown again only when it did, and a failure is told while
    // the form stays open.
    pos->addWidget(spin(gbImg, eZoom, [this](int s) {
        if (!storeControls())
            return;
        try {
            if (logic.spinZoom(s))
                push();
        } catch (const std::exception& ex) {
            Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()),
                                         Prompter::Kind::Error);
        }
    }));
    gi->addWidget(imgRec, 0, 0, 1, 2, Qt::AlignHCenter);
    gi->addLayout(pos, 1, 0, 1, 2);
    gi->addWidget(btCaricaImg, 2, 0);
    gi->addWidget(Button4, 2, 1);
    gi->addWidget(lbInfoMAP, 3, 0, 1, 2);
    lbImgHint = new QLabel(plotImageHint(), this);
    lbImgHint->setObjectName(QStringLiteral("lbImgHint"));
    lbImgHint->setAlignment(Qt::AlignCenter);
    left->addStretch();
    body->addLayout(left, 4);

    // ---- Crop, surfaces, dates, planting layout ----
    auto* middle = new QVBoxLayout;
    auto* gbColtura = new QGroupBox(QStringLiteral("COLTURA"), this);
    auto* fc = new QFormLayout(gbColtura);
    cbTipoColtura = comboAppezzamentoEditor(gbColtura, "cbTipoColtura");
    ImgTipoColtura = new QLabel(gbColtura);
    ImgTipoColtura->setObjectName(QStringLiteral("ImgTipoColtura"));
    ImgTipoColtura->setFixedSize(28, 28);
    ImgTipoColtura->setScaledContents(true);
    cbVarietaColtura = comboAppezzamentoEditor(gbColtura, "cbVarietaColtura");
    cbVarietaColturaSpecifica = comboAppezzamentoEditor(gbColtura, "cbVarietaColturaSpecifica");
    eSuperficieCAT = edit(gbColtura, "eSuperficieCAT");
    eSuperficieCOL = edit(gbColtura, "eSuperficieCOL");
    eSuperficieBuffer = edit(gbColtura, "eSuperficieBuffer");
    eSuperficieDisegnata = edit(gbColtura, "eSuperficieDisegnata", true);
    dtpDataFineImpianto = dateEdit(gbColtura, "dtpDataFineImpianto");
    eAnno = edit(gbColtura, "eAnno");
    eAnno->setMaximumWidth(60);
    eAnno->setMinimumWidth(50);
    dtpDataAttivazione = dateEdit(gbColtura, "dtpDataAttivazione");
    dtpDataVendita = dateEdit(gbColtura, "dtpDataVendita");
    lbFineImpianto = new QLabel(QStringLiteral("Data Fine Impianto"), gbColtura);
    lbAttivazione = new QLabel(QStringLiteral("Data Attivazione"), gbColtura);
    lbVendita = new QLabel(QStringLiteral("Coltivato Fino a Data"), gbColtura);
    fc->addRow(QStringLiteral("Tipo Coltura"), pair(cbTipoColtura, ImgTipoColtura));
    fc->addRow(QStringLiteral("Varietà"), cbVarietaColtura);
    fc->addRow(QStringLiteral("Varietà Specifica"), cbVarietaColturaSpecifica);
    auto* surfaces = new QGridLayout;
    surfaces->addWidget(new QLabel(QStringLiteral("Catastale"), gbColtura), 0, 0);
    surfaces->addWidget(eSuperficieCAT, 0, 1);
    surfaces->addWidget(new QLabel(QStringLiteral("Coltivata"), gbColtura), 0, 2);
    surfaces->addWidget(eSuperficieCOL, 0, 3);
    surfaces->addWidget(new QLabel(QStringLiteral("Buffer"), gbColtura), 1, 0);
    surfaces->addWidget(eSuperficieBuffer, 1, 1);
    surfaces->addWidget(new QLabel(QStringLiteral("Disegnata"), gbColtura), 1, 2);
    surfaces->addWidget(eSuperficieDisegnata, 1, 3);
    fc->addRow(QStringLiteral("Superfici mq"), surfaces);
    fc->addRow(lbFineImpianto,
               pair(dtpDataFineImpianto, new QLabel(QStringLiteral("Anno Impianto"), gbColtura), eAnno));
    fc->addRow(lbAttivazione, dtpDataAttivazione);
    fc->addRow(lbVendita, dtpDataVendita);
    middle->addWidget(gbColtura);

    gbDistanze = new QGroupBox(QStringLiteral("SESTO D'IMPIANTO (cm) - FILARI"), this);
    gbDistanze->setObjectName(QStringLiteral("gbDistanze"));
    auto* fd = new QGridLayout(gbDistanze);
    // The distances are read-only and move by their buttons, while the vine count below can be
    // typed as well. Both ways agree because guarded stores the typed text first: with 250 typed,
    // "+" steps from 250 and not from the figure shown before.
    eDistPiante = edit(gbDistanze, "eDistPiante", true);
    eDistFilari = edit(gbDistanze, "eDistFilari", true);
    eDistPali = edit(gbDistanze, "eDistPali", true);
    eNCeppi = edit(gbDistanze, "eNCeppi");
    eDaNFilare = edit(gbDistanze, "eDaNFilare");
    eANFilare = edit(gbDistanze, "eANFilare");
    // Not typed: rowsLeft() shows it after the first and last row have been given to the logic.
    eNFilariTOT = edit(gbDistanze, "eNFilariTOT", true);
    fd->addWidget(new QLabel(QStringLiteral("Dist. Piante"), gbDistanze), 0, 0);
    fd->addWidget(spin(gbDistanze, eDistPiante, [this, guarded](int s) { guarded([this, s] { logic.spinDistViti(s); }); }), 0, 1);
    fd->addWidget(new QLabel(QStringLiteral("Dist. Filari"), gbDistanze), 0, 2);
    fd->addWidget(spin(gbDistanze, eDistFilari, [this, guarded](int s) { guarded([this, s] { logic.spinDistFilari(s); }); }), 0, 3);
    fd->addWidget(new QLabel(QStringLiteral("Dist. Pali"), gbDistanze), 1, 0);
    fd->addWidget(spin(gbDistanze, eDistPali, [this, guarded](int s) { guarded([this, s] { logic.spinDistPali(s); }); }), 1, 1);
    fd->addWidget(new QLabel(QStringLiteral("N. Ceppi"), gbDistanze), 1, 2);
    fd->addWidget(spin(gbDistanze, eNCeppi, [this, guarded](int s) { guarded([this, s] { logic.spinCeppi(s); }); }), 1, 3);
    auto* rowsRow = new QHBoxLayout;
    rowsRow->addWidget(eDaNFilare);
    rowsRow->addWidget(new QLabel(QStringLiteral("al"), gbDistanze));
    rowsRow->addWidget(eANFilare);
    rowsRow->addWidget(new QLabel(QStringLiteral("Tot. Filari"), gbDistanze));
    rowsRow->addWidget(eNFilariTOT);
    fd->addWidget(new QLabel(QStringLiteral("Dal Filare"), gbDistanze), 2, 0);
    fd->addLayout(rowsRow, 2, 1, 1, 3);
    middle->addWidget(gbDistanze);
    gbForma = new QGroupBox(QStringLiteral("FORMA DI ALLEVAMENTO - IRRIGAZIONE"), this);
    gbForma->setObjectName(QStringLiteral("gbForma"));
    auto* ff = new QFormLayout(gbForma);
    cbFormaAllevamento = comboAppezzamentoEditor(gbForma, "cbFormaAllevamento", AppezzamentoLogic::formeAllevamento());
    cbFormaIrrigazione = comboAppezzamentoEditor(gbForma, "cbFormaIrrigazione", shownItems(AppezzamentoLogic::formeIrrigazione()));
    DBEdit1 = edit(gbForma, "DBEdit1", true);
    DBEdit1->setMaximumWidth(80);
    ff->addRow(QStringLiteral("Forma Allevamento"), cbFormaAllevamento);
    ff->addRow(QStringLiteral("Irrigazione"),
               pair(cbFormaIrrigazione, new QLabel(QStringLiteral("mc/ora"), gbForma), DBEdit1));
    middle->addWidget(gbForma);
    middle->addStretch();
    body->addLayout(middle, 5);

    // ---- Possession ----
    auto* right = new QVBoxLayout;
    gbAffittoAcquisto = new QGroupBox(QStringLiteral("AFFITTO  -  ACQUISTO"), this);
    gbAffittoAcquisto->setObjectName(QStringLiteral("gbAffittoAcquisto"));
    auto* g = new QFormLayout(gbAffittoAcquisto);
    cbTipoPossesso = comboAppezzamentoEditor(gbAffittoAcquisto, "cbTipoPossesso", AppezzamentoLogic::tipiPossesso());
    eRata = edit(gbAffittoAcquisto, "eRata");
    cbFornitore = comboAppezzamentoEditor(gbAffittoAcquisto, "cbFornitore");
    dtpDataPrimoPag = dateEdit(gbAffittoAcquisto, "dtpDataPrimoPag");
    dtpDataScadContratto = dateEdit(gbAffittoAcquisto, "dtpDataScadContratto");
    cbPeriodicita = comboAppezzamentoEditor(gbAffittoAcquisto, "cbPeriodicita", shownItems(AppezzamentoLogic::periodicita()));
    eCostoAcq = edit(gbAffittoAcquisto, "eCostoAcq");
    eOneri = edit(gbAffittoAcquisto, "eOneri");
    eCostoImpianto = edit(gbAffittoAcquisto, "eCostoImpianto");
    ePrezzo = edit(gbAffittoAcquisto, "ePrezzo");
    eAmmAnno = edit(gbAffittoAcquisto, "eAmmAnno");
    // This caption and the two after it start without text, because their wording depends on the
    // kind of possession; showOwnership() writes them at each push().
    lbRata = new QLabel(gbAffittoAcquisto);
    lbRata->setObjectName(QStringLiteral("lbRata"));
    lbFornitore = new QLabel(gbAffittoAcquisto);
    lbScadenza = new QLabel(gbAffittoAcquisto);
    lbCostoAcq = new QLabel(QStringLiteral("Costo Acquisto €"), gbAffittoAcquisto);
    lbOneri = new QLabel(QStringLiteral("Oneri Accessori €"), gbAffittoAcquisto);
    lbPrimoPag = new QLabel(QStringLiteral("Data Primo Pag."), gbAffittoAcquisto);
    g->addRow(QStringLiteral("Possesso"), cbTipoPossesso);
    g->addRow(lbRata, eRata);
    g->addRow(lbFornitore, cbFornitore);
    g->addRow(lbPrimoPag, dtpDataPrimoPag);
    g->addRow(lbScadenza, dtpDataScadContratto);
    g->addRow(QStringLiteral("Periodicità"), cbPeriodicita);
    g->addRow(lbCostoAcq, eCostoAcq);
    g->addRow(lbOneri, eOneri);
    g->addRow(QStringLiteral("Costo Impianto €"), eCostoImpianto);
    g->addRow(QStringLiteral("Prezzo Vendita €"), ePrezzo);
    g->addRow(QStringLiteral("Ammortamento Anno €"), eAmmAnno);
    lbModificabili =
        new QLabel(QStringLiteral("Queste info derivano da PODERE, e possono essere MODIFICATE solo da PODERE"), this);
    lbModificabili->setObjectName(QStringLiteral("lbModificabili"));
    lbModificabili->setWordWrap(true);
    lbModificabili->setStyleSheet(QStringLiteral("color: #b03000;"));
    // Hidden until showPossessionGroup() finds a homogeneous farm, whose possession data cannot be
    // edited from the plot.
    lbModificabili->hide();
    right->addWidget(gbAffittoAcquisto);
    right->addWidget(lbModificabili);
    right->addWidget(gbImg);
    right->addWidget(lbImgHint);
    right->addStretch();
    body->addLayout(right, 4);

    auto* buttons = new QHBoxLayout;
    btAnnulla = namedButton(this, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(this, "btConferma", QStringLiteral("Conferma"));
    buttons->addStretch();
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    outer->addLayout(buttons);

    // Lists.
    fillIdNames(cbTipoColtura, [] {
        // Read once, while the form is built. Crop types do not depend on the plot, unlike the
        // companies, places, farms and varieties, which push() lists again each time.
        QList<IdName> out;
        for (const QVariantList& r : ListSource(QStringLiteral("TIPO_COLTURA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                         .orderBy(QStringLiteral("NOME"))
                                         .rows())
            out.append({r.value(0).toLongLong(), r.value(1).toString()});
        return out;
    }());
    fillIdNames(cbFornitore, [] {
        QList<IdName> out;
        for (const QVariantList& r : ListSource(QStringLiteral("ANACLIFOR"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                         .orderBy(QStringLiteral("DENOMINAZIONE"))
                                         .rows())
            out.append({r.value(0).toLongLong(), r.value(1).toString()});
        return out;
    }());
    fillMunicipalityList(cbComune, QStringLiteral("Comune"));

    // The base class is given the address of the same object that the handlers below change
    // directly, so both work on one record.
    setLogic(&logic);
    // These key sets go to the figures that can be typed. The read-only ones, such as the
    // distances, the drawn surface and the total of rows, are bound without one.
    const QString dk = QString::fromLatin1(kDecimalKeys);
    const QString ik = QString::fromLatin1(kIntegerKeys);
    // One row for each column that has a field. Two controls are left out on purpose of their use:
    // eRicerca only narrows the list of companies, and the colour combo writes COLORE_APZ into the
    // record itself, with showColour() reading it back. A new field that is not bound here needs
    // such handling of its own.
    binding()
        .add({QStringLiteral("CODICE"), eCodice, FieldType::Text})
        .add({QStringLiteral("NOME"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("AZIENDA"), DBCAziendaNome, FieldType::Key})
        .add({QStringLiteral("LUOGO"), DBCLuogoNome, FieldType::Key})
        .add({QStringLiteral("PODERE"), DBCPodereNome, FieldType::Key})
        .add({QStringLiteral("FOGLI"), eFogli, FieldType::Text})
        .add({QStringLiteral("MAPPALI"), eMappali, FieldType::Text})
        .add({QStringLiteral("NOTE"), eNote, FieldType::Text})
        .add({QStringLiteral("INDIRIZZO"), eIndirizzo, FieldType::Text})
        .add({QStringLiteral("CAP"), eCAP, FieldType::Text})
        .add({QStringLiteral("LOCALITA"), cbComune, FieldType::Text})
        .add({QStringLiteral("PROVINCIA"), eProvincia, FieldType::Text})
        .add({QStringLiteral("COD_NAZIONALE_COMUNE"), eCodNazComune, FieldType::Text})
        .add({QStringLiteral("LAT"), eLAT, FieldType::Text})
        .add({QStringLiteral("LNG"), eLNG, FieldType::Text})
        .add({QStringLiteral("ZOOM"), eZoom, FieldType::Integer})
        .add({QStringLiteral("TIPO_COLTURA"), cbTipoColtura, FieldType::Key})
        .add({QStringLiteral("VARIETA_COLTURA"), cbVarietaColtura, FieldType::Key})
        .add({QStringLiteral("VARIETA_SPECIFICA"), cbVarietaColturaSpecifica, FieldType::Key})
        .add({QStringLiteral("FORMA_ALLEVAMENTO"), cbFormaAllevamento, FieldType::Text})
        .add({QStringLiteral("IRRIGAZIONE"), cbFormaIrrigazione, FieldType::Text})
        .add({QStringLiteral("METRI_CUBI_ORA"), DBEdit1, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("DISTANZA_VITI"), eDistPiante, FieldType::Decimal, {}, 0})
        .add({QStringLiteral("DISTANZA_FILARI"), eDistFilari, FieldType::Decimal, {}, 0})
        .add({QStringLiteral("DISTANZA_PALI"), eDistPali, FieldType::Decimal, {}, 0})
        .add({QStringLiteral("N_CEPPI"), eNCeppi, FieldType::Integer, {}, -1, ik})
        .add({QStringLiteral("SUPERFICIE_CAT"), eSuperficieCAT, FieldType::Decimal, {}, 0, dk})
        .add({QStringLiteral("SUPERFICIE_VITATA"), eSuperficieCOL, FieldType::Decimal, {}, 0, dk})
        .add({QStringLiteral("SUPERFICIE_BUFFER"), eSuperficieBuffer, FieldType::Decimal, {}, 0, dk})
        .add({QStringLiteral("SUPERFICIE_DISEGNATA"), eSuperficieDisegnata, FieldType::Decimal, {}, 0})
        .add({QStringLiteral("DA_FILARE"), eDaNFilare, FieldType::Integer, {}, -1, ik})
        .add({QStringLiteral("A_FILARE"), eANFilare, FieldType::Integer, {}, -1, ik})
        .add({QStringLiteral("N_FILARI"), eNFilariTOT, FieldType::Integer})
        .add({QStringLiteral("DATA_FINE_IMPIANTO"), dtpDataFineImpianto, FieldType::Date})
        .add({QStringLiteral("ANNO_IMPIANTO"), eAnno, FieldType::Integer, {}, -1, ik})
        .add({QStringLiteral("DATA_ATTIVAZIONE"), dtpDataAttivazione, FieldType::Date})
        .add({QStringLiteral("DATA_VENDITA"), dtpDataVendita, FieldType::Date})
        .add({QStringLiteral("TIPO_POSSESSO"), cbTipoPossesso, FieldType::Text})
        .add({QStringLiteral("IMPORTO_A_PAGARE"), eRata, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("DATA_PRIMO_PAG"), dtpDataPrimoPag, FieldType::Date})
        .add({QStringLiteral("PERIODICITA_PAGAMENTO"), cbPeriodicita, FieldType::Text})
        .add({QStringLiteral("DATA_SCAD_CONTR_MUTUO"), dtpDataScadContratto, FieldType::Date})
        .add({QStringLiteral("COSTO_ACQUISTO"), eCostoAcq, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("ONERI_ACCESSORI_ACQ"), eOneri, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("FORNITORE"), cbFornitore, FieldType::Key})
        .add({QStringLiteral("COSTO_IMPIANTO"), eCostoImpianto, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("PREZZO_VENDITA"), ePrezzo, FieldType::Decimal, {}, 2, dk})
        .add({QStringLiteral("AMMORTAMENTO_ANNO"), eAmmAnno, FieldType::Decimal, {}, 2, dk});
    // The rent's label reads by the kind of possession: the field is named by what it reads.
    eRata->setProperty(kCaptionFromScreen, true);
    // The vines the cultivated surface works out are held to what N_CEPPI
    // stores as the surface is left: past it the surface is refused and
    // goes back to its figure.
    holdComputedFigure(eSuperficieCOL, [this](QLineEdit* typed) {
        // The text returned is the refusal, and an empty one lets the figure stand. An empty or
        // unreadable figure passes here, since there is no number from which vines could be worked
        // out. The check on the cadastral surface below follows the same pattern.
        const TakenFigure t = figureOf(typed);
        return t.ok() && !t.empty ? logic.ceppiRefusal(QStringLiteral("Coltivata"), t.value) : QString();
    });
    // So is the cadastral surface that would be copied into an empty
    // cultivated one.
    holdComputedFigure(eSuperficieCAT, [this](QLineEdit* typed) {
        const TakenFigure t = figureOf(typed);
        return t.ok() && !t.empty ? logic.copyRefusal(t.value) : QString();
    });

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmAppezzamento::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmAppezzamento::accept);
    // The combos use activated, which is sent for a choice by the user and not for an index set in
    // code. That is what lets push() refill and reselect them without running these handlers
    // again.
    connect(DBCAziendaNome, &QComboBox::activated, this, [this] { companyChosen(); });
    connect(DBCLuogoNome, &QComboBox::activated, this, [this] { placeChosen(); });
    connect(DBCPodereNome, &QComboBox::activated, this, [this] {
        // The farm must be in the record first, because showPossessionGroup() looks it up there
        // and not in the combo. No push() is needed: only the possession group depends on the
        // choice.
        if (storeControls())
            showPossessionGroup();
    });
    connect(cbTipoColtura, &QComboBox::activated, this, [this] { cropChosen(); });
    connect(cbVarietaColtura, &QComboBox::activated, this, [this] {
        // The specific variety starts out equal to the general one and can be changed afterwards.
        // Matching by text works because fillVarieties() gives both combos the same items. The
        // pair reaches the record at the next storeControls().
        cbVarietaColturaSpecifica->setCurrentText(cbVarietaColtura->currentText());
    });
    // Needs no storing before it, since showOwnership() reads the combo itself.
    connect(cbTipoPossesso, &QComboBox::activated, this, [this] { showOwnership(); });
    connect(dtpDataFineImpianto, &QDateEdit::editingFinished, this, [this] {
        if (!m_opened || !storeControls())
            return;
        // storeControls() has already put the date into the record; handing it over once more lets
        // the logic act on it, and push() shows whatever came of that.
        logic.setFineImpianto(logic.value(QStringLiteral("DATA_FINE_IMPIANTO")).toDate());
        push();
    });
    connect(dtpDataScadContratto, &QDateEdit::editingFinished, this, [this] {
        if (!m_opened)
            return;
        // Read from the widget without storing first. Once stored, the record would hold the new
        // date too, the comparison below would find no difference, and pickContractEnd() would not
        // be called. Leaving the field with its date unchanged does nothing.
        const QDate d =
            EditorBinding::widgetValue(*binding().row(QStringLiteral("DATA_SCAD_CONTR_MUTUO"))).toDate();
        if (d != logic.value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate())
            logic.pickContractEnd(d);
    });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        if (!storeControls())
            return;
        // The typed values are stored before the download, as the push() after it would overwrite
        // them.
        downloadPicturesShowing(lbInfoMAP, [this](const MapView::Progress& p) { logic.downloadPictures(p); });
        push();
        // push() shows the crop's picture but not the map's, so the local file is loaded again
        // here.
        loadImgLOCAL(imgRec, QStringLiteral("APPEZZAMENTO"), logic.value(QStringLiteral("AZIENDA")).toLongLong(),
                     appezzamentoID, QStringLiteral("png"), QStringLiteral("IMG1"));
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        // The map window gets the plot by its id. The local picture is loaded again once the call
        // returns, whatever was done there.
        showPlotMap(this, appezzamentoID);
        loadImgLOCAL(imgRec, QStringLiteral("APPEZZAMENTO"), logic.value(QStringLiteral("AZIENDA")).toLongLong(),
                     appezzamentoID, QStringLiteral("png"), QStringLiteral("IMG1"));
    });
    connect(clbColore, &QComboBox::activated, this, [this](int i) {
        // The colour has no row in the binding, so the choice goes straight into the record; the
        // item's data is the colour name that showColour() looks for.
        logic.setValue(QStringLiteral("COLORE_APZ"), clbColore->itemData(i));
        showColour();
    });
    // A double click on a date's caption empties the date.
    captionClearsDate(lbVendita, dtpDataVendita);
    captionClearsDate(lbAttivazione, dtpDataAttivazione);
    captionClearsDate(lbPrimoPag, dtpDataPrimoPag);
    captionClearsDate(lbFineImpianto, dtpDataFineImpianto);
    // Besides emptying the field, this gives the logic a null date, the same call the field makes
    // when it is left with a different date. The other captions need no such step.
    captionClearsDate(lbScadenza, dtpDataScadContratto, [this] { logic.pickContractEnd(QDate()); });
    refuseMarkup(eDescrizione);
    // These are the fields that act when they are left, and eRicerca also on certain keys.
    // eventFilter() tells them apart by pointer: a field handled there has to be in this list as
    // well, or its branch is not reached.
    for (QWidget* w : {static_cast<QWidget*>(eRicerca), static_cast<QWidget*>(cbComune),
                       static_cast<QWidget*>(eSuperficieCAT), static_cast<QWidget*>(eSuperficieCOL),
                       static_cast<QWidget*>(eDaNFilare), static_cast<QWidget*>(eANFilare)})
        w->installEventFilter(this);
    resize(1280, 680);
    // After the size: a later resize would drop a maximised state.
    followFormSize(this);
}

// Shows the whole record again. The lists are filled before toWidgets(), because filling drops the
// selection and a combo can only select an item it already has. showOwnership() and the link
// button come after it, since they read what the combos now show. Anything typed but not stored is
// lost, so callers run storeControls() first.
void TfrmAppezzamento::push() {
    fillPickers();
    fillVarieties();
    binding().toWidgets();
    showLayout();
    showOwnership();
    showColour();
    btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
    loadImgNAME(ImgTipoColtura, QString(), logic.value(QStringLiteral("TIPO_COLTURA")), QStringLiteral("TC"));
}

// Lists what can be chosen from the ids in the record, not from the combos, so a new company or
// place has to be stored before this runs.
void TfrmAppezzamento::fillPickers() {
    const qint64 company = logic.value(QStringLiteral("AZIENDA")).toLongLong();
    const qint64 place = logic.value(QStringLiteral("LUOGO")).toLongLong();
    QList<IdName> companies = AppezzamentoLogic::companies(eRicerca->text(), logic.isPlaceholder());
    // The plot's own company stays choosable whatever the search says.
    bool present = company <= 0;
    for (const IdName& c : companies)
        present = present || c.id == company;
    // The wider read uses an empty search to find the plot's company by its id and puts it on top.
    // With a search that finds 3 companies and the plot's own not among them, the list holds 4 and
    // the label counts 4 too. If the id is not found there either, the list stays as it was.
    if (!present)
        for (const IdName& c : AppezzamentoLogic::companies(QString(), true))
            if (c.id == company)
                companies.prepend(c);
    fillIdNames(DBCAziendaNome, companies);
    lbAziInfo->setText(companies.isEmpty() ? QStringLiteral("No Aziende")
                                           : QString::number(companies.size()) + QStringLiteral("  Aziende"));
    lbAziInfo->setStyleSheet(companies.isEmpty() ? QStringLiteral("color: red;") : QStringLiteral("color: limegreen;"));
    const QList<IdName> places = AppezzamentoLogic::placesOf(company);
    // Depends on both ids, which is why choosing another place has to list the farms again.
    const QList<IdName> farms = AppezzamentoLogic::farmsOf(company, place);
    fillIdNames(DBCLuogoNome, places);
    fillIdNames(DBCPodereNome, farms);
    auto count = [](QLabel* l, qsizetype n, const QString& found, const QString& none) {
        l->setText(n > 0 ? QString::number(n) + found : none);
        l->setStyleSheet(n > 0 ? QStringLiteral("color: limegreen;") : QStringLiteral("color: red;"));
    };
    count(lbLuoghiInfo, places.size(), QStringLiteral(" Luoghi Trovati"), QStringLiteral("NESSUN LUOGO"));
    count(lbPoderiInfo, farms.size(), QStringLiteral(" Poderi Trovati"), QStringLiteral("NESSUN PODERE"));
    // The rows open one after the other: with a company but no place the place row is shown and
    // the farm row stays hidden, and without a company neither is shown.
    fId->setRowVisible(luogoRow, company > 0);
    fId->setRowVisible(podereRow, company > 0 && place > 0);
    lbInfo->setVisible(company > 0);
}

// Brings the combo, the swatch and the colour of the description into line with the name in the
// record, so it can be called after a choice as well as from push().
void TfrmAppezzamento::showColour() {
    const QString name = logic.value(QStringLiteral("COLORE_APZ")).toString();
    bool ok = false;
    const QColor c = colorFromName(name, &ok);
    int at = -1;
    // Ends at the first match, ignoring case. A name that is not in the list leaves -1, which
    // shows no selection, and the record keeps its name.
    for (int i = 0; i < clbColore->count() && at < 0; ++i)
        if (clbColore->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    clbColore->setCurrentIndex(at);
    QPalette p = pnlColore->palette();
    // A name that cannot be read as a colour gives a white swatch.
    p.setColor(QPalette::Window, ok ? c : QColor(Qt::white));
    pnlColore->setPalette(p);
    // A white name would not show on the edit.
    eDescrizione->setStyleSheet(ok && c != QColor(Qt::white) ? QStringLiteral("color: %1;").arg(c.name())
                                                              : QString());
}

// Both combos end up empty of choice after this, so it has to run before toWidgets(), which
// selects the record's varieties again. No crop type is passed on as id 0.
void TfrmAppezzamento::fillVarieties() {
    const QStringList items = AppezzamentoLogic::varietyItems(logic.value(QStringLiteral("TIPO_COLTURA")).toLongLong());
    for (QComboBox* cb : {cbVarietaColtura, cbVarietaColturaSpecifica}) {
        const QSignalBlocker block(cb);
        cb->clear();
        cb->addItem(QString());
        cb->addItems(items);
    }
}

void TfrmAppezzamento::showLayout() {
    const bool layout = logic.cropHasLayout();
    // Only the visibility changes: the distances, rows and training system of a plot whose crop
    // has no layout are not emptied here.
    gbDistanze->setVisible(layout);
    gbForma->setVisible(layout);
}

// Goes by the text on screen, so it follows a choice at once, before the record knows of it. Any
// text other than PROPRIETA, the empty one included, gets the captions of a rent.
void TfrmAppezzamento::showOwnership() {
    const bool owned = cbTipoPossesso->currentText().trimmed() == QLatin1String("PROPRIETA");
    lbRata->setText(owned ? QStringLiteral("Rata €") : QStringLiteral("Affitto €"));
    lbFornitore->setText(owned ? QStringLiteral("Venditore") : QStringLiteral("Proprietario"));
    lbScadenza->setText(owned ? QStringLiteral("Scadenza Mutuo") : QStringLiteral("Scadenza Affitto"));
    // Captions are hidden along with their fields, otherwise they would stand alone in the form.
    // The amounts are kept, so switching back to ownership shows them again.
    for (QWidget* w : {static_cast<QWidget*>(lbCostoAcq), static_cast<QWidget*>(eCostoAcq),
                       static_cast<QWidget*>(lbOneri), static_cast<QWidget*>(eOneri)})
        w->setVisible(owned);
}

// A homogeneous farm keeps the possession data for its plots, so the whole group is disabled here
// and the note below it says where to edit them. Disabling the group box disables the fields
// inside it. The farm is taken from the record, which must therefore be up to date.
void TfrmAppezzamento::showPossessionGroup() {
    const bool homogeneous =
        AppezzamentoLogic::farmIsHomogeneous(logic.value(QStringLiteral("PODERE")).toLongLong());
    gbAffittoAcquisto->setTitle(homogeneous ? QStringLiteral("AFFITTO  -  ACQUISTO  DA PODERE OMOGENEO")
                                            : QStringLiteral("AFFITTO  -  ACQUISTO"));
    gbAffittoAcquisto->setEnabled(!homogeneous);
    lbModificabili->setVisible(homogeneous);
}

void TfrmAppezzamento::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    // Show events also come later, for instance when a minimised window is restored; running
    // afterLoad() again then would overwrite what is being typed. The flag is set before the call
    // and also lets the focus and key handlers start working.
    if (!m_opened) {
        m_opened = true;
        afterLoad();
    }
}

// Defaults and the completion of a placeholder change the record, so they come before push() shows
// it. The enabling and hiding that follow depend on the finished record and are settled once for
// this opening.
void TfrmAppezzamento::afterLoad() {
    logic.applyDefaults();
    logic.completePlaceholder();
    push();
    // Gives the first visit to the municipality something to compare with.
    m_oldComune = cbComune->currentText();
    const bool locked = logic.isLocked();
    lbModificaNo->setVisible(locked);
    DBCAziendaNome->setEnabled(!locked);
    eRicerca->setEnabled(!locked);
    // A placeholder plot keeps its place and farm while its company can still be chosen:
    // companyChosen() then moves the farm itself to that company.
    DBCLuogoNome->setEnabled(!locked && !logic.isPlaceholder());
    DBCPodereNome->setEnabled(!locked && !logic.isPlaceholder());
    lbInfo->setEnabled(!locked);
    showPossessionGroup();
    // The map needs a stored plot with both coordinates. If one is missing the hint takes the
    // place of the map group, so exactly one of the two is shown.
    const bool placed = logic.isStored() && !logic.value(QStringLiteral("LAT")).isNull() &&
                        !logic.value(QStringLiteral("LNG")).isNull();
    gbImg->setVisible(placed);
    lbImgHint->setVisible(!placed);
    if (placed)
        loadImgLOCAL(imgRec, QStringLiteral("APPEZZAMENTO"), logic.value(QStringLiteral("AZIENDA")).toLongLong(),
                     appezzamentoID, QStringLiteral("png"), QStringLiteral("IMG1"));
}

// Does the work of the fields that act on leaving. Focus events are passed on to the base in the
// end, because the fields need them too; only the handled keys of the search field are swallowed.
bool TfrmAppezzamento::eventFilter(QObject* o, QEvent* e) {
    if (m_opened && o == eRicerca && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            searchCompanies();
            // Swallowed so that Enter only searches; passed on, it could press a default button of
            // the dialog.
            return true;
        }
        // Delete empties the whole search and not one character.
        if (k == Qt::Key_Delete) {   // the whole list again
            eRicerca->clear();
            searchCompanies();
            return true;
        }
    }
    // Remembers the name before any typing, as the later comparison and realignPlace() both need
    // the old one.
    if (m_opened && e->type() == QEvent::FocusIn && o == cbComune)
        m_oldComune = cbComune->currentText();
    if (m_opened && e->type() == QEvent::FocusOut) {
        if (o == eRicerca) {
            searchCompanies();
        } else if (o == cbComune && storeControls()) {
            try {
                // Blanks around the name do not count as a change: "Verona" left as "Verona " does
                // not call setComune(). realignPlace() runs in either case and is given the name
                // from before the visit.
                if (cbComune->currentText().trimmed() != m_oldComune.trimmed())
                    logic.setComune(cbComune->currentText());
                logic.realignPlace(m_oldComune);
            } catch (const std::exception& ex) {
                Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()),
                                             Prompter::Kind::Error);
            }
            // Done after an error as well, so that the next time the field is left it is compared
            // with the name standing now and not with an older one.
            m_oldComune = cbComune->currentText();
            push();
        } else if (o == eSuperficieCAT || o == eSuperficieCOL) {
            // Refused, the field is back at its figure, which the record
            // keeps: nothing is copied nor worked out from it.
            auto* surface = static_cast<QLineEdit*>(o);
            // Must come before storeControls(): a refused figure has to be back at its old value
            // before the fields are stored, or the refused one would enter the record.
            const bool stands = leaveTypedFigure(surface);
            if (storeControls()) {
                // Each surface has its own consequence: the cadastral one may be copied into the
                // cultivated one, and the cultivated one works out the vines. After a refusal
                // neither happens, but the form is still shown again.
                if (stands && surface == eSuperficieCAT)
                    logic.copyCatastaleToColtivata();
                else if (stands)
                    logic.recomputeCeppi();
                push();
            }
        } else if (o == eDaNFilare || o == eANFilare) {
            rowsLeft();
        }
    }
    return EditorForm::eventFilter(o, e);
}

// The search text is put in capitals before it is used. The list is refreshed through push(), so
// the other fields are stored first; if one of them cannot be, the list stays as it is.
void TfrmAppezzamento::searchCompanies() {
    eRicerca->setText(eRicerca->text().toUpper());
    if (!storeControls())
        return;
    push();
}

void TfrmAppezzamento::companyChosen() {
    // Both values are read before storeControls(), which puts the newly chosen company into the
    // record and would hide what was there before.
    const qint64 before = logic.value(QStringLiteral("AZIENDA")).toLongLong();
    const bool placeholder = logic.isPlaceholder();
    if (!storeControls())
        return;
    // For a placeholder the choice moves its farm to the company, so place and farm are not
    // emptied as they are below. A failure is told and the form stays open.
    if (placeholder) {
        try {
            logic.moveFarmToCompany(DBCAziendaNome->currentData().toLongLong());
        } catch (const std::exception& ex) {
            Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()),
                                         Prompter::Kind::Error);
        }
        return;
    }
    // Place and farm belong to the former company and cannot stay with another one. Choosing the
    // same company again keeps them.
    if (logic.value(QStringLiteral("AZIENDA")).toLongLong() != before) {
        logic.setValue(QStringLiteral("LUOGO"), QVariant());
        logic.setValue(QStringLiteral("PODERE"), QVariant());
    }
    push();
}

void TfrmAppezzamento::placeChosen() {
    if (!storeControls())
        return;
    // The farm is emptied even when the same place is chosen again; push() then lists the farms of
    // the place now stored.
    logic.setValue(QStringLiteral("PODERE"), QVariant());
    push();
}

// Changes the crop through the logic, as a step from the old crop to the new one. Both are noted
// first because storeControls() already writes the new one. Going from 3 to 5, the record holds 5
// after storing, is put back to 3, and setCropType(5) then sees a real change.
void TfrmAppezzamento::cropChosen() {
    const QVariant crop = cbTipoColtura->currentData();
    const qint64 before = logic.value(QStringLiteral("TIPO_COLTURA")).toLongLong();
    if (!storeControls())
        return;
    // A plot that had no crop gets an empty value back, not the id 0.
    logic.setValue(QStringLiteral("TIPO_COLTURA"), before > 0 ? QVariant(before) : QVariant());
    logic.setCropType(crop.toLongLong());
    push();
}

// Takes just the two row numbers from their fields and shows three figures again, without a full
// storeControls() and push(), so text typed elsewhere is left alone. An unreadable number is told
// and the record keeps its rows.
void TfrmAppezzamento::rowsLeft() {
    try {
        const FieldBinding* da = binding().row(QStringLiteral("DA_FILARE"));
        const FieldBinding* a = binding().row(QStringLiteral("A_FILARE"));
        logic.setRows(EditorBinding::widgetValue(*da), EditorBinding::widgetValue(*a));
    } catch (const BindingError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    for (const char* f : {"DA_FILARE", "A_FILARE", "N_FILARI"})
        EditorBinding::showValue(*binding().row(QString::fromLatin1(f)), logic.value(QString::fromLatin1(f)));
}

// Once the user has agreed to drop the changes they no longer count as pending, so a later check
// through this method does not ask a second time.
bool TfrmAppezzamento::hasPendingChanges() const { return !m_cancelAsked && EditorForm::hasPendingChanges(); }

void TfrmAppezzamento::reject() {
    if (hasPendingChanges()) {
        if (!askYesNo(AppezzamentoLogic::cancelQuestion(logic.isNew())))
            return;   // back to the form: only "Conferma" saves
        // Set only after a yes. After a no the changes still count, and the question comes again
        // at the next attempt to leave.
        m_cancelAsked = true;
    }
    EditorForm::reject();
}

void TfrmAppezzamento::accept() {
    if (!storeControls())
        return;   // the field was told, once
    // A plot shown as it is (the alerts window) and left unchanged closes:
    // there is nothing to check or save.
    if (frmSTATO.isEmpty() && !logic.isNew() && !hasPendingChanges()) {
        // Goes past EditorForm::accept() straight to the dialog's own, which only closes the
        // window with an accepted result.
        QDialog::accept();
        return;
    }
    const QStringList links = logic.missingLinks();
    // The offer to create place and farm is made only when they are all that is missing. With
    // other required items still open, or with no link missing, the base class takes over the
    // confirm.
    if (links.isEmpty() || !binding().missingItems().isEmpty() || !logic.missingItems().isEmpty()) {
        EditorForm::accept();
        return;
    }
    // The question lists what would be created, one item to a line. A no returns to the form with
    // nothing created and nothing saved.
    if (!askYesNo(QStringLiteral("VUOI INSERIRE IN MODO AUTOMATICO\r\n") + links.join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n")))
        return;
    // The place and farm made here go with the plot: when the plot cannot be
    // written they go again, and confirming once more makes them anew.
    const QVariantMap before = logic.links();
    // Set before createMissing(), so that undoing it removes just the new place and farm and
    // leaves earlier work of the unit alone.
    UnitOfWork::Savepoint made(unit());
    if (!logic.createMissing(unit()))
        return;
    // The new place and farm have to be selected in the combos before the fields are stored again;
    // from empty combos the record would lose them.
    push();
    // EditorForm::accept() returns nothing, so its outcome is read from result(). Setting Rejected
    // first makes sure that an Accepted found afterwards comes from this very attempt.
    setResult(QDialog::Rejected);
    EditorForm::accept();
    if (result() != QDialog::Accepted) {
        try {
            made.undo();
        } catch (const std::exception&) {
        }
        // The undo takes back the rows in the database, but the record still holds their ids.
        // Restoring the former links keeps the plot from pointing to a place and farm that are
        // gone, and makes missingLinks() report them again at the next confirm.
        logic.restoreLinks(before);
        push();
    }
}

// The mode and the id must be set before exec(), because showing the form starts the loading. The
// result is the dialog's, so the caller can tell a confirmed form from a cancelled one.
int openPlot(const OpenRequest& request) {
    TfrmAppezzamento f(request.owner);
    f.frmSTATO = frmStatoOf(request.mode, QString());
    f.appezzamentoID = request.record;
    return f.exec();
}

} // namespace orv::land
