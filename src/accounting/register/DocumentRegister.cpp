/*
 * Lists, totals, colours, deletes, mails and exports the documents kept as lines in
 * DOCUMENTI_GEST. documentsSql makes one row per document and adds its paid instalments;
 * readDocuments and documentsQuery both use it and complete the rows with the same residual and
 * equipment functions, so list and grid agree. Totals, cell colours and export work on such
 * completed rows. Deleting and mailing start from one row and find the document by its internal
 * number within the current account. Deleting is refused once INVIATO_XML is set, while mailing
 * sets INVIATO_PDF only after the mail was sent.
 */
#include "DocumentRegister.h"
#include "accounting/SignedFigure.h"

#include "accounting/DocumentPrint.h"
#include "accounting/einvoice/EInvoiceSending.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/net/MailComposer.h"

#include <QDir>
#include <memory>
#include <QLineEdit>
#include <QTextEdit>

namespace orv::accounting {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The header columns the lines of one document share.
const char* const kHeader[] = {"AZIENDA", "ANNO", "TIPO_DOC", "NUMERO_DOC", "SESSIONALE", "NR_DOC_FINALE",
                               "NUMERO_DOC_INTERNO", "DATA_DOC", "CAUSALE", "PAGAMENTO", "TOTALE_IMPONIBILE_DOC",
                               "TOTALE_IMPOSTA_DOC", "TOTALE_DOCUMENTO", "INVIATO_PDF", "INVIATO_XML", "NOTE",
                               "CLI_FOR"};

// Adds one bind per type and returns the placeholders for an IN: four types with prefix T give
// :T0, :T1, :T2, :T3. Two lists in one statement need different prefixes, or one would overwrite
// the other's binds.
QString typeList(const QStringList& types, const QString& prefix, QVariantMap& binds) {
    QStringList names;
    for (int i = 0; i < types.size(); ++i) {
        const QString n = prefix + QString::number(i);
        names << QLatin1Char(':') + n;
        binds.insert(n, types[i]);
    }
    return names.join(QStringLiteral(", "));
}

QString dateText(const QVariant& v) {
    if (v.isNull())
        return {};
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString moneyText(const QVariant& v) { return db::figure(v).shown(2); }


} // namespace

// The order matters: accountingTypes takes the first four, so a new type that has no payments must
// go after NOTA CREDITO FOR.
QStringList registerTypes() {
    return {L("FATTURA"), L("FATTURA FOR"), L("NOTA CREDITO"), L("NOTA CREDITO FOR"), L("DDT"),
            L("DDT FOR"), L("PROFORMA"),    L("CARICO MAG"),   L("SCARICO MAG"),      L("CHIUSURA LAVORI")};
}

QStringList accountingTypes() { return registerTypes().mid(0, 4); }

// Statement and binds belong together: a filter that is set adds both its condition and its bind,
// an unset one neither. The inner select picks and groups the lines, the outer one reads the
// header through the lowest line ID. Company and customer/supplier are inner joins, so a document
// whose record is missing in either table is not listed. The paid sum is a left join, so an unpaid
// document stays, with a null TOT_PAGATO.
QString documentsSql(const DocumentFilter& f, QVariantMap& binds) {
    binds.insert(L("ACCOUNT"), accountUtente());
    // The lines are grouped by their document alone (its internal number),
    // and the header is read once per document from its first line.
    QStringList shown{L("h.ACCOUNT")};
    for (const char* c : kHeader)
        shown << QStringLiteral("h.") + QString::fromLatin1(c);
    shown << L("az.NOME_BREVE AS NOME_AZ") << L("az.COLORE") << L("az.PARTITA_IVA") << L("cf.NOME_BREVE AS NOME_CLIFOR");
    // Paid only for invoices and credit notes, the paid instalments summed
    // by document in one read joined to the list; the residual and the
    // equipment flag are made from the row as it is read
    // (completeDocumentRow), not by the engine over a select of the select.
    shown << L("CASE WHEN h.TIPO_DOC IN (") + typeList(accountingTypes(), L("P"), binds) +
                 L(") THEN pg.PAGATO END AS TOT_PAGATO");

    // CON_ATR is 1 when at least one selected line of the document has equipment, else 0.
    QString inner = L("SELECT MIN(a.ID) AS ID_TESTA, MAX(CASE WHEN a.ATTREZZATURA IS NULL THEN 0 ELSE 1 END) AS CON_ATR"
                      " FROM DOCUMENTI_GEST a WHERE a.ACCOUNT = :ACCOUNT");
    const QString tipo = f.tipoDoc.trimmed();
    // A chosen type wins over tuttiDocumenti; without one, the flag decides between the ten
    // register types and the four accounting ones.
    if (!tipo.isEmpty()) {
        inner += L(" AND a.TIPO_DOC = :TIPO_DOC");
        binds.insert(L("TIPO_DOC"), tipo);
    } else {
        inner += L(" AND a.TIPO_DOC IN (") +
                 typeList(f.tuttiDocumenti ? registerTypes() : accountingTypes(), L("T"), binds) + L(")");
    }
    if (!f.azienda.isNull()) {
        inner += L(" AND a.AZIENDA = :AZIENDA");
        binds.insert(L("AZIENDA"), f.azienda);
    }
    if (!f.causale.isNull()) {
        inner += L(" AND a.CAUSALE = :CAUSALE");
        binds.insert(L("CAUSALE"), f.causale);
    }
    if (!f.cliFor.isNull()) {
        inner += L(" AND a.CLI_FOR = :CLI_FOR");
        binds.insert(L("CLI_FOR"), f.cliFor);
    }
    inner += L(" AND a.DATA_DOC >= :DA_DATA AND a.DATA_DOC <= :A_DATA");
    binds.insert(L("DA_DATA"), f.da);
    binds.insert(L("A_DATA"), f.a);
    inner += L(" GROUP BY a.NUMERO_DOC_INTERNO");
    // Documents that tie on date, company, type and final number (two
    // suppliers' invoices of the same number and day) come by their internal
    // number, one row per document: the grid, its print and its export keep
    // one order from one load to the next.
    return QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) + L(", g.CON_ATR FROM (") + inner +
           L(") g JOIN DOCUMENTI_GEST h ON h.ID = g.ID_TESTA AND h.ACCOUNT = :ACCOUNT"
             " JOIN ANACLIFOR cf ON cf.ID = h.CLI_FOR AND cf.ACCOUNT = h.ACCOUNT"
             " JOIN AZIENDA az ON az.ID = h.AZIENDA AND az.ACCOUNT = h.ACCOUNT"
             " LEFT JOIN (SELECT s.NUMERO_DOC_INTERNO, SUM(s.IMPORTO_RATA) AS PAGATO FROM SCADENZIARIO s"
             " WHERE s.ACCOUNT = :ACCOUNT AND s.DATA_PAGAMENTO IS NOT NULL GROUP BY s.NUMERO_DOC_INTERNO) pg"
             " ON pg.NUMERO_DOC_INTERNO = h.NUMERO_DOC_INTERNO"
             " ORDER BY h.DATA_DOC DESC, h.AZIENDA, h.TIPO_DOC, h.NR_DOC_FINALE, h.NUMERO_DOC_INTERNO");
}

