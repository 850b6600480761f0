/*
 * Edits one crop variety of the account, with help from the shared reference lists. ColturaLogic
 * holds the record's values and reads the pick lists; TfrmColtura shows them and passes each
 * choice of the user back to the logic. The choices depend on each other: the crop type decides
 * the varieties offered, and the chosen variety sets code and name and decides the clones.
 * openColtura fills in mode and ids before the form runs, because the first showEvent needs them
 * to load the record.
 */
#include "land/crops/Coltura.h"

#include "land/crops/CropOpeners.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace orv::land {

namespace {
// Meant for plain ASCII column names; the accented captions use QStringLiteral, as fromLatin1
// would misread their UTF-8 bytes.
QString f(const char* name) { return QString::fromLatin1(name); }
} // namespace

// The form's constructor binds these same four names and types to its widgets, so a field changed
// here has to be changed there as well.
ColturaLogic::ColturaLogic() : TableEditorLogic(QStringLiteral("VARIETA_COLTURA"), QStringLiteral("GEN_VARIETA_COLTURA_ID")) {
    addField(f("TIPO_COLTURA"), FieldType::Key);
    addField(f("CODICE_NAZIONALE"), FieldType::Text);
    addField(f("NOME_VARIETA"), FieldType::Text, QStringLiteral("Varietà Coltura"));
    addField(f("NOME_CLONE"), FieldType::Text);
}

// The account's own crop types, not those of the reference database. Sorting by ID after the name
// keeps the order stable when two share a name.
QList<QPair<qint64, QString>> ColturaLogic::cropTypes() {
    QList<QPair<qint64, QString>> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME, ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// Translates the account's crop type into the id the reference database uses: crop 15 whose
// ID_TIPO_COLTURA_COMUNE is 3 gives 3. Without a chosen crop type or a link it gives -1, which
// varieties() takes as nothing to offer.
qint64 ColturaLogic::referenceCropType() const {
    const QVariant crop = value(f("TIPO_COLTURA"));
    if (isEmptyValue(crop, FieldType::Key))
        return -1;
    const QVariant ref = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), crop}});
    return ref.isNull() || !ref.isValid() ? -1 : ref.toLongLong();
}

