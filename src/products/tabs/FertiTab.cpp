/*
 * Builds the fertiliser tab: a filter row of its own above a StockListPanel that supplies the
 * list, the buttons, the header and the ledger. The tab describes its list in a StockListDef and
 * hands it over with an accepts callback, so the panel asks logic about the rows whenever it
 * filters. Filter actions follow one path: the controls are written into logic, then the panel's
 * refilter runs. Editing and deleting start from the current row and end in a reload, which reads
 * the data again instead of only filtering it.
 */
#include "products/tabs/FertiTab.h"

#include "toolkit/AreaGridRules.h"

#include "products/editors/Fertilizzanti.h"
#include "products/tabs/LedgerPanel.h"

#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::products {

FertiTab::FertiTab(QWidget* parent) : QWidget(parent) {
    auto* main = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    eDescFerti = new QLineEdit(this);
    eDescFerti->setObjectName(QStringLiteral("eDescFerti"));
    eDescFerti->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    rbBioFerti = new QRadioButton(QStringLiteral("BIO"), this);
    rbConvFerti = new QRadioButton(QStringLiteral("CONVENZIONALI"), this);
    rbTuttiFerti = new QRadioButton(QStringLiteral("Tutti"), this);
    rbTuttiFerti->setChecked(true);
    auto* reset = new QPushButton(QStringLiteral("Reset filtro"), this);
    filters->addWidget(eDescFerti, 1);
    filters->addWidget(rbBioFerti);
    filters->addWidget(rbConvFerti);
    filters->addWidget(rbTuttiFerti);
    filters->addWidget(reset);
    main->addLayout(filters);

    StockListDef def;
    def.kind = StockKind::Ferti;
    def.gridName = QStringLiteral("dbgFerti");
    def.queryName = QStringLiteral("SQLFertilizzanti");
    using F = ColumnFormat;
    // The closing 2 is the column's number of decimals; text and icon columns carry it too, so
    // that one helper serves them all.
    auto col = [](const char* field, const char* title, int width, F format = F::Text) {
        return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, format, 2};
    };
    def.columns = {col("BIO_CONSENTITO", "Bio", 30, F::Icon),
                   col(kStoredDocField, "Doc", 30, F::Icon),
                   col("DESCRIZIONE", "Nome Commerciale", 180),
                   col("COMPOSIZIONE_NPK", "NPK", 90),
                   col("AZOTO_PERC", "N %", 50, F::Decimal),
                   col("FOSFORO_PERC", "P %", 50, F::Decimal),
                   col("POTASSIO_PERC", "K %", 50, F::Decimal),
                   col("UM", "UM", 40),
                   col("DOSE_HA_MIN", "Min Ha", 60, F::Quantity),
                   col("DOSE_HA_MAX", "Max Ha", 60, F::Quantity),
                   col("COSTO", "€ UM", 60, F::Decimal),
                   col("GIACENZA", "Giacenza", 70, F::Quantity)};
    def.header = {col("DESCRIZIONE", "FERTILIZZANTE", 220), col("MICRO_ELEMENTI_UNO_DESC", "MICROELEMENTI", 220)};
    // Stock green or red and the Bio icon.
    def.colorTable = QStringLiteral("FERTILIZZANTI");
    def.printSelected = QStringLiteral("FERTILIZZANTE SELEZIONATO");
    def.printAll = QStringLiteral("TUTTI I FERTILIZZANTI");
    // The callback reads logic live through this. A change in logic therefore shows in the list
    // only after a refilter has put the rows through it again.
    def.accepts = [this](const QVariantMap& row) { return logic.accepts(row); };
    m_list = new StockListPanel(std::move(def), this, main);
    // Shortcuts to widgets the panel created with this tab as their Qt parent. The parent frees
    // them, so they must not be deleted through these pointers.
    dbgFerti = m_list->grid;
    seAnnoFerti = m_list->seAnno;
    cbAziendaMagFerti = m_list->cbAzienda;
    dtpFinoADataFerti = m_list->dtpFinoAData;
    tsVediMagFerti = m_list->tsVediMag;
    dbgMoviMagFerti = m_list->ledger;
    lbAziMagFerti = m_list->lbAziMag;

    // Qt does not emit clicked for setChecked, so the reset can check "Tutti" without running
    // radioClicked.
    for (QRadioButton* rb : {rbBioFerti, rbConvFerti, rbTuttiFerti})
        connect(rb, &QRadioButton::clicked, this, &FertiTab::radioClicked);
    connect(reset, &QPushButton::clicked, this, &FertiTab::imgResetFertiClick);
    connect(eDescFerti, &QLineEdit::returnPressed, this, &FertiTab::FiltraFerti);
    // Enter emits returnPressed and then editingFinished, so both handlers run; moving the focus
    // away emits only the second. A text of blanks alone counts as empty and resets the radio
    // buttons as well.
    connect(eDescFerti, &QLineEdit::editingFinished, this, [this] {
        if (eDescFerti->text().trimmed().isEmpty())
            imgResetFertiClick();
        else
            FiltraFerti();
    });
    // Shared by the two buttons and the double click. Editing needs a current row, inserting does
    // not: without a row the missing ID converts to record 0.
    auto edit = [this](OpenMode mode) {
        const QVariantMap r = currentRow();
        if (mode == OpenMode::Edit && r.isEmpty())
            return;
        OpenRequest req;
        req.owner = this;
        req.mode = mode;
        req.record = r.value(QStringLiteral("ID")).toLongLong();
        AreaRegistry::current().open(QString::fromLatin1(kFertiliserOpener), req);
        m_list->reload();
    };
    connect(m_list->btNuovo, &QPushButton::clicked, this, [edit] { edit(OpenMode::Insert); });
    connect(m_list->btModifica, &QPushButton::clicked, this, [edit] { edit(OpenMode::Edit); });
    connect(dbgFerti, &QTableView::doubleClicked, this, [edit] { edit(OpenMode::Edit); });
    connect(m_list->btElimina, &QPushButton::clicked, this, &FertiTab::deleteFertiliser);
}

