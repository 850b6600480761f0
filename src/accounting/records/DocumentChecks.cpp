/*
 * Checks a document's number, date and final number against the account's other rows in
 * DOCUMENTI_GEST and tells the user when a check refuses. The two order checks pass the same
 * guards and share one WHERE fragment with its binds; the duplicate check builds its own count and
 * runs it by supplier, by company or by both. Each check catches database errors, shows them and
 * gives its refusing answer, which is false for the order checks and true for the duplicate one.
 */
#include "DocumentChecks.h"

#include "DocumentTypes.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"

#include <QSqlQuery>

namespace orv::accounting {

namespace {

// The dates are read as "DATA_DOC + 0" so that the engine finds the rows by
// the numbering index (account, type, company, year, number) instead of
// walking the account's date index from one end.
//
// The conditions every check shares: the account, the type, the company, the
// year, another document, and the series (empty and NULL are one series).
const char* const kSequenceOf =
    "r.ACCOUNT = :ACCOUNT AND r.TIPO_DOC = :TIPO AND r.AZIENDA = :AZ AND r.ANNO = :ANNO "
    "AND r.NUMERO_DOC_INTERNO <> :NDOCINT AND COALESCE(r.SESSIONALE, '') = :SES";

// A series as bound text: an empty series is the empty text, never NULL
// (NULL would match nothing).
QString seriesText(const QString& ses) { return ses.isNull() ? QStringLiteral("") : ses; }

// Supplies every placeholder of kSequenceOf and no other. The caller adds :N, and :DATA when its
// own condition uses it.
QVariantMap sequenceBinds(const QString& tipo, const QString& ses, const QString& nDocInterno, qint64 azienda,
                          int anno) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("TIPO"), tipo},
            {QStringLiteral("AZ"), azienda},              {QStringLiteral("ANNO"), anno},
            {QStringLiteral("NDOCINT"), nDocInterno},     {QStringLiteral("SES"), seriesText(ses)}};
}

// The number as an integer; false when the text is empty or no number.
bool numberOf(const QString& text, int& n) {
    bool ok = false;
    // Spaces around the number are accepted, but the rest must be a whole number that fits an int:
    // " 12 " gives 12, "12/A" fails.
    n = text.trimmed().toInt(&ok);
    return ok;
}

// Decides whether an order check applies at all and leaves the parsed number in n for the query. A
// false answer lets the document pass, since both callers then return true without reading the
// database.
bool guardsPass(const QString& tipo, const QString& nDoc, const QString& nDocInterno, qint64 azienda, int& n) {
    return !tipo.isEmpty() && numberOf(nDoc, n) && !nDocInterno.trimmed().isEmpty() && azienda > 0 &&
           isDateOrderedType(tipo);
}

void tellError(const DbError& e) {
    Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
}

QString italianDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString dateOrderMessage(const QDate& date, const QDate& lower, const QDate& upper) {
    return QStringLiteral("MODIFICA NON APPLICABILE.") + QString(51, QLatin1Char(' ')) + QStringLiteral("\n\n") +
           QStringLiteral("DATA INCONGRUENTE\n") + QStringLiteral("La data ") + dtos(date) +
           QStringLiteral("  NON è UTILIZZABILE\n\n") + QStringLiteral("La Data del Documento deve essere compresa tra:\n\n") +
           QStringLiteral("\tData INFERIORE \t") + italianDate(lower) + QStringLiteral("\n\tData SUPERIORE \t") +
           italianDate(upper);
}

// Either text may be empty when only one side conflicts.
QString congruenceMessage(const QString& lowerText, const QString& upperText) {
    return QStringLiteral("MODIFICA NON APPLICABILE.\n\nCi sono Documenti Incongruenti\n\n") + lowerText +
           QStringLiteral("\n\n") + upperText;
}

QString duplicateMessage(const QString& tipoDoc, const QString& partyLabel, const QString& partyName,
                         const QString& nDocFinale, const QString& sessionale, int anno) {
    auto line = [](const QString& label, const QString& value) {
        // Padding with truncation makes each label exactly 14 characters, so the values line up
        // after the tab: "Tipo" gets ten spaces, and a longer label would be cut.
        return QStringLiteral("\t") + label.leftJustified(14, QLatin1Char(' '), true) + QStringLiteral("\t") + value +
               QStringLiteral("\n");
    };
    return QStringLiteral("IL DOCUMENTO") + QString(49, QLatin1Char(' ')) + QStringLiteral("\n\n") +
           line(QStringLiteral("Tipo"), tipoDoc) + line(partyLabel, partyName) + line(QStringLiteral("Numero"), nDocFinale) +
           line(QStringLiteral("Sessionale"), sessionale) + line(QStringLiteral("Anno"), QString::number(anno)) +
           QStringLiteral("\n\tESISTE GIA'\n\tINSERIMENTO O MODIFICA NON POSSIBILI");
}

