// Items and stock on the large generated estate extended to some 200,000
// document lines that name an item and 50,000 app unloads: the items list's
// first screen with its stock and the movements of a year, each beside its
// floor (the items and their movements read once each, grouped by the
// engine in one scan each, matched here; rows compared value by value).
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "accounting/items/Items.h"
#include "accounting/stock/Movements.h"
#include "data/NamedQuery.h"
#include "estate/EstateWriter.h"

#include "base/Decimal.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <map>
#include <tuple>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// Item IDs run from 5000 to 5039. The document lines and the app unloads both pick theirs as 5000
// plus a remainder modulo this count, so changing it moves all three together.
constexpr int kItems = 40;
// Spread evenly over 40 items this makes 1,250 unloads each, and over the 3,650 days used below 13
// or 14 a day.
constexpr int kUnloads = 50000;

// Items kept in stock on every document line, and the app unloads: one
// statement for the lines, one prepared insert run for the unloads, each in
// one transaction.
void prepare() {
    // Both benchmarks call this, and the data must go in once per process: a second run would
    // insert the same item and event IDs again. The flag is set before the work, so a run that
    // fails part way is not repeated.
    static bool done = false;
    if (done)
        return;
    done = true;
    makeEstate();
    // Started after the estate is made, so the time printed at the end covers only what is added
    // here.
    QElapsedTimer t;
    t.start();
    estate::Writer w(kAccount);
    // The items go in before any line or event refers to them. Each starts with a stock of 100 at
    // a cost of 1.5, and ABILITA_MAGAZZINO is 'TRUE' because both floors test for that text.
    w.insertMany(QStringLiteral("ARTICOLI"),
                 {"ID", "CODICE", "DESCRIZIONE", "UM", "COSTO", "PREZZO", "ALIQUOTA_IVA", "ABILITA_MAGAZZINO",
                  "GIACENZA_INIZIALE"},
                 kItems, [](int i) {
                     return QVariantList{5000 + i, QStringLiteral("ART%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("KG"), QStringLiteral("1.5"), QStringLiteral("2"), 22,
                                         QStringLiteral("TRUE"), QStringLiteral("100")};
                 });
    // Only lines without an item are changed, so an item already named stays. The line with ID 83,
    // for example, gets item 5003, since 83 modulo 40 is 3.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET ARTICOLO = 5000 + MOD(ID, %1) WHERE ACCOUNT = :A "
                                   "AND ARTICOLO IS NULL").arg(kItems),
                    {{QStringLiteral("A"), kAccount}});
    // The unloads borrow the lowest user number already found in the account's events, used as
    // both user and sender.
    const qint64 user = scalar(QStringLiteral("SELECT MIN(UTENTE) FROM EVENTO WHERE ACCOUNT = :A")).toLongLong();
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "TIPO_LAVORAZIONE", "ARTICOLO",
                  "QUANTITA"},
                 kUnloads, [user](int i) {
                     // The kind of work, 122, is the one kCondScarichi selects. No place is given,
                     // so the movements' floor treats these as unloads without a farm. Days and
                     // items repeat at different steps: rows 0, 3650, 7300 and so on all fall on
                     // kToday but name items 5000, 5010, 5020 and 5030 in turn, which leaves
                     // several unloads to add up per day and item.
                     return QVariantList{9000000 + i, QDateTime(kToday.addDays(-(i % 3650)), QTime(9, 0)), 701, user, user, 1,
                                         122, 5000 + i % kItems, QStringLiteral("1.000")};
                 });
    std::fprintf(stderr, "Articoli su %lld righe documento e %d scarichi da app in %.1f s\n",
                 scalar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND ARTICOLO >= 5000"))
                     .toLongLong(),
                 kUnloads, t.elapsed() / 1000.0);
}



// ---- Comparing rows --------------------------------------------------------------

