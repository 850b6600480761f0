#pragma once
#include <functional>
#include "base/Decimal.h"
#include "base/PlaceLitres.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace orv::db {
class StoredFigure;
}

// Sprayer calibration for a planned treatment: from the open nozzles, their
// colour and pressure, the speed and the row width, the litres per hectare
// the sprayer delivers, the hectares one tank covers and the tanks the
// planned surface needs; one stored row per sprayer and treatment.
namespace orv {
struct ColumnRef;
}

namespace orv::notebook {

using orv::PlaceHectares;
// The calibration opener's "superfici" argument: the places as a list, so
// that neither a name nor an Italian number is ever split at a separator.
QVariant placesArg(const QList<PlaceHectares>& places);
QList<PlaceHectares> placesFromArg(const QVariant& arg);

class TaraturaLogic {
public:
    // ---- What the opener sets ----
    QString frmSTATO;            // "INSERIMENTO" or "MODIFICA"
    qint64 idAtr = 0;
    qint64 idTratta = 0;
    qint64 idTaratura = -1;
    QList<PlaceHectares> superficiATR;   // the places of the treatment

    // ---- The fields, as their edits show them (Italian numbers) ----
    QString ugelliAperti, disposizione, percCorrezione, giriCardano, kmOra, ltHa = QStringLiteral("0"), mqPrev,
        note, tipoUgelli, pressione, larghezzaFilari = QStringLiteral("2,95"), poderiErogazione;
    QString haXBotte = QStringLiteral("0"), bottiXSuperficie = QStringLiteral("0");
    QString info = noChangeText();

    // The sprayer's registry values (read-only box), by column.
    QVariantMap sprayer;

    static QString noChangeText() { return QStringLiteral("NESSUNA MODIFICA O INSERIMENTO"); }
    // The window's caption in each mode.
    static QString caption(const QString& frmSTATO) {
        return frmSTATO == QLatin1String("MODIFICA") ? QStringLiteral("MODIFICA ATTREZZATURA")
                                                     : QStringLiteral("INSERIMENTO ATTREZZATURA");
    }
    // A column of the calibrations' table.
    static ColumnRef column(const char* name);
    // A stored value as the window's edits show it: empty for null.
    static QString shown(const QVariant& v, int decimals);
    static QStringList nozzleColours();
    static QStringList pressures();      // "9", "10", "11"

    // Reads the sprayer and, for "MODIFICA", the stored calibration; fills
    // the fields and computes. Throws DbError.
    void open();
    // Litres per hectare from the fields (only once open() has enabled it),
    // with the per-place text; then the tanks.
    void getErogazioneHA();
    void calcola();
    // The refusal of the hectares a tank covers (perTankRefusal) or of the
    // tanks the surface takes (tanksRefusal), as the fields now stand, that
    // its column cannot hold, naming the typed field `caption` it comes
    // from; empty when it fits.
    QString perTankRefusal(const QString& caption) const;
    QString tanksRefusal(const QString& caption) const;
    // The typed figures as their columns keep them (what is shown, computed
    // and stored); a text that is no figure stays, for the save to refuse.
    void keepFigures();
    bool computing() const { return m_compute; }

    // The flow of one nozzle (litres per minute) of the account's table; 0
    // when there is no row for the colour and pressure; FigureNotRead naming
    // the nozzle when its stored flow cannot be computed with.
    static Decimal nozzleFlow(const QString& colour, const QString& pressure);
    // nozzles x flow x 600 / (row width x speed), computed exactly to four
    // decimals; 0 when a divisor is 0; at the end of what a Decimal
    // holds when it would pass it (never wrapped).
    static Decimal litresPerHectare(std::int64_t nozzles, const Decimal& flow, const Decimal& width,
                                    const Decimal& speed);
    // The refusal of the litres per hectare the open nozzles, the speed and
    // the row width work out, as the fields now stand, that their column
    // cannot hold, naming the typed field `caption`; empty when they fit.
    QString litresRefusal(const QString& caption) const;

    // The missing items, or empty when the row can be saved.
    QStringList missingItems() const;
    // Inserts or updates the row of this sprayer and treatment (in the
    // caller's unit of work); "INSERITO " or "MODIFICATO " and the sprayer's
    // name then stand in info. False with the missing list told.
    bool save();

    struct HistoryRow {
        QVariantMap values;   // the stored columns, NOME_TRATTAMENTO, DATA_TRATTAMENTO, SUPERFICIE_PREVISTA_HA
    };
    // The sprayer's calibrations of treatments dated in the range (both ends
    // included), newest first.
    QList<HistoryRow> history(const QDate& from, const QDate& to) const;
    // A calibration of the history copied into the fields.
    void copyFrom(const HistoryRow& row);

    // Font colour of the nozzle column for a colour (white for any other).
    static QColor nozzleColour(const QString& tipoUgelli);

private:
    void showSettings(const std::function<QVariant(const char*)>& value);
    QString sprayerName() const;
    Decimal ltHaValue() const;
    // The sprayer's tank, read whole.
    db::StoredFigure capacity() const;
    // A stored pressure as its list names it; a figure not read, whole.
    static QString pressureText(const QVariant& v);
    static QString litresText(const QVariant& v);
    bool m_compute = false;
    QString m_ltHaComputed;   // the litres per hectare as the window wrote them
};

class TfrmTaraturaATR : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmTaraturaATR(QWidget* owner);

    TaraturaLogic logic;

    QLabel *lbNomeATR, *lbIDAtr, *IDTrattamento, *lbNomeTr, *lbDataTratta, *lbHaXBotte, *lbBottiXSuperficie, *lbInfoAtr;
    StatusLine* lbInfo;
    QLineEdit *eUgelliApertiXColonna, *eDisposizioneUgelliON, *ePercCorrezioneFito, *eGiriCardano, *eKmOra, *eLtHa,
        *eMqPrev, *eLarghezzaFilari;
    QTextEdit *reNote, *rePoderiErogazione;
    QComboBox *cbTipoUgelli, *cbPressioneU;
    QDateEdit *dtpDa, *dtpA;
    QTableWidget* dbgTaraturaStoricoATR;
    QLabel* lbStoricoNote;
    QPushButton *imgInserisci, *imgRefreshDoc, *btAnnullaTrattamento, *btConfermaTrattamento;

    void filtraTarature();
    void syncControls();

public slots:
    void accept() override;
    void reject() override;

protected:
    QString cancelQuestion() const override;
    // Something stored by "INSERISCI", or a field changed since the form
    // showed: only then does "ANNULLA" ask.
    bool hasPendingChanges() const override;
    void showEvent(QShowEvent* e) override;

private:
    void fromControls();
    QStringList controlTexts() const;
    QStringList m_shownTexts;   // the fields as the form showed them
    QList<TaraturaLogic::HistoryRow> m_history;
    bool m_opened = false;
    bool m_syncing = false;
};

// Opens the calibration: request record = the sprayer; arguments
// "idTrattamento", "idTaratura" (-1 or absent: a new one), "superfici",
// "mqPrev", "nomeTrattamento", "dataTrattamento".
int openTaraturaATR(const OpenRequest& request);

} // namespace orv::notebook
