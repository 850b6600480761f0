/*
 * Serves a list of documents whose lines concern products or fertilisers: it builds the filtered
 * SELECT and the filter choices, colours the cells, and deletes, opens or prints the document of a
 * selected row. The row actions work from the row's values and pass the internal document number
 * on to the shared delete routine or to an opener in the registry. A separate path copies product
 * costs into supplier delivery notes: AggiornaPrezziDoc asks for confirmation and a period, then
 * fillPrices rewrites the lines first and afterwards the document totals derived from them.
 */
#include "products/documents/DocumentiCS.h"

#include "base/Clock.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/PieceWrites.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/records/DeleteDocument.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QMap>
#include <QSqlQuery>

namespace orv::products::docs {

namespace {

// A missing field and a NULL both come back as an empty string, which is what callers test for.
QString text(const QVariantMap& row, const char* field) {
    return row.value(QString::fromLatin1(field)).toString().trimmed();
}

// The lines of the delivery notes the price fill changes, one statement
// per registry: the line, its quantity and the product's cost and VAT rate;
// only lines whose product has a cost (and, unless all, no price yet: a
// line given away keeps its agreed price with its whole discount).
// Code constants; the values are bound.
QString priceLinesSql(const char* table, const char* column, bool all) {
    // Table and column names cannot be bound, so they are put into the text, while the account and
    // dates stay placeholders. A NULL price counts as zero. Without all, a line with PREZZO_ART 0
    // and PREZZO_PIENO 12.50 is left alone, and one with both at zero or NULL is taken.
    return QStringLiteral("SELECT D.ID, D.QUANTITA_ART, R.COSTO, COALESCE(R.ALIVA, 0) FROM DOCUMENTI_GEST D "
                          "JOIN %1 R ON R.ID = D.%2 AND R.ACCOUNT = D.ACCOUNT "
                          "WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC = 'DDT FOR' AND D.DATA_DOC BETWEEN :DA AND :A "
                          "AND R.COSTO IS NOT NULL%3")
        .arg(QLatin1String(table), QLatin1String(column),
             all ? QString() : QStringLiteral(" AND COALESCE(D.PREZZO_ART, 0) = 0 AND COALESCE(D.PREZZO_PIENO, 0) = 0"));
}

// Runs `update` (a statement constant whose values are :NAME_k) for many
// rows, a few dozen to a statement: an EXECUTE BLOCK declares the values of
// its rows as inputs, the account first. types are the declarations of one
// row's values (such as "I BIGINT"), rows their values in that order.
void updateInPieces(const QStringList& types, const QString& update, const QList<QVariantList>& rows) {
    // Bounds the number of parameters in a statement: with the eight values per line used by
    // fillPrices, a full piece has 40 x 8 + 1 = 321 inputs.
    constexpr int kPerStatement = 40;
    const auto statement = [&](int n) {
        // The account is declared once as A and shared by the rows of the piece. Its placeholder
        // :A has no trailing underscore, so the replacement below leaves it alone.
        QStringList inputs{QStringLiteral("A INTEGER = ?")};
        QStringList body;
        for (int k = 1; k <= n; ++k) {
            QString u = update;
            for (const QString& t : types) {
                // The first word of a declaration is the name and the rest its SQL type. For k =
                // 2, "P DECIMAL(18,4)" becomes the input "P2 DECIMAL(18,4) = ?" and :P_ in the
                // update becomes :P2.
                const QString name = t.section(QLatin1Char(' '), 0, 0);
                inputs << name + QString::number(k) + QLatin1Char(' ') + t.section(QLatin1Char(' '), 1) +
                              QStringLiteral(" = ?");
                u.replace(QLatin1Char(':') + name + QLatin1Char('_'), QLatin1Char(':') + name + QString::number(k));
            }
            body << u + QLatin1Char(';');
        }
        return QStringLiteral("EXECUTE BLOCK (") + inputs.join(QStringLiteral(", ")) + QStringLiteral(") AS BEGIN ") +
               body.join(QLatin1Char(' ')) + QStringLiteral(" END");
    };
    db::writeInPiecesByPosition(DBData::instance().main(), rows.size(), kPerStatement, statement,
                                [&](qsizetype from, int n) {
                                    // The inputs are positional, so this order must mirror the
                                    // declarations above: the account, then each row's values in
                                    // the order of types. A row with too few or too many values
                                    // would shift those after it.
                                    QVariantList v{accountUtente()};
                                    for (int k = 0; k < n; ++k)
                                        v += rows[from + k];
                                    return v;
                                });
}

// Returns no date both when the user cancels and when the text is not a date; only the second case
// shows an error. Callers can therefore stop without a message of their own.
std::optional<QDate> askDate(const QString& prompt, const QDate& proposed) {
    const std::optional<QString> typed = Prompter::instance().askText(
        QStringLiteral("Modifica PREZZI ai DDT di CARICO"), prompt, false, proposed.toString(QStringLiteral("dd/MM/yyyy")));
    if (!typed)
        return std::nullopt;
    QDate d = QDate::fromString(typed->trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The second pattern accepts days and months typed with one digit, such as 5/3/2024.
    if (!d.isValid())
        d = QDate::fromString(typed->trimmed(), QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        Prompter::instance().message(QStringLiteral("Data NON VALIDA ") + *typed, Prompter::Kind::Error);
        return std::nullopt;
    }
    return d;
}

} // namespace

// Puts both registries into one list. Fertiliser ids are raised by 10000, so fertiliser 12 is
// listed as 10012, and the (FI) or (FE) suffix tells linesSql which registry the entry came from.
// Changing the suffix or the offset here means changing linesSql as well.
QList<QVariantMap> productLookup() {
    return DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID, DESCRIZIONE FROM (SELECT F.ID, TRIM(F.DESCRIZIONE) || ' (FI)' AS DESCRIZIONE "
                       "FROM FITOFARMACI F WHERE F.ACCOUNT = :ACCOUNT UNION ALL "
                       "SELECT E.ID + 10000, TRIM(E.DESCRIZIONE) || ' (FE)' FROM FERTILIZZANTI E "
                       "WHERE E.ACCOUNT = :ACCOUNT) ORDER BY 2"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
}

// The empty first entry means no filter on the type in linesSql. The others are compared as they
// stand with TIPO_DOC, so their spelling must match the stored values.
QStringList typeChoices() {
    return {QString(),
            QStringLiteral("FATTURA"),
            QStringLiteral("FATTURA FOR"),
            QStringLiteral("NOTA CREDITO"),
            QStringLiteral("NOTA CREDITO FOR"),
            QStringLiteral("DDT"),
            QStringLiteral("DDT FOR"),
            QStringLiteral("PROFORMA"),
            QStringLiteral("CARICO MAG"),
            QStringLiteral("SCARICO MAG")};
}

// Builds the text and its values together: a condition that is appended also binds its
// placeholder, and an unused filter leaves neither behind. The caller must run the SQL with the
// binds from the same call, because earlier contents are cleared. The inner joins leave out lines
// whose company or customer/supplier is not found in the account.
QString linesSql(const DocFilter& f, QVariantMap& binds) {
    binds.clear();
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString sql = QStringLiteral(
        "SELECT a.ID, a.ACCOUNT, a.AZIENDA, a.ANNO, a.TIPO_DOC, a.NUMERO_DOC, a.NR_DOC_FINALE, a.NUMERO_DOC_INTERNO, "
        "a.DATA_DOC, a.AZIONE, a.UM, a.FITO, a.FERTI, a.INVIATO_XML, a.INVIATO_PDF, a.QUANTITA_ART, a.PREZZO_ART, "
        "a.IMPORTO_ART, a.IMPOSTA_ART, a.IMPORTO_E_IMPOSTA_ART, a.TOTALE_DOCUMENTO, az.NOME_BREVE AS NOME_AZ, "
        "az.COLORE, cf.ID AS CLI_FOR, cf.NOME_BREVE AS NOME_CLIFOR, "
        "CASE WHEN a.FITO IS NOT NULL THEN fi.DESCRIZIONE ELSE fe.DESCRIZIONE END AS NOME_ART, "
        "CASE WHEN a.FITO IS NOT NULL THEN 'FITO' ELSE 'FERTI' END AS TIPO "
        "FROM DOCUMENTI_GEST a "
        "JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = :ACCOUNT "
        "LEFT JOIN FITOFARMACI fi ON fi.ID = a.FITO AND fi.ACCOUNT = :ACCOUNT "
        "LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTI AND fe.ACCOUNT = :ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT AND (a.FITO IS NOT NULL OR a.FERTI IS NOT NULL)");
    if (f.azienda > 0) {
        sql += QStringLiteral(" AND a.AZIENDA = :AZIENDA");
        binds.insert(QStringLiteral("AZIENDA"), f.azienda);
    }
    // The suffix decides the column, not the size of the id. A product whose text has neither
    // suffix adds no condition.
    if (f.prodotto > 0 && f.prodottoText.contains(QLatin1String("(FI)"))) {
        sql += QStringLiteral(" AND a.FITO = :FITO");
        binds.insert(QStringLiteral("FITO"), f.prodotto);
    } else if (f.prodotto > 0 && f.prodottoText.contains(QLatin1String("(FE)"))) {
        sql += QStringLiteral(" AND a.FERTI = :FERTI");
        // Takes off what productLookup added, so kFertiOffset has to agree with the 10000 written
        // there: entry 10012 then filters on FERTI = 12.
        binds.insert(QStringLiteral("FERTI"), f.prodotto - kFertiOffset);
    }
    // Any other kind, including an empty one, leaves both products and fertilisers in the list.
    if (f.kind == QLatin1String("FITO"))
        sql += QStringLiteral(" AND a.FITO IS NOT NULL");
    else if (f.kind == QLatin1String("FERTI"))
        sql += QStringLiteral(" AND a.FERTI IS NOT NULL");
    if (!f.tipoDoc.isEmpty()) {
        sql += QStringLiteral(" AND a.TIPO_DOC = :TIPO_DOC");
        binds.insert(QStringLiteral("TIPO_DOC"), f.tipoDoc);
    }
    if (!f.numeroDoc.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 n = f.numeroDoc.trimmed().toLongLong(&ok);
        sql += QStringLiteral(" AND a.NUMERO_DOC = :NUMERO_DOC");
        // Text that is not a number keeps the condition and searches for -1 instead of dropping
        // the filter; typing "12a" therefore does not bring up the documents of every number.
        binds.insert(QStringLiteral("NUMERO_DOC"), ok ? n : -1);
    }
    // The period is applied whatever the other filters are, and BETWEEN includes both end dates.
    // The ID comes last in the sort so that lines of equal company, type, date and number keep a
    // fixed order.
    sql += QStringLiteral(" AND a.DATA_DOC BETWEEN :DA AND :A ORDER BY a.AZIENDA, a.TIPO_DOC, a.DATA_DOC, "
                          "a.NUMERO_DOC, a.ID");
    binds.insert(QStringLiteral("DA"), f.da);
    binds.insert(QStringLiteral("A"), f.a);
    return sql;
}

// DISTINCT is needed because the table has a row for each document line, so a number would
// otherwise repeat. The empty first entry stands for no filter.
QStringList documentNumbers() {
    QStringList out{QString()};
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT DISTINCT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT ORDER BY 1"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        out << r.value(QStringLiteral("NUMERO_DOC")).toString();
    return out;
}

// More than a test: it also warns the user when the document was sent, so one call per action is
// enough. Any value other than NULL in INVIATO_XML counts as sent. An empty row gives false, which
// is why callers check for that themselves.
bool inviatoXML(const QVariantMap& row) {
    if (row.value(QStringLiteral("INVIATO_XML")).isNull())
        return false;
    Prompter::instance().message(sentText(), Prompter::Kind::Warning);
    return true;
}

// Tabs line up the labels and values in the message. A row without a date shows an empty value
// there, since an invalid QDate formats to an empty string.
QString deleteQuestion(const QVariantMap& row) {
    QString q = QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO\r\n\r\n\tTipo   \t") + text(row, "TIPO_DOC");
    const QString date = row.value(QStringLiteral("DATA_DOC")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QList<QPair<QString, QString>> parts{{QStringLiteral("Numero "), text(row, "NUMERO_DOC")},
                                               {QStringLiteral("Data   "), date},
                                               {QStringLiteral("Cli-For"), text(row, "NOME_CLIFOR")},
                                               {QStringLiteral("Azienda"), text(row, "NOME_AZ")}};
    for (const auto& p : parts)
        q += QStringLiteral("\r\n\t") + p.first + QStringLiteral("\t") + p.second;
    q += QStringLiteral(" ?\r\n\r\n*** VERRANNO RIALLINEATI  ANCHE ***\r\n\r\n");
    for (const char* t : {" - Scadenze", " - Importazione da Terzisti", " - Importazioni da APP"})
        q += QStringLiteral("\t") + QString::fromLatin1(t) + QStringLiteral("\r\n");
    return q;
}

// The checks that need no answer come first, so the user is asked only about a document that can
// be deleted. The selected row is a single line, but the deletion goes by internal number and so
// concerns the document as a whole. False covers refusal and a blocked document as well as a false
// result from the delete routine.
bool deleteDocument(const QVariantMap& row) {
    if (row.isEmpty() || inviatoXML(row))
        return false;
    const QString nDoc = text(row, "NUMERO_DOC_INTERNO");
    if (nDoc.isEmpty())
        return false;
    if (!askYesNo(deleteQuestion(row)))
        return false;
    return deleteAccountingDocument(nDoc);
}

// For an insert the row is ignored and no document number is passed. Otherwise an empty row or a
// sent document stops the opening.
bool openDocument(const QVariantMap& row, bool insert, QWidget* owner) {
    if (!insert && (row.isEmpty() || inviatoXML(row)))
        return false;
    const QString id = QString::fromLatin1(openers::kDocumentEntry);
    if (!AreaRegistry::current().hasOpener(id))
        return false;
    OpenRequest r;
    r.owner = owner;
    r.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    if (!insert)
        r.args.insert(QStringLiteral("nDocInterno"), text(row, "NUMERO_DOC_INTERNO"));
    AreaRegistry::current().open(id, r);
    // True says that the opener was called, not that the user saved anything: the result of open
    // is not looked at.
    return true;
}

// Does not ask inviatoXML, so a sent document can still be printed. The two flags are the reverse
// of those in the ledger's print, which passes anteprima false and verifica true.
bool stampaDocumento(const QVariantMap& row, QWidget* owner) {
    if (row.isEmpty()) {
        showMessage(QStringLiteral("Nessun Record Selezionato"));
        return false;
    }
    const QString id = QString::fromLatin1(openers::kPrintDocGest);
    if (!AreaRegistry::current().hasOpener(id))
        return false;
    OpenRequest r;
    r.owner = owner;
    r.args = {{QStringLiteral("nDocInterno"), text(row, "NUMERO_DOC_INTERNO")},
              {QStringLiteral("anteprima"), true},
              {QStringLiteral("verifica"), false}};
    return AreaRegistry::current().open(id, r) == 1;
}

// Returns the number of lines rewritten. The steps depend on their order: costs are read and line
// amounts written, and only then are the lines read again for the totals, which would otherwise be
// made from the old amounts.
int fillPrices(bool all, const QDate& from, const QDate& to) {
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                            {QStringLiteral("DA"), from},
                            {QStringLiteral("A"), to}};
    int changed = 0;
    runInUnit([&] {
        DBData& d = DBData::instance();
        // Each line's money through the one routine that makes a line's
        // money, as the document form makes it: the product's cost becomes
        // the line's agreed price (no discount: the cost is the net one the
        // documents left), the amount at it rounded once to the cent, its VAT
        // at the product's rate from that amount.
        QList<QVariantList> lines;
        // These columns follow the line id in each row, so their order must match the declarations
        // P, F, S, I, R, T, E passed to updateInPieces below.
        const QStringList written{QStringLiteral("PREZZO_ART"),   QStringLiteral("PREZZO_PIENO"),
                                  QStringLiteral("PERC_SCONTO"),  QStringLiteral("IMPORTO_ART"),
                                  QStringLiteral("ALIQUOTA_IVA_ART"), QStringLiteral("IMPOSTA_ART"),
                                  QStringLiteral("IMPORTO_E_IMPOSTA_ART")};
        // One pass per registry, both collecting into the same list, so products and fertilisers
        // are written together afterwards.
        for (const auto& [table, column] : {std::pair{"FITOFARMACI", "FITO"}, std::pair{"FERTILIZZANTI", "FERTI"}}) {
            QSqlQuery q = d.read(DbRole::Main, priceLinesSql(table, column, all), binds);
            while (q.next()) {
                // Field positions come from priceLinesSql: 0 is the line id, 1 the quantity, 2 the
                // cost and 3 the VAT rate. With cost 2.50, quantity 4 and rate 22, the amount is
                // 10.00, the VAT 2.20 and the line's total 12.20.
                const LineMoney m = LineMoney::priced(db::figureFor(q, 2), db::figureFor(q, 1));
                const QVariantMap c = m.columns(db::figureFor(q, 3));
                QVariantList row{q.value(0).toLongLong()};
                for (const QString& w : written)
                    row << c.value(w);
                lines << row;
            }
        }
        updateInPieces({QStringLiteral("D BIGINT"), QStringLiteral("P DECIMAL(18,4)"), QStringLiteral("F DECIMAL(18,4)"),
                        QStringLiteral("S DECIMAL(18,2)"), QStringLiteral("I DECIMAL(18,4)"), QStringLiteral("R DECIMAL(18,2)"),
                        QStringLiteral("T DECIMAL(18,4)"), QStringLiteral("E DECIMAL(18,4)")},
                       QStringLiteral("UPDATE DOCUMENTI_GEST SET PREZZO_ART = :P_, PREZZO_PIENO = :F_, PERC_SCONTO = :S_, "
                                      "IMPORTO_ART = :I_, ALIQUOTA_IVA_ART = :R_, IMPOSTA_ART = :T_, "
                                      "IMPORTO_E_IMPOSTA_ART = :E_ WHERE ID = :D_ AND ACCOUNT = :A"),
                       lines);
        // Counts the lines selected, not documents, and includes lines whose price was already
        // equal to the cost.
        changed = int(lines.size());
        // The totals of the period's delivery notes from their lines: the VAT
        // by rate rounded once per rate, the total taxable plus VAT.
        QMap<QString, DocumentMoney> documents;
        // Reads the period's supplier delivery note lines again without the price conditions,
        // because a total needs the unchanged lines of a document too. Lines without an internal
        // number are left out, as they cannot be grouped into a document.
        QSqlQuery q = d.read(DbRole::Main,
                             QStringLiteral("SELECT NUMERO_DOC_INTERNO, IMPORTO_ART, ALIQUOTA_IVA_ART, TIPO_ESENZIONE_IVA "
                                            "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = 'DDT FOR' "
                                            "AND DATA_DOC BETWEEN :DA AND :A AND NUMERO_DOC_INTERNO IS NOT NULL"),
                             binds);
        while (q.next())
            documents[q.value(0).toString()].add(db::figureFor(q, 1), db::figureFor(q, 2),
                                                 q.value(3).toString());
        QList<QVariantList> totals;
        // One entry per document. Lines of 100.00 and 50.00 at 22 percent give a taxable amount of
        // 150.00, VAT of 33.00 and a total of 183.00, and the update writes these same three
        // figures on every line of that document.
        for (auto it = documents.cbegin(); it != documents.cend(); ++it)
            totals << QVariantList{it.key(), it->taxable().toVariant(), it->tax().toVariant(), it->total().toVariant()};
        updateInPieces({QStringLiteral("N VARCHAR(50)"), QStringLiteral("I DECIMAL(18,4)"),
                        QStringLiteral("T DECIMAL(18,4)"), QStringLiteral("E DECIMAL(18,4)")},
                       QStringLiteral("UPDATE DOCUMENTI_GEST SET TOTALE_IMPONIBILE_DOC = :I_, TOTALE_IMPOSTA_DOC = :T_, "
                                      "TOTALE_DOCUMENTO = :E_ WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :N_"),
                       totals);
    });
    return changed;
}

// Returns the number of lines changed, which may be 0, or -1 when the user declines, gives no
// valid date, or the fill fails. Only the exact word TUTTI overwrites existing prices; any other
// modo fills just the lines without one.
int AggiornaPrezziDoc(const QString& modo) {
    const bool all = modo == QLatin1String("TUTTI");
    const QString question =
        all ? QStringLiteral("Vuoi Inserire i Prezzi \r\ndell'Anagrafica dei Prodotti \r\nIn TUTTI i DDT di CARICO?")
            : QStringLiteral("Vuoi Inserire i Prezzi \r\ndell'Anagrafica dei Prodotti \r\nNei DDT di CARICO  che non "
                             "\r\nhanno il prezzo dell'Articolo?");
    if (!askYesNo(question))
        return -1;
    // The current year, from 1 January to 31 December, is proposed as the period.
    const int year = Clock::today().year();
    const std::optional<QDate> from = askDate(QStringLiteral("Da che Data Vuoi Aggiornare i Documenti ?"), QDate(year, 1, 1));
    if (!from)
        return -1;
    const std::optional<QDate> to = askDate(QStringLiteral("Fino a che Data Vuoi Aggiornare i Documenti ?"),
                                            QDate(year, 12, 31));
    if (!to)
        return -1;
    int n = 0;
    try {
        n = fillPrices(all, *from, *to);
    } catch (const std::exception& e) {
        // A database error brings its own text; other exceptions are shown through what(), read as
        // UTF-8.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Prompter::instance().message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())),
                                     Prompter::Kind::Error);
        return -1;
    }
    showMessage(QStringLiteral("Allineamento prezzi Completato"));
    return n;
}

// Chooses a cell's font colour from the row's values; an invalid QColor means the rule has no
// colour to give. Fields not named here fall through to that.
QColor cellColour(const QString& field, const RowValues& row) {
    if (field == QLatin1String("AZIONE")) {
        const QString a = row(QStringLiteral("AZIONE")).toString();
        // The comparison is exact: "+ CARICO" is green, any other text that is not blank is red.
        if (a == QLatin1String("+ CARICO"))
            return QColor(Qt::darkGreen);
        return a.trimmed().isEmpty() ? QColor() : QColor(Qt::red);
    }
    // The leading space matters: it finds the supplier types, so "FATTURA FOR" is red and
    // "FATTURA" dark green.
    if (field == QLatin1String("TIPO_DOC"))
        return row(QStringLiteral("TIPO_DOC")).toString().contains(QLatin1String(" FOR")) ? QColor(Qt::red)
                                                                                          : QColor(Qt::darkGreen);
    if (field == QLatin1String("TIPO")) {
        const QString t = row(QStringLiteral("TIPO")).toString();
        if (t.contains(QLatin1String("FERTI")))
            return QColor(Qt::darkGreen);
        if (t.contains(QLatin1String("FITO")))
            return QColor(Qt::red);
        return {};
    }
    if (field == QLatin1String("NOME_AZ")) {
        const QString name = row(QStringLiteral("COLORE")).toString();
        const QColor c = colorFromName(name);
        // A company whose colour name cannot be resolved, or is clWindowText in any letter case,
        // is written in white.
        return c.isValid() && name.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) != 0 ? c
                                                                                                    : QColor(Qt::white);
    }
    return {};
}

GridRule gridRule() { return fontColourRule(cellColour); }

} // namespace orv::products::docs
