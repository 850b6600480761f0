/*
 * Shows the work types in a register grid where they can be filtered by kind and grouping, edited,
 * and given a marker colour. The constructor builds and connects the widgets; prepare then loads
 * the rows and fills both combos. A choice in either combo runs applyFilter, which has
 * workTypeShown judge the rows. A colour button runs assignColour, which stores the hint, reloads
 * the grid and puts the filter and the selection back. fillGroupings rereads the groupings and
 * passes them on through groupingsChanged.
 */
#include "WorkTypesTab.h"

#include "WorkTypesLogic.h"

#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"
#include "base/Prompter.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::workforce::ops {

namespace {

ListColumn column(const char* field, const char* title, int width, ColumnFormat f = ColumnFormat::Text, int dec = 2) {
    return {QLatin1String(field), QString::fromUtf8(title), width, f, dec};
}

ListDef workTypesDef() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLTipoLavo"));
    d.columns = {column("NOME", "Descrizione", 200),
                 column("TIPO_LAVORAZIONE", "Lavorazione", 100),
                 column("RAGGRUPPAMENTO", "Raggruppamento", 110),
                 column("SOGG_A_TRATTRICE", "Trattrice", 60),
                 column("TIPO_ATTREZZATURA", "Attrezzatura", 110),
                 column("ORE_HA", "Ore Ha", 60),
                 column("COSTO_HA_STIMATO", "Costo Ora", 70, ColumnFormat::Decimal, 2),
                 column("ALIVA", "% Iva", 50, ColumnFormat::Decimal, 0),
                 column("COLORE", "Colore", 70)};
    // The grid name is the constant from WorkTypesLogic.h; it differs from the object name
    // dbgTipoLavo that the constructor gives the table widget.
    d.gridName = QString::fromLatin1(kGridTipoLavoOps);
    d.table = QStringLiteral("TIPOLAVO");
    d.title = QStringLiteral("Tipo Lavorazioni");
    d.csvName = QStringLiteral("TipoLavorazioni");
    d.editor = [](const OpenRequest& r) {
        return AreaRegistry::current().open(QString::fromLatin1(openers::kTipoLavo), r);
    };
    // Hands the row's id to workTypeDeleteRefusal and returns its text as the reason to refuse. An
    // ID that is null or not a number becomes 0 here.
    d.deleteGuard = [](const QSqlRecord& row) { return workTypeDeleteRefusal(row.value(QStringLiteral("ID")).toLongLong()); };
    return d;
}

// A hint without a valid colour falls back to light gray, so the style sheet built from name()
// gets a real colour instead of the black an invalid QColor would name.
QColor swatch(const QString& hint) {
    const QColor c = markerColour(hint);
    return c.isValid() ? c : QColor(Qt::lightGray);
}

} // namespace

WorkTypesTab::WorkTypesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTipoLavo"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filters = new QHBoxLayout;
    eDescrizione = new QLineEdit(this);
    eDescrizione->setObjectName(QStringLiteral("eDescrizione"));
    eDescrizione->setReadOnly(true);
    cbTipoLavo = new QComboBox(this);
    cbTipoLavo->setObjectName(QStringLiteral("cbTipoLavo"));
    cbTipoLavo->setMinimumWidth(130);
    cbRaggruppamento = new QComboBox(this);
    cbRaggruppamento->setObjectName(QStringLiteral("cbRaggruppamento"));
    cbRaggruppamento->setMinimumWidth(130);
    Image4 = new QToolButton(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("Reset"));
    Image4->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(Image4, QStringLiteral("116_"));
    filters->addWidget(new QLabel(QStringLiteral("DESCRIZIONE"), this));
    filters->addWidget(eDescrizione, 1);
    filters->addWidget(new QLabel(QStringLiteral("Lavorazione"), this));
    filters->addWidget(cbTipoLavo);
    filters->addWidget(new QLabel(QStringLiteral("Raggruppamento"), this));
    filters->addWidget(cbRaggruppamento);
    filters->addWidget(Image4);
    left->addLayout(filters);
    reg = new RegisterView(workTypesDef(), this);
    reg->dbg->setObjectName(QStringLiteral("dbgTipoLavo"));
    reg->dbg->setStyleSheet(QStringLiteral("QTableView { background-color: #3c3f41; color: white; }"));
    // The register's own filter box is hidden; rows on this tab are narrowed through the two
    // combos.
    reg->eFiltro->hide();
    left->addWidget(reg, 1);
    lay->addLayout(left, 1);

    auto* box = new QGroupBox(this);
    auto* side = new QVBoxLayout(box);
    auto* note = new QLabel(QStringLiteral("SCEGLI IL COLORE DEL\nMARKER DA ASSEGNARE \nAL TIPO LAVORAZIONE"), box);
    side->addWidget(note);
    auto* grid = new QGridLayout;
    // Object names pair with markerHints() by index, eleven of each. A hint added there needs a
    // name here too, or names[i] runs past the end of the list.
    const QStringList names{"Image1", "Image13", "Image14", "Image15", "Image16", "Image17",
                            "Image18", "Image19", "Image20", "Image21", "Image2"};
    for (int i = 0; i < markerHints().size(); ++i) {
        const QString hint = markerHints()[i];
        auto* b = new QToolButton(box);
        b->setObjectName(names[i]);
        b->setToolTip(hint);
        b->setFixedSize(34, 34);
        if (hint == QLatin1String("Null"))
            b->setText(QStringLiteral("Null"));
        else
            b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #555; }")
                                 .arg(swatch(hint).name()));
        // black, brown, green / blue, purple, red / orange, yellow, white / gray, (empty), Null
        const int pos = i == 10 ? 11 : i;
        // Three buttons to a row: index 4 goes to row 1, column 1. The last hint, index 10, is
        // moved to position 11, which is row 3, column 2, and leaves the cell before it empty.
        grid->addWidget(b, pos / 3, pos % 3);
        colourImages << b;
        // The hint is captured by value because the loop's own string is gone by the time a button
        // is clicked.
        connect(b, &QToolButton::clicked, this, [this, hint] { assignColour(hint); });
    }
    side->addLayout(grid);
    side->addStretch();
    lay->addWidget(box);

    // activated fires for a choice made by the user, not for changes made in code, so filling the
    // combos in prepare and fillGroupings does not run the filter.
    connect(cbTipoLavo, &QComboBox::activated, this, [this] { applyFilter(); });
    connect(cbRaggruppamento, &QComboBox::activated, this, [this] { applyFilter(); });
    connect(Image4, &QToolButton::clicked, this, &WorkTypesTab::resetFilter);
    // The grid row only tells whether there is a row to describe; the name is read from the record
    // at the query's own current row. Without a row the description is cleared.
    connect(reg->dbg, &QTableView::clicked, this, [this] {
        const int r = reg->currentRow();
        eDescrizione->setText(r >= 0 ? reg->query().record(reg->query().currentRow()).value(QStringLiteral("NOME")).toString()
                                     : QString());
    });
    // The editor may have brought a new grouping.
    connect(reg->btNuovo, &QPushButton::clicked, this, &WorkTypesTab::fillGroupings);
    // Qt runs direct connections in the order they were made, so handlers that RegisterView
    // connected in its constructor run before fillGroupings.
    connect(reg->btModifica, &QPushButton::clicked, this, &WorkTypesTab::fillGroupings);
    connect(reg->dbg, &QTableView::doubleClicked, this, &WorkTypesTab::fillGroupings);
}

