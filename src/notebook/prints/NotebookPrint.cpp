/*
 * Prints the treatment notebook of one company and crop over a period, either through a report
 * template or as a semicolon-separated file, and prints the treatment cost reports. For the
 * notebook, stampaQDC checks the filter, settles the harvest days and has readQdc fetch the rows
 * and add computed columns to copies of them. The resulting QdcData then goes either to the report
 * module or through qdcFileLines to writeWhole, so both outputs start from the same computed
 * figures. The cost reports take a shorter path of their own: stampaCosti builds a title, fetches
 * the rows and prints them. Both entry routines catch DbError, tell its text to the user and
 * return a failure.
 */
#include "notebook/prints/NotebookPrint.h"
#include "base/Latin1.h"

#include "notebook/checks/CheckResult.h"
#include "notebook/prints/NotebookPrintData.h"

#include "base/CodePage.h"
#include "base/Decimal.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "harvest/HarvestDates.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/ListDef.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace orv::notebook {

namespace {

// Serves two purposes: line breaks in messages, and the separator between plot names in NOME_APZ.
// The copper file later searches NOME_APZ for exactly this character, so changing it here means
// changing that replacement too.
const QString kLfNotebookPrint = QStringLiteral("\n");

// An unset date gives an empty text, so a missing day shows as an empty cell.
QString dayText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Tries the accepted forms in turn on the trimmed text and takes the first that yields a real
// date. An invalid date comes back when none fits, and an empty text gives the same result, so a
// caller that gives empty input a meaning must test for it first, as qdcHarvestDays does.
QDate parseDay(const QString& text) {
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "dd-MM-yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(text.trimmed(), latin1(f));
        if (d.isValid()) {
            if (d.year() < 100)
                d = d.addYears(2000);
            return d;
        }
    }
    return {};
}

// a / b, 0 when b is 0.
Decimal divide(const Decimal& a, const Decimal& b) { return b.isZero() ? Decimal() : a / b; }

// Keeps the ids in the order they are first met and drops repeats and parts that are not whole
// numbers: "12, 7,12,x" gives 12 and 7. Dropping repeats matters because readQdc compares the
// length of this list with a count of plots.
QList<qint64> idListNotebookPrint(const QString& text) {
    QList<qint64> out;
    for (const QString& p : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = p.trimmed().toLongLong(&ok);
        if (ok && !out.contains(id))
            out << id;
    }
    return out;
}

// The text of a column of a data line: dates as the grid shows them, a
// quantity or a dose as every list shows it ("6", "1,50", "0,125"), other
// numbers in Italian form without trailing zeros, everything else as it is.
const QSet<QString>& numericColumns() {
    // Membership here is what makes fieldText format a column as a number; a numeric column left
    // out is written as its plain text. SUPERFICIE is not listed, and qdcFileLines formats it on
    // its own.
    static const QSet<QString> s = {
        QStringLiteral("QTA_IMPIEGATA"), QStringLiteral("DOSE_HA_MAX"),   QStringLiteral("QTA_IMPIEGATA_HA"),
        QStringLiteral("AZOTO_PERC"),    QStringLiteral("AZOTO_KG"),      QStringLiteral("FOSFORO_PERC"),
        QStringLiteral("FOSFORO_KG"),    QStringLiteral("POTASSIO_PERC"), QStringLiteral("POTASSIO_KG"),
        QStringLiteral("KG_RAME"),       QStringLiteral("KG_RAME_HA"),    QStringLiteral("GR_RAME_KILO"),
        QStringLiteral("GR_RAME_LITRO"), QStringLiteral("SUM"),           QStringLiteral("QTA_TOT"),
        QStringLiteral("SUPERFICIE_TRATTATA_HA"), QStringLiteral("KG_RAME_HA_TRATTAMENTO"),
        QStringLiteral("KG_RAME_USATO_TRATTAMENTO"), QStringLiteral("SUPERFICIE_PODERE")};
    return s;
}

// A figure of the file in its form; one past what the program computes with,
// whole.
QString figureText(const QVariant& v, bool quantity) {
    const db::StoredFigure f = db::figure(v);
    if (!f.isRead())
        return f.shownAtLeast(0);
    return quantity ? quantityText(f.value()) : plainNumber(f.value());
}

// The copper summed over a farm's rows, whole.
QString totalText(const db::FigureTotal& t) { return t.isRead() ? quantityText(t.value()) : t.shown(-1); }

// Null is tested first, so a missing number becomes an empty cell and not a zero. Dates are
// recognised by the type of the value and numbers by the name of the column; a date with a time
// keeps only its day.
QString fieldText(const reports::MemoryRows& rows, int row, const QString& field) {
    const QVariant v = rows.value(row, field);
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return dayText(v.toDate());
    if (numericColumns().contains(field))
        return figureText(v, isQuantityField(field));
    return v.toString();
}

// The values of a data line, each followed by ";".
QString dataLine(const QStringList& values) {
    // The last value gets its ";" too, so three values give three separators, and the line ends
    // with one.
    QString out;
    for (const QString& v : values)
        out += CsvField(v) + QLatin1Char(';');
    return out;
}

