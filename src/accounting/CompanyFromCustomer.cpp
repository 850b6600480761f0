/*
 * Creates a company in AZIENDA from a customer in ANACLIFOR, within the current account.
 * creaAziendaDaCliente reads the customer, looks for a company that is already his or shares his
 * tax data, asks the user the question that fits, and only then inserts. The kCopied table drives
 * both the SELECT and the INSERT, so a column added there is read and written together. The
 * wording of questions and messages is kept in small functions apart from the flow.
 */
#include "CompanyFromCustomer.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/FormOpen.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::accounting {

namespace {

const QString kBr = QStringLiteral("\r\n");
// A VAT number or tax code with this value counts as not valid. It is kept out of the search for a
// twin, where unrelated customers carrying it would look like the same one.
const QString kInvalid = QStringLiteral("00000000000");

// The customer's columns the company copies, in the company's names.
const std::pair<const char*, const char*> kCopied[] = {
    {"CODICE", "CODICE"},         {"DENOMINAZIONE", "NOME"},      {"NOME_BREVE", "NOME_BREVE"},
    {"INDIRIZZO", "INDIRIZZO"},   {"CAP", "CAP"},                 {"LOCALITA", "LOCALITA"},
    {"PROVINCIA", "PROVINCIA"},   {"PARTITA_IVA", "PARTITA_IVA"}, {"CODICE_FISCALE", "CODICE_FISCALE"},
    {"TELEFONO", "TELEFONO"},     {"EMAIL", "EMAIL"},             {"PEC", "PEC"},
    {"CODICE_SDI", "CODICE_SDI"}, {"BANCA", "BANCA"},             {"FILIALE", "FILIALE"},
    {"IBAN", "IBAN"}};

// The NOME of the account's first company whose column equals the value;
// null when none (an empty value matches nothing).
QVariant companyWhere(const char* column, const QVariant& value) {
    // Trimming serves only the test for emptiness; the comparison uses the value as it stands,
    // spaces included.
    const QString v = value.isNull() ? QString() : value.toString();
    if (v.trimmed().isEmpty())
        return {};
    // A column name cannot be bound, so it goes into the text and must come from a literal in the
    // code, while the value is bound. Ordering by ID makes the answer repeatable when several
    // companies match: the lowest ID wins.
    const QString sql = QStringLiteral("SELECT FIRST 1 NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND %1 = :V ORDER BY ID")
                            .arg(QLatin1String(column));
    return DBData::instance().scalar(DbRole::Main, sql,
                                     {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("V"), v}});
}

} // namespace

QString domandaAziendaPivaNonValida(const QString& denominazione) {
    return QStringLiteral("L'Azienda ") + kBr + kBr + denominazione + kBr + kBr +
           QStringLiteral("Ha una PI o CF NON VALIDI (00000000000).") + kBr +
           QStringLiteral("Non si può verificare se già esiste.") + kBr + QStringLiteral("Vuoi CREARLO Comunque?");
}

QString messaggioAziendaEsistente(const QString& nome) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + nome + kBr + kBr +
           QStringLiteral("Ha già una sua Azienda di Riferimento.") + kBr +
           QStringLiteral("Creazione Azienda NON Possibile.") + kBr + kBr +
           QStringLiteral("Devi PRIMA crare un Nuovo Cliente MANUALMENTE") + kBr +
           QStringLiteral("e poi creare la sua Azienda di Riferimento");
}

QString domandaAziendaStessaAnagrafica(const QString& denominazione) {
    return QStringLiteral("L'Azienda ") + kBr + kBr + denominazione + kBr + kBr + QStringLiteral("Esiste già.") + kBr +
           QStringLiteral("Vuoi INSERIRE una NUOVA Azienda") + kBr + QStringLiteral("con la STESSA ANAGRAFICA?");
}

QString domandaAziendaInserimento(const QString& denominazione) {
    return QStringLiteral("Vuoi inserire") + kBr + kBr + QStringLiteral("Il Cliente ") + denominazione + kBr + kBr +
           QStringLiteral("Nell'Anagrafica delle AZIENDE come CLIENTE?");
}

QString messaggioAziendaInserita(const QString& nome) {
    return QStringLiteral("Azienda ") + kBr + kBr + nome + kBr + kBr + QStringLiteral(" Inserita Correttamente.");
}