// Null for a type outside the accounting four or a row without a total, so that such a document
// shows no residual instead of a zero.
QVariant documentResidual(const QVariant& tipoDoc, const QVariant& totale, const QVariant& pagato) {
    static const QStringList paying = accountingTypes();
    if (tipoDoc.isNull() || totale.isNull() || !paying.contains(withoutTrailingBlanks(tipoDoc.toString())))
        return QVariant(QMetaType(QMetaType::QString));
    // The engine's difference of two amounts of two decimals, as the data
    // layer reads such a column: its shortest text ("31.5", "0").
    // A figure past what the program computes with gives the exact
    // difference all the same, whole.
    const db::StoredFigure t = db::figure(totale), p = db::figure(pagato);
    // A total of 100.00 less 68.50 paid is 31.50 and comes back as 31.5; a fully paid document
    // gives 0.
    if (t.isRead() && p.isRead())
        return QVariant(Decimal::withoutTrailingZeros((t.value() - p.value()).toString(2)));
    db::FigureTotal r;
    r.add(t);
    r.add(negatedFigure(p));
    return QVariant(r.figure().machine());
}

QVariant documentEquipmentFlag(const QVariant& conAtr) { return QVariant(conAtr.toInt() == 1 ? L("SI") : L("NO")); }

// Runs the statement for one filter and completes the rows in memory. XML_FE is not made here,
// only in documentsQuery, so users of these rows cannot count on it.
QList<QVariantMap> readDocuments(const DocumentFilter& f) {
    QVariantMap binds;
    const QString sql = documentsSql(f, binds);
    QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, binds);
    for (QVariantMap& r : rows) {
        r.insert(L("TOT_RESIDUO"), documentResidual(r.value(L("TIPO_DOC")), r.value(L("TOTALE_DOCUMENTO")),
                                                    r.value(L("TOT_PAGATO"))));
        r.insert(L("ATR"), documentEquipmentFlag(r.value(L("CON_ATR"))));
    }
    return rows;
}

