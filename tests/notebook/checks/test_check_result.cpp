// The one reader of the checks' results, the number and list texts they
// write, and what every check answers on the estate read back whole; the
// statements stay inside the account and bad input is refused.
#include "CheckFixture.h"

#include "TenantCheck.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using E = CheckEstate;

// Checks the texts that the checks answer with and the reader that takes them apart.
// CheckResult::read() gets the kind of check along with the text, since the layouts differ, and
// splits it into report, verdict and, for some kinds, pieces or figures. Fixed samples show the
// layouts first; then everyResult() runs the checks over the estate, and its answers are rebuilt
// from the parsed parts and watched for statements outside the account.
TEST(CheckTexts, PlainNumbersAndCommaTexts) {
    const struct {
        const char* value;
        const char* text;
    } numbers[] = {{"28", "28"}, {"1.5", "1,5"}, {"0", "0"}, {"0.3333", "0,3333"}, {"1234.25", "1234,25"},
                   {"-2.1", "-2,1"}, {"100", "100"}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.value);
        const Decimal d = Decimal::fromString(QString::fromLatin1(n.value));
        EXPECT_EQ(plainNumber(d), QString::fromLatin1(n.text));
        // Reading back has to give the same number, so the text keeps its decimals: 0.3333 becomes
        // 0,3333, and 1234.25 becomes 1234,25 with no thousands mark.
        EXPECT_EQ(readPlainNumber(plainNumber(d)), d);
    }
    // Commas part the items. An item holding a blank, a comma or a quote is put in quotes with the
    // inner quote doubled, so C"D becomes "C""D". An empty item is written as "" and so is not
    // lost when the text is read back.
    const struct {
        QStringList items;
        const char* text;
    } lists[] = {
        {{"CYMOXANIL", "FOLPET"}, "CYMOXANIL,FOLPET"},
        {{"ZINC OXIDE"}, "\"ZINC OXIDE\""},
        {{"A,B", "C\"D", "E"}, "\"A,B\",\"C\"\"D\",E"},
        {{"X", ""}, "X,\"\""},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(commaText(l.items), QString::fromLatin1(l.text));
        EXPECT_EQ(readCommaText(commaText(l.items)), l.items);
    }
}

TEST(CheckTexts, TheReaderTakesEveryLayoutApart) {
    // The @ parts the passed half from the failed one, and the semicolon starts the verdict.
    // TrueFalse holds a False, so the result counts as failed.
    const CheckResult phase =
        CheckResult::read(CheckKind::FaseFenologica, QStringLiteral("       > OK\r\n  a\r\n@       > NON OK\r\n  b\r\n;TrueFalse"));
    EXPECT_EQ(phase.okPart, QStringLiteral("       > OK\r\n  a\r\n"));
    EXPECT_EQ(phase.failurePart, QStringLiteral("       > NON OK\r\n  b\r\n"));
    EXPECT_EQ(phase.verdict, QStringLiteral("TrueFalse"));
    EXPECT_TRUE(phase.failed);
    EXPECT_EQ(phase.failureText(), phase.failurePart);

    // Each place opens with & and the number after @ counts them; the pieces come out without the
    // & but with their leading blank.
    const CheckResult places = CheckResult::read(CheckKind::LimitiComune, QStringLiteral("& A       > OK& B       > OK;True@2"));
    EXPECT_EQ(places.count, 2);
    EXPECT_EQ(places.pieces, QStringList({QStringLiteral(" A       > OK"), QStringLiteral(" B       > OK")}));
    EXPECT_EQ(places.verdict, QStringLiteral("True"));
    EXPECT_FALSE(places.failed);

    // The three figures after @ are the year, the seven years and the total, in that order and
    // with a decimal comma: 5, 15.5 and 28.
    const CheckResult copper = CheckResult::read(CheckKind::Rame, QStringLiteral("       > OK\r\n x\r\n;True@5|15,5|28"));
    EXPECT_EQ(copper.verdict, QStringLiteral("True"));
    EXPECT_EQ(copper.totalFigure, Decimal(28));
    EXPECT_EQ(copper.sevenYearsFigure, Decimal::fromString(QStringLiteral("15.5")));

    // A name holding ";" stays in the report.
    const CheckResult named =
        CheckResult::read(CheckKind::MaxInterventi, QStringLiteral("       >  OK Podere; Uno\r\n x\r\n;|True"));
    // The verdict is cut off at the later semicolon, not at the one in the name. It starts with a
    // bar, yet the empty piece before the bar is dropped and one piece remains.
    EXPECT_EQ(named.report, QStringLiteral("       >  OK Podere; Uno\r\n x\r\n"));
    EXPECT_EQ(named.verdictPieces, QStringList({QStringLiteral("True")}));

    EXPECT_TRUE(CheckResult::read(CheckKind::Bio, QStringLiteral("       --> Azienda NON BIO;True")).notApplicable);
    EXPECT_TRUE(CheckResult::read(CheckKind::DoseHa, QStringLiteral("       > KO QTA MIN\r\n;True|False|True")).doseOutOfLimits);
}

