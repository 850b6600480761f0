// What a user types into the document form is kept as typed or refused
// naming its field: the texts the form writes itself stop at their columns'
// lengths and a longer paste or composed text is refused; a quantity, price
// or discount takes its column's decimals when its field is left, so that
// the figure shown is the one computed and stored; a discount lies between
// 0 and 100 and an amount fits the e-invoice.
#include "EngineWords.h"
#include "EditWays.h"
#include "EntryFixture.h"

#include "toolkit/Conversions.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// What the catalogue says a DOCUMENTI_GEST text column holds, read here on its own.
int holds(const char* column) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                               "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'DOCUMENTI_GEST' "
                               "and trim(rf.rdb$field_name) = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(column)}})
        .toInt();
}

class TypedEntry : public EntryTest {
protected:
    void TearDown() override {
        if (form) {
            prompter->answers = {true};
            form->reject();
            delete form;
        }
        EntryTest::TearDown();
    }
    // The form on a new document of the type, header complete.
    accounting::DocumentEntryForm& open(const QString& tipo, qint64 party) {
        form = new accounting::DocumentEntryForm(nullptr);
        form->frmSTATO = accounting::kInserimento;
        form->show();
        QCoreApplication::processEvents();
        DocumentEntryLogic& l = form->logic();
        l.setTipoDoc(tipo);
        l.setAzienda(kCompany);
        l.setCliFor(party);
        if (l.header().nDoc.isEmpty())
            l.setNDoc(QStringLiteral("77"));
        form->refresh();
        form->rbArt->click();
        form->cbArticolo->setCurrentIndex(form->cbArticolo->findData(plainItem));
        emit form->cbArticolo->activated(form->cbArticolo->currentIndex());
        form->cbIva->setCurrentIndex(form->cbIva->findText(QStringLiteral("22")));
        emit form->cbIva->activated(form->cbIva->currentIndex());
        return *form;
    }
    // Types a figure and leaves its field.
    // The user comes into the field, gives it the figure and leaves it.
    static void leave(QLineEdit* e, const QString& typed) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(e, &in);
        e->setText(typed);
        emit e->editingFinished();
    }
    accounting::DocumentEntryForm* form = nullptr;
};

// ---- Texts ----------------------------------------------------------------------------------------

// Each text the form writes itself, its column and the caption that names it.
const struct {
    const char* control;
    const char* column;
    const char* caption;
} kTexts[] = {
    {"eNote", "NOTE", "Note"},
    {"eNumeroDDT", "DDT_RIF", "Numero DDT di rif."},
    {"cbSessionale", "SESSIONALE", "Sessionale"},
    {"eDescrizionePersonalizzata", "DESCRIZIONE_ART", "Descrizione Personalizzata Articolo"},
    {"eDescPersTipolavo", "DESCRIZIONE_ART", "Descrizione Personalizzata Lavorazione"},
    {"reInsModNote", "NOTE_ARTICOLO", "Note Articolo"},
};

