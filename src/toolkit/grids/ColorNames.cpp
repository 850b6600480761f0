/*
 * Turns stored colour texts into colours and back, and adjusts a text colour until it can be read
 * on its background. Reading tries the "$" form, then the two name tables, then a decimal number;
 * writing looks in the standard table alone and falls back to "$" digits. The readable colour
 * rests on the contrast ratio, which is built from the luminance of both colours, and its answers
 * are kept in a map for each thread.
 */
#include "toolkit/grids/ColorNames.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <array>

namespace orv {

namespace {

struct Named {
    const char* name;
    int r, g, b;
};

// Standard colours first: they are the names written back.
constexpr std::array<Named, 20> kStandard{{
    {"clBlack", 0, 0, 0},         {"clMaroon", 128, 0, 0},     {"clGreen", 0, 128, 0},
    {"clOlive", 128, 128, 0},     {"clNavy", 0, 0, 128},       {"clPurple", 128, 0, 128},
    {"clTeal", 0, 128, 128},      {"clGray", 128, 128, 128},   {"clSilver", 192, 192, 192},
    {"clRed", 255, 0, 0},         {"clLime", 0, 255, 0},       {"clYellow", 255, 255, 0},
    {"clBlue", 0, 0, 255},        {"clFuchsia", 255, 0, 255},  {"clAqua", 0, 255, 255},
    {"clWhite", 255, 255, 255},   {"clMoneyGreen", 192, 220, 192}, {"clSkyBlue", 166, 202, 240},
    {"clCream", 255, 251, 240},   {"clMedGray", 164, 160, 160},
}};

// Other accepted names: aliases and the desktop's system colours with their
// usual light-theme values.
constexpr std::array<Named, 34> kOther{{
    {"clLtGray", 192, 192, 192},
    {"clDkGray", 128, 128, 128},
    {"clWindowText", 0, 0, 0},
    {"clWindow", 255, 255, 255},
    {"clBtnFace", 240, 240, 240},
    {"clBtnText", 0, 0, 0},
    {"clBtnShadow", 160, 160, 160},
    {"clBtnHighlight", 255, 255, 255},
    {"clHighlight", 0, 120, 215},
    {"clHighlightText", 255, 255, 255},
    {"clGrayText", 109, 109, 109},
    {"clInfoBk", 255, 255, 225},
    {"clInfoText", 0, 0, 0},
    {"clMenu", 240, 240, 240},
    {"clMenuText", 0, 0, 0},
    {"clMenuBar", 240, 240, 240},
    {"clMenuHighlight", 51, 153, 255},
    {"clScrollBar", 200, 200, 200},
    {"clBackground", 0, 0, 0},
    {"clActiveCaption", 153, 180, 209},
    {"clInactiveCaption", 191, 205, 219},
    {"clCaptionText", 0, 0, 0},
    {"clInactiveCaptionText", 0, 0, 0},
    {"clGradientActiveCaption", 185, 209, 234},
    {"clGradientInactiveCaption", 215, 228, 242},
    {"clActiveBorder", 180, 180, 180},
    {"clInactiveBorder", 244, 247, 252},
    {"clAppWorkSpace", 171, 171, 171},
    {"clWindowFrame", 100, 100, 100},
    {"cl3DDkShadow", 105, 105, 105},
    {"cl3DLight", 227, 227, 227},
    {"clHotLight", 0, 102, 204},
    {"clDefault", 0, 0, 0},
    {"clNone", 0, 0, 0},
}};

// Red sits in the lowest byte: 0x13458B gives red 0x8B (139), green 0x45 (69) and blue 0x13 (19).
QColor fromBgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

} // namespace

QColor colorFromName(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    // Each return below goes through here, so ok always agrees with the validity of the colour
    // handed back.
    auto done = [&](const QColor& c) {
        if (ok)
            *ok = c.isValid();
        return c;
    };
    if (t.isEmpty())
        return done({});
    if (t.startsWith(QLatin1Char('$'))) {
        const QString hex = t.mid(1);
        bool good = false;
        // A lone "$" leaves no digits and fails the conversion. The length test also refuses nine
        // or more digits whose extra ones are leading zeros.
        const quint32 v = hex.toUInt(&good, 16);
        // Eight digits carry a leading byte that must be 00 for a plain colour.
        if (!good || hex.size() > 8 || (v >> 24) != 0)
            return done({});
        return done(fromBgr(v));
    }
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        for (const Named& n : kStandard)
            if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return done(QColor(n.r, n.g, n.b));
        for (const Named& n : kOther)
            if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return done(QColor(n.r, n.g, n.b));
        // A text that starts with "cl" but is in neither table ends here and is never tried as a
        // number.
        return done({});
    }
    bool good = false;
    // Read as 64 bits so that a number too big for a colour is still parsed and then refused by
    // the range test. 255 is pure red, 16777215 is white.
    const qint64 v = t.toLongLong(&good);
    if (!good || v < 0 || v > 0xFFFFFF)
        return done({});
    return done(fromBgr(quint32(v)));
}

