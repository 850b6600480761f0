// The equipment statistics' exports: detail builds and spreadsheet files
// (EquipmentStatsLogic, behind the equipment statistics window).
#include "registries/statistics/EquipmentStats.h"
#include "registries/statistics/EquipmentStatsInternal.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <set>
#include <memory>

namespace orv::registries {

using namespace statsview;

// ---- Exports ------------------------------------------------------------------------------------

QString EquipmentStatsLogic::mezziCsvName(const QDate& from, const QDate& to) {
    // The ".csv" ending is part of a contract: writeCsv cuts the last four characters off this
    // name before it opens the export. The other two name functions keep to it as well.
    return QStringLiteral("VERIFICA_MEZZI__") + dtos(from) + QLatin1Char('_') + dtos(to) + QStringLiteral(".csv");
}

QString EquipmentStatsLogic::manutenzioniCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("VERIFICA_MANUTENZIONE_MEZZI__") + dtos(from) + QLatin1Char('_') + dtos(to) +
           QStringLiteral(".csv");
}

QString EquipmentStatsLogic::superficiCsvName(const QDate& from, const QDate& to) {
    // Here the dates stand in the middle, with "_DETTAGLIO" after them, so code that looks for the
    // period at the end of a file name would not find it in this one.
    return QStringLiteral("VERIFICA_ATTREZZATURE_") + dtos(from) + QLatin1Char('_') + dtos(to) +
           QStringLiteral("_DETTAGLIO.csv");
}

