/*
 * Decides which register rows are shown, how their cells are coloured, how they are deleted and
 * what the treatment editor is asked to do. A proxy holds a copy of the filter and tests each
 * source record against the predicates of its own view; an unset condition lets the row pass, and
 * the set ones must all hold. Colours are chosen by column title and reach the grids through rules
 * that wrap the colour functions. Deletions ask first, then run as one unit of work. Editor
 * requests are built from the current row and then turned into an open call on the area registry.
 */
#include "notebook/register/TreatmentRegister.h"
#include "base/Latin1.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDialog>

namespace orv::notebook {

namespace {

// Missing columns and SQL NULLs both count as no value. Callers test this before converting, since
// QVariant would turn either into 0.
bool hasValue(const QVariant& v) { return v.isValid() && !v.isNull(); }

// Text that is not a number gives nullopt just as NULL does, so the colour rules never mistake it
// for a zero.
std::optional<Decimal> decimal(const QVariant& v) {
    if (!hasValue(v))
        return std::nullopt;
    bool ok = false;
    const Decimal d = Decimal::fromVariant(v, &ok);
    return ok ? std::optional<Decimal>(d) : std::nullopt;
}

// A whole id in a comma-separated list.
bool listHasTreatmentRegister(const QVariant& list, qint64 id) {
    if (!hasValue(list))
        return false;
    for (const QString& part : list.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // The ok test matters because a failed conversion yields 0, which would otherwise match id
        // 0. Whole parts are compared: in "112, 7" the id 7 is found after trimming, but 12 is
        // not.
        if (part.trimmed().toLongLong(&ok) == id && ok)
            return true;
    }
    return false;
}

// A row without a key never matches, not even a key of 0.
bool keyIs(const QSqlRecord& r, const char* column, qint64 key) {
    const QVariant v = r.value(latin1(column));
    return hasValue(v) && v.toLongLong() == key;
}

// The comparison is exact and case-sensitive. NULL reads as empty text, so callers skip the test
// when their filter text is empty.
bool textIs(const QSqlRecord& r, const char* column, const QString& text) {
    return r.value(latin1(column)).toString() == text;
}

// The conditions both views share: company, crop, pest, operator, place.
bool sharedMatch(const RegisterFilter& f, const QSqlRecord& r) {
    using namespace rows::col;
    // The optional is tested before it is dereferenced, and its presence is what counts: a chosen
    // id of 0 still filters.
    if (f.company && !keyIs(r, AZIENDA_ID, *f.company))
        return false;
    if (f.crop && !keyIs(r, TIPO_COLTURA, *f.crop))
        return false;
    if (!f.pest.isEmpty() && !textIs(r, AVVERSITA, f.pest))
        return false;
    if (f.operatorId && !listHasTreatmentRegister(r.value(latin1(OPERATORI_IDS)), *f.operatorId))
        return false;
    if (f.place && !listHasTreatmentRegister(r.value(latin1(LUOGHI_IDS)), *f.place))
        return false;
    return true;
}

// Both ends are included and an invalid end is open. A row without a valid date fails as soon as
// either end is set, but passes when neither is. toDate drops any time of day, so a row stamped
// 15:00 on the last day is still inside.
bool inPeriod(const RegisterFilter& f, const QSqlRecord& r) {
    const QDate d = r.value(latin1(rows::col::DATA)).toDate();
    if (f.from.isValid() && (!d.isValid() || d < f.from))
        return false;
    if (f.to.isValid() && (!d.isValid() || d > f.to))
        return false;
    return true;
}

} // namespace

// --- filter -----------------------------------------------------------------

RegisterFilter RegisterFilter::wholeYear(const QDate& today) {
    // An invalid date has year 0, which QDate does not accept, so both ends would come out invalid
    // and the period would be open.
    RegisterFilter f;
    f.from = QDate(today.year(), 1, 1);
    f.to = QDate(today.year(), 12, 31);
    return f;
}

// The key alone does not say which column it belongs to; the list text is passed along because it
// carries the mark that tells.
std::optional<ProductKey> RegisterFilter::product() const {
    if (!productKey)
        return std::nullopt;
    return ProductKey::fromListEntry(*productKey, productText);
}

bool RegisterFilter::matchesDetailed(const QSqlRecord& r) const {
    using namespace rows::col;
    // The detail restriction adds to the ordinary conditions and does not replace them: with
    // detailCompany 3 and company 5 no row passes.
    if (detailTreatment && !keyIs(r, ID_TRATTAMENTO, *detailTreatment))
        return false;
    if (detailCompany && !keyIs(r, AZIENDA_ID, *detailCompany))
        return false;
    if (!sharedMatch(*this, r))
        return false;
    if (!activeIngredient.isEmpty() && !textIs(r, PRINCIPIO_ATTIVO, activeIngredient))
        return false;
    // The product decides both the column and the id to compare, so one list can serve products
    // kept under different keys.
    if (const std::optional<ProductKey> p = product(); p && !keyIs(r, p->column(), p->id))
        return false;
    return inPeriod(*this, r);
}

bool RegisterFilter::matchesSummary(const QSqlRecord& r) const {
    // The period is not tested here, nor are the active ingredient and the detail restriction; a
    // change to those fields leaves the summary's rows as they are.
    if (!sharedMatch(*this, r))
        return false;
    if (productKey) {
        // The summary knows its products by name: the chosen one's first ten
        // characters.
        const QString name = summaryProductName(productText);
        // This is a case-sensitive substring test, so products whose names share those first
        // characters are not told apart.
        if (!r.value(QStringLiteral("PRODOTTI")).toString().contains(name))
            return false;
    }
    return true;
}

bool RegisterFilter::summaryFilters() const {
    // Tests whether each optional is set, not its value, so an id of 0 counts as a condition. It
    // must list the same conditions that matchesSummary checks.
    return company || crop || !pest.isEmpty() || operatorId || place || productKey;
}

void RegisterFilterProxy::setRegisterFilter(const RegisterFilter& f) {
    // The copy must be stored before the invalidation, because filterAcceptsRow reads m_filter
    // when the rows are tested again.
    m_filter = f;
    invalidateRowsFilter();
}

// Proxy rows are numbered after filtering and sorting, so they cannot index the query directly. If
// only source rows 1 and 3 pass, unsorted, proxy row 1 gives 3.
int RegisterFilterProxy::sourceRowAt(int proxyRow) const {
    if (proxyRow < 0 || proxyRow >= rowCount())
        return -1;
    return mapToSource(index(proxyRow, 0)).row();
}

bool RegisterFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The predicates need whole records, which only a NamedQuery source gives. With any other
    // source model, or none, every row is rejected.
    const auto* q = qobject_cast<const NamedQuery*>(sourceModel());
    if (!q || sourceRow < 0 || sourceRow >= q->count())
        return false;
    const QSqlRecord& r = q->record(sourceRow);
    return m_mode == RegisterMode::Summary ? m_filter.matchesSummary(r) : m_filter.matchesDetailed(r);
}

