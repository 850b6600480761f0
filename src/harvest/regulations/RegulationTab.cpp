/*
 * Builds the tab that lists production regulations, one line per group, narrows them by six filter
 * combos and shows the selected group beside the list. The combos themselves hold the filter
 * state: filter() turns them into a RegulationFilter, FiltraDisciplinare() puts that into the
 * list's query and refreshes it, and the totals and the detail panel are read back from the
 * result. Editing and duplicating refill the lookups before the list is queried again. The
 * constructor calls neither fillLookups() nor FiltraDisciplinare(), so the tab's owner has to call
 * them, in that order, to show data.
 */
#include "harvest/regulations/RegulationTab.h"
#include "toolkit/editors/Periods.h"

#include "harvest/regulations/Disciplinare.h"
#include "harvest/window/HarvestPrints.h"
#include "harvest/regulations/YieldCheck.h"
#include "harvest/regulations/RegulationListLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPalette>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// The id behind a combo's current item. No current item gives 0, and so does a blank entry,
// because its null data converts to 0; both match the "not set" value of RegulationFilter.
qint64 regulationTabComboId(const QComboBox* cb) {
    return cb->currentIndex() < 0 ? 0 : cb->currentData().toLongLong();
}

// A number for the detail panel. Null becomes an empty text here, so a value that was never
// entered stays apart from a real 0.
QString regulationTabNumber(const QVariant& v) { return v.isNull() ? QString() : ftos(v); }

// The fixed part of the list: query, columns and names. The editor and delete handlers are added
// in the constructor, because they call methods of the tab.
ListDef regulationListView() {
    ListDef d;
    d.query = regulationListDef();
    // The widths leave "€ Tot" inside the grid at 1366x768 beside the
    // selected regulation's panel, with room for the vertical scroll bar.
    d.columns = {{QStringLiteral("NOME"), QStringLiteral("Descrizione"), 160},
                 {QStringLiteral("ANNO_DISCIPLINARE"), QStringLiteral("Anno"), 45},
                 {QStringLiteral("NOME_COLTURA"), QStringLiteral("Coltura"), 80},
                 {QStringLiteral("NOME_VARIETA"), QStringLiteral("Varietà"), 96},
                 {QStringLiteral("N_POD"), QStringLiteral("N.Pod."), 52, ColumnFormat::Integer},
                 {QStringLiteral("N_APZ"), QStringLiteral("N.Apz."), 52, ColumnFormat::Integer},
                 {QStringLiteral("EURO_QLE"), QStringLiteral("€ Q.le Cons."), 92, ColumnFormat::Decimal, 2},
                 {QStringLiteral("EURO_QLE_SUPERO"), QStringLiteral("€ Q.le Supe."), 92, ColumnFormat::Decimal, 2},
                 {QStringLiteral("SUPERFICIE"), QStringLiteral("mq"), 68, ColumnFormat::Decimal, 0},
                 {QStringLiteral("QLI_TOT"), QStringLiteral("Q.li Tot"), 70, ColumnFormat::Quantity},
                 {QStringLiteral("EURO_TOT"), QStringLiteral("€ Tot"), 95, ColumnFormat::Decimal, 2}};
    d.gridName = QStringLiteral("dbgDisciplinare");
    d.table = QStringLiteral("DISCIPLINARE");
    d.title = QStringLiteral("DISCIPLINARI");
    return d;
}

} // namespace

// The blank entry in front is part of the contract: its text does not parse as a number, so
// filter() leaves the year unset, and DuplicaDisciplinare() selects index 0 to lift the year
// restriction.
QStringList RegulationTab::yearChoices() {
    constexpr int kFilterYearsBack = 6, kFilterYearsAhead = 3;
    return QStringList{QString()} + yearList(Clock::today(), kFilterYearsBack, kFilterYearsAhead);
}

