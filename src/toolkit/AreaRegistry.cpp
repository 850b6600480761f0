/*
 * Keeps what each area plugs in, in maps keyed by id, number or name, and hands it out to callers
 * that do not link to the area. Registering goes through claim, which throws on a taken key before
 * anything is written, and no entry is removed while the registry lives. Lookups of something
 * unregistered give an empty value or null, open() tells the user, and call() throws. The
 * registries form a chain through m_previous with the current one in a static slot, while the list
 * of undeclared openings is shared by them all. Stored rows are announced by a signal that
 * whenStored filters by kind.
 */
#include "AreaRegistry.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/WaitCursor.h"

#include <QDialog>
#include <stdexcept>

namespace orv {

QString frmStatoOf(OpenMode mode, const QString& browse) {
    switch (mode) {
    case OpenMode::Insert: return QStringLiteral("INSERIMENTO");
    case OpenMode::Edit: return QStringLiteral("MODIFICA");
    case OpenMode::Browse: break;
    }
    // Browse ends up here and gives the caller's own word, as editors may name that state
    // differently.
    return browse;
}

QString openWayText(const OpenWay& way) {
    // The empty string passed to frmStatoOf is not used, since Browse is handled before. Browse
    // with the value X reads "CONSULTA X".
    const QString mode = way.mode == OpenMode::Browse ? QStringLiteral("CONSULTA") : frmStatoOf(way.mode, QString());
    return way.value.isEmpty() ? mode : mode + QLatin1Char(' ') + way.value;
}

// The modes form the outer loop: Insert and Edit with the values A and B give Insert A, Insert B,
// Edit A, Edit B. An empty list of values gives no ways at all, so a way without a value needs an
// empty string in the list.
QList<OpenWay> openWays(const QList<OpenMode>& modes, const QStringList& values) {
    QList<OpenWay> out;
    for (const OpenMode m : modes)
        for (const QString& v : values)
            out << OpenWay{m, v};
    return out;
}

namespace {
QStringList& undeclaredSlot() {
    static QStringList list;
    return list;
}

// Returns a reference to the pointer, so that the constructor and the destructor can assign
// through it.
AreaRegistry*& currentSlot() {
    static AreaRegistry* r = nullptr;
    return r;
}

template <class M>
void claim(const M& map, const typename M::key_type& key, const QString& what) {
    if (map.count(key))
        throw std::logic_error(QStringLiteral("%1 registered twice").arg(what).toStdString());
}
} // namespace

// The names are compared exactly, case included; an unknown or empty one gives None.
MarkMode markModeOf(const QString& name) {
    if (name == QLatin1String("NULL"))
        return MarkMode::Null;
    if (name == QLatin1String("NOT NULL"))
        return MarkMode::NotNull;
    if (name == QLatin1String("DEADLINE"))
        return MarkMode::Deadline;
    if (name == QLatin1String("BOOLEAN"))
        return MarkMode::Boolean;
    return MarkMode::None;
}

// The previous registry is read in the initialiser, before the body overwrites the slot. If B is
// made while A is current, B remembers A and gives the slot back to it when destroyed, which
// expects registries to end in the reverse order of their making.
AreaRegistry::AreaRegistry() : m_previous(currentSlot()) { currentSlot() = this; }

AreaRegistry::~AreaRegistry() {
    if (currentSlot() == this)
        currentSlot() = m_previous;
}

AreaRegistry& AreaRegistry::current() {
    if (!currentSlot()) {
        // Made when the slot is empty and not deleted, so it becomes the bottom of the chain: a
        // registry made later remembers it and restores it at its end.
        static AreaRegistry* empty = new AreaRegistry;   // installs itself
        (void)empty;
    }
    return *currentSlot();
}

void AreaRegistry::addTab(const QString& windowId, const QString& caption, TabHook hook) {
    // The caption is part of the key, so a window has to ask with exactly the caption the area
    // registered.
    const QString key = windowId + QLatin1Char('/') + caption;
    claim(m_tabs, key, QStringLiteral("Tab ") + key);
    m_tabs[key] = std::move(hook);
}

TabHook AreaRegistry::tab(const QString& windowId, const QString& caption) const {
    auto it = m_tabs.find(windowId + QLatin1Char('/') + caption);
    return it == m_tabs.end() ? TabHook() : it->second;
}

void AreaRegistry::addTile(int number, FormFactory console, AfterCloseFlags after) {
    claim(m_tiles, number, QStringLiteral("tile %1").arg(number));
    m_tiles[number] = Tile{std::move(console), after};
}

bool AreaRegistry::hasTile(int number) const { return m_tiles.count(number) > 0; }

QList<int> AreaRegistry::tiles() const {
    QList<int> out;
    // std::map runs through its keys in ascending order, which gives the sorted list without a
    // sort; the other id lists rely on the same.
    for (const auto& [number, tile] : m_tiles)
        out << number;
    return out;
}

FormFactory AreaRegistry::tileConsole(int number) const {
    auto it = m_tiles.find(number);
    return it == m_tiles.end() ? FormFactory() : it->second.console;
}

AfterCloseFlags AreaRegistry::tileAfterClose(int number) const {
    auto it = m_tiles.find(number);
    return it == m_tiles.end() ? AfterCloseFlags() : it->second.after;
}

void AreaRegistry::addQueryFamily(const QString& id, QueryFamily family) {
    claim(m_families, id, QStringLiteral("query family %1").arg(id));
    // The family is copied into the map first and moved afterwards; in the other order the map
    // would keep a moved-from function.
    m_families[id] = family;
    DBData::addCatalogue(id, std::move(family));
}

QStringList AreaRegistry::queryFamilies() const {
    QStringList ids;
    for (const auto& [id, f] : m_families)
        ids << id;
    return ids;
}

void AreaRegistry::addGridRule(const QString& gridName, GridRule rule) {
    claim(m_gridRules, gridName, QStringLiteral("grid rule %1").arg(gridName));
    m_gridRules[gridName] = std::move(rule);
}

// The pointer goes into the map's own node. Later registrations do not move it, so it holds for as
// long as the registry lives.
const GridRule* AreaRegistry::gridRule(const QString& gridName) const {
    auto it = m_gridRules.find(gridName);
    return it == m_gridRules.end() ? nullptr : &it->second;
}

void AreaRegistry::addOpener(const QString& id, Opener opener) {
    claim(m_openers, id, QStringLiteral("opener %1").arg(id));
    m_openers[id] = std::move(opener);
}

bool AreaRegistry::hasOpener(const QString& id) const { return m_openers.count(id) > 0; }

QStringList AreaRegistry::openerIds() const {
    QStringList out;
    for (const auto& [id, opener] : m_openers)
        out << id;
    return out;
}

// The opener itself is not looked up, so the ways may be declared before or after it, but once per
// id.
void AreaRegistry::declareWays(const QString& id, const QString& argument, QList<OpenWay> ways) {
    claim(m_ways, id, QStringLiteral("ways of opener %1").arg(id));
    m_ways[id] = Ways{argument, std::move(ways)};
}

QList<OpenWay> AreaRegistry::ways(const QString& id) const {
    auto it = m_ways.find(id);
    return it == m_ways.end() ? QList<OpenWay>() : it->second.ways;
}

QString AreaRegistry::wayArgument(const QString& id) const {
    auto it = m_ways.find(id);
    return it == m_ways.end() ? QString() : it->second.argument;
}

OpenWay AreaRegistry::wayOf(const QString& id, const OpenRequest& request) const {
    const QString argument = wayArgument(id);
    // An opener without a mode argument compares by mode alone. An argument the request does not
    // carry becomes an empty string, the same as one given empty.
    return OpenWay{request.mode, argument.isEmpty() ? QString() : request.args.value(argument).toString()};
}

QStringList AreaRegistry::takeUndeclaredOpenings() {
    QStringList out;
    // The swap hands over the list and leaves an empty one, so each opening is reported once.
    out.swap(undeclaredSlot());
    return out;
}

int AreaRegistry::open(const QString& id, const OpenRequest& request) const {
    auto it = m_openers.find(id);
    if (it == m_openers.end()) {
        Prompter::instance().message(
            QStringLiteral("Questa funzione non è ancora disponibile in questa versione del programma."));
        return QDialog::Rejected;
    }
    // An opener that declared no ways is not checked. If only Insert is declared and a request
    // asks for Edit, the id followed by ": MODIFICA" is recorded and the window still opens. The
    // record is made before the opener runs, as that call returns only when the form is done.
    if (auto w = m_ways.find(id); w != m_ways.end() && !w->second.ways.contains(wayOf(id, request))) {
        const QString what = id + QStringLiteral(": ") + openWayText(wayOf(id, request));
        qWarning("opener opened in a way it does not declare: %s", qPrintable(what));
        undeclaredSlot() << what;
    }
    WaitUntilShown wait;   // the window it opens can take a moment to read its lists
    return it->second(request);
}

void AreaRegistry::addService(const QString& id, Service service) {
    claim(m_services, id, QStringLiteral("service %1").arg(id));
    m_services[id] = std::move(service);
}

bool AreaRegistry::hasService(const QString& id) const { return m_services.count(id) > 0; }

QVariant AreaRegistry::call(const QString& id, const QVariantMap& args) const {
    auto it = m_services.find(id);
    // Unlike open(), this throws instead of telling the user: a missing service is a mistake in
    // the program's set-up, and no value could be returned for it.
    if (it == m_services.end())
        throw std::logic_error("service not registered: " + id.toStdString());
    return it->second(args);
}

void AreaRegistry::addForm(const QString& id, FormFactory factory) {
    claim(m_forms, id, QStringLiteral("form %1").arg(id));
    m_forms[id] = std::move(factory);
}

FormFactory AreaRegistry::form(const QString& id) const {
    auto it = m_forms.find(id);
    return it == m_forms.end() ? FormFactory() : it->second;
}

QStringList AreaRegistry::formIds() const {
    QStringList out;
    for (const auto& [id, factory] : m_forms)
        out << id;
    return out;
}

void AreaRegistry::notifyTileClosed(int number, AfterCloseFlags after) { emit tileClosed(number, after); }

void AreaRegistry::notifyStored(const QString& kind) { emit stored(kind); }

void AreaRegistry::notifyStoredAfterCommit(const char* kind) {
    const QString k = QString::fromLatin1(kind);
    // The lambda may run well after this call, so it holds its own copy of the kind and asks for
    // the current registry only when it runs.
    UnitOfWork::runAfterCommit(DbRole::Main, [k] { AreaRegistry::current().notifyStored(k); });
}

// The list is the context object, so its destruction ends the connection. Only signals of this
// registry are heard, and each call adds one more connection: registering a list twice for a kind
// makes it read twice.
void AreaRegistry::whenStored(const QString& kind, QObject* list, std::function<void()> reread) {
    connect(this, &AreaRegistry::stored, list, [kind, reread = std::move(reread)](const QString& k) {
        if (k == kind)
            reread();
    });
}

} // namespace orv
