/*
 * Holds the rules behind the alert windows, apart from their widgets: filtering, charting,
 * switching, deleting and printing alerts, editing alert types, and small helpers for sensors and
 * the manual editor. One filter serves two paths: it becomes SQL conditions for the list, and it
 * is tested row by row for the print. The type editor works on a named query, which stays in edit
 * or insert state from the first change until it is confirmed or cancelled. Statements that write
 * run inside runInUnit, and those composed here are bound to the user's account.
 */
#include "monitoring/alerts/AlertsLogic.h"

#include "monitoring/WholeNumbers.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::monitoring {

namespace {
// Adds the account to a statement's values, replacing an ACCOUNT already among them.
QVariantMap accountBinds(QVariantMap b = {}) {
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return b;
}
QString text(const QSqlRecord& r, const char* f) { return r.value(QLatin1String(f)).toString(); }
} // namespace

// --- filter ---------------------------------------------------------------------

AlertFilter AlertFilter::atStart(const QDate& today) {
    AlertFilter f;
    // The list starts on the whole calendar year of today, 1 January to 31 December, both
    // included.
    f.da = QDate(today.year(), 1, 1);
    f.a = QDate(today.year(), 12, 31);
    return f;
}

void AlertFilter::reset() {
    // The day count and the date range (gg, da, a) are left as they are; only the other conditions
    // are cleared.
    azienda = 0;
    nomeAzienda.clear();
    tipo = 0;
    nomeTipo.clear();
    descrizione.clear();
    stato = Stato::Tutti;
    scadenza = Scadenza::Tutte;
}

// Tests on one row the same conditions that alertListStatement() writes as SQL. A change to one
// must be made in the other, or the print will hold other alerts than the list.
bool AlertFilter::matches(const QSqlRecord& r, const QDate& today) const {
    if (azienda > 0 && r.value(QStringLiteral("AZIENDA")).toLongLong() != azienda)
        return false;
    const QString attivo = text(r, "ATTIVO");
    // A flag that is neither "TRUE" nor "FALSE", such as a null, passes only when both states are
    // wanted.
    if (stato == Stato::Attivi && attivo != QLatin1String("TRUE"))
        return false;
    if (stato == Stato::NonAttivi && attivo != QLatin1String("FALSE"))
        return false;
    const QDate due = r.value(QStringLiteral("DATA_SCADENZA")).toDate();
    // A condition on the due date never holds for an alert without one.
    if (!due.isValid())
        return false;
    switch (scadenza) {
    case Scadenza::Scaduti:
        // An alert due today already counts as expired here, and is therefore kept out of the next
        // case.
        if (due > today)
            return false;
        break;
    case Scadenza::NonScaduti:
        if (due <= today)
            return false;
        break;
    case Scadenza::InScadTra:
        // Both ends are included: on 10 March with gg at 5, due dates from 10 to 15 March pass.
        // One due today passes this case and the expired one alike.
        if (due < today || due > today.addDays(gg))
            return false;
        break;
    case Scadenza::Tutte:
        break;
    }
    if ((da.isValid() && due < da) || (a.isValid() && due > a))
        return false;
    if (tipo > 0 && r.value(QStringLiteral("ID_TIPO_ALERT")).toLongLong() != tipo)
        return false;
    if (!descrizione.isEmpty() && text(r, "DESCRIZIONE") != descrizione)
        return false;
    return true;
}

