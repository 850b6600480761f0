// The report engine's PDF file (cairo's PDF surface fed by Qt's layout)
// beside Qt's PDF writer: the same pages, the same words at the same places,
// the same picture when printed; any text in any script prints; a file is
// replaced only by a whole one.
#include "reports/PdfFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "ReportPictures.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/resource.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

// Every kind of element the layouts use: fills, frames, lines, pictures with
// and without see-through parts, bold, italic and coloured letters, wrapped
// and tabbed texts, names too long for their box, accents and the euro.
QByteArray richLayout() {
    return QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Prova di stampa è così", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [8, 8, 8, 8]},
  "font": {"family": "DejaVu Sans", "size": 7.5},
  "bands": {
    "title": {"height": 22, "elements": [
      {"type": "text", "x": 0, "y": 0, "w": 120, "h": 8, "text": "ELENCO DI PROVA — Perché sì", "font": {"size": 13, "bold": true}, "color": "#3E5C2B"},
      {"type": "text", "x": 120, "y": 0, "w": 74, "h": 8, "text": "A destra", "align": "right", "font": {"size": 9, "italic": true}},
      {"type": "picture", "x": 0, "y": 9, "w": 20, "h": 10, "field": "LOGO", "keepAspect": true},
      {"type": "picture", "x": 30, "y": 9, "w": 20, "h": 10, "field": "MEZZO"},
      {"type": "line", "x": 0, "y": 20, "w": 194, "h": 0, "pen": 0.5, "color": "#3E5C2B"}]},
    "pageHeader": {"height": 7, "elements": [
      {"type": "rect", "x": 0, "y": 0, "w": 194, "h": 6, "fill": "#DCE6D2", "pen": 0},
      {"type": "text", "x": 0, "y": 0, "w": 30, "h": 6, "text": "Nome", "font": {"bold": true}},
      {"type": "text", "x": 30, "y": 0, "w": 60, "h": 6, "text": "Note", "font": {"italic": true, "bold": true}},
      {"type": "text", "x": 150, "y": 0, "w": 44, "h": 6, "text": "Importo €", "align": "right", "font": {"bold": true}}]},
    "detail": {"height": 12, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 30, "h": 5, "field": "NOME", "color": "#A01010"},
      {"type": "field", "x": 30, "y": 0, "w": 60, "h": 11, "field": "NOTE", "wrap": true, "border": 0.2, "font": {"size": 6.5}},
      {"type": "field", "x": 92, "y": 0, "w": 55, "h": 11, "field": "TABELLA", "wrap": true},
      {"type": "field", "x": 150, "y": 0, "w": 44, "h": 5, "field": "IMPORTO", "format": "num:2", "align": "right"},
      {"type": "field", "x": 150, "y": 5, "w": 44, "h": 5, "field": "NOME", "align": "center", "background": "#FFF2CC", "font": {"italic": true}}]},
    "summary": {"height": 10, "elements": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "text": "Totale generale", "font": {"bold": true}},
      {"type": "total", "x": 150, "y": 0, "w": 44, "h": 5, "expr": "[IMPORTO]", "format": "num:2", "align": "right"}]},
    "pageFooter": {"height": 8, "elements": [
      {"type": "expression", "x": 0, "y": 2, "w": 194, "h": 5, "expr": "\"Pagina \" & $PAGE & \" di \" & $PAGES", "align": "center"}]}
  }
})");
}

std::shared_ptr<MemoryRows> richRows(int n) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(40, 90, 160));
    QImage half(30, 30, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    {
        QPainter p(&half);
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(0, 0, 30, 30);
    }
    auto rows = std::make_shared<MemoryRows>(
        QStringList{"NOME", "NOTE", "TABELLA", "IMPORTO", "LOGO", "MEZZO"});
    const QString names[] = {QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                             QStringLiteral("UN NOME DAVVERO TROPPO LUNGO PER LA SUA CASELLA STRETTA"),
                             QStringLiteral("Società Agricola Là")};
    for (int i = 0; i < n; ++i)
        rows->addRow(QVariantList{
            names[i % 4],
            i % 3 == 0 ? QStringLiteral("Una nota lunga che va a capo più volte nella sua casella, riga %1.").arg(i)
                       : QStringLiteral("Breve"),
            QStringLiteral("Ore\t%1:00\tKm\t%2\nSecondo\trigo").arg(i % 9).arg(i * 3),
            QStringLiteral("%1.%2").arg(i * 137 % 5000).arg(i % 100, 2, 10, QLatin1Char('0')), test::pngBytes(logo),
            test::pngBytes(half)});
    return rows;
}

struct Word {
    QString text;
    double x0, y0, x1, y1;
};

