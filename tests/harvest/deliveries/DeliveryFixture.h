/*
 * Adds to the harvest estate the rows a delivery needs, fills a delivery header from them and
 * reads back what was stored. DeliveryTest runs the base set-up first and buildDeliveries after
 * it, since the new rows point at companies, crops and plots written there, for account 100 and
 * for account 200 alike. The header and the weighings in turn use the ids fixed here. Checks on
 * stored rows go through DbRole::MainAux, apart from the code that writes.
 */
#pragma once
// The deliveries' estate and helpers of the harvest delivery tests: recipients, a
// harvester, a regulation, a second place, an app user; the app's weighings, the
// stored records as another connection reads them, and a complete header.
#include "HarvestFixture.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "estate/Estate.h"
#include "estate/HarvestEstate.h"
#include "estate/LandEstate.h"
#include "harvest/deliveries/DeliveryLogic.h"
#include "harvest/deliveries/Raccolta.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QListWidget>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

namespace orv::test::deliveries {

using namespace orv::harvest;

inline constexpr qint64 kCantina = 3001, kVendemmiatori = 3002, kAltroCliente = 3003;
inline constexpr qint64 kGroup = 5001;
// These carry on the numbering of HarvestEstate, whose places end at 1201, farms at 1302 and plots
// at 1406; a new id there must not run into them.
inline constexpr qint64 kValle = 1202, kFondo = 1303, kValleVigna = 1407;
inline constexpr qint64 kAppUser = 7001;

inline Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Recipients, a harvester, a Sangiovese regulation of 2024, a second place
// with one plot, an app user with its operator; another account's delivery.
inline void buildDeliveries() {
    namespace el = orv::estate::land;
    estate::Writer w(100);
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kCantina}, {"CODICE", "C1"}, {"NOME_BREVE", "Cantina"},
                                           {"DENOMINAZIONE", "Cantina Sociale"}, {"TIPO", "CLIENTE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kVendemmiatori}, {"CODICE", "F1"}, {"NOME_BREVE", "Vendemmiatori"},
                                           {"DENOMINAZIONE", "Vendemmiatori Srl"}, {"TIPO", "FORNITORE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kAltroCliente}, {"CODICE", "C2"}, {"NOME_BREVE", "Enoteca"},
                                           {"DENOMINAZIONE", "Enoteca"}, {"TIPO", "CLIENTE"}});
    el::place(w, "LU1202", "Valle", "Valle", {{"ID", kValle}});
    el::farm(w, HarvestEstate::kRossi, kValle, "PO1303", "Fondo", {{"ID", kFondo}});
    // This plot has the Sangiovese variety but stays outside the regulation group below, whose
    // only row names kVecchia.
    el::plot(w, HarvestEstate::kRossi, kValle, kFondo, QStringLiteral("AP1407"), QStringLiteral("Vigna della Valle"),
             {{"ID", kValleVigna}, {"TIPO_COLTURA", HarvestEstate::kVite}, {"VARIETA_COLTURA", HarvestEstate::kSangiovese},
              {"ANNO_IMPIANTO", 2012}, {"SUPERFICIE_VITATA", "2000"}, {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)},
              {"SUPERFICIE_CAT", "2000"}});
    // Without this rule fillHeader stops at its check that regulations is not empty. The year
    // matches the fixture's clock, set to 15 May 2024.
    estate::harvest::rule(w, 2024, QStringLiteral("Chianti"), QStringLiteral("DOC"), QStringLiteral("100"),
                          QStringLiteral("50"),
                          {{"TIPO_COLTURA", HarvestEstate::kVite}, {"VARIETA_COLTURA", HarvestEstate::kSangiovese},
                           {"ID_RAGGRUPPAMENTO", kGroup}, {"APPEZZAMENTO", HarvestEstate::kVecchia}});
    // The same number serves as the user's ID and as ID_UTENTE_ACC_APP, and the operator below
    // repeats it: that shared value ties a weighing sent by kAppUser to Mario Rossi.
    w.insertShared(QStringLiteral("UTENTE"), {{"ID", kAppUser}, {"EMAIL", "app@example.org"}, {"NOME", "APP"},
                                              {"ID_UTENTE_ACC_APP", kAppUser}});
    w.insert(QStringLiteral("OPERATORI"), {{"ID", 7101}, {"AZIENDA", HarvestEstate::kRossi}, {"COGNOME", "ROSSI"},
                                           {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"},
                                           {"ID_UTENTE_ACC_APP", kAppUser}});
    // The other account: a delivery marked as such.
    estate::Writer o(200);
    o.insert(QStringLiteral("ANACLIFOR"), {{"ID", 3901}, {"CODICE", "X"}, {"NOME_BREVE", "ALTRO ACCOUNT"},
                                           {"DENOMINAZIONE", "ALTRO ACCOUNT"}, {"TIPO", "CLIENTE"}});
    // Company 2101, plot 2401 and the regulation group come from HarvestEstate::buildOther, so
    // that must have run. The marker text makes the row easy to recognise if it turns up in
    // account 100's results.
    estate::harvest::delivery(o, 2101, 3901, HarvestEstate::kOtherGroup, 2024,
                              {{"ID_DOCUMENTO", 99001}, {"ID_RIGA", 99002}, {"NUMERO_DOC", "ALTRO ACCOUNT"},
                               {"DATA_DOC", QDate(2024, 5, 2)}, {"AZIENDA_CHE_ESEGUE", 3901}, {"TIPO_RACCOLTA", "MANUALE"},
                               {"APPEZZAMENTO", 2401}, {"PODERE", 2301}, {"LUOGO", 2201}, {"VARIETA_COLTURA", 2011},
                               {"QLI_CONSEGNATI", "9"}, {"NOTE", "ALTRO ACCOUNT"}});
}

