#pragma once
// The harvest window's prints besides the yield check: the productive
// capacity of the regulations (stampaDisciplinare, "RIEPILOGO", "PODERE",
// "APPEZZAMENTO") and the summaries of the delivery documents
// (StampaDocRaccolto, "SOLO DOC", "CON NOTE", "CON DISCIPLINARE"). Every
// statement is restricted to the current account and every value is bound;
// the reduced quantities and values, the yields and the plot and farm names
// are computed here.
#include "harvest/deliveries/DeliveryQueries.h"
#include "harvest/regulations/RegulationQueries.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::harvest {

// ---- Productive capacity ----
// The statement of a kind, its values into params.
QString capacitySql(const QString& kind, const RegulationFilter& f, QVariantMap& params);
// A line with its reduced figures: QLI_PRODUCIBILI_TOT, QLI_RIDUZIONE_A_DELTA,
// EURO_PRODUCIBILI_TOT, EURO_RIDUZIONE_A_DELTA.
QVariantMap capacityLine(const QVariantMap& raw);
// The lines of a kind. Throws DbError.
QList<QVariantMap> capacityRows(const QString& kind, const RegulationFilter& f);
// "ReseDaDisciplinare.rtm", "ReseDisciplinarePodere.rtm", "ReseDaDisciplinareApz.rtm".
QString capacityTemplate(const QString& kind);
// Prints through ppDisciplinare, an empty selection too. True when printed.
bool stampaDisciplinare(const QString& kind, const RegulationFilter& f, QWidget* parent = nullptr);

// ---- Delivery documents ----
// One line per recipient, regulation and document (number, date, time,
// containers' kind, Babo and note) of the period; the crop and variety of
// the filter do not apply, records without a plot are included.
QString documentsPrintSql(const HarvestRegisterFilter& f, QVariantMap& params);
// The lines with RESA_PERC (the line's litres × kYieldFactor ÷ quintals),
// NOME_APZ and NOME_POD (the distinct names of the line's plots and farms,
// joined by a carriage return). Throws DbError.
QList<QVariantMap> documentsPrintRows(const HarvestRegisterFilter& f);
// The layout of a kind: "DocumentiRaccolta.rtm" for "SOLO DOC",
// "DocumentiRaccoltaConDisciplinare.rtm" for "CON DISCIPLINARE",
// "DocRaccoltaConDisciplinareeNote.rtm" for any other.
QString documentsTemplate(const QString& kind);
// Prints through ppDocRaccolto; "Nessun record Rilevato" without lines.
bool StampaDocRaccolto(const QString& kind, const HarvestRegisterFilter& f, QWidget* parent = nullptr);
inline QString documentsNoRowsText() { return QStringLiteral("Nessun record Rilevato"); }

} // namespace orv::harvest
