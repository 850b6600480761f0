/*
 * Computes the dosage sheets of a planned treatment, prints them through the shared report module
 * and, on request, stores them as PDF. For the two sprayer sheets, buildDosageRows reads
 * calibrations, plan and products, dosageRow turns each sprayer and product pair into one row, and
 * the rows replace the content of FITO_APPO, which the report query then joins back to
 * TARATURA_ATR. The sheet of quantities per place skips that table and reads TRATTAMENTI_PROG
 * directly. Surfaces are in square metres while doses and water rates are per hectare, hence the
 * recurring division by 10000.
 */
#include "notebook/prints/DosagePrints.h"

#include "notebook/editor/TreatmentEditorLogic.h"

#include "base/Prompter.h"
#include "queries/QueryKit.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "land/lookups/SurfaceLookups.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "data/Db.h"
#include "toolkit/files/Files.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/net/WebStorage.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cmath>

namespace orv::notebook {

namespace {

QVariant var(const Decimal& d) { return d.toVariant(); }

// A figure the sheet computes with: one the program cannot read refuses the
// sheet naming it and its record, never taken as 0.
Decimal figureOf(const QVariantMap& m, const char* column, const QString& of) {
    return db::figureFor(m.value(QLatin1String(column)),
                         QStringLiteral("«%1» %2").arg(db::columnWords(QLatin1String(column)), of));
}

QList<QVariantMap> readRows(const QString& sql, const QVariantMap& binds) {
    return MDBData().readRows(DbRole::Main, sql, binds);
}

// The three readers share these binds, so their SQL has to name the placeholders :ACCOUNT and :TP.
QVariantMap planBinds(qint64 id) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("TP"), id}};
}

// Whole units, halves to the even neighbour.
std::int64_t roundHalfEvenDosagePrints(const Decimal& d) {
    // Works on the scaled integer, so no floating point enters the tie test. Division truncates
    // towards zero and the rest keeps the sign of the value, which is why the negative side has
    // its own branch: 2.5 stays 2, 3.5 becomes 4, and -3.5 gives whole -3 with rest minus a half,
    // odd, so -4.
    const std::int64_t raw = d.raw();
    std::int64_t whole = raw / Decimal::kFactor;
    const std::int64_t rest = raw % Decimal::kFactor;
    const std::int64_t half = Decimal::kFactor / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    return whole;
}

// Names one per line become one line joined by " - "; none is "NON SPECIFICATO".
QString oneLine(const QString& names) {
    // The pair goes first: replacing the single characters before it would turn one Windows line
    // break into two separators. "A\r\nB" becomes "A - B".
    QString s = names;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
    s.replace(QLatin1Char('\r'), QStringLiteral(" - "));
    s.replace(QLatin1Char('\n'), QStringLiteral(" - "));
    return s.trimmed().isEmpty() ? QStringLiteral("NON SPECIFICATO") : s;
}

// Italian digits with at least minInt integer digits.
QString padded(const Decimal& d, int decimals, int minInt, bool grouping) {
    // The sign is taken off first so that the zeros land between it and the digits: -5 with two
    // decimals and minInt 2 gives "-05,00", not "0-5,00".
    QString s = d.toItalian(decimals, grouping);
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    // Counting stops at the decimal comma, and grouping dots are passed over because they are not
    // digits.
    int intDigits = 0;
    for (QChar c : s) {
        if (c == QLatin1Char(','))
            break;
        if (c.isDigit())
            ++intDigits;
    }
    if (intDigits < minInt)
        s.prepend(QString(minInt - intDigits, QLatin1Char('0')));
    return neg ? QStringLiteral("-") + s : s;
}

QString timeText(const Decimal& hours) { return SingleToTimeString(hours.toDouble()); }

const QString kQtaX100Max = QStringLiteral("99.999");

// Makes the PDF in the temporary folder, sends it to the storage and removes the local copy
// whether or not that worked. True means that both the printing and the upload succeeded.
bool uploadPdf(reports::Report& rep, const QString& pdfName, QWidget* owner) {
    const QString local = QDir(tmpFolder()).filePath(pdfName);
    QDir().mkpath(tmpFolder());
    // The report object belongs to the module and outlives this call, so its device is put back as
    // soon as the printing is over; otherwise the next preview would go to a PDF file.
    const reports::Report::Device before = rep.device;
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = local;
    const bool printed = rep.print(owner);
    rep.device = before;
    // The && keeps a failed print from uploading anything, such as a file left over under the same
    // name.
    const bool ok = printed && loadFileToSTORAGE(local);
    QFile::remove(local);
    return ok;
}

