/*
 * Carries a changed cost or copper content of a product or fertiliser over to the treatments
 * already recorded with it. The two "offered" tests decide whether the question is worth asking.
 * The two rewrites then ask for consent and a date range, bind the new figures and hand their
 * UPDATE statements to runSteps, which runs them as one unit. A RewriteTarget says which record is
 * meant and how its treatments are found. Both rewrites return true only when every statement has
 * run; a "no", a cancelled or invalid date, a refused total or a database error gives false.
 */
#include "products/registry/Rewrite.h"

#include "products/registry/Registry.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <algorithm>
#include <limits>

namespace orv::products {

namespace {

QString productTable(StockKind k) {
    return k == StockKind::Fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI");
}
// The treatments' column of the record.
QString treatmentColumn(StockKind k) {
    return k == StockKind::Fito ? QStringLiteral("FITOFARMACO") : QStringLiteral("FERTILIZZANTE");
}

// A date asked in a text dialog; nullopt when cancelled or not a date
// (told).
std::optional<QDate> askDate(const QString& title, const QString& label, const QDate& initial) {
    // The proposal is written as dd/MM/yyyy, a form parseLocalDate reads, so accepting it
    // unchanged gives back the same day.
    const std::optional<QString> text =
        Prompter::instance().askText(title, label, false, initial.toString(QStringLiteral("dd/MM/yyyy")));
    if (!text)
        return std::nullopt;
    const QDate d = parseLocalDate(*text);
    // An invalid date is not asked again: the caller gets the same nullopt as for a cancel and
    // stops before writing.
    if (!d.isValid()) {
        Prompter::instance().message(QStringLiteral("Data NON VALIDA ") + *text, Prompter::Kind::Error);
        return std::nullopt;
    }
    return d;
}

// A number typed in an editor, with two decimals for the statements.
Decimal twoDecimals(const QString& text) { return stoDecimal(text).rounded(2); }

// The statements of one rewrite, run in a unit of their own (a savepoint of
// the editor's): all or nothing.
struct Step {
    QString errorTitle;   // empty: "Errore " + the text
    std::function<void()> run;
};

// Only DbError is caught here; any other exception passes on to the caller.
bool runSteps(const QList<Step>& steps) {
    QString failure;
    try {
        runInUnit([&] {
            for (const Step& s : steps) {
                try {
                    s.run();
                } catch (const DbError& e) {
                    failure = s.errorTitle.isEmpty() ? QStringLiteral("Errore ") + e.text()
                                                     : s.errorTitle + QStringLiteral("\r\n") + e.text();
                    // Rethrown so that runInUnit sees the failure and undoes the earlier steps;
                    // swallowing it would let the remaining steps run and the unit complete half
                    // done.
                    throw;
                }
            }
            // Told once the work is committed, with the editor's when inside one.
            UnitOfWork::runAfterCommit(DbRole::Main,
                                       [] { showMessage(QStringLiteral("Modifica eseguita correttamente")); });
        });
    } catch (const DbError& e) {
        // The failure is told only after the unit has been left. An empty text here means that the
        // error came from the unit itself and not from one of the steps, so no step title applies.
        Prompter::instance().message(failure.isEmpty() ? QStringLiteral("Errore ") + e.text() : failure,
                                     Prompter::Kind::Error);
        return false;
    }
    return true;
}

// The keys are the placeholder names of the WHERE clauses below, which include both end days. The
// caller adds ID and the new figures.
QVariantMap rangeBinds(const QDate& from, const QDate& to) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), from}, {QStringLiteral("A"), to}};
}