QLineEdit* lineOf(QWidget* w) {
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Typed, a field stops at its column's length; a longer paste is refused
// naming the field and leaves the field as it was; what fits the field is
// stored whole.
TEST_F(TypedEntry, TextsStopAtTheirColumnAndALongerPasteIsRefusedNamingTheField) {
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA FOR"), supplier);
    QMap<QString, QString> full;
    for (const auto& t : kTexts) {
        SCOPED_TRACE(t.control);
        QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(t.control));
        ASSERT_TRUE(w);
        QLineEdit* e = lineOf(w);
        ASSERT_TRUE(e);
        const int n = holds(t.column);
        ASSERT_GT(n, 0);
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, QString(n + 5, QLatin1Char('a')));
        EXPECT_EQ(e->text().size(), n) << "typing stops at the column's length";

        e->clear();
        prompter->messages.clear();
        QApplication::clipboard()->setText(QString(n + 1, QLatin1Char('b')));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();   // the refusal is told once the field took the paste back
        EXPECT_TRUE(e->text().isEmpty()) << "a longer paste is not cut into the field";
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromLatin1(t.caption))))
            << prompter->lastMessage().toStdString();
        EXPECT_TRUE(prompter->lastMessage().contains(QString::number(n)));

        QApplication::clipboard()->setText(QString(n, QLatin1Char('c')));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e->text().size(), n) << "a paste that fits is taken";
        // Each column's text at its full length, ending in a word of its own.
        full.insert(QString::fromLatin1(t.column),
                    QString::fromLatin1(t.column).leftJustified(n - 4, QLatin1Char('.')) + QStringLiteral(" end"));
    }
    // The header's texts and an item line's, each at its full length, stored whole;
    // beside a note of 448 the description takes what the e-invoice's one
    // Descrizione leaves (1000 less the note and its brackets).
    const int note = 448;
    full.insert(QStringLiteral("NOTE_ARTICOLO"),
                QStringLiteral("NOTE_ARTICOLO").leftJustified(note - 4, QLatin1Char('.')) + QStringLiteral(" end"));
    const int beside = 1000 - note - 3;
    full.insert(QStringLiteral("DESCRIZIONE_ART"),
                QStringLiteral("DESCRIZIONE_ART").leftJustified(beside - 4, QLatin1Char('.')) + QStringLiteral(" end"));
    prompter->messages.clear();
    lineOf(f.cbSessionale)->setText(full[QStringLiteral("SESSIONALE")]);
    emit lineOf(f.cbSessionale)->editingFinished();
    leave(f.eNote, full[QStringLiteral("NOTE")]);
    leave(f.eNumeroDDT, full[QStringLiteral("DDT_RIF")]);
    f.eDescrizionePersonalizzata->setText(full[QStringLiteral("DESCRIZIONE_ART")]);
    f.eDescPersTipolavo->clear();
    f.reInsModNote->setText(full[QStringLiteral("NOTE_ARTICOLO")]);
    leave(f.eQta, QStringLiteral("2"));
    leave(f.ePrezzo, QStringLiteral("10,00"));
    // One character more and the line could not be e-invoiced: refused, naming both fields.
    f.eDescrizionePersonalizzata->setText(full[QStringLiteral("DESCRIZIONE_ART")] + QLatin1Char('x'));
    f.btInserisci->click();
    EXPECT_TRUE(f.logic().lines().isEmpty());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note Articolo»"))) << prompter->lastMessage().toStdString();
    f.eDescrizionePersonalizzata->setText(full[QStringLiteral("DESCRIZIONE_ART")]);
    f.btInserisci->click();
    ASSERT_EQ(f.logic().lines().size(), 1) << prompter->lastMessage().toStdString();
    const QVariantMap row = docLines(f.logic().nDocInterno).value(0);
    for (const char* column : {"SESSIONALE", "NOTE", "DDT_RIF", "DESCRIZIONE_ART", "NOTE_ARTICOLO"})
        EXPECT_EQ(row.value(QString::fromLatin1(column)).toString(), full[QString::fromLatin1(column)]) << column;
}

