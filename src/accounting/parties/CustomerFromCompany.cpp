#include "accounting/parties/CustomerFromCompany.h"
#include "accounting/parties/PartyCopy.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::accounting {

namespace {

const QString kBr = QStringLiteral("\r\n");

// The key of one customer record per account and code (schema step 141).
constexpr const char* kCodeKey = "UNQ_ANACLIFOR_CODICE";

// The company's columns that the customer copies, in the customer's names,
// with the captions of the customer's fields.
const CopiedColumn kCopied[] = {
    {"CODICE", "CODICE", "Codice"},
    {"NOME", "DENOMINAZIONE", "Descrizione"},
    {"NOME_BREVE", "NOME_BREVE", "Descrizione Breve"},
    {"INDIRIZZO", "INDIRIZZO", "Indirizzo"},
    {"CAP", "CAP", "CAP"},
    {"LOCALITA", "LOCALITA", "Località"},
    {"PROVINCIA", "PROVINCIA", "Provincia"},
    {"PARTITA_IVA", "PARTITA_IVA", "Partita Iva"},
    {"CODICE_FISCALE", "CODICE_FISCALE", "Cod.Fiscale - CUAA"},
    {"LEGALE_RAPPRESENTANTE", "REFERENTE", "Referente"},
    {"TELEFONO", "TELEFONO", "Telefono"},
    {"EMAIL", "EMAIL", "EMail"},
    {"PEC", "PEC", "Pec"},
    {"CODICE_SDI", "CODICE_SDI", "Cod. SDI"},
    {"BANCA", "BANCA", "Banca"},
    {"FILIALE", "FILIALE", "Filiale"},
    {"IBAN", "IBAN", "IBAN"}};

} // namespace

QString domandaPivaNonValida(const QString& nome) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + nome + kBr + kBr +
           QStringLiteral("Ha una PI o CF NON VALIDI (00000000000).") + kBr +
           QStringLiteral("Non si può verificare se già esiste.") + kBr + QStringLiteral("Vuoi CREARLO Comunque?");
}

QString messaggioCodiceEsistente(const QString& nome) {
    return QStringLiteral("L'Azienda ") + kBr + kBr + nome + kBr + kBr +
           QStringLiteral("Ha già un suo Cliente di Riferimento.") + kBr +
           QStringLiteral("Creazione Cliente NON Possibile.") + kBr + kBr +
           QStringLiteral("Devi PRIMA crare una Nuova AZIENDA MANUALMENTE") + kBr +
           QStringLiteral("e poi creare il suo Cliente di Riferimento");
}

QString domandaStessaAnagrafica(const QString& nome) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + nome + kBr + kBr + QStringLiteral("Esiste già.") + kBr +
           QStringLiteral("Vuoi INSERIRE un NUOVO Cliente") + kBr + QStringLiteral("con la STESSA ANAGRAFICA?");
}

QString domandaInserimento(const QString& nome) {
    return QStringLiteral("Vuoi inserire") + kBr + kBr + QStringLiteral("L'Azienda ") + nome + kBr + kBr +
           QStringLiteral("Nell'Anagrafica Clienti Fornitori?");
}

QString messaggioCreatoAltrove(const QString& nome) {
    return QStringLiteral("Il Cliente ") + kBr + kBr + nome + kBr + kBr +
           QStringLiteral("è stato appena creato da un'altra operazione:") + kBr + QStringLiteral("viene usato quello.");
}

QString messaggioInserito(const QString& nome) {
    return QStringLiteral("Cliente ") + kBr + kBr + nome + kBr + kBr + QStringLiteral(" Inserito Correttamente.");
}

bool creaClienteDaAzienda(qint64 azienda) {
    Prompter& p = Prompter::instance();
    QSqlRecord c;
    try {
        c = readCopied(QStringLiteral("AZIENDA"), kCopied, azienda);
        if (c.isEmpty()) {
            p.message(QStringLiteral("Nessuna Azienda selezionata."), Prompter::Kind::Warning);
            return false;
        }

        const QString nome = c.value(QStringLiteral("NOME")).toString();
        // A value the customer's field cannot hold whole stops the copy
        // before anything is asked or written.
        if (const QString no = copiedOverlong(QStringLiteral("ANACLIFOR"), kCopied, c, QStringLiteral("Azienda ") + nome);
            !no.isEmpty()) {
            p.message(no, Prompter::Kind::Warning);
            return false;
        }
        // A customer that already carries the company's code is the
        // company's customer: a second one would double every link by code.
        const CopyQuestions q{QStringLiteral("ANACLIFOR"), "ID",
                              [nome](const QVariant&) { return messaggioCodiceEsistente(nome); },
                              domandaPivaNonValida(nome), domandaStessaAnagrafica(nome), domandaInserimento(nome)};
        if (!copyMayGoAhead(q, c))
            return false;
    } catch (const DbError& e) {
        p.message(QStringLiteral("ERRORE inserimento Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }

    try {
        insertCopied(QStringLiteral("ANACLIFOR"),
                     {QStringLiteral("ID"), QStringLiteral("ACCOUNT"), QStringLiteral("TIPO"), QStringLiteral("ATTIVO"),
                      QStringLiteral("PAGAMENTO"), QStringLiteral("PERC_SCONTO"), QStringLiteral("NAZIONE")},
                     {QStringLiteral("NEXT VALUE FOR GEN_ANACLIFOR_ID"), QStringLiteral(":ACCOUNT"),
                      QStringLiteral("'CLI'"), QStringLiteral("'T'"), QStringLiteral("900"), QStringLiteral("0"),
                      QStringLiteral("'Italia'")},
                     kCopied, c);
    } catch (const DbError& e) {
        // Another program made the company's customer between the check and
        // the insert (both billing the same new client): the key on the
        // code refused the second record, and the first one is the customer.
        if (e.engineText().contains(QLatin1String(kCodeKey), Qt::CaseInsensitive) &&
            !firstWhere(QStringLiteral("ANACLIFOR"), "ID", "CODICE", c.value(QStringLiteral("CODICE"))).isNull()) {
            p.message(messaggioCreatoAltrove(c.value(QStringLiteral("NOME")).toString()));
            return true;
        }
        p.message(QStringLiteral("ERRORE inserimento Cliente ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    p.message(messaggioInserito(c.value(QStringLiteral("NOME")).toString()));
    return true;
}

} // namespace orv::accounting
