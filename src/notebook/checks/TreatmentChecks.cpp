/*
 * Judges one product in one treatment against the registry, the land and the year's treatment
 * rows, and answers a text: a report for the user, a ";" and then one or more True/False words.
 * Some checks also use "@" to split the report or to append figures after the verdict. Data comes
 * through the cd:: calls; checks that count rows describe them in a TreatmentFilter, mostly built
 * by farmYear, and the per-farm ones add a "|True" or "|False" for each farm. The phase check and
 * the after-flowering rule share GetDATEFaseFenologica, whose text phaseSpan turns back into
 * dates. The checks share no changing state, so they can run in any order.
 */
#include "notebook/checks/TreatmentChecks.h"

#include "notebook/checks/CheckResult.h"
#include "notebook/checks/TreatmentCheckData.h"

#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "land/LandSql.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/Conversions.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"

#include <algorithm>
#include <vector>

namespace orv::notebook {

namespace cd = checkdata;

namespace {

// Line break used inside the result texts. It is fixed as CR LF and does not follow the platform,
// and several literals below spell it out as \r\n, so both forms must stay equal.
const QString kCrLfTreatmentChecks = QStringLiteral("\r\n");
const QString kOk = QStringLiteral("       > OK");
const QString kNonOk = QStringLiteral("       > NON OK");

// Only the upper-case text TRUE counts. A null value gives an empty text and so reads as false,
// and a QVariant holding a real bool would give "true" in lower case and read as false too.
bool isTrue(const QVariant& v) { return v.toString().trimmed() == QLatin1String("TRUE"); }
// A product's limit the check computes with: one the program cannot read
// stops the check naming it, never taken as no limit.
Decimal dec(const QVariant& v, const char* caption) {
    // The caption becomes the name of the figure, for example «Dose/Ha min» del prodotto, so a
    // message about an unreadable limit can say which one it was.
    return db::figureFor(v, QStringLiteral("«%1» del prodotto").arg(QString::fromUtf8(caption)));
}
QString whole(qint64 n) { return QString::number(n); }
// An invalid QDate would give an empty text; the callers below pass only dates they have made or
// found valid.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// An id given as text: not a number reads as an id no row has.
qint64 idFromText(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// The farms of a list, in the given order; a list holding anything but
// digits, commas and blanks is refused.
QList<qint64> farmsOf(const QString& poderiIDS) { return land::parseIds(poderiIDS); }

// The rows of one company's crop on one farm in the year of day.
cd::TreatmentFilter farmYear(const QString& table, int idAzienda, const QString& azNome, int crop, qint64 farm,
                             const QDate& day) {
    cd::TreatmentFilter f;
    f.table = cd::tableFrom(table);
    f.companyId = idAzienda;
    f.companyName = azNome;
    f.crop = crop;
    f.farm = farm;
    // The span is the whole calendar year and does not stop at day, so rows dated later in the
    // same year are counted as well. A treatment on 10/05/2023 is judged against rows from
    // 01/01/2023 to 31/12/2023.
    f.from = QDate(day.year(), 1, 1);
    f.to = QDate(day.year(), 12, 31);
    return f;
}

// The treatment checked counts as one more when it is not stored yet.
int added(const QString& chiChiede) { return chiChiede == QLatin1String("QDC") ? 0 : 1; }

// The active ingredients of a PRINCIPIO_ATTIVO text: quotes removed, at most
// ten pieces separated by "|"; an empty piece ends the list.
QStringList ingredientsOf(QString text) {
    // text is passed by value, so removing the quotes leaves the caller's string as it was.
    text.remove(QLatin1Char('"'));
    QStringList out;
    const QStringList parts = text.split(QLatin1Char('|'));
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        // "A|B||C" gives A and B, because the empty third piece stops the loop before C. An empty
        // text splits into one empty piece and so gives an empty list.
        if (t.isEmpty() || out.size() == 10)
            break;
        out << t;
    }
    return out;
}

// Day/month/year of a phase date; a date that cannot be read is the phase
// date of a missing phase.
QDate phaseDate(const QString& text) {
    // The padded form is tried first, then the one without leading zeros, so 05/04/2023 and
    // 5/4/2023 read as the same day. A day that does not exist in its year, such as 29/02/2023,
    // fails both and becomes 01/01/1899.
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    return d.isValid() ? d : QDate(1899, 1, 1);
}

// Splits the "start-end" text of GetDATEFaseFenologica at its first dash; the dates themselves use
// slashes, so the dash is free to separate them. Without a dash, indexOf gives -1, left(-1) and
// mid(0) both return the whole text, and start and end become the same day.
QPair<QDate, QDate> phaseSpan(const QString& dates) {
    const qsizetype dash = dates.indexOf(QLatin1Char('-'));
    return {phaseDate(dates.left(dash)), phaseDate(dates.mid(dash + 1))};
}

} // namespace

// ---- 101, 102 ------------------------------------------------------------------------

QString FitoAziBIO(int idFito, bool aziendaBIO) {
    // Passing is the starting point: a company that is not organic gets True without the registry
    // being read. The answer carries a single verdict word with no "|" before it.
    QString report = QStringLiteral("       --> Azienda NON BIO");
    QString verdict = QStringLiteral("True");
    if (aziendaBIO) {
        // The product's registry row matters only to a certified company.
        if (isTrue(cd::product(idFito).value(QStringLiteral("BIO_CONSENTITO")))) {
            report = QStringLiteral("        BIO OK\r\n");
        } else {
            report = QStringLiteral("       BIO NON OK\r\n");
            verdict = QStringLiteral("False");
        }
    }
    return report + QLatin1Char(';') + verdict;
}

// Works like FitoAziBIO, with the company's SQNPI flag and the SQNPI_CONSENTITO column. A product
// missing from the registry reads as nulls, which isTrue takes as false, so a certified company
// gets False for it.
QString FitoAziSQNPI(int idFito, bool aziendaSQNPI) {
    QString report = QStringLiteral("        --> Azienda NON SQNPI");
    QString verdict = QStringLiteral("True");
    if (aziendaSQNPI) {
        // The product's registry row matters only to a certified company.
        if (isTrue(cd::product(idFito).value(QStringLiteral("SQNPI_CONSENTITO")))) {
            report = QStringLiteral("        SQNPI OK\r\n");
        } else {
            report = QStringLiteral("        SQNPI NON OK\r\n");
            verdict = QStringLiteral("False");
        }
    }
    return report + QLatin1Char(';') + verdict;
}

// ---- Phases, 106 -----------------------------------------------------------------

QString GetDATEFaseFenologica(int TipoColtura, const QString& FaseF, const QString& Anno) {
    // The phase days come as day and month only, and the same year is appended to both ends. The
    // text for a phase the crop lacks is 01/01/1899 twice, the same date phaseDate falls back to,
    // so callers meet one value for both cases.
    const auto days = cd::phaseDays(TipoColtura, FaseF);
    if (!days)
        return QStringLiteral("01/01/1899-01/01/1899");
    return days->first + QLatin1Char('/') + Anno + QLatin1Char('-') + days->second + QLatin1Char('/') + Anno;
}

// Tests the treatment date against up to three phase limits of the authorisation row. Passed and
// failed limits are gathered apart and answered as passed, "@", failed, ";", verdict. The verdict
// words are joined without a separator, so a pass followed by a failure reads TrueFalse.
QString FitoAziFASE_FENOLOGICA(int idFito, int /*idAzienda*/, int tipoColturaID, const QDate& dataTR) {
    QString okText, failText, verdict;
    bool evaluated = false;
    const QVariantMap a = cd::authorisation(idFito);
    enum Kind { UpTo, After, Banned };
    // The table fixes the order in which limits are tested and reported. Each entry ties a
    // registry column to its comparison and to the line printed before the phase name.
    const struct {
        const char* column;
        Kind kind;
        const char* line;
    } limits[] = {{"FINO_A_FASE", UpTo, "         Usabile fino a FASE F."},
                  {"DOPO_FASE", After, "         Usabile dopo FASE F."},
                  {"FASE_DIVIETO", Banned, "         NON Usabile in FASE F."}};
    for (const auto& l : limits) {
        const QString phase = a.value(QString::fromLatin1(l.column)).toString();
        if (phase.trimmed().isEmpty())
            continue;
        evaluated = true;
        // The phase is placed in the year of the treatment, so the same authorisation row gives
        // other dates for a treatment in another year.
        const QString dates = GetDATEFaseFenologica(tipoColturaID, phase, QString::number(dataTR.year()));
        const auto [start, end] = phaseSpan(dates);
        bool fails = false;
        // For a phase from 15/04 to 30/05, UpTo passes on 15/04 and fails from 16/04, After fails
        // on 29/05 and passes from 30/05, and Banned fails on both end days and between them. For
        // a phase the crop lacks, both ends are 01/01/1899, so any present-day date fails UpTo and
        // passes the other two.
        switch (l.kind) {
        case UpTo: fails = dataTR > start; break;
        case After: fails = dataTR < end; break;
        case Banned: fails = dataTR >= start && dataTR <= end; break;
        }
        const QString lines = QString::fromLatin1(l.line) + phase + kCrLfTreatmentChecks + QStringLiteral("         (") + dates +
                              QLatin1Char(')') + kCrLfTreatmentChecks;
        if (fails) {
            failText += kNonOk + kCrLfTreatmentChecks + lines;
            verdict += QStringLiteral("False");
        } else {
            okText += kOk + kCrLfTreatmentChecks + lines;
            verdict += QStringLiteral("True");
        }
    }
    // Reached with no limit tested when all three columns are blank, or when the id has no
    // authorisation row. Without this step the verdict would be an empty text rather than True.
    if (!evaluated) {
        verdict = QStringLiteral("True");
        okText = QStringLiteral("       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche");
    }
    return okText + QLatin1Char('@') + failText + QLatin1Char(';') + verdict;
}

// ---- 107, 108 ----------------------------------------------------------------------

QString FitoAziLimitiCOMUNE(int idFito, int /*idAzienda*/, const QString& appezzaIDS) {
    QString report = kOk;
    QString verdict = QStringLiteral("True");
    // The product's hazard statements are kept as one text and searched as such below. With no
    // statements or no plots there is nothing to compare, and the early answer ends at the
    // verdict, without the "@" and number added at the end.
    const QString h = cd::product(idFito).value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString();
    const QList<qint64> plots = land::parseIds(appezzaIDS);
    if (h.trimmed().isEmpty() || plots.isEmpty())
        return report + QLatin1Char(';') + verdict;
    const QList<cd::Municipality> places = cd::plotMunicipalities(plots);
    QString pieces;
    for (const cd::Municipality& m : places) {
        // A municipality without a code cannot be looked up for its bans, so it counts as a
        // failure and the loop goes on to the next one. The verdict is one word for the whole
        // list: once it is False, no later municipality sets it back.
        if (m.code.trimmed().isEmpty()) {
            pieces += QStringLiteral("&        > NON OK\r\n         Comune non VALUTABILE\r\n");
            verdict = QStringLiteral("False");
            continue;
        }
        QString banned;
        for (const QString& code : cd::bannedStatements(m.code)) {
            // The test for an empty code matters: contains() is true for an empty text, so a blank
            // row would otherwise mark every product as banned. The search is for a part of the
            // text, so a ban on H360 is also found inside H360FD.
            const QString c = code.trimmed();
            if (!c.isEmpty() && h.contains(c))
                banned += c + QStringLiteral(" | ");
        }
        const QString place = m.locality + QStringLiteral(" (") + m.province + QLatin1Char(')');
        if (!banned.isEmpty()) {
            pieces += QStringLiteral("& ") + place + kNonOk + kCrLfTreatmentChecks + QStringLiteral("         ") + banned;
            verdict = QStringLiteral("False");
        } else {
            pieces += QStringLiteral("& ") + place + kOk;
        }
    }
    // Each piece starts with "&", which separates the municipalities in the report. If the plots
    // gave no municipality at all, the plain OK set at the start stays.
    if (!pieces.isEmpty())
        report = pieces;
    // After the verdict comes the number of municipalities looked at, including those that could
    // not be evaluated.
    return report + QLatin1Char(';') + verdict + QLatin1Char('@') + whole(places.size());
}

QString FitoAziLimitiCORPI_IDRICI(int idFito, int /*idAzienda*/, const QString& poderiIDS) {
    const QString report = kOk;
    QString verdict = QStringLiteral("True");
    // The distance is compared in whole metres, and zero means the product sets no distance. The
    // limit is read before the farm list is looked at, so an unreadable one stops the check even
    // when no farm is given.
    const qint64 m = dec(cd::product(idFito).value(QStringLiteral("M_DA_CORPI_IDRICI")), "Metri da corpi idrici").toInteger();
    const QList<qint64> farms = farmsOf(poderiIDS);
    if (m == 0 || farms.isEmpty())
        return report + QLatin1Char(';') + verdict;
    const QList<cd::FarmDistance> list = cd::farmDistances(farms);
    QString failText;
    for (const cd::FarmDistance& f : list) {
        // A farm exactly at the distance passes: with 20 m required, 20 m is accepted and 19 m
        // fails. Only failing farms are listed, and one of them is enough to turn the single
        // verdict to False.
        if (f.metres < m) {
            failText += kNonOk + kCrLfTreatmentChecks + QStringLiteral("        ") + f.name + QStringLiteral(" Fito m ") + whole(m) +
                        QStringLiteral(" Podere m ") + whole(f.metres) + kCrLfTreatmentChecks;
            verdict = QStringLiteral("False");
        }
    }
    return (failText.isEmpty() ? report : failText) + QLatin1Char(';') + verdict;
}

// ---- 104, 105 ----------------------------------------------------------------------

QString FitoAziN_MAX_INTERVENTI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDate& dataTR,
                                const QString& ChiChiede) {
    // idFito is the authorisation row here, not the product. The limit comes from that row, while
    // the treatments are counted by the product found through its registration number.
    const QVariantMap a = cd::authorisation(idFito);
    const qint64 limit = dec(a.value(QStringLiteral("N_MAX_INTERVENTI_ANNO")), "N. max interventi anno").toInteger();
    if (limit == 0)
        return kOk + QStringLiteral(";True");
    // May hold no product, when none is found for the registration number. Nothing stored is
    // counted then, and only the treatment being checked remains in the count.
    const auto product = cd::productOfRegistration(a.value(QStringLiteral("FITO_NREG")));
    cd::tableFrom(TableFrom);   // an unknown table is refused even when there is nothing to count
    QString report, verdict;
    for (qint64 farm : farmsOf(poderiIDS)) {
        int count = 0;
        if (product) {
            cd::TreatmentFilter f = farmYear(TableFrom, idAzienda, AzNome, tipoColturaID, farm, dataTR);
            f.product = *product;
            count = cd::countRows(f);
        }
        // With a limit of 3 and three stored rows, an unsaved treatment makes 4 and fails, while
        // the same three rows checked for "QDC" stay at 3 and pass. The count is taken anew for
        // each farm, so one farm over the limit does not affect the verdict of another.
        count += added(ChiChiede);
        const bool fails = count > limit;
        report += (fails ? QStringLiteral("       > NON OK ") : QStringLiteral("       >  OK ")) + cd::farmName(farm) +
                  kCrLfTreatmentChecks + QStringLiteral("         Fito Max n. ") + whole(limit) +
                  QStringLiteral(" Effettuati/Previsti (Incluso Questo) n. ") + whole(count) + kCrLfTreatmentChecks;
        // Every farm adds its own word with a leading "|", in the order of poderiIDS, so two farms
        // may give |True|False. An empty farm list leaves both report and verdict empty around the
        // ";".
        verdict += fails ? QStringLiteral("|False") : QStringLiteral("|True");
    }
    return report + QLatin1Char(';') + verdict;
}

