/*
 * Keeps supplier orders as rows of DOCUMENTI_GEST, one row per ordered product, with the header
 * fields and the document totals repeated on the rows. open() comes first, because it sets the
 * internal number by which the later reads and writes find the order. Saving or deleting a line,
 * updating the header and deleting the document each write at once in a unit of their own and
 * report database errors through Prompter. Lines and totals are read back from the table whenever
 * they are needed, not held in memory. A new order carries a provisional number with a leading
 * minus until close() replaces it, after which the object refuses further writes.
 */
#include "products/orders/OrdineFitoFertiLogic.h"

#include "base/Clock.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDialog>
#include <QSqlQuery>

namespace orv::products {

namespace {

// The SQL texts written out by hand below repeat this table name literally, so changing the
// constant alone does not move the whole class to another table.
const QString kTable = QStringLiteral("DOCUMENTI_GEST");

// The lines of one order of the account: the type and the internal number
// always go together, so no write reaches another document.
Where orderRows(const QString& nDocInterno) {
    return Where().eq(QStringLiteral("TIPO_DOC"), kTipoOrdine).eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno);
}

// The keys must match the placeholders :ACCOUNT, :T and :N in the queries of open(), close() and
// lines().
QVariantMap orderBinds(const QString& nDocInterno) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()},
            {QStringLiteral("T"), kTipoOrdine},
            {QStringLiteral("N"), nDocInterno}};
}

// An unset choice becomes an empty QVariant and not 0, so it cannot be mistaken for a record with
// id 0. open() does the reverse and turns NULL back into an unset optional.
QVariant optionalValue(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// Derived from the order date, so whoever writes DATA_DOC must write RIFERIMENTO and ANNO with it,
// as saveLine and updateHeader do.
QString riferimento(const QDate& d) { return QStringLiteral("ORDFOR ") + d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

OrdineFitoFertiLogic::OrdineFitoFertiLogic() = default;
// Destroying the object does not number the order; that happens only when close() is called.
OrdineFitoFertiLogic::~OrdineFitoFertiLogic() = default;

// Only "MODIFICA" loads a stored order, and it returns false when no row has that internal number.
// Any other mode starts a new order and ignores nDocInt.
bool OrdineFitoFertiLogic::open(const QString& stato, const QString& nDocInt) {
    frmSTATO = stato;
    lbInsMod = QStringLiteral(".....");
    // Both flags and the header are reset here, so one object can open another order after closing
    // the first.
    m_closed = false;
    m_open = true;
    header = OrderHeader{};
    if (stato == QLatin1String("MODIFICA")) {
        nDocInterno = nDocInt.trimmed();
        // The header is repeated on the rows of the order, so one row is enough; ordering by ID
        // makes it the same row at each opening.
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 AZIENDA, CLI_FOR, PAGAMENTO, DATA_DOC, NUMERO_DOC, OPERATORE, NOTE "
                           "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :T AND NUMERO_DOC_INTERNO = :N "
                           "ORDER BY ID"),
            orderBinds(nDocInterno));
        if (!q.next())
            return false;
        // toLongLong() turns NULL into 0, so NULL is tested first to keep "not chosen" apart from
        // an id.
        auto id = [&](int c) { return q.value(c).isNull() ? std::optional<qint64>() : q.value(c).toLongLong(); };
        header.azienda = id(0);
        header.fornitore = id(1);
        header.pagamento = id(2);
        header.data = q.value(3).toDate();
        // This may still be a provisional negative number, if the order was never closed properly;
        // close() then assigns the real one.
        nDoc = q.value(4).toString();
        header.operatore = id(5);
        header.note = q.value(6).toString();
        if (header.operatore) {
            // The licence is not stored with the order. It is read again from the operator's
            // record, so an old order shows the licence as it stands now. An invalid date becomes
            // empty text, which missingItems counts as missing.
            const Licence l = licence(*header.operatore);
            header.numPatentino = l.numero;
            header.dataPatentino = l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }
        return true;
    }
    // Nothing is written yet: the order first appears in the table when saveLine inserts a line.
    nDocInterno = QString::number(getUniqueID());
    // With a unique id of 1234 the provisional number is "-1234", stored as -1234. close()
    // recognises it because it is not above zero, and print() by its dash.
    nDoc = QStringLiteral("-") + nDocInterno;
    header.data = Clock::today();
    return true;
}