QString colorToName(const QColor& color) {
    if (!color.isValid())
        return {};
    // Names of the second table are not written back: clBtnFace is read as 240, 240, 240 and comes
    // out as "$F0F0F0", clWindow as "clWhite". Alpha is not compared.
    for (const Named& n : kStandard)
        if (color.red() == n.r && color.green() == n.g && color.blue() == n.b)
            return QString::fromLatin1(n.name);
    const quint32 bgr = quint32(color.blue()) << 16 | quint32(color.green()) << 8 | quint32(color.red());
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
}

namespace {
// Undoes the sRGB curve, so that the weighted sum in luminance is taken on linear light. The
// weights add up to 1: black gives 0 and white 1.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

// The order of the arguments doesn't matter, as the lighter one is always divided by the darker.
// The 0.05 keeps the divisor above zero: black and white give 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

QColor readableOnWorked(const QColor& text, const QColor& background, double ratio) {
    if (contrastRatio(text, background) >= ratio)
        return text;
    // Towards white on a dark background, towards black on a light one,
    // in small steps, so that the colour stays recognisable.
    const bool darkBackground = luminance(background) < 0.18;
    // Near luminance 0.18 both ends contrast about equally: white gives 1.05 / 0.23 = 4.57, black
    // 0.23 / 0.05 = 4.6. The end picked here therefore reaches a ratio of 4.5 on any background.
    const QColor end = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    // Each step covers a twentieth of the way from the original colour. For 128 grey on white at
    // 4.5 the ratio starts at 3.95, is 4.32 after step 1 and 4.73 after step 2, which is returned.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor c = QColor::fromRgbF(float(text.redF() + (end.redF() - text.redF()) * t),
                                          float(text.greenF() + (end.greenF() - text.greenF()) * t),
                                          float(text.blueF() + (end.blueF() - text.blueF()) * t));
        if (contrastRatio(c, background) >= ratio)
            return c;
    }
    // Reached when even the end colour falls short, as with a ratio of 7 on 128 grey, where black
    // gives about 5.3.
    return end;
}

} // namespace

QColor readableOn(const QColor& text, const QColor& background, double ratio) {
    if (!text.isValid() || !background.isValid())
        return text;
    // A grid asks this of every cell it paints, with a handful of colours:
    // each answer is worked out once (the luminances take powers).
    struct Key {
        // The ratio belongs to the key because the same pair of colours can have a different
        // answer for another ratio.
        QRgba64 text, background;
        double ratio;
        bool operator==(const Key& o) const {
            return text == o.text && background == o.background && ratio == o.ratio;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<quint64>()(quint64(k.text) * 31 + quint64(k.background)) ^ std::hash<double>()(k.ratio);
        }
    };
    // The answer, or an invalid colour where it is the text's own colour
    // (given back as the caller gave it).
    thread_local std::unordered_map<Key, QColor, KeyHash> worked;
    // The map is thread_local, so it needs no lock.
    const Key key{text.rgba64(), background.rgba64(), ratio};
    auto it = worked.find(key);
    if (it == worked.end()) {
        // Keeps the map bounded. Clearing invalidates the iterator, which is set again by the
        // emplace below.
        if (worked.size() > 4096)
            worked.clear();
        const QColor c = readableOnWorked(text, background, ratio);
        it = worked.emplace(key, c == text ? QColor() : c).first;
    }
    return it->second.isValid() ? it->second : text;
}

} // namespace orv
