// The treatment editor's calibrations and the stock ledger of its product.
#include "notebook/editor/TreatmentEditorLogic.h"

#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDialog>

namespace orv::notebook {

// Backs the treatment editor's calibration list, its stock ledger and the opening of documents,
// product forms and labels. The ledger is a toggle: a click loads the title and rows into shared
// members and raises movMagVisible, which the heading text then follows. Product forms and labels
// start either from the line at currentLine or from the product chosen in the panel, and a missing
// choice ends in a message. After a product form returns, the offers are read again and the
// panel's indices are rebuilt from product ids, because an index is just a position in those
// lists.
QColor TreatmentEditorLogic::nozzleColour(const QVariant& value) {
    static const QList<QPair<QString, QColor>> kColours = {
        {QStringLiteral("LILLA"), QColor(0xFF, 0x00, 0xFF)},  {QStringLiteral("MARRONE"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("GIALLO"), QColor(0xFF, 0xFF, 0x00)}, {QStringLiteral("ARANCIO"), QColor(0xFF, 0x8C, 0x00)},
        {QStringLiteral("ROSSO"), QColor(0xFF, 0x00, 0x00)},  {QStringLiteral("GRIGIO"), QColor(0xDC, 0xDC, 0xDC)},
        {QStringLiteral("VERDE"), QColor(0x00, 0xFF, 0x00)},  {QStringLiteral("BLU"), QColor(0x00, 0x00, 0xFF)},
        {QStringLiteral("VIOLA"), QColor(0x94, 0x00, 0xD3)}};
    const QString v = value.isNull() ? QString() : value.toString();
    // The match is a case-sensitive search inside the text and the first entry of the table wins:
    // "VERDE BLU" gives green, because VERDE stands before BLU, while "verde" falls through to
    // white.
    for (const auto& [word, colour] : kColours)
        if (v.contains(word))
            return colour;
    return QColor(0xFF, 0xFF, 0xFF);
}

// Null, empty and blank-only values all count as no note.
bool TreatmentEditorLogic::hasNote(const QVariant& note) { return !note.isNull() && !note.toString().trimmed().isEmpty(); }

void TreatmentEditorLogic::filtraTarature() { calibrations = editordata::calibrations(IDTratta); }

bool TreatmentEditorLogic::eliminaTaratura(qint64 id, const QString& nomeAtr) {
    if (!Prompter::instance().question(QStringLiteral("Sei SICURO di voler ELIMINARE\r\nLa Taratura per  ?\r\n\r\n") + nomeAtr))
        return false;
    // The row goes by its ID alone; nomeAtr serves just the question. The list is then read again
    // so that it no longer shows the deleted calibration.
    deleteWhere(QStringLiteral("TARATURA_ATR"), Where().eq(QStringLiteral("ID"), id));
    filtraTarature();
    return true;
}

bool TreatmentEditorLogic::mostraMovimenti(QString& title, QList<products::LedgerRow>& rows) const {
    const auto* f = chosenFito();
    const auto* e = chosenFerti();
    // Past this check at least one pointer is set, which is what lets the code below use e
    // whenever f is null. title and rows stay untouched on refusal.
    if (!f && !e) {
        Prompter::instance().message(QStringLiteral("Nessun Prodotto Selezionato."));
        return false;
    }
    // 240 hours is ten days past midnight of the treatment date: 10 May gives 20 May. The year in
    // the title and in the query is still that of the treatment date, even when the ten days run
    // into January.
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

void TreatmentEditorLogic::apriDocumento(const QString& numeroDocInterno, QWidget* owner) {
    // A blank number is refused here, but the number passed on is the untrimmed one.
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

bool TreatmentEditorLogic::imgMostraMovMagClick() {
    // A second click hides the ledger and frees its rows. movMagTitle may stay behind, since the
    // heading reads it just while movMagVisible is set.
    if (movMagVisible) {
        movMagVisible = false;
        moviMag.clear();
        return true;
    }
    // Loaded into locals first, so a refusal leaves the members and the visible flag as they were.
    QString title;
    QList<products::LedgerRow> rows;
    if (!mostraMovimenti(title, rows))
        return false;
    movMagTitle = title;
    moviMag = rows;
    movMagVisible = true;
    return true;
}

QString TreatmentEditorLogic::lbProdotti() const {
    if (movMagVisible)
        return movMagTitle;
    return app() ? QStringLiteral("PRODOTTI PREVISTI PER IL TRATTAMENTO - I CONTROLLI SONO FATTI SUI DATI APP ")
                 : QStringLiteral("INSERISCI O MODIFICA  I PRODOTTI CHE COMPONGONO IL TRATTAMENTO");
}

// An invalid colour means that no rule applied. The signs count just when movimentazione is set;
// the opening and current stock rows are coloured either way.
QColor TreatmentEditorLogic::ledgerColour(const products::LedgerRow& row, bool movimentazione) {
    // Later rules win: the opening row over the current stock over the sign.
    if (row.azione.contains(QLatin1String("INI")))
        return QColor(0xFF, 0xFF, 0x00);
    // A stock of exactly zero is red, like a negative one.
    if (row.azione.contains(QLatin1String("GIACENZA ATTUALE")))
        return row.qta.sign() > 0 ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00);
    if (movimentazione) {
        // Plus is tested before minus, so an action holding both signs takes the dark green.
        if (row.azione.contains(QLatin1Char('+')))
            return QColor(0x00, 0x80, 0x00);
        if (row.azione.contains(QLatin1Char('-')))
            return row.azione.contains(QLatin1String("APP")) ? QColor(0x00, 0xFF, 0xFF) : QColor(0xFF, 0x00, 0x00);
    }
    return {};
}

bool TreatmentEditorLogic::apriProdotto(bool fromLine, QWidget* owner) {
    QString kind;
    qint64 id = 0;
    QVariant registration;
    if (fromLine) {
        // With no valid current line, id stays 0 and the check below refuses, just as it does for
        // an empty panel.
        if (currentLine >= 0 && currentLine < lines.size()) {
            const auto& l = lines.at(currentLine);
            kind = l.kind;
            id = l.productId;
            registration = l.registration;
        }
    } else if (const auto* f = chosenFito()) {
        kind = QStringLiteral("FITO");
        id = f->idFito;
        registration = f->registration;
    } else if (const auto* e = chosenFerti()) {
        kind = QStringLiteral("FERTI");
        id = e->id;
    }
    if (id <= 0) {
        Prompter::instance().message(QStringLiteral("Nessun Prodotto Selezionato."));
        return false;
    }
    OpenRequest r;
    r.owner = owner;
    r.mode = OpenMode::Edit;
    QString opener;
    // The two forms find their product differently: the fertiliser by record id, the other by
    // registration number. Any kind other than FERTI takes the second way.
    if (kind == QLatin1String("FERTI")) {
        opener = QString::fromLatin1(openers::kFertilizzante);
        r.record = id;
    } else {
        opener = QString::fromLatin1(openers::kFito);
        r.args.insert(QStringLiteral("caption"), QStringLiteral("**MODIFICA** FITOFARMACO"));
        r.args.insert(QStringLiteral("FitoNReg"), registration.toString());
        const QVariantMap auth = editordata::authorisationOf(registration);
        // The crop arguments are left out altogether when the registration has no authorisation,
        // rather than sent empty.
        if (!auth.isEmpty()) {
            r.args.insert(QStringLiteral("ColturaComuneID"), auth.value(QStringLiteral("TIPO_COLTURA_ID_COMUNE")).toString());
            r.args.insert(QStringLiteral("colturaID"), auth.value(QStringLiteral("TIPO_COLTURA")).toString());
        }
    }
    AreaRegistry::current().open(opener, r);
    // The product lists read again, the panel's choice kept.
    const qint64 fito = chosenFito() ? chosenFito()->idFito : 0;
    const qint64 ferti = chosenFerti() ? chosenFerti()->id : 0;
    allFito = editordata::fitoOffers();
    fertiOffers = editordata::fertiOffers();
    filterFito();
    panel.fitoIndex = -1;
    panel.fertiIndex = -1;
    // An id of 0 means nothing was chosen and skips the search, leaving the index at -1.
    for (int i = 0; fito && i < fitoOffers.size(); ++i)
        if (fitoOffers.at(i).idFito == fito) {
            panel.fitoIndex = i;
            break;
        }
    for (int i = 0; ferti && i < fertiOffers.size(); ++i)
        if (fertiOffers.at(i).id == ferti) {
            panel.fertiIndex = i;
            break;
        }
    // If the chosen product is no longer offered, the kind is reset too, so the panel does not
    // claim a choice without an index.
    if ((panel.kind == Panel::Kind::Fito && panel.fitoIndex < 0) ||
        (panel.kind == Panel::Kind::Ferti && panel.fertiIndex < 0))
        panel.kind = Panel::Kind::None;
    return true;
}

bool TreatmentEditorLogic::vediEtichetta(bool fromLine, QWidget* owner) {
    QVariant label, registration;
    if (fromLine) {
        // A fertiliser line leaves the registration null and so ends in the message below; a label
        // is looked up by registration number.
        if (currentLine >= 0 && currentLine < lines.size() && lines.at(currentLine).kind != QLatin1String("FERTI")) {
            label = lines.at(currentLine).label;
            registration = lines.at(currentLine).registration;
        }
    } else if (const auto* f = chosenFito()) {
        label = f->label;
        registration = f->registration;
    }
    if (registration.isNull() || registration.toString().trimmed().isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Prodotto Selezionato."));
        return false;
    }
    OpenRequest r;
    r.owner = owner;
    r.args.insert(QStringLiteral("etichetta"), label.toString());
    r.args.insert(QStringLiteral("fitoNReg"), registration.toString());
    // True means the label dialog was accepted; closing it any other way gives false, the same
    // result as having no product.
    return AreaRegistry::current().open(QString::fromLatin1(openers::kEtichettaMinisteriale), r) == QDialog::Accepted;
}

} // namespace orv::notebook
