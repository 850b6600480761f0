// Shipped prints checked on what is drawn: a word wider than its box prints
// whole, broken where it must be, on paper and in the PDF; a long sign's
// pages each hold something of it, their first lines clear of the frame; a
// text with a tab wraps within its box like any other.
#include "PrintChecks.h"
#include "ReportPictures.h"
#include "ReportTestSupport.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

// The rows of a shipped layout: every field it reads holds "1" unless
// `values` gives it a text; every "$" value holds a short name.
ReportData dataFor(const ReportLayout& l, const QVariantMap& values, int rows = 3) {
    static const QRegularExpression ref(QStringLiteral(R"(\[([A-Za-z0-9_]+)(?:\.([A-Za-z0-9_]+))?\])"));
    static const QRegularExpression param(QStringLiteral(R"(\$([A-Za-z_][A-Za-z0-9_]*))"));
    QSet<QString> names, pipelines, params;
    l.eachText([&](const QString& text, const QString&, bool, const QString& list) {
        if (!list.isEmpty())
            pipelines << list;
        for (auto m = ref.globalMatch(text); m.hasNext();) {
            const auto x = m.next();
            names << (x.captured(2).isEmpty() ? x.captured(1) : x.captured(2)).toUpper();
            if (!x.captured(2).isEmpty())
                pipelines << x.captured(1);
        }
        for (auto m = param.globalMatch(text); m.hasNext();)
            params << m.next().captured(1);
    });
    QStringList fields(names.cbegin(), names.cend());
    fields.sort();
    auto table = std::make_shared<MemoryRows>(fields);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const QString& f : fields)
            row << values.value(f, QStringLiteral("1"));
        table->addRow(row);
    }
    ReportData data;
    data.main = table;
    for (const QString& p : pipelines)
        data.add(p, table);
    if (!l.pipeline.isEmpty())
        data.add(l.pipeline, table);
    for (const QString& p : params)
        data.parameters.insert(p, QStringLiteral("Azienda Agricola Colle Alto"));
    return data;
}

RenderedReport renderShipped(const QString& file, const QVariantMap& values, int rows = 3) {
    auto layout = std::make_shared<ReportLayout>(
        ReportLayout::loadFile(QStringLiteral(ORV_SOURCE_DIR "/reports/") + file));
    return ReportEngine::render(layout, dataFor(*layout, values, rows));
}

QString withoutSpaces(QString s) {
    s.remove(QRegularExpression(QStringLiteral(R"(\s)")));
    return s;
}

// A page holds something of the print: a text, not only rules and boxes.
bool holdsText(const RenderedPage& p) {
    for (const DrawItem& it : p.items)
        if (it.kind == DrawItem::Kind::Text && !it.text.trimmed().isEmpty())
            return true;
    return false;
}

// How far the first text of a page stands below the rule or box edge just
// above it (mm, after half the rule's pen); a large figure when none is.
double firstLineClearance(const RenderedPage& p) {
    const DrawItem* first = nullptr;
    for (const DrawItem& it : p.items)
        if (it.kind == DrawItem::Kind::Text && !it.text.trimmed().isEmpty() && (!first || it.ink.top() < first->ink.top()))
            first = &it;
    if (!first)
        return 1e9;
    double clear = 1e9;
    for (const DrawItem& it : p.items) {
        if ((it.kind != DrawItem::Kind::Rect && it.kind != DrawItem::Kind::Line) || !it.el || it.el->pen <= 0)
            continue;
        const QRectF r = it.mm.normalized();
        if (r.right() <= first->ink.left() || r.left() >= first->ink.right())
            continue;
        for (const double edge : {r.top(), r.bottom()})
            if (edge <= first->ink.top() + 0.5)
                clear = std::min(clear, first->ink.top() - (edge + it.el->pen / 2));
    }
    return clear;
}

// The runs of one text of a print as drawn on paper, and whether each falls
// inside the text's box.
struct DrawnText {
    QString letters;   // every run's letters, spaces left out
    QVector<test::DrawnRun> runs;
    bool insideBox = true;
    double lowest = 0;   // mm: the bottom of the lowest run
};

DrawnText drawnText(const RenderedReport& r, int page, const DrawItem& item) {
    DrawnText out;
    out.runs = test::drawnRuns(r, page, item);
    for (const test::DrawnRun& run : out.runs) {
        out.letters += withoutSpaces(run.text);
        // A little room: a letter's side bearing.
        out.insideBox = out.insideBox && item.mm.adjusted(-0.17, -0.17, 0.17, 0.17).contains(run.mm);
        out.lowest = std::max(out.lowest, run.mm.bottom());
    }
    return out;
}