// The list goes first: its filter reads the logic.
FertiTab::~FertiTab() { delete m_list; }

void FertiTab::onShow() { m_list->open(); }

int FertiTab::rows() const { return m_list->rows(); }

// Also takes over the text in the field, but unlike FiltraFerti it neither calls logic.apply nor
// scrolls the list to the top.
void FertiTab::radioClicked() {
    logic.descrizione = eDescFerti->text();
    logic.setRadio(rbBioFerti->isChecked() ? BioRadio::Bio : rbConvFerti->isChecked() ? BioRadio::Conv : BioRadio::Tutti);
    m_list->refilter();
}

void FertiTab::FiltraFerti() {
    logic.descrizione = eDescFerti->text();
    logic.apply();
    m_list->refilter();
    dbgFerti->scrollToTop();
}

// Controls and logic are reset together: the filter reads only logic, so clearing the widgets
// alone would leave the old filter in force.
void FertiTab::imgResetFertiClick() {
    eDescFerti->clear();
    rbTuttiFerti->setChecked(true);
    logic.reset();
    m_list->refilter();
}

QVariantMap FertiTab::currentRow() const { return m_list->currentRow(); }

void FertiTab::VisualizzaMovMagFerti() { m_list->showLedger(); }

// Goes from the cheap checks to the final one: a current row, then the busy check, then the user's
// consent. Each can end the method before anything is deleted, and the list is read again only
// after the delete.
void FertiTab::deleteFertiliser() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return;
    const QString id = r.value(QStringLiteral("ID")).toString();
    if (idBusyFitoFertiArt(id, QStringLiteral("FERTILIZZANTE"), true))
        return;
    if (!askYesNo(deleteFertiQuestion()))
        return;
    runInUnit([&] { deleteKeyed(QStringLiteral("FERTILIZZANTI"), id.toLongLong()); });
    m_list->reload();
}

QWidget* makeFertiTab(QWidget* parent) { return new FertiTab(parent); }

} // namespace orv::products
