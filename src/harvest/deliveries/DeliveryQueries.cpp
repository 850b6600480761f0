// Statement text of the harvest deliveries, of the harvest register and of
// the harvest weights from the app. Table and column names are constants of
// this file; the account and every value are bound.
#include "harvest/deliveries/DeliveryQueries.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/grids/ListFigures.h"

#include <QHash>
#include <algorithm>
#include <QSqlRecord>
#include <tuple>

namespace orv::harvest {

namespace {

// Starting bind map for the statements in this file that go straight to DBData: callers add their
// own values to the returned copy, so :ACCOUNT is bound before anything else and one call's values
// cannot leak into the next.
QVariantMap deliveryAccountBind() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

// Zero or a negative id stands for "not chosen" and is stored as null, so no record points at an
// id 0 that does not exist. deliveryHeader makes the return trip, where a null key read with
// toLongLong comes back as 0.
QVariant deliveryKey(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }
// Trimming serves the test alone: a text of blanks is stored as null, while " ore 8 " is stored
// with its outer spaces.
QVariant deliveryText(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }

// The header columns, as a rewrite and an insert write them.
Assignments headerAssignments(const DeliveryHeader& h) {
    // Both writeDeliveryRow and rewriteDeliveryHeader take their columns from this list, so a
    // field added here reaches new records and the rewrite together. Grouping, regulation, year,
    // crop, variety and file name are absent on purpose of the split: they are written on insert,
    // and a header rewrite leaves them as stored. Number and babo pass unchanged, without the
    // blank-to-null step that time and note get. An invalid date becomes null.
    return {{QStringLiteral("DESTINATARIO_PRODOTTO"), deliveryKey(h.recipient)},
            {QStringLiteral("DATA_DOC"), h.docDate.isValid() ? QVariant(h.docDate) : QVariant()},
            {QStringLiteral("NUMERO_DOC"), h.number},
            {QStringLiteral("ORA_DOC"), deliveryText(h.time)},
            {QStringLiteral("GRADI_BABO"), h.babo},
            {QStringLiteral("AZIENDA_PROPRIETARIA"), deliveryKey(h.owner)},
            {QStringLiteral("DATA_RACCOLTO"), h.harvestDate.isValid() ? QVariant(h.harvestDate) : QVariant()},
            {QStringLiteral("AZIENDA_CHE_ESEGUE"), deliveryKey(h.harvester)},
            {QStringLiteral("AZIENDA_CHE_TRASPORTA"), deliveryKey(h.transporter)},
            {QStringLiteral("NOTE"), deliveryText(h.note)}};
}

// What one plot contributes to its delivery record: the place and farm are taken from the plot
// itself, not from the form, and the surface is the weight handed to splitDeliveryRow.
struct DeliveryPlotRow {
    qint64 id = 0, place = 0, farm = 0;
    Decimal surface;
};

// The result follows the order of ids, not the order of the query: for ids 9, 4 the statement
// returns 4, 9 and the second loop puts them back as 9, 4. An id given twice comes out twice.
// writeDeliveryRow relies on this one-to-one order to pair plots with shares.
QList<DeliveryPlotRow> deliveryPlotRows(const QList<qint64>& ids) {
    QHash<qint64, DeliveryPlotRow> byId;
    const QList<QVariantList> rows = ListSource(QStringLiteral("APPEZZAMENTO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("LUOGO"),
                                                  QStringLiteral("PODERE"))
                                         .extra({QStringLiteral("SUPERFICIE_VITATA")})
                                         .where(Where().inIds(QStringLiteral("ID"), ids))
                                         .orderBy(QStringLiteral("ID"))
                                         .rows();
    // The values are read by position: ID, LUOGO and PODERE from columns() at 0 to 2, then the
    // extra SUPERFICIE_VITATA at 3. Reordering the column list means changing these indexes too.
    for (const QVariantList& r : rows) {
        DeliveryPlotRow p;
        p.id = r.value(0).toLongLong();
        p.place = r.value(1).toLongLong();
        p.farm = r.value(2).toLongLong();
        // The label carries the plot id, so that a message about the surface can name the plot
        // concerned, for example the one with id 12, among the several of a row.
        p.surface = db::figureFor(r.value(3), QStringLiteral("«Superficie vitata» dell'appezzamento %1").arg(p.id));
        byId.insert(p.id, p);
    }
    QList<DeliveryPlotRow> out;
    // A plot that the query did not return stops the whole row. Skipping it would spread the typed
    // quintals over the remaining plots and store shares the user never asked for.
    for (qint64 id : ids) {
        if (!byId.contains(id))
            throw DbError(QStringLiteral("Appezzamento non trovato: ") + QString::number(id));
        out << byId.value(id);
    }
    return out;
}

// Writes the records of one row under rowId (inside the caller's unit).
void writeDeliveryRow(qint64 rowId, const DeliveryHeader& h, const DeliveryRowInput& row) {
    // A delivery row exists only as its plot records, so without a plot there would be nothing to
    // carry the quintals and no record under rowId. The checks come before the first insert.
    if (row.plots.isEmpty())
        throw DbError(QStringLiteral("Nessun appezzamento selezionato."));
    const QList<DeliveryPlotRow> plots = deliveryPlotRows(row.plots);
    QList<Decimal> surfaces;
    for (const DeliveryPlotRow& p : plots)
        surfaces << p.surface;
    // The typed figures belong to the whole row; the split gives one DeliveryAmounts per surface,
    // in the order of the list. No result is reported as the zero surface case and ends the write
    // before a record is inserted.
    const std::optional<QList<DeliveryAmounts>> shares = splitDeliveryRow(surfaces, row.typed);
    if (!shares)
        throw DbError(deliveryZeroSurfaceText());
    const Assignments header = headerAssignments(h);
    // Column names and parameters grow side by side, and each parameter is its column name with a
    // colon in front, so NUMERO_DOC is bound as NUMERO_DOC. The statement text is the same for the
    // whole row and is built once; only the bound values change from plot to plot.
    QStringList names{QStringLiteral("ACCOUNT")}, params{QStringLiteral(":ACCOUNT")};
    for (const auto& [c, v] : header) {
        names << c;
        params << QLatin1Char(':') + c;
    }
    // A column added to this list also needs its b.insert in the loop below under the same name,
    // otherwise its parameter has no value. Header columns need no such step, as the loop copies
    // them from headerAssignments.
    static const QStringList rowColumns{
        QStringLiteral("ID_DOCUMENTO"), QStringLiteral("ID_RIGA"), QStringLiteral("RAGGRUPPAMENTO"),
        QStringLiteral("DISCIPLINARE"), QStringLiteral("ANNO_DISCIPLINARE"), QStringLiteral("TIPO_COLTURA"),
        QStringLiteral("VARIETA_COLTURA"), QStringLiteral("NOME_FILE_DOC"), QStringLiteral("TIPO_RACCOLTA"),
        QStringLiteral("UM_CONTENITORI"), QStringLiteral("LUOGO"), QStringLiteral("PODERE"),
        QStringLiteral("APPEZZAMENTO"), QStringLiteral("LUOGHI_IDS"), QStringLiteral("PODERI_IDS"),
        QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("SUPERFICIE"), QStringLiteral("QLI_CONSEGNATI"),
        QStringLiteral("RESA_LT"), QStringLiteral("RESA_PERC"), QStringLiteral("QTA_CONTENITORI")};
    for (const QString& c : rowColumns) {
        names << c;
        params << QLatin1Char(':') + c;
    }
    const QString sql = QStringLiteral("INSERT INTO RACCOLTA (%1) VALUES (%2)")
                            .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // One record per plot, all under the same ID_RIGA. Plot and share are matched by index, which
    // holds because surfaces was filled from plots in order. With plots 4 and 9, two records are
    // written, each with its own surface and its own part of quintals, litres, percentage and
    // containers.
    for (int i = 0; i < plots.size(); ++i) {
        const DeliveryPlotRow& p = plots[i];
        const DeliveryAmounts& s = (*shares)[i];
        QVariantMap b = deliveryAccountBind();
        for (const auto& [c, v] : header)
            b.insert(c, v);
        b.insert(QStringLiteral("ID_DOCUMENTO"), h.documentId);
        b.insert(QStringLiteral("ID_RIGA"), rowId);
        b.insert(QStringLiteral("RAGGRUPPAMENTO"), h.grouping);
        b.insert(QStringLiteral("DISCIPLINARE"), deliveryKey(h.regulation));
        b.insert(QStringLiteral("ANNO_DISCIPLINARE"), h.year);
        b.insert(QStringLiteral("TIPO_COLTURA"), deliveryKey(h.crop));
        b.insert(QStringLiteral("VARIETA_COLTURA"), deliveryKey(h.variety));
        b.insert(QStringLiteral("NOME_FILE_DOC"), h.fileName);
        b.insert(QStringLiteral("TIPO_RACCOLTA"), row.harvestType);
        b.insert(QStringLiteral("UM_CONTENITORI"), deliveryText(row.containerKind));
        b.insert(QStringLiteral("LUOGO"), deliveryKey(p.place));
        b.insert(QStringLiteral("PODERE"), deliveryKey(p.farm));
        b.insert(QStringLiteral("APPEZZAMENTO"), p.id);
        // The _IDS columns are texts that could hold a list, but as a record covers one plot they
        // receive a single id: plot 12 of farm 3 in place 2 gives "2", "3" and "12". A missing
        // place or farm stays null here as in the key columns, rather than becoming the text "0".
        b.insert(QStringLiteral("LUOGHI_IDS"), p.place > 0 ? QVariant(QString::number(p.place)) : QVariant());
        b.insert(QStringLiteral("PODERI_IDS"), p.farm > 0 ? QVariant(QString::number(p.farm)) : QVariant());
        b.insert(QStringLiteral("APPEZZAMENTI_IDS"), QString::number(p.id));
        b.insert(QStringLiteral("SUPERFICIE"), p.surface.toVariant());
        b.insert(QStringLiteral("QLI_CONSEGNATI"), s.quintals.toVariant());
        b.insert(QStringLiteral("RESA_LT"), s.litres.toVariant());
        b.insert(QStringLiteral("RESA_PERC"), s.percent.toVariant());
        b.insert(QStringLiteral("QTA_CONTENITORI"), s.containers.toVariant());
        DBData::instance().write(DbRole::Main, sql, b);
    }
}

// Selects the records of a whole document, across its rows and plots; count, update and delete
// share it so that the number returned refers to the same records that are changed.
Where ofDocument(qint64 documentId) { return Where().eq(QStringLiteral("ID_DOCUMENTO"), documentId); }

// The column name is joined into the text, so it must be a constant, as it is in the two callers
// below; the id is bound. The three queries share one condition and one bind map and differ in the
// table they join for the name. The joins are inner: a record whose farm is not found is absent
// from the farms but can still count for places and plots.
PlaceSummary placeSummary(const QString& column, qint64 id) {
    QVariantMap b = deliveryAccountBind();
    b.insert(QStringLiteral("ID"), id);
    const QString cond = QStringLiteral(" WHERE r.ACCOUNT = :ACCOUNT AND r.APPEZZAMENTO IS NOT NULL AND r.") + column +
                         QStringLiteral(" = :ID");
    PlaceSummary s;
    // Only the name is selected, so DISTINCT merges two places with the same short name into one
    // entry, and ORDER BY 1 sorts by that name.
    auto names = [&](const QString& select) {
        QStringList out;
        for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, select + cond + QStringLiteral(" ORDER BY 1"), b))
            out << r.value(QStringLiteral("NOME")).toString().trimmed();
        return out;
    };
    s.places = names(QStringLiteral("SELECT DISTINCT lu.NOME_BREVE AS NOME FROM RACCOLTA r "
                                     "JOIN LUOGO lu ON lu.ID = r.LUOGO AND lu.ACCOUNT = :ACCOUNT"));
    s.farms = names(QStringLiteral("SELECT DISTINCT po.NOME AS NOME FROM RACCOLTA r "
                                    "JOIN PODERE po ON po.ID = r.PODERE AND po.ACCOUNT = :ACCOUNT"));
    s.plots = names(QStringLiteral("SELECT DISTINCT ap.NOME AS NOME FROM RACCOLTA r "
                                    "JOIN APPEZZAMENTO ap ON ap.ID = r.APPEZZAMENTO AND ap.ACCOUNT = :ACCOUNT"));
    return s;
}

} // namespace

