/*
 * Narrows one registry's list to the filter controls and keeps the current record in step while
 * its editor is used. Events reach it through eventFilter() and the constructor's connections, and
 * changes of the filter end in applyFilter(), which installs rowPasses() as the query's row
 * filter. rowPasses() reads the combos and the extra rule as they stand, but gets the typed text
 * as a fixed copy. refresh() and openEditorIn() go through applyFilter() again, so a reread list
 * stays narrowed. currentRecordChanged() is the one signal for dependants, emitted even when no
 * row is left.
 */
#include "RegistryTab.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>

namespace orv::registries {

namespace {

// Equal values: numbers as numbers ("0012" is 12), anything else as trimmed text.
bool sameValue(const QVariant& a, const QString& b) {
    // A null value counts as empty text, so it equals a blank string but not 0: an empty string
    // does not parse as a number and the text comparison decides.
    const QString t = a.isNull() ? QString() : a.toString().trimmed();
    bool okA = false, okB = false;
    // Both sides have to parse as whole numbers for the numeric test. "0012" against "12" matches
    // as 12 == 12, while "12.0" against "12" falls to the text comparison and differs.
    const qlonglong na = t.toLongLong(&okA), nb = b.trimmed().toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return t == b.trimmed();
}

// An empty result means no restriction, both for a combo without a selection (index -1) and for a
// blank item without data. An item shown as "Vite" with data 7 gives "7", which sameValue() then
// compares as a number.
QString comboChoice(const QComboBox* cb) {
    if (cb->currentIndex() < 0)
        return {};
    const QVariant d = cb->currentData();
    return d.isValid() && !d.isNull() ? d.toString() : cb->currentText();
}

} // namespace

// The session's icon style is read at each call, so a changed style shows at the next hover.
// Without a current installation the base is empty and the path is relative to the working
// directory.
QString RegistryTab::resetIconPath(bool hover) {
    const Session& s = Session::current();
    const QString letter = hover ? s.stileIconeSEL : s.stileIcone;
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/116_") + letter + QStringLiteral(".png"));
}

RegistryTab::RegistryTab(ListDef def, QWidget* parent) : RegisterView(std::move(def), parent) {
    // The browser's conventions in place of the register's filter-as-you-type
    // and its double click in edit mode.
    disconnect(eFiltro, &QLineEdit::textChanged, this, &RegisterView::setFilterText);
    // A null slot removes every connection of that signal to this object, so these calls have to
    // stand before the connects below, or they would remove those too.
    disconnect(dbg, &QTableView::doubleClicked, this, nullptr);
    disconnect(btNuovo, &QPushButton::clicked, this, nullptr);
    disconnect(btModifica, &QPushButton::clicked, this, nullptr);
    connect(dbg, &QTableView::doubleClicked, this, [this] { openEditorIn(OpenMode::Browse); });
    connect(btNuovo, &QPushButton::clicked, this, [this] { openEditorIn(OpenMode::Insert); });
    connect(btModifica, &QPushButton::clicked, this, [this] { openEditorIn(OpenMode::Edit); });

    eFiltro->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    eFiltro->setClearButtonEnabled(false);
    eFiltro->installEventFilter(this);
    // textEdited fires for typing but not for setText(), so the rewrite in capitals does not call
    // this handler again. setText() moves the cursor to the end, hence the saved position: without
    // it, typing in the middle of a word would jump.
    connect(eFiltro, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = eFiltro->cursorPosition();
            eFiltro->setText(up);
            eFiltro->setCursorPosition(pos);
        }
    });

    btReset = new QToolButton(this);
    btReset->setObjectName(QStringLiteral("btResetFiltro"));
    btReset->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(btReset, QStringLiteral("116_"));
    btReset->setAutoRaise(true);
    btReset->setIcon(QIcon(resetIconPath(false)));
    btReset->setIconSize(QSize(24, 24));
    btReset->installEventFilter(this);
    if (btReset->icon().isNull())
        btReset->setText(QStringLiteral("RESET FILTRO"));
    toolbar()->addWidget(btReset);
    connect(btReset, &QToolButton::clicked, this, &RegistryTab::resetFilter);

    // Dark grids, as the land browser's: the colour rules paint white, red,
    // yellow and green text on a dark ground.
    QPalette pal = dbg->palette();
    pal.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
    pal.setColor(QPalette::AlternateBase, QColor(0x26, 0x2D, 0x34));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x35, 0x50, 0x6B));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    dbg->setPalette(pal);
    dbg->setAlternatingRowColors(true);

    dbg->installEventFilter(this);
    connect(dbg, &QTableView::clicked, this, &RegistryTab::currentRecordChanged);
    // Qt runs slots in the order they were connected, so whatever the base constructor attached to
    // these buttons runs before the signal goes out.
    for (QPushButton* b : {btPrimo, btPrecedente, btSuccessivo, btUltimo})
        connect(b, &QPushButton::clicked, this, &RegistryTab::currentRecordChanged);
}

void RegistryTab::addFilterCombo(QComboBox* cb, const QString& field) {
    // The QPointer turns null when the combo is destroyed, and the loops over m_combos skip such
    // an entry instead of reaching a dead widget.
    m_combos << qMakePair(QPointer<QComboBox>(cb), field);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so code that fills
    // or resets a combo has to call applyFilter() itself.
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { applyFilter(); });
}

// Stores the rule without applying it. Both functions have to be set: rowPasses() ignores a test
// that has no active().
void RegistryTab::setExtraFilter(std::function<bool(const QSqlRecord&)> passes, std::function<bool()> active) {
    m_extra = std::move(passes);
    m_extraActive = std::move(active);
}

