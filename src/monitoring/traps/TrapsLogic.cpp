/*
 * Serves the insect traps: the queries behind their lists, the entry, import, correction and
 * deletion of catches, the bars of the catches chart, and the pictures of a trap. A trap is an
 * EVENTO row of type 991; its catches are CATTURE rows and its pictures DOCUMENTI rows, both
 * pointing at that event's ID. The methods that write put their questions first and write
 * afterwards inside runInUnit, so giving up at a prompt changes no row. Manual entry and import
 * share chooseInsect, which remembers the last insect for the whole run.
 */
#include "monitoring/traps/TrapsLogic.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/net/WebStorage.h"

#include <QComboBox>
#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>
#include <QTextEdit>

namespace orv::monitoring {

namespace {

// The note of a trap's picture.
ColumnRef pictureNoteColumn() { return ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI"), QStringLiteral("NOTE")}; }

QString STrapsLogic(const char* s) { return QString::fromUtf8(s); }
void tellTrapsLogic(const QString& t) { Prompter::instance().message(t, Prompter::Kind::Warning); }
// Adds the current account to the binds, replacing an ACCOUNT already in the map. The statements
// here on the main database filter or join by :ACCOUNT, so a call that leaves this out lacks a
// bind they need.
QVariantMap acc(QVariantMap b = {}) {
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return b;
}

// Only filareCattureDef names a table, its rows being whole CATTURE rows; the joined, summed or
// read-only lists leave it empty. The role is not set here, which is why insectsDef sets its own.
NamedQueryDef def(const char* name, const QString& sql, const QString& table = {}) {
    NamedQueryDef d;
    d.name = QString::fromLatin1(name);
    d.sql = sql;
    d.table = table;
    d.rowset = 0;
    return d;
}

// The traps (991) of the account, live, laid in the period.
QString liveTrapsIn(const QString& a) {
    // %1 is the alias of EVENTO, replaced wherever it stands, so one condition serves the outer
    // query as "a" and the subqueries as "e". The cast drops the time of day: a trap laid at 23:30
    // on the last day still falls within :A.
    return QStringLiteral("%1.ACCOUNT = :ACCOUNT AND %1.DATA_ELIMINAZIONE IS NULL AND %1.TIPO_EVENTO = 991 "
                          "AND CAST(%1.DATA_EVENTO AS DATE) BETWEEN :DA AND :A")
        .arg(a);
}

// The forms are tried in order and the first valid one wins. Qt reads a two-digit year as 19yy, so
// 01/08/22 comes out as 1922 and is moved to 2022; 01/08/50 stays 1950, and 01/08/49 becomes 2049.
// The same shift applies to a year typed in full below 1950.
std::optional<QDate> parseDayTrapsLogic(const QString& text) {
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d.year() < 1950 ? d.addYears(100) : d;
    }
    return std::nullopt;
}

std::optional<QDate> askDay(const QString& title, const QString& label, const QDate& proposed) {
    const std::optional<QString> answer =
        Prompter::instance().askText(title, label, false, proposed.toString(QStringLiteral("dd/MM/yyyy")));
    // A cancelled prompt becomes an empty text, which no form accepts, so it ends with the same
    // message and the same nullopt as a wrong date. Callers need not say anything more.
    const QString text = answer ? *answer : QString();
    const std::optional<QDate> d = parseDayTrapsLogic(text);
    if (!d)
        tellTrapsLogic(QStringLiteral("Data NON VALIDA ") + text);
    return d;
}

std::optional<int> askCount(const QString& label, const QString& proposed) {
    // A count is a whole number, never below zero: the figure prompt refuses
    // another at once, naming it.
    bool refused = false;
    const std::optional<TakenFigure> answer =
        askFigureForColumn(QStringLiteral("INSERIMENTO CATTURE"), label, QStringLiteral("Catture"),
                           ColumnRef{DbRole::Main, QStringLiteral("CATTURE"), QStringLiteral("N_INSETTI")}, proposed, 0,
                           FigureKind::Plain, &refused);
    // The prompt has already told its own refusal, so a second message here would only repeat it.
    if (refused)
        return std::nullopt;
    // Cancelled, left empty, or beyond 2147483647. The upper limit has to be tested before the
    // cast below, because the result is an int. Zero is accepted.
    if (!answer || answer->empty || answer->value > Decimal(std::numeric_limits<int>::max())) {
        tellTrapsLogic(QStringLiteral("Numero Catture non Valido."));
        return std::nullopt;
    }
    return int(answer->value.toInteger());
}

// The form's memory of the last insect and date, for the whole run.
QString& oldInsettoIns() {
    // Holds the text of Insect::item(), not the ID, because the choosers preselect by the text
    // shown. It is empty until the first insect is chosen.
    static QString v;
    return v;
}
QDate& oldDataInsettoIns() {
    // Starts as an invalid date, which inserisciCatture takes as the sign to propose today
    // instead.
    static QDate v;
    return v;
}

// Holds the chooser given to setInsectChooser. While it is empty, chooseInsect falls back on
// chooseWithDialogTrapsLogic. Being a static inside a function, it is built at its first use,
// whatever the order of start-up.
InsectChooser& chooserSlotTrapsLogic() {
    static InsectChooser c;
    return c;
}

qint64 chooseWithDialogTrapsLogic(QWidget* owner, const QString& caption, const QString& explanation, const QList<Insect>& list,
                        const QString& preselect) {
    CustomDialog d(owner);
    d.setWindowTitle(caption);
    d.lbSel->setText(caption);
    d.reSel->setPlainText(explanation);
    // The blank first entry stands for no choice, so the user has to pick an insect on purpose
    // unless one is preselected below.
    d.cbSel->addItem(QString());
    for (const Insect& i : list) {
        d.cbSel->addItem(i.item());
        // The entry carries "ID;text", for example "12;Cicalina". The ID comes first because the
        // last line of this method takes the part before the first semicolon, so a semicolon
        // within the name does no harm.
        setStringObject(d.cbSel, d.cbSel->count() - 1, QString::number(i.id) + QLatin1Char(';') + i.item());
    }
    // An insect no longer in the list is not found (-1) and the current entry is left as it is.
    const int pre = d.cbSel->findText(preselect);
    if (pre >= 0)
        d.cbSel->setCurrentIndex(pre);
    if (d.exec() != QDialog::Accepted)
        return 0;
    // Empty text converts to 0, the same answer as a cancelled dialog; chooseInsect treats 0 as no
    // selection.
    return d.Risultato.section(QLatin1Char(';'), 0, 0).toLongLong();
}

std::optional<Insect> chooseInsect(QWidget* owner, const QString& caption, const QString& explanation) {
    // Read once, so that the list offered and the one searched for the answer are the same.
    const QList<Insect> list = insects();
    if (list.isEmpty()) {
        tellTrapsLogic(QStringLiteral("Nessuna Insetto Caricata"));
        return std::nullopt;
    }
    const InsectChooser& c = chooserSlotTrapsLogic();
    // Both ways get the same arguments and answer with an ID, 0 for none.
    const qint64 id = c ? c(owner, caption, explanation, list, oldInsettoIns())
                        : chooseWithDialogTrapsLogic(owner, caption, explanation, list, oldInsettoIns());
    for (const Insect& i : list)
        if (i.id == id && id > 0) {
            // Remembered only for an ID found in the list. A cancelled choice or an unknown ID
            // leaves the previous insect as the next proposal and ends in the message below.
            oldInsettoIns() = i.item();
            return i;
        }
    tellTrapsLogic(STrapsLogic("Non è stata effettuata nessuna selezione."));
    return std::nullopt;
}

QVariant nullIfEmpty(const QString& t) {
    // Blank text becomes a null that still has the type of a string, so the column receives NULL
    // rather than an empty text; other text is stored trimmed, " a " as "a".
    return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.trimmed());
}

} // namespace