// On the report's own output (the preview unless it was pointed elsewhere).
bool show(reports::Report& rep, QWidget* owner) { return rep.print(owner); }

} // namespace

// ---- Reading ----------------------------------------------------------------------

namespace {

// The plots' names of a plan's rows (text blobs, which the engine's
// LIST(DISTINCT ...) does not tell apart by their text), listed with the
// character 1 between them: each once, one after the other on lines of their
// own (a row's names run over several lines themselves).
QString distinctPlotNames(const QVariant& listed) {
    // Duplicates are judged on a row's whole text: the rows "A", "A" and "A, B on two lines" leave
    // two entries, and A still appears in both. The first occurrence keeps its position. The
    // character 13 used for joining is later turned into " - " by oneLine.
    QStringList names = listed.toString().split(QChar(1), Qt::SkipEmptyParts);
    names.removeDuplicates();
    return names.join(QChar(13));
}

} // namespace

// The plan's lists of ids and names come whole (long texts), however many
// rows and places the plan has.
DosagePlan readDosagePlan(qint64 id) {
    // There is no GROUP BY, so the query folds all the plan's rows into one; MIN picks a single
    // value for the fields that are repeated on each row. The inner select exists to mark where
    // each surface counts, so that a surface repeated across product rows is not added again.
    const QList<QVariantMap> r = readRows(
        QStringLiteral(
            "SELECT MIN(T.DATA) AS DATA, MIN(T.NOME) AS NOME, MIN(T.TIPO_SUPERFICIE) AS TIPO_SUPERFICIE, "
            "MIN(T.TIPO_COLTURA) AS TIPO_COLTURA, MIN(T.NOTE) AS NOTE, ") +
            // Each surface once, summed in two parts joined whole: one near
            // its column's top beside another stops the engine's own sum.
            queries::splitSum(QStringLiteral("T.SUPERFICIE_UNA"), QStringLiteral("SUPERFICIE")) + QStringLiteral(", ") +
            // The places' ids gathered from their copies in the rows
            // (data/ListMatch.h); each id is taken once where they are read.
            db::listsOfGroup(db::TableList{QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("T"), QStringLiteral("LUOGHI_IDS")},
                             QStringLiteral("LUOGHI_IDS")) +
            QStringLiteral(", LIST(DISTINCT A.NOME, ASCII_CHAR(13)) AS NOMI_AZIENDE, "
            "LIST(DISTINCT T.NOME_LUOGHI, ASCII_CHAR(13)) AS NOME_LUOGHI, "
            "LIST(T.NOME_APPEZZAMENTI, ASCII_CHAR(1)) AS NOME_APZ "
            "FROM (SELECT T.*, %1 AS SUPERFICIE_UNA FROM TRATTAMENTI_PROG T "
            "WHERE T.ACCOUNT = :ACCOUNT AND T.ID_TRATTAMENTO = :TP) T "
            "LEFT JOIN AZIENDA A ON A.ID = T.AZIENDA_ID AND A.ACCOUNT = T.ACCOUNT")
                .arg(queries::onceInGroup(QStringLiteral("T.SUPERFICIE"), QStringLiteral("T.ID_TRATTAMENTO"),
                                          QStringLiteral("T.ID"))),
        planBinds(id));
    DosagePlan p;
    p.id = id;
    if (r.isEmpty())
        return p;
    QVariantMap m = r.first();
    // Puts the two parts selected by splitSum back together under SUPERFICIE; it has to run before
    // figureOf reads that column below.
    queries::joinSums(m, {QStringLiteral("SUPERFICIE")});
    p.data = m.value(QStringLiteral("DATA")).toDate();
    p.nome = m.value(QStringLiteral("NOME")).toString();
    p.tipoSuperficie = m.value(QStringLiteral("TIPO_SUPERFICIE")).toString();
    p.tipoColtura = m.value(QStringLiteral("TIPO_COLTURA")).toLongLong();
    p.note = m.value(QStringLiteral("NOTE")).toString();
    p.superficie = figureOf(m, "SUPERFICIE", QStringLiteral("del trattamento programmato «%1»").arg(p.nome.trimmed()));
    p.luoghiIds = m.value(QStringLiteral("LUOGHI_IDS")).toString();
    p.aziende = m.value(QStringLiteral("NOMI_AZIENDE")).toString();
    p.luoghi = m.value(QStringLiteral("NOME_LUOGHI")).toString();
    p.apz = distinctPlotNames(m.value(QStringLiteral("NOME_APZ")));
    return p;
}

