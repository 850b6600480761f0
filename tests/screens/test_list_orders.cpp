// Every list sorts by what its values are: on an estate whose days cross
// months and years and whose figures differ in length, every grid of every
// window the walks open, on every page of its tabs, opens with no arrow on
// a heading that its rows do not follow, and each heading over days, times
// or figures, clicked twice, orders the rows by value one way and then the
// other. The works register opens newest day first.
#include "ScreensFixture.h"

#include "base/Clock.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/console/TfrmTerzisti.h"
#include "contractors/perunit/OtherWorksTab.h"
#include "contractors/perunit/TfrmTerzistiEttaro.h"
#include "data/DBData.h"
#include "products/orders/OrdineFitoFertiLogic.h"
#include "products/orders/OrdiniTab.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/grids/RowsModel.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include "workforce/operations/PlannedListTab.h"
#include "workforce/operations/TfrmOperativita.h"
#include "workforce/operations/WorksTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

const QDate kDay(2024, 8, 31);
// Days whose texts sort otherwise than the days: 30/11/2023 between
// 31/08/2024 and 30/04/2024 by its letters, 05/08/2024 after 29/02/2024.
const QDate kDays[] = {QDate(2024, 8, 31), QDate(2024, 4, 30), QDate(2024, 4, 29), QDate(2024, 2, 29),
                       QDate(2023, 12, 1), QDate(2023, 11, 30), QDate(2024, 8, 5)};
constexpr int kDayCount = int(std::size(kDays));
const char* const kFigures[] = {"9.50", "82.20", "704.00", "1250.00"};
const char* const kAreas[] = {"200", "15000", "950", "1250"};

// The estate of the demo, its works and hours moved to the fixture's days
// and given its figures, row by row in turn, and planned works on them.
void writeFixture() {
    struct Move {
        const char* table;
        const char* day;
        const char* figure;
        const char* const* figures;
    };
    const Move moves[] = {{"ORE_OPERATORI", "DATA", "COSTO_GG_ALL_TOT", kFigures},
                          {"LAVORAZIONI", "DATA_LAVORAZIONE", "COSTO_TOTALE", kFigures}};
    for (const Move& m : moves) {
        const QList<QVariantMap> ids =
            MDBData().readRows(DbRole::Main, S("SELECT ID FROM %1 ORDER BY ID").arg(S(m.table)));
        for (int i = 0; i < ids.size(); ++i)
            MDBData().write(DbRole::Main,
                            S("UPDATE %1 SET %2 = :DAY, %3 = CAST(:FIGURE AS DECIMAL(18,2)) WHERE ID = :ID")
                                .arg(S(m.table), S(m.day), S(m.figure)),
                            {{S("DAY"), kDays[i % kDayCount]}, {S("FIGURE"), S(m.figures[i % 4])}, {S("ID"), ids[i].value(S("ID"))}});
    }
    // A planned work a day, on the first operator hours' companies, work
    // type and operator.
    for (int i = 0; i < 5; ++i)
        MDBData().write(
            DbRole::Main,
            S("INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, RAGGRUPPAMENTO, AZIENDA_CHE_ESEGUE, AZIENDA, DATA_INS, "
              "DATA_ESEC_PREVISTA, DATA_FINE, GG_PREV, TIPOLAVO, OPERATORI, OPERATORE_IDS, TRATTRICE, TRATTRICE_IDS, "
              "ATTREZZATURA, ATTREZZATURA_IDS, PRODOTTI, PRODOTTI_IDS, SUPERFICIE) "
              "SELECT FIRST 1 CAST(:ID AS INTEGER), ACCOUNT, CAST(:GROUP AS VARCHAR(16)), AZIENDA_CHE_ESEGUE, AZIENDA, "
              "CAST(:DAY AS DATE), CAST(:DAY AS DATE), CAST(:DAY AS DATE), 1, TIPOLAVO, 1, "
              "CAST(OPERATORE AS VARCHAR(20)), 0, '', 0, '', 0, '', CAST(:AREA AS DECIMAL(18,2)) "
              "FROM ORE_OPERATORI ORDER BY ID"),
            {{S("ID"), 990001 + i}, {S("GROUP"), S("T%1").arg(i)}, {S("DAY"), kDays[(i + 2) % kDayCount]},
             {S("AREA"), S(kAreas[i % 4])}});
}

// A cell's text as a user reads it: a day, a time, a figure in the
// program's form, or something else.
struct Read {
    enum Kind { Empty, Figure, Day, Time, Text, Other } kind = Empty;
    double value = 0;
    QString text;
};

