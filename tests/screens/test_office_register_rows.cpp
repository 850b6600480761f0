// The documents register at 1366x768, a row of each document type chosen in
// turn: the note of the row shows from its first character, and the buttons
// above the list keep their places whether the e-invoice buttons show or not.
#include "ScreensFixture.h"

#include "accounting/register/DocumentiTab.h"
#include "data/DBData.h"
#include "toolkit/grids/RegisterView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class OfficeRegisterRows : public OfficeFixture {};

const char* const kTypes[] = {"FATTURA",     "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT",
                              "DDT FOR",     "PROFORMA",    "CARICO MAG",   "SCARICO MAG",      "CHIUSURA LAVORI"};

// A document of the type with a note far longer than its field, copied from
// a sales invoice of the demo estate (its company and customer), dated today.
void writeDocument(const QString& type, int n) {
    const QString note = S("Nota %1: ").arg(type) + QString(S("consegna uve in cantina, ")).repeated(8) + S("FINE");
    MDBData().write(
        DbRole::Main,
        S("INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, "
          "NR_DOC_FINALE, DATA_DOC, CLI_FOR, NOTE, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO) "
          "SELECT FIRST 1 GEN_ID(GEN_UNIQUE_ID, 1), ACCOUNT, AZIENDA, ANNO, CAST(:TIPO AS VARCHAR(30)), "
          "CAST(:N AS INTEGER), CAST(:NDI AS VARCHAR(30)), CAST(:N AS VARCHAR(30)), CURRENT_DATE, CLI_FOR, "
          "CAST(:NOTE AS VARCHAR(1000)), 100, 22, 122 FROM DOCUMENTI_GEST "
          "WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = 'FATTURA'"),
        {{S("TIPO"), type}, {S("N"), 900 + n}, {S("NDI"), S("T%1").arg(900 + n)}, {S("NOTE"), note},
         {S("ACCOUNT"), 100}});
}

} // namespace

TEST_F(OfficeRegisterRows, EachDocumentTypeShowsItsNoteFromTheStartAndMovesNoButton) {
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        writeDocument(S(kTypes[i]), i);
    auto d = tile(111);
    ASSERT_NE(page(d.get(), S("Documenti")), nullptr);
    auto* tab = d->findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    tab->imgRefresh->click();
    settle();
    // The buttons of the filter as the register opens.
    QList<QPair<QAbstractButton*, QRect>> buttons;
    for (QAbstractButton* b : tab->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->parentWidget() == tab->imgRefresh->parentWidget())
            buttons.append({b, placeIn(b)});
    ASSERT_GE(buttons.size(), 6);

    QStringList seen;
    const QList<QVariantMap> rows = tab->rows();
    for (int r = 0; r < rows.size(); ++r) {
        const QString type = rows[r].value(S("TIPO_DOC")).toString();
        if (seen.contains(type) || !rows[r].value(S("NUMERO_DOC_INTERNO")).toString().startsWith(QLatin1Char('T')))
            continue;
        seen << type;
        SCOPED_TRACE(type.toStdString());
        tab->list->dbg->setCurrentIndex(tab->list->dbg->model()->index(r, 0));
        settle(3);
        const QString note = tab->DBEdit11->text();
        ASSERT_TRUE(note.startsWith(S("Nota ") + type)) << note.toStdString();
        ASSERT_GT(tab->DBEdit11->fontMetrics().horizontalAdvance(note), tab->DBEdit11->width());
        // The field shows its first character: the cursor before it and the
        // text not scrolled (the cursor stands at the field's left).
        EXPECT_EQ(tab->DBEdit11->cursorPosition(), 0);
        EXPECT_LT(tab->DBEdit11->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);
        for (const auto& [b, was] : buttons)
            EXPECT_EQ(placeIn(b), was) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
        const bool sdi = type == QLatin1String("FATTURA") || type == QLatin1String("NOTA CREDITO");
        EXPECT_EQ(tab->imgCreaFE->isVisible(), sdi);
        EXPECT_EQ(tab->imgInviaASDI->isVisible(), sdi);
        if (type == QLatin1String("PROFORMA"))
            shoot(S("register-proforma-row"));
    }
    EXPECT_EQ(seen.size(), int(std::size(kTypes))) << seen.join(S(", ")).toStdString();
    d->done(QDialog::Rejected);
}

}} // namespace
