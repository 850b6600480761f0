#include "Styles.h"
#include "toolkit/window/HintTimings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <atomic>

#include "toolkit/grids/ColorNames.h"

namespace orv::styles {

namespace {

struct Def {
    const char* name;
    bool dark;
    const char *window, *base, *text, *button, *buttonText, *accent, *accentText, *rail, *railHover, *status,
        *statusText, *border;
};

// Light styles keep dark text on pale grounds, dark styles the reverse; each
// has one accent colour for selections, default buttons and group titles.
const Def kDefs[] = {
    {"Windows", false, "#f0f0f0", "#ffffff", "#1a1a1a", "#e5e5e5", "#1a1a1a", "#0078d7", "#ffffff", "#d9dde2",
     "#c4ccd6", "#e5e5e5", "#1a1a1a", "#adadad"},
    {"Silver", false, "#e9ebee", "#ffffff", "#22262b", "#dde1e6", "#22262b", "#5f7487", "#ffffff", "#c6ccd4",
     "#b1b9c4", "#d3d8de", "#22262b", "#a9b2bc"},
    {"Onyx Blue", true, "#283040", "#1d2330", "#e4e9f1", "#364057", "#e4e9f1", "#3d8bfd", "#ffffff", "#181d27",
     "#2a3550", "#181d27", "#b8c4d6", "#46516a"},
    {"Glow", true, "#22252a", "#191b1f", "#e6e8ea", "#31353c", "#e6e8ea", "#00bfa5", "#0d1f1c", "#141619",
     "#1f3b37", "#141619", "#9fe8dc", "#3d434b"},
    {"Carbon", true, "#2b2b2b", "#1e1e1e", "#e2e2e2", "#3b3b3b", "#e2e2e2", "#f08c00", "#1e1e1e", "#191919",
     "#3a2f1f", "#191919", "#d6d6d6", "#4a4a4a"},
    {"Sky", false, "#eaf4fb", "#ffffff", "#16324c", "#d6e9f7", "#16324c", "#2b8ad8", "#ffffff", "#c3def2",
     "#a9cfee", "#d6e9f7", "#16324c", "#9cc3e2"},
    {"Luna", false, "#ece9d8", "#ffffff", "#1b1b1b", "#f4f2e8", "#1b1b1b", "#316ac5", "#ffffff", "#3a6ea5",
     "#5586c0", "#d8d4bf", "#1b1b1b", "#a7a38c"},
    {"Amakrits", true, "#38332f", "#2a2623", "#efe6da", "#4a433d", "#efe6da", "#c98b4b", "#1f1a16", "#221e1b",
     "#4a3a2a", "#221e1b", "#d9c9b4", "#564d45"},
    {"Aqua Graphite", false, "#e6e7e9", "#ffffff", "#1f2226", "#f3f4f5", "#1f2226", "#6d7b88", "#ffffff", "#a3acb5",
     "#8f9aa5", "#d0d3d7", "#1f2226", "#a6acb3"},
    {"Auric", true, "#2d2d32", "#222226", "#f1ead3", "#3c3c43", "#f1ead3", "#d4a537", "#1c1c1f", "#1b1b1f",
     "#3d3421", "#1b1b1f", "#e2d3a4", "#4b4b53"},
    {"Charcoal Dark Slate", true, "#2e3336", "#24282a", "#dce3e6", "#3a4245", "#dce3e6", "#5b90aa", "#ffffff",
     "#1d2022", "#2e3d45", "#1d2022", "#b6c6ce", "#465056"},
    {"Light", false, "#f7f7f8", "#ffffff", "#202124", "#ffffff", "#202124", "#0a84ff", "#ffffff", "#ececef",
     "#dadce3", "#ececef", "#202124", "#c9ccd2"},
};

Scheme fromDef(const Def& d) {
    Scheme s;
    s.name = QString::fromUtf8(d.name);
    s.dark = d.dark;
    s.window = QColor(QLatin1String(d.window));
    s.base = QColor(QLatin1String(d.base));
    s.text = QColor(QLatin1String(d.text));
    s.button = QColor(QLatin1String(d.button));
    s.buttonText = QColor(QLatin1String(d.buttonText));
    s.accent = QColor(QLatin1String(d.accent));
    s.accentText = QColor(QLatin1String(d.accentText));
    s.rail = QColor(QLatin1String(d.rail));
    s.railHover = QColor(QLatin1String(d.railHover));
    s.status = QColor(QLatin1String(d.status));
    s.statusText = QColor(QLatin1String(d.statusText));
    s.border = QColor(QLatin1String(d.border));
    return s;
}

QString hex(const QColor& c) { return c.name(QColor::HexRgb); }

// The accent as a ground for the accent's text (the selection bar, the
// default button, the chosen menu item): the same hue, darker or lighter
// until the text reads on it, a little above the least as thin letters
// paint lighter than their colour.
QColor accentGround(const Scheme& s) {
    QColor bar = s.accent;
    const bool lightText = s.accentText.lightnessF() > bar.lightnessF();
    for (int i = 0; i < 40 && contrastRatio(s.accentText, bar) < 5.0; ++i)
        bar = lightText ? bar.darker(106) : bar.lighter(106);
    return bar;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

// The tick of a checked box, drawn once per colour into the cache folder
// (style sheets take pictures by file name). Empty when it cannot be written.
QString checkMarkFile(const QColor& color) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/orvantia");
    const QDir dir(base + QStringLiteral("/style"));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("check-%1.png").arg(color.name(QColor::HexRgb).mid(1)));
    if (QFile::exists(path))
        return path;
    QImage img(28, 28, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(6.5, 14.5);
    tick.lineTo(11.5, 19.5);
    tick.lineTo(21.5, 8.5);
    p.drawPath(tick);
    p.end();
    return img.save(path, "PNG") ? path : QString();
}

std::atomic<bool> g_directCells{true};
std::atomic<quint64> g_directCellCount{0};

// A cell text that lays out on one line: no line or paragraph break and no
// other control character.
bool oneLineText(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

// A table's cell of one text only: no check box or picture, left to right,
// its text taking the whole cell (the decoration shown selected).
bool plainCell(const QStyleOptionViewItem& o) {
    return !(o.features & ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate |
                            QStyleOptionViewItem::WrapText)) &&
           o.icon.isNull() && o.showDecorationSelected && o.direction == Qt::LeftToRight &&
           o.decorationPosition == QStyleOptionViewItem::Left;
}

// A role's colour in every colour group, the palette left shared where it
// holds that colour in each already (a cell's palette changed is a copy).
void setInEveryGroup(QPalette& p, QPalette::ColorRole role, const QColor& colour) {
    const QBrush brush(colour);
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        if (p.brush(g, role) != brush) {
            p.setColor(role, colour);
            return;
        }
}

// Fusion with hints that come up after the program's pause.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    ~ProgramStyle() override { delete m_box; }
    // A grid's check box is the program's check box, drawn by the style
    // sheet's rules for one in every style, on a stand-in box that is never
    // shown (the rules of a focused box aside: a cell's focus is its frame).
    // The sheet has no rule of its own for the grids' boxes: with one, Qt
    // draws every cell of every grid twice, first for the box it may hold.
    // The cell keeps the room Fusion gives a box (its text where it was);
    // the box takes the sheet's size where the sheet put it: at the same
    // side of its room, centred on the row.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorItemViewItemCheck) {
            if (const QCheckBox* box = standInBox()) {
                const QSize room(pixelMetric(PM_IndicatorWidth, option, widget),
                                 pixelMetric(PM_IndicatorHeight, option, widget));
                const QSize size(QApplication::style()->pixelMetric(PM_IndicatorWidth, nullptr, box),
                                 QApplication::style()->pixelMetric(PM_IndicatorHeight, nullptr, box));
                const QRect& r = option->rect;
                const int wider = size.width() - room.width();
                QStyleOptionButton b;
                b.QStyleOption::operator=(*option);
                b.rect = QRect(option->direction == Qt::RightToLeft ? r.x() - wider : r.x(),
                               r.y() - (size.height() - room.height()) / 2, size.width(), size.height());
                b.state &= ~State_HasFocus;
                QApplication::style()->drawPrimitive(PE_IndicatorCheckBox, &b, painter, box);
                return;
            }
        }
        // A grid's current cell shows its focus as a frame only: Fusion
        // fills it with a tint of the accent, which darkens the ground the
        // cell's text was made readable on (4.2:1 where the rest reads 4.5).
        if (element == PE_FrameFocusRect && (option->state & State_Item)) {
            const bool selected = option->state & State_Selected;
            QColor frame = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
            if (selected)
                frame.setAlpha(140);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return hintTimings().showMs >= 0 ? hintTimings().showMs : 100;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
    // A colour a list gives its text (a company's, a warning's red) stays
    // readable on the cell's ground, light or dark, in every style: the same
    // hue, lighter or darker as the ground needs.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem) {
            if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
                QStyleOptionViewItem o(*v);
                // A list's own ground (set by a style sheet) comes as its
                // Base; the style's alternate rows count only beside a like one.
                const QColor base = o.palette.color(QPalette::Base);
                const QColor alternate = o.palette.color(QPalette::AlternateBase);
                const QColor ground = o.backgroundBrush.style() == Qt::SolidPattern ? o.backgroundBrush.color()
                                      : o.features.testFlag(QStyleOptionViewItem::Alternate) &&
                                              contrastRatio(alternate, base) < 1.5
                                          ? alternate
                                          : base;
                setInEveryGroup(o.palette, QPalette::Text, readableOn(o.palette.color(QPalette::Text), ground));
                // (On the selection bar a little above the least: thin
                // letters paint lighter than their colour.)
                setInEveryGroup(o.palette, QPalette::HighlightedText,
                                readableOn(o.palette.color(QPalette::HighlightedText),
                                           o.palette.color(QPalette::Highlight), 5.0));
                if (!g_directCells || !drawPlainCell(o, painter, widget))
                    QProxyStyle::drawControl(element, &o, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // A grid's plain text cell (one line that fits, no check box, picture,
    // focus frame or editor; a table's, whose text takes the whole cell)
    // drawn as Qt's common style draws it, with one text layout: Qt lays the
    // text out to place a check box, a picture and the text it then does not
    // need, again to elide it, and again to draw it.
    // The same steps in the same order on the same option: the same pixels.
    // Any other cell (and a text to elide) is left to Qt, untouched.
    bool drawPlainCell(const QStyleOptionViewItem& o, QPainter* p, const QWidget* widget) const {
        if (!plainCell(o) || (o.state & (QStyle::State_HasFocus | QStyle::State_Editing)) || !oneLineText(o.text))
            return false;
        // The text takes the whole cell (no check box, no picture, the
        // decoration shown selected), less the focus frame's margin.
        const int margin = proxy()->pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = o.rect.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        // A text that wraps is drawn here only when it takes one line.
        textOption.setWrapMode(o.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                           : QTextOption::ManualWrap);
        textOption.setTextDirection(o.direction);
        textOption.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
        QTextLayout layout(o.text, o.font);
        QPointF at;
        if (!o.text.isEmpty()) {
            layout.setTextOption(textOption);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(textRect.width());
                line.setPosition(QPointF(0, 0));
            }
            layout.endLayout();
            if (layout.lineCount() != 1)
                return false;
            const QTextLine line = layout.lineAt(0);
            // A text wider than its room is elided by Qt's own code.
            if (line.naturalTextWidth() > textRect.width())
                return false;
            const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                                     layout.boundingRect().size().toSize(), textRect);
            // A line taller than the cell is cut as Qt's code cuts it.
            if (line.height() + placed.top() <= textRect.top() || placed.height() > textRect.height())
                return false;
            at = QPointF(textRect.x(), placed.top());
        }
        p->save();
        // The cell's clip within any the painter has: Qt's region of the two,
        // without making it.
        p->setClipRect(o.rect, Qt::IntersectClip);
        // Qt's common style fills a cell's ground only when it is selected
        // or has a ground of its own; Fusion works its frame colours out
        // first at every primitive.
        if ((o.state & QStyle::State_Selected) || o.backgroundBrush.style() != Qt::NoBrush)
            proxy()->drawPrimitive(PE_PanelItemViewItem, &o, p, widget);
        if (!o.text.isEmpty()) {
            QPalette::ColorGroup cg = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (cg == QPalette::Normal && !(o.state & QStyle::State_Active))
                cg = QPalette::Inactive;
            p->setPen(o.palette.color(cg, o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                           : QPalette::Text));
            layout.draw(p, at);
        }
        p->restore();
        g_directCellCount.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // The places of a plain cell's parts as Qt's common style works them
    // out, without laying its text out: no check box (an empty box at the
    // origin), no picture (an empty box placed by the decoration's alignment
    // in a strip of no width at the cell's left), the text and its focus
    // frame the whole cell. The style sheet over this style asks them four
    // times a cell.
    QRect subElementRect(SubElement e, const QStyleOption* option, const QWidget* widget) const override {
        if (g_directCells && (e == SE_ItemViewItemCheckIndicator || e == SE_ItemViewItemDecoration ||
                              e == SE_ItemViewItemText || e == SE_ItemViewItemFocusRect)) {
            if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(option); v && plainCell(*v)) {
                if (e == SE_ItemViewItemCheckIndicator)
                    return QRect(0, 0, 0, 0);
                if (e == SE_ItemViewItemDecoration)
                    return alignedRect(v->direction, v->decorationAlignment, QSize(0, 0),
                                       QRect(v->rect.x(), v->rect.y(), 0, v->rect.height()));
                return v->rect;
            }
        }
        return QProxyStyle::subElementRect(e, option, widget);
    }
    // The same for the captions of labels, boxes and buttons that a window
    // colours itself ("ATTIVA" in yellow, a warning in dark red): readable on
    // the ground their palette gives them.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        QPalette::ColorRole groundRole = QPalette::NoRole;
        if (textRole == QPalette::WindowText)
            groundRole = QPalette::Window;
        else if (textRole == QPalette::Text)
            groundRole = QPalette::Base;
        else if (textRole == QPalette::ButtonText)
            groundRole = QPalette::Button;
        if (!enabled || groundRole == QPalette::NoRole) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        const QColor colour = pal.color(textRole);
        // A little above the least, as thin letters paint lighter than their colour.
        const QColor shown = readableOn(colour, pal.color(groundRole), 5.0);
        if (shown == colour) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        QPalette p(pal);
        p.setColor(textRole, shown);
        QProxyStyle::drawItemText(painter, rect, flags, p, enabled, text, textRole);
    }

