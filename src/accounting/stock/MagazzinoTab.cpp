/*
 * Builds the stock movements tab and drives it from its filter widgets. prepare fills the company,
 * party and item lists and ends in reset, which clears the filters, sets the period and runs
 * filtraMagazzino; that method reads the movements into rows and redraws the grid. The grid's
 * first column also carries the internal document number and the item id, which the balance panel,
 * the item report and the double click read back, so they need no link to a position in rows once
 * a heading has sorted the lines. The CSV export works from rows instead, in the order they were
 * read.
 */
#include "MagazzinoTab.h"
#include "toolkit/editors/Periods.h"

#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/QuantityItem.h"
#include "accounting/DocumentPrint.h"
#include "accounting/items/ArticoliTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "reports/ValuedRows.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::accounting::stock {

namespace {

// The year list: two years after the current one down to six before it
// ("2028" down to "2020" in 2026).
constexpr int kStockYearsBack = 6;
constexpr int kStockYearsAhead = 2;

// These follow one empty entry in the combo, so a month's index there is its number: index 3 is
// MARZO. setPeriodFromMonth builds its dates on this.
const char* const kMesi[] = {"01- GENNAIO", "02- FEBBRAIO", "03- MARZO",     "04- APRILE",
                             "05- MAGGIO",  "06- GIUGNO",   "07- LUGLIO",    "08- AGOSTO",
                             "09- SETTEMBRE", "10- OTTOBRE", "11- NOVEMBRE", "12- DICEMBRE"};

// The first entry is blank with id 0, which the movements query takes as no restriction. The sql
// has to name its columns ID and NOME and use the ACCOUNT bind. If the read throws, the combo is
// left with the blank entry alone.
void fillFrom(QComboBox* cb, const QString& sql) {
    cb->clear();
    cb->addItem(QString(), 0);
    for (const QVariantMap& r :
         DBData::instance().readRows(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        cb->addItem(r.value(QStringLiteral("NOME")).toString(), r.value(QStringLiteral("ID")));
}

// Own invoices and supplier credit notes share green, supplier invoices and own credit notes share
// red. Kinds not named here, DDT or CARICO MAG for instance, fall through to the last colour.
QColor kindColour(const QString& kind) {
    if (kind == QLatin1String("FATTURA") || kind == QLatin1String("NOTA CREDITO FOR"))
        return Qt::darkGreen;
    if (kind == QLatin1String("FATTURA FOR") || kind == QLatin1String("NOTA CREDITO"))
        return Qt::red;
    if (kind == appUnloadKind())
        return Qt::darkCyan;
    return Qt::darkYellow;
}

} // namespace


bool stampaGiacenza(const StockScope& scope, StockOrder order, QWidget* owner) {
    QString refusal;
    return reports::printValuedRows(stockReportRows(scope, order, &refusal), refusal, QStringLiteral("SQLGiacProd"),
                                    QStringLiteral("ppGiacProd"), QStringLiteral("GiacenzaProdotti.rtm"),
                                    QStringLiteral("Nessun Record Trovato."), owner);
}

bool stampaMag(qint64 item, const MovementFilter& scope, QWidget* owner) {
    // stampaArticolo passes 0 when the grid has no current line, so the warning comes before any
    // query is built.
    if (item <= 0) {
        Prompter::instance().message(noItemSelectedText(), Prompter::Kind::Warning);
        return false;
    }
    QString refusal;
    return reports::printValuedRows(itemDetailRows(item, scope, &refusal), refusal, QStringLiteral("SQLStampaProd"),
                                    QStringLiteral("ppStampaProd"), QStringLiteral("MovimentazioneProdotti.rtm"),
                                    QStringLiteral("Nessun Record Trovato."), owner);
}

// The widgets get a parent here, so Qt deletes them with the tab. Signals are connected after the
// widgets have their first values, so building the tab reads nothing from the database. The first
// read comes from prepare, which is handed to the window state; with a null state the owner has to
// call prepare itself.
MagazzinoTab::MagazzinoTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent) {
    setObjectName(QStringLiteral("tsMagazzino"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    cbTipoDocMag = new QComboBox(this);
    // The texts go unchanged into the TIPO_DOC condition, so they have to match the stored values
    // letter for letter. The blank first entry means no condition on the kind.
    cbTipoDocMag->addItems({QString(), QStringLiteral("FATTURA"), QStringLiteral("FATTURA FOR"),
                            QStringLiteral("NOTA CREDITO"), QStringLiteral("NOTA CREDITO FOR"), QStringLiteral("DDT"),
                            QStringLiteral("DDT FOR"), QStringLiteral("PROFORMA"), QStringLiteral("CARICO MAG"),
                            QStringLiteral("SCARICO MAG")});
    cbAziendaMag = new QComboBox(this);
    cbCliForMag = new QComboBox(this);
    cbArticoloMag = new QComboBox(this);
    dtpDaDataMag = new QDateEdit(this);
    dtpADataMag = new QDateEdit(this);
    for (QDateEdit* d : {dtpDaDataMag, dtpADataMag}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbMeseMag = new QComboBox(this);
    cbMeseMag->addItem(QString());
    for (const char* m : kMesi)
        cbMeseMag->addItem(QString::fromLatin1(m));
    cbAnnoMag = new QComboBox(this);
    cbAnnoMag->setObjectName(QStringLiteral("cbAnnoMag"));
    // With this blank entry chosen, setPeriodFromMonth falls back on the current year.
    cbAnnoMag->addItem(QString());
    addYearItems(cbAnnoMag, yearList(Clock::today(), kStockYearsBack, kStockYearsAhead), Clock::today());
    Image9 = new QPushButton(QStringLiteral("REFRESH RIEPILOGO"), this);
    hoverPicture(Image9, QStringLiteral("118_"));
    imgResetMag = new QPushButton(QStringLiteral("RESET FILTRO"), this);
    hoverPicture(imgResetMag, QStringLiteral("116_"));
    imgStampaMag = new QPushButton(QStringLiteral("STAMPA"), this);
    hoverPicture(imgStampaMag, QStringLiteral("Stampa_"));
    tsVediDettaglioMag = new QCheckBox(QStringLiteral("No Saldi di Magazzino"), this);
    // Set before the toggled signal is connected, so it does not call visSaldiMagART on a
    // half-built tab. Checked means that the balance panel stays hidden.
    tsVediDettaglioMag->setChecked(true);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("TIPO DOCUMENTO"), cbTipoDocMag}, {QStringLiteral("AZIENDA"), cbAziendaMag},
        {QStringLiteral("CLIENTE - FORNITORE"), cbCliForMag}, {QStringLiteral("ARTICOLO"), cbArticoloMag},
        {QStringLiteral("DA DATA"), dtpDaDataMag}, {QStringLiteral("A DATA"), dtpADataMag},
        {QStringLiteral("MESE"), cbMeseMag}, {QStringLiteral("ANNO"), cbAnnoMag}};
    for (int i = 0; i < cells.size(); ++i) {
        top->addWidget(new QLabel(cells[i].first, this), 0, i);
        top->addWidget(cells[i].second, 1, i);
    }
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Image9, imgResetMag, imgStampaMag, tsVediDettaglioMag})
        buttons->addWidget(w);
    lbInfoMovMag = new StatusLine(QStringLiteral("...."), this);
    buttons->addWidget(lbInfoMovMag, 1);
    lay->addLayout(top);
    lay->addLayout(buttons);

