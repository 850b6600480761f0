#pragma once
// A planned work: one row of LAVORAZIONI_PROG per planned day, the rows of
// one work sharing a grouping code. What the planned-work editor checks,
// computes and writes, without a screen.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orv::workforce::ops {

struct PlannedWorkEntry {
    QString code;                 // RAGGRUPPAMENTO
    qint64 executing = 0;         // AZIENDA_CHE_ESEGUE
    qint64 companyWhere = 0;      // AZIENDA
    qint64 crop = 0;              // TIPO_COLTURA
    qint64 workType = 0;          // TIPOLAVO
    qint64 operatore = 0;         // OPERATORE_IDS
    qint64 implement = 0;         // ATTREZZATURA_IDS, 0 = none
    qint64 tractor = 0;           // TRATTRICE_IDS, 0 = none
    QString team;                 // NOME_SQUADRA
    QString note;
    QDate from, to;
    QList<qint64> farms;          // the checked farms
    QStringList farmNames;        // their texts as listed
    int listedFarms = 0;          // every farm of the list
    Decimal surface, rowLength;   // as shown
};

// "- Azienda che Esegue i Lavori\r\n" ...: the missing items, empty when none.
QString plannedMissingItems(const PlannedWorkEntry& e);
inline const char* kPlannedMissingHead = "Attenzione, ci sono delle informazioni mancanti \r\n";
inline const char* kPlannedNoFarms = "NON hai INSERITO quali PODERI vuoi Lavorare";
inline const char* kPlannedNotFound = "Lavorazione NON Trovata";
inline const char* kPlannedBadPeriod = "Data incongruente";

// The period after closing a date picker: the end follows a start moved past
// it; an end moved before the start is refused (both today, one day).
struct PlannedPeriod {
    QDate from, to;
    int days = 1;
    bool refused = false;         // "Data incongruente"
};
PlannedPeriod plannedPeriod(const QDate& from, const QDate& to, bool startChanged, const QDate& today);

// "TUTTI-n-n" / "PARZIALE-n-t" and "TUTTI I PODERI" or the names joined.
QString plannedAllFarms(int checked, int listed);
QString plannedFarmNames(const QStringList& names, int listed);

// Planted surface of the crop on the farms (m²), and the length of their vine
// rows (m), worked out from the surface at 3070 m per hectare when none is
// recorded. Both 0 without crop or farms.
Decimal plannedSurface(qint64 crop, const QList<qint64>& farms);
Decimal plannedRowLength(const QList<qint64>& farms, const Decimal& surface);

// The caption of the farm list, which names the lists made from it.
inline const char* kPlannedFarmsCaption = "DOVE VOGLIO EFFETTUARE IL LAVORO";
// The refusal of the first list of a work (plots, farms, farm names, places,
// as stored) that its column cannot hold, naming the work and the list; empty
// when all fit.
QString plannedListsOverlong(const QString& code, const QString& places, const QString& farms, const QString& farmNames,
                             const QString& plots);

// A new grouping code "L00<n>".
QString newPlannedCode();

// Replaces every row of the entry's code by one row per day of its period, in
// one transaction: on any failure the old rows stay. Throws DbError; a missing
// item or no farm throws std::invalid_argument with the message to show.
void savePlannedWork(const PlannedWorkEntry& e);

// The stored group of a code; false when there is none.
bool loadPlannedWork(const QString& code, PlannedWorkEntry& e);

} // namespace orv::workforce::ops
