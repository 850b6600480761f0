#pragma once
// The statement the work lists of the TERZISTI tab were read with before
// their rows were made in memory: one UNION of the hours and the
// contractors' work with every column worked out by the engine per record
// (the price list, the places and the plots looked up in each row). The
// tests compare the lists' rows with it, value by value and type by type.
#include "contractors/BillableQuantity.h"
#include "contractors/billing/WorkLists.h"
#include "data/Session.h"
#include "land/LandSql.h"

namespace orv::test::primalavori {

using namespace orv::contractors;
using namespace orv::contractors::billing;

inline constexpr int kListChars = 3200;

// The columns of the lists: alias, the hours part's expression, the
// contractors part's. Code constants only; an operator column is empty in
// the modes without operators.
struct ColonnaLista {
    QString alias;
    QString a;
    QString b;
};

inline bool conOperatori(const QString& modo) { return modo.contains(kConDataEDipendente); }
inline bool lista(const QString& modo) { return modo == kConDataEDipendenteLista; }

// The record's place when its list names exactly one (a list of several
// never reaches the integer comparison).
inline const QString kJoinLuogo = QStringLiteral(
    " LEFT JOIN LUOGO lu ON lu.ACCOUNT = a.ACCOUNT AND lu.ID = cast(iif(trim(a.LUOGHI_IDS) similar to '[0-9]+',"
    " trim(a.LUOGHI_IDS), null) as integer)");

// The place's name, or the names of the places of a list (read from the
// list, each by its key; cut to the column's length).
inline QString nomiLuoghi(const char* column) {
    return QStringLiteral("coalesce(lu.%1, (select cast(substring(list(l.%1, ', ') from 1 for 240) as varchar(240))"
                          " from GETINTEGERLIST(a.LUOGHI_IDS) g JOIN LUOGO l ON l.ACCOUNT = a.ACCOUNT AND l.ID = g.ID))")
        .arg(QLatin1String(column));
}

inline const QString kApzLavorati =
    QStringLiteral("(select count(distinct g.ID) from GETINTEGERLIST(a.APPEZZAMENTI_IDS) g)");
inline const QString kApzDelLuogo = QStringLiteral(
    "(select count(distinct ap.ID) from GETINTEGERLIST(a.LUOGHI_IDS) g"
    " JOIN APPEZZAMENTO ap ON ap.ACCOUNT = a.ACCOUNT AND ap.LUOGO = g.ID)");
inline const QString kNomiApz = QStringLiteral(
    "(select cast(substring(list(ap.NOME, ascii_char(13)) from 1 for 3200) as varchar(3200))"
    " from (select distinct g.ID from GETINTEGERLIST(a.APPEZZAMENTI_IDS) g) x"
    " JOIN APPEZZAMENTO ap ON ap.ACCOUNT = a.ACCOUNT AND ap.ID = x.ID)");

// The record's hours text read as minutes; a text that is not "h:mm" counts 0.
inline const QString kMinuti = QStringLiteral(
    "(case when trim(a.ORE_GIORNO_ALL_TOT_S) similar to '[0-9]+:[0-9]{1,2}' then"
    " cast(substring(trim(a.ORE_GIORNO_ALL_TOT_S) from 1 for position(':' in trim(a.ORE_GIORNO_ALL_TOT_S)) - 1)"
    " as integer) * 60 + cast(substring(trim(a.ORE_GIORNO_ALL_TOT_S) from position(':' in trim(a.ORE_GIORNO_ALL_TOT_S))"
    " + 1) as integer) else 0 end)");

// The record's hours text as "h:mm" from its minutes.
inline const QString kOre = minutesAsHours(kMinuti);

// The price-list row of the record's work type and customer (the latest).
inline const QString kJoinListino = QStringLiteral(
    " LEFT JOIN LISTINI_LAVO_CLI li ON li.ACCOUNT = a.ACCOUNT AND li.ID = (select first 1 l.ID from LISTINI_LAVO_CLI l"
    " where l.ACCOUNT = a.ACCOUNT and l.TIPO_LAVO = a.TIPOLAVO and l.COD_AZI_CLI = azDove.CODICE"
    " order by l.DATA desc nulls last, l.ID desc)");

// The billable quantity of one hours record in the price list's unit, as
// the billable quantity of a group of one record: hours as minutes, the
// record's own surface else its plots' (each plot once), or its quantity.
inline const QString kEttari = QStringLiteral(
    "cast(case when coalesce(a.SUPERFICIE, 0) > 0 then a.SUPERFICIE else coalesce((select sum(ap.SUPERFICIE_VITATA)"
    " from (select distinct g.ID from GETINTEGERLIST(a.APPEZZAMENTI_IDS) g) x"
    " JOIN APPEZZAMENTO ap ON ap.ACCOUNT = a.ACCOUNT AND ap.ID = x.ID), 0) end / 10000.0 as decimal(18,2))");
inline QString quantitaCent() {
    return QStringLiteral("(case li.UM when 'ORA' then cast(%1 / 60.000 as decimal(18,3)) when 'HA' then %2"
                          " when 'NR' then coalesce(a.QUANTITA, 0) when 'QLI' then coalesce(a.QUANTITA, 0)"
                          " when 'KM' then coalesce(a.QUANTITA, 0) else 0 end)")
        .arg(kMinuti, kEttari);
}
inline QString quantitaStr() {
    return QStringLiteral("cast(case li.UM when 'ORA' then %1 when 'HA' then cast(%2 as varchar(24))"
                          " when 'NR' then cast(coalesce(a.QUANTITA, 0) as varchar(24))"
                          " when 'QLI' then cast(coalesce(a.QUANTITA, 0) as varchar(24))"
                          " when 'KM' then cast(coalesce(a.QUANTITA, 0) as varchar(24)) else '0' end as varchar(24))")
        .arg(kOre, kEttari);
}

inline QString annoMese(const QString& day) {
    return QStringLiteral("cast(extract(year from %1) || ' ' || decode(extract(month from %1), 1, 'GEN', 2, 'FEB',"
                          " 3, 'MAR', 4, 'APR', 5, 'MAG', 6, 'GIU', 7, 'LUG', 8, 'AGO', 9, 'SET', 10, 'OTT', 11, 'NOV',"
                          " 'DIC') as varchar(12))")
        .arg(day);
}

inline QList<ColonnaLista> colonne(const QString& modo, bool tuttiNomiApz) {
    const QString nApz = QStringLiteral("cast(%1 || ' di ' || %2 as varchar(32))").arg(kApzLavorati, kApzDelLuogo);
    const QString nomiApz = tuttiNomiApz ? kNomiApz
                                         : QStringLiteral("cast(case when %1 <> %2 then %3 else 'TUTTI APZ ' || %4 end"
                                                          " as varchar(3200))")
                                               .arg(kApzLavorati, kApzDelLuogo, kNomiApz, nomiLuoghi("NOME_BREVE"));
    const QString prezzo = QStringLiteral("cast(coalesce(li.PREZZO, 0) as decimal(18,2))");
    const QString um = QStringLiteral("cast(coalesce(li.UM, 'NON VAL') as varchar(8))");
    QList<ColonnaLista> c{
        {QStringLiteral("ID_AZ_CHE"), QStringLiteral("azche.ID"), QStringLiteral("azche.ID")},
        {QStringLiteral("NOME_AZ_CHE"), QStringLiteral("cast(upper(azche.NOME_BREVE) as varchar(64))"),
         QStringLiteral("cast(upper(azche.NOME_BREVE) as varchar(64))")},
        {QStringLiteral("COLORE_AZ_CHE"), QStringLiteral("azche.COLORE"), QStringLiteral("azche.COLORE")},
        {QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("azche.ID"), QStringLiteral("azDaAdd.ID")},
        {QStringLiteral("NOME_AZ_DA_ADDEBITARE"), QStringLiteral("cast(upper(azche.NOME_BREVE) as varchar(64))"),
         QStringLiteral("cast(upper(azDaAdd.NOME_BREVE) as varchar(64))")},
        {QStringLiteral("ID_AZ_DOVE"), QStringLiteral("azDove.ID"), QStringLiteral("azDove.ID")},
        {QStringLiteral("NOME_AZ_DOVE"), QStringLiteral("cast(upper(azDove.NOME_BREVE) as varchar(64))"),
         QStringLiteral("cast(upper(azDove.NOME_BREVE) as varchar(64))")},
        {QStringLiteral("COLORE_AZ_DOVE"), QStringLiteral("azDove.COLORE"), QStringLiteral("azDove.COLORE")},
        {QStringLiteral("CODICE"), QStringLiteral("azDove.CODICE"), QStringLiteral("azDove.CODICE")},
        {QStringLiteral("LUOGHI_IDS"), QStringLiteral("cast(a.LUOGHI_IDS as varchar(240))"),
         QStringLiteral("cast(a.LUOGHI_IDS as varchar(240))")},
        {QStringLiteral("NOME_LUOGO"), nomiLuoghi("NOME_BREVE"), nomiLuoghi("NOME_BREVE")},
        {QStringLiteral("NOME_LUOGO_COMPLETO"), nomiLuoghi("NOME"), nomiLuoghi("NOME")},
        {QStringLiteral("DATA"), QStringLiteral("a.DATA"), QStringLiteral("a.DATA_LAVORAZIONE")},
        {QStringLiteral("N_APZ"), nApz, nApz},
        {QStringLiteral("NOMI_APZ"), nomiApz, nomiApz},
    };
    if (conOperatori(modo)) {
        if (lista(modo))
            c << ColonnaLista{QStringLiteral("NOMEGNOME_OPE"),
                         QStringLiteral("cast(substring(op.COGNOME from 1 for 3) || ' ' || substring(op.NOME from 1 for 1)"
                                        " as varchar(128))"),
                         QStringLiteral("cast(substring(coalesce(azche.NOME_BREVE, '') from 1 for 3) || ' TER*' as varchar(128))")};
        else
            c << ColonnaLista{QStringLiteral("NOMEGNOME_OPE"),
                         QStringLiteral("cast(op.NOME || ' ' || op.COGNOME as varchar(128))"),
                         QStringLiteral("cast(coalesce(azche.NOME_BREVE, '') || ' TER*' as varchar(128))")};
        c << ColonnaLista{QStringLiteral("ORE_GIORNO_ALL_TOT_S"), QStringLiteral("cast(a.ORE_GIORNO_ALL_TOT_S as varchar(16))"),
                     QStringLiteral("cast(a.ORE_GIORNO_ALL_TOT_S as varchar(16))")};
    }
    c << ColonnaLista{QStringLiteral("OPERATORI"), QStringLiteral("cast(coalesce(a.OPERATORI, 0) as integer)"),
                 QStringLiteral("cast(coalesce(a.OPERATORI, 0) as integer)")}
      << ColonnaLista{QStringLiteral("TIPOLAVO"), QStringLiteral("a.TIPOLAVO"), QStringLiteral("a.TIPOLAVO")}
      << ColonnaLista{QStringLiteral("UM"), um, um}
      << ColonnaLista{QStringLiteral("PREZZO"), prezzo, prezzo}
      // Contractors' work shows the quantity it is charged for (its own, in
      // the price list's unit), so that quantity, price and amount agree.
      << ColonnaLista{QStringLiteral("QTA_STR"), quantitaStr(),
                 QStringLiteral("cast(case when li.UM = a.UM then (case when a.UM = 'ORA' then %1 else"
                                " cast(coalesce(a.QUANTITA, 0) as varchar(24)) end) else '0' end as varchar(24))")
                     .arg(kOre)}
      << ColonnaLista{QStringLiteral("IMPORTO"),
                 QStringLiteral("cast(coalesce(li.PREZZO, 0) * %1 as decimal(18,2))").arg(quantitaCent()),
                 QStringLiteral("cast(case when li.UM = a.UM then coalesce(li.PREZZO, 0) * coalesce(a.QUANTITA, 0)"
                                " else 0 end as decimal(18,2))")}
      << ColonnaLista{QStringLiteral("LAVORAZIONE"), QStringLiteral("tl.NOME"), QStringLiteral("tl.NOME")}
      << ColonnaLista{QStringLiteral("ANNO_MESE"), annoMese(QStringLiteral("a.DATA")), annoMese(QStringLiteral("a.DATA_LAVORAZIONE"))}
      << ColonnaLista{QStringLiteral("TITOLO"), QStringLiteral("cast(:TITOLO as varchar(300))"),
                 QStringLiteral("cast(:TITOLO as varchar(300))")}
      << ColonnaLista{QStringLiteral("NOTE"), QStringLiteral("cast(a.NOTE as varchar(640))"), QStringLiteral("cast(a.NOTE as varchar(640))")}
      // The record's hours in minutes, for the lists' totals.
      << ColonnaLista{QStringLiteral("MINUTI"), kMinuti, kMinuti};
    return c;
}

inline QStringList ordine(const QString& modo) {
    const QStringList dodici{QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("ID_AZ_CHE"), QStringLiteral("NOME_AZ_CHE"),
                             QStringLiteral("COLORE_AZ_CHE"),       QStringLiteral("ID_AZ_DOVE"), QStringLiteral("NOME_AZ_DOVE"),
                             QStringLiteral("COLORE_AZ_DOVE"),      QStringLiteral("CODICE"),    QStringLiteral("NOME_LUOGO"),
                             QStringLiteral("NOME_LUOGO_COMPLETO"), QStringLiteral("LUOGHI_IDS"), QStringLiteral("DATA")};
    if (modo == kConDataNoDipendente)
        return dodici + QStringList{QStringLiteral("QTA_STR"), QStringLiteral("ANNO_MESE"), QStringLiteral("TITOLO"),
                                    QStringLiteral("NOTE")};
    if (modo == kConDataEDipendente)
        return dodici + QStringList{QStringLiteral("UM"),      QStringLiteral("NOMI_APZ"),
                                    QStringLiteral("NOMEGNOME_OPE"), QStringLiteral("ORE_GIORNO_ALL_TOT_S"),
                                    QStringLiteral("IMPORTO"), QStringLiteral("LAVORAZIONE"), QStringLiteral("ANNO_MESE")};
    return {QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("ID_AZ_DOVE"), QStringLiteral("DATA"), QStringLiteral("UM")};
}


inline CountsStatement statementLavori(const QString& modo, const FiltriLavori& f) {
    CountsStatement s;
    const QList<ColonnaLista> cols = colonne(modo, f.tuttiNomiApz);
    const bool ope = conOperatori(modo);
    s.binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    s.binds.insert(QStringLiteral("DA_DATA"), f.filtri.daData);
    s.binds.insert(QStringLiteral("A_DATA"), f.filtri.aData);
    s.binds.insert(QStringLiteral("TITOLO"), titoloLavori(f));

    // Conditions of both parts.
    QString comuni = QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND a.TIPOLAVO NOT IN (950, 951, 952)");
    if (!f.idsAziDove.isEmpty()) {
        comuni += QStringLiteral(" AND a.AZIENDA in (select g.ID from GETINTEGERLIST(:IDS_AZ_DOVE) g)");
        s.binds.insert(QStringLiteral("IDS_AZ_DOVE"), land::joinIds(f.idsAziDove));
    }
    if (f.filtri.chiuse) {
        comuni += QStringLiteral(" AND a.NDOC_INT_TER IS NOT NULL");
        if (f.filtri.nDocInterno) {
            comuni += QStringLiteral(" AND a.NDOC_INT_TER = :NDOC");
            s.binds.insert(QStringLiteral("NDOC"), *f.filtri.nDocInterno);
        }
    } else {
        comuni += QStringLiteral(" AND a.NDOC_INT_TER IS NULL");
    }
    if (f.filtri.aziendaChe)
        s.binds.insert(QStringLiteral("AZ_CHE"), *f.filtri.aziendaChe);

    // Part A: the own operators' hours, without the records left out.
    QStringList selA, selB;
    for (const ColonnaLista& c : cols) {
        selA << c.a + QStringLiteral(" AS ") + c.alias;
        selB << c.b + QStringLiteral(" AS ") + c.alias;
    }
    QString a = QStringLiteral("SELECT ") + selA.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ORE_OPERATORI a"
                               " JOIN AZIENDA azche ON azche.ACCOUNT = a.ACCOUNT AND azche.ID = a.AZIENDA_CHE_ESEGUE"
                               " JOIN AZIENDA azDove ON azDove.ACCOUNT = a.ACCOUNT AND azDove.ID = a.AZIENDA"
                               " JOIN TIPOLAVO tl ON tl.ACCOUNT = a.ACCOUNT AND tl.ID = a.TIPOLAVO") +
                kJoinLuogo + kJoinListino +
                (ope ? QStringLiteral(" JOIN OPERATORI op ON op.ACCOUNT = a.ACCOUNT AND op.ID = a.OPERATORE") : QString()) +
                comuni + QStringLiteral(" AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA");
    if (f.filtri.aziendaChe)
        a += QStringLiteral(" AND a.AZIENDA_CHE_ESEGUE = :AZ_CHE");
    // The hours left out, bound in pieces that GETINTEGERLIST reads whole.
    QString cur;
    int piece = 0;
    const auto flush = [&] {
        if (cur.isEmpty())
            return;
        const QString name = QStringLiteral("ESCL_ORE_%1").arg(++piece);
        a += QStringLiteral(" AND a.ID NOT IN (select g.ID from GETINTEGERLIST(:%1) g)").arg(name);
        s.binds.insert(name, cur);
        cur.clear();
    };
    for (qint64 id : f.oreEscluse) {
        const QString t = QString::number(id);
        if (cur.size() + 1 + t.size() > kListChars)
            flush();
        cur += (cur.isEmpty() ? QString() : QStringLiteral(",")) + t;
    }
    flush();

