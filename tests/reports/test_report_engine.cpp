// The print engine: expressions, layouts, pagination and totals, PDF output,
// and the layouts shipped for the land registry.
#include "PrintChecks.h"
#include "ReportPictures.h"
#include "ReportTestSupport.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "reports/Expression.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

namespace {

// An expression context filled by hand, so that parsing, arithmetic and formats can be checked
// without a layout or rows. A test sets the two maps and passes the object to evalText; a name
// that is in neither map gives an invalid QVariant, not an error, which is how the case with
// [MANCA] reaches the second argument of coalesce.
class MapContext : public EvalContext {
public:
    // Fields of the report's own pipeline are keyed by their bare name, those of another pipeline
    // as "pipeline.NAME", for example "dbpAltro.X". The keys are case sensitive, so [nome] finds
    // NOME only because the name has been folded to upper case by the time it is looked up.
    QVariantMap fields, vars;
    QVariant field(const QString& pipeline, const QString& name) const override {
        return fields.value(pipeline.isEmpty() ? name : pipeline + QLatin1Char('.') + name);
    }
    // Variables are keyed without the dollar sign: $PAGE in an expression reads vars["PAGE"].
    QVariant variable(const QString& name) const override { return vars.value(name); }
};

// Uses formatValue without a format, so a plain number comes back with thousands points: 2005
// would read "2.005". Errors of parsing and of evaluation are not caught here; the tests of
// refused expressions rely on the ExpressionError reaching them.
QString evalText(const QString& expr, const MapContext& ctx) {
    return formatValue(Expression::parse(expr).evaluate(ctx));
}

// The file is flushed and closed when f goes out of scope, so a caller may load it on the next
// line. Truncating lets a test write one name many times over without bytes of a longer earlier
// text staying at the end.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A failed ASSERT returns from this helper only, not from the test that called it; it also
    // needs the function to return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A plain list: one text line per row, page numbers in the footer.
QByteArray listLayout(const QString& titleText, double detailHeight = 5) {
    // The two markers are filled one after the other, title first, so the title must not hold a
    // marker such as %2, nor a quote or backslash that would break the JSON. The page tests count
    // on these heights: A4 less two margins is 277 mm, less header and footer 257 mm, less the
    // title 242 mm on the first page.
    return QStringLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Elenco", "pipeline": "dbpElenco",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "bands": {
    "title": {"height": 15, "elements": [{"type": "text", "x": 0, "y": 0, "w": 190, "h": 10, "text": "%1"}]},
    "pageHeader": {"height": 10, "elements": [{"type": "text", "x": 0, "y": 0, "w": 60, "h": 8, "text": "Codice riga"}]},
    "detail": {"height": %2, "elements": [
      {"type": "expression", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Riga \" & [N]"},
      {"type": "field", "x": 100, "y": 0, "w": 40, "h": 5, "field": "IMPORTO", "format": "num:2", "align": "right"}]},
    "summary": {"height": 10, "elements": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "text": "Totale generale"},
      {"type": "total", "x": 100, "y": 0, "w": 40, "h": 5, "expr": "[IMPORTO]", "format": "num:2", "align": "right"}]},
    "pageFooter": {"height": 10, "elements": [
      {"type": "expression", "x": 0, "y": 2, "w": 190, "h": 5, "expr": "\"Pagina \" & $PAGE & \" di \" & $PAGES"},
      {"type": "total", "x": 100, "y": 2, "w": 40, "h": 5, "expr": "[IMPORTO]", "format": "num:2", "align": "right"}]}
  }
})")
        .arg(titleText)
        .arg(detailHeight)
        .toUtf8();
}

// Numbers the rows from 1, so "Riga n" is the last one and the expected totals are n times
// 1.234,50. With n = 0 the columns are still there and only the rows are missing, which is not the
// same as a pipeline that was never added.
std::shared_ptr<MemoryRows> numberedRows(int n) {
    auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("N"), QStringLiteral("IMPORTO")});
    // The amount is text with a decimal point, so the totals also have to convert it before they
    // add it up.
    for (int i = 1; i <= n; ++i)
        rows->addRow(QVariantList{i, QStringLiteral("1234.50")});
    return rows;
}

// ORV_SOURCE_DIR has to be a string literal, since it is joined to the path when compiled. The
// layouts are thus read from the source tree and not from an installed copy.
QString shippedLayout(const QString& name) { return QStringLiteral(ORV_SOURCE_DIR "/reports/") + name; }

} // namespace

// ---- Expressions -----------------------------------------------------------------

TEST(ReportExpression, EvaluatesFieldsArithmeticAndItalianFormats) {
    MapContext ctx;
    // The values come in mixed types on purpose: SUP is text, N an integer, DATA a date. "[SUP] *
    // [N]" has to turn the text into a number first: 1234.5 * 3 = 3703.5, written "3.703,50".
    ctx.fields = {{"SUP", QStringLiteral("1234.5")}, {"N", 3}, {"NOME", QStringLiteral("Vigna")},
                  {"ZERO", 0}, {"DATA", QDate(2024, 3, 9)}, {"dbpAltro.X", QStringLiteral("altro")}};
    // FILTRO is present but empty, so the iif on it takes its last argument and gives "Tutti".
    ctx.vars = {{"PAGE", 2}, {"FILTRO", QString()}};
    // The last case shows how far "not" reaches: with N = 3 it negates only the bracket, giving
    // false, and the part after "or" makes the whole TRUE. Were "not" applied to everything after
    // it, the result would be false.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"num([SUP], 2)", "1.234,50"},
        {"num([SUP] * [N], 2)", "3.703,50"},
        {"num(0.1 + 0.2, 2)", "0,30"},
        {"num([SUP] / [ZERO], 2)", "0,00"},          // a division by zero shows 0
        {"int(1234567)", "1.234.567"},
        {"num(2.675, 2)", "2,68"},                    // exact, half away from zero
        {"num(-2.675, 2)", "-2,68"},
        {"\"Pagina \" & $PAGE", "Pagina 2"},
        {"[NOME] & ' ' & upper([nome])", "Vigna VIGNA"},
        {"iif([N] > 2, \"molti\", \"pochi\")", "molti"},
        {"iif($FILTRO <> \"\", $FILTRO, \"Tutti\")", "Tutti"},
        {"coalesce([MANCA], [NOME])", "Vigna"},
        {"date([DATA])", "09/03/2024"},
        {"[dbpAltro.X]", "altro"},
        {"left([NOME], 3)", "Vig"},
        {"not ([N] = 3) or [N] >= 3 and [N] <= 3", "TRUE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evalText(QString::fromUtf8(c.expr), ctx), QString::fromUtf8(c.expected)) << c.expr;
}

// Each text is wrong in its own way: an unknown function, a string and a field left open, a
// missing operand, one argument too many, a dotted call, and a second expression after a complete
// one. Parsing alone must throw, before anything is evaluated.
TEST(ReportExpression, RejectsWhatIsNotAnExpression) {
    for (const char* bad : {"system(\"rm -rf /\")", "\"aperta", "[SUP", "1 +", "num(1, 2, 3)", "a.b()", "[A] ; [B]"}) {
        try {
            Expression::parse(QString::fromUtf8(bad));
            // ADD_FAILURE does not end the test, so the texts after an accepted one are still
            // tried.
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const ExpressionError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Espressione non valida"))) << e.text().toStdString();
        }
    }
}

TEST(ReportExpression, FormatsValuesInItalian) {
    EXPECT_EQ(formatValue(QStringLiteral("1234.5"), QStringLiteral("num:2")), QStringLiteral("1.234,50"));
    // A quantity grouped in thousands keeps its own decimals.
    const struct {
        // At least two decimals are written as soon as there is one, so 2.5 gives "2,50", while
        // 1250.125 keeps its three. Both 999 and 1099 are here because the first thousands point
        // appears between them, and -1099 shows that the sign is not counted as a digit.
        QVariant value;
        const char* text;
    } grouped[] = {{215, "215"},          {1099, "1.099"},     {QStringLiteral("2.5"), "2,50"},
                   {QStringLiteral("1250.125"), "1.250,125"}, {-1099, "-1.099"}, {999, "999"},
                   {1000000, "1.000.000"}, {QStringLiteral("-123.5"), "-123,50"}};
    for (const auto& g : grouped)
        EXPECT_EQ(formatValue(g.value, QStringLiteral("qta:thousands")), QString::fromLatin1(g.text)) << g.text;
    EXPECT_EQ(formatValue(1099, QStringLiteral("qta")), QStringLiteral("1099"));
    // "plain" is the format for figures such as years: without it 2005 is grouped like any other
    // number, as the next check shows.
    EXPECT_EQ(formatValue(2005, QStringLiteral("plain")), QStringLiteral("2005"));
    EXPECT_EQ(formatValue(2005), QStringLiteral("2.005"));
    // "blank0" after the semicolon turns a zero into an empty text. A null value is empty even
    // without it, as the check after this one shows.
    EXPECT_EQ(formatValue(0, QStringLiteral("num:2;blank0")), QString());
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("num:2")), QString());
    // Minutes are written as hours and minutes: 495 = 8 * 60 + 15. Hours are not wrapped at a day,
    // so 10205 = 170 * 60 + 5 gives "170:05", and the minutes always take two digits in these
    // cases.
    EXPECT_EQ(formatValue(495, QStringLiteral("hm")), QStringLiteral("8:15"));
    EXPECT_EQ(formatValue(QStringLiteral("10205"), QStringLiteral("hm")), QStringLiteral("170:05"));
    EXPECT_EQ(formatValue(0, QStringLiteral("hm;blank0")), QString());
    EXPECT_EQ(formatValue(QDateTime(QDate(2024, 12, 1), QTime(8, 5)), QStringLiteral("datetime")),
              QStringLiteral("01/12/2024 08:05"));
}

