#include "ReportEngine.h"

#include "PdfFile.h"
#include "ReportTexts.h"

#include "base/Prompter.h"
#include "toolkit/files/Files.h"
#include "toolkit/files/ReplacingFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QScrollBar>
#include <QGraphicsView>
#include <QPrinter>
#include <QScreen>
#include <QTextLayout>
#include <cmath>
#include <unordered_map>

namespace orv::reports {

using namespace detail;

QPageLayout ReportEngine::pageLayout(const ReportLayout& l) {
    return QPageLayout(QPageSize(l.pageSize), l.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void ReportEngine::paint(const RenderedReport& r, QPainter& p, double dpi, int firstPage, int lastPage,
                         const std::function<void()>& newPage) {
    if (!r.layout)
        return;
    const ReportLayout& L = *r.layout;
    const double k = dpi / 25.4;
    auto px = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    if (lastPage < 0 || lastPage >= r.pages.size())
        lastPage = r.pages.size() - 1;

    // Fonts and their metrics, made once per style; the width of each
    // single-line text of an element measured once.
    QHash<const Element*, QFont> fonts;
    QHash<const Element*, std::shared_ptr<QFontMetricsF>> metrics;
    std::unordered_map<const Element*, QHash<QString, double>> widths;
    // A text too long for its box fitted once per element and box width.
    std::unordered_map<const Element*, QHash<QString, std::pair<double, FittedLine>>> fitted;
    const Element* lastFont = nullptr;   // whose font the painter holds
    QPaintDevice* metricDevice = p.device();
    // A PDF file writes a text it has laid out once in a box of that size
    // again without laying it out; elements name their font by themselves.
    PdfFile* pdf = dynamic_cast<PdfFile*>(p.device());
    auto boxText = [&](const Element* e, const QFont& font, const QRectF& box, int flags, const QString& text) {
        if (pdf) {
            pdf->drawText(p, e, font, box, flags, text);
            lastFont = nullptr;   // the file sets the painter's font when it needs to
            return;
        }
        if (lastFont != e || !e) {
            p.setFont(font);
            lastFont = e;
        }
        p.drawText(box, flags, text);
    };

    for (int i = firstPage; i <= lastPage; ++i) {
        if (i > firstPage && newPage)
            newPage();
        lastFont = nullptr;
        for (const DrawItem& it : r.pages[i].items) {
            const QRectF rect = px(it.mm);
            switch (it.kind) {
            case DrawItem::Kind::Fill:
                p.fillRect(rect, it.fill);
                break;
            case DrawItem::Kind::Line: {
                QPen pen(it.el->color);
                pen.setWidthF(qMax(0.05, it.el->pen) * k);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(rect.topLeft(), rect.topLeft() + QPointF(rect.width(), rect.height()));
                break;
            }
            case DrawItem::Kind::Rect: {
                if (it.el->fill.isValid())
                    p.fillRect(rect, it.el->fill);
                if (it.el->pen > 0) {
                    QPen pen(it.el->color);
                    pen.setWidthF(it.el->pen * k);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(rect);
                }
                break;
            }
            case DrawItem::Kind::Picture: {
                QRectF target = rect;
                if (it.el->keepAspect && !it.image.isNull()) {
                    QSizeF s = QSizeF(it.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                    target = QRectF(rect.topLeft(), s);
                }
                p.drawImage(target, it.image);
                break;
            }
            case DrawItem::Kind::Text: {
                const Element& e = *it.el;
                if (e.background.isValid())
                    p.fillRect(rect, e.background);
                if (e.border > 0) {
                    QPen pen(e.color);
                    pen.setWidthF(e.border * k);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(rect);
                }
                if (it.text.isEmpty())
                    break;
                auto fit = fonts.find(&e);
                if (fit == fonts.end()) {
                    const QFont f = elementFont(L, e);
                    fit = fonts.insert(&e, f);
                    metrics.insert(&e, std::make_shared<QFontMetricsF>(f, metricDevice));
                }
                // Smaller letters where the layout chose them: a font of
                // this text's own, not the element's.
                const bool ownSize = it.size > 0 && std::abs(it.size - fit->pointSizeF()) > 1e-6;
                QFont font = *fit;
                if (ownSize)
                    font.setPointSizeF(it.size);
                const Element* key = ownSize ? nullptr : &e;
                p.setPen(e.color);
                const QRectF inner = rect.adjusted(kPadding * k, 0, -kPadding * k, 0);
                // A text the layout kept on one line stays on one line on
                // every device (a wider one takes smaller letters): broken
                // into lines there it would fall outside what was measured.
                const bool tabbed = it.tabbed || it.text.contains(QLatin1Char('\t'));
                if (it.wrapped || (e.wrap && tabbed)) {
                    p.save();
                    p.setClipRect(rect);
                    if (tabbed) {
                        // A tabbed text goes line by line, each tab moving on
                        // to the next stop (every kTabStop mm), on any device.
                        // The painter keeps the font of the last text until another is set.
                        if (lastFont != &e) {
                            p.setFont(*fit);
                            lastFont = &e;
                        }
                        const QFontMetricsF& fm = *metrics.value(&e);
                        layTabbed(it.text, fm, kTabStop * k, inner.top(), [&](double x, double y, const QString& part) {
                            p.drawText(QPointF(inner.left() + x, y + fm.ascent()), part);
                        });
                    } else {
                        // Broken into lines where the layout broke it: at the
                        // width it was measured in.
                        QRectF lines = inner;
                        const double spare = inner.width() * (1 - kMeasureRoom);
                        if (e.align & Qt::AlignRight)
                            lines.setLeft(inner.left() + spare);
                        else if (e.align & Qt::AlignHCenter)
                            lines.adjust(spare / 2, 0, -spare / 2, 0);
                        else
                            lines.setRight(inner.right() - spare);
                        // A word broken inside keeps the lines it was broken
                        // into: a device whose letters come out wider does
                        // not break them again.
                        boxText(key, font, lines, int(e.align) | (it.broken ? 0 : int(Qt::TextWordWrap)), it.text);
                    }
                    p.restore();
                    lastFont = nullptr;   // the painter is back to the font before save()
                } else if (tabbed) {
                    // A tabbed text in a single-line box: its lines from the top.
                    p.save();
                    p.setFont(*fit);
                    const QFontMetricsF& fm = *metrics.value(&e);
                    layTabbed(it.text, fm, kTabStop * k, inner.top(), [&](double x, double y, const QString& part) {
                        p.drawText(QPointF(inner.left() + x, y + fm.ascent()), part);
                    });
                    p.restore();
                    lastFont = nullptr;
                } else {
                    const QString& t = it.text;
                    if (ownSize) {
                        // Made smaller by the layout; smaller still only on a
                        // device whose letters come out wider.
                        const std::optional<double> laid = pdf ? pdf->lineAdvance(nullptr, font, t) : std::nullopt;
                        if ((laid ? *laid : QFontMetricsF(font, metricDevice).horizontalAdvance(t)) > inner.width()) {
                            const FittedLine line = fitLine(font, t, inner.width(), metricDevice);
                            boxText(nullptr, line.font, inner, int(e.align) | Qt::TextSingleLine, line.text);
                        } else {
                            boxText(nullptr, font, inner, int(e.align) | Qt::TextSingleLine, t);
                        }
                        break;
                    }
                    // The file measures the text from the layout it draws it with.
                    std::optional<double> width = pdf ? pdf->lineAdvance(&e, *fit, t) : std::nullopt;
                    if (!width) {
                        QHash<QString, double>& known = widths[&e];
                        auto w = known.constFind(t);
                        if (w == known.constEnd())
                            w = known.insert(t, metrics.value(&e)->horizontalAdvance(t));
                        width = *w;
                    }
                    if (*width > inner.width()) {
                        // A device whose letters come out wider than the layout's:
                        // smaller letters first.
                        auto& done = fitted[&e];
                        auto f = done.constFind(t);
                        if (f == done.constEnd() || f->first != inner.width())
                            f = done.insert(t, {inner.width(), fitLine(*fit, t, inner.width(), metricDevice)});
                        const FittedLine& line = f->second;
                        boxText(nullptr, line.font, inner, int(e.align) | Qt::TextSingleLine, line.text);
                    } else {
                        boxText(&e, *fit, inner, int(e.align) | Qt::TextSingleLine, t);
                    }
                }
                break;
            }
            }
        }
    }
}

namespace {

// Every page on a device, smoothed; false when the device cannot be painted
// or its painting does not end well.
bool paintPages(const RenderedReport& r, QPaintDevice* device, const std::function<void()>& newPage) {
    QPainter p;
    if (!p.begin(device))
        return false;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    ReportEngine::paint(r, p, device->logicalDpiX(), 0, -1, newPage);
    return p.end();
}

} // namespace

bool ReportEngine::paint(const RenderedReport& r, QPagedPaintDevice* device) {
    return paintPages(r, device, [device] { device->newPage(); });
}

bool ReportEngine::toPdf(const RenderedReport& r, const QString& fileName, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    };
    if (!r.layout) {
        if (error)
            *error = QStringLiteral("Nessuna stampa da scrivere.");
        return false;
    }
    // Written beside the target and put in its place only when whole: a
    // failure leaves the earlier file as it was.
    ReplacingFile out(fileName);
    if (!out.open())
        return fail(out.errorReason());
    bool painted = false;
    {
        PdfFile w(out.device(), pageLayout(*r.layout), 300);
        w.setTitle(r.layout->name);
        w.setCreator(QStringLiteral("Orvantia"));
        // The painter's end() is the file's: false when it could not be written.
        painted = paintPages(r, &w, [&w] { w.newPage(); });
    }
    if (!painted) {
        const QString reason = out.error() != QFileDevice::NoError
                                   ? out.errorReason()
                                   : QStringLiteral("la stampa non si è potuta comporre");
        out.cancel();
        return fail(reason);
    }
    if (!out.commit())
        return fail(out.errorReason());
    return true;
}

bool ReportEngine::toPrinter(const RenderedReport& r, QPrinter* printer, QString* error) {
    if (!r.layout || !printer)
        return false;
    // Not while a preview draws its pages through the printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty() &&
        printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf)
        return toPdf(r, printer->outputFileName(), error);
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(*r.layout));
    return paint(r, printer);
}

namespace {

// Keeps a preview's view on the top of its first page while the view is laid
// out; the first wheel, key or click on it hands the view to the user.
class TopOfFirstPage : public QObject {
public:
    TopOfFirstPage(QGraphicsView* view, QPrintPreviewWidget* preview) : QObject(view), m_view(view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        QObject::connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] { later(); });
        later();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_userMoved = true;
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            later();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void later() {
        if (m_userMoved)
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_userMoved)
                return;
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
            m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->minimum());
        });
    }
    QGraphicsView* m_view;
    bool m_userMoved = false;
};

} // namespace

void ReportEngine::preview(const RenderedReport& r, QWidget* parent, bool defaultSize) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    if (r.layout) {
        printer.setPageLayout(pageLayout(*r.layout));
        printer.setDocName(r.layout->name);
    }
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(r.layout && !r.layout->name.isEmpty() ? r.layout->name : QStringLiteral("Anteprima di stampa"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* pr) {
        QString err;
        if (!toPrinter(r, pr, &err) && !err.isEmpty())
            Prompter::instance().message(err, Prompter::Kind::Error);
    });
    if (!defaultSize) {
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
        if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
            w->fitToWidth();
    }
    // The preview opens on the top of page 1, whatever the zoom, the
    // window's growing to the screen and the pages' laying out did, until
    // the user moves the view.
    if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
        if (auto* view = w->findChild<QGraphicsView*>())
            new TopOfFirstPage(view, w);
    dlg.exec();
}

} // namespace orv::reports