// --- lists ----------------------------------------------------------------------

NamedQueryDef luogoTrapDef() {
    // The state is both selected and grouped by, so a place with open and closed traps gives one
    // row for each state. The place's surface and catches are not split by state and appear in
    // full on both rows.
    const QString state = events::sql::openClosedGroup(QStringLiteral("a"));
    // The places' surfaces and the period's catches are each summed for
    // every place in one read, joined by the place. The surface in two
    // parts the list joins whole: a surface at its column's top beside
    // another stops the engine's sum.
    const QString surface = QStringLiteral("ap.SUPERFICIE_VITATA");
    // The two joined subqueries hold one row per place, repeated for each trap of that place. MAX
    // takes the figure once where SUM would multiply it: three traps and 40 catches give 40, not
    // 120. The left joins keep places without plots or catches, with NULL sums. LUOGO 0 takes all
    // places.
    return queries::withJoinedSums(
        def("SQLLuogoTRAP",
            QStringLiteral("SELECT a.LUOGO AS ID_LUOGO, lu.NOME_BREVE AS NOME_LUOGO, TRIM(%1) AS STATO, "
                           "COUNT(DISTINCT a.FILARE) AS N_FILARI, COUNT(*) AS N_TRAPPOLE, "
                           "MAX(sp.HI) AS SUPERFICIE__HI, MAX(sp.LO) AS SUPERFICIE__LO, MAX(ci.N) AS N_INSETTI "
                           "FROM EVENTO a JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :ACCOUNT "
                           "LEFT JOIN (SELECT ap.LUOGO, SUM(%4) AS HI, SUM(%5) AS LO FROM APPEZZAMENTO ap "
                           "WHERE ap.ACCOUNT = :ACCOUNT AND ap.DATA_VENDITA IS NULL GROUP BY ap.LUOGO) sp "
                           "ON sp.LUOGO = a.LUOGO "
                           "LEFT JOIN (SELECT e.LUOGO, SUM(c.N_INSETTI) AS N FROM CATTURE c "
                           "JOIN EVENTO e ON e.ID = c.ID_EVENTO WHERE c.ACCOUNT = :ACCOUNT AND %2 "
                           "GROUP BY e.LUOGO) ci ON ci.LUOGO = a.LUOGO "
                           "WHERE %3 AND (CAST(:LUOGO AS INTEGER) = 0 OR a.LUOGO = :LUOGO) "
                           "GROUP BY a.LUOGO, lu.NOME_BREVE, %1 ORDER BY 2, 3")
                .arg(state, liveTrapsIn(QStringLiteral("e")), liveTrapsIn(QStringLiteral("a")),
                     queries::billionsOf(surface), queries::restOf(surface))),
        {QStringLiteral("SUPERFICIE")}, false);
}

NamedQueryDef analiticoTrapDef() {
    // GG counts both end days: from 1 to 3 August is 2 + 1 = 3, and a trap without an end date
    // gives 1. The final sort key 11 is a position, the ANNO column, so a column inserted before
    // it would change the order. N_INSETTI adds up the trap's catches whatever their day. Here
    // LUOGO must be a real place: 0 does not mean all.
    return def("SQLAnaliticoTRAP",
               QStringLiteral("SELECT a.ID AS ID_EVENTO, a.NUMERO_DOC_INTERNO, a.LUOGO, a.FILARE, a.TAG, a.NOTE, "
                              "CAST(a.DATA_EVENTO AS DATE) AS DATA_INIZIO, %1 AS ORA, a.DATA_LAVORAZIONE AS DATA_FINE, "
                              "DATEDIFF(DAY FROM CAST(a.DATA_EVENTO AS DATE) TO "
                              "COALESCE(a.DATA_LAVORAZIONE, CAST(a.DATA_EVENTO AS DATE))) + 1 AS GG, "
                              "EXTRACT(YEAR FROM a.DATA_EVENTO) AS ANNO, %2 AS STATO, "
                              "(SELECT SUM(c.N_INSETTI) FROM CATTURE c WHERE c.ACCOUNT = :ACCOUNT "
                              "AND c.ID_EVENTO = a.ID) AS N_INSETTI "
                              "FROM EVENTO a WHERE %3 AND a.LUOGO = :LUOGO "
                              "ORDER BY a.FILARE, a.DATA_EVENTO, 11")
                   .arg(events::sql::timeHm(QStringLiteral("a")), events::sql::openClosedOne(QStringLiteral("a")),
                        liveTrapsIn(QStringLiteral("a"))));
}

