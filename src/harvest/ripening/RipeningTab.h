#pragma once
// The tab "Curve di Maturazione" of the harvest window: the entry of one
// measured value, whose controls also filter the list of the year's samples,
// and the ripening curves of daily averages. What it reads, checks and
// writes is RipeningLogic's.
#include "harvest/ripening/RipeningLogic.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
QT_END_NAMESPACE

namespace orv {
class GridCellEdits;
class RegisterView;
struct GridRule;
} // namespace orv

namespace orv::harvest {

// The factor column in its factor's colour, every other cell white.
GridRule ripeningGridRule();

class RipeningTab : public QWidget {
    Q_OBJECT
public:
    explicit RipeningTab(QWidget* parent = nullptr);

    QLabel* lbHint = nullptr;
    QComboBox* cbLuogoMaturazione = nullptr;
    QComboBox* cbTipoColturaMaturazione = nullptr;
    QLabel* imgColturaMaturazione = nullptr;
    QComboBox* cbVarietaColturaMaturazione = nullptr;
    QComboBox* cbTipoValoreMaturazione = nullptr;
    QLineEdit* eValoreMaturazione = nullptr;
    QDateEdit* dtpDataMaturazione = nullptr;
    QLineEdit* eNoteMaturazione = nullptr;
    QPushButton* Button1 = nullptr;
    QToolButton* imgResetMaturazione = nullptr;
    QToolButton* imgRefreshMaturazione = nullptr;
    RegisterView* dbgMaturazione = nullptr;
    // The list's value, date and note are typed in its cells; post and
    // cancel of the navigator store or drop the row typed into.
    GridCellEdits* cells = nullptr;
    QPushButton* btPostMaturazione = nullptr;
    QPushButton* btCancelMaturazione = nullptr;
    QChartView* dbcMaturazione = nullptr;
    // Acidity, sugars, tartaric, malic.
    QList<QLineSeries*> series;
    QCheckBox *cbZuccheri = nullptr, *cbAcidita = nullptr, *cbMalico = nullptr, *cbTartarico = nullptr;

    // Places and crop types into their lookups (at the window's start-up).
    void fillLookups();
    RipeningEntry entry() const;
    void filtraMaturazione();
    void cbTipoColturaMaturazioneClick();
    bool Button1Click();
    void imgRefreshMaturazioneClick();
    void imgResetMaturazioneClick();
    // What a text typed in a cell of the list becomes (invalid: refused,
    // with the reason told).
    static QVariant typedValue(const QString& field, const QVariant& typed);
    // The check box of each series, in the series' order.
    QList<QCheckBox*> factorBoxes() const;

    // The window's place lists back to every place.
    std::function<void()> onReset;

private:
    bool m_filling = false;
};

} // namespace orv::harvest