// Each word of each page, with its box, as poppler reads it.
QList<QList<Word>> words(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QList<Word>> pages;
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        if (!pages.isEmpty())
            pages.last().append(Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return pages;
}

QImage printed(const QString& pdf, const QString& out, int page, int dpi = 50) {
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-singlefile"), pdf, out});
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Only wrapped notes in a font of their own, one under the other.
QByteArray notesLayout() {
    return QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Note", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [8, 8, 8, 8]},
  "font": {"family": "DejaVu Sans", "size": 9},
  "bands": {
    "title": {"height": 10, "elements": [{"type": "text", "x": 0, "y": 0, "w": 120, "h": 8, "text": "NOTE"}]},
    "detail": {"height": 12, "elements": [
      {"type": "field", "x": 30, "y": 0, "w": 60, "h": 11, "field": "NOTE", "wrap": true, "font": {"size": 6, "italic": true}}]}
  }
})");
}

// Whether the machine has a font for every letter and mark of the text (its
// spaces, joiners and control characters aside).
bool covered(const QString& text) {
    static QList<QRawFont> fonts = [] {
        QList<QRawFont> out;
        for (const QString& family : QFontDatabase::families())
            out << QRawFont::fromFont(QFont(family));
        return out;
    }();
    for (const uint c : text.toUcs4()) {
        const QChar::Category k = QChar::category(char32_t(c));
        if (QChar::isSpace(char32_t(c)) || k == QChar::Other_Control || k == QChar::Other_Format)
            continue;
        if (std::none_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); }))
            return false;
    }
    return true;
}

// One text a row, on one line and wrapped in a box of its own.
QByteArray scriptsLayout() {
    return QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Scritture", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [8, 8, 8, 8]},
  "font": {"family": "DejaVu Sans", "size": 10},
  "bands": {
    "detail": {"height": 16, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 190, "h": 6, "field": "TESTO"},
      {"type": "field", "x": 0, "y": 7, "w": 90, "h": 8, "field": "TESTO", "wrap": true, "font": {"bold": true}}]}
  }
})");
}

struct Script {
    const char* name;
    QString text;
};
// A text of every script, and of what is not a letter at all.
QList<Script> scripts() {
    return {
        {"latino con accenti ed euro", QStringLiteral("Società Perché Però Ñandú 1.234,56 €")},
        {"greco", QStringLiteral("Ελληνικά γράμματα")},
        {"cirillico", QStringLiteral("Русский текст")},
        {"arabo", QStringLiteral("مزرعة العنب")},
        {"ebraico", QStringLiteral("כרם ענבים")},
        {"devanagari", QStringLiteral("हिन्दी खेत")},
        {"gurmukhi", QStringLiteral("ਪੰਜਾਬ ਸਿੰਘ ਖੇਤੀ")},
        {"bengalese", QStringLiteral("বাংলা খামার")},
        {"tamil", QStringLiteral("தமிழ் பண்ணை")},
        {"singalese", QStringLiteral("සිංහල ගොවිපල")},
        {"khmer", QStringLiteral("ខ្មែរ កសិដ្ឋាន")},
        {"thai", QStringLiteral("ภาษาไทย ฟาร์ม")},
        {"cinese e giapponese", QStringLiteral("中文 農場 日本語")},
        {"emoji", QStringLiteral("🍇 🍷 👨‍🌾")},
        {"segni combinati", QStringLiteral("Citta\u0300 Perche\u0301 n\u0303")},
        {"caratteri di controllo", QStringLiteral("uno\x01" "due\x07" "tre\u200Bquattro\u202Ecinque\tsei")},
    };
}

// The texts of the scripts the machine has fonts for, `times` over. Not the
// control characters: Qt's writer breaks the words at them and gives the
// overridden text letter by letter, where this file reads as typed. Nor the
// Indic scripts: Qt's writer gives their words in the order the glyphs are
// drawn ("िह दी"), and thickens the bold their fonts lack by stroking the
// letters, where the screen and this file embolden their outlines
// (DevanagariReadsBackAsTyped checks both).
std::shared_ptr<MemoryRows> scriptRows(int times) {
    auto rows = std::make_shared<MemoryRows>(QStringList{"TESTO"});
    const auto typedOnly = [](const QString& text) {
        const QList<uint> cs = text.toUcs4();
        return std::none_of(cs.begin(), cs.end(), [](uint c) {
            const QChar::Category k = QChar::category(char32_t(c));
            return k == QChar::Other_Control || k == QChar::Other_Format || (c >= 0x0900 && c < 0x0E00) ||
                   (c >= 0x1780 && c < 0x1800);
        });
    };
    for (int i = 0; i < times; ++i)
        for (const Script& s : scripts())
            if (covered(s.text) && typedOnly(s.text))
                rows->addRow(QVariantList{s.text});
    return rows;
}

