// The counts' lines, every column, on the billing estate widened with the
// cases where the statement looks things up: places with several farms (the
// worked-for company of an unload is the place's first farm, a place
// without farms), work priced by the hour, the hectare (declared surfaces
// beside plots), the piece and the kilometre or not priced, contractors'
// work in the client's unit and in another, items with and without a
// price. The expected lines were taken from the statement as it was before
// it joined the farms and the price list once: it must give them value by
// value, in every view.
#include "BillingFixture.h"

#include "estate/AccountingEstate.h"

#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Widens the billing estate with the rows that make the statement choose between its cases, and
// turns its answer into text that the tests can compare. SetUp writes the rows on top of what
// BillingTest has prepared, alias gives database ids short stable names, and lines runs the counts
// for one set of filters and prints each count line as one string. The order of the inserts in
// SetUp is part of the expected text: e3, o13 or l4 are ranks by id, so a row added in the middle
// renames those after it.
class CountsLinesTest : public BillingTest {
protected:
    void SetUp() override {
        // The base has to run first: ids used below, such as aurora, murlo, plots and own, are not
        // set in this class, and the new rows refer to them.
        BillingTest::SetUp();
        namespace el = estate::land;
        // Account 100 is also the one that the lookups below and alias() filter on; rows written
        // under another account would get no alias.
        estate::Writer w(100);
        // Aurora's harvest gets a price by the hour (one row per work type
        // and client: the table's key); Aurora's transport stays unpriced.
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", QDate(2023, 6, 1)}, {"COD_AZI_CLI", "C3"},
                                                      {"TIPO_LAVO", vendemmia}, {"UM", "ORA"}, {"PREZZO", "30.00"}});

        // Murlo gets a second farm of Aurora: its unloads stay Poggio's.
        el::farm(w, aurora, murlo, QStringLiteral("PO8"), QStringLiteral("Murlo Aurora"));
        // Borgo: Aurora's farm first, then Poggio's.
        const qint64 borgo = el::place(w, QStringLiteral("LU5"), QStringLiteral("Borgo"), QStringLiteral("BORGO"));
        // The order of these two farms is the case being tested. The unloads at Borgo (e3, e4, e5)
        // are expected under Aurora, alias Z4, although Poggio has a farm there too; with the two
        // inserts swapped, Poggio's farm would be the first.
        const qint64 farmA = el::farm(w, aurora, borgo, QStringLiteral("PO5"), QStringLiteral("Borgo Aurora"));
        const qint64 farmP = el::farm(w, poggio, borgo, QStringLiteral("PO6"), QStringLiteral("Borgo Poggio"));
        // The id is kept because one of the unloads below names this plot alone, while the others
        // at Borgo name none.
        const qint64 d1 = el::plot(w, aurora, borgo, farmA, QStringLiteral("D1"), QStringLiteral("D1"),
                                   {{"SUPERFICIE_VITATA", "3000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        // No unload names this plot. It raises Borgo's total, so that an unload on D1 reads "1 di
        // 3" and one without plots reads "3 di 3" with TUTTI APZ.
        el::plot(w, aurora, borgo, farmA, QStringLiteral("D2"), QStringLiteral("D2"),
                 {{"SUPERFICIE_VITATA", "4000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        // Poggio's plot counts in the total too: the "di 3" on Aurora's lines at Borgo is made of
        // D1, D2 and this one, so the total follows the place and not the company.
        el::plot(w, poggio, borgo, farmP, QStringLiteral("D3"), QStringLiteral("D3"),
                 {{"SUPERFICIE_VITATA", "1000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        // A place without farms: its unloads belong to no one.
        const qint64 campo = el::place(w, QStringLiteral("LU6"), QStringLiteral("Campo"), QStringLiteral("CAMPO"));

        // The events need a user to refer to; the highest id in the table is read here, so that
        // the test does not depend on where the ids start.
        const qint64 user = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID) FROM UTENTE")).toLongLong();
        // PALI is already in the estate, with a price of 2.50 and VAT at 22, so it is looked up by
        // its code. It stands for the item with a price: 4 pieces give 10.00.
        const qint64 pali = MDBData()
                                .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM ARTICOLI WHERE ACCOUNT = 100 AND CODICE = 'PALI'"))
                                .toLongLong();
        // FILO gets a VAT rate but no price. Its lines must still appear, with their quantity and
        // the rate of 10.00, but with price 0.0000 and amount 0.00; a lookup that dropped items
        // without a price would lose them.
        const qint64 filo = estate::accounting::item(w, QStringLiteral("FILO"), QStringLiteral("FILO ZINCATO"),
                                                     {{"ALIQUOTA_IVA", "10"}});
        // Writes one unload event. The extra columns arrive by value, so the four common ones are
        // added to a copy and the caller's row stays as it was. The quantity is passed as text,
        // which lets a decimal such as 2.5 reach the row as written, without going through a
        // double.
        const auto unload = [&](const QDateTime& when, qint64 item, qint64 place, const char* qty, estate::Row more = {}) {
            more.insert(QStringLiteral("TIPO_LAVORAZIONE"), 122);
            more.insert(QStringLiteral("ARTICOLO"), item);
            more.insert(QStringLiteral("LUOGO"), place);
            more.insert(QStringLiteral("QUANTITA"), QString::fromLatin1(qty));
            estate::monitoring::event(w, when, 1, user, more);
        };
        // Becomes e3. It names no plot, which the detailed view per day shows as the whole place,
        // "3 di 3"; 10 pieces at 2.50 make 25.00.
        unload(QDateTime(QDate(2024, 5, 3), QTime(8, 0)), pali, borgo, "10");
        // Becomes e4, on the same day as e3 but on plot D1 only. The view per day keeps two lines,
        // 25.00 and 12.50. The other open views join them into 15 pieces for 37.50 with one
        // working day, and where plots are shown the joined line reads "1 di 3" and D1.
        unload(QDateTime(QDate(2024, 5, 3), QTime(17, 0)), pali, borgo, "5",
               {{"APPEZZAMENTI_IDS", QString::number(d1)}});
        // This unload and the next share the item and the minute and differ in place and quantity.
        // They must come out under two companies: 2.5 for Aurora at Borgo (e5) and 1 for Poggio at
        // Murlo (e6), where Aurora's farm came second.
        unload(QDateTime(QDate(2024, 5, 9), QTime(11, 0)), filo, borgo, "2.5");
        unload(QDateTime(QDate(2024, 5, 9), QTime(11, 0)), filo, murlo, "1");
        // Becomes e7, which is in none of the expected lists. A PALI line of 7.000 in the output
        // would mean that an unload at a place without farms had been given a company.
        unload(QDateTime(QDate(2024, 5, 9), QTime(12, 0)), pali, campo, "7");

        // Hours: transport by the kilometre and without a price, a declared
        // surface beside plots without one, Aurora's harvest now by the hour.
        hours(poggio, QDate(2024, 5, 16), trasporto, "1:15", {{"LUOGHI_IDS", QString::number(murlo)}, {"QUANTITA", "12"}});
        // Joined with the row above wherever days are not kept apart: 12 + 3.5 = 15.5 km, for
        // 18.60 over two working days. Per day the two lines are 14.40 and 4.20.
        hours(poggio, QDate(2024, 5, 17), trasporto, "0:50", {{"LUOGHI_IDS", QString::number(murlo)}, {"QUANTITA", "3.5"}});
        // Aurora has no price for transport, so the quantity of 4 must not show: the line is
        // expected with quantity 0, unit NON VAL and amount 0.00. It has to stay in the list even
        // though nothing can be charged for it.
        hours(aurora, QDate(2024, 5, 16), trasporto, "2:10", {{"LUOGHI_IDS", QString::number(aurora2)}, {"QUANTITA", "4"}});
        // The declared surface decides the quantity here: 5000 square metres are 0.50 hectares,
        // which at 100.00 make 50.00 on the line that the detailed view gives for Vescovado.
        hours(poggio, QDate(2024, 5, 18), vendemmia, "6:00",
              {{"LUOGHI_IDS", QString::number(vescovado)}, {"APPEZZAMENTI_IDS", QString::number(plots[3])},
               {"SUPERFICIE", "5000"}});
        // Joins the 2:00 harvest that the estate already has: 5:20 in total, 320 minutes. The
        // hours are rounded to three decimals before the price is applied, so the amount is 5.333
        // x 30.00 = 159.99 and not 160.00. Per day the two lines are 60.00 and 99.99.
        hours(aurora, QDate(2024, 5, 19), vendemmia, "3:20", {{"LUOGHI_IDS", QString::number(aurora2)}});

        // Contractors: Aurora's pruning by the hour, Poggio's harvest by the
        // hectare.
        estate::contractors::work(w, aurora, potatura, QDate(2024, 5, 14),
                                  {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "ORA"}, {"QUANTITA", "2.5"},
                                   {"ORE_GIORNO_ALL_TOT_S", "2:30"}, {"DATA_FINE", QDate(2024, 5, 14)},
                                   {"LUOGHI_IDS", QString::number(aurora2)}});
        // Becomes l5. Its unit is the one of the client's price, so 1.2 hectares at 100.00 make
        // 120.00; the estate's own l1 is the opposite case, where the units differ and the line
        // shows "UM <>" with quantity and amount zero. The work spans two days: the view per day
        // dates it 24 May, the others 25 May, and in both it counts as one working day.
        estate::contractors::work(w, poggio, vendemmia, QDate(2024, 5, 24),
                                  {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "HA"}, {"QUANTITA", "1.2"},
                                   {"DATA_FINE", QDate(2024, 5, 25)}, {"LUOGHI_IDS", QString::number(murlo)},
                                   {"APPEZZAMENTI_IDS", ids({plots[0], plots[1]})}});
    }

    // Row ids by their rank in their table, so that the expected text holds
    // whatever the generators start from.
    QHash<qint64, QString> alias(const char* table, const char* prefix) {
        // Maps each id of the account to the prefix and its position in id order, counting from 1:
        // the lowest EVENTO id is e1, the next e2. The table name is placed into the text of the
        // query because a name cannot be bound as a parameter; the callers pass literals only.
        QHash<qint64, QString> out;
        int n = 0;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::Main, QStringLiteral("SELECT ID FROM %1 WHERE ACCOUNT = 100 ORDER BY ID").arg(QLatin1String(table)), {}))
            out.insert(r.value(QStringLiteral("ID")).toLongLong(), QString::fromLatin1(prefix) + QString::number(++n));
        return out;
    }

    // Every column of every line as text, the lines sorted; an id list
    // (whose order the engine does not fix) as its sorted aliases.
    QStringList lines(const ConteggiFiltri& f) {
        // The order must be that of the Fonte values, since the array is indexed with int(*fonte)
        // below: operators' hours, contractors' work, treatments, item events. With two entries
        // swapped, the ids of a line would be looked up in the wrong table and print as "?" or as
        // another row's alias.
        const QHash<qint64, QString> rows[] = {alias("ORE_OPERATORI", "o"), alias("LAVORAZIONI", "l"),
                                               alias("TRATTAMENTI", "t"), alias("EVENTO", "e")};
        // These are read again on every call, so rows that a test adds before calling are named
        // too.
        const QHash<qint64, QString> places = alias("LUOGO", "L"), companies = alias("AZIENDA", "Z"),
                                     items = alias("ARTICOLI", "I"), types = alias("TIPOLAVO", "W");
        // Turns a comma-separated id list into aliases. An id that is not in the map is kept as
        // "?" and its number, so that a stray id shows up in the comparison and does not vanish.
        const auto list = [](const QHash<qint64, QString>& of, const QString& ids) {
            QStringList t;
            for (const QString& p : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                t << of.value(p.trimmed().toLongLong(), QLatin1Char('?') + p.trimmed());
            // The sort is by text and not by number, which is why the expected lists read
            // "o16,o7,o8".
            t.sort();
            return t.join(QLatin1Char(','));
        };
        // Keeps two cases apart in the text: "-" when the line carries no id at all, as a
        // treatment has no work type, and "?" when it carries one that the table does not have.
        const auto opt = [](const QHash<qint64, QString>& of, const std::optional<qint64>& id) {
            return id ? of.value(*id, QStringLiteral("?")) : QStringLiteral("-");
        };
        // A new object for each call, so that nothing is carried over from one set of filters to
        // the next. The filters are set first, then the companies worked for are loaded, then the
        // count is run, and only after that are its lines read.
        ConteggiTER c(prompter.get());
        c.filtri = f;
        c.load_IDS_AzDove();
        c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        QStringList out;
        for (const ConteggioRiga& r : c.righe()) {
            // The source decides which table the line's ids belong to. If the cost centre is not a
            // known one there is no table to look in, and the ids are printed raw after a "?",
            // which makes the comparison fail in plain sight.
            const auto fonte = fonteDa(r.centroDiCosto);
            // The order of the cells is the column order of the expected text, so a column added
            // or moved here changes every expected line. Decimals are printed with a fixed number
            // of places (quantity 3, price 4, VAT and amount 2), so that equal values give equal
            // text. Names of places and plots are separated by carriage returns in the line and by
            // "/" here, which keeps each count line on one line of text.
            const QStringList cells{
                companies.value(r.idAzChe), r.nomeAzChe, r.nomeCompletoAzChe, r.coloreAzChe,
                companies.value(r.idAzDove), r.nomeAzDove, r.nomeCompletoAzDove, r.coloreAzDove, r.codice,
                opt(types, r.tipoLavo), opt(places, r.idLuogo), list(places, r.idsLuoghi), r.nomeLuogo,
                QString(r.nomeLuoghi).replace(QLatin1Char('\r'), QLatin1Char('/')), r.descrizione, r.manMec, r.qtaStr,
                r.qtaCent.toString(3), r.aliva.toString(2), r.um, r.prezzo.toString(4), r.importo.toString(2), r.anno,
                r.mese, r.annoMese, opt(items, r.idArticolo), r.nApz,
                QString(r.nomeApz).replace(QLatin1Char('\r'), QLatin1Char('/')), QString::number(r.nGiorniLav),
                r.dataFineLavoro.toString(Qt::ISODate), r.raggruppamento,
                fonte ? list(rows[int(*fonte)], r.ids) : QString(QLatin1Char('?') + r.ids), r.centroDiCosto, r.nrFattura,
                list(companies, r.aziendeTerzisteIds), r.tipoEsenzioneIva.trimmed(), QString::number(r.minuti)};
            out << cells.join(QLatin1Char('|'));
        }
        // Sorting makes the result independent of the order in which the lines come back. It also
        // means that the tests using this do not check that order.
        out.sort();
        return out;
    }
};

// Runs the same month through each view and compares whole lists, so that a missing line, an extra
// one or a changed column all fail. Only the view, the split per day and the open or closed choice
// vary between cases.
TEST_F(CountsLinesTest, EveryViewGivesTheLinesOfBefore) {
    // One run of the counts: the name appears in failure messages, the next three fields go into
    // the filters, and expected holds the sorted output of lines() for them.
    struct Case {
        const char* name;
        Vista vista;
        bool perGiorno, chiuse;
        QStringList expected;
    };
    // Some rules the lists pin down. Amounts come from the joined quantity and not from a sum of
    // amounts: three rows of 0:20 cost 7.49 each per day, but joined they are 1:00 and cost 22.50.
    // Plots worked twice count once: o7 on A1/A2 (2.50) and o8 on A1 (1.50) join into 2.50
    // hectares. Divided and undivided hours stay on separate lines, as do operators and
    // contractors. A joined line carries its latest day, so o1 and o2, of 6 and 7 May, show 7 May
    // and two working days.
    const Case cases[] = {
        {"no land", Vista::NoTerreni, false, false, 
         {
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-||||FILO ZINCATO|ART|1.000|1.000|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|||1|2024-05-09||e6|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-||||PALI CASTAGNO|ART|4.000|4.000|22.00|QTA|2.5000|10.00|2024|5|MAG 24|I14|||1|2024-05-31||e1|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-||||~ FERTILIZZANTI|FER|1|1.000|22.00|QTA|30.0000|30.00|2024|5|MAG 24|-|||1|2024-05-04||t3|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-||||~ FITOFARMACI|FIT|1|1.000|22.00|QTA|50.5000|50.50|2024|5|MAG 24|-|||2|2024-05-04||t1,t2|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-||||VENDEMMIA MECCANICA|MEC|0.50|0.500|0.00|HA|100.0000|50.00|2024|5|MAG 24|-|||3|2024-05-18|NON_DIVISO|o16,o7,o8|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-||||VENDEMMIA MECCANICA|MEC|0|0.000|0.00|UM <>|100.0000|0.00|2024|5|MAG 24|-|||1|2024-05-11||l1|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-||||VENDEMMIA MECCANICA|MEC|1.20|1.200|0.00|HA|100.0000|120.00|2024|5|MAG 24|-|||1|2024-05-25||l5|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-||||POTATURA|MAN|100.00|100.000|0.00|NR|0.3500|35.00|2024|5|MAG 24|-|||1|2024-05-12||l2|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-||||POTATURA|MAN|200.00|200.000|0.00|NR|0.3500|70.00|2024|5|MAG 24|-|||1|2024-05-20|NON_DIVISO|o9|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W16|-||||TRASPORTO UVA|GEN|15.50|15.500|0.00|KM|1.2000|18.60|2024|5|MAG 24|-|||2|2024-05-17|NON_DIVISO|o13,o14|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|-||||FILO ZINCATO|ART|2.500|2.500|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|||1|2024-05-09||e5|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|-||||PALI CASTAGNO|ART|15.000|15.000|22.00|QTA|2.5000|37.50|2024|5|MAG 24|I14|||1|2024-05-03||e3,e4|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W14|-||||VENDEMMIA MECCANICA|MEC|5:20|5.333|0.00|ORA|30.0000|159.99|2024|5|MAG 24|-|||2|2024-05-19|NON_DIVISO|o17,o6|OPERATORI||||320"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-||||POTATURA|MAN|1:00|1.000|0.00|ORA|22.5000|22.50|2024|5|MAG 24|-|||3|2024-05-15|DIVISO|o3,o4,o5|OPERATORI||||60"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-||||POTATURA|MAN|2:30|2.500|0.00|ORA|22.5000|56.25|2024|5|MAG 24|-|||1|2024-05-14||l4|TERZISTI||||150"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-||||POTATURA|MAN|8:15|8.250|0.00|ORA|22.5000|185.63|2024|5|MAG 24|-|||2|2024-05-07|NON_DIVISO|o1,o2|OPERATORI||||495"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W16|-||||TRASPORTO UVA|GEN|0|0.000|0.00|NON VAL|0.0000|0.00|2024|5|MAG 24|-|||1|2024-05-16|NON_DIVISO|o15|OPERATORI||||-1"),
         }},
        {"synthetic", Vista::Sintetica, false, false, 
         {
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-|L1|LUOGHI 1 di 3|MURLO|FILO ZINCATO|ART|1.000|1.000|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e6|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-|L1|LUOGHI 1 di 3|MURLO|PALI CASTAGNO|ART|4.000|4.000|22.00|QTA|2.5000|10.00|2024|5|MAG 24|I14|3 di 3|TUTTI APZ|1|2024-05-31||e1|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-|L1|LUOGHI 1 di 3|MURLO|~ FERTILIZZANTI|FER|1|1.000|22.00|QTA|30.0000|30.00|2024|5|MAG 24|-|||1|2024-05-04||t3|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|-|L1|LUOGHI 1 di 3|MURLO|~ FITOFARMACI|FIT|1|1.000|22.00|QTA|50.5000|50.50|2024|5|MAG 24|-|||2|2024-05-04||t1,t2|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-|L1,L2|LUOGHI 2 di 3|MURLO/VESCOVADO|VENDEMMIA MECCANICA|MEC|0.50|0.500|0.00|HA|100.0000|50.00|2024|5|MAG 24|-|3 di 4|A1/A2/B1|3|2024-05-18|NON_DIVISO|o16,o7,o8|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-|L1|LUOGHI 1 di 3|MURLO|VENDEMMIA MECCANICA|MEC|0|0.000|0.00|UM <>|100.0000|0.00|2024|5|MAG 24|-|0 di 3||1|2024-05-11||l1|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|-|L1|LUOGHI 1 di 3|MURLO|VENDEMMIA MECCANICA|MEC|1.20|1.200|0.00|HA|100.0000|120.00|2024|5|MAG 24|-|2 di 3|A1/A2|1|2024-05-25||l5|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-|L1,L2|LUOGHI 2 di 3|MURLO/VESCOVADO|POTATURA|MAN|200.00|200.000|0.00|NR|0.3500|70.00|2024|5|MAG 24|-|2 di 4|A1/B1|1|2024-05-20|NON_DIVISO|o9|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-|L1|LUOGHI 1 di 3|MURLO|POTATURA|MAN|100.00|100.000|0.00|NR|0.3500|35.00|2024|5|MAG 24|-|0 di 3||1|2024-05-12||l2|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W16|-|L1|LUOGHI 1 di 3|MURLO|TRASPORTO UVA|GEN|15.50|15.500|0.00|KM|1.2000|18.60|2024|5|MAG 24|-|0 di 3||2|2024-05-17|NON_DIVISO|o13,o14|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|-|L4|LUOGHI 1 di 2|BORGO|FILO ZINCATO|ART|2.500|2.500|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e5|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|-|L4|LUOGHI 1 di 2|BORGO|PALI CASTAGNO|ART|15.000|15.000|22.00|QTA|2.5000|37.50|2024|5|MAG 24|I14|1 di 3|D1|1|2024-05-03||e3,e4|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W14|-|L3|LUOGHI 1 di 2|AURORA|VENDEMMIA MECCANICA|MEC|5:20|5.333|0.00|ORA|30.0000|159.99|2024|5|MAG 24|-|0 di 1||2|2024-05-19|NON_DIVISO|o17,o6|OPERATORI||||320"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-|L3|LUOGHI 1 di 2|AURORA|POTATURA|MAN|1:00|1.000|0.00|ORA|22.5000|22.50|2024|5|MAG 24|-|0 di 1||3|2024-05-15|DIVISO|o3,o4,o5|OPERATORI||||60"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-|L3|LUOGHI 1 di 2|AURORA|POTATURA|MAN|2:30|2.500|0.00|ORA|22.5000|56.25|2024|5|MAG 24|-|0 di 1||1|2024-05-14||l4|TERZISTI||||150"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|-|L3|LUOGHI 1 di 2|AURORA|POTATURA|MAN|8:15|8.250|0.00|ORA|22.5000|185.63|2024|5|MAG 24|-|0 di 1||2|2024-05-07|NON_DIVISO|o1,o2|OPERATORI||||495"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W16|-|L3|LUOGHI 1 di 2|AURORA|TRASPORTO UVA|GEN|0|0.000|0.00|NON VAL|0.0000|0.00|2024|5|MAG 24|-|0 di 1||1|2024-05-16|NON_DIVISO|o15|OPERATORI||||-1"),
         }},
        {"detailed", Vista::Dettagliata, false, false, 
         {
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|FILO ZINCATO|ART|1.000|1.000|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e6|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|PALI CASTAGNO|ART|4.000|4.000|22.00|QTA|2.5000|10.00|2024|5|MAG 24|I14|3 di 3|TUTTI APZ|1|2024-05-31||e1|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|~ FERTILIZZANTI|FER|1|1.000|22.00|QTA|30.0000|30.00|2024|5|MAG 24|-|||1|2024-05-04||t3|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|~ FITOFARMACI|FIT|1|1.000|22.00|QTA|50.5000|50.50|2024|5|MAG 24|-|||2|2024-05-04||t1,t2|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|0|0.000|0.00|UM <>|100.0000|0.00|2024|5|MAG 24|-|0 di 3||1|2024-05-11||l1|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|1.20|1.200|0.00|HA|100.0000|120.00|2024|5|MAG 24|-|2 di 3|A1/A2|1|2024-05-25||l5|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|2.50|2.500|0.00|HA|100.0000|250.00|2024|5|MAG 24|-|2 di 3|A1/A2|2|2024-05-10|NON_DIVISO|o7,o8|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L2|L2|VESCOVADO|VESCOVADO|VENDEMMIA MECCANICA|MEC|0.50|0.500|0.00|HA|100.0000|50.00|2024|5|MAG 24|-|1 di 1|TUTTI APZ|1|2024-05-18|NON_DIVISO|o16|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-|L1,L2|MURLO, VESCOVADO|MURLO, VESCOVADO|POTATURA|MAN|200.00|200.000|0.00|NR|0.3500|70.00|2024|5|MAG 24|-|2 di 4|A1/B1|1|2024-05-20|NON_DIVISO|o9|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|L1|L1|MURLO|MURLO|POTATURA|MAN|100.00|100.000|0.00|NR|0.3500|35.00|2024|5|MAG 24|-|0 di 3||1|2024-05-12||l2|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W16|L1|L1|MURLO|MURLO|TRASPORTO UVA|GEN|15.50|15.500|0.00|KM|1.2000|18.60|2024|5|MAG 24|-|0 di 3||2|2024-05-17|NON_DIVISO|o13,o14|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|L4|L4|BORGO|BORGO|FILO ZINCATO|ART|2.500|2.500|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e5|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|L4|L4|BORGO|BORGO|PALI CASTAGNO|ART|15.000|15.000|22.00|QTA|2.5000|37.50|2024|5|MAG 24|I14|1 di 3|D1|1|2024-05-03||e3,e4|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W14|L3|L3|AURORA|AURORA|VENDEMMIA MECCANICA|MEC|5:20|5.333|0.00|ORA|30.0000|159.99|2024|5|MAG 24|-|0 di 1||2|2024-05-19|NON_DIVISO|o17,o6|OPERATORI||||320"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|1:00|1.000|0.00|ORA|22.5000|22.50|2024|5|MAG 24|-|0 di 1||3|2024-05-15|DIVISO|o3,o4,o5|OPERATORI||||60"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|2:30|2.500|0.00|ORA|22.5000|56.25|2024|5|MAG 24|-|0 di 1||1|2024-05-14||l4|TERZISTI||||150"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|8:15|8.250|0.00|ORA|22.5000|185.63|2024|5|MAG 24|-|0 di 1||2|2024-05-07|NON_DIVISO|o1,o2|OPERATORI||||495"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W16|L3|L3|AURORA|AURORA|TRASPORTO UVA|GEN|0|0.000|0.00|NON VAL|0.0000|0.00|2024|5|MAG 24|-|0 di 1||1|2024-05-16|NON_DIVISO|o15|OPERATORI||||-1"),
         }},
        {"detailed per day", Vista::Dettagliata, true, false, 
         {
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|FILO ZINCATO|ART|1.000|1.000|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e6|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|PALI CASTAGNO|ART|4.000|4.000|22.00|QTA|2.5000|10.00|2024|5|MAG 24|I14|3 di 3|TUTTI APZ|1|2024-05-31||e1|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|~ FERTILIZZANTI|FER|1|1.000|22.00|QTA|30.0000|30.00|2024|5|MAG 24|-|||1|2024-05-04||t3|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|~ FITOFARMACI|FIT|1|1.000|22.00|QTA|10.0000|10.00|2024|5|MAG 24|-|||1|2024-05-04||t2|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|-|L1|L1|MURLO|MURLO|~ FITOFARMACI|FIT|1|1.000|22.00|QTA|40.5000|40.50|2024|5|MAG 24|-|||1|2024-05-03||t1|TRATTAMENTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|0|0.000|0.00|UM <>|100.0000|0.00|2024|5|MAG 24|-|0 di 3||1|2024-05-11||l1|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|1.20|1.200|0.00|HA|100.0000|120.00|2024|5|MAG 24|-|2 di 3|A1/A2|1|2024-05-24||l5|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|1.50|1.500|0.00|HA|100.0000|150.00|2024|5|MAG 24|-|1 di 3|A1|1|2024-05-10|NON_DIVISO|o8|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L1|L1|MURLO|MURLO|VENDEMMIA MECCANICA|MEC|2.50|2.500|0.00|HA|100.0000|250.00|2024|5|MAG 24|-|2 di 3|A1/A2|1|2024-05-09|NON_DIVISO|o7|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W14|L2|L2|VESCOVADO|VESCOVADO|VENDEMMIA MECCANICA|MEC|0.50|0.500|0.00|HA|100.0000|50.00|2024|5|MAG 24|-|1 di 1|TUTTI APZ|1|2024-05-18|NON_DIVISO|o16|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|-|L1,L2|MURLO, VESCOVADO|MURLO, VESCOVADO|POTATURA|MAN|200.00|200.000|0.00|NR|0.3500|70.00|2024|5|MAG 24|-|2 di 4|A1/B1|1|2024-05-20|NON_DIVISO|o9|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|L1|L1|MURLO|MURLO|POTATURA|MAN|100.00|100.000|0.00|NR|0.3500|35.00|2024|5|MAG 24|-|0 di 3||1|2024-05-12||l2|TERZISTI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W16|L1|L1|MURLO|MURLO|TRASPORTO UVA|GEN|12.00|12.000|0.00|KM|1.2000|14.40|2024|5|MAG 24|-|0 di 3||1|2024-05-16|NON_DIVISO|o13|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W16|L1|L1|MURLO|MURLO|TRASPORTO UVA|GEN|3.50|3.500|0.00|KM|1.2000|4.20|2024|5|MAG 24|-|0 di 3||1|2024-05-17|NON_DIVISO|o14|OPERATORI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|L4|L4|BORGO|BORGO|FILO ZINCATO|ART|2.500|2.500|10.00|QTA|0.0000|0.00|2024|5|MAG 24|I15|3 di 3|TUTTI APZ|1|2024-05-09||e5|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|L4|L4|BORGO|BORGO|PALI CASTAGNO|ART|10.000|10.000|22.00|QTA|2.5000|25.00|2024|5|MAG 24|I14|3 di 3|TUTTI APZ|1|2024-05-03||e3|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|-|L4|L4|BORGO|BORGO|PALI CASTAGNO|ART|5.000|5.000|22.00|QTA|2.5000|12.50|2024|5|MAG 24|I14|1 di 3|D1|1|2024-05-03||e4|ARTICOLI||||-1"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W14|L3|L3|AURORA|AURORA|VENDEMMIA MECCANICA|MEC|2:00|2.000|0.00|ORA|30.0000|60.00|2024|5|MAG 24|-|0 di 1||1|2024-05-08|NON_DIVISO|o6|OPERATORI||||120"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W14|L3|L3|AURORA|AURORA|VENDEMMIA MECCANICA|MEC|3:20|3.333|0.00|ORA|30.0000|99.99|2024|5|MAG 24|-|0 di 1||1|2024-05-19|NON_DIVISO|o17|OPERATORI||||200"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|0:20|0.333|0.00|ORA|22.5000|7.49|2024|5|MAG 24|-|0 di 1||1|2024-05-13|DIVISO|o3|OPERATORI||||20"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|0:20|0.333|0.00|ORA|22.5000|7.49|2024|5|MAG 24|-|0 di 1||1|2024-05-14|DIVISO|o4|OPERATORI||||20"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|0:20|0.333|0.00|ORA|22.5000|7.49|2024|5|MAG 24|-|0 di 1||1|2024-05-15|DIVISO|o5|OPERATORI||||20"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|0:45|0.750|0.00|ORA|22.5000|16.88|2024|5|MAG 24|-|0 di 1||1|2024-05-07|NON_DIVISO|o2|OPERATORI||||45"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|2:30|2.500|0.00|ORA|22.5000|56.25|2024|5|MAG 24|-|0 di 1||1|2024-05-14||l4|TERZISTI||||150"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W15|L3|L3|AURORA|AURORA|POTATURA|MAN|7:30|7.500|0.00|ORA|22.5000|168.75|2024|5|MAG 24|-|0 di 1||1|2024-05-06|NON_DIVISO|o1|OPERATORI||||450"),
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z4|AURORA|Agricola Aurora||C3|W16|L3|L3|AURORA|AURORA|TRASPORTO UVA|GEN|0|0.000|0.00|NON VAL|0.0000|0.00|2024|5|MAG 24|-|0 di 1||1|2024-05-16|NON_DIVISO|o15|OPERATORI||||-1"),
         }},
        {"detailed closed work", Vista::Dettagliata, false, true, 
         {
            QStringLiteral("Z2|LE CRETE|Tenuta Le Crete Società Agricola||Z3|POGGIO BASSO|Fattoria Poggio Basso||C2|W15|L1|L1|MURLO|MURLO|POTATURA|MAN|10.00|10.000|0.00|NR|0.3500|3.50|2024|5|MAG 24|-|0 di 3||1|2024-05-22|NON_DIVISO|o12|OPERATORI|7/A|||-1"),
         }},
    };
    // The checks inside do not stop the test, so a single run reports every view that differs.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fixture's filter for May is built anew for each case, so that no setting of the case
        // before remains.
        ConteggiFiltri f = maggio();
        f.vista = k.vista;
        f.perGiorno = k.perGiorno;
        f.chiuse = k.chiuse;
        const QStringList got = lines(f);
        EXPECT_EQ(got, k.expected);
        // On a difference the whole list is also printed as source text, indented and quoted like
        // the lists above, ready to be put in their place. Doing so makes the new output the
        // expected one, so the change in the lines has to be intended.
        if (got != k.expected) {
            std::string t;
            // Quotes inside a line are escaped, so that a name holding one does not end the
            // literal early.
            for (const QString& l : got)
                t += "            QStringLiteral(\"" + QString(l).replace(QLatin1Char('"'), QStringLiteral("\\\"")).toStdString() + "\"),\n";
            ADD_FAILURE() << k.name << ":\n" << t;
        }
    }
}

// The closed work of one document (what the billing's check reads of the
// rows it has just linked) gives exactly the lines of those rows, each as
// the open work of the period gave it, in every view and source.
TEST_F(CountsLinesTest, TheRowsLinkedToADocumentGiveTheirLines) {
    // Builds and reads the statement directly, without eseguiEGetTextConteggi. The ConteggiTER
    // object serves only to work out the ids of the companies worked for from the filters. The
    // lines are read with the same view the statement was built for.
    const auto run = [&](const ConteggiFiltri& f) {
        ConteggiTER c(prompter.get());
        c.filtri = f;
        c.load_IDS_AzDove();
        return leggiConteggi(costruisciConteggi(f, c.idsAziDove()), f.vista);
    };
    // Reduces a line to what must stay the same once its rows are linked. Raw ids will do here,
    // since both sides come from the same database within one test. The invoice number is left
    // out, because the link to a document is the very thing that changes between the two readings.
    const auto text = [](const ConteggioRiga& r) {
        QStringList ids = r.ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString& id : ids)
            id = id.trimmed();
        // The order of the ids in a joined line is not fixed, so two readings of the same group
        // could differ without this.
        ids.sort();
        return QStringList{r.centroDiCosto, ids.join(QLatin1Char(',')), QString::number(r.idAzDove), r.descrizione,
                           r.idsLuoghi, r.nomeLuogo, r.nApz, r.nomeApz, r.qtaStr, r.qtaCent.toString(3), r.um,
                           r.prezzo.toString(4), r.importo.toString(2), r.annoMese, QString::number(r.nGiorniLav),
                           r.dataFineLavoro.toString(Qt::ISODate), r.raggruppamento}
            .join(QLatin1Char('|'));
    };
    for (const Vista v : {Vista::NoTerreni, Vista::Sintetica, Vista::Dettagliata}) {
        SCOPED_TRACE(int(v));
        ConteggiFiltri f = maggio();
        f.vista = v;
        // Every other line of each source linked to a document of no other row.
        QStringList attese;
        // Counts the lines seen for each source, the skipped ones included. It drives the choice
        // of every other line and, through its size, tells how many sources occurred at all.
        QMap<Fonte, int> visti;
        // Indexed by int(fonte), so the statements must follow the order of the Fonte values. The
        // item events keep the document number as text in a column of another name, hence the
        // different last statement.
        const char* const link[] = {"UPDATE ORE_OPERATORI SET NDOC_INT_TER = 8123 WHERE ID = :ID",
                                    "UPDATE LAVORAZIONI SET NDOC_INT_TER = 8123 WHERE ID = :ID",
                                    "UPDATE TRATTAMENTI SET NDOC_INT_TER = 8123 WHERE ID = :ID",
                                    "UPDATE EVENTO SET NUMERO_DOC_INTERNO = '8123' WHERE ID = :ID"};
        // The links are made in a transaction that is rolled back at the end of each view, so that
        // the next view starts again with the same open rows.
        MDBData().startTransaction(DbRole::Main);
        // The list is read once, before the first update, so the links made in the body do not
        // change what is being looped over. The filters still ask for open work at this point.
        for (const ConteggioRiga& r : run(f)) {
            const Fonte fonte = *fonteDa(r.centroDiCosto);
            // The counter is zero when a source is first met, so its first, third and fifth lines
            // are linked and its second and fourth stay open. The open ones are there to show that
            // the closed reading does not pick up rows of other lines.
            if (visti[fonte]++ % 2 != 0)
                continue;
            // The text is taken while the rows are still open; it is what the closed reading has
            // to give back.
            attese << text(r);
            // The whole group has to be linked. With one row of a joined line left open, the
            // closed line would have a smaller quantity and fewer ids.
            for (const QString& id : r.ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                MDBData().write(DbRole::Main, QString::fromLatin1(link[int(fonte)]), {{"ID", id.trimmed().toLongLong()}});
        }
        // Without this a source with no lines in the period would make the comparison pass without
        // having been tested.
        ASSERT_EQ(visti.size(), kFonti);
        // The same filters now ask for closed work, narrowed to the number that the updates have
        // just written. Apart from these two fields nothing changes, so a difference in the lines
        // can only come from the links.
        f.chiuse = true;
        f.nDocInterno = 8123;
        QStringList avute;
        for (const ConteggioRiga& r : run(f))
            avute << text(r);
        // Only after the closed lines have been read, since the rollback takes the links away.
        MDBData().rollback(DbRole::Main);
        attese.sort();
        avute.sort();
        // Compared as one text with a line break between entries, so that a failure shows which
        // lines differ and not just two long lists.
        EXPECT_EQ(avute.join(QLatin1Char('\n')).toStdString(), attese.join(QLatin1Char('\n')).toStdString());
    }
}


// Contractor work billed to invoice "7/A" names that invoice in every view,
// whether its line is one work (detailed) or a group of works.
TEST_F(CountsLinesTest, BilledContractorWorkNamesItsInvoiceInEveryView) {
    // Done once, before the loop, because the three views read the same state. Number 7001 is the
    // document that the lines are expected to show as "7/A".
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LAVORAZIONI SET NDOC_INT_TER = 7001 WHERE ID = :ID"),
                    {{"ID", contractorNr}});
    for (const Vista v : {Vista::NoTerreni, Vista::Sintetica, Vista::Dettagliata}) {
        SCOPED_TRACE(int(v));
        ConteggiFiltri f = maggio();
        f.vista = v;
        // No document number is set, so closed work of any document comes back, including the
        // operators' line that is already billed to 7/A.
        f.chiuse = true;
        ConteggiTER c(prompter.get());
        c.filtri = f;
        c.load_IDS_AzDove();
        c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        QStringList terzisti;
        for (const ConteggioRiga& r : c.righe())
            if (r.centroDiCosto == QLatin1String("TERZISTI"))
                terzisti << QStringList{r.ids, r.nrFattura, r.qtaStr, r.importo.toString(2), r.annoMese,
                                        QString::number(r.nGiorniLav), r.dataFineLavoro.toString(Qt::ISODate)}
                                .join(QLatin1Char('|'));
        // Exactly one line is expected, made of this single work: 100 pieces at 0.35 are 35.00.
        // The quantity, amount and end date are those it has in the open lists, where it is l2;
        // being billed must add the invoice and change nothing else.
        EXPECT_EQ(terzisti, QStringList{QString::number(contractorNr) + QStringLiteral("|7/A|100.00|35.00|MAG 24|1|2024-05-12")});
    }
}

} // namespace

} } // namespace ORV_FILE_NS
