#pragma once
// Totals per work type of the TERZISTI tab: for each of the account's work
// types, the employees' hours, the quantities in the work type's secondary
// unit and the worked hectares of employees and contractors in the tab's
// period, written to the account's scratch chart rows and printed with
// "TotaliPerLavorazione.rtm".
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orv::contractors::billing {

class TerzistiTab;

struct FiltroTotali {
    std::optional<qint64> aziendaChe;   // executing (hours) or charging (contractors' work) company
    QList<qint64> idsAziDove;           // worked-for companies; empty: any
    QDate daData, aData;
    QString nomeAzChe, nomeAzDove;      // the combos' texts, for the title
};

struct TotaleLavorazione {
    qint64 tipoLavo = 0;
    QString nome, umSecondaria, raggruppamento;
    Decimal valoreDip, valoreTer;       // quantities in the secondary unit
    QString oreDip = QStringLiteral("0");   // "h:mm", "0" without rows
    Decimal haSingoliDip, haSingoliTer; // each plot once
    Decimal haTotDip, haTotTer;         // counted per the print grouping
};

// "Azienda CHE: ...    Azienda DOVE: ...    da Data ...    a Data ...".
QString titoloTotali(const FiltroTotali& f);

// The totals of every work type ("TUTTE") or of those with employees'
// hours ("EFFETTUATE"), by work type name. progress gets "n di m".
QList<TotaleLavorazione> calcolaTotaliPerLavorazione(const FiltroTotali& f, const QString& modo,
                                                     const std::function<void(const QString&)>& progress = {});

// Replaces the account's scratch chart rows by the totals, in one
// transaction, ids from the generator. A title, work type name or hours
// text longer than its scratch column throws DbError naming the work type
// and the field, before anything is written.
void scriviTotaliChartAppo(const QList<TotaleLavorazione>& totali, const QString& titolo);

// The statement the report reads (the account's scratch rows by name).
QString statementTotaliPerLavorazione();

// Builds the rows and prints "TotaliPerLavorazione.rtm" (preview unless the
// report's device says otherwise). False when it failed (told to the user).
bool totaliPerLavorazione(const FiltroTotali& f, const QString& modo,
                          const std::function<void(const QString&)>& info = {}, QWidget* owner = nullptr);

// The two "TOTALI" items of the print menu call this with "TUTTE" or
// "EFFETTUATE": the tab's filters, its progress label.
bool totaliPerLavorazione(TerzistiTab* tab, const QString& modo);

} // namespace orv::contractors::billing