void compareWithQtsWriter(const QByteArray& json, std::shared_ptr<RowSource> rows) {
    QTemporaryDir dir;
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    ReportData data;
    data.main = std::move(rows);
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_GE(r.pageCount(), 2);

    const QString ours = dir.filePath(QStringLiteral("ours.pdf")), qts = dir.filePath(QStringLiteral("qt.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(r, ours, &err)) << err.toStdString();
    {
        QPdfWriter w(qts);
        w.setResolution(300);
        w.setPageLayout(ReportEngine::pageLayout(*layout));
        ASSERT_TRUE(ReportEngine::paint(r, &w));
    }

    const QList<QList<Word>> a = words(ours), b = words(qts);
    ASSERT_EQ(a.size(), r.pageCount());
    ASSERT_EQ(a.size(), b.size());
    for (int p = 0; p < a.size(); ++p) {
        const auto listed = [](const QList<Word>& w) {
            QStringList out;
            for (const Word& x : w)
                out << x.text;
            return out.join(QLatin1Char(' ')).toStdString();
        };
        ASSERT_EQ(a[p].size(), b[p].size()) << "pagina " << p + 1 << "\n" << listed(a[p]) << "\n" << listed(b[p]);
        // Word by word, whatever order the reader finds them in: each of
        // Qt's words beside the nearest of the same text.
        QList<bool> used(a[p].size(), false);
        for (const Word& w : b[p]) {
            SCOPED_TRACE(QStringLiteral("pagina %1, parola %2").arg(p + 1).arg(w.text).toStdString());
            // Arabic letters read as typed here, in their joined forms from Qt's writer.
            const QString text = w.text.normalized(QString::NormalizationForm_KC);
            int best = -1;
            double nearest = 1e9;
            for (int i = 0; i < a[p].size(); ++i) {
                const double d = std::abs(a[p][i].x0 - w.x0) + std::abs(a[p][i].y0 - w.y0);
                if (!used[i] && d < nearest && a[p][i].text.normalized(QString::NormalizationForm_KC) == text)
                    best = i, nearest = d;
            }
            if (best < 0) {
                ADD_FAILURE() << "parola mancante\n" << listed(a[p]);
                continue;
            }
            used[best] = true;
            EXPECT_NEAR(a[p][best].x0, w.x0, 0.05);
            EXPECT_NEAR(a[p][best].y0, w.y0, 0.05);
            EXPECT_NEAR(a[p][best].x1, w.x1, 0.05);
            EXPECT_NEAR(a[p][best].y1, w.y1, 0.05);
        }
    }
    EXPECT_GT(a[0].size(), 20);

    // Printed, the two pages differ in a few anti-aliased edges at most.
    for (int page : {1, r.pageCount()}) {
        const QImage x = printed(ours, dir.filePath(QStringLiteral("o%1").arg(page)), page);
        const QImage y = printed(qts, dir.filePath(QStringLiteral("q%1").arg(page)), page);
        ASSERT_FALSE(x.isNull());
        ASSERT_EQ(x.size(), y.size());
        int differ = 0, inked = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col) {
                const QRgb u = x.pixel(col, row), v = y.pixel(col, row);
                inked += v != qRgb(255, 255, 255);
                differ += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v)) +
                              std::abs(qBlue(u) - qBlue(v)) > 96;
            }
        EXPECT_GT(inked, x.width() * x.height() / 200) << "pagina " << page;
        EXPECT_LT(differ, inked / 100 + 10) << "pagina " << page << ": " << differ << " punti diversi";
    }
}

// A line of text in each of the nine alignments of its box, on every row
// a text of its own, with "—" and "€".
QByteArray alignmentsLayout() {
    QByteArray fields;
    int i = 0;
    for (const char* v : {"top", "center", "bottom"})
        for (const char* h : {"left", "center", "right"}) {
            fields += QByteArray(i ? "," : "") + R"({"type": "field", "x": )" + QByteArray::number(i * 21.5) +
                      R"(, "y": 0, "w": 21, "h": 9, "field": "TESTO", "border": 0.1, "align": ")" + h +
                      R"(", "valign": ")" + v + R"("})";
            ++i;
        }
    return R"({
  "format": "orvantia-report", "version": 1, "name": "Allineamenti", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [8, 8, 8, 8]},
  "font": {"family": "DejaVu Sans", "size": 7},
  "bands": {"detail": {"height": 10, "elements": [)" +
           fields + "]}}}";
}

TEST(PdfFile, ThePagesReadAndLookAsThoseOfQtsWriter) {
    {
        SCOPED_TRACE("ogni allineamento");
        auto rows = std::make_shared<MemoryRows>(QStringList{"TESTO"});
        for (int i = 0; i < 60; ++i)
            rows->addRow(QVariantList{QStringLiteral("R%1 — %2 €").arg(i).arg(i * 7 % 100)});
        compareWithQtsWriter(alignmentsLayout(), rows);
    }
    {
        SCOPED_TRACE("ogni elemento");
        compareWithQtsWriter(richLayout(), richRows(60));
    }
    {
        SCOPED_TRACE("note a capo una sotto l'altra");
        compareWithQtsWriter(notesLayout(), richRows(60));
    }
    {
        SCOPED_TRACE("una riga per scrittura");
        compareWithQtsWriter(scriptsLayout(), scriptRows(4));
    }
}

TEST(PdfFile, AFileThatCannotBeWrittenIsTold) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(richLayout()));
    ReportData data;
    data.main = richRows(2);
    const RenderedReport r = ReportEngine::render(layout, data);
    QString err;
    EXPECT_FALSE(ReportEngine::toPdf(r, QStringLiteral("/nessuna/cartella/stampa.pdf"), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("Impossibile scrivere il file"))) << err.toStdString();
}

