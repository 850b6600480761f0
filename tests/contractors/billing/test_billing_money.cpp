// The money of the documents the billing of contractor work makes, on the
// table of lines the document form is checked on: each line billed with
// its discount and confirmed in the document form stores the discounted
// amount rounded once, its VAT from that amount, a total of taxable plus
// VAT, due dates that add up to it and an e-invoice the exchange takes.
// Also what two programs at once meet: rows another program holds, and the
// same new client billed by both.
#include "BillingInvoiceFixture.h"

#include "../einvoice/InvoiceChecks.h"
#include "../einvoice/MoneyCases.h"

#include "accounting/einvoice/EInvoiceFiles.h"
#include "accounting/einvoice/EInvoiceWriter.h"
#include "base/LineMoney.h"
#include "data/Db.h"
#include "data/RowConflict.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;
namespace fe = orv::accounting::einvoice;

// A prompter that lets another program act when a question comes.
class RacingPrompter : public ScriptedPrompter {
public:
    std::function<void(const QString&)> onQuestion;
    bool question(const QString& text) override {
        if (onQuestion)
            onQuestion(text);
        return ScriptedPrompter::question(text);
    }
};

class BillingMoney : public BillingInvoice {
protected:
    void SetUp() override {
        BillingInvoice::SetUp();
        estate::Writer w(100);
        // What the e-invoices need of the clients.
        for (const char* code : {"C2", "C3"})
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE ANACLIFOR SET INDIRIZZO = 'Via del Poggio 1', CAP = '53016', "
                                           "PARTITA_IVA = '09876540527', CODICE_SDI = 'KRRH6B9' "
                                           "WHERE ACCOUNT = 100 AND CODICE = :C"),
                            {{QStringLiteral("C"), QString::fromLatin1(code)}});
        user = estate::registries::appUser(w, QStringLiteral("Anna Verdi"), QStringLiteral("av@app.example"),
                                           {{"AZIENDA", own}});
    }

    static QString machine(const char* italian) { return QString::fromLatin1(italian).replace(QLatin1Char(','), QLatin1Char('.')); }
    // The case's hours as the clock writes them ("483,333" is 483:20).
    static QByteArray clock(const char* qty) {
        const Decimal q = Decimal::fromString(machine(qty));
        const std::int64_t h = q.toInteger();
        const std::int64_t m = ((q - Decimal(h)) * Decimal(60)).rounded(0).toInteger();
        return QStringLiteral("%1:%2").arg(h).arg(m, 2, 10, QLatin1Char('0')).toLatin1();
    }

    // The source of the case on its own day, and the billing of that day's
    // one line with the case's discount, confirmed in the document form.
    QString bill(const MoneyCase& c, const QDate& day) {
        estate::Writer w(100);
        const QString iva = QString::fromLatin1(c.iva);
        const bool exempt = !iva.at(0).isDigit();
        const QString rate = exempt ? QStringLiteral("0") : QString::number(iva.toInt());
        const qint64 client = c.source == 'H' ? aurora : poggio;
        const qint64 workType = c.source == 'K' ? trasporto : potatura;
        if (c.source == 'I') {
            const qint64 item = estate::accounting::item(
                w, QStringLiteral("MC%1").arg(day.day()), QStringLiteral("ARTICOLO %1").arg(day.day()),
                {{"PREZZO", machine(c.price)}, {"ALIQUOTA_IVA", rate},
                 {"TIPO_ESENZIONE_IVA", exempt ? QVariant(iva) : QVariant()}});
            estate::monitoring::event(w, QDateTime(day, QTime(17, 0)), 1, user,
                                      {{"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", item}, {"LUOGO", murlo},
                                       {"QUANTITA", machine(c.qty)}});
        } else {
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE TIPOLAVO SET ALIVA = :A, TIPO_ESENZIONE_IVA = :E "
                                           "WHERE ACCOUNT = 100 AND ID = :ID"),
                            {{QStringLiteral("A"), rate}, {QStringLiteral("E"), exempt ? QVariant(iva) : QVariant()},
                             {QStringLiteral("ID"), workType}});
            if (c.source == 'P')
                hours(poggio, day, potatura, "1:00",
                      {{"LUOGHI_IDS", QString::number(murlo)}, {"QUANTITA", machine(c.qty)}});
            else if (c.source == 'K')
                estate::contractors::work(w, poggio, trasporto, day,
                                          {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "KM"}, {"QUANTITA", machine(c.qty)},
                                           {"DATA_FINE", day}, {"LUOGHI_IDS", QString::number(murlo)}});
            else {
                // The client's price by the hour is the case's.
                MDBData().write(DbRole::Main,
                                QStringLiteral("UPDATE LISTINI_LAVO_CLI SET PREZZO = :P WHERE ACCOUNT = 100 "
                                               "AND COD_AZI_CLI = 'C3' AND TIPO_LAVO = :T"),
                                {{QStringLiteral("P"), machine(c.price)}, {QStringLiteral("T"), potatura}});
                hours(aurora, day, potatura, clock(c.qty).constData(), {{"LUOGHI_IDS", QString::number(aurora2)}});
            }
        }
        AccountingWindowState state;
        BillingTabLogic tab(&state, prompter.get());
        tab.filtri() = maggio();
        tab.filtri().daData = tab.filtri().aData = day;
        tab.filtri().aziendaChe = own;
        tab.filtri().aziendaDove = client;
        tab.filtri().operatori = c.source == 'P' || c.source == 'H';
        tab.filtri().terzisti = c.source == 'K';
        tab.filtri().prodotti = false;
        tab.filtri().articoli = c.source == 'I';
        tab.nomeAziendaChe = QStringLiteral("LE CRETE");
        tab.nomeAziendaDove = c.source == 'H' ? QStringLiteral("AURORA") : QStringLiteral("POGGIO BASSO");
        EXPECT_TRUE(tab.esegui());
        EXPECT_EQ(tab.righe().size(), 1);
        tab.scontoPerc = QString::fromLatin1(c.discount);
        tab.ricalcolaImportiTER();
        RichiestaFattura r = request(kModoSelezione, tab);
        r.daData = r.aData = day;
        if (c.source == 'H') {
            r.aziendaDove = aurora;
            r.nomeAzDove = QStringLiteral("AURORA");
            r.codiceAzDove = QStringLiteral("C3");
        }
        CreaFatturaTER routine(prompter.get());
        CreaFatturaTER::Esito esito;
        const Form f = run(routine, r, true, &esito);
        EXPECT_TRUE(f.shown) << prompter->lastMessage().toStdString();
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Documento);
        return routine.nDocInterno();
    }

    qint64 user = 0;
};

