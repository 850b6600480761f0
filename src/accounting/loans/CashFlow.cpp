/*
 * Builds the cash-flow plan from the unpaid rows of PIANO_FINANZIARIO and SCADENZIARIO: a
 * month-by-month chart and a list of single due rows, both with running balances. Both begin from
 * the cash in the query plus the credits less the debits due before the period. The chart then
 * adds month after month going forward, while the list starts from the closing balance and works
 * back from the newest day. The opening cash is kept as one option per company. For colouring,
 * evidenzia first fills the month keys and colours in the window state, and cellLook then looks
 * each row's month up there.
 */
#include "CashFlow.h"
#include "accounting/SignedFigure.h"

#include "data/StoredFigure.h"
#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/options/Options.h"

#include "base/OptionDecl.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace orv::accounting::cashflow {

namespace {

// "Liquidita_" + company id: the opening cash of the cash-flow plan.
constexpr OptionDecl kLiquidita{"Liquidita_", OptionScope::Account, OptionKind::Number, "0", nullptr, nullptr, false, true};

// The direction of a row: +1 credit, -1 debit, 0 neither.
QString directionCase(bool creditiContaining, bool debitiContaining) {
    // CONTAINING also takes longer kinds, such as 'CREDITO PREVENTIVO', which the equality test
    // leaves at direction 0. The credit test comes first, so a kind matching both would count as
    // credit.
    const QString credit = creditiContaining ? QStringLiteral("t.TIPO_SCADENZA CONTAINING 'CREDITO'")
                                             : QStringLiteral("t.TIPO_SCADENZA = 'CREDITO'");
    const QString debit = debitiContaining ? QStringLiteral("t.TIPO_SCADENZA CONTAINING 'DEBITO'")
                                           : QStringLiteral("t.TIPO_SCADENZA = 'DEBITO'");
    return QStringLiteral("CASE WHEN ") + credit + QStringLiteral(" THEN 1 WHEN ") + debit +
           QStringLiteral(" THEN -1 ELSE 0 END");
}

// The open rows of both tables as one derived table t (company, due date,
// amount, direction), restricted to the account and the company.
QString openRows(const Query& q, QVariantMap& b) {
    // Fills the caller's binds while the SQL text is being built, so the map must not be used for
    // a read before this has run. ACCOUNT and AZ appear in both halves of the union under one name
    // and are bound once.
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString company;
    // A null company means all companies of the account: no condition is added and AZ is not
    // bound.
    if (!q.azienda.isNull()) {
        company = QStringLiteral(" AND AZIENDA = :AZ");
        b.insert(QStringLiteral("AZ"), q.azienda);
    }
    return QStringLiteral("(SELECT AZIENDA, DATA_SCADENZA, IMPORTO_RATA, TIPO_SCADENZA FROM PIANO_FINANZIARIO"
                          " WHERE ACCOUNT = :ACCOUNT AND DATA_PAGAMENTO IS NULL") +
           company +
           QStringLiteral(" UNION ALL SELECT AZIENDA, DATA_SCADENZA, IMPORTO_RATA, TIPO_SCADENZA FROM SCADENZIARIO"
                          " WHERE ACCOUNT = :ACCOUNT AND DATA_PAGAMENTO IS NULL") +
           company + QStringLiteral(") t");
}

// Debits are summed as stored, not negated; callers subtract them from the credits.
struct Sums {
    Decimal credits, debits;
};

// Credits and debits due before the day.
Sums sumsBefore(const Query& q, const QDate& day, bool containing) {
    QVariantMap b;
    // A side is widened to CONTAINING only when the caller allows it and the query's flag asks for
    // it. The chart passes false and so counts the plain kinds only; the list passes true, to
    // match the rows it selects itself.
    const QString dir = directionCase(containing && q.crediti, containing && q.debiti);
    // The comparison is strict: rows due on the day itself are left to the period, so they are not
    // counted twice.
    const QString sql = QStringLiteral("SELECT SUM(CASE WHEN ") + dir + QStringLiteral(" = 1 THEN t.IMPORTO_RATA ELSE 0 END),"
                                                                        " SUM(CASE WHEN ") +
                        dir + QStringLiteral(" = -1 THEN t.IMPORTO_RATA ELSE 0 END) FROM ") + openRows(q, b) +
                        QStringLiteral(" WHERE t.DATA_SCADENZA < :DAY");
    b.insert(QStringLiteral("DAY"), day);
    QSqlQuery r = DBData::instance().read(DbRole::Main, sql, b);
    Sums s;
    if (r.next()) {
        s.credits = db::figureFor(r.value(0), QStringLiteral("Piano finanziario: crediti prima del %1").arg(dtos(day)));
        s.debits = db::figureFor(r.value(1), QStringLiteral("Piano finanziario: debiti prima del %1").arg(dtos(day)));
    }
    return s;
}

// Two spaces stand between the figures: March 2024 gives "3  2024".
QString monthYear(const QDate& d) { return QString::number(d.month()) + QStringLiteral("  ") + QString::number(d.year()); }

} // namespace

