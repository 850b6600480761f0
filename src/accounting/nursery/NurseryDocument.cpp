/*
 * Holds one nursery document in memory while its rows are edited in a single open transaction. The
 * document has no header record: type, company, date, number and party are repeated on each
 * DOCUMENTI_GEST line, so the setters go through updateDoc() to rewrite them all. open() or
 * startNew() comes first; each write then passes through writeStep(), and reload() rebuilds the
 * lines and totals from the database. confirm() and close() commit through finish(), which settles
 * the number. The printing functions at the end read the database, not this object.
 */
#include "NurseryDocument.h"

#include "accounting/DocumentPrint.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/records/DocumentNumbering.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include "base/LineMoney.h"

namespace orv::accounting::nursery {

namespace {

const QString kTable = QStringLiteral("DOCUMENTI_GEST");
const QString kObservations = QStringLiteral("Osservazioni");
ColumnRef observationsColumn() { return ColumnRef{DbRole::Main, QStringLiteral("BARBATELLE"), QStringLiteral("OSSERVAZIONI")}; }

// The toolkit's update tells a database error by returning false; here it
// must fail the whole action, never let its unit of work commit without it.
void mustUpdate(const QString& table, const Assignments& set, const Where& where, Rows expect = Rows::Any) {
    // The exception is what makes writeStep() undo its savepoint, and what makes finish() stop
    // before its commit.
    if (!updateWhere(table, set, where, expect))
        throw DbError(QStringLiteral("Impossibile modificare il documento"));
}

// Selects by the internal number, so an update through it reaches the whole document and keeps the
// repeated header columns equal on its lines.
Where documentRows(const QString& nDoc) { return Where().eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDoc); }

// An id of 0 or less means no choice in this code and is stored as null, not as a reference to a
// record 0.
QVariant keyOrNull(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

// A preset id kept only when the account has the record.
qint64 existing(const char* table, qint64 id) {
    if (id <= 0)
        return 0;
    // Counts the records with this id and compares with a zero Decimal. For an id the table lacks
    // the answer is 0, which missingItems() later reports as a missing field instead of letting a
    // dead reference be stored.
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QString::fromLatin1(table),
                               Where().eq(QStringLiteral("ID"), id)) > Decimal()
               ? id
               : 0;
}

// The order by variety is relied on: reload() starts a new summary entry whenever the name
// changes, so another order would split one variety into several. The inner join leaves out lines
// whose plant is not found under the account, while a plant without a variety stays, with an empty
// name.
const char* const kLinesSql =
    "SELECT D.ID, D.BARBATELLE, D.QUANTITA_ART, D.UM, D.NOTE, B.FILARE, B.CLONE, B.CATEGORIA, B.NOME_APZ_INTERNO, "
    "B.POSIZIONE_CLONE, B.OSSERVAZIONI, B.COD_PIANTA, V.NOME_VARIETA "
    "FROM DOCUMENTI_GEST D JOIN BARBATELLE B ON B.ID = D.BARBATELLE AND B.ACCOUNT = :ACCOUNT "
    "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
    "WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :NDOCINT ORDER BY V.NOME_VARIETA, D.ID";

// Null, empty and blank all come back as an empty string, so callers need just one test.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A whole number of bundles above 0 typed as text, or 0. A count longer
// than the integer digits a document line's quantity and an e-invoice keep
// is no quantity either.
qint64 bundles(const QString& typed, bool* ok) {
    // toLongLong() refuses an empty text, letters and decimals such as "12,5". The number is
    // returned even when it is refused afterwards, so callers must look at ok: "0" gives 0 with ok
    // false, and so does a count with too many digits.
    const qint64 n = typed.trimmed().toLongLong(ok);
    if (*ok && (n <= 0 || QString::number(n).size() > kInvoiceIntegerDigits))
        *ok = false;
    return n;
}

// A number of bundles asked through the figure prompt: a text that is no
// figure, or a negative one, is refused at once naming the field; a figure
// with decimals is no number of bundles (told). nullopt: cancelled, refused
// or left empty.
std::optional<QString> askedBundles(const QString& title) {
    // Asks with the full scale of Decimal so that decimals survive to the test below and are
    // refused in words about quantity. 2.5 differs from its rounding and is refused; 7.00 equals
    // it and comes back as "7". A plain 0 passes here, so callers still run the answer through
    // bundles().
    const std::optional<TakenFigure> t = askFigureForColumn(title, QStringLiteral("Quantità"), QStringLiteral("Quantità"),
                                                            ColumnRef{}, {}, Decimal::kScale);
    if (!t || t->empty)
        return std::nullopt;
    if (t->value.rounded(0) != t->value) {
        Prompter::instance().message(NurseryDocumentLogic::quantityInvalidText(t->text), Prompter::Kind::Error);
        return std::nullopt;
    }
    return QString::number(t->value.toInteger());
}

} // namespace

// Without a current installation the defaults of Presets stand, and a setting that is absent falls
// back to the same defaults, because each one is passed as the value to use.
Presets Presets::fromSettings() {
    Presets p;
    if (!Installation::hasCurrent())
        return p;
    const Installation& i = Installation::current();
    p.azienda = i.number(QStringLiteral("Barbatelle/AziendaVendita"), int(p.azienda));
    p.causale = i.number(QStringLiteral("Barbatelle/CausaleVendita"), int(p.causale));
    p.cliente = i.number(QStringLiteral("Barbatelle/ClienteVendita"), int(p.cliente));
    return p;
}

// These exact texts are stored in TIPO_DOC and compared in isSupplierType(), typeLook() and
// chooseType(). A type added here alone would be treated as moving no stock and would receive no
// presets. The first entry is the empty choice.
QStringList documentTypeChoices() {
    return {QString(),
            QStringLiteral("FATTURA"),
            QStringLiteral("FATTURA FOR"),
            QStringLiteral("NOTA CREDITO"),
            QStringLiteral("NOTA CREDITO FOR"),
            QStringLiteral("DDT"),
            QStringLiteral("DDT FOR"),
            QStringLiteral("PROFORMA"),
            QStringLiteral("CARICO MAG"),
            QStringLiteral("SCARICO MAG")};
}