// The caller picks an id not yet used in EVENTO; kg is passed as text, and a note left out is
// stored from a null QVariant.
inline qint64 weighing(qint64 id, const char* kg, const QDateTime& when, qint64 place, const QVariant& note = {}) {
    estate::Writer w(100);
    return w.insert(QStringLiteral("EVENTO"), {{"ID", id}, {"TIPO_EVENTO", 905}, {"UTENTE", kAppUser}, {"MITTENTE", kAppUser},
                                               {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105}, {"QUANTITA", kg},
                                               {"LUOGO", place}, {"DATA_EVENTO", when}, {"NOTE", note}});
}

// Stored records of account 100 as another connection sees them:
// "plot qli litres percent containers", by record id.
inline QStringList storedRecords(const QString& extraWhere = {}) {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT APPEZZAMENTO, QLI_CONSEGNATI, RESA_LT, RESA_PERC, QTA_CONTENITORI "
                                                "FROM RACCOLTA WHERE ACCOUNT = 100 ") +
                                     extraWhere + QStringLiteral(" ORDER BY ID"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(2),
                        Decimal::fromVariant(q.value(2)).toString(2), Decimal::fromVariant(q.value(3)).toString(2),
                        Decimal::fromVariant(q.value(4)).toString(0));
    return out;
}

// Adds no account filter of its own: the statement must name the account where that matters.
inline QVariant storedValue(const char* sql) { return MDBData().scalar(DbRole::MainAux, QString::fromLatin1(sql)); }

// Records sharing an ID_RIGA count once: three records with rows 1, 1 and 2 give 2, while
// storedRecords lists three lines. A null ID_RIGA is not counted.
inline int storedRows() { return storedValue("SELECT COUNT(DISTINCT ID_RIGA) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(); }

// Sets the whole list, not just the named plots: others are unticked, and an empty list of names
// clears everything. A name that matches no item is passed over silently, so a misspelt one shows
// only in the test's result.
inline void tick(QListWidget& plots, std::initializer_list<const char*> names) {
    for (int i = 0; i < plots.count(); ++i) {
        bool on = false;
        for (const char* n : names)
            on = on || plots.item(i)->text() == QString::fromUtf8(n);
        plots.item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// A complete header for a new document.
inline void fillHeader(DeliveryLogic& l, const QString& number = QStringLiteral("101")) {
    // A failed ASSERT here leaves only this function: the header stays half filled and the calling
    // test goes on unless it checks for fatal failures.
    l.chooseCrop(HarvestEstate::kVite);
    l.chooseOwner(HarvestEstate::kRossi);
    ASSERT_TRUE(l.chooseVariety(HarvestEstate::kSangiovese));
    ASSERT_FALSE(l.regulations.isEmpty());
    // Takes the key of the first pair on offer; first() needs a list that isn't empty, hence the
    // check before it.
    l.regulation = l.regulations.first().first;
    l.harvester = kVendemmiatori;
    l.recipient = kCantina;
    l.nDoc = number;
    l.tipoRaccolta = QStringLiteral("MANUALE");
}

class DeliveryTest : public HarvestTest {
protected:
    void SetUp() override {
        // Must come first: it creates the registry that areas points to, which the next line
        // dereferences, and connects the account the estate is written for.
        HarvestTest::SetUp();
        registerAreaGridRules(*areas);   // the harvest documents' "Doc" icons, as the program's main does
        buildDeliveries();
    }
};

// The editor window shown on a new document, as the register opens it.
inline void showNewDocument(TfrmRaccolta& f) {
    // Mode and document id are set before show(), so code run by the showing already finds them.
    // Processing events afterwards lets queued work finish before the test touches the window.
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    QCoreApplication::processEvents();
}

} // namespace orv::test::deliveries
