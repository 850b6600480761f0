// Every window the areas register, on every tab and in every program style:
// the texts of labels, captions, group titles and grid cells stand out from
// their ground by a contrast of 4.5 at least. The window is painted once per
// tab and each text is sampled in its own small patch.
#include "ScreensFixture.h"

#include "core/Styles.h"
#include "harvest/regulations/Disciplinare.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/grids/ColorNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The ground is the colour most of the patch shows; the text is the pixel
// farthest from it. Patches of one colour hold no text and pass.
double textPatchContrast(const QImage& img, const QRect& patch) {
    const QRect r = patch.intersected(img.rect());
    if (r.width() < 4 || r.height() < 4)
        return 21;
    bool plain = false;
    const double c = patchContrast(img, r, &plain);
    return plain ? 21 : c;
}

// A text that says something: a placeholder of dots is not read.
bool saysSomething(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool plainText(const QLabel* l) {
    return l->pixmap().isNull() && l->movie() == nullptr && saysSomething(l->text()) &&
           l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text());
}

// The texts of the window's visible controls that fall short, with their place.
QStringList shortTexts(QWidget* w, const QString& where) {
    QApplication::processEvents();
    const QImage img = w->grab().toImage();
    QStringList out;
    auto check = [&](QWidget* c, const QRect& local, const QString& text) {
        const QRect r(c->mapTo(w, local.topLeft()), local.size());
        if (const double got = textPatchContrast(img, r); got < 4.5)
            out << where + QStringLiteral(": %1 %2 \"%3\" contrasto %4")
                               .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName(),
                                    text.left(30))
                               .arg(got, 0, 'f', 2);
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->window() != w || c->visibleRegion().isEmpty())
            continue;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            if (plainText(l))
                check(l, l->contentsRect(), l->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            if (g->title().trimmed().isEmpty())
                continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            check(g, label.adjusted(-2, -2, 2, 2), g->title());
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            auto* b = static_cast<QAbstractButton*>(c);
            if (b->text().trimmed().isEmpty())
                continue;
            // The caption beside the box.
            const int box = b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) + 4;
            check(b, b->rect().adjusted(box, 0, 0, 0), b->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            // A field's text (a computed figure, a stored name), the combo
            // boxes' own fields included.
            if (saysSomething(e->text()) && e->echoMode() == QLineEdit::Normal)
                check(e, e->contentsRect().adjusted(2, 2, -2, -2), e->text());
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            // Each line of a rich text in its own patch: a summary writes
            // its lines in colours of their own.
            // (Lines wholly in sight: the edit may stand in a panel that
            // scrolls.)
            const QPointF scrolled(-t->horizontalScrollBar()->value(), -t->verticalScrollBar()->value());
            const QRect seen = t->viewport()->visibleRegion().boundingRect();
            int lines = 0;
            for (QTextBlock b = t->document()->begin(); b.isValid() && lines < 40; b = b.next()) {
                if (!saysSomething(b.text()))
                    continue;
                ++lines;
                const QRect whole =
                    t->document()->documentLayout()->blockBoundingRect(b).translated(scrolled).toAlignedRect();
                const QRect r = whole.intersected(seen);
                if (r.height() >= 4 && r.height() == whole.height())
                    check(t->viewport(), r, b.text());
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
            // A few cells of the first rows.
            const QAbstractItemModel* m = v->model();
            if (!m)
                continue;
            for (int row = 0; row < std::min(3, m->rowCount()); ++row)
                for (int col = 0; col < std::min(12, m->columnCount()); ++col) {
                    const QModelIndex i = m->index(row, col);
                    // (A selected cell too: its text on the selection bar;
                    // and the current cell, its focus frame at its edge.)
                    if (m->data(i).toString().trimmed().isEmpty())
                        continue;
                    const QRect cell = v->visualRect(i).intersected(v->viewport()->rect());
                    if (cell.isEmpty())
                        continue;
                    const QRect r(v->viewport()->mapTo(w, cell.topLeft()), cell.size());
                    if (const double got = textPatchContrast(img, r.adjusted(1, 1, -1, -1)); got < 4.5)
                        out << where + QStringLiteral(": cella %1 (%2,%3) \"%4\" contrasto %5")
                                           .arg(v->objectName())
                                           .arg(row)
                                           .arg(col)
                                           .arg(m->data(i).toString().left(30))
                                           .arg(got, 0, 'f', 2);
                }
        }
    }
    return out;
}

class TextContrast : public ScreensFixture {
protected:
    void TearDown() override {
        styles::apply(styles::defaultName());
        ScreensFixture::TearDown();
    }
};

} // namespace

TEST(TextContrastPatch, AFaintTextFailsAndAPlainGroundPasses) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(QColor(0x1F, 0x25, 0x2B));
    EXPECT_EQ(textPatchContrast(img, img.rect()), 21);
    for (int x = 10; x < 20; ++x)
        img.setPixelColor(x, 10, QColor(0x00, 0x00, 0x80));   // navy on a dark ground
    EXPECT_LT(textPatchContrast(img, img.rect()), 4.5);
    img.setPixelColor(25, 10, Qt::white);
    EXPECT_GE(textPatchContrast(img, img.rect()), 4.5);
}

// The regulation group editor's computed figures and totals, and the
// companies' summary: near-white on light grey under the dark styles, cream
// on white under the light ones.
TEST_F(TextContrast, ComputedFiguresAndTheCompaniesSummaryInEveryStyle) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    const QList<land::SummaryLine> summary = {
        {QStringLiteral("GENERALE"), QColor(31, 193, 150), true},
        {QStringLiteral("  Aziende        : .........3"), QColor(0xFF, 0xFB, 0xF0)},
        {QStringLiteral("TOTALI ROSSI"), QColor(Qt::yellow), true},
        {QStringLiteral("MONTALCINO"), QColor(0x00, 0xFF, 0x00), true}};
    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        styles::apply(style);
        QStringList faults;
        {
            harvest::TfrmDisciplinare f(&owner);
            f.show();
            settleWindows();
            for (QLineEdit* e : {f.eQProducibiliBase, f.eQRidottoBase, f.eQDeltaBase, f.eEProducibiliBase,
                                 f.eERidottoBase, f.eEDeltaBase, f.eQProducibiliTot, f.eQDeltaTot, f.eEProducibiliTot,
                                 f.eEDeltaTot, f.eEEttatoTot})
                e->setText(QStringLiteral("12.345,67"));
            faults << shortTexts(&f, QStringLiteral("frmDisciplinare"));
            f.hide();
        }
        {
            QDialog d(&owner);
            auto* edit = new QTextEdit(&d);
            edit->setReadOnly(true);
            edit->setGeometry(0, 0, 400, 200);
            d.resize(400, 200);
            d.show();
            land::writeSummary(edit, summary);
            faults << shortTexts(&d, QStringLiteral("riepilogo aziende"));
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(TextContrast, EveryWindowInEveryStyle) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        styles::apply(style);
        QStringList faults;
        // Every console, form and opener's window, each page of its tabs.
        forEveryWindow(*areas, &owner,
                       [&](QDialog* d, const QString& name) { faults << onEveryTab(d, name, shortTexts); });
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} } // namespace ORV_FILE_NS