Read readShown(const QString& shown) {
    const QString t = shown.trimmed();
    if (t.isEmpty())
        return {};
    for (const char* f : {"dd/MM/yyyy", "dd.MM.yyyy", "dd/MM/yyyy hh:mm", "dd/MM/yyyy hh:mm:ss"})
        if (const QDateTime d = QDateTime::fromString(t, QLatin1String(f)); d.isValid())
            return {Read::Day, double(d.toSecsSinceEpoch()), {}};
    static const QRegularExpression time(S("^(\\d+):(\\d{2})$"));
    if (const auto m = time.match(t); m.hasMatch())
        return {Read::Time, m.captured(1).toDouble() * 60 + m.captured(2).toDouble(), {}};
    static const QRegularExpression figure(S("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    if (figure.match(t).hasMatch())
        return {Read::Figure, QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), {}};
    return {Read::Other, 0, {}};
}

// The values of a column, in the grid's order, when they are all days, all
// times or all figures (empty cells aside), or with `texts` all texts, and at
// least two differ. A cell that shows a day without its year gives the day
// under the lists' sort value role.
std::optional<QList<Read>> valuesOf(const QAbstractItemModel* m, int c, bool texts = false) {
    QList<Read> out;
    Read::Kind kind = Read::Empty;
    QSet<QString> distinct;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, c);
        Read v = readShown(i.data().toString());
        if (const QVariant day = i.data(RowsModel::kSortValueRole); v.kind == Read::Other && day.typeId() == QMetaType::QDate)
            v = {Read::Day, double(day.toDate().startOfDay().toSecsSinceEpoch()), {}};
        if (v.kind == Read::Other && texts) {
            v.text = i.data().toString().trimmed();
            v.kind = Read::Text;
        }
        if (v.kind == Read::Other || (v.kind != Read::Empty && kind != Read::Empty && v.kind != kind))
            return std::nullopt;
        if (v.kind != Read::Empty) {
            kind = v.kind;
            distinct.insert(v.kind == Read::Text ? v.text.toUpper() : QString::number(v.value, 'f', 4));
        }
        out << v;
    }
    if (distinct.size() < 2)
        return std::nullopt;
    return out;
}

// +1 the values rise (or stay), -1 they fall, 0 neither; empty cells aside.
int wayOf(const QList<Read>& values) {
    bool up = true, down = true;
    const Read* last = nullptr;
    for (const Read& v : values) {
        if (v.kind == Read::Empty)
            continue;
        const int c = !last ? 0
                      : v.kind == Read::Text ? QString::compare(v.text, last->text, Qt::CaseInsensitive)
                                             : (v.value < last->value ? -1 : (v.value > last->value ? 1 : 0));
        if (c < 0)
            up = false;
        if (c > 0)
            down = false;
        last = &v;
    }
    return up ? 1 : (down ? -1 : 0);
}

void clickHeading(QTableView* v, int c) {
    v->scrollTo(v->model()->index(0, c));
    QHeaderView* h = v->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    settleWindows(2);
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a grid does wrong with its order: an arrow at its opening over an
// order its rows do not have; a heading over days, times or figures that,
// clicked twice, does not order the rows by value one way and then the
// other. The headings checked are added to `checked`; unless `forced`, a
// list that keeps its own order whatever heading is clicked is left out.
QStringList textsOf(const QAbstractItemModel* m, int c) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

QStringList orderFaults(QTableView* v, const QString& grid, QStringList& checked, const QStringList& texts = {},
                        bool forced = false) {
    QStringList out;
    QAbstractItemModel* m = v->model();
    QHeaderView* h = v->horizontalHeader();
    if (h->isSortIndicatorShown() && h->sortIndicatorSection() >= 0)
        if (const auto values = valuesOf(m, h->sortIndicatorSection())) {
            const int way = h->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1;
            if (wayOf(*values) != way)
                out << grid + S(" apre con la freccia su \"%1\" ma le righe non sono in quell'ordine")
                                  .arg(m->headerData(h->sortIndicatorSection(), Qt::Horizontal).toString());
        }
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        const bool text = texts.contains(heading);
        if (v->isColumnHidden(c) || h->sectionSize(c) < 4 || !valuesOf(m, c, text))
            continue;
        const QStringList before = textsOf(m, c);
        clickHeading(v, c);
        const auto first = valuesOf(m, c, text);
        clickHeading(v, c);
        const auto second = valuesOf(m, c, text);
        // A list whose headings keep it in its own order (no arrow, no row
        // moved) is a list its window does not sort.
        if (!h->isSortIndicatorShown() && textsOf(m, c) == before && !forced)
            continue;
        checked << grid + S(" \"") + heading + QLatin1Char('"');
        const int a = first ? wayOf(*first) : 0, b = second ? wayOf(*second) : 0;
        if (a == 0 || b != -a)
            out << grid + S(" \"%1\": due clic danno %2 poi %3").arg(heading).arg(a).arg(b);
    }
    return out;
}