// The pages of a PDF file, as poppler counts them (0: not a PDF it can read).
int pages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    return p.exitCode() == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The text a PDF reader gives back, without blanks, joiners and control
// characters, in one normal form (so "à" typed as "a" and its accent, or an
// Arabic letter in its joined form, read as the letter itself).
QString plain(const QString& t) {
    QString out = t.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression aside(QStringLiteral(R"([\s\p{Cc}\p{Cf}])"));
    out.remove(aside);
    return out;
}

TEST(PdfFile, NoTextStopsAPrintAndEveryScriptWithAFontReadsBack) {
    QTemporaryDir dir;
    // In a TrueType face, and in one with CFF outlines where the machine has it.
    QList<QByteArray> layouts = {scriptsLayout()};
    if (QFontDatabase::families().contains(QStringLiteral("Nimbus Sans")))
        layouts << scriptsLayout().replace("DejaVu Sans", "Nimbus Sans");
    int checked = 0;
    for (const QByteArray& json : layouts) {
        auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
        for (const Script& s : scripts()) {
            SCOPED_TRACE(s.name);
            SCOPED_TRACE(json.contains("Nimbus") ? "Nimbus Sans" : "DejaVu Sans");
            auto rows = std::make_shared<MemoryRows>(QStringList{"TESTO"});
            rows->addRow(QVariantList{s.text});
            ReportData data;
            data.main = rows;
            const QString pdf = dir.filePath(QString::fromUtf8(s.name) + QStringLiteral(".pdf"));
            QString err;
            ASSERT_TRUE(ReportEngine::toPdf(ReportEngine::render(layout, data), pdf, &err)) << err.toStdString();
            EXPECT_EQ(pages(pdf), 1);
            if (!covered(s.text))
                continue;
            ++checked;
            const QString text = plain(test::pdfText(pdf));
            EXPECT_TRUE(text.contains(plain(s.text))) << text.toStdString();
        }
    }
    // Latin, Greek and Cyrillic have a font on every machine the program runs on.
    EXPECT_GE(checked, 3);
}

TEST(PdfFile, AFileIsReplacedOnlyByAWholeOne) {
    QTemporaryDir dir;
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(richLayout()));
    ReportData data;
    data.main = richRows(300);
    const RenderedReport r = ReportEngine::render(layout, data);
    const QByteArray before = "%PDF-1.4 la stampa di prima";
    const auto make = [&](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    struct Case {
        const char* name;
        QString target;                  // under the case's folder
        std::function<void(const QString&)> setUp;
        QString reason;                  // empty: written
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    const QList<Case> cases = {
        {"sopra la stampa di prima", QStringLiteral("stampa.pdf"), [&](const QString& t) { make(t, before); }, {}},
        {"in una cartella che non c'è", QStringLiteral("manca/stampa.pdf"), [](const QString&) {},
         QStringLiteral("il file o la sua cartella non esiste")},
        {"in una cartella che è un file", QStringLiteral("nota.txt/stampa.pdf"),
         [&](const QString& t) { make(QFileInfo(t).absolutePath(), "nota"); },
         QStringLiteral("la cartella non esiste o non è una cartella")},
        {"al posto di una cartella", QStringLiteral("stampa.pdf"), [](const QString& t) { QDir().mkpath(t); },
         QStringLiteral("il nome è quello di una cartella")},
        {"il file non ci sta più a metà stampa", QStringLiteral("stampa.pdf"), [&](const QString& t) { make(t, before); },
         QStringLiteral("il file supera la dimensione consentita"), 48 * 1024},
    };
    // A file that outgrows its limit fails its write instead of ending the program.
    const auto keep = std::signal(SIGXFSZ, SIG_IGN);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString::number(++n));
        const QString target = QDir(folder).filePath(c.target);
        QDir().mkpath(folder);
        c.setUp(target);
        const QStringList entries = QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QByteArray old;
        if (QFileInfo(target).isFile()) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            old = f.readAll();
        }
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        rlimit limit = was;
        limit.rlim_cur = c.sizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        QString err;
        const bool written = ReportEngine::toPdf(r, target, &err);
        setrlimit(RLIMIT_FSIZE, &was);

        // The folder holds what it held: no half file, no temporary file.
        EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  entries);
        if (c.reason.isEmpty()) {
            ASSERT_TRUE(written) << err.toStdString();
            EXPECT_EQ(pages(target), r.pageCount());
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(err.startsWith(QStringLiteral("Impossibile scrivere il file \"%1\": ").arg(target))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1String("directory")) || err.contains(QLatin1String(" file too")) ||
                     err.contains(QLatin1String("No such")) || err.contains(QLatin1String("Unknown")))
            << err.toStdString();
        if (!old.isEmpty()) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), old);
        }
    }
    std::signal(SIGXFSZ, keep);
}