// Formats the named fields of one row in the order given; that order has to match the title line
// written above the rows.
QString dataLine(const reports::MemoryRows& rows, int row, const QStringList& fields) {
    QStringList values;
    for (const QString& f : fields)
        values << fieldText(rows, row, f);
    return dataLine(values);
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out << latin1(n);
    return out;
}

// Builds a new row set and leaves the source untouched. Each row is copied into a map by field
// name, and the callback may then add columns or overwrite existing ones before the row is stored.
// Because the map already holds the source values, the callback can compute from them directly.
std::shared_ptr<reports::MemoryRows> withColumns(const reports::MemoryRows& in,
                                                  const std::function<void(int, QVariantMap&)>& add) {
    auto out = std::make_shared<reports::MemoryRows>(in.fieldNames());
    for (int r = 0; r < in.rowCount(); ++r) {
        QVariantMap m;
        for (const QString& f : in.fieldNames())
            m.insert(f, in.value(r, f));
        add(r, m);
        out->addRow(m);
    }
    return out;
}

// The phase of the crop on a day: DA_GG_MESE and A_GG_MESE taken in the
// day's year.
QString phaseOn(const QList<printdata::Phase>& phases, const QDate& day) {
    // Reads the day from the first two characters and the month from the fourth and fifth: "15/04"
    // for a treatment in 2023 becomes 15 April 2023. A text shorter than five characters gives an
    // unset date, and the phase is then skipped.
    auto dayOf = [&](const QString& t) {
        if (t.size() < 5)
            return QDate();
        return QDate(day.year(), t.mid(3, 2).toInt(), t.left(2).toInt());
    };
    // Both bounds belong to the phase. Where phases overlap, the first in the list wins, so the
    // order of the list decides.
    for (const printdata::Phase& p : phases) {
        const QDate a = dayOf(p.fromDay), b = dayOf(p.toDay);
        if (a.isValid() && b.isValid() && day >= a && day <= b)
            return p.name;
    }
    return {};
}

// The activation day counts as active and the day of sale no longer does: a plot activated on 1
// March and sold on 10 June is active from 1 March to 9 June. A missing date leaves that side
// open.
bool plotActiveOnNotebookPrint(const printdata::Plot& p, const QDate& day) {
    return (p.sold.isNull() || p.sold > day) && (p.activated.isNull() || p.activated <= day);
}

} // namespace

// ---- Modes ---------------------------------------------------------------------

QdcMode QdcMode::parse(const QString& modo) {
    // The text has the form "variant;output", compared without regard to case or outer blanks:
    // "rame;excel" gives the copper variant as a file. Any word starting with FERT means
    // fertilisers, and an unknown or empty word falls back to Fito. Without a second part value(1)
    // is empty, which selects the report.
    const QStringList parts = modo.split(QLatin1Char(';'));
    QdcMode m;
    const QString v = parts.value(0).trimmed().toUpper();
    m.variant = v.startsWith(QStringLiteral("FERT")) ? QdcVariant::Ferti
                : v == QLatin1String("RAME")         ? QdcVariant::Rame
                                                     : QdcVariant::Fito;
    m.excel = parts.value(1).trimmed().toUpper() == QLatin1String("EXCEL");
    return m;
}

// This word becomes part of the file name in qdcFilePath, which keeps the files of the three
// variants apart for the same company, crop and period.
QString variantName(QdcVariant v) {
    switch (v) {
    case QdcVariant::Ferti: return QStringLiteral("FERTI");
    case QdcVariant::Rame: return QStringLiteral("RAME");
    default: return QStringLiteral("FITO");
    }
}

// The template has to suit the rows that readQdc fetches for the same variant; stampaQDC passes
// one mode.variant to both.
QString qdcTemplate(QdcVariant v) {
    switch (v) {
    case QdcVariant::Ferti: return QStringLiteral("QdcFertilizzanti.rtm");
    case QdcVariant::Rame: return QStringLiteral("QdcRame.rtm");
    default: return QStringLiteral("Qdc.rtm");
    }
}

// An empty result means that both choices are present. stampaQDC relies on this check, since it
// later dereferences f.company without testing it again, and readQdc would replace a missing
// company or crop by 0.
QString qdcMissingText(const QdcFilter& f) {
    if (f.company && f.crop)
        return {};
    QString t = QStringLiteral("Attenzione, per Stampare il QDC è necessario: ") + kLfNotebookPrint +
                QStringLiteral(" - Selezionare l'Azienda ") + kLfNotebookPrint + QStringLiteral("Informazioni mancanti: ") + kLfNotebookPrint;
    if (!f.company)
        t += QStringLiteral(" - Azienda") + kLfNotebookPrint;
    if (!f.crop)
        t += QStringLiteral(" - Coltura") + kLfNotebookPrint;
    return t;
}