QString machineNames(const QVariant& equipmentIds, const QHash<qint64, QString>& machines) {
    QStringList names;
    // Ids that are unreadable or not in machines are skipped. Duplicates are dropped by name, so
    // two machines with the same name give one line. With 3 as "TRATTORE" and 7 as "ATOMIZZATORE",
    // "3,7,3" gives ATOMIZZATORE, then TRATTORE.
    if (hasValue(equipmentIds))
        for (const QString& part : equipmentIds.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (ok && machines.contains(id) && !names.contains(machines.value(id)))
                names << machines.value(id);
        }
    // Sorting makes the text independent of the order of the ids in the list.
    names.sort();
    return names.join(QStringLiteral(" \n"));
}

// --- totals -----------------------------------------------------------------

QString costTotalText(const db::FigureTotal& total) { return QStringLiteral("Costo TR € ") + total.shown(2); }
QString surfaceTotalText(const db::FigureTotal& total) { return QStringLiteral("Superficie TR Mq ") + total.shown(2); }

// --- colours ----------------------------------------------------------------

std::optional<QColor> detailedCellColor(const QString& title, const RowValues& row) {
    using namespace rows::col;
    // Cells are recognised by the column title shown, spaces included, as in " % Erog" below.
    // Renaming a column in the grid without changing it here loses its colour.
    if (title == QLatin1String("Tipo")) {
        const QString kind = row(latin1(FITO_FERTI)).toString();
        // FERTI is looked for first, so a kind containing both words comes out green.
        if (kind.contains(QLatin1String("FERTI")))
            return colors::kGreen;
        if (kind.contains(QLatin1String("FITO")))
            return colors::kRed;
        return std::nullopt;
    }
    static const QStringList companyTitles = {QStringLiteral("Azienda"), QStringLiteral("Az. Che"),
                                              QStringLiteral("Azienda DOVE"), QStringLiteral("Luogo"),
                                              QStringLiteral("Luoghi")};
    if (companyTitles.contains(title)) {
        // The colour is stored with the row as a name. An empty or unknown name keeps the grid's
        // own colour instead of painting a default.
        const QString c = row(latin1(COLORE)).toString().trimmed();
        if (c.isEmpty())
            return std::nullopt;
        bool ok = false;
        const QColor color = colorFromName(c, &ok);
        return ok ? std::optional<QColor>(color) : std::nullopt;
    }
    if (title == QLatin1String(" % Erog")) {
        const std::optional<Decimal> p = decimal(row(latin1(PERC_FITO_EROGATA)));
        if (!p)
            return std::nullopt;
        // Both limits are still lime: 10 and 100 pass, while 9.9 and 100.1 are red.
        return (*p > Decimal(100) || *p < Decimal(10)) ? colors::kRed : colors::kLime;
    }
    if (title == QLatin1String("Min H") || title == QLatin1String("Max H")) {
        const bool min = title == QLatin1String("Min H");
        const std::optional<Decimal> used = decimal(row(latin1(QTA_HA)));
        const std::optional<Decimal> limit = decimal(row(latin1(min ? DOSE_HA_MIN : DOSE_HA_MAX)));
        // White marks a dose that cannot be judged because the quantity or the limit is missing,
        // which keeps it apart from a dose within limits.
        if (!used || !limit)
            return colors::kWhite;
        // Each column checks only its own side, and a dose equal to the limit is lime. With 1.5
        // used and limits of 2 and 3, Min H is red and Max H is lime.
        return (min ? *used < *limit : *used > *limit) ? colors::kRed : colors::kLime;
    }
    return std::nullopt;
}

