// The rules of the work records without a database: origin codes, minutes
// and their texts, money from a rate, the secondary unit's quantity, the
// hours kinds and the row contracts' checks and derived columns.
#include "workforce/records/WorkRows.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::workforce;

namespace {

// Builds the number from its decimal text, so amounts such as 12.35 are exact and the half-cent
// cases do not depend on binary fractions.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// The group holding XXX is replaced whole: UUX when it is the second, EUX when it is the first. In
// EAP|EAPXXX the second group also loses the EAP in front of the XXX.
TEST(OriginCode, AnEditTurnsXXXIntoItsEditedForm) {
    const struct {
        const char* code;
        const char* edited;
    } cases[] = {
        {"EAP|XXX", "EAP|UUX"},      // exit missing: the first group stays
        {"XXX|UAP", "EUX|UAP"},      // entry missing: the second group stays
        {"EAP|UAP", "EAP|UAP"},      // nothing missing: unchanged
        {"EAP|EAPXXX", "EAP|UUX"},   // an entry closed on itself at the end of an import
        {"EUF|UUF", "EUF|UUF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(editedOriginCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.edited));
    }
    // Covers two of the four combinations of the arguments, joined with the bar that separates
    // entry and exit in a full code.
    EXPECT_EQ(originMark(true, true) + "|" + originMark(false, false), "EAP|UMA");
}

TEST(HoursAndMoney, MinutesTextsAndRoundedCosts) {
    // Each case gives the times of one person, then the texts and decimal hours of all persons
    // together, then the money for one and for all.
    struct Case {
        const char* name;
        QStringList parts;   // times added as minutes
        int persons;
        const char* rate;
        const char* totalS, *totalDT, *decimal, *perPerson, *allPersons;
    };
    // The parts may use a colon or a dot: "1:45" and "1.30" are 105 + 90 = 195 minutes, or 3:15.
    // Three times 0:20 must give exactly 1.00; rounding each part to 0.33 hours first would give
    // 0.99.
    const Case cases[] = {
        {"three persons over 08:30", {"08:30"}, 3, "10.00", "25:30", "1.01:30:00", "25.50", "85.00", "255.00"},
        {"1:45 + 1:30", {"1:45", "1.30"}, 1, "10.00", "3:15", "03:15:00", "3.25", "32.50", "32.50"},
        {"three times 0:20", {"0:20", "0:20", "0:20"}, 1, "9.00", "1:00", "01:00:00", "1.00", "9.00", "9.00"},
        {"past 24 hours", {"9:05", "8:30", "8:30"}, 1, "0.00", "26:05", "1.02:05:00", "26.08", "0.00", "0.00"},
        // 0:30 at 12.35 is 6.175: away from zero to 6.18, and three persons
        // are 3 x 6.18 = 18.54, not the rounded 18.525.
        {"a half cent", {"0:30"}, 3, "12.35", "1:30", "01:30:00", "1.50", "6.18", "18.54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sum is kept in whole minutes, so nothing is rounded until the results are formed.
        int minutes = 0;
        for (const QString& p : c.parts) {
            const std::optional<int> m = parseHours(p);
            // Must be an ASSERT, since the optional is dereferenced on the next line.
            ASSERT_TRUE(m) << p.toStdString();
            minutes += *m;
        }
        // The texts and decimal hours take the minutes of all persons, whereas dayMoney takes
        // those of one person and multiplies by itself. Passing this product to dayMoney would
        // count the persons twice.
        const int all = minutes * c.persons;
        EXPECT_EQ(hoursText(all), QString::fromLatin1(c.totalS));
        // Unlike hoursText, this form pads the hours and adds seconds, and it shows a day part
        // only from 24 hours on: 1565 minutes are 26:05 in one and 1.02:05:00 in the other.
        EXPECT_EQ(timeSpanText(all), QString::fromLatin1(c.totalDT));
        EXPECT_EQ(decimalHours(all).toString(2), QString::fromLatin1(c.decimal));
        const DayMoney m = dayMoney(minutes, D(c.rate), c.persons);
        EXPECT_EQ(m.perPerson.toString(2), QString::fromLatin1(c.perPerson));
        EXPECT_EQ(m.allPersons.toString(2), QString::fromLatin1(c.allPersons));
    }
    // Refused are empty text, letters, minutes above 59, a stray character after a digit and a
    // negative time. None of them may come back as zero minutes.
    for (const char* bad : {"", "ab", "1:75", "1:5x", "-1:00"})
        EXPECT_FALSE(parseHours(QString::fromLatin1(bad))) << bad;
}

TEST(SecondaryUnit, HectaresGoToTheSurfaceOtherUnitsToTheQuantity) {
    SecondaryQuantity ha = secondaryQuantity("HA", D("0.5"));
    // The surface is kept in square metres: 0.5 hectares x 10000 = 5000.
    EXPECT_EQ(ha.superficie.toLongLong(), 5000);
    EXPECT_TRUE(ha.quantita.isNull());
    SecondaryQuantity nr = secondaryQuantity("NR", D("12"));
    EXPECT_TRUE(nr.superficie.isNull());
    EXPECT_EQ(Decimal::fromVariant(nr.quantita), D("12"));
    SecondaryQuantity ora = secondaryQuantity("ORA", D("3"));
    // Hours are no secondary unit, so neither column is filled and the 3 is dropped.
    EXPECT_TRUE(ora.superficie.isNull() && ora.quantita.isNull());
}

TEST(WorkTypes, ReservedTypesAndHoursKinds) {
    // Types 950 to 952 are the absences, each with its own kind. The other types tried here, below
    // and above 100, are ordinary work.
    const struct {
        int type;
        const char* kind;
        bool absence;
    } cases[] = {{950, "CAS", true}, {951, "MAL", true}, {952, "FER", true}, {100, "LAV", false},
                 {105, "LAV", false}, {12, "LAV", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(hoursKind(c.type), QString::fromLatin1(c.kind));
        EXPECT_EQ(isAbsence(c.type), c.absence);
    }
    // Performer and place are padded to four digits, followed by the two-digit year and the month.
    // The day, 9, does not appear in the key.
    EXPECT_EQ(appGroupingKey(12, 34, QDate(2026, 3, 9)), "0012.0034.26.03");
    // A variant that has the date type but holds no date counts as unpaid, just as a NULL column
    // would read.
    EXPECT_EQ(flagPagato(QVariant(QMetaType(QMetaType::QDate))), "F");
    EXPECT_EQ(flagPagato(QDate(2026, 3, 9)), "T");
}

HoursRow goodHours() {
    HoursRow r;
    r.aziendaCheEsegue = r.azienda = 1;
    r.operatore = 7;
    r.data = QDate(2026, 3, 9);
    r.oraIn = QTime(8, 0);
    r.oraOut = QTime(12, 0);
    r.oraIn2 = QTime(13, 0);
    r.oraOut2 = QTime(17, 30);
    r.tipoLavo = 12;
    r.raggruppamento = QString::fromLatin1(kGroupDialog);
    r.luoghi = {3};
    r.operatori = 3;
    r.costoOra = D("10.00");
    return r;
}

TEST(HoursRowContract, EachMissingRequiredColumnIsNamed) {
    // Each case breaks one field of a valid row. The lambdas capture nothing, so they convert to
    // plain function pointers. The last case leaves the second entry in place without its exit; a
    // second spell is optional but must be complete.
    const struct {
        const char* column;
        void (*spoil)(HoursRow&);
    } cases[] = {
        {"AZIENDA_CHE_ESEGUE", [](HoursRow& r) { r.aziendaCheEsegue = 0; }},
        {"AZIENDA", [](HoursRow& r) { r.azienda = 0; }},
        {"OPERATORE", [](HoursRow& r) { r.operatore = 0; }},
        {"DATA", [](HoursRow& r) { r.data = {}; }},
        {"ORA_IN", [](HoursRow& r) { r.oraIn = {}; }},
        {"ORA_OUT", [](HoursRow& r) { r.oraOut = {}; }},
        {"TIPOLAVO", [](HoursRow& r) { r.tipoLavo = 0; }},
        {"LAVO_RAGGRUPPAMENTO", [](HoursRow& r) { r.raggruppamento.clear(); }},
        {"ORA_OUT2", [](HoursRow& r) { r.oraOut2 = {}; }},
    };
    // Values the columns cannot hold are refused by name too.
    HoursRow tooMuch = goodHours();
    // (Kept in 32 bits: 21.474.836,47 is the most, whatever the declared precision.)
    tooMuch.secondary = secondaryQuantity("NR", D("21474836.48"));
    // The limit is 2147483647 hundredths, the largest signed 32-bit integer. This value is one
    // hundredth above it, and the next one is exactly on it and accepted.
    EXPECT_TRUE(hoursRowError(tooMuch).contains("QUANTITA oltre 21.474.836,47"));
    tooMuch.secondary = secondaryQuantity("NR", D("21474836.47"));
    EXPECT_TRUE(hoursRowError(tooMuch).isEmpty()) << hoursRowError(tooMuch).toStdString();
    tooMuch.secondary = secondaryQuantity("NR", D("30000000"));
    EXPECT_TRUE(hoursRowError(tooMuch).contains("QUANTITA"));
    // Starts again from a valid row, so the quantity refused just above cannot hide the error
    // expected for the origin code.
    tooMuch = goodHours();
    // Sixteen characters, while the TIPO_EU column holds twelve.
    tooMuch.tipoEu = QStringLiteral("EAPEAPEAP|UAPUAP");
    EXPECT_TRUE(hoursRowError(tooMuch).contains("TIPO_EU"));
    // Shows that the base row is accepted, without which the refusals in the loop would prove
    // nothing.
    EXPECT_TRUE(hoursRowError(goodHours()).isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        HoursRow r = goodHours();
        c.spoil(r);
        const QString e = hoursRowError(r);
        // The blank after the name matters: without it "manca AZIENDA" would also match a message
        // about AZIENDA_CHE_ESEGUE, and ORA_OUT one about ORA_OUT2.
        EXPECT_TRUE(e.contains(QStringLiteral("manca %1 ").arg(QLatin1String(c.column)))) << e.toStdString();
    }
}

TEST(HoursRowContract, AGroupRowCarriesItsTotalsAndMoney) {
    const QVariantMap c = hoursColumns(goodHours());
    // Both spells count: 8:00 to 12:00 and 13:00 to 17:30 are 4:00 + 4:30 = 8:30. The break
    // between them is left out.
    EXPECT_EQ(c.value("ORE_GIORNO_TOT").toTime(), QTime(8, 30));
    EXPECT_EQ(c.value("ORE_GIORNO_ALL_TOT_S").toString(), "25:30");
    EXPECT_EQ(c.value("ORE_GIORNO_ALL_TOT_DT").toString(), "1.01:30:00");
    // 8.5 x 10.00 = 85.00 for one person, and three times that for the group.
    EXPECT_EQ(c.value("COSTO_GG").toString(), "85.00");
    EXPECT_EQ(c.value("COSTO_GG_ALL_TOT").toString(), "255.00");
    // The row sets a cost rate but no pay rate. A missing rate leaves the amount null instead of
    // 0.00.
    EXPECT_TRUE(c.value("RETRIBUZIONE_GG").isNull());
    EXPECT_EQ(c.value("LUOGHI").toInt(), 1);
    EXPECT_EQ(c.value("LUOGHI_IDS").toString(), "3");
    // An app row whose exit is missing is closed on itself.
    HoursRow app = goodHours();
    // The second spell has to go completely, because an entry without its exit is refused and a
    // remaining pair would add its own time.
    app.oraIn2 = app.oraOut2 = {};
    app.oraOut = app.oraIn;
    app.operatori = 1;
    app.tipoEu = QStringLiteral("EAP|XXX");
    const QVariantMap a = hoursColumns(app);
    // A spell of no length gives a real time of 00:00 and a cost of 0.00, not nulls, so such a row
    // still has its totals.
    EXPECT_EQ(a.value("ORE_GIORNO_TOT").toTime(), QTime(0, 0));
    EXPECT_EQ(a.value("COSTO_GG").toString(), "0.00");
    EXPECT_TRUE(a.value("ORA_IN2").isNull());
}

// A valid hourly row: one place, a performer other than the client, and 8:30 for three persons.
// The field hourly is left at its default, which the per-unit case below has to switch off.
ContractorWorkRow goodWork() {
    ContractorWorkRow r;
    r.aziendaCheEsegue = 9;
    r.azienda = 1;
    r.tipoLavo = 12;
    r.data = QDate(2026, 3, 10);
    r.oraIn = QTime(8, 0);
    r.oraOut = QTime(16, 30);
    r.operatori = 3;
    r.costo = D("24.00");
    r.luoghi = {34};
    return r;
}

TEST(ContractorWorkContract, HourlyAndPerUnitRows) {
    ContractorWorkRow r = goodWork();
    // An ASSERT, because the columns are only worth checking for a row that the contract accepts.
    ASSERT_TRUE(contractorWorkError(r).isEmpty());
    QVariantMap c = contractorWorkColumns(r);
    EXPECT_EQ(c.value("ORE_GIORNO_TOT").toTime(), QTime(8, 30));
    EXPECT_EQ(c.value("OPERATORI").toInt(), 3);
    EXPECT_EQ(c.value("ORE_GIORNO_ALL_TOT_S").toString(), "25:30");
    EXPECT_EQ(c.value("ORE_GIORNO_ALL_TOT_DT").toString(), "1.01:30:00");
    // The quantity is derived from time and persons, 8.5 x 3 = 25.50 hours, and the unit is set to
    // ORA to match. The total is then 25.50 x 24.00 = 612.00.
    EXPECT_EQ(c.value("QUANTITA").toString(), "25.50");
    EXPECT_EQ(c.value("UM").toString(), "ORA");
    EXPECT_EQ(c.value("COSTO_TOTALE").toString(), "612.00");
    // The single date of the row also serves as the start date, and the work counts as one day.
    EXPECT_EQ(c.value("DATA_INIZIO").toDate(), r.data);
    EXPECT_EQ(c.value("GG_DI_LAVO").toInt(), 1);
    EXPECT_EQ(c.value("OPERATORE_IDS").toString(), "");
    EXPECT_TRUE(c.value("ID_SQUADRA").isNull());

    ContractorWorkRow u = goodWork();
    // The entry and exit times of the base row stay set on purpose: the columns must leave them
    // out for a row that is not hourly.
    u.hourly = false;
    u.um = QStringLiteral("HA");
    u.quantita = D("2.35");
    u.costo = D("180.00");
    ASSERT_TRUE(contractorWorkError(u).isEmpty());
    c = contractorWorkColumns(u);
    EXPECT_TRUE(c.value("ORE_GIORNO_TOT").isNull());
    EXPECT_TRUE(c.value("ORA_IN").isNull());
    // The given quantity is multiplied by the price directly, 2.35 x 180.00 = 423.00; the three
    // persons do not enter into it.
    EXPECT_EQ(c.value("COSTO_TOTALE").toString(), "423.00");
}

TEST(ContractorWorkContract, RefusalsNameTheColumn) {
    // ORA is refused as the unit of a per-unit row. In the last two cases the derived values
    // overflow, not the inputs: 3000000 persons x 8.5 hours = 25500000, and 25.50 x 9999999.00 is
    // about 255 million, both above 21474836.47.
    const struct {
        const char* name;
        const char* expected;
        void (*spoil)(ContractorWorkRow&);
    } cases[] = {
        {"two places", "LUOGHI_IDS", [](ContractorWorkRow& r) { r.luoghi = {34, 35}; }},
        {"no place", "LUOGHI_IDS", [](ContractorWorkRow& r) { r.luoghi.clear(); }},
        {"no performer", "AZIENDA_CHE_ESEGUE", [](ContractorWorkRow& r) { r.aziendaCheEsegue = 0; }},
        {"hourly without exit", "ORA_OUT", [](ContractorWorkRow& r) { r.oraOut = {}; }},
        {"per-unit in hours", "UM", [](ContractorWorkRow& r) { r.hourly = false; r.um = QStringLiteral("ORA"); }},
        {"quantity too large", "QUANTITA", [](ContractorWorkRow& r) { r.operatori = 3000000; }},
        {"total too large", "COSTO_TOTALE", [](ContractorWorkRow& r) { r.costo = D("9999999.00"); }},
    };
    // What the engine stores, not the declared precision: a day of 100
    // persons (1.000 hours, past DECIMAL(5,2)'s 999,99) is a row.
    ContractorWorkRow hundred = goodWork();
    // At 8:30 each this makes a quantity of 850.00 and a total of 20400.00, both far below the
    // 32-bit limit.
    hundred.operatori = 100;
    EXPECT_TRUE(contractorWorkError(hundred).isEmpty()) << contractorWorkError(hundred).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for every case, so the damage done by one does not carry over into the next.
        ContractorWorkRow r = goodWork();
        c.spoil(r);
        const QString e = contractorWorkError(r);
        EXPECT_TRUE(e.contains(QLatin1String(c.expected))) << e.toStdString();
    }
}

} // namespace

} } // namespace ORV_FILE_NS
