// Every figure field of every window, edited as a user edits a figure the
// window showed, left and stored. Each field is walked alone, in a window
// opened for it (so that what the window computes from its other fields
// stands in no way): it is given a figure of four whole digits as the window
// shows it, loaded from a record of the estate where its editor opens one
// (the figure written there first), else as the program shows a stored
// figure ("1.250,00"); its decimals are deleted by keys, the field is left
// with Tab and the window's own save is pressed with the mouse. The figure
// the field shows once left, and the row stored (read by the data layer, or
// the option as the program reads it), must both be the figure given. A
// negative and a figure past what the field's column holds are typed into
// every field first: refused at once naming the field, except a negative
// where the figure may be one. Then a refused key of each kind (a sign, a
// second separator, a letter, a digit past the column) is typed over the
// figure shown: the field keeps it and its focus, a note at it names it, no
// box or question comes, and no other field or label shows the half-typed
// figure; the save then stores the figure shown. Every figure prompt is answered with the
// program's own proposal, unchanged, and questions with Yes. A field whose
// save cannot run in this estate is named below with its reason, and its
// window's own test stores it by hand.
#include "ScreensFixture.h"
#include "FigureWalk.h"
#include "EditWays.h"
#include "FigureSavesTables.h"

#include "accounting/loans/CashFlow.h"
#include "data/DBData.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::figurewalk;

QString windowName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QLineEdit* lineOf(QWidget* c) {
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->isEditable() ? cb->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(c);
}

// A figure field a user can edit, where the walk meets it.
struct Place {
    int opening = 0;
    QString opener;     // the opener that shows its window, if one does
    QString window, field, where;
    int nth = 0;        // among the window's controls of that name
    QStringList tabs;   // the captions of the tab pages it stands on
    ColumnRef column;
    const OptionDecl* option = nullptr;   // an option's value, not a column's
    Decimal given;      // the figure it is given
    OpenWay way{};      // the way its opener opened the window
    QString key() const { return window + QLatin1Char('|') + field; }
    // "land.farm|MODIFICA"
    QString openedAs() const { return opener + QLatin1Char('|') + openWayText(way); }
};

// The rows the walk wrote its figure into before the window opened, and
// which must hold the figure after the save.
struct Loaded {
    QString table, keyColumn;
    QVariant key;
    bool written = false;   // the figure is the field's column's
    QVariant record{};      // what the opener takes as its record
};

template <class Table>
auto entryOf(const Table& table, const QString& key) -> decltype(&table[0]) {
    for (const auto& e : table)
        if (key == QLatin1String(e.field))
            return &e;
    return nullptr;
}

