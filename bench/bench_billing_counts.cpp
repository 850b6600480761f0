// The counts of the billing tab (TERZISTI) on the large generated estate,
// extended here with work to bill for a client company: 100,000 hours rows,
// 20,000 contractor rows charged on, their treatments and app unloads. The
// detailed view for a month and for a year, from the refresh to every line
// read, beside its floor (the sources of the period read raw and grouped in
// memory, the lines compared value by value), and the balance export of a
// month beside its floor (the files compared byte by byte). The work lists of the same tab are timed by bench_work_lists.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BillingWorkEstate.h"

#include "contractors/AccountLand.h"
#include "contractors/billing/BalanceExport.h"
#include "contractors/billing/BillingTab.h"
#include "base/Decimal.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <algorithm>
#include <functional>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::contractors::billing;

namespace {

using namespace orv::benchbilling;

// ---- The floor of the counts ----------------------------------------------
//
// The least work that gives the detailed view's lines of the open work of
// the own company (every source): the sources of the period read raw, each
// once, beside the companies, the price list, the places, the plots and the
// farms, and grouped here in memory. Its lines are compared with the
// program's value by value.

// A value read raw as text without the blanks that pad it; NULL as empty.
QString txt(const QVariant& v) {
    // Trims the right end alone, so "ORA  " becomes "ORA" while leading blanks stay. Keys and
    // comparisons with literals rely on this, as a padded text would match neither.
    QString t = v.isNull() ? QString() : v.toString();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}
// A NULL counts as zero, so it can be added to a group's totals without a test.
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); }

// The engine's cast of an exact product to cents: rounded once, half away
// from zero.
Decimal centesimi(const Decimal& a, const Decimal& b) {
    // A raw value counts units of 1e-4, so the product of two counts units of 1e-8. It is taken in
    // 128 bits because two 64-bit factors can exceed 64 bits.
    const __int128 p = __int128(a.raw()) * b.raw();   // units of 1e-8
    // A cent is 1,000,000 of these units, half a cent 500,000. Division truncates toward zero, so
    // the half is added or subtracted by sign. Example: 12.50 x 2.53 is 125000 x 25300 =
    // 3,162,500,000; plus the half, divided, gives 3163 cents, so 31.63 for an exact 31.625.
    const __int128 q = (p < 0 ? p - 500000 : p + 500000) / 1000000;
    return Decimal::fromRaw(std::int64_t(q * 100));
}

// An exact number as the engine writes it with its scale ("2.50", "4.000").
QString numero(const Decimal& d, int scale) { return d.toString(scale); }

