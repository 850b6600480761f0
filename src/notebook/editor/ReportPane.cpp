/*
 * Puts a report's HTML into a text pane and reduces its letters until the widest line fits. One
 * helper object per pane, found again by name, keeps the HTML and watches the viewport for
 * resizes. A new report or a new width rebuilds the document from that HTML before shrinking it,
 * so reductions do not add up.
 */
#include "notebook/editor/ReportPane.h"

#include "reports/ReportEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace orv::notebook {

namespace {

// Keeps the pane's report fitted to the pane's width.
class ReportFit : public QObject {
public:
    static constexpr const char* kName = "orvReportFit";
    // The pane is the parent, so the helper is deleted with it.
    explicit ReportFit(QTextEdit* pane) : QObject(pane), m_pane(pane) {
        setObjectName(QLatin1String(kName));
        // Lines are never wrapped; the vertical bar keeps its room, so that
        // a shorter report does not widen the pane and fit it again.
        pane->setLineWrapMode(QTextEdit::NoWrap);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->viewport()->installEventFilter(this);
    }
    void show(const QString& html) {
        m_html = html;
        // No real width is -1, so a new report is laid out even when the pane has not changed
        // size.
        m_width = -1;
        fit();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit() {
        const int width = m_pane->viewport()->width();
        // Filling the pane can itself cause a resize; m_fitting stops that from starting a fit
        // inside a fit.
        if (m_fitting || width == m_width)
            return;
        m_fitting = true;
        m_width = width;
        const int scroll = m_pane->verticalScrollBar()->value();
        if (m_html.isEmpty())
            m_pane->clear();
        else
            m_pane->setHtml(m_html);
        QTextDocument* doc = m_pane->document();
        const qreal need = doc->idealWidth() + 2 * doc->documentMargin();
        // A line needing 800 in a pane of 600 gives 0.75, unless kLeastLetters is higher; then the
        // horizontal bar serves the rest.
        const qreal share = need > width && need > 0 ? std::max(reports::kLeastLetters, width / need) : 1.0;
        if (share < 1.0)
            shrink(doc, share);
        m_pane->verticalScrollBar()->setValue(scroll);
        m_fitting = false;
    }
    static void shrink(QTextDocument* doc, qreal share) {
        const qreal standard = doc->defaultFont().pointSizeF();
        QTextCursor c(doc);
        c.beginEditBlock();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid())
                    continue;
                const QTextCharFormat was = f.charFormat();
                // Text without a size of its own uses the document's default.
                const qreal size = was.hasProperty(QTextFormat::FontPointSize) ? was.fontPointSize() : standard;
                if (size <= 0)
                    continue;
                QTextCharFormat smaller;
                smaller.setFontPointSize(size * share);
                c.setPosition(f.position());
                c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                // Merging changes the size alone; bold and colours stay.
                c.mergeCharFormat(smaller);
            }
        }
        c.endEditBlock();
    }

    QTextEdit* m_pane;
    QString m_html;
    int m_width = -1;
    bool m_fitting = false;
};

} // namespace

void showCheckReport(QTextEdit* pane, const QString& html) {
    // Searched as a plain QObject because ReportFit has no Q_OBJECT, which findChild() needs for a
    // class of its own.
    auto* fit = dynamic_cast<ReportFit*>(
        pane->findChild<QObject*>(QLatin1String(ReportFit::kName), Qt::FindDirectChildrenOnly));
    if (!fit)
        fit = new ReportFit(pane);
    fit->show(html);
}

} // namespace orv::notebook
