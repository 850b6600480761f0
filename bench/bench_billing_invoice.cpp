// The invoicing of the billing tab (TERZISTI) on the large generated estate,
// extended here with a month of hours for a client company: 2,200 counts
// lines (440 places x 5 work types) of 10 hours rows each. The argument is
// how many lines are left out, spread over the grid: 200 (2,000 lines
// ticked; exclusions of 2,000 ids, links of 20,000 ids, both beyond the
// engine's limit for IN lists) or 2,000 (200 ticked; exclusions of 20,000
// ids, the user who unticks most of the grid). Timed from
// the routine's start to the document form shown on the written document;
// the form is then closed unconfirmed and everything rolls back. The
// counter griglia_ms is the grid's own run of the same lines.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchEstate.h"

#include "accounting/AccountingArea.h"
#include "accounting/DocumentReads.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "contractors/ContractorsArea.h"
#include "contractors/billing/BillingTab.h"
#include "contractors/billing/CreaFatturaTER.h"
#include "data/IdLists.h"
#include "base/LineMoney.h"
#include "base/Decimal.h"
#include "estate/EstateWriter.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::contractors::billing;

namespace {

constexpr int kPlaces = 440;
constexpr int kRowsPerLine = 10;
constexpr qint64 kBase = 72000000;

const QDate kFrom(2024, 4, 1);
const QDate kTo(2024, 4, 30);

qint64 g_own = 0;
const qint64 g_client = kBase;

void extend() {
    QElapsedTimer t;
    t.start();
    g_own = scalar(QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :A AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID"))
                .toLongLong();
    const qint64 person = scalar(QStringLiteral("SELECT FIRST 1 ID FROM OPERATORI WHERE ACCOUNT = :A ORDER BY ID")).toLongLong();
    QList<qint64> types;
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main, QStringLiteral("SELECT FIRST 5 ID FROM TIPOLAVO WHERE ACCOUNT = :A AND ID < 950 ORDER BY ID"),
             {{"A", kAccount}}))
        types << r.value(QStringLiteral("ID")).toLongLong();
    estate::Writer w(kAccount);
    w.insert(QStringLiteral("AZIENDA"), {{"ID", g_client}, {"CODICE", "FCLI1"}, {"NOME", "Cantina Da Fatturare"},
                                         {"NOME_BREVE", "DA FATTURARE"}, {"TIPO_AZIENDA", "CLIENTE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kBase + 1}, {"CODICE", "FCLI1"}, {"DENOMINAZIONE", "Cantina Da Fatturare"},
                                           {"NOME_BREVE", "DA FATTURARE"}, {"TIPO", "CLI"}, {"ATTIVO", "T"},
                                           {"PAGAMENTO", 900}});
    const char* const units[] = {"ORA", "HA", "NR", "ORA", "HA"};
    for (int i = 0; i < types.size(); ++i)
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", kFrom.addYears(-1)}, {"COD_AZI_CLI", "FCLI1"},
                                                      {"TIPO_LAVO", types[i]}, {"UM", units[i]}, {"PREZZO", "27.30"}});
    for (int i = 0; i < kPlaces; ++i) {
        w.insert(QStringLiteral("LUOGO"), {{"ID", kBase + 1000 + i}, {"CODICE", QStringLiteral("FL%1").arg(i)},
                                           {"NOME", QStringLiteral("Vigna da fatturare %1").arg(i)},
                                           {"NOME_BREVE", QStringLiteral("VF%1").arg(i)}});
        w.insert(QStringLiteral("PODERE"), {{"ID", kBase + 2000 + i}, {"AZIENDA", g_client}, {"LUOGO", kBase + 1000 + i},
                                            {"CODICE", QStringLiteral("FP%1").arg(i)},
                                            {"NOME", QStringLiteral("Podere da fatturare %1").arg(i)}});
    }
    const int rows = kPlaces * int(types.size()) * kRowsPerLine;
    w.insertMany(QStringLiteral("ORE_OPERATORI"),
                 {"ID", "AZIENDA_CHE_ESEGUE", "AZIENDA", "OPERATORE", "DATA", "ORA_IN", "ORA_OUT", "TIPOLAVO",
                  "LAVO_RAGGRUPPAMENTO", "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI",
                  "APPEZZAMENTI_IDS", "ORE_GIORNO_TOT", "ORE_GIORNO_ALL_TOT_S", "QUANTITA"},
                 rows, [&](int i) {
                     const int line = i / kRowsPerLine;
                     const qint64 place = kBase + 1000 + line % kPlaces;
                     const qint64 type = types[(line / kPlaces) % types.size()];
                     return QVariantList{kBase + 10000 + i, g_own, g_client, person, kFrom.addDays(i % 30),
                                         QTime(8, 0), QTime(12, 0), type, QString(), 1, QString::number(place), 0,
                                         QString(), 0, QString(), QTime(4, 0), QStringLiteral("4:00"), 10};
                 });
    std::fprintf(stderr, "Lavori da fatturare aggiunti in %.1f s: %d ore su %d luoghi\n", t.elapsed() / 1000.0, rows,
                 kPlaces);
}

