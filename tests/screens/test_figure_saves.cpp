// Every figure field of every window, edited as a user edits a figure the
// window showed, and stored: the field is given a figure of four whole digits
// the way the program shows it ("1.250,00"), its decimals are deleted by
// keys, the field is left, and the window's own save is pressed; the figure
// the field shows once left and the row stored must both be 1250. Each field
// is walked alone, in a window opened for it, so that what the window
// computes from the others does not stand in its way. A field whose save
// cannot run here is named below with its reason, and its window's own test
// stores it by hand. Every figure prompt a save asks is answered with the
// program's own proposal, unchanged.
#include "ScreensFixture.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/TextLimits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The save of a window: the object name of the button that stores what the
// field holds, for the window (by its object name) and, where its tabs have
// saves of their own, the tab the field stands on (a caption of the path
// the walk names it by).
const struct {
    const char* window;
    const char* tab;
    const char* save;
} kSaves[] = {
    {"frmMainAlert", "Tipo Alert - Tipo Documenti", "btConferma"},
    {"frmMainAlert", "Configura Alert Sensori", "btConfermaSensori"},
    {"frmMainRaccolta", "Curve di Maturazione", "btPostMaturazione"},
    {"frmMainRaccolta", "Informazioni da APP", "btModifica"},
    {"frmMainContabilita", "Articoli", "btInserisciArticolo"},
    {"frmMainContabilita", "Benzine Agricole", "btInserisciBA"},
    {"frmMainContabilita", "Pagamenti", "btInserisciPagamento"},
    {"frmImpostazioni", nullptr, "btConferma"},
    {"frmDocumentiSel", nullptr, "btConferma"},
    {"frmAzienda", nullptr, "btConferma"},
    {"frmTipoColtura", nullptr, "btConferma"},
    {"frmPodere", nullptr, "btConferma"},
    {"frmLuogo", nullptr, "btConferma"},
    {"frmAppezzamento", nullptr, "btConferma"},
    {"frmHardware2", nullptr, "btConferma"},
    {"frmEventi", nullptr, "btConferma"},
    {"frmTaraturaATR", nullptr, "btConfermaTrattamento"},
    {"frmFertilizzanti", nullptr, "btConferma"},
    {"frmCliFor", nullptr, "btConferma"},
    {"frmAttrezzatura", nullptr, "btConferma"},
    {"frmOperatori", nullptr, "btConferma"},
    {"frmTipoLavo", nullptr, "btConferma"},
    {"OreOperatoreForm", nullptr, "btInsORE"},
    {"frmDisciplinare", nullptr, "Button3"},
    {"frmTerzistiEttaro", nullptr, "btInsModLavorazione"},
};

// Figure fields held without a column of their own (a window writes them
// through a logic of its own): where the walk reads what was stored.
const struct {
    const char* field;   // window|control
    const char* table;
    const char* column;
} kStoredIn[] = {
    {"placeholder|none", "NONE", "NONE"},
};

// Figure fields whose save cannot run in the walk's estate, each with its
// reason and the test of its window that stores it by hand.
const struct {
    const char* field;   // window|control
    const char* reason;
    const char* test;
} kSavedByHand[] = {
    {"placeholder|none", "", ""},
};

// The prompter of the walk: a figure prompt is answered with what the
// program proposes, unchanged; a question of the save is answered Yes.
class WalkPrompter : public ScriptedPrompter {
public:
    bool yes = false;
    QStringList proposals;
    bool question(const QString& text) override {
        questions << text;
        return yes;
    }
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override {
        if (nextFigurePrompt().decimals >= 0) {
            proposals << title + QStringLiteral(": ") + initial;
            return initial;
        }
        return ScriptedPrompter::askText(title, label, password, initial);
    }
};

QString windowName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QLineEdit* lineOf(QWidget* c) {
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->isEditable() ? cb->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(c);
}

// Whether the table keeps one account's rows beside another's.
bool perAccount(DbRole role, const QString& table) {
    return MDBData()
               .scalar(role,
                       QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = :T "
                                      "and trim(rdb$field_name) = 'ACCOUNT'"),
                       {{QStringLiteral("T"), table.toUpper()}})
               .toInt() > 0;
}

// The figures a column holds in the account's rows, each with how many rows
// hold it, read by the data layer.
QMap<Decimal, int> storedFigures(const ColumnRef& c) {
    const bool own = perAccount(c.role, c.table);
    const QList<QVariantMap> rows = MDBData().readRows(
        c.role,
        QStringLiteral("SELECT %1 AS V FROM %2%3")
            .arg(c.column, c.table, own ? QStringLiteral(" WHERE ACCOUNT = :A") : QString()),
        own ? QVariantMap{{QStringLiteral("A"), accountUtente()}} : QVariantMap{});
    QMap<Decimal, int> out;
    for (const QVariantMap& r : rows)
        if (!r.value(QStringLiteral("V")).isNull())
            ++out[Decimal::fromVariant(r.value(QStringLiteral("V")))];
    return out;
}

