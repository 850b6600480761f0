/*
 * Builds SELECT statements from table and column descriptions, fills combos and check lists from
 * their rows, and reads the chosen ids back. An id travels in one of two ways: as the part of the
 * item text before "-", often padded to four digits, or as the part before ";" of a string stored
 * with the item. Fillers and readers must match: Fill_CLB_OBJ goes with get_N_IDS_OBJ and
 * Check_CLB_fromSTR_OBJ, and lists filled by Fill_CB_CLB_3Fields go with get_N_IDS. Id lists are
 * comma-separated, and ids are compared as numbers so that padding does not matter.
 */
#include "toolkit/sql/ListHelpers.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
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

void setStringObject(QListWidgetItem* item, const QString& v) {
    if (item)
        item->setData(StringObjectRole, v);
}

QString stringObject(const QListWidgetItem* item) {
    return item ? item->data(StringObjectRole).toString() : QString();
}

// An index outside the combo is ignored, as is a null combo; the matching reader returns an empty
// string for both.
void setStringObject(QComboBox* cb, int index, const QString& v) {
    if (cb && index >= 0 && index < cb->count())
        cb->setItemData(index, v, StringObjectRole);
}

QString stringObject(const QComboBox* cb, int index) {
    return (cb && index >= 0 && index < cb->count()) ? cb->itemData(index, StringObjectRole).toString() : QString();
}

// The constructor puts the item into the list, which then owns it, so the changes that follow
// already raise the list's signals. A null stringValue leaves the item without a stored string,
// while an empty one is stored.
QListWidgetItem* addCheckItem(QListWidget* clb, const QString& text, const QString& stringValue, bool checked) {
    auto* item = new QListWidgetItem(text, clb);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (!stringValue.isNull())
        setStringObject(item, stringValue);
    return item;
}

bool isChecked(const QListWidgetItem* item) { return item && item->checkState() == Qt::Checked; }

// Strips the space character only, so tabs stay. The result is a view into the caller's text and
// must not outlive it.
QStringView trimBlanks(QStringView t) {
    qsizetype a = 0, b = t.size();
    while (a < b && t.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && t.at(b - 1) == QLatin1Char(' '))
        --b;
    return t.mid(a, b - a);
}

// A malformed element is skipped without ending the list, and order and duplicates are kept: "12,
// x,-3,007" gives 12 and 7, since a sign is not a digit.
QList<qint64> engineListIds(QStringView list) {
    QList<qint64> out;
    for (QStringView part : list.split(QLatin1Char(','))) {
        const QStringView e = trimBlanks(part);
        // Limits values to the 32-bit maximum without converting them first. Ten-digit strings
        // have equal length, so comparing them as text orders them as numbers: 2147483647 passes
        // and 2147483648 is dropped. Anything longer than ten characters is dropped, even if it
        // starts with zeros.
        if (e.isEmpty() || e.size() > 10 ||
            !std::all_of(e.begin(), e.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }) ||
            (e.size() == 10 && e.compare(QLatin1String("2147483647")) > 0))
            continue;
        out << e.toLongLong();
    }
    return out;
}

// Double quotes are removed wherever they stand, before the split, and blank elements vanish:
// "12", 15,, gives 12 and 15 with or without the quotes.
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

// Lets a padded id match a plain one: "0007" equals "7". If either side is not a number, the
// trimmed texts must be identical, including their case.
bool sameId(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    bool okX = false, okY = false;
    const qlonglong nx = x.toLongLong(&okX), ny = y.toLongLong(&okY);
    if (okX && okY)
        return nx == ny;
    return x == y;
}

bool idListContains(const QString& ids, const QString& id) {
    if (id.trimmed().isEmpty())
        return false;
    const QStringList parts = splitIdList(ids);
    for (const QString& p : parts)
        if (sameId(p, id))
            return true;
    return false;
}

// The counterpart of splitIdList. Values are joined as they are, so they must not hold commas
// themselves.
QString joinIdList(const QStringList& values) { return values.join(QLatin1Char(',')).remove(QLatin1Char('"')); }

