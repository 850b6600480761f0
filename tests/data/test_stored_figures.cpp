// A stored figure is read through one routine that says whether the program
// can compute with it: one past that range (a DECIMAL(18,2) at its top, a
// DOUBLE of 1e16, a BIGINT past 922.337.203.685.477) is kept whole, shown
// whole and summed exactly, never read as 0 or saturated.
#include "data/StoredFigure.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(StoredFigures, EachKindIsReadOrKeptWhole) {
    const struct {
        const char* name;
        // Text, double, 64-bit integer or null, as the value may arrive; a null counts as read and
        // is shown as an empty text.
        QVariant stored;
        bool read;
        const char* shown;   // with two decimals
    } cases[] = {
        {"a plain figure", QStringLiteral("12.5"), true, "12,50"},
        {"nothing stored", QVariant(), true, ""},
        {"a DECIMAL(18,2) at its top", QStringLiteral("92233720368547758.07"), false, "92.233.720.368.547.758,07"},
        {"a DOUBLE of 1e16", QVariant(1e16), false, "10.000.000.000.000.000,00"},
        {"a BIGINT past the range", QVariant(qlonglong(9000000000000000000LL)), false, "9.000.000.000.000.000.000,00"},
        {"a negative past the range", QStringLiteral("-1000000000000000"), false, "-1.000.000.000.000.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const db::StoredFigure f = db::figure(c.stored);
        EXPECT_EQ(f.isRead(), c.read);
        EXPECT_EQ(f.shown(2).toStdString(), c.shown);
        if (!c.read) {
            // The zero is only a placeholder, so a caller has to ask isRead() before it uses
            // value(); figureFor() throws instead of handing it over.
            EXPECT_TRUE(f.value().isZero()) << "a figure not read gives no value to compute with";
            EXPECT_THROW(db::figureFor(c.stored, QStringLiteral("«Quantità»")), db::FigureNotRead);
        }
    }
    // Text that is no number is a third outcome, apart from a figure too large to compute with.
    EXPECT_FALSE(db::figure(QStringLiteral("dodici")).isFigure());
    try {
        // The second argument says which figure it is and opens the message as given.
        db::figureFor(QStringLiteral("92233720368547758.07"), QStringLiteral("«Costo» di «RAMATO BLU»"));
    } catch (const db::FigureNotRead& e) {
        EXPECT_EQ(e.text(), QStringLiteral("«Costo» di «RAMATO BLU»: la cifra 92.233.720.368.547.758,07 è oltre quanto il "
                                           "programma può sommare o calcolare (al massimo 922.337.203.685.477,5807). "
                                           "Operazione non eseguita."));
    }
}

TEST(StoredFigures, ATotalLeavesNoFigureOutAndIsExact) {
    db::FigureTotal t;
    t.add(db::figure(QStringLiteral("6.67")));
    EXPECT_TRUE(t.isRead());
    t.add(db::figure(QStringLiteral("92233720368547758.07")));
    // A null adds nothing and does not change whether the total is read.
    t.add(db::figure(QVariant()));
    EXPECT_FALSE(t.isRead());
    // 6.67 + 92233720368547758.07 = 92233720368547764.74, exact to the cent, which a double of
    // this size could not hold.
    EXPECT_EQ(t.shown(2), QStringLiteral("92.233.720.368.547.764,74"));
    t.add(db::figure(QStringLiteral("-92233720368547758.07")));
    EXPECT_TRUE(t.isRead()) << "back within the range: computed with again";
    EXPECT_EQ(t.value(), Decimal::fromString(QStringLiteral("6.67")));
    db::FigureTotal none;
    // Text that is no figure makes the total impossible to compute, and the text itself is shown
    // with the answer.
    none.add(db::figure(QStringLiteral("dodici")));
    EXPECT_EQ(none.shown(2), QStringLiteral("non calcolabile: dodici"));
}

TEST(StoredFigures, FiguresOrderByTheirValueWhetherReadOrNot) {
    // The first value and the last two lie past the range, the other three within it, so
    // neighbours of both kinds are compared.
    const QStringList ascending{QStringLiteral("-92233720368547758.07"), QStringLiteral("-1"), QStringLiteral("0"),
                                QStringLiteral("21474836.47"), QStringLiteral("9000000000000000"),
                                QStringLiteral("92233720368547758.07")};
    for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(db::compareFigures(db::figure(ascending[i]), db::figure(ascending[i + 1])), 0) << i;
        EXPECT_GT(db::compareFigures(db::figure(ascending[i + 1]), db::figure(ascending[i])), 0) << i;
    }
    // The same number as text with an exponent and as a double: equal, though both lie past the
    // range.
    EXPECT_EQ(db::compareFigures(db::figure(QStringLiteral("1e16")), db::figure(QVariant(1e16))), 0);
}

}} // namespace
