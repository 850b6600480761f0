/*
 * Edits a single row of ALERT by hand, with a record logic that holds the fields and their
 * defaults and a window that binds its widgets to them. The constructor builds the widgets, fills
 * the two lists from the database and then binds the fields. The list of types is not bound
 * itself: choosing an item writes the id and the name into two bound edits, and the first show
 * selects the item that matches the stored id. The caller sets the alert's id before the window is
 * run.
 */
#include "monitoring/alerts/AlertEditor.h"

#include "monitoring/alerts/AlertsLogic.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace orv::monitoring {

ManualAlertLogic::ManualAlertLogic() : TableEditorLogic(QStringLiteral("ALERT"), QStringLiteral("GEN_ALERT_ID")) {
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
    addField(QStringLiteral("TIPO_ALERT"), FieldType::Text, QStringLiteral("Tipo Alert"));
    addField(QStringLiteral("DATA_SCADENZA"), FieldType::Date, QStringLiteral("Data Scadenza"));
    addField(QStringLiteral("ID_TIPO_ALERT"), FieldType::Integer);
    addField(QStringLiteral("NOTE"), FieldType::Text);
    // A new alert is active, typed in by hand, written today.
    addField(QStringLiteral("ATTIVO"), FieldType::Text, {}, QStringLiteral("TRUE"));
    addField(QStringLiteral("FROM_TABLE"), FieldType::Text, {}, QStringLiteral("ALERT"));
    addField(QStringLiteral("FROM_ID"), FieldType::Integer, {}, 999);
    addField(QStringLiteral("DATA_INSERIMENTO"), FieldType::Date, {}, Clock::today());
    addField(QStringLiteral("DATA_SOSPENSIONE"), FieldType::Date);
}

// Id and name come from the same item, so the two columns agree: "0042-PATENTE-B" stores 42 and
// "PATENTE".
void ManualAlertLogic::chooseType(const QString& item) {
    setValue(QStringLiteral("ID_TIPO_ALERT"), alertTypeItemId(item));
    setValue(QStringLiteral("TIPO_ALERT"), alertTypeItemName(item));
}

void ManualAlertLogic::toggleActive() {
    // A flag that is not "TRUE", a null one included, becomes "TRUE".
    setValue(QStringLiteral("ATTIVO"), value(QStringLiteral("ATTIVO")).toString() == QLatin1String("TRUE")
                                           ? QStringLiteral("FALSE")
                                           : QStringLiteral("TRUE"));
}

qint64 ManualAlertLogic::daysFromToday(const QDate& due) {
    // Due yesterday and due tomorrow both give 1; an invalid date gives 0, the same figure as
    // today.
    return due.isValid() ? qAbs(Clock::today().daysTo(due)) : 0;
}

