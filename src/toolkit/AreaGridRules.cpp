/*
 * Turns the values of a row into a row colour, a cell mark or a picture number, and registers
 * these rules under the names of their grids. The rules are lambdas kept in a GridRule and run
 * later, so they hold copies of what they need. The disk is consulted in storedDocumentExists;
 * storedDocumentColumn writes its answer into the row as text, and storedDocRule reads that text
 * alone. The two therefore have to agree on the field kStoredDocField and on the word TRUE.
 */
#include "AreaGridRules.h"

#include "base/Installation.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/pictures/Images.h"

#include <QFileInfo>
#include <QSqlField>

namespace orv {

using namespace gridvalues;

namespace {

// Product status: red when no date lies today or later (each past or
// missing), yellow when one has passed, white otherwise.
QColor productColor(const RowValues& row, const QDate& today, const QString& revocaField) {
    const QDate far(2100, 12, 31);
    bool anyCurrent = false, anyPast = false;
    for (const QString& f : {revocaField, QStringLiteral("SCADENZA_AUTORIZZAZIONE"),
                             QStringLiteral("DATA_SMALTIMENTO_SCORTE")}) {
        const QDate raw = toDate(row(f));
        // A date equal to today still counts as current; it counts as passed from the next day.
        if (raw.isValid() && raw >= today)
            anyCurrent = true;
        // A missing date is replaced by the far one, so it does not count as passed; the test
        // above wants a valid date, so it does not count as current either.
        const QDate d = raw.isValid() ? raw : far;
        if (d < today)
            anyPast = true;
    }
    if (!anyCurrent)
        return kRed;
    // With today at 10 June 2024, the dates 1 June 2024, 1 January 2025 and a missing one give
    // yellow. Without the January date nothing is current and the row is already red.
    return anyPast ? kYellow : kWhite;
}


GridRule storedDocRule() {
    GridRule r;
    r.docIcon = [](const RowValues& row) {
        return text(row(QLatin1String(kStoredDocField))).toUpper() == QLatin1String("TRUE") ? 4 : 0;
    };
    return r;
}

} // namespace

GridRule productGridRule(const QString& revocaField, bool labelIcon) {
    GridRule r;
    r.rowColor = [revocaField](const RowValues& row, const QDate& today, const GridLookParams&) {
        return productColor(row, today, revocaField);
    };
    if (labelIcon)
        r.docIcon = [](const RowValues& row) {
            const QString v = text(row(QStringLiteral("ETICHETTA"))).trimmed();
            return !v.isEmpty() && v != QLatin1String("0") ? 4 : -1;
        };
    return r;
}

int documentFilePicture(const QVariant& fileName) {
    if (fileName.isNull() || !fileName.isValid())
        return -1;
    return fileName.toString().contains(QLatin1String("pdf"), Qt::CaseInsensitive) ? 4 : 9;
}

// An empty table name, a null id, no current installation or an empty path each answer false
// before SearchFile is reached.
bool storedDocumentExists(const QString& table, const QVariant& id) {
    if (table.isEmpty() || id.isNull() || !Installation::hasCurrent())
        return false;
    const QString path = getFileNameEPathImgDB(accountUtente(), table, 0, id.toLongLong(), QStringLiteral("pdf"),
                                               QStringLiteral("IMG1"), false);
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return !SearchFile(fi.path() + QLatin1Char('/'), fi.fileName()).isEmpty();
}

std::function<void(QSqlRecord&)> storedDocumentColumn(const QString& table) {
    return [table](QSqlRecord& rec) {
        const QString f = QLatin1String(kStoredDocField);
        // QSqlRecord::setValue ignores a name the record does not have, so the field must be
        // appended first; a record that already has it keeps a single one.
        if (rec.indexOf(f) < 0)
            rec.append(QSqlField(f, QMetaType(QMetaType::QString)));
        // A record without an ID field yields an invalid value here, which counts as null and
        // gives FALSE.
        rec.setValue(f, storedDocumentExists(table, rec.value(QStringLiteral("ID"))) ? QStringLiteral("TRUE")
                                                                                    : QStringLiteral("FALSE"));
    };
}

// addGridRule throws std::logic_error on a name already taken, so an area that starts to register
// its own rule for one of these grids needs the entry here removed in the same change.
void registerAreaGridRules(AreaRegistry& areas) {
    // Products.
    areas.addGridRule(QStringLiteral("dbgFitoMAIN"), productGridRule(QStringLiteral("DATA_DECORRENZA_REVOCA"), false));
    // Fertilisers and treatments: the stored PDF, computed at fetch.
    areas.addGridRule(QStringLiteral("dbgFerti"), storedDocRule());
    areas.addGridRule(QStringLiteral("dbgFito"), storedDocRule());
    // Work orders: only the order column shows the marked field, in green.
    GridRule op;
    op.marked = [](const GridCell& c) {
        return c.title == QLatin1String("Ordine") && c.grid.mark == MarkMode::NotNull ? c.genericMark : QColor();
    };
    areas.addGridRule(QStringLiteral("dbgOP"), op);
    // Harvest documents: a PDF or another file.
    GridRule harvest;
    harvest.docIcon = [](const RowValues& row) { return documentFilePicture(row(QStringLiteral("NOME_FILE_DOC"))); };
    areas.addGridRule(QStringLiteral("dbgRaccolta"), harvest);
    // Attachments: whether the file was uploaded.
    GridRule attachments;
    attachments.docIcon = [](const RowValues& row) {
        return text(row(QStringLiteral("CARICATO_FILE"))).trimmed().toUpper() == QLatin1String("TRUE") ? 4 : 0;
    };
    areas.addGridRule(QStringLiteral("dbgSelDoc"), attachments);
}

} // namespace orv
