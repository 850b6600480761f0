/*
 * Edits one machine record in a dialog, from ownership, prices and deadlines to sprayer figures,
 * pictures and attached documents. Most plain fields travel through the binding rows, while lists,
 * flags and dates chosen by the user go into logic at once, and syncControls brings logic's values
 * back to the widgets. m_syncing is raised while code fills widgets, so that their signals are not
 * taken for user edits. The first showing fills the company and supplier lists, then loads the
 * record, then syncs the rest, and that order matters. Picture changes wait in m_pending until
 * saveChanges queues the file work to run after the commit.
 */
#include "registries/equipment/Attrezzatura.h"
#include "base/Latin1.h"
#include "registries/equipment/AttrezzatureTab.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "land/editors/AziendaPriceList.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::registries {

namespace {

// The same table name keys the machine's attachments, deadline alerts and picture files, so a
// change here would separate existing ones from their machines.
const char* const kTableAttrezzatura = "ATTREZZATURE";

// Without items the list starts empty; the company and supplier lists are made this way and filled
// later by fillLookups.
QComboBox* comboAttrezzatura(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->addItems(items);
    return cb;
}

// A stored text in a list: the entry equal to it, else the last that
// contains it; nothing for an empty text.
void showStored(QComboBox* cb, const QString& text) {
    // With the entries "RUOTE A" and "RUOTE B", a stored "RUOTE" has no exact match and selects
    // index 1, because the loop runs on and keeps the last hit. The comparison is case-sensitive.
    int found = -1;
    if (!text.isEmpty()) {
        found = cb->findText(text, Qt::MatchExactly);
        if (found < 0)
            for (int i = 0; i < cb->count(); ++i)
                if (cb->itemText(i).contains(text))
                    found = i;
    }
    // Index -1 leaves nothing selected. Setting the index from code does not emit activated, so
    // showing a stored text never writes it back to the record.
    cb->setCurrentIndex(found);
}

// Refills a company list with the id as item data. The first entry is blank and carries no data,
// so currentData().toLongLong() yields 0 for it, which the callers treat as no company. clear()
// also drops the current choice, so the list has to be filled before a record is shown in it.
void fillCompanies(QComboBox* cb, bool ownOnly, const QString& textColumn) {
    cb->clear();
    cb->addItem(QString());
    Where w;
    if (ownOnly)
        w.eq(latin1("TIPO_AZIENDA"), QStringLiteral("PROPRIA"));
    // The column order matters: value 0 of each row is the id and value 1 the text, and the text
    // column also gives the sort order.
    const auto rows = ListSource(latin1("AZIENDA")).columns(latin1("ID"), textColumn).where(w).orderBy(textColumn).rows();
    for (const QVariantList& r : rows)
        cb->addItem(r.value(1).toString(), r.value(0));
}

// A folder of the installation's program pictures.
QString programImages(const QString& sub) {
    // Without a current installation the base is empty, and QDir then resolves the path against
    // the working directory.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/") + sub);
}

} // namespace

