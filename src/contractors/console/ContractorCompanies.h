#pragma once
// The first tab of the contractors console ("Aziende - Squadre di lavoro"):
// the contractor and team companies of the account with their app login,
// the guarded deletion, the print period of the month filters and the
// credentials sheet of a company's app login.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::contractors {

// Every AZIENDA column of the account's "TERZISTA" and "SQUADRA" companies
// plus, from the app user, USERNAME, PASSWD_IMPOSTATA ("T" when the user has
// a password, else "F": the password itself is never read here),
// DATA_SOSPENSIONE_APP, NOME_BREVE_APP and DELEGA_TIMBRO; by short name.
QString companiesStatement(QVariantMap& binds);
QList<QVariantMap> companiesRows();

// The grid's columns: field and title, in order (no password).
const QList<std::pair<QString, QString>>& companiesColumns();

// The deletion of the navigator's delete button: refused with "Record non
// Cancellabile xchè abilitato APP." for a company with an app login, with
// the in-use message while records use it; after the documents question
// the company, its documents, pictures and price-list rows go in one unit
// of work, the files after the commit; an error shows "Errore Cancellazione
// azienda\r\n" and the text, and the row stays. True when deleted.
// row: a row of companiesRows().
bool deleteContractorCompany(const QVariantMap& row);

// The print filters' month: from the first to the last day.
struct MonthPeriod {
    QDate from, to;
};
MonthPeriod monthPeriod(int month, int year);

// The credentials sheet of a company's app login ("CredenzialiUtenteAPP.rtm"):
// the row it prints, empty when the company has no app user.
QVariantMap companyCredentialsRow(qint64 company);
// Without a row "Nessun record Rilevato" and false.
bool printCompanyCredentials(qint64 company, QWidget* parent = nullptr);

} // namespace orv::contractors
