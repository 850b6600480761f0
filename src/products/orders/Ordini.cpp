/*
 * Lists, prints, deletes and mails supplier orders, working on the lines stored in DOCUMENTI_GEST.
 * A filter becomes SQL text with its binds, the query yields one list row per order line, and the
 * actions take such a row. Printing, deleting and marking as sent go from the row's internal
 * number to the whole order, so any line of an order serves equally well. Mailing builds on
 * printing: the PDF has to be written before the mail is composed, and the lines are marked only
 * once the mail counts as sent.
 */
#include "products/orders/Ordini.h"

#include "products/orders/OrdineFitoFertiLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/net/MailComposer.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextEdit>

namespace orv::products {

namespace {

// Selects every line of one order, for both the deletion and the sent mark. The type condition
// keeps lines of another document type with the same internal number out of reach.
Where orderRows(const QString& nDocInterno) {
    return Where().eq(QStringLiteral("TIPO_DOC"), kTipoOrdine).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno);
}

// Hands the print to the opener registered for documents, so this code depends only on its id and
// argument names. True comes back only when the opener answers Accepted; a missing opener is told
// to the user and gives false, which stops mailOrdine before it composes anything.
bool printDocument(const QString& nDocInterno, bool anteprima, const QString& pdf, QWidget* owner) {
    const QString id = QString::fromLatin1(openers::kPrintDocGest);
    if (!AreaRegistry::current().hasOpener(id)) {
        Prompter::instance().message(QStringLiteral("La stampa dei documenti non è disponibile."));
        return false;
    }
    OpenRequest r;
    r.owner = owner;
    r.args = {{QStringLiteral("nDocInterno"), nDocInterno},
              {QStringLiteral("anteprima"), anteprima},
              {QStringLiteral("verifica"), false}};
    // The file name is passed only when there is one: stampaOrdine leaves it out, mailOrdine gives
    // the attachment's path.
    if (!pdf.isEmpty())
        r.args.insert(QStringLiteral("nomefile"), pdf);
    return AreaRegistry::current().open(id, r) == QDialog::Accepted;
}

// A list as the platform's comma text: a name with a blank, a comma or a
// quote is set between double quotes.
QString commaText(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) {
        // Quotes inside a name are doubled before the outer pair is added, so they can't be taken
        // for the closing one. The names Rossi and La "Vigna" give Rossi,"La ""Vigna""".
        if (n.contains(QLatin1Char(' ')) || n.contains(QLatin1Char(',')) || n.contains(QLatin1Char('"')))
            out << QLatin1Char('"') + QString(n).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
        else
            out << n;
    }
    return out.join(QLatin1Char(','));
}

} // namespace

// Puts plant-protection products and fertilisers in one list, sorted by name across both.
// Fertiliser keys are shifted by 10000, so fertiliser 25 has key 10025, and the suffix in the name
// tells the two kinds apart. ordiniStatement relies on both the shift and the suffixes, so they
// must change together.
QList<ProductKey> prodottiOrdini() {
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, DESCRIZIONE || ' (FI)' AS NOME FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                       "UNION ALL SELECT ID + 10000, DESCRIZIONE || ' (FE)' FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT "
                       "ORDER BY 2"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<ProductKey> out;
    while (q.next())
        out << ProductKey{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// Builds the statement without running it; each optional filter adds its condition together with
// its bind. The column order is a contract with ordini, which reads by position. The inner joins
// leave out a line whose company, supplier or causale isn't found under the same account, while
// the product joins are outer, so a line without a product still appears. Both ends of the date
// range are included.
OrdiniStatement ordiniStatement(const OrdiniFilter& f) {
    QString sql = QStringLiteral(
        "SELECT D.ID, D.NUMERO_DOC_INTERNO, D.TIPO_DOC, D.RIFERIMENTO, D.NUMERO_DOC, D.DATA_DOC, D.AZIENDA, "
        "AZ.NOME_BREVE, AZ.EMAIL, C.DENOMINAZIONE, C.EMAIL, COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE), D.UM, D.NOTE, "
        "AZ.COLORE, D.QUANTITA_ART, D.INVIATO_PDF "
        "FROM DOCUMENTI_GEST D "
        "JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = D.ACCOUNT "
        "JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN PAGAMENTI PG ON PG.ID = D.PAGAMENTO AND PG.ACCOUNT = D.ACCOUNT "
        "JOIN CAUSALI CA ON CA.ID = D.CAUSALE AND CA.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = D.ACCOUNT "
        "WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC = :T AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :A");
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("T"), kTipoOrdine},
                  {QStringLiteral("DA"), f.da},
                  {QStringLiteral("A"), f.a}};
    if (f.azienda) {
        sql += QStringLiteral(" AND D.AZIENDA = :AZ");
        b.insert(QStringLiteral("AZ"), *f.azienda);
    }
    // The kind is taken from the suffix in the chosen text, not from the size of the key. Key
    // 10025 with "(FE)" looks for D.FERTI = 25, while with "(FI)" the key is used as it is. A text
    // with neither suffix adds no product condition.
    if (f.prodottoKey) {
        if (f.prodottoText.contains(QLatin1String("(FI)"))) {
            sql += QStringLiteral(" AND D.FITO = :PR");
            b.insert(QStringLiteral("PR"), *f.prodottoKey);
        } else if (f.prodottoText.contains(QLatin1String("(FE)"))) {
            sql += QStringLiteral(" AND D.FERTI = :PR");
            b.insert(QStringLiteral("PR"), *f.prodottoKey - 10000);
        }
    }
    if (f.fornitore) {
        sql += QStringLiteral(" AND D.CLI_FOR = :CF");
        b.insert(QStringLiteral("CF"), *f.fornitore);
    }
    // A line counts as sent when INVIATO_PDF holds a date, which mailOrdine writes. Any other
    // filter value adds no condition and lists both kinds.
    if (f.inviati == OrdiniFilter::Inviati::Inviati)
        sql += QStringLiteral(" AND D.INVIATO_PDF IS NOT NULL");
    else if (f.inviati == OrdiniFilter::Inviati::NonInviati)
        sql += QStringLiteral(" AND D.INVIATO_PDF IS NULL");
    sql += QStringLiteral(" ORDER BY D.AZIENDA, D.NUMERO_DOC, D.ID");
    return {sql, b};
}

