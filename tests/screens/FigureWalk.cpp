/*
 * Types into figure fields and grid cells as a user would, and collects a sentence in Italian for
 * whatever does not behave; an empty list means nothing was found. refusedKeysFor builds slips
 * from a field's kind, its decimals and the limit pastRange reads from the database; typeRefused
 * types one and checks text, focus, note and the window's other fields. refuseInGrids finds the
 * editable figure columns of a page and has refuseInCell run the same slips in their cells, then
 * compare what the database holds. Told gathers the messages and questions raised meanwhile,
 * counted from its last start(). storedFigures and newFigures compare a column before and after a
 * save.
 */
#include "FigureWalk.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/FigurePrompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QHash>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {

// Answers with the preset `yes` without opening anything, and keeps the text so that a test can
// check what was asked.
bool WalkPrompter::question(const QString& text) {
    questions << text;
    return yes;
}

std::optional<QString> WalkPrompter::askText(const QString& title, const QString& label, bool password,
                                             const QString& initial) {
    // Decimals of zero or more mean that the prompt about to open asks a figure. The proposed
    // figure is accepted unchanged and noted as "title: figure", and this comes before the `texts`
    // rule, so it holds whatever `texts` says.
    if (nextFigurePrompt().decimals >= 0) {
        proposals << title + QStringLiteral(": ") + initial;
        return initial;
    }
    // With `texts` set, a plain text prompt is accepted as proposed too; a password still goes to
    // the scripted answers.
    if (texts && !password)
        return initial;
    return ScriptedPrompter::askText(title, label, password, initial);
}

// The account is inserted last, so an "A" already in `more` is replaced by the current account.
QVariantMap accountBinds(const QVariantMap& more) {
    QVariantMap b = more;
    b.insert(QStringLiteral("A"), accountUtente());
    return b;
}

// Asks Firebird's system tables. Field names there are padded with blanks, hence the trim. The
// table name is put in upper case here but the column is compared as given, so callers pass it in
// upper case.
bool hasColumn(DbRole role, const QString& table, const char* column) {
    return MDBData()
               .scalar(role,
                       QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = :T "
                                      "and trim(rdb$field_name) = :C"),
                       {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), QLatin1String(column)}})
               .toInt() > 0;
}

// Counts how often each figure stands in the column, leaving nulls out. Where the table has an
// ACCOUNT column only the current account's rows are read, else all of them. The counts matter: a
// save that stores a figure another row already holds still shows as a higher count.
QMap<Decimal, int> storedFigures(const ColumnRef& c) {
    const bool own = hasColumn(c.role, c.table, "ACCOUNT");
    const QList<QVariantMap> rows = MDBData().readRows(
        c.role,
        QStringLiteral("SELECT %1 AS V FROM %2%3")
            .arg(c.column, c.table, own ? QStringLiteral(" WHERE ACCOUNT = :A") : QString()),
        own ? accountBinds() : QVariantMap{});
    QMap<Decimal, int> out;
    for (const QVariantMap& r : rows)
        if (!r.value(QStringLiteral("V")).isNull())
            ++out[Decimal::fromVariant(r.value(QStringLiteral("V")))];
    return out;
}

// A figure is new when its count has grown, not only when it was absent: {5: 1} before and {5: 2,
// 7: 1} after give 5 and 7. Each is listed once however much its count grew, and figures that went
// away are not reported.
QList<Decimal> newFigures(const QMap<Decimal, int>& before, const QMap<Decimal, int>& after) {
    QList<Decimal> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.value() > before.value(it.key()))
            out << it.key();
    return out;
}

QString figuresText(const QList<Decimal>& values) {
    QStringList out;
    for (const Decimal& v : values)
        out << v.toItalian(4, true);
    return out.join(QStringLiteral("; "));
}

