/*
 * Builds, stores, changes and lists instalment plans kept in PIANO_FINANZIARIO, one row per
 * instalment, with the plan's own data repeated on each row and NUMERO_DOC_INTERNO tying the rows
 * together. creaMutuo checks a typed entry, generates the plan and asks before saving;
 * importaAffitti derives plans from rented plots; both hand the rows to writePlanRows inside
 * runInUnit. Other functions delete a plan, mark instalments as paid or shift due dates. listSql
 * and detailSql read the plans back, and loadPlan turns a listed row into an entry for editing.
 * The statements are limited to the account given by accountUtente().
 */
#include "Loans.h"
#include "LoansPanel.h"

#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace orv::accounting::loans {

namespace {

// The null carries a type instead of being a bare QVariant, so the bound parameter still tells
// what kind of column it is for.
QVariant nullOf(QMetaType::Type t) { return QVariant(QMetaType(t)); }
// Blank text is stored as null, other text without its outer blanks.
QVariant textOrNull(const QString& s) {
    return s.trimmed().isEmpty() ? nullOf(QMetaType::QString) : QVariant(s.trimmed());
}
// Text that is no int gives null instead of 0: " 12 " is kept as 12, while "" and "3000000000"
// become null.
QVariant intOrNull(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? QVariant(v) : nullOf(QMetaType::Int);
}
// Null, 0, a negative id and text that is no number (toLongLong gives 0 for it) all mean "no link"
// and are stored as null. The IS NULL branches of the lookups below count on finding null there,
// not 0.
QVariant keyOrNull(const QVariant& v) {
    return v.isNull() || v.toLongLong() <= 0 ? nullOf(QMetaType::LongLong) : QVariant(v.toLongLong());
}
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : nullOf(QMetaType::QDate); }

// lastBreak closes the block with a line break. duplicateQuestion needs it because its closing
// question follows directly; confirmQuestion ends there or brings its own line breaks.
QString planLines(const PlanHeader& h, const Fine& total, const QDate& start, bool lastBreak) {
    // Captions are filled with blanks to 12 characters, so that the tab after them lines up the
    // values; a new caption should keep that length.
    auto line = [](const char* caption, const QString& value) {
        return QLatin1Char('\t') + QString::fromLatin1(caption) + QLatin1Char('\t') + value;
    };
    return line("Azienda     ", h.aziendaNome) + QLatin1Char('\n') + line("Descrizione ", h.descrizione) +
           QLatin1Char('\n') + line("Cli - For   ", h.cliForNome) + QLatin1Char('\n') +
           line("Importo     ", ftos(total.toDecimal())) + QLatin1Char('\n') + line("Data Inizio ", dtos(start)) +
           (lastBreak ? QStringLiteral("\n") : QString());
}

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The errors of a write, told once.
bool reportFailure(const DbError& e) {
    Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    // The result is always false, so a bool function can end with "return reportFailure(e)".
    // creaMutuo and importaAffitti ignore it and return their Outcome.
    return false;
}

QString first15(const QString& s) { return s.left(15); }

} // namespace

// Amounts of money keep 2 decimals, while the rate may have as many as Decimal holds.
// unstorablePlan hands this number to unstorableFigure along with the typed text.
int planFigureDecimals(PlanFigure f) { return f == PlanFigure::Rate ? Decimal::kScale : 2; }

QString planFigureCaption(PlanFigure f) {
    // There is no default branch, so a compiler that checks enumerations can point out a
    // PlanFigure added without a caption. Single leaves the switch and takes the general caption
    // at the end.
    switch (f) {
    case PlanFigure::Total: return QStringLiteral("Importo Totale");
    case PlanFigure::Instalment: return QStringLiteral("Rata");
    case PlanFigure::Rate: return QStringLiteral("Interessi %");
    case PlanFigure::Riscatto: return QStringLiteral("Ultima Rata");
    case PlanFigure::Single: break;
    }
    return QStringLiteral("Importo");
}

// Returns the refusal to show, or an empty text when the number can be kept. A blank number is
// accepted: writePlanRows then stores null for both the number and the document's date.
QString docNumberRefusal(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // The digits are tested before toInt because toInt also takes a sign, and "-5" or "+5" must be
    // refused as not valid.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(t).hasMatch())
        return QStringLiteral("Numero non valido in «N. Doc.»: \"%1\". Nulla è stato registrato.").arg(t);
    bool ok = false;
    // With only digits left, toInt can fail for size alone: 2147483647 passes and 2147483648 is
    // refused as too large.
    t.toInt(&ok);
    if (!ok)
        return QStringLiteral("Numero troppo grande in «N. Doc.»: al massimo %1. Nulla è stato registrato.")
            .arg(std::numeric_limits<int>::max());
    return {};
}

// The first refusal wins: each later check runs only while the text is still empty, so the user
// hears of one field at a time, in the order description, document number, figures.
QString unstorablePlan(const PlanHeader& h, const PlanEntry& e) {
    QString no = overlongForColumn(QStringLiteral("Descrizione"), h.descrizione,
                                   ColumnRef{DbRole::Main, QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("DESCRIZIONE")});
    if (no.isEmpty())
        no = docNumberRefusal(h.numeroDoc);
    // The figures are checked whatever the kind of plan, as long as something was typed. Blank
    // ones pass here; creaMutuo asks missingItems about lacking input before it calls this.
    const QList<QPair<PlanFigure, QString>> figures{{PlanFigure::Total, e.total},
                                                    {PlanFigure::Instalment, e.instalment},
                                                    {PlanFigure::Rate, e.rate},
                                                    {PlanFigure::Riscatto, e.riscatto},
                                                    {PlanFigure::Single, e.singleAmount}};
    // The last instalment's field reads by the kind of plan ("Prima Rate se <>"
    // for a pre-amortisation).
    const QString riscatto = panelLayout(e.kind, false, false, false).riscattoCaption;
    for (const auto& [f, given] : figures)
        if (no.isEmpty() && !given.trimmed().isEmpty())
            no = unstorableFigure(f == PlanFigure::Riscatto && !riscatto.isEmpty() ? riscatto : planFigureCaption(f),
                                  given, planFigureDecimals(f));
    return no;
}

// The entry is taken by value: the count worked out here is put into the copy, and the caller's
// entry stays as typed. Without yearsTyped the entry goes to recompute as it is.
QString planTotalRefusal(PlanEntry e, const QString& caption, bool yearsTyped) {
    if (yearsTyped) {
        // With one of the two factors still blank there is no count to judge, so a half-filled
        // form is not refused.
        if (e.perYear.trimmed().isEmpty() || e.years.trimmed().isEmpty())
            return {};
        // Counted wide: a count past what an int holds is refused, never wrapped.
        const qint64 n = qint64(integerOf(e.perYear)) * e.years.trimmed().toLongLong() +
                         (e.kind == kMutuo && e.plusOne ? 1 : 0);
        if (n > kMaxInstalments)
            return QStringLiteral("Numero troppo grande in «%1»: il piano avrebbe %2 rate, più delle %3 che può "
                                  "avere. Nulla è stato registrato.")
                .arg(caption)
                .arg(n)
                .arg(kMaxInstalments);
        // The extra instalment is taken off again: in the example totalInstalments becomes "60"
        // and plusOne stays set beside it, the same split that loadPlan makes when it reads a plan
        // back.
        e.totalInstalments = QString::number(n - (e.kind == kMutuo && e.plusOne ? 1 : 0));
    }
    const Recomputed r = recompute(e);
    // No total worked out means nothing to refuse yet. The comparison is strict, so a total equal
    // to maxPlanAmount() is already refused.
    if (!r.total || amountOf(*r.total) < maxPlanAmount())
        return {};
    return QStringLiteral("Numero troppo grande in «%1»: l'importo totale del piano che ne risulta (%2) passerebbe "
                          "1.000.000.000. Nulla è stato registrato.")
        .arg(caption, *r.total);
}