class FigureSaves : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        walkPrompter = std::make_shared<WalkPrompter>();
        Prompter::install(walkPrompter);
        told = std::make_unique<Told>(walkPrompter.get());
    }
    void TearDown() override {
        Prompter::install(prompter);
        DemoEstateFixture::TearDown();
    }

    std::shared_ptr<WalkPrompter> walkPrompter;
    std::unique_ptr<Told> told;
    QWidget* owner = nullptr;
    // The window walked: any other a step shows over it is closed.
    QPointer<QDialog> walked;
    // The entries of the lists above the walk met.
    QSet<QString> met;
    // Figure fields the walk cannot find again.
    QStringList unnamed;

    static void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    static void bringForward(QWidget* c) {
        for (QWidget* p = c; p && p->parentWidget(); p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()); tabs && tabs->indexOf(p) >= 0)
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

    // The list a field's row comes from: by its name, or ("*") the one shown
    // on the field's tab.
    static QAbstractItemView* listOf(QWidget* window, QWidget* c, const char* name) {
        if (qstrcmp(name, "*") != 0)
            return window->findChild<QAbstractItemView*>(QLatin1String(name));
        QWidget* page = c;
        while (page->parentWidget() && page->parentWidget() != window &&
               !qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
            page = page->parentWidget();
        for (QTableView* v : page->findChildren<QTableView*>())
            if (v->isVisible())
                return v;
        return nullptr;
    }

    static decltype(&kSaves[0]) saveOf(const Place& p) {
        for (const auto& s : kSaves)
            if (p.window == QLatin1String(s.window) &&
                (!s.where || p.tabs.contains(QLatin1String(s.where)) || p.field == QLatin1String(s.where)))
                return &s;
        return nullptr;
    }

    // The figure a field is given: 1.250, or as many whole digits as it
    // takes (a percent: 12), or the one the window takes.
    static Decimal givenFor(const Place& p, QLineEdit* e) {
        if (const auto* g = entryOf(kGiven, p.key()))
            return Decimal(g->figure);
        const int decimals = std::max(0, heldFigureDecimals(e));
        const QString was = e->text();
        Decimal given(12);
        for (const Decimal g : {Decimal(1250), Decimal(125)}) {
            e->setText(g.toItalian(decimals, true));
            if (figureOf(e).ok()) {
                given = g;
                break;
            }
        }
        e->setText(was);
        return given;
    }

    // The figure fields a user edits in a window, on every tab.
    QList<Place> placesIn(QDialog* d, int opening, const QString& name, const OpenWay& way = {}) {
        QList<Place> out;
        const QString opener = areas->openerIds().contains(name) ? name : QString();
        onEveryTab(d, name, [&](QWidget* w, const QString& where) {
            settle();
            QHash<QString, int> count;
            for (QWidget* c : w->findChildren<QWidget*>()) {
                QLineEdit* e = lineOf(c);
                // An editable list goes by its list.
                if (!e || (c == e && qobject_cast<QComboBox*>(e->parentWidget())))
                    continue;
                const int nth = count[c->objectName()]++;
                if (!isFigureHeld(c) || !c->isVisible() || e->isReadOnly())
                    continue;
                if (c->objectName().isEmpty()) {
                    // The walk finds a field again by its name.
                    unnamed << where + QStringLiteral(": «%1» è un campo di cifre senza nome").arg(textCaption(c));
                    continue;
                }
                Place p{opening, opener, windowName(w), c->objectName(), where, nth, {}, {}, nullptr, {}};
                if (std::any_of(out.cbegin(), out.cend(),
                                [&p](const Place& q) { return q.key() == p.key() && q.nth == p.nth; }))
                    continue;
                for (QWidget* page = c; page && page->parentWidget(); page = page->parentWidget())
                    if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
                        tabs && tabs->indexOf(page) >= 0)
                        p.tabs << tabs->tabText(tabs->indexOf(page));
                const auto* stored = entryOf(kStoredIn, p.key());
                p.column = stored ? ColumnRef{DbRole::Main, QLatin1String(stored->table), QLatin1String(stored->column)}
                                  : heldFigureColumn(c);
                if (const auto* o = entryOf(kOptions, p.key()))
                    p.option = o->option;
                p.given = givenFor(p, e);
                p.way = way;
                out << p;
            }
            return QStringList();
        });
        return out;
    }

    // The figure given, as the driver takes it for the field's column.
    static QVariant columnFigure(const Place& p) {
        return MDBData().exactFigure(p.column.role, p.column.table, p.column.column, p.given.toVariant(), p.field);
    }

    // The record an opener's editor opens on: the figure is written into it
    // first when the field is its row's.
    std::optional<Loaded> recordFor(const Place& p) {
        if (p.way.mode == OpenMode::Insert)
            return std::nullopt;
        if (opensGroups(p.opener))
            return groupFor(p);
        for (const auto& r : kRecords) {
            if (p.opener != QLatin1String(r.opener) || (r.value && p.way.value != QLatin1String(r.value)))
                continue;
            const QString table = QLatin1String(r.table);
            const qint64 id =
                MDBData()
                    .scalar(DbRole::Main,
                            QStringLiteral("SELECT MIN(ID) FROM %1 WHERE ACCOUNT = :A%2")
                                .arg(table, r.rows ? QStringLiteral(" AND ") + QLatin1String(r.rows) : QString()),
                            accountBinds())
                    .toLongLong();
            if (id <= 0)
                return std::nullopt;
            const QVariantMap binds = accountBinds({{QStringLiteral("ID"), id}});
            if (r.complete)
                MDBData().write(DbRole::Main,
                                QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID AND ACCOUNT = :A").arg(table, QLatin1String(r.complete)),
                                binds);
            Loaded l{table, QStringLiteral("ID"), id, p.column.isValid() && p.column.table == table, id};
            if (r.key)
                l.record = MDBData().scalar(DbRole::Main,
                                            QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID AND ACCOUNT = :A")
                                                .arg(QLatin1String(r.key), table),
                                            binds);
            if (l.written)
                MDBData().write(DbRole::Main,
                                QStringLiteral("UPDATE %1 SET %2 = :V WHERE ID = :ID AND ACCOUNT = :A").arg(table, p.column.column),
                                accountBinds({{QStringLiteral("V"), columnFigure(p)}, {QStringLiteral("ID"), id}}));
            return l;
        }
        return std::nullopt;
    }

    // Whether the opener opens on a record of the estate (others, like a
    // console, are opened without one by their callers).
    static bool hasRecords(const QString& opener) {
        return opensGroups(opener) || std::any_of(std::begin(kRecords), std::end(kRecords), [&](const auto& r) {
                   return opener == QLatin1String(r.opener);
               });
    }
    // Whether the opener's editor opens on a group of rows (kGroups).
    static bool opensGroups(const QString& opener) {
        return std::any_of(std::begin(kGroups), std::end(kGroups),
                           [&](const auto& g) { return opener == QLatin1String(g.opener); });
    }

    // The group an editor opens on, its figure written into its rows when
    // the field is theirs.
    std::optional<Loaded> groupFor(const Place& p) {
        for (const auto& g : kGroups) {
            if (p.opener != QLatin1String(g.opener))
                continue;
            const QString table = QLatin1String(g.table), key = QLatin1String(g.group);
            const QVariant group =
                MDBData()
                    .scalar(DbRole::Main,
                            QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE ACCOUNT = :A ORDER BY ID").arg(key, table),
                            accountBinds());
            if (group.isNull())
                return std::nullopt;
            Loaded l{table, key, group, p.column.isValid() && p.column.table == table, group};
            if (l.written)
                MDBData().write(DbRole::Main,
                                QStringLiteral("UPDATE %1 SET %2 = :V WHERE %3 = :K AND ACCOUNT = :A")
                                    .arg(table, p.column.column, key),
                                accountBinds({{QStringLiteral("V"), columnFigure(p)}, {QStringLiteral("K"), group}}));
            return l;
        }
        return std::nullopt;
    }

    // The opening of an editor on its record, as its register asks it.
    OpenRequest editRequest(const Place& p, const Loaded& r) const {
        OpenRequest q = requestIn(*areas, p.opener, p.way, owner, r.record.toLongLong());
        if (p.opener == QLatin1String("accounting.document") || p.opener == QLatin1String("accounting.nurseryDocument") ||
            p.opener == QLatin1String("products.order"))
            q.args.insert(QStringLiteral("nDocInterno"), r.record.toString());
        if (p.opener == QLatin1String("products.fito")) {
            // A product's authorisation opens by the product's number and its crop.
            const QVariantMap row =
                MDBData()
                    .readRows(DbRole::Main,
                              QStringLiteral("SELECT FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE FROM FITO_COLTURA "
                                             "WHERE ID = :ID AND ACCOUNT = :A"),
                              accountBinds({{QStringLiteral("ID"), r.key}}))
                    .value(0);
            q.args.insert(QStringLiteral("FitoNReg"), row.value(QStringLiteral("FITO_NREG")).toString());
            q.args.insert(QStringLiteral("ColturaComuneID"), row.value(QStringLiteral("TIPO_COLTURA_ID_COMUNE")).toString());
            q.args.insert(QStringLiteral("colturaID"), row.value(QStringLiteral("TIPO_COLTURA")).toString());
        }
        if (p.opener == QLatin1String("harvest.delivery"))
            // A delivery opens by its document and its rows' grouping.
            q.args.insert(QStringLiteral("raggruppamento"),
                          MDBData()
                              .scalar(DbRole::Main,
                                      QStringLiteral("SELECT FIRST 1 RAGGRUPPAMENTO FROM RACCOLTA "
                                                     "WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"),
                                      accountBinds({{QStringLiteral("K"), r.key}}))
                              .toString());
        if (p.opener == QLatin1String("contractors.perUnitWorks")) {
            // Per-unit works open by their grouping's internal number.
            q.record = 0;
            q.args.insert(QStringLiteral("raggruppamento"), r.record.toString());
        }
        if (p.opener == QLatin1String("notebook.sprayerCalibration")) {
            // A calibration opens by its sprayer, its treatment and its own id.
            const QVariantMap row =
                MDBData()
                    .readRows(DbRole::Main,
                              QStringLiteral("SELECT ID_ATR, ID_TRATTAMENTO FROM TARATURA_ATR WHERE ID = :ID AND ACCOUNT = :A"),
                              accountBinds({{QStringLiteral("ID"), r.key}}))
                    .value(0);
            q.record = row.value(QStringLiteral("ID_ATR")).toLongLong();
            q.args.insert(QStringLiteral("idTaratura"), r.key);
            q.args.insert(QStringLiteral("idTrattamento"), row.value(QStringLiteral("ID_TRATTAMENTO")));
        }
        return q;
    }

    // The figures the rows the walk wrote into hold now.
    static QList<Decimal> figuresOf(const Loaded& l, const ColumnRef& c) {
        QList<Decimal> out;
        for (const QVariantMap& r :
             MDBData().readRows(DbRole::Main,
                                QStringLiteral("SELECT %1 AS V FROM %2 WHERE %3 = :K AND ACCOUNT = :A")
                                    .arg(c.column, l.table, l.keyColumn),
                                accountBinds({{QStringLiteral("K"), l.key}})))
            out << Decimal::fromVariant(r.value(QStringLiteral("V")));
        return out;
    }

    // A negative and a figure past what the column holds, typed into the
    // field: refused at once naming the field, except a negative where the
    // figure may be one (money that may be negative), which is taken. The
    // field gets back what it showed.
    QStringList signAndRange(QDialog* d, QWidget* c, QLineEdit* e, const Place& p) {
        QStringList out;
        const QString was = e->text();
        const FigureKind kind = heldFigureKind(c);
        d->activateWindow();
        e->setFocus(Qt::OtherFocusReason);
        auto typed = [&](const QString& keys) {
            e->setText(QString());
            walkPrompter->messages.clear();
            QTest::keyClicks(e, keys);
            // (A refusal is told once the key is done with.)
            settle();
            return e->text();
        };
        const QString head = p.where + QStringLiteral(": «%1» (%2)").arg(textCaption(c), p.field);
        const QString negative = typed(QStringLiteral("-5"));
        const QString saidNegative = walkPrompter->lastMessage();
        if (kind == FigureKind::Signed && negative != QLatin1String("-5"))
            out << head + QStringLiteral(", -5 scritto: tiene \"%1\", ma il campo prende un negativo; detto: %2")
                              .arg(negative, saidNegative);
        else if (kind != FigureKind::Signed && (negative == QLatin1String("-5") || !namesField(saidNegative, c)))
            out << head + QStringLiteral(", -5 scritto: tiene \"%1\"; detto: %2").arg(negative, saidNegative);
        // A percent discount lies between 0 and 100, whatever its column holds.
        const QString seen = (textCaption(c) + QLatin1Char(' ') + captionBeside(c)).toCaseFolded();
        const bool discount = seen.contains(QStringLiteral("sconto")) && seen.contains(QLatin1Char('%'));
        const QString past = pastRange(p.column, discount ? FigureKind::Percent : kind);
        const QString over = typed(past);
        const QString saidOver = walkPrompter->lastMessage();
        if (over == past || !namesField(saidOver, c))
            out << head + QStringLiteral(", %1 scritto (oltre quanto %2 tiene): tiene \"%3\"; detto: %4")
                              .arg(past,
                                   p.column.isValid() ? p.column.table + QLatin1Char('.') + p.column.column
                                                      : QStringLiteral("una fattura elettronica"),
                                   over, saidOver);
        // The largest whole figure it holds, typed: taken as it is (not
        // where the window takes only figures of its own, kGiven).
        if (!entryOf(kGiven, p.key())) {
            const QString most = QString::number(past.toLongLong() - 1);
            typed(most);
            const TakenFigure held = figureOf(e);
            if (!held.ok() || held.value != Decimal(past.toLongLong() - 1) || !walkPrompter->messages.isEmpty())
                out << head + QStringLiteral(", %1 scritto (quanto tiene): tiene \"%2\"; detto: %3")
                                  .arg(most, e->text(), walkPrompter->lastMessage());
        }
        // The figure pasted, by Ctrl+V and by the menu's "Incolla", as the
        // program shows it without its decimals ("1.250") and with them
        // ("1.250,00"), and the field left: it shows that figure.
        // (Not where leaving the field stores it: the menu takes the focus,
        // which stores the paste on a row the walk does not follow; the
        // save by leaving is walked below.)
        const Decimal given = p.given;
        const auto* save = saveOf(p);
        const bool leavingStores = save && qstrcmp(save->save, kLeaving) == 0;
        for (const auto& [way, text] :
             {std::pair{EditWay::CtrlV, given.toItalian(0, true)},
              std::pair{EditWay::ContextMenu, groupedFigure(given.toInteger(), std::max(0, heldFigureDecimals(c)))}}) {
            if (leavingStores)
                break;
            e->setText(QString());
            walkPrompter->messages.clear();
            d->activateWindow();
            e->setFocus(Qt::OtherFocusReason);
            const bool pasted = editBy(way, e, text);
            if (e->hasFocus())
                QTest::keyClick(e, Qt::Key_Tab);
            settle();
            const TakenFigure read = figureOf(e);
            if (!pasted || !read.ok() || read.value != given)
                out << head + QStringLiteral(", \"%1\" incollato (%2) e lasciato: mostra \"%3\" (%4); detto: %5")
                                  .arg(text, QLatin1String(editWayName(way)), e->text(),
                                       read.ok() ? read.value.toItalian(4, true) : read.refusal,
                                       walkPrompter->lastMessage());
        }
        e->setText(was);
        e->setModified(false);
        walkPrompter->messages.clear();
        settle();
        return out;
    }

    // One field walked in a window opened for it.
    QStringList walkField(const QList<WindowOpening>& openings, const Place& p) {
        QStringList out;
        bool shown = false;
        std::optional<Loaded> loaded;
        auto visit = [&](QDialog* d, const QString&) {
            shown = true;
            walked = d;
            out << walk(d, p, loaded);
            walked = nullptr;
        };
        if (!p.opener.isEmpty()) {
            // In the way the window was met: a new record, or the record of the way.
            if (p.way.mode != OpenMode::Insert && !(loaded = recordFor(p)) && hasRecords(p.opener))
                return {p.openedAs() + QStringLiteral(": nessun record della tenuta su cui aprirlo")};
            openAndLook(*areas, p.opener,
                        loaded ? editRequest(p, *loaded) : requestIn(*areas, p.opener, p.way, owner),
                        [&](QDialog* d) { visit(d, p.opener); });
        } else
            openings[p.opening].open(visit);
        if (!shown)
            out << p.where + QStringLiteral(": %1, la finestra non si è aperta").arg(p.field);
        return out;
    }

    // The field given its figure, edited, left and saved; what it shows and
    // what is stored compared with the figure given.
    QStringList walk(QDialog* d, const Place& p, const std::optional<Loaded>& loaded) {
        QStringList out;
        QWidget* c = nullptr;
        int nth = 0;
        for (QWidget* w : d->findChildren<QWidget*>(p.field))
            if (nth++ == p.nth)
                c = w;
        QLineEdit* e = c ? lineOf(c) : nullptr;
        if (!e)
            return {p.where + QStringLiteral(": %1 non c'è più").arg(p.field)};
        bringForward(c);
        const auto* save = saveOf(p);
        const bool wayByHand = std::any_of(std::begin(kWaysByHand), std::end(kWaysByHand),
                                           [&](const auto& w) { return p.openedAs() == QLatin1String(w.opening); });
        QAbstractItemView* list = save && save->row ? listOf(d, c, save->row) : nullptr;
        // (A new record saved by hand may have no row yet.)
        if (save && save->row && !clickRow(list, 0) && !wayByHand)
            return {p.where + QStringLiteral(": %1, l'elenco %2 non ha righe da scegliere").arg(p.field, QLatin1String(save->row))};
        if (save && save->choice)
            for (const QString& name : QString::fromLatin1(save->choice).split(QLatin1Char(','))) {
                auto* list = d->findChild<QComboBox*>(name);
                // The first item that names something: by its key, or by its text.
                int item = -1;
                for (int i = 0; list && i < list->count() && item < 0; ++i)
                    if (list->itemData(i).isValid() ? list->itemData(i).toLongLong() > 0 : !list->itemText(i).isEmpty())
                        item = i;
                if (item < 0)
                    return {p.where + QStringLiteral(": %1, l'elenco %2 non ha voci da scegliere").arg(p.field, name)};
                list->setCurrentIndex(item);
                emit list->activated(item);
                settle();
            }
        if (save && save->fill)
            for (const QString& given : QString::fromLatin1(save->fill).split(QLatin1Char(','))) {
                const QString name = given.section(QLatin1Char('='), 0, 0);
                auto* other = d->findChild<QLineEdit*>(name);
                if (!other)
                    return {p.where + QStringLiteral(": %1, il campo %2 non c'è").arg(p.field, name)};
                if (other != e) {
                    other->setText(given.section(QLatin1Char('='), 1));
                    leaveFigure(other);
                }
            }
        switchOn(d, c);
        if (!c->isEnabled())
            return {};   // on only when the window itself turns it on
        const QString caption = textCaption(c);
        const Decimal given = p.given;
        // The figure as the window shows it: loaded from its record, or as
        // the program shows a stored figure (grouped, its decimals written;
        // a whole number as it is).
        const bool shownLoaded = loaded && loaded->written && figureOf(e).ok() && figureOf(e).value == given;
        // (What the rows hold before anything is typed: a paste's leaving
        // may store it already, where leaving the field stores it.)
        const bool byRows = !loaded || !loaded->written;
        const QMap<Decimal, int> stored = p.column.isValid() && byRows ? storedFigures(p.column) : QMap<Decimal, int>{};
        out << signAndRange(d, c, e, p);
        walkPrompter->messages.clear();
        walkPrompter->questions.clear();
        walkPrompter->yes = true;
        if (!shownLoaded) {
            e->setText(groupedFigure(given.toInteger(), std::max(0, heldFigureDecimals(c))));
            e->setModified(false);
            settle();
        }
        // A slip of each kind typed over the figure shown, and the keys after
        // it: the slip takes only itself, the field keeps its focus and a
        // note, and nothing of the window runs on what was half typed.
        const QString shownFigure = e->text();
        for (const RefusedKeys& k : refusedKeysFor(c, p.column))
            out << typeRefused(e, k, shownFigure, *told,
                               p.where + QStringLiteral(": «%1» (%2)").arg(caption, p.field));
        // The figure given typed fast over the field again with the
        // commonest slip (a doubled comma; a letter in a whole number): the
        // field holds the figure typed less the slip, which the save below
        // stores.
        {
            const QString figure = groupedFigure(given.toInteger(), std::max(0, heldFigureDecimals(c)));
            const qsizetype comma = figure.indexOf(QLatin1Char(','));
            QString slipped = figure;
            slipped.insert(comma >= 0 ? comma : 1, comma >= 0 ? QLatin1Char(',') : QLatin1Char('x'));
            d->activateWindow();
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClicks(e, slipped);
            QApplication::processEvents();
            if (e->text() != figure)
                out << p.where + QStringLiteral(": «%1» (%2), \"%3\" scritto: il campo tiene \"%4\", non \"%5\"")
                                     .arg(caption, p.field, slipped, e->text(), figure);
        }
        walkPrompter->messages.clear();
        const QString before = deleteDecimalsAndLeave(e);
        settle();
        const QString shownLeft = e->text();
        const TakenFigure read = figureOf(e);
        const QString head = p.where + QStringLiteral(": «%1» (%2), \"%3\" senza i decimali").arg(caption, p.field, before);
        if (!read.ok() || read.value != given)
            out << head + QStringLiteral(", lasciato mostra \"%1\" (%2)")
                              .arg(shownLeft, read.ok() ? read.value.toItalian(4, true) : read.refusal);
        if (wayByHand || entryOf(kSavedByHand, p.key()) || entryOf(kComputing, p.key())) {
            met << p.key();
            walkPrompter->yes = false;
            return out;
        }
        if (!save)
            return out << head + QStringLiteral(": nessun salvataggio è nominato per la finestra");
        // The program's own reading of an option of the company the window shows.
        const QVariant company = p.key() == QLatin1String("frmMainContabilita|eLiquiditaPF")
                                     ? d->findChild<QComboBox*>(QStringLiteral("cbAziendaPF"))->currentData()
                                     : QVariant();
        const QString saveName = QLatin1String(save->save);
        if (saveName == QLatin1String(kNextRow)) {
            if (!clickRow(list, 1))
                out << head + QStringLiteral(": l'elenco non ha una seconda riga da scegliere");
        } else if (saveName != QLatin1String(kLeaving)) {
            auto* button = d->findChild<QAbstractButton*>(saveName);
            if (!button || !button->isEnabled() || !button->isVisible()) {
                walkPrompter->yes = false;
                return out << head + QStringLiteral(": il salvataggio %1 %2")
                                         .arg(saveName, button ? QStringLiteral("è spento") : QStringLiteral("non c'è"));
            }
            // Pressed with the mouse: the button takes the focus, as it does for a user.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        settle();
        walkPrompter->yes = false;
        const QString said = (walkPrompter->messages + walkPrompter->questions).join(QStringLiteral(" / ")).simplified();
        const QString done = head + QStringLiteral(", salvato con %1").arg(saveName);
        if (p.option || company.isValid()) {
            // As the program reads the option.
            Decimal now;
            QString text;
            if (company.isValid()) {
                now = accounting::cashflow::openingCash(company, {});
                text = now.toItalian(2, true);
            } else {
                const Option o(*p.option);
                text = o.text();
                now = p.option->kind == OptionKind::Integer ? Decimal(o.number()) : stoDecimal(text);
            }
            if (now != given)
                out << done + QStringLiteral(": l'opzione tiene \"%1\"; detto: %2").arg(text, said);
            return out;
        }
        if (!p.column.isValid())
            return out << done + QStringLiteral(": non si sa in quale colonna è scritto");
        if (!byRows) {
            // The record's editor closes once it has stored it (a group's
            // stays open for its next row); a group's rows all hold the figure.
            if (!p.opener.isEmpty() && !opensGroups(p.opener) && d->isVisible())
                return out << done + QStringLiteral(": la finestra resta aperta; detto: %1").arg(said);
            const QList<Decimal> now = figuresOf(*loaded, p.column);
            if (now.isEmpty() || std::any_of(now.cbegin(), now.cend(), [&](const Decimal& v) { return v != given; }))
                out << done + QStringLiteral(": %1.%2 tiene [%3]; detto: %4")
                                  .arg(p.column.table, p.column.column, figuresText(now), said);
            return out;
        }
        const QList<Decimal> added = newFigures(stored, storedFigures(p.column));
        if (!added.contains(given))
            out << done + QStringLiteral(": %1.%2 tiene [%3]; detto: %4")
                              .arg(p.column.table, p.column.column, figuresText(added), said);
        return out;
    }
};