NamedQueryDef filareCattureDef() {
    // The catches of one trap, by insect and then newest first. EVENTO is its own parameter, which
    // setPeriod does not fill.
    return def("SQLFilareCattureTRAP",
               QStringLiteral("SELECT r.* FROM CATTURE r WHERE r.ACCOUNT = :ACCOUNT AND r.ID_EVENTO = :EVENTO "
                              "ORDER BY r.NOME_INSETTO, r.DATA_RILEVAMENTO DESC"),
               QStringLiteral("CATTURE"));
}

NamedQueryDef luogoCattureTotDef() {
    // The period applies to the day the trap was laid, not to the day of the catch: a catch of 5
    // September in a trap laid on 20 August counts in August. catchesChart filters by the day of
    // the catch instead, so their totals can differ for the same dates.
    return def("SQLLuogoCattureTotTRAP",
               QStringLiteral("SELECT c.NOME_INSETTO, SUM(c.N_INSETTI) AS N_INSETTI FROM CATTURE c "
                              "JOIN EVENTO e ON e.ID = c.ID_EVENTO WHERE c.ACCOUNT = :ACCOUNT AND %1 "
                              "AND e.LUOGO = :LUOGO GROUP BY c.NOME_INSETTO ORDER BY c.NOME_INSETTO")
                   .arg(liveTrapsIn(QStringLiteral("e"))));
}

NamedQueryDef trapPicturesDef() {
    // FROM_TABLE says 'CATTURE', yet FROM_ID holds the ID of the trap's event, not of a catch.
    // caricaImmagine writes it so, and the methods that change or delete a picture filter on the
    // same mark.
    return def("SQLSelDocTRAP",
               QStringLiteral("SELECT ID, ACCOUNT, AZIENDA, TIPO_DOCUMENTO, FROM_TABLE, FROM_ID, ANNO, DATA_INSERIMENTO, "
                              "NOTE, FORMATO_FILE FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND FROM_TABLE = 'CATTURE' "
                              "AND FROM_ID = :EVENTO ORDER BY ID"));
}

void setPeriod(NamedQuery& q, const TrapPeriod& p) {
    // Each parameter is asked for first because the lists differ: the one by place has all three,
    // while the catches of one trap have none of them. The same call can therefore serve different
    // queries.
    if (q.hasParam(QStringLiteral("DA")))
        q.setParam(QStringLiteral("DA"), p.from);
    if (q.hasParam(QStringLiteral("A")))
        q.setParam(QStringLiteral("A"), p.to);
    if (q.hasParam(QStringLiteral("LUOGO")))
        q.setParam(QStringLiteral("LUOGO"), p.place);
}

