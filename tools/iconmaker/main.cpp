// iconmaker: draws the program's pictures with QPainter.
//
//   iconmaker <output folder>
//
// Every area picture is a flat glyph on a rounded square whose colour is the
// icon-style letter: N (nero), B (bianco), O (ottanio), G (giallo),
// V (verde), and R (rosso) for the few pictures that show a failed check;
// a module the operator may not use is drawn grey ("_OFF").
// Glyphs are drawn on a 100 x 100 grid and scaled to the picture size.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <map>

#include "panels.h"

namespace {

// Palette is the colour scheme of one icon letter. Glyph code uses badge and glyph, while border
// is read in badgeImage, which tests isValid() because a default-built QColor is invalid. That is
// why O, G, V and R pass QColor() and come out without an outline.
struct Palette {
    QColor badge;
    QColor glyph;
    QColor border;   // invalid: no border
};

// The table is built on the first call and is never changed afterwards, so references to its
// entries stay valid for the whole run. Callers look letters up with at(), which throws
// std::out_of_range for a letter without an entry, and nothing here catches that. A new letter
// therefore has to be added here before main uses it.
const std::map<QChar, Palette>& palettes() {
    static const std::map<QChar, Palette> p = {
        {QLatin1Char('N'), {QColor(0x26, 0x32, 0x38), QColor(0xff, 0xff, 0xff), QColor(0x5b, 0x6b, 0x75)}},
        {QLatin1Char('B'), {QColor(0xff, 0xff, 0xff), QColor(0x26, 0x32, 0x38), QColor(0xb0, 0xbe, 0xc5)}},
        {QLatin1Char('O'), {QColor(0x00, 0x6d, 0x77), QColor(0xff, 0xff, 0xff), QColor()}},
        {QLatin1Char('G'), {QColor(0xf5, 0xb7, 0x00), QColor(0x26, 0x32, 0x38), QColor()}},
        {QLatin1Char('V'), {QColor(0x2e, 0x9d, 0x4f), QColor(0xff, 0xff, 0xff), QColor()}},
        {QLatin1Char('R'), {QColor(0xd3, 0x2f, 0x2f), QColor(0xff, 0xff, 0xff), QColor()}},
        // A module the operator may not use: greyed out.
        {QLatin1Char('X'), {QColor(0xcf, 0xd8, 0xdc), QColor(0x90, 0xa4, 0xae), QColor(0xb0, 0xbe, 0xc5)}},
    };
    return p;
}

// Drawing context of one glyph: the painter works in a 100 x 100 grid.
struct G {
    // Being a reference, the painter can be changed by the const methods below. It has to outlive
    // the G; badgeImage ensures this by passing a temporary G to the glyph while its own painter
    // is still active.
    QPainter& p;
    Palette c;

    // Round caps make a line reach half its width beyond both end points. A line of width 5 from x
    // 55 to x 74 covers 52.5 to 76.5, so shapes near the edge of the grid need that much room.
    QPen pen(double w) const {
        QPen pn(c.glyph, w);
        pn.setCapStyle(Qt::RoundCap);
        pn.setJoinStyle(Qt::RoundJoin);
        return pn;
    }
    // Clearing the brush keeps closed shapes as outlines and stops open paths from being filled.
    // The pen and brush stay set on the painter until another helper changes them, so one call
    // serves several draw calls in a row.
    void stroke(double w) const {
        p.setPen(pen(w));
        p.setBrush(Qt::NoBrush);
    }
    // Without a pen the shape covers exactly its own geometry, with no extra half line width
    // around it.
    void fill() const {
        p.setPen(Qt::NoPen);
        p.setBrush(c.glyph);
    }
    // Painting in the badge colour looks like a hole in whatever is already there, so it has to
    // come after the glyph part it opens. Nothing becomes transparent.
    void fillBadge() const {
        p.setPen(Qt::NoPen);
        p.setBrush(c.badge);
    }
    // A filled shape with a ring of badge colour around it, so that it stands
    // out from a glyph drawn before it.
    void cutout(const QPainterPath& path, double ring) const {
        // A pen is centred on the outline, so half its width falls inside the shape. Doubling ring
        // leaves the wanted width outside: a ring of 3 uses a pen of 6, and the second drawPath
        // covers the inner half with glyph colour. The order of the two draws matters, and the
        // painter is left in the fill() state.
        p.setPen(QPen(c.badge, ring * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(c.badge);
        p.drawPath(path);
        fill();
        p.drawPath(path);
    }
};

// A circle as a path rather than a direct draw call, so that it can be united, subtracted or
// handed to cutout().
QPainterPath circle(double x, double y, double r) {
    QPainterPath path;
    path.addEllipse(QPointF(x, y), r, r);
    return path;
}

// A person: head and rounded shoulders.
QPainterPath person(double cx, double top, double scale) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, top + 10 * scale), 10 * scale, 10 * scale);
    QPainterPath body;
    // With scale 1 the head takes 20 units, then comes a gap of 4, and the body takes 22, so a
    // person is 46 high and 38 wide. For person(40, 28, 1.0) that gives x 21 to 59 and y 28 to 74.
    const double w = 19 * scale, y = top + 24 * scale, h = 22 * scale;
    body.moveTo(cx - w, y + h);
    body.lineTo(cx - w, y + 10 * scale);
    body.quadTo(cx - w, y, cx - w + 10 * scale, y);
    body.lineTo(cx + w - 10 * scale, y);
    body.quadTo(cx + w, y, cx + w, y + 10 * scale);
    body.lineTo(cx + w, y + h);
    body.closeSubpath();
    // Head and body do not touch, so the united path keeps two separate outlines, and cutout()
    // draws its ring around both.
    return path.united(body);
}

// An arc with an arrow head at its end (angles in degrees, Qt's sense).
void arrowArc(const G& g, QPointF c, double r, double startDeg, double spanDeg, double w) {
    // The arc must be stroked before fill() is called for the head, since both set the same
    // painter's pen and brush.
    g.stroke(w);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // drawArc counts in sixteenths of a degree, starting at three o'clock, and a positive span
    // runs counterclockwise. The int casts drop any smaller fraction.
    g.p.drawArc(box, int(startDeg * 16), int(spanDeg * 16));
    const double end = qDegreesToRadians(startDeg + spanDeg);
    // Angles grow counterclockwise while y grows downwards on the picture, hence the minus sign
    // before the sine.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // Tangent direction at the end of the arc.
    const double dir = spanDeg > 0 ? 1 : -1;
    // This is the unit direction of travel at the end of the arc, turned round for a clockwise
    // span so that the head points the way the arc runs. The variable nrm is the unit vector
    // pointing away from the centre.
    const QPointF tan(-std::sin(end) * dir, -std::cos(end) * dir);
    const QPointF nrm(std::cos(end), -std::sin(end));
    QPainterPath head;
    // The point of the head lies 11 units beyond the end of the arc and its base 2 units before
    // it, so the base hides the round cap of the stroke. The head therefore takes up room past the
    // span the caller gives.
    head.moveTo(tip + tan * 11);
    head.lineTo(tip + nrm * 10 - tan * 2);
    head.lineTo(tip - nrm * 10 - tan * 2);
    head.closeSubpath();
    g.fill();
    g.p.drawPath(head);
}