// Reads one bound from the lower numbers and one from the higher ones, then tests the new date
// against both. For number 12, with number 11 dated 5 March and number 13 dated 20 March, the
// dates from 5 to 20 March pass and 21 March is refused.
bool verificaDataDocumentoContabile(const QString& tipoDoc, const QString& Sessionale, const QString& NDoc,
                                    const QString& nDocInterno, qint64 idAzienda, const QDate& NuovaDataDoc) {
    int n = 0;
    if (!guardsPass(tipoDoc, NDoc, nDocInterno, idAzienda, n) || !NuovaDataDoc.isValid())
        return true;
    // The year comes from the new date, so a document moved to another year is measured against
    // the sequence of that year.
    const int anno = NuovaDataDoc.year();
    try {
        QVariantMap b = sequenceBinds(tipoDoc, Sessionale, nDocInterno, idAzienda, anno);
        b.insert(QStringLiteral("N"), n);
        const QString seq = QString::fromLatin1(kSequenceOf);
        // The maximum runs over all lower numbers, not just the one before: with number 9 on 10
        // March and number 11 on 8 March, the lower bound for number 12 is 10 March.
        const QVariant low = MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT MAX(r.DATA_DOC + 0) AS DATA FROM DOCUMENTI_GEST r WHERE ") + seq +
                QStringLiteral(" AND r.NUMERO_DOC < :N"),
            b);
        const QVariant high = MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT MIN(r.DATA_DOC + 0) AS DATA FROM DOCUMENTI_GEST r WHERE ") + seq +
                QStringLiteral(" AND r.NUMERO_DOC > :N"),
            b);
        // MAX and MIN over no rows give NULL. The edge of the year then stands in, and since anno
        // is the new date's own year, that side refuses nothing.
        const QDate lower = low.isNull() || !low.toDate().isValid() ? QDate(anno, 1, 1) : low.toDate();
        const QDate upper = high.isNull() || !high.toDate().isValid() ? QDate(anno, 12, 31) : high.toDate();
        if (NuovaDataDoc < lower || NuovaDataDoc > upper) {
            Prompter::instance().message(dateOrderMessage(NuovaDataDoc, lower, upper), Prompter::Kind::Warning);
            return false;
        }
        return true;
    } catch (const DbError& e) {
        tellError(e);
        return false;
    }
}

// Searches for a contradicting row on each side instead of computing bounds. For number 12 dated
// 10 March, a number 11 dated 15 March and a number 13 dated 5 March are both reported in one
// message. The comparisons are strict, so an equal date is no conflict.
bool verificaNumeroeSessDocumentoContabile(const QString& tipoDoc, const QString& Sessionale, const QString& NDoc,
                                           const QString& nDocInterno, qint64 idAzienda, const QDate& DataDoc) {
    int n = 0;
    if (!guardsPass(tipoDoc, NDoc, nDocInterno, idAzienda, n) || !DataDoc.isValid())
        return true;
    try {
        QVariantMap b = sequenceBinds(tipoDoc, Sessionale, nDocInterno, idAzienda, DataDoc.year());
        b.insert(QStringLiteral("N"), n);
        b.insert(QStringLiteral("DATA"), DataDoc);
        // The lambda below reads these columns by position (0 number, 1 date, 3 party name), so a
        // change of their order must be made there too.
        const QString head = QStringLiteral(
            "SELECT FIRST 1 r.NUMERO_DOC, r.DATA_DOC, az.NOME_BREVE AS NOME_AZ, cf.NOME_BREVE AS NOME_CF "
            "FROM DOCUMENTI_GEST r, AZIENDA az, ANACLIFOR cf "
            "WHERE az.ID = r.AZIENDA AND az.ACCOUNT = :ACCOUNT AND cf.ID = r.CLI_FOR AND cf.ACCOUNT = :ACCOUNT AND ");
        // Answers the text for the conflicting row with the latest date, or a null string when
        // there is none, so an empty text doubles as the sign of no conflict. Both conditions
        // passed in use :N and :DATA, which lets one set of binds serve the two queries.
        auto textOf = [&](const QString& title, const QString& order) {
            QSqlQuery q = MDBData().read(DbRole::Main,
                                         head + QString::fromLatin1(kSequenceOf) + order +
                                             QStringLiteral(" ORDER BY r.DATA_DOC + 0 DESC"),
                                         b);
            if (!q.next())
                return QString();
            return title + QStringLiteral("\n") + q.value(3).toString().trimmed() + QStringLiteral("\n") + tipoDoc +
                   QStringLiteral(" n ") + q.value(0).toString() + QStringLiteral(" del ") +
                   italianDate(q.value(1).toDate());
        };
        const QString lower = textOf(QStringLiteral("DOCUMENTO INFERIORE:"),
                                     QStringLiteral(" AND r.NUMERO_DOC < :N AND r.DATA_DOC > :DATA"));
        const QString upper = textOf(QStringLiteral("DOCUMENTO SUPERIORE:"),
                                     QStringLiteral(" AND r.NUMERO_DOC > :N AND r.DATA_DOC < :DATA"));
        if (lower.isEmpty() && upper.isEmpty())
            return true;
        Prompter::instance().message(congruenceMessage(lower, upper), Prompter::Kind::Warning);
        return false;
    } catch (const DbError& e) {
        tellError(e);
        return false;
    }
}