void prepare() {
    if (prepareEstate([](AreaRegistry& a) {
            accounting::registerAccountingArea(a);
            contractors::registerContractorsArea(a);
        }))
        extend();
}

// What a run leaves in the database for its document, as text: its lines
// (every column but the row id and the document key, sorted), the source
// rows linked to it, its VAT summary by exemption and rate, and the totals
// the form shows (the floor's from its VAT summary).
struct Documento {
    QStringList righe, legate, iva;
    QString totali;
};

QString testo(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("-");
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return Decimal::fromVariant(v).toString();
}

Documento letto(const QString& chiave) {
    Documento d;
    QSqlDatabase db = MDBData().main();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :K"));
        q.bindValue(QStringLiteral(":A"), kAccount);
        q.bindValue(QStringLiteral(":K"), chiave);
        q.exec();
        const QSqlRecord shape = q.record();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < shape.count(); ++i) {
                const QString c = shape.fieldName(i);
                if (c != QLatin1String("ID") && c != QLatin1String("NUMERO_DOC_INTERNO"))
                    cells << c + QLatin1Char('=') +
                                 (q.value(i).typeId() == QMetaType::QDate ? q.value(i).toString() : testo(q.value(i)));
            }
            d.righe << cells.join(QLatin1Char('|'));
        }
        std::sort(d.righe.begin(), d.righe.end());
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = :A AND NDOC_INT_TER = :K AND DATA >= :DA "
                             "AND DATA <= :AL ORDER BY ID"));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.bindValue(QStringLiteral(":K"), chiave.toLongLong());
    q.bindValue(QStringLiteral(":DA"), kFrom);
    q.bindValue(QStringLiteral(":AL"), kTo);
    q.exec();
    while (q.next())
        d.legate << q.value(0).toString();
    return d;
}

QString riepilogoRiga(const QString& esenzione, const Decimal& aliquota, const Decimal& imponibile,
                      const Decimal& imposta, const Decimal& totale) {
    return QStringList{esenzione.trimmed(), aliquota.toString(), imponibile.toString(), imposta.toString(),
                       totale.toString()}
        .join(QLatin1Char('|'));
}

// The differences between the program's document and the floor's, the
// first few told on stderr.
int differenze(const Documento& programma, const Documento& pavimento) {
    int n = 0;
    auto confronta = [&](const char* cosa, const QStringList& a, const QStringList& b) {
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString x = i < a.size() ? a[i] : QStringLiteral("(manca)");
            const QString y = i < b.size() ? b[i] : QStringLiteral("(manca)");
            if (x != y && ++n <= 5)
                std::fprintf(stderr, "differenza %s %lld:\n  programma %s\n  pavimento %s\n", cosa, qlonglong(i),
                             qPrintable(x), qPrintable(y));
        }
    };
    confronta("riga", programma.righe, pavimento.righe);
    confronta("legame", programma.legate, pavimento.legate);
    confronta("iva", programma.iva, pavimento.iva);
    confronta("totali", {programma.totali}, {pavimento.totali});
    return n;
}

