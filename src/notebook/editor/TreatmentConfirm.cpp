// Confirming and cancelling the treatment editor, and importing a treatment
// the operators executed with the app.
#include "notebook/editor/TreatmentEditorLogic.h"
#include "base/Latin1.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/Db.h"
#include "events/Events.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::notebook {

namespace ed = editordata;

namespace {
// Text made only of blanks is stored as null. Other text goes through untrimmed, so " sole " keeps
// its outer spaces.
QVariant textOrNullTreatmentConfirm(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }
// Joins the ids with commas in list order, so 3 and 7 give "3,7". An empty list gives a null
// value, not an empty string, so the column is cleared.
QVariant idsOrNull(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return {};
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}
QVariant idOrNull(const std::optional<qint64>& id) { return id ? QVariant(*id) : QVariant(); }
} // namespace

// Collects one line per missing item so the user sees them all at once; an empty list means the
// header is complete. The company, weather and operator checks apply only when effettuato() holds.
QStringList TreatmentEditorLogic::datiMancanti() const {
    QStringList m;
    if (IDTratta <= 0)
        m << QStringLiteral("- ID del Trattamento");
    if (nome.trimmed().isEmpty())
        m << QStringLiteral("- Nome del Trattamento");
    if (!coltura)
        m << QStringLiteral("- Coltura da Trattare");
    // The comparison is on text, not on a number: only exactly "0" counts as a missing surface.
    if (lbSuperficieMQ() == QLatin1String("0"))
        m << QStringLiteral("- Superficie Coltura ");
    if (!modello)
        m << QStringLiteral("- Modello di Trattamento");
    if (effettuato()) {
        if (!aziendaCheEsegue)
            m << QStringLiteral("- Quale Azienda Effettua il Trattamento");
        if (condizioni.trimmed().isEmpty())
            m << QStringLiteral("- Condizioni Climatiche");
        if (operatori.checked.isEmpty())
            m << QStringLiteral("- Quale Operatore Effettua il Trattamento");
    }
    return m;
}

const QString TreatmentEditorLogic::kCaptionNome = QStringLiteral("NOME");
const QString TreatmentEditorLogic::kCaptionNote = QStringLiteral("NOTE");
const QString TreatmentEditorLogic::kCaptionNoteQdc = QStringLiteral("NOTE QDC");

// Returns the refusal for a header text too long for its column, or an empty string when all fit.
// confermaTrattamento calls it before aggiornaTestata, so the values and the table tested here
// must match the ones written there; a text column added there needs an entry here too.
QString TreatmentEditorLogic::textRefusal() const {
    const QString table = latin1(programmato() ? rows::kPlanned : rows::kTreatments);
    auto column = [&table](const char* c) { return ColumnRef{DbRole::Main, table, latin1(c)}; };
    // The lists of operators and machines the header carries are kept whole
    // too (a planned treatment's machines come from its calibrations).
    return firstOverlong({{kCaptionNome, nome, column(rows::col::NOME)},
                          {kCaptionNote, note, column(rows::col::NOTE)},
                          {kCaptionNoteQdc, noteQdc, column(rows::col::NOTE2)},
                          {QStringLiteral("Operatori"), idsOrNull(operatori.checkedIds()).toString(),
                           column(rows::col::OPERATORI_IDS)},
                          {QStringLiteral("Operatori"), operatori.checkedTexts().join(QLatin1Char(',')),
                           column(rows::col::NOME_OPERATORE)},
                          {QStringLiteral("Attrezzature"),
                           programmato() ? QString() : idsOrNull(attrezzature.checkedIds()).toString(),
                           column(rows::col::ATTREZZATURA_IDS)}});
}

