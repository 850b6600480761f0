/*
 * Writes the registry rows of a sample estate: staff, logins, machines, work types, customers and
 * suppliers, collecting ids in the Estate for later use. build() hands a small hand-written
 * builder and a large generated one to buildBySize. Both read e.companies, so the companies have
 * to be in place first. The small one goes through person(), machine(), workType() and party(),
 * which join fixed arguments and a Row of extra columns into one insert; the large one sends its
 * bulk rows through insertMany under fixed id ranges. Logins take a longer path, with one id
 * shared by two databases.
 */
#include "RegistriesEstate.h"

#include "data/Db.h"

#include <QRandomGenerator>

namespace orv::estate::registries {

namespace {

void buildDemoRegistriesEstate(Estate& e) {
    Writer& w = e.w;
    const int y = e.today.year();
    // With a single company the second falls back to the first, so the staff shared out between
    // the two still belong to an existing company.
    const qint64 main = e.companies.value(0), cantina = e.companies.value(1, main);
    struct Person {
        const char* surname;
        const char* name;
        const char* type;
        const char* job;
        qint64 company;
        const char* hourCost;   // cost, pay and price per hour
        const char* hourPay;
        const char* hourPrice;
        // Decides whether a login is made ahead of the person's row; when false, ID_UTENTE_ACC_APP
        // is left out of that row.
        bool app;
    };
    const Person people[] = {
        {"ROSSI", "MARCO", "DIP INDETERMINATO", "TRATTORISTA", main, "18.50", "13.20", "32.00", true},
        {"BIANCHI", "GIULIA", "DIP INDETERMINATO", "IMP. ENOLOGO", cantina, "22.00", "16.40", "45.00", true},
        {"FERRI", "LUCA", "DIP DETERMINATO", "OPERATORE GEN.", main, "15.80", "11.30", "28.00", true},
        {"CONTI", "ANDREA", "DIP A CHIAMATA", "OPERATORE GEN.", cantina, "15.00", "10.90", "26.00", false},
    };
    // The size of e.operators is read before the person is appended, so it counts those already
    // stored. From an empty list the licence numbers run SI-00101, SI-00102 and so on, and the
    // first person gets the expiry 70 days ahead, the others 30 June two years on.
    for (const Person& p : people) {
        Row more{{"MANSIONE", p.job},
                 {"COSTO_ORA", p.hourCost},
                 {"RETRIBUZIONE_ORA", p.hourPay},
                 {"PREZZO_ORA", p.hourPrice},
                 {"DATA_ASS_CONTRATTO", QDate(y - 6, 3, 1)},
                 {"PAESE_NASCITA", "Italia"},
                 {"LOCALITA", "MONTALCINO"},
                 {"PROVINCIA", "SI"},
                 {"N_PATENTINO_FITO", QStringLiteral("SI-%1").arg(e.operators.size() + 101, 5, 10, QLatin1Char('0'))},
                 {"DATA_PATENTINO_FITO", QDate(y - 3, 6, 30)},
                 // The first one's licence runs out soon: its deadline is among the alerts.
                 {"DATA_SCAD_PAT_FITO", e.operators.isEmpty() ? e.today.addDays(70) : QDate(y + 2, 6, 30)}};
        // The login has to come before person(), because its id goes into the operator's own row
        // and operatorLogin() does not touch OPERATORI. The short name holds at most 16 + 1 + 5 =
        // 22 characters: a surname of seven letters loses its last two.
        if (p.app) {
            const QString first = QString::fromUtf8(p.name), surname = QString::fromUtf8(p.surname);
            // An operator's login as the operator editor writes it: one id in
            // the account database and in the main one, each with its
            // permission row; the operator points at the same id.
            const qint64 user = operatorLogin(w, first.toLower() + QStringLiteral("@vignaalta.example"),
                                              first.left(16) + QLatin1Char(' ') + surname.left(5), p.company,
                                              QDate(y - 1, 3, 1));
            e.appUsers << user;
            more.insert(QStringLiteral("ID_UTENTE_ACC_APP"), user);
        }
        e.operators << person(w, p.company, QString::fromUtf8(p.surname), QString::fromUtf8(p.name),
                              QString::fromUtf8(p.type), more);
    }

    struct Machine {
        const char* code;
        const char* description;
        const char* type;
        const char* brand;
        const char* plate;
    };
    // The order of these rows matters: the updates after the loop address the sprayer as
    // e.machines[2] and the first tractor as e.machines[0]. Those positions also count on
    // e.machines being empty at the start.
    const Machine machines[] = {
        {"TR01", "Trattore Landini Rex 90", "TRATTORE", "LANDINI", "AB123C"},
        {"TR02", "Trattore Fiat 80-66", "TRATTORE", "FIAT", "AC456D"},
        {"AT01", "Atomizzatore Martignani 1000 lt", "ATOMIZZATORE", "MARTIGNANI", nullptr},
        {"TS01", "Trinciasarmenti Berti", "TRINCIASARMENTI", "BERTI", nullptr},
        {"AU01", "Furgone Fiat Doblò", "AUTOMEZZO", "FIAT", "FG789H"},
    };
    // The purchase year comes from the number of machines already stored: y - 8 for the first, y -
    // 4 for the fifth. A machine without a plate gets a null value, not an empty text.
    for (const Machine& m : machines)
        e.machines << machine(w, main, QString::fromUtf8(m.code), QString::fromUtf8(m.description),
                              QString::fromUtf8(m.type),
                              {{"MARCA", m.brand},
                               {"TARGA", m.plate ? QVariant(QString::fromUtf8(m.plate)) : QVariant()},
                               {"TIPO_POSSESSO", "PROPRIETA"},
                               {"DATA_ACQUISTO", QDate(y - 8 + int(e.machines.size()), 4, 1)},
                               {"ATTIVO", "TRUE"}});
    // The sprayer's technical data, for its calibrations; the first tractor
    // reaches its maker's portal.
    w.update(QStringLiteral("ATTREZZATURE"),
             {{"CAPACITA_LT", "1000"}, {"VOLUME_ACQUA_LT_HA", "600"}, {"N_COLONNE", 2}, {"N_UGELLI_PER_LATO", 8},
              {"N_UGELLI_TOT", 16}, {"TIPO_UGELLI", "ROSSO (AL)"}, {"PRESSIONE", "10"}, {"VELOCITA", "6"},
              {"PERC_CORREZIONE_FITO", "0"}, {"SUPERFICIE_PREVISTA", "25000"}},
             QStringLiteral("ID"), e.machines[2]);
    w.update(QStringLiteral("ATTREZZATURE"), {{"USER_40", "vignaalta.landini"}}, QStringLiteral("ID"), e.machines[0]);

    struct Work {
        const char* code;
        const char* name;
        const char* kind;
        // Serves twice: workType() turns it into SOGG_A_TRATTRICE, and the loop below adds the
        // machine requirement and the monthly grouping from the same flag, so the three columns
        // agree.
        bool tractor;
    };
    const Work works[] = {
        {"POT", "POTATURA", "MANUALE", false},     {"LEG", "LEGATURA", "MANUALE", false},
        {"SFA", "SFALCIO", "MECCANICA", true},     {"SPO", "SPOLLONATURA", "MANUALE", false},
        {"SFO", "SFOGLIATURA", "MANUALE", false},  {"VEN", "VENDEMMIA", "MANUALE", false},
        {"TRI", "TRINCIATURA SARMENTI", "MECCANICA", true},
    };
    // The tractor's works need a machine and are summed by month.
    for (const Work& k : works)
        e.workTypes.insert(QString::fromUtf8(k.code),
                           workType(w, QString::fromUtf8(k.code), QString::fromUtf8(k.name), QString::fromUtf8(k.kind),
                                    k.tractor,
                                    k.tractor ? Row{{"RICH_ATTREZZA", "TRUE"}, {"RAGGRUPPAMENTO_STAMPA", "MESE"}}
                                              : Row{}));

    // Passing PARTITA_IVA is what makes party() add the tax code, the e-invoice code, the
    // certified mail and the payment, so a supplier needs just its town and number here.
    e.suppliers << party(w, QStringLiteral("F001"), QStringLiteral("Consorzio Agrario di Siena"),
                         QStringLiteral("CONSORZIO AGRARIO"), QStringLiteral("FOR"),
                         {{"LOCALITA", "SIENA"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "00000000307"}});
    e.suppliers << party(w, QStringLiteral("F002"), QStringLiteral("Officina Meccanica Betti"),
                         QStringLiteral("OFFICINA BETTI"), QStringLiteral("FOR"),
                         {{"LOCALITA", "BUONCONVENTO"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "00000000406"}});
    // The cooperative cellar the own companies also work for: its code is a
    // company's ("AZ" and a number), which keys its work price list.
    const qint64 cooperative =
        party(w, QStringLiteral("C001"), QStringLiteral("Cantina Sociale Colli Senesi"), QStringLiteral("CANTINA COLLI"),
              QStringLiteral("CLI"),
              {{"INDIRIZZO", "Via di Martiena 2"}, {"CAP", "53045"}, {"LOCALITA", "MONTEPULCIANO"}, {"PROVINCIA", "SI"},
               {"PARTITA_IVA", "00000000505"}, {"CODICE_SDI", "M5UXCR1"}, {"PAGAMENTO", 901}});
    // The code contains the row's own id, known once party() has returned, so C001 only holds the
    // place until this update. An id of 12 gives AZ12.
    w.update(QStringLiteral("ANACLIFOR"), {{"CODICE", priceListCode(cooperative)}}, QStringLiteral("ID"), cooperative);
    e.customers << cooperative;
    e.customers << party(w, QStringLiteral("C002"), QStringLiteral("Enoteca La Botte"), QStringLiteral("LA BOTTE"),
                         QStringLiteral("CLI"),
                         {{"INDIRIZZO", "Via dei Neri 21"}, {"CAP", "50122"}, {"LOCALITA", "FIRENZE"},
                          {"PROVINCIA", "FI"}, {"PARTITA_IVA", "00000000604"}, {"PEC", "labotte@pec.example"}});
}

// Ten app users, 200 suppliers, 300 staff records of the registry (not
// given hours here), 400 machines and the five work types of the hours.
void buildLargeRegistriesEstate(Estate& e) {
    Writer& w = e.w;
    // Rows are shared out by i % companies.size(), which would divide by zero on an empty list;
    // without companies the staff and the machines are left out, while users, suppliers and work
    // types are still written.
    if (!e.companies.isEmpty()) {
        // Being static, the table can be used inside the lambda without being captured.
        static const char* const types[] = {"DIP INDETERMINATO", "DIP DETERMINATO", "DIP A CHIAMATA", "TERZISTA"};
        const QList<qint64> companies = e.companies;
        // The ids are set here, 400000 to 400299, not drawn from a generator. With three
        // companies, row 5 goes to the third company and has the second type. These ids are not
        // added to e.operators, so code walking that list does not meet them.
        w.insertMany(QStringLiteral("OPERATORI"), {"ID", "AZIENDA", "COGNOME", "NOME", "TIPO_OPERATORE", "COSTO_ORA"},
                     300, [companies](int i) {
                         return QVariantList{400000 + i, companies[i % companies.size()],
                                             QStringLiteral("COGNOME %1").arg(i, 3, 10, QLatin1Char('0')),
                                             QStringLiteral("Nome %1").arg(i), QString::fromLatin1(types[i % 4]),
                                             QStringLiteral("15.00")};
                     });
    }
    // Fixed ids 9000 to 9009 passed through the extra columns; the number in the name and the mail
    // keeps each user distinct.
    for (int i = 0; i < 10; ++i)
        e.appUsers << appUser(w, QStringLiteral("UTENTE %1").arg(i), QStringLiteral("u%1@example.org").arg(i),
                              {{"ID", 9000 + i}});
    w.insertMany(QStringLiteral("ANACLIFOR"), {"ID", "CODICE", "DENOMINAZIONE", "NOME_BREVE", "TIPO"}, 200, [](int i) {
        return QVariantList{300000 + i, QStringLiteral("F%1").arg(i), QStringLiteral("Fornitore %1").arg(i),
                            QStringLiteral("FOR %1").arg(i), QStringLiteral("FOR")};
    });
    // Repeats the id formula of the insert above, 300000 to 300199, so a new start or count has to
    // be changed in both places. The sum is appended, since + binds tighter than <<.
    for (int i = 0; i < 200; ++i)
        e.suppliers << 300000 + i;
    // The equipment register: machines of every kind, some lent, some sold.
    if (!e.companies.isEmpty()) {
        static const char* const kinds[] = {"TRATTORE", "ATOMIZZATORE", "TRINCIASARMENTI", "RIMORCHIO AGRICOLO",
                                            "CIMATRICE", "VENDEMMIATRIC"};
        const QList<qint64> companies = e.companies;
        // Every 17th row from 0 is inactive, 24 of the 400, and every 9th is lent, 45 in all. The
        // borrower is the next company in the list, wrapping at its end: with three companies, row
        // 9 belongs to the first and is lent to the second. Rows not lent carry a null.
        w.insertMany(QStringLiteral("ATTREZZATURE"),
                     {"ID", "AZIENDA", "CODICE", "DESCRIZIONE", "TIPO_ATTREZZATURA", "TIPO_POSSESSO", "ATTIVO",
                      "CONCESSO_IN_USO_A"},
                     400, [companies](int i) {
                         const qint64 owner = companies[i % companies.size()];
                         return QVariantList{
                             500000 + i, owner, QStringLiteral("ATR%1").arg(i),
                             QStringLiteral("Macchina %1").arg(i, 3, 10, QLatin1Char('0')),
                             QString::fromLatin1(kinds[i % 6]), QStringLiteral("PROPRIETA"),
                             i % 17 == 0 ? QStringLiteral("FALSE") : QStringLiteral("TRUE"),
                             i % 9 == 0 ? QVariant(companies[(i + 1) % companies.size()]) : QVariant()};
                     });
        // Must cover the same range as the insert above, 500000 to 500399.
        for (int i = 0; i < 400; ++i)
            e.machines << 500000 + i;
    }
    // The work types of the hours: three with machines, by month or by day,
    // two by hand.
    for (int k = 0; k < 5; ++k)
        e.workTypes.insert(QStringLiteral("L%1").arg(10 + k),
                           workType(w, QStringLiteral("L%1").arg(10 + k), QStringLiteral("LAVORO %1").arg(10 + k),
                                    k < 3 ? QStringLiteral("MECCANICA") : QStringLiteral("MANUALE"), k < 3,
                                    {{"ID", 10 + k},
                                     {"RICH_ATTREZZA", k < 3 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                                     {"RAGGRUPPAMENTO_STAMPA", k % 2 ? QStringLiteral("GIORNO") : QStringLiteral("MESE")}}));
}

} // namespace

// Writes the user row alone: no permission row, and no password unless more brings one.
// operatorLogin() and companyLogin() write the complete set.
qint64 appUser(Writer& w, const QString& name, const QString& email, Row more) {
    return w.insertShared(QStringLiteral("UTENTE"), with({{"NOME", name}, {"EMAIL", email}}, more));
}

// Built from the customer's id, so it can be computed again wherever the id is known, without
// reading the row.
QString priceListCode(qint64 customer) { return QStringLiteral("AZ%1").arg(customer); }

namespace {

// An app login of the kind "OPERATORE" or "AZIENDA" (a contractor or team).
qint64 appLogin(Writer& w, const QString& email, const QString& shortName, qint64 company, const QDate& from,
                const QString& kind, const Row& more = {}) {
    DBData& d = MDBData();
    // Without a connected account database the id is drawn through w and just the main rows are
    // written; the steps below test this same flag, so the source of the id and the places written
    // stay in step.
    const bool accountDb = d.isConnected(DbRole::Account);
    // The id comes from the account database, as for every app login.
    const qint64 id = accountDb ? db::nextId(d.account(), QStringLiteral("GEN_UTENTE_ID"))
                                : w.nextValue(QStringLiteral("GEN_UTENTE_ID"));
    // A password of this installation, for the credentials sheet.
    QString password;
    // Fifty characters, without i, l, o, I, O, 0 and 1, which are easily misread on a printed
    // sheet.
    const QString chars = QStringLiteral("abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY3479@#");
    // bounded() excludes its upper limit, so the index runs from 0 to 49 and at() stays within the
    // text. The draw uses the system's random source, so each run gives other passwords.
    for (int i = 0; i < 12; ++i)
        password += chars.at(int(QRandomGenerator::system()->bounded(quint32(chars.size()))));
    // Built once and used for both databases, so id, password and mail are the same in each. The
    // extra columns, such as a company's address, reach both copies too.
    const Row common = with({{"ID", id},
                              {"EMAIL", email},
                              {"NOME", shortName},
                              {"NOME_BREVE", shortName},
                              {"ATTIVO", "1"},
                              {"AZIENDA", company},
                              {"TIPO_UTENTE", kind},
                              {"PASSWD", password}},
                             more);
    // Has no ID yet: each database numbers its permissions with its own generator, so the two rows
    // may differ in ID while pointing at the same user.
    const Row permission{{"UTENTE", id}, {"DATA_ATTIVAZIONE", from}, {"ATTIVO", 1}};
    if (accountDb) {
        // A second writer for the same account number, aimed at the account database; w itself
        // goes on writing to the main one.
        Writer account(w.account(), DbRole::Account);
        account.insertShared(QStringLiteral("UTENTE"), common);
        account.insert(QStringLiteral("PERMESSO"),
                       with(permission, {{"ID", db::nextId(d.account(), QStringLiteral("GEN_PERMESSO_ID"))}}));
    }
    // The main copy carries three more columns. ID_UTENTE_ACC_APP names the user in the account
    // database, which is this row's own id because both copies share it.
    w.insertShared(QStringLiteral("UTENTE"), with(common, {{"UTENTE_APP", email},
                                                           {"DATA_ATTIVAZIONE_APP", from},
                                                           {"ID_UTENTE_ACC_APP", id}}));
    w.insert(QStringLiteral("PERMESSO"),
             with(permission, {{"ID", w.nextValue(QStringLiteral("GEN_PERMESSO_ID"))}}));
    return id;
}

} // namespace

// Returns the id without linking it to an operator: the caller has to store it in
// ID_UTENTE_ACC_APP of the person's row.
qint64 operatorLogin(Writer& w, const QString& email, const QString& shortName, qint64 company, const QDate& from) {
    return appLogin(w, email, shortName, company, from, QStringLiteral("OPERATORE"));
}

qint64 companyLogin(Writer& w, const QString& email, const QString& shortName, qint64 company, const QDate& from,
                    const Row& address) {
    // The link is written after the login because the id does not exist before. The company's row
    // must already be there for the update to find it.
    const qint64 id = appLogin(w, email, shortName, company, from, QStringLiteral("AZIENDA"), address);
    w.update(QStringLiteral("AZIENDA"), {{"ID_UTENTE_ACC_APP", id}}, QStringLiteral("ID"), company);
    return id;
}

qint64 person(Writer& w, qint64 company, const QString& surname, const QString& name, const QString& type, Row more) {
    return w.insert(QStringLiteral("OPERATORI"), with({{"AZIENDA", company}, {"COGNOME", surname}, {"NOME", name},
                                                       {"TIPO_OPERATORE", type}},
                                                      more));
}

qint64 machine(Writer& w, qint64 company, const QString& code, const QString& description, const QString& type,
               Row more) {
    return w.insert(QStringLiteral("ATTREZZATURE"), with({{"AZIENDA", company}, {"CODICE", code},
                                                          {"DESCRIZIONE", description}, {"TIPO_ATTREZZATURA", type}},
                                                         more));
}

// The flag is stored as the text TRUE or FALSE, the form the other yes/no columns of these tables
// take here.
qint64 workType(Writer& w, const QString& code, const QString& name, const QString& kind, bool tractor, Row more) {
    return w.insert(QStringLiteral("TIPOLAVO"),
                    with({{"CODICE", code}, {"NOME", name}, {"TIPO_LAVORAZIONE", kind},
                          {"SOGG_A_TRATTRICE", tractor ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}},
                         more));
}

qint64 party(Writer& w, const QString& code, const QString& name, const QString& shortName, const QString& type,
             Row more) {
    // As the customer editor completes a party: the tax code of its VAT
    // number, certified mail in place of an e-invoice code, the usual payment.
    Row base{{"CODICE", code}, {"DENOMINAZIONE", name}, {"NOME_BREVE", shortName}, {"TIPO", type}};
    // A party without a VAT number gets none of these defaults. The mail name is the short name in
    // lower case with its spaces removed, so "AB CD" becomes "abcd". The bulk suppliers of the
    // large estate bypass this function and have none of these columns.
    if (more.contains(QStringLiteral("PARTITA_IVA"))) {
        base.insert(QStringLiteral("CODICE_FISCALE"), more.value(QStringLiteral("PARTITA_IVA")));
        base.insert(QStringLiteral("CODICE_SDI"), QStringLiteral("0000000"));
        base.insert(QStringLiteral("PEC"), shortName.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@pec.example"));
        base.insert(QStringLiteral("PAGAMENTO"), 901);
    }
    return w.insert(QStringLiteral("ANACLIFOR"), with(base, more));
}

void build(Estate& e) { buildBySize(e, buildDemoRegistriesEstate, buildLargeRegistriesEstate); }

} // namespace orv::estate::registries