Decimal openingCash(const QVariant& azienda, const QList<qint64>& companies) {
    // An id of 1 or more reads that company's own option. A null id or one below 1 falls through
    // to the sum over the given companies, where those without a stored option are skipped.
    if (!azienda.isNull() && azienda.toLongLong() >= 1)
        return Decimal::fromString(Option(kLiquidita, int(azienda.toLongLong())).text());
    Decimal sum;
    for (qint64 id : companies) {
        const Option o(kLiquidita, int(id));
        if (!o.isMissing())
            sum += Decimal::fromString(o.text());
    }
    return sum;
}

bool storeOpeningCash(const QVariant& azienda, const QString& text) {
    // The cash belongs to a single company, so nothing is stored for the view of all companies and
    // the result is false.
    if (azienda.isNull() || azienda.toLongLong() < 1)
        return false;
    // A blank entry is stored as a zero figure instead of being refused.
    const Decimal v = text.trimmed().isEmpty() ? Decimal() : stoDecimal(text);
    return Option(kLiquidita, int(azienda.toLongLong())).set(QVariant(v.toItalian(2, false)));
}

QPair<QDate, QDate> period(int month, int year, const QDate& today) {
    // A year of 0 or less stands for today's year, and a month outside 1 to 12 selects the whole
    // year.
    const int y = year > 0 ? year : today.year();
    if (month >= 1 && month <= 12) {
        const QDate first(y, month, 1);
        // The last day is found by stepping to the next month and back one day: for February 2024,
        // 1 March less a day gives 29 February.
        return {first, first.addMonths(1).addDays(-1)};
    }
    return {QDate(y, 1, 1), QDate(y, 12, 31)};
}

QString titolo(const Query& q) {
    return q.azienda.isNull() ? QStringLiteral("TUTTE LE AZIENDE") : q.aziendaNome.toUpper();
}

