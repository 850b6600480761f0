#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// One variety of a crop type of the account, chosen from the reference
// varieties and clones of the crop type's reference crop type.
namespace orv::land {

class ColturaLogic : public TableEditorLogic {
public:
    ColturaLogic();

    // The account's crop types, ordered by name: id and name.
    static QList<QPair<qint64, QString>> cropTypes();
    // The reference crop type of the chosen crop type, or -1.
    qint64 referenceCropType() const;
    // The reference varieties of that reference crop type (code, name),
    // ordered by name; none without a reference crop type.
    QList<QPair<QString, QString>> varieties() const;
    // The reference clones of the chosen variety code, ordered by name.
    QStringList clones() const;
    // A reference variety chosen: its code and name, and no clone.
    void chooseVariety(const QString& code, const QString& name);
};

class TfrmColtura : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmColtura(QWidget* owner);

    // The variety to edit ("MODIFICA"); "INSERIMENTO": a new one, of the
    // crop type tipoColturaID when given.
    qint64 varietaID = 0;
    qint64 tipoColturaID = 0;
    ColturaLogic logic;

    QComboBox *cbColtura, *cbVarietaColCOM, *cbClone;
    QLineEdit *eCodice, *eNomeVarieta;
    QPushButton *btAnnulla, *btConferma;

    // The variety list follows the chosen crop type.
    void openConsultaVarieta();
    // The clone list follows the chosen variety code.
    void openConsultaCloni();

protected:
    QVariant recordId() const override { return varietaID; }
    void showEvent(QShowEvent* e) override;

private:
    bool m_opened = false;
    bool m_syncing = false;
};

// Opens the variety form: Insert a new one (the request's argument
// "tipoColtura" names its crop type), otherwise the request's record.
int openColtura(const OpenRequest& request);

} // namespace orv::land
