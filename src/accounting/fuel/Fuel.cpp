/*
 * Holds the rules and the SQL of the farm-fuel allotments, apart from any widget. A save checks
 * the panel on one editor object, looks for an allotment with the same year, company and fuel, and
 * writes through a second object loaded from it; a grid edit writes a single column by id. Two
 * shared SQL fragments say which document lines count as bought and with which sign, so the totals
 * of the list and the documents behind them follow the same rule. Both writing functions tell
 * their own refusals and database errors through the prompter, while the reading ones let the
 * error reach the caller.
 */
#include "Fuel.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/Periods.h"
#include "base/Clock.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::accounting::fuel {

namespace {

const QString kTable = QStringLiteral("BENZINE");

// The lines that make up the bought quantity, on DOCUMENTI_GEST under alias
// D: a supplier's load of the fuel, or a supplier's credit note that takes
// it back out. Code constants only.
const char* const kBoughtLines =
    "D.ACCOUNT = :ACCOUNT AND D.ARTICOLO IN (910, 911, 912) AND "
    "((D.TIPO_DOC IN ('FATTURA FOR', 'DDT FOR', 'CARICO MAG') AND D.AZIONE = '+ CARICO') OR "
    "(D.TIPO_DOC = 'NOTA CREDITO FOR' AND D.AZIONE = '- SCARICO'))";
// Credit notes are turned negative so that a plain SUM nets them off: an invoice of 1000 and a
// credit note of 200 give 800. Like the condition above, it needs DOCUMENTI_GEST under alias D.
const char* const kSignedQty =
    "CASE WHEN D.TIPO_DOC = 'NOTA CREDITO FOR' THEN -D.QUANTITA_ART ELSE D.QUANTITA_ART END";

// One sentence for both ways a duplicate is met: the check editCell() makes beforehand, and the
// constraint's own refusal in tellError().
QString uniqueRefusal() {
    return QStringLiteral("Esiste già un'assegnazione per lo stesso Anno, Azienda e Prodotto.");
}

// Call it from a catch block around a write. Any exception is accepted: a DbError gives its own
// text, another its what() read as UTF-8.
void tellError(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString text = db ? db->text() : QString::fromUtf8(e.what());
    // The constraint is recognised by its name in the engine's message, so renaming it in the
    // database means changing it here, or users would see the raw error. It can still fire after a
    // clean check, when another user writes the same key in between.
    Prompter::instance().message(db && db->engineText().contains(QLatin1String("UNQ_BENZINE_AN_ART_AZ"))
                                     ? uniqueRefusal()
                                     : QStringLiteral("Errore ") + text,
                                 Prompter::Kind::Error);
}

// A whole year typed as text, or nullopt.
std::optional<int> yearOf(const QString& text) {
    bool ok = false;
    const int y = text.trimmed().toInt(&ok);
    // "2026" and " 2026 " pass; "20x", "2.026", "0" and "12000" do not. No century is added, so
    // "26" is the year 26. The limits also keep the year valid for the QDate values built in
    // documentsBinds().
    if (!ok || y < 1 || y > 9999)
        return std::nullopt;
    return y;
}

std::optional<Decimal> quantityOf(const QString& text) {
    bool ok = false;
    const Decimal d = stoDecimal(text, &ok);
    if (!ok)
        return std::nullopt;
    // Rounded here, so both the panel and the grid store at most two decimals.
    return d.rounded(2);
}

} // namespace

// The order is that of the product combo. The item numbers are repeated in kBoughtLines: a fuel
// added only here could be allotted, but its purchases would never be counted.
QList<FuelKind> fuelKinds() {
    return {{QStringLiteral("GASOLIO AGRICOLO"), 910},
            {QStringLiteral("GASOLIO AGR. SERRE"), 911},
            {QStringLiteral("BENZINA AGRICOLA"), 912}};
}

// Exact, case-sensitive match on the name: "BENZINA AGRICOLA" gives 912, while an empty or altered
// text gives 0.
int itemOfKind(const QString& name) {
    for (const FuelKind& k : fuelKinds())
        if (k.name == name)
            return k.item;
    return 0;
}

QString kindOfItem(int item) {
    for (const FuelKind& k : fuelKinds())
        if (k.item == item)
            return k.name;
    return {};
}

QStringList yearChoices() {
    return yearList(Clock::today(), kFuelYearsBack, kFuelYearsAhead);
}