// The refusal of a cost whose totals on the rows in the range cannot be
// kept: each row's quantity x cost (and x price on the treatments) past its
// column, or past what the engine works the product out in (the quantity's
// decimals and the cost's two, in 64 bits). Worked out on the largest
// quantity of each table, read once; empty when every total fits.
QString costTotalsRefusal(const QString& caption, const QString& where, const QVariantMap& binds, const Decimal& cost,
                          const Decimal& price) {
    for (const char* table : {"TRATTAMENTI_PROG", "TRATTAMENTI"}) {
        const QString t = QString::fromLatin1(table);
        const db::StoredFigure largest =
            db::figure(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(ABS(QTA_TOT)) FROM ") + t + where, binds));
        // A quantity past what the program computes with makes a total no
        // column holds.
        if (!largest.isRead())
            return computedTooLarge(caption, QStringLiteral("il costo totale di un trattamento"));
        const Decimal qty = largest.value();
        // A largest absolute quantity of zero makes every total zero, whatever the cost.
        if (qty.isZero())
            continue;
        const int qtyScale = std::clamp(columnDecimals({DbRole::Main, t, QStringLiteral("QTA_TOT")}), 0, Decimal::kScale);
        const bool treatments = t == QLatin1String("TRATTAMENTI");
        // The price is weighed only against TRATTAMENTI, because rewriteCost writes no price on
        // TRATTAMENTI_PROG.
        for (const Decimal& each : treatments ? QList<Decimal>{cost, price} : QList<Decimal>{cost}) {
            // Rebuilds the product as a plain integer, in 128 bits so that the test cannot
            // overflow itself. The loop drops the digits that the quantity column does not keep,
            // and raw() / 100 gives hundredths, which holds only while Decimal keeps four
            // decimals. With a three-decimal column, 12.5 becomes 12500 and a cost of 3.20 becomes
            // 320, giving 4000000, that is 40 with five decimals.
            __int128 units = __int128(qty.raw());
            for (int i = qtyScale; i < Decimal::kScale; ++i)
                units /= 10;
            units *= __int128(each.rounded(2).raw() / 100);
            const QString what = each == cost ? QStringLiteral("il costo totale di un trattamento")
                                              : QStringLiteral("il prezzo totale di un trattamento");
            if (units > __int128(std::numeric_limits<qint64>::max()) || units < -__int128(std::numeric_limits<qint64>::max()))
                return computedTooLarge(caption, what);
            const QString column = each == cost ? QStringLiteral("COSTO_TOTALE") : QStringLiteral("PREZZO_TOTALE");
            if (const QString no = computedBeyond(caption, what, qty * each, {DbRole::Main, t, column}, false);
                !no.isEmpty())
                return no;
        }
    }
    return {};
}

const QString kProgTitle = QStringLiteral("Errore modifica TRATTAMENTI PROGRAMMATI");
const QString kTreatTitle = QStringLiteral("Errore modifica TRATTAMENTI");

} // namespace

// The registration number is read here because the copper rewrite finds a product's treatments by
// it. An id that the account does not have throws StockError; an empty number becomes 0, which
// costRewriteOffered turns down.
RewriteTarget RewriteTarget::product(qint64 id) {
    RewriteTarget t;
    t.kind = StockKind::Fito;
    t.id = id;
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                                                "AND ID = :ID"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    if (!q.next())
        throw StockError(QStringLiteral("Fitofarmaco n. %1 non trovato.").arg(id));
    t.registration = q.value(0).toLongLong();
    return t;
}

// No query is made, so the id is not checked here; fertiliser treatments are matched by id and
// need no registration number.
RewriteTarget RewriteTarget::fertiliser(qint64 id) {
    RewriteTarget t;
    t.kind = StockKind::Ferti;
    t.id = id;
    return t;
}

// A blank cost or VAT gives a blank result, so a missing rate is not taken as 0. A cost of 10 with
// VAT 22 gives 10 + 10 * 22 / 100 = 12.2.
QString costWithVat(const QString& cost, const QString& vat) {
    if (cost.trimmed().isEmpty() || vat.trimmed().isEmpty())
        return {};
    const Decimal c = stoDecimal(cost), v = stoDecimal(vat);
    return ftos(c + c * v / Decimal(100));
}

