#pragma once
// TfrmMainRaccolta: the harvest window of the main menu's harvest tile.
// Under the title "DISCIPLINARI E GESTIONE RACCOLTO" eight tabs; it opens on
// "Disciplinare - Prezzi". The window keeps the shared window state
// (FormSize), scales the regulation grid's columns when it is resized and
// fills the place filters of the harvest, app and statistics tabs
// (filtraLuoghi).
#include <QDialog>

class QComboBox;
class QLabel;
class QTabWidget;

namespace orv::harvest {

class AppWeightsTab;
class ConsortiaTab;
class HarvestRegisterTab;
class HarvestStatsTab;
class RegulationTab;
class RipeningTab;
class ScionDocumentsTab;
class ScionsRegisterTab;

class TfrmMainRaccolta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainRaccolta(QWidget* owner);

    static QString notReadyText() {
        return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
    }
    // The tab captions, in their order.
    static QStringList tabCaptions();

    QLabel* pnlTitolo = nullptr;
    QTabWidget* pcRaccolta = nullptr;
    ConsortiaTab* tsConsorzi = nullptr;
    RegulationTab* tsDisciplinare = nullptr;
    AppWeightsTab* tsInfoAPP = nullptr;
    HarvestRegisterTab* tsRaccolta = nullptr;
    HarvestStatsTab* tsStatistiche = nullptr;
    RipeningTab* tsMaturazione = nullptr;
    ScionsRegisterTab* tsMarze = nullptr;
    ScionDocumentsTab* tsDocMarze = nullptr;
    // The place filters fed by filtraLuoghi, and the company filters that
    // narrow them.
    QComboBox* cbAziendaRAC = nullptr;
    QComboBox* cbLuogoRAC = nullptr;
    QComboBox* cbLuogoAPP = nullptr;
    QComboBox* cbAziendaChart = nullptr;
    QComboBox* cbLuogoChart = nullptr;

    // The places that have farms, of one company (0: all), into the three
    // place filters; each filter is emptied.
    void filtraLuoghi(qint64 company);

    // Closing (the window's close, Escape) settles a row typed into the
    // consortia, ripening or scions grid first; a failed store keeps the
    // window open with what was typed.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_shown = false;
    int m_oldDiscSize = 0;
    int m_oldRaccSize = 0;
    int m_oldAPPSize = 0;
};

} // namespace orv::harvest