// The five fields with a caption are those the panel marks with (*); the document number, its date
// and the note have none. Year and quantity are declared as text so that the object can hold them
// as typed, before they are parsed.
FuelLogic::FuelLogic() : TableEditorLogic(kTable, QStringLiteral("GEN_BENZINE_ID")) {
    addField(QStringLiteral("AZIENDA"), FieldType::Key, QStringLiteral("Azienda di Riferimento"));
    addField(QStringLiteral("ARTICOLO"), FieldType::Key, QStringLiteral("Prodotto"));
    addField(QStringLiteral("ANNO"), FieldType::Text, QStringLiteral("Anno di Riferimento"));
    addField(QStringLiteral("UM"), FieldType::Text, QStringLiteral("Unità di Misura"));
    addField(QStringLiteral("QTA_ASSEGNATA"), FieldType::Text, QStringLiteral("Quantità Assegnata"));
    addField(QStringLiteral("NUMERO_DOC"), FieldType::Text);
    addField(QStringLiteral("DATA_DOC"), FieldType::Date);
    addField(QStringLiteral("NOTE"), FieldType::Text);
}

// Checks run from the general to the particular: missing fields, year, quantity, length of the
// note. Each one stops with its own message before the database is written, so the user sees the
// first problem only, except for missing fields, which are listed together.
std::optional<qint64> saveAllotment(const FuelPanel& p) {
    Prompter& prompter = Prompter::instance();
    FuelLogic logic;
    // The declaration lists what is missing, in the panel's order; the year
    // and the quantity are checked as typed once they are there.
    logic.load();
    // This first object serves the check alone and is never saved; the row to write is loaded into
    // another one below.
    logic.setValue(QStringLiteral("AZIENDA"), p.azienda);
    logic.setValue(QStringLiteral("ARTICOLO"), itemOfKind(p.prodotto));
    logic.setValue(QStringLiteral("ANNO"), p.anno);
    logic.setValue(QStringLiteral("UM"), p.um);
    logic.setValue(QStringLiteral("QTA_ASSEGNATA"), p.qta);
    const QStringList missing = logic.missingItems();
    if (!missing.isEmpty()) {
        QString text = missingTitle() + QLatin1Char('\n');
        for (const QString& m : missing)
            text += QStringLiteral("- ") + m + QLatin1Char('\n');
        prompter.message(text, Prompter::Kind::Error);
        return std::nullopt;
    }
    const std::optional<int> year = yearOf(p.anno);
    if (!year) {
        prompter.message(badYearText(p.anno), Prompter::Kind::Error);
        return std::nullopt;
    }
    const std::optional<Decimal> qta = quantityOf(p.qta);
    if (!qta) {
        prompter.message(badQuantityText(p.qta), Prompter::Kind::Error);
        return std::nullopt;
    }
    // A note longer than its column is refused naming the field: nothing is written.
    if (const QString no = overlongForColumn(QStringLiteral("Note"), p.note.trimmed(),
                                             ColumnRef{DbRole::Main, kTable, QStringLiteral("NOTE")});
        !no.isEmpty()) {
        prompter.message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
        return std::nullopt;
    }
    try {
        // The key is looked up again at each save, because the panel carries no id. Changing the
        // year in the panel of an existing allotment therefore does not move it: it changes the
        // allotment of the new year, or creates one.
        const int item = itemOfKind(p.prodotto);
        // The allotment of the same year, company and fuel, when there is one.
        const QVariant existing = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT ID FROM BENZINE WHERE ACCOUNT = :ACCOUNT AND ANNO = :ANNO AND AZIENDA = :AZIENDA "
                           "AND ARTICOLO = :ARTICOLO"),
            {{QStringLiteral("ACCOUNT"), accountUtente()},
             {QStringLiteral("ANNO"), *year},
             {QStringLiteral("AZIENDA"), p.azienda},
             {QStringLiteral("ARTICOLO"), item}});
        FuelLogic row;
        // A null answer means no such allotment. It is passed on as a plain empty QVariant, since
        // a database null can still carry a type.
        row.load(existing.isNull() ? QVariant() : existing);
        const QString numero = p.numeroDoc.trimmed();
        row.setValue(QStringLiteral("AZIENDA"), p.azienda);
        row.setValue(QStringLiteral("ARTICOLO"), item);
        row.setValue(QStringLiteral("ANNO"), *year);
        row.setValue(QStringLiteral("UM"), p.um.trimmed());
        // Stored from the parsed Decimal, not from the typed text, so the Italian separators never
        // reach the column.
        row.setValue(QStringLiteral("QTA_ASSEGNATA"), qta->toString(2));
        // An empty number is written as null, which also clears one stored before.
        row.setValue(QStringLiteral("NUMERO_DOC"), numero.isEmpty() ? QVariant() : QVariant(numero));
        // The panel's date control always holds some date, today's after a reset. Without a number
        // that date means nothing, so the field is not touched.
        if (!numero.isEmpty())
            row.setValue(QStringLiteral("DATA_DOC"), p.dataDoc.isValid() ? QVariant(p.dataDoc) : QVariant());
        const QString note = p.note.trimmed();
        row.setValue(QStringLiteral("NOTE"), note.isEmpty() ? QVariant() : QVariant(note));
        QVariant id;
        // An exception inside the unit goes straight to the catch below, so saved() runs only once
        // the write has gone through.
        runInUnit([&] { id = row.save(); });
        row.saved(id);
        return id.toLongLong();
    } catch (const std::exception& e) {
        tellError(e);
        return std::nullopt;
    }
}