QList<Insect> insects() {
    QList<Insect> out;
    // The insects come from the reference database and are not tied to an account. The order by
    // name is also the order in which the choosers show them.
    QSqlQuery q = MDBData().read(DbRole::Reference,
                                 QStringLiteral("SELECT ID, NOME, NOME_SCENTIFICO FROM INSETTI ORDER BY NOME"));
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QString insectPicture(const QString& nome) {
    // The picture is found by the insect's name alone, as "name.png", so a renamed insect needs
    // its file renamed too. Whether the file exists is not checked here.
    return safeJoin(QDir(imagesDbFolder()).filePath(QStringLiteral("INSETTI")), nome + QStringLiteral(".png"));
}

// Replaces the built-in dialog for the rest of the run; an empty chooser brings the dialog back.
void setInsectChooser(InsectChooser chooser) { chooserSlotTrapsLogic() = std::move(chooser); }

// --- catches ----------------------------------------------------------------------

bool inserisciCatture(const Trap& trap, QWidget* owner) {
    // The last date entered is proposed again, which helps when several catches of the same day
    // are entered one after another.
    const QDate proposed = oldDataInsettoIns().isValid() ? oldDataInsettoIns() : Clock::today();
    const std::optional<QDate> day =
        askDay(QStringLiteral("DATA RILEVAMENTO CATTURE"),
               QStringLiteral("Digitare la DATA di Rilevamento CATTURE\r\nEs. 01/08/2022\r\n"), proposed);
    if (!day)
        return false;
    // Kept even if the user gives up at a later question, so the next attempt proposes it again.
    oldDataInsettoIns() = *day;
    // Asked before the note and the count, so that the user does not answer them for nothing.
    // chooseInsect reads the list again for itself.
    if (insects().isEmpty()) {
        tellTrapsLogic(QStringLiteral("Nessuna Insetto Caricata"));
        return false;
    }
    bool refused = false;
    const QString note = askTextForColumn(QStringLiteral("DATA RILEVAMENTO CATTURE"), QStringLiteral("Vuoi Aggiungere delle NOTE?"),
                                          QStringLiteral("Note"),
                                          ColumnRef{DbRole::Main, QStringLiteral("CATTURE"), QStringLiteral("NOTE")}, {},
                                          &refused)
                             .value_or(QString());
    // A refused note ends the entry, whereas a cancelled prompt has become an empty note above and
    // the entry goes on.
    if (refused)
        return false;
    const QString explanation = QStringLiteral("Per Inserire le catture al                    \r\n\tEVENTO SELEZIONATO\r\n\r\n") +
                                QStringLiteral("Luogo ") + trap.nomeLuogo + QStringLiteral("\r\n") + QStringLiteral("Filare ") +
                                QString::number(trap.filare) + QStringLiteral("\r\n") + QStringLiteral("Data   ") +
                                trap.inizio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") +
                                QStringLiteral("Ora    ") + trap.ora + QStringLiteral("\r\n\r\n") +
                                QStringLiteral("Seleziona un Tipo Evento Disponibile.");
    const std::optional<Insect> insect = chooseInsect(owner, QStringLiteral("Tipo Eventi Disponibili"), explanation);
    if (!insect)
        return false;
    const std::optional<int> count =
        askCount(QStringLiteral("Quante catture per \r\n\r\n\t") + insect->item() + QStringLiteral("\r\n\r\n\tFilare ") +
                     QString::number(trap.filare) + QStringLiteral(" ?"),
                 QStringLiteral("1"));
    if (!count)
        return false;
    // Trap, insect and day identify a catch. If such a row exists the new count is added to it
    // after a question, otherwise a row is inserted.
    const QVariantMap key = acc({{QStringLiteral("EV"), trap.eventId},
                                 {QStringLiteral("INS"), insect->id},
                                 {QStringLiteral("GIORNO"), *day}});
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, N_INSETTI FROM CATTURE WHERE ACCOUNT = :ACCOUNT AND ID_EVENTO = :EV "
                                                "AND ID_INSETTO = :INS AND DATA_RILEVAMENTO = :GIORNO"),
                                 key);
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const int stored = q.value(1).toInt();
        // The values needed are already copied, so the read is closed before the question and the
        // write.
        q.finish();
        // The catches they would add up to must fit their column: refused at
        // the count, before the question, naming it.
        if (const QString no = computedBeyond(QStringLiteral("Catture"), QStringLiteral("il totale delle catture del giorno"),
                                              Decimal(qint64(stored) + *count),
                                              ColumnRef{DbRole::Main, QStringLiteral("CATTURE"), QStringLiteral("N_INSETTI")},
                                              false);
            !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return false;
        }
        // The question shows the stored count and the one to add separately, not their sum: with 5
        // stored and 3 typed it names 5 and 3, and a yes leads to 8.
        if (!askYesNo(STrapsLogic("Hai già inserito ") +
                      QString::number(stored) + QStringLiteral(" catture per \r\n\r\n\t") + insect->item() +
                      QStringLiteral("\r\n\r\n\tIn data  ") + day->toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral("\r\n\r\nVuoi Aggiungere queste catture (") + QString::number(*count) +
                      QStringLiteral(") ?"))) {
            tellTrapsLogic(QStringLiteral("Nessuna inserimento/modifica Effettuati."));
            return false;
        }
        // The sum is made by the database on the value it holds at that moment, not on the one
        // read before the question. If 5 was read and another user has since made it 7, adding 3
        // gives 10 and not 8.
        runInUnit([&] {
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE CATTURE SET N_INSETTI = N_INSETTI + :N WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                            acc({{QStringLiteral("N"), *count}, {QStringLiteral("ID"), id}}));
        });
        return true;
    }
    q.finish();
    // The insect's name and scientific name are copied into NOME_INSETTO and MALATTIA. The insects
    // live in the reference database, while the lists and the chart read the name straight from
    // CATTURE.
    runInUnit([&] {
        MDBData().write(DbRole::Main,
                        QStringLiteral("INSERT INTO CATTURE (ID_EVENTO, ACCOUNT, DATA_RILEVAMENTO, LUOGO, FILARE, ID_INSETTO, "
                                       "NOME_INSETTO, MALATTIA, N_INSETTI, NOTE, TAG) VALUES (:EV, :ACCOUNT, :GIORNO, :LUOGO, "
                                       ":FILARE, :INS, :NOME, :MAL, :N, :NOTE, :TAG)"),
                        acc({{QStringLiteral("EV"), trap.eventId},
                             {QStringLiteral("GIORNO"), *day},
                             {QStringLiteral("LUOGO"), trap.luogo},
                             {QStringLiteral("FILARE"), trap.filare},
                             {QStringLiteral("INS"), insect->id},
                             {QStringLiteral("NOME"), insect->nome},
                             {QStringLiteral("MAL"), insect->nomeScientifico},
                             {QStringLiteral("N"), *count},
                             {QStringLiteral("NOTE"), nullIfEmpty(note)},
                             {QStringLiteral("TAG"), nullIfEmpty(trap.tag)}}));
    });
    return true;
}

