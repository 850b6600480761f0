#pragma once
#include "base/Decimal.h"
#include "toolkit/editors/FormOpen.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The attachment dialog: one document row (table DOCUMENTI) of a company,
// farm, operator or machine, with its type, description, supplier, amount,
// due dates and stored file; its due dates become deadline alerts.
namespace orv::land {

// What the dialog reads, checks and writes, driven by tests without a
// screen. It works on the current row of the owner's document list
// (SQLSelDoc), which the opener has put into insert or edit state.
class DocumentiSelLogic {
public:
    DocumentiSelLogic(NamedQuery& row, QString fromTable);

    NamedQuery& row() { return m_row; }
    const QString& fromTable() const { return m_table; }

    // A new row takes its id from GEN_DOCUMENTI_ID at once: the id names
    // the stored file and the alerts.
    qint64 ensureId();

    // The owner table's document types, "0012-NAME".
    QStringList documentTypes() const;
    // The index in types of the row's type (-1 when it is not among them:
    // the row then keeps its type).
    int typeIndex(const QStringList& types) const;
    // A type item chosen: ID_TIPO_ALERT and TIPO_DOCUMENTO.
    void chooseType(const QString& item);
    // Types 1033 to 1035 are instalment documents.
    static bool isInstalmentType(int idTipoAlert);
    // The instalment date is offered for companies and farms, and for
    // operators and machines only with an instalment type.
    bool instalmentVisible() const;

    // The supplier chosen (a null id clears it): the description keeps its
    // text before "  -  " and gets "  -  " and the supplier's name. A
    // description that would not fit its column refuses the choice, naming
    // the document and the field (told, false), and the row stays as it was.
    bool chooseSupplier(const QVariant& id, const QString& name);
    // The characters the description holds.
    static int descriptionLength();
    // The refusal of a supplier for a document of the type, with the
    // field's refusal.
    static QString supplierRefusal(const QString& type, const QString& overlong);
    void setDescription(const QString& text);
    void setNote(const QString& text);
    // The amount as typed (Italian or machine form; empty for none).
    bool setAmount(const QString& text);
    // A null date clears the column.
    void setDueDate(const QDate& d);
    void setInstalmentDate(const QDate& d);

    QString value(const QString& field) const;
    QDate dueDate() const;
    QDate instalmentDate() const;

    // "Tipo Documento", "Descrizione" (and "Azienda di Riferimento" before
    // a file is stored).
    QStringList missingItems(bool forFile = false) const;

    // "CARICA DOCUMENTO" after the file was chosen: copies it into the local
    // picture store under the document's name and marks the row. The upload
    // to the web storage is work for after the commit (afterCommit); when
    // that work is dropped unrun (the unit rolled back, the dialog was
    // cancelled) the copy goes away again and a file it replaced comes
    // back. Tells the user the outcome.
    bool storeFile(const QString& chosenFile);

    // "Conferma": the alerts of the chosen dates, inside the unit of work.
    // The amount goes to the instalment alert when there is an instalment
    // date, else to the document alert.
    void writeAlerts();

    // Where work for after the commit goes: the running unit of work.
    std::function<void(std::function<void()>)> afterCommit;

private:
    void toEdit();
    NamedQuery& m_row;
    QString m_table;
};

// The dialog, opened through OpenDocumentiSel; a unit of work inside the
// owner editor's one.
class TfrmDocumentiSel : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmDocumentiSel(QWidget* owner);
    ~TfrmDocumentiSel() override;

    DocumentiSelLogic& logic() { return *m_logic; }

    QLabel* lbTable = nullptr;
    QComboBox* cbTipoDoc = nullptr;
    QLineEdit* eDescrizione = nullptr;
    QComboBox* cbFornitore = nullptr;
    QLineEdit* eImporto = nullptr;
    QLabel* lbScadDoc = nullptr;
    QDateEdit* dtpDataScadDocumento = nullptr;
    QLabel* lbScadRata = nullptr;
    QDateEdit* dtpDataScadRata = nullptr;
    QPlainTextEdit* eNote = nullptr;
    QLineEdit* eFormatoFile = nullptr;
    QPushButton* btCarica = nullptr;
    QPushButton* btAnnulla = nullptr;
    QPushButton* btConferma = nullptr;

    // Chooses the file to store (a file dialog; tests replace it).
    std::function<QString()> chooseFile;

    void caricaDocumento();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QStringList missingItems() const override;
    void saveChanges() override;
    bool hasPendingChanges() const override;

private:
    void loadFromRow();
    void showDate(QDateEdit* edit, const QDate& d);
    void updateInstalment();
    std::unique_ptr<DocumentiSelLogic> m_logic;
    bool m_loaded = false;
    bool m_confirmedCancel = false;
};

} // namespace orv::land
