/*
 * Edits one row of the DOCUMENTI table in a dialog: its type, description, supplier, amount, dates
 * and attached file. The logic class holds no copy of the row; it reads and writes the same named
 * query that the form edits, so both see each change at once. Most controls write through the
 * logic as the user works, while amount and note wait for the form's binding. The logic is created
 * when a row is first loaded, and until then the form's handlers do nothing with it. A chosen file
 * is copied beside its final place, swapped in and uploaded only once the transaction commits, and
 * saving writes the deadline alerts from the row's values.
 */
#include "land/editors/DocumentiSel.h"

#include "land/LandSql.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/files/PendingFiles.h"
#include "toolkit/net/WebStorage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// Two spaces stand on each side of the hyphen, so a plain " - " typed in a description is not
// taken for the start of the supplier's name.
const QString kSep = QStringLiteral("  -  ");
const QString kDocumenti = QStringLiteral("DOCUMENTI");

} // namespace

// ---- Logic ---------------------------------------------------------------------

DocumentiSelLogic::DocumentiSelLogic(NamedQuery& row, QString fromTable) : m_row(row), m_table(std::move(fromTable)) {
    // The work joins the innermost open unit of the main database (the
    // dialog's own, inside the owner editor's) and runs after the outermost
    // commit; without a unit it runs at once.
    afterCommit = [](std::function<void()> f) { UnitOfWork::runAfterCommit(DbRole::Main, std::move(f)); };
}

// Each setter calls this before setField. Only a browsed row is switched to editing; a row being
// inserted or already edited keeps its state, and with it the values typed so far.
void DocumentiSelLogic::toEdit() {
    if (m_row.state() == NamedQuery::State::Browse)
        m_row.edit();
}

// While browsing, the stored field is read; in the other states it is the pending value, so
// callers see a change before it is posted. Null comes back as an empty string, and callers
// therefore can't tell the two apart.
QString DocumentiSelLogic::value(const QString& field) const {
    const QVariant v = m_row.state() == NamedQuery::State::Browse ? m_row.field(field) : m_row.editValue(field);
    return v.isNull() ? QString() : v.toString();
}

// A number is drawn from the generator only when the row has none, and it is written to the row at
// once, so repeated calls from loading, file storage and alert writing all get the same id.
qint64 DocumentiSelLogic::ensureId() {
    const QString id = value(QStringLiteral("ID"));
    if (!id.isEmpty())
        return id.toLongLong();
    const qint64 next = db::nextId(DBData::instance().main(), QStringLiteral("GEN_DOCUMENTI_ID"));
    toEdit();
    m_row.setField(QStringLiteral("ID"), next);
    return next;
}

QStringList DocumentiSelLogic::documentTypes() const {
    // Only the types registered for the owner's table are offered. Each entry is the id, a hyphen
    // and the name; typeIndex() and chooseType() split it on that hyphen, so the three must change
    // together.
    const auto rows = ListSource(QStringLiteral("TIPO_ALERT"), QStringLiteral("t"))
                          .distinct(false)
                          .columns(QStringLiteral("t.ID"), QStringLiteral("t.NOME"))
                          .where(Where().eq(QStringLiteral("t.TABELLA"), m_table))
                          .orderBy(QStringLiteral("t.NOME, t.ID"))
                          .rows();
    QStringList out;
    for (const QVariantList& r : rows)
        out << padId(r.value(0)) + QLatin1Char('-') + r.value(1).toString();
    return out;
}

// Gives -1 when the row has no type or its type is not in the list, which leaves the combo box
// without a selection. Ids are compared with sameId() because the list carries them as padId()
// writes them, while the row holds its own form.
int DocumentiSelLogic::typeIndex(const QStringList& types) const {
    const QString id = value(QStringLiteral("ID_TIPO_ALERT"));
    if (id.isEmpty())
        return -1;
    for (int i = types.size() - 1; i >= 0; --i)
        if (sameId(CsvCol(types.at(i), QLatin1Char('-'), 1), id))
            return i;
    return -1;
}

