#pragma once
// TfrmCausale: the small editor of one document reason, opened by the
// navigator of the "Causali" tab to insert a reason or give it a new
// description. One unit of work: "Conferma" commits, every other close
// rolls back.
#include "Reasons.h"

#include "toolkit/editors/FormOpen.h"

class QLineEdit;
class QPushButton;

namespace orv {
struct OpenRequest;
}

namespace orv::accounting {

class TfrmCausale : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmCausale(QWidget* owner);

    qint64 idCausale = 0;
    ReasonLogic logic;
    QLineEdit* eDescrizione = nullptr;
    QPushButton* btAnnulla = nullptr;
    QPushButton* btConferma = nullptr;

protected:
    QVariant recordId() const override { return idCausale; }
};

// The navigator's insert and edit: a system reason is refused before the
// editor opens.
int openCausale(const OpenRequest& r);

} // namespace orv::accounting