// The table of lines, each billed with its discount.
TEST_F(BillingMoney, EachLineOfTheTable) {
    QDate day(2024, 7, 1);
    for (const MoneyCase& c : moneyCases()) {
        SCOPED_TRACE(c.name);
        const QString nDoc = bill(c, day);
        day = day.addDays(1);
        const QList<QVariantMap> doc = lines(nDoc);
        ASSERT_EQ(doc.size(), 1) << "not confirmed: " << prompter->lastMessage().toStdString();
        const QVariantMap& l = doc.first();
        const Decimal amount = Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART")));
        EXPECT_EQ(amount, Decimal::fromString(QString::fromLatin1(c.amount)));
        const LineMoney::Tax t = LineMoney::tax(amount, Decimal::fromVariant(l.value(QStringLiteral("ALIQUOTA_IVA_ART"))));
        EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("IMPOSTA_ART"))), t.imposta);
        const Decimal taxable = Decimal::fromVariant(l.value(QStringLiteral("TOTALE_IMPONIBILE_DOC")));
        const Decimal vat = Decimal::fromVariant(l.value(QStringLiteral("TOTALE_IMPOSTA_DOC")));
        const Decimal total = Decimal::fromVariant(l.value(QStringLiteral("TOTALE_DOCUMENTO")));
        EXPECT_EQ(taxable, amount);
        EXPECT_EQ(vat, Decimal::fromString(QString::fromLatin1(c.vat)));
        EXPECT_EQ(total, Decimal::fromString(QString::fromLatin1(c.total)));
        EXPECT_EQ(total, taxable + vat);
        EXPECT_EQ(Decimal::fromVariant(committed(QStringLiteral("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO "
                                                                "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                                                 {{QStringLiteral("N"), nDoc}})),
                  total)
            << "scadenze";
        const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong());
        const fe::WriteResult w = fe::writeFatturaElettronica(nDoc.toLongLong(), own, name);
        ASSERT_TRUE(w.written) << w.message().toStdString();
        expectExchangeRules(w.path);
        EXPECT_EQ(xpath(w.path, QStringLiteral("//ImportoTotaleDocumento")), QStringList{total.toString(2)});
        EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/PrezzoUnitario")),
                  QStringList{QString::fromLatin1(c.prezzoUnitario)});
    }
}

