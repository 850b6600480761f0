#pragma once
// The printouts of the selected planned treatment: the sign to put up at
// the field while the re-entry interval runs, the three working sheets of
// the sprayers (shown, and uploaded when the cloud box is ticked), the cost
// of the planned treatments by product, and the stored PDFs fetched back
// from the account's storage.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace orv::notebook {

class PlannedPrints {
public:
    enum class Item {
        Cartello,
        ComposizioneBotte,
        BottiSuperficie,
        QtaLuogo,
        CaricaTutteNascondi,
        CaricaTutteMostra,
        Separator,
        CostoPerProdotto
    };

    // The planned list's row (ID_TRATTAMENTO, NOME_TRATTAMENTO, DATA,
    // TIPO_TRATTAMENTO, PDF_HA_ATR, PDF_ATR_HA, PDF_QTA_LUOGO ...).
    QVariantMap plan;
    bool cbFTP = false;
    bool hasCalibrations = false;
    // The tab's year and month (0: any) for the cost report.
    int anno = 0, mese = 0;

    // The print menu: the two "CARICA TUTTE" items only with the cloud box.
    static QList<Item> menuItems(bool ftp);
    static QString itemCaption(Item item);
    void run(Item item, QWidget* owner);

    // The sign: asks the execution date, fills the account's FITO_APPO row
    // and prints "CartelloFito.rtm". False when nothing was printed.
    bool StampaCartello(QWidget* owner = nullptr);
    // The sign's row without printing (the date already asked; null: none).
    bool buildCartello(const std::optional<QDate>& esecuzione);

    // Fetches the stored PDF named in the column into PdfTrattamenti/ and
    // opens it with the desktop's opener.
    bool stampaPDF_TPCloud(const QString& column);
    // A stored name as a local file name: only "<digits>_ha_atr.pdf",
    // "_atr_ha.pdf" or "_qta_lu.pdf".
    static std::optional<QString> localPdfName(const QString& stored);
    static QString notInCloudText();

    void caricaTutteStampeInCloud(bool show, QWidget* owner = nullptr);
    // The cost of the planned treatments by product for the tab's year and
    // month ("CostoTrattamentoPerProdotto.rtm").
    bool CostoTrattamentiperPRODOTTO(QWidget* owner = nullptr);
    static QString costiSql(const QVariant& anno, const QVariant& mese);

private:
    qint64 planId() const;
};

} // namespace orv::notebook
