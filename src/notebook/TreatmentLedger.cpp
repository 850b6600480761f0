// The treatment editor's calibrations and the stock ledger of its product.
#include "TreatmentEditorLogic.h"

#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/SqlHelpers.h"

namespace orv::notebook {

// Looks for a colour word inside the text, matching upper case only, and the first word of the
// list that is found wins: "VERDE/BLU" gives green because VERDE stands before BLU. Null or a text
// without a known word gives white.
QColor TreatmentEditorLogic::nozzleColour(const QVariant& value) {
    static const QList<QPair<QString, QColor>> kColours = {
        {QStringLiteral("LILLA"), QColor(0xFF, 0x00, 0xFF)},  {QStringLiteral("MARRONE"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("GIALLO"), QColor(0xFF, 0xFF, 0x00)}, {QStringLiteral("ARANCIO"), QColor(0xFF, 0x8C, 0x00)},
        {QStringLiteral("ROSSO"), QColor(0xFF, 0x00, 0x00)},  {QStringLiteral("GRIGIO"), QColor(0xDC, 0xDC, 0xDC)},
        {QStringLiteral("VERDE"), QColor(0x00, 0xFF, 0x00)},  {QStringLiteral("BLU"), QColor(0x00, 0x00, 0xFF)},
        {QStringLiteral("VIOLA"), QColor(0x94, 0x00, 0xD3)}};
    const QString v = value.isNull() ? QString() : value.toString();
    for (const auto& [word, colour] : kColours)
        if (v.contains(word))
            return colour;
    return QColor(0xFF, 0xFF, 0xFF);
}

bool TreatmentEditorLogic::hasNote(const QVariant& note) { return !note.isNull() && !note.toString().trimmed().isEmpty(); }

// Deletes one calibration by its id once the user confirms, then reads the treatment's
// calibrations again so that the list in memory no longer holds it. False means the user declined
// and nothing changed.
bool TreatmentEditorLogic::eliminaTaratura(qint64 id, const QString& nomeAtr) {
    if (!Prompter::instance().question(QStringLiteral("Sei SICURO di voler ELIMINARE\r\nLa Taratura per  ?\r\n\r\n") + nomeAtr))
        return false;
    deleteWhere(QStringLiteral("TARATURA_ATR"), Where().eq(QStringLiteral("ID"), id));
    calibrations = editordata::calibrations(IDTratta);
    return true;
}

// Fills the title and rows only when it returns true. A chosen plant-protection product takes
// precedence over a fertiliser in both the title and the query, so the two agree.
bool TreatmentEditorLogic::mostraMovimenti(QString& title, QList<products::LedgerRow>& rows) const {
    const auto* f = chosenFito();
    const auto* e = chosenFerti();
    if (!f && !e) {
        Prompter::instance().message(QStringLiteral("Nessun Prodotto Selezionato."));
        return false;
    }
    // 240 hours are ten days past the treatment's date: 10.05.2024 runs to 20.05.2024. The year
    // passed on stays the treatment's own, even when those ten days reach into January.
    const QDateTime until = QDateTime(data, QTime(0, 0)).addSecs(240 * 3600);
    title = QStringLiteral("MOVIMENTI DI MAGAZZINO FITO *** ") + (f ? f->description : e->description) +
            QStringLiteral(" *** ANNO ") + QString::number(data.year()) + QStringLiteral(" FINO AL ") +
            until.toString(QStringLiteral("dd.MM.yyyy"));
    // An executed treatment's own rows are left out.
    const QString own = effettuato() && IDTratta > 0 ? QString::number(IDTratta) : QString();
    rows = f ? products::movimentiMagFITO(QString::number(f->idFito), QString(), data.year(), until, own)
             : products::movimentiMagFERTI(QString::number(e->id), QString(), data.year(), until, own);
    return true;
}

// A blank number only shows a message; otherwise the document opens as a preview with the number
// passed on untrimmed.
void TreatmentEditorLogic::apriDocumento(const QString& numeroDocInterno, QWidget* owner) {
    if (numeroDocInterno.trimmed().isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Documento Associato."));
        return;
    }
    OpenRequest r;
    r.owner = owner;
    r.args.insert(QStringLiteral("nDocInterno"), numeroDocInterno);
    r.args.insert(QStringLiteral("anteprima"), true);
    r.args.insert(QStringLiteral("verifica"), false);
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintDocGest), r);
}

} // namespace orv::notebook