namespace {

// The count a capture event carries: its QUANTITA as a whole number (the
// decimals cut off), read exactly. *shown is the count in Italian form;
// nullopt when CATTURE.N_INSETTI, an INTEGER, cannot hold it.
std::optional<int> captureCount(const QVariant& quantity, QString* shown) {
    // A text that is no number counts as 0. A missing quantity is dealt with by importChecks
    // before it gets here.
    const std::optional<detail::DigitText> d = detail::DigitText::parse(quantity.toString());
    if (!d)
        return 0;
    detail::DigitText whole = *d;
    // The decimals are dropped, not rounded: 12.7 gives 12.
    whole.frac.clear();
    // Filled before the range test, so that the refusal can name a figure too large to be
    // returned.
    if (shown)
        *shown = whole.format(0, QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const qlonglong n = QString::fromLatin1(whole.whole).toLongLong(&ok);
    const qlonglong count = whole.negative ? -n : n;
    // ok is false when the digits exceed even 64 bits, and n is then 0, so it must be tested as
    // well as the range. 2147483648 gives nullopt, while -3 is returned as it is, for importChecks
    // to refuse with its own message.
    if (!ok || count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(count);
}

} // namespace

// Gathers all the reasons against an import instead of stopping at the first, so the user can mend
// them together. An empty list means the capture can be imported. *trapEventId is set only when
// exactly one live trap has the tag, and it may be set even though other reasons are listed, so
// the list has to be looked at first.
QStringList importChecks(qint64 captureEventId, qint64* trapEventId) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT TIPO_EVENTO, TAG, FILARE, QUANTITA, DATA_LAVORAZIONE FROM EVENTO "
                                                "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                 acc({{QStringLiteral("ID"), captureEventId}}));
    QStringList lines;
    // Without the row no other check is possible, so this reason is returned alone.
    if (!q.next())
        return {QStringLiteral("\t- Tipo Evento Non Valido\r\n\t  Devi Selezionare un Evento CATTURA INSETTI\r\n")};
    const int type = q.value(0).toInt();
    const QString tag = q.value(1).toString().trimmed();
    const bool noRow = q.value(2).isNull();
    const QString filareText = q.value(2).toString();
    const QVariant quantity = db::value(q, 3);
    const bool noQty = quantity.isNull();
    // DATA_LAVORAZIONE filled marks a capture as already imported; the last check refuses it.
    const bool closed = !q.value(4).isNull();
    q.finish();
    if (type != events::code::kCapture)
        lines << QStringLiteral("\t- Tipo Evento Non Valido\r\n\t  Devi Selezionare un Evento CATTURA INSETTI\r\n");
    if (tag.isEmpty()) {
        lines << QStringLiteral("\t- TAG non Valorizzato\r\n");
    } else {
        // The tag is the only link between a capture and its trap. Two live traps with the same
        // tag would leave open which one gets the catches, so that is refused just like none at
        // all; eliminated traps are not considered.
        QSqlQuery t = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT ID FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND TAG = :TAG "
                                                    "AND TIPO_EVENTO = 991 AND DATA_ELIMINAZIONE IS NULL ORDER BY ID"),
                                     acc({{QStringLiteral("TAG"), tag}}));
        QList<qint64> traps;
        while (t.next())
            traps << t.value(0).toLongLong();
        if (traps.isEmpty())
            lines << QStringLiteral("\t- Non trovo la Trappola con il TAG ") + tag + QStringLiteral("\r\n");
        else if (traps.size() > 1)
            lines << QStringLiteral("\t- Il TAG ") + tag + STrapsLogic(" è usato da ") + QString::number(traps.size()) +
                         STrapsLogic(" Trappole attive\r\n");
        else if (trapEventId)
            *trapEventId = traps.first();
    }
    if (noRow)
        lines << QStringLiteral("\t- Filare non Valorizzato\r\n");
    if (noQty)
        lines << STrapsLogic("\t- Quantità non Valorizzata\r\n");
    QString shown;
    // A missing quantity and one too large both give no count, which is why the test below looks
    // at noQty too: each has its own message.
    const std::optional<int> count = noQty ? std::optional<int>() : captureCount(quantity, &shown);
    if (!noQty && !count)
        lines << STrapsLogic("\t- Quantità ") + shown +
                     STrapsLogic(" oltre le catture che si possono registrare (al massimo 2.147.483.647)\r\n");
    // A count below zero is no capture: refused with where it stands (its
    // trap's tag and its row), never imported.
    if (count && *count < 0)
        lines << STrapsLogic("\t- Quantità ") + shown + STrapsLogic(" negativa (TAG ") + tag +
                     QStringLiteral(", Filare ") + filareText + STrapsLogic("): le catture non sono mai meno di zero\r\n");
    if (closed)
        lines << STrapsLogic("\t- Evento già Importato\r\n");
    return lines;
}