AlertListStatement alertListStatement(const QString& baseSql, const AlertFilter& f, const QDate& today) {
    // The conditions are appended with AND and name the alias AL, so the base statement must
    // already have a WHERE clause and give ALERT that alias. The binds returned are only those of
    // the filter; values of the base statement's own remain for the caller to bind.
    AlertListStatement st;
    // A condition on the due date never holds for an alert without one.
    QString w = QStringLiteral(" AND AL.DATA_SCADENZA IS NOT NULL");
    if (f.azienda > 0) {
        w += QStringLiteral(" AND AL.AZIENDA = :F_AZIENDA");
        st.binds.insert(QStringLiteral("F_AZIENDA"), f.azienda);
    }
    if (f.stato == AlertFilter::Stato::Attivi)
        w += QStringLiteral(" AND AL.ATTIVO = 'TRUE'");
    else if (f.stato == AlertFilter::Stato::NonAttivi)
        w += QStringLiteral(" AND AL.ATTIVO = 'FALSE'");
    switch (f.scadenza) {
    case AlertFilter::Scadenza::Scaduti:
        w += QStringLiteral(" AND AL.DATA_SCADENZA <= :F_OGGI");
        st.binds.insert(QStringLiteral("F_OGGI"), today);
        break;
    case AlertFilter::Scadenza::NonScaduti:
        w += QStringLiteral(" AND AL.DATA_SCADENZA > :F_OGGI");
        st.binds.insert(QStringLiteral("F_OGGI"), today);
        break;
    case AlertFilter::Scadenza::InScadTra:
        w += QStringLiteral(" AND AL.DATA_SCADENZA >= :F_OGGI AND AL.DATA_SCADENZA <= :F_LIMITE");
        st.binds.insert(QStringLiteral("F_OGGI"), today);
        st.binds.insert(QStringLiteral("F_LIMITE"), today.addDays(f.gg));
        break;
    case AlertFilter::Scadenza::Tutte:
        break;
    }
    if (f.da.isValid()) {
        w += QStringLiteral(" AND AL.DATA_SCADENZA >= :F_DA");
        st.binds.insert(QStringLiteral("F_DA"), f.da);
    }
    if (f.a.isValid()) {
        w += QStringLiteral(" AND AL.DATA_SCADENZA <= :F_A");
        st.binds.insert(QStringLiteral("F_A"), f.a);
    }
    if (f.tipo > 0) {
        w += QStringLiteral(" AND AL.ID_TIPO_ALERT = :F_TIPO");
        st.binds.insert(QStringLiteral("F_TIPO"), f.tipo);
    }
    if (!f.descrizione.isEmpty()) {
        w += QStringLiteral(" AND AL.DESCRIZIONE = :F_DESCRIZIONE");
        st.binds.insert(QStringLiteral("F_DESCRIZIONE"), f.descrizione);
    }
    // The conditions must stand before the sorting: "... WHERE X ORDER BY ID" becomes "... WHERE X
    // AND ... ORDER BY ID". The last match is taken, so an earlier ORDER BY in a subquery is
    // passed over when the statement has one of its own. The search wants single spaces around the
    // words; without a match the conditions go at the end.
    const qsizetype order = baseSql.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
    st.sql = order < 0 ? baseSql + w : baseSql.left(order) + w + baseSql.mid(order);
    return st;
}

// --- charts -----------------------------------------------------------------------

QVector<AlertBar> alertChartCounts(bool expired, const QDate& today) {
    // Today belongs to the expired bars; the other chart starts tomorrow and ends on the fifteenth
    // day from today.
    const QString range = expired ? QStringLiteral("DATA_SCADENZA <= :OGGI")
                                  : QStringLiteral("DATA_SCADENZA > :OGGI AND DATA_SCADENZA <= :LIMITE");
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT FROM_TABLE, TIPO_ALERT, COUNT(*) FROM ALERT WHERE ACCOUNT = :ACCOUNT "
                       "AND ATTIVO <> 'FALSE' AND ") + range +
            QStringLiteral(" GROUP BY FROM_TABLE, TIPO_ALERT ORDER BY FROM_TABLE, TIPO_ALERT"),
        accountBinds({{QStringLiteral("OGGI"), today}, {QStringLiteral("LIMITE"), today.addDays(15)}}));
    QVector<AlertBar> out;
    // The label is cut to the first five characters after the grouping, so two types that begin
    // alike stay two bars with the same label. The same holds for one type name under two owner
    // tables.
    while (q.next())
        out.push_back({q.value(1).toString().left(5), q.value(2).toInt()});
    return out;
}