// Writes both the type's id and its name, since the alerts use the id while the messages and the
// check for missing items use the name. A first part that isn't a number stores a null id.
void DocumentiSelLogic::chooseType(const QString& item) {
    toEdit();
    const QString id = CsvCol(item, QLatin1Char('-'), 1);
    bool ok = false;
    const int n = id.toInt(&ok);
    m_row.setField(QStringLiteral("ID_TIPO_ALERT"), ok ? QVariant(n) : QVariant());
    m_row.setField(QStringLiteral("TIPO_DOCUMENTO"), CsvCol(item, QLatin1Char('-'), 2));
}

bool DocumentiSelLogic::isInstalmentType(int id) { return id >= 1033 && id <= 1035; }

// For OPERATORI and ATTREZZATURE the instalment date depends on the type: 1034 shows it, 1036
// hides it, and so does a row without a type, whose empty id reads as 0. For other tables it is
// shown whatever the type.
bool DocumentiSelLogic::instalmentVisible() const {
    if (m_table != QLatin1String("OPERATORI") && m_table != QLatin1String("ATTREZZATURE"))
        return true;
    return isInstalmentType(value(QStringLiteral("ID_TIPO_ALERT")).toInt());
}

// The supplier's name is kept as a tail of the description. Everything from the first separator is
// cut before the new name is added, so changing supplier replaces the tail: "Polizza  -  Alfa"
// becomes "Polizza  -  Beta", and choosing no supplier leaves "Polizza". The text is built and
// measured before toEdit(), so a refusal doesn't even open the row for editing.
bool DocumentiSelLogic::chooseSupplier(const QVariant& id, const QString& name) {
    QString desc = value(QStringLiteral("DESCRIZIONE"));
    const int cut = desc.indexOf(kSep);
    if (cut >= 0)
        desc = desc.left(cut);
    const bool chosen = !id.isNull() && id.isValid() && !id.toString().isEmpty();
    if (chosen) {
        desc += kSep + name;
        // The description with the supplier's name is kept whole: one its
        // column cannot hold refuses the choice, and the row stays as it was.
        if (const QString no = overlongText(QStringLiteral("Descrizione"), desc, descriptionLength()); !no.isEmpty()) {
            Prompter::instance().message(supplierRefusal(value(QStringLiteral("TIPO_DOCUMENTO")), no),
                                         Prompter::Kind::Warning);
            return false;
        }
    }
    toEdit();
    m_row.setField(QStringLiteral("DESCRIZIONE"), desc);
    m_row.setField(QStringLiteral("FORNITORE"), chosen ? id : QVariant());
    return true;
}

// The limit is asked for the same column that eDescrizione is bound to, so the typed text and the
// text built with a supplier's name answer to one length.
int DocumentiSelLogic::descriptionLength() {
    return columnTextLength(ColumnRef{DbRole::Main, kDocumenti, QStringLiteral("DESCRIZIONE")});
}

QString DocumentiSelLogic::supplierRefusal(const QString& type, const QString& overlong) {
    // Both texts go into a single arg() call, which fills the places in one pass; with chained
    // calls a "%2" inside the type's name would be taken for a place to fill.
    return QStringLiteral("Documento %1: %2 Il fornitore non è stato scelto.").arg(type.trimmed(), overlong);
}

// Empty text is stored as null. Text made only of spaces is stored as typed, but missingItems()
// still counts it as missing.
void DocumentiSelLogic::setDescription(const QString& text) {
    toEdit();
    m_row.setField(QStringLiteral("DESCRIZIONE"), text.isEmpty() ? QVariant() : QVariant(text));
}

void DocumentiSelLogic::setNote(const QString& text) {
    toEdit();
    m_row.setField(QStringLiteral("NOTE"), text.isEmpty() ? QVariant() : QVariant(text));
}

