#pragma once
// The app-treatments tab of the notebook window, without a screen: the
// executions of planned treatments recorded with the mobile app (start
// events 900) and the products unloaded for them (701), with their filters,
// and what the office does to them: the import gate, annulling and
// re-enabling, concluding and reopening, marking imported or not. Every
// change goes through the events library; the checks that decide whether a
// change is allowed read the plan's state afresh from the database.
#include "notebook/appimport/AppTreatmentsQueries.h"
#include "toolkit/grids/ColumnSort.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orv::reports {
class MemoryRows;
}

namespace orv::notebook {

// A row of the treatment list; record holds every column by name (DATA,
// ORA and DATA_ORA as shown), as the print reads them.
struct AppEventRow {
    qint64 id = 0, planned = 0, user = 0, place = 0;
    QDate data;
    QString dataOra, ora, stato, nomeLuogo, chiEffettua, tipoTrattamento, prodotti, note, azDove, coloreAz, nomeLavoro,
        tpRaggruppamento;
    int tipoLavorazione = 0;
    QVariant dataLavorazione, dataEliminazione, tpImportato, numeroDoc;
    QVariantMap record;
    bool annulled() const { return tipoLavorazione == 102 || !dataEliminazione.isNull(); }
};

struct AppUnloadRow {
    qint64 id = 0, planned = 0, user = 0, product = 0, company = 0;
    QDate data;
    QString chiEffettua, azienda, aziendaColore, tipoTrattamento, fitoFerti, prodotto, um, quantita, note;
    QVariant dataLavorazione, dataEliminazione, tpImportato;
    QVariantMap record;
    bool annulled() const { return !dataEliminazione.isNull(); }
};

// The tab's filters are the lists' own: the dates, the lookups' choices
// (company, place, app user, planned treatment; none: no condition), the
// imported radio and "Includi Annullati".
class AppTreatmentsLogic : public apptq::Filter {
public:
    using Imported = apptq::Imported;
    using Choice = apptq::Choice;

    bool unloadsView = false;   // rbScaricoAPP

    // The lookups' lists: companies, places, app users, and the planned
    // treatments with app events in the period of the last treatment list.
    QList<Choice> aziende, luoghi, utenti, tipiTrattaApp;

    QList<AppEventRow> treatments;   // dbgEventi
    QList<AppUnloadRow> unloads;     // dbgScarico
    int current = -1, currentUnload = -1;

    // The company, place and user lists.
    void loadLookups();
    // The planned treatments of the period (SQLTipoTrattaAPP); a chosen one
    // that is no longer in the list stops counting as chosen.
    void loadTipoTrattaApp();
    static bool holds(const QList<Choice>& list, qint64 id);

    // order "UTENTE" (treatments) / "AZIENDA" (unloads): the print order.
    void filtraEventiAPP(const QString& order = QString());
    void filtraScaricoAPP(const QString& order = QString());
    void filtraEventi(const QString& order = QString());
    // The view switch; false when the unloads view was refused. The unloads
    // view has no place choice.
    bool switchView(bool toUnloads);
    // Reset: this month, no choices, then the list.
    void reset(const QDate& today);
    void chooseMonth(int month, const QDate& today);

    // "STAMPE": the visible list read again in its print order and printed
    // ("EventiTrattamenti.rtm" or "EventiScarico.rtm"); "Nessun record
    // Rilevato" when it is empty. Afterwards the list stays empty until the
    // next refresh. True when printed.
    bool stampa(QWidget* owner = nullptr);
    static QString treatmentsLayout() { return QStringLiteral("EventiTrattamenti.rtm"); }
    static QString unloadsLayout() { return QStringLiteral("EventiScarico.rtm"); }
    // What the print reads: the visible list's rows, and the period and
    // filter line of its title.
    std::shared_ptr<reports::MemoryRows> printRows() const;
    QString printPeriod() const;

    // Text colour of a treatment or unload row (red when annulled, else white)
    // and of the state cell.
    static QColor stateColour(const QString& stato);
    static QColor rowColour(bool annulled);
    // A company's colour as stored (invalid when unset or "clWindowText").
    static QColor companyColour(const QString& colore);
    // The "Prodotto" cell of an unload: white, or with a company colour red
    // for "FITO" and green for "FERTI".
    static QColor productColour(const AppUnloadRow& r);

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
    // Told when notebook rows were deleted ("NON IMPORTATO"): the window
    // reads its register again.
    std::function<void()> notebookRowsDeleted;

    // A title click: the visible list sorted by that column of the grid
    // (again: the other way round); the selected row stays selected.
    void OrderColumn(int column);
    // The visible list in the order a heading's click chose, by the values
    // of its column; the order holds when the list is read again (none
    // chosen: the statement's order from the next reading).
    void OrderColumn(const ColumnSort& order);
    static QStringList treatmentColumns();
    static QStringList unloadColumns();

    const AppEventRow* selected() const;
    const AppUnloadRow* selectedUnload() const;
    void selectTreatment(qint64 id);
    void selectUnload(qint64 id);

private:
    const apptq::Filter& filter() const { return *this; }
    ColumnSort m_treatmentsSort, m_unloadsSort;
    void sortTreatments();
    void sortUnloads();

    // The plan's state now: "CONCLUSO" or "IN CORSO"; and whether its events
    // carry an import stamp or document number now.
    static QString currentState(qint64 plannedTreatment);
    static bool importedNow(qint64 plannedTreatment);
};

} // namespace orv::notebook