// Rows another program holds (an editor of its own left open on one of
// them): the billing waits a moment, then tells it in Italian and writes
// nothing.
TEST_F(BillingMoney, RowsHeldByAnotherProgramAreToldAndNothingIsWritten) {
    const RichiestaFattura r = request(kModoSelezione);
    const qint64 held = idsControllati(r.righe.first().ids).value_or(QList<qint64>{}).value(0);
    ASSERT_GT(held, 0);
    const QString table = lockTable(r.righe.first().centroDiCosto);
    const int locks = committedLocks();
    QSqlDatabase other = db::open(QStringLiteral("billingHeld"), MDBData().params(DbRole::Main));
    ASSERT_TRUE(other.transaction());
    db::exec(other, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET NOTE = 'in modifica' WHERE ID = :ID"),
             {{QStringLiteral("ID"), held}});
    CreaFatturaTER::Esito esito;
    const Form f = run(r, true, &esito);
    other.rollback();
    other = QSqlDatabase();
    db::close(QStringLiteral("billingHeld"));
    EXPECT_FALSE(f.shown);
    EXPECT_EQ(esito, CreaFatturaTER::Esito::Rifiutato);
    EXPECT_EQ(prompter->lastMessage(), RowConflict::busyText());
    EXPECT_EQ(committedLocks(), locks);
    EXPECT_EQ(
        committed(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND CAUSALE = 904")).toInt(), 0);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// Two programs bill the same new client at once: both find no customer
// record and create it; the second one's record is refused by the key on
// the code, and it bills the client's one record.
TEST_F(BillingMoney, TheSameNewClientBilledByTwoProgramsGetsOneRecord) {
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = 'C2'"));
    auto racing = std::make_shared<RacingPrompter>();
    Prompter::install(racing);
    prompter = racing;
    qint64 theirs = 0;
    racing->onQuestion = [&](const QString& q) {
        // The other program stores the client's record just after this one
        // found none, before this one writes its own.
        if (theirs || !q.contains(QStringLiteral("Nell'Anagrafica Clienti Fornitori?")))
            return;
        insertRow(QStringLiteral("ANACLIFOR"),
                  {{"ACCOUNT", 100}, {"CODICE", "C2"}, {"DENOMINAZIONE", "Fattoria Poggio Basso"},
                   {"NOME_BREVE", "POGGIO BASSO"}, {"TIPO", "CLI"}, {"PAGAMENTO", 902}, {"LOCALITA", "Murlo"}},
                  DbRole::MainAux);
        theirs = committed(QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND CODICE = 'C2'")).toLongLong();
    };
    CreaFatturaTER routine(prompter.get());
    CreaFatturaTER::Esito esito;
    const Form f = run(routine, request(kModoSelezione), true, &esito);
    racing->onQuestion = nullptr;
    ASSERT_GT(theirs, 0) << "the creation was not asked";
    EXPECT_TRUE(f.shown) << prompter->lastMessage().toStdString();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND CODICE = 'C2'")).toInt(),
              1);
    const QList<QVariantMap> doc = lines(routine.nDocInterno());
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(doc.first().value(QStringLiteral("CLI_FOR")).toLongLong(), theirs);
    EXPECT_TRUE(prompter->messages.join(QLatin1Char('\n')).contains(QStringLiteral("è stato appena creato da un'altra operazione")));
}

} } // namespace ORV_FILE_NS