TEST_F(FigureSaves, EveryFigureFieldEditedLeftAndSavedStoresWhatItShows) {
    QWidget ownerWindow;
    ownerWindow.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    ownerWindow.show();
    owner = &ownerWindow;
    WhenShown closer([this] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && walked && d != walked && d->isVisible())
            d->done(QDialog::Rejected);
    });
    const QList<WindowOpening> openings = everyWindow(*areas, owner);
    const QStringList openers = windowOpeners(*areas);
    QList<Place> places;
    QStringList faults, declared, opened;
    GridsMet grids;
    qint64 cellsMs = 0;   // (the time the cells take)
    for (int i = 0; i < openings.size(); ++i)
        if (!openers.contains(openings[i].name))
            openings[i].open([&](QDialog* d, const QString& name) {
                places << placesIn(d, i, name);
                // The figure cells of a form's grids (a console's are the
                // grids' walk's, GridOvertyping).
                if (!name.startsWith(QLatin1String("tile "))) {
                    QElapsedTimer cellsTime;
                    cellsTime.start();
                    faults << onEveryTab(d, name, [&](QWidget* w, const QString& where) {
                        return refuseInGrids(w, where, *told, grids);
                    });
                    cellsMs += cellsTime.elapsed();
                    grids.seen.clear();
                }
            });
    // Each opener's window in every way it declares: a new record, or a
    // record of the estate in the way's mode.
    for (const QString& id : openers) {
        const QList<OpenWay> ways = areas->ways(id);
        if (ways.isEmpty())
            faults << id + QStringLiteral(": l'apertura non dichiara i suoi modi");
        for (const OpenWay& way : ways) {
            Place at;
            at.opener = id;
            at.way = way;
            declared << at.openedAs();
            const std::optional<Loaded> record = recordFor(at);
            if (way.mode != OpenMode::Insert && !record && hasRecords(id)) {
                faults << at.openedAs() + QStringLiteral(": nessun record della tenuta su cui aprirlo");
                continue;
            }
            openAndLook(*areas, id, record ? editRequest(at, *record) : requestIn(*areas, id, way, owner),
                        [&](QDialog* d) {
                            opened << at.openedAs();
                            for (Place p : placesIn(d, -1, id, way)) {
                                p.where.replace(0, id.size(), p.openedAs());
                                places << p;
                            }
                            // The figure cells of its grids, in the same way.
                            QElapsedTimer cellsTime;
                            cellsTime.start();
                            faults << onEveryTab(d, at.openedAs(), [&](QWidget* w, const QString& where) {
                                return refuseInGrids(w, where, *told, grids);
                            });
                            cellsMs += cellsTime.elapsed();
                            grids.seen.clear();
                        });
        }
    }
    faults << unnamed;
    // (The walk of the cells looks at the windows' grids.)
    if (grids.looked.isEmpty())
        faults << QStringLiteral("la passeggiata delle celle non ha visto griglie");
    // The walk opened every way declared.
    for (const QString& o : std::as_const(declared))
        if (!opened.contains(o))
            faults << o + QStringLiteral(": la finestra non si è aperta in questo modo");
    // (The ways opened and the fields met: ORV_FIGURE_WALK_LIST=1.)
    if (qEnvironmentVariableIsSet("ORV_FIGURE_WALK_LIST")) {
        qInfo("%s", qPrintable(opened.join(QStringLiteral("\n"))));
        qInfo("griglie (%lld ms): %s", cellsMs, qPrintable(grids.reached.join(QStringLiteral("\n"))));
        qInfo("griglie viste: %s", qPrintable(grids.looked.join(QStringLiteral("\n"))));
        for (const Place& p : std::as_const(places))
            qInfo("%s", qPrintable(p.where + QStringLiteral(" | ") + p.field));
    }
    closer.start();
    // (One window's fields alone: ORV_FIGURE_WALK_ONLY=<where it is met>.)
    const QString only = qEnvironmentVariable("ORV_FIGURE_WALK_ONLY");
    for (const Place& p : std::as_const(places))
        if (only.isEmpty() || p.where.contains(only))
            faults << walkField(openings, p);
    closer.stop();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // The lists name only fields the walk meets.
    if (only.isEmpty()) {
        for (const auto& h : kSavedByHand)
            EXPECT_TRUE(met.contains(QLatin1String(h.field))) << h.field << " non è più un campo della passeggiata";
        for (const auto& c : kComputing)
            EXPECT_TRUE(met.contains(QLatin1String(c.field))) << c.field << " non è più un campo della passeggiata";
        for (const auto& w : kWaysByHand)
            EXPECT_TRUE(declared.contains(QLatin1String(w.opening))) << w.opening << " non è più un modo dichiarato";
    }
}

} } // namespace ORV_FILE_NS