QString costQuestion(StockKind k) {
    return (k == StockKind::Fito ? QStringLiteral("Hai Modificato il Prezzo del FITOFARMACO")
                                 : QStringLiteral("Hai Modificato il Prezzo del FERTILIZZANTE")) +
           QStringLiteral("\r\nVuoi modificare i valori dei TRATTAMENTI INSERITI ?");
}

QString copperQuestion() {
    return QStringLiteral("Hai Modificato il campo GRAMMI RAME X 100 ML\r\nVuoi modificare anche i TRATTAMENTI \r\n"
                          " e i TRATTAMENTI PROGRAMMATI già INSERITI ?");
}

bool costRewriteOffered(const RewriteTarget& t, bool newRecord, const QString& rememberedCost, const QString& cost) {
    if (newRecord || t.id <= 0 || (t.kind == StockKind::Fito && t.registration <= 0))
        return false;
    // Compared as trimmed text, so the same amount typed in another form counts as a change.
    if (cost.trimmed() == rememberedCost.trimmed())
        return false;
    // Asked last, so the lookup is made only for a saved record whose cost has changed.
    return idBusyFitoFertiArt(QString::number(t.id), treatmentColumn(t.kind), false);
}

// Compared as numbers, unlike the cost, so retyping the same amount in another form does not raise
// the question.
bool copperRewriteOffered(bool openedOnNew, const QString& rememberedGrams, const QString& grams) {
    return !openedOnNew && stoDecimal(rememberedGrams) != stoDecimal(grams);
}

bool rewriteCost(const RewriteTarget& t, const CostChange& c) {
    if (!askYesNo(costQuestion(t.kind)))
        return false;
    // The proposed range is the whole current year, 1 January to 31 December.
    const int year = Clock::today().year();
    const QString title = QStringLiteral("Modifica TRATTAMENTI");
    const std::optional<QDate> from =
        askDate(title, QStringLiteral("Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?"), QDate(year, 1, 1));
    if (!from)
        return false;
    const std::optional<QDate> to =
        askDate(title, QStringLiteral("Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?"), QDate(year, 12, 31));
    if (!to)
        return false;

    const Decimal cost = stoDecimal(c.cost);
    const QString withVat = costWithVat(c.cost, c.vat);
    // The treatments take the cost at two decimals, while the product's own row below gets it as
    // entered.
    const Decimal unitCost = cost.rounded(2);
    const bool markup = !c.markup.trimmed().isEmpty() && c.markup.trimmed() != QLatin1String("0");
    // The markup is applied to the unrounded cost and only the result is rounded: 12.345 with a
    // markup of 10 gives 13.5795, stored as 13.58. Without a markup the price is the cost.
    const Decimal price = (markup ? cost + cost * stoDecimal(c.markup) / Decimal(100) : cost).rounded(2);
    const QString column = treatmentColumn(t.kind);
    // The same condition serves the check and both updates, so the rows weighed are the rows
    // written.
    const QString where = QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND %1 = :ID AND DATA >= :DA AND DATA <= :A").arg(column);
    QVariantMap binds = rangeBinds(*from, *to);
    binds.insert(QStringLiteral("ID"), t.id);
    binds.insert(QStringLiteral("C"), unitCost.toVariant());
    binds.insert(QStringLiteral("P"), price.toVariant());
    {
        // A map of its own, without C and P, for which the check's SELECT has no placeholders.
        QVariantMap range = rangeBinds(*from, *to);
        range.insert(QStringLiteral("ID"), t.id);
        // Checked before the unit opens, so a refusal leaves the product's own cost unwritten too.
        if (const QString no = costTotalsRefusal(c.caption, where, range, unitCost, price); !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return false;
        }
    }
    return runSteps({
        {{}, [&] {
             // The product's row is written in the same unit as its treatments, so a failure
             // further on takes the new cost back as well.
             updateKeyed(productTable(t.kind),
                         {{QStringLiteral("COSTO"), cost.toVariant()},
                          {QStringLiteral("COSTO_CON_IVA"), stoDecimal(withVat).toVariant()},
                          {QStringLiteral("ALIVA"), stoDecimal(c.vat).toVariant()}},
                         t.id);
         }},
        {kProgTitle, [&] {
             // Works on a copy because this statement has no :P, while the next step still needs
             // the full map.
             QVariantMap b = binds;
             b.remove(QStringLiteral("P"));
             MDBData().write(DbRole::Main,
                             QStringLiteral("UPDATE TRATTAMENTI_PROG SET COSTO_FITO_UM = CAST(:C AS NUMERIC(18,2)), "
                                            "COSTO_TOTALE = ROUND(QTA_TOT * CAST(:C AS NUMERIC(18,2)), 2)") + where,
                             b);
         }},
        {kTreatTitle, [&] {
             // Totals are worked out afresh from each row's own quantity: QTA_TOT 4 at cost 3.30
             // and price 3.63 gives 13.20 and 14.52.
             MDBData().write(DbRole::Main,
                             QStringLiteral("UPDATE TRATTAMENTI SET COSTO_FITO_UM = CAST(:C AS NUMERIC(18,2)), "
                                            "COSTO_TOTALE = ROUND(QTA_TOT * CAST(:C AS NUMERIC(18,2)), 2), "
                                            "PREZZO_TOTALE = ROUND(QTA_TOT * CAST(:P AS NUMERIC(18,2)), 2)") + where,
                             binds);
         }},
    });
}

