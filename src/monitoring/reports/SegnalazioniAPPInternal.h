/*
 * Turns rows, ids and report states into widgets and reads the user's choices back out of them.
 * Lookup combos keep a record id as item data behind a blank first row, and fillChoices, chosen
 * and choose all rely on that layout. For grids, followSelection carries the selected row to the
 * query and selectCurrent carries the query's row back to the grid. FirstShownPage runs the
 * function that builds a tab at most once. The combo helpers that change a selection block
 * signals, so the calling code must refresh whatever depends on it.
 */
#pragma once
// The field-report browser window's shared helpers (TfrmSegnalazioniAPP): the
// grid painter, lookup combos, state radios and small widgets its tabs build.
#include "monitoring/ListGrid.h"
#include "monitoring/reports/ReportLooks.h"
#include "monitoring/reports/SegnalazioniLogic.h"

#include "data/NamedQuery.h"

#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace orv::monitoring::reportsview {

// The report map's hidden year spin: ten years back, on to 2100 from 2026.
inline constexpr int kMapYearsBack = 10;
inline constexpr int kMapYearsAhead = 74;


// Decodes the literal as UTF-8, so accented labels such as "Località" come out whole.
inline QString S(const char* s) { return QString::fromUtf8(s); }

// The grid painter with decimals in Italian form (quantities, incidences and
// hectares come as exact text in machine form).
class ReportGridDelegate : public ColorGridDelegate {
public:
    using ColorGridDelegate::ColorGridDelegate;
    // Reformats cells whose whole text is digits, a dot and digits; the rest, including whole
    // numbers, goes to the base painter. It picks the fewest decimals, up to 3, that leave the
    // value unchanged: "2.500" fails at 0, passes at 1 and is shown with one decimal, and "12.00"
    // passes at 0. A value such as "0.1234" fails all four tries and is written with 4.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        static const QRegularExpression machineDecimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        const QString t = value.toString();
        if (machineDecimal.match(t).hasMatch()) {
            const Decimal d = Decimal::fromString(t);
            for (int n = 0; n <= 3; ++n)
                if (d.rounded(n) == d)
                    return d.toItalian(n);
            return d.toItalian(4);
        }
        return ColorGridDelegate::displayText(value, locale);
    }
};

inline QTableView* makeGrid(QWidget* parent, const char* name, NamedQuery& q, const QList<GridColumn>& columns) {
    return makeListGrid(parent, name, QStringLiteral("EVENTO"), q, columns,
                        [](const GridLookParams& p, QObject* view) { return new ReportGridDelegate(p, view); });
}

// A tab's page whose contents (and the lists they read) are made when the
// page is first shown, or first asked for: a tab the user never opens reads
// nothing. Made later, the contents read the same rows they would have read
// when the window opened.
class FirstShownPage : public QWidget {
public:
    // An empty function makes the page count as filled from the start.
    FirstShownPage(QWidget* parent, std::function<void(QWidget* page)> fill)
        : QWidget(parent), m_fill(std::move(fill)) {}
    bool filled() const { return !m_fill; }
    void fill() {
        if (!m_fill)
            return;
        // The function is taken out and the member cleared before the call, so a fill() reached
        // again while f is building returns at once and nothing is built twice. The explicit
        // nullptr is needed because a moved-from std::function has no guaranteed state.
        const auto f = std::move(m_fill);
        m_fill = nullptr;
        // Qt does not show children added to a parent that is already visible, hence the loop
        // after this call. It skips separate windows and widgets whose visibility f set itself, so
        // a panel that f hid stays hidden.
        f(this);
        // Shown at once with the page, not at the next pass of the loop.
        if (isVisible())
            for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    w->show();
    }

protected:
    void showEvent(QShowEvent* e) override {
        fill();
        QWidget::showEvent(e);
    }

private:
    std::function<void(QWidget*)> m_fill;
};

// Makes the grid's selected row the query's current one.
inline void followSelection(QTableView* v, const std::function<void()>& after) {
    // Needs the model to be set already: setModel gives the view a new selection model, and this
    // connection would stay on the old one.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v,
                     [v, after](const QModelIndex& cur) {
                         // The index is invalid when the grid loses its current row, for example
                         // when it is emptied. The query's row is then left alone, but after still
                         // runs.
                         if (cur.isValid())
                             gridModel(v)->setCurrentRecord(cur.row());
                         if (after)
                             after();
                     });
}

