/*
 * Replays a fixed table of six documents, oldest first, each through a fresh DocumentEntryLogic,
 * and counts those confirmed. Parties and stocked items are picked by lowest ID, so the same
 * account gives the same choices. For a document the order is open, company, date, type, party,
 * number, payment term, lines, confirm; one that fails on a line or at confirm is discarded and
 * the next is tried. The installed prompter is shared state: a scripted one stands in for the run
 * and a console one is installed after the loop.
 */
#include "DemoDocuments.h"
#include "DocumentEntryLogic.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"

namespace orv::accounting {

namespace {

// The first ids of a list of the account, in id order.
QList<qint64> firstIds(const QString& sql, int n) {
    // Rows past n are read and dropped; a shorter result gives a shorter or empty list, which the
    // caller must check before using first().
    QList<qint64> out;
    for (const QVariantMap& r : MDBData().readRows(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        if (out.size() < n)
            out << r.value(QStringLiteral("ID")).toLongLong();
    return out;
}

struct DemoLine {
    int item;          // index into the items
    // Quantities and prices stay text with a decimal comma, because the line takes them as its
    // form fields would hold them.
    const char* qta;
    const char* prezzo;
};

struct DemoDoc {
    const char* tipo;
    int monthsBack;
    int day;
    bool supplier;
    QList<DemoLine> lines;
};

} // namespace

int writeDemoDocuments(const QDate& today) {
    const QList<qint64> customers = firstIds(
        QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                       "AND TIPO IN ('CLI', 'CLI-FOR', 'CLIENTE') ORDER BY ID"),
        2);
    const QList<qint64> suppliers = firstIds(
        QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                       "AND TIPO IN ('FOR', 'CLI-FOR', 'FORNITORE') ORDER BY ID"),
        1);
    const QList<qint64> items = firstIds(QStringLiteral("SELECT ID FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT "
                                                        "AND ABILITA_MAGAZZINO = 'TRUE' AND UM IS NOT NULL "
                                                        "AND (ALIQUOTA_IVA IS NOT NULL OR TIPO_ESENZIONE_IVA IS NOT NULL) "
                                                        "ORDER BY ID"),
                                         3);
    // Leaves before the prompter is replaced, so nothing has to be put back.
    if (customers.isEmpty() || suppliers.isEmpty() || items.isEmpty())
        return 0;
    // The remainder keeps the indexes valid for short lists: one item gives 0 and 0, two give 1
    // and 0, three give 1 and 2.
    const int second = int(1 % items.size()), third = int(2 % items.size());
    const QList<DemoDoc> docs{
        {"FATTURA FOR", 5, 12, true, {{0, "200", "1,85"}, {second, "40", "6,20"}}},
        {"FATTURA", 4, 8, false, {{0, "60", "2,90"}, {third, "12", "14,50"}}},
        {"DDT", 3, 3, false, {{second, "10", "9,00"}}},
        {"FATTURA", 2, 20, false, {{0, "120", "2,95"}, {second, "8", "9,00"}, {third, "6", "15,00"}}},
        {"FATTURA FOR", 1, 14, true, {{third, "30", "9,80"}}},
        {"FATTURA", 1, 27, false, {{0, "40", "3,00"}}},
    };
    auto silent = std::make_shared<ScriptedPrompter>();
    Prompter::install(silent);
    // Supplier numbers are raised before use, so they run 101, 102. k moves on for sales only: two
    // customers alternate 0, 1, 0, 1.
    int done = 0, supplierNumber = 100, k = 0;
    for (const DemoDoc& d : docs) {
        DocumentEntryLogic l;
        // This break and the one for a missing company leave the loop alone, so the console
        // prompter is still installed below.
        if (!l.open(kInserimento))
            break;
        if (l.header().azienda <= 0) {
            const QList<Choice> own = l.companies();
            if (own.isEmpty())
                break;
            l.setAzienda(own.first().id);
        }
        // Counts from the first of the month and caps the day at its length. With today
        // 31/03/2024, one month back and day 27, this is 01/02/2024 and the document is dated
        // 27/02/2024.
        const QDate day(today.addMonths(-d.monthsBack).year(), today.addMonths(-d.monthsBack).month(), 1);
        l.setDataDoc(day.addDays(qMin(d.day, day.daysInMonth()) - 1));
        l.setTipoDoc(QString::fromLatin1(d.tipo));
        l.setCliFor(d.supplier ? suppliers.first() : customers.at(k++ % customers.size()));
        if (d.supplier)
            l.setNDoc(QString::number(++supplierNumber));
        if (l.header().pagamento <= 0 && !l.paymentTerms().isEmpty())
            l.setPagamento(l.paymentTerms().first().id);
        bool ok = true;
        for (const DemoLine& x : d.lines) {
            l.chooseProduct(LineKind::Articolo, items.at(x.item));
            l.line.qta = QString::fromLatin1(x.qta);
            l.line.prezzo = QString::fromLatin1(x.prezzo);
            if (l.line.iva.isEmpty())
                l.line.iva = QStringLiteral("22");
            l.recomputeAmount();
            // After a line fails, ok stops further storeLine calls and the document ends in
            // discard.
            ok = ok && l.storeLine(kInserimento);
        }
        if (ok && l.confirm())
            ++done;
        else
            l.discard();
    }
    Prompter::install(std::make_shared<ConsolePrompter>());
    return done;
}

} // namespace orv::accounting
