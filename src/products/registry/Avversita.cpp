/*
 * Edits one pest or disease and shows those already entered for the same crop type. The record
 * lives in logic, the binding carries its fields to and from the widgets, and m_list feeds the
 * table through m_model. openAvversita sets the ids before exec; the first show event then fills
 * the combo, loads the record and opens the list. A crop chosen later goes into logic first,
 * because openList takes its parameter from there and not from the combo.
 */
#include "products/registry/Avversita.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::products {

namespace {
QString f(const char* name) { return QString::fromLatin1(name); }
} // namespace

// The field names and types given here are repeated in the form's binding; a field added to one
// has to be added to the other.
AvversitaLogic::AvversitaLogic() : TableEditorLogic(QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID")) {
    addField(f("TIPO_COLTURA"), FieldType::Key, QStringLiteral("Tipo Coltura"));
    addField(f("NOME"), FieldType::Text, QStringLiteral("Avversità Coltura"));
}

TfrmAvversita::TfrmAvversita(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmAvversita"));
    setWindowTitle(QStringLiteral("AVVERSITA'"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbTipoColtura = new QComboBox(this);
    cbTipoColtura->setObjectName(QStringLiteral("cbTipoColtura"));
    cbTipoColtura->setMinimumWidth(260);
    eNome = new QLineEdit(this);
    eNome->setObjectName(QStringLiteral("eNome"));
    eAccount = new QLineEdit(this);
    eAccount->setObjectName(QStringLiteral("eAccount"));
    eAccount->setReadOnly(true);
    form->addRow(QStringLiteral("Tipo Coltura"), cbTipoColtura);
    form->addRow(QStringLiteral("Avversità"), eNome);
    form->addRow(QStringLiteral("Account"), eAccount);
    top->addLayout(form);
    auto* lbGia = new QLabel(QStringLiteral("GIA' INSERITE"), this);
    lbGia->setObjectName(QStringLiteral("lbGiaInserite"));
    top->addWidget(lbGia);
    dbgAvversita = new QTableView(this);
    dbgAvversita->setObjectName(QStringLiteral("dbgAvversita"));
    dbgAvversita->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAvversita->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAvversita->verticalHeader()->hide();
    // The form owns the query through m_list, while the model gets a bare pointer to it; the
    // destructor has to undo that link.
    m_list = DBData::instance().create(QStringLiteral("SQLAvversitaANA"));
    m_model = new DBGridModel(this);
    m_model->setColumns({{f("NOME"), QStringLiteral("Descrizione"), 220},
                         {f("NOME_COLTURA"), QStringLiteral("Tipo Coltura"), 140}});
    m_model->setSourceModel(m_list.get());
    dbgAvversita->setModel(m_model);
    dbgAvversita->setColumnWidth(0, 220);
    dbgAvversita->setColumnWidth(1, 140);
    top->addWidget(dbgAvversita, 1);
    // confirmButtons sets btAnnulla and btConferma, so their signals can be connected only after
    // this line.
    top->addLayout(confirmButtons(this, btAnnulla, btConferma));
    resize(440, 420);

    // logic is a member of this class and is constructed after the EditorForm base, so it is
    // handed over here rather than to the base constructor.
    setLogic(&logic);
    binding()
        .add({f("TIPO_COLTURA"), cbTipoColtura, FieldType::Key, QStringLiteral("Tipo Coltura")})
        .add({f("NOME"), eNome, FieldType::Text, QStringLiteral("Avversità Coltura")});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmAvversita::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmAvversita::accept);
    // activated comes only from a choice by the user. Filling the combo or writing the record into
    // it does not run cropChosen.
    connect(cbTipoColtura, qOverload<int>(&QComboBox::activated), this, &TfrmAvversita::cropChosen);
}

// Members are destroyed before the base class deletes the child widgets, so m_list would go while
// the view and the model still exist. Cutting both links first keeps them from reaching a dead
// query.
TfrmAvversita::~TfrmAvversita() {
    dbgAvversita->setModel(nullptr);
    m_model->setSourceModel(nullptr);
}

void TfrmAvversita::cropChosen(int index) {
    const QString text = index >= 0 ? cbTipoColtura->itemText(index) : QString();
    // The id is the part of the text before the first hyphen: "12 - Melo" gives 12, and further
    // hyphens in the name do no harm. A blank entry gives a null crop, which closes the list.
    const QString id = text.section(QLatin1Char('-'), 0, 0).trimmed();
    logic.setValue(f("TIPO_COLTURA"), id.isEmpty() ? QVariant() : QVariant(id.toLongLong()));
    openList();
}

void TfrmAvversita::openList() {
    const QVariant crop = logic.value(f("TIPO_COLTURA"));
    // Closing first drops the rows of the previous crop, so with no crop chosen the table stays
    // empty.
    m_list->close();
    if (isEmptyValue(crop, FieldType::Key))
        return;
    m_list->setParam(QStringLiteral("TIPOCOLTURAID"), crop);
    try {
        m_list->open();
        m_list->fetchAll();
    } catch (const DbError& e) {
        // A failed read is only reported; the dialog stays open and the record can still be
        // edited.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmAvversita::showEvent(QShowEvent* e) {
    // Show events come again whenever the form is hidden and shown, and loading twice would
    // overwrite what the user has typed.
    if (!m_opened) {
        m_opened = true;
        FillCB3Fields(cbTipoColtura, ListSource(QStringLiteral("TIPO_COLTURA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                         .orderBy(QStringLiteral("NOME")));
        // With no crop types at all the combo still gets one blank entry, which cropChosen reads
        // as no crop.
        if (cbTipoColtura->count() == 0)
            cbTipoColtura->addItem(QString());
        eAccount->setText(QString::number(accountUtente()));
        loadRecord();
        // The default crop comes after loadRecord, so that loading cannot replace it, and applies
        // to new records only. It is set in logic alone, hence the toWidgets call; openList
        // follows because it needs the final crop.
        if (logic.isNew() && tipoColturaID > 0) {
            logic.setValue(f("TIPO_COLTURA"), tipoColturaID);
            binding().toWidgets();
        }
        openList();
    }
    EditorForm::showEvent(e);
}

int openAvversita(const OpenRequest& request) {
    TfrmAvversita form(request.owner);
    form.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    form.avversitaID = request.mode == OpenMode::Insert ? 0 : request.record;
    // A missing argument reads as 0, which showEvent takes as no crop given.
    form.tipoColturaID = request.args.value(QStringLiteral("tipoColtura")).toLongLong();
    // One argument is enough to move the form and the other then counts as 0: left 300 alone
    // places it at 300, 0.
    if (request.args.contains(QStringLiteral("left")) || request.args.contains(QStringLiteral("top")))
        form.move(request.args.value(QStringLiteral("left")).toInt(), request.args.value(QStringLiteral("top")).toInt());
    return form.exec();
}

} // namespace orv::products
