// The equipment statistics' chart pages and bar panes (EquipmentStatsLogic,
// behind the equipment statistics window).
#include "registries/statistics/EquipmentStats.h"
#include "registries/statistics/EquipmentStatsInternal.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QSqlQuery>

#include <map>
#include <memory>

namespace orv::registries {

using namespace statsview;

// ---- The chart ----------------------------------------------------------------------------------

QString EquipmentStatsLogic::valueText(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const ChartRow& r = m_rows[row];
    return isHoursBar(barKind(r.nomech)) ? hoursText(minutesOf(r.valore)) : ftos(r.valore);
}

QColor EquipmentStatsLogic::labelColour(int row, bool firstPage) const {
    if (row < 0 || row >= m_rows.size())
        return statcolours::lime;
    const QString& n = m_rows[row].nomech;
    if (m_maintenance && firstPage) {
        if (n.contains(QStringLiteral("€ TOT")))
            return statcolours::red;
        if (n.contains(QLatin1String("INTERNE")))
            return statcolours::chartreuse;
        if (n.contains(QLatin1String("ESTERNE")))
            return statcolours::aquamarine;
        if (n.contains(QStringLiteral("COSTO ORA €")))
            return statcolours::lightCyan;
        if (n.contains(QLatin1String("ORE LAV. ATR")))
            return statcolours::yellow;
        return statcolours::lime;
    }
    return n.contains(QLatin1String("ORE TOT")) || n.contains(QStringLiteral("€ TOT")) ? statcolours::red
                                                                                      : statcolours::lime;
}

int EquipmentStatsLogic::pageCount() const {
    return m_rows.isEmpty() ? 0 : int((m_rows.size() + kBarsPerPage - 1) / kBarsPerPage);
}

void EquipmentStatsLogic::setPage(int page) { m_page = std::clamp(page, 0, std::max(0, pageCount() - 1)); }

int EquipmentStatsLogic::rowsOnPage() const {
    return std::clamp(int(m_rows.size()) - firstRowOfPage(), 0, kBarsPerPage);
}

QString EquipmentStatsLogic::pageText() const {
    return pageCount() ? QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount()) : QString();
}

// ---- Panes --------------------------------------------------------------------------------------

bool EquipmentStatsLogic::opensMaintenancePane(int row, bool) const {
    return row >= 0 && row < m_rows.size() && isMaintenanceBar(barKind(m_rows[row].nomech));
}

static QString barPeriodText(const ChartRow& r) {
    const int dash = int(r.nomech.indexOf(QLatin1Char('-')));
    return dash < 0 ? QString() : r.nomech.mid(dash + 1, 100);
}

QList<PaneLine> EquipmentStatsLogic::hoursPane(int row) const {
    QList<PaneLine> out;
    if (row < 0 || row >= m_rows.size())
        return out;
    const ChartRow& r = m_rows[row];
    const QString desc = machineDesc(r.idAtr);
    out << line(desc, statcolours::yellow, true) << line(QString(), statcolours::yellow);
    Scope sc;
    sc.machine = r.idAtr;
    sc.anno = r.anno;
    sc.mese = r.mese;
    sc.from = r.dataInizio;
    sc.to = r.dataFine;
    QVariantMap b;
    QSqlQuery q = run(statsql::hoursPane(sc, b), b);
    QList<PaneLine> body;
    qint64 sum = 0;
    while (next(q)) {
        const qint64 minutes = q.value(1).toLongLong();
        body << line(TMCFP::FormatDx(q.value(0).toString().left(23), 23) + QLatin1Char('\t') +
                         TMCFP::FormatSx(hoursText(minutes), 15),
                     statcolours::cream);
        sum += minutes;
    }
    if (body.isEmpty()) {
        out << line(QStringLiteral("NESSUN MOVIMENTO PER"), statcolours::yellow, true)
            << line(desc, statcolours::yellow, true);
        return out;
    }
    out << line(barPeriodText(r), statcolours::yellow) << line(QStringLiteral(" "), statcolours::cream) << body;
    if (sum > 0)
        out << line(QString(), statcolours::yellow)
            << line(QStringLiteral("Ore Totali ") + hoursText(sum), statcolours::yellow);
    return out;
}

QList<PaneLine> EquipmentStatsLogic::maintenancePaneOfCurrent(bool totale) const {
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    const ChartRow& r = m_rows[m_current];
    return maintenancePane(r.idAtr, barPeriod(r), !totale, barPeriodText(r));
}