class CheckResults : public CheckTest {
protected:
    // What every check answers on the estate, with its kind.
    static QList<QPair<CheckKind, QString>> everyResult() {
        const QString tr = QStringLiteral("TRATTAMENTI");
        const QString az = QString::fromLatin1(E::kAz);
        const QDate day(2024, 6, 1);
        QList<QPair<CheckKind, QString>> out;
        // Both sources, QDC and TR_PROG, are asked with one farm, a list of two, a different farm
        // and no farm, so the empty list is covered too.
        for (const QString& who : {QStringLiteral("QDC"), QStringLiteral("TR_PROG")}) {
            for (const char* farms : {"1", "1,11", "2", ""}) {
                const QString f = QString::fromLatin1(farms);
                out << qMakePair(CheckKind::MaxInterventi,
                                 FitoAziN_MAX_INTERVENTI(E::kAuthCounted, E::kCompany, E::kCropCount, f, tr, az, day, who))
                    << qMakePair(CheckKind::MaxConsecutivi,
                                 FitoAziN_MAX_INTERVENTI_CONSECUTIVI(E::kAuthCounted, E::kCompany, E::kCropRun, f, tr, az,
                                                                     day, who));
                for (int p : {E::kDimetho, E::kMancozeb, E::kPropineb, E::kCymoGamma, E::kZinc})
                    out << qMakePair(CheckKind::SqnpiQuanteVolte,
                                     FitoAziSQNPIQuanteVOLTE(p, E::kCompany, E::kCropGroups, f, tr, az,
                                                             QDate(2024, 7, 1), true, who))
                        << qMakePair(CheckKind::SqnpiNumeroPA,
                                     FitoAziSQNPINumeroPA(p, E::kCompany, E::kCropDay, f, tr, az, day, true, who))
                        << qMakePair(CheckKind::SqnpiProduttoriPA,
                                     FitoAziSQNPIProduttoriPA(p, E::kCompany, E::kCropDay, f, tr, az, day, true, who));
                out << qMakePair(CheckKind::CorpiIdrici, FitoAziLimitiCORPI_IDRICI(E::kWater, 0, f));
            }
        }
        for (int a : {E::kAuthNone, E::kAuthUpTo, E::kAuthBanned, E::kAuthUnknownPhase})
            out << qMakePair(CheckKind::FaseFenologica, FitoAziFASE_FENOLOGICA(a, 0, E::kCropCount, QDate(2024, 5, 20)));
        for (const char* plots : {"5001,5002", "5003", "5004", ""})
            out << qMakePair(CheckKind::LimitiComune, FitoAziLimitiCOMUNE(E::kHazard, 0, QString::fromLatin1(plots)));
        for (int c : {int(E::kCompany), int(E::kOtherCompany), 0})
            out << qMakePair(CheckKind::Rame, qtaAccumuloRAME(c, QString(), tr, az, QString::number(E::kCropCopper), day));
        for (int p : {E::kPlain, E::kExpired, E::kWithinDisposal, E::kPastDisposal})
            out << qMakePair(CheckKind::ScadenzaRitiro, ScadenzaRitiroFito(QString::number(p), day));
        for (const char* q : {"1", "3", "9"})
            out << qMakePair(CheckKind::DoseHa, qtaFitoHA(QString::number(E::kAuthDose), QStringLiteral("FITO"),
                                                           Decimal::fromString(QString::fromLatin1(q))));
        out << qMakePair(CheckKind::Bio, FitoAziBIO(E::kBio, true)) << qMakePair(CheckKind::Bio, FitoAziBIO(E::kPlain, false))
            << qMakePair(CheckKind::Sqnpi, FitoAziSQNPI(E::kPlain, true));
        return out;
    }
};

