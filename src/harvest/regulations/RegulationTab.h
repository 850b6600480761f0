#pragma once
// The tab "Disciplinare - Prezzi" of the harvest window: one line per
// regulation group with six filters and their reset, the read-only detail of
// the selected group, the totals, the group editor from the navigator and
// the double click, the guarded delete and the yearly copy.
#include "harvest/regulations/RegulationQueries.h"
#include "harvest/regulations/YieldCheck.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace orv {
class RegisterView;
}

namespace orv::harvest {

class RegulationTab : public QWidget {
    Q_OBJECT
public:
    explicit RegulationTab(QWidget* parent = nullptr);

    QComboBox* cbAnnoDisc = nullptr;
    QComboBox* cbTipoColturaDisc = nullptr;
    QComboBox* cbVarietaColturaDisc = nullptr;
    QComboBox* cbConsorzioDisc = nullptr;
    QComboBox* cbDisciplinareDisc = nullptr;
    QComboBox* cbAziendaDisc = nullptr;
    QToolButton* imgResetDIS = nullptr;
    QToolButton* imgUtility = nullptr;
    QToolButton* imgStampaDaDisc = nullptr;
    QMenu* pmUtility = nullptr;
    QMenu* pmStampaDisc = nullptr;
    RegisterView* list = nullptr;
    QTableView* dbgDisciplinare = nullptr;
    QGroupBox* gbDettaglio = nullptr;
    QLabel* lbDisciplinareTOT = nullptr;

    // The year lists offer three years after the current one down to five
    // before it, after an empty item.
    static QStringList yearChoices();

    // Fills the look-ups (once, and again after a change of the groups).
    void fillLookups();
    // Rebuilds the list from the filters, the totals and the detail.
    void FiltraDisciplinare();
    // Year of today, the other filters empty, the list rebuilt.
    void resetFilters();
    RegulationFilter filter() const;
    // What the printed yield check reads of the filters (the consortium
    // does not apply).
    YieldCheckFilter yieldFilter() const;
    // The text of the totals label for the list as it stands.
    QString totalsText() const;

    // The navigator's insert and edit: the group editor, then the filters
    // reset and the list rebuilt.
    void apriFormDisciplinare(bool insert);
    // "SELEZIONATO" or "TUTTI".
    void DuplicaDisciplinare(const QString& mode);

private:
    void showDetail();
    QLineEdit* detail(const QString& field) const;
    QList<QPair<QString, QLineEdit*>> m_detail;
};

} // namespace orv::harvest
