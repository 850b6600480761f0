#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One crop type of the account: its name, its reference crop type, the
// surface that counts for it, whether it is treated and its planting layout
// with the plants, main posts and stakes per hectare.
namespace orv::land {


class TipoColturaLogic : public TableEditorLogic {
public:
    TipoColturaLogic();

    // Plants (or objects) per hectare for a spacing along the row and a row
    // spacing in centimetres, rounded to the nearest whole number, halves to
    // even; 0 when either spacing is zero or negative.
    static qint64 perHectare(const QVariant& spacingCm, const QVariant& rowsCm);

    // The counts per hectare from the spacings; nothing without a layout or
    // without both the plant and the row spacing. A count past what its
    // column holds is refused naming its caption («N. Piante per ettaro»,
    // «N. per ettaro»): nothing is changed and the refusal is returned
    // (empty when the counts were set).
    QString calcola();
    // The layout switched on or off (off empties every spacing and count).
    void setSesto(bool on);
    bool hasSesto() const;
    // The layout's kind; "QUADRO" keeps the row spacing equal to the plant
    // spacing.
    void setTipoImpianto(const QString& tipo);
    // A spacing typed (then the counts): "DISTANZA_PIANTE", "DISTANZA_FILARI",
    // "DISTANZA1" ... "DISTANZA3".
    // A spacing whose counts are refused (calcola) is not taken: the
    // spacings stay as they were and the refusal is returned.
    QString setSpacing(const QString& field, const QVariant& cm);
    // A spin click on a spacing: 10 cm up or down (never above 100000; below
    // 0 empties it), then the counts.
    QString step(const QString& field, bool up);
    // The kind of object row k (1 to 3); an empty kind empties the row.
    void setDescrizione(int k, const QString& kind);

    // The account's crop types of the reference list: id and description.
    static QList<QPair<qint64, QString>> referenceCropTypes();

protected:
    QStringList furtherMissingItems() const override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    void copyQuadro();
};

class TfrmTipoColtura : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmTipoColtura(QWidget* owner);

    // The crop type to edit ("MODIFICA"); "INSERIMENTO": a new one.
    qint64 tipoColturaID = 0;
    TipoColturaLogic logic;

    QLineEdit *eNome, *eDistPiante, *eDistFilari, *eNPiante;
    QLineEdit *eDist1, *eDist2, *eDist3, *eNDesc1, *eNDesc2, *eNDesc3;
    QComboBox *cbTipoColturaComune, *cbTipoSuperficie, *cbTipoImpianto, *cbDesc1, *cbDesc2, *cbDesc3;
    QCheckBox *tsSesto, *tsTratta;
    QToolButton *sbDistPiante, *sbFilari, *sb1, *sb2, *sb3;
    QGroupBox *gbObj1, *gbObj2, *gbObj3;
    QLabel* imgTipoColtura;
    QPushButton *btCaricaImg, *btAnnulla, *btConferma;

    // The enable and show state of the layout controls, from the record.
    void syncControls();
    // The crop type's picture file, "TC_" + id with any extension, or empty.
    QString pictureFile() const;
    void caricaImmagine(const QString& file);

protected:
    QVariant recordId() const override { return tipoColturaID; }
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    void spacingTyped(QLineEdit* e, const QString& field);
    bool m_syncing = false;
    bool m_opened = false;
};

// Opens the crop type form: Insert a new one, otherwise the request's record.
int openTipoColtura(const OpenRequest& request);

} // namespace orv::land