// Gives, as text, a whole number just too large for the field. Percentages and shares stop at 100
// whatever their column holds; other kinds take the column's own limit or the invoice limit,
// whichever has fewer digits.
QString pastRange(const ColumnRef& c, FigureKind kind) {
    if (kind == FigureKind::Percent || kind == FigureKind::Share)
        return QStringLiteral("101");
    // A 1 followed by kInvoiceIntegerDigits zeros: the smallest whole number with one digit too
    // many.
    const QString invoice = QStringLiteral("1") + QString(kInvoiceIntegerDigits, QLatin1Char('0'));
    if (!c.isValid())
        return invoice;
    const QList<QVariantMap> type = MDBData().readRows(
        c.role,
        QStringLiteral("select f.rdb$field_type as T, f.rdb$field_scale as S "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = :R and trim(rf.rdb$field_name) = :C"),
        {{QStringLiteral("R"), c.table.toUpper()}, {QStringLiteral("C"), c.column.toUpper()}});
    // Firebird's type 7 is a 16-bit integer and 8 a 32-bit one. Another type, or a column not
    // found (an empty result reads as 0), leaves `most` at 0 and falls back on the invoice limit.
    const int t = type.value(0).value(QStringLiteral("T")).toInt();
    const qint64 most = t == 7 ? 32767 : t == 8 ? 2147483647 : 0;
    if (most == 0)
        return invoice;
    // The scale is stored as a negative number, and each decimal takes one digit from the whole
    // part. A 16-bit column of scale -2 goes 32767, 3276, 327, so the figure past it is 328.
    qint64 whole = most;
    for (int s = -type.value(0).value(QStringLiteral("S")).toInt(); s > 0; --s)
        whole /= 10;
    // Both texts are positive whole numbers without leading zeros, so the shorter one is the
    // smaller.
    const QString past = QString::number(whole + 1);
    return past.size() < invoice.size() ? past : invoice;
}

// Tells whether a note names the field, by the first text it puts between « and ». A note without
// such a pair names nothing.
bool namesField(const QString& said, const QWidget* field) {
    const qsizetype open = said.indexOf(QStringLiteral("«")), close = said.indexOf(QStringLiteral("»"), open);
    if (open < 0 || close < 0)
        return false;
    // Case is ignored, and either text may be longer than the other. A quoted name that goes on
    // after the caption must do so with a blank: "dose ha" matches the caption "dose",
    // "dosegiorno" does not. A caption that is just the object name is no match, since a user
    // never sees it as a label.
    const QString named = said.mid(open + 1, close - open - 1).toCaseFolded();
    for (QString c : {textCaption(field), captionBeside(field)}) {
        c = c.trimmed().toCaseFolded();
        if (!c.isEmpty() && c != field->objectName().toCaseFolded() &&
            (named == c || named.startsWith(c + QLatin1Char(' ')) || c.startsWith(named)))
            return true;
    }
    // A field known by its object name only: any caption will do.
    return textCaption(field) == field->objectName() && captionBeside(field).isEmpty();
}

// Clicks the first column of the row with the mouse, so that the window reacts as it does to a
// user's choice. The row is scrolled into view first, because the click lands on its place in the
// viewport. False when the view has no such row.
bool clickRow(QAbstractItemView* view, int row) {
    if (!view || !view->model() || view->model()->rowCount() <= row)
        return false;
    const QModelIndex i = view->model()->index(row, 0);
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(i).center());
    QApplication::processEvents();
    return true;
}

// Builds the slips to type into a field: `keys` is what is typed, `half` what must be left in the
// field, `next` what is typed after it to complete a figure.
QList<RefusedKeys> refusedKeysFor(const QWidget* field, const ColumnRef& column) {
    QList<RefusedKeys> out;
    const FigureKind kind = heldFigureKind(field);
    const int decimals = heldFigureDecimals(field);
    const QString past = pastRange(column, kind);
    // A half-typed figure a window would not show by chance: 7319 where the
    // column holds it, else 73.
    const QString digits = past.size() > 4 ? QStringLiteral("7319") : QStringLiteral("73");
    // The minus is refused over the selected figure, so `half` is empty: the earlier figure must
    // stay, still selected, and the digits typed next replace it.
    if (kind != FigureKind::Signed)
        out << RefusedKeys{QStringLiteral("segno"), QStringLiteral("-"), QString(), digits};
    // With digits 7319, a field with decimals gets "7319,4,", must keep "7319,4" and goes on to
    // "7319,45". A field of whole numbers gets "7319,4", must keep "7319," and goes on to
    // "7319,0".
    if (decimals > 0)
        out << RefusedKeys{QStringLiteral("secondo separatore"), digits + QStringLiteral(",4,"),
                           digits + QStringLiteral(",4"), QStringLiteral("5")};
    else
        out << RefusedKeys{QStringLiteral("decimali in un numero intero"), digits + QStringLiteral(",4"),
                           digits + QLatin1Char(','), QStringLiteral("0")};
    // "7x" must leave "7", and "319" then completes 7319.
    out << RefusedKeys{QStringLiteral("lettera"), digits.left(1) + QLatin1Char('x'), digits.left(1), digits.mid(1)};
    // Only the last digit goes past the limit: of "32768" the field must keep "3276". There is no
    // `next`, so that is also the figure to be stored.
    out << RefusedKeys{QStringLiteral("oltre la colonna"), past, past.chopped(1)};
    return out;
}

