/*
 * Fills the estate's database with plant protection products, fertilisers, the crops and pests
 * they are used for, and their stock movements. The small demo writes named products first and
 * keeps each one in e.products under a short key. The stock load, the supplier order and later the
 * notebook's treatments look products up by that key, so this part has to run before the
 * notebook's. The large estate writes numbered rows in bulk instead, with fixed id ranges that its
 * own documents and events, and the notebook's treatments, compute again to refer to a product.
 */
#include "ProductsEstate.h"

#include "AccountingEstate.h"
#include "LandEstate.h"
#include "MonitoringEstate.h"

#include "base/LineMoney.h"

namespace orv::estate::products {

namespace {

// Figures stay text literals until they get here, so no binary floating point comes between the
// written amount and the Decimal.
Decimal DProductsEstate(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// A cost with its VAT, at four decimals.
Decimal withVat(const Decimal& cost, const char* rate) { return (cost * (Decimal(100) + DProductsEstate(rate)) / Decimal(100)).rounded(4); }

// The season's stock of the demo: a load document of the main company from
// the usual supplier at the start of spring, and an unload of copper that
// an operator declared with the app yesterday and nobody has imported yet.
void stockMovements(Estate& e) {
    // The first company and first supplier are read by index below, so both lists must hold
    // something. With either one empty the copper unload is left out as well.
    if (e.companies.isEmpty() || e.suppliers.isEmpty())
        return;
    Writer& w = e.w;
    QDate day(e.today.year(), 3, 1);
    // In January and February the first of March is still to come, and a load dated in the future
    // would make no sense. On 10 January the document is dated 11 November of the year before.
    if (day > e.today)
        day = e.today.addDays(-60);
    // Drawn once, outside the loop: the shared internal number is what makes the separate rows one
    // document.
    const QString internal = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    Decimal taxable, tax;
    // One line of the load: the product's key in e.products, the quantity in the product's own
    // unit, and the VAT rate in percent.
    struct Load {
        const char* key;
        const char* qty;
        const char* rate;
    };
    const Load loads[] = {{"RAME", "20", "22"}, {"ZOLFO", "50", "22"}, {"SISTEMICO", "10", "22"}, {"PENCO", "5", "22"},
                          {"BOTRITE", "5", "22"}, {"BICARBONATO", "20", "22"}, {"NPK", "1000", "4"},
                          {"ORGANICO", "2000", "4"}};
    // The lines are gone through twice because every row repeats the totals of the whole document,
    // which must be known before the first row is written. Here 1271.00 at 22% and 1490.00 at 4%
    // give 2761.00 taxable, 339.22 tax and 3100.22 in total.
    DocumentMoney money;
    for (const Load& l : loads) {
        const ProductInfo p = e.products.value(QString::fromLatin1(l.key));
        money.add(LineMoney::priced(p.unitCost, DProductsEstate(l.qty)).amount(), DProductsEstate(l.rate));
    }
    taxable = money.taxable();
    tax = money.tax();
    for (const Load& l : loads) {
        const ProductInfo p = e.products.value(QString::fromLatin1(l.key));
        // value() gives a default ProductInfo for a key that was not registered. A line without a
        // product id is left out, as it would point at no product.
        if (!p.id)
            continue;
        // The registration number decides the column that receives the product id: the
        // phytosanitary products have one and go to FITO, while NPK and ORGANICO have none and go
        // to FERTI. Writing the id to the wrong column would point it at a row of the other table.
        accounting::documentLine(
            w, e.companies[0], QStringLiteral("CARICO MAG"), 1, day, e.suppliers[0],
            with(LineMoney::priced(p.unitCost, DProductsEstate(l.qty)).columns(DProductsEstate(l.rate)),
                 {{p.registration ? "FITO" : "FERTI", p.id}, {"AZIONE", "+ CARICO"}, {"NUMERO_DOC_INTERNO", internal},
                  {"CAUSALE", 905}, {"PAGAMENTO", 901},
                  {"NR_DOC_FINALE", "1"}, {"DESCRIZIONE_ART", p.name}, {"UM", p.unit},
                  {"TOTALE_IMPONIBILE_DOC", taxable.toString(2)}, {"TOTALE_IMPOSTA_DOC", tax.toString(2)},
                  {"TOTALE_DOCUMENTO", (taxable + tax).toString(2)}}));
    }
    const ProductInfo copper = e.products.value(QStringLiteral("RAME"));
    // The event sets no TP_IMPORTATO, and this is what leaves it waiting to be imported; the large
    // estate writes SI there for the imported ones. The quantity is positive although the event
    // takes stock out.
    if (!e.appUsers.isEmpty() && copper.id)
        monitoring::event(w, QDateTime(e.today.addDays(-1), QTime(17, 30)), 701, e.appUsers[0],
                          {{"FITOFARMACO", copper.id}, {"QUANTITA", "2.000"},
                           {"NOTE", QStringLiteral("Scarico magazzino per trattamento in Vigna Alta")}});
}

// A supplier order of the main company sent two weeks ago for the coming
// treatments (lines that do not move stock, the usual payment term).
void supplierOrder(Estate& e) {
    // Same precondition as the stock load: the first company and the first supplier are read by
    // index.
    if (e.companies.isEmpty() || e.suppliers.isEmpty())
        return;
    Writer& w = e.w;
    const QDate day = e.today.addDays(-14);
    // A number of its own, so that the order's lines never join those of the load document.
    const QString internal = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    struct Line {
        const char* key;
        const char* qty;
    };
    const Line lines[] = {{"RAME", "15"}, {"ZOLFO", "25"}};
    // Totals first, as for the load: 15 x 9.80 and 25 x 2.40 make 207.00 taxable, 45.54 tax and
    // 252.54 in total.
    DocumentMoney money;
    for (const Line& l : lines) {
        const ProductInfo p = e.products.value(QString::fromLatin1(l.key));
        money.add(LineMoney::priced(p.unitCost, DProductsEstate(l.qty)).amount(), DProductsEstate("22"));
    }
    const Decimal taxable = money.taxable(), tax = money.tax();
    for (const Line& l : lines) {
        const ProductInfo p = e.products.value(QString::fromLatin1(l.key));
        if (!p.id)
            continue;
        // FITO and the 22% rate are fixed here because both ordered products are phytosanitary. A
        // fertiliser added to the lines would need the FERTI column and its own rate, as in the
        // load. NON MOVIMENTA keeps the ordered quantities out of the stock.
        Row row = with(LineMoney::priced(p.unitCost, DProductsEstate(l.qty)).columns(DProductsEstate("22")),
               {{"FITO", p.id}, {"AZIONE", "NON MOVIMENTA"}, {"NUMERO_DOC_INTERNO", internal},
                {"RIFERIMENTO", QStringLiteral("ORDFOR ") + day.toString(QStringLiteral("dd/MM/yyyy"))},
                {"CAUSALE", 902}, {"PAGAMENTO", 902}, {"UM", p.unit},
                {"TOTALE_IMPONIBILE_DOC", taxable.toString(2)}, {"TOTALE_IMPOSTA_DOC", tax.toString(2)},
                {"TOTALE_DOCUMENTO", (taxable + tax).toString(2)},
                {"NOTE", QStringLiteral("Consegna presso il magazzino aziendale")}});
        // Without operators the column is left out of the row, and the order is still written.
        if (!e.operators.isEmpty())
            row.insert(QStringLiteral("OPERATORE"), e.operators[0]);
        accounting::documentLine(w, e.companies[0], QStringLiteral("ORDINE A FOR"), 1, day, e.suppliers[0], row);
    }
}

// Sample products: names and registration numbers are made up for the demo.
void buildDemoProductsEstate(Estate& e) {
    Writer& w = e.w;
    // The figures are kept as text because the same literal serves twice: written as it stands to
    // the database, and parsed into the ProductInfo for later calculations.
    struct Phyto {
        const char* key;
        const char* code;
        // The crop uses and the treatments refer to the product by this number as well as, or
        // instead of, its row id, so it must be unique in the table.
        int registration;
        const char* name;
        const char* ingredient;
        const char* pest;
        // Days a treatment stays effective, written to TEMPO_DI_COPERTURA of the crop use.
        int coverage;
        const char* dose;       // kg or l per hectare
        const char* cost;       // per kg or l
        const char* copper;     // grams of copper per 100 g
        const char* unit;
    };
    const Phyto phyto[] = {
        {"RAME", "FT01", 99101, "CUPROSAN 35 WG (ESEMPIO)", "RAME OSSICLORURO", "PERONOSPORA", 7, "2.000", "9.80", "35", "KG"},
        {"ZOLFO", "FT02", 99102, "ZOLFOVIT 80 WG (ESEMPIO)", "ZOLFO", "OIDIO", 8, "5.000", "2.40", "0", "KG"},
        {"SISTEMICO", "FT03", 99103, "PERONEX GOLD (ESEMPIO)", "METALAXIL-M + RAME", "PERONOSPORA", 12, "2.500",
         "21.50", "10", "KG"},
        {"PENCO", "FT04", 99104, "OIDIOSTOP 10 EC (ESEMPIO)", "PENCONAZOLO", "OIDIO", 12, "0.350", "58.00", "0", "LT"},
        {"BOTRITE", "FT05", 99105, "BOTRIFEN 50 WG (ESEMPIO)", "FENEXAMID", "BOTRITE", 14, "1.200", "64.00", "0", "KG"},
        {"BICARBONATO", "FT06", 99106, "KARBIO (ESEMPIO)", "POTASSIO BICARBONATO", "OIDIO", 4, "4.000", "6.50", "0",
         "KG"},
    };
    // value(0) gives 0 on an empty list, where an index would fail; the zero is then written as a
    // null FORNITORE.
    const qint64 supplier = e.suppliers.value(0);
    // Authorised until the end of the third year from now.
    const QDate authorisedUntil(e.today.year() + 3, 12, 31);
    int label = 0;
    for (const Phyto& p : phyto) {
        ProductInfo info;
        info.registration = p.registration;
        info.name = QString::fromUtf8(p.name);
        info.ingredient = QString::fromUtf8(p.ingredient);
        info.pest = QString::fromUtf8(p.pest);
        info.unit = QString::fromUtf8(p.unit);
        info.dosePerHa = DProductsEstate(p.dose);
        info.unitCost = DProductsEstate(p.cost);
        info.copperPer100 = DProductsEstate(p.copper);
        info.coverageDays = p.coverage;
        // The other fields of info are filled beforehand because the row is built from them; the
        // id exists only once the row is inserted. The cost with VAT is derived from the unit
        // cost: 9.80 at 22% becomes 11.9560.
        info.id = phytoProduct(w, QString::fromUtf8(p.code), p.registration, info.name, info.ingredient,
                               {{"PRODUTTORE", "Produttore di esempio"}, {"STATO_AMMINISTRATIVO", "Autorizzato"},
                                {"FORNITORE", supplier ? QVariant(supplier) : QVariant()}, {"COSTO", p.cost},
                                {"ALIVA", "22.00"}, {"COSTO_CON_IVA", withVat(info.unitCost, "22").toString(4)},
                                {"SCADENZA_AUTORIZZAZIONE", authorisedUntil}, {"ETICHETTA", 41001 + label++},
                                {"UM_FITO", p.unit}, {"AVVERSITA", p.pest},
                                {"GRAMMI_RAME_PER_100G_PRODOTTO", p.copper}, {"GIACENZA_INIZIALE", "25.000"},
                                {"BIO_CONSENTITO", info.copperPer100.sign() > 0 || info.ingredient == "ZOLFO"
                                                       ? "TRUE" : "FALSE"}});
        // The use is tied to the product by registration number, not by row id. It also carries
        // the vine's common code next to the estate's own crop id.
        cropUse(w, p.registration, e.vineCrop, p.coverage, info.pest,
                {{"TIPO_COLTURA_ID_COMUNE", land::kVineCommonCode}, {"DOSE_HA_MAX", p.dose},
                 {"INTERVALLO_SICUREZZA", 21}, {"TEMPO_DI_RIENTRO", 1}, {"N_MAX_INTERVENTI_ANNO", 6},
                 {"UM_FITO", p.unit}});
        // Registered only now that the id is known, since the map holds a copy and later changes
        // to info would not reach it.
        e.products.insert(QString::fromLatin1(p.key), info);
    }
    struct Ferti {
        const char* key;
        const char* name;
        const char* n;
        const char* p;
        const char* k;
        const char* dose;
        const char* cost;
    };
    const Ferti ferti[] = {
        {"NPK", "CONCIME NPK 12-12-17 (ESEMPIO)", "12", "12", "17", "300.000", "0.85"},
        {"ORGANICO", "LETAME PELLETTATO (ESEMPIO)", "3", "3", "3", "800.000", "0.32"},
    };
    for (const Ferti& f : ferti) {
        // The registration is left unset on purpose of the later tests: the stock load and the
        // notebook take a product without one for a fertiliser.
        ProductInfo info;
        info.name = QString::fromUtf8(f.name);
        // The composition as the fertiliser editor writes it, with the
        // percentages and the units per kilogram.
        const QString npk = QStringLiteral("%1 - %2 - %3").arg(QString::fromLatin1(f.n), QString::fromLatin1(f.p),
                                                               QString::fromLatin1(f.k));
        // The prefix is for the treatment rows, which copy this text as the active ingredient; the
        // fertiliser's own row gets the bare composition, such as 12 - 12 - 17.
        info.ingredient = QStringLiteral("N-P-K ") + npk;
        // Treatments copy this into AVVERSITA when no other pest is given, so a fertiliser's rows
        // show this word there.
        info.pest = QStringLiteral("FERTILIZZANTE");
        info.unit = QStringLiteral("KG");
        info.dosePerHa = DProductsEstate(f.dose);
        info.unitCost = DProductsEstate(f.cost);
        // Turns a percentage into the share of a kilogram: 12 becomes 0.1200. Rounding to two
        // decimals loses nothing for whole percentages, but 12.5 would not keep its last digit.
        const auto perUnit = [](const char* percent) { return (DProductsEstate(percent) / Decimal(100)).rounded(2).toString(4); };
        info.id = fertiliser(w, info.name, npk,
                             {{"UM", "KG"}, {"COSTO", f.cost}, {"ALIVA", "4.00"},
                              {"COSTO_CON_IVA", withVat(info.unitCost, "4").toString(4)},
                              {"AZOTO_PERC", f.n}, {"FOSFORO_PERC", f.p}, {"POTASSIO_PERC", f.k},
                              {"AZOTO_QTA_UM", perUnit(f.n)}, {"FOSFORO_QTA_UM", perUnit(f.p)},
                              {"POTASSIO_QTA_UM", perUnit(f.k)}, {"GIACENZA_INIZIALE", "2000.000"},
                              {"FASE_UTILIZZO", "PRE-FIORITURA"}, {"BIO_CONSENTITO", "TRUE"},
                              {"TIPO_FERTILIZZANTE", "SPAGLIO"}, {"CON_ATOMIZZATORE", "FALSE"},
                              {"PERC_RICARICO", "20.00"}, {"DOSE_HA_MAX", f.dose}});
        e.products.insert(QString::fromLatin1(f.key), info);
    }
    // The vine's pests and diseases the products are used against, and a few more.
    for (const char* name : {"PERONOSPORA", "OIDIO", "BOTRITE", "TIGNOLETTA", "CICALINA"})
        pest(w, e.vineCrop, QString::fromUtf8(name));
    // Both read e.products by key, so they must follow the two loops above; run earlier, they
    // would find no product and write no lines.
    stockMovements(e);
    supplierOrder(e);
}

// 40 products, each used on the three crop types with its coverage days,
// with ten years of their own movements: load and unload lines of
// documents (and orders, which move nothing) and unloads declared with the
// app, a quarter of them neither imported nor cancelled. The treatments
// that use the products come with the notebook's part.
void buildLargeProductsEstate(Estate& e) {
    Writer& w = e.w;
    w.insertMany(QStringLiteral("FITOFARMACI"),
                 {"ID", "CODICE", "NUMERO_REGISTRAZIONE", "DESCRIZIONE", "PRINCIPIO_ATTIVO", "GIACENZA_INIZIALE", "UM_FITO"},
                 40, [](int i) {
                     // Ids 600000 to 600039 and registrations 10000 to 10039 run in step. The rows
                     // below and the notebook's treatments rebuild them from i % 40, so the count
                     // and the bases must change together everywhere.
                     return QVariantList{600000 + i, QStringLiteral("F%1").arg(i), 10000 + i,
                                         QStringLiteral("PRODOTTO %1").arg(i), QStringLiteral("principio"),
                                         QStringLiteral("100.000"), QStringLiteral("KG")};
                 });
    // The first crop type is the vine of the national list.
    w.insertMany(QStringLiteral("FITO_COLTURA"),
                 {"ID", "FITO_NREG", "TIPO_COLTURA", "TEMPO_DI_COPERTURA", "AVVERSITA", "TIPO_COLTURA_ID_COMUNE"}, 120,
                 [](int i) {
                     // The 120 rows are 40 products times 3 crops: i % 40 picks the product and i
                     // / 40 the crop. Row 85 is product 10005 on crop 8002, with 7 + 5 = 12 days
                     // of coverage.
                     return QVariantList{610000 + i, 10000 + i % 40, 8000 + i / 40, 7 + i % 10,
                                         QStringLiteral("AVVERSITA %1").arg(i % 6),
                                         i / 40 == 0 ? QVariant(land::kVineCommonCode) : QVariant()};
                 });
    w.insertMany(QStringLiteral("FERTILIZZANTI"), {"ID", "DESCRIZIONE", "COMPOSIZIONE_NPK", "GIACENZA_INIZIALE", "UM"}, 10,
                 [](int i) {
                     return QVariantList{620000 + i, QStringLiteral("CONCIME %1").arg(i), QStringLiteral("10 - 10 - 10"),
                                         QStringLiteral("500.000"), QStringLiteral("KG")};
                 });
    // The lists' sizes are divisors in the rows below, and an empty one would mean a division by
    // zero. The products written so far remain.
    if (e.companies.isEmpty() || e.suppliers.isEmpty() || e.appUsers.isEmpty())
        return;
    const int companies = int(e.companies.size()), suppliers = int(e.suppliers.size()), users = int(e.appUsers.size());
    w.insertMany(QStringLiteral("DOCUMENTI_GEST"),
                 {"ID", "NUMERO_DOC_INTERNO", "TIPO_DOC", "AZIENDA", "ANNO", "DATA_DOC", "NUMERO_DOC", "CLI_FOR", "FITO",
                  "QUANTITA_ART", "UM", "AZIONE", "PAGAMENTO", "CAUSALE"},
                 20000, [&](int i) {
                     const QDate day = e.today.addDays(-(i % 3650));
                     // The two cases cannot meet, as a multiple of 10 is even and i % 4 == 3 is
                     // odd. A tenth of the rows are orders, a quarter unloads and the other 65%
                     // loads.
                     const bool order = i % 10 == 0, unload = i % 4 == 3;
                     return QVariantList{700000 + i, QStringLiteral("P%1").arg(i / 3),
                                         order ? QStringLiteral("ORDINE A FOR")
                                               : unload ? QStringLiteral("SCARICO MAG") : QStringLiteral("DDT FOR"),
                                         e.companies[i % companies], day.year(), day, i / 3, e.suppliers[i % suppliers],
                                         600000 + i % 40, QStringLiteral("25.000"), QStringLiteral("KG"),
                                         order ? QStringLiteral("NON MOVIMENTA")
                                               : unload ? QStringLiteral("- SCARICO") : QStringLiteral("+ CARICO"),
                                         902, order ? 902 : 900};
                 });
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "FITOFARMACO", "QUANTITA",
                  "TP_IMPORTATO", "DATA_ELIMINAZIONE"},
                 30000, [&](int i) {
                     // Spreads the events over ten years of days, between 6:00 and 17:59; row 30
                     // falls thirty days ago at 12:30.
                     const QDateTime when(e.today.addDays(-(i % 3650)), QTime(6 + i % 12, i % 60));
                     const qint64 user = e.appUsers[i % users];
                     // Every fourth row has no TP_IMPORTATO. The cancelled rows, with i % 20 == 1,
                     // also have i % 4 == 1 and so are imported ones; this keeps the open unloads
                     // at exactly a quarter, 7500 of 30000. The nulls carry the type of their
                     // column.
                     return QVariantList{1300000 + i, when, 701, user, user, 1, 600000 + i % 40, QStringLiteral("1.500"),
                                         i % 4 ? QVariant(QStringLiteral("SI")) : QVariant(QMetaType(QMetaType::QString)),
                                         i % 20 == 1 ? QVariant(when.addDays(1)) : QVariant(QMetaType(QMetaType::QDateTime))};
                 });
}

} // namespace