using Glyph = std::function<void(const G&)>;

// The keys become the start of the file names, and main draws every entry in the five style
// letters. Some keys are also looked up directly: 100 to 112 for the grey versions and "108" for
// the red alert. On entry the painter still holds the badge's pen and brush, so a glyph must set
// its own before it draws.
const std::map<QString, Glyph>& glyphs() {
    static const std::map<QString, Glyph> m = {
        // Registries: an address card.
        {QStringLiteral("100"), [](const G& g) {
             g.stroke(6);
             g.p.drawRoundedRect(QRectF(16, 26, 68, 48), 8, 8);
             g.fill();
             g.p.drawEllipse(QPointF(35, 44), 7.5, 7.5);
             QPainterPath sh;
             sh.moveTo(23, 64);
             sh.quadTo(23, 54, 35, 54);
             sh.quadTo(47, 54, 47, 64);
             sh.closeSubpath();
             g.p.drawPath(sh);
             g.stroke(5);
             g.p.drawLine(QPointF(55, 42), QPointF(74, 42));
             g.p.drawLine(QPointF(55, 52), QPointF(74, 52));
             g.p.drawLine(QPointF(55, 62), QPointF(67, 62));
         }},
        // Land records: a folded map with a pin.
        {QStringLiteral("101"), [](const G& g) {
             g.stroke(5.5);
             // The upper and lower edges step between two heights, 22 and 30 above and 70 and 78
             // below, which gives the folded look. The two lines that follow join the corners at x
             // 37 and x 63, so they must move together with the polygon.
             QPolygonF map{{16, 30}, {37, 22}, {63, 30}, {84, 22}, {84, 70}, {63, 78}, {37, 70}, {16, 78}};
             g.p.drawPolygon(map);
             g.p.drawLine(QPointF(37, 22), QPointF(37, 70));
             g.p.drawLine(QPointF(63, 30), QPointF(63, 78));
             QPainterPath pin;
             pin.moveTo(50, 66);
             pin.cubicTo(42, 54, 38, 49, 38, 43);
             // The arc starts at 180 degrees, the left point (38, 43) where the previous curve
             // ended, and runs clockwise over the top to (62, 43). Because the points coincide,
             // arcTo adds no connecting line.
             pin.arcTo(QRectF(38, 31, 24, 24), 180, -180);
             pin.cubicTo(62, 49, 58, 54, 50, 66);
             pin.closeSubpath();
             pin = pin.subtracted(circle(50, 43, 4.5));
             g.cutout(pin, 3);
         }},
        // Human resources: two people.
        {QStringLiteral("102"), [](const G& g) {
             g.fill();
             // The person at the back is drawn first; the cutout of the front one then separates
             // the two where they overlap.
             g.p.drawPath(person(62, 22, 0.85));
             g.cutout(person(40, 28, 1.0), 3.5);
         }},
        // Field work, and the machines that are not tractors: a plough
        // with two bodies and its land wheel.
        {QStringLiteral("103"), [](const G& g) {
             g.fill();
             g.p.drawRoundedRect(QRectF(24, 22, 64, 9), 4.5, 4.5);
             g.stroke(6);
             g.p.drawLine(QPointF(28, 26), QPointF(14, 38));
             g.p.drawEllipse(QPointF(11, 41), 4, 4);
             g.p.drawLine(QPointF(30, 30), QPointF(30, 56));
             g.fill();
             // x is the centre of one plough body. Its shank starts at y 26, inside the beam that
             // spans 22 to 31, so the two join without a gap. For x 60 the shank covers 56.5 to
             // 63.5 and the board reaches back to x 40.
             for (double x : {60.0, 84.0}) {
                 QPainterPath body;
                 body.addRoundedRect(QRectF(x - 3.5, 26, 7, 26), 2, 2);
                 QPainterPath board;
                 board.moveTo(x + 4, 44);
                 board.cubicTo(x + 7, 56, x + 4, 70, x - 6, 76);
                 board.lineTo(x - 20, 76);
                 board.cubicTo(x - 10, 68, x - 5, 58, x - 4, 44);
                 board.closeSubpath();
                 g.p.drawPath(body.united(board));
             }
             // The wheel spans y 53 to 75 and so covers the end of the strut that stops at y 56.
             // It has to be drawn after the strut.
             g.cutout(circle(30, 64, 11), 2);
             g.fillBadge();
             g.p.drawEllipse(QPointF(30, 64), 4, 4);
         }},
        // Field notebook: a spiral notebook with a leaf.
        {QStringLiteral("104"), [](const G& g) {
             g.stroke(5.5);
             g.p.drawRoundedRect(QRectF(30, 16, 50, 68), 6, 6);
             g.stroke(5);
             // The rings run from x 22 to 34 and so cross the notebook's left edge at x 30.
             for (int y : {26, 40, 54, 68})
                 g.p.drawLine(QPointF(22, y), QPointF(34, y));
             QPainterPath leaf;
             leaf.moveTo(44, 66);
             leaf.cubicTo(42, 46, 54, 34, 70, 32);
             leaf.cubicTo(72, 50, 62, 64, 44, 66);
             leaf.closeSubpath();
             g.fill();
             g.p.drawPath(leaf);
             // The vein needs its own pen because stroke() uses the glyph colour, which would not
             // show on the filled leaf.
             QPen vein(g.c.badge, 3, Qt::SolidLine, Qt::RoundCap);
             g.p.setPen(vein);
             g.p.setBrush(Qt::NoBrush);
             g.p.drawLine(QPointF(47, 63), QPointF(64, 40));
         }},
        // Weather: sun behind a cloud.
        {QStringLiteral("105"), [](const G& g) {
             g.fill();
             g.p.drawEllipse(QPointF(38, 40), 12, 12);
             g.stroke(5);
             // Eight rays stand 45 degrees apart, from radius 18 to 25. With a pen of 5 the round
             // caps begin at radius 15.5, which leaves a gap of 3.5 around the disc of radius 12.
             for (int i = 0; i < 8; ++i) {
                 const double a = qDegreesToRadians(i * 45.0);
                 g.p.drawLine(QPointF(38 + 18 * std::cos(a), 40 + 18 * std::sin(a)),
                              QPointF(38 + 25 * std::cos(a), 40 + 25 * std::sin(a)));
             }
             // The parts are united into one outline because a QPainterPath fills by the odd-even
             // rule by default: circles merely added to the same path would leave holes where two
             // of them overlap.
             QPainterPath cloud = circle(52, 62, 12).united(circle(67, 55, 15)).united(circle(80, 65, 10));
             QPainterPath base;
             base.addRoundedRect(QRectF(40, 60, 50, 15), 7, 7);
             cloud = cloud.united(base);
             g.cutout(cloud, 3.5);
         }},
        // Visual inspection: an eye.
        {QStringLiteral("106"), [](const G& g) {
             QPainterPath eye;
             eye.moveTo(14, 50);
             // A quadratic curve reaches half way to its control point, so a control at y 12 puts
             // the top of the eye at y 31, and the one at y 88 puts the bottom at 69. The iris of
             // radius 14 fits between them.
             eye.quadTo(50, 12, 86, 50);
             eye.quadTo(50, 88, 14, 50);
             eye.closeSubpath();
             g.stroke(6);
             g.p.drawPath(eye);
             g.fill();
             g.p.drawEllipse(QPointF(50, 50), 14, 14);
             // The eye's centre is built in layers: glyph-coloured iris, badge-coloured pupil,
             // then a small glyph-coloured highlight. For the last one it is enough to change the
             // brush, as fillBadge() has already removed the pen.
             g.fillBadge();
             g.p.drawEllipse(QPointF(50, 50), 5.5, 5.5);
             g.p.setBrush(g.c.glyph);
             g.p.drawEllipse(QPointF(54.5, 45.5), 2.5, 2.5);
         }},
        // Reports from the app: a phone with a notification.
        {QStringLiteral("107"), [](const G& g) {
             g.stroke(5.5);
             g.p.drawRoundedRect(QRectF(30, 16, 36, 68), 7, 7);
             g.stroke(4);
             g.p.drawLine(QPointF(42, 24), QPointF(54, 24));
             g.fill();
             g.p.drawEllipse(QPointF(48, 74), 3.5, 3.5);
             g.p.drawRoundedRect(QRectF(37, 34, 22, 4), 2, 2);
             g.p.drawRoundedRect(QRectF(37, 44, 16, 4), 2, 2);
             g.p.drawRoundedRect(QRectF(37, 54, 20, 4), 2, 2);
             // The disc lies across the phone's right edge at x 66, so it is a cutout, which
             // interrupts the outline behind it. The exclamation mark comes afterwards in the
             // badge colour.
             g.cutout(circle(68, 28, 11), 3.5);
             g.fillBadge();
             g.p.drawRoundedRect(QRectF(66.3, 21, 3.4, 9), 1.7, 1.7);
             g.p.drawEllipse(QPointF(68, 34), 2, 2);
         }},
        // Alerts: a warning triangle.
        {QStringLiteral("108"), [](const G& g) {
             QPainterPath tri;
             tri.moveTo(50, 16);
             tri.lineTo(86, 80);
             tri.lineTo(14, 80);
             tri.closeSubpath();
             // A pen in the same colour as the fill, with round joins, rounds the corners and
             // grows the triangle by 4 units on each side.
             g.p.setPen(QPen(g.c.glyph, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             g.p.setBrush(g.c.glyph);
             g.p.drawPath(tri);
             g.p.setPen(QPen(g.c.badge, 7, Qt::SolidLine, Qt::RoundCap));
             g.p.drawLine(QPointF(50, 38), QPointF(50, 58));
             g.fillBadge();
             g.p.drawEllipse(QPointF(50, 69), 4.2, 4.2);
         }},
        // Harvest: a bunch of grapes with its leaf.
        {QStringLiteral("109"), [](const G& g) {
             g.stroke(4.5);
             g.p.drawLine(QPointF(50, 34), QPointF(50, 20));
             QPainterPath leaf;
             leaf.moveTo(51, 24);
             leaf.cubicTo(58, 14, 70, 14, 76, 20);
             leaf.cubicTo(70, 28, 58, 30, 51, 24);
             g.fill();
             g.p.drawPath(leaf);
             const double r = 7.4;
             // The order of the list decides which berry lies in front. Neighbours in a row are 16
             // apart with a radius of 7.4, a gap of 1.2, so the 1.6 ring of a later berry trims
             // the earlier one slightly. The first row also covers the lower end of the stalk.
             const QList<QPointF> order = {{34, 40}, {50, 40}, {66, 40}, {42, 53}, {58, 53}, {50, 66}};
             for (const QPointF& b : order)
                 g.cutout(circle(b.x(), b.y(), r), 1.6);
             g.cutout(circle(50, 78, r * 0.85), 1.6);
         }},
        // Contractors and teams, and the tractors of the team board: a tractor.
        {QStringLiteral("110"), [](const G& g) {
             g.fill();
             QPainterPath body;
             body.addRoundedRect(QRectF(24, 24, 28, 30), 4, 4);
             body.addRoundedRect(QRectF(46, 42, 36, 18), 4, 4);
             // Cabin and bonnet overlap between x 46 and 52, and the odd-even rule would leave
             // that area empty. simplified() merges them into one outline before the window is
             // subtracted.
             body = body.simplified();
             body = body.subtracted([] {
                 QPainterPath w;
                 w.addRoundedRect(QRectF(30, 30, 16, 14), 2, 2);
                 return w;
             }());
             g.p.drawPath(body);
             g.stroke(4);
             g.p.drawLine(QPointF(72, 42), QPointF(72, 30));
             // The wheels follow the body so that their rings cut into it. Each hub is drawn
             // straight after its own wheel, which would otherwise cover it.
             g.cutout(circle(36, 64, 15), 3);
             g.fillBadge();
             g.p.drawEllipse(QPointF(36, 64), 5, 5);
             g.cutout(circle(72, 69, 9), 3);
             g.fillBadge();
             g.p.drawEllipse(QPointF(72, 69), 3, 3);
         }},
        // Accounts: a euro coin.
        {QStringLiteral("111"), [](const G& g) {
             g.stroke(6);
             g.p.drawEllipse(QPointF(50, 50), 32, 32);
             g.stroke(6);
             // The arc runs counterclockwise from 50 to 310 degrees, leaving an opening of 100
             // degrees centred on the right-hand side.
             g.p.drawArc(QRectF(36, 32, 36, 36), 50 * 16, 260 * 16);
             g.stroke(5);
             g.p.drawLine(QPointF(29, 45), QPointF(55, 45));
             g.p.drawLine(QPointF(29, 56), QPointF(52, 56));
         }},
        // Settings: a gear.
        {QStringLiteral("112"), [](const G& g) {
             QPainterPath gear = circle(50, 50, 23);
             for (int i = 0; i < 8; ++i) {
                 QPainterPath tooth;
                 // The tooth is described around the origin, from radius 18 to 34. Its inner end
                 // lies inside the gear body of radius 23, so the union leaves no gap at the base.
                 tooth.addRoundedRect(QRectF(-7, -34, 14, 16), 3, 3);
                 QTransform t;
                 // QTransform applies the operation added last to the points first. The tooth is
                 // thus turned around the origin and then moved to the centre; with the two calls
                 // swapped, the teeth would be spread away from the gear.
                 t.translate(50, 50);
                 t.rotate(i * 45.0);
                 gear = gear.united(t.map(tooth));
             }
             // The hole is taken out after the teeth are united, and as a real hole it shows the
             // badge beneath.
             gear = gear.subtracted(circle(50, 50, 10));
             g.fill();
             g.p.drawPath(gear);
         }},
        // Orders: a shopping cart.
        {QStringLiteral("114"), [](const G& g) {
             g.stroke(6.5);
             // One open line draws handle, basket and rim. It ends at (29, 34), practically on the
             // slanted side, which passes x 28.4 at that height, so the basket looks closed.
             g.p.drawPolyline(QPolygonF{{14, 22}, {26, 22}, {34, 62}, {76, 62}, {84, 34}, {29, 34}});
             g.fill();
             g.p.drawEllipse(QPointF(38, 76), 6.5, 6.5);
             g.p.drawEllipse(QPointF(70, 76), 6.5, 6.5);
         }},
        // Mail: an envelope.
        {QStringLiteral("115"), [](const G& g) {
             g.fill();
             g.p.drawRoundedRect(QRectF(14, 26, 72, 50), 6, 6);
             QPen flap(g.c.badge, 5.5);
             flap.setJoinStyle(Qt::RoundJoin);
             flap.setCapStyle(Qt::RoundCap);
             g.p.setPen(flap);
             g.p.setBrush(Qt::NoBrush);
             g.p.drawPolyline(QPolygonF{{20, 32}, {50, 56}, {80, 32}});
         }},
        // Export to a spreadsheet: a sheet of cells and an arrow leaving it.
        {QStringLiteral("EXC"), [](const G& g) {
             g.stroke(5);
             g.p.drawRoundedRect(QRectF(14, 18, 50, 64), 5, 5);
             g.stroke(3.5);
             for (double y : {34.0, 50.0, 66.0})
                 g.p.drawLine(QPointF(14, y), QPointF(64, y));
             g.p.drawLine(QPointF(34, 18), QPointF(34, 82));
             // The arrow crosses the sheet's right edge at x 64, and its ring of 4 breaks the grid
             // lines there. It has to be drawn after the sheet.
             g.cutout([] {
                 QPainterPath arrow;
                 arrow.moveTo(50, 44);
                 arrow.lineTo(70, 44);
                 arrow.lineTo(70, 32);
                 arrow.lineTo(90, 52);
                 arrow.lineTo(70, 72);
                 arrow.lineTo(70, 60);
                 arrow.lineTo(50, 60);
                 arrow.closeSubpath();
                 return arrow;
             }(), 4);
         }},
        // Several rows chosen at once: three rows, two of them ticked.
        {QStringLiteral("SelMulti"), [](const G& g) {
             for (int i = 0; i < 3; ++i) {
                 // The rows start at y 22, 44 and 66. Each tick box starts 2 units higher and is 4
                 // units taller than its bar, so both share the same middle line.
                 const double y = 22 + i * 22;
                 g.fill();
                 g.p.drawRoundedRect(QRectF(40, y, 44, 14), 4, 4);
                 g.stroke(4);
                 g.p.drawRoundedRect(QRectF(14, y - 2, 18, 18), 3, 3);
                 if (i != 1) {
                     g.stroke(5);
                     g.p.drawPolyline(QPolygonF{{18, y + 7}, {22, y + 12}, {29, y + 2}});
                 }
             }
         }},
        // Utilities: a wrench.
        {QStringLiteral("113"), [](const G& g) {
             // The wrench is built upright around the origin and turned as a whole at the end. The
             // jaw is subtracted from the head before the handle is united with it, so the slot,
             // which ends at y -14, stays clear of the handle starting at y -4.
             QPainterPath w;
             w.addRoundedRect(QRectF(-6, -4, 12, 52), 6, 6);
             QPainterPath head = circle(0, -12, 17);
             QPainterPath jaw;
             jaw.addRect(QRectF(-6, -34, 12, 20));
             head = head.subtracted(jaw);
             w = w.united(head);
             QTransform t;
             t.translate(54, 48);
             t.rotate(45);
             g.fill();
             g.p.drawPath(t.map(w));
             g.fillBadge();
             // The hole's centre goes through the same transform as the wrench, so it stays on the
             // handle: (0, 38) turned by 45 degrees and moved by (54, 48) lands at about (27.1,
             // 74.9).
             g.p.drawEllipse(t.map(QPointF(0, 38)), 3.5, 3.5);
         }},
        // Import and update: an arrow down into a tray.
        {QStringLiteral("117"), [](const G& g) {
             g.stroke(7);
             // The shaft ends at y 52, inside the head that starts at y 44, so its round cap does
             // not show.
             g.p.drawLine(QPointF(50, 16), QPointF(50, 52));
             QPainterPath head;
             head.moveTo(32, 44);
             head.lineTo(68, 44);
             head.lineTo(50, 64);
             head.closeSubpath();
             g.fill();
             g.p.drawPath(head);
             g.stroke(6.5);
             g.p.drawPolyline(QPolygonF{{18, 60}, {18, 80}, {82, 80}, {82, 60}});
         }},
        // Visual check, one picture at a time: a framed landscape.
        {QStringLiteral("img1"), [](const G& g) {
             g.stroke(5.5);
             g.p.drawRoundedRect(QRectF(16, 22, 68, 56), 6, 6);
             g.fill();
             g.p.drawEllipse(QPointF(64, 38), 6.5, 6.5);
             g.p.drawPolygon(QPolygonF{{22, 72}, {42, 46}, {56, 62}, {64, 54}, {78, 72}});
         }},
        // Visual check, six pictures together: a grid of frames.
        {QStringLiteral("img6"), [](const G& g) {
             g.fill();
             // With steps of 25 and 26 and frames of 20, the columns start at x 14, 39 and 64 and
             // the rows at y 26 and 52.
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 3; ++c)
                     g.p.drawRoundedRect(QRectF(14 + c * 25, 26 + r * 26, 20, 20), 3, 3);
         }},
        // Reset: an arrow turning back.
        {QStringLiteral("116"), [](const G& g) {
             // The arc goes counterclockwise from -60 to 210 degrees. It ends at about (29.2, 64),
             // at the lower left, where the head points down and to the right.
             arrowArc(g, QPointF(50, 52), 24, -60, 270, 7);
         }},
        // Refresh: two arrows in a circle.
        {QStringLiteral("118"), [](const G& g) {
             // Both arcs run clockwise, from 200 to 50 degrees and from 20 to -130. This leaves
             // two gaps of 30 degrees, which the arrow heads reach into.
             arrowArc(g, QPointF(50, 50), 25, 200, -150, 7);
             arrowArc(g, QPointF(50, 50), 25, 20, -150, 7);
         }},
        // Highlight: a marker pen.
        {QStringLiteral("119"), [](const G& g) {
             QPainterPath pen;
             // The barrel ends at y 14 and the tip starts at y 16, so a strip of badge colour
             // separates them. The union does not close that gap.
             pen.addRoundedRect(QRectF(-9, -30, 18, 44), 4, 4);
             QPainterPath tip;
             tip.moveTo(-9, 16);
             tip.lineTo(9, 16);
             tip.lineTo(4, 28);
             tip.lineTo(-4, 28);
             tip.closeSubpath();
             pen = pen.united(tip);
             QTransform t;
             t.translate(54, 44);
             t.rotate(40);
             g.fill();
             g.p.drawPath(t.map(pen));
             // The highlighted line is drawn without the transform and therefore stays level below
             // the tilted pen.
             g.p.drawRoundedRect(QRectF(16, 74, 40, 8), 4, 4);
         }},
        // Print: a printer.
        {QStringLiteral("Stampa"), [](const G& g) {
             g.stroke(5);
             g.p.drawRect(QRectF(32, 18, 36, 20));
             g.fill();
             QPainterPath body;
             body.addRoundedRect(QRectF(16, 36, 68, 32), 7, 7);
             g.p.drawPath(body);
             g.fillBadge();
             g.p.drawEllipse(QPointF(72, 46), 3.5, 3.5);
             // The printed sheet starts inside the printer body and hangs out below it, and the
             // ring of 3 makes the slot visible. Its text lines have to follow, because the cutout
             // fills the whole sheet.
             g.cutout([] {
                 QPainterPath paper;
                 paper.addRect(QRectF(32, 56, 36, 26));
                 return paper;
             }(), 3);
             g.fillBadge();
             g.p.drawRect(QRectF(38, 63, 24, 3.5));
             g.p.drawRect(QRectF(38, 71, 18, 3.5));
         }},
        // Help: a question mark in a ring.
        {QStringLiteral("200"), [](const G& g) {
             g.stroke(6);
             g.p.drawEllipse(QPointF(50, 50), 32, 32);
             g.stroke(7.5);
             QPainterPath q;
             q.moveTo(39, 40);
             q.cubicTo(39, 26, 61, 26, 61, 40);
             q.cubicTo(61, 50, 50, 50, 50, 60);
             // The path is open, so it depends on stroke() having cleared the brush; with a brush
             // set, Qt would fill it as if it were closed.
             g.p.drawPath(q);
             g.fill();
             g.p.drawEllipse(QPointF(50, 71), 4.5, 4.5);
         }},
    };
    return m;
}

// The slideshow's buttons: play (in the icon styles) and stop (red).
const Glyph kPlay = [](const G& g) {
    QPainterPath tri;
    tri.moveTo(36, 24);
    tri.lineTo(76, 50);
    tri.lineTo(36, 76);
    tri.closeSubpath();
    g.p.setPen(QPen(g.c.glyph, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.p.setBrush(g.c.glyph);
    g.p.drawPath(tri);
};
const Glyph kStop = [](const G& g) {
    g.fill();
    g.p.drawRoundedRect(QRectF(28, 28, 44, 44), 6, 6);
};
// The verdict of a treatment check: a tick or a cross.
const Glyph kTick = [](const G& g) {
    // The heavy pen is meant for small pictures: at 16 pixels, with the 0.86 margin scale of
    // badgeImage, 13 units come to about 1.8 pixels.
    g.stroke(13);
    g.p.drawPolyline(QPolygonF{{24, 52}, {42, 70}, {76, 32}});
};
const Glyph kCross = [](const G& g) {
    g.stroke(13);
    g.p.drawLine(QPointF(30, 30), QPointF(70, 70));
    g.p.drawLine(QPointF(70, 30), QPointF(30, 70));
};

// A mark of the grids' shared list: one capital letter.
Glyph letterGlyph(QChar letter) {
    // The letter is captured by value because the returned function is called after letterGlyph
    // has ended.
    return [letter](const G& g) {
        QFont f(QStringLiteral("Sans"));
        // The pixel size counts in grid units, as the painter is already scaled. In a picture of
        // 20 pixels the letter is set at about 70 x 0.86 x 0.2 = 12 pixels.
        f.setPixelSize(70);
        f.setBold(true);
        g.p.setFont(f);
        g.p.setPen(g.c.glyph);
        g.p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QString(letter));
    };
}

// A party of the customers' list that is also one of the account's
// companies: a farmhouse.
const Glyph kFarmhouse = [](const G& g) {
    g.fill();
    QPainterPath roof;
    roof.moveTo(14, 50);
    roof.lineTo(50, 18);
    roof.lineTo(86, 50);
    roof.closeSubpath();
    g.p.drawPath(roof);
    // The walls begin 2 units above the base of the roof, so antialiasing leaves no pale seam
    // between the two shapes.
    g.p.drawRect(QRectF(24, 48, 52, 34));
    g.p.setBrush(g.c.badge);
    g.p.drawRect(QRectF(43, 60, 14, 22));
};

// The notebook's sources of information: organic farming (a leaf over a
// field) and the ministry (a building with columns).
const Glyph kOrganicSource = [](const G& g) {
    QPainterPath leaf;
    leaf.moveTo(26, 70);
    leaf.cubicTo(20, 42, 40, 20, 74, 16);
    leaf.cubicTo(78, 50, 58, 70, 26, 70);
    leaf.closeSubpath();
    g.fill();
    g.p.drawPath(leaf);
    g.p.setPen(QPen(g.c.badge, 4.5, Qt::SolidLine, Qt::RoundCap));
    g.p.drawLine(QPointF(30, 66), QPointF(62, 30));
    g.stroke(6);
    g.p.drawLine(QPointF(16, 84), QPointF(84, 84));
};
const Glyph kMinistrySource = [](const G& g) {
    g.fill();
    QPainterPath pediment;
    pediment.moveTo(14, 36);
    pediment.lineTo(50, 14);
    pediment.lineTo(86, 36);
    pediment.closeSubpath();
    g.p.drawPath(pediment);
    g.p.drawRect(QRectF(18, 38, 64, 6));
    // x is the middle of a column 8 wide, so the columns run from x 20 to 76. They keep a gap of 4
    // units to the beam above and to the step below.
    for (double x : {24.0, 40.0, 56.0, 72.0})
        g.p.drawRect(QRectF(x - 4, 48, 8, 26));
    g.p.drawRect(QRectF(14, 78, 72, 8));
};

// The company's switches: plant-protection stock (a leaf and a drop) and
// VAT recovery (a percent sign); on in green, off in grey and struck out.
const Glyph kFito = [](const G& g) {
    QPainterPath leaf;
    leaf.moveTo(24, 76);
    leaf.cubicTo(18, 46, 38, 24, 70, 20);
    leaf.cubicTo(74, 54, 56, 74, 24, 76);
    leaf.closeSubpath();
    g.fill();
    g.p.drawPath(leaf);
    g.p.setPen(QPen(g.c.badge, 4.5, Qt::SolidLine, Qt::RoundCap));
    g.p.drawLine(QPointF(28, 72), QPointF(60, 34));
    QPainterPath drop;
    drop.moveTo(76, 50);
    drop.cubicTo(82, 60, 86, 64, 86, 70);
    // The arc begins at 0 degrees, the right point (86, 70) where the curve before it ended, and
    // runs clockwise through the bottom to (66, 70).
    drop.arcTo(QRectF(66, 60, 20, 20), 0, -180);
    drop.cubicTo(66, 64, 70, 60, 76, 50);
    g.cutout(drop, 3);
};
const Glyph kIva = [](const G& g) {
    g.stroke(8);
    g.p.drawLine(QPointF(30, 76), QPointF(70, 24));
    g.stroke(7);
    g.p.drawEllipse(QPointF(32, 32), 9, 9);
    g.p.drawEllipse(QPointF(68, 68), 9, 9);
};
// A switch's picture: the glyph on green when on, on grey and struck out
// when off.
QImage badgeImage(int size, const Palette& pal, const Glyph& glyph);
QImage switchImage(int size, const Glyph& glyph, bool on) {
    // The X entry is the same grey that marks forbidden modules, so a switched-off picture has a
    // border while a switched-on one has none.
    const Palette& pal = palettes().at(QLatin1Char(on ? 'V' : 'X'));
    QImage img = badgeImage(size, pal, glyph);
    if (!on) {
        // badgeImage has already ended its painter, so a new one may be opened on the image. It
        // lives inside this block and is gone before the image is returned. The strike uses the
        // full grid, without the margin scale applied to the glyph.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 100.0, size / 100.0);
        // The same line is drawn twice: 16 wide in the badge colour, then 8 wide in red. That
        // leaves 4 units of grey on both sides, which keeps the red apart from the glyph.
        p.setPen(QPen(pal.badge, 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 22), QPointF(78, 78));
        p.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 22), QPointF(78, 78));
    }
    return img;
}

