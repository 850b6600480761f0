// Statements of the operators tab: the operators list with their app
// logins, one operator's credentials, the summary by type and the documents
// with a due date. Only constant text; every value is bound.
#include "registries/operators/OperatoriTab.h"

namespace orv::registries {

// Text and binds grow together: a condition is added in the same branch as its value, so a
// placeholder in the returned text has its entry in the caller's map. The company is an inner
// join, so an operator without a matching company drops out. Login and plant are left joins, and
// operators lacking them stay with null columns.
QString anaOpeStatement(const OperatoriScope& s, QVariantMap& binds) {
    QString sql = QStringLiteral(
        "SELECT A.*, B.COLORE AS COLORE, B.NOME_BREVE AS NOME_AZ, U.EMAIL AS USERNAME, U.PASSWD AS PASSWD, "
        "U.DATA_SOSPENSIONE_APP AS DATA_SOSPENSIONE_APP, U.DATA_ATTIVAZIONE_APP AS DATA_ATTIVAZIONE_APP, "
        "ST.NOME_BREVE AS NOME_STABILIMENTO "
        "FROM OPERATORI A "
        "JOIN AZIENDA B ON B.ID = A.AZIENDA AND B.ACCOUNT = A.ACCOUNT "
        "LEFT JOIN UTENTE U ON U.ID = A.ID_UTENTE_ACC_APP "
        "LEFT JOIN LUOGO ST ON ST.ID = A.STABILIMENTO AND ST.ACCOUNT = A.ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT");
    binds.insert(QStringLiteral("ACCOUNT"), s.account);
    // The last day of work still counts as active: an end date equal to OGGI passes >= here and
    // fails < in the other branch. A null end date needs its own test here. Below, comparing null
    // with < is not true, so open-ended operators stay out of the inactive ones.
    if (s.stato == OperatoriScope::Attivi) {
        sql += QStringLiteral(" AND (A.DATA_FINE_RAPPORTO >= :OGGI OR A.DATA_FINE_RAPPORTO IS NULL)");
        binds.insert(QStringLiteral("OGGI"), s.today);
    } else if (s.stato == OperatoriScope::NonAttivi) {
        sql += QStringLiteral(" AND A.DATA_FINE_RAPPORTO < :OGGI");
        binds.insert(QStringLiteral("OGGI"), s.today);
    }
    if (s.azienda > 0) {
        sql += QStringLiteral(" AND A.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), s.azienda);
    }
    if (s.stabilimento > 0) {
        sql += QStringLiteral(" AND A.STABILIMENTO = :ST");
        binds.insert(QStringLiteral("ST"), s.stabilimento);
    }
    // CONTAINING matches the text anywhere in the type and ignores case, so a part of a type name
    // is enough.
    if (!s.tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.TIPO_OPERATORE CONTAINING :TIPO");
        binds.insert(QStringLiteral("TIPO"), s.tipo.trimmed().toUpper());
    }
    // The test is for non-zero, not for a positive id: scope() sends -1 when a single operator is
    // wanted but no row is current. That must add the condition and find nothing, while 0 means no
    // restriction.
    if (s.operatore != 0) {
        sql += QStringLiteral(" AND A.ID = :OPE");
        binds.insert(QStringLiteral("OPE"), s.operatore);
    }
    return sql + QStringLiteral(" ORDER BY A.AZIENDA, A.COGNOME, A.ID");
}

// Both joins are inner, so an operator without an app login gives no row, which credenzialiRow()
// passes on as an empty map.
QString credenzialiStatement() {
    return QStringLiteral(
        "SELECT A.AZIENDA, A.COGNOME, A.NOME AS NOME_OPE, A.ID_UTENTE_ACC_APP, UT.UTENTE_APP, UT.PASSWD, "
        "UT.DATA_ATTIVAZIONE_APP, UT.DATA_SOSPENSIONE_APP AS SOSPENSIONE, AZ.LOCALITA AS LUOGHI_IDS, "
        "AZ.FORMATO_FILE AS FORMATO_FILE_AZ "
        "FROM OPERATORI A "
        "JOIN UTENTE UT ON UT.ID_UTENTE_ACC_APP = A.ID_UTENTE_ACC_APP "
        "JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA AND AZ.ACCOUNT = A.ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT AND A.ID = :OPE");
}

// riepilogoOperatori() reads the two columns by position, type first and count second, and adds up
// the counts for its total. Their order must stay.
QString summaryTypesStatement(const SummaryScope& s, QVariantMap& binds) {
    QString sql = QStringLiteral("SELECT A.TIPO_OPERATORE, COUNT(A.ID) AS NR FROM OPERATORI A WHERE A.ACCOUNT = :ACCOUNT");
    binds.insert(QStringLiteral("ACCOUNT"), s.account);
    if (s.azienda > 0) {
        sql += QStringLiteral(" AND A.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), s.azienda);
    }
    if (s.stato == OperatoriScope::Attivi) {
        sql += QStringLiteral(" AND (A.DATA_FINE_RAPPORTO >= :OGGI OR A.DATA_FINE_RAPPORTO IS NULL)");
        binds.insert(QStringLiteral("OGGI"), s.today);
    } else if (s.stato == OperatoriScope::NonAttivi) {
        sql += QStringLiteral(" AND A.DATA_FINE_RAPPORTO < :OGGI");
        binds.insert(QStringLiteral("OGGI"), s.today);
    }
    return sql + QStringLiteral(" GROUP BY A.TIPO_OPERATORE");
}

// Documents due today are kept; those already past due or without a due date are not. Grouping by
// all four columns folds identical rows into one. The order by name matters, because
// riepilogoOperatori() starts a new heading whenever the name changes from one row to the next.
QString summaryDocumentsStatement(const SummaryScope& s, QVariantMap& binds) {
    QString sql = QStringLiteral(
        "SELECT A.NOME, A.COGNOME, B.TIPO_DOCUMENTO, B.DATA_SCADENZA FROM OPERATORI A "
        "JOIN DOCUMENTI B ON B.FROM_ID = A.ID AND B.ACCOUNT = A.ACCOUNT AND B.FROM_TABLE = 'OPERATORI' "
        "WHERE A.ACCOUNT = :ACCOUNT AND B.DATA_SCADENZA >= :SCAD AND B.TIPO_DOCUMENTO <> 'IMMAGINE'");
    binds.insert(QStringLiteral("ACCOUNT"), s.account);
    binds.insert(QStringLiteral("SCAD"), s.today);
    if (s.azienda > 0) {
        sql += QStringLiteral(" AND A.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), s.azienda);
    }
    if (s.stato == OperatoriScope::Attivi) {
        sql += QStringLiteral(" AND (A.DATA_FINE_RAPPORTO >= :OGGI OR A.DATA_FINE_RAPPORTO IS NULL)");
        binds.insert(QStringLiteral("OGGI"), s.today);
    } else if (s.stato == OperatoriScope::NonAttivi) {
        sql += QStringLiteral(" AND A.DATA_FINE_RAPPORTO < :OGGI");
        binds.insert(QStringLiteral("OGGI"), s.today);
    }
    return sql + QStringLiteral(" GROUP BY A.NOME, A.COGNOME, B.TIPO_DOCUMENTO, B.DATA_SCADENZA "
                                "ORDER BY A.NOME, A.COGNOME, B.TIPO_DOCUMENTO, B.DATA_SCADENZA");
}

} // namespace orv::registries