QString FitoAziN_MAX_INTERVENTI_CONSECUTIVI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                            const QString& TableFrom, const QString& AzNome, const QDate& dataTR,
                                            const QString& ChiChiede) {
    const QVariantMap a = cd::authorisation(idFito);
    // Zero means no limit on consecutive use, and the answer is given before the farm list or the
    // table name is read.
    const qint64 limit = dec(a.value(QStringLiteral("MAX_CONSECUTIVI")), "Max consecutivi").toInteger();
    if (limit == 0)
        return QStringLiteral("       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True");
    const auto product = cd::productOfRegistration(a.value(QStringLiteral("FITO_NREG")));
    const QList<qint64> farms = farmsOf(poderiIDS);
    QString report, verdict;
    if (farms.isEmpty())
        return report + QLatin1Char(';') + verdict;
    // The days of the year on which the product was used on the crop by the
    // company, on any farm.
    QList<QDate> productDays;
    if (product) {
        // farmYear needs a farm argument, but the reset on the next line empties that field again,
        // so the 0 does not narrow the query to a farm and the days of all the company's farms
        // come back.
        cd::TreatmentFilter used = farmYear(TableFrom, idAzienda, AzNome, tipoColturaID, 0, dataTR);
        used.farm.reset();
        used.product = *product;
        productDays = cd::dates(used);
    }
    for (qint64 farm : farms) {
        // The filter names no product, so these are the farm's treatment days with whatever
        // product was used. Days with other products are what breaks a run, and the count below
        // needs them in date order.
        const QList<QDate> days = cd::dates(farmYear(TableFrom, idAzienda, AzNome, tipoColturaID, farm, dataTR));
        // The run goes back to zero on each day without the product, so what is left after the
        // loop is the run that ends at the farm's last day of the year. Days used, not used, used,
        // used give 1, 0, 1, 2; an unsaved treatment then makes it 3, which fails a limit of 2.
        int run = 0;
        for (const QDate& d : days)
            run = productDays.contains(d) ? run + 1 : 0;
        run += added(ChiChiede);
        const bool fails = run > limit;
        report += (fails ? QStringLiteral("       > NON OK ") : QStringLiteral("       > OK ")) + cd::farmName(farm) +
                  kCrLfTreatmentChecks + QStringLiteral("         Max Consentiti n. ") + whole(limit) +
                  QStringLiteral(" Effettuati/Previsti (Incluso Questo) n. ") + whole(run) + kCrLfTreatmentChecks;
        verdict += fails ? QStringLiteral("|False") : QStringLiteral("|True");
    }
    return report + QLatin1Char(';') + verdict;
}