private:
    // The stand-in check box, when a style sheet lies over this style (with
    // none, the grids' boxes are Fusion's own).
    const QCheckBox* standInBox() const {
        if (QApplication::style() == this || qApp->styleSheet().isEmpty())
            return nullptr;
        if (!m_box) {
            m_box = new QCheckBox;
            m_box->setObjectName(QStringLiteral("orvGridCheckBox"));
            m_box->setAttribute(Qt::WA_DontShowOnScreen);
        }
        return m_box;
    }
    mutable QCheckBox* m_box = nullptr;
};

} // namespace

QStringList names() {
    QStringList l;
    for (const Def& d : kDefs)
        l << QString::fromUtf8(d.name);
    return l;
}

QString defaultName() { return QStringLiteral("Onyx Blue"); }

Scheme scheme(const QString& name) {
    const QString n = name.trimmed();
    for (const Def& d : kDefs)
        if (n.compare(QString::fromUtf8(d.name), Qt::CaseInsensitive) == 0)
            return fromDef(d);
    return scheme(defaultName());
}

QPalette palette(const Scheme& s) {
    QPalette p;
    const QColor light = s.dark ? s.button.lighter(135) : QColor(Qt::white);
    const QColor mid = mix(s.window, s.text, 0.35);
    const QColor dark = s.dark ? s.window.darker(160) : s.window.darker(135);
    const QColor disabled = mix(s.window, s.text, 0.45);
    p.setColor(QPalette::Window, s.window);
    p.setColor(QPalette::WindowText, s.text);
    p.setColor(QPalette::Base, s.base);
    p.setColor(QPalette::AlternateBase, mix(s.base, s.window, 0.6));
    p.setColor(QPalette::Text, s.text);
    p.setColor(QPalette::Button, s.button);
    p.setColor(QPalette::ButtonText, s.buttonText);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, accentGround(s));
    p.setColor(QPalette::HighlightedText, s.accentText);
    p.setColor(QPalette::ToolTipBase, s.dark ? s.base : QColor(0xff, 0xfd, 0xe7));
    p.setColor(QPalette::ToolTipText, s.text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Link, s.accent);
    p.setColor(QPalette::LinkVisited, s.accent.darker(120));
    p.setColor(QPalette::Light, light);
    p.setColor(QPalette::Midlight, mix(s.button, light, 0.5));
    p.setColor(QPalette::Mid, mid);
    p.setColor(QPalette::Dark, dark);
    p.setColor(QPalette::Shadow, s.dark ? QColor(0, 0, 0) : dark.darker(140));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, s.window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, mid);
    return p;
}