// Guards every method that changes rows: it is false before open() and again once close() has
// succeeded.
bool OrdineFitoFertiLogic::writable() const { return m_open && !m_closed; }

// Collects the captions of what is missing, in the order the user will read them; an empty list
// means the line may go on to the further checks of saveLine. The price is not among them, since a
// line may be ordered without one.
QStringList OrdineFitoFertiLogic::missingItems(const OrderHeader& h, const OrderLineInput& l) const {
    QStringList m;
    if (!h.azienda)
        m << QStringLiteral("- Azienda");
    if (h.tipoDoc.trimmed().isEmpty())
        m << QStringLiteral("- Tipo Documento");
    if (!h.fornitore)
        m << QStringLiteral("- Fornitore");
    if (nDoc.trimmed().isEmpty())
        m << QStringLiteral("- Numero Documento");
    const QString q = l.qta.trimmed();
    // A quantity whose value is zero counts as missing, however it is typed.
    if (q.isEmpty() || q == QLatin1String("0") || stoDecimal(q).isZero())
        m << QStringLiteral("- Quantità da Ordinare");
    // The operator and the licence are required if the line being typed is a FITO one, or if any
    // stored line is. Adding a fertilizer to an order that already has a FITO line therefore still
    // needs them. hasFitoLine() queries the table, and is skipped when the typed line already
    // decides.
    if (l.fito || hasFitoLine()) {
        if (!h.operatore)
            m << QStringLiteral("- Operatore");
        if (h.numPatentino.trimmed().isEmpty())
            m << QStringLiteral("- Numero Patentino");
        if (h.dataPatentino.trimmed().isEmpty())
            m << QStringLiteral("- Data Rilascio Patentino");
    }
    // This item has to stay last, because missingText puts no line break after it.
    if (!l.fito && !l.ferti)
        m << QStringLiteral("- Prodotto (Fitofarmaco o Fertilizzante)");
    return m;
}

// Each item gets a line break except the product one. "- Azienda" and "- Prodotto (Fitofarmaco o
// Fertilizzante)" give the heading, one line for the company and a last line without a trailing
// break.
QString OrdineFitoFertiLogic::missingText(const QStringList& items) {
    QString t = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n");
    for (const QString& i : items)
        t += i + (i.startsWith(QLatin1String("- Prodotto")) ? QString() : QStringLiteral("\r\n"));
    return t;
}

namespace {

// The decimals the line's quantity and price columns keep.
int lineDecimals(bool quantity) {
    // The scale comes from the database column; a negative answer means it is not known, and the
    // LineMoney constants take its place.
    const int d = columnDecimals(ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"),
                                           quantity ? QStringLiteral("QUANTITA_ART") : QStringLiteral("PREZZO_ART")});
    return d >= 0 ? d : quantity ? LineMoney::kQuantityDecimals : LineMoney::kPriceDecimals;
}
QString lineCaption(bool quantity) { return quantity ? QStringLiteral("Quantità") : QStringLiteral("Prezzo UM"); }

} // namespace

// Gives the amount to show while the line is typed, computed by the same LineMoney routine that
// saveLine stores from. The true passed to amountRefusal only chooses a caption, and that text is
// discarded here.
QString OrdineFitoFertiLogic::lineAmountText(const QString& qta, const QString& prezzo) {
    // An amount no document keeps is not shown as a figure (it would be the
    // figure its computation was cut at).
    if (!amountRefusal(qta, prezzo, true).isEmpty())
        return {};
    return ftos(LineMoney::priced(stoDecimal(prezzo), stoDecimal(qta)).amount());
}

// Returns the reason why quantity times price cannot be kept, or empty text when it can.
// quantityTyped does not change the computation, only which field the message names.
QString OrdineFitoFertiLogic::amountRefusal(const QString& qta, const QString& prezzo, bool quantityTyped) {
    // With one of the two fields still empty there is no amount to judge, so nothing is refused.
    if (qta.trimmed().isEmpty() || prezzo.trimmed().isEmpty())
        return {};
    const Decimal amount = LineMoney::priced(stoDecimal(prezzo), stoDecimal(qta)).amount();
    const QString caption = lineCaption(quantityTyped);
    const QString no = overlargeFigure(caption, amount);
    // The general limit is tried first and the limit of the IMPORTO_ART column only if that one
    // passes, so at most one message comes back.
    return no.isEmpty() ? figureBeyondColumn(caption, amount, ColumnRef{DbRole::Main, kTable, QStringLiteral("IMPORTO_ART")})
                        : no;
}

