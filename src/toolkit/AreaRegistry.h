#pragma once
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridRules.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>

namespace orv {

class DBData;

// What the dashboard and the main menu bring up to date after a tile's
// console closes.
enum class AfterClose : unsigned {
    Nothing = 0,
    Deadlines = 1,    // the deadline alerts
    Surfaces = 2,     // the surfaces panel
    Treatments = 4,   // the treatment alerts
    Rights = 8,       // the operator's tile rights are asked again
    Options = 16,     // styles, logo and dashboard follow changed options
};
Q_DECLARE_FLAGS(AfterCloseFlags, AfterClose)
Q_DECLARE_OPERATORS_FOR_FLAGS(AfterCloseFlags)

// How an opener shows its record.
enum class OpenMode { Browse, Edit, Insert };

// The caller's request to an opener: the owner window, the record's id (0:
// none), the mode and, for openers that need more, named arguments (each
// opener says which it reads).
struct OpenRequest {
    QWidget* owner = nullptr;
    qint64 record = 0;
    OpenMode mode = OpenMode::Browse;
    QVariantMap args{};
};
// The editor state an opening asks for: "INSERIMENTO" to insert, "MODIFICA"
// to edit, browse otherwise.
QString frmStatoOf(OpenMode mode, const QString& browse);
// A way an opener's callers open it: the mode and, for an opener whose
// window changes with an argument of the request (the event editor's
// "modalita"), that argument's value (empty: not given). An area declares
// the ways its callers use when it registers the opener; the screen walks
// open each of them.
struct OpenWay {
    OpenMode mode = OpenMode::Insert;
    QString value{};
    bool operator==(const OpenWay& o) const { return mode == o.mode && value == o.value; }
};
// "MODIFICA QDC SCARICO", "INSERIMENTO"
QString openWayText(const OpenWay& way);
// The ways of a record's editor that a register opens: a new record, a
// stored one to change and a stored one shown (a double click).
inline const QList<OpenWay> kRecordWays{{OpenMode::Insert, {}}, {OpenMode::Edit, {}}, {OpenMode::Browse, {}}};
// A new record, or a stored one to change.
inline const QList<OpenWay> kNewOrStoredWays{{OpenMode::Insert, {}}, {OpenMode::Edit, {}}};
// The same ways, each with every value of the mode argument.
QList<OpenWay> openWays(const QList<OpenMode>& modes, const QStringList& values);
// Shows the form and returns its QDialog result.
using Opener = std::function<int(const OpenRequest&)>;
// A routine of a higher area that a lower one calls by id without linking
// it: named arguments in, one value out (each service says which).
using Service = std::function<QVariant(const QVariantMap&)>;
// Fills one tab of a window that several areas share (the accounting
// window's tabs): the tab's widget, made for the window with the window's
// shared state (each window says which QObject it hands over).
using TabHook = std::function<QWidget*(QWidget* parent, QObject* windowState)>;
// Registers a family of named queries into the data module.
using QueryFamily = std::function<void(DBData&)>;

// The areas of the program plug in here: each area's registerXxxArea
// function adds its tile console, its named queries, the colour rules of its
// grids and the forms other areas may open, under ids. The program's main
// makes one registry and calls the areas in a fixed order; the main menu and
// the dashboard ask it. A taken id throws std::logic_error, so two areas
// claiming one tile or one grid stop the program at start-up.
//
// The registry made last is the current one until it is destroyed (a test
// that makes its own registry leaves nothing behind).
class AreaRegistry : public QObject {
    Q_OBJECT
public:
    AreaRegistry();
    ~AreaRegistry() override;
    AreaRegistry(const AreaRegistry&) = delete;
    AreaRegistry& operator=(const AreaRegistry&) = delete;

    // The registry in use; an empty one when the program made none.
    static AreaRegistry& current();

    // The console of a main-menu tile (100 .. 112) and what to refresh after
    // it closes, besides what the menu itself refreshes for that tile.
    void addTile(int number, FormFactory console, AfterCloseFlags after = AfterClose::Nothing);
    bool hasTile(int number) const;
    // The numbers of the tiles with a console, in order.
    QList<int> tiles() const;
    FormFactory tileConsole(int number) const;
    AfterCloseFlags tileAfterClose(int number) const;

    // A family of named queries, handed to the data module at once.
    void addQueryFamily(const QString& id, QueryFamily family);
    QStringList queryFamilies() const;

