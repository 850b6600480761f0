// The print menu of the TERZISTI tab on the billing estate: the three
// summaries of the counts and the four work lists, read back from their
// PDFs; the attachment of the summary mail written by the chosen print.
#include "BillingFixture.h"

#include "TenantCheck.h"
#include "base/LineMoney.h"
#include "contractors/BillableQuantity.h"
#include "contractors/billing/BillingTab.h"
#include "contractors/billing/CountsSummaries.h"
#include "contractors/billing/PrintMenu.h"
#include "contractors/billing/PrintOutput.h"
#include "contractors/billing/SummaryMail.h"
#include "contractors/billing/TerzistiActions.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/billing/WorkLists.h"
#include "WorkListsBefore.h"
#include "reports/ReportEngine.h"
#include "reports/RowSource.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/files/Files.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Fixture of the print tests. SetUp puts the report layouts in place and swaps the preview for one
// that notes the layout in previews and writes the pages to a PDF, so a test tells a preview from
// a written file by whether previews is empty. A test of the summaries first calls conteggi(),
// because those print the lines held by logic; the work lists read their rows from the database by
// the filter alone.
class BillingPrintsTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        // The layouts come fresh from the source tree for each test. QFile::copy does not
        // overwrite and returns false when the target exists, so the old file is removed first;
        // otherwise a stale layout would stay in use.
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        for (const QString& f : {kLayoutSaldoAziende, kLayoutPerAzienda, kLayoutPerLuogo, layoutLavori(kConDataNoDipendente),
                                 layoutLavori(kConDataEDipendente), layoutLavori(kConDataEDipendenteLista),
                                 layoutLavori(kConDataEDipendenteListaSint)}) {
            QFile::remove(QDir(layouts).filePath(f));
            QFile::copy(src.filePath(f), QDir(layouts).filePath(f));
        }
        // The preview writes its pages to a PDF that the test reads.
        setAnteprimaTER([this](const reports::RenderedReport& r, const QString& layout) {
            // The layout name is kept for every preview, while the PDF is written to one path, so
            // only the last preview can be read back.
            previews << layout;
            reports::ReportEngine::toPdf(r, anteprimaPdf());
        });
        // logic is given the address of state and the raw pointer of the prompter; both must live
        // longer than it, which TearDown sees to by dropping logic first.
        logic = std::make_unique<BillingTabLogic>(&state, prompter.get());
        // The contractor that did the pruning charged on; the harvest has none recorded.
        estate::Writer w(100);
        // This contractor gives the lists a name to print: its rows read "Agriservizi TER*", while
        // work with no contractor recorded reads just "TER*".
        agriservizi = estate::land::company(w, QStringLiteral("AZT1"), QStringLiteral("Agriservizi s.r.l."),
                                            QStringLiteral("Agriservizi"), {{"TIPO_AZIENDA", "TERZISTA"}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE LAVORAZIONI SET AZIENDA_CHE_ESEGUE = :C WHERE ID = :ID"),
                       {{QStringLiteral("C"), agriservizi}, {QStringLiteral("ID"), contractorNr}});
        // The hours row that tests leave out through oreEscluse. It is found by its date alone, so
        // the estate has to keep a single hours row on 20 May; a second one would leave open which
        // id comes back.
        pruning20 = MDBData()
                        .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM ORE_OPERATORI WHERE DATA = :D"),
                                {{QStringLiteral("D"), QDate(2024, 5, 20)}})
                        .toLongLong();
    }
    // The three hooks live outside the fixture and hold lambdas that capture this or locals of a
    // test, so they are cleared before those objects are used again by a later test. logic goes
    // before the base class is torn down because it points to the prompter.
    void TearDown() override {
        setAnteprimaTER(nullptr);
        setPassoStampa(nullptr);
        setModuloMail(nullptr);
        logic.reset();
        BillingTest::TearDown();
    }

    QString anteprimaPdf() const { return inst->path(QStringLiteral("anteprima.pdf")); }
    // simplified() turns each run of blanks and line breaks into one blank, so an expected text
    // may run across neighbouring cells or lines of the page.
    QString testo(const QString& pdf) const { return pdfText(pdf).simplified(); }

    // The counts of May for the own company (and a customer when given).
    void conteggi(std::optional<qint64> dove = std::nullopt, const QString& nomeDove = {}) {
        // The whole filter is replaced first, so nothing set by an earlier call stays; the
        // companies are then put on top of the period of May.
        logic->filtri() = maggio();
        logic->filtri().aziendaChe = own;
        logic->nomeAziendaChe = QStringLiteral("LE CRETE");
        logic->filtri().aziendaDove = dove;
        logic->nomeAziendaDove = nomeDove;
        // Called once the customer is in the filter and before the counts run, so that the ids
        // match this customer and not the one of an earlier call.
        logic->conteggi().load_IDS_AzDove();
        // A failed ASSERT leaves only this helper; the test body that called it goes on.
        ASSERT_TRUE(logic->esegui());
    }
    // Unticks the line of a source whose ids are exactly ids.
    void untick(const QString& cdc, qint64 id) {
        // The ids are compared as one whole text: id 12 finds the line "12" but not a line that
        // groups "12,13".
        for (int i = 0; i < logic->righe().size(); ++i)
            if (logic->righe()[i].centroDiCosto == cdc && logic->righe()[i].ids == QString::number(id)) {
                // This is a toggle: calling untick twice on the same line would tick it again.
                logic->toggleSelezione(i);
                return;
            }
        // Without this a wrong id would untick nothing and show up only later, as a total that
        // does not fit.
        FAIL() << "no line " << cdc.toStdString() << " " << id;
    }
    // Turns the rows of a list into maps, so that tests look values up by column name. A map sorts
    // its keys, so the order of the columns is lost; the test that compares columns in order reads
    // the row source directly. The namespace is spelled out in the call because this member hides
    // the free function of the same name.
    QList<QVariantMap> righeLavori(const QString& modo, const FiltriLavori& f) {
        const auto rows = contractors::billing::righeLavori(modo, f);
        QList<QVariantMap> out;
        for (int i = 0; i < rows->rowCount(); ++i) {
            QVariantMap m;
            for (const QString& c : rows->fieldNames())
                m.insert(c, rows->value(i, c));
            out << m;
        }
        return out;
    }
    // The filter the list tests start from: only the period is set. With idsAziDove left empty the
    // lists hold the work of both customers, and with oreEscluse empty no hours are left out.
    FiltriLavori filtriMaggio() {
        FiltriLavori f;
        f.filtri = maggio();
        return f;
    }

    // Declared before logic, which keeps its address: members are destroyed in reverse order, so
    // logic is gone first.
    AccountingWindowState state;
    std::unique_ptr<BillingTabLogic> logic;
    // Layout names of the previews shown so far, in order. Tests clear it before a step they want
    // to judge alone.
    QStringList previews;
    qint64 agriservizi = 0, pruning20 = 0;
};