// Blank text clears the amount and counts as success. Text that can't be read as a decimal returns
// false and leaves the previous IMPORTO in place, though the row is by then in editing. A valid
// amount is stored as text with two decimals, not as a floating-point number.
bool DocumentiSelLogic::setAmount(const QString& text) {
    toEdit();
    if (text.trimmed().isEmpty()) {
        m_row.setField(QStringLiteral("IMPORTO"), QVariant());
        return true;
    }
    bool ok = false;
    const Decimal d = Decimal::fromString(text, &ok);
    if (!ok)
        return false;
    m_row.setField(QStringLiteral("IMPORTO"), d.toString(2));
    return true;
}

// An invalid date is how callers ask for the column to be emptied.
void DocumentiSelLogic::setDueDate(const QDate& d) {
    toEdit();
    m_row.setField(QStringLiteral("DATA_SCADENZA"), d.isValid() ? QVariant(d) : QVariant());
}

void DocumentiSelLogic::setInstalmentDate(const QDate& d) {
    toEdit();
    m_row.setField(QStringLiteral("DATA_SCADENZA_RATA"), d.isValid() ? QVariant(d) : QVariant());
}

// A null column gives an invalid QDate, which showDate() turns into a blank field and
// writeAlerts() takes as no deadline.
QDate DocumentiSelLogic::dueDate() const {
    const QVariant v = m_row.state() == NamedQuery::State::Browse ? m_row.field(QStringLiteral("DATA_SCADENZA"))
                                                                  : m_row.editValue(QStringLiteral("DATA_SCADENZA"));
    return v.isNull() ? QDate() : v.toDate();
}

QDate DocumentiSelLogic::instalmentDate() const {
    const QString f = QStringLiteral("DATA_SCADENZA_RATA");
    const QVariant v = m_row.state() == NamedQuery::State::Browse ? m_row.field(f) : m_row.editValue(f);
    return v.isNull() ? QDate() : v.toDate();
}

// The company is asked for only when a file is to be stored, because storeFile() builds the target
// path from it. An id of 0 or below counts as no company. The names returned are the ones shown to
// the user.
QStringList DocumentiSelLogic::missingItems(bool forFile) const {
    QStringList out;
    if (value(QStringLiteral("TIPO_DOCUMENTO")).trimmed().isEmpty())
        out << QStringLiteral("Tipo Documento");
    if (value(QStringLiteral("DESCRIZIONE")).trimmed().isEmpty())
        out << QStringLiteral("Descrizione");
    if (forFile && value(QStringLiteral("AZIENDA")).toLongLong() <= 0)
        out << QStringLiteral("Azienda di Riferimento");
    return out;
}

namespace {

// A file waiting beside the stored document under its pending name until
// the commit puts it in place: when the work for after the commit is dropped
// without running, the pending copy goes and the document stays as it was.
struct StoredFile {
    QString path, pending;
    // Raised when the work for after the commit starts, or when there is no copy to wait for; from
    // then on the destructor leaves the pending file alone.
    bool committed = false;
    ~StoredFile() {
        if (!committed && !pending.isEmpty())
            QFile::remove(pending);
    }
};

} // namespace

