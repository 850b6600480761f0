/*
 * Sets up an in-code sample of one editable table, from schema to window to list.
 * createSampleTables writes the tables, the sequence and two companies; SampleEditor then reads
 * those companies while it is being constructed, so the tables have to exist first. SampleLogic
 * declares the fields by column name, and the window binds a widget to each of the same names.
 * vineyardList describes the same table as a list, with its own query and a rule that can refuse a
 * deletion.
 */
#pragma once
// A small declared editor and its tables, shared by the tests of the editor
// framework and the editor contract.
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/RegisterView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace orv::test {

// GT_VIGNE, its generator and the companies it picks from (GT_AZIENDE).
inline void createSampleTables() {
    // Plain CREATE statements: the Main database must not already hold these tables or this
    // sequence.
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_AZIENDE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "NOME VARCHAR(40))"));
    // BIO holds its flag as text, and five characters are just enough for "FALSE".
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_VIGNE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "NOME VARCHAR(40), SUPERFICIE NUMERIC(15,4), DATA_IMPIANTO DATE, "
                                         "BIO VARCHAR(5), ID_AZIENDA INTEGER, NOTE VARCHAR(200))"));
    d.write(DbRole::Main, QStringLiteral("CREATE SEQUENCE GEN_GT_VIGNE_ID"));
    d.write(DbRole::Main, QStringLiteral("ALTER SEQUENCE GEN_GT_VIGNE_ID RESTART WITH 1000"));
    // Both companies belong to account 100, so the editor's combo lists them only when
    // accountUtente() gives 100.
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZIENDE (ID, ACCOUNT, NOME) VALUES (7, 100, 'Cantina Sole')"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZIENDE (ID, ACCOUNT, NOME) VALUES (8, 100, 'Poggio Alto')"));
}

// The names declared here are GT_VIGNE columns and must stay equal to those bound in SampleEditor.
// ID and ACCOUNT are columns too, but are not declared as fields.
class SampleLogic : public TableEditorLogic {
public:
    SampleLogic() : TableEditorLogic(QStringLiteral("GT_VIGNE"), QStringLiteral("GEN_GT_VIGNE_ID")) {
        addField(QStringLiteral("NOME"), FieldType::Text, QStringLiteral("Nome Vigna"));
        addField(QStringLiteral("SUPERFICIE"), FieldType::Decimal, QStringLiteral("Superficie"));
        addField(QStringLiteral("DATA_IMPIANTO"), FieldType::Date);
        addField(QStringLiteral("BIO"), FieldType::Boolean, {}, QStringLiteral("FALSE"));
        addField(QStringLiteral("ID_AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
        addField(QStringLiteral("NOTE"), FieldType::Text);
    }
};

// The window: frmSTATO and the public id field idVigna, set by the caller.
class SampleEditor : public EditorForm {
public:
    // Builds the widgets, fills the combo, then hands over the logic and the bindings, which need
    // the widgets to exist. Every widget has this window as parent, so Qt frees it with the
    // window.
    explicit SampleEditor(QWidget* owner = nullptr) : EditorForm(owner) {
        setObjectName(QStringLiteral("frmVigna"));
        auto* lay = new QVBoxLayout(this);
        eNome = new QLineEdit(this);
        eSuperficie = new QLineEdit(this);
        dtpDataImpianto = new QDateEdit(this);
        dtpDataImpianto->setMinimumDate(QDate(1900, 1, 1));
        dtpDataImpianto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        tsBio = new QCheckBox(this);
        cbAzienda = new QComboBox(this);
        eNote = new QLineEdit(this);
        btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
        btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
        btConferma = new QPushButton(QStringLiteral("Conferma"), this);
        btConferma->setObjectName(QStringLiteral("btConferma"));
        for (QWidget* w : QList<QWidget*>{eNome, eSuperficie, dtpDataImpianto, tsBio, cbAzienda, eNote, btAnnulla,
                                          btConferma})
            lay->addWidget(w);
        connect(btAnnulla, &QPushButton::clicked, this, &EditorForm::reject);
        connect(btConferma, &QPushButton::clicked, this, &EditorForm::accept);

        // The blank entry carries no data, so it stands for no company, and being first it is the
        // current one at the start. With the sample rows and account 100, index 1 is Cantina Sole
        // with data 7 and index 2 is Poggio Alto with data 8.
        cbAzienda->addItem(QString());
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT ID, NOME FROM GT_AZIENDE WHERE ACCOUNT = :A ORDER BY NOME"),
                                     {{QStringLiteral("A"), accountUtente()}});
        while (q.next())
            cbAzienda->addItem(q.value(1).toString(), q.value(0));

        // The logic is a member, so it is already constructed when this body runs and its address
        // lasts as long as the window.
        setLogic(&logic);
        binding()
            .add({QStringLiteral("NOME"), eNome, FieldType::Text, QStringLiteral("Nome Vigna")})
            .add({QStringLiteral("SUPERFICIE"), eSuperficie, FieldType::Decimal, QStringLiteral("Superficie"), 2,
                  QString::fromLatin1(kDecimalKeys)})
            .add({QStringLiteral("DATA_IMPIANTO"), dtpDataImpianto, FieldType::Date})
            .add({QStringLiteral("BIO"), tsBio, FieldType::Boolean})
            .add({QStringLiteral("ID_AZIENDA"), cbAzienda, FieldType::Key, QStringLiteral("Azienda")})
            .add({QStringLiteral("NOTE"), eNote, FieldType::Text});
    }

    qint64 idVigna = 0;
    SampleLogic logic;
    QLineEdit* eNome;
    QLineEdit* eSuperficie;
    QDateEdit* dtpDataImpianto;
    QCheckBox* tsBio;
    QComboBox* cbAzienda;
    QLineEdit* eNote;
    QPushButton* btAnnulla;
    QPushButton* btConferma;

protected:
    // Read at each call, so an idVigna set after construction counts; until then it is 0.
    QVariant recordId() const override { return idVigna; }
};

// The register of GT_VIGNE: certified vineyards may not be deleted.
inline ListDef vineyardList() {
    ListDef d;
    d.query.name = QStringLiteral("SQLGtVigne");
    // BIO has no column below but must stay in the query: deleteGuard reads it from the record,
    // and without it no row would be refused.
    d.query.sql = QStringLiteral("SELECT ID, NOME, SUPERFICIE, DATA_IMPIANTO, BIO FROM GT_VIGNE "
                                 "WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    d.query.table = QStringLiteral("GT_VIGNE");
    d.columns = {{QStringLiteral("NOME"), QStringLiteral("Vigna"), 160},
                 {QStringLiteral("SUPERFICIE"), QStringLiteral("Superficie mq"), 90, ColumnFormat::Decimal, 2},
                 {QStringLiteral("DATA_IMPIANTO"), QStringLiteral("Impianto"), 80, ColumnFormat::Date}};
    d.gridName = QStringLiteral("dbgGtVigne");
    d.table = QStringLiteral("GT_VIGNE");
    d.filterFields = {QStringLiteral("NOME"), QStringLiteral("SUPERFICIE")};
    d.title = QStringLiteral("ELENCO VIGNE");
    d.csvName = QStringLiteral("Vigne");
    // A text refuses the deletion and an empty string lets it pass. The match is exact: "TRUE"
    // gives the message, while "FALSE" or a null gives the empty string.
    d.deleteGuard = [](const QSqlRecord& r) {
        return r.value(QStringLiteral("BIO")).toString() == QLatin1String("TRUE")
                   ? QStringLiteral("Vigna certificata: Eliminazione Impossibile.")
                   : QString();
    };
    return d;
}

} // namespace orv::test
