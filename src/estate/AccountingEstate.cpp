#include "AccountingEstate.h"

#include "MonitoringEstate.h"

namespace orv::estate::accounting {

namespace {

// Items of the account's own list that the dashboard reads.
constexpr int kDiesel = 910;
constexpr int kSpareParts = 904;
constexpr int kMaintenance = 913;

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

struct Line {
    int item;
    const char* description;
    const char* qty;
    const char* price;
    qint64 equipment = 0;
};

// One purchase or sale document with its lines and its instalment; the id
// of its first line comes back.
qint64 document(Estate& e, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
              const QList<Line>& lines, const QDate& due, bool paid) {
    const QString internal = QString::number(e.w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    Decimal total;
    qint64 first = 0;
    for (const Line& l : lines) {
        const Decimal amount = (D(l.qty) * D(l.price)).rounded(2);
        const Decimal tax = (amount * D("0.22")).rounded(2);
        total += amount + tax;
        const qint64 id = documentLine(e.w, company, type, number, day, party,
                     {{"NUMERO_DOC_INTERNO", internal}, {"PAGAMENTO", 901}, {"CAUSALE", type == "FATTURA" ? 901 : 900},
                      {"ARTICOLO", l.item ? QVariant(l.item) : QVariant()},
                      {"ATTREZZATURA", l.equipment ? QVariant(l.equipment) : QVariant()},
                      {"DESCRIZIONE_ART", l.description}, {"UM", "QTA"}, {"QUANTITA_ART", l.qty},
                      {"PREZZO_ART", l.price}, {"IMPORTO_ART", amount.toString(2)}, {"ALIQUOTA_IVA_ART", "22.00"},
                      {"IMPOSTA_ART", tax.toString(2)}, {"IMPORTO_E_IMPOSTA_ART", (amount + tax).toString(2)},
                      {"AZIONE", type == "FATTURA" ? "- SCARICO" : "+ CARICO"}});
        if (!first)
            first = id;
    }
    instalment(e.w, company, type, number, day, party, due, total.toString(2),
               {{"NUMERO_DOC_INTERNO", internal}, {"PAGAMENTO", 901}, {"NUMERO_RATA", 1}, {"DES_RATA", "BB 30 FM"},
                {"DATA_PAGAMENTO", paid ? QVariant(due) : noDate()}});
    return first;
}

// Diesel every month, a tractor service, the sale of the grapes; the
// last service is still to be paid.
void buildDemo(Estate& e) {
    if (e.suppliers.size() < 2 || e.customers.isEmpty() || e.machines.isEmpty())
        return;
    const qint64 main = e.companies.value(0);
    const qint64 consorzio = e.suppliers[0], officina = e.suppliers[1];
    int number = 1;
    const int season = lastHarvestYear(e.today);
    for (QDate day(season, 1, 5); day <= e.today; day = day.addMonths(1)) {
        const QDate due = QDate(day.year(), day.month(), 1).addMonths(2).addDays(-1);
        document(e, main, QStringLiteral("FATTURA FOR"), number++, day, consorzio,
                 {{kDiesel, "GASOLIO AGRICOLO", "400.000", "1.0500"}}, due, due < e.today);
    }
    const qint64 tractor = e.machines[0];
    const QDate service = e.today.addDays(-21);
    const qint64 serviceId = document(e, main, QStringLiteral("FATTURA FOR"), number++, service, officina,
             {{kSpareParts, "FILTRI OLIO E GASOLIO", "2.000", "38.50", tractor},
              {kMaintenance, "TAGLIANDO 500 ORE", "1.000", "260.00", tractor}},
             e.today.addDays(9), false);
    monitoring::alert(e.w, main, QStringLiteral("DOCUMENTI_GEST"), serviceId, QStringLiteral("PAGAMENTO"),
                      QStringLiteral("Fattura Officina Meccanica Betti"), e.today.addDays(9));
    const QDate sale(season, 10, 15);
    if (sale <= e.today)
        document(e, main, QStringLiteral("FATTURA"), 1, sale, e.customers[0],
                 {{0, "UVE SANGIOVESE ROSSO DI MONTALCINO", "150.000", "160.00"}}, sale.addDays(60),
                 sale.addDays(60) < e.today);
}

// 50000 document lines over ten years.
void buildLarge(Estate& e) {
    const int companies = int(e.companies.size()), suppliers = int(e.suppliers.size());
    e.w.insertMany(QStringLiteral("DOCUMENTI_GEST"),
                   {"ID", "NUMERO_DOC_INTERNO", "TIPO_DOC", "AZIENDA", "ANNO", "DATA_DOC", "NUMERO_DOC", "CLI_FOR",
                    "QUANTITA_ART", "IMPORTO_E_IMPOSTA_ART", "DESCRIZIONE_ART", "AZIONE"},
                   50000, [&](int i) {
                       const QDate day = e.today.addDays(-(i % 3650));
                       return QVariantList{400000 + i, QStringLiteral("D%1").arg(i / 4),
                                           i % 3 ? QStringLiteral("FATTURA FOR") : QStringLiteral("DDT"),
                                           e.companies[i % companies], day.year(), day, i / 4, e.suppliers[i % suppliers],
                                           QStringLiteral("4.000"), QStringLiteral("122.0000"),
                                           QStringLiteral("Riga %1").arg(i), QStringLiteral("+ CARICO")};
                   });
}

} // namespace

qint64 documentLine(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                    Row more) {
    return w.insert(QStringLiteral("DOCUMENTI_GEST"),
                    with({{"TIPO_DOC", type}, {"AZIENDA", company}, {"ANNO", day.year()}, {"DATA_DOC", day},
                          {"NUMERO_DOC", number}, {"CLI_FOR", party}},
                         more));
}

qint64 instalment(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                  const QDate& due, const QString& amount, Row more) {
    return w.insert(QStringLiteral("SCADENZIARIO"),
                    with({{"AZIENDA", company}, {"ANNO", day.year()}, {"TIPO_DOC", type}, {"NUMERO_DOC", number},
                          {"DATA_DOC", day}, {"CLI_FOR", party}, {"DATA_SCADENZA", due}, {"IMPORTO_RATA", amount}},
                         more));
}

qint64 item(Writer& w, const QString& code, const QString& description, Row more) {
    return w.insert(QStringLiteral("ARTICOLI"), with({{"CODICE", code}, {"DESCRIZIONE", description}}, more));
}

void build(Estate& e) {
    if (e.size == EstateSize::Demo)
        buildDemo(e);
    else
        buildLarge(e);
}

} // namespace orv::estate::accounting
