/*
 * Prints one document, or all those of the account, by preview, PDF or both. PrintDocGest gathers
 * due dates, VAT summary, logos and template, passes the texts and picture paths as parameters of
 * a single statement, and so finds them repeated on every row it reads. completeRows then rebuilds
 * the rows with the figures in paper form and extra columns, and previewAndWritePdf produces the
 * output. The query and the report are fetched by fixed names from the report module, so each run
 * must set SQL, parameters, rows and layout anew, in that order.
 */
#include "DocumentPrint.h"

#include "base/Installation.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/pictures/Images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::accounting {

using reports::MemoryRows;

namespace {

const QString kDocReport = QStringLiteral("ppDocGest");
const QString kDocQuery = QStringLiteral("SQLDocGest");

// Supplier documents print as received, on their own layout and without logos.
bool isSupplierLayoutType(const QString& tipoDoc) {
    // Types are compared whole, so a new supplier type takes this layout only once it is listed
    // here.
    static const QStringList types = {QStringLiteral("FATTURA FOR"), QStringLiteral("DDT FOR"),
                                      QStringLiteral("CARICO MAG"), QStringLiteral("NOTA CREDITO FOR")};
    return types.contains(tipoDoc);
}

QString programPicture(const QString& name) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

// Accounts whose documents carry the second logo: a list of account numbers
// in the settings file, matched as whole elements.
bool accountHasSecondLogo(int account) {
    const QString list = Installation::hasCurrent()
                             ? Installation::current().text(QStringLiteral("Documenti/AccountLogoFSC"),
                                                            QStringLiteral("100,1006"))
                             : QStringLiteral("100,1006");
    // Account 100 matches the element "100" but not "1006", which a plain text search in the list
    // would also accept. Spaces around an element are ignored.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.trimmed() == QString::number(account))
            return true;
    return false;
}

// The rate as the summary writes it: two digits for whole rates ("22",
// "04"), the Italian decimals otherwise ("7,65").
QString rateText(const Decimal& rate) {
    if (rate == rate.rounded(0))
        return QStringLiteral("%1").arg(rate.rounded(0).toString(0).toLongLong(), 2, 10, QLatin1Char('0'));
    // Two decimals with one trailing zero dropped: 7.5 becomes "7,50" and then "7,5", while 7.65
    // stays "7,65".
    QString t = ftosNdec(rate, 2);
    if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}

// A line is named by its exemption only when the rate is zero and an exemption is given. A zero
// rate without one prints as "00%", and a rate above zero prints as a rate even beside an
// exemption.
bool isRateLine(const VatSummaryRow& r) { return !(r.rate == Decimal()) || r.exemption.isEmpty(); }

// Whole percentages carry no leading zero here, so 5 prints as "5" where rateText would write
// "05". A figure that cannot be read is shown in its stored form instead of being computed with.
QString percentText(const QVariant& v) {
    const db::StoredFigure f = db::figure(v);
    if (!f.isRead())
        return f.shown(-1);
    const Decimal d = f.value();
    return d == d.rounded(0) ? ftosNdec(d, 0) : rateText(d);
}

QByteArray pictureBytes(const QString& path) {
    if (path.isEmpty())
        return {};
    QFile f(path);
    // A file that cannot be opened or exceeds 8 MB gives empty bytes, so the document prints
    // without that picture instead of failing.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 8 * 1024 * 1024)
        return {};
    return f.readAll();
}

// A line's quantity on paper in Italian form. Rows stored before every path
// wrote it so keep the quantity as their source wrote it ("4.000", "2.50",
// "1234567.12345678" with a decimal point): such a text, when it is the
// line's quantity, is printed as the form writes it ("4", "2,50"); hours
// "h:mm" and what the form stored print as they are.
QString paperQuantity(const QVariant& qtaStr, const QVariant& quantita) {
    const QString text = qtaStr.toString().trimmed();
    const std::optional<QString> italian = quantityText(text);
    if (!italian || quantita.isNull())
        return qtaStr.toString();
    const db::StoredFigure f = db::figure(quantita);
    if (!f.isRead())
        return qtaStr.toString();
    const Decimal stored = f.value();
    // The stored quantity settles what the point means: "4.000" beside a quantity of 4 is a
    // decimal and prints "4", but beside 4000 the values differ and the text stays as it is. Both
    // sides are rounded alike so that surplus decimals do not make them differ.
    return Decimal::fromString(text).rounded(LineMoney::kQuantityDecimals) == stored.rounded(LineMoney::kQuantityDecimals)
               ? *italian
               : qtaStr.toString();
}

// The unit price a line prints beside its discount: the price it was agreed
// at (PREZZO_PIENO), not the discounted one it keeps (PREZZO_ART), so the
// line reads quantity x price less the discount. A line stored before the
// agreed price was kept shows the undiscounted price that gives its amount,
// as its e-invoice writes it. A line whose figures the program cannot
// compute with prints the price it keeps, whole.
QVariant unitPrice(const MemoryRows& in, int r) {
    const QVariant stored = in.value(r, QStringLiteral("PREZZO_ART"));
    const db::StoredFigure perc = db::figure(in.value(r, QStringLiteral("PERC_SCONTO")));
    if (perc.sign() == 0)
        return stored;
    const QVariant full = in.value(r, QStringLiteral("PREZZO_PIENO"));
    if (!full.isNull())
        return full;
    const db::StoredFigure qty = db::figure(in.value(r, QStringLiteral("QUANTITA_ART")));
    const db::StoredFigure price = db::figure(stored);
    const db::StoredFigure amount = db::figure(in.value(r, QStringLiteral("IMPORTO_ART")));
    // A quantity of zero offers no price to work back from the amount, and a figure that cannot be
    // read offers none either.
    if (qty.sign() == 0 || !qty.isRead() || !perc.isRead() || !price.isRead() || !amount.isRead())
        return stored;
    const InvoiceLine l = InvoiceLine::of(qty.value(), price.value(), perc.value(), amount.value());
    bool ok = false;
    const Decimal unit = Decimal::fromString(l.prezzoUnitario, &ok);
    if (!ok)
        return stored;
    return (qty.sign() < 0 ? -unit : unit).rounded(4).toVariant();
}

// Values that the layouts read beside the statement's columns: the discount
// text in Italian form, the logos' pictures and the VAT summary in columns.
std::shared_ptr<MemoryRows> completeRows(const MemoryRows& in, const QList<VatSummaryRow>& vat) {
    // The four lists get one entry per VAT row and are later joined by line breaks, so the nth
    // line of each column belongs to the same rate. Adding to one list alone would shift the
    // summary.
    QStringList descr, taxable, tax, total;
    for (const VatSummaryRow& r : vat) {
        descr << (isRateLine(r) ? rateText(r.rate) + QStringLiteral("%") : r.exemption);
        taxable << ftos(r.taxable);
        tax << ftos(r.tax);
        total << ftos(r.total);
    }
    const QStringList extra = {QStringLiteral("SCONTO"),          QStringLiteral("PREZZO_UNITARIO"),
                               QStringLiteral("AZ_LOGO"),
                               QStringLiteral("FSC_LOGO"),        QStringLiteral("IVA_DESCRIZIONI"),
                               QStringLiteral("IVA_IMPONIBILI"),  QStringLiteral("IVA_IMPOSTE"),
                               QStringLiteral("IVA_TOTALI")};
    auto out = std::make_shared<MemoryRows>(in.fieldNames() + extra);
    QByteArray logo, second;
    // The picture paths are parameters of the statement and so the same on every row; reading the
    // files once from the first row is enough.
    if (in.rowCount() > 0) {
        logo = pictureBytes(in.value(0, QStringLiteral("AZ_NOME_IMG")).toString());
        second = pictureBytes(in.value(0, QStringLiteral("FSC_IMG")).toString());
    }
    for (int r = 0; r < in.rowCount(); ++r) {
        QVariantList values;
        // QTA_STR is replaced in its own place, which keeps the values aligned with the field
        // names.
        for (const QString& f : in.fieldNames())
            values << (f == QLatin1String("QTA_STR") ? QVariant(paperQuantity(in.value(r, f), in.value(r, QStringLiteral("QUANTITA_ART"))))
                                                     : in.value(r, f));
        const QVariant perc = in.value(r, QStringLiteral("PERC_SCONTO"));
        QString sconto;
        // A discount of 10 reads "SCONTO APPLICATO  10%"; without a percentage the text stays
        // empty, even when a euro discount is stored.
        if (db::figure(perc).sign() != 0) {
            sconto = QStringLiteral("SCONTO APPLICATO  ") + percentText(perc) + QStringLiteral("%");
            // The amount only when a euro discount was given.
            const QVariant euro = in.value(r, QStringLiteral("SCONTO_EURO"));
            if (db::figure(euro).sign() != 0)
                sconto += QStringLiteral("   PER ") + ftos(euro) + QStringLiteral(" €");
        }
        // Values are matched to columns by position, so this order must follow the extra list
        // above. Logos and summary go on every row, which lets any part of a layout read them.
        values << sconto << unitPrice(in, r) << logo << second << descr.join(QLatin1Char('\n')) << taxable.join(QLatin1Char('\n'))
               << tax.join(QLatin1Char('\n')) << total.join(QLatin1Char('\n'));
        out->addRow(values);
    }
    return out;
}

// Writes the PDF (whole or not at all: see ReportEngine::toPdf); a failure
// is told.
bool writePdf(const reports::RenderedReport& rr, const QString& nomefile) {
    QString err;
    if (!reports::ReportEngine::toPdf(rr, nomefile, &err)) {
        Prompter::instance().message(err, Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace

QByteArray documentPictureBytes(const QString& path) { return pictureBytes(path); }

// With a preview, the PDF is written only if print returned true. Without one the file is written
// directly, and with neither preview nor file name the result is true and nothing is produced.
bool previewAndWritePdf(reports::Report& report, QWidget* parent, bool anteprima, const QString& nomefile) {
    bool ok = true;
    if (anteprima)
        ok = report.print(parent);
    if (ok && !nomefile.isEmpty()) {
        // The PDF gets a rendering of its own, so it does not depend on a preview having been
        // made.
        reports::RenderedReport rr;
        try {
            rr = report.render();
        } catch (const reports::LayoutError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            return false;
        }
        ok = writePdf(rr, nomefile);
    }
    return ok;
}

QString getTemplateDoc(const QString& nomeTemplate, const QString& idAzi) {
    return reports::chooseDocumentTemplate(nomeTemplate, accountUtente(), idAzi.trimmed().toLongLong());
}

// The order of the tests decides. Supplier types come first, "DDT FOR" among them; then a plain
// DDT keeps its own base even for a customer with a work price list, and only the remaining types
// look at that list.
QString documentTemplate(const QString& tipoDoc, bool workPriceList, qint64 azienda) {
    if (isSupplierLayoutType(tipoDoc))
        return kTemplateFornitori;
    const QString id = QString::number(azienda);
    if (tipoDoc == QLatin1String("DDT"))
        return getTemplateDoc(kTemplateBaseDDT, id);
    if (workPriceList)
        return getTemplateDoc(kTemplateBaseTerzisti, id);
    return getTemplateDoc(kTemplateBaseDocumento, id);
}

// Pads on the left to line up amounts: "12,50" at width 10 gets five pad characters. A longer text
// is returned whole, so no digits are lost.
QString formatSx(const QString& text, int width, QChar pad) {
    return text.size() >= width ? text : QString(width - text.size(), pad) + text;
}

// Lays the instalments out two to a line. With three of them, the first ends in a tab, the second
// in line breaks, and the third starts a new line.
QString dueDatesText(const QList<Instalment>& rows) {
    QString out;
    for (int k = 1; k <= rows.size(); ++k) {
        const Instalment& i = rows[k - 1];
        out += i.due.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(":   € ") + ftos(i.amount);
        out += (k % 2 == 1) ? QStringLiteral("\t") : QStringLiteral("\n\n\n");
    }
    return out;
}

// The summary as one block of text for the CAST_IVA column; completeRows offers the same rows
// split into columns, for layouts that place them separately.
QString castIva(const QList<VatSummaryRow>& rows) {
    QString out;
    for (const VatSummaryRow& r : rows) {
        out += isRateLine(r) ? rateText(r.rate) + QStringLiteral("%   IMPONIBILE") : r.exemption;
        out += QStringLiteral("\t") + formatSx(ftos(r.taxable)) + QStringLiteral("    IVA\t") + formatSx(ftos(r.tax)) +
               QStringLiteral("  TOT\t") + formatSx(ftos(r.total)) + QStringLiteral("\n\n");
    }
    return out;
}

DocumentLogos documentLogos(const QString& tipoDoc, qint64 azienda) {
    DocumentLogos l;
    // Any type containing "FOR" leaves both paths empty, and an empty path later becomes an empty
    // picture.
    if (tipoDoc.contains(QLatin1String("FOR")))
        return l;
    if (azienda > 0) {
        const QString format = companyPictureFormat(azienda);
        const QString path = format.isEmpty() ? QString()
                                              : getFileNameEPathImgDB(accountUtente(), QStringLiteral("AZIENDA"), azienda,
                                                                      azienda, format, QStringLiteral("IMG1"), false);
        // The path may name a file that is not there; it is then left empty and the program's own
        // picture takes its place below.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            l.company = path;
    }
    if (l.company.isEmpty())
        l.company = programPicture(QStringLiteral("Orvantia.png"));
    if (accountHasSecondLogo(accountUtente()))
        l.second = programPicture(QStringLiteral("FSCLogo.png"));
    return l;
}

// Builds the text only. Its parameter names must match those PrintDocGest sets, and NDOCINT exists
// only when a single document is asked for.
QString documentPrintStatement(bool oneDocument) {
    // The address form shared by the company and the counterpart.
    // The address form shared by the company and the counterpart; parts
    // that are not filled in are left out with their separator.
    auto address = [](const char* a) {
        // NULLIF turns a blank part into null, null joined with its separator stays null, and
        // COALESCE drops the two together. With street "Via Roma 1", no CAP, town "Trento" and
        // province "TN" the result is "Via Roma 1 - Trento - (TN)".
        return QStringLiteral("COALESCE(NULLIF(TRIM(%1.INDIRIZZO), '') || ' - ', '') || "
                              "COALESCE(NULLIF(TRIM(%1.CAP), '') || ' - ', '') || COALESCE(TRIM(%1.LOCALITA), '') || "
                              "COALESCE(' - (' || NULLIF(TRIM(%1.PROVINCIA), '') || ')', '')")
            .arg(QLatin1String(a));
    };
    // Two labelled values joined by " - "; a value that is not filled in is
    // left out with its label.
    auto pair = [](const char* l1, const char* v1, const char* l2, const char* v2) {
        // With the first value missing, the second is written with its label and no dash; with
        // both missing the text is empty. Values are trimmed, so one made of spaces counts as
        // missing.
        return QStringLiteral("CASE WHEN NULLIF(TRIM(%2), '') IS NULL THEN COALESCE('%3' || NULLIF(TRIM(%4), ''), '') "
                              "ELSE '%1' || TRIM(%2) || COALESCE(' - %3' || NULLIF(TRIM(%4), ''), '') END")
            .arg(QLatin1String(l1), QLatin1String(v1), QLatin1String(l2), QLatin1String(v2));
    };
    // The markers are filled in two passes, %1 to %5 and then %6 to %8, so the inserted pieces
    // must hold no markers of their own. Company, counterpart and reason are inner joins: a line
    // lacking one of them is not printed. Payment, article, plant product, fertiliser and
    // equipment are left joins and may be missing. PEC and SDI code come from the document first
    // and from the counterpart only when null there.
    QString sql = QStringLiteral(
        "SELECT D.ID, D.ANNO, "
        "CAST(:TITOLO AS VARCHAR(40)) || D.TIPO_DOC || '  nr.  ' || "
        "COALESCE(D.NR_DOC_FINALE, CAST(D.NUMERO_DOC AS VARCHAR(12))) || '  del  ' || "
        "EXTRACT(DAY FROM D.DATA_DOC) || '.' || EXTRACT(MONTH FROM D.DATA_DOC) || '.' || EXTRACT(YEAR FROM D.DATA_DOC) "
        "AS AZ_NR_DATA_DOC, "
        "D.DATA_EVASIONE, CAST(:CAST_IVA AS VARCHAR(4000)) AS CAST_IVA, D.AZIENDA, "
        "CAST(:AZ_NOME_IMG AS VARCHAR(1000)) AS AZ_NOME_IMG, CAST(:FSC_IMG AS VARCHAR(1000)) AS FSC_IMG, "
        "AZ.NOME_BREVE AS AZ_NOME_BREVE, AZ.NOME AS AZ_NOME_FISCALE, %1 AS AZ_INDIRIZZO, "
        "%3 AS AZ_PI_CF, %4 AS AZ_PEC_SDI, %5 AS AZ_MAIL_TEL, "
        "AZ.BANCA, AZ.FILIALE, AZ.IBAN, "
        "D.CLI_FOR, CF.NOME_BREVE AS CF_NOME_BREVE, CF.DENOMINAZIONE AS CF_NOME_FISCALE, %2 AS CF_INDIRIZZO, "
        "%6 AS CF_PI_CF, %7 AS CF_PEC_SDI, %8 AS CF_MAIL_TEL, "
        "D.PAGAMENTO, PG.DESCRIZIONE AS NOME_PAG, CAST(:SCADENZE AS VARCHAR(4000)) AS DESCRIZIONE_SCADENZE, "
        "D.CAUSALE, CA.DESCRIZIONE AS NOME_CAUSALE, AR.CODICE AS COD_ART, "
        "CASE WHEN D.FITO IS NOT NULL THEN FI.DESCRIZIONE WHEN D.FERTI IS NOT NULL THEN FE.DESCRIZIONE "
        "WHEN D.DESCRIZIONE_ART IS NOT NULL THEN D.DESCRIZIONE_ART ELSE AR.DESCRIZIONE END AS NOME_PRODOTTO, "
        "CASE WHEN D.INVIATO_PDF IS NOT NULL THEN 'INVIATO IL' ELSE 'NON INVIATO' END AS NOTE2, "
        "D.NOTE_ARTICOLO, D.UM, D.QUANTITA_ART, D.QTA_STR, D.PERIODO_RIF, D.PREZZO_ART, D.PREZZO_PIENO, D.IMPORTO_ART, "
        "D.IMPOSTA_ART, "
        "D.IMPORTO_E_IMPOSTA_ART, D.ALIQUOTA_IVA_ART, "
        "CASE WHEN AE.ID IS NULL THEN NULL ELSE COALESCE(AE.TIPO_ATTREZZATURA, '') || ' - ' || "
        "COALESCE(AE.DESCRIZIONE, '') || CASE WHEN COALESCE(AE.TARGA, '') <> '' THEN ' - ' || AE.TARGA ELSE '' END "
        "END AS ATR_DESCRIZIONE, "
        "D.TOTALE_IMPONIBILE_DOC, D.TOTALE_IMPOSTA_DOC, D.TOTALE_DOCUMENTO, D.INVIATO_PDF, D.INVIATO_XML, D.NOME_FILE, "
        "D.NOTE, D.NOTE2 AS NOTE2_1, D.RIFERIMENTO, D.DESCRIZIONE_ART, "
        "D.PERC_SCONTO, D.SCONTO_EURO, D.TIPO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.NR_DOC_FINALE, "
        "D.TIPO_ESENZIONE_IVA, D.DDT_RIF, D.DATA_DDT_RIF "
        "FROM DOCUMENTI_GEST D "
        "JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = D.ACCOUNT "
        "JOIN ANACLIFOR CF ON CF.ID = D.CLI_FOR AND CF.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN PAGAMENTI PG ON PG.ID = D.PAGAMENTO AND PG.ACCOUNT = D.ACCOUNT "
        "JOIN CAUSALI CA ON CA.ID = D.CAUSALE AND CA.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN ARTICOLI AR ON AR.ID = D.ARTICOLO AND AR.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN ATTREZZATURE AE ON AE.ID = D.ATTREZZATURA AND AE.ACCOUNT = D.ACCOUNT "
        "WHERE D.ACCOUNT = :ACCOUNT")
                      .arg(address("AZ"), address("CF"), pair("P.IVA ", "AZ.PARTITA_IVA", "C.F. ", "AZ.CODICE_FISCALE"),
                           pair("PEC ", "AZ.PEC", "SDI   ", "AZ.CODICE_SDI"),
                           pair("MAIL  ", "AZ.EMAIL", "TEL ", "AZ.TELEFONO"))
                      .arg(pair("P.IVA ", "CF.PARTITA_IVA", "C.F. ", "CF.CODICE_FISCALE"),
                           pair("PEC  ", "COALESCE(D.PEC, CF.PEC)", "SDI   ", "COALESCE(D.CODICE_SDI, CF.CODICE_SDI)"),
                           pair("MAIL ", "CF.EMAIL", "TEL ", "CF.TELEFONO"));
    if (oneDocument)
        sql += QStringLiteral(" AND D.NUMERO_DOC_INTERNO = :NDOCINT");
    // Keeps the lines of a document together, also when all documents are printed at once, and
    // gives them a fixed order by ID.
    sql += QStringLiteral(" ORDER BY D.AZIENDA, D.TIPO_DOC, D.NUMERO_DOC_INTERNO, D.ID");
    return sql;
}

// An empty number prints all documents of the account with the template the caller names; for a
// single document that is found, the template is chosen from its type, company and customer
// instead. False means a database error, no rows, a preview that returned false or a PDF that
// could not be made, and the failures handled here are told to the user.
bool PrintDocGest(const QString& NDocInterno, const QString& TemplateDoc, const QString& nomefile, bool anteprima,
                  bool stampaDiVerifica, QWidget* parent) {
    const QString nDoc = NDocInterno.trimmed();
    const bool oneDocument = !nDoc.isEmpty();
    QString templateName = TemplateDoc;
    QString scadenze, iva;
    QList<VatSummaryRow> vat;
    DocumentLogos logos;
    reports::ReportQuery& q = reports::MDBReport().query(kDocQuery);
    try {
        if (oneDocument) {
            scadenze = dueDatesText(documentInstalments(nDoc));
            // Without a head the logos and the VAT summary stay empty and the caller's template
            // name is kept.
            if (const auto head = documentHead(nDoc)) {
                logos = documentLogos(head->tipoDoc, head->azienda);
                const bool ter = customerHasWorkPriceList(head->cliFor);
                vat = vatSummary(nDoc);
                iva = castIva(vat);
                templateName = documentTemplate(head->tipoDoc, ter, head->azienda);
            }
        }
        // The query is shared between runs and may still hold the previous document, so it is
        // closed before its statement changes.
        q.close();
        q.setSql(documentPrintStatement(oneDocument));
        // Drops what an earlier run left, such as NDOCINT from a single print when this one covers
        // all documents.
        q.clearParams();
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        if (oneDocument)
            q.setParam(QStringLiteral("NDOCINT"), nDoc);
        // The statement puts this text directly before the document type, so the verification mark
        // brings its own spaces.
        q.setParam(QStringLiteral("TITOLO"),
                   stampaDiVerifica ? kStampaDiVerifica + QStringLiteral("   ") : QStringLiteral(""));
        q.setParam(QStringLiteral("CAST_IVA"), iva);
        q.setParam(QStringLiteral("SCADENZE"), scadenze);
        q.setParam(QStringLiteral("AZ_NOME_IMG"), logos.company);
        q.setParam(QStringLiteral("FSC_IMG"), logos.second);
        q.open();
    } catch (const DbError& e) {
        q.close();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    // Checked before the rows are completed, because q.rows() is dereferenced there and may be
    // null.
    if (!q.rows() || q.rows()->rowCount() == 0) {
        q.close();
        Prompter::instance().message(kNessunRecordTrovato);
        return false;
    }
    // Must follow open, which supplies the rows, and come before the report runs. completeRows
    // builds a separate table, so the old rows stay readable while the new ones are made.
    q.setRows(completeRows(*q.rows(), vat));

    reports::Report& report = reports::MDBReport().report(kDocReport);
    // Loaded on every print because the report object is shared and the layout depends on the
    // document.
    report.loadFromFile(templateName);
    return previewAndWritePdf(report, parent, anteprima, nomefile);
}

} // namespace orv::accounting
