#pragma once
// The tab "Raccolto" of the harvest window: the harvest register (one line
// per delivery document, harvest type and container kind) with its filters
// and reset, the totals label, the place summary of the current document,
// the whole-document delete, the delivery editor from the navigator and
// the double click, and the document files of the current line.
#include "harvest/deliveries/DeliveryQueries.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSqlRecord;
class QTextEdit;
class QToolButton;

namespace orv {
class RegisterView;
}

namespace orv::harvest {

class HarvestRegisterTab : public QWidget {
    Q_OBJECT
public:
    explicit HarvestRegisterTab(QWidget* parent = nullptr);

    QDateEdit *dtpDaDataRAC = nullptr, *dtpADataRAC = nullptr;
    QComboBox *cbAziendaRAC = nullptr, *cbLuogoRAC = nullptr, *cbTipoColturaRAC = nullptr, *cbVarietaRAC = nullptr,
              *cbDisciplinareRAC = nullptr, *cbDestinatarioRAC = nullptr, *cbNDocRAC = nullptr;
    QToolButton *imgResetRAC = nullptr, *imgCaricaImgDoc = nullptr, *imgEliminaImgDoc = nullptr,
                *imgMostraPdfDoc = nullptr, *imgStampaRac = nullptr;
    QMenu* pmStampaRac = nullptr;
    RegisterView* list = nullptr;
    QTextEdit* reLuoghi = nullptr;
    QGroupBox* gbDocSelezionato = nullptr;
    QLabel* lbRiepRAC = nullptr;

    static QString askDeleteText(const std::function<QVariant(const QString&)>& value);
    static QString noGroupDeleteText() { return QStringLiteral("Non trovo il Raggruppamento. Impossibile cancellare"); }
    static QString noGroupEditText() { return QStringLiteral("Raggruppamento non Valorizzato"); }
    static QString noDocumentText() { return QStringLiteral("ID Documento non Valorizzato"); }

    // The look-ups (companies, crops, varieties, regulations, recipients).
    void fillLookups();
    HarvestRegisterFilter filter() const;
    // Rebuilds the register from the filters, the totals and the summary.
    void FiltraRaccolta();
    // The document numbers of the from-date's year into cbNDocRAC.
    void fillNumbers();
    // Opening: 1 January (or 30 days ago) to tomorrow, the year's number
    // chosen when it is the only one, the register built.
    void openRegister();
    // The same dates, every other filter empty.
    void resetFilters();
    QString totalsText() const;
    // A print of pmStampaRac ("SOLO DOC", "CON NOTE", "CON DISCIPLINARE")
    // over the period and filters; the tab is disabled while it prints.
    bool stampaDocumenti(const QString& kind);
    // The whole document of the current line: asks, deletes; true when gone.
    bool deleteDocument();
    // The editor for a new document (insert) or the current line's.
    void apriRaccolta(bool insert);
    // Document files of the current line.
    bool caricaDocumento(const QString& path);
    bool eliminaDocumento();
    void mostraTerreniRaccolta();

    // Asked by the window when a company is chosen: refill its place lists.
    std::function<void(qint64 company)> onCompany;

private:
    QVariant current(const QString& field) const;
    QList<QPair<QString, QLineEdit*>> m_detail;
};

} // namespace orv::harvest
