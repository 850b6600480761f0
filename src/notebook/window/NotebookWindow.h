#pragma once
// The field notebook window (tile "Quaderno di Campagna"): twelve tabs over
// the products, the register and the planned and app treatments, opening on
// "Trattamenti Programmati". NotebookWindowLogic is what the window keeps and
// decides for one opening; TfrmMainQDC wires it to the screen.
#include "products/registry/Registry.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace orv::notebook {

class RegisterTab;

// The tabs in their order.
enum class NotebookTab {
    Fito,
    Fertilizzanti,
    MoviProd,
    Modelli,
    TrattamentiProg,
    ProiezioneFito,
    OrdiniProd,
    Trattamenti,
    LimitiComunali,
    AnalisiCopertura,
    TrattaApp,
    Statistiche,
};
inline constexpr int kNotebookTabs = 12;

// The set-up of a tab that another part of the program fills (the products
// area's registry, fertilisers, documents, simulator and orders): its page,
// made once per window, and what each showing of the window does on it. The
// hook also answers how many rows the product list shows (the registry
// reminder looks only when there are some).
struct TabSetup {
    std::function<QWidget*(QWidget* parent)> page{};
    std::function<void(QWidget* page)> onShow{};
    std::function<int(QWidget* page)> productRows{};
    // Reads the tab's list again (after the registry's realignment).
    std::function<void(QWidget* page)> reload{};
};
void setTabSetup(NotebookTab tab, TabSetup setup);
const TabSetup* tabSetup(NotebookTab tab);

class NotebookWindowLogic {
public:
    static QStringList tabCaptions();
    static QStringList tabNames();     // object names: tsFito ... tsStatistiche
    static NotebookTab openingTab() { return NotebookTab::TrattamentiProg; }
    // Whether the window's showing reads the tab (the products and stock
    // tabs, the orders, the planned treatments it opens on, the register);
    // the others (models, municipal limits, coverage, app treatments,
    // statistics) read their lists when they are first chosen.
    static bool readAtOpening(NotebookTab tab);
    static constexpr int kHintPauseMs = 100;
    static constexpr int kHintHidePauseMs = 1000;
    // The grids whose columns follow the window's width.
    static QStringList resizableGrids();

    // The state of one opening: the lists of the last register check, made
    // anew with every window.
    QStringList slVerificaQDC;
    QStringList slVerificaQDCInfo;
    bool fgVerificaQDCAttiva = false;
    int oldIDTrattaSimulatore = -1;
    int nClick = 0;
    QString lbProg = QStringLiteral("...");
    std::optional<products::ReminderState> reminder;

    // What each showing does before the tabs: check marks off, the
    // simulator's model forgotten.
    void show();
    // The registry reminder, from the product list's rows (none: untouched).
    void remind(int productRows);
    // The realignment of the account's products from the national list,
    // progress told through progress; afterwards the reminder is off and
    // lbProg tells the count, or "Operazione NON Completata." when it could
    // not run (nothing changed). True when done.
    bool realign(const std::function<void(const QString&)>& progress = {});
    static QString notCompletedText() { return QStringLiteral("Operazione NON Completata."); }
    // Closing: the check lists go.
    void close();
};

// The window's click counter of the colouring icons ("EVIDENZIA"), which
// every tab of the window shares; a page outside the window keeps its own.
int windowClicks(QWidget* page);
void setWindowClicks(QWidget* page, int clicks);

class TfrmMainQDC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainQDC(QWidget* owner = nullptr);
    ~TfrmMainQDC() override;

    NotebookWindowLogic& logic() { return m_logic; }
    QWidget* page(NotebookTab tab) const;
    NotebookTab currentTab() const;

    QLabel* lbProg = nullptr;
    // The registry's refresh icon ("IMPORTA - AGGIORNA FITOFARMACI"): a click
    // realigns the products; it blinks by tmrAggFito while the reminder is on.
    QToolButton* imgImportaAggFito = nullptr;
    QTimer* tmrAggFito = nullptr;
    void imgImportaAggFitoClick();
    // A tick of the blinking: the icon shows when hidden, hides when shown.
    void tmrAggFitoTimer();
    QTabWidget* pgQDC = nullptr;
    RegisterTab* tsTrattamenti = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void storeGridWidths();
    void showReminderIcon();
    NotebookWindowLogic m_logic;
    std::array<QWidget*, kNotebookTabs> m_pages{};
    // The tabs not read yet since the window showed: read when first chosen.
    QSet<int> m_unread;
    QList<QPair<QTableView*, int>> m_gridWidths;
};

} // namespace orv::notebook
