/*
 * Builds and runs the statements on the planned works: the list, the print rows, the land of a
 * work and the deletion of a group, each bound to the current account. The list and the prints
 * share addConditions() and the joins, so one filter picks the same stored rows for both; they
 * differ in columns, folding and order. printPlannedWorks() reads the print rows, hands them to
 * the report in memory and tells the user of a statement error itself, while the other database
 * functions let DbError out to the caller.
 */
#include "PlannedListLogic.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"

#include <QSet>

namespace orv::workforce::ops {

namespace {

using land::SqlText;

// A list of a planned work (alias a), read and matched on its copy in the
// row (data/ListMatch.h).
db::TableList plannedWorkList(const char* column) {
    return {QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("a"), QLatin1String(column)};
}

// The id-list column a land kind filters on.
const char* landColumn(const QString& kind) {
    if (kind == QLatin1String("Luogo"))
        return "LUOGHI_IDS";
    if (kind == QLatin1String("Podere"))
        return "PODERI_IDS";
    if (kind == QLatin1String("Appezzamento"))
        return "APPEZZAMENTI_IDS";
    // An empty or other kind has no column, and addConditions() then leaves the land out of the
    // filter.
    return nullptr;
}

// The period and the filters, shared by the list and the prints.
void addConditions(SqlText& s, const PlannedListFilter& f) {
    // Each piece begins with AND, so the statement must already have its WHERE. Both ends of the
    // period are included, and they are compared with the planned day, not with the start date the
    // list shows: a work that started earlier is listed when one of its days falls inside.
    s << QStringLiteral(" AND a.DATA_ESEC_PREVISTA >= ") << s.bind(f.from)
      << QStringLiteral(" AND a.DATA_ESEC_PREVISTA <= ") << s.bind(f.to);
    if (f.executing > 0)
        s << QStringLiteral(" AND a.AZIENDA_CHE_ESEGUE = ") << s.bind(f.executing);
    if (f.where > 0)
        s << QStringLiteral(" AND a.AZIENDA = ") << s.bind(f.where);
    if (f.workType > 0)
        s << QStringLiteral(" AND a.TIPOLAVO = ") << s.bind(f.workType);
    // The whole column is compared as text: 12 finds the rows whose list is just 12, not those
    // that name 12 along with others. The implement and the tractor below work the same way.
    if (f.operatore > 0)
        s << QStringLiteral(" AND a.OPERATORE_IDS = ") << s.bind(QString::number(f.operatore));
    if (f.equipment > 0)
        s << QStringLiteral(" AND a.ATTREZZATURA_IDS = ") << s.bind(QString::number(f.equipment));
    if (f.tractor > 0)
        s << QStringLiteral(" AND a.TRATTRICE_IDS = ") << s.bind(QString::number(f.tractor));
    if (const char* col = landColumn(f.landKind); col && f.landUnit > 0) {
        // Whole elements of the list: 12 never matches 112.
        const QString unit = QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(s.bind(QString::number(f.landUnit)));
        s << QStringLiteral(" AND ") << db::listHolds(plannedWorkList(col), unit);
    }
}

// The implement and tractor names, read by the id each row's list names
// (a list of several names none), by the machines' key.
QString resourceJoins() {
    // Implements and tractors live in one table, which is therefore joined twice. The joins are
    // LEFT so that a work without a machine stays in the result with empty names.
    return QStringLiteral(" LEFT JOIN ATTREZZATURE atr ON atr.ACCOUNT = a.ACCOUNT AND ") +
           db::listIsId(QStringLiteral("a.ATTREZZATURA_IDS"), QStringLiteral("atr.ID"), true) +
           QStringLiteral(" LEFT JOIN ATTREZZATURE tra ON tra.ACCOUNT = a.ACCOUNT AND ") +
           db::listIsId(QStringLiteral("a.TRATTRICE_IDS"), QStringLiteral("tra.ID"), true);
}
// The operator of a row whose list names one, by the operators' key.
QString operatorJoin() {
    // This join is an inner one: a row for which it finds no single operator drops out of both the
    // list and the prints.
    return QStringLiteral(" JOIN OPERATORI op ON op.ACCOUNT = a.ACCOUNT AND ") +
           db::listIsId(QStringLiteral("a.OPERATORE_IDS"), QStringLiteral("op.ID"), true);
}

} // namespace

// On 20 March 2024 the period runs from 1 January to 4 April 2024; on 20 December its end falls on
// 4 January of the next year.
PlannedListFilter plannedListReset(const QDate& today) {
    PlannedListFilter f;
    f.from = QDate(today.year(), 1, 1);
    f.to = today.addDays(15);
    return f;
}

// "0012-Name" gives 12, and further dashes in the name do no harm. A blank entry or a text without
// a leading number gives 0, which the filter takes as no condition.
qint64 entryId(const QString& entry) {
    bool ok = false;
    const qint64 id = entry.section(QLatin1Char('-'), 0, 0).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QList<QVariantMap> plannedList(const PlannedListFilter& f) {
    SqlText s;
    // The planned day is left out of the columns on purpose of the folding: days of one work that
    // agree in the selected values become one line under DISTINCT. COALESCE keeps a tractor
    // without a plate from losing its whole name, since joining text with NULL gives NULL. The
    // fragment put in at %4 brings its own leading space.
    s << QStringLiteral(
        "SELECT DISTINCT a.DATA_INS AS DATA_INIZIO, a.DATA_FINE, CAST(a.GG_PREV AS INTEGER) AS GG_PREV, "
        "a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.NOTE, b.COLORE AS COLORE_AZ_DOVE, b.NOME_BREVE AS NOME_AZ_DOVE, "
        "azz.NOME_BREVE AS NOME_AZ_CHE, azz.COLORE AS COLORE_AZ_CHE, tl.NOME AS NOME_LAVO, "
        "CAST(a.SUPERFICIE AS INTEGER) AS SUPERFICIE, a.TUTTI_APZ, a.NOME_PODERI, "
        "UPPER(op.NOME || ' ' || SUBSTRING(op.COGNOME FROM 1 FOR 3)) AS NOME_OPERATORE, "
        "%1, %2, %3, a.RAGGRUPPAMENTO, a.ATTREZZATURA_IDS, a.TRATTRICE_IDS, "
        "a.TIPOLAVO, a.OPERATORE_IDS, a.TIPO_COLTURA, a.NOME_SQUADRA, atr.DESCRIZIONE AS NOME_ATR, "
        "CASE WHEN tra.ID IS NULL THEN NULL ELSE COALESCE(tra.TARGA, '') || ' ' || tra.DESCRIZIONE END "
        "AS NOME_TRATTRICE "
        "FROM LAVORAZIONI_PROG a "
        "JOIN AZIENDA b ON b.ID = a.AZIENDA AND b.ACCOUNT = a.ACCOUNT "
        "JOIN AZIENDA azz ON azz.ID = a.AZIENDA_CHE_ESEGUE AND azz.ACCOUNT = a.ACCOUNT "
        "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT%4")
             .arg(db::listColumns(plannedWorkList("LUOGHI_IDS"), QStringLiteral("LUOGHI_IDS")),
                  db::listColumns(plannedWorkList("PODERI_IDS"), QStringLiteral("PODERI_IDS")),
                  db::listColumns(plannedWorkList("APPEZZAMENTI_IDS"), QStringLiteral("APPEZZAMENTI_IDS")), operatorJoin())
      << resourceJoins() << QStringLiteral(" WHERE a.ACCOUNT = ") << s.bind(accountUtente());
    addConditions(s, f);
    // 15 is a position in the column list above, where NOME_OPERATORE is the fifteenth. A column
    // added or removed before it would silently sort by something else.
    s << QStringLiteral(" ORDER BY a.DATA_INS DESC, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, 15, a.RAGGRUPPAMENTO");
    // The lists are read from their copies, but a long one and the farms'
    // names are text blobs, which DISTINCT tells apart by reference, not by
    // text: rows alike in every value are kept once here, in order.
    QList<QVariantMap> out;
    QSet<QString> seen;
    for (QVariantMap& r : DBData::instance().readRows(DbRole::Main, s.text(), s.binds())) {
        // The key joins the values in the map's own key order, so equal rows give equal keys. A
        // control character divides the values and another stands for NULL, which keeps NULL apart
        // from an empty text and "a", "bc" apart from "ab", "c".
        QStringList values;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            values << (it.value().isNull() ? QStringLiteral("\x1e") : it.value().toString());
        const QString key = values.join(QChar(0x1f));
        if (!seen.contains(key)) {
            seen.insert(key);
            // The first of several equal rows stays, so the order of the statement holds. The row
            // can be moved out because its key has already been built.
            out << std::move(r);
        }
    }
    return out;
}

QString plannedDeleteQuestion(const QVariantMap& line) {
    auto v = [&](const char* c) { return line.value(QString::fromLatin1(c)).toString(); };
    return QStringLiteral("SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE\r\n\r\n\t- Lavorazione \t") +
           v("NOME_LAVO") + QStringLiteral("\r\n\t- Azienda CHE \t") + v("NOME_AZ_CHE") +
           QStringLiteral("\r\n\t- Azienda DOVE\t") + v("NOME_AZ_DOVE") + QStringLiteral(" ?");
}

int deletePlannedGroup(const QString& code) {
    // A blank code must not reach the DELETE, where it could match works stored without a group.
    if (code.trimmed().isEmpty())
        return 0;
    int removed = 0;
    runInUnit([&] {
        DBData& d = DBData::instance();
        const QVariantMap binds{{QStringLiteral("A"), accountUtente()}, {QStringLiteral("R"), code}};
        // The rows are counted with the same condition and in the same unit of work as the
        // deletion, and that count is what the caller gets.
        removed = d.scalar(DbRole::Main,
                           QStringLiteral("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = :A AND RAGGRUPPAMENTO = :R"),
                           binds)
                      .toInt();
        d.write(DbRole::Main, QStringLiteral("DELETE FROM LAVORAZIONI_PROG WHERE ACCOUNT = :A AND RAGGRUPPAMENTO = :R"),
                binds);
    });
    return removed;
}

QString plannedEditorCaption(const QString& mode) {
    return mode == QLatin1String("MODIFICA") ? QStringLiteral("MODIFICA LAVORAZIONE PROGRAMMATA")
                                             : QStringLiteral("INSERIMENTO LAVORAZIONE PROGRAMMATA");
}

// The view picks the table, the id column and the heading; a view other than "Luoghi" or "Apz"
// means the farms. The ids of the line are then looked up by name, or with "ESCLUSI" the units
// that are not among them.
QString plannedLandText(const QVariantMap& line, const QString& view, const QString& mode) {
    QString table, idsColumn, label;
    bool byCompany = false;
    if (view == QLatin1String("Luoghi")) {
        table = QStringLiteral("LUOGO");
        idsColumn = QStringLiteral("LUOGHI_IDS");
        label = QStringLiteral("LUOGHI ");
    } else if (view == QLatin1String("Apz")) {
        table = QStringLiteral("APPEZZAMENTO");
        idsColumn = QStringLiteral("APPEZZAMENTI_IDS");
        label = QStringLiteral("APPEZZAMENTI ");
        byCompany = true;
    } else {
        table = QStringLiteral("PODERE");
        idsColumn = QStringLiteral("PODERI_IDS");
        label = QStringLiteral("PODERI ");
        byCompany = true;
    }
    const bool excluded = mode == QLatin1String("ESCLUSI");
    const QList<qint64> ids = land::parseIds(line.value(idsColumn));
    // Serves both a line without ids and a lookup that finds no name. With an empty id list the
    // answer is this text for "ESCLUSI" as well.
    const QString none = QStringLiteral("NESSUN ") + label + QLatin1Char(' ') + mode;
    // A planned work without units of that kind: nothing to look up.
    if (ids.isEmpty())
        return none;
    SqlText s;
    s << QStringLiteral("SELECT a.NOME FROM %1 a WHERE a.ACCOUNT = ").arg(table) << s.bind(accountUtente())
      << QStringLiteral(" AND ") << (excluded ? QStringLiteral("NOT ") : QString())
      << s.inIds(QStringLiteral("a.ID"), ids);
    // Included units are already pinned down by their ids. The excluded ones would otherwise take
    // in the farms or plots of all the account's companies; places are not narrowed by company.
    if (excluded && byCompany)
        s << QStringLiteral(" AND a.AZIENDA = ") << s.bind(line.value(QStringLiteral("AZIENDA")).toLongLong());
    s << QStringLiteral(" ORDER BY a.NOME");
    QSqlQuery q = s.run();
    QStringList out;
    while (q.next())
        out << QStringLiteral("  - ") + q.value(0).toString().trimmed().left(25);
    if (out.isEmpty())
        return none;
    // Prepended in reverse order: the empty line first, then the heading above it, so the text
    // reads heading, blank line, names.
    out.prepend(QString());
    out.prepend(label + QLatin1Char(' ') + mode);
    return out.join(QLatin1Char('\n'));
}

// A mode that is not recognised, "PER AZIENDA" included, takes the general layout.
// plannedPrintRows() falls back in the same way, so a new mode needs a branch in both.
QString plannedPrintLayout(const QString& mode) {
    if (mode == QLatin1String("PER DIPENDENTE"))
        return QStringLiteral("LavorazioniProgDIP.rtm");
    if (mode == QLatin1String("PER DATA"))
        return QStringLiteral("LavorazioniProgData.rtm");
    return QStringLiteral("LavorazioniProg.rtm");
}

QList<QVariantMap> plannedPrintRows(const PlannedListFilter& f, const QString& mode) {
    SqlText s;
    // Here the planned day is among the columns, so DISTINCT keeps a row for each day where
    // plannedList() folds them.
    s << QStringLiteral(
        "SELECT DISTINCT a.DATA_INS AS DATA_INIZIO, a.DATA_FINE, a.GG_PREV AS GG_DI_LAVO, a.DATA_ESEC_PREVISTA, "
        "a.AZIENDA_CHE_ESEGUE, azz.NOME_BREVE AS NOME_AZ_ESEGUE, a.OPERATORE_IDS, a.AZIENDA AS AZIENDA_DOVE, "
        "az.NOME_BREVE AS NOME_AZ_DOVE, UPPER(op.NOME || ' ' || op.COGNOME) AS NOME_OPERATORE, "
        "tl.NOME AS NOME_LAVORAZIONE, tl.TIPO_LAVORAZIONE AS MECC_O_MAN, a.NOME_PODERI, a.NOTE, a.TIPOLAVO, "
        "op.NOME AS OP_NOME, atr.DESCRIZIONE AS NOME_ATR, "
        "CASE WHEN tra.ID IS NULL THEN NULL ELSE COALESCE(tra.TARGA, '') || ' ' || tra.DESCRIZIONE END "
        "AS NOME_TRATTRICE "
        "FROM LAVORAZIONI_PROG a "
        "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
        "JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT "
        "JOIN AZIENDA azz ON azz.ID = a.AZIENDA_CHE_ESEGUE AND azz.ACCOUNT = a.ACCOUNT")
      << operatorJoin() << resourceJoins() << QStringLiteral(" WHERE a.ACCOUNT = ") << s.bind(accountUtente());
    addConditions(s, f);
    // The order of the rows goes with the layout chosen from the same mode.
    if (mode == QLatin1String("PER DIPENDENTE"))
        s << QStringLiteral(" ORDER BY a.AZIENDA_CHE_ESEGUE, op.NOME, a.DATA_ESEC_PREVISTA, a.AZIENDA, a.TIPOLAVO");
    else if (mode == QLatin1String("PER DATA"))
        s << QStringLiteral(" ORDER BY a.AZIENDA_CHE_ESEGUE, a.DATA_ESEC_PREVISTA, op.NOME, a.TIPOLAVO");
    else
        s << QStringLiteral(" ORDER BY a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.DATA_ESEC_PREVISTA, op.NOME, a.TIPOLAVO");
    return DBData::instance().readRows(DbRole::Main, s.text(), s.binds());
}

// Returns false when there are no rows or a statement fails, each after a message; otherwise the
// result is that of the report's own print().
bool printPlannedWorks(const PlannedListFilter& f, const QString& mode, QWidget* parent) {
    try {
        const QList<QVariantMap> rows = plannedPrintRows(f, mode);
        if (rows.isEmpty()) {
            showMessage(QStringLiteral("Nessun Record Trovato"));
            return false;
        }
        auto mem = std::make_shared<reports::MemoryRows>();
        for (const QVariantMap& r : rows)
            mem->addRow(r);
        reports::ReportModule& m = reports::MDBReport();
        // The report's query is given the rows already read, so the printed data is exactly what
        // plannedPrintRows() returned.
        m.query(QStringLiteral("SQLLavorazioni")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppLavorazioni"));
        QVariantMap p = reports::letterhead();
        p.insert(QStringLiteral("PERIODO"), QStringLiteral("dal %1 al %2")
                                                .arg(f.from.toString(QStringLiteral("dd/MM/yyyy")),
                                                     f.to.toString(QStringLiteral("dd/MM/yyyy"))));
        rep.parameters = p;
        rep.loadFromFile(plannedPrintLayout(mode));
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

} // namespace orv::workforce::ops