// Returns true once the copy is waiting and the row is marked, not when the document is in place:
// that happens in the work handed to afterCommit. Each outcome, good or bad, is told to the user
// here.
bool DocumentiSelLogic::storeFile(const QString& chosenFile) {
    const QString type = value(QStringLiteral("TIPO_DOCUMENTO"));
    // The size is checked before anything else, so a file that is too big changes neither the row
    // nor the disk.
    if (const QString tooBig = storage::uploadSizeProblem(chosenFile); !tooBig.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Inserimento ") + type + QStringLiteral(" NON Effettuato.\r\n") +
                                         tooBig,
                                     Prompter::Kind::Error);
        return false;
    }
    const QString ext = QFileInfo(chosenFile).suffix();
    // The id must exist before the path is asked for, since it is one of the parts the path is
    // built from.
    const qint64 id = ensureId();
    const QString target = getFileNameEPathImgDB(accountUtente(), kDocumenti, value(QStringLiteral("AZIENDA")).toLongLong(),
                                                 id, ext, QStringLiteral("IMG1"));
    bool copied = false;
    // Shared because the work after the commit is a std::function, which must be copyable. The
    // pending copy is removed when the last holder goes without having raised the flag.
    auto stored = std::make_shared<StoredFile>();
    stored->path = target;
    const QFileInfo src(chosenFile);
    if (src.isFile() && !target.isEmpty()) {
        // Canonical paths are compared so that links or a different spelling of the folder still
        // reveal the same file. No copy is made then, pending stays empty, and the work after the
        // commit goes straight to the upload.
        if (QFileInfo::exists(target) && src.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
            copied = true;   // the stored file itself was chosen: it stays whatever happens
            stored->committed = true;
        } else {
            stored->pending = copyPending(chosenFile, target);
            copied = !stored->pending.isEmpty();
        }
    }
    toEdit();
    if (!copied) {
        stored.reset();
        m_row.setField(QStringLiteral("CARICATO_FILE"), QStringLiteral("FALSE"));
        Prompter::instance().message(QStringLiteral("Inserimento ") + type + QStringLiteral(" NON Effettuato."),
                                     Prompter::Kind::Error);
        return false;
    }
    // These fields belong to the caller's transaction: a rollback takes them back together with
    // the pending copy, so row and file stay in step.
    m_row.setField(QStringLiteral("CARICATO_FILE"), QStringLiteral("TRUE"));
    m_row.setField(QStringLiteral("FORMATO_FILE"), QLatin1Char('.') + ext);
    afterCommit([stored] {
        stored->committed = true;
        // The swap must come before the upload, which sends what lies at the final path. If it
        // fails, the exception keeps the earlier document from being uploaded as if it were the
        // new one.
        if (!stored->pending.isEmpty() && !swapInPending(stored->pending, stored->path))
            throw std::runtime_error(("il documento non è stato sostituito: " + stored->path).toStdString());
        if (QFileInfo::exists(stored->path))
            loadFileToSTORAGE(stored->path);
    });
    Prompter::instance().message(QStringLiteral("Inserimento ") + type + QStringLiteral(" Effettuato con Successo."));
    return true;
}

// Writes up to two alerts, one for each valid date, and none when both are empty. Both carry the
// document's id, so ensureId() comes first.
void DocumentiSelLogic::writeAlerts() {
    const qint64 id = ensureId();
    const QDate due = dueDate(), rata = instalmentDate();
    const QString amountText = value(QStringLiteral("IMPORTO"));
    const Decimal amount = amountText.isEmpty() ? Decimal() : Decimal::fromString(amountText);
    const int type = value(QStringLiteral("ID_TIPO_ALERT")).toInt();
    const QString desc = value(QStringLiteral("DESCRIZIONE")), note = value(QStringLiteral("NOTE"));
    const qint64 from = value(QStringLiteral("FROM_ID")).toLongLong();
    const QVariant company = value(QStringLiteral("AZIENDA"));
    const QString supplier = value(QStringLiteral("FORNITORE"));
    // With both dates the amount goes only to the instalment's alert, so it isn't counted twice.
    // An amount of 120.00 with both dates gives a document alert with a default Decimal and an
    // instalment alert with 120.00; with the document date alone, its alert carries the 120.00.
    if (due.isValid())
        writeDeadlineAlert(desc, m_table, note, due, from, id, type, company, rata.isValid() ? Decimal() : amount,
                           alert::kScadenzaDocumento, supplier);
    if (rata.isValid())
        writeDeadlineAlert(desc, m_table, note, rata, from, id, type, company, amount, alert::kScadenzaRata,
                           supplier);
}

// ---- Dialog --------------------------------------------------------------------

