// The lines billing writes, as every writer of document lines writes them:
// the agreed price (PREZZO_PIENO) through the one routine of a line's
// money, so that the line changed in the document form is made again from
// it, and the quantity as the form writes it ("4", "2,50"; hours "h:mm").
#include "BillingInvoiceFixture.h"

#include "base/LineMoney.h"
#include "contractors/billing/BillingTab.h"

#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

// The billed lines, with and without a discount, and the single line: the
// agreed price is stored and gives the amount; the first line changed to a
// quantity of 12 in the form is made from it.
TEST_F(BillingInvoice, BilledLinesKeepTheirAgreedPriceAndItalianQuantities) {
    const struct {
        const char* name;
        QString modo;
        QString sconto;
    } cases[] = {
        {"lines", kModoSelezione, QString()},
        {"lines at 10 %", kModoSelezione, QStringLiteral("10")},
        {"single line at 10 %", kModoVoceUnica, QStringLiteral("10")},
    };
    setSceltaLavorazione([&](const QList<TipoLavoroFattura>& tipi, QWidget*) {
        for (const TipoLavoroFattura& t : tipi)
            if (t.id == trasporto)
                return QString::number(t.id) + QStringLiteral(";10.00;;") + t.nome;
        return QString();
    });
    static const QRegularExpression italian(QStringLiteral("^-?\\d+(,\\d{2,})?$|^\\d+:\\d\\d$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are billed once: each case bills them again after the last is deleted.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET NDOC_INT_TER = NULL WHERE ACCOUNT = 100"));
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE LAVORAZIONI SET NDOC_INT_TER = NULL WHERE ACCOUNT = 100"));
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI SET NDOC_INT_TER = NULL WHERE ACCOUNT = 100"));
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET NUMERO_DOC_INTERNO = NULL WHERE ACCOUNT = 100"));
        RichiestaFattura r = request(c.modo);
        r.scontoPerc = c.sconto;
        CreaFatturaTER routine(prompter.get());
        CreaFatturaTER::Esito esito;
        run(routine, r, true, &esito);
        ASSERT_EQ(esito, CreaFatturaTER::Esito::Documento) << prompter->messages.join(QLatin1Char('|')).toStdString();
        const QString nDoc = routine.nDocInterno();
        const QList<QVariantMap> doc = lines(nDoc);
        ASSERT_FALSE(doc.isEmpty());
        for (const QVariantMap& l : doc) {
            const QString qta = l.value(QStringLiteral("QTA_STR")).toString();
            EXPECT_TRUE(italian.match(qta).hasMatch()) << qta.toStdString();
            ASSERT_FALSE(l.value(QStringLiteral("PREZZO_PIENO")).isNull());
            // The agreed price gives the amount within the cents the counts rounded.
            const Decimal made = Decimal::mulDiv(
                Decimal::fromVariant(l.value(QStringLiteral("PREZZO_PIENO"))),
                Decimal::fromVariant(l.value(QStringLiteral("QUANTITA_ART"))),
                Decimal(100) - Decimal::fromVariant(l.value(QStringLiteral("PERC_SCONTO"))), Decimal(100), 2);
            EXPECT_LE((made - Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART")))).abs(),
                      Decimal::fromString(QStringLiteral("0.05")))
                << l.value(QStringLiteral("DESCRIZIONE_ART")).toString().toStdString();
        }
        // Changed in the form: made again from the agreed price.
        accounting::DocumentEntryLogic form;
        ASSERT_TRUE(form.open(accounting::kModifica, nDoc));
        // A taxed line (an exempt one would need its exemption chosen again).
        accounting::DocumentLine first;
        for (const accounting::DocumentLine& l : form.lines())
            if (first.id == 0 && l.esenzione.trimmed().isEmpty() && l.aliquota.sign() > 0)
                first = l;
        ASSERT_GT(first.id, 0);
        form.copyLine(first.id);
        form.line.qta = QStringLiteral("12");
        form.recomputeAmount();
        ASSERT_TRUE(form.storeLine(accounting::kModifica, first.id)) << prompter->lastMessage().toStdString();
        QVariantMap changed;
        for (const QVariantMap& l : lines(nDoc))
            if (l.value(QStringLiteral("ID")).toLongLong() == first.id)
                changed = l;
        EXPECT_EQ(Decimal::fromVariant(changed.value(QStringLiteral("IMPORTO_ART"))),
                  LineMoney::priced(*first.prezzoPieno, Decimal(12), first.sconto).amount());
        EXPECT_EQ(changed.value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("12"));
        form.discard();
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                        {{QStringLiteral("N"), nDoc}});
    }
}

