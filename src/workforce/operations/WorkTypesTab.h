#pragma once
// The "Tipo Lavorazioni" tab of the operations window: the account's work
// types with the kind and grouping filter, the editor and the marker colours.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orv {
class RegisterView;
}

namespace orv::workforce::ops {

class WorkTypesTab : public QWidget {
    Q_OBJECT
public:
    explicit WorkTypesTab(QWidget* parent = nullptr);

    void prepare();
    // cbTipoLavoSelect, Image4Click.
    void applyFilter();
    void resetFilter();
    // The grouping choices (blank first) again, for this tab and the works tab.
    QStringList groupings() const;
    void fillGroupings();
    // assegnaColore of the picture with this hint.
    void assignColour(const QString& hint);

    RegisterView* reg = nullptr;
    QComboBox* cbTipoLavo = nullptr;
    QComboBox* cbRaggruppamento = nullptr;
    QLineEdit* eDescrizione = nullptr;
    QToolButton* Image4 = nullptr;
    QList<QToolButton*> colourImages;

signals:
    // A new grouping may have been typed in the editor.
    void groupingsChanged(const QStringList& items);
};

} // namespace orv::workforce::ops
