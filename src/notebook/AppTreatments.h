#pragma once
// The app-treatments tab of the notebook window, without a screen: the
// executions of planned treatments recorded with the mobile app (start
// events 900) and the products unloaded for them (701), with their filters,
// and what the office does to them: the import gate, annulling and
// re-enabling, concluding and reopening, marking imported or not. Every
// change goes through the events library; the checks that decide whether a
// change is allowed read the plan's state afresh from the database.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::notebook {

struct AppEventRow {
    qint64 id = 0, planned = 0, user = 0, place = 0;
    QDate data;
    QString dataOra, ora, stato, nomeLuogo, chiEffettua, tipoTrattamento, prodotti, note, azDove, coloreAz;
    int tipoLavorazione = 0;
    QVariant dataLavorazione, dataEliminazione, tpImportato, numeroDoc;
    bool annulled() const { return tipoLavorazione == 102 || !dataEliminazione.isNull(); }
};

struct AppUnloadRow {
    qint64 id = 0, planned = 0, user = 0, product = 0;
    QDate data;
    QString chiEffettua, azienda, aziendaColore, tipoTrattamento, fitoFerti, prodotto, um, quantita, note;
    QVariant dataLavorazione, dataEliminazione, tpImportato;
    bool annulled() const { return !dataEliminazione.isNull(); }
};

class AppTreatmentsLogic {
public:
    // ---- Filters ----
    QDate from, to;
    std::optional<qint64> company, place, user, planned;
    enum class Imported { All, Only, Not } imported = Imported::Not;
    bool includiAnnullati = false;
    bool unloadsView = false;   // rbScaricoAPP

    QList<AppEventRow> treatments;   // dbgEventi
    QList<AppUnloadRow> unloads;     // dbgScarico
    int current = -1, currentUnload = -1;

    // order "UTENTE" (treatments) / "AZIENDA" (unloads): the print order.
    void filtraEventiAPP(const QString& order = QString());
    void filtraScaricoAPP(const QString& order = QString());
    void filtraEventi(const QString& order = QString());
    // The view switch; false when the unloads view was refused.
    bool switchView(bool toUnloads);
    // Reset: this month, no choices, then the list.
    void reset(const QDate& today);
    void chooseMonth(int month, const QDate& today);

    // Text colour of a treatment or unload row (red when annulled, else white)
    // and of the state cell.
    static QColor stateColour(const QString& stato);
    static QColor rowColour(bool annulled);

    // ---- Actions ----
    // The import gate: the planned treatment to open in the editor in the
    // "APP" mode, or nothing (told).
    std::optional<qint64> importGate();
    // "MODIFICA" / "INSERIMENTO" of one event: whether the event editor may
    // open (re-enabling an annulled event first), and the request's record.
    bool checkOpenEvent(const QString& mode, qint64& record);
    // Opens the event editor through the registry, then reloads.
    void openFormEventi(const QString& mode, QWidget* owner);
    // "ANNULLATO" / "RIABILITATO"; true when changed.
    bool ModificaSingoloEventoAPP(const QString& mode);
    bool ModificaScaricoAPP(const QString& mode);
    // "CONCLUSO" / "IN CORSO"; true when changed.
    bool impostaStato(const QString& stato, const QString& ip);
    // "IMPORTATO" / "NON IMPORTATO"; true when changed.
    bool ModificaStatoAPP(const QString& mode);

    const AppEventRow* selected() const;
    const AppUnloadRow* selectedUnload() const;
    void selectTreatment(qint64 id);
    void selectUnload(qint64 id);

    // The plan's state now: "CONCLUSO" or "IN CORSO"; and whether its events
    // carry an import stamp or document number now.
    static QString currentState(qint64 plannedTreatment);
    static bool importedNow(qint64 plannedTreatment);
};

} // namespace orv::notebook
