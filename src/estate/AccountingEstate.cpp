/*
 * Writes the bookkeeping rows of an estate's database: document lines, instalments, stock items,
 * fuel allotments, nursery plants and financing plans. In the small data set each priced document
 * goes through one routine, which works out its money, writes its lines and then derives its
 * instalments from the payment term. Financing plans are worked out first as objects and then
 * written row by row. The large data set skips those routines and computes each row from its index
 * in bulk inserts. Rows that belong together share an internal number drawn from one generator,
 * and the Estate passed around supplies the writer, today's date and the ids of companies, parties
 * and machines.
 */
#include "AccountingEstate.h"

#include "MonitoringEstate.h"

#include "accounting/duedates/DueDateEngine.h"
#include "accounting/loans/LoanPlan.h"
#include "base/LineMoney.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"

namespace orv::estate::accounting {

namespace {

// Items of the account's own list that the dashboard reads.
constexpr int kDiesel = 910;
// The large data set writes this number and the maintenance one as the literals 904 and 913, so a
// change here has to be made there too.
constexpr int kSpareParts = 904;
constexpr int kMaintenance = 913;

// Reads Latin-1 text, which is enough for digits, sign and point. Amounts start as text so that a
// price such as 1.0500 never passes through a binary floating-point number.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// One line as its caller words it. The text members are borrowed pointers: literals live for the
// whole program, but any other buffer must outlive the call to document(). An item or equipment of
// 0 means none and is stored as null.
struct Line {
    int item;
    const char* description;
    const char* qty;
    const char* price;
    // From here on the members have defaults, so a short initializer stops after the price and
    // gets no equipment, rate 22 and unit QTA.
    qint64 equipment = 0;
    const char* rate = "22";
    const char* unit = "QTA";
};

// What a document carries besides its lines: payment term (its due dates
// come from the term through the due-date engine) and notes.
struct DocExtra {
    // 0 means no payment term: PAGAMENTO is stored as null and the document gets no instalments.
    int payment = 901;
    QString notes{};
    // Goes in front of the number in NR_DOC_FINALE, so series A and number 7 give A7. When empty,
    // the final number is the plain number and SESSIONALE is null.
    QString series{};
};

// Looks for FOR anywhere in the type, in capitals, so FATTURA FOR and NOTA CREDITO FOR match while
// FATTURA and DDT do not. The answer sets both the reason (900 or 901) and the direction of the
// stock movement.
bool isSupplierType(const QString& type) { return type.contains(QLatin1String("FOR")); }

// One document with its lines and its instalments; the id of its first
// line comes back.
qint64 document(Estate& e, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                const QList<Line>& lines, const DocExtra& x, bool paid) {
    // Drawn once per document and written on each line and each instalment; it is what ties them
    // together, since plain numbers repeat across types and years.
    const QString internal = QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    // The document's money as the document form makes it.
    DocumentMoney money;
    // The lines are gone through twice. This first pass only adds up the money, because each line
    // written in the second pass already carries the totals of the whole document.
    for (const Line& l : lines)
        money.add(LineMoney::priced(D(l.price), D(l.qty)).amount(), D(l.rate),
                  D(l.rate) == Decimal() ? QStringLiteral("ESENTE") : QString());
    const Decimal taxable = money.taxable(), tax = money.tax(), total = money.total();
    // Compares whole type names, so a type outside these three is written as NON MOVIMENTA even if
    // it contains one of them.
    const bool movesStock = type == QLatin1String("FATTURA") || type == QLatin1String("FATTURA FOR") ||
                            type == QLatin1String("DDT");
    qint64 first = 0;
    for (const Line& l : lines) {
        // A zero rate must come with an exemption code. The same test is made in the totals pass
        // above, and the two have to agree or the lines would not match the document's totals.
        const bool exempt = D(l.rate) == Decimal();
        // The line's money through the one routine of a line's money.
        const Row money = LineMoney::priced(D(l.price), D(l.qty)).columns(D(l.rate), exempt ? QStringLiteral("ESENTE") : QString());
        // The money columns are merged with the descriptive ones into one row. Optional values
        // become null rather than 0 or empty text, so that a line without an item or a machine
        // does not point at a row with id 0.
        const qint64 id = documentLine(e.w, company, type, number, day, party, with(money,
                     {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", x.series + QString::number(number)},
                      {"SESSIONALE", x.series.isEmpty() ? QVariant() : QVariant(x.series)},
                      {"PAGAMENTO", x.payment ? QVariant(x.payment) : QVariant()},
                      {"CAUSALE", isSupplierType(type) ? 900 : 901}, {"NOTE", x.notes.isEmpty() ? QVariant() : QVariant(x.notes)},
                      {"ARTICOLO", l.item ? QVariant(l.item) : QVariant()},
                      {"ATTREZZATURA", l.equipment ? QVariant(l.equipment) : QVariant()},
                      {"DESCRIZIONE_ART", l.description}, {"UM", l.unit},
                      {"TOTALE_IMPONIBILE_DOC", taxable.toString(2)}, {"TOTALE_IMPOSTA_DOC", tax.toString(2)},
                      {"TOTALE_DOCUMENTO", total.toString(2)},
                      {"AZIONE", !movesStock ? "NON MOVIMENTA" : isSupplierType(type) ? "+ CARICO" : "- SCARICO"}}));
        // Ids are taken to be non-zero, so 0 marks that no line has been written yet. A document
        // without lines returns 0.
        if (!first)
            first = id;
    }
    // The due dates through the one engine, from the document's term.
    if (x.payment && ::orv::accounting::hasDueDates(type)) {
        // The term is looked up by id within the account. If no row is found the list of
        // instalments stays empty, and the document is kept without due dates.
        const QList<QVariantMap> terms = DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT GG_MESE, FINE_MESE, PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, PERC_60GG, PERC_90GG, "
                           "PERC_120GG FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), e.w.account()}, {QStringLiteral("ID"), x.payment}});
        const QList<::orv::accounting::DueInstalment> rows =
            terms.isEmpty() ? QList<::orv::accounting::DueInstalment>{}
                            : ::orv::accounting::dueInstalments(day, total, ::orv::accounting::DueDateTerm::fromRow(terms.first()));
        // k counts from 0 while the label counts from 1, so three instalments read Rata 1/3, Rata
        // 2/3 and Rata 3/3.
        for (int k = 0; k < rows.size(); ++k) {
            const QDate due = rows[k].due;
            // The paid flag alone does not settle an instalment: its own due date must also lie
            // before today. With paid set, an instalment due yesterday gets its due date as
            // payment date, while one due today or later stays open.
            instalment(e.w, company, type, number, day, party, due, rows[k].amount.toString(4),
                       {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", x.series + QString::number(number)},
                        {"PAGAMENTO", x.payment}, {"NUMERO_RATA", QStringLiteral("Rata %1/%2").arg(k + 1).arg(rows.size())},
                        {"DES_RATA", rows[k].label}, {"TIPO_SCADENZA", ::orv::accounting::dueKind(type)},
                        {"DATA_PAGAMENTO", paid && due < e.today ? QVariant(due) : noDate()}});
        }
    }
    return first;
}

// Diesel every month, a tractor service, the sale of the grapes; the
// last service is still to be paid.
void buildLoans(Estate& e);

// The order of the steps matters: the grape documents take the first numbers of their types, and
// the later invoice and delivery note choose their number and date by them. The fuel allotments
// rely on the item used by the diesel invoices.
void buildDemo(Estate& e) {
    // Suppliers 0 and 1, customers 0 and 1 and machine 0 are indexed directly further down, so the
    // check comes before the first write. If it fails nothing is written, the loans included.
    if (e.suppliers.size() < 2 || e.customers.size() < 2 || e.machines.isEmpty())
        return;
    const qint64 main = e.companies.value(0);
    // The bank and e-invoice data that the company's documents print.
    e.w.update(QStringLiteral("AZIENDA"),
               {{"PEC", "vignaalta@pec.example"}, {"CODICE_SDI", "M5UXCR1"}, {"CODICE_FISCALE", "00000000109"},
                {"BANCA", "Banca Agricola Senese"}, {"FILIALE", "Montalcino"}, {"IBAN", "IT60X0542811101000000123456"}},
               QStringLiteral("ID"), main);
    // Terms and reasons of the account's own beside the system ones.
    e.w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "BB 30% Acconto  - Rimanente :  30 DF"}, {"NRATE", 2},
                                             {"FINE_MESE", "N"}, {"PERC_ACCONTO", "30"}, {"PERC_30GG", "70"}});
    // This term is given by a fixed day and month in GG_MESE and has no percentages, unlike the
    // one above, whose 30 and 70 add up to 100.
    e.w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "Data Fissa 15 NOVEMBRE"}, {"NRATE", 1},
                                             {"GG_MESE", "15/11"}});
    e.w.insert(QStringLiteral("CAUSALI"), {{"DESCRIZIONE", "OMAGGIO"}});
    e.w.insert(QStringLiteral("CAUSALI"), {{"DESCRIZIONE", "CAMPIONATURA"}});
    const qint64 consorzio = e.suppliers[0], officina = e.suppliers[1];
    // One counter runs through the diesel invoices and on to the workshop's, so the supplier
    // invoices written here never share a number.
    int number = 1;
    const int season = lastHarvestYear(e.today);
    // One invoice on the 5th of each month, from January of the season up to today. With season
    // 2024 and today 20 March 2025 that makes 15 invoices, numbered 1 to 15.
    for (QDate day(season, 1, 5); day <= e.today; day = day.addMonths(1)) {
        // The last day of the month after the invoice: 5 January 2024 goes to 1 January, then 1
        // March, then back one day to 29 February. This date only decides the paid flag; the
        // stored due dates come from the term, and document() checks those against today again.
        const QDate due = QDate(day.year(), day.month(), 1).addMonths(2).addDays(-1);
        document(e, main, QStringLiteral("FATTURA FOR"), number++, day, consorzio,
                 {{kDiesel, "GASOLIO AGRICOLO", "400.000", "1.0500", 0, "22", "LT"}}, {901}, due < e.today);
    }
    const qint64 tractor = e.machines[0];
    const QDate service = e.today.addDays(-21);
    // Both lines name the tractor, so the cost can be traced to the machine: 2 x 38.50 and 260.00
    // make 337.00 before tax. The id of the first line is kept because the alert below points at
    // it, and the false leaves the instalments open.
    const qint64 serviceId = document(e, main, QStringLiteral("FATTURA FOR"), number++, service, officina,
             {{kSpareParts, "FILTRI OLIO E GASOLIO", "2.000", "38.50", tractor, "22", "PZ"},
              {kMaintenance, "TAGLIANDO 500 ORE", "1.000", "260.00", tractor}},
             {901}, false);
    // The payment's deadline, of a type of the account's own.
    const qint64 paymentType =
        e.w.insert(QStringLiteral("TIPO_ALERT"), {{"ID", e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID"))},
                                                  {"NOME", "PAGAMENTO"}, {"GG_PRIMA", 10}, {"TABELLA", "DOCUMENTI_GEST"},
                                                  {"GG_ULTIMO_ALERT", 3}});
    // The deadline is 9 days ahead, one less than the GG_PRIMA of 10 set on its type. Both dates
    // move with today, so this relation holds on whatever day the data is built.
    monitoring::alert(e.w, main, QStringLiteral("DOCUMENTI_GEST"), serviceId, QStringLiteral("PAGAMENTO"),
                      QStringLiteral("Fattura Officina Meccanica Betti"), e.today.addDays(9),
                      {{"ID_TIPO_ALERT", paymentType}});
    const QDate sale(season, 10, 15);
    // When 15 October of the season is still to come, neither grape document is written, and the
    // numbering further down allows for that.
    if (sale <= e.today) {
        // The grapes go to the cooperative cellar with a transport document,
        // then the invoice.
        const QList<Line> grapes = {{0, "UVE SANGIOVESE ROSSO DI MONTALCINO", "150.000", "160.00", 0, "22", "QLI"}};
        // The delivery is dated 25 September, 20 days before the invoice. Payment term 0 keeps it
        // without instalments, and documents of this type count from 1 on their own, apart from
        // the invoices.
        document(e, main, QStringLiteral("DDT"), 1, sale.addDays(-20), e.customers[0], grapes,
                 {0, QStringLiteral("Consegna in cantina sociale, conferimento vendemmia %1").arg(season)}, false);
        document(e, main, QStringLiteral("FATTURA"), 1, sale, e.customers[0], grapes,
                 {901}, true);
    }
    // An item kept in stock: its initial stock, a load from the cooperative,
    // an unload to the vineyard and an unload recorded with the app that no
    // document holds yet.
    const qint64 pellet = item(e.w, QStringLiteral("CONC-PELLET"), QStringLiteral("CONCIME ORGANICO PELLET"),
                               {{"UM", "KG"}, {"PREZZO", "0.90"}, {"COSTO", "0.62"}, {"ALIQUOTA_IVA", "4"},
                                {"CATEGORIA", "CONCIMI"}, {"ABILITA_MAGAZZINO", "TRUE"}, {"VEDI_SU_APP", "TRUE"},
                                {"GIACENZA_INIZIALE", "200"}});
    const QDate loadDay = e.today.addDays(-40);
    // Writes a single line straight through documentLine(), so these stock movements have no
    // document totals, payment term or instalments. Each call draws its own internal number, which
    // keeps the load and the unload separate documents although both are number 1.
    const auto stockLine = [&](const QString& type, const QDate& day, qint64 party, const char* qty, const char* action) {
        documentLine(e.w, main, type, 1, day, party,
                     with(LineMoney::priced(D("0.62"), D(qty)).columns(D("4")),
                          {{"NUMERO_DOC_INTERNO", QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")))},
                           {"NR_DOC_FINALE", "1"}, {"ARTICOLO", pellet},
                           {"DESCRIZIONE_ART", "CONCIME ORGANICO PELLET - SACCHI DA 25 KG"}, {"UM", "KG"},
                           {"AZIONE", action}}));
    };
    // With the initial 200 kg, the two document lines bring the stock to 200 + 500 - 300 = 400 kg.
    // The 75 kg of the app event are in no document line and so are not part of that figure.
    stockLine(QStringLiteral("CARICO MAG"), loadDay, consorzio, "500", "+ CARICO");
    // Dated 15 days after the load, so the stock never falls below zero: the initial 200 kg alone
    // would not cover 300.
    stockLine(QStringLiteral("SCARICO MAG"), e.today.addDays(-25), e.customers[0], "300", "- SCARICO");
    if (!e.appUsers.isEmpty())
        monitoring::event(e.w, QDateTime(e.today.addDays(-4), QTime(8, 20)), 701 /* app unload */,
                          e.appUsers[0],
                          {{"LUOGO", e.places.isEmpty() ? QVariant() : QVariant(e.places[0])},
                           {"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", pellet}, {"QUANTITA", "75.000"},
                           {"NOTE", "Concimazione filari giovani"}});
    // Wine and oil to the wine shop, paid in three instalments at month end.
    QDate shop = e.today.addDays(-10);
    // This invoice takes number 2 when the grapes have number 1, so it must not be dated earlier.
    // If today is 20 October, ten days back is 10 October, and the date is moved up to the 15th.
    if (sale <= e.today && shop < sale)
        shop = sale;
    // Mixes two tax rates in one document: the wines and cases come to 1740 + 1824 + 65 = 3629.00
    // at 22, the oil to 840.00 at 4. The true only settles instalments already past due.
    document(e, main, QStringLiteral("FATTURA"), sale <= e.today ? 2 : 1, shop, e.customers[1],
             {{0, "ROSSO DI MONTALCINO DOC - BOTTIGLIA 0,75 L", "120", "14.50", 0, "22", "BT"},
              {0, "BRUNELLO DI MONTALCINO DOCG - BOTTIGLIA 0,75 L", "48", "38.00", 0, "22", "BT"},
              {0, "OLIO EXTRAVERGINE DI OLIVA - LATTINA 3 L", "20", "42.00", 0, "4", "PZ"},
              {0, "CASSE IN LEGNO DA 6 BOTTIGLIE", "10", "6.50", 0, "22", "PZ"}},
             {903, QStringLiteral("Merce consegnata franco destino.")},
             true);
    // The farm-fuel allotments of the seasons, set against the diesel
    // invoices above.
    for (int year : seasonYears(e.today)) {
        // The quantity equals a full year of the monthly invoices, 12 x 400 = 4800 litres, for the
        // same item. The document number follows the year: 2024 gives 3124.
        fuelAllotment(e.w, main, kDiesel, year, QStringLiteral("4800.00"),
                      {{"NUMERO_DOC", QString::number(3100 + year % 100)}, {"DATA_DOC", QDate(year, 1, 20)},
                       {"NOTE", "Assegnazione UMA"}});
        fuelAllotment(e.w, main, 912, year, QStringLiteral("250.00"));
    }
    // Mother plants of the nursery on the first vine plots and a delivery
    // note of their bundles of cuttings.
    QList<QPair<qint64, QString>> plants;
    // Rises by 3 with each plot that is used, giving rows 4, 7 and 10. The bundles are five times
    // the row: 20, 35 and 50.
    int row = 4;
    for (const PlotInfo& p : e.plotInfo) {
        // Takes at most three plots, and only vine plots with a known variety, because the plant's
        // row copies the variety from the plot. Skipped plots do not advance the row number.
        if (!p.vine || !p.variety || plants.size() >= 3)
            continue;
        // The count of plants so far picks the clone, so the first plot gets R24, the second VCR5
        // and the third 181. The limit of three above keeps the index inside the list.
        const QString clone = QStringList{QStringLiteral("R24"), QStringLiteral("VCR5"), QStringLiteral("181")}
                                  .value(int(plants.size()));
        plants << qMakePair(nurseryPlant(e.w, p, e.vineCrop,
                                         {{"FILARE", row}, {"CLONE", clone}, {"CATEGORIA", "BASE"},
                                          {"NOME_APZ_INTERNO", QStringLiteral("VIGNA %1").arg(plants.size() + 1)},
                                          {"POSIZIONE_CLONE", "1-30"}, {"COD_PIANTA", QStringLiteral("PM-%1").arg(clone)},
                                          {"N_GEMME_X_FASCIO", 50}}),
                            QStringLiteral("%1").arg(row * 5));
        row += 3;
    }
    // Without a suitable plot there is no delivery note at all, rather than one with no lines.
    if (!plants.isEmpty()) {
        const QDate day = e.today.addDays(-12);
        // Drawn before the loop so that the lines of all the plants belong to one document.
        const QString internal = QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        // Number 1 is taken by the grape delivery once the sale date has come. That delivery is
        // then always the earlier one: with today on 15 October it is dated 25 September and this
        // note 3 October, which becomes number 2.
        const int ddt = sale <= e.today && sale.addDays(-20) < day ? 2 : 1;
        // The lines name the plant in BARBATELLE instead of an item and carry a quantity but no
        // price, so they are written directly and not through document().
        for (const auto& [plant, bundles] : plants)
            documentLine(e.w, main, QStringLiteral("DDT"), ddt, day, e.customers[0],
                         {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", QString::number(ddt)}, {"CAUSALE", 909},
                          {"PAGAMENTO", 900}, {"UM", "FASCI"}, {"BARBATELLE", plant}, {"QUANTITA_ART", bundles},
                          {"AZIONE", "- SCARICO"}});
    }
    buildLoans(e);
}

// The rows of a plan worked out by the loans engine, under a new internal
// number.
void writePlan(Estate& e, qint64 company, const QString& description, const QVariant& party, const QVariant& farm,
               const QVariant& machine, const QString& periodicity, const QString& years, const QString& rate,
               const orv::accounting::loans::Plan& p) {
    // Shared by all the rows of the plan. Without it, two plans with the same description could
    // not be told apart.
    const QString number = QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    // Each row repeats the plan's general data beside its own instalment. An empty rate or
    // duration is stored as null, and an instalment due before today counts as paid on its due
    // date. A plan without rows writes nothing.
    for (const auto& r : p.rows)
        e.w.insert(QStringLiteral("PIANO_FINANZIARIO"),
                   {{"DESCRIZIONE", description}, {"AZIENDA", company}, {"CLI_FOR", party}, {"PODERE", farm},
                    {"ATTREZZATURA", machine}, {"TIPO_SCADENZA", p.direction}, {"TIPO_INSERIMENTO", p.kind},
                    {"NUMERO_DOC_INTERNO", number}, {"TASSO_INTERESSE_ANNO", rate.isEmpty() ? QVariant() : QVariant(rate)},
                    {"DURATA_ANNI", years.isEmpty() ? QVariant() : QVariant(years.toInt())},
                    {"NUMERO_PAGAMENTI_ANNO", p.perYear}, {"PERIODICITA", periodicity}, {"DES_RATA", r.label},
                    {"DATA_INIZIO_PAGAMENTO", p.start}, {"DATA_FINE", p.end}, {"DATA_SCADENZA", r.due},
                    {"DATA_PAGAMENTO", r.due < e.today ? QVariant(r.due) : QVariant()},
                    {"IMPORTO_RATA", r.amount.toDouble()}, {"RATA_MAX_IMP", p.nominal.toDouble()},
                    {"NUMERO_RATE_TOTALI", p.n}, {"NUMERO_RATA", QString::number(r.number)},
                    {"IMPORTO_INIZIALE", p.total.toDouble()}, {"RATA_CAPITALE", r.capital.toDouble()},
                    {"RATA_INTERESSI", r.interest.toDouble()}, {"IMPORTO_RESIDUO", r.residual.toDouble()},
                    {"RATA_FINALE", p.rataFinale ? QVariant(p.rataFinale->toDouble()) : QVariant()}});
}

// A loan for the new cellar, a leasing for a tractor, the rents of the
// rented plots from their landlord and the companies' opening cash.
void buildLoans(Estate& e) {
    namespace ln = orv::accounting::loans;
    // The plans need a company to belong to and at least one supplier, who stands in as bank,
    // lessor and landlord when there are no others.
    if (e.companies.isEmpty() || e.suppliers.isEmpty())
        return;
    const qint64 main = e.companies.value(0);
    const qint64 bank = e.suppliers.value(0);
    const int year = e.today.year();
    ln::PlanEntry loan;
    loan.kind = ln::kMutuo;
    loan.start = QDate(year - 1, 3, 31);
    loan.endOfMonth = true;
    loan.total = QStringLiteral("120000");
    // The rate has a decimal comma here, as entered, while the text given to writePlan() for the
    // database column has a point. Both have to change together.
    loan.rate = QStringLiteral("4,5");
    loan.perYear = QStringLiteral("2");
    loan.years = QStringLiteral("10");
    // Has to agree with the two values above: 10 years at 2 instalments a year make 20. The
    // leasing follows the same rule with 4 x 12 = 48.
    loan.totalInstalments = QStringLiteral("20");
    writePlan(e, main, QStringLiteral("MUTUO NUOVA CANTINA DI VINIFICAZIONE"), bank, QVariant(), QVariant(),
              QStringLiteral("Semestrale"), loan.years, QStringLiteral("4.5"), ln::generate(loan));
    if (!e.machines.isEmpty()) {
        ln::PlanEntry leasing;
        leasing.kind = ln::kLeasing;
        leasing.start = QDate(year - 1, 6, 15);
        leasing.instalment = QStringLiteral("1450");
        leasing.riscatto = QStringLiteral("3500");
        leasing.perYear = QStringLiteral("12");
        leasing.years = QStringLiteral("4");
        leasing.totalInstalments = QStringLiteral("48");
        // The leasing is entered by its instalment and final payment, so its total is worked out
        // from them. This must come after the other values are set and before the plan is
        // generated; if no total results, the entry keeps an empty one.
        leasing.total = ln::recompute(leasing).total.value_or(QString());
        writePlan(e, main, QStringLiteral("LEASING TRATTORE CINGOLATO"), e.suppliers.value(1, bank), QVariant(),
                  e.machines[0], QStringLiteral("Mensile"), leasing.years, QString(), ln::generate(leasing));
    }
    // The rented plots: their landlord, first payment and contract's end.
    const qint64 landlord = e.suppliers.value(e.suppliers.size() - 1, bank);
    // Five full years: with today in 2025 they run from 11 November 2024 to 10 November 2029.
    const QDate first(year - 1, 11, 11), end(year + 4, 11, 10);
    // Has to run before the query below, which finds the landlord's name through the FORNITORE set
    // here. It gives all the rented plots the same landlord and contract dates.
    e.w.update(QStringLiteral("APPEZZAMENTO"),
               {{"FORNITORE", landlord}, {"DATA_PRIMO_PAG", first}, {"DATA_SCAD_CONTR_MUTUO", end},
                {"PERIODICITA_PAGAMENTO", "ANNUALE"}},
               QStringLiteral("TIPO_POSSESSO"), QStringLiteral("AFFITTO"));
    // One row, and so one plan, for each company and farm, with the rents of its plots added up.
    // Names are wrapped in MAX because they are not grouped on. The left join keeps a group whose
    // landlord is not found, while plots with no rent to pay are left out.
    const QList<QVariantMap> groups = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT a.AZIENDA, a.PODERE, MAX(po.NOME) AS NOME, MAX(cf.NOME_BREVE) AS NOME_CF,"
                       " SUM(a.IMPORTO_A_PAGARE) AS IMPORTO FROM APPEZZAMENTO a"
                       " JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                       " LEFT JOIN ANACLIFOR cf ON cf.ID = a.FORNITORE AND cf.ACCOUNT = a.ACCOUNT"
                       " WHERE a.ACCOUNT = :A AND a.TIPO_POSSESSO = 'AFFITTO' AND a.IMPORTO_A_PAGARE > 0"
                       " GROUP BY a.AZIENDA, a.PODERE ORDER BY a.AZIENDA, a.PODERE"),
        {{QStringLiteral("A"), e.w.account()}});
    for (const QVariantMap& g : groups) {
        ln::Plan p;
        p.kind = ln::kAffitti;
        p.direction = QStringLiteral("DEBITO");
        p.perYear = 1;
        p.start = first;
        p.end = end;
        // The number of instalments comes from the contract dates, so changing those dates changes
        // the plan's length and total too.
        p.n = ln::rentInstalments(first, end, 1);
        p.nominal = ln::Fine::fromDecimal(orv::db::figureFor(g.value(QStringLiteral("IMPORTO")),
                                                        QStringLiteral("«Importo affitto» di «%1»")
                                                            .arg(g.value(QStringLiteral("NOME")).toString().trimmed())));
        // Built by multiplying the instalment, not taken from elsewhere, so that the residual ends
        // at exactly zero.
        p.total = p.nominal * ln::Fine::fromInt(p.n);
        ln::Fine residual = p.total;
        for (int j = 1; j <= p.n; ++j) {
            // Reduced before the row is added, so each row shows what is left after its payment.
            // With a rent of 1000 and five instalments the residuals are 4000, 3000, 2000, 1000
            // and 0.
            residual -= p.nominal;
            // Rent bears no interest: the whole instalment is entered as capital and the interest
            // is zero. The step j - 1 makes the first instalment start from the contract's first
            // payment date.
            p.rows << ln::PlanRow{j, ln::instalmentLabel(j, p.n), ln::instalmentDate(first, j - 1, 1, false), p.nominal,
                                  p.nominal, ln::Fine(), residual};
        }
        // The company is the one of the group, not the main one, because rented plots may belong
        // to any company. The empty rate is stored as null.
        writePlan(e, g.value(QStringLiteral("AZIENDA")).toLongLong(),
                  QStringLiteral("AFFITTO - ") + g.value(QStringLiteral("NOME_CF")).toString() + QStringLiteral(" - ") +
                      g.value(QStringLiteral("NOME")).toString(),
                  landlord, g.value(QStringLiteral("PODERE")), QVariant(), QStringLiteral("Annua"),
                  QString::number(ln::wholeYears(first, end)), QString(), p);
    }
    // Opening cash of the cash-flow plan.
    const char* cash[] = {"48000,00", "15500,00"};
    // The limit of 2 is the length of the cash array and must follow it. The parameter's name ends
    // with the company's id, which keeps one amount per company.
    for (int i = 0; i < std::min<int>(2, int(e.companies.size())); ++i)
        e.w.insert(QStringLiteral("OPZIONI"),
                   {{"PARAM_NAME", QStringLiteral("Liquidita_%1").arg(e.companies[i])}, {"PARAM_VALUE", cash[i]}});
}