// A value as text: numbers by value with four decimals, days in ISO form,
// texts without their trailing blanks, NULL as "-".
QString cella(const QVariant& v) {
    // Both sides of a comparison must pass through here: the same value may come as a number from
    // one and as text from the other. NULL is settled first, so it stays distinct from zero and
    // from an empty text.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Int:
    case QMetaType::LongLong:
    // Whole and floating numbers go through Decimal, so 2 and 2.0 give the same text.
    case QMetaType::Double: return Decimal::fromVariant(v).toString();
    default: break;
    }
    QString t = v.toString();
    bool ok = false;
    const Decimal d = Decimal::fromString(t, &ok);
    // Text that parses as a number is compared by value, so "2.50" equals "2.5". It must begin
    // with a digit or a minus sign; anything else stays text even if the parser accepts it.
    if (ok && !t.isEmpty() && (t.at(0).isDigit() || t.at(0) == QLatin1Char('-')))
        return d.toString();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// Sorting both sides makes the comparison independent of the order in which rows are read.
// Duplicates are kept, so a row given twice by one side still shows as a difference.
QStringList ordinate(QStringList l) {
    l.sort();
    return l;
}

// NULL counts as zero in the sums, unlike in cella, where it stays visible as "-".
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); }
// Trailing blanks are dropped first, since a fixed-width column pads its text. NULL becomes an
// empty text and so gives false.
bool vero(const QVariant& v) {
    QString t = v.toString();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t == QLatin1String("TRUE");
}

// ---- The floor of the items list ----------------------------------------------
//
// The items, then each item's loads and unloads in one grouped scan of the
// document lines and its app unloads in one of the events; the stock and its
// value worked out here.

const char* const kCondScarichi = "E.ACCOUNT = :A AND E.ARTICOLO IS NOT NULL AND E.NUMERO_DOC_INTERNO IS NULL "
                             "AND E.DATA_ELIMINAZIONE IS NULL AND E.TIPO_LAVORAZIONE = 122";

// The caller passes the program's own column names, so both sides join the same fields in the same
// order. A name that this function neither reads nor works out comes out as "-".
QStringList pavimentoArticoli(const QStringList& colonne, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}};
    QHash<qint64, std::pair<Decimal, Decimal>> documenti;
    QHash<qint64, Decimal> scarichi;
    {
        // The two CASE sums take loads and unloads from the same scan. An item without such lines
        // has no row here and later falls back to a pair of zeros.
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT D.ARTICOLO, SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE 0 END), "
                                              "SUM(CASE WHEN D.AZIONE = '- SCARICO' THEN D.QUANTITA_ART ELSE 0 END) "
                                              "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :A AND D.ARTICOLO IS NOT NULL "
                                              "AND D.AZIONE IN ('+ CARICO', '- SCARICO') GROUP BY D.ARTICOLO"),
                               b);
        while (q.next())
            documenti.insert(q.value(0).toLongLong(), {dec(q.value(1)), dec(q.value(2))});
    }
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT E.ARTICOLO, SUM(E.QUANTITA) FROM EVENTO E WHERE ") +
                                   QLatin1String(kCondScarichi) + QStringLiteral(" GROUP BY E.ARTICOLO"),
                               b);
        while (q.next())
            scarichi.insert(q.value(0).toLongLong(), dec(q.value(1)));
    }
    QStringList out;
    // Reading every stored column lets the requested ones be looked up by name. The worked-out
    // fields are inserted afterwards and replace a stored column of the same name.
    QSqlQuery q = rawQuery(db, QStringLiteral("SELECT A.* FROM ARTICOLI A WHERE A.ACCOUNT = :A"), b);
    *statements = 3;
    const QSqlRecord layout = q.record();
    while (q.next()) {
        QVariantMap r;
        for (int i = 0; i < layout.count(); ++i)
            r.insert(layout.fieldName(i), q.value(i));
        const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
        const bool magazzino = vero(r.value(QStringLiteral("ABILITA_MAGAZZINO")));
        const auto si = [&](const char* c) { return vero(r.value(QLatin1String(c))) ? QStringLiteral("SI") : QStringLiteral("NO"); };
        const auto [carichi, scaricati] = documenti.value(id);
        // An item not kept in stock shows zero whatever its movements. Otherwise the result may be
        // negative and is not cut off: starting at 100, with 1,250 app unloads of 1.000 and no
        // document movements, the stock is -1150 and its value at cost 1.5 is -1725.00.
        const Decimal giacenza = magazzino ? dec(r.value(QStringLiteral("GIACENZA_INIZIALE"))) + carichi - scaricati -
                                                 scarichi.value(id)
                                           : Decimal();
        r.insert(QStringLiteral("MAGAZZINO_ABILITATO"), si("ABILITA_MAGAZZINO"));
        r.insert(QStringLiteral("ATR_ABILITATA"), si("ABILITA_ATR"));
        r.insert(QStringLiteral("APP_ABILITATA"), si("VEDI_SU_APP"));
        r.insert(QStringLiteral("GIACENZA_ATTUALE"), giacenza.toString());
        // Stock at cost rounded once to the cent.
        r.insert(QStringLiteral("VALORE_MAG"),
                 Decimal::mulDiv(giacenza, dec(r.value(QStringLiteral("COSTO"))), Decimal(1), Decimal(1), 2).toString(2));
        QStringList c;
        for (const QString& f : colonne)
            c << cella(r.value(f));
        out << c.join(QLatin1Char('|'));
    }
    return ordinate(out);
}