void WorkTypesTab::prepare() {
    reg->refresh();
    FillCBTipo(cbTipoLavo, QStringLiteral("TIPOLAVO"), QStringLiteral("TIPO_LAVORAZIONE"));
    fillGroupings();
}

QStringList WorkTypesTab::groupings() const {
    QStringList items;
    // Read from the combo itself, so listeners get exactly the choices shown here, in the same
    // order. The list is empty until the combo has been filled.
    for (int i = 0; i < cbRaggruppamento->count(); ++i)
        items << cbRaggruppamento->itemText(i);
    return items;
}

void WorkTypesTab::fillGroupings() {
    // The chosen text is kept, not its index, because a new grouping can shift the positions when
    // the list is filled again.
    const QString keep = cbRaggruppamento->currentText();
    FillCBTipo(cbRaggruppamento, QStringLiteral("TIPOLAVO"), QStringLiteral("RAGGRUPPAMENTO"));
    // findText gives -1 when the kept grouping no longer exists; max turns that into 0, the blank
    // first entry.
    cbRaggruppamento->setCurrentIndex(std::max(0, cbRaggruppamento->findText(keep)));
    emit groupingsChanged(groupings());
}

void WorkTypesTab::applyFilter() {
    NamedQuery& q = reg->query();
    const QString kind = cbTipoLavo->currentText();
    const QString grouping = cbRaggruppamento->currentText();
    // Without a kind the filter is switched off even if a grouping is chosen; the grouping stays
    // in its combo and takes effect once a kind is picked.
    if (kind.isEmpty()) {
        q.setFiltered(false);
        return;
    }
    q.fetchAll();
    // The predicate outlives this call, so it holds copies of both texts. A later change in a
    // combo has no effect on it until applyFilter runs again.
    q.setFilter([kind, grouping](const QSqlRecord& r) {
        return workTypeShown(kind, grouping, r.value(QStringLiteral("TIPO_LAVORAZIONE")),
                             r.value(QStringLiteral("RAGGRUPPAMENTO")));
    });
    q.setFiltered(true);
}

void WorkTypesTab::resetFilter() {
    cbTipoLavo->setCurrentIndex(0);
    cbRaggruppamento->setCurrentIndex(0);
    // Setting the indexes in code does not emit activated, so the filter has to be switched off
    // here explicitly.
    reg->query().setFiltered(false);
}

void WorkTypesTab::assignColour(const QString& hint) {
    const int row = reg->currentRow();
    if (reg->rowCount() == 0 || row < 0)
        return;
    const qint64 id = reg->idAt(row).toLongLong();
    // When the colour cannot be stored the user sees the error and the grid is left as it was,
    // without a reload.
    try {
        assignWorkTypeColour(id, hint);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    // The row number was taken from the filtered grid, so the filter must be back in place before
    // that row is selected again. The colour plays no part in the filter and cannot hide the row.
    reg->refresh();
    applyFilter();
    reg->selectRow(row);
}

} // namespace orv::workforce::ops