// Returns the id of the new row, which treatments and document lines store in their FITOFARMACO
// and FITO columns.
qint64 phytoProduct(Writer& w, const QString& code, int registration, const QString& name,
                    const QString& activeIngredient, Row more) {
    return w.insert(QStringLiteral("FITOFARMACI"),
                    with({{"CODICE", code}, {"NUMERO_REGISTRAZIONE", registration}, {"DESCRIZIONE", name},
                          {"PRINCIPIO_ATTIVO", activeIngredient}},
                         more));
}

// Takes the registration number, not the id phytoProduct returns; both are integers, so the
// compiler would accept either.
qint64 cropUse(Writer& w, int registration, qint64 cropType, int coverageDays, const QString& pest, Row more) {
    return w.insert(QStringLiteral("FITO_COLTURA"),
                    with({{"FITO_NREG", registration}, {"TIPO_COLTURA", cropType}, {"TEMPO_DI_COPERTURA", coverageDays},
                          {"AVVERSITA", pest}},
                         more));
}

qint64 pest(Writer& w, qint64 cropType, const QString& name, Row more) {
    return w.insert(QStringLiteral("AVVERSITA"), with({{"TIPO_COLTURA", cropType}, {"NOME", name}}, more));
}

// Expects the bare composition, without the N-P-K prefix that the demo keeps in its ProductInfo.
qint64 fertiliser(Writer& w, const QString& name, const QString& npk, Row more) {
    return w.insert(QStringLiteral("FERTILIZZANTI"), with({{"DESCRIZIONE", name}, {"COMPOSIZIONE_NPK", npk}}, more));
}

// Companies, suppliers, operators, app users and, for the demo, the vine crop must be in the
// estate already: the rows here refer to them, and movements are skipped when the companies or
// suppliers are missing.
void build(Estate& e) { buildBySize(e, buildDemoProductsEstate, buildLargeProductsEstate); }

} // namespace orv::estate::products
