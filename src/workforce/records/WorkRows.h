#pragma once
// The row contracts of the work records: what a row of operator hours
// (ORE_OPERATORI) and a row of contractor work (LAVORAZIONI) must carry and
// the columns derived from it (worked time, totals of all persons, money,
// counts of the id lists). Every writer builds its row here: the hours
// register and dialog, the imports, the contractor windows and the estate
// builders. A row that misses a required value, or a contractor row with
// more than one place, is refused with a message naming the column.
#include "WorkRules.h"

#include "data/StoredFigure.h"
#include "data/Db.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace orv::workforce {

// What NOTE holds in both tables; a longer note is refused naming the
// field "Note", never cut.
inline constexpr int kWorkNoteLength = 640;
inline QString workNoteError(const QString& note) {
    return note.size() > kWorkNoteLength
               ? db::textTooLongMessage(QStringLiteral("Note"), kWorkNoteLength, int(note.size())) +
                     QStringLiteral(" Nessun dato salvato.")
               : QString();
}

// An id list as the tables store it: "12,34".
inline QString idListText(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

inline QVariant timeOrNull(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime)); }
inline QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
inline QVariant decimalOrNull(const std::optional<Decimal>& d) {
    return d ? QVariant(d->rounded(2).toString(2)) : QVariant(QMetaType(QMetaType::QString));
}

// The largest figures the narrow decimal columns hold, as the engine stores
// them: a DECIMAL(5,2) (the quantities) and a DECIMAL(8,2) (the day's and the
// works' money) are both kept in 32 bits, so each holds up to 21.474.836,47
// whatever precision it declares.
inline Decimal maxQuantity() { return Decimal::fromString(QStringLiteral("21474836.47")); }   // DECIMAL(5,2)
inline Decimal maxAmount() { return Decimal::fromString(QStringLiteral("21474836.47")); }     // DECIMAL(8,2)
// The row contract's refusal of a figure past what its column holds, naming
// the column ("Lavorazioni: QUANTITA oltre 21.474.836,47"). A window refuses
// such a figure first, naming the field typed.
inline QString rowFigureTooLarge(const char* table, const char* column, const Decimal& limit) {
    return QStringLiteral("%1: %2 oltre %3. Nessun dato salvato.")
        .arg(QString::fromLatin1(table), QString::fromLatin1(column), limit.toItalian(2, true));
}

// ---- Operator hours ------------------------------------------------------------

struct HoursRow {
    qint64 aziendaCheEsegue = 0;   // the operator's employing company
    qint64 azienda = 0;            // the company on whose land the work was done
    qint64 operatore = 0;
    QDate data;
    QTime oraIn, oraOut;           // first pair, after rounding
    QTime oraIn2, oraOut2;         // second pair, typed
    QTime oraIn3, oraOut3;         // the clocked times of an app row
    int tipoLavo = 0;
    QString raggruppamento;        // LAVO_RAGGRUPPAMENTO (appGroupingKey, kGroupDialog, kGroupConsultant)
    QList<qint64> luoghi, poderi, appezzamenti;
    QString nomeLuoghi, note;
    int operatori = 1;             // persons the row stands for
    std::optional<Decimal> costoOra, retribuzioneOra;   // the operator's rates when written
    QString tipoEu;                // origin code
    QString daApp;                 // "TRUE" app, "FALSE" consultant, empty dialog
    QList<qint64> attrezzature;    // ATR_IDS
    SecondaryQuantity secondary;   // SUPERFICIE / QUANTITA (secondaryQuantity)

    // Worked time counted from the times with their seconds: the whole
    // minutes of it value the row (seconds do not count in money).
    int seconds() const { return workedSeconds(oraIn, oraOut, oraIn2, oraOut2); }
    int allSeconds() const { return seconds() * std::max(1, operatori); }
    int minutes() const { return seconds() / 60; }
    int allMinutes() const { return allSeconds() / 60; }
};