// ---- The summaries of the counts ----

TEST_F(BillingPrintsTest, AnUntickedLineLeavesEverySummaryWithItsAmount) {
    // No customer is given, hence "Azienda DOVE: Tutte" in the heading checked below.
    conteggi();
    const QString pruned = QStringLiteral("200");   // the pieces of the unticked pruning line
    qint64 piecesRow = 0;
    // The line is found by its source and unit. toLongLong() gives 0 for a text that is not one
    // number, so if the line came to group several records ("12,13") the assertion after the loop
    // would stop the test.
    for (const ConteggioRiga& r : logic->righe())
        if (r.centroDiCosto == QLatin1String("OPERATORI") && r.um == QLatin1String("NR"))
            piecesRow = r.ids.toLongLong();
    ASSERT_GT(piecesRow, 0);
    Decimal all;
    // Summed while every line is still ticked; the 70.00 of the pruning (200 pieces at 0.35) is
    // then taken off by hand, so the expected total does not depend on how the print skips
    // unticked lines.
    for (const ConteggioRiga& r : logic->righe())
        all += r.importo;
    untick(QStringLiteral("OPERATORI"), piecesRow);
    const QString expected = (all - Decimal::fromString(QStringLiteral("70.00"))).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));

    const struct {
        const char* modo;
        QString layout;
        const char* heading;
    } cases[] = {{"SALDO AZIENDE", kLayoutSaldoAziende, "SALDO LAVORAZIONI E MATERIALI PER AZIENDA"},
                 {"RIEPILOGO PER AZIENDA", kLayoutPerAzienda, "LAVORAZIONI E MATERIALI PER AZIENDA"},
                 {"RIEPILOGO PER LUOGO", kLayoutPerLuogo, "LAVORAZIONI E MATERIALI PER LUOGO"}};
    // Set up before the loop and asked after it, so its findings cover the three prints together.
    TenantCheck check;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modo);
        const QString pdf = inst->path(QStringLiteral("riepilogo.pdf"));
        // All three cases write to the same path; removing the file makes sure the text read is
        // that of this case.
        QFile::remove(pdf);
        // With "FALSE" the summary goes to the file and is not previewed, which the check of
        // previews after the loop confirms.
        ASSERT_TRUE(stampaRiepilogoLavoTER(*logic, pdf, QStringLiteral("FALSE"), c.layout, QString::fromLatin1(c.modo)));
        const QString t = testo(pdf);
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.heading))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Azienda CHE: LE CRETE Azienda DOVE: Tutte da Data 01/05/2024 a Data 31/05/2024")))
            << t.toStdString();
        // The blank before the amount keeps it from matching the tail of a longer number: an
        // expected "5,00" is not found in "15,00". The amount is escaped so that a sign or a
        // separator is taken literally.
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Totale generale.* ") + QRegularExpression::escape(expected))))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina 1 di 1")));
        // The balance is left out here, as these checks are about single items and quantities. The
        // blanks around the 200 make it a whole word, so "1200" or "200,00" elsewhere on the page
        // does not count as the unticked line.
        if (c.layout != kLayoutSaldoAziende) {
            EXPECT_TRUE(t.contains(QStringLiteral("PALI CASTAGNO")));
            EXPECT_FALSE(t.contains(QStringLiteral(" ") + pruned + QStringLiteral(" "))) << t.toStdString();
        }
    }
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(BillingPrintsTest, TheOrderOfEachSummary) {
    // The position of each number counts, not just its presence. The view changes one number only:
    // per place the 11 becomes 14 in Sintetica, per company the closing 11 becomes 14 in
    // NoTerreni.
    const struct {
        const char* modo;
        Vista vista;
        QList<int> order;
    } cases[] = {{"SALDO AZIENDE", Vista::Dettagliata, {1, 5}},
                 {"RIEPILOGO PER LUOGO", Vista::Dettagliata, {1, 5, 11, 15, 23, 24}},
                 {"RIEPILOGO PER LUOGO", Vista::Sintetica, {1, 5, 14, 15, 23, 24}},
                 {"RIEPILOGO PER AZIENDA", Vista::Dettagliata, {1, 5, 23, 24, 30, 15, 11}},
                 {"RIEPILOGO PER AZIENDA", Vista::NoTerreni, {1, 5, 23, 24, 30, 15, 14}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modo);
        EXPECT_EQ(ordineRiepilogo(QString::fromLatin1(c.modo), c.vista), c.order);
    }
}