// A figure past what a Decimal holds is written whole and exactly in every
// figure format, never as 0 nor in machine form; computing with it, or a result
// that would pass it, stops with a word naming the figure. The control
// figure, the largest a Decimal holds, is written and computed.
TEST(ReportExpression, AFigurePastWhatADecimalHoldsIsWrittenWholeAndNeverComputed) {
    // Given as text because a double of this size moves in steps of 0.125 and would lose the final
    // .001, which the "qta" and "plain" cases expect to see again.
    const QVariant beyond = QStringLiteral("1000000002100000.001");
    const struct {
        const char* format;
        const char* text;
    } written[] = {{"num:2", "1.000.000.002.100.000,00"}, {"qta", "1000000002100000,001"},
                   {"qta:thousands", "1.000.000.002.100.000,001"}, {"plain", "1000000002100000,001"}};
    for (const auto& w : written)
        EXPECT_EQ(formatValue(beyond, QString::fromLatin1(w.format)).toStdString(), w.text) << w.format;
    // 1e20 is exactly representable as a double, so the expected text has only zeros after the 1.
    // The next check writes the largest Decimal itself: its digits are those of 2^63 - 1, the last
    // four of them decimals.
    EXPECT_EQ(formatValue(1e20, QStringLiteral("num:0")), QStringLiteral("100.000.000.000.000.000.000"));
    EXPECT_EQ(formatValue(QStringLiteral("922337203685477.5807"), QStringLiteral("num:4")),
              QStringLiteral("922.337.203.685.477,5807"));

    MapContext ctx;
    ctx.fields[QStringLiteral("BIG")] = beyond;
    ctx.fields[QStringLiteral("TOP")] = QStringLiteral("922337203685477.58");
    ctx.fields[QStringLiteral("UNO")] = 1;
    // The control for the refusals below: TOP is just under the limit and taking 1 away stays
    // inside it, so this must be computed and not refused.
    EXPECT_EQ(evalText(QStringLiteral("[TOP] - [UNO]"), ctx), QStringLiteral("922.337.203.685.476,58"));
    // The figure named in the message is the operand when that alone is too large, as with BIG,
    // even for a mere change of sign. When the operands fit and the result does not, it is the
    // result: 922337203685477.58 + 1 passes the limit of 922337203685477.5807 and is named as
    // 922.337.203.685.478,58.
    const struct {
        const char* expr;
        const char* named;
    } refused[] = {{"[BIG] + [UNO]", "1.000.000.002.100.000,001"}, {"-[BIG]", "1.000.000.002.100.000,001"},
                   {"[TOP] + [UNO]", "922.337.203.685.478,58"}, {"[TOP] * 2", "1.844.674.407.370.955,16"}};
    for (const auto& r : refused) {
        try {
            evalText(QString::fromLatin1(r.expr), ctx);
            ADD_FAILURE() << "computed: " << r.expr;
        } catch (const ExpressionError& e) {
            // The error says that the print was not carried out, unlike the "Espressione non
            // valida" of a text that does not parse: these expressions are well formed and fail
            // only when evaluated.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Stampa non eseguita: ")) &&
                        e.text().contains(QString::fromLatin1(r.named)))
                << e.text().toStdString();
        }
    }
}

// A quantity is written as a document line writes it: its own decimals (at
// least two when it has any), Italian comma, no thousands points; hours
// stay as they are. The format and the function give the same text.
TEST(ReportExpression, QuantitiesAreWrittenInTheirOwnDecimals) {
    struct Case {
        QVariant value;
        const char* text;
    };
    // The same quantity can arrive as an integer, a Decimal, text with a point or text with a
    // comma, and the trailing zeros of the text are not its own decimals: "4.000" is 4, not four
    // thousand.
    const Case cases[] = {
        {4, "4"},
        {QVariant::fromValue(Decimal::fromString(QStringLiteral("2.5"))), "2,50"},
        {QStringLiteral("4.000"), "4"},            // as the driver gives a NUMERIC(15,3)
        {QStringLiteral("0.125"), "0,125"},
        {QStringLiteral("1234.5"), "1234,50"},
        {QStringLiteral("12.345678"), "12,345678"}, // every decimal a text carries
        {QStringLiteral("2,5"), "2,50"},           // Italian form
        {-3, "-3"},
        {QStringLiteral("1:30"), "1:30"},          // hours are not a decimal
    };
    MapContext ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatValue(c.value, QStringLiteral("qta")), QString::fromUtf8(c.text));
        // The field is overwritten on each turn, so the function sees the very value that the
        // format was given on the line above.
        ctx.fields[QStringLiteral("Q")] = c.value;
        EXPECT_EQ(evalText(QStringLiteral("qta([Q])"), ctx), QString::fromUtf8(c.text));
    }
    // The text "0.000" counts as zero for blank0: the test is on the value and not on how it is
    // spelled.
    EXPECT_EQ(formatValue(QStringLiteral("0.000"), QStringLiteral("qta;blank0")), QString());
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("qta")), QString());
    ctx.fields[QStringLiteral("Q")] = QVariant();
    // Here the function and the format part ways: a null quantity is an empty text through the
    // format, but "0" through qta(), so a unit joined to it does not stand alone.
    EXPECT_EQ(evalText(QStringLiteral("qta([Q]) & \" kg\""), ctx), QStringLiteral("0 kg"));
    ctx.fields[QStringLiteral("Q")] = QStringLiteral("1.5");
    // The product is a number again and drops the decimal it no longer needs: 1.5 * 2 is written
    // "3", not "3,00".
    EXPECT_EQ(evalText(QStringLiteral("qta([Q] * 2)"), ctx), QStringLiteral("3"));
    EXPECT_THROW(Expression::parse(QStringLiteral("qta([Q], 2)")), ExpressionError);
}