// One text in one box, printed through toPdf.
RenderedReport oneText(const QString& text, const QByteArray& family = "DejaVu Sans", const QString& title = {}) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(scriptsLayout().replace("DejaVu Sans", family)));
    if (!title.isEmpty())
        layout->name = title;
    auto rows = std::make_shared<MemoryRows>(QStringList{"TESTO"});
    rows->addRow(QVariantList{text});
    ReportData data;
    data.main = rows;
    return ReportEngine::render(layout, data);
}

// The share of a picture's points that are not white.
double inked(const QImage& page, const QRect& part) {
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += qGray(page.pixel(x, y)) < 160;
    return double(n) / double(part.width() * part.height());
}

TEST(PdfFile, ACharacterCairoRefusesIsReplacedAndTheRestPrints) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString text;
    };
    const auto ucs4 = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    const QList<Case> cases = {
        {"U+FDD0 in un nome", QStringLiteral("Cantina ") + ucs4(0xFDD0) + QStringLiteral(" Rossi")},
        {"U+FDEF attaccato", QStringLiteral("Cantina") + ucs4(0xFDEF) + QStringLiteral(" Rossi")},
        {"U+FFFE e U+FFFF", ucs4(0xFFFE) + QStringLiteral("Cantina Rossi") + ucs4(0xFFFF)},
        {"U+1FFFE e U+10FFFF", QStringLiteral("Cantina ") + ucs4(0x1FFFE) + QStringLiteral(" Rossi ") + ucs4(0x10FFFF)},
        {"surrogato alto solo", QStringLiteral("Cantina ") + QChar(0xD800) + QStringLiteral(" Rossi")},
        {"surrogato basso solo", QStringLiteral("Cantina ") + QChar(0xDC00) + QStringLiteral(" Rossi")},
        {"con accenti e devanagari", QStringLiteral("Cantina ") + ucs4(0xFDD0) + QStringLiteral(" Rossi è हिन्दी")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout's name is the file's title: refused characters there too.
        const RenderedReport r = oneText(c.text, "DejaVu Sans", QStringLiteral("Stampa ") + ucs4(0xFFFF));
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(&c - cases.data()));
        QString err;
        ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
        EXPECT_EQ(pages(pdf), 1);
        const QString text = test::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Cantina")) && text.contains(QStringLiteral("Rossi"))) << text.toStdString();
        // Drawn too: the line's first word holds ink.
        const QImage page = printed(pdf, dir.filePath(QStringLiteral("p%1").arg(&c - cases.data())), 1);
        EXPECT_GT(inked(page, QRect(15, 15, 60, 12)), 0.02);
    }
}

// Each key of each resource dictionary of a PDF file cairo wrote (its
// dictionaries are not compressed), and whether any is there twice.
QStringList repeatedKeys(const QString& pdf, int* dictionaries) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("file non letto")};
    const QString bytes = QString::fromLatin1(f.readAll());
    static const QRegularExpression dict(QStringLiteral(R"(/(XObject|Pattern|ExtGState|Font|Shading)\s*<<([^<>]*)>>)"));
    static const QRegularExpression key(QStringLiteral(R"(/([^\s/<>\[\]()]+)\s+\d+\s+\d+\s+R)"));
    QStringList out;
    *dictionaries = 0;
    for (auto d = dict.globalMatch(bytes); d.hasNext();) {
        const auto m = d.next();
        ++*dictionaries;
        QSet<QString> seen;
        for (auto k = key.globalMatch(m.captured(2)); k.hasNext();) {
            const QString name = k.next().captured(1);
            if (seen.contains(name))
                out << m.captured(1) + QLatin1Char('/') + name;
            seen.insert(name);
        }
    }
    return out;
}