std::optional<QColor> summaryCellColor(const QString& title, const RowValues& row) {
    if (title == QLatin1String("Tipo Sup.")) {
        const QVariant v = row(latin1(rows::col::TIPO_SUPERFICIE));
        if (!hasValue(v))
            return std::nullopt;
        const QString kind = v.toString();
        // The whole text is compared, so "NO BUFFER" is not taken for "BUFFER". Any other value
        // that is not NULL, an empty one included, is lime.
        if (kind == QLatin1String("BUFFER"))
            return colors::kAqua;
        if (kind == QLatin1String("NO BUFFER"))
            return colors::kYellow;
        return colors::kLime;
    }
    if (title == QLatin1String("Descrizione")) {
        const QString name = row(QStringLiteral("NOME_TRATTAMENTO")).toString();
        // The first match wins, so the order sets the priority: a name with both BIO and BUFFER is
        // green, and one with SQNPI and BUFFER is yellow.
        if (name.contains(QLatin1String("BIO")))
            return colors::kGreen;
        if (name.contains(QLatin1String("SQNPI")))
            return colors::kYellow;
        if (name.contains(QLatin1String("BUFFER")))
            return colors::kAqua;
        return std::nullopt;
    }
    static const QStringList companyTitles = {QStringLiteral("Azienda DOVE"), QStringLiteral("Azienda")};
    // Company columns share the detailed view's rule, so both titles must also stand in its list
    // or they would get no colour.
    if (companyTitles.contains(title))
        return detailedCellColor(title, row);
    return std::nullopt;
}