// ---- 110, 111 ----------------------------------------------------------------------

QString FitoAziSQNPINumeroPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                             const QString& TableFrom, const QString& azNome, const QDate& dataTR, bool aziendaSQNPI,
                             const QString& ChiChiede) {
    // Two exits come before any treatment is read: a company outside SQNPI, and a product allowed
    // in organic farming. Both answer one plain True, not one word per farm.
    if (!aziendaSQNPI)
        return QStringLiteral("       > AZIENDA NON SQNPI;True");
    const QVariantMap p = cd::product(idFito);
    if (isTrue(p.value(QStringLiteral("BIO_CONSENTITO"))))
        return QStringLiteral("       > PRODOTTO BIO;True");
    const QString own = p.value(QStringLiteral("PRINCIPIO_ATTIVO")).toString();
    // Names searched for inside each ingredient, so an ingredient such as COPPER OXYCHLORIDE is
    // left out as well. The comparison respects case and expects upper-case names.
    static const char* const kNotCounted[] = {"COPPER", "POTASSIUM PHOSPHONATES", "DISODIUM PHOSPHONATE",
                                              "FOSETYL-ALUMINIUM"};
    QString report, verdict;
    for (qint64 farm : farmsOf(poderiIDS)) {
        cd::TreatmentFilter f = farmYear(TableFrom, idAzienda, azNome, tipoColturaID, farm, dataTR);
        // The day narrows the farm's year to the treatment date, and anyProduct widens the filter
        // to whatever was used on it, since the limit concerns the whole day and not one product.
        f.day = dataTR;
        f.anyProduct = true;
        // Each entry is the ingredient text of one row and may hold several names. The product
        // being checked is added only while its treatment is not stored; otherwise its row is
        // expected among the entries already.
        QStringList entries = cd::activeIngredients(f);
        if (added(ChiChiede))
            entries << own;
        QStringList kept;
        for (const QString& e : entries)
            for (const QString& ingredient : ingredientsOf(e)) {
                bool counted = true;
                for (const char* n : kNotCounted)
                    if (ingredient.contains(QLatin1String(n)))
                        counted = false;
                if (counted)
                    kept << ingredient;
            }
        // Duplicates are dropped so that an ingredient present in two products counts once.
        // Entries "A|B" and "B|C" give A, B, C, which is 3 and fails; "A|B" and "B" give 2 and
        // pass. Sorting keeps the list in the report in a steady order.
        kept.sort();
        kept.removeDuplicates();
        const qsizetype n = kept.size();
        const bool fails = n > 2;
        report += (fails ? QStringLiteral("       > NON OK ") : QStringLiteral("       > OK ")) + cd::farmName(farm) +
                  kCrLfTreatmentChecks + QStringLiteral("         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (") + whole(n) +
                  QLatin1Char(')') + kCrLfTreatmentChecks;
        if (n != 0)
            report += QStringLiteral("        ") + commaText(kept) + kCrLfTreatmentChecks;
        verdict += fails ? QStringLiteral("|False") : QStringLiteral("|True");
    }
    return report + QLatin1Char(';') + verdict;
}

QString FitoAziSQNPIProduttoriPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                 const QString& TableFrom, const QString& azNome, const QDate& dataTR,
                                 bool aziendaSQNPI, const QString& ChiChiede) {
    // Only the SQNPI flag ends the check early here; unlike FitoAziSQNPINumeroPA, a product
    // allowed in organic farming is still compared.
    if (!aziendaSQNPI)
        return QStringLiteral("       > AZIENDA NON SQNPI;True");
    const QVariantMap p = cd::product(idFito);
    // The product under check in the same form as a stored row, so that it can join the entries of
    // the day when its treatment is not stored yet.
    const cd::ProductOfRow own{p.value(QStringLiteral("PRINCIPIO_ATTIVO")).toString(),
                               p.value(QStringLiteral("PRODUTTORE")).toString(),
                               p.value(QStringLiteral("DESCRIZIONE")).toString()};
    // One ingredient of one product used that day. The order by ingredient and then producer is
    // what the search for conflicts relies on: it brings equal ingredients together and, among
    // them, equal producers.
    struct Triple {
        QString ingredient, producer, name;
        bool operator<(const Triple& o) const {
            if (ingredient != o.ingredient)
                return ingredient < o.ingredient;
            if (producer != o.producer)
                return producer < o.producer;
            return name < o.name;
        }
    };
    QString report, verdict;
    for (qint64 farm : farmsOf(poderiIDS)) {
        cd::TreatmentFilter f = farmYear(TableFrom, idAzienda, azNome, tipoColturaID, farm, dataTR);
        f.day = dataTR;
        f.anyProduct = true;
        QList<cd::ProductOfRow> entries = cd::productsOfRows(f);
        if (added(ChiChiede))
            entries << own;
        // A product with several ingredients gives one triple for each. Quotes are stripped from
        // producer and name on copies, so a quoted and an unquoted spelling of one producer
        // compare as equal.
        std::vector<Triple> triples;
        for (const cd::ProductOfRow& e : entries)
            for (const QString& ingredient : ingredientsOf(e.ingredients))
                if (!ingredient.contains(QLatin1String("COPPER")) &&
                    !ingredient.contains(QLatin1String("FOSETYL-ALUMINIUM")))
                    triples.push_back({ingredient, QString(e.producer).remove(QLatin1Char('"')),
                                       QString(e.name).remove(QLatin1Char('"'))});
        std::sort(triples.begin(), triples.end());
        QStringList lines;
        // Comparing neighbours is enough because of the sorting: each change of producer within an
        // ingredient shows up once. Producers P, P, Q give one conflict, and P, Q, R give two, P
        // with Q and Q with R. Starting at 1 also covers an empty list or a single triple, which
        // cannot conflict.
        for (size_t i = 1; i < triples.size(); ++i) {
            const Triple& ref = triples[i - 1];
            const Triple& t = triples[i];
            if (t.ingredient == ref.ingredient && t.producer != ref.producer)
                lines << QStringLiteral("         -  PA : ") + t.ingredient
                      << QStringLiteral("               NOME: ") + ref.name
                      << QStringLiteral("               PROD: ") + ref.producer
                      << QStringLiteral("               NOME: ") + t.name
                      << QStringLiteral("               PROD: ") + t.producer;
        }
        if (lines.isEmpty()) {
            report += QStringLiteral("       > OK ") + cd::farmName(farm) + kCrLfTreatmentChecks +
                      QStringLiteral("         STESSO PRINCIPIO ATTIVO Forniti dallo stesso PRODUTTORE") + kCrLfTreatmentChecks;
            verdict += QStringLiteral("|True");
        } else {
            report += QStringLiteral("       > NON OK ") + cd::farmName(farm) + kCrLfTreatmentChecks +
                      QStringLiteral("         STESSO PRINCIPIO ATTIVO Forniti da più PRODUTTORI") + kCrLfTreatmentChecks;
            for (const QString& l : lines)
                report += QStringLiteral("        ") + l + kCrLfTreatmentChecks;
            verdict += QStringLiteral("|False");
        }
    }
    return report + QLatin1Char(';') + verdict;
}