// Harvest days already known for the year are used without asking. Otherwise the user is asked,
// with 1 to 30 September of that year as the proposal. No value at all means that the print must
// stop, whereas a HarvestDays with unset dates is a valid answer and leaves the dates blank.
std::optional<HarvestDays> qdcHarvestDays(int year) {
    if (const auto days = harvest::harvestDays(year))
        return HarvestDays{days->first, days->second};
    HarvestDays h{QDate(year, 9, 1), QDate(year, 9, 30)};
    Prompter& p = Prompter::instance();
    const QString example = kLfNotebookPrint + QStringLiteral("Es. 01/08/2022") + kLfNotebookPrint;
    const auto start = p.askText(QStringLiteral("DATA INIZIO RACCOLTO"),
                                 QStringLiteral("Digitare la DATA di INIZIO RACCOLTO (Opzionale)") + example, false,
                                 dayText(h.start));
    // When the question returns no text, the proposed start stays. An emptied field means no
    // harvest period at all: both days stay unset and the end is not asked for.
    if (start) {
        if (start->trimmed().isEmpty())
            return HarvestDays{};
        const QDate d = parseDay(*start);
        if (!d.isValid()) {
            p.message(QStringLiteral("Data NON VALIDA ") + *start, Prompter::Kind::Error);
            return std::nullopt;
        }
        h.start = d;
    }
    const auto end = p.askText(QStringLiteral("DATA FINE RACCOLTO"),
                               QStringLiteral("Digitare la DATA di FINE RACCOLTO (Opzionale)") + example, false,
                               dayText(h.end));
    // Here an emptied field clears only the end and keeps the start already given; no returned
    // text keeps the proposed 30 September.
    if (end) {
        if (end->trimmed().isEmpty()) {
            h.end = QDate();
        } else {
            const QDate d = parseDay(*end);
            if (!d.isValid()) {
                p.message(QStringLiteral("Data NON VALIDA ") + *end, Prompter::Kind::Error);
                return std::nullopt;
            }
            h.end = d;
        }
    }
    return h;
}

// ---- Data ----------------------------------------------------------------------

