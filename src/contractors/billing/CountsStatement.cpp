#include "CountsStatement.h"

#include "contractors/BillableQuantity.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/IdLists.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <QSqlRecord>

namespace orv::contractors::billing {

namespace {

// GETINTEGERLIST takes lists up to this many characters.
constexpr int kListChars = 3200;

// How each source is read: its table's columns and joins, as code constants.
struct Sorgente {
    Fonte fonte;
    QString dayColumn;      // the work day (a date)
    QString link;           // the billing link: NULL while open
    QString azCheColumn;    // the invoicing company's column (empty: azChe.ID)
    QString azDoveColumn;   // the worked-for company's column (empty: azDove.ID)
};

// A group's distinct values of a list column, whole however long (a text
// blob the lines are filled in from).
QString gruppoLista(const QString& column) { return QStringLiteral("list(distinct %1)").arg(column); }

// The same as text that GETINTEGERLIST reads; NULL when the group's lists are
// too long for it.
QString gruppoListaBreve(const QString& column) {
    return QStringLiteral("(case when char_length(list(distinct %1)) <= %2 then cast(list(distinct %1) as varchar(%2))"
                          " end)")
        .arg(column)
        .arg(kListChars);
}

QString nullInt(const QString& alias) { return QStringLiteral("cast(null as integer) AS ") + alias; }
QString nullText(int n, const QString& alias) {
    return QStringLiteral("cast(null as varchar(%1)) AS ").arg(n) + alias;
}
QString literal(const QString& text, int n, const QString& alias) {
    // Literals are fixed texts of the code; cast so that the sources unite
    // without blank padding.
    return QStringLiteral("cast('%1' as varchar(%2)) AS %3").arg(text).arg(n).arg(alias);
}

// The company columns 1 to 9.
QString colonneAziende() {
    return QStringLiteral(
        "azChe.ID AS ID_AZ_CHE, azChe.NOME_BREVE AS NOME_AZ_CHE, azChe.NOME AS NOME_COMPLETO_AZ_CHE,"
        " azChe.COLORE AS COLORE_AZ_CHE, azDove.ID AS ID_AZ_DOVE, azDove.NOME_BREVE AS NOME_AZ_DOVE,"
        " azDove.NOME AS NOME_COMPLETO_AZ_DOVE, azDove.COLORE AS COLORE_AZ_DOVE, azDove.CODICE AS CODICE");
}
QString gruppoAziende() {
    return QStringLiteral("azChe.ID, azChe.NOME_BREVE, azChe.NOME, azChe.COLORE, azDove.ID, azDove.NOME_BREVE,"
                          " azDove.NOME, azDove.COLORE, azDove.CODICE");
}

// Years, months and "GEN 23" months of the group's days; of its one row's
// day when each group is a single row (the same texts without a list).
QString colonnePeriodo(const QString& day, bool rigaSingola = false) {
    const QString mese = QStringLiteral(
        "decode(extract(month from %1), 1, 'GEN', 2, 'FEB', 3, 'MAR', 4, 'APR', 5, 'MAG', 6, 'GIU', 7, 'LUG',"
        " 8, 'AGO', 9, 'SET', 10, 'OTT', 11, 'NOV', 'DIC') || ' ' ||"
        " lpad(cast(mod(extract(year from %1), 100) as varchar(2)), 2, '0')")
                             .arg(day);
    if (rigaSingola)
        return QStringLiteral("cast(cast(extract(year from %1) as varchar(4)) as varchar(64)) AS ANNO,"
                              " cast(cast(extract(month from %1) as varchar(2)) as varchar(64)) AS MESE,"
                              " cast(%2 as varchar(128)) AS ANNO_MESE")
            .arg(day, mese);
    return QStringLiteral("cast(list(distinct cast(extract(year from %1) as varchar(4))) as varchar(64)) AS ANNO,"
                          " cast(list(distinct cast(extract(month from %1) as varchar(2))) as varchar(64)) AS MESE,"
                          " cast(list(distinct %2) as varchar(128)) AS ANNO_MESE")
        .arg(day, mese);
}

// The price-list row of the work type and the worked-for company (the
// table's key: one row at most), joined once and grouped by its unit and
// price, which the work type and the company fix.
const QString kJoinListino = QStringLiteral(
    " LEFT JOIN LISTINI_LAVO_CLI pl ON pl.ACCOUNT = a.ACCOUNT AND pl.COD_AZI_CLI = azDove.CODICE"
    " AND pl.TIPO_LAVO = a.TIPOLAVO");
const QString kGruppoListino = QStringLiteral(", pl.UM, pl.PREZZO");

// Final numbers of the documents of the group's billing links (closed work).
QString nrFattura(const Sorgente& s, bool chiuse, bool rigaSingola = false) {
    if (!chiuse)
        return nullText(256, QStringLiteral("NR_FATTURA"));
    const QString links = rigaSingola ? QStringLiteral("cast(%1 as varchar(%2))").arg(s.link).arg(kListChars)
                                      : gruppoListaBreve(s.link);
    return QStringLiteral("(select cast(list(distinct d.NR_DOC_FINALE) as varchar(256)) from GETINTEGERLIST(%1) g"
                          " join DOCUMENTI_GEST d on d.ACCOUNT = :ACCOUNT and d.NUMERO_DOC_INTERNO = cast(g.ID as varchar(50)))"
                          " AS NR_FATTURA")
        .arg(links);
}

// The place and plot columns 11 to 14 and 27, 28 of a source, and its extra
// grouping, by view. The engine gives the group's place list (IDS_LUOGHI)
// and plot list (carried in NOME_APZ); the names and counts are filled in
// afterwards from one reading of the places and plots (completaLuoghi).
struct VistaSql {
    QString luoghi;     // columns 11..14
    QString apz;        // columns 27, 28
    QString gruppo;     // extra GROUP BY items (with leading comma)
    // Each group is one row of the source (the row's id is grouped on).
    bool rigaSingola = false;
};

QString apzVuoti() {
    return nullText(32, QStringLiteral("N_APZ")) + QStringLiteral(", ") + nullText(3200, QStringLiteral("NOME_APZ"));
}
QString apzDaCompletare() {
    return nullText(32, QStringLiteral("N_APZ")) + QStringLiteral(", ") +
           gruppoLista(QStringLiteral("a.APPEZZAMENTI_IDS")) + QStringLiteral(" AS NOME_APZ");
}

VistaSql vistaLavori(Vista v, bool contractor) {
    VistaSql r;
    if (v == Vista::NoTerreni) {
        r.luoghi = nullInt(QStringLiteral("ID_LUOGO")) + QStringLiteral(", ") +
                   nullText(3200, QStringLiteral("IDS_LUOGHI")) + QStringLiteral(", ") +
                   nullText(256, QStringLiteral("NOME_LUOGO")) + QStringLiteral(", ") +
                   nullText(3200, QStringLiteral("NOME_LUOGHI"));
        r.apz = apzVuoti();
        return r;
    }
    r.luoghi = nullInt(QStringLiteral("ID_LUOGO")) + QStringLiteral(", ");
    if (v == Vista::Sintetica) {
        r.luoghi += gruppoLista(QStringLiteral("a.LUOGHI_IDS")) + QStringLiteral(" AS IDS_LUOGHI");
    } else {
        // One line per place list.
        r.luoghi += QStringLiteral("cast(a.LUOGHI_IDS as varchar(3200)) AS IDS_LUOGHI");
        r.gruppo = contractor ? QStringLiteral(", a.LUOGHI_IDS, a.ID") : QStringLiteral(", a.LUOGHI_IDS");
        r.rigaSingola = contractor;
    }
    r.luoghi += QStringLiteral(", ") + nullText(256, QStringLiteral("NOME_LUOGO")) + QStringLiteral(", ") +
                nullText(3200, QStringLiteral("NOME_LUOGHI"));
    r.apz = apzDaCompletare();
    return r;
}

// The common conditions of a source (after the account and the period).
QString condizioni(const Sorgente& s, const ConteggiFiltri& f, bool dove, QVariantMap& binds) {
    QString w = marcatore(s.fonte);
    w += QStringLiteral("AND azDove.TIPO_AZIENDA in ('CLIENTE', 'PROPRIA')");
    const QString che = s.azCheColumn.isEmpty() ? QStringLiteral("azChe.ID") : s.azCheColumn;
    if (f.aziendaChe) {
        w += QStringLiteral(" AND ") + che + QStringLiteral(" = :AZ_CHE");
        binds.insert(QStringLiteral("AZ_CHE"), *f.aziendaChe);
    } else if (s.fonte == Fonte::Terzisti) {
        w += QStringLiteral(" AND a.AZIENDA_DA_ADDEBITARE IS NOT NULL");
    }
    if (dove) {
        const QString col = s.azDoveColumn.isEmpty() ? QStringLiteral("azDove.ID") : s.azDoveColumn;
        w += QStringLiteral(" AND ") + col + QStringLiteral(" in (select g.ID from GETINTEGERLIST(:IDS_AZ_DOVE) g)");
    }
    if (!f.chiuse) {
        w += QStringLiteral(" AND ") + s.link + QStringLiteral(" IS NULL");
    } else {
        w += QStringLiteral(" AND ") + s.link + QStringLiteral(" IS NOT NULL");
        if (f.nDocInterno) {
            if (s.fonte == Fonte::Articoli) {
                w += QStringLiteral(" AND ") + s.link + QStringLiteral(" = :NDOC_TXT");
                binds.insert(QStringLiteral("NDOC_TXT"), QString::number(*f.nDocInterno));
            } else {
                w += QStringLiteral(" AND ") + s.link + QStringLiteral(" = :NDOC");
                binds.insert(QStringLiteral("NDOC"), *f.nDocInterno);
            }
        }
    }
    return w;
}

// A work source valued from its groups: the grouped statement (every column
// but the valued ones, beside the group's values) read as a derived table,
// so that each aggregate is counted once per group however often the
// valuation uses it, and the valued columns worked out of its lines.
QString valutata(const QString& gruppi, const QHash<QString, QString>& valutate) {
    QStringList cols;
    for (const QString& c : colonneConteggio())
        cols << (valutate.contains(c) ? valutate.value(c) + QStringLiteral(" AS ") + c : QStringLiteral("gr.") + c);
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + gruppi +
           QStringLiteral(") gr");
}

// The group's price-list row and values (gr.PL_UM, gr.PL_PREZZO, gr.MINUTI,
// gr.QUANTITA ...), as the valuation reads them.
const QString kValoriListino = QStringLiteral("pl.UM AS PL_UM, pl.PREZZO AS PL_PREZZO, ");

// The parameter that names a source's list of soloRighe.
QString parametroSolo(Fonte f) { return QStringLiteral("SOLO_") + centroDiCosto(f); }

// A source's table under its alias; with a list of soloRighe the listed
// rows come first (distinct, so that the engine reads the list before the
// table) and the table is read by key, the period's other rows never read.
QString tabella(const ConteggiFiltri& f, Fonte fonte, const QString& nome, const QString& alias) {
    if (!f.soloRighe.contains(fonte))
        return nome + QLatin1Char(' ') + alias;
    return QStringLiteral("(select distinct t.ID from ID_LISTA_TMP t where t.LISTA = :%1) solo"
                          " JOIN %2 %3 ON %3.ID = solo.ID")
        .arg(parametroSolo(fonte), nome, alias);
}

QString operatori(const ConteggiFiltri& f, bool dove, QVariantMap& binds) {
    const Sorgente s{Fonte::Operatori, QStringLiteral("a.DATA"), QStringLiteral("a.NDOC_INT_TER"),
                     QStringLiteral("a.AZIENDA_CHE_ESEGUE"), QStringLiteral("a.AZIENDA")};
    const VistaSql v = vistaLavori(f.vista, false);
    const bool giorno = f.perGiornoEffettivo();
    // The plot lists are NOME_APZ but in the view without land.
    const bool senzaApz = f.vista == Vista::NoTerreni;
    const GroupValues somme = groupValues();
    QString q = QStringLiteral("SELECT ") + colonneAziende() + QStringLiteral(", a.TIPOLAVO AS TIPOLAVO, ") + v.luoghi;
    q += QStringLiteral(", tl.NOME AS DESCRIZIONE, cast(substring(tl.TIPO_LAVORAZIONE from 1 for 3) as varchar(3)) AS MAN_MEC,"
                        " tl.ALIVA AS ALIVA, ") +
         kValoriListino + somme.minutes + QStringLiteral(" AS MINUTI, ") + somme.surface + QStringLiteral(" AS SUPERFICIE, ") +
         somme.quantity + QStringLiteral(" AS QUANTITA, ") +
         (senzaApz ? somme.plots + QStringLiteral(" AS APZ_LISTA, ") : QString());
    q += colonnePeriodo(s.dayColumn) + QStringLiteral(", ") + nullInt(QStringLiteral("ID_ARTICOLO")) + QStringLiteral(", ") +
         v.apz;
    q += giorno ? QStringLiteral(", 1 AS N_GIORNI_LAV, a.DATA AS DATA_FINE_LAVORO")
                : QStringLiteral(", count(distinct a.DATA) AS N_GIORNI_LAV,"
                                 " coalesce(a.DATA_FINE_LAVORO, max(a.DATA)) AS DATA_FINE_LAVORO");
    q += QStringLiteral(", case when a.DATA_FINE_LAVORO is null then cast('NON_DIVISO' as varchar(10)) else cast('DIVISO' as varchar(10)) end"
                        " AS RAGGRUPPAMENTO, list(a.ID) AS IDS, ") +
         literal(QStringLiteral("OPERATORI"), 16, QStringLiteral("CENTRO_DI_COSTO")) + QStringLiteral(", ") +
         nrFattura(s, f.chiuse) + QStringLiteral(", ") + nullText(3200, QStringLiteral("AZIENDE_TERZISTE_IDS")) +
         QStringLiteral(", tl.TIPO_ESENZIONE_IVA AS TIPO_ESENZIONE_IVA");
    q += QStringLiteral(" FROM ") + tabella(f, s.fonte, QStringLiteral("ORE_OPERATORI"), QStringLiteral("a")) +
         QStringLiteral(" JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = a.ACCOUNT"
                        " JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
                        " JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = a.ACCOUNT"
                        " JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT") +
         kJoinListino + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    q += QStringLiteral(" AND a.TIPOLAVO NOT IN (950, 951, 952)");
    q += QStringLiteral(" GROUP BY ") + gruppoAziende() +
         QStringLiteral(", tl.TIPO_LAVORAZIONE, a.TIPOLAVO, tl.NOME, tl.TIPO_ESENZIONE_IVA, tl.ALIVA, a.DATA_FINE_LAVORO") +
         kGruppoListino + v.gruppo + (giorno ? QStringLiteral(", a.DATA") : QString());

    const GroupValues gruppo{QStringLiteral("gr.MINUTI"), QStringLiteral("gr.SUPERFICIE"), QStringLiteral("gr.QUANTITA"),
                             senzaApz ? QStringLiteral("gr.APZ_LISTA") : QStringLiteral("gr.NOME_APZ")};
    const QString unit = QStringLiteral("gr.PL_UM");
    const QString cent = quantitaCENT(unit, gruppo);
    return valutata(q, {{QStringLiteral("QTA_STR"), QStringLiteral("cast(") + quantitaSTR(unit, gruppo) + QStringLiteral(" as varchar(24))")},
                        {QStringLiteral("QTA_CENT"), QStringLiteral("cast(") + cent + QStringLiteral(" as decimal(18,3))")},
                        {QStringLiteral("UM"), QStringLiteral("cast(coalesce(gr.PL_UM, 'NON VAL') as varchar(8))")},
                        {QStringLiteral("PREZZO"), QStringLiteral("cast(coalesce(gr.PL_PREZZO, 0) as decimal(18,4))")},
                        {QStringLiteral("IMPORTO"), QStringLiteral("cast(coalesce(gr.PL_PREZZO, 0) * (") + cent +
                                                        QStringLiteral(") as decimal(18,2))")}});
}

QString terzisti(const ConteggiFiltri& f, bool dove, QVariantMap& binds) {
    const Sorgente s{Fonte::Terzisti, QStringLiteral("a.DATA_LAVORAZIONE"), QStringLiteral("a.NDOC_INT_TER"),
                     QStringLiteral("a.AZIENDA_DA_ADDEBITARE"), QStringLiteral("a.AZIENDA")};
    const VistaSql v = vistaLavori(f.vista, true);
    const bool giorno = f.perGiornoEffettivo();
    // In the detailed view every work is a line of its own: its values are
    // read from the row as they are, without grouping (the same texts and
    // figures the one-row groups gave, without a sort and a list per line).
    const bool singola = v.rigaSingola;
    QString q = QStringLiteral("SELECT ") + colonneAziende() + QStringLiteral(", a.TIPOLAVO AS TIPOLAVO, ") + v.luoghi;
    q += QStringLiteral(", tl.NOME AS DESCRIZIONE, cast(substring(tl.TIPO_LAVORAZIONE from 1 for 3) as varchar(3)) AS MAN_MEC,"
                        " tl.ALIVA AS ALIVA, a.UM AS UM_LAVORO, ") +
         kValoriListino +
         (singola ? rowMinutes() + QStringLiteral(" AS MINUTI, coalesce(a.QUANTITA, 0) AS QUANTITA, ")
                  : groupMinutes() + QStringLiteral(" AS MINUTI, coalesce(sum(a.QUANTITA), 0) AS QUANTITA, "));
    q += colonnePeriodo(s.dayColumn, singola) + QStringLiteral(", ") + nullInt(QStringLiteral("ID_ARTICOLO")) +
         QStringLiteral(", ") +
         (singola ? nullText(32, QStringLiteral("N_APZ")) + QStringLiteral(", a.APPEZZAMENTI_IDS AS NOME_APZ") : v.apz);
    if (singola)
        q += QStringLiteral(", 1 AS N_GIORNI_LAV, ") +
             (giorno ? QStringLiteral("a.DATA_LAVORAZIONE") : QStringLiteral("a.DATA_FINE")) +
             QStringLiteral(" AS DATA_FINE_LAVORO");
    else
        q += giorno ? QStringLiteral(", 1 AS N_GIORNI_LAV, a.DATA_LAVORAZIONE AS DATA_FINE_LAVORO")
                    : QStringLiteral(", count(distinct a.DATA_LAVORAZIONE) AS N_GIORNI_LAV, max(a.DATA_FINE) AS DATA_FINE_LAVORO");
    q += QStringLiteral(", ") + nullText(10, QStringLiteral("RAGGRUPPAMENTO")) +
         (singola ? QStringLiteral(", cast(a.ID as varchar(20)) AS IDS, ") : QStringLiteral(", list(a.ID) AS IDS, ")) +
         literal(QStringLiteral("TERZISTI"), 16, QStringLiteral("CENTRO_DI_COSTO")) + QStringLiteral(", ") +
         nrFattura(s, f.chiuse, singola) + QStringLiteral(", ") +
         (singola ? QStringLiteral("cast(a.AZIENDA_CHE_ESEGUE as varchar(20))") : gruppoLista(QStringLiteral("a.AZIENDA_CHE_ESEGUE"))) +
         QStringLiteral(" AS AZIENDE_TERZISTE_IDS, tl.TIPO_ESENZIONE_IVA AS TIPO_ESENZIONE_IVA");
    q += QStringLiteral(" FROM ") + tabella(f, s.fonte, QStringLiteral("LAVORAZIONI"), QStringLiteral("a")) +
         QStringLiteral(" JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
                        " JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_DA_ADDEBITARE AND azChe.ACCOUNT = a.ACCOUNT"
                        " JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT") +
         kJoinListino +
         QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_LAVORAZIONE >= :DA_DATA AND a.DATA_LAVORAZIONE <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    if (!singola)
        q += QStringLiteral(" GROUP BY ") + gruppoAziende() +
             QStringLiteral(", tl.TIPO_LAVORAZIONE, a.TIPOLAVO, tl.NOME, tl.TIPO_ESENZIONE_IVA, tl.ALIVA, a.DATA_FINE, a.UM") +
             kGruppoListino + v.gruppo + (giorno ? QStringLiteral(", a.DATA_LAVORAZIONE") : QString());

    const QString unit = QStringLiteral("gr.PL_UM");
    const QString price = QStringLiteral("coalesce(gr.PL_PREZZO, 0)");
    // Only a client's unit other than the contractor's zeroes the work; work
    // without a price keeps its quantity.
    const QString same = QStringLiteral("(gr.PL_UM is null or gr.PL_UM = gr.UM_LAVORO)");
    const QString qty = QStringLiteral("gr.QUANTITA");
    // The hours of the rows in minutes, shown h:mm.
    const QString hm = minutesAsHours(QStringLiteral("gr.MINUTI"));
    return valutata(
        q, {{QStringLiteral("QTA_STR"),
             QStringLiteral("cast(case when %1 then (case when %2 = 'ORA' then %3 else cast(%4 as varchar(24)) end) else '0' end"
                            " as varchar(24))")
                 .arg(same, unit, hm, qty)},
            {QStringLiteral("QTA_CENT"), QStringLiteral("cast(case when %1 then %2 else 0 end as decimal(18,3))").arg(same, qty)},
            {QStringLiteral("UM"), QStringLiteral("case when %1 is null then cast('NON VAL' as varchar(8)) when %2 then"
                                                  " cast(%1 as varchar(8)) else cast('UM <>' as varchar(8)) end")
                                       .arg(unit, same)},
            {QStringLiteral("PREZZO"), QStringLiteral("cast(%1 as decimal(18,4))").arg(price)},
            {QStringLiteral("IMPORTO"),
             QStringLiteral("cast(case when %1 then %2 * %3 else 0 end as decimal(18,2))").arg(same, price, qty)}});
}

QString trattamenti(const ConteggiFiltri& f, bool dove, QVariantMap& binds) {
    const Sorgente s{Fonte::Trattamenti, QStringLiteral("a.DATA"), QStringLiteral("a.NDOC_INT_TER"),
                     QStringLiteral("a.AZIENDA_CHE_ESEGUE"), QStringLiteral("a.AZIENDA_ID")};
    VistaSql v = vistaLavori(f.vista, false);
    if (f.vista != Vista::NoTerreni)
        v.apz = nullText(32, QStringLiteral("N_APZ")) + QStringLiteral(", ") + nullText(3200, QStringLiteral("NOME_APZ"));
    const bool giorno = f.perGiornoEffettivo();
    const QString amount = QStringLiteral("cast(coalesce(sum(a.PREZZO_TOTALE), 0) as decimal(18,2))");
    QString q = QStringLiteral("SELECT ") + colonneAziende() + QStringLiteral(", ") + nullInt(QStringLiteral("TIPOLAVO")) +
                QStringLiteral(", ") + v.luoghi;
    q += QStringLiteral(", case when a.FITO_FERTI = 'FITO' then cast('~ FITOFARMACI' as varchar(128)) else cast('~ FERTILIZZANTI' as varchar(128)) end"
                        " AS DESCRIZIONE, cast(case when a.FITO_FERTI = 'FITO' then 'FIT' else 'FER' end as varchar(3)) AS MAN_MEC,"
                        " cast('1' as varchar(24)) AS QTA_STR, cast(1 as decimal(18,3)) AS QTA_CENT, a.ALIVA AS ALIVA,"
                        " cast('QTA' as varchar(8)) AS UM, cast(") +
         amount + QStringLiteral(" as decimal(18,4)) AS PREZZO, ") + amount + QStringLiteral(" AS IMPORTO, ");
    q += colonnePeriodo(s.dayColumn) + QStringLiteral(", ") + nullInt(QStringLiteral("ID_ARTICOLO")) + QStringLiteral(", ") +
         v.apz;
    q += giorno ? QStringLiteral(", 1 AS N_GIORNI_LAV, a.DATA AS DATA_FINE_LAVORO")
                : QStringLiteral(", count(distinct a.DATA) AS N_GIORNI_LAV, max(a.DATA) AS DATA_FINE_LAVORO");
    q += QStringLiteral(", ") + nullText(10, QStringLiteral("RAGGRUPPAMENTO")) + QStringLiteral(", list(a.ID) AS IDS, ") +
         literal(QStringLiteral("TRATTAMENTI"), 16, QStringLiteral("CENTRO_DI_COSTO")) + QStringLiteral(", ") +
         nrFattura(s, f.chiuse) + QStringLiteral(", ") + nullText(3200, QStringLiteral("AZIENDE_TERZISTE_IDS")) +
         QStringLiteral(", ") + nullText(16, QStringLiteral("TIPO_ESENZIONE_IVA"));
    q += QStringLiteral(" FROM ") + tabella(f, s.fonte, QStringLiteral("TRATTAMENTI"), QStringLiteral("a")) +
         QStringLiteral(" JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = a.ACCOUNT"
                        " JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA_ID AND azDove.ACCOUNT = a.ACCOUNT"
                        " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    q += QStringLiteral(" GROUP BY ") + gruppoAziende() + QStringLiteral(", a.FITO_FERTI, a.ALIVA") + v.gruppo +
         (giorno ? QStringLiteral(", a.DATA") : QString());
    return q;
}

QString articoli(const ConteggiFiltri& f, bool dove, QVariantMap& binds) {
    const Sorgente s{Fonte::Articoli, QStringLiteral("cast(a.DATA_EVENTO as date)"), QStringLiteral("a.NUMERO_DOC_INTERNO"),
                     QString(), QString()};
    const bool giorno = f.perGiornoEffettivo();
    QString luoghi, apz, gruppo;
    if (f.vista == Vista::NoTerreni) {
        luoghi = nullInt(QStringLiteral("ID_LUOGO")) + QStringLiteral(", ") + nullText(3200, QStringLiteral("IDS_LUOGHI")) +
                 QStringLiteral(", ") + nullText(256, QStringLiteral("NOME_LUOGO")) + QStringLiteral(", ") +
                 nullText(3200, QStringLiteral("NOME_LUOGHI"));
        apz = apzVuoti();
    } else {
        if (f.vista == Vista::Sintetica) {
            luoghi = nullInt(QStringLiteral("ID_LUOGO")) + QStringLiteral(", ") + gruppoLista(QStringLiteral("a.LUOGO")) +
                     QStringLiteral(" AS IDS_LUOGHI, ") + nullText(256, QStringLiteral("NOME_LUOGO")) + QStringLiteral(", ") +
                     nullText(3200, QStringLiteral("NOME_LUOGHI"));
        } else {
            luoghi = QStringLiteral("lu.ID AS ID_LUOGO, cast(lu.ID as varchar(3200)) AS IDS_LUOGHI,"
                                    " cast(lu.NOME_BREVE as varchar(256)) AS NOME_LUOGO,"
                                    " cast(lu.NOME_BREVE as varchar(3200)) AS NOME_LUOGHI");
            gruppo = QStringLiteral(", lu.ID, lu.NOME_BREVE");
        }
        // The plots the events name; their counts against the plots of the
        // places are filled in afterwards.
        apz = apzDaCompletare();
    }
    const QString qty = QStringLiteral("coalesce(sum(a.QUANTITA), 0)");
    QString q = QStringLiteral("SELECT ") + colonneAziende() + QStringLiteral(", ") + nullInt(QStringLiteral("TIPOLAVO")) +
                QStringLiteral(", ") + luoghi;
    q += QStringLiteral(", cast(ar.DESCRIZIONE as varchar(128)) AS DESCRIZIONE, cast('ART' as varchar(3)) AS MAN_MEC,"
                        " cast(%1 as varchar(24)) AS QTA_STR, cast(%1 as decimal(18,3)) AS QTA_CENT,"
                        " ar.ALIQUOTA_IVA AS ALIVA, cast('QTA' as varchar(8)) AS UM,"
                        " cast(coalesce(ar.PREZZO, 0) as decimal(18,4)) AS PREZZO,"
                        " cast(%1 * coalesce(ar.PREZZO, 0) as decimal(18,2)) AS IMPORTO, ")
             .arg(qty);
    q += colonnePeriodo(s.dayColumn) + QStringLiteral(", ar.ID AS ID_ARTICOLO, ") + apz;
    q += giorno ? QStringLiteral(", 1 AS N_GIORNI_LAV, cast(a.DATA_EVENTO as date) AS DATA_FINE_LAVORO")
                : QStringLiteral(", count(distinct cast(a.DATA_EVENTO as date)) AS N_GIORNI_LAV,"
                                 " max(cast(a.DATA_EVENTO as date)) AS DATA_FINE_LAVORO");
    q += QStringLiteral(", ") + nullText(10, QStringLiteral("RAGGRUPPAMENTO")) + QStringLiteral(", list(a.ID) AS IDS, ") +
         literal(QStringLiteral("ARTICOLI"), 16, QStringLiteral("CENTRO_DI_COSTO")) + QStringLiteral(", ") +
         nrFattura(s, f.chiuse) + QStringLiteral(", ") + nullText(3200, QStringLiteral("AZIENDE_TERZISTE_IDS")) +
         QStringLiteral(", ar.TIPO_ESENZIONE_IVA AS TIPO_ESENZIONE_IVA");
    // The worked-for company is the company of the place's farm (the first
    // farm when a place has several, so that no unload counts twice): each
    // place's first farm (pp) read once and matched with the period's
    // unloads by place (ev); both are grouped, so that the engine joins
    // them by hash instead of reading the period's events once per place.
    q += QStringLiteral(" FROM (select e.ID, e.LUOGO from ") + tabella(f, s.fonte, QStringLiteral("EVENTO"), QStringLiteral("e")) +
         QStringLiteral(" where e.ACCOUNT = :ACCOUNT"
                        " and e.DATA_EVENTO >= :DA_DATA and e.DATA_EVENTO < :A_DATA_DOPO and e.TIPO_LAVORAZIONE = 122"
                        " group by e.ID, e.LUOGO) ev"
                        " JOIN (select po.LUOGO, min(po.ID) AS PODERE from PODERE po where po.ACCOUNT = :ACCOUNT"
                        " group by po.LUOGO) pp ON pp.LUOGO = ev.LUOGO"
                        " JOIN EVENTO a ON a.ID = ev.ID"
                        " JOIN ARTICOLI ar ON ar.ID = a.ARTICOLO AND ar.ACCOUNT = a.ACCOUNT"
                        " JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT"
                        " JOIN UTENTE ut ON ut.ID = a.UTENTE"
                        " JOIN AZIENDA azChe ON azChe.ID = ut.AZIENDA AND azChe.ACCOUNT = a.ACCOUNT"
                        " JOIN PODERE po ON po.ID = pp.PODERE"
                        " JOIN AZIENDA azDove ON azDove.ID = po.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT"
                        " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_EVENTO >= :DA_DATA AND a.DATA_EVENTO < :A_DATA_DOPO");
    binds.insert(QStringLiteral("A_DATA_DOPO"), f.aData.addDays(1));
    q += condizioni(s, f, dove, binds);
    q += QStringLiteral(" AND a.TIPO_LAVORAZIONE = 122 AND a.ARTICOLO IS NOT NULL AND a.DATA_ELIMINAZIONE IS NULL");
    q += QStringLiteral(" GROUP BY ") + gruppoAziende() +
         QStringLiteral(", ar.ID, ar.DESCRIZIONE, ar.PREZZO, ar.TIPO_ESENZIONE_IVA, ar.ALIQUOTA_IVA") + gruppo +
         (giorno ? QStringLiteral(", a.DATA_EVENTO") : QString());
    return q;
}

// "h:mm" to minutes; -1 when it is not that form.
int minutiDa(const QString& hm) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+):(\\d{2})\\s*$"));
    const auto m = re.match(hm);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

std::optional<qint64> optId(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

// The ids of a list text ("12,7,12"), distinct and ascending; an empty or
// NULL list has none.
QList<qint64> idsDistinti(const QVariant& v) {
    QList<qint64> out;
    if (v.isNull())
        return out;
    for (const QString& p : v.toString().split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = p.trimmed().toLongLong(&ok);
        if (ok)
            out << id;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString unisciIds(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

// The places and plots of the account, read once for a run.
struct Terreni {
    QHash<qint64, QString> nomeLuogo;             // place -> short name
    QHash<qint64, QString> nomeApz;               // plot -> name
    QHash<qint64, QList<qint64>> apzDelLuogo;     // place -> its plots
    QHash<qint64, int> luoghiAzienda;             // company -> places of its plots

    static Terreni leggi(const DBData& db) {
        Terreni t;
        const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        for (const QVariantMap& r :
             db.readRows(DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"), b))
            t.nomeLuogo.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString());
        QHash<qint64, QSet<qint64>> luoghi;
        for (const QVariantMap& r : db.readRows(
                 DbRole::Main, QStringLiteral("SELECT ID, NOME, LUOGO, AZIENDA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"), b)) {
            const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
            t.nomeApz.insert(id, r.value(QStringLiteral("NOME")).toString());
            const QVariant luogo = r.value(QStringLiteral("LUOGO"));
            if (luogo.isNull())
                continue;
            t.apzDelLuogo[luogo.toLongLong()] << id;
            const QVariant az = r.value(QStringLiteral("AZIENDA"));
            if (!az.isNull())
                luoghi[az.toLongLong()].insert(luogo.toLongLong());
        }
        for (auto it = luoghi.constBegin(); it != luoghi.constEnd(); ++it)
            t.luoghiAzienda.insert(it.key(), int(it.value().size()));
        return t;
    }

    // The distinct names of the known ids, ascending, joined by sep; NULL
    // when none is known.
    static QVariant nomi(const QHash<qint64, QString>& of, const QList<qint64>& ids, const QString& sep, int max) {
        QStringList n;
        for (qint64 id : ids)
            if (auto it = of.constFind(id); it != of.constEnd())
                n << *it;
        if (n.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n.join(sep).left(max);
    }
    QList<qint64> luoghiNoti(const QList<qint64>& ids) const {
        QList<qint64> out;
        for (qint64 id : ids)
            if (nomeLuogo.contains(id))
                out << id;
        return out;
    }
    int apzDeiLuoghi(const QList<qint64>& luoghi) const {
        int n = 0;
        for (qint64 id : luoghi)
            n += int(apzDelLuogo.value(id).size());
        return n;
    }
};

const QVariant kNullText = QVariant(QMetaType(QMetaType::QString));

// Fills the place and plot columns of the lines from the group lists the
// statement gives.
void completaTerreni(QList<QSqlRecord>& righe, Vista v, const Terreni& t) {
    const QString cr = QStringLiteral("\r");
    for (QSqlRecord& r : righe) {
        const auto fonte = fonteDa(r.value(QStringLiteral("CENTRO_DI_COSTO")).toString());
        if (!fonte)
            continue;
        const bool articoli = *fonte == Fonte::Articoli;
        QList<qint64> luoghi;
        if (v == Vista::Sintetica) {
            luoghi = idsDistinti(r.value(QStringLiteral("IDS_LUOGHI")));
            const int lavorati = int(luoghi.size());
            const int tutti = t.luoghiAzienda.value(r.value(QStringLiteral("ID_AZ_DOVE")).toLongLong());
            r.setValue(QStringLiteral("IDS_LUOGHI"), luoghi.isEmpty() ? kNullText : QVariant(unisciIds(luoghi)));
            r.setValue(QStringLiteral("NOME_LUOGO"), QStringLiteral("LUOGHI %1 di %2").arg(lavorati).arg(tutti));
            r.setValue(QStringLiteral("NOME_LUOGHI"), lavorati == tutti ? QVariant(QStringLiteral("TUTTI I LUOGHI"))
                                                                        : Terreni::nomi(t.nomeLuogo, luoghi, cr, 3200));
        } else if (articoli) {
            luoghi = idsDistinti(r.value(QStringLiteral("ID_LUOGO")).toString());
        } else {
            // A list of one known place names that place; of several, their
            // names joined.
            luoghi = idsDistinti(r.value(QStringLiteral("IDS_LUOGHI")));
            const QList<qint64> noti = t.luoghiNoti(luoghi);
            r.setValue(QStringLiteral("ID_LUOGO"), noti.size() == 1 ? QVariant(noti.first()) : QVariant(QMetaType(QMetaType::LongLong)));
            r.setValue(QStringLiteral("NOME_LUOGO"), Terreni::nomi(t.nomeLuogo, luoghi, QStringLiteral(", "), 256));
            r.setValue(QStringLiteral("NOME_LUOGHI"), Terreni::nomi(t.nomeLuogo, luoghi, QStringLiteral(", "), 3200));
        }
        if (*fonte == Fonte::Trattamenti)
            continue;
        const QList<qint64> apz = idsDistinti(r.value(QStringLiteral("NOME_APZ")));
        const int lavorati = int(apz.size());
        const int tutti = t.apzDeiLuoghi(luoghi);
        const QVariant nomi = Terreni::nomi(t.nomeApz, apz, cr, 3200);
        if (articoli) {
            // Without named plots, all plots of the places.
            r.setValue(QStringLiteral("N_APZ"), QStringLiteral("%1 di %2").arg(lavorati > 0 ? lavorati : tutti).arg(tutti));
            r.setValue(QStringLiteral("NOME_APZ"), lavorati == 0 || lavorati == tutti ? QVariant(QStringLiteral("TUTTI APZ")) : nomi);
        } else {
            r.setValue(QStringLiteral("N_APZ"), QStringLiteral("%1 di %2").arg(lavorati).arg(tutti));
            r.setValue(QStringLiteral("NOME_APZ"), lavorati == tutti ? QVariant(QStringLiteral("TUTTI APZ")) : nomi);
        }
    }
}

// One value of an order column, as the engine compares it: NULL first,
// dates and whole numbers by value, texts without their trailing blanks.
// Made once per value, so that sorting compares without converting again.
struct Chiave {
    bool nullo = true;
    int tipo = 0;
    qint64 intero = 0;
    QDate data;
    QString testo;

    explicit Chiave(const QVariant& v) : nullo(v.isNull()), tipo(v.metaType().id()) {
        if (nullo)
            return;
        switch (tipo) {
        case QMetaType::QDate: data = v.toDate(); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: intero = v.toLongLong(); break;
        default: {
            testo = v.toString();
            qsizetype n = testo.size();
            while (n > 0 && testo.at(n - 1) == QLatin1Char(' '))
                --n;
            testo.truncate(n);
        }
        }
    }

    static int confronta(const Chiave& a, const Chiave& b) {
        if (a.nullo || b.nullo)
            return a.nullo == b.nullo ? 0 : (a.nullo ? -1 : 1);
        switch (a.tipo) {
        case QMetaType::QDate: return a.data < b.data ? -1 : (b.data < a.data ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: return a.intero < b.intero ? -1 : (b.intero < a.intero ? 1 : 0);
        default: return a.testo.compare(b.testo);
        }
    }
};

// The lines in the tab's order (2, 6, place, 15, 23, 24, 30).
void ordina(QList<QSqlRecord>& righe, Vista v) {
    const int luogo = v == Vista::Dettagliata ? 10 : 12;
    const int cols[] = {1, 5, luogo, 14, 22, 23, 29};
    struct Voce {
        std::vector<Chiave> chiavi;
        qsizetype riga;
    };
    std::vector<Voce> voci;
    voci.reserve(righe.size());
    for (qsizetype i = 0; i < righe.size(); ++i) {
        Voce x{{}, i};
        x.chiavi.reserve(std::size(cols));
        for (int c : cols)
            x.chiavi.emplace_back(righe[i].value(c));
        voci.push_back(std::move(x));
    }
    std::stable_sort(voci.begin(), voci.end(), [](const Voce& a, const Voce& b) {
        for (size_t k = 0; k < a.chiavi.size(); ++k)
            if (const int d = Chiave::confronta(a.chiavi[k], b.chiavi[k]); d != 0)
                return d < 0;
        return false;
    });
    QList<QSqlRecord> ordinate;
    ordinate.reserve(righe.size());
    for (const Voce& x : voci)
        ordinate << righe[x.riga];
    righe = std::move(ordinate);
}

// Opens the query and reads its lines as the tab shows them: places and
// plots filled in for the view, in the tab's order.
QList<QSqlRecord> leggiRighe(NamedQuery& q, Vista v, DBData* data) {
    q.open();
    q.fetchAll();
    QList<QSqlRecord> righe;
    righe.reserve(q.count());
    for (int i = 0; i < q.count(); ++i)
        righe << q.record(i);
    if (v != Vista::NoTerreni && !righe.isEmpty()) {
        completaTerreni(righe, v, Terreni::leggi(data ? *data : DBData::instance()));
        ordina(righe, v);
    }
    return righe;
}

NamedQueryDef definizioneConteggio() {
    NamedQueryDef def;
    def.name = QStringLiteral("SQLConteggio");
    def.rowset = 0;
    def.sql = QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE");
    def.aggregates << QueryAggregate::sum(QStringLiteral("SUM_IMPORTO"), QStringLiteral("IMPORTO"));
    return def;
}

} // namespace

QList<ConteggioRiga> leggiConteggi(const CountsStatement& s, Vista v, DBData* data) {
    const ListeTemporanee liste(s);
    NamedQuery q(definizioneConteggio(), data);
    q.setSql(s.sql + ordineConteggi(v));
    for (auto it = s.binds.constBegin(); it != s.binds.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    QList<ConteggioRiga> out;
    const QList<QSqlRecord> righe = leggiRighe(q, v, data);
    out.reserve(righe.size());
    for (const QSqlRecord& r : righe)
        out << ConteggioRiga::from(r);
    q.close();
    return out;
}

QString centroDiCosto(Fonte f) {
    switch (f) {
    case Fonte::Operatori: return QStringLiteral("OPERATORI");
    case Fonte::Terzisti: return QStringLiteral("TERZISTI");
    case Fonte::Trattamenti: return QStringLiteral("TRATTAMENTI");
    case Fonte::Articoli: return QStringLiteral("ARTICOLI");
    }
    return {};
}

std::optional<Fonte> fonteDa(const QString& cdc) {
    for (int i = 0; i < kFonti; ++i)
        if (centroDiCosto(static_cast<Fonte>(i)) == cdc.trimmed())
            return static_cast<Fonte>(i);
    return std::nullopt;
}

QString marcatore(Fonte f) {
    const QString c = centroDiCosto(f);
    return QStringLiteral(" AND '") + c + QStringLiteral("' = '") + c + QStringLiteral("' ");
}

bool ConteggiFiltri::fonteAttiva(Fonte f) const {
    switch (f) {
    case Fonte::Operatori: return operatori;
    case Fonte::Terzisti: return terzisti;
    case Fonte::Trattamenti: return prodotti;
    case Fonte::Articoli: return articoli;
    }
    return false;
}

bool ConteggiFiltri::qualcheFonte() const { return operatori || terzisti || prodotti || articoli; }

const QStringList& colonneConteggio() {
    static const QStringList cols{
        QStringLiteral("ID_AZ_CHE"),       QStringLiteral("NOME_AZ_CHE"),  QStringLiteral("NOME_COMPLETO_AZ_CHE"),
        QStringLiteral("COLORE_AZ_CHE"),   QStringLiteral("ID_AZ_DOVE"),   QStringLiteral("NOME_AZ_DOVE"),
        QStringLiteral("NOME_COMPLETO_AZ_DOVE"), QStringLiteral("COLORE_AZ_DOVE"), QStringLiteral("CODICE"),
        QStringLiteral("TIPOLAVO"),        QStringLiteral("ID_LUOGO"),     QStringLiteral("IDS_LUOGHI"),
        QStringLiteral("NOME_LUOGO"),      QStringLiteral("NOME_LUOGHI"),  QStringLiteral("DESCRIZIONE"),
        QStringLiteral("MAN_MEC"),         QStringLiteral("QTA_STR"),      QStringLiteral("QTA_CENT"),
        QStringLiteral("ALIVA"),           QStringLiteral("UM"),           QStringLiteral("PREZZO"),
        QStringLiteral("IMPORTO"),         QStringLiteral("ANNO"),         QStringLiteral("MESE"),
        QStringLiteral("ANNO_MESE"),       QStringLiteral("ID_ARTICOLO"),  QStringLiteral("N_APZ"),
        QStringLiteral("NOME_APZ"),        QStringLiteral("N_GIORNI_LAV"), QStringLiteral("DATA_FINE_LAVORO"),
        QStringLiteral("RAGGRUPPAMENTO"),  QStringLiteral("IDS"),          QStringLiteral("CENTRO_DI_COSTO"),
        QStringLiteral("NR_FATTURA"),      QStringLiteral("AZIENDE_TERZISTE_IDS"), QStringLiteral("TIPO_ESENZIONE_IVA")};
    return cols;
}

ConteggioRiga ConteggioRiga::from(const QSqlRecord& r) {
    // The statement's columns come in their fixed order: read by position
    // when the record has that order (looking a name up compares it with
    // every field), else by name.
    const QStringList& cols = colonneConteggio();
    bool inOrdine = r.count() >= cols.size();
    for (qsizetype k = 0; inOrdine && k < cols.size(); ++k)
        inOrdine = r.fieldName(int(k)) == cols[k];
    const auto val = [&](int k) { return inOrdine ? r.value(k) : r.value(cols[k]); };
    const auto txt = [&](int k) { return val(k).toString(); };
    ConteggioRiga x;
    x.idAzChe = val(0).toLongLong();
    x.nomeAzChe = txt(1);
    x.nomeCompletoAzChe = txt(2);
    x.coloreAzChe = txt(3);
    x.idAzDove = val(4).toLongLong();
    x.nomeAzDove = txt(5);
    x.nomeCompletoAzDove = txt(6);
    x.coloreAzDove = txt(7);
    x.codice = txt(8);
    x.tipoLavo = optId(val(9));
    x.idLuogo = optId(val(10));
    x.idsLuoghi = txt(11);
    x.nomeLuogo = txt(12);
    x.nomeLuoghi = txt(13);
    x.descrizione = txt(14);
    x.manMec = txt(15);
    x.qtaStr = txt(16).trimmed();
    x.qtaCent = Decimal::fromVariant(val(17));
    x.aliva = Decimal::fromVariant(val(18));
    x.um = txt(19).trimmed();
    x.prezzo = Decimal::fromVariant(val(20));
    x.importo = Decimal::fromVariant(val(21));
    x.anno = txt(22);
    x.mese = txt(23);
    x.annoMese = txt(24);
    x.idArticolo = optId(val(25));
    x.nApz = txt(26);
    x.nomeApz = txt(27);
    x.nGiorniLav = val(28).toInt();
    x.dataFineLavoro = val(29).toDate();
    x.raggruppamento = txt(30);
    x.ids = txt(31);
    x.centroDiCosto = txt(32).trimmed();
    x.nrFattura = txt(33);
    x.aziendeTerzisteIds = txt(34);
    x.tipoEsenzioneIva = txt(35);
    x.minuti = x.um == QLatin1String("ORA") ? minutiDa(x.qtaStr) : -1;
    return x;
}

CountsStatement costruisciConteggi(const ConteggiFiltri& f, const QList<qint64>& idsAziDove) {
    CountsStatement s;
    if (!f.qualcheFonte())
        return s;
    s.binds.insert(QStringLiteral("DA_DATA"), f.daData);
    s.binds.insert(QStringLiteral("A_DATA"), f.aData);
    const bool dove = !idsAziDove.isEmpty();
    if (dove) {
        QStringList ids;
        for (qint64 id : idsAziDove)
            ids << QString::number(id);
        s.binds.insert(QStringLiteral("IDS_AZ_DOVE"), ids.join(QLatin1Char(',')));
    }
    for (auto it = f.soloRighe.constBegin(); it != f.soloRighe.constEnd(); ++it) {
        const QString nome = db::newIdListName(QStringLiteral("SOLO_") + centroDiCosto(it.key()));
        s.liste.insert(nome, it.value());
        s.binds.insert(parametroSolo(it.key()), nome);
    }
    QStringList parts;
    if (f.operatori)
        parts << operatori(f, dove, s.binds);
    if (f.terzisti)
        parts << terzisti(f, dove, s.binds);
    if (f.prodotti)
        parts << trattamenti(f, dove, s.binds);
    if (f.articoli)
        parts << articoli(f, dove, s.binds);
    // The sources never share a line (each names its own cost centre), so
    // the union keeps every line as it is.
    s.sql = parts.join(QStringLiteral(" UNION ALL "));
    return s;
}

QString ordineConteggi(Vista v) {
    return QStringLiteral(" order by 2, 6, %1, 15, 23, 24, 30").arg(v == Vista::Dettagliata ? 11 : 13);
}

QStringList listeIn(const QString& prefisso, const QList<qint64>& ids, QVariantMap& binds) {
    QStringList out;
    for (int da = 0; da < ids.size(); da += kMaxValoriIn) {
        QStringList nomi;
        const int fino = std::min<int>(da + kMaxValoriIn, int(ids.size()));
        for (int k = da; k < fino; ++k) {
            const QString nome = QStringLiteral("%1_%2").arg(prefisso).arg(k + 1);
            nomi << QLatin1Char(':') + nome;
            binds.insert(nome, ids[k]);
        }
        out << QLatin1Char('(') + nomi.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out;
}

namespace {

// A list name no other statement of this program uses.
QString nomeLista(Fonte f) { return db::newIdListName(QStringLiteral("ESCL_") + centroDiCosto(f)); }

} // namespace

CountsStatement escludiRighe(const CountsStatement& s, const QMap<Fonte, QList<qint64>>& esclusi, int maxValoriIn) {
    const int limite = maxValoriIn > 0 ? std::min(maxValoriIn, kMaxValoriIn) : kMaxValoriIn;
    CountsStatement r = s;
    for (auto it = esclusi.constBegin(); it != esclusi.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString mark = marcatore(it.key());
        if (r.sql.count(mark) != 1)
            continue;
        const QString cdc = centroDiCosto(it.key());
        QString cond;
        if (it.value().size() <= limite) {
            cond = QStringLiteral(" AND a.ID NOT IN ") + listeIn(QStringLiteral("ESCL_") + cdc, it.value(), r.binds).value(0);
        } else {
            // (A list read through GETINTEGERLIST would run the procedure
            // again for every row the statement looks at.)
            const QString nome = nomeLista(it.key());
            const QString param = QStringLiteral("LISTA_") + cdc;
            r.liste.insert(nome, it.value());
            r.binds.insert(param, nome);
            cond = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ID_LISTA_TMP escl WHERE escl.LISTA = :%1"
                                  " AND escl.ID = a.ID)")
                       .arg(param);
        }
        r.sql.replace(mark, cond + QStringLiteral(" "));
    }
    return r;
}

ListeTemporanee::ListeTemporanee(const CountsStatement& s) {
    scrivi(s.liste);
    m_nomi = s.liste.keys();
}

ListeTemporanee::~ListeTemporanee() {
    if (m_nomi.isEmpty())
        return;
    try {
        cancella(m_nomi);
    } catch (...) {
        // Left for the next write of the same name, or gone with the
        // connection.
    }
}

void ListeTemporanee::scrivi(const QMap<QString, QList<qint64>>& liste) {
    if (liste.isEmpty())
        return;
    runInUnit([&] {
        for (auto it = liste.constBegin(); it != liste.constEnd(); ++it)
            db::writeIdList(DBData::instance().main(), it.key(), it.value());
    });
}

void ListeTemporanee::cancella(const QStringList& nomi) {
    if (nomi.isEmpty())
        return;
    runInUnit([&] {
        for (const QString& n : nomi)
            db::deleteIdList(DBData::instance().main(), n);
    });
}

std::optional<QMap<Fonte, QList<qint64>>> esclusiPerStampa(const QStringList& sl, Prompter& p) {
    bool ok = true;
    QMap<Fonte, QList<qint64>> esclusi = esclusiDaSelezione(sl, &ok);
    if (!ok) {
        p.message(kSelezioneNonValida, Prompter::Kind::Error);
        return std::nullopt;
    }
    return esclusi;
}

QString voceSelezione(const QString& cdc, const QString& ids, bool selezionata) {
    return cdc + QStringLiteral("|") + ids + QStringLiteral("|") + (selezionata ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral("|");
}

std::optional<QList<qint64>> idsControllati(const QString& ids) {
    QList<qint64> out;
    for (const QString& part : ids.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        for (QChar c : t)
            if (!c.isDigit())
                return std::nullopt;
        const qint64 id = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        out << id;
    }
    return out;
}

QMap<Fonte, QList<qint64>> esclusiDaSelezione(const QStringList& sl, bool* ok) {
    QMap<Fonte, QList<qint64>> out;
    if (ok)
        *ok = true;
    for (const QString& e : sl) {
        const QStringList p = e.split(QLatin1Char('|'));
        if (p.size() < 3 || p[2] != QLatin1String("0"))
            continue;
        const auto f = fonteDa(p[0]);
        const auto ids = idsControllati(p[1]);
        if (!f || !ids) {
            if (ok)
                *ok = false;
            return {};
        }
        out[*f] += *ids;
    }
    return out;
}

// ---- ConteggiTER -----------------------------------------------------------------

ConteggiTER::ConteggiTER(Prompter* prompter, DBData* data) : m_prompter(prompter), m_data(data) {
    m_query = new NamedQuery(definizioneConteggio(), data);
    const QDate today = Clock::today();
    filtri.daData = QDate(today.year(), today.month(), 1);
    filtri.aData = filtri.daData.addMonths(1).addDays(-1);
}

ConteggiTER::~ConteggiTER() { delete m_query; }

Prompter& ConteggiTER::prompter() const { return m_prompter ? *m_prompter : Prompter::instance(); }

NamedQuery& ConteggiTER::SQLConteggio() { return *m_query; }

QString ConteggiTER::load_IDS_AzDove() {
    m_idsAziDove.clear();
    if (filtri.multiAz) {
        m_idsAziDove = filtri.multiAzIds;
        if (m_idsAziDove.isEmpty())
            prompter().message(QStringLiteral("Hai attivato MULTIAZIENDA, ma non hai selezionato nessuna Azienda."));
    } else if (filtri.aziendaDove) {
        m_idsAziDove << *filtri.aziendaDove;
    }
    QStringList t;
    for (qint64 id : m_idsAziDove)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

QString ConteggiTER::eseguiEGetTextConteggi(const QString& modo) {
    if (!filtri.qualcheFonte()) {
        prompter().message(QStringLiteral("Nessuna Costo Selezionato"), Prompter::Kind::Warning);
        return {};
    }
    m_last = costruisciConteggi(filtri, m_idsAziDove);
    if (modo == QLatin1String("GET TEXT"))
        return m_last.sql;
    m_query->close();
    m_query->setSql(m_last.sql + ordineConteggi(filtri.vista));
    for (auto it = m_last.binds.constBegin(); it != m_last.binds.constEnd(); ++it)
        m_query->setParam(it.key(), it.value());
    m_righe.clear();
    try {
        m_righe = leggiRighe(*m_query, filtri.vista, m_data);
    } catch (...) {
        m_query->close();
        m_righe.clear();
        throw;
    }
    return {};
}

QList<ConteggioRiga> ConteggiTER::righe() const {
    QList<ConteggioRiga> out;
    if (!m_query->isOpen())
        return out;
    out.reserve(m_righe.size());
    for (const QSqlRecord& r : m_righe)
        out << ConteggioRiga::from(r);
    return out;
}

Decimal ConteggiTER::totaleImporto() const {
    Decimal t;
    if (!m_query->isOpen())
        return t;
    for (int i = 0; i < m_query->count(); ++i)
        t += Decimal::fromVariant(m_query->record(i).value(QStringLiteral("IMPORTO")));
    return t;
}

} // namespace orv::contractors::billing
