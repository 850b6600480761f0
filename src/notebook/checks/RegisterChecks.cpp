/*
 * Runs two passes over the treatment register, one on the limits of use of each plant product and
 * one on the stock left on each day, and turns their findings into texts for the user. Both passes
 * fill the same CheckLists: short day-and-product keys, and semicolon-separated lines whose field
 * positions the writers and dayDetails must agree on. rowFaulty matches a grid row against the
 * keys, and dayDetails rebuilds one day's report from the lines. The limits pass loads its rule
 * data before the row loop and keeps query answers and check results in one LimitationCheck, so it
 * relies on the register staying unchanged while it runs.
 */
#include "notebook/checks/RegisterChecks.h"
#include "base/Latin1.h"

#include "notebook/checks/CheckResult.h"
#include "notebook/checks/TreatmentCheckData.h"
#include "notebook/checks/TreatmentChecks.h"
#include "notebook/editor/TreatmentRows.h"

#include "data/StoredFigure.h"
#include "products/stock/Stock.h"
#include "toolkit/Conversions.h"
#include "toolkit/options/Options.h"

#include <iterator>

namespace orv::notebook {

namespace {

const QString kLfRegisterChecks = QStringLiteral("\n");

// checkKey writes the day in this format and rowFaulty rebuilds it to compare, so both must keep
// going through here.
QString shortDay(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Keeps the order of first insertion, which dayDetails relies on to print a product's heading once
// for neighbouring lines.
void addOnce(QStringList& list, const QString& line) {
    if (!list.contains(line))
        list << line;
}

} // namespace

// Only the first ten characters of the name go in: "PRODOTTO UNO" on 5 March 2024 gives
// "05/03/2024|PRODOTTO U". rowFaulty and the headings in dayDetails work with the same ten, so the
// length has to change in all of them together.
QString checkKey(const QDate& day, const QString& productName) {
    return shortDay(day) + QLatin1Char('|') + productName.left(10);
}

// Decides from the text alone: a result is recorded only when it contains "False" or "NON OK", in
// exactly that case, and anything else counts as passed. A check whose wording changes must keep
// one of the two marks to be reported.
void writeRes(CheckLists& lists, const QDate& dataQdc, const QString& nomeProdotto, const QString& um,
              qint64 productId, const QString& label, const QString& result) {
    if (!result.contains(QLatin1String("False")) && !result.contains(QLatin1String("NON OK")))
        return;
    addOnce(lists.keys, checkKey(dataQdc, nomeProdotto));
    // Shares its layout with the stock lines of verificaMagazzino. Fields 3 and 4, the quantities
    // there, stay empty here so that the marker remains at 7 and the text at 8, where dayDetails
    // reads them.
    const QStringList fields = {dtos(dataQdc), nomeProdotto, um, QString(), QString(), latin1("FITO"),
                                QString::number(productId), latin1("TUTTI"), label + kLfRegisterChecks + result, kLfRegisterChecks};
    addOnce(lists.info, fields.join(QLatin1Char(';')));
}

// Runs checks 101 to 113 on one row and leaves the filtering of the results to writeRes. The
// caller must skip rows without a plant product, since a NULL id would be read as product 0. The
// caches filled here live as long as the object and are not refreshed, so one object serves one
// pass.
void LimitationCheck::verificaTrattamenti(CheckLists& lists, const QSqlRecord& row) {
    namespace c = rows::col;
    // The rows of a list share their layout: the columns are looked up by
    // name once, and again only for a row that has them elsewhere.
    static const char* const kColumns[] = {c::FITOFARMACO, c::NOME_PRODOTTO, c::UM,         c::TIPO_COLTURA,
                                           c::QTA_HA,      c::AZIENDA_ID,    c::AZIENDA,    c::PODERI_IDS,
                                           c::APPEZZAMENTI_IDS, c::DATA_QDC};
    constexpr int kCount = int(std::size(kColumns));
    // Only the first row finds new entries, set to -1 and so looked up by name; later rows keep
    // the places already found.
    m_places.resize(kCount, -1);
    QVariant values[kCount];
    for (int i = 0; i < kCount; ++i) {
        const QString column = latin1(kColumns[i]);
        int& at = m_places[i];
        // A remembered place is used only while the field there still has the expected name. For a
        // column the row lacks, indexOf gives -1 and the value is an invalid variant, which reads
        // as 0 or empty text; the next row looks it up again.
        if (at < 0 || at >= row.count() || row.fieldName(at) != column)
            at = row.indexOf(column);
        values[i] = row.value(at);
    }
    const qint64 product = values[0].toLongLong();
    const QString name = values[1].toString();
    const QString um = values[2].toString();
    const qint64 crop = values[3].toLongLong();
    const qint64 company = values[5].toLongLong();
    const QString companyName = values[6].toString();
    const QString farms = values[7].toString();
    const QString plots = values[8].toString();
    const QDate day = values[9].toDate();
    // A dose the program cannot compute with stops the check naming it.
    const Decimal qtaHa =
        db::figureFor(values[4], QStringLiteral("«Qta/Ha» di %1 del %2").arg(name.trimmed(), day.toString(QStringLiteral("dd/MM/yyyy"))));
    const QString table = latin1(rows::kTreatments);
    const QString qdc = QStringLiteral("QDC");

    // readRuleData normally has this pair already, so the query below is a fallback. An answer of
    // 0 is stored as well, and a pair without authorisation is not asked for again.
    const auto key = qMakePair(product, crop);
    if (!m_authorisations.contains(key))
        m_authorisations.insert(key, checkreads::authorisationFor(product, crop));
    const int authorisation = int(m_authorisations.value(key));
    if (!m_companies.contains(company)) {
        const auto [bio, sqnpi] = checkreads::companyFlags(company);
        m_companies.insert(company, Company{bio, sqnpi});
    }
    const Company flags = m_companies.value(company);
    if (!m_cropHasPhases.contains(crop))
        m_cropHasPhases.insert(crop, checkreads::cropHasPhases(crop));

    // Binds the values that stay the same for the whole row, so each check below passes just its
    // label and its result.
    auto rec = [&](const char* label, const QString& result) {
        writeRes(lists, day, name, um, product, QString::fromUtf8(label), result);
    };
    rec("101 - Prodotto BIO", FitoAziBIO(int(product), flags.bio));
    rec("102 - Prodotto SQNPI", FitoAziSQNPI(int(product), flags.sqnpi));
    // The limit on the number of treatments applies only to companies with the SQNPI flag. An
    // empty failure part means the check passed, and nothing is recorded.
    if (flags.sqnpi) {
        const CheckResult r = CheckResult::read(
            CheckKind::SqnpiQuanteVolte,
            FitoAziSQNPIQuanteVOLTE(int(product), int(company), int(crop), farms, table, companyName, day, true, qdc));
        if (!r.failurePart.isEmpty())
            rec("103 - N. Max Interventi SQNPI", r.failurePart);
    }
    // The counting checks read the register, which the pass does not change:
    // a call with the same arguments answers as the one before it.
    const QString dayText = day.toString(Qt::ISODate);
    // The key must hold every argument that can change the answer, or one row would get another
    // row's result. The separator keeps neighbouring values apart: without it "1","23" and
    // "12","3" would both read "123". The table and the register name are left out because they
    // are the same for every row.
    auto once = [this](const QStringList& key, const std::function<QString()>& run) {
        const QString k = key.join(QChar(0x1f));
        auto it = m_results.constFind(k);
        if (it == m_results.constEnd())
            it = m_results.insert(k, run());
        return *it;
    };
    const QStringList common{QString::number(company), QString::number(crop), companyName, dayText};
    // Checks 104 and 105 take the same arguments, so the check number at the head of the key is
    // what keeps their answers apart.
    rec("104 - N. Max Interventi PRODOTTO", once(QStringList{latin1("104"), QString::number(authorisation), farms} + common, [&] {
            return FitoAziN_MAX_INTERVENTI(authorisation, int(company), int(crop), farms, table, companyName, day, qdc);
        }));
    rec("105 - N. Max Interventi CONSECUTIVI",
        once(QStringList{latin1("105"), QString::number(authorisation), farms} + common, [&] {
            return FitoAziN_MAX_INTERVENTI_CONSECUTIVI(authorisation, int(company), int(crop), farms, table,
                                                       companyName, day, qdc);
        }));
    // A crop without phenological phases has nothing to compare with, so the check is left out,
    // not counted as failed.
    if (m_cropHasPhases.value(crop)) {
        const CheckResult r =
            CheckResult::read(CheckKind::FaseFenologica, FitoAziFASE_FENOLOGICA(authorisation, 0, int(crop), day));
        if (!r.failurePart.isEmpty())
            rec("106 - Limiti Fase FENOLOGICA", r.failurePart);
    }
    {
        const QString text = FitoAziLimitiCOMUNE(int(product), int(company), plots);
        const CheckResult r = CheckResult::read(CheckKind::LimitiComune, text);
        const int at = text.indexOf(QLatin1Char('@'));
        // A text with "@" and a positive count carries several findings, and each piece is
        // recorded as a line of its own. The loop stops at the shorter of the count and the pieces
        // present. Any other text goes to writeRes whole.
        if (at >= 0 && r.count > 0) {
            for (int i = 0; i < r.pieces.size() && i < r.count; ++i)
                rec("107 - Limitazioni H COMUNALI", r.shownPiece(i));
        } else {
            rec("107 - Limitazioni H COMUNALI", text);
        }
    }
    rec("108 - Distanza da CORPI IDRICI", FitoAziLimitiCORPI_IDRICI(int(product), int(company), farms));
    // The copper check does not read the farms.
    rec("109 - Accumulo di RAME PER HA", once(QStringList{latin1("109")} + common, [&] {
            return qtaAccumuloRAME(int(company), farms, table, companyName, QString::number(crop), day);
        }));
    // The SQNPI flag is passed to the check but is not in the key: it follows from the company,
    // which is.
    rec("110 - N. Principi Attivi SQNPI", once(QStringList{latin1("110"), QString::number(product), farms} + common, [&] {
            return FitoAziSQNPINumeroPA(int(product), int(company), int(crop), farms, table, companyName, day,
                                        flags.sqnpi, qdc);
        }));
    rec("111 - Principi Attivi PRODUTTORI DIVERSI",
        once(QStringList{latin1("111"), QString::number(product), farms} + common, [&] {
            return FitoAziSQNPIProduttoriPA(int(product), int(company), int(crop), farms, table, companyName, day,
                                            flags.sqnpi, qdc);
        }));
    rec("112 - SCADENZA Aut. / RITIRO Prodotto", ScadenzaRitiroFito(QString::number(product), day));
    // The only check here that uses the dose, though the dose is read before check 101: a value
    // that cannot be computed with stops the row before any of its results is recorded.
    rec("113 - QUANTITA HA", qtaFitoHA(QString::number(authorisation), latin1("FITO"), qtaHa));
}

// Replaces one authorisation query per row by a single read for the distinct products and crops.
// Rows without a plant product are skipped, as they are in the pass itself.
void LimitationCheck::readRuleData(const QList<QSqlRecord>& rows) {
    namespace c = rows::col;
    QList<qint64> products, crops;
    for (const QSqlRecord& row : rows) {
        if (row.value(latin1(c::FITOFARMACO)).isNull())
            continue;
        const qint64 product = row.value(latin1(c::FITOFARMACO)).toLongLong();
        const qint64 crop = row.value(latin1(c::TIPO_COLTURA)).toLongLong();
        if (!products.contains(product))
            products << product;
        if (!crops.contains(crop))
            crops << crop;
    }
    if (products.isEmpty())
        return;
    const QHash<QPair<qint64, qint64>, qint64> found = checkdata::readRuleDataOnce(products, crops);
    // Fills every product and crop combination, not just those in the rows, with 0 where none was
    // found. Products 4 and 9 with crops 2 and 3 give four entries, so verificaTrattamenti finds
    // each pair of the selection already there.
    for (qint64 product : products)
        for (qint64 crop : crops)
            m_authorisations.insert({product, crop}, found.value({product, crop}, 0));
}

// An empty text means that both crop and company are known and the check can run; otherwise the
// text is the message listing what is missing.
QString limitationMissingText(bool hasCrop, bool hasCompany) {
    if (hasCrop && hasCompany)
        return {};
    // A message: its lines end in CR LF.
    const QString crlf = QStringLiteral("\r\n");
    QString t = QStringLiteral("Ci sono alcune informazioni mancanti") + crlf;
    if (!hasCrop)
        t += QStringLiteral(" - Coltura da Trattare") + crlf;
    if (!hasCompany)
        t += QStringLiteral(" - Azienda Dove è stato Fatto il Trattamento");
    return t + crlf + QStringLiteral("Verifica NON Possibile");
}

QString verificaLimitazioni(CheckLists& lists, const QList<QSqlRecord>& rows,
                            const std::function<void(const QString&)>& progress) {
    // Cleared before the test for an empty selection, so the findings of an earlier pass do not
    // outlive it.
    lists.clear();
    if (rows.isEmpty())
        return QStringLiteral("Nessun Trattamento Selezionato");
    LimitationCheck check;
    // The pass writes nothing: the registry rows and the copper sums it reads
    // again and again are read once, and so are the account's options (the
    // checks read their limits at every row).
    const checkdata::ReadReuse reuse;
    // Both guards are named locals so that they last through readRuleData and the whole row loop.
    const Options::ReadOnce options;
    check.readRuleData(rows);
    // Progress counts every selected row, also those without a plant product that are then
    // skipped, so it ends at the full number.
    for (int i = 0; i < rows.size(); ++i) {
        if (progress)
            progress(QString::number(i + 1) + QStringLiteral(" / ") + QString::number(rows.size()));
        if (!rows[i].value(latin1(rows::col::FITOFARMACO)).isNull())
            check.verificaTrattamenti(lists, rows[i]);
    }
    // The figure shown counts keys, not failed checks: a product that fails 104 and 113 on one day
    // has two info lines but counts once.
    if (!lists.keys.isEmpty())
        return QStringLiteral("Riscontrate n. ") + QString::number(lists.keys.size()) +
               QStringLiteral(" ANOMALIE nel controllo delle Limitazioni");
    return QStringLiteral("Tutti i controlli sono andati a buon Fine");
}

// Integer division drops the digits after the first decimal and rounds toward zero on both sides:
// 2.79 becomes 2.7, -0.19 becomes -0.1 and -0.05 becomes 0.
Decimal truncateOneDecimal(const Decimal& d) {
    const std::int64_t step = Decimal::kFactor / 10;
    return Decimal::fromRaw(d.raw() / step * step);
}

// Takes each day and product that stockRows finds, asks the stock module what was available on
// that day, and records the rows where the figure is negative. The filters choose which rows are
// looked at; of them, only the company is handed on to the stock calculation, as empty text when
// none is chosen.
QString verificaMagazzino(CheckLists& lists, const StockCheckFilter& f,
                          const std::function<void(const QString&)>& progress) {
    const QList<checkreads::StockRow> rows = checkreads::stockRows(f);
    if (rows.isEmpty())
        return QStringLiteral("Nessun record Trovato.");
    lists.clear();
    const QString company = f.company ? QString::number(*f.company) : QString();
    for (int i = 0; i < rows.size(); ++i) {
        const checkreads::StockRow& r = rows[i];
        if (progress)
            progress(QString::number(i + 1) + QStringLiteral("/") + QString::number(rows.size()));
        // The absence of a plant product id makes the row a fertiliser; with neither id present it
        // is treated as fertiliser 0.
        const bool ferti = !r.fito.has_value();
        const qint64 id = ferti ? r.ferti.value_or(0) : *r.fito;
        const QString kind = ferti ? latin1("FERTI") : latin1("FITO");
        const Decimal available = truncateOneDecimal(products::getQTAProdottoDisponibile(
            QDateTime(r.day, QTime(0, 0)), kind, id, company, false, true, QString()));
        // The sign is tested after truncation, so a shortage smaller than 0.1 passes: -0.05 has
        // become 0, while -0.1 is reported.
        if (available.sign() >= 0)
            continue;
        addOnce(lists.keys, checkKey(r.day, r.name));
        // Field 3 is the quantity used, 4 the quantity available and 5 the kind. "QTA" at 7 is
        // what makes dayDetails treat the line as a stock line.
        const QStringList fields = {dtos(r.day), r.name, r.um, ftos(truncateOneDecimal(r.qta)), ftos(available),
                                    kind, QString::number(id), latin1("QTA"), QString()};
        addOnce(lists.info, fields.join(QLatin1Char(';')));
    }
    if (lists.keys.isEmpty())
        return QStringLiteral("Nessuna anomalia riscontrata nel controllo del Magazzino");
    return QStringLiteral("Riscontrate n. ") + QString::number(lists.keys.size()) +
           QStringLiteral(" ANOMALIE nel controllo del Magazzino");
}

// The key's name may stand anywhere in the row's text, because it is cut to ten characters:
// "05/03/2024|PRODOTTO U" marks a row of that day showing "PRODOTTO UNO". The comparison is
// case-sensitive.
bool rowFaulty(const CheckLists& lists, const QDate& day, const QString& productText) {
    const QString prefix = shortDay(day) + QLatin1Char('|');
    for (const QString& k : lists.keys)
        if (k.startsWith(prefix) && productText.contains(k.mid(prefix.size())))
            return true;
    return false;
}

// Returns nullopt when the lists hold no info lines at all. If there are lines but none for this
// day, the details come back with an empty text, and caption and OK message are still set.
std::optional<DayDetails> dayDetails(const CheckLists& lists, const QDate& day) {
    if (lists.info.isEmpty())
        return std::nullopt;
    DayDetails d;
    // The first line speaks for all of them: each pass clears the lists before adding, so stock
    // and limit lines are never mixed.
    d.stock = lists.info.first().split(QLatin1Char(';')).value(7) == QLatin1String("QTA");
    const QString dayText = dtos(day);
    d.caption = (d.stock ? QStringLiteral("MAGAZZINO ") : QStringLiteral("LIMITAZIONI ")) + dayText;
    d.width = d.stock ? 232 : 640;
    d.textWidth = d.stock ? 248 : 625;
    d.okMessage = d.stock ? QStringLiteral("Controllo MAGAZZINO OK.") : QStringLiteral("Controlli TOTALI OK.");
    QString previous;
    for (const QString& line : lists.info) {
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.value(0) != dayText)
            continue;
        QString entry;
        const QString head = f.value(0) + f.value(1).left(10);
        // The heading is printed only when the product differs from that of the day's previous
        // line, so two failed checks of one product in a row share one heading.
        if (head != previous)
            entry += QStringLiteral("Tipo     : ") + f.value(5) + kLfRegisterChecks + QStringLiteral("Prodotto : ") +
                     f.value(1).left(10) + kLfRegisterChecks;
        previous = head;
        // Stock lines are built from the unit and the two quantities; limit lines already carry
        // their finished text in field 8, the label and the result on separate lines.
        if (f.value(7) == QLatin1String("QTA"))
            entry += QStringLiteral("Qta Usata: ") + f.value(2) + QLatin1Char(' ') + f.value(3) + kLfRegisterChecks +
                     QStringLiteral("Qta Disp.: ") + f.value(2) + QLatin1Char(' ') + f.value(4) + kLfRegisterChecks + kLfRegisterChecks;
        else
            entry += f.value(8);
        d.text += entry + kLfRegisterChecks;
    }
    return d;
}

} // namespace orv::notebook
