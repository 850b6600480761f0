// The line panel of the document entry form: pre-fill, amounts and packs,
// the missing list, storing, deleting and copying lines, and the cost or
// price that a line gives its item, product or fertiliser.
#include "DocumentEntryLogic.h"
#include "EntryText.h"

#include "accounting/DocumentNumbers.h"
#include "accounting/records/DocumentTypes.h"
#include "accounting/einvoice/EInvoiceWriter.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QRegularExpression>

namespace orv::accounting {

namespace {

// Carries one document line from the choice of its product to the database. Choosing a kind or
// product fills `line` from the master tables, typed figures are checked and turned into an
// amount, and storing writes the row, the document totals and, where it applies, the item's own
// price. Storing and deleting work inside a savepoint of the open unit of work, so a failure takes
// back that one operation and is thrown on to the caller. The methods share `line`, the header
// `m_h`, the loaded `m_lines`, the guarded unit `umIN` and `m_copied`, which remembers the money
// of a copied line until it is stored or another product is chosen.
const QString kTable = QStringLiteral("DOCUMENTI_GEST");

// The VAT field holds either one of these texts or a rate. They are matched whole and
// case-sensitively, so the readers of the database trim a stored value before looking it up here.
// A line with one of them is computed at a rate of 0 and stored with the text.
const QStringList& exemptions() {
    static const QStringList e{QStringLiteral("ESENTE"), QStringLiteral("NON SOGGETTO"), QStringLiteral("ESENTE ART 15"),
                               QStringLiteral("ESENTE ART 74")};
    return e;
}

// A field of spaces only counts as empty, so it is reported as missing or stored as null just like
// an empty one.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }
Decimal num(const QString& s) { return stoDecimal(s.trimmed()); }

// The text of an amount in a field: two decimals, four when it has them.
QString field(const Decimal& d) { return d == d.rounded(2) ? d.toItalian(2, false) : d.toItalian(4, false); }

// A stored price proposed in its field: one past what the program computes
// with shows whole, and its field refuses it when the line is stored.
QString field(const QVariant& stored) {
    const db::StoredFigure f = db::figure(stored);
    return f.isRead() ? field(f.value()) : f.shown(-1, false);
}

// The first choice whose text contains the value's text ("4" selects "04");
// empty when none does.
QString selectByValue(const QStringList& list, const QString& value) {
    // Each text contains the empty string, so without this test a missing rate would select the
    // first choice that is not empty.
    if (value.isEmpty())
        return {};
    // The order of the list decides when more than one choice contains the value.
    for (const QString& c : list)
        if (!c.isEmpty() && c.contains(value))
            return c;
    return {};
}

// A VAT rate as the combo looks for it: the whole number ("22", "4").
QString rateText(const QVariant& v) {
    // A null rate becomes an empty text, for which selectByValue() finds nothing. The VAT field
    // then stays empty and missingLineItems() asks for it.
    if (v.isNull())
        return {};
    // A rate past what the program computes with is no rate of the list:
    // its whole figure matches none.
    const db::StoredFigure f = db::figure(v);
    // The decimals are dropped because the choices are searched for the whole number: a stored
    // 22.00 is looked up as "22", not as "22.00".
    return f.isRead() ? QString::number(f.value().rounded(0).toString(0).toInt()) : f.shown(-1, false);
}

// Reads one row of the current account; the statement must use both :ACCOUNT and :ID. When there
// is no such row the map is empty and each value read from it is null, which the callers handle
// like an empty column.
QVariantMap oneRow(const QString& sql, qint64 id) {
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// The refusal of a line's amount, worked out from the figure `caption`
// typed, that an e-invoice or the line's column cannot hold; empty when it
// fits.
// The line's amount worked out from the typed field: it must fit the line
// and an e-invoice, else the typed field is refused by its own name.
QString amountRefusal(const QString& caption, const Decimal& amount) {
    return computedBeyond(caption, QStringLiteral("l'importo della riga"), amount,
                          ColumnRef{DbRole::Main, kTable, QStringLiteral("IMPORTO_ART")});
}

// Tells whether a document type works with the item's cost instead of its selling price. The blank
// in " FOR" is part of the match, so a type that merely starts with "FOR" does not count. "SCARICO
// MAG" contains "CARICO MAG" and is therefore on the cost side as well.
bool costSide(const QString& tipo) {
    return tipo.contains(QLatin1String(" FOR")) || tipo.contains(QLatin1String("CARICO MAG"));
}

// The column of the line's row that holds the id for a kind. storeLine() fills the one of the
// line's kind and, when it changes a row, sets the other three to null.
const char* kindColumn(LineKind k) {
    switch (k) {
    case LineKind::Fito: return "FITO";
    case LineKind::Ferti: return "FERTI";
    case LineKind::Articolo: return "ARTICOLO";
    case LineKind::Lavoro: return "TIPOLAVO";
    }
    return "ARTICOLO";
}

} // namespace

// The id that belongs to the current kind; ids left in the other fields are ignored. 0 means that
// nothing is chosen, and prefill() then empties the proposal.
qint64 DocumentEntryLogic::mainId() const {
    switch (line.kind) {
    case LineKind::Fito: return line.fito;
    case LineKind::Ferti: return line.ferti;
    case LineKind::Articolo: return line.articolo;
    case LineKind::Lavoro: return line.tipoLavo;
    }
    return 0;
}

// The name recorded in the kind's master table, which storeLine() uses as the description when the
// line has none of its own. An id of 0 or below gives an empty name without a query.
QString DocumentEntryLogic::productName(LineKind kind, qint64 id) const {
    if (id <= 0)
        return {};
    const Where w = Where().eq(QStringLiteral("ID"), id);
    switch (kind) {
    case LineKind::Fito: return getFieldsWhere(QStringLiteral("DESCRIZIONE"), QStringLiteral("FITOFARMACI"), w);
    case LineKind::Ferti: return getFieldsWhere(QStringLiteral("DESCRIZIONE"), QStringLiteral("FERTILIZZANTI"), w);
    case LineKind::Articolo: return getFieldsWhere(QStringLiteral("DESCRIZIONE"), QStringLiteral("ARTICOLI"), w);
    case LineKind::Lavoro: return getFieldsWhere(QStringLiteral("NOME"), QStringLiteral("TIPOLAVO"), w);
    }
    return {};
}

QString DocumentEntryLogic::unitGuardText(const QString& recorded) {
    return QStringLiteral("L'UM registrata nell'Anagrafica del Articolo\n è DIVERSA da quella che hai selezionato\n"
                          " Selezione NON POSSIBILE\n UM dell'Articolo: ") +
           recorded;
}

QStringList DocumentEntryLogic::umList() const {
    // The unit recorded with the chosen item, product or price list is
    // always there to choose, also when it is not one of the usual ones.
    QStringList list = umChoices();
    // Checking the growing list at each step keeps a unit from appearing twice when `umIN` and the
    // line's unit are the same.
    for (const QString& u : {umIN.trimmed(), line.um.trimmed()})
        if (!u.isEmpty() && !list.contains(u))
            list << u;
    return list;
}

QString DocumentEntryLogic::duplicateLineQuestion(LineKind kind, const QString& name) {
    // Indexed by the value of the enum, so these texts must stay in the order of LineKind, and a
    // new kind needs its entry here.
    static const char* const heads[] = {"IL FITOFARMACO ", "IL FERTILIZZANTE ", "L'ARTICOLO ", "LA LAVORAZIONE "};
    return QString::fromLatin1(heads[int(kind)]) + name +
           QStringLiteral("\n\n\tè già PRESENTE\n\tin questa FATTURA.\n\tVuoi INSERIRLO COMUNQUE ?");
}

// The kind is set first and the line emptied after it. While `fgBlankProd` is false resetLine()
// does nothing, so only the kind changes and the fields keep their contents.
void DocumentEntryLogic::chooseKind(LineKind kind) {
    line.kind = kind;
    resetLine();
}

// Empties the line for the next entry unless `fgBlankProd` holds the fields. The quantity, the
// operator and the stock flag are left as they are; storeLine() clears the quantity itself. The
// amount and the discounted price go too, because recomputeAmount() finds no price.
void DocumentEntryLogic::resetLine() {
    if (!fgBlankProd)
        return;
    line.fito = line.ferti = line.articolo = line.tipoLavo = line.attrezzatura = 0;
    attrezzaturaVisible = false;
    line.prezzoConf.clear();
    line.confDa.clear();
    line.nConf.clear();
    line.note.clear();
    line.descrArticolo.clear();
    line.descrLavoro.clear();
    line.um.clear();
    line.iva.clear();
    line.prezzo.clear();
    line.sconto.clear();
    // This one belongs to the header, not to the line, so the delivery note reference has to be
    // given again for each line entered after a reset.
    m_h.ddtRif.clear();
    umIN.clear();
    lbTrovatoTL.clear();
    // Without this, a new line that happened to have the same price, quantity and discount would
    // be stored with the amount of the line copied before.
    m_copied = CopiedMoney{};
    recomputeAmount();
}

// Takes the chosen id and fills the line from it. A real id clears those of the other kinds, so
// that a line never points to two products; an id of 0 clears only the field of its own kind.
void DocumentEntryLogic::chooseProduct(LineKind kind, qint64 id) {
    line.kind = kind;
    if (id > 0) {
        line.fito = line.ferti = line.articolo = line.tipoLavo = 0;
        if (kind == LineKind::Articolo)
            line.attrezzatura = 0;
    }
    switch (kind) {
    case LineKind::Fito: line.fito = id; break;
    case LineKind::Ferti: line.ferti = id; break;
    case LineKind::Articolo: line.articolo = id; break;
    case LineKind::Lavoro: line.tipoLavo = id; break;
    }
    prefill();
}

// Proposes unit, VAT, price, quantity and stock flag for the chosen product, overwriting what the
// fields held. Each kind reads its own table; with nothing chosen, the unit, VAT, price and
// quantity are emptied. The amount and the guarded unit are derived last, from whatever the branch
// has left in `line`.
void DocumentEntryLogic::prefill() {
    // A line of an imported supplier e-invoice keeps what the file gave it.
    for (const DocumentLine& l : m_lines)
        if (l.id == currentLine && l.note == kDaXml)
            return;
    line.descrArticolo.clear();
    line.descrLavoro.clear();
    // The proposal replaces the copied figures, so storeLine() must no longer fall back on the
    // stored amount, even if the new figures turn out the same.
    m_copied = CopiedMoney{};
    const QString tipo = m_h.tipoDoc;
    const qint64 id = mainId();
    lbTrovatoTL.clear();
    if (id <= 0) {
        line.um.clear();
        line.iva.clear();
        line.prezzo.clear();
        line.qta.clear();
    } else if (line.kind == LineKind::Fito || line.kind == LineKind::Ferti) {
        const bool fito = line.kind == LineKind::Fito;
        // An operator is kept only for a plant protection product; changing from one such product
        // to another leaves the operator already chosen.
        if (!fito)
            line.operatore = 0;
        const QVariantMap r = oneRow(fito ? QStringLiteral("SELECT UM_FITO AS UM, ALIVA, COSTO FROM FITOFARMACI "
                                                          "WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
                                          : QStringLiteral("SELECT UM, ALIVA, COSTO FROM FERTILIZZANTI "
                                                          "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     id);
        // Products and fertilisers have no stock switch of their own here: the document type
        // decides, so an invoice leaves the flag off and a DDT turns it on.
        line.magazzino = tipo.contains(QLatin1String("DDT")) || tipo.contains(QLatin1String("CARICO MAG")) ||
                         tipo.contains(QLatin1String("SCARICO MAG"));
        // A product without a recorded unit leaves the one the line had before, and that unit then
        // becomes the guarded one at the end.
        if (!r.value(QStringLiteral("UM")).isNull())
            line.um = r.value(QStringLiteral("UM")).toString().trimmed();
        const QVariant aliva = r.value(QStringLiteral("ALIVA"));
        // A product with no rate recorded is proposed at 10; a recorded rate is looked up by its
        // whole number.
        line.iva = selectByValue(ivaChoices(), aliva.isNull() ? QStringLiteral("10") : rateText(aliva));
        line.prezzo = r.value(QStringLiteral("COSTO")).isNull() ? QStringLiteral("0")
                                                                 : field(r.value(QStringLiteral("COSTO")));
        line.qta = QStringLiteral("1");
    } else if (line.kind == LineKind::Articolo) {
        line.operatore = 0;
        const QVariantMap r = oneRow(QStringLiteral("SELECT UM, ALIQUOTA_IVA, TIPO_ESENZIONE_IVA, COSTO, PREZZO, "
                                                    "ABILITA_MAGAZZINO, ABILITA_ATR FROM ARTICOLI "
                                                    "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     id);
        // The switches are stored as text. Anything but "TRUE", also a null or an item that was
        // not found, counts as off.
        const bool stock = r.value(QStringLiteral("ABILITA_MAGAZZINO")).toString().trimmed() == QLatin1String("TRUE");
        attrezzaturaVisible = r.value(QStringLiteral("ABILITA_ATR")).toString().trimmed() == QLatin1String("TRUE");
        line.magazzino = stock;
        if (!r.value(QStringLiteral("UM")).isNull())
            line.um = r.value(QStringLiteral("UM")).toString().trimmed();
        const QString ex = r.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString().trimmed();
        // A recorded exemption goes before the rate, so an item that has both is proposed as
        // exempt.
        line.iva = exemptions().contains(ex) ? ex : selectByValue(ivaChoices(), rateText(r.value(QStringLiteral("ALIQUOTA_IVA"))));
        QVariant value;
        // On the cost side the discount starts again from 0; on the selling side the one already
        // in the field stays.
        if (costSide(tipo)) {
            value = r.value(QStringLiteral("COSTO"));
            line.sconto = QStringLiteral("0");
        } else {
            value = r.value(QStringLiteral("PREZZO"));
        }
        // Only an item managed in stock has its price proposed, others start at "0".
        // updateMasterPrice() follows the same switch and does not write back to items without it.
        line.prezzo = !value.isNull() && stock ? field(value) : QStringLiteral("0");
        line.qta = QStringLiteral("1");
    } else {
        line.operatore = 0;
        line.magazzino = false;
        const QString codice = partyRow(m_h.cliFor).value(QStringLiteral("CODICE")).toString();
        // The newest entry of the customer's price list for this type of work. It is searched by
        // the customer's code, not by the id, and the result is used only when that code is not
        // empty.
        const QList<QVariantMap> list = MDBData().readRows(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT "
                           "AND COD_AZI_CLI = :C AND TIPO_LAVO = :T ORDER BY DATA DESC"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("C"), codice}, {QStringLiteral("T"), id}});
        if (!codice.isEmpty() && !list.isEmpty()) {
            const QVariantMap& l = list.first();
            line.qta = QStringLiteral("1");
            line.um = l.value(QStringLiteral("UM")).toString().trimmed();
            line.prezzo = field(l.value(QStringLiteral("PREZZO")));
            lbTrovatoTL = QStringLiteral("Prezzo ") + line.um + QLatin1Char(' ') + line.prezzo + QStringLiteral("  €");
        } else {
            // Without a price list entry the quantity is "0", which missingLineItems() reports, so
            // the line cannot be stored until the user has filled it in. The VAT cleared here is
            // set again just below.
            lbTrovatoTL = priceListMissingText();
            line.qta = QStringLiteral("0");
            line.um.clear();
            line.iva.clear();
            line.prezzo = QStringLiteral("0");
        }
        // The VAT comes from the type of work whether or not a price was found, since the price
        // list query reads only unit and price.
        const QVariantMap t = oneRow(QStringLiteral("SELECT ALIVA, TIPO_ESENZIONE_IVA FROM TIPOLAVO "
                                                    "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     id);
        const QString ex = t.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString().trimmed();
        line.iva = exemptions().contains(ex) ? ex : selectByValue(ivaChoices(), rateText(t.value(QStringLiteral("ALIVA"))));
    }
    // The licence details belong to an operator, and only a plant protection product has one;
    // otherwise those of the former line would stay on show.
    if (line.kind != LineKind::Fito) {
        line.operatore = 0;
        licenceNumber.clear();
        licenceDate.clear();
    }
    recomputeAmount();
    // Remembers the unit just proposed. From here on setUm() refuses any other, and when it is
    // empty any unit may be chosen.
    umIN = line.um;
}

// Number and date are emptied before the query, so that an operator without a licence, or none at
// all, does not show that of the one before. A date that is not valid is shown as empty.
void DocumentEntryLogic::chooseOperator(qint64 id) {
    line.operatore = id;
    licenceNumber.clear();
    licenceDate.clear();
    if (id > 0) {
        const QVariantMap r = oneRow(QStringLiteral("SELECT DATA_PATENTINO_FITO, N_PATENTINO_FITO FROM OPERATORI "
                                                    "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     id);
        licenceNumber = r.value(QStringLiteral("N_PATENTINO_FITO")).toString();
        const QDate d = r.value(QStringLiteral("DATA_PATENTINO_FITO")).toDate();
        licenceDate = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    updateDoc();
}

// Holds the line to the unit recorded with the product. With "KG" in `umIN`, choosing "LT" gives
// the warning, puts "KG" back and returns false, so the caller knows that the field has to be
// shown again. An empty `umIN` accepts any unit.
bool DocumentEntryLogic::setUm(const QString& um) {
    if (!umIN.isEmpty() && umIN != um) {
        Prompter::instance().message(unitGuardText(umIN), Prompter::Kind::Warning);
        line.um = umIN;
        return false;
    }
    line.um = um;
    return true;
}

int DocumentEntryLogic::figureDecimals(Figure f) {
    // The columns' own decimals; without a connection to ask, as the
    // line's money keeps them.
    const char* column = f == Figure::Quantita ? "QUANTITA_ART" : f == Figure::Prezzo ? "PREZZO_ART" : "PERC_SCONTO";
    const int d = columnDecimals(ColumnRef{DbRole::Main, kTable, QString::fromLatin1(column)});
    if (d >= 0)
        return d;
    return f == Figure::Quantita ? LineMoney::kQuantityDecimals : f == Figure::Prezzo ? LineMoney::kPriceDecimals : 2;
}

FigureKind DocumentEntryLogic::figureKind(Figure f) {
    // Goods taken back and a price allowed off are negative lines.
    return f == Figure::Sconto ? FigureKind::Percent : FigureKind::Signed;
}

QString DocumentEntryLogic::figureText(Figure f) const {
    return f == Figure::Quantita ? line.qta : f == Figure::Prezzo ? line.prezzo : line.sconto;
}

QString DocumentEntryLogic::figureCaption(Figure f) const {
    return f == Figure::Quantita ? QStringLiteral("Q.ta") : f == Figure::Prezzo ? m_priceLabel : QStringLiteral("Sconto %");
}

// Takes a typed quantity, price or discount into the line. It returns false, after a message, when
// the figure itself or the amount it leads to is refused, and the field's former text is then back
// in place. While price or quantity is still blank there is no amount to check; the check comes
// when the other figure is typed.
bool DocumentEntryLogic::setFigure(Figure f, const QString& typed) {
    const TakenFigure t = takeFigure(figureCaption(f), typed, figureDecimals(f), figureKind(f));
    QString refusal = t.refusal;
    QString& slot = f == Figure::Quantita ? line.qta : f == Figure::Prezzo ? line.prezzo : line.sconto;
    const QString before = slot;
    if (refusal.isEmpty()) {
        // The new text has to be in `line` before the check, because lineMoney() reads the fields
        // and not the argument. `before` restores it when the amount does not fit.
        slot = t.text;
        // The amount it makes must fit the line and an e-invoice too: past
        // them the figure typed is refused, by its own name.
        if (!blank(line.prezzo) && !blank(line.qta))
            refusal = amountRefusal(figureCaption(f), lineMoney().amount());
        if (!refusal.isEmpty())
            slot = before;
    }
    if (!refusal.isEmpty())
        Prompter::instance().message(refusal, Prompter::Kind::Warning);
    // Runs after a refusal too, so that amount and discounted price match the figure that was put
    // back.
    recomputeAmount();
    return refusal.isEmpty();
}

// Checks what the pack fields lead to before it reaches the line: quantity, unit price and amount,
// each as soon as the fields it needs are filled. A pack of 5 at 20,00 taken 3 times gives a
// quantity of 15, a unit price of 4 and, without discount, an amount of 60. The result is empty
// when nothing is refused.
QString DocumentEntryLogic::packsRefusal(const QString& caption) const {
    // The contents of the pack are the divisor further down, so a blank or zero value must leave
    // here.
    if (blank(line.confDa) || num(line.confDa).isZero())
        return {};
    const auto column = [](const char* c) { return ColumnRef{DbRole::Main, kTable, QString::fromLatin1(c)}; };
    const Decimal confDa = num(line.confDa);
    if (!blank(line.nConf)) {
        const Decimal qta = confDa * num(line.nConf);
        if (QString no = computedBeyond(caption, QStringLiteral("la quantità della riga"), qta, column("QUANTITA_ART"));
            !no.isEmpty())
            return no;
    }
    if (blank(line.prezzoConf))
        return {};
    const Decimal prezzo = num(line.prezzoConf) / confDa;
    if (QString no = computedBeyond(caption, QStringLiteral("il prezzo unitario della riga"), prezzo,
                                    column("PREZZO_ART"), false);
        !no.isEmpty())
        return no;
    if (blank(line.nConf))
        return {};
    const Decimal sconto = num(line.sconto);
    // Built from the pack fields themselves and not through lineMoney(), which also compares them
    // with the price and quantity now in the line and would ignore the packs if they differ.
    const LineMoney packs = LineMoney::packs(num(line.prezzoConf), confDa, num(line.nConf),
                                             sconto.sign() > 0 ? sconto : Decimal());
    return amountRefusal(caption, packs.amount());
}

// Looks for the first text or figure that cannot be stored and returns its message, or an empty
// text when there is none. The texts are trimmed here in the same way as when they are written, so
// that blanks at the ends do not count.
QString DocumentEntryLogic::lineRefusal() const {
    auto column = [](const QString& c) { return ColumnRef{DbRole::Main, kTable, c}; };
    const QList<QPair<EntryTextField, QString>> texts{{kFieldNote, m_h.note.trimmed()},
                                                      {kFieldDdtRif, m_h.ddtRif.trimmed()},
                                                      {kFieldSessionale, m_h.sessionale.trimmed()},
                                                      {kFieldDescrArticolo, line.descrArticolo.trimmed()},
                                                      {kFieldDescrLavoro, line.descrLavoro.trimmed()},
                                                      {kFieldNoteArticolo, line.note.trimmed()}};
    for (const auto& [f, text] : texts)
        if (const QString no = overlongForColumn(f.caption, text, column(f.column)); !no.isEmpty())
            return no;
    for (Figure f : {Figure::Quantita, Figure::Prezzo, Figure::Sconto})
        if (const QString no = unstorableFigure(figureCaption(f), figureText(f), figureDecimals(f), figureKind(f));
            !no.isEmpty())
            return no;
    return overlargeFigure(QStringLiteral("Importo"), lineMoney().amount());
}

// The one place that turns the fields into money; the checks, the amount shown and the stored line
// all use it, so they agree. A discount of 0 or below counts as none.
LineMoney DocumentEntryLogic::lineMoney() const {
    const Decimal sconto = num(line.sconto);
    const Decimal discount = sconto.sign() > 0 ? sconto : Decimal();
    // Packs bought at a price per pack make their amount from that price, as
    // long as the price and quantity are still those the packs gave.
    if (!blank(line.prezzoConf) && !blank(line.confDa) && !blank(line.nConf) && !num(line.confDa).isZero()) {
        // A pack of 3 at 10,00 has a unit price of 3,3333. For 100 packs the price per pack gives
        // 1000,00, while 3,3333 times 300 would give only 999,99.
        const LineMoney packs = LineMoney::packs(num(line.prezzoConf), num(line.confDa), num(line.nConf), discount);
        // Both have to match. When the user types another price or quantity over the one the packs
        // gave, the typed figures decide and the pack fields are ignored.
        if (packs.fullPrice() == num(line.prezzo) &&
            packs.quantity() == num(line.qta).rounded(LineMoney::kQuantityDecimals))
            return packs;
    }
    return LineMoney::priced(num(line.prezzo), num(line.qta), discount);
}

// Refreshes the two derived fields, amount and discounted price, from the current figures. With no
// price or no quantity both are emptied, so that no amount of an earlier state remains.
void DocumentEntryLogic::recomputeAmount() {
    if (blank(line.prezzo) || blank(line.qta)) {
        line.importo.clear();
        line.prezzoScontato.clear();
        return;
    }
    // The line's money as it will be stored: the discounted unit price to
    // its four decimals (shown with two when that is all it has), the
    // amount rounded once to the cent.
    const LineMoney m = lineMoney();
    // A price of 1,25 less 5 % is 1,1875 and is shown with four decimals; 10,00 less 5 % is 9,50
    // and is shown with two. Without a discount the typed text is taken over as it stands.
    if (m.discount().sign() > 0)
        line.prezzoScontato = m.price().rounded(2) == m.price() ? ftos(m.price()) : ftosNdec(m.price(), 4);
    else
        line.prezzoScontato = line.prezzo.trimmed();
    line.importo = ftos(m.amount());
}

// Works out unit price and quantity from the pack fields and writes them over those in the line:
// 20,00 for a pack of 5 gives 4,0000, and 3 such packs give 15. The amount follows from them.
void DocumentEntryLogic::recomputePacks() {
    const Decimal sconto = num(line.sconto);
    if (!blank(line.confDa) && !blank(line.prezzoConf)) {
        const Decimal prezzo = num(line.prezzoConf) / num(line.confDa);
        line.prezzo = ftosNdec(prezzo, 4);
    } else {
        line.prezzo.clear();
    }
    if (!blank(line.confDa) && !blank(line.nConf)) {
        line.qta = ftos(num(line.confDa) * num(line.nConf));
    } else {
        // A unit price without a quantity is not kept, so the price worked out just above is
        // cleared again and the amount stays empty.
        line.qta.clear();
        line.prezzo.clear();
    }
    if (blank(line.prezzo) || blank(line.qta)) {
        line.prezzoScontato.clear();
        line.importo.clear();
        return;
    }
    // Price and quantity must already be in the line here, since lineMoney() takes the amount from
    // the packs only if they agree with those two fields.
    const LineMoney m = lineMoney();
    line.prezzoScontato = sconto.sign() > 0 ? ftosNdec(m.price(), 4) : line.prezzo;
    line.importo = ftos(m.amount());
}

// Gathers everything that is missing instead of stopping at the first, so that the user sees it
// all in one message. The header is checked along with the line because its values are written
// into each line's row. A DDT may go without price and amount.
QStringList DocumentEntryLogic::missingLineItems() const {
    QStringList m;
    const QString tipo = m_h.tipoDoc;
    if (tipo.isEmpty())
        m << QStringLiteral("- Tipo Documento");
    if (m_h.azienda <= 0)
        m << QStringLiteral("- Azienda");
    if (blank(m_h.nDoc))
        m << QStringLiteral("- Numero Documento");
    if (blank(m_h.nDocFinale))
        m << QStringLiteral("- Numero Documento Finale");
    if (m_h.causale <= 0)
        m << QStringLiteral("- Causale");
    if (m_h.cliFor <= 0)
        m << QStringLiteral("- Fornitore");
    if (m_h.pagamento <= 0)
        m << QStringLiteral("- Tipo Pagamento");
    if (line.fito <= 0 && line.ferti <= 0 && line.articolo <= 0 && line.tipoLavo <= 0)
        m << QStringLiteral("- Prodotto");
    // The operator is required only for a plant protection product on a supplier's document;
    // elsewhere it may stay empty.
    if (line.kind == LineKind::Fito && line.fito > 0 && tipo.contains(QLatin1String(" FOR")) && line.operatore <= 0)
        m << QStringLiteral("- Operatore Abilitato");
    if (blank(line.iva))
        m << QStringLiteral("- Aliquota IVA");
    if (blank(line.um))
        m << QStringLiteral("- Unità di Misura");
    const bool ddt = tipo.contains(QLatin1String("DDT"));
    if (blank(line.prezzo) && !ddt)
        m << QStringLiteral("- Prezzo");
    if (blank(line.qta) || line.qta.trimmed() == QLatin1String("0"))
        m << QStringLiteral("- Quantità");
    // A line given away (a discount of 100 %) is worth 0,00 with its
    // discount; any other amount of 0 is not valid.
    if (num(line.importo).isZero() && !ddt && !(num(line.sconto) == Decimal(100) && num(line.prezzo).sign() != 0))
        m << QStringLiteral("- Importo NON Valido");
    return m;
}

// Stores the line as a new row, or over row `currentId` when `modo` is kModifica. All checks and
// the question about duplicates come before begin(), so a refusal returns false with nothing
// written. A database failure is undone and thrown on; true means that the line is stored and the
// fields are ready for the next one.
bool DocumentEntryLogic::storeLine(const QString& modo, qint64 currentId) {
    Prompter& p = Prompter::instance();
    const QStringList missing = missingLineItems();
    if (!missing.isEmpty()) {
        p.message(missingText(missing), Prompter::Kind::Error);
        return false;
    }
    if (const QString no = lineRefusal(); !no.isEmpty()) {
        p.message(no, Prompter::Kind::Warning);
        return false;
    }
    const qint64 id = mainId();
    const QString name = productName(line.kind, id);
    const bool insert = modo != kModifica;
    // A change needs the row it applies to; without one nothing is stored and no message appears.
    if (!insert && currentId <= 0)
        return false;
    if (insert) {
        bool present = false;
        for (const DocumentLine& l : m_lines) {
            switch (line.kind) {
            case LineKind::Fito: present = l.fito == id; break;
            case LineKind::Ferti: present = l.ferti == id; break;
            // The same item with other equipment is not a duplicate, so it is added without a
            // question.
            case LineKind::Articolo: present = l.articolo == id && l.attrezzatura == line.attrezzatura; break;
            case LineKind::Lavoro: present = l.tipoLavo == id; break;
            }
            // `present` is set anew for each line, so without leaving the loop here only the last
            // line would count.
            if (present)
                break;
        }
        if (present && !p.question(duplicateLineQuestion(line.kind, name)))
            return false;
    }

    const QString tipo = m_h.tipoDoc;
    // The line's money, made once: the stored amount at the agreed price,
    // and its tax from it.
    LineMoney money = lineMoney();
    std::optional<Decimal> keptTax;
    // The figures are compared as texts, exactly as copyLine() wrote them into the fields. Typing
    // the same value in another form therefore counts as a change, and the amount is computed
    // again.
    if (m_copied.id > 0 && m_copied.prezzo == line.prezzo && m_copied.qta == line.qta &&
        m_copied.sconto == line.sconto) {
        // A copied line whose price, quantity and discount were left alone
        // keeps the amount it was stored with (an imported supplier line,
        // what its file said), and a supplier's line its share of the file's
        // VAT while its rate stays.
        money = LineMoney::kept(money.fullPrice(), money.quantity(), m_copied.importoStored, money.discount());
        // Only a line from an imported e-invoice has a stored tax in `m_copied`. For the others
        // the value is empty, and the tax is worked out from the amount.
        if (m_copied.iva == line.iva)
            keptTax = m_copied.impostaStored;
    }
    const Decimal prezzoScontato = money.price();
    const Decimal importo = money.amount();
    const bool exempt = exemptions().contains(line.iva);
    const Decimal aliquota = exempt ? Decimal() : num(line.iva);
    const QVariantMap moneyColumns = money.columns(aliquota, exempt ? line.iva : QString(), keptTax);
    // Read back from the columns about to be written, so that the check further down applies to
    // the very total that would be stored.
    const Decimal totale = db::figureFor(moneyColumns.value(QStringLiteral("IMPORTO_E_IMPOSTA_ART")), QStringLiteral("«Totale» della riga"));
    // A description typed for the line goes before the one of the work, and both before the name
    // in the master table.
    QString descrizione = !blank(line.descrArticolo) ? line.descrArticolo.trimmed()
                          : !blank(line.descrLavoro) ? line.descrLavoro.trimmed()
                                                      : name;
    // A name longer than the line keeps is refused, never cut.
    if (const QString no = overlongForColumn(QStringLiteral("Descrizione"), descrizione,
                                             ColumnRef{DbRole::Main, kTable, QStringLiteral("DESCRIZIONE_ART")});
        !no.isEmpty()) {
        p.message(no, Prompter::Kind::Warning);
        return false;
    }
    // The e-invoice writes the description with the note in brackets, in
    // one Descrizione: a line whose two together pass what the exchange
    // takes could never be sent, so it is refused here (an imported
    // supplier's line, marked by its note, never goes out again).
    if (const QString no = line.note.trimmed() == kDaXml ? QString() : einvoice::descriptionWithNoteRefusal(descrizione, line.note);
        !no.isEmpty()) {
        p.message(no, Prompter::Kind::Warning);
        return false;
    }
    // lineRefusal() has checked the amount without VAT; the total with VAT is larger and can pass
    // the limit on its own.
    if (const QString no = overlargeFigure(QStringLiteral("Importo"), totale); !no.isEmpty()) {
        p.message(no, Prompter::Kind::Warning);
        return false;
    }

    // The keys are the column names and serve both ways of storing: as columns and parameters of
    // the INSERT, and as assignments of the UPDATE. Blank optional texts are written as null, and
    // the date of the delivery note goes in only together with its reference.
    QVariantMap v{{QStringLiteral("DATA_DOC"), m_h.dataDoc},
                  {QStringLiteral("AZIENDA"), m_h.azienda},
                  {QStringLiteral("ANNO"), m_h.dataDoc.year()},
                  {QStringLiteral("TIPO_DOC"), tipo},
                  {QStringLiteral("NUMERO_DOC"), m_h.nDoc.toLongLong()},
                  {QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno},
                  {QStringLiteral("NR_DOC_FINALE"), m_h.nDocFinale},
                  {QStringLiteral("SESSIONALE"), blank(m_h.sessionale) ? QVariant() : QVariant(m_h.sessionale.trimmed())},
                  {QStringLiteral("CLI_FOR"), m_h.cliFor},
                  {QStringLiteral("PAGAMENTO"), m_h.pagamento},
                  {QStringLiteral("CAUSALE"), m_h.causale},
                  {QStringLiteral("UM"), line.um},
                  {QStringLiteral("NOTE_ARTICOLO"), blank(line.note) ? QVariant() : QVariant(line.note.trimmed())},
                  {QStringLiteral("DDT_RIF"), blank(m_h.ddtRif) ? QVariant() : QVariant(m_h.ddtRif.trimmed())},
                  {QStringLiteral("DATA_DDT_RIF"), blank(m_h.ddtRif) ? QVariant() : QVariant(m_h.dataDdtRif)},
                  {QStringLiteral("DESCRIZIONE_ART"), descrizione},
                  {QStringLiteral("AZIONE"), stockActionFor(tipo, line.magazzino)}};
    v.insert(moneyColumns);
    // One kind per line: a line changed to another kind loses the former one.
    for (LineKind k : {LineKind::Fito, LineKind::Ferti, LineKind::Articolo, LineKind::Lavoro}) {
        if (k == line.kind)
            v.insert(QString::fromLatin1(kindColumn(k)), id);
        else if (!insert)
            v.insert(QString::fromLatin1(kindColumn(k)), QVariant());
    }
    // Operator, equipment and the document note enter the map only when they have a value. When a
    // row is changed, a column left out of the map is not touched.
    if (line.kind == LineKind::Fito && line.operatore > 0)
        v.insert(QStringLiteral("OPERATORE"), line.operatore);
    if (line.attrezzatura > 0)
        v.insert(QStringLiteral("ATTREZZATURA"), line.attrezzatura);
    if (!blank(m_h.note))
        v.insert(QStringLiteral("NOTE"), m_h.note.trimmed());

    // begin() has to come first, because the savepoint is taken on `m_unit`. The savepoint limits
    // an undo to this line; what the same unit of work did before stays.
    begin();
    UnitOfWork::Savepoint sp(*m_unit);
    try {
        if (insert) {
            v.insert(QStringLiteral("ACCOUNT"), accountUtente());
            v.insert(QStringLiteral("PERIODO_RIF"), periodoRif(m_h.dataDoc));
            // One list gives both the columns and the parameter names, so the two halves of the
            // statement always have the same order.
            const QStringList cols = v.keys();
            MDBData().write(DbRole::Main,
                            QStringLiteral("INSERT INTO DOCUMENTI_GEST (") + cols.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                            v);
        } else {
            // The document's internal number is part of the condition, so an id that belongs to
            // another document matches no row.
            const Where row = Where().eq(QStringLiteral("ID"), currentId).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno);
            // A reference period already stored is kept even if the document date has changed;
            // only an empty one is filled in.
            if (getFieldsWhere(QStringLiteral("PERIODO_RIF"), kTable, row).isEmpty())
                v.insert(QStringLiteral("PERIODO_RIF"), periodoRif(m_h.dataDoc));
            Assignments set;
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                set << qMakePair(it.key(), it.value());
            updateWhere(kTable, set, row, Rows::One);
        }
        reload();
        writeTotals();
        // Work has no price to update, and updateMasterPrice() would take any kind other than item
        // and plant protection product for a fertiliser, so it must be kept out here. A line worth
        // 0 or less does not set a price either.
        if (line.kind != LineKind::Lavoro && importo.sign() > 0)
            updateMasterPrice(prezzoScontato, aliquota, exempt);
        // Forgotten only once everything is written. After a failure it is still there, so a
        // second attempt keeps the copied amount too.
        m_copied = CopiedMoney{};
    } catch (...) {
        // The undo comes before the reload, so that what is read again is the state without this
        // line. The fields in `line` are not touched, and the user can try again with them.
        sp.undo();
        reload();
        throw;
    }
    reload();
    lbInsMod = (frmSTATO != kModifica && insert ? QStringLiteral("Ultimo Articolo INSERITO ")
                                                : QStringLiteral("Ultimo Articolo MODIFICATO ")) +
               descrizione;
    resetLine();
    // resetLine() leaves the quantity alone, and does nothing at all while `fgBlankProd` is false,
    // so it is cleared here; recomputeAmount() then empties the amount that depended on it.
    line.qta.clear();
    recomputeAmount();
    return true;
}

// Takes the line's discounted unit price over as the cost or price in the master table. It reads
// kind and id from `line`, so it must run before resetLine(), and within the savepoint of
// storeLine(), so that a failure undoes it with the line.
void DocumentEntryLogic::updateMasterPrice(const Decimal& prezzoScontato, const Decimal& aliquota, bool exempt) {
    const QString tipo = m_h.tipoDoc;
    const qint64 id = mainId();
    const QString table = line.kind == LineKind::Articolo ? QStringLiteral("ARTICOLI")
                          : line.kind == LineKind::Fito   ? QStringLiteral("FITOFARMACI")
                                                          : QStringLiteral("FERTILIZZANTI");
    // Only an item on the selling side updates PREZZO. Plant protection products and fertilisers
    // have their cost updated whatever the document type.
    const QString column =
        costSide(tipo) || line.kind != LineKind::Articolo ? QStringLiteral("COSTO") : QStringLiteral("PREZZO");
    const Where row = Where().eq(QStringLiteral("ID"), id);
    // The condition picks the row by its ID, so the average is simply the value stored there.
    const Decimal stored = getValueFieldsWhere(QStringLiteral("AVG"), column, table, row);
    // Rounded to the cent before the comparison: 1,1875 becomes 1,19, and a master that already
    // holds 1,19 is not written again.
    const Decimal price = prezzoScontato.rounded(2);
    // A line taking goods back or allowing a price off (a price of 0 or
    // below) is no price of the item: the master keeps its own.
    if (price.sign() <= 0 || stored == price)
        return;
    if (line.kind == LineKind::Articolo) {
        if (getFieldsWhere(QStringLiteral("ABILITA_MAGAZZINO"), table, row).trimmed() != QLatin1String("TRUE"))
            return;
        updateWhere(table, {{column, price.toVariant()}}, row);
        // Noted only after the update has gone through, together with the value that stood there
        // before.
        m_priceWrites << PriceWrite{table, {{column, price.toVariant()}}, id, column, stored};
        return;
    }
    // The unit cost with its VAT.
    const Decimal withVat = exempt ? price : (price + price * aliquota / Decimal(100)).rounded(2);
    updateWhere(table, {{column, price.toVariant()}, {QStringLiteral("COSTO_CON_IVA"), withVat.toVariant()}}, row);
    m_priceWrites << PriceWrite{table, {{column, price.toVariant()}, {QStringLiteral("COSTO_CON_IVA"), withVat.toVariant()}},
                                id, column, stored};
}

// Deletes one line of this document and writes the totals again, in the same order as storeLine():
// write, reload, totals. The description is looked up first because the message at the end needs
// it when the row is already gone.
void DocumentEntryLogic::deleteLine(qint64 id) {
    QString descr;
    for (const DocumentLine& l : m_lines)
        if (l.id == id)
            descr = l.descrizione;
    if (id <= 0)
        return;
    begin();
    UnitOfWork::Savepoint sp(*m_unit);
    try {
        deleteWhere(kTable, Where().eq(QStringLiteral("ID"), id).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno),
                    Rows::One);
        reload();
        writeTotals();
    } catch (...) {
        // As when storing, the lines are read again after the undo, and the failure goes on to the
        // caller.
        sp.undo();
        reload();
        throw;
    }
    lbInsMod = QStringLiteral("ELIMINATO ") + descr;
}

// Loads a stored line into the entry fields without writing anything. An id that is not among the
// loaded lines changes nothing. Besides the fields it sets `currentLine`, the guarded unit and
// `m_copied`, on which prefill(), setUm() and storeLine() later rely.
void DocumentEntryLogic::copyLine(qint64 id) {
    const DocumentLine* found = nullptr;
    for (const DocumentLine& l : m_lines)
        if (l.id == id)
            found = &l;
    if (!found)
        return;
    // Taken by value, because a pointer into `m_lines` holds only as long as the list does not
    // change.
    const DocumentLine l = *found;
    currentLine = id;
    // While this is false resetLine() returns at once, so nothing can empty the fields half
    // filled. It must be true again at the end, or the line would not be cleared after storing.
    fgBlankProd = false;
    line.iva = exemptions().contains(l.esenzione.trimmed()) ? l.esenzione.trimmed()
                                                            : selectByValue(ivaChoices(), rateText(l.aliquota.toVariant()));
    line.um = l.um.trimmed();
    line.operatore = l.operatore;
    line.fito = line.ferti = line.articolo = line.tipoLavo = 0;
    line.magazzino = l.azione.trimmed() != QLatin1String(kNonMovimenta);
    // With a type that is none of these four the kind stays as it was and all ids are 0, so
    // storing reports the product as missing.
    if (l.tipoArt == QLatin1String("FITO")) {
        line.kind = LineKind::Fito;
        line.fito = l.fito;
        // For a plant protection product the document type decides about stock, in place of the
        // stored action read just above.
        line.magazzino = m_h.tipoDoc.contains(QLatin1String("DDT"));
    } else if (l.tipoArt == QLatin1String("FERTI")) {
        line.kind = LineKind::Ferti;
        line.ferti = l.ferti;
    } else if (l.tipoArt == QLatin1String("ARTI")) {
        line.kind = LineKind::Articolo;
        line.articolo = l.articolo;
    } else if (l.tipoArt == QLatin1String("LAVO")) {
        line.kind = LineKind::Lavoro;
        line.tipoLavo = l.tipoLavo;
    }
    if (l.prezzoPieno) {
        // The price the line was agreed at, before its discount.
        line.sconto = l.sconto.sign() > 0 ? l.sconto.toItalian(2, false) : QStringLiteral("0");
        line.prezzo = field(*l.prezzoPieno);
    } else if (l.sconto.sign() > 0) {
        // A line stored before its agreed price was kept: rebuilt from the
        // discounted one.
        line.sconto = l.sconto.toItalian(2, false);
        // A discounted price of 9,00 with a discount of 10 gives 9,00 × 100 / 90 = 10,0000.
        line.prezzo = ftosNdec(l.prezzo * Decimal(100) / (Decimal(100) - l.sconto), 4);
    } else {
        line.sconto = QStringLiteral("0");
        line.prezzo = field(l.prezzo);
    }
    // Shown as stored and not recomputed, so that an imported amount stays visible even where
    // price times quantity would give another.
    line.prezzoScontato = field(l.prezzo);
    line.qta = field(l.quantita);
    line.importo = field(l.importo);
    // Must follow the fields above, since it keeps their texts for the comparison in storeLine().
    // The tax is kept only for a line whose note marks it as imported.
    m_copied = CopiedMoney{id,      line.prezzo, line.qta, line.sconto, l.prezzo, l.importo, l.prezzoPieno, line.iva,
                           l.note.trimmed() == kDaXml ? std::optional<Decimal>(l.imposta) : std::nullopt};
    line.attrezzatura = l.attrezzatura;
    attrezzaturaVisible = l.attrezzatura > 0;
    line.descrArticolo.clear();
    line.descrLavoro.clear();
    // The description goes into the field of its kind, which storeLine() prefers to the master
    // name, so a text changed by hand survives the copy.
    if (!l.descrizione.isEmpty()) {
        if (line.kind == LineKind::Lavoro)
            line.descrLavoro = l.descrizione;
        else
            line.descrArticolo = l.descrizione;
    }
    line.note = l.note;
    // The copied unit becomes the guarded one, so setUm() refuses another unit until a product is
    // chosen anew.
    umIN = line.um;
    fgBlankProd = true;
}

} // namespace orv::accounting