// One entry for each calibration of the plan. The LEFT JOIN keeps a calibration whose sprayer has
// no record in ATTREZZATURE; its name then reads empty.
QList<DosageSprayer> readDosageSprayers(qint64 id) {
    QList<DosageSprayer> out;
    const QList<QVariantMap> rows = readRows(
        QStringLiteral("SELECT TA.ID_ATR, TA.EROGAZIONE_LT_HA, TA.PERC_CORREZIONE_FITO, TA.SUPERFICIE_PREVISTA, "
                       "TA.VELOCITA, A.DESCRIZIONE, A.CAPACITA_LT, A.MINUTI_PREPARAZIONE "
                       "FROM TARATURA_ATR TA LEFT JOIN ATTREZZATURE A ON A.ID = TA.ID_ATR AND A.ACCOUNT = TA.ACCOUNT "
                       "WHERE TA.ACCOUNT = :ACCOUNT AND TA.ID_TRATTAMENTO = :TP ORDER BY TA.ID_ATR"),
        planBinds(id));
    for (const QVariantMap& m : rows) {
        DosageSprayer s;
        s.id = m.value(QStringLiteral("ID_ATR")).toLongLong();
        s.nome = m.value(QStringLiteral("DESCRIZIONE")).toString();
        // Built before the figures are read, because it is what tells the user which sprayer an
        // unreadable figure belongs to.
        const QString of = QStringLiteral("dell'attrezzatura «%1»").arg(s.nome.trimmed());
        s.capacita = figureOf(m, "CAPACITA_LT", of);
        s.minutiPreparazione = m.value(QStringLiteral("MINUTI_PREPARAZIONE")).toInt();
        s.erogazione = figureOf(m, "EROGAZIONE_LT_HA", of);
        s.correzione = figureOf(m, "PERC_CORREZIONE_FITO", of);
        s.velocita = figureOf(m, "VELOCITA", of);
        s.superficiePrevista = figureOf(m, "SUPERFICIE_PREVISTA", of);
        out << s;
    }
    return out;
}

// DISTINCT folds the copies of a product that the plan holds in several rows. Rows that differ in
// just one selected column, say QTA_HA, stay separate and give separate lines on the sheet. ORDER
// BY goes by position, so a column added at the front of the select would change the sorting.
QList<DosageProduct> readDosageProducts(qint64 id) {
    QList<DosageProduct> out;
    const QList<QVariantMap> rows = readRows(
        QStringLiteral("SELECT DISTINCT T.FITO_FERTI, T.NOME_PRODOTTO, COALESCE(T.FITOFARMACO, T.FERTILIZZANTE) AS PRODOTTO, "
                       "T.UM, T.DOSE_HA_MIN, T.DOSE_HA_MAX, T.PERC_FITO_EROGATA, T.QTA_HA, T.AVVERSITA, "
                       "T.PRINCIPIO_ATTIVO, T.COSTO_FITO_UM FROM TRATTAMENTI_PROG T "
                       "WHERE T.ACCOUNT = :ACCOUNT AND T.ID_TRATTAMENTO = :TP "
                       "AND (T.FITOFARMACO IS NOT NULL OR T.FERTILIZZANTE IS NOT NULL) "
                       "ORDER BY 1, 2"),
        planBinds(id));
    for (const QVariantMap& m : rows) {
        DosageProduct p;
        p.fitoFerti = m.value(QStringLiteral("FITO_FERTI")).toString();
        p.nome = m.value(QStringLiteral("NOME_PRODOTTO")).toString();
        // The id of the plant protection product when there is one, otherwise that of the
        // fertiliser; the query leaves out rows that have neither.
        p.id = m.value(QStringLiteral("PRODOTTO")).toLongLong();
        p.um = m.value(QStringLiteral("UM")).toString();
        const QString of = QStringLiteral("di «%1»").arg(p.nome.trimmed());
        p.doseMin = figureOf(m, "DOSE_HA_MIN", of);
        p.doseMax = figureOf(m, "DOSE_HA_MAX", of);
        p.perc = figureOf(m, "PERC_FITO_EROGATA", of);
        p.qtaHa = figureOf(m, "QTA_HA", of);
        p.avversita = m.value(QStringLiteral("AVVERSITA")).toString();
        p.principioAttivo = m.value(QStringLiteral("PRINCIPIO_ATTIVO")).toString();
        p.costo = figureOf(m, "COSTO_FITO_UM", of);
        out << p;
    }
    return out;
}

