/*
 * Fills combo boxes with places and stations in two forms that must not be mixed. The lists made
 * through FillCB2TableRes2Field() carry the id in the item text, to be read back with itemId();
 * fillPlaces() and fillStations() show a bare name and keep the id as item data. Both station
 * lists use activeDevicesOf(), so they offer the same devices in the same order.
 */
#include "monitoring/weather/StationLists.h"

#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>

namespace orv::monitoring {

// Only the part before the first hyphen counts: "0012-Campo-Nord" gives 12. A blank item does not
// parse and gives 0.
qint64 itemId(const QString& itemText) {
    bool ok = false;
    const qint64 id = itemText.section(QLatin1Char('-'), 0, 0).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

namespace {

ListSource activeDevicesOf(qint64 placeId) {
    return ListSource(QStringLiteral("HARDWARE"))
        .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
        .where(Where().eq(QStringLiteral("ATTIVO"), QStringLiteral("TRUE")).eq(QStringLiteral("LUOGO"), placeId))
        .orderBy(QStringLiteral("DESCRIZIONE"));
}

// Rows must bring the id first and the text second. The blank item goes in before the query runs,
// so a query that throws leaves just that item.
void fillIdText(QComboBox* cb, const ListSource& src) {
    cb->clear();
    cb->addItem(QString(), 0);
    for (const QVariantList& r : src.rows())
        cb->addItem(r.value(1).toString(), r.value(0));
}

} // namespace

void fillPlacesWithDevices(QComboBox* cb) {
    cb->clear();
    FillCB2TableRes2Field(cb,
                          ListSource(QStringLiteral("LUOGO"), QStringLiteral("l"))
                              .columns(QStringLiteral("l.ID"), QStringLiteral("l.NOME"))
                              .join(QStringLiteral("HARDWARE"), QStringLiteral("h"),
                                    Where()
                                        .eqColumn(QStringLiteral("h.LUOGO"), QStringLiteral("l.ID"))
                                        .eq(QStringLiteral("h.ATTIVO"), QStringLiteral("TRUE")))
                              .orderBy(QStringLiteral("l.NOME")),
                          AutoSelect::NoSelect);
}

void fillActiveDevices(QComboBox* cb, qint64 placeId) {
    cb->clear();
    cb->setCurrentText(QString());
    if (placeId <= 0)
        return;
    FillCB2TableRes2Field(cb, activeDevicesOf(placeId), AutoSelect::NoSelect);
}

void fillPlaces(QComboBox* cb) {
    fillIdText(cb, ListSource(QStringLiteral("LUOGO"))
                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                       .orderBy(QStringLiteral("NOME_BREVE")));
}

void fillStations(QComboBox* cb, qint64 placeId) {
    cb->clear();
    cb->addItem(QString(), 0);
    // Unlike fillActiveDevices(), this keeps the blank item when no place is given, so the current
    // data still reads as id 0.
    if (placeId <= 0)
        return;
    for (const QVariantList& r : activeDevicesOf(placeId).rows())
        cb->addItem(r.value(1).toString(), r.value(0));
}

// The padding must match stationTag(), which adds the hyphens; 12 gives "00012".
QString stationNumber(qint64 hardwareId) { return QStringLiteral("%1").arg(hardwareId, 5, 10, QLatin1Char('0')); }

} // namespace orv::monitoring
