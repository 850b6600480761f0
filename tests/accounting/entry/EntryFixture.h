/*
 * Seeds master data for a test and drives the entry logic over it, so that a test gets from
 * nothing to stored lines in two calls. SetUp() writes items, an operator, a payment term and
 * party defaults under account 100; start() then opens a logic with type and party, and add()
 * chooses, fills, recomputes and stores one line. The row helpers read DOCUMENTI_GEST back over
 * Main, while the document count goes over MainAux, so a test can compare the open unit of work
 * with what is committed. start() must run before add(), unless target points at another logic.
 */
#pragma once
// The document entry form's fixture: the customer, the items and the
// helpers that type a line, shared by the form's test sources.
#include "AccountingFixture.h"
#include "EditorContract.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/DocumentReads.h"
#include "accounting/entry/DemoDocuments.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/entry/EntryText.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "estate/Estate.h"
#include "install/Connect.h"
#include "estate/ProductsEstate.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orv::test {

using accounting::DocumentEntryLogic;
using accounting::LineKind;

namespace {

QList<QVariantMap> rows(const QString& sql, QVariantMap binds = {}) {
    // binds is a copy, so the caller's map stays as it was; the insert replaces an ACCOUNT passed
    // by mistake.
    binds.insert(QStringLiteral("ACCOUNT"), 100);
    return MDBData().readRows(DbRole::Main, sql, binds);
}

// Tests take first() of this list, so the order by ID matters, and a line must have been stored
// before they do.
QList<QVariantMap> docLines(const QString& nDoc) {
    return rows(QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N "
                               "ORDER BY ID"),
                {{QStringLiteral("N"), nDoc}});
}

// Documents of the account as another connection sees them.
int committedDocuments() {
    // A document has one row per line, so distinct internal numbers are counted: an invoice of two
    // lines adds 1.
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM DOCUMENTI_GEST "
                                                "WHERE ACCOUNT = 100"))
        .toInt();
}

// Amounts are compared as decimals, which keeps text formatting and binary fractions out of the
// expectations.
Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
Decimal dec(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

} // namespace

class EntryTest : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        // Pinned before the seeding, so whatever reads Clock afterwards sees kDay at 10:00 and not
        // the machine's date.
        Clock::set(QDateTime(kDay, QTime(10, 0)));
        estate::Writer w(100);
        // stockItem and plainItem differ in ABILITA_MAGAZZINO; the tests on master prices rely on
        // that and on these costs and prices.
        stockItem = estate::accounting::item(w, QStringLiteral("PALI"), QStringLiteral("Pali in castagno"),
                                             {{"UM", "PZ"}, {"COSTO", "2.00"}, {"PREZZO", "3.00"}, {"ALIQUOTA_IVA", 22},
                                              {"ABILITA_MAGAZZINO", "TRUE"}});
        plainItem = estate::accounting::item(w, QStringLiteral("CONS"), QStringLiteral("Consulenza agronomica"),
                                             {{"UM", "ORA"}, {"COSTO", "30.00"}, {"PREZZO", "40.00"},
                                              {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "FALSE"}});
        fito = estate::products::phytoProduct(w, QStringLiteral("RAME"), 12345, QStringLiteral("Rame Ossicloruro"),
                                              QStringLiteral("rame"), {{"UM_FITO", "KG"}, {"ALIVA", 22}, {"COSTO", "8.00"}});
        ferti = estate::products::fertiliser(w, QStringLiteral("Letame pellettato"), QStringLiteral("3-3-3"),
                                             {{"UM", "KG"}, {"ALIVA", 4}, {"COSTO", "0.50"}});
        operatore = estate::registries::person(w, kCompany, QStringLiteral("Bianchi"), QStringLiteral("Luca"),
                                               QStringLiteral("DIPENDENTE"),
                                               {{"DATA_SCAD_PAT_FITO", QDate(2027, 1, 1)},
                                                {"N_PATENTINO_FITO", "PA123"},
                                                {"DATA_PATENTINO_FITO", QDate(2020, 1, 1)}});
        termine = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "30% acconto 70% a 30 gg FM"},
                                                         {"NRATE", 2}, {"FINE_MESE", "S"},
                                                         {"PERC_ACCONTO", 30}, {"PERC_30GG", 70}});
        // The customer brings a 5% discount into the line. Tests that need a round total pass a
        // discount of "0" to add().
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 901}, {"PERC_SCONTO", "5.00"}}, QStringLiteral("ID"), customer);
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 900}}, QStringLiteral("ID"), supplier);
        w.update(QStringLiteral("ANACLIFOR"), {{"PAGAMENTO", 900}}, QStringLiteral("ID"), terCustomer);
        // value(0) of an empty result is an empty map, so a missing work type leaves 0 here
        // instead of failing.
        vendemmia = rows(QStringLiteral("SELECT ID FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND NOME = 'VENDEMMIA MECCANICA'"))
                        .value(0)
                        .value(QStringLiteral("ID"))
                        .toLongLong();
    }
    void TearDown() override {
        // Released first, so no logic is alive while the base class tears down.
        logic.reset();
        Clock::reset();
        AccountingTest::TearDown();
    }

    // A new document of the type for the party, header complete.
    DocumentEntryLogic& start(const QString& tipo, qint64 party) {
        // Destroys the former logic, and references returned earlier die with it. Tests that start
        // repeatedly discard() the former document first.
        logic = std::make_unique<DocumentEntryLogic>();
        logic->open(accounting::kInserimento);
        logic->setTipoDoc(tipo);
        logic->setCliFor(party);
        // Supplier types propose no number, so one is typed here; sales types keep their proposal.
        if (tipo.contains(QLatin1String(" FOR")) && logic->header().nDoc.isEmpty())
            logic->setNDoc(QStringLiteral("77"));
        return *logic;
    }
    // Stores a line of the kind with quantity and price as typed.
    bool add(LineKind kind, qint64 id, const QString& qta, const QString& prezzo, const QString& iva = {},
             const QString& sconto = {}) {
        DocumentEntryLogic& l = target ? *target : *logic;
        // Choosing fills fields such as unit and price, so the typed values have to come after it.
        l.chooseProduct(kind, id);
        l.line.qta = qta;
        // A null price keeps the proposed one, while an empty but non-null string blanks it, which
        // the missing data test uses.
        if (!prezzo.isNull())
            l.line.prezzo = prezzo;
        if (!iva.isEmpty())
            l.line.iva = iva;
        if (!sconto.isNull())
            l.line.sconto = sconto;
        // The fields are set directly, so the amounts must be derived again before the line is
        // stored.
        l.recomputeAmount();
        return l.storeLine(accounting::kInserimento);
    }

    std::unique_ptr<DocumentEntryLogic> logic;
    // Not owned: it must outlive the add() calls that use it. start() ignores it.
    DocumentEntryLogic* target = nullptr;   // a form's logic, when add() drives one
    qint64 stockItem = 0, plainItem = 0, fito = 0, ferti = 0, operatore = 0, termine = 0, vendemmia = 0;
};


} // namespace orv::test
