/*
 * Holds the rules of an item apart from its widgets: how panel values become a record, what
 * refuses a save or a deletion, the list's SQL and the list's colours. A save runs through
 * saveItem, which calls fillFrom, asks saveRefusal for the first objection and only then writes.
 * fillFrom leaves m_iva, m_um and m_figureRefusal behind for the later checks, so these checks
 * have a meaning only after it has run. Refusals travel as texts, an empty one meaning that there
 * is no objection. The list gets its stock from SQL built on the stock rule, but its value at cost
 * is computed in C++ with stockAtCost, which the save check uses too.
 */
#include "Items.h"

#include "toolkit/grids/GridValues.h"

#include "accounting/records/DocumentTypes.h"
#include "accounting/stock/StockRule.h"
#include "accounting/terms/PaymentTerms.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/ListFigures.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlRecord>

namespace orv::accounting::items {

namespace {

// A flag is stored as the text TRUE or as null, not as FALSE. The list's SQL compares with 'TRUE',
// so a null falls to the ELSE branch and reads NO.
QVariant flag(bool on) { return on ? QVariant(QStringLiteral("TRUE")) : QVariant(); }
// Text of nothing but spaces becomes null, so an emptied category or note is stored as absent and
// not as a blank string.
QVariant textOrNull(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); }
bool isTrue(const QVariant& v) { return v.toString() == QLatin1String("TRUE"); }

ColumnRef itemColumn(const QString& column) { return ColumnRef{DbRole::Main, QStringLiteral("ARTICOLI"), column}; }

// A stored figure as the panel shows it: at its column's decimals, whole
// when it is past what the program computes with (0 when none is stored).
QString figureText(const QVariant& v, const QString& column) {
    // A negative count means that the column's decimals are not known, and two are shown then.
    // fillFrom compares typed text with this very output, so a change of format here changes what
    // it sees as untouched.
    const int decimals = columnDecimals(itemColumn(column));
    const db::StoredFigure f = db::figure(v);
    return f.isNull() ? Decimal().toItalian(decimals >= 0 ? decimals : 2, false)
                      : f.shown(decimals >= 0 ? decimals : 2, false);
}

} // namespace

// The names used in refusals and by the tab's bindFigureToColumn calls. A column without a caption
// comes back under its own name.
QString itemFigureCaption(const QString& column) {
    if (column == QLatin1String("COSTO"))
        return QStringLiteral("Costo");
    if (column == QLatin1String("PREZZO"))
        return QStringLiteral("Prezzo");
    if (column == QLatin1String("GIACENZA_INIZIALE"))
        return QStringLiteral("Iniziale");
    return column;
}

// These texts are both the choices shown and the values stored in TIPO_ESENZIONE_IVA. If one is
// reworded, items stored with the old text are no longer recognised by panel().
QStringList exemptionKinds() {
    return {QStringLiteral("ESENTE"), QStringLiteral("NON SOGGETTO"), QStringLiteral("ESENTE ART 15"),
            QStringLiteral("ESENTE ART 74")};
}

QStringList ivaChoices() { return QStringList{QStringLiteral("04"), QStringLiteral("10"), QStringLiteral("22")} + exemptionKinds(); }

// The blank comes first so that an item without a unit has an entry to stand on;
// furtherMissingItems then asks for the unit on saving.
QStringList umChoices() {
    return {QString(),          QStringLiteral("KG"),  QStringLiteral("LT"), QStringLiteral("PZ"),
            QStringLiteral("ORE"), QStringLiteral("QTA"), QStringLiteral("BT"), QStringLiteral("QLI")};
}