// ---- 103 ------------------------------------------------------------------------------

namespace {

// How a rule is judged. None passes outright; Own counts the year's rows matching the product's
// full ingredient text; Group counts rows matching the rule's names; June looks only at the date;
// OwnAfterFlowering counts like Own but from the end of flowering.
enum class Measure { None, Own, Group, June, OwnAfterFlowering };

// One yearly limit with the texts it prints. The character pointers are kept as they are and not
// copied, so they must point to text that lives as long as the table, as the literals below do.
struct Rule {
    int order;
    // The rule applies when the product's ingredient text contains at least one of these names.
    // For a Group rule the same names also select the rows to count.
    std::vector<const char*> names;
    Measure measure;
    // The highest count that still passes, this treatment included. Rules measured by None or June
    // carry 0 here, and it is not read for them.
    int limit;
    // The count is appended directly to this text or to success, which is why the counting rules
    // end theirs with a blank.
    const char* failure;
    const char* success;
    // Lines naming the substances, printed below the count. They are plain text and must be kept
    // in step with names by hand, as must the number in brackets with limit.
    std::vector<const char*> groups;
};

// Built once on the first call and shared from then on. A product can fall under several entries:
// MANCOZEB meets rules 4 and 5, PROPINEB 5 and 6, BENTHIAVALICARB 9 and 10, and each gives its own
// verdict. The order of the entries is the order of the report.
const std::vector<Rule>& sqnpiRules() {
    static const std::vector<Rule> rules = {
    {1, {"COPPER"}, Measure::None, 0, "", "         Prodotto RAMEICO, NO Limitazioni Anno", {}},
    {2, {"FOSETYL-ALUMINIUM"}, Measure::None, 0, "", "          Prodotto FOSETYL-ALUMINIUM, NO Limitazioni Anno", {}},
    {3, {"POTASSIUM PHOSPHONATES"}, Measure::Own, 5, "          Raggiunto N. Tratt. Max (5) nell'Anno (inc.Questo) N. ", "          N. Tratt. Max (5) nell'Anno - Effettuati (inc.Questo) N. ", {"          per POTASSIUM PHOSPHONATES"}},
    {4, {"DITHIANON", "FOLPET", "MANCOZEB"}, Measure::Group, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per DITHIANON - FOLPET - MANCOZEB"}},
    {5, {"MANCOZEB", "METIRAM", "PROPINEB"}, Measure::June, 0, "          Prodotti NON UTILIZZABILI dopo il 30 di Giugno", "          Prodotti UTILIZZABILI fino al 30 di Giugno", {"          per MANCOZEB - METIRAM - PROPINEB"}},
    {6, {"PROPINEB"}, Measure::OwnAfterFlowering, 2, "          Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  (inc.Questo) N. ", {"          per PROPINEB"}},
    {7, {"PYRACLOSTROBIN", "FAMOXADONE", "FENAMIDONE"}, Measure::Group, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per PYRACLOSTROBIN - FAMOXADONE - FENAMIDONE"}},
    {8, {"CYMOXANIL"}, Measure::Own, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per CYMOXANIL"}},
    {9, {"DIMETHOMORPH", "IPROVALICARB", "MANDIPROPAMID", "VALIFENALATE", "BENTHIAVALICARB"}, Measure::Group, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno  (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per DIMETHOMORPH - IPROVALICARB - MANDIPROPAMID ", "         VALIFENALATE - BENTHIAVALICARB"}},
    {10, {"BENTHIAVALICARB"}, Measure::Own, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per BENTHIAVALICARB"}},
    {11, {"BENALAXYL", "BENALAXYL-M", "METALAXYL-M", "METALAXYL"}, Measure::Group, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per BENALAXYL - BENALAXYL-M - METALAXYL-M ", "         METALAXYL "}},
    {12, {"ZOXAMIDE"}, Measure::Own, 4, "          Raggiunto N. Tratt. Max (4) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (4) nell'Anno (inc.Questo) N. ", {"          per ZOXAMIDE"}},
    {13, {"FLUOPICOLIDE"}, Measure::Own, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per FLUOPICOLIDE"}},
    {14, {"CYAZOFAMID", "AMISULBROM"}, Measure::Group, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per CYAZOFAMID - AMISULBROM "}},
    {15, {"AMETOCTRADIN"}, Measure::Own, 3, "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ", {"          per AMETOCTRADIN"}},
    };
    return rules;
}

} // namespace

// Applies each rule of sqnpiRules that fits the product to each farm, adding one "|" verdict per
// farm and rule. Passed rules gather in one text for all farms, failures per farm under the farm's
// name, and the two are answered with "@" between them.
QString FitoAziSQNPIQuanteVOLTE(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& azNome, const QDate& dataTR,
                                bool /*aziendaSQNPI*/, const QString& ChiChiede) {
    const QString own = cd::product(idFito).value(QStringLiteral("PRINCIPIO_ATTIVO")).toString();
    const int plus = added(ChiChiede);
    QString okText, failText, verdict;
    for (qint64 farm : farmsOf(poderiIDS)) {
        const cd::TreatmentFilter base = farmYear(TableFrom, idAzienda, azNome, tipoColturaID, farm, dataTR);
        QString farmFail;
        for (const Rule& rule : sqnpiRules()) {
            QStringList names;
            for (const char* n : rule.names)
                names << QString::fromLatin1(n);
            // The search is for part of the text and respects case. A product with METALAXYL-M
            // also contains METALAXYL, but any_of makes the rule apply once, however many of its
            // names are found.
            const bool applies =
                std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return own.contains(n); });
            if (!applies)
                continue;
            QString groupLines;
            for (const char* g : rule.groups)
                groupLines += QString::fromLatin1(g) + kCrLfTreatmentChecks;
            // These substances have no yearly limit, so no rows are read and the success line
            // stands without a number.
            if (rule.measure == Measure::None) {
                okText += kOk + kCrLfTreatmentChecks + QString::fromLatin1(rule.success) + kCrLfTreatmentChecks;
                verdict += QStringLiteral("|True");
                continue;
            }
            bool fails = false;
            QString count;
            if (rule.measure == Measure::June) {
                // 30 June itself is still allowed and 1 July fails. The count text stays empty for
                // this measure, so no number follows the line.
                fails = dataTR > QDate(dataTR.year(), 6, 30);
            } else {
                cd::TreatmentFilter f = base;
                if (rule.measure == Measure::Group) {
                    // Group counts treatments with any product of the family together, whereas Own
                    // hands over the checked product's entire ingredient text, which for a mixture
                    // includes all its substances.
                    f.ingredientsLike = names;
                } else {
                    f.ingredientsLike = {own};
                    // Takes the end of the crop's flowering in the treatment's year. If the crop
                    // has no such phase, the end is 01/01/1899, a bound that shuts out no row of
                    // the year.
                    if (rule.measure == Measure::OwnAfterFlowering)
                        f.after = phaseSpan(GetDATEFaseFenologica(tipoColturaID, QStringLiteral("FIORITURA"),
                                                                  QString::number(dataTR.year())))
                                      .second;
                }
                // With a limit of 5, four stored rows and an unsaved treatment make 5 and pass;
                // five stored rows make 6 and fail.
                const int n = cd::countRows(f) + plus;
                fails = n > rule.limit;
                count = whole(n);
            }
            if (fails) {
                farmFail += kNonOk + kCrLfTreatmentChecks + QString::fromLatin1(rule.failure) + count + kCrLfTreatmentChecks + groupLines;
                verdict += QStringLiteral("|False");
            } else {
                okText += kOk + kCrLfTreatmentChecks + QString::fromLatin1(rule.success) + count + kCrLfTreatmentChecks + groupLines;
                verdict += QStringLiteral("|True");
            }
        }
        if (!farmFail.isEmpty())
            failText += cd::farmName(farm) + QStringLiteral("  ") + farmFail;
    }
    // Without a failure the passed lines and their verdicts are dropped for one fixed answer: OK,
    // nothing after the "@", and a single True. The same answer comes when no rule fits the
    // product or no farm is given.
    if (failText.isEmpty())
        return QStringLiteral("       > OK\r\n@;True");
    return okText + QLatin1Char('@') + failText + QLatin1Char(';') + verdict;
}

// ---- 113, 109, 112 -------------------------------------------------------------------

QString qtaFitoHA(const QString& idFitoTC, const QString& FitoFerti, const Decimal& qtaUsataHA) {
    // Chooses the registry table and the name of its unit column, UM_FITO or UM. Both tables share
    // the names of the two dose columns, so the rest works for either.
    const bool fito = FitoFerti == QLatin1String("FITO");
    const qint64 id = idFromText(idFitoTC);
    const QVariantMap row = fito ? cd::authorisation(id) : cd::fertiliser(id);
    const Decimal min = dec(row.value(QStringLiteral("DOSE_HA_MIN")), "Dose/Ha min");
    const Decimal max = dec(row.value(QStringLiteral("DOSE_HA_MAX")), "Dose/Ha max");
    const QString u = row.value(fito ? QStringLiteral("UM_FITO") : QStringLiteral("UM")).toString();
    const Decimal& q = qtaUsataHA;
    QString report;
    // The verdict opens with a True that is not changed, followed by one word for the minimum and
    // one for the maximum. A dose of 3 with minimum 2 and maximum 2.5 gives True|True|False.
    QString verdict = QStringLiteral("True");
    // A bound of zero means none is set and passes whatever the dose. Where a bound is set, it is
    // itself allowed: exactly the minimum or exactly the maximum is OK.
    if (min.isZero()) {
        report += QStringLiteral("       > OK QTA MIN\r\n         No Limitazioni Qta Minima\r\n");
        verdict += QStringLiteral("|True");
    } else {
        const bool ok = q >= min;
        report += (ok ? QStringLiteral("       > OK QTA MIN") : QStringLiteral("       > KO QTA MIN")) + kCrLfTreatmentChecks +
                  QStringLiteral("         Previsti Min ") + u + QLatin1Char(' ') + ftos(min) +
                  QStringLiteral(" Usati ") + u + QLatin1Char(' ') + ftos(q) + kCrLfTreatmentChecks;
        verdict += ok ? QStringLiteral("|True") : QStringLiteral("|False");
    }
    if (max.isZero()) {
        report += QStringLiteral("       > OK QTA MAX\r\n         No Limitazioni Qta Massima\r\n");
        verdict += QStringLiteral("|True");
    } else {
        const bool ok = q <= max;
        report += (ok ? QStringLiteral("       > OK QTA MAX") : QStringLiteral("       > KO QTA MAX")) + kCrLfTreatmentChecks +
                  QStringLiteral("         Previsti Max ") + u + QLatin1Char(' ') + ftos(max) +
                  QStringLiteral(" Usati ") + u + QLatin1Char(' ') + ftos(q) + kCrLfTreatmentChecks;
        verdict += ok ? QStringLiteral("|True") : QStringLiteral("|False");
    }
    return report + QLatin1Char(';') + verdict;
}

QString qtaAccumuloRAME(int idAzienda, const QString& /*poderiIDS*/, const QString& TableFrom, const QString& AzNome,
                        const QString& tipoColtura, const QDate& dataTR) {
    // A missing or unreadable limit is the declared one.
    const Option limitOption(opt::KgRame7Anni);
    bool readable = false;
    Decimal limit = stoDecimal(limitOption.text(), &readable);
    if (!readable)
        limit = stoDecimal(limitOption.defaultText());
    // The year of the treatment closes the seven-year window. For 2023 the window holds 2017 to
    // 2023.
    const int y = dataTR.year();
    cd::TreatmentFilter f;
    f.table = cd::tableFrom(TableFrom);
    f.companyId = idAzienda;
    f.companyName = AzNome;
    // Every year of the company in one grouped read: the total, the seven
    // years Y-6 .. Y and the year Y.
    Decimal allYears, sevenYears, thisYear;
    const QMap<int, Decimal> byYear = cd::copperGramsByYear(f);
    for (auto it = byYear.cbegin(); it != byYear.cend(); ++it) {
        allYears += it.value();
        // Copper in rows without a usable year is held under kNoYear and enters the total only.
        // The same goes for years after y, so rows dated later than the treatment's year do not
        // weigh on the limit.
        if (it.key() != cd::kNoYear && it.key() >= y - 6 && it.key() <= y)
            sevenYears += it.value();
        if (it.key() == y)
            thisYear += it.value();
    }

    // Square metres of the company's crop in use at the date; by name only,
    // one hectare.
    const Decimal area = idAzienda > 0 ? cd::cropArea(tipoColtura, idAzienda, dataTR) : Decimal(10000);
    // kg/ha = g / 1000 / (m² / 10000) = g * 10 / m², in one division.
    auto perHa = [&](const Decimal& grams) {
        // 12000 g on 30000 m² give 12000 * 10 / 30000 = 4 kg/ha. Dividing once means rounding
        // once, to four decimals. With no area in use the result is zero, which avoids a division
        // by zero.
        return area.sign() > 0 ? (grams * Decimal(10) / area).rounded(4) : Decimal();
    };
    const Decimal kgYear = perHa(thisYear), kgSeven = perHa(sevenYears), kgTotal = perHa(allYears);
    QString report, verdict;
    // The limit is compared with the sum of the seven years per hectare, not with a yearly
    // average, and reaching it exactly still passes. The year and the total are only reported.
    if (kgSeven > limit) {
        report = QStringLiteral("       > NON OK\r\n         Rame Max in 7 Anni Kg ") + ftos(limit) +
                 QStringLiteral(" Accumulato HA ") + ftos(kgSeven) + kCrLfTreatmentChecks;
        verdict = QStringLiteral("False");
    } else {
        report = QStringLiteral("       > OK\r\n         Rame HA Anno ") + ftos(kgYear) + QStringLiteral(" - 7 Anni ") +
                 ftos(kgSeven) + QStringLiteral(" Totale ") + ftos(kgTotal) + kCrLfTreatmentChecks;
        verdict = QStringLiteral("True");
    }
    // The three figures follow the verdict on both outcomes as year|seven years|total, because the
    // failure text names only the seven-year one.
    return report + QLatin1Char(';') + verdict + QLatin1Char('@') + plainNumber(kgYear) + QLatin1Char('|') +
           plainNumber(kgSeven) + QLatin1Char('|') + plainNumber(kgTotal);
}

QString ScadenzaRitiroFito(const QString& idFito, const QDate& dt) {
    const QVariantMap p = cd::product(idFromText(idFito));
    // Takes the place of a missing expiry or revocation date, so that the comparisons below need
    // no case for it. It can show up in the report: a product without an expiry is printed with
    // 31/12/2100.
    const QDate never(2100, 12, 31);
    auto dateOr = [&](const char* column, const QDate& missing) {
        const QDate d = p.value(QString::fromLatin1(column)).toDate();
        return d.isValid() ? d : missing;
    };
    const QDate expiry = dateOr("SCADENZA_AUTORIZZAZIONE", never);
    const QDate revoked = dateOr("DATA_REVOCA", never);
    // A missing disposal date stays invalid instead, because the branches below must tell "no
    // disposal period" from a period with an end.
    const QDate disposal = dateOr("DATA_SMALTIMENTO_SCORTE", QDate());
    QString report;
    QString verdict = QStringLiteral("True");
    // Each call writes one report line and one verdict word, which keeps the two in step. The
    // verdict starts with a fixed True ahead of these words.
    auto add = [&](bool ok, const QString& line) {
        report += (ok ? kOk : kNonOk) + kCrLfTreatmentChecks + QStringLiteral("         ") + line + kCrLfTreatmentChecks;
        verdict += ok ? QStringLiteral("|True") : QStringLiteral("|False");
    };
    // The day of expiry is still valid; the product fails from the day after.
    if (expiry < dt)
        add(false, QStringLiteral("Autorizzazione SCADUTA il ") + dateText(expiry));
    else
        add(true, QStringLiteral("Scadenza Autorizzazione ") + dateText(expiry));
    // On the day of revocation the product already counts as revoked. With revocation on 01/03,
    // stocks usable to 30/09 and a valid authorisation, 15/05 gives True|True|True|True and 01/10
    // gives True|True|False|False. Without a disposal date the revocation adds a single False, so
    // the number of words varies.
    if (revoked > dt) {
        add(true, QStringLiteral("Non Revocato"));
    } else if (disposal.isValid() && dt <= disposal) {
        add(true, QStringLiteral("Non Revocato - Ritirato"));
        add(true, QStringLiteral("Smaltimento Scorte"));
    } else {
        add(false, QStringLiteral("Revocato il ") + dateText(revoked));
        if (disposal.isValid())
            add(false, QStringLiteral("Smaltimento Scorte fino al ") + dateText(disposal));
    }
    return report + QLatin1Char(';') + verdict;
}

} // namespace orv::notebook