// The figures that more rows hold than before.
QList<Decimal> newFigures(const QMap<Decimal, int>& before, const QMap<Decimal, int>& after) {
    QList<Decimal> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.value() > before.value(it.key()))
            out << it.key();
    return out;
}

// A figure field a user can edit, where the walk meets it.
struct Place {
    int opening = 0;
    QString window, field, where;
    int nth = 0;   // among the window's controls of that name
};

class FigureSaves : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        walkPrompter = std::make_shared<WalkPrompter>();
        Prompter::install(walkPrompter);
    }
    void TearDown() override {
        Prompter::install(prompter);
        DemoEstateFixture::TearDown();
    }
    std::shared_ptr<WalkPrompter> walkPrompter;

    static void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    static void bringForward(QWidget* c) {
        for (QWidget* p = c; p && p->parentWidget(); p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        settle();
    }

    // A field switched off until a box is ticked: the boxes are ticked in
    // turn until it is on (and left ticked).
    static void switchOn(QWidget* window, QWidget* c) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (c->isEnabled())
                return;
            if (!b->isCheckable() || qobject_cast<QRadioButton*>(b) || !b->isEnabled() || !b->isVisible())
                continue;
            b->click();
            settle();
            if (!c->isEnabled()) {
                b->click();
                settle();
            }
        }
    }

    // The figure fields a user edits in a window, on every tab.
    QList<Place> placesIn(QDialog* d, int opening, const QString& name) {
        QList<Place> out;
        onEveryTab(d, name, [&](QWidget* w, const QString& where) {
            settle();
            QHash<QString, int> count;
            for (QWidget* c : w->findChildren<QWidget*>()) {
                QLineEdit* e = lineOf(c);
                if (!e || c != e->parentWidget() && c != e)
                    continue;
                const int nth = count[c->objectName()]++;
                if (qobject_cast<QComboBox*>(e->parentWidget()) && c == e)
                    continue;   // an editable list goes by its list
                if (!isFigureHeld(c) || !c->isVisible() || e->isReadOnly() || c->objectName().isEmpty())
                    continue;
                out << Place{opening, windowName(w), c->objectName(), where, nth};
            }
            return QStringList();
        });
        return out;
    }

    QString saveOf(const Place& p) const {
        for (const auto& s : kSaves)
            if (p.window == QLatin1String(s.window) &&
                (!s.tab || p.where.contains(QStringLiteral(" / ") + QLatin1String(s.tab))))
                return QString::fromLatin1(s.save);
        return {};
    }

    static const char* byHand(const QString& key) {
        for (const auto& h : kSavedByHand)
            if (key == QLatin1String(h.field))
                return h.reason;
        return nullptr;
    }

    static ColumnRef storedIn(const QString& key, QWidget* c) {
        for (const auto& s : kStoredIn)
            if (key == QLatin1String(s.field))
                return ColumnRef{DbRole::Main, QString::fromLatin1(s.table), QString::fromLatin1(s.column)};
        return heldFigureColumn(c);
    }

    // The field edited, left and saved; what it shows and what is stored
    // compared with the figure given.
    QStringList walk(QDialog* d, const Place& p) {
        QStringList out;
        const QString key = p.window + QLatin1Char('|') + p.field;
        QWidget* c = nullptr;
        int nth = 0;
        for (QWidget* w : d->findChildren<QWidget*>(p.field))
            if (nth++ == p.nth)
                c = w;
        QLineEdit* e = c ? lineOf(c) : nullptr;
        if (!e)
            return {p.where + QStringLiteral(": %1 non c'è più").arg(p.field)};
        bringForward(c);
        switchOn(d, c);
        if (!c->isEnabled())
            return {};   // on only when the window itself turns it on
        const QString caption = textCaption(c);
        const int decimals = std::max(0, heldFigureDecimals(c));
        // Four whole digits, or as many as the field takes (a percent: two).
        Decimal given(1250);
        for (const Decimal g : {Decimal(1250), Decimal(125), Decimal(12)}) {
            given = g;
            if (takeFigure(caption, g.toItalian(decimals, true), decimals).ok() &&
                (e->setText(g.toItalian(decimals, true)), figureOf(e).ok()))
                break;
        }
        const ColumnRef column = storedIn(key, c);
        const QMap<Decimal, int> before = column.isValid() ? storedFigures(column) : QMap<Decimal, int>{};
        walkPrompter->messages.clear();
        walkPrompter->questions.clear();
        // As the window shows it: grouped, its decimals written.
        e->setText(given.toItalian(decimals, true));
        e->setModified(false);
        settle();
        d->activateWindow();
        e->setFocus(Qt::OtherFocusReason);
        settle();
        QTest::keyClick(e, Qt::Key_End);
        // The decimals deleted by keys, a whole figure's last digit typed again.
        for (int i = 0; i < (decimals > 0 ? decimals + 1 : 1); ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        if (decimals == 0)
            QTest::keyClicks(e, QString::number(given.toInteger() % 10));
        // Left as the user leaves it.
        if (e->hasFocus()) {
            QTest::keyClick(e, Qt::Key_Tab);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &out);
        }
        settle();
        const QString shown = e->text();
        const TakenFigure read = figureOf(e);
        if (!read.ok() || read.value != given)
            out << p.where + QStringLiteral(": «%1» (%2): \"%3\" senza i decimali, lasciato mostra \"%4\" (%5)")
                                 .arg(caption, p.field, given.toItalian(decimals, true), shown,
                                      read.ok() ? read.value.toItalian(4, true) : read.refusal);
        if (const char* reason = byHand(key)) {
            handled << key;
            (void)reason;
            return out;
        }
        const QString save = saveOf(p);
        auto* button = save.isEmpty() ? nullptr : d->findChild<QAbstractButton*>(save);
        if (!button || !button->isEnabled() || !button->isVisible()) {
            out << p.where + QStringLiteral(": «%1» (%2): il salvataggio %3 %4")
                                 .arg(caption, p.field, save.isEmpty() ? QStringLiteral("(nessuno)") : save,
                                      button ? QStringLiteral("è spento") : QStringLiteral("non c'è"));
            return out;
        }
        walkPrompter->yes = true;
        button->click();
        settle();
        walkPrompter->yes = false;
        if (!column.isValid()) {
            out << p.where + QStringLiteral(": «%1» (%2): non si sa in quale colonna è scritto").arg(caption, p.field);
            return out;
        }
        const QList<Decimal> stored = newFigures(before, storedFigures(column));
        if (!stored.contains(given)) {
            QStringList figures;
            for (const Decimal& s : stored)
                figures << s.toItalian(4, true);
            out << p.where + QStringLiteral(": «%1» (%2): \"%3\" salvato con %4, %5.%6 tiene [%7]; detto: %8")
                                 .arg(caption, p.field, shown, save, column.table, column.column,
                                      figures.join(QStringLiteral("; ")),
                                      (walkPrompter->messages + walkPrompter->questions).join(QStringLiteral(" / ")));
        }
        return out;
    }

    QSet<QString> handled;
};

