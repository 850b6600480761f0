/*
 * Fills the land tables of a generated estate, either a small demo written out by hand or a large
 * one computed by formula. The demo builder works from the top down, because each record needs ids
 * that earlier inserts returned: companies and places first, then farms, crops, varieties and
 * plots, and the crop plan once its plots exist. The large builder gives every row a fixed id
 * instead, so a reference can be worked out from the row number. Both leave their ids in the
 * shared Estate, where the monitoring builders look them up, so the land has to be built before
 * them.
 */
#include "LandEstate.h"

namespace orv::estate::land {

namespace {

// Expects the Estate's lists to be empty on entry: companies[0] and [1] and plots[0] and [1] are
// read back by position as the records appended here. Putting another company or plot in front of
// them would shift those links without any error.
void buildDemoLandEstate(Estate& e) {
    Writer& w = e.w;
    // Planting years count back from the current year, so the ages stay the same whenever the
    // estate is built: with today in 2030, a vineyard planted 18 years ago gets 2012.
    const int y = e.today.year();
    // Record codes as the editors make them: "AZ", "LU", "PO" or "AP" and a unique number.
    const auto code = [&w](const char* prefix) {
        // Each call draws a new number, so a code that is needed twice has to be kept in a
        // variable, as toAssign is further down.
        return QString::fromLatin1(prefix) + QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    };
    // The returned id becomes companies[0], which owns the two Montalcino farms and the whole crop
    // plan.
    e.companies << company(w, code("AZ"), QStringLiteral("Tenuta Vigna Alta Società Agricola"),
                           QStringLiteral("VIGNA ALTA"),
                           {{"INDIRIZZO", "Strada di Colle Alto 12"}, {"CAP", "53024"}, {"LOCALITA", "MONTALCINO"}, {"COD_NAZIONALE_COMUNE", "M378"},
                            {"PROVINCIA", "SI"}, {"TELEFONO", "0577 000101"}, {"EMAIL", "info@vignaalta.example"},
                            {"PEC", "vignaalta@pec.example"}, {"CODICE_SDI", "0000000"}, {"RECUPERO_IVA_ACQ", "TRUE"},
                            {"PARTITA_IVA", "00000000109"}, {"CODICE_FISCALE", "00000000109"}, {"COLORE", "clMaroon"},
                            {"BIO", "FALSE"}, {"REGIME_FISCALE", "RF01"}});
    // Becomes companies[1], the tenant of Podere Il Piano. It gives no BIO or REGIME_FISCALE, so
    // those columns are simply absent from its insert.
    e.companies << company(w, code("AZ"), QStringLiteral("Cantina Poggio ai Lecci S.r.l."),
                           QStringLiteral("POGGIO LECCI"),
                           {{"INDIRIZZO", "Via del Poggio 4"}, {"CAP", "53045"}, {"LOCALITA", "MONTEPULCIANO"}, {"COD_NAZIONALE_COMUNE", "F592"},
                            {"PROVINCIA", "SI"}, {"TELEFONO", "0578 000202"}, {"EMAIL", "cantina@poggiolecci.example"},
                            {"PEC", "poggiolecci@pec.example"}, {"CODICE_SDI", "0000000"}, {"RECUPERO_IVA_ACQ", "TRUE"},
                            {"PARTITA_IVA", "00000000208"}, {"CODICE_FISCALE", "00000000208"}, {"COLORE", "clNavy"}});
    // The place ids stay in local variables too, because the farms, plots and crop plan below name
    // them directly.
    const qint64 colle = place(w, code("LU"), QStringLiteral("Colle Alto"), QStringLiteral("COLLE ALTO"),
                               {{"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}, {"CAP", "53024"}, {"COD_NAZIONALE_COMUNE", "M378"}, {"KM_DA_SEDE", 0}});
    const qint64 fonti = place(w, code("LU"), QStringLiteral("Le Fonti"), QStringLiteral("LE FONTI"),
                               {{"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}, {"CAP", "53024"}, {"COD_NAZIONALE_COMUNE", "M378"}, {"KM_DA_SEDE", 3}});
    const qint64 piano = place(w, code("LU"), QStringLiteral("Piano del Rio"), QStringLiteral("PIANO DEL RIO"),
                               {{"LOCALITA", "MONTEPULCIANO"}, {"PROVINCIA", "SI"}, {"CAP", "53045"}, {"COD_NAZIONALE_COMUNE", "F592"}, {"KM_DA_SEDE", 18}});
    // Monitoring takes the places by position (0 colle, 1 fonti, 2 piano), so this order has to
    // hold.
    e.places << colle << fonti << piano;
    // A farm names both its company and its place. The plot loop below derives the same pairs from
    // the farm id alone, so moving a farm to another owner or place here means changing the two
    // choices there as well.
    const qint64 fVigna = farm(w, e.companies[0], colle, code("PO"), QStringLiteral("Podere Vigna Alta"),
                               {{"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}, {"CAP", "53024"}, {"COD_NAZIONALE_COMUNE", "M378"}, {"TIPO_POSSESSO", "PROPRIETA"}});
    const qint64 fFonti = farm(w, e.companies[0], fonti, code("PO"), QStringLiteral("Podere Le Fonti"),
                               {{"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}, {"CAP", "53024"}, {"COD_NAZIONALE_COMUNE", "M378"}, {"TIPO_POSSESSO", "PROPRIETA"}});
    const qint64 fPiano = farm(w, e.companies[1], piano, code("PO"), QStringLiteral("Podere Il Piano"),
                               {{"LOCALITA", "MONTEPULCIANO"}, {"PROVINCIA", "SI"}, {"CAP", "53045"}, {"COD_NAZIONALE_COMUNE", "F592"}, {"TIPO_POSSESSO", "AFFITTO"}});
    e.farms << fVigna << fFonti << fPiano;
    // The inserts return only ids, so the names are repeated here for later lookups. Companies and
    // places go in under their short name, farms under their full name; a rename has to be made in
    // both spots.
    e.companyNames.insert(e.companies[0], QStringLiteral("VIGNA ALTA"));
    e.companyNames.insert(e.companies[1], QStringLiteral("POGGIO LECCI"));
    e.placeNames.insert(colle, QStringLiteral("COLLE ALTO"));
    e.placeNames.insert(fonti, QStringLiteral("LE FONTI"));
    e.placeNames.insert(piano, QStringLiteral("PIANO DEL RIO"));
    e.farmNames.insert(fVigna, QStringLiteral("Podere Vigna Alta"));
    e.farmNames.insert(fFonti, QStringLiteral("Podere Le Fonti"));
    e.farmNames.insert(fPiano, QStringLiteral("Podere Il Piano"));

    // The id goes into the Estate because plots, varieties, phases and the crop plan refer to it.
    // The dashboard's vine figures go by the common code, not by the name VITE.
    e.vineCrop = cropType(w, QStringLiteral("VITE"),
                          {{"ID_TIPO_COLTURA_COMUNE", kVineCommonCode}, {"TRATTAMENTI", "TRUE"},
                           {"TIPO_IMPIANTO", "FILARI"}, {"DISTANZA_PIANTE", "90"}, {"DISTANZA_FILARI", "250"}});
    // Kept in a local variable: this function needs the olive only for its two varieties and for
    // the grove near the end.
    const qint64 olive = cropType(w, QStringLiteral("OLIVO"),
                                  {{"ID_TIPO_COLTURA_COMUNE", 1170}, {"TRATTAMENTI", "TRUE"}, {"TIPO_IMPIANTO", "SESTO"}});
    // The vine varieties with their national register codes.
    const QList<QPair<const char*, const char*>> vines{
        {"SANGIOVESE", "218"}, {"TREBBIANO TOSCANO", "242"}, {"MERLOT", "146"}, {"CANAIOLO NERO", "043"}};
    // Within this loop, code is the variety's register code and hides the lambda of the same name.
    // The ids are filed by variety name, which is how the plots find them.
    for (const auto& [v, code] : vines)
        e.varieties.insert(QString::fromUtf8(v), variety(w, e.vineCrop, QString::fromUtf8(v),
                                                         {{"CODICE_NAZIONALE", QString::fromLatin1(code)}}));
    // Olive varieties share one map with the vine's, so a name has to be unique across both crops;
    // inserting it a second time would replace the first id.
    for (const char* v : {"LECCINO", "FRANTOIO"})
        e.varieties.insert(QString::fromUtf8(v), variety(w, olive, QString::fromUtf8(v)));
    struct Phase {
        const char* name;
        const char* from;
        const char* to;
    };
    // The phases follow one another without gap or overlap from 01/01 to 31/12, so every day of
    // the year falls in one phase: 15/03 is still RIPOSO VEGETATIVO and 16/03 is GERMOGLIAMENTO.
    // When one limit moves, its neighbour has to move with it.
    const Phase vinePhases[] = {{"RIPOSO VEGETATIVO", "01/01", "15/03"}, {"GERMOGLIAMENTO", "16/03", "30/04"},
                                {"FIORITURA", "01/05", "15/06"},         {"ALLEGAGIONE", "16/06", "31/07"},
                                {"INVAIATURA", "01/08", "31/08"},        {"MATURAZIONE", "01/09", "31/12"}};
    int order = 0;
    // Incrementing before use numbers the phases from 1 to 6 in the order of the array, so the
    // array must stay in calendar order.
    for (const Phase& p : vinePhases)
        phase(w, e.vineCrop, ++order, QString::fromUtf8(p.name), QString::fromLatin1(p.from), QString::fromLatin1(p.to));

    struct DemoPlot {
        const char* code;
        const char* name;
        qint64 farm;
        const char* variety;
        const char* surface;     // square metres of vineyard
        int planted;             // years ago
        int vines;
        const char* rent;        // yearly rent, or null when owned
    };
    // A variety must be spelled just as in the map above, because value() returns a default
    // instead of failing on an unknown name. The first two rows become plots[0] and plots[1],
    // which the crop plan links to, so new plots belong at the end.
    const DemoPlot plots[] = {
        {"A01", "Vigna Alta", fVigna, "SANGIOVESE", "14500.00", 18, 6400, nullptr},
        {"A02", "Vigna del Pozzo", fVigna, "SANGIOVESE", "8200.00", 11, 3650, nullptr},
        {"A03", "Il Poggetto", fVigna, "MERLOT", "5300.00", 9, 2350, "850.00"},
        {"A04", "Le Fonti Bianche", fFonti, "TREBBIANO TOSCANO", "9600.00", 22, 4250, nullptr},
        {"A05", "Fonte al Sasso", fFonti, "CANAIOLO NERO", "4100.00", 14, 1800, nullptr},
        {"A06", "Campo Lungo", fPiano, "SANGIOVESE", "11800.00", 7, 5200, "1400.00"},
        {"A07", "Vigna Nuova", fPiano, "MERLOT", "6000.00", 2, 2650, "700.00"},
    };
    for (const DemoPlot& p : plots) {
        const qint64 f = p.farm;
        // Company and place are not stored per plot but follow from the farm, which keeps the
        // three consistent. A06 is on fPiano and so gets companies[1] and piano; A04 is on fFonti
        // and gets companies[0] and fonti.
        const qint64 co = f == fPiano ? e.companies[1] : e.companies[0];
        const qint64 pl = f == fVigna ? colle : f == fFonti ? fonti : piano;
        const QString v = QString::fromUtf8(p.variety);
        // Piano is the one place in Montepulciano, so this flag selects town, postcode and
        // municipality code together.
        const bool montepulciano = pl == piano;
        // Two columns depend on the row's numbers. Plots older than 15 years get form 202 and the
        // others 103: A01 at 18 years gets 202, A05 at 14 gets 103. A rent makes the plot AFFITTO
        // and fills IMPORTO_A_PAGARE; a null rent makes it PROPRIETA and stores a null amount,
        // which also keeps fromLatin1 from turning the null pointer into an empty text.
        const qint64 id = plot(w, co, pl, f, code("AP"), QString::fromUtf8(p.name),
                        {{"LOCALITA", montepulciano ? "MONTEPULCIANO" : "MONTALCINO"}, {"PROVINCIA", "SI"},
                         {"CAP", montepulciano ? "53045" : "53024"},
                         {"COD_NAZIONALE_COMUNE", montepulciano ? "F592" : "M378"},
                         {"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", e.varieties.value(v)},
                         {"VARIETA_SPECIFICA", e.varieties.value(v)}, {"SUPERFICIE_CAT", p.surface},
                         {"SUPERFICIE_VITATA", p.surface}, {"N_CEPPI", p.vines}, {"ANNO_IMPIANTO", y - p.planted},
                         // As the plot editor lists them; distances in centimetres (0,9 x 2,5 m).
                         {"FORMA_ALLEVAMENTO", p.planted > 15 ? "202 = Spalliera - Cordone speronato"
                                                              : "103 = Alberello - Guyot"},
                         {"DISTANZA_VITI", "90"}, {"DISTANZA_FILARI", "250"}, {"IRRIGAZIONE", "NESSUNA"},
                         {"DATA_ATTIVAZIONE", QDate(y - p.planted, 3, 1)},
                         {"TIPO_POSSESSO", p.rent ? "AFFITTO" : "PROPRIETA"},
                         {"IMPORTO_A_PAGARE", p.rent ? QVariant(QString::fromLatin1(p.rent)) : QVariant()}});
        e.plots << id;
        // Only the plots of this loop get a PlotInfo. The olive grove is added to e.plots alone
        // and the unassigned vineyard to neither, so code that walks plotInfo, such as the
        // oenologist's visits, meets just these seven vineyards.
        e.plotInfo << PlotInfo{id, co, pl, f, e.varieties.value(v), Decimal::fromString(QString::fromLatin1(p.surface)),
                               true};
    }
    // The crop plan of Vigna Alta as the vineyard register exports it: the
    // units of Vigna Alta and Vigna del Pozzo linked to their plots, a new
    // unit not linked yet and one that left the register.
    {
        struct Unit {
            int prog, foglio;
            const char* particella;
            const char* sub;
            const char* surface;
            int vines;
            qint64 plot;   // 0: not linked
            int planted;
            bool active;
        };
        // Relies on the order of the plots array: its first two rows are Vigna Alta and Vigna del
        // Pozzo.
        const qint64 alta = e.plots[0], pozzo = e.plots[1];
        // The units of a plot have to add up to that plot. For Vigna Alta 9200 + 5300 gives its
        // 14500 square metres and 4060 + 2340 its 6400 vines; Vigna del Pozzo is a single unit
        // with the same 8200 and 3650. The planting ages match as well, so a change in either
        // table needs the same change in the other.
        const Unit units[] = {{1, 21, "00112", "", "9200.00", 4060, alta, 18, true},
                              {2, 21, "00113", "A", "5300.00", 2340, alta, 18, true},
                              {3, 22, "00045", "", "8200.00", 3650, pozzo, 11, true},
                              {4, 22, "00051", "", "2600.00", 1150, 0, 1, true},
                              {5, 23, "00007", "B", "1800.00", 800, 0, 30, false}};
        const QString company = QString::number(e.companies[0]);
        for (const Unit& u : units) {
            const int year = y - u.planted;
            // Joins the parts with dots; the empty fourth part leaves two dots side by side. Unit
            // 2 becomes the company id followed by .52037.2..21.00113.A, while unit 1, without a
            // sub, ends at .00112. The brackets around the choice are needed because + binds
            // tighter than the question mark.
            const QString key = QStringList{company, QStringLiteral("52037"), QString::number(u.prog), QString(),
                                            QString::number(u.foglio), QString::fromLatin1(u.particella)}
                                    .join(QLatin1Char('.')) +
                                (*u.sub ? QStringLiteral(".") + QString::fromLatin1(u.sub) : QString());
            // Units of the same company and planting year share a group: units 1 and 2, both 18
            // years old, get the same text, the other three get one each. The 1169 and 218 inside
            // it are the vine's common code and the register code of SANGIOVESE, so they must
            // agree with the variety set in the row below.
            const QString group = QStringLiteral("%1.52037.1169.218.250x90.%2.0").arg(company).arg(year);
            // The row is built in a variable instead of inside the insert, because linked units
            // get three more columns afterwards. Cadastral and planted surface take the same
            // value, and a unit without a sub stores null, not an empty text.
            Row row{{"CODICE", key}, {"RAGGRUPPAMENTO", group}, {"CODICE_FISCALE", "00000000109"},
                    {"COD_NAZIONALE_COMUNE", "M378"}, {"NOME_COMUNE", "MONTALCINO"}, {"SIGLA_PROV", "SI"},
                    {"NOME", QStringLiteral("VIGNA ALTA MONTALCINO 218 %1").arg(year)}, {"AZIENDA", e.companies[0]},
                    {"COD_ISTAT", 52037}, {"REF_AGGIORNAMENTO_SOFT", e.today.toString(QStringLiteral("dd.MM.yyyy")) +
                                                                      QStringLiteral(" 09:00:00")},
                    {"PROGRESSIVO_UNITA_VITATE", u.prog}, {"CODICE_VARIAZIONE_UV", 0}, {"FOGLIO", u.foglio},
                    {"PARTICELLA", u.particella}, {"SUB", *u.sub ? QVariant(QString::fromLatin1(u.sub)) : QVariant()},
                    {"SUPERFICIE_CATASTALE", u.surface}, {"CONDUZIONE", 1}, {"SESTO_IMPIANTO", "250x90"},
                    {"DISTANZA_VITI", 250}, {"DISTANZA_FILARI", 90}, {"CEPPI", u.vines}, {"ANNO_IMPIANTO", year},
                    {"DATA_IMPIANTO", QDate(year, 3, 15)}, {"FORMA_ALLEVAMENTO", 3}, {"IRRIGAZIONE", 0},
                    {"SUPERFICIE_VITATA", u.surface}, {"TIPO_COLTURA", e.vineCrop},
                    {"VARIETA_COLTURA", e.varieties.value(QStringLiteral("SANGIOVESE"))},
                    {"ID_NAZIONALE_COLTURA", kVineCommonCode}, {"VARIETA_NAZIONALE_COLTURA", 218},
                    {"ATTIVO", u.active ? "TRUE" : "FALSE"}};
            // Units 4 and 5 have no plot and leave all three columns out. Place and farm can be
            // fixed here because both linked plots lie on fVigna at colle; linking a plot of
            // another farm would need them looked up.
            if (u.plot) {
                row["APPEZZAMENTO"] = u.plot;
                row["LUOGO"] = colle;
                row["PODERE"] = fVigna;
            }
            w.insert(QStringLiteral("PIANO_COLTURALE"), row);
        }
    }

    // An olive grove, and a vineyard bought this year that still waits to be
    // assigned to one of the companies.
    e.plots << plot(w, e.companies[1], piano, fPiano, code("AP"), QStringLiteral("Oliveto del Rio"),
                    {{"LOCALITA", "MONTEPULCIANO"}, {"PROVINCIA", "SI"}, {"CAP", "53045"}, {"COD_NAZIONALE_COMUNE", "F592"},
                     {"TIPO_COLTURA", olive}, {"VARIETA_COLTURA", e.varieties.value(QStringLiteral("LECCINO"))},
                     {"VARIETA_SPECIFICA", e.varieties.value(QStringLiteral("LECCINO"))},
                     {"SUPERFICIE_CAT", "7500.00"}, {"N_CEPPI", 210}, {"ANNO_IMPIANTO", y - 30},
                     {"DATA_ATTIVAZIONE", QDate(y - 30, 1, 1)}, {"TIPO_POSSESSO", "PROPRIETA"}});
    // Completed as the plot editor completes a plot still to be assigned.
    const QString toAssign = code("AP");
    // Belongs to the placeholder company although it lies on Le Fonti's place and farm. The same
    // code goes into CODICE and SUB, which is why it was drawn once beforehand. The returned id is
    // dropped on purpose of the lists: nothing that walks e.plots or e.plotInfo meets this plot.
    plot(w, kCompanyToAssign, fonti, fFonti, toAssign, QStringLiteral("Vigna ex Bianchi"),
         {{"LOCALITA", "MONTALCINO"}, {"PROVINCIA", "SI"}, {"CAP", "53024"}, {"COD_NAZIONALE_COMUNE", "M378"},
          {"TIPO_COLTURA", e.vineCrop}, {"VARIETA_COLTURA", e.varieties.value(QStringLiteral("SANGIOVESE"))},
          {"VARIETA_SPECIFICA", e.varieties.value(QStringLiteral("SANGIOVESE"))}, {"SUPERFICIE_CAT", "3200.00"}, {"SUPERFICIE_VITATA", "3000.00"}, {"N_CEPPI", 1300},
          {"ANNO_IMPIANTO", y - 25}, {"DATA_FINE_IMPIANTO", QDate(y - 25, 3, 1)}, {"ZOOM", 18}, {"SUB", toAssign},
          {"DATA_ATTIVAZIONE", QDate(y, 1, 1) < e.today ? QDate(y, 1, 1) : e.today},
          {"TIPO_POSSESSO", "PROPRIETA"}});
}

// Ten years of a big farm: 8 companies, 200 places (every 25th given up),
// 800 farms (a third leased, every 40th sold), 3 crop types (the first one
// the vine), 30 varieties, 2000 plots (every 50th sold) and 40,000 vine-row
// pieces, 20 a plot, numbered across the place; every fifth row continues
// in the next plot of the place as a second piece.
void buildLargeLandEstate(Estate& e) {
    // Every table has its own block of ids: 5000 for companies, 6000 places, 7000 farms, 8000
    // crops, 8100 varieties, 10000 plots and 500000 row pieces. The blocks must stay where they
    // are, since the loops at the end repeat them and the large monitoring builder computes plot
    // ids from 10000 by itself.
    Writer& w = e.w;
    const int companies = 8, places = 200, farms = 800, crops = 3, varieties = 30, plots = 2000, pieces = 20;
    // Places, farms and plots all take their town from here, so a farm or plot is always in the
    // same town as its place. Place 30 gives town 6.
    auto town = [](int place) { return place % 12; };
    // The lambda returns the values of row i in the order of the column list, so a column added to
    // one has to be added at the same position in the other. This holds for all the bulk inserts
    // below.
    w.insertMany(QStringLiteral("AZIENDA"), {"ID", "CODICE", "NOME", "NOME_BREVE", "TIPO_AZIENDA", "COLORE"}, companies,
                 [](int i) {
                     return QVariantList{5000 + i, QStringLiteral("AZ%1").arg(i), QStringLiteral("Azienda %1").arg(i),
                                         QStringLiteral("AZ %1").arg(i), QStringLiteral("PROPRIA"),
                                         QStringLiteral("clGreen")};
                 });
    w.insertMany(QStringLiteral("LUOGO"),
                 {"ID", "CODICE", "NOME", "NOME_BREVE", "LOCALITA", "COD_NAZIONALE_COMUNE", "DATA_DISMISSIONE"}, places,
                 [&](int i) {
                     return QVariantList{6000 + i, QStringLiteral("L%1").arg(i), QStringLiteral("Luogo %1").arg(i),
                                         QStringLiteral("LU %1").arg(i), QStringLiteral("Comune %1").arg(town(i)),
                                         QStringLiteral("C%1").arg(town(i)),
                                         i % 25 == 0 ? QVariant(QDate(2021, 1, 1)) : noDate()};
                 });
    // Company and place both come from the row number. Because 200 places is a multiple of 8
    // companies, all farms of a place share one company: farms 5 and 205 are both on place 6005
    // and both belong to company 5005. Other counts could break this.
    w.insertMany(QStringLiteral("PODERE"),
                 {"ID", "AZIENDA", "LUOGO", "CODICE", "NOME", "TIPO_POSSESSO", "COD_NAZIONALE_COMUNE", "DATA_VENDITA"},
                 farms, [&](int i) {
                     return QVariantList{7000 + i, 5000 + i % companies, 6000 + i % places, QStringLiteral("P%1").arg(i),
                                         QStringLiteral("Podere %1").arg(i),
                                         i % 3 ? QStringLiteral("PROPRIETA") : QStringLiteral("AFFITTO"),
                                         QStringLiteral("C%1").arg(town(i % places)),
                                         i % 40 == 0 ? QVariant(QDate(2022, 1, 1)) : noDate()};
                 });
    // Only crop 0 carries the common code, which makes id 8000 the vine; e.vineCrop below has to
    // name the same id.
    w.insertMany(QStringLiteral("TIPO_COLTURA"), {"ID", "NOME", "TRATTAMENTI", "ID_TIPO_COLTURA_COMUNE"}, crops,
                 [](int i) {
                     return QVariantList{8000 + i, QStringLiteral("COLTURA %1").arg(i), QStringLiteral("TRUE"),
                                         i == 0 ? QVariant(kVineCommonCode) : QVariant()};
                 });
    // Varieties go round the crops in turn, so variety 8105 belongs to crop 8002 (5 % 3 = 2).
    w.insertMany(QStringLiteral("VARIETA_COLTURA"), {"ID", "TIPO_COLTURA", "NOME_VARIETA"}, varieties, [&](int i) {
        return QVariantList{8100 + i, 8000 + i % crops, QStringLiteral("VARIETA %1").arg(i)};
    });
    w.insertMany(QStringLiteral("APPEZZAMENTO"),
                 {"ID", "AZIENDA", "LUOGO", "PODERE", "CODICE", "NOME", "TIPO_COLTURA", "VARIETA_COLTURA",
                  "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "N_CEPPI", "DATA_ATTIVAZIONE", "DATA_VENDITA",
                  "VARIETA_SPECIFICA", "LOCALITA", "COD_NAZIONALE_COMUNE"},
                 plots, [&](int i) {
                     // Place follows from the farm, so plot 1000 is on farm 200 and therefore on
                     // place 0. Crop and variety are taken separately from the row number but
                     // still fit together, as 30 varieties is a multiple of 3 crops: plot 35 gets
                     // crop 8002 and variety 8105, which is a variety of that crop.
                     const int farm = i % farms, place = farm % places;
                     return QVariantList{10000 + i, 5000 + farm % companies, 6000 + place, 7000 + farm,
                                         QStringLiteral("A%1").arg(i), QStringLiteral("Appezzamento %1").arg(i),
                                         8000 + i % crops, 8100 + i % varieties, QStringLiteral("5000.00"),
                                         QStringLiteral("4200.00"), 1800, QDate(2014, 1, 1),
                                         i % 50 == 0 ? QVariant(QDate(2020, 6, 1)) : noDate(), 8100 + i % varieties,
                                         QStringLiteral("Comune %1").arg(town(place)),
                                         QStringLiteral("C%1").arg(town(place))};
                 });
    w.insertMany(QStringLiteral("SUBFILARE"),
                 {"ID", "AZIENDA", "LUOGO", "PODERE", "APPEZZAMENTO", "NF_LUOGO", "NF_APPEZZAMENTO", "SUB", "CODICE",
                  "NOME", "MASTER", "PIANTE", "LUNGHEZZA", "TIPO_COLTURA"},
                 plots * pieces, [&](int i) {
                     // Twenty consecutive rows make up one plot, and the farm is derived from the
                     // plot with the same formula as in the plot table, so both tables agree on
                     // farm, place and company.
                     const int plot = i / pieces, n = i % pieces, farm = plot % farms;
                     // Plots of one place are 200 numbers apart, so plot / places counts them from
                     // 0 to 9 and the place numbering runs from 1 to 200 without repeats. Row 4107
                     // is piece 7 of plot 205: the second plot of place 5, hence number 1 * 20 + 7
                     // + 1 = 28 in the place and 8 in the plot. MASTER is 0 for n = 4, 9, 14 and
                     // 19.
                     return QVariantList{500000 + i, 5000 + farm % companies, 6000 + farm % places, 7000 + farm,
                                         10000 + plot, plot / places * pieces + n + 1, n + 1, QStringLiteral("A"),
                                         QStringLiteral("F%1").arg(i), QStringLiteral("Filare %1").arg(n + 1),
                                         n % 5 == 4 ? 0 : 1, 90, QStringLiteral("110.00"), 8000 + plot % crops};
                 });
    // The lists repeat the ids just written, so that position i is row i. They also hold the
    // places given up and the farms and plots sold; code that wants only current ones has to
    // filter them. The name maps and plotInfo are not filled for the large estate.
    for (int i = 0; i < companies; ++i)
        e.companies << 5000 + i;
    for (int i = 0; i < places; ++i)
        e.places << 6000 + i;
    for (int i = 0; i < farms; ++i)
        e.farms << 7000 + i;
    for (int i = 0; i < plots; ++i)
        e.plots << 10000 + i;
    e.vineCrop = 8000;
    for (int i = 0; i < varieties; ++i)
        e.varieties.insert(QStringLiteral("VARIETA %1").arg(i), 8100 + i);
}

} // namespace

// Marks the company as PROPRIA; the address, tax data and colour come in through more.
qint64 company(Writer& w, const QString& code, const QString& name, const QString& shortName, Row more) {
    return w.insert(QStringLiteral("AZIENDA"), with({{"CODICE", code}, {"NOME", name}, {"NOME_BREVE", shortName},
                                                     {"TIPO_AZIENDA", "PROPRIA"}},
                                                    more));
}

// Takes no company: a place is tied to one only through the farms and plots on it.
qint64 place(Writer& w, const QString& code, const QString& name, const QString& shortName, Row more) {
    return w.insert(QStringLiteral("LUOGO"), with({{"CODICE", code}, {"NOME", name}, {"NOME_BREVE", shortName}}, more));
}

// Company and place are both plain qint64, so swapping them compiles and writes a wrong link.
qint64 farm(Writer& w, qint64 company, qint64 place, const QString& code, const QString& name, Row more) {
    return w.insert(QStringLiteral("PODERE"),
                    with({{"AZIENDA", company}, {"LUOGO", place}, {"CODICE", code}, {"NOME", name}}, more));
}

// Sets just the name. A vine crop has to bring kVineCommonCode in more.
qint64 cropType(Writer& w, const QString& name, Row more) {
    return w.insert(QStringLiteral("TIPO_COLTURA"), with({{"NOME", name}}, more));
}

// Has no more parameter, so these five columns are all that a phase gets. The days are stored as
// text without a year and therefore apply to every season.
qint64 phase(Writer& w, qint64 cropType, int order, const QString& name, const QString& from, const QString& to) {
    return w.insert(QStringLiteral("FASI_FENOLOGICHE"), {{"TIPO_COLTURA", cropType},
                                                         {"ORDINAMENTO", order},
                                                         {"NOME", name},
                                                         {"DA_GG_MESE", from},
                                                         {"A_GG_MESE", to}});
}

// The name goes into NOME_VARIETA, not NOME as in the other tables.
qint64 variety(Writer& w, qint64 cropType, const QString& name, Row more) {
    return w.insert(QStringLiteral("VARIETA_COLTURA"), with({{"TIPO_COLTURA", cropType}, {"NOME_VARIETA", name}}, more));
}

// Company, place and farm are stored side by side and not checked against one another here, so the
// caller has to pass a matching set, in this order.
qint64 plot(Writer& w, qint64 company, qint64 place, qint64 farm, const QString& code, const QString& name, Row more) {
    return w.insert(QStringLiteral("APPEZZAMENTO"), with({{"AZIENDA", company}, {"LUOGO", place}, {"PODERE", farm},
                                                          {"CODICE", code}, {"NOME", name}},
                                                         more));
}

// Hands over one builder for each kind of estate; buildBySize makes the choice.
void build(Estate& e) { buildBySize(e, buildDemoLandEstate, buildLargeLandEstate); }

} // namespace orv::estate::land
