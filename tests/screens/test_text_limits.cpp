// Every editor and grid of every console, on every tab: no text field bound
// to a column takes more characters than the column holds (an option's value
// for the settings), so the database never refuses a text in its own words;
// no field that takes a text is left without a limit, so a field added later
// cannot escape. The fields the walk must meet on its way are a table of
// their own, and the fields a window writes itself are driven as a user
// types and pastes: typing stops at the column's length, a longer paste is
// refused naming the field.
#include "ScreensFixture.h"

#include "data/DBData.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridModel.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextEdit>
#include <QValidator>
#include <gtest/gtest.h>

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

// A control that takes a typed text: a line edit (not of a spin box, not a
// password, without a validator of its own), an editable list's line or a
// text box, not read-only.
QWidget* typedText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->isReadOnly() || e->validator() || e->echoMode() != QLineEdit::Normal)
            return nullptr;
        for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox*>(p))
                return nullptr;
        // A combo's line goes by its combo.
        if (auto* cb = qobject_cast<QComboBox*>(e->parentWidget()); cb && cb->lineEdit() == e)
            return cb;
        return e;
    }
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->isEditable() && cb->lineEdit() && !cb->lineEdit()->isReadOnly() && !cb->lineEdit()->validator()
                   ? cb
                   : nullptr;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return readOnly(w) ? nullptr : w;
    return nullptr;
}

// A field as the list of fields that store no text names it: the window
// and the control, or for a control without a name the nearest named parent
// and the control's class.
QString fieldKey(const QString& win, const QWidget* c) {
    if (!c->objectName().isEmpty())
        return win + QLatin1Char('|') + c->objectName();
    const QWidget* p = c->parentWidget();
    while (p && p->objectName().isEmpty())
        p = p->parentWidget();
    return win + QLatin1Char('|') + (p ? p->objectName() : QString()) + QLatin1Char('>') +
           QString::fromLatin1(c->metaObject()->className());
}

// The fields that take a text the program never stores as typed, by
// fieldKey: searches and filters of lists, choices made from a list (a
// municipality, a year, a kind), figures checked by a rule of their own,
// texts filled from a choice. A field not here that takes a text is bound
// to its column or limited, or the walk fails.
const char* const kNotStored[] = {
    // Searches and filters.
    "TfrmOperativita|eFiltro", "frmAnagrafiche|eDescAzi", "frmAnagrafiche|eDescCliFor", "frmAnagrafiche|eDescOpe",
    "frmAnagrafiche|eFiltro", "frmAppezzamento|eRicerca", "frmCaricaDocBarbatelle|eAppezzamento",
    "frmCaricaDocBarbatelle|eClone", "frmCaricaDocBarbatelle|eFilare", "frmCaricaDocBarbatelle|eVarieta",
    "frmFitoColtura|cbCercaFito", "frmMainContabilita|eDescCliFor", "frmMainContabilita|eFiltro",
    "frmMainContabilita|pnlCorpo>QLineEdit", "frmMainContabilita|qt_scrollarea_viewport>QLineEdit",
    "frmMainMenuTerreni|eDesc", "frmMainMenuTerreni|eFiltro", "frmMainQDC|eFiltro", "frmMainQDC|pnlCorpo>QLineEdit",
    "frmMainRaccolta|eAppezzamento", "frmMainRaccolta|eClone", "frmMainRaccolta|eFilare", "frmMainRaccolta|eFiltro",
    "frmMainRaccolta|eVarieta", "frmMainRisorseUmane|eDescOpe", "frmSegnalazioniAPP|eDescEvento",
    "frmSegnalazioniAPP|eNomeBreve", "frmSegnalazioniAPP|eTagES", "frmEventi|eNomeATR", "OreOperatoreForm|eNomeATR",
    "OreOperatoreForm|eNomeVarieta", "frmMainContabilita|eNomeAzDoveTer",
    // Choices from a list.
    "frmAttrezzatura|cbTipoPossesso2", "frmCliFor|cbComune", "frmOperatori|cbComune", "frmOperatori|cbComuneNascita",
    "frmFitoColtura|cbIndPericolo", "frmMainContabilita|cbAnnoBA", "frmMainContabilita|qt_scrollarea_viewport>QComboBox",
    "frmMainQDC|cbAnnoOP", "frmMainQDC|cbComune", "frmMainQDC|cbComuneS", "frmOperatori|eCodNazComune",
    "frmOperatori|ePrefTel",
    // Figures with a check of their own.
    "OreOperatoreForm|eCostoORA", "OreOperatoreForm|ePrezzoTerzista", "OreOperatoreForm|eQuantita",
    "OreOperatoreForm|eRetriORA", "frmCaricaDocBarbatelle|eQta", "frmFertilizzanti|K_Perc", "frmFertilizzanti|N_Perc",
    "frmFertilizzanti|P_Perc", "frmFertilizzanti|eCUx100g", "frmFertilizzanti|eGrX100MLProd", "frmHardware2|eCoord",
    "frmLuogo|eCoord", "frmLuogo|eLAT", "frmLuogo|eLNG", "frmMainAlert|eMagDi", "frmMainAlert|eMinDi",
    "frmMainAlert|eQuanteVolteAlGG", "frmMainAlert|gbInsModTA>QLineEdit", "frmMainContabilita|eLiquiditaPF", "frmMainContabilita|eScontoPercTER",
    "frmMainRaccolta|eValoreMaturazione", "frmTaraturaATR|eGiriCardano", "frmTaraturaATR|eLtHa",
};