// Sums the distances of the plan's places, one way. The id list is gathered from several rows and
// can repeat a place, so each id is taken once: "4, 7,4,x" gives 4 and 7, and the part that is not
// a number is dropped.
Decimal transferKm(const QString& luoghiIds) {
    QList<qint64> ids;
    for (const QString& part : luoghiIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !ids.contains(id))
            ids << id;
    }
    // With no usable id there is nothing to add up: the answer is zero and the database is not
    // asked.
    if (ids.isEmpty())
        return {};
    return getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("KM_DA_SEDE"), QStringLiteral("LUOGO"),
                               Where().inIds(QStringLiteral("ID"), ids));
}

// ---- Values -----------------------------------------------------------------------

FillingTable fillingTable(const Decimal& C, const Decimal& E, const Decimal& q) {
    // Three texts of nine lines each that have to stay in step, since line k of one belongs with
    // line k of the others. E must not be zero; dosageRow sees to that before calling.
    FillingTable t;
    const QString crlf = QStringLiteral("\r\n");
    for (int k = 1; k <= 9; ++k) {
        const Decimal W = k <= 8 ? C - Decimal(roundHalfEvenDosagePrints(C * Decimal(10 * k) / Decimal(100))) : Decimal(100);
        const Decimal H = W / E;
        const Decimal Q = H * q;
        t.ettari += padded(H, 2, 1, false) + crlf;
        t.acqua += padded(Decimal(roundHalfEvenDosagePrints(W)), 0, 3, true) + crlf;
        t.prodotto += padded(Q, 2, 2, false) + crlf;
    }
    return t;
}