// What is wrong with the row, naming the column; empty when it may be written.
inline QString hoursRowError(const HoursRow& r) {
    auto missing = [](const char* column, const char* label) {
        return QStringLiteral("Ore Operatori: manca %1 (%2). Nessun dato salvato.")
            .arg(QLatin1String(column), QString::fromUtf8(label));
    };
    if (r.aziendaCheEsegue <= 0)
        return missing("AZIENDA_CHE_ESEGUE", "Azienda che esegue");
    if (r.azienda <= 0)
        return missing("AZIENDA", "Azienda dove");
    if (r.operatore <= 0)
        return missing("OPERATORE", "Operatore");
    if (!r.data.isValid())
        return missing("DATA", "Data");
    if (!r.oraIn.isValid())
        return missing("ORA_IN", "Ora Entrata");
    if (!r.oraOut.isValid())
        return missing("ORA_OUT", "Ora Uscita");
    if (r.tipoLavo <= 0)
        return missing("TIPOLAVO", "Tipo Lavorazione");
    if (r.raggruppamento.trimmed().isEmpty())
        return missing("LAVO_RAGGRUPPAMENTO", "Raggruppamento");
    if (r.raggruppamento.size() > 16)
        return QStringLiteral("Ore Operatori: LAVO_RAGGRUPPAMENTO oltre 16 caratteri. Nessun dato salvato.");
    if (r.oraIn2.isValid() != r.oraOut2.isValid())
        return missing(r.oraIn2.isValid() ? "ORA_OUT2" : "ORA_IN2", "Seconda coppia di orari");
    if (r.operatori < 1)
        return missing("OPERATORI", "Numero Operatori");
    if (r.tipoEu.size() > 12)
        return QStringLiteral("Ore Operatori: TIPO_EU oltre 12 caratteri. Nessun dato salvato.");
    if (const QString note = workNoteError(r.note); !note.isEmpty())
        return note;
    // A figure past what the program computes with is past its column's bound too.
    auto over = [](const QVariant& v, const Decimal& max) {
        const db::StoredFigure f = db::figure(v);
        return !f.isNull() && (!f.isRead() || f.value() > max);
    };
    if (over(r.secondary.superficie, maxAmount()))
        return rowFigureTooLarge("Ore Operatori", "SUPERFICIE", maxAmount());
    if (over(r.secondary.quantita, maxQuantity()))
        return rowFigureTooLarge("Ore Operatori", "QUANTITA", maxQuantity());
    for (const auto& [rate, column] : {std::pair{r.costoOra, "COSTO_GG_ALL_TOT"},
                                       std::pair{r.retribuzioneOra, "RETRIBUZIONE_GG_ALL_TOT"}})
        if (rate && dayMoney(r.minutes(), *rate, r.operatori).allPersons > maxAmount())
            return rowFigureTooLarge("Ore Operatori", column, maxAmount());
    return {};
}

