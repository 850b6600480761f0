/*
 * Shows and edits one customer or supplier, with its documents, instalments and price list below
 * the fields. openCliFor sets the mode and the record ID and runs the dialog; the first showEvent
 * then fills the combos, loads the record, applies the defaults and brings the controls in step.
 * Plain fields travel through the binding, while kind, nation and locality go through handlers
 * that pass the choice to the logic and show what it holds afterwards. m_syncing is raised while
 * code fills the controls. docNumbers and scadNumbers, filled along with the grids, turn a
 * double-clicked row into the document to print.
 */
#include "registries/customers/CliFor.h"
#include "base/Latin1.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "land/editors/AziendaPriceList.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/ListedValue.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::registries {

namespace {

// A null gives an empty text, so a caller can test isEmpty to learn that a value is not set, as
// showEvent does with the discount of a new record.
QString textOfCliFor(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A maxLength of 0 sets no limit here. eCodice is left so because it is read-only, and ePercSconto
// because bindFigureToColumn governs what can be typed in it.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        limitText(e, maxLength);
    return e;
}

// A null counts as zero, and a text that does not parse gives 0,00 too, so this function never
// leaves a money cell blank. Where a blank is wanted, loadDocuments passes an empty text instead
// of calling it.
QString moneyCliFor(const QVariant& v) {
    bool ok = false;
    const Decimal d = Decimal::fromString(v.isNull() ? QStringLiteral("0") : v.toString(), &ok);
    return ok ? d.toItalian(2) : QStringLiteral("0,00");
}

QString date(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The titles fix the number of columns and their order, and loadDocuments writes its cells by
// column number. A title added in the middle therefore means renumbering the setItem calls after
// it.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, titles.size(), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In the statement's order until a heading's click sorts by its values.
    HeadingSort::install(g);
    g->verticalHeader()->hide();
    // The base is dark whatever the application's theme, which is why cell writes in white unless
    // it is given another colour.
    QPalette p = g->palette();
    p.setColor(QPalette::Base, QColor(0x20, 0x28, 0x38));
    p.setColor(QPalette::Text, Qt::white);
    g->setPalette(p);
    return g;
}

// An invalid colour, such as one made from a text that names none, falls back to white so that the
// text stays readable on the dark grid.
QTableWidgetItem* cell(const QString& text, const QColor& color = QColor(Qt::white)) {
    auto* it = new QTableWidgetItem(text);
    it->setForeground(color.isValid() ? color : QColor(Qt::white));
    return it;
}

} // namespace

TfrmCliFor::TfrmCliFor(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmCliFor"));
    setWindowTitle(QStringLiteral("CLIENTI - FORNITORI"));
    setWindowState(formSize());
    // The controls and the binding are made before the logic is attached. The record is loaded
    // later, in the first showEvent, because openCliFor sets frmSTATO and cliForID only once the
    // form is constructed.
    build();
    setLogic(&logic);
}