// The split weighs the row's figures by surface; with a total of zero there is no proportion to
// apply, for one plot or for several.
QString deliveryZeroSurfaceText() {
    return QStringLiteral("La superficie degli appezzamenti selezionati è zero: impossibile ripartire i quintali.");
}

// Number and records are made in the same unit, and the id goes back to the caller because it is
// the handle for later replacing or deleting this row. An exception from writeDeliveryRow leaves
// through here, so no id is returned for a row that was refused.
qint64 insertDeliveryRow(const DeliveryHeader& h, const DeliveryRowInput& row) {
    qint64 rowId = 0;
    runInUnit([&] {
        rowId = getUniqueID();
        writeDeliveryRow(rowId, h, row);
    });
    return rowId;
}

// An edited row is deleted and written again, since its plots, and with them the number of
// records, may have changed. It gets a new ID_RIGA: the caller must drop oldRow and keep the
// returned id. The header's file name is written too, so h must carry the document's current one.
// The document's other rows keep their old header until rewriteDeliveryHeader runs.
qint64 replaceDeliveryRow(qint64 oldRow, const DeliveryHeader& h, const DeliveryRowInput& row) {
    if (oldRow <= 0)
        throw DbError(QStringLiteral("Nessuna riga selezionata."));
    qint64 rowId = 0;
    // Deleting and writing share one unit because the write can still throw, on an unknown plot or
    // a zero surface; committed apart, that refusal would leave the old row gone and nothing in
    // its place.
    runInUnit([&] {
        deleteWhere(QStringLiteral("RACCOLTA"), Where().eq(QStringLiteral("ID_RIGA"), oldRow));
        rowId = getUniqueID();
        writeDeliveryRow(rowId, h, row);
    });
    return rowId;
}

