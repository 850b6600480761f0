#pragma once
#include "Expression.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

// A print layout (".rtm" file): a JSON text that places texts, fields,
// totals, lines, rectangles and pictures in the bands of a page, with
// positions and sizes in millimetres. It is data only: the expressions it
// holds are read by the evaluator of Expression.h and can run nothing else.
//
// {
//   "format": "orvantia-report", "version": 1,
//   "name": "Riepilogo superfici", "pipeline": "dbpSuperfici",
//   "page": { "size": "A4", "orientation": "landscape", "margins": [10, 10, 10, 10] },
//   "font": { "family": "DejaVu Sans", "size": 8 },
//   "bands": { "title": {...}, "pageHeader": {...}, "detail": {...},
//              "summary": {...}, "pageFooter": {...} },
//   "groups": [ { "name": "coltura", "key": "[NOME_COLTURA]", "newPage": false,
//                 "header": {...}, "footer": {...} } ],
//   "lists": [ { "pipeline": "dbpPoderiQDC", "header": {...}, "detail": {...}, "footer": {...},
//                "groupKey": "[FIELD]", "groupFooter": {...} } ]
// }
// A list prints every row of a further pipeline after the title, before the
// first page header (the company's sites and operators above a register):
// inside its bands a field without pipeline reads the list's row.
// A band: { "height": 6, "alternateColor": "#F3F6EF", "visible": "expr", "elements": [...] }.
// An element: { "type": "text"|"field"|"expression"|"total"|"line"|"rect"|"picture",
//   "x", "y", "w", "h" (mm), "text", "field", "expr", "format", "func" (sum, count,
//   avg, min, max), "scope" (group, report, page), "group", "font" {family, size,
//   bold, italic}, "align" (left, center, right), "valign" (top, center, bottom),
//   "color", "background", "border" (mm), "pen" (mm), "fill", "wrap", "grow", "file",
//   "keepAspect", "visible" }.
// Every text shows whole: one too long for its line wraps at its spaces (as
// a "wrap" element always does) and makes its box as tall as the text
// needs, row by row; the band grows with it, the elements beside it grow
// with it and those below it move down. "grow" says so of a field that is
// expected to grow (it wraps).
namespace orv::reports {

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& msg) : std::runtime_error(msg.toStdString()), m_text(msg) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

struct FontSpec {
    QString family;       // empty: the layout's font
    double size = 0;      // points; 0: the layout's size
    std::optional<bool> bold;
    std::optional<bool> italic;
};

struct Element {
    enum class Type { Text, Field, Expression, Total, Line, Rect, Picture };
    enum class Scope { Default, Group, Report, Page };
    enum class Func { Sum, Count, Avg, Min, Max };

    Type type = Type::Text;
    double x = 0, y = 0, w = 0, h = 0;   // mm, from the band's top left corner
    QString text;                        // Text
    QString field;                       // Field, Picture
    QString exprText;                    // Expression, Total
    QString format;                      // see formatValue()
    Func func = Func::Sum;
    Scope scope = Scope::Default;
    QString group;                       // Total with scope Group: the group's name (default: the band's group)
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background;                   // invalid: none
    double border = 0;                   // mm; 0: none
    double pen = 0.2;                    // Line, Rect
    QColor fill;                         // Rect
    bool wrap = false;
    bool grow = false;                   // wrapped, and its band grows to show all of it
    QString file;                        // Picture from a file of the layouts' folder
    bool keepAspect = true;
    QString visibleText;                 // expression; empty: always

    // Compiled on load.
    Expression expr;                     // Field, Expression, Total
    Expression visible;
    QImage image;                        // Picture from file
};

struct Band {
    bool present = false;
    double height = 0;                   // mm
    QColor alternateColor;               // Detail: every other row
    QString visibleText;
    Expression visible;
    QVector<Element> elements;
};

struct Group {
    QString name;
    QString keyText;
    Expression key;
    bool newPage = false;
    Band header;
    Band footer;
};

struct ListSection {
    QString pipeline;
    Band header, detail, footer;
    // Optional: the rows' group (consecutive rows with the same key) with a
    // footer after each group, whose totals go over the group's rows.
    QString groupKeyText;
    Expression groupKey;
    Band groupFooter;
};

class ReportLayout {
public:
    static constexpr const char* kFormat = "orvantia-report";

    QString fileName;                    // as loaded (for messages)
    QString name;
    QString pipeline;                    // the main data's pipeline name
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};   // mm: left, top, right, bottom
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 8;

    Band title, pageHeader, detail, summary, pageFooter;
    QVector<Group> groups;
    QVector<ListSection> lists;

    // Reads a layout file afresh. Throws LayoutError with an Italian message
    // that names the file: missing, unreadable or not a valid layout.
    static ReportLayout loadFile(const QString& path);
    // Parses the text of a layout; fileName is used in messages and to find
    // pictures beside it. Throws LayoutError.
    static ReportLayout fromJson(const QByteArray& json, const QString& fileName = {});
    QByteArray toJson() const;

    // Every text the layout evaluates, in bands, groups and lists: each
    // element's field or expression (with its format, and whether it is a
    // total), every visible-when text and group key; pictures give only their
    // visible-when text. `list` is the pipeline of the list it belongs to,
    // empty for the main data.
    void eachText(const std::function<void(const QString& text, const QString& format, bool total,
                                           const QString& list)>& visit) const;

    // Page size in mm in the layout's orientation.
    QSizeF pageSizeMM() const;
    QRectF printableMM() const;

    // Message texts.
    static QString missingMessage(const QString& path);
    static QString brokenMessage(const QString& path, const QString& detail);
};

} // namespace orv::reports
