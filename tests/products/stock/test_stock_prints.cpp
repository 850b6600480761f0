// The stock prints: the stock on hand in its three modes with their
// thresholds, the movements of one product and the check list of the
// document lines, their figures from the one stock rule, read back from
// their PDFs.
#include "ProductsFixture.h"

#include "../../reports/ReportTestSupport.h"
#include "products/stock/StockPrints.h"
#include "queries/QueryKit.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "reports/ValuedRows.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

namespace {

// The fixture under every test here: SetUp builds the estate's stock, adds three products whose
// stock sits at an edge, and sends the prints to a PDF. A test then looks at the figures at one of
// three depths: rows runs a bare statement, printed takes the row source that the stock print
// uses, and the stampa calls make a whole print that is read back as text or judged by the
// prompter's last message.
class StockPrintsTest : public ProductsTest {
protected:
    void SetUp() override {
        ProductsTest::SetUp();
        StockEstate::build();
        StockEstate::buildOther();
        const QString layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        for (const char* f : {"MovimentazioneProdotti.rtm", "GiacenzaProdotti.rtm", "GiacenzaProdotticonDETT.rtm",
                              "VerificaCarichiFitoFerti.rtm"}) {
            // QFile::copy does not overwrite, so an earlier copy has to go first. Otherwise the
            // copy would fail and the prints would run on the old layout.
            QFile::remove(QDir(layouts).filePath(QString::fromLatin1(f)));
            QFile::copy(src.filePath(QString::fromLatin1(f)), QDir(layouts).filePath(QString::fromLatin1(f)));
        }
        reports::setReportsFolder(layouts);
        for (const char* r : {"ppStampaProd", "ppGiacProd", "ppVerificaCarichi"}) {
            // The three reports write to the same PDF, so a print replaces the one before it. A
            // test has to read the text back before it prints again.
            reports::MDBReport().report(QString::fromLatin1(r)).device = reports::Report::Device::Pdf;
            reports::MDBReport().report(QString::fromLatin1(r)).pdfFileName = pdf();
        }
        estate::Writer w(100);
        // Exactly 0,5 in stock, a negative stock, and one on three crops.
        estate::products::phytoProduct(w, "MEZZO", 22001, "MEZZO KG", "ZOLFO", {{"GIACENZA_INIZIALE", "0.5"}});
        // No initial stock is passed, so the 2 used by the treatment on the next line take the
        // product below zero. The id is kept because the treatment row refers to it.
        const qint64 neg = estate::products::phytoProduct(w, "NEG", 22002, "NEGATIVO", "ZOLFO");
        estate::notebook::treatmentRow(w, QDate(2024, 3, 1), {{"FITOFARMACO", neg}, {"QTA_TOT", "2"}});
        estate::products::phytoProduct(w, "TRE", 22003, "TRE COLTURE", "RAME", {{"GIACENZA_INIZIALE", "6"}});
        // The crops get the common ids 600, 601 and 602, and the same number goes on the crop type
        // and on its use, which ties the two together. The first use has a dose of 0 and the other
        // two a dose of 2, so one product covers both cases of the hectares figure.
        for (int i = 0; i < 3; ++i) {
            const qint64 crop = estate::land::cropType(w, QStringLiteral("COLTURA %1").arg(i), {{"ID_TIPO_COLTURA_COMUNE", 600 + i}});
            estate::products::cropUse(w, 22003, crop, 7, "PEST", {{"TIPO_COLTURA_ID_COMUNE", 600 + i}, {"DOSE_HA_MAX", i == 0 ? "0" : "2"}});
        }
    }
    // The reports folder and the report module outlive a single test, so both are put back here.
    // Without this the next test would start with this one's folder, devices and PDF name.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        ProductsTest::TearDown();
    }
    QString pdf() const { return inst->path(QStringLiteral("magazzino.pdf")); }
    // Runs a statement directly, without the print's row source, and gives one map per record
    // keyed by field name. Statements may hand over a figure in two columns, so the parts are
    // joined here before a test compares them.
    static QList<QVariantMap> rows(const StockStatement& st) {
        QList<QVariantMap> out;
        QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
        while (q.next()) {
            QVariantMap m;
            QStringList parted;
            for (int i = 0; i < q.record().count(); ++i) {
                m.insert(q.record().fieldName(i), q.value(i));
                // The suffix is four characters long, so QTA__HI would be noted as QTA, the name
                // under which joinSums has to leave the whole figure.
                if (q.record().fieldName(i).endsWith(QLatin1String("__HI")))
                    parted << q.record().fieldName(i).chopped(4);
            }
            // A figure given in two parts, joined whole as its reader joins it.
            queries::joinSums(m, parted);
            out << m;
        }
        return out;
    }
    // The stock print's rows as the print takes them.
    static QList<QVariantMap> printed(StockKind kind, StockPrintMode mode, const QDate& d, std::optional<qint64> company) {
        // A refusal fails the test but does not stop it: the helper returns a value, and the
        // ASSERT macros work only in void functions. The rows are still read afterwards, which
        // works because a refused print hands back a source with no rows.
        QString refusal;
        const auto rs = stockPrintRows(kind, mode, d, company, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        QList<QVariantMap> out;
        for (int r = 0; r < rs->rowCount(); ++r) {
            QVariantMap m;
            for (const QString& f : rs->fieldNames())
                m.insert(f, rs->value(r, f));
            out << m;
        }
        return out;
    }
    // Keeps the row order and the duplicates. The tests rely on both, to count the rows of one
    // product and to compare whole lists.
    static QStringList names(const QList<QVariantMap>& rs, const char* column = "DESCRIZIONE") {
        QStringList out;
        for (const QVariantMap& r : rs)
            out << r.value(QString::fromLatin1(column)).toString();
        return out;
    }
};

TEST_F(StockPrintsTest, ThresholdsOfTheThreeModes) {
    const QDate d = StockEstate::today();
    const QStringList all = names(printed(StockKind::Fito, StockPrintMode::Giacenze, d, {}));
    const QStringList over = names(printed(StockKind::Fito, StockPrintMode::Soglia, d, {}));
    const QStringList detail = names(printed(StockKind::Fito, StockPrintMode::ConSpecifiche, d, {}));
    EXPECT_TRUE(all.contains("MEZZO KG"));
    // With 0.5 in stock the product is in the plain list and not in the threshold one, so exactly
    // half a unit does not pass the threshold.
    EXPECT_FALSE(over.contains("MEZZO KG"));
    for (const QStringList& l : {all, over, detail}) {
        EXPECT_FALSE(l.contains("NEGATIVO"));
        EXPECT_FALSE(l.contains("ALTRUI"));   // another account's product
    }
    // The detail mode gives one row for each crop use, so the product with three crops comes three
    // times.
    EXPECT_EQ(detail.count("TRE COLTURE"), 3);
}

TEST_F(StockPrintsTest, FiguresAreTheStockRules) {
    const QDate d = StockEstate::today();
    for (const StockEstate::Kind& k : StockEstate::kinds()) {
        SCOPED_TRACE(k.name);
        const StockKind kind = QLatin1String(k.name) == QLatin1String("FITO") ? StockKind::Fito : StockKind::Ferti;
        // An empty optional asks for the stock of all companies together, the other for company A
        // alone. The print has to agree with the rule both ways.
        for (std::optional<qint64> company : {std::optional<qint64>(), std::optional<qint64>(StockEstate::kCompanyA)}) {
            StockQuestion q;
            q.kind = kind;
            q.id = k.id;
            q.upTo = d;
            q.company = company;
            const StockStatement rule = availableStatement(q);
            const Decimal expected = Decimal::fromVariant(rows(rule).value(0).value(QLatin1String(kAvailableField)));
            const QList<QVariantMap> rs = printed(kind, StockPrintMode::Giacenze, d, company);
            const QString name = kind == StockKind::Fito ? QStringLiteral("RAMATO") : QStringLiteral("CONCIME");
            bool found = false;
            for (const QVariantMap& r : rs)
                if (r.value(QStringLiteral("DESCRIZIONE")).toString() == name) {
                    found = true;
                    const Decimal s = Decimal::fromVariant(r.value(QStringLiteral("GIACENZA_ATTUALE")));
                    EXPECT_EQ(s, expected);
                    // The columns must also explain the figure: initial stock plus loads minus
                    // unloads gives the current stock. A row could carry the right stock and still
                    // show loads or unloads that do not lead to it.
                    EXPECT_EQ(Decimal::fromVariant(r.value(QStringLiteral("GIACENZA_INIZIALE"))) +
                                  Decimal::fromVariant(r.value(QStringLiteral("TOT_CARICO"))) -
                                  Decimal::fromVariant(r.value(QStringLiteral("TOT_SCARICO"))),
                              s);
                }
            // A product is listed exactly when the rule gives it more than zero. This also guards
            // the checks inside the loop, which would pass unnoticed if the row were missing.
            EXPECT_EQ(found, expected > Decimal());
        }
    }
}

TEST_F(StockPrintsTest, DetailRowsTreatHectaresAndADoseOfZeroTreatsNone) {
    const QList<QVariantMap> rs = printed(StockKind::Fito, StockPrintMode::ConSpecifiche, StockEstate::today(), {});
    QStringList hectares;
    for (const QVariantMap& r : rs)
        if (r.value(QStringLiteral("DESCRIZIONE")).toString() == QLatin1String("TRE COLTURE")) {
            // The full stock of 6 stands on each of the three rows. It is not shared out among the
            // crops, so adding up the detail rows would count it three times.
            EXPECT_EQ(Decimal::fromVariant(r.value(QStringLiteral("GIACENZA_ATTUALE"))), D("6"));
            hectares << Decimal::fromVariant(r.value(QStringLiteral("HA_TRATTABILI_MAX"))).toString(2);
        }
    // The row order is not part of this check, so the figures are sorted first. Stock over dose
    // gives 6 / 2 = 3.00 for two crops, and the dose of 0 gives 0.00 instead of a division by
    // zero.
    hectares.sort();
    EXPECT_EQ(hectares, QStringList({"0.00", "3.00", "3.00"}));
    const QList<QVariantMap> ferti =
        printed(StockKind::Ferti, StockPrintMode::ConSpecifiche, StockEstate::today(), {});
    // Must be an ASSERT, since the next lines index the first row. The fertiliser has a single
    // row, with TUTTE in place of a crop name.
    ASSERT_EQ(ferti.size(), 1);
    EXPECT_EQ(ferti[0].value(QStringLiteral("NOME_COLTURA")).toString(), "TUTTE");
    EXPECT_EQ(ferti[0].value(QStringLiteral("PRINCIPIO_ATTIVO")).toString(), "N-P-K 10 - 10 - 10");
}

TEST_F(StockPrintsTest, MovementsOfAYearAndTheOpeningRows) {
    const QList<QVariantMap> rs =
        rows(movementPrintStatement(StockKind::Fito, StockEstate::kFito, 2024, StockEstate::today(), {}));
    QStringList seen;
    Decimal total;
    for (const QVariantMap& r : rs) {
        // Each row becomes action|from company|to company|quantity with one decimal, so one string
        // pins all four at once. A missing company leaves its place empty, as in "- DA APP NON
        // IMP|B||-1.5".
        seen << r.value(QStringLiteral("AZIONE")).toString() + QLatin1Char('|') + r.value(QStringLiteral("NOME_AZIENDA_CHE")).toString() +
                    QLatin1Char('|') + r.value(QStringLiteral("NOME_AZIENDA_DOVE")).toString() + QLatin1Char('|') +
                    Decimal::fromVariant(r.value(QStringLiteral("QTA"))).toString(1);
        // Unloads carry their minus sign in the quantity, so a plain sum is enough. The opening
        // rows, here 10.0 and 12.0, belong to it too: without them the total would miss the stock
        // held before the listed movements.
        total += Decimal::fromVariant(r.value(QStringLiteral("QTA")));
    }
    EXPECT_TRUE(seen.contains("+ GIACENZA INI|||10.0")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("+ MAGAZZINO INI|||12.0")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("- SCARICO TRAT.|A|B|-6.0")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("- DA APP NON IMP|B||-1.5")) << seen.join(", ").toStdString();
    // The year's rows add up to the stock at the day.
    EXPECT_EQ(total, getQTAProdottoDisponibile(QDateTime(StockEstate::today().addDays(1), QTime(0, 0)), QStringLiteral("FITO"),
                                               StockEstate::kFito, {}, false, true, {}));
    // A product without movements still has its two opening rows.
    const qint64 quiet = MDBData()
                             .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM FITOFARMACI WHERE ACCOUNT = 100 AND CODICE = 'MEZZO'"))
                             .toLongLong();
    // The whole list is compared, so this fixes the order of the two opening rows and shows that
    // no other row comes with them.
    EXPECT_EQ(names(rows(movementPrintStatement(StockKind::Fito, quiet, 2024, StockEstate::today(), {})), "AZIONE"),
              QStringList({"+ GIACENZA INI", "+ MAGAZZINO INI"}));
}

TEST_F(StockPrintsTest, ThePreviewOpensMaximisedAtPageWidth) {
    reports::MDBReport().report(QStringLiteral("ppGiacProd")).device = reports::Report::Device::Screen;
    bool maximised = false;
    // Starts from a mode other than the expected one, as maximised starts from false. If no
    // preview opens, both checks fail instead of passing on a starting value.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    // The preview is modal and holds the print call until it closes, so the look at it has to be
    // queued beforehand. The timer fires inside the dialog's own event loop, reads its state and
    // closes it; without that close the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            maximised = d->windowState() & Qt::WindowMaximized;
            if (auto* w = d->findChild<QPrintPreviewWidget*>())
                zoom = w->zoomMode();
            d->done(QDialog::Rejected);
        }
    });
    stampaMagazzino(StockKind::Fito, QStringLiteral("CON SPECIFICHE PRODOTTO"), 0, StockEstate::today());
    EXPECT_TRUE(maximised);
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
}