// Decides who gives the number: for these types the user types the one on the supplier's paper,
// for the others finish() assigns it. CARICO MAG brings goods in but is not among them, so it is
// numbered as an own document.
bool isSupplierType(const QString& tipo) {
    return tipo == QLatin1String("FATTURA FOR") || tipo == QLatin1String("NOTA CREDITO FOR") ||
           tipo == QLatin1String("DDT FOR");
}

// Sorts the types by the way the goods move, not by who issues the paper. A credit note goes the
// opposite way to its invoice: NOTA CREDITO brings goods back and loads, NOTA CREDITO FOR sends
// them back and unloads. PROFORMA and the empty type move nothing. The azione text is also what is
// stored in AZIONE.
TypeLook typeLook(const QString& tipo) {
    static const QStringList loads{QStringLiteral("FATTURA FOR"), QStringLiteral("DDT FOR"),
                                   QStringLiteral("CARICO MAG"), QStringLiteral("NOTA CREDITO")};
    static const QStringList unloads{QStringLiteral("FATTURA"), QStringLiteral("DDT"), QStringLiteral("SCARICO MAG"),
                                     QStringLiteral("NOTA CREDITO FOR")};
    if (loads.contains(tipo))
        return {QStringLiteral("+ CARICO"), QStringLiteral("+ CARICO MAG."), QColor(Qt::darkGreen)};
    if (unloads.contains(tipo))
        return {QStringLiteral("- SCARICO"), QStringLiteral("- SCARICO MAG."), QColor(Qt::red)};
    return {QStringLiteral("NON MOVIMENTA"), QStringLiteral("..."), QColor(Qt::white)};
}

bool PlantFilter::isEmpty() const {
    return filare.trimmed().isEmpty() && varieta.trimmed().isEmpty() && clone.trimmed().isEmpty() &&
           appezzamento.trimmed().isEmpty();
}

// The four conditions must all hold, and a blank one always does. Each looks for its text anywhere
// in the field whatever the case, so "mer" finds MERLOT. A plant whose field is null fails a
// condition that asks for something.
bool plantMatches(const QVariantMap& plant, const PlantFilter& f) {
    const auto has = [&](const char* field, const QString& wanted) {
        const QString w = wanted.trimmed();
        return w.isEmpty() || text(plant.value(QString::fromLatin1(field))).toUpper().contains(w.toUpper());
    };
    return has("FILARE", f.filare) && has("NOME_VARIETA", f.varieta) && has("CLONE", f.clone) &&
           has("NOME_APZ_INTERNO", f.appezzamento);
}

// Reads the account's plants whole and filters them in memory, so the order by variety is kept and
// plantMatches() is the one rule of what matches. A plant without a variety appears as long as no
// variety is asked for.
QList<QVariantMap> plants(const PlantFilter& f) {
    const QList<QVariantMap> all = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT B.ID, B.FILARE, B.CLONE, B.CATEGORIA, B.NOME_APZ_INTERNO, B.POSIZIONE_CLONE, "
                       "B.COD_PIANTA, B.OSSERVAZIONI, B.UM, V.NOME_VARIETA FROM BARBATELLE B "
                       "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
                       "WHERE B.ACCOUNT = :ACCOUNT ORDER BY V.NOME_VARIETA, B.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    if (f.isEmpty())
        return all;
    QList<QVariantMap> out;
    for (const QVariantMap& p : all)
        if (plantMatches(p, f))
            out << p;
    return out;
}

// ---- The document ----------------------------------------------------------------

NurseryDocumentLogic::NurseryDocumentLogic() = default;

// A unit still active here was never committed by finish(), so its writes are dropped. The
// exception is swallowed because one that leaves a destructor ends the program.
NurseryDocumentLogic::~NurseryDocumentLogic() {
    if (m_unit && m_unit->active()) {
        try {
            m_unit->rollback();
        } catch (...) {
        }
    }
}

// Keeps an active unit, so that the edits of one document add up in the same transaction, and
// replaces one that has been committed or rolled back.
void NurseryDocumentLogic::begin() {
    if (!m_unit || !m_unit->active())
        m_unit = std::make_unique<UnitOfWork>();
}