// The grouped condition of the ticked lines on their source rows: each
// line is a place and a work type, so the ticked rows are those of the
// period and companies whose pair is ticked, or (when fewer) whose pair is
// not among the unticked ones. Bound values only.
struct Condizione {
    QString testo;
    QVariantList valori;
};

Condizione condizioneSpuntate(const RichiestaFattura& r) {
    std::map<qint64, QStringList> spuntate, escluse;
    int nSpuntate = 0, nEscluse = 0;
    for (const ConteggioRiga& x : r.righe) {
        const bool si = selezionata(x, r.slConteggioCheck);
        (si ? spuntate : escluse)[x.tipoLavo.value_or(0)] << QString::number(x.idLuogo.value_or(0));
        ++(si ? nSpuntate : nEscluse);
    }
    const bool positiva = nSpuntate <= nEscluse;
    Condizione c;
    QStringList parti;
    for (const auto& [tipo, luoghi] : positiva ? spuntate : escluse) {
        QStringList segni;
        c.valori << tipo;
        for (const QString& l : luoghi) {
            segni << QStringLiteral("?");
            c.valori << l;
        }
        parti << QStringLiteral("(TIPOLAVO = ? AND LUOGHI_IDS IN (") + segni.join(QLatin1Char(',')) +
                     QStringLiteral("))");
    }
    c.testo = (positiva ? QStringLiteral(" AND (") : QStringLiteral(" AND NOT (")) + parti.join(QStringLiteral(" OR ")) +
              QLatin1Char(')');
    return c;
}

// The floor: in one transaction, the key and the series' next number in one
// read, the program's lines (as it wrote them, the key and number the
// floor's) by inserts of kRighePerPezzo rows each (a union of bound rows,
// the values all lines share bound once per statement, the full pieces
// sharing one prepared statement), the ticked lines' source rows linked by
// their keys in one statement (its count of rows the check that none was
// billed meanwhile), and the VAT summary in one grouped read.
// Rolled back after its document is read. Gives its statements.
// Rows per insert: the engine takes at most 255 tables in one statement.
constexpr int kRighePerPezzo = 10;

// The declared type of each column of the document lines, for the casts of
// bound values in a select list (read once, before anything is timed).
QHash<QString, QString> g_tipi;

void leggiTipi() {
    if (!g_tipi.isEmpty())
        return;
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.exec(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_PRECISION, "
        "F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
        "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'DOCUMENTI_GEST'"));
    while (q.next()) {
        const int tipo = q.value(1).toInt(), sotto = q.value(2).toInt(), precisione = q.value(3).toInt(),
                  scala = -q.value(4).toInt();
        QString t;
        switch (tipo) {
        case 7: case 8: case 16:
            t = sotto > 0 ? QStringLiteral("DECIMAL(%1,%2)").arg(precisione).arg(scala)
                : tipo == 7 ? QStringLiteral("SMALLINT") : tipo == 8 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
            break;
        case 12: t = QStringLiteral("DATE"); break;
        case 13: t = QStringLiteral("TIME"); break;
        case 35: t = QStringLiteral("TIMESTAMP"); break;
        case 14: t = QStringLiteral("CHAR(%1)").arg(q.value(5).toInt()); break;
        case 37: t = QStringLiteral("VARCHAR(%1)").arg(q.value(5).toInt()); break;
        case 27: t = QStringLiteral("DOUBLE PRECISION"); break;
        case 10: t = QStringLiteral("FLOAT"); break;
        case 23: t = QStringLiteral("BOOLEAN"); break;
        case 261: t = QStringLiteral("BLOB SUB_TYPE %1").arg(sotto); break;
        }
        g_tipi.insert(q.value(0).toString(), t);
    }
}