// Builds one FITO_APPO row, without ACCOUNT, which the caller adds. HaAtr describes what a single
// full tank covers; the other kind describes how many tanks the surface planned for the sprayer
// takes. Keys are column names, and several columns carry a value other than the one their name
// suggests.
QVariantMap dosageRow(DosageKind kind, const DosagePlan& plan, const DosageSprayer& s, const DosageProduct& p,
                      const Decimal& filari, const Decimal& km) {
    const bool haAtr = kind == DosageKind::HaAtr;
    // C and E are divisors further on, so a missing capacity counts as 1000 and a zero rate as
    // 100. buildDosageRows repeats these fallbacks and they must stay equal.
    const Decimal C = s.capacita.sign() > 0 ? s.capacita : Decimal(1000);
    const Decimal E = s.erogazione.isZero() ? Decimal(100) : s.erogazione;
    const Decimal c = s.correzione;
    // For HaAtr the square metres one tank covers: 1000 litres at 200 per hectare give 50000, that
    // is 5 hectares.
    const Decimal A = haAtr ? C * Decimal(10000) / E : s.superficiePrevista;
    // The total refers to the whole plan in the second kind, while P below refers to this
    // sprayer's own surface.
    const Decimal T = haAtr ? A : plan.superficie;

    Decimal perc = p.perc;
    if (c.sign() > 0)
        perc = (perc - perc * c / Decimal(100)).rounded(2);
    Decimal q = p.doseMax * perc / Decimal(100);
    if (c.sign() > 0)
        q = (q - q * c / Decimal(100)).rounded(3);
    // Square metres times a quantity per hectare: 50000 at 2 per hectare gives 10.
    const Decimal total = T * q / Decimal(10000);
    const Decimal P = A * q / Decimal(10000);

    QVariantMap r;
    r.insert(QStringLiteral("DATA"), plan.data);
    r.insert(QStringLiteral("TP_ID"), plan.id);
    r.insert(QStringLiteral("NOTE"), plan.note);
    r.insert(QStringLiteral("ATTREZZATURA"), s.id);
    r.insert(QStringLiteral("NOME_ATR"), s.nome);
    r.insert(QStringLiteral("QTA_ACQUA_BOTTE_PIENA"), var(C));
    r.insert(QStringLiteral("COSTO_TOTALE"), var(C));
    r.insert(QStringLiteral("AZIENDA_NOMI"), oneLine(plan.aziende));
    r.insert(QStringLiteral("PODERI_NOMI"), oneLine(plan.luoghi));
    r.insert(QStringLiteral("APPEZZA_NOMI"), oneLine(plan.apz));
    r.insert(QStringLiteral("CERTIFICAZIONE"), plan.tipoSuperficie);
    r.insert(QStringLiteral("FITOFARMACO"), p.id);
    r.insert(QStringLiteral("FITO_NOME"), p.nome);
    r.insert(QStringLiteral("UM_FITO"), p.um);
    // Carries the minimum dose, which the report query reads back as MIN_HA. The sprayer's real
    // speed reaches the report from TARATURA_ATR as VELOCITA_ATR.
    r.insert(QStringLiteral("VELOCITA"), var(p.doseMin));
    r.insert(QStringLiteral("QTA_MAX_HA"), var(p.doseMax));
    r.insert(QStringLiteral("AVVERSITA"), p.avversita);
    // Carries the active ingredient; the report query renames it PRINCIPIO_ATTIVO.
    r.insert(QStringLiteral("OPERATORI_IDS"), p.principioAttivo);
    r.insert(QStringLiteral("QTA_HA"), var(q));
    r.insert(QStringLiteral("PERC_FITO_EROGATA"), var(perc));
    r.insert(QStringLiteral("QTA_TOT"), var(total));
    r.insert(QStringLiteral("SUPERFICE"), var(T));
    r.insert(QStringLiteral("LUNGHEZZA_FILARI"), var(filari));
    r.insert(QStringLiteral("ACQUA_HA_EROGATA"), var(E));
    r.insert(QStringLiteral("MIN_PREPARAZIONE_ATR"), s.minutiPreparazione);
    r.insert(QStringLiteral("TITOLO"), QStringLiteral("TRATTAMENTO PR.  ") + plan.nome);
    r.insert(QStringLiteral("QTA_DA_ORDINARE"), var(c));
    // Not a cost but product per 100 litres of tank: for a full tank of 1000 litres holding 10
    // units it is 1. The product's cost goes into VALORE_ORDINE instead.
    r.insert(QStringLiteral("COSTO_FITO_UM"), var(total * Decimal(100) / C));
    r.insert(QStringLiteral("VALORE_ORDINE"), var(p.costo));

    // Without a speed there is no working time to tell: it counts 0.
    const Decimal oreLavoro = s.velocita.sign() > 0 ? filari / s.velocita / Decimal(1000) : Decimal();
    // The working time above comes out in hours: a length of 10000 at speed 5 gives 10000 / 5 /
    // 1000 = 2.
    Decimal orePrep, oreTot;
    if (haAtr) {
        // A is already the surface of one tank here, so the count is fixed at 1 and P is the
        // product for that tank.
        r.insert(QStringLiteral("N_BOTTI"), var(Decimal(1)));
        r.insert(QStringLiteral("QTA_PROD_BOTTE_PIENA"), var(P));
        const FillingTable t = fillingTable(C, E, q);
        // Replaces the plot names inserted earlier: on this sheet the three columns carry the
        // filling table, hectares, litres and product.
        r.insert(QStringLiteral("APPEZZA_NOMI"), t.ettari);
        r.insert(QStringLiteral("APPEZZAMENTI_IDS"), t.acqua);
        r.insert(QStringLiteral("PODERI_IDS"), t.prodotto);
        // One filling only, and no transfer time in this kind.
        orePrep = Decimal(s.minutiPreparazione) / Decimal(60);
        oreTot = orePrep + oreLavoro;
        // The percentage as planned, before the sprayer's correction; PERC_FITO_EROGATA has the
        // corrected one. The other kind puts the maximum dose in this column.
        r.insert(QStringLiteral("QTA_A_MAGAZZINO"), var(p.perc));
    } else {
        // Litres needed over tank capacity: 200 per hectare on 65000 square metres is 1300 litres,
        // so 1.30 tanks of 1000.
        Decimal n = (E * A / Decimal(10000) / C).rounded(2);
        // Decided before a zero count is replaced, so that the stand-by value 1 does not pass for
        // a full tank. The replacement keeps the division P / n below defined.
        const bool full = n >= Decimal(1);
        if (n.isZero())
            n = Decimal(1);
        r.insert(QStringLiteral("N_BOTTI"), var(n));
        r.insert(QStringLiteral("QTA_ACQUA_BOTTE_PIENA"), var(full ? C : Decimal()));
        // The part of the last tank: 1.30 tanks leave 0.30, that is 300 litres of 1000.
        const Decimal frac = n - Decimal(n.toInteger());
        r.insert(QStringLiteral("QTA_ACQUA_BOTTE_PARZ"), var((frac * C).rounded(2)));
        // The product is spread evenly over the tanks: 13 units in 1.30 tanks make 10 for a full
        // one, and 13 - 10 = 3 go into the partial one.
        const Decimal F = P / n;
        r.insert(QStringLiteral("QTA_PROD_BOTTE_PIENA"), var(full ? F : Decimal()));
        r.insert(QStringLiteral("QTA_PROD_BOTTE_PARZ"), var(P - Decimal(n.toInteger()) * F));
        // Product per 100 litres: 10 units in 1000 litres make 1. The cap is applied before the
        // rounding, so a value such as 99.9996 cannot round up past the limit.
        Decimal x100 = F * Decimal(100) / C;
        // The column holds at most 99.999.
        if (x100 > Decimal::fromString(kQtaX100Max))
            x100 = Decimal::fromString(kQtaX100Max);
        r.insert(QStringLiteral("QTA_PROD_X_100LT"), var(x100.rounded(3)));
        Decimal oreTrasf;
        // Without places the two transfer columns are not put in the map at all, so the INSERT
        // leaves them out and the transfer adds nothing to the total time.
        if (!plan.luoghiIds.trimmed().isEmpty()) {
            r.insert(QStringLiteral("KM_TRASFERIMENTO"), var(km * Decimal(2)));
            oreTrasf = km / Decimal(35);
            r.insert(QStringLiteral("ORE_TRASFERIMENTO"), timeText(oreTrasf));
        }
        // Preparation grows with the count of tanks, fraction included: 30 minutes for 1.30 tanks
        // are 39 minutes, 0.65 hours.
        orePrep = Decimal(s.minutiPreparazione) * n / Decimal(60);
        oreTot = oreTrasf + orePrep + oreLavoro;
        r.insert(QStringLiteral("QTA_A_MAGAZZINO"), var(p.doseMax));
    }
    r.insert(QStringLiteral("ORE_PREPARAZIONE"), timeText(orePrep));
    r.insert(QStringLiteral("ORE_LAVORO"), timeText(oreLavoro));
    r.insert(QStringLiteral("ORE_TOT"), timeText(oreTot));
    // Days of eight hours rounded to whole ones, halves to the even side: 12 hours are 1.5 and
    // become 2, while 4 hours are 0.5 and become 0.
    r.insert(QStringLiteral("GG_LAVORO"), static_cast<qint64>(roundHalfEvenDosagePrints(oreTot / Decimal(8))));
    return r;
}

