#pragma once
// The work lists of the TERZISTI tab: every hours record of the own
// operators and every contractor record charged on, one row each, for the
// tab's companies, period and open or closed work, in four layouts.
//
// The records of the period are read plainly, and the companies, work
// types, operators, price list, places and plots once each; each row's
// columns are made in memory from them.
#include "CountsStatement.h"

#include <QString>
#include <memory>

class QWidget;

namespace orv::reports {
class MemoryRows;
}

namespace orv::contractors::billing {

class BillingTabLogic;

inline const QString kConDataNoDipendente = QStringLiteral("CON_DATA_NO_DIPENDENTE");
inline const QString kConDataEDipendente = QStringLiteral("CON_DATA_E_DIPENDENTE");
inline const QString kConDataEDipendenteLista = QStringLiteral("CON_DATA_E_DIPENDENTE_LISTA");
inline const QString kConDataEDipendenteListaSint = QStringLiteral("CON_DATA_E_DIPENDENTE_LISTA_SINT");

inline const QString kNessunRecordRilevato = QStringLiteral("Nessun record Rilevato");

// What a work list reads of the tab.
struct FiltriLavori {
    ConteggiFiltri filtri;          // companies, period, open or closed work, document
    QList<qint64> idsAziDove;       // the worked-for companies (empty: any)
    QList<qint64> oreEscluse;       // hours records left out of the selection
    QString nomeAziendaChe;         // the texts of the company combos
    QString nomeAziendaDove;
    bool tuttiNomiApz = false;      // "TAPZ": every plot's name
};

// The layout of a mode (empty for an unknown mode).
QString layoutLavori(const QString& modo);
// "Azienda CHE: ...    Azienda DOVE: ...    da Data dd/MM/yyyy    a Data dd/MM/yyyy".
QString titoloLavori(const FiltriLavori& f);
// The rows of a mode, one per record (every record its own row, even when
// two print the same), with the columns the layouts read, in the mode's
// order; rows that tie in it come hours first, then by record. The
// quantity QTA_STR is the billable quantity as paper shows it: hours "h:mm",
// any other quantity through quantityText ("200", "0,40"). Throws DbError.
std::shared_ptr<reports::MemoryRows> righeLavori(const QString& modo, const FiltriLavori& f);

// What the tab's logic gives a work list (refreshes the worked-for ids).
FiltriLavori filtriLavori(BillingTabLogic& logic, bool tuttiNomiApz);

// Prints a work list. nomefile: the PDF to write (empty: none); anteprima
// "TRUE": the preview. No rows: "Nessun record Rilevato", nothing printed or
// written; a database or layout error is told. True when printed.
bool stampaLavorazioniTER(BillingTabLogic& logic, bool tuttiNomiApz, const QString& modo, const QString& nomefile,
                          const QString& anteprima, QWidget* parent = nullptr);

} // namespace orv::contractors::billing
