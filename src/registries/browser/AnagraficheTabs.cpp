/*
 * Builds the three master-data tabs for companies, crop types and work types, and the list
 * definitions behind their grids. A ListDef names a query, its columns and its delete action; a
 * RegistryTab is built from it, and the tab around it listens to currentRecordChanged to refill
 * its read-only fields and pictures. In the crop tab the crop-type grid is the master: its current
 * ID becomes the parameter of the variety, pest and phase queries, which are then read again.
 * Editors open by name through AreaRegistry with an OpenRequest. loadLocalities and prepare fill
 * the two filter combos that the constructors leave without entries.
 */
#include "registries/browser/AnagraficheTabs.h"
#include "toolkit/AreaRegistry.h"
#include "base/Latin1.h"

#include "registries/browser/AnagraficheLogic.h"
#include "registries/worktypes/TipoLavo.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "land/crops/Coltura.h"
#include "land/crops/FasiFenologiche.h"
#include "land/browser/LandRegisters.h"
#include "land/lookups/SurfaceLookups.h"
#include "land/crops/TipoColtura.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::registries {

namespace {

// Format and decimals fall back to text and 2, so the plain text columns of the lists below need
// only a field, a title and a width.
ListColumn col(const char* field, const QString& title, int width, ColumnFormat format = ColumnFormat::Text,
               int decimals = 2) {
    return ListColumn{latin1(field), title, width, format, decimals};
}

// The parent owns the field, so the tabs keep it as a plain pointer and need not delete it. A
// read-only field still lets the user select and copy its text, which a disabled one would not.
QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// The label keeps its 160 by 120 pixels whatever it shows, and the pixmap is stretched to fill it
// without keeping its proportions: a square picture is drawn wider than it is high.
QLabel* picture(QWidget* parent, const char* name) {
    auto* img = new QLabel(parent);
    img->setObjectName(QLatin1String(name));
    img->setFixedSize(160, 120);
    img->setScaledContents(true);
    img->setFrameShape(QFrame::Box);
    return img;
}

// The label's own font is copied and only made bold, so the heading keeps the family and size the
// application uses.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* lb = new QLabel(text, parent);
    QFont font = lb->font();
    font.setBold(true);
    lb->setFont(font);
    return lb;
}

// The null test comes first because toString alone can turn a null number into a 0, where the
// field should stay blank.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The request placed at a screen position.
OpenRequest placedAt(OpenRequest r, QWidget* owner, const QPoint& at) {
    // The request is a copy, so the caller's own stays as it was; its mode, record and other
    // arguments carry over, and only the owner and the two coordinates are set. The point has to
    // be in screen coordinates, not in those of the owner.
    r.owner = owner;
    r.args.insert(QStringLiteral("left"), at.x());
    r.args.insert(QStringLiteral("top"), at.y());
    return r;
}

} // namespace

// ---- Lists -------------------------------------------------------------------------------

ListDef companiesList() {
    // This list brings its own editor, since the company editor takes the request as it comes. The
    // other lists get theirs from CropTab and TipoLavoTab, whose editors need something from the
    // tab.
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLAzienda"));
    // The Cli column has an icon format but no field name, so this definition ties its icon to no
    // field of the query, unlike the BIO and SQNPI icons next to it.
    d.columns = {col("NOME", QStringLiteral("Descrizione Azienda"), 230),
                 col("NOME_BREVE", QStringLiteral("Desc.Breve"), 110),
                 ListColumn{QString(), QStringLiteral("Cli"), 34, ColumnFormat::Icon},
                 col("BIO", QStringLiteral(" BIO"), 46, ColumnFormat::Icon),
                 col("SQNPI", QStringLiteral(" SQNPI"), 56, ColumnFormat::Icon),
                 col("SCARICA_FITO", QStringLiteral("Mag.Fito"), 66),
                 col("TIPO_AZIENDA", QStringLiteral("Tipo Azienda"), 96),
                 col("LISTINO", QStringLiteral("List"), 44, ColumnFormat::Integer)};
    d.gridName = latin1(kGridAziende);
    d.table = QStringLiteral("AZIENDA");
    d.markedField = QStringLiteral("ATTIVA");
    d.mark = MarkMode::Boolean;
    d.filterFields = {QStringLiteral("NOME")};
    d.title = QStringLiteral("Aziende");
    d.editor = [](const OpenRequest& r) { return AreaRegistry::current().open(latin1(land::kOpenCompany), r); };
    d.deleteAction = &deleteCompany;
    return d;
}