namespace {
// Drops ".csv" by length without looking at the text. A name with another ending would lose part
// of itself, and chopped() must not be asked for more characters than the string has.
QString baseName(const QString& fileName) { return fileName.chopped(4); }

// The account's places' names by id, read once for an export.
std::map<qint64, QString> placeNames() {
    std::map<qint64, QString> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main,
                                          QStringLiteral("SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT"),
                                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out.emplace(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// The names of the places a row's list holds as whole elements (blanks in
// the list aside, "012" no place), each once in the order of their ids,
// joined by ", "; empty when the list holds none.
QString placeNamesOfList(const std::map<qint64, QString>& names, const QString& list) {
    // The set does two jobs: it drops repeated ids and gives them back in ascending order. With
    // places 7 and 12 known, "12, 012,7,12" leaves {7, 12}, so the name of 7 comes first whatever
    // the order of the list.
    std::set<qint64> held;
    for (const QString& part : QString(list).remove(QLatin1Char(' ')).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        // Writing the number back and comparing it with the text accepts only the plain form of an
        // id, so "012" fails because it comes back as "12". An empty part fails on ok. The test
        // against names drops unknown ids, and it is also what keeps names.at() below from
        // throwing.
        if (ok && QString::number(id) == part && names.count(id))
            held.insert(id);
    }
    QStringList out;
    for (qint64 id : held)
        out << names.at(id);
    return out.join(QStringLiteral(", "));
}

// The vine area (m²) of the account's plots that have one, by id, read once
// for an export.
std::map<qint64, db::StoredFigure> plotAreas() {
    // Plots with a NULL area are left out by the statement, so workedHectares meets them as ids
    // that are not found and adds nothing for them.
    std::map<qint64, db::StoredFigure> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                       "AND SUPERFICIE_VITATA IS NOT NULL"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out.emplace(q.value(0).toLongLong(), db::figure(q.value(1)));
    return out;
}

// A row's worked area in hectares: the area it declares (m²), else the sum
// of the vine areas of the plots its list holds; cut to four decimals, as
// the engine divides; 0 when there is none.
Decimal workedHectares(const db::StoredFigure& declared, const QString& plots,
                       const std::map<qint64, db::StoredFigure>& areas) {
    db::FigureTotal m2;
    // Only a NULL counts as undeclared. A declared area of 0 is still a declaration: it gives 0
    // hectares and the plots are not looked at.
    if (!declared.isNull())
        m2.add(declared);
    else
        for (qint64 id : engineListIds(plots))
            if (const auto it = areas.find(id); it != areas.end())
                m2.add(it->second);
    // One hectare is 10000 m². The division works on the raw integer, so the remainder is dropped,
    // not rounded: 15678.9 m² gives 1.5678 ha.
    return Decimal::fromRaw(m2.value().raw() / 10000);
}
} // namespace

// Works in two stages: it first writes one row per line of work types into the chart's table, then
// makes the print or the CSV from those stored rows. The build therefore runs for both outputs and
// replaces what the last statistic left there, even when the user only wants a file.
bool EquipmentStatsLogic::dettaglioMezzi(const StatFilter& flt, bool excel, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    const ChartHead head = chartHead(flt, QStringLiteral("ORE DI LAVORO ATTREZZATURE"));
    int written = 0;
    try {
        // The callback runs for one machine at a time, with i as its index in flt.machines and sc
        // as its machine and period. What it passes to w.row becomes table rows, and the number
        // written decides below whether there is anything to output.
        written = writeEachMachine(flt, head, progress, [&](ChartWriter& w, int i, int count, const Scope& sc) {
            const StatMachine& m = flt.machines[i];
            QVariantMap tb;
            QSqlQuery tq = run(statsql::machineTotals(sc, tb), tb);
            // A sum over no rows is NULL, so a machine without hours in the period leaves here and
            // gets no row at all, even if it had maintenance costs.
            if (!next(tq) || tq.value(0).isNull())
                return;
            const qint64 hm = tq.value(0).toLongLong();
            const Decimal qm = dec(tq, 1);
            // The values have been copied out by now; nothing may be read from tq after finish().
            tq.finish();
            QVariantMap wb;
            QSqlQuery wq = run(statsql::workTypesOfMachine(sc, flt.period, wb), wb);
            // The lines are copied before the loop because more statements run for each of them.
            // The order is that of the select: work type id, its name, year, month, minutes,
            // quantity. The indexes t[0] to t[5] below depend on it.
            QList<QVariantList> types;
            while (next(wq))
                types << QVariantList{wq.value(0), wq.value(1), wq.value(2), wq.value(3), wq.value(4), wq.value(5)};
            // Work type 0 asks for the area of the machine over all its work; the loop below asks
            // again with the id of each type.
            const Decimal am = superficieLavorata(0, m.id, sc);
            QVariantMap cb;
            QSqlQuery cq = run(statsql::machineCosts(sc, cb), cb);
            next(cq);
            const Decimal e = dec(cq, 0), in = dec(cq, 1), diesel = dec(cq, 3);
            const qint64 mMinutes = cq.value(2).toLongLong();
            cq.finish();
            for (int k = 0; k < types.size(); ++k) {
                // The callback is optional, and calling an empty std::function throws
                // std::bad_function_call, so it is tested before each use.
                if (progress)
                    progress(QStringLiteral("%1/%2  %3").arg(i + 1).arg(count).arg(k + 1));
                const QVariantList& t = types[k];
                // The table's columns are reused, and their names do not tell what they hold here.
                // QTA_DECIMAL takes the hours of the work type, PEZZI_RICAMBIO its area,
                // COSTI_TOTALI the hours of internal maintenance, MANUTENZIONE_MEZZI and
                // ALTRI_COSTI the internal and external costs, MANODOPERA the fuel. Minutes go in
                // as decimal hours, 90 as 1.5. The machine's own figures are repeated on each of
                // its rows. A change here must be matched in statsql::printMezzi, which reads the
                // rows back.
                QVariantMap v{{f("VALORE"), hoursOf(hm).toVariant()},
                              {f("QTA_TOT_DECIMAL"), money(am)},
                              {f("LEVELCH"), t[0]},
                              {f("TRATTRICI"), t[1].toString()},
                              {f("QTA_DECIMAL"), money(hoursOf(t[4].toLongLong()))},
                              {f("PEZZI_RICAMBIO"), money(superficieLavorata(t[0].toLongLong(), m.id, sc))},
                              {f("COSTI_TOTALI"), money(hoursOf(mMinutes))},
                              {f("MANUTENZIONE_MEZZI"), money(in)},
                              {f("ALTRI_COSTI"), money(e)},
                              {f("MANODOPERA"), money(diesel)},
                              {f("LEVELCH_ATR"), roundHalfEven(dec(t[5], QStringLiteral("«Livello» di %1").arg(m.description.trimmed())))},
                              {f("LEVELCH_TR"), roundHalfEven(qm)}};
                // Year and month are stored only when the period splits the lines by them; for the
                // other periods the two columns are not set.
                if (flt.period == StatPeriod::Anno || flt.period == StatPeriod::Mese)
                    v.insert(f("ANNO"), t[2]);
                if (flt.period == StatPeriod::Mese)
                    v.insert(f("MESE"), t[3]);
                w.row(m.id, label15(m.description), v);
            }
        });
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        // Leaving here skips the clearing below, so after a database error the chart keeps the
        // rows it had in memory.
        return false;
    }
    // The chart no longer matches the table's rows: it is hidden until the next statistic.
    m_rows.clear();
    // The old index would point into a list that is now empty. Both resets come before the test on
    // written, so they also happen when the build found no rows.
    m_current = -1;
    if (written == 0) {
        say(noHours());
        return false;
    }
    // The period line is built from the date pickers, which hold dates in "Totale" too.
    if (!excel)
        return print(QStringLiteral("RiepilogoMezzi.rtm"), QStringLiteral("SQLMezzi"), QStringLiteral("ppMezzi"),
                     {{f("TITOLO"), head.title},
                      {f("SOTTOTITOLO"), QStringLiteral("Periodo dal ") + dtos(flt.from) + QStringLiteral(" al ") +
                                             dtos(flt.to)}});

    return writeCsv(mezziCsvName(flt.from, flt.to), QStringLiteral("VERIFICA MEZZI"), flt, csvPath,
                    [&](CsvExport& out) {
        QVariantMap b;
        QSqlQuery q = run(statsql::printMezzi(b), b);
        // All records are fetched first so that the progress text can show the total number of
        // rows.
        QList<QSqlRecord> rows;
        while (next(q))
            rows << q.record();
        // Starts at an id no machine is expected to have, so the first row opens a block. A block
        // begins whenever the machine changes from one row to the next: ids 5, 5, 8 give two
        // headings. This relies on the statement returning the rows of a machine next to each
        // other.
        qint64 lastMachine = -1;
        for (int n = 0; n < rows.size(); ++n) {
            const QSqlRecord& r = rows[n];
            if (progress)
                progress(CsvExport::progressText(n + 1, int(rows.size())));
            // QSqlRecord::value() gives an invalid QVariant for a name the record lacks, so a
            // misspelt column shows up as an empty cell, not as an error.
            auto v = [&](const char* name) { return r.value(f(name)); };
            if (v("ID_ATR").toLongLong() != lastMachine) {
                lastMachine = v("ID_ATR").toLongLong();
                out.writeLine(QString());
                out.writeLine(QStringLiteral(
                    "NOME ATR;ORE TOTALI ATR;GASOLIO LT;GASOLIO ORA/LT;HA TOTALI ATR;Q.LI;ORE MANUTENZIONI INTERNE;"
                    " € MANUTENZIONI INTERNE;€ MANUTENZIONI ESTERNE;NOME ATR ABB; TIPO LAVORO;ORE;HA;QTA"));
                const QString of = QStringLiteral(" di %1").arg(v("NOME_ATR").toString().trimmed());
                const Decimal hours = dec(v("ORE_TOTALI_ATR"), QStringLiteral("«Ore totali ATR»") + of),
                              litres = dec(v("LT_GASOLIO"), QStringLiteral("«Gasolio Lt»") + of);
                // Litres divided by decimal hours: 30 litres over 12 hours are 2.5. A NULL on
                // either side gives "0" without dividing.
                const QString perHour =
                    v("LT_GASOLIO").isNull() || v("ORE_TOTALI_ATR").isNull() ? QStringLiteral("0") : ftos(litres / hours);
                // Litres and quintals are quantities: every decimal they keep.
                out.writeRow({v("NOME_ATR").toString(), v("ORE_TOTALI_ATR_HM").toString(), quantityShown(v("LT_GASOLIO")),
                              perHour, itNum(v("HA_TOT_ATR")), quantityShown(v("QLI_ATR")),
                              v("ORE_MANU_INTERNE_HM").toString(), itNum(v("EUR_MANU_INTERNE")),
                              itNum(v("EUR_MANU_ESTERNE")), QString()});
            }
            // The heading has 14 columns. The machine's line fills the first nine, and the work
            // type lines leave those nine empty and fill the last five, so machine totals and work
            // type figures never share a column.
            QStringList fields(9, QString());
            fields << v("NOME_ATR").toString().left(10) << v("NOME_TIPOLAVO").toString()
                   << v("ORE_LAVO_TIPOLAVO_HM").toString() << itNum(v("HA_ATR_TIPOLAVO"))
                   << quantityShown(v("QLI_TIPOLAVO_ATR"));
            out.writeRow(fields);
        }
    });
}

bool EquipmentStatsLogic::writeCsv(const QString& fileName, const QString& title, const StatFilter& flt,
                                   QString* csvPath, const std::function<void(CsvExport&)>& body) {
    CsvExport out(baseName(fileName));
    // The path is handed out before the file is begun, so the caller gets it even when the export
    // then fails; only the return value tells whether the file was completed.
    if (csvPath)
        *csvPath = out.path();
    if (!out.begin())
        return false;
    out.writeLine(title);
    out.writeLine(QStringLiteral("Periodo dal ") + dtos(flt.from) + QStringLiteral(" al ") + dtos(flt.to));
    // Bodies run their statements in here and need no handling of their own. On a DbError the user
    // is told and finish() is not reached, so an export cut short is not completed as if it were
    // whole.
    try {
        body(out);
    } catch (const DbError& e) {
        say(QStringLiteral("Errore ") + e.text());
        return false;
    }
    return out.finish();
}

bool EquipmentStatsLogic::dettaglioManutenzioniExcel(const StatFilter& flt, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    return writeCsv(manutenzioniCsvName(flt.from, flt.to), QStringLiteral("VERIFICA MANUENZIONE MEZZI"), flt,
                    csvPath, [&](CsvExport& out) {
        out.writeLine(QStringLiteral(
            "Attrezzatura;Tipo Manutenzione;Descrizione;Effettuata Da;Data Documento;Numero Documento;Ore; Euro;"));
        // The lines follow the period of the header.
        BarPeriod period;
        // Only the two dates are set. Year and month stay empty and do not restrict the rows,
        // whichever period the filter names.
        period.from = flt.from;
        period.to = flt.to;
        const int count = int(flt.machines.size());
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(QStringLiteral("%1/%2").arg(i + 1).arg(count));
            // Called for the CSV lines it appends to out; the pane lines it returns are not used.
            // The machine is passed by id because 0 would mean the machine of the current bar.
            maintenancePane(flt.machines[i].id, period, true, QString(), &out);
        }
    });
}

bool EquipmentStatsLogic::verificaSuperficiExcel(const StatFilter& flt, QString* csvPath) {
    if (flt.machines.isEmpty()) {
        say(noMachine());
        return false;
    }
    return writeCsv(superficiCsvName(flt.from, flt.to), QStringLiteral("DETTAGLIO LAVORAZIONI"), flt, csvPath,
                    [&](CsvExport& out) {
        out.writeLine(QString());
        out.writeLine(QStringLiteral(
            "DATA;ATTREZZATURA;LAVORAZIONE;UM;PREZZO;CLIENTE;LUOGO;APPEZZAMENTI;SUPERFICIE HA;SUPERFICIE DA;ORE 60 TOTALI;"
            "ORE 100 TOTALI;QUANTITA;DIP-TER;OPERATORE;N.OPERATORI;NOTE; ****** INFO  ****** ;ORA_IN;ORA_OUT;ORA_IN2;"
            "ORA_OUT2;UM SECONDARIA;RAGGRUPPAMENTO STAMPA;"));
        const int count = int(flt.machines.size());
        // Both maps are read once, ahead of the loop, instead of once per row. They are read
        // inside the body so that a database error here is reported by writeCsv like the others.
        const std::map<qint64, QString> names = placeNames();
        const std::map<qint64, db::StoredFigure> areas = plotAreas();
        for (int i = 0; i < count; ++i) {
            const StatMachine& m = flt.machines[i];
            QVariantMap b;
            QSqlQuery q = run(statsql::worksOfMachine(rangeScope(m.id, flt), b), b);
            QList<QSqlRecord> rows;
            // Runs parallel to rows: both lists grow together, and a row that is skipped enters
            // neither, so places[n] always belongs to rows[n].
            QStringList places;   // each row's places' names
            while (next(q)) {
                QSqlRecord r = q.record();
                const QString held = placeNamesOfList(
                    names, db::listText(r.value(QStringLiteral("LUOGHI_IDS")),
                                        r.value(db::longListName(QStringLiteral("LUOGHI_IDS"))))
                               .toString());
                if (held.isEmpty())
                    continue;   // a row of no place of the account's
                rows << r;
                places << held;
            }
            // A machine without rows is passed over: the others are still written.
            for (int n = 0; n < rows.size(); ++n) {
                const QSqlRecord& r = rows[n];
                if (progress)
                    progress(QStringLiteral("%1/%2 - %3").arg(i + 1).arg(count).arg(
                        CsvExport::progressText(n + 1, int(rows.size()))));
                auto v = [&](const char* name) { return r.value(f(name)); };
                const QString hours = v("ORE_GIORNO_ALL_TOT_S").toString().trimmed();
                QString hours100;
                // The first hours column keeps the stored text, the second gives the same time in
                // decimal hours: "7:30" is 450 minutes, so 7.5 hours, shown with two decimals. An
                // empty text or "0" leaves the decimal cell empty.
                if (!hours.isEmpty() && hours != QLatin1String("0"))
                    hours100 = hoursOf(TimeToMinutes(hours)).toItalian(2, false);
                QString note = v("NOTE").toString();
                // A line break inside a note would split the record over several lines of the
                // file. The breaks are removed and nothing is put in their place, so words parted
                // only by a break are joined.
                note.remove(QLatin1Char('\r'));
                note.remove(QLatin1Char('\n'));
                // Cells match the heading by position alone. UM, PREZZO, APPEZZAMENTI and INFO
                // have no value here and are written as empty strings to keep the later cells in
                // place; the last empty one answers the semicolon that ends the heading. A column
                // added or removed must change in both lists.
                out.writeRow({itDate(v("DATA")), m.description, v("LAVORAZIONE").toString(), QString(), QString(),
                              v("NOME_AZ_DOVE").toString(), places[n], QString(),
                              workedHectares(db::figure(v("SUPERFICIE")),
                                             db::listText(v("APPEZZAMENTI_IDS"),
                                                          r.value(db::longListName(QStringLiteral("APPEZZAMENTI_IDS"))))
                                                 .toString(),
                                             areas)
                                  .toItalian(4, false),
                              v("SUPERFICIE_DA").toString(), hours, hours100,
                              quantityShown(v("QUANTITA")), v("FONTE").toString(), v("NOMEGNOME_OPE").toString(),
                              v("OPERATORI").toString(), note, QString(), itTime(v("ORA_IN")), itTime(v("ORA_OUT")),
                              itTime(v("ORA_IN2")), itTime(v("ORA_OUT2")), v("UM_SECONDARIA").toString(),
                              v("RAGGRUPPAMENTO_STAMPA").toString(), QString()});
            }
        }
    });
}

} // namespace orv::registries
