/*
 * Sets the price of one counts line in the client's work price list, from the prompts through to
 * the stored row. The line's unit text decides the path: a mismatch is refused, an unvalued line
 * asks for a unit first, and any other line keeps its own unit. The typed text is then read as a
 * figure, confirmed by the user and written in one unit of work that updates the row or inserts
 * it. The counts are run again only after the write has succeeded, or after a price of zero or
 * below.
 */
#include "PriceEdit.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace orv::contractors::billing {

namespace {

const QString kBr = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// Holds the replacement unit chooser for the whole process. While it is empty, modificaPrezzo
// falls back to sceltaConDialogo.
SceltaUnita& sceltaSlot() {
    static SceltaUnita s;
    return s;
}

// Returns the part of the dialog's result before the first semicolon, trimmed, so "HA;2" would
// give "HA" and a result without a semicolon is taken whole. A cancelled dialog gives an empty
// string, which modificaPrezzo treats as nothing selected.
QString sceltaConDialogo(const QString& etichetta, const QString& testo, const QStringList& voci, QWidget* owner) {
    CustomDialog d(owner);
    d.lbSel->setText(etichetta);
    d.reSel->setPlainText(testo);
    for (const QString& v : voci) {
        d.cbSel->addItem(v);
        setStringObject(d.cbSel, d.cbSel->count() - 1, v);
    }
    if (d.exec() != QDialog::Accepted)
        return {};
    const int cut = d.Risultato.indexOf(QLatin1Char(';'));
    return (cut < 0 ? d.Risultato : d.Risultato.left(cut)).trimmed();
}

// The line's current price as the grid's field gives it: "0" for none.
QString prezzoTesto(const Decimal& p) { return p == Decimal() ? QStringLiteral("0") : ftos(p); }

} // namespace

void setSceltaUnita(SceltaUnita chooser) { sceltaSlot() = std::move(chooser); }

// Keeps two outcomes apart for modificaPrezzo: nullopt is reported as an invalid value, while an
// empty text becomes zero and ends as no change.
std::optional<Decimal> prezzoDigitato(const QString& testo) {
    // The one reading of a typed figure: a point typed is the comma, the
    // thousands points the program showed are such.
    const TakenFigure t = takeFigure(QStringLiteral("Prezzo"), testo, 4);
    if (!t.ok())
        return std::nullopt;
    return t.empty ? Decimal() : t.value;
}