// The way back from a stored row to what the panel shows: the item number becomes its name again,
// and null columns become empty texts or an invalid date. Database errors are not caught here;
// BenzineTab::copiaBA() tells them.
std::optional<FuelPanel> panelOf(qint64 id) {
    FuelLogic logic;
    if (!logic.load(id))
        return std::nullopt;
    FuelPanel p;
    p.azienda = logic.value(QStringLiteral("AZIENDA")).toLongLong();
    p.prodotto = kindOfItem(logic.value(QStringLiteral("ARTICOLO")).toInt());
    p.numeroDoc = logic.value(QStringLiteral("NUMERO_DOC")).toString();
    p.dataDoc = logic.value(QStringLiteral("DATA_DOC")).toDate();
    p.anno = logic.value(QStringLiteral("ANNO")).toString();
    p.um = logic.value(QStringLiteral("UM")).toString();
    const QVariant q = logic.value(QStringLiteral("QTA_ASSEGNATA"));
    // Shown whole: a quantity past what the program computes with is
    // refused as typed when the copy is stored, never taken as 0.
    p.qta = db::figure(q).shown(2);
    p.note = logic.value(QStringLiteral("NOTE")).toString();
    return p;
}

bool isEditableField(const QString& field) {
    return field == QLatin1String("ANNO") || field == QLatin1String("UM") || field == QLatin1String("QTA_ASSEGNATA");
}

