#pragma once
// The hours entry dialog: the day of an operator (mode "RISORSE UMANE") or
// of a contractor company or team (mode "TERZISTI") typed on the left, the
// rows of the period listed on the right. The widget wires the controls of
// its .ui to the logic of HoursEntry.h; every save, correction and deletion
// stores at once, closing only closes.
#include "HoursEntry.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <memory>

class QLineEdit;

namespace Ui {
class OreOperatoreForm;
}

namespace orv {
class RowsModel;
}

namespace orv::workforce {

class TfrmOreOperatore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOreOperatore(QWidget* owner);
    ~TfrmOreOperatore() override;

    // Set by the opener before showing.
    QString fromFORM = QStringLiteral("RISORSE UMANE");
    QLineEdit* eRaggruppa = nullptr;
    qint64 aziendaCheEsegueID = 0;

    Ui::OreOperatoreForm* ui() const { return m_ui.get(); }
    HoursMode mode() const { return hoursModeOf(fromFORM); }

    // The entry side as the controls stand, and back.
    HoursEntry entry() const;
    void setEntry(const HoursEntry& e);
    // Saves ("Inserisci" or "Modifica"); true when a row was stored.
    bool InsMod(const QString& how);
    void calcola();
    void FiltraGrid();
    void calcolaTotMese();
    // The row of the list under the cursor, empty when none.
    QVariantMap currentRow() const;
    // Copies the current row back ("CLEAR ALL": empties the entry side).
    void AggiornaDatiDaGrid(const QString& how);
    bool eliminaSelezionato();
    void correggiOrario(int row, const QString& columnTitle);
    void moveDate(int days);
    void copiaOreStandard();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOutEntry();
    // The figure fields and spin boxes held by the toolkit, each by the
    // column it is stored in (the mode's and the work type's).
    void holdFigures();
    // A figure field left: its column's decimals, or the refusal.
    void leaveFigure(QLineEdit* edit, HoursFigure f);
    // Whether a key typed into o is text (the form's command keys then
    // stay characters).
    bool typesText(const QObject* o) const;
    void setUpMode();
    void fillLists();
    void filtraATR();
    void filtraVarieta();
    void chooseOperator();
    void chooseWorkType();
    void chooseCompany();
    void fillPlots();
    void updateSurface();
    void updatelbData();
    // Completes and checks the time just left; false when it was refused
    // and keeps the focus.
    bool leaveTime(QLineEdit* edit);
    // Enter in a time: the next time of the day, or the day stored.
    void enterInTime(QLineEdit* edit, bool back);
    void resetOre();
    void reminder(bool on);
    // Tells the open lists that the dialog stored rows.
    void announceStored();
    ListFilter listFilter() const;
    void paintList();
    void showDetail();

    std::unique_ptr<Ui::OreOperatoreForm> m_ui;
    RowsModel* m_model = nullptr;
    QList<QVariantMap> m_rows;
    QList<QLineEdit*> m_timeEdits;
    QString m_oldUM;
    bool m_shown = false;
    // The user has been on the list or chosen a record of it (loaded into
    // the fields to change it): the form's own keys act, until INSERISCI
    // or "Reset TUTTO" start a new record.
    bool m_recordChosen = false;
    bool commandKeysAct() const;
    int m_limit = 300;
};

} // namespace orv::workforce
