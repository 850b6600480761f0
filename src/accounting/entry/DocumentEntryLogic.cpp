/*
 * Keeps one accounting document under entry in memory, its header in m_h and its lines in m_lines,
 * and carries it from opening to confirmation or abandonment. open prepares a new or stored
 * document, the header setters change m_h and pass it through updateDoc to the lines already
 * written, and confirm settles the number, totals and due dates before it commits. The writes
 * share one unit of work, so discard can roll them back together. When another computer's commit
 * collides with confirm, the unit is rolled back and the document is written again in a fresh one,
 * provided the digest taken at opening still matches the stored rows. That is why nDocInterno must
 * be set before the digest is taken, and the digest taken before the document is changed.
 */
#include "DocumentEntryLogic.h"
#include "EntryText.h"

#include "accounting/DocumentNumbers.h"
#include "accounting/DocumentPrint.h"
#include "accounting/DocumentReads.h"
#include "accounting/duedates/DueDateEngine.h"
#include "accounting/duedates/Scadenziario.h"
#include "accounting/records/DocumentChecks.h"
#include "accounting/records/DocumentNumbering.h"
#include "accounting/records/DocumentTypes.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/IdLists.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace orv::accounting {

namespace {

const QString kTable = QStringLiteral("DOCUMENTI_GEST");

// Also used on SCADENZIARIO, which carries the internal number in a column of the same name.
Where documentRows(const QString& nDocInterno) { return Where().eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno); }

// The internal number of a new document abandoned before anything of it was
// stored: the next new document of the run on the same database and account
// takes it again, so cancelling leaves no gap in the numbers.
struct SpareNumber {
    QString database, number;
    qint64 account = 0;
};

// One spare per process, shared by every instance of the logic, so a later abandoned number
// replaces an earlier one.
SpareNumber& spare() {
    static SpareNumber s;
    return s;
}

QString mainDatabase() { return MDBData().params(DbRole::Main).path; }

void keepSpare(const QString& number) { spare() = SpareNumber{mainDatabase(), number, accountUtente()}; }

// Takes the spare number if it still qualifies, otherwise draws a new one. Say 512 was abandoned:
// it comes back only if database and account are the same, the generator has reached at least 512
// and no line of the account carries it.
QString newInternalNumber() {
    // The exchange empties the spare at once, so two documents opened one after the other cannot
    // both receive it, even when the checks below reject it.
    const SpareNumber s = std::exchange(spare(), SpareNumber{});
    bool numeric = false;
    const qint64 n = s.number.toLongLong(&numeric);
    DBData& d = MDBData();
    // The generator is read on the auxiliary connection when that one is open, otherwise on the
    // main one.
    const QSqlDatabase ids = d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main();
    // Given out by this database's generator and still unused.
    if (numeric && s.database == mainDatabase() && s.account == accountUtente() &&
        n <= db::currentId(ids, QStringLiteral("GEN_UNIQUE_ID")) &&
        d.readRows(DbRole::Main,
                   QStringLiteral("SELECT FIRST 1 ID FROM DOCUMENTI_GEST "
                                  "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                   {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), n}})
            .isEmpty())
        return s.number;
    return QString::number(getUniqueID());
}

// Zero and negative keys mean "none chosen" here and are stored as NULL.
QVariant keyOrNull(qint64 v) { return v > 0 ? QVariant(v) : QVariant(); }
// Blank text becomes NULL and other text is stored trimmed, so a column written through this never
// holds only spaces.
QVariant textOrNull(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); }

} // namespace

