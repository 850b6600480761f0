#pragma once
// The "TARATURA  ATTREZZATURE" group of the planned-treatments tab: the
// sprayer calibrations of the selected plan, opened in the calibration form,
// and the menus of the plan's working sheets and of their stored PDFs.
// CalibrationsLogic holds what the group reads, asks and writes; the widget
// only wires controls to it.
#include "notebook/calibrations/TaraturaATR.h"
#include "toolkit/AreaRegistry.h"

#include <QColor>
#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

class QTableWidgetItem;

namespace orv::notebook {

// The columns of a calibration grid (field, title) and their texts, shared
// by the planned-treatments tab and the treatment editor.
struct CalibrationColumn {
    const char* field;
    const char* title;
};
const QList<CalibrationColumn>& calibrationColumns();
QStringList calibrationTitles();
QString calibrationCellText(const QString& field, const QVariant& value);
// The cell of a calibration's field: the litres (tank and per hectare) as
// every list shows a quantity, the rest as calibrationCellText writes it.
QTableWidgetItem* calibrationCell(const QString& field, const QVariant& value);

class CalibrationsLogic {
public:
    // The selected planned treatment (the planned list's row: ID_TRATTAMENTO,
    // NOME_TRATTAMENTO, DATA, SUPERFICIE); empty when the list is empty.
    QVariantMap plan;
    QList<QVariantMap> rows;
    int current = -1;
    // The machine chosen in cbAtr (0: none).
    qint64 machine = 0;

    qint64 planId() const { return plan.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong(); }
    QVariantMap currentRow() const { return current >= 0 && current < rows.size() ? rows[current] : QVariantMap(); }

    // The list of the plan's calibrations, by machine description.
    void filtraTarature();
    // The machines a treatment may use: the account's sprayers and spreaders,
    // not sold and active, by description.
    static QList<QPair<qint64, QString>> machines();
    // The plan's places with their hectares (two decimals).
    QList<PlaceHectares> superficiATR() const;

    // The calibration form's request for "INSERIMENTO" (insert true) or
    // "MODIFICA"; false with the refusal told.
    bool prepareOpen(bool insert, OpenRequest& request) const;
    // Opens the form through the registry and reloads the list.
    int apriFormTaratureATR(bool insert, QWidget* owner);
    // Asks and deletes the current calibration; true when deleted.
    bool deleteCurrent();

    // What the empty calibration grid says: the treatment to choose first,
    // or how to add the first calibration of the chosen one.
    QString emptyNote() const;
    static QString insertRefusal();
    static QString editRefusal();
    static QString deleteQuestion(const QString& nomeAtr);
    // The note icon column shows when the note holds more than blanks.
    static bool hasNote(const QVariantMap& row);
    // The text colour of the nozzle column.
    static QColor nozzleColour(const QString& tipoUgelli);
};

class CalibrationsGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CalibrationsGroup(QWidget* parent = nullptr);
    CalibrationsLogic& logic() { return m_logic; }
    // The plan selected in the planned list (empty map: none) and the tab's
    // year and month (0: any), which the cost report follows.
    void setPlan(const QVariantMap& plan, int anno = 0, int mese = 0);
    void refresh();

    QComboBox* cbAtr;
    QTableWidget* dbgTaraturaATR;
    QPushButton *btInserisci, *btModifica, *btElimina, *imgStampaATR, *imgCloud;
    QLabel *lbNote, *lbCloud;
    QCheckBox* cbFTP;
    QMenu *pmStampaATR, *pmStampaPdfCloud;

private:
    void fillMachines();
    void buildMenus();
    CalibrationsLogic m_logic;
    int m_anno = 0, m_mese = 0;
    bool m_filling = false;
};

} // namespace orv::notebook