ListDef cropTypesList() {
    // No editor is set here: it depends on where the tab is on the screen, so CropTab adds it to
    // the returned definition before giving that to RegistryTab. The variety, phase and pest lists
    // are completed in the same way.
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLTipoColtura"));
    d.columns = {col("NOME", QStringLiteral("Descrizione"), 160),
                 col("TIPO_IMPIANTO", QStringLiteral("Tipo Impianto"), 90),
                 col("DISTANZA_PIANTE", QStringLiteral("Dist Piante"), 70, ColumnFormat::Decimal, 2),
                 col("DISTANZA_FILARI", QStringLiteral("Dist Filari"), 70, ColumnFormat::Decimal, 2),
                 col("N_PIANTE_HA", QStringLiteral("Piante HA"), 70, ColumnFormat::Integer)};
    d.gridName = latin1(kGridTipoColtura);
    d.table = QStringLiteral("TIPO_COLTURA");
    d.filterFields = {QStringLiteral("NOME")};
    d.title = QStringLiteral("Tipo Coltura");
    d.deleteAction = &deleteCropType;
    return d;
}

ListDef varietiesList() {
    // The query is read for one crop type at a time. UpdateImgColture sets its TIPOCOLTURAID
    // parameter, and that of the phase and pest queries, so all three have to keep a parameter of
    // that name.
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLVarietaColt"));
    d.columns = {col("NOME_VARIETA", QStringLiteral("Descrizione"), 150),
                 col("NOME_TIPO_COLTURA", QStringLiteral("Tipo Coltura"), 110),
                 col("NOME_CLONE", QStringLiteral("Clone"), 90)};
    d.gridName = latin1(kGridVarieta);
    d.table = QStringLiteral("VARIETA_COLTURA");
    d.filterFields = {QStringLiteral("NOME_VARIETA")};
    d.title = QStringLiteral("Varietà Coltura");
    d.deleteAction = &deleteVariety;
    return d;
}

ListDef phasesList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLFasiFenologiche"));
    d.columns = {col("NOME", QStringLiteral("Descrizione"), 150),
                 col("NOME_TCOLTURA", QStringLiteral("Tipo Coltura"), 110),
                 col("DA_GG_MESE", QStringLiteral("Da Data"), 60),
                 col("A_GG_MESE", QStringLiteral("A Data"), 60)};
    d.gridName = latin1(kGridFasi);
    d.table = QStringLiteral("FASI_FENOLOGICHE");
    d.filterFields = {QStringLiteral("NOME")};
    d.title = QStringLiteral("Fasi Fenologiche");
    // The delete works on the crop type of the row and not on the single phase: deletePhases
    // receives the crop type's key and name, and nothing that tells which phase was selected.
    // openPhases opens its editor by the same key.
    d.deleteAction = [](const QSqlRecord& row) {
        return deletePhases(row.value(QStringLiteral("TIPO_COLTURA")).toLongLong(),
                            row.value(QStringLiteral("NOME_TCOLTURA")).toString());
    };
    return d;
}

ListDef pestsList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLAvversitaANA"));
    d.columns = {col("NOME", QStringLiteral("Descrizione"), 170), col("NOME_COLTURA", QStringLiteral("Tipo Coltura"), 110)};
    d.gridName = latin1(kGridAvversita);
    d.table = QStringLiteral("AVVERSITA");
    d.filterFields = {QStringLiteral("NOME")};
    d.title = QStringLiteral("Avversità");
    d.deleteAction = &deletePest;
    return d;
}

