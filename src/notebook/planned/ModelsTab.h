#pragma once
// The "Modelli" tab of the notebook window: treatment models that keep a
// land selection, a crop and a certification. ModelliLogic shows a model in
// the farm and plot check lists without writing, and writes the composition
// back when the user ticks; ModelsTab wires the controls to it.
#include "base/Decimal.h"
#include "toolkit/editors/TextLimits.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orv {
class RowPanel;
}

namespace orv::notebook {

class ModelliLogic {
public:
    // The two check lists of the land (the window's, or a test's).
    ModelliLogic(QListWidget* clbPoderi, QListWidget* clbApz);

    QList<QVariantMap> models;
    int current = -1;
    // False while a model is shown: nothing is written then.
    bool fgNoUpdAreModelli = false;
    // "TUTTE", "BUFFER" or "NO BUFFER" (the surface choice on screen).
    QString surfaceKind = QStringLiteral("TUTTE");
    qint64 crop = 0;
    QString lbMqModelli, lbNPoderi = QStringLiteral("0"), lbNApz = QStringLiteral("0"), lbColtura;
    bool iconBio = false, iconSqnpi = false, iconConv = false;

    // The models read again, the current one kept by id when it is there.
    void reload();
    QVariantMap currentModel() const;
    qint64 currentId() const;
    // visualizzaModelli: the model shown; writes nothing.
    void display(int row);
    // The composition written back (only after a model has been shown).
    void UpdatePlantationAreaModelli();
    // Ticks of the farm list: the plot list refilled, then the composition.
    void farmsTicked();
    void plotsTicked() { UpdatePlantationAreaModelli(); }
    void chooseSurfaceKind(const QString& kind);
    void tickAllFarms(bool on);
    void tickAllPlots(bool on);
    // The model's crop (0: all crops): the land selection is emptied.
    void chooseCrop(qint64 cropId);
    void toggleBio() { toggle("BIO"); }
    void toggleSqnpi() { toggle("SQNPI"); }
    // A new model with its name; false with the missing name, or a name
    // longer than its column, told (naming "NOME DEL MODELLO", never cut).
    bool insert(const QString& name);
    bool rename(const QString& name);
    inline static const QString kNameCaption = QStringLiteral("NOME DEL MODELLO");
    static ColumnRef nameColumn();
    // The refusal of a name longer than its column; empty when it fits.
    static QString overlongName(const QString& name);
    // Asks, and deletes a model no treatment row uses.
    bool remove();

    // The grid's icon columns of a model: BIO and SQNPI when they hold
    // "TRUE", CONV. when both are empty.
    struct GridIcons {
        bool conv = false, bio = false, sqnpi = false;
    };
    static GridIcons gridIcons(const QVariantMap& model);
    static QString surfaceText(const Decimal& mq, const char* gap = "    ");
    // A model's stored surface, whole.
    static QString surfaceText(const QVariant& stored);

private:
    void toggle(const char* column);
    void fillFarms();
    void fillPlotsFromFarms(const QString& farmIds);
    void icons(const QVariantMap& m);
    void selectId(qint64 id);
    QListWidget* m_farms;
    QListWidget* m_plots;
};

class ModelsTab : public QWidget {
    Q_OBJECT
public:
    explicit ModelsTab(QWidget* parent = nullptr);
    ~ModelsTab() override;
    ModelliLogic& logic() { return *m_logic; }
    void onShow();
    void refreshGrid();
    void showCurrent();
    RowPanel* rows() const { return m_rows; }

    QTableWidget* dbgModelli;
    QLineEdit* eNomeModello;
    QComboBox* cbColturaModelli;
    QLabel *lbColturaModelli, *lbNPoderiModelli, *lbNApzModelli, *lbMqModelli, *imgSQNPAzi, *imgBioAzi, *imgConvAzi;
    // The model's crop picture beside its look-up (none for all crops).
    QLabel* imgColturaModelli = nullptr;
    QListWidget *clbPoderiModello, *clbAppezzaModelli;
    QRadioButton *rbSoloBufferTerrModello, *rbNoBufferTerrModello, *rbTuttiTerrModello;
    QPushButton *btBIO, *btSQNPI, *btNuovo, *btModifica, *btElimina;

private:
    void syncLabels();
    std::unique_ptr<ModelliLogic> m_logic;
    RowPanel* m_rows = nullptr;
    bool m_filling = false;
    qint64 m_pictureCrop = -1;   // the crop whose picture shows
};

QWidget* makeModelsTab(QWidget* parent);

} // namespace orv::notebook
