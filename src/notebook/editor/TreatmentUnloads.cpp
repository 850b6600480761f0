// The app's stock unloads of a planned treatment reviewed in the treatment
// editor: annulled, corrected or added on behalf of an app user, each change
// checked against the line's maximum dose and the stock, written through the
// events library inside the editor's unit of work, the line checked again.
#include "notebook/editor/TreatmentEditorLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"
#include "products/stock/Stock.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/files/Files.h"

#include <QSqlQuery>

namespace orv::notebook {

namespace ed = editordata;

namespace {
const QString kCrLfTreatmentUnloads = QStringLiteral("\r\n");

// Any kind other than "FERTI" is treated as a plant protection product, so a new kind of line
// needs its own case here.
events::UnloadProduct unloadKind(const ed::LineRow& l) {
    return l.kind == QLatin1String("FERTI") ? events::UnloadProduct::Ferti : events::UnloadProduct::Fito;
}

QString thisComputersIp() {
    QString host, ip, err;
    GetIPFromHost(host, ip, err);
    return ip;
}
} // namespace

// Lists the app users for whom an unload can be made, by surname and name. UTENTE itself is not
// filtered by account: the restriction comes through the operator linked to the user, and the join
// on AZIENDA leaves out an operator whose farm is not in the account.
QList<ed::Item> TreatmentEditorLogic::unloadUsers() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT u.ID, o.COGNOME || ' ' || o.NOME FROM UTENTE u "
                       "JOIN OPERATORI o ON o.ACCOUNT = :ACCOUNT AND o.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP "
                       "JOIN AZIENDA az ON az.ACCOUNT = :ACCOUNT AND az.ID = o.AZIENDA "
                       "ORDER BY o.COGNOME, o.NOME"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<ed::Item> out;
    while (q.next())
        out << ed::Item{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// Asks for the app user and keeps the answer in ID_utenteScarico, where inserisciScarico finds it
// for the next unloads. The result is the id as text, empty when there is none. With no users to
// offer, the earlier choice and its label stay as they were; a cancelled choice clears both.
QString TreatmentEditorLogic::getUtenteScarico() {
    const QList<ed::Item> users = unloadUsers();
    if (users.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessuna Utente Presente"));
        return {};
    }
    // The blank entry with id 0 lets the operator take the assignment away by a choice, without
    // cancelling.
    QList<ed::Item> items{ed::Item{0, QString()}};
    items << users;
    // When no chooser is set, the outcome is the same as a cancelled choice.
    const std::optional<ed::Item> chosen = chooseUnloadUser ? chooseUnloadUser(items) : std::nullopt;
    if (!chosen) {
        Prompter::instance().message(QStringLiteral("Non è stata selezionato nessun Utente."));
        ID_utenteScarico.clear();
        lbUtenteScaricoCorrente = QStringLiteral("UTENTE SCARICO NON ASSEGNATO");
        return {};
    }
    ID_utenteScarico = chosen->id > 0 ? QString::number(chosen->id) : QString();
    lbUtenteScaricoCorrente = chosen->id > 0 ? QStringLiteral("UTENTE SCARICO: ") + chosen->text
                                             : QStringLiteral("UTENTE SCARICO NON ASSEGNATO");
    return ID_utenteScarico;
}

// Cancels one unload of the current line after a confirmation. False means that nothing was
// cancelled: no current line, an id not among the line's unloads, or a question answered no.
bool TreatmentEditorLogic::annullaScarico(qint64 unloadId) {
    if (currentLine < 0 || currentLine >= lines.size())
        return false;
    // The unloads are read again for this treatment and product, so an id that belongs to another
    // line is not found and cannot be cancelled from here. The row found also supplies the date,
    // product and quantity of the question.
    const auto rows = events::unloads(IDTratta, unloadKind(lines.at(currentLine)), lines.at(currentLine).productId);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const events::UnloadRow& r) { return r.id == unloadId; });
    if (it == rows.end())
        return false;
    if (!Prompter::instance().question(QStringLiteral("SEI SICURO DI VOLER ANNULLARE") + kCrLfTreatmentUnloads +
                                       QStringLiteral("LO SCARICO DI ") + kCrLfTreatmentUnloads + QStringLiteral("Data ") +
                                       it->when.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + kCrLfTreatmentUnloads +
                                       QStringLiteral("Prodotto ") + it->product + kCrLfTreatmentUnloads + QStringLiteral("Quantità  ") +
                                       it->quantity.shown(2) + QStringLiteral(" ?")))
        return false;
    events::cancelUnload(unloadId, Clock::now());
    // The cancelled quantity changes what the line has unloaded, so the line's check has to run
    // after the cancel, not before.
    controllaSINGOLOProdottoSQL(QStringLiteral("SINGOLO"));
    return true;
}

