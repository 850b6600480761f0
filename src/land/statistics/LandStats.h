#pragma once
#include "base/Decimal.h"
#include "data/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The land statistics and surface summaries, without a screen: the bar
// chart of surfaces per place driven by the browser's filter panel, the
// summary line under the registers and the filters of the surface prints.
namespace orv::reports {
struct SuperficiFilter;
}

namespace orv::land {

struct BrowserFilter;
struct LandFilter;

// What the statistics, the summary and the surface prints read of the
// filter panel: each choice optional, values bound in every statement.
struct LandStatsFilter {
    std::optional<qint64> company, place, farm, plot, crop, variety;
    QString municipality;   // national code of the municipality (COD_NAZIONALE_COMUNE)
    enum class Activity { All, Active, Inactive } activity = Activity::All;
    QDate dataRif;          // reference date of "Attivi" / "NON Attivi"
};
LandStatsFilter statsFilter(const BrowserFilter& f, const QDate& dataRif);

// The summary's filter (and that of the per-municipality summary, which
// reads only activity, company, municipality and crop).
LandFilter summaryFilter(const LandStatsFilter& f);
LandFilter companiesSummaryFilter(const LandStatsFilter& f);
// The surface prints' filter, with the filter described under the title.
reports::SuperficiFilter superficiFilter(const LandStatsFilter& f, const QString& description);

// One bar group of the chart: a place with plots.
struct StatRow {
    QString nomeBreve;
    int prog = 0;             // position of the bars: 1, 2, 3 ... in the statement's order
    Decimal mqVitati, mqCatastale, mqLiberi;
    qint64 nCeppi = 0, nVarieta = 0;
};

class LandStatsLogic {
public:
    static constexpr int kBarsPerPage = 12;
    static QString title() { return QStringLiteral("RIEPILOGO SUPERFICI"); }
    static QStringList seriesNames() {
        return {QStringLiteral("Mq Coltivati"), QStringLiteral("Mq Liberi"), QStringLiteral("N.Ceppi")};
    }
    static QString noRecords() { return QStringLiteral("Nessun record Trovato."); }

    // The chart's statement: one row per place with plots, its values bound.
    static QString statement(const LandStatsFilter& f, QVariantMap& binds);
    // "RIEPILOGO SUPERFICI MQ   LUOGO :   TUTTI   AZIENDE :   TUTTE ..."
    // with the names of the chosen records.
    static QString subtitle(const LandStatsFilter& f);

    // Reads the chart (attivaChart). A failing statement leaves no bars and
    // its Italian message in status(); it throws nothing.
    void refresh(const LandStatsFilter& f);

    const QList<StatRow>& rows() const { return m_rows; }
    bool hasRows() const { return !m_rows.isEmpty(); }
    QString subtitleText() const { return m_subtitle; }
    // "..." with rows, "Nessun record Trovato." without, or the error.
    QString status() const { return m_status; }
    bool failed() const { return m_failed; }

    // Pages of 12 bar groups.
    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);   // clamped
    QList<StatRow> pageRows() const;
    QString pageText() const;   // "Pagina 1 di 2"

    // The series shown: "Mq Coltivati" at start; the choice survives a refresh.
    bool seriesVisible(int series) const { return series >= 0 && series < 3 && m_visible[series]; }
    void setSeriesVisible(int series, bool on);
    // The value of a series for a row, and the tip shown on its bar.
    static Decimal seriesValue(const StatRow& r, int series);
    static QString valueTip(const StatRow& r, int series);

private:
    QList<StatRow> m_rows;
    QString m_subtitle, m_status = QStringLiteral("...");
    bool m_failed = false;
    int m_page = 0;
    bool m_visible[3] = {true, false, false};
};

// ---- Summary line ---------------------------------------------------------------

// The counts of the listed rows that the summary line starts with, for
// each of "LUOGHI", "PODERI" and "APPEZZAMENTI" that the summary title
// names: "(3) ". Then the surfaces and vines of the summary.
QString riepilogoLine(const QString& summaryTitle, int luoghi, int poderi, int appezzamenti,
                      const Decimal& catastale, const Decimal& coltivata, qint64 ceppi);

} // namespace orv::land