// The columns of the row (without ACCOUNT and ID), with its worked time,
// the totals of all persons and the money from the rates.
inline QVariantMap hoursColumns(const HoursRow& r) {
    const int minutes = r.minutes();
    const int all = r.allMinutes();
    QVariantMap c{
        {QStringLiteral("AZIENDA_CHE_ESEGUE"), r.aziendaCheEsegue},
        {QStringLiteral("AZIENDA"), r.azienda},
        {QStringLiteral("OPERATORE"), r.operatore},
        {QStringLiteral("DATA"), r.data},
        {QStringLiteral("ORA_IN"), r.oraIn},
        {QStringLiteral("ORA_OUT"), r.oraOut},
        {QStringLiteral("ORA_IN2"), timeOrNull(r.oraIn2)},
        {QStringLiteral("ORA_OUT2"), timeOrNull(r.oraOut2)},
        {QStringLiteral("ORA_IN3"), timeOrNull(r.oraIn3)},
        {QStringLiteral("ORA_OUT3"), timeOrNull(r.oraOut3)},
        {QStringLiteral("TIPOLAVO"), r.tipoLavo},
        {QStringLiteral("LAVO_RAGGRUPPAMENTO"), r.raggruppamento},
        {QStringLiteral("LUOGHI"), int(r.luoghi.size())},
        {QStringLiteral("LUOGHI_IDS"), idListText(r.luoghi)},
        {QStringLiteral("PODERI"), int(r.poderi.size())},
        {QStringLiteral("PODERI_IDS"), idListText(r.poderi)},
        {QStringLiteral("APPEZZAMENTI"), int(r.appezzamenti.size())},
        {QStringLiteral("APPEZZAMENTI_IDS"), idListText(r.appezzamenti)},
        {QStringLiteral("NOME_LUOGHI"), textOrNull(r.nomeLuoghi)},
        {QStringLiteral("NOTE"), textOrNull(r.note)},
        {QStringLiteral("ORE_GIORNO_TOT"), QTime(0, 0).addSecs(r.seconds() % 86400)},
        {QStringLiteral("OPERATORI"), r.operatori},
        {QStringLiteral("ORE_GIORNO_ALL_TOT_S"), hoursText(all)},
        {QStringLiteral("ORE_GIORNO_ALL_TOT_DT"), timeSpanSecondsText(r.allSeconds())},
        {QStringLiteral("COSTO_ORA"), decimalOrNull(r.costoOra)},
        {QStringLiteral("RETRIBUZIONE_ORA"), decimalOrNull(r.retribuzioneOra)},
        {QStringLiteral("TIPO_EU"), textOrNull(r.tipoEu)},
        {QStringLiteral("DA_APP"), textOrNull(r.daApp)},
        {QStringLiteral("ATR_IDS"), textOrNull(idListText(r.attrezzature))},
        {QStringLiteral("SUPERFICIE"), r.secondary.superficie},
        {QStringLiteral("QUANTITA"), r.secondary.quantita},
    };
    auto money = [&](const std::optional<Decimal>& rate, const char* day, const char* allColumn) {
        std::optional<Decimal> d, a;
        if (rate) {
            const DayMoney m = dayMoney(minutes, *rate, r.operatori);
            d = m.perPerson;
            a = m.allPersons;
        }
        c.insert(QLatin1String(day), decimalOrNull(d));
        c.insert(QLatin1String(allColumn), decimalOrNull(a));
    };
    money(r.costoOra, "COSTO_GG", "COSTO_GG_ALL_TOT");
    money(r.retribuzioneOra, "RETRIBUZIONE_GG", "RETRIBUZIONE_GG_ALL_TOT");
    return c;
}

// The columns of the duplicate key: a row with the same account, performing
// company, operator, day, entry and exit is already there.
inline QStringList hoursDuplicateKey() {
    return {QStringLiteral("AZIENDA_CHE_ESEGUE"), QStringLiteral("OPERATORE"), QStringLiteral("DATA"),
            QStringLiteral("ORA_IN"), QStringLiteral("ORA_OUT")};
}

// ---- Contractor works ----------------------------------------------------------

// The units of per-unit rows.
inline bool isPerUnitUnit(const QString& um) {
    return um == QLatin1String("HA") || um == QLatin1String("NR") || um == QLatin1String("QLI") ||
           um == QLatin1String("KM");
}

struct ContractorWorkRow {
    bool hourly = true;            // hourly (ORE_GIORNO_TOT, UM "ORA") or per-unit
    qint64 aziendaCheEsegue = 0;   // the contractor or work-team company
    qint64 azienda = 0;            // the company on whose land the work was done
    qint64 aziendaDaAddebitare = 0;   // 0: none chosen
    int tipoLavo = 0;
    qint64 tipoColtura = 0, varietaColtura = 0;
    QList<qint64> varieta;         // VARIETA_IDS, when the dialog shows them
    QDate data;                    // DATA_LAVORAZIONE
    QDate dataInizio, dataFine;    // per-unit entry's days (hourly: the day)
    int ggDiLavo = 1;
    QTime oraIn, oraOut, oraIn2, oraOut2;   // hourly rows
    int operatori = 1;
    QString um;                    // per-unit: "HA", "NR", "QLI", "KM"
    Decimal quantita;              // per-unit quantity in um
    Decimal costo;                 // price per unit (euro per hour for hourly rows)
    std::optional<Decimal> costoTotale;   // per-unit: quantity x price when not given
    std::optional<Decimal> superficie, lunghezzaFilari;
    QList<qint64> luoghi, poderi, appezzamenti;   // exactly one place
    QString nomeLuoghi, note;
    QString tipoEu;
    bool daApp = false;            // made from app clock events
    int squadra = 1;               // team number within the company; 1 is stored as null
    QString numeroDocInterno;      // grouping key of the rows written together
    QDate dataPagamento;           // the day it was paid; none: not paid

