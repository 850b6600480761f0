#pragma once
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;
class QTabWidget;

// The master-data browser, opened by the main menu's registries tile: the
// title "ANAGRAFICHE DI BASE" over one tab per registry, opening on the
// companies.
namespace orv::registries {

class AttrezzatureTab;
class Atr40Tab;
class ClientiTab;
class CompaniesTab;
class CropTab;
class EquipmentStatsTab;
class HardwareTab;
class RegistryTab;
class TipoLavoTab;

// The tabs in their order.
enum class AnagraficheTab {
    Aziende,
    Operatori,
    CliFor,
    Attrezzature,
    Coltura,
    TipoLavo,
    Hardware,
    Atr40,
    StatisticheATR,
};
inline constexpr int kAnagraficheTabs = 9;

class TfrmAnagrafiche : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnagrafiche(QWidget* owner = nullptr);
    ~TfrmAnagrafiche() override;

    static QStringList tabCaptions();
    static QString notAvailableText();

    // A tab's page; setPage() puts a page into its slot, with the
    // preparation its first showing runs (once per showing of the window).
    QWidget* page(AnagraficheTab tab) const;
    void setPage(AnagraficheTab tab, QWidget* page, std::function<void()> firstShow = {});
    void showTab(AnagraficheTab tab);
    AnagraficheTab currentTab() const;

    QLabel* lbTitolo = nullptr;
    QTabWidget* pgArchivi = nullptr;
    CompaniesTab* tsAzienda = nullptr;
    ClientiTab* tsCliFor = nullptr;
    CropTab* tsColtura = nullptr;
    TipoLavoTab* tsTipoLavo = nullptr;
    HardwareTab* tsHardware = nullptr;
    AttrezzatureTab* tsAttrezzature = nullptr;
    Atr40Tab* tsAtr40 = nullptr;
    EquipmentStatsTab* tsStatisticheATR = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void tabShown(int index);
    std::array<std::function<void()>, kAnagraficheTabs> m_firstShow;
    std::array<bool, kAnagraficheTabs> m_prepared{};
    bool m_shown = false;
};

} // namespace orv::registries
