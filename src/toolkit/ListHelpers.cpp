/*
 * Fills combo boxes and checkable lists from SQL queries, then reads the choices back as
 * comma-separated id lists or sets them from such lists. A filler checks the SQL fragments passed
 * by its caller, adds conditions and bound values, loads the rows into memory and turns them into
 * labels such as 0007-Name. Some lists also keep an id;description string on each item, under
 * StringObjectRole. Readers and setters must match the filler used: some work on that stored
 * string, others cut the id out of the visible label. Ids are compared by number where possible,
 * so padded and plain forms match.
 */
#include "ListHelpers.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>

namespace orv {

// ---- Items and id lists --------------------------------------------------------

QString TStringObject::id() const { return CsvCol(StringValue, QLatin1Char(';'), 1); }

// The string lives in the item's data, apart from the visible text, so a label can carry extra
// markers without disturbing the id. A null item is ignored.
void setStringObject(QListWidgetItem* item, const QString& v) {
    if (item)
        item->setData(StringObjectRole, v);
}

QString stringObject(const QListWidgetItem* item) {
    return item ? item->data(StringObjectRole).toString() : QString();
}

// An index outside 0 to count-1 is ignored, so the -1 of a combo with no selection can be passed
// in directly.
void setStringObject(QComboBox* cb, int index, const QString& v) {
    if (cb && index >= 0 && index < cb->count())
        cb->setItemData(index, v, StringObjectRole);
}

QString stringObject(const QComboBox* cb, int index) {
    return (cb && index >= 0 && index < cb->count()) ? cb->itemData(index, StringObjectRole).toString() : QString();
}

// The item is built with the list as parent, which appends it and gives the list ownership;
// callers must not delete the returned pointer while it is in the list.
QListWidgetItem* addCheckItem(QListWidget* clb, const QString& text, const QString& stringValue, bool checked) {
    auto* item = new QListWidgetItem(text, clb);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Null and empty differ here: a null string leaves the item without stored data, while an
    // empty one is stored.
    if (!stringValue.isNull())
        setStringObject(item, stringValue);
    return item;
}

bool isChecked(const QListWidgetItem* item) { return item && item->checkState() == Qt::Checked; }

// Takes quoted or plain lists and drops blanks: "3", 7,,12 gives 3, 7 and 12. Order and duplicates
// are kept.
QStringList splitIdList(const QString& ids) {
    QStringList out;
    const QStringList parts = QString(ids).remove(QLatin1Char('"')).split(QLatin1Char(','));
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Compares as numbers when both sides parse, so 0007 equals 7. If either side is not a whole
// number the trimmed texts must match exactly, including case.
bool sameId(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    bool okX = false, okY = false;
    const qlonglong nx = x.toLongLong(&okX), ny = y.toLongLong(&okY);
    if (okX && okY)
        return nx == ny;
    return x == y;
}

bool idListContains(const QString& ids, const QString& id) {
    // Two blank texts count as equal in sameId, so a blank id is turned away before any
    // comparison.
    if (id.trimmed().isEmpty())
        return false;
    const QStringList parts = splitIdList(ids);
    for (const QString& p : parts)
        if (sameId(p, id))
            return true;
    return false;
}

// Quotes are stripped after joining. Values must not contain commas themselves, or splitIdList
// would later break one value into two.
QString joinIdList(const QStringList& values) { return values.join(QLatin1Char(',')).remove(QLatin1Char('"')); }

// Pads to at least four digits: 7 becomes 0007, while 12345 stays as it is. Text that is not a
// whole number comes back unchanged, untrimmed.
QString padId(const QVariant& id) {
    bool ok = false;
    const qlonglong n = id.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return id.toString();
    // Negative numbers skip the padding because QString::arg can put the fill zeros before the
    // minus sign.
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// ---- Statement pieces -------------------------------------------------------------

namespace {

// Field lists and table lists are written in code; they may hold expressions
// with quoted constants but never statement breaks or comments.
void checkCodeText(const QString& t) {
    static const QRegularExpression bad(QStringLiteral(";|--|/\\*"));
    // An odd number of single quotes means a constant is left open, which would swallow the SQL
    // appended after it. Double quotes are refused outright, so quoted identifiers cannot be used
    // in these fragments.
    if (bad.match(t).hasMatch() || t.count(QLatin1Char('\'')) % 2 != 0 || t.contains(QLatin1Char('"')))
        throw DbError(QStringLiteral("Frammento SQL non ammesso: ") + t);
}

// Matches a table name followed by the alias, as in "CAMPO a" or "CAMPO AS a". The match is case
// sensitive, so an alias written as a capital A is not recognised.
bool hasAliasA(const QString& tables) {
    static const QRegularExpression re(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_$]*\\s+(AS\\s+)?a\\b"));
    return re.match(tables).hasMatch();
}

// The account condition for a table list: on alias "a" when the list has it,
// on the table itself when it is one table with an ACCOUNT column.
QString accountFor(const QString& tables, QVariantMap& binds) {
    // The value is bound up front and taken out again at the end if no condition uses it, so binds
    // and SQL text stay in step. The returned text starts with AND, so the caller must already
    // have written a WHERE.
    binds[QStringLiteral("ACC__")] = accountUtente();
    if (hasAliasA(tables))
        return QStringLiteral(" AND a.ACCOUNT = :ACC__");
    const QString t = tables.trimmed();
    // Only a single plain table name can be looked up for its columns. A join without alias a
    // falls through and gets no account condition.
    if (db::isIdentifier(t)) {
        const QStringList cols = db::columnsOf(DBData::instance().main(), t);
        if (cols.contains(QStringLiteral("ACCOUNT")))
            return QStringLiteral(" AND ACCOUNT = :ACC__");
    }
    binds.remove(QStringLiteral("ACC__"));
    return {};
}

// Copies the whole result into memory before returning, so callers can test for an empty result
// before they touch the widget. The role selects which database is read.
QList<QVariantList> readRows(DbRole role, const QString& sql, const QVariantMap& binds) {
    QList<QVariantList> out;
    QSqlQuery q = DBData::instance().read(role, sql, binds);
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// Null is tested first because a null variant of a numeric type would otherwise turn into "0"
// instead of an empty text.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Index 1 is the one real entry after the leading blank. setCurrentIndex does not emit activated,
// which Qt reserves for user choices, so the signal is emitted by hand to run the handlers
// attached to it.
void selectSecondAndFire(QComboBox* cb, bool ignoreErrors) {
    cb->setCurrentIndex(1);
    if (!ignoreErrors) {
        emit cb->activated(1);
        return;
    }
    // Exceptions thrown by the connected handlers are dropped here, and the selection stays in
    // place.
    try {
        emit cb->activated(1);
    } catch (...) {
    }
}

} // namespace

// ---- Fillers ----------------------------------------------------------------------

void Fill_CLB_OBJ(QListWidget* clb, const QString& TBName, const QString& Field_ID, const QString& Field_DESC,
                  const Where& ANDExpression, bool Cecca, const QDate& datadiRif) {
    // The list is emptied before the checks and the query, so an exception from either leaves it
    // empty rather than showing old rows.
    clb->clear();
    checkCodeText(TBName);
    checkCodeText(Field_ID);
    checkCodeText(Field_DESC);
    QVariantMap binds;
    // This table has its own select list; Field_ID and Field_DESC are still checked but do not
    // shape its query.
    const bool plots = TBName.trimmed().compare(QLatin1String("APPEZZAMENTO"), Qt::CaseInsensitive) == 0;
    QString sql;
    if (plots) {
        // The CASE tests in order and the first match wins. With a reference date of 1 March, a
        // DATA_VENDITA of 10 February gives the DIS label even if DATA_ATTIVAZIONE is later than
        // March. Null dates satisfy neither test and leave the bare NOME. An invalid reference
        // date is replaced by today.
        binds[QStringLiteral("DRIF__")] = datadiRif.isValid() ? datadiRif : Clock::today();
        sql = QStringLiteral("SELECT DISTINCT ID, "
                             " case "
                             "   when DATA_VENDITA < :DRIF__ then "
                             "     NOME || ' ** (DIS ' || DATA_VENDITA || ')' "
                             "   when DATA_ATTIVAZIONE > :DRIF__ then "
                             "     NOME || ' ** (NAT ' || DATA_ATTIVAZIONE || ')' "
                             "   else "
                             "     NOME "
                             " end  AS NOME "
                             " , coalesce(SUPERFICIE_BUFFER, 0) AS SUPERFICIE_BUFFER");
    } else {
        sql = QStringLiteral("SELECT DISTINCT %1 , %2").arg(Field_ID, Field_DESC);
    }
    // WHERE TRUE lets the account condition begin with AND, and keeps the statement valid when
    // there is none.
    sql += QStringLiteral(" FROM %1 WHERE TRUE ").arg(TBName) + accountFor(TBName, binds) + ANDExpression.sql(binds);
    // Position 2 is the computed label, so these rows sort by the text including its DIS or NAT
    // suffix.
    sql += QStringLiteral(" ORDER BY ") + (plots ? QStringLiteral("2") : Field_DESC);
    const auto rows = readRows(DbRole::Main, sql, binds);
    for (const QVariantList& r : rows) {
        QString t = text(r.value(1));
        // The buffer mark is added to the visible text only. Row 12, North, buffer 5 shows "North
        // *B* " but stores "12;North".
        if (plots && !r.value(2).isNull() && Decimal::fromVariant(r.value(2)).sign() > 0)
            t += QStringLiteral(" *B* ");
        addCheckItem(clb, t, text(r.value(0)) + QLatin1Char(';') + text(r.value(1)), Cecca);
    }
}

// Builds labels such as "0007-Rossi B" from up to three columns. The combo is cleared first, and
// when nothing is found it stays without even the blank entry. Nothing is selected automatically
// here.
void FillCB3Fields(QComboBox* cb, const QString& TBName, const QString& Field, const QString& Field2,
                   const QString& Field3, const Where& ANDExpression, const QString& FActive) {
    cb->clear();
    cb->setCurrentText(QString());
    for (const QString& t : {TBName, Field, Field2, Field3, FActive})
        checkCodeText(t);
    // NO_ACCOUNT in Field3 is a switch, not a column: it drops the account condition and must be
    // kept out of the select list.
    const bool noAccount = Field3 == QLatin1String("NO_ACCOUNT");
    const bool third = !Field3.isEmpty() && !noAccount;
    QString sql = QStringLiteral("SELECT DISTINCT ") + Field;
    if (!Field2.isEmpty())
        sql += QStringLiteral(", ") + Field2;
    if (third)
        sql += QStringLiteral(", ") + Field3;
    sql += QStringLiteral(" FROM ") + TBName;
    QVariantMap binds;
    if (noAccount) {
        sql += QStringLiteral(" WHERE TRUE ");
    } else {
        binds[QStringLiteral("ACC__")] = accountUtente();
        // The combo named cbLocalita is treated as using alias a whatever its table text looks
        // like, so renaming that widget changes the query.
        const bool aliasA = cb->objectName() == QLatin1String("cbLocalita") || hasAliasA(TBName);
        sql += aliasA ? QStringLiteral(" WHERE a.ACCOUNT = :ACC__") : QStringLiteral(" WHERE ACCOUNT = :ACC__");
    }
    sql += ANDExpression.sql(binds);
    const QString active = FActive.trimmed();
    if (!active.isEmpty() && active != QLatin1String("NO AUTOSELECT")) {
        // The a. prefix is removed for the name check only; the condition below still uses the
        // column as given.
        if (!db::isIdentifier(QString(active).remove(QStringLiteral("a."))))
            throw DbError(QStringLiteral("Nome di colonna non valido: ") + active);
        // The column name decides the test. A name containing DATA is treated as a date and passes
        // when null or later than today, so a value equal to today is left out. Other columns are
        // compared as text flags, with 1 accepted everywhere and TRUE accepted outside UTENTE.
        if (active.contains(QLatin1String("DATA"), Qt::CaseInsensitive)) {
            binds[QStringLiteral("OGGI__")] = Clock::today();
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 > :OGGI__)").arg(active);
        } else if (TBName.trimmed().compare(QLatin1String("UTENTE"), Qt::CaseInsensitive) == 0) {
            sql += QStringLiteral(" AND (%1 IS NULL OR CAST(%1 AS VARCHAR(8)) = '1')").arg(active);
        } else {
            sql += QStringLiteral(" AND (%1 IS NULL OR UPPER(CAST(%1 AS VARCHAR(8))) IN ('1', 'TRUE'))").arg(active);
        }
    }
    if (!Field2.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Field2;
    const auto rows = readRows(DbRole::Main, sql, binds);
    if (rows.isEmpty())
        return;
    cb->addItem(QString());
    for (const QVariantList& r : rows) {
        QString t = padId(r.value(0));
        if (!Field2.isEmpty())
            t += QLatin1Char('-') + text(r.value(1));
        if (third)
            t += QLatin1Char(' ') + text(r.value(2));
        cb->addItem(t);
    }
}

// Joins two tables, one of which must carry alias a because the account condition names it. The
// join condition itself has to come in through expresion.
void FillCB2TableRes2Field(QComboBox* cb, const QString& FResult, const QString& FResult2, const QString& TBName,
                           const QString& TBName2, const Where& expresion, const QString& AutoSelect) {
    for (const QString& t : {FResult, FResult2, TBName, TBName2})
        checkCodeText(t);
    QString sql = QStringLiteral("SELECT DISTINCT ") + FResult;
    if (!FResult2.isEmpty())
        sql += QStringLiteral(" , ") + FResult2;
    sql += QStringLiteral(" FROM %1, %2 WHERE a.ACCOUNT = :ACC__").arg(TBName, TBName2);
    QVariantMap binds{{QStringLiteral("ACC__"), accountUtente()}};
    sql += expresion.sql(binds);
    if (!FResult2.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + FResult2;
    const auto rows = readRows(DbRole::Main, sql, binds);
    // Returning before the clear means an empty result leaves the earlier entries in place.
    if (rows.isEmpty())
        return;
    // NO CLEAR appends to the existing entries and adds no blank one.
    if (AutoSelect != QLatin1String("NO CLEAR")) {
        cb->clear();
        cb->addItem(QString());
    }
    const bool padded = FResult.contains(QLatin1String("ID"), Qt::CaseInsensitive);
    for (const QVariantList& r : rows) {
        QString t = padded ? padId(r.value(0)) : text(r.value(0));
        if (!FResult2.isEmpty())
            t += QLatin1Char('-') + text(r.value(1));
        // A comma in FResult2 means it names two columns, so the row has a third value. "NOME,
        // COMUNE" gives labels like 0007-Name-Town.
        if (FResult2.contains(QLatin1Char(',')))
            t += QLatin1Char('-') + text(r.value(2));
        cb->addItem(t);
    }
    // A count of 2 stands for the blank plus a single match, which is then chosen for the user.
    if (AutoSelect != QLatin1String("NO AUTOSELECT") && cb->count() == 2)
        selectSecondAndFire(cb, false);
}

// Fills the combo if one is given, otherwise the list. When rows are found and both are passed,
// the list is left untouched; when none are found, both are cleared.
void Fill_CB_CLB_3Fields(QListWidget* clb, QComboBox* cb, const QString& TBName, const QString& Field,
                         const QString& Field2, const QString& Field3, const Where& ANDExpression,
                         const QString& FActive, const QString& DB) {
    for (const QString& t : {TBName, Field, Field2, Field3})
        checkCodeText(t);
    // DB has three outcomes: empty reads the main database with the account condition, COMUNE
    // reads the reference database without it, and other values read the main database without it.
    const bool reference = DB == QLatin1String("COMUNE");
    QString sql = QStringLiteral("SELECT DISTINCT ") + Field;
    if (!Field2.isEmpty())
        sql += QStringLiteral(", ") + Field2;
    if (!Field3.isEmpty())
        sql += QStringLiteral(", ") + Field3;
    sql += QStringLiteral(" FROM %1 WHERE TRUE ").arg(TBName);
    QVariantMap binds;
    if (DB.isEmpty()) {
        binds[QStringLiteral("ACC__")] = accountUtente();
        sql += hasAliasA(TBName) ? QStringLiteral(" AND a.ACCOUNT = :ACC__")
                                                                 : QStringLiteral(" AND ACCOUNT = :ACC__");
    }
    sql += ANDExpression.sql(binds);
    const QString active = FActive.trimmed();
    // NO AUTOSELECT and CECCA are switches rather than column names, so they add no condition. A
    // real column name keeps just the rows where it is null.
    if (!active.isEmpty() && active != QLatin1String("NO AUTOSELECT") && active != QLatin1String("CECCA")) {
        if (!db::isIdentifier(QString(active).remove(QStringLiteral("a."))))
            throw DbError(QStringLiteral("Nome di colonna non valido: ") + active);
        sql += QStringLiteral(" AND %1 IS NULL").arg(active);
    }
    if (!Field2.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Field2;
    const auto rows = readRows(reference ? DbRole::Reference : DbRole::Main, sql, binds);
    if (rows.isEmpty()) {
        if (cb)
            cb->clear();
        if (clb)
            clb->clear();
        return;
    }
    const bool padFirst = Field == QLatin1String("ID") || Field == QLatin1String("CODICE_VARIETA");
    auto itemText = [&](const QVariantList& r, bool pad) {
        QString t = pad ? padId(r.value(0)) : text(r.value(0));
        // The counter follows the select list: with Field2 empty, Field3 is column 1 instead of 2.
        int c = 1;
        if (!Field2.isEmpty())
            t += QLatin1Char('-') + text(r.value(c++));
        if (!Field3.isEmpty())
            t += QLatin1Char(' ') + text(r.value(c));
        return t;
    };
    if (cb) {
        cb->clear();
        for (const QVariantList& r : rows)
            cb->addItem(itemText(r, padFirst));
        return;
    }
    if (!clb)
        return;
    clb->clear();
    // A null string is passed, so these items store no id string. Their ids must be read from the
    // label with get_N_IDS, not with get_N_IDS_OBJ. CECCA starts them all ticked.
    for (const QVariantList& r : rows)
        addCheckItem(clb, itemText(r, true), QString(), FActive == QLatin1String("CECCA"));
}

namespace {
// Puts a blank entry before the values, which is why callers test for a count of 2 to detect a
// single value. An empty result leaves the combo as it was.
void fillSingleColumn(QComboBox* cb, DbRole role, const QString& sql, const QVariantMap& binds) {
    const auto rows = readRows(role, sql, binds);
    if (rows.isEmpty())
        return;
    cb->clear();
    cb->addItem(QString());
    for (const QVariantList& r : rows)
        cb->addItem(text(r.value(0)));
}
} // namespace

void FillCBTipoExpresion(QComboBox* cb, const QString& TBName, const QString& Field, const Where& AndExpresion,
                         bool Autosel) {
    checkCodeText(TBName);
    checkCodeText(Field);
    QVariantMap binds{{QStringLiteral("ACC__"), accountUtente()}};
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(Field, TBName);
    sql += hasAliasA(TBName) ? QStringLiteral(" WHERE a.ACCOUNT = :ACC__")
                                                            : QStringLiteral(" WHERE ACCOUNT = :ACC__");
    sql += AndExpresion.sql(binds);
    fillSingleColumn(cb, DbRole::Main, sql, binds);
    if (Autosel && cb->count() == 2)
        selectSecondAndFire(cb, false);
}

// Reads the reference database, so no account condition applies. SCADENZA_AUTORIZZAZIONE must be
// later than today and DATA_DECORRENZA_REVOCA must be null; a row with a null
// SCADENZA_AUTORIZZAZIONE also drops out.
void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field) {
    checkCodeText(TBName);
    checkCodeText(Field);
    QVariantMap binds{{QStringLiteral("OGGI__"), Clock::today()}};
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2  WHERE %1 IS NOT NULL"
                                       "    AND SCADENZA_AUTORIZZAZIONE > :OGGI__"
                                       "    AND DATA_DECORRENZA_REVOCA IS NULL ")
                            .arg(Field, TBName);
    fillSingleColumn(cb, DbRole::Reference, sql, binds);
    // A single value is selected at once, and errors from the handlers are ignored, unlike in
    // FillCBTipoExpresion.
    if (cb->count() == 2)
        selectSecondAndFire(cb, true);
}

// The condition uses a bare ACCOUNT, so TBName should be a table where that column name is
// unambiguous.
void FillCBTipo(QComboBox* cb, const QString& TBName, const QString& Field) {
    checkCodeText(TBName);
    checkCodeText(Field);
    QVariantMap binds{{QStringLiteral("ACC__"), accountUtente()}};
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE ACCOUNT = :ACC__   AND    %1 IS NOT NULL"
                                       " ORDER BY %1")
                            .arg(Field, TBName);
    fillSingleColumn(cb, DbRole::Main, sql, binds);
}

// ---- Readers ----------------------------------------------------------------------

void get_N_IDS(bool Multi, const QListWidget* clb, const QComboBox* cb, int& n, QString& ids) {
    n = 0;
    ids.clear();
    if (!Multi) {
        // In single mode n is 1 even when the combo is empty or null, so callers must look at ids
        // to know whether something was chosen.
        n = 1;
        ids = cb ? CsvCol(cb->currentText(), QLatin1Char('-'), 1).remove(QLatin1Char('"')) : QString();
        return;
    }
    QStringList out;
    for (int i = 0; clb && i < clb->count(); ++i)
        if (isChecked(clb->item(i))) {
            ++n;
            out << CsvCol(clb->item(i)->text(), QLatin1Char('-'), 1);
        }
    ids = joinIdList(out);
}

// Counterpart of Fill_CLB_OBJ: takes ids from the stored strings, so hyphens and markers in the
// label do no harm. A null list gives 0 and an empty text.
void get_N_IDS_OBJ(const QListWidget* clb, int& n, QString& ids) {
    n = 0;
    QStringList out;
    for (int i = 0; clb && i < clb->count(); ++i)
        if (isChecked(clb->item(i))) {
            ++n;
            out << TStringObject{stringObject(clb->item(i))}.id();
        }
    ids = joinIdList(out);
}

void get_ItemsName_From_CLB_OBJ(const QListWidget* clb, int& n, QString& ids, bool Codice, bool Descrizione) {
    n = 0;
    QStringList out;
    for (int i = 0; clb && i < clb->count(); ++i) {
        const QListWidgetItem* it = clb->item(i);
        // Ticked items with no visible text are not counted, unlike in get_N_IDS_OBJ.
        if (!isChecked(it) || it->text().isEmpty())
            continue;
        ++n;
        const QString obj = stringObject(it);
        // With both flags the whole stored string is returned, as in 12;North. With neither, n
        // still counts the ticked items but ids stays empty.
        if (Codice && Descrizione) {
            out << obj;
            continue;
        }
        if (Codice)
            out << TStringObject{obj}.id();
        if (Descrizione)
            out << it->text();
    }
    ids = joinIdList(out);
}

// ---- Setters ----------------------------------------------------------------------

void Check_CLB_fromSTR_OBJ(QListWidget* clb, const QString& IDS_Field) {
    const QStringList ids = splitIdList(IDS_Field);
    for (int i = 0; i < clb->count(); ++i) {
        const QString id = TStringObject{stringObject(clb->item(i))}.id();
        bool found = false;
        for (const QString& x : ids)
            if (!id.trimmed().isEmpty() && sameId(x, id)) {
                found = true;
                break;
            }
        clb->item(i)->setCheckState(found ? Qt::Checked : Qt::Unchecked);
    }
}

void SelectItemsFromCB(QComboBox* cb, const QVariant& PartOfItemToSearch) {
    if (PartOfItemToSearch.isNull() || !PartOfItemToSearch.isValid()) {
        cb->setCurrentIndex(-1);
        return;
    }
    const QString s = PartOfItemToSearch.toString();
    // Every text contains the empty string, so without this test a blank search would select the
    // first entry.
    if (s.isEmpty()) {
        cb->setCurrentIndex(-1);
        return;
    }
    // The first entry containing the text wins, so the search must be distinctive: "2" stops at
    // 0012-A if that stands before 0002-B.
    for (int i = 0; i < cb->count(); ++i)
        if (cb->itemText(i).contains(s)) {
            cb->setCurrentIndex(i);
            return;
        }
    cb->setCurrentIndex(-1);
}

// The two directions differ: ticking skips partially checked items but includes disabled ones,
// while unticking skips disabled items.
void clbCheckAllNone(QListWidget* cb, bool Cheched, bool OnChkEvent) {
    {
        // Signals are held back for the length of this block, so handlers do not run once per
        // item. The blocker must be gone before the emit below, or that signal would be lost too.
        const QSignalBlocker block(cb);
        for (int i = 0; i < cb->count(); ++i) {
            QListWidgetItem* it = cb->item(i);
            if (Cheched) {
                if (it->checkState() != Qt::PartiallyChecked)
                    it->setCheckState(Qt::Checked);
            } else if (it->flags() & Qt::ItemIsEnabled) {
                it->setCheckState(Qt::Unchecked);
            }
        }
    }
    // One signal stands for the whole change. It carries the current item, or the first if there
    // is none, so handlers should re-read the list rather than rely on the item passed.
    if (OnChkEvent && cb->count() > 0)
        emit cb->itemChanged(cb->currentItem() ? cb->currentItem() : cb->item(0));
}

// Keeps at most one tick by clearing every item except Index, whose own state is left alone. An
// Index of -1 clears them all. Blocking signals stops the unticking from calling the handler
// again.
void clbMonoCheckItemClick(QObject* Sender, int Index) {
    auto* clb = qobject_cast<QListWidget*>(Sender);
    if (!clb)
        return;
    const QSignalBlocker block(clb);
    for (int i = 0; i < clb->count(); ++i)
        if (i != Index && isChecked(clb->item(i)))
            clb->item(i)->setCheckState(Qt::Unchecked);
}

// ---- Tests ------------------------------------------------------------------------

int isPopulatedClClb(const QComboBox* cb, const QListWidget* clb, const QAbstractButton* ts) {
    auto checkedCount = [&] {
        int n = 0;
        for (int i = 0; clb && i < clb->count(); ++i)
            if (isChecked(clb->item(i)))
                ++n;
        return n;
    };
    // The button chooses which widget counts: checked or null means the list, giving the number of
    // ticks; unchecked means the combo, giving 1 for a non-empty text and 0 otherwise.
    if (!ts || ts->isChecked())
        return checkedCount();
    return (cb && !cb->currentText().isEmpty()) ? 1 : 0;
}

// One item must meet both conditions, being ticked and containing the text, with case respected.
// An empty search text is true as soon as any item is ticked.
bool isItemCheckedCLB(const QListWidget* clb, const QString& strtoSearch) {
    for (int i = 0; clb && i < clb->count(); ++i)
        if (isChecked(clb->item(i)) && clb->item(i)->text().contains(strtoSearch))
            return true;
    return false;
}

// Blank text counts as not numeric and shows the message too; an empty msg makes the test silent.
bool IsNumeric(const QString& value, const QString& msg) {
    if (!value.trimmed().isEmpty()) {
        QLocale it(QLocale::Italian, QLocale::Italy);
        // Italian numbers use the comma for decimals and the point for groups. With group
        // separators rejected, 12,5 passes, while 12.5 and 1.250 fail instead of being read in an
        // unexpected way.
        it.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        it.toDouble(value.trimmed(), &ok);
        if (ok)
            return true;
    }
    if (!msg.isEmpty())
        showMessage(msg);
    return false;
}

} // namespace orv