// A quantity column and its total drawn on the page.
TEST(ReportEngine, AQuantityColumnAndItsTotalAreDrawnInTheirOwnDecimals) {
    // The layout gives neither page nor font nor name, so it also relies on the defaults for
    // those.
    const QByteArray json = R"({
  "format": "orvantia-report", "version": 1, "pipeline": "dbpX",
  "bands": {
    "detail": {"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 50, "h": 5, "field": "Q", "format": "qta"}]},
    "summary": {"height": 5, "elements": [{"type": "total", "x": 0, "y": 0, "w": 50, "h": 5, "expr": "[Q]", "format": "qta"}]}
  }
})";
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto rows = std::make_shared<MemoryRows>(QStringList{"Q"});
    for (const char* q : {"4.000", "2.500", "0.125"})
        rows->addRow(QVariantList{QString::fromLatin1(q)});
    ReportData data;
    // Rows set as main serve the layout's own pipeline directly; the other way, used by most tests
    // here, is to add them under the pipeline's name.
    data.main = rows;
    // allText joins the drawn texts with newlines in printing order, so the total comes last: 4 +
    // 2.5 + 0.125 = 6.625. It keeps three decimals because its own value needs them.
    EXPECT_EQ(ReportEngine::render(layout, data).allText().split(QLatin1Char('\n')),
              QStringList({"4", "2,50", "0,125", "6,625"}));
}

// ---- Layout files ----------------------------------------------------------------------

// A place name or heading a little longer than its box prints whole in
// smaller letters; only one far too long is cut short.
TEST(ReportPainting, ALongNameShrinksBeforeItIsCut) {
    QImage page(800, 200, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);   // 300 dpi
    page.setDotsPerMeterY(11811);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    const QString name = QStringLiteral("Podere Vigna Alta di Montepulciano");
    // The full width is measured on the same image that fitLine is given. Measured on another
    // device the pixels would differ, and the fractions of it below would no longer mean what the
    // cases say.
    const double full = QFontMetricsF(font, &page).horizontalAdvance(name);
    // The fractions tie the test to kLeastLetters: at 0.85 of the width, shrinking alone must be
    // enough, and at 0.4 it must not be. Moving the limit to about either value would change which
    // case is cut.
    const struct {
        const char* what;
        double width;
        bool smaller;
        bool whole;
    } cases[] = {
        {"room enough: as it is", full + 2, false, true},
        {"a little short: smaller, whole", full * 0.85, true, true},
        {"far too short: cut", full * 0.4, true, false},
    };
    for (const auto& c : cases) {
        const reports::FittedLine line = reports::fitLine(font, name, c.width, &page);
        EXPECT_EQ(line.font.pointSizeF() < font.pointSizeF(), c.smaller) << c.what;
        // Even the text that is cut keeps letters no smaller than the limit: the size goes down
        // that far first, and only then is the text shortened. The small slack absorbs rounding of
        // the point size.
        EXPECT_GE(line.font.pointSizeF(), font.pointSizeF() * reports::kLeastLetters - 1e-6) << c.what;
        EXPECT_EQ(line.text == name, c.whole) << c.what;
        // Holds for all three cases, so the mark or cut that fitLine applies has to be counted in
        // the width as well.
        EXPECT_LE(QFontMetricsF(line.font, &page).horizontalAdvance(line.text), c.width) << c.what;
    }
}

// Both kinds of failure arrive as a LayoutError whose text can be shown to the user. It names the
// file without its folder: the quote stands right before "NonCe.rtm".
TEST(ReportLayoutFile, MissingAndBrokenFilesAreNamedInTheMessage) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("NonCe.rtm"));
    try {
        ReportLayout::loadFile(missing);
        FAIL();
    } catch (const LayoutError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Modello di stampa non trovato: \"NonCe.rtm\""))) << e.text().toStdString();
    }

    // One fault per case, each with the words that must tell it: JSON that breaks off, a missing
    // format mark, an unknown element type, an unknown function in an expression, a height beyond
    // the limits, and a picture path that climbs out of the reports folder. All are found on
    // loading, with no data needed.
    const struct {
        const char* json;
        const char* part;
    } broken[] = {
        {"{ \"format\": \"orvantia-report\", \"bands\": { \"detail\": { \"height\": 5, ", "riga 1"},
        {"{ \"bands\": {} }", "manca \"format\""},
        {"{ \"format\": \"orvantia-report\", \"bands\": { \"detail\": { \"height\": 5, \"elements\": "
         "[ {\"type\": \"script\"} ] } } }",
         "tipo di elemento sconosciuto \"script\""},
        {"{ \"format\": \"orvantia-report\", \"bands\": { \"detail\": { \"height\": 5, \"elements\": "
         "[ {\"type\": \"expression\", \"expr\": \"exec([A])\"} ] } } }",
         "funzione sconosciuta"},
        {"{ \"format\": \"orvantia-report\", \"bands\": { \"detail\": { \"height\": 600 } } }", "fuori dai limiti"},
        {"{ \"format\": \"orvantia-report\", \"bands\": { \"detail\": { \"height\": 5, \"elements\": "
         "[ {\"type\": \"picture\", \"file\": \"../../etc/logo.png\"} ] } } }",
         "cartella delle stampe"},
    };
    for (const auto& b : broken) {
        // Every case goes to the same path, so loadFile has to read the file anew each time; a
        // result kept by name would report the fault of the case before.
        const QString path = dir.filePath(QStringLiteral("Rotto.rtm"));
        writeFile(path, b.json);
        try {
            ReportLayout::loadFile(path);
            ADD_FAILURE() << "accepted: " << b.json;
        } catch (const LayoutError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Il modello di stampa \"Rotto.rtm\" non è valido:")))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(b.part))) << e.text().toStdString();
        }
    }
}