// Gathers the header columns into one update of the treatment's row, in the planned or the
// executed table. It throws DbError when the update fails, and confermaTrattamento does not catch
// it, so the exception reaches that method's caller.
void TreatmentEditorLogic::aggiornaTestata() {
    const bool planned = programmato();
    // A planned treatment takes its equipment from its stored calibrations and ignores the checked
    // list; the others use the checked list.
    const QList<qint64> equipment = planned ? ed::calibrationIds(IDTratta) : attrezzature.checkedIds();
    const QList<qint64> ops = operatori.checkedIds();
    Assignments set;
    auto put = [&set](const char* col, const QVariant& v) { set << qMakePair(latin1(col), v); };
    put(rows::col::NOME, nome);
    put(rows::col::TIPO_SUPERFICIE, surfaceKind);
    put(rows::col::CONDIZIONI_CLIMA, textOrNullTreatmentConfirm(condizioni));
    put(rows::col::ATTREZZATURA_IDS, idsOrNull(equipment));
    put(rows::col::OPERATORI_IDS, idsOrNull(ops));
    // The operators' names copied onto the rows go whole (a text blob).
    put(rows::col::NOME_OPERATORE,
        ops.isEmpty() ? QVariant() : QVariant(operatori.checkedTexts().join(QLatin1Char(','))));
    put(rows::col::AZIENDA_CHE_ESEGUE, idOrNull(aziendaCheEsegue));
    // The unloading company is written only when the treatment is not planned. When it is not
    // chosen, the executing company stands in: with no unloading company and executing company 5,
    // 5 is stored.
    if (!planned) {
        // Neither company chosen: no unloading company.
        put(rows::col::AZIENDA_CHE_SCARICA, idOrNull(aziendaCheScarica ? aziendaCheScarica : aziendaCheEsegue));
    }
    put(rows::col::NOTE, textOrNullTreatmentConfirm(note));
    put(rows::col::NOTE2, textOrNullTreatmentConfirm(noteQdc));
    // A failed update stops the confirmation: nothing is committed.
    if (!updateWhere(latin1(planned ? rows::kPlanned : rows::kTreatments), set,
                     Where().eq(latin1(rows::col::ID_TRATTAMENTO), IDTratta)))
        throw DbError(QStringLiteral("Aggiornamento del Trattamento non riuscito."));
}

// Writes the rows of what the app unloaded, first for the planned lines and then for the extra
// ones, and stamps the treatment as imported. It returns false when the import is refused. The
// lines and the current line are put back on every way out.
bool TreatmentEditorLogic::InserisciTRdaAPP() {
    QString flags;
    if (!VerificaInfoSQL(true, flags))
        return false;
    const int keep = currentLine;
    // inserisciModifica is not told which line to write: it is called after currentLine, and for
    // extras lines too, have been set. These copies allow both to be restored.
    const QList<ed::LineRow> planned = lines;
    // The rows of every unloaded product and the stamps, or none of them.
    struct LineNotWritten {};
    try {
        // A plain return inside the lambda would end the unit normally, so a line that fails
        // leaves it by throwing LineNotWritten, which is turned into false outside.
        runInUnit([&] {
            for (int i = 0; i < planned.size(); ++i) {
                currentLine = i;
                const auto& l = planned.at(i);
                // A product the app did not unload writes nothing and is not a failure.
                const auto kind = l.kind == QLatin1String("FERTI") ? events::UnloadProduct::Ferti
                                                                   : events::UnloadProduct::Fito;
                if (events::unloadedQuantity(IDTratta, kind, l.productId, l.name).isZero())
                    continue;
                // A line that could not be written has been told.
                if (!inserisciModifica(QStringLiteral("APP INSERIMENTO"),
                                       l.qtaChk + QLatin1Char(';') + l.magChk + QLatin1Char(';') + l.ctrlChk))
                    throw LineNotWritten{};
            }
            // The products the app unloaded beyond the plan become lines of
            // their own (not checked yet).
            for (const auto& extra : std::as_const(m_extraLines)) {
                const auto kind = extra.kind == QLatin1String("FERTI") ? events::UnloadProduct::Ferti
                                                                       : events::UnloadProduct::Fito;
                if (events::unloadedQuantity(IDTratta, kind, extra.productId, extra.name).isZero())
                    continue;
                // Starts again from the planned lines for each extra, so only one extra is present
                // at a time: with 3 planned lines, each extra is written from index 3.
                lines = planned;
                lines << extra;
                currentLine = int(lines.size()) - 1;
                // Same three-part form as the planned lines' quantity, warehouse and control
                // checks, with all three parts empty.
                if (!inserisciModifica(QStringLiteral("APP INSERIMENTO"), QStringLiteral(";;")))
                    throw LineNotWritten{};
            }
            // Stamped last and inside the same unit, so a line that fails leaves the treatment
            // unstamped.
            events::stampImported(IDTratta, Clock::now());
        });
    } catch (const LineNotWritten&) {
        lines = planned;
        currentLine = keep;
        return false;
    } catch (const db::FigureNotRead& e) {
        // An unload past what the program computes with: the import is
        // refused naming the product, nothing written or stamped.
        lines = planned;
        currentLine = keep;
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
        return false;
    } catch (...) {
        // Any other failure restores the editor's state too, but is passed on to the caller and
        // not reported as a refusal.
        lines = planned;
        currentLine = keep;
        throw;
    }
    lines = planned;
    currentLine = keep;
    return true;
}