TEST_F(BillingPrintsTest, ASummaryWithoutCountsIsRefusedAndWritesNothing) {
    // conteggi() is not called, so logic has no lines. The call asks for a preview and also names
    // a file, and the test checks that neither is made.
    const QString pdf = inst->path(QStringLiteral("vuoto.pdf"));
    EXPECT_FALSE(stampaRiepilogoLavoTER(*logic, pdf, QStringLiteral("TRUE"), kLayoutPerLuogo, kRiepilogoPerLuogo));
    EXPECT_EQ(prompter->lastMessage(), kNessunRecordTrovato);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(previews.isEmpty());
}

// ---- The work lists ----

TEST_F(BillingPrintsTest, UntickedHoursLeaveTheListsButContractorRowsStay) {
    FiltriLavori f = filtriMaggio();
    // Captures f by reference, so a change of f.oreEscluse takes effect at the next call. Each row
    // becomes job and day, such as "POTATURA/20"; a set merges rows with the same key, which is
    // why the number of rows is checked on the list itself.
    const auto ids = [&](const QString& modo) {
        QSet<QString> out;
        for (const QVariantMap& r : righeLavori(modo, f))
            out << r.value(QStringLiteral("LAVORAZIONE")).toString() + QLatin1Char('/') +
                       r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd"));
        return out;
    };
    TenantCheck check;
    for (const QString& modo : {kConDataNoDipendente, kConDataEDipendente, kConDataEDipendenteLista,
                                kConDataEDipendenteListaSint}) {
        SCOPED_TRACE(modo.toStdString());
        // f is shared by the four modes; without the clearing, the second mode would start with
        // the row of the 20th already left out.
        f.oreEscluse.clear();
        const QSet<QString> all = ids(modo);
        // May's nine open hours (not June, not the absence, not the closed row)
        // and the two contractor rows charged on.
        EXPECT_EQ(righeLavori(modo, f).size(), 11);
        EXPECT_TRUE(all.contains(QStringLiteral("POTATURA/20")));
        EXPECT_TRUE(all.contains(QStringLiteral("POTATURA/12")));
        f.oreEscluse = {pruning20};
        const QSet<QString> left = ids(modo);
        EXPECT_FALSE(left.contains(QStringLiteral("POTATURA/20")));
        EXPECT_TRUE(left.contains(QStringLiteral("POTATURA/12")));   // contractors' work is never unticked
    }
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(BillingPrintsTest, TheColumnsOfARecord) {
    FiltriLavori f = filtriMaggio();
    // With one customer, the days asked for below each stand for a single record, as the lookup by
    // day needs.
    f.idsAziDove = {poggio};
    const QList<QVariantMap> rows = righeLavori(kConDataEDipendente, f);
    // Gives the first row of that day of the month, or an empty map when there is none.
    const auto at = [&](const char* day) -> QVariantMap {
        for (const QVariantMap& r : rows)
            if (r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd")) == QLatin1String(day))
                return r;
        return {};
    };
    // Expected values by day and column. The figures hang together: "4:00" is 4 x 60 = 240
    // minutes, 200 pieces at 0.35 make 70.00 and the contractor's 100 pieces make 35.00. "2 di 3"
    // is two plots worked of the three the place has.
    const struct {
        const char* day;
        const char* column;
        QVariant value;
    } cases[] = {
        // Hectare harvest on A1 + A2 of Murlo (3 plots).
        {"09", "NOME_AZ_CHE", QStringLiteral("LE CRETE")},
        {"09", "NOME_AZ_DA_ADDEBITARE", QStringLiteral("LE CRETE")},
        {"09", "NOME_LUOGO", QStringLiteral("MURLO")},
        {"09", "N_APZ", QStringLiteral("2 di 3")},
        {"09", "NOMEGNOME_OPE", QStringLiteral("MARIO ROSSI")},
        {"09", "ORE_GIORNO_ALL_TOT_S", QStringLiteral("4:00")},
        {"09", "UM", QStringLiteral("HA")},
        {"09", "ANNO_MESE", QStringLiteral("2024 MAG")},
        {"09", "MINUTI", 240},
        // One row on two places keeps its record.
        {"20", "NOME_LUOGO", QStringLiteral("MURLO, VESCOVADO")},
        {"20", "QTA_STR", QStringLiteral("200")},
        {"20", "IMPORTO", QStringLiteral("70.00")},
        // Contractors' work in the client's unit, and in another one.
        {"12", "NOMEGNOME_OPE", QStringLiteral("Agriservizi TER*")},
        {"12", "NOME_AZ_DA_ADDEBITARE", QStringLiteral("LE CRETE")},
        {"11", "NOMEGNOME_OPE", QStringLiteral("TER*")},
        {"12", "IMPORTO", QStringLiteral("35.00")},
        {"12", "QTA_STR", QStringLiteral("100")},
        // Charged by the hectare, recorded in hours: nothing to charge.
        {"11", "QTA_STR", QStringLiteral("0")},
        {"11", "IMPORTO", QStringLiteral("0.00")},
        {"11", "UM", QStringLiteral("HA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.column);
        const QVariantMap r = at(c.day);
        // Stops at a day with no row, so that the failure tells of the missing record and not of
        // an empty value.
        ASSERT_FALSE(r.isEmpty());
        const QVariant v = r.value(QString::fromLatin1(c.column));
        // The type of the expected value picks the comparison for whole numbers. Amounts are
        // compared with two decimals, so 70 and 70.00 are equal; the rest is compared as text
        // without the blanks around it.
        if (c.value.typeId() == QMetaType::Int)
            EXPECT_EQ(v.toInt(), c.value.toInt());
        else if (QString::fromLatin1(c.column) == QLatin1String("IMPORTO"))
            EXPECT_EQ(Decimal::fromVariant(v).toString(2), c.value.toString());
        else
            EXPECT_EQ(v.toString().trimmed(), c.value.toString());
    }
    // The short operator names of the customer list.
    const QList<QVariantMap> lista = righeLavori(kConDataEDipendenteLista, f);
    QStringList names;
    for (const QVariantMap& r : lista)
        names << r.value(QStringLiteral("NOMEGNOME_OPE")).toString();
    // Short form of an operator: three letters of the surname and the initial. A contractor keeps
    // three letters of its name and the TER* mark.
    EXPECT_TRUE(names.contains(QStringLiteral("ROS M")));
    EXPECT_TRUE(names.contains(QStringLiteral("Agr TER*")));
}

// Each hours record's quantity and amount are those of the billable
// quantity of a group of that one record.
TEST_F(BillingPrintsTest, ARecordsQuantityIsTheBillableQuantityOfItsOwnGroup) {
    // The surface is 0, so the plots decide, and the same plot is named twice. It counts once: 1
    // hectare at 100.00, not 2 at 200.00.
    hours(poggio, QDate(2024, 5, 28), vendemmia, "2:00",
          {{"LUOGHI_IDS", QString::number(murlo)}, {"APPEZZAMENTI_IDS", ids({plots[1], plots[1]})}, {"SUPERFICIE", "0"}});
    // No plots here but a surface of 4000 square metres: 4000 / 10000 = 0.40 hectares, charged
    // 40.00.
    hours(poggio, QDate(2024, 5, 29), vendemmia, "2:00", {{"LUOGHI_IDS", QString::number(murlo)}, {"SUPERFICIE", "4000"}});
    // The customer's price for the job: the latest by date, undated ones last, and the highest id
    // among equal dates. The %1 is the column to read, filled in when the text is put into the
    // statement below.
    const QString listino = QStringLiteral(
        "(select first 1 l.%1 from LISTINI_LAVO_CLI l where l.ACCOUNT = :ACCOUNT and l.TIPO_LAVO = a.TIPOLAVO"
        " and l.COD_AZI_CLI = azDove.CODICE order by l.DATA desc nulls last, l.ID desc)");
    // The reference the list is checked against. Grouping by a.ID makes each group one record, so
    // the quantity expressions, written for groups, work on that record alone. A job with no price
    // counts as price 0. The three texts go in with a single arg() call, which does not look for
    // place marks inside what it has just inserted.
    const QString ref = QStringLiteral(
        "SELECT a.DATA, cast(%1 as varchar(24)) AS QTA_STR, cast(coalesce(%2, 0) * (%3) as decimal(18,2)) AS IMPORTO"
        " FROM ORE_OPERATORI a JOIN AZIENDA azDove ON azDove.ACCOUNT = a.ACCOUNT AND azDove.ID = a.AZIENDA"
        " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA AND a.DATA <= :A AND a.NDOC_INT_TER IS NULL"
        " AND a.TIPOLAVO NOT IN (950, 951, 952) GROUP BY a.ID, a.DATA, a.TIPOLAVO, azDove.CODICE")
                            .arg(contractors::getFiltroQuantitaSTR(), listino.arg(QStringLiteral("PREZZO")),
                                 contractors::getFiltroQuantitaCENT());
    // The statement's quantity text as the list hands it to paper.
    const auto line = [](const QVariantMap& r) {
        // Text that quantityText cannot turn into a quantity, such as hours, is kept as it is.
        const QString qta = r.value(QStringLiteral("QTA_STR")).toString().trimmed();
        // One row as day, quantity and amount, for example "29|0,40|40.00".
        return r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd")) + QLatin1Char('|') +
               quantityText(qta).value_or(qta) + QLatin1Char('|') +
               Decimal::fromVariant(r.value(QStringLiteral("IMPORTO"))).toString(2);
    };
    QStringList expected, got;
    for (const QVariantMap& r : MDBData().readRows(DbRole::Main, ref,
                                                   {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("DA"), QDate(2024, 5, 1)},
                                                    {QStringLiteral("A"), QDate(2024, 5, 31)}}))
        expected << line(r);
    // The hours rows of the list (the contractors' rows are those of the 11th and 12th).
    for (const QVariantMap& r : righeLavori(kConDataNoDipendente, filtriMaggio()))
        if (r.value(QStringLiteral("DATA")).toDate().day() != 11 && r.value(QStringLiteral("DATA")).toDate().day() != 12)
            got << line(r);
    // The reference statement sets no order, so both sides are sorted. Equal rows stay in both
    // lists, so a row missing or given twice still shows.
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);
    // A plot listed twice counts once; a surface of its own wins over the plots'.
    EXPECT_TRUE(got.contains(QStringLiteral("28|1|100.00"))) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("29|0,40|40.00"))) << got.join(QLatin1Char(' ')).toStdString();
}