// 7 becomes 0007 and 12345 stays as it is. Negative numbers are written without padding, and an id
// that is not a number comes back unchanged.
QString padId(const QVariant& id) {
    bool ok = false;
    const qlonglong n = id.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return id.toString();
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// ---- List sources -----------------------------------------------------------------

namespace {

// Column lists are written in code; they may hold expressions with quoted
// constants but never statement breaks, comments or a statement of their own
// (which could read a table outside the account).
void checkCodeText(const QString& t) {
    // Matches whole words in any case. An underscore counts as part of a word, so a column such as
    // FROM_ID passes while FROM on its own is refused.
    static const QRegularExpression bad(QStringLiteral(";|--|/\\*|\\bSELECT\\b|\\bFROM\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // An odd number of single quotes means a constant left open, which would swallow the SQL that
    // follows it.
    if (bad.match(t).hasMatch() || t.count(QLatin1Char('\'')) % 2 != 0 || t.contains(QLatin1Char('"')))
        throw DbError(QStringLiteral("Frammento SQL non ammesso: ") + t.left(60));
}

// Exactly one table must come out of the parsing, so a comma-separated list is refused; further
// tables are added through join.
FromTable fromTable(const QString& table, const QString& alias) {
    const QList<FromTable> t = parseFromTables(alias.isEmpty() ? table : table + QLatin1Char(' ') + alias);
    if (t.size() != 1)
        throw DbError(QStringLiteral("Tabella non valida: ") + table.left(60));
    return t.first();
}

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The column name without its alias ("a.ID" -> "ID").
QString bareColumn(const QString& c) { return c.section(QLatin1Char('.'), -1).trimmed().toUpper(); }

// Index 1 is the first real entry, after the blank one. Setting the index does not raise
// activated, which Qt reserves for user choices, so it is emitted by hand to run the same
// handlers. With ignoreErrors, whatever a handler throws is dropped.
void selectSecondAndFire(QComboBox* cb, bool ignoreErrors) {
    cb->setCurrentIndex(1);
    if (!ignoreErrors) {
        emit cb->activated(1);
        return;
    }
    try {
        emit cb->activated(1);
    } catch (...) {
    }
}

} // namespace

ListSource::ListSource(const QString& table, const QString& alias) { m_tables << fromTable(table, alias); }

ListSource ListSource::reference(const QString& table, const QString& alias) {
    ListSource s(table, alias);
    // Only the scope is set here; whether the tables may be read that way is checked when the
    // statement is built.
    s.m_scope = Scope::Reference;
    return s;
}

ListSource& ListSource::columns(const QString& id, const QString& text, const QString& third) {
    // All three are checked before any is stored, so a refused column leaves the earlier choice
    // intact.
    for (const QString& c : {id, text, third})
        checkCodeText(c);
    m_id = id;
    m_text = text;
    m_third = third;
    return *this;
}

ListSource& ListSource::extra(const QStringList& columns) {
    for (const QString& c : columns)
        checkCodeText(c);
    // Replaces the earlier extra columns, as orderBy does with the order, whereas where and join
    // add to what is there.
    m_extra = columns;
    return *this;
}

// Tables are listed with commas in FROM, so the join condition simply becomes part of the common
// WHERE.
ListSource& ListSource::join(const QString& table, const QString& alias, const Where& on) {
    m_tables << fromTable(table, alias);
    m_where.also(on);
    return *this;
}

ListSource& ListSource::where(const Where& w) {
    m_where.also(w);
    return *this;
}

ListSource& ListSource::orderBy(const QString& columns) {
    checkCodeText(columns);
    m_order = columns;
    return *this;
}

ListSource& ListSource::distinct(bool d) {
    m_distinct = d;
    return *this;
}

// The text and its binds belong together: binds receives the values of the account conditions and
// of the caller's conditions, and has to be passed along when the statement runs.
QString ListSource::sql(QVariantMap& binds) const {
    if (m_id.isEmpty())
        throw DbError(QStringLiteral("Elenco senza colonna identificativa: ") + table());
    // One table that is not shared is enough to refuse the whole list, and joined tables are
    // tested too.
    if (m_scope == Scope::Reference)
        for (const FromTable& t : m_tables)
            if (!isSharedTable(DbRole::Reference, t.table))
                throw DbError(QStringLiteral("Tabella non di riferimento: ") + t.table);
    // Empty columns are left out without a gap. With no text column the third one moves up to
    // position 1, and for this reason the fillers count positions instead of using fixed ones.
    QStringList cols{m_id};
    for (const QString& c : {m_text, m_third})
        if (!c.isEmpty())
            cols << c;
    cols << m_extra;
    QStringList from;
    for (const FromTable& t : m_tables)
        from << (t.alias.isEmpty() ? t.table : t.table + QLatin1Char(' ') + t.alias);
    // When no account condition applies, TRUE takes its place, so that WHERE is never left empty
    // before the conditions appended next.
    const QString acc = accountConditions(role(), m_tables, binds, QStringLiteral("ACC__"));
    QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4")
                      .arg(m_distinct ? QStringLiteral("DISTINCT ") : QString(), cols.join(QStringLiteral(", ")),
                           from.join(QStringLiteral(", ")), acc.isEmpty() ? QStringLiteral("TRUE") : acc);
    sql += m_where.sql(binds);
    // Order of preference: the explicit order, then the one carried by the conditions, then the
    // text column, which is always second in the SELECT when present. With none of these there is
    // no ORDER BY.
    const QString order = !m_order.isEmpty() ? m_order : m_where.orderByText();
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    else if (!m_text.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + QString::number(2);
    return sql;
}

QList<QVariantList> ListSource::rows() const {
    QVariantMap binds;
    const QString statement = sql(binds);
    QList<QVariantList> out;
    QSqlQuery q = DBData::instance().read(role(), statement, binds);
    const int columns = q.record().count();   // once: record() asks the database
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// ---- Fillers ----------------------------------------------------------------------

void Fill_CLB_OBJ(QListWidget* clb, const ListSource& src, bool Cecca, const QDate& datadiRif) {
    clb->clear();
    const bool plots = src.table() == QLatin1String("APPEZZAMENTO");
    QList<QVariantList> rows;
    if (plots) {
        // Works on a copy, so the caller's source keeps its columns. Each row then holds ID, NOME,
        // DATA_VENDITA, DATA_ATTIVAZIONE and the buffer surface at positions 0 to 4.
        const QString a = src.qualifier() + QLatin1Char('.');
        ListSource s = ListSource(src).columns(a + QStringLiteral("ID"), a + QStringLiteral("NOME"));
        s.extra({a + QStringLiteral("DATA_VENDITA"), a + QStringLiteral("DATA_ATTIVAZIONE"),
                 QStringLiteral("COALESCE(%1SUPERFICIE_BUFFER, 0)").arg(a)});
        const QDate d = datadiRif.isValid() ? datadiRif : Clock::today();
        for (QVariantList r : s.rows()) {
            // The plot's name carries its state at the reference date.
            const QDate sold = r.value(2).isNull() ? QDate() : r.value(2).toDate();
            const QDate active = r.value(3).isNull() ? QDate() : r.value(3).toDate();
            QString name = text(r.value(1));
            // Both tests are strict: a plot sold the day before the reference date is marked, one
            // sold on that date is not. A past sale takes precedence over a future activation, so
            // a name gets at most one of the two marks.
            if (sold.isValid() && sold < d)
                name += QStringLiteral(" ** (DIS ") + sold.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
            else if (active.isValid() && active > d)
                name += QStringLiteral(" ** (NAT ") + active.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
            r[1] = name;
            // The buffer surface moves to position 2, where the common loop below looks for it.
            r[2] = r.value(4);
            rows << r;
        }
    } else {
        rows = src.rows();
    }
    for (const QVariantList& r : rows) {
        QString t = text(r.value(1));
        if (plots && !r.value(2).isNull() && db::figure(r.value(2)).sign() > 0)
            t += QStringLiteral(" *B* ");
        // The stored string is "id;name", for example "12;Campo". The buffer mark goes on the
        // visible text only, while a sale or activation mark is already part of the name and so
        // lands in both.
        addCheckItem(clb, t, text(r.value(0)) + QLatin1Char(';') + text(r.value(1)), Cecca);
    }
}

// The combo is emptied before the rows are examined, so a source without rows leaves it without
// even the blank entry.
void FillCB3Fields(QComboBox* cb, const ListSource& src) {
    cb->clear();
    cb->setCurrentText(QString());
    const auto rows = src.rows();
    if (rows.isEmpty())
        return;
    cb->addItem(QString());
    for (const QVariantList& r : rows) {
        QString t = padId(r.value(0));
        // Counts on only when the text column was selected, so the third column is read from
        // position 2 or, without a text column, from position 1. An entry looks like "0007-text
        // third".
        int c = 1;
        if (!src.textColumn().isEmpty())
            t += QLatin1Char('-') + text(r.value(c++));
        if (!src.thirdColumn().isEmpty())
            t += QLatin1Char(' ') + text(r.value(c));
        cb->addItem(t);
    }
}

void fillIdCombo(QComboBox* cb, const ListSource& src) { fillIdCombo(cb, src.rows()); }

// Here the id is kept as the item's data and not in its text. The blank first entry carries an
// invalid value, which stands for no choice.
void fillIdCombo(QComboBox* cb, const QList<QVariantList>& rows) {
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const QVariantList& r : rows)
        cb->addItem(r.value(1).toString(), r.value(0));
}

void FillCB2TableRes2Field(QComboBox* cb, const ListSource& src, AutoSelect autoSelect) {
    // Read before the combo is touched: without rows the earlier entries stay, in every mode.
    const auto rows = src.rows();
    if (rows.isEmpty())
        return;
    if (autoSelect != AutoSelect::Append) {
        cb->clear();
        cb->addItem(QString());
    }
    // Padding depends on the column's name containing "ID" in any case, so "a.ID" is padded to
    // four digits and a column such as CODICE is not.
    const bool padded = src.idColumn().contains(QLatin1String("ID"), Qt::CaseInsensitive);
    for (const QVariantList& r : rows) {
        QString t = padded ? padId(r.value(0)) : text(r.value(0));
        int c = 1;
        if (!src.textColumn().isEmpty())
            t += QLatin1Char('-') + text(r.value(c++));
        if (!src.thirdColumn().isEmpty())
            t += QLatin1Char('-') + text(r.value(c));
        cb->addItem(t);
    }
    // Two entries normally mean the blank one plus a single row, which is then chosen for the
    // user. In Append mode the count includes what the combo already held.
    if (autoSelect != AutoSelect::NoSelect && cb->count() == 2)
        selectSecondAndFire(cb, false);
}

void Fill_CB_CLB_3Fields(QListWidget* clb, QComboBox* cb, const ListSource& src, bool Cecca) {
    const auto rows = src.rows();
    // A source without rows clears both widgets, although a filled one goes to the combo alone
    // when there is one.
    if (rows.isEmpty()) {
        if (cb)
            cb->clear();
        if (clb)
            clb->clear();
        return;
    }
    const QString idCol = bareColumn(src.idColumn());
    // Applies to the combo only; the check list below pads its first column whatever its name.
    const bool padFirst = idCol == QLatin1String("ID") || idCol == QLatin1String("CODICE_VARIETA");
    auto itemText = [&](const QVariantList& r, bool pad) {
        QString t = pad ? padId(r.value(0)) : text(r.value(0));
        int c = 1;
        if (!src.textColumn().isEmpty())
            t += QLatin1Char('-') + text(r.value(c++));
        if (!src.thirdColumn().isEmpty())
            t += QLatin1Char(' ') + text(r.value(c));
        return t;
    };
    // The combo takes precedence and gets no blank first entry. The check list is filled only when
    // no combo is passed.
    if (cb) {
        cb->clear();
        for (const QVariantList& r : rows)
            cb->addItem(itemText(r, padFirst));
        return;
    }
    if (!clb)
        return;
    clb->clear();
    // The null string means that nothing is stored with the item, so its id can only be read from
    // the text, as get_N_IDS does.
    for (const QVariantList& r : rows)
        addCheckItem(clb, itemText(r, true), QString(), Cecca);
}

namespace {
void fillSingleColumn(QComboBox* cb, const ListSource& src) {
    // Without rows the combo keeps its earlier entries, because it is cleared only after this
    // test.
    const auto rows = src.rows();
    if (rows.isEmpty())
        return;
    cb->clear();
    cb->addItem(QString());
    for (const QVariantList& r : rows)
        cb->addItem(text(r.value(0)));
}
} // namespace

void FillCBTipoExpresion(QComboBox* cb, const ListSource& src, bool Autosel) {
    fillSingleColumn(cb, src);
    if (Autosel && cb->count() == 2)
        selectSecondAndFire(cb, false);
}

void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field, const Where& usable) {
    // Rows with a null field are left out, and the caller's condition narrows the rest further.
    fillSingleColumn(cb, ListSource::reference(TBName).columns(Field).where(Where().notNull(Field).also(usable)));
    // A lone value is chosen for the user, and errors from the handlers of that choice are
    // ignored, unlike in FillCBTipoExpresion.
    if (cb->count() == 2)
        selectSecondAndFire(cb, true);
}

void FillCBTipo(QComboBox* cb, const QString& TBName, const QString& Field) {
    fillSingleColumn(cb, ListSource(TBName).columns(Field).where(Where().notNull(Field)).orderBy(Field));
}

// ---- Readers ----------------------------------------------------------------------

void get_N_IDS(bool Multi, const QListWidget* clb, const QComboBox* cb, int& n, QString& ids) {
    n = 0;
    ids.clear();
    if (!Multi) {
        // In single mode n is 1 even if the combo is null or empty, so an absent choice shows only
        // in ids being empty. The text "0007-Mais" gives "0007".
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

// Takes the ids from the stored strings, so dashes in the visible text do no harm. Each checked
// item counts in n, even one whose stored string is empty.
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

// For an item storing "12;Campo", both flags give the whole string, Codice alone gives 12, and
// Descrizione alone gives the visible text. With neither flag the items are counted and ids stays
// empty.
void get_ItemsName_From_CLB_OBJ(const QListWidget* clb, int& n, QString& ids, bool Codice, bool Descrizione) {
    n = 0;
    QStringList out;
    for (int i = 0; clb && i < clb->count(); ++i) {
        const QListWidgetItem* it = clb->item(i);
        // Checked items without text are neither listed nor counted.
        if (!isChecked(it) || it->text().isEmpty())
            continue;
        ++n;
        const QString obj = stringObject(it);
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
    // The list replaces the present ticks: items it does not name are unticked. Signals are not
    // blocked, so handlers of itemChanged run for the items that change.
    const QStringList ids = splitIdList(IDS_Field);
    for (int i = 0; i < clb->count(); ++i) {
        const QString id = TStringObject{stringObject(clb->item(i))}.id();
        bool found = false;
        // An item without an id never matches, and "0007" in the list ticks the item with id 7.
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
    // Every text contains the empty string, so without this test the first entry would be chosen.
    if (s.isEmpty()) {
        cb->setCurrentIndex(-1);
        return;
    }
    // The first entry containing the text wins, with case respected. Since "12" is also found in
    // "0112-...", a longer part such as "0012-" picks more precisely.
    for (int i = 0; i < cb->count(); ++i)
        if (cb->itemText(i).contains(s)) {
            cb->setCurrentIndex(i);
            return;
        }
    cb->setCurrentIndex(-1);
}

void clbCheckAllNone(QListWidget* cb, bool Cheched, bool OnChkEvent) {
    {
        // The inner block limits the silence to the loop. Were the blocker still alive further
        // down, the signal emitted there would be suppressed as well.
        const QSignalBlocker block(cb);
        for (int i = 0; i < cb->count(); ++i) {
            QListWidgetItem* it = cb->item(i);
            // Ticking passes over items in the partial state, and unticking passes over disabled
            // ones.
            if (Cheched) {
                if (it->checkState() != Qt::PartiallyChecked)
                    it->setCheckState(Qt::Checked);
            } else if (it->flags() & Qt::ItemIsEnabled) {
                it->setCheckState(Qt::Unchecked);
            }
        }
    }
    // One signal stands for the whole change, carrying the current item or else the first; an
    // empty list has no item to send.
    if (OnChkEvent && cb->count() > 0)
        emit cb->itemChanged(cb->currentItem() ? cb->currentItem() : cb->item(0));
}

// Keeps at most one item ticked by clearing the others. The item at Index is not changed, and an
// Index of -1 clears them all. Signals are blocked so that the clearing does not call the handler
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
    // The button tells which widget is in use: checked, or absent, means the list and its number
    // of ticks; unchecked means the combo, which counts as 1 when it shows some text.
    if (!ts || ts->isChecked())
        return checkedCount();
    return (cb && !cb->currentText().isEmpty()) ? 1 : 0;
}

bool isItemCheckedCLB(const QListWidget* clb, const QString& strtoSearch) {
    for (int i = 0; clb && i < clb->count(); ++i)
        if (isChecked(clb->item(i)) && clb->item(i)->text().contains(strtoSearch))
            return true;
    return false;
}

// Blank text is not numeric and gets the message too; an empty msg makes the test silent.
bool IsNumeric(const QString& value, const QString& msg) {
    if (!value.trimmed().isEmpty()) {
        // Uses the Italian decimal comma and rejects group separators: "1234,5" is accepted,
        // "1.234,5" is not.
        QLocale it(QLocale::Italian, QLocale::Italy);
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
