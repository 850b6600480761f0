#pragma once
#include "toolkit/OpenerIds.h"

#include <QString>

// A company of the land registry and its customer record (ANACLIFOR) are
// linked by carrying the same CODICE: this makes the customer of a company.
namespace orv::accounting {

// Makes the customer record of the company (the request's record) of the
// current account; the result is Accepted when a customer was written.
inline constexpr const char* kCreateCustomerOpener = openers::kCreateCustomerFromCompany;

// The customer of the company azienda, after the checks and questions:
// none when the company already has one (same CODICE); a question when its
// VAT number or tax code is "00000000000", when a customer with the same
// VAT number (or, failing that, tax code) exists, and otherwise. The row is
// written in the caller's transaction when one is open (it commits it),
// else at once. True when a customer row was written, or when another
// program wrote the company's customer meanwhile (the key on the code
// refused a second one): that record is the customer.
bool creaClienteDaAzienda(qint64 azienda);

// The texts of the checks, with the company's name.
QString domandaPivaNonValida(const QString& nome);
QString messaggioCodiceEsistente(const QString& nome);
QString domandaStessaAnagrafica(const QString& nome);
QString domandaInserimento(const QString& nome);
QString messaggioInserito(const QString& nome);
QString messaggioCreatoAltrove(const QString& nome);

} // namespace orv::accounting
