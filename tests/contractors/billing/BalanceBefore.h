/*
 * Reads hours and contractors' work of the current account between two dates into one list of cost
 * records. Two statements run one after the other with the same binds, and a shared lambda fills
 * the fields both have in common by column position. Each loop then adds the fields that only its
 * own table supplies.
 */
#pragma once
// The statements the balance export read its cost records with before it
// read the places once: each record's place joined in its row by the place's
// id written as text (CAST(lu.ID AS VARCHAR(20)) = r.LUOGHI_IDS), which no
// index serves. The tests make the file from these records and compare it
// byte by byte with the export's.
#include "contractors/billing/BalanceExport.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::test::primabilancio {

using orv::contractors::billing::CostiBilancio;

// Both dates are inclusive. Neither statement has an ORDER BY: hours come before contractors'
// work, but within each part the order is the engine's.
inline QList<CostiBilancio::Record> records(const QDate& da, const QDate& a) {
    const auto testo = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), da},
                            {QStringLiteral("A"), a}};
    // Columns 0 to 10 must keep the same order in both SELECT lists, since they are read by
    // number; a column added among them shifts every later field without an error. Part-specific
    // columns start at 11.
    const auto comune = [&](const QSqlQuery& q, bool operatori) {
        CostiBilancio::Record x;
        x.operatori = operatori;
        x.azChe = q.value(0).toLongLong();
        x.azDove = q.value(1).toLongLong();
        x.tipoLavo = q.value(2).toLongLong();
        x.operatore = q.value(3).toLongLong();
        x.data = q.value(4).toDate();
        x.luoghiIds = testo(q.value(5));
        x.apzIds = testo(q.value(6));
        x.nomeLuogo = testo(q.value(7));
        x.nomeOperatore = testo(q.value(8));
        x.note = testo(q.value(9));
        x.ore = testo(q.value(10));
        return x;
    };
    QList<CostiBilancio::Record> out;
    DBData& db = DBData::instance();
    {
        // The join compares the whole list text with one id: "12" finds place 12, while "12,15"
        // matches none. The LEFT JOIN still keeps that record, with an empty place name.
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT r.AZIENDA_CHE_ESEGUE, r.AZIENDA, r.TIPOLAVO, r.OPERATORE, r.DATA, r.LUOGHI_IDS, "
                           "r.APPEZZAMENTI_IDS, lu.NOME, op.NOME || ' ' || op.COGNOME, r.NOTE, r.ORE_GIORNO_ALL_TOT_S, "
                           "r.ATR_IDS, r.COSTO_ORA, r.COSTO_GG_ALL_TOT "
                           "FROM ORE_OPERATORI r "
                           "LEFT JOIN LUOGO lu ON CAST(lu.ID AS VARCHAR(20)) = r.LUOGHI_IDS AND lu.ACCOUNT = r.ACCOUNT "
                           "LEFT JOIN OPERATORI op ON op.ID = r.OPERATORE AND op.ACCOUNT = r.ACCOUNT "
                           "WHERE r.ACCOUNT = :ACCOUNT AND r.DATA >= :DA AND r.DATA <= :A"),
            binds);
        while (q.next()) {
            CostiBilancio::Record x = comune(q, true);
            x.atrIds = testo(q.value(11));
            x.costo = Decimal::fromVariant(q.value(12));
            x.costoTotale = Decimal::fromVariant(q.value(13));
            // Hours have no unit column in this SELECT, so the unit is fixed; quantita is not set
            // for them.
            x.um = QStringLiteral("ORA");
            out << x;
        }
    }
    {
        // Here column 0 is the company charged and column 3 the company that did the work, so
        // azChe and operatore hold other things than for hours, and nomeOperatore gets that
        // company's short name. Work charged to nobody is left out.
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT r.AZIENDA_DA_ADDEBITARE, r.AZIENDA, r.TIPOLAVO, r.AZIENDA_CHE_ESEGUE, "
                           "r.DATA_LAVORAZIONE, r.LUOGHI_IDS, r.APPEZZAMENTI_IDS, lu.NOME_BREVE, azChe.NOME_BREVE, "
                           "r.NOTE, r.ORE_GIORNO_ALL_TOT_S, r.UM, r.QUANTITA, r.COSTO, r.COSTO_TOTALE "
                           "FROM LAVORAZIONI r "
                           "LEFT JOIN LUOGO lu ON CAST(lu.ID AS VARCHAR(20)) = r.LUOGHI_IDS AND lu.ACCOUNT = r.ACCOUNT "
                           "LEFT JOIN AZIENDA azChe ON azChe.ID = r.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = r.ACCOUNT "
                           "WHERE r.ACCOUNT = :ACCOUNT AND r.AZIENDA_DA_ADDEBITARE IS NOT NULL "
                           "AND r.DATA_LAVORAZIONE >= :DA AND r.DATA_LAVORAZIONE <= :A"),
            binds);
        while (q.next()) {
            // False marks contractors' work, which tells readers of the record that operatore is a
            // company id.
            CostiBilancio::Record x = comune(q, false);
            x.um = testo(q.value(11));
            x.quantita = Decimal::fromVariant(q.value(12));
            x.costo = Decimal::fromVariant(q.value(13));
            x.costoTotale = Decimal::fromVariant(q.value(14));
            out << x;
        }
    }
    return out;
}

} // namespace orv::test::primabilancio