// What the billing checks of each source row it links: the row's values
// that make its line (client, who worked, work type, days, places, plots,
// hours, surface, quantity, operator) and the client's price list. The
// floor reads them once more after linking and compares them with those of
// the grid's read, row by row, so that it too bills the records as they are
// (a row changed meanwhile refuses the billing) with the least reading.
// The lists of places and plots come from their copies in the row, their
// blobs only where the copy is NULL (columns 6 and 7, 8 and 9).
const QString kValoriRiga =
    QStringLiteral("SELECT O.ID, O.AZIENDA, O.AZIENDA_CHE_ESEGUE, O.TIPOLAVO, O.DATA, O.DATA_FINE_LAVORO, ") +
    listaBreve("O", "LUOGHI_IDS") + QStringLiteral(", ") + listaBreve("O", "APPEZZAMENTI_IDS") +
    QStringLiteral(", O.ORE_GIORNO_ALL_TOT_S, O.SUPERFICIE, O.QUANTITA, O.OPERATORE FROM ORE_OPERATORI O "
                   "WHERE O.ACCOUNT = ? AND O.DATA >= ? AND O.DATA <= ?");
const QString kValoriListino =
    QStringLiteral("SELECT TIPO_LAVO, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = ? AND COD_AZI_CLI = 'FCLI1'");

struct Fotografia {
    QHash<qint64, QString> righe;   // id -> values
    QStringList listino;
};

QHash<qint64, QString> leggiValori(QSqlDatabase& db, const QString& cond, const QVariantList& valori, int* statements) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(kValoriRiga + cond);
    int i = 0;
    for (const QVariant& v : QVariantList{kAccount, kFrom, kTo} + valori)
        q.bindValue(i++, v);
    q.exec();
    ++*statements;
    QHash<qint64, QString> out;
    const int n = q.record().count();
    while (q.next()) {
        QStringList v;
        for (int c = 1; c < n; ++c) {
            const QVariant x = c == 6 || c == 8 ? listaDi(q, c) : q.value(c);
            v << (x.isNull() ? QStringLiteral("\x01") : x.toString());
            if (c == 6 || c == 8)
                ++c;
        }
        out.insert(q.value(0).toLongLong(), v.join(QChar(0x1f)));
    }
    return out;
}

QStringList leggiListino(QSqlDatabase& db, int* statements) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(kValoriListino);
    q.bindValue(0, kAccount);
    q.exec();
    ++*statements;
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    out.sort();
    return out;
}

// The grid's read of the rows the billing will link (not timed: the grid
// has read them before the billing starts).
Fotografia fotografia(const Condizione& cond) {
    QSqlDatabase db = MDBData().main();
    int n = 0;
    Fotografia f;
    f.righe = leggiValori(db, QStringLiteral(" AND AZIENDA = ? AND AZIENDA_CHE_ESEGUE = ? AND NDOC_INT_TER IS NULL") + cond.testo,
                          QVariantList{g_client, g_own} + cond.valori, &n);
    f.listino = leggiListino(db, &n);
    return f;
}