QList<OrderListRow> ordini(const OrdiniFilter& f) {
    const OrdiniStatement st = ordiniStatement(f);
    QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
    QList<OrderListRow> out;
    while (q.next()) {
        // The indexes follow the SELECT list of ordiniStatement: a column inserted there shifts
        // every index after it. Index 11 is the product name, whichever of the two tables it came
        // from.
        OrderListRow r;
        r.id = q.value(0).toLongLong();
        r.nDocInterno = q.value(1).toString();
        r.tipoDoc = q.value(2).toString();
        r.riferimento = q.value(3).toString();
        r.numeroDoc = q.value(4).toInt();
        r.dataDoc = q.value(5).toDate();
        r.azienda = q.value(6).toLongLong();
        r.nomeBreveAz = q.value(7).toString();
        r.emailAzi = q.value(8).toString();
        r.nomeCliFor = q.value(9).toString();
        r.emailCliFor = q.value(10).toString();
        r.nomeProdotto = q.value(11).toString();
        r.um = q.value(12).toString();
        r.note = q.value(13).toString();
        r.colore = q.value(14).toString();
        r.qta = db::figureFor(q, 15);
        // A NULL here gives an invalid date-time, which stampaRiepilogoOrdini tests to tell unsent
        // lines.
        r.inviato = q.value(16).toDateTime();
        out << r;
    }
    return out;
}

// A null row stands for an empty list and is answered with a message instead of a print.
bool stampaOrdine(const OrderListRow* row, QWidget* owner) {
    if (!row) {
        Prompter::instance().message(QStringLiteral("Nessun Ordine Inserito"));
        return false;
    }
    return printDocument(row->nDocInterno, true, QString(), owner);
}