// Returns the number of plot records, not of rows: a row over three plots gives 3, an unknown row
// 0. The count has to come before the delete, as afterwards there is nothing left to count.
int deleteDeliveryRow(qint64 row) {
    int n = 0;
    runInUnit([&] {
        n = int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"),
                                    Where().eq(QStringLiteral("ID_RIGA"), row))
                    .toInteger());
        deleteWhere(QStringLiteral("RACCOLTA"), Where().eq(QStringLiteral("ID_RIGA"), row));
    });
    return n;
}

// Brings the header columns of all records of the document to the same values, which
// deliveryHeader depends on when it reads just one of them. Returns how many records there were;
// with 0 no update is sent, as a document without rows has nowhere to keep a header.
int rewriteDeliveryHeader(const DeliveryHeader& h) {
    int n = 0;
    runInUnit([&] {
        n = int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"),
                                    ofDocument(h.documentId))
                    .toInteger());
        if (n > 0)
            updateWhere(QStringLiteral("RACCOLTA"), headerAssignments(h), ofDocument(h.documentId));
    });
    return n;
}

// Sets the name on every record of the document, since each carries its own copy and deliveryLines
// groups by it: records with different names would fall into separate lines. A null fileName
// clears the column. This changes the stored name and does not touch the file on disk.
int setDeliveryFile(qint64 documentId, const QVariant& fileName) {
    int n = 0;
    runInUnit([&] {
        n = int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"),
                                    ofDocument(documentId))
                    .toInteger());
        if (n > 0)
            updateWhere(QStringLiteral("RACCOLTA"), {{QStringLiteral("NOME_FILE_DOC"), fileName}},
                        ofDocument(documentId));
    });
    return n;
}

// Removes the document's rows in one go. The result counts plot records: two rows over three plots
// each give 6. The attached file itself is not handled here.
int deleteDeliveryDocument(qint64 documentId) {
    int n = 0;
    runInUnit([&] {
        n = int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"),
                                    ofDocument(documentId))
                    .toInteger());
        deleteWhere(QStringLiteral("RACCOLTA"), ofDocument(documentId));
    });
    return n;
}

// The values must agree together, so the same number from another owner or on another harvest date
// is no duplicate. The document id is not compared, which means that rows of the current document
// count as well. One matching record is enough.
bool deliveryDuplicate(const DeliveryHeader& h, const QString& harvestType, const Decimal& quintals) {
    Where w;
    w.eq(QStringLiteral("AZIENDA_PROPRIETARIA"), h.owner)
        .eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), h.harvester)
        .eq(QStringLiteral("DATA_RACCOLTO"), h.harvestDate)
        .eq(QStringLiteral("TIPO_RACCOLTA"), harvestType)
        .eq(QStringLiteral("DISCIPLINARE"), h.regulation)
        .eq(QStringLiteral("NUMERO_DOC"), h.number)
        .eq(QStringLiteral("QLI_CONSEGNATI"), quintals.toVariant());
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"), w).sign() > 0;
}