// Where a run of a text is drawn from (mm), -1 when none is that run.
double runLeft(const DrawnText& d, const QString& text) {
    for (const test::DrawnRun& run : d.runs)
        if (run.text.trimmed() == text)
            return run.mm.left();
    return -1;
}

// A note pasted from a spreadsheet, with a tab, long enough to need several
// lines of its box (a long word after the tab, eighty words): every letter of
// it is drawn inside its box, and the rest of the print falls clear of it. A
// text the program lays out in columns with tabs keeps its columns.
TEST(WholePrints, ANoteWithATabPrintsWholeInsideItsBox) {
    QString note = QStringLiteral("Consegna presso la cantina sociale\tritiro entro fine mese; ");
    while (note.size() < 250)
        note += QStringLiteral("uve Sangiovese del podere Castelnuovo, filari 1-12; ");
    note = note.left(249).trimmed() + QStringLiteral(" FINE");
    const QString columns = QStringLiteral("Podere Nord\r\n\tRaccolta : \tManuale\r\n\tQuintali : \t12,50");
    QStringList eighty;
    for (int i = 0; i < 80; ++i)
        eighty << (i == 3 ? QStringLiteral("filare\t") : QStringLiteral("filare ")) + QString::number(i);
    const struct {
        const char* layout;
        QString text;
    } cases[] = {
        {"DocumentoContabile.rtm", note},
        {"DocumentoContabile.rtm", eighty.join(QLatin1Char(' '))},
        {"DocumentoContabile.rtm", QStringLiteral("Codice\t") + QString(300, QLatin1Char('X'))},
        {"DocRaccoltaConDisciplinareeNote.rtm", note},
        {"CartelloFito.rtm", columns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ": " + c.text.left(40).toStdString());
        const RenderedReport r = renderShipped(QString::fromLatin1(c.layout), {{QStringLiteral("NOTE"), c.text}}, 1);
        const QStringList faults = test::printFaults(r, 60);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        int found = 0;
        for (int pg = 0; pg < r.pageCount(); ++pg)
            for (const DrawItem& it : r.pages[pg].items) {
                if (it.kind != DrawItem::Kind::Text || withoutSpaces(it.text) != withoutSpaces(c.text))
                    continue;
                ++found;
                const DrawnText d = drawnText(r, pg, it);
                EXPECT_EQ(d.letters, withoutSpaces(c.text));
                EXPECT_TRUE(d.insideBox);
                EXPECT_LE(d.lowest, it.mm.bottom() + 0.2);
                if (c.text == columns) {
                    EXPECT_GT(runLeft(d, QStringLiteral("Manuale")), runLeft(d, QStringLiteral("Raccolta :")));
                    EXPECT_DOUBLE_EQ(runLeft(d, QStringLiteral("Manuale")), runLeft(d, QStringLiteral("12,50")));
                }
            }
        EXPECT_EQ(found, 1);
    }
}

// A word with no space wider than its box: a PEC address, a user's e-mail,
// a delivery note's number.
struct LongWord {
    const char* layout;
    const char* field;
    const char* word;
};

const LongWord kLongWords[] = {
    {"ClientiFornitori.rtm", "EMAIL", "amministrazione.cantinasocialecolleverdesrl.vendite@pec.coldiretti.it.it"},
    {"CredenzialiUtenteAPP.rtm", "UTENTE_APP",
     "responsabile.vigneti.e.cantina.azienda.agricola.colle.alto.montepulciano.toscana.italia.2026@agricola-colle-"
     "alto.it"},
    {"DocumentiRaccolta.rtm", "NUMERO_DOC", "DDT2024000123CSSIENA01"},
    {"DocumentiRaccoltaConDisciplinare.rtm", "NUMERO_DOC", "DDT2024000123CSSIENA01"},
    {"DocRaccoltaConDisciplinareeNote.rtm", "NUMERO_DOC", "DDT2024000123CSSIENA01"},
};

TEST(WholePrints, AWordWiderThanItsBoxPrintsWholeOnPaperAndInThePdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const LongWord& c : kLongWords) {
        SCOPED_TRACE(c.layout);
        const QString word = QString::fromLatin1(c.word);
        const RenderedReport r = renderShipped(QString::fromLatin1(c.layout), {{QString::fromLatin1(c.field), word}});
        const QStringList faults = test::printFaults(r, 60);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Broken into lines, every letter of it drawn; the file draws the
        // same lines.
        QStringList lines;
        for (const RenderedPage& p : r.pages)
            for (const DrawItem& it : p.items)
                if (it.kind == DrawItem::Kind::Text && it.broken && withoutSpaces(it.text) == word)
                    lines = it.text.split(QLatin1Char('\n'));
        EXPECT_GT(lines.size(), 1);
        const QString pdf = dir.filePath(QString::fromLatin1(c.layout) + QStringLiteral(".pdf"));
        ASSERT_TRUE(ReportEngine::toPdf(r, pdf));
        const QString file = test::pdfText(pdf);
        for (const QString& line : lines)
            EXPECT_TRUE(file.contains(line)) << line.toStdString();
    }
}