// Every text a line copies is kept whole: one longer than the document's
// column refuses the document, naming the line and the field, before
// anything is written; texts as long as the columns hold are kept whole.
TEST_F(BillingInvoice, ATextTooLongRefusesTheDocumentNamingTheField) {
    const int locks = committedLocks();
    const struct {
        const char* name;
        std::function<void(ConteggioRiga&)> change;
        const char* field;
    } cases[] = {
        {"unit", [](ConteggioRiga& r) { r.um = QString(9, QLatin1Char('U')); }, "UM"},
        {"description", [](ConteggioRiga& r) { r.descrizione = QString(1001, QLatin1Char('d')); }, "Descrizione"},
        // The note goes into the e-invoice's Descrizione beside the description.
        {"place named in the notes", [](ConteggioRiga& r) { r.nomeLuogo = QString(1000, QLatin1Char('n')); },
         "Note Articolo"},
        // Within its column, past the e-invoice's Descrizione where "€" is "EUR".
        {"euros in the place named in the notes",
         [](ConteggioRiga& r) { r.nomeLuogo = QString(334, QChar(0x20AC)); }, "Note Articolo"},
        {"hours", [](ConteggioRiga& r) { r.qtaStr = QString(19, QLatin1Char('9')) + QStringLiteral(":00"); }, "Q.ta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RichiestaFattura r = request(kModoSelezione);
        for (ConteggioRiga& riga : r.righe)
            c.change(riga);
        prompter->messages.clear();
        CreaFatturaTER::Esito esito;
        const Form f = run(r, true, &esito);
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Rifiutato);
        EXPECT_FALSE(f.shown);
        const QString m = prompter->lastMessage();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Fattura da TERZISTI, riga "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Testo troppo lungo in «") + QString::fromUtf8(c.field) + QStringLiteral("»")))
            << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("Nulla è stato registrato."))) << m.toStdString();
        EXPECT_EQ(committedLocks(), locks);
        EXPECT_EQ(
            committed(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND CAUSALE = 904")).toInt(),
            0);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
    // A line as long as the document's columns and the e-invoice's
    // Descrizione hold is kept whole.
    RichiestaFattura r = request(kModoSelezione);
    ConteggioRiga riga = r.righe.first();
    riga.manMec.clear();   // a work, all of its plots
    riga.nApz.clear();
    riga.descrizione = QString(500, QChar(0x00E8));
    riga.nomeLuogo = QString(497, QLatin1Char('n'));
    riga.um = QStringLiteral("UUUUUUUU");
    const LineaDocumento l = lineaDa(riga, r);
    EXPECT_EQ(l.note, riga.nomeLuogo);
    EXPECT_EQ(l.um, riga.um);
    EXPECT_EQ(l.descrizione, riga.descrizione);
    EXPECT_EQ(testoRifiutato(l), QString());
    riga.nomeLuogo += QLatin1Char('n');
    EXPECT_TRUE(testoRifiutato(lineaDa(riga, r)).contains(QStringLiteral("«Note Articolo»: al massimo 497 caratteri")));
    // The line is counted as the e-invoice carries it: "€" and "…" take
    // three characters there.
    const QString euro(QChar(0x20AC)), dots(QChar(0x2026));
    const struct {
        const char* name;
        QString descrizione, luogo;
        const char* refused;   // nullptr: kept
    } counted[] = {
        {"a plain note as long as the room", QString(500, QLatin1Char('d')), QString(497, QLatin1Char('n')), nullptr},
        {"euros as long as the room", QString(500, QLatin1Char('d')), QString(494, QLatin1Char('n')) + euro, nullptr},
        {"one euro past the room", QString(500, QLatin1Char('d')), QString(495, QLatin1Char('n')) + euro,
         "«Note Articolo»: al massimo 497 caratteri (ne ha 498)"},
        {"an ellipsis past the room", QString(500, QLatin1Char('d')), QString(495, QLatin1Char('n')) + dots,
         "«Note Articolo»: al massimo 497 caratteri (ne ha 498)"},
        {"euros in the description leave less room", QString(498, QLatin1Char('d')) + euro,
         QString(497, QLatin1Char('n')), "«Note Articolo»: al massimo 496 caratteri (ne ha 497)"},
    };
    for (const auto& c : counted) {
        SCOPED_TRACE(c.name);
        riga.descrizione = c.descrizione;
        riga.nomeLuogo = c.luogo;
        const QString no = testoRifiutato(lineaDa(riga, r));
        if (c.refused)
            EXPECT_TRUE(no.contains(QString::fromUtf8(c.refused))) << no.toStdString();
        else
            EXPECT_EQ(no, QString());
    }
}

