// Every editor and grid of every console, on every tab: every field a user
// types into (line edits, password fields, editable lists, text boxes, spin
// boxes) is held by the toolkit's guard, or is named here one by one, by its
// own name, with the reason its value is never stored; each so named is typed
// into, the save its entry names pressed (or the window closed, where the
// window keeps nothing of its own), and no row of the account may change. The
// boxes of a window are ticked in turn, so that a field switched off until a
// box is ticked is walked too. A held text field takes at most what
// its column holds (an option's value for the settings) and refuses a longer
// text whole, naming the field, whichever way it comes: the walk types and
// pastes (Ctrl+V, the context menu, a drop) past the limit into every held
// text field and checks the refusal and that the field kept its text. A held
// figure field keeps its column's decimals, and takes only a figure: the walk
// types a letter and pastes "12 q" (Ctrl+V, the context menu, a drop) into
// every held figure field, and expects the refusal at once, the field keeping
// its text. Every refusal names the caption the user sees beside the field,
// read from the screen (the label laid out with it). A figure the program
// showed grouped ("1.250,00") keeps its thousands when the user edits it.
// Grids' cell editors take at most their column.
#include "ScreensFixture.h"
#include "EditWays.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridModel.h"
#include "TenantCheck.h"
#include "data/Session.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTabWidget>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextEdit>
#include <QDateTimeEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// What the catalogue says a text column holds, read here on its own.
int catalogueLength(DbRole role, const QString& table, const QString& column) {
    const QVariant v = MDBData().scalar(
        role,
        QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                       "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :T "
                       "and trim(rf.rdb$field_name) = :C and f.rdb$field_type in (14, 37)"),
        {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}});
    return v.isValid() ? v.toInt() : 0;
}

// Whether the column is a text blob, which holds any length.
bool catalogueTextBlob(DbRole role, const QString& table, const QString& column) {
    return MDBData()
               .scalar(role,
                       QStringLiteral("select count(*) from rdb$relation_fields rf join rdb$fields f "
                                      "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :T "
                                      "and trim(rf.rdb$field_name) = :C and f.rdb$field_type = 261 "
                                      "and f.rdb$field_sub_type = 1"),
                       {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}})
               .toInt() > 0;
}

bool readOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

DBGridModel* gridModelOf(const QAbstractItemView* v) {
    QAbstractItemModel* m = v->model();
    while (m) {
        if (auto* g = qobject_cast<DBGridModel*>(m))
            return g;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// A control a user types into: a line edit (a password's too; the line of
// an editable list goes by its list, that of a spin box by its box), an
// editable list, a text box, a spin box (not a date's). Read-only ones too:
// a detail may be opened for editing later.
QWidget* typedField(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox*>(p))
                return nullptr;
        if (auto* cb = qobject_cast<QComboBox*>(e->parentWidget()); cb && cb->lineEdit() == e)
            return nullptr;
        return e;
    }
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->isEditable() && cb->lineEdit() ? cb : nullptr;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return w;
    if (qobject_cast<QAbstractSpinBox*>(w))
        return qobject_cast<QDateTimeEdit*>(w) ? nullptr : w;
    return nullptr;
}

bool fieldReadOnly(const QWidget* w) {
    if (auto* cb = qobject_cast<const QComboBox*>(w))
        return cb->lineEdit()->isReadOnly();
    if (auto* sp = qobject_cast<const QAbstractSpinBox*>(w))
        return sp->isReadOnly();
    return readOnly(w);
}

void setFieldReadOnly(QWidget* w, bool on) {
    if (auto* cb = qobject_cast<QComboBox*>(w))
        cb->lineEdit()->setReadOnly(on);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(on);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setReadOnly(on);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setReadOnly(on);
}

// A field as the lists below name it: the window and the control's own
// name. A control without a name cannot be named there: its key says where
// it stands, so that the walk's failure finds it.
QString fieldKey(const QString& win, const QWidget* c) {
    if (!c->objectName().isEmpty())
        return win + QLatin1Char('|') + c->objectName();
    const QWidget* p = c->parentWidget();
    while (p && p->objectName().isEmpty())
        p = p->parentWidget();
    return win + QStringLiteral("|(senza nome: %1 in %2)")
                     .arg(QString::fromLatin1(c->metaObject()->className()), p ? p->objectName() : QString());
}

// The caption the user sees beside a field, read from the window as it is
// laid out (the label of its form row, the one on its left or above it),
// not from what the field was bound with. Empty when none stands there (a
// field named by its group or its column).
QString screenCaption(const QWidget* field) { return captionBeside(field); }

// Whether a refusal names the field by the caption seen beside it: the
// caption in «», as the label reads (capitals aside), or with the group's
// name after it ("Importo (BOLLO)", "€ al Q.le - BASE"), or with the one of
// a pair the label stands for before it ("IN Mattina"), or without a hint
// in brackets the label adds ("UserName (Consigliata EMail)"); a label two
// fields share ("LAT / LNG") names each by its part.
bool namesCaption(const QString& said, const QString& seen) {
    if (seen.isEmpty())
        return true;
    const qsizetype open = said.indexOf(QStringLiteral("«")), close = said.indexOf(QStringLiteral("»"), open);
    if (open < 0 || close < 0)
        return false;
    const QString named = said.mid(open + 1, close - open - 1).toCaseFolded();
    QStringList parts{seen};
    if (seen.contains(QStringLiteral(" / ")))
        parts << seen.split(QStringLiteral(" / "));
    for (QString p : parts) {
        p = p.trimmed().toCaseFolded();
        if (named == p || named.startsWith(p + QLatin1Char(' ')) || named.endsWith(QLatin1Char(' ') + p) ||
            p.startsWith(named + QStringLiteral(" (")))
            return true;
    }
    return false;
}