TEST(PdfFile, APictureShownTwiceOnAPageIsNamedOnceInItsResources) {
    QTemporaryDir dir;
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Loghi", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "font": {"family": "DejaVu Sans", "size": 9},
  "bands": {
    "detail": {"height": 30, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 60, "h": 6, "field": "NOME"},
      {"type": "picture", "x": 70, "y": 0, "w": 40, "h": 20, "field": "LOGO"},
      {"type": "picture", "x": 120, "y": 0, "w": 40, "h": 20, "field": "LOGO"}]}
  }
})")));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 20, 20));
    auto rows = std::make_shared<MemoryRows>(QStringList{"NOME", "LOGO"});
    for (int i = 0; i < 12; ++i)
        rows->addRow(QVariantList{QStringLiteral("Riga %1").arg(i), test::pngBytes(logo)});
    ReportData data;
    data.main = rows;
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_GE(r.pageCount(), 2);
    const QString pdf = dir.filePath(QStringLiteral("loghi.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
    int dictionaries = 0;
    EXPECT_EQ(repeatedKeys(pdf, &dictionaries), QStringList());
    EXPECT_GE(dictionaries, r.pageCount());
    EXPECT_EQ(pages(pdf), r.pageCount());
    // Every picture is still drawn: two red boxes a row, as many as Qt's writer draws.
    const QString qts = dir.filePath(QStringLiteral("qt.pdf"));
    {
        QPdfWriter w(qts);
        w.setResolution(300);
        w.setPageLayout(ReportEngine::pageLayout(*layout));
        ASSERT_TRUE(ReportEngine::paint(r, &w));
    }
    const auto red = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qRed(img.pixel(x, y)) > 150 && qGreen(img.pixel(x, y)) < 80;
        return n;
    };
    const QImage ours = printed(pdf, dir.filePath(QStringLiteral("o")), 1), theirs = printed(qts, dir.filePath(QStringLiteral("q")), 1);
    EXPECT_GT(red(ours), 1000);
    EXPECT_NEAR(red(ours), red(theirs), red(theirs) / 20 + 10);
}

// The fonts of a PDF file as pdffonts lists them: name, type, embedded, with a text map.
QStringList fontsOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished(30000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return out.mid(2);
}

TEST(PdfFile, AFaceQtTakesFromAType1FileIsEmbeddedWithItsText) {
    // The families that Qt reads from Type 1 files here (no tables to read).
    QStringList families;
    for (const char* f : {"Nimbus Sans", "Nimbus Roman", "Helvetica", "Arial", "Times New Roman", "Courier New"}) {
        const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(f), 10));
        if (raw.isValid() && raw.fontTable("head").isEmpty())
            families << QString::fromLatin1(f);
    }
    if (families.isEmpty())
        GTEST_SKIP() << "nessun carattere Type 1 su questa macchina";
    QTemporaryDir dir;
    const QString text = QStringLiteral("Cantina Rossi Perché 1.234,56 € — Società");
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        const RenderedReport r = oneText(text, family.toUtf8());
        const QString pdf = dir.filePath(family + QStringLiteral(".pdf"));
        QString err;
        ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
        const QStringList fonts = fontsOf(pdf);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& f : fonts) {
            EXPECT_TRUE(f.contains(QLatin1String("Type 1"))) << f.toStdString();
            EXPECT_FALSE(f.contains(QLatin1String("Type 3"))) << f.toStdString();
            EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral(R"(\byes\s+yes\s+yes\b)")))) << f.toStdString();
        }
        const QString back = test::pdfText(pdf).simplified();
        EXPECT_EQ(back.count(text), 2) << back.toStdString();
        // Small as a file of letters is: not the outlines of each text.
        EXPECT_LT(QFileInfo(pdf).size(), 120 * 1024);
    }
    // At the places Qt's writer puts the words.
    compareWithQtsWriter(richLayout().replace("DejaVu Sans", families.first().toUtf8()), richRows(60));
}

