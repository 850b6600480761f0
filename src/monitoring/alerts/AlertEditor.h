#pragma once
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The manual alert editor: one deadline typed in by hand (FROM_TABLE
// "ALERT", FROM_ID 999) or an alert whose owner has no editor of its own.
namespace orv::monitoring {

class ManualAlertLogic : public TableEditorLogic {
public:
    ManualAlertLogic();
    // A chosen type item ("0999-NAME"): its id and its name up to the next
    // hyphen.
    void chooseType(const QString& item);
    // The double click on the type id: switches the active flag.
    void toggleActive();
    // Whole days between a due date and today, without sign.
    static qint64 daysFromToday(const QDate& due);
};

class TfrmAlert : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmAlert(QWidget* owner);
    qint64 alertID = 0;

    ManualAlertLogic& alertLogic() { return m_logic; }
    QComboBox* cbTipoAlert = nullptr;
    QLineEdit* eDescTipoAlert = nullptr;
    QLineEdit* eIDTipoAlert = nullptr;
    QLineEdit* eDescrizione = nullptr;
    QLineEdit* DBEdit16 = nullptr;
    QComboBox* dbAziendaNome = nullptr;
    QDateEdit* dtpDataScadenza = nullptr;
    QLineEdit* egg = nullptr;
    QCheckBox* tsAttivo = nullptr;

protected:
    QVariant recordId() const override { return alertID > 0 ? QVariant(alertID) : QVariant(); }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillTypes();
    void showDays();
    ManualAlertLogic m_logic;
};

int openManualAlert(QWidget* owner, qint64 alertId);

} // namespace orv::monitoring