// Order matters here: the filter combos come first, then the list, then the detail fields, and
// last the connections that read list, m_detail and the totals label.
RegulationTab::RegulationTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsDisciplinare"));
    auto* lay = new QVBoxLayout(this);

    // Filters.
    auto* filters = named(new QGroupBox(QStringLiteral("FILTRI"), this), "gbFiltriDisc");
    auto* fl = new QGridLayout(filters);
    cbAnnoDisc = named(new QComboBox(filters), "cbAnnoDisc");
    addYearItems(cbAnnoDisc, yearChoices(), Clock::today());
    cbTipoColturaDisc = named(new QComboBox(filters), "cbTipoColturaDisc");
    cbVarietaColturaDisc = named(new QComboBox(filters), "cbVarietaColturaDisc");
    cbConsorzioDisc = named(new QComboBox(filters), "cbConsorzioDisc");
    cbDisciplinareDisc = named(new QComboBox(filters), "cbDisciplinareDisc");
    cbAziendaDisc = named(new QComboBox(filters), "cbAziendaDisc");
    const QList<QPair<QString, QComboBox*>> combos{{QStringLiteral("Anno di Rif."), cbAnnoDisc},
                                                  {QStringLiteral("Coltura"), cbTipoColturaDisc},
                                                  {QStringLiteral("Varietà"), cbVarietaColturaDisc},
                                                  {QStringLiteral("Consorzio - Rivendica"), cbConsorzioDisc},
                                                  {QStringLiteral("Disciplinare"), cbDisciplinareDisc},
                                                  {QStringLiteral("Azienda"), cbAziendaDisc}};
    int c = 0;
    // c is the grid column: caption in row 0, combo in row 1. Column 0, the year, is narrow and
    // does not stretch; the others share the spare width.
    for (const auto& [caption, cb] : combos) {
        fl->addWidget(new QLabel(caption, filters), 0, c);
        fl->addWidget(cb, 1, c);
        cb->setMinimumWidth(c == 0 ? 70 : 130);
        fl->setColumnStretch(c, c == 0 ? 0 : 1);
        // activated fires on a choice by the user, not on setCurrentIndex(). This lets
        // fillLookups() and resetFilters() move several combos without a query for each one, but
        // code that changes a combo has to call FiltraDisciplinare() itself.
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { FiltraDisciplinare(); });
        ++c;
    }
    imgResetDIS = imageButton(filters, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetDIS, QStringLiteral("116_"));
    imgResetDIS->setObjectName(QStringLiteral("imgResetDIS"));
    imgUtility = imageButton(filters, QStringLiteral("Utilità"), QStringLiteral("UTILITA'"));
    hoverPicture(imgUtility, QStringLiteral("113_"));
    imgUtility->setObjectName(QStringLiteral("imgUtility"));
    imgStampaDaDisc = imageButton(filters, QStringLiteral("Stampe"), QStringLiteral("STAMPE"));
    hoverPicture(imgStampaDaDisc, QStringLiteral("Stampa_"));
    imgStampaDaDisc->setObjectName(QStringLiteral("imgStampaDaDisc"));
    // c goes on from the loop: with six combos in columns 0 to 5, the buttons land in columns 6, 7
    // and 8 of the combo row.
    fl->addWidget(imgResetDIS, 1, c++);
    fl->addWidget(imgUtility, 1, c++);
    fl->addWidget(imgStampaDaDisc, 1, c++);
    pmUtility = new QMenu(this);
    pmUtility->setObjectName(QStringLiteral("pmUtility"));
    auto* dupTitle = pmUtility->addAction(QStringLiteral("DUPLICA DISCIPLINARE"));
    // A disabled action serves as a heading inside the menu; the print menu below does the same.
    dupTitle->setEnabled(false);
    pmUtility->addAction(QStringLiteral("- Selezionato"), this, [this] { DuplicaDisciplinare(QStringLiteral("SELEZIONATO")); });
    pmUtility->addAction(QStringLiteral("- Tutti i Disciplinari dell'ANNO"), this,
                         [this] { DuplicaDisciplinare(QStringLiteral("TUTTI")); });
    connect(imgResetDIS, &QToolButton::clicked, this, &RegulationTab::resetFilters);
    connect(imgUtility, &QToolButton::clicked, this,
            [this] { pmUtility->popup(QCursor::pos() - QPoint(200, 100)); });
    // The prints: the productive capacity and the yield check.
    pmStampaDisc = new QMenu(this);
    pmStampaDisc->setObjectName(QStringLiteral("pmStampaDisc"));
    pmStampaDisc->addAction(QStringLiteral("STAMPA RESE SU DISCIPLINARE"))->setEnabled(false);
    pmStampaDisc->addAction(QStringLiteral("______________ CAPACITA' PRODUTTIVA ______________"))->setEnabled(false);
    // The init capture copies kind into the lambda. C++17 does not allow capturing a structured
    // binding by its plain name, and the temporary list is gone by the time the action is
    // triggered. filter() is called at the trigger, so a print follows the combos as they stand
    // then.
    for (const auto& [caption, kind] : QList<QPair<QString, QString>>{{QStringLiteral("- Riepilogo"), QStringLiteral("RIEPILOGO")},
                                                                      {QStringLiteral("- Podere"), QStringLiteral("PODERE")},
                                                                      {QStringLiteral("- Appezzamento"), QStringLiteral("APPEZZAMENTO")}})
        pmStampaDisc->addAction(caption, this, [this, kind = kind] { stampaDisciplinare(kind, filter(), this); });
    pmStampaDisc->addAction(QStringLiteral(".."))->setEnabled(false);
    pmStampaDisc->addAction(QStringLiteral("__________________ VERIFICA RESE _______________"))->setEnabled(false);
    pmStampaDisc->addAction(QStringLiteral("- Confronto Rese - Disciplinare (Luogo)"), this,
                            [this] { ReseSuDisciplinare(kYieldPrint, yieldFilter(), this); });
    pmStampaDisc->addAction(QStringLiteral("- Confronto Rese - Disciplinare (Appezzamento)"), this,
                            [this] { ReseSuDisciplinare(kYieldPrintByPlot, yieldFilter(), this); });
    connect(imgStampaDaDisc, &QToolButton::clicked, this,
            [this] { pmStampaDisc->popup(QCursor::pos() - QPoint(180, 150)); });
    lay->addWidget(filters);

    // The list.
    ListDef def = regulationListView();
    // Anything other than Insert is handled as an edit of the list's current row; the request's
    // own record is not used. Accepted is returned whatever happened in the editor, and
    // apriFormDisciplinare() does its own reload.
    def.editor = [this](const OpenRequest& r) {
        apriFormDisciplinare(r.mode == OpenMode::Insert);
        return int(QDialog::Accepted);
    };
    // The return value tells the list whether the group was deleted. After a delete the lookups
    // are refilled, since the group combo may still offer the deleted group. A null group id reads
    // as 0; when such a line is not deleted, the list is queried again.
    def.deleteAction = [this](const QSqlRecord& r) {
        RegulationLine l{r.value(QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong(),
                         r.value(QStringLiteral("NOME")).toString().trimmed(),
                         r.value(QStringLiteral("ANNO_DISCIPLINARE")).toString()};
        const bool gone = RegulationListLogic::deleteGroup(l);
        if (gone)
            fillLookups();
        else if (l.group <= 0)
            FiltraDisciplinare();
        return gone;
    };
    list = new RegisterView(def, this);
    list->setObjectName(QStringLiteral("lvDisciplinare"));
    // The list's own filter, export and print controls are hidden, as this tab has its own filter
    // box and print menu.
    list->eFiltro->setVisible(false);
    list->btEsporta->setVisible(false);
    list->btStampa->setVisible(false);
    // The same grid the list created, not a second one; the palette and selection changes made
    // through it act on the list.
    dbgDisciplinare = list->dbg;
    // A dark grid: the colour rule paints white, lime and red text.
    QPalette pal = dbgDisciplinare->palette();
    pal.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
    pal.setColor(QPalette::AlternateBase, QColor(0x26, 0x2D, 0x34));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x35, 0x50, 0x6B));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    dbgDisciplinare->setPalette(pal);
    // The AlternateBase colour set above has an effect only with alternating rows switched on.
    dbgDisciplinare->setAlternatingRowColors(true);
    dbgDisciplinare->verticalHeader()->setVisible(false);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list, 3);

    // The detail of the selected group, for reading.
    gbDettaglio = named(new QGroupBox(QStringLiteral("DISCIPLINARE SELEZIONATO"), this), "gbDettaglio");
    auto* dl = new QGridLayout(gbDettaglio);
    // Each first member is a column of the list's query and also the key showDetail() reads by.
    // Its prefix decides the formatting there: a text column whose name does not start with NOME
    // or DENOM, and is not NOTE, would be formatted as a number.
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("NOME_CONSORZIO"), QStringLiteral("Consorzio Base")},
        {QStringLiteral("DENOMINAZIONE"), QStringLiteral("Denominazione")},
        {QStringLiteral("RESA_QLI_HA_ANNO"), QStringLiteral("Resa Q.li Ha")},
        {QStringLiteral("RESA_QLI_HA_ANNO1"), QStringLiteral("Resa 1° Anno")},
        {QStringLiteral("QLI_HA_VERBALE"), QStringLiteral("Riduzione a Q.li")},
        {QStringLiteral("NOME_CONSORZIO_SUPERO"), QStringLiteral("Consorzio Supero")},
        {QStringLiteral("DENOMINAZIONE_SUPERO"), QStringLiteral("Denominazione Supero")},
        {QStringLiteral("RESA_QLI_HA_ANNO_SUPERO"), QStringLiteral("Resa Supero Q.li Ha")},
        {QStringLiteral("RESA_QLI_HA_ANNO1_SUPERO"), QStringLiteral("Resa Supero 1° Anno")},
        {QStringLiteral("QLI_HA_VERBALE_SUPERO"), QStringLiteral("Riduzione Supero a Q.li")},
        {QStringLiteral("RESA_QLI_HA_TOTALE"), QStringLiteral("Resa Totale")},
        {QStringLiteral("RESA_QLI_HA_TOTALE_ANNO1"), QStringLiteral("Resa Totale 1° Anno")},
        {QStringLiteral("RESA_QLI_HA_TOTALE_VERBALE"), QStringLiteral("Resa Totale Ridotta")},
        {QStringLiteral("NOTE"), QStringLiteral("Note")}};
    int row = 0;
    for (const auto& [field, caption] : fields) {
        auto* e = new QLineEdit(gbDettaglio);
        e->setObjectName(QStringLiteral("eDet_") + field);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        dl->addWidget(new QLabel(caption, gbDettaglio), row, 0);
        dl->addWidget(e, row, 1);
        // The pairs keep plain pointers; the edits belong to gbDettaglio, their parent.
        m_detail << qMakePair(field, e);
        ++row;
    }
    // row is now one past the last field (14 fields in rows 0 to 13), so this empty row takes the
    // spare height and the fields stay packed at the top.
    dl->setRowStretch(row, 1);
    gbDettaglio->setMaximumWidth(310);
    middle->addWidget(gbDettaglio, 1);
    lay->addLayout(middle, 1);

    lbDisciplinareTOT = named(new QLabel(this), "lbDisciplinareTOT");
    QFont f = lbDisciplinareTOT->font();
    f.setBold(true);
    lbDisciplinareTOT->setFont(f);
    lay->addWidget(lbDisciplinareTOT);

    // Covers reloads that do not pass through FiltraDisciplinare(), such as one made by the list
    // itself. The connection survives a change of filters because setStatement() works on this
    // same query object.
    connect(&list->query(), &QAbstractItemModel::modelReset, this, [this] {
        lbDisciplinareTOT->setText(totalsText());
        showDetail();
    });
    // A change of current row does not reset the model, so clicks and the four navigation buttons
    // have to refresh the detail themselves.
    connect(dbgDisciplinare, &QTableView::clicked, this, [this] { showDetail(); });
    for (QPushButton* b : {list->btPrimo, list->btPrecedente, list->btSuccessivo, list->btUltimo})
        connect(b, &QPushButton::clicked, this, [this] { showDetail(); });
}