// A document has no header table; its header is repeated on its records, and the one with the
// lowest ID is read as speaking for the rest. An unknown id, or a document whose last row was
// deleted, gives nullopt rather than an empty header.
std::optional<DeliveryHeader> deliveryHeader(qint64 documentId) {
    QVariantMap b = deliveryAccountBind();
    b.insert(QStringLiteral("DOC"), documentId);
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 * FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :DOC ORDER BY ID"), b);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    // Shortens the column lookups below. Null keys and a null year turn into 0 in the conversions,
    // null dates into invalid ones and null texts into empty ones.
    auto v = [&](const char* c) { return r.value(QString::fromLatin1(c)); };
    DeliveryHeader h;
    h.documentId = documentId;
    h.grouping = v("RAGGRUPPAMENTO").toString();
    h.owner = v("AZIENDA_PROPRIETARIA").toLongLong();
    h.harvester = v("AZIENDA_CHE_ESEGUE").toLongLong();
    h.transporter = v("AZIENDA_CHE_TRASPORTA").toLongLong();
    h.recipient = v("DESTINATARIO_PRODOTTO").toLongLong();
    h.regulation = v("DISCIPLINARE").toLongLong();
    h.year = v("ANNO_DISCIPLINARE").toInt();
    h.crop = v("TIPO_COLTURA").toLongLong();
    h.variety = v("VARIETA_COLTURA").toLongLong();
    h.harvestDate = v("DATA_RACCOLTO").toDate();
    h.docDate = v("DATA_DOC").toDate();
    h.number = v("NUMERO_DOC").toString();
    h.time = v("ORA_DOC").toString();
    h.note = v("NOTE").toString();
    // Three outcomes are kept apart: no figure stays a null variant, a readable one becomes a
    // Decimal value, and one the program cannot read is passed on as stored. Turning the last into
    // 0 or null would lose it at the next header rewrite, which writes h.babo back.
    const db::StoredFigure babo = db::figure(v("GRADI_BABO"));
    h.babo = babo.isNull() ? QVariant() : babo.isRead() ? babo.value().toVariant() : babo.stored();
    // Kept as a variant so that a null name remains null when the header is used again for a new
    // row.
    h.fileName = v("NOME_FILE_DOC");
    return h;
}

// The result is either a number or a text: when one of the two figures cannot be read, the message
// takes the place of a percentage that would be worked out from a wrong value. Callers must not
// assume a numeric variant.
QVariant deliveryYieldShown(const QVariant& quintals, const QVariant& litres) {
    const db::StoredFigure q = db::figure(quintals), l = db::figure(litres);
    if (!q.isRead() || !l.isRead())
        return figureTooLargeText();
    return deliveryYieldPercent(q.value(), l.value()).toVariant();
}

// Turns plot records into the lines the editor lists. A line is narrower than a stored row,
// because place and farm are part of the group: row 40 with plots 7 and 9 in farm 3 and plot 11 in
// farm 4 gives two lines, "7,9" and "11", both with row 40. deleteDeliveryRow(40) therefore
// removes both. Records without a matching farm are left out by the inner join.
QList<DeliveryLine> deliveryLines(qint64 documentId) {
    QVariantMap b = deliveryAccountBind();
    b.insert(QStringLiteral("DOC"), documentId);
    // The plot rows themselves, added up here: the engine's own SUM stops
    // at its integer when a figure at its column's top meets another row,
    // the program's keeps every figure whole.
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral(
            "SELECT r.ID_DOCUMENTO, r.ID_RIGA, r.NOME_FILE_DOC, r.LUOGO, po.ID AS ID_PODERE, po.NOME, r.APPEZZAMENTO, "
            "SUBSTRING(r.TIPO_RACCOLTA FROM 1 FOR 3) AS TIPO_RACCOLTA, r.UM_CONTENITORI, r.RESA_LT, r.RESA_PERC, "
            "r.QTA_CONTENITORI, r.QLI_CONSEGNATI "
            "FROM RACCOLTA r JOIN PODERE po ON po.ID = r.PODERE AND po.ACCOUNT = :ACCOUNT "
            "WHERE r.ACCOUNT = :ACCOUNT AND r.ID_DOCUMENTO = :DOC AND r.APPEZZAMENTO IS NOT NULL ORDER BY r.ID"),
        b);
    // Working state of one line while the records are read. The flags are needed beside the totals
    // because a total alone cannot tell "no figure was stored" from "the figures add up to zero".
    struct Sums {
        DeliveryLine line;
        QList<qint64> plots;
        db::FigureTotal litres, percent, containers, quintals;
        bool anyLitres = false, anyPercent = false, anyContainers = false, anyQuintals = false;
    };
    // A line per group, in the order of its first plot row.
    QList<Sums> lines;
    // Holds the index in lines, not a pointer or reference, since appending to the list may move
    // its elements.
    QHash<QString, int> at;
    // Nulls are skipped, as SQL's SUM does: null and 5 give 5. A stored 0 does set the flag, so a
    // line of zeros shows 0 and not an empty cell.
    const auto sum = [](db::FigureTotal& total, bool& any, const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return;
        total.add(db::figure(v));
        any = true;
    };
    for (const QVariantMap& r : rows) {
        // The separator is a control character that ids and ordinary names do not contain, so
        // neighbouring parts cannot run together: row 1 with file "23" and row 12 with file "3"
        // stay different. A null and an empty container kind give the same text and thus share a
        // line. The harvest type takes part in its cut form, "MAN" or "MEC".
        const QString key = QStringList{r.value(QStringLiteral("ID_DOCUMENTO")).toString(),
                                        r.value(QStringLiteral("ID_RIGA")).toString(),
                                        r.value(QStringLiteral("NOME_FILE_DOC")).toString(),
                                        r.value(QStringLiteral("LUOGO")).toString(),
                                        r.value(QStringLiteral("ID_PODERE")).toString(),
                                        r.value(QStringLiteral("UM_CONTENITORI")).toString(),
                                        r.value(QStringLiteral("TIPO_RACCOLTA")).toString()}
                                .join(QChar(0x1f));
        // The first record of a group supplies the descriptive fields. Later ones agree with it,
        // because these fields are part of the key or, like the farm name, follow from an id in
        // it. The index is stored before the append, while size() is still the new element's
        // position.
        if (!at.contains(key)) {
            Sums s;
            DeliveryLine& l = s.line;
            l.documentId = r.value(QStringLiteral("ID_DOCUMENTO")).toLongLong();
            l.row = r.value(QStringLiteral("ID_RIGA")).toLongLong();
            l.place = r.value(QStringLiteral("LUOGO")).toLongLong();
            l.farm = r.value(QStringLiteral("ID_PODERE")).toLongLong();
            l.farmName = r.value(QStringLiteral("NOME")).toString().trimmed();
            l.harvestType = r.value(QStringLiteral("TIPO_RACCOLTA")).toString();
            l.fileName = r.value(QStringLiteral("NOME_FILE_DOC"));
            l.containerKind = r.value(QStringLiteral("UM_CONTENITORI"));
            at.insert(key, int(lines.size()));
            lines << s;
        }
        // Taken after the append on purpose: a reference from before it could point to memory the
        // list has since given up.
        Sums& s = lines[at.value(key)];
        // A plot met twice in a group is listed once, but the figures of both records are still
        // added below.
        if (const qint64 plot = r.value(QStringLiteral("APPEZZAMENTO")).toLongLong(); !s.plots.contains(plot))
            s.plots << plot;
        sum(s.litres, s.anyLitres, r.value(QStringLiteral("RESA_LT")));
        sum(s.percent, s.anyPercent, r.value(QStringLiteral("RESA_PERC")));
        sum(s.containers, s.anyContainers, r.value(QStringLiteral("QTA_CONTENITORI")));
        sum(s.quintals, s.anyQuintals, r.value(QStringLiteral("QLI_CONSEGNATI")));
    }
    QList<DeliveryLine> out;
    for (Sums& s : lines) {
        DeliveryLine& l = s.line;
        // Sorted as numbers, so that 9 comes before 10; as texts "10" would come first. The same
        // set of plots thus gives the same plotIds whatever order it was stored in.
        std::sort(s.plots.begin(), s.plots.end());
        QStringList ids;
        for (qint64 id : s.plots)
            ids << QString::number(id);
        l.plotIds = ids.join(QLatin1Char(','));
        // A sum of no figure stays null, as the engine's was.
        l.litres = s.anyLitres ? s.litres.figure() : db::StoredFigure();
        l.percent = s.anyPercent ? s.percent.figure() : db::StoredFigure();
        l.containers = s.anyContainers ? s.containers.figure() : db::StoredFigure();
        l.quintals = s.anyQuintals ? s.quintals.figure() : db::StoredFigure();
        out << l;
    }
    return out;
}