QList<ChartRow> chartRows(const Query& q) {
    QList<ChartRow> out;
    // An invalid or reversed period gives no rows at all, not even the opening one.
    if (!q.da.isValid() || !q.a.isValid() || q.a < q.da)
        return out;
    const Sums opening = sumsBefore(q, q.da, false);
    ChartRow o;
    // The opening row is dated one month back so that it stands before the first month: a period
    // from 15 March 2024 puts it in February 2024.
    const QDate before = q.da.addMonths(-1);
    o.anno = before.year();
    o.mese = before.month();
    o.descrizione = QStringLiteral("Saldo Ini.");
    // The available cash is added on the credit side, so this row's credits less its debits are
    // already the opening balance.
    o.crediti = q.disponibilita + opening.credits;
    o.debiti = opening.debits;
    o.delta = o.deltaProg = o.crediti - o.debiti;
    out << o;
    // The months of the period, each summed whole; the running balance
    // counts everything due before the next month's first day.
    const QDate firstMonth(q.da.year(), q.da.month(), 1);
    const QDate lastMonth(q.a.year(), q.a.month(), 1);
    // The running balance starts from the first of the month, not from the period's start. With a
    // period from 15 March, the opening row counts up to 14 March, while the March row sums the
    // whole month; starting the running figure before 1 March keeps days 1 to 14 from being
    // counted twice.
    const Sums beforeFirst = sumsBefore(q, firstMonth, false);
    QVariantMap b;
    const QString dir = directionCase(false, false);
    const QString sql = QStringLiteral("SELECT EXTRACT(YEAR FROM t.DATA_SCADENZA), EXTRACT(MONTH FROM t.DATA_SCADENZA),"
                                       " SUM(CASE WHEN ") +
                        dir + QStringLiteral(" = 1 THEN t.IMPORTO_RATA ELSE 0 END), SUM(CASE WHEN ") + dir +
                        QStringLiteral(" = -1 THEN t.IMPORTO_RATA ELSE 0 END) FROM ") + openRows(q, b) +
                        QStringLiteral(" WHERE t.DATA_SCADENZA >= :DA AND t.DATA_SCADENZA < :A GROUP BY 1, 2");
    b.insert(QStringLiteral("DA"), firstMonth);
    // The upper bound is exclusive: a period ending on 10 May is read up to, but not including, 1
    // June, so May is summed whole.
    b.insert(QStringLiteral("A"), lastMonth.addMonths(1));
    QHash<int, Sums> months;
    QSqlQuery r = DBData::instance().read(DbRole::Main, sql, b);
    while (r.next())
    {
        const QString month = QStringLiteral("Piano finanziario: rate di %1/%2").arg(r.value(1).toInt()).arg(r.value(0).toInt());
        // Year and month are packed into one integer key, March 2024 being 202403; the loop below
        // must build the same key to find its sums.
        months.insert(r.value(0).toInt() * 100 + r.value(1).toInt(),
                      Sums{db::figureFor(r.value(2), month), db::figureFor(r.value(3), month)});
    }
    Decimal running = q.disponibilita + beforeFirst.credits - beforeFirst.debits;
    // Walks the calendar and not the query result, so a month without due rows still gets its row
    // and carries the balance on.
    for (QDate m = firstMonth; m <= lastMonth; m = m.addMonths(1)) {
        const Sums s = months.value(m.year() * 100 + m.month());
        ChartRow row;
        row.anno = m.year();
        row.mese = m.month();
        row.descrizione = monthYear(m);
        row.crediti = s.credits;
        row.debiti = s.debits;
        row.delta = s.credits - s.debits;
        running += row.delta;
        row.deltaProg = running;
        out << row;
    }
    return out;
}

QString chartTitle(const Query& q, const QList<ChartRow>& rows) {
    // The balance shown is the running figure of the last row, so the rows must be passed in the
    // order chartRows returns them; with no rows a default figure is printed.
    return QStringLiteral("PIANO FINANZIARIO") +
           (q.azienda.isNull() ? QStringLiteral("      DI TUTTE LE AZIENDE")
                               : QStringLiteral("      AZIENDA ") + q.aziendaNome.toUpper()) +
           QStringLiteral("      SALDO AL ") + dtos(q.a) + QStringLiteral(" € ") +
           ftos(rows.isEmpty() ? Decimal() : rows.last().deltaProg);
}