namespace {
// Null when the query isn't registered; the form then opens with empty fields and no logic, which
// loadFromRow() and the handlers allow for.
NamedQuery* documentsQuery() {
    DBData& d = DBData::instance();
    return d.hasQuery(QStringLiteral("SQLSelDoc")) ? &d.query(QStringLiteral("SQLSelDoc")) : nullptr;
}
// Stands for "no date", since a QDateEdit can't be empty. It is also the minimum of both fields,
// so they show their special text in its place; a user who really enters this day gets an empty
// column.
const QDate kNoDateDocumentiSel(1900, 1, 1);
} // namespace

TfrmDocumentiSel::TfrmDocumentiSel(QWidget* owner) : EditorForm(owner, documentsQuery()) {
    setObjectName(QStringLiteral("frmDocumentiSel"));
    setWindowTitle(QStringLiteral("Documenti"));
    auto* lay = new QVBoxLayout(this);
    lbTable = new QLabel(this);
    lbTable->setObjectName(QStringLiteral("lbTable"));
    QFont big = lbTable->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    lbTable->setFont(big);
    lay->addWidget(lbTable);

    auto* form = new QFormLayout;
    cbTipoDoc = new QComboBox(this);
    cbTipoDoc->setObjectName(QStringLiteral("cbTipoDoc"));
    form->addRow(QStringLiteral("Tipo Documento (*)"), cbTipoDoc);
    eDescrizione = new QLineEdit(this);
    eDescrizione->setObjectName(QStringLiteral("eDescrizione"));
    bindTextToColumn(eDescrizione, kDocumenti, QStringLiteral("DESCRIZIONE"));
    form->addRow(QStringLiteral("Descrizione (*)"), eDescrizione);
    cbFornitore = new QComboBox(this);
    cbFornitore->setObjectName(QStringLiteral("cbFornitore"));
    form->addRow(QStringLiteral("Fornitore"), cbFornitore);
    eImporto = new QLineEdit(this);
    eImporto->setObjectName(QStringLiteral("eImporto"));
    form->addRow(QStringLiteral("Importo"), eImporto);
    auto makeDate = [this](const QString& name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setMinimumDate(kNoDateDocumentiSel);
        // A single space, because Qt treats an empty special text as none at all and would show
        // 01/01/1900.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDate(kNoDateDocumentiSel);
        return d;
    };
    lbScadDoc = new QLabel(QStringLiteral("Scadenza Doc."), this);
    dtpDataScadDocumento = makeDate(QStringLiteral("dtpDataScadDocumento"));
    form->addRow(lbScadDoc, dtpDataScadDocumento);
    lbScadRata = new QLabel(QStringLiteral("Scadenza Rata"), this);
    dtpDataScadRata = makeDate(QStringLiteral("dtpDataScadRata"));
    dtpDataScadRata->setToolTip(QStringLiteral("Data Scadenza Documento"));
    form->addRow(lbScadRata, dtpDataScadRata);
    eNote = new QPlainTextEdit(this);
    eNote->setObjectName(QStringLiteral("eNote"));
    eNote->setMaximumHeight(80);
    form->addRow(QStringLiteral("Note"), eNote);
    eFormatoFile = new QLineEdit(this);
    eFormatoFile->setObjectName(QStringLiteral("eFormatoFile"));
    eFormatoFile->setReadOnly(true);
    btCarica = new QPushButton(QStringLiteral("CARICA DOCUMENTO"), this);
    btCarica->setObjectName(QStringLiteral("btCarica"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eFormatoFile);
    fileRow->addWidget(btCarica);
    form->addRow(QStringLiteral("File"), fileRow);
    lay->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    btConferma = new QPushButton(QStringLiteral("Conferma"), this);
    btConferma->setObjectName(QStringLiteral("btConferma"));
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    lay->addLayout(buttons);

    // The labels are watched for the double click that clears a date, the date fields for the
    // press that fills in today.
    lbScadDoc->installEventFilter(this);
    lbScadRata->installEventFilter(this);
    dtpDataScadDocumento->installEventFilter(this);
    dtpDataScadRata->installEventFilter(this);

    // Kept as a replaceable function so that the file can be supplied without opening the system
    // dialog. An empty result means the user gave up.
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("CARICA DOCUMENTO"), imagesDbFolder(),
            QStringLiteral("Image Pdf (*.pdf *.PDF *.jpg *.jpeg *.jpe *.jfif *.png)"));
    };

    // Amount and note reach the row on "Conferma".
    binding()
        .add({QStringLiteral("IMPORTO"), eImporto, FieldType::Decimal, {}, 2, QString::fromLatin1(kDecimalKeys)})
        .add({QStringLiteral("NOTE"), eNote, FieldType::Text});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmDocumentiSel::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmDocumentiSel::accept);
    connect(btCarica, &QPushButton::clicked, this, &TfrmDocumentiSel::caricaDocumento);
}