// The items list's first screen, as the tab opens it, beside its floor;
// rows compared value by value.
void BM_ListaArticoli(benchmark::State& state) {
    prepare();
    QVariantMap binds;
    NamedQueryDef def = accounting::items::itemsListQuery({}, binds);
    // The definition is a local copy, so this name applies only to the query built here.
    def.name = QStringLiteral("SQLArticoliBench");
    NamedQuery q(def);
    // The binds may hold more names than the statement uses, so only those the query knows are
    // set.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    int statements = 0, floorStatements = 0;
    QStringList floor;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            // Closing first makes each turn read the rows again instead of starting from an open
            // query.
            q.close();
            q.open();
            statements = c.count;
        },
        [&] { floor = pavimentoArticoli(q.fieldNames(), &floorStatements); });
    QStringList mine;
    // The rows are turned into text after the timed turns, from the query as its last opening left
    // it, so this work is not charged to the program.
    for (int r = 0; r < q.count(); ++r) {
        QStringList c;
        for (const QString& f : q.fieldNames())
            c << cella(q.value(r, f));
        mine << c.join(QLatin1Char('|'));
    }
    state.counters["righe"] = q.count();
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(ordinate(mine), floor));
}

// ---- The floor of the movements ---------------------------------------------------
//
// The year's document lines of stock-moving items read once; the app
// unloads of the year grouped once by user, day, place and item; the items,
// companies, parties, users and farms read once each and matched here.

