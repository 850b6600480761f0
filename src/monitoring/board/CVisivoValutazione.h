#pragma once
#include "monitoring/board/CVisivoValutazioneLogic.h"

#include <QDialog>
#include <QRect>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTimer;
class QToolButton;

// The camera review window: the six views of one field camera for a chosen
// day (or one view large, with zoom, drag and play-back of its stored
// pictures), the daily averages of the station that carries it and the works
// of the last 60 days at its place. Opened by the monitoring board.
namespace orv::monitoring {

class TfrmCVisivoValutazione : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCVisivoValutazione(QWidget* owner = nullptr);

    // Set by the opener before showing.
    qint64 idStazione = 0;
    QLabel* lbLuogoD;
    QLineEdit *eTLCID, *eStazioneMeteo;

    QLabel* img;
    QLabel* lbNoImg;
    QWidget* pnl6Viste;
    QLabel* images[6];   // Image1 .. Image6
    QLabel* labels[6];   // lbImg1 .. lbImg6
    QGroupBox* gbMeteo;
    QLabel *imgS[4], *lbS[4];
    QTableWidget* dbgNavLavo;
    QRadioButton *rbEffettuate, *rbProgrammate;
    QToolButton *imgVisUno, *imgVis6, *imgPlayAuto, *imgStopAuto;
    QLineEdit *eVista, *ePeriodo, *eSVistePosition;
    QDateEdit* dtpDataVista;
    QComboBox* cbOra;
    QLabel* lbNT;
    QScrollBar* sbGiorni;
    QGroupBox* gbAuto;
    QLabel* lbCambioSecondi;
    QScrollBar *sbCambioSecondi, *sbSViste;
    QLabel* Label1;   // "Scorri  Viste" beside the view scroll bar
    QWidget* pnlViste;
    QPushButton* pnlbot[6];
    QLabel* imgEvibt[6];
    QTimer *tmrDisegna, *tmrLabel;

    ReviewDays& days() { return m_days; }
    int quanteViste() const { return m_quanteViste; }
    int qualeVista() const { return m_qualeVista; }

    void updateImg();
    void loadImg(int view);
    void updateMeteo();
    void FiltraLavorazioni();
    void Programmate();
    void chooseDay(const QDate& day);
    void scrollDays(int position);
    void showSix();
    void showOne();
    void CompletaInfoButton(int view);
    void UpdateNomeVista(int view);
    void renameView(int view, const QString& name);
    void imgPlayAutoClick();
    void imgStopAutoClick();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildSide();
    void buildViews();
    void ResizeAndPositionBT();
    void syncDayControls();
    void showWorks(const QList<WorkRow>& rows, const QString& thirdTitle);
    QString place() const;

    ReviewDays m_days;
    Playback m_playback;
    int m_quanteViste = 6;
    int m_qualeVista = 1;
    QString m_qualeVistaStr;
    int m_interval = 1500;
    bool m_syncing = false;
    bool m_shown = false;
    QRect m_orgImgBounds;
    QWidget* m_side = nullptr;
};

// Opens the camera review of a camera (device number) modally.
void openCameraReview(QWidget* owner, qint64 camera);

} // namespace orv::monitoring