// The names must be those of the ARTICOLI columns, since value and setValue address them by name.
// Rate and unit have no caption here; furtherMissingItems reports them when they are missing.
ItemLogic::ItemLogic() : TableEditorLogic(QStringLiteral("ARTICOLI"), QStringLiteral("GEN_ARTICOLI_ID")) {
    addField(QStringLiteral("CODICE"), FieldType::Text, QStringLiteral("Codice ART Azienda"));
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione ART Azienda"));
    addField(QStringLiteral("UM"), FieldType::Text);
    addField(QStringLiteral("PREZZO"), FieldType::Decimal, {}, QStringLiteral("0"));
    addField(QStringLiteral("COSTO"), FieldType::Decimal, {}, QStringLiteral("0"));
    addField(QStringLiteral("ALIQUOTA_IVA"), FieldType::Decimal);
    addField(QStringLiteral("TIPO_ESENZIONE_IVA"), FieldType::Text);
    addField(QStringLiteral("CATEGORIA"), FieldType::Text);
    addField(QStringLiteral("ABILITA_MAGAZZINO"), FieldType::Text, {}, QStringLiteral("TRUE"));
    addField(QStringLiteral("GIACENZA_INIZIALE"), FieldType::Decimal, {}, QStringLiteral("0"));
    addField(QStringLiteral("NOTE"), FieldType::Text);
    addField(QStringLiteral("ABILITA_ATR"), FieldType::Text);
    addField(QStringLiteral("VEDI_SU_APP"), FieldType::Text);
}

// Items with ids up to and including kLastSystemItem belong to the system. The test for a new item
// comes first because such an item has no id to compare.
bool ItemLogic::isSystem() const { return !isNew() && id().toLongLong() <= kLastSystemItem; }

// Copies the panel into the record's fields and notes the first figure that cannot be taken. It
// writes nothing to the database and shows no message; saveRefusal reads the outcome afterwards.
void ItemLogic::fillFrom(const ItemPanel& p) {
    if (!isSystem()) {
        setValue(QStringLiteral("CODICE"), p.codice.trimmed());
        setValue(QStringLiteral("DESCRIZIONE"), p.descrizione.trimmed());
    }
    // Rate and unit are also kept as typed, because furtherMissingItems judges the choice made on
    // the panel and not the fields derived from it.
    m_iva = p.iva.trimmed();
    m_um = p.um.trimmed();
    setValue(QStringLiteral("UM"), textOrNull(m_um));
    // Cleared on each run, so that a refusal from an earlier attempt does not block a corrected
    // one.
    m_figureRefusal.clear();
    // A figure as its field takes it; an empty one is 0.
    const auto figure = [this](const char* column, const QString& typed) {
        const QString col = QString::fromLatin1(column);
        const QString caption = itemFigureCaption(col);
        // A stored figure past what the program computes with, shown whole
        // and left as it is, stays as it is stored.
        if (const QVariant stored = value(col); !db::figure(stored).isRead() && typed.trimmed() == figureText(stored, col))
            return;
        // When the column's decimals are not known, the figure may use the full scale of Decimal.
        const int decimals = columnDecimals(itemColumn(col));
        const TakenFigure t = takeFigure(caption, typed, decimals >= 0 ? decimals : Decimal::kScale);
        QString refusal = t.refusal;
        // An empty field counts as 0 and needs no test against the column. Otherwise exactFigure
        // checks the value for the column, and its error becomes the refusal text instead of
        // leaving this function.
        if (refusal.isEmpty() && !t.empty) {
            try {
                DBData::instance().exactFigure(DbRole::Main, QStringLiteral("ARTICOLI"), col, t.value.toVariant(), caption);
            } catch (const DbError& e) {
                refusal = e.text();
            }
        }
        // The first refusal is the one reported: price is read before cost, so if both fail the
        // message names Prezzo. A refused figure is not set, and its field keeps the value it had.
        if (!refusal.isEmpty()) {
            if (m_figureRefusal.isEmpty())
                m_figureRefusal = refusal;
            return;
        }
        setValue(col, t.value.toVariant());
    };
    figure("PREZZO", p.prezzo);
    figure("COSTO", p.costo);
    // Rate and exemption exclude each other. "ESENTE" stores rate 0 with the kind ESENTE; "22"
    // stores rate 22 with a null kind, which also wipes an exemption the item had before. An empty
    // choice leaves both null.
    if (exemptionKinds().contains(m_iva)) {
        setValue(QStringLiteral("ALIQUOTA_IVA"), Decimal().toVariant());
        setValue(QStringLiteral("TIPO_ESENZIONE_IVA"), m_iva);
    } else {
        setValue(QStringLiteral("ALIQUOTA_IVA"), m_iva.isEmpty() ? QVariant() : stoDecimal(m_iva).toVariant());
        setValue(QStringLiteral("TIPO_ESENZIONE_IVA"), QVariant());
    }
    setValue(QStringLiteral("CATEGORIA"), textOrNull(p.categoria));
    setValue(QStringLiteral("ABILITA_MAGAZZINO"), flag(p.abilitaMagazzino));
    setValue(QStringLiteral("ABILITA_ATR"), flag(p.abilitaAtr));
    setValue(QStringLiteral("VEDI_SU_APP"), flag(p.vediSuApp));
    figure("GIACENZA_INIZIALE", p.giacenzaIniziale);
    setValue(QStringLiteral("NOTE"), textOrNull(p.note));
    // Runs last because it reads cost, initial stock and the stock flag back from the record. It
    // is skipped after a refusal, since the refused field would still hold its old value.
    if (m_figureRefusal.isEmpty())
        m_figureRefusal = stockValueRefusal();
}