    int minutes() const { return workedMinutes(oraIn, oraOut, oraIn2, oraOut2); }
    int allMinutes() const { return minutes() * std::max(1, operatori); }
    Decimal quantity() const { return hourly ? decimalHours(allMinutes()) : quantita.rounded(2); }
    Decimal total() const {
        if (hourly)
            return registries::rateDayValue(allMinutes(), costo);
        return costoTotale ? costoTotale->rounded(2) : (quantita * costo).rounded(2);
    }
};

inline QString contractorWorkError(const ContractorWorkRow& r) {
    auto missing = [](const char* column, const char* label) {
        return QStringLiteral("Lavorazioni: manca %1 (%2). Nessun dato salvato.")
            .arg(QLatin1String(column), QString::fromUtf8(label));
    };
    if (r.aziendaCheEsegue <= 0)
        return missing("AZIENDA_CHE_ESEGUE", "Azienda che esegue");
    if (r.azienda <= 0)
        return missing("AZIENDA", "Azienda dove");
    if (r.tipoLavo <= 0)
        return missing("TIPOLAVO", "Tipo Lavorazione");
    if (!r.data.isValid())
        return missing("DATA_LAVORAZIONE", "Data");
    if (r.operatori < 1)
        return missing("OPERATORI", "Numero Operatori");
    if (r.luoghi.isEmpty())
        return missing("LUOGHI_IDS", "Luogo");
    if (r.luoghi.size() > 1)
        return QStringLiteral("Lavorazioni: LUOGHI_IDS ammette un solo luogo per riga. Nessun dato salvato.");
    if (r.tipoEu.size() > 12)
        return QStringLiteral("Lavorazioni: TIPO_EU oltre 12 caratteri. Nessun dato salvato.");
    if (const QString note = workNoteError(r.note); !note.isEmpty())
        return note;
    if (r.hourly) {
        if (!r.oraIn.isValid())
            return missing("ORA_IN", "Ora Entrata");
        if (!r.oraOut.isValid())
            return missing("ORA_OUT", "Ora Uscita");
        if (r.oraIn2.isValid() != r.oraOut2.isValid())
            return missing(r.oraIn2.isValid() ? "ORA_OUT2" : "ORA_IN2", "Seconda coppia di orari");
    } else if (!isPerUnitUnit(r.um)) {
        return missing("UM", "Unità di misura HA, NR, QLI o KM");
    }
    if (r.quantity() > maxQuantity())
        return rowFigureTooLarge("Lavorazioni", "QUANTITA", maxQuantity());
    if (r.costo > maxAmount())
        return rowFigureTooLarge("Lavorazioni", "COSTO", maxAmount());
    if (r.total() > maxAmount())
        return rowFigureTooLarge("Lavorazioni", "COSTO_TOTALE", maxAmount());
    return {};
}

