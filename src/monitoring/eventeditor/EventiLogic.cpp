// What the event editor reads, decides and writes, without a screen.
#include "monitoring/eventeditor/Eventi.h"
#include "monitoring/WholeNumbers.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "events/Events.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"

namespace orv::monitoring {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool is(const QString& mode, const char* name) { return mode == QLatin1String(name); }

// Work types that ask a product or an article and its quantity.
bool asksProduct(qint64 workType) {
    using namespace events::work;
    // For these work types missingItems() asks for a product and its quantity in place of the work
    // type, company and place.
    return workType == kHarvest || workType == kArticleUnload || workType == kProductOrArticle ||
           workType == kTransportTrips || workType == kTransportWeight;
}

// Gives a pointer into the list itself, or null when the id is absent, so it also serves as the
// membership test. Use the result before the list is refilled or appended to, because either can
// leave it dangling.
const Choice* find(const QList<Choice>& list, qint64 id) {
    for (const Choice& c : list)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The fields hold 0 for none; the row must get a null there, not an id of 0.
QVariant idOrNull(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

} // namespace

QString EventiLogic::choiceText(const QList<Choice>& list, qint64 id) const {
    const Choice* c = find(list, id);
    return c ? c->text : QString();
}

// Follows frmStato, so the wording changes from insertion to changes once afterQuestion() has run.
QString EventiLogic::modeWord() const {
    return frmStato == QLatin1String("INSERIMENTO") ? QStringLiteral(" L'INSERIMENTO ") : QStringLiteral(" LE MODIFICHE ");
}

QString EventiLogic::userName() const { return choiceText(users, user); }

// Loads the lists and the layout first, because the stored values are then checked against them.
// fromFORM, frmStato and eventoID must be set before the call. When it returns false the lists,
// layout and caption have already changed, but none of the record's values have been read.
bool EventiLogic::open(const QDateTime& now) {
    users = eventq::users();
    companies = eventq::companies();
    // The planned treatments are those of the current year and the products those of today, even
    // when the event being edited is older.
    planned = eventq::plannedTreatments(now.date().year());
    products = eventq::products(now.date());
    fertilisers = eventq::fertilisers();
    articles = eventq::articles();
    applyModeLayout();

    if (frmStato != QLatin1String("INSERIMENTO")) {
        saveCaption = QStringLiteral("MODIFICA");
        const std::optional<QVariantMap> row = eventq::event(eventoID);
        if (!row)
            return false;
        // A null or absent column reads as 0, which is this class's value for none.
        auto num = [&](const char* column) { return row->value(QString::fromLatin1(column)).toLongLong(); };
        const QDateTime when = row->value(QStringLiteral("DATA_EVENTO")).toDateTime();
        date = when.date();
        hour = when.time().toString(QStringLiteral("hh:mm"));
        chooseUser(num("UTENTE"));
        plannedId = num("TRATTAMENTO_PROGRAMMATO");
        // The stored treatment may belong to another year and so be absent from the list. It is
        // added with its number as its text: id 57 appears as "57" and can still be shown and
        // saved.
        if (plannedId > 0 && !find(planned, plannedId))
            planned << Choice{plannedId, QStringLiteral("%1").arg(plannedId), {}};
        // The company is worked out from the place as of the event's date, so date and place must
        // be set first. refreshPlaces() then loads that company's places and resets the place to 0
        // if it is not among them.
        place = num("LUOGO");
        company = place > 0 ? eventq::mainCompanyOfPlace(place, date) : 0;
        refreshPlaces();
        // An empty multiplier reads as 0 and becomes one person.
        persons = std::max(1, int(num("MOLTIPLICATORE")));
        eventType = num("TIPO_EVENTO");
        if (!find(eventTypes, eventType))
            eventType = 0;
        workType = num("TIPO_LAVORAZIONE");
        // The stored pieces are looked up by their ids, not in the filtered equipment list, and
        // all start checked. An id list that cannot be read leaves none chosen.
        chosenEquipment.clear();
        if (const auto ids = events::idList(row->value(QStringLiteral("ATTREZZATURE_IDS"))))
            for (const Choice& c : eventq::equipmentByIds(*ids))
                chosenEquipment << Equipment{c, true};
        // Must run before the plot is assigned below: it resets to 0 a plot that is not in the
        // list, while the stored plot is to be kept even if the list for that place and date lacks
        // it.
        refreshPlots();
        if (isReport()) {
            const QVariant stored = row->value(QStringLiteral("APPEZZAMENTI_IDS"));
            plotIds = events::isValidIdList(stored.toString()) ? stored.toString().trimmed() : QString();
            const auto ids = events::idList(plotIds);
            // The plot box can show a single plot. Stored "12" selects plot 12; stored "12,15"
            // leaves the box at 0 while plotIds still carries both ids to the next save.
            plot = ids && ids->size() == 1 ? ids->first() : 0;
            tag = row->value(QStringLiteral("TAG")).toString().trimmed();
        } else {
            plot = num("APPEZZAMENTO");
        }
        const QVariant q = row->value(QStringLiteral("QUANTITA"));
        keptQuantity.reset();
        qta = QStringLiteral("0");
        if (isReport())
            qtaSegnala.clear();
        // held becomes false when the Decimal cannot take the stored figure; the text is then
        // formatted from its digits, without computing. The unload field shows up to three
        // decimals after a comma, the report field a whole number.
        if (!q.isNull()) {
            bool held = true;
            const Decimal quantity = Decimal::fromVariant(q, &held);
            const std::optional<detail::DigitText> digits = detail::DigitText::parse(q.toString());
            if (held)
                qta = Decimal::withoutTrailingZeros(quantity.toItalian(3, false), QLatin1Char(','));
            else if (digits)
                qta = Decimal::withoutTrailingZeros(digits->format(3, QLatin1Char(',')), QLatin1Char(','));
            if (isReport())
                qtaSegnala = held ? QString::number(quantity.toString(0).toLongLong())
                                  : digits ? digits->format(0, QLatin1Char(',')) : QString();
            // A stored figure its field would not take back (past what the
            // program computes with, or more whole digits than the field
            // keeps) is never read as 0: shown whole, read-only, and stored
            // again as it is.
            const bool fieldTakes =
                held && takeFigure(QStringLiteral("Quantità"), isReport() ? qtaSegnala : qta, isReport() ? 0 : 3).ok();
            if (!fieldTakes && digits)
                keptQuantity = q.toString();
        }
        const QVariant f = row->value(QStringLiteral("FILARE"));
        // An empty row stays an empty text, so that it differs from a stored row 0.
        filare = f.isNull() ? QString() : QString::number(f.toLongLong());
        const QString n = row->value(QStringLiteral("NOTE")).toString();
        if (!n.trimmed().isEmpty())
            note = n;
        // Assigned directly and not through chooseProduct() and its siblings, which clear each
        // other: a record holding two of these would lose one just by being opened.
        product = num("FITOFARMACO");
        fertiliser = num("FERTILIZZANTE");
        article = num("ARTICOLO");
    } else {
        // A new event gets just its date, hour and caption here; the other values stay as the
        // opener or applyModeLayout() set them.
        date = now.date();
        hour = now.time().toString(QStringLiteral("hh:mm"));
        saveCaption = QStringLiteral("INSERISCI");
    }
    // Needs the work type, so it comes after the record is read.
    treatmentRule();
    return true;
}

// Starts from the defaults of Layout each time, so nothing of an earlier mode remains, and each
// mode then changes what differs. It also loads the event and work types, which open() needs
// before it reads a record.
void EventiLogic::applyModeLayout() {
    const QString& m = fromFORM;
    Layout l;
    if (is(m, kModeRisorseUmane)) {
        l.segnalazioniCaption = QStringLiteral("ENTRATA - USCITA");
        l.row = l.reportQuantity = l.tag = false;
        l.unload = false;
        l.planned = false;
    }
    if (is(m, kModeQdcTrattamento)) {
        // A new event needs its type (clock-in or clock-out): the group stays.
        l.segnalazioni = frmStato == QLatin1String("INSERIMENTO");
        l.row = l.reportQuantity = l.tag = false;
        l.unload = false;
        l.planned = true;
    }
    // Has to come before the rules below: workTypeRule() and applyReportLayout() write to layout
    // itself, and a later assignment would undo them.
    layout = l;
    if (is(m, kModeComunicazione)) {
        layout.workTypeCaption = QStringLiteral("Comunicazione");
        workTypeRule();
        layout.segnalazioni = true;
        // A communication stores the unload group's quantity: the report's
        // own is not shown, so that nothing typed is left unstored.
        layout.reportQuantity = false;
        layout.planned = false;
    }
    if (is(m, kModeSegnalazioni))
        applyReportLayout();
    // The unload mode hides the company, place, plot and article; missingItems() accordingly does
    // not ask for a company or place in this mode.
    if (is(m, kModeQdcScarico)) {
        layout.segnalazioni = false;
        layout.unload = true;
        layout.planned = true;
        layout.leftColumn = true;
        layout.article = false;
        layout.where = false;
        layout.optional = false;
    }
    // The event types and the work types of the mode.
    eventq::TypeSet set = eventq::TypeSet::Clock;
    // The clock-in and clock-out types remain for the two modes not named here, human resources
    // and treatment.
    if (is(m, kModeQdcScarico))
        set = eventq::TypeSet::Unload;
    else if (is(m, kModeComunicazione))
        set = eventq::TypeSet::Communication;
    else if (is(m, kModeSegnalazioni))
        set = eventq::TypeSet::Reports;
    eventTypes = eventq::eventTypes(set);
    workTypes = eventq::workTypes(is(m, kModeComunicazione));
    // A new unload or communication starts with its type already chosen, provided the list offers
    // it. When editing, the type comes from the record.
    if (frmStato == QLatin1String("INSERIMENTO")) {
        if (set == eventq::TypeSet::Unload && find(eventTypes, events::code::kUnload))
            eventType = events::code::kUnload;
        if (set == eventq::TypeSet::Communication && find(eventTypes, events::code::kCommunication))
            eventType = events::code::kCommunication;
    }
}

// A report shows neither products nor work type, so its quantity is qtaSegnala and missingItems()
// does not ask it for a work type.
void EventiLogic::applyReportLayout() {
    layout.row = layout.tag = true;
    layout.unload = false;
    layout.planned = false;
    if (frmStato == QLatin1String("INSERIMENTO")) {
        layout.where = true;
        layout.optional = true;
        layout.workType = false;
    } else {
        // The place stays as stored; the plots are shown and kept.
        layout.where = false;
        layout.optional = true;
        layout.workType = false;
    }
}

void EventiLogic::workTypeRule() {
    if (!is(fromFORM, kModeComunicazione))
        return;
    // A plain communication carries no goods. The product fields are hidden, so their values are
    // emptied too; otherwise post() would store something the user can no longer see.
    if (workType == events::work::kCommunication) {
        layout.unload = false;
        layout.row = layout.reportQuantity = layout.tag = false;
        product = fertiliser = article = 0;
        qta.clear();
        keptQuantity.reset();   // cleared, not kept
    } else {
        layout.unload = true;
    }
}

// Outside the human resources mode it leaves everything alone. Within it, a treatment is shown for
// machine treatment work, and the id is dropped with the control so that post() stores no hidden
// choice.
void EventiLogic::treatmentRule() {
    if (!is(fromFORM, kModeRisorseUmane))
        return;
    layout.planned = workType == events::work::kMachineTreatment;
    if (!layout.planned)
        plannedId = 0;
}

// The executing company comes with the user's entry in the list. An id that is not in the list
// counts as no user and empties both company fields. The equipment is refreshed last because it
// depends on the user and on that company.
void EventiLogic::chooseUser(qint64 id) {
    user = id;
    const Choice* c = find(users, id);
    if (c) {
        azCheEsegueID = c->extra.value(QStringLiteral("AZ_CHE_ESEGUE_ID")).toString();
        azCheEsegueNome = c->extra.value(QStringLiteral("AZ_CHE_ESEGUE_NOME")).toString().trimmed();
    } else {
        user = 0;
        azCheEsegueID.clear();
        azCheEsegueNome.clear();
    }
    refreshEquipment();
}

// The places depend on the company and the date. A chosen place that the new list lacks is reset
// to 0, so the caller must refresh the plots afterwards.
void EventiLogic::refreshPlaces() {
    places = company > 0 ? eventq::places(company, date) : QList<Choice>();
    if (!find(places, place))
        place = 0;
}

void EventiLogic::refreshPlots() {
    plots = place > 0 ? eventq::plots(place, date) : QList<Choice>();
    if (!find(plots, plot))
        plot = 0;
}

// Places go first: if the old place falls away, refreshPlots() sees 0 and empties the plots as
// well.
void EventiLogic::chooseCompany(qint64 id) {
    company = id;
    refreshPlaces();
    refreshPlots();
}

void EventiLogic::choosePlace(qint64 id) {
    place = id;
    refreshPlots();
    // The stored plot ids belong to the previous place.
    if (isReport())
        plotIds.clear();
}

void EventiLogic::chooseDate(const QDate& d) {
    date = d;
}

void EventiLogic::choosePlot(qint64 id) {
    // An id outside the current list counts as no plot. For a report the choice replaces the whole
    // stored list: with "12,15" stored, choosing 15 leaves "15", and choosing none leaves it
    // empty.
    plot = find(plots, id) ? id : 0;
    if (isReport())
        plotIds = plot > 0 ? QString::number(plot) : QString();
}

void EventiLogic::chooseWorkType(qint64 id) {
    workType = id;
    workTypeRule();
    treatmentRule();
}

void EventiLogic::chooseProduct(qint64 id) {
    product = id;
    // Choosing none clears just this field. With fertiliser 8 set, chooseProduct(0) leaves it in
    // place, while chooseProduct(3) resets it to 0.
    if (id > 0)
        fertiliser = article = 0;
}

void EventiLogic::chooseFertiliser(qint64 id) {
    fertiliser = id;
    if (id > 0)
        product = article = 0;
}

void EventiLogic::chooseArticle(qint64 id) {
    article = id;
    if (id > 0)
        product = fertiliser = 0;
}

void EventiLogic::choosePlanned(qint64 id) {
    plannedId = id;
    // The import is checked when a treatment is chosen; a stored one loaded by open() does not
    // pass through here.
    if (id > 0 && isUnload() && !eventq::importedStamp(id).isEmpty()) {
        Prompter::instance().message(QStringLiteral("Trattamento da APP già importato, modifica Non Possibile"),
                                     Prompter::Kind::Warning);
        plannedId = 0;
    }
}

// An unknown piece or one already in the chosen list, even unchecked, is refused without a
// message; the limit alone is explained to the user.
bool EventiLogic::addEquipment(qint64 id) {
    const Choice* c = find(equipment, id);
    if (!c)
        return false;
    for (const Equipment& e : chosenEquipment)
        if (e.piece.id == id)
            return false;
    // Unchecked pieces stay in the list but do not count. With two checked and two unchecked, one
    // more can be added and the list holds five.
    int checked = 0;
    for (const Equipment& e : chosenEquipment)
        checked += e.checked ? 1 : 0;
    if (checked >= kMaxEquipment) {
        Prompter::instance().message(QStringLiteral("Si possono scegliere al massimo 3 Attrezzature."),
                                     Prompter::Kind::Warning);
        return false;
    }
    // The piece is copied, so it stays chosen when a new search refills the equipment list.
    chosenEquipment << Equipment{*c, true};
    return true;
}

void EventiLogic::refreshEquipment() {
    // Without a user whose executing company has a positive numeric id, no equipment is offered.
    if (user <= 0 || azCheEsegueID.trimmed().isEmpty() || azCheEsegueID.toLongLong() <= 0)
        equipment.clear();
    else
        equipment = eventq::equipment(equipmentSearch);
}

void EventiLogic::resetEquipment() {
    // Cleared before the refresh below, which then loads the list without a filter whatever the
    // answer is.
    equipmentSearch.clear();
    if (askYesNo(QStringLiteral("Annullare anche le ATTREZZATURE già Selezionate?")))
        chosenEquipment.clear();
    refreshEquipment();
}

QString EventiLogic::equipmentIds() const {
    QStringList ids;
    // Unchecked pieces are left out: 4 and 9 checked with 7 unchecked give "4,9".
    for (const Equipment& e : chosenEquipment)
        if (e.checked)
            ids << QString::number(e.piece.id);
    return ids.join(QLatin1Char(','));
}

QString EventiLogic::reportPlotsText() const {
    const auto ids = events::idList(plotIds);
    if (!ids || ids->isEmpty())
        return {};
    QStringList names;
    for (const Choice& c : eventq::plotsByIds(*ids))
        names << c.text;
    return names.join(QStringLiteral(", "));
}

// ---- Hour field ----------------------------------------------------------------

HourKey EventiLogic::hourKey(const QString& text, bool allSelected, QChar key) {
    HourKey r;
    // The unchanged text with keyAccepted false is the answer for every refused key.
    r.text = text;
    // A full stop counts as a colon, so the hour can be typed on the numeric keypad.
    if (key == QLatin1Char('.'))
        key = QLatin1Char(':');
    const bool backspace = key == QChar(0x08);
    if (!key.isDigit() && key != QLatin1Char(':') && !backspace)
        return r;
    // With everything selected the key replaces the whole text, so the check on typed times is
    // skipped. A backspace is already applied to the text here and is therefore not reported as a
    // key to type; on an empty text it changes nothing.
    if (allSelected || backspace) {
        r.keyAccepted = true;
        if (allSelected)
            r.text.clear();
        if (backspace)
            r.text.chop(1), r.keyAccepted = false;
        else
            r.text += key;
        return r;
    }
    const std::optional<QString> typed = TypedTimeKey(r.text, key);
    if (!typed)
        return r;
    r.text = *typed;
    r.keyAccepted = true;
    // Five characters make a full hh:mm. A valid one moves the focus on; a refused one empties the
    // field, so the user starts the hour again.
    if (r.text.size() == 5) {
        if (EntryValidHour(r.text)) {
            r.moveOn = true;
        } else {
            r.text.clear();
            r.keyAccepted = false;
        }
    }
    return r;
}

std::optional<QString> EventiLogic::completeHour(const QString& text) {
    QString t = text.trimmed();
    // An empty field may be left: it gives an empty text, not nullopt, and missingItems() reports
    // it separately.
    if (t.isEmpty())
        return t;
    t = CompleteTypedTime(t);
    // The fixed shape, two digits either side of a colon at index 2, is what lets post() cut hours
    // and minutes out by position.
    if (t.size() != 5 || t.at(2) != QLatin1Char(':') || !EntryValidHour(t))
        return std::nullopt;
    return t;
}

// ---- Saving --------------------------------------------------------------------

QStringList EventiLogic::missingItems() const {
    QStringList m;
    if (hour.trimmed().isEmpty())
        m << QStringLiteral(" - ORA");
    if (eventType <= 0)
        m << QStringLiteral(" - TIPO EVENTO");
    if (user <= 0)
        m << QStringLiteral(" - UTENTE");
    // Asked in any mode, since it depends on the work type alone.
    if (workType == events::work::kMachineTreatment && plannedId <= 0)
        m << QStringLiteral(" - TRATTAMENTO PROGRAMMATO");
    if (isUnload() || asksProduct(workType)) {
        if (product <= 0 && fertiliser <= 0 && article <= 0)
            m << QStringLiteral(" - Prodotto");
        if (qta.trimmed().isEmpty())
            m << QStringLiteral(" - Quantità Prodotto");
    } else {
        if (!isReport() && workType <= 0)
            m << QStringLiteral(" - TIPO LAVORO");
        if (company <= 0)
            m << QStringLiteral(" - AZIENDA");
        if (place <= 0)
            m << QStringLiteral(" - LUOGO");
    }
    int checked = 0;
    for (const Equipment& e : chosenEquipment)
        checked += e.checked ? 1 : 0;
    if (checked > kMaxEquipment)
        m << QStringLiteral(" - ATTREZZATURE (Massimo 3)");
    // Checked just where qta is the figure to be stored: a report uses its own field, and a kept
    // quantity is written back without being read.
    if (!qta.trimmed().isEmpty() && !isReport() && !keptQuantity) {
        bool ok = false;
        stoDecimal(qta, &ok);
        if (!ok)
            m << QStringLiteral(" - Quantità NON VALIDA");
    }
    if (!hour.trimmed().isEmpty() && !completeHour(hour))
        m << QStringLiteral(" - ORA NON VALIDA");
    return m;
}

QString EventiLogic::missingMessage() const {
    QString t = QStringLiteral("Mancano Alcune Informazioni") + kCrLf;
    for (const QString& i : missingItems())
        t += i + kCrLf;
    return t + QStringLiteral("Inserimento/Modifica Impossibili");
}

bool EventiLogic::post() {
    // Also guarantees a valid hour, on which the unchecked use of completeHour() further down
    // relies.
    if (!missingItems().isEmpty()) {
        Prompter::instance().message(missingMessage(), Prompter::Kind::Warning);
        return false;
    }
    // A tag or note longer than its column is refused naming the field,
    // never cut; a row that is no whole number is never stored as 0.
    const ColumnRef tagColumn{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("TAG")};
    const ColumnRef noteColumn{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")};
    // Lengths are measured on the trimmed texts, as they will be stored. Outside reports the tag
    // is passed empty, since it is not stored there. From here on the first refusal found is the
    // one shown.
    QString no = firstOverlong({{QStringLiteral("TAG"), isReport() ? tag.trimmed() : QString(), tagColumn},
                                {QStringLiteral("Note"), note.trimmed(), noteColumn}});
    const TakenWhole row = takeWholeNumber(QStringLiteral("Filare"), filare);
    if (no.isEmpty() && !row.ok())
        no = row.refusal;
    // A quantity as its field keeps it (the report's a whole number), or
    // refused naming the field: never stored as 0.
    // A quantity kept as stored is not read from its (read-only) field.
    const TakenFigure reported =
        takeFigure(QStringLiteral("Quantità"), isReport() && !keptQuantity ? qtaSegnala : QString(), 0);
    // Of the two quantity fields, the one not in use is passed empty, so a leftover text in it
    // cannot block the save.
    const TakenFigure unloaded =
        takeFigure(QStringLiteral("Quantità"), isReport() || keptQuantity ? QString() : qta, 3);
    for (const TakenFigure* q : {&reported, &unloaded})
        if (no.isEmpty() && !q->ok())
            no = q->refusal;
    if (!no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    const QString h = *completeHour(hour);
    events::EditorEvent e;
    // QTime has no hour 24, so the remainder makes it 0 and the lines below move the event to the
    // next day: 24:00 on 31 March becomes 00:00 on 1 April.
    e.when = QDateTime(date, QTime(h.left(2).toInt() % 24, h.mid(3, 2).toInt()));
    if (h.left(2) == QLatin1String("24"))
        e.when = QDateTime(date.addDays(1), QTime(0, 0));
    e.type = int(eventType);
    e.user = user;
    e.place = idOrNull(place);
    e.company = idOrNull(company);
    e.report = isReport();
    // A report keeps its list of plots and a tag; the other modes keep a single plot.
    if (e.report) {
        e.plotIds = plotIds;
        e.tag = tag.trimmed().isEmpty() ? QVariant() : QVariant(tag.trimmed());
    } else {
        e.plot = idOrNull(plot);
    }
    // An empty field is stored as null, not as row 0.
    e.row = row.empty ? QVariant() : QVariant(row.value);
    e.note = note.trimmed().isEmpty() ? QVariant() : QVariant(note.trimmed());
    // The kept figure goes first: the text in the field is for display and is not read back.
    if (keptQuantity)
        e.quantity = *keptQuantity;
    else if (e.report)
        e.quantity = reported.empty ? QVariant() : QVariant(reported.value.toString(0).toLongLong());
    else
        e.quantity = unloaded.empty ? QVariant() : unloaded.value.toVariant();
    e.product = idOrNull(product);
    e.fertiliser = idOrNull(fertiliser);
    e.article = idOrNull(article);
    e.workType = idOrNull(workType);
    e.planned = idOrNull(plannedId);
    // Values outside 1 to 20 are brought to the nearest limit: 0 becomes 1 and 35 becomes 20.
    e.persons = std::clamp(persons, 1, 20);
    e.equipmentIds = equipmentIds();
    // True at the first save of a new report alone: afterwards the caption is MODIFICA and the id
    // is set, so a second press does not mark the origin or copy the place's coordinates again.
    if (e.report && saveCaption == QLatin1String("INSERISCI") && eventoID <= 0) {
        e.enteredOnPc = true;
        if (const Choice* p = find(places, place)) {
            e.lat = p->extra.value(QStringLiteral("LAT"));
            e.lng = p->extra.value(QStringLiteral("LNG"));
        }
    }
    // The returned id is kept, so another press of the button updates this row and does not add a
    // second one.
    eventoID = events::saveEditorEvent(e, eventoID);
    if (!e.article.isNull())   // an item unloaded on a place: the billing counts follow
        AreaRegistry::notifyStoredAfterCommit(kStoredItemUnloads);
    saveCaption = QStringLiteral("MODIFICA");
    // frmStato still holds the state before this save, because afterQuestion() changes it later;
    // the first save of a new event therefore reads INSERIMENTO and the user's name.
    info = frmStato + QStringLiteral("  ") + userName();
    return true;
}

// Ask before calling afterQuestion(), or a new event would be described as a change.
QString EventiLogic::confirmQuestion() const {
    return QStringLiteral("VUOI CONFERMARE ") + modeWord() + QStringLiteral("?");
}

QString EventiLogic::cancelQuestion() const {
    return QStringLiteral("VUOI ANNULLARE ") + modeWord() + QStringLiteral("?");
}

} // namespace orv::monitoring
