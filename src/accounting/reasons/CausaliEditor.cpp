/*
 * Builds the one-field dialog for a reason and runs it modally for an insert or an edit. The
 * constructor creates the widgets, hands the form its logic and binds DESCRIZIONE to the line
 * edit; openCausale screens the request, sets mode and record, and returns the dialog's result.
 */
#include "CausaliEditor.h"

#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorBinding.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::accounting {

TfrmCausale::TfrmCausale(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmCausale"));
    setWindowTitle(QStringLiteral("Causale"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    eDescrizione = new QLineEdit(this);
    eDescrizione->setObjectName(QStringLiteral("eDescrizione"));
    limitText(eDescrizione, 64);
    eDescrizione->setMinimumWidth(360);
    form->addRow(QStringLiteral("Descrizione"), eDescrizione);
    lay->addLayout(form);
    lay->addLayout(confirmButtons(this, btAnnulla, btConferma));
    connect(btAnnulla, &QPushButton::clicked, this, &EditorForm::reject);
    connect(btConferma, &QPushButton::clicked, this, &EditorForm::accept);
    setLogic(&logic);
    binding().add({QStringLiteral("DESCRIZIONE"), eDescrizione, FieldType::Text, QStringLiteral("Descrizione")});
}

int openCausale(const OpenRequest& r) {
    // An insert has no stored id to screen. In the other modes id 998 stops here with the message,
    // while 999 goes on to the dialog.
    if (r.mode != OpenMode::Insert) {
        const QString refusal = reasonChangeRefusal(r.record);
        if (!refusal.isEmpty()) {
            Prompter::instance().message(refusal, Prompter::Kind::Warning);
            return QDialog::Rejected;
        }
    }
    TfrmCausale f(r.owner);
    f.frmSTATO = frmStatoOf(r.mode, QStringLiteral("MODIFICA"));
    // Set before exec(), because recordId() answers from this field.
    f.idCausale = r.mode == OpenMode::Insert ? 0 : r.record;
    return f.exec();
}

} // namespace orv::accounting