// A text that comes too long without its field (composed, imported, set by
// code) is refused naming the field, and nothing is written.
TEST_F(TypedEntry, ATextTooLongForItsColumnIsRefusedNotCut) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    EXPECT_FALSE(l.setNote(QString(holds("NOTE") + 50, QLatin1Char('n'))));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(l.header().note.isEmpty());
    EXPECT_FALSE(l.setSessionale(QString(holds("SESSIONALE") + 1, QLatin1Char('s'))));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Sessionale»")));
    EXPECT_FALSE(l.setDdtRif(QString(holds("DDT_RIF") + 1, QLatin1Char('1'))));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Numero DDT di rif.»")));

    const struct {
        QString accounting::LineInput::*field;
        const char* column;
        const char* caption;
    } cases[] = {{&accounting::LineInput::descrArticolo, "DESCRIZIONE_ART", "Descrizione Personalizzata Articolo"},
                 {&accounting::LineInput::note, "NOTE_ARTICOLO", "Note Articolo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        l.chooseProduct(LineKind::Articolo, plainItem);
        l.line.qta = QStringLiteral("1");
        l.line.prezzo = QStringLiteral("10");
        l.line.iva = QStringLiteral("22");
        l.line.*c.field = QString(holds(c.column) + 1, QLatin1Char('x'));
        l.recomputeAmount();
        EXPECT_FALSE(l.storeLine(accounting::kInserimento));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromLatin1(c.caption))))
            << prompter->lastMessage().toStdString();
        EXPECT_TRUE(docLines(l.nDocInterno).isEmpty());
        l.line.*c.field = QString();
    }
}

// ---- Figures --------------------------------------------------------------------------------------

// Typed, shown on leaving, computed and stored: one figure.
TEST_F(TypedEntry, AFigureIsShownComputedAndStoredAsItsColumnKeepsIt) {
    const struct {
        const char *qty, *price, *discount;     // typed
        const char *shownQty, *shownPrice, *shownDiscount;
        const char* amount;                     // shown and stored
        const char *storedQty, *storedPrice, *storedDiscount;
        const char* qtaStr;                     // the quantity on screen and paper, as every path writes it
    } cases[] = {
        {"1,2345", "85,00", "0", "1,235", "85,00", "0", "104,98", "1.235", "85", "0", "1,235"},
        {"100", "10,00", "33,333", "100", "10,00", "33,33", "666,70", "100", "6.667", "33.33", "100"},
        {"10", "2,123456", "0", "10", "2,1235", "0", "21,24", "10", "2.1235", "0", "10"},
        {"1,5", "2,50", "10", "1,5", "2,50", "10", "3,38", "1.5", "2.25", "10", "1,50"},
    };
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price + " - " + c.discount);
        f.rbArt->click();
        f.cbArticolo->setCurrentIndex(f.cbArticolo->findData(plainItem));
        emit f.cbArticolo->activated(f.cbArticolo->currentIndex());
        f.cbIva->setCurrentIndex(f.cbIva->findText(QStringLiteral("22")));
        emit f.cbIva->activated(f.cbIva->currentIndex());
        leave(f.eQta, QString::fromLatin1(c.qty));
        leave(f.ePrezzo, QString::fromLatin1(c.price));
        leave(f.eScontoPerc, QString::fromLatin1(c.discount));
        EXPECT_EQ(f.eQta->text(), QString::fromLatin1(c.shownQty));
        EXPECT_EQ(f.ePrezzo->text(), QString::fromLatin1(c.shownPrice));
        EXPECT_EQ(f.eScontoPerc->text(), QString::fromLatin1(c.shownDiscount));
        EXPECT_EQ(f.eImporto->text(), QString::fromLatin1(c.amount));
        prompter->answers = {true};   // the same item again
        f.btInserisci->click();
        ASSERT_EQ(f.logic().lines().size(), ++stored) << prompter->lastMessage().toStdString();
        const QVariantMap row = docLines(f.logic().nDocInterno).value(stored - 1);
        EXPECT_EQ(dec(row.value(QStringLiteral("QUANTITA_ART"))), dec(c.storedQty));
        EXPECT_EQ(row.value(QStringLiteral("QTA_STR")).toString(), QString::fromLatin1(c.qtaStr));
        EXPECT_EQ(dec(row.value(QStringLiteral("PREZZO_ART"))), dec(c.storedPrice));
        EXPECT_EQ(dec(row.value(QStringLiteral("PERC_SCONTO"))), dec(c.storedDiscount));
        EXPECT_EQ(dec(row.value(QStringLiteral("IMPORTO_ART"))), stoDecimal(QString::fromLatin1(c.amount)));
    }
}