QString instalmentProgressText(int instalment, int count) {
    return QString::number(instalment) + QStringLiteral(" di ") + QString::number(count);
}

// Asked in place of confirmQuestion, not before it, so a single yes is enough to save a plan that
// looks like a duplicate.
QString duplicateQuestion(const PlanHeader& h, const QString& kind, const Fine& total, const QDate& start) {
    return QStringLiteral("SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** ") + kind + QStringLiteral(" **") + blanks(20) +
           QStringLiteral("\n\n") + planLines(h, total, start, true) + QStringLiteral("VUOI INSERIRLO COMUNQUE ?");
}

QString confirmQuestion(const PlanHeader& h, const QString& kind, const Fine& total, const QDate& start) {
    // A filled nDocInterno is what marks a modification. creaMutuo makes the same test to decide
    // whether to delete the old rows, so the two must stay alike or the question would announce
    // something else than what is done.
    const bool modify = !h.nDocInterno.trimmed().isEmpty();
    QString q = (modify ? QStringLiteral("VUOI MODIFICARE QUESTO ** ") : QStringLiteral("VUOI INSERIRE QUESTO ** ")) +
                kind + QStringLiteral(" **") + blanks(20) + QStringLiteral("\n\n") + planLines(h, total, start, false);
    // The note is true because creaMutuo deletes the old rows and writes new ones, and the payment
    // dates go with the deleted rows.
    if (modify)
        q += QStringLiteral("\n\nNOTA:I pagamenti già effettuati verranno azzerati\ne dovranno essere registrati Nuovamente");
    return q;
}

// Saves the plan under the given number: an instalment that already has a row updates it, the
// others are inserted, and rows with numbers not in p.rows are left alone. No statement here names
// DATA_PAGAMENTO, so an updated row keeps its payment. The function opens no unit itself; both
// callers wrap it in runInUnit, so that a failure midway does not leave half a plan.
void writePlanRows(const PlanHeader& h, const Plan& p, const QString& number, const QString& years,
                   const QString& rate, const InstalmentProgress& progress) {
    DBData& db = DBData::instance();
    const qint64 account = accountUtente();
    // Maps the instalment number, as text, to the ID of its row. For a plan just numbered by
    // getUniqueID nothing is found and each row is inserted; for a rent being refreshed it holds
    // the paid rows that importaAffitti left in place.
    QHash<QString, qint64> existing;
    QSqlQuery q = db.read(DbRole::Main,
                          QStringLiteral("SELECT ID, NUMERO_RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT"
                                         " AND NUMERO_DOC_INTERNO = :N"),
                          {{QStringLiteral("ACCOUNT"), account}, {QStringLiteral("N"), number}});
    while (q.next())
        existing.insert(q.value(1).toString().trimmed(), q.value(0).toLongLong());
    // The read is closed before the writes below go to the same table.
    q.finish();
    // The document's date depends on its number: a date given without a number is stored as null.
    const bool withDoc = !h.numeroDoc.trimmed().isEmpty();
    // The values shared by all the plan's rows. Each key serves both as column name and as
    // parameter name. listSql groups by many of these columns, so they must be equal on every row
    // of a plan, or the plan would split into several lines of the list.
    QVariantMap plan{
        {QStringLiteral("ACCOUNT"), account},
        {QStringLiteral("DESCRIZIONE"), h.descrizione},
        {QStringLiteral("AZIENDA"), h.azienda},
        {QStringLiteral("ATTREZZATURA"), keyOrNull(h.attrezzatura)},
        {QStringLiteral("PODERE"), keyOrNull(h.podere)},
        {QStringLiteral("TIPO_SCADENZA"), p.direction},
        {QStringLiteral("TIPO_INSERIMENTO"), p.kind},
        {QStringLiteral("TIPO_DOC"), textOrNull(h.tipoDoc)},
        {QStringLiteral("NUMERO_DOC"), withDoc ? intOrNull(h.numeroDoc) : nullOf(QMetaType::Int)},
        {QStringLiteral("DATA_DOC"), withDoc ? dateOrNull(h.dataDoc) : nullOf(QMetaType::QDate)},
        {QStringLiteral("NUMERO_DOC_INTERNO"), number},
        {QStringLiteral("CLI_FOR"), keyOrNull(h.cliFor)},
        {QStringLiteral("TASSO_INTERESSE_ANNO"),
         rate.trimmed().isEmpty() ? nullOf(QMetaType::Double) : QVariant(amountOf(rate).toDouble())},
        {QStringLiteral("DURATA_ANNI"), intOrNull(years)},
        {QStringLiteral("NUMERO_PAGAMENTI_ANNO"), p.perYear},
        {QStringLiteral("PERIODICITA"), textOrNull(h.periodicita)},
        {QStringLiteral("DATA_INIZIO_PAGAMENTO"), dateOrNull(p.start)},
        {QStringLiteral("DATA_FINE"), dateOrNull(p.end)},
        {QStringLiteral("RATA_MAX_IMP"), p.nominal.toDouble()},
        {QStringLiteral("NUMERO_RATE_TOTALI"), p.n},
        {QStringLiteral("IMPORTO_INIZIALE"), p.total.toDouble()},
    };
    const QStringList planCols = plan.keys();
    // The columns that change from row to row. The statement's parameters are made from these
    // names, so each one needs its value inserted into b below.
    QStringList rowCols{QStringLiteral("DES_RATA"),       QStringLiteral("DATA_SCADENZA"),   QStringLiteral("IMPORTO_RATA"),
                        QStringLiteral("NUMERO_RATA"),    QStringLiteral("RATA_CAPITALE"),   QStringLiteral("RATA_INTERESSI"),
                        QStringLiteral("IMPORTO_RESIDUO")};
    // RATA_FINALE is written only for a leasing or when there is a final amount; otherwise an
    // update leaves the column untouched. A leasing without that amount writes null, which clears
    // an earlier one.
    if (p.rataFinale || p.kind == kLeasing)
        rowCols << QStringLiteral("RATA_FINALE");
    for (const PlanRow& r : p.rows) {
        if (progress)
            progress(instalmentProgressText(r.number, p.n));
        // Each row starts from a fresh copy, so the ID bound for one update does not stay among
        // the values of the next insert.
        QVariantMap b = plan;
        b.insert(QStringLiteral("DES_RATA"), r.label);
        b.insert(QStringLiteral("DATA_SCADENZA"), r.due);
        b.insert(QStringLiteral("IMPORTO_RATA"), r.amount.toDouble());
        // The number is stored as text, and the lookup in existing below uses the same form: the
        // third instalment is "3" in both.
        b.insert(QStringLiteral("NUMERO_RATA"), QString::number(r.number));
        b.insert(QStringLiteral("RATA_CAPITALE"), r.capital.toDouble());
        b.insert(QStringLiteral("RATA_INTERESSI"), r.interest.toDouble());
        b.insert(QStringLiteral("IMPORTO_RESIDUO"), r.residual.toDouble());
        if (rowCols.contains(QStringLiteral("RATA_FINALE")))
            b.insert(QStringLiteral("RATA_FINALE"), p.rataFinale ? QVariant(p.rataFinale->toDouble()) : nullOf(QMetaType::Double));
        QStringList cols = planCols;
        cols << rowCols;
        // 0 stands for "no row yet" and leads to the insert.
        const qint64 id = existing.value(QString::number(r.number), 0);
        if (id > 0) {
            QStringList sets;
            // ACCOUNT stays out of the SET part and is used in the WHERE, so an update finds the
            // row by its account and never changes it.
            for (const QString& c : cols)
                if (c != QLatin1String("ACCOUNT"))
                    sets << c + QStringLiteral(" = :") + c;
            b.insert(QStringLiteral("ID"), id);
            db.write(DbRole::Main,
                     QStringLiteral("UPDATE PIANO_FINANZIARIO SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                     b);
        } else {
            QStringList params;
            for (const QString& c : cols)
                params << QLatin1Char(':') + c;
            db.write(DbRole::Main,
                     QStringLiteral("INSERT INTO PIANO_FINANZIARIO (") + cols.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     b);
        }
    }
}

// Checks, generates, asks and then writes; a return before the unit writes no instalment and
// leaves out.written unset. The preview is filled as soon as the plan is generated, so a caller
// still has it to show when the user answers no.
Outcome creaMutuo(const PlanHeader& h, const PlanEntry& e, Mode mode, const InstalmentProgress& progress) {
    Outcome out;
    const QString missing = missingItems(e);
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingMessage(missing), Prompter::Kind::Warning);
        return out;
    }
    // What the plan's columns cannot keep as given is refused naming the field: nothing is written.
    if (const QString no = unstorablePlan(h, e); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return out;
    }
    const Plan p = generate(e);
    out.preview = p.preview;
    // A preview ends here, before the duplicate lookup, the question and the writing. It reports
    // the same progress texts as a save does.
    if (mode == Mode::Visualizza) {
        if (progress)
            for (const PlanRow& r : p.rows)
                progress(instalmentProgressText(r.number, p.n));
        return out;
    }
    Prompter& ask = Prompter::instance();
    const bool modify = !h.nDocInterno.trimmed().isEmpty();
    bool duplicate = false;
    // A plan being modified is not looked up: with total, start date and counterpart unchanged,
    // its own rows would be found as the duplicate.
    if (!modify) {
        // A duplicate is a plan of the same account with equal company, total, start date and
        // counterpart; description and kind are not compared. In SQL null is never equal to null,
        // so two plans without counterpart match through the second branch. That branch needs the
        // key once more under its own name, and the CAST gives the lone parameter a type.
        const QVariant found = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 ID FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                           " AND IMPORTO_INIZIALE = :C AND DATA_INIZIO_PAGAMENTO = :D"
                           " AND (CLI_FOR = :CF OR (CLI_FOR IS NULL AND CAST(:CF2 AS INTEGER) IS NULL))"),
            {{QStringLiteral("ACCOUNT"), accountUtente()},
             {QStringLiteral("AZ"), h.azienda},
             {QStringLiteral("C"), p.total.toDouble()},
             {QStringLiteral("D"), p.start},
             {QStringLiteral("CF"), keyOrNull(h.cliFor)},
             {QStringLiteral("CF2"), keyOrNull(h.cliFor)}});
        duplicate = !found.isNull();
    }
    if (duplicate) {
        if (!ask.question(duplicateQuestion(h, e.kind, p.total, p.start)))
            return out;
    } else if (!ask.question(confirmQuestion(h, e.kind, p.total, p.start))) {
        return out;
    }
    QString number;
    try {
        runInUnit([&] {
            // A modified plan gets a new number too, so writePlanRows finds no rows under it and
            // inserts them all. The old number serves only for the delete below.
            number = QString::number(getUniqueID());
            // The delete shares the unit with the writing of the new rows, so that a row that
            // cannot be written does not cost the user the old plan.
            if (modify)
                DBData::instance().write(DbRole::Main,
                                         QStringLiteral("DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT"
                                                        " AND NUMERO_DOC_INTERNO = :N"),
                                         {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), h.nDocInterno}});
            writePlanRows(h, p, number, e.years, e.rate, progress);
        });
    } catch (const DbError& err) {
        reportFailure(err);
        return out;
    }
    // Reached only when the unit ended without a DbError, so written and number are set together
    // for a plan that is really stored.
    out.written = true;
    out.number = number;
    out.progress = (modify ? QStringLiteral("MOD. ") : QStringLiteral("INS. ")) + first15(h.descrizione) +
                   QStringLiteral(" OK");
    ask.message(modify ? QStringLiteral("Modifica di ") + h.descrizione + QStringLiteral(" Concluso.")
                       : QStringLiteral("Inserimento di ") + h.descrizione + QStringLiteral(" Concluso."));
    return out;
}