QList<PaneLine> EquipmentStatsLogic::maintenancePane(qint64 machine, const BarPeriod& period, bool showPeriodText,
                                                     const QString& periodText, CsvExport* out) const {
    QList<PaneLine> pane;
    const QString d = machineDesc(machine);
    pane << line(d, statcolours::yellow, true)
         << line(QStringLiteral("Doppio Click su N.Doc. per vedere il Documento"), statcolours::aqua)
         << line(QString(), statcolours::yellow);
    Scope sc;
    sc.machine = machine;
    sc.anno = period.anno;
    sc.mese = period.mese;
    sc.from = period.from;
    sc.to = period.to;

    Decimal e, in;
    {
        QVariantMap b;
        QSqlQuery q = run(statsql::documentsPane(sc, b), b);
        bool any = false;
        Decimal s;
        qint64 lastSupplier = 0;
        QString lastNumber;
        while (next(q)) {
            const qint64 supplier = q.value(6).toLongLong();
            const QString name = q.value(7).toString();
            const QString number = q.value(1).toString();
            const bool invoice = q.value(2).toString() == statsql::kFattura;
            const Decimal amount = dec(q, 5);
            if (!any) {
                pane << line(QStringLiteral("MANUTENZIONI ESTERNE"), statcolours::yellow);
                if (showPeriodText)
                    pane << line(periodText, statcolours::yellow);
                pane << line(QStringLiteral(" "), statcolours::cream) << line(name, statcolours::chartreuse);
                any = true;
            } else if (supplier != lastSupplier) {
                if (s > Decimal())
                    pane << line(QString(), statcolours::yellow)
                         << line(QStringLiteral("Totale Fornitore € ") + ftos(s), statcolours::yellow)
                         << line(QString(), statcolours::yellow);
                pane << line(name, statcolours::chartreuse);
                s = Decimal();
                lastNumber.clear();   // a heading per supplier and number
            }
            if (number != lastNumber)
                pane << line(QString(), statcolours::aqua)
                     << line(q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                 (invoice ? QStringLiteral("  Ft.n. ") : QStringLiteral("  NC.n. ")) + number +
                                 QLatin1Char('\t') +
                                 TMCFP::FormatSx(QStringLiteral("Rif.") + q.value(3).toString(), 15),
                             statcolours::aqua);
            pane << line(TMCFP::FormatDx(q.value(4).toString().left(24), 24) + QLatin1Char('\t') +
                             TMCFP::FormatSx(ftos(amount) + QStringLiteral(" €"), 15),
                         statcolours::cream);
            s += invoice ? amount : -amount;
            e += invoice ? amount : -amount;
            lastSupplier = supplier;
            lastNumber = number;
            if (out)
                out->writeRow({d, QStringLiteral("ESTERNA"), q.value(4).toString(), name, itDate(q.value(0)), number,
                               QString(), itNum(q.value(5)), QString()});
        }
        if (any) {
            if (s > Decimal())
                pane << line(QString(), statcolours::yellow)
                     << line(QStringLiteral("Totale Fornitore € ") + ftos(s), statcolours::yellow);
            pane << line(QString(), statcolours::yellow)
                 << line(QStringLiteral("Totale Globale Fornitori € ") + ftos(e), statcolours::yellow)
                 << line(QString(), statcolours::yellow);
        } else {
            pane << line(QStringLiteral("NESSUNA MANUTENZIONE ESTERNA PER"), statcolours::yellow, true)
                 << line(d, statcolours::yellow, true);
            if (out)
                out->writeRow({d, QStringLiteral("ESTERNA"), QStringLiteral("NESSUNA"), QString()});
        }
    }
    pane << line(QStringLiteral(" "), statcolours::cream);
    QVariantMap b;
    QSqlQuery q = run(statsql::internalPane(sc, b), b);
    bool any = false;
    while (next(q)) {
        if (!any) {
            pane << line(QStringLiteral("MANUTENZIONI INTERNE"), statcolours::yellow);
            if (showPeriodText)
                pane << line(periodText, statcolours::yellow);
            pane << line(QStringLiteral(" "), statcolours::cream)
                 << line(QStringLiteral("Operatore").leftJustified(24) + QLatin1Char('\t') +
                             QStringLiteral("Ore").rightJustified(8) + QLatin1Char('\t') +
                             QStringLiteral("Costo").rightJustified(8),
                         statcolours::chartreuse)
                 << line(QStringLiteral(" "), statcolours::cream);
            any = true;
        }
        const QString who = q.value(1).toString();
        const QString hours = hoursText(q.value(2).toLongLong());
        const Decimal cost = dec(q, 3);
        pane << line(TMCFP::FormatDx(who.left(24), 24) + QLatin1Char('\t') + TMCFP::FormatSx(hours, 8) +
                         QLatin1Char('\t') + TMCFP::FormatSx(ftos(cost), 8),
                     statcolours::cream);
        in += cost;
        if (out)
            out->writeRow({d, QStringLiteral("INTERNA"), QString(), who, QString(), QString(), hours, itNum(q.value(3)),
                           QString()});
    }
    if (any) {
        if (in > Decimal())
            pane << line(QString(), statcolours::chartreuse)
                 << line(QStringLiteral("Totale Manutenzioni INTERNE € ") + ftos(in), statcolours::chartreuse);
        pane << line(QString(), statcolours::red) << line(QString(), statcolours::red)
             << line(QStringLiteral("Totale Globale € ") + ftos(e + in), statcolours::red);
    } else {
        pane << line(QStringLiteral("NESSUNA MANUTENZIONE INTERNA PER"), statcolours::yellow, true)
             << line(d, statcolours::yellow, true);
        if (out)
            out->writeRow({d, QStringLiteral("INTERNA"), QStringLiteral("NESSUNA"), QString()});
    }
    return pane;
}

QString EquipmentStatsLogic::documentOfLine(const QString& text) {
    const int at = int(text.indexOf(QLatin1String("Rif.")));
    if (at < 0)
        return {};
    return text.mid(at + 4, 100).trimmed();
}

} // namespace orv::registries