class ListOrders : public ScreensFixture {
protected:
    void SetUp() override {
        Clock::set(QDateTime(kDay, QTime(10, 0)));
        demoEstate = kDay;
        ScreensFixture::SetUp();
        writeFixture();
    }
    void TearDown() override {
        ScreensFixture::TearDown();
        Clock::reset();
    }
};

} // namespace

TEST_F(ListOrders, EveryHeadingOverDaysTimesOrFiguresSortsByValueBothWays) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList faults, checked;
    const QStringList unwalked = forEveryWindow(*areas, &owner, [&](QDialog* d, const QString& name) {
        settleWindows(2);
        faults << onEveryTab(d, name, [&](QWidget* window, const QString& where) {
            QStringList out;
            for (QTableView* v : window->findChildren<QTableView*>())
                if (v->model() && v->isVisible() && v->model()->rowCount() >= 2 && v->horizontalHeader()->isVisible())
                    out << orderFaults(v, where + S(": ") + nameOf(v), checked);
            return out;
        });
    });
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(S(", ")).toStdString();
    faults.removeDuplicates();
    checked.removeDuplicates();
    std::cerr << checked.size() << " intestazioni ordinate:\n" << checked.join(QLatin1Char('\n')).toStdString() << "\n";
    EXPECT_GT(checked.size(), 20);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " elenchi non ordinati per valore:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// The lists the office sorts most, each filled over the fixture's days:
// the works register opens newest day first with no arrow, and every heading
// named for them sorts by value both ways, texts as texts.
TEST_F(ListOrders, TheRegistersOpenInTheirOrderAndSortEveryNamedHeading) {
    QStringList faults, checked;
    {
        workforce::ops::TfrmOperativita w;
        w.resize(1366, 728);
        w.show();
        settleWindows(2);
        workforce::ops::WorksTab* t = w.tsLavorazioni;
        t->seAnnoST->setValue(2024);
        t->rbDataST->click();
        t->refresh();
        settleWindows(2);
        QTableView* g = t->dbgLavo;
        ASSERT_GE(g->model()->rowCount(), 5);
        const auto days = valuesOf(g->model(), 0);
        ASSERT_TRUE(days);
        EXPECT_EQ(wayOf(*days), -1) << "il registro apre dal giorno piu' recente";
        EXPECT_EQ(g->model()->index(0, 0).data().toString(), S("31/08/2024"));
        EXPECT_FALSE(g->horizontalHeader()->isSortIndicatorShown());
        faults << orderFaults(g, S("registro lavorazioni"), checked, {}, true);

        workforce::ops::PlannedListTab* p = w.tsLavoProg;
        p->dtpDaDataLavoProg->setDate(QDate(2023, 1, 1));
        p->dtpADataLavoProg->setDate(QDate(2024, 12, 31));
        p->refresh();
        settleWindows(2);
        EXPECT_FALSE(p->dbgLavoProg->horizontalHeader()->isSortIndicatorShown());
        ASSERT_EQ(p->dbgLavoProg->model()->rowCount(), 5);
        const auto starts = valuesOf(p->dbgLavoProg->model(), 3);
        ASSERT_TRUE(starts);
        EXPECT_EQ(wayOf(*starts), -1) << "i lavori programmati aprono dal piu' recente";
        faults << orderFaults(p->dbgLavoProg, S("lavori programmati"), checked, {}, true);
    }
    {
        contractors::TfrmTerzisti w(nullptr);
        w.resize(1366, 728);
        w.show();
        settleWindows(2);
        w.refreshCompanies();
        faults << orderFaults(w.DBGAziende, S("terzisti aziende"), checked, {S("Azienda"), S("Paese")}, true);
        // Each tab chosen, as the user does: it reads its list when first shown.
        w.tsTerzisstiHA->setCurrentWidget(w.tsEntrateUscite);
        settleWindows(2);
        w.dtpDaDataORA->setDate(QDate(2023, 1, 1));
        w.dtpADataORA->setDate(QDate(2024, 12, 31));
        w.filtraOre(-1);
        faults << orderFaults(w.dbg1, S("terzisti a ora"), checked, {S("Terzista - Squadra")}, true);
        w.tsTerzisstiHA->setCurrentWidget(w.TabSheet2);
        settleWindows(2);
        w.dtpDaDataDET->setDate(QDate(2023, 1, 1));
        w.dtpADataDET->setDate(QDate(2024, 12, 31));
        w.rbTuttiT->setChecked(true);
        w.filtraEventi();
        faults << orderFaults(w.dbgTerziAPP, S("terzisti eventi app"), checked, {}, true);
        contractors::OtherWorksTab* t = w.otherWorks;
        w.tsTerzisstiHA->setCurrentWidget(w.tsTerzistiHA);
        settleWindows(2);
        t->dtpDaDataHAF->setDate(QDate(2023, 1, 1));
        t->filtraHA();
        settleWindows(2);
        faults << orderFaults(t->dbgTerziHA, S("terzisti a ettaro"), checked, {}, true);
    }
    {
        contractors::TfrmTerzistiEttaro f;
        f.frmSTATO = S("MODIFICA");
        f.eRaggruppamento->setText(S("D-PERUNIT-1"));
        f.show();
        settleWindows(2);
        faults << orderFaults(f.findChild<QTableView*>(S("dbgGiaInseriti")), S("lavorazioni a ettaro inserite"), checked, {}, true);
    }
    {
        workforce::TfrmOreOperatore f(nullptr);
        f.fromFORM = S("RISORSE UMANE");
        f.resize(1366, 728);
        f.show();
        settleWindows(2);
        f.findChild<QDateEdit*>(S("dtpDaData"))->setDate(QDate(2023, 1, 1));
        f.findChild<QDateEdit*>(S("dtpAData"))->setDate(QDate(2024, 12, 31));
        f.FiltraGrid();
        faults << orderFaults(f.findChild<QTableView*>(S("dbgOreLavo")), S("ore operatori"), checked, {S("Operatore")}, true);
    }
    {
        // The suppliers' orders, moved to the fixture's days and figures:
        // the list sorts by day and by quantity, the window keeping its rows.
        const QList<QVariantMap> ids = MDBData().readRows(
            DbRole::Main, S("SELECT ID FROM DOCUMENTI_GEST WHERE TIPO_DOC = :T ORDER BY ID"), {{S("T"), products::kTipoOrdine}});
        ASSERT_GE(ids.size(), 2);
        for (int i = 0; i < ids.size(); ++i)
            MDBData().write(DbRole::Main, S("UPDATE DOCUMENTI_GEST SET DATA_DOC = :DAY WHERE ID = :ID"),
                            {{S("DAY"), kDays[i % kDayCount]}, {S("ID"), ids[i].value(S("ID"))}});
        products::OrdiniTab t;
        t.resize(1366, 728);
        t.show();
        settleWindows(2);
        t.dtpDaDataORD->setDate(QDate(2023, 1, 1));
        t.dtpADataORD->setDate(QDate(2024, 12, 31));
        t.FiltraOrdini();
        settleWindows(2);
        faults << orderFaults(t.dbgOrdini, S("ordini"), checked, {}, true);
    }
    {
        // The contractors' counts of the fixture's works: the window keeps
        // its lines in the order shown.
        AccountingWindowState state;
        contractors::billing::TerzistiTab t(nullptr, &state);
        t.prepare();
        t.resize(1366, 728);
        t.show();
        settleWindows(2);
        t.dtpDaDataTER->setDate(QDate(2023, 1, 1));
        t.dtpADataTER->setDate(QDate(2024, 12, 31));
        t.imgRefreshTERClick();
        settleWindows(2);
        faults << orderFaults(t.dbgConteggio, S("conteggi terzisti"), checked, {}, true);
    }
    std::cerr << checked.join(QLatin1Char('\n')).toStdString() << "\n";
    for (const char* heading : {"registro lavorazioni \"Data\"", "registro lavorazioni \"Costo\"",
                                "registro lavorazioni \"Ore in 60\"", "registro lavorazioni \"Ore in 100\"",
                                "lavori programmati \"Data Inizio\"", "lavori programmati \"mq.\"",
                                "terzisti aziende \"Azienda\"", "terzisti a ora \"Terzista - Squadra\"",
                                "terzisti a ora \"Data\"", "terzisti eventi app \"Data\"", "terzisti eventi app \"Ora\"",
                                "lavorazioni a ettaro inserite \"Data\"", "lavorazioni a ettaro inserite \"Costo\"",
                                "ore operatori \"Operatore\"", "ordini \"Data Ordine\"", "ordini \"Qta \"",
                                "terzisti a ettaro \"Inizio\"", "terzisti a ettaro \"Totale €\"",
                                "conteggi terzisti \"Importo\""})
        EXPECT_TRUE(checked.contains(S(heading))) << heading;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}} // namespace