TEST_F(StockPrintsTest, PrintsReadBackAndEmptyListsAreTold) {
    ASSERT_TRUE(stampaMagazzino(StockKind::Fito, QStringLiteral("CON SPECIFICHE PRODOTTO"), 0, StockEstate::today()));
    // Text from a PDF comes with line breaks and runs of spaces. Simplified turns them into single
    // spaces, so that a phrase is found even where the layout splits it.
    QString t = pdfText(pdf()).simplified();
    EXPECT_TRUE(t.contains("GIACENZE CON SPECIFICHE PRODOTTO")) << t.toStdString();
    EXPECT_TRUE(t.contains("TRE COLTURE"));
    ASSERT_TRUE(stampaMag(StockKind::Fito, StockEstate::kFito, 0, 2024, StockEstate::today()));
    t = pdfText(pdf()).simplified();
    EXPECT_TRUE(t.contains("+ MAGAZZINO INI")) << t.toStdString();
    // Nothing in stock: no initial stock and no movement yet.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FERTILIZZANTI SET GIACENZA_INIZIALE = 0 WHERE ACCOUNT = 100"));
    // Both conditions are needed for an empty list: the update takes away the initial stock, and
    // the date lies before the movements. The print then returns false and tells the user.
    EXPECT_FALSE(stampaMagazzino(StockKind::Ferti, QStringLiteral("NO SPECIFICHE PRODOTTO SOGLIA"), StockEstate::kCompanyB,
                                 QDate(2020, 1, 1)));
    EXPECT_EQ(prompter->lastMessage(), "Nessun Record Trovato.");

    // The check list holds order lines, which move no stock.
    EXPECT_FALSE(VerificaCarichiFitoFerti(-1, 0, StockEstate::today()));
    // The two prints word their message differently, in the capital letter and the full stop, and
    // both are compared in full.
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Trovato");
    // The supplier is written first because the document line below refers to it by its id, 7701.
    insertRow(QStringLiteral("ANACLIFOR"), {{"ID", 7701}, {"ACCOUNT", 100}, {"CODICE", "F"}, {"DENOMINAZIONE", "Fornitore"},
                                            {"NOME_BREVE", "FORNI"}, {"TIPO", "FORNITORE"}});
    estate::Writer w(100);
    estate::accounting::documentLine(w, StockEstate::kCompanyA, QStringLiteral("ORDINE A FOR"), 90, QDate(2024, 4, 2), 7701,
                                     {{"FITO", StockEstate::kFito}, {"AZIONE", "NON MOVIMENTA"}, {"QUANTITA_ART", "5"}});
    // The line is marked as moving no stock and is listed all the same. The statement is asked
    // with -1 and not with a kind, and the row itself says which kind its product is.
    const QList<QVariantMap> lines = rows(checkListStatement(-1, 2024, StockEstate::today()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(QStringLiteral("AZIONE")).toString(), "NON MOVIMENTA");
    EXPECT_EQ(lines[0].value(QStringLiteral("FITO_FERTI")).toString(), "FITOFARMACO");
    ASSERT_TRUE(VerificaCarichiFitoFerti(-1, 2024, StockEstate::today()));
    t = pdfText(pdf()).simplified();
    EXPECT_TRUE(t.contains("NON MOVIMENTA")) << t.toStdString();
}

// Stock at cost past what the engine's scaled product holds (about 92
// billion), up to the largest stock and cost the fields take: valued once
// outside the engine, every row comes whole with its exact value, or the
// print is refused naming the product when a value or the total is past
// what a figure holds.
TEST_F(StockPrintsTest, StockAtCostPastTheEnginesFigureIsExactOrRefused) {
    const QDate d = StockEstate::today();
    estate::Writer w(100);
    // The code also serves as the description, so rows can be looked up by it. Stock and cost are
    // passed as text, which keeps all their decimals where a double could round them.
    const auto product = [&](const char* code, int registration, const char* stock, const char* cost) {
        return estate::products::phytoProduct(w, code, registration, QString::fromLatin1(code), "ZOLFO",
                                              {{"GIACENZA_INIZIALE", stock}, {"COSTO", cost}});
    };
    // The value is 1000000 × 1000000.5 = 1000000500000.00. With three and four decimals the
    // product carries seven, which makes about 1.00 × 10^19 as a scaled integer, while 64 bits end
    // near 9.22 × 10^18.
    const qint64 big = product("GRANDE", 22010, "1000000", "1000000.5");
    const qint64 crop = estate::land::cropType(w, QStringLiteral("COLTURA G"), {{"ID_TIPO_COLTURA_COMUNE", 610}});
    estate::products::cropUse(w, 22010, crop, 7, "PEST", {{"TIPO_COLTURA_ID_COMUNE", 610}, {"DOSE_HA_MAX", "2"}});
    // The engine could not compute it: its product of the stock (three
    // decimals) and the cost (four) is past its 64-bit figure, and the
    // statement fails on its fetch, which the print tells in Italian (as
    // other faults met on a fetch), never in the engine's words.
    QString refusal;
    // Each expression fails in its own way on a stock of 1000000: the first overflows, the second
    // divides by 1 - 1, and the third tries to read 1000000x as an integer. RDB$DATABASE holds a
    // single row, so the expression is worked out once.
    const struct {
        const char* expression;
        const char* cost;
        const char* reason;
    } failures[] = {
        {"CAST(CAST(:S AS NUMERIC(18,3)) * CAST(:C AS NUMERIC(18,4)) AS NUMERIC(18,2))", "1000000.5",
         "un numero calcolato è più grande di quanto il campo conserva"},
        {"CAST(:S AS INTEGER) / (CAST(:C AS INTEGER) - 1)", "1", "un calcolo divide per zero"},
        {"CAST(CAST(:S AS VARCHAR(20)) || 'x' AS INTEGER)", "1", "un valore non si converte nel tipo del suo campo"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.expression);
        EXPECT_EQ(reports::rowsValuedAtCost(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(QLatin1String(f.expression)),
                                            {{QStringLiteral("S"), QStringLiteral("1000000")},
                                             {QStringLiteral("C"), QString::fromLatin1(f.cost)}},
                                            {QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("W"), QStringLiteral("V")},
                                            &refusal)
                      ->rowCount(),
                  0);
        // The whole sentence is compared, so no wording of the engine can slip in after the
        // reason. The reasons hold accented letters and are therefore read as UTF-8, not as
        // Latin-1.
        EXPECT_EQ(refusal.toStdString(),
                  QStringLiteral("La lettura dei dati della stampa non è riuscita: %1.").arg(QString::fromUtf8(f.reason)).toStdString());
    }
    // Collects the value from all the rows with that name. Comparing the result with a list of one
    // entry therefore checks the number of rows as well as the figure.
    const auto valueOf = [](const reports::MemoryRows& rows, const char* nameColumn, const char* name,
                            const char* valueColumn) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QString::fromLatin1(nameColumn)).toString() == QLatin1String(name))
                out << rows.value(r, QString::fromLatin1(valueColumn)).toString();
        return out;
    };
    for (StockPrintMode mode : {StockPrintMode::Giacenze, StockPrintMode::Soglia, StockPrintMode::ConSpecifiche}) {
        refusal.clear();
        const auto rows = stockPrintRows(StockKind::Fito, mode, d, {}, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        // GRANDE was given a single crop use, so the detail mode too has one row for it, and the
        // same expectation holds in all three modes.
        EXPECT_EQ(valueOf(*rows, "DESCRIZIONE", "GRANDE", "VALORE_MAGAZZINO"), QStringList({"1000000500000.00"}));
        // TRE COLTURE has one row or three depending on the mode, so the check asks for at least
        // one: the huge value must not push out the ordinary rows.
        EXPECT_TRUE(valueOf(*rows, "DESCRIZIONE", "TRE COLTURE", "VALORE_MAGAZZINO").size() >= 1);
    }
    refusal.clear();
    const auto moves = movementPrintRows(StockKind::Fito, big, d.year(), d, {}, &refusal);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(valueOf(*moves, "AZIONE", "+ GIACENZA INI", "COSTO_EURO"), QStringList({"1000000500000.00"}));
    ASSERT_TRUE(stampaMagazzino(StockKind::Fito, QStringLiteral("NO SPECIFICHE PRODOTTO"), 0, d));
    QString t = pdfText(pdf()).simplified();
    EXPECT_TRUE(t.contains("1.000.000.500.000,00")) << t.toStdString();
    ASSERT_TRUE(stampaMag(StockKind::Fito, big, 0, d.year(), d));
    t = pdfText(pdf()).simplified();
    EXPECT_TRUE(t.contains("1.000.000.500.000,00")) << t.toStdString();

    // Two values a figure holds whose sum it does not: the stock print is
    // refused, the movements of one still print.
    const qint64 half = product("META", 22011, "500000000", "1000000");
    product("ALTRA META", 22012, "500000000", "1000000");
    const QString total = QStringLiteral("Il valore del magazzino (giacenza × costo) è troppo grande per la stampa");
    EXPECT_EQ(stockPrintRows(StockKind::Fito, StockPrintMode::Giacenze, d, {}, &refusal)->rowCount(), 0);
    EXPECT_TRUE(refusal.startsWith(total)) << refusal.toStdString();
    EXPECT_FALSE(stampaMagazzino(StockKind::Fito, QStringLiteral("NO SPECIFICHE PRODOTTO"), 0, d));
    EXPECT_TRUE(prompter->lastMessage().startsWith(total)) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(stampaMag(StockKind::Fito, half, 0, d.year(), d));

    // The largest stock and cost the fields take: refused naming the product.
    const qint64 most = product("LIMITI", 22013, "99999999999.999", "99999999999.9999");
    const QString named = QStringLiteral("Il magazzino al costo (giacenza × costo) di «LIMITI» è troppo grande");
    // The text still holds the refusal about the total, so it is emptied to make sure that what is
    // read next comes from this call.
    refusal.clear();
    EXPECT_EQ(stockPrintRows(StockKind::Fito, StockPrintMode::Soglia, d, {}, &refusal)->rowCount(), 0);
    EXPECT_TRUE(refusal.startsWith(named)) << refusal.toStdString();
    EXPECT_FALSE(stampaMag(StockKind::Fito, most, 0, d.year(), d));
    EXPECT_TRUE(prompter->lastMessage().startsWith(named)) << prompter->lastMessage().toStdString();
}

} // namespace

} } // namespace ORV_FILE_NS