// ---- Writing and printing -------------------------------------------------------------

QString dosageRowOverlong(const DosagePlan& plan, const QVariantMap& row) {
    // Only text values are measured. The map's key is also the column's name in FITO_APPO, so it
    // serves both for finding the limit and for the words shown to the user. An empty answer means
    // that every text fits.
    QList<TextForColumn> texts;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            texts.append({db::columnWords(it.key()), it.value().toString(),
                          ColumnRef{DbRole::Main, QStringLiteral("FITO_APPO"), it.key()}});
    const QString no = firstOverlong(texts);
    return no.isEmpty() ? no
                        : QStringLiteral("Trattamento programmato \"%1\" (n. %2): %3 La stampa non è stata fatta.")
                              .arg(plan.nome)
                              .arg(plan.id)
                              .arg(no);
}

// Prepares FITO_APPO for the report. On false the user has already been told why, so callers need
// no message of their own.
bool buildDosageRows(DosageKind kind, qint64 idTrattamento) {
    QList<DosageSprayer> sprayers;
    DosagePlan plan;
    QList<DosageProduct> products;
    // All figures are read before anything is written, so a refusal in any of the three readers
    // leaves the rows in FITO_APPO as they were. Plan and products are read only when there is a
    // sprayer to make a sheet for.
    try {
        sprayers = readDosageSprayers(idTrattamento);
        if (!sprayers.isEmpty()) {
            plan = readDosagePlan(idTrattamento);
            products = readDosageProducts(idTrattamento);
        }
    } catch (const db::FigureNotRead& e) {
        // A figure the program cannot compute with: no sheet, nothing written.
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    if (sprayers.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessuna Attrezzatura Selezionata/Presente"));
        return false;
    }
    // Depends on the plan alone, so it is asked once for all the rows.
    const Decimal km = transferKm(plan.luoghiIds);
    QList<QVariantMap> rows;
    for (const DosageSprayer& s : sprayers) {
        // The same surface that dosageRow works out, needed here because the row length is asked
        // for it. If the two computations drift apart, the working hours no longer match the
        // surface on the sheet.
        const Decimal C = s.capacita.sign() > 0 ? s.capacita : Decimal(1000);
        const Decimal E = s.erogazione.isZero() ? Decimal(100) : s.erogazione;
        const Decimal A = kind == DosageKind::HaAtr ? C * Decimal(10000) / E : s.superficiePrevista;
        const Decimal filari =
            land::getFilariLength(QString::number(plan.tipoColtura), QString(), QStringLiteral("3100"), nullptr, A);
        // One row for each sprayer and product pair: 2 sprayers and 3 products give 6. A plan
        // without products gives none, still returns true, and stampaDosaggiFITO2 then reports
        // that no record was found.
        for (const DosageProduct& p : products) {
            QVariantMap v = dosageRow(kind, plan, s, p, filari, km);
            // The report query filters and joins on ACCOUNT, so a row without it would not be
            // printed.
            v.insert(QStringLiteral("ACCOUNT"), accountUtente());
            rows << v;
        }
    }
    // Every text goes whole into its column, or the sheet is not made.
    for (const QVariantMap& v : rows)
        if (const QString no = dosageRowOverlong(plan, v); !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Error);
            return false;
        }
    // The old rows have to go because the report query selects by account and not by plan:
    // leftovers of another treatment would be printed along. Deletion and inserts share one unit.
    runInUnit([&] {
        deleteWhere(QStringLiteral("FITO_APPO"), Where::all());
        for (const QVariantMap& v : rows) {
            // Column list and placeholders both come from the row's own keys, so they always
            // match, and rows of the two kinds can have different columns.
            const QStringList cols = v.keys();
            MDBData().write(DbRole::Main,
                            QStringLiteral("INSERT INTO FITO_APPO (") + cols.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                            v);
        }
    });
    return true;
}