// How an exempted field's proof stores: the object name of the window's
// button that saves (or of the action that would store what its tab
// shows), which must be there and on; or, in a window that keeps nothing of
// its own (a console's search, a board's day, a list's filter), its
// closing, where a window would keep what the user left in it.
constexpr const char* kClosing = "(chiusura)";

// The fields whose value is never stored as typed, one by one by fieldKey,
// each with its reason and the way its proof stores. A field not here that a
// user types into is held by the toolkit's guard, or the walk fails; an
// entry the walk no longer meets fails it too, so that the list stays what
// it says. Each is proved once its window is walked: a text typed into it,
// Enter pressed, the save pressed (the window closed, for kClosing), no row
// of the account changed.
const struct {
    const char* field;
    const char* reason;
    const char* save;
    // A table the save writes whatever was typed (the window's own values,
    // as it shows them), and its column of texts: it may change, but no
    // value of it may hold the text typed (a marker, in place of "7").
    const char* writes = nullptr;
    const char* writesColumn = nullptr;
} kNotStored[] = {
    // Searches and filters of lists: they choose rows, nothing is written.
    {"TfrmOperativita|eFiltro", "filtro dell'elenco", kClosing},
    {"frmAnagrafiche|eDescAzi", "ricerca per nome", kClosing},
    {"frmAnagrafiche|eDescCliFor", "ricerca per nome", kClosing},
    {"frmAnagrafiche|eDescOpe", "ricerca per nome", kClosing},
    {"frmAnagrafiche|eFiltro", "filtro dell'elenco", kClosing},
    {"frmAppezzamento|eRicerca", "ricerca", "btConferma"},
    {"frmCaricaDocBarbatelle|eAppezzamento", "filtro delle righe", "btConferma"},
    {"frmCaricaDocBarbatelle|eClone", "filtro delle righe", "btConferma"},
    {"frmCaricaDocBarbatelle|eFilare", "filtro delle righe", "btConferma"},
    {"frmCaricaDocBarbatelle|eVarieta", "filtro delle righe", "btConferma"},
    {"frmFitoColtura|cbCercaFito", "ricerca del prodotto", "btConferma"},
    {"frmMainContabilita|eDescCliFor", "ricerca per nome", kClosing},
    {"frmMainContabilita|eFiltro", "filtro dell'elenco", kClosing},
    {"frmMainContabilita|eDescARTF", "ricerca per descrizione negli articoli", "btInserisciArticolo"},
    {"frmMainContabilita|eCategoriaARTF", "ricerca per categoria negli articoli", "btInserisciArticolo"},
    {"frmMainMenuTerreni|eDesc", "ricerca per nome", kClosing},
    {"frmMainMenuTerreni|eFiltro", "filtro dell'elenco", kClosing},
    {"frmMainQDC|eFiltro", "filtro dell'elenco", kClosing},
    {"frmMainQDC|eDesc", "ricerca per descrizione nei fitofarmaci", kClosing},
    {"frmMainQDC|eDescFerti", "ricerca per descrizione nei fertilizzanti", kClosing},
    // The scions' filters close their grid to typing: its "Registra" stays
    // off, so what would keep them is the window's closing.
    {"frmMainRaccolta|eAppezzamento", "filtro delle righe", kClosing},
    {"frmMainRaccolta|eClone", "filtro delle righe", kClosing},
    {"frmMainRaccolta|eFilare", "filtro delle righe", kClosing},
    {"frmMainRaccolta|eFiltro", "filtro dell'elenco", kClosing},
    {"frmMainRaccolta|eVarieta", "filtro delle righe", kClosing},
    {"frmMainRisorseUmane|eDescOpe", "ricerca per nome", kClosing},
    {"frmSegnalazioniAPP|eTagES", "filtro delle segnalazioni", "btSalvaRapporto"},
    {"frmEventi|eNomeATR", "ricerca dell'attrezzatura", "btConferma"},
    {"OreOperatoreForm|eNomeATR", "ricerca dell'attrezzatura", "btInsORE"},
    {"OreOperatoreForm|eNomeVarieta", "ricerca della varieta'", "btInsORE"},
    {"frmMainContabilita|eNomeAzDoveTer", "ricerca dell'azienda", kClosing},
    // Choices from a list: what is stored is the item chosen, not the text.
    {"frmAttrezzatura|cbTipoPossesso2", "scelta da elenco", "btConferma"},
    {"frmCliFor|cbComune", "scelta del comune dall'elenco", "btConferma"},
    {"frmOperatori|cbComune", "scelta del comune dall'elenco", "btConferma"},
    {"frmOperatori|cbComuneNascita", "scelta del comune dall'elenco", "btConferma"},
    {"frmFitoColtura|cbIndPericolo", "scelta da elenco", "btConferma"},
    {"frmMainQDC|cbAnnoOP", "scelta dell'anno", kClosing},
    {"frmMainQDC|cbComune", "scelta del comune dall'elenco", kClosing},
    {"frmMainQDC|cbComuneS", "scelta del comune dall'elenco", kClosing},
    {"frmOperatori|eCodNazComune", "riempito dalla scelta del comune", "btConferma"},
    {"frmOperatori|ePrefTel", "riempito dalla scelta del comune", "btConferma"},
    // Positions pasted from a map: read into latitude and longitude, never
    // stored as typed.
    {"frmLuogo|eCoord", "posizione incollata, letta in LAT e LNG", "btConferma"},
    {"frmHardware2|eCoord", "posizione incollata, letta in LAT e LNG", "btConferma"},
    // Filters of a list.
    {"frmTerzisti|seOreMin", "filtro delle ore dell'elenco", kClosing},
    {"frmTerzisti|seOreMax", "filtro delle ore dell'elenco", kClosing},
    {"frmMainRisorseUmane|seOreMin", "filtro delle ore dell'elenco", kClosing},
    {"frmMainRisorseUmane|seOreMax", "filtro delle ore dell'elenco", kClosing},
    // The account's password: only its hash is stored, in the accounts'
    // database, whatever its length. "Conferma" also writes the settings'
    // own options as the window shows them: none of them holds the password.
    {"frmImpostazioni|eServer_Password", "password dell'account, conservata solo come impronta", "btConferma",
     "OPZIONI", "PARAM_VALUE"},
    // Thresholds of a list's colours, and the forecast day a board shows.
    {"OreOperatoreForm|seOreMin", "soglia di colore delle ore dell'elenco", "btInsORE"},
    {"OreOperatoreForm|seOreMax", "soglia di colore delle ore dell'elenco", "btInsORE"},
    {"frmControlloVisivo|seGG", "giorno della previsione mostrata", kClosing},
    // Years chosen for a list or a statistic.
    {"TfrmOperativita|seAnnoST", "anno della statistica", kClosing},
    {"frmAnagrafiche|seAnnoST", "anno della statistica", kClosing},
    {"frmMainContabilita|seAnnoST", "anno della statistica", kClosing},
    {"frmMainQDC|seAnnoDoc", "anno dell'elenco", kClosing},
    {"frmMainQDC|seAnnoFerti", "anno dell'elenco", kClosing},
    {"frmMainQDC|seAnnoFito", "anno dell'elenco", kClosing},
    {"frmSegnalazioniAPP|seAnnoLS", "anno dell'elenco", kClosing},
    {"frmMainContabilita|seAnnoMagArt", "anno da cui la scheda di magazzino elenca i movimenti", "btInserisciArticolo"},
    // The year field of a date picker's calendar: the date is what is stored.
    {"frmMainMenuTerreni|qt_calendar_yearedit", "anno del calendario di una data", kClosing},
    {"frmMainQDC|qt_calendar_yearedit", "anno del calendario di una data", kClosing},
    {"frmMainRaccolta|qt_calendar_yearedit", "anno del calendario di una data", kClosing},
    {"frmRaccolta|qt_calendar_yearedit", "anno del calendario di una data", "btInserisci"},
};

