#pragma once
// The nursery-plant document form: the header on top, the plant search with
// the plant list on the left, the document's lines, the summary per variety
// and the line actions on the right. A thin window over
// NurseryDocumentLogic, which holds the document as one unit of work.
#include "NurseryDocument.h"

#include <QDialog>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv::accounting::nursery {

class TfrmCaricaDocBarbatelle : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCaricaDocBarbatelle(QWidget* owner = nullptr);

    // Set by the caller before showing: "INSERIMENTO" or "MODIFICA" with the
    // document's internal number.
    QString frmSTATO = QString::fromLatin1(kInserimento);
    QString nDocInterno;

    NurseryDocumentLogic& logic() { return m_logic; }

    QComboBox *cbTipoDoc = nullptr, *cbAzienda = nullptr, *cbCausali = nullptr, *cbFornitore = nullptr;
    QDateEdit* dtpDataDoc = nullptr;
    QLineEdit *eNDoc = nullptr, *eSessionale = nullptr, *eNDocInterno = nullptr;
    QLabel *lbCaricoScarico = nullptr, *lbColliTot = nullptr;
    StatusLine* lbInsMod = nullptr;
    QLineEdit *eFilare = nullptr, *eVarieta = nullptr, *eClone = nullptr, *eAppezzamento = nullptr;
    QPushButton* imgResetBarbatelle = nullptr;
    QTableWidget *dbgBarbatelle = nullptr, *dbgDoc = nullptr, *dbgRiepilogo = nullptr;
    QLineEdit *eQta = nullptr, *eOsservazioni = nullptr;
    QPushButton *btInserisci = nullptr, *btModificaQta = nullptr, *btEliminaRiga = nullptr, *btConferma = nullptr,
                *btOsservazioni = nullptr, *imgStampaDoc = nullptr;

    // The window's actions, also for tests.
    void filtraBarbatelle();
    void resetFiltro();
    void showDocument();
    qint64 currentLineId() const;
    qint64 currentPlantId() const;
    void printDocument();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillLists();
    void showHeader();
    NurseryDocumentLogic m_logic;
    QList<QVariantMap> m_plants;
    bool m_opened = false;
    bool m_closing = false;
};

} // namespace orv::accounting::nursery