// Writes only the treatments' GR_RAME; the product's or fertiliser's own row is left to the
// caller.
bool rewriteCopper(const RewriteTarget& t, const QString& gramsPer100ml) {
    if (!askYesNo(copperQuestion()))
        return false;
    const QDate today = Clock::today();
    const QString title = QStringLiteral("Modifica ");
    // Proposes the first day of the previous month, also across a new year: on 15 January 2024 it
    // is 1 December 2023.
    const std::optional<QDate> from = askDate(title, QStringLiteral("Da che Data Vuoi Aggiornare i valori già INSERITI ?"),
                                              QDate(today.year(), today.month(), 1).addMonths(-1));
    if (!from)
        return false;
    const std::optional<QDate> to =
        askDate(title, QStringLiteral("Fino a che Data Vuoi Aggiornare i valori già INSERITI ?"), today);
    if (!to)
        return false;

    // Products are matched by registration number, fertilisers by id.
    const bool fito = t.kind == StockKind::Fito;
    const QString where = QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND %1 = :ID AND DATA >= :DA AND DATA <= :A")
                              .arg(fito ? QStringLiteral("FITO_NREG") : QStringLiteral("FERTILIZZANTE"));
    QVariantMap binds = rangeBinds(*from, *to);
    // For a product the ID bind carries the registration number, so treatments of every product of
    // the account with that number are rewritten.
    binds.insert(QStringLiteral("ID"), fito ? t.registration : t.id);
    // A blank content is bound as NULL, which makes the whole expression NULL: GR_RAME is emptied,
    // not set to 0.
    binds.insert(QStringLiteral("G"), gramsPer100ml.trimmed().isEmpty() ? QVariant()
                                                                         : twoDecimals(gramsPer100ml).toVariant());
    // Times 10 turns grams per 100 ml into grams per litre, so QTA_TOT counts as litres: 2.5 at
    // 3.20 gives 2.5 * 3.20 * 10 = 80 grams.
    const QString set = QStringLiteral(" SET GR_RAME = ROUND(QTA_TOT * CAST(:G AS NUMERIC(18,2)) * 10, 3)");
    return runSteps({
        {kProgTitle, [&] { MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI_PROG") + set + where, binds); }},
        {kTreatTitle, [&] { MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI") + set + where, binds); }},
    });
}

} // namespace orv::products