TEST_F(BillingPrintsTest, TwoIdenticalRecordsAreTwoRows) {
    // The two records differ only in their id. A list that grouped by what it shows, or dropped
    // duplicates, would give one row and lose an hour and a half.
    for (int i = 0; i < 2; ++i)
        hours(aurora, QDate(2024, 5, 27), potatura, "1:30", {{"LUOGHI_IDS", QString::number(aurora2)}});
    int n = 0;
    for (const QVariantMap& r : righeLavori(kConDataNoDipendente, filtriMaggio()))
        n += r.value(QStringLiteral("DATA")).toDate() == QDate(2024, 5, 27) ? 1 : 0;
    EXPECT_EQ(n, 2);
}

TEST_F(BillingPrintsTest, EachListPrintsItsRowsTitleAndTotals) {
    // Only the period is set and no counts are run: the work lists do not need the lines of the
    // tab.
    logic->filtri() = maggio();
    // The two lists with a grand total agree on 713,10; the one with operators also adds up the
    // hours, 27:15. The customer lists are checked by an operator's name, short in the full list
    // and whole in the other.
    const struct {
        QString modo;
        const char* heading;
        const char* expected;   // a pattern of the page
    } cases[] = {
        {kConDataNoDipendente, "LAVORAZIONI PER DATA", "Totale generale 713,10"},
        {kConDataEDipendente, "LAVORAZIONI CON DATA E OPERATORI", "Totale generale 27:15 713,10"},
        {kConDataEDipendenteLista, "LISTA LAVORI PER CLIENTE", "ROS M"},
        {kConDataEDipendenteListaSint, "LISTA LAVORI PER CLIENTE - SINTETICA", "MARIO ROSSI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modo.toStdString());
        // Both traces of the previous mode go, so an old page cannot pass for this one.
        previews.clear();
        QFile::remove(anteprimaPdf());
        ASSERT_TRUE(stampaLavorazioniTER(*logic, false, c.modo, QString(), QStringLiteral("TRUE")));
        // Compares the whole list: exactly one preview, with the layout of this mode.
        EXPECT_EQ(previews, QStringList{layoutLavori(c.modo)});
        const QString t = testo(anteprimaPdf());
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.heading))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral(
            "Azienda CHE: Tutte Azienda DOVE: Tutte da Data 01/05/2024 a Data 31/05/2024")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QString::fromLatin1(c.expected)))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina 1 di 1")));
    }
    // No rows: told, nothing shown.
    logic->filtri().daData = QDate(2023, 1, 1);
    logic->filtri().aData = QDate(2023, 1, 31);
    previews.clear();
    // The lists tell it with kNessunRecordRilevato, where the summaries use kNessunRecordTrovato.
    EXPECT_FALSE(stampaLavorazioniTER(*logic, false, kConDataEDipendente, QString(), QStringLiteral("TRUE")));
    EXPECT_EQ(prompter->lastMessage(), kNessunRecordRilevato);
    EXPECT_TRUE(previews.isEmpty());
}