// One write of the document in the open unit, under a savepoint: a database
// error undoes the write alone, is told as "Errore " + its text and answers
// false.
bool NurseryDocumentLogic::writeStep(const std::function<void()>& write) {
    begin();
    // The inner block undoes the savepoint for any exception. The outer one turns just a DbError
    // into a message and false; anything else goes on to the caller, with the write already
    // undone. Earlier writes of the same unit are kept in either case.
    try {
        UnitOfWork::Savepoint sp(*m_unit);
        try {
            write();
        } catch (...) {
            sp.undo();
            throw;
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Loads an existing document only when mode is kModifica; any other mode starts a new one and
// ignores internal. As the header lives on the lines, a number that has no lines gives false.
bool NurseryDocumentLogic::open(const QString& mode, const QString& internal) {
    frmSTATO = mode;
    fgUpdateDoc = true;
    lbInsMod = QString::fromLatin1(kIdle);
    m_changed = false;
    if (mode != QLatin1String(kModifica)) {
        startNew();
        return true;
    }
    nDocInterno = internal.trimmed();
    // The header is taken from the line with the lowest ID. Ordering before FIRST 1 makes the
    // answer the same each time, whatever order the database would return the lines in.
    const QList<QVariantMap> head = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 TIPO_DOC, AZIENDA, CLI_FOR, DATA_DOC, NUMERO_DOC, SESSIONALE, CAUSALE "
                       "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("NDOCINT"), nDocInterno}});
    if (head.isEmpty())
        return false;
    const QVariantMap& h = head.first();
    tipoDoc = text(h.value(QStringLiteral("TIPO_DOC")));
    azienda = h.value(QStringLiteral("AZIENDA")).toLongLong();
    cliFor = h.value(QStringLiteral("CLI_FOR")).toLongLong();
    dataDoc = h.value(QStringLiteral("DATA_DOC")).toDate();
    nDoc = text(h.value(QStringLiteral("NUMERO_DOC")));
    sessionale = text(h.value(QStringLiteral("SESSIONALE")));
    causale = h.value(QStringLiteral("CAUSALE")).toLongLong();
    // The type of a stored document stays fixed, since its number and stock movement depend on it.
    // The number can be edited just for supplier types, the rule chooseType() follows as well.
    tipoEnabled = false;
    look = typeLook(tipoDoc);
    nDocEnabled = isSupplierType(tipoDoc);
    reload();
    return true;
}

// Resets the header and takes a fresh internal number, so the reload() below finds no lines and
// serves to empty the lists and the total. It does not end an open unit: confirm() has already
// committed and dropped its own before calling this.
void NurseryDocumentLogic::startNew() {
    frmSTATO = QString::fromLatin1(kInserimento);
    azienda = causale = cliFor = 0;
    nDoc.clear();
    sessionale.clear();
    dataDoc = Clock::today();
    tipoDoc.clear();
    tipoEnabled = true;
    nDocEnabled = false;
    nDocInterno = QString::number(getUniqueID());
    look = typeLook(QString());
    m_changed = false;
    reload();
    // confirm() turns this flag off while it saves, and the new document must accept header
    // changes again.
    fgUpdateDoc = true;
}

void NurseryDocumentLogic::chooseType(const QString& tipo) {
    tipoDoc = tipo;
    // Changing the type always replaces the number: a supplier type empties it so that the user
    // must type one.
    if (isSupplierType(tipo)) {
        nDocEnabled = true;
        nDoc.clear();
    } else {
        nDocEnabled = false;
        // A provisional number until finish() gives the real one: internal number 1234 gives
        // "-1234". It is not blank and reads as a number, so lines can be inserted meanwhile, and
        // its minus sign sets it apart from an assigned number.
        nDoc = QStringLiteral("-") + nDocInterno;
    }
    look = typeLook(tipo);
    // These two lists follow the other party, not the stock movement, which is why NOTA CREDITO
    // FOR stands with the loads here although typeLook() unloads it. PROFORMA is in neither, so it
    // keeps the company, reason and party already chosen.
    static const QStringList supplierLoads{QStringLiteral("FATTURA FOR"), QStringLiteral("NOTA CREDITO FOR"),
                                           QStringLiteral("CARICO MAG"), QStringLiteral("DDT FOR")};
    static const QStringList sales{QStringLiteral("FATTURA"), QStringLiteral("NOTA CREDITO"),
                                   QStringLiteral("SCARICO MAG"), QStringLiteral("DDT")};
    if (supplierLoads.contains(tipo)) {
        causale = existing("CAUSALI", 900);
    } else if (sales.contains(tipo)) {
        const Presets p = Presets::fromSettings();
        // The sale presets overwrite what was chosen before. A preset whose record the account
        // lacks becomes 0, and insertLine() then asks for that field.
        azienda = existing("AZIENDA", p.azienda);
        causale = existing("CAUSALI", p.causale);
        cliFor = existing("ANACLIFOR", p.cliente);
    }
    // Called once after all fields are set, so that existing lines receive the new type and its
    // presets in one write.
    updateDoc();
}

// This setter and those after it keep the value in memory and let updateDoc() decide whether there
// is anything to write. On a document without lines the value just waits for insertLine(), which
// copies the whole header into the new row.
void NurseryDocumentLogic::setAzienda(qint64 id) {
    azienda = id;
    updateDoc();
}
void NurseryDocumentLogic::setDataDoc(const QDate& d) {
    dataDoc = d;
    updateDoc();
}
void NurseryDocumentLogic::setNDoc(const QString& n) {
    nDoc = n.trimmed();
    updateDoc();
}
void NurseryDocumentLogic::setCausale(qint64 id) {
    causale = id;
    updateDoc();
}
bool NurseryDocumentLogic::setSessionale(const QString& s) {
    // The series field holds nine characters; a longer one is refused.
    if (const QString no = overlongText(QStringLiteral("Sessionale"), s.trimmed(), kSessionaleLength); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    sessionale = s.trimmed();
    updateDoc();
    return true;
}
void NurseryDocumentLogic::setCliFor(qint64 id) {
    cliFor = id;
    updateDoc();
}

// Writes the header to every line of the document. It does nothing while confirm() is saving, or
// when there are no lines to carry a header. Apart from the type and its AZIONE, a field is
// included only when it holds something usable, so clearing one on screen leaves the stored value
// in place.
void NurseryDocumentLogic::updateDoc() {
    if (!fgUpdateDoc || lines.isEmpty() || nDocInterno.isEmpty())
        return;
    Assignments set{{QStringLiteral("TIPO_DOC"), tipoDoc}};
    if (azienda > 0)
        set << qMakePair(QStringLiteral("AZIENDA"), QVariant(azienda));
    if (dataDoc.isValid()) {
        set << qMakePair(QStringLiteral("DATA_DOC"), QVariant(dataDoc));
        // The year is stored beside the date and must change with it.
        set << qMakePair(QStringLiteral("ANNO"), QVariant(dataDoc.year()));
    }
    bool numeric = false;
    // NUMERO_DOC takes a number, so a text such as "12/A" or an empty one is left out and the
    // stored number stays.
    const qint64 n = nDoc.toLongLong(&numeric);
    if (numeric)
        set << qMakePair(QStringLiteral("NUMERO_DOC"), QVariant(n));
    // An emptied series is not written at this point; finish() stores null for it when the
    // document is saved.
    if (!sessionale.isEmpty())
        set << qMakePair(QStringLiteral("SESSIONALE"), QVariant(sessionale));
    if (causale > 0)
        set << qMakePair(QStringLiteral("CAUSALE"), QVariant(causale));
    // A stored line always has its party: a cleared one keeps the lines' own.
    if (cliFor > 0)
        set << qMakePair(QStringLiteral("CLI_FOR"), QVariant(cliFor));
    set << qMakePair(QStringLiteral("AZIONE"), QVariant(typeLook(tipoDoc).azione));
    if (!writeStep([&] {
            mustUpdate(kTable, set, documentRows(nDocInterno));
        }))
        return;
    m_changed = true;
    reload();
    // This text is also read as a state: while it still equals kIdle, close() asks whether to
    // leave without having done anything.
    lbInsMod = QStringLiteral("MODIFICATA TESTA DOCUMENTO");
}

// Rebuilds the three members together, so the lines, the summary and the total describe the same
// reading. It replaces the Line objects, so a pointer obtained from line() must not be used
// afterwards.
void NurseryDocumentLogic::reload() {
    lines.clear();
    summary.clear();
    total = Decimal();
    if (nDocInterno.isEmpty())
        return;
    const QList<QVariantMap> rows =
        DBData::instance().readRows(DbRole::Main, QString::fromLatin1(kLinesSql),
                                    {{QStringLiteral("ACCOUNT"), accountUtente()},
                                     {QStringLiteral("NDOCINT"), nDocInterno}});
    for (const QVariantMap& r : rows) {
        Line l;
        l.id = r.value(QStringLiteral("ID")).toLongLong();
        l.plant = r.value(QStringLiteral("BARBATELLE")).toLongLong();
        l.nomeVarieta = text(r.value(QStringLiteral("NOME_VARIETA")));
        l.filare = text(r.value(QStringLiteral("FILARE")));
        l.clone = text(r.value(QStringLiteral("CLONE")));
        l.categoria = text(r.value(QStringLiteral("CATEGORIA")));
        l.appezzamento = text(r.value(QStringLiteral("NOME_APZ_INTERNO")));
        l.posizione = text(r.value(QStringLiteral("POSIZIONE_CLONE")));
        l.codPianta = text(r.value(QStringLiteral("COD_PIANTA")));
        l.osservazioni = text(r.value(QStringLiteral("OSSERVAZIONI")));
        l.note = text(r.value(QStringLiteral("NOTE")));
        l.um = text(r.value(QStringLiteral("UM")));
        // The summary and the total are computed with every line: a
        // quantity past what the program computes with refuses the document
        // naming its line, never counted as 0.
        l.qta = db::figureFor(r.value(QStringLiteral("QUANTITA_ART")),
                              QStringLiteral("«Quantità» della riga «%1» del documento %2").arg(l.nomeVarieta, nDocInterno));
        lines << l;
        // The lines come by variety: the summary follows them.
        if (summary.isEmpty() || summary.last().nomeVarieta != l.nomeVarieta)
            summary << VarietySum{l.nomeVarieta, Decimal()};
        // The last entry is the current line's variety by now. Lines of 10 and 5 for one variety
        // and 20 for the next give a summary of 15 and 20, and a total of 35.
        summary.last().qta += l.qta;
        total += l.qta;
    }
}

// The pointer leads into lines and lasts until the next reload(). That is why callers copy the
// variety or the plant they need before they write.
const Line* NurseryDocumentLogic::line(qint64 id) const {
    for (const Line& l : lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

// Lists what a line needs before it can be stored, in the order the message shows it. The
// provisional number of an own document counts as filled. The quantity is tested just for blank or
// "0"; other wrong texts, "00" included, are left for bundles() to refuse.
QStringList NurseryDocumentLogic::missingItems(const QString& qta) const {
    QStringList m;
    if (tipoDoc.isEmpty())
        m << QStringLiteral("Tipo Documento");
    if (azienda <= 0)
        m << QStringLiteral("Azienda");
    if (nDoc.trimmed().isEmpty())
        m << QStringLiteral("Numero Documento");
    if (causale <= 0)
        m << QStringLiteral("Causale");
    if (cliFor <= 0)
        m << QStringLiteral("Fornitore");
    if (qta.trimmed().isEmpty() || qta.trimmed() == QLatin1String("0"))
        m << QStringLiteral("Quantità");
    return m;
}

QString NurseryDocumentLogic::missingText(const QStringList& items) {
    QString t = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n");
    for (const QString& i : items)
        t += QStringLiteral("- ") + i + QLatin1Char('\n');
    return t;
}

// Answers the new line's ID, or 0 when a check fails, the user declines or the write fails. The
// checks come before the question about a repeated plant, so the user is not asked about a line
// that could not be stored anyway.
qint64 NurseryDocumentLogic::insertLine(qint64 plant, const QString& qta) {
    Prompter& p = Prompter::instance();
    const QStringList missing = missingItems(qta);
    if (!missing.isEmpty()) {
        p.message(missingText(missing), Prompter::Kind::Error);
        return 0;
    }
    bool ok = false;
    const qint64 n = bundles(qta, &ok);
    if (!ok) {
        p.message(quantityInvalidText(qta), Prompter::Kind::Error);
        return 0;
    }
    bool numeric = false;
    // missingItems() accepts any text that is not blank, so "12/A" gets this far and is refused
    // here as a missing number.
    const qint64 number = nDoc.toLongLong(&numeric);
    if (!numeric) {
        p.message(missingText({QStringLiteral("Numero Documento")}), Prompter::Kind::Error);
        return 0;
    }
    // Reads the plant under the account, so an id that is unknown or belongs to another account is
    // refused. The same row gives the unit of measure to store and the variety for the messages.
    const QList<QVariantMap> found = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT B.ID, B.UM, V.NOME_VARIETA FROM BARBATELLE B "
                       "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
                       "WHERE B.ACCOUNT = :ACCOUNT AND B.ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), plant}});
    if (found.isEmpty()) {
        p.message(QStringLiteral("Nessun Record Selezionato"), Prompter::Kind::Warning);
        return 0;
    }
    const QString variety = text(found.first().value(QStringLiteral("NOME_VARIETA")));
    // The same plant may stand on several lines if the user agrees. The loop stops at the first
    // match, so the question comes once even when the plant is there three times.
    for (const Line& l : lines)
        if (l.plant == plant) {
            if (!p.question(QStringLiteral("LA VARIETA ") + variety +
                            QStringLiteral("\n\n\tè già PRESENTE\n\tin questo DOCUMENTO.\n\tVuoi INSERIRLO COMUNQUE ?")))
                return 0;
            break;
        }
    // The row carries the full header as well as the line, because the next open() reads the
    // header back from a line. The number may be provisional at this stage; finish() rewrites it.
    QVariantMap v{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("DATA_DOC"), dataDoc},
                  {QStringLiteral("AZIENDA"), azienda},
                  {QStringLiteral("ANNO"), dataDoc.year()},
                  {QStringLiteral("TIPO_DOC"), tipoDoc},
                  {QStringLiteral("NUMERO_DOC"), number},
                  {QStringLiteral("SESSIONALE"), sessionale.isEmpty() ? QVariant() : QVariant(sessionale)},
                  {QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno},
                  {QStringLiteral("CLI_FOR"), cliFor},
                  {QStringLiteral("CAUSALE"), keyOrNull(causale)},
                  {QStringLiteral("PAGAMENTO"), 900},
                  {QStringLiteral("UM"), found.first().value(QStringLiteral("UM"))},
                  {QStringLiteral("BARBATELLE"), plant},
                  {QStringLiteral("AZIONE"), typeLook(tipoDoc).azione},
                  {QStringLiteral("PERIODO_RIF"), periodoRif(dataDoc)}};
    // The bundles as a line's quantity, through the one routine of a line's
    // money: no price yet (the document form may give it one).
    v.insert(LineMoney::priced(Decimal(), Decimal(n)).columns(Decimal()));
    qint64 id = 0;
    if (!writeStep([&] {
            // The map's keys serve both as column names and as parameter names, in the same order,
            // so a field added to v reaches the statement by itself. The values travel as bound
            // parameters.
            const QStringList cols = v.keys();
            const QVariantList back = DBData::instance().writeReturning(
                DbRole::Main,
                QStringLiteral("INSERT INTO DOCUMENTI_GEST (") + cols.join(QStringLiteral(", ")) +
                    QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(") RETURNING ID"),
                v);
            // The new ID comes from the insert itself through RETURNING. An empty answer leaves 0,
            // which callers read as no line.
            id = back.isEmpty() ? 0 : back.first().toLongLong();
        }))
        return 0;
    m_changed = true;
    reload();
    lbInsMod = (frmSTATO == QLatin1String(kModifica) ? QStringLiteral("Ultimo Articolo MODIFICATO: ")
                                                      : QStringLiteral("Ultimo Articolo INSERITO: ")) +
               variety;
    return id;
}

// Asks for the quantity first, under the variety's name, and then leaves the header checks and the
// insertion to insertLine(). A plant that is not found gives a title without a name and is refused
// there.
qint64 NurseryDocumentLogic::addPlant(qint64 plant) {
    QString variety;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT V.NOME_VARIETA FROM BARBATELLE B "
                            "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
                            "WHERE B.ACCOUNT = :ACCOUNT AND B.ID = :ID"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), plant}}))
        variety = text(r.value(QStringLiteral("NOME_VARIETA")));
    const std::optional<QString> answer = askedBundles(QStringLiteral("INSERIMENTO ") + variety);
    if (!answer)
        return 0;
    bool ok = false;
    // Only ok is of interest here; the number is dropped because insertLine() parses the text
    // again.
    bundles(*answer, &ok);
    if (!ok) {
        Prompter::instance().message(quantityInvalidText(*answer), Prompter::Kind::Error);
        return 0;
    }
    return insertLine(plant, answer->trimmed());
}