bool notStored(const QString& key) {
    for (const char* k : kNotStored)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// A field whose keys are limited to a figure's (digits, separators, a sign).
bool takesFigure(const QWidget* w) {
    const QVariant keys = w->property("orvKeys");
    if (!keys.isValid())
        return false;
    for (QChar ch : keys.toString())
        if (ch.isLetter())
            return false;
    return true;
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
};

QString textOf(QWidget* c) {
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->toPlainText();
    return {};
}

void clearText(QWidget* c) {
    if (auto* cb = qobject_cast<QComboBox*>(c))
        cb->lineEdit()->clear();
    else if (auto* e = qobject_cast<QLineEdit*>(c))
        e->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->clear();
}

class TextLimits : public ScreensFixture {
protected:
    // "window|control|TABLE.COLUMN" of each bound field met.
    QSet<QString> met;
    // The typed fields driven, as "window|control".
    QSet<QString> driven;

    // Types past the column's length and pastes a longer text into the field.
    QStringList drive(QWidget* c, const QString& where, int holds, const QString& caption) {
        QStringList out;
        QWidget* keys = c;
        if (auto* cb = qobject_cast<QComboBox*>(c))
            keys = cb->lineEdit();
        // A field the window opens for editing later (a detail shown
        // read-only until "modifica") is driven as it will be then.
        const bool enabled = c->isEnabled(), wasReadOnly = readOnly(c);
        c->setEnabled(true);
        if (auto* e = qobject_cast<QLineEdit*>(keys))
            e->setReadOnly(false);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            p->setReadOnly(false);
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            t->setReadOnly(false);
        const QString was = textOf(c);
        clearText(c);
        QTest::keyClicks(keys, QString(holds + 3, QLatin1Char('a')));
        if (textOf(c).size() != holds)
            out << where + QStringLiteral(": %1 battuto tiene %2 caratteri, non %3").arg(c->objectName()).arg(textOf(c).size()).arg(holds);
        clearText(c);
        prompter->messages.clear();
        QApplication::clipboard()->setText(QString(holds + 1, QLatin1Char('b')));
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        if (!textOf(c).isEmpty())
            out << where + QStringLiteral(": %1 ha tagliato un testo incollato più lungo").arg(c->objectName());
        const QString said = prompter->lastMessage();
        if (!said.contains(QStringLiteral("«%1»").arg(caption)) || !said.contains(QString::number(holds)))
            out << where + QStringLiteral(": %1 rifiuta l'incollato con \"%2\"").arg(c->objectName(), said);
        clearText(c);
        if (auto* e = qobject_cast<QLineEdit*>(keys)) {
            e->setText(was);
            e->setReadOnly(wasReadOnly);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
            p->setPlainText(was);
            p->setReadOnly(wasReadOnly);
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            t->setPlainText(was);
            t->setReadOnly(wasReadOnly);
        }
        c->setEnabled(enabled);
        return out;
    }

    QStringList overlong(QWidget* window, const QString& where) {
        QApplication::processEvents();
        QStringList out;
        // A window without a name goes by its class.
        const QString win = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                           : window->objectName();
        for (QWidget* c : window->findChildren<QWidget*>()) {
            const ColumnRef ref = boundColumn(c);
            // A text field without a limit: neither bound to its column nor
            // limited by a rule of its own, nor marked as a field that is
            // never stored (a search, a filter).
            if (QWidget* t = typedText(c); t == c && !ref.isValid() && textLimit(c) <= 0 && c->isEnabled() &&
                                           !c->property("orvUnstoredText").toBool() &&
                                           !c->property("orvBoundText").isValid() && !takesFigure(c) &&
                                           !notStored(fieldKey(win, c)))
                out << where + QStringLiteral(": %1 (%2) prende un testo senza limite [%3]")
                                   .arg(c->objectName(), QString::fromLatin1(c->metaObject()->className()), fieldKey(win, c));
            if (ref.isValid()) {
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
                for (const auto& t : kTyped) {
                    const QString key = win + QLatin1Char('|') + c->objectName();
                    if (win == QLatin1String(t.window) && c->objectName() == QLatin1String(t.control) &&
                        !driven.contains(key) && holds > 0) {
                        driven << key;
                        out << drive(c, where, std::min(holds, takes > 0 ? takes : holds), QString::fromLatin1(t.caption));
                    }
                }
            } else if (c->property("orvBoundText").toBool() && !readOnly(c)) {
                out << where + QStringLiteral(": %1 (campo %2) non sa in quale colonna scrive")
                                   .arg(c->objectName(), c->property("dataField").toString());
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
};

} // namespace

TEST_F(TextLimits, EveryBoundTextFieldTakesAtMostItsColumn) {
    writeDemoEstate(100, QDate::currentDate());
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    auto look = [this](QWidget* w, const QString& where) { return overlong(w, where); };
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), look);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, look);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas))
        openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { faults << onEveryTab(d, id, look); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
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
}

} } // namespace ORV_FILE_NS