// Deletes the plan's instalments, paid and unpaid alike. The result is false for a blank number, a
// no, a failed write or no row deleted, and true only when at least one row went.
bool eliminaPiano(const QString& nDocInterno, const QString& descrizione) {
    if (nDocInterno.trimmed().isEmpty())
        return false;
    if (!Prompter::instance().question(QStringLiteral("SEI SICURO DI VOLER ELIMINARE ") + descrizione + QLatin1Char('?')))
        return false;
    int deleted = 0;
    try {
        runInUnit([&] {
            deleted = DBData::instance().writeCount(
                DbRole::Main,
                QStringLiteral("DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}});
        });
    } catch (const DbError& e) {
        return reportFailure(e);
    }
    if (deleted == 0) {
        // Gone meanwhile, or never the account's: nothing was deleted.
        Prompter::instance().message(QStringLiteral("Nessun piano eliminato: ") + descrizione +
                                         QStringLiteral(" non esiste più."),
                                     Prompter::Kind::Warning);
        return false;
    }
    return true;
}

// The words follow the conditions that cambiaStatoRate puts into its WHERE: an empty tipo reads as
// all kinds and a null azienda as all companies. A condition changed there needs its wording
// changed here, since this is what the user agrees to.
QString paymentQuestion(const PaymentChange& c) {
    QString q = QStringLiteral("VUOI REGISTRARE COME ") + (c.pagata ? QStringLiteral("PAGATO") : QStringLiteral("NON PAGATO")) +
                QStringLiteral("?  ") + blanks(39) + QLatin1Char('\n') +
                (c.scope == Scope::FinoAData ? QStringLiteral("TUTTE LE SCADENZE FINO A DATA ") + dtos(c.finoA) + QLatin1Char('?')
                                             : QStringLiteral("TUTTE LE SCADENZE ?")) +
                QStringLiteral("\n\n");
    if (!c.tuttiDocumenti)
        q += QStringLiteral("\nDEL DOCUMENTO \n\n\t") + c.descrizione + QLatin1Char('?');
    else
        q += QStringLiteral("\n***** DI TUTTI I DOCUMENTI ***** \n\n\tTipo           \t") +
             (c.tipo.isEmpty() ? QStringLiteral("TUTTI I TIPI DI IMPORTO") : c.tipo) + QStringLiteral("\n\tAzienda        \t") +
             (c.azienda.isNull() ? QStringLiteral("TUTTE LE AZIENDE") : c.aziendaNome) + QLatin1Char('\n');
    return q;
}

// Sets or clears DATA_PAGAMENTO; null there is what counts as unpaid in the list and the detail. A
// single instalment is changed at once, wider scopes ask first. True means that the statement ran,
// not that it matched a row.
bool cambiaStatoRate(const PaymentChange& c) {
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    QString sql;
    if (c.scope == Scope::Selezionata) {
        if (c.rowId <= 0)
            return false;
        sql = QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
        // The single instalment takes the date chosen by the user. An invalid date becomes null,
        // which leaves the instalment unpaid.
        b.insert(QStringLiteral("D"), c.pagata ? dateOrNull(c.dataPagamento) : nullOf(QMetaType::QDate));
        b.insert(QStringLiteral("ID"), c.rowId);
    } else {
        if (!c.tuttiDocumenti && c.nDocInterno.trimmed().isEmpty())
            return false;
        if (!Prompter::instance().question(paymentQuestion(c)))
            return false;
        // For several instalments no date is asked: each takes its own due date, so one due on
        // 31/03 is recorded as paid on 31/03. DATA_SCADENZA is a column name and has to be part of
        // the text, as a parameter could not stand for it.
        sql = QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = ") +
              (c.pagata ? QStringLiteral("DATA_SCADENZA") : QStringLiteral("NULL")) +
              QStringLiteral(" WHERE ACCOUNT = :ACCOUNT");
        // With a single document its number is enough, and tipo and azienda are ignored; they
        // narrow the update only when it covers all documents.
        if (!c.tuttiDocumenti) {
            sql += QStringLiteral(" AND NUMERO_DOC_INTERNO = :N");
            b.insert(QStringLiteral("N"), c.nDocInterno);
        } else {
            if (!c.tipo.isEmpty()) {
                sql += QStringLiteral(" AND TIPO_INSERIMENTO = :T");
                b.insert(QStringLiteral("T"), c.tipo);
            }
            if (!c.azienda.isNull()) {
                sql += QStringLiteral(" AND AZIENDA = :AZ");
                b.insert(QStringLiteral("AZ"), c.azienda);
            }
        }
        // The limit is added to whichever conditions came before, for one document or for all, and
        // includes the day itself.
        if (c.scope == Scope::FinoAData) {
            sql += QStringLiteral(" AND DATA_SCADENZA <= :FINO");
            b.insert(QStringLiteral("FINO"), c.finoA);
        }
    }
    try {
        // Each value was put into b in the same branch that added its parameter to the text, so
        // the two match for every scope.
        runInUnit([&] { DBData::instance().write(DbRole::Main, sql, b); });
    } catch (const DbError& e) {
        return reportFailure(e);
    }
    return true;
}

// Moves a plan's due dates from a chosen day on by whole months: asks for the months and the day,
// checks that there are rows and that they stay within the calendar, asks for a yes, then writes.
// Paid instalments move as well. selectedDue only fills in the proposed day. True means that at
// least one row was moved.
bool spostaDate(const QString& nDocInterno, const QDate& selectedDue) {
    if (nDocInterno.trimmed().isEmpty())
        return false;
    Prompter& ask = Prompter::instance();
    // A whole number of months, back (negative) or ahead; what is no such
    // number is refused at once naming the question.
    bool refused = false;
    const std::optional<TakenFigure> monthsAsked = askFigureForColumn(
        QStringLiteral("Spostamento Rate"),
        QStringLiteral("Di quanti MESI vuoi spostare le RATE \n(Es. 12 per Aumentare - 12 per Diminuire"),
        QStringLiteral("Di quanti MESI"), ColumnRef{}, QStringLiteral("12"), 0, FigureKind::Signed, &refused);
    if (!monthsAsked)
        return false;
    const Decimal monthsFigure = monthsAsked->value;
    // The size is compared while the figure is still a Decimal, because the conversion to int
    // below could not hold a larger one. An answer left empty is refused here as well.
    if (monthsAsked->empty || monthsFigure.abs() > Decimal(std::numeric_limits<int>::max())) {
        ask.message(QStringLiteral("Numero non valido in «Di quanti MESI»: un numero intero di mesi. Nulla è stato "
                                   "spostato."),
                    Prompter::Kind::Warning);
        return false;
    }
    const int months = int(monthsFigure.toInteger());
    const std::optional<QString> dateText =
        ask.askText(QStringLiteral("Spostamento Rate"),
                    QStringLiteral("Da quale DATA (Inclusa) vuoi spostare le RATE \n(Es. 01/12/2022"), false,
                    selectedDue.toString(QStringLiteral("dd/MM/yyyy")));
    if (!dateText)
        return false;
    QDate from;
    // The patterns are tried in order and the first that fits is taken: "01.12.2022" fails on the
    // two with slashes and is read by the third. Each of them wants the year in four digits.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy"}) {
        from = QDate::fromString(dateText->trimmed(), QString::fromLatin1(f));
        if (from.isValid())
            break;
    }
    if (!from.isValid()) {
        ask.message(QStringLiteral("Data non valida."), Prompter::Kind::Warning);
        return false;
    }
    // The count below and, through a copy, the update use these same values, so the rows checked
    // are chosen by the same conditions as the rows moved.
    const QVariantMap where{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno},
                            {QStringLiteral("DA"), from}};
    // The instalments that would move: none (a plan of another account, no
    // due date from that day on) is told, never reported as done; dates
    // moved outside the calendar the database keeps are refused before
    // anything is written.
    const QString noneMoved = shiftNothingText(from);
    QSqlQuery span = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT COUNT(*), MIN(DATA_SCADENZA), MAX(DATA_SCADENZA) FROM PIANO_FINANZIARIO"
                       " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N AND DATA_SCADENZA >= :DA"),
        where);
    if (!span.next() || span.value(0).toInt() == 0) {
        ask.message(noneMoved, Prompter::Kind::Warning);
        return false;
    }
    // The earliest and the latest due date are enough: the others lie between them and move by the
    // same number of months.
    for (const QDate& d : {span.value(1).toDate(), span.value(2).toDate()}) {
        // Counted from the first of the month, so the length of the target month plays no part. A
        // due date in December 9998 moved by 12 months lands in December 9999 and is refused,
        // because the month after it belongs to the year 10000.
        const QDate moved = QDate(d.year(), d.month(), 1).addMonths(months);
        // (a month-end plan passes through the month after)
        if (!moved.isValid() || moved.year() < 1 || moved.addMonths(1).year() > 9999) {
            ask.message(shiftRangeText(months), Prompter::Kind::Warning);
            return false;
        }
    }
    if (!ask.question(QStringLiteral("VUOI SPOSTARE LE RATE ?") + blanks(20) + QStringLiteral("\n\n\tDi MESI \t") +
                      QString::number(months) + QStringLiteral("\n\tDa Data \t") + dtos(from)))
        return false;
    // A plan whose first instalment falls on a month's end keeps month ends.
    const QDate start = DBData::instance()
                            .scalar(DbRole::Main,
                                    QStringLiteral("SELECT MIN(DATA_INIZIO_PAGAMENTO) FROM PIANO_FINANZIARIO"
                                                   " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                                    {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}})
                            .toDate();
    // A start on 30/04 or 28/02/2023 counts as a month's end, one on 30/05 does not.
    const bool monthEnds = start.isValid() && start.day() == start.daysInMonth();
    QVariantMap b = where;
    b.insert(QStringLiteral("M"), months);
    QString set = QStringLiteral("DATEADD(MONTH, CAST(:M AS INTEGER), DATA_SCADENZA)");
    if (monthEnds) {
        // The range check above has already kept months small enough for the calendar, so adding 1
        // cannot overflow the int.
        b.insert(QStringLiteral("M1"), months + 1);
        // Goes back to the first of the month, ahead by months + 1, then back one day. 28/02/2023
        // moved by 1 month goes through 01/02 and 01/04 to 31/03/2023, while the plain DATEADD
        // would give 28/03.
        set = QStringLiteral("DATEADD(DAY, -1, DATEADD(MONTH, CAST(:M1 AS INTEGER),"
                             " DATEADD(DAY, 1 - EXTRACT(DAY FROM DATA_SCADENZA), DATA_SCADENZA)))");
        // The text now names M1 in place of M, so M is taken out of the values.
        b.remove(QStringLiteral("M"));
    }
    int moved = 0;
    try {
        runInUnit([&] {
            moved = DBData::instance().writeCount(DbRole::Main,
                                                  QStringLiteral("UPDATE PIANO_FINANZIARIO SET DATA_SCADENZA = ") +
                                                      set +
                                                      QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"
                                                                     " AND DATA_SCADENZA >= :DA"),
                                                  b);
        });
    } catch (const DbError& e) {
        return reportFailure(e);
    }
    // Rows were there when they were counted, but they may be gone by the time the user has
    // answered, so the count of the write decides what is told.
    if (moved == 0) {
        ask.message(noneMoved, Prompter::Kind::Warning);
        return false;
    }
    ask.message(QStringLiteral("Spostamento Completato"));
    return true;
}