const QStringList& ListRow::columns() {
    // The order is binding: the Col constants index the values by these positions, and the first
    // nine match the columns that the query of listRows selects.
    static const QStringList c{QStringLiteral("NOME_AZ"),      QStringLiteral("COLORE_AZ"),     QStringLiteral("DATA_SCADENZA"),
                               QStringLiteral("DESCRIZIONE"),  QStringLiteral("NUMERO_DOC"),    QStringLiteral("NUMERO_DOC_INTERNO"),
                               QStringLiteral("DATA_DOC"),     QStringLiteral("IMPORTO_RATA"),  QStringLiteral("TIPO_SCADENZA"),
                               QStringLiteral("DELTA"),        QStringLiteral("TITOLO"),        QStringLiteral("MESE_ANNO")};
    return c;
}

int ListRow::column(const QString& field) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < columns().size(); ++i)
            h.insert(columns()[i], i);
        return h;
    }();
    // An unknown field gives -1, which callers must not use as a position.
    return index.value(field, -1);
}

QVariantMap ListRow::toMap() const {
    QVariantMap m;
    for (int i = 0; i < columns().size(); ++i) {
        const QVariant v = m_values.value(i);
        // Decimals leave as text with 4 passed as the number of decimals; values of other types go
        // through unchanged.
        m.insert(columns()[i], v.userType() == qMetaTypeId<Decimal>() ? QVariant(v.value<Decimal>().toString(4)) : v);
    }
    return m;
}

namespace {
// Positions in a ListRow, in the same order as ListRow::columns(); a column added or moved in one
// must be changed in the other.
enum Col { cNomeAz, cColoreAz, cScadenza, cDescrizione, cNumeroDoc, cInterno, cDataDoc, cImporto, cTipo, cDelta, cTitolo, cMeseAnno };
}

