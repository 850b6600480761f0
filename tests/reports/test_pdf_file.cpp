// The report engine's own PDF file beside Qt's PDF writer: the same pages,
// the same words at the same places, the same picture when printed.
#include "reports/PdfFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "ReportPictures.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

QImage printed(const QString& pdf, const QString& out, int page) {
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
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

void compareWithQtsWriter(const QByteArray& json, int rows) {
    QTemporaryDir dir;
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    ReportData data;
    data.main = richRows(rows);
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
        ASSERT_EQ(a[p].size(), b[p].size()) << "pagina " << p + 1;
        for (int i = 0; i < a[p].size(); ++i) {
            SCOPED_TRACE(QStringLiteral("pagina %1, parola %2").arg(p + 1).arg(b[p][i].text).toStdString());
            EXPECT_EQ(a[p][i].text, b[p][i].text);
            EXPECT_NEAR(a[p][i].x0, b[p][i].x0, 0.05);
            EXPECT_NEAR(a[p][i].y0, b[p][i].y0, 0.05);
            EXPECT_NEAR(a[p][i].x1, b[p][i].x1, 0.05);
            EXPECT_NEAR(a[p][i].y1, b[p][i].y1, 0.05);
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

TEST(PdfFile, ThePagesReadAndLookAsThoseOfQtsWriter) {
    {
        SCOPED_TRACE("ogni elemento");
        compareWithQtsWriter(richLayout(), 60);
    }
    {
        SCOPED_TRACE("note a capo una sotto l'altra");
        compareWithQtsWriter(notesLayout(), 60);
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

} } // namespace
