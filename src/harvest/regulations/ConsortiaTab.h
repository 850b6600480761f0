#pragma once
// The tab "Consorzi Rivendica" of the harvest window: the consortia that
// regulations name (CONSORZIO, shared by every account), listed in a grid
// whose cells the user types into. The navigator's new adds a row at the
// grid's foot, its edit opens the current cell; the description and the
// note discard the characters ", ', < and >; "Registra" (or moving to
// another row) stores the row in one unit of work, "Annulla" drops what was
// typed. A consortium that a regulation names is never deleted.
#include <QWidget>

class QPushButton;
class QSqlRecord;

namespace orv {
class GridCellEdits;
class RegisterView;
}

namespace orv::harvest {

class ConsortiaTab : public QWidget {
    Q_OBJECT
public:
    explicit ConsortiaTab(QWidget* parent = nullptr);

    RegisterView* list = nullptr;
    GridCellEdits* cells = nullptr;
    QPushButton* btRegistraCons = nullptr;
    QPushButton* btAnnullaCons = nullptr;

    static QString usedText(const QString& name);
    static QString askDeleteText(const QString& name);

    void refresh();
    // Starts a new consortium at the grid's foot, or opens the current
    // row's description.
    void startEditing(bool insert);
    // Stores what was typed; false (and a message) when it cannot.
    bool registra();
    void annulla();
    // The delete of the navigator.
    bool elimina(const QSqlRecord& row);

    // What a typed text becomes: trimmed, an empty note stored as none (a
    // quote or an angle bracket is refused by the grid's cells).
    static QVariant typedValue(const QString& field, const QVariant& typed);

private:
    void showButtons();
};

} // namespace orv::harvest