namespace {
// Adapts a colour function to a grid rule. The function pointer is captured by value, so the rule
// can outlive this call; on nullopt look.font is left untouched.
GridRule ruleOf(std::optional<QColor> (*color)(const QString&, const RowValues&)) {
    GridRule r;
    r.cell = [color](const GridCell& cell, CellLook& look) {
        if (const std::optional<QColor> c = color(cell.title, cell.row))
            look.font = *c;
    };
    return r;
}
} // namespace

GridRule detailedGridRule() { return ruleOf(&detailedCellColor); }
GridRule summaryGridRule() { return ruleOf(&summaryCellColor); }

RowValues valuesOf(const QSqlRecord& row) {
    // The record is captured by copy, so the accessor stays usable after the caller's row is gone.
    // An absent column reads as an invalid value, which the colour functions treat as missing.
    return [row](const QString& field) { return row.contains(field) ? row.value(field) : QVariant(); };
}

// --- deletions --------------------------------------------------------------

QString summaryDeleteQuestion(const QSqlRecord& r) {
    return QStringLiteral("Sei SICURO di voler ELIMINARE\r\n TUTTO Il Trattamento ?\r\n\r\n") +
           r.value(QStringLiteral("NOME_TRATTAMENTO")).toString();
}

QString detailDeleteQuestion(const QSqlRecord& r) {
    using namespace rows::col;
    auto line = [&](const char* caption, const QVariant& v) {
        // Only values held as a QDate get the day/month/year form; a date held as text or with a
        // time is shown as it converts to text.
        return QStringLiteral("\t") + latin1(caption) + QStringLiteral("\t") +
               (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString()) +
               QStringLiteral("\r\n");
    };
    return QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL PRODOTTO ?\r\n\r\n\t- ") + r.value(latin1(NOME_PRODOTTO)).toString() +
           QStringLiteral("\r\n\r\nDAL TRATTAMENTO SELEZIONATO\r\n\r\n") + line("Modello", r.value(latin1(NOME))) +
           line("Azienda", r.value(latin1(NOME_AZIENDA))) + line("Luogo  ", r.value(latin1(NOME_LUOGHI))) +
           line("Coltura", r.value(latin1(NOME_COLTURA))) + line("Data   ", r.value(latin1(DATA)));
}

