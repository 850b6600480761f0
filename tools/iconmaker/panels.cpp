/*
 * Draws square pictures with QPainter, one drawing function per key. panelImage() clears an image,
 * scales the painter so that the whole picture is 100 units wide and high, lays the dark rounded
 * ground and then hands the painter to the chosen function. The drawings therefore use fixed
 * coordinates and fit whatever size is asked for. They paint in call order, later shapes covering
 * earlier ones, and each sets the pen and brush it needs because it inherits the state left by the
 * ground.
 */
#include "panels.h"

#include <QPainterPath>
#include <QtMath>

namespace {

// ---- Home-slot pictures: the dashboard panel kinds on its dark ground ----

const QColor kDark(0x34, 0x37, 0x3e);
const QColor kCream(0xff, 0xfb, 0xf0);
const QColor kTeal(0x26, 0xa6, 0x9a);
const QColor kAmber(0xff, 0xb3, 0x00);
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kBlue(0x42, 0xa5, 0xf5);
const QColor kGreen(0x66, 0xbb, 0x6a);
const QColor kPurple(0xab, 0x47, 0xbc);

} // namespace

const std::map<QString, Panel>& panels() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    // Iteration follows key order, not the order written here.
    static const std::map<QString, Panel> m = {
        {QStringLiteral("SUPERFICI"), [](QPainter& p) {
             const QRectF r(22, 22, 56, 56);
             p.setPen(QPen(kDark, 2));
             p.setBrush(kGreen);
             // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock.
             // The slices must join: 90 to 240, 240 to 320, then 320 to 450, which is 90 again;
             // the spans add up to 360.
             p.drawPie(r, 90 * 16, 150 * 16);
             p.setBrush(kTeal);
             p.drawPie(r, 240 * 16, 80 * 16);
             p.setBrush(kAmber);
             p.drawPie(r, 320 * 16, 130 * 16);
         }},
        {QStringLiteral("ALERT_TRATTAMENTI"), [](QPainter& p) {
             QPainterPath drop;
             drop.moveTo(44, 18);
             drop.cubicTo(56, 36, 66, 46, 66, 58);
             // The arc's circle has its centre at (44, 58) and radius 22, so it starts at (66,
             // 58), where the curve ended. The negative sweep runs clockwise through the bottom to
             // (22, 58).
             drop.arcTo(QRectF(22, 36, 44, 44), 0, -180);
             drop.cubicTo(22, 46, 32, 36, 44, 18);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPath(drop);
             p.setBrush(kRed);
             p.setPen(QPen(kDark, 3));
             p.drawEllipse(QPointF(68, 68), 14, 14);
             p.setPen(QPen(kCream, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(68, 61), QPointF(68, 69));
             // The round cap turns this single point into a dot as wide as the pen.
             p.drawPoint(QPointF(68, 75));
         }},
        {QStringLiteral("RACCOLTO"), [](QPainter& p) {
             p.setPen(Qt::NoPen);
             const QList<QPair<double, QColor>> bars = {{30, kPurple}, {46, kPurple}, {22, kPurple}, {54, kGreen}};
             double x = 20;
             for (const auto& b : bars) {
                 p.setBrush(b.second);
                 // Y grows downwards, so a bar starts at 80 minus its height to stand on 80:
                 // height 54 spans 26 to 80.
                 p.drawRoundedRect(QRectF(x, 80 - b.first, 12, b.first), 2, 2);
                 x += 16;
             }
             p.setPen(QPen(kCream, 3));
             p.drawLine(QPointF(16, 82), QPointF(84, 82));
         }},
        {QStringLiteral("SCADENZE"), [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kCream);
             p.drawRoundedRect(QRectF(20, 24, 60, 56), 6, 6);
             p.setBrush(kRed);
             QPainterPath top;
             top.addRoundedRect(QRectF(20, 24, 60, 16), 6, 6);
             // Squares off the lower corners of the header. The two shapes overlap from 32 to 40,
             // which the default odd-even fill would leave empty, hence simplified() below.
             top.addRect(QRectF(20, 32, 60, 8));
             p.drawPath(top.simplified());
             p.setPen(QPen(kCream, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(34, 18), QPointF(34, 30));
             p.drawLine(QPointF(66, 18), QPointF(66, 30));
             p.setPen(Qt::NoPen);
             p.setBrush(kDark);
             for (int row = 0; row < 3; ++row)
                 for (int col = 0; col < 4; ++col)
                     p.drawRect(QRectF(27 + col * 12.5, 46 + row * 10.5, 7, 6));
             p.setBrush(kRed);
             // Repaints the cell of row 1, column 2, at (52, 56.5); it must follow the grid's
             // spacing.
             p.drawRect(QRectF(27 + 2 * 12.5, 46 + 10.5, 7, 6));
         }},
        {QStringLiteral("LAVORAZIONI"), [](QPainter& p) {
             for (int i = 0; i < 3; ++i) {
                 const double y = 28 + i * 20;
                 p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 p.drawPolyline(QPolygonF{{20, y}, {25, y + 5}, {33, y - 5}});
                 p.setPen(QPen(kCream, 5, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(42, y), QPointF(i == 1 ? 70 : 80, y));
             }
         }},
        {QStringLiteral("MONITORAGGI"), [](QPainter& p) {
             p.setPen(Qt::NoPen);
             const QList<double> h = {24, 40, 32, 50};
             double x = 18;
             for (double v : h) {
                 p.setBrush(kTeal.darker(130));
                 // The side and top faces are shifted 4 units right and up from the front. A bar
                 // takes 14 units with its depth, so the step of 17 leaves a gap of 3.
                 p.drawPolygon(QPolygonF{{x + 10, 80 - v}, {x + 14, 76 - v}, {x + 14, 76}, {x + 10, 80}});
                 p.setBrush(kTeal.lighter(130));
                 p.drawPolygon(QPolygonF{{x, 80 - v}, {x + 4, 76 - v}, {x + 14, 76 - v}, {x + 10, 80 - v}});
                 p.setBrush(kTeal);
                 p.drawRect(QRectF(x, 80 - v, 10, v));
                 x += 17;
             }
         }},
        {QStringLiteral("COSTI"), [](QPainter& p) {
             p.setPen(QPen(kCream.darker(160), 2));
             for (int y : {34, 50, 66})
                 p.drawLine(QPointF(18, y), QPointF(82, y));
             p.setPen(QPen(kAmber, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF{{18, 70}, {32, 52}, {46, 60}, {62, 34}, {82, 40}});
             p.setPen(Qt::NoPen);
             p.setBrush(kAmber);
             // These repeat the three inner points of the polyline and must change with them.
             for (QPointF pt : {QPointF(32, 52), QPointF(46, 60), QPointF(62, 34)})
                 p.drawEllipse(pt, 4, 4);
         }},
        {QStringLiteral("BILANCIO"), [](QPainter& p) {
             p.setPen(QPen(kCream, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(50, 20), QPointF(50, 78));
             p.drawLine(QPointF(24, 30), QPointF(76, 30));
             p.drawLine(QPointF(36, 80), QPointF(64, 80));
             p.setPen(QPen(kCream, 2));
             p.drawLine(QPointF(24, 30), QPointF(16, 54));
             p.drawLine(QPointF(24, 30), QPointF(32, 54));
             p.drawLine(QPointF(76, 30), QPointF(68, 54));
             p.drawLine(QPointF(76, 30), QPointF(84, 54));
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             // Starting at nine o'clock and sweeping 180 degrees counterclockwise gives the lower
             // half, with its flat edge at y 53, just above the string ends at 54.
             p.drawChord(QRectF(14, 42, 20, 22), 180 * 16, 180 * 16);
             p.setBrush(kRed);
             p.drawChord(QRectF(66, 42, 20, 22), 180 * 16, 180 * 16);
         }},
        {QStringLiteral("COMUNICAZIONI"), [](QPainter& p) {
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(16, 22, 68, 44), 10, 10);
             QPainterPath tail;
             tail.moveTo(30, 62);
             tail.lineTo(26, 80);
             tail.lineTo(46, 64);
             tail.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             // The tail begins inside the bubble, whose bottom is at 66, so the union is one
             // outline without a seam.
             p.drawPath(bubble.united(tail));
             p.setBrush(kCream);
             for (int i = 0; i < 3; ++i)
                 p.drawEllipse(QPointF(34 + i * 16, 44), 5, 5);
         }},
    };
    return m;
}

// The panel must hold a callable, since calling an empty std::function throws.
QImage panelImage(int size, const Panel& panel) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this the margin and corners outside the ground
    // would show garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 100.0 keeps the fraction: size 48 gives 0.48, where integer division would give
    // 0.
    p.scale(size / 100.0, size / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(3, 3, 94, 94), 16, 16);
    panel(p);
    // Painting has to finish before the image is handed out.
    p.end();
    return img;
}