// Bounds on length, depth and complexity are applied while the layout is read, so an expression
// that is too deep or too long is turned into an ordinary LayoutError before any print starts.
TEST(ReportLayoutFile, HostileExpressionsAreRefusedWhenTheLayoutIsRead) {
    QTemporaryDir dir;
    // Writes the term n times with the operator between: chain("1", "+", 3) is "1+1+1". It expects
    // n of at least 1, since the first term is always there.
    auto chain = [](const QString& term, const QString& op, int n) {
        QString s = term;
        for (int i = 1; i < n; ++i)
            s += op + term;
        return s;
    };
    const QString parens = QString(400, QLatin1Char('(')) + QStringLiteral("1") + QString(400, QLatin1Char(')'));
    // The sizes pick out which bound answers. 900 minus signs and a 1 are 901 characters, short
    // enough to reach the depth check; 400 ones joined by plus are 799 characters and fail as too
    // complex; 50000 characters are refused for length alone. The last two put one summary
    // function inside another, once directly and once within a sum.
    const struct {
        QString expr;
        const char* says;
    } cases[] = {
        {parens, "annidata troppo a fondo"},
        {QString(900, QLatin1Char('-')) + QStringLiteral("1"), "annidata troppo a fondo"},
        {QString(50000, QLatin1Char('(')) + QStringLiteral("1"), "troppo lunga"},
        {chain(QStringLiteral("not"), QStringLiteral(" "), 3000) + QStringLiteral(" true"), "troppo lunga"},
        {chain(QStringLiteral("1"), QStringLiteral("+"), 50000), "troppo lunga"},
        {chain(QStringLiteral("1"), QStringLiteral("+"), 400), "troppo complessa"},
        {QStringLiteral("sum(sum([A]))"), "dentro un'altra funzione di riepilogo"},
        {QStringLiteral("max(1 + count())"), "dentro un'altra funzione di riepilogo"},
    };
    for (const auto& c : cases) {
        // Built with Qt's JSON classes, not by joining strings, so that whatever the expression
        // holds is escaped correctly and the fault found is the expression's, not the JSON's.
        QJsonObject el{{QStringLiteral("type"), QStringLiteral("expression")}, {QStringLiteral("expr"), c.expr}};
        QJsonObject detail{{QStringLiteral("height"), 5}, {QStringLiteral("elements"), QJsonArray{el}}};
        QJsonObject root{{QStringLiteral("format"), QStringLiteral("orvantia-report")},
                         {QStringLiteral("bands"), QJsonObject{{QStringLiteral("detail"), detail}}}};
        const QString path = dir.filePath(QStringLiteral("Ostile.rtm"));
        writeFile(path, QJsonDocument(root).toJson());
        try {
            ReportLayout::loadFile(path);
            ADD_FAILURE() << "accepted: " << c.says;
        } catch (const LayoutError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Il modello di stampa \"Ostile.rtm\" non è valido:")))
                << e.text().left(300).toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().left(300).toStdString();
            // An expression can be 50000 characters long, so the message must not quote it whole.
            // The failure texts above are cut at 300 characters for the same reason.
            EXPECT_LT(e.text().size(), 1000);
        }
    }
    // Real expressions keep well inside the bounds.
    MapContext ctx;
    // The counterpart to the refusals: 30 nested brackets and 100 terms are accepted.
    // Multiplication binds first, so the result is 2 * 1 plus the 99 remaining ones, 101.
    EXPECT_EQ(evalText(QString(30, QLatin1Char('(')) + QStringLiteral("2") + QString(30, QLatin1Char(')')) +
                           QStringLiteral(" * ") + chain(QStringLiteral("1"), QStringLiteral(" + "), 100),
                       ctx),
              QStringLiteral("101"));
    EXPECT_EQ(evalText(QStringLiteral("- - 3"), ctx), QStringLiteral("3"));
}

TEST(ReportLayoutFile, ShippedLayoutsLoadAndSurviveARoundTrip) {
    const QStringList files = QDir(QStringLiteral(ORV_SOURCE_DIR "/reports")).entryList({QStringLiteral("*.rtm")});
    // Without this check an empty or misplaced folder would make the loop below run zero times and
    // the test pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        const ReportLayout l = ReportLayout::loadFile(shippedLayout(f));
        // The comparison is between two written texts, not with the file on disk, whose spacing or
        // order of keys may differ. What it proves is that nothing toJson writes is lost or
        // changed when it is read back.
        const ReportLayout again = ReportLayout::fromJson(l.toJson(), f);
        EXPECT_EQ(again.toJson(), l.toJson()) << f.toStdString();
    }
}

// ---- Pagination, totals and PDF ----------------------------------------------------------

// The last row goes with the totals: no page holds only the column heading
// and the totals line.
TEST(ReportEngine, TheTotalsNeverStandAloneOnAPage) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayout(QStringLiteral("ELENCO"))));
    // Keeps only the text items, joined by a bar, so a failure prints what the page says without
    // its lines and frames.
    const auto pageText = [](const RenderedPage& page) {
        QStringList t;
        for (const DrawItem& it : page.items)
            if (it.kind == DrawItem::Kind::Text)
                t << it.text;
        return t.join(QLatin1Char('|'));
    };
    // The first page holds 242 mm of rows of 5 mm: 46 rows and the totals
    // (10 mm) fit; after 47 or 48 the totals do not, and the last row goes
    // over with them.
    for (int n : {46, 47, 48, 49}) {
        SCOPED_TRACE(n);
        ReportData data;
        data.add(QStringLiteral("dbpElenco"), numberedRows(n));
        const RenderedReport r = ReportEngine::render(layout, data);
        // In figures: 46 rows take 230 mm and with the 10 mm of totals 240 of the 242; 47 rows
        // need 245. At 49 the rows alone need 245 mm, so the last one is on page 2 in any case and
        // the totals follow it there.
        ASSERT_EQ(r.pageCount(), n == 46 ? 1 : 2);
        const QString last = pageText(r.pages.last());
        EXPECT_TRUE(last.contains(QStringLiteral("Totale generale"))) << last.toStdString();
        // The row that comes before the totals must be on their page, for 47 and 48 as well, where
        // it would still have fitted on the first.
        EXPECT_TRUE(last.contains(QStringLiteral("Riga %1").arg(n))) << last.toStdString();
    }
}

TEST(ReportEngine, LongListPaginatesWithPageNumbersAndTotals) {
    QTemporaryDir dir;
    // Body per page: 277 mm - header 10 - footer 10 = 257 mm: 51 rows of 5 mm;
    // the title takes 15 mm of the first page (48 rows there).
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayout(QStringLiteral("ELENCO DI PROVA"))));
    ReportData data;
    data.add(QStringLiteral("dbpElenco"), numberedRows(120));
    const RenderedReport r = ReportEngine::render(layout, data);
    // 120 rows split as 48 + 51 + 21: the first page has 242 mm for rows and the second 257. The
    // 21 left take 105 mm, which leaves room for the totals.
    ASSERT_EQ(r.pageCount(), 3);

    const QString pdf = dir.filePath(QStringLiteral("elenco.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
    const QString text = test::pdfText(pdf);
    EXPECT_EQ(test::pdfPages(pdf), 3);
    // The extracted text has a form feed between pages, so each index below is a page. The page
    // count is checked just before, but without stopping the test.
    const QStringList pages = text.split(QLatin1Char('\f'));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ELENCO DI PROVA")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Riga 48")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Riga 49")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Riga 49")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Codice riga")));   // the column header on every page
    EXPECT_FALSE(pages[1].contains(QStringLiteral("ELENCO DI PROVA")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 1 di 3")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Pagina 3 di 3")));
    // Page totals: 48, 51 and 21 rows of 1.234,50; the grand total of 120.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("59.256,00")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("62.959,50")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("25.924,50")));
    // The footer and the summary use the same "total" of [IMPORTO]; the band it stands in decides
    // what it adds up. In the footer it starts again on each page, in the summary it covers the
    // whole print, and on the last page both appear.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("148.140,00")));
}

