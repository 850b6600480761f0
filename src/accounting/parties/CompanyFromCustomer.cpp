/*
 * Creates a company row in AZIENDA from a customer row in ANACLIFOR. The customer is read once
 * into a record, which then passes the VAT check, the length check and the user's questions before
 * it is inserted in a unit of work. The same column table, kCopied, drives reading, length check
 * and insert, so a column added there takes part in all three. The functions before the last one
 * only compose the texts shown along the way.
 */
#include "accounting/parties/CompanyFromCustomer.h"
#include "accounting/parties/PartyCopy.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FormOpen.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::accounting {

namespace {

const QString kBr = QStringLiteral("\r\n");

// The customer's columns the company copies, in the company's names, with
// the captions of the company's fields.
const CopiedColumn kCopied[] = {
    {"CODICE", "CODICE", "Codice"},
    {"DENOMINAZIONE", "NOME", "Descrizione"},
    {"NOME_BREVE", "NOME_BREVE", "Nome Breve"},
    {"INDIRIZZO", "INDIRIZZO", "Indirizzo"},
    {"CAP", "CAP", "CAP"},
    {"LOCALITA", "LOCALITA", "Comune"},
    {"PROVINCIA", "PROVINCIA", "Prov."},
    {"PARTITA_IVA", "PARTITA_IVA", "Partita IVA"},
    {"CODICE_FISCALE", "CODICE_FISCALE", "Cod.Fiscale - CUAA"},
    {"TELEFONO", "TELEFONO", "Telefono"},
    {"EMAIL", "EMAIL", "Mail"},
    {"PEC", "PEC", "PEC"},
    {"CODICE_SDI", "CODICE_SDI", "Codice SDI"},
    {"BANCA", "BANCA", "Banca"},
    {"FILIALE", "FILIALE", "Filiale"},
    {"IBAN", "IBAN", "IBAN"}};

} // namespace

// Asked when the tax numbers cannot serve to look for an existing company, so the user decides
// without that check.
QString domandaAziendaPivaNonValida(const QString& denominazione) {
    return QStringLiteral("L'Azienda ") + kBr + kBr + denominazione + kBr + kBr +
           QStringLiteral("Ha una PI o CF NON VALIDI (00000000000).") + kBr +
           QStringLiteral("Non si può verificare se già esiste.") + kBr + QStringLiteral("Vuoi CREARLO Comunque?");
}

// nome comes from the twin that copyMayGoAhead hands over, not from the customer's record.
QString messaggioAziendaEsistente(const QString& nome) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + nome + kBr + kBr +
           QStringLiteral("Ha già una sua Azienda di Riferimento.") + kBr +
           QStringLiteral("Creazione Azienda NON Possibile.") + kBr + kBr +
           QStringLiteral("Devi PRIMA crare un Nuovo Cliente MANUALMENTE") + kBr +
           QStringLiteral("e poi creare la sua Azienda di Riferimento");
}

// States the limit from kMaxPartyVat and quotes at most 60 characters of the number, so an
// overlong entry cannot swell the message.
QString messaggioAziendaPivaNonValida(const QString& denominazione, const QString& partitaIva) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + denominazione + kBr + kBr +
           QStringLiteral("Ha una Partita IVA NON VALIDA (solo lettere e cifre, al massimo %1): ").arg(kMaxPartyVat) +
           partitaIva.left(60) + kBr + QStringLiteral("Creazione Azienda NON Possibile.");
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

// Returns true once the row is inserted and false when there is no customer, a check fails, the
// questions end in a no or the database reports an error. Checks and questions are finished before
// the unit of work opens, so no write waits for an answer.
bool creaAziendaDaCliente(qint64 cliFor) {
    Prompter& p = Prompter::instance();
    QSqlRecord c;
    try {
        c = readCopied(QStringLiteral("ANACLIFOR"), kCopied, cliFor);
        // An empty record means that no customer was read for this id.
        if (c.isEmpty()) {
            p.message(QStringLiteral("Nessun Cliente selezionato."), Prompter::Kind::Warning);
            return false;
        }
        const QString den = c.value(QStringLiteral("DENOMINAZIONE")).toString();
        // The company's VAT number names its e-invoice files: one typed by
        // hand in the party register is checked as the import checks its own.
        const QString vat = c.value(QStringLiteral("PARTITA_IVA")).toString().trimmed();
        // A missing VAT number, or one made only of blanks, is not refused here and goes on to the
        // questions. The trimming serves this check alone; the record c keeps the value as read.
        if (!vat.isEmpty() && !PlainVat(vat)) {
            p.message(messaggioAziendaPivaNonValida(den, vat), Prompter::Kind::Warning);
            return false;
        }
        // A value the company's field cannot hold whole stops the copy
        // before anything is asked or written.
        if (const QString no = copiedOverlong(QStringLiteral("AZIENDA"), kCopied, c, QStringLiteral("Cliente ") + den);
            !no.isEmpty()) {
            p.message(no, Prompter::Kind::Warning);
            return false;
        }
        // Only prepares the texts and the callback; copyMayGoAhead decides which of them are
        // needed. They are built from den, the customer's name, except the one for an existing
        // company.
        const CopyQuestions q{QStringLiteral("AZIENDA"), "NOME",
                              [](const QVariant& twin) { return messaggioAziendaEsistente(twin.toString()); },
                              domandaAziendaPivaNonValida(den), domandaAziendaStessaAnagrafica(den),
                              domandaAziendaInserimento(den)};
        if (!copyMayGoAhead(q, c))
            return false;
    } catch (const DbError& e) {
        p.message(QStringLiteral("ERRORE inserimento AZIENDA da Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }

    const QString nome = c.value(QStringLiteral("DENOMINAZIONE")).toString();
    try {
        // The insert runs as one unit, and a DbError leaving it is reported below with the
        // function returning false.
        runInUnit([&] {
            // The two lists pair up by position: ACCOUNT takes :ACCOUNT, TIPO_AZIENDA takes
            // 'CLIENTE', ATTIVA takes 'TRUE' and the last two take 'FALSE'. The values are SQL
            // text, so literals carry their own quotes, and a column added to one list needs its
            // value at the same place in the other.
            insertCopied(QStringLiteral("AZIENDA"),
                         {QStringLiteral("ACCOUNT"), QStringLiteral("TIPO_AZIENDA"), QStringLiteral("ATTIVA"),
                          QStringLiteral("RECUPERO_IVA_ACQ"), QStringLiteral("SCARICA_FITO")},
                         {QStringLiteral(":ACCOUNT"), QStringLiteral("'CLIENTE'"), QStringLiteral("'TRUE'"),
                          QStringLiteral("'FALSE'"), QStringLiteral("'FALSE'")},
                         kCopied, c);
        });
    } catch (const DbError& e) {
        p.message(QStringLiteral("ERRORE inserimento AZIENDA da Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The success message is tied to the commit, so it does not announce a row that could still be
    // rolled back. nome is captured by value because the callback may run after this function has
    // returned.
    UnitOfWork::runAfterCommit(DbRole::Main, [nome] { showMessage(messaggioAziendaInserita(nome)); });
    return true;
}

} // namespace orv::accounting