// Refuses an item whose stock multiplied by cost does not fit a Decimal. Items that keep no stock
// pass at once.
QString ItemLogic::stockValueRefusal() const {
    if (!isTrue(value(QStringLiteral("ABILITA_MAGAZZINO"))))
        return {};
    // The list shows any stock at cost; the stock report and its total
    // hold a figure, and a value past that is refused here.
    // A cost or an initial stock past what the program computes with
    // refuses the value naming it, never computed as 0.
    for (const char* column : {"COSTO", "GIACENZA_INIZIALE"})
        if (const db::StoredFigure f = db::figure(value(QString::fromLatin1(column))); !f.isRead())
            return db::FigureNotRead::message(
                QStringLiteral("«%1» dell'articolo «%2»")
                    .arg(itemFigureCaption(QString::fromLatin1(column)), value(QStringLiteral("DESCRIZIONE")).toString().trimmed()),
                f);
    const Decimal cost = db::figure(value(QStringLiteral("COSTO"))).value();
    const Decimal initial = db::figure(value(QStringLiteral("GIACENZA_INIZIALE"))).value();
    Decimal moves;
    bool sameCost = false;
    if (!isNew()) {
        try {
            const stock::ItemStock was = stock::itemStock(id().toLongLong());
            // Just the movements are taken from the stored stock; the initial stock comes from the
            // record as now typed. With loads 8, unloads 3 and APP unloads 2 the moves are 3, so a
            // typed initial stock of 10 makes 13, and a cost of 2 gives 26 to be tested.
            moves = was.loads - was.unloads - was.appUnloads;
        } catch (const db::FigureNotRead& e) {
            return e.text();
        }
        // The id selects a single row, so MAX simply reads its stored cost as a number. A new item
        // has no stored cost, so sameCost stays false and a refusal names Costo.
        sameCost = getValueFieldsWhere(QStringLiteral("MAX"), QStringLiteral("COSTO"), QStringLiteral("ARTICOLI"),
                                       Where().eq(QStringLiteral("ID"), id())) == cost;
    }
    bool fits = false;
    // The product is turned to text and read back as a Decimal; a failed reading is what shows
    // that it is too large. Multiplying two Decimals directly would have to hold the very result
    // that is in question.
    Decimal::fromString(stockAtCost((initial + moves).toVariant(), cost.toVariant()).toString(), &fits);
    if (fits)
        return {};
    // The field the user changed is named: the initial stock when the cost
    // is the stored one.
    const QString caption = itemFigureCaption(sameCost ? QStringLiteral("GIACENZA_INIZIALE") : QStringLiteral("COSTO"));
    return QStringLiteral("Numero troppo grande in «%1»: il magazzino al costo (giacenza × costo) non può superare "
                          "%2. Nulla è stato registrato.")
        .arg(caption, Decimal::max().toItalian(2, true));
}