// A preview opened to the screen's size, zoomed to the page's width, shows
// the top of page 1; the user's scrolling afterwards is left alone.
TEST(ReportEngine, APreviewOpensOnTheTopOfPageOne) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayout(QStringLiteral("ELENCO DI PROVA"))));
    ReportData data;
    data.add(QStringLiteral("dbpElenco"), numberedRows(120));
    const RenderedReport r = ReportEngine::render(layout, data);
    // The values start at -1 so that a timer that never reached the dialog leaves atOpen different
    // from top and the test fails.
    int atOpen = -1, afterUser = -1, top = 0;
    // The preview runs a modal loop and returns only once closed, so the checks must be queued
    // before it opens. They run inside that loop, after 800 ms in which the dialog can be shown
    // and laid out.
    QTimer::singleShot(800, [&] {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        auto* view = dlg->findChild<QGraphicsView*>();
        ASSERT_TRUE(view);
        QScrollBar* bar = view->verticalScrollBar();
        atOpen = bar->value();
        // The bar's own minimum is taken as the top, because the range of a graphics view's scroll
        // bar need not begin at 0.
        top = bar->minimum();
        // A wheel step is 120 units, so -240 is two steps down, sent to the viewport as a real
        // wheel would be. It stands for the user's scrolling, which a late return to the top would
        // undo.
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QApplication::processEvents();
        afterUser = bar->value();
        // Closing the dialog is what ends the modal loop and lets preview return below.
        dlg->reject();
    });
    ReportEngine::preview(r, nullptr, false);
    EXPECT_EQ(atOpen, top);
    EXPECT_GT(afterUser, top) << "the user's scrolling stays";
}

// A growing field takes the lines its text needs: the band grows with it,
// the cells beside it grow, the rule below it and the next row move down;
// a short text leaves the band as it is.
TEST(ReportEngine, AGrowingFieldShowsItsWholeTextAndPushesTheRestDown) {
    // The rule sits at 6 mm and both cells end at 5.5, so the gap of 0.5 mm between them can be
    // followed through the growth. Only NOMI is marked to grow; N is there to show what happens to
    // its neighbour.
    const QByteArray json = R"({
  "format": "orvantia-report", "version": 1, "pipeline": "dbpX",
  "bands": {
    "detail": {"height": 6, "elements": [
      {"type": "field", "x": 0, "y": 0.5, "w": 30, "h": 5, "field": "N", "wrap": true},
      {"type": "field", "x": 40, "y": 0.5, "w": 30, "h": 5, "field": "NOMI", "grow": true},
      {"type": "line", "x": 0, "y": 6, "w": 100, "h": 0}]}
  }
})";
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("N"), QStringLiteral("NOMI")});
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("Filare numero %1").arg(i);
    rows->addRow(QVariantList{QStringLiteral("uno"), names.join(QLatin1Char('\n'))});
    rows->addRow(QVariantList{QStringLiteral("due"), QStringLiteral("Corto")});
    ReportData data;
    data.add(QStringLiteral("dbpX"), rows);
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_EQ(r.pageCount(), 1);
    // Finds an item by its exact text. When there is none the rectangle is empty, with height 0,
    // so the height checks below fail instead of reading another item.
    auto item = [&](const QString& text) {
        for (const DrawItem& it : r.pages[0].items)
            if (it.text == text)
                return it.mm;
        return QRectF();
    };
    // The rules are gathered in drawing order, so rules[0] belongs to the tall row and rules[1] to
    // the short one.
    QList<double> rules;
    for (const DrawItem& it : r.pages[0].items)
        if (it.kind == DrawItem::Kind::Line)
            rules << it.mm.top();
    const QRectF grown = item(names.join(QLatin1Char('\n')));
    // Ten lines of 8 points need well over 28 mm.
    EXPECT_GT(grown.height(), 10 * 8 * 25.4 / 72);
    // The cell beside the growing one gets the same height though its own text is a single word,
    // so that the two stay aligned as one row.
    EXPECT_EQ(item(QStringLiteral("uno")).height(), grown.height());
    ASSERT_EQ(rules.size(), 2);
    // The distance of the design is kept: the rule is still 0.5 mm below the cell, however far the
    // cell has grown.
    EXPECT_NEAR(rules[0], grown.bottom() + 0.5, 1e-6);
    EXPECT_GE(item(QStringLiteral("due")).top(), rules[0]);
    EXPECT_EQ(item(QStringLiteral("Corto")).height(), 5);
    // The short row has its designed size again: the cell begins 0.5 mm into the band and the rule
    // is at 6 mm, so 5.5 mm lie between them. Growth must not carry over from one row to the next.
    EXPECT_NEAR(rules[1] - item(QStringLiteral("due")).top(), 5.5, 1e-6);
    // Every name is in the PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cresce.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
    const QString text = test::pdfText(pdf);
    for (const QString& n : names)
        EXPECT_TRUE(text.contains(n)) << n.toStdString();
}

