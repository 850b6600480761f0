/*
 * Fills the estate with billable work for one new client, as ground for timing. prepare() is the
 * way in: it has the estate made and connected, then runs extend() once in the process. extend()
 * first reads a company, an operator, plots and job types already in the estate, then writes the
 * client with its price list and places, and last the bulk rows that refer to both. Each bulk row
 * is worked out from its index, so the same estate gets the same rows again. The writes go to the
 * process's own copy, and the shared template stays as it was.
 */
#pragma once
// The large generated estate extended with work to bill for a client
// company: 100,000 hours rows, 20,000 contractor rows charged on, their
// treatments and app unloads, all of the own company's, over the year before
// today. The billing suites (counts, work lists) time the TERZISTI tab on it.
#include "BenchEstate.h"

#include "estate/EstateWriter.h"

#include <QElapsedTimer>
#include <cstdio>

namespace orv::benchbilling {

using namespace orv::benchestate;

inline constexpr int kHours = 100000;
inline constexpr int kWorks = 20000;
inline constexpr int kTreats = 10000;
inline constexpr int kUnloads = 10000;
// First of the ids given here. Each kind of row has its own offset from it: hours from 1000, works
// from 200000, treatments from 300000, unloads from 400000. The counts above must stay within
// those gaps: hours now end at offset 100999, and more than 199000 of them would run into the
// works.
inline constexpr qint64 kBase = 70000000;

// Zero until extend() has run. The hours, works and treatments name this company as the one that
// carried them out.
inline qint64 g_own = 0;

// The client, its price list, its farms on five new places and the work.
inline void extend() {
    QElapsedTimer t;
    t.start();
    g_own = scalar(QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :A AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID"))
                .toLongLong();
    const qint64 person = scalar(QStringLiteral("SELECT FIRST 1 ID FROM OPERATORI WHERE ACCOUNT = :A ORDER BY ID")).toLongLong();
    // The distinct places of the first 400 plots, in order of first appearance, each with its
    // plots. A place enters the list together with its first plot, so no plot list is empty. The
    // list of places itself must not be empty either, as the rows below pick from it by remainder.
    QList<qint64> places;
    QHash<qint64, QStringList> plotsOf;
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main,
             QStringLiteral("SELECT FIRST 400 ID, LUOGO FROM APPEZZAMENTO WHERE ACCOUNT = :A ORDER BY ID"), {{"A", kAccount}})) {
        const qint64 place = r.value(QStringLiteral("LUOGO")).toLongLong();
        if (!plotsOf.contains(place))
            places << place;
        plotsOf[place] << r.value(QStringLiteral("ID")).toString();
    }
    // At most five types, which keeps the index into the five units below in range. At least one
    // is needed, because the rows take theirs by remainder.
    const QList<qint64> types = [] {
        QList<qint64> t;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::Main, QStringLiteral("SELECT FIRST 5 ID FROM TIPOLAVO WHERE ACCOUNT = :A AND ID < 950 ORDER BY ID"),
                 {{"A", kAccount}}))
            t << r.value(QStringLiteral("ID")).toLongLong();
        return t;
    }();
    estate::Writer w(kAccount);
    const qint64 client = kBase;
    w.insert(QStringLiteral("AZIENDA"), {{"ID", client}, {"CODICE", "BCLI1"}, {"NOME", "Cantina Cliente Grande"},
                                         {"NOME_BREVE", "CLIENTE GRANDE"}, {"TIPO_AZIENDA", "CLIENTE"}});
    // The unit at position i prices type i. The prices are dated two years back, before the oldest
    // work, which lies 364 days before today.
    const char* const units[] = {"ORA", "HA", "NR", "ORA", "HA"};
    for (int i = 0; i < types.size(); ++i)
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", kToday.addYears(-2)}, {"COD_AZI_CLI", "BCLI1"},
                                                      {"TIPO_LAVO", types[i]}, {"UM", units[i]}, {"PREZZO", "31.50"}});
    // Only the app unloads use these places; hours, works and treatments are set on places the
    // estate already had.
    QList<qint64> clientPlaces;
    for (int i = 0; i < 5; ++i) {
        const qint64 place = w.insert(QStringLiteral("LUOGO"), {{"ID", kBase + 10 + i}, {"CODICE", QStringLiteral("BL%1").arg(i)},
                                                                {"NOME", QStringLiteral("Vigna cliente %1").arg(i)},
                                                                {"NOME_BREVE", QStringLiteral("VIGNA CL%1").arg(i)}});
        w.insert(QStringLiteral("PODERE"), {{"ID", kBase + 20 + i}, {"AZIENDA", client}, {"LUOGO", place},
                                            {"CODICE", QStringLiteral("BP%1").arg(i)}, {"NOME", QStringLiteral("Podere cliente %1").arg(i)}});
        clientPlaces << place;
    }
    // A duration as text that repeats every eight rows, from 1:00 to 8:45: row 5 gives 1 + 5 hours
    // and 75 % 60 minutes, so 6:15.
    const auto hm = [](int i) { return QStringLiteral("%1:%2").arg(1 + i % 8).arg((i * 15) % 60, 2, 10, QLatin1Char('0')); };
    // Values go by position, so a column added to the names needs its value at the same place in
    // the list. The days run from today back to 364 days before, 273 or 274 rows on each.
    w.insertMany(QStringLiteral("ORE_OPERATORI"),
                 {"ID", "AZIENDA_CHE_ESEGUE", "AZIENDA", "OPERATORE", "DATA", "ORA_IN", "ORA_OUT", "TIPOLAVO",
                  "LAVO_RAGGRUPPAMENTO", "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI",
                  "APPEZZAMENTI_IDS", "ORE_GIORNO_TOT", "ORE_GIORNO_ALL_TOT_S", "QUANTITA"},
                 kHours, [&](int i) {
                     // The plot is taken from the chosen place's own list, so the two ids in a row
                     // agree.
                     const qint64 place = places[i % places.size()];
                     const QStringList& plots = plotsOf[place];
                     return QVariantList{kBase + 1000 + i, g_own, client, person, kToday.addDays(-(i % 365)),
                                         QTime(8, 0), QTime(12, 0), types[i % types.size()], QString(), 1,
                                         QString::number(place), 0, QString(), 1, plots[i % plots.size()], QTime(4, 0),
                                         hm(i), 10};
                 });
    w.insertMany(QStringLiteral("LAVORAZIONI"),
                 {"ID", "AZIENDA", "AZIENDA_DA_ADDEBITARE", "AZIENDA_CHE_ESEGUE", "TIPOLAVO", "OPERATORI", "OPERATORE_IDS",
                  "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI", "APPEZZAMENTI_IDS", "DATA_LAVORAZIONE",
                  "DATA_FINE", "UM", "QUANTITA", "ORE_GIORNO_ALL_TOT_S"},
                 kWorks, [&](int i) {
                     const qint64 place = places[i % places.size()];
                     const QStringList& plots = plotsOf[place];
                     // With five types, row 7 has type 2, priced by NR, but its unit is units[(2 +
                     // 1) % 5], ORA. The shift of one every seven rows thus mixes works in the
                     // price list's unit with works in another.
                     const int t = i % types.size();
                     const QDate day = kToday.addDays(-(i % 365));
                     return QVariantList{kBase + 200000 + i, client, g_own, g_own, types[t], 0, QString(), 1,
                                         QString::number(place), 0, QString(), 1, plots[i % plots.size()], day, day,
                                         QString::fromLatin1(units[(t + i / 7) % 5]), QStringLiteral("1.50"), hm(i)};
                 });
    // Every third row, from row 0 on, is FERTI and the others are FITO.
    w.insertMany(QStringLiteral("TRATTAMENTI"),
                 {"ID", "DATA", "DATA_QDC", "AZIENDA_ID", "AZIENDA_CHE_ESEGUE", "FITO_FERTI", "PREZZO_TOTALE", "ALIVA",
                  "LUOGHI_IDS"},
                 kTreats, [&](int i) {
                     const QDate day = kToday.addDays(-(i % 365));
                     return QVariantList{kBase + 300000 + i, day, day, client, g_own,
                                         i % 3 ? QStringLiteral("FITO") : QStringLiteral("FERTI"), QStringLiteral("12.40"),
                                         QStringLiteral("22"), QString::number(places[i % places.size()])};
                 });
    // Written before the unloads, which name this user as both user and sender and the article
    // below as the goods.
    const qint64 user = kBase + 5;
    estate::Writer shared(kAccount);
    shared.insertShared(QStringLiteral("UTENTE"), {{"ID", user}, {"NOME", "Operatore App"}, {"EMAIL", "bench@app.example"},
                                                   {"AZIENDA", g_own}});
    const qint64 item = w.insert(QStringLiteral("ARTICOLI"), {{"ID", kBase + 6}, {"CODICE", "BPALI"},
                                                             {"DESCRIZIONE", "PALI CASTAGNO"}, {"PREZZO", "2.50"},
                                                             {"ALIQUOTA_IVA", "22"}});
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "TIPO_LAVORAZIONE",
                  "ARTICOLO", "LUOGO", "QUANTITA"},
                 kUnloads, [&](int i) {
                     return QVariantList{kBase + 400000 + i, QDateTime(kToday.addDays(-(i % 365)), QTime(7 + i % 10, 0)), 1,
                                         user, user, 1, 122, item, clientPlaces[i % clientPlaces.size()], 3};
                 });
    std::fprintf(stderr, "Lavori da fatturare aggiunti in %.1f s: %d ore, %d lavorazioni, %d trattamenti, %d scarichi\n",
                 t.elapsed() / 1000.0, kHours, kWorks, kTreats, kUnloads);
}

inline void prepare() {
    // True comes only from the first call, so the fixed ids are written once. The order matters
    // too: extend() reads and writes through the connection that prepareEstate() opens.
    if (prepareEstate([](AreaRegistry&) {}))
        extend();
}

} // namespace orv::benchbilling