// The way back from fillFrom, turning the record into what the controls show. Figures go through
// figureText, so one that is too large to compute with returns to fillFrom as the same text and is
// left as stored.
ItemPanel ItemLogic::panel() const {
    ItemPanel p;
    p.codice = value(QStringLiteral("CODICE")).toString();
    p.descrizione = value(QStringLiteral("DESCRIZIONE")).toString();
    p.um = value(QStringLiteral("UM")).toString();
    p.prezzo = figureText(value(QStringLiteral("PREZZO")), QStringLiteral("PREZZO"));
    p.costo = figureText(value(QStringLiteral("COSTO")), QStringLiteral("COSTO"));
    // The exemption is looked at first because fillFrom stores a rate of 0 with it; read by its
    // rate, such an item would lose its kind.
    const QString exemption = value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString();
    if (exemptionKinds().contains(exemption)) {
        p.iva = exemption;
    } else if (!value(QStringLiteral("ALIQUOTA_IVA")).isNull()) {
        // A rate past what the program computes with is none of the list's.
        if (const std::optional<Decimal> read = db::figure(value(QStringLiteral("ALIQUOTA_IVA"))).read()) {
            // The choices are written with two digits and the stored rate is a number, so they are
            // matched by containment: a stored 4 becomes "4", which is found in "04". Exemptions
            // are left out, as "ESENTE ART 74" contains a 4 too.
            const QString rate = QString::number(read->toInteger());
            for (const QString& c : ivaChoices())
                if (c.contains(rate) && !exemptionKinds().contains(c))
                    p.iva = c;
        }
    }
    p.categoria = value(QStringLiteral("CATEGORIA")).toString();
    p.abilitaMagazzino = isTrue(value(QStringLiteral("ABILITA_MAGAZZINO")));
    p.abilitaAtr = isTrue(value(QStringLiteral("ABILITA_ATR")));
    p.vediSuApp = isTrue(value(QStringLiteral("VEDI_SU_APP")));
    p.giacenzaIniziale = figureText(value(QStringLiteral("GIACENZA_INIZIALE")), QStringLiteral("GIACENZA_INIZIALE"));
    p.note = value(QStringLiteral("NOTE")).toString();
    return p;
}

// Judges the texts kept by the last fillFrom. System items may be saved without a rate or a unit.
QStringList ItemLogic::furtherMissingItems() const {
    QStringList out;
    if (m_iva.isEmpty() && !isSystem())
        out << QStringLiteral("Aliquota IVA");
    if (m_um.isEmpty() && !isSystem())
        out << QStringLiteral("Unità di Misura");
    return out;
}

// Returns the first objection, in the order figures, missing fields, overlong texts, code already
// in use. The tests held in memory come before the queries for the code. It expects fillFrom to
// have run on this logic.
QString saveRefusal(const ItemLogic& logic) {
    if (!logic.figureRefusal().isEmpty())
        return logic.figureRefusal();
    const QStringList missing = logic.missingItems();
    if (!missing.isEmpty()) {
        QString text = missingTitle() + QLatin1Char('\n');
        for (const QString& m : missing)
            text += QStringLiteral("- ") + m + QLatin1Char('\n');
        return text;
    }
    // A text longer than its column is refused naming the field.
    auto text = [&](const char* label, const char* column) {
        return TextForColumn{QString::fromUtf8(label), logic.value(QString::fromLatin1(column)).toString(),
                             ColumnRef{DbRole::Main, QStringLiteral("ARTICOLI"), QString::fromLatin1(column)}};
    };
    if (const QString no = firstOverlong({text("Codice", "CODICE"), text("Descrizione", "DESCRIZIONE"),
                                          text("Categoria - Raggruppamento", "CATEGORIA"),
                                          text("Note Interne", "NOTE")});
        !no.isEmpty())
        return no + QStringLiteral(" Nulla è stato registrato.");
    Where w;
    w.eq(QStringLiteral("CODICE"), logic.value(QStringLiteral("CODICE")));
    // The item's own row is left out, otherwise saving it again with an unchanged code would find
    // itself.
    if (!logic.isNew())
        w.ne(QStringLiteral("ID"), logic.id());
    const QString other = getFieldsWhere(QStringLiteral("DESCRIZIONE"), QStringLiteral("ARTICOLI"), w);
    // The count decides, not the description read above: the other item may have an empty
    // description and would then look as if it did not exist.
    if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"), w) > Decimal())
        return codeTakenText(other);
    return {};
}