// Adds up the amounts of the document's lines and writes the totals on each of them, as they are
// header figures too. It reads from the database, so it must run after the changed line has been
// written and inside the same writeStep().
void NurseryDocumentLogic::rewriteTotals() {
    DocumentMoney money;
    bool priced = false;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT IMPORTO_ART, ALIQUOTA_IVA_ART, TIPO_ESENZIONE_IVA FROM DOCUMENTI_GEST "
                            "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}})) {
        const QVariant amount = r.value(QStringLiteral("IMPORTO_ART"));
        // A stored amount of 0 counts as priced, a null one does not. When no line has an amount
        // the totals are left as they are, so a document of bare quantities does not gain totals
        // of 0.
        priced = priced || !amount.isNull();
        const QString of = QStringLiteral(" di una riga del documento %1").arg(nDocInterno);
        money.add(db::figureFor(amount, QStringLiteral("«Importo»") + of),
                  db::figureFor(r.value(QStringLiteral("ALIQUOTA_IVA_ART")), QStringLiteral("«Aliquota IVA»") + of),
                  r.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString());
    }
    if (!priced)
        return;
    mustUpdate(kTable,
               {{QStringLiteral("TOTALE_IMPONIBILE_DOC"), money.taxable().toVariant()},
                {QStringLiteral("TOTALE_IMPOSTA_DOC"), money.tax().toVariant()},
                {QStringLiteral("TOTALE_DOCUMENTO"), money.total().toVariant()}},
               documentRows(nDocInterno));
}