// Held fields whose keys the window reads itself (a time typed key by key):
// typing and Ctrl+V are the window's; the menu's paste and a drop are the
// guard's and are driven.
const char* const kOwnKeys[] = {
    "frmOperatori|eLUN", "frmOperatori|eMAR", "frmOperatori|eMER", "frmOperatori|eGIO",
    "frmOperatori|eVEN", "frmOperatori|eSAB", "frmOperatori|eDOM", "frmFitoColtura|eSicurezzagg",
    // The hours dialog's times and the event editor's hour, held as clock times.
    "OreOperatoreForm|eIN", "OreOperatoreForm|eOUT", "OreOperatoreForm|eIN2", "OreOperatoreForm|eOUT2",
    "OreOperatoreForm|eIN3", "OreOperatoreForm|eOUT3", "OreOperatoreForm|eIN4", "OreOperatoreForm|eOUT4",
    "OreOperatoreForm|eINMattSTD", "OreOperatoreForm|eOUTMattSDR", "OreOperatoreForm|eINPomSTD",
    "OreOperatoreForm|eOUTPomSDR", "frmEventi|eOra",
    // A clock time typed as hours per hectare: only what can become a time goes in.
    "frmTipoLavo|eOreHa",
    // The settings' PEC port (whole numbers) and copper limit (a figure's keys).
    "frmImpostazioni|cbPECPort", "frmImpostazioni|eMaxRame",
};

// Fields held by an exact rule of their own instead of the figure guard:
// coordinates of up to 7 decimals within ±90 and ±180, more decimals than a
// figure field keeps; a text that is no coordinate is refused naming the
// field.
const char* const kOwnRule[] = {"frmLuogo|eLAT", "frmLuogo|eLNG", "frmPodere|eLAT", "frmPodere|eLNG"};

bool ownRule(const QString& key) {
    for (const char* k : kOwnRule)
        if (key == QLatin1String(k))
            return true;
    return false;
}