// Turns rented plots into debit plans, one for each group of plots, and refreshes the plans made
// by an earlier run: the number is kept, unpaid instalments are built again and paid ones stay.
// All groups share one unit, so a failure in one leaves none of them written. selectedDescription
// picks the rent, while entryDescription appears only in the question.
Outcome importaAffitti(const QString& selectedDescription, bool selectedOnly, const QString& entryDescription,
                       const InstalmentProgress& progress) {
    Outcome out;
    Prompter& ask = Prompter::instance();
    const QString head =
        selectedOnly ? QStringLiteral("VUOI INSERIRE - AGGIORNARE L'AFFITTO SELEZIONATO\n\n ** ") + entryDescription +
                           QStringLiteral(" ** ?") + blanks(10)
                     : QStringLiteral("VUOI INSERIRE - AGGIORNARE GLI AFFITTI DI TUTTE LE AZIENDE ?");
    if (!ask.question(head + QStringLiteral("\n\nNOTA:\nVerranno \n\t- Inseriti i Nuovi Affittti\n"
                                            "\t- Aggiornati gli Affitti non Pagati\n\t- Tolti eventuali Affitti Scaduti\n")))
        return out;
    // The same expression gives the plan's description and the filter for a single rent, so
    // selectedDescription must be exactly the text composed here. A plot on farm unit NORD without
    // landlord gives "AFFITTO - No For - NORD".
    const QString description = QStringLiteral(
        "'AFFITTO - ' || COALESCE(cf.NOME_BREVE, 'No For') || ' - ' || COALESCE(po.NOME, '')");
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The inner join leaves out plots whose company is not found in the account; farm unit and
    // landlord are joined with LEFT JOIN, so a plot lacking either still gets its plan.
    QString sql = QStringLiteral("SELECT a.AZIENDA, a.PODERE, a.FORNITORE, a.DATA_PRIMO_PAG, a.PERIODICITA_PAGAMENTO,"
                                 " a.DATA_SCAD_CONTR_MUTUO, SUM(a.IMPORTO_A_PAGARE) AS IMPORTO_AFFITTO, ") +
                  description +
                  QStringLiteral(" AS DESCRIZIONE, az.NOME_BREVE AS NOME_AZ"
                                 " FROM APPEZZAMENTO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                                 " LEFT JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                                 " LEFT JOIN ANACLIFOR cf ON cf.ID = a.FORNITORE AND cf.ACCOUNT = a.ACCOUNT"
                                 " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_POSSESSO = 'AFFITTO'");
    if (selectedOnly) {
        sql += QStringLiteral(" AND ") + description + QStringLiteral(" = :DES");
        b.insert(QStringLiteral("DES"), selectedDescription);
    }
    // Plots that agree on all these columns become one group, and the sum of their
    // IMPORTO_A_PAGARE is the amount of one instalment. Two plots of 300 and 200 on the same terms
    // give instalments of 500.
    sql += QStringLiteral(" GROUP BY a.AZIENDA, a.PODERE, a.FORNITORE, a.TIPO_POSSESSO, a.DATA_PRIMO_PAG,"
                          " a.PERIODICITA_PAGAMENTO, a.DATA_SCAD_CONTR_MUTUO, cf.NOME_BREVE, po.NOME, az.NOME_BREVE"
                          " ORDER BY a.AZIENDA, a.PODERE");
    // The groups are read before the unit is opened, so when there are none the run ends without
    // having changed a plan.
    const QList<QVariantMap> groups = DBData::instance().readRows(DbRole::Main, sql, b);
    if (groups.isEmpty()) {
        ask.message(QStringLiteral("Nessun Record Trovato"));
        return out;
    }
    out.preview << QStringLiteral("DEBITO") << QStringLiteral("N.Rata\t\tData Scad\t\tRata\t\t\tResiduo");
    bool modified = false;
    try {
        runInUnit([&] {
            DBData& db = DBData::instance();
            for (const QVariantMap& g : groups) {
                const int perYear = rentPerYear(g.value(QStringLiteral("PERIODICITA_PAGAMENTO")).toString());
                const QDate first = g.value(QStringLiteral("DATA_PRIMO_PAG")).toDate();
                const QDate end = g.value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate();
                PlanHeader h;
                h.azienda = g.value(QStringLiteral("AZIENDA")).toLongLong();
                h.aziendaNome = g.value(QStringLiteral("NOME_AZ")).toString();
                h.descrizione = g.value(QStringLiteral("DESCRIZIONE")).toString();
                h.cliFor = g.value(QStringLiteral("FORNITORE"));
                h.podere = g.value(QStringLiteral("PODERE"));
                h.periodicita = rentPeriodicity(perYear);
                // One plan per company, farm unit, landlord, first payment
                // and periodicity: it goes on under its number.
                const QVariant found = db.scalar(
                    DbRole::Main,
                    QStringLiteral("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT"
                                   " AND AZIENDA = :AZ AND TIPO_INSERIMENTO = 'AFFITTI PASSIVI'"
                                   " AND (PODERE = :PO OR (PODERE IS NULL AND CAST(:PO2 AS INTEGER) IS NULL))"
                                   " AND (CLI_FOR = :CF OR (CLI_FOR IS NULL AND CAST(:CF2 AS INTEGER) IS NULL))"
                                   " AND (DATA_INIZIO_PAGAMENTO = :D OR (DATA_INIZIO_PAGAMENTO IS NULL AND CAST(:D2 AS DATE) IS NULL))"
                                   " AND NUMERO_PAGAMENTI_ANNO = :K"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()},
                     {QStringLiteral("AZ"), h.azienda},
                     {QStringLiteral("PO"), keyOrNull(h.podere)},
                     {QStringLiteral("PO2"), keyOrNull(h.podere)},
                     {QStringLiteral("CF"), keyOrNull(h.cliFor)},
                     {QStringLiteral("CF2"), keyOrNull(h.cliFor)},
                     {QStringLiteral("D"), dateOrNull(first)},
                     {QStringLiteral("D2"), dateOrNull(first)},
                     {QStringLiteral("K"), perYear}});
                // Reusing the number keeps the paid instalments and the ones built again together
                // as one plan.
                const QString number = found.isNull() ? QString::number(getUniqueID()) : found.toString().trimmed();
                // A single plan found is enough for the whole run to be reported as a
                // modification, even when other groups were new.
                modified = modified || !found.isNull();
                // Must come before writePlanRows, which then finds only the paid rows, updates
                // those by their number and inserts the rest. Without it the unpaid rows would be
                // updated in place, and those beyond a shorter plan would stay. For a new number
                // it finds nothing to delete.
                db.write(DbRole::Main,
                         QStringLiteral("DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"
                                        " AND DATA_PAGAMENTO IS NULL"),
                         {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), number}});
                Plan p;
                p.kind = kAffitti;
                p.direction = QStringLiteral("DEBITO");
                p.perYear = perYear;
                p.start = first;
                p.end = end;
                // When this gives 0 the loop below adds no row and writePlanRows writes none, so
                // only the paid instalments of an earlier run remain.
                p.n = rentInstalments(first, end, perYear);
                // A rent past what the program computes with refuses the
                // plans naming it: the unit writes nothing.
                p.nominal = Fine::fromDecimal(db::figureFor(g.value(QStringLiteral("IMPORTO_AFFITTO")),
                                                            QStringLiteral("«Importo affitto» di «%1»").arg(h.descrizione.trimmed())));
                p.total = p.nominal * Fine::fromInt(p.n);
                out.preview << QString() << h.descrizione << QStringLiteral("Importo Totale ") + ftos(p.total.toDecimal())
                            << QString();
                // A rent has no interest, so the whole instalment is capital and the total is an
                // exact multiple of it. With 12 instalments of 100 the residual starts at 1200, is
                // 1100 after the first and 0 after the last.
                Fine residual = p.total;
                for (int j = 1; j <= p.n; ++j) {
                    residual -= p.nominal;
                    // The date is asked with j - 1, so the steps are counted from 0 for the first
                    // instalment, while its number and label count from 1.
                    p.rows << PlanRow{j, instalmentLabel(j, p.n), instalmentDate(first, j - 1, perYear, false), p.nominal,
                                      p.nominal, Fine(), residual};
                    out.preview << p.rows.last().label + QStringLiteral("\t\t") + shortDate(p.rows.last().due) +
                                       QStringLiteral("\t\t") + dotted(p.nominal) + QStringLiteral("\t\t") + dotted(residual);
                }
                // The empty rate is stored as null, not as 0. The years go as text because
                // writePlanRows takes them in the form in which creaMutuo has them typed.
                writePlanRows(h, p, number, QString::number(wholeYears(first, end)), QString(), progress);
                // With several groups the number of the last one is what the caller gets.
                out.number = number;
            }
        });
    } catch (const DbError& e) {
        reportFailure(e);
        // Groups before the failing one have already set the number, but their plans were not
        // kept, so it must not reach the caller.
        out.number.clear();
        return out;
    }
    out.written = true;
    if (selectedOnly) {
        out.progress = QStringLiteral("MOD. Affitti Passivi OK");
        ask.message(QStringLiteral("Modifica AFFITTO SELEZIONATO\n") + selectedDescription + QStringLiteral("\nConcluso."));
    } else {
        out.progress = modified ? QStringLiteral("MOD. Affitti Passivi OK") : QStringLiteral("INS. Affitti Passivi OK");
        ask.message(modified ? QStringLiteral("Modifica AFFITTI PASSIVI Concluso.")
                             : QStringLiteral("Inserimento AFFITTI PASSIVI Concluso."));
    }
    return out;
}