ListDef workTypesList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLTipoLavo"));
    d.columns = {col("NOME", QStringLiteral("Descrizione"), 220),
                 col("TIPO_LAVORAZIONE", QStringLiteral("Lav.Tipo"), 90),
                 col("SOGG_A_TRATTRICE", QStringLiteral("Trattrice"), 64),
                 col("TIPO_ATTREZZATURA", QStringLiteral("Attrezzatura"), 110),
                 col("TIPO_PRODOTTO", QStringLiteral("Prodotto"), 90),
                 col("ORE_HA_STIMATE", QStringLiteral("Ore Ha"), 56, ColumnFormat::Decimal, 2),
                 col("COSTO_HA_STIMATO", QStringLiteral("Costo ORA"), 70, ColumnFormat::Decimal, 2),
                 col("PREZZO_HA", QStringLiteral("Prezzo HA"), 70, ColumnFormat::Decimal, 2),
                 col("ALIVA", QStringLiteral("Iva %"), 50, ColumnFormat::Decimal, 0),
                 col("UM_SECONDARIA", QStringLiteral("UM Sec."), 56)};
    d.gridName = latin1(kGridTipoLavo);
    d.table = QStringLiteral("TIPOLAVO");
    d.filterFields = {QStringLiteral("NOME")};
    d.title = QStringLiteral("Tipo Lavorazioni");
    // The title's words without the space between them; the other lists of this file set no such
    // name.
    d.csvName = QStringLiteral("TipoLavorazioni");
    d.deleteAction = &deleteWorkType;
    return d;
}

// ---- Companies ---------------------------------------------------------------------------