// Every quantity of the seven prints is drawn in Italian form ("4", "200",
// "0,40"; hours "h:mm"), never as the statements write it ("4.000",
// "200.00"): read on what is drawn on the page.
TEST_F(BillingPrintsTest, EveryPrintDrawsItsQuantitiesInItalianForm) {
    // Added before conteggi(): the summaries print the lines the counts have gathered, so a record
    // stored afterwards would be missing from them.
    hours(poggio, QDate(2024, 5, 29), vendemmia, "2:00", {{"LUOGHI_IDS", QString::number(murlo)}, {"SUPERFICIE", "4000"}});
    conteggi();
    // Takes the place of the preview set in SetUp, so in this test previews stays empty and no PDF
    // is written. It collects each drawn text by itself, which the text of a PDF, run together,
    // would not allow.
    QStringList drawn;
    setAnteprimaTER([&drawn](const reports::RenderedReport& r, const QString&) {
        for (const reports::RenderedPage& page : r.pages)
            for (const reports::DrawItem& it : page.items)
                if (it.kind == reports::DrawItem::Kind::Text)
                    drawn << it.text.trimmed();
    });
    // A number with a decimal point and no decimal comma after it.
    const QRegularExpression machine(QStringLiteral("(?<![\\d.,])\\d+\\.\\d+(?![\\d,])"));
    // The balance names no quantity to look for; for it only the search for numbers with a decimal
    // point applies. The customer lists draw quantity and unit as one text, hence "0,40 HA".
    const struct {
        const char* name;
        QString modo, layout;   // a summary of the counts when layout is given
        QStringList quantities; // drawn as they are
    } cases[] = {
        {"balance per company", kSaldoAziende, kLayoutSaldoAziende, {}},
        {"per company", kRiepilogoPerAzienda, kLayoutPerAzienda, {QStringLiteral("4"), QStringLiteral("200")}},
        {"per place", kRiepilogoPerLuogo, kLayoutPerLuogo, {QStringLiteral("4"), QStringLiteral("200")}},
        {"by date", kConDataNoDipendente, {}, {QStringLiteral("200"), QStringLiteral("0,40")}},
        {"with operators", kConDataEDipendente, {}, {QStringLiteral("200"), QStringLiteral("0,40"), QStringLiteral("4:00")}},
        {"customer list", kConDataEDipendenteLista, {}, {QStringLiteral("0,40 HA"), QStringLiteral("4:00")}},
        {"customer list, short", kConDataEDipendenteListaSint, {}, {QStringLiteral("0,40 HA"), QStringLiteral("4:00")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each print is judged on its own texts; those of the print before would satisfy the
        // checks wrongly.
        drawn.clear();
        if (c.layout.isEmpty())
            ASSERT_TRUE(stampaLavorazioniTER(*logic, false, c.modo, QString(), QStringLiteral("TRUE")));
        else
            ASSERT_TRUE(stampaRiepilogoLavoTER(*logic, QString(), QStringLiteral("TRUE"), c.layout, c.modo));
        // With nothing drawn, the loop over the texts would pass without checking a thing.
        ASSERT_FALSE(drawn.isEmpty());
        // contains() on a list asks for an equal element: "4" has to be drawn as a text of its
        // own, not be a part of "0,40".
        for (const QString& q : c.quantities)
            EXPECT_TRUE(drawn.contains(q)) << q.toStdString() << " in " << drawn.join(QLatin1Char('|')).toStdString();
        // "4.000" and "200.00" match the pattern; "713,10" does not, nor does "1.234,50", whose
        // point only groups thousands and is followed by a comma.
        for (const QString& t : drawn)
            EXPECT_FALSE(t.contains(machine)) << t.toStdString();
    }
}

// The rows of every list are those of the statement the lists were read
// with before (every column worked out by the engine per record): the same
// rows with the same values and types, in the same order of the mode's
// columns, over lists that name places and plots with blanks, twice, or
// unknown, a place without a short name, hours texts that are no "h:mm",
// contractors' work with and without its contractor, and every filter.
TEST_F(BillingPrintsTest, EveryListGivesTheRowsOfTheStatementOfBefore) {
    estate::Writer w(100);
    // NOME_BREVE is left out: this is the place without a short name.
    const qint64 senzaBreve = w.insert(QStringLiteral("LUOGO"), {{"CODICE", "LU9"}, {"NOME", "Luogo senza sigla"}});
    const QString m = QString::number(murlo), p0 = QString::number(plots[0]), p1 = QString::number(plots[1]);
    // Blanks around the hours and the place; among the plots one is named twice, one follows a
    // blank, one id is unknown and "abc" is no id.
    hours(poggio, QDate(2024, 5, 23), vendemmia, " 2:05 ",
          {{"LUOGHI_IDS", QLatin1Char(' ') + m + QLatin1Char(' ')},
           {"APPEZZAMENTI_IDS", p0 + QLatin1Char(',') + p0 + QStringLiteral(", ") + p1 + QStringLiteral(" ,999999,abc")},
           {"NOTE", "filare nord"}, {"OPERATORI", 3}});
    // Minutes of one digit, the same place twice with an unknown id in between, and a surface
    // recorded along with a plot.
    hours(poggio, QDate(2024, 5, 24), vendemmia, "2:5",
          {{"LUOGHI_IDS", m + QStringLiteral(",999999,") + m + QLatin1Char(',') + QString::number(vescovado)},
           {"APPEZZAMENTI_IDS", QString::number(plots[3])}, {"SUPERFICIE", "1234"}});
    // Hours that are no time at all, on the place without a short name.
    hours(aurora, QDate(2024, 5, 24), potatura, "abc", {{"LUOGHI_IDS", QString::number(senzaBreve)}});
    // Minutes beyond 59, an empty list of places and a quantity with a decimal point.
    hours(poggio, QDate(2024, 5, 25), trasporto, "10:75", {{"LUOGHI_IDS", ""}, {"QUANTITA", "12.5"}});
    hours(aurora, QDate(2024, 5, 26), trasporto, "1:00", {{"LUOGHI_IDS", QString::number(aurora2)}});
    // Contractor's work with its contractor, on two plots.
    estate::contractors::work(w, poggio, potatura, QDate(2024, 5, 27),
                              {{"AZIENDA_DA_ADDEBITARE", own}, {"AZIENDA_CHE_ESEGUE", agriservizi}, {"UM", "NR"},
                               {"QUANTITA", "7"}, {"LUOGHI_IDS", m}, {"APPEZZAMENTI_IDS", p0 + QLatin1Char(',') + p1}});
    // Contractor's work without its contractor, charged by the hour: 3.75 hours are the 3:45 of
    // the text.
    estate::contractors::work(w, aurora, potatura, QDate(2024, 5, 28),
                              {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "ORA"}, {"QUANTITA", "3.75"},
                               {"ORE_GIORNO_ALL_TOT_S", "3:45"}, {"LUOGHI_IDS", QString::number(aurora2)}});

    // A list kept as a text blob reads as bytes: it is the same text.
    const auto cell = [](const QVariant& v) {
        // The type goes in front of the value, so a number and a text that look alike count as
        // different, as do NULL and an empty text.
        const QString type = v.metaType().id() == QMetaType::QByteArray ? QStringLiteral("QString")
                                                                         : QString::fromLatin1(v.metaType().name());
        return type + QLatin1Char(':') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
    };
    // The statement's quantity text as the lists hand it to paper ("200.00"
    // is "200"; hours as they are).
    const auto paper = [](const QVariant& v) {
        // A NULL goes through unchanged, so it is not mistaken for an empty quantity.
        const QString t = v.toString();
        return v.isNull() ? v : QVariant(quantityText(t).value_or(t));
    };
    // Writes each row as one text over the given columns. QTA_STR is converted only for the old
    // statement; converting the new rows too would hide a quantity they still give in the
    // statement's form.
    const auto rows = [&](const reports::RowSource& r, const QStringList& columns, bool before = false) {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList c;
            for (const QString& f : columns)
                c << cell(before && f == QLatin1String("QTA_STR") ? paper(r.value(i, f)) : r.value(i, f));
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    std::vector<std::pair<const char*, FiltriLavori>> filters;
    filters.emplace_back("May", filtriMaggio());
    // f is filled again from filtriMaggio() for each filter, so settings do not carry over, save
    // for the one case noted below.
    FiltriLavori f = filtriMaggio();
    f.idsAziDove = {poggio};
    f.filtri.aziendaChe = own;
    f.nomeAziendaChe = QStringLiteral("LE CRETE");
    f.tuttiNomiApz = true;
    filters.emplace_back("Poggio, own company, every plot name", f);
    f = filtriMaggio();
    f.filtri.chiuse = true;
    f.filtri.nDocInterno = 7001;
    filters.emplace_back("closed by 7001", f);
    // Only the document number is dropped; chiuse stays true, so this filter takes all closed work
    // of May.
    f.filtri.nDocInterno.reset();
    filters.emplace_back("closed", f);
    f = filtriMaggio();
    f.idsAziDove = {poggio, aurora};
    f.oreEscluse = {pruning20};
    filters.emplace_back("two customers, one record left out", f);
    // Five filters by four modes: twenty comparisons.
    for (const auto& [name, filter] : filters)
        for (const QString& modo : {kConDataNoDipendente, kConDataEDipendente, kConDataEDipendenteLista,
                                    kConDataEDipendenteListaSint}) {
            SCOPED_TRACE(std::string(name) + " " + modo.toStdString());
            // The statement the lists were read with before, given the same mode and filter,
            // serves as the reference.
            const CountsStatement s = primalavori::statementLavori(modo, filter);
            QSqlQuery q = MDBData().read(DbRole::Main, s.sql, s.binds);
            const auto before = reports::MemoryRows::fromQuery(q);
            const auto now = contractors::billing::righeLavori(modo, filter);
            // The columns must agree in name and order first, since the rows below are compared as
            // joined texts.
            ASSERT_EQ(now->fieldNames(), before->fieldNames());
            // Two empty lists would be equal and prove nothing, so each filter has to find rows.
            EXPECT_GT(now->rowCount(), 0);
            // First the full rows, sorted on both sides: same content, whatever the order.
            QStringList a = rows(*now, now->fieldNames()), b = rows(*before, before->fieldNames(), true);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b);
            // Then the order, on the sorting columns of the mode only. Rows that tie on all of
            // them may come either way round, so comparing full rows in place could fail with no
            // real difference.
            const QStringList keys = primalavori::ordine(modo);
            EXPECT_EQ(rows(*now, keys), rows(*before, keys, true));
        }
}

// ---- The menu and the attachment of the summary mail ----

TEST_F(BillingPrintsTest, TheMenuHasItsItemsInOrderAndTheTotalsTheirMode) {
    QStringList totali;
    // The menu has no parent, so the unique_ptr owns it. The callback receives the mode of the
    // totals item chosen.
    std::unique_ptr<QMenu> menu(pmStampaTER(nullptr, *logic, {}, [&](const QString& modo) { totali << modo; }));
    QStringList names, captions;
    for (QAction* a : menu->actions()) {
        names << a->objectName();
        captions << a->text().trimmed();
    }
    // The names are compared letter by letter, odd ones included: other tests find items by
    // objectName.
    EXPECT_EQ(names, (QStringList{"STAMPECONTEGGILAVORAZIONI1", "miSaldoAziendeTER", "miRiepilogoPerAziendaTER",
                                  "miRiepilogoPerLuogoTER", "N6", "miTitoloStampaTER", "miLavorazioniperDataTER",
                                  "miLavorazioniPerDataeDipTER", "ListaLavoriperCliente1", "ListaLavoriperCliente2", "N5",
                                  "OTALI1", "otaliperLavorazionenecessitaTEMPO1",
                                  "otaliperLavorazioneSOLOALVORAZIONIEFFETTUATE1"}));
    // The positions used from here on are those of the list of names above.
    EXPECT_EQ(captions[0], QStringLiteral("CONTEGGI LAVORAZIONI"));
    EXPECT_EQ(captions[5], QStringLiteral("RIEPILOGO LAVORAZIONI"));
    EXPECT_EQ(captions[7], QStringLiteral("- Lavorazioni con DATA e OPERATORI    (TAPZ)"));
    EXPECT_EQ(captions[13], QStringLiteral("- Totali per Lavorazione (SOLO Le Lavorazioni EFFETTUATE)"));
    // Positions 12 and 13 are the two totals; each hands over its own mode, in the order
    // triggered.
    menu->actions()[12]->trigger();
    menu->actions()[13]->trigger();
    EXPECT_EQ(totali, (QStringList{"TUTTE", "EFFETTUATE"}));
    // Headings and the entries between the groups cannot be chosen.
    for (int title : {0, 4, 5, 10, 11})
        EXPECT_FALSE(menu->actions()[title]->isEnabled());
}

TEST_F(BillingPrintsTest, InFileModeEveryAttachableItemWritesTheAttachment) {
    conteggi(poggio, QStringLiteral("POGGIO BASSO"));
    std::unique_ptr<QMenu> menu(pmStampaTER(nullptr, *logic, [] { return true; }));
    // The name is built from the account and the customer, and is the same for every print: a
    // later attachment replaces the earlier one.
    const QString nf = allegatoRiepilogo(QStringLiteral("POGGIO BASSO"));
    EXPECT_TRUE(nf.endsWith(QStringLiteral("/Tmp/(100_POGGIO BASSO) - Riepilogo Lavori.pdf"))) << nf.toStdString();
    const struct {
        const char* item;
        bool writes;
        const char* heading;
    } cases[] = {{"miRiepilogoPerAziendaTER", true, "LAVORAZIONI E MATERIALI PER AZIENDA"},
                 {"miRiepilogoPerLuogoTER", true, "LAVORAZIONI E MATERIALI PER LUOGO"},
                 {"miLavorazioniperDataTER", true, "LAVORAZIONI PER DATA"},
                 {"ListaLavoriperCliente1", true, "LISTA LAVORI PER CLIENTE"},
                 {"ListaLavoriperCliente2", true, "LISTA LAVORI PER CLIENTE - SINTETICA"}};
    // Set after the menu was built: the items look at the mode when they are triggered, not when
    // they are made.
    state.stampaOFileTER = QStringLiteral("FILE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The five items share one file name, so the previous attachment is removed before each.
        QFile::remove(nf);
        previews.clear();
        menu->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
        // File and preview exclude each other: a print that writes the attachment shows nothing.
        EXPECT_EQ(QFile::exists(nf), c.writes);
        EXPECT_EQ(previews.isEmpty(), c.writes);
        // No partial file may stay beside the finished attachment.
        EXPECT_FALSE(QFile::exists(nf + QStringLiteral(".part")));
        if (c.writes) {
            EXPECT_TRUE(testo(nf).contains(QString::fromLatin1(c.heading)));
        }
    }
    // Back in print mode the same item previews and writes nothing.
    state.stampaOFileTER = QStringLiteral("STAMPA");
    // The same menu object is used again, so this also shows that it follows the mode back.
    QFile::remove(nf);
    previews.clear();
    menu->findChild<QAction*>(QStringLiteral("miRiepilogoPerLuogoTER"))->trigger();
    EXPECT_FALSE(QFile::exists(nf));
    EXPECT_EQ(previews, QStringList{kLayoutPerLuogo});
}

TEST_F(BillingPrintsTest, WithoutCustomerTheAttachmentNameHasNothingAfterTheUnderscore) {
    conteggi();
    const QString nf = QDir(tmpFolder()).filePath(QStringLiteral("(100_) - Riepilogo Lavori.pdf"));
    QFile::remove(nf);
    // Called directly, without the menu and without setting file mode: it writes the attachment
    // and previews nothing.
    ASSERT_TRUE(creaAllegatoMailTER(*logic, kLayoutPerAzienda, kRiepilogoPerAzienda));
    EXPECT_TRUE(QFile::exists(nf));
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(BillingPrintsTest, TheSummaryMailAttachesTheChosenPrint) {
    conteggi(poggio, QStringLiteral("POGGIO BASSO"));
    std::unique_ptr<QMenu> menu(pmStampaTER(nullptr, *logic, {}));
    bool hiddenInFileMode = false;
    // Stands in for opening the menu and picks an item at once. Visibility is noted here because
    // the balance is hidden only while the mail is choosing its print; after the call it is shown
    // again.
    setPassoStampa([&](QMenu* m, const QPoint&) {
        hiddenInFileMode = !m->findChild<QAction*>(QStringLiteral("miSaldoAziendeTER"))->isVisible();
        m->findChild<QAction*>(QStringLiteral("miRiepilogoPerLuogoTER"))->trigger();
    });
    QList<MailRiepilogo> mails;
    // Takes the place of the mail form, so the test sees what would be sent and no window opens.
    setModuloMail([&](const MailRiepilogo& m, QWidget*) { mails << m; });
    // The request is filled by hand with the company, customer and period the counts were run
    // with; righe is the number of lines they gave.
    DatiMailRiepilogo d;
    d.aziendaChe = own;
    d.aziendaDove = poggio;
    d.nomeAzDove = QStringLiteral("POGGIO BASSO");
    d.righe = int(logic->righe().size());
    d.daData = maggio().daData;
    d.aData = maggio().aData;
    ASSERT_TRUE(imgMailROMouseUp(d, state, menu.get(), Qt::LeftButton, QPoint(400, 400)));
    EXPECT_TRUE(hiddenInFileMode);
    // Must hold before mails[0] is read below.
    ASSERT_EQ(mails.size(), 1);
    const QString t = testo(mails[0].allegato);
    EXPECT_TRUE(t.contains(QStringLiteral("LAVORAZIONI E MATERIALI PER LUOGO")));
    // The print holds the chosen customer and not the other one, as the counts were limited to it.
    EXPECT_TRUE(t.contains(QStringLiteral("Fattoria Poggio Basso")));
    EXPECT_FALSE(t.contains(QStringLiteral("AURORA")));
    // The mail puts the mode and the hidden item back; otherwise the next print from the menu
    // would write a file instead of being previewed.
    EXPECT_EQ(state.stampaOFileTER, QStringLiteral("STAMPA"));
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("miSaldoAziendeTER"))->isVisible());
}