// Shared by the load button, which checks the company before the file dialog opens, and by
// caricaImmagine, which checks company and id.
QString TfrmAttrezzatura::noIdText() {
    return QStringLiteral("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
}

// Creates the widgets and binding rows before the logic is attached. No record is read here; that
// waits for the first showEvent, after the caller has set frmSTATO and attrezzaturaID.
TfrmAttrezzatura::TfrmAttrezzatura(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmAttrezzatura"));
    setWindowTitle(QStringLiteral("ATTREZZATURA"));
    setWindowState(formSize());
    build();
    setLogic(&logic);
}

// Works in a fixed order: first the widgets, then their binding rows, then the signal handlers.
// The later loops over dates and over the grids see only what was created before them, so a new
// field belongs in the widget part.
void TfrmAttrezzatura::build() {
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* mid = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(mid, 1);
    columns->addLayout(right, 1);

    // Makes a caption and date picker pair and files both under the database column name. That key
    // drives the binding row, the dateChanged handler and the clearing of the date, so one call
    // here is enough to connect a new date. The label gets its event filter at once, the picker
    // only in showEvent.
    auto dateEdit = [this](QWidget* parent, const char* field, const QString& caption, QGridLayout* g, int row,
                           int col) {
        auto* lb = new QLabel(caption, parent);
        lb->setObjectName(QStringLiteral("lb") + QLatin1String(field));
        auto* d = new QDateEdit(parent);
        d->setObjectName(QStringLiteral("dtp") + QLatin1String(field));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMinimumDate(QDate(1900, 1, 1));
        g->addWidget(lb, row, col);
        g->addWidget(d, row, col + 1);
        dates.insert(latin1(field), d);
        dateLabels.insert(latin1(field), lb);
        lb->installEventFilter(this);
        return d;
    };
    // Puts the caption in the given column and the widget in the next one, so a second pair on the
    // same row starts at column 2. The label is returned for the captions that change later.
    auto labelled = [](QGridLayout* g, int row, int col, const QString& caption, QWidget* w) {
        auto* lb = new QLabel(caption, w->parentWidget());
        g->addWidget(lb, row, col);
        g->addWidget(w, row, col + 1);
        return lb;
    };

    // ---- What the machine is ----
    auto* gbMain = new QGroupBox(QStringLiteral("ATTREZZATURA"), this);
    auto* g = new QGridLayout(gbMain);
    eDescrizione = namedEdit(gbMain, "eDescrizione", 128);
    // The description never takes quotes or angle brackets.
    refuseMarkup(eDescrizione);
    labelled(g, 0, 0, QStringLiteral("Descrizione (*)"), eDescrizione);
    eCodice = namedEdit(gbMain, "eCodice", 16);
    setTextCaption(eCodice, QStringLiteral("Codice"));
    // The code is not typed: it comes from logic after a type is chosen, and is shown by that
    // handler and by syncControls. It has no binding row.
    eCodice->setReadOnly(true);
    labelled(g, 1, 0, QStringLiteral("Codice"), eCodice);
    dbAziendaNome = comboAttrezzatura(gbMain, "dbAziendaNome");
    labelled(g, 2, 0, QStringLiteral("AZIENDA PROPRIETARIA (*)"), dbAziendaNome);
    // The blank first entry lets the user take the ownership away again; choosing it stores an
    // empty text.
    cbTipoPossesso = comboAttrezzatura(gbMain, "cbTipoPossesso", QStringList{QString()} + AttrezzaturaLogic::ownershipKinds());
    labelled(g, 3, 0, QStringLiteral("Tipo Possesso"), cbTipoPossesso);
    cbAziProprietaria = comboAttrezzatura(gbMain, "cbAziProprietaria");
    labelled(g, 4, 0, QStringLiteral("Concesso in Uso A"), cbAziProprietaria);
    cbTipoAttrezzatura = comboAttrezzatura(gbMain, "cbTipoAttrezzatura", AttrezzaturaLogic::types());
    cbTipoAttrezzatura->setMaxVisibleItems(20);
    labelled(g, 5, 0, QStringLiteral("Tipo Attrezzatura (*)"), cbTipoAttrezzatura);
    cbTipoLavo = comboAttrezzatura(gbMain, "cbTipoLavo", AttrezzaturaLogic::workKinds());
    labelled(g, 6, 0, QStringLiteral("Tipo Lavorazione"), cbTipoLavo);
    // Kept in the record as the text TRUE or FALSE, not as a number, and written by its own
    // handler instead of a binding row.
    tsTrattrice = new QCheckBox(QStringLiteral("Trattrice ? "), gbMain);
    tsTrattrice->setObjectName(QStringLiteral("tsTrattrice"));
    g->addWidget(tsTrattrice, 7, 1);
    eVelocita = namedEdit(gbMain, "eVelocita");
    labelled(g, 8, 0, QStringLiteral("Velocità di\nLavoro km/h"), eVelocita);
    eTarga = namedEdit(gbMain, "eTarga", 16);
    labelled(g, 9, 0, QStringLiteral("Targa"), eTarga);
    DBEdit1 = namedEdit(gbMain, "DBEdit1", 60);
    labelled(g, 10, 0, QStringLiteral("Marca"), DBEdit1);
    DBEdit2 = namedEdit(gbMain, "DBEdit2", 60);
    labelled(g, 11, 0, QStringLiteral("Modello"), DBEdit2);
    DBEdit4 = namedEdit(gbMain, "DBEdit4", 64);
    labelled(g, 12, 0, QStringLiteral("Matricola"), DBEdit4);
    DBEdit8 = namedEdit(gbMain, "DBEdit8", 24);
    labelled(g, 13, 0, QStringLiteral("Username 4.0"), DBEdit8);
    DBEdit9 = namedEdit(gbMain, "DBEdit9", 24);
    DBEdit9->setEchoMode(QLineEdit::Password);
    labelled(g, 14, 0, QStringLiteral("Password 4.0"), DBEdit9);
    auto* activeRow = new QHBoxLayout;
    tsAttiva = new QCheckBox(gbMain);
    tsAttiva->setObjectName(QStringLiteral("tsAttiva"));
    lbAttiva = new QLabel(QStringLiteral("ATTIVA"), gbMain);
    lbAttiva->setObjectName(QStringLiteral("lbAttiva"));
    imgAttiva = new QLabel(gbMain);
    imgAttiva->setObjectName(QStringLiteral("imgAttiva"));
    imgAttiva->setFixedSize(24, 24);
    activeRow->addWidget(tsAttiva);
    activeRow->addWidget(lbAttiva);
    activeRow->addWidget(imgAttiva);
    activeRow->addStretch();
    g->addLayout(activeRow, 15, 1);
    left->addWidget(gbMain);
    DBEdit10 = new QTextEdit(this);
    DBEdit10->setObjectName(QStringLiteral("DBEdit10"));
    DBEdit10->setMaximumHeight(70);
    left->addWidget(new QLabel(QStringLiteral("Note Attrezzatura"), this));
    left->addWidget(DBEdit10);
    left->addStretch();

    // ---- Purchase, sale, deadlines ----
    auto* gbAcq = new QGroupBox(QStringLiteral("ACQUISTO  -  VENDITA"), this);
    g = new QGridLayout(gbAcq);
    cbFornitore = comboAttrezzatura(gbAcq, "cbFornitore");
    labelled(g, 0, 0, QStringLiteral("Fornitore"), cbFornitore);
    dateEdit(gbAcq, "DATA_ACQUISTO", QStringLiteral("Data Acquisto"), g, 1, 0);
    ePrezzoAcquisto = namedEdit(gbAcq, "ePrezzoAcquisto");
    // The label is kept as a member because the wording of both price captions depends on the
    // company and is set again from logic.priceLabels().
    lbCosto = labelled(g, 2, 0, QStringLiteral("Costo No Iva"), ePrezzoAcquisto);
    lbCosto->setObjectName(QStringLiteral("lbCosto"));
    dateEdit(gbAcq, "DATA_IMMATRICOLAZIONE", QStringLiteral("Immatricolazione"), g, 3, 0);
    dateEdit(gbAcq, "DATA_VENDITA", QStringLiteral("Data Vendita"), g, 4, 0);
    ePrezzoVendita = namedEdit(gbAcq, "ePrezzoVendita");
    lbPrezzoVendita = labelled(g, 5, 0, QStringLiteral("Prz.Vendita No Iva"), ePrezzoVendita);
    lbPrezzoVendita->setObjectName(QStringLiteral("lbPrezzoVendita"));
    dateEdit(gbAcq, "DATA_SCADENZA_GARANZIA", QStringLiteral("Sc. Garanzia(A)"), g, 6, 0);
    mid->addWidget(gbAcq);

    auto* gbBollo = new QGroupBox(QStringLiteral("BOLLO"), this);
    // g is pointed at each new group's grid before its rows are added; without this the fields
    // would land in the grid of the group before.
    g = new QGridLayout(gbBollo);
    dateEdit(gbBollo, "DATA_SCAD_BOLLO", QStringLiteral("Scadenza(A)"), g, 0, 0);
    eImportoBollo = namedEdit(gbBollo, "eImportoBollo");
    labelled(g, 0, 2, QStringLiteral("Importo"), eImportoBollo);
    mid->addWidget(gbBollo);
    auto* gbAss = new QGroupBox(QStringLiteral("ASSICURAZIONE"), this);
    g = new QGridLayout(gbAss);
    dateEdit(gbAss, "DATA_SCAD_ASS", QStringLiteral("Scadenza(A)"), g, 0, 0);
    eImportoAss = namedEdit(gbAss, "eImportoAss");
    labelled(g, 0, 2, QStringLiteral("Importo"), eImportoAss);
    mid->addWidget(gbAss);
    auto* gbRev = new QGroupBox(QStringLiteral("REVISIONE"), this);
    g = new QGridLayout(gbRev);
    eCertificatore = namedEdit(gbRev, "eCertificatore", 32);
    labelled(g, 0, 0, QStringLiteral("Certificatore"), eCertificatore);
    ePeriodicitaRev = namedEdit(gbRev, "ePeriodicitaRev");
    labelled(g, 0, 2, QStringLiteral("Ogni gg"), ePeriodicitaRev);
    dateEdit(gbRev, "DATA_ULTIMA_REV", QStringLiteral("Ultima"), g, 1, 0);
    eNAttestato = namedEdit(gbRev, "eNAttestato", 16);
    labelled(g, 1, 2, QStringLiteral("N. Attestato"), eNAttestato);
    dateEdit(gbRev, "DATA_PROSSIMA_REV", QStringLiteral("Prossima(A)"), g, 2, 0);
    mid->addWidget(gbRev);
    auto* gbMan = new QGroupBox(QStringLiteral("MANUTENZIONE (ORE  -  KM)"), this);
    g = new QGridLayout(gbMan);
    dateEdit(gbMan, "DATA_ULTIMA_MAN", QStringLiteral("Ultima Manutenzione"), g, 0, 0);
    eOreKmAcq = namedEdit(gbMan, "eOreKmAcq");
    labelled(g, 1, 0, QStringLiteral("All'Acquisto"), eOreKmAcq);
    eOreKmOra = namedEdit(gbMan, "eOreKmOra");
    labelled(g, 1, 2, QStringLiteral("Attuali"), eOreKmOra);
    eIntervalloMan = namedEdit(gbMan, "eIntervalloMan");
    labelled(g, 2, 0, QStringLiteral("Intervallo"), eIntervalloMan);
    eOreKmUltimaMan = namedEdit(gbMan, "eOreKmUltimaMan");
    labelled(g, 2, 2, QStringLiteral("All'Ultima Man."), eOreKmUltimaMan);
    mid->addWidget(gbMan);
    mid->addStretch();

    // ---- Sprayer group ----
    gbInfoAtr = new QGroupBox(QStringLiteral("INFORMAZIONI ATTREZZATURA"), this);
    gbInfoAtr->setObjectName(QStringLiteral("gbInfoAtr"));
    g = new QGridLayout(gbInfoAtr);
    eCapacita = namedEdit(gbInfoAtr, "eCapacita");
    labelled(g, 0, 0, QStringLiteral("Capacità Lt"), eCapacita);
    eVolumeAcqua = namedEdit(gbInfoAtr, "eVolumeAcqua");
    labelled(g, 0, 2, QStringLiteral("Erogazione Max Lt/Kg Ha"), eVolumeAcqua);
    eMinutiPrep = namedEdit(gbInfoAtr, "eMinutiPrep");
    labelled(g, 1, 0, QStringLiteral("Minuti Preparazione"), eMinutiPrep);
    ePercCorr = namedEdit(gbInfoAtr, "ePercCorr");
    labelled(g, 1, 2, QStringLiteral("% Correzione Fito"), ePercCorr);
    eNUgelliTot = namedEdit(gbInfoAtr, "eNUgelliTot");
    labelled(g, 2, 0, QStringLiteral("N. Ugelli Totali"), eNUgelliTot);
    cbTipoUgelli = comboAttrezzatura(gbInfoAtr, "cbTipoUgelli", QStringList{QString()} + AttrezzaturaLogic::nozzleTypes());
    labelled(g, 2, 2, QStringLiteral("Tipo Ugelli"), cbTipoUgelli);
    ePressione = namedEdit(gbInfoAtr, "ePressione");
    labelled(g, 3, 0, QStringLiteral("Pressione Bar"), ePressione);
    eNColonne = namedEdit(gbInfoAtr, "eNColonne");
    labelled(g, 3, 2, QStringLiteral("N. Colonne"), eNColonne);
    eNUgelliPerLato = namedEdit(gbInfoAtr, "eNUgelliPerLato");
    labelled(g, 4, 0, QStringLiteral("Ugelli per Colonna"), eNUgelliPerLato);
    eGiriCardano = namedEdit(gbInfoAtr, "eGiriCardano");
    labelled(g, 4, 2, QStringLiteral("Giri Cardano"), eGiriCardano);
    eSuperficiePrevista = namedEdit(gbInfoAtr, "eSuperficiePrevista");
    labelled(g, 5, 0, QStringLiteral("Superficie Prevista mq"), eSuperficiePrevista);
    right->addWidget(gbInfoAtr);

    // ---- Transfer ----
    gbDuplica = new QGroupBox(QStringLiteral("DUPLICA"), this);
    gbDuplica->setObjectName(QStringLiteral("gbDuplica"));
    g = new QGridLayout(gbDuplica);
    // The target company has no binding row, so choosing it changes nothing in the record until
    // copiaSposta reads it.
    dbAziendaNome2 = comboAttrezzatura(gbDuplica, "dbAziendaNome2");
    labelled(g, 0, 0, QStringLiteral("Azienda a cui Cedere"), dbAziendaNome2);
    cbTipoPossesso2 = comboAttrezzatura(gbDuplica, "cbTipoPossesso2", QStringList{QString()} + AttrezzaturaLogic::transferKinds());
    cbTipoPossesso2->setEditable(true);
    // The kind typed becomes the copy's ownership.
    bindTextToColumn(cbTipoPossesso2, QStringLiteral("ATTREZZATURE"), QStringLiteral("TIPO_POSSESSO"),
                     QStringLiteral("Motivo Cessione"));
    labelled(g, 1, 0, QStringLiteral("Motivo Cessione"), cbTipoPossesso2);
    btCopiaSposta = namedButton(gbDuplica, "btCopiaSposta", QStringLiteral("Copia - Sposta"));
    g->addWidget(btCopiaSposta, 2, 1);
    right->addWidget(gbDuplica);

    // ---- Pictures ----
    gbImg = new QGroupBox(QStringLiteral("IMMAGINI"), this);
    gbImg->setObjectName(QStringLiteral("gbImg"));
    g = new QGridLayout(gbImg);
    rbImg1 = new QRadioButton(QStringLiteral(" 1"), gbImg);
    rbImg1->setObjectName(QStringLiteral("rbImg1"));
    // One picture is chosen from the start, and the handlers need to test only rbImg2: when it is
    // not checked, slot 1 is meant.
    rbImg1->setChecked(true);
    rbImg2 = new QRadioButton(QStringLiteral(" 2"), gbImg);
    rbImg2->setObjectName(QStringLiteral("rbImg2"));
    imgATR1 = new QLabel(gbImg);
    imgATR1->setObjectName(QStringLiteral("imgATR1"));
    imgATR2 = new QLabel(gbImg);
    imgATR2->setObjectName(QStringLiteral("imgATR2"));
    for (QLabel* img : {imgATR1, imgATR2}) {
        img->setFixedSize(203, 145);   // the editor fits a laptop screen across
        img->setFrameShape(QFrame::Box);
        img->setAlignment(Qt::AlignCenter);
    }
    g->addWidget(rbImg1, 0, 0);
    g->addWidget(rbImg2, 0, 1);
    g->addWidget(imgATR1, 1, 0);
    g->addWidget(imgATR2, 1, 1);
    btCaricaImg = namedButton(gbImg, "btCaricaImg", QStringLiteral("Carica Img..."));
    btTogliImg = namedButton(gbImg, "btTogliImg", QStringLiteral("Togli Img..."));
    g->addWidget(btCaricaImg, 2, 0);
    g->addWidget(btTogliImg, 2, 1);
    right->addWidget(gbImg);

    // ---- Documents and maintenance ----
    pnlCaricaConsulta = new QGroupBox(this);
    pnlCaricaConsulta->setObjectName(QStringLiteral("pnlCaricaConsulta"));
    auto* docs = new QGridLayout(pnlCaricaConsulta);
    lbCaricaConsulta = new QLabel(QStringLiteral("CARICA - CONSULTA  DOCUMENTI"), pnlCaricaConsulta);
    lbCaricaConsulta->setObjectName(QStringLiteral("lbCaricaConsulta"));
    tsDocMan = new QCheckBox(pnlCaricaConsulta);
    tsDocMan->setObjectName(QStringLiteral("tsDocMan"));
    lbDocMan = new QLabel(QStringLiteral("DOCUMENTI - MANUTENZIONI"), pnlCaricaConsulta);
    lbDocMan->setObjectName(QStringLiteral("lbDocMan"));
    docs->addWidget(lbCaricaConsulta, 0, 0, 1, 2);
    docs->addWidget(lbDocMan, 0, 2);
    docs->addWidget(tsDocMan, 0, 3);
    dbgSelDoc = readOnlyGrid(pnlCaricaConsulta, "dbgSelDoc");
    dbgManu = readOnlyGrid(pnlCaricaConsulta, "dbgManu");
    for (QTableView* v : {dbgSelDoc, dbgManu})
        v->setMinimumHeight(120);
    // Documents and maintenance take separate rows of the panel, but refreshDocuments shows just
    // one of the two grids at a time.
    docs->addWidget(dbgSelDoc, 1, 0, 1, 4);
    docs->addWidget(dbgManu, 2, 0, 1, 4);
    // Must come before the handlers below, which connect these three button pointers.
    addAttachmentButtons(pnlCaricaConsulta, docs, 3, btNuovoDoc, btModificaDoc, btEliminaDoc);
    right->addWidget(pnlCaricaConsulta, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btAnnulla = namedButton(this, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(this, "btConferma", QStringLiteral("Conferma"));
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    root->addLayout(buttons);
    resize(1280, 760);
    // These groups put two caption and field pairs on a row, and the minimum keeps their edits
    // from being squeezed too narrow to read.
    for (QGroupBox* gb : {gbInfoAtr, gbMan, gbRev})
        for (QLineEdit* e : gb->findChildren<QLineEdit*>())
            e->setMinimumWidth(80);
    // The edits of every group share its width.
    for (QGridLayout* gl : findChildren<QGridLayout*>()) {
        // Columns 1 and 3 are where labelled and dateEdit put the fields, so they take the spare
        // width and the captions stay narrow. The search covers nested layouts and has to run
        // after the groups exist.
        if (gl->columnCount() > 1)
            gl->setColumnStretch(1, 1);
        if (gl->columnCount() > 3)
            gl->setColumnStretch(3, 1);
    }

    // ---- Bindings ----
    const QString dec = QString::fromLatin1(kDecimalKeys);
    const QString integer = QString::fromLatin1(kIntegerKeys);
    // The code, the type, ownership, work kind, nozzle type and the two flags are missing from
    // these rows on purpose of the flow: their handlers write to logic directly and syncControls
    // shows them. The company has both a row and a handler. Decimal fields carry 2 places and
    // integer fields -1, each with its own set of allowed keys.
    binding()
        .add({latin1("DESCRIZIONE"), eDescrizione, FieldType::Text})
        .add({latin1("AZIENDA"), dbAziendaNome, FieldType::Key})
        .add({latin1("CONCESSO_IN_USO_A"), cbAziProprietaria, FieldType::Key})
        .add({latin1("FORNITORE"), cbFornitore, FieldType::Key})
        .add({latin1("TARGA"), eTarga, FieldType::Text})
        .add({latin1("MARCA"), DBEdit1, FieldType::Text})
        .add({latin1("MODELLO"), DBEdit2, FieldType::Text})
        .add({latin1("MATRICOLA"), DBEdit4, FieldType::Text})
        .add({latin1("USER_40"), DBEdit8, FieldType::Text})
        .add({latin1("PWD_40"), DBEdit9, FieldType::Text})
        .add({latin1("NOTE"), DBEdit10, FieldType::Text})
        .add({latin1("VELOCITA"), eVelocita, FieldType::Decimal, {}, 2, dec})
        .add({latin1("PREZZO_ACQUISTO"), ePrezzoAcquisto, FieldType::Decimal, {}, 2, dec})
        .add({latin1("PREZZO_VENDITA"), ePrezzoVendita, FieldType::Decimal, {}, 2, dec})
        .add({latin1("IMPORTO_BOLLO"), eImportoBollo, FieldType::Decimal, {}, 2, dec})
        .add({latin1("IMPORTO_ASS"), eImportoAss, FieldType::Decimal, {}, 2, dec})
        .add({latin1("CERTIFICATORE_REV"), eCertificatore, FieldType::Text})
        .add({latin1("PERIODICITA_REV"), ePeriodicitaRev, FieldType::Integer, {}, -1, integer})
        .add({latin1("N_ATTESTATO_REV"), eNAttestato, FieldType::Text})
        .add({latin1("ORE_KM_ACQ"), eOreKmAcq, FieldType::Integer, {}, -1, integer})
        .add({latin1("ORE_KM_ORA"), eOreKmOra, FieldType::Integer, {}, -1, integer})
        .add({latin1("INTERVALLO_MAN"), eIntervalloMan, FieldType::Integer, {}, -1, integer})
        .add({latin1("ORE_KM_ULTIMA_MAN"), eOreKmUltimaMan, FieldType::Integer, {}, -1, integer})
        .add({latin1("CAPACITA_LT"), eCapacita, FieldType::Decimal, {}, 2, dec})
        .add({latin1("VOLUME_ACQUA_LT_HA"), eVolumeAcqua, FieldType::Decimal, {}, 2, dec})
        .add({latin1("MINUTI_PREPARAZIONE"), eMinutiPrep, FieldType::Integer, {}, -1, integer})
        .add({latin1("PERC_CORREZIONE_FITO"), ePercCorr, FieldType::Decimal, {}, 2, dec})
        .add({latin1("N_UGELLI_TOT"), eNUgelliTot, FieldType::Integer, {}, -1, integer})
        .add({latin1("PRESSIONE"), ePressione, FieldType::Decimal, {}, 2, dec})
        .add({latin1("N_COLONNE"), eNColonne, FieldType::Integer, {}, -1, integer})
        .add({latin1("N_UGELLI_PER_LATO"), eNUgelliPerLato, FieldType::Integer, {}, -1, integer})
        .add({latin1("GIRI_CARDANO"), eGiriCardano, FieldType::Integer, {}, -1, integer})
        .add({latin1("SUPERFICIE_PREVISTA"), eSuperficiePrevista, FieldType::Decimal, {}, 2, dec});
    // Gives each picker a row under the same key as in the dates map. syncControls and onDate
    // dereference binding().row(...) for these keys without testing the result, so a date without
    // a row would break them.
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        binding().add({it.key(), it.value(), FieldType::Date});
    // The correction cuts the product's dose: past 100 it has no meaning.
    // (Held once its binding row has given it its keys.)
    holdFigure(ePercCorr, 2, QStringLiteral("% Correzione Fito"), FigureKind::Share);

    // ---- Handlers ----
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmAttrezzatura::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmAttrezzatura::accept);
    // activated fires only for a choice by the user, so this handler needs no m_syncing test.
    // Choosing a type can change the code and decides whether the sprayer group applies, so both
    // are read back from logic straight away.
    connect(cbTipoAttrezzatura, qOverload<int>(&QComboBox::activated), this, [this] {
        logic.chooseType(cbTipoAttrezzatura->currentText());
        eCodice->setText(logic.value(latin1("CODICE")).toString());
        gbInfoAtr->setVisible(logic.sprayerShown());
    });
    // Writes the chosen text to the given column at once. The lambda keeps the field pointer
    // itself for the life of the form, so callers must pass a string literal and not a temporary
    // buffer.
    auto writeText = [this](QComboBox* cb, const char* field) {
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb, field] {
            if (!m_syncing)
                logic.setValue(latin1(field), cb->currentText());
        });
    };
    writeText(cbTipoPossesso, "TIPO_POSSESSO");
    writeText(cbTipoLavo, "TIPO_LAVORAZIONE");
    writeText(cbTipoUgelli, "TIPO_UGELLI");
    // Unlike activated, toggled also fires when code calls setChecked. Without the m_syncing test,
    // merely showing a record could write the flag and mark the record as changed.
    connect(tsTrattrice, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            logic.setValue(latin1("SOGG_A_TRATTRICE"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    });
    connect(tsAttiva, &QCheckBox::toggled, this, [this](bool on) {
        if (m_syncing)
            return;
        // The colour and the icon beside the box depend on this flag, hence the full sync. It
        // raises m_syncing itself, so its own setChecked does not come back into this handler.
        logic.setValue(latin1("ATTIVO"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        syncControls();
    });
    // Stores the company at once instead of waiting for the binding, because the price captions
    // are worked out from the value held by logic.
    connect(dbAziendaNome, qOverload<int>(&QComboBox::activated), this, [this] {
        logic.setValue(latin1("AZIENDA"), dbAziendaNome->currentData());
        const auto labels = logic.priceLabels();
        lbCosto->setText(labels.first);
        lbPrezzoVendita->setText(labels.second);
    });
    // The column name is copied into each lambda, since the iterator is gone by the time a date
    // changes.
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        const QString field = it.key();
        connect(it.value(), &QDateEdit::dateChanged, this, [this, field] { onDate(field); });
    }
    // The next revision the interval works out from the last one is held to
    // the days the database keeps: past them the interval is refused as it
    // is left, naming it, and goes back to its figure.
    holdComputedFigure(ePeriodicitaRev, [this](QLineEdit* typed) {
        // An empty text means there is nothing to refuse. That is also the answer for an invalid
        // or empty figure and for a machine without a last revision, where no next date can be
        // worked out.
        const TakenFigure t = figureOf(typed);
        const QVariant last = logic.value(latin1("DATA_ULTIMA_REV"));
        return t.ok() && !t.empty && !last.isNull()
                   ? AttrezzaturaLogic::revisionIntervalRefusal(last.toDate(), t.value.toInteger())
                   : QString();
    });
    // Stores the interval as soon as the field is left, so that logic can work out the next
    // revision from it. A figure that is refused or cannot be parsed stops here, and the next
    // revision stays as it was.
    connect(ePeriodicitaRev, &QLineEdit::editingFinished, this, [this] {
        if (m_syncing || !leaveTypedFigure(ePeriodicitaRev))
            return;
        try {
            logic.setValue(latin1("PERIODICITA_REV"),
                           EditorBinding::parseText(figureFieldText(ePeriodicitaRev), FieldType::Integer, QString()));
        } catch (const BindingError&) {
            return;
        }
        // Only the date that changed is shown again. m_syncing keeps the picker's dateChanged from
        // reaching onDate, which would treat the computed date as one entered by the user.
        if (logic.computeNextRevision()) {
            m_syncing = true;
            EditorBinding::showValue(*binding().row(latin1("DATA_PROSSIMA_REV")), logic.value(latin1("DATA_PROSSIMA_REV")));
            m_syncing = false;
        }
    });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        const int slot = rbImg2->isChecked() ? 2 : 1;
        // Checks the company before the file dialog opens, so the user does not pick a file in
        // vain. The list's choice counts when the record has no company yet.
        if (logic.value(latin1("AZIENDA")).toLongLong() <= 0 && dbAziendaNome->currentData().toLongLong() <= 0) {
            Prompter::instance().message(noIdText(), Prompter::Kind::Warning);
            return;
        }
        const QString start = programImages(QStringLiteral("Galleria"));
        // A cancelled dialog returns an empty name, and nothing happens then.
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Carica Img..."), start,
                                                          QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        if (!file.isEmpty())
            caricaImmagine(slot, file);
    });
    connect(btTogliImg, &QPushButton::clicked, this, [this] { togliImmagine(rbImg2->isChecked() ? 2 : 1); });
    connect(btCopiaSposta, &QPushButton::clicked, this, &TfrmAttrezzatura::copiaSposta);
    connect(tsDocMan, &QCheckBox::toggled, this, [this] { refreshDocuments(); });
    attachmentsOpenOnDoubleClick(dbgSelDoc);
    maintenancePrintsOnDoubleClick(dbgManu, this);
    // Serves both new and edit: a new document passes no grid, an edit passes the grid with the
    // selected row. When the dialog returns false, neither the dates nor the list are touched. The
    // title joins description and plate, and company and machine id tie the document to its owner.
    auto docAction = [this](bool insert) {
        if (!openAttachmentDialog(
                this, insert ? nullptr : dbgSelDoc, pnlCaricaConsulta->mapToGlobal(QPoint(0, -100)), latin1(kTableAttrezzatura),
                logic.value(latin1("DESCRIZIONE")).toString() + QLatin1Char(' ') + logic.value(latin1("TARGA")).toString(),
                logic.value(latin1("AZIENDA")).toLongLong(), logic.machineId()))
            return;
        // The row is read before reopen() runs the query again, because the current row may be a
        // different one afterwards.
        NamedQuery& q = attachmentsQuery();
        // A document with a deadline of the machine brings its date (and amount).
        if (q.count() > 0 && q.currentRow() >= 0) {
            const int row = q.currentRow();
            for (const auto& set : AttrezzaturaLogic::deadlinesFromDocument(
                     q.value(row, QStringLiteral("ID_TIPO_ALERT")).toInt(),
                     q.value(row, QStringLiteral("DATA_SCADENZA")).toDate(), q.value(row, QStringLiteral("IMPORTO")))) {
                // The values go into the record first, and syncControls then shows them. This is
                // why it refreshes the road tax and insurance amounts along with the dates.
                for (const auto& [field, value] : set)
                    logic.setValue(field, value);
                syncControls();
            }
        }
        q.reopen();
    };
    connect(btNuovoDoc, &QPushButton::clicked, this, [docAction] { docAction(true); });
    connect(btModificaDoc, &QPushButton::clicked, this, [docAction] { docAction(false); });
    // The list is read again only when the delete reports success, so a refusal keeps the grid and
    // its selection as they are.
    connect(btEliminaDoc, &QPushButton::clicked, this, [this] {
        if (deleteAttachment(dbgSelDoc))
            attachmentsQuery().reopen();
    });
}