// Goes by the row number alone, so a row that deliveryLines shows as two lines, one per farm,
// gives both farms in a single summary.
PlaceSummary rowPlaceSummary(qint64 row) { return placeSummary(QStringLiteral("ID_RIGA"), row); }
PlaceSummary documentPlaceSummary(qint64 documentId) { return placeSummary(QStringLiteral("ID_DOCUMENTO"), documentId); }

// The id offered is ID_RAGGRUPPAMENTO, the value stored in RACCOLTA.DISCIPLINARE and looked up
// again by the register, not the ID of a DISCIPLINARE record. DISTINCT folds the records of one
// group with the same name into one choice. A name "Base" of 2024 is shown as "Base 2024". No
// match gives an empty list.
QList<QPair<qint64, QString>> deliveryRegulations(int year, qint64 crop, qint64 variety) {
    QVariantMap b = deliveryAccountBind();
    b.insert(QStringLiteral("ANNO"), year);
    b.insert(QStringLiteral("COLTURA"), crop);
    b.insert(QStringLiteral("VARIETA"), variety);
    QList<QPair<qint64, QString>> out;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT DISTINCT ID_RAGGRUPPAMENTO, NOME, ANNO_DISCIPLINARE FROM DISCIPLINARE "
                            "WHERE ACCOUNT = :ACCOUNT AND ID_RAGGRUPPAMENTO IS NOT NULL AND ANNO_DISCIPLINARE = :ANNO "
                            "AND TIPO_COLTURA = :COLTURA AND VARIETA_COLTURA = :VARIETA ORDER BY NOME, ID_RAGGRUPPAMENTO"),
             b))
        out << qMakePair(r.value(QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong(),
                         r.value(QStringLiteral("NOME")).toString().trimmed() + QLatin1Char(' ') +
                             r.value(QStringLiteral("ANNO_DISCIPLINARE")).toString());
    return out;
}

// Farms are found through their plots: a farm qualifies by having a plot of this owner with this
// crop and variety, so one without such a plot is not offered even if it belongs to the owner.
QList<QPair<qint64, QString>> deliveryFarms(qint64 owner, qint64 crop, qint64 variety) {
    QList<QPair<qint64, QString>> out;
    for (const QVariantList& r : ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("ap"))
                                     .join(QStringLiteral("PODERE"), QStringLiteral("po"),
                                           Where().eqColumn(QStringLiteral("po.ID"), QStringLiteral("ap.PODERE")))
                                     .columns(QStringLiteral("po.ID"), QStringLiteral("po.NOME"))
                                     .where(Where()
                                                .eq(QStringLiteral("ap.AZIENDA"), owner)
                                                .eq(QStringLiteral("ap.TIPO_COLTURA"), crop)
                                                .eq(QStringLiteral("ap.VARIETA_COLTURA"), variety))
                                     .orderBy(QStringLiteral("po.NOME"))
                                     .rows())
        out << qMakePair(r.value(0).toLongLong(), r.value(1).toString().trimmed());
    return out;
}

// Rows are positional: id, name, planting year. The year is returned and not filtered on, leaving
// it to the caller to decide which plots were planted in time for the delivery. Plots with the
// same name are ordered by id, which keeps the list stable.
QList<QVariantList> deliveryFarmPlots(qint64 farm, qint64 variety) {
    return ListSource(QStringLiteral("APPEZZAMENTO"))
        .columns(QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("ANNO_IMPIANTO"))
        .where(Where().eq(QStringLiteral("PODERE"), farm).eq(QStringLiteral("VARIETA_COLTURA"), variety))
        .orderBy(QStringLiteral("NOME, ID"))
        .rows();
}

// Returns 0 when no farm is chosen and also when the farm has no place, since an empty text
// converts to 0. The helper answers with text; the part before the first comma is taken, so
// "12,15" would give 12.
qint64 farmPlace(qint64 farm) {
    if (farm <= 0)
        return 0;
    return getFieldsWhere(QStringLiteral("LUOGO"), QStringLiteral("PODERE"), Where().eq(QStringLiteral("ID"), farm))
        .section(QLatin1Char(','), 0, 0)
        .toLongLong();
}

// ---- The harvest register ----

