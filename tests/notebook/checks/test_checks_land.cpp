// The checks that look at the product, the company and the land: organic and
// integrated production, phenological phases, municipal bans and water bodies.
#include "CheckFixture.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using E = CheckEstate;

// Tests the checks whose answer depends on the product, the company, the day or the place instead
// of on a count of treatments. Each result string is compared whole, either through expectAll or
// in a loop over a local table of cases. The limits are tried on both sides, for instance the last
// allowed day and the next one. Some results are then read back through CheckResult, since its
// flags and pieces depend on the exact separators the checks write.
class LandChecks : public CheckTest {};

// The company's status comes first: if it is not organic or not SQNPI, the product is not judged
// and the verdict is True. Otherwise a product that is not found fails the organic check like one
// that is not allowed.
TEST_F(LandChecks, OrganicAndIntegratedProduction) {
    expectAll({
        {"101 allowed", FitoAziBIO(E::kBio, true), "        BIO OK\r\n;True"},
        {"101 not allowed", FitoAziBIO(E::kPlain, true), "       BIO NON OK\r\n;False"},
        {"101 company not organic", FitoAziBIO(E::kPlain, false), "       --> Azienda NON BIO;True"},
        {"101 unknown product", FitoAziBIO(999999, true), "       BIO NON OK\r\n;False"},
        {"102 allowed", FitoAziSQNPI(E::kBio, true), "        SQNPI OK\r\n;True"},
        {"102 not allowed", FitoAziSQNPI(E::kPlain, true), "        SQNPI NON OK\r\n;False"},
        {"102 company not SQNPI", FitoAziSQNPI(E::kPlain, false), "        --> Azienda NON SQNPI;True"},
    });
    // The verdict of this result is True, so the reader must recognise from the text that the rule
    // did not apply.
    EXPECT_TRUE(CheckResult::read(CheckKind::Bio, FitoAziBIO(E::kPlain, false)).notApplicable);
    EXPECT_TRUE(CheckResult::read(CheckKind::Sqnpi, FitoAziSQNPI(E::kPlain, true)).failed);
}

// A phase that is not found yields a range made of 01/01/1899 twice instead of an empty string.
// The "unknown phase" case of the next test builds on that value.
TEST_F(LandChecks, PhaseDates) {
    EXPECT_EQ(GetDATEFaseFenologica(E::kCropCount, QStringLiteral("FIORITURA"), QStringLiteral("2024")),
              QStringLiteral("15/05/2024-10/06/2024"));
    EXPECT_EQ(GetDATEFaseFenologica(E::kCropCount, QStringLiteral("INESISTENTE"), QStringLiteral("2024")),
              QStringLiteral("01/01/1899-01/01/1899"));
    // Another crop's phases are not this crop's.
    EXPECT_EQ(GetDATEFaseFenologica(E::kCropRun, QStringLiteral("FIORITURA"), QStringLiteral("2024")),
              QStringLiteral("01/01/1899-01/01/1899"));
}

// Each kind of limit treats the ends of the 15/05 to 10/06 phase in its own way. "Up to" allows
// the first day and fails on the 16th, "after" allows the last day and fails on 9 June, and a ban
// covers both end days.
TEST_F(LandChecks, PhenologicalPhase) {
    auto check = [](int auth, int y, int m, int d) {
        return FitoAziFASE_FENOLOGICA(auth, 0, E::kCropCount, QDate(y, m, d));
    };
    const char* upTo = "         Usabile fino a FASE F.FIORITURA\r\n         (15/05/2024-10/06/2024)\r\n";
    const char* after = "         Usabile dopo FASE F.FIORITURA\r\n         (15/05/2024-10/06/2024)\r\n";
    const char* banned = "         NON Usabile in FASE F.FIORITURA\r\n         (15/05/2024-10/06/2024)\r\n";
    // A passing block stands before the @ and a failing one after it, so the two helpers differ in
    // where they put the separator as well as in the verdict.
    auto ok = [](const char* lines) { return QStringLiteral("       > OK\r\n") + QString::fromLatin1(lines) + "@;True"; };
    auto ko = [](const char* lines) {
        return QStringLiteral("@       > NON OK\r\n") + QString::fromLatin1(lines) + ";False";
    };
    const QString none = QStringLiteral("       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche@;True");
    // The checks run while this table is being filled, before the loop compares anything. In the
    // last row every date lies after 1899, so "after" and the ban pass while "up to" fails. The
    // three verdicts are written with no separator, and the False stands first although its block
    // comes last in the text.
    const struct {
        const char* name;
        QString result, expected;
    } cases[] = {
        {"no limit", check(E::kAuthNone, 2024, 5, 20), none},
        {"unknown authorisation row", check(999999, 2024, 5, 20), none},
        {"up to: first day", check(E::kAuthUpTo, 2024, 5, 15), ok(upTo)},
        {"up to: next day", check(E::kAuthUpTo, 2024, 5, 16), ko(upTo)},
        {"after: last day", check(E::kAuthAfter, 2024, 6, 10), ok(after)},
        {"after: day before", check(E::kAuthAfter, 2024, 6, 9), ko(after)},
        {"banned: day before", check(E::kAuthBanned, 2024, 5, 14), ok(banned)},
        {"banned: first day", check(E::kAuthBanned, 2024, 5, 15), ko(banned)},
        {"banned: last day", check(E::kAuthBanned, 2024, 6, 10), ko(banned)},
        {"banned: day after", check(E::kAuthBanned, 2024, 6, 11), ok(banned)},
        {"unknown phase", check(E::kAuthUnknownPhase, 2024, 5, 1),
         QStringLiteral("       > OK\r\n         Usabile dopo FASE F.INESISTENTE\r\n         (01/01/1899-01/01/1899)\r\n"
                        "       > OK\r\n         NON Usabile in FASE F.INESISTENTE\r\n         (01/01/1899-01/01/1899)\r\n"
                        "@       > NON OK\r\n         Usabile fino a FASE F.INESISTENTE\r\n"
                        "         (01/01/1899-01/01/1899)\r\n;FalseTrueTrue")},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as the expectation alone would not tell which case
        // it was.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    const CheckResult r = CheckResult::read(CheckKind::FaseFenologica, check(E::kAuthUnknownPhase, 2024, 5, 1));
    // The joined verdicts FalseTrueTrue must still be read as a failure.
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.failureText(), QStringLiteral("       > NON OK\r\n         Usabile fino a FASE F.INESISTENTE\r\n"
                                              "         (01/01/1899-01/01/1899)\r\n"));
}

