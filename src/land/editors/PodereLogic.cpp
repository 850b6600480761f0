/*
 * Backs the form that edits one farm: it registers the record's fields, fills defaults, copies
 * position data from a chosen place, checks lease details and carries purchase and rent amounts
 * over to the farm's plots. Two flags tie the steps together: m_touched makes beforeConfirm offer
 * to update the plots, and m_alertPending makes writeRecord write the contract-end alert once the
 * farm row has its id. Plot updates run in the UnitOfWork handed in by the caller. A new farm has
 * no id yet, so its plot lists come back empty without a query.
 */
#include "land/editors/PodereLogic.h"
#include "land/lookups/LandPickers.h"

#include "land/browser/IdBusy.h"
#include "land/editors/LandEditing.h"
#include "land/LandRules.h"
#include "land/LandSql.h"
#include "land/browser/PodereSplit.h"

#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/editors/FormOpen.h"

namespace orv::land {

namespace {

// Blank text counts as missing, but a zero does not: an amount of 0 reads as "0" and passes as
// filled in.
bool empty(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

QString grouped(const Decimal& d) { return d.toItalian(0, true); }

} // namespace

QString FarmPlotSummary::text() const {
    return QString::number(plots) + QStringLiteral(" App. ") + QStringLiteral("   Cat. mq ") + grouped(cat) +
           QStringLiteral("   Col. mq ") + grouped(coltivato) + QStringLiteral("   Buf. mq ") + grouped(buffer);
}

PodereLogic::PodereLogic() : TableEditorLogic(QStringLiteral("PODERE"), QStringLiteral("GEN_PODERE_ID")) {
    // The order of the closing check's missing list.
    addField(QStringLiteral("NOME"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("CODICE"), FieldType::Text, QStringLiteral("Codice"));
    addField(QStringLiteral("LUOGO"), FieldType::Key, QStringLiteral("Località"));
    addField(QStringLiteral("AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
    addField(QStringLiteral("COD_NAZIONALE_COMUNE"), FieldType::Text, QStringLiteral("Comune"));
    // LAT and LNG are registered as text, in line with choosePlace and readRecord, which both pass
    // them through coordinateText.
    for (const char* f : {"INDIRIZZO", "LOCALITA", "CAP", "PROVINCIA", "NOTE", "TIPO_POSSESSO",
                          "PERIODICITA_PAGAMENTO", "PODERE_OMOGENEO", "LAT", "LNG"})
        addField(QString::fromLatin1(f), FieldType::Text);
    addField(QStringLiteral("ZOOM"), FieldType::Integer);
    addField(QStringLiteral("M_DA_CORPI_IDRICI"), FieldType::Integer);
    for (const char* f : {"IMPORTO_A_PAGARE", "COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO",
                          "PREZZO_VENDITA", "AMMORTAMENTO_ANNO"})
        addField(QString::fromLatin1(f), FieldType::Decimal);
    addField(QStringLiteral("FORNITORE"), FieldType::Key);
    for (const char* f : {"DATA_VENDITA", "DATA_PRIMO_PAG", "DATA_SCAD_CONTR_MUTUO"})
        addField(QString::fromLatin1(f), FieldType::Date);
}

// Each default goes in only where the field is still blank, so a value set beforehand survives,
// and a new code is requested only when none was given. Existing farms are left as stored.
void PodereLogic::applyDefaults() {
    if (!isNew())
        return;
    if (empty(value(QStringLiteral("PODERE_OMOGENEO"))))
        setValue(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("FALSE"));
    if (empty(value(QStringLiteral("ZOOM"))))
        setValue(QStringLiteral("ZOOM"), 18);
    if (empty(value(QStringLiteral("CODICE"))))
        setValue(QStringLiteral("CODICE"), newCode(CodeKind::Farm));
}

QStringList PodereLogic::tipiPossesso() {
    return {QString(), QStringLiteral("PROPRIETA"), QStringLiteral("COMODATO"), QStringLiteral("AFFITTO"),
            QStringLiteral("MISTO")};
}

// The first item ends in a space, so an exact comparison with "MENSILE" fails unless the value is
// trimmed first.
QStringList PodereLogic::periodicita() { return {QStringLiteral("MENSILE "), QStringLiteral("ANNUALE")}; }

// Only PROPRIETA gets the purchase wording. Every other value, including COMODATO, MISTO and the
// blank first choice, falls through to the rent wording.
OwnershipLabels PodereLogic::labelsFor(const QString& tipoPossesso) {
    if (tipoPossesso.trimmed() == QLatin1String("PROPRIETA"))
        return {QStringLiteral("Rata €"), QStringLiteral("Venditore"), QStringLiteral("Scadenza Mutuo"), true};
    return {QStringLiteral("Affitto €"), QStringLiteral("Proprietario"), QStringLiteral("Scadenza Affitto"), false};
}

// Returns 0 for a farm not saved yet; the methods here that query or write plots test isNew()
// first, so that 0 never reaches them as a key.
qint64 PodereLogic::farmId() const { return isNew() ? 0 : id().toLongLong(); }

bool PodereLogic::isLocked() const {
    if (isNew())
        return false;
    return idBusy(QStringLiteral("12345"), QStringLiteral("PODERI_IDS"), QString::number(farmId()), false);
}

// Overwrites the farm's coordinates, zoom, address and municipality with those of the place, even
// if they had been typed by hand.
void PodereLogic::choosePlace(qint64 luogo) {
    setValue(QStringLiteral("LUOGO"), luogo);
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(luogo);
    s << QStringLiteral("SELECT l.LAT, l.LNG, l.ZOOM, l.INDIRIZZO, l.LOCALITA FROM LUOGO l WHERE l.ACCOUNT = ") << acc
      << QStringLiteral(" AND l.ID = ") << key;
    QSqlQuery q = s.run();
    // Starts as five null values, so when the place is not found the old position is cleared
    // rather than left over from the previous place.
    QVariantList v(5);
    if (q.next())
        for (int i = 0; i < 5; ++i)
            v[i] = q.value(i);
    setValue(QStringLiteral("LAT"), coordinateText(v[0]));
    setValue(QStringLiteral("LNG"), coordinateText(v[1]));
    setValue(QStringLiteral("ZOOM"), v[2]);
    setValue(QStringLiteral("INDIRIZZO"), v[3]);
    setComune(v[4].toString());
}

bool PodereLogic::setComune(const QString& nome) { return putMunicipality(*this, nome); }

// A valid date arms the alert that writeAlert stores on saving; an invalid one disarms it. Either
// way m_touched is set, so beforeConfirm will ask about updating the plots of an existing farm.
void PodereLogic::pickContractEnd(const QDate& d) {
    setValue(QStringLiteral("DATA_SCAD_CONTR_MUTUO"), d);
    m_touched = true;
    m_alertPending = d.isValid();
}

// Disarms the alert as well, so picking a date and then clearing it before saving writes none.
void PodereLogic::clearContractEnd() {
    setValue(QStringLiteral("DATA_SCAD_CONTR_MUTUO"), QVariant());
    m_alertPending = false;
}

// An empty result means either that nothing is missing or that the farm is not held as AFFITTO;
// MISTO is not checked. For a lease with only amount and periodicity filled in, the list holds the
// two date lines.
QStringList PodereLogic::leaseMissing() const {
    if (value(QStringLiteral("TIPO_POSSESSO")).toString().trimmed() != QLatin1String("AFFITTO"))
        return {};
    QStringList out;
    if (empty(value(QStringLiteral("IMPORTO_A_PAGARE"))))
        out << QStringLiteral("- € Affitto");
    if (empty(value(QStringLiteral("DATA_PRIMO_PAG"))))
        out << QStringLiteral("- Data del Primo Pagamento");
    if (empty(value(QStringLiteral("DATA_SCAD_CONTR_MUTUO"))))
        out << QStringLiteral("- Data Scadenza Contratto");
    if (empty(value(QStringLiteral("PERIODICITA_PAGAMENTO"))))
        out << QStringLiteral("- Periodicità Pagamento");
    return out;
}

bool PodereLogic::verificaInfoAffitto() const {
    const QStringList m = leaseMissing();
    if (m.isEmpty())
        return true;
    Prompter::instance().message(
        QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + m.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n"),
        Prompter::Kind::Error);
    return false;
}

// Builds the numbered list that the yes/no questions append, such as "1 Nord" and "2 Sud" on
// separate lines. Ordering by ID after NOME keeps plots with equal names in a stable order.
QString PodereLogic::nomiAppezzamenti() const {
    if (isNew())
        return {};
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(farmId());
    s << QStringLiteral("SELECT a.NOME FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << acc
      << QStringLiteral(" AND a.PODERE = ") << key << QStringLiteral(" ORDER BY a.NOME, a.ID");
    QSqlQuery q = s.run();
    QString t;
    int n = 0;
    while (q.next())
        t += QString::number(++n) + QLatin1Char(' ') + q.value(0).toString() + QStringLiteral("\r\n");
    return t;
}

FarmPlotSummary PodereLogic::plotSummary() const { return isNew() ? FarmPlotSummary() : plotSummaryOf(QStringLiteral("PODERE"), farmId()); }

namespace {
// The column argument only selects one of two fixed names and is never pasted into the SQL itself.
// Anything other than LUOGO means the farm column.
QString levelColumnPodereLogic(const QString& column) {
    return column == QLatin1String("LUOGO") ? QStringLiteral("a.LUOGO") : QStringLiteral("a.PODERE");
}
} // namespace

// Totals the plots of a farm or of a place, depending on the column. COALESCE turns the null sum
// of an empty set into 0, so an id without plots yields zero figures.
FarmPlotSummary plotSummaryOf(const QString& column, qint64 id) {
    FarmPlotSummary r;
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(id);
    s << QStringLiteral("SELECT COUNT(*), COALESCE(SUM(a.SUPERFICIE_CAT), 0), COALESCE(SUM(a.SUPERFICIE_VITATA), 0), "
                        "COALESCE(SUM(a.SUPERFICIE_BUFFER), 0) FROM APPEZZAMENTO a WHERE a.ACCOUNT = ")
      << acc << QStringLiteral(" AND ") << levelColumnPodereLogic(column) << QStringLiteral(" = ") << key;
    QSqlQuery q = s.run();
    if (q.next()) {
        r.plots = q.value(0).toInt();
        r.cat = db::figureFor(q, 1);
        r.coltivato = db::figureFor(q, 2);
        r.buffer = db::figureFor(q, 3);
    }
    return r;
}

QList<QStringList> PodereLogic::plotRows() const {
    return isNew() ? QList<QStringList>() : plotRowsOf(QStringLiteral("PODERE"), farmId());
}

QList<QStringList> plotRowsOf(const QString& column, qint64 id) {
    QList<QStringList> out;
    SqlText q;
    const QString acc = q.bind(accountUtente());
    const QString key = q.bind(id);
    // The left join keeps plots whose crop type is unset or not found; their third cell is then
    // empty. The loop below relies on this column order: positions 4 to 6 are the areas.
    q << QStringLiteral("SELECT a.NOME, a.TIPO_POSSESSO, t.NOME, a.ANNO_IMPIANTO, a.SUPERFICIE_CAT, "
                        "a.SUPERFICIE_VITATA, a.SUPERFICIE_BUFFER FROM APPEZZAMENTO a "
                        "LEFT JOIN TIPO_COLTURA t ON t.ID = a.TIPO_COLTURA AND t.ACCOUNT = a.ACCOUNT "
                        "WHERE a.ACCOUNT = ")
      << acc << QStringLiteral(" AND ") << levelColumnPodereLogic(column) << QStringLiteral(" = ") << key
      << QStringLiteral(" ORDER BY a.NOME, a.ID");
    QSqlQuery rows = q.run();
    while (rows.next()) {
        QStringList r;
        // Areas are shown without decimals, while a null area stays an empty cell and so remains
        // distinguishable from a real 0.
        for (int c = 0; c < 7; ++c)
            r << (c >= 4 && !rows.value(c).isNull() ? db::figure(db::value(rows, c)).shown(0)
                                                    : rows.value(c).toString());
        out << r;
    }
    return out;
}

QString PodereLogic::splitQuestion(const QString& names) {
    return QStringLiteral("Vuoi DAVVERO DISTRIBUIRE gli importi \r\ndi ACQUISTO e AFFITTO negli APPEZZAMENTI "
                          "Collegati?\r\n\r\n") + names;
}

QString PodereLogic::clearQuestion(const QString& names) {
    return QStringLiteral("Vuoi DAVVERO AZZERARE gli importi \r\ndi ACQUISTO e AFFITTO negli APPEZZAMENTI "
                          "Collegati?\r\n\r\n") + names;
}

QString PodereLogic::confirmQuestion(const QString& names) {
    return QStringLiteral("Vuoi MODIFICARE le informazioni \r\n di ACQUISTO e AFFITTO agli APPEZZAMENTI "
                          "Collegati?\r\n\r\n") + names;
}

void PodereLogic::showSplitResult(const QString& text) const {
    showMessage(text.isEmpty() ? noLinkedPlotsText() : text);
}

namespace {
// Collects the ownership values as they stand in the editor, saved or not, for the split to copy
// to the plots. They go through storeListItems just as writeRecord does, so farm and plots receive
// list choices in the same form.
QVariantMap farmValues(const PodereLogic& l) {
    QVariantMap m;
    for (const char* c : {"TIPO_POSSESSO", "FORNITORE", "DATA_PRIMO_PAG", "PERIODICITA_PAGAMENTO",
                          "DATA_SCAD_CONTR_MUTUO", "DATA_VENDITA"})
        m[QString::fromLatin1(c)] = l.value(QString::fromLatin1(c));
    for (const QString& c : splitAmountColumns())
        m[c] = l.value(c);
    storeListItems(m);
    return m;
}
} // namespace

// The lease check comes before the question, so the user is never asked to distribute incomplete
// data. The result is true only if the split succeeded and reported some text; a new farm gets the
// "no linked plots" message and false.
bool PodereLogic::splitImporti(UnitOfWork& unit) {
    if (!verificaInfoAffitto())
        return false;
    if (!askYesNo(splitQuestion(nomiAppezzamenti())))
        return false;
    bool failed = false;
    const QString text = isNew() ? QString() : SplitPodereOmogeneo(unit, farmId(), farmValues(*this), &failed);
    if (!failed)
        showSplitResult(text);
    m_touched = false;
    return !failed && !text.isEmpty();
}

// Returns the state the switch must end up in, which may differ from the one requested: with on =
// false and the question declined, the field goes back to TRUE and true is returned. Switching on
// only sets the field, whereas switching off also clears the amounts in the plots.
bool PodereLogic::switchOmogeneo(UnitOfWork& unit, bool on) {
    m_touched = true;
    const QString names = nomiAppezzamenti();
    bool result = on;
    if (on) {
        setValue(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("TRUE"));
    } else if (askYesNo(clearQuestion(names))) {
        setValue(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("FALSE"));
        bool failed = false;
        const QString text = isNew() ? QString() : ClearPodereOmogeneo(unit, farmId(), &failed);
        if (!failed)
            showSplitResult(text);
    } else {
        setValue(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("TRUE"));
        result = true;
    }
    m_touched = false;
    return result;
}

// Declining the question still returns true: the farm can be saved while its plots keep their
// amounts. False comes back only when lease details are missing or the split fails.
bool PodereLogic::beforeConfirm(UnitOfWork& unit) {
    if (!m_touched || isNew())
        return true;
    if (!askYesNo(confirmQuestion(nomiAppezzamenti())))
        return true;
    if (!verificaInfoAffitto())
        return false;
    bool failed = false;
    const QString text = SplitPodereOmogeneo(unit, farmId(), farmValues(*this), &failed);
    if (failed)
        return false;
    m_touched = false;
    const QString shown = text.isEmpty() ? noLinkedPlotsText() : text;
    // The message waits for the commit, so it does not announce plot changes that could still be
    // rolled back. The text is captured by value because the local variable is gone by then.
    UnitOfWork::runAfterCommit(DbRole::Main, [shown] { showMessage(shown); });
    return true;
}

// Needs the date to have been picked in this session: saving a farm that was merely loaded with an
// end date leaves its alert alone. A failed write throws, so the save cannot pass as complete
// without its alert.
void PodereLogic::writeAlert(qint64 farm) {
    const QDate end = value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate();
    if (!m_alertPending || !end.isValid())
        return;
    if (!InserisciAggiornaAlert(value(QStringLiteral("NOME")).toString(), QStringLiteral("PODERE"), QString(), end,
                                farm, 0, kFarmContractAlert, value(QStringLiteral("AZIENDA")), Decimal(), QString(),
                                QString()))
        throw DbError(QStringLiteral("Errore inserimento / modifica Alert"));
}

// Brings stored coordinates into the same text form that choosePlace produces, so both sources
// look alike in the fields.
std::optional<QVariantMap> PodereLogic::readRecord(const QVariant& id) {
    std::optional<QVariantMap> r = TableEditorLogic::readRecord(id);
    if (r)
        for (const char* c : {"LAT", "LNG"})
            (*r)[QString::fromLatin1(c)] = coordinateText(r->value(QString::fromLatin1(c)));
    return r;
}

// The base write must come first, because the alert is linked to the id it returns and a new farm
// has none before that. List values are converted on a copy, leaving the caller's map unchanged.
QVariant PodereLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    QVariantMap stored = values;
    storeListItems(stored);
    const QVariant saved = TableEditorLogic::writeRecord(stored, id);
    writeAlert(saved.toLongLong());
    return saved;
}

} // namespace orv::land