// The hover look of a slideshow button: its picture in a highlight ring.
QImage ringed(QImage img) {
    // The image is a by-value parameter, and QImage copies shared pixels before they are painted
    // on, so the caller's picture keeps its look.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = img.width() / 100.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(0xff, 0xb3, 0x00), 6));
    p.setBrush(Qt::NoBrush);
    // The pen of 6 centred on 4 covers units 1 to 7 from each side, so the ring hides the edge of
    // the badge, which lies at 3.
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 21, 21);
    p.end();
    return img;
}

// The marker under the chosen view of the camera review: a short bar.
QImage markerImage(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xb3, 0x00));
    // This painter is not scaled, so the numbers are pixels. For 64 x 10 the bar is 62 x 8 with a
    // radius of 4, half its height, which makes the ends fully round.
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), height / 2.0 - 1, height / 2.0 - 1);
    p.end();
    return img;
}

// The place of a removed picture: a grey frame with a faint landscape.
QImage emptyPictureImage(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xec, 0xef, 0xf1));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(0xb0, 0xbe, 0xc5);
    p.setPen(QPen(line, 3));
    p.setBrush(Qt::NoBrush);
    // The inset is half the pen width, so the frame lies entirely within the picture: at 160 x 120
    // the rectangle is 157 x 117 and its outer edge meets the border.
    p.drawRect(QRectF(1.5, 1.5, width - 3, height - 3));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    const double w = width, h = height;
    // Positions follow both sides of the picture, but both radii are taken from the height, so the
    // sun stays round at any aspect ratio. At a height of 120 the radius is 10.8.
    p.drawEllipse(QPointF(w * 0.68, h * 0.32), h * 0.09, h * 0.09);
    p.drawPolygon(QPolygonF{{w * 0.18, h * 0.78}, {w * 0.4, h * 0.44}, {w * 0.56, h * 0.64}, {w * 0.66, h * 0.54},
                            {w * 0.82, h * 0.78}});
    p.end();
    return img;
}

