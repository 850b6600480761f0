#pragma once
// Checks of a rendered print on what is drawn: every text shows whole in its
// box (the layout's own record of each text's need against its box), no two
// texts fall on each other, and the page painted as a picture holds ink at
// the edges of every text (a text cut by its box leaves them blank).
#include "reports/ReportEngine.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

namespace orv::test {

// A page as a picture at `dpi`, with or without its texts.
inline QImage printedPage(const reports::RenderedReport& r, int page, double dpi, bool texts = true) {
    const QSizeF mm = reports::ReportEngine::pageLayout(*r.layout).fullRect(QPageLayout::Millimeter).size();
    QImage img(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    reports::RenderedReport shown = r;
    if (!texts) {
        reports::RenderedPage& p = shown.pages[page];
        for (reports::DrawItem& it : p.items)
            if (it.kind == reports::DrawItem::Kind::Text)
                it.text.clear();
    }
    QPainter painter(&img);
    reports::ReportEngine::paint(shown, painter, dpi, page, page);
    painter.end();
    return img;
}

// What is wrong with a print on paper, one line per fault (empty: nothing).
// `dpi` 0 skips the pictures.
inline QStringList printFaults(const reports::RenderedReport& r, double dpi = 60) {
    using reports::DrawItem;
    QStringList faults;
    auto shortText = [](const QString& t) {
        QString s = t.left(60);
        s.replace(QLatin1Char('\n'), QStringLiteral(" / "));
        return s;
    };
    for (const reports::RenderedReport::Cut& c : r.cuts())
        faults << QStringLiteral("p.%1 cut (box %2x%3 mm, needs %4x%5): %6")
                      .arg(c.page + 1)
                      .arg(c.box.width(), 0, 'f', 1)
                      .arg(c.box.height(), 0, 'f', 1)
                      .arg(c.need.width(), 0, 'f', 1)
                      .arg(c.need.height(), 0, 'f', 1)
                      .arg(shortText(c.text));
    for (int pg = 0; pg < r.pages.size(); ++pg) {
        QVector<const DrawItem*> texts;
        for (const DrawItem& it : r.pages[pg].items)
            if (it.kind == DrawItem::Kind::Text && !it.text.trimmed().isEmpty() && !it.ink.isEmpty())
                texts << &it;
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j) {
                const QRectF x = texts[i]->ink.intersected(texts[j]->ink);
                if (x.width() > 0.3 && x.height() > 0.3)
                    faults << QStringLiteral("p.%1 overlap: \"%2\" and \"%3\"")
                                  .arg(pg + 1)
                                  .arg(shortText(texts[i]->text), shortText(texts[j]->text));
            }
        if (dpi <= 0)
            continue;
        // Ink at the edges of each text: what the painting added to the page.
        const QImage with = printedPage(r, pg, dpi, true);
        const QImage without = printedPage(r, pg, dpi, false);
        const double k = dpi / 25.4;
        auto inked = [&](const QRectF& mm) {
            // A pixel more above and below: at a coarse resolution a rule of
            // the letters (an underscore) may fall on the next row.
            const QRect px = QRectF(mm.x() * k, mm.y() * k - 1, mm.width() * k, mm.height() * k + 2).toAlignedRect() &
                             with.rect();
            for (int y = px.top(); y <= px.bottom(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
                for (int x = px.left(); x <= px.right(); ++x)
                    if (a[x] != b[x])
                        return true;
            }
            return false;
        };
        for (const DrawItem* it : texts) {
            const QRectF ink = it->ink;
            // The edges of the text's block: its sides, its upper and its lower
            // part (how a device breaks the lines may differ a little).
            const double part = ink.height() * 0.4;
            const double side = std::min(ink.width(), std::max(1.5, ink.width() * 0.25));
            const struct {
                const char* where;
                QRectF strip;
            } edges[] = {
                {"left", QRectF(ink.left(), ink.top(), side, ink.height())},
                {"right", QRectF(ink.right() - side, ink.top(), side, ink.height())},
                {"top", QRectF(ink.left(), ink.top(), ink.width(), part)},
                {"bottom", QRectF(ink.left(), ink.bottom() - part, ink.width(), part)},
            };
            for (const auto& e : edges)
                if (!inked(e.strip)) {
                    faults << QStringLiteral("p.%1 no ink at the %2 of \"%3\" (at %4, %5 mm, %6x%7)")
                                  .arg(pg + 1)
                                  .arg(QLatin1String(e.where), shortText(it->text))
                                  .arg(ink.x(), 0, 'f', 1)
                                  .arg(ink.y(), 0, 'f', 1)
                                  .arg(ink.width(), 0, 'f', 1)
                                  .arg(ink.height(), 0, 'f', 1);
                    break;
                }
        }
    }
    return faults;
}

// Pages of a print kept as pictures when ORV_PRINT_PICTURES names a folder
// (docs/screenshots): "<name>-<page>.png" at 60 dpi.
inline void keepPrintPictures(const reports::RenderedReport& r, const QString& name, int pages = 1) {
    const QString out = qEnvironmentVariable("ORV_PRINT_PICTURES");
    if (out.isEmpty())
        return;
    for (int i = 0; i < std::min(pages, int(r.pages.size())); ++i)
        printedPage(r, i, 60).save(QStringLiteral("%1/%2-%3.png").arg(out, name).arg(i + 1));
}

} // namespace orv::test