QdcData readQdc(QdcVariant v, const QdcFilter& f, const HarvestDays& harvest) {
    // Reads the notebook rows once and derives everything else from them and from the account's
    // plots and crop phases. The rows are narrowed by company, crop, period and operator only; the
    // other choices of the filter do not enter the scope.
    QdcData d;
    d.harvest = harvest;
    d.title = QStringLiteral(" da Data ") + dtos(f.from) + QStringLiteral(" a Data ") + dtos(f.to);
    printdata::NotebookScope scope;
    scope.company = f.company.value_or(0);
    scope.crop = f.crop.value_or(0);
    scope.from = f.from;
    scope.to = f.to;
    scope.operatorId = f.operatorId;
    const printdata::RowKind kind = v == QdcVariant::Ferti  ? printdata::RowKind::Ferti
                                    : v == QdcVariant::Rame ? printdata::RowKind::Rame
                                                            : printdata::RowKind::Fito;
    const auto raw = printdata::notebookRows(kind, scope);
    const QList<printdata::Plot> plots = printdata::accountPlots();
    const QList<printdata::Phase> phases = printdata::cropPhases(scope.crop);
    // The map holds pointers into the list of plots, so that list must stay alive and unchanged
    // while the row callbacks run; it is const and local to this function. The counter beside it
    // takes in all of the account's plots of a place, whatever their crop or dates.
    QHash<qint64, const printdata::Plot*> plotById;
    QHash<qint64, int> plotsOfPlace;
    for (const printdata::Plot& p : plots) {
        plotById.insert(p.id, &p);
        ++plotsOfPlace[p.place];
    }
    d.rows = withColumns(*raw, [&](int r, QVariantMap& m) {
        const QDate day = raw->value(r, QStringLiteral("DATA_QDC")).toDate();
        // The figures the row's doses come from: one the program cannot
        // compute with refuses the print naming it.
        const auto figure = [&](const char* column) {
            return db::figureFor(m.value(QLatin1String(column)),
                                 QStringLiteral("«%1» del trattamento del %2")
                                     .arg(db::columnWords(QLatin1String(column)), day.toString(QStringLiteral("dd/MM/yyyy"))));
        };
        // Surfaces are stored in square metres and the doses are per hectare, hence the division
        // by 10000. With 30 used on 15000 m² the area is 1.5 ha and QTA_IMPIEGATA_HA becomes 20; a
        // surface of zero gives 0 through divide instead of a division by zero.
        const Decimal surface = figure("SUPERFICIE");
        const Decimal ha = surface / Decimal(10000);
        // The title is repeated on each row and cut to 64 characters; d.title itself keeps the
        // full text.
        m.insert(QStringLiteral("TITOLO"), d.title.left(64));
        // An unset harvest day is stored as an empty variant, not as an invalid date, so the
        // column reads as null.
        m.insert(QStringLiteral("DATA_INIZIO_RACCOLTO"), harvest.start.isValid() ? QVariant(harvest.start) : QVariant());
        m.insert(QStringLiteral("DATA_FINE_RACCOLTO"), harvest.end.isValid() ? QVariant(harvest.end) : QVariant());
        m.insert(QStringLiteral("QTA_IMPIEGATA_HA"),
                 QVariant::fromValue(divide(figure("QTA_IMPIEGATA"), ha)));
        m.insert(QStringLiteral("KG_RAME_HA"), QVariant::fromValue(divide(figure("KG_RAME"), ha)));
        // Sums the plots of this company and crop that are active on the day of the row, so the
        // total can differ between rows when a plot was sold or activated within the period. It
        // stays in square metres.
        Decimal total;
        for (const printdata::Plot& p : plots)
            if (p.company == scope.company && p.crop == scope.crop && plotActiveOnNotebookPrint(p, day))
                total += p.surface;
        m.insert(QStringLiteral("SUPERFICIE_TOT"), QVariant::fromValue(total));
        const QList<qint64> named = idListNotebookPrint(m.value(QStringLiteral("APZ_IDS")).toString());
        // Compares counts, not ids: if the row's places have 4 and 2 plots and the row names 6
        // distinct plots, the names are replaced by "TUTTI APZ". The test for an empty list is
        // needed because a row with neither plots nor places would otherwise match as 0 equal to
        // 0.
        int ofPlaces = 0;
        for (qint64 place : idListNotebookPrint(m.value(QStringLiteral("LU_IDS")).toString()))
            ofPlaces += plotsOfPlace.value(place);
        QString apz;
        if (!named.isEmpty() && named.size() == ofPlaces) {
            apz = QStringLiteral("TUTTI APZ");
        } else {
            QStringList n;
            // An id that is not among the account's plots is passed over, so the cell lists only
            // the plots that were found.
            for (qint64 id : named)
                if (const printdata::Plot* p = plotById.value(id))
                    n << p->name;
            apz = n.join(kLfNotebookPrint);
        }
        m.insert(QStringLiteral("NOME_APZ"), apz);
        // Each row's operators once, sorted, all of them.
        QStringList operators = m.value(QStringLiteral("OPERATORI_NOME")).toString().split(QChar(1), Qt::SkipEmptyParts);
        operators.removeDuplicates();
        operators.sort();
        m.insert(QStringLiteral("OPERATORI_NOME"), operators.join(QStringLiteral(", ")));
        m.insert(QStringLiteral("FASE_FENOLOGICA"), phaseOn(phases, day));
    });
    d.sites = printdata::sites(scope.company, scope.crop, f.from, f.to);
    d.operators = printdata::licensedOperators(scope.company);
    // Only the copper variant fills d.copper. In the other two it stays null, and both outputs
    // test that pointer before they use the summary.
    if (v == QdcVariant::Rame) {
        const auto copper = printdata::copperRows(scope);
        const QHash<QString, Decimal> byFarm = printdata::copperKgByFarm(scope.company, f.from, f.to);
        d.copper = withColumns(*copper, [&](int, QVariantMap& m) {
            // The id of the farm is needed in two forms: as a number to compare with the plots and
            // as the untouched text to look up byFarm, whose keys are texts.
            const QString farmText = m.value(QStringLiteral("ID_PODERE")).toString();
            const qint64 farm = farmText.trimmed().toLongLong();
            // A plot counts only if it covers the whole period, unlike the day-by-day test used
            // for the rows above: for 1 January to 31 December a plot activated on 15 March is
            // left out, while one sold on 31 December still counts. The sum is turned into
            // hectares after the loop.
            Decimal farmSurface;
            for (const printdata::Plot& p : plots)
                if (p.farm == farm && p.crop == scope.crop && (p.sold.isNull() || p.sold >= f.to) &&
                    (p.activated.isNull() || p.activated <= f.from))
                    farmSurface += p.surface;
            farmSurface = farmSurface / Decimal(10000);
            const QString of = QStringLiteral(" del trattamento del %1 di %2")
                                   .arg(m.value(QStringLiteral("DATA_QDC")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                        m.value(QStringLiteral("NOME_PODERI")).toString().trimmed());
            const Decimal treated =
                db::figureFor(m.value(QStringLiteral("SUPERFICIE")), QStringLiteral("«Superficie»") + of) / Decimal(10000);
            const Decimal kg = db::figureFor(m.value(QStringLiteral("KG_RAME_USATO_TRATTAMENTO")),
                                             QStringLiteral("«Kg rame usato trattamento»") + of);
            QString plotNames = m.value(QStringLiteral("NOME_APPEZZAMENTI")).toString();
            // The pair CR LF has to be replaced before the single CR; the other way round, each
            // pair would leave an LF behind the dash. "A\r\nB" becomes "A - B". A lone LF passes
            // through here and is removed when the file lines are built.
            plotNames.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
            plotNames.replace(QLatin1Char('\r'), QStringLiteral(" - "));
            m.insert(QStringLiteral("NOME_APPEZZAMENTI"), plotNames);
            m.insert(QStringLiteral("SUPERFICIE_PODERE"), QVariant::fromValue(farmSurface));
            m.insert(QStringLiteral("SUPERFICIE_TRATTATA_HA"), QVariant::fromValue(treated));
            // The rate of this one treatment: 2 kg on 5000 m², which is 0.5 ha, gives 4 kg per
            // hectare.
            m.insert(QStringLiteral("KG_RAME_HA_TRATTAMENTO"), QVariant::fromValue(divide(kg, treated)));
            // The farm's copper over the whole period spread over its surface, so each row of the
            // same farm carries the same mean. A farm absent from byFarm, or one with no surface
            // in the period, gives 0.
            m.insert(QStringLiteral("MEDIA_KG_RAME_PODERE"),
                     QVariant::fromValue(divide(byFarm.value(farmText), farmSurface)));
        });
    }
    return d;
}

// ---- The file ------------------------------------------------------------------

QStringList qdcFileLines(QdcVariant v, const QdcFilter& f, const QdcData& d, const QVariantMap& company,
                         const reports::MemoryRows* totals) {
    // Composes the whole file in memory, one list entry per record, without touching the disk.
    // stampaQDC later finds the data rows by their position in this list, so the position of a
    // line is also its record number in error messages.
    auto c = [&](const char* col) { return company.value(latin1(col)).toString(); };
    const QString blanks = QStringLiteral("   ");
    QStringList out;
    out << (v == QdcVariant::Fito    ? QStringLiteral("TRATTAMENTO CON PRODOTTI FITOSANITARI")
            : v == QdcVariant::Ferti ? QStringLiteral("CONCIMAZIONI")
                                     : QStringLiteral("ACCUMULO RAME"));
    out << QStringLiteral("Periodo dal ;") + dtos(f.from) + QStringLiteral(";") + QStringLiteral(" al ") +
               QStringLiteral(";") + dtos(f.to);
    out << QString();
    out << QStringLiteral("Inizio Raccolta ;") + dtos(d.harvest.start) + QStringLiteral(";") +
               QStringLiteral("     Fine Raccolta ") + QStringLiteral(";") + dtos(d.harvest.end);
    out << QString();
    // These are three separate entries: the name, the address, and a third line with postcode,
    // town and province parted by blanks and not by separators.
    out << c("NOME") << c("INDIRIZZO") << c("CAP") + blanks + c("LOCALITA") + blanks + c("PROVINCIA") + blanks;
    out << QString();
    out << QStringLiteral("Legale Rappresentante ;") + c("LEGALE_RAPPRESENTANTE") + QStringLiteral(";") +
               QStringLiteral("Tel.") + QStringLiteral(";") + c("TELEFONO") + blanks;
    out << QStringLiteral("Partita Iva ;") + c("PARTITA_IVA") + QStringLiteral(";") + QStringLiteral("Codice Fiscale") +
               QStringLiteral(";") + c("CODICE_FISCALE") + QStringLiteral(";");
    out << QStringLiteral("Pec ;") + c("PEC") + QStringLiteral(";") + QStringLiteral("Mail") + QStringLiteral(";") +
               c("EMAIL") + QStringLiteral(";");
    out << QString() << QString();
    out << QStringLiteral("SEDI ATTIVITA' (Indicare la località in cui viene effettuato il Trattamento)");
    out << QStringLiteral("DENOMINAZIONE;SUP.COLTIVATA MQ;COLTURA;COMUNE;PROVINCIA");
    for (int r = 0; r < d.sites->rowCount(); ++r)
        out << dataLine(*d.sites, r, names({"NOME", "SUM", "COLTURA", "LOCALITA", "PROVINCIA"}));
    out << QString() << QString();
    out << QStringLiteral("Personale in possesso del patentino operanti nell'Azienda che esegue il trattamento (DPR n. "
                          "290/01 art. 25)");
    out << QStringLiteral("COGNOME;NOME;N.PATENTINO;DATA RILASCIO/RINNOVO;DATA SCADENZA");
    for (int r = 0; r < d.operators->rowCount(); ++r)
        out << dataLine(*d.operators, r,
                        names({"COGNOME", "NOME", "N_PATENTINO_FITO", "DATA_PATENTINO_FITO", "DATA_SCAD_PAT_FITO"}));
    out << QString() << QString();

    // The closing columns are the same in all three variants, so titles and fields are kept once.
    // The two lists must stay in the same order and of the same length.
    const QString lastTitles = QStringLiteral("AVVERSITA;OPERATORI;CONDIZIONI CLIMATICHE;FASE FENOLIGICA;NOTE");
    const QStringList lastFields = names({"AVVERSITA", "OPERATORI_NOME", "CONDIZIONI_CLIMA", "FASE_FENOLOGICA", "NOTE2"});
    // In each branch the titles and the field list run in parallel, with the treated surface as an
    // extra title between them and the closing columns. A column has to be added to both at the
    // same place. Each title line must keep its start "DATA;TIPO SUPERFICIE;", because stampaQDC
    // searches for it to locate the first data row.
    QStringList first, middle;
    if (v == QdcVariant::Fito) {
        out << QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;PRINCIPIO ATTIVO;Q.TA USATA TOTALE;Q.TA "
                              "MAX HA; Q.TA USATA HA;PODERI;APPEZZAMENTI;SUPERFICIE TRATTATA MQ;") +
                   lastTitles;
        first = names({"DATA_QDC", "TIPO_SUPERFICIE", "NOME_PRODOTTO", "PRINCIPIO_ATTIVO", "QTA_IMPIEGATA", "DOSE_HA_MAX",
                       "QTA_IMPIEGATA_HA", "PODERI_NOMI", "NOME_APZ"});
    } else if (v == QdcVariant::Ferti) {
        out << QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;AZOTO %;AZOTO KG;FOSFORO %;FOSFORO "
                              "KG;POTASSIO %;POTASSIO KG;MICROELEMENTI;Q.TA USATA TOTALE;Q.TA MAX HA; Q.TA USATA "
                              "HA;PODERI;APPEZZAMENTI;SUPERFICIE TRATTATA MQ;") +
                   lastTitles;
        first = names({"DATA_QDC", "TIPO_SUPERFICIE", "NOME_PRODOTTO", "AZOTO_PERC", "AZOTO_KG", "FOSFORO_PERC",
                       "FOSFORO_KG", "POTASSIO_PERC", "POTASSIO_KG", "MICRO_ELEMENTI_UNO_DESC", "QTA_IMPIEGATA",
                       "DOSE_HA_MAX", "QTA_IMPIEGATA_HA", "PODERI_NOMI", "NOME_APZ"});
    } else {
        out << QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;Q.TA USATA TOTALE;Q.TA MAX HA;Q.TA USATA "
                              "HA;KG RAME TOT.;KG RAME HA;GR RAME PER KG;GR RAME PER LT; "
                              "PODERI;APPEZZAMENTI;SUPERFICIE TRATTATA MQ;") +
                   lastTitles;
        first = names({"DATA_QDC", "TIPO_SUPERFICIE", "NOME_PRODOTTO", "QTA_IMPIEGATA", "DOSE_HA_MAX", "QTA_IMPIEGATA_HA",
                       "KG_RAME", "KG_RAME_HA", "GR_RAME_KILO", "GR_RAME_LITRO", "PODERI_NOMI", "NOME_APZ"});
    }
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        QStringList values;
        for (const QString& fld : first) {
            QString t = fieldText(*d.rows, r, fld);
            // The copper file keeps one line per row: its plot names are
            // parted as in the summary by place.
            if (v == QdcVariant::Rame && fld == QLatin1String("NOME_APZ"))
                t.replace(QLatin1Char('\n'), QStringLiteral(" - "));
            values << t;
        }
        // The surface is put in by hand between the two field lists, in square metres as its title
        // says.
        values << db::figure(d.rows->value(r, QStringLiteral("SUPERFICIE"))).shown(2, false);
        for (const QString& fld : lastFields)
            values << fieldText(*d.rows, r, fld);
        out << dataLine(values);
    }

    // Copper has a summary by place instead of product totals, and stampaQDC passes null for it,
    // so the variant and the pointer are both tested.
    if (v != QdcVariant::Rame && totals) {
        out << QString() << QString();
        out << QStringLiteral("QUANTITA' TOTALE DI PRODOTTO USATA NEL PERIODO");
        out << QStringLiteral("PRODOTTO;UM;QUANTITA'");
        for (int r = 0; r < totals->rowCount(); ++r)
            out << dataLine(*totals, r, names({"DESCRIZIONE", "UM", "QTA_TOT"}));
    }
    if (v == QdcVariant::Rame && d.copper) {
        out << QString() << QString();
        out << QStringLiteral("ACCUMULO RAME - RIEPILOGO PER LUOGO");
        const reports::MemoryRows& cu = *d.copper;
        // Rows are grouped by a change of name from one row to the next, so rows of one farm have
        // to stand together; a name that returns later opens a second block with its own totals.
        // The flag marks that a block is open: without it a first row with an empty name would
        // equal the initial value of farm and get no heading.
        QString farm;
        bool any = false;
        db::FigureTotal sumHa, sumKg;
        // The label is followed by two empty cells so that the sums fall under the fourth and
        // fifth titles, the kilos per hectare and the kilos used. Both sums start afresh
        // afterwards, otherwise the next farm would carry on from this one.
        auto totalsLine = [&] {
            out << QStringLiteral("TOTALI") + QStringLiteral(";;;") + totalText(sumHa) + QStringLiteral(" ;") +
                       totalText(sumKg);
            sumHa = db::FigureTotal();
            sumKg = db::FigureTotal();
        };
        for (int r = 0; r < cu.rowCount(); ++r) {
            const QString name = cu.value(r, QStringLiteral("NOME_PODERI")).toString();
            if (!any || name != farm) {
                if (any)
                    totalsLine();
                out << QString();
                out << name + QStringLiteral("  Superficie Totale HA  ") +
                           figureText(cu.value(r, QStringLiteral("SUPERFICIE_PODERE")), false) + QStringLiteral(";");
                out << QStringLiteral("DATA;APPEZZAMENTI;SUPERFICIE TRATTATA;RAME KG ETTARO;RAME KG USATI TOTALI");
                farm = name;
                any = true;
            }
            QString plotNames = cu.value(r, QStringLiteral("NOME_APPEZZAMENTI")).toString();
            // Takes out the LF characters that readQdc leaves in, so that each treatment stays on
            // one line of the file.
            plotNames.remove(QLatin1Char('\n'));
            out << dataLine({fieldText(cu, r, QStringLiteral("DATA_QDC")), plotNames,
                             fieldText(cu, r, QStringLiteral("SUPERFICIE_TRATTATA_HA")),
                             fieldText(cu, r, QStringLiteral("KG_RAME_HA_TRATTAMENTO")),
                             fieldText(cu, r, QStringLiteral("KG_RAME_USATO_TRATTAMENTO"))});
            // Adds up the rates of the single treatments: rows of 1.5 and 2 kg per hectare give
            // 3.5.
            sumHa.add(db::figure(cu.value(r, QStringLiteral("KG_RAME_HA_TRATTAMENTO"))));
            sumKg.add(db::figure(cu.value(r, QStringLiteral("KG_RAME_USATO_TRATTAMENTO"))));
        }
        // The loop closes a block only when the next farm begins, so the last one is closed here;
        // with no rows there is nothing to close.
        if (any)
            totalsLine();
    }
    return out;
}