QString heldAfter(const RefusedKeys& k, const QString& earlier) {
    // (A slip over the figure selected leaves it there, and the keys after
    // it replace it.)
    return k.half.isEmpty() && k.next.isEmpty() ? earlier : k.half + k.next;
}

// A modal box holds up the code that opened it, so the test cannot answer it in line. The timer
// still fires in the box's own event loop: every 20 ms it looks for a visible message box, keeps
// its text and presses Yes or No as `yes` says, else Ok, else rejects it.
Told::Told(ScriptedPrompter* scripted) : m_scripted(scripted), m_poll(new QTimer(this)) {
    m_poll->setInterval(20);
    QObject::connect(m_poll, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        m_boxes << box->text();
        QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        if (!answer)
            answer = box->button(QMessageBox::Ok);
        if (answer)
            answer->click();
        else
            box->reject();
    });
    m_poll->start();
}

// Forgets the boxes seen so far and marks how far the prompter's lists have come, so that boxes()
// tells only what follows.
void Told::start() {
    m_boxes.clear();
    if (m_scripted) {
        m_messages = m_scripted->messages.size();
        m_notes = m_scripted->notes.size();
        m_questions = m_scripted->questions.size();
    }
}

// Joins the real boxes with the scripted prompter's messages and questions since start(). When
// there are more new messages than new notes, all the new messages are listed, those shown as
// notes included.
QStringList Told::boxes() const {
    QStringList out = m_boxes;
    if (m_scripted) {
        // A message that was no note would have been a box.
        if (m_scripted->messages.size() - m_messages > m_scripted->notes.size() - m_notes)
            out << m_scripted->messages.mid(m_messages);
        out << m_scripted->questions.mid(m_questions);
    }
    return out;
}

namespace {

// The forms a half-typed figure shows in: "7319,4", "7.319,4".
QStringList halfForms(const QString& half) {
    // A trailing comma is dropped first, as another field would show "7319," as "7319".
    QString h = half;
    while (h.endsWith(QLatin1Char(',')))
        h.chop(1);
    // (Shorter ones a window shows by chance.)
    if (h.size() < 4)
        return {};
    QStringList out{h};
    const qsizetype comma = h.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? h : h.left(comma);
    // The dot goes before the last three digits of the whole part, and the decimals are put back
    // after it: "7319,4" gives "7" + "." + "319" + ",4".
    if (whole.size() > 3)
        out << whole.left(whole.size() - 3) + QLatin1Char('.') + whole.right(3) + h.mid(whole.size());
    return out;
}

} // namespace