// Answers true only when the new quantity has been stored. The variety is copied at once, because
// reload() replaces the line that l points to and the final message still needs the name.
bool NurseryDocumentLogic::changeQuantity(qint64 lineId) {
    const Line* l = line(lineId);
    if (!l)
        return false;
    const QString variety = l->nomeVarieta;
    const std::optional<QString> answer = askedBundles(QStringLiteral("MODIFICA quantità ") + variety);
    if (!answer)
        return false;
    bool ok = false;
    const qint64 n = bundles(*answer, &ok);
    if (!ok) {
        Prompter::instance().message(quantityInvalidText(*answer), Prompter::Kind::Error);
        return false;
    }
    if (!writeStep([&] {
            // The line's money follows its quantity at the price it was
            // agreed at, should the document form have given it one.
            const Where row = Where().eq(QStringLiteral("ID"), lineId).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno);
            // Line carries no prices, so they are read again here. Reading inside the write means
            // that a refused figure undoes the whole step.
            const QList<QVariantMap> was = DBData::instance().readRows(
                DbRole::Main,
                QStringLiteral("SELECT PREZZO_ART, PREZZO_PIENO, PERC_SCONTO, ALIQUOTA_IVA_ART, TIPO_ESENZIONE_IVA "
                               "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), lineId}});
            const QVariantMap w = was.value(0);
            // A figure of the line past what the program computes with
            // refuses the change naming it: nothing is written.
            const auto figure = [&](const char* column, const char* caption) {
                return db::figureFor(w.value(QString::fromLatin1(column)),
                                     QStringLiteral("«%1» della riga «%2»").arg(QString::fromUtf8(caption), variety));
            };
            const Decimal sconto = figure("PERC_SCONTO", "Sconto %");
            const QVariant pieno = w.value(QStringLiteral("PREZZO_PIENO"));
            // The discount is applied again by priced(), so it must start from the price before
            // discount. With PREZZO_PIENO 10 and a discount of 20 the start is 10. With no
            // PREZZO_PIENO and no discount, a PREZZO_ART of 8 serves. With a discount but no
            // PREZZO_PIENO, an empty Decimal is passed.
            const Decimal agreed = !pieno.isNull() ? figure("PREZZO_PIENO", "Prezzo")
                                   : sconto.isZero() ? figure("PREZZO_ART", "Prezzo")
                                                     : Decimal();
            const QVariantMap money = LineMoney::priced(agreed, Decimal(n), sconto)
                                          .columns(figure("ALIQUOTA_IVA_ART", "Aliquota IVA"),
                                                   w.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString());
            Assignments set;
            // Takes over each column LineMoney gives, so that quantity and amounts are written in
            // one update and agree with each other.
            for (auto it = money.cbegin(); it != money.cend(); ++it)
                set << qMakePair(it.key(), it.value());
            mustUpdate(kTable, set, row, Rows::One);
            // In the same savepoint as the line: if the totals cannot be written, the new quantity
            // is undone with them.
            rewriteTotals();
        }))
        return false;
    m_changed = true;
    reload();
    lbInsMod = QStringLiteral("Ultimo Articolo MODIFICATO: ") + variety;
    return true;
}

// The condition asks for the line's ID and the document's number together, so an ID from another
// document matches nothing. The line leaves the open unit at once, but the deletion lasts only if
// the document is later saved.
bool NurseryDocumentLogic::deleteLine(qint64 lineId) {
    const Line* l = line(lineId);
    if (!l)
        return false;
    const QString variety = l->nomeVarieta;
    if (!writeStep([&] {
            deleteWhere(kTable,
                        Where().eq(QStringLiteral("ID"), lineId).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno),
                        Rows::One);
        }))
        return false;
    m_changed = true;
    lbInsMod = QStringLiteral("ELIMINATO ") + variety;
    reload();
    return true;
}