TEST_F(CheckResults, EveryResultIsReadBackWhole) {
    for (const auto& [kind, text] : everyResult()) {
        SCOPED_TRACE(text.toStdString());
        const CheckResult r = CheckResult::read(kind, text);
        QString again = r.report + QLatin1Char(';') + r.verdict;
        // The count is added back only where the answer holds an @; otherwise a result written
        // without a count would gain one and no longer match its text.
        if (kind == CheckKind::LimitiComune && text.contains(QLatin1Char('@')))
            again += QLatin1Char('@') + QString::number(r.count);
        if (kind == CheckKind::Rame) {
            again += QLatin1Char('@') + r.figures.join(QLatin1Char('|'));
            EXPECT_EQ(r.figures, QStringList({plainNumber(r.yearFigure), plainNumber(r.sevenYearsFigure),
                                              plainNumber(r.totalFigure)}));
        }
        EXPECT_EQ(again, text);
        if (r.twoParts) {
            EXPECT_EQ(r.okPart + QLatin1Char('@') + r.failurePart, r.report);
        }
        if (kind == CheckKind::LimitiComune) {
            EXPECT_EQ(r.pieces.size(), r.count);
        }
        // A failure shows in one of two ways, as False or as NON OK, so either of them anywhere in
        // the text is enough.
        EXPECT_EQ(r.failed, text.contains(QStringLiteral("False")) || text.contains(QStringLiteral("NON OK")));
    }
}

TEST_F(CheckResults, EveryStatementStaysInsideTheAccount) {
    TenantCheck check;
    // The watch is set up before the checks run, so that it sees their statements. The count above
    // zero matters because an empty list of findings would prove nothing if no statement had been
    // recorded.
    const auto results = everyResult();
    EXPECT_FALSE(results.isEmpty());
    EXPECT_GT(check.statements(), 0);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// Each call spoils one argument. ANACLIFOR is a well-formed name, so it is refused for the table
// it names and not for its spelling; the other two carry more than a plain list or name.
TEST_F(CheckResults, BadInputIsRefusedNotAnswered) {
    const QString az = QString::fromLatin1(E::kAz);
    EXPECT_THROW(FitoAziN_MAX_INTERVENTI(E::kAuthCounted, E::kCompany, E::kCropCount, QStringLiteral("1"),
                                         QStringLiteral("ANACLIFOR"), az, QDate(2024, 6, 1), QStringLiteral("QDC")),
                 DbError);
    EXPECT_THROW(FitoAziSQNPINumeroPA(E::kDimetho, E::kCompany, E::kCropDay, QStringLiteral("1) OR (1=1"),
                                      QStringLiteral("TRATTAMENTI"), az, QDate(2024, 6, 1), true, QStringLiteral("QDC")),
                 DbError);
    EXPECT_THROW(qtaAccumuloRAME(E::kCompany, QString(), QStringLiteral("TRATTAMENTI; DROP"), az,
                                 QString::number(E::kCropCopper), QDate(2024, 6, 1)),
                 DbError);
}

} // namespace

} } // namespace ORV_FILE_NS
