/*
 * Totals the work done in a period per work type, own operators beside contractors, and prints the
 * result as a report. The tab's filters become a FiltroTotali; the records of the two work tables
 * are summed in memory by work type and turned into one TotaleLavorazione per type. Those rows
 * then replace the account's rows in the scratch table CHART_APPO, which the report's query reads
 * back under its own column names. The order therefore matters: calculate, write the scratch rows,
 * open the query, print.
 */
#include "WorkTypeTotals.h"

#include "BillingTab.h"
#include "TerzistiTab.h"
#include "contractors/WorkedSurface.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace orv::contractors::billing {

namespace {

QString giorno(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The rows of one source, per work type.
struct Righe {
    // Tells a type with no records from one whose records add up to zero: the first prints hours
    // "0", the second "0:00".
    bool trovate = false;
    int minuti = 0;
    // Rows with a null quantity, counted apart because just the unit NR turns them into pieces;
    // for QLI and KM they add nothing.
    int senzaQuantita = 0;
    Decimal quantita;
    Decimal dichiarata;                 // m²
    // A set, so a plot worked in several rows of the same type enters the surface once, while
    // surfaces declared on the rows are added row by row.
    QSet<qint64> appezzamenti;          // plots of the rows without a surface of their own
};

// Reads one work table for the filter and sums it by TIPOLAVO in a single pass. The two tables
// name their date and executing company columns differently, hence the choices on the table; the
// other columns read have the same names in both. A type without rows gets no entry in the result.
QHash<qint64, Righe> leggiRighe(WorkTable t, const FiltroTotali& f) {
    const bool ore = t == WorkTable::OreOperatori;
    const QString data = ore ? QStringLiteral("r.DATA") : QStringLiteral("r.DATA_LAVORAZIONE");
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Where w;
    // Both ends of the period are included.
    w.ge(data, f.daData).le(data, f.aData);
    if (f.aziendaChe)
        w.eq(ore ? QStringLiteral("r.AZIENDA_CHE_ESEGUE") : QStringLiteral("r.AZIENDA_DA_ADDEBITARE"), *f.aziendaChe);
    // An empty list sets no condition, so work done for any company counts.
    if (!f.idsAziDove.isEmpty())
        w.inIds(QStringLiteral("r.AZIENDA"), f.idsAziDove);
    const QString tabella = ore ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
    // The plots read from their copy in the row (data/ListColumns.h).
    const QString sql = QStringLiteral("SELECT r.TIPOLAVO, r.QUANTITA, r.ORE_GIORNO_ALL_TOT_S, r.SUPERFICIE, %2 "
                                       "FROM %1 r WHERE r.ACCOUNT = :ACCOUNT")
                            .arg(tabella, db::listColumns(db::TableList{tabella, QStringLiteral("r"),
                                                                        QStringLiteral("APPEZZAMENTI_IDS")},
                                                          QStringLiteral("APZ"))) +
                        w.sql(binds);
    // The select order fixes the indexes used below: 0 type, 1 quantity, 2 hours text, 3 surface,
    // then 4 and 5, the pair of plot list columns that listText joins into one text.
    QHash<qint64, Righe> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    while (q.next()) {
        Righe& r = out[q.value(0).toLongLong()];
        r.trovate = true;
        if (q.value(1).isNull())
            ++r.senzaQuantita;
        else
            r.quantita += db::figureFor(q, 1);
        // Hours are stored as text; one that TimeToMinutes can't read adds no minutes, but its row
        // still counts for the quantity, the surface and trovate.
        bool ok = false;
        const int m = TimeToMinutes(q.value(2).toString().trimmed(), &ok);
        if (ok)
            r.minuti += m;
        // A surface on the row takes precedence over its plots: the plot list is used just when
        // SUPERFICIE is null, so a stored 0 counts as a declared 0 and the plots are ignored.
        if (q.value(3).isNull()) {
            for (const QString& p :
                 db::listText(q.value(4), q.value(5)).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // Pieces of the list that aren't whole numbers are skipped.
                const qint64 id = p.trimmed().toLongLong(&ok);
                if (ok)
                    r.appezzamenti.insert(id);
            }
        } else {
            r.dichiarata += db::figureFor(q, 3);
        }
    }
    return out;
}

// Minutes as "h:mm", with hours running past 24: 125 gives "2:05" and 1500 gives "25:00".
QString testoOre(int minuti) {
    return QString::number(minuti / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(minuti % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// An empty company name prints as "Tutte", so the caller leaves the name empty when no single
// company is to be shown.
QString titoloTotali(const FiltroTotali& f) {
    return QStringLiteral("Azienda CHE: ") + (f.nomeAzChe.isEmpty() ? QStringLiteral("Tutte") : f.nomeAzChe) +
           QStringLiteral("    Azienda DOVE: ") + (f.nomeAzDove.isEmpty() ? QStringLiteral("Tutte") : f.nomeAzDove) +
           QStringLiteral("    da Data ") + giorno(f.daData) + QStringLiteral("    a Data ") + giorno(f.aData);
}

// Reads the plots and both work tables once, then builds a row for each work type in memory; just
// the HA types can need further reads, through getSuperficieLavorata. An empty modo or one other
// than "EFFETTUATE" keeps the types without work too. The progress callback may be empty.
QList<TotaleLavorazione> calcolaTotaliPerLavorazione(const FiltroTotali& f, const QString& modo,
                                                     const std::function<void(const QString&)>& progress) {
    DBData& db = DBData::instance();
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // Planted surface by plot ID, in m² like the declared surfaces it is added to.
    QHash<qint64, Decimal> superficie;
    {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"), acc);
        while (q.next())
            superficie.insert(q.value(0).toLongLong(), db::figureFor(q, 1));
    }
    const QHash<qint64, Righe> dip = leggiRighe(WorkTable::OreOperatori, f);
    const QHash<qint64, Righe> ter = leggiRighe(WorkTable::Lavorazioni, f);

    QList<TotaleLavorazione> out;
    const QList<QVariantMap> tipi =
        db.readRows(DbRole::Main,
                    QStringLiteral("SELECT ID, NOME, UM_SECONDARIA, RAGGRUPPAMENTO_STAMPA FROM TIPOLAVO "
                                   "WHERE ACCOUNT = :ACCOUNT AND TIPO_LAVORAZIONE <> 'COMUNICAZIONE'"),
                    acc);
    for (int i = 0; i < tipi.size(); ++i) {
        // Called before the type is worked out, so types left out further down are counted too: "3
        // di 40" is the third type read, not the third row kept.
        if (progress)
            progress(QString::number(i + 1) + QStringLiteral(" di ") + QString::number(tipi.size()));
        TotaleLavorazione t;
        t.tipoLavo = tipi[i].value(QStringLiteral("ID")).toLongLong();
        t.nome = tipi[i].value(QStringLiteral("NOME")).toString();
        t.umSecondaria = tipi[i].value(QStringLiteral("UM_SECONDARIA")).toString();
        t.raggruppamento = tipi[i].value(QStringLiteral("RAGGRUPPAMENTO_STAMPA")).toString();
        // value() hands back a default Righe for a type without rows, so trovate is false and the
        // sums stay at their start values.
        const Righe d = dip.value(t.tipoLavo);
        const Righe r = ter.value(t.tipoLavo);
        // The unit decides which figures are filled. With NR, rows of 3 and 2 and one without a
        // quantity give 3 + 2 + 1 = 6; with QLI or KM the same rows give 5. For other units, HA
        // included, both values keep their defaults.
        if (t.umSecondaria == QLatin1String("NR")) {
            // A row without a quantity counts one piece.
            t.valoreDip = d.quantita + Decimal(d.senzaQuantita);
            t.valoreTer = r.quantita + Decimal(r.senzaQuantita);
        } else if (t.umSecondaria == QLatin1String("QLI") || t.umSecondaria == QLatin1String("KM")) {
            t.valoreDip = d.quantita;
            t.valoreTer = r.quantita;
        }
        t.oreDip = d.trovate ? testoOre(d.minuti) : QStringLiteral("0");
        if (t.umSecondaria == QLatin1String("HA")) {
            // Hectares with each plot counted once: a declared 5000 m² plus plot 7 of 15000 m²,
            // listed in three rows, gives 20000 / 10000 = 2 ha. A plot ID missing from superficie
            // adds a default Decimal.
            auto singoli = [&](const Righe& x) {
                Decimal mq = x.dichiarata;
                for (qint64 id : x.appezzamenti)
                    mq += superficie.value(id);
                return mq / Decimal(10000);
            };
            t.haSingoliDip = singoli(d);
            t.haSingoliTer = singoli(r);
            // The total surface comes from getSuperficieLavorata, with the same period and
            // companies as the rows above. Types grouped by "ANNO" take the single surface
            // instead, and so do types without rows, which spares a needless call.
            auto totali = [&](WorkTable tab, const Righe& x, const Decimal& singoli) {
                if (t.raggruppamento == QLatin1String("ANNO") || !x.trovate)
                    return singoli;
                WorkedSurfaceFilter wf;
                wf.table = tab;
                wf.workType = t.tipoLavo;
                wf.from = f.daData;
                wf.to = f.aData;
                wf.executingCompany = f.aziendaChe;
                wf.workedForCompanies = f.idsAziDove;
                return getSuperficieLavorata(wf);
            };
            t.haTotDip = totali(WorkTable::OreOperatori, d, t.haSingoliDip);
            t.haTotTer = totali(WorkTable::Lavorazioni, r, t.haSingoliTer);
        }
        // The text "0" stands for no operator rows at all; a type whose operator rows sum to zero
        // minutes has "0:00" and stays in the list.
        if (modo == QLatin1String("EFFETTUATE") && t.oreDip == QLatin1String("0"))
            continue;
        out << t;
    }
    // Stable, so types with the same name keep the order in which they were read.
    std::stable_sort(out.begin(), out.end(),
                     [](const TotaleLavorazione& a, const TotaleLavorazione& b) { return a.nome < b.nome; });
    return out;
}

// Replaces the account's scratch rows with the given totals. The lengths of all rows are checked
// before the DELETE, so a text too long for its column throws DbError with the previous rows still
// in place. An empty list clears the account's rows and adds none.
void scriviTotaliChartAppo(const QList<TotaleLavorazione>& totali, const QString& titolo) {
    // The texts go whole into the scratch rows, or nothing is written.
    auto column = [](const char* c) {
        return ColumnRef{DbRole::Main, QStringLiteral("CHART_APPO"), QString::fromLatin1(c)};
    };
    for (const TotaleLavorazione& t : totali)
        if (const QString no = firstOverlong({{QStringLiteral("Titolo"), titolo, column("OPERATORI")},
                                              {QStringLiteral("Lavorazione"), t.nome, column("NOMECH")},
                                              {QStringLiteral("Ore"), t.oreDip, column("ATTREZZATURA")}});
            !no.isEmpty())
            throw DbError(QStringLiteral("Totali per lavorazione, ") + t.nome + QStringLiteral(":\r\n") + no);
    // The DELETE and the INSERTs go in one unit, so that a failed insert doesn't leave half a list
    // for the report.
    runInUnit([&] {
        DBData& db = DBData::instance();
        db.write(DbRole::Main, QStringLiteral("DELETE FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT"),
                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
        // The scratch columns are borrowed: their names don't tell what they hold here.
        // MANODOPERA, for one, carries the operators' single hectares.
        // statementTotaliPerLavorazione maps them back, so a change to this list must be matched
        // there.
        for (const TotaleLavorazione& t : totali)
            db.write(DbRole::Main,
                     QStringLiteral("INSERT INTO CHART_APPO (ID, ACCOUNT, DATA_INIZIO, LEVELCH, OPERATORI, NOMECH, "
                                    "TRATTRICI, VALORE, QTA_DECIMAL, ATTREZZATURA, MANODOPERA, ALTRI_COSTI, "
                                    "PEZZI_RICAMBIO, COSTI_TOTALI) VALUES (NEXT VALUE FOR GEN_CHART_APPO_ID, :ACCOUNT, "
                                    ":OGGI, :TL, :TITOLO, :NOME, :UMSEC, :VDIP, :VTER, :ORE, :HSD, :HST, :HTD, :HTT)"),
                     {{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("OGGI"), Clock::today()},
                      {QStringLiteral("TL"), t.tipoLavo},
                      {QStringLiteral("TITOLO"), titolo},
                      {QStringLiteral("NOME"), t.nome},
                      {QStringLiteral("UMSEC"), t.umSecondaria},
                      {QStringLiteral("VDIP"), t.valoreDip.toString(4)},
                      {QStringLiteral("VTER"), t.valoreTer.toString(2)},
                      {QStringLiteral("ORE"), t.oreDip},
                      {QStringLiteral("HSD"), t.haSingoliDip.toString(2)},
                      {QStringLiteral("HST"), t.haSingoliTer.toString(2)},
                      {QStringLiteral("HTD"), t.haTotDip.toString(2)},
                      {QStringLiteral("HTT"), t.haTotTer.toString(2)}});
    });
}

// Gives the scratch columns the names the report reads and adds operators and contractors together
// for the three totals; COALESCE keeps a null on one side from making the sum null. The database
// sorts by name again, with ID settling ties.
QString statementTotaliPerLavorazione() {
    return QStringLiteral(
        "SELECT ID, ACCOUNT, DATA_INIZIO, LEVELCH AS TIPOLAVO, OPERATORI AS TITOLO, NOMECH AS NOMELAVO, "
        "TRATTRICI AS UMSECONDARIA, VALORE AS VALORE_UM_DIP, QTA_DECIMAL AS VALORE_UM_TER, "
        "COALESCE(VALORE, 0) + COALESCE(QTA_DECIMAL, 0) AS VALORE_TOT, ATTREZZATURA AS QTA_ORE_STR_DIP, "
        "MANODOPERA AS HA_SINGOLI_DIP, ALTRI_COSTI AS HA_SINGOLI_TER, "
        "COALESCE(MANODOPERA, 0) + COALESCE(ALTRI_COSTI, 0) AS HA_SINGOLI_TOT, PEZZI_RICAMBIO AS HA_TOT_DIP, "
        "COSTI_TOTALI AS HA_TOT_TER, COALESCE(PEZZI_RICAMBIO, 0) + COALESCE(COSTI_TOTALI, 0) AS HA_TOTALI "
        "FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY NOMECH, ID");
}

// Calculates, stores and prints; true when print reports success. A DbError from any step is shown
// to the user and gives false, while other exceptions pass through to the caller. An empty info is
// allowed.
bool totaliPerLavorazione(const FiltroTotali& f, const QString& modo, const std::function<void(const QString&)>& info,
                          QWidget* owner) {
    try {
        const QList<TotaleLavorazione> totali = calcolaTotaliPerLavorazione(f, modo, info);
        scriviTotaliChartAppo(totali, titoloTotali(f));
        if (info)
            info(QStringLiteral("...."));
        // The scratch rows must be written by now, since q.open() reads them. Parameters left from
        // an earlier use of this query are cleared before the account is set.
        reports::ReportModule& m = reports::MDBReport();
        m.templateFilename = QStringLiteral("TotaliPerLavorazione.rtm");
        reports::ReportQuery& q = m.query(QStringLiteral("SQLTotOreLavo"));
        q.setSql(statementTotaliPerLavorazione());
        q.clearParams();
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        q.open();
        reports::Report& rep = m.report(QStringLiteral("ppTotOreLavo"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("TotaliPerLavorazione.rtm"));
        const bool ok = rep.print(owner);
        if (info)
            info(QStringLiteral("..."));
        return ok;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Gathers the filter from the tab. leggiFiltri must run before the filters are used, and
// load_IDS_AzDove before idsAziDove is read, or the totals would rest on an earlier selection.
bool totaliPerLavorazione(TerzistiTab* tab, const QString& modo) {
    tab->leggiFiltri();
    BillingTabLogic& logic = tab->logic();
    const ConteggiFiltri& c = logic.filtri();
    logic.conteggi().load_IDS_AzDove();
    FiltroTotali f;
    f.aziendaChe = c.aziendaChe;
    f.idsAziDove = logic.conteggi().idsAziDove();
    f.daData = c.daData;
    f.aData = c.aData;
    // The combo's text is used just when a company is set in the filters; otherwise the name stays
    // empty and the title prints "Tutte". The worked-for name stays empty with multiAz as well.
    f.nomeAzChe = c.aziendaChe ? tab->cbAziendaCHETer->currentText() : QString();
    f.nomeAzDove = c.aziendaDove && !c.multiAz ? tab->cbAziendaDOVETer->currentText() : QString();
    QLabel* label = tab->lbInfoEXCTER;
    return totaliPerLavorazione(
        f, modo,
        [label](const QString& t) {
            // The calculation runs without returning to the event loop, so setText alone would not
            // show until the end; repaint() draws each step at once.
            if (label) {
                label->setText(t);
                label->repaint();
            }
        },
        tab);
}

} // namespace orv::contractors::billing
