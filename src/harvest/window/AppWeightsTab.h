#pragma once
// The tab "Informazioni da APP" of the harvest window: the harvest weights
// the app sent (above 0 kg), filtered by period, place and state, with the
// weight correction, the cancel and the restore of a weighing. Every write
// goes through the events module, one unit of work each.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlRecord;
class QToolButton;

namespace orv {
class Decimal;
class RegisterView;
class RowPanel;
struct GridRule;
} // namespace orv

namespace orv {
struct ColumnRef;
}

namespace orv::harvest {

// The state filter of the list.
enum class WeightState { All, Cancelled, Active };

// A weighing as the actions need it.
struct AppWeight {
    qint64 id = 0;
    QString place, date, time;
    QVariant kg, note, cancelled;
    static AppWeight of(const std::function<QVariant(const QString&)>& value);
};

class AppWeightsLogic {
public:
    // Whether a row of the list passes the filters.
    static bool passes(const QSqlRecord& r, const QDate& from, const QDate& to, qint64 place, WeightState state);
    static QString correctQuestion(const AppWeight& w, const QString& oldKg, const QString& newKg);
    static QString toggleQuestion(const AppWeight& w);
    static QString notNumberText() { return QStringLiteral("Il peso deve essere un numero."); }
    // The column a corrected weight is written to.
    static ColumnRef weightColumn();
    // What became of a weight typed: stored, the same as stored, answered
    // No to the question, or refused (told).
    enum class Correction { Stored, Unchanged, Declined, Refused };
    // Leaving the weight edit: nothing when unchanged, a refusal when not a
    // number, else the question and the correction.
    static Correction correction(const AppWeight& w, const QString& oldText, const QString& newText);
    // True when stored.
    static bool correct(const AppWeight& w, const QString& oldText, const QString& newText) {
        return correction(w, oldText, newText) == Correction::Stored;
    }
    // Cancel an active weighing or restore a cancelled one, after the
    // question; true when stored.
    static bool toggle(const AppWeight& w);
};

// Cancelled weighings in red.
GridRule appWeightsGridRule();

class AppWeightsTab : public QWidget {
    Q_OBJECT
public:
    explicit AppWeightsTab(QWidget* parent = nullptr);

    RegisterView* list = nullptr;
    StatusLine* lbInfoAPP = nullptr;
    QDateEdit *dtpDaDataAPP = nullptr, *dtpADataAPP = nullptr;
    QComboBox* cbLuogoAPP = nullptr;
    QRadioButton *rbTutti = nullptr, *rbAnnullati = nullptr, *rbNonAnnullati = nullptr;
    QToolButton* imgResetAPP = nullptr;
    QPushButton* btAttivaDisattiva = nullptr;
    QGroupBox* gbModificaPeso = nullptr;
    QLineEdit* ePesoRAC = nullptr;

    // Reads the list again (the navigator's refresh) and filters it. Each
    // action of the tab first posts the weight typed in ePesoRAC, or does
    // nothing when it is refused or answered No.
    void refresh();
    void filtrainfoAPP();
    void resetFilters();
    // The weight typed in ePesoRAC for the weighing it shows: true when
    // nothing was typed or it is stored.
    bool correggiPeso();
    RowPanel* rows() const { return m_rows; }
    bool AttivaDisattivaSegnalazioneAPP();
    WeightState state() const;

    std::function<void(qint64)> onReset;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showCurrent();
    // The list read again and filtered, with nothing to post.
    void reread();
    void applyFilter();
    bool postWeight();
    QString m_oldPeso;
    AppWeight m_shown;
    RowPanel* m_rows = nullptr;
    bool m_rereading = false;
};

} // namespace orv::harvest