// Types one slip over the selected text and returns what went wrong. `earlier` is the text the
// field held before, which must still be there when the slip leaves no half-typed figure.
QStringList typeRefused(QLineEdit* field, const RefusedKeys& k, const QString& earlier, Told& told, const QString& head) {
    QStringList out;
    // Typing may close the window or destroy the field while events run, so both are held by
    // guarded pointers and tested before they are used again.
    QPointer<QLineEdit> e(field);
    QPointer<QWidget> window(field->window());
    const QString at = head + QStringLiteral(", %1 (\"%2\")").arg(k.what, k.keys);
    // What the other fields and labels of the window show before.
    QHash<QObject*, QString> before;
    for (QLineEdit* o : window->findChildren<QLineEdit*>())
        before.insert(o, o->text());
    for (QLabel* o : window->findChildren<QLabel*>())
        before.insert(o, o->text());
    window->activateWindow();
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QApplication::processEvents();
    // Started only once the field has the focus, so that a message raised by leaving the previous
    // field is not charged to this slip.
    told.start();
    QTest::keyClicks(field, k.keys);
    // The note is read straight after the keys, before the events processed below can change it.
    const QString note = fieldNoteShown();
    const QWidget* noteAt = fieldNoteField();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    if (!window)
        return {at + QStringLiteral(": la finestra si è chiusa")};
    if (!e)
        return {at + QStringLiteral(": il campo non c'è più (una cella chiusa sotto il rifiuto)")};
    if (!e->isVisible())
        out << at + QStringLiteral(": il campo non si vede più");
    const QString half = k.half.isEmpty() ? earlier : k.half;
    if (e->text() != half)
        out << at + QStringLiteral(": dopo lo sbaglio il campo tiene \"%1\", non \"%2\"").arg(e->text(), half);
    // (An editable list's line gives its focus to the list.)
    const QWidget* focus = QApplication::focusWidget();
    if (focus != e && !(focus && focus->focusProxy() == e) && !(focus && e->parentWidget() == focus))
        out << at + QStringLiteral(": il fuoco è passato a %1")
                        .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + QLatin1Char(' ') +
                                                                QLatin1String(QApplication::focusWidget()->metaObject()->className())
                                                          : QStringLiteral("nessun campo"));
    const QStringList boxes = told.boxes();
    if (!boxes.isEmpty())
        out << at + QStringLiteral(": si è aperto un messaggio o una domanda: %1").arg(boxes.join(QStringLiteral(" / ")).simplified());
    if (noteAt != field || !namesField(note, field))
        out << at + QStringLiteral(": la nota al campo dice \"%1\"").arg(note);
    // Taken from `k.half`, not from `half`: after a refused sign the field rightly holds its
    // earlier figure, which other fields may show as well. Other fields may change, as long as
    // they show nothing made from the half-typed text.
    const QStringList forms = halfForms(k.half);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QString now;
        if (auto* l = qobject_cast<QLineEdit*>(it.key()))
            now = l->text();
        else if (auto* l = qobject_cast<QLabel*>(it.key()))
            now = l->text();
        if (it.key() == e.data() || now == it.value())
            continue;
        for (const QString& f : forms)
            if (now.contains(f))
                out << at + QStringLiteral(": %1 mostra \"%2\", fatto del testo a metà")
                                .arg(it.key()->objectName(), now);
    }
    // The keys typed next continue the figure, the note still there.
    if (!k.next.isEmpty() && e && out.isEmpty()) {
        // Nothing is selected again here: the keys go on from where the slip left the caret or the
        // selection, as a user's would.
        QTest::keyClicks(e, k.next);
        QApplication::processEvents();
        if (!e)
            return out << at + QStringLiteral(": il campo non c'è più dopo i tasti seguenti");
        const QString meant = heldAfter(k, earlier);
        if (e->text() != meant)
            out << at + QStringLiteral(": con \"%1\" dopo lo sbaglio il campo tiene \"%2\", non \"%3\"")
                            .arg(k.next, e->text(), meant);
        if (fieldNoteField() != field || fieldNoteShown() != note)
            out << at + QStringLiteral(": la nota al campo non c'è più mentre si scrive (\"%1\")").arg(fieldNoteShown());
        if (!told.boxes().isEmpty())
            out << at + QStringLiteral(": si è aperto un messaggio o una domanda: %1")
                            .arg(told.boxes().join(QStringLiteral(" / ")).simplified());
    }
    return out;
}


// Reads the cell from the database rather than from the model, so an edit the grid has not stored
// yet does not count. The table needs an ID column.
QVariant storedCell(const DBGridModel* model, const QVariant& id, const QString& field) {
    return MDBData().scalar(model->query()->def().role,
                            QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(field, model->query()->def().table),
                            {{QStringLiteral("ID"), id}});
}

// Types into the cell of the first row and returns what the database then holds. Return closes the
// cell and moving to the second row stores the row. The ID is taken before typing, so the lookup
// does not depend on the row keeping its place. An invalid value comes back if the cell does not
// open.
QVariant storeInCell(QTableView* v, DBGridModel* model, int c, const QString& typed) {
    QLineEdit* editor = openCell(v, model->index(0, c));
    if (!editor)
        return {};
    const QVariant id = model->value(0, QStringLiteral("ID"));
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    settleCells();
    v->setCurrentIndex(model->index(1, c));
    settleCells();
    return storedCell(model, id, model->column(c).field);
}

// The query is tested first because its definition is read after it. A column without a field or a
// table, or for which columnDecimals gives a negative number, is no figure column.
bool isFigureColumn(const DBGridModel* m, int c) {
    const QString field = m->column(c).field;
    return m->query() && !field.isEmpty() && !m->query()->def().table.isEmpty() &&
           columnDecimals(ColumnRef{m->query()->def().role, m->query()->def().table, field}) >= 0;
}

int columnOf(const DBGridModel* m, const QString& field) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->column(c).field == field)
            return c;
    return -1;
}