// Inserts or updates the row of one product. An order holds one row per product, so saving a
// product again replaces its figures: 10 followed by 5 leaves 5, not 15. All checks come before
// the first write, and each failed check shows its message, except on an order that is not
// writable, which returns false silently.
bool OrdineFitoFertiLogic::saveLine(const OrderHeader& h, const OrderLineInput& l) {
    if (!writable())
        return false;
    const QStringList missing = missingItems(h, l);
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return false;
    }
    const bool fito = l.fito.has_value();
    // missingItems has already refused a line with neither product, so ferti has a value whenever
    // fito is unset. If both are set, fito wins.
    const qint64 id = fito ? *l.fito : *l.ferti;
    const std::optional<ItemInfo> info = itemInfo(fito, id);
    if (!info) {
        Prompter::instance().message(QStringLiteral("Prodotto non trovato."), Prompter::Kind::Error);
        return false;
    }
    // The rate is needed below to compute the tax columns. Only an absent rate is refused; a rate
    // of zero is a value and passes.
    if (!info->aliva) {
        Prompter::instance().message(
            QStringLiteral("Il prodotto scelto non ha l'aliquota IVA.\r\nIndicarla nella sua scheda prima di ordinarlo."),
            Prompter::Kind::Error);
        return false;
    }
    // okP starts true because an empty price is never parsed and counts as the default Decimal;
    // the quantity must always parse.
    bool okQ = false, okP = true;
    const Decimal qta = stoDecimal(l.qta, &okQ);
    const Decimal prezzo = l.prezzo.trimmed().isEmpty() ? Decimal() : stoDecimal(l.prezzo, &okP);
    if (!okQ || !okP) {
        Prompter::instance().message(QStringLiteral("Quantità o Prezzo NON VALIDI."), Prompter::Kind::Error);
        return false;
    }
    // Figures given with more decimals than their columns keep, too large
    // for the document, or a note too long, are refused: nothing written.
    const LineMoney money = LineMoney::priced(prezzo, qta);
    // Each check runs only while nothing has been refused, so the user gets the first problem
    // alone. The decimals are judged on the typed text, not on the parsed figure.
    QString refused = unstorableFigure(lineCaption(true), l.qta, lineDecimals(true));
    if (refused.isEmpty())
        refused = unstorableFigure(lineCaption(false), l.prezzo, lineDecimals(false));
    if (refused.isEmpty())
        refused = overlargeFigure(QStringLiteral("Importo"), money.amount());
    if (refused.isEmpty())
        refused = overlongForColumn(QStringLiteral("NOTE DOCUMENTO"), h.note.trimmed(),
                                    ColumnRef{DbRole::Main, kTable, QStringLiteral("NOTE")});
    if (refused.isEmpty())
        refused = overlongForColumn(QStringLiteral("UM"), l.um.trimmed(), ColumnRef{DbRole::Main, kTable, QStringLiteral("UM")});
    if (!refused.isEmpty()) {
        Prompter::instance().message(refused, Prompter::Kind::Warning);
        return false;
    }
    const QString productColumn = fito ? QStringLiteral("FITO") : QStringLiteral("FERTI");
    // The header fields are written with the line, but only on this product's row; updateHeader is
    // what spreads a changed header over all rows of the order.
    QVariantMap v{{QStringLiteral("AZIENDA"), optionalValue(h.azienda)},
                  {QStringLiteral("CLI_FOR"), optionalValue(h.fornitore)},
                  {QStringLiteral("PAGAMENTO"), optionalValue(h.pagamento)},
                  {QStringLiteral("OPERATORE"), optionalValue(h.operatore)},
                  {QStringLiteral("ANNO"), h.data.year()},
                  {QStringLiteral("DATA_DOC"), h.data},
                  {QStringLiteral("RIFERIMENTO"), riferimento(h.data)},
                  {QStringLiteral("CAUSALE"), kCausaleOrdine},
                  {QStringLiteral("UM"), l.um.trimmed()},
                  {QStringLiteral("AZIONE"), QStringLiteral("NON MOVIMENTA")}};
    // The line's money, made once by the one routine of a line's money: the
    // agreed price, the amount to the cent, its tax from it.
    v.insert(money.columns(*info->aliva));
    // An empty note is left out of the columns, so updating a line keeps the note already stored
    // on it.
    if (!h.note.trimmed().isEmpty())
        v.insert(QStringLiteral("NOTE"), h.note.trimmed());
    try {
        runInUnit([&] {
            // Adding the product to the order's own conditions narrows the match to its single
            // line. The test for existence and the write that depends on it run in the same unit.
            const Where line = orderRows(nDocInterno).eq(productColumn, id);
            const bool exists = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), kTable, line).sign() > 0;
            if (exists) {
                Assignments set;
                for (auto it = v.cbegin(); it != v.cend(); ++it)
                    set << qMakePair(it.key(), it.value());
                updateWhere(kTable, set, line);
            } else {
                // The identifying columns are added only for an insert; an update finds its row by
                // them and leaves them alone.
                v.insert(QStringLiteral("ACCOUNT"), accountUtente());
                v.insert(QStringLiteral("TIPO_DOC"), kTipoOrdine);
                v.insert(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno);
                // Takes whatever number the order has now, so a line added to an order already
                // numbered gets the real number and one added to a new order gets the provisional
                // one.
                v.insert(QStringLiteral("NUMERO_DOC"), nDoc.toLongLong());
                v.insert(productColumn, id);
                // The map's keys serve both as column names and as placeholders: ANNO and UM would
                // give "(ANNO, UM) VALUES (:ANNO, :UM)". A key in v must therefore be a real
                // column name.
                const QStringList cols = v.keys();
                MDBData().write(DbRole::Main,
                                QStringLiteral("INSERT INTO DOCUMENTI_GEST (") + cols.join(QStringLiteral(", ")) +
                                    QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                                v);
            }
            // Must follow the write, so that the sums include this line, and stay inside the unit,
            // so that line and totals are stored together.
            writeTotals();
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The name is read only for the status text, once the line is stored.
    const QString nome = getFieldsWhere(QStringLiteral("DESCRIZIONE"),
                                        fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI"),
                                        Where().eq(QStringLiteral("ID"), id));
    lbInsMod = (frmSTATO == QLatin1String("MODIFICA") ? QStringLiteral("Ultima MODIFICA ")
                                                      : QStringLiteral("Ultimo INSERIMENTO ")) +
               nome;
    return true;
}