TEST_F(FigureSaves, EveryFigureFieldEditedLeftAndSavedStoresWhatItShows) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    // Any window a step shows over the walked one (a message, a chooser) is closed.
    QTimer closer;
    closer.setInterval(20);
    QPointer<QDialog> walked;
    QObject::connect(&closer, &QTimer::timeout, [&walked] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d != walked && d->isVisible() && d->parentWidget())
            if (qobject_cast<QMessageBox*>(d) || walked)
                d->done(QDialog::Rejected);
    });
    const QList<WindowOpening> openings = everyWindow(*areas, &owner);
    QList<Place> places;
    for (int i = 0; i < openings.size(); ++i)
        openings[i].open([&](QDialog* d, const QString& name) { places << placesIn(d, i, name); });
    QStringList faults;
    QElapsedTimer t;
    t.start();
    closer.start();
    const QString only = qEnvironmentVariable("ORV_WALK_ONLY");
    for (const Place& p : std::as_const(places))
        if (only.isEmpty() || p.where.contains(only))
        openings[p.opening].open([&](QDialog* d, const QString&) {
            walked = d;
            if (qEnvironmentVariableIsSet("ORV_WALK_TRACE"))
                std::fprintf(stderr, "campo %s %s\n", qPrintable(p.where), qPrintable(p.field));
            faults << walk(d, p);
            walked = nullptr;
        });
    closer.stop();
    std::printf("%lld campi in %lld ms\n", qlonglong(places.size()), qlonglong(t.elapsed()));
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const auto& h : kSavedByHand)
        if (QLatin1String(h.field) != QLatin1String("placeholder|none"))
            EXPECT_TRUE(handled.contains(QLatin1String(h.field))) << h.field << " non è più un campo della passeggiata";
}

} } // namespace ORV_FILE_NS
