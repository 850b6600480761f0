/*
 * Holds the rules and database work behind the editor of one ATTREZZATURE record: its fields, pick
 * lists, deadlines, checks, saving and the copy to another company. A new record first goes
 * through prepareNew, which reserves its id, so that deadline alerts and document due dates can
 * refer to the machine before its row exists. Dates set through setDate are written at once and
 * remembered in m_pickedDeadlines; writeRecord stores the row and then writes those deadlines
 * again. copySposta works apart from that path: it reads the stored row, not the edited values,
 * and inserts a second row for the target company.
 */
#include "registries/equipment/AttrezzaturaLogic.h"
#include "base/Latin1.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::registries {

namespace {

// Also the table name handed to the alert, document and code helpers, so the rows they write are
// tied to this exact text.
const char* const kTableAttrezzaturaLogic = "ATTREZZATURE";
// Supplies the ids both for new machines and for the rows copySposta inserts; drawing them from
// one sequence keeps the two from colliding.
const char* const kGenerator = "GEN_ATTREZZATURE_ID";

// The columns a copy takes from the stored machine, after its own.
const char* const kCopied[] = {
    "DATA_IMMATRICOLAZIONE", "DATA_SCADENZA_GARANZIA", "PREZZO_ACQUISTO", "CAPACITA_LT", "VOLUME_ACQUA_LT_HA",
    "DATA_ULTIMA_REV", "DATA_PROSSIMA_REV", "PERIODICITA_REV", "N_ATTESTATO_REV", "CERTIFICATORE_REV",
    "DATA_SCAD_BOLLO", "IMPORTO_BOLLO", "DATA_SCAD_ASS", "IMPORTO_ASS", "DATA_ULTIMA_MAN", "ORE_KM_ACQ",
    "ORE_KM_ULTIMA_MAN", "INTERVALLO_MAN", "ORE_KM_ORA", "NOTE", "TARGA", "DATA_VENDITA", "PREZZO_VENDITA",
    "MATRICOLA", "VELOCITA", "SOGG_A_TRATTRICE", "TIPO_LAVORAZIONE", "COSTO_ORA", "MINUTI_PREPARAZIONE",
    "PREZZO_ORA", "FORMATO_FILE", "FORMATO_FILE2", "PERC_CORREZIONE_FITO"};

} // namespace