// 50000 purchase and delivery lines and 150000 sales lines over ten years,
// and the machines' maintenance.
void buildLarge(Estate& e) {
    const int companies = int(e.companies.size()), suppliers = int(e.suppliers.size());
    e.w.insertMany(QStringLiteral("DOCUMENTI_GEST"),
                   {"ID", "NUMERO_DOC_INTERNO", "TIPO_DOC", "AZIENDA", "ANNO", "DATA_DOC", "NUMERO_DOC", "CLI_FOR",
                    "QUANTITA_ART", "IMPORTO_E_IMPOSTA_ART", "DESCRIZIONE_ART", "AZIONE"},
                   50000, [&](int i) {
                       // Goes back one day per line and starts again after 3650, so the lines
                       // spread evenly over about ten years up to today.
                       const QDate day = e.today.addDays(-(i % 3650));
                       // Ids are fixed here, not generated: this block takes 400000 to 449999, the
                       // workshop's lines start at 460000 and the sales lines at 1000000. They
                       // share one table, so a larger count must not run into the next range.
                       return QVariantList{400000 + i, QStringLiteral("D%1").arg(i / 4),
                                           i % 3 ? QStringLiteral("FATTURA FOR") : QStringLiteral("DDT"),
                                           e.companies[i % companies], day.year(), day, i / 4, e.suppliers[i % suppliers],
                                           QStringLiteral("4.000"), QStringLiteral("122.0000"),
                                           QStringLiteral("Riga %1").arg(i), QStringLiteral("+ CARICO")};
                   });
    // 150000 lines of sales invoices, three a document, numbered per company
    // and year from 1 and dated in order through the year; every fourth
    // company numbers a series "A". The numbering and the document checks
    // are measured on them.
    const QList<qint64>& buyers = e.customers.isEmpty() ? e.suppliers : e.customers;
    // The row function divides by both counts, so neither may be zero. Buyers are the suppliers
    // when the estate has no customers.
    if (companies > 0 && !buyers.isEmpty()) {
        constexpr int kSalesLines = 150000;
        // With 4 companies: 150000 / 3 = 50000 documents, 12500 per company, 1250 per year. The
        // lower bound of 1 keeps the divisions below valid when there are very many companies.
        const int perCompanyYear = std::max(1, kSalesLines / 3 / companies / 10);
        e.w.insertMany(QStringLiteral("DOCUMENTI_GEST"),
                       {"ID", "NUMERO_DOC_INTERNO", "TIPO_DOC", "AZIENDA", "ANNO", "DATA_DOC", "NUMERO_DOC",
                        "SESSIONALE", "NR_DOC_FINALE", "CLI_FOR", "QUANTITA_ART", "IMPORTO_E_IMPOSTA_ART",
                        "DESCRIZIONE_ART", "AZIONE"},
                       kSalesLines, [&](int i) {
                           const int doc = i / 3, company = doc % companies, k = doc / companies;
                           // The years run from ten years ago to last year. Documents left over by
                           // the rounded division all go to the last of them, which the limit of 9
                           // ensures.
                           const int year = e.today.year() - 10 + std::min(9, k / perCompanyYear);
                           // Starts again from 1 each year: k 1250 with 1250 a year falls in the
                           // second year and gives 1250 - 1250 + 1 = 1. Numbers have no gaps
                           // within a company and year.
                           const int number = k - (year - (e.today.year() - 10)) * perCompanyYear + 1;
                           // The day grows with the number, so dates never go backwards as numbers
                           // rise. The limit of 363 keeps the highest numbers, including the
                           // leftovers of the last year, from passing into the next year.
                           const QDate day = QDate(year, 1, 1).addDays(std::min(363, number * 364 / perCompanyYear));
                           const QString series = company % 4 == 3 ? QStringLiteral("A") : QString();
                           return QVariantList{1000000 + i, QStringLiteral("S%1").arg(doc), QStringLiteral("FATTURA"),
                                               e.companies[company], year, day, number,
                                               series.isEmpty() ? QVariant() : QVariant(series),
                                               series + QString::number(number), buyers[doc % buyers.size()],
                                               QStringLiteral("6.000"), QStringLiteral("91.5000"),
                                               QStringLiteral("ROSSO DI MONTALCINO DOC"), QStringLiteral("- SCARICO")};
                       });
    }
    // 50,000 open instalments of plans (loans and leasing of the companies,
    // twelve a year from last year to next) and 50,000 open due dates of
    // documents, for the cash-flow plan and the loans list.
    if (companies > 0 && !e.suppliers.isEmpty()) {
        // 50000 is not a multiple of 36: there are 1388 complete plans, and the last one stops
        // after 32 instalments.
        constexpr int kInstalments = 50000, kPerPlan = 36;
        e.w.insertMany(QStringLiteral("PIANO_FINANZIARIO"),
                       {"ID", "DESCRIZIONE", "AZIENDA", "TIPO_SCADENZA", "TIPO_INSERIMENTO", "NUMERO_DOC_INTERNO",
                        "CLI_FOR", "NUMERO_PAGAMENTI_ANNO", "DURATA_ANNI", "NUMERO_RATE_TOTALI", "NUMERO_RATA",
                        "DES_RATA", "DATA_INIZIO_PAGAMENTO", "DATA_FINE", "DATA_SCADENZA", "DATA_PAGAMENTO",
                        "IMPORTO_RATA", "RATA_CAPITALE", "RATA_INTERESSI", "IMPORTO_RESIDUO", "RATA_MAX_IMP",
                        "IMPORTO_INIZIALE"},
                       kInstalments, [&](int i) {
                           // Instalment 37, counted from 0, is the second of plan 1 and is
                           // labelled 002/36.
                           const int plan = i / kPerPlan, j = i % kPerPlan;
                           // The day never goes above 28, so the date exists in every month and
                           // adding months keeps the same day.
                           const QDate start(e.today.year() - 1, 1 + plan % 12, 1 + plan % 28);
                           const QDate due = start.addMonths(j);
                           const bool credit = plan % 7 == 6;
                           // Instalments due more than six months ago are marked paid, the rest
                           // stay open. The amounts agree with each other: 400 of capital and 50
                           // of interest make 450, and 36 x 450 = 16200 is the initial amount;
                           // plan % 300 raises them in step.
                           return QVariantList{2000000 + i, QStringLiteral("PIANO %1").arg(plan), e.companies[plan % companies],
                                               credit ? QStringLiteral("CREDITO") : QStringLiteral("DEBITO"),
                                               plan % 2 ? QStringLiteral("LEASING") : QStringLiteral("MUTUO"),
                                               QStringLiteral("PF%1").arg(plan), e.suppliers[plan % suppliers], 12, 3,
                                               kPerPlan, QString::number(j + 1),
                                               QStringLiteral("%1/%2").arg(j + 1, 3, 10, QLatin1Char('0')).arg(kPerPlan),
                                               start, start.addMonths(kPerPlan), due,
                                               due < e.today.addMonths(-6) ? QVariant(due) : QVariant(),
                                               450.0 + plan % 300, 400.0 + plan % 300, 50.0, 1000.0, 450.0 + plan % 300,
                                               16200.0 + plan % 300 * 36};
                       });
        e.w.insertMany(QStringLiteral("SCADENZIARIO"),
                       {"ID", "AZIENDA", "ANNO", "TIPO_DOC", "TIPO_SCADENZA", "NUMERO_DOC", "NUMERO_DOC_INTERNO",
                        "DATA_DOC", "CLI_FOR", "DATA_SCADENZA", "IMPORTO_RATA", "NUMERO_RATA"},
                       50000, [&](int i) {
                           // Spreads the due dates over the current year, so some are past and
                           // some to come whenever the data is built. The payment date is not
                           // among the columns, which leaves them all open.
                           const QDate due = QDate(e.today.year(), 1, 1).addDays(i % 365);
                           const bool sale = i % 3 == 0;
                           return QVariantList{3000000 + i, e.companies[i % companies], due.year(),
                                               sale ? QStringLiteral("FATTURA") : QStringLiteral("FATTURA FOR"),
                                               sale ? QStringLiteral("CREDITO") : QStringLiteral("DEBITO"), 50000 + i,
                                               QStringLiteral("SC%1").arg(i / 2), due.addDays(-30),
                                               e.suppliers[i % suppliers], due,
                                               QStringLiteral("%1.0000").arg(100 + i % 900),
                                               QStringLiteral("Rata %1/2").arg(i % 2 + 1)};
                       });
    }
    // The workshop's invoices for ten tractors, every tenth a credit note.
    if (e.machines.size() < 60)
        return;
    // The ten tractors are every sixth machine, from index 0 to 54, which the check on 60 machines
    // covers.
    e.w.insertMany(QStringLiteral("DOCUMENTI_GEST"),
                   {"ID", "NUMERO_DOC_INTERNO", "TIPO_DOC", "AZIENDA", "ANNO", "DATA_DOC", "NUMERO_DOC", "CLI_FOR",
                    "ARTICOLO", "ATTREZZATURA", "QUANTITA_ART", "IMPORTO_E_IMPOSTA_ART", "DESCRIZIONE_ART"},
                   3000, [&](int i) {
                       const QDate day = e.today.addDays(-((i * 7) % 3650));
                       // Type and machine both depend on i % 10, so the credit notes all fall on
                       // the tractor at index 54, and since their i is odd they are all for spare
                       // parts.
                       return QVariantList{460000 + i, QStringLiteral("M%1").arg(i / 2),
                                           i % 10 == 9 ? QStringLiteral("NOTA CREDITO FOR") : QStringLiteral("FATTURA FOR"),
                                           e.companies[0], day.year(), day, 20000 + i / 2, e.suppliers[i % 5],
                                           i % 2 ? 904 : 913, e.machines[(i % 10) * 6], QStringLiteral("1.000"),
                                           QStringLiteral("%1.0000").arg(80 + (i * 37) % 400),
                                           i % 2 ? QStringLiteral("RICAMBI") : QStringLiteral("TAGLIANDO")};
                   });
}

} // namespace

