#pragma once
#include "land/browser/LandFilters.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// The filter panel at the bottom of the land browser: reference date,
// company, place, farm, plot, crop, variety and municipality, the activity
// choice, the "Non Assegnati" / "Non in USO" box, the search text and the
// reset. It lays itself out for the tab shown and tells what the user did;
// the browser (and the statistics tab) decide what a change filters.
namespace orv {
class NamedQuery;
}

namespace orv::land {

class LandFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit LandFilterPanel(QWidget* parent = nullptr);
    ~LandFilterPanel() override;

    // Fills the lists of the combos (the account's companies, places, farms,
    // plots, crop types and varieties).
    void loadLists();
    // The controls of the tab; the municipality list is read again for it.
    void layoutFor(LandTab tab);
    LandTab tab() const { return m_tab; }

    BrowserFilter filter() const;
    QDate referenceDate() const;
    void setReferenceDate(const QDate& d);
    // Clears the combos, the box and the search text and chooses "Tutti",
    // without telling anyone.
    void clear();
    // Chooses a value (a key of the combo's list; null: none), without telling.
    void choose(QComboBox* cb, const QVariant& key);
    // The file of the reset picture, hovered or not.
    static QString resetIconPath(bool hover);

    QDateEdit* dtpDataRif = nullptr;
    QComboBox* cbAzienda = nullptr;
    QComboBox* cbLuogo = nullptr;
    QComboBox* cbPodere = nullptr;
    QComboBox* cbAppezzamento = nullptr;
    QComboBox* cbColtura = nullptr;
    QComboBox* cbVarieta = nullptr;
    QComboBox* cbComune = nullptr;
    QRadioButton* rbTutti = nullptr;
    QRadioButton* rbAttivi = nullptr;
    QRadioButton* rbNONAttivi = nullptr;
    QCheckBox* cbApzDaAssegnare = nullptr;
    QLineEdit* eDesc = nullptr;
    QLabel* imgResetFiltro = nullptr;
    QLabel* lbRiepilogo = nullptr;
    QLabel* eRiepilogo = nullptr;

signals:
    // A combo or radio button was chosen.
    void choiceMade();
    // The calendar of the reference date was closed on a date.
    void dateChosen(const QDate& d);
    // Enter in the search box, or leaving it with a text.
    void searchEntered();
    // The reset picture, the Delete key in the search box, or leaving it empty.
    void resetRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillCombo(QComboBox* cb, const QString& query, const char* key, const char* shown);
    QLabel* labelFor(QWidget* control) const;
    LandTab m_tab = LandTab::Plots;
    std::unique_ptr<NamedQuery> m_comuni;
    QHash<QWidget*, QLabel*> m_labels;
};

} // namespace orv::land