void TfrmCliFor::build() {
    auto* top = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int r = 0;
    // Each col stands for two grid columns, label and field: col 2 puts the label in grid column 4
    // and the field in 5. The span counts grid columns, so 3 from col 0 covers 1 to 3, up to the
    // end of the second pair, and 5 covers 1 to 5. r is captured by reference, so a call always
    // uses the current row.
    auto row = [&](const QString& caption, QWidget* w, int col, int span = 1) {
        auto* lb = new QLabel(caption, this);
        lb->setBuddy(w);
        // A refusal names the field as its label does (without the mark of
        // a required one).
        QString named = caption;
        setTextCaption(w, named.remove(QStringLiteral("(*)")).trimmed());
        g->addWidget(lb, r, col * 2);
        g->addWidget(w, r, col * 2 + 1, 1, span);
        return lb;
    };
    eCodice = edit(this, "eCodice");
    eCodice->setReadOnly(true);
    eDescrizione = edit(this, "eDescrizione", 128);
    eNomeBreve = edit(this, "eNomeBreve", 8);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(CliForLogic::kinds());
    // Leaves the kind empty instead of proposing the first entry of the list; syncControls selects
    // the stored one later.
    cbTipo->setCurrentIndex(-1);
    row(QStringLiteral("Descrizione(*)"), eDescrizione, 0, 3);
    row(QStringLiteral("Codice"), eCodice, 2);
    ++r;
    row(QStringLiteral("Descrizione Breve(*)"), eNomeBreve, 0);
    row(QStringLiteral("Tipo(*)"), cbTipo, 1);
    cbNazione = new QComboBox(this);
    cbNazione->setObjectName(QStringLiteral("cbNazione"));
    cbNazione->addItems(CliForLogic::nations());
    row(QStringLiteral("Nazione"), cbNazione, 2);
    ++r;
    DBEdit11 = edit(this, "DBEdit11", 80);
    row(QStringLiteral("Indirizzo"), DBEdit11, 0, 3);
    ++r;
    cbComune = new QComboBox(this);
    cbComune->setObjectName(QStringLiteral("cbComune"));
    cbComune->setEditable(true);
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    holdListedValue(cbComune, QStringLiteral("Località"));
    eComune = edit(this, "eComune", 60);
    setTextCaption(eComune, QStringLiteral("Località"));
    lbLocalita = row(QStringLiteral("Località(*)"), cbComune, 0);
    // The free-text field shares the grid cell of cbComune, and showLocality keeps at most one of
    // the two visible. The hint takes the row beneath, which is why r moves on by 2 after this
    // group.
    g->addWidget(eComune, r, 1);
    lbComune = new QLabel(QStringLiteral("Seleziona il Comune da Anagrafica Nazionale"), this);
    lbComune->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    g->addWidget(lbComune, r + 1, 1);
    eCAP = edit(this, "eCAP", 5);
    lbCAP = row(QStringLiteral("CAP"), eCAP, 1);
    eProvincia = edit(this, "eProvincia", 2);
    lbProv = row(QStringLiteral("Provincia"), eProvincia, 2);
    r += 2;
    ePiva = edit(this, "ePiva", 13);
    eCF = edit(this, "eCF", 16);
    eSDI = edit(this, "eSDI", 7);
    row(QStringLiteral("Partita Iva(*)"), ePiva, 0);
    row(QStringLiteral("Cod.Fiscale - CUAA(*)"), eCF, 1);
    row(QStringLiteral("Cod. SDI(*)"), eSDI, 2);
    ++r;
    eMail = edit(this, "eMail", 80);
    ePEC = edit(this, "ePEC", 100);
    eTelefono = edit(this, "eTelefono", 25);
    // The mail addresses and the contact person are long: each takes the
    // room of two columns, so a whole certified-mail address shows.
    row(QStringLiteral("EMail(*)"), eMail, 0, 3);
    row(QStringLiteral("Telefono"), eTelefono, 2);
    ++r;
    eCell = edit(this, "eCell", 25);
    eReferente = edit(this, "eReferente", 60);
    ePercSconto = edit(this, "ePercSconto");
    row(QStringLiteral("Pec(*)"), ePEC, 0, 3);
    row(QStringLiteral("Cellulare"), eCell, 2);
    ++r;
    row(QStringLiteral("Referente"), eReferente, 0, 3);
    row(CliForLogic::discountCaption(), ePercSconto, 2);
    // The room is measured in each field's own font, so it grows with the font size.
    for (QLineEdit* e : {eMail, ePEC})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("amministrazione.azienda-agricola@pec.example")) + 16);
    ++r;
    cbPagamento = new QComboBox(this);
    cbPagamento->setObjectName(QStringLiteral("cbPagamento"));
    row(QStringLiteral("Pagamento Abituale (*)"), cbPagamento, 0, 3);
    ++r;
    eNote = new QTextEdit(this);
    eNote->setObjectName(QStringLiteral("eNote"));
    eNote->setMaximumHeight(50);
    row(QStringLiteral("Note"), eNote, 0, 5);
    top->addLayout(g);

    auto* groups = new QHBoxLayout;
    auto* dd = new QGroupBox(QStringLiteral("Destinazione Diversa"), this);
    auto* ddl = new QGridLayout(dd);
    eDenominazioneDD = edit(dd, "eDenominazioneDD", 80);
    eIndirizzoDD = edit(dd, "eIndirizzoDD", 80);
    eCapDD = edit(dd, "eCapDD", 5);
    eLocalitaDD = edit(dd, "eLocalitaDD", 60);
    eProvinciaDD = edit(dd, "eProvinciaDD", 4);
    ddl->addWidget(new QLabel(QStringLiteral("Denominazione"), dd), 0, 0);
    ddl->addWidget(eDenominazioneDD, 0, 1, 1, 3);
    ddl->addWidget(new QLabel(QStringLiteral("Indirizzo"), dd), 1, 0);
    ddl->addWidget(eIndirizzoDD, 1, 1, 1, 3);
    ddl->addWidget(new QLabel(QStringLiteral("Località"), dd), 2, 0);
    ddl->addWidget(eLocalitaDD, 2, 1);
    ddl->addWidget(eCapDD, 2, 2);
    ddl->addWidget(eProvinciaDD, 2, 3);
    auto* bank = new QGroupBox(QStringLiteral("Dati Bancari"), this);
    auto* bl = new QGridLayout(bank);
    eBanca = edit(bank, "eBanca", 80);
    eFiliale = edit(bank, "eFiliale", 80);
    eIban = edit(bank, "eIban", 80);
    bl->addWidget(new QLabel(QStringLiteral("Banca"), bank), 0, 0);
    bl->addWidget(eBanca, 0, 1);
    bl->addWidget(new QLabel(QStringLiteral("Filiale"), bank), 1, 0);
    bl->addWidget(eFiliale, 1, 1);
    bl->addWidget(new QLabel(QStringLiteral("IBAN"), bank), 2, 0);
    bl->addWidget(eIban, 2, 1);
    groups->addWidget(dd, 1);
    groups->addWidget(bank, 1);
    top->addLayout(groups);

    auto* totals = new QHBoxLayout;
    lbFatturato = new QLabel(QStringLiteral("€  0,00"), this);
    lbFatturato->setObjectName(QStringLiteral("lbFatturato"));
    lbSaldo = new QLabel(QStringLiteral("€  0,00"), this);
    lbSaldo->setObjectName(QStringLiteral("lbSaldo"));
    totals->addWidget(new QLabel(QStringLiteral("FATTURATO"), this));
    totals->addWidget(lbFatturato);
    totals->addSpacing(30);
    totals->addWidget(new QLabel(QStringLiteral("SALDO"), this));
    totals->addWidget(lbSaldo);
    totals->addStretch();
    top->addLayout(totals);

    pgRiepiolgo = new QTabWidget(this);
    pgRiepiolgo->setObjectName(QStringLiteral("pgRiepiolgo"));
    dbgDoc = grid(pgRiepiolgo, "dbgDoc",
                  {QStringLiteral("Azienda"), QStringLiteral("Tipo Doc"), QStringLiteral("N. Doc"),
                   QStringLiteral("Data Doc."), QStringLiteral("Imponibile"), QStringLiteral("Imposta"),
                   QStringLiteral("Totale"), QStringLiteral("Pagato"), QStringLiteral("Residuo"),
                   QStringLiteral("ATR")});
    dbgScad = grid(pgRiepiolgo, "dbgScad",
                   {QStringLiteral("Azienda"), QStringLiteral("Data Doc."), QStringLiteral("N. Doc"),
                    QStringLiteral("N. Rata"), QStringLiteral("Scadenza"), QStringLiteral("Pagata"),
                    QStringLiteral("€ Rata")});
    listino = new land::AziendaPriceList(pgRiepiolgo);
    // showEvent hides or shows the price list by its index, 2, so a tab added or moved before it
    // needs that number changed as well.
    pgRiepiolgo->addTab(dbgDoc, QStringLiteral("FATTURE"));
    pgRiepiolgo->addTab(dbgScad, QStringLiteral("SCADENZIARIO"));
    pgRiepiolgo->addTab(listino, QStringLiteral("LISTINO LAVORAZIONI"));
    top->addWidget(pgRiepiolgo, 1);
    // A new record has no summary tabs: the free room goes below the fields
    // instead of opening gaps between their rows.
    top->addStretch(0);

    auto* buttons = new QHBoxLayout;
    btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    btConferma = new QPushButton(QStringLiteral("Conferma"), this);
    btConferma->setObjectName(QStringLiteral("btConferma"));
    // An auto-default button of a dialog answers the Enter key. With that turned off, Enter
    // pressed in a field does not close the form by way of these buttons.
    for (QPushButton* b : {btAnnulla, btConferma})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    top->addLayout(buttons);
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmCliFor::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmCliFor::accept);

    // Kind, nation and locality are not bound here: their handlers pass them to the logic and
    // syncControls shows them. PAGAMENTO is bound as a key, so what matters is the ID that
    // showEvent stores with each entry of the combo and not the entry's text.
    binding()
        .add({latin1("CODICE"), eCodice, FieldType::Text})
        .add({latin1("DENOMINAZIONE"), eDescrizione, FieldType::Text})
        .add({latin1("NOME_BREVE"), eNomeBreve, FieldType::Text})
        .add({latin1("INDIRIZZO"), DBEdit11, FieldType::Text})
        .add({latin1("CAP"), eCAP, FieldType::Text})
        .add({latin1("PROVINCIA"), eProvincia, FieldType::Text})
        .add({latin1("PARTITA_IVA"), ePiva, FieldType::Text})
        .add({latin1("CODICE_FISCALE"), eCF, FieldType::Text})
        .add({latin1("CODICE_SDI"), eSDI, FieldType::Text})
        .add({latin1("EMAIL"), eMail, FieldType::Text})
        .add({latin1("PEC"), ePEC, FieldType::Text})
        .add({latin1("TELEFONO"), eTelefono, FieldType::Text})
        .add({latin1("CELL"), eCell, FieldType::Text})
        .add({latin1("REFERENTE"), eReferente, FieldType::Text})
        .add({latin1("NOTE"), eNote, FieldType::Text})
        .add({latin1("DENOMINAZIONE_DD"), eDenominazioneDD, FieldType::Text})
        .add({latin1("INDIRIZZO_DD"), eIndirizzoDD, FieldType::Text})
        .add({latin1("CAP_DD"), eCapDD, FieldType::Text})
        .add({latin1("LOCALITA_DD"), eLocalitaDD, FieldType::Text})
        .add({latin1("PROVINCIA_DD"), eProvinciaDD, FieldType::Text})
        .add({latin1("BANCA"), eBanca, FieldType::Text})
        .add({latin1("FILIALE"), eFiliale, FieldType::Text})
        .add({latin1("IBAN"), eIban, FieldType::Text})
        .add({latin1("PERC_SCONTO"), ePercSconto, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({latin1("PAGAMENTO"), cbPagamento, FieldType::Key});
    // A percent discount: one past 100 is refused as it is typed, naming the field.
    bindFigureToColumn(ePercSconto, ColumnRef{DbRole::Main, QStringLiteral("ANACLIFOR"), latin1("PERC_SCONTO")},
                       CliForLogic::discountCaption(), FigureKind::Percent, 2);

    // Typed in capitals or small letters as the fields want them.
    for (QLineEdit* e : {eDescrizione, eNomeBreve, eCF, eSDI, eProvincia})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText moves the cursor to the end, so its place is saved and put back, or typing
            // in the middle of a word would jump. It does not emit textEdited, so the handler is
            // not called again. The comparison spares a text already in capitals, as setText also
            // drops the undo history.
            const int pos = e->cursorPosition();
            if (t != t.toUpper()) {
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    for (QLineEdit* e : {eMail, ePEC})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // The same steps as for the capitals, towards small letters: the cursor is put back
            // here too.
            const int pos = e->cursorPosition();
            if (t != t.toLower()) {
                e->setText(t.toLower());
                e->setCursorPosition(pos);
            }
        });
    // The names drop the characters that break the printouts.
    for (QLineEdit* e : {eDescrizione, eNomeBreve})
        connect(e, &QLineEdit::textEdited, e, [e] {
            // The text is read from the field and not from the signal, because the handler that
            // makes capitals was connected earlier and may already have changed it. Typing d'oro
            // passes through D'ORO and ends as DORO.
            QString t = e->text();
            const QString before = t;
            for (QChar c : {QChar('"'), QChar('\''), QChar('<'), QChar('>')})
                t.remove(c);
            if (t != before)
                e->setText(t);
        });

    connect(cbTipo, qOverload<int>(&QComboBox::activated), this, [this] {
        // activated is emitted for the user's choice and not for setCurrentIndex, so syncControls
        // does not end up here. The code is read back from the logic because the choice of kind
        // can bear on it.
        logic.chooseKind(cbTipo->currentText());
        eCodice->setText(textOfCliFor(logic.value(latin1("CODICE"))));
    });
    connect(cbNazione, qOverload<int>(&QComboBox::activated), this, [this] {
        logic.chooseNation(cbNazione->currentText());
        // Once the nation no longer uses the list of municipalities, the municipality and province
        // on screen are emptied, so that those of the former nation do not stay in controls that
        // showLocality is about to hide.
        if (logic.localityControls() != CliForLogic::LocalityControls::Municipality) {
            cbComune->setCurrentIndex(-1);
            cbComune->setEditText(QString());
            eComune->clear();
            eProvincia->clear();
        }
        showLocality();
    });
    connect(cbComune, qOverload<int>(&QComboBox::activated), this, [this] {
        // A failed lookup is reported and the handler goes on: postcode and province are taken
        // from the logic in either case, so the fields show what it holds.
        try {
            logic.chooseMunicipality(cbComune->currentText());
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        eCAP->setText(textOfCliFor(logic.value(latin1("CAP"))));
        eProvincia->setText(textOfCliFor(logic.value(latin1("PROVINCIA"))));
    });
    // The free-text locality is not in the binding either, so this is where it reaches the logic,
    // when the user leaves the field or presses Enter.
    connect(eComune, &QLineEdit::editingFinished, this, [this] { logic.setValue(latin1("LOCALITA"), eComune->text()); });
    auto duplicate = [this](QLineEdit* e, const char* field, bool vat) {
        // The field, the column name and the flag are captured by value, because the connection
        // outlives this call. The column name is kept as a bare pointer, so it has to be a string
        // literal, as in the two calls below.
        connect(e, &QLineEdit::editingFinished, this, [this, e, field, vat] {
            if (m_syncing)
                return;
            // The logic receives the text first, since neither check takes an argument. An empty
            // message means that no duplicate was found; otherwise the field is emptied and the
            // user warned. If the reading fails, the error is shown and the typed text stays in
            // the field.
            logic.setValue(latin1(field), e->text());
            QString msg;
            try {
                msg = vat ? logic.checkDuplicatePiva() : logic.checkDuplicateCF();
            } catch (const DbError& err) {
                Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
                return;
            }
            if (!msg.isEmpty()) {
                e->clear();
                Prompter::instance().message(msg, Prompter::Kind::Warning);
            }
        });
    };
    duplicate(ePiva, "PARTITA_IVA", true);
    duplicate(eCF, "CODICE_FISCALE", false);

    auto print = [this](int row, const QList<QString>& numbers) {
        // row is a position in numbers and not a line of the grid. The callers pass -1 when the
        // clicked line has no first cell, and the test turns that away together with a position
        // past the end.
        if (row < 0 || row >= numbers.size())
            return;
        OpenRequest req;
        req.owner = this;
        req.mode = OpenMode::Browse;
        req.record = numbers[row].toLongLong();
        req.args.insert(QStringLiteral("anteprima"), false);
        req.args.insert(QStringLiteral("verifica"), true);
        AreaRegistry::current().open(QStringLiteral("accounting.printDocument"), req);
    };
    connect(dbgDoc, &QTableWidget::cellDoubleClicked, this, [this, print](int row) {
        print(dbgDoc->item(row, 0) ? dbgDoc->item(row, 0)->data(Qt::UserRole).toInt() : -1, docNumbers);
    });
    connect(dbgScad, &QTableWidget::cellDoubleClicked, this, [this, print](int row) {
        print(dbgScad->item(row, 0) ? dbgScad->item(row, 0)->data(Qt::UserRole).toInt() : -1, scadNumbers);
    });
}

void TfrmCliFor::showLocality() {
    // There are three outcomes: the municipality list with its hint, postcode and province; the
    // free-text field alone; or, for any other answer of the logic, nothing at all, not even the
    // label.
    const auto c = logic.localityControls();
    const bool italy = c == CliForLogic::LocalityControls::Municipality;
    const bool other = c == CliForLogic::LocalityControls::FreeText;
    lbLocalita->setVisible(italy || other);
    cbComune->setVisible(italy);
    lbComune->setVisible(italy);
    lbCAP->setVisible(italy);
    eCAP->setVisible(italy);
    lbProv->setVisible(italy);
    eProvincia->setVisible(italy);
    eComune->setVisible(other);
}

void TfrmCliFor::syncControls() {
    // The flag keeps the duplicate checks quiet while the controls are filled. It is lowered only
    // on the last line, so an early return added in between would leave the checks switched off.
    m_syncing = true;
    eCodice->setText(textOfCliFor(logic.value(latin1("CODICE"))));
    cbTipo->setCurrentIndex(-1);
    const QString tipo = textOfCliFor(logic.value(latin1("TIPO"))).trimmed();
    // The stored kind only has to occur within an entry's text, and the first entry that contains
    // it wins. The test for an empty kind is needed because every text contains the empty one, so
    // a record without a kind would otherwise select the first entry.
    for (int i = 0; i < cbTipo->count() && !tipo.isEmpty(); ++i)
        if (cbTipo->itemText(i).contains(tipo)) {
            cbTipo->setCurrentIndex(i);
            break;
        }
    const QString nation = logic.nationShown();
    // findText wants the whole text to match, spaces included, so a nation not found as it stands
    // is tried again with three trailing spaces before it counts as missing from the list.
    int n = cbNazione->findText(nation);
    if (n < 0)
        n = cbNazione->findText(nation + QStringLiteral("   "));
    if (n < 0) {
        // A stored name the list no longer has is shown as stored.
        cbNazione->addItem(nation);
        n = cbNazione->count() - 1;
    }
    cbNazione->setCurrentIndex(n);
    const QString loc = textOfCliFor(logic.value(latin1("LOCALITA")));
    // Both controls receive the locality, whichever of them is visible. It is set as text and not
    // chosen by index, so a name that is missing from the list is shown as well.
    cbComune->setEditText(loc);
    eComune->setText(loc);
    showLocality();
    m_syncing = false;
}

void TfrmCliFor::loadDocuments() {
    // The number lists are emptied together with the grids, because their positions have to match
    // the rows that are read next.
    docNumbers.clear();
    scadNumbers.clear();
    dbgDoc->setRowCount(0);
    dbgScad->setRowCount(0);
    Decimal totDoc, totRes;
    try {
        auto q = DBData::instance().create(QStringLiteral("SQLDocCliFor"));
        q->setParam(QStringLiteral("IDCLIFOR"), cliForID);
        q->open();
        q->fetchAll();
        for (int r = 0; r < q->count(); ++r) {
            auto v = [&](const char* field) { return q->value(r, latin1(field)); };
            const QString tipo = textOfCliFor(v("TIPO_DOC"));
            const QColor tc = docTypeColor(tipo);
            // Only a document with a residual amount has something to show under paid and
            // residual. Where TOT_RESIDUO is null both cells stay blank instead of reading 0,00.
            const bool invoice = !v("TOT_RESIDUO").isNull();
            bool ok = false;
            // ok serves twice below. A residual above zero is written in red, so 50 is red and 0
            // is green, and only a residual that parses is added to the balance.
            const Decimal res = Decimal::fromString(textOfCliFor(v("TOT_RESIDUO")), &ok);
            dbgDoc->insertRow(r);
            auto* first = cell(textOfCliFor(v("NOME_AZ")), companyColor(textOfCliFor(v("COLORE"))));
            first->setData(Qt::UserRole, r);
            dbgDoc->setItem(r, 0, first);
            dbgDoc->setItem(r, 1, cell(tipo, tc));
            dbgDoc->setItem(r, 2, cell(textOfCliFor(v("NUMERO_DOC"))));
            dbgDoc->setItem(r, 3, cell(date(v("DATA_DOC"))));
            dbgDoc->setItem(r, 4, cell(moneyCliFor(v("TOTALE_IMPONIBILE_DOC"))));
            dbgDoc->setItem(r, 5, cell(moneyCliFor(v("TOTALE_IMPOSTA_DOC"))));
            dbgDoc->setItem(r, 6, cell(moneyCliFor(v("TOTALE_DOCUMENTO")), tc));
            dbgDoc->setItem(r, 7, cell(invoice ? moneyCliFor(v("TOT_PAGATO")) : QString(), QColor(Qt::green)));
            dbgDoc->setItem(r, 8, cell(invoice ? moneyCliFor(v("TOT_RESIDUO")) : QString(),
                                       ok && res > Decimal() ? QColor(Qt::red) : QColor(Qt::green)));
            dbgDoc->setItem(r, 9, cell(textOfCliFor(v("ATR"))));
            // One number is added for each row, in reading order, so its position equals the r
            // stored in the row's first cell. Skipping a row in this loop without care for both
            // would make a double click print another document.
            docNumbers << textOfCliFor(v("NUMERO_DOC_INTERNO"));
            // The turnover does not add the bare total: turnoverShare decides, from the document
            // type, what the amount contributes. A null total goes in as 0, and one that does not
            // parse is left out.
            bool okT = false;
            const Decimal t = Decimal::fromString(v("TOTALE_DOCUMENTO").isNull() ? QStringLiteral("0")
                                                                                 : textOfCliFor(v("TOTALE_DOCUMENTO")),
                                                  &okT);
            if (okT)
                totDoc = totDoc + turnoverShare(tipo, t);
            if (ok)
                totRes = totRes + res;
        }
        // Both readings share one try block. If the documents fail, the instalments are not read
        // either, and the totals at the end show what had been summed until then.
        auto s = DBData::instance().create(QStringLiteral("SQLScadCliFor"));
        s->setParam(QStringLiteral("IDCLIFOR"), cliForID);
        s->open();
        s->fetchAll();
        for (int r = 0; r < s->count(); ++r) {
            auto v = [&](const char* field) { return s->value(r, latin1(field)); };
            const QColor tc = docTypeColor(textOfCliFor(v("TIPO_DOC")));
            // An instalment counts as paid as soon as it has a payment date. Its amount is then
            // green, and otherwise red, even when the due date is still to come.
            const bool paid = !v("DATA_PAGAMENTO").isNull();
            dbgScad->insertRow(r);
            auto* first = cell(textOfCliFor(v("NOME_AZ")), companyColor(textOfCliFor(v("COLORE"))));
            first->setData(Qt::UserRole, r);
            dbgScad->setItem(r, 0, first);
            dbgScad->setItem(r, 1, cell(date(v("DATA_DOC")), tc));
            dbgScad->setItem(r, 2, cell(textOfCliFor(v("NUMERO_DOC")), tc));
            dbgScad->setItem(r, 3, cell(textOfCliFor(v("DES_RATA"))));
            dbgScad->setItem(r, 4, cell(date(v("DATA_SCADENZA"))));
            dbgScad->setItem(r, 5, cell(date(v("DATA_PAGAMENTO"))));
            dbgScad->setItem(r, 6, cell(moneyCliFor(v("IMPORTO_RATA")), paid ? QColor(Qt::green) : QColor(Qt::red)));
            scadNumbers << textOfCliFor(v("NUMERO_DOC_INTERNO"));
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // The sorting waits until both grids are full, because the loops above write by row number and
    // rows that moved meanwhile would receive the cells of others.
    HeadingSort::of(dbgDoc)->apply();
    HeadingSort::of(dbgScad)->apply();
    lbFatturato->setText(QStringLiteral("€  ") + totDoc.toItalian(2));
    lbSaldo->setText(QStringLiteral("€  ") + totRes.toItalian(2));
}

void TfrmCliFor::showEvent(QShowEvent* e) {
    // The loading belongs to the first showing only. When a form is hidden and shown again it goes
    // straight to the base class, since a second load would overwrite what the user has typed.
    if (!m_opened) {
        m_opened = true;
        m_syncing = true;
        cbPagamento->clear();
        // The blank entry has the key 0 and the payments have their own ID. They are in place
        // before the record is loaded, so that its PAGAMENTO key has an entry to match.
        cbPagamento->addItem(QString(), 0);
        cbComune->clear();
        try {
            QSqlQuery q = DBData::instance().read(
                DbRole::Main, QStringLiteral("SELECT ID, DESCRIZIONE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}});
            while (q.next())
                cbPagamento->addItem(q.value(1).toString(), q.value(0).toLongLong());
            // The municipalities come from another database, the reference one. Without a
            // connection to it the list stays empty and the form opens all the same, with no
            // error.
            if (DBData::instance().isConnected(DbRole::Reference)) {
                QSqlQuery c = DBData::instance().read(
                    DbRole::Reference, QStringLiteral("SELECT DISTINCT NOME FROM COMUNI_IT ORDER BY NOME"));
                while (c.next())
                    cbComune->addItem(c.value(0).toString());
            }
        } catch (const DbError& err) {
            Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
        }
        m_syncing = false;
        // The order counts: the record is loaded, the defaults are applied to it, and only then
        // are the controls set from the logic. syncControls also has to follow the filling of
        // cbComune, because the first entry added to an empty combo becomes the current one.
        loadRecord();
        const bool inserting = frmSTATO == QLatin1String("INSERIMENTO");
        logic.applyDefaults();
        syncControls();
        EditorForm::showEvent(e);
        // A new record's controls show its defaults too.
        if (inserting) {
            eSDI->setText(textOfCliFor(logic.value(latin1("CODICE_SDI"))));
            // The 0 remains when the logic has no discount for the new record; a default of 10
            // replaces it and shows as 10,00.
            ePercSconto->setText(QStringLiteral("0"));
            if (!textOfCliFor(logic.value(latin1("PERC_SCONTO"))).isEmpty())
                ePercSconto->setText(Decimal::fromString(textOfCliFor(logic.value(latin1("PERC_SCONTO")))).toItalian(2));
        }
        // A new record has an ID of 0 and no documents of its own yet, so the tabs are hidden and
        // the two queries are not run.
        pgRiepiolgo->setVisible(!inserting);
        if (!inserting)
            loadDocuments();
        const QString codice = textOfCliFor(logic.value(latin1("CODICE")));
        listino->setCompany(codice, true);
        // The price list appears only when the code contains AZ: a code such as AZ7 shows the
        // third tab, while C7 hides it.
        pgRiepiolgo->setTabVisible(2, codice.contains(QLatin1String("AZ")));
        return;
    }
    EditorForm::showEvent(e);
}

void TfrmCliFor::changeEvent(QEvent* e) {
    // The new window state is handed to setFormSize, and the constructor opens the form in the
    // state that formSize gives, so the two belong together.
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    EditorForm::changeEvent(e);
}

int openCliFor(const OpenRequest& request) {
    // The mode and the ID are set before exec, because the first showEvent, which exec brings
    // about, reads them. Any mode other than Insert, Browse included, opens the record for
    // editing. An insert takes the ID 0 whatever record the request carries. The caller receives
    // the dialog's own result.
    TfrmCliFor form(request.owner);
    form.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    form.cliForID = request.mode == OpenMode::Insert ? 0 : request.record;
    return form.exec();
}

} // namespace orv::registries
