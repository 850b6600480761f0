/*
 * Adds two work types and a contractor company to the base estate, then gives tests ready-made
 * entries and ways to read back what was stored. The constants tie these together: SetUp inserts
 * rows under the ids that mario() and verdi() later put in their entries, so an entry refers to
 * rows that exist. A test can start from such an entry or make similar choices in a dialog through
 * chooseMarioOnPoggio(). Results are then looked up by table and id, counted, or compared as lists
 * of ids.
 */
#pragma once
// The hours tests' estate: the workforce tests' estate with two work types
// (pruning by the hour, harvest by the quintal) and a contractor company, and
// the entries and choices the hours tests type in the dialog.
#include "WorkforceFixture.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "toolkit/sql/ListHelpers.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/records/WorkRules.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>

namespace orv::test::hours {

inline constexpr int kPotatura = 3001, kRaccolta = 3002;
inline constexpr qint64 kTerzista = 1109;

// The ids of a list's rows, in their order.
template <class Row>
QList<qint64> screenIds(const QList<Row>& rows) {
    QList<qint64> out;
    for (const Row& r : rows)
        out << r.value(QStringLiteral("ID")).toLongLong();
    return out;
}

// A row without an ID yields 0 instead of being skipped, so the result is as long as the input and
// positions still match.
inline QList<qint64> rowIds(const QList<QVariantMap>& rows) {
    QList<qint64> out;
    for (const QVariantMap& r : rows)
        out << r.value(QStringLiteral("ID")).toLongLong();
    return out;
}

class HoursTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        workType(kPotatura, "POTATURA", "ORA", "18.00");
        workType(kRaccolta, "RACCOLTA", "QLI", "20.00");
        insertRow("AZIENDA", {{"ID", kTerzista}, {"ACCOUNT", 100}, {"CODICE", "AZ1109"}, {"NOME", "Verdi Servizi"},
                              {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "TERZISTA"}});
    }
    // The code is built from the id, 3001 giving TL3001, so distinct ids give distinct codes. The
    // price goes to the database with a dot, unlike the comma in the amounts typed in an entry.
    static void workType(int id, const char* name, const char* um, const char* price) {
        insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                               {"NOME", name}, {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"},
                               {"UM_SECONDARIA", um}, {"PREZZO_ORA", price}});
    }
    // Mario's typed day on Vigna Alta and Vigna Bassa.
    static workforce::HoursEntry mario() {
        // The unit repeats the one SetUp stores for this work type, and both plots belong to the
        // chosen farm, so a change to one needs the other. The mode is left at its default. Times
        // and amounts are text as typed: 08:00 to 12:00 is four hours, 40,00 at the cost rate.
        workforce::HoursEntry e;
        e.operatore = kMario;
        e.operatoreName = QStringLiteral("ROSSI Mario");
        e.aziendaCheEsegue = LandEstate::kRossi;
        e.tipoLavo = kPotatura;
        e.umSecondaria = QStringLiteral("ORA");
        e.aziendaDove = LandEstate::kRossi;
        e.data = QDate(2024, 5, 14);
        e.in = QStringLiteral("08:00");
        e.out = QStringLiteral("12:00");
        e.costoOra = QStringLiteral("10,00");
        e.retriOra = QStringLiteral("9,00");
        e.raggruppa = QString::fromLatin1(workforce::kGroupDialog);
        e.poderi = {LandEstate::kPoggio};
        e.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa};
        return e;
    }
    // Starts from Mario's entry, so times, work type and plots follow any change made there. Here
    // the operator is a company id, the same as the executing company, and the price replaces the
    // hourly cost and pay, which are zero.
    static workforce::HoursEntry verdi() {
        workforce::HoursEntry e = mario();
        e.mode = workforce::HoursMode::Contractors;
        e.operatore = kTerzista;
        e.operatoreName = QStringLiteral("Verdi");
        e.aziendaCheEsegue = kTerzista;
        e.prezzoTerzista = QStringLiteral("30,00");
        e.costoOra = e.retriOra = QStringLiteral("0");
        return e;
    }
    // A table name cannot be a bound parameter, so it is put into the statement text. An id that
    // is not found gives an empty map.
    QVariantMap row(const char* table, qint64 id) const {
        QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT * FROM %1 WHERE ID = %2")
                                                          .arg(QLatin1String(table)).arg(id));
        return q.next() ? DBData::rowOf(q) : QVariantMap();
    }
    qint64 hoursRows() const { return count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"); }
    // Mario pruning on Poggio, chosen in the dialog's lists as a user does.
    template <class Dialog>
    static void chooseMarioOnPoggio(Dialog& f) {
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand. A failed assertion leaves just this lambda, and the
        // later choices still run.
        auto choose = [&](const char* combo, qint64 id) {
            auto* cb = f.template findChild<QComboBox*>(QLatin1String(combo));
            const int i = cb->findData(id);
            ASSERT_GE(i, 0) << combo;
            cb->setCurrentIndex(i);
            emit cb->activated(i);
        };
        choose("cbOperatore", kMario);
        choose("cbTipoLavo", kPotatura);
        choose("cbAziendaDove", LandEstate::kRossi);
        // The farms are read after the company is chosen, so the ticks go on the list as that
        // choice leaves it. An item is recognised by the id its string object starts with, not by
        // its visible text.
        auto* farms = f.template findChild<QListWidget*>(QStringLiteral("clbPoderi"));
        for (int i = 0; i < farms->count(); ++i)
            if (stringObject(farms->item(i)).startsWith(QString::number(LandEstate::kPoggio)))
                farms->item(i)->setCheckState(Qt::Checked);
    }
    static QString money(const QVariant& v) { return Decimal::fromVariant(v).toString(2); }
};

} // namespace orv::test::hours