// A figure the form showed grouped ("1.250,00", from the packs) keeps its
// thousands when the user edits it: less its decimals and left it is still
// 1250, and INSERISCI stores it. The first row stores it untouched.
TEST_F(TypedEntry, AGroupedFigureEditedAndLeftIsStoredAsShown) {
    const struct {
        const char* name;
        const char *confDa, *nConf, *prezzoConf;
        const char* field;                  // the field edited: "qta" or "prezzo"
        int backspaces;                     // from its end
        const char *shown, *storedQty, *storedPrice, *storedAmount;
    } cases[] = {
        {"untouched", "10", "125", "12,5", "qta", 0, "1.250,00", "1250", "1.25", "1562.50"},
        {"quantity less its ,00", "10", "125", "12,5", "qta", 3, "1.250", "1250", "1.25", "1562.50"},
        {"price less its ,0000", "10", "1", "12500", "prezzo", 5, "1.250", "10", "1250", "12500.00"},
    };
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
    QApplication::setActiveWindow(&f);
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.rbArt->click();
        f.cbArticolo->setCurrentIndex(f.cbArticolo->findData(plainItem));
        emit f.cbArticolo->activated(f.cbArticolo->currentIndex());
        f.cbIva->setCurrentIndex(f.cbIva->findText(QStringLiteral("22")));
        emit f.cbIva->activated(f.cbIva->currentIndex());
        leave(f.eScontoPerc, QStringLiteral("0"));
        leave(f.eConfDa, QString::fromLatin1(c.confDa));
        leave(f.eNConf, QString::fromLatin1(c.nConf));
        leave(f.ePrezzoConf, QString::fromLatin1(c.prezzoConf));
        QLineEdit* e = QByteArray(c.field) == "qta" ? f.eQta : f.ePrezzo;
        e->setFocus();
        e->end(false);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Tab);   // left
        QApplication::processEvents();
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
        prompter->answers = {true};   // the same item again
        f.btInserisci->click();
        ASSERT_EQ(f.logic().lines().size(), ++stored) << prompter->lastMessage().toStdString();
        const QVariantMap row = docLines(f.logic().nDocInterno).value(stored - 1);
        EXPECT_EQ(dec(row.value(QStringLiteral("QUANTITA_ART"))), dec(c.storedQty));
        EXPECT_EQ(dec(row.value(QStringLiteral("PREZZO_ART"))), dec(c.storedPrice));
        EXPECT_EQ(dec(row.value(QStringLiteral("IMPORTO_ART"))), dec(c.storedAmount));
    }
}

// A number, a count of packs or their price is never negative: its sign is
// refused at once naming the field, which keeps what it had; a line's
// quantity and price may be (goods taken back, a price allowed off).
TEST_F(TypedEntry, ANegativeIsRefusedWhereALineCannotTakeOne) {
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA FOR"), supplier);
    const struct {
        QLineEdit* field;
        const char* caption;   // empty: taken
    } cases[] = {
        {f.eNDoc, "Numero"}, {f.eConfDa, "Conf da"}, {f.eNConf, "N.Conf"}, {f.ePrezzoConf, "€ a Conf"},
        {f.eQta, ""}, {f.ePrezzo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->clear();
        prompter->messages.clear();
        QTest::keyClicks(c.field, QStringLiteral("-7"));
        QApplication::processEvents();   // a refusal is told once the field took the sign back
        if (!*c.caption) {
            EXPECT_EQ(c.field->text(), QStringLiteral("-7"));
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            continue;
        }
        // (The field keeps what it held; the key after the refused sign is
        // taken as typed, never joined to a sign.)
        EXPECT_EQ(c.field->text(), QStringLiteral("7"));
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero non valido in «%1»: \"-\" è negativo")
                                                           .arg(QString::fromUtf8(c.caption))))
            << prompter->lastMessage().toStdString();
    }
}