QList<ListRow> listRows(const Query& q) {
    QList<ListRow> out;
    if (!q.da.isValid() || !q.a.isValid() || q.a < q.da)
        return out;
    // Passing true lets the opening balance follow the same credit and debit flags as the rows
    // selected below, so both count the same kinds.
    const Sums opening = sumsBefore(q, q.da, true);
    const QString tit = titolo(q);
    QVariantMap b;
    // The flags decide here whether the longer kinds are listed; rows whose direction is 0 are
    // dropped by the outer WHERE.
    const QString dir = directionCase(q.crediti, q.debiti);
    QString company;
    if (!q.azienda.isNull()) {
        company = QStringLiteral(" AND a.AZIENDA = :AZ");
        b.insert(QStringLiteral("AZ"), q.azienda);
    }
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    b.insert(QStringLiteral("DA"), q.da);
    b.insert(QStringLiteral("A"), q.a);
    // Every open row of the period: the plans' instalments (no linked
    // document) and the documents' due dates.
    const QString sql =
        QStringLiteral("SELECT t.* FROM (SELECT az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, a.DATA_SCADENZA,"
                       " a.DESCRIZIONE, a.NUMERO_DOC, CAST(NULL AS VARCHAR(50)) AS NUMERO_DOC_INTERNO, a.DATA_DOC,"
                       " a.IMPORTO_RATA, a.TIPO_SCADENZA, a.ID"
                       " FROM PIANO_FINANZIARIO a LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                       " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_PAGAMENTO IS NULL"
                       " AND a.DATA_SCADENZA >= :DA AND a.DATA_SCADENZA <= :A") +
        company +
        QStringLiteral(" UNION ALL SELECT az.NOME_BREVE, az.COLORE, a.DATA_SCADENZA, cf.NOME_BREVE, a.NUMERO_DOC,"
                       " a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.IMPORTO_RATA, a.TIPO_SCADENZA, a.ID"
                       " FROM SCADENZIARIO a LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                       " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
                       " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_PAGAMENTO IS NULL"
                       " AND a.DATA_SCADENZA >= :DA AND a.DATA_SCADENZA <= :A") +
        company + QStringLiteral(") t WHERE ") + dir +
        QStringLiteral(" <> 0 ORDER BY t.DATA_SCADENZA DESC, t.IMPORTO_RATA, t.ID");
    // Newest first, as the list shows them; the running balance of a row
    // counts everything due on or before its day: the closing balance less
    // what falls due after that day.
    QSqlQuery r = DBData::instance().read(DbRole::Main, sql, b);
    const QLatin1String credito("CREDITO");
    // An instalment past what the program computes with is listed whole,
    // and the running balances are summed exactly with it: none shows 0 in
    // its place or leaves it out.
    QList<db::StoredFigure> signedAmounts;
    QList<QDate> days;
    db::FigureTotal closing;
    // The closing balance starts from the opening one and takes in each row as it is read. It is
    // complete only after the loop, which is why the DELTA values are set in a second pass.
    closing.add(q.disponibilita + opening.credits - opening.debits);
    while (r.next()) {
        QVariantList v;
        v.reserve(12);
        // Takes the nine selected columns up to TIPO_SCADENZA. The ID that follows serves only the
        // sort, and its position in the row is taken by DELTA.
        for (int i = 0; i < 9; ++i)
            v << db::value(r, i);
        const db::StoredFigure amount = db::figure(v[cImporto]);
        const QString kind = v[cTipo].toString();
        const bool credit = q.crediti ? kind.contains(credito) : kind == credito;
        // The query has already dropped rows of neither direction, so whatever is not a credit
        // here is a debit and counts negative.
        const db::StoredFigure signedAmount = credit ? amount : negatedFigure(amount);
        closing.add(signedAmount);
        signedAmounts << signedAmount;
        days << v[cScadenza].toDate();
        // Fills DELTA, TITOLO and MESE_ANNO in that order; DELTA stays empty until the balances
        // are worked out below.
        v << QVariant() << tit << monthYear(days.last());
        out << ListRow(std::move(v));
    }
    db::FigureTotal later;   // due after the current day
    // Goes through the rows one day at a time, relying on the descending date order to keep equal
    // days together. With an opening of 100, +50 on 10 May and -30 on 5 May, closing is 120: 10
    // May shows 120, then 50 goes into later and 5 May shows 70.
    for (qsizetype i = 0; i < out.size();) {
        qsizetype j = i;
        db::FigureTotal sameDay;
        while (j < out.size() && days[j] == days[i])
            sameDay.add(signedAmounts[j++]);
        db::FigureTotal balance = closing;
        balance.add(negatedFigure(later.figure()));
        // A balance that can be read is stored as a Decimal, otherwise as the machine text of its
        // exact figure; cellLook reads either form through db::figure.
        const QVariant delta = balance.isRead() ? QVariant::fromValue(balance.value()) : QVariant(balance.figure().machine());
        for (qsizetype k = i; k < j; ++k)
            out[k].set(cDelta, delta);
        // Added only after the day's own balance is set, since that balance includes the rows of
        // its day.
        later.add(sameDay.figure());
        i = j;
    }
    // A period of a single day gets no opening rows.
    if (q.a > q.da) {
        auto openingRow = [&](const QString& des, const Decimal& amount, const Decimal& delta) {
            return ListRow(QVariantList{QStringLiteral("AZIENDA"), QVariant(), q.da, des, QVariant(), QVariant(), QVariant(),
                                        QVariant::fromValue(amount), QStringLiteral("SALDO"), QVariant::fromValue(delta), tit,
                                        monthYear(q.da)});
        };
        // The two opening rows stand among the rows of the first day, by amount.
        QList<ListRow> firstDay{openingRow(QStringLiteral("Saldo Iniziale"), Decimal(), opening.credits - opening.debits),
                                openingRow(QStringLiteral("Disponibilità"), q.disponibilita,
                                           q.disponibilita + opening.credits - opening.debits)};
        // The first day's rows stand at the end of the list, as it runs newest first. Taking them
        // from the back and prepending keeps their order and puts them ahead of the two opening
        // rows.
        while (!out.isEmpty() && out.last().at(cScadenza).toDate() == q.da)
            firstDay.prepend(out.takeLast());
        // Compares the amounts as stored, without the debit sign. With available cash of 100 and
        // instalments of 40 and 200 the order is 0, 40, 100, 200. Being stable, the sort leaves an
        // instalment before an opening row of the same amount.
        std::stable_sort(firstDay.begin(), firstDay.end(), [](const ListRow& x, const ListRow& y) {
            return db::compareFigures(db::figure(x.at(cImporto)), db::figure(y.at(cImporto))) < 0;
        });
        out << firstDay;
    }
    return out;
}