QString styleSheet(const Scheme& s) {
    const QString groupBorder = hex(mix(s.window, s.border, 0.8));
    const QString buttonHover = hex(mix(s.button, s.accent, 0.18));
    const QString buttonPressed = hex(mix(s.button, s.accent, 0.32));
    // The default button under the pointer: its ground a shade further from its text.
    const QColor ground = accentGround(s);
    const QString accentHover =
        hex(s.accentText.lightnessF() > ground.lightnessF() ? ground.darker(112) : ground.lighter(112));
    const QColor panelColour = s.dark ? s.window.lighter(112) : mix(s.window, s.base, 0.55);
    const QString panel = hex(panelColour);
    // Group titles and the chosen tab in the accent's hue, lighter or darker
    // as the ground needs to read them.
    const QString title = hex(readableOn(readableOn(s.accent, s.window), panelColour));
    QString css = QStringLiteral(
        "QToolTip { color: %TEXT%; background: %TIPBG%; border: 1px solid %BORDER%; padding: 3px 6px; }"
        "QPushButton { background: %BUTTON%; color: %BUTTONTEXT%; border: 1px solid %BORDER%; border-radius: 4px;"
        " padding: 5px 14px; min-height: 18px; }"
        "QPushButton[orvSegno=\"true\"] { padding: 0px 2px; min-height: 0px; }"
        "QPushButton:hover { background: %BUTTONHOVER%; border-color: %ACCENT%; }"
        "QPushButton:pressed { background: %BUTTONPRESSED%; }"
        "QPushButton:default { background: %ACCENTGROUND%; color: %ACCENTTEXT%; border-color: %ACCENTGROUND%; }"
        "QPushButton:default:hover { background: %ACCENTHOVER%; }"
        "QPushButton:disabled { color: %DISABLED%; border-color: %GROUPBORDER%; }"
        // Where the keyboard is shows: a thicker frame, the button's size unchanged.
        "QPushButton:focus { border: 2px solid %ACCENT%; padding: 4px 13px; }"
        "QPushButton:default:focus { border-color: %TEXT%; }"
        "QPushButton[orvSegno=\"true\"]:focus { padding: 0px 1px; }"
        "QToolButton:focus { border: 2px solid %ACCENT%; border-radius: 4px; }"
        "QCheckBox::indicator:focus, QRadioButton::indicator:focus { border: 2px solid %ACCENT%; }"
        "QGroupBox { border: 1px solid %GROUPBORDER%; border-radius: 6px; margin-top: 14px; padding: 8px 6px 6px 6px;"
        " background: %PANEL%; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 4px;"
        " color: %TITLE%; font-weight: bold; }"
        "QWidget#GridPanel1 { background: %RAIL%; border-right: 1px solid %BORDER%; }"
        "QWidget#GridPanel1 QToolButton { border: none; border-radius: 6px; background: transparent; margin: 1px 2px; }"
        "QWidget#GridPanel1 QToolButton:hover { background: %RAILHOVER%; }"
        "QWidget#GridPanel1 QToolButton:focus { border: 2px solid %ACCENT%; }"
        "QStatusBar { background: %STATUS%; color: %STATUSTEXT%; border-top: 1px solid %BORDER%; }"
        "QStatusBar QLabel { color: %STATUSTEXT%; padding: 0 8px; }"
        "QMenu { background: %BASE%; color: %TEXT%; border: 1px solid %BORDER%; padding: 4px; }"
        "QMenu::item { padding: 5px 22px 5px 18px; border-radius: 3px; }"
        "QMenu::item:selected { background: %ACCENTGROUND%; color: %ACCENTTEXT%; }"
        "QMenu::item:disabled { color: %DISABLED%; }"
        "QMenu::separator { height: 1px; background: %GROUPBORDER%; margin: 4px 6px; }"
        "QTabWidget::pane { border: 1px solid %GROUPBORDER%; border-radius: 4px; top: -1px; }"
        "QTabBar::tab { background: %BUTTON%; color: %BUTTONTEXT%; border: 1px solid %GROUPBORDER%; padding: 5px 12px;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; margin-right: 2px; }"
        "QTabBar::tab:selected { background: %PANEL%; border-bottom-color: %PANEL%; color: %TITLE%; }"
        "QHeaderView::section { background: %BUTTON%; color: %BUTTONTEXT%; border: none;"
        " border-right: 1px solid %GROUPBORDER%; border-bottom: 1px solid %GROUPBORDER%; padding: 4px 6px; }"
        "QTableView { gridline-color: %GROUPBORDER%; selection-background-color: %ACCENTGROUND%;"
        " selection-color: %ACCENTTEXT%; }"
        // A figure the window works out: on the panel ground, in the text's colour.
        "QLineEdit[orvComputedFigure=\"true\"] { background: %PANEL%; color: %TEXT%; }"
        "QFrame#gbInfo { background: %PANEL%; border: 1px solid %GROUPBORDER%; border-radius: 6px; }"
        "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %STRONGBORDER%;"
        " border-radius: 3px; background: %BASE%; }"
        "QCheckBox::indicator:hover { border-color: %ACCENT%; }"
        "QCheckBox::indicator:checked { background: %ACCENT%;"
        " border-color: %ACCENT%; image: url(%CHECK%); }"
        "QRadioButton::indicator { width: 14px; height: 14px; border: 1px solid %STRONGBORDER%; border-radius: 8px;"
        " background: %BASE%; }"
        "QRadioButton::indicator:hover { border-color: %ACCENT%; }"
        "QRadioButton::indicator:checked { border-color: %ACCENT%; background: qradialgradient(cx:0.5, cy:0.5,"
        " radius:0.5, fx:0.5, fy:0.5, stop:0 %ACCENT%, stop:0.45 %ACCENT%, stop:0.55 %BASE%, stop:1 %BASE%); }");
    const QList<QPair<QString, QString>> vars = {
        {QStringLiteral("%TEXT%"), hex(s.text)},
        {QStringLiteral("%TITLE%"), title},
        {QStringLiteral("%TIPBG%"), hex(s.dark ? s.base : QColor(0xff, 0xfd, 0xe7))},
        {QStringLiteral("%BORDER%"), hex(s.border)},
        {QStringLiteral("%BUTTONTEXT%"), hex(s.buttonText)},
        {QStringLiteral("%BUTTONHOVER%"), buttonHover},
        {QStringLiteral("%BUTTONPRESSED%"), buttonPressed},
        {QStringLiteral("%BUTTON%"), hex(s.button)},
        {QStringLiteral("%ACCENTTEXT%"), hex(s.accentText)},
        {QStringLiteral("%ACCENTGROUND%"), hex(accentGround(s))},
        {QStringLiteral("%ACCENTHOVER%"), accentHover},
        {QStringLiteral("%ACCENT%"), hex(s.accent)},
        {QStringLiteral("%DISABLED%"), hex(mix(s.window, s.text, 0.45))},
        {QStringLiteral("%GROUPBORDER%"), groupBorder},
        {QStringLiteral("%PANEL%"), panel},
        {QStringLiteral("%RAILHOVER%"), hex(s.railHover)},
        {QStringLiteral("%RAIL%"), hex(s.rail)},
        {QStringLiteral("%STATUSTEXT%"), hex(s.statusText)},
        {QStringLiteral("%STATUS%"), hex(s.status)},
        {QStringLiteral("%BASE%"), hex(s.base)},
        {QStringLiteral("%STRONGBORDER%"), hex(mix(s.border, s.text, 0.35))},
        {QStringLiteral("%CHECK%"), checkMarkFile(s.accentText)},
    };
    for (const auto& v : vars)
        css.replace(v.first, v.second);
    return css;
}

void setDirectPlainCells(bool on) { g_directCells = on; }

quint64 directPlainCells() { return g_directCellCount.load(std::memory_order_relaxed); }

void apply(const QString& name) {
    const Scheme s = scheme(name);
    // Once per application (with a sheet set, style() answers the sheet's
    // wrapper, not the style underneath), and again if another style took
    // its place (the application deletes the one it replaces).
    static QPointer<QStyle> installed;
    if (!installed) {
        installed = new ProgramStyle;
        QApplication::setStyle(installed);
    }
    QApplication::setPalette(palette(s));
    qApp->setStyleSheet(styleSheet(s));
    qApp->setProperty("orvStyleName", s.name);
}

} // namespace orv::styles