// Builds the reference period from month and year: 15 March 2024 gives "MAR 2024". The month names
// are fixed in the table, so the stored text does not depend on the system language. An invalid
// date gives an empty string, which also keeps month() - 1 from indexing before the table.
QString periodoRif(const QDate& d) {
    static const char* const months[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                         "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    if (!d.isValid())
        return {};
    return QString::fromLatin1(months[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.year());
}

DocumentEntryLogic::DocumentEntryLogic() = default;
DocumentEntryLogic::~DocumentEntryLogic() = default;

// The pointer is only borrowed: whoever passes the unit keeps owning it and must keep it alive
// while this object uses it.
void DocumentEntryLogic::setUnit(UnitOfWork* unit) { m_unit = unit; }

// Leaves an active unit alone, so it can be called before any work. Without one it creates its own
// unit and m_unit points into m_own.
void DocumentEntryLogic::begin() {
    if (m_unit && m_unit->active())
        return;
    m_own = std::make_unique<UnitOfWork>();
    m_unit = m_own.get();
}

// A new unit after the former one ended: the form's own when it gives one.
void DocumentEntryLogic::freshUnit() {
    if (renewUnit) {
        m_unit = renewUnit();
    } else {
        m_own = std::make_unique<UnitOfWork>();
        m_unit = m_own.get();
    }
}

// "MOD" appears only for a modification whose label is not kFatturaTerzisti; a document opened in
// modification mode with that label still reads "DOC".
QString DocumentEntryLogic::confermaCaption() const {
    return frmSTATO == kModifica && lbInsMod != kFatturaTerzisti ? QStringLiteral("CONFERMA MOD")
                                                                 : QStringLiteral("CONFERMA DOC");
}

// Uses the same condition as confermaCaption so that the two captions agree; change both together.
QString DocumentEntryLogic::annullaCaption() const {
    return frmSTATO == kModifica && lbInsMod != kFatturaTerzisti ? QStringLiteral("ANNULLA MOD")
                                                                 : QStringLiteral("ANNULLA DOC");
}

// ---- Opening -----------------------------------------------------------------------

bool DocumentEntryLogic::open(const QString& mode, const QString& nDoc, const QString& label, bool magazzino) {
    begin();
    frmSTATO = mode;
    fgUpdateDoc = true;
    fgBlankProd = true;
    fgGiaInserito = false;
    m_further = false;
    m_stale = false;
    m_proposed.clear();
    m_priceWrites.clear();
    m_h = DocumentHeader{};
    line = LineInput{};
    line.magazzino = magazzino;
    // An empty label keeps the one already set.
    if (!label.isEmpty())
        lbInsMod = label;
    if (mode != kModifica) {
        m_h.dataDoc = Clock::today();
        m_h.dataDdtRif = Clock::today();
        nDocInterno = newInternalNumber();
        tipoEnabled = true;
        // Taken before anything is written, as the reference restartUnit compares with. For a
        // number without stored lines it is the hash of no data.
        m_storedDigest = storedDigest();
        const QList<Choice> own = companies();
        // With a single company there is nothing to choose. This runs after the internal number is
        // set because setAzienda may check for duplicates, and that check receives nDocInterno.
        if (own.size() == 1)
            setAzienda(own.first().id);
        reload();
        return true;
    }
    nDocInterno = nDoc.trimmed();
    // The header has no table of its own here: each line repeats it and updateDoc writes it to all
    // lines, so the line with the lowest ID is enough to read it.
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 TIPO_DOC, AZIENDA, CLI_FOR, PAGAMENTO, DATA_DOC, NUMERO_DOC, NR_DOC_FINALE, "
                       "SESSIONALE, NOTE, CAUSALE, DDT_RIF, DATA_DDT_RIF FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N ORDER BY ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}});
    if (rows.isEmpty())
        return false;
    m_storedDigest = storedDigest();
    const QVariantMap& r = rows.first();
    m_h.tipoDoc = r.value(QStringLiteral("TIPO_DOC")).toString().trimmed();
    m_h.azienda = r.value(QStringLiteral("AZIENDA")).toLongLong();
    m_h.cliFor = r.value(QStringLiteral("CLI_FOR")).toLongLong();
    m_h.pagamento = r.value(QStringLiteral("PAGAMENTO")).toLongLong();
    m_h.dataDoc = r.value(QStringLiteral("DATA_DOC")).toDate();
    m_h.nDoc = r.value(QStringLiteral("NUMERO_DOC")).toString();
    m_h.nDocFinale = r.value(QStringLiteral("NR_DOC_FINALE")).toString();
    m_h.sessionale = r.value(QStringLiteral("SESSIONALE")).toString();
    m_h.note = r.value(QStringLiteral("NOTE")).toString();
    m_h.causale = r.value(QStringLiteral("CAUSALE")).toLongLong();
    m_h.ddtRif = r.value(QStringLiteral("DDT_RIF")).toString();
    // updateDoc stores no reference date when the reference is empty, so today's date is offered
    // in that case.
    m_h.dataDdtRif = r.value(QStringLiteral("DDT_RIF")).isNull() ? Clock::today()
                                                                  : r.value(QStringLiteral("DATA_DDT_RIF")).toDate();
    // A final number written before series came after the number.
    m_h.sessionalePrima = !m_h.sessionale.isEmpty() && m_h.nDocFinale.startsWith(m_h.sessionale) &&
                          m_h.nDocFinale != m_h.nDoc + m_h.sessionale;
    tipoEnabled = false;
    // Passing true sets only the look, so the causale just read from the stored line is kept.
    applyTypeLook(true);
    reload();
    return true;
}

// ---- Header --------------------------------------------------------------------------

void DocumentEntryLogic::applyTypeLook(bool fromOpen) {
    const QString t = m_h.tipoDoc;
    auto in = [&t](std::initializer_list<const char*> list) {
        for (const char* s : list)
            if (t == QLatin1String(s))
                return true;
        return false;
    };
    const QVariantMap party = partyRow(m_h.cliFor);
    // Without a party there is no discount to look up, so the one already on the line is carried
    // over.
    const QString partySconto =
        m_h.cliFor > 0 ? db::figure(party.value(QStringLiteral("PERC_SCONTO"))).shown(2, false)
                       : line.sconto;
    if (fromOpen) {
        if (in({"FATTURA FOR", "NOTA CREDITO", "CARICO MAG", "DDT FOR"})) {
            m_stockLabel = QStringLiteral("+ CARICO MAG.");
            m_stockColour = QStringLiteral("lightgreen");
            m_priceLabel = QStringLiteral("Costo UM");
            m_scontoVisible = false;
        } else if (in({"FATTURA", "NOTA CREDITO FOR", "SCARICO MAG", "DDT"})) {
            m_stockLabel = QStringLiteral("- SCARICO MAG.");
            m_stockColour = QStringLiteral("red");
            m_priceLabel = QStringLiteral("Prezzo UM");
            m_scontoVisible = true;
        } else {
            m_stockLabel = QStringLiteral("...");
            m_stockColour = QStringLiteral("white");
            m_priceLabel = QStringLiteral("Costo UM");
            m_scontoVisible = false;
        }
        return;
    }
    if (in({"FATTURA FOR", "CARICO MAG", "DDT FOR", "NOTA CREDITO FOR"})) {
        const bool nc = t == QLatin1String("NOTA CREDITO FOR");
        m_stockLabel = nc ? QStringLiteral("- SCARICO MAG.") : QStringLiteral("+ CARICO MAG.");
        m_stockColour = nc ? QStringLiteral("red") : QStringLiteral("lightgreen");
        // The causale follows the group of types and not the stock direction: NOTA CREDITO FOR
        // gets 900 like the rest of this group, although it is shown as an unload.
        m_h.causale = 900;
        m_priceLabel = QStringLiteral("Costo UM");
        m_scontoVisible = false;
        line.sconto = QStringLiteral("0");
    } else if (in({"FATTURA", "SCARICO MAG", "DDT", "NOTA CREDITO"})) {
        const bool nc = t == QLatin1String("NOTA CREDITO");
        m_stockLabel = nc ? QStringLiteral("+ CARICO MAG.") : QStringLiteral("- SCARICO MAG.");
        m_stockColour = nc ? QStringLiteral("lightgreen") : QStringLiteral("red");
        m_h.causale = 901;
        m_priceLabel = QStringLiteral("Prezzo UM");
        m_scontoVisible = true;
        line.sconto = partySconto;
    } else {
        m_stockLabel = QStringLiteral("...");
        m_stockColour = QStringLiteral("white");
        m_priceLabel = QStringLiteral("Costo UM");
        m_scontoVisible = false;
        line.sconto = QStringLiteral("0");
    }
}

// Types that are not numbered by the sequence lose the number and series of the former type, since
// those have to be typed. applyTypeLook comes before updateDoc because it sets the causale that
// updateDoc writes.
void DocumentEntryLogic::setTipoDoc(const QString& tipo) {
    m_h.tipoDoc = tipo.trimmed();
    if (isOwnNumbered(m_h.tipoDoc) || !documentType(m_h.tipoDoc)) {
        provisionalNumber();
    } else {
        m_h.nDoc.clear();
        m_h.sessionale.clear();
        completeFinalNumber();
    }
    applyTypeLook(false);
    updateDoc();
}

// The proposed number depends on the company. The duplicate check is called explicitly because
// completeFinalNumber skips it when the text is unchanged: number 5 may be free in one company and
// taken in another while still reading "5".
void DocumentEntryLogic::setAzienda(qint64 azienda) {
    m_h.azienda = azienda;
    provisionalNumber();
    updateDoc();
    checkDuplicateNumber();
}

// In modification mode a changed date must pass the date check; on refusal it returns before
// updateDoc, so this call writes nothing to the stored lines. For a new document the check waits
// until confirm.
bool DocumentEntryLogic::setDataDoc(const QDate& d) {
    const QDate before = m_h.dataDoc;
    m_h.dataDoc = d;
    provisionalNumber();
    if (frmSTATO == kModifica && d != before &&
        !verificaDataDocumentoContabile(m_h.tipoDoc, m_h.sessionale, m_h.nDoc, nDocInterno, m_h.azienda, d))
        return false;
    updateDoc();
    reload();
    return true;
}

// A series too long for its column is refused before m_h is touched. completeFinalNumber is called
// here as well because provisionalNumber returns early for modifications and for types with typed
// numbers, where the series still changes the final number.
bool DocumentEntryLogic::setSessionale(const QString& s) {
    if (const QString no = overlongForColumn(kFieldSessionale.caption, s.trimmed(),
                                             ColumnRef{DbRole::Main, kTable, kFieldSessionale.column});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    m_h.sessionale = s;
    provisionalNumber();
    completeFinalNumber();
    updateDoc();
    return true;
}

void DocumentEntryLogic::setSessionalePrima(bool sp) {
    m_h.sessionalePrima = sp;
    completeFinalNumber();
    updateDoc();
}

void DocumentEntryLogic::setNDoc(const QString& n) {
    m_h.nDoc = n.trimmed();
    completeFinalNumber();
    updateDoc();
}

void DocumentEntryLogic::setCausale(qint64 causale) {
    m_h.causale = causale;
    updateDoc();
}

// Choosing a party brings its payment and discount, replacing what was there; clearing it empties
// both. The duplicate check follows because for types outside the own sequence the party is part
// of what makes a number unique.
void DocumentEntryLogic::setCliFor(qint64 cliFor) {
    m_h.cliFor = cliFor;
    if (cliFor > 0) {
        const QVariantMap p = partyRow(cliFor);
        m_h.pagamento = p.value(QStringLiteral("PAGAMENTO")).toLongLong();
        // Shown whole: a discount past 100 is refused at its field.
        line.sconto = db::figure(p.value(QStringLiteral("PERC_SCONTO"))).shown(2, false);
    } else {
        m_h.pagamento = 0;
        line.sconto.clear();
    }
    updateDoc();
    checkDuplicateNumber();
    reload();
}

void DocumentEntryLogic::setPagamento(qint64 pagamento) {
    m_h.pagamento = pagamento;
    updateDoc();
    reload();
}

bool DocumentEntryLogic::setNote(const QString& note) {
    if (const QString no = overlongForColumn(kFieldNote.caption, note.trimmed(),
                                             ColumnRef{DbRole::Main, kTable, kFieldNote.column});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    m_h.note = note;
    updateDoc();
    return true;
}

// Unlike the other setters, true does not mean "accepted": it means a DDT FOR with this number
// already exists for the party in the year of the document date, and lbOkkioMag then holds the
// notice. False covers an overlong text, another document type, an empty reference and no match.
bool DocumentEntryLogic::setDdtRif(const QString& n) {
    if (const QString no = overlongForColumn(kFieldDdtRif.caption, n.trimmed(),
                                             ColumnRef{DbRole::Main, kTable, kFieldDdtRif.column});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    m_h.ddtRif = n.trimmed();
    lbOkkioMag = QStringLiteral("...");
    if (m_h.tipoDoc != QLatin1String("FATTURA FOR") && m_h.tipoDoc != QLatin1String("NOTA CREDITO FOR"))
        return false;
    if (m_h.ddtRif.isEmpty())
        return false;
    const Decimal n2 = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), kTable,
                                           Where()
                                               .eq(QStringLiteral("TIPO_DOC"), QStringLiteral("DDT FOR"))
                                               .eq(QStringLiteral("ANNO"), m_h.dataDoc.year())
                                               .eq(QStringLiteral("CLI_FOR"), m_h.cliFor)
                                               .eq(QStringLiteral("NUMERO_DOC"), m_h.ddtRif.toLongLong()));
    if (n2.sign() > 0) {
        lbOkkioMag = ddtAlreadyLoadedText(m_h.ddtRif);
        return true;
    }
    return false;
}

void DocumentEntryLogic::setDataDdtRif(const QDate& d) {
    m_h.dataDdtRif = d;
    updateDoc();
}

// Proposes the next number for a new document of an own-numbered type and remembers it in
// m_proposed. confirm compares the two: if m_h.nDoc still equals the proposal it may take a newer
// number, otherwise the number counts as typed. Type, company and a valid date are needed; while
// one is absent the number stays empty.
void DocumentEntryLogic::provisionalNumber() {
    if (frmSTATO == kModifica || !isOwnNumbered(m_h.tipoDoc))
        return;
    if (!m_h.tipoDoc.isEmpty() && m_h.azienda > 0 && m_h.dataDoc.isValid())
        m_h.nDoc = QString::number(GetNDocContabile(m_h.tipoDoc, m_h.sessionale.trimmed(), m_h.azienda, m_h.dataDoc));
    else
        m_h.nDoc.clear();
    m_proposed = m_h.nDoc;
    completeFinalNumber();
}

// Joins number and series: 12 with series "A" gives "12A", or "A12" when the series comes first.
// The duplicate check runs only if the result changed, which spares the lookup on setters that
// leave it as it was.
void DocumentEntryLogic::completeFinalNumber() {
    const QString s = m_h.sessionale.trimmed();
    const QString f = m_h.sessionalePrima ? s + m_h.nDoc : m_h.nDoc + s;
    if (f == m_h.nDocFinale)
        return;
    m_h.nDocFinale = f;
    checkDuplicateNumber();
}

// Sets fgGiaInserito for the current number. The static guard makes a call that arrives during a
// check return without touching the flag, so the outer check decides its value. An empty type or
// number counts as not taken.
void DocumentEntryLogic::checkDuplicateNumber() {
    static bool running = false;
    if (running || m_h.tipoDoc.isEmpty() || m_h.nDoc.isEmpty()) {
        if (!running)
            fgGiaInserito = false;
        return;
    }
    running = true;
    // For types outside the own sequence two parties may use the same number, so the chosen party
    // narrows the search. Own-numbered types pass -1, and so does a document without a party.
    const qint64 party = isOwnNumbered(m_h.tipoDoc) ? -1 : (m_h.cliFor > 0 ? m_h.cliFor : -1);
    // The final number is compared together with its series, as the
    // confirmation does: a number taken in series "A" is taken as "1A".
    fgGiaInserito = DocumentoContabilegiaInserito(m_h.tipoDoc, m_h.sessionale.trimmed(), m_h.nDocFinale, nDocInterno,
                                                  m_h.azienda, party, m_h.dataDoc);
    if (fgGiaInserito && !m_h.sessionale.trimmed().isEmpty() && !seriesList().contains(m_h.sessionale.trimmed())) {
        // A typed series that is not in the list does not stay.
        m_h.sessionale.clear();
        // Assigned directly and not through completeFinalNumber, because this is still inside the
        // check that function would start.
        m_h.nDocFinale = m_h.nDoc;
    }
    running = false;
}

// Copies the header to every stored line of the document and to its due dates. It does nothing
// while no line exists, when the header lives only in m_h, or while confirm has fgUpdateDoc
// switched off.
void DocumentEntryLogic::updateDoc() {
    if (!fgUpdateDoc || m_lines.isEmpty() || nDocInterno.isEmpty())
        return;
    Assignments set{{QStringLiteral("TIPO_DOC"), m_h.tipoDoc}};
    if (m_h.azienda > 0)
        set << qMakePair(QStringLiteral("AZIENDA"), QVariant(m_h.azienda));
    set << qMakePair(QStringLiteral("DATA_DOC"), QVariant(m_h.dataDoc));
    set << qMakePair(QStringLiteral("ANNO"), QVariant(m_h.dataDoc.year()));
    bool numeric = false;
    const qint64 n = m_h.nDoc.toLongLong(&numeric);
    // A number that is not purely digits, such as "12-B", cannot go into NUMERO_DOC; the column
    // keeps its former value and only NR_DOC_FINALE shows the new text.
    if (numeric)
        set << qMakePair(QStringLiteral("NUMERO_DOC"), QVariant(n));
    set << qMakePair(QStringLiteral("NR_DOC_FINALE"), textOrNull(m_h.nDocFinale));
    set << qMakePair(QStringLiteral("SESSIONALE"), textOrNull(m_h.sessionale));
    if (m_h.causale > 0)
        set << qMakePair(QStringLiteral("CAUSALE"), QVariant(m_h.causale));
    // CLI_FOR may not be empty on a stored line: a cleared party keeps the
    // one the lines have until another is chosen.
    if (m_h.cliFor > 0)
        set << qMakePair(QStringLiteral("CLI_FOR"), QVariant(m_h.cliFor));
    set << qMakePair(QStringLiteral("PAGAMENTO"), keyOrNull(m_h.pagamento));
    set << qMakePair(QStringLiteral("NOTE"), textOrNull(m_h.note));
    // Reference and date are stored together or not at all: without a reference both become NULL,
    // which open relies on when it chooses the date to show.
    const bool ddt = !m_h.ddtRif.trimmed().isEmpty();
    set << qMakePair(QStringLiteral("DDT_RIF"), ddt ? QVariant(m_h.ddtRif.trimmed()) : QVariant());
    set << qMakePair(QStringLiteral("DATA_DDT_RIF"), ddt ? QVariant(m_h.dataDdtRif) : QVariant());
    set << qMakePair(QStringLiteral("PERIODO_RIF"), QVariant(periodoRif(m_h.dataDoc)));
    updateWhere(kTable, set, documentRows(nDocInterno));

    // The due dates repeat part of the header and have to follow it. Company, number, final number
    // and party are left out when not set, so the rows keep what they had.
    Assignments due{{QStringLiteral("DATA_DOC"), m_h.dataDoc}, {QStringLiteral("ANNO"), m_h.dataDoc.year()}};
    if (m_h.azienda > 0)
        due << qMakePair(QStringLiteral("AZIENDA"), QVariant(m_h.azienda));
    if (numeric)
        due << qMakePair(QStringLiteral("NUMERO_DOC"), QVariant(n));
    if (!m_h.nDocFinale.isEmpty())
        due << qMakePair(QStringLiteral("NR_DOC_FINALE"), QVariant(m_h.nDocFinale));
    if (m_h.cliFor > 0)
        due << qMakePair(QStringLiteral("CLI_FOR"), QVariant(m_h.cliFor));
    updateWhere(QStringLiteral("SCADENZIARIO"), due, documentRows(nDocInterno));
    reload();
    lbInsMod = QStringLiteral("MODIFICATA TESTA DOCUMENTO");
}

// The header opens in stages: type, causale, company and number must be present before the party
// and the lines appear, and the party before payment, totals and notes. Closing is offered only
// without lines and cancel or confirm only with them, so the two ways out never show together.
Visibility DocumentEntryLogic::visibility() const {
    Visibility v;
    v.noteDipendenti = m_h.tipoDoc == QLatin1String("FATTURA") || m_h.tipoDoc == QLatin1String("NOTA CREDITO");
    const bool complete = !m_h.tipoDoc.isEmpty() && m_h.causale > 0 && m_h.azienda > 0 && !m_h.nDoc.isEmpty();
    if (complete) {
        const bool party = m_h.cliFor > 0;
        v.cliFor = true;
        v.info = v.pagamento = v.totali = v.note = party;
        v.righe = true;
        v.ddtRif = party && (m_h.tipoDoc == QLatin1String("FATTURA FOR") ||
                             m_h.tipoDoc == QLatin1String("NOTA CREDITO FOR"));
    }
    v.chiudi = m_lines.isEmpty();
    v.annulla = v.conferma = !m_lines.isEmpty();
    v.sconto = m_scontoVisible;
    return v;
}

QString DocumentEntryLogic::partyInfo() const {
    if (m_h.cliFor <= 0)
        return {};
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT INDIRIZZO, PROVINCIA, LOCALITA, REFERENTE, CODICE_SDI, TELEFONO FROM ANACLIFOR "
                       "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), m_h.cliFor}});
    if (rows.isEmpty())
        return {};
    const QVariantMap& r = rows.first();
    const std::pair<const char*, const char*> fields[] = {{"Indirizzo", "INDIRIZZO"}, {"Provincia", "PROVINCIA"},
                                                          {"Località", "LOCALITA"},   {"Referente", "REFERENTE"},
                                                          {"Codice SDI", "CODICE_SDI"}, {"Telefono", "TELEFONO"}};
    QStringList lines;
    // The labels are decoded as UTF-8 because "Località" contains a letter outside ASCII; the
    // column names are plain ASCII.
    for (const auto& [label, column] : fields)
        lines << QString::fromUtf8(label) + QStringLiteral(": ") + r.value(QString::fromLatin1(column)).toString().trimmed();
    return lines.join(QLatin1Char('\n'));
}

// An unset id or an unknown party gives an empty map, whose values read as 0 or empty text, so
// callers need no separate check.
QVariantMap DocumentEntryLogic::partyRow(qint64 id) const {
    if (id <= 0)
        return {};
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT CODICE, DENOMINAZIONE, PAGAMENTO, PERC_SCONTO FROM ANACLIFOR "
                       "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// ---- End ---------------------------------------------------------------------------------

bool DocumentEntryLogic::confirm() {
    m_further = false;
    fgUpdateDoc = false;
    // Sets fgUpdateDoc back to true on every way out, early returns and exceptions included;
    // otherwise later header changes would no longer reach the lines.
    struct Resume {
        bool& flag;
        ~Resume() { flag = true; }
    } resume{fgUpdateDoc};
    Prompter& p = Prompter::instance();
    if (m_lines.isEmpty()) {
        p.message(QStringLiteral("Nessun Documento in Linea."), Prompter::Kind::Warning);
        return false;
    }
    bool isInt = false;
    nDocInterno.toLongLong(&isInt);
    if (!isInt) {
        p.message(QStringLiteral("Il numero documento interno deve essere un valore numerico valido."),
                  Prompter::Kind::Error);
        return false;
    }
    // Another program changed the document since this form read it.
    const auto changed = [&p](const QString& why) {
        p.message(why.isEmpty() ? RowConflict::changedText()
                                : QStringLiteral("Errore durante la conferma del documento: ") + why,
                  Prompter::Kind::Error);
        return false;
    };
    // Once stale, the document cannot be confirmed until open, discard or startFurther clears the
    // flag.
    if (m_stale)
        return changed({});
    begin();
    // An earlier attempt rolled back its unit but could not write the lines again, so they exist
    // only in m_heldLines. They must be back in the database before the updates below can find
    // them.
    if (m_rewritePending) {
        QString why;
        if (!rewriteHeld(&why))
            return changed(why);
    }
    const bool ownNumbered = isOwnNumbered(m_h.tipoDoc);
    // A number left as the header proposed it is the sequence's next number
    // at the moment of confirming; a typed number is checked as typed.
    const bool proposed = ownNumbered && !m_proposed.isEmpty() && m_h.nDoc == m_proposed;
    constexpr int kAttempts = 12;
    for (int round = 1;; ++round) {
        UnitOfWork::Savepoint attempt(*m_unit);
        try {
            // The sequence is locked first: the duplicate check then sees every
            // number another computer confirmed.
            if (ownNumbered) {
                const int next = lockNextDocumentNumber(m_h.tipoDoc, m_h.sessionale.trimmed(), m_h.azienda, m_h.dataDoc,
                                                        DbRole::Main, nDocInterno.toLongLong());
                // If the header proposed 41 and another computer has confirmed 41 meanwhile, the
                // document moves on to 42 here. A later round replaces the number again in the
                // same way.
                if (proposed)
                    takeNumber(next);
            }
            // Repeated although the setters already checked, since other documents may have been
            // confirmed while this one was being typed. The number may also just have changed.
            if (DocumentoContabilegiaInserito(m_h.tipoDoc, m_h.sessionale.trimmed(), m_h.nDocFinale, nDocInterno,
                                              m_h.azienda, -1, m_h.dataDoc) ||
                !verificaDataDocumentoContabile(m_h.tipoDoc, m_h.sessionale, m_h.nDoc, nDocInterno, m_h.azienda,
                                                m_h.dataDoc)) {
                attempt.undo();
                return false;
            }
            bool numeric = false;
            const qint64 n = m_h.nDoc.toLongLong(&numeric);
            try {
                // A number that is not numeric is sent down the same path as a failed update, so
                // both end with the same message and an undone savepoint.
                if (!numeric)
                    throw DbError(QStringLiteral("NUMERO_DOC"));
                updateWhere(kTable,
                            {{QStringLiteral("NUMERO_DOC"), n},
                             {QStringLiteral("SESSIONALE"), textOrNull(m_h.sessionale)},
                             {QStringLiteral("NR_DOC_FINALE"), textOrNull(m_h.nDocFinale)}},
                            documentRows(nDocInterno));
            } catch (const DbError&) {
                attempt.undo();
                p.message(QStringLiteral("Errore durante l'aggiornamento del documento."), Prompter::Kind::Error);
                return false;
            }
            // The totals from the stored lines (a document stored before
            // its money was made in one place gets them right here), then
            // the due dates from that total.
            reload();
            writeTotals();
            const QString due = CaricaScadenziario(nDocInterno);
            // Success is the text "TRUE"; any other result is itself the message to show.
            if (due != QLatin1String("TRUE")) {
                attempt.undo();
                p.message(due, Prompter::Kind::Error);
                return false;
            }
            m_unit->commit();
            // The price changes are now stored, so they must not be replayed by a later rewrite.
            m_priceWrites.clear();
            m_lastConfirmed = nDocInterno;
            break;
        } catch (const RowConflict&) {
            try {
                // Undone before restartUnit reads the lines, so that it holds them as they were
                // before this attempt. A failure here is ignored because restartUnit rolls back
                // the whole unit anyway.
                attempt.undo();
            } catch (const std::exception&) {
            }
            // This unit's snapshot is older than the other computer's commit, so
            // it would meet the same conflict again: a fresh unit takes over.
            QString why;
            if (!restartUnit(&why))
                return changed(why);
            if (round < kAttempts)
                continue;
            // Still held after every round: the unit is fresh, so trying again can succeed.
            p.message(RowConflict::busyText(), Prompter::Kind::Warning);
            return false;
        } catch (const std::exception& e) {
            const auto* db = dynamic_cast<const DbError*>(&e);
            try {
                attempt.undo();
            } catch (const std::exception&) {
            }
            p.message(QStringLiteral("Errore durante la conferma del documento: ") +
                          (db ? db->text() : QString::fromUtf8(e.what())),
                      Prompter::Kind::Error);
            return false;
        }
    }
    // Announced only after the commit, when other readers can see the document.
    AreaRegistry::current().notifyStored(QString::fromLatin1(kStoredDocuments));
    p.message(QStringLiteral("Documento Contabilizzato."));
    if (p.question(QStringLiteral("Vuoi inserire un nuovo Documento ?")))
        startFurther();
    return true;
}

// Builds the final number itself instead of calling completeFinalNumber, which would start
// checkDuplicateNumber and might drop the series in the middle of a confirmation. confirm runs its
// own check right afterwards.
void DocumentEntryLogic::takeNumber(int number) {
    m_h.nDoc = QString::number(number);
    m_proposed = m_h.nDoc;
    const QString s = m_h.sessionale.trimmed();
    m_h.nDocFinale = m_h.sessionalePrima ? s + m_h.nDoc : m_h.nDoc + s;
}

// Moves the unsaved document into a fresh unit: read everything this unit wrote, roll back, start
// anew, compare the digest and write it all again. False with an empty error means the unit cannot
// be restarted or the document was changed elsewhere; false with a text means the rewrite failed.
bool DocumentEntryLogic::restartUnit(QString* error) {
    // A unit inside another one cannot take a fresh snapshot.
    if (!m_unit || !m_unit->ownsTransaction())
        return false;
    const QVariantMap byDoc{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}};
    // The reads from here to the rollback must stay before it, since the lines written by this
    // unit disappear with it.
    m_heldLines = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N ORDER BY ID"),
        byDoc);
    // Each mark pairs "TABLE.COLUMN" with the IDs linked to the document; rewriteHeld splits that
    // text again.
    m_heldMarks.clear();
    bool numeric = false;
    const qint64 number = nDocInterno.toLongLong(&numeric);
    if (numeric) {
        // The works billed into the document (contractor billing writes them in this unit).
        for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI", "TRATTAMENTI"}) {
            QList<qint64> ids;
            for (const QVariantMap& r : MDBData().readRows(
                     DbRole::Main,
                     QStringLiteral("SELECT ID FROM ") + QString::fromLatin1(table) +
                         QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :N"),
                     {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), number}}))
                ids << r.value(QStringLiteral("ID")).toLongLong();
            if (!ids.isEmpty())
                m_heldMarks << qMakePair(QString::fromLatin1(table) + QStringLiteral(".NDOC_INT_TER"), ids);
        }
    }
    // EVENTO holds the internal number as text, so it is read even when the number is not numeric.
    QList<qint64> events;
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main,
             QStringLiteral("SELECT ID FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"), byDoc))
        events << r.value(QStringLiteral("ID")).toLongLong();
    if (!events.isEmpty())
        m_heldMarks << qMakePair(QStringLiteral("EVENTO.NUMERO_DOC_INTERNO"), events);
    m_unit->rollback();
    freshUnit();
    // Only a document no one else changed meanwhile is written again: else
    // the form's copy would put back what the other program stored.
    if (storedDigest() != m_storedDigest) {
        m_stale = true;
        m_heldLines.clear();
        m_heldMarks.clear();
        return false;
    }
    // Set before the attempt, so that if the rewrite fails for a passing reason the next confirm
    // knows the lines still have to be written.
    m_rewritePending = true;
    return rewriteHeld(error);
}