TEST(PdfFile, DevanagariReadsBackAsTyped) {
    QTemporaryDir dir;
    const QStringList words = {QStringLiteral("कृषि"), QStringLiteral("किसान"), QStringLiteral("हिन्दी"),
                               QStringLiteral("खेती")};
    if (!covered(words.join(QString())))
        GTEST_SKIP() << "nessun carattere devanagari su questa macchina";
    const QString pdf = dir.filePath(QStringLiteral("devanagari.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(oneText(words.join(QLatin1Char(' '))), pdf, &err)) << err.toStdString();
    const QString back = test::pdfText(pdf).normalized(QString::NormalizationForm_C);
    for (const QString& w : words)
        EXPECT_EQ(back.count(w), 2) << w.toStdString() << ": " << back.toStdString();
    // The bold line is bold, though the face has no bold of its own: Qt
    // thickens its letters on the screen, and so does the file.
    const QImage page = printed(pdf, dir.filePath(QStringLiteral("p")), 1, 200);
    const double mm = 200 / 25.4;
    const auto ink = [&](double top, double height) {
        return inked(page, QRectF(8 * mm, top * mm, 40 * mm, height * mm).toRect());
    };
    const double regular = ink(8, 6), bold = ink(15, 8) * 8 / 6;
    EXPECT_GT(regular, 0.01);
    EXPECT_GT(bold, regular * 1.2) << regular << " " << bold;
}

TEST(PdfFile, ATextNoFontCoversPrintsBoxesNotNothing) {
    // A script no font of the machine has, among a few rare ones.
    QString text;
    for (const QString& t : {QStringLiteral("ᱚᱞ ᱪᱤᱠᱤ"), QStringLiteral("ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ"), QStringLiteral("ꕙꔤ ꕉꕜ"),
                             QStringLiteral("𐓏𐓘𐓻𐓟"), QStringLiteral("𞤀𞤣𞤤𞤢𞤥")})
        if (!covered(t)) {
            text = t;
            break;
        }
    if (text.isEmpty())
        GTEST_SKIP() << "ogni scrittura provata ha un carattere qui";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("scoperta.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(oneText(text), pdf, &err)) << err.toStdString();
    const QImage page = printed(pdf, dir.filePath(QStringLiteral("p")), 1);
    // The line (8 mm from the top at 50 dpi) and the wrapped box under it hold ink.
    EXPECT_GT(inked(page, QRect(15, 15, 60, 12)), 0.02);
    EXPECT_GT(inked(page, QRect(15, 30, 60, 12)), 0.02);
}

// A PDF file's producer, as pdfinfo reads it.
QString producer(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    static const QRegularExpression re(QStringLiteral(R"(Producer:\s+(.*))"));
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

TEST(PdfFile, ThePreviewsPrintToFileIsWrittenAsEveryPrintsFile) {
    QTemporaryDir dir;
    const RenderedReport r = oneText(QStringLiteral("Cantina Rossi"));
    const QString pdf = dir.filePath(QStringLiteral("anteprima.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QPrintPreviewWidget preview(&printer);
    int asked = 0;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* pr) {
        ++asked;
        ReportEngine::toPrinter(r, pr);
    });
    preview.updatePreview();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(preview.pageCount(), 1);
    // The preview's pages write no file.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Its print "to file" writes the print's file as toPdf does.
    preview.print();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(producer(pdf).contains(QLatin1String("cairo"))) << producer(pdf).toStdString();
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Cantina Rossi")));
    // A file that cannot be written is told, as toPdf tells it.
    printer.setOutputFileName(QStringLiteral("/nessuna/cartella/anteprima.pdf"));
    QString err;
    EXPECT_FALSE(ReportEngine::toPrinter(r, &printer, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Impossibile scrivere il file"))) << err.toStdString();
}

// The process's resident memory now, or its peak since the last reset, in MB.
double memory(const char* line) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(line))
            return l.mid(qstrlen(line)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A box painted over a text drawn before it covers it, on every row of the
// pages, whichever texts still wait to go to the file beside it.
// The print decides whether a line fits its box from the width the file
// reads off the layout it draws the line with: it must be the width the
// font's metrics give, to the last bit, or a line at the edge of its box
// would print otherwise in the file than on paper.
TEST(PdfFile, ALinesAdvanceIsTheOneTheMetricsGive) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfFile file(&out, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300);
    QPainter p(&file);
    QFont bold(QStringLiteral("DejaVu Sans"), 7), italic(QStringLiteral("DejaVu Serif"), 9), small(QStringLiteral("DejaVu Sans Mono"), 6);
    bold.setBold(true);
    italic.setItalic(true);
    const QStringList texts = {QStringLiteral("LAVORO 10 — 95 €"), QStringLiteral("AVVITATURA"), QStringLiteral("18/05/2023"),
                               QStringLiteral("Città: Àrco, Òvada"), QStringLiteral("WAVE Ty To Yo"), QStringLiteral("1.234.567,89"),
                               QStringLiteral("fi fl ffi"), QStringLiteral("Σίσυφος Жук"), QStringLiteral("a  b"),
                               QStringLiteral(" spazio prima"), QStringLiteral("spazio dopo "), QStringLiteral("हिन्दी")};
    int measured = 0;
    for (const QFont& f : {QFont(QStringLiteral("DejaVu Sans"), 8), bold, italic, small}) {
        const QFontMetricsF metrics(f, &file);
        for (const QString& t : texts) {
            SCOPED_TRACE((f.family() + QLatin1Char(' ') + t).toStdString());
            const std::optional<double> laid = file.lineAdvance(nullptr, f, t);
            if (!laid)
                continue;
            ++measured;
            EXPECT_EQ(*laid, metrics.horizontalAdvance(t));
        }
    }
    // The Latin, Greek and Cyrillic lines, in every font.
    EXPECT_GE(measured, 4 * 8);
    EXPECT_FALSE(file.lineAdvance(nullptr, bold, QStringLiteral("spazio dopo ")));
    p.end();
}

TEST(PdfFile, ABoxPaintedOverATextCoversIt) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Coperti", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "font": {"family": "DejaVu Sans", "size": 14},
  "bands": {
    "detail": {"height": 9, "elements": [
      {"type": "field", "x": 0, "y": 1, "w": 60, "h": 7, "field": "NOME", "font": {"bold": true}},
      {"type": "field", "x": 100, "y": 1, "w": 60, "h": 7, "field": "NOME", "font": {"bold": true}},
      {"type": "rect", "x": 0, "y": 0, "w": 60, "h": 9, "fill": "#FF0000", "pen": 0}]}
  }
})")));
    auto rows = std::make_shared<MemoryRows>(QStringList{"NOME"});
    for (int i = 0; i < 45; ++i)
        rows->addRow(QVariantList{QStringLiteral("MMMM %1 — €").arg(i)});
    ReportData data;
    data.main = rows;
    const RenderedReport r = ReportEngine::render(layout, data);
    ASSERT_EQ(r.pageCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("coperti.pdf"));
    ASSERT_TRUE(ReportEngine::toPdf(r, pdf));
    const double k = 50 / 25.4;
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        const QImage img = printed(pdf, dir.filePath(QStringLiteral("p%1").arg(page)), page);
        ASSERT_FALSE(img.isNull());
        int dark = 0, red = 0, beside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                const bool ink = qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110;
                if (x > (10 + 1) * k && x < (10 + 59) * k) {
                    dark += ink;
                    red += qRed(c) > 200 && qGreen(c) < 60;
                } else if (x > 110 * k && x < 170 * k) {
                    beside += ink;
                }
            }
        EXPECT_GT(beside, 100);          // the texts beside the boxes print
        EXPECT_GT(red, 1000);
        EXPECT_EQ(dark, 0);              // none shows over its box
    }
}