void appendRegisterFilter(QString& sql, QVariantMap& params, const HarvestRegisterFilter& f, const QString& alias,
                          bool withCrop) {
    // Conditions are appended with a leading AND, so sql must already contain a WHERE and must not
    // have reached its GROUP BY or ORDER BY. An invalid date leaves that side open; both limits
    // include their own day.
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND %1.DATA_DOC >= :DADATA").arg(alias);
        params.insert(QStringLiteral("DADATA"), f.from);
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" AND %1.DATA_DOC <= :ADATA").arg(alias);
        params.insert(QStringLiteral("ADATA"), f.to);
    }
    // Each entry holds the id, the condition without its alias, and the parameter name. The
    // placeholder in the condition and that name must agree, as they are joined only in the loop
    // below.
    QList<std::tuple<qint64, const char*, const char*>> ids{{f.owner, "AZIENDA_PROPRIETARIA = :AZIENDA", "AZIENDA"},
                                                            {f.place, "LUOGO = :LUOGO", "LUOGO"}};
    // For statements whose aliased table has no use for crop and variety, the caller switches both
    // off together.
    if (withCrop)
        ids << std::tuple<qint64, const char*, const char*>{f.crop, "TIPO_COLTURA = :COLTURA", "COLTURA"}
            << std::tuple<qint64, const char*, const char*>{f.variety, "VARIETA_COLTURA = :VARIETA", "VARIETA"};
    ids << std::tuple<qint64, const char*, const char*>{f.regulation, "DISCIPLINARE = :DISCIPLINARE", "DISCIPLINARE"}
        << std::tuple<qint64, const char*, const char*>{f.recipient, "DESTINATARIO_PRODOTTO = :DESTINATARIO",
                                                        "DESTINATARIO"};
    for (const auto& [id, cond, name] : ids) {
        // Zero means "no choice" and adds no condition; comparing a column with 0 would instead
        // return an empty register.
        if (id <= 0)
            continue;
        sql += QStringLiteral(" AND %1.").arg(alias) + QString::fromLatin1(cond);
        params.insert(QString::fromLatin1(name), id);
    }
    // Exact match on the number, with no partial search; an empty text is taken as no filter.
    if (!f.number.isEmpty()) {
        sql += QStringLiteral(" AND %1.NUMERO_DOC = :NUMERO").arg(alias);
        params.insert(QStringLiteral("NUMERO"), f.number);
    }
}

namespace {

// The register's sums taken in two parts.
const QStringList& registerSums() {
    // The names must match the aliases given to splitSum in harvestRegisterSql, because
    // harvestRegisterDef passes this list on to have the two parts joined. A sum added to the
    // statement has to be added here as well.
    static const QStringList s{QStringLiteral("SUPERFICIE"),    QStringLiteral("QLI_CONSEGNATI"),
                               QStringLiteral("QLI_MANUALE"),   QStringLiteral("QLI_MECCANICA"),
                               QStringLiteral("QTA_CONTENITORI"), QStringLiteral("RESA_LT")};
    return s;
}

} // namespace

// params receives the filter's values; :ACCOUNT, used throughout the text, is not put in and has
// to be bound by whoever runs the statement.
QString harvestRegisterSql(const HarvestRegisterFilter& f, QVariantMap& params) {
    // Harvester, recipient, owner and variety are inner joins, so a record missing one of them is
    // not in the register. The transporter is a subselect and may be absent: the name is then null
    // and the line stays. The regulation name is a subselect with MAX because several DISCIPLINARE
    // records can share a group id, and joining them would multiply the records and inflate the
    // sums. ELSE 0 makes a purely manual line show 0 mechanical quintals, not null.
    QString sql = QStringLiteral(
        "SELECT r.ACCOUNT, r.ID_DOCUMENTO, r.RAGGRUPPAMENTO, r.AZIENDA_PROPRIETARIA, r.AZIENDA_CHE_ESEGUE, "
        "r.AZIENDA_CHE_TRASPORTA, r.DESTINATARIO_PRODOTTO, r.DISCIPLINARE, r.ANNO_DISCIPLINARE, r.DATA_RACCOLTO, "
        "r.NUMERO_DOC, r.DATA_DOC, r.ORA_DOC, r.GRADI_BABO, r.NOTE, r.TIPO_RACCOLTA, r.TIPO_COLTURA, "
        "r.VARIETA_COLTURA, r.NOME_FILE_DOC, ") +
        queries::splitSum(QStringLiteral("r.RESA_LT"), QStringLiteral("RESA_LT")) +
        QStringLiteral(
        ", (SELECT MAX(di.NOME) FROM DISCIPLINARE di WHERE di.ACCOUNT = :ACCOUNT "
        "AND di.ID_RAGGRUPPAMENTO = r.DISCIPLINARE) AS NOME_DISCIPLINARE, "
        "az.COLORE, az.NOME_BREVE AS NOME_AZ_PROP, es.NOME_BREVE AS NOME_AZ_ESEG, "
        "(SELECT tr.NOME_BREVE FROM ANACLIFOR tr WHERE tr.ID = r.AZIENDA_CHE_TRASPORTA "
        "AND tr.ACCOUNT = :ACCOUNT) AS NOME_AZ_TRASP, "
        "dp.NOME_BREVE AS NOME_AZ_DESTIN, vc.NOME_VARIETA, ") +
        queries::splitSum(QStringLiteral("r.SUPERFICIE"), QStringLiteral("SUPERFICIE")) + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("r.QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")) + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("CASE WHEN r.TIPO_RACCOLTA = 'MANUALE' THEN r.QLI_CONSEGNATI ELSE 0 END"),
                 QStringLiteral("QLI_MANUALE")) + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("CASE WHEN r.TIPO_RACCOLTA = 'MECCANICA' THEN r.QLI_CONSEGNATI ELSE 0 END"),
                 QStringLiteral("QLI_MECCANICA")) + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("r.QTA_CONTENITORI"), QStringLiteral("QTA_CONTENITORI")) +
        QStringLiteral(
        ", COUNT(DISTINCT r.PODERE) AS N_POD, COUNT(DISTINCT r.APPEZZAMENTO) AS N_APZ, r.UM_CONTENITORI "
        "FROM RACCOLTA r "
        "JOIN ANACLIFOR es ON es.ID = r.AZIENDA_CHE_ESEGUE AND es.ACCOUNT = :ACCOUNT "
        "JOIN ANACLIFOR dp ON dp.ID = r.DESTINATARIO_PRODOTTO AND dp.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA az ON az.ID = r.AZIENDA_PROPRIETARIA AND az.ACCOUNT = :ACCOUNT "
        "JOIN VARIETA_COLTURA vc ON vc.ID = r.VARIETA_COLTURA AND vc.ACCOUNT = :ACCOUNT "
        "WHERE r.ACCOUNT = :ACCOUNT AND r.APPEZZAMENTO IS NOT NULL");
    // Placed here because the conditions must filter records before they are grouped; after the
    // GROUP BY text they would not be valid.
    appendRegisterFilter(sql, params, f, QStringLiteral("r"), true);
    // Each plain column of the select list has to appear here too. Harvest type and container kind
    // are among them, so a document with manual and mechanical rows takes two lines. Header values
    // are as well, which is why differing notes or babo on records of one document would split it.
    sql += QStringLiteral(
        " GROUP BY r.ACCOUNT, r.ID_DOCUMENTO, r.RAGGRUPPAMENTO, r.AZIENDA_PROPRIETARIA, r.AZIENDA_CHE_ESEGUE, "
        "r.AZIENDA_CHE_TRASPORTA, r.DESTINATARIO_PRODOTTO, r.DISCIPLINARE, r.ANNO_DISCIPLINARE, r.DATA_RACCOLTO, "
        "r.NUMERO_DOC, r.DATA_DOC, r.ORA_DOC, r.GRADI_BABO, r.UM_CONTENITORI, r.NOTE, r.TIPO_RACCOLTA, "
        "r.TIPO_COLTURA, r.VARIETA_COLTURA, r.NOME_FILE_DOC, az.COLORE, az.NOME_BREVE, es.NOME_BREVE, "
        "dp.NOME_BREVE, vc.NOME_VARIETA "
        "ORDER BY r.DATA_DOC DESC, r.NUMERO_DOC DESC, r.ID_DOCUMENTO, r.TIPO_RACCOLTA");
    return sql;
}