// Asks for the text and offers the line's own note to start from, not the plant's observations.
// Cancelling stores nothing, while answering no to the second question still stores the text on
// the line.
bool NurseryDocumentLogic::editObservations(qint64 lineId) {
    const Line* l = line(lineId);
    if (!l)
        return false;
    Prompter& p = Prompter::instance();
    const std::optional<QString> answer = askTextForColumn(
        QStringLiteral("Modifica ") + l->nomeVarieta,
        QStringLiteral("Vuoi Inserire/Modificare le OSSERVAZIONI di\n\n") + l->nomeVarieta + QStringLiteral(" - ") +
            l->clone + QStringLiteral("?"),
        kObservations, observationsColumn(), l->note);
    if (!answer)
        return false;
    const bool alsoPlant =
        p.question(QStringLiteral("Vuoi modificare le OSSERVAZIONI\nanche nella Tabella delle MARZE ?"));
    return storeObservations(lineId, *answer, alsoPlant);
}

bool NurseryDocumentLogic::storeObservations(qint64 lineId, const QString& typed, bool alsoPlant) {
    const Line* l = line(lineId);
    if (!l)
        return false;
    // Copied before the write for the plant's update, which is addressed by the plant's ID and not
    // by the line's.
    const qint64 plant = l->plant;
    QString t = typed;
    // An apostrophe becomes one space, so "dell'orto" is kept as "dell orto". The length does not
    // change, so the limit below judges the text that will be stored.
    t.replace(QLatin1Char('\''), QLatin1Char(' '));
    // Longer than the plant or the line keeps: refused, never cut.
    if (const QString no = firstOverlong({{kObservations, t, observationsColumn()},
                                          {kObservations, t, ColumnRef{DbRole::Main, kTable, QStringLiteral("NOTE")}}});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // A blank text clears the note with null. Any other is stored with its outer spaces, since
    // trim is used just for the test.
    const QVariant value = t.trimmed().isEmpty() ? QVariant() : QVariant(t);
    if (!writeStep([&] {
            mustUpdate(kTable, {{QStringLiteral("NOTE"), value}},
                        Where().eq(QStringLiteral("ID"), lineId).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno),
                        Rows::One);
            if (alsoPlant)
                updateKeyed(QStringLiteral("BARBATELLE"), {{QStringLiteral("OSSERVAZIONI"), value}}, plant);
        }))
        return false;
    m_changed = true;
    lbInsMod = QStringLiteral("Modificato Note");
    reload();
    return true;
}

