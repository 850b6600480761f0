#include "ReportBoxes.h"

#include <cmath>
#include <limits>

namespace orv::reports::detail {

double ownHeight(const Element& e, const TextFit& fit) {
    if ((fit.wrapped || fit.tabbed) && e.type != Element::Type::Total)
        return std::max(e.h, fit.height + (fit.wrapped ? 0.3 * fit.lineHeight : 0));
    return e.h;
}

BandGeometry layBand(const Band& b, TextMeasure& measure, const ElementText& values, double maxHeight) {
    BandGeometry g;
    g.height = b.height;
    g.items.reserve(b.elements.size());
    QVector<double> grow;
    grow.reserve(b.elements.size());
    bool anyGrows = false;
    for (const Element& e : b.elements) {
        Placed pl;
        pl.el = &e;
        bool shown = true;
        pl.text = values(e, shown);
        if (!shown)
            continue;
        pl.box = QRectF(e.x, e.y, e.w, e.h);
        double extra = 0;
        if (drawsText(e) && !pl.text.isEmpty()) {
            pl.fit = &measure.of(e, pl.text);
            const double need = ownHeight(e, *pl.fit);
            if (need > e.h + 0.05)
                extra = need - e.h;
        }
        anyGrows = anyGrows || extra > 0;
        g.items.push_back(pl);
        grow.push_back(extra);
    }
    if (!anyGrows)
        return g;

    // Edges move down, across the whole band: an element's top by the most
    // that an element ending above it (or reaching a little into it) moved its bottom; its
    // bottom by its own growth, or by the most that an element inside it (or
    // beside it, ending level with it) moved. A rule of no height only moves.
    const int n = g.items.size();
    auto top = [&](int i) { return std::min(g.items[i].box.top(), g.items[i].box.bottom()); };
    auto bottom = [&](int i) { return std::max(g.items[i].box.top(), g.items[i].box.bottom()); };
    constexpr double eps = 1e-3;
    constexpr double kTouch = 1.0;   // mm an element above may reach into the next
    QVector<double> shiftTop(n, 0), shiftBottom(n, 0);
    for (int i = 0; i < n; ++i)
        shiftBottom[i] = grow[i];
    bool moved = true;
    for (int round = 0; moved && round < 2 * n + 2; ++round) {
        moved = false;
        for (int i = 0; i < n; ++i) {
            const bool rule = bottom(i) - top(i) < eps;
            double t = 0, b = 0;
            for (int j = 0; j < n; ++j) {
                if (j == i || shiftBottom[j] <= 0)
                    continue;
                const bool startsAbove = top(j) < top(i) - eps;
                if (rule) {
                    if (bottom(j) <= top(i) + eps && (startsAbove || bottom(j) - top(j) >= eps))
                        t = std::max(t, shiftBottom[j]);
                } else if (bottom(j) <= bottom(i) + eps && !startsAbove) {
                    b = std::max(b, shiftBottom[j]);                      // inside
                } else if (startsAbove && bottom(j) <= top(i) + kTouch && bottom(j) < bottom(i) - eps) {
                    t = std::max(t, shiftBottom[j]);                      // above (or just touching)
                } else if (startsAbove && bottom(j) <= bottom(i) + eps) {
                    b = std::max(b, shiftBottom[j]);                      // beside
                }
            }
            const double nb = rule ? t : std::max(t + grow[i], b);
            if (t > shiftTop[i] + 1e-9 || nb > shiftBottom[i] + 1e-9) {
                shiftTop[i] = std::max(shiftTop[i], t);
                shiftBottom[i] = std::max(shiftBottom[i], nb);
                moved = true;
            }
        }
    }
    double most = 0;
    for (int i = 0; i < n; ++i)
        most = std::max(most, shiftBottom[i]);
    for (int i = 0; i < n; ++i) {
        QRectF& r = g.items[i].box;
        const double h = r.height();
        r.translate(0, shiftTop[i]);
        if (h >= 0)
            r.setHeight(h + shiftBottom[i] - shiftTop[i]);
    }
    g.height = std::min(b.height + most, std::max(b.height, maxHeight));
    g.clamped = b.height + most > g.height + eps;
    return g;
}

TextLines linesOf(const Placed& pl, TextMeasure& measure) {
    DrawItem probe;
    probe.el = pl.el;
    // Where its row starts: a text keeps the place it has in a box of its
    // own height at the top of the box it moved to, not the middle or the
    // foot of a box that grew with its neighbours over pages.
    probe.mm = pl.box;
    probe.mm.setHeight(std::min(pl.box.height(), ownHeight(*pl.el, *pl.fit)));
    placeText(probe, *pl.fit);
    TextLines t;
    t.top = probe.ink.top();
    t.lines = (pl.fit->wrapped || pl.fit->tabbed) ? measure.lines(*pl.el, pl.text, *pl.fit) : QStringList{pl.text};
    t.step = pl.fit->height / std::max<qsizetype>(1, t.lines.size());
    return t;
}

BandFlow::BandFlow(const BandGeometry& g, TextMeasure& measure) : m_g(g), m_next(g.items.size(), 0) {
    for (int i = 0; i < g.items.size(); ++i)
        if (g.items[i].fit && !g.items[i].text.isEmpty())
            m_lines.insert(i, linesOf(g.items[i], measure));
}

double BandFlow::at(double y) const {
    constexpr double eps = 1e-6;
    double moved = 0;
    for (const auto& [where, by] : m_cuts)
        if (y >= where - eps)
            moved += by;
    return y + moved;
}

QHash<int, BandFlow::Shown> BandFlow::window(double hi) {
    constexpr double eps = 1e-3;
    const double lo = m_lo;
    m_lo = hi;
    // Where the band is cut: at the first line of any text that the window
    // does not hold whole though it starts inside it.
    double cut = std::numeric_limits<double>::infinity();
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const TextLines& t = it.value();
        for (int j = m_next[it.key()]; j < t.lines.size(); ++j) {
            const double top = t.top + j * t.step;
            if (at(top) + t.step <= hi + eps)
                continue;
            if (at(top) < hi - eps)
                cut = std::min(cut, top);
            break;
        }
    }
    // A line that starts at the window's top and still does not fit (taller
    // than a page) is shown cut rather than never.
    const bool tall = std::isfinite(cut) && at(cut) <= lo + kCarryGap + eps;
    QHash<int, Shown> out;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const int i = it.key();
        const TextLines& t = it.value();
        Shown sh;
        sh.first = sh.last = m_next[i];
        sh.top = at(t.top + sh.first * t.step);
        while (sh.last < t.lines.size()) {
            const double top = t.top + sh.last * t.step;
            const bool fits = at(top) + t.step <= hi + eps && top < cut - eps;
            if (!fits && !(tall && std::abs(top - cut) < eps))
                break;
            ++sh.last;
        }
        if (sh.last > sh.first) {
            out.insert(i, sh);
            m_next[i] = sh.last;
        }
    }
    if (std::isfinite(cut) && !tall)
        m_cuts.emplace_back(cut, hi + kCarryGap - at(cut));
    return out;
}

bool BandFlow::holdsMoreThanFrames(double hi) const {
    constexpr double eps = 1e-3;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        if (m_next[it.key()] < it->lines.size())
            return true;
    for (int i = 0; i < m_g.items.size(); ++i) {
        const Placed& pl = m_g.items[i];
        const QRectF r = pl.box.normalized();
        if (isText(i) || at(r.top()) < hi - eps)
            continue;
        if (pl.el->type == Element::Type::Picture || (pl.el->type == Element::Type::Rect && r.height() > eps))
            return true;
    }
    return false;
}

} // namespace orv::reports::detail