// Puts held lines, links and master prices back into the current unit, all or nothing under one
// savepoint. A change by someone else makes the document stale and drops the held data; any other
// database failure keeps the data and m_rewritePending for another try.
bool DocumentEntryLogic::rewriteHeld(QString* error) {
    UnitOfWork::Savepoint sp(*m_unit);
    try {
        // A changed document's committed lines give way to the form's.
        deleteWhere(kTable, documentRows(nDocInterno));
        for (const QVariantMap& row : m_heldLines) {
            // The same key list supplies columns and placeholders, so both are in the same order.
            // The rows were read with SELECT *, so ID is among them and the lines keep their
            // identity.
            const QStringList cols = row.keys();
            MDBData().write(DbRole::Main,
                            QStringLiteral("INSERT INTO DOCUMENTI_GEST (") + cols.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                            row);
        }
        // The works and events billed into the document are linked again as
        // the billing links them: only rows still open, and all of them. A
        // row already linked to this document stays as it is.
        bool numeric = false;
        const qint64 number = nDocInterno.toLongLong(&numeric);
        for (const auto& [where, ids] : m_heldMarks) {
            const QString table = where.section(QLatin1Char('.'), 0, 0), column = where.section(QLatin1Char('.'), 1);
            // The link column is text in EVENTO and a number in the other tables; both the bound
            // value and the declared parameter type follow from this.
            const bool text = table == QLatin1String("EVENTO");
            const QVariant value = text ? QVariant(nDocInterno) : QVariant(number);
            QSet<qint64> linked;
            for (const QVariantMap& r : MDBData().readRows(
                     DbRole::Main,
                     QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ") +
                         column + QStringLiteral(" = :N"),
                     {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), value}}))
                linked.insert(r.value(QStringLiteral("ID")).toLongLong());
            QList<qint64> open;
            for (qint64 id : ids)
                if (!linked.contains(id))
                    open << id;
            if (open.isEmpty())
                continue;
            const int done = db::updateEachId(
                MDBData().main(),
                {QStringLiteral("K_DOC ") + (text ? QStringLiteral("VARCHAR(50)") : QStringLiteral("BIGINT")),
                 QStringLiteral("K_ACCOUNT INTEGER")},
                {value, accountUtente()},
                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                    QStringLiteral(" = :K_DOC WHERE ID = :ID AND ACCOUNT = :K_ACCOUNT AND ") + column +
                    QStringLiteral(" IS NULL"),
                open);
            // Example: IDs 5, 7 and 9 are held and 7 is already linked, so 5 and 9 must both be
            // updated. If only one row changes, the other was linked elsewhere or is gone, and the
            // whole rewrite is given up.
            if (done != open.size())
                throw RowConflict(RowConflict::Kind::Changed);
        }
        // A master price is set again only where it still holds what it held
        // before this document changed it (or already the document's price).
        for (const PriceWrite& w : m_priceWrites) {
            // With an old price of 2.50 and a new one of 2.80, the row qualifies while it holds
            // either; a 3.00 set by someone else matches neither and ends as a conflict. This
            // needs the price to be the first assignment in w.set.
            QList<Where> held{Where().eq(w.column, w.before.toVariant()), Where().eq(w.column, w.set.first().second)};
            // An old price of zero may have been an empty column, and NULL never equals 0 in SQL,
            // so it is accepted separately.
            if (w.before.isZero())
                held << Where().isNull(w.column);
            Where row = Where().eq(QStringLiteral("ID"), w.id);
            row.anyOf(held);
            try {
                updateWhere(w.table, w.set, row, Rows::One);
            } catch (const RowCountError&) {
                throw RowConflict(RowConflict::Kind::Changed);
            }
        }
    } catch (const RowConflict& e) {
        try {
            sp.undo();
        } catch (const std::exception&) {
        }
        // Something the document holds was changed by another program.
        if (e.kind() == RowConflict::Kind::Changed) {
            m_stale = true;
            m_rewritePending = false;
            m_heldLines.clear();
            m_heldMarks.clear();
            // The empty text makes confirm show the standard message about changed data instead of
            // an error detail.
            if (error)
                error->clear();
            return false;
        }
        if (error)
            *error = e.text();
        return false;
    } catch (const DbError& e) {
        try {
            sp.undo();
        } catch (const std::exception&) {
        }
        if (error)
            *error = e.text();
        return false;
    }
    m_rewritePending = false;
    m_heldLines.clear();
    m_heldMarks.clear();
    return true;
}