// Starts a new unload for the current line. It first makes sure that some of the maximum dose is
// left, then that an app user is assigned, and leaves the quantity and the writing to
// inserisciModificaScarico.
bool TreatmentEditorLogic::inserisciScarico() {
    if (currentLine < 0 || currentLine >= lines.size())
        return false;
    const ed::LineRow l = lines.at(currentLine);
    // The dose is per hectare, so the line's limit is dose times hectares to two decimals: 1.5 on
    // 2.345 ha is 3.5175, taken as 3.52.
    const Decimal maxTot = (l.doseMax * hectares).rounded(2);
    Decimal sum;
    try {
        sum = events::unloadedQuantity(IDTratta, unloadKind(l), l.productId, l.name);
    } catch (const db::FigureNotRead& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
        return false;
    }
    const Decimal diff = sum - maxTot;
    // Reaching the maximum already stops a new unload. With a limit of 3.52, a sum of 3.52 gives a
    // difference of zero and the "correct dosage" wording, while 3.60 gives 0.08 and the overdose
    // wording.
    if (diff >= Decimal()) {
        const QString dose = l.um + QLatin1Char(' ') + ftos(l.doseMax);
        Prompter::instance().message(
            QStringLiteral("ATTENZIONE") + kCrLfTreatmentUnloads + QStringLiteral("Il ") + l.kind + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + QStringLiteral("  - ") +
            l.name + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads +
            (diff > Decimal() ? QStringLiteral("E' già in SOVRADOSAGGIO (") : QStringLiteral("Ha già un DOSAGGIO CORRETTO per ETTARO (")) +
            dose + QStringLiteral(").") + kCrLfTreatmentUnloads + QStringLiteral("La Quantità MASSIMA scaricabile TOTALE PER ETTARO è (") + dose +
            QStringLiteral(").") + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + QStringLiteral("Verifica con più attenzione il trattamento."));
        return false;
    }
    // The user is asked for only while none is assigned; later unloads reuse the one chosen
    // before.
    if (ID_utenteScarico.isEmpty())
        getUtenteScarico();
    if (ID_utenteScarico.isEmpty()) {
        // Every unload names the app user it was made for.
        Prompter::instance().message(QStringLiteral("UTENTE SCARICO NON ASSEGNATO: scegli l'Utente per cui inserire lo Scarico."));
        return false;
    }
    return inserisciModificaScarico(ID_utenteScarico, QStringLiteral("INSERISCI"), QStringLiteral("INSERIRE"));
}

// Changes an existing unload. The user comes from the unload itself, not from ID_utenteScarico, so
// a correction does not move it to the user currently assigned.
bool TreatmentEditorLogic::modificaScarico(qint64 unloadId) {
    // An id of zero or less stands for no selected unload and is answered with the message,
    // without a query.
    const auto info = unloadId > 0 ? events::unloadInfo(unloadId) : std::nullopt;
    if (!info) {
        Prompter::instance().message(QStringLiteral("Nessun Record. Usa il Pulsante + per inserire"));
        return false;
    }
    return inserisciModificaScarico(QString::number(info->user), QStringLiteral("MODIFICA"), QStringLiteral("MODIFICARE"),
                                    unloadId);
}