// The name is made of the filter alone, with no time or counter, so printing the same company,
// crop, variant and period again targets the same file in the temporary folder. Company and crop
// are free text, which is why the name goes through safeFileName, with QDC.csv passed as the
// second name.
QString qdcFilePath(QdcVariant v, const QdcFilter& f) {
    const QString name = f.companyText + QStringLiteral("_") + f.cropText + QStringLiteral("_") + variantName(v) +
                         QStringLiteral("_") + dtos(f.from) + QStringLiteral("_") + dtos(f.to) + QStringLiteral(".csv");
    return safeJoin(tmpFolder(), safeFileName(name, QStringLiteral("QDC.csv")));
}

// ---- The routine ---------------------------------------------------------------

namespace {

// The whole file into a temporary file beside the target, put in place
// when complete; a failure tells the record it stopped at.
bool writeWhole(const QString& path, const QStringList& lines, int firstDataLine, int dataLines) {
    // The failed position counts from 0 over the whole list. Inside the data rows it is turned
    // into the number of the treatment, elsewhere into the number of the line: with the first data
    // row at 30 and 5 rows, a failure at 32 is told as record 3 and one at 4 as record 5.
    int failed = 0;
    QString error;
    if (WriteFileWhole(path, lines, &failed, &error))
        return true;
    const int record =
        (failed >= firstDataLine && failed < firstDataLine + dataLines) ? failed - firstDataLine + 1 : failed + 1;
    Prompter::instance().message(QStringLiteral("Errore nel record ") + QString::number(record) + kLfNotebookPrint + error,
                                 Prompter::Kind::Error);
    return false;
}

} // namespace