// --- switching and deleting ---------------------------------------------------------

void setAlertActive(qint64 alertId, bool active, const QDate& today) {
    // Switching off records today as the suspension date; switching on sets it back to null, so
    // that an active alert carries no old suspension.
    runInUnit([&] {
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE ALERT SET ATTIVO = :ATTIVO, DATA_SOSPENSIONE = :SOSP "
                                       "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                        accountBinds({{QStringLiteral("ATTIVO"), active ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                                      {QStringLiteral("SOSP"), active ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(today)},
                                      {QStringLiteral("ID"), alertId}}));
    });
}

QString deleteAlertQuestion() {
    return QStringLiteral("Verranno CANCELLATI anche\r\ni Documenti Collegati.\r\nProcedo con l'eliminazione ?");
}

bool deleteAlert(qint64 alertId) {
    // False means that the user declined or that the database refused; true comes only after the
    // rows are gone.
    if (!askYesNo(deleteAlertQuestion()))
        return false;
    try {
        deleteAlertRows(alertId);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

void deleteAlertRows(qint64 alertId) {
    // Asks nothing, so a caller that needs the user's consent must get it first, as deleteAlert()
    // does. The reading and both deletions share one unit, and an alert that no longer exists
    // raises RowCountError before anything is deleted.
    runInUnit([&] {
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT ID_TIPO_ALERT, FROM_TABLE, FROM_ID FROM ALERT "
                                                    "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     accountBinds({{QStringLiteral("ID"), alertId}}));
        if (!q.next())
            throw RowCountError(QStringLiteral("L'alert da eliminare non esiste più."));
        const int type = q.value(0).toInt();
        const QString fromTable = q.value(1).toString();
        const qint64 fromId = q.value(2).toLongLong();
        q.finish();
        // For these types a row of DOCUMENTI goes with the alert, found by type, owner table and
        // owner id because the alert holds no document id. At most one is deleted, the one with
        // the lowest id when several match.
        if (alert::isSharedRecordType(type)) {
            QSqlQuery d = MDBData().read(DbRole::Main,
                                         QStringLiteral("SELECT FIRST 1 ID FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT "
                                                        "AND ID_TIPO_ALERT = :T AND FROM_TABLE = :F AND FROM_ID = :I "
                                                        "ORDER BY ID"),
                                         accountBinds({{QStringLiteral("T"), type},
                                                       {QStringLiteral("F"), fromTable},
                                                       {QStringLiteral("I"), fromId}}));
            if (d.next()) {
                const qint64 docId = d.value(0).toLongLong();
                d.finish();
                MDBData().write(DbRole::Main,
                                QStringLiteral("DELETE FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                accountBinds({{QStringLiteral("ID"), docId}}));
            }
        }
        deleteKeyed(QStringLiteral("ALERT"), alertId);
    });
}

QString ownerOpener(const QString& fromTable) {
    // An empty result means that no opener is known for the owner table, "ALERT" among them; the
    // caller must test for it before opening anything.
    if (fromTable == QLatin1String("OPERATORI"))
        return QString::fromLatin1(openers::kOperatore);
    if (fromTable == QLatin1String("ATTREZZATURE"))
        return QString::fromLatin1(openers::kAttrezzatura);
    if (fromTable == QLatin1String("HARDWARE"))
        return QString::fromLatin1(openers::kHardware);
    if (fromTable == QLatin1String("PODERE"))
        return QString::fromLatin1(openers::kPodere);
    if (fromTable == QLatin1String("APPEZZAMENTO"))
        return QString::fromLatin1(openers::kAppezzamento);
    return {};
}

// --- print ------------------------------------------------------------------------------

QString monthName(int month) {
    static const char* const names[12] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                                          "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
    // A month outside 1 to 12, such as the 0 of an invalid date, gives an empty text instead of
    // reading past the table.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

namespace {
QString deltaText(const QDate& due, const QDate& today) {
    if (!due.isValid())
        return {};
    // On 10 March, a due date of 7 March gives "Scaduto da gg 3", 25 March "In Scad. fra gg 15"
    // and 26 March "Scade fra gg 16".
    const qint64 d = today.daysTo(due);
    if (d == 0)
        return QStringLiteral("Scade Oggi ");
    if (d < 0)
        return QStringLiteral("Scaduto da gg ") + QString::number(-d);
    if (d <= 15)
        return QStringLiteral("In Scad. fra gg ") + QString::number(d);
    return QStringLiteral("Scade fra gg ") + QString::number(d);
}
} // namespace

std::shared_ptr<reports::MemoryRows> alertPrintRows(const AlertFilter& f, AlertPrint kind, const QDate& today) {
    // The heading is put together from the same filter that picks the rows, and is repeated in
    // each row for the template. The statement narrows only by account and date range; the other
    // conditions are left to f.matches() in the loop.
    QString titolo;
    titolo += f.azienda > 0 ? QStringLiteral(" AZIENDA: ") + f.nomeAzienda : QStringLiteral(" AZIENDA: TUTTE ");
    if (f.stato == AlertFilter::Stato::Attivi)
        titolo += QStringLiteral(" ALERT ATTIVI ");
    else if (f.stato == AlertFilter::Stato::NonAttivi)
        titolo += QStringLiteral(" ALERT NON ATTIVI ");
    // Dates in the title as 'dd.mm.yyyy'.
    const QString oggi = dtos(today);
    switch (f.scadenza) {
    case AlertFilter::Scadenza::Scaduti:
        titolo += QStringLiteral(" SCADENZA <= ") + oggi;
        break;
    case AlertFilter::Scadenza::NonScaduti:
        titolo += QStringLiteral("  SCADENZA > ") + oggi;
        break;
    case AlertFilter::Scadenza::InScadTra:
        titolo += QStringLiteral("  SCADENZA >= ") + oggi + QStringLiteral("   <= ") +
                  dtos(today.addDays(f.gg));
        break;
    case AlertFilter::Scadenza::Tutte:
        break;
    }
    if (f.tipo > 0)
        titolo += QStringLiteral(" TIPO ALERT ") + f.nomeTipo;
    if (!f.descrizione.isEmpty())
        titolo += QStringLiteral(" DESCRIZIONE ") + f.descrizione;
    const QString titolo2 = kind == AlertPrint::PerScadenza ? QStringLiteral("STAMPA SCADENZIARIO PER  ** DATA SCADENZA **")
                                                            : QStringLiteral("STAMPA SCADENZIARIO PER  ** DATA ALERT **");

    // The same joins as the list: an alert without a company or a type is
    // printed as it is listed. Every value bound.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT a.ID, a.AZIENDA, a.DESCRIZIONE, a.FROM_TABLE, a.FROM_ID, a.DATA_SCADENZA, a.ORE_KM_SCADENZA, "
                       "a.DATA_SOSPENSIONE, a.RINVIATO_PER_GG, a.ATTIVO, a.NOTE, a.IMPORTO, a.TIPO_SCADENZA, "
                       "(SELECT F.NOME_BREVE FROM ANACLIFOR F WHERE F.ID = a.FORNITORE AND F.ACCOUNT = :ACCOUNT) AS NOME_FORNITORE, "
                       "a.ID_TIPO_ALERT, b.COLORE, b.NOME_BREVE AS NOME_AZ, ta.NOME AS NOME_ALERT, ta.GG_PRIMA "
                       "FROM ALERT a LEFT JOIN AZIENDA b ON b.ID = a.AZIENDA AND b.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN TIPO_ALERT ta ON ta.ID = a.ID_TIPO_ALERT AND ta.ACCOUNT = :ACCOUNT "
                       "WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_SCADENZA >= :DA AND a.DATA_SCADENZA <= :A ") +
            (kind == AlertPrint::PerScadenza ? QStringLiteral(" ORDER BY  a.DATA_SCADENZA, a.ID_TIPO_ALERT")
                                             : QStringLiteral(" ORDER BY  a.DATA_SCADENZA - COALESCE(ta.GG_PRIMA, 0) , a.ID_TIPO_ALERT")),
        accountBinds({{QStringLiteral("DA"), f.da}, {QStringLiteral("A"), f.a}}));
    // These columns are what the report can ask for. The last ones are not read from the database
    // under these names but worked out for each row below.
    auto rows = std::make_shared<reports::MemoryRows>(
        QStringList{QStringLiteral("DESCRIZIONE"), QStringLiteral("FROM_TABLE"), QStringLiteral("FROM_ID"),
                    QStringLiteral("DATA_SCADENZA"), QStringLiteral("ORE_KM_SCADENZA"), QStringLiteral("DATA_SOSPENSIONE"),
                    QStringLiteral("RINVIATO_PER_GG"), QStringLiteral("ATTIVO"), QStringLiteral("NOTE"),
                    QStringLiteral("IMPORTO"), QStringLiteral("TIPO_SCADENZA"), QStringLiteral("NOME_FORNITORE"),
                    QStringLiteral("ID_TIPO_ALERT"), QStringLiteral("COLORE"), QStringLiteral("TITOLO"),
                    QStringLiteral("TITOLO2"), QStringLiteral("NOME_AZ"), QStringLiteral("NOME_ALERT"),
                    QStringLiteral("GG_PRIMA"), QStringLiteral("MESE"), QStringLiteral("ANNO"),
                    QStringLiteral("DESC_DELTA_SCADENZA2")});
    while (q.next()) {
        const QSqlRecord r = q.record();
        if (!f.matches(r, today))
            continue;
        const QDate due = r.value(QStringLiteral("DATA_SCADENZA")).toDate();
        // The print by alert date groups by the day of the first notice: due 10 January with 20
        // days of notice falls in December. A null GG_PRIMA counts as 0, as in the COALESCE of the
        // sorting, so the months follow the order of the rows.
        const QDate monthOf = kind == AlertPrint::PerScadenza
                                  ? due
                                  : due.addDays(-r.value(QStringLiteral("GG_PRIMA")).toInt());
        QVariantMap v;
        // Every figure exactly as stored (an amount of eighteen digits whole).
        for (int i = 0; i < r.count(); ++i)
            v.insert(r.fieldName(i).toUpper(), db::value(q, i, &r));
        v.insert(QStringLiteral("TITOLO"), titolo);
        v.insert(QStringLiteral("TITOLO2"), titolo2);
        v.insert(QStringLiteral("MESE"), monthName(monthOf.month()));
        // The year of the same date as the month: an alert of 21 December
        // due in January is printed under December of its own year.
        v.insert(QStringLiteral("ANNO"), QString::number(monthOf.year()));
        v.insert(QStringLiteral("DESC_DELTA_SCADENZA2"), deltaText(due, today));
        rows->addRow(v);
    }
    return rows;
}

bool stampaAlert(const AlertFilter& f, AlertPrint kind, const QDate& today, QWidget* owner) {
    // An empty selection is told to the user and ends here, before the report is touched.
    // Otherwise the rows are handed to the report's query before the template is loaded and
    // printed.
    auto rows = alertPrintRows(f, kind, today);
    if (rows->rowCount() == 0) {
        showMessage(QStringLiteral("Nessun record Rilevato"));
        return false;
    }
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaAlert")).setRows(rows);
    reports::Report& rep = m.report(QStringLiteral("ppStampaAlert"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kAlertTemplate);
    return rep.print(owner);
}

// --- alert types ----------------------------------------------------------------

bool isFixedAlertType(qint64 id) {
    // For these ids nameAndTableLocked() holds, which keeps the name and the reference table from
    // being changed.
    static const qint64 fixed[] = {900, 901, 1016, 1032, 1038, 1046, 1055, 1057, 1058, 1059, 1060, 1065};
    return std::find(std::begin(fixed), std::end(fixed), id) != std::end(fixed);
}

// The highest fixed id is 1065, so no fixed type can be deleted. An id between the two, such as
// 1070, is neither fixed nor deletable.
bool isDeletableAlertType(qint64 id) { return id >= 1071; }

QVariant channelValue(bool checked) {
    // A cleared channel is stored as null and not as "FALSE", so a reader should test for "TRUE".
    return checked ? QVariant(QStringLiteral("TRUE")) : QVariant(QMetaType(QMetaType::QString));
}

QStringList alertTypeTables() {
    return {QStringLiteral("OPERATORI"), QStringLiteral("ATTREZZATURE"), QStringLiteral("PODERE"),
            QStringLiteral("HARDWARE"),  QStringLiteral("ALERT"),        QStringLiteral("SENSORI"),
            QStringLiteral("TRATTAMENTI"), QStringLiteral("AZIENDA")};
}

QStringList alertTypeFilterTables() {
    // The empty first entry makes filterByTable() show all types. The list differs from the tables
    // a type can be given: it has APPEZZAMENTO and lacks ALERT.
    return {QString(), QStringLiteral("OPERATORI"), QStringLiteral("ATTREZZATURE"), QStringLiteral("APPEZZAMENTO"),
            QStringLiteral("PODERE"), QStringLiteral("HARDWARE"), QStringLiteral("SENSORI"),
            QStringLiteral("TRATTAMENTI"), QStringLiteral("AZIENDA")};
}

QStringList missingAlertTypeItems(const QVariantMap& row) {
    // Returns the captions in the order in which the user reads them; an empty list means
    // complete. Blanks alone count as missing, while 0 days is a valid entry.
    QStringList m;
    auto blank = [&](const char* f) {
        const QVariant v = row.value(QLatin1String(f));
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    if (blank("NOME"))
        m << QStringLiteral("- Descrizione");
    if (blank("ID"))
        m << QStringLiteral("- ID");
    if (blank("TABELLA"))
        m << QStringLiteral("- Tabella di Riferimento");
    if (blank("GG_PRIMA"))
        m << QStringLiteral("- Quanti giorni Prima");
    return m;
}

QString spinUp(const QString& text, int step) {
    // The field's figure as the field reads it: a text that is no figure
    // stays for the field to refuse, never read as 0.
    const TakenFigure t = takeFigure(QString(), text, Decimal::kScale, FigureKind::Signed);
    if (!t.ok())
        return text;
    // With a step of 1, an empty field gives 1 and -3 gives -2. From 99999.5 the sum is cut to
    // 100000, and 100001 is returned as typed.
    const Decimal cap(100000);
    const Decimal v = t.empty ? Decimal() : t.value;
    // Up never lowers a value: one past the spin's range stays as typed.
    if (v >= cap)
        return v == cap ? gridvalues::shortItalian(cap) : text;
    return gridvalues::shortItalian(std::min(v + Decimal(step), cap));
}

QString spinDown(const QString& text, int step) {
    const TakenFigure t = takeFigure(QString(), text, Decimal::kScale, FigureKind::Signed);
    if (!t.ok())
        return text;
    // Below zero, or from an empty field, the step lands on 0; from 0 it empties the field. So
    // with a step of 1, presses from 1 give 0, then empty, then 0 again.
    if (t.empty || t.value.sign() < 0)
        return QStringLiteral("0");
    if (t.value.isZero())
        return {};
    const Decimal n = t.value - Decimal(step);
    // A step past zero empties the field: 3 less 5 gives an empty text, while 5 less 5 still gives
    // 0.
    return n.sign() < 0 ? QString() : gridvalues::shortItalian(n);
}

bool AlertTypesEditor::nameAndTableLocked() const {
    // Without a current row nothing is locked.
    return !m_q.eof() && isFixedAlertType(m_q.field(QStringLiteral("ID")).toLongLong());
}

bool AlertTypesEditor::sensorChannels() const {
    return !m_q.eof() && m_q.field(QStringLiteral("ID")).toLongLong() == alert::SoglieSensori;
}

void AlertTypesEditor::editing() {
    // Called before each change. Only the passage from browsing to editing drops the typed days,
    // so a second change to the same row, or one to a new row, keeps those typed earlier.
    if (m_q.state() == NamedQuery::State::Browse) {
        m_typedDays.clear();
        m_q.edit();
    }
}

void AlertTypesEditor::setChannel(const QString& field, bool checked) {
    // With an empty list there is no row to edit. A row being inserted is not in browse state and
    // goes on.
    if (m_q.eof() && m_q.state() == NamedQuery::State::Browse)
        return;
    editing();
    m_q.setField(field, channelValue(checked));
}

void AlertTypesEditor::setTable(const QString& table) {
    editing();
    m_q.setField(QStringLiteral("TABELLA"), table);
}

QString AlertTypesEditor::daysCaption(const QString& field) {
    return field == QLatin1String("GG_ULTIMO_ALERT") ? QStringLiteral("Ultimo Avviso quanti gg Prima ?")
                                                     : QStringLiteral("Primo Avviso quanti gg Prima ?");
}

void AlertTypesEditor::setDays(const QString& field, const QString& text) {
    // Must come before the insert below, because entering the edit state clears the typed days.
    editing();
    // The text is kept even when refused. The row then still holds its earlier value, and
    // confirm() finds the refusal by reading this text again.
    m_typedDays.insert(field, text);
    const TakenWhole days = takeWholeNumber(daysCaption(field), text);
    // An emptied field is stored as null, which confirm() reports as missing for GG_PRIMA; it does
    // not become 0.
    if (days.ok())
        m_q.setField(field, days.empty ? QVariant(QMetaType(QMetaType::Int)) : QVariant(qlonglong(days.value)));
}

void AlertTypesEditor::insertNew() {
    // The id and the account are set as soon as the row is appended, so the user has the name, the
    // table and the days left to fill in.
    m_typedDays.clear();
    m_q.append();
    m_q.setField(QStringLiteral("ID"), getUniqueID());
    m_q.setField(QStringLiteral("ACCOUNT"), accountUtente());
}

bool AlertTypesEditor::confirm() {
    // True means that nothing is left to write, either because no change was open or because it
    // has been posted. On false the typed days are kept, so the user can correct them and confirm
    // again.
    if (m_q.state() == NamedQuery::State::Browse)
        return true;
    QVariantMap row;
    // editValue() is read for the row under edit, so the check sees the changes not yet posted.
    for (const char* f : {"NOME", "ID", "TABELLA", "GG_PRIMA"})
        row.insert(QLatin1String(f), m_q.editValue(QLatin1String(f)));
    // Days that are no whole number are never read as 0 (a notice on the
    // due day): told naming the field, nothing written.
    for (auto it = m_typedDays.cbegin(); it != m_typedDays.cend(); ++it)
        if (const TakenWhole days = takeWholeNumber(daysCaption(it.key()), it.value()); !days.ok()) {
            Prompter::instance().message(days.refusal, Prompter::Kind::Warning);
            return false;
        }
    // Comes after the check of the typed days: a refused text never reached the row, so GG_PRIMA
    // could hold its earlier value and pass as filled in.
    const QStringList missing = missingAlertTypeItems(row);
    if (!missing.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") +
                                         missing.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                     Prompter::Kind::Error);
        return false;
    }
    try {
        runInUnit([&] { m_q.post(); });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    m_typedDays.clear();
    return true;
}

void AlertTypesEditor::cancel() {
    if (m_q.state() != NamedQuery::State::Browse)
        m_q.cancel();
    // Cleared even when no edit is open, or a refused text could turn up in the next confirmation.
    m_typedDays.clear();
}

bool AlertTypesEditor::remove() {
    if (m_q.eof())
        return false;
    // The id is checked before the question, so the user is not asked about a type that cannot go.
    // False stands for no row, a protected id or a refusal by the user; a database error passes on
    // to the caller.
    if (!isDeletableAlertType(m_q.field(QStringLiteral("ID")).toLongLong())) {
        showMessage(kIdNonCancellabile);
        return false;
    }
    if (!askYesNo(QStringLiteral("Eliminare il record?")))
        return false;
    runInUnit([&] { m_q.deleteCurrent(); });
    return true;
}

void AlertTypesEditor::filterByTable(const QString& table) {
    // The old filter is switched off first, so a blank choice leaves the whole list in view.
    m_q.setFiltered(false);
    if (table.trimmed().isEmpty())
        return;
    // The table name is captured by copy, because the query keeps the filter after this call has
    // returned.
    m_q.setFilter([table](const QSqlRecord& r) { return r.value(QStringLiteral("TABELLA")).toString() == table; });
    m_q.setFiltered(true);
}

// --- sensors --------------------------------------------------------------------

QString sensorPicture(qint64 sensorId) {
    static const char* const pics[8] = {"101.png", "103.png", "104.png", "102.png",
                                        "107.png", "105.png", "106.png", "108.png"};
    // The pictures are not in the order of the ids, so the place in the table matters: 903 takes
    // the fourth entry, "102.png". An id outside 900 to 907 gives an empty text.
    return sensorId >= 900 && sensorId <= 907 ? QString::fromLatin1(pics[sensorId - 900]) : QString();
}

QString noticesUp(const QString& text) {
    // Up stops at 24: a number typed past it stays as it is.
    const TakenFigure t = takeFigure(QString(), text, Decimal::kScale, FigureKind::Signed);
    // An empty field and a text that is no figure go on to spinUp(), which gives 1 for the first
    // and returns the second untouched.
    if (t.ok() && !t.empty && t.value >= Decimal(24))
        return text;
    return spinUp(text, 1);
}

QString dayMonth(const QDate& d) { return d.toString(QStringLiteral("dd/MM")); }

QDate dayMonthDate(const QString& ddmm, int year) {
    // The year is needed to judge the day: "29/02" is a date in 2024 but gives an invalid one in
    // 2023, as does a text not in this form.
    return QDate::fromString(ddmm + QLatin1Char('/') + QString::number(year), QStringLiteral("dd/MM/yyyy"));
}

bool showsAssociations(qint64 sensorId, const QString& attivo) {
    // A sensor whose flag is null or anything else but "TRUE" counts as inactive and shows them.
    return sensorId != kBatterySensor && attivo != QLatin1String("TRUE");
}

QVector<QPair<qint64, QString>> associableSensors() {
    // Only active sensors are offered, in the order of their ids, and 907 is left out whatever its
    // state.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, NOME FROM SENSORI WHERE ACCOUNT = :ACCOUNT AND ID <> 907 "
                                                "AND ATTIVO = 'TRUE' ORDER BY ID"),
                                 accountBinds());
    QVector<QPair<qint64, QString>> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// --- manual alert editor ------------------------------------------------------------

QString alertTypeItem(qint64 id, const QString& name) {
    // The id is padded to four digits and a longer one stays whole: 12 gives "0012-NAME" and 12345
    // gives "12345-NAME". The two functions below take the item apart again at the hyphens.
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')) + QLatin1Char('-') + name;
}

// The padding does not matter, as "0012" is read in base ten as 12. An item without a number
// before the hyphen gives 0.
qint64 alertTypeItemId(const QString& item) { return item.section(QLatin1Char('-'), 0, 0).trimmed().toLongLong(); }

// A name that itself holds a hyphen comes back shortened: "1016-PATENTE-B" gives "PATENTE".
QString alertTypeItemName(const QString& item) { return item.section(QLatin1Char('-'), 1, 1); }

} // namespace orv::monitoring