TfrmDocumentiSel::~TfrmDocumentiSel() = default;

// Signals are blocked so that showing a stored date doesn't come back through dateChanged as an
// edit of the row.
void TfrmDocumentiSel::showDate(QDateEdit* edit, const QDate& d) {
    QSignalBlocker b(edit);
    edit->setDate(d.isValid() ? d : kNoDateDocumentiSel);
}

// Runs its body once for each form: a second pass would connect the handlers again and write every
// change twice. A call that finds no row leaves m_loaded false, so a later call can still load.
void TfrmDocumentiSel::loadFromRow() {
    NamedQuery* q = editedQuery();
    // Without a row there is nothing to edit: the fields stay empty and keep
    // nothing, as a bound field does.
    if (!q || m_loaded || (q->state() == NamedQuery::State::Browse && q->currentRow() < 0))
        return;
    m_loaded = true;
    // The title label's text doubles as the owner's table name: it selects the document types,
    // decides on the instalment date and is written in the alerts. It must therefore be set before
    // the first load.
    m_logic = std::make_unique<DocumentiSelLogic>(*q, lbTable->text());
    // Only a new row gets its id here. An existing one is left browsing, so merely opening it
    // doesn't start an edit.
    if (q->state() == NamedQuery::State::Insert)
        m_logic->ensureId();
    DocumentiSelLogic& l = *m_logic;

    const QStringList types = l.documentTypes();
    {
        QSignalBlocker b(cbTipoDoc);
        cbTipoDoc->clear();
        cbTipoDoc->addItems(types);
        cbTipoDoc->setCurrentIndex(l.typeIndex(types));
    }
    {
        QSignalBlocker b(cbFornitore);
        cbFornitore->clear();
        // Entry 0 is blank and means no supplier; the handler below relies on this position.
        cbFornitore->addItem(QString());
        const auto rows = ListSource(QStringLiteral("ANACLIFOR"), QStringLiteral("c"))
                              .distinct(false)
                              .columns(QStringLiteral("c.ID"), QStringLiteral("c.NOME_BREVE"))
                              .orderBy(QStringLiteral("c.NOME_BREVE, c.ID"))
                              .rows();
        for (const QVariantList& r : rows)
            cbFornitore->addItem(r.value(1).toString(), r.value(0));
        const int at = cbFornitore->findData(l.value(QStringLiteral("FORNITORE")).toLongLong());
        // A stored supplier that is no longer in the list also shows as blank, but the row keeps
        // its id until the user picks another entry.
        cbFornitore->setCurrentIndex(l.value(QStringLiteral("FORNITORE")).isEmpty() || at < 0 ? 0 : at);
    }
    eDescrizione->setText(l.value(QStringLiteral("DESCRIZIONE")));
    eFormatoFile->setText(l.value(QStringLiteral("FORMATO_FILE")));
    showDate(dtpDataScadDocumento, l.dueDate());
    showDate(dtpDataScadRata, l.instalmentDate());
    updateInstalment();

    // The handlers are connected after the fields are filled, so loading doesn't reach the
    // setters. The instalment fields are refreshed after each choice because their visibility may
    // depend on the type just written.
    connect(cbTipoDoc, &QComboBox::activated, this, [this](int i) {
        m_logic->chooseType(cbTipoDoc->itemText(i));
        updateInstalment();
    });
    connect(cbFornitore, &QComboBox::activated, this, [this](int i) {
        if (!m_logic->chooseSupplier(i > 0 ? cbFornitore->itemData(i) : QVariant(), cbFornitore->itemText(i))) {
            // Refused: the list shows the supplier the row still has.
            const QString kept = m_logic->value(QStringLiteral("FORNITORE"));
            const int at = kept.isEmpty() ? -1 : cbFornitore->findData(kept.toLongLong());
            cbFornitore->setCurrentIndex(at < 0 ? 0 : at);
        }
        // chooseSupplier() may have rewritten the description, so it is read again. setText()
        // doesn't emit textEdited, and the text isn't sent back to the row.
        eDescrizione->setText(m_logic->value(QStringLiteral("DESCRIZIONE")));
    });
    connect(eDescrizione, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->setDescription(t); });
    connect(dtpDataScadDocumento, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_logic->setDueDate(d == kNoDateDocumentiSel ? QDate() : d);
    });
    connect(dtpDataScadRata, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_logic->setInstalmentDate(d == kNoDateDocumentiSel ? QDate() : d);
    });
}

