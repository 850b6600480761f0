#pragma once
// "Dettaglio Lavorazioni Con Bilancio": beside each counts line (what the
// customer is charged) what that work cost — the operators' hours with
// their daily costs or the contractors' work with its costs, of the same
// companies, places and work type in the window the line covers — and the
// difference (DELTA); a totals line at the end. Money is exact, hours are
// summed in minutes and written as hours beyond 24.
#include "Exports.h"

#include "contractors/AccountLand.h"

#include <QHash>

namespace orv::contractors::billing {

// One cost group of a counts line (one day, place and plot set, and one
// operator in the operator modes).
struct VoceCosto {
    QDate data;
    QString nomeLuogo, nomeApz, note, um, quantita, nomeOperatori, nomeMezzi;
    int minuti = 0;            // unit "ORA"
    Decimal qta;               // other units
    Decimal costoMedio, costoTotale;
};

// The cost records of the period, read once, and the groups of one line.
class CostiBilancio {
public:
    // One cost record as read.
    struct Record {
        bool operatori = true;          // hours of own operators, else contractors' work
        qint64 azChe = 0, azDove = 0, tipoLavo = 0, operatore = 0;
        QDate data;
        QString luoghiIds, apzIds, nomeLuogo, nomeOperatore, note, um, ore, atrIds;
        Decimal quantita, costo, costoTotale;
    };

    // Reads the operators' hours and the contractors' work from da to a: the
    // records plainly, the places, plots and equipment of the account once.
    CostiBilancio(const QDate& da, const QDate& a);
    // Records read elsewhere, with the account's places and plots; the
    // equipment read here.
    explicit CostiBilancio(QList<Record> records, AccountLand terreni = AccountLand::leggi());
    // The groups of a line in the window (from, included or not, to its end
    // date), per operator when perOperatore.
    QList<VoceCosto> voci(const ConteggioRiga& riga, const QDate& da, bool includiDa, bool perOperatore) const;

private:
    void leggiMezzi();
    void indicizza();
    QList<Record> m_records;
    // The records of one source, executing and worked-for company and work type.
    QHash<QString, QList<int>> m_perChiave;
    static QString chiave(bool operatori, qint64 azChe, qint64 azDove, qint64 tipoLavo);
    AccountLand m_terreni;
    QHash<qint64, QString> m_mezzi;
};

// "h:mm" with the hours beyond 24.
QString oreMinuti(qint64 minuti);
// The gathering rule: the first value becomes the text, a later one is
// appended after " - " unless the text already contains it.
void raccogli(QString& testo, const QString& valore);

// The file's lines for the lines of the counts grid, in the grid's order;
// nessunRecord counts the lines without cost records.
QStringList righeBilancio(const ContestoEsportazione& c, const QList<ConteggioRiga>& righe, const QString& modo,
                          const CostiBilancio& costi, int* nessunRecord = nullptr);
QString nomeFileBilancio(const ContestoEsportazione& c, const QString& modo);

// The export: modo "SINTETICO", "OPERATORI SINGOLI" or "OPERATORI SINGOLI TOT RIPETUTI".
QString exportLavorazioniConBilancio(const ContestoEsportazione& c, const QList<ConteggioRiga>& righe,
                                     const QString& modo);

} // namespace orv::contractors::billing