int pavimento(const QList<QSqlRecord>& linee, const QList<qint64>& ids, int attese, const Fotografia& foto,
              Documento* out, qint64* ns) {
    QSqlDatabase db = MDBData().main();
    int statements = 0;
    QElapsedTimer t;
    t.start();
    MDBData().startTransaction(DbRole::Main);
    qint64 chiave = 0;
    int numero = 0;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT GEN_ID(GEN_UNIQUE_ID, 1), (SELECT MAX(NUMERO_DOC) FROM DOCUMENTI_GEST "
                                 "WHERE ACCOUNT = :A AND TIPO_DOC = 'FATTURA' AND ANNO = :Y AND NUMERO_DOC > 0 "
                                 "AND (SESSIONALE = '' OR SESSIONALE IS NULL) AND AZIENDA = :AZ) FROM RDB$DATABASE"));
        q.bindValue(QStringLiteral(":A"), kAccount);
        q.bindValue(QStringLiteral(":Y"), kToday.year());
        q.bindValue(QStringLiteral(":AZ"), g_own);
        q.exec();
        ++statements;
        q.next();
        chiave = q.value(0).toLongLong();
        numero = q.value(1).toInt() + 1;
    }
    if (!linee.isEmpty()) {
        // The values every line shares (the key and number among them) are
        // bound once per statement; a row carries only its own.
        const QSqlRecord& shape = linee.first();
        const int iNumero = shape.indexOf(QStringLiteral("NUMERO_DOC"));
        const int iFinale = shape.indexOf(QStringLiteral("NR_DOC_FINALE"));
        const int iChiave = shape.indexOf(QStringLiteral("NUMERO_DOC_INTERNO"));
        QStringList comuni, proprie;
        QList<int> iComuni, iProprie;
        for (int i = 0; i < shape.count(); ++i) {
            bool uguale = true;
            for (const QSqlRecord& r : linee)
                uguale = uguale && r.value(i) == shape.value(i) && r.value(i).isNull() == shape.value(i).isNull();
            (uguale ? comuni : proprie) << shape.fieldName(i);
            (uguale ? iComuni : iProprie) << i;
        }
        auto comune = [&](int i) -> QVariant {
            return i == iNumero   ? QVariant(numero)
                   : i == iFinale ? QVariant(QString::number(numero))
                   : i == iChiave ? QVariant(QString::number(chiave))
                                  : shape.value(i);
        };
        auto testo = [&](int n) {
            QStringList fissi, selects;
            for (const QString& c : comuni)
                fissi << QStringLiteral("CAST(? AS ") + g_tipi.value(c) + QLatin1Char(')');
            for (int k = 0; k < n; ++k) {
                QStringList v;
                for (const QString& c : proprie)
                    v << QStringLiteral("CAST(? AS ") + g_tipi.value(c) + QStringLiteral(") ") + c;
                selects << QStringLiteral("SELECT ") + v.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
            }
            return QStringLiteral("INSERT INTO DOCUMENTI_GEST (%1) SELECT %2 FROM (%3) V")
                .arg((comuni + proprie).join(QStringLiteral(", ")),
                     (fissi + QStringList{proprie}.replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                                                     QStringLiteral("V.")))
                         .join(QStringLiteral(", ")),
                     selects.join(QStringLiteral(" UNION ALL ")));
        };
        const int total = int(linee.size());
        QSqlQuery pieno(db);
        bool preparato = false;
        for (int da = 0; da < total; da += kRighePerPezzo) {
            const int n = std::min(kRighePerPezzo, total - da);
            QSqlQuery corto(db);
            QSqlQuery& q = n == kRighePerPezzo ? pieno : corto;
            if (n != kRighePerPezzo || !preparato) {
                if (!q.prepare(testo(n)))
                    std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
                preparato = preparato || n == kRighePerPezzo;
            }
            int b = 0;
            for (int i : iComuni)
                q.bindValue(b++, comune(i));
            for (int k = da; k < da + n; ++k)
                for (int i : iProprie)
                    q.bindValue(b++, linee[k].value(i));
            if (!q.exec())
                std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
            ++statements;
        }
    }
    const qint64 written = t.nsecsElapsed();
    {
        // Each ticked row by its key, still open, in one statement; its
        // count of rows the check that none was billed meanwhile.
        int legate = -1;
        try {
            legate = db::updateEachId(db, {QStringLiteral("K_DOC BIGINT"), QStringLiteral("K_ACCOUNT INTEGER")},
                                      {chiave, kAccount},
                                      QStringLiteral("UPDATE ORE_OPERATORI SET NDOC_INT_TER = :K_DOC WHERE ID = :ID "
                                                     "AND ACCOUNT = :K_ACCOUNT AND NDOC_INT_TER IS NULL"),
                                      ids);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pavimento: %s\n", e.what());
        }
        ++statements;
        if (legate != attese)
            std::fprintf(stderr, "pavimento: %d righe legate su %d\n", legate, attese);
    }
    {
        // The linked rows as they are now, against the grid's read.
        const QHash<qint64, QString> ora = leggiValori(db, QStringLiteral(" AND NDOC_INT_TER = ?"), {chiave}, &statements);
        bool uguali = ora.size() == foto.righe.size() && leggiListino(db, &statements) == foto.listino;
        for (auto it = ora.constBegin(); uguali && it != ora.constEnd(); ++it)
            uguali = foto.righe.value(it.key()) == it.value();
        if (!uguali)
            std::fprintf(stderr, "pavimento: le righe legate non sono quelle lette\n");
    }
    const qint64 linked = t.nsecsElapsed();
    Decimal imponibile, imposta, totale;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("SELECT TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART, SUM(IMPORTO_ART) FROM DOCUMENTI_GEST "
                                 "WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :K GROUP BY 1, 2 ORDER BY 1, 2"));
        q.bindValue(QStringLiteral(":A"), kAccount);
        q.bindValue(QStringLiteral(":K"), QString::number(chiave));
        q.exec();
        ++statements;
        while (q.next()) {
            // The VAT of a rate from its taxable sum, rounded once.
            const Decimal a = Decimal::fromVariant(q.value(2));
            const Decimal b = DocumentMoney::rateTax(a, Decimal::fromVariant(q.value(1))), c = a + b;
            out->iva << riepilogoRiga(q.value(0).toString(), Decimal::fromVariant(q.value(1)), a, b, c);
            imponibile += a;
            imposta += b;
            totale += c;
        }
    }
    *ns = t.nsecsElapsed();
    if (qEnvironmentVariableIsSet("ORV_BENCH_TRACE"))
        std::fprintf(stderr, "pavimento: righe %.1f ms, legami %.1f ms, riepilogo %.1f ms\n", written / 1e6,
                     (linked - written) / 1e6, (*ns - linked) / 1e6);
    const QStringList iva = out->iva;
    *out = letto(QString::number(chiave));
    out->iva = iva;
    out->totali = QStringList{imponibile.rounded(2).toString(), imposta.rounded(2).toString(), totale.rounded(2).toString()}
                      .join(QLatin1Char('|'));
    MDBData().rollback(DbRole::Main);
    return statements;
}