bool importaCatture(qint64 captureEventId, QWidget* owner) {
    qint64 trapId = 0;
    // The trap's ID comes from the checks and is used only once they have returned no reason.
    const QStringList lines = importChecks(captureEventId, &trapId);
    if (!lines.isEmpty()) {
        tellTrapsLogic(QStringLiteral("Importazione Impossibile                    \r\n\r\n") + lines.join(QString()));
        return false;
    }
    // The checks return only reasons and the trap, so the capture's own values are read here,
    // joined to the trap they found.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 // A capture that came without a place counts at its trap's place.
                                 QStringLiteral("SELECT e.TAG, e.FILARE, e.QUANTITA, COALESCE(e.LUOGO, t.LUOGO), "
                                                "CAST(e.DATA_EVENTO AS DATE), lu.NOME_BREVE FROM EVENTO e "
                                                "JOIN EVENTO t ON t.ID = :TRAP AND t.ACCOUNT = :ACCOUNT "
                                                "LEFT JOIN LUOGO lu ON lu.ID = COALESCE(e.LUOGO, t.LUOGO) "
                                                "AND lu.ACCOUNT = :ACCOUNT WHERE e.ACCOUNT = :ACCOUNT AND e.ID = :ID"),
                                 acc({{QStringLiteral("ID"), captureEventId}, {QStringLiteral("TRAP"), trapId}}));
    if (!q.next())
        return false;
    const QString tag = q.value(0).toString().trimmed();
    const int filare = q.value(1).toInt();
    // The same conversion as in the checks, so 12.7 is stored as 12, the figure that was checked.
    const std::optional<int> count = captureCount(db::value(q, 2), nullptr);   // held by the checks
    if (!count)
        return false;
    const qint64 luogo = q.value(3).toLongLong();
    const QDate day = q.value(4).toDate();
    const QString nomeLuogo = q.value(5).toString();
    q.finish();
    const QString explanation = QStringLiteral("Per Inserire le catture al                    \r\n\tEVENTO SELEZIONATO\r\n\r\n") +
                                QStringLiteral("Luogo ") + nomeLuogo + QStringLiteral("\r\n") + QStringLiteral("Filare ") +
                                QString::number(filare) + QStringLiteral("\r\n") + QStringLiteral("TAG    ") + tag +
                                QStringLiteral("\r\n\r\nSeleziona un Insetto.");
    // The insect is chosen by hand because the capture's values read above say only how many,
    // where and when.
    const std::optional<Insect> insect = chooseInsect(owner, QStringLiteral("Tipo Insetti Censiti"), explanation);
    if (!insect)
        return false;
    try {
        // The catch and the closing of the capture belong to one unit: one without the other would
        // leave either a capture that can be imported twice or a closed one without its catch.
        runInUnit([&] {
            const QVariantMap key = acc({{QStringLiteral("TAG"), tag},
                                         {QStringLiteral("INS"), insect->id},
                                         {QStringLiteral("GIORNO"), day},
                                         {QStringLiteral("N"), *count}});
            // The count is set, not added as in inserisciCatture: with 5 stored for the same tag,
            // insect and day, importing 3 leaves 3. The number of rows changed tells whether there
            // was one; 0 leads to the insert below.
            const int changed = MDBData().writeCount(
                DbRole::Main,
                QStringLiteral("UPDATE CATTURE SET N_INSETTI = :N WHERE ACCOUNT = :ACCOUNT AND TAG = :TAG "
                               "AND ID_INSETTO = :INS AND DATA_RILEVAMENTO = :GIORNO"),
                key);
            if (changed == 0)
                MDBData().write(DbRole::Main,
                                QStringLiteral("INSERT INTO CATTURE (ID_EVENTO, ACCOUNT, DATA_RILEVAMENTO, LUOGO, FILARE, "
                                               "ID_INSETTO, NOME_INSETTO, MALATTIA, N_INSETTI, TAG) VALUES (:EV, :ACCOUNT, "
                                               ":GIORNO, :LUOGO, :FILARE, :INS, :NOME, :MAL, :N, :TAG)"),
                                acc({{QStringLiteral("EV"), trapId},
                                     {QStringLiteral("GIORNO"), day},
                                     {QStringLiteral("LUOGO"), luogo},
                                     {QStringLiteral("FILARE"), filare},
                                     {QStringLiteral("INS"), insect->id},
                                     {QStringLiteral("NOME"), insect->nome},
                                     {QStringLiteral("MAL"), insect->nomeScientifico},
                                     {QStringLiteral("N"), *count},
                                     {QStringLiteral("TAG"), tag}}));
            // The check for an imported capture was made before the user chose the insect, and
            // another user may have closed it meanwhile. The throw then leaves the unit and the
            // catch below tells the error.
            if (!events::closeImportedCapture(captureEventId, Clock::today()))
                throw DbError(STrapsLogic("Evento già Importato"));
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

namespace {
// A delete of one row that must be there: a row gone (or another
// account's) is told, not taken for done.
bool deleteTold(const std::function<void()>& work) {
    // Only a DbError is told and turned into false; another exception passes on to the caller.
    try {
        runInUnit(work);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}
} // namespace

bool eliminaCattura(qint64 catchId) {
    if (!askYesNo(QStringLiteral("Vuoi Veramente cancellare l'Insetto Selezionato?")))
        return false;
    return deleteTold([&] { deleteKeyed(QStringLiteral("CATTURE"), catchId); });
}

bool modificaCattura(qint64 catchId, const QString& nomeInsetto) {
    // No count is proposed, since the method knows only the catch's ID and the insect's name for
    // the question. What is typed replaces the stored count: 5 corrected to 3 leaves 3. A zero is
    // accepted and keeps the row.
    const std::optional<int> n = askCount(QStringLiteral("Quante catture per \r\n\r\n") + nomeInsetto + QStringLiteral("?"), {});
    if (!n)
        return false;
    runInUnit([&] {
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE CATTURE SET N_INSETTI = :N WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                        acc({{QStringLiteral("N"), *n}, {QStringLiteral("ID"), catchId}}));
    });
    return true;
}

// --- chart and insects ---------------------------------------------------------------

QVector<CatchBar> catchesChart(const QDate& from, const QDate& to, qint64 place, qint64 insect, bool leafhopper) {
    // One set of binds for both reads. Place 0 and insect 0 mean all of them, as the statements
    // compare them with 0 first.
    const QVariantMap b = acc({{QStringLiteral("DA"), from},
                               {QStringLiteral("A"), to},
                               {QStringLiteral("LUOGO"), place},
                               {QStringLiteral("INS"), insect}});
    auto dayText = [](const QDate& d) {
        // Day and month without padding and the year in two digits: 5 August 2007 gives "5.8.07".
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    };
    QVector<CatchBar> out;
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT lu.NOME_BREVE, r.DATA_RILEVAMENTO, r.NOME_INSETTO, SUM(r.N_INSETTI) FROM CATTURE r "
                       "JOIN LUOGO lu ON lu.ID = r.LUOGO AND lu.ACCOUNT = :ACCOUNT WHERE r.ACCOUNT = :ACCOUNT "
                       "AND r.DATA_RILEVAMENTO BETWEEN :DA AND :A AND (CAST(:LUOGO AS INTEGER) = 0 OR r.LUOGO = :LUOGO) "
                       "AND (CAST(:INS AS INTEGER) = 0 OR r.ID_INSETTO = :INS) "
                       "GROUP BY r.LUOGO, lu.NOME_BREVE, r.DATA_RILEVAMENTO, r.NOME_INSETTO"),
        b);
    // The grouping gives one bar for each place, day and insect, so catches from several traps of
    // a place on one day are added together.
    while (q.next()) {
        CatchBar bar;
        bar.nomeLuogo = q.value(0).toString();
        bar.data = q.value(1).toDate();
        // Only the first eight characters of the insect's name fit the label: "Tignoletta" gives
        // "Tignolet".
        bar.descrizione = dayText(bar.data) + QLatin1Char(' ') + bar.nomeLuogo + QLatin1Char(' ') + q.value(2).toString().left(8);
        bar.nCatture = q.value(3);
        out.push_back(bar);
    }
    // Treatments against the leafhopper join the bars as marks in time, without a count being set.
    // A treatment keeps its places as a list of IDs, so one that names three places gives three
    // bars, while DISTINCT folds several on the same day and place into one.
    if (leafhopper) {
        QSqlQuery t = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT DISTINCT lu.NOME_BREVE, r.DATA FROM TRATTAMENTI r JOIN LUOGO lu "
                           "ON lu.ACCOUNT = :ACCOUNT AND ") +
                db::listIsId(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("r"), QStringLiteral("LUOGHI_IDS")},
                             QStringLiteral("lu.ID")) +
                QStringLiteral(" WHERE r.ACCOUNT = :ACCOUNT AND r.AVVERSITA = 'CICALINA' AND r.DATA BETWEEN :DA AND :A "
                           "AND (CAST(:LUOGO AS INTEGER) = 0 OR lu.ID = :LUOGO)"),
            b);
        while (t.next()) {
            CatchBar bar;
            bar.nomeLuogo = t.value(0).toString();
            bar.data = t.value(1).toDate();
            bar.descrizione = dayText(bar.data) + QLatin1Char(' ') + bar.nomeLuogo + QStringLiteral(" * TRATT * ");
            out.push_back(bar);
        }
    }
    // The bars run by place name and then by day. The sort must be stable: the treatments were
    // appended last, so on the same place and day they stay after the catches.
    std::stable_sort(out.begin(), out.end(), [](const CatchBar& x, const CatchBar& y) {
        return x.nomeLuogo != y.nomeLuogo ? x.nomeLuogo < y.nomeLuogo : x.data < y.data;
    });
    // Numbered from 1 only after the sort, since the number is the bar's place in the finished
    // order.
    for (int i = 0; i < out.size(); ++i)
        out[i].prog = i + 1;
    return out;
}

