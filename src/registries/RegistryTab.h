#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/RegisterView.h"

#include <QList>
#include <QPair>
#include <QPointer>

class QComboBox;
class QToolButton;

// The grid tab every registry of the master-data browser shares: the
// register (its own instance of the query, its columns and colours, sorting
// by a click on a title, a navigator whose insert and edit open the editor
// and whose delete the tab takes over) with the browser's filter
// conventions and the refresh of the current record's picture.
//
// Filter: the description edit shows its text in capitals; Enter applies it
// (and the key goes no further), Delete empties every filter control,
// leaving the edit applies it when it holds text and empties the filters
// when it is empty. Its text is matched literally and without regard to
// case in the tab's filter fields; the filter combos match their field
// exactly. "RESET FILTRO" empties every filter control. The filter belongs
// to this grid: no other window's list is narrowed, and no typed text ever
// reaches a statement.
namespace orv::registries {

class RegistryTab : public RegisterView {
    Q_OBJECT
public:
    explicit RegistryTab(ListDef def, QWidget* parent = nullptr);

    // A combo whose choice keeps the rows whose field equals it (the item's
    // data when it has one, else its text); the empty item keeps every row.
    // Choosing applies the filter at once.
    void addFilterCombo(QComboBox* cb, const QString& field);
    // A rule of the tab's own beside the combos (options, partial matches);
    // active() tells whether it narrows the rows as the controls stand.
    void setExtraFilter(std::function<bool(const QSqlRecord&)> passes, std::function<bool()> active);

    // The filter from the controls as they stand; empties them all.
    void applyFilter();
    void resetFilter();
    // Shows every row again and leaves the filter controls as they stand.
    void switchOffFilter();
    // Delete in the description edit switches the filter off instead of
    // emptying the controls (the customers' tab).
    void setDeleteSwitchesOff(bool on) { m_deleteSwitchesOff = on; }
    bool filterActive() const { return m_active; }

    // Reads the rows again and keeps the filter.
    void refresh() override;

    // The editor on the current record (Browse: the double click) or a new one.
    void openEditorIn(OpenMode mode);

    // A field of the current record (null without one).
    QVariant currentValue(const QString& field) const;
    // Makes the record with this id current; false when it is not shown.
    bool locateId(const QVariant& id);

    QToolButton* btReset = nullptr;   // "RESET FILTRO"
    // The row of the navigator's buttons: a tab adds its own there.
    using RegisterView::toolbar;

    static QString resetIconPath(bool hover);

signals:
    // The current record changed (click, Up/Down, navigator, a new list).
    void currentRecordChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool rowPasses(const QSqlRecord& row, const QString& needle) const;
    QList<QPair<QPointer<QComboBox>, QString>> m_combos;
    std::function<bool(const QSqlRecord&)> m_extra;
    std::function<bool()> m_extraActive;
    bool m_active = false;
    bool m_deleteSwitchesOff = false;
    int m_oldWidth = 0;
};

} // namespace orv::registries