// Compares the app's unloads with the plan and reports products that have no line and products
// unloaded at a place outside the planned farms. It changes nothing in the editor, and outside APP
// mode the result is empty.
TreatmentEditorLogic::UnforeseenUnloads TreatmentEditorLogic::unforeseenUnloads() const {
    UnforeseenUnloads out;
    if (!app())
        return out;
    const QList<events::UnloadTotal> totals = events::unloadTotals(IDTratta);
    if (totals.isEmpty())
        return out;
    // If no planned place is found, this set stays empty and the place check below is skipped, so
    // no unload is reported as off place.
    QSet<qint64> plannedPlaces;
    for (const auto& f : ed::farmInfo(ed::treatmentLand(true, IDTratta).farms))
        plannedPlaces.insert(f.place);
    // Each unplanned place is collected once, so that all their names are fetched with a single
    // call.
    QList<qint64> offPlaces;
    for (const auto& t : totals)
        if (t.place && !plannedPlaces.isEmpty() && !plannedPlaces.contains(*t.place) && !offPlaces.contains(*t.place))
            offPlaces << *t.place;
    const QMap<qint64, QString> placeName = ed::placeNames(offPlaces);
    for (const auto& t : totals) {
        const bool ferti = t.kind == events::UnloadProduct::Ferti;
        const QString kind = latin1(ferti ? rows::kFerti : rows::kFito);
        QString name;
        for (const auto& l : lines)
            if (l.kind == kind && l.productId == t.product)
                name = l.name;
        // The products already added are searched as well, so one unloaded from two places is
        // listed once.
        for (const auto& l : std::as_const(out.products))
            if (l.kind == kind && l.productId == t.product)
                name = l.name;
        if (name.isNull()) {
            const auto line = ed::registryLine(ferti, t.product, coltura);
            if (!line) {
                out.refusal =
                    (ferti ? QStringLiteral("Scarico da APP di un Fertilizzante non presente in anagrafica (ID %1).")
                           : QStringLiteral("Scarico da APP di un Prodotto non presente in anagrafica (ID %1)."))
                        .arg(t.product) +
                    QStringLiteral("\r\nImportazione Impossibile.");
                // An unknown product ends the search at once. Products and places found before it
                // remain in the result, so a caller must look at the refusal first.
                return out;
            }
            out.products << *line;
            name = line->name;
        }
        if (t.place && offPlaces.contains(*t.place)) {
            // A place without a name is shown by its id, as in "Rame (12)".
            const QString where = name + QStringLiteral(" (") + placeName.value(*t.place, QString::number(*t.place)) +
                                  QLatin1Char(')');
            if (!out.offPlace.contains(where))
                out.offPlace << where;
        }
    }
    return out;
}

// Checks come first, then the header update, then the import in APP mode. Answering no to the
// question returns false after the header has been updated, so the caller must not commit on
// false.
bool TreatmentEditorLogic::confermaTrattamento() {
    const QStringList missing = datiMancanti();
    if (!missing.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") +
                                         missing.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                     Prompter::Kind::Error);
        return false;
    }
    if (const QString no = textRefusal(); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    aggiornaTestata();
    if (app()) {
        if (!Prompter::instance().question(QStringLiteral("VUOI CONFERMARE L'IMPORTAZIONE DA APP?")))
            return false;
        if (!InserisciTRdaAPP())
            return false;
    }
    return true;
}

QString TreatmentEditorLogic::annullaQuestion() const {
    return QStringLiteral("VUOI ANNULLARE ") +
           (inserting() ? QStringLiteral(" IL TRATTAMENTO ") : QStringLiteral(" LE MODIFICHE AL TRATTAMENTO ")) +
           QLatin1Char('?');
}

// Without lines there is nothing to check again and both flags stay as they are. Otherwise
// confirming is hidden and the alert shown.
void TreatmentEditorLogic::controllaModifiche() {
    if (lines.isEmpty())
        return;
    confirmVisible = false;
    alertVisible = true;
}

// The date is set first, so the name and the flags are updated with the new date in place.
void TreatmentEditorLogic::dtpDataChange(const QDate& d) {
    setDate(d);
    creaNomeAPP();
    controllaModifiche();
}

} // namespace orv::notebook
