#pragma once
// The imports of app clock events: operator hours (ORE_OPERATORI) from the
// events of the operators' app users, contractor work (LAVORAZIONI) from the
// events of the contractors' and teams' app users. Both read the events of a
// period in one statement, pair them with the one pairing of ClockPairing.h,
// build each row through the work records' contracts and write the rows and
// the events' import marks in one unit of work: a pair that cannot become a
// row is undone alone and its events stay for the next run; any other
// failure leaves nothing. The final message comes after the commit.
#include "ClockPairing.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv::workforce::clock {

// The installation setting of the accounts whose app exits are written at
// once when they open a pair (default "1000,1003").
inline constexpr const char* kImmediateExitSetting = "RisorseUmane/AccountUscitaImmediata";
inline constexpr const char* kImmediateExitDefault = "1000,1003";
bool immediateExitAccount(int account);

// Events handled so far and events of the run.
using ImportProgress = std::function<void(int done, int total)>;

// What a run did.
struct ImportOutcome {
    bool started = false;     // past the guard and the question
    bool committed = false;
    int handled = 0;          // events read (skipped taps included)
    int written = 0;          // rows written
    int duplicates = 0;       // pairs already stored
    int failed = 0;           // pairs left for the next run
    QString message;          // the final message shown
};

// The last day a run reads: the chosen end when before today, else yesterday.
QDate importEnd(const QDate& chosenEnd, const QDate& today);

struct OperatorImportRequest {
    QDate from, to;                  // the tab's period as picked
    qint64 company = 0;              // cbAzienda, 0 for none
    QString companyName;
    bool employerCompany = false;    // "DI CUI è Dipendente": only then the company restricts
    qint64 operatorId = 0;           // cbOperatore, 0 for none
    QString operatorName;
};
QString operatorConfirmText(const OperatorImportRequest& r);
ImportOutcome importOperatorHours(const OperatorImportRequest& r, const ImportProgress& progress = {});

struct ContractorImportRequest {
    QDate from, to;
    qint64 contractor = 0;           // cbAziendaCHEORA, 0 for every contractor
    QString contractorName;
};
QString contractorConfirmText(const ContractorImportRequest& r);
ImportOutcome importContractorHours(const ContractorImportRequest& r, const ImportProgress& progress = {});

// The message of a contractor row that could not be written.
QString contractorRowError(const QString& company, const QDate& day, const QString& error);

} // namespace orv::workforce::clock