// A row whose texts need more than a whole page goes on over the pages it
// needs, broken between lines, under the page header of each page: every
// line printed once and whole, nothing over the footer, the next row after.
TEST(ReportEngine, ARowTallerThanAPageGoesOnOverThePages) {
    // An A5 page of 210 mm leaves 174 mm for rows after the margins, the header and the footer.
    // The frame and the rule in the detail band are there so that drawn shapes, and not only
    // texts, must be divided at each page end.
    const QByteArray json = R"({
  "format": "orvantia-report", "version": 1, "pipeline": "dbpX",
  "page": {"size": "A5", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "bands": {
    "pageHeader": {"height": 8, "elements": [{"type": "text", "x": 0, "y": 1, "w": 60, "h": 5, "text": "Intestazione colonne"}]},
    "detail": {"height": 6, "elements": [
      {"type": "field", "x": 0, "y": 0.5, "w": 20, "h": 5, "field": "N"},
      {"type": "field", "x": 22, "y": 0.5, "w": 40, "h": 5, "field": "NOTE", "wrap": true, "valign": "top"},
      {"type": "field", "x": 64, "y": 0.5, "w": 30, "h": 5, "field": "PAROLE", "wrap": true},
      {"type": "rect", "x": 0, "y": 0, "w": 128, "h": 6, "pen": 0.2},
      {"type": "line", "x": 0, "y": 6, "w": 128, "h": 0}]},
    "pageFooter": {"height": 8, "elements": [
      {"type": "expression", "x": 0, "y": 2, "w": 128, "h": 5, "expr": "\"Pagina \" & $PAGE & \" di \" & $PAGES"}]}
  }
})";
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("N"), QStringLiteral("NOTE"), QStringLiteral("PAROLE")});
    // The two long cells break differently: NOTE has line breaks of its own, 120 of them counted
    // as lines, while PAROLE is one run of words that wraps by width. Both have to be divided on
    // the same pages.
    QStringList notes, words;
    for (int i = 1; i <= 120; ++i)
        notes << QStringLiteral("Nota numero %1").arg(i);
    for (int i = 1; i <= 150; ++i)
        words << QStringLiteral("parola%1").arg(i);
    rows->addRow(QVariantList{QStringLiteral("Prima"), QStringLiteral("Breve"), QStringLiteral("breve")});
    rows->addRow(QVariantList{QStringLiteral("Lunga"), notes.join(QLatin1Char('\n')), words.join(QLatin1Char(' '))});
    // A row after the long one shows that normal printing resumes below the last piece.
    rows->addRow(QVariantList{QStringLiteral("Dopo"), QStringLiteral("Ultima"), QStringLiteral("fine")});
    ReportData data;
    data.add(QStringLiteral("dbpX"), rows);
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_GE(r.pageCount(), 3);

    const QStringList faults = test::printFaults(r, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Where the footer band begins, measured from the top of the sheet: the A5 height less the
    // bottom margin and the footer, 192 mm.
    const double footerTop = 210 - 10 - 8;
    QStringList notesSeen, wordsSeen;
    int prima = -1, dopo = -1;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        SCOPED_TRACE(pg + 1);
        // Two passes are made over each page because the header's position has to be known before
        // other items are compared with it, whatever their place in the list. If no header is
        // found it stays at -1 and the check after the first pass fails.
        double headerBottom = -1;
        for (const DrawItem& it : r.pages[pg].items) {
            if (it.kind != DrawItem::Kind::Text)
                continue;
            if (it.text == QLatin1String("Intestazione colonne"))
                headerBottom = it.mm.bottom();
            else if (it.text == QLatin1String("Prima"))
                prima = pg;
            else if (it.text == QLatin1String("Dopo"))
                dopo = pg;
            // One drawn item holds several notes, so it is split back into lines. The pieces of
            // all pages are gathered in order and compared below with the whole.
            if (it.text.startsWith(QLatin1String("Nota")))
                notesSeen << it.text.split(QLatin1Char('\n'));
            // Split on any white space, because a wrapped text may have a line break where the
            // original had a blank.
            if (it.text.startsWith(QLatin1String("parola")))
                wordsSeen << it.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
        EXPECT_GT(headerBottom, 0) << "the page header on every page";
        for (const DrawItem& it : r.pages[pg].items) {
            // The header and the footer text are left out, being outside the area that is checked.
            // Frames and rules are not, so these too must stay between header and footer on every
            // page.
            if (it.kind == DrawItem::Kind::Text && (it.text.startsWith(QLatin1String("Pagina")) || it.text == QLatin1String("Intestazione colonne")))
                continue;
            EXPECT_GE(it.mm.top(), headerBottom - 1e-6) << it.text.left(20).toStdString();
            EXPECT_LE(it.mm.bottom(), footerTop + 1e-6) << it.text.left(20).toStdString();
        }
    }
    // Comparing the joined lists catches a line lost, printed twice, out of order or cut in two,
    // any of which could happen where the row is broken between pages.
    EXPECT_EQ(notesSeen.join(QLatin1Char('|')).toStdString(), notes.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(wordsSeen.join(QLatin1Char(' ')).toStdString(), words.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(prima, 0);
    EXPECT_EQ(dopo, r.pageCount() - 1);
    // The long row starts on the first page, under the short one.
    bool firstHasNotes = false;
    // The newline after the 1 is needed: without it "Nota numero 10" would match too, and a page
    // that begins further on would pass.
    for (const DrawItem& it : r.pages[0].items)
        firstHasNotes = firstHasNotes || it.text.startsWith(QLatin1String("Nota numero 1\n"));
    EXPECT_TRUE(firstHasNotes);
}

// The register's rows after the lists above it: a first row that does not
// fit under the lists starts the next page with its column header, and the
// page of the lists ends without a header of its own.
TEST(ReportEngine, ARowThatDoesNotFitUnderTheListsGoesToTheNextPage) {
    // The figures leave too little room by design: 30 entries of 5 mm take 150 of the 182 mm above
    // the footer. Of the 32 left, the column header would take 8, and 12 lines of 8 points need
    // more than 33.
    const QByteArray json = R"({
  "format": "orvantia-report", "version": 1, "pipeline": "dbpX",
  "page": {"size": "A5", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "lists": [{"pipeline": "dbpSedi", "detail": {"height": 5, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 60, "h": 5, "field": "NOME"}]}}],
  "bands": {
    "pageHeader": {"height": 8, "elements": [{"type": "text", "x": 0, "y": 1, "w": 60, "h": 5, "text": "Intestazione colonne"}]},
    "detail": {"height": 6, "elements": [
      {"type": "field", "x": 0, "y": 0.5, "w": 40, "h": 5, "field": "NOTE", "wrap": true}]},
    "pageFooter": {"height": 8, "elements": [
      {"type": "expression", "x": 0, "y": 2, "w": 128, "h": 5, "expr": "\"Pagina \" & $PAGE"}]}
  }
})";
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto sedi = std::make_shared<MemoryRows>(QStringList{QStringLiteral("NOME")});
    for (int i = 1; i <= 30; ++i)
        sedi->addRow(QVariantList{QStringLiteral("Sede %1").arg(i)});
    QStringList notes;
    for (int i = 1; i <= 12; ++i)
        notes << QStringLiteral("Nota %1").arg(i);
    auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("NOTE")});
    rows->addRow(QVariantList{notes.join(QLatin1Char('\n'))});
    ReportData data;
    data.add(QStringLiteral("dbpX"), rows);
    data.add(QStringLiteral("dbpSedi"), sedi);
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_EQ(r.pageCount(), 2);
    // Compares beginnings and not whole texts, because the notes are drawn as one item of many
    // lines.
    auto has = [&](int page, const QString& text) {
        for (const DrawItem& it : r.pages[page].items)
            if (it.kind == DrawItem::Kind::Text && it.text.startsWith(text))
                return true;
        return false;
    };
    EXPECT_TRUE(has(0, QStringLiteral("Sede 30")));
    // The header is held back until a row is sure to follow it on the same page; drawn as soon as
    // the lists end, it would stand here with nothing under it.
    EXPECT_FALSE(has(0, QStringLiteral("Intestazione colonne")));
    EXPECT_TRUE(has(1, QStringLiteral("Intestazione colonne")));
    EXPECT_TRUE(has(1, QStringLiteral("Nota 1\n")));
    const QStringList faults = test::printFaults(r, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A pipeline that is present with no rows still gives one page with title and footer, and a page
// count of 1. A pipeline that was not added at all is an error instead, as the next test shows.
TEST(ReportEngine, EmptyDataStillPrintsTitleAndSummary) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayout(QStringLiteral("VUOTO"))));
    ReportData data;
    data.add(QStringLiteral("dbpElenco"), numberedRows(0));
    const RenderedReport r = ReportEngine::render(layout, data);
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(r.allText().contains(QStringLiteral("VUOTO")));
    EXPECT_TRUE(r.allText().contains(QStringLiteral("Pagina 1 di 1")));
}

TEST(ReportEngine, MissingPipelineIsNamed) {
    // The second argument is the name by which the layout calls itself in messages; the error
    // below quotes it along with the pipeline.
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayout(QStringLiteral("X")), "Elenco.rtm"));
    try {
        ReportEngine::render(layout, ReportData{});
        FAIL();
    } catch (const LayoutError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("La stampa \"Elenco.rtm\" legge i dati di \"dbpElenco\", che non sono disponibili."));
    }
}

