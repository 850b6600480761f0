// Every print a user can make from the areas' windows, made on the demo
// estate whose figures are set past what the program computes with: each
// print that reads such a figure and shows its field draws it whole, never
// "0" or nothing in its place; no print and no message of a print speaks
// with the engine's words; a print refused says why in Italian. Making the
// prints writes none of the figures.
#include "EngineWords.h"
#include "PastRangeEstate.h"
#include "ReportPictures.h"
#include "ScreensFixture.h"

#include "data/StoredFigure.h"
#include "reports/RenderWatch.h"
#include "reports/ReportLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// A control that makes a print: its caption says so.
bool printCaption(QString text) {
    static const QRegularExpression re(QStringLiteral("(stamp|anteprima)"), QRegularExpression::CaseInsensitiveOption);
    return re.match(text.remove(QLatin1Char('&'))).hasMatch();
}

// The digits of a figure's whole part ("92233720368547758" for
// 92.233.720.368.547.758,07): a print showing the figure shows them in a row.
QString wholeDigits(const db::StoredFigure& f) {
    QString s = f.machine().section(QLatin1Char('.'), 0, 0);
    s.remove(QLatin1Char('-'));
    return s;
}

// The fields a layout prints, upper case ("[QTA]", "[dbpX.QTA]", SUM([QTA])).
QSet<QString> printedFields(const reports::ReportLayout& l) {
    static const QRegularExpression ref(QStringLiteral(R"(\[([A-Za-z0-9_]+)(?:\.([A-Za-z0-9_]+))?\])"));
    QSet<QString> out;
    l.eachText([&](const QString& text, const QString&, bool, const QString&) {
        for (auto m = ref.globalMatch(text); m.hasNext();) {
            const auto x = m.next();
            out << (x.captured(2).isEmpty() ? x.captured(1) : x.captured(2)).toUpper();
        }
    });
    return out;
}

// The other pipelines a layout reads, as [dbpName.FIELD] (upper case).
QSet<QString> pipelinesRead(const reports::ReportLayout& l) {
    static const QRegularExpression ref(QStringLiteral(R"(\[([A-Za-z0-9_]+)\.[A-Za-z0-9_]+\])"));
    QSet<QString> out;
    l.eachText([&](const QString& text, const QString&, bool, const QString&) {
        for (auto m = ref.globalMatch(text); m.hasNext();)
            out << m.next().captured(1).toUpper();
    });
    return out;
}

// A print by its layout's file, or a list's print by its title.
QString printName(const reports::RenderedReport& printed) {
    if (!printed.layout)
        return QStringLiteral("?");
    const QString file = printed.layout->fileName.section(QLatin1Char('/'), -1);
    return file.isEmpty() ? QStringLiteral("\"%1\"").arg(printed.layout->name) : file;
}

// What is wrong with a print laid out from rows that hold figures past the
// range: a printed field of such a row whose figure is drawn nowhere whole,
// a text in the engine's words. By the print's file name.
QStringList printFaults(const reports::RenderedReport& printed, const reports::ReportData& read, int& metFigures) {
    const QString name = printName(printed);
    QStringList out;
    // Every text as laid out, and its digits in a row (no thousands points,
    // no line breaks), page by page.
    QStringList texts;
    QString digits;
    for (int pg = 0; pg < printed.pageCount(); ++pg)
        for (const reports::DrawItem& it : printed.pages[pg].items)
            if (it.kind == reports::DrawItem::Kind::Text) {
                texts << it.text;
                digits += QString(it.text).remove(QRegularExpression(QStringLiteral(R"([.\s])"))) + QLatin1Char('|');
            }
    for (const QString& spoken : engineSpoken(texts))
        out << QStringLiteral("%1 stampa le parole del motore \"%2\"").arg(name, spoken);

    const QSet<QString> fields = printedFields(*printed.layout);
    // The rows the print reads: its main pipeline's and those its layout
    // names; a query another print left open is none of them.
    QList<std::shared_ptr<reports::RowSource>> sources;
    if (read.main)
        sources << read.main;
    else if (const auto own = read.pipelines.value(printed.layout->pipeline))
        sources << own;
    const QSet<QString> named = pipelinesRead(*printed.layout);
    for (auto it = read.pipelines.cbegin(); it != read.pipelines.cend(); ++it)
        if (named.contains(it.key().toUpper()) && !sources.contains(it.value()))
            sources << it.value();
    QSet<QString> told;
    for (const auto& rows : sources)
        for (const QString& field : rows->fieldNames()) {
            if (!fields.contains(field.toUpper()))
                continue;
            for (int r = 0; r < rows->rowCount(); ++r) {
                const db::StoredFigure f = db::figure(rows->value(r, field));
                if (f.isRead() || !f.isFigure())
                    continue;
                ++metFigures;
                const QString whole = wholeDigits(f);
                if (digits.contains(whole)) {
                    // Laid out whole: it reads so off the page too.
                    bool drawn = false;
                    for (int pg = 0; pg < printed.pageCount() && !drawn; ++pg)
                        for (const reports::DrawItem& it : printed.pages[pg].items)
                            if (it.kind == reports::DrawItem::Kind::Text &&
                                QString(it.text).remove(QRegularExpression(QStringLiteral(R"([.\s])"))).contains(whole) &&
                                readOffThePage(printed, pg, it).remove(QRegularExpression(QStringLiteral(R"([.\s])")))
                                    .contains(whole)) {
                                drawn = true;
                                break;
                            }
                    if (drawn)
                        continue;
                }
                const QString fault = QStringLiteral("%1: %2 non mostra %3").arg(name, field, f.shown(-1));
                if (!told.contains(fault)) {
                    told << fault;
                    out << fault;
                }
            }
        }
    return out;
}

