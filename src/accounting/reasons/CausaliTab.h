#pragma once
// The "Causali" tab of the accounting window: the account's document
// reasons (SQLCausali) in a grid with its navigator; insert and edit open the
// reason editor (TfrmCausale), system reasons are refused, a reason that
// documents use is never deleted.
#include <QWidget>

namespace orv {
class AccountingWindowState;
class RegisterView;
struct ListDef;
} // namespace orv

namespace orv::accounting {

ListDef causaliList();

class CausaliTab : public QWidget {
    Q_OBJECT
public:
    explicit CausaliTab(QWidget* parent, AccountingWindowState* state = nullptr);
    RegisterView* list = nullptr;
    void prepare();
};

} // namespace orv::accounting
