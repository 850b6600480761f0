#pragma once
#include "ReportLayout.h"
#include "RowSource.h"

#include <QFont>
#include <QMap>
#include <QVariantMap>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace orv::reports {

// What a print reads: its rows by pipeline name and the values its layout
// names with "$" (letterhead, filter description, ...).
struct ReportData {
    // The rows of the layout's main pipeline. When null, the engine takes the
    // pipeline the layout names from pipelines.
    std::shared_ptr<RowSource> main;
    // Further pipelines a layout may read as [dbpName.FIELD] (first row).
    QMap<QString, std::shared_ptr<RowSource>> pipelines;
    QVariantMap parameters;

    void add(const QString& pipeline, std::shared_ptr<RowSource> rows) { pipelines.insert(pipeline, std::move(rows)); }
};

// A laid-out print: everything evaluated and placed, ready to be painted on
// any paged device (PDF, printer, preview).
struct DrawItem {
    enum class Kind { Text, Line, Rect, Picture, Fill };
    Kind kind = Kind::Text;
    QRectF mm;                    // on the page, in mm from its top left corner
    QString text;
    const Element* el = nullptr;  // style (null for band fills)
    QColor fill;                  // Fill
    QImage image;                 // Picture
    // Text, as the layout placed it:
    double size = 0;              // letters in points (0: the element's own)
    bool wrapped = false;         // broken into lines at its spaces inside the box
    bool broken = false;          // a word broken inside: `text` holds its lines, drawn as they are
    bool tabbed = false;          // lines with tab stops, from the top left of the box
    QRectF ink;                   // mm: where the text falls (what it needs)
    bool cut = false;             // the box does not show all of it
};

struct RenderedPage {
    QVector<DrawItem> items;
};

struct RenderedReport {
    std::shared_ptr<const ReportLayout> layout;
    QVector<RenderedPage> pages;
    int pageCount() const { return pages.size(); }
    QString allText() const;      // every text on every page, in order (tests, search)

    // A text that its box does not show whole: a line wider than the box, or
    // more lines than a page can give.
    struct Cut {
        int page = 0;             // from 0
        QString text;
        QRectF box, need;         // mm
    };
    QVector<Cut> cuts() const;
};

// One line of text in a box `width` device units wide: in its own font when
// it fits, else in letters made smaller down to kLeastLetters of their size;
// cut short ("...") only when even those do not fit.
inline constexpr double kLeastLetters = 0.7;
// A word wider than its box is shown whole in letters down to this share
// of their size before the layout breaks it inside.
inline constexpr double kLeastWord = 0.5;
struct FittedLine {
    QFont font;
    QString text;
};
FittedLine fitLine(const QFont& font, const QString& text, double width, QPaintDevice* device);

class ReportEngine {
public:
    // Lays out the whole print (first pass: pagination; second pass: values,
    // totals and page numbers). Throws LayoutError when the layout reads a
    // pipeline that the data do not give, or a figure it cannot compute with
    // (past what a Decimal holds: never counted as 0).
    static RenderedReport render(std::shared_ptr<const ReportLayout> layout, const ReportData& data);

    // Paints the pages on a device whose page layout has already been set
    // (see pageLayout()); returns false when the device cannot be painted.
    static bool paint(const RenderedReport& r, QPagedPaintDevice* device);
    // Pages firstPage to lastPage on a painter, newPage() called between two.
    static void paint(const RenderedReport& r, QPainter& p, double dpi, int firstPage = 0, int lastPage = -1,
                      const std::function<void()>& newPage = {});

    // The layout's paper with no margins: positions are taken from the
    // paper's corner.
    static QPageLayout pageLayout(const ReportLayout& l);

    // Writes a PDF file; on failure returns false with the reason.
    static bool toPdf(const RenderedReport& r, const QString& fileName, QString* error = nullptr);
    // Prints on the given printer; a printer that writes a PDF file (the
    // print dialog's "to file") writes it as toPdf does.
    static bool toPrinter(const RenderedReport& r, QPrinter* printer, QString* error = nullptr);
    // The print preview dialog (print and PDF from there); maximised and
    // fitted to the page width unless defaultSize is set.
    static void preview(const RenderedReport& r, QWidget* parent = nullptr, bool defaultSize = false);

private:
    static RenderedReport renderAll(std::shared_ptr<const ReportLayout> layout, const ReportData& data);
};

} // namespace orv::reports