TEST(PdfFile, ALongPrintsMemoryStaysFlatAsPagesGrow) {
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Righe", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "font": {"family": "DejaVu Sans", "size": 8},
  "bands": {
    "pageHeader": {"height": 8, "elements": [{"type": "text", "x": 0, "y": 0, "w": 190, "h": 6, "text": "Lavori dell'anno — €"}]},
    "detail": {"height": 10, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 90, "h": 5, "field": "NOME"},
      {"type": "field", "x": 95, "y": 0, "w": 95, "h": 9, "field": "NOTA", "wrap": true}]}
  }
})")));
    const auto print = [&](int rows) {
        auto data = std::make_shared<MemoryRows>(QStringList{"NOME", "NOTA"});
        for (int i = 0; i < rows; ++i)
            data->addRow(QVariantList{QStringLiteral("Cantina %1 — Società Agricola").arg(i),
                                      QStringLiteral("Potatura %1 filari, %2,50 € all'ora").arg(i * 7).arg(i % 50)});
        ReportData d;
        d.main = data;
        return ReportEngine::render(layout, d);
    };
    QTemporaryDir dir;
    // The growth of the peak memory while the file is written.
    const auto growth = [&](const RenderedReport& r) {
        const double before = memory("VmRSS:");
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
            return -1.0;
        reset.close();
        EXPECT_TRUE(ReportEngine::toPdf(r, dir.filePath(QStringLiteral("righe.pdf"))));
        return memory("VmHWM:") - before;
    };
    const RenderedReport thousand = print(1000 * 26), threeThousand = print(3000 * 26);
    ASSERT_GE(thousand.pageCount(), 1000);
    ASSERT_GE(threeThousand.pageCount(), 3000);
    const double a = growth(thousand), b = growth(threeThousand);
    if (a < 0)
        GTEST_SKIP() << "la memoria di picco non si azzera qui";
    EXPECT_LT(b, a * 1.25 + 12) << "1.000 pagine: " << a << " MB, 3.000 pagine: " << b << " MB";
    RecordProperty("memoria_1000_pagine_mb", std::to_string(a));
    RecordProperty("memoria_3000_pagine_mb", std::to_string(b));
    std::cerr << "memoria: 1.000 pagine " << a << " MB, 3.000 pagine " << b << " MB\n";
}

} } // namespace
