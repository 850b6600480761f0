#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Work types: the kinds of field and office work the account records, with
// what they need (tractor, equipment, products), how long they take per
// hectare, their cost, price, VAT and printing group.
namespace orv::registries {

class TipoLavoLogic : public TableEditorLogic {
public:
    TipoLavoLogic();

    // Ids other areas use by meaning: their description stays as it is.
    static bool isSystemId(qint64 id);
    bool isSystem() const;

    static QStringList kinds();            // "", "MANUALE", "MECCANICA", "GENERICA"
    static QStringList equipmentKinds();   // "" and the 58 kinds
    static QStringList productKinds();     // "", "FITOFARMACO", "FERTILIZZANTE"
    static QStringList vatChoices();       // "04", "10", "22" and the four exemptions
    static QStringList secondaryUnits();   // "HA", "NR", "QLI", "KM", "NO"
    static QStringList printGroups();      // "ANNO", "MESE", "SETTIMANA", "GIORNO"

    // A row opened for insert or change takes the defaults of what is
    // empty, and the row length 3100; a browsed row takes its row length
    // from its hours and speed (3070 without both).
    void applyDefaults();
    void browse();
    int rowLength() const { return m_rowLength; }
    // The row length typed in its field (leaving it): the hours follow the
    // speed again. A text that is no whole number from 0 to 10000, or a
    // length whose hours would pass 23:59, is refused and changes nothing:
    // the refusal naming the field, empty when taken.
    QString setRowLength(const QString& text);
    static int rowLengthFrom(const QVariant& oreHa, const QVariant& speed);

    // Kind of work: on a new row the code (first three letters and a unique
    // number), then tractor and equipment (on for "MECCANICA", off and the
    // equipment kind emptied otherwise).
    void chooseKind(const QString& kind);
    // A VAT rate ("04", "10", "22") or an exemption (rate 0 and its text).
    void chooseVat(const QString& choice);
    // What the VAT combo shows: the exemption, else the rate in two digits.
    QString vatChoice() const;

    void setNeedsTractor(bool on);
    void setNeedsEquipment(bool on);
    void setNeedsProducts(bool on);
    bool needsEquipment() const;
    bool needsProducts() const;
    // The equipment kind is offered for a chosen kind of work needing equipment.
    bool equipmentKindShown() const;

    // Hours per hectare ("h:mm") and speed (km/h) with the row length L in
    // metres: speed = L / 1000 / hours, hours = L / 1000 / speed. An empty
    // value or any zero gives "0"; a part that is not a number counts as 1.
    // Hours past 23:59 are no time of day: hoursFromSpeed gives "" then.
    static QString speedFromHours(const QString& hours, int rowLength);   // "3,10"
    static QString hoursFromSpeed(const QString& speed, int rowLength);   // "01:00"
    // Minutes of an "h:mm" text (parts that are not numbers count as 1).
    static int minutesOf(const QString& hours);
    static QString hhmm(int minutes);

    // The hours typed (leaving the field): the speed follows. A text that
    // is no time of day (00:00 to 23:59) is refused and changes nothing:
    // the refusal naming the field, empty when taken.
    QString setHours(const QString& text);
    // The speed typed (leaving the field): the hours follow. A text that is
    // no figure, or a speed whose hours would pass 23:59, is refused and
    // changes nothing: the refusal naming the field, empty when taken.
    QString setSpeed(const QString& text);
    // The captions that name the two fields.
    static QString hoursCaption() { return QStringLiteral("Tempo Stimato Ore/Ha"); }
    static QString speedCaption() { return QStringLiteral("Velocità Km/h"); }
    static QString rowLengthCaption() { return QStringLiteral("Metri di Filare per Ha"); }
    // Spin buttons: hours by 0.1 hour in 0..10, speed by 0.5 km/h in 0..30,
    // row length by 100 m in 0..10000 (then the hours follow the speed),
    // cost and prices by 0.5 up to 100000; up never lowers a value typed
    // past its spin's range. A step whose hours would pass
    // 23:59 is refused as the typed value is: the refusal, empty when taken.
    QString stepHours(bool up);
    QString stepSpeed(bool up);
    QString stepRowLength(bool up);
    void stepAmount(const QString& field, bool up);

    // The hours and the speed as their fields show them.
    QString hoursText() const;
    QString speedText() const;

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;
    QStringList furtherMissingItems() const override;

private:
    // The hours follow the speed over a new row length, which is taken only
    // when they stay a time of day; else the refusal naming `changed`.
    QString hoursFollowSpeed(int rowLength, const QString& changed);
    static QString pastADay(const QString& changed, const QString& speed, int rowLength);
    int m_rowLength = 3100;
};

class TfrmTipoLavo : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmTipoLavo(QWidget* owner);

    // The work type ("MODIFICA" or "BROWSE"); "INSERIMENTO": a new one.
    qint64 tipoLavoID = 0;
    TipoLavoLogic logic;

    QLineEdit *eNome, *eCodice, *eOreHa, *eVelo, *eLungFilare, *eCostoOra, *ePrezzoOra, *ePrezzoHa;
    QComboBox *cbTipoLavo, *cbRaggruppamento, *cbTipoAttrezza, *cbTipoProd, *cbIva, *cbUMSecondaria, *cbRaggStampa;
    QLabel *lbTipoAttrezza, *lbTipoProd;
    QCheckBox *tsTrattrice, *tsAttrezza, *tsProdotti, *tsRegistro, *tsQtaApp;
    QToolButton *sbOreUp, *sbOreDown, *sbVeloUp, *sbVeloDown, *sbLungUp, *sbLungDown;
    QToolButton *sbCostoUp, *sbCostoDown, *sbPrezzoOraUp, *sbPrezzoOraDown, *sbPrezzoHaUp, *sbPrezzoHaDown;
    QPushButton *btAnnulla, *btConferma;

    // The controls from the record.
    void syncControls();

public slots:
    void accept() override;

protected:
    QVariant recordId() const override { return tipoLavoID; }
    void showEvent(QShowEvent* e) override;

private:
    void build();
    bool m_opened = false;
    bool m_syncing = false;
};

// Opens the work-type editor: Insert a new one, Edit the request's record,
// Browse the record shown as it is until something is changed; the
// arguments "left" and "top" place it on the screen.
int openTipoLavo(const OpenRequest& request);

} // namespace orv::registries