// Turns hours and minutes into minutes: "7:30" gives 7 x 60 + 30 = 450. A text without a colon
// gives 0, a part that is not a number counts as 0, and at most two characters after the colon are
// read.
int minutiRiga(const QString& hm) {
    const int colon = int(hm.indexOf(QLatin1Char(':')));
    if (colon < 0)
        return 0;
    return hm.left(colon).trimmed().toInt() * 60 + hm.mid(colon + 1, 2).trimmed().toInt();
}
// The way back from minutiRiga: 450 gives "7:30" and 65 gives "1:05". Minutes are padded to two
// digits, hours are not.
QString oreMinuti(qint64 m) { return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0')); }

// A default one has fatturabile false, so looking up an unknown id with value() rejects the row
// just as a company of another type does.
struct Azienda {
    QString breve, nome, colore, codice;
    bool fatturabile = false;   // CLIENTE or PROPRIA
};
struct Tipo {
    QString nome, manMec, esenzione;
    Decimal aliva;
};
// A price-list entry. Its unit decides which total of a group (minutes, hectares or quantity) the
// price is multiplied by.
struct Prezzo {
    QString um;
    Decimal prezzo;
};

// What the floor reads besides the sources.
struct Anagrafiche {
    QHash<qint64, Azienda> aziende;
    QHash<qint64, Tipo> tipi;
    // The code is the client company's codice, trimmed by txt() both when stored and when looked
    // up.
    QHash<QString, Prezzo> listino;                // code|work type
    QHash<qint64, QString> luoghi;                 // place -> short name
    QHash<qint64, QString> apz;                    // plot -> name
    // Used for the hectares when the rows of a group declare no surface.
    QHash<qint64, Decimal> vitata;                 // plot -> cultivated m²
    // Gives the total in texts such as "3 di 5"; a place without plots has no entry and reads as
    // 0.
    QHash<qint64, int> apzDelLuogo;                // place -> plots
    // Holds -1 when that farm names no company, so the place still counts as seen and a later farm
    // does not take over.
    QHash<qint64, qint64> primoPodere;             // place -> company of its first farm
};

// One group of source rows.
struct Gruppo {
    // Its descriptive columns are set when the group is opened; quantities, amounts and periods
    // are completed in the closing pass, once the rows have been read.
    ConteggioRiga riga;
    QList<qint64> ids;
    // A set, so several rows on the same day count as one day worked.
    QSet<QDate> giorni;
    // Starts as a null date, which sorts before any valid one, so std::max takes the first day
    // without a special case.
    QDate ultimo;
    QSet<QString> liste;              // distinct APPEZZAMENTI_IDS
    QSet<qint64> terzisti;
    // Kept as whole minutes and converted once at the end, so rounding does not build up row by
    // row.
    qint64 minuti = 0;
    Decimal superficie, quantita;
    bool conSuperficie = false, conQuantita = false;
};

// Writes the years, months and month names of the days worked. For 30 December 2023 and 2 January
// 2024: "2023,2024", "1,12" and "DIC 23,GEN 24". The days must be valid, since the month indexes
// the table of names; the date ranges in the statements keep NULL dates out.
void periodo(ConteggioRiga& r, const QSet<QDate>& giorni) {
    static const char* const mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    QSet<QString> anni, numeri, nomi;
    for (const QDate& d : giorni) {
        anni << QString::number(d.year());
        numeri << QString::number(d.month());
        nomi << QStringLiteral("%1 %2").arg(QLatin1String(mesi[d.month() - 1])).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    }
    // A set has no fixed order, so the values are sorted to give a stable text. They sort as text:
    // February and October give "10,2".
    const auto unisci = [](const QSet<QString>& s) {
        QStringList l(s.begin(), s.end());
        l.sort();
        return l.join(QLatin1Char(','));
    };
    r.anno = unisci(anni);
    r.mese = unisci(numeri);
    r.annoMese = unisci(nomi);
}

// Joins the names found for the ids: unknown ids are left out, equal names appear once, and the
// order is alphabetical whatever the order of the ids. The cut to max characters comes last and
// may fall inside a name.
QString nomiDi(const QHash<qint64, QString>& of, const QList<qint64>& ids, const QString& sep, int max) {
    QSet<QString> n;
    for (qint64 id : ids)
        if (of.contains(id))
            n << of.value(id);
    QStringList l(n.begin(), n.end());
    l.sort();
    return l.join(sep).left(max);
}

// The place and plot columns of a work line (one place list).
void terreniLavoro(ConteggioRiga& r, const Gruppo& g, const Anagrafiche& an, bool conApz) {
    // Sorted first because std::unique drops only neighbouring repeats; a list "5,3,5" becomes 3
    // and 5.
    QList<qint64> luoghi = idsDi(r.idsLuoghi);
    std::sort(luoghi.begin(), luoghi.end());
    luoghi.erase(std::unique(luoghi.begin(), luoghi.end()), luoghi.end());
    QList<qint64> noti;
    for (qint64 id : luoghi)
        if (an.luoghi.contains(id))
            noti << id;
    // The single place id is set when exactly one listed place is known; with none or several it
    // stays empty and the line shows names alone.
    if (noti.size() == 1)
        r.idLuogo = noti.first();
    // The same names go into two columns of different length, 256 and 3200 characters.
    r.nomeLuogo = nomiDi(an.luoghi, luoghi, QStringLiteral(", "), 256);
    r.nomeLuoghi = nomiDi(an.luoghi, luoghi, QStringLiteral(", "), 3200);
    // Treatments stop here: their statement reads no plot list.
    if (!conApz)
        return;
    // The lists of a group's rows can overlap, so their ids are united: "3,4" and "4,5" make three
    // plots, not four.
    QSet<qint64> apz;
    for (const QString& l : g.liste)
        for (qint64 id : idsDi(l))
            apz << id;
    // The total covers the plots of all the listed places, whether or not they were worked.
    int tutti = 0;
    for (qint64 id : luoghi)
        tutti += an.apzDelLuogo.value(id);
    r.nApz = QStringLiteral("%1 di %2").arg(apz.size()).arg(tutti);
    // The choice compares counts, not ids. With 3 plots of 5 the names are listed; with 5 of 5, or
    // 0 of 0, the text is "TUTTI APZ".
    r.nomeApz = int(apz.size()) == tutti ? QStringLiteral("TUTTI APZ")
                                         : nomiDi(an.apz, QList<qint64>(apz.begin(), apz.end()), QStringLiteral("\r"), 3200);
}

// The hectares of a group: its declared surfaces, else its plots' once each.
Decimal ettari(const Gruppo& g, const Anagrafiche& an) {
    Decimal mq = g.superficie;
    // Plots are used when no positive surface was declared. Each is counted once, even if several
    // rows of the group worked it.
    if (!(mq > Decimal())) {
        QSet<qint64> apz;
        for (const QString& l : g.liste)
            for (qint64 id : idsDi(l))
                apz << id;
        mq = Decimal();
        for (qint64 id : apz)
            mq += an.vitata.value(id);
    }
    // Square metres to hectares on the raw value, cutting beyond the fourth decimal, then rounding
    // to two: 12,345 m² gives 1.2345 and then 1.23.
    return Decimal::fromRaw(mq.raw() / 10000).rounded(2);
}

// Finishes the columns that depend on the whole group, so it must run after the last source has
// been read. The ids are sorted because the rows arrive in no stated order.
void chiudi(Gruppo& g) {
    std::sort(g.ids.begin(), g.ids.end());
    QStringList t;
    for (qint64 id : g.ids)
        t << QString::number(id);
    g.riga.ids = t.join(QLatin1Char(','));
    g.riga.nGiorniLav = int(g.giorni.size());
    periodo(g.riga, g.giorni);
}

// The floor's lines with the number of statements it took to read them, reported beside the
// program's own count.
struct Pavimento {
    QList<ConteggioRiga> righe;
    int istruzioni = 0;
};

// Works in three steps: the company, price, place, plot and farm data go into hashes; the four
// sources are read and their rows gathered into groups by a text key; then the groups are closed
// in the order they were opened, which is when prices, units and amounts are worked out.
Pavimento pavimento(const QDate& da, const QDate& al) {
    QSqlDatabase db = MDBData().main();
    Pavimento out;
    // One map serves all the statements, though several name just :A. DOPO is the day after the
    // end, for the events, whose column carries a time: "before 1 July" takes in the whole of 30
    // June, where "up to 30 June" would stop at its midnight.
    const QVariantMap b{{"A", kAccount}, {"DA", da}, {"AL", al}, {"DOPO", al.addDays(1)}, {"CHE", g_own}};
    // The reads of this function go through here, so that the count of statements stays right; a
    // new read must do the same.
    const auto leggi = [&](const QString& sql) {
        ++out.istruzioni;
        return rawQuery(db, sql, b);
    };
    // The place and plot lists of the works, each from its copy in the row.
    const QString liste = listaBreve("a", "LUOGHI_IDS") + QStringLiteral(", ") + listaBreve("a", "APPEZZAMENTI_IDS");
    Anagrafiche an;
    {
        QSqlQuery q = leggi("SELECT ID, NOME_BREVE, NOME, COLORE, CODICE, TIPO_AZIENDA FROM AZIENDA WHERE ACCOUNT = :A");
        while (q.next()) {
            // Trimmed before it is compared, as padding blanks would make both tests below fail.
            const QString tipo = txt(q.value(5));
            an.aziende.insert(q.value(0).toLongLong(),
                              {txt(q.value(1)), txt(q.value(2)), txt(q.value(3)), txt(q.value(4)),
                               tipo == QLatin1String("CLIENTE") || tipo == QLatin1String("PROPRIA")});
        }
    }
    {
        // If two entries share code and work type, the one read last stays, as insert() replaces
        // the value.
        QSqlQuery q = leggi("SELECT COD_AZI_CLI, TIPO_LAVO, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :A");
        while (q.next())
            an.listino.insert(txt(q.value(0)) + QLatin1Char('|') + q.value(1).toString(), {txt(q.value(2)), dec(q.value(3))});
    }
    {
        QSqlQuery q = leggi("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :A");
        while (q.next())
            an.luoghi.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    {
        QSqlQuery q = leggi("SELECT ID, NOME, LUOGO, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :A");
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            an.apz.insert(id, q.value(1).toString());
            an.vitata.insert(id, dec(q.value(3)));
            // A plot without a place keeps its name and area but counts toward no place's total.
            if (!q.value(2).isNull())
                ++an.apzDelLuogo[q.value(2).toLongLong()];
        }
    }
    {
        // The order by ID together with the contains() test keeps the farm with the lowest id for
        // each place.
        QSqlQuery q = leggi("SELECT LUOGO, AZIENDA FROM PODERE WHERE ACCOUNT = :A AND LUOGO IS NOT NULL ORDER BY ID");
        while (q.next())
            if (!an.primoPodere.contains(q.value(0).toLongLong()))
                an.primoPodere.insert(q.value(0).toLongLong(), q.value(1).isNull() ? -1 : q.value(1).toLongLong());
    }
    const Azienda che = an.aziende.value(g_own);
    // Fills the columns of both companies of a line. The lookup with [] would add an empty entry
    // for an unknown id, so callers first check that the company is billable. The codice set here
    // is later half of the price-list key.
    const auto aziende = [&](ConteggioRiga& r, qint64 dove) {
        const Azienda& d = an.aziende[dove];
        r.idAzChe = g_own;
        r.nomeAzChe = che.breve;
        r.nomeCompletoAzChe = che.nome;
        r.coloreAzChe = che.colore;
        r.idAzDove = dove;
        r.nomeAzDove = d.breve;
        r.nomeCompletoAzDove = d.nome;
        r.coloreAzDove = d.colore;
        r.codice = d.codice;
    };
    QHash<QString, Gruppo> gruppi;
    // The keys in the order of first appearance, because the hash itself has no fixed order to
    // walk through.
    QList<QString> ordine;
    // Finds or opens the group of a key. The function nuovo runs for the first row only, so what
    // it sets must be the same for all rows of the key; what differs from row to row is added
    // after the call. The returned reference is good until another group is inserted, so callers
    // use it for the current row alone.
    const auto gruppo = [&](const QString& key, const std::function<void(ConteggioRiga&)>& nuovo) -> Gruppo& {
        auto it = gruppi.find(key);
        if (it == gruppi.end()) {
            it = gruppi.insert(key, Gruppo());
            nuovo(it->riga);
            ordine << key;
        }
        return *it;
    };

    // Own operators' hours: by company, work type, end of work and place list.
    int scalaOre = 2;
    {
        // The joins also drop rows whose operator or work type does not exist in the account. The
        // two lists come last in the select, from position 12.
        QSqlQuery q = leggi(
            QStringLiteral("SELECT a.ID, a.AZIENDA, a.TIPOLAVO, a.DATA, a.DATA_FINE_LAVORO, a.ORE_GIORNO_ALL_TOT_S,"
                           " a.SUPERFICIE, a.QUANTITA, tl.NOME, tl.TIPO_LAVORAZIONE, tl.ALIVA, tl.TIPO_ESENZIONE_IVA, ") +
            liste +
            QStringLiteral(" FROM ORE_OPERATORI a JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = a.ACCOUNT"
                           " JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
                           " WHERE a.ACCOUNT = :A AND a.DATA >= :DA AND a.DATA <= :AL AND a.AZIENDA_CHE_ESEGUE = :CHE"
                           " AND a.NDOC_INT_TER IS NULL AND a.TIPOLAVO NOT IN (950, 951, 952)"));
        // Field 7 is QUANTITA; its declared scale gives the decimals with which quantities are
        // written, such as "2.50" for a scale of 2.
        scalaOre = q.record().field(7).precision();
        while (q.next()) {
            const qint64 dove = q.value(1).toLongLong();
            // Skips work for companies that are unknown or not billable, and every row if the own
            // company itself is missing.
            if (!an.aziende.value(dove).fatturabile || !an.aziende.contains(g_own))
                continue;
            const QVariant fine = q.value(4);
            // The end date is part of the key, so works ended on different days make separate
            // lines, and those without an end share "-". An example is "O|12|7|2024-05-31|3,4".
            // The place list counts as text: "3,4" and "4,3" would be two groups.
            const QString key = QStringLiteral("O|%1|%2|%3|%4").arg(dove).arg(q.value(2).toLongLong())
                                    .arg(fine.isNull() ? QStringLiteral("-") : fine.toDate().toString(Qt::ISODate),
                                         txt(listaDi(q, 12)));
            Gruppo& g = gruppo(key, [&](ConteggioRiga& r) {
                aziende(r, dove);
                r.tipoLavo = q.value(2).toLongLong();
                r.idsLuoghi = listaDi(q, 12).toString();
                r.descrizione = q.value(8).toString();
                r.manMec = txt(q.value(9)).left(3);
                r.aliva = dec(q.value(10));
                r.tipoEsenzioneIva = txt(q.value(11));
                // Besides being a column, this text selects the branch of the closing pass that
                // values the line.
                r.centroDiCosto = QStringLiteral("OPERATORI");
                r.raggruppamento = fine.isNull() ? QStringLiteral("NON_DIVISO") : QStringLiteral("DIVISO");
                r.dataFineLavoro = fine.toDate();
            });
            g.ids << q.value(0).toLongLong();
            const QDate day = q.value(3).toDate();
            g.giorni << day;
            g.ultimo = std::max(g.ultimo, day);
            // The plot list is at 14 because each list takes two columns of the select. A NULL
            // list is left out, so the row adds no plots.
            if (!listaDi(q, 14).isNull())
                g.liste << listaDi(q, 14).toString();
            g.minuti += minutiRiga(q.value(5).toString());
            g.superficie += dec(q.value(6));
            g.quantita += dec(q.value(7));
        }
    }
    // Contractors' work charged on: each row its own line.
    int scalaLav = 2;
    {
        // Here the own company is the one the work is charged to, not the one that did it; the
        // executing company is read as the contractor.
        QSqlQuery q = leggi(
            QStringLiteral("SELECT a.ID, a.AZIENDA, a.TIPOLAVO, a.DATA_LAVORAZIONE, a.DATA_FINE, a.ORE_GIORNO_ALL_TOT_S,"
                           " a.UM, a.QUANTITA, a.AZIENDA_CHE_ESEGUE, tl.NOME, tl.TIPO_LAVORAZIONE, tl.ALIVA,"
                           " tl.TIPO_ESENZIONE_IVA, ") +
            liste +
            QStringLiteral(" FROM LAVORAZIONI a JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
                           " WHERE a.ACCOUNT = :A AND a.DATA_LAVORAZIONE >= :DA AND a.DATA_LAVORAZIONE <= :AL"
                           " AND a.AZIENDA_DA_ADDEBITARE = :CHE AND a.NDOC_INT_TER IS NULL"));
        // Read again for this table, as its QUANTITA may be declared with another scale than that
        // of ORE_OPERATORI.
        scalaLav = q.record().field(7).precision();
        while (q.next()) {
            const qint64 dove = q.value(1).toLongLong();
            if (!an.aziende.value(dove).fatturabile || !an.aziende.contains(g_own))
                continue;
            // The row's id is the key, so the group holds a single row; it still uses Gruppo so
            // that the closing pass can treat both kinds of work alike.
            Gruppo& g = gruppo(QStringLiteral("L|%1").arg(q.value(0).toLongLong()), [&](ConteggioRiga& r) {
                aziende(r, dove);
                r.tipoLavo = q.value(2).toLongLong();
                r.idsLuoghi = listaDi(q, 13).toString();
                r.um = txt(q.value(6));   // the contractor's unit, until valued
                r.descrizione = q.value(9).toString();
                r.manMec = txt(q.value(10)).left(3);
                r.aliva = dec(q.value(11));
                r.tipoEsenzioneIva = txt(q.value(12));
                r.centroDiCosto = QStringLiteral("TERZISTI");
            });
            g.ids << q.value(0).toLongLong();
            g.giorni << q.value(3).toDate();
            // A line of this source without an end date stays without one; the closing pass does
            // not fall back on the last day as it does for the other sources.
            if (!q.value(4).isNull())
                g.riga.dataFineLavoro = q.value(4).toDate();
            if (!listaDi(q, 15).isNull())
                g.liste << listaDi(q, 15).toString();
            g.minuti += minutiRiga(q.value(5).toString());
            g.conQuantita = g.conQuantita || !q.value(7).isNull();
            g.quantita += dec(q.value(7));
            if (!q.value(8).isNull())
                g.terzisti << q.value(8).toLongLong();
        }
    }
    // Treatment products: by company, kind, rate and place list.
    {
        // No join is needed: the description comes from FITO_FERTI and the rate from the row
        // itself. The place list is at position 6.
        QSqlQuery q = leggi(
            QStringLiteral("SELECT a.ID, a.AZIENDA_ID, a.DATA, a.FITO_FERTI, a.ALIVA, a.PREZZO_TOTALE, ") +
            listaBreve("a", "LUOGHI_IDS") +
            QStringLiteral(" FROM TRATTAMENTI a"
                           " WHERE a.ACCOUNT = :A AND a.DATA >= :DA AND a.DATA <= :AL AND a.AZIENDA_CHE_ESEGUE = :CHE"
                           " AND a.NDOC_INT_TER IS NULL"));
        while (q.next()) {
            const qint64 dove = q.value(1).toLongLong();
            if (!an.aziende.value(dove).fatturabile || !an.aziende.contains(g_own))
                continue;
            // Any value other than FITO is handled as a fertiliser.
            const bool fito = txt(q.value(3)) == QLatin1String("FITO");
            const QString key =
                QStringLiteral("T|%1|%2|%3|%4").arg(dove).arg(txt(q.value(3)), txt(q.value(4)), txt(listaDi(q, 6)));
            Gruppo& g = gruppo(key, [&](ConteggioRiga& r) {
                aziende(r, dove);
                r.idsLuoghi = listaDi(q, 6).toString();
                r.descrizione = fito ? QStringLiteral("~ FITOFARMACI") : QStringLiteral("~ FERTILIZZANTI");
                r.manMec = fito ? QStringLiteral("FIT") : QStringLiteral("FER");
                // The products are billed as a lump: quantity 1, with the price set to the group's
                // total in the closing pass.
                r.qtaStr = QStringLiteral("1");
                r.qtaCent = Decimal(1);
                r.um = QStringLiteral("QTA");
                r.aliva = dec(q.value(4));
                r.centroDiCosto = QStringLiteral("TRATTAMENTI");
            });
            g.ids << q.value(0).toLongLong();
            const QDate day = q.value(2).toDate();
            g.giorni << day;
            g.ultimo = std::max(g.ultimo, day);
            // Here quantita gathers money, the rows' PREZZO_TOTALE, not an amount of product.
            g.quantita += dec(q.value(5));
        }
    }
    // Items unloaded through the app: by the place's company, item and place.
    {
        // The event row is tied to the own company through its user, whose AZIENDA must be :CHE.
        QSqlQuery q = leggi(
            "SELECT a.ID, a.DATA_EVENTO, a.LUOGO, a.QUANTITA, a.APPEZZAMENTI_IDS, ar.ID, ar.DESCRIZIONE, ar.PREZZO,"
            " ar.ALIQUOTA_IVA, ar.TIPO_ESENZIONE_IVA, ut.AZIENDA"
            " FROM EVENTO a JOIN ARTICOLI ar ON ar.ID = a.ARTICOLO AND ar.ACCOUNT = a.ACCOUNT"
            " JOIN UTENTE ut ON ut.ID = a.UTENTE"
            " WHERE a.ACCOUNT = :A AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :DOPO AND a.TIPO_LAVORAZIONE = 122"
            " AND a.DATA_ELIMINAZIONE IS NULL AND a.NUMERO_DOC_INTERNO IS NULL AND ut.AZIENDA = :CHE");
        while (q.next()) {
            const qint64 luogo = q.value(2).toLongLong();
            // The client is the company of the place's first farm; a place without farms gives -1
            // and the row is then skipped as not billable.
            const qint64 dove = an.primoPodere.value(luogo, -1);
            // The NULL test is needed because a NULL place reads as 0 in luogo.
            if (q.value(2).isNull() || !an.luoghi.contains(luogo) || !an.aziende.value(dove).fatturabile)
                continue;
            const QString key = QStringLiteral("A|%1|%2|%3").arg(dove).arg(q.value(5).toLongLong()).arg(luogo);
            Gruppo& g = gruppo(key, [&](ConteggioRiga& r) {
                aziende(r, dove);
                r.idLuogo = luogo;
                r.idsLuoghi = QString::number(luogo);
                r.nomeLuogo = r.nomeLuoghi = an.luoghi.value(luogo);
                r.idArticolo = q.value(5).toLongLong();
                r.descrizione = q.value(6).toString();
                r.manMec = QStringLiteral("ART");
                r.um = QStringLiteral("QTA");
                r.prezzo = dec(q.value(7));
                r.aliva = dec(q.value(8));
                r.tipoEsenzioneIva = txt(q.value(9));
                r.centroDiCosto = QStringLiteral("ARTICOLI");
            });
            g.ids << q.value(0).toLongLong();
            // The time is dropped, so several unloads on one day count as one day worked.
            const QDate day = q.value(1).toDateTime().date();
            g.giorni << day;
            g.ultimo = std::max(g.ultimo, day);
            if (!q.value(4).isNull())
                g.liste << q.value(4).toString();
            g.quantita += dec(q.value(3));
        }
    }

    for (const QString& key : ordine) {
        Gruppo& g = gruppi[key];
        ConteggioRiga& r = g.riga;
        // Comes before the valuation: ids, days and period are complete here, and the branches
        // below add the rest.
        chiudi(g);
        if (r.centroDiCosto == QLatin1String("OPERATORI") || r.centroDiCosto == QLatin1String("TERZISTI")) {
            const bool op = r.centroDiCosto == QLatin1String("OPERATORI");
            // The work type can be read without a test because both sources that reach this branch
            // set it when they open the group.
            const auto pl = an.listino.constFind(r.codice + QLatin1Char('|') + QString::number(*r.tipoLavo));
            const bool prezzato = pl != an.listino.constEnd();
            // Without a price-list entry the unit is empty and the price zero, which leads to "NON
            // VAL" and an amount of zero.
            const QString u = prezzato ? pl->um : QString();
            r.prezzo = prezzato ? pl->prezzo : Decimal();
            if (op) {
                Decimal cent;
                // Stays "0", with a zero quantity, when the list's unit is none of those handled
                // below; the line then keeps that unit but is worth nothing.
                QString str = QStringLiteral("0");
                if (u == QLatin1String("ORA")) {
                    // Hours cut to three decimals: 100 minutes give 100000 / 60 = 1666, times 10
                    // is the raw 16660, so 1.666 hours. The order of the operations matters, since
                    // dividing first would lose the fraction of an hour.
                    cent = Decimal::fromRaw(g.minuti * 1000 / 60 * 10);
                    str = oreMinuti(g.minuti);
                } else if (u == QLatin1String("HA")) {
                    // The surface is already rounded to two decimals, so the text and the figure
                    // used for the amount agree.
                    cent = ettari(g, an);
                    str = numero(cent, 2);
                } else if (u == QLatin1String("NR") || u == QLatin1String("QLI") || u == QLatin1String("KM")) {
                    cent = g.quantita;
                    str = numero(cent, scalaOre);
                }
                r.qtaCent = cent;
                r.qtaStr = str;
                r.um = prezzato && !u.isEmpty() ? u : QStringLiteral("NON VAL");
                // The amount uses the quantity as cut or rounded above: at 30 an hour, 100 minutes
                // cost 30 x 1.666 = 49.98, not 50.
                r.importo = centesimi(r.prezzo, cent);
                // Work without an end date takes the last day worked.
                r.dataFineLavoro = r.dataFineLavoro.isValid() ? r.dataFineLavoro : g.ultimo;
                // The minutes are given only for lines billed by the hour; -1 marks the others.
                r.minuti = r.um == QLatin1String("ORA") ? int(g.minuti) : -1;
            } else {
                // Must come before um is replaced below, since r.um still holds the contractor's
                // unit. No listed unit counts as the same unit, so the quantity remains visible
                // even when there is no price.
                const bool stessa = u.isEmpty() || u == r.um;
                r.qtaCent = stessa ? g.quantita : Decimal();
                // For hours the text is made from the minutes, while the quantity and the amount
                // use the QUANTITA column.
                r.qtaStr = !stessa ? QStringLiteral("0")
                           : u == QLatin1String("ORA") ? oreMinuti(g.minuti)
                                                        : numero(g.quantita, scalaLav);
                // With the contractor's unit HA and the list's ORA the line shows "UM <>",
                // quantity "0" and amount zero, as the price cannot be applied to a quantity in
                // another unit.
                r.um = u.isEmpty() ? QStringLiteral("NON VAL") : stessa ? u : QStringLiteral("UM <>");
                r.importo = stessa ? centesimi(r.prezzo, g.quantita) : Decimal();
                QList<qint64> t(g.terzisti.begin(), g.terzisti.end());
                std::sort(t.begin(), t.end());
                QStringList tt;
                for (qint64 id : t)
                    tt << QString::number(id);
                r.aziendeTerzisteIds = tt.join(QLatin1Char(','));
                // Tests the unit just assigned, not the contractor's, so an unpriced line in hours
                // gets -1.
                r.minuti = r.um == QLatin1String("ORA") ? int(g.minuti) : -1;
            }
            terreniLavoro(r, g, an, true);
        } else if (r.centroDiCosto == QLatin1String("TRATTAMENTI")) {
            // Price and amount are the same because the quantity is 1: rows of 10.25 and 4.50 give
            // 14.75 in both.
            r.prezzo = r.importo = g.quantita.rounded(2);
            r.dataFineLavoro = g.ultimo;
            terreniLavoro(r, g, an, false);
        } else {
            r.qtaCent = g.quantita;
            r.qtaStr = numero(g.quantita, 3);
            // Uses the item's own price, read with the event; the price list by work type plays no
            // part here.
            r.importo = centesimi(g.quantita, r.prezzo);
            r.dataFineLavoro = g.ultimo;
            QSet<qint64> apz;
            for (const QString& l : g.liste)
                for (qint64 id : idsDi(l))
                    apz << id;
            // The place is always set for these lines, as it is part of their key.
            const int tutti = an.apzDelLuogo.value(*r.idLuogo);
            const int lavorati = int(apz.size());
            // An unload that names no plot stands for the whole place: with 4 plots there it shows
            // "4 di 4" and "TUTTI APZ". terreniLavoro differs, showing "0 di 4" for work without
            // plots.
            r.nApz = QStringLiteral("%1 di %2").arg(lavorati > 0 ? lavorati : tutti).arg(tutti);
            r.nomeApz = lavorati == 0 || lavorati == tutti
                            ? QStringLiteral("TUTTI APZ")
                            : nomiDi(an.apz, QList<qint64>(apz.begin(), apz.end()), QStringLiteral("\r"), 3200);
        }
        out.righe << r;
    }
    return out;
}

// A line as text, every column; an id list (whose order the engine does not
// fix) sorted.
QString testoRiga(const ConteggioRiga& r) {
    // An empty id is written as "-", which keeps it apart from an id of 0.
    const auto opt = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    QList<qint64> ids = idsDi(r.ids);
    std::sort(ids.begin(), ids.end());
    QStringList t;
    for (qint64 id : ids)
        t << QString::number(id);
    // The comparison sees just the columns listed here, so a column added to ConteggioRiga must be
    // added here too or a difference in it goes unnoticed.
    QStringList cells{QString::number(r.idAzChe), r.nomeAzChe, r.nomeCompletoAzChe, r.coloreAzChe,
                      QString::number(r.idAzDove), r.nomeAzDove, r.nomeCompletoAzDove, r.coloreAzDove, r.codice,
                      opt(r.tipoLavo), opt(r.idLuogo), r.idsLuoghi, r.nomeLuogo, r.nomeLuoghi, r.descrizione, r.manMec,
                      r.qtaStr, r.qtaCent.toString(), r.aliva.toString(), r.um, r.prezzo.toString(), r.importo.toString(),
                      r.anno, r.mese, r.annoMese, opt(r.idArticolo), r.nApz, r.nomeApz, QString::number(r.nGiorniLav),
                      r.dataFineLavoro.toString(Qt::ISODate), r.raggruppamento, t.join(QLatin1Char(',')),
                      r.centroDiCosto, r.nrFattura, r.aziendeTerzisteIds, r.tipoEsenzioneIva, QString::number(r.minuti)};
    // Fixed-length texts come padded with blanks.
    for (QString& c : cells)
        while (c.endsWith(QLatin1Char(' ')))
            c.chop(1);
    return cells        .join(QLatin1Char('|'));
}

// The lines that differ, the first few told on stderr.
int differenze(const QList<ConteggioRiga>& programma, const QList<ConteggioRiga>& pavimento) {
    // The lines are compared as sorted texts, so the order in which the two sides return them does
    // not count as a difference.
    const auto testi = [](const QList<ConteggioRiga>& l) {
        QStringList t;
        for (const ConteggioRiga& r : l)
            t << testoRiga(r);
        t.sort();
        return t;
    };
    return differentLines(testi(programma), testi(pavimento));
}

// The detailed view of every source, open work of the own company, for a
// month or a year (range(0): 1 a year, 0 a month), from the refresh to every
// line read, beside its floor, in turns.
void BM_ConteggiTerzistiDettagliata(benchmark::State& state) {
    // Runs before the logic is built and before the timing, so the preparation stays out of both
    // figures.
    prepare();
    const bool year = state.range(0) == 1;
    BillingTabLogic logic;
    // A reference to the logic's own filters: the settings below take effect at the next esegui().
    ConteggiFiltri& f = logic.filtri();
    // The year ends today and starts the day after the same date a year earlier: for 15 June 2024
    // it runs from 16 June 2023. The month is the whole calendar month, so its end may lie after
    // today.
    f.daData = year ? QDate(kToday.year() - 1, kToday.month(), kToday.day()).addDays(1)
                    : QDate(kToday.year(), kToday.month(), 1);
    f.aData = year ? kToday : f.daData.addMonths(1).addDays(-1);
    f.vista = Vista::Dettagliata;
    f.aziendaChe = g_own;
    QList<ConteggioRiga> programma;
    Pavimento floor;
    int statements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            // Counts within this scope, so the count must be taken before the block ends. It
            // restarts at each turn, and the figure reported is that of the last one.
            CountStatements counted;
            logic.esegui();
            programma = logic.righe();
            statements = counted.count;
        },
        [&] { floor = pavimento(f.daData, f.aData); });
    state.counters["righe"] = int(programma.size());
    // The lines of the last turn are compared here, after the timing.
    floorFigures(state, programMs, floorMs, statements, floor.istruzioni, differenze(programma, floor.righe));
    // Under the scripted prompter a message raised during the run is recorded rather than seen, so
    // the last one is printed to explain a missing or odd result.
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
}
// Manual time is needed because one iteration runs both the program and its floor; the library's
// own clock would add the two together.
BENCHMARK(BM_ConteggiTerzistiDettagliata)
    ->Arg(0)->Arg(1)->ArgNames({"anno"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The floor of the balance export ----
//
// The least work that gives the same file: the period's hours and
// contractors' work read raw, one statement each and without any join, the
// operators' and companies' names, the places and plots and the equipment
// read once each, and the lines made and written by the export's own routine
// (the grouping of a line's costs is the export's). The two files are
// compared byte by byte.

struct BilancioPavimento {
    // The bytes as read back from the written file; empty if it could not be opened.
    QByteArray file;
    int istruzioni = 0;
};

// Builds the cost records from raw reads and hashes of names, then passes them to the same
// righeBilancio routine, so the floor differs from the program in how the costs are read and not
// in how lines are written.
BilancioPavimento bilancioPavimento(const ContestoEsportazione& c, const QList<ConteggioRiga>& righe,
                                    const QString& modo, const QString& path) {
    QSqlDatabase db = MDBData().main();
    BilancioPavimento out;
    // A line's end of work can fall after the period, so the reads go up to the latest one: with a
    // period to 30 June and a line ended on 3 July they stop at 3 July. Lines without a date do
    // not move it, as a null date sorts first.
    QDate fine = c.filtri.aData;
    for (const ConteggioRiga& r : righe)
        fine = std::max(fine, r.dataFineLavoro);
    const QVariantMap b{{"A", kAccount}, {"DA", c.filtri.daData}, {"AL", fine}};
    const auto leggi = [&](const QString& sql) {
        ++out.istruzioni;
        return rawQuery(db, sql, b);
    };
    // The place and plot lists, each from its copy in the row.
    const QString liste = listaBreve("R", "LUOGHI_IDS") + QStringLiteral(", ") + listaBreve("R", "APPEZZAMENTI_IDS");
    // Reads a whole id-to-name table in one statement, in place of a join on each source.
    const auto nomi = [&](const char* sql) {
        QHash<qint64, QString> n;
        QSqlQuery q = leggi(sql);
        while (q.next())
            n.insert(q.value(0).toLongLong(), q.value(1).isNull() ? QString() : q.value(1).toString());
        return n;
    };
    const auto testo = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    // In SQL a NULL in either part makes the joined name NULL, so such an operator gets an empty
    // name.
    const QHash<qint64, QString> operatori = nomi("SELECT ID, NOME || ' ' || COGNOME FROM OPERATORI WHERE ACCOUNT = :A");
    const QHash<qint64, QString> aziende = nomi("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :A");
    // This read does not pass through leggi, so its statements, for the places and the plots, are
    // added to the count by hand.
    contractors::AccountLand terreni = contractors::AccountLand::leggi();
    out.istruzioni += 2;
    QList<CostiBilancio::Record> records;
    // Operators' rows take the place's full name and contractors' rows its short one. If the list
    // leads to no place the name stays empty.
    const auto luogo = [&](CostiBilancio::Record& x, bool breve) {
        if (const auto* l = terreni.luogoDelTesto(x.luoghiIds))
            x.nomeLuogo = testo(breve ? l->breve : l->nome);
    };
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT R.AZIENDA_CHE_ESEGUE, R.AZIENDA, R.TIPOLAVO, R.OPERATORE, R.DATA, R.NOTE,"
                                           " R.ORE_GIORNO_ALL_TOT_S, R.ATR_IDS, R.COSTO_ORA, R.COSTO_GG_ALL_TOT, ") +
                            liste +
                            QStringLiteral(" FROM ORE_OPERATORI R WHERE R.ACCOUNT = :A AND R.DATA >= :DA AND R.DATA <= :AL"));
        while (q.next()) {
            CostiBilancio::Record x;
            x.azChe = q.value(0).toLongLong();
            x.azDove = q.value(1).toLongLong();
            x.tipoLavo = q.value(2).toLongLong();
            x.operatore = q.value(3).toLongLong();
            x.data = q.value(4).toDate();
            // The lists start at position 10 here and at 11 in the contractors' read below; adding
            // a column before them shifts these numbers.
            x.luoghiIds = testo(listaDi(q, 10));
            x.apzIds = testo(listaDi(q, 12));
            x.nomeOperatore = operatori.value(x.operatore);
            x.note = testo(q.value(5));
            x.ore = testo(q.value(6));
            x.atrIds = testo(q.value(7));
            x.costo = Decimal::fromVariant(q.value(8));
            x.costoTotale = Decimal::fromVariant(q.value(9));
            // The table's own unit is not read: operators' work is measured in hours.
            x.um = QStringLiteral("ORA");
            luogo(x, false);
            records << x;
        }
    }
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT R.AZIENDA_DA_ADDEBITARE, R.AZIENDA, R.TIPOLAVO, R.AZIENDA_CHE_ESEGUE,"
                                           " R.DATA_LAVORAZIONE, R.NOTE, R.ORE_GIORNO_ALL_TOT_S, R.UM, R.QUANTITA, R.COSTO,"
                                           " R.COSTO_TOTALE, ") +
                            liste +
                            QStringLiteral(" FROM LAVORAZIONI R WHERE R.ACCOUNT = :A AND R.AZIENDA_DA_ADDEBITARE IS NOT NULL"
                                           " AND R.DATA_LAVORAZIONE >= :DA AND R.DATA_LAVORAZIONE <= :AL"));
        while (q.next()) {
            CostiBilancio::Record x;
            // Marks the record as contractors' work; the operators' loop leaves the default.
            x.operatori = false;
            x.azChe = q.value(0).toLongLong();
            x.azDove = q.value(1).toLongLong();
            x.tipoLavo = q.value(2).toLongLong();
            // In these records operatore holds the company that did the work, which is why its
            // name is looked up among the companies.
            x.operatore = q.value(3).toLongLong();
            x.data = q.value(4).toDate();
            x.luoghiIds = testo(listaDi(q, 11));
            x.apzIds = testo(listaDi(q, 13));
            x.nomeOperatore = aziende.value(x.operatore);
            x.note = testo(q.value(5));
            x.ore = testo(q.value(6));
            x.um = testo(q.value(7));
            x.quantita = Decimal::fromVariant(q.value(8));
            x.costo = Decimal::fromVariant(q.value(9));
            x.costoTotale = Decimal::fromVariant(q.value(10));
            luogo(x, true);
            records << x;
        }
    }
    // The records and the land are moved in, so neither may be used after this line. The
    // constructor reads the equipment itself, which the next line adds to the count.
    const CostiBilancio costi(std::move(records), std::move(terreni));   // and the equipment
    ++out.istruzioni;
    // Writing the file is part of the floor, because the program's time runs to the finished file
    // as well.
    if (!WriteFileWhole(path, righeBilancio(c, righe, modo, costi)))
        std::fprintf(stderr, "pavimento: file non scritto\n");
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        out.file = f.readAll();
    return out;
}