    auto* middle = new QHBoxLayout;
    // filtraMagazzino addresses the columns by number: 3 and 4 are the quantities, 5 the company,
    // 7 the kind. Headings, widths and its array of values must keep the same order.
    dbgMag = new QTableWidget(0, 10, this);
    dbgMag->setObjectName(QStringLiteral("dbgMovimentiMag"));
    dbgMag->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("UM"),
                                       QStringLiteral("CARICO +"), QStringLiteral("SCARICO -"), QStringLiteral("Azienda"),
                                       QStringLiteral("Cliente - Fornitore"), QStringLiteral("Tipo Documento"),
                                       QStringLiteral("N.Doc"), QStringLiteral("Data Doc")});
    dbgMag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMag->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMag->setSelectionMode(QAbstractItemView::SingleSelection);
    HeadingSort::install(dbgMag);
    dbgMag->verticalHeader()->hide();
    const int widths[] = {70, 200, 40, 80, 80, 100, 150, 120, 60, 80};
    for (int c = 0; c < 10; ++c)
        dbgMag->setColumnWidth(c, widths[c]);
    middle->addWidget(dbgMag, 1);
    gbRiepilogoArtMag = new QGroupBox(QStringLiteral("DETTAGLI MAG. ARTICOLO"), this);
    auto* bf = new QFormLayout(gbRiepilogoArtMag);
    // The loop goes over the addresses of the members, so each new label lands in the field itself
    // and not in a copy of its null pointer.
    for (QLabel** l : {&lbCodice, &lbDescrizione, &lbUM, &lbIniziale, &lbCarico, &lbScarico, &lbApp, &lbAttuale}) {
        *l = new QLabel(gbRiepilogoArtMag);
        (*l)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bf->addRow(QStringLiteral("CODICE"), lbCodice);
    bf->addRow(QStringLiteral("DESCRIZIONE"), lbDescrizione);
    bf->addRow(QStringLiteral("UNITA' DI MISURA"), lbUM);
    bf->addRow(QStringLiteral("GIACENZA INIZIALE"), lbIniziale);
    bf->addRow(QStringLiteral("CARICO"), lbCarico);
    bf->addRow(QStringLiteral("SCARICO"), lbScarico);
    bf->addRow(QStringLiteral("DA APP NON IMPORTATI"), lbApp);
    bf->addRow(QStringLiteral("GIACENZA ATTUALE"), lbAttuale);
    lbDescrizione->setWordWrap(true);
    gbRiepilogoArtMag->setFixedWidth(330);
    gbRiepilogoArtMag->setVisible(false);
    middle->addWidget(gbRiepilogoArtMag);
    lay->addLayout(middle, 1);

    connect(Image9, &QPushButton::clicked, this, &MagazzinoTab::filtraMagazzino);
    connect(imgResetMag, &QPushButton::clicked, this, &MagazzinoTab::reset);
    // activated is emitted for a user's choice and not for setCurrentIndex, so reset can set month
    // and year without moving the period at each step. A choice here changes the two dates, but
    // the grid is read again only on refresh.
    connect(cbMeseMag, &QComboBox::activated, this, &MagazzinoTab::setPeriodFromMonth);
    connect(cbAnnoMag, &QComboBox::activated, this, &MagazzinoTab::setPeriodFromMonth);
    connect(tsVediDettaglioMag, &QCheckBox::toggled, this, [this](bool on) {
        tsVediDettaglioMag->setText(on ? QStringLiteral("No Saldi di Magazzino") : QStringLiteral("Vedi Saldi Magazzino"));
        visSaldiMagART();
    });
    // This can also fire while filtraMagazzino removes lines, which is one reason why
    // visSaldiMagART checks that the current line has its first cell.
    connect(dbgMag, &QTableWidget::currentCellChanged, this, &MagazzinoTab::visSaldiMagART);
    connect(dbgMag, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The number sits on column 0, so the double click works from whichever column was hit.
        const QString nDoc = dbgMag->item(row, 0) ? dbgMag->item(row, 0)->data(Qt::UserRole).toString() : QString();
        if (nDoc.isEmpty())
            return;   // an app unload has no document to print
        PrintDocGest(nDoc, QString(), QString(), true, true, this);
    });
    // The menu is built at each click, so the two stock reports take the company and end date
    // chosen at that moment. The two disabled entries serve as headings.
    connect(imgStampaMag, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("DETTAGLIO MOVIMENTI"))->setEnabled(false);
        menu.addAction(QStringLiteral("- Articolo Selezionato"), this, &MagazzinoTab::stampaArticolo);
        menu.addAction(QStringLiteral("- Tutti gli Articoli EXCEL"), this, &MagazzinoTab::esportaCsv);
        menu.addSeparator();
        menu.addAction(QStringLiteral("GIACENZA DI MAGAZZINO - TUTTI GLI ARTICOLI"))->setEnabled(false);
        // The start date is left null, as itemDetailSql does for the stock before a period: the
        // report asks for the stock up to the end date, not for the change between two dates.
        // Kind, party and item filters do not enter.
        const StockScope scope{cbAziendaMag->currentData().toLongLong(), {}, dtpADataMag->date()};
        menu.addAction(QStringLiteral("- In Ordine ALFABETICO"), this,
                       [this, scope] { stampaGiacenza(scope, StockOrder::Alfabetico, this); });
        menu.addAction(QStringLiteral("- In Ordine DI GIACENZA"), this,
                       [this, scope] { stampaGiacenza(scope, StockOrder::Giacenza, this); });
        // exec runs its own event loop until the menu closes, so the menu can live on the stack.
        // The offset opens it 150 pixels up and left of the pointer.
        menu.exec(QCursor::pos() - QPoint(150, 150));
    });
    if (state)
        state->prepareTab(this, [this] { prepare(); });
}

