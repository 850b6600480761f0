/*
 * Runs the dialogues of the bulk changes to treatments and supplies the text and date rules they
 * share. A price update or dose realignment asks for confirmation, then for a period, and only
 * then calls the maint functions; a date change asks just for the new day. Database errors are
 * caught in these dialogues, shown to the user and turned into false, the same answer as a
 * cancelled question. The rules for renaming a treatment and rewriting its month are used in the
 * other direction, by the maint code while it moves a date.
 */
#include "notebook/register/RegisterMaintenance.h"
#include "notebook/register/MaintenanceQueries.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/Conversions.h"

#include <QRegularExpression>

namespace orv::notebook {

namespace {
const QString kCrLfRegisterMaintenance = QStringLiteral("\r\n");

void tell(const QString& text) { Prompter::instance().message(text); }
void errorRegisterMaintenance(const QString& text) { Prompter::instance().message(text, Prompter::Kind::Error); }

// The two dates of a bulk routine; nullopt when either is not given.
std::optional<std::pair<QDate, QDate>> askPeriod(const QString& title, const QString& fromPrompt,
                                                 const QString& toPrompt, const QDate& today) {
    // The current year is proposed in full: with today in 2024, from 01/01/2024 to 31/12/2024.
    const std::optional<QDate> from = askDate(title, fromPrompt, QDate(today.year(), 1, 1));
    // A cancelled question and an unreadable date both end here, without asking for the second
    // date. askDate has already reported the unreadable one, so no message is added.
    if (!from)
        return std::nullopt;
    const std::optional<QDate> to = askDate(title, toPrompt, QDate(today.year(), 12, 31));
    if (!to)
        return std::nullopt;
    return std::pair{*from, *to};
}
} // namespace

// This is wording for the questions shown to the user; the programmed table has a different name
// in SQL, so it must not be used in a statement.
QString tableCaption(TreatmentTable t) {
    return t == TreatmentTable::Register ? QStringLiteral("TRATTAMENTI") : QStringLiteral("TRATTAMENTI PROGRAMMATI");
}

// Accepts day, month and four-digit year, with slash, dot or hyphen between them, even mixed, and
// blanks around. 5/3-2024 is read as 5 March 2024, while a two-digit year is refused.
std::optional<QDate> parseShortDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The text has the day first but QDate wants the year first, hence the reversed captures. The
    // pattern checks digits only; isValid is what refuses 31/02/2024.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Handles two name forms, and the date at the start has precedence: when it is found, a later "
// del " date is left as it was. A name with neither form comes back unchanged.
QString renameForDate(const QString& name, const QDate& day) {
    static const QRegularExpression leading(QStringLiteral("^\\d{2}/\\d{2}"));
    static const QRegularExpression proposed(QStringLiteral(" del \\d{2}\\.\\d{2}\\.\\d{4}"));
    // The five characters matched are replaced and the rest is kept: "05/03 Vite" moved to 12
    // April becomes "12/04 Vite".
    if (leading.match(name).hasMatch())
        return day.toString(QStringLiteral("dd/MM")) + name.mid(5);
    // Only the first such date is replaced, and the text on both sides of it survives: "Rame del
    // 05.03.2024 bis" becomes "Rame del 12.04.2024 bis".
    const QRegularExpressionMatch m = proposed.match(name);
    if (m.hasMatch())
        return name.left(m.capturedStart()) + QStringLiteral(" del ") + day.toString(QStringLiteral("dd.MM.yyyy")) +
               name.mid(m.capturedEnd());
    return name;
}

// The new month keeps the style of the old text: two characters starting with a digit stay a
// number ("03" becomes "04" for April), more than three characters become the month's name, and
// the rest, empty text included, gets monthCode.
QString monthFor(const QString& oldMese, const QDate& day) {
    const QString old = oldMese.trimmed();
    const QString full = getMeseNome(day.month());
    // The size is tested first, so at(0) is never reached on an empty string.
    if (old.size() == 2 && old.at(0).isDigit())
        return day.toString(QStringLiteral("MM"));
    if (old.size() > 3)
        return full;
    return monthCode(day);
}

std::optional<QDate> askDate(const QString& title, const QString& prompt, const QDate& proposed) {
    const std::optional<QString> text =
        Prompter::instance().askText(title, prompt, false, proposed.toString(QStringLiteral("dd/MM/yyyy")));
    // Cancelling is silent, while a date that cannot be read is reported below. Both return
    // nullopt and the question is not repeated.
    if (!text)
        return std::nullopt;
    const std::optional<QDate> d = parseShortDate(*text);
    if (!d)
        errorRegisterMaintenance(QStringLiteral("Data NON VALIDA ") + *text);
    return d;
}

// Only the exact text TUTTI recomputes rows that already have a total; any other modo is limited
// to the missing ones. An idTratta of 0 or less means no single treatment, the same threshold that
// updatePrices applies.
bool AggiornaPrezziTP_TR(const QString& modo, TreatmentTable t, qint64 idTratta, const QDate& today) {
    const bool all = modo == QLatin1String("TUTTI");
    const QString scope = idTratta > 0 ? QStringLiteral(" IL TRATTAMENTO SELEZIONATO") : QStringLiteral(" I TRATTAMENTI FILTRATI");
    const QString what = all ? QStringLiteral("di TUTTI i Prodotti in ") : QStringLiteral("MANCANTI dei Prodotti in ");
    if (!askYesNo(QStringLiteral("Vuoi Aggiornare i Prezzi  ") + kCrLfRegisterMaintenance + what + kCrLfRegisterMaintenance + tableCaption(t) +
                  QStringLiteral(" per ") + scope + QStringLiteral("?")))
        return false;
    const auto period = askPeriod(QStringLiteral("Modifica TRATTAMENTI"),
                                  QStringLiteral("Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?"),
                                  QStringLiteral("Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?"), today);
    if (!period)
        return false;
    try {
        // The flag is inverted because updatePrices asks whether to take only the missing prices.
        // Its row count is not used, so the closing message also appears when no row matched.
        maint::updatePrices(t, !all, idTratta, period->first, period->second);
    } catch (const DbError& e) {
        errorRegisterMaintenance(QStringLiteral("Errore ") + e.text());
        return false;
    }
    tell(QStringLiteral("Allineamento prezzi Completato"));
    return true;
}

// True means the realignment ran to its end; a refusal, a missing date or a DbError gives false.
// Nothing is written before both dates are known.
bool riallineaDosaggiERameTR_TP(TreatmentTable t, const QDate& today) {
    const QString title =
        t == TreatmentTable::Register ? QStringLiteral("TRATTAMENTI (QDC)") : QStringLiteral("TRATTAMENTI PROGRAMMATI");
    if (!askYesNo(QStringLiteral("Vuoi Riallineare i ") + title + kCrLfRegisterMaintenance +
                  QStringLiteral("Con le NUOVE Quantità MAX o Quantità RAME dei Prodotti ?")))
        return false;
    const auto period = askPeriod(QStringLiteral("Modifica ") + title,
                                  QStringLiteral("Da che Data Vuoi Aggiornare i  ") + title + QStringLiteral("  ?"),
                                  QStringLiteral("Fino a che Data Vuoi Aggiornare i  ") + title + QStringLiteral("  ?"),
                                  today);
    if (!period)
        return false;
    try {
        maint::realignDoses(t, period->first, period->second);
    } catch (const DbError& e) {
        errorRegisterMaintenance(QStringLiteral("Errore ") + e.text());
        return false;
    }
    tell(QStringLiteral("Riallineamento ") + title + QStringLiteral(" Completato"));
    return true;
}

void riallineaQDCSuperfici() {
    tell(QStringLiteral("Riallineamento con le Superfici degli Appezzamenti Attivi non disponibile: "
                        "nessun Trattamento è stato modificato."));
}

// A DbError passes through to the caller, which has to catch it as CambioDataTrattamento does.
int moveTreatmentDate(TreatmentTable t, const DateChangeRow& row, const QDate& day) {
    return maint::moveDate(t, row, day);
}

bool CambioDataTrattamento(const DateChangeRow& row) {
    const QString tab = QStringLiteral("\t");
    const QString prompt = QStringLiteral("INSERISCI LA NUOVA DATA DA ATTRIBUIRE AL TRATTAMENTO") + kCrLfRegisterMaintenance + kCrLfRegisterMaintenance + tab +
                           QStringLiteral("Modello") + tab + row.name + kCrLfRegisterMaintenance + tab + QStringLiteral("Azienda") + tab +
                           row.companyName + kCrLfRegisterMaintenance + tab + QStringLiteral("Coltura") + tab + row.cropName + kCrLfRegisterMaintenance + tab +
                           QStringLiteral("Data   ") + tab + row.date.toString(QStringLiteral("dd/MM/yyyy")) + kCrLfRegisterMaintenance +
                           kCrLfRegisterMaintenance + tab + QStringLiteral("Ad Esempio 08/10/2022");
    // The present date is proposed, so confirming it unchanged still runs the move and rewrites
    // the rows with that same day.
    const std::optional<QDate> day = askDate(QStringLiteral("MODIFICA TRATTAMENTI"), prompt, row.date);
    if (!day)
        return false;
    try {
        // This dialogue works on the register table only, so row must carry its grouping, company
        // and crop, the three values that select the treatments to move.
        moveTreatmentDate(TreatmentTable::Register, row, *day);
    } catch (const DbError& e) {
        errorRegisterMaintenance(QStringLiteral("Modifica NON Effettuata") + kCrLfRegisterMaintenance + e.text());
        return false;
    }
    tell(QStringLiteral("Modifica Effettuata"));
    return true;
}

} // namespace orv::notebook