QStringList pavimentoMovimenti(const QDate& da, const QDate& al, int* statements) {
    QSqlDatabase db = MDBData().main();
    // Documents carry a day and are compared with both ends included. Events carry a time, so
    // their range ends before midnight of the day after: with 31 December as the last day, an
    // unload at 09:00 that day still counts.
    const QVariantMap b{{"A", kAccount}, {"DA", da}, {"AL", al}, {"DA_T", QDateTime(da, QTime(0, 0))},
                        {"AL_T", QDateTime(al.addDays(1), QTime(0, 0))}};
    *statements = 0;
    // Counting at the point of issue keeps the figure true if a read is added or removed; as it
    // stands a call makes seven.
    const auto leggi = [&](const QString& sql) {
        ++*statements;
        return rawQuery(db, sql, b);
    };
    struct Articolo {
        QVariant id, codice, descrizione, giacenza, um, prezzo, costo;
    };
    // Holds only items kept in stock, so a failed lookup here is also what excludes the movements
    // of other items.
    QHash<qint64, Articolo> articoli;
    for (QSqlQuery q = leggi(QStringLiteral("SELECT ID, CODICE, DESCRIZIONE, GIACENZA_INIZIALE, UM, PREZZO, COSTO FROM ARTICOLI "
                                            "WHERE ACCOUNT = :A AND ABILITA_MAGAZZINO = 'TRUE'"));
         q.next();)
        articoli.insert(q.value(0).toLongLong(),
                        {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    QHash<qint64, std::pair<QVariant, QVariant>> aziende;
    for (QSqlQuery q = leggi(QStringLiteral("SELECT ID, NOME_BREVE, COLORE FROM AZIENDA WHERE ACCOUNT = :A")); q.next();)
        aziende.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    QHash<qint64, QVariant> clifor;
    for (QSqlQuery q = leggi(QStringLiteral("SELECT ID, NOME_BREVE FROM ANACLIFOR WHERE ACCOUNT = :A")); q.next();)
        clifor.insert(q.value(0).toLongLong(), q.value(1));
    QStringList out;
    // Values are joined by position without names, so each call must give its 22 values in the
    // order of `cols` in righeMovimenti.
    const auto riga = [&](const QVariantList& v) {
        QStringList c;
        for (const QVariant& x : v)
            c << cella(x);
        out << c.join(QLatin1Char('|'));
    };
    {
        QSqlQuery q = leggi(QStringLiteral(
            "SELECT D.AZIENDA, D.ANNO, D.TIPO_DOC, D.NR_DOC_FINALE, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CLI_FOR, D.ARTICOLO, "
            "D.UM, D.QUANTITA_ART, D.PREZZO_ART, D.IMPORTO_ART, D.AZIONE FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :A "
            "AND D.ARTICOLO IS NOT NULL AND D.AZIONE IS NOT NULL AND D.AZIONE <> 'NON MOVIMENTA' "
            "AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :AL"));
        while (q.next()) {
            const auto ar = articoli.constFind(q.value(7).toLongLong());
            const auto cf = clifor.constFind(q.value(6).toLongLong());
            // Item and party are both required: a line lacking either is left out, as an inner
            // join would do. A missing company only leaves its name and colour NULL.
            if (ar == articoli.constEnd() || cf == clifor.constEnd())
                continue;
            const auto az = aziende.value(q.value(0).toLongLong(), {QVariant(), QVariant()});
            QString azione = q.value(12).toString();
            while (azione.endsWith(QLatin1Char(' ')))
                azione.chop(1);
            const QVariant qta = q.value(9);
            // The quantity appears again under load or unload according to the action, with "0" in
            // the other: a load of 5 gives 5 and 0. Any other action gives 0 in both.
            riga({q.value(0), az.first, az.second, q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                  *cf, q.value(7), ar->id, ar->codice, ar->descrizione, ar->giacenza, q.value(8), q.value(9), q.value(10),
                  q.value(11), q.value(12), azione == QLatin1String("+ CARICO") ? qta : QVariant(QStringLiteral("0")),
                  azione == QLatin1String("- SCARICO") ? qta : QVariant(QStringLiteral("0"))});
        }
    }
    {
        QHash<qint64, QVariant> utenti;
        for (QSqlQuery q = leggi(QStringLiteral("SELECT ID, AZIENDA FROM UTENTE")); q.next();)
            utenti.insert(q.value(0).toLongLong(), q.value(1));
        QHash<qint64, QList<QVariant>> poderi;   // place -> company of each of its farms
        for (QSqlQuery q = leggi(QStringLiteral("SELECT LUOGO, AZIENDA FROM PODERE WHERE ACCOUNT = :A")); q.next();)
            poderi[q.value(0).toLongLong()] << q.value(1);
        // Each unload once per farm of its place (none: once), grouped by
        // user's company, day, the farm's company and item.
        std::map<std::tuple<QString, QDate, QString, qint64>, std::tuple<QVariant, QVariant, Decimal>> gruppi;
        // The engine groups by place, while the rows wanted are per company name, so several of
        // its groups may still merge in the map below.
        QSqlQuery q = leggi(QStringLiteral("SELECT E.UTENTE, CAST(E.DATA_EVENTO AS DATE), E.LUOGO, E.ARTICOLO, SUM(E.QUANTITA) "
                                           "FROM EVENTO E WHERE ") +
                            QLatin1String(kCondScarichi) +
                            QStringLiteral(" AND E.DATA_EVENTO >= :DA_T AND E.DATA_EVENTO < :AL_T GROUP BY 1, 2, 3, 4"));
        while (q.next()) {
            const qint64 item = q.value(3).toLongLong();
            // Besides leaving out items not kept in stock, this ensures that the lookup by `[]`
            // further down finds an entry and does not insert an empty one.
            if (!articoli.contains(item))
                continue;
            const QVariant utente = q.value(0).isNull() ? QVariant() : utenti.value(q.value(0).toLongLong());
            QList<QVariant> farms = q.value(2).isNull() ? QList<QVariant>() : poderi.value(q.value(2).toLongLong());
            // A NULL entry stands for the missing farm, so the loop still runs once and the unload
            // is not lost.
            if (farms.isEmpty())
                farms << QVariant();
            // The full quantity is added for each farm. An unload of 3 at a place with two farms
            // gives two rows of 3 if their companies' names differ, or a single row of 6 if they
            // are the same.
            for (const QVariant& farm : farms) {
                const QVariant luogoNome = farm.isNull() ? QVariant() : aziende.value(farm.toLongLong()).first;
                // The key holds text from cella because the map needs ordered keys, and there NULL
                // becomes "-". The original values are kept beside the sum, so NULL can still be
                // told apart when the row is written.
                auto& g = gruppi[{cella(utente), q.value(1).toDate(), cella(luogoNome), item}];
                std::get<0>(g) = utente;
                std::get<1>(g) = luogoNome;
                std::get<2>(g) += dec(q.value(4));
            }
        }
        for (const auto& [k, g] : gruppi) {
            const Articolo& ar = articoli[std::get<3>(k)];
            const QVariant utente = std::get<0>(g);
            const auto az = utente.isNull() ? std::pair<QVariant, QVariant>() : aziende.value(utente.toLongLong());
            const Decimal qta = std::get<2>(g);
            const QDate day = std::get<1>(k);
            // An unload has no document numbers or party: the farm's company name takes the place
            // of the party's name. The amount is quantity times the item's cost, not its price,
            // rounded to two decimals, so 4 at 1.5 gives 6.
            riga({utente, az.first, az.second, day.year(), accounting::stock::appUnloadKind(), QVariant(), QVariant(), day, QVariant(),
                  std::get<1>(g), ar.id, ar.id, ar.codice, ar.descrizione, ar.giacenza, ar.um, qta.toString(), ar.prezzo,
                  Decimal::mulDiv(qta, dec(ar.costo), Decimal(1), Decimal(1), 2).toString(), accounting::stock::appUnloadAction(),
                  QStringLiteral("0"), qta.toString()});
        }
    }
    return ordinate(out);
}

QStringList righeMovimenti(const QList<QVariantMap>& rows) {
    // This order is the contract with pavimentoMovimenti. Moving a name here without moving the
    // value there would make the rows differ though the data agree.
    static const char* const cols[] = {"AZIENDA",  "NOME_AZ",     "COLORE",     "ANNO",          "TIPO_DOC",   "NUMERO_DOC",
                                       "NUMERO_DOC_INTERNO", "DATA_DOC", "CLI_FOR", "NOME_CLIFOR", "ARTICOLO",  "ID_ART",
                                       "COD_ART",  "NOME_ART",    "GIACENZA_INIZIALE", "UM",   "QUANTITA_ART", "PREZZO_ART",
                                       "IMPORTO_ART", "AZIONE",   "CARICO",     "SCARICO"};
    QStringList out;
    for (const QVariantMap& r : rows) {
        QStringList c;
        for (const char* k : cols)
            c << cella(r.value(QLatin1String(k)));
        out << c.join(QLatin1Char('|'));
    }
    return ordinate(out);
}

// The movements of this year, read whole as the tab shows them, beside their
// floor; rows compared value by value.
void BM_MovimentiAnno(benchmark::State& state) {
    prepare();
    accounting::stock::MovementFilter f;
    // The range is the whole calendar year, but the added unloads run backwards from kToday, so
    // they fill it only up to that day.
    f.from = QDate(kToday.year(), 1, 1);
    f.to = QDate(kToday.year(), 12, 31);
    QList<QVariantMap> rows;
    QStringList floor;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            // Each turn replaces the rows, and those of the last one are compared once the timing
            // is over.
            rows = accounting::stock::movements(f);
            statements = c.count;
        },
        [&] { floor = pavimentoMovimenti(f.from, f.to, &floorStatements); });
    state.counters["righe"] = int(rows.size());
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(righeMovimenti(rows), floor));
}

// With manual time the library reports the durations handed to it rather than its own clock around
// the loop, which would take in the floor's turns as well as the program's.
BENCHMARK(BM_ListaArticoli)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_MovimentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