void TfrmDocumentiSel::updateInstalment() {
    const bool v = m_logic && m_logic->instalmentVisible();
    lbScadRata->setVisible(v);
    dtpDataScadRata->setVisible(v);
}

// Loading waits for the first show, not the constructor, because the table name is put in lbTable
// after construction.
void TfrmDocumentiSel::showEvent(QShowEvent* e) {
    loadFromRow();
    EditorForm::showEvent(e);
}

bool TfrmDocumentiSel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && (o == lbScadDoc || o == lbScadRata)) {
        QDateEdit* edit = o == lbScadDoc ? dtpDataScadDocumento : dtpDataScadRata;
        // Signals are left on here, unlike in showDate(): dateChanged is what empties the column.
        edit->setDate(kNoDateDocumentiSel);   // the column goes back to empty
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress && (o == dtpDataScadDocumento || o == dtpDataScadRata)) {
        auto* edit = static_cast<QDateEdit*>(o);
        // Only a field without a date is filled, so pressing on one that has a date doesn't
        // replace it. The new date reaches the row through dateChanged, and the press then goes on
        // to the base class's filter.
        if (edit->date() == kNoDateDocumentiSel)
            edit->setDate(Clock::today());
    }
    return EditorForm::eventFilter(o, e);
}

void TfrmDocumentiSel::caricaDocumento() {
    // Covers a call made before the form was shown; after the first load it does nothing.
    loadFromRow();
    if (!m_logic)
        return;
    const QStringList missing = m_logic->missingItems(true);
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return;
    }
    const QString file = chooseFile ? chooseFile() : QString();
    if (file.isEmpty())
        return;
    m_logic->storeFile(file);
    // Read back from the row whatever the result, so after a failure the field still shows the
    // format the row holds.
    eFormatoFile->setText(m_logic->value(QStringLiteral("FORMATO_FILE")));
}

// The company is left out here, so a document without a file can do without one.
QStringList TfrmDocumentiSel::missingItems() const {
    return m_logic ? m_logic->missingItems(false) : QStringList();
}

void TfrmDocumentiSel::saveChanges() {
    if (m_logic)
        m_logic->writeAlerts();
}

// Once the user has agreed to drop the changes this reports none, so code that asks again while
// the form closes doesn't raise the question a second time.
bool TfrmDocumentiSel::hasPendingChanges() const {
    return !m_confirmedCancel && EditorForm::hasPendingChanges();
}

void TfrmDocumentiSel::reject() {
    if (hasPendingChanges() &&
        !askYesNo(QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?")))
        return;
    // Must be set before the base class's reject(), which may ask hasPendingChanges() itself.
    m_confirmedCancel = true;
    EditorForm::reject();   // the rollback drops the stored file's work, and the file with it
}

} // namespace orv::land