// The field sign of a plan of `rows` rows: each product and its active
// ingredients on lines of their own, as the notebook writes them.
RenderedReport sign(int rows) {
    QStringList products, ingredients;
    for (int i = 0; i < rows; ++i) {
        products << QStringLiteral("RAMATO *** BIO *** ");
        ingredients << QStringLiteral("RAME OSSICLORURO") << QStringLiteral(" ZOLFO BAGNABILE");
    }
    return renderShipped(QStringLiteral("CartelloFito.rtm"),
                         {{QStringLiteral("APPEZZA_NOMI"), products.join(QStringLiteral("\r\n"))},
                          {QStringLiteral("NOTE"), ingredients.join(QStringLiteral("\r\n"))},
                          {QStringLiteral("CERTIFICAZIONE"), QStringLiteral("01/08/2021")},
                          {QStringLiteral("AZIENDA_NOMI"), QStringLiteral("01.08.2021")}},
                         1);
}

TEST(WholePrints, ALongSignPrintsWholeWithTheFirstLinesClearOfTheFrame) {
    const RenderedReport r = sign(54);
    const QStringList faults = test::printFaults(r, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.pageCount(), 4);
    EXPECT_EQ(r.allText().count(QStringLiteral("RAMATO *** BIO ***")), 54);
    EXPECT_EQ(r.allText().count(QStringLiteral("ZOLFO BAGNABILE")), 54);
    for (int i = 0; i < r.pageCount(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GE(firstLineClearance(r.pages[i]), 1.0);
    }
}

// Wherever the last line of the sign falls, no page holds only the end of
// its frame.
TEST(WholePrints, NoPageOfALongSignHoldsOnlyTheEndOfItsFrame) {
    for (int rows = 20; rows <= 80; ++rows) {
        const RenderedReport r = sign(rows);
        for (int i = 0; i < r.pageCount(); ++i)
            EXPECT_TRUE(holdsText(r.pages[i])) << rows << " rows, page " << i + 1 << " of " << r.pageCount();
    }
}

// A note with a tab in a narrow column, the column a little wider at each
// step: wherever the tab's stop falls, read off the page the tab parts its
// two words as a space does, on one line or where the line breaks, and the
// note stays inside its box.
TEST(WholePrints, ATabInANarrowBoxPartsItsWordsAsASpaceDoes) {
    const QStringList notes = {QStringLiteral("Trattamento eseguito\tcittà"), QStringLiteral("eseguito\tcittà\tdopo"),
                               QStringLiteral("Rame\t\tfilari 1-12")};
    for (const QString& note : notes)
        for (double w = 18; w <= 42; w += 0.25) {
            const QByteArray json = QStringLiteral(R"({"format": "orvantia-report", "version": 1, "name": "Note",
  "page": {"size": "A4", "orientation": "landscape", "margins": [10, 10, 10, 10]},
  "font": {"family": "DejaVu Sans", "size": 6.5},
  "bands": {"detail": {"height": 11, "elements": [
    {"type": "field", "x": 20, "y": 0.3, "w": %1, "h": 10.4, "field": "NOTE2", "wrap": true, "valign": "top"}]}}})")
                                        .arg(w)
                                        .toUtf8();
            auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("NOTE2")});
            rows->addRow({note});
            ReportData data;
            data.main = rows;
            const RenderedReport r =
                ReportEngine::render(std::make_shared<ReportLayout>(ReportLayout::fromJson(json)), data);
            SCOPED_TRACE(note.toStdString() + " in " + std::to_string(w) + " mm");
            ASSERT_EQ(r.pages.value(0).items.size(), 1);
            const DrawItem& it = r.pages[0].items[0];
            const QString read = test::readOffThePage(r, 0, it).replace(QLatin1Char('\n'), QLatin1Char(' '));
            EXPECT_EQ(read.simplified().toStdString(),
                      QString(note).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified().toStdString());
            EXPECT_TRUE(drawnText(r, 0, it).insideBox);
            EXPECT_TRUE(r.cuts().isEmpty());
        }
}

} // namespace ORV_FILE_NS
} // namespace
