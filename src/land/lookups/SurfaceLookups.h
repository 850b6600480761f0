#pragma once
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QLabel;
class QListWidget;
class QTextEdit;

// Surfaces of a selection of plots (square metres) and the textual surface
// summaries of the account's land. Every statement is restricted to the
// current account; ids come as validated lists and reach the statements as
// bound values. ResHA_0 is the value returned when nothing is selected or
// found ("0" when empty).
namespace orv::land {

// Planted ("TUTTE", also for an empty kind), buffer ("BUFFER") or planted
// minus buffer ("NO BUFFER") surface of the checked plots of clb (item
// objects "id;...") or, without clb, of the ids of idsAppezzaList; any other
// kind gives ResHA_0. No date rule: the chosen plots count as chosen.
Decimal getArea_OBJ(const QString& idColtura, const QString& idAzienda, const QString& ResHA_0,
                    const QListWidget* clb, const QString& idsAppezzaList, const QString& tipoSuperficie);

// Planted surface of the checked plots by age of planting against AnnoRif
// (the current year when empty): planted that year (Mq0), the year before
// (Mq1), earlier (Mq2) and all of them (MqT). Plots without a planting year
// or planted after AnnoRif count nowhere. Returns ResHA_0.
Decimal getArea_0_1_2_TOT_OBJ(const QString& idColtura, const QString& idVarieta, const QString& idAzienda,
                              const QString& ResHA_0, const QString& AnnoRif, const QListWidget* clb, Decimal& Mq0,
                              Decimal& Mq1, Decimal& Mq2, Decimal& MqT);

// Surface of the plots counting at datadiRif, of the checked items of clb
// (item texts "id-name"; with clb and nothing checked: ResHA_0 without a
// statement). The crop's SUPERFICIE_CAT_VIT_NO "CATASTALE" sums the
// cadastral surface (no buffer is subtracted from it); otherwise
// tipoSuperficie "BUFFER", "NO BUFFER" or the planted surface.
Decimal getArea(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0, const QListWidget* clb,
                const QString& tipoSuperficie, const QDate& datadiRif);

// What getArea(crop, company, ResHA_0, no list, planted surface, day) gives,
// for any day, from the plots of the crop and company read once: for a pass
// that asks for the same crop and company on many days. Throws DbError.
class CropAreaOnDays {
public:
    CropAreaOnDays(qint64 crop, qint64 company);
    Decimal on(const QDate& day, const QString& ResHA_0) const;

private:
    struct Plot {
        QDate from, to;   // DATA_ATTIVAZIONE, DATA_VENDITA
        QVariant m2;      // the planted or, for a cadastral crop, the cadastral surface
    };
    QList<Plot> m_plots;
};

// Estimated length of vine rows for a planted area: metres of row per
// square metre of the account's rows (of the companies and crop given)
// times AreaSel. ResHA_0 when there is no row area.
Decimal getFilariLength(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0,
                        const QListWidget* clb, const Decimal& AreaSel);

// ---- Summaries ---------------------------------------------------------------

// Which plots a summary covers; every part is optional and bound.
struct LandFilter {
    QList<qint64> aziende, luoghi, poderi, appezzamenti;
    QString comune;                      // the plots' municipality (LOCALITA)
    QString codComune;                   // the plots' municipality by national code
    std::optional<qint64> coltura;       // crop type
    std::optional<qint64> varieta;       // regulation variety
    enum class State { All, Active, Inactive } stato = State::All;
    QDate dataRif;                       // for Active / Inactive
};

struct CompanySummary {
    qint64 aziende = 0, luoghi = 0, poderi = 0, appezzamenti = 0, varietaDisc = 0, varietaSpec = 0;
    qint64 nFilari = 0, nCeppi = 0;
    Decimal mqCatastale, mqColtivati, mqNonColtivati, mlFilari;
    // A sum the program cannot compute with (a surface past its range, the
    // metres of rows past what it holds): the summary is refused naming it,
    // and no figure above is shown in its place.
    QString refused;
};
CompanySummary companySummary(const LandFilter& filtro);

// One line of a coloured summary.
struct SummaryLine {
    QString text;
    QColor color;
    bool bold = false;
};

QList<SummaryLine> riepilogoAziendeLines(const CompanySummary& s);
// "Catastale mq ...  -  Coltivata mq ...  -  NON Coltivata mq ...  -  N. Ceppi ..."
QString totalCaption(const Decimal& catastale, const Decimal& coltivata, qint64 ceppi);

// Writes the summary of the filtered plots into reAziendaTutte and, when
// given, the one-line total into eRiepilogo.
void riepilogoAziende(QTextEdit* reAziendaTutte, const LandFilter& Filtro, QLabel* eRiepilogo = nullptr);

// Surfaces per company and municipality of the filtered plots.
struct SupComunaleResult {
    QList<SummaryLine> lines;
    Decimal catastale, coltivata;
    qint64 ceppi = 0;
};
SupComunaleResult superficiPerComuneLines(const LandFilter& filtro);
void supericiPerComune(QTextEdit* reAziendaTutte, const LandFilter& Filtro, QLabel* eRiepilogo = nullptr);

// Writes lines into a rich text edit (cleared first).
void writeSummary(QTextEdit* edit, const QList<SummaryLine>& lines);

} // namespace orv::land
