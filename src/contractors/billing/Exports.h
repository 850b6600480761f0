#pragma once
// The CSV exports of the TERZISTI tab: the counts lines ("Dettaglio
// Lavorazioni"), the operators' and contractors' work records ("Dettaglio
// lavoro Dipendenti e Terzisti") and the records behind the totals per work
// type ("VERIFICA TOTALI"). Files go to Tmp/ in Windows-1252, ";"-separated,
// written aside and put in place only when complete.
#include "CountsStatement.h"

#include <QTime>
#include <functional>

class QMenu;
class QWidget;

namespace orv::contractors::billing {

class TerzistiTab;

// What an export reads of the tab.
struct ContestoEsportazione {
    ConteggiFiltri filtri;
    QList<qint64> idsAziDove;           // load_IDS_AzDove
    QString testoAzChe;                 // the combos' texts (empty: none chosen)
    QString testoAzDove;
    int righeGriglia = 0;               // lines of the counts grid
    CountsStatement conteggi;           // the counts statement without order
    QStringList slConteggioCheck;       // the grid's selection list
    std::function<void(const QString&)> info;   // lbInfoEXCTER
    Prompter* prompter = nullptr;
};

// One operator-hours ("DIP") or contractor-work ("TER") record with what the
// exports write of it.
struct RecordLavoro {
    QString fonte;                      // "DIP" or "TER"
    qint64 id = 0;
    qint64 idAzChe = 0;
    QDate data;
    QTime oraIn, oraOut, oraIn2, oraOut2;
    qint64 tipoLavo = 0;
    QString lavorazione, umSecondaria, raggruppamento;
    QString nomeAzDove, codice, nomeLuogoCompleto;
    QString nApz, tuttiParziale, nomiApz;   // "2 di 3", "PARZIALE"/"TUTTI", "A,B"
    std::optional<Decimal> superficieDichiarata;   // m²
    Decimal superficieAnagrafica;       // m² of the worked plots
    QString nomeOpe;
    int operatori = 0;
    QString oreS;                       // ORE_GIORNO_ALL_TOT_S
    std::optional<Decimal> quantita;
    QString note;
    QString um;                         // price list unit, "NON VAL" without one
    Decimal prezzo;

    // Hectares: the declared surface, else the plots' (with plots) or 0 (declared only).
    Decimal ettari(bool conAppezzamenti) const;
    QString superficieDa() const;
    QString qtaStr() const;
    Decimal importo() const;
};

// The records of the tab's filters, both sources, sorted by date
// descending, executing company and start time. The unticked lines of the
// grid (ids per source) are left out; contractor work without a company to
// charge is always left out.
QList<RecordLavoro> leggiRecordLavoro(const ConteggiFiltri& f, const QList<qint64>& idsAziDove,
                                      const QMap<Fonte, QList<qint64>>& esclusi);

// "Dettaglio Lavorazioni". Returns the file written (empty when none).
QString EsportaLavoTerzi(const ContestoEsportazione& c, const QString& modo);
// "Dettaglio lavoro Dipendenti e Terzisti".
QString esportaStampaLavoroDipTER(const ContestoEsportazione& c, const QString& modo);
// "VERIFICA TOTALI": modo "NO APZ" (declared surfaces) or "SI APZ".
QString VERIFICATOTALI(const ContestoEsportazione& c, const QString& modo);

// The file names (without folder).
QString nomeFileDettaglioLavorazioni(const ContestoEsportazione& c);
QString nomeFileDettaglioLavori(const ContestoEsportazione& c, const QString& prefisso = {});

// The lines of the exports (tests read them before any file exists).
QStringList righeDettaglioLavorazioni(const QList<ConteggioRiga>& righe,
                                      const std::function<void(const QString&)>& info = {});
QStringList righeDettaglioLavori(const ContestoEsportazione& c, const QList<RecordLavoro>& r);
QStringList righeVerificaTotali(const ContestoEsportazione& c, const QList<RecordLavoro>& r, bool conAppezzamenti);

// The context of the tab's current state.
ContestoEsportazione contestoEsportazione(TerzistiTab& tab);
// The export menu pmExcTerzi, its items in order; the balance items call
// bilancio with their mode.
QMenu* pmExcTerzi(TerzistiTab* tab);

} // namespace orv::contractors::billing