TEST(ReportEngine, GroupHeadersFootersAndTotalsFollowTheKeys) {
    // The group header carries a total of its own, which can only be right if the rows of the
    // group are added up before its header is drawn.
    const QByteArray json = R"({
  "format": "orvantia-report", "version": 1, "pipeline": "dbpX",
  "bands": {
    "detail": {"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 50, "h": 5, "field": "NOME"}]},
    "summary": {"height": 5, "elements": [
      {"type": "total", "x": 0, "y": 0, "w": 50, "h": 5, "expr": "[Q]", "format": "num:2"},
      {"type": "total", "x": 60, "y": 0, "w": 50, "h": 5, "func": "count", "format": "int"}]}
  },
  "groups": [
    {"name": "luogo", "key": "[LUOGO]",
     "header": {"height": 5, "elements": [
       {"type": "expression", "x": 0, "y": 0, "w": 80, "h": 5, "expr": "\"Inizio \" & [LUOGO]"},
       {"type": "total", "x": 90, "y": 0, "w": 40, "h": 5, "expr": "[Q]", "format": "num:2"}]},
     "footer": {"height": 5, "elements": [
       {"type": "expression", "x": 0, "y": 0, "w": 80, "h": 5, "expr": "\"Totale \" & [LUOGO]"},
       {"type": "total", "x": 90, "y": 0, "w": 40, "h": 5, "expr": "[Q]", "format": "num:2"},
       {"type": "total", "x": 140, "y": 0, "w": 40, "h": 5, "func": "max", "expr": "[Q]", "format": "num:2"}]}}
  ]
})";
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto rows = std::make_shared<MemoryRows>(QStringList{"LUOGO", "NOME", "Q"});
    // The rows are given already in the order of the key, so each place forms one run with a
    // single header and footer.
    rows->addRow(QVariantList{"A", "a1", "10.10"});
    rows->addRow(QVariantList{"A", "a2", "20.20"});
    rows->addRow(QVariantList{"B", "b1", QVariant()});   // a null counts as nothing
    rows->addRow(QVariantList{"B", "b2", "0.05"});
    ReportData data;
    data.main = rows;
    const QStringList t = ReportEngine::render(layout, data).allText().split(QLatin1Char('\n'));
    // Read as printed: header with its total, rows, footer with total and maximum. For A that is
    // 10.10 + 20.20 = 30.30 and a maximum of 20.20. The summary gives 30.35 and a count of 4, so
    // the row with the null amount adds nothing to the sum but is still counted.
    const QStringList expected = {"Inizio A", "30,30", "a1", "a2", "Totale A", "30,30", "20,20",
                                  "Inizio B", "0,05",  "b1", "b2", "Totale B", "0,05",  "0,05",
                                  "30,35",    "4"};
    EXPECT_EQ(t, expected);
}

// ---- Shipped surface layouts ---------------------------------------------------------------

TEST(SurfaceReports, ShortAndDetailedPrintTitlesNumbersAndTotals) {
    // The clock is fixed because the layouts print the day of the print, and the texts below
    // expect "Stampato il 14/03/2025". It is shared by the whole program, hence the reset at the
    // end of the test.
    Clock::set(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    QTemporaryDir dir;
    // With the variable set the PDFs go to that folder, which must exist already, and outlive the
    // test; otherwise they go to the temporary folder and are removed with it.
    const QString keep = qEnvironmentVariable("ORV_REPORTS_KEEP");   // to look at the pages
    for (const QString& name : {kSuperficiSintetico, kSuperfici}) {
        auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(shippedLayout(name)));
        ReportData data;
        data.add(QStringLiteral("dbpSuperfici"), test::samplePlots());
        // The heading and the description of the filter do not come from the rows: they are passed
        // as parameters, by the names the layouts use.
        data.parameters = {{"INTESTAZIONE", QStringLiteral("Azienda Agricola Le Vigne S.S.")},
                           {"INTESTAZIONE_INDIRIZZO", QStringLiteral("Via dei Colli 12 - 31049 Valdobbiadene (TV)")},
                           {"INTESTAZIONE_PIVA", QStringLiteral("P.IVA 01234567890")},
                           {"FILTRO", QStringLiteral("RIEPILOGO SUPERFICI MQ   LUOGO :   TUTTI   AZIENDE :   TUTTE")}};
        const RenderedReport r = ReportEngine::render(layout, data);
        const QString pdf = (keep.isEmpty() ? dir.path() : keep) + QLatin1Char('/') + QString(name).replace(".rtm", ".pdf");
        ASSERT_TRUE(ReportEngine::toPdf(r, pdf));
        const QString text = test::pdfText(pdf);
        EXPECT_EQ(test::pdfPages(pdf), 1) << name.toStdString();
        for (const char* s : {"Azienda Agricola Le Vigne S.S.", "RIEPILOGO SUPERFICI", "Stampato il 14/03/2025",
                              "COLTURA: VITE", "Vigna del Pozzo", "CABERNET SAUVIGNON", "5.800,50", "1.234,50",
                              "Totale coltura VITE", "TOTALE GENERALE", "Pagina 1 di 1", "2005"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << name.toStdString() << ": " << s;
        // Per place: 5.800,50 + 4.520,00 and 7.480,00 + 1.234,50; all: 19.035,00 mq = 1,9035 ha.
        for (const char* s : {"10.320,50", "8.714,50", "19.035,00", "1,9035", "8.484"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << name.toStdString() << ": " << s;
    }
    Clock::reset();
}

// A vine total of fourteen characters (five plots of 2.147.483.647 vines)
// prints whole on one line in every total of both reports.
TEST(SurfaceReports, AVineTotalOfFourteenCharactersPrintsWholeOnOneLine) {
    const std::shared_ptr<MemoryRows> sample = test::samplePlots(5);
    auto rows = std::make_shared<MemoryRows>(sample->fieldNames());
    // The sample rows cannot be changed in place here, so each is copied field by field into a new
    // set and only the number of vines is replaced.
    for (int r = 0; r < sample->rowCount(); ++r) {
        QVariantMap m;
        for (const QString& f : sample->fieldNames())
            m.insert(f, sample->value(r, f));
        // The value is the largest of a signed 32-bit integer, so even two plots would overflow a
        // sum kept in one. Five give 10737418235, the fourteen characters expected below.
        m.insert(QStringLiteral("N_CEPPI"), 2147483647);
        rows->addRow(m);
    }
    for (const QString& name : {kSuperficiSintetico, kSuperfici}) {
        SCOPED_TRACE(name.toStdString());
        auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(shippedLayout(name)));
        ReportData data;
        data.add(QStringLiteral("dbpSuperfici"), rows);
        const RenderedReport r = ReportEngine::render(layout, data);
        int totals = 0;
        for (int pg = 0; pg < r.pageCount(); ++pg)
            for (const DrawItem& it : r.pages[pg].items)
                if (it.kind == DrawItem::Kind::Text && it.text.contains(QStringLiteral("10.737"))) {
                    ++totals;
                    EXPECT_EQ(test::readOffThePage(r, pg, it), QStringLiteral("10.737.418.235"));
                    EXPECT_FALSE(it.cut);
                }
        // Without a least number of hits a layout that dropped or mangled its totals would pass,
        // since the checks inside the loop would never run.
        EXPECT_GE(totals, 2) << "the crop's and the grand total";
    }
}

TEST(SurfaceReports, ALongListRunsOverSeveralPages) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(shippedLayout(kSuperficiSintetico)));
    ReportData data;
    data.add(QStringLiteral("dbpSuperfici"), test::samplePlots(300));
    const RenderedReport r = ReportEngine::render(layout, data);
    EXPECT_GE(r.pageCount(), 8);
    // Both markers are filled by the one argument, so this asks for the last page's own line, for
    // example "Pagina 9 di 9".
    const QString last = QStringLiteral("Pagina %1 di %1").arg(r.pageCount());
    EXPECT_TRUE(r.allText().contains(last));
}

// ---- The report module ---------------------------------------------------------------------

class ReportModuleTest : public ::testing::Test {
protected:
    // Puts the shared report module in a known state. The reset comes first, so that the rows and
    // the report set up after it belong to the new state, and the pointer to the report is taken
    // only then. Printing to a PDF file keeps the tests free of printers and dialogs.
    void SetUp() override {
        prompter = test::scriptedPrompter();
        ReportModule::reset();
        setReportsFolder(dir.path());
        MDBReport().query(QStringLiteral("SQLSuperfici")).setRows(test::samplePlots());
        report = &MDBReport().report(QStringLiteral("ppSuperfici"));
        report->device = Report::Device::Pdf;
        report->pdfFileName = dir.filePath(QStringLiteral("out.pdf"));
    }
    // The folder, the fetcher and the module are shared by the program, so they are put back here;
    // otherwise a later test would look for its layouts in a temporary folder that has been
    // deleted.
    void TearDown() override {
        setReportsFolder({});
        installTemplateFetcher(nullptr);
        ReportModule::reset();
    }
    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter;
    // Not owned: it points into the report module and must not be used after a reset.
    Report* report = nullptr;
};

TEST_F(ReportModuleTest, AReplacedLayoutFileIsUsedAtTheNextPrint) {
    const QString file = dir.filePath(QStringLiteral("Superfici.rtm"));
    // Two layouts that differ in one word of the title, so the PDF tells which of them was in use.
    auto layoutWith = [](const char* word) {
        return QStringLiteral(R"({"format": "orvantia-report", "version": 1, "pipeline": "dbpSuperfici",
          "bands": {"title": {"height": 10, "elements": [{"type": "text", "x": 0, "y": 0, "w": 100, "h": 8, "text": "%1"}]},
                    "detail": {"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 80, "h": 5, "field": "NOME_APZ"}]}}})")
            .arg(QLatin1String(word))
            .toUtf8();
    };
    writeFile(file, layoutWith("VERSIONE UNO"));
    report->loadFromFile(QStringLiteral("Superfici.rtm"));
    ASSERT_TRUE(report->print());
    EXPECT_TRUE(test::pdfText(report->pdfFileName).contains(QStringLiteral("VERSIONE UNO")));

    // Only the file changes between the two prints, with no second loadFromFile. The new word can
    // therefore appear only if print reads the layout from disk again.
    writeFile(file, layoutWith("VERSIONE DUE"));
    ASSERT_TRUE(report->print());
    const QString text = test::pdfText(report->pdfFileName);
    EXPECT_TRUE(text.contains(QStringLiteral("VERSIONE DUE")));
    EXPECT_FALSE(text.contains(QStringLiteral("VERSIONE UNO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vigna del Pozzo")));
    EXPECT_EQ(MDBReport().templateFilename, QStringLiteral("Superfici.rtm"));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(ReportModuleTest, AMissingLayoutIsToldByNameAndNothingIsWritten) {
    // Naming a layout that is not there is not reported yet; the failure and its single message
    // are expected from print.
    report->loadFromFile(QStringLiteral("SuperficiSintetico.rtm"));
    EXPECT_FALSE(report->print());
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Modello di stampa non trovato: \"SuperficiSintetico.rtm\"")));
    // The layout is looked for before the output is opened, so a failed print leaves no empty PDF
    // behind.
    EXPECT_FALSE(QFile::exists(report->pdfFileName));
}

TEST_F(ReportModuleTest, ALayoutNameCannotLeaveTheFolder) {
    report->loadFromFile(QStringLiteral("../../etc/passwd"));
    // The closing slash matters: without it a neighbouring folder whose name merely begins like
    // this one would pass too.
    EXPECT_TRUE(report->templateFile().startsWith(dir.path() + QLatin1Char('/')));
    EXPECT_FALSE(report->print());
}

TEST_F(ReportModuleTest, CustomDocumentLayoutIsPreferredWhenPresent) {
    // The two numbers go between the base name and the extension, and a name that already ends in
    // ".rtm" is not given a second one.
    EXPECT_EQ(customTemplateName(QStringLiteral("DocumentoContabile"), 100, 7), QStringLiteral("DocumentoContabile_100_7.rtm"));
    EXPECT_EQ(customTemplateName(QStringLiteral("DDT.rtm"), 100, 7), QStringLiteral("DDT_100_7.rtm"));

    // No web storage yet: the base layout.
    EXPECT_EQ(chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 100, 7), QStringLiteral("DocumentoContabile.rtm"));

    // A fetcher that brings the account's own layout.
    struct Fetcher : TemplateFetcher {
        QStringList asked;
        bool fetch(const QString& name, const QString& folder) override {
            asked << name;
            QFile f(folder + QLatin1Char('/') + name);
            // A layout of the program's own format: a custom layout that does
            // not read as one gives way to the shipped layout.
            static const QByteArray layout = R"({"format": "orvantia-report", "version": 1, "pipeline": "dbpDocGest",
                "bands": {"detail": {"height": 6, "elements": [
                  {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "text": "MODELLO DEL CLIENTE"}]}}})";
            return f.open(QIODevice::WriteOnly) && f.write(layout) > 0;
        }
    } fetcher;
    EXPECT_EQ(chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 100, 7, fetcher),
              QStringLiteral("DocumentoContabile_100_7.rtm"));
    // Exactly one request, for the custom name: the base layout is not asked of the fetcher.
    EXPECT_EQ(fetcher.asked, QStringList{QStringLiteral("DocumentoContabile_100_7.rtm")});
    // Already there from an earlier fetch: used even when the fetch fails now.
    EXPECT_EQ(chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 100, 7), QStringLiteral("DocumentoContabile_100_7.rtm"));
    // The other number 8 has no layout of its own in the folder and nothing brings one, so the
    // base name is returned: the file fetched for 7 is not used for 8.
    EXPECT_EQ(chooseDocumentTemplate(QStringLiteral("DocumentoContabile"), 100, 8), QStringLiteral("DocumentoContabile.rtm"));
}