// Hashes the values of the document's lines as stored outside this unit, so two calls can be
// compared to see whether someone else changed them. Rows are taken in ID order, because another
// order would change the hash. An empty internal number gives the hash of no data.
QByteArray DocumentEntryLogic::storedDigest() const {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (nDocInterno.isEmpty())
        return digest.result();
    // In Firebird RDB$RECORD_VERSION holds the transaction that wrote the row, so comparing it
    // with CURRENT_TRANSACTION picks out this unit's own rows.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT D.*, D.RDB$RECORD_VERSION AS VERSIONE_RIGA_, CURRENT_TRANSACTION AS TRANSAZIONE_ "
                       "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :N ORDER BY D.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}});
    const QSqlRecord columns = q.record();
    const int version = columns.indexOf(QStringLiteral("VERSIONE_RIGA_"));
    const int own = columns.indexOf(QStringLiteral("TRANSAZIONE_"));
    while (q.next()) {
        // A row this unit wrote is not stored yet: a restart writes it again.
        if (q.value(version).toLongLong() == q.value(own).toLongLong())
            continue;
        for (int i = 0; i < columns.count(); ++i) {
            // Both helper columns stay out of the hash, as the current transaction differs in
            // every unit and would make equal data look changed.
            if (i == version || i == own)
                continue;
            // NULL apart from any text; each value closed by a mark of its own.
            const QVariant v = q.value(i);
            digest.addData(v.isNull() ? QByteArray(1, '\x01') : v.toString().toUtf8());
            // Without a closing mark the values "AB", "C" and "A", "BC" would give the same bytes.
            digest.addData(QByteArray(1, '\x02'));
        }
        digest.addData(QByteArray(1, '\x03'));
    }
    return digest.result();
}

