/*
 * Searches and checks scion rows, deletes scions, and lists, opens, deletes and prints the
 * documents that refer to them. The document functions take a row in the shape documentsSql
 * returns and address the document by its NUMERO_DOC_INTERNO, not by the number shown to the user.
 * Refusals come before any change is made, and questions and errors go through the Prompter.
 * Nothing is remembered between calls, so each caller passes the row, dates or ids it means.
 */
#include "harvest/scions/ScionsLogic.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/records/DeleteDocument.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDialog>
#include <QHash>
#include <QSqlQuery>

namespace orv::harvest {

namespace {

// A missing key, a null and a text of blanks all give an empty text, so callers need one isEmpty()
// test for the three.
QString lineText(const QVariantMap& row, const char* field) {
    return row.value(QString::fromLatin1(field)).toString().trimmed();
}

// An empty search word matches everything, even a null value; any other word needs the value to
// contain it. " mer " finds "Merlot", as the word is trimmed and case is ignored.
bool searchHit(const QVariant& value, const QString& needle) {
    const QString n = needle.trimmed();
    return n.isEmpty() || value.toString().contains(n, Qt::CaseInsensitive);
}

} // namespace

// Trims as searchHit does, so a field holding just blanks counts as no search in both places.
bool ScionSearch::isEmpty() const {
    return variety.trimmed().isEmpty() && clone.trimmed().isEmpty() && row.trimmed().isEmpty() &&
           plot.trimmed().isEmpty();
}

// All four words must match, and an empty one does not narrow. The row number is compared as text
// too: 2 finds the rows 2, 12 and 20.
bool ScionSearch::matches(const std::function<QVariant(const QString&)>& value) const {
    return searchHit(value(QStringLiteral("NOME_VARIETA")), variety) && searchHit(value(QStringLiteral("CLONE")), clone) &&
           searchHit(value(QStringLiteral("NOME_APZ_INTERNO")), plot) && searchHit(value(QStringLiteral("FILARE")), row);
}

// typedValue has to know these fields: FILARE is read as a number, CLONE may have 32 characters
// and the others 24. A text field added here falls under the 24 unless it gets its own size there.
QStringList ScionsLogic::editableFields() {
    return {QStringLiteral("CLONE"), QStringLiteral("FILARE"), QStringLiteral("NOME_APZ_INTERNO"),
            QStringLiteral("CATEGORIA"), QStringLiteral("COD_PIANTA")};
}

// An invalid QVariant means the text was refused and the user told; a null one of the column's
// type means the cell was emptied. The caller must keep the two apart.
QVariant ScionsLogic::typedValue(const QString& field, const QVariant& typed) {
    const QString t = typed.toString().trimmed();
    if (field == QLatin1String("FILARE")) {
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<int>());
        bool ok = false;
        // Whole numbers from 0 up pass. "3a", "1,5" and "-1" are refused, as is a number too large
        // for int, since toInt then reports failure.
        const int n = t.toInt(&ok);
        if (!ok || n < 0) {
            Prompter::instance().message(QStringLiteral("Il Filare deve essere un numero intero: ") + t,
                                         Prompter::Kind::Error);
            return {};
        }
        return n;
    }
    const int size = field == QLatin1String("CLONE") ? 32 : 24;
    // The length is taken after trimming, so blanks around a text of exactly the allowed size do
    // no harm. A longer text is refused whole, never cut.
    if (db::characterCount(t) > size) {
        // Named by the register's heading of the column.
        static const QHash<QString, QString> captions{{QStringLiteral("CLONE"), QStringLiteral("Clone")},
                                                      {QStringLiteral("NOME_APZ_INTERNO"), QStringLiteral("Apz.")},
                                                      {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria")},
                                                      {QStringLiteral("COD_PIANTA"), QStringLiteral("Cod.Pianta")}};
        Prompter::instance().message(
            db::textTooLongMessage(captions.value(field, db::columnWords(field)), size, db::characterCount(t)),
            Prompter::Kind::Error);
        return {};
    }
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return t;
}

// Returns an empty text when all six ids are set. A null reads as 0 and so counts as missing, like
// any id not above 0. If PODERE alone is null, the message has the single line "- Podere".
QString ScionsLogic::missingText(const std::function<QVariant(const QString&)>& value) {
    static const QList<QPair<const char*, const char*>> required{
        {"AZIENDA", "Azienda"},         {"LUOGO", "Luogo"},
        {"PODERE", "Podere"},           {"APPEZZAMENTO", "Appezzamento"},
        {"TIPO_COLTURA", "Tipo Coltura"}, {"VARIETA_COLTURA", "Varietà"}};
    QString lines;
    for (const auto& [field, caption] : required)
        if (value(QString::fromLatin1(field)).toLongLong() <= 0)
            lines += QStringLiteral("- ") + QString::fromUtf8(caption) + QStringLiteral("\r\n");
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + lines;
}

// True means the scion was deleted; a bad id, a use in documents, a declined question and a
// database error all give false. The use is checked before the question, so nobody is asked to
// confirm a deletion that would then be refused.
bool ScionsLogic::deleteScion(qint64 id, const QString& name) {
    if (id <= 0)
        return false;
    // Returns false itself, so that the early check and the foreign key case below can both end
    // with the same message and result.
    auto used = [&] {
        Prompter::instance().message(usedText(name), Prompter::Kind::Warning);
        return false;
    };
    try {
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DOCUMENTI_GEST"),
                                Where().eq(QStringLiteral("BARBATELLE"), id))
                .toInteger() > 0)
            return used();
        if (!Prompter::instance().question(QStringLiteral("Confermi l'eliminazione del record selezionato?")))
            return false;
        runInUnit([&] { deleteKeyed(QStringLiteral("BARBATELLE"), id); });
    } catch (const DbError& e) {
        // A document stored meanwhile by another program: the database keeps
        // the scion.
        if (e.engineText().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            return used();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Puts the two days into binds but not ACCOUNT, which whoever runs the statement has to supply.
QString ScionsLogic::documentsSql(const QDate& from, const QDate& to, QVariantMap& binds) {
    binds.insert(QStringLiteral("DA_DATA"), from);
    binds.insert(QStringLiteral("A_DATA"), to);
    // Grouping makes one row of a document's lines. Lines with the scions 5, 5 and 8 and the
    // quantities 100, 50 and 20 give both ids once and a QTA of 170; lines without a scion are not
    // counted. Both end days are included. A column added to the plain fields must join the GROUP
    // BY too, and a document whose lines differ in it would then show twice. COALESCE is needed
    // because a null SESSIONALE would make the whole number null.
    return QStringLiteral(
        "SELECT a.AZIENDA, a.ANNO, az.NOME_BREVE AS NOME_AZ, az.COLORE, az.PARTITA_IVA, a.TIPO_DOC, "
        "a.NUMERO_DOC || ' ' || COALESCE(a.SESSIONALE, '') AS NUMERO_DOC, a.NUMERO_DOC_INTERNO, a.DATA_DOC, "
        "a.CAUSALE, a.CLI_FOR, cf.NOME_BREVE AS NOME_CLIFOR, a.TOTALE_IMPONIBILE_DOC, a.TOTALE_IMPOSTA_DOC, "
        "a.TOTALE_DOCUMENTO, a.INVIATO_PDF, a.INVIATO_XML, "
        "LIST(DISTINCT a.BARBATELLE) AS RIEPILOGO_ID_BARBA, SUM(a.QUANTITA_ART) AS QTA, "
        "0 AS TOT_PAGATO, 0 AS TOT_RESIDUO, 'NO' AS ATR "
        "FROM DOCUMENTI_GEST a "
        "JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT "
        "JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT AND a.BARBATELLE IS NOT NULL "
        "AND a.DATA_DOC >= :DA_DATA AND a.DATA_DOC <= :A_DATA "
        "GROUP BY a.AZIENDA, a.ANNO, az.NOME_BREVE, az.COLORE, az.PARTITA_IVA, a.TIPO_DOC, a.NUMERO_DOC, "
        "a.SESSIONALE, a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CAUSALE, a.CLI_FOR, cf.NOME_BREVE, "
        "a.TOTALE_IMPONIBILE_DOC, a.TOTALE_IMPOSTA_DOC, a.TOTALE_DOCUMENTO, a.INVIATO_PDF, a.INVIATO_XML "
        "ORDER BY a.DATA_DOC DESC, a.AZIENDA, a.TIPO_DOC, a.NUMERO_DOC || ' ' || COALESCE(a.SESSIONALE, '')");
}

// Takes ids in one text, as in RIEPILOGO_ID_BARBA of documentsSql. Each pair of variety and clone
// comes once, even when several scions share it; a null clone becomes an empty text. An empty list
// returns without a query.
QList<QPair<QString, QString>> ScionsLogic::varieties(const QString& scionIds) {
    QList<QPair<QString, QString>> out;
    if (scionIds.trimmed().isEmpty())
        return out;
    // The id list travels as one bound text, matched by whole elements.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT vc.NOME_VARIETA, r.CLONE FROM BARBATELLE r "
                       "JOIN VARIETA_COLTURA vc ON vc.ID = r.VARIETA_COLTURA AND vc.ACCOUNT = r.ACCOUNT "
                       "WHERE r.ACCOUNT = :ACCOUNT AND r.ID IN (SELECT ID FROM GETINTEGERLIST(:IDS)) "
                       "ORDER BY vc.NOME_VARIETA, r.CLONE"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IDS"), scionIds}});
    while (q.next())
        out << qMakePair(q.value(0).toString(), q.value(1).toString());
    return out;
}

// documentsSql leaves a trailing blank in NUMERO_DOC when there is no SESSIONALE; lineText removes
// it, so "12 " is shown as "12". A row without a valid date leaves that place empty.
QString ScionsLogic::deleteQuestion(const QVariantMap& row) {
    const QDate day = row.value(QStringLiteral("DATA_DOC")).toDate();
    return QStringLiteral("Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  ") +
           lineText(row, "NUMERO_DOC") + QStringLiteral("\r\n") + QStringLiteral(" - Data  Doc  ") +
           day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") + QStringLiteral("dell'Azienda ") +
           lineText(row, "NOME_AZ") + QStringLiteral(" ?");
}

// For an insert the row is not looked at and no number is passed on. True says that the form was
// asked to open, not that a document was stored.
bool ScionsLogic::openDocument(const QVariantMap& row, bool insert, QWidget* owner) {
    OpenRequest r;
    r.owner = owner;
    r.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    if (!insert) {
        const QString n = lineText(row, "NUMERO_DOC_INTERNO");
        if (n.isEmpty()) {
            Prompter::instance().message(noGroupText(), Prompter::Kind::Warning);
            return false;
        }
        r.args.insert(QStringLiteral("nDocInterno"), n);
    }
    // The form holds and commits its own document.
    AreaRegistry::current().open(QString::fromLatin1(openers::kNurseryDocument), r);
    return true;
}

// The row must carry INVIATO_XML: a missing column reads as null and counts as not sent. Any value
// in it blocks the deletion, and this is tested before the number and the question. An empty row
// returns false without a message.
bool ScionsLogic::deleteDocument(const QVariantMap& row) {
    if (row.isEmpty())
        return false;
    if (!row.value(QStringLiteral("INVIATO_XML")).isNull()) {
        Prompter::instance().message(sentText(), Prompter::Kind::Warning);
        return false;
    }
    const QString n = lineText(row, "NUMERO_DOC_INTERNO");
    if (n.isEmpty()) {
        Prompter::instance().message(noGroupText(), Prompter::Kind::Warning);
        return false;
    }
    if (!Prompter::instance().question(deleteQuestion(row)))
        return false;
    return deleteAccountingDocument(n);
}

// A row without an internal number returns false silently, unlike opening and deleting. Otherwise
// the result is what the called opener returns, with anything that does not convert to true taken
// as false.
bool ScionsLogic::printDocument(const QVariantMap& row) {
    const QString n = lineText(row, "NUMERO_DOC_INTERNO");
    if (n.isEmpty())
        return false;
    try {
        return AreaRegistry::current()
            .call(QString::fromLatin1(openers::kNurseryDocumentPrint),
                  {{QStringLiteral("nDocInterno"), n}, {QStringLiteral("azienda"), row.value(QStringLiteral("AZIENDA"))}})
            .toBool();
    } catch (const std::exception& e) {
        // The call may fail with something other than a database error. A DbError shows its own
        // text; other exceptions show what(), read as UTF-8.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Prompter::instance().message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())),
                                     Prompter::Kind::Error);
        return false;
    }
}

} // namespace orv::harvest