namespace {
// Nothing touches the database until the user has said yes. False covers both a refusal and a
// failure, but only a failure shows a message, so callers need not tell it again.
bool deleteAsked(const QString& question, const std::function<void()>& work) {
    if (!askYesNo(question))
        return false;
    try {
        runInUnit(work);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}
} // namespace

bool deleteFromSummary(const QSqlRecord& r) {
    const QVariant id = r.value(latin1(rows::col::ID_TRATTAMENTO));
    // Without this check a NULL id would become 0 and be used as the deletion's condition.
    if (!hasValue(id))
        return false;
    return deleteAsked(summaryDeleteQuestion(r), [&] {
        // A treatment whose lines are no longer there (or another account's)
        // is told, not taken for deleted.
        const Where lines = Where().eq(latin1(rows::col::ID_TRATTAMENTO), id.toLongLong());
        // Count and deletion share the same condition and the same unit of work. The throw leaves
        // the unit before deleteWhere runs, so an empty match is not reported as success.
        if (getValueFieldsWhere(latin1("COUNT"), latin1(rows::col::ID), latin1(rows::kTreatments), lines).sign() <= 0)
            throw RowCountError(QStringLiteral("Il record da eliminare non esiste più."));
        deleteWhere(latin1(rows::kTreatments), lines);
    });
}

bool deleteFromDetail(const QSqlRecord& r) {
    const QVariant id = r.value(latin1(rows::col::ID));
    if (!hasValue(id))
        return false;
    // Keyed by the line's own ID, not by ID_TRATTAMENTO, so the treatment's other products stay.
    return deleteAsked(detailDeleteQuestion(r), [&] { deleteKeyed(latin1(rows::kTreatments), id.toLongLong()); });
}

// --- the editor -------------------------------------------------------------

QString contextText(EditorContext c) {
    switch (c) {
    case EditorContext::Effettuato: return QStringLiteral("EFFETTUATO");
    case EditorContext::Programmato: return QStringLiteral("PROGRAMMATO");
    case EditorContext::App: return QStringLiteral("APP");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

const char* repositionColumn(EditorContext context) {
    // editorRequest reads its id from this column, so for App both the record to edit and the row
    // to return to come from TRATTAMENTO_PROGRAMMATO.
    return context == EditorContext::App ? "TRATTAMENTO_PROGRAMMATO" : rows::col::ID_TRATTAMENTO;
}

TreatmentEditorRequest editorRequest(bool insert, EditorContext context, const QSqlRecord& current) {
    TreatmentEditorRequest q;
    const QVariant id = current.value(latin1(repositionColumn(context)));
    const QString origin = context == EditorContext::App           ? QStringLiteral(" DA ** APP **")
                           : context == EditorContext::Programmato ? QStringLiteral(" DA ** TRATTAMENTI PROGRAMMATI **")
                                                                   : QStringLiteral(" DA ** TRATTAMENTI **");
    q.daCHI = contextText(context);
    // Filled for insertions too, so the list can go back to the row that was current before. An
    // empty record gives 0.
    q.repositionId = hasValue(id) ? id.toLongLong() : 0;
    if (insert) {
        q.frmSTATO = QStringLiteral("INSERIMENTO");
        q.IDTratta = QStringLiteral("-1");
        q.caption = QStringLiteral("INSERIMENTO ") + origin;
    } else {
        // For example, id 42 in the Programmato context gives IDTratta "42", repositionId 42 and a
        // caption starting with MODIFICA. The row's date goes along only when changing.
        q.frmSTATO = QStringLiteral("MODIFICA");
        q.IDTratta = hasValue(id) ? QString::number(id.toLongLong()) : QString();
        q.dataOrigTP = current.value(latin1(rows::col::DATA)).toDate();
        q.caption = QStringLiteral("MODIFICA ") + origin;
    }
    return q;
}

int apriFormTrattamentiNEW(const TreatmentEditorRequest& q, QWidget* owner) {
    OpenRequest r;
    r.owner = owner;
    // The mode hangs on the exact text set by editorRequest; anything other than INSERIMENTO opens
    // as an edit.
    r.mode = q.frmSTATO == QLatin1String("INSERIMENTO") ? OpenMode::Insert : OpenMode::Edit;
    // An insertion carries "-1", so its record number is -1 and cannot be taken for a row's
    // positive id.
    r.record = q.IDTratta.toLongLong();
    // The context goes out under two names, modalita and daCHI, with the same value; keep them
    // equal when changing either.
    r.args = {{QStringLiteral("frmSTATO"), q.frmSTATO},
              {QStringLiteral("modalita"), q.daCHI},
              {QStringLiteral("daCHI"), q.daCHI},
              {QStringLiteral("IDTratta"), q.IDTratta},
              {QStringLiteral("caption"), q.caption},
              {QStringLiteral("dataOrigTP"), q.dataOrigTP}};
    return AreaRegistry::current().open(latin1(openers::kTrattamento), r);
}

} // namespace orv::notebook