bool ownKeys(const QString& key) {
    for (const char* k : kOwnKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

bool listed(const QString& key, QSet<QString>* seen) {
    for (const auto& n : kNotStored)
        if (key == QLatin1String(n.field)) {
            seen->insert(key);
            return true;
        }
    return false;
}

// The fields a window writes itself, driven as a user types and pastes
// (window, control, column, the caption that names it).
const struct {
    const char* window;
    const char* control;
    const char* column;
    const char* caption;
} kTyped[] = {
    {"orv::accounting::DocumentEntryForm", "eNote", "DOCUMENTI_GEST.NOTE", "Note"},
    {"orv::accounting::DocumentEntryForm", "eNumeroDDT", "DOCUMENTI_GEST.DDT_RIF", "Numero DDT di rif."},
    {"orv::accounting::DocumentEntryForm", "cbSessionale", "DOCUMENTI_GEST.SESSIONALE", "Sessionale"},
    {"orv::accounting::DocumentEntryForm", "eDescrizionePersonalizzata", "DOCUMENTI_GEST.DESCRIZIONE_ART",
     "Descrizione Personalizzata Articolo"},
    {"orv::accounting::DocumentEntryForm", "reInsModNote", "DOCUMENTI_GEST.NOTE_ARTICOLO", "Note Articolo"},
    {"TrattamentoEditorForm", "eNomeTrattamento", "TRATTAMENTI.NOME", "NOME"},
    {"TrattamentoEditorForm", "reNote", "TRATTAMENTI.NOTE", "NOTE"},
    {"TrattamentoEditorForm", "reNoteQDC", "TRATTAMENTI.NOTE2", "NOTE QDC"},
    {"frmSegnalazioniAPP", "eTagDett", "EVENTO.TAG", "TAG"},
    {"frmSegnalazioniAPP", "DBRichEdit2", "EVENTO.NOTE", "NOTE"},
    {"frmSegnalazioniAPP", "reConsiglio3", "RAPPORTI.DIFESA", "DIFESA"},
    {"frmEventi", "reNote", "EVENTO.NOTE", "Note"},
    {"frmMainAlert", "eDescrizioneTA", "TIPO_ALERT.NOME", "Descrizione"},
    {"frmTipoLavo", "cbRaggruppamento", "TIPOLAVO.RAGGRUPPAMENTO", "Categoria"},
    {"OreOperatoreForm", "eNote", "ORE_OPERATORI.NOTE", "Note"},
    {"frmAzienda", "DBEdit4", "LISTINI_LAVO_CLI.NOTE", "Note"},
    {"frmTaraturaATR", "reNote", "TARATURA_ATR.NOTE", "Note"},
    {"frmMainContabilita", "eNumeroDocBA", "BENZINE.NUMERO_DOC", "Numero Documento"},
};

class TextLimits : public DemoEstateFixture {
protected:
    // "window|control|TABLE.COLUMN" of each bound field met.
    QSet<QString> met;
    // The held text fields driven, as "window|control".
    QSet<QString> driven;
    // The entries of the lists above the walk met.
    QSet<QString> seen;

    // Every way of editing, past the field's limit: a longer text is refused
    // whole naming the field, which keeps its text; typing stops at the limit.
    QStringList drive(QWidget* c, const QString& win, const QString& where, int limit) {
        QStringList out;
        // A field the window opens for editing later (a detail shown
        // read-only until "modifica") is driven as it will be then.
        const bool enabled = c->isEnabled(), wasReadOnly = fieldReadOnly(c);
        c->setEnabled(true);
        setFieldReadOnly(c, false);
        const QString was = controlText(c);
        // A field inside a part of the window that is switched off takes no
        // input until it is switched on; its guard is checked above.
        if (!c->isEnabled()) {
            setFieldReadOnly(c, wasReadOnly);
            c->setEnabled(enabled);
            return out;
        }
        const QString caption = textCaption(c);
        const QString seen = screenCaption(c);
        const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        if (caption.isEmpty() || caption == c->objectName())
            out << where + QStringLiteral(": %1 non ha una didascalia che lo nomini").arg(name);
        const QString kept = QString(std::min(limit, 3), QLatin1Char('7'));
        const QString key = fieldKey(win, c);
        for (EditWay way : kEditWays) {
            if (ownKeys(key) && (way == EditWay::Keys || way == EditWay::CtrlV))
                continue;
            prompter->messages.clear();
            const bool typed = way == EditWay::Keys;
            // Typing starts one short of the limit; a paste brings the whole limit.
            const QString before = typed ? QString(limit - 1, QLatin1Char('7')) : kept;
            setControlText(c, before);
            // A field without a context menu has no menu paste. (A figure
            // field refused a key goes back to its figure and the keys after
            // it begin another: it is typed into up to the first refused.)
            prompter->notes.clear();
            bool edited = true;
            if (typed && isFigureHeld(c))
                for (int i = 0; i < 3 && edited && prompter->notes.isEmpty(); ++i)
                    edited = editBy(way, c, QStringLiteral("8"));
            else
                edited = editBy(way, c, QString(typed ? 3 : limit, QLatin1Char('8')));
            if (!edited)
                continue;
            const QString now = controlText(c);
            const QString expected = typed ? before + QLatin1Char('8') : before;
            // A figure field held to a text column stops typing where its
            // figure ends (its whole digits), before the column's length:
            // the key is refused naming the field, which keeps its text.
            if (typed && isFigureHeld(c) && now == before &&
                prompter->lastMessage().contains(QStringLiteral("«%1»").arg(caption)))
                continue;
            if (now != expected)
                out << where + QStringLiteral(": %1, %2: il campo tiene \"%3\" (%4 caratteri), non il suo testo")
                                   .arg(name, QLatin1String(editWayName(way)), now.left(20))
                                   .arg(now.size());
            const QString said = prompter->lastMessage();
            if (!said.contains(QStringLiteral("«%1»").arg(caption)) || !said.contains(QString::number(limit)))
                out << where + QStringLiteral(": %1, %2 rifiutato con \"%3\"").arg(name, QLatin1String(editWayName(way)), said);
            else if (!namesCaption(said, seen))
                out << where + QStringLiteral(": %1, %2 rifiutato con \"%3\", che non nomina «%4» scritto accanto")
                                   .arg(name, QLatin1String(editWayName(way)), said, seen);
        }
        setControlText(c, was);
        prompter->messages.clear();
        setFieldReadOnly(c, wasReadOnly);
        c->setEnabled(enabled);
        return out;
    }

    // A held figure field (a coordinate's too) given a typed letter, then
    // "12 q" by Ctrl+V, the context menu and a drop: each refused at once,
    // naming the caption seen beside it, and the field keeps its text.
    QStringList driveFigure(QWidget* c, const QString& where) {
        QStringList out;
        const bool enabled = c->isEnabled(), wasReadOnly = fieldReadOnly(c);
        c->setEnabled(true);
        setFieldReadOnly(c, false);
        if (!c->isEnabled()) {
            setFieldReadOnly(c, wasReadOnly);
            c->setEnabled(enabled);
            return out;
        }
        const QString was = controlText(c);
        const QString seen = screenCaption(c);
        const QString name = c->objectName();
        for (EditWay way : kEditWays) {
            prompter->messages.clear();
            setControlText(c, QStringLiteral("7"));
            if (!editBy(way, c, way == EditWay::Keys ? QStringLiteral("a") : QStringLiteral("12 q")))
                continue;
            const QString now = controlText(c);
            if (now != QLatin1String("7"))
                out << where + QStringLiteral(": %1, %2 di lettere: il campo di cifre tiene \"%3\"")
                                   .arg(name, QLatin1String(editWayName(way)), now);
            const QString said = prompter->lastMessage();
            if (said.isEmpty())
                out << where + QStringLiteral(": %1, %2 di lettere: nessun rifiuto").arg(name, QLatin1String(editWayName(way)));
            else if (!namesCaption(said, seen) || !said.contains(QStringLiteral("«")))
                out << where + QStringLiteral(": %1, %2 di lettere rifiutato con \"%3\", che non nomina «%4» scritto accanto")
                                   .arg(name, QLatin1String(editWayName(way)), said, seen);
        }
        setControlText(c, was);
        prompter->messages.clear();
        setFieldReadOnly(c, wasReadOnly);
        c->setEnabled(enabled);
        return out;
    }

    // A figure the program showed grouped, edited as the user does: End and
    // three backspaces leave "1.250", which is 1250.
    QStringList editGrouped(QWidget* c, const QString& where) {
        QStringList out;
        auto* e = qobject_cast<QLineEdit*>(c);
        if (auto* cb = qobject_cast<QComboBox*>(c))
            e = cb->lineEdit();
        if (!e || heldFigureDecimals(e) <= 0)
            return out;
        const bool enabled = c->isEnabled(), wasReadOnly = e->isReadOnly();
        c->setEnabled(true);
        e->setReadOnly(false);
        const QString was = e->text();
        prompter->messages.clear();
        e->setText(QStringLiteral("1.250,00"));
        e->setModified(false);
        QTest::keyClick(e, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        QApplication::processEvents();
        const TakenFigure t = figureOf(e);
        if (e->text() != QLatin1String("1.250") || (t.ok() && t.value != Decimal(1250)))
            out << where + QStringLiteral(": %1, \"1.250,00\" meno \",00\": \"%2\" letto %3")
                               .arg(e->objectName(), e->text(), t.ok() ? t.value.toItalian(4, true) : t.refusal);
        e->setText(was);
        prompter->messages.clear();
        e->setReadOnly(wasReadOnly);
        c->setEnabled(enabled);
        return out;
    }

    // The figure fields driven, as "window|control".
    QSet<QString> figuresDriven;
    // What the grouped edits found.
    QStringList groupedFaults;

    // The fields a box switched on, as "window|control".
    QSet<QString> switchedOn;
    // The exempted fields proved never stored, as "window|control".
    QSet<QString> proven;
    // A snapshot of the account's rows.
    std::unique_ptr<TenantCheck> rows;

    // Closes any dialog a step shows over the window (a question, a message box).
    static void settleClosing(QWidget* window) {
        for (int i = 0; i < 6; ++i) {
            QApplication::processEvents();
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(modal); d && d != window && d->isVisible())
                d->done(QDialog::Rejected);
        }
    }

    // The exempted fields met and not yet proved: each is proved once its
    // window is walked (proveExempted), so that a save that closes the
    // window ends no walk.
    struct Pending {
        QPointer<QWidget> window;
        QPointer<QWidget> field;
        QString key;
        QString save;
        QString writes, writesColumn;
    };
    QList<Pending> pending;

    QStringList changedRows(const QHash<QString, QString>& before) const {
        const QHash<QString, QString> after = rows->snapshot(accountUtente());
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                changed << it.key();
        changed.sort();
        return changed;
    }

    // Brings forward the tab pages that hold the field, as a user reaches it.
    static void bringForward(QWidget* c) {
        for (QWidget* p = c; p && p->parentWidget(); p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        QApplication::processEvents();
    }

    // Typed as a user types it, over what the field shows, and left (Enter
    // moves on in every window of the program).
    static void typeAndLeave(QWidget* c, const QString& text = QStringLiteral("7")) {
        QWidget* typedInto = c;
        if (auto* cb = qobject_cast<QComboBox*>(c); cb && cb->lineEdit())
            typedInto = cb->lineEdit();
        if (auto* sp = qobject_cast<QAbstractSpinBox*>(c))
            sp->selectAll();
        else
            setControlText(c, QString());
        typedInto->setFocus();
        QTest::keyClicks(typedInto, text);
        if (auto* e = qobject_cast<QLineEdit*>(typedInto))
            QMetaObject::invokeMethod(e, "editingFinished", Qt::DirectConnection);
        typedInto->clearFocus();
    }

    // Every exempted field of the window walked is typed into, left with
    // Enter, and its save pressed: no row of the account may change. A save
    // that is not there, or stays off, proves nothing and fails the proof.
    // The fields kept by no save of the window are typed into together, the
    // window is closed as a user closes it, and no row may change.
    QStringList proveExempted(QWidget* window) {
        QStringList out;
        if (!rows)
            rows = std::make_unique<TenantCheck>();
        WhenShown closer([window] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d != window && d->isVisible())
                d->done(QDialog::Rejected);
        });
        closer.start();
        QList<Pending> atClosing;
        for (const Pending& p : std::as_const(pending)) {
            if (p.window != window)
                continue;
            if (p.save == QLatin1String(kClosing)) {
                atClosing << p;
                continue;
            }
            if (!window->isVisible()) {
                out << p.key + QStringLiteral(": la finestra si è chiusa prima della prova");
                continue;
            }
            QWidget* c = p.field;
            bringForward(c);
            const QHash<QString, QString> before = rows->snapshot(accountUtente());
            const QString was = controlText(c);
            const bool enabled = c->isEnabled();
            c->setEnabled(true);
            const QString marker = QStringLiteral("Prova7Segno");
            typeAndLeave(c, p.writes.isEmpty() ? QStringLiteral("7") : marker);
            settleClosing(window);
            auto* button = window->findChild<QAbstractButton*>(p.save);
            if (!button)
                out << p.key + QStringLiteral(": il salvataggio %1 non c'è").arg(p.save);
            else if (!button->isEnabled())
                out << p.key + QStringLiteral(": il salvataggio %1 è spento, la prova non salva").arg(p.save);
            else
                button->click();
            settleClosing(window);
            QStringList changed = changedRows(before);
            if (!p.writes.isEmpty() && changed.removeAll(p.writes) > 0 &&
                MDBData()
                        .scalar(DbRole::Main,
                                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = :A AND %2 CONTAINING :T")
                                    .arg(p.writes, p.writesColumn),
                                {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("T"), marker}})
                        .toInt() > 0)
                out << p.key + QStringLiteral(": scritto e salvato con %1, %2 tiene il testo scritto")
                                   .arg(p.save, p.writes);
            if (!changed.isEmpty())
                out << p.key + QStringLiteral(": scritto e salvato con %1, cambiano righe di %2")
                                   .arg(p.save, changed.join(QStringLiteral(", ")));
            if (c && window->isVisible()) {
                setControlText(c, was);
                c->setEnabled(enabled);
            }
            prompter->messages.clear();
        }
        if (!atClosing.isEmpty() && window->isVisible()) {
            const QHash<QString, QString> before = rows->snapshot(accountUtente());
            QStringList keys;
            for (const Pending& p : std::as_const(atClosing)) {
                if (!p.field)
                    continue;
                keys << p.key;
                bringForward(p.field);
                p.field->setEnabled(true);
                typeAndLeave(p.field);
                settleClosing(window);
            }
            window->close();
            settleClosing(window);
            if (window->isVisible())
                out << keys.join(QStringLiteral(", ")) + QStringLiteral(": la finestra non si chiude");
            if (const QStringList changed = changedRows(before); !changed.isEmpty())
                out << keys.join(QStringLiteral(", ")) +
                           QStringLiteral(": scritti e chiusa la finestra, cambiano righe di %1")
                               .arg(changed.join(QStringLiteral(", ")));
            prompter->messages.clear();
        }
        closer.stop();
        for (const Pending& p : std::as_const(pending))
            if (p.window == window && p.field)
                proven << p.key;
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [window](const Pending& p) { return !p.window || p.window == window; }),
                      pending.end());
        return out;
    }

    // The boxes a user ticks to switch fields on: each is ticked in turn,
    // the fields it switched on are looked at, and it is put back.
    QStringList tickBoxes(QWidget* window, const QString& where) {
        QStringList out;
        QList<QPointer<QWidget>> off;
        for (QWidget* c : window->findChildren<QWidget*>())
            if (typedField(c) && (!c->isEnabled() || fieldReadOnly(c)))
                off << c;
        if (off.isEmpty())
            return out;
        // Check boxes and the switches drawn as buttons that stay down.
        QList<QPointer<QAbstractButton>> boxes;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isCheckable() && !qobject_cast<QRadioButton*>(b))
                boxes << b;
        for (const QPointer<QAbstractButton>& b : boxes) {
            if (!b || !b->isEnabled() || !window->isVisible())
                continue;
            b->click();
            settleClosing(window);
            bool switched = false;
            for (const QPointer<QWidget>& c : off)
                if (c && c->isEnabled() && !fieldReadOnly(c)) {
                    switched = true;
                    switchedOn << fieldKey(window->objectName().isEmpty()
                                               ? QString::fromLatin1(window->metaObject()->className())
                                               : window->objectName(),
                                           c);
                }
            if (switched)
                out << overlong(window, where + QStringLiteral(" [%1]").arg(b->text().trimmed()));
            if (b && b->isEnabled() && window->isVisible()) {
                b->click();
                settleClosing(window);
            }
        }
        return out;
    }

    QStringList overlong(QWidget* window, const QString& where) {
        QApplication::processEvents();
        QStringList out;
        // A window without a name goes by its class.
        const QString win = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                           : window->objectName();
        for (QWidget* c : window->findChildren<QWidget*>()) {
            QWidget* field = typedField(c);
            if (!field)
                continue;
            const QString key = fieldKey(win, c);
            const bool isListed = listed(key, &seen);
            const ColumnRef ref = boundColumn(c);
            const bool heldText = isTextHeld(c);
            const bool heldFigure = isFigureHeld(c) || c->property("orvFigureRow").toBool();
            if (auto* e = qobject_cast<QLineEdit*>(qobject_cast<QComboBox*>(c) ? qobject_cast<QComboBox*>(c)->lineEdit() : c);
                e && e->maxLength() < 32767 && !isListed)
                out << where + QStringLiteral(": %1 è tenuto dal limite di Qt (%2), che taglia un incollato [%3]")
                                   .arg(c->objectName())
                                   .arg(e->maxLength())
                                   .arg(key);
            if (isListed && !proven.contains(key) &&
                std::none_of(pending.cbegin(), pending.cend(), [&key](const Pending& p) { return p.key == key; }))
                {
                Pending p{window, c, key, {}, {}, {}};
                for (const auto& n : kNotStored)
                    if (key == QLatin1String(n.field)) {
                        p.save = QString::fromLatin1(n.save);
                        p.writes = QString::fromLatin1(n.writes);
                        p.writesColumn = QString::fromLatin1(n.writesColumn);
                    }
                pending << p;
            }
            if (!heldText && !heldFigure) {
                // A field shown read-only or switched off, and never held, is
                // a display (the boxes that switch fields on are ticked below).
                if (!fieldReadOnly(c) && c->isEnabled() && !isListed && !ownRule(key))
                    out << where + QStringLiteral(": %1 (%2) non è tenuto dalla guardia [%3]")
                                       .arg(c->objectName(), QString::fromLatin1(c->metaObject()->className()), key);
                if (ownRule(key) && !figuresDriven.contains(key)) {
                    figuresDriven << key;
                    out << driveFigure(c, where);
                }
                continue;
            }
            // A field of a text blob is held with no limit: nothing to refuse.
            const bool anyLength = ref.isValid() && catalogueTextBlob(ref.role, ref.table, ref.column);
            if (anyLength) {
                met << win + QLatin1Char('|') + c->objectName() + QLatin1Char('|') + ref.table + QLatin1Char('.') +
                           ref.column;
                if (textLimit(c) > 0)
                    out << where + QStringLiteral(": %1 accetta %2 caratteri, %3.%4 è un testo senza limite")
                                       .arg(c->objectName())
                                       .arg(textLimit(c))
                                       .arg(ref.table, ref.column);
            } else if (ref.isValid()) {
                const int holds = catalogueLength(ref.role, ref.table, ref.column);
                const int takes = textLimit(c);
                met << win + QLatin1Char('|') + c->objectName() + QLatin1Char('|') + ref.table + QLatin1Char('.') +
                           ref.column;
                if (holds <= 0)
                    out << where + QStringLiteral(": %1 legato a %2.%3, che non è una colonna di testo")
                                       .arg(c->objectName(), ref.table, ref.column);
                else if (takes <= 0 || takes > holds)
                    out << where + QStringLiteral(": %1 accetta %2 caratteri, %3.%4 ne tiene %5")
                                       .arg(c->objectName(), takes <= 0 ? QStringLiteral("infiniti") : QString::number(takes),
                                            ref.table, ref.column)
                                       .arg(holds);
            } else if (c->property("orvBoundText").toBool()) {
                out << where + QStringLiteral(": %1 (campo %2) non sa in quale colonna scrive")
                                   .arg(c->objectName(), c->property("dataField").toString());
            }
            for (const auto& t : kTyped)
                if (key == QLatin1String(t.window) + QLatin1Char('|') + QLatin1String(t.control) &&
                    textCaption(c) != QLatin1String(t.caption))
                    out << where + QStringLiteral(": %1 è nominato «%2», non «%3»")
                                       .arg(c->objectName(), textCaption(c), QLatin1String(t.caption));
            // A field of the lists above is not driven.
            if (heldText && !anyLength && !isListed && !driven.contains(key)) {
                driven << key;
                out << drive(c, win, where, textLimit(c));
            }
            const bool lineField = qobject_cast<QLineEdit*>(c) ||
                                   (qobject_cast<QComboBox*>(c) && qobject_cast<QComboBox*>(c)->lineEdit());
            if (heldFigure && lineField && isFigureHeld(c) && !isListed && !figuresDriven.contains(key)) {
                figuresDriven << key;
                out << driveFigure(c, where);
                groupedFaults << editGrouped(c, where);
            }
        }
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
            if (qobject_cast<QHeaderView*>(v))
                continue;
            DBGridModel* g = gridModelOf(v);
            const NamedQuery* q = g ? g->query() : nullptr;
            if (!q || q->def().table.isEmpty())
                continue;
            for (int col = 0; col < g->columnCount(); ++col) {
                const QString field = g->column(col).field;
                if (field.isEmpty() || !g->isEditable(field))
                    continue;
                const int holds = catalogueLength(q->def().role, q->def().table, field);
                if (holds <= 0)
                    continue;   // not a text
                met << win + QLatin1Char('|') + v->objectName() + QLatin1Char('.') + field.toUpper() + QLatin1Char('|') +
                           q->def().table.toUpper() + QLatin1Char('.') + field.toUpper();
                int takes = g->textLimit(field);
                // The cell's editor, as the grid makes it.
                if (g->rowCount() > 0) {
                    const QModelIndex i = v->model()->index(0, col);
                    QStyleOptionViewItem opt;
                    std::unique_ptr<QWidget> editor(v->itemDelegateForIndex(i)->createEditor(v->viewport(), opt, i));
                    takes = editor ? textLimit(editor.get()) : 0;
                    // Its refusal names the column by its heading.
                    const QString heading = v->model()->headerData(col, Qt::Horizontal).toString().simplified();
                    if (editor && !heading.isEmpty() && textCaption(editor.get()) != heading)
                        out << where + QStringLiteral(": griglia %1, colonna %2 si chiama «%3» nei rifiuti, non «%4»")
                                           .arg(v->objectName(), field, textCaption(editor.get()), heading);
                }
                if (takes <= 0 || takes > holds)
                    out << where + QStringLiteral(": griglia %1, colonna %2 accetta %3 caratteri, %4.%2 ne tiene %5")
                                       .arg(v->objectName(), field,
                                            takes <= 0 ? QStringLiteral("infiniti") : QString::number(takes),
                                            q->def().table)
                                       .arg(holds);
            }
        }
        return out;
    }
};