// The outcome tells the caller how far it got: Stopped before anything is read, when a choice is
// missing or a harvest date is not valid; NoRows when the period holds no treatments; Printed or
// Written on success; Failed when the report, the file or the database did not go through. The
// progress callback may be empty, so each message goes through say.
QdcOutcome stampaQDC(const QString& modo, const QdcFilter& f, QWidget* owner,
                     const std::function<void(const QString&)>& progress) {
    auto say = [&](const QString& t) {
        if (progress)
            progress(t);
    };
    const QdcMode mode = QdcMode::parse(modo);
    Prompter& p = Prompter::instance();
    if (const QString missing = qdcMissingText(f); !missing.isEmpty()) {
        p.message(missing, Prompter::Kind::Error);
        return QdcOutcome::Stopped;
    }
    try {
        // The harvest year is that of the last day of the period, so a period from November 2022
        // to October 2023 uses the harvest of 2023.
        const auto harvest = qdcHarvestDays(f.to.year());
        if (!harvest)
            return QdcOutcome::Stopped;
        say(QStringLiteral("Lettura del quaderno..."));
        const QdcData d = readQdc(mode.variant, f, *harvest);
        // Tested before either output starts, so an empty period neither opens a report nor
        // creates a file.
        if (d.rows->rowCount() == 0) {
            p.message(QStringLiteral("Nessun Trattamento rilevato nel Periodo."));
            return QdcOutcome::NoRows;
        }
        if (!mode.excel) {
            reports::ReportModule& m = reports::MDBReport();
            m.query(QStringLiteral("SQLQDC")).setRows(d.rows);
            m.query(QStringLiteral("SQLPoderIQDC")).setRows(d.sites);
            m.query(QStringLiteral("SQLOpeQDC")).setRows(d.operators);
            // Closing the copper query in the other variants keeps rows set by an earlier copper
            // print from staying in it.
            if (d.copper)
                m.query(QStringLiteral("SQLRame")).setRows(d.copper);
            else
                m.query(QStringLiteral("SQLRame")).close();
            reports::Report& rep = m.report(QStringLiteral("ppQDC"));
            rep.loadFromFile(qdcTemplate(mode.variant));
            rep.parameters = reports::letterhead();
            say(QStringLiteral("Stampa..."));
            return rep.print(owner) ? QdcOutcome::Printed : QdcOutcome::Failed;
        }
        std::shared_ptr<reports::MemoryRows> totals;
        if (mode.variant != QdcVariant::Rame) {
            // The totals follow the whole filter, including place, product and pest, which the
            // rows read by readQdc do not take into account.
            printdata::TotalsFilter tf;
            tf.fertilisers = mode.variant == QdcVariant::Ferti;
            tf.company = *f.company;
            tf.from = f.from;
            tf.to = f.to;
            tf.crop = f.crop;
            tf.place = f.place;
            tf.operatorId = f.operatorId;
            tf.pest = f.pest;
            // A product id has meaning only together with its kind, so it goes into the field for
            // that kind and the other stays unset.
            if (f.product) {
                if (f.product->kind == ProductKey::Kind::Fito)
                    tf.fito = f.product->id;
                else
                    tf.ferti = f.product->id;
            }
            totals = printdata::productTotals(tf);
        }
        const QVariantMap company = printdata::companyRecord(*f.company);
        const QStringList lines = qdcFileLines(mode.variant, f, d, company, totals.get());
        // By now all the lines are composed; the count is only reported, one message per
        // treatment, before the file is written. With 12 rows it runs from "3 - 1/12" to "3 -
        // 12/12".
        for (int i = 0; i < d.rows->rowCount(); ++i)
            say(QStringLiteral("3 - ") + QString::number(i + 1) + QStringLiteral("/") +
                QString::number(d.rows->rowCount()));
        const QString path = qdcFilePath(mode.variant, f);
        // The search gives the position of the title line, and the row after it is the first
        // treatment: a title at 29 gives 30. writeWhole needs this to name the failing treatment.
        const int firstData = lines.indexOf(QRegularExpression(QStringLiteral("^DATA;TIPO SUPERFICIE;.*"))) + 1;
        if (!writeWhole(path, lines, firstData, d.rows->rowCount()))
            return QdcOutcome::Failed;
        // Asked only once the file is in place. The answer decides whether it is opened and does
        // not change the outcome.
        if (p.question(QStringLiteral("Il file creato si trova ") + kLfNotebookPrint + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) +
                       kLfNotebookPrint + QStringLiteral("Vuoi Aprirlo?")))
            openDocument(path);
        return QdcOutcome::Written;
    } catch (const DbError& e) {
        p.message(e.text(), Prompter::Kind::Error);
        return QdcOutcome::Failed;
    }
}