// The month is not padded, so keys sort as text and not by calendar: "2024|10" comes before
// "2024|2". That is enough for the lookup in cellLook, which needs the same text order in the
// list.
QString monthKey(const QDate& d) { return QString::number(d.year()) + QLatin1Char('|') + QString::number(d.month()); }

void evidenzia(AccountingWindowState& state, const QList<ListRow>& rows, const std::function<QColor()>& colour) {
    state.TPListPFT.clear();
    for (const ListRow& r : rows)
        AccountingWindowState::addSorted(state.TPListPFT, monthKey(r.value(QStringLiteral("DATA_SCADENZA")).toDate()));
    // One colour is drawn for each month key at the same index, so the two lists must be rebuilt
    // together; without a colour function getcolor() supplies it.
    state.AColorsOR.clear();
    for (qsizetype i = 0; i < state.TPListPFT.size(); ++i)
        state.AColorsOR << (colour ? colour() : getcolor());
}

CellLook cellLook(const QString& field, const ListRow& row, const AccountingWindowState* state) {
    const QColor white(255, 255, 255), darkGreen(0, 128, 0), red(255, 0, 0), lime(0, 255, 0);
    CellLook look{white, {}};
    // Set for columns whose font colour carries a meaning, so that a month's background does not
    // turn their text black.
    bool own = false;
    const QString kind = row.value(QStringLiteral("TIPO_SCADENZA")).toString();
    if (field == QLatin1String("IMPORTO_RATA")) {
        // Only these two kinds are green; the "SALDO" kind of the opening rows therefore shows
        // red.
        look.font = kind == QLatin1String("CREDITO") || kind == QLatin1String("CREDITO PREVENTIVO") ? darkGreen : red;
        own = true;
    } else if (field == QLatin1String("DELTA")) {
        look.font = db::figure(row.value(QStringLiteral("DELTA"))).sign() >= 0 ? darkGreen : red;
        own = true;
    } else if (field == QLatin1String("NOME_AZ")) {
        const QString c = row.value(QStringLiteral("COLORE_AZ")).toString().trimmed();
        const QColor named = QColor::fromString(c);
        // An empty, default or unreadable company colour falls back to white.
        look.font = c.isEmpty() || c == QLatin1String("clWindowText") || !named.isValid() ? white : named;
        own = true;
    } else if (field == QLatin1String("DESCRIZIONE")) {
        // Does not set own, so on a highlighted month the lime gives way to black like other plain
        // text.
        look.font = kind.contains(QLatin1String("PREVENTIVO")) ? lime : white;
    }
    if (!state)
        return look;
    const QString key = monthKey(row.value(QStringLiteral("DATA_SCADENZA")).toDate());
    // The binary search needs the keys sorted; a month that is not in the list keeps the look
    // chosen so far.
    const auto it = std::lower_bound(state->TPListPFT.begin(), state->TPListPFT.end(), key);
    if (it == state->TPListPFT.end() || *it != key)
        return look;
    const qsizetype pos = it - state->TPListPFT.begin();
    // Guards against a colour list shorter than the key list, in which case the row keeps its
    // plain look.
    if (pos < state->AColorsOR.size()) {
        look.background = state->AColorsOR[pos];
        if (!own)
            look.font = QColor(0, 0, 0);
    }
    return look;
}

} // namespace orv::accounting::cashflow