// An attached picture file: a page with a folded corner and a landscape.
QImage pictureFileImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    p.setPen(QPen(QColor(0x90, 0xa4, 0xae), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{{22, 6}, {64, 6}, {82, 24}, {82, 94}, {22, 94}});
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    // The triangle fills the corner that the page outline leaves out between (64, 6) and (82, 24).
    // It keeps the page's pen, so the fold is outlined as well.
    p.drawPolygon(QPolygonF{{64, 6}, {64, 24}, {82, 24}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x6d, 0x77));
    p.drawRoundedRect(QRectF(30, 40, 44, 40), 4, 4);
    p.setBrush(QColor(0xff, 0xb3, 0x00));
    p.drawEllipse(QPointF(62, 50), 5, 5);
    p.setBrush(QColor(0x2e, 0x9d, 0x4f));
    p.drawPolygon(QPolygonF{{30, 80}, {46, 56}, {58, 70}, {64, 64}, {74, 80}});
    p.end();
    return img;
}

// An attached PDF document: a page with a folded corner and a red band.
QImage pdfImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    QPainterPath page;
    page.moveTo(22, 6);
    page.lineTo(64, 6);
    page.lineTo(82, 24);
    page.lineTo(82, 94);
    page.lineTo(22, 94);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x90, 0xa4, 0xae), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawPolygon(QPolygonF{{64, 6}, {64, 24}, {82, 24}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    // The band starts at x 10 and so sticks out past the left page edge at x 22. The white text
    // uses the same rectangle, and the two must be moved together.
    p.drawRoundedRect(QRectF(10, 50, 62, 26), 4, 4);
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(19);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(10, 50, 62, 26), Qt::AlignCenter, QStringLiteral("PDF"));
    p.end();
    return img;
}

