#pragma once
#include "land/editors/LuogoLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The record form of one place.
namespace orv::land {

class TfrmLuogo : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmLuogo(QWidget* owner);

    qint64 luogoID = 0;
    LuogoLogic logic;

    QLineEdit *eCodice, *eDescrizione, *eNomeBreve, *eIndirizzo, *eCAP, *eProvincia, *eCodNazComune, *DBEdit5;
    QLineEdit *eLAT, *eLNG, *eZoom, *eCoord;
    QComboBox* cbComune;
    QCheckBox *tsSede, *tsLuogoDisagiato;
    QDateEdit* dtpDataDismissione;
    QPushButton *btLinkSitoComune, *Button3, *btZoomUp, *btZoomDown, *btCaricaImg, *imgLuogo, *btInsImgFilari,
        *imgMappaPers, *btApz, *btDoc, *btFilari, *btAnnulla, *btConferma;
    QGroupBox *gbImg, *gbFilari, *gbAppezzamenti, *gbDocumenti;
    QLabel *lbImgHint, *imgRec, *imgPers, *lbDoc, *lbDismissione;
    StatusLine* lbInfo;
    StatusLine* lbInfoMAP;
    QTableWidget *DBGAppezza, *dbgSelDoc;
    QChartView* dbcFilari;

    // The municipality combo left: its step, then the questions when it
    // changed.
    void comuneLeft();
    void positionLeft();
    void estraiPosizione();
    void zoom(bool up);
    void aggiornaImmagini();
    void toggleAppezzamenti();
    void toggleDocumenti();
    void showFilari();
    // The custom map from the local picture store, in place of the chart.
    void showMappaPersonalizzata();

protected:
    QVariant recordId() const override { return luogoID; }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Controls -> record; false (told) when a text cannot be read.
    void push();
    void afterLoad();
    bool m_opened = false;
    QString m_oldComune;
    QList<FarmDocument> m_docs;
};

// Opens the place editor on a place (browse or edit) or on a new one.
int openPlace(const OpenRequest& request);

} // namespace orv::land
