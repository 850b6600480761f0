#pragma once
#include <QString>

// The twin of creaClienteDaAzienda: the company (AZIENDA of kind "CLIENTE")
// of a customer record, linked to it by the same CODICE.
namespace orv::accounting {

// The company of the customer cliFor (ANACLIFOR id) of the current account,
// after the checks and questions: none when a company with the customer's
// code exists; a question when its VAT number or tax code is "00000000000",
// when a company with the same VAT number (or, failing that, tax code)
// exists, and otherwise. An empty VAT number or tax code matches nothing.
// Written in the caller's unit of work when one is open, else at once.
// True when a company was written.
bool creaAziendaDaCliente(qint64 cliFor);

QString domandaAziendaPivaNonValida(const QString& denominazione);
QString messaggioAziendaEsistente(const QString& nome);
// A customer whose VAT number is not letters and digits only (1 to 13): no
// company is made of it, since the company's VAT names its e-invoice files.
QString messaggioAziendaPivaNonValida(const QString& denominazione, const QString& partitaIva);
QString domandaAziendaStessaAnagrafica(const QString& denominazione);
QString domandaAziendaInserimento(const QString& denominazione);
QString messaggioAziendaInserita(const QString& nome);

} // namespace orv::accounting