NamedQueryDef harvestRegisterDef() {
    // The definition is built from a default filter, so the map is needed just to satisfy the
    // signature and is dropped afterwards.
    QVariantMap none;
    NamedQueryDef d = queries::withAggregates(
        queries::mainQuery(QStringLiteral("SQLRaccoltaSINT"), harvestRegisterSql({}, none)),
        {QueryAggregate::sum(QStringLiteral("SUM_QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")),
         QueryAggregate::avg(QStringLiteral("AVG_GRADI_BABO"), QStringLiteral("GRADI_BABO")),
         QueryAggregate::sum(QStringLiteral("SUM_QLI_MANUALE"), QStringLiteral("QLI_MANUALE")),
         QueryAggregate::sum(QStringLiteral("SUM_QLI_MECCANICA"), QStringLiteral("QLI_MECCANICA"))});
    d.keyField = QStringLiteral("ID_DOCUMENTO");
    d.rowset = 0;
    // The line's yield from its summed litres and quintals, at fetch, the
    // sums joined whole first.
    d.computedFields = {QStringLiteral("RESA_PERC")};
    // The percentage is worked out again from the sums because those of single deliveries cannot
    // be averaged fairly: 7000 litres from 100 quintals and 4000 from 50 give 11000 over 150,
    // about 73.3 litres per quintal, while the mean of 70 and 80 is 75.
    d.compute = [](QSqlRecord& rec) {
        rec.setValue(QStringLiteral("RESA_PERC"),
                     deliveryYieldShown(rec.value(QStringLiteral("QLI_CONSEGNATI")), rec.value(QStringLiteral("RESA_LT"))));
    };
    // Wrapped last, when d already has its compute step, as that step reads QLI_CONSEGNATI and
    // RESA_LT as whole figures.
    return queries::withJoinedSums(d, registerSums(), false);
}

// The year is that of the document date, not of the harvest or the regulation, with 1 January and
// 31 December included. Records without a document date fail the comparison and are left out. A
// number used by several records or documents appears once.
QStringList deliveryNumbersOfYear(int year) {
    QVariantMap b = deliveryAccountBind();
    b.insert(QStringLiteral("DA"), QDate(year, 1, 1));
    b.insert(QStringLiteral("A"), QDate(year, 12, 31));
    QStringList out;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT DISTINCT NUMERO_DOC FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT AND DATA_DOC >= :DA "
                            "AND DATA_DOC <= :A AND NUMERO_DOC IS NOT NULL ORDER BY NUMERO_DOC"),
             b))
        out << r.value(QStringLiteral("NUMERO_DOC")).toString();
    return out;
}

// ---- The documents already entered ----

NamedQueryDef enteredDocumentsDef() {
    // Lists stored rows with their plots added up; as place and farm name are grouped too, a row
    // over two farms takes two lines with the same ID_RIGA. The account is the sole parameter:
    // owner, recipient or place are not filtered here but returned as columns, so a reader can
    // narrow the list without another query.
    NamedQueryDef d = queries::withAggregates(
        queries::mainQuery(
            QStringLiteral("SQLDocRaccolto"),
            QStringLiteral(
                "SELECT r.DATA_DOC, r.DATA_RACCOLTO, r.NUMERO_DOC, r.LUOGO, r.ID_DOCUMENTO, r.ID_RIGA, r.GRADI_BABO, "
                "r.DISCIPLINARE, r.DESTINATARIO_PRODOTTO, r.AZIENDA_PROPRIETARIA, r.NOME_FILE_DOC, r.UM_CONTENITORI, "
                "dp.DENOMINAZIONE AS NOME_DESTINATARIO, az.NOME_BREVE AS NOME_PROPRIETARIO, az.COLORE, "
                "po.NOME AS NOME_PODERE, ") + queries::splitSum(QStringLiteral("r.QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")) +
                QStringLiteral(", ") + queries::splitSum(QStringLiteral("r.RESA_LT"), QStringLiteral("RESA_LT")) +
                QStringLiteral(", ") + queries::splitSum(QStringLiteral("r.RESA_PERC"), QStringLiteral("RESA_PERC")) +
                QStringLiteral(", ") + queries::splitSum(QStringLiteral("r.QTA_CONTENITORI"), QStringLiteral("QTA_CONTENITORI")) +
                QStringLiteral(" FROM RACCOLTA r "
                "JOIN ANACLIFOR dp ON dp.ID = r.DESTINATARIO_PRODOTTO AND dp.ACCOUNT = :ACCOUNT "
                "JOIN PODERE po ON po.ID = r.PODERE AND po.ACCOUNT = :ACCOUNT "
                "JOIN AZIENDA az ON az.ID = r.AZIENDA_PROPRIETARIA AND az.ACCOUNT = :ACCOUNT "
                "WHERE r.ACCOUNT = :ACCOUNT AND r.APPEZZAMENTO IS NOT NULL "
                "GROUP BY r.DATA_DOC, r.DATA_RACCOLTO, r.NUMERO_DOC, r.LUOGO, r.ID_DOCUMENTO, r.ID_RIGA, "
                "r.GRADI_BABO, r.DISCIPLINARE, r.DESTINATARIO_PRODOTTO, r.AZIENDA_PROPRIETARIA, r.NOME_FILE_DOC, "
                "r.UM_CONTENITORI, dp.DENOMINAZIONE, az.NOME_BREVE, az.COLORE, po.NOME "
                "ORDER BY r.DATA_DOC DESC, r.NUMERO_DOC DESC, r.ID_RIGA")),
        {QueryAggregate::sum(QStringLiteral("SUM_QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI"))});
    d.keyField = QStringLiteral("ID_RIGA");
    d.rowset = 0;
    return queries::withJoinedSums(d, enteredDocumentSums(), false);
}