// ---- The list ------------------------------------------------------------------

QString listSql(const ListFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // The columns to group by. Each plain column of the SELECT must be here, including
    // atr.DESCRIZIONE and po.NOME, which appear only inside its CASE; a column added to the SELECT
    // has to be added here too or the statement is refused.
    const QString cols = QStringLiteral(
        "a.AZIENDA, az.NOME_BREVE, az.COLORE, a.DESCRIZIONE, a.ATTREZZATURA, a.PODERE, a.TIPO_SCADENZA, a.TIPO_DOC,"
        " a.TIPO_INSERIMENTO, a.NUMERO_DOC, a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CLI_FOR, cf.NOME_BREVE,"
        " a.TASSO_INTERESSE_ANNO, a.DURATA_ANNI, a.NUMERO_PAGAMENTI_ANNO, a.NUMERO_RATE_TOTALI, a.PERIODICITA,"
        " a.DATA_INIZIO_PAGAMENTO, a.DATA_FINE, a.RATA_FINALE, atr.DESCRIZIONE, po.NOME");
    // writePlanRows puts the same RATA_MAX_IMP and IMPORTO_INIZIALE on each row of a plan, so MAX
    // and AVG simply give that value back for the group. IMPORTO_RATA in this list is therefore
    // the plan's nominal instalment, not a sum.
    QString sql = QStringLiteral(
        "SELECT a.AZIENDA, az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, a.DESCRIZIONE, a.ATTREZZATURA, a.PODERE,"
        " a.TIPO_SCADENZA, a.TIPO_DOC, a.TIPO_INSERIMENTO, a.NUMERO_DOC, a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CLI_FOR,"
        " COALESCE(cf.NOME_BREVE, 'No For') AS NOME_CLIFOR, a.TASSO_INTERESSE_ANNO, a.DURATA_ANNI,"
        " a.NUMERO_PAGAMENTI_ANNO, a.NUMERO_RATE_TOTALI, a.PERIODICITA, a.DATA_INIZIO_PAGAMENTO, a.DATA_FINE,"
        " a.RATA_FINALE, MAX(a.RATA_MAX_IMP) AS IMPORTO_RATA, AVG(a.IMPORTO_INIZIALE) AS IMPORTO_INIZIALE,"
        " CASE WHEN a.ATTREZZATURA IS NOT NULL THEN atr.DESCRIZIONE WHEN a.PODERE IS NOT NULL THEN po.NOME"
        " ELSE 'No Beni Collegati' END AS NOME_BENE, ");
    if (f.vediSaldi) {
        // A plan's paid and unpaid balances cover all its instalments,
        // whatever the list's filters: summed for every plan in one read
        // (saldi, below), each plan's taken once.
        sql += QStringLiteral("SUM(COALESCE(a.RATA_CAPITALE, 0)) AS IMPORTO_INIZIALE_CAPITALE,"
                              " SUM(COALESCE(a.IMPORTO_RATA, 0)) AS IMPORTO_INIZIALE_RATA,"
                              " COALESCE(MAX(sb.RESIDUO_CAPITALE), 0) AS IMPORTO_RESIDUO_CAPITALE,"
                              " COALESCE(MAX(sb.PAGATO_CAPITALE), 0) AS IMPORTO_PAGATO_CAPITALE,"
                              " COALESCE(MAX(sb.RESIDUO_RATA), 0) AS IMPORTO_RESIDUO_RATA,"
                              " COALESCE(MAX(sb.PAGATO_RATA), 0) AS IMPORTO_PAGATO_RATA");
    } else {
        // The same column names with 0, so that code reading the rows finds its fields with or
        // without balances, at the cost of no extra read.
        sql += QStringLiteral("CAST(0 AS DOUBLE PRECISION) AS IMPORTO_INIZIALE_CAPITALE,"
                              " CAST(0 AS DOUBLE PRECISION) AS IMPORTO_INIZIALE_RATA,"
                              " CAST(0 AS DOUBLE PRECISION) AS IMPORTO_RESIDUO_CAPITALE,"
                              " CAST(0 AS DOUBLE PRECISION) AS IMPORTO_PAGATO_CAPITALE,"
                              " CAST(0 AS DOUBLE PRECISION) AS IMPORTO_RESIDUO_RATA,"
                              " CAST(0 AS DOUBLE PRECISION) AS IMPORTO_PAGATO_RATA");
    }
    // Plans without counterpart (rents without landlord) are listed too.
    sql += QStringLiteral(" FROM PIANO_FINANZIARIO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                          " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
                          " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
                          " LEFT JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT");
    if (f.vediSaldi)
        sql += QStringLiteral(
            " LEFT JOIN (SELECT s.NUMERO_DOC_INTERNO,"
            " SUM(CASE WHEN s.DATA_PAGAMENTO IS NULL THEN s.RATA_CAPITALE END) AS RESIDUO_CAPITALE,"
            " SUM(CASE WHEN s.DATA_PAGAMENTO IS NOT NULL THEN s.RATA_CAPITALE END) AS PAGATO_CAPITALE,"
            " SUM(CASE WHEN s.DATA_PAGAMENTO IS NULL THEN s.IMPORTO_RATA END) AS RESIDUO_RATA,"
            " SUM(CASE WHEN s.DATA_PAGAMENTO IS NOT NULL THEN s.IMPORTO_RATA END) AS PAGATO_RATA"
            " FROM PIANO_FINANZIARIO s WHERE s.ACCOUNT = :ACCOUNT GROUP BY s.NUMERO_DOC_INTERNO) sb"
            " ON sb.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO");
    sql += QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT");
    // Here and below, a null id or an empty text means no condition, and a value is bound only
    // together with the condition that names it.
    if (!f.azienda.isNull()) {
        sql += QStringLiteral(" AND a.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), f.azienda);
    }
    if (!f.cliFor.isNull()) {
        sql += QStringLiteral(" AND a.CLI_FOR = :CF");
        binds.insert(QStringLiteral("CF"), f.cliFor);
    }
    if (!f.direction.isEmpty()) {
        sql += QStringLiteral(" AND a.TIPO_SCADENZA = :TS");
        binds.insert(QStringLiteral("TS"), f.direction);
    }
    if (!f.kind.isEmpty()) {
        sql += QStringLiteral(" AND a.TIPO_INSERIMENTO = :TI");
        binds.insert(QStringLiteral("TI"), f.kind);
    }
    // Payment is judged instalment by instalment, so a partly paid plan is listed both under
    // Pagati and under NonPagati.
    if (f.paid == ListFilter::Paid::Pagati)
        sql += QStringLiteral(" AND a.DATA_PAGAMENTO IS NOT NULL");
    else if (f.paid == ListFilter::Paid::NonPagati)
        sql += QStringLiteral(" AND a.DATA_PAGAMENTO IS NULL");
    // 2 and 14 are positions in the SELECT, NOME_AZ and NOME_CLIFOR. A column inserted before them
    // would silently change the sort order, so new ones belong after the fourteenth.
    sql += QStringLiteral(" GROUP BY ") + cols + QStringLiteral(", a.ACCOUNT") +
           QStringLiteral(" ORDER BY 2, a.TIPO_SCADENZA, 14, a.DATA_FINE DESC, a.DESCRIZIONE");
    return sql;
}

QList<QVariantMap> listRows(const ListFilter& f) {
    QVariantMap b;
    const QString sql = listSql(f, b);
    return DBData::instance().readRows(DbRole::Main, sql, b);
}

// Adds up the six balance columns of the listed plans. The rows must come from a list read with
// vediSaldi, as the query otherwise gives 0 for all six.
Balances balancesOf(const QList<QVariantMap>& rows) {
    Balances s;
    // An amount past what the program computes with is summed exactly and
    // shown whole, never counted as 0.
    for (const QVariantMap& r : rows) {
        const auto amount = [&](const char* field) { return db::figure(r.value(QString::fromLatin1(field))); };
        s.inizialeCapitale.add(amount("IMPORTO_INIZIALE_CAPITALE"));
        s.pagatoCapitale.add(amount("IMPORTO_PAGATO_CAPITALE"));
        s.residuoCapitale.add(amount("IMPORTO_RESIDUO_CAPITALE"));
        s.inizialeRata.add(amount("IMPORTO_INIZIALE_RATA"));
        s.pagatoRata.add(amount("IMPORTO_PAGATO_RATA"));
        s.residuoRata.add(amount("IMPORTO_RESIDUO_RATA"));
    }
    return s;
}

QList<SummaryLine> balanceSummary(const ListFilter& f, const QList<QVariantMap>& rows) {
    QList<SummaryLine> out;
    if (rows.isEmpty()) {
        out << SummaryLine{QString(), {}} << SummaryLine{QStringLiteral("NESSUN CAPITALE IN SOSPESO"), {}};
        return out;
    }
    // Without a direction the rows can hold both debts and credits, and adding the two together
    // would give figures that mean nothing, so the user is asked to choose one.
    if (f.direction.isEmpty()) {
        out << SummaryLine{QStringLiteral("PER VISUALIZZARE IL RIEPILOGO"), {}}
            << SummaryLine{QStringLiteral("DEL CAPITALE PAGATO E NON"), {}}
            << SummaryLine{QStringLiteral("SELEZIONA DEBITO O CREDITO"), {}};
        return out;
    }
    const Balances s = balancesOf(rows);
    // Short figures are filled with dots on the left to 15 characters to line up: a text of 8
    // characters gets 7 dots. A longer one is shown whole rather than cut.
    auto amount = [](const db::FigureTotal& d) {
        const QString t = d.shown(2);
        return t.size() >= 15 ? t : QString(15 - t.size(), QLatin1Char('.')) + t;
    };
    const QColor green(0, 255, 0), red(255, 0, 0);
    // The initial totals are shown only without a payment filter. Under such a filter they would
    // cover just the listed instalments, while the paid and unpaid balances cover whole plans, and
    // the three would not add up.
    const bool tutti = f.paid == ListFilter::Paid::Tutti;
    out << SummaryLine{QStringLiteral("**  RIEPILOGO CAPITALE **"), {}};
    if (tutti)
        out << SummaryLine{QStringLiteral(" - C.INIZIALE\t") + amount(s.inizialeCapitale) + QStringLiteral("   ↓"), {}};
    out << SummaryLine{QStringLiteral(" - C.PAGATO..\t") + amount(s.pagatoCapitale) + QStringLiteral("   ↓"), green}
        << SummaryLine{QStringLiteral(" - C.NON PAG.\t") + amount(s.residuoCapitale) + QStringLiteral("   ↓"), red}
        << SummaryLine{QString(), {}} << SummaryLine{QString(), {}}
        << SummaryLine{QStringLiteral("**  RIEPILOGO RATE **"), {}};
    if (tutti)
        out << SummaryLine{QStringLiteral(" - R.INIZIALE\t") + amount(s.inizialeRata) + QStringLiteral("   ↑"), {}};
    out << SummaryLine{QStringLiteral(" - R.PAGATO..\t") + amount(s.pagatoRata) + QStringLiteral("   ↑"), green}
        << SummaryLine{QStringLiteral(" - R.NON PAG.\t") + amount(s.residuoRata) + QStringLiteral("   ↑"), red};
    return out;
}

// Builds the query for one plan's instalments, one row each and in order of due date. Figures of
// the whole plan are worked out by subqueries and repeated on each row.
QString detailSql(const QString& nDocInterno, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("N"), nDocInterno);
    static const char* const months[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    // Gives the month's short name for ANNO_MESE, which joins it to the year: a due date of
    // 15/03/2024 reads "2024  MAR".
    QString month = QStringLiteral("CASE EXTRACT(MONTH FROM a.DATA_SCADENZA)");
    for (int m = 0; m < 12; ++m)
        month += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(QString::fromLatin1(months[m]));
    month += QStringLiteral(" END");
    // DATA_FINE is the latest due date found among the rows, not the stored column, so it follows
    // a shift made by spostaDate. The two totals are null when no row qualifies, as
    // IMPORTO_RESIDUO_TOT is for a plan that is fully paid.
    return QStringLiteral(
               "SELECT a.ID, a.AZIENDA, a.DESCRIZIONE, a.NUMERO_DOC_INTERNO, a.TIPO_INSERIMENTO, a.TIPO_SCADENZA,"
               " a.DES_RATA, a.NUMERO_RATA, a.DATA_SCADENZA, a.DATA_PAGAMENTO, a.IMPORTO_RATA, a.RATA_CAPITALE,"
               " a.RATA_INTERESSI, a.IMPORTO_RESIDUO, a.TASSO_INTERESSE_ANNO, a.IMPORTO_INIZIALE, a.DATA_INIZIO_PAGAMENTO,"
               " az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, COALESCE(cf.NOME_BREVE, 'No For') AS NOME_CLIFOR,"
               " (SELECT MAX(m.DATA_SCADENZA) FROM PIANO_FINANZIARIO m WHERE m.ACCOUNT = a.ACCOUNT"
               " AND m.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO) AS DATA_FINE,"
               " CASE WHEN a.ATTREZZATURA IS NOT NULL THEN atr.DESCRIZIONE WHEN a.PODERE IS NOT NULL THEN po.NOME"
               " ELSE 'No Beni Collegati' END AS NOME_BENE,"
               " CAST(EXTRACT(YEAR FROM a.DATA_SCADENZA) AS VARCHAR(4)) || '  ' || ") +
           month +
           QStringLiteral(
               " AS ANNO_MESE,"
               " (SELECT SUM(r.IMPORTO_RATA) FROM PIANO_FINANZIARIO r WHERE r.ACCOUNT = a.ACCOUNT"
               " AND r.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO AND r.DATA_PAGAMENTO IS NULL) AS IMPORTO_RESIDUO_TOT,"
               " (SELECT SUM(p.IMPORTO_RATA) FROM PIANO_FINANZIARIO p WHERE p.ACCOUNT = a.ACCOUNT"
               " AND p.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO AND p.DATA_PAGAMENTO IS NOT NULL) AS IMPORTO_PAGATO_TOT"
               " FROM PIANO_FINANZIARIO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
               " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
               " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
               " LEFT JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
               " WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :N"
               " ORDER BY a.AZIENDA, a.CLI_FOR, a.DESCRIZIONE, a.NUMERO_DOC_INTERNO, a.DATA_SCADENZA");
}

QList<QVariantMap> detailRows(const QString& nDocInterno) {
    QVariantMap b;
    const QString sql = detailSql(nDocInterno, b);
    return DBData::instance().readRows(DbRole::Main, sql, b);
}

// Since detailSql sorts a plan by due date, the row found is the first one due in that year. -1
// means that no instalment falls in it.
int rowOfYear(const QList<QVariantMap>& rows, int year) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].value(QStringLiteral("DATA_SCADENZA")).toDate().year() == year)
            return i;
    return -1;
}