// Writes the same three totals on every row of the order. Call it inside the unit of the change,
// after the lines have changed; with no line left it has no row to update.
void OrdineFitoFertiLogic::writeTotals() {
    const OrderTotals t = totals();
    updateWhere(kTable,
                {{QStringLiteral("TOTALE_IMPONIBILE_DOC"), t.importo.toVariant()},
                 {QStringLiteral("TOTALE_IMPOSTA_DOC"), t.imposta.toVariant()},
                 {QStringLiteral("TOTALE_DOCUMENTO"), t.totale.toVariant()}},
                orderRows(nDocInterno));
}

// Stores the header on all rows of the order. An incomplete header or an order without lines
// returns false without a message; only a note that is too long or a database error is shown.
bool OrdineFitoFertiLogic::updateHeader(const OrderHeader& h) {
    if (!writable())
        return false;
    // The header's own checks, silently.
    if (!h.azienda || h.tipoDoc.trimmed().isEmpty() || !h.fornitore || nDoc.trimmed().isEmpty())
        return false;
    if (hasFitoLine() && (!h.operatore || h.numPatentino.trimmed().isEmpty() || h.dataPatentino.trimmed().isEmpty()))
        return false;
    // The header has no row of its own, so without a line there is nowhere to store it; the first
    // saveLine will write it.
    if (lines().isEmpty())
        return false;
    // Company and supplier can be dereferenced because the checks above returned when either was
    // unset; operator and payment may still be empty and go in as NULL.
    Assignments set{{QStringLiteral("AZIENDA"), *h.azienda},
                    {QStringLiteral("CLI_FOR"), *h.fornitore},
                    {QStringLiteral("OPERATORE"), optionalValue(h.operatore)},
                    {QStringLiteral("DATA_DOC"), h.data},
                    {QStringLiteral("ANNO"), h.data.year()},
                    {QStringLiteral("RIFERIMENTO"), riferimento(h.data)},
                    {QStringLiteral("PAGAMENTO"), optionalValue(h.pagamento)}};
    if (const QString no = overlongForColumn(QStringLiteral("NOTE DOCUMENTO"), h.note.trimmed(),
                                             ColumnRef{DbRole::Main, kTable, QStringLiteral("NOTE")});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    if (!h.note.trimmed().isEmpty())
        set << qMakePair(QStringLiteral("NOTE"), QVariant(h.note.trimmed()));
    try {
        runInUnit([&] { updateWhere(kTable, set, orderRows(nDocInterno)); });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Asks for no confirmation. Deleting the last line leaves no row of the order, but the object
// keeps its numbers, so a later saveLine can start the order again under them.
void OrdineFitoFertiLogic::deleteLine(bool fito, qint64 idProdotto) {
    if (!writable())
        return;
    try {
        runInUnit([&] {
            deleteWhere(kTable,
                        orderRows(nDocInterno).eq(fito ? QStringLiteral("FITO") : QStringLiteral("FERTI"), idProdotto));
            writeTotals();
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// The supplier and company names serve only the question; the rows to delete are found by the
// internal number. Returns false if the user declines or the deletion fails. A later close() finds
// no row and takes no number.
bool OrdineFitoFertiLogic::deleteDocument(const OrderHeader& h, const QString& fornitore, const QString& azienda) {
    if (!writable())
        return false;
    const QString q = QStringLiteral("Sei SICURO di voler cancellare\r\nTUTTE le MOVIMENTAZIONI di\r\nTipo Documento  ") +
                      h.tipoDoc + QStringLiteral("\r\nNumero  ") + nDoc + QStringLiteral("\r\nData  ") +
                      h.data.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\nCli - For  ") + fornitore +
                      QStringLiteral("\r\ndell'Azienda ") + azienda + QStringLiteral(" ?");
    if (!Prompter::instance().question(q))
        return false;
    try {
        runInUnit([&] { deleteWhere(kTable, orderRows(nDocInterno)); });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Hands the printing to the opener registered for it, and says so when none is registered. Returns
// true only if that opener answers QDialog::Accepted.
bool OrdineFitoFertiLogic::print(QWidget* owner) const {
    const QString id = QString::fromLatin1(openers::kPrintDocGest);
    if (!AreaRegistry::current().hasOpener(id)) {
        Prompter::instance().message(QStringLiteral("La stampa dei documenti non è disponibile."));
        return false;
    }
    OpenRequest r;
    r.owner = owner;
    // "verifica" is true while the number still has its dash, that is, while it is provisional.
    r.args = {{QStringLiteral("nDocInterno"), nDocInterno},
              {QStringLiteral("anteprima"), true},
              {QStringLiteral("verifica"), nDoc.contains(QLatin1Char('-'))}};
    return AreaRegistry::current().open(id, r) == QDialog::Accepted;
}

// Database errors leave this method as exceptions, unlike in the methods above. m_closed is then
// still false, so the order stays writable and close() can be called again.
void OrdineFitoFertiLogic::close() {
    if (m_closed || !m_open)
        return;
    // Whatever the mode, an order whose lines still carry the provisional
    // number takes its number here: a new order, and one whose program
    // stopped after its first saved action and that was opened again.
    // The number comes from the locked numbering of the documents, inside
    // the unit that writes it, so two programs closing orders of one
    // company and year at once never take the same one; the one that finds
    // the sequence taken starts again in a fresh unit.
    const QString id = QString::fromLatin1(openers::kNextDocNumber);
    // A conflict on the tenth attempt is passed on to the caller instead of being tried again.
    constexpr int kAttempts = 10;
    int taken = 0;
    for (int attempt = 1;; ++attempt) {
        try {
            // Reset at each attempt, because a unit can fail after setting it; only a number whose
            // unit was completed may reach nDoc.
            taken = 0;
            runInUnit([&] {
                // The lowest number comes first, so one provisional row is enough to have the
                // order numbered. With rows at -1234 and 57, -1234 is read and all rows take the
                // new number.
                QSqlQuery q = MDBData().read(
                    DbRole::Main,
                    QStringLiteral("SELECT FIRST 1 AZIENDA, DATA_DOC, NUMERO_DOC FROM DOCUMENTI_GEST "
                                   "WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :T AND NUMERO_DOC_INTERNO = :N "
                                   "ORDER BY NUMERO_DOC"),
                    orderBinds(nDocInterno));
                if (!q.next() || q.value(2).toLongLong() > 0)
                    return;   // no line stored, or numbered already
                OpenRequest r;
                r.args = {{QStringLiteral("tipoDoc"), kTipoOrdine},
                          {QStringLiteral("sessionale"), QString()},
                          {QStringLiteral("azienda"), q.value(0).toLongLong()},
                          {QStringLiteral("dataDoc"), q.value(1).toDate()},
                          {QStringLiteral("blocca"), true}};
                // The values needed are already in r, so the read is ended before the numbering
                // and the update run their own statements.
                q.finish();
                // Here the opener's result is the document number itself, not a dialog code. Zero
                // or less, or no opener at all, throws, so the order is not closed without a
                // number.
                const int number = AreaRegistry::current().hasOpener(id) ? AreaRegistry::current().open(id, r) : 0;
                if (number <= 0)
                    throw DbError(QStringLiteral("numero dell'ordine non disponibile"));
                updateWhere(kTable, {{QStringLiteral("NUMERO_DOC"), number}}, orderRows(nDocInterno));
                taken = number;
            });
            break;
        } catch (const RowConflict&) {
            if (attempt >= kAttempts)
                throw;
        }
    }
    // Stays 0 when there was no line or the order already had its number; nDoc then keeps its
    // value.
    if (taken > 0)
        nDoc = QString::number(taken);
    m_closed = true;
}

// Reads the stored lines in order of ID. The outer joins keep a line whose product is no longer
// found, with an empty name. Values are taken by position, so the column list and the indexes
// below must change together.
QList<OrderLine> OrdineFitoFertiLogic::lines() const {
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT D.FITO, D.FERTI, COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE), D.UM, D.QUANTITA_ART, "
                       "D.PREZZO_ART, D.IMPORTO_ART, D.IMPOSTA_ART, D.IMPORTO_E_IMPOSTA_ART, D.ALIQUOTA_IVA_ART, "
                       "D.TIPO_ESENZIONE_IVA FROM DOCUMENTI_GEST D "
                       "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = D.ACCOUNT "
                       "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = D.ACCOUNT "
                       "WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC = :T AND D.NUMERO_DOC_INTERNO = :N ORDER BY D.ID"),
        orderBinds(nDocInterno));
    QList<OrderLine> out;
    while (q.next()) {
        OrderLine l;
        l.fito = !q.value(0).isNull();
        // A filled FITO column decides the kind of the line; otherwise the id is taken from FERTI.
        l.idProdotto = l.fito ? q.value(0).toLongLong() : q.value(1).toLongLong();
        l.nome = q.value(2).toString();
        l.um = q.value(3).toString();
        l.qta = db::figureFor(q, 4);
        l.prezzo = db::figureFor(q, 5);
        l.importo = db::figureFor(q, 6);
        l.imposta = db::figureFor(q, 7);
        l.totale = db::figureFor(q, 8);
        l.aliquota = db::figureFor(q, 9);
        l.esenzione = q.value(10).toString();
        out << l;
    }
    return out;
}

OrderTotals OrdineFitoFertiLogic::totals() const {
    // The VAT by rate from the stored amounts, the total taxable plus VAT.
    OrderTotals t;
    DocumentMoney money;
    // The tax stored on each line is not summed: DocumentMoney gets the amount, rate and exemption
    // and works out the tax itself. An order without lines gives a count of zero.
    for (const OrderLine& l : lines()) {
        ++t.count;
        money.add(l.importo, l.aliquota, l.esenzione);
    }
    t.importo = money.taxable();
    t.imposta = money.tax();
    t.totale = money.total();
    return t;
}

// Reads all lines of the order from the table at each call, so it sees only what is stored, not
// the line being typed.
bool OrdineFitoFertiLogic::hasFitoLine() const {
    for (const OrderLine& l : lines())
        if (l.fito)
            return true;
    return false;
}

// Lists the operators of a company who may be chosen for an order of the given day. The licence
// must expire after that day, so one expiring on the day itself is left out, while the end of
// employment is compared with today.
QStringList OrdineFitoFertiLogic::operatori(qint64 azienda, const QDate& day) {
    // The empty first entry lets the user choose no operator, which is allowed while the order has
    // no FITO line.
    QStringList out{QString()};
    const ListSource src = ListSource(QStringLiteral("OPERATORI"))
                               .columns(QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COGNOME"))
                               .where(Where()
                                          .gt(QStringLiteral("DATA_SCAD_PAT_FITO"), day)
                                          .eq(QStringLiteral("AZIENDA"), azienda)
                                          .nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), Clock::today()))
                               .orderBy(QStringLiteral("COGNOME, NOME"));
    // The padded id stands before the dash, followed by name and surname, although the list is
    // sorted by surname first.
    for (const QVariantList& r : src.rows())
        out << padId(r.value(0)) + QLatin1Char('-') + r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString();
    return out;
}

// An unknown operator gives an empty number and an invalid date, not an error; saving a FITO line
// is then refused for the missing licence.
OrdineFitoFertiLogic::Licence OrdineFitoFertiLogic::licence(qint64 operatore) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT N_PATENTINO_FITO, DATA_PATENTINO_FITO FROM OPERATORI "
                                                "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), operatore}});
    Licence l;
    if (q.next()) {
        l.numero = q.value(0).toString();
        l.data = q.value(1).toDate();
    }
    return l;
}

// No result means the product does not exist, while a product without a rate comes back with aliva
// unset; saveLine has a different message for each case. Both queries return unit, cost and rate
// in the same order, so the code after them serves both tables.
std::optional<OrdineFitoFertiLogic::ItemInfo> OrdineFitoFertiLogic::itemInfo(bool fito, qint64 id) {
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        fito ? QStringLiteral("SELECT UM_FITO, COSTO, ALIVA FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
             : QStringLiteral("SELECT UM, COSTO, ALIVA FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    if (!q.next())
        return std::nullopt;
    ItemInfo i;
    i.um = q.value(0).toString().trimmed();
    // A blank unit is returned as the text "0", so the unit handed out here is never empty.
    if (i.um.isEmpty())
        i.um = QStringLiteral("0");
    i.costo = db::figureFor(q, 1);
    if (!q.value(2).isNull())
        i.aliva = db::figureFor(q, 2);
    return i;
}

std::optional<qint64> OrdineFitoFertiLogic::pagamentoFornitore(qint64 fornitore) {
    const QVariant v = MDBData().scalar(DbRole::Main,
                                        QStringLiteral("SELECT PAGAMENTO FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), fornitore}});
    // A supplier not found and a supplier without a payment both end as no payment.
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// Returns all rows that MOVI_PROD_APPO holds for the account; the current order plays no part in
// the choice.
QList<Proposal> OrdineFitoFertiLogic::proposte() {
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT PRODOTTO, FERTILIZZANTE, NOME_AZIENDA, UM, NOTE, COSTO_CONFEZIONE, QTA_PRODOTTO, "
                       "CONFEZIONE_DA, COSTO_UM FROM MOVI_PROD_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<Proposal> out;
    while (q.next()) {
        Proposal p;
        // NULL leaves the id unset, so a proposal shows by which of the two ids is filled whether
        // it is a product or a fertilizer.
        if (!q.value(0).isNull())
            p.prodotto = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            p.fertilizzante = q.value(1).toLongLong();
        p.nome = q.value(2).toString();
        p.um = q.value(3).toString();
        p.note = q.value(4).toString();
        // These columns hold something other than their names say: COSTO_CONFEZIONE is read as the
        // stock, QTA_PRODOTTO as the quantity needed and CONFEZIONE_DA as the difference. Do not
        // rearrange them to fit the names.
        p.magazzino = db::figureFor(q, 5);
        p.necessaria = db::figureFor(q, 6);
        p.differenza = db::figureFor(q, 7);
        p.costoUm = db::figureFor(q, 8);
        out << p;
    }
    return out;
}

} // namespace orv::products