// Returns true only once the record is stored; for a refusal or a failed write the user has
// already been told when false comes back.
bool saveItem(ItemLogic& logic, const ItemPanel& panel) {
    Prompter& prompter = Prompter::instance();
    logic.fillFrom(panel);
    try {
        const QString refusal = saveRefusal(logic);
        if (!refusal.isEmpty()) {
            prompter.message(refusal, Prompter::Kind::Error);
            return false;
        }
        QVariant id;
        runInUnit([&] { id = logic.save(); });
        // Called after the unit has ended, so the logic takes on the id of a record only when the
        // write went through. If save throws, this line is not reached and an item that was new is
        // still new.
        logic.saved(id);
        return true;
    } catch (const std::exception& e) {
        // A DbError carries its message in text(), other exceptions in what(), so the two are told
        // apart before the message is built.
        const auto* db = dynamic_cast<const DbError*>(&e);
        prompter.message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())),
                         Prompter::Kind::Error);
        return false;
    }
}

// System items are refused without a query. Others are refused once a row in EVENTO or
// DOCUMENTI_GEST refers to them; the second table is asked only if the first has none.
QString deleteRefusal(qint64 id) {
    if (id <= kLastSystemItem)
        return notEditableText();
    const Where w = Where().eq(QStringLiteral("ARTICOLO"), id);
    if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("EVENTO"), w) > Decimal() ||
        getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DOCUMENTI_GEST"), w) >
            Decimal())
        return usedIdText();
    return {};
}

QString realignQuestion(const QString& description, bool moves) {
    return QStringLiteral("VUOI MODIFICARE IL MAGAZZINO ANCHE NEI\nDOCUMENTI GIA' REGISTRATI COME ") +
           (moves ? QStringLiteral("** MOVIMENTA MAGAZZINO **") : QStringLiteral("** NON MOVIMENTA MAGAZZINO **")) +
           QStringLiteral("?  \n\n\tPer l'Articolo    \t") + description;
}

// Sets the stock action on the item's document lines and returns how many lines matched, including
// those that already had that action. The updates run in one unit, so the load and unload passes
// belong together.
int realignStock(qint64 item, bool moves) {
    const QString table = QStringLiteral("DOCUMENTI_GEST");
    const QString azione = QStringLiteral("AZIONE");
    const Where mine = Where().eq(QStringLiteral("ARTICOLO"), item);
    const auto count = [&](const Where& w) {
        return int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), table, w).toInteger());
    };
    int changed = 0;
    runInUnit([&] {
        if (!moves) {
            // An item that moves no stock has the same action on all its lines, whatever the type
            // of document.
            changed = count(mine);
            updateWhere(table, {{azione, QString::fromLatin1(kNonMovimenta)}}, mine);
        } else {
            // Here the type of document decides: lines of types whose stock action is kCarico get
            // that action, then the same for kScarico. Lines of types with some other action match
            // neither pass and stay as they are.
            for (const char* action : {kCarico, kScarico}) {
                QVariantList kinds;
                for (const DocumentType& t : documentTypes())
                    if (t.stockAction == QLatin1String(action))
                        kinds << t.tipo;
                // A fresh copy for each pass; adding the second list of types to the first
                // condition would demand both at once.
                Where w = mine;
                w.in(QStringLiteral("TIPO_DOC"), kinds);
                changed += count(w);
                updateWhere(table, {{azione, QString::fromLatin1(action)}}, w);
            }
        }
    });
    return changed;
}