// Any type other than "HA_ATR" gives the sheet by surface. True is returned only when the PDF has
// reached the storage; a call that only shows the sheet ends with false.
bool stampaDosaggiFITO2(const QString& tipoStampa, qint64 idTratta, bool fgCaricaSuSTO, bool mostraPDF, QWidget* owner) {
    const DosageKind kind = tipoStampa == QLatin1String("HA_ATR") ? DosageKind::HaAtr : DosageKind::BottiPerSuperficie;
    if (!buildDosageRows(kind, idTratta))
        return false;
    reports::ReportModule& m = reports::MDBReport();
    reports::ReportQuery& q = m.query(QStringLiteral("SQLFitoAppo"));
    // The module keeps the query object between prints, so it is closed and its old parameters are
    // cleared before the new ones are set.
    q.close();
    q.setSql(QStringLiteral(
        "SELECT A.*, A.OPERATORI_IDS AS PRINCIPIO_ATTIVO, A.SUPERFICE / 10000.0000 AS AREA_TOTALE_HA, A.VELOCITA AS MIN_HA, "
        "A.QTA_HA * TA.SUPERFICIE_PREVISTA / 10000.0000 AS QTA_TOT_ATR, TA.N_UGELLI_PER_LATO, TA.N_UGELLI_IN_USO_PER_LATO, "
        "TA.DA_UTILIZZARE, TA.SUPERFICIE_PREVISTA AS AREA_PREVISTA_ATR_MQ, "
        "TA.SUPERFICIE_PREVISTA / 10000.0000 AS AREA_PREVISTA_ATR_HA, TA.PRESSIONE, TA.GIRI_CARDANO, "
        "TA.VELOCITA AS VELOCITA_ATR, TA.PERC_CORREZIONE_FITO, TA.EROGAZIONE_LT_HA, TA.NOTE AS NOTE_ATR, "
        "TA.TIPO_UGELLI, TA.HA_PER_BOTTE, TA.BOTTI_PER_SUPERFICIE, TA.PODERI_EROGAZIONE "
        "FROM FITO_APPO A JOIN TARATURA_ATR TA ON A.TP_ID = TA.ID_TRATTAMENTO AND A.ATTREZZATURA = TA.ID_ATR "
        "AND TA.ACCOUNT = A.ACCOUNT WHERE A.ACCOUNT = :ACCOUNT ORDER BY A.NOME_ATR, A.ID"));
    q.clearParams();
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    q.open();
    if (!q.rows() || q.rows()->rowCount() == 0) {
        Prompter::instance().message(QStringLiteral("Nessun Record Rilevato."));
        return false;
    }
    const QString layout = kind == DosageKind::HaAtr ? QStringLiteral("HaPerATR.rtm") : QStringLiteral("QtaPerATR.rtm");
    reports::Report& rep = m.report(QStringLiteral("ppFitoAppo"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(layout);
    if (mostraPDF)
        show(rep, owner);
    if (!fgCaricaSuSTO)
        return false;
    // The names come in one text separated by '|': the first is for HA_ATR, the second for the
    // sheet by surface, and stampaQtaLuogo takes the third. value() gives an empty name when a
    // part is not there.
    const QStringList names = TreatmentEditorLogic::getBuildnameDosaggiPDF(QDate(), idTratta).split(QLatin1Char('|'));
    const QString name = kind == DosageKind::HaAtr ? names.value(0) : names.value(1);
    const bool ok = uploadPdf(rep, name, owner);
    // The name goes on the plan's rows only once the file is in the storage.
    if (ok)
        runInUnit([&] {
            updateWhere(QStringLiteral("TRATTAMENTI_PROG"),
                        {{kind == DosageKind::HaAtr ? QStringLiteral("PDF_HA_ATR") : QStringLiteral("PDF_ATR_HA"), name}},
                        Where().eq(QStringLiteral("ID_TRATTAMENTO"), idTratta));
        });
    Prompter::instance().message(ok ? QStringLiteral("Caricamento ") + tipoStampa + QStringLiteral(" in CLOUD Completato")
                                    : QStringLiteral("La Stampa ") + tipoStampa +
                                          QStringLiteral("  NON è stata caricata in CLOUD"));
    return ok;
}

// Every plain column is in the GROUP BY and nothing is summed, so identical rows fold into one.
// 25000 square metres with a maximum dose of 2 and a planned one of 1.5 give 5 and 3.75. Within a
// product the largest surfaces come first, and the remaining sort columns settle ties.
QString prodLuogoSql() {
    return QStringLiteral(
        "SELECT T.NOME_LUOGHI, T.NOME_PRODOTTO AS PRODOTTO, T.UM, T.FITO_FERTI AS TIPO, T.DOSE_HA_MAX, "
        "T.PERC_FITO_EROGATA, T.QTA_HA, T.SUPERFICIE AS AREA, T.SUPERFICIE * T.DOSE_HA_MAX / 10000 AS QTA_A_DOSE_MAX, "
        "T.SUPERFICIE * T.QTA_HA / 10000 AS QTA_A_DOSE_PREVISTA, T.NOME AS TITOLO "
        "FROM TRATTAMENTI_PROG T WHERE T.ACCOUNT = :ACCOUNT AND T.ID_TRATTAMENTO = :IDTRATTAMENTO "
        "GROUP BY T.NOME_LUOGHI, T.NOME_PRODOTTO, T.UM, T.FITO_FERTI, T.DOSE_HA_MAX, T.PERC_FITO_EROGATA, T.QTA_HA, "
        "T.SUPERFICIE, T.NOME "
        "ORDER BY T.NOME_PRODOTTO, T.SUPERFICIE DESC, T.NOME_LUOGHI, T.DOSE_HA_MAX, T.PERC_FITO_EROGATA, T.QTA_HA");
}

// Prints the quantities of product per place, with showing and uploading chosen independently. An
// empty result stops it with a message before either.
bool stampaQtaLuogo(const QDate& dataTP, qint64 idTrattamento, bool caricaFTP, bool stampa, QWidget* owner) {
    reports::ReportModule& m = reports::MDBReport();
    reports::Report& rep = m.report(QStringLiteral("ppProdLuogo"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(QStringLiteral("ProdottoLuogo.rtm"));
    reports::ReportQuery& q = m.query(QStringLiteral("SQLProdLuogo"));
    q.close();
    q.setSql(prodLuogoSql());
    q.clearParams();
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    q.setParam(QStringLiteral("IDTRATTAMENTO"), idTrattamento);
    q.open();
    if (!q.rows() || q.rows()->rowCount() == 0) {
        Prompter::instance().message(QStringLiteral("Nessun recor trovato"));
        return false;
    }
    if (stampa)
        show(rep, owner);
    // Without an upload the call counts as done, unlike in stampaDosaggiFITO2.
    if (!caricaFTP)
        return true;
    const QString name =
        TreatmentEditorLogic::getBuildnameDosaggiPDF(dataTP, idTrattamento).split(QLatin1Char('|')).value(2);
    const bool ok = uploadPdf(rep, name, owner);
    // When the upload fails, PDF_QTA_LUOGO keeps its previous value, so the plan does not point to
    // a file that was not stored.
    if (ok)
        runInUnit([&] {
            updateWhere(QStringLiteral("TRATTAMENTI_PROG"), {{QStringLiteral("PDF_QTA_LUOGO"), name}},
                        Where().eq(QStringLiteral("ID_TRATTAMENTO"), idTrattamento));
        });
    Prompter::instance().message(ok ? QStringLiteral("Caricamento Prodotto Superficie in CLOUD Completato")
                                    : QStringLiteral("La Stampa Prodotto Superficie  NON è stata caricata in CLOUD"));
    return ok;
}

} // namespace orv::notebook