// Reads the VARIETA_COLTURA of the reference database, a different table from the one of the same
// name this editor saves to. Without a link or a connection the list is empty, and the name can
// still be typed by hand.
QList<QPair<QString, QString>> ColturaLogic::varieties() const {
    QList<QPair<QString, QString>> out;
    const qint64 ref = referenceCropType();
    DBData& d = DBData::instance();
    if (ref <= 0 || !d.isConnected(DbRole::Reference))
        return out;
    QSqlQuery q = d.read(DbRole::Reference,
                         QStringLiteral("SELECT DISTINCT CODICE_VARIETA, NOME_VARIETA FROM VARIETA_COLTURA "
                                        "WHERE TIPO_COLTURA = :T ORDER BY NOME_VARIETA, CODICE_VARIETA"),
                         {{QStringLiteral("T"), ref}});
    while (q.next())
        out << qMakePair(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Depends on the national code and not on the name, so a variety without a code has no clones to
// offer.
QStringList ColturaLogic::clones() const {
    QStringList out;
    const QString code = value(f("CODICE_NAZIONALE")).toString().trimmed();
    DBData& d = DBData::instance();
    if (code.isEmpty() || !d.isConnected(DbRole::Reference))
        return out;
    QSqlQuery q = d.read(DbRole::Reference,
                         QStringLiteral("SELECT DISTINCT NOME_CLONE FROM VARIETA_COLTURA WHERE CODICE_VARIETA = :C "
                                        "AND NOME_CLONE IS NOT NULL ORDER BY NOME_CLONE"),
                         {{QStringLiteral("C"), code}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Sets code and name together so that they describe the same variety, the code cut to eight
// characters. The clone is cleared because it belonged to the variety chosen before.
void ColturaLogic::chooseVariety(const QString& code, const QString& name) {
    setValue(f("CODICE_NAZIONALE"), code.left(8));
    setValue(f("NOME_VARIETA"), name);
    setValue(f("NOME_CLONE"), QVariant());
}

// ---- TfrmColtura ----------------------------------------------------------------

TfrmColtura::TfrmColtura(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmColtura"));
    setWindowTitle(QStringLiteral("VARIETÀ COLTURA"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbColtura = new QComboBox(this);
    cbColtura->setObjectName(QStringLiteral("cbColtura"));
    cbVarietaColCOM = new QComboBox(this);
    cbVarietaColCOM->setObjectName(QStringLiteral("cbVarietaColCOM"));
    eCodice = new QLineEdit(this);
    eCodice->setObjectName(QStringLiteral("eCodice"));
    eCodice->setReadOnly(true);
    eNomeVarieta = new QLineEdit(this);
    eNomeVarieta->setObjectName(QStringLiteral("eNomeVarieta"));
    cbClone = new QComboBox(this);
    cbClone->setObjectName(QStringLiteral("cbClone"));
    form->addRow(QStringLiteral("Coltura"), cbColtura);
    form->addRow(QStringLiteral("Varietà Comune"), cbVarietaColCOM);
    form->addRow(QStringLiteral("Codice Nazionale"), eCodice);
    form->addRow(QStringLiteral("Varietà"), eNomeVarieta);
    form->addRow(QStringLiteral("Clone"), cbClone);
    top->addLayout(form);
    top->addLayout(confirmButtons(this, btAnnulla, btConferma));

    setLogic(&logic);
    // The combo of common varieties is left out on purpose of the binding: it is no field of the
    // record, only a way to fill in code and name.
    binding()
        .add({f("TIPO_COLTURA"), cbColtura, FieldType::Key})
        .add({f("CODICE_NAZIONALE"), eCodice, FieldType::Text})
        .add({f("NOME_VARIETA"), eNomeVarieta, FieldType::Text, QStringLiteral("Varietà Coltura")})
        .add({f("NOME_CLONE"), cbClone, FieldType::Text});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmColtura::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmColtura::accept);
    // The activated signal comes from the user's choice only, so filling the combos by code does
    // not start these handlers. The blank first row carries no data and so empties the crop type.
    connect(cbColtura, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        logic.setValue(f("TIPO_COLTURA"), i >= 0 ? cbColtura->itemData(i) : QVariant());
        openConsultaVarieta();
    });
    connect(cbVarietaColCOM, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // Row 0 is the blank one; picking it leaves code and name as they are.
        if (m_syncing || i <= 0)
            return;
        logic.chooseVariety(cbVarietaColCOM->itemData(i).toString(), cbVarietaColCOM->itemText(i));
        m_syncing = true;
        eCodice->setText(logic.value(f("CODICE_NAZIONALE")).toString());
        eNomeVarieta->setText(logic.value(f("NOME_VARIETA")).toString());
        m_syncing = false;
        // Comes after chooseVariety, since the clones are looked up by the code it has just
        // stored.
        openConsultaCloni();
    });
    connect(eNomeVarieta, &QLineEdit::textEdited, this, [this](const QString& t) { logic.setValue(f("NOME_VARIETA"), t); });
    connect(cbClone, qOverload<int>(&QComboBox::activated), this,
            [this](int) { logic.setValue(f("NOME_CLONE"), cbClone->currentText()); });
}

// Rebuilds the list for the current crop type, with the code as hidden data of each name, and
// selects the row whose code the record holds. Without a match the blank first row stays selected.
void TfrmColtura::openConsultaVarieta() {
    m_syncing = true;
    cbVarietaColCOM->clear();
    cbVarietaColCOM->addItem(QString());
    const QString code = logic.value(f("CODICE_NAZIONALE")).toString();
    for (const auto& [c, name] : logic.varieties()) {
        cbVarietaColCOM->addItem(name, c);
        if (c == code)
            cbVarietaColCOM->setCurrentIndex(cbVarietaColCOM->count() - 1);
    }
    m_syncing = false;
}

// Selects the record's clone by its exact text. A clone that the list does not contain gives index
// -1, which selects no row.
void TfrmColtura::openConsultaCloni() {
    cbClone->clear();
    cbClone->addItem(QString());
    cbClone->addItems(logic.clones());
    const QString clone = logic.value(f("NOME_CLONE")).toString();
    cbClone->setCurrentIndex(clone.isEmpty() ? 0 : cbClone->findText(clone));
}

// Loads only on the first show; a later one, after hiding the form for instance, must not replace
// what the user has entered. The crop types come before loadRecord so the stored key finds its
// row, and the two dependent lists come last because they read the loaded values.
void TfrmColtura::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        cbColtura->clear();
        cbColtura->addItem(QString());
        for (const auto& [id, name] : ColturaLogic::cropTypes())
            cbColtura->addItem(name, id);
        loadRecord();
        // The preset crop type applies to new records only, so an existing variety keeps its own.
        // It goes into the logic first and toWidgets then shows it in the combo.
        if (logic.isNew() && tipoColturaID > 0) {
            logic.setValue(f("TIPO_COLTURA"), tipoColturaID);
            binding().toWidgets();
        }
        openConsultaVarieta();
        openConsultaCloni();
    }
    EditorForm::showEvent(e);
}

int openColtura(const OpenRequest& request) {
    const QString query = QStringLiteral("SQLVarietaColt");
    TfrmColtura form(request.owner);
    form.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    form.varietaID = cropRecord(request, query, QStringLiteral("ID"));
    form.tipoColturaID = request.args.value(QStringLiteral("tipoColtura")).toLongLong();
    // A new variety belongs to the crop type whose varieties the tab lists.
    DBData& d = DBData::instance();
    // Used only when the request names no crop type, since a missing argument converts to 0.
    if (form.tipoColturaID <= 0 && d.hasQuery(query))
        form.tipoColturaID = d.query(query).param(QStringLiteral("TIPOCOLTURAID")).toLongLong();
    // The id is read through a callback because a new record may get its id only while the form is
    // running.
    return execOnCropQuery(form, request, query, [&form] { return form.logic.id(); });
}

} // namespace orv::land