// The field name is used as a column name in the update, so it is checked against the three
// editable ones before anything else. Each branch then turns the text into the value to store, and
// a refused text returns before the database is reached.
bool editCell(qint64 id, const QString& field, const QString& text) {
    if (!isEditableField(field))
        return false;
    Prompter& prompter = Prompter::instance();
    QVariant value;
    if (field == QLatin1String("ANNO")) {
        const std::optional<int> year = yearOf(text);
        if (!year) {
            prompter.message(badYearText(text), Prompter::Kind::Error);
            return false;
        }
        value = *year;
    } else if (field == QLatin1String("QTA_ASSEGNATA")) {
        if (text.trimmed().isEmpty()) {
            // Unlike the panel, the grid lets the quantity be emptied. The list then counts it as
            // 0, so with 300 bought the remaining quantity is -300.
            value = QVariant();
        } else {
            const std::optional<Decimal> qta = quantityOf(text);
            if (!qta) {
                prompter.message(badQuantityText(text), Prompter::Kind::Error);
                return false;
            }
            value = qta->toString(2);
        }
    } else {
        const QString um = text.trimmed();
        value = um.isEmpty() ? QVariant() : QVariant(um);
    }
    try {
        // Only the year needs this check: it is the one editable field that belongs to the unique
        // key.
        if (field == QLatin1String("ANNO")) {
            // A second allotment of the same year, company and fuel: the
            // constraint would refuse it, said in the user's words.
            const QVariant other = DBData::instance().scalar(
                DbRole::Main,
                QStringLiteral("SELECT COUNT(*) FROM BENZINE B WHERE B.ACCOUNT = :ACCOUNT AND B.ANNO = :ANNO "
                               "AND B.ID <> :ID AND EXISTS (SELECT 1 FROM BENZINE S WHERE S.ACCOUNT = :ACCOUNT "
                               "AND S.ID = :ID AND S.AZIENDA = B.AZIENDA AND S.ARTICOLO = B.ARTICOLO)"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ANNO"), value}, {QStringLiteral("ID"), id}});
            // The query takes company and fuel from the edited row itself and leaves that row out
            // of the count, so typing the year it already has is not a duplicate.
            if (other.toInt() > 0) {
                prompter.message(uniqueRefusal(), Prompter::Kind::Error);
                return false;
            }
        }
        runInUnit([&] { updateKeyed(kTable, {{field, value}}, id); });
        return true;
    } catch (const std::exception& e) {
        tellError(e);
        return false;
    }
}

// The inner select adds up the bought lines by company, item and year of the document, and is
// joined to the allotment with the same three values. The left join keeps allotments with no
// purchases, and COALESCE counts them as 0. With 5000 allotted, 3000 invoiced and 200 credited,
// bought is 2800 and remaining 2200. Company and item are inner joins: an allotment whose company
// or item is not found for the account does not appear.
QString allotmentsSql() {
    return QStringLiteral(
               "SELECT B.ID, B.ACCOUNT, B.AZIENDA, AZ.NOME_BREVE AS NOME_AZ, AZ.COLORE AS COLORE_AZ, B.ARTICOLO, "
               "AR.DESCRIZIONE AS NOME_ART, B.UM, B.QTA_ASSEGNATA, B.ANNO, B.NUMERO_DOC, B.DATA_DOC, B.NOTE, "
               "COALESCE(T.QTA, 0) AS QTA_ACQUISTATA, "
               "COALESCE(B.QTA_ASSEGNATA, 0) - COALESCE(T.QTA, 0) AS QTA_RIMANENTE "
               "FROM BENZINE B "
               "JOIN AZIENDA AZ ON AZ.ID = B.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
               "JOIN ARTICOLI AR ON AR.ID = B.ARTICOLO AND AR.ACCOUNT = :ACCOUNT "
               "LEFT JOIN (SELECT D.AZIENDA, D.ARTICOLO, EXTRACT(YEAR FROM D.DATA_DOC) AS ANNO_DOC, "
               "SUM(%1) AS QTA FROM DOCUMENTI_GEST D WHERE %2 GROUP BY 1, 2, 3) T "
               "ON T.AZIENDA = B.AZIENDA AND T.ARTICOLO = B.ARTICOLO AND T.ANNO_DOC = B.ANNO "
               "WHERE B.ACCOUNT = :ACCOUNT ORDER BY B.ANNO DESC, AZ.NOME_BREVE, B.ARTICOLO, B.ID")
        .arg(QString::fromLatin1(kSignedQty), QString::fromLatin1(kBoughtLines));
}

// Uses the same two fragments as the list, so a line is counted there and shown here under one
// condition. The supplier is a left join: a stock load without one still appears, with an empty
// name.
QString documentsSql() {
    return QStringLiteral(
               "SELECT CF.NOME_BREVE, D.DATA_DOC, %1 AS QUANTITA_ART, D.NUMERO_DOC_INTERNO, D.TIPO_DOC, D.ID "
               "FROM DOCUMENTI_GEST D LEFT JOIN ANACLIFOR CF ON CF.ID = D.CLI_FOR AND CF.ACCOUNT = :ACCOUNT "
               "WHERE %2 AND D.ARTICOLO = :ARTICOLO AND D.AZIENDA = :AZIENDA "
               "AND D.DATA_DOC BETWEEN :DAL AND :AL ORDER BY D.DATA_DOC, D.ID")
        .arg(QString::fromLatin1(kSignedQty), QString::fromLatin1(kBoughtLines));
}

// The year becomes its first and last day, both included by BETWEEN, which matches the
// EXTRACT(YEAR ...) of the list. It must be a valid year: QDate has no year 0.
QVariantMap documentsBinds(qint64 item, int year, qint64 company) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()},
            {QStringLiteral("ARTICOLO"), item},
            {QStringLiteral("AZIENDA"), company},
            {QStringLiteral("DAL"), QDate(year, 1, 1)},
            {QStringLiteral("AL"), QDate(year, 12, 31)}};
}

QList<QVariantMap> documents(qint64 item, int year, qint64 company) {
    return DBData::instance().readRows(DbRole::Main, documentsSql(), documentsBinds(item, year, company));
}

QColor cellColour(const QString& field, const RowValues& row) {
    if (field == QLatin1String("NOME_AZ")) {
        const QColor c = colorFromName(row(QStringLiteral("COLORE_AZ")).toString());
        // A company whose colour name cannot be read, or is "clWindowText" in any letter case, is
        // written in white instead.
        return c.isValid() && row(QStringLiteral("COLORE_AZ")).toString().compare(QLatin1String("clWindowText"),
                                                                                  Qt::CaseInsensitive) != 0
                   ? c
                   : QColor(Qt::white);
    }
    if (field == QLatin1String("QTA_ASSEGNATA"))
        return QColor(Qt::darkGreen);
    if (field == QLatin1String("QTA_ACQUISTATA"))
        return QColor(Qt::red);
    // Exactly 0 counts as used up and is red, as is a negative figure when more was bought than
    // allotted.
    if (field == QLatin1String("QTA_RIMANENTE"))
        return db::figure(row(QStringLiteral("QTA_RIMANENTE"))).sign() > 0 ? QColor(Qt::darkGreen) : QColor(Qt::red);
    return {};
}

GridRule gridRule() { return fontColourRule(cellColour); }

} // namespace orv::accounting::fuel
