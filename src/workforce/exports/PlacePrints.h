#pragma once
// Two prints of the workforce console that spread the operators' hours over
// the land: the distribution by company, place, month and work type with
// running totals ("OrePodere.rtm"), and the incidence per hectare, which
// shares each place's cost among its farms by their vine surface
// ("IncidenzaLavoHA.rtm"). The rows are built from plain values, so tests
// drive them without a database.
#include "Attendance.h"

#include "base/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::workforce {

// One hours row as both prints read it; place 0 when the row names none.
struct PlaceHours {
    qint64 company = 0;               // the company of the print's mode
    QString companyShort, companyName;
    qint64 place = 0;
    QString placeName, work;
    QDate day;
    int minutes = 0;
    Decimal cost, pay;
    bool absence = false;             // wage fund, sickness, holidays
};

// A farm of the account with the vine surface of its plots (square metres).
struct FarmSurface {
    qint64 id = 0, place = 0;
    QString name;
    Decimal surface;
};

// Whole hours, ":" and two-digit minutes: 485 minutes read "8:05".
QString hoursText(int minutes);

// The distribution rows: one per company, place, month and work type of the
// worked rows, with the totals of the company and place in the month, of the
// company and place, of the company and of the whole selection, which count
// every row including absences.
QList<QVariantMap> distributionRows(const QList<PlaceHours>& rows, const QString& subtitle);

// The incidence rows: one per company, work type and farm with vine surface;
// the place's cost and pay over the place's whole vine surface, shared by
// the farm's own surface, and per hectare of the place.
QList<QVariantMap> incidenceRows(const QList<PlaceHours>& rows, const QList<FarmSurface>& farms,
                                 const QHash<qint64, Decimal>& placeSurface, const QString& subtitle);

// The hours rows of the selection; the company is the operator's one when
// operatorsCompany, else the one where the work was done.
QList<PlaceHours> loadPlaceHours(const HoursSelection& s, bool operatorsCompany);
// The farms of the account with their vine surface, and the surface per place.
QList<FarmSurface> loadFarmSurfaces(QHash<qint64, Decimal>& placeSurface);

// The prints: mode "AZIENDA DOVE", "BOH" (distribution) or "AZIENDA TERZISTA"
// (incidence). Without rows: "Nessun record Rilevato" and false.
bool StampaDistibuzionesuPodere(const HoursSelection& s, const QString& modo, QWidget* parent = nullptr);
bool StampaIncidenza(const HoursSelection& s, const QString& modo, QWidget* parent = nullptr);

} // namespace orv::workforce