TfrmAlert::TfrmAlert(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmAlert"));
    setWindowTitle(QStringLiteral("Alert"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbTipoAlert = new QComboBox(this);
    cbTipoAlert->setObjectName(QStringLiteral("cbTipoAlert"));
    eDescTipoAlert = new QLineEdit(this);
    eDescTipoAlert->setEnabled(false);
    eIDTipoAlert = new QLineEdit(this);
    eIDTipoAlert->setObjectName(QStringLiteral("eIDTipoAlert"));
    eIDTipoAlert->setReadOnly(true);
    // The field takes no typing, but the filter catches its double click, which switches the
    // active box.
    eIDTipoAlert->installEventFilter(this);
    eDescrizione = new QLineEdit(this);
    eDescrizione->setObjectName(QStringLiteral("eDescrizione"));
    DBEdit16 = new QLineEdit(this);
    dbAziendaNome = new QComboBox(this);
    dbAziendaNome->setObjectName(QStringLiteral("dbAziendaNome"));
    dtpDataScadenza = new QDateEdit(this);
    dtpDataScadenza->setObjectName(QStringLiteral("dtpDataScadenza"));
    dtpDataScadenza->setCalendarPopup(true);
    dtpDataScadenza->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    egg = new QLineEdit(this);
    egg->setEnabled(false);
    tsAttivo = new QCheckBox(QStringLiteral("Attivo"), this);
    // Disabled for the user; eventFilter() still changes it from code.
    tsAttivo->setEnabled(false);
    auto* lbData = new QLabel(QStringLiteral("Data Scadenza"), this);
    lbData->installEventFilter(this);
    // eventFilter() recognises the label by this name, because no member keeps a pointer to it:
    // renaming it here alone would end the double click that empties the date.
    lbData->setObjectName(QStringLiteral("lbDataScadenza"));
    form->addRow(QStringLiteral("Tipo Alert"), cbTipoAlert);
    form->addRow(QString(), eDescTipoAlert);
    form->addRow(QStringLiteral("ID"), eIDTipoAlert);
    form->addRow(QStringLiteral("Descrizione"), eDescrizione);
    form->addRow(QStringLiteral("Note"), DBEdit16);
    form->addRow(QStringLiteral("Azienda"), dbAziendaNome);
    form->addRow(lbData, dtpDataScadenza);
    form->addRow(QStringLiteral("gg"), egg);
    form->addRow(QString(), tsAttivo);
    lay->addLayout(form);
    QPushButton *annulla = nullptr, *conferma = nullptr;
    lay->addLayout(confirmButtons(this, annulla, conferma));
    connect(annulla, &QPushButton::clicked, this, &TfrmAlert::reject);
    connect(conferma, &QPushButton::clicked, this, &TfrmAlert::accept);

    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    // An empty first item with a null key lets the box stand for no company.
    dbAziendaNome->addItem(QString(), QVariant());
    while (q.next())
        dbAziendaNome->addItem(q.value(1).toString(), q.value(0));
    fillTypes();

    setLogic(&m_logic);
    binding()
        .add({QStringLiteral("DESCRIZIONE"), eDescrizione, FieldType::Text, QStringLiteral("Descrizione")})
        .add({QStringLiteral("NOTE"), DBEdit16, FieldType::Text})
        .add({QStringLiteral("AZIENDA"), dbAziendaNome, FieldType::Key, QStringLiteral("Azienda")})
        .add({QStringLiteral("TIPO_ALERT"), eDescTipoAlert, FieldType::Text, QStringLiteral("Tipo Alert")})
        .add({QStringLiteral("ID_TIPO_ALERT"), eIDTipoAlert, FieldType::Integer})
        .add({QStringLiteral("DATA_SCADENZA"), dtpDataScadenza, FieldType::Date, QStringLiteral("Data Scadenza")})
        .add({QStringLiteral("ATTIVO"), tsAttivo, FieldType::Boolean});

    // The activated signal comes only from a choice of the user. The setCurrentIndex() calls in
    // showEvent() therefore do not rewrite the stored id and name.
    connect(cbTipoAlert, &QComboBox::activated, this, [this](int i) {
        const QString item = cbTipoAlert->itemText(i);
        eIDTipoAlert->setText(QString::number(alertTypeItemId(item)));
        eDescTipoAlert->setText(alertTypeItemName(item));
    });
    connect(dtpDataScadenza, &QDateEdit::dateChanged, this, [this] { showDays(); });
}

void TfrmAlert::fillTypes() {
    cbTipoAlert->clear();
    // Only the account's types whose table is ALERT are offered. An alert of another type keeps
    // its id and name in the bound edits while this list shows no selection.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT DISTINCT ID, NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT "
                                                "AND TABELLA = 'ALERT' ORDER BY NOME"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        cbTipoAlert->addItem(alertTypeItem(q.value(0).toLongLong(), q.value(1).toString()));
}

void TfrmAlert::showDays() {
    // An empty date shows a blank, where daysFromToday() alone would give 0 as for an alert due
    // today.
    egg->setText(isDatePickerEmpty(dtpDataScadenza)
                     ? QString()
                     : QString::number(ManualAlertLogic::daysFromToday(dtpDataScadenza->date())));
}

void TfrmAlert::showEvent(QShowEvent* e) {
    // Asked before the base class handles the event, as the record is loaded by the time the code
    // below reads it. Later shows stop at the return and leave the selection and the focus as the
    // user had them.
    const bool first = !m_logic.isLoaded();
    EditorForm::showEvent(e);
    if (!first)
        return;
    const qint64 type = m_logic.value(QStringLiteral("ID_TIPO_ALERT")).toLongLong();
    // Cleared first, so that a type missing from the list leaves no item selected instead of the
    // first one.
    cbTipoAlert->setCurrentIndex(-1);
    for (int i = 0; i < cbTipoAlert->count(); ++i)
        if (alertTypeItemId(cbTipoAlert->itemText(i)) == type)
            cbTipoAlert->setCurrentIndex(i);
    showDays();
    eDescrizione->setFocus();
}

bool TfrmAlert::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == eIDTipoAlert) {
            tsAttivo->setChecked(!tsAttivo->isChecked());
            return true;
        }
        // The label's double click is the way to take the due date away; the days are worked out
        // again at once.
        if (o->objectName() == QLatin1String("lbDataScadenza")) {
            setDatePickerEmpty(dtpDataScadenza);
            showDays();
            return true;
        }
    }
    return EditorForm::eventFilter(o, e);
}

int openManualAlert(QWidget* owner, qint64 alertId) {
    // An id above 0 opens that alert; 0 or less opens a new one, for which recordId() gives a null
    // value. Both members are set before exec(), since showing the window reads them. The result
    // is the dialog's own code.
    TfrmAlert form(owner);
    form.alertID = alertId;
    form.frmSTATO = alertId > 0 ? QStringLiteral("MODIFICA") : QStringLiteral("INSERIMENTO");
    return form.exec();
}

} // namespace orv::monitoring