// The quantity answers as every figure field: a text that is no figure,
// typed, pasted or dropped, is refused at once naming the field, which keeps
// its figure; a typed point is the decimal comma.
TEST_F(TypedEntry, TheQuantityRefusesATextThatIsNoFigureAtOnce) {
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
    for (EditWay way : {EditWay::CtrlV, EditWay::ContextMenu, EditWay::Drop}) {
        SCOPED_TRACE(editWayName(way));
        leave(f.eQta, QStringLiteral("5"));
        f.eQta->setFocus();
        f.eQta->end(false);
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, f.eQta, QStringLiteral("12 q")));
        EXPECT_EQ(f.eQta->text(), QStringLiteral("5"));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Q.ta»"))) << prompter->lastMessage().toStdString();
    }
    f.eQta->clear();
    QTest::keyClicks(f.eQta, QStringLiteral("1.5"));
    EXPECT_EQ(f.eQta->text(), QStringLiteral("1,5"));
    emit f.eQta->editingFinished();
    EXPECT_EQ(f.logic().line.qta, QStringLiteral("1,5"));
}

// A discount outside 0..100 is refused naming its field and the former one
// stays; at the store, one set without its field writes nothing.
TEST_F(TypedEntry, ADiscountLiesBetweenZeroAndAHundred) {
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
    leave(f.eQta, QStringLiteral("100"));
    leave(f.ePrezzo, QStringLiteral("10,00"));
    const struct {
        const char* typed;
        bool taken;
        const char* amount;
    } cases[] = {{"-10", false, "950,00"}, {"0", true, "1.000,00"}, {"100", true, "0,00"}, {"150", false, "0,00"}};
    leave(f.eScontoPerc, QStringLiteral("5"));
    QString before = QStringLiteral("5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter->messages.clear();
        leave(f.eScontoPerc, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.eScontoPerc->text(), c.taken ? QString::fromLatin1(c.typed) : before);
        EXPECT_EQ(f.eImporto->text(), QString::fromLatin1(c.amount));
        if (c.taken) {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            before = QString::fromLatin1(c.typed);
        } else {
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Sconto %»"))) << prompter->lastMessage().toStdString();
        }
    }
    // Set without the field (a party's discount, code): refused at the store.
    DocumentEntryLogic& l = f.logic();
    for (const char* sconto : {"-10", "150"}) {
        SCOPED_TRACE(sconto);
        l.line.sconto = QString::fromLatin1(sconto);
        l.recomputeAmount();
        EXPECT_FALSE(l.storeLine(accounting::kInserimento));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Sconto %»")));
        EXPECT_TRUE(docLines(l.nDocInterno).isEmpty());
    }
    l.line.sconto = QStringLiteral("0");
    l.recomputeAmount();
    EXPECT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(dec(docLines(l.nDocInterno).value(0).value(QStringLiteral("PERC_SCONTO"))), Decimal());
}

