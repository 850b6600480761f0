#pragma once
// The field notebook of one company and one crop for the register tab's
// period: plant-protection treatments, fertilisations or copper, printed
// through "Qdc.rtm", "QdcFertilizzanti.rtm" or "QdcRame.rtm", or written as
// a ";" file in Tmp with the company's sites and licensed operators. The
// register tab's print menu calls stampaQDC; the pieces are here for tests.
#include "notebook/editor/TreatmentRows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orv::reports {
class MemoryRows;
}

namespace orv::notebook {

enum class QdcVariant { Fito, Ferti, Rame };

// "FITO;PDF", "RAME;EXCEL", "FERTI" (no output: PDF).
struct QdcMode {
    QdcVariant variant = QdcVariant::Fito;
    bool excel = false;
    static QdcMode parse(const QString& modo);
};
// "FITO", "FERTI", "RAME".
QString variantName(QdcVariant v);
// "Qdc.rtm", "QdcFertilizzanti.rtm", "QdcRame.rtm".
QString qdcTemplate(QdcVariant v);

// What the print takes from the register tab's filter.
struct QdcFilter {
    QDate from, to;
    std::optional<qint64> company, crop, operatorId, place;
    QString pest;
    std::optional<ProductKey> product;
    QString companyText, cropText;   // as the lookups show them (file name)
};

struct HarvestDays {
    QDate start, end;   // null: not given
};

// The error text when the company or the crop is missing; empty when both
// are there.
QString qdcMissingText(const QdcFilter& f);
// The harvest days of the year: the recorded harvest, or asked (proposed 1
// and 30 September; a cancelled question keeps the proposal, an empty start
// leaves both empty). nullopt after "Data NON VALIDA ": the print stops.
std::optional<HarvestDays> qdcHarvestDays(int year);

// What the print and the file read, with their computed columns.
struct QdcData {
    QString title;                                 // " da Data dd.mm.yyyy a Data dd.mm.yyyy"
    HarvestDays harvest;
    std::shared_ptr<reports::MemoryRows> rows;     // SQLQDC
    std::shared_ptr<reports::MemoryRows> sites;    // SQLPoderIQDC
    std::shared_ptr<reports::MemoryRows> operators;// SQLOpeQDC
    std::shared_ptr<reports::MemoryRows> copper;   // SQLRame (RAME only)
};
// Throws DbError. Needs company and crop.
QdcData readQdc(QdcVariant v, const QdcFilter& f, const HarvestDays& harvest);

// The lines of the file in their order. company: the AZIENDA record;
// totals: the product totals (FITO and FERTI).
QStringList qdcFileLines(QdcVariant v, const QdcFilter& f, const QdcData& d, const QVariantMap& company,
                         const reports::MemoryRows* totals);
// Tmp/<company>_<crop>_<variant>_<from>_<to>.csv, a safe name inside Tmp.
QString qdcFilePath(QdcVariant v, const QdcFilter& f);

enum class QdcOutcome { Stopped, NoRows, Printed, Written, Failed };
// The whole routine of the print menu. progress receives the texts of
// lbInfoStQDC. The PDF goes through the report ppQDC (its device decides
// preview, printer or file); the file is written whole into a temporary
// file and put in place when complete, then the open question is asked.
QdcOutcome stampaQDC(const QString& modo, const QdcFilter& f, QWidget* owner = nullptr,
                     const std::function<void(const QString&)>& progress = {});

// ---- Cost reports ------------------------------------------------------------

enum class CostKind { Sintetico, ConDettaglio, Totali };
// "TrattamentiCostiSintetico.rtm", "TrattamentiCostiConDettProdotti.rtm", "TrattamentiCostiSINT2.rtm".
QString costTemplate(CostKind k);
// "Da Data d1 a Data d2" + "     Azienda X" / "    TUTTE LE AZIENDE" + "    Luogo Y" / "    TUTTI I LUOGHI".
QString costTitle(const QDate& from, const QDate& to, const QString& companyText, const QString& placeText);
// The rows of a cost report (company and place: none when not chosen).
std::shared_ptr<reports::MemoryRows> costRows(CostKind k, const QDate& from, const QDate& to,
                                              std::optional<qint64> company, std::optional<qint64> place,
                                              const QString& title);
// Reads the rows and prints them through ppFitoAppo; false when nothing was printed.
bool stampaCosti(CostKind k, const QDate& from, const QDate& to, std::optional<qint64> company,
                 const QString& companyText, std::optional<qint64> place, const QString& placeText,
                 QWidget* owner = nullptr);

} // namespace orv::notebook