// The lines of a document as rows to write again: every column but the row
// id that holds a value on some line.
QList<QSqlRecord> lineeScritte(const QString& chiave) {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :K ORDER BY ID"));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.bindValue(QStringLiteral(":K"), chiave);
    q.exec();
    QList<QSqlRecord> all;
    while (q.next())
        all << q.record();
    if (all.isEmpty())
        return all;
    QSqlRecord shape = all.first();
    QList<int> used;
    for (int i = 0; i < shape.count(); ++i) {
        if (shape.fieldName(i) == QLatin1String("ID"))
            continue;
        bool value = false;
        for (const QSqlRecord& r : all)
            value = value || !r.value(i).isNull();
        if (value)
            used << i;
    }
    QList<QSqlRecord> out;
    for (const QSqlRecord& r : all) {
        QSqlRecord k;
        for (int i : used)
            k.append(r.field(i));
        out << k;
    }
    return out;
}

void BM_FatturaTerzisti2000Righe(benchmark::State& state) {
    prepare();
    BillingTabLogic logic;
    ConteggiFiltri& f = logic.filtri();
    f.daData = kFrom;
    f.aData = kTo;
    f.vista = Vista::Dettagliata;
    f.aziendaChe = g_own;
    f.aziendaDove = g_client;
    // The grid's own run, for comparison: the routine starts from the lines
    // it read.
    QElapsedTimer grid;
    grid.start();
    logic.esegui();
    const double gridMs = grid.nsecsElapsed() / 1e6;
    RichiestaFattura r;
    r.modo = kModoSelezione;
    r.righe = logic.righe();
    r.conteggi = logic.conteggi().lastStatement();
    r.filtri = f;
    r.idsAziDove = logic.conteggi().idsAziDove();
    r.vista = f.vista;
    const qint64 unticked = state.range(0), total = r.righe.size();
    for (qint64 i = 0; i < total; ++i)
        r.slConteggioCheck << voceSelezione(r.righe[i].centroDiCosto, r.righe[i].ids,
                                            (i + 1) * unticked / total == i * unticked / total);
    int ticked = 0, sourceRows = 0;
    QList<qint64> tickedIds;
    for (const ConteggioRiga& x : r.righe)
        if (selezionata(x, r.slConteggioCheck)) {
            ++ticked;
            for (const QString& id : x.ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                tickedIds << id.trimmed().toLongLong();
        }
    sourceRows = int(tickedIds.size());
    r.aziendaChe = g_own;
    r.nomeAzChe = QStringLiteral("PROPRIA");
    r.aziendaDove = g_client;
    r.nomeAzDove = QStringLiteral("DA FATTURARE");
    r.codiceAzDove = QStringLiteral("FCLI1");
    r.daData = kFrom;
    r.aData = kTo;
    r.dataFattura = kToday;
    const Condizione cond = condizioneSpuntate(r);
    auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance());

    // The program's run: timed to the form shown on the written document,
    // whose lines, links and summary are then read and the form closed
    // unconfirmed (everything rolls back).
    int lines = 0, statements = 0;
    QList<QSqlRecord> scritte;
    auto programma = [&](Documento* d) -> qint64 {
        CountStatements counted;
        QElapsedTimer t;
        t.start();
        qint64 ns = -1;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* form = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            ns = t.nsecsElapsed();
            statements = counted.count;
            const accounting::DocumentEntryLogic& l = form->logic();
            lines = int(l.lines().size());
            *d = letto(l.nDocInterno);
            for (const accounting::VatSummaryRow& v : accounting::vatSummary(l.nDocInterno))
                d->iva << riepilogoRiga(v.exemption, v.rate, v.taxable, v.tax, v.total);
            d->totali = QStringList{l.totalImponibile().rounded(2).toString(), l.totalImposta().rounded(2).toString(),
                                    l.totalDocumento().rounded(2).toString()}
                            .join(QLatin1Char('|'));
            scritte = lineeScritte(l.nDocInterno);
            form->done(QDialog::Rejected);   // unconfirmed: lines and links roll back
        });
        timer.start(0);
        if (p)
            p->answers = QList<bool>(8, true);
        CreaFatturaTER(p).esegui(r);
        if (ns < 0 && p && !p->messages.isEmpty())
            std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
        return ns;
    };

    leggiTipi();
    const Fotografia foto = fotografia(cond);
    Documento primo;
    if (programma(&primo) < 0) {   // also the lines the floor writes again
        state.SkipWithError("il documento non si è aperto");
        return;
    }
    std::vector<double> programMs, floorMs;
    int floorStatements = 0, mismatches = 0;
    bool floorFirst = false;
    for (auto _ : state) {
        Documento a, b;
        qint64 programNs = 0, floorNs = 0;
        const auto runFloor = [&] { floorStatements = pavimento(scritte, tickedIds, sourceRows, foto, &b, &floorNs); };
        if (floorFirst)
            runFloor();
        programNs = programma(&a);
        if (!floorFirst)
            runFloor();
        floorFirst = !floorFirst;
        if (programNs < 0) {
            state.SkipWithError("il documento non si è aperto");
            return;
        }
        mismatches = differenze(a, b);
        programMs.push_back(programNs / 1e6);
        floorMs.push_back(floorNs / 1e6);
        state.SetIterationTime(programNs / 1e9);
        if (mismatches)
            break;
    }
    const double program = median(programMs), floor = median(floorMs);
    state.counters["righe_griglia"] = int(r.righe.size());
    state.counters["righe_spuntate"] = ticked;
    state.counters["righe_documento"] = lines;
    state.counters["righe_legate"] = sourceRows;
    state.counters["griglia_ms"] = gridMs;
    floorFigures(state, program, floor, statements, floorStatements, mismatches);
}
BENCHMARK(BM_FatturaTerzisti2000Righe)
    ->Arg(200)
    ->Arg(2000)
    ->ArgNames({"non_spuntate"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