    // Part B: contractors' work charged on; the grid's ticks play no part.
    QString b = QStringLiteral("SELECT ") + selB.join(QStringLiteral(", ")) +
                // A row charged on without its contractor recorded is still listed.
                QStringLiteral(" FROM LAVORAZIONI a"
                               " LEFT JOIN AZIENDA azche ON azche.ACCOUNT = a.ACCOUNT AND azche.ID = a.AZIENDA_CHE_ESEGUE"
                               " JOIN AZIENDA azDove ON azDove.ACCOUNT = a.ACCOUNT AND azDove.ID = a.AZIENDA"
                               " JOIN AZIENDA azDaAdd ON azDaAdd.ACCOUNT = a.ACCOUNT AND azDaAdd.ID = a.AZIENDA_DA_ADDEBITARE"
                               " JOIN TIPOLAVO tl ON tl.ACCOUNT = a.ACCOUNT AND tl.ID = a.TIPOLAVO") +
                kJoinLuogo + kJoinListino + comuni +
                QStringLiteral(" AND a.DATA_LAVORAZIONE >= :DA_DATA AND a.DATA_LAVORAZIONE <= :A_DATA");
    if (f.filtri.aziendaChe)
        b += QStringLiteral(" AND a.AZIENDA_DA_ADDEBITARE = :AZ_CHE");

    QStringList aliases;
    for (const ColonnaLista& c : cols)
        aliases << c.alias;
    QStringList keys;
    for (const QString& k : ordine(modo))
        keys << QString::number(aliases.indexOf(k) + 1);
    // Every record is its own row, even when two print the same.
    s.sql = a + QStringLiteral(" UNION ALL ") + b + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    return s;
}

} // namespace orv::test::primalavori