// Several rounds, because handling one event can post others that the next round picks up.
void settleCells() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The cell's editor opened with a double click, as a user opens it.
QLineEdit* openCell(QTableView* v, const QModelIndex& cell) {
    v->scrollTo(cell);
    v->setCurrentIndex(cell);
    settleCells();
    // Making the cell current may scroll the view, so it is brought back into sight before its
    // position is taken.
    v->scrollTo(cell);
    const QPoint at = v->visualRect(cell).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    // Waits out the double-click interval, so that the single click before it is not joined to the
    // double click that follows.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    settleCells();
    for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Runs each slip in the cell of the first row, then stores the figure and compares it with the
// database. Without slips in `given` they are chosen from the cell's own editor: it is opened once
// as a probe and closed with Escape, which leaves the figure unchanged.
QStringList refuseInCell(QTableView* v, DBGridModel* model, int c, const QString& grid, Told& watch,
                         const QList<RefusedKeys>& given) {
    if (model->rowCount() < 1)
        return {grid + QStringLiteral(": la griglia non ha righe")};
    QStringList out;
    const QString field = model->column(c).field;
    const QModelIndex cell = model->index(0, c);
    const ColumnRef column{model->query()->def().role, model->query()->def().table, field};
    const QString head = grid + QStringLiteral(" / cella %1").arg(field);
    QLineEdit* probe = openCell(v, cell);
    if (!probe)
        return {head + QStringLiteral(": il doppio clic non apre la cella")};
    const QList<RefusedKeys> keys = given.isEmpty() ? refusedKeysFor(probe, column) : given;
    QTest::keyClick(probe, Qt::Key_Escape);
    settleCells();
    const QVariant id = model->value(0, QStringLiteral("ID"));
    for (const RefusedKeys& k : keys) {
        QLineEdit* editor = openCell(v, cell);
        if (!editor)
            return out << head + QStringLiteral(": il doppio clic non apre la cella");
        // Read anew for each slip, since the one before may have stored another figure in the
        // cell.
        const QString earlier = editor->text();
        const QStringList faults = typeRefused(editor, k, earlier, watch, head);
        out << faults;
        if (!faults.isEmpty())
            continue;
        QTest::keyClick(editor, Qt::Key_Return);
        settleCells();
        // Moving to another row stores the row (a grid of one row: Return).
        if (model->rowCount() > 1) {
            v->setCurrentIndex(model->index(1, c));
            settleCells();
        }
        const QVariant stored = storedCell(model, id, field);
        // The figure typed less the slip, as its column keeps it.
        const QString meant = heldAfter(k, earlier);
        const int kept = columnDecimals(column);
        if (Decimal::fromVariant(stored) != takeFigure(QString(), meant, kept >= 0 ? kept : Decimal::kScale).value)
            out << head + QStringLiteral(", %1: registrato \"%2\", non \"%3\"").arg(k.what, stored.toString(), meant);
    }
    return out;
}

// Tries the figure cells of every visible grid on the page. `met` is carried from call to call: a
// grid already seen is not tried twice, while a hidden one is not marked and can still be reached
// once its tab is shown.
QStringList refuseInGrids(QWidget* page, const QString& where, Told& watch, GridsMet& met) {
    QStringList out;
    for (QTableView* v : page->findChildren<QTableView*>()) {
        if (!v->isVisible() || !v->model() || met.seen.contains(v))
            continue;
        met.seen.insert(v);
        const QString grid = where + QStringLiteral(" / ") + v->objectName();
        met.looked << grid;
        if (v->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        auto* model = qobject_cast<DBGridModel*>(v->model());
        if (!model || !model->query()) {
            // Cells typed into outside the program's grid model: the
            // figure rule of its cells does not reach them.
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (v->model()->rowCount() > 0 && (v->model()->flags(v->model()->index(0, c)) & Qt::ItemIsEditable)) {
                    out << grid + QStringLiteral(": si scrive nelle celle ma la griglia non è del programma");
                    break;
                }
            continue;
        }
        QList<int> figures;
        // With no rows there is no cell whose flags could be asked, so the column's own
        // editability decides; the empty grid is then reported below instead of being passed over
        // in silence.
        for (int c = 0; c < model->columnCount(); ++c)
            if (isFigureColumn(model, c) && model->isEditable(model->column(c).field) &&
                (model->rowCount() == 0 || (model->flags(model->index(0, c)) & Qt::ItemIsEditable)))
                figures << c;
        if (figures.isEmpty())
            continue;
        if (model->rowCount() == 0) {
            out << grid + QStringLiteral(": le celle di cifre si scrivono ma la griglia non ha righe nella tenuta");
            continue;
        }
        for (int c : std::as_const(figures))
            out << refuseInCell(v, model, c, grid, watch, {});
        // `looked` lists every grid met, `reached` only those whose figure cells were tried,
        // whether or not faults came out.
        met.reached << grid;
    }
    return out;
}

} // namespace orv::test