// ---- Cost reports --------------------------------------------------------------

QString costTemplate(CostKind k) {
    // The kinds are matched here and in costRows separately, both falling back to the summary
    // form. A new kind has to be added in both, or its template would receive the rows of another
    // report.
    switch (k) {
    case CostKind::ConDettaglio: return QStringLiteral("TrattamentiCostiConDettProdotti.rtm");
    case CostKind::Totali: return QStringLiteral("TrattamentiCostiSINT2.rtm");
    default: return QStringLiteral("TrattamentiCostiSintetico.rtm");
    }
}

// An empty text stands for no restriction and is spelled out as all companies or all places, so
// the sheet states what it covers.
QString costTitle(const QDate& from, const QDate& to, const QString& companyText, const QString& placeText) {
    QString t = QStringLiteral("Da Data ") + dtos(from) + QStringLiteral(" a Data ") + dtos(to);
    t += companyText.isEmpty() ? QStringLiteral("    TUTTE LE AZIENDE") : QStringLiteral("     Azienda ") + companyText;
    t += placeText.isEmpty() ? QStringLiteral("    TUTTI I LUOGHI") : QStringLiteral("    Luogo ") + placeText;
    return t;
}

// Only translates the kind into that of the data layer; the title goes along with the query
// because the rows are fetched with it.
std::shared_ptr<reports::MemoryRows> costRows(CostKind k, const QDate& from, const QDate& to,
                                              std::optional<qint64> company, std::optional<qint64> place,
                                              const QString& title) {
    const printdata::CostReport which = k == CostKind::ConDettaglio ? printdata::CostReport::ConDettaglio
                                        : k == CostKind::Totali     ? printdata::CostReport::Totali
                                                                    : printdata::CostReport::Sintetico;
    return printdata::costRows(which, from, to, company, place, title);
}

// Returns true only when the report says it was printed. A database error is told to the user and
// gives false, so the caller need not catch it.
bool stampaCosti(CostKind k, const QDate& from, const QDate& to, std::optional<qint64> company,
                 const QString& companyText, std::optional<qint64> place, const QString& placeText, QWidget* owner) {
    try {
        // The ids decide, not the texts: a name left over without an id is blanked, so the title
        // cannot name a company or place by which the rows were not filtered.
        const QString title = costTitle(from, to, company ? companyText : QString(), place ? placeText : QString());
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLFitoAppo")).setRows(costRows(k, from, to, company, place, title));
        reports::Report& rep = m.report(QStringLiteral("ppFitoAppo"));
        rep.loadFromFile(costTemplate(k));
        rep.parameters = reports::letterhead();
        return rep.print(owner);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

} // namespace orv::notebook