// The document's number and NR_DOC_FINALE, then the commit: an own
// document entered here takes the next number of its sequence (locked, so
// two computers never share one); any other keeps its number.
void NurseryDocumentLogic::finish() {
    begin();
    // Marks the state before numbering. If the save fails, the number and the final texts are
    // undone while the edits made earlier in the unit survive, so the user can try again.
    UnitOfWork::Savepoint attempt(*m_unit);
    try {
        if (!lines.isEmpty()) {
            const QString s = sessionale.trimmed();
            qint64 number = nDoc.toLongLong();
            // Only a new document of an own type draws a number, which replaces the provisional
            // one. A modified document or a supplier one is written back with the number it shows.
            // The number is taken as late as this so that its sequence stays locked for a short
            // time.
            if (frmSTATO == QLatin1String(kInserimento) && !isSupplierType(tipoDoc))
                number = lockNextDocumentNumber(tipoDoc, s, azienda, dataDoc);
            // NR_DOC_FINALE is the number with the series right after it: number 15 with series
            // "/B" gives "15/B". An empty series is stored as null and adds nothing.
            mustUpdate(kTable,
                        {{QStringLiteral("NUMERO_DOC"), number},
                         {QStringLiteral("SESSIONALE"), s.isEmpty() ? QVariant() : QVariant(s)},
                         {QStringLiteral("NR_DOC_FINALE"), QString::number(number) + s}},
                        documentRows(nDocInterno));
            nDoc = QString::number(number);
        }
        m_unit->commit();
    } catch (...) {
        try {
            // The undo can fail as well, for instance on a lost connection. That second error is
            // dropped so that the first, which tells the cause, reaches the caller.
            attempt.undo();
        } catch (...) {
        }
        throw;
    }
}

// Saves the document and goes on with a new, empty one. A false answer means that the user
// declined or the save failed, and the current document stays open with its edits.
bool NurseryDocumentLogic::confirm() {
    Prompter& p = Prompter::instance();
    if (!p.question(QStringLiteral("Vuoi inserire un nuovo Documento ?")))
        return false;
    // Keeps header setters from starting a write of their own while the document is saved. A
    // failure turns the flag on again here, and startNew() does so after a success.
    fgUpdateDoc = false;
    try {
        finish();
    } catch (const std::exception& e) {
        fgUpdateDoc = true;
        // A DbError has its own text; for any other exception what() is shown.
        const auto* db = dynamic_cast<const DbError*>(&e);
        p.message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())), Prompter::Kind::Error);
        return false;
    }
    // The committed unit is dropped, so the next document's first write opens a transaction of its
    // own.
    m_unit.reset();
    startNew();
    lbInsMod = QString::fromLatin1(kIdle);
    return true;
}

// Answers whether the form may close. False means that the user chose to stay or that the save
// failed, in which case the unit remains open for another attempt.
bool NurseryDocumentLogic::close() {
    Prompter& p = Prompter::instance();
    if (lbInsMod == QLatin1String(kIdle) &&
        !p.question(QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?")))
        return false;
    // A new document whose lines were all deleted again is dropped, while an existing one emptied
    // in the same way is saved, since its deletions must last. With nothing changed there is
    // nothing to commit in either case.
    const bool keep = m_changed && (!lines.isEmpty() || frmSTATO == QLatin1String(kModifica));
    if (!keep) {
        if (m_unit && m_unit->active())
            m_unit->rollback();
        m_unit.reset();
        return true;
    }
    try {
        finish();
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        p.message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())), Prompter::Kind::Error);
        return false;
    }
    m_unit.reset();
    m_changed = false;
    return true;
}

// ---- The print --------------------------------------------------------------------

QString printSql() {
    // Builds one address line from an alias: street, postcode, town and the province in brackets.
    // Joining with a null gives null in SQL, so without COALESCE one missing part would blank the
    // whole address. The single arg() fills %1 in all four places.
    auto address = [](const char* a) {
        return QStringLiteral("COALESCE(TRIM(%1.INDIRIZZO), '') || ' - ' || COALESCE(TRIM(%1.CAP), '') || ' - ' || "
                              "COALESCE(TRIM(%1.LOCALITA), '') || ' - (' || COALESCE(TRIM(%1.PROVINCIA), '') || ')'")
            .arg(QLatin1String(a));
    };
    // Company and plant are joined strictly, so a line without either does not print; a missing
    // party, payment, reason or variety leaves its columns null. Until finish() has set
    // NR_DOC_FINALE, the heading falls back on NUMERO_DOC.
    return QStringLiteral(
               "SELECT DISTINCT D.ANNO, "
               "D.TIPO_DOC || '  nr.  ' || COALESCE(D.NR_DOC_FINALE, CAST(D.NUMERO_DOC AS VARCHAR(12))) || '  del  ' || "
               "EXTRACT(DAY FROM D.DATA_DOC) || '.' || EXTRACT(MONTH FROM D.DATA_DOC) || '.' || "
               "EXTRACT(YEAR FROM D.DATA_DOC) AS AZ_NR_DATA_DOC, "
               "D.DATA_EVASIONE, CAST('aaaaa' AS VARCHAR(8)) AS CAST_IVA, D.AZIENDA, "
               "CAST(:AZ_NOME_IMG AS VARCHAR(1000)) AS AZ_NOME_IMG, CAST('' AS VARCHAR(8)) AS FSC_IMG, "
               "AZ.NOME_BREVE AS AZ_NOME_BREVE, AZ.NOME AS AZ_NOME_FISCALE, %1 AS AZ_INDIRIZZO, "
               "'P.IVA ' || COALESCE(AZ.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(AZ.CODICE_FISCALE, '') AS AZ_PI_CF, "
               "'PEC ' || COALESCE(AZ.PEC, '') || ' - SDI   ' || COALESCE(AZ.CODICE_SDI, '') AS AZ_PEC_SDI, "
               "'MAIL  ' || COALESCE(AZ.EMAIL, '') || ' - TEL ' || COALESCE(AZ.TELEFONO, '') AS AZ_MAIL_TEL, "
               "AZ.BANCA, AZ.FILIALE, AZ.IBAN, D.CLI_FOR, CF.NOME_BREVE AS CF_NOME_BREVE, "
               "CF.DENOMINAZIONE AS CF_NOME_FISCALE, %2 AS CF_INDIRIZZO, "
               "'P.IVA ' || COALESCE(CF.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(CF.CODICE_FISCALE, '') AS CF_PI_CF, "
               "'PEC  ' || COALESCE(D.PEC, '') || ' - SDI   ' || COALESCE(D.CODICE_SDI, '') AS CF_PEC_SDI, "
               "'MAIL ' || COALESCE(CF.EMAIL, '') || ' - TEL ' || COALESCE(CF.TELEFONO, '') AS CF_MAIL_TEL, "
               "CF.BANCA AS CF_BANCA, CF.FILIALE AS CF_FILIALE, CF.IBAN AS CF_IBAN, "
               "D.PAGAMENTO, PG.DESCRIZIONE AS NOME_PAG, CAST('aaaaaaaaaaaaaaa' AS VARCHAR(16)) AS DESCRIZIONE_SCADENZE, "
               "D.CAUSALE, CA.DESCRIZIONE AS NOME_CAUSALE, D.UM, D.QUANTITA_ART, B.FILARE, V.NOME_VARIETA, B.CLONE, "
               "B.CATEGORIA, D.NOTE, B.NOME_APZ_INTERNO, B.POSIZIONE_CLONE, B.OSSERVAZIONI, B.COD_PIANTA "
               "FROM DOCUMENTI_GEST D "
               "JOIN BARBATELLE B ON B.ID = D.BARBATELLE AND B.ACCOUNT = :ACCOUNT "
               "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
               "JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
               "LEFT JOIN ANACLIFOR CF ON CF.ID = D.CLI_FOR AND CF.ACCOUNT = :ACCOUNT "
               "LEFT JOIN PAGAMENTI PG ON PG.ID = D.PAGAMENTO AND PG.ACCOUNT = :ACCOUNT "
               "LEFT JOIN CAUSALI CA ON CA.ID = D.CAUSALE AND CA.ACCOUNT = :ACCOUNT "
               "WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :NDOCINT "
               "ORDER BY D.AZIENDA, V.NOME_VARIETA, B.CLONE")
        .arg(address("AZ"), address("CF"));
}

