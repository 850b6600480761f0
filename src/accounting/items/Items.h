#pragma once
// The items (ARTICOLI) of the "Articoli" tab: the record as the panel edits
// it, the save that finds its row by id (never by a code or description of
// the list), the unique code of the account, the locked code and
// description of system items, the guarded delete and the realignment of
// the stock actions of an item's document lines.
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/grids/GridRules.h"

#include <QString>
#include <QStringList>

namespace orv::accounting::items {

// System items are the ids up to this.
inline constexpr int kLastSystemItem = 998;

// The panel's entries as typed.
struct ItemPanel {
    QString codice, descrizione;
    QString iva;          // "04", "10", "22", or an exemption kind; empty: not chosen
    QString um;           // "KG", "LT", ...; empty: not chosen
    QString costo, prezzo;
    QString categoria;
    bool abilitaMagazzino = true;
    bool abilitaAtr = false;
    bool vediSuApp = false;
    QString giacenzaIniziale;
    QString note;
};

QStringList ivaChoices();        // "04", "10", "22", "ESENTE", "NON SOGGETTO", "ESENTE ART 15", "ESENTE ART 74"
QStringList umChoices();         // "", "KG", "LT", "PZ", "ORE", "QTA", "BT", "QLI"
QStringList exemptionKinds();    // the four exemption kinds

// The caption beside the panel's field of a figure column ("COSTO" is
// "Costo", "GIACENZA_INIZIALE" "Iniziale").
QString itemFigureCaption(const QString& column);

class ItemLogic : public TableEditorLogic {
public:
    ItemLogic();
    bool isSystem() const;
    // Copies the panel into the record; a system item keeps its code and
    // description. A figure is read as its field reads it, at its column's
    // decimals; one that is no figure is left out of the record and named by
    // figureRefusal().
    void fillFrom(const ItemPanel& p);
    // The refusal of the first figure of the last fillFrom that is no figure
    // (or one its column cannot hold); empty when every figure was taken.
    QString figureRefusal() const { return m_figureRefusal; }
    // The refusal of a cost or an initial stock whose stock at cost (the
    // list's "Mag. al Costo") is past what the list can compute, naming the
    // field; empty when it fits.
    QString stockValueRefusal() const;
    // The panel of the loaded record; figures at their columns' decimals.
    ItemPanel panel() const;

protected:
    QStringList furtherMissingItems() const override;

private:
    QString m_iva, m_um;
    QString m_figureRefusal;
};

inline QString missingTitle() { return QStringLiteral("Attenzione, ci sono delle informazioni mancanti "); }
inline QString codeTakenText(const QString& other) { return QStringLiteral("Codice già utilizzato dall'Articolo ") + other; }
inline QString notEditableText() { return QStringLiteral("Record non Modificabile"); }

// The refusal of a save (missing data, a code another item of the account
// has), or empty.
QString saveRefusal(const ItemLogic& logic);
// Saves the panel into the loaded item (or a new one) in one unit of work;
// the refusal or error text comes back through the prompter and false.
bool saveItem(ItemLogic& logic, const ItemPanel& panel);

// The refusal of a delete: a system item, or one that events or document
// lines use; empty when it may go.
QString deleteRefusal(qint64 id);

// The question of the realignment and the realignment itself: with moves
// true each line of a kind that moves stock gets that kind's action, other
// kinds (a pro-forma) are left; with moves false every line of the item gets
// "NON MOVIMENTA". One transaction; the number of lines changed.
QString realignQuestion(const QString& description, bool moves);
int realignStock(qint64 item, bool moves);

// The filters of the items list.
struct ItemFilter {
    QString categoria;          // exact category chosen in the list
    bool conMagazzino = false;  // " Con Magazzino Abilitato"
    bool conAtr = false;        // " Con Attrezzatura Abilitata"
    bool suApp = false;         // " Visibile su Scarico da APP"
    QString descrizione;        // "Cerca per Descrizione": contained, any case
    QString cercaCategoria;     // "Cerca per Categoria - Raggruppamento": contained, any case
};
// The items list: every column of the item, MAGAZZINO_ABILITATO,
// ATR_ABILITATA, APP_ABILITATA ("SI"/"NO"), GIACENZA_ATTUALE and VALORE_MAG
// from the stock rule; the filters as bound predicates; by description.
QString itemsListSql(const ItemFilter& f, QVariantMap& binds);

// The font colour of a cell of the items list by its field: "Mag.", "ATR"
// and "APP" green for "SI", red otherwise; "Giacenza" and "Mag. al Costo"
// red when the stock is below 0, green otherwise; "Mag. Ini." green when
// the initial stock is above 0, red otherwise; other columns keep the
// grid's own colour (invalid).
QColor itemCellColour(const QString& field, const RowValues& row);
// The items grid's rule, registered under "dbgArticoli".
GridRule itemsGridRule();
inline QString itemsGridName() { return QStringLiteral("dbgArticoli"); }

// The distinct non-empty categories of the account's items, the first entry empty.
QStringList categories();

} // namespace orv::accounting::items