// Common path of insertion and change: reads the figures, proposes a quantity, asks for
// confirmation and writes. The value of insmod decides the path, since exactly "MODIFICA" means a
// change and anything else an insertion; insmod2 is only the verb of the final question. Callers
// pass unloadId for a change and leave it out for an insertion.
bool TreatmentEditorLogic::inserisciModificaScarico(const QString& utente, const QString& insmod, const QString& insmod2,
                                                    qint64 unloadId) {
    if (currentLine < 0 || currentLine >= lines.size())
        return false;
    // A copy, so the dose, product and name used for the write are those the operator saw in the
    // prompts, whatever happens to the list of lines meanwhile.
    const ed::LineRow l = lines.at(currentLine);
    const bool modifica = insmod == QLatin1String("MODIFICA");
    // An unload, or their sum, past what the program computes with is never
    // counted as 0: the change is refused naming the product.
    Decimal old, sum;
    try {
        const auto info = modifica ? events::unloadInfo(unloadId) : std::nullopt;
        old = info ? db::figureFor(info->quantity.stored(), QStringLiteral("Quantità di questo scarico di «%1»").arg(l.name))
                   : Decimal();
        sum = events::unloadedQuantity(IDTratta, unloadKind(l), l.productId, l.name);
    } catch (const db::FigureNotRead& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
        return false;
    }
    const Decimal maxTot = l.doseMax * hectares;
    // The stock is asked for at midnight of the treatment's day, and what this treatment has
    // already unloaded of the product is taken off it.
    const Decimal stock = products::getQTAProdottoDisponibile(QDateTime(data, QTime(0, 0)), l.kind, l.productId, QString(),
                                                              false, false, QString()) -
                          sum;
    // When an unload is changed, its own quantity is part of the sum just taken off, so it is
    // given back. With 100 in stock, 30 unloaded and 10 of them by this unload, stock is 70 and
    // available is 80. An insertion has old at zero. The prompt proposes the lesser of available
    // and the maximum for the line.
    const Decimal available = stock + old;
    QString text = insmod + QStringLiteral(" la Quantità") + kCrLfTreatmentUnloads + QStringLiteral("(La qta Proposta è la MASSIMA Distribuibile)") +
                   kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + QStringLiteral("QTA A MAGAZZINO       \t\t") + l.um + QLatin1Char(' ') + ftos(stock) + kCrLfTreatmentUnloads;
    if (modifica)
        text += QStringLiteral("QTA QUESTO SCARICO    \t") + l.um + QLatin1Char(' ') + ftos(old) + kCrLfTreatmentUnloads;
    text += QStringLiteral("QTA MAX DISTRIBUIBILE \t") + l.um + QLatin1Char(' ') + ftos(maxTot);
    // The figure prompt: a point typed is the comma, the program's proposal
    // keeps its thousands ("1.000,00" less its ",00" is a thousand), a text
    // that is no quantity or a negative one is refused naming the field.
    const std::optional<TakenFigure> typed = askFigureForColumn(
        insmod + QStringLiteral(" QUANTITA'"), text, QStringLiteral("Quantità"),
        ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("QUANTITA")},
        ftos(available < maxTot ? available : maxTot), 3);
    // A cancelled prompt ends without a message, unlike an empty quantity below.
    if (!typed)
        return false;
    if (typed->empty) {
        // An empty quantity records nothing.
        Prompter::instance().message(QStringLiteral("Quantità NON VALIDA "));
        return false;
    }
    const Decimal qty = typed->value;
    // The new quantity replaces the old one in the sum: 30 unloaded, 10 of them here, and 15 typed
    // give 35.
    const Decimal newSum = qty + sum - old;
    // Without hectares there is nothing to divide by; the dose then counts as zero and cannot
    // exceed the maximum.
    const Decimal perHa = hectares.isZero() ? Decimal() : newSum / hectares;
    QString q;
    // The dose is rounded to three decimals for the text alone; the comparisons below use the full
    // value.
    auto outOfRange = [&](const QString& word, const Decimal& limit) {
        return QStringLiteral("La quantità che vuoi distribuire a HA è ") + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + word + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads +
               QStringLiteral("di quella distribuibile.") + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + QStringLiteral("MAX  Distribuibile a HA ") +
               ftos(limit) + kCrLfTreatmentUnloads + QStringLiteral("VUOI Distribuire   a HA ") + ftos(perHa.rounded(3)) + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads +
               QStringLiteral("VUOI PROSEGUIRE COMUNQUE?");
    };
    // A dose outside the range changes the question but does not forbid the unload. A sum of 35 on
    // 10 ha is 3.5 per hectare, which asks with "MAGGIORE" if the maximum is 3. A minimum of zero
    // means that there is no lower limit to compare with.
    if (perHa > l.doseMax)
        q = outOfRange(QStringLiteral("MAGGIORE"), l.doseMax);
    else if (l.doseMin > Decimal() && perHa < l.doseMin)
        q = outOfRange(QStringLiteral("MINORE"), l.doseMin);
    else
        q = QStringLiteral("VUOI ") + insmod2 + QStringLiteral(" LO SCARICO DI") + QString(38, QLatin1Char(' ')) + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads +
            QStringLiteral("\t - Prodotto\t") + l.name + kCrLfTreatmentUnloads + kCrLfTreatmentUnloads + QStringLiteral("\t - Quantità\t") + typed->text +
            QStringLiteral(" ?");
    // Whichever question was built, nothing has been written up to this point, so a no needs
    // nothing undone.
    if (!Prompter::instance().question(q))
        return false;
    bool written = false;
    try {
        // Id 0 asks for a new unload; a change passes the id of the one it replaces.
        events::saveOfficeUnload(modifica ? unloadId : 0, IDTratta, unloadKind(l), l.productId, utente.toLongLong(),
                                 thisComputersIp(), qty, Clock::now());
        written = true;
    } catch (const std::exception& e) {
        // A database error carries its own text; any other exception is told by its what(), read
        // as UTF-8.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Prompter::instance().message(QStringLiteral("Errore Mofica SCARICO") + kCrLfTreatmentUnloads +
                                         (db ? db->text() : QString::fromUtf8(e.what())),
                                     Prompter::Kind::Error);
    }
    // The line is checked again after a failed write too; the result still tells the caller
    // whether the unload was recorded.
    controllaSINGOLOProdottoSQL(QStringLiteral("SINGOLO"));
    return written;
}

} // namespace orv::notebook