NamedQueryDef insectsDef() {
    NamedQueryDef d = def("SQLInsetti", QStringLiteral("SELECT * FROM INSETTI ORDER BY NOME"));
    // INSETTI is in the reference database, so the role set by default has to be replaced.
    d.role = DbRole::Reference;
    return d;
}

// --- pictures ------------------------------------------------------------------------

bool isAllowedPicture(const QString& file) {
    static const QStringList allowed{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("png"), QStringLiteral("bmp")};
    // Only the last suffix decides, in any case: "FOTO.JPG" passes, while a file without a suffix
    // does not.
    return allowed.contains(QFileInfo(file).suffix().toLower());
}

QString trapPictureName(qint64 eventId, qint64 documentId, const QString& ext) {
    // The extension brings its own dot: event 12, document 340 and ".jpg" give
    // "trappola_12_340.jpg". pictureFile rebuilds the name from the stored FORMATO_FILE, so
    // changing this pattern would cut off the pictures already saved.
    return QStringLiteral("trappola_%1_%2").arg(eventId).arg(documentId) + ext;
}

QString trapsFolder() {
    const QString folder = QDir(Installation::current().workFolder()).filePath(QStringLiteral("Trappole"));
    // Does nothing when the folder is there already. A failure is not reported here; it shows up
    // later, when the copy into the folder fails.
    QDir().mkpath(folder);
    return folder;
}

int pictureIcon(const QVariant& formato) {
    // -1 is for a document without a format; otherwise pdf files get one index and all other
    // formats share another. The test is for text contained, since the stored format has a leading
    // dot.
    if (formato.isNull() || formato.toString().isEmpty())
        return -1;
    return formato.toString().contains(QLatin1String("pdf"), Qt::CaseInsensitive) ? 4 : 9;
}

