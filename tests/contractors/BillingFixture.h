#pragma once
// The billing estate: the price-list estate of ContractorsTest plus work
// for two customers from all four sources in May 2024 — own operators'
// hours (priced by the hour, by the hectare and not priced, one group split
// by an end-of-work date), contractors' work charged on (one in the
// client's unit, one in another), treatment products and an item unloaded
// through the app at 17:00 on the last day of the month, one row closed by
// an invoice, a row of June and a place list naming two places.
#include "ContractorsFixture.h"

#include "contractors/billing/CountsStatement.h"
#include "estate/AccountingEstate.h"
#include "estate/ContractorsEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/WorkforceEstate.h"

namespace orv::test {

class BillingTest : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        build();
        namespace el = estate::land;
        estate::Writer w(100);
        const auto id = [](const char* sql) { return MDBData().scalar(DbRole::Main, QString::fromLatin1(sql)).toLongLong(); };
        poggio = id("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = 'C2'");
        aurora = id("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = 'C3'");
        murlo = id("SELECT ID FROM LUOGO WHERE ACCOUNT = 100 AND CODICE = 'LU1'");
        for (const char* code : {"A1", "A2", "A3"})
            plots << MDBData()
                         .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND CODICE = '%1'")
                                                   .arg(QLatin1String(code)))
                         .toLongLong();
        // A second place of Poggio Basso with one plot.
        vescovado = el::place(w, QStringLiteral("LU2"), QStringLiteral("Vescovado"), QStringLiteral("VESCOVADO"));
        const qint64 farm2 = el::farm(w, poggio, vescovado, QStringLiteral("PO2"), QStringLiteral("Vescovado"));
        plots << el::plot(w, poggio, vescovado, farm2, QStringLiteral("B1"), QStringLiteral("B1"),
                          {{"SUPERFICIE_VITATA", "5000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        aurora2 = el::place(w, QStringLiteral("LU3"), QStringLiteral("Aurora"), QStringLiteral("AURORA"));
        const qint64 farm3 = el::farm(w, aurora, aurora2, QStringLiteral("PO3"), QStringLiteral("Aurora"));
        el::plot(w, aurora, aurora2, farm3, QStringLiteral("C1"), QStringLiteral("C1"),
                 {{"SUPERFICIE_VITATA", "8000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});

        person = estate::registries::person(w, own, QStringLiteral("ROSSI"), QStringLiteral("MARIO"),
                                            QStringLiteral("DIPENDENTE"));
        // Aurora, pruning by the hour: 7:30 + 0:45, and 3 x 0:20 split off by
        // an end-of-work date.
        hours(aurora, QDate(2024, 5, 6), potatura, "7:30", {{"LUOGHI_IDS", QString::number(aurora2)}});
        hours(aurora, QDate(2024, 5, 7), potatura, "0:45", {{"LUOGHI_IDS", QString::number(aurora2)}});
        for (int d = 13; d <= 15; ++d)
            hours(aurora, QDate(2024, 5, d), potatura, "0:20",
                  {{"LUOGHI_IDS", QString::number(aurora2)}, {"DATA_FINE_LAVORO", QDate(2024, 5, 15)}});
        // Aurora, harvest: no price row.
        hours(aurora, QDate(2024, 5, 8), vendemmia, "2:00", {{"LUOGHI_IDS", QString::number(aurora2)}});
        // Poggio, harvest by the hectare on A1 + A2 and again on A1: each
        // plot once, 2.50 ha.
        hours(poggio, QDate(2024, 5, 9), vendemmia, "4:00",
              {{"LUOGHI_IDS", QString::number(murlo)}, {"APPEZZAMENTI_IDS", ids({plots[0], plots[1]})}});
        hours(poggio, QDate(2024, 5, 10), vendemmia, "4:00",
              {{"LUOGHI_IDS", QString::number(murlo)}, {"APPEZZAMENTI_IDS", ids({plots[0]})}});
        // Poggio, pruning counted in pieces on both places in one row.
        hours(poggio, QDate(2024, 5, 20), potatura, "3:00",
              {{"LUOGHI_IDS", ids({murlo, vescovado})}, {"APPEZZAMENTI_IDS", ids({plots[0], plots[3]})},
               {"QUANTITA", "200"}});
        // June: outside the period.
        hours(aurora, QDate(2024, 6, 3), potatura, "8:00", {{"LUOGHI_IDS", QString::number(aurora2)}});
        // An absence is never billed.
        hours(aurora, QDate(2024, 5, 21), 950, "8:00", {{"LUOGHI_IDS", QString::number(aurora2)}});

        // Contractors' work charged on by the own company.
        contractorHa = estate::contractors::work(
            w, poggio, vendemmia, QDate(2024, 5, 11),
            {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "ORA"}, {"QUANTITA", "5"}, {"ORE_GIORNO_ALL_TOT_S", "5:00"},
             {"DATA_FINE", QDate(2024, 5, 11)}, {"LUOGHI_IDS", QString::number(murlo)}});
        contractorNr = estate::contractors::work(
            w, poggio, potatura, QDate(2024, 5, 12),
            {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "NR"}, {"QUANTITA", "100"}, {"DATA_FINE", QDate(2024, 5, 12)},
             {"LUOGHI_IDS", QString::number(murlo)}});
        // Not charged on: never counted.
        estate::contractors::work(w, poggio, potatura, QDate(2024, 5, 12),
                                  {{"UM", "NR"}, {"QUANTITA", "999"}, {"LUOGHI_IDS", QString::number(murlo)}});

        // Treatment products on Poggio's land.
        treatment("FITO", "40.50", QDate(2024, 5, 3));
        treatment("FITO", "10.00", QDate(2024, 5, 4));
        treatment("FERTI", "30.00", QDate(2024, 5, 4));

        // An item unloaded on Murlo at 17:00 of the period's last day.
        const qint64 user = estate::registries::appUser(w, QStringLiteral("Mario Rossi"), QStringLiteral("mr@app.example"),
                                                        {{"AZIENDA", own}});
        const qint64 article = estate::accounting::item(w, QStringLiteral("PALI"), QStringLiteral("PALI CASTAGNO"),
                                                        {{"PREZZO", "2.50"}, {"ALIQUOTA_IVA", "22"}});
        itemEvent = estate::monitoring::event(w, QDateTime(QDate(2024, 5, 31), QTime(17, 0)), 1, user,
                                              {{"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", article}, {"LUOGO", murlo},
                                               {"QUANTITA", "4"}});
        // A deleted unload is not counted.
        estate::monitoring::event(w, QDateTime(QDate(2024, 5, 30), QTime(9, 0)), 1, user,
                                  {{"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", article}, {"LUOGO", murlo},
                                   {"QUANTITA", "9"}, {"DATA_ELIMINAZIONE", QDateTime(QDate(2024, 5, 30), QTime(10, 0))}});

        // An hours row closed by invoice "7/A".
        closedHours = hours(poggio, QDate(2024, 5, 22), potatura, "1:00",
                            {{"LUOGHI_IDS", QString::number(murlo)}, {"QUANTITA", "10"}, {"NDOC_INT_TER", 7001}});
        poggioParty = id("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = 'C2'");
        estate::accounting::documentLine(w, own, QStringLiteral("FT"), 7, QDate(2024, 5, 25), poggioParty,
                                         {{"NUMERO_DOC_INTERNO", "7001"}, {"NR_DOC_FINALE", "7/A"}});
    }

    static QString ids(std::initializer_list<qint64> list) {
        QStringList t;
        for (qint64 i : list)
            t << QString::number(i);
        return t.join(QLatin1Char(','));
    }

    qint64 hours(qint64 client, const QDate& day, qint64 workType, const char* hm, estate::Row more = {}) {
        estate::Writer w(100);
        more.insert(QStringLiteral("AZIENDA_CHE_ESEGUE"), own);
        more.insert(QStringLiteral("ORE_GIORNO_ALL_TOT_S"), QString::fromLatin1(hm));
        return estate::workforce::hours(w, client, person, day, workType, more);
    }

    void treatment(const char* kind, const char* amount, const QDate& day) {
        estate::Writer w(100);
        estate::notebook::treatmentRow(w, day,
                                       {{"AZIENDA_ID", poggio}, {"AZIENDA_CHE_ESEGUE", own}, {"FITO_FERTI", kind},
                                        {"PREZZO_TOTALE", amount}, {"ALIVA", "22"},
                                        {"LUOGHI_IDS", QString::number(murlo)}});
    }

    // The filters of May 2024, everything on, the detailed view.
    static contractors::billing::ConteggiFiltri maggio() {
        contractors::billing::ConteggiFiltri f;
        f.daData = QDate(2024, 5, 1);
        f.aData = QDate(2024, 5, 31);
        return f;
    }

    qint64 poggioParty = 0;
    qint64 poggio = 0, aurora = 0, murlo = 0, vescovado = 0, aurora2 = 0, person = 0;
    qint64 contractorHa = 0, contractorNr = 0, itemEvent = 0, closedHours = 0;
    QList<qint64> plots;
};

} // namespace orv::test
