/*
 * Loads a treatment into the editor, or starts a new one, and keeps its land, pickers and product
 * lines consistent as the user changes them. Land is a cascade: the ticked companies decide the
 * farms offered, the ticked farms decide the plots, and the ticked plots give the surface used by
 * the calculations. A change at one level refills and fully ticks the levels below it, so code
 * restoring a saved selection must work from the top down and set its ticks after each refill.
 * Both a model and a crop must be chosen before the land can be filled. Product lines are read
 * from the planned or the executed table, according to the mode.
 */
#include "notebook/editor/TreatmentEditorLogic.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "events/Events.h"
#include "land/LandSql.h"
#include "toolkit/sql/SqlHelpers.h"

#include <algorithm>

namespace orv::notebook {

namespace ed = editordata;

// ---- CheckList ----------------------------------------------------------------

QList<qint64> CheckList::checkedIds() const {
    // Walks the items rather than the set, which gives list order and leaves out a ticked id that
    // has no item: items 7, 3, 9 with 9, 7 and 50 ticked give 7, 9.
    QList<qint64> out;
    for (const auto& i : items)
        if (checked.contains(i.id))
            out << i.id;
    return out;
}

QStringList CheckList::checkedTexts() const {
    QStringList out;
    for (const auto& i : items)
        if (checked.contains(i.id))
            out << i.text;
    return out;
}

void CheckList::checkAll() {
    for (const auto& i : items)
        checked.insert(i.id);
}

// ---- Opening --------------------------------------------------------------------

TreatmentEditorLogic::TreatmentEditorLogic() = default;

// APP counts as planned here, so deleting a line while importing an app execution removes it from
// the plan's rows.
QString TreatmentEditorLogic::tableName() const {
    return QString::fromLatin1(linesPlanned() ? rows::kPlanned : rows::kTreatments);
}

// Null when no model is chosen or its id is not among those loaded, so callers test the result.
// The pointer goes into models and must not be kept across another open(), which replaces that
// list.
const ed::Model* TreatmentEditorLogic::model() const {
    if (!modello)
        return nullptr;
    for (const auto& m : models)
        if (m.id == *modello)
            return &m;
    return nullptr;
}

// A linear search whose pointer goes into companyList and lasts only until that list is read
// again; null for an unknown id.
const ed::Company* TreatmentEditorLogic::company(qint64 id) const {
    for (const auto& c : companyList)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Reads the lists first, because the product filter and model() search them, then either loads the
// stored header, land and lines or takes a new id. The caller sets the mode, the id and fgCalcola
// beforehand.
void TreatmentEditorLogic::open() {
    ID_utenteScarico.clear();
    models = ed::models();
    crops = ed::treatedCrops();
    allFito = ed::fitoOffers();
    fertiOffers = ed::fertiOffers();
    companyList = ed::companies();
    sprayers = ed::sprayers();
    data = dataOrigTP.isValid() ? dataOrigTP : Clock::today();
    filterFito();
    // With fgCalcola still false the date goes back to today, even if dataOrigTP was valid; an
    // opener that wants its own date kept must raise the flag first. A stored treatment's date,
    // read further down, replaces either one.
    if (!fgCalcola) {
        data = Clock::today();
        setVegetazione();
    }
    fgCalcola = true;
    if (programmato() && IDTratta > 0)
        filtraTarature();

    if (!inserting()) {
        lbInfo = QStringLiteral("NESSUNA MODIFICA EFFETTUATA");
        const QVariantMap head = ed::treatmentHead(!effettuato(), IDTratta);
        // A missing header is told but does not stop the opening: the steps after this block still
        // run, without any header values.
        if (head.isEmpty()) {
            Prompter::instance().message(QStringLiteral("Non Trovo il Trattamento"), Prompter::Kind::Warning);
        } else {
            // Tells an empty column from a real id: a null becomes nullopt, which the rest of the
            // class reads as "not chosen", while a stored 0 stays 0.
            auto id = [&](const char* c) -> std::optional<qint64> {
                const QVariant v = head.value(QString::fromLatin1(c));
                return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
            };
            modello = id(rows::col::TIPO_TRATTAMENTO);
            nome = head.value(QString::fromLatin1(rows::col::NOME)).toString();
            if (head.value(QString::fromLatin1(rows::col::DATA)).toDate().isValid())
                data = head.value(QString::fromLatin1(rows::col::DATA)).toDate();
            raggruppa = head.value(QString::fromLatin1(rows::col::TP_T_RAGGRUPPAMENTO)).toString();
            if (raggruppa.isEmpty())
                raggruppa = QString::fromLatin1(rows::kNoGroupingCode);
            coltura = id(rows::col::TIPO_COLTURA);
            note = head.value(QString::fromLatin1(rows::col::NOTE)).toString();
            noteQdc = head.value(QString::fromLatin1(rows::col::NOTE2)).toString();
            if (const auto* m = model()) {
                modelSqnpi = m->sqnpi;
                modelBio = m->bio;
            }
            // Filtered a second time because the crop is known only now; the earlier call ran
            // before the header was read.
            filterFito();
            // A plan may already name the company and the operators that
            // will carry it out: confirming it again keeps them.
            if (programmato() || effettuato()) {
                aziendaCheEsegue = id(rows::col::AZIENDA_CHE_ESEGUE);
                // Must come before the ticks below, since it empties the operators and the
                // equipment. It also needs the treatment's date already set, because the licensed
                // operators are looked up for that date.
                chooseExecutingCompany(aziendaCheEsegue);
                condizioni = head.value(QString::fromLatin1(rows::col::CONDIZIONI_CLIMA)).toString();
                for (qint64 o : land::parseIds(head.value(QString::fromLatin1(rows::col::OPERATORI_IDS)).toString()))
                    operatori.checked.insert(o);
            }
            if (programmato()) {
                attivoApp = head.value(QString::fromLatin1(rows::col::ATTIVO)).toString() == QLatin1String("TRUE");
            } else if (effettuato()) {
                aziendaCheScarica = id(rows::col::AZIENDA_CHE_SCARICA);
                for (qint64 a : land::parseIds(head.value(QString::fromLatin1(rows::col::ATTREZZATURA_IDS)).toString()))
                    attrezzature.checked.insert(a);
            }
            if (app()) {
                completaInfoImportaAPP();
            } else {
                // Only the two exact kinds are accepted; an empty or unknown value falls back to
                // the whole surface.
                const QString kind = head.value(QString::fromLatin1(rows::col::TIPO_SUPERFICIE)).toString().trimmed();
                surfaceKind = kind == QLatin1String("BUFFER") || kind == QLatin1String("NO BUFFER") ? kind
                                                                                                   : QStringLiteral("TUTTE");
                fillTerreni();
            }
        }
        updatePlantationArea();
        FiltraGiaInseriti();
        // Taken after the land has been restored and ticked, so that dateOrLandChanged() compares
        // against the finished selection. Taken earlier, it would report a change the user never
        // made.
        m_opened = Opened{true, data, appezza.checked, surfaceKind};
        // Lines written for another date or land: checked again before "CONFERMA".
        if (!app())
            controllaModifiche();
    } else {
        // The id is taken at opening rather than at confirmation because product lines are stored
        // under IDTratta, and the lines list is read back by it.
        IDTratta = getUniqueID();
        lbInfo = QStringLiteral("NESSUN INSERIMENTO EFFETTUATO");
        fillTerreni();
    }
}

// True as well while no stored treatment has been loaded, as there is nothing to compare with.
// Plots are compared as a set, so unticking one and ticking it again counts as no change.
bool TreatmentEditorLogic::dateOrLandChanged() const {
    return !m_opened.valid || data != m_opened.data || appezza.checked != m_opened.plots ||
           surfaceKind != m_opened.surfaceKind;
}

// Without a crop every authorisation is offered; with one, only those for exactly that crop, so an
// offer naming no crop drops out. The red flags and the counts text are renewed here too, which is
// why each change of crop has to pass through this method.
void TreatmentEditorLogic::filterFito() {
    fitoOffers.clear();
    for (const auto& o : allFito)
        if (!coltura || (o.crop && *o.crop == *coltura))
            fitoOffers << o;
    // Only the product's rows stay when the chosen one is no longer offered.
    if (panel.kind == Panel::Kind::Fito && panel.fitoIndex >= fitoOffers.size())
        panel.fitoIndex = -1;
    fitoCountRed = fitoOffers.isEmpty();
    fertiCountRed = fertiOffers.isEmpty();
    productCounts = (fitoOffers.isEmpty() ? QStringLiteral("NO FITO") : QStringLiteral("%1  FITO").arg(fitoOffers.size())) +
                    QStringLiteral("   ") +
                    (fertiOffers.isEmpty() ? QStringLiteral("NO FERTI")
                                           : QStringLiteral("%1  FERTI").arg(fertiOffers.size()));
}

// ---- Land -------------------------------------------------------------------------

void TreatmentEditorLogic::fillTerreni() {
    // Leaves the lists as they are, not emptied, when the model or the crop is missing.
    if (!modello || !coltura)
        return;
    aziende.clear();
    aziende.items = ed::companiesWithCrop(coltura, data);
    // Everything is ticked first, and this stands as the default when neither the model nor the
    // stored treatment names any land.
    aziende.checkAll();
    aziendeChanged();
    QList<qint64> farms, plots;
    if (inserting()) {
        if (const auto* m = model(); m && m->hasLand) {
            farms = m->farms;
            plots = m->plots;
        }
    } else {
        const ed::TreatmentLand l = ed::treatmentLand(!effettuato(), IDTratta);
        farms = l.farms;
        plots = l.plots;
    }
    // A new treatment can be narrowed by the model's farms alone, while a stored one needs plots:
    // without them all the land offered stays ticked.
    if (!plots.isEmpty() || (!farms.isEmpty() && inserting())) {
        const QList<qint64> companies = ed::companiesOfFarms(farms);
        aziende.checked.clear();
        for (qint64 c : companies)
            aziende.checked.insert(c);
        // Each level's ticks are replaced only after the level above has refilled it, because a
        // refill ticks everything. Setting the farms before this call, or the plots before
        // poderiChanged(), would lose them.
        aziendeChanged();
        poderi.checked.clear();
        for (qint64 f : farms)
            poderi.checked.insert(f);
        poderiChanged();
        appezza.checked.clear();
        for (qint64 p : plots)
            appezza.checked.insert(p);
    }
    updatePlantationArea();
}

// Ticks made by hand on farms and plots do not survive this call. With no company ticked both
// lists stay empty and the area falls to zero.
void TreatmentEditorLogic::aziendeChanged() {
    const QList<qint64> ticked = aziende.checkedIds();
    const QSet<qint64> keep = poderi.checked;
    poderi.clear();
    appezza.clear();
    if (!ticked.isEmpty()) {
        poderi.items = ed::farmsOfCompanies(ticked, coltura, data);
        // A refill ticks every farm, as the picker does.
        poderi.checkAll();
        Q_UNUSED(keep);
        poderiChanged();
    }
    updatePlantationArea();
}

// Reads the plots of the ticked farms for the current crop and surface kind and ticks them all, so
// any caller with its own selection of plots must apply it afterwards.
void TreatmentEditorLogic::poderiChanged() {
    const QSet<qint64> keep = appezza.checked;
    appezza.clear();
    const QList<qint64> farms = poderi.checkedIds();
    for (const auto& p : ed::plotsOfFarms(farms, coltura, surfaceKind, Clock::today()))
        appezza.items << ed::Item{p.id, p.name};
    appezza.checkAll();
    Q_UNUSED(keep);
    updatePlantationArea();
}

// The plots offered depend on the surface kind, so they are read again and all ticked, which
// discards plots unticked by hand.
void TreatmentEditorLogic::setSurfaceKind(const QString& kind) {
    surfaceKind = kind;
    poderiChanged();
}

void TreatmentEditorLogic::allCompanies(bool on) {
    if (on)
        aziende.checkAll();
    else
        aziende.checked.clear();
    aziendeChanged();
    if (!on) {
        poderi.clear();
        appezza.clear();
    }
    updatePlantationArea();
}

void TreatmentEditorLogic::allFarms(bool on) {
    if (on)
        poderi.checkAll();
    else
        poderi.checked.clear();
    poderiChanged();
    // Makes sure no plot is left, whatever the query returns for an empty list of farms.
    if (!on)
        appezza.clear();
    updatePlantationArea();
}

void TreatmentEditorLogic::allPlots(bool on) {
    if (on)
        appezza.checkAll();
    else
        appezza.checked.clear();
    updatePlantationArea();
}

// Sums the ticked plots again from their rows and then renews what depends on the area. As each
// land change ends here, this is also where the product quantities are recalculated and the need
// for a new check is judged.
void TreatmentEditorLogic::updatePlantationArea() {
    squareMetres = Decimal();
    const QList<qint64> plots = appezza.checkedIds();
    const QList<qint64> companies = aziende.checkedIds();
    for (const auto& r : ed::plotRows(plots)) {
        // Once a crop is chosen, a plot without a crop or with another one adds nothing, even if
        // ticked. The same goes for a plot of an unticked company, but with no company ticked at
        // all that second test is skipped.
        if (coltura && (!r.crop || *r.crop != *coltura))
            continue;
        if (!companies.isEmpty() && !companies.contains(r.company))
            continue;
        squareMetres += surfaceKind == QLatin1String("BUFFER")      ? r.buffer
                        : surfaceKind == QLatin1String("NO BUFFER") ? r.planted - r.buffer
                                                                    : r.planted;
    }
    hectares = (squareMetres / Decimal(10000)).rounded(2);
    // Worked out from the unrounded area, not from hectares: 25,460 square metres show as 2.55 ha,
    // yet the rows are 2.546 x 3100 = 7,893 m, where the rounded hectares would give 7,905.
    rowMetres = (squareMetres / Decimal(10000) * Decimal(3100)).rounded(0);
    calcola();
    controllaModifiche();
}

QString TreatmentEditorLogic::lbSuperficieMQ() const { return squareMetres.toItalian(0); }
QString TreatmentEditorLogic::lbSuperficieHA() const { return hectares.toItalian(2); }
QString TreatmentEditorLogic::lbFilariML() const { return rowMetres.toItalian(0); }

QString TreatmentEditorLogic::landHint() const {
    if (!modello)
        return QStringLiteral("Scegliere il MODELLO: qui compariranno le Aziende, i Poderi e gli Appezzamenti da "
                              "trattare, e sotto i Prodotti da inserire.");
    if (!coltura)
        return QStringLiteral("Scegliere la COLTURA: qui compariranno le Aziende, i Poderi e gli Appezzamenti da "
                              "trattare, e sotto i Prodotti da inserire.");
    return {};
}

QString TreatmentEditorLogic::landListHint() const {
    if (!modello)
        return QStringLiteral("Scegliere prima il MODELLO.");
    if (!coltura)
        return QStringLiteral("Scegliere prima la COLTURA.");
    return {};
}

QString TreatmentEditorLogic::productsListHint() const {
    if (!modello)
        return QStringLiteral("Scegliere il MODELLO: qui compaiono i suoi PRODOTTI.");
    if (!coltura)
        return QStringLiteral("Scegliere la COLTURA: qui compaiono i PRODOTTI del MODELLO.");
    return QStringLiteral("Nessun Prodotto inserito nel trattamento.");
}

QString TreatmentEditorLogic::counter(const CheckList& l) const {
    return QStringLiteral("%1/%2").arg(l.checked.size()).arg(l.items.size());
}

// Land both planned and treated must be tested first, or it would show as merely planned. Orange
// is planned but not treated, yellow treated without being planned.
QColor TreatmentEditorLogic::landColour(bool farm, qint64 id) const {
    const QSet<qint64>& planned = farm ? podPrevisti : apzPrevisti;
    const QSet<qint64>& treated = farm ? podTrattati : apzTrattati;
    const bool p = planned.contains(id), t = treated.contains(id);
    if (p && t)
        return editorcolour::kLime;
    if (p)
        return editorcolour::kOrange;
    if (t)
        return editorcolour::kYellow;
    return editorcolour::kNearWhite;
}

QColor TreatmentEditorLogic::operatorColour(const QString& text) {
    if (text.contains(QLatin1String("No Pat")))
        return editorcolour::kRed;
    if (text.contains(QLatin1String("Pat.Scad")))
        return editorcolour::kDarkOrange;
    if (text.contains(QLatin1String("Pat.Ok")))
        return editorcolour::kGreen;
    return editorcolour::kNearWhite;
}

// ---- Pickers ------------------------------------------------------------------------

void TreatmentEditorLogic::creaCodRaggruppamento() {
    raggruppa = groupingCode(data, modello ? QVariant(*modello) : QVariant(), coltura ? QVariant(*coltura) : QVariant());
}

// Fills only a blank name on a new treatment, so a typed name is never overwritten; a model DIFESA
// VITE on 15 December 2026 gives "DIFESA VITE del 15.12.2026". Once filled, the name no longer
// follows a change of model or date.
void TreatmentEditorLogic::creaNomeAPP() {
    if (!inserting() || !nome.trimmed().isEmpty())
        return;
    const auto* m = model();
    nome = m ? m->name + QStringLiteral(" del ") + data.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void TreatmentEditorLogic::chooseModel(std::optional<qint64> id) {
    modello = id;
    creaNomeAPP();
    creaCodRaggruppamento();
    if (const auto* m = model()) {
        // A model without a crop keeps the crop chosen before it.
        if (m->crop)
            coltura = m->crop;
        filterFito();
        const QString k = m->surfaceKind;
        surfaceKind = k == QLatin1String("BUFFER") || k == QLatin1String("NO BUFFER") ? k : QStringLiteral("TUTTE");
        modelSqnpi = m->sqnpi;
        modelBio = m->bio;
    }
    // Built again because the model may have just changed the crop, which is part of the code.
    creaCodRaggruppamento();
    fillTerreni();
}

void TreatmentEditorLogic::chooseCrop(std::optional<qint64> id) {
    coltura = id;
    creaCodRaggruppamento();
    // The panel's fitoIndex is a position in fitoOffers, so the offers are rebuilt before the
    // product panel is brought up to date.
    filterFito();
    copiaProdottoinVariazioni();
    fillTerreni();
}

void TreatmentEditorLogic::setDate(const QDate& d) {
    data = d;
    creaCodRaggruppamento();
    // Runs only while the panel holds no product.
    if (panel.kind == Panel::Kind::None)
        setVegetazione();
    getQtaProdDisponibile();
    calcola();
}

// Replaces both lists and drops their ticks, so saved operators and equipment must be ticked after
// this call. The operators depend on the company and the date, while the sprayers are the same for
// every company; without a company both lists stay empty.
void TreatmentEditorLogic::chooseExecutingCompany(std::optional<qint64> id) {
    aziendaCheEsegue = id;
    operatori.clear();
    attrezzature.clear();
    operatorsInfo.clear();
    equipmentInfo.clear();
    if (!id)
        return;
    operatori.items = ed::licensedOperators(*id, data);
    if (operatori.items.isEmpty())
        operatorsInfo = QStringLiteral("NO OPERATORI CON PAT.FITO");
    attrezzature.items = sprayers;
    if (attrezzature.items.isEmpty())
        equipmentInfo = QStringLiteral("NESSUNA ATTREZZATURA");
}

void TreatmentEditorLogic::markPlanned(const QList<qint64>& farms, const QList<qint64>& plots) {
    podPrevisti = QSet<qint64>(farms.begin(), farms.end());
    apzPrevisti = QSet<qint64>(plots.begin(), plots.end());
}

// Rebuilds the land, date, company, operators and equipment from the events the app recorded,
// using the plan only to interpret events that name no plot. The later steps build on the earlier
// ones: treated plots give the farms, and the latest date is set before the operators are read.
void TreatmentEditorLogic::completaInfoImportaAPP() {
    const QList<events::ExecutionEvent> evs = events::executionEvents(IDTratta);
    // Treated plots: a place with an event naming no plot gives all its plots.
    QList<qint64> places;
    QMap<qint64, bool> wholePlace;
    QList<qint64> named;
    for (const auto& e : evs) {
        if (!places.contains(e.place))
            places << e.place;
        if (e.plot) {
            if (!named.contains(*e.plot))
                named << *e.plot;
        } else {
            wholePlace[e.place] = true;
        }
    }
    const ed::TreatmentLand plannedLand = ed::treatmentLand(true, IDTratta);
    // A place the app names without a plot stands for the planned plots on
    // it (of the plan's companies when it names no plot), never for another
    // company's plots of the same crop there.
    auto plannedOn = [&](const QList<qint64>& onPlaces) {
        // Keeps a plot if the plan names it; if the plan has no plots, if its company is in the
        // plan; if it has neither, every plot of the crop on the place passes.
        QList<qint64> out;
        for (const auto& r : ed::plotRows(ed::plotsOfPlaces(onPlaces, coltura))) {
            const bool planned = !plannedLand.plots.isEmpty() ? plannedLand.plots.contains(r.id)
                                 : !plannedLand.companies.isEmpty() ? plannedLand.companies.contains(r.company)
                                                                    : true;
            if (planned)
                out << r.id;
        }
        return out;
    };
    QList<qint64> treatedPlots;
    if (named.isEmpty()) {
        treatedPlots = plannedOn(places);
    } else {
        // Example: one event names plot 11, another names only place 7, where plots 21, 22 and 40
        // have the crop, and the plan holds 21, 22 and 30. Place 7 gives 21 and 22, then 11 is
        // added. A named plot is taken even when the plan does not hold it.
        QList<qint64> whole;
        for (qint64 p : places)
            if (wholePlace.value(p))
                whole << p;
        treatedPlots = plannedOn(whole);
        for (qint64 p : named)
            if (!treatedPlots.contains(p))
                treatedPlots << p;
    }
    const QList<qint64> treatedFarms = ed::farmsOfPlots(treatedPlots);
    const QString k = plannedLand.surfaceKind;
    surfaceKind = k == QLatin1String("BUFFER") || k == QLatin1String("NO BUFFER") ? k : QStringLiteral("TUTTE");

    // The list is built from own and client companies, without filtering by crop as fillTerreni()
    // does, so treated land can be shown even if its company is not among those with the crop.
    aziende.clear();
    for (const auto& c : companyList)
        if (c.kind == QLatin1String("PROPRIA") || c.kind == QLatin1String("CLIENTE"))
            aziende.items << ed::Item{c.id, c.shortName};
    aziende.checkAll();
    aziendeChanged();
    // Without treated plots everything stays ticked from the refill. Otherwise the farms are set
    // first, poderiChanged() reads their plots, and only then are the treated plots ticked in
    // place of all.
    if (!treatedPlots.isEmpty()) {
        poderi.checked = QSet<qint64>(treatedFarms.begin(), treatedFarms.end());
        poderiChanged();
        appezza.checked = QSet<qint64>(treatedPlots.begin(), treatedPlots.end());
    }
    markPlanned(plannedLand.farms, plannedLand.plots);
    podTrattati = QSet<qint64>(treatedFarms.begin(), treatedFarms.end());
    apzTrattati = QSet<qint64>(treatedPlots.begin(), treatedPlots.end());

    // Date, executing company, weather.
    QList<qint64> users;
    QDate latest;
    QList<qint64> equipment;
    for (const auto& e : evs) {
        if (e.user > 0 && !users.contains(e.user))
            users << e.user;
        // The latest event sets the date of the whole treatment: executions on 3, 5 and 4 May give
        // 5 May. With no valid date the plan's own is kept.
        if (!latest.isValid() || e.when.date() > latest)
            latest = e.when.date();
        for (qint64 a : e.equipment)
            if (!equipment.contains(a))
                equipment << a;
    }
    if (latest.isValid())
        data = latest;
    const QList<ed::OperatorItem> ops = ed::appOperators(users, data, Clock::today());
    // The first operator in the list who recorded an event and has a company supplies both the
    // executing and the unloading company. If none does, both keep the values they had.
    for (const auto& o : ops)
        if (users.contains(o.appUser) && o.company > 0) {
            aziendaCheEsegue = o.company;
            aziendaCheScarica = o.company;
            break;
        }
    // A fixed starting value: open() reads the stored weather only in the other two modes.
    condizioni = QStringLiteral("SOLEGGIATO");
    operatori.clear();
    for (const auto& o : ops) {
        operatori.items << ed::Item{o.id, o.text};
        if (users.contains(o.appUser))
            operatori.checked.insert(o.id);
    }
    operatorsInfo = operatori.items.isEmpty() ? QStringLiteral("NO OPERATORI CON PAT.FITO") : QString();
    attrezzature.clear();
    attrezzature.items = sprayers;
    for (qint64 a : equipment)
        attrezzature.checked.insert(a);
    updatePlantationArea();
}

// ---- Lines ----------------------------------------------------------------------------

void TreatmentEditorLogic::FiltraGiaInseriti() {
    // Reads the lines again and keeps currentLine in range. Deleting the last of three lines moves
    // it from 2 to 1; deleting the only line makes it -1, and it returns to 0 once a line exists.
    lines = ed::lines(linesPlanned(), IDTratta);
    if (currentLine >= lines.size())
        currentLine = int(lines.size()) - 1;
    if (currentLine < 0 && !lines.isEmpty())
        currentLine = 0;
}

QString TreatmentEditorLogic::modelCaption(bool locked) {
    return locked ? QStringLiteral("MODELLO  (non modificabile)") : QStringLiteral("MODELLO");
}

QString TreatmentEditorLogic::cropCaption(bool locked) {
    return locked ? QStringLiteral("COLTURA  (non modificabile)") : QStringLiteral("COLTURA");
}

QString TreatmentEditorLogic::modelLabel() const { return modelCaption(modelLocked()); }

QString TreatmentEditorLogic::cropLabel() const { return cropCaption(modelLocked()); }

bool TreatmentEditorLogic::deleteCurrentLine() {
    if (currentLine < 0 || currentLine >= lines.size())
        return false;
    const ed::LineRow l = lines.at(currentLine);
    if (!Prompter::instance().question(QStringLiteral("VUOI ELIMINARE il Prodotto Selezionato \r\n\r\n") + l.name +
                                       QLatin1Char('?')))
        return false;
    const bool ferti = l.kind == QLatin1String("FERTI");
    // Removes every row of the treatment holding this product, not a single row, since one product
    // line is written farm by farm. The kind picks the column, as fertilisers and plant-protection
    // products keep their ids in separate ones.
    deleteWhere(tableName(), Where()
                                 .eq(QString::fromLatin1(rows::col::ID_TRATTAMENTO), IDTratta)
                                 .eq(QString::fromLatin1(ferti ? rows::col::FERTILIZZANTE : rows::col::FITOFARMACO),
                                     l.productId));
    FiltraGiaInseriti();
    return true;
}

int TreatmentEditorLogic::flagPicture(const QString& flag) {
    if (flag == QLatin1String("OK"))
        return 1;
    if (flag == QLatin1String("KO"))
        return 10;
    return 18;
}

int TreatmentEditorLogic::chkPicture(const ed::LineRow& line) {
    return line.kind == QLatin1String("FERTI") ? 18 : flagPicture(line.ctrlChk);
}

void TreatmentEditorLogic::copiaProdottoSottoperModifica() {
    if (currentLine < 0 || currentLine >= lines.size())
        return;
    const ed::LineRow l = lines.at(currentLine);
    // Lowered while the product is chosen and raised again straight after; the early return above
    // comes before it, so the flag cannot be left down.
    fgCalcola = false;
    // The slider takes whole percentages, so a stored 79.6 becomes 80 and the label reads "80 %".
    panel.slider = int(l.perc.rounded(0).toInteger());
    panel.lbPercProd = QString::number(panel.slider) + QStringLiteral(" %");
    if (l.kind != QLatin1String("FERTI"))
        chooseFito(l.productId);
    else
        chooseFerti(l.productId);
    fgCalcola = true;
    // Written after the choice of product, so the line's stored quantities prevail over whatever
    // that choice put in these fields.
    panel.qtaTot = autoDec(l.qtaTot);
    panel.qtaHa = autoDec(l.qtaHa);
    posizionaScrolleVerificaQTA_FORM();
}


// Splits a code such as "TP;2026-12-15;4;7" into date, model id and crop id and looks the names up
// in the loaded lists. A text with fewer than four parts or another prefix, such as the initial
// dots, is returned unchanged.
QString TreatmentEditorLogic::raggruppaShown() const {
    const QStringList parts = raggruppa.split(QLatin1Char(';'));
    if (parts.size() < 4 || parts.first() != QLatin1String("TP"))
        return raggruppa;
    QStringList shown;
    const QDate day = QDate::fromString(parts.at(1), QStringLiteral("yyyy-MM-dd"));
    // A date that cannot be read is shown as stored, whereas a model or crop id not found in the
    // lists is simply left out, which shortens the text.
    shown << (day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : parts.at(1));
    const qint64 model = parts.at(2).toLongLong(), crop = parts.at(3).toLongLong();
    for (const editordata::Model& m : models)
        if (m.id == model)
            shown << m.name.trimmed();
    for (const editordata::Item& c : crops)
        if (c.id == crop)
            shown << c.text.trimmed();
    return shown.join(QStringLiteral(" - "));
}

} // namespace orv::notebook