// Declares the editable columns. writeMachine builds its INSERT from this list, so each name must
// be a real column of ATTREZZATURE. ID and ACCOUNT are not declared because writeMachine adds them
// itself; declaring them here would name them twice in that statement. A new column that a copy
// should carry also has to be added to kCopied.
AttrezzaturaLogic::AttrezzaturaLogic() : TableEditorLogic(latin1(kTableAttrezzaturaLogic), latin1(kGenerator)) {
    addField(latin1("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(latin1("AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
    addField(latin1("TIPO_ATTREZZATURA"), FieldType::Text, QStringLiteral("Tipo di Attrezzatura"));
    addField(latin1("CODICE"), FieldType::Text);
    addField(latin1("CONCESSO_IN_USO_A"), FieldType::Key);
    addField(latin1("FORNITORE"), FieldType::Key);
    for (const char* t : {"MARCA", "MODELLO", "TARGA", "MATRICOLA", "NOTE", "TIPO_POSSESSO", "TIPO_LAVORAZIONE",
                          "CERTIFICATORE_REV", "N_ATTESTATO_REV", "TIPO_UGELLI", "USER_40", "PWD_40"})
        addField(latin1(t), FieldType::Text);
    // Flags are kept as the texts TRUE and FALSE, not as numbers, and isActive and prepareNew
    // compare and set them in that form.
    addField(latin1("SOGG_A_TRATTRICE"), FieldType::Boolean, {}, QStringLiteral("FALSE"));
    addField(latin1("ATTIVO"), FieldType::Boolean, {}, QStringLiteral("TRUE"));
    addField(latin1("FORMATO_FILE"), FieldType::Text, {}, QStringLiteral(".jpeg"));
    addField(latin1("FORMATO_FILE2"), FieldType::Text, {}, QStringLiteral(".jpeg"));
    for (const char* d : {"DATA_ACQUISTO", "DATA_IMMATRICOLAZIONE", "DATA_SCADENZA_GARANZIA", "DATA_VENDITA",
                          "DATA_ULTIMA_REV", "DATA_PROSSIMA_REV", "DATA_SCAD_BOLLO", "DATA_SCAD_ASS",
                          "DATA_ULTIMA_MAN"})
        addField(latin1(d), FieldType::Date);
    for (const char* d : {"VELOCITA", "PREZZO_ACQUISTO", "PREZZO_VENDITA", "IMPORTO_BOLLO", "IMPORTO_ASS",
                          "COSTO_ORA", "PREZZO_ORA", "CAPACITA_LT", "VOLUME_ACQUA_LT_HA", "PERC_CORREZIONE_FITO",
                          "PRESSIONE", "SUPERFICIE_PREVISTA"})
        addField(latin1(d), FieldType::Decimal);
    for (const char* i : {"PERIODICITA_REV", "ORE_KM_ACQ", "ORE_KM_ORA", "ORE_KM_ULTIMA_MAN", "INTERVALLO_MAN",
                          "MINUTI_PREPARAZIONE", "N_UGELLI_TOT", "N_COLONNE", "N_UGELLI_PER_LATO", "GIRI_CARDANO"})
        addField(latin1(i), FieldType::Integer);
}

// These texts are stored as they are and matched literally by sprayerTypes and
// furtherMissingItems, so rewording one here without the others drops its checks. The first three
// letters also start the machine's code in chooseType; different types may share them, as TRATTORE
// and TRAPIANTATRICE both give TRA.
QStringList AttrezzaturaLogic::types() {
    return {QStringLiteral("ABBACCHIATORE"), QStringLiteral("ACCESSORI"), QStringLiteral("ANDANATORE"),
            QStringLiteral("ARATRO"), QStringLiteral("ATOMIZZATORE"), QStringLiteral("AUTOMEZZO"),
            QStringLiteral("BARRA DISERBO"), QStringLiteral("BOTTE DISERBO"), QStringLiteral("CARRO MISCELATORE"),
            QStringLiteral("CIMATRICE"), QStringLiteral("CIPPATRICE"), QStringLiteral("COCLEA"),
            QStringLiteral("DECESPUGLIATORE"), QStringLiteral("DEFOGLIATRICE"), QStringLiteral("ERPICE"),
            QStringLiteral("ESCAVATORE"), QStringLiteral("ESSICCATOIO"), QStringLiteral("ESTIRPATORE"),
            QStringLiteral("FALCIATRICE"), QStringLiteral("FRANGIZOLLE"), QStringLiteral("FRANTOIO"),
            QStringLiteral("FRESATRICE"), QStringLiteral("GENERICA"), QStringLiteral("IMPOLVERATRICE"),
            QStringLiteral("INTERCEPPO"), QStringLiteral("IRRIGATORE"), QStringLiteral("IRRORATRICE"),
            QStringLiteral("LEGATRICE"), QStringLiteral("MIETILEGATRICE"), QStringLiteral("MIETITREBBIATRICE"),
            QStringLiteral("MOTOCOLTIVATORE"), QStringLiteral("MOTOSEGA"), QStringLiteral("MULETTO"),
            QStringLiteral("MULINO"), QStringLiteral("RACCOGLI-IMBALLATRICE"), QStringLiteral("RIMORCHIO AGRICOLO"),
            QStringLiteral("ROTOPRESSA"), QStringLiteral("RULLO COMPATTATORE"), QStringLiteral("SARCHIATRICE"),
            QStringLiteral("SCARIFICATORE"), QStringLiteral("SCAVAPATATE"), QStringLiteral("SCAVA-RACCOGLIPATATE"),
            QStringLiteral("SEMINATRICE"), QStringLiteral("SGRANATRICE"), QStringLiteral("SPANDICONCIME"),
            QStringLiteral("SPANDILETAME"), QStringLiteral("SPANDIVOLTAFIENO"), QStringLiteral("SPOLLONATRICE"),
            QStringLiteral("TAGLIAERBA"), QStringLiteral("TRAPIANTATRICE"), QStringLiteral("TRATTORE"),
            QStringLiteral("TREBBIATRICE"), QStringLiteral("TRINCIA"), QStringLiteral("TRINCIAFORAGGI"),
            QStringLiteral("TRINCIASARMENTI"), QStringLiteral("TRINCIASTOCCHI-SARMENTI"), QStringLiteral("VANGATRICE"),
            QStringLiteral("VASCA VENDEMMIA"), QStringLiteral("VASCA MISCELATRICE FITO"),
            QStringLiteral("VENDEMMIATRIC")};
}

// A separate list from the ones in furtherMissingItems: adding a type here does not make its tank
// or nozzle figures required.
QStringList AttrezzaturaLogic::sprayerTypes() {
    return {QStringLiteral("ATOMIZZATORE"), QStringLiteral("BOTTE DISERBO"), QStringLiteral("SPANDICONCIME"),
            QStringLiteral("VASCA MISCELATRICE FITO"), QStringLiteral("IRRORATRICE")};
}

// The match is exact and case-sensitive, so an empty or differently written type is not a sprayer.
bool AttrezzaturaLogic::isSprayer(const QString& type) { return sprayerTypes().contains(type); }

QStringList AttrezzaturaLogic::ownershipKinds() {
    return {QStringLiteral("PROPRIETA"), QStringLiteral("COMODATO"), QStringLiteral("PRESTITO"),
            QStringLiteral("NOLEGGIO")};
}

// Differs from ownershipKinds in its first entry: a transfer can be a VENDITA, which is no form of
// possession. copySposta stores PROPRIETA on the copy in that case and the chosen kind in the
// others.
QStringList AttrezzaturaLogic::transferKinds() {
    return {QStringLiteral("VENDITA"), QStringLiteral("COMODATO"), QStringLiteral("PRESTITO"),
            QStringLiteral("NOLEGGIO")};
}

QStringList AttrezzaturaLogic::workKinds() {
    return {QString(), QStringLiteral("MANUALE"), QStringLiteral("MECCANICA"), QStringLiteral("GENERICA")};
}

QStringList AttrezzaturaLogic::nozzleTypes() {
    return {QStringLiteral("BIANCO (AL)"), QStringLiteral("LILLA (AL)"), QStringLiteral("MARRONE (AL)"),
            QStringLiteral("GIALLO (AL)"), QStringLiteral("ARANCIO (AL)"), QStringLiteral("ROSSO (AL)"),
            QStringLiteral("GRIGIO (AL)"), QStringLiteral("VERDE (AL)"), QStringLiteral("NERO (AL)"),
            QStringLiteral("BLU (AL)"), QStringLiteral("VIOLA (AL)"), QStringLiteral("IKEUCHI"),
            QStringLiteral("ALTRO")};
}

// The extensions include the dot, as do the defaults that prepareNew puts in FORMATO_FILE and
// FORMATO_FILE2.
QStringList AttrezzaturaLogic::pictureExtensions() {
    return {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".bmp")};
}

// Ties each alert type to the column of its due date and, where there is one, to the column of its
// amount. setDate, writeRecord and deadlinesFromDocument all work from this table, so a new kind
// of deadline starts with an entry here.
const QList<AttrezzaturaLogic::Deadline>& AttrezzaturaLogic::deadlines() {
    static const QList<Deadline> list{{alert::RevisioneAttrezzatura, "DATA_PROSSIMA_REV", ""},
                                      {alert::BolloAttrezzatura, "DATA_SCAD_BOLLO", "IMPORTO_BOLLO"},
                                      {alert::AssicurazioneAttrezzatura, "DATA_SCAD_ASS", "IMPORTO_ASS"},
                                      {alert::GaranziaAttrezzatura, "DATA_SCADENZA_GARANZIA", ""}};
    // The list is static and constant, so the pointers deadlineOf takes into it stay valid after
    // the call.
    return list;
}

// Returns null for a date that is no deadline, such as DATA_ACQUISTO; callers test for it before
// writing an alert.
const AttrezzaturaLogic::Deadline* AttrezzaturaLogic::deadlineOf(const QString& dateField) {
    for (const Deadline& d : deadlines())
        if (dateField == QLatin1String(d.dateField))
            return &d;
    return nullptr;
}

// Works in the opposite direction to writeDeadline: from a document's alert type and due date it
// derives the machine columns to update. For BolloAttrezzatura, due 31/01/2025 with amount 150,
// the result is one set: DATA_SCAD_BOLLO = 31/01/2025 and IMPORTO_BOLLO = 150. Nothing is written
// here; an unknown alert type or an invalid date gives an empty list.
QList<QList<QPair<QString, QVariant>>> AttrezzaturaLogic::deadlinesFromDocument(int alertType, const QDate& due,
                                                                                 const QVariant& amount) {
    QList<QList<QPair<QString, QVariant>>> out;
    for (const Deadline& d : deadlines()) {
        if (d.alertType != alertType || !due.isValid())
            continue;
        QList<QPair<QString, QVariant>> set{{QString::fromLatin1(d.dateField), due}};
        // The amount joins the set only if this deadline has a column for it and a figure was
        // given; a null amount therefore leaves the stored one untouched instead of clearing it.
        if (*d.amountField && !amount.isNull())
            set << qMakePair(QString::fromLatin1(d.amountField), amount);
        out << set;
    }
    return out;
}

void AttrezzaturaLogic::prepareNew() {
    if (!isNew())
        return;
    // Reserved once per editor: a second call keeps the first id, because alerts may already have
    // been written under it. If the editor is cancelled the number is simply not used.
    if (m_reserved <= 0)
        m_reserved = db::nextId(DBData::instance().main(), latin1(kGenerator));
    // Fills only what is still empty, so values set before this call are kept.
    for (const char* ext : {"FORMATO_FILE", "FORMATO_FILE2"})
        if (value(latin1(ext)).toString().isEmpty())
            setValue(latin1(ext), QStringLiteral(".jpeg"));
    if (value(latin1("SOGG_A_TRATTRICE")).isNull())
        setValue(latin1("SOGG_A_TRATTRICE"), QStringLiteral("FALSE"));
    if (value(latin1("ATTIVO")).isNull())
        setValue(latin1("ATTIVO"), QStringLiteral("TRUE"));
}

// The id to use for anything tied to the machine, saved or not. For a new record it is the
// reserved one, so prepareNew must have run before a deadline is written.
qint64 AttrezzaturaLogic::machineId() const { return isNew() ? m_reserved : id().toLongLong(); }

// A new machine gets a code from GetCodice based on the first three letters of its type, TRA for
// TRATTORE, and choosing another type replaces it. An existing machine keeps its code whatever
// type is chosen, and a type shorter than three letters leaves the code alone.
void AttrezzaturaLogic::chooseType(const QString& type) {
    if (isNew() && type.size() >= 3)
        setValue(latin1("CODICE"), GetCodice(latin1(kTableAttrezzaturaLogic), type.left(3), latin1("CODICE")));
    setValue(latin1("TIPO_ATTREZZATURA"), type);
}

// The captions say VAT included only when the company's RECUPERO_IVA_ACQ is exactly FALSE. No
// company, an empty setting or a failed read all end in the captions without VAT, so a database
// error never stops the editor from showing its labels.
QPair<QString, QString> AttrezzaturaLogic::priceLabels() const {
    const qint64 company = value(latin1("AZIENDA")).toLongLong();
    QString recovery;
    if (company > 0) {
        try {
            recovery = getFieldsWhere(latin1("RECUPERO_IVA_ACQ"), latin1("AZIENDA"), Where().eq(latin1("ID"), company));
        } catch (const DbError&) {
            // Unknown: the captions without VAT.
        }
    }
    if (recovery.trimmed() == QLatin1String("FALSE"))
        return {QStringLiteral("Costo Ivato"), QStringLiteral("Prz.Vendita Ivato")};
    return {QStringLiteral("Costo No Iva"), QStringLiteral("Prz.Vendita No Iva")};
}

// Stores the date, then does what depends on it. An invalid date becomes null, which is how a date
// is cleared.
void AttrezzaturaLogic::setDate(const QString& field, const QDate& date) {
    setValue(field, date.isValid() ? QVariant(date) : QVariant());
    // The registration date serves as the first revision date, but only while none is recorded;
    // one already entered is not overwritten.
    if (field == QLatin1String("DATA_IMMATRICOLAZIONE") && date.isValid() &&
        value(latin1("DATA_ULTIMA_REV")).isNull())
        setValue(latin1("DATA_ULTIMA_REV"), date);
    // Ordinary dates stop here, and so does a cleared deadline: writeDeadline is called with valid
    // dates only.
    const Deadline* d = deadlineOf(field);
    if (!d || !date.isValid())
        return;
    // Written now, so that the machine's documents show the new due date;
    // written again by the confirmation, which fails when it cannot.
    m_pickedDeadlines.insert(field);
    try {
        writeDeadline(*d, date);
    } catch (const DbError& e) {
        // The failure is shown but not passed on: the new date stays in the record and in
        // m_pickedDeadlines, so writeRecord tries it again.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Writes the alert and then brings the due date of the machine's documents of the same alert type
// into line with it. Both use machineId, so for a new machine they carry the id its row will have
// later. Database errors go up to the caller: setDate shows them, writeRecord lets them through.
void AttrezzaturaLogic::writeDeadline(const Deadline& d, const QDate& date) {
    // The trim removes the separating space when the description or the plate is missing.
    const QString description =
        (value(latin1("DESCRIZIONE")).toString() + QLatin1Char(' ') + value(latin1("TARGA")).toString()).trimmed();
    writeDeadlineAlert(description, latin1(kTableAttrezzaturaLogic), QString(), date, machineId(), 0, d.alertType, value(latin1("AZIENDA")),
                       Decimal(), QString(), QString());
    updateDocumentiAlert(latin1(kTableAttrezzaturaLogic), QString::number(machineId()), d.alertType, date);
}

// Adds the interval in days to the last revision: 10/01/2024 with 365 gives 09/01/2025, since 2024
// is a leap year. Returns false and changes nothing if either value is missing or the result would
// be too late. Only the field is set here; the alert and the mark in m_pickedDeadlines come from
// setDate.
bool AttrezzaturaLogic::computeNextRevision() {
    const QVariant last = value(latin1("DATA_ULTIMA_REV"));
    const QVariant every = value(latin1("PERIODICITA_REV"));
    if (last.isNull() || every.isNull())
        return false;
    if (!revisionIntervalRefusal(last.toDate(), every.toLongLong()).isEmpty())
        return false;
    setValue(latin1("DATA_PROSSIMA_REV"), last.toDate().addDays(every.toLongLong()));
    return true;
}

// Returns the refusal text, or an empty string if the interval is acceptable. It compares the
// interval with the days left until 31/12/9999 instead of adding first, so a huge number cannot
// overflow the date. With a last revision on 30/12/9999 one day is left: 1 passes and 2 is
// refused. Without a valid last date there is nothing to check.
QString AttrezzaturaLogic::revisionIntervalRefusal(const QDate& last, qint64 every) {
    static const QDate lastKept(9999, 12, 31);
    if (!last.isValid() || every <= last.daysTo(lastKept))
        return {};
    return QStringLiteral("Numero troppo grande in «Ogni gg»: la prossima revisione cadrebbe dopo il 31/12/9999, "
                          "l'ultimo giorno che si può registrare. Nulla è stato registrato.");
}

// A missing value counts as not active; any text other than FALSE counts as active.
bool AttrezzaturaLogic::isActive() const {
    const QString t = value(latin1("ATTIVO")).toString();
    return !t.isEmpty() && t != QLatin1String("FALSE");
}

// copySposta takes an empty name as a sign that the company is not usable as the source.
QString AttrezzaturaLogic::companyName(qint64 id) {
    return getFieldsWhere(latin1("NOME_BREVE"), latin1("AZIENDA"), Where().eq(latin1("ID"), id));
}

// Gives the machine to another company by inserting a copy of its row; the original row stays and,
// for a sale, receives the sale date and price. All checks and questions come before the first
// write, so refusing or cancelling any of them leaves the database as it was. Returns true only
// when the copy was inserted.
bool AttrezzaturaLogic::copySposta(qint64 targetCompany, const QString& kind) {
    Prompter& p = Prompter::instance();
    const qint64 source = value(latin1("AZIENDA")).toLongLong();
    // The missing items are collected and shown in one message, so the user does not meet them one
    // at a time.
    QStringList missing;
    if (source <= 0 || companyName(source).isEmpty())
        missing << QStringLiteral("- Azienda CEDENTE");
    if (targetCompany <= 0)
        missing << QStringLiteral("- Azienda A CUI SI CEDE");
    if (kind.trimmed().isEmpty())
        missing << QStringLiteral("- Tipo di Cessione");
    if (!missing.isEmpty()) {
        p.message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") +
                      missing.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                  Prompter::Kind::Error);
        return false;
    }
    // The kind becomes the copy's ownership: a text longer than its column
    // is refused naming the field before anything is asked or written.
    if (const QString no = overlongForColumn(QStringLiteral("Motivo Cessione"), kind.trimmed(),
                                             ColumnRef{DbRole::Main, latin1(kTableAttrezzaturaLogic), latin1("TIPO_POSSESSO")});
        !no.isEmpty()) {
        p.message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
        return false;
    }
    if (targetCompany == source) {
        p.message(QStringLiteral("Attenzione,Non puoi passare l'Attrezzatura alla stessa azienda \r\n"),
                  Prompter::Kind::Error);
        return false;
    }
    const QString notDone = QStringLiteral("Copia NON Effettuata.");
    const std::optional<QString> dateText =
        p.askText(QStringLiteral("Copia Attrezzatura"),
                  QStringLiteral("In che DATA è stato fatto il passaggio? \r\nEs. 01/01/2020"), false,
                  Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    // No answer ends the copy quietly, without an error message.
    if (!dateText)
        return false;
    // The two-digit form is tried first, then the short one, so both 01/02/2020 and 1/2/2020 are
    // read as the first of February.
    const QDate when = QDate::fromString(dateText->trimmed(), QStringLiteral("dd/MM/yyyy")).isValid()
                           ? QDate::fromString(dateText->trimmed(), QStringLiteral("dd/MM/yyyy"))
                           : QDate::fromString(dateText->trimmed(), QStringLiteral("d/M/yyyy"));
    if (!when.isValid()) {
        p.message(QStringLiteral("Data NON Valida"), Prompter::Kind::Error);
        return false;
    }
    // Only a sale asks for a price and touches the original row; for the other kinds price stays
    // unused.
    const bool sale = kind == QLatin1String("VENDITA");
    Decimal price;
    if (sale) {
        // The price is the figure its column keeps: no figure, or one the
        // column cannot hold, is refused naming it.
        bool refused = false;
        const std::optional<TakenFigure> pr = askFigureForColumn(
            QStringLiteral("Copia Attrezzatura"), QStringLiteral("A che Prezzo hai Venduto/Acquistato? \r\nl'Attrezzatura"),
            QStringLiteral("Prezzo di Vendita"), ColumnRef{DbRole::Main, latin1(kTableAttrezzaturaLogic), latin1("PREZZO_VENDITA")}, {}, -1,
            FigureKind::Plain, &refused);
        if (refused)
            p.message(notDone, Prompter::Kind::Error);
        // A missing result ends the copy in every case; the message above appears only if the
        // figure was refused, not if the question was merely closed.
        if (!pr)
            return false;
        if (pr->empty) {
            p.message(QStringLiteral("Copia non effettuata\r\n") + QStringLiteral("Prezzo non valido: "),
                      Prompter::Kind::Error);
            p.message(notDone, Prompter::Kind::Error);
            return false;
        }
        price = pr->value;
    }
    DBData& d = DBData::instance();
    // For a machine not yet saved this is the reserved id; no row is found under it and the copy
    // stops with the text for a missing record.
    const qint64 sourceId = machineId();
    QSqlRecord stored;
    try {
        // Reading the row afresh means that unsaved edits in the form do not reach the copy. The
        // ACCOUNT condition keeps the read within the current account.
        QSqlQuery q = d.read(DbRole::Main,
                             QStringLiteral("SELECT * FROM ATTREZZATURE WHERE ID = :ID AND ACCOUNT = :ACCOUNT"),
                             {{QStringLiteral("ID"), sourceId}, {QStringLiteral("ACCOUNT"), accountUtente()}});
        if (!q.next())
            throw DbError(TableEditorLogic::goneText());
        stored = q.record();
    } catch (const DbError& e) {
        p.message(QStringLiteral("Copia non effettuata\r\n") + e.text(), Prompter::Kind::Error);
        p.message(notDone, Prompter::Kind::Error);
        return false;
    }
    try {
        // The sale on the original and the insert of the copy run in one unit, since a machine
        // marked as sold without its counterpart at the buyer would be wrong.
        runInUnit([&] {
            // The row was read before this update, so the copy receives the earlier DATA_VENDITA
            // and PREZZO_VENDITA, not those of this sale.
            if (sale)
                updateKeyed(latin1(kTableAttrezzaturaLogic),
                            {{latin1("DATA_VENDITA"), when}, {latin1("PREZZO_VENDITA"), price.toVariant()}}, sourceId);
            // The order of these ten columns must match P0 to P9 below: the statement pairs column
            // and parameter by position alone.
            QStringList cols{latin1("ID"), latin1("ACCOUNT"), latin1("CODICE"), latin1("DESCRIZIONE"), latin1("TIPO_ATTREZZATURA"),
                             latin1("MARCA"), latin1("MODELLO"), latin1("AZIENDA"), latin1("TIPO_POSSESSO"), latin1("DATA_ACQUISTO")};
            // The copy has its own id but the original's code. After a sale the buyer owns the
            // machine from the transfer date; with the other kinds the original purchase date is
            // kept.
            QVariantMap binds{{QStringLiteral("P0"), db::nextId(d.main(), latin1(kGenerator))},
                              {QStringLiteral("P1"), accountUtente()},
                              {QStringLiteral("P2"), stored.value(latin1("CODICE"))},
                              {QStringLiteral("P3"), stored.value(latin1("DESCRIZIONE"))},
                              {QStringLiteral("P4"), stored.value(latin1("TIPO_ATTREZZATURA"))},
                              {QStringLiteral("P5"), stored.value(latin1("MARCA"))},
                              {QStringLiteral("P6"), stored.value(latin1("MODELLO"))},
                              {QStringLiteral("P7"), targetCompany},
                              {QStringLiteral("P8"), sale ? QStringLiteral("PROPRIETA") : kind},
                              {QStringLiteral("P9"), sale ? QVariant(when) : stored.value(latin1("DATA_ACQUISTO"))}};
            // Columns in neither list, such as FORNITORE and TIPO_UGELLI, are not named in the
            // INSERT and take the database's default.
            for (const char* c : kCopied) {
                // The number is the list's size before the column is appended, so the first one,
                // DATA_IMMATRICOLAZIONE, becomes P10. Swapping this line with the next would shift
                // every parameter by one.
                binds.insert(QStringLiteral("P%1").arg(cols.size()), stored.value(latin1(c)));
                cols << latin1(c);
            }
            QStringList params;
            for (int i = 0; i < cols.size(); ++i)
                params << QStringLiteral(":P%1").arg(i);
            d.write(DbRole::Main,
                    QStringLiteral("INSERT INTO ATTREZZATURE (%1) VALUES (%2)")
                        .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                    binds);
        });
    } catch (const std::exception& e) {
        // Other exceptions than DbError can arrive here too, and they carry only what().
        const auto* fromDb = dynamic_cast<const DbError*>(&e);
        const QString text = fromDb ? fromDb->text() : QString::fromStdString(e.what());
        // The duplicate is recognised by the name of the constraint in the engine's message; if
        // the constraint were renamed, the user would get the general error text instead.
        if (fromDb && fromDb->engineText().contains(QLatin1String("UNQ_ATTREZZATURE_ACCOUNT_AZ_C")))
            p.message(QStringLiteral("Attrezzatura già in CARICO all'Azienda ") + companyName(targetCompany) +
                          QStringLiteral("\r\nCOPIA non Effettuata."),
                      Prompter::Kind::Error);
        else
            p.message(QStringLiteral("ERRORE Copia Sposta : \r\n") + text, Prompter::Kind::Error);
        p.message(notDone, Prompter::Kind::Error);
        return false;
    }
    if (sale) {
        // The record shows the sale it now has, so that confirming keeps it.
        setValue(latin1("DATA_VENDITA"), when);
        setValue(latin1("PREZZO_VENDITA"), price.toVariant());
    }
    // The message is tied to the commit and not shown directly, so that success is announced once
    // the data is really stored.
    UnitOfWork::runAfterCommit(DbRole::Main, [] { showMessage(QStringLiteral("Copia Effettuata con Successo.")); });
    return true;
}

std::optional<QVariantMap> AttrezzaturaLogic::readRecord(const QVariant& id) {
    return TableEditorLogic::readRecord(id);
}

// The row is written first and its deadlines after it. An error from a deadline is not caught
// here, unlike in setDate, so the confirmation fails with it.
QVariant AttrezzaturaLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    const QVariant saved = writeMachine(values, id);
    // The deadlines picked in this editor are part of its confirmation.
    for (const QString& field : std::as_const(m_pickedDeadlines)) {
        const Deadline* d = deadlineOf(field);
        // The date comes from the values being saved, not from the moment it was picked: a
        // deadline changed again is written with its last date, and one cleared since then is
        // skipped.
        const QDate date = values.value(field).toDate();
        if (d && date.isValid())
            writeDeadline(*d, date);
    }
    return saved;
}

// Existing machines, and new ones without a reserved id, go through the ordinary save. The special
// path exists because alerts and documents may already point to the reserved id, and the row has
// to be stored under that same number.
QVariant AttrezzaturaLogic::writeMachine(const QVariantMap& values, const QVariant& id) {
    if (!id.isNull() || m_reserved <= 0)
        return TableEditorLogic::writeRecord(values, id);
    // A new machine is written under the id reserved when it was opened.
    QStringList cols{latin1("ID"), latin1("ACCOUNT")};
    QVariantMap binds{{QStringLiteral("P0"), m_reserved}, {QStringLiteral("P1"), accountUtente()}};
    for (const EditorField& fl : fields()) {
        // P0 and P1 are taken by ID and ACCOUNT, so the first declared field, DESCRIZIONE, becomes
        // P2. A field absent from the values is bound as null.
        binds.insert(QStringLiteral("P%1").arg(cols.size()), values.value(fl.name));
        cols << fl.name;
    }
    QStringList params;
    for (int i = 0; i < cols.size(); ++i)
        params << QStringLiteral(":P%1").arg(i);
    DBData::instance().write(DbRole::Main,
                             QStringLiteral("INSERT INTO ATTREZZATURE (%1) VALUES (%2)")
                                 .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                             binds);
    return m_reserved;
}

// Adds the figures that only some types need and returns the labels of those left empty. An
// ATOMIZZATORE is in both lists and has six fields checked; a SPANDICONCIME is only among the
// tanks and has two.
QStringList AttrezzaturaLogic::furtherMissingItems() const {
    QStringList out;
    const QString type = value(latin1("TIPO_ATTREZZATURA")).toString();
    static const QStringList tanks{QStringLiteral("ATOMIZZATORE"),  QStringLiteral("BOTTE DISERBO"),
                                   QStringLiteral("SPANDICONCIME"), QStringLiteral("IRRORATRICE"),
                                   QStringLiteral("VASCA MISCELATRICE FITO"), QStringLiteral("CARRO SPANDILETAME")};
    static const QStringList nozzles{QStringLiteral("ATOMIZZATORE"), QStringLiteral("BOTTE DISERBO"),
                                     QStringLiteral("IRRORATRICE")};
    // The field type is passed along because isEmptyValue judges emptiness by it. The labels are
    // decoded as UTF-8 for the accent in Capacità.
    auto need = [&](const char* field, FieldType t, const char* label) {
        if (isEmptyValue(value(latin1(field)), t))
            out << QString::fromUtf8(label);
    };
    if (tanks.contains(type)) {
        need("CAPACITA_LT", FieldType::Decimal, "Capacità");
        need("VOLUME_ACQUA_LT_HA", FieldType::Decimal, "Erogazione LT/KG HA");
    }
    if (nozzles.contains(type)) {
        need("N_COLONNE", FieldType::Integer, "Numero Colonne di Erogazione");
        need("TIPO_UGELLI", FieldType::Text, "Tipo Ugelli");
        need("N_UGELLI_TOT", FieldType::Integer, "Numero Ugelli Totali");
        need("PRESSIONE", FieldType::Decimal, "Pressione di Erogazione");
    }
    return out;
}

} // namespace orv::registries