    // The colour rule of one grid (by its object name).
    void addGridRule(const QString& gridName, GridRule rule);
    // The grid's rule, or null.
    const GridRule* gridRule(const QString& gridName) const;

    // A form that other areas open by id ("land.farm", ...).
    void addOpener(const QString& id, Opener opener);
    bool hasOpener(const QString& id) const;
    // The ids of every opener, in order.
    QStringList openerIds() const;
    // The ways the opener's callers open it, declared with it: the
    // argument of the request that chooses its window's mode (empty: none)
    // and the ways. An opening in a way not declared opens all the same
    // (the user gets the window) but is kept among undeclaredOpenings().
    void declareWays(const QString& id, const QString& argument, QList<OpenWay> ways);
    QList<OpenWay> ways(const QString& id) const;
    QString wayArgument(const QString& id) const;
    // The way a request opens the opener (its mode and its argument's value).
    OpenWay wayOf(const QString& id, const OpenRequest& request) const;
    // The openings asked in a way their opener does not declare ("id:
    // way"), since the last call; the tests of the screens fail on any.
    static QStringList takeUndeclaredOpenings();
    // Opens the form; without an opener says the form is not available yet
    // and returns QDialog::Rejected.
    int open(const QString& id, const OpenRequest& request) const;

    // A routine other areas call by id ("contractors.workedSurface", ...).
    void addService(const QString& id, Service service);
    bool hasService(const QString& id) const;
    // Calls the routine; without one throws std::logic_error (a program
    // that calls a service registers its owner's area first).
    QVariant call(const QString& id, const QVariantMap& args) const;

    // A dialog shown by a toolkit routine that prepares it itself (the
    // attachment dialog of OpenDocumentiSel).
    void addForm(const QString& id, FormFactory factory);
    FormFactory form(const QString& id) const;
    // The ids of every such dialog, in order.
    QStringList formIds() const;

    // The tab with this caption of a shared window (by the window's id); a
    // window shows a tab nobody registered as not yet available.
    void addTab(const QString& windowId, const QString& caption, TabHook hook);
    TabHook tab(const QString& windowId, const QString& caption) const;

    // Called by the main menu when a tile's console has closed.
    void notifyTileClosed(int number, AfterCloseFlags after);

    // Called after an action has committed rows of one kind (kStoredHours,
    // kStoredDocuments ...): every open list that shows them reads again.
    void notifyStored(const QString& kind);
    // The same once the open unit of work of the main database has
    // committed (at once when none is open; never when it rolls back).
    static void notifyStoredAfterCommit(const char* kind);
    // The list's reading again when rows of that kind are stored, for as
    // long as the list lives.
    void whenStored(const QString& kind, QObject* list, std::function<void()> reread);

signals:
    // A tile's console closed: the dashboard and the menu refresh what the
    // flags name.
    void tileClosed(int number, orv::AfterCloseFlags after);
    // Rows of the kind were stored (see notifyStored).
    void stored(const QString& kind);

private:
    struct Tile {
        FormFactory console;
        AfterCloseFlags after;
    };
    std::map<int, Tile> m_tiles;
    std::map<QString, QueryFamily> m_families;
    std::map<QString, GridRule> m_gridRules;
    std::map<QString, Opener> m_openers;
    struct Ways {
        QString argument;
        QList<OpenWay> ways;
    };
    std::map<QString, Ways> m_ways;
    std::map<QString, Service> m_services;
    std::map<QString, FormFactory> m_forms;
    std::map<QString, TabHook> m_tabs;   // window id + "/" + caption
    AreaRegistry* m_previous = nullptr;
};

// The id of the attachment dialog (OpenDocumentiSel).
inline constexpr const char* kAttachmentsForm = "documents.attachments";

// The kinds of stored rows the lists follow.
inline constexpr const char* kStoredHours = "hours";                       // operator hours
inline constexpr const char* kStoredContractorWorks = "contractorWorks";   // contractor works
inline constexpr const char* kStoredDocuments = "documents";               // documents, their lines and due dates
inline constexpr const char* kStoredItemUnloads = "itemUnloads";           // items unloaded on a place (events)
inline constexpr const char* kStoredPriceLists = "priceLists";             // customers' work price lists
inline constexpr const char* kStoredTreatments = "treatments";             // treatments done or planned

} // namespace orv
