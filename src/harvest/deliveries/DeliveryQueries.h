#pragma once
// The harvest deliveries (RACCOLTA): one record per plot of each row of
// each delivery document. This file is the only writer of the table: a row
// is added, replaced or deleted, a document's header rewritten, its file
// name set or cleared and the whole document deleted, each in one unit of
// work. It also holds the reads of the delivery editor, of the harvest
// register and of the harvest weights sent from the app. Every statement
// is restricted to the current account and every value is bound.
#include "harvest/deliveries/DeliveryRules.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace orv::harvest {

// The header of a delivery document, repeated on each of its records.
struct DeliveryHeader {
    qint64 documentId = 0;
    QString grouping;                 // RAGGRUPPAMENTO
    qint64 owner = 0, harvester = 0, transporter = 0, recipient = 0;
    qint64 regulation = 0;            // the regulation's group id
    int year = 0;                     // ANNO_DISCIPLINARE (written with each row)
    qint64 crop = 0, variety = 0;
    QDate harvestDate, docDate;
    QString number, time, note;
    QVariant babo;                    // a Decimal's variant, or null
    QVariant fileName;                // NOME_FILE_DOC, or null
};

// A row as it is written: the harvest type, the containers' kind and the
// plots (in list order) with the typed quantities.
struct DeliveryRowInput {
    QString harvestType;              // "MECCANICA" or "MANUALE"
    QString containerKind;            // empty: null
    QList<qint64> plots;
    DeliveryAmounts typed;
};

QString deliveryZeroSurfaceText();

// Adds a row to the document in one unit of work; its new row id. Throws
// DbError (also for plots that are not the account's and for several plots
// without surface); nothing is kept then.
qint64 insertDeliveryRow(const DeliveryHeader& h, const DeliveryRowInput& row);
// Replaces a row (deleted and written again under a new row id) in one unit
// of work: a failure keeps the old row.
qint64 replaceDeliveryRow(qint64 oldRow, const DeliveryHeader& h, const DeliveryRowInput& row);
// Deletes a row's records; how many went.
int deleteDeliveryRow(qint64 row);
// Rewrites the header columns on every record of the document.
int rewriteDeliveryHeader(const DeliveryHeader& h);
// Sets (or with a null name clears) the file name on the document's records.
int setDeliveryFile(qint64 documentId, const QVariant& fileName);
// Deletes every record of the document; how many went.
int deleteDeliveryDocument(qint64 documentId);

// A record of the account with the same owner, harvester, harvest date,
// harvest type, regulation, number and exactly this quantity.
bool deliveryDuplicate(const DeliveryHeader& h, const QString& harvestType, const Decimal& quintals);
// The header of the document's first record; nullopt when the account has
// no record of it.
std::optional<DeliveryHeader> deliveryHeader(qint64 documentId);

// One line of the current document: the records of one row (one farm).
struct DeliveryLine {
    qint64 documentId = 0, row = 0, place = 0, farm = 0;
    QString farmName, plotIds, harvestType;   // harvestType: "MEC" / "MAN"
    QVariant fileName, containerKind;
    // As stored: a figure past what the program computes with is kept whole
    // and never written back (DeliveryLogic refuses a change of its line).
    db::StoredFigure litres, percent, containers, quintals;
};
QList<DeliveryLine> deliveryLines(qint64 documentId);

// A line's yield percent from its stored quintals and litres, for a list or
// a print; the lists' "troppo grande" where either is past what the program
// computes with.
QVariant deliveryYieldShown(const QVariant& quintals, const QVariant& litres);

// The distinct places (short names), farms and plots of a row's or a
// document's records with a plot.
struct PlaceSummary {
    QStringList places, farms, plots;
    bool isEmpty() const { return places.isEmpty() && farms.isEmpty() && plots.isEmpty(); }
};
PlaceSummary rowPlaceSummary(qint64 row);
PlaceSummary documentPlaceSummary(qint64 documentId);

// The regulation groups of a year, crop type and variety: id and
// "NOME ANNO".
QList<QPair<qint64, QString>> deliveryRegulations(int year, qint64 crop, qint64 variety);
// The owner's farms that have plots of the crop type and variety.
QList<QPair<qint64, QString>> deliveryFarms(qint64 owner, qint64 crop, qint64 variety);
// The farm's plots of the variety: id, name, planting year (or null), by name.
QList<QVariantList> deliveryFarmPlots(qint64 farm, qint64 variety);
// The place of a farm (0 when none).
qint64 farmPlace(qint64 farm);

// ---- The harvest register ----
struct HarvestRegisterFilter {
    QDate from, to;
    qint64 owner = 0, place = 0, crop = 0, variety = 0, regulation = 0, recipient = 0;
    QString number;
};
// The register's statement: one line per document, harvest type and
// container kind (litres and percentage are summed; "Resa %" is the line's
// litres × kYieldFactor ÷ quintals), filter values put into params.
QString harvestRegisterSql(const HarvestRegisterFilter& f, QVariantMap& params);
// The filter's conditions on the delivery rows of alias (a constant of the caller's
// statement), values put into params; crop and variety only when withCrop.
void appendRegisterFilter(QString& sql, QVariantMap& params, const HarvestRegisterFilter& f, const QString& alias,
                          bool withCrop);
// The register's query (SQLRaccoltaSINT), read whole, with its totals.
NamedQueryDef harvestRegisterDef();
// The document numbers of a year's deliveries, sorted.
QStringList deliveryNumbersOfYear(int year);

// ---- The documents already entered (editor panel) ----
// SQLDocRaccolto of the editor: one line per document row within one place.
NamedQueryDef enteredDocumentsDef();
// Its sums, which its statement gives in two parts (queries::splitSum): a
// reader of its rows joins them (queries::joinSums).
const QStringList& enteredDocumentSums();

// ---- The harvest weights from the app ----
// The list of harvest weights (SQLQtaDaEventi): every year, active and
// cancelled.
NamedQueryDef appWeightsDef();
// The active weighings of a year, of one place when place > 0, newest first.
QList<QVariantMap> activeAppWeights(int year, qint64 place);

// SQLRaccolta, SQLRaccoltaSINT and SQLQtaDaEventi into the harvest family.
void registerDeliveryQueries(DBData& data);

} // namespace orv::harvest
