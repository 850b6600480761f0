#pragma once
#include "ImpostazioniLogic.h"

#include "toolkit/editors/FormOpen.h"

#include <QAbstractButton>
#include <QVector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace orv {

// An on/off switch with a caption for each state.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& onText, const QString& offText, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_on, m_off;
};

// The settings window of main-menu tile 112. Most controls write their
// option as soon as they change; the rest is written when the window closes,
// whatever closes it. The account's login password is the window's unit of
// work: it is written on "Conferma" and dropped on "Annulla".
class ImpostazioniForm : public EditorForm {
    Q_OBJECT
public:
    explicit ImpostazioniForm(QWidget* owner = nullptr);
    ~ImpostazioniForm() override;

    // "STILI"
    QComboBox* cbStili = nullptr;
    QComboBox* cbStileIcone = nullptr;
    QComboBox* cbStileIconeSEL = nullptr;
    // "ACCOUNT UTENTE"
    QLineEdit* eMailAccount = nullptr;
    QLineEdit* ePECAccount = nullptr;
    QLineEdit* eServer_UserName = nullptr;
    QLineEdit* eServer_Password = nullptr;
    // "Configurazione MAIL/PEC Fatturazione Elettronica"
    QComboBox* cbPECPreset = nullptr;
    QLineEdit* ePECHost = nullptr;
    QComboBox* cbPECPort = nullptr;
    QLineEdit* ePECUsername = nullptr;
    QLineEdit* ePECPassword = nullptr;
    QLineEdit* ePECEmailMittente = nullptr;
    QLineEdit* ePECEmailDestinatario = nullptr;
    // "FITOFARMACI"
    QLineEdit* eMaxRame = nullptr;
    // "PERSONALIZZA HOME"
    QVector<QComboBox*> cbH;      // cbH1 .. cbH8
    QVector<QLabel*> imgH;        // imgH1 .. imgH8
    ToggleSwitch* tsAnimazione = nullptr;
    QPushButton* btRipristinaDefault = nullptr;
    QPushButton* btRipartiVuoti = nullptr;
    // "RISORSE UMANE"
    ToggleSwitch* tsRUVisibili = nullptr;
    QLineEdit* ePWDRisorseUmane = nullptr;
    QLabel* lbPwdRU = nullptr;
    QToolButton* imgRU = nullptr;
    QLineEdit* eMinEntrata = nullptr;
    QLineEdit* eMinUscita = nullptr;
    QToolButton* SpinButton1Up = nullptr;
    QToolButton* SpinButton1Down = nullptr;
    QToolButton* SpinButton2Up = nullptr;
    QToolButton* SpinButton2Down = nullptr;
    ToggleSwitch* tsArrotonda = nullptr;
    QTextEdit* reInfoRU = nullptr;
    // "METEO DEFAULT"
    QComboBox* cbFilterByLuogo = nullptr;
    QLineEdit* dbLAT = nullptr;
    QLineEdit* dbLNG = nullptr;
    QLabel* imgLuogo = nullptr;
    QComboBox* cbGGMeteo = nullptr;
    ToggleSwitch* tsVisSTDemo = nullptr;
    // "ALLINEA IMMAGINI DB"
    QListWidget* clbAllineaImg = nullptr;
    QRadioButton* rbTutti = nullptr;
    QRadioButton* rbNessuno = nullptr;
    QPushButton* btAllinea = nullptr;
    QLabel* lbTB = nullptr;
    QLabel* lbNDI = nullptr;
    // Browser choice
    ToggleSwitch* tsWebNavigator = nullptr;
    // "LAVORAZIONI PROGRAMMATE" (kept hidden)
    QGroupBox* gbLavProg = nullptr;
    QSpinBox* seOregg = nullptr;
    QSpinBox* seGGPrimaLavProg = nullptr;
    QSpinBox* seGGDopoLavProg = nullptr;
    QComboBox* cbAzLavoProg = nullptr;
    QComboBox* cbColturaLavo = nullptr;

    QPushButton* btAnnulla = nullptr;
    QPushButton* btConferma = nullptr;

    // The homeSlots as accepted so far.
    QStringList slotTexts() const { return m_slots; }
    // The handlers, as the controls call them.
    void selectSlot(int slot, const QString& text);
    void CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode mode);
    void applyPreset(int index);
    void setRUVisibili(bool on);
    void allineaImmagini();

    void done(int r) override;

protected:
    void saveChanges() override;
    bool hasPendingChanges() const override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void loadValues();
    void showSlot(int slot, const QString& text);
    void setInfoRU();
    void showPlacePicture();
    void meteoPlaceChosen();

    QScrollArea* m_scroll = nullptr;
    QStringList m_slots;
    QVariantMap m_closeValues;   // what closing writes, by option name
    QString m_newAccountPassword;
    bool m_pecPasswordCleared = false;
    QString m_pecPort;   // the port the field last took
    bool m_hrPasswordStored = false;
    bool m_loading = false;
    bool m_closed = false;
};

} // namespace orv