// Writes a one-line invoice through document() with the default term, rate 22 and no item, and
// returns its internal number. Instalments already past due are marked paid.
QString workInvoice(Estate& e, qint64 company, int number, const QDate& day, qint64 party, const QString& description,
                    const QString& unit, const QString& qty, const QString& price) {
    // Line only keeps pointers, so the converted texts need names that live until document()
    // returns; temporaries would leave the pointers dangling. Quantity and price are Latin-1
    // because D() reads them as such.
    const QByteArray d = description.toUtf8(), u = unit.toUtf8(), q = qty.toLatin1(), p = price.toLatin1();
    Line l{0, d.constData(), q.constData(), p.constData()};
    l.unit = u.constData();
    const qint64 first = document(e, company, QStringLiteral("FATTURA"), number, day, party, {l}, DocExtra{}, true);
    // document() returns the id of the line, not the internal number, so the number is read back
    // from that line.
    return MDBData()
        .scalar(DbRole::Main, QStringLiteral("SELECT NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                {{QStringLiteral("ACCOUNT"), e.w.account()}, {QStringLiteral("ID"), first}})
        .toString();
}

// Writes the columns that every document line has and leaves the rest to the caller's row. ANNO is
// always taken from the document's date, so the two cannot disagree.
qint64 documentLine(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                    Row more) {
    return w.insert(QStringLiteral("DOCUMENTI_GEST"),
                    with({{"TIPO_DOC", type}, {"AZIENDA", company}, {"ANNO", day.year()}, {"DATA_DOC", day},
                          {"NUMERO_DOC", number}, {"CLI_FOR", party}},
                         more));
}

// ANNO is the year of the document, not of the due date: an invoice of December due in January
// stays under the year of its number, as on its lines.
qint64 instalment(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                  const QDate& due, const QString& amount, Row more) {
    return w.insert(QStringLiteral("SCADENZIARIO"),
                    with({{"AZIENDA", company}, {"ANNO", day.year()}, {"TIPO_DOC", type}, {"NUMERO_DOC", number},
                          {"DATA_DOC", day}, {"CLI_FOR", party}, {"DATA_SCADENZA", due}, {"IMPORTO_RATA", amount}},
                         more));
}

// Needs only code and description; units, prices and stock settings come in the caller's row.
// Returns the new id, which document lines then store in ARTICOLO.
qint64 item(Writer& w, const QString& code, const QString& description, Row more) {
    return w.insert(QStringLiteral("ARTICOLI"), with({{"CODICE", code}, {"DESCRIZIONE", description}}, more));
}

// Company, place, farm and variety are all copied from the plot, so the plant cannot contradict
// the plot it stands on. The caller must pass a plot that has a variety.
qint64 nurseryPlant(Writer& w, const PlotInfo& plot, qint64 cropType, Row more) {
    return w.insert(QStringLiteral("BARBATELLE"),
                    with({{"DATA_CREAZIONE", QDate(2020, 1, 1)}, {"AZIENDA", plot.company}, {"LUOGO", plot.place},
                          {"PODERE", plot.farm}, {"APPEZZAMENTO", plot.id}, {"TIPO_COLTURA", cropType},
                          {"VARIETA_COLTURA", plot.variety}, {"UM", "FASCI"}},
                         more));
}

// One allotment per company, item and year, always in litres. The quantity stays text, so its
// decimals reach the writer as given.
qint64 fuelAllotment(Writer& w, qint64 company, int item, int year, const QString& quantity, Row more) {
    return w.insert(QStringLiteral("BENZINE"), with({{"AZIENDA", company}, {"ARTICOLO", item}, {"ANNO", year},
                                                     {"UM", "LT"}, {"QTA_ASSEGNATA", quantity}},
                                                    more));
}

// Gives both builders to buildBySize() as functions, so neither data set is chosen here.
void build(Estate& e) { buildBySize(e, buildDemo, buildLarge); }

} // namespace orv::estate::accounting