// Returns true once the insert has gone through, which can be before an enclosing unit commits. No
// customer, a company already there, a refusal or a DbError all return false, and nothing is
// written before the user has agreed.
bool creaAziendaDaCliente(qint64 cliFor) {
    Prompter& p = Prompter::instance();
    QSqlRecord c;
    try {
        QStringList cols;
        for (const auto& [from, to] : kCopied)
            cols << QString::fromLatin1(from);
        // The account is part of the condition, so an id belonging to another account is answered
        // like a missing customer.
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT %1 FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID").arg(cols.join(QStringLiteral(", "))),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), cliFor}});
        if (!q.next()) {
            p.message(QStringLiteral("Nessun Cliente selezionato."), Prompter::Kind::Warning);
            return false;
        }
        // Keeps the row beyond the life of the query, since the insert below takes its values from
        // it.
        c = q.record();
        const QString den = c.value(QStringLiteral("DENOMINAZIONE")).toString();
        const QVariant piva = c.value(QStringLiteral("PARTITA_IVA")), cf = c.value(QStringLiteral("CODICE_FISCALE"));
        // A company that already carries the customer's code is its company.
        const QVariant same = companyWhere("CODICE", c.value(QStringLiteral("CODICE")));
        if (!same.isNull()) {
            p.message(messaggioAziendaEsistente(same.toString()), Prompter::Kind::Warning);
            return false;
        }
        // One invalid value is enough to skip the search, even when the other could be compared;
        // the question then says that existence cannot be checked.
        if (piva.toString().trimmed() == kInvalid || cf.toString().trimmed() == kInvalid) {
            if (!p.question(domandaAziendaPivaNonValida(den)))
                return false;
        } else {
            // The VAT number is tried first and the tax code only when it finds nothing. A
            // customer with neither has no twin, because empty values match nothing.
            QVariant twin = companyWhere("PARTITA_IVA", piva);
            if (twin.isNull())
                twin = companyWhere("CODICE_FISCALE", cf);
            // Unlike an equal code, a twin does not block the creation; it only changes the
            // question, and the user may still add a second company with the same data.
            if (!p.question(twin.isNull() ? domandaAziendaInserimento(den) : domandaAziendaStessaAnagrafica(den)))
                return false;
        }
    } catch (const DbError& e) {
        p.message(QStringLiteral("ERRORE inserimento AZIENDA da Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }

    // The two lists run in step, name and value at the same position, so a fixed column needs an
    // entry in both. ACCOUNT is bound; the others are SQL literals.
    QStringList cols{QStringLiteral("ACCOUNT"), QStringLiteral("TIPO_AZIENDA"), QStringLiteral("ATTIVA"),
                     QStringLiteral("RECUPERO_IVA_ACQ"), QStringLiteral("SCARICA_FITO")};
    QStringList values{QStringLiteral(":ACCOUNT"), QStringLiteral("'CLIENTE'"), QStringLiteral("'TRUE'"),
                       QStringLiteral("'FALSE'"), QStringLiteral("'FALSE'")};
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    for (const auto& [from, to] : kCopied) {
        cols << QString::fromLatin1(to);
        values << QLatin1Char(':') + QString::fromLatin1(to);
        // Read under the customer's column name and bound under the company's: DENOMINAZIONE is
        // read here and goes in as :NOME.
        QVariant v = c.value(QString::fromLatin1(from));
        // The company's short name holds 16 characters.
        if (QLatin1String(to) == QLatin1String("NOME_BREVE") && !v.isNull())
            v = v.toString().left(16);
        binds.insert(QString::fromLatin1(to), v);
    }
    const QString nome = c.value(QStringLiteral("DENOMINAZIONE")).toString();
    try {
        runInUnit([&] {
            DBData::instance().writeReturning(DbRole::Main,
                                              QStringLiteral("INSERT INTO AZIENDA (%1) VALUES (%2) RETURNING ID")
                                                  .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                                              binds);
        });
    } catch (const DbError& e) {
        p.message(QStringLiteral("ERRORE inserimento AZIENDA da Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // Waits for the commit so the user is not told of a company that an outer unit then rolls
    // back. The name is captured by copy because this function may have returned by then.
    UnitOfWork::runAfterCommit(DbRole::Main, [nome] { showMessage(messaggioAziendaInserita(nome)); });
    return true;
}

} // namespace orv::accounting