bool caricaImmagine(const Trap& trap, const QString& file) {
    if (!isAllowedPicture(file)) {
        tellTrapsLogic(STrapsLogic("File non ammesso: sono ammessi solo file .pdf, .jpg, .jpeg, .png, .bmp."));
        return false;
    }
    // Type and size are tested before the questions, so no date or note is typed for a file that
    // cannot be taken.
    if (const QString tooBig = storage::uploadSizeProblem(file); !tooBig.isEmpty()) {
        tellTrapsLogic(QStringLiteral("Inserimento immagine NON Effettuato.\n") + tooBig);
        return false;
    }
    const std::optional<QDate> day = askDay(QStringLiteral("DATA DI RIFERIMENTO IMMAGINE"),
                                            QStringLiteral("Inserisci una data di Riferimento"), Clock::today());
    if (!day)
        return false;
    bool refused = false;
    const QString note = askTextForColumn(QStringLiteral("NOTE  IMMAGINE"), QStringLiteral("Inserisci Eventuali Note"),
                                          QStringLiteral("Note"), pictureNoteColumn(), {}, &refused)
                             .value_or(QString());
    if (refused)
        return false;
    // Dot included and in lower case, because the same text goes into the file's name and into
    // FORMATO_FILE.
    const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    QString dest;
    try {
        // The ID is drawn before the insert because the file's name contains it. A Firebird
        // generator does not go back when the work fails, so a failed attempt leaves a gap in the
        // IDs, which does no harm.
        const qint64 docId =
            MDBData().scalar(DbRole::Main, QStringLiteral("SELECT GEN_ID(GEN_DOCUMENTI_ID, 1) FROM RDB$DATABASE")).toLongLong();
        dest = safeJoin(trapsFolder(), trapPictureName(trap.eventId, docId, ext));
        if (dest.isEmpty())
            throw DbError(QStringLiteral("percorso non valido"));
        // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
        QFile::remove(dest);
        if (!QFile::copy(file, dest))
            throw DbError(QStringLiteral("copia del file non riuscita"));
        const QVariant company =
            MDBData().scalar(DbRole::Main, QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                                          "AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID"),
                             acc());
        // The row is written only after the copy has succeeded, so a failed copy leaves no
        // document without a file.
        runInUnit([&] {
            MDBData().write(DbRole::Main,
                            QStringLiteral("INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, TIPO_DOCUMENTO, FROM_TABLE, FROM_ID, "
                                           "ANNO, DATA_INSERIMENTO, NOTE, FORMATO_FILE) VALUES (:ID, :ACCOUNT, :AZ, "
                                           "'TRAPPOLE', 'CATTURE', :EV, :ANNO, :DATA, :NOTE, :FMT)"),
                            acc({{QStringLiteral("ID"), docId},
                                 {QStringLiteral("AZ"), company},
                                 {QStringLiteral("EV"), trap.eventId},
                                 {QStringLiteral("ANNO"), day->year()},
                                 {QStringLiteral("DATA"), QDateTime(*day, QTime(0, 0))},
                                 {QStringLiteral("NOTE"), nullIfEmpty(note)},
                                 {QStringLiteral("FMT"), ext}}));
        });
    } catch (const std::exception&) {
        // Takes back the copy when a later step fails. dest is empty if the ID could not be drawn
        // or the path was not accepted, and then there is nothing to remove.
        if (!dest.isEmpty())
            QFile::remove(dest);
        tellTrapsLogic(QStringLiteral("Inserimento immagine NON Effettuato."));
        return false;
    }
    // A failed upload has been told: no message of success follows it.
    if (!loadFileToSTORAGE(dest)) {
        tellTrapsLogic(QStringLiteral("Immagine NON Caricata"));
        // Still true, because the document's row and the local copy exist; only the upload is
        // lacking.
        return true;
    }
    showMessage(QStringLiteral("Inserimento immagine Effettuato con Successo."));
    return true;
}

bool modificaImmagine(qint64 documentId) {
    // The FROM_TABLE condition limits this to trap pictures: the ID of another kind of document is
    // answered as no record.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT DATA_INSERIMENTO, NOTE FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT "
                                                "AND ID = :ID AND FROM_TABLE = 'CATTURE'"),
                                 acc({{QStringLiteral("ID"), documentId}}));
    if (!q.next()) {
        tellTrapsLogic(QStringLiteral("Nessun record Presente"));
        return false;
    }
    const QDate was = q.value(0).toDate();
    const QString oldNote = q.value(1).toString();
    q.finish();
    // The stored date is proposed, or today if the row has none.
    const std::optional<QDate> day = askDay(QStringLiteral("DATA DI RIFERIMENTO IMMAGINE"),
                                            QStringLiteral("Inserisci una data di Riferimento"),
                                            was.isValid() ? was : Clock::today());
    if (!day)
        return false;
    bool refused = false;
    const QString note = askTextForColumn(QStringLiteral("NOTE  IMMAGINE"), QStringLiteral("Inserisci Eventuali Note"),
                                          QStringLiteral("Note"), pictureNoteColumn(), oldNote, &refused)
                             .value_or(QString());
    if (refused)
        return false;
    try {
        runInUnit([&] {
            // ANNO is written along with the date so that the two agree. The file needs no
            // renaming, as its name holds only the event and document IDs and the format.
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE DOCUMENTI SET ANNO = :ANNO, DATA_INSERIMENTO = :DATA, NOTE = :NOTE "
                                           "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                            acc({{QStringLiteral("ANNO"), day->year()},
                                 {QStringLiteral("DATA"), QDateTime(*day, QTime(0, 0))},
                                 {QStringLiteral("NOTE"), nullIfEmpty(note)},
                                 {QStringLiteral("ID"), documentId}}));
        });
    } catch (const DbError&) {
        tellTrapsLogic(QStringLiteral("Modifica dati Immagine NON Effettuato."));
        return false;
    }
    showMessage(QStringLiteral("Modifica dati Immagine Effettuato con Successo."));
    return true;
}

bool eliminaImmagine(qint64 documentId) {
    if (!askYesNo(QStringLiteral("Sei SICURO di voler Eliminare l'Immagine Selezionata ?\r\n\r\n")))
        return false;
    return deleteTold([&] {
        // The FROM_TABLE condition keeps other kinds of document out of reach, and Rows::One asks
        // for exactly one row, so a picture already gone is reported through deleteTold.
        deleteWhere(QStringLiteral("DOCUMENTI"),
                    Where().eq(QStringLiteral("ID"), documentId).eq(QStringLiteral("FROM_TABLE"), QStringLiteral("CATTURE")),
                    Rows::One);
    });
}

QString pictureFile(qint64 eventId, qint64 documentId, const QString& formato) {
    const QString name = trapPictureName(eventId, documentId, formato);
    const QString local = safeJoin(trapsFolder(), name);
    // The result of the fetch is not looked at: what counts is whether the file is there
    // afterwards, so the copy left by caricaImmagine can serve too.
    if (!local.isEmpty())
        getFileFromSTORAGE(name, local);
    if (local.isEmpty() || !QFile::exists(local)) {
        tellTrapsLogic(QStringLiteral("Non Trovo il File\r\nTrappole/") + name);
        // An empty path tells the caller there is nothing to open; the user has already been told.
        return {};
    }
    return local;
}

} // namespace orv::monitoring