inline void selectCurrent(QTableView* v) {
    DBGridModel* m = gridModel(v);
    NamedQuery* q = m->query();
    if (!q)
        return;
    // The query counts rows in its own order and the grid in its displayed order, so the row is
    // translated first. A negative result leaves the selection as it is.
    const int row = m->rowOfSource(q->currentRow());
    if (row >= 0)
        v->selectRow(row);
}

inline QComboBox* combo(QWidget* parent, const char* name) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setMinimumWidth(120);
    return cb;
}

inline void fillChoices(QComboBox* cb, const QList<PickItem>& items) {
    // Read before clear() wipes it. If id 7 was chosen and the new list lacks it, findData gives
    // -1 and the combo falls back to the blank row.
    const QVariant keep = cb->currentData();
    QSignalBlocker b(cb);
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const PickItem& c : items)
        cb->addItem(c.text, c.id);
    const int i = keep.isValid() ? cb->findData(keep) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

inline std::optional<qint64> chosen(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// An id that is not in the list selects the blank row, just as nullopt does. Signals are blocked,
// so the reset buttons redraw by themselves afterwards.
inline void choose(QComboBox* cb, const std::optional<qint64>& id) {
    QSignalBlocker b(cb);
    const int i = id ? cb->findData(*id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

inline QPushButton* imageButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

inline QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Carries plain pointers that stateGroup fills in; the radios belong to the group box, so the
// struct may go out of scope.
struct StateRadios {
    QRadioButton *closed, *open, *all;
};
// The prefix argument is added at the end of the object names: "LS" gives rbRisolteLS.
inline QGroupBox* stateGroup(QWidget* parent, StateRadios& r, const QString& prefix) {
    auto* g = new QGroupBox(QStringLiteral("SEGNALAZIONI"), parent);
    auto* l = new QHBoxLayout(g);
    r.closed = new QRadioButton(QStringLiteral("Risolte"), g);
    r.open = new QRadioButton(QStringLiteral("NON Risolte"), g);
    r.all = new QRadioButton(QStringLiteral("Tutte"), g);
    r.closed->setObjectName(QStringLiteral("rbRisolte") + prefix);
    r.open->setObjectName(QStringLiteral("rbNONRisolte") + prefix);
    r.all->setObjectName(QStringLiteral("rbTutte") + prefix);
    r.open->setChecked(true);
    l->addWidget(r.closed);
    l->addWidget(r.open);
    l->addWidget(r.all);
    return g;
}

// Open is the answer when neither radio is checked, so the open radio need not be passed.
inline ReportState stateOf(const QRadioButton* closed, const QRadioButton* all) {
    return closed->isChecked() ? ReportState::Closed : all->isChecked() ? ReportState::All : ReportState::Open;
}

inline void setState(ReportState s, QRadioButton* closed, QRadioButton* open, QRadioButton* all) {
    (s == ReportState::Closed ? closed : s == ReportState::All ? all : open)->setChecked(true);
}

inline QWidget* labelled(QWidget* parent, const QString& label, QWidget* w) {
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(new QLabel(label, box));
    // Adding w to the layout makes box its parent, whatever parent it was created with.
    l->addWidget(w);
    return box;
}

inline QString valueText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

inline QIcon markerIcon(const QString& colorName) {
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const std::optional<QColor> c = markerColor(colorName);
    p.setBrush(c ? *c : QColor(Qt::white));
    p.setPen(QPen(Qt::black, 1));
    QPainterPath path;
    path.addEllipse(QRectF(6, 2, 16, 16));
    path.moveTo(8, 14);
    path.lineTo(14, 26);
    // The circle is centred on (14, 10) with radius 8 and the triangle ends in a tip at (14, 26).
    // They overlap, so simplified() merges them into one outline; otherwise the inner lines would
    // be drawn and the overlap left unfilled.
    path.lineTo(20, 14);
    p.drawPath(path.simplified());
    return QIcon(pm);
}

} // namespace orv::monitoring::reportsview