// An amount the e-invoice cannot hold (more than eleven integer digits) is
// refused where it is typed, naming the field, before anything is stored.
TEST_F(TypedEntry, AnAmountTooLargeForTheEInvoiceIsRefusedWhereItIsTyped) {
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
    leave(f.eScontoPerc, QStringLiteral("0"));
    leave(f.eQta, QStringLiteral("1"));
    prompter->messages.clear();
    leave(f.ePrezzo, QStringLiteral("123456789012"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("11 cifre intere")));
    EXPECT_NE(f.ePrezzo->text(), QStringLiteral("123456789012"));

    // A price of a few digits whose amount passes: named by the price, told
    // that the amount it makes is too large (never the typed figure's digits).
    leave(f.eQta, QStringLiteral("99999"));
    prompter->messages.clear();
    leave(f.ePrezzo, QStringLiteral("9999999"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»: l'importo della riga che ne risulta")))
        << prompter->lastMessage().toStdString();
    EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("cifre intere")));
    leave(f.eQta, QStringLiteral("1"));

    leave(f.ePrezzo, QStringLiteral("10,00"));
    prompter->messages.clear();
    leave(f.eQta, QStringLiteral("99999999999"));
    // Named by the figure typed, not the amount it makes.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Q.ta»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.eQta->text(), QStringLiteral("1"));
    prompter->messages.clear();
    leave(f.eQta, QStringLiteral("10"));
    leave(f.ePrezzo, QStringLiteral("99999999999"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.ePrezzo->text(), QStringLiteral("10,00"));
    leave(f.eQta, QStringLiteral("1"));

    prompter->messages.clear();
    leave(f.eQta, QStringLiteral("9999999999"));
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.eImporto->text(), QStringLiteral("99.999.999.990,00"));

    // Set without its field, the store refuses it and writes nothing.
    DocumentEntryLogic& l = f.logic();
    l.line.qta = QStringLiteral("99999999999");
    l.recomputeAmount();
    EXPECT_FALSE(l.storeLine(accounting::kInserimento));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Importo»")));
    EXPECT_TRUE(docLines(l.nDocInterno).isEmpty());
}

// The packs work out the line's quantity, unit price and amount: one past
// what the line or its e-invoice keeps is refused as the pack figure that
// makes it is left, naming that figure, which goes back to what it held (the
// quantity never shows a figure cut at the ends of a Decimal). Control rows
// stand and are shown.
TEST_F(TypedEntry, APackFigureWhoseLinePassesItsLimitsIsRefusedAtThePackField) {
    const struct {
        const char* name;
        const char *confDa, *nConf, *prezzoConf;   // typed in this order
        const char* refused;                       // the caption named; nullptr: it stands
        const char* qta;                           // «Q.ta» shown after
    } cases[] = {
        {"control: 10 packs of 5", "5", "10", "12,5", nullptr, "50,00"},
        {"a quantity of 1.000.000.000.000", "1000000", "1000000", "1", "N.Conf", "1.000.000,00"},
        {"a quantity the Decimal would cut", "99999999999", "99999999999", "1", "N.Conf", ""},
        {"an amount of 12 digits", "1", "10000000000", "99", "€ a Conf", "10.000.000.000,00"},
        {"control: the largest amount", "1", "10000000000", "9", nullptr, "10.000.000.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer);
        f.rbArt->click();
        f.cbArticolo->setCurrentIndex(f.cbArticolo->findData(plainItem));
        emit f.cbArticolo->activated(f.cbArticolo->currentIndex());
        leave(f.eScontoPerc, QStringLiteral("0"));
        leave(f.eConfDa, QStringLiteral("5"));
        leave(f.eNConf, QStringLiteral("1"));
        prompter->messages.clear();
        const QList<std::pair<QLineEdit*, const char*>> typed{
            {f.eConfDa, c.confDa}, {f.eNConf, c.nConf}, {f.ePrezzoConf, c.prezzoConf}};
        QString before;
        for (const auto& [e, figure] : typed) {
            const int told = int(prompter->messages.size());
            before = e->text();
            leave(e, QString::fromLatin1(figure));
            if (int(prompter->messages.size()) > told) {
                EXPECT_EQ(e->text(), before) << "the refused field goes back to its figure";
                break;
            }
        }
        if (c.refused) {
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.refused))))
                << prompter->lastMessage().toStdString();
            // What is too large is the figure the line works out, not the one typed.
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("della riga che ne risulta")))
                << prompter->lastMessage().toStdString();
            EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("cifre intere")));
            EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
        EXPECT_NE(f.eQta->text(), QStringLiteral("922.337.203.685.477,58"));
        if (*c.qta) {
            EXPECT_EQ(f.eQta->text(), QString::fromLatin1(c.qta));
        }
    }
}

} } // namespace ORV_FILE_NS
