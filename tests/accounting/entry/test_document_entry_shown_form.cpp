// A figure typed key by key in the form the program shows is that figure; a
// line's price goes to its item or product only when it is above 0; a line's
// text is counted as the e-invoice will carry it.
#include "EntryFixture.h"

#include "accounting/einvoice/EInvoiceWriter.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QFocusEvent>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

class ShownForm : public EntryTest {
protected:
    void TearDown() override {
        if (form) {
            prompter->answers = {true};
            form->reject();
            delete form;
        }
        EntryTest::TearDown();
    }
    accounting::DocumentEntryForm& open(const QString& tipo, qint64 party, qint64 item) {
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
        form->cbArticolo->setCurrentIndex(form->cbArticolo->findData(item));
        emit form->cbArticolo->activated(form->cbArticolo->currentIndex());
        form->cbIva->setCurrentIndex(form->cbIva->findText(QStringLiteral("22")));
        emit form->cbIva->activated(form->cbIva->currentIndex());
        return *form;
    }
    // The whole field selected and the keys typed one by one, then left.
    void typeAndLeave(QLineEdit* e, const QString& keys) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, keys);
        QApplication::processEvents();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        emit e->editingFinished();
        QApplication::processEvents();
    }
    accounting::DocumentEntryForm* form = nullptr;
};

// «Prezzo UM» of a sales line and «Q.ta», the whole field selected and typed
// over key by key: "1.250,00" is 1250, "1.5" is 1,5, "1250" is 1250; the
// line stored holds them. A second comma that cannot be one is refused
// naming «Prezzo UM» and the field goes back to its figure.
TEST_F(ShownForm, AFigureTypedAsTheProgramShowsItIsThatFigure) {
    const struct {
        const char* qta;
        const char* prezzo;
        const char* storedQta;
        const char* storedPrezzo;
    } cases[] = {
        {"3", "1.250,00", "3", "1250"},
        {"1.250,5", "1.5", "1250.5", "1.5"},
        {"1250", "1250", "1250", "1250"},
        {"2", "3", "2", "3"},   // control row
    };
    accounting::DocumentEntryForm& f = open(QStringLiteral("FATTURA"), customer, plainItem);
    EXPECT_EQ(f.lbPrezzo->text(), QStringLiteral("Prezzo UM"));
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prezzo);
        f.rbArt->click();
        f.cbArticolo->setCurrentIndex(f.cbArticolo->findData(plainItem));
        emit f.cbArticolo->activated(f.cbArticolo->currentIndex());
        f.cbIva->setCurrentIndex(f.cbIva->findText(QStringLiteral("22")));
        emit f.cbIva->activated(f.cbIva->currentIndex());
        prompter->messages.clear();
        f.ePrezzo->setText(QStringLiteral("1.400,00"));   // as the program shows a price
        f.eQta->setText(QStringLiteral("1"));
        typeAndLeave(f.eQta, QString::fromLatin1(c.qta));
        typeAndLeave(f.ePrezzo, QString::fromLatin1(c.prezzo));
        EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('|')).toStdString();
        prompter->answers = {true};   // the same item again
        f.btInserisci->click();
        ASSERT_EQ(docLines(f.logic().nDocInterno).size(), ++stored) << prompter->lastMessage().toStdString();
        const QVariantMap row = docLines(f.logic().nDocInterno).last();
        EXPECT_EQ(dec(row.value(QStringLiteral("QUANTITA_ART"))), dec(c.storedQta));
        EXPECT_EQ(dec(row.value(QStringLiteral("PREZZO_ART"))), dec(c.storedPrezzo));
    }
    // A doubled comma typed fast into an empty «Prezzo UM»: refused by the
    // caption on screen, it takes only itself, and the keys after it
    // continue the figure: 1.250,00, which the line's amount follows.
    f.ePrezzo->clear();
    f.eQta->setText(QStringLiteral("1"));
    prompter->messages.clear();
    f.ePrezzo->setFocus();
    QTest::keyClicks(f.ePrezzo, QStringLiteral("1.250,,00"));
    QApplication::processEvents();
    EXPECT_EQ(f.ePrezzo->text(), QStringLiteral("1.250,00"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»"))) << prompter->lastMessage().toStdString();
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.ePrezzo, &left);
    QApplication::processEvents();
    EXPECT_EQ(figureOf(f.ePrezzo).value, Decimal(1250));
    EXPECT_EQ(takeFigure(QString(), f.eImporto->text(), 2).value, Decimal(1250)) << f.eImporto->text().toStdString();
}

// A sales line of -2 x -10 has a positive amount, but -10 is no price of
// the item: its master keeps its own; a price above 0 goes to it.
TEST_F(ShownForm, APriceGoesToTheMasterOnlyWhenAboveZero) {
    auto price = [](const char* table, const char* column, qint64 id) {
        return dec(rows(QStringLiteral("SELECT %1 AS V FROM %2 WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
                            .arg(QLatin1String(column), QLatin1String(table)),
                        {{QStringLiteral("ID"), id}})
                       .value(0)
                       .value(QStringLiteral("V")));
    };
    start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("-2"), QStringLiteral("-10"), QStringLiteral("22")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(price("ARTICOLI", "PREZZO", stockItem), dec("3"));
    ASSERT_TRUE(add(LineKind::Fito, fito, QStringLiteral("-2"), QStringLiteral("-10"), QStringLiteral("22")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(price("FITOFARMACI", "COSTO", fito), dec("8"));
    EXPECT_GE(price("FITOFARMACI", "COSTO_CON_IVA", fito).sign(), 0);
    // Control: a price above 0 is written.
    prompter->answers = {true, true};   // the same item again
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("1"), QStringLiteral("4,5"), QStringLiteral("22")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(price("ARTICOLI", "PREZZO", stockItem), dec("4.5"));
}

// The e-invoice writes "€" as "EUR": a description and note that fit only
// while "€" counts one are refused, naming both fields, before anything is
// stored; the same texts without "€" are stored.
TEST_F(ShownForm, ALinesTextIsCountedAsTheEInvoiceCarriesIt) {
    const int note = 448;
    const QString noteText = QString(note - 3, QLatin1Char('n')) + QStringLiteral("€ n");   // 448 characters
    const QString description = QString(1000 - note - 3, QLatin1Char('d'));                  // 549: 1000 in all
    EXPECT_TRUE(accounting::einvoice::descriptionWithNoteRefusal(description, QString(note, QLatin1Char('n'))).isEmpty());
    const QString no = accounting::einvoice::descriptionWithNoteRefusal(description, noteText);
    EXPECT_TRUE(no.contains(QStringLiteral("1002"))) << no.toStdString();

    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    auto store = [&](const QString& withNote) {
        l.chooseProduct(LineKind::Articolo, plainItem);
        l.line.qta = QStringLiteral("1");
        l.line.prezzo = QStringLiteral("10");
        l.line.iva = QStringLiteral("22");
        l.line.descrArticolo = description;
        l.line.note = withNote;
        l.recomputeAmount();
        return l.storeLine(accounting::kInserimento);
    };
    EXPECT_FALSE(store(noteText));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note Articolo»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(docLines(l.nDocInterno).isEmpty());
    EXPECT_TRUE(store(QString(note, QLatin1Char('n')))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(docLines(l.nDocInterno).size(), 1);
}

} } // namespace ORV_FILE_NS
