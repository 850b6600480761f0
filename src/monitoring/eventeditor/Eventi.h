#pragma once
// The event editor: one field event typed or corrected by hand in the office
// (a clock-in or clock-out, a stock unload, a communication, a field report).
// The mode its opener gives decides the controls shown, the event types
// offered, what is required and where the plot is kept. EventiLogic is what
// the editor reads, checks and writes; TfrmEventi wires the controls to it.
#include "monitoring/eventeditor/EventEditorQueries.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace orv::monitoring {

using eventq::Choice;

// The modes (fromFORM).
inline constexpr const char* kModeRisorseUmane = "RISORSE UMANE";
inline constexpr const char* kModeComunicazione = "COMUNICAZIONE";
inline constexpr const char* kModeQdcTrattamento = "QDC TRATTAMENTO";
inline constexpr const char* kModeQdcScarico = "QDC SCARICO";
inline constexpr const char* kModeSegnalazioni = "SEGNALAZIONI";

// What a key press in the hour field leaves.
struct HourKey {
    QString text;           // the field's text afterwards
    bool keyAccepted = false;   // the key is typed at the end of text
    bool moveOn = false;    // a valid complete hour: the focus moves on
};

class EventiLogic {
public:
    // ---- What the opener sets ----
    QString fromFORM = QString::fromLatin1(kModeSegnalazioni);
    QString frmStato = QStringLiteral("INSERIMENTO");
    qint64 eventoID = -1;

    // ---- What the window shows ----
    struct Layout {
        QString segnalazioniCaption = QStringLiteral("SEGNALAZIONI");
        QString workTypeCaption = QStringLiteral("Tipo Lavoro");
        bool segnalazioni = true;   // event type, row, report quantity, tag
        bool row = false, reportQuantity = true, tag = false;
        bool unload = true;         // products and quantity
        bool article = true;
        bool planned = false;       // planned treatment
        bool where = true;          // company and place
        bool optional = true;       // plot and equipment
        bool workType = true;
        bool leftColumn = false;    // the unload layout
    } layout;

    // ---- The lists ----
    QList<Choice> users, companies, places, plots, workTypes, eventTypes, products, fertilisers, articles, equipment,
        planned;

    // ---- The values (0: none) ----
    QDate date;
    QString hour;
    qint64 user = 0, company = 0, place = 0, plot = 0;
    int persons = 1;
    qint64 workType = 0, eventType = 0, product = 0, fertiliser = 0, article = 0, plannedId = 0;
    // A field report's plots, as stored; choosing a plot replaces them.
    QString plotIds;
    QString qta, qtaSegnala, filare, tag, note, equipmentSearch;
    // A stored quantity past what the program computes with (a Decimal): its
    // exact machine form, shown whole in a read-only field and stored again
    // as it is; nullopt for any other.
    std::optional<QString> keptQuantity;
    struct Equipment {
        Choice piece;
        bool checked = true;
    };
    QList<Equipment> chosenEquipment;
    QString azCheEsegueID, azCheEsegueNome;
    QString saveCaption = QStringLiteral("INSERISCI");
    QString info;

    static constexpr int kMaxEquipment = 3;

    bool isReport() const { return fromFORM == QLatin1String(kModeSegnalazioni); }
    bool isUnload() const { return fromFORM == QLatin1String(kModeQdcScarico); }

    // The showing: lists, layout, the record (or today and now for a new
    // one). Throws DbError; false when the event to edit is not the account's.
    bool open(const QDateTime& now);

    // ---- Control rules ----
    void chooseUser(qint64 id);
    void chooseCompany(qint64 id);
    void choosePlace(qint64 id);
    void chooseDate(const QDate& d);
    void choosePlot(qint64 id);
    void chooseWorkType(qint64 id);
    // One kind of product per event: a product clears the other two.
    void chooseProduct(qint64 id);
    void chooseFertiliser(qint64 id);
    void chooseArticle(qint64 id);
    // In the unload mode a planned treatment already imported is refused
    // with its message.
    void choosePlanned(qint64 id);
    // Adds a piece once, checked; false (and the message) past three.
    bool addEquipment(qint64 id);
    void refreshEquipment();
    // "RESET FILTRO": choice and search cleared; the chosen pieces too when
    // the user says so.
    void resetEquipment();

    // The hour field: a key typed into text (all of it selected or not).
    static HourKey hourKey(const QString& text, bool allSelected, QChar key);
    // Leaving the hour field: the completed hour, or nullopt when refused.
    static std::optional<QString> completeHour(const QString& text);

    // " - ORA", " - TIPO EVENTO" ...: what still stops a save.
    QStringList missingItems() const;
    QString missingMessage() const;
    // Saving: the missing items told and false, or the row posted in the
    // caller's unit of work (not committed), the id kept, the button and
    // info updated and true. Throws DbError.
    bool post();
    // After a post: the question of the save button, whose Yes commits.
    QString confirmQuestion() const;
    QString cancelQuestion() const;
    // After the question, whatever the answer: a second press edits the row.
    void afterQuestion() { frmStato = QStringLiteral("MODIFICA"); }

    QString choiceText(const QList<Choice>& list, qint64 id) const;
    QString equipmentIds() const;
    // A report's plots as a text (names of the stored list).
    QString reportPlotsText() const;

private:
    void applyModeLayout();
    void applyReportLayout();
    void workTypeRule();
    void treatmentRule();
    void refreshPlaces();
    void refreshPlots();
    QString modeWord() const;
    QString userName() const;
};

class TfrmEventi : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmEventi(QWidget* owner);

    EventiLogic logic;

    QDateEdit* dtpData;
    QLineEdit *eOra, *eNomeATR, *eFilare, *eQtaSegnala, *eTag, *eQta;
    QComboBox *cbUtente, *cbAziendaDove, *cbLuogo, *cbTipoLavo, *cbAppezzamento, *cbATR, *cbTipoEvento, *cbFitofarmaco,
        *cbFertilizzante, *cbArticolo, *cbTrattamentoPROG;
    QSpinBox* seNPersone;
    QLabel *lbAzCheEsegueNome, *lbTipoLavo, *lbTrattamento, *lbArticolo, *lbNote;
    StatusLine* lbinfo;
    QListWidget* clbATR;
    QTextEdit* reNote;
    QGroupBox *gbDoveHaLavorato, *gbATR, *gbSegnalazioni, *gbScarico;
    QPushButton *imgResetATR, *btAnnulla, *btInsMod;

    // The controls show the logic's lists, values and layout.
    void syncControls();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool hasPendingChanges() const override { return false; }

private:
    void btInsModClick();
    void fillCombo(QComboBox* cb, const QList<Choice>& list, qint64 current);
    bool leaveHour();
    bool m_opened = false;
    bool m_syncing = false;
};

// The opener of the event editor: argument "modalita" the mode, optional
// "caption" the opener's text after the mode word; Insert a new event,
// otherwise the request's record is the event.
int openEventi(const OpenRequest& request);

} // namespace orv::monitoring