// Runs up to two independent tests, one by supplier and one by company, and either can set the
// result. A type in neither list, such as CHIUSURA LAVORI, is never counted and answers false
// unless a name lookup fails.
bool DocumentoContabilegiaInserito(const QString& tipoDoc, const QString& sessionale, const QString& nDocFinale,
                                   const QString& nDocInterno, qint64 idAzienda, qint64 idCliFor,
                                   const QDate& dataDoc) {
    if (tipoDoc.isEmpty() || nDocInterno.trimmed().isEmpty() || idAzienda <= 0)
        return false;
    static const QStringList supplierSide{QStringLiteral("FATTURA FOR"), QStringLiteral("CARICO MAG"),
                                          QStringLiteral("NOTA CREDITO FOR"), QStringLiteral("DDT FOR")};
    static const QStringList ownSide{QStringLiteral("FATTURA"),  QStringLiteral("NOTA CREDITO"),
                                     QStringLiteral("DDT"),      QStringLiteral("PROFORMA"),
                                     QStringLiteral("CARICO MAG"), QStringLiteral("SCARICO MAG")};
    const int anno = dataDoc.year();
    bool found = false;
    try {
        const QVariantMap account{{QStringLiteral("ACCOUNT"), accountUtente()}};
        QString supplier;
        // The name fills the message and also gates the test: without a party id, or with no name
        // found, it stays empty and the supplier side is skipped.
        if (idCliFor > 0) {
            QVariantMap b = account;
            b.insert(QStringLiteral("ID"), idCliFor);
            supplier = MDBData()
                           .scalar(DbRole::Main,
                                   QStringLiteral("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                   b)
                           .toString()
                           .trimmed();
        }
        QVariantMap ab = account;
        ab.insert(QStringLiteral("ID"), idAzienda);
        const QString company =
            MDBData()
                .scalar(DbRole::Main, QStringLiteral("SELECT NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"), ab)
                .toString()
                .trimmed();

        // Counts other documents with the same final number for one party. The condition is joined
        // into the SQL as it stands, so pass only fixed text that contains :PARTY. The company is
        // not among the shared conditions, so the supplier test spans all companies of the
        // account.
        auto count = [&](const QString& partyColumnCondition, qint64 party) {
            QVariantMap b = account;
            b.insert(QStringLiteral("TIPO"), tipoDoc);
            b.insert(QStringLiteral("ANNO"), anno);
            b.insert(QStringLiteral("FIN"), nDocFinale);
            b.insert(QStringLiteral("NDOCINT"), nDocInterno);
            b.insert(QStringLiteral("SES"), seriesText(sessionale));
            b.insert(QStringLiteral("PARTY"), party);
            return MDBData()
                .scalar(DbRole::Main,
                        QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST r WHERE r.ACCOUNT = :ACCOUNT "
                                       "AND r.TIPO_DOC = :TIPO AND r.ANNO = :ANNO AND r.NR_DOC_FINALE = :FIN "
                                       "AND r.NUMERO_DOC_INTERNO <> :NDOCINT AND COALESCE(r.SESSIONALE, '') = :SES AND ") +
                            partyColumnCondition,
                        b)
                .toInt();
        };
        // The count stands last so that its query runs only when the type, the name and the final
        // number allow the test.
        if (supplierSide.contains(tipoDoc) && !supplier.isEmpty() && !nDocFinale.isEmpty() &&
            count(QStringLiteral("r.CLI_FOR = :PARTY"), idCliFor) > 0) {
            Prompter::instance().message(
                duplicateMessage(tipoDoc, kFornitoreLabel, supplier, nDocFinale, sessionale, anno),
                Prompter::Kind::Warning);
            // No return here: CARICO MAG is in both lists, so it goes on to the company test and
            // may show a second message.
            found = true;
        }
        if (ownSide.contains(tipoDoc) && !company.isEmpty() && !nDocFinale.isEmpty() &&
            count(QStringLiteral("r.AZIENDA = :PARTY"), idAzienda) > 0) {
            Prompter::instance().message(
                duplicateMessage(tipoDoc, kAziendaLabel, company, nDocFinale, sessionale, anno),
                Prompter::Kind::Warning);
            found = true;
        }
    } catch (const DbError& e) {
        tellError(e);
        // When the lookup fails the number counts as taken, so a caller that stops on true does
        // not store a possible duplicate.
        return true;
    }
    return found;
}

} // namespace orv::accounting