bool stampaRiepilogoOrdini(const QList<OrderListRow>& rows, QWidget* owner) {
    if (rows.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
        return false;
    }
    // Builds the summary from the rows already in memory, without querying again, so it shows what
    // the caller passes, in that order.
    auto data = std::make_shared<reports::MemoryRows>(
        QStringList{QStringLiteral("NOME_BREVE_AZ"), QStringLiteral("DATA_DOC"), QStringLiteral("NUMERO_DOC"),
                    QStringLiteral("NOME_CLIFOR"), QStringLiteral("NOME_PRODOTTO"), QStringLiteral("UM"),
                    QStringLiteral("QUANTITA_ART"), QStringLiteral("INVIATO_PDF"), QStringLiteral("NOTE"),
                    QStringLiteral("NUMERO_DOC_INTERNO")});
    // Values go in the order of the column names above. An unsent line gets an empty value in
    // INVIATO_PDF, and a sent one only the day.
    for (const OrderListRow& r : rows)
        data->addRow(QVariantList{r.nomeBreveAz, r.dataDoc, r.numeroDoc, r.nomeCliFor, r.nomeProdotto, r.um,
                                  r.qta.toVariant(), r.inviato.isValid() ? QVariant(r.inviato.date()) : QVariant(),
                                  r.note, r.nDocInterno});
    reports::ReportModule& m = reports::MDBReport();
    reports::ReportQuery& q = m.query(QStringLiteral("SQLOrdini"));
    q.close();
    q.setRows(data);
    reports::Report& rep = m.report(QStringLiteral("ppOrdini"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(QStringLiteral("OrdineFitofarmaciRiepilogo.rtm"));
    return rep.print(owner);
}

// Deletes all the lines of the order, not just the one passed in. False means either that the user
// declined or that the database refused; only the second shows an error.
bool eliminaOrdine(const OrderListRow& row) {
    const QString q = QStringLiteral("Sei SICURO di voler cancellare  \r\n\r\nTUTTE le MOVIMENTAZIONI di  \r\n\r\nTipo Documento   ") +
                      row.tipoDoc + QStringLiteral("\r\n\r\nNumero           ") + QString::number(row.numeroDoc) +
                      QStringLiteral("\r\n\r\nData             ") + row.dataDoc.toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral(" ?");
    if (!Prompter::instance().question(q))
        return false;
    try {
        runInUnit([&] { deleteWhere(QStringLiteral("DOCUMENTI_GEST"), orderRows(row.nDocInterno)); });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// The name depends on the account alone, as in "(12) - Ordine Prodotti.pdf" for account 12, so
// each order mailed by an account uses the same path as the one before.
QString orderPdfPath() {
    return QDir(tmpFolder()).filePath(QStringLiteral("(") + QString::number(accountUtente()) +
                                      QStringLiteral(") - Ordine Prodotti.pdf"));
}

OrderMail orderMail(const OrderListRow& row) {
    QStringList names;
    // Collects the companies by document number, type and reference rather than by internal
    // number, so the mail can name several. DISTINCT is needed because a company would otherwise
    // return once per order line.
    getFieldsWhereToSL(QStringLiteral("DISTINCT AZ.NOME_BREVE"), QStringLiteral("DOCUMENTI_GEST D, AZIENDA AZ"),
                       Where()
                           .eqColumn(QStringLiteral("AZ.ID"), QStringLiteral("D.AZIENDA"))
                           .eq(QStringLiteral("D.NUMERO_DOC"), row.numeroDoc)
                           .eq(QStringLiteral("D.TIPO_DOC"), row.tipoDoc)
                           .eq(QStringLiteral("D.RIFERIMENTO"), row.riferimento)
                           .orderBy(QStringLiteral("AZ.NOME_BREVE")),
                       names);
    const QString per = commaText(names);
    const QString numero = QString::number(row.numeroDoc);
    const QString data = row.dataDoc.toString(QStringLiteral("dd/MM/yyyy"));
    OrderMail m;
    m.from = row.emailAzi.trimmed();
    m.to = row.emailCliFor.trimmed();
    m.subject = QStringLiteral("Ordine Prodotti  n. ") + numero + QStringLiteral(" data ") + data +
                QStringLiteral(" Per ") + per;
    m.body = QStringLiteral(" In allegato troverete il Nostro Ordine Prodotti  n. ") + numero +
             QStringLiteral("\n\n data ") + data + QStringLiteral("\n\n Per ") + per +
             QStringLiteral("\n\n Cordiali Saluti");
    m.attachment = orderPdfPath();
    return m;
}

bool mailOrdine(const OrderListRow& row, QWidget* owner, const std::function<bool(const OrderMail&)>& show) {
    const OrderMail m = orderMail(row);
    // The folder must exist before the print writes the PDF into it.
    QDir().mkpath(QFileInfo(m.attachment).absolutePath());
    if (!printDocument(row.nDocInterno, false, m.attachment, owner))
        return false;
    bool sent = false;
    // A caller can supply its own way of showing the mail; without one the mail dialog opens.
    // Either way the result decides whether the order is marked.
    if (show) {
        sent = show(m);
    } else {
        sent = MailDialog::compose(owner, m.from, m.to, m.subject, m.body, m.attachment);
    }
    if (!sent)
        return false;
    // Stamps every line of the order with today's date at midnight, replacing the date of an
    // earlier sending. This runs after the mail step, so a false from here concerns the mark and
    // not the mail.
    try {
        runInUnit([&] {
            updateWhere(QStringLiteral("DOCUMENTI_GEST"), {{QStringLiteral("INVIATO_PDF"), QDateTime(Clock::today(), QTime(0, 0))}},
                        orderRows(row.nDocInterno));
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv::products