// A result has one block per municipality, each opened by &, then a single verdict for them all
// and, after the @, how many were looked at. One banning municipality is enough for False.
TEST_F(LandChecks, MunicipalBans) {
    auto ids = [](std::initializer_list<int> l) {
        QStringList s;
        for (int i : l)
            s << QString::number(i);
        return s.join(QLatin1Char(','));
    };
    // Alba comes before Bra although its plot is passed second, so the output does not follow the
    // plot list. An empty municipality code is counted and fails as not assessable, while a
    // missing one is skipped and leaves a count of 0. With no hazard statements or no plots the
    // check ends early and gives no count.
    expectAll({
        {"no hazard statements", FitoAziLimitiCOMUNE(E::kPlain, 0, ids({E::kPlotAlba})), "       > OK;True"},
        {"no plots", FitoAziLimitiCOMUNE(E::kHazard, 0, QString()), "       > OK;True"},
        {"two municipalities, one banning", FitoAziLimitiCOMUNE(E::kHazard, 0, ids({E::kPlotBra, E::kPlotAlba})),
         "& Alba (CN)       > NON OK\r\n         H410 | & Bra (CN)       > OK;False@2"},
        {"one municipality, nothing banned", FitoAziLimitiCOMUNE(E::kHazard, 0, ids({E::kPlotBra})),
         "& Bra (CN)       > OK;True@1"},
        {"empty municipality code", FitoAziLimitiCOMUNE(E::kHazard, 0, ids({E::kPlotNoCode})),
         "&        > NON OK\r\n         Comune non VALUTABILE\r\n;False@1"},
        {"no municipality code", FitoAziLimitiCOMUNE(E::kHazard, 0, ids({E::kPlotNullCode})), "       > OK;True@0"},
    });
    const CheckResult r =
        CheckResult::read(CheckKind::LimitiComune, FitoAziLimitiCOMUNE(E::kHazard, 0, ids({E::kPlotBra, E::kPlotAlba})));
    EXPECT_EQ(r.count, 2);
    // Pieces are cut at the &, which is dropped, and nothing is kept for the empty text before the
    // first one. The blanks and the trailing bar stay in the piece.
    EXPECT_EQ(r.pieces, QStringList({QStringLiteral(" Alba (CN)       > NON OK\r\n         H410 | "),
                                     QStringLiteral(" Bra (CN)       > OK")}));
    // The index starts at 0, so this is Bra; the shown form gets the usual leading mark in front.
    EXPECT_EQ(r.shownPiece(1), QStringLiteral("       >  Bra (CN)       > OK"));
    EXPECT_TRUE(r.failed);
}

// A farm fails only when its distance is below the product's: 100 against 100 passes, 50 against
// 100 does not. A distance missing on either side means no limit. The failing text names just farm
// 11, and the list is accepted with a blank after the comma.
TEST_F(LandChecks, WaterBodies) {
    expectAll({
        {"farm exactly at the distance", FitoAziLimitiCORPI_IDRICI(E::kWater, 0, QStringLiteral("1")),
         "       > OK;True"},
        {"one farm too close", FitoAziLimitiCORPI_IDRICI(E::kWater, 0, QStringLiteral("1, 11")),
         "       > NON OK\r\n        Podere Undici Fito m 100 Podere m 50\r\n;False"},
        {"farm without a distance", FitoAziLimitiCORPI_IDRICI(E::kWater, 0, QStringLiteral("2")), "       > OK;True"},
        {"product without a distance", FitoAziLimitiCORPI_IDRICI(E::kPlain, 0, QStringLiteral("11")),
         "       > OK;True"},
        {"no farms", FitoAziLimitiCORPI_IDRICI(E::kWater, 0, QString()), "       > OK;True"},
    });
}

} // namespace

} } // namespace ORV_FILE_NS
