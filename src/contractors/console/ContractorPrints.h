#pragma once
// The prints and the works file of the contractors console. Each print reads
// the contractor works (LAVORAZIONI) of one tab's filters, shapes the rows
// its layout reads and hands them to the query SQLOreTerzi of the report
// ppOreTerzi. The shaping works on plain rows, so tests drive it without a
// database.
#include "base/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QLabel;
class QWidget;

namespace orv::contractors {

// The filters of one console tab; 0 means "any". The texts are the combo
// boxes' texts, written into the works file's name and title.
struct TerziFilter {
    qint64 aziendaDove = 0, aziendaChe = 0, tipoLavo = 0;
    QDate from, to;
    QString aziendaDoveText, aziendaCheText, tipoLavoText;
};

// Which works a mode takes: "HA" modes the per-unit ones (no daily hours),
// "ORA" modes the hourly ones, the others both.
enum class WorkKind { All, Hourly, PerUnit };
WorkKind workKindOfMode(const QString& mode);

// The conditions of the filter and of the kind on the works table of alias,
// each beginning with " AND ", with their values bound.
QString filterConditions(const TerziFilter& f, WorkKind kind, const QString& alias, QVariantMap& binds);

// The works of the account under the filter and kind, with NOME_LUOGO,
// NOME_LUOGO_FULL, LAVORAZIONE, NOME_AZ_DOVE (full name, capitals),
// NOME_AZ_DOVE_BREVE, NOME_AZ_DA_ADD (charged company, capitals),
// NOME_AZ_CHE (contractor's short name, capitals), MESE, Anno, TIPO_COSTO.
// onlyCharged keeps the works that name a company to charge.
QList<QVariantMap> workRows(const TerziFilter& f, WorkKind kind, bool onlyCharged = false);

// The month's name, the year and "HA"/"ORE" added to a read row.
void addDerivedColumns(QVariantMap& row);

// Orders of the detail print: hourly by contractor, day and start; the
// others by contractor, day, place and work type.
void sortForDetail(QList<QVariantMap>& rows, bool hourly);

// Month sums of the hourly works per company where and contractor.
QList<QVariantMap> summaryRows(const QList<QVariantMap>& rows, const QString& tipoLavoText);
// Day sums per contractor, persons, all-persons time and day.
QList<QVariantMap> dayTotalRows(const QList<QVariantMap>& rows, const QString& tipoLavoText);
// Month costs per contractor, place and work type.
QList<QVariantMap> distributionRows(const QList<QVariantMap>& rows, const QString& titolo);
// Cost per hectare per company where, work type and place; a place counts
// only with unsold vine surface (square metres in placeSurface) above 0.
QList<QVariantMap> incidenceRows(const QList<QVariantMap>& rows, const QHash<qint64, Decimal>& placeSurface,
                                 const QString& titolo);
// The unsold vine surface of each place of the account.
QHash<qint64, Decimal> unsoldSurfaceOfPlaces();

// The works file: its name suffix, its name and its lines (no line ends).
QString exportSuffix(const TerziFilter& f);
QString exportName(const QDate& from, const QString& suffix);   // "Prospetto_Lavorazioni_2024 mag ....csv"
// progress, when given, hears each row's number and the row count.
QStringList exportLines(const QList<QVariantMap>& rows, const QString& suffix,
                        const std::function<void(int row, int rows)>& progress = {});

struct TerziOutcome {
    QString path;      // the file written
    QString message;   // "Nessun record Rilevato" or why nothing came out
    bool printed = false;
    QString status() const {
        return message == QLatin1String("Nessun record Rilevato") ? QStringLiteral("Nessun record Trovato.")
                                                                  : QStringLiteral("...");
    }
};

// The rows printed through ppOreTerzi with the layout.
TerziOutcome printOnOreTerzi(const QList<QVariantMap>& rows, const QString& layout, QWidget* parent = nullptr);

// The console's prints; f is the filter of the tab of the mode.
// "ESTESO TOTALE", "SINTETICO ORA", "ESTESO ORA", "ESTESO HA".
TerziOutcome StampaOre(const TerziFilter& f, const QString& mode, QWidget* parent = nullptr);
// "CHE ESEGUONO".
TerziOutcome StampaOreAziende(const TerziFilter& f, const QString& mode, QWidget* parent = nullptr);
TerziOutcome OreTotaliORA(const TerziFilter& f, QWidget* parent = nullptr);
// "PODERE TOTALE", "PODERE ORA", "PODERE HA".
TerziOutcome StampaDistibuzionesuPodere(const TerziFilter& f, const QString& mode, QWidget* parent = nullptr);
// "INCIDENZA TOTALE", "INCIDENZA ORA", "INCIDENZA HA".
TerziOutcome StampaIncidenza(const TerziFilter& f, const QString& mode, QWidget* parent = nullptr);
// "DETTAGLIO": the works file in Tmp. The label, when given, shows the
// progress ("12 di 300") and "...." once the lines are made.
TerziOutcome EsportaLavoTER(const TerziFilter& f, const QString& mode, QLabel* lbInfoExc = nullptr);

} // namespace orv::contractors