// Shared base of the badge pictures: it draws the rounded square, then lets the glyph paint on top
// through a G. A glyph gets the full 100 x 100 grid and needs to know nothing about the picture
// size or the margin.
QImage badgeImage(int size, const Palette& pal, const Glyph& glyph) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared; otherwise the corners outside the
    // rounded square would show leftovers.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    const QRectF box(3, 3, 94, 94);
    if (pal.border.isValid())
        p.setPen(QPen(pal.border, 2.5));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(pal.badge);
    p.drawRoundedRect(box, 22, 22);
    // The glyph keeps a margin inside the rounded square.
    p.translate(50, 50);
    // The three calls shrink the grid around its centre: a coordinate x ends up at 50 + (x - 50) x
    // 0.86, so 0 goes to 7 and 100 to 93. Without the two translations the glyph would shrink
    // towards the upper left corner.
    p.scale(0.86, 0.86);
    p.translate(-50, -50);
    glyph(G{p, pal});
    // The painter is ended by hand because it would otherwise still be active on the image while
    // the image is being returned.
    p.end();
    return img;
}

// The home-slot pictures are drawn in panels.cpp.

// A second logo of the account's prints (a certification): a seal with a
// leaf, in green.
QImage sealImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    const QColor green(0x2e, 0x7d, 0x32);
    QPainterPath seal;
    for (int i = 0; i < 24; ++i) {
        const double a = qDegreesToRadians(i * 15.0);
        // Even points lie at radius 46 and odd ones at 40, so 24 points make 12 teeth. The number
        // of points has to stay even, or two points of equal radius would meet where the outline
        // closes.
        const double r = i % 2 ? 40 : 46;
        const QPointF pt(50 + r * std::cos(a), 50 + r * std::sin(a));
        if (i == 0)
            seal.moveTo(pt);
        else
            seal.lineTo(pt);
    }
    seal.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPath(seal);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 50), 32, 32);
    QPainterPath leaf;
    leaf.moveTo(36, 68);
    leaf.cubicTo(32, 44, 48, 30, 68, 28);
    leaf.cubicTo(70, 52, 56, 66, 36, 68);
    leaf.closeSubpath();
    p.setBrush(green);
    p.drawPath(leaf);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 64), QPointF(62, 36));
    p.end();
    return img;
}