TEST(SurfaceStatement, FiltersAreBoundNeverWritten) {
    SuperficiFilter f;
    f.luogo = 12;
    // A quote and SQL words in the value, which must turn up in the bound values unchanged and
    // nowhere in the statement.
    f.comune = QStringLiteral("X' OR 1=1 --");
    f.stato = SuperficiFilter::Stato::Attivi;
    f.dataRif = QDate(2025, 1, 31);
    QVariantMap binds;
    const QString sql = superficiStatement(f, false, binds);
    EXPECT_FALSE(sql.contains(QStringLiteral("OR 1=1")));
    EXPECT_EQ(binds.value(QStringLiteral("F_COMUNE")).toString(), f.comune);
    EXPECT_EQ(binds.value(QStringLiteral("F_LUOGO")).toInt(), 12);
    EXPECT_EQ(binds.value(QStringLiteral("DATARIF")).toDate(), f.dataRif);
    // This filter is a fixed condition and not a value: for active plots the statement itself asks
    // for a planted surface above 10.
    EXPECT_TRUE(sql.contains(QStringLiteral("a.SUPERFICIE_VITATA > 10")));
    // The short print takes the place name in capitals and the detailed one as it is written,
    // which the check on the second statement confirms. The order of the rows differs too, and the
    // groups of the layouts depend on it.
    EXPECT_TRUE(sql.contains(QStringLiteral("UPPER(lu.NOME) AS NOME_LUOGO")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY a.TIPO_COLTURA, a.LUOGO, a.VARIETA_COLTURA")));
    // A filter left unset adds no bound value at all, so what is bound always matches what was
    // chosen.
    EXPECT_FALSE(binds.contains(QStringLiteral("F_AZIENDA")));

    // The map is used again, so it is emptied first: the date bound for the first statement would
    // otherwise still be there and fail the last check.
    binds.clear();
    const QString detailed = superficiStatement(SuperficiFilter{}, true, binds);
    EXPECT_TRUE(detailed.contains(QStringLiteral("lu.NOME AS NOME_LUOGO")));
    EXPECT_TRUE(detailed.contains(QStringLiteral("a.PODERE, a.VARIETA_COLTURA, a.ID")));
    EXPECT_FALSE(binds.contains(QStringLiteral("DATARIF")));
}

} } // namespace ORV_FILE_NS