// The same statement as a named query. The filter here only gives it a valid first text, every
// register type on today's date, and its binds are dropped with the local map.
NamedQueryDef documentsQuery() {
    NamedQueryDef d;
    d.name = L("SQLDoc");
    QVariantMap binds;   // bound by the tab at every filter
    d.sql = documentsSql(DocumentFilter{{}, true, {}, {}, {}, Clock::today(), Clock::today()}, binds);
    d.keyField = L("NUMERO_DOC_INTERNO");
    d.rowset = 0;   // every row at once: the totals cover the whole result
    // These names are not columns of the statement; the function from prepareCompute fills them
    // record by record.
    d.computedFields = {L("TOT_RESIDUO"), L("ATR"), L("XML_FE")};
    // A call makes a new states object and a new position table. The returned function holds them
    // by shared pointer because it outlives this call and its copies must see the same table. The
    // positions fit one column layout, so they must not be carried over to another query.
    d.prepareCompute = [] {
        auto states = std::make_shared<einvoice::EInvoiceStates>();
        // Every row of a read has the same columns: each is looked for by
        // name once.
        auto at = std::make_shared<QHash<QString, int>>();
        return std::function<void(QSqlRecord&)>([states, at](QSqlRecord& rec) {
            const auto column = [&](const QString& f) {
                // The first record fills the table, later ones only look up. A name the record
                // lacks is kept as -1, which Qt reads as an invalid value.
                auto it = at->constFind(f);
                if (it == at->constEnd())
                    it = at->insert(f, rec.indexOf(f));
                return *it;
            };
            static const QString xml = L("XML_FE"), residuo = L("TOT_RESIDUO"), atr = L("ATR"), tipo = L("TIPO_DOC"),
                                 totale = L("TOTALE_DOCUMENTO"), pagato = L("TOT_PAGATO"), conAtr = L("CON_ATR");
            rec.setValue(column(residuo),
                         documentResidual(rec.value(column(tipo)), rec.value(column(totale)), rec.value(column(pagato))));
            rec.setValue(column(atr), documentEquipmentFlag(rec.value(column(conAtr))));
            rec.setValue(column(xml), states->stateOf([&](const QString& f) { return rec.value(column(f)); }));
        });
    };
    return d;
}

namespace {

// The totals of n rows whose values value(row, field) gives.
template <class Value>
DocumentTotals totalsOf(int n, const Value& value) {
    // One loop serves both overloads below, so list and query cannot total differently. The rows
    // must already be completed, since TOT_RESIDUO does not come from the database. Figures are
    // added as they stand, with no sign turned for credit notes or supplier documents.
    DocumentTotals t;
    t.documenti = n;
    for (int r = 0; r < n; ++r) {
        t.imponibile.add(db::figure(value(r, QStringLiteral("TOTALE_IMPONIBILE_DOC"))));
        t.imposta.add(db::figure(value(r, QStringLiteral("TOTALE_IMPOSTA_DOC"))));
        t.totale.add(db::figure(value(r, QStringLiteral("TOTALE_DOCUMENTO"))));
        t.pagato.add(db::figure(value(r, QStringLiteral("TOT_PAGATO"))));
        t.residuo.add(db::figure(value(r, QStringLiteral("TOT_RESIDUO"))));
    }
    return t;
}

} // namespace

DocumentTotals documentTotals(const QList<QVariantMap>& rows) {
    return totalsOf(int(rows.size()), [&rows](int r, const QString& f) { return rows[r].value(f); });
}

