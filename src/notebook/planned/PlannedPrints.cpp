/*
 * Runs the print menu of a planned treatment: a sign for the farm, dosage sheets, a bulk run of
 * the sheets, and a cost report. run() sends a menu choice to its print, and the prints about one
 * treatment take their key and date from the plan map. The sign goes through the FITO_APPO table:
 * buildCartello fills it and printFitoAppo then reads it back for the report, so that order
 * matters. The cost report ignores plan and filters by anno and mese instead. Stored PDFs follow a
 * separate path, where a name is checked, the file fetched into the work folder and then opened.
 */
#include "notebook/planned/PlannedPrints.h"

#include "notebook/prints/DosagePrints.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/net/WebStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace orv::notebook {

namespace {

// Decodes as Latin-1, so it suits plain ASCII names; accented text goes through QStringLiteral, as
// in the captions below.
QString S(const char* s) { return QString::fromLatin1(s); }

// The values joined one per line: commas become line breaks and double
// quotes go, as the sign has always shown them.
QString perLine(const QStringList& values) {
    // A comma inside a value breaks the line too, because the replacement runs on the joined text:
    // "A,B" and "C" give three lines, not two.
    QString s = values.join(QLatin1Char(','));
    s.replace(QLatin1Char(','), QStringLiteral("\r\n"));
    s.remove(QLatin1Char('"'));
    return s;
}

// Both marks need "TRUE" in both columns. A single mark needs the other column to be null: "TRUE"
// beside "FALSE" gives no mark at all.
QString tag(const QVariant& bio, const QVariant& sqnpi) {
    const bool b = bio.toString() == QLatin1String("TRUE"), q = sqnpi.toString() == QLatin1String("TRUE");
    if (b && q)
        return QStringLiteral(" *** BIO - SQNPI *** ");
    if (b && sqnpi.isNull())
        return QStringLiteral(" *** BIO *** ");
    if (q && bio.isNull())
        return QStringLiteral(" *** SQNPI *** ");
    return {};
}

// The second format accepts days and months without a leading zero, such as 1/8/2021. Text that
// fits neither gives nullopt, which the caller must tell apart from an empty answer.
std::optional<QDate> parseShortDate(const QString& text) {
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Expects FITO_APPO to be filled already. The query is closed before its SQL and parameters change
// and opened again before the report prints, so the report gets the current rows.
bool printFitoAppo(const QString& layout, QWidget* owner) {
    reports::ReportModule& m = reports::MDBReport();
    reports::ReportQuery& q = m.query(S("SQLFitoAppo"));
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY ID"));
    q.clearParams();
    q.setParam(S("ACCOUNT"), accountUtente());
    q.open();
    reports::Report& rep = m.report(S("ppFitoAppo"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(layout);
    return rep.print(owner);
}

} // namespace

// An empty plan gives 0, since a missing key converts to zero.
qint64 PlannedPrints::planId() const { return plan.value(S("ID_TRATTAMENTO")).toLongLong(); }

// The two cloud items appear only when ftp is true; the cost item stays last, after the separator.
QList<PlannedPrints::Item> PlannedPrints::menuItems(bool ftp) {
    QList<Item> items{Item::Cartello, Item::ComposizioneBotte, Item::BottiSuperficie, Item::QtaLuogo};
    if (ftp)
        items << Item::CaricaTutteNascondi << Item::CaricaTutteMostra;
    items << Item::Separator << Item::CostoPerProdotto;
    return items;
}

QString PlannedPrints::itemCaption(Item item) {
    switch (item) {
    case Item::Cartello: return QStringLiteral("- Cartello da Esporre nel Podere");
    case Item::ComposizioneBotte: return QStringLiteral("- Composizione Botte");
    case Item::BottiSuperficie: return QStringLiteral("- N.Botti e Dosaggi in Base alla Superficie Aziendale");
    case Item::QtaLuogo: return QStringLiteral("- Quantità di Prodottoin Base alla Superficie del Podere");
    case Item::CaricaTutteNascondi: return QStringLiteral("- CARICA TUTTE LE STAMPE IN CLOUD (Non Mostrare PDF)");
    case Item::CaricaTutteMostra: return QStringLiteral("- CARICA TUTTE LE STAMPE IN CLOUD (Mostra PDF)");
    case Item::Separator: return QStringLiteral("..");
    case Item::CostoPerProdotto: return QStringLiteral("- Costo Trattamenti per PRODOTTO");
    }
    return {};
}

void PlannedPrints::run(Item item, QWidget* owner) {
    // The cost report covers a period rather than one treatment, so it alone may run with an empty
    // plan.
    if (item != Item::CostoPerProdotto && plan.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun recor trovato"));
        return;
    }
    switch (item) {
    case Item::Cartello: StampaCartello(owner); break;
    case Item::ComposizioneBotte: stampaDosaggiFITO2(S("HA_ATR"), planId(), cbFTP, true, owner); break;
    case Item::BottiSuperficie: stampaDosaggiFITO2(S("BOTTI PER SUPERFICIE"), planId(), cbFTP, true, owner); break;
    case Item::QtaLuogo: stampaQtaLuogo(plan.value(S("DATA")).toDate(), planId(), cbFTP, true, owner); break;
    case Item::CaricaTutteNascondi: caricaTutteStampeInCloud(false, owner); break;
    case Item::CaricaTutteMostra: caricaTutteStampeInCloud(true, owner); break;
    case Item::CostoPerProdotto: CostoTrattamentiperPRODOTTO(owner); break;
    case Item::Separator: break;
    }
}

// ---- The sign ---------------------------------------------------------------------------

bool PlannedPrints::StampaCartello(QWidget* owner) {
    const QString planned = plan.value(S("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const std::optional<QString> answer = Prompter::instance().askText(
        QStringLiteral("DATA PREVISTA TRATTAMENTO"),
        QStringLiteral("Digitare la DATA di ESECUZIONE del TRATTAMENTO (Opzionale)\r\nEs. 01/08/2021\r\n"), false,
        planned);
    // A dismissed prompt and a blank answer are treated alike: both lead to the question about a
    // sign without a date.
    const QString text = answer.value_or(QString()).trimmed();
    std::optional<QDate> esecuzione;
    if (text.isEmpty()) {
        if (!Prompter::instance().question(QStringLiteral("Vuoi Creare un Cartello SENZA DATA?")))
            return false;
    } else {
        esecuzione = parseShortDate(text);
        if (!esecuzione) {
            Prompter::instance().message(QStringLiteral("Data NON VALIDA ") + text);
            return false;
        }
    }
    // Must come before the print, because it writes the row the report reads; when it finds no
    // products it has already told the user.
    if (!buildCartello(esecuzione))
        return false;
    return printFitoAppo(S("CartelloFito.rtm"), owner);
}

// Gathers the products into a single FITO_APPO row, with or without an execution date. Returns
// false, after a message, when the plan's treatment type and date match no product.
bool PlannedPrints::buildCartello(const std::optional<QDate>& esecuzione) {
    // The products of every planned row of this model on this day.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT F.NUMERO_REGISTRAZIONE, T.FITOFARMACO, F.PRINCIPIO_ATTIVO, F.DESCRIZIONE, "
                       "F.BIO_CONSENTITO, F.SQNPI_CONSENTITO FROM TRATTAMENTI_PROG T "
                       "JOIN FITOFARMACI F ON F.ID = T.FITOFARMACO AND F.ACCOUNT = T.ACCOUNT "
                       "WHERE T.ACCOUNT = :ACCOUNT AND T.TIPO_TRATTAMENTO = :TT AND T.DATA = :D ORDER BY T.ID"),
        {{S("ACCOUNT"), accountUtente()},
         {S("TT"), plan.value(S("TIPO_TRATTAMENTO"))},
         {S("D"), plan.value(S("DATA")).toDate()}});
    QStringList descrizioni, principi;
    QList<qint64> nreg;
    QVariant primo;
    while (q.next()) {
        // Rows without a registration number still appear on the sign but take no part in the
        // re-entry lookup.
        if (!q.value(0).isNull())
            nreg << q.value(0).toLongLong();
        if (primo.isNull())
            primo = q.value(1);
        principi << q.value(2).toString();
        descrizioni << q.value(3).toString() + tag(q.value(4), q.value(5));
    }
    if (descrizioni.isEmpty()) {
        // Emptied here as well, so that the rows of an earlier sign do not remain.
        runInUnit([] { deleteWhere(S("FITO_APPO"), Where::all()); });
        Prompter::instance().message(QStringLiteral("Nessun recor trovato"));
        return false;
    }
    // The longest re-entry time among the products decides for the whole sign; with no
    // registration numbers it is 0 days.
    const qint64 giorni =
        nreg.isEmpty() ? 0
                       : getValueFieldsWhere(S("MAX"), S("TEMPO_DI_RIENTRO"), S("FITO_COLTURA"),
                                             Where().inIds(S("FITO_NREG"), nreg))
                             .toInteger();
    // Several columns carry something other than their names suggest: CERTIFICAZIONE the execution
    // date, APPEZZA_NOMI the product descriptions, NOTE the active ingredients.
    QVariantMap v{{S("ACCOUNT"), accountUtente()},
                  {S("FITOFARMACO"), primo},
                  {S("DATA"), Clock::today()},
                  {S("CERTIFICAZIONE"), esecuzione ? esecuzione->toString(QStringLiteral("dd/MM/yyyy")) : QString()},
                  {S("APPEZZA_NOMI"), perLine(descrizioni)},
                  {S("NOTE"), perLine(principi)}};
    // Days, hours and re-entry date are written only with an execution date. For 01/08/2021 and 2
    // days they are 2, 48 and 03.08.2021.
    if (esecuzione) {
        v.insert(S("GG_LAVORO"), giorni);
        v.insert(S("QTA_TOT"), giorni * 24);
        v.insert(S("AZIENDA_NOMI"), esecuzione->addDays(giorni).toString(QStringLiteral("dd.MM.yyyy")));
    }
    runInUnit([&] {
        deleteWhere(S("FITO_APPO"), Where::all());
        // Column list and placeholders both come from the map's keys, so they keep the same order
        // and a new key in v must be a real column of the table.
        const QStringList cols = v.keys();
        MDBData().write(DbRole::Main,
                        QStringLiteral("INSERT INTO FITO_APPO (") + cols.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                        v);
    });
    return true;
}

// ---- Stored PDFs -------------------------------------------------------------------------

QString PlannedPrints::notInCloudText() { return QStringLiteral("Il PDF del Trattamento non è stato caricato in Cloud."); }

// Accepts only digits, an underscore, one of three kinds and .pdf, as in 12_ha_atr.pdf. A name
// with a folder in it is refused, which matters because the result becomes part of a local path.
std::optional<QString> PlannedPrints::localPdfName(const QString& stored) {
    static const QRegularExpression re(QStringLiteral("^\\d+_(ha_atr|atr_ha|qta_lu)\\.pdf$"));
    const QString name = stored.trimmed();
    if (!re.match(name).hasMatch())
        return std::nullopt;
    return name;
}

bool PlannedPrints::stampaPDF_TPCloud(const QString& column) {
    const QVariant stored = plan.value(column);
    const std::optional<QString> name = stored.isNull() ? std::nullopt : localPdfName(stored.toString());
    if (!name) {
        Prompter::instance().message(notInCloudText());
        return false;
    }
    const QString folder = QDir(Installation::current().workFolder()).filePath(S("PdfTrattamenti"));
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath(*name);
    getFileFromSTORAGE(*name, local);
    // The file on disk decides the outcome; without it the user reads the same message as for a
    // missing or refused name.
    if (!QFileInfo(local).isFile()) {
        Prompter::instance().message(notInCloudText());
        return false;
    }
    OpenPDFFile(local);
    return true;
}

// Makes the same three sheets as the single menu items, with show passed on where those pass true.
void PlannedPrints::caricaTutteStampeInCloud(bool show, QWidget* owner) {
    stampaDosaggiFITO2(S("HA_ATR"), planId(), cbFTP, show, owner);
    stampaDosaggiFITO2(S("BOTTI PER SUPERFICIE"), planId(), cbFTP, show, owner);
    stampaQtaLuogo(plan.value(S("DATA")).toDate(), planId(), cbFTP, show, owner);
}

// ---- Cost by product ---------------------------------------------------------------------

QString PlannedPrints::costiSql(const QVariant& anno, const QVariant& mese) {
    // A year or month placeholder enters the SQL only when its value is not null, so the caller
    // must bind exactly the same ones.
    QString where = QStringLiteral("WHERE T.ACCOUNT = :ACCOUNT ");
    if (!anno.isNull())
        where += QStringLiteral("AND EXTRACT(YEAR FROM T.DATA) = :ANNO ");
    if (!mese.isNull())
        where += QStringLiteral("AND EXTRACT(MONTH FROM T.DATA) = :MESE ");
    // The 18 in ORDER BY is the position of COSTO_TOT, so a column added before it changes the
    // sort. Cost per hectare scales from square metres: 500 over 25000 gives 200, and a zero
    // surface gives 0 instead of a division by zero.
    return QStringLiteral(
               "SELECT T.ID_TRATTAMENTO, T.DATA, T.NOME, T.NOME_PRODOTTO, T.FITO_FERTI, T.AVVERSITA, T.UM, "
               "T.COSTO_FITO_UM, T.PRINCIPIO_ATTIVO, T.DOSE_HA_MIN, T.DOSE_HA_MAX, T.QTA_HA, T.PERC_FITO_EROGATA, "
               "T.ACQUA_HA_EROGATA, SUM(T.QTA_TOT) AS QTA_TOTALE, SUM(T.SUPERFICIE) AS SUPERFICIE_TOT_MT, "
               "SUM(T.SUPERFICIE) / 10000.0000 AS SUPERFICIE_TOT_HA, SUM(T.COSTO_TOTALE) AS COSTO_TOT, "
               "CASE WHEN SUM(T.SUPERFICIE) > 0 THEN SUM(T.COSTO_TOTALE) * 10000 / SUM(T.SUPERFICIE) ELSE 0 END "
               "AS COSTO_HA FROM TRATTAMENTI_PROG T ") +
           where +
           QStringLiteral("GROUP BY T.ID_TRATTAMENTO, T.DATA, T.NOME, T.NOME_PRODOTTO, T.FITO_FERTI, T.AVVERSITA, T.UM, "
                          "T.COSTO_FITO_UM, T.PRINCIPIO_ATTIVO, T.DOSE_HA_MIN, T.DOSE_HA_MAX, T.QTA_HA, "
                          "T.PERC_FITO_EROGATA, T.ACQUA_HA_EROGATA "
                          "ORDER BY T.DATA DESC, T.NOME, 18 DESC, T.AVVERSITA");
}

bool PlannedPrints::CostoTrattamentiperPRODOTTO(QWidget* owner) {
    // Zero or a negative number means no filter; the null variant carries that to the SQL, the
    // binding and the period caption.
    const QVariant a = anno > 0 ? QVariant(anno) : QVariant();
    const QVariant m = mese > 0 ? QVariant(mese) : QVariant();
    reports::ReportModule& mod = reports::MDBReport();
    reports::ReportQuery& q = mod.query(S("SQLCostiTR"));
    q.close();
    q.setSql(costiSql(a, m));
    q.clearParams();
    q.setParam(S("ACCOUNT"), accountUtente());
    if (!a.isNull())
        q.setParam(S("ANNO"), a);
    if (!m.isNull())
        q.setParam(S("MESE"), m);
    q.open();
    if (!q.rows() || q.rows()->rowCount() == 0) {
        Prompter::instance().message(reports::kNessunRecord);
        return false;
    }
    reports::Report& rep = mod.report(S("ppCostiTR"));
    rep.parameters = reports::letterhead();
    // With a month but no year, the caption reads "Tutti gli anni" followed by the month name, and
    // the figures cover that month in every year.
    QString periodo = a.isNull() ? QStringLiteral("Tutti gli anni") : QStringLiteral("Anno ") + QString::number(anno);
    if (!m.isNull())
        periodo += QStringLiteral(" - ") + getMeseNome(mese);
    rep.parameters.insert(S("PERIODO"), periodo);
    rep.loadFromFile(S("CostoTrattamentoPerProdotto.rtm"));
    return rep.print(owner);
}

} // namespace orv::notebook
