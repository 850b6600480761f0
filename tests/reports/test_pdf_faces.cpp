// Faces a print's text may fall on: a face of bitmaps only gives way to one
// of outlines in the file, and a script no font covers shows as boxes in the
// preview as in the file.
#include "Pictures.h"
#include "ReportTestSupport.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QCoreApplication>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

// A face of bitmaps only, as the X server's fonts are: every printable ASCII
// letter a block of ink, 16 pixels high.
QByteArray bitmapFace(const char* family) {
    QByteArray out = QByteArrayLiteral("STARTFONT 2.1\n") + "FONT -orv-" + family +
                     "-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                     "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\n"
                     "STARTPROPERTIES 10\nFAMILY_NAME \"" + family + "\"\nFOUNDRY \"orv\"\nWEIGHT_NAME \"Medium\"\n"
                     "SLANT \"R\"\nPIXEL_SIZE 16\nSPACING \"C\"\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
                     "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
                     "CHARS 95\n";
    for (int c = 32; c < 127; ++c) {
        out += "STARTCHAR U+" + QByteArray::number(c, 16) + "\nENCODING " + QByteArray::number(c) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int row = 0; row < 16; ++row)
            out += (c == 32 || row < 4 || row > 13) ? "00\n" : "7E\n";
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    return out;
}

// One text in one box, in the family given.
RenderedReport oneText(const QString& text, const QString& family, int width = 150, bool wrap = false) {
    const QByteArray json = QByteArrayLiteral(R"({
  "format": "orvantia-report", "version": 1, "name": "Faccia", "pipeline": "dbpProva",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "font": {"family": "FAMILY", "size": 12},
  "bands": {"detail": {"height": 12, "elements": [
    {"type": "field", "x": 0, "y": 0, "w": WIDTH, "h": 10, "field": "TESTO", "wrap": WRAP}]}}
})").replace("FAMILY", family.toUtf8()).replace("WIDTH", QByteArray::number(width)).replace("WRAP", wrap ? "true" : "false");
    auto layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json));
    auto rows = std::make_shared<MemoryRows>(QStringList{QStringLiteral("TESTO")});
    rows->addRow(QVariantList{text});
    ReportData data;
    data.main = rows;
    return ReportEngine::render(layout, data);
}

// The share of a picture's points that are not white.
double inked(const QImage& page, const QRectF& mm, double dpi) {
    const double k = dpi / 25.4;
    const QRect part = QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toAlignedRect() & page.rect();
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += qGray(page.pixel(x, y)) < 160;
    return part.isEmpty() ? 0 : double(n) / double(part.width() * part.height());
}

QImage pdfPage(const QString& pdf, const QString& out, int dpi) {
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                   QStringLiteral("-singlefile"), pdf, out});
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Where the one text of a print falls (mm).
QRectF inkOf(const RenderedReport& r) {
    for (const DrawItem& it : r.pages.value(0).items)
        if (it.kind == DrawItem::Kind::Text)
            return it.ink;
    return {};
}

TEST(PdfFaces, ABitmapFaceGivesWayToAnOutlineFaceThatCoversTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bdf = dir.filePath(QStringLiteral("orvbitmap.bdf"));
    {
        QFile f(bdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bitmapFace("OrvBitmap"));
    }
    const int id = QFontDatabase::addApplicationFont(bdf);
    if (id < 0)
        GTEST_SKIP() << "Qt non legge caratteri bitmap su questa macchina";
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    ASSERT_FALSE(family.isEmpty());
    ASSERT_FALSE(QFontDatabase::isSmoothlyScalable(family));
    const QString text = QStringLiteral("Cantina Rossi 1.234,56");
    const RenderedReport r = oneText(text, family);
    const QString pdf = dir.filePath(QStringLiteral("bitmap.pdf"));
    QString err;
    ASSERT_TRUE(ReportEngine::toPdf(r, pdf, &err)) << err.toStdString();
    // Text to search, and letters on paper where the layout put them.
    EXPECT_TRUE(test::pdfText(pdf).contains(text)) << test::pdfText(pdf).toStdString();
    const QImage page = pdfPage(pdf, dir.filePath(QStringLiteral("p")), 100);
    const QRectF ink = inkOf(r);
    EXPECT_GT(inked(page, ink, 100), 0.05);
    QFontDatabase::removeApplicationFont(id);
}

// A text in the first script of a few rare ones that no font here covers.
QString uncoveredText() {
    QList<QRawFont> fonts;
    for (const QString& family : QFontDatabase::families())
        fonts << QRawFont::fromFont(QFont(family));
    for (const QString& t : {QStringLiteral("ᱚᱞ ᱪᱤᱠᱤ"), QStringLiteral("ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ"), QStringLiteral("ꕙꔤ ꕉꕜ"),
                             QStringLiteral("𐓏𐓘𐓻𐓟"), QStringLiteral("𞤀𞤣𞤤𞤢𞤥")}) {
        bool covered = false;
        for (const uint c : t.toUcs4())
            if (!QChar::isSpace(char32_t(c)))
                covered = covered || std::any_of(fonts.begin(), fonts.end(),
                                                 [c](const QRawFont& f) { return f.supportsCharacter(c); });
        if (!covered)
            return t;
    }
    return {};
}

// The print preview's page showing a print (maximised as the program opens
// it, fitted to its width).
QImage previewOf(const RenderedReport& r) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(ReportEngine::pageLayout(*r.layout));
    QPrintPreviewWidget w(&printer);
    QObject::connect(&w, &QPrintPreviewWidget::paintRequested, [&r](QPrinter* pr) { ReportEngine::toPrinter(r, pr); });
    w.resize(1000, 1400);
    w.show();
    w.fitToWidth();
    w.updatePreview();
    QCoreApplication::processEvents();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A name in a script no font covers shows in the preview as boxes, as in the
// file, in a box of any width.
TEST(PdfFaces, ThePreviewShowsATextNoFontCoversAsBoxes) {
    const QString text = uncoveredText();
    if (text.isEmpty())
        GTEST_SKIP() << "ogni scrittura provata ha un carattere qui";
    for (const auto& [width, wrap] : {std::pair{150, false}, std::pair{14, false}, std::pair{14, true}, std::pair{8, false}}) {
        SCOPED_TRACE(std::to_string(width) + (wrap ? " a capo" : ""));
        const QImage with = previewOf(oneText(text, QStringLiteral("DejaVu Sans"), width, wrap));
        const QImage without = previewOf(oneText(QString(), QStringLiteral("DejaVu Sans"), width, wrap));
        EXPECT_GT(test::differingPixels(with, without), 20);
    }
}

} // namespace ORV_FILE_NS
} // namespace
