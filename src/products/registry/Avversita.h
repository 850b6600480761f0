#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The account's pests and diseases, one list per crop type: the small
// dialog that adds or changes one of them.
namespace orv {
class DBGridModel;
class NamedQuery;
}

namespace orv::products {

class AvversitaLogic : public TableEditorLogic {
public:
    AvversitaLogic();
};

class TfrmAvversita : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmAvversita(QWidget* owner);
    ~TfrmAvversita() override;

    // The pest to change ("MODIFICA"); "INSERIMENTO": a new one, of the crop
    // type tipoColturaID when given.
    qint64 avversitaID = 0;
    qint64 tipoColturaID = 0;
    AvversitaLogic logic;

    QComboBox* cbTipoColtura;
    QLineEdit *eNome, *eAccount;
    QTableView* dbgAvversita;   // "GIA' INSERITE"
    QPushButton *btAnnulla, *btConferma;

    // The pests already entered for the chosen crop type (closed without one).
    NamedQuery& giaInserite() { return *m_list; }
    // A crop type chosen in the combo: the record follows, the list reopens.
    void cropChosen(int index);

    static QString cancelText() { return QStringLiteral("Vuoi DAVVERO ANNULLARE  le modifiche?"); }

protected:
    QVariant recordId() const override { return avversitaID; }
    QString cancelQuestion() const override { return cancelText(); }
    void showEvent(QShowEvent* e) override;

private:
    void openList();
    std::unique_ptr<NamedQuery> m_list;
    DBGridModel* m_model = nullptr;
    bool m_opened = false;
};

// Opens the pest editor: Insert a new pest (the request's argument
// "tipoColtura" names its crop type), otherwise the request's record; the
// arguments "left" and "top" place it on the screen.
int openAvversita(const OpenRequest& request);

} // namespace orv::products
