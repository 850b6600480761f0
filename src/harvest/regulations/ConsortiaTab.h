#pragma once
// The tab "Consorzi Rivendica" of the harvest window: the consortia that
// regulations name (CONSORZIO, shared by every account), listed in a grid;
// the navigator inserts, edits and deletes them. The description and the
// note are typed in the two fields under the grid, which discard the
// characters ", ', < and >; "Registra" stores in one unit of work,
// "Annulla" drops what was typed. A consortium that a regulation names is
// never deleted.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QSqlRecord;

namespace orv {
class RegisterView;
}

namespace orv::harvest {

class ConsortiaTab : public QWidget {
    Q_OBJECT
public:
    explicit ConsortiaTab(QWidget* parent = nullptr);

    RegisterView* list = nullptr;
    QLineEdit* eDescrizioneCons = nullptr;
    QLineEdit* eNoteCons = nullptr;
    QPushButton* btRegistraCons = nullptr;
    QPushButton* btAnnullaCons = nullptr;

    static QString usedText(const QString& name);
    static QString askDeleteText(const QString& name);

    void refresh();
    // Starts a new consortium, or edits the current one.
    void startEditing(bool insert);
    // Stores what was typed; false (and a message) when it cannot.
    bool registra();
    void annulla();
    // The delete of the navigator.
    bool elimina(const QSqlRecord& row);

private:
    void showCurrent();
    bool m_inserting = false;
    bool m_editing = false;
};

} // namespace orv::harvest