// Fills the lists that come from the database; the owner and the transfer target offer own
// companies only, the user of a lent machine may be any company. A database error is reported and
// ends the filling, leaving the lists after it as they were. Since the error is caught, m_syncing
// is always lowered again for a DbError.
void TfrmAttrezzatura::fillLookups() {
    m_syncing = true;
    try {
        fillCompanies(dbAziendaNome, true, latin1("NOME_BREVE"));
        fillCompanies(dbAziendaNome2, true, latin1("NOME_BREVE"));
        fillCompanies(cbAziProprietaria, false, latin1("NOME"));
        cbFornitore->clear();
        cbFornitore->addItem(QString());
        for (const QVariantList& r :
             ListSource(latin1("ANACLIFOR")).columns(latin1("ID"), latin1("DENOMINAZIONE")).orderBy(latin1("DENOMINAZIONE")).rows())
            cbFornitore->addItem(r.value(1).toString(), r.value(0));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    m_syncing = false;
}

// Copies to the widgets what logic may have changed by itself or what has no binding row. It
// leaves other bound fields alone, so text still being typed there is kept. The flag is set to
// false at the end rather than restored, so code that needs m_syncing raised afterwards must raise
// it again.
void TfrmAttrezzatura::syncControls() {
    m_syncing = true;
    eCodice->setText(logic.value(latin1("CODICE")).toString());
    showStored(cbTipoAttrezzatura, logic.value(latin1("TIPO_ATTREZZATURA")).toString());
    showStored(cbTipoPossesso, logic.value(latin1("TIPO_POSSESSO")).toString());
    showStored(cbTipoLavo, logic.value(latin1("TIPO_LAVORAZIONE")).toString());
    showStored(cbTipoUgelli, logic.value(latin1("TIPO_UGELLI")).toString());
    // Just the exact text TRUE ticks the box; an empty value or any other spelling shows as not
    // ticked.
    tsTrattrice->setChecked(logic.value(latin1("SOGG_A_TRATTRICE")).toString() == QLatin1String("TRUE"));
    const bool active = logic.isActive();
    tsAttiva->setChecked(active);
    lbAttiva->setStyleSheet(active ? QStringLiteral("color: green; font-weight: bold;")
                                   : QStringLiteral("color: red; font-weight: bold;"));
    const QString icon = programImages(active ? QStringLiteral("IconeProgramma/Ok.png")
                                                    : QStringLiteral("IconeProgramma/Ko.png"));
    // A missing icon file gives a null pixmap, and the label is then simply empty.
    imgAttiva->setPixmap(QPixmap(icon).scaled(imgAttiva->size(), Qt::KeepAspectRatio));
    gbInfoAtr->setVisible(logic.sprayerShown());
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        EditorBinding::showValue(*binding().row(it.key()), logic.value(it.key()));
    for (const char* fld : {"IMPORTO_BOLLO", "IMPORTO_ASS"})
        EditorBinding::showValue(*binding().row(latin1(fld)), logic.value(latin1(fld)));
    const auto labels = logic.priceLabels();
    lbCosto->setText(labels.first);
    lbPrezzoVendita->setText(labels.second);
    m_syncing = false;
}

// Takes a date picked by the user into the record. Dates set by code are filtered out by
// m_syncing, and a date the picker check does not accept goes no further.
void TfrmAttrezzatura::onDate(const QString& field) {
    if (m_syncing)
        return;
    QDateEdit* d = dates.value(field);
    if (!pickerDateTaken(d))
        return;
    // Holds whether a last revision date was present, whatever the name suggests. It has to be
    // read before setDate, because afterwards one can no longer tell whether the revision date was
    // empty. When the registration date was entered and there was none, the last revision is shown
    // again from logic.
    const bool hadRegistration = !logic.value(latin1("DATA_ULTIMA_REV")).isNull();
    logic.setDate(field, d->date());
    if (field == QLatin1String("DATA_IMMATRICOLAZIONE") && !hadRegistration) {
        m_syncing = true;
        EditorBinding::showValue(*binding().row(latin1("DATA_ULTIMA_REV")), logic.value(latin1("DATA_ULTIMA_REV")));
        m_syncing = false;
    }
    // Only a date that belongs to a deadline refreshes the documents, and only while their panel
    // is on screen, which it is not for a new machine.
    if (AttrezzaturaLogic::deadlineOf(field) && pnlCaricaConsulta->isVisible())
        refreshDocuments();
}

// Empties a date. For a saved machine, a deadline date other than the warranty first has its
// document and alert removed; if that call returns false, the date stays untouched. d is null for
// dates without a deadline, such as the purchase date, and these are cleared directly.
void TfrmAttrezzatura::clearDate(const QString& field) {
    const AttrezzaturaLogic::Deadline* d = AttrezzaturaLogic::deadlineOf(field);
    if (d && d->alertType != alert::GaranziaAttrezzatura && !logic.isNew()) {
        if (!eliminaDocumentoeAlertdtpDATA(latin1(kTableAttrezzatura), logic.machineId(), d->alertType, dbgSelDoc))
            return;
    }
    logic.setValue(field, QVariant());
    m_syncing = true;
    // The picker is emptied under m_syncing, as its dateChanged would otherwise store a date again
    // in the field just set to null.
    setDatePickerEmpty(dates.value(field));
    m_syncing = false;
    refreshDocuments();
}

// Receives the events of the date labels and pickers. An event the date helper has handled stops
// here; the others take the normal way through EditorForm.
bool TfrmAttrezzatura::eventFilter(QObject* o, QEvent* e) {
    if (datePickerEvent(o, e, dates, dateLabels, [this](const QString& field) { clearDate(field); }))
        return true;
    return EditorForm::eventFilter(o, e);
}

// Shows the stored pictures of both slots, using the extension kept in the record for each. Both
// labels are cleared first, so a machine without an id shows none.
void TfrmAttrezzatura::showPictures() {
    const qint64 id = logic.machineId();
    const qint64 company = logic.value(latin1("AZIENDA")).toLongLong();
    imgATR1->clear();
    imgATR2->clear();
    if (id <= 0)
        return;
    loadImgLOCAL(imgATR1, latin1(kTableAttrezzatura), company, id, logic.value(latin1("FORMATO_FILE")), QStringLiteral("IMG1"));
    loadImgLOCAL(imgATR2, latin1(kTableAttrezzatura), company, id, logic.value(latin1("FORMATO_FILE2")), QStringLiteral("IMG2"));
}

// Prepares a picture for a slot without moving the file yet. The checks come before the first
// change to the record, so a refused file leaves the record, the preview and the waiting change as
// they were.
void TfrmAttrezzatura::caricaImmagine(int slot, const QString& file) {
    const qint64 company = logic.value(latin1("AZIENDA")).toLongLong() > 0 ? logic.value(latin1("AZIENDA")).toLongLong()
                                                                        : dbAziendaNome->currentData().toLongLong();
    const qint64 id = logic.machineId();
    if (company <= 0 || id <= 0) {
        Prompter::instance().message(noIdText(), Prompter::Kind::Warning);
        return;
    }
    // "Foto.JPG" becomes ".jpg", so the case of the suffix does not matter. A file without a
    // suffix gives just "." and is looked up like that.
    const QString ext = QStringLiteral(".") + QFileInfo(file).suffix().toLower();
    if (!AttrezzaturaLogic::pictureExtensions().contains(ext)) {
        Prompter::instance().message(QStringLiteral("Immagine NON Caricata"), Prompter::Kind::Warning);
        return;
    }
    if (!CheckFilesize(file, QStringLiteral("210x150")))
        return;
    const QString tag = slot == 1 ? QStringLiteral("IMG1") : QStringLiteral("IMG2");
    const QString target = getFileNameEPathImgDB(accountUtente(), latin1(kTableAttrezzatura), company, id, ext, tag);
    if (target.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Immagine NON Caricata"), Prompter::Kind::Warning);
        return;
    }
    // From here on the record counts as modified, so accept will not close a browsed machine
    // without saving.
    logic.setValue(slot == 1 ? latin1("FORMATO_FILE") : latin1("FORMATO_FILE2"), ext);
    QLabel* img = slot == 1 ? imgATR1 : imgATR2;
    // The preview is read from the chosen file, since the move to the target happens only after
    // saving. If Qt cannot read the picture, the label keeps what it showed.
    const QPixmap shown(file);
    if (!shown.isNull())
        img->setPixmap(shown.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Slots count from 1 and the array from 0. A second choice replaces the first for that slot,
    // and so it also cancels a removal that was still waiting.
    m_pending[slot - 1] = PendingPicture{file, target};
}

// Marks a slot's picture for removal. Unlike loading, it takes the company from the record only,
// because a stored file can be found only under the stored company.
void TfrmAttrezzatura::togliImmagine(int slot) {
    const qint64 company = logic.value(latin1("AZIENDA")).toLongLong();
    const qint64 id = logic.machineId();
    if (company <= 0 || id <= 0)
        return;
    const QString tag = slot == 1 ? QStringLiteral("IMG1") : QStringLiteral("IMG2");
    // The removed picture's place shows the empty picture until the file goes.
    QLabel* img = slot == 1 ? imgATR1 : imgATR2;
    const QPixmap empty(iconFolderFile(QStringLiteral("Img0.png")));
    if (empty.isNull())
        img->clear();
    else
        img->setPixmap(empty.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // An empty source is the mark for a removal, and the target then holds the tag instead of a
    // path: slot 2 gives m_pending[1] with no source and "IMG2". saveChanges relies on this
    // distinction.
    m_pending[slot - 1] = PendingPicture{QString(), tag};
}

// Turns the waiting picture changes into file actions that run after the commit, so no file is
// moved or removed before the record is stored.
void TfrmAttrezzatura::saveChanges() {
    const qint64 company = logic.value(latin1("AZIENDA")).toLongLong();
    const qint64 id = logic.machineId();
    for (int i = 0; i < 2; ++i) {
        if (!m_pending[i])
            continue;
        const PendingPicture p = *m_pending[i];
        const int account = accountUtente();
        // Everything is captured by value, so the action does not depend on the form's widgets or
        // on m_pending when it runs. Account, company and id are those of the moment of saving.
        unit().afterCommit([p, company, id, account] {
            if (p.source.isEmpty())
                removeImgDBFiles(account, QString::fromLatin1(kTableAttrezzatura), company, id, p.target);
            else
                CustomMoveFile(p.source, p.target, QStringLiteral("210x150"));
        });
    }
}

// Reads the machine's documents and maintenance again and decides which grid to show. It does
// nothing for a new machine or when the document query is not registered, so callers need not
// check this themselves.
void TfrmAttrezzatura::refreshDocuments() {
    DBData& d = DBData::instance();
    if (logic.isNew() || !d.hasQuery(QStringLiteral("SQLSelDoc")))
        return;
    try {
        readAttachments(latin1(kTableAttrezzatura), logic.machineId());
        // The grid is attached to the query only once; later calls just read the query again.
        if (!dbgSelDoc->model())
            showMachineDocuments(dbgSelDoc, &attachmentsQuery());
        NamedQuery& manu = showMaintenance(dbgManu, logic.machineId());
        const bool hasManu = manu.count() > 0;
        lbDocMan->setVisible(hasManu);
        tsDocMan->setVisible(hasManu);
        // The switch counts only if there is maintenance to show. A machine without any falls back
        // to its documents even when the box is still ticked, and the box is hidden.
        const bool showManu = hasManu && tsDocMan->isChecked();
        lbCaricaConsulta->setText(showManu ? QStringLiteral("MANUTENZIONI EFFETTUATE")
                                           : QStringLiteral("CARICA - CONSULTA  DOCUMENTI"));
        dbgManu->setVisible(showManu);
        dbgSelDoc->setVisible(!showManu);
        // The three buttons act on documents, so they go away while the maintenance grid is shown.
        for (QPushButton* b : {btNuovoDoc, btModificaDoc, btEliminaDoc})
            b->setVisible(!showManu);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Hands the target company and the typed reason to logic and then shows the result. With no
// company chosen the id passed is 0.
void TfrmAttrezzatura::copiaSposta() {
    logic.copySposta(dbAziendaNome2->currentData().toLongLong(), cbTipoPossesso2->currentText().trimmed());
    syncControls();
    // syncControls does not cover the sale price, so it is shown here separately from the value
    // logic holds after the transfer.
    EditorBinding::showValue(*binding().row(latin1("PREZZO_VENDITA")), logic.value(latin1("PREZZO_VENDITA")));
}

// Closes without saving only if all sources of change are quiet: values written to logic, bound
// fields that differ, and both picture slots. The slots need their own test, because removing a
// picture changes m_pending but not the record.
void TfrmAttrezzatura::accept() {
    // The kind, ownership and flags are in the record already; a browsed
    // machine left as it was closes without writing.
    if (frmSTATO == QLatin1String("BROWSE") && !logic.isModified() && !binding().differs() && !m_pending[0] &&
        !m_pending[1]) {
        EditorForm::reject();
        return;
    }
    EditorForm::accept();
}

// Does the loading on the first showing only; hiding and showing the form again must not read the
// record over the user's edits. The lists are filled before loadRecord, so that a stored company
// or supplier key has an entry to match.
void TfrmAttrezzatura::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        fillLookups();
        // fillLookups lowered the flag at its end, so it is raised again here. Otherwise the dates
        // set by loadRecord would run through onDate.
        m_syncing = true;
        loadRecord();
        m_syncing = false;
        const bool insert = logic.isNew();
        if (insert) {
            try {
                // A database error while preparing is reported, and the form still opens with
                // whatever logic holds by then.
                logic.prepareNew();
            } catch (const DbError& err) {
                Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
            }
        }
        // Documents and transfers need a machine that is already saved, so both groups are hidden
        // during an insert.
        pnlCaricaConsulta->setVisible(!insert);
        gbDuplica->setVisible(!insert);
        lbDocMan->setVisible(false);
        tsDocMan->setVisible(false);
        tsDocMan->setChecked(false);
        // Depends on the id and not on the insert mode, since picture files are named by machine
        // id. A new machine that already has one can therefore receive pictures.
        gbImg->setVisible(logic.machineId() > 0);
        syncControls();
        showPictures();
        if (!insert)
            refreshDocuments();
        for (QDateEdit* d : dates)
            d->installEventFilter(this);
        eDescrizione->setFocus();
    }
    EditorForm::showEvent(e);
}

// Runs the editor modally and returns the dialog's result. An insert sets the id to 0 even if the
// request names a record, so an existing machine is not opened by mistake. The state and the id
// must be set before exec(), because the first showing loads the record.
int openAttrezzatura(const OpenRequest& request) {
    TfrmAttrezzatura form(request.owner);
    form.frmSTATO = frmStatoOf(request.mode, QStringLiteral("BROWSE"));
    form.attrezzaturaID = request.mode == OpenMode::Insert ? 0 : request.record;
    return form.exec();
}

} // namespace orv::registries