// Groups by the variety's name, as reload() does, so two varieties that share a name add up to one
// row. Lines without a variety form a group of their own with a null name.
QString summarySql() {
    return QStringLiteral(
        "SELECT V.NOME_VARIETA, SUM(D.QUANTITA_ART) AS QUANTITA_ART FROM DOCUMENTI_GEST D "
        "JOIN BARBATELLE B ON B.ID = D.BARBATELLE AND B.ACCOUNT = :ACCOUNT "
        "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
        "WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :NDOCINT GROUP BY V.NOME_VARIETA ORDER BY V.NOME_VARIETA");
}

// Fills the report from two queries: the document's lines, and the bundles per variety. It then
// joins the second to each row of the first. A database error or an empty document is told to the
// user and answers false.
bool PrintDocGestBarba(const QString& nDocInterno, qint64 azienda, bool anteprima, const QString& pdf,
                       QWidget* parent) {
    const QString nDoc = nDocInterno.trimmed();
    // The company's first picture, else the program's logo (a supplier
    // document's rule of the document print does not apply: this print
    // always carries the company).
    const QString logo = documentLogos(QString(), azienda).company;
    reports::ReportModule& module = reports::MDBReport();
    reports::ReportQuery& q = module.query(QStringLiteral("SQLDocBarba"));
    reports::ReportQuery& sum = module.query(QStringLiteral("SQLRiepilogo"));
    try {
        // The module's queries are reached by name and keep what their last use left, so each is
        // closed and its parameters are cleared before it opens again.
        q.close();
        q.setSql(printSql());
        q.clearParams();
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        q.setParam(QStringLiteral("NDOCINT"), nDoc);
        q.setParam(QStringLiteral("AZ_NOME_IMG"), logo);
        q.open();
        sum.close();
        sum.setSql(summarySql());
        sum.clearParams();
        sum.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        sum.setParam(QStringLiteral("NDOCINT"), nDoc);
        sum.open();
    } catch (const DbError& e) {
        q.close();
        sum.close();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    if (!q.rows() || q.rows()->rowCount() == 0) {
        q.close();
        sum.close();
        Prompter::instance().message(kNessunRecordTrovato);
        return false;
    }
    // The logo's picture and the summary per variety beside the statement's
    // columns, for the document's closing box.
    QStringList varieties, bundles;
    // Each figure whole, and a total that leaves none out.
    db::FigureTotal total;
    if (sum.rows())
        for (int r = 0; r < sum.rows()->rowCount(); ++r) {
            // A null sum prints as "0", so that the two lists keep the same length and each count
            // stays beside its variety when they are joined by line breaks.
            const db::StoredFigure n = db::figure(sum.rows()->value(r, QStringLiteral("QUANTITA_ART")));
            varieties << sum.rows()->value(r, QStringLiteral("NOME_VARIETA")).toString();
            bundles << (n.isNull() ? QStringLiteral("0") : n.shown(0));
            total.add(n);
        }
    // A reference to the rows q holds now. They must all be copied before setRows() below puts the
    // new set in their place.
    const reports::MemoryRows& in = *q.rows();
    auto out = std::make_shared<reports::MemoryRows>(
        in.fieldNames() + QStringList{QStringLiteral("AZ_LOGO"), QStringLiteral("RIEPILOGO_VARIETA"),
                                      QStringLiteral("RIEPILOGO_FASCI"), QStringLiteral("FASCI_TOTALI")});
    const QByteArray picture = documentPictureBytes(logo);
    for (int r = 0; r < in.rowCount(); ++r) {
        QVariantList values;
        for (const QString& f : in.fieldNames())
            values << in.value(r, f);
        // These four values follow the order of the four names added to the field list above. They
        // are repeated on every row, so the closing box finds them whichever row it is printed
        // with.
        values << picture << varieties.join(QLatin1Char('\n')) << bundles.join(QLatin1Char('\n'))
               << total.shown(0);
        out->addRow(values);
    }
    q.setRows(out);

    reports::Report& report = module.report(QStringLiteral("ppDocBarba"));
    report.loadFromFile(QStringLiteral("DDTBarba.rtm"));
    return previewAndWritePdf(report, parent, anteprima, pdf);
}

} // namespace orv::accounting::nursery