// The prints a walk makes and what it finds in them.
struct PrintWalk {
    QStringList faults;
    QStringList made;       // the layouts printed
    int metFigures = 0;     // figures past the range met in printed fields
    QString where;          // the control pressed now
};

// The windows a print opens over its window while the walk presses it: the
// preview is closed (the print was laid out by then); a window that asks
// what to print gets its own print pressed once, then is closed; a menu is
// closed.
class PrintDialogs : public QObject {
public:
    explicit PrintDialogs(QWidget* walked) : m_walked(walked) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { closeOrPress(); });
        m_timer.start();
    }

private:
    void closeOrPress() {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == m_walked)
            return;
        if (qobject_cast<QPrintPreviewDialog*>(d) || m_pressed.contains(d)) {
            d->reject();
            return;
        }
        m_pressed << d;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && printCaption(b->text())) {
                QTimer::singleShot(0, b, &QAbstractButton::click);
                return;
            }
        d->reject();
    }
    QWidget* m_walked;
    QSet<QDialog*> m_pressed;
    QTimer m_timer;
};

// Presses every print control of the page shown (a print menu's every entry),
// each once over the walk.
QStringList pressPrints(QWidget* w, const QString& where, PrintWalk& walk, QSet<QObject*>& pressed,
                        ScriptedPrompter& prompter) {
    const auto press = [&](QObject* control, const QString& caption, const std::function<void()>& run) {
        if (pressed.contains(control))
            return;
        pressed << control;
        walk.where = where + QStringLiteral(" / ") + caption;
        const int told = prompter.messages.size();
        PrintDialogs dialogs(w);
        try {
            run();
        } catch (const std::exception& e) {
            // Nothing a print meets leaves the window without a word of its own.
            walk.faults << walk.where + QStringLiteral(": si ferma con \"%1\"").arg(QString::fromUtf8(e.what()));
        }
        settleWindows(3);
        for (const QString& spoken : engineSpoken(prompter.messages.mid(told)))
            walk.faults << walk.where + QStringLiteral(": dice \"%1\"").arg(spoken);
    };
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || !printCaption(b->text()))
            continue;
        QMenu* menu = b->findChild<QMenu*>();
        if (auto* pb = qobject_cast<QPushButton*>(b); pb && pb->menu())
            menu = pb->menu();
        if (menu && !menu->actions().isEmpty()) {
            for (QAction* a : menu->actions())
                if (a->isEnabled() && !a->isSeparator() && !a->menu())
                    press(a, b->text() + QStringLiteral(" / ") + a->text(), [a] { a->trigger(); });
            continue;
        }
        press(b, b->text(), [b] { b->click(); });
    }
    return {};
}

class QuantityPrints : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        stored = setPastRangeFigures();
        ASSERT_FALSE(stored.isEmpty());
    }
    void TearDown() override {
        reports::setRenderWatch({});
        DemoEstateFixture::TearDown();
    }
    QList<PastRangeFigure> stored;
};


// Every print of every window (each tile's console, each form, each
// editor as its openers show it), on every tab, made on the estate of
// figures past the range: drawn whole or refused in Italian, nothing written.
TEST_F(QuantityPrints, EveryPrintOfTheWindowsDrawsThemWholeOrSaysWhy) {
    PrintWalk walk;
    reports::setRenderWatch([&walk](const reports::RenderedReport& printed, const reports::ReportData& read) {
        if (printed.layout)
            walk.made << printName(printed);
        for (const QString& f : printFaults(printed, read, walk.metFigures))
            walk.faults << walk.where + QStringLiteral(": ") + f;
    });
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    forEveryWindow(*areas, &owner, [&](QDialog* window, const QString& name) {
        settleWindows(3);
        QSet<QObject*> pressed;
        onEveryTab(window, name,
                   [&](QWidget* w, const QString& where) { return pressPrints(w, where, walk, pressed, *prompter); });
    });
    walk.made.removeDuplicates();
    std::cout << "[ past range prints ] " << walk.made.size() << " layouts printed, " << walk.metFigures
              << " figures met: " << walk.made.join(QStringLiteral(", ")).toStdString() << "\n";
    EXPECT_GT(walk.metFigures, 0) << "no print read a figure past the range";
    for (const PastRangeFigure& st : std::as_const(stored))
        if (const QString now = pastRangeReadBack(st.table, st.column, st.id); now != st.value)
            walk.faults << QStringLiteral("%1.%2 (ID %3): %4 diventato %5").arg(st.table, st.column).arg(st.id).arg(st.value, now);
    walk.faults.removeDuplicates();
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