// The conditions are joined by "and": the extra rule, each combo with a choice, then the text. The
// needle comes trimmed and in capitals from applyFilter().
bool RegistryTab::rowPasses(const QSqlRecord& row, const QString& needle) const {
    if (m_extra && m_extraActive && m_extraActive() && !m_extra(row))
        return false;
    for (const auto& [cb, field] : m_combos) {
        if (!cb)
            continue;
        const QString want = comboChoice(cb);
        // A field the record does not have gives an invalid value, which reads as empty text, so a
        // misspelt field name hides every row as soon as its combo has a choice.
        if (!want.isEmpty() && !sameValue(row.value(field), want))
            return false;
    }
    return needle.isEmpty() || rowMatches(row, needle);
}

void RegistryTab::applyFilter() {
    const QString needle = eFiltro->text().trimmed().toUpper();
    bool any = !needle.isEmpty() || (m_extraActive && m_extraActive());
    for (const auto& [cb, field] : m_combos)
        if (cb && !comboChoice(cb).isEmpty())
            any = true;
    // Set before the open check, so filterActive() answers for the controls even while the list is
    // closed; refresh() applies them once it is open.
    m_active = any;
    if (!query().isOpen())
        return;
    GridPause held(dbg);
    if (any) {
        // The rows are read in before the filter is installed, so that rowCount() and the
        // selection below rest on the whole list.
        query().fetchAll();
        query().setFilter([this, needle](const QSqlRecord& r) { return rowPasses(r, needle); });
        query().setFiltered(true);
    } else {
        query().setFiltered(false);
    }
    // The row number is kept but clamped to the narrowed list: row 7 of a list now 3 rows long
    // becomes row 2, and no current row (-1) becomes row 0.
    if (rowCount() > 0)
        selectRow(std::max(0, std::min(currentRow(), rowCount() - 1)));
    held.resume();
    emit currentRecordChanged();
}

void RegistryTab::resetFilter() {
    eFiltro->clear();
    // A combo goes back to its first item when that is blank, else to no selection. Neither step
    // emits activated, so the filter is applied just once, at the end.
    for (const auto& [cb, field] : m_combos)
        if (cb)
            cb->setCurrentIndex(cb->count() > 0 && cb->itemText(0).isEmpty() ? 0 : -1);
    applyFilter();
}

// The controls keep their contents, so the next applyFilter(), also through refresh(), narrows the
// rows again.
void RegistryTab::switchOffFilter() {
    m_active = false;
    if (!query().isOpen())
        return;
    query().setFiltered(false);
    if (rowCount() > 0)
        selectRow(std::max(0, std::min(currentRow(), rowCount() - 1)));
    emit currentRecordChanged();
}

void RegistryTab::refresh() {
    RegisterView::refresh();
    // applyFilter() emits the signal itself on an open query; a query still closed after the
    // base's refresh needs it emitted here, so that dependants can clear what they show.
    if (query().isOpen())
        applyFilter();
    else
        emit currentRecordChanged();
}

void RegistryTab::openEditorIn(OpenMode mode) {
    if (!def().editor)
        return;
    const int row = currentRow();
    if (mode != OpenMode::Insert && row < 0)
        return;
    OpenRequest req;
    req.owner = this;
    req.mode = mode;
    // The id is kept rather than the row number, since the refresh may move the record. For an
    // insert the id is an invalid variant, which gives req.record 0, and the ids shown beforehand
    // are noted instead.
    const QVariant keep = mode == OpenMode::Insert ? QVariant() : idAt(row);
    const QStringList before = mode == OpenMode::Insert ? shownIds() : QStringList();
    req.record = keep.toLongLong();
    def().editor(req);
    refresh();
    // A new record becomes current, so "Modifica" acts on it.
    if (mode == OpenMode::Insert)
        selectNewRow(before);
    // If the edited record no longer passes the filter, locateId() finds nothing and the row
    // chosen by refresh() stays current.
    if (keep.isValid())
        locateId(keep);
    emit currentRecordChanged();
}

QVariant RegistryTab::currentValue(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : const_cast<RegistryTab*>(this)->model().value(row, field);
}

bool RegistryTab::locateId(const QVariant& id) {
    for (int r = 0; r < rowCount(); ++r)
        if (idAt(r) == id) {
            selectRow(r);
            return true;
        }
    return false;
}

bool RegistryTab::eventFilter(QObject* o, QEvent* e) {
    if (o == eFiltro) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                applyFilter();
                return true;
            }
            // Delete is consumed here, so it acts on the filter and does not erase a character of
            // the text.
            if (k == Qt::Key_Delete) {
                if (m_deleteSwitchesOff)
                    switchOffFilter();
                else
                    resetFilter();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving a blank edit also empties the combos, because resetFilter() covers every
            // filter control and not the text alone.
            if (eFiltro->text().trimmed().isEmpty())
                resetFilter();
            else
                applyFilter();
        }
    } else if (o == dbg) {
        // The release is used because a filter sees the press before the table does; by the
        // release the table has already moved its current row.
        if (e->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down)
                emit currentRecordChanged();
        } else if (e->type() == QEvent::Resize) {
            // Each grid's columns follow its own width.
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            // The width before the change is passed along with the new one. With a first resize to
            // 800 and a second to 1000 the calls get 0 and 800, then 800 and 1000.
            FixDBGridColumnsWidth(dbg, m_oldWidth, w);
            m_oldWidth = w;
        }
    } else if (o == btReset) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            const QIcon icon(resetIconPath(e->type() == QEvent::Enter));
            if (!icon.isNull())
                btReset->setIcon(icon);
        }
    }
    return RegisterView::eventFilter(o, e);
}

} // namespace orv::registries
