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
#include <QStringList>
#include <QVariantMap>

class QAbstractItemView;
class QWidget;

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

} // namespace orv::test