// The login's marks: a green tick and a red cross on a disc.
QImage markImage(int size, bool ok) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    p.setPen(Qt::NoPen);
    // The disc is filled without a pen, and the white pen is set afterwards for the mark alone, so
    // the disc has no outline.
    p.setBrush(ok ? QColor(0x2e, 0x9d, 0x4f) : QColor(0xd3, 0x2f, 0x2f));
    p.drawEllipse(QPointF(50, 50), 46, 46);
    p.setPen(QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ok) {
        p.drawPolyline(QPolygonF{{28, 52}, {43, 67}, {72, 36}});
    } else {
        p.drawLine(QPointF(33, 33), QPointF(67, 67));
        p.drawLine(QPointF(67, 33), QPointF(33, 67));
    }
    p.end();
    return img;
}

// The program's own icon (application and windows): a bunch of grapes
// under a vine leaf on the teal of the highlighted tiles.
QImage appIconImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    // The gradient runs in grid coordinates and is scaled with the painter, so it spans the whole
    // height at any picture size.
    QLinearGradient ground(0, 0, 0, 100);
    ground.setColorAt(0, QColor(0x00, 0x83, 0x8f));
    ground.setColorAt(1, QColor(0x00, 0x4d, 0x55));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 22, 22);
    // Stalk and leaf.
    p.setPen(QPen(QColor(0x8d, 0x6e, 0x63), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 30), QPointF(54, 14));
    QPainterPath leaf;
    leaf.moveTo(54, 22);
    leaf.cubicTo(62, 8, 80, 8, 86, 16);
    leaf.cubicTo(80, 30, 64, 32, 54, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7c, 0xc5, 0x76));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(0x38, 0x8e, 0x3c), 2));
    p.drawLine(QPointF(56, 22), QPointF(80, 15));
    // The grapes, rows of 4, 3, 2, 1.
    const QColor berry(0xab, 0x47, 0xbc);
    const QColor shine(0xff, 0xfb, 0xf0);
    const double r = 8.2;
    int row = 0;
    for (int n : {4, 3, 2, 1}) {
        const double y = 38 + row * 14.5;
        // The row is centred on x 50 with berries one diameter apart. For n = 4 the centres start
        // at 25.4 and for n = 3 at 33.6, half a berry further in. Rows are 14.5 apart, less than
        // the diameter of 16.4, so they nest, and a later row overlaps the one above.
        const double x0 = 50 - (n - 1) * r;
        for (int i = 0; i < n; ++i) {
            const QPointF c(x0 + i * 2 * r, y);
            p.setPen(QPen(QColor(0x4a, 0x14, 0x8c), 1.6));
            p.setBrush(berry);
            p.drawEllipse(c, r, r);
            p.setPen(Qt::NoPen);
            p.setBrush(shine);
            p.drawEllipse(c + QPointF(-3, -3), 1.8, 1.8);
        }
        ++row;
    }
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is being constructed, so the variable
    // must be set before that. The offscreen plugin lets the tool run without a display, as in a
    // build, and a value already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program's own name, so two entries are needed. A missing folder
    // gives exit code 2, a failed write gives 1, and further arguments are ignored.
    if (args.size() < 2) {
        std::fputs("uso: iconmaker <cartella>\n", stderr);
        return 2;
    }
    QDir out(args[1]);
    // The path "." stands for the output folder itself, which is created along with any missing
    // parents. If that does not succeed, the first save stops the run.
    out.mkpath(QStringLiteral("."));
    const int tileSize = 64;
    int written = 0;
    // The first picture that cannot be written ends the program with code 1, and files written
    // before it remain in the folder. The counter goes up after a successful write.
    auto save = [&](const QImage& img, const QString& name) {
        if (!img.save(out.filePath(name), "PNG")) {
            std::fprintf(stderr, "impossibile scrivere %s\n", qPrintable(name));
            std::exit(1);
        }
        ++written;
    };
    // The styles drawn for every glyph. R and X are left out because main asks for them by name
    // where a picture needs them.
    const QString letters = QStringLiteral("NBOGV");
    for (const auto& [id, glyph] : glyphs()) {
        for (QChar l : letters)
            save(badgeImage(tileSize, palettes().at(l), glyph), id + QLatin1Char('_') + l + QStringLiteral(".png"));
    }
    // The modules an operator may not use (the module rights), grey.
    for (int module = 100; module <= 112; ++module) {
        const QString id = QString::number(module);
        // The check lets a module number without a glyph be skipped; at() would throw for it.
        if (glyphs().count(id))
            save(badgeImage(tileSize, palettes().at(QLatin1Char('X')), glyphs().at(id)), id + QStringLiteral("_OFF.png"));
    }
    for (QChar l : letters)
        save(badgeImage(tileSize, palettes().at(l), kPlay), QString(l) + QStringLiteral("Play.png"));
    save(badgeImage(tileSize, palettes().at(QLatin1Char('R')), kStop), QStringLiteral("RStop.png"));
    // The verdict beside a treatment check, small.
    save(badgeImage(16, palettes().at(QLatin1Char('V')), kTick), QStringLiteral("210_16_V.png"));
    save(badgeImage(16, palettes().at(QLatin1Char('R')), kCross), QStringLiteral("211_16_R.png"));
    // The hover pictures repeat the normal ones with a ring on top, so a change to kPlay or kStop
    // reaches both.
    for (QChar l : letters)
        save(ringed(badgeImage(tileSize, palettes().at(l), kPlay)), QString(l) + QStringLiteral("Play_SEL.png"));
    save(ringed(badgeImage(tileSize, palettes().at(QLatin1Char('R')), kStop)), QStringLiteral("RStop_SEL.png"));
    // The company's switches.
    save(switchImage(48, kFito, true), QStringLiteral("FITO_ON.png"));
    save(switchImage(48, kFito, false), QStringLiteral("FITO_OFF.png"));
    save(switchImage(48, kIva, true), QStringLiteral("IVA_ON.png"));
    save(switchImage(48, kIva, false), QStringLiteral("IVA_OFF.png"));
    // The check flags of the shared image list: passed, failed, not checked.
    save(badgeImage(20, palettes().at(QLatin1Char('V')), kTick), QStringLiteral("Lista_01.png"));
    save(badgeImage(20, palettes().at(QLatin1Char('R')), kCross), QStringLiteral("Lista_10.png"));
    // A glyph that draws nothing leaves the plain grey badge with its border.
    save(badgeImage(20, palettes().at(QLatin1Char('X')), [](const G&) {}), QStringLiteral("Lista_18.png"));
    // The grids' document marks of the same list: none stored, a PDF,
    // another file.
    save(badgeImage(20, palettes().at(QLatin1Char('X')), kCross), QStringLiteral("Lista_00.png"));
    save(pdfImage(20), QStringLiteral("Lista_04.png"));
    // Organic, conventional, integrated production and a note.
    save(badgeImage(20, palettes().at(QLatin1Char('V')), letterGlyph(QLatin1Char('B'))), QStringLiteral("Lista_02.png"));
    save(badgeImage(20, palettes().at(QLatin1Char('X')), letterGlyph(QLatin1Char('C'))), QStringLiteral("Lista_03.png"));
    save(badgeImage(20, palettes().at(QLatin1Char('O')), letterGlyph(QLatin1Char('S'))), QStringLiteral("Lista_08.png"));
    save(badgeImage(20, palettes().at(QLatin1Char('G')), letterGlyph(QLatin1Char('N'))), QStringLiteral("Lista_19.png"));
    save(pictureFileImage(20), QStringLiteral("Lista_09.png"));
    save(badgeImage(20, palettes().at(QLatin1Char('O')), kFarmhouse), QStringLiteral("Lista_16.png"));
    save(badgeImage(64, palettes().at(QLatin1Char('V')), kOrganicSource), QStringLiteral("FonteBio.png"));
    save(badgeImage(64, palettes().at(QLatin1Char('O')), kMinistrySource), QStringLiteral("FonteMinistero.png"));
    save(markerImage(64, 10), QStringLiteral("HL.png"));
    save(emptyPictureImage(160, 120), QStringLiteral("Img0.png"));
    save(pdfImage(64), QStringLiteral("Pdf130.png"));
    // Any other attached file is shown by an icon file.
    if (!pictureFileImage(64).save(out.filePath(QStringLiteral("img.ico")), "ICO")) {
        // The icon does not go through save, which writes PNG, so it needs its own error message
        // and its own step of the counter below. Writing ICO relies on Qt's image plugin for that
        // format.
        std::fputs("impossibile scrivere img.ico\n", stderr);
        return 1;
    }
    ++written;
    save(sealImage(128), QStringLiteral("FSCLogo.png"));
    // A failed check shows the alert picture in red.
    save(badgeImage(tileSize, palettes().at(QLatin1Char('R')), glyphs().at(QStringLiteral("108"))),
         QStringLiteral("108_R.png"));
    // The names from panels() go into the file names unchanged, so they have to be unique: a
    // repeated name would overwrite the earlier picture and still be counted.
    for (const auto& [name, panel] : panels())
        save(panelImage(64, panel), QStringLiteral("IMGH_") + name + QStringLiteral(".png"));
    save(markImage(48, true), QStringLiteral("Ok.png"));
    save(markImage(48, false), QStringLiteral("Ko.png"));
    // The home page's state marks go by these names.
    save(markImage(48, true), QStringLiteral("OK.png"));
    // These two names differ from Ok.png and Ko.png in case alone. On a file system that ignores
    // case they replace those files with identical pictures, so both pairs must keep the same size
    // and look.
    save(markImage(48, false), QStringLiteral("KO.png"));
    save(appIconImage(256), QStringLiteral("Calverra.png"));
    // The number counts successful writes, so it can exceed the number of files in the folder when
    // two names fall together.
    QTextStream(stdout) << written << " immagini in " << out.absolutePath() << Qt::endl;
    return 0;
}