// Picks a cell's colour from the field name and the values of a listSql row; fields not named
// below are white. today is passed in, so the result depends on the arguments alone.
QColor listCellColour(const QString& field, const QVariantMap& row, const QDate& today) {
    const QColor white(255, 255, 255), lime(0, 255, 0), red(255, 0, 0), aqua(0, 255, 255), fuchsia(255, 0, 255),
        green(0, 128, 0);
    // Only the exact text CREDITO gives lime; any other direction, one containing PREVENTIVO
    // included, is red.
    if (field == QLatin1String("IMPORTO_INIZIALE") || field == QLatin1String("IMPORTO_RATA"))
        return row.value(QStringLiteral("TIPO_SCADENZA")).toString() == QLatin1String("CREDITO") ? lime : red;
    if (field == QLatin1String("NOME_AZ")) {
        const QString c = row.value(QStringLiteral("COLORE_AZ")).toString().trimmed();
        const QColor named = QColor::fromString(c);
        // White stands in when the company has no colour, has the name clWindowText, or has a text
        // that QColor cannot read.
        return c.isEmpty() || c == QLatin1String("clWindowText") || !named.isValid() ? white : named;
    }
    if (field == QLatin1String("IMPORTO_PAGATO_RATA"))
        return lime;
    // Lime marks a plan whose end date is today or earlier, red one that still runs.
    if (field == QLatin1String("DATA_FINE"))
        return row.value(QStringLiteral("DATA_FINE")).toDate() <= today ? lime : red;
    if (field == QLatin1String("IMPORTO_RESIDUO_RATA"))
        return db::figure(row.value(field)).sign() == 0 ? lime : red;
    // One colour for each kind of plan, and white for a kind not in this chain, so a new kind
    // needs its own branch to stand out.
    if (field == QLatin1String("TIPO_INSERIMENTO")) {
        const QString k = row.value(field).toString();
        return k == kMutuo ? lime : k == kLeasing ? aqua : k == kImportoRate ? fuchsia : k == kImporto1Rata ? red
               : k == kAffitti                                                                          ? green
                                                                                                        : white;
    }
    if (field == QLatin1String("DESCRIZIONE"))
        return row.value(QStringLiteral("TIPO_SCADENZA")).toString().contains(QLatin1String("PREVENTIVO")) ? lime : white;
    return white;
}