// Prepares the next new document after a commit. The unit comes first because the former one has
// ended and the reads below belong to the new one; the internal number must precede the digest and
// reload.
void DocumentEntryLogic::startFurther() {
    freshUnit();
    m_further = true;
    m_stale = false;
    m_proposed.clear();
    frmSTATO = kInserimento;
    lbInsMod.clear();   // the label told the last item of the document just stored
    m_h = DocumentHeader{};
    m_h.dataDoc = Clock::today();
    m_h.dataDdtRif = Clock::today();
    tipoEnabled = true;
    nDocInterno = newInternalNumber();
    m_storedDigest = storedDigest();
    reload();
    m_stockLabel = QStringLiteral("...");
    m_stockColour = QStringLiteral("white");
    m_priceLabel = QStringLiteral("Costo UM");
    m_scontoVisible = false;
    // The new document starts with an empty line, not the last one typed.
    const bool magazzino = line.magazzino;
    line = LineInput{};
    line.magazzino = magazzino;
    line.sconto = QStringLiteral("0");
    line.operatore = 0;
    licenceNumber.clear();
    licenceDate.clear();
    fgGiaInserito = false;
}

QString DocumentEntryLogic::cancelQuestion() const {
    return QStringLiteral("VUOI ANNULLARE ") +
           (frmSTATO == kModifica ? QStringLiteral(" LE MODIFICHE AL DOCUMENTO ") : QStringLiteral(" IL DOCUMENTO ")) +
           QStringLiteral("?");
}

