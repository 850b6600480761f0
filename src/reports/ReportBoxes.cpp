#include "ReportBoxes.h"

namespace orv::reports::detail {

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
            if ((pl.fit->wrapped || pl.fit->tabbed) && e.type != Element::Type::Total) {
                const double need = pl.fit->height + (pl.fit->wrapped ? 0.3 * pl.fit->lineHeight : 0);
                if (need > e.h + 0.05)
                    extra = need - e.h;
            }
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
    probe.mm = pl.box;
    placeText(probe, *pl.fit);
    TextLines t;
    t.top = probe.ink.top();
    t.lines = (pl.fit->wrapped || pl.fit->tabbed) ? measure.lines(*pl.el, pl.text, *pl.fit) : QStringList{pl.text};
    t.step = pl.fit->height / std::max<qsizetype>(1, t.lines.size());
    return t;
}

QHash<int, BandFlow::Shown> BandFlow::window(double hi) {
    constexpr double eps = 1e-3;
    QHash<int, Shown> out;
    bool any = false;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const int i = it.key();
        const TextLines& t = it.value();
        Shown sh;
        sh.first = sh.last = m_next[i];
        sh.top = t.top + sh.first * t.step + m_delay[i];
        while (sh.last < t.lines.size() && t.top + (sh.last + 1) * t.step + m_delay[i] <= hi + eps)
            ++sh.last;
        if (sh.last > sh.first) {
            out.insert(i, sh);
            any = true;
        }
    }
    if (!any) {
        // A line taller than a page: shown cut rather than never.
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
            const int i = it.key();
            const double top = it->top + m_next[i] * it->step + m_delay[i];
            if (m_next[i] < it->lines.size() && top < hi - eps)
                out.insert(i, Shown{m_next[i], m_next[i] + 1, top});
        }
    }
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const int i = it.key();
        if (out.contains(i))
            m_next[i] = out[i].last;
        if (m_next[i] < it->lines.size()) {
            const double top = it->top + m_next[i] * it->step + m_delay[i];
            if (top < hi - eps)
                m_delay[i] += hi - top;
        }
    }
    return out;
}

double BandFlow::end() const {
    double most = 0;
    for (double d : m_delay)
        most = std::max(most, d);
    return m_g.height + most;
}

} // namespace orv::reports::detail
