#pragma once
// What the walk of figure fields reads and types: the figures a column holds
// in the account's rows (read by the data layer), the smallest figure a
// column cannot hold, the prompter that takes the program's own proposals.
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QObject>

class QLineEdit;
class QTableView;
class QModelIndex;
class QTimer;

class QAbstractItemView;
class QWidget;

namespace orv {
class DBGridModel;
}

namespace orv::test {

// The prompter of the walk: a figure prompt is answered with what the
// program proposes, unchanged (each one asked is kept, with its title); a
// question is answered Yes while `yes` is set, else No; a text prompt is
// answered with its proposal too while `texts` is set, else cancelled.
class WalkPrompter : public ScriptedPrompter {
public:
    bool yes = false;
    bool texts = false;
    QStringList proposals;
    bool question(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override;
};

// The binds of a statement on the account's rows, with `more`.
QVariantMap accountBinds(const QVariantMap& more = {});
bool hasColumn(DbRole role, const QString& table, const char* column);

// The figures a column holds in the account's rows (all its rows, for a
// table kept for every account), each with how many rows hold it.
QMap<Decimal, int> storedFigures(const ColumnRef& c);
// The figures that more rows hold than before.
QList<Decimal> newFigures(const QMap<Decimal, int>& before, const QMap<Decimal, int>& after);
// "1.250,0000; 1,2500"
QString figuresText(const QList<Decimal>& values);

// The smallest whole figure, written with its digits only, that a figure of
// the column cannot be: past what its type holds (the engine keeps a scaled
// figure as a whole number of its last decimals), or past the whole digits
// an e-invoice keeps, whichever comes first; past 100 for a percent.
QString pastRange(const ColumnRef& c, FigureKind kind);

// Whether a refusal names the field: the caption in «», as the toolkit
// knows it or as the screen shows it beside the field (a caption with the
// group's name after it too: "Importo (BOLLO)").
bool namesField(const QString& said, const QWidget* field);

// A row of a list chosen as the user chooses it, with the mouse; false when
// the list has no such row.
bool clickRow(QAbstractItemView* view, int row);

// ---- Refused keys ------------------------------------------------------------------------

// A slip typed fast, and the keys a user types after it: typed over the
// figure a field or cell shows, the slip (the last of `keys`) is refused and
// takes only itself, so the field holds `half` (what was typed before it; the
// figure shown where that is nothing), its focus, a note at it naming it,
// and nothing of the window ran on it; `next` then continues the figure, the
// note still shown, and the field holds heldAfter().
struct RefusedKeys {
    QString what;   // "segno", "secondo separatore", "lettera", "oltre la colonna"
    QString keys;
    QString half;
    QString next{};
};
// What the field holds after the keys and the keys after them, over `earlier`.
QString heldAfter(const RefusedKeys& k, const QString& earlier);
// The refused keys of each kind for a field (its decimals, its kind) of a
// column: a sign where no negative is taken, a second separator (decimals
// other than zeros in a whole number), a letter, a digit past what the
// column holds.
QList<RefusedKeys> refusedKeysFor(const QWidget* field, const ColumnRef& column);

// What the user meets of a refusal: the message boxes shown while a step ran
// (the program's own, under a window manager; each is answered, Yes while
// `yes` is set) and, with the tests' prompter, its messages that were no
// note at a field and its questions.
class Told : public QObject {
public:
    explicit Told(ScriptedPrompter* scripted = nullptr);
    void start();
    // What was shown or asked since start(), but the notes at fields.
    QStringList boxes() const;
    bool yes = false;

private:
    ScriptedPrompter* m_scripted;
    qsizetype m_messages = 0, m_notes = 0, m_questions = 0;
    QStringList m_boxes;
    QTimer* m_poll;
};

// Types the refused keys into the field (the window active, the field's
// figure, `earlier`, selected as a user leaves it on coming in), then the
// keys after them, and checks what the user meets: the field alive and
// visible, holding what was typed less the slip with the focus, a note at it
// naming it while the user types on, no box or question, and no other field
// or label of its window showing the half-typed figure. Gives the faults,
// each headed by `head`.
QStringList typeRefused(QLineEdit* field, const RefusedKeys& k, const QString& earlier, Told& told, const QString& head);


// ---- Grid cells ---------------------------------------------------------------------

// Lets the events of a grid run a few rounds.
void settleCells();
// Whether a column of the grid holds figures (its cells take the figure
// rule), and the column of a field (-1: none).
bool isFigureColumn(const DBGridModel* m, int c);
int columnOf(const DBGridModel* m, const QString& field);
// The cell's editor opened with a double click, as a user opens it.
QLineEdit* openCell(QTableView* v, const QModelIndex& cell);
// The grids a walk of figure cells met ("where / grid"): every one shown,
// and those whose figure cells it typed into.
struct GridsMet {
    QStringList looked, reached;
    QSet<const QTableView*> seen;
};
// The refused keys typed into the first row's cell of every editable figure
// column of every grid the page shows, each grid once (refuseInCell). A
// grid whose figure cells the user types into fails where the walk cannot
// type: with no row in the estate, or outside the program's grid model.
QStringList refuseInGrids(QWidget* page, const QString& where, Told& watch, GridsMet& met);
// What the row of the key holds in the field, as stored.
QVariant storedCell(const DBGridModel* model, const QVariant& id, const QString& field);
// The refused keys (of each kind, or those given) and the keys after them
// typed into the figure cell of the first row: its editor stays open with
// the focus and no box, holding what was typed less the slip; Return and
// another row (where the grid has one) store the row with that figure. Gives
// the faults.
QStringList refuseInCell(QTableView* v, DBGridModel* model, int c, const QString& grid, Told& watch,
                         const QList<RefusedKeys>& given = {});
// A figure typed into the cell of the first row, Return, another row: what
// the row stored holds.
QVariant storeInCell(QTableView* v, DBGridModel* model, int c, const QString& typed);

} // namespace orv::test