// A detailed invoice of a place where 18 of its 25 plots were worked names
// every worked plot in the line's note, and the document is made; the
// e-invoice carries description and note together.
TEST_F(BillingInvoice, ADetailedInvoiceNamesEveryWorkedPlot) {
    // A place of Poggio Basso with 25 plots; a transport on 18 of them.
    namespace el = estate::land;
    estate::Writer w(100);
    const qint64 castello = el::place(w, QStringLiteral("LU9"), QStringLiteral("Castello"), QStringLiteral("CASTELLO"));
    const qint64 farm = el::farm(w, poggio, castello, QStringLiteral("PO9"), QStringLiteral("Castello"));
    QStringList names;
    QList<qint64> worked;
    for (int i = 1; i <= 25; ++i) {
        const QString name = QStringLiteral("Vigna del Poggio Alto %1").arg(i, 2, 10, QLatin1Char('0'));
        const qint64 plot = el::plot(w, poggio, castello, farm, QStringLiteral("K%1").arg(i), name,
                                     {{"SUPERFICIE_VITATA", "5000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        if (i <= 18) {
            worked << plot;
            names << name;
        }
    }
    QStringList ids;
    for (qint64 p : worked)
        ids << QString::number(p);
    estate::contractors::work(w, poggio, trasporto, QDate(2024, 5, 21),
                              {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "KM"}, {"QUANTITA", "12"},
                               {"DATA_FINE", QDate(2024, 5, 21)}, {"LUOGHI_IDS", QString::number(castello)},
                               {"APPEZZAMENTI_IDS", ids.join(QLatin1Char(','))}});
    counts->eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
    RichiestaFattura r = request(kModoSelezione);
    CreaFatturaTER routine(prompter.get());
    CreaFatturaTER::Esito esito;
    run(routine, r, true, &esito);
    ASSERT_EQ(esito, CreaFatturaTER::Esito::Documento) << prompter->messages.join(QLatin1Char('|')).toStdString();
    QString note;
    for (const QVariantMap& l : lines(routine.nDocInterno()))
        if (l.value(QStringLiteral("NOTE_ARTICOLO")).toString().contains(QStringLiteral("SOLO GLI APZ (18 di 25)")))
            note = l.value(QStringLiteral("NOTE_ARTICOLO")).toString();
    EXPECT_GT(note.size(), 448);
    for (const QString& n : names)
        EXPECT_TRUE(note.contains(QStringLiteral("  - ") + n)) << n.toStdString() << "\n" << note.toStdString();
}

TEST(BillingGrid, QuantitiesAsTheLineWillShowThem) {
    const struct {
        const char *stored, *cents, *shown;
    } cases[] = {{"32.00", "32", "32"}, {"1.50", "1.5", "1,50"}, {"61:00", "61", "61:00"}, {"0", "0", "0"}};
    for (const auto& c : cases) {
        ConteggioRiga r;
        r.qtaStr = QString::fromLatin1(c.stored);
        r.qtaCent = Decimal::fromString(QString::fromLatin1(c.cents));
        EXPECT_EQ(testoDi(Colonna::Qta, r), QString::fromLatin1(c.shown)) << c.stored;
    }
}

} } // namespace ORV_FILE_NS
