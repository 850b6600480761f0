#pragma once
// Registries: app users, operators, machines, work types, customers and suppliers.
#include "Estate.h"

namespace orv::estate::registries {

// An app login (UTENTE is shared by every account).
qint64 appUser(Writer& w, const QString& name, const QString& email, Row more = {});
// An operator's working app login from a day on: the user and its
// permission in the account database and in the main one, one id in both,
// with a password of its own.
qint64 operatorLogin(Writer& w, const QString& email, const QString& shortName, qint64 company, const QDate& from);
// The app login of a contractor or team company (kind "AZIENDA"), written
// into the company's ID_UTENTE_ACC_APP.
qint64 companyLogin(Writer& w, const QString& email, const QString& shortName, qint64 company, const QDate& from,
                    const Row& address = {});
qint64 person(Writer& w, qint64 company, const QString& surname, const QString& name, const QString& type,
              Row more = {});
qint64 machine(Writer& w, qint64 company, const QString& code, const QString& description, const QString& type,
               Row more = {});
// kind: "MANUALE", "MECCANICA", "GENERICA" or "COMUNICAZIONE".
qint64 workType(Writer& w, const QString& code, const QString& name, const QString& kind, bool tractor,
                Row more = {});
// type: the editor's kinds ("CLI", "FOR", "CLI-FOR", "TER", "DIV", "PRI", "LOCATORE").
qint64 party(Writer& w, const QString& code, const QString& name, const QString& shortName, const QString& type,
             Row more = {});

// The code of a customer that has a work price list: a company's ("AZ").
QString priceListCode(qint64 customer);

void build(Estate& e);

} // namespace orv::estate::registries