// Any line counts as work. Without lines only a new document can lose something, namely header
// entries. The company is not considered, since open may have filled it in by itself.
bool DocumentEntryLogic::closingLosesWork() const {
    if (!m_lines.isEmpty())
        return true;
    return frmSTATO != kModifica && (!m_h.tipoDoc.isEmpty() || m_h.cliFor > 0 || m_h.causale > 0 ||
                                     !m_h.nDoc.trimmed().isEmpty() || !m_h.note.trimmed().isEmpty());
}

// Gives up the document: the held copies and pending flags go first, so that no later confirm
// writes them back, then the unit is rolled back.
void DocumentEntryLogic::discard() {
    m_priceWrites.clear();
    m_heldLines.clear();
    m_heldMarks.clear();
    m_rewritePending = false;
    m_stale = false;
    if (m_unit)
        m_unit->rollback();
    // A modified document keeps its number in the database, so only a new one's is offered again.
    // The number may belong to a document already confirmed; newInternalNumber therefore looks for
    // lines that use it.
    if (frmSTATO != kModifica && !nDocInterno.isEmpty())
        keepSpare(nDocInterno);
}

void DocumentEntryLogic::print(QWidget* owner) const {
    if (nDocInterno.isEmpty() || m_lines.isEmpty())
        return;
    PrintDocGest(nDocInterno, QString(), QString(), true, m_h.nDoc.contains(QLatin1Char('-')), owner);
}

} // namespace orv::accounting