bool modificaPrezzo(const ConteggioRiga& riga, const std::function<void()>& riesegui, QString* lbInfoTER,
                    QWidget* owner) {
    Prompter& p = Prompter::instance();
    const QString um = riga.um.trimmed();
    // This has to come before the unit is used: further down the text of um goes straight into the
    // price list's UM column, and a mismatch text is not a unit.
    if (um.contains(QLatin1String("<>"))) {
        p.message(QStringLiteral("Unità di misura non corrispondente tra") + kBr + QStringLiteral("Terzista e Cliente") +
                  kBr + QStringLiteral("La modifica DEVE Essere gestita in") + kBr +
                  QStringLiteral("FATTURAZIONE o nel Listino del CLIENTE."));
        return false;
    }
    const QString attuale = prezzoTesto(riga.prezzo);
    QString unita;
    std::optional<QString> digitato;
    if (um.contains(QLatin1String("NON VAL"))) {
        const QString testo = QStringLiteral("Per INSERIRE un Prezzo di ListinoScegli l'UNITA' DI MISURA che vuoi "
                                             "UtilizzareSeleziona una delle UM Disponibili.");
        const QStringList voci{QString(), QStringLiteral("ORA"), QStringLiteral("HA"), QStringLiteral("NR"),
                               QStringLiteral("QLI")};
        unita = (sceltaSlot() ? sceltaSlot()(QStringLiteral("UM Disponibili"), testo, voci, owner)
                              : sceltaConDialogo(QStringLiteral("UM Disponibili"), testo, voci, owner))
                    .trimmed();
        // The blank first entry is itself in voci, so the membership test alone would let an empty
        // choice through. The membership test in turn stops a chooser from returning a unit that
        // was not offered.
        if (unita.isEmpty() || !voci.contains(unita)) {
            p.message(QStringLiteral("Non è stata effettuata nessuna selezione."));
            return false;
        }
        digitato = askFigureText(QStringLiteral("Inserisci il Prezzo della Lavorazione a ") + unita,
                                 QStringLiteral("Inserisci il Prezzo a ") + unita + QStringLiteral("  per  ") +
                                     riga.descrizione + kBr + kBr + QStringLiteral("(es. 10,5 o 10.5)"),
                                 QStringLiteral("Prezzo a ") + unita, QString(), 4);
    } else {
        unita = um;
        // The field shows the price as the grid does ("1.250,00"): its
        // thousands points stay such while the user edits it.
        digitato = askFigureText(QStringLiteral("Inserisci il Prezzo della Lavorazione a ") + unita,
                                 QStringLiteral("Se Vuoi MODIFICARE il Prezzo a ") + unita + QStringLiteral(" di  ") +
                                     riga.descrizione + kBr + kBr +
                                     QStringLiteral("Inseriscilo Qui (es. 10,5 o 10.5)") + kBr,
                                 QStringLiteral("Prezzo a ") + unita, attuale, 4);
    }
    // No value here means the box was cancelled. A box confirmed with no text still carries an
    // empty string and goes on to be read as a price of zero.
    if (!digitato) {
        p.message(QStringLiteral("Nessuna Modifica Effettuata"));
        return false;
    }
    const std::optional<Decimal> prezzo = prezzoDigitato(*digitato);
    if (!prezzo) {
        p.message(QStringLiteral("Valore NON Valido ") + *digitato);
        return false;
    }
    // Zero and negative prices never reach the list, so an existing price cannot be cleared from
    // here. The counts are still run again although the result is false, so a false return does
    // not mean the grid was left as it was.
    if (*prezzo <= Decimal()) {
        p.message(QStringLiteral("Nessuna Modifica Effettuata"));
        if (riesegui)
            riesegui();
        return false;
    }
    // Chooses only the wording of the question, from the price the line showed. Whether a row is
    // updated or inserted is decided later by the table itself: a row stored with price 0 is asked
    // about as an insertion but ends up updated.
    const bool modifica = attuale != QLatin1String("0");
    const QString domanda =
        (modifica ? QStringLiteral("Vuoi MODIFICARE il Listino ?") : QStringLiteral("Vuoi INSERIRE nel Listino ?"))
            .leftJustified(76, QLatin1Char(' ')) +
        kBr + kBr + kTab + QStringLiteral("Azienda     ") + kTab + riga.nomeAzDove + kBr + kTab +
        QStringLiteral("Lavorazione ") + kTab + riga.descrizione + kBr + kTab + QStringLiteral("Nuovo Prezzo a ") +
        unita + QStringLiteral(" €") + kTab + ftos(*prezzo) + kBr + kTab + QStringLiteral("Vecchio Prezzo a ") + unita +
        QStringLiteral(" €") + kTab + attuale;
    if (!p.question(domanda))
        return false;

    // Set inside the unit and read after it, to choose between the two texts for lbInfoTER.
    bool inserito = false;
    try {
        runInUnit([&] {
            AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
            DBData& d = DBData::instance();
            // The key shared by the update and the insert. A line without a work type is keyed as
            // 0 in both, so a row inserted for it is found again by the next update.
            const QVariantMap chiave{{QStringLiteral("ACCOUNT"), accountUtente()},
                                     {QStringLiteral("CODICE"), riga.codice},
                                     {QStringLiteral("TIPO"), riga.tipoLavo.value_or(0)}};
            QVariantMap b = chiave;
            b.insert(QStringLiteral("UM"), unita);
            // The list keeps cents: the price reaches it rounded once, exactly.
            b.insert(QStringLiteral("PREZZO"), d.exactFigure(DbRole::Main, QStringLiteral("LISTINI_LAVO_CLI"),
                                                             QStringLiteral("PREZZO"), prezzo->toVariant(),
                                                             QStringLiteral("Prezzo")));
            // The number of rows changed tells whether the price list already has this account,
            // company code and work type. The update has no other condition, so if several rows
            // share the key they all take the new unit and price.
            const int n = d.writeCount(DbRole::Main,
                                       QStringLiteral("UPDATE LISTINI_LAVO_CLI SET UM = :UM, PREZZO = :PREZZO "
                                                      "WHERE ACCOUNT = :ACCOUNT AND COD_AZI_CLI = :CODICE "
                                                      "AND TIPO_LAVO = :TIPO"),
                                       b);
            // Leaves only the lambda, not modificaPrezzo: the unit ends normally with the update
            // in it and inserito stays false.
            if (n > 0)
                return;
            // ID and DATA are added only for a new row. An updated row keeps the date it already
            // had.
            b.insert(QStringLiteral("ID"), db::nextId(d.main(), QStringLiteral("GEN_LIST_LAVO_CLI_ID")));
            b.insert(QStringLiteral("DATA"), Clock::today());
            d.write(DbRole::Main,
                    QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ID, ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, UM, PREZZO) "
                                   "VALUES (:ID, :ACCOUNT, :DATA, :CODICE, :TIPO, :UM, :PREZZO)"),
                    b);
            inserito = true;
        });
    } catch (const DbError& e) {
        // A database error from either statement ends here, before lbInfoTER is touched and before
        // the counts are run again.
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The old price comes from attuale, the text taken before the write. Keep this ahead of
    // riesegui: riga is a reference, and a rerun that rebuilds the caller's lines could leave it
    // dangling.
    if (lbInfoTER)
        *lbInfoTER = (inserito ? QStringLiteral("INSERITO ") : QStringLiteral("MODIFICATO ")) +
                     QStringLiteral("prezzo di ") + riga.descrizione + QStringLiteral(" Vecchio € ") + attuale;
    if (riesegui)
        riesegui();
    return true;
}

} // namespace orv::contractors::billing