// After a failed read the message is shown and reset still runs. A combo that was never filled has
// no current data, which filter() turns into id 0, so the grid is then simply not restricted by
// it.
void MagazzinoTab::prepare() {
    try {
        items::fillOwnCompanies(cbAziendaMag);
        fillFrom(cbCliForMag, QStringLiteral("SELECT ID, NOME_BREVE AS NOME FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                                             "ORDER BY NOME_BREVE"));
        fillFrom(cbArticoloMag, QStringLiteral("SELECT ID, DESCRIZIONE AS NOME FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT "
                                               "ORDER BY DESCRIZIONE"));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    reset();
}

// Month 2 with year 2024 gives 01/02/2024 to 29/02/2024; the blank month gives the whole year,
// 01/01 to 31/12. Month and year reach the query only through these two dates, so a date edited by
// hand afterwards is what counts.
void MagazzinoTab::setPeriodFromMonth() {
    const int year = cbAnnoMag->currentText().isEmpty() ? Clock::today().year() : cbAnnoMag->currentText().toInt();
    const int month = cbMeseMag->currentIndex();
    if (month > 0) {
        const QDate first(year, month, 1);
        dtpDaDataMag->setDate(first);
        dtpADataMag->setDate(QDate(year, month, first.daysInMonth()));
    } else {
        dtpDaDataMag->setDate(QDate(year, 1, 1));
        dtpADataMag->setDate(QDate(year, 12, 31));
    }
}

// The order matters: the year and month must be set before the period is worked out from them, and
// the period before filtraMagazzino reads the dates.
void MagazzinoTab::reset() {
    for (QComboBox* cb : {cbTipoDocMag, cbAziendaMag, cbCliForMag, cbArticoloMag, cbMeseMag})
        cb->setCurrentIndex(0);
    // findText gives -1 for a year that is not in the list; max turns it into 0, the blank entry,
    // which still leads to the current year.
    cbAnnoMag->setCurrentIndex(std::max(0, int(cbAnnoMag->findText(QString::number(Clock::today().year())))));
    setPeriodFromMonth();
    filtraMagazzino();
}

// An id of 0 or an empty kind makes movements leave that condition out; the two dates are always
// used, both ends included.
MovementFilter MagazzinoTab::filter() const {
    MovementFilter f;
    f.tipoDoc = cbTipoDocMag->currentText();
    f.company = cbAziendaMag->currentData().toLongLong();
    f.cliFor = cbCliForMag->currentData().toLongLong();
    f.item = cbArticoloMag->currentData().toLongLong();
    f.from = dtpDaDataMag->date();
    f.to = dtpADataMag->date();
    return f;
}

void MagazzinoTab::filtraMagazzino() {
    try {
        // A read that throws leaves rows and grid as they were, so the export still matches what
        // is on screen.
        rows = movements(filter());
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    dbgMag->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows.at(i);
        const auto t = [&](const char* c) { return r.value(QString::fromLatin1(c)).toString(); };
        const int carico = db::figure(r.value(QStringLiteral("CARICO"))).sign();
        const int scarico = db::figure(r.value(QStringLiteral("SCARICO"))).sign();
        // Entries 3 and 4 are only placeholders that keep the indexes equal to the column numbers;
        // those cells are made from the raw value as QuantityItem.
        const QString values[] = {t("COD_ART"), t("NOME_ART"), t("UM"), QString(), QString(), t("NOME_AZ"),
                                  t("NOME_CLIFOR"), t("TIPO_DOC"), t("NUMERO_DOC"),
                                  dtos(r.value(QStringLiteral("DATA_DOC")).toDate())};
        for (int c = 0; c < 10; ++c) {
            QTableWidgetItem* it = c == 3   ? new QuantityItem(r.value(QStringLiteral("CARICO")))
                                   : c == 4 ? new QuantityItem(r.value(QStringLiteral("SCARICO")))
                                            : new QTableWidgetItem(values[c]);
            if (c == 3 && carico > 0)
                it->setForeground(Qt::darkGreen);
            if (c == 4 && scarico > 0)
                it->setForeground(Qt::red);
            if (c == 5) {
                const QColor az(t("COLORE"));
                // An empty text, clWindowText or a name QColor cannot read leaves the cell in the
                // style's own text colour.
                if (!t("COLORE").isEmpty() && t("COLORE") != QLatin1String("clWindowText") && az.isValid())
                    it->setForeground(az);
            }
            if (c == 7)
                it->setForeground(kindColour(t("TIPO_DOC")));
            // Column 0 holds the identity of the line, and it moves with the cell when the grid is
            // sorted. The internal number is empty for an app unload, since movements gives it as
            // null; the item id is there for both sorts of row.
            if (c == 0) {
                it->setData(Qt::UserRole, t("NUMERO_DOC_INTERNO"));
                it->setData(Qt::UserRole + 1, r.value(QStringLiteral("ID_ART")));
            }
            // The table takes ownership of the cell and deletes the one it replaces, so a new read
            // has nothing to free.
            dbgMag->setItem(i, c, it);
        }
    }
    // The order a heading's click chose holds for the rows read again.
    HeadingSort::of(dbgMag)->apply();
    // Done after the sort, so the line selected is the one now on top, which need not be the first
    // of rows.
    if (!rows.isEmpty())
        dbgMag->setCurrentCell(0, 0);
    // Needed although the current cell is connected to it: if cell 0,0 was already current no
    // signal comes, yet the line may now hold another item.
    visSaldiMagART();
}

void MagazzinoTab::visSaldiMagART() {
    const int row = dbgMag->currentRow();
    const bool show = !tsVediDettaglioMag->isChecked() && row >= 0 && dbgMag->item(row, 0);
    gbRiepilogoArtMag->setVisible(show);
    if (!show)
        return;
    // The balance is asked for by item id alone, so the period and filters of the grid do not
    // change the figures in the panel.
    const qint64 item = dbgMag->item(row, 0)->data(Qt::UserRole + 1).toLongLong();
    Balance b;
    try {
        b = balanceOf(item);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    lbCodice->setText(dbgMag->item(row, 0)->text());
    lbDescrizione->setText(dbgMag->item(row, 1)->text());
    lbUM->setText(dbgMag->item(row, 2)->text());
    lbIniziale->setText(ftos(b.initial));
    lbCarico->setText(ftos(b.loads));
    // The minus is added for display only: an unload total of 10 is shown as a negative 10, while
    // the stock below is taken as it comes.
    lbScarico->setText(ftos(-b.unloads));
    lbApp->setText(ftos(-b.appUnloads));
    lbAttuale->setText(ftos(b.stock));
    // Green or red, lighter on a dark style.
    const QWidget* ground = lbAttuale->parentWidget() ? lbAttuale->parentWidget() : lbAttuale;
    // Only a stock above zero is green; exactly 0 is red, like a negative one.
    lbAttuale->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold")
            .arg(readableOn(b.stock > Decimal() ? QColor(Qt::darkGreen) : QColor(Qt::red),
                            ground->palette().color(ground->backgroundRole()))
                     .name()));
}

// Only the period and company of the filter count here: itemDetailSql ignores its kind, party and
// item, and the item printed is that of the current line, even if the item combo is blank.
bool MagazzinoTab::stampaArticolo() {
    const int row = dbgMag->currentRow();
    const qint64 item = row >= 0 && dbgMag->item(row, 0) ? dbgMag->item(row, 0)->data(Qt::UserRole + 1).toLongLong() : 0;
    return stampaMag(item, filter(), this);
}

void MagazzinoTab::esportaCsv() {
    // Index 0 is the blank entry; an empty name makes movementsCsvName write its wording for all
    // companies or all parties.
    const QString company = cbAziendaMag->currentIndex() > 0 ? cbAziendaMag->currentText() : QString();
    const QString party = cbCliForMag->currentIndex() > 0 ? cbCliForMag->currentText() : QString();
    exportMovementsCsv(movementsCsvName(company, party, dtpDaDataMag->date(), dtpADataMag->date()), rows,
                       [this](const QString& t) {
                           lbInfoMovMag->setText(t);
                           // The export runs without returning to the event loop, so a changed
                           // text alone would not be painted until the end; repaint draws it at
                           // once.
                           lbInfoMovMag->repaint();
                       });
}

} // namespace orv::accounting::stock