CompaniesTab::CompaniesTab(QWidget* parent) : QWidget(parent) {
    // The two columns share the width 3 to 2: the filters over the grid on the left, the current
    // company's figures and the summaries on the right. The widgets have the tab or one of its
    // boxes as parent, so Qt deletes them with it.
    setObjectName(QStringLiteral("tsAzienda"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filters = new QHBoxLayout;
    cbTipoAz = new QComboBox(this);
    cbTipoAz->setObjectName(QStringLiteral("cbTipoAz"));
    // The blank first entry is the way back to no choice at all. loadLocalities and
    // TipoLavoTab::prepare see to it that their combos begin with one too.
    cbTipoAz->addItems({QString(), QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")});
    cbComune = new QComboBox(this);
    cbComune->setObjectName(QStringLiteral("cbComune"));
    cbComune->setMinimumWidth(160);
    filters->addWidget(new QLabel(QStringLiteral("Tipo Azienda"), this));
    filters->addWidget(cbTipoAz);
    filters->addWidget(new QLabel(QStringLiteral("Comune"), this));
    filters->addWidget(cbComune);
    imgEXCAzi = new QToolButton(this);
    imgEXCAzi->setObjectName(QStringLiteral("imgEXCAzi"));
    imgEXCAzi->setText(QStringLiteral("Excel"));
    imgEXCAzi->setToolTip(QStringLiteral("Esporta"));
    hoverPicture(imgEXCAzi, QStringLiteral("EXC_"));
    auto* pmExcAzi = new QMenu(imgEXCAzi);
    pmExcAzi->setObjectName(QStringLiteral("pmExcAzi"));
    QAction* detail = pmExcAzi->addAction(QStringLiteral("- Anagrafica Terreni Azienda"));
    detail->setObjectName(QStringLiteral("DettaglioLavorazioni1"));
    imgEXCAzi->setMenu(pmExcAzi);
    // InstantPopup opens the menu on a plain click, so the button has no action of its own and the
    // export starts from the menu entry.
    imgEXCAzi->setPopupMode(QToolButton::InstantPopup);
    connect(detail, &QAction::triggered, this, [] { exportLandSummary(); });
    filters->addStretch();
    filters->addWidget(imgEXCAzi);
    left->addLayout(filters);
    reg = new RegistryTab(companiesList(), this);
    reg->eFiltro->setObjectName(QStringLiteral("eDescAzi"));
    // Both combos sit in the row above, outside the RegistryTab, so they are handed to it together
    // with the field each one filters on.
    reg->addFilterCombo(cbTipoAz, QStringLiteral("TIPO_AZIENDA"));
    reg->addFilterCombo(cbComune, QStringLiteral("LOCALITA"));
    left->addWidget(reg, 1);
    lay->addLayout(left, 3);

    auto* side = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("AZIENDA"), this);
    auto* form = new QFormLayout(box);
    eNome = readOnly(box, "eNomeAzi");
    eNomeBreve = readOnly(box, "eNomeBreveAzi");
    eTipoAzienda = readOnly(box, "eTipoAziendaAzi");
    form->addRow(eNome);
    form->addRow(eNomeBreve);
    form->addRow(eTipoAzienda);
    eLuoghi = readOnly(box, "eLuoghi");
    ePoderi = readOnly(box, "ePoderi");
    eAppezza = readOnly(box, "eAppezza");
    eMqColtivati = readOnly(box, "eMqColtivati");
    eCeppi = readOnly(box, "eCeppi");
    eFilari = readOnly(box, "eFilari");
    auto* counts = new QGridLayout;
    const std::pair<const char*, QLineEdit*> figures[] = {{"Luoghi", eLuoghi},           {"Poderi", ePoderi},
                                                          {"Appezza.", eAppezza},        {"Mq Coltivati", eMqColtivati},
                                                          {"N. Ceppi", eCeppi},          {"N. Filari", eFilari}};
    // Each row of the grid holds two pairs of caption and figure: n / 2 is the row, (n % 2) * 2
    // the caption's column, and the figure goes one column to its right. "N. Ceppi", with n = 4,
    // lands on row 2 in columns 0 and 1; "N. Filari", with n = 5, on row 2 in columns 2 and 3.
    int n = 0;
    for (const auto& [caption, edit] : figures) {
        edit->setAlignment(Qt::AlignRight);
        counts->addWidget(new QLabel(QString::fromUtf8(caption), box), n / 2, (n % 2) * 2);
        counts->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    form->addRow(counts);
    top->addWidget(box, 1);
    auto* pics = new QVBoxLayout;
    imgAzienda = picture(this, "imgAzienda");
    pics->addWidget(imgAzienda, 0, Qt::AlignHCenter);
    Image2 = new QPushButton(QStringLiteral("Aggiorna le IMMAGINI"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    lbNDI = new QLabel(QStringLiteral("..."), this);
    lbNDI->setObjectName(QStringLiteral("lbNDI"));
    lbNDI->setAlignment(Qt::AlignHCenter);
    pics->addWidget(Image2);
    pics->addWidget(lbNDI);
    pics->addStretch();
    top->addLayout(pics);
    side->addLayout(top);
    auto* sums = new QGroupBox(QStringLiteral("SELEZIONA COME VUOI IL RIEPILOGO"), this);
    auto* sumsLay = new QHBoxLayout(sums);
    imgCalcolaSuperficie = new QPushButton(QStringLiteral("Riepilogo Superfici TOTALE"), sums);
    imgCalcolaSuperficie->setObjectName(QStringLiteral("imgCalcolaSuperficie"));
    imgCalcolaSuperficieComunale = new QPushButton(QStringLiteral("Riepilogo Superfici PER COMUNE"), sums);
    imgCalcolaSuperficieComunale->setObjectName(QStringLiteral("imgCalcolaSuperficieComunale"));
    sumsLay->addWidget(imgCalcolaSuperficie);
    sumsLay->addWidget(imgCalcolaSuperficieComunale);
    side->addWidget(sums);
    lbAziendeTutte = heading(land::companiesTodayTitle(), this);
    lbAziendeTutte->setObjectName(QStringLiteral("lbAziendeTutte"));
    side->addWidget(lbAziendeTutte);
    reAziendaTutte = new QTextEdit(this);
    reAziendaTutte->setObjectName(QStringLiteral("reAziendaTutte"));
    reAziendaTutte->setReadOnly(true);
    side->addWidget(reAziendaTutte, 1);
    eRiepilogo = new QLabel(this);
    eRiepilogo->setObjectName(QStringLiteral("eRiepilogo"));
    eRiepilogo->setWordWrap(true);
    side->addWidget(eRiepilogo);
    lay->addLayout(side, 2);

    connect(reg, &RegistryTab::currentRecordChanged, this, &CompaniesTab::updateImgAzienda);
    // The ID is read at the click, so the update concerns the company current at that moment. The
    // picture is then loaded again along the same path as after a change of row.
    connect(Image2, &QPushButton::clicked, this, [this] {
        aggiornaImgLocaliDaStorage(lbNDI, reg->currentValue(QStringLiteral("ID")).toLongLong(), QStringLiteral("AZIENDA"),
                                   QStringLiteral("IMG1"), imgAzienda);
        updateImgAzienda();
    });
    connect(imgCalcolaSuperficie, &QPushButton::clicked, this, &CompaniesTab::riepilogoTotale);
    connect(imgCalcolaSuperficieComunale, &QPushButton::clicked, this, &CompaniesTab::riepilogoComunale);
    // A deleted or edited company may change the localities.
    connect(reg->btElimina, &QPushButton::clicked, this, &CompaniesTab::loadLocalities);
}

void CompaniesTab::loadLocalities() {
    // The chosen text is kept rather than its index, because after the reload the same index can
    // stand for another locality.
    const QString keep = cbComune->currentText();
    cbComune->clear();
    cbComune->addItem(QString());
    try {
        std::unique_ptr<NamedQuery> q = DBData::instance().create(QStringLiteral("SQLComuniAziende"));
        q->open();
        for (int r = 0; r < q->count(); ++r)
            cbComune->addItem(q->value(r, QStringLiteral("LOCALITA")).toString());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere l'elenco: ") + e.text(), Prompter::Kind::Error);
    }
    // findText gives -1 when the kept locality is no longer in the list, and max turns that into
    // 0, the blank entry. That entry is added before the query runs, so index 0 exists even after
    // a failed read.
    cbComune->setCurrentIndex(std::max(0, cbComune->findText(keep)));
}

void CompaniesTab::updateImgAzienda() {
    // The row is tested only before the picture is loaded. The fields are rewritten in either
    // case, so that the figures of the former company do not stay on show when no row is current.
    const bool any = reg->currentRow() >= 0;
    auto show = [this](QLineEdit* e, const char* field, ColumnFormat fmt = ColumnFormat::Text) {
        e->setText(formatListValue(reg->currentValue(latin1(field)), fmt, 0));
    };
    show(eNome, "NOME");
    show(eNomeBreve, "NOME_BREVE");
    show(eTipoAzienda, "TIPO_AZIENDA");
    show(eLuoghi, "LUOGHI_COUNT", ColumnFormat::Integer);
    show(ePoderi, "PODERE_COUNT", ColumnFormat::Integer);
    show(eAppezza, "APPEZZAMENTO_COUNT", ColumnFormat::Integer);
    show(eMqColtivati, "SUPERFICIE_COLTIVATA", ColumnFormat::Integer);
    show(eCeppi, "N_CEPPI", ColumnFormat::Integer);
    show(eFilari, "N_FILARI", ColumnFormat::Integer);
    // Cleared before anything is loaded, so that a company without a picture does not appear with
    // that of the one before it.
    imgAzienda->clear();
    if (!any)
        return;
    const qint64 id = reg->currentValue(QStringLiteral("ID")).toLongLong();
    loadImgLOCAL(imgAzienda, QStringLiteral("AZIENDA"), id, id, reg->currentValue(QStringLiteral("FORMATO_FILE")),
                 QStringLiteral("IMG1"));
}

namespace {

using Summary = void (*)(QTextEdit*, const land::LandFilter&, QLabel*);

// A summary of every company under its title; a failure is told.
void showSummary(QLabel* heading, const QString& title, Summary summary, QTextEdit* text, QLabel* totals) {
    // The title changes first, so it names the summary that was asked for even when the reading
    // fails; the error is shown and goes no further. Both summaries write into the same text box
    // and totals label, and the title is what tells them apart.
    heading->setText(title);
    try {
        summary(text, land::LandFilter{}, totals);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

} // namespace

void CompaniesTab::riepilogoTotale() {
    showSummary(lbAziendeTutte, land::companiesTodayTitle(), &land::riepilogoAziende, reAziendaTutte, eRiepilogo);
}

void CompaniesTab::riepilogoComunale() {
    showSummary(lbAziendeTutte, land::companiesByMunicipalityTitle(), &land::supericiPerComune, reAziendaTutte,
                eRiepilogo);
}

// ---- Crop types --------------------------------------------------------------------------

CropTab::CropTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsColtura"));
    auto* grid = new QGridLayout(this);
    // Lays out one quarter of the tab: title and name field above, the list below with an optional
    // picture at its right. The layouts move the widgets from the tab into w, so they must already
    // exist when block is called. A null img leaves the whole width to the list.
    auto block = [this, grid](int r, int c, const QString& title, RegistryTab* reg, QLineEdit* name, QLabel* img) {
        auto* w = new QWidget(this);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        auto* head = new QHBoxLayout;
        head->addWidget(heading(title, w));
        head->addWidget(name, 1);
        l->addLayout(head);
        auto* body = new QHBoxLayout;
        body->addWidget(reg, 1);
        if (img)
            body->addWidget(img, 0, Qt::AlignTop);
        l->addLayout(body, 1);
        grid->addWidget(w, r, c);
    };
    // The editors reach the lists through this only when they run, so they can be written before
    // the RegistryTabs exist. Each definition, however, is completed before its RegistryTab is
    // built from it. The crop-type editor opens at the corner of the top-level window, not at a
    // grid.
    ListDef tipi = cropTypesList();
    tipi.editor = [this](const OpenRequest& r) { return AreaRegistry::current().open(QString::fromLatin1(openers::kTipoColtura),
                                                                             placedAt(r, this, window()->pos())); };
    // The editors of a variety or a pest open beside the varieties' grid, on
    // the current crop type.
    auto ofCrop = [this](const OpenRequest& r) {
        // placedAt copies the request, then the crop type is added to the copy. Without a current
        // crop type the argument is 0.
        OpenRequest req = placedAt(r, this, besideGrid(regVarieta->dbg));
        req.args.insert(QStringLiteral("tipoColtura"), currentCropType());
        return req;
    };
    ListDef varieta = varietiesList();
    varieta.editor = [ofCrop](const OpenRequest& r) { return AreaRegistry::current().open(QString::fromLatin1(openers::kColtura), ofCrop(r)); };
    ListDef fasi = phasesList();
    fasi.editor = [this](const OpenRequest& r) {
        // Only the mode of r is used, as openPhases builds its own request from the current phase.
        // Browse, the mode of a double click, asks for the placed editor. openPhases gives no
        // result and refreshes the list itself, hence the fixed Accepted.
        openPhases(r.mode, r.mode == OpenMode::Browse);
        return int(QDialog::Accepted);
    };
    ListDef avversita = pestsList();
    avversita.editor = [ofCrop](const OpenRequest& r) {
        return AreaRegistry::current().open(QString::fromLatin1(openers::kAvversita), ofCrop(r));
    };
    regTipoColtura = new RegistryTab(tipi, this);
    regVarieta = new RegistryTab(varieta, this);
    regFasi = new RegistryTab(fasi, this);
    regAvversita = new RegistryTab(avversita, this);
    eTipoColturaAna = readOnly(this, "eTipoColturaAna");
    eVarietaColtura = readOnly(this, "eVarietaColtura");
    DBEdit6 = readOnly(this, "DBEdit6");
    eAvversita = readOnly(this, "eAvversita");
    ImgTipoColtura = picture(this, "ImgTipoColtura");
    imgFasiF = picture(this, "imgFasiF");
    block(0, 0, QStringLiteral("TIPO COLTURA"), regTipoColtura, eTipoColturaAna, ImgTipoColtura);
    block(0, 1, QStringLiteral("VARIETA' COLTURA"), regVarieta, eVarietaColtura, nullptr);
    block(1, 0, QStringLiteral("FASI FENOLOGICHE"), regFasi, DBEdit6, imgFasiF);
    block(1, 1, QStringLiteral("AVVERSITA'"), regAvversita, eAvversita, nullptr);
    for (RegistryTab* reg : {regTipoColtura, regVarieta, regFasi, regAvversita}) {
        // Read-only grids; the lists print from the browser's other tabs.
        reg->btEsporta->hide();
        reg->btStampa->hide();
    }

    // A change of crop type reloads the three other lists, while a change of phase touches only
    // the phase's name and picture. For varieties and pests it is enough to copy the current name
    // into the field above the list.
    connect(regTipoColtura, &RegistryTab::currentRecordChanged, this, &CropTab::UpdateImgColture);
    connect(regFasi, &RegistryTab::currentRecordChanged, this, &CropTab::updateImgFF);
    connect(regVarieta, &RegistryTab::currentRecordChanged, this,
            [this] { eVarietaColtura->setText(textOf(regVarieta->currentValue(QStringLiteral("NOME_VARIETA")))); });
    connect(regAvversita, &RegistryTab::currentRecordChanged, this,
            [this] { eAvversita->setText(textOf(regAvversita->currentValue(QStringLiteral("NOME")))); });
}

// A null ID converts to 0, which UpdateImgColture takes as no crop type.
qint64 CropTab::currentCropType() const { return regTipoColtura->currentValue(QStringLiteral("ID")).toLongLong(); }

// The point is the grid's own top-left corner in screen coordinates, with no offset to either
// side, so a window placed there covers the grid.
QPoint CropTab::besideGrid(QWidget* grid) const { return grid->mapToGlobal(QPoint(0, 0)); }

void CropTab::UpdateImgColture() {
    eTipoColturaAna->setText(textOf(regTipoColtura->currentValue(QStringLiteral("NOME"))));
    const qint64 crop = currentCropType();
    ImgTipoColtura->clear();
    if (crop > 0)
        loadImgNAME(ImgTipoColtura, QString(), crop, QStringLiteral("TC"));
    // The order counts: the query is closed before its parameter changes, and refresh comes after,
    // so that the list is read with the new crop type. Without one the parameter is a null and not
    // 0. The list is disabled meanwhile and takes no input.
    for (RegistryTab* reg : {regVarieta, regAvversita, regFasi}) {
        reg->setEnabled(false);
        reg->query().close();
        reg->query().setParam(QStringLiteral("TIPOCOLTURAID"), crop > 0 ? QVariant(crop) : QVariant());
        reg->refresh();
        reg->setEnabled(true);
    }
    // Called here as well, so that the phase's name and picture follow the new crop type without
    // relying on a signal from the reloaded list.
    updateImgFF();
}

void CropTab::updateImgFF() {
    DBEdit6->setText(textOf(regFasi->currentValue(QStringLiteral("NOME"))));
    imgFasiF->clear();
    // The picture is looked up by crop type and by the phase's place in the order: an ORDINAMENTO
    // of 3 gives the name FF3, where the crop type's own picture uses TC. With no row or no crop
    // type there is no key, and the label stays empty.
    const QVariant crop = regFasi->currentValue(QStringLiteral("TIPO_COLTURA"));
    if (regFasi->currentRow() < 0 || crop.isNull())
        return;
    loadImgNAME(imgFasiF, QString(), crop,
                QStringLiteral("FF") + regFasi->currentValue(QStringLiteral("ORDINAMENTO")).toString());
}

void CropTab::openPhases(OpenMode mode, bool placed) {
    OpenRequest req;
    req.owner = this;
    // Insert stays Insert; any other mode, the Browse of a double click included, opens the editor
    // for editing.
    req.mode = mode == OpenMode::Insert ? OpenMode::Insert : OpenMode::Edit;
    // The record handed over is the crop type's ID, not the phase's. An insert carries no record,
    // whereas an edit without a crop type on the current row ends here and opens nothing.
    if (mode != OpenMode::Insert) {
        const QVariant crop = regFasi->currentValue(QStringLiteral("TIPO_COLTURA"));
        if (crop.isNull())
            return;
        req.record = crop.toLongLong();
    }
    // The left edge comes from the phases' grid and the top from the crop types' grid one row
    // higher, so the editor starts level with the upper lists and has more height below it.
    if (placed)
        req = placedAt(req, this, QPoint(besideGrid(regFasi->dbg).x(), besideGrid(regTipoColtura->dbg).y()));
    AreaRegistry::current().open(QString::fromLatin1(openers::kFasiFenologiche), req);
    // Read again whatever the editor answered. The name and picture are then refreshed directly,
    // since the phase may have changed while the current row stayed the same.
    regFasi->refresh();
    updateImgFF();
}

// ---- Work types --------------------------------------------------------------------------

TipoLavoTab::TipoLavoTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTipoLavo"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    eDescTipoLavo = readOnly(this, "eDescTipoLavo");
    cbTipoLav = new QComboBox(this);
    cbTipoLav->setObjectName(QStringLiteral("cbTipoLav"));
    cbTipoLav->setMinimumWidth(140);
    top->addWidget(heading(QStringLiteral("TIPO LAVORAZIONI"), this));
    top->addWidget(eDescTipoLavo, 1);
    top->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    top->addWidget(cbTipoLav);
    lay->addLayout(top);
    ListDef d = workTypesList();
    // reg is not set yet when this lambda is written; it is read through this when an editor
    // opens. QPoint() is the grid's top-left corner, so the editor opens over the list.
    d.editor = [this](const OpenRequest& r) { return AreaRegistry::current().open(QString::fromLatin1(openers::kTipoLavo),
                                            placedAt(r, this, reg->dbg->mapToGlobal(QPoint()))); };
    reg = new RegistryTab(d, this);
    reg->addFilterCombo(cbTipoLav, QStringLiteral("TIPO_LAVORAZIONE"));
    lay->addWidget(reg, 1);
    connect(reg, &RegistryTab::currentRecordChanged, this,
            [this] { eDescTipoLavo->setText(textOf(reg->currentValue(QStringLiteral("NOME")))); });
}

void TipoLavoTab::prepare() {
    FillCBTipo(cbTipoLav, QStringLiteral("TIPOLAVO"), QStringLiteral("TIPO_LAVORAZIONE"));
    // The filter needs a blank first entry, added only if the filling did not bring one. The count
    // is tested as well because itemText(0) of an empty combo is itself empty and would pass for a
    // blank entry already there.
    if (cbTipoLav->count() == 0 || !cbTipoLav->itemText(0).isEmpty())
        cbTipoLav->insertItem(0, QString());
    // The filter starts on the blank entry, so a choice made before this call is dropped.
    cbTipoLav->setCurrentIndex(0);
}

} // namespace orv::registries