// The balance export for a month from the counts grid already filled (as
// the menu runs it): every line's costs and the file, to the finished file,
// beside its floor, in turns; the two files compared byte by byte.
void BM_BilancioMese(benchmark::State& state) {
    prepare();
    BillingTabLogic logic;
    ConteggiFiltri& f = logic.filtri();
    f.daData = QDate(kToday.year(), kToday.month(), 1);
    f.aData = f.daData.addMonths(1).addDays(-1);
    f.vista = Vista::Dettagliata;
    f.aziendaChe = g_own;
    // Fills the grid once, outside the timing; both sides then start from the same lines.
    logic.esegui();
    const QString modo = QStringLiteral("OPERATORI SINGOLI");
    ContestoEsportazione c;
    c.filtri = f;
    c.testoAzChe = QStringLiteral("BENCH");
    QString path;
    QByteArray programma;
    BilancioPavimento floor;
    int statements = 0;
    // A path of its own, so that the floor does not overwrite the program's file before the two
    // are compared.
    const QString floorPath = QDir::temp().filePath(QStringLiteral("orv_bench_bilancio_pavimento.csv"));
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements counted;
            // The export returns the path of the file it wrote, which is needed below to read and
            // remove it.
            path = exportLavorazioniConBilancio(c, logic.righe(), modo);
            statements = counted.count;
        },
        [&] { floor = bilancioPavimento(c, logic.righe(), modo, floorPath); });
    // Read after the timing, so the comparison is between the files of the last turn.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        programma = file.readAll();
    file.close();
    QFile::remove(path);
    QFile::remove(floorPath);
    state.counters["righe"] = int(logic.righe().size());
    state.counters["byte"] = double(programma.size());
    // Split into lines only so that the differences can be shown; equality is decided on the
    // bytes.
    const QStringList a = QString::fromUtf8(programma).split(QStringLiteral("\r\n"));
    const QStringList b = QString::fromUtf8(floor.file).split(QStringLiteral("\r\n"));
    // An empty program file counts as a difference, so two failed exports do not pass as equal. If
    // the bytes differ but the comparison of lines finds nothing, the count is still at least 1.
    const int differences = programma.isEmpty() ? 1 : programma == floor.file ? 0 : std::max(1, differentLines(a, b));
    floorFigures(state, programMs, floorMs, statements, floor.istruzioni, differences);
}
BENCHMARK(BM_BilancioMese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