// The amount, label and payment date of an instalment share one colour, red while DATA_PAGAMENTO
// is null and lime once it is set.
QColor detailCellColour(const QString& field, const QVariantMap& row) {
    if (field == QLatin1String("IMPORTO_RATA") || field == QLatin1String("DES_RATA") ||
        field == QLatin1String("DATA_PAGAMENTO"))
        return row.value(QStringLiteral("DATA_PAGAMENTO")).isNull() ? QColor(255, 0, 0) : QColor(0, 255, 0);
    if (field == QLatin1String("IMPORTO_RESIDUO"))
        return QColor(0, 255, 255);
    return QColor(255, 255, 255);
}

// Rebuilds the header and the entry of a plan from a row of listSql, so that it can be edited and
// given back to creaMutuo. Rows of detailSql would not do: they lack CLI_FOR, TIPO_DOC,
// PERIODICITA and other fields read here.
LoadedPlan loadPlan(const QVariantMap& r) {
    LoadedPlan l;
    PlanHeader& h = l.header;
    PlanEntry& e = l.entry;
    h.azienda = r.value(QStringLiteral("AZIENDA")).toLongLong();
    h.aziendaNome = r.value(QStringLiteral("NOME_AZ")).toString();
    h.descrizione = r.value(QStringLiteral("DESCRIZIONE")).toString();
    h.cliFor = r.value(QStringLiteral("CLI_FOR"));
    h.cliForNome = r.value(QStringLiteral("NOME_CLIFOR")).toString();
    h.attrezzatura = r.value(QStringLiteral("ATTREZZATURA"));
    h.podere = r.value(QStringLiteral("PODERE"));
    h.tipoDoc = r.value(QStringLiteral("TIPO_DOC")).toString();
    // A null number must become empty text rather than "0", so that saving the plan again stores
    // null and not a document number 0.
    h.numeroDoc = r.value(QStringLiteral("NUMERO_DOC")).isNull() ? QString() : r.value(QStringLiteral("NUMERO_DOC")).toString();
    h.dataDoc = r.value(QStringLiteral("DATA_DOC")).toDate();
    h.periodicita = r.value(QStringLiteral("PERIODICITA")).toString();
    // Being filled, this is what makes creaMutuo treat the entry as a modification and delete the
    // rows under this number.
    h.nDocInterno = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed();
    e.kind = r.value(QStringLiteral("TIPO_INSERIMENTO")).toString();
    e.direction = r.value(QStringLiteral("TIPO_SCADENZA")).toString();
    e.start = r.value(QStringLiteral("DATA_INIZIO_PAGAMENTO")).toDate();
    // No column read here tells that the plan runs on month ends, so it is taken from the start
    // date, by the same test as in spostaDate: 30/04 sets it, 30/05 does not.
    e.endOfMonth = e.start.isValid() && e.start.day() == e.start.daysInMonth();
    const int years = r.value(QStringLiteral("DURATA_ANNI")).toInt();
    const int perYear = r.value(QStringLiteral("NUMERO_PAGAMENTI_ANNO")).toInt();
    const int total = r.value(QStringLiteral("NUMERO_RATE_TOTALI")).toInt();
    // The extra instalment is recognised from the stored count: 5 years with 12 payments make 60,
    // and a stored 61 differs, so plusOne is set. Other kinds never get it.
    e.plusOne = e.kind == kMutuo && years * perYear != total;
    // The expression drops trailing zeros, and the comma too when nothing else follows it:
    // "3,5000" becomes "3,5" and "10,0000" becomes "10". A missing rate stays blank instead of
    // reading as 0.
    e.rate = r.value(QStringLiteral("TASSO_INTERESSE_ANNO")).isNull()
                 ? QString()
                 : ftosNdec(r.value(QStringLiteral("TASSO_INTERESSE_ANNO")), 4).remove(QRegularExpression(QStringLiteral(",?0+$")));
    e.years = r.value(QStringLiteral("DURATA_ANNI")).isNull() ? QString() : QString::number(years);
    e.perYear = r.value(QStringLiteral("NUMERO_PAGAMENTI_ANNO")).isNull() ? QString() : QString::number(perYear);
    // The count goes back without the extra instalment, 60 in the example above, because plusOne
    // already stands for it.
    e.totalInstalments = QString::number(e.plusOne ? total - 1 : total);
    // This is the nominal amount that the list returns as IMPORTO_RATA. It fills both the
    // instalment and the single amount, whichever of the two the kind of plan uses.
    const QString rata = ftos(r.value(QStringLiteral("IMPORTO_RATA")));
    e.instalment = rata;
    e.singleAmount = rata;
    e.singleDate = e.start;
    e.total = ftos(r.value(QStringLiteral("IMPORTO_INIZIALE")));
    e.riscatto = r.value(QStringLiteral("RATA_FINALE")).isNull() ? QString() : ftos(r.value(QStringLiteral("RATA_FINALE")));
    return l;
}

} // namespace orv::accounting::loans