// The fields the walk must meet (window, control or grid.field, column).
const struct {
    const char* window;
    const char* control;
    const char* column;
} kMustMeet[] = {
    {"frmImpostazioni", "ePECHost", "OPZIONI.PARAM_VALUE"},
    {"frmImpostazioni", "ePECUsername", "OPZIONI.PARAM_VALUE"},
    {"frmImpostazioni", "eMailAccount", "OPZIONI.PARAM_VALUE"},
    {"frmDocumentiSel", "eDescrizione", "DOCUMENTI.DESCRIZIONE"},
    {"frmDocumentiSel", "eNote", "DOCUMENTI.NOTE"},
    {"frmMainRaccolta", "dbgConsorzi.DESCRIZIONE", "CONSORZIO.DESCRIZIONE"},
    {"frmMainRaccolta", "dbgConsorzi.NOTE", "CONSORZIO.NOTE"},
    {"frmSegnalazioniAPP", "eDescEvento", "TIPO_EVENTO.NOME"},
    {"frmSegnalazioniAPP", "eNomeBreve", "TIPO_EVENTO.NOME_BREVE"},
    // Lists kept as text blobs: held with no limit.
    {"frmAppezzamento", "eFogli", "APPEZZAMENTO.FOGLI"},
    {"frmAppezzamento", "eMappali", "APPEZZAMENTO.MAPPALI"},
    {"frmTaraturaATR", "rePoderiErogazione", "TARATURA_ATR.PODERI_EROGAZIONE"},
};