// The entered documents' sums, read in two parts (the lines of a document
// row over several plots are summed whole).
const QStringList& enteredDocumentSums() {
    // Must name the same columns as the four splitSum calls in enteredDocumentsDef, which uses
    // this list to join them.
    static const QStringList s{QStringLiteral("QLI_CONSEGNATI"), QStringLiteral("RESA_LT"), QStringLiteral("RESA_PERC"),
                               QStringLiteral("QTA_CONTENITORI")};
    return s;
}

// ---- The harvest weights ----

namespace {

// Ends inside its WHERE, so callers can append further AND conditions and must add the ordering
// themselves. COALESCE keeps a missing first name or surname from making the joined name null:
// Anna Rossi reads "Anna Ros". The time is cut to hours and minutes, "08:35". Dividing by 100
// turns a quantity of 1200 into 12.00 quintals. Weighings whose user has no operator in the
// account, or whose place is not found, drop out through the joins.
QString appWeightsSelect() {
    return QStringLiteral(
        "SELECT a.ID, CAST(a.DATA_EVENTO AS DATE) AS DATA, "
        "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(24)) FROM 1 FOR 5) AS ORA, a.DATA_EVENTO, "
        "a.TIPO_EVENTO, a.UTENTE, TRIM(COALESCE(op.NOME, '')) || ' ' || SUBSTRING(COALESCE(op.COGNOME, '') FROM 1 FOR 3) "
        "AS NOME, a.LUOGO, lu.NOME_BREVE AS NOME_LUOGO, a.NOTE, a.QUANTITA, "
        "CAST(a.QUANTITA / 100 AS DECIMAL(18,2)) AS QUANTITA_QLI, a.DATA_ELIMINAZIONE "
        "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
        "JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP AND op.ACCOUNT = :ACCOUNT "
        "JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO = 905 AND a.TIPO_LAVORAZIONE = 105 AND a.QUANTITA > 0");
}

} // namespace

// Not limited by year or place, and deleted weighings are included: DATA_ELIMINAZIONE is among the
// columns, so a reader can tell them apart. activeAppWeights starts from the same select but
// leaves them out.
NamedQueryDef appWeightsDef() {
    NamedQueryDef d = queries::mainQuery(QStringLiteral("SQLQtaDaEventi"),
                                         appWeightsSelect() + QStringLiteral(" ORDER BY a.DATA_EVENTO DESC, a.ID DESC"));
    d.rowset = 0;
    return d;
}

// Weighings of one calendar year that have not been deleted. A place of 0 or less means all
// places. The parameter names handed to dateBetween, DA and A, must be the ones bound just below.
QList<QVariantMap> activeAppWeights(int year, qint64 place) {
    QVariantMap b = deliveryAccountBind();
    QString sql = appWeightsSelect() + QStringLiteral(" AND a.DATA_ELIMINAZIONE IS NULL AND ") +
                  events::sql::dateBetween(QStringLiteral("a"), QStringLiteral("DA"), QStringLiteral("A"));
    b.insert(QStringLiteral("DA"), QDate(year, 1, 1));
    b.insert(QStringLiteral("A"), QDate(year, 12, 31));
    if (place > 0) {
        sql += QStringLiteral(" AND a.LUOGO = :LUOGO");
        b.insert(QStringLiteral("LUOGO"), place);
    }
    // Added after the optional place condition, since ORDER BY has to close the statement. The
    // newest comes first, and the id settles the order of weighings with the same time, so
    // repeated reads agree.
    sql += QStringLiteral(" ORDER BY a.DATA_EVENTO DESC, a.ID DESC");
    return DBData::instance().readRows(DbRole::Main, sql, b);
}

void registerDeliveryQueries(DBData& data) {
    using namespace queries;
    // Of the three definitions added here, this is the one given a table and a generator name; it
    // selects plain RACCOLTA records, one per plot. The other two rest on joins, so their lines do
    // not correspond to a bare table record.
    add(data, withAggregates(mainQuery(QStringLiteral("SQLRaccolta"),
                                       QStringLiteral("SELECT * FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT "
                                                      "ORDER BY DATA_DOC DESC, NUMERO_DOC DESC"),
                                       QStringLiteral("RACCOLTA"), QStringLiteral("GEN_RACCOLTA_ID")),
                             {QueryAggregate::sum(QStringLiteral("SUM_QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")),
                              QueryAggregate::avg(QStringLiteral("AVG_GRADI_BABO"), QStringLiteral("GRADI_BABO"))}));
    add(data, harvestRegisterDef());
    add(data, appWeightsDef());
}

} // namespace orv::harvest
