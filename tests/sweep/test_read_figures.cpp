// Every list of the program read once on the largest estate at full length:
// each quantity it shows (quantities, doses, stock, quintals, kilograms,
// litres) comes as a plain figure, never as the driver's exponent text
// ("1e+05"), and shows in its own form.
#include "SweepFixture.h"

#include "accounting/AccountingArea.h"
#include "contractors/ContractorsArea.h"
#include "data/NamedQuery.h"
#include "harvest/HarvestArea.h"
#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/WorkforceArea.h"

#include <QRegularExpression>
#include <iostream>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

TEST_F(SweepTest, EveryListReadsEveryQuantityAsAPlainFigure) {
    AreaRegistry areas;
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    products::registerProductsArea(areas);
    notebook::registerNotebookArea(areas);
    monitoring::registerMonitoringArea(areas);
    harvest::registerHarvestArea(areas);
    workforce::registerWorkforceArea(areas);
    contractors::registerContractorsArea(areas);
    accounting::registerAccountingArea(areas);
    // Round figures of the kind the driver hands as exponent text, in the
    // stock the lists show.
    write(QStringLiteral("UPDATE ARTICOLI SET GIACENZA_INIZIALE = 2000000 WHERE ACCOUNT = 100"));
    static const QRegularExpression plain(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    static const QRegularExpression exponent(QStringLiteral(R"([eE][+-]?\d+$)"));
    QStringList faults;
    int lists = 0, read = 0, round = 0;
    for (const QString& name : MDBData().queryNames()) {
        std::unique_ptr<NamedQuery> q = MDBData().create(name);
        try {
            CustomOpenQuery(*q);
            q->fetchAll();
        } catch (const DbError&) {
            continue;   // a list that needs its window's parameters
        }
        ++lists;
        QStringList quantities;
        for (const QString& f : q->fieldNames())
            if (isQuantityField(f))
                quantities << f;
        for (int r = 0; r < q->count(); ++r)
            for (const QString& f : quantities) {
                const QVariant v = q->value(r, f);
                const QString t = v.toString();
                if (v.isNull() || !(plain.match(t).hasMatch() || exponent.match(t).hasMatch()))
                    continue;   // a flag or a text named like a quantity
                ++read;
                if (exponent.match(t).hasMatch() || exponent.match(quantityShown(v)).hasMatch())
                    faults << name + QLatin1Char('.') + f + QStringLiteral(": ") + t;
                round += t.endsWith(QLatin1String("00000")) ? 1 : 0;
            }
    }
    EXPECT_GT(lists, 100);
    EXPECT_GT(read, 40);
    std::cout << "[ figures ] " << lists << " lists, " << read << " quantities read, " << round << " round\n";
    EXPECT_GT(round, 0) << "a round figure was read";
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

}} // namespace