// Refills the lookup combos and puts each selection back by id, since positions shift when entries
// are added or removed. The year combo is left alone and the list is not queried, which is up to
// the caller. A DbError ends in a message and is not passed on.
void RegulationTab::fillLookups() {
    try {
        // The ids must be read before the refill, which discards the current items.
        const auto keep = [](QComboBox* cb) { return regulationTabComboId(cb); };
        const qint64 crop = keep(cbTipoColturaDisc), variety = keep(cbVarietaColturaDisc),
                     consortium = keep(cbConsorzioDisc), group = keep(cbDisciplinareDisc),
                     company = keep(cbAziendaDisc);
        fillIdCombo(cbTipoColturaDisc, ListSource(QStringLiteral("TIPO_COLTURA"))
                                           .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                           .orderBy(QStringLiteral("NOME")));
        fillIdCombo(cbVarietaColturaDisc, ListSource(QStringLiteral("VARIETA_COLTURA"))
                                              .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                                              .orderBy(QStringLiteral("NOME_VARIETA")));
        fillIdCombo(cbConsorzioDisc, ListSource(QStringLiteral("CONSORZIO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                         .orderBy(QStringLiteral("DESCRIZIONE")));
        fillIdCombo(cbAziendaDisc, ListSource(QStringLiteral("AZIENDA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                       .orderBy(QStringLiteral("NOME_BREVE")));
        cbDisciplinareDisc->clear();
        // The blank entry carries null data, so choosing it reads as id 0, no group filter.
        cbDisciplinareDisc->addItem(QString(), QVariant());
        for (const auto& [id, text] : regulationGroupChoices())
            cbDisciplinareDisc->addItem(text, id);
        const QList<QPair<QComboBox*, qint64>> back{{cbTipoColturaDisc, crop}, {cbVarietaColturaDisc, variety},
                                                   {cbConsorzioDisc, consortium}, {cbDisciplinareDisc, group},
                                                   {cbAziendaDisc, company}};
        for (const auto& [cb, id] : back) {
            // Entry 0 is taken as the blank one and is the fallback. If id 42 stood at index 3 and
            // a new name now sorts before it, the search finds it at 4; if 42 is gone, found stays
            // 0 and that filter is cleared.
            int found = 0;
            for (int i = 1; i < cb->count(); ++i)
                if (id > 0 && cb->itemData(i).toLongLong() == id)
                    found = i;
            cb->setCurrentIndex(found);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// The combos as a RegulationFilter. The year comes from the visible text, and blank text fails
// toInt(), leaving the year without a value rather than 0.
RegulationFilter RegulationTab::filter() const {
    RegulationFilter f;
    bool ok = false;
    const int y = cbAnnoDisc->currentText().trimmed().toInt(&ok);
    if (ok)
        f.year = y;
    f.crop = regulationTabComboId(cbTipoColturaDisc);
    f.variety = regulationTabComboId(cbVarietaColturaDisc);
    f.consortium = regulationTabComboId(cbConsorzioDisc);
    f.group = regulationTabComboId(cbDisciplinareDisc);
    f.company = regulationTabComboId(cbAziendaDisc);
    return f;
}

// The same choices for the yield check, where the year becomes fromYear. The consortium is not
// carried over, so that combo has no influence on the yield prints.
YieldCheckFilter RegulationTab::yieldFilter() const {
    const RegulationFilter r = filter();
    YieldCheckFilter f;
    f.fromYear = r.year;
    f.company = r.company;
    f.crop = r.crop;
    f.variety = r.variety;
    f.group = r.group;
    return f;
}

// Runs the list for the current combos. Statement and params come from one regulationListSql()
// call and are set together before the refresh, so the bound values match the placeholders.
void RegulationTab::FiltraDisciplinare() {
    QVariantMap params;
    const QString sql = regulationListSql(filter(), params);
    NamedQuery& q = list->query();
    q.setStatement(sql, params);
    list->refresh();
    // An invalid current index has row -1, so the first line is selected only when the refresh
    // left none current.
    if (list->rowCount() > 0 && list->dbg->currentIndex().row() < 0)
        list->selectRow(0);
    // The reset handler may already have run during the refresh, before row 0 was selected, so the
    // detail has to be read again now.
    lbDisciplinareTOT->setText(totalsText());
    showDetail();
}

// Back to the current year, not to all years, with the other filters blank; then the list is
// queried once.
void RegulationTab::resetFilters() {
    // findText() gives -1 when the current year is not among the entries; max turns that into 0,
    // the blank entry.
    cbAnnoDisc->setCurrentIndex(std::max(0, cbAnnoDisc->findText(QString::number(Clock::today().year()))));
    for (QComboBox* cb : {cbTipoColturaDisc, cbVarietaColturaDisc, cbConsorzioDisc, cbDisciplinareDisc, cbAziendaDisc})
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    FiltraDisciplinare();
}

// The sums are the query's aggregates, looked up by the names regulationListDef() declares. That
// query is read whole, so they cover all lines found, not just those in view.
QString RegulationTab::totalsText() const {
    NamedQuery& q = const_cast<RegulationTab*>(this)->list->query();
    auto total = [&](const char* name) { return ftosNdec(q.aggregate(QString::fromLatin1(name)), 0); };
    return QStringLiteral("TOTALE mq ") + total("SUM_SUPERFICIE") + QStringLiteral(" -  q.li ") + total("SUM_QLI_TOT") +
           QStringLiteral(" -  € ") + total("SUM_EURO_TOT");
}

// Copies the current line into the read-only fields. An empty list counts as no line whatever
// currentRow() says, and then all fields are cleared so that nothing of an earlier group remains.
void RegulationTab::showDetail() {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    for (const auto& [field, edit] : m_detail) {
        if (row < 0) {
            edit->clear();
            continue;
        }
        const QVariant v = list->model().value(row, field);
        // Names, denominations and the note are shown as trimmed text; other columns, such as
        // RESA_QLI_HA_ANNO, go through the number format, with null shown as blank.
        const bool text = field.startsWith(QLatin1String("NOME")) || field.startsWith(QLatin1String("DENOM")) ||
                          field == QLatin1String("NOTE");
        edit->setText(text ? v.toString().trimmed() : regulationTabNumber(v));
    }
}

// Opens the group editor through the area registry, on a new group or on the current line's group.
// An edit without a current line does nothing, while an insert needs none and leaves the request's
// record unset.
void RegulationTab::apriFormDisciplinare(bool insert) {
    const int row = list->currentRow();
    if (!insert && row < 0)
        return;
    OpenRequest r;
    r.owner = this;
    r.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    if (!insert)
        r.record = list->model().value(row, QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong();
    AreaRegistry::current().open(QString::fromLatin1(openers::kDisciplinare), r);
    // The lookups come first, so that a new or renamed group is in the combo before the list is
    // queried. resetFilters() then drops the selections fillLookups() has just restored, whether
    // or not the editor saved anything.
    fillLookups();
    resetFilters();
}

// Copies the selected group (SELEZIONATO) or, with another mode, the groups the filters give.
// RegulationListLogic::copy() tells the two apart by whether it gets a line or a null pointer.
void RegulationTab::DuplicaDisciplinare(const QString& mode) {
    std::optional<RegulationLine> line;
    if (mode == QLatin1String("SELEZIONATO")) {
        const int row = list->rowCount() > 0 ? list->currentRow() : -1;
        RegulationLine l;
        if (row >= 0) {
            l.group = list->model().value(row, QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong();
            l.name = list->model().value(row, QStringLiteral("NOME")).toString().trimmed();
            l.year = list->model().value(row, QStringLiteral("ANNO_DISCIPLINARE")).toString();
        }
        // Set even when no row is selected, with group 0. Leaving it empty would pass the null
        // pointer and turn a missing selection into a request for the whole year.
        line = l;
    }
    const int copied = RegulationListLogic::copy(line ? &*line : nullptr, filter());
    // A negative result means no copy was made, so filters and list stay as they are; 0 or more
    // goes on to the reload.
    if (copied < 0)
        return;
    fillLookups();
    // The copies may belong to a year other than the one filtered, so the year goes to blank to
    // let them appear; the other filters keep their choice.
    cbAnnoDisc->setCurrentIndex(0);
    FiltraDisciplinare();
}

} // namespace orv::harvest
