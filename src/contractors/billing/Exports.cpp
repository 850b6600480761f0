/*
 * Builds the CSV exports of the tab and puts them in the temporary folder. There are two sources
 * of rows: "Dettaglio Lavorazioni" runs the tab's own counts statement again, while the detail of
 * works and the totals check read single work records from ORE_OPERATORI and LAVORAZIONI with the
 * same filters. An export reads its rows, stops with a message when there are none or the database
 * fails, turns them into lines in memory and passes the lines to one common writer. The path of
 * the written file is returned, and an empty text means that no file was made.
 */
#include "Exports.h"

#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "contractors/IdList.h"
#include "data/FigureNamed.h"
#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace orv::contractors::billing {

namespace {

const QString kSep = QStringLiteral(";");
const QString kDettaglioLavori = QStringLiteral("_DETTAGLIO_LAVORI");
const QString kTutteLeAziende = QStringLiteral("TUTTE LE AZIENDE");

QString testo(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
QString giorno(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString ora(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }
// Points instead of slashes, because this date goes into a file name, where a slash would separate
// folders.
QString dataPunti(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A field followed by ";" (the field quoted when it must be).
QString campo(const QString& v) { return CsvField(v) + kSep; }

// Breaks are dropped without a replacement, so "a", a break and "b" become "ab". The record
// exports use it on the notes, to keep one record on one line of the file.
QString unaRiga(QString v) {
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

// Hours as a decimal number with two decimals and no thousands points
// ("7,50", "1250,00"); empty for no hours.
QString oreCentesimali(const QString& oreS) {
    const QString t = oreS.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return {};
    bool ok = false;
    const int min = TimeToMinutes(t, &ok);
    // A text that cannot be read as hours gives an empty cell, not a zero that would look like a
    // real figure.
    if (!ok)
        return {};
    // "7:30" is 450 minutes, and 450 / 60 = 7.5 is written "7,50". The false argument leaves out
    // the thousands points.
    return (Decimal(min) / Decimal(60)).toItalian(2, false);
}

// The context may carry its own prompter; without one the messages and questions go to the shared
// instance.
Prompter& prompterDi(const ContestoEsportazione& c) { return c.prompter ? *c.prompter : Prompter::instance(); }

void info(const ContestoEsportazione& c, const QString& t) {
    if (c.info)
        c.info(t);
}

// Writes the file aside in Tmp/ and puts it in place; then offers to open
// it. Returns its path, empty on failure (told to the user).
QString scrivi(const ContestoEsportazione& c, const QString& nome, const QStringList& righe) {
    const QString folder = tmpFolder();
    const QString path = safeJoin(folder, nome);
    QString error;
    // An empty path counts as a failure and is tested first, so WriteFileWhole is not called with
    // it. The message then shows the bare file name, as there is no path to show.
    if (path.isEmpty() || !WriteFileWhole(path, righe, nullptr, &error)) {
        prompterDi(c).message(QStringLiteral("Errore durante la scrittura del file \r\n%1\r\n%2")
                                  .arg(QDir::toNativeSeparators(path.isEmpty() ? nome : path), error),
                              Prompter::Kind::Error);
        return {};
    }
    // The answer decides just whether the file is opened. It is already in place, so its path is
    // returned after a "no" as well.
    if (prompterDi(c).question(QStringLiteral("Il file creato si trova \r\n") + QDir::toNativeSeparators(folder) +
                               QStringLiteral("\r\nVuoi Aprirlo?")))
        openDocument(path);
    return path;
}

// The view as the file name spells it. The switch has no default, so a compiler that warns about
// unhandled enumerators will point here when a view is added; until handled, it would be named
// DETTAGLIO.
QString conVista(Vista v) {
    switch (v) {
    case Vista::NoTerreni: return QStringLiteral("NO_TERRENI");
    case Vista::Sintetica: return QStringLiteral("SINTETICA");
    case Vista::Dettagliata: break;
    }
    return QStringLiteral("DETTAGLIO");
}

// A plot of the account, held in memory while the records are read. The surface is in square
// metres, since the records divide it by 10000 to get hectares.
struct Appezzamento {
    qint64 luogo = 0;
    QString nome;
    Decimal superficie;
};

} // namespace

// ---- Records ---------------------------------------------------------------------

Decimal RecordLavoro::ettari(bool conAppezzamenti) const {
    // A declared surface wins over the registered one whatever the argument: 25000 square metres
    // give 2.5 hectares. Without it, the sum of the worked plots is used when conAppezzamenti is
    // true, and the result is 0 when it is false.
    if (superficieDichiarata)
        return *superficieDichiarata / Decimal(10000);
    return conAppezzamenti ? superficieAnagrafica / Decimal(10000) : Decimal();
}

QString RecordLavoro::superficieDa() const {
    // Names the source that ettari(true) takes. It does not know of the argument, so in a totals
    // check limited to declared surfaces a row without one shows 0 hectares beside ANAGRAFICA.
    return superficieDichiarata ? QStringLiteral("DICHIARATA") : QStringLiteral("ANAGRAFICA");
}

// The unit of the price list decides which figure is the quantity: the hours text as it stands,
// the hectares, or the recorded quantity. Another unit, such as the "NON VAL" of a work without a
// price, gives "0".
QString RecordLavoro::qtaStr() const {
    if (um == QLatin1String("ORA"))
        return oreS.trimmed().isEmpty() ? QStringLiteral("0") : oreS.trimmed();
    // A quantity as every list writes it ("2", "1,235"): hectares to the
    // cent, as the surface column has them.
    if (um == QLatin1String("HA"))
        return quantityText(ettari(true).rounded(2));
    if (um == QLatin1String("NR") || um == QLatin1String("QLI") || um == QLatin1String("KM"))
        return quantityText(quantita.value_or(Decimal()));
    return QStringLiteral("0");
}

// The price times the quantity in the unit of the price list. With a unit not handled here the
// base stays at zero, and so does the amount.
Decimal RecordLavoro::importo() const {
    Decimal base;
    if (um == QLatin1String("ORA"))
        base = Decimal(TimeToMinutes(oreS.trimmed())) / Decimal(60);
    else if (um == QLatin1String("HA"))
        base = superficieDichiarata && *superficieDichiarata > Decimal() ? *superficieDichiarata / Decimal(10000)
                                                                          : superficieAnagrafica / Decimal(10000);
    else if (um == QLatin1String("NR") || um == QLatin1String("QLI") || um == QLatin1String("KM"))
        base = quantita.value_or(Decimal());
    // Rounded once, at the end. At 30 an hour, "7:20" is 440 minutes and gives 220.00; rounding
    // the hours to 7.33 first would give 219.90.
    return (prezzo * base).rounded(2);
}

// Reads the plots of the account once, then runs one query on the employees' hours and one on the
// contractors' works, and merges both into a single sorted list. The ids in esclusi are left out
// by source. Database errors are not handled here: the calling exports catch DbError and show it.
QList<RecordLavoro> leggiRecordLavoro(const ConteggiFiltri& f, const QList<qint64>& idsAziDove,
                                      const QMap<Fonte, QList<qint64>>& esclusi) {
    DBData& db = DBData::instance();
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The plots by id give names and surfaces; the count by place gives the total in "5 di 6".
    // Keeping both in memory avoids a query for every record read below.
    QHash<qint64, Appezzamento> apz;
    QHash<qint64, int> apzPerLuogo;
    {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, LUOGO, NOME, SUPERFICIE_VITATA FROM APPEZZAMENTO "
                                             "WHERE ACCOUNT = :ACCOUNT"),
                              acc);
        while (q.next()) {
            Appezzamento a{q.value(1).toLongLong(), testo(q.value(2)), db::figureFor(q, 3)};
            apz.insert(q.value(0).toLongLong(), a);
            ++apzPerLuogo[a.luogo];
        }
    }

    QList<RecordLavoro> out;
    // True reads the employees' table, false the contractors'. Both use the alias "a" and give
    // their columns the same names, so the code that fills a record serves both.
    for (const bool dip : {true, false}) {
        const QString data = dip ? QStringLiteral("a.DATA") : QStringLiteral("a.DATA_LAVORAZIONE");
        const QString tabella = dip ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
        // The lists read from their copies in the row (data/ListColumns.h);
        // the place named by a list of one place's id.
        const db::TableList luoghi{tabella, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")};
        const db::TableList apzLista{tabella, QStringLiteral("a"), QStringLiteral("APPEZZAMENTI_IDS")};
        // The inner joins drop a work whose type or destination company is not found in the
        // account. The left joins keep a work without executing company, place or price. Every
        // joined table is matched on ACCOUNT too, so that ids of another account cannot slip in.
        // The arg() call with several texts replaces the markers in one pass, so a "%" inside an
        // inserted fragment is not expanded again.
        QString sql = QStringLiteral(
                          "SELECT a.ID, %1 AS DATA, a.AZIENDA_CHE_ESEGUE, %2 AS NOME_OPE, a.ORA_IN, a.ORA_OUT, "
                          "a.ORA_IN2, a.ORA_OUT2, a.TIPOLAVO, tl.NOME AS LAVORAZIONE, tl.UM_SECONDARIA, "
                          "tl.RAGGRUPPAMENTO_STAMPA, UPPER(azDove.NOME_BREVE) AS NOME_AZ_DOVE, azDove.CODICE, "
                          "lu.NOME AS NOME_LUOGO_COMPLETO, %5, %6, a.SUPERFICIE, "
                          "a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, a.QUANTITA, a.NOTE, li.UM AS UM_LISTINO, "
                          "li.PREZZO AS PREZZO_LISTINO "
                          "FROM %3 a "
                          "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
                          "JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
                          "LEFT JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = a.ACCOUNT "
                          "LEFT JOIN LUOGO lu ON lu.ACCOUNT = a.ACCOUNT AND %7 "
                          "%4"
                          "LEFT JOIN LISTINI_LAVO_CLI li ON li.ACCOUNT = a.ACCOUNT AND li.COD_AZI_CLI = azDove.CODICE "
                          "AND li.TIPO_LAVO = a.TIPOLAVO "
                          "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPOLAVO NOT IN (950, 951, 952)")
                          .arg(data,
                               dip ? QStringLiteral("op.NOME || ' ' || op.COGNOME") : QStringLiteral("UPPER(azChe.NOME_BREVE)"),
                               tabella,
                               dip ? QStringLiteral("LEFT JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = a.ACCOUNT ")
                                   : QString(),
                               db::listColumns(luoghi, QStringLiteral("LUOGHI_IDS")),
                               db::listColumns(apzLista, QStringLiteral("APPEZZAMENTI_IDS")),
                               db::listIsId(luoghi, QStringLiteral("lu.ID")));
        // Starts with the ACCOUNT value of the fixed part of the statement. The map is then given
        // to w.sql(), for the values of the conditions, and to the read, so the conditions must be
        // complete before w.sql() is called.
        QVariantMap binds = acc;
        Where w;
        w.ge(data, f.daData).le(data, f.aData);
        // The company filter looks at who executes the work for employees, and at who is to be
        // charged for contractors. With no company chosen, a contractor's work must still have a
        // company to charge, while employees' hours are taken without a condition.
        const QString colChe = dip ? QStringLiteral("a.AZIENDA_CHE_ESEGUE") : QStringLiteral("a.AZIENDA_DA_ADDEBITARE");
        if (f.aziendaChe)
            w.eq(colChe, *f.aziendaChe);
        else if (!dip)
            w.notNull(colChe);
        // An empty list means no restriction on the destination company, not an empty result.
        if (!idsAziDove.isEmpty())
            w.inIds(QStringLiteral("a.AZIENDA"), idsAziDove);
        // NDOC_INT_TER links a work to its document. The closed view takes the linked works, or
        // those of one document when its key is given; the open view takes the works without a
        // link.
        if (f.chiuse) {
            w.notNull(QStringLiteral("a.NDOC_INT_TER"));
            if (f.nDocInterno)
                w.eq(QStringLiteral("a.NDOC_INT_TER"), *f.nDocInterno);
        } else {
            w.isNull(QStringLiteral("a.NDOC_INT_TER"));
        }
        sql += w.sql(binds);
        // The excluded ids are kept by source because the two tables number their rows separately:
        // id 12 of one is a different work from id 12 of the other.
        const QList<qint64> fuori = esclusi.value(dip ? Fonte::Operatori : Fonte::Terzisti);
        const QSet<qint64> fuoriSet(fuori.begin(), fuori.end());
        QSqlQuery q = db.read(DbRole::Main, sql, binds);
        while (q.next()) {
            const QSqlRecord r = q.record();
            RecordLavoro x;
            x.id = r.value(QStringLiteral("ID")).toLongLong();
            // Skipped before any figure is read, so an excluded work with a figure that cannot be
            // handled does not refuse the whole export.
            if (fuoriSet.contains(x.id))
                continue;
            x.fonte = dip ? QStringLiteral("DIP") : QStringLiteral("TER");
            x.data = r.value(QStringLiteral("DATA")).toDate();
            x.idAzChe = r.value(QStringLiteral("AZIENDA_CHE_ESEGUE")).toLongLong();
            x.nomeOpe = testo(r.value(QStringLiteral("NOME_OPE")));
            x.oraIn = r.value(QStringLiteral("ORA_IN")).toTime();
            x.oraOut = r.value(QStringLiteral("ORA_OUT")).toTime();
            x.oraIn2 = r.value(QStringLiteral("ORA_IN2")).toTime();
            x.oraOut2 = r.value(QStringLiteral("ORA_OUT2")).toTime();
            x.tipoLavo = r.value(QStringLiteral("TIPOLAVO")).toLongLong();
            x.lavorazione = testo(r.value(QStringLiteral("LAVORAZIONE")));
            x.umSecondaria = testo(r.value(QStringLiteral("UM_SECONDARIA")));
            x.raggruppamento = testo(r.value(QStringLiteral("RAGGRUPPAMENTO_STAMPA")));
            x.nomeAzDove = testo(r.value(QStringLiteral("NOME_AZ_DOVE")));
            x.codice = testo(r.value(QStringLiteral("CODICE")));
            x.nomeLuogoCompleto = testo(r.value(QStringLiteral("NOME_LUOGO_COMPLETO")));
            // A figure exported is read whole: one past what the program
            // computes with refuses the export, naming its row.
            const auto cifra = [&](const char* c, const char* caption) {
                // The caption is passed as a function that reads x.data and x.nomeOpe when called.
                // Both must therefore be filled before the first figure is read, or a refusal
                // would not say which work it concerns.
                return db::figureFor(db::value(q, r.indexOf(QLatin1String(c))), [&] {
                    return QString::fromUtf8(caption) + QStringLiteral(" del lavoro del ") +
                           x.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" di ") + x.nomeOpe;
                });
            };
            // A null column leaves the optional unset, which is not the same as a surface of 0:
            // only when it is unset do ettari() and superficieDa() turn to the registered plots.
            if (!r.value(QStringLiteral("SUPERFICIE")).isNull())
                x.superficieDichiarata = cifra("SUPERFICIE", "«Superficie»");
            x.operatori = r.value(QStringLiteral("OPERATORI")).toInt();
            x.oreS = testo(r.value(QStringLiteral("ORE_GIORNO_ALL_TOT_S")));
            if (!r.value(QStringLiteral("QUANTITA")).isNull())
                x.quantita = cifra("QUANTITA", "«Quantità»");
            x.note = testo(r.value(QStringLiteral("NOTE")));
            // Both null is what the left join gives when the price list has no row for this
            // customer and work type. The work is still exported, marked "NON VAL", with a
            // quantity of "0" and no amount.
            if (r.value(QStringLiteral("UM_LISTINO")).isNull() && r.value(QStringLiteral("PREZZO_LISTINO")).isNull()) {
                x.um = QStringLiteral("NON VAL");
            } else {
                x.um = testo(r.value(QStringLiteral("UM_LISTINO")));
                x.prezzo = cifra("PREZZO_LISTINO", "«Prezzo» del listino");
            }
            // The worked plots: distinct, against the plots of the places.
            const auto lista = [&](const QString& nome) {
                // The names asked for here must be the ones given to listColumns() in the
                // statement, since the value and its long form are looked up in the record by
                // name.
                return testo(db::listText(r.value(nome), r.value(db::longListName(nome))));
            };
            const QList<qint64> lavorati = idsOfList(lista(QStringLiteral("APPEZZAMENTI_IDS")));
            int delLuogo = 0;
            // Adds up the plots of the places of the work. With places of 4 and 2 plots and 5
            // plots worked, the record reads "5 di 6" and "PARZIALE"; with 6 worked it reads
            // "TUTTI".
            for (qint64 l : idsOfList(lista(QStringLiteral("LUOGHI_IDS"))))
                delLuogo += apzPerLuogo.value(l);
            QStringList nomi;
            for (qint64 id : lavorati) {
                const auto it = apz.constFind(id);
                // An id that is not among the plots of the account adds neither name nor surface,
                // though it still counts in the number of worked plots below.
                if (it == apz.constEnd())
                    continue;
                x.superficieAnagrafica += it->superficie;
                // Plots that share a name are listed once, but the line above has already added
                // the surface of each.
                if (!nomi.contains(it->nome))
                    nomi << it->nome;
            }
            x.nApz = QString::number(lavorati.size()) + QStringLiteral(" di ") + QString::number(delLuogo);
            x.tuttiParziale = lavorati.size() == delLuogo ? QStringLiteral("TUTTI") : QStringLiteral("PARZIALE");
            x.nomiApz = nomi.join(QLatin1Char(','));
            out << x;
        }
    }
    // Newest day first, then by executing company and by first start time. The sort is stable, so
    // works equal in all three keep the order of reading, with employees before contractors.
    std::stable_sort(out.begin(), out.end(), [](const RecordLavoro& a, const RecordLavoro& b) {
        if (a.data != b.data)
            return a.data > b.data;
        if (a.idAzChe != b.idAzChe)
            return a.idAzChe < b.idAzChe;
        return a.oraIn < b.oraIn;
    });
    return out;
}

// ---- File names -------------------------------------------------------------------

QString nomeFileDettaglioLavorazioni(const ContestoEsportazione& c) {
    // Without a single destination company the name starts with "Lavorazioni". The view is part of
    // the name, so exports of the same period in different views do not replace each other.
    const QString az = c.testoAzDove.isEmpty() ? QStringLiteral("Lavorazioni") : c.testoAzDove;
    return safeFileName(az + QLatin1Char('_') + dtos(c.filtri.daData) + QLatin1Char('_') + dtos(c.filtri.aData) +
                        QLatin1Char('_') + conVista(c.filtri.vista) + QStringLiteral(".csv"));
}

// For all companies, no executing company and March 2024, the prefix "VERIFICA_" gives
// "VERIFICA_TUTTE LE AZIENDE__01.03.2024_31.03.2024_DETTAGLIO_LAVORI.csv" before safeFileName. The
// two underscores in a row enclose the empty name of the executing company.
QString nomeFileDettaglioLavori(const ContestoEsportazione& c, const QString& prefisso) {
    return safeFileName(prefisso + (c.testoAzDove.isEmpty() ? kTutteLeAziende : c.testoAzDove) + QLatin1Char('_') +
                        c.testoAzChe + QLatin1Char('_') + dataPunti(c.filtri.daData) + QLatin1Char('_') +
                        dataPunti(c.filtri.aData) + kDettaglioLavori + QStringLiteral(".csv"));
}

// ---- "Dettaglio Lavorazioni" --------------------------------------------------------

QStringList righeDettaglioLavorazioni(const QList<ConteggioRiga>& righe,
                                      const std::function<void(const QString&)>& info) {
    QStringList out;
    // Twenty titles, in the same order as the twenty fields added for each line below. A column
    // added or moved here must be added or moved there as well, because nothing else ties a value
    // to its title.
    out << QStringLiteral("AZIENDA CHE;AZIENDA DOVE;LUOGHI;N.APZ;NOME APZ;DESCRIZIONE;TIPOLOGIA;UM;QTA (Ore in 60);"
                          "QTA (Ore in 100);PREZZO;IMPORTO;IVA %;PERIODO;MESE;ANNO;GG DI LAV;DATA FINE LAVORO;"
                          "CENTRO DI COSTO;NR DOCUMENTO");
    auto suUnaRiga = [](QString v) {
        // The pair goes first: with the single characters replaced before it, one Windows line
        // break would become two dashes.
        v.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
        v.replace(QLatin1Char('\r'), QStringLiteral(" - "));
        v.replace(QLatin1Char('\n'), QStringLiteral(" - "));
        return v;
    };
    for (int i = 0; i < righe.size(); ++i) {
        if (info)
            info(CsvExport::progressText(i + 1, int(righe.size())));
        const ConteggioRiga& r = righe[i];
        QString l;
        l += campo(r.nomeAzChe);
        l += campo(r.nomeAzDove);
        l += campo(suUnaRiga(r.nomeLuoghi));
        l += campo(r.nApz);
        l += campo(suUnaRiga(r.nomeApz));
        l += campo(r.descrizione);
        l += campo(r.manMec);
        l += campo(r.um);
        // The hours text (or the quantity) between quotes, so spreadsheets
        // keep it as text.
        QString q = testoQuantita(r);
        // This field is quoted by hand, since campo() quotes just when it must. Quotes inside it
        // are therefore doubled here, as CSV requires.
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        l += QLatin1Char('"') + q + QLatin1Char('"') + kSep;
        l += campo(quantityText(r.qtaCent));
        l += campo(ftos(r.prezzo));
        l += campo(ftos(r.importo));
        l += campo(ftos(r.aliva));
        l += campo(r.annoMese);
        l += campo(r.mese);
        l += campo(r.anno);
        l += campo(QString::number(r.nGiorniLav));
        l += campo(giorno(r.dataFineLavoro));
        l += campo(r.centroDiCosto);
        l += campo(r.nrFattura);
        out << l;
    }
    return out;
}

// Works on what the grid was read with: no grid rows or no statement means there is nothing to
// export. The statement is narrowed by the exclusions and run again, so the file holds the figures
// of this moment, which may differ from those on screen.
QString EsportaLavoTerzi(const ContestoEsportazione& c, const QString& /*modo*/) {
    Prompter& p = prompterDi(c);
    if (c.righeGriglia <= 0 || c.conteggi.isEmpty()) {
        p.message(QStringLiteral("Nessun Record Trovato"));
        return {};
    }
    const std::optional<QMap<Fonte, QList<qint64>>> esclusi = esclusiPerStampa(c.slConteggioCheck, p);
    // No value means stop, and no file is written. An empty map is a different answer: go on and
    // exclude nothing.
    if (!esclusi)
        return {};
    QList<ConteggioRiga> righe;
    try {
        // By invoicing company, its colour, place, then work type descending.
        righe = leggiConteggi(escludiRighe(c.conteggi, *esclusi), c.filtri.vista);
        ordinaConteggi(righe, {1, 4, 11, -10});
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {};
    }
    // Possible even though the grid had rows, as the exclusions or a change in the data may leave
    // none.
    if (righe.isEmpty()) {
        p.message(QStringLiteral("Nessun record Rilevato"));
        info(c, QStringLiteral("No Rec."));
        return {};
    }
    info(c, QStringLiteral("..."));
    const QStringList linee = righeDettaglioLavorazioni(righe, c.info);
    info(c, QStringLiteral("...."));
    return scrivi(c, nomeFileDettaglioLavorazioni(c), linee);
}

// ---- "Dettaglio lavoro Dipendenti e Terzisti" ------------------------------------------

QStringList righeDettaglioLavori(const ContestoEsportazione& c, const QList<RecordLavoro>& righe) {
    // Three title lines come before the column titles, so the records start on the fifth line of
    // the file. The 26 values of a record follow the order of the titles.
    QStringList out;
    out << QStringLiteral("DETTAGLIO LAVORAZIONI")
        << QStringLiteral("Periodo dal ") + dtos(c.filtri.daData) + QStringLiteral(" al ") + dtos(c.filtri.aData)
        << QStringLiteral("Lavori Effettuati per ") + (c.testoAzDove.isEmpty() ? kTutteLeAziende : c.testoAzDove)
        << QStringLiteral("DATA;LAVORAZIONE;UM SECONDARIA;RAGGRUPPAMENTO STAMPA;CLIENTE;LUOGO;N.APA;TUTTI;"
                          "APPEZZAMENTI;SUPERFICIE HA;SUPERFICIE DICHIARATA DA;OPERATORI;DIP-TER;OPERATORE;"
                          "ORE 60 TOTALI;ORE 100 TOTALI;ORA_IN;ORA_OUT;ORA_IN2;ORA_OUT2;NOTE; ****** INFO "
                          "CONTEGGIO CLIENTE  ****** ;UM;QUANTITA;PREZZO;IMPORTO;");
    for (const RecordLavoro& r : righe) {
        QString nomi = r.nomiApz;
        // The names were joined with commas when the record was read; here they become a list with
        // dashes for the cell.
        nomi.replace(QLatin1Char(','), QStringLiteral(" - "));
        // The empty value after the notes stands under the INFO title, which separates the work
        // from its valuation. Without it the unit, quantity, price and amount would shift one
        // column to the left.
        out << CsvLine({giorno(r.data), r.lavorazione, r.umSecondaria, r.raggruppamento, r.nomeAzDove,
                        r.nomeLuogoCompleto, r.nApz, r.tuttiParziale, nomi, ftos(r.ettari(true)), r.superficieDa(),
                        QString::number(r.operatori), r.fonte, r.nomeOpe, r.oreS, oreCentesimali(r.oreS),
                        ora(r.oraIn), ora(r.oraOut), ora(r.oraIn2), ora(r.oraOut2), unaRiga(r.note), QString(), r.um,
                        r.qtaStr(), ftos(r.prezzo), ftos(r.importo())});
    }
    return out;
}

// Unlike EsportaLavoTerzi it does not need the grid to have rows: the records are read directly
// with the filters of the context, less the works excluded by the selection.
QString esportaStampaLavoroDipTER(const ContestoEsportazione& c, const QString& /*modo*/) {
    Prompter& p = prompterDi(c);
    const std::optional<QMap<Fonte, QList<qint64>>> esclusi = esclusiPerStampa(c.slConteggioCheck, p);
    if (!esclusi)
        return {};
    QList<RecordLavoro> righe;
    try {
        righe = leggiRecordLavoro(c.filtri, c.idsAziDove, *esclusi);
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {};
    }
    if (righe.isEmpty()) {
        p.message(QStringLiteral("Nessun record Rilevato"));
        return {};
    }
    return scrivi(c, nomeFileDettaglioLavori(c), righeDettaglioLavori(c, righe));
}

// ---- "VERIFICA TOTALI" --------------------------------------------------------------

QStringList righeVerificaTotali(const ContestoEsportazione& c, const QList<RecordLavoro>& righe,
                                bool conAppezzamenti) {
    // The same title lines as the detail of works, but with columns for checking totals. UM,
    // PREZZO and APPEZZAMENTI are left empty on purpose in each record, to keep the 23 values
    // under their titles. The quantity is the recorded one whatever the unit, with 0 when there is
    // none.
    QStringList out;
    out << QStringLiteral("DETTAGLIO LAVORAZIONI")
        << QStringLiteral("Periodo dal ") + dtos(c.filtri.daData) + QStringLiteral(" al ") + dtos(c.filtri.aData)
        << QStringLiteral("Lavori Effettuati per ") + (c.testoAzDove.isEmpty() ? kTutteLeAziende : c.testoAzDove)
        << QStringLiteral("DATA;LAVORAZIONE;UM;PREZZO;CLIENTE;LUOGO;APPEZZAMENTI;SUPERFICIE HA;SUPERFICIE DA;"
                          "ORE 60 TOTALI;ORE 100 TOTALI;QUANTITA;DIP-TER;OPERATORE;N.OPERATORI;NOTE; ****** INFO  "
                          "****** ;ORA_IN;ORA_OUT;ORA_IN2;ORA_OUT2;UM SECONDARIA;RAGGRUPPAMENTO STAMPA;");
    for (int i = 0; i < righe.size(); ++i) {
        info(c, CsvExport::progressText(i + 1, int(righe.size())));
        const RecordLavoro& r = righe[i];
        QString l;
        for (const QString& v :
             {giorno(r.data), r.lavorazione, QString(), QString(), r.nomeAzDove, r.nomeLuogoCompleto, QString(),
              ftos(r.ettari(conAppezzamenti)), r.superficieDa(), r.oreS, oreCentesimali(r.oreS),
              quantityText(r.quantita.value_or(Decimal())), r.fonte, r.nomeOpe, QString::number(r.operatori), unaRiga(r.note),
              QString(), ora(r.oraIn), ora(r.oraOut), ora(r.oraIn2), ora(r.oraOut2), r.umSecondaria,
              r.raggruppamento})
            l += campo(v);
        out << l;
    }
    return out;
}

QString VERIFICATOTALI(const ContestoEsportazione& c, const QString& modo) {
    Prompter& p = prompterDi(c);
    QList<RecordLavoro> righe;
    try {
        // The empty map excludes nothing: the check covers all the works under the filters,
        // whatever is ticked in the tab.
        righe = leggiRecordLavoro(c.filtri, c.idsAziDove, {});
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {};
    }
    if (righe.isEmpty()) {
        p.message(QStringLiteral("Nessun record Rilevato"));
        return {};
    }
    // Just "SI APZ" brings in the registered surfaces of the plots; with any other mode, works
    // without a declared surface count 0 hectares.
    const QStringList linee = righeVerificaTotali(c, righe, modo == QLatin1String("SI APZ"));
    // The prefix keeps this file apart from the detail of works, whose name is otherwise built
    // from the same companies and dates.
    return scrivi(c, nomeFileDettaglioLavori(c, QStringLiteral("VERIFICA_")), linee);
}

} // namespace orv::contractors::billing