// Fields switched off until a box is ticked, which the walk must switch on.
const char* const kMustSwitchOn[] = {"frmMainContabilita|ePRAcconto", "frmMainContabilita|ePRata5"};

} // namespace

TEST_F(TextLimits, EveryBoundTextFieldTakesAtMostItsColumn) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    // A window's boxes are ticked once, when it opens.
    auto look = [this](QWidget* w, const QString& where) {
        QStringList out = overlong(w, where);
        if (!where.contains(QStringLiteral(" / ")))
            out << tickBoxes(w, where);
        return out;
    };
    QStringList faults;
    const QStringList unwalked = forEveryWindow(*areas, &owner, [&](QDialog* d, const QString& name) {
        faults << onEveryTab(d, name, look);
        faults << proveExempted(d);
    });
    // Every opener's window is walked: one that shows none is named.
    EXPECT_TRUE(unwalked.isEmpty()) << "nessuna finestra da percorrere: "
                                    << unwalked.join(QStringLiteral(", ")).toStdString();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    groupedFaults.removeDuplicates();
    EXPECT_TRUE(groupedFaults.isEmpty()) << groupedFaults.join(QLatin1Char('\n')).toStdString();
    for (const char* k : kOwnRule)
        EXPECT_TRUE(figuresDriven.contains(QLatin1String(k))) << k << " non è stato provato con lettere";
    for (const auto& m : kMustMeet) {
        SCOPED_TRACE(std::string(m.window) + " " + m.control);
        EXPECT_TRUE(met.contains(QString::fromLatin1(m.window) + QLatin1Char('|') + QLatin1String(m.control) +
                                 QLatin1Char('|') + QLatin1String(m.column)));
    }
    QStringList metList(met.begin(), met.end());
    metList.sort();
    for (const auto& t : kTyped) {
        SCOPED_TRACE(std::string(t.window) + " " + t.control);
        EXPECT_TRUE(met.contains(QString::fromLatin1(t.window) + QLatin1Char('|') + QLatin1String(t.control) +
                                 QLatin1Char('|') + QLatin1String(t.column)))
            << metList.filter(QLatin1String(t.control)).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(driven.contains(QString::fromLatin1(t.window) + QLatin1Char('|') + QLatin1String(t.control)));
    }
    for (const auto& n : kNotStored) {
        EXPECT_TRUE(seen.contains(QLatin1String(n.field))) << n.field << " non è più un campo della passeggiata";
        EXPECT_TRUE(proven.contains(QLatin1String(n.field))) << n.field << " non è stato provato";
    }
    for (const char* k : kMustSwitchOn)
        EXPECT_TRUE(switchedOn.contains(QLatin1String(k))) << k << " non è stato acceso da nessuna casella";
}

} } // namespace ORV_FILE_NS