// The tab as the accounting window wires it: its mail opens its own print
// menu, whose print writes the attachment the mail sends.
TEST_F(BillingPrintsTest, TheTabsMailSendsThePrintChosenFromItsMenu) {
    // A state of its own, declared before the tab that keeps its address, so the fixture's state
    // and logic play no part here.
    AccountingWindowState st;
    TerzistiTab tab(nullptr, &st);
    // Both connections are needed: the first answers the request for the mail, the second supplies
    // the menu the print is chosen from.
    collegaAzioniTER(&tab);
    collegaStampeTER(&tab);
    tab.prepare();
    tab.cbAziendaCHETer->setCurrentIndex(tab.cbAziendaCHETer->findData(own));
    tab.dtpDaDataTER->setDate(QDate(2024, 5, 1));
    tab.dtpADataTER->setDate(QDate(2024, 5, 31));
    tab.cbAziendaDOVETer->setCurrentIndex(tab.cbAziendaDOVETer->findText(QStringLiteral("POGGIO BASSO")));
    // The handler is called by hand, as picking an entry from code is not a user's click.
    tab.cbAziendaDOVETerClick();
    tab.imgRefreshTERClick();
    // The mail needs lines, so the test stops here if the refresh found none.
    ASSERT_FALSE(tab.logic().righe().isEmpty());
    setPassoStampa([](QMenu* m, const QPoint&) {
        m->findChild<QAction*>(QStringLiteral("miLavorazioniperDataTER"))->trigger();
    });
    QList<MailRiepilogo> mails;
    setModuloMail([&](const MailRiepilogo& m, QWidget*) { mails << m; });
    // The print and the mail are done by the time emit returns, so the result can be checked on
    // the next line.
    emit tab.mailRiepilogoRichiesta();
    ASSERT_EQ(mails.size(), 1) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(mails[0].allegato.endsWith(QStringLiteral("(100_POGGIO BASSO) - Riepilogo Lavori.pdf")));
    const QString t = testo(mails[0].allegato);
    EXPECT_TRUE(t.contains(QStringLiteral("LAVORAZIONI PER DATA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Azienda CHE: LE CRETE Azienda DOVE: POGGIO BASSO"))) << t.toStdString();
    // The list printed here reads its rows itself, so this shows that the customer chosen in the
    // tab reaches its filter.
    EXPECT_FALSE(t.contains(QStringLiteral("AURORA")));
    EXPECT_EQ(st.stampaOFileTER, QStringLiteral("STAMPA"));
}

} // namespace

} } // namespace ORV_FILE_NS