DocumentTotals documentTotals(const NamedQuery& q) {
    // Record 0 gives the column positions, so a query without rows has to leave before it is read.
    if (q.isEmpty())
        return {};
    QHash<QString, int> at;   // the columns' positions, found once
    const QSqlRecord& first = q.record(0);
    return totalsOf(q.count(), [&](int r, const QString& f) {
        auto it = at.find(f);
        if (it == at.end())
            it = at.insert(f, first.indexOf(f));
        return q.record(r).value(*it);
    });
}

// Asked for every cell the grid draws: the field and values are compared with
// the literals as they stand, no text made for each comparison.
QColor documentCellColour(const QString& field, const std::function<QVariant(const QString&)>& row) {
    // The row comes as a function from field name to value, so only the fields a cell needs are
    // read. White is the answer for a field without a rule.
    const QColor red(255, 0, 0), green(0, 128, 0), yellow(255, 255, 0), white(255, 255, 255);
    // The company's name takes the company's own colour; an empty one, clWindowText or a name that
    // cannot be read falls back to white.
    if (field == QLatin1String("NOME_AZ")) {
        const QString c = row(QStringLiteral("COLORE")).toString().trimmed();
        if (c.isEmpty() || c == QLatin1String("clWindowText"))
            return white;
        bool ok = false;
        const QColor named = colorFromName(c, &ok);
        return ok && named.isValid() ? named : white;
    }
    if (field == QLatin1String("TOT_PAGATO"))
        return green;
    // What is still to pay is red: 31.5 is red, while 0 and a negative residual after an
    // overpayment are green.
    if (field == QLatin1String("TOT_RESIDUO")) {
        const QVariant v = row(QStringLiteral("TOT_RESIDUO"));
        return db::figure(v).sign() > 0 ? red : green;
    }
    if (field == QLatin1String("ATR"))
        return row(QStringLiteral("ATR")).toString() == QLatin1String("NO") ? red : green;
    // Green marks what is in the company's favour, its own invoice and a supplier's credit note;
    // red marks the two opposite ones. Other types, such as DDT or PROFORMA, are yellow.
    if (field == QLatin1String("TIPO_DOC") || field == QLatin1String("TOTALE_DOCUMENTO")) {
        const QString t = row(QStringLiteral("TIPO_DOC")).toString().trimmed();
        if (t == QLatin1String("FATTURA") || t == QLatin1String("NOTA CREDITO FOR"))
            return green;
        if (t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO"))
            return red;
        return yellow;
    }
    return white;
}

QString sentToAgencyText() { return L("Documento già inviato \nall'AGENZIA delle ENTRATE."); }

// Only builds the question. The consequences it lists describe deleteDocument, so a change there
// needs a change here.
QString askDeleteDocumentText(const QVariantMap& row) {
    auto v = [&](const char* f) { return row.value(QString::fromLatin1(f)); };
    QString s = L("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO") + QString(8, QLatin1Char(' ')) + L("\n\n");
    s += L("\tTipo   \t") + v("TIPO_DOC").toString() + L("\n");
    s += L("\tNumero \t") + v("NUMERO_DOC").toString() + L("\n");
    s += L("\tData   \t") + dateText(v("DATA_DOC")) + L("\n");
    s += L("\tCli-For\t") + v("NOME_CLIFOR").toString() + L("\n");
    s += L("\tAzienda\t") + v("NOME_AZ").toString() + L(" ?\n");
    s += L("\n*** VERRANNO RIALLINEATI  ANCHE ***\n\n");
    s += L("\t - Scadenze\n\t - Importazione da Terzisti\n\t - Importazioni da APP\n");
    s += L("\n*** NOTA ***\nI costi di Lavorazione TERZISTI saranno\nRESI DISPONIBILI per una NUOVA FATTURAZIONE\n");
    return s;
}

// Returns the number of document lines deleted, 0 for an empty number or when none was found. A
// database error is not caught here; eliminaDocumento shows it.
int deleteDocument(const QString& nDocInterno) {
    const QString n = nDocInterno.trimmed();
    if (n.isEmpty())
        return 0;
    bool numeric = false;
    // NDOC_INT_TER is matched by the number as an integer, the other tables by its text. For an
    // internal number that is not numeric, the step on the works is skipped.
    const qint64 number = n.toLongLong(&numeric);
    int lines = 0;
    runInUnit([&] {
        DBData& db = DBData::instance();
        const QVariantMap byDoc{{L("ACCOUNT"), accountUtente()}, {L("N"), n}};
        // The lines go first because their count decides the rest: instalments, works and events
        // are touched only when some were deleted.
        lines = db.writeCount(DbRole::Main,
                              L("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"), byDoc);
        // A document no longer there (or another account's): nothing else is touched.
        if (lines == 0)
            return;
        db.write(DbRole::Main, L("DELETE FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"), byDoc);
        if (numeric) {
            // The works billed into the document become billable again.
            const QVariantMap byTer{{L("ACCOUNT"), accountUtente()}, {L("N"), number}};
            for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI", "TRATTAMENTI"})
                db.write(DbRole::Main,
                         QStringLiteral("UPDATE ") + QString::fromLatin1(table) +
                             L(" SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :N"),
                         byTer);
        }
        events::releaseDocument(n);
    });
    return lines;
}

QString nothingDeletedText() {
    return L("Nessun documento eliminato: il documento non esiste più (forse è stato eliminato da un'altra "
             "postazione).");
}

// The deletion as the user meets it: refuses a document already sent, asks, then deletes. True
// only when at least one line went.
bool eliminaDocumento(const QVariantMap& row) {
    if (!row.value(L("INVIATO_XML")).isNull()) {
        Prompter::instance().message(sentToAgencyText(), Prompter::Kind::Warning);
        return false;
    }
    const QString n = row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed();
    if (n.isEmpty())
        return false;
    if (!Prompter::instance().question(askDeleteDocumentText(row)))
        return false;
    try {
        // The row on screen may be older than the table, so a document deleted elsewhere gives 0
        // lines here and no database error.
        if (deleteDocument(n) == 0) {
            Prompter::instance().message(nothingDeletedText(), Prompter::Kind::Warning);
            return false;
        }
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Gathers addresses, texts and attachment path without printing or sending. A company that is not
// found gives an empty map, and so an empty sender and name, not an error.
DocumentMail documentMail(const QVariantMap& row) {
    DBData& db = DBData::instance();
    const QVariantMap company = db.readRows(DbRole::Main, L("SELECT EMAIL, NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                            {{L("ACCOUNT"), accountUtente()}, {L("ID"), row.value(L("AZIENDA"))}})
                                    .value(0);
    const QVariant partyMail = db.scalar(DbRole::Main, L("SELECT EMAIL FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                         {{L("ACCOUNT"), accountUtente()}, {L("ID"), row.value(L("CLI_FOR"))}});
    const QString tipo = row.value(L("TIPO_DOC")).toString();
    const QString numero = row.value(L("NUMERO_DOC")).toString();
    const QString data = dateText(row.value(L("DATA_DOC")));
    DocumentMail m;
    m.from = company.value(L("EMAIL")).toString().trimmed();
    m.to = partyMail.toString().trimmed();
    m.subject = tipo + L(" PDF di cortesia ") + L(" n. ") + numero + L(" del ") + data + L(" Fornitore ") +
                company.value(L("NOME")).toString();
    m.body = L("Buongiorno,\n\nIn allegato la ") + tipo + L(" di cortesia n. ") + numero + L(" del ") + data + L(".\n\n");
    // The e-invoice is named only when it has gone to the agency.
    if (!row.value(L("INVIATO_XML")).isNull())
        m.body += L("Il file XML della fattura elettronica è già stato inoltrato all'Agenzia delle Entrate\n\n"
                    "che provvederà a consegnarvelo entro 5 giorni\n\n");
    m.body += L("Cordiali Saluti");
    // The name holds only the account number, so all documents of an account share one path. The
    // PDF must be printed right before the mail is shown, as mailDocumento does, or the mail could
    // carry another document.
    m.attachment = QDir(tmpFolder()).filePath(L("(") + QString::number(accountUtente()) + L(") - fattura di Cortesia.pdf"));
    return m;
}

QString askMailAgainText(const QVariantMap& row) {
    return L("IL DOCUMENTO  \n\n\tTipo Documento\t") + row.value(L("TIPO_DOC")).toString() + L("\n\tN. Documento  \t") +
           row.value(L("NUMERO_DOC")).toString() + L("\n\tData          \t") + dateText(row.value(L("DATA_DOC"))) +
           L("\n\nE' GIA' STATO INVIATO\n\nVUOI INVIARLO COMUNQUE?");
}

// The order is fixed: texts, then the PDF at the path they name, then the mail, then the mark in
// the table. A refusal at one step leaves the later ones undone. When show is given, it replaces
// the mail dialog and its answer decides whether the mail counts as sent.
bool mailDocumento(const QVariantMap& row, QWidget* owner, const std::function<bool(const DocumentMail&)>& show) {
    Prompter& p = Prompter::instance();
    if (row.isEmpty()) {
        p.message(L("Invio Impossibile :\n\n- Nessun Documento Rilevato\n"), Prompter::Kind::Warning);
        return false;
    }
    const QString n = row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed();
    if (n.isEmpty())
        return false;
    if (!row.value(L("INVIATO_PDF")).isNull() && !p.question(askMailAgainText(row)))
        return false;
    DocumentMail m;
    try {
        m = documentMail(row);
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    if (!PrintDocGest(n, QString(), m.attachment, false, false, owner))
        return false;
    bool sent = false;
    if (show) {
        sent = show(m);
    } else {
        sent = MailDialog::compose(owner, m.from, m.to, m.subject, m.body, m.attachment);
    }
    if (!sent)
        return false;
    // The mail has already gone, so false from here means that the mark was not written, not that
    // nothing was sent. The update goes by internal number and marks all the document's lines,
    // with today's date at midnight.
    try {
        runInUnit([&] {
            DBData::instance().write(
                DbRole::Main,
                L("UPDATE DOCUMENTI_GEST SET INVIATO_PDF = :OGGI WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                {{L("ACCOUNT"), accountUtente()}, {L("N"), n}, {L("OGGI"), QDateTime(Clock::today(), QTime(0, 0))}});
        });
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Without a customer/supplier name the file name starts with Tutti_Cli_For_. The dates are written
// with dots because a slash would be read as a folder.
QString exportFileName(const QString& cliForName, const QDate& da, const QDate& a) {
    const QString who = cliForName.trimmed().isEmpty() ? L("Tutti_Cli_For_") : cliForName.trimmed() + L("_");
    return who + da.toString(L("dd.MM.yyyy")) + L("_") + a.toString(L("dd.MM.yyyy")) + L("_");
}

// Writes the rows in the order given and expects them completed, with TOT_RESIDUO and ATR. False
// when there are no rows or when begin or finish answers false.
bool exportDocuments(const QList<QVariantMap>& rows, const QString& cliForName, const QDate& da, const QDate& a,
                     const std::function<void(const QString&)>& progress) {
    if (rows.isEmpty()) {
        Prompter::instance().message(L("Nessun Record Trovato"));
        return false;
    }
    CsvExport out(exportFileName(cliForName, da, a));
    if (!out.begin())
        return false;
    // The sixteen headings and the sixteen values of writeRow below match by position only, so a
    // column added or moved in one must be added or moved in the other.
    out.writeLine(L("AZIENDA CHE;AZIENDA DOVE;TIPO DOC;N. DOC;SESSIONALE;NR DOC FINALE;DATA DOC;IMPONIBILE;"
                    "IMPOSTA;TOT. DOCUMENTO;INVIATO PDF;INVIATO XML;TOT. PAGATO;TOT_RESIDUO;NOTE;ATR"));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        auto t = [&](const char* f) { return r.value(QString::fromLatin1(f)).toString(); };
        auto m = [&](const char* f) { return moneyText(r.value(QString::fromLatin1(f))); };
        auto d = [&](const char* f) { return dateText(r.value(QString::fromLatin1(f))); };
        out.writeRow({t("NOME_AZ"), t("NOME_CLIFOR"), t("TIPO_DOC"), t("NUMERO_DOC"), t("SESSIONALE"),
                      t("NR_DOC_FINALE"), d("DATA_DOC"), m("TOTALE_IMPONIBILE_DOC"), m("TOTALE_IMPOSTA_DOC"),
                      m("TOTALE_DOCUMENTO"), d("INVIATO_PDF"), d("INVIATO_XML"), m("TOT_PAGATO"), m("TOT_RESIDUO"),
                      t("NOTE"), t("ATR")});
        if (progress)
            progress(CsvExport::progressText(i + 1, rows.size()));
    }
    if (progress)
        progress(L("...."));
    return out.finish();
}

} // namespace orv::accounting