// Builds the list's SQL for a filter. Each optional condition adds its text and its bind together,
// so placeholders and binds stay in step; keep to that when adding a filter.
QString itemsListSql(const ItemFilter& f, QVariantMap& binds) {
    const stock::StockParts p = stock::stockParts({});
    binds.insert(p.binds);
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString where;
    if (!f.categoria.isEmpty()) {
        where += QStringLiteral(" AND A.CATEGORIA = :F_CAT");
        binds.insert(QStringLiteral("F_CAT"), f.categoria);
    }
    if (f.conMagazzino)
        where += QStringLiteral(" AND A.ABILITA_MAGAZZINO = 'TRUE'");
    if (f.suApp)
        where += QStringLiteral(" AND A.VEDI_SU_APP = 'TRUE'");
    if (f.conAtr)
        where += QStringLiteral(" AND A.ABILITA_ATR = 'TRUE'");
    if (!f.descrizione.trimmed().isEmpty()) {
        where += QStringLiteral(" AND UPPER(A.DESCRIZIONE) LIKE :F_DESC");
        // Both sides are put into upper case and the text may stand anywhere: " vite " searches
        // for "%VITE%". The bind carries the percent signs, so the typed text does not become part
        // of the SQL.
        binds.insert(QStringLiteral("F_DESC"), QLatin1Char('%') + f.descrizione.trimmed().toUpper() + QLatin1Char('%'));
    }
    if (!f.cercaCategoria.trimmed().isEmpty()) {
        where += QStringLiteral(" AND UPPER(A.CATEGORIA) LIKE :F_CATS");
        binds.insert(QStringLiteral("F_CATS"), QLatin1Char('%') + f.cercaCategoria.trimmed().toUpper() + QLatin1Char('%'));
    }
    // The joins are set directly between the alias A and WHERE, so p.joins has to bring the spaces
    // at both its ends. The three pieces go in through one arg call, so a percent sign inside one
    // of them is not taken for a place marker.
    return QStringLiteral(
               "SELECT A.*, "
               "CASE WHEN A.ABILITA_MAGAZZINO = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS MAGAZZINO_ABILITATO, "
               "CASE WHEN A.ABILITA_ATR = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS ATR_ABILITATA, "
               "CASE WHEN A.VEDI_SU_APP = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS APP_ABILITATA, "
               "%1 AS GIACENZA_ATTUALE "
               "FROM ARTICOLI A%2WHERE A.ACCOUNT = :ACCOUNT%3 ORDER BY A.DESCRIZIONE")
        .arg(p.stock, p.joins, where);
}

NamedQueryDef itemsListQuery(const ItemFilter& f, QVariantMap& binds) {
    NamedQueryDef d;
    d.name = QStringLiteral("SQLArticoliTab");
    d.sql = itemsListSql(f, binds);
    d.table = QStringLiteral("ARTICOLI");
    d.generator = QStringLiteral("GEN_ARTICOLI_ID");
    // Stock x cost overflows the engine's 64-bit figure on stocks and costs
    // the columns hold: computed here, exactly, for any of them.
    d.computedFields = {QStringLiteral("VALORE_MAG")};
    // Reads the stock alias and the cost out of the finished row, so both must stay in the SELECT.
    // The cost comes in through A.*.
    d.compute = [](QSqlRecord& rec) {
        rec.setValue(QStringLiteral("VALORE_MAG"),
                     stockAtCost(rec.value(QStringLiteral("GIACENZA_ATTUALE")), rec.value(QStringLiteral("COSTO"))));
    };
    return d;
}

// The blank first entry stands for no category: itemsListSql adds no condition for it, and
// fillCategories falls back to it. Null and blank categories are left out of the query, so it does
// not appear twice.
QStringList categories() {
    QStringList out{QString()};
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT CATEGORIA FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND CATEGORIA IS NOT NULL "
                       "AND TRIM(CATEGORIA) <> '' ORDER BY CATEGORIA"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    for (const QVariantMap& r : rows)
        out << r.value(QStringLiteral("CATEGORIA")).toString();
    return out;
}

} // namespace orv::accounting::items

namespace orv::accounting::items {

// Gives the font colour of one cell, or an invalid colour for fields without a rule. The value at
// cost follows the sign of the stock and not its own.
QColor itemCellColour(const QString& field, const RowValues& row) {
    using namespace gridvalues;
    const auto sign = [&](const char* f) { return db::figure(row(QLatin1String(f))).sign(); };
    if (field == QLatin1String("MAGAZZINO_ABILITATO") || field == QLatin1String("ATR_ABILITATA") ||
        field == QLatin1String("APP_ABILITATA"))
        return text(row(field)).trimmed() == QLatin1String("SI") ? kGreen : kRed;
    // The limits differ at zero: a current stock of 0 is green, as only a negative one is red,
    // while an initial stock of 0 is red, as only a positive one is green.
    if (field == QLatin1String("GIACENZA_ATTUALE") || field == QLatin1String("VALORE_MAG"))
        return sign("GIACENZA_ATTUALE") < 0 ? kRed : kGreen;
    if (field == QLatin1String("GIACENZA_INIZIALE"))
        return sign("GIACENZA_INIZIALE") > 0 ? kGreen : kRed;
    return {};
}

GridRule itemsGridRule() { return fontColourRule(itemCellColour); }

} // namespace orv::accounting::items