inline QVariantMap contractorWorkColumns(const ContractorWorkRow& r) {
    const QVariant nullInt{QMetaType(QMetaType::LongLong)};
    auto idOrNull = [&](qint64 id) { return id > 0 ? QVariant(id) : nullInt; };
    const int all = r.allMinutes();
    QVariantMap c{
        {QStringLiteral("AZIENDA_CHE_ESEGUE"), r.aziendaCheEsegue},
        {QStringLiteral("AZIENDA"), r.azienda},
        {QStringLiteral("AZIENDA_DA_ADDEBITARE"), idOrNull(r.aziendaDaAddebitare)},
        {QStringLiteral("TIPOLAVO"), r.tipoLavo},
        {QStringLiteral("TIPO_COLTURA"), idOrNull(r.tipoColtura)},
        {QStringLiteral("VARIETA_COLTURA"), idOrNull(r.varietaColtura)},
        {QStringLiteral("VARIETA_IDS"), textOrNull(idListText(r.varieta))},
        {QStringLiteral("DATA_LAVORAZIONE"), r.data},
        {QStringLiteral("DATA_INIZIO"), r.hourly ? r.data : (r.dataInizio.isValid() ? r.dataInizio : r.data)},
        {QStringLiteral("DATA_FINE"), r.hourly ? r.data : (r.dataFine.isValid() ? r.dataFine : r.data)},
        {QStringLiteral("GG_DI_LAVO"), r.hourly ? 1 : std::max(1, r.ggDiLavo)},
        {QStringLiteral("ORA_IN"), r.hourly ? timeOrNull(r.oraIn) : timeOrNull({})},
        {QStringLiteral("ORA_OUT"), r.hourly ? timeOrNull(r.oraOut) : timeOrNull({})},
        {QStringLiteral("ORA_IN2"), r.hourly ? timeOrNull(r.oraIn2) : timeOrNull({})},
        {QStringLiteral("ORA_OUT2"), r.hourly ? timeOrNull(r.oraOut2) : timeOrNull({})},
        {QStringLiteral("ORE_GIORNO_TOT"), r.hourly ? QVariant(timeOfMinutes(r.minutes())) : timeOrNull({})},
        {QStringLiteral("OPERATORI"), r.operatori},
        {QStringLiteral("OPERATORE_IDS"), QString()},
        {QStringLiteral("ORE_GIORNO_ALL_TOT_S"), r.hourly ? QVariant(hoursText(all)) : textOrNull({})},
        {QStringLiteral("ORE_GIORNO_ALL_TOT_DT"), r.hourly ? QVariant(timeSpanText(all)) : textOrNull({})},
        {QStringLiteral("UM"), r.hourly ? QStringLiteral("ORA") : r.um},
        {QStringLiteral("QUANTITA"), r.quantity().toString(2)},
        {QStringLiteral("COSTO"), r.costo.rounded(2).toString(2)},
        {QStringLiteral("COSTO_TOTALE"), r.total().toString(2)},
        {QStringLiteral("SUPERFICIE"), decimalOrNull(r.superficie)},
        {QStringLiteral("LUNGHEZZA_FILARI"), decimalOrNull(r.lunghezzaFilari)},
        {QStringLiteral("LUOGHI"), 1},
        {QStringLiteral("LUOGHI_IDS"), QString::number(r.luoghi.value(0))},
        {QStringLiteral("PODERI"), int(r.poderi.size())},
        {QStringLiteral("PODERI_IDS"), idListText(r.poderi)},
        {QStringLiteral("APPEZZAMENTI"), int(r.appezzamenti.size())},
        {QStringLiteral("APPEZZAMENTI_IDS"), idListText(r.appezzamenti)},
        {QStringLiteral("NOME_LUOGHI"), textOrNull(r.nomeLuoghi)},
        {QStringLiteral("NOTE"), textOrNull(r.note)},
        {QStringLiteral("TIPO_EU"), textOrNull(r.tipoEu)},
        {QStringLiteral("DA_APP"), r.daApp ? QVariant(QStringLiteral("TRUE")) : textOrNull({})},
        {QStringLiteral("ID_SQUADRA"), r.squadra > 1 ? QVariant(r.squadra) : nullInt},
        {QStringLiteral("NUMERO_DOC_INTERNO"), textOrNull(r.numeroDocInterno)},
    };
    // Written only for a work already paid: a row written again keeps it.
    if (r.dataPagamento.isValid())
        c.insert(QStringLiteral("DATA_PAGAMENTO"), r.dataPagamento);
    if (r.daApp) {
        c.insert(QStringLiteral("PRODOTTI"), 1);
        c.insert(QStringLiteral("PRODOTTI_IDS"), QString());
    }
    return c;
}

} // namespace orv::workforce
