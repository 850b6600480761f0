#include "monitoring/reports/SegnalazioniAPP.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"
#include "monitoring/board/PictureDragZoom.h"
#include "monitoring/reports/ReportLooks.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The grid painter with decimals in Italian form (quantities, incidences and
// hectares come as exact text in machine form).
class ReportGridDelegate : public ColorGridDelegate {
public:
    using ColorGridDelegate::ColorGridDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        static const QRegularExpression machineDecimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        const QString t = value.toString();
        if (machineDecimal.match(t).hasMatch()) {
            const Decimal d = Decimal::fromString(t);
            for (int n = 0; n <= 3; ++n)
                if (d.rounded(n) == d)
                    return d.toItalian(n);
            return d.toItalian(4);
        }
        return ColorGridDelegate::displayText(value, locale);
    }
};

QTableView* makeGrid(QWidget* parent, const char* name, NamedQuery& q, const QList<GridColumn>& columns) {
    return makeListGrid(parent, name, QStringLiteral("EVENTO"), q, columns,
                        [](const GridLookParams& p, QObject* view) { return new ReportGridDelegate(p, view); });
}

// Makes the grid's selected row the query's current one.
void followSelection(QTableView* v, const std::function<void()>& after) {
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v,
                     [v, after](const QModelIndex& cur) {
                         if (cur.isValid())
                             gridModel(v)->setCurrentRecord(cur.row());
                         if (after)
                             after();
                     });
}

void selectCurrent(QTableView* v) {
    DBGridModel* m = gridModel(v);
    NamedQuery* q = m->query();
    if (!q)
        return;
    const int row = m->rowOfSource(q->currentRow());
    if (row >= 0)
        v->selectRow(row);
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setMinimumWidth(120);
    return cb;
}

void fillChoices(QComboBox* cb, const QList<PickItem>& items) {
    const QVariant keep = cb->currentData();
    QSignalBlocker b(cb);
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const PickItem& c : items)
        cb->addItem(c.text, c.id);
    const int i = keep.isValid() ? cb->findData(keep) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

std::optional<qint64> chosen(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

void choose(QComboBox* cb, const std::optional<qint64>& id) {
    QSignalBlocker b(cb);
    const int i = id ? cb->findData(*id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

QPushButton* imageButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

struct StateRadios {
    QRadioButton *closed, *open, *all;
};
QGroupBox* stateGroup(QWidget* parent, StateRadios& r, const QString& prefix) {
    auto* g = new QGroupBox(QStringLiteral("SEGNALAZIONI"), parent);
    auto* l = new QHBoxLayout(g);
    r.closed = new QRadioButton(QStringLiteral("Risolte"), g);
    r.open = new QRadioButton(QStringLiteral("NON Risolte"), g);
    r.all = new QRadioButton(QStringLiteral("Tutte"), g);
    r.closed->setObjectName(QStringLiteral("rbRisolte") + prefix);
    r.open->setObjectName(QStringLiteral("rbNONRisolte") + prefix);
    r.all->setObjectName(QStringLiteral("rbTutte") + prefix);
    r.open->setChecked(true);
    l->addWidget(r.closed);
    l->addWidget(r.open);
    l->addWidget(r.all);
    return g;
}

ReportState stateOf(const QRadioButton* closed, const QRadioButton* all) {
    return closed->isChecked() ? ReportState::Closed : all->isChecked() ? ReportState::All : ReportState::Open;
}

void setState(ReportState s, QRadioButton* closed, QRadioButton* open, QRadioButton* all) {
    (s == ReportState::Closed ? closed : s == ReportState::All ? all : open)->setChecked(true);
}

QWidget* labelled(QWidget* parent, const QString& label, QWidget* w) {
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(new QLabel(label, box));
    l->addWidget(w);
    return box;
}

QString valueText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QIcon markerIcon(const QString& colorName) {
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const std::optional<QColor> c = markerColor(colorName);
    p.setBrush(c ? *c : QColor(Qt::white));
    p.setPen(QPen(Qt::black, 1));
    QPainterPath path;
    path.addEllipse(QRectF(6, 2, 16, 16));
    path.moveTo(8, 14);
    path.lineTo(14, 26);
    path.lineTo(20, 14);
    p.drawPath(path.simplified());
    return QIcon(pm);
}

} // namespace

TfrmSegnalazioniAPP::TfrmSegnalazioniAPP(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSegnalazioniAPP"));
    setWindowTitle(QStringLiteral("Segnalazioni da APP"));
    resize(1094, 561);
    setWindowState(formSize());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    Panel1 = new QLabel(QStringLiteral("SEGNALAZIONI DA APP"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt; padding: 4px;"));
    Panel1->installEventFilter(this);
    root->addWidget(Panel1);
    ed = new QLineEdit(this);
    ed->setObjectName(QStringLiteral("ed"));
    ed->setReadOnly(true);
    ed->hide();
    root->addWidget(ed);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    const QStringList captions = SegnalazioniLogic::tabCaptions();
    const QStringList names = SegnalazioniLogic::tabNames();
    for (int i = 0; i < kReportsTabs; ++i) {
        QWidget* page = nullptr;
        switch (ReportsTab(i)) {
        case ReportsTab::TipoEvento: page = buildTypes(); break;
        case ReportsTab::LocalizzaSA: page = buildMap(); break;
        case ReportsTab::Sintetico: page = buildSummary(); break;
        case ReportsTab::ElencoSA: page = buildAnalytic(); break;
        case ReportsTab::Analizza: page = buildChart(); break;
        default: {
            page = new QWidget(this);
            auto* l = new QVBoxLayout(page);
            if (ReportsTab(i) == ReportsTab::Trappole) {
                // The picture the traps fill; free over the tab, not in its layout.
                imageZoom = new QLabel(page);
                imageZoom->setObjectName(QStringLiteral("imageZoom"));
                imageZoom->setScaledContents(true);
                imageZoom->hide();
                // Dragged, zoomed within the window and put back; the wheel
                // over the tab zooms it too.
                (new PictureDragZoom(imageZoom, this, [this] { return FOrgImgBounds; }))->alsoOver(page);
                trapsTab = new TrapsTab(page, imageZoom);
                l->addWidget(trapsTab);
                break;
            }
            if (ReportsTab(i) == ReportsTab::CattureChart) {
                l->addWidget(new CattureChartTab(page));
                break;
            }
            if (ReportsTab(i) == ReportsTab::Monitoraggi) {
                l->addWidget(new VisitsTab(page));
                break;
            }
            if (ReportsTab(i) == ReportsTab::ConsultaInsetti) {
                l->addWidget(new InsettiTab(page));
                break;
            }
            auto* info = new QLabel(QStringLiteral("Sezione non ancora disponibile in questa versione."), page);
            info->setAlignment(Qt::AlignCenter);
            l->addWidget(info);
            break;
        }
        }
        page->setObjectName(names[i]);
        m_pages[i] = page;
        PageControl1->addTab(page, captions[i]);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_shown)
            return;
        if (ReportsTab(i) == ReportsTab::ElencoSA) {
            readAnalyticFilter();
            m_logic.refreshAnalytic();
            showAnalytic();
        } else if (ReportsTab(i) == ReportsTab::Sintetico) {
            readSummaryFilter();
            m_logic.refreshSummary();
            showSummary();
        }
    });

    // Shift+Esc clears every lookup combo of the window.
    for (QComboBox* cb : findChildren<QComboBox*>())
        cb->installEventFilter(this);
}

TfrmSegnalazioniAPP::~TfrmSegnalazioniAPP() = default;

void TfrmSegnalazioniAPP::importaCattureSelezionata() {
    const QSqlRecord r = m_logic.currentReport();
    if (r.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return;
    }
    if (importaCatture(r.value(QStringLiteral("ID")).toLongLong(), this) && trapsTab)
        trapsTab->refreshAll();
}

ReportsTab TfrmSegnalazioniAPP::currentTab() const { return ReportsTab(PageControl1->currentIndex()); }

void TfrmSegnalazioniAPP::setCurrentTab(ReportsTab tab) { PageControl1->setCurrentIndex(int(tab)); }

// --- analytic -------------------------------------------------------------------

QWidget* TfrmSegnalazioniAPP::buildAnalytic() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    SegnalazioniLogic& l = m_logic;
    dbgSegnala = makeGrid(page, kListGrid, l.list(),
                          {{QStringLiteral("NOME_AZ_DOVE"), QStringLiteral("Az Dove"), 85},
                           {QStringLiteral("NOME_LUOGO"), S("Località"), 110},
                           {QStringLiteral("NOME_APZ"), QStringLiteral("Appezzamenti"), 110},
                           {QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 140},
                           {QStringLiteral("DATA_EVENTO"), QStringLiteral("Segnalato"), 82},
                           {QStringLiteral("ORA_EVENTO"), QStringLiteral("Ora"), 45},
                           {QStringLiteral("DATA_LAVORAZIONE"), QStringLiteral("Risolto"), 82},
                           {QStringLiteral("UTENTE_NOME"), QStringLiteral("Chi Segnala"), 110},
                           {QStringLiteral("FILARE"), QStringLiteral("Filare"), 45},
                           {QStringLiteral("TAG"), QStringLiteral("TAG"), 60},
                           {QStringLiteral("MODIFICATO"), QStringLiteral("Mda"), 40},
                           {QStringLiteral("QUANTITA"), QStringLiteral("Q.ta"), 45}});
    followSelection(dbgSegnala, [this] { syncCurrentReport(); });
    connect(dbgSegnala, &QTableView::doubleClicked, this, [this] {
        readAnalyticFilter();
        importaCattureSelezionata();
        writeAnalyticFilter();
        showAnalytic();
        showSummary();
    });
    grid->addWidget(dbgSegnala, 0, 0);

    auto* detail = new QHBoxLayout;
    eNomeLuogoES = new QLineEdit(page);
    eEventoDescES = new QLineEdit(page);
    eFilareES = new QLineEdit(page);
    eFilareES->setObjectName(QStringLiteral("eFilareES"));
    eTagDett = new QLineEdit(page);
    eAccuracy = new QLineEdit(page);
    for (QLineEdit* e : {eNomeLuogoES, eEventoDescES, eAccuracy})
        e->setReadOnly(true);
    eFilareES->setReadOnly(true);
    eTagDett->setReadOnly(true);
    detail->addWidget(labelled(page, S("Località"), eNomeLuogoES));
    detail->addWidget(labelled(page, QStringLiteral("Segnalazione"), eEventoDescES));
    detail->addWidget(labelled(page, QStringLiteral("Filare"), eFilareES));
    detail->addWidget(labelled(page, QStringLiteral("TAG"), eTagDett));
    detail->addWidget(labelled(page, QStringLiteral("Precisione"), eAccuracy));
    grid->addLayout(detail, 1, 0);

    auto* right = new QVBoxLayout;
    auto* tot = new QLabel(QStringLiteral("RIEPILOGO TOTALI"), page);
    tot->setStyleSheet(QStringLiteral("font-weight: bold"));
    right->addWidget(tot);
    dbgRiepilogoTotES = makeGrid(page, kTotalsGrid, l.totals(),
                                 {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 150},
                                  {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 50}});
    right->addWidget(dbgRiepilogoTotES, 2);
    right->addWidget(new QLabel(QStringLiteral("NOTE"), page));
    DBRichEdit2 = new QTextEdit(page);
    DBRichEdit2->setObjectName(QStringLiteral("DBRichEdit2"));
    DBRichEdit2->setAcceptRichText(false);
    DBRichEdit2->setReadOnly(true);
    right->addWidget(DBRichEdit2, 1);
    auto* rightBox = new QWidget(page);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(240);
    grid->addWidget(rightBox, 0, 1, 2, 1);

    // Filters and actions.
    auto* bottom = new QHBoxLayout;
    cbLuogoES = combo(page, "cbLuogoES");
    cbSegnalazioneES = combo(page, "cbSegnalazioneES");
    cbUtenteES = combo(page, "cbUtenteES");
    eTagES = new QLineEdit(page);
    eTagES->setObjectName(QStringLiteral("eTagES"));
    cbAziendaDoveES = combo(page, "cbAziendaDoveES");
    cbApzES = combo(page, "cbApzES");
    auto* filters = new QGridLayout;
    filters->addWidget(labelled(page, S("Località"), cbLuogoES), 0, 0);
    filters->addWidget(labelled(page, QStringLiteral("Segnalazione"), cbSegnalazioneES), 0, 1);
    filters->addWidget(labelled(page, QStringLiteral("Chi Segnala"), cbUtenteES), 0, 2);
    filters->addWidget(labelled(page, QStringLiteral("TAG"), eTagES), 1, 0);
    filters->addWidget(labelled(page, QStringLiteral("Azienda Dove"), cbAziendaDoveES), 1, 1);
    filters->addWidget(labelled(page, QStringLiteral("Appezzamento"), cbApzES), 1, 2);
    bottom->addLayout(filters);
    StateRadios r;
    bottom->addWidget(stateGroup(page, r, QStringLiteral("ES")));
    rbRisolteES = r.closed;
    rbNONRisolteES = r.open;
    rbTutteES = r.all;
    auto* dates = new QGridLayout;
    cbFiltraPerDataES = new QCheckBox(QStringLiteral("Filtra per DATA"), page);
    cbFiltraPerDataES->setObjectName(QStringLiteral("cbFiltraPerDataES"));
    dtpDaDataES = datePicker(page, "dtpDaDataES");
    dtpADataES = datePicker(page, "dtpADataES");
    auto* lbDa = new QLabel(QStringLiteral("Da Data"), page);
    auto* lbA = new QLabel(QStringLiteral("A Data"), page);
    dates->addWidget(cbFiltraPerDataES, 0, 0, 1, 2);
    dates->addWidget(lbDa, 1, 0);
    dates->addWidget(dtpDaDataES, 1, 1);
    dates->addWidget(lbA, 2, 0);
    dates->addWidget(dtpADataES, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataES, dtpADataES})
        w->setVisible(false);
    connect(cbFiltraPerDataES, &QCheckBox::toggled, this, [lbDa, lbA, this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataES, dtpADataES})
            w->setVisible(on);
    });
    bottom->addLayout(dates);

    auto* nav = new QGridLayout;
    const QList<QPair<QString, QString>> navButtons = {
        {QStringLiteral("|<"), QStringLiteral("Primo")},      {QStringLiteral("<"), QStringLiteral("Precedente")},
        {QStringLiteral(">"), QStringLiteral("Successivo")},  {QStringLiteral(">|"), QStringLiteral("Ultimo")},
        {QStringLiteral("-"), QStringLiteral("Elimina")},     {QStringLiteral("✎"), QStringLiteral("Modifica")},
        {QStringLiteral("✓"), QStringLiteral("Salva")},       {QStringLiteral("✗"), QStringLiteral("Annulla")},
        {QStringLiteral("↻"), QStringLiteral("Aggiorna")}};
    for (int i = 0; i < navButtons.size(); ++i) {
        auto* b = new QPushButton(navButtons[i].first, page);
        b->setToolTip(navButtons[i].second);
        b->setFixedWidth(28);
        nav->addWidget(b, 0, i);
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& q = m_logic.list();
            switch (i) {
            case 0: q.first(); break;
            case 1: q.setCurrentRow(std::max(0, q.currentRow() - 1)); break;
            case 2: q.next(); break;
            case 3: q.fetchAll(); q.setCurrentRow(q.count() - 1); break;
            case 4:
                if (m_logic.deleteReport()) {
                    showAnalytic();
                    showSummary();
                }
                return;
            case 5:
                eFilareES->setReadOnly(false);
                eTagDett->setReadOnly(false);
                DBRichEdit2->setReadOnly(false);
                eFilareES->setFocus();
                return;
            case 6: {
                bool ok = false;
                const int row = eFilareES->text().trimmed().toInt(&ok);
                m_logic.postReport(ok ? QVariant(row) : QVariant(), eTagDett->text().trimmed().isEmpty()
                                                                       ? QVariant()
                                                                       : QVariant(eTagDett->text().trimmed()),
                                   DBRichEdit2->toPlainText().isEmpty() ? QVariant()
                                                                        : QVariant(DBRichEdit2->toPlainText().left(255)));
                showAnalytic();
                return;
            }
            case 7: break;
            case 8:
                readAnalyticFilter();
                m_logic.refreshAnalytic();
                showAnalytic();
                return;
            }
            selectCurrent(dbgSegnala);
            syncCurrentReport();
        });
    }
    auto* actions = new QHBoxLayout;
    imgStampa = imageButton(page, "imgStampa", QStringLiteral("Stampa"), QStringLiteral("STAMPA"));
    imgResetSA = imageButton(page, "imgResetSA", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    imgRefreshES = imageButton(page, "imgRefreshES", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH"));
    imgUtilityAPP = imageButton(page, "imgUtilityAPP", S("Utilità"), QStringLiteral("UTILITA'"));
    for (QPushButton* b : {imgStampa, imgResetSA, imgRefreshES, imgUtilityAPP})
        actions->addWidget(b);
    lbChiudiApri = new QLabel(QStringLiteral("..."), page);
    lbChiudiApri->setObjectName(QStringLiteral("lbChiudiApri"));
    auto* navBox = new QVBoxLayout;
    navBox->addLayout(nav);
    navBox->addLayout(actions);
    navBox->addWidget(lbChiudiApri);
    bottom->addLayout(navBox);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // The print menu, shared with the summary tab.
    pmStampa = new QMenu(this);
    pmStampa->setObjectName(QStringLiteral("pmStampa"));
    for (PrintMode m : printModes())
        pmStampa->addAction(printCaption(m), this, [this, m] {
            const bool summary = currentTab() == ReportsTab::Sintetico;
            if (summary)
                readSummaryFilter();
            readAnalyticFilter();
            m_logic.Stampa(m, summary, this);
        });
    connect(imgStampa, &QPushButton::clicked, this,
            [this] { pmStampa->popup(imgStampa->mapToGlobal(QPoint(0, imgStampa->height()))); });

    // The utility menu.
    pmUtilityAPP = new QMenu(this);
    pmUtilityAPP->setObjectName(QStringLiteral("pmUtilityAPP"));
    auto heading = [this](const QString& t) { pmUtilityAPP->addAction(t)->setEnabled(false); };
    auto act = [this](const QString& t, std::function<void()> f) {
        pmUtilityAPP->addAction(t, this, [this, f] {
            readAnalyticFilter();
            f();
            writeAnalyticFilter();
            showAnalytic();
            showSummary();
        });
    };
    heading(QStringLiteral("_________________   SELEZIONATA  _________________"));
    act(QStringLiteral("- CHIUDI  la Segnalazione"), [this] { m_logic.ChiudiApriSelezionato(QStringLiteral("CHIUDI")); });
    act(QStringLiteral("- APRI la Segnalazione"), [this] { m_logic.ChiudiApriSelezionato(QStringLiteral("APRI")); });
    act(QStringLiteral("- CAMBIA Evento"), [this] { m_logic.cambiaEvento(QStringLiteral("SELEZIONATO"), this); });
    act(QStringLiteral("- Importa Catture (doppio Click sulla segnalazione)"), [this] { importaCattureSelezionata(); });
    act(QStringLiteral("- INSERISCI Segnalazione"), [this] { m_logic.openFormEventi(QStringLiteral("INSERISCI"), this); });
    act(QStringLiteral("- MODIFICA Segnalazione"), [this] { m_logic.openFormEventi(QStringLiteral("MODIFICA"), this); });
    heading(QStringLiteral("..."));
    heading(QStringLiteral("________________   COME DA FILTRO  _______________"));
    act(QStringLiteral("- CHIUDI le Segnalazioni"), [this] { m_logic.ChiudiApriFiltrati(QStringLiteral("CHIUDERE")); });
    act(QStringLiteral("- APRI le Segnalazioni"), [this] { m_logic.ChiudiApriFiltrati(QStringLiteral("APRIRE")); });
    act(QStringLiteral("- CAMBIA Evento"), [this] { m_logic.cambiaEvento(QStringLiteral("FILTRO"), this); });
    connect(imgUtilityAPP, &QPushButton::clicked, this,
            [this] { pmUtilityAPP->popup(QCursor::pos() - QPoint(300, 250)); });

    connect(imgRefreshES, &QPushButton::clicked, this, [this] {
        readAnalyticFilter();
        m_logic.refreshAnalytic();
        showAnalytic();
    });
    connect(imgResetSA, &QPushButton::clicked, this, [this] {
        m_logic.resetAnalytic(Clock::today());
        writeAnalyticFilter();
        showAnalytic();
    });
    for (QDateEdit* d : {dtpDaDataES, dtpADataES})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            readAnalyticFilter();
            m_logic.refreshAnalytic();
            showAnalytic();
        });
    return page;
}

void TfrmSegnalazioniAPP::readAnalyticFilter() {
    AnalyticFilter& f = m_logic.es;
    f.byDate = cbFiltraPerDataES->isChecked();
    f.from = dtpDaDataES->date();
    f.to = dtpADataES->date();
    f.user = chosen(cbUtenteES);
    f.userText = cbUtenteES->currentText();
    f.place = chosen(cbLuogoES);
    f.placeText = cbLuogoES->currentText();
    f.plot = chosen(cbApzES);
    f.type = chosen(cbSegnalazioneES);
    f.typeText = cbSegnalazioneES->currentText();
    f.company = chosen(cbAziendaDoveES);
    f.tag = eTagES->text().trimmed();
    f.state = stateOf(rbRisolteES, rbTutteES);
}

void TfrmSegnalazioniAPP::writeAnalyticFilter() {
    const AnalyticFilter& f = m_logic.es;
    cbFiltraPerDataES->setChecked(f.byDate);
    dtpDaDataES->setDate(f.from);
    dtpADataES->setDate(f.to);
    choose(cbUtenteES, f.user);
    choose(cbLuogoES, f.place);
    choose(cbApzES, f.plot);
    choose(cbSegnalazioneES, f.type);
    choose(cbAziendaDoveES, f.company);
    eTagES->setText(f.tag);
    setState(f.state, rbRisolteES, rbNONRisolteES, rbTutteES);
}

void TfrmSegnalazioniAPP::showAnalytic() {
    selectCurrent(dbgSegnala);
    syncCurrentReport();
    lbChiudiApri->setText(m_logic.lbChiudiApri);
}

void TfrmSegnalazioniAPP::syncCurrentReport() {
    const QSqlRecord r = m_logic.currentReport();
    auto v = [&](const char* f) { return r.isEmpty() ? QString() : valueText(r.value(QString::fromLatin1(f))); };
    eNomeLuogoES->setText(v("NOME_LUOGO"));
    eEventoDescES->setText(v("EVENTO_DESC"));
    eFilareES->setText(v("FILARE"));
    eTagDett->setText(v("TAG"));
    eAccuracy->setText(v("ACCURACY"));
    DBRichEdit2->setPlainText(v("NOTE"));
    eFilareES->setReadOnly(true);
    eTagDett->setReadOnly(true);
    DBRichEdit2->setReadOnly(true);
}

// --- summary ----------------------------------------------------------------------

QWidget* TfrmSegnalazioniAPP::buildSummary() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    SegnalazioniLogic& l = m_logic;
    dbgSint = makeGrid(page, kSintGrid, l.sint(),
                       {{QStringLiteral("NOME_LUOGO"), S("Località"), 150},
                        {QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 180},
                        {QStringLiteral("N_EVENTI"), QStringLiteral("N. "), 60},
                        {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 60}});
    followSelection(dbgSint, [this] {
        const NamedQuery& q = m_logic.sint();
        const int row = q.currentRow();
        auto v = [&](const char* f) { return row < 0 ? QString() : valueText(q.value(row, QString::fromLatin1(f))); };
        lbSintLuogo->setText(v("NOME_LUOGO"));
        const QString mq = v("SUPERFICIE_COL_MQ");
        lbSintMq->setText(QStringLiteral("Coltivato Mq ") + (mq.isEmpty() ? mq : Decimal::fromString(mq).toItalian(2)));
        lbSintCeppi->setText(QStringLiteral("N. Ceppi ") + v("N_CEPPI"));
    });
    grid->addWidget(dbgSint, 0, 0);
    auto* det = new QHBoxLayout;
    lbSintLuogo = new QLabel(page);
    lbSintMq = new QLabel(QStringLiteral("Coltivato Mq"), page);
    lbSintCeppi = new QLabel(QStringLiteral("N. Ceppi"), page);
    det->addWidget(lbSintLuogo);
    det->addWidget(lbSintMq);
    det->addWidget(lbSintCeppi);
    grid->addLayout(det, 1, 0);

    auto* right = new QVBoxLayout;
    auto* t1 = new QLabel(QStringLiteral("RIEPILOGO TOTALE"), page);
    t1->setStyleSheet(QStringLiteral("font-weight: bold"));
    right->addWidget(t1);
    dbgRiepilogoTotSINT = makeGrid(page, kSintTotGrid, l.sintTot(),
                                   {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 170},
                                    {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 55},
                                    {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 55}});
    right->addWidget(dbgRiepilogoTotSINT, 1);
    auto* tots = new QHBoxLayout;
    lbTotHa = new QLabel(QStringLiteral("HA"), page);
    lbTotCeppi = new QLabel(QStringLiteral("Ceppi"), page);
    tots->addWidget(lbTotHa);
    tots->addWidget(lbTotCeppi);
    right->addLayout(tots);
    auto* t2 = new QLabel(QStringLiteral("RIEPILOGO TOTALE SEGNALAZIONI PER ANNO"), page);
    t2->setStyleSheet(QStringLiteral("font-weight: bold"));
    right->addWidget(t2);
    dbgRiepilogoTotAnnoSINT = makeGrid(page, kSintYearGrid, l.sintYear(),
                                       {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 140},
                                        {QStringLiteral("ANNO"), QStringLiteral("Anno"), 45},
                                        {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 50},
                                        {QStringLiteral("INCIDENZA"), QStringLiteral("Inc. %"), 50}});
    right->addWidget(dbgRiepilogoTotAnnoSINT, 1);
    auto* rightBox = new QWidget(page);
    rightBox->setObjectName(QStringLiteral("Panel4"));
    rightBox->setLayout(right);
    rightBox->setFixedWidth(340);
    grid->addWidget(rightBox, 0, 1, 2, 1);

    auto* bottom = new QHBoxLayout;
    cbLuogoSint = combo(page, "cbLuogoSint");
    cbSegnalazioneSint = combo(page, "cbSegnalazioneSint");
    bottom->addWidget(labelled(page, S("Località"), cbLuogoSint));
    bottom->addWidget(labelled(page, QStringLiteral("Segnalazione"), cbSegnalazioneSint));
    StateRadios r;
    bottom->addWidget(stateGroup(page, r, QStringLiteral("Sint")));
    rbRisolteSint = r.closed;
    rbNONRisolteSint = r.open;
    rbTutteSint = r.all;
    cbFiltraPerDataSint = new QCheckBox(QStringLiteral("Filtra per DATA"), page);
    dtpDaDataSint = datePicker(page, "dtpDaDataSint");
    dtpADataSint = datePicker(page, "dtpADataSint");
    auto* lbDa = new QLabel(QStringLiteral("Da Data"), page);
    auto* lbA = new QLabel(QStringLiteral("A Data"), page);
    auto* dates = new QGridLayout;
    dates->addWidget(cbFiltraPerDataSint, 0, 0, 1, 2);
    dates->addWidget(lbDa, 1, 0);
    dates->addWidget(dtpDaDataSint, 1, 1);
    dates->addWidget(lbA, 2, 0);
    dates->addWidget(dtpADataSint, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataSint, dtpADataSint})
        w->setVisible(false);
    bottom->addLayout(dates);
    // dbNavSint: browsing only.
    const QList<QPair<QString, QString>> browse = {{QStringLiteral("|<"), QStringLiteral("Primo")},
                                                   {QStringLiteral("<"), QStringLiteral("Precedente")},
                                                   {QStringLiteral(">"), QStringLiteral("Successivo")},
                                                   {QStringLiteral(">|"), QStringLiteral("Ultimo")},
                                                   {QStringLiteral("↻"), QStringLiteral("Aggiorna")}};
    for (int i = 0; i < browse.size(); ++i) {
        auto* b = new QPushButton(browse[i].first, page);
        b->setToolTip(browse[i].second);
        b->setFixedWidth(28);
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& q = m_logic.sint();
            switch (i) {
            case 0: q.first(); break;
            case 1: q.setCurrentRow(std::max(0, q.currentRow() - 1)); break;
            case 2: q.next(); break;
            case 3: q.setCurrentRow(q.count() - 1); break;
            default: m_logic.FiltraSegnalazioniSINT(); break;
            }
            selectCurrent(dbgSint);
        });
    }
    imgSS = imageButton(page, "imgSS", QStringLiteral("Stampa"), QStringLiteral("STAMPA"));
    imgResetSint = imageButton(page, "imgResetSint", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    imgRefreshSINT = imageButton(page, "imgRefreshSINT", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    bottom->addWidget(imgSS);
    bottom->addWidget(imgResetSint);
    bottom->addWidget(imgRefreshSINT);
    bottom->addStretch();
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    auto recompute = [this] {
        readSummaryFilter();
        m_logic.refreshSummary();
        showSummary();
    };
    connect(cbFiltraPerDataSint, &QCheckBox::toggled, this, [this, lbDa, lbA, recompute](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataSint, dtpADataSint})
            w->setVisible(on);
        if (!m_loading)
            recompute();
    });
    for (QComboBox* cb : {cbLuogoSint, cbSegnalazioneSint})
        connect(cb, &QComboBox::activated, this, recompute);
    for (QRadioButton* rb : {rbRisolteSint, rbNONRisolteSint, rbTutteSint})
        connect(rb, &QRadioButton::clicked, this, recompute);
    for (QDateEdit* d : {dtpDaDataSint, dtpADataSint})
        connect(d, &QDateEdit::editingFinished, this, recompute);
    connect(imgRefreshSINT, &QPushButton::clicked, this, recompute);
    connect(imgResetSint, &QPushButton::clicked, this, [this] {
        m_logic.resetSummary(Clock::today());
        writeSummaryFilter();
        showSummary();
    });
    connect(imgSS, &QPushButton::clicked, this,
            [this] { pmStampa->popup(imgSS->mapToGlobal(QPoint(0, imgSS->height()))); });
    return page;
}

void TfrmSegnalazioniAPP::readSummaryFilter() {
    SummaryFilter& f = m_logic.sintFilter;
    f.byDate = cbFiltraPerDataSint->isChecked();
    f.from = dtpDaDataSint->date();
    f.to = dtpADataSint->date();
    f.place = chosen(cbLuogoSint);
    f.type = chosen(cbSegnalazioneSint);
    f.typeText = cbSegnalazioneSint->currentText();
    f.state = stateOf(rbRisolteSint, rbTutteSint);
}

void TfrmSegnalazioniAPP::writeSummaryFilter() {
    m_loading = true;
    const SummaryFilter& f = m_logic.sintFilter;
    cbFiltraPerDataSint->setChecked(f.byDate);
    dtpDaDataSint->setDate(f.from);
    dtpADataSint->setDate(f.to);
    choose(cbLuogoSint, f.place);
    choose(cbSegnalazioneSint, f.type);
    setState(f.state, rbRisolteSint, rbNONRisolteSint, rbTutteSint);
    m_loading = false;
}

void TfrmSegnalazioniAPP::showSummary() {
    selectCurrent(dbgSint);
    const NamedQuery& t = m_logic.sintTot();
    if (t.count() > 0) {
        lbTotHa->setText(QStringLiteral("HA ") + Decimal::fromVariant(t.value(0, QStringLiteral("AREA_HA"))).toItalian(4));
        lbTotCeppi->setText(QStringLiteral("Ceppi ") + valueText(t.value(0, QStringLiteral("N_CEPPI"))));
    } else {
        lbTotHa->setText(QStringLiteral("HA"));
        lbTotCeppi->setText(QStringLiteral("Ceppi"));
    }
}

// --- map ----------------------------------------------------------------------------

QWidget* TfrmSegnalazioniAPP::buildMap() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedWidth(260);   // the three states side by side
    auto* v = new QVBoxLayout(panel);
    imgLuogoLS = new QLabel(panel);
    imgLuogoLS->setObjectName(QStringLiteral("imgLuogoLS"));
    imgLuogoLS->setToolTip(QStringLiteral("Click per ingrandire l'Immagine"));
    imgLuogoLS->setFixedSize(175, 120);
    imgLuogoLS->setScaledContents(true);
    imgLuogoLS->setFrameShape(QFrame::Box);
    imgLuogoLS->installEventFilter(this);
    v->addWidget(imgLuogoLS);
    cbLuogoLS = combo(panel, "cbLuogoLS");
    cbSegnalazioniLS = combo(panel, "cbSegnalazioniLS");
    v->addWidget(labelled(panel, QStringLiteral("Luogo"), cbLuogoLS));
    v->addWidget(labelled(panel, QStringLiteral("Segnalazione"), cbSegnalazioniLS));
    auto* nb = new QLabel(QStringLiteral("NB: La selezione considera 100 gg"), panel);
    nb->setWordWrap(true);   // the panel is narrower than the line
    v->addWidget(nb);
    StateRadios r;
    auto* g = stateGroup(panel, r, QStringLiteral("LS"));
    g->layout()->setContentsMargins(2, 2, 2, 2);
    static_cast<QHBoxLayout*>(g->layout())->setSpacing(2);
    v->addWidget(g);
    rbRisolteLS = r.closed;
    rbNONRisolteLS = r.open;
    rbTutteLS = r.all;
    dbgLS = makeGrid(panel, kMapGrid, m_logic.mapCounts(),
                     {{QStringLiteral("EVENTO_DESC"), QStringLiteral("Segnalazione"), 120},
                      {QStringLiteral("N_EVENTI"), QStringLiteral("N."), 40}});
    v->addWidget(dbgLS, 1);
    auto* buttons = new QHBoxLayout;
    imgStampaLS = imageButton(panel, "imgStampaLS", QStringLiteral("Mappa"), QStringLiteral("STAMPA MAPPA"));
    imgResetLS = imageButton(panel, "imgResetLS", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    lbSpetaLS = new QLabel(QStringLiteral("....."), panel);
    buttons->addWidget(imgStampaLS);
    buttons->addWidget(imgResetLS);
    buttons->addWidget(lbSpetaLS);
    v->addLayout(buttons);
    h->addWidget(panel);
    auto* info = new QLabel(QStringLiteral("La mappa delle segnalazioni del luogo scelto si apre nel browser.\n"
                                           "Scegliere un Luogo, il tipo di Segnalazione e lo stato."),
                            page);
    info->setAlignment(Qt::AlignCenter);
    info->setWordWrap(true);
    h->addWidget(info, 1);

    connect(cbLuogoLS, &QComboBox::activated, this, [this] { mapChanged(true); });
    connect(cbSegnalazioniLS, &QComboBox::activated, this, [this] { mapChanged(false); });
    for (QRadioButton* rb : {rbRisolteLS, rbNONRisolteLS, rbTutteLS})
        connect(rb, &QRadioButton::clicked, this, [this] { mapChanged(false); });
    connect(imgResetLS, &QPushButton::clicked, this, [this] {
        choose(cbSegnalazioniLS, std::nullopt);
        rbNONRisolteLS->setChecked(true);
        mapChanged(false);
    });
    // The page prints from the browser: the map is opened there again.
    connect(imgStampaLS, &QPushButton::clicked, this, [this] {
        readMapFilter();
        m_logic.VisualizzaMappa(this);
        ed->setText(m_logic.ed);
    });
    return page;
}

void TfrmSegnalazioniAPP::readMapFilter() {
    m_logic.ls.place = chosen(cbLuogoLS);
    m_logic.ls.type = chosen(cbSegnalazioniLS);
    m_logic.ls.state = stateOf(rbRisolteLS, rbTutteLS);
}

void TfrmSegnalazioniAPP::mapChanged(bool) {
    readMapFilter();
    showPlacePicture();
    m_logic.refreshMapCounts();
    if (!m_logic.ls.place)
        return;
    lbSpetaLS->setText(QStringLiteral("..."));
    m_logic.VisualizzaMappa(this);
    ed->setText(m_logic.ed);
    lbSpetaLS->setText(QStringLiteral("..."));
}

void TfrmSegnalazioniAPP::showPlacePicture() {
    imgLuogoLS->clear();
    if (const auto pic = m_logic.placePicture())
        loadImgDB(imgLuogoLS, accountUtente(), pic->table, 0, pic->record, pic->extension, QStringLiteral("IMG1"));
}

// --- types --------------------------------------------------------------------------

QWidget* TfrmSegnalazioniAPP::buildTypes() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel6"));
    auto* v = new QVBoxLayout(panel);
    auto* cap = new QLabel(QStringLiteral("INSERIRE - MODIFICARE   IL TIPO DI EVENTO DA VISUALIZZARE NELLA MAPPA"), panel);
    cap->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(cap);
    dbgTipoEvento = makeGrid(panel, kTypesGrid, m_logic.types(),
                             {{QStringLiteral("NOME"), QStringLiteral("Descrizione Evento"), 220},
                              {QStringLiteral("NOME_EVENTO_SUCCESSIVO"), QStringLiteral("Evento Successivo"), 160},
                              {QStringLiteral("GIORNI_RITARDO"), QStringLiteral("Tra quanti gg"), 80},
                              {QStringLiteral("COLOR"), QStringLiteral("COLORE"), 70}});
    followSelection(dbgTipoEvento, [this] { syncCurrentType(); });
    v->addWidget(dbgTipoEvento, 1);

    auto* nav = new QHBoxLayout;
    const QStringList navText = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|"),
                                 QStringLiteral("+"),  QStringLiteral("-"), QStringLiteral("✎"), QStringLiteral("✓"),
                                 QStringLiteral("✗"),  QStringLiteral("↻")};
    const QStringList navHint = {QStringLiteral("Primo"),     QStringLiteral("Precedente"), QStringLiteral("Successivo"),
                                 QStringLiteral("Ultimo"),    QStringLiteral("Inserisci"),  QStringLiteral("Elimina"),
                                 QStringLiteral("Modifica"),  QStringLiteral("Salva"),      QStringLiteral("Annulla"),
                                 QStringLiteral("Aggiorna")};
    for (int i = 0; i < navText.size(); ++i) {
        auto* b = new QPushButton(navText[i], panel);
        b->setToolTip(navHint[i]);
        b->setFixedWidth(28);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& t = m_logic.types();
            switch (i) {
            case 0: t.first(); break;
            case 1: t.setCurrentRow(std::max(0, t.currentRow() - 1)); break;
            case 2: t.next(); break;
            case 3: t.setCurrentRow(t.count() - 1); break;
            case 4:
                m_logic.insertType();
                eDescEvento->clear();
                eNomeBreve->clear();
                eDescEvento->setEnabled(true);
                eNomeBreve->setEnabled(true);
                eDescEvento->setFocus();
                return;
            case 5: m_logic.deleteType(); break;
            case 6:
                (m_logic.checkModificabile() ? eDescEvento : static_cast<QWidget*>(cbEventoSuccessivo))->setFocus();
                return;
            case 7: m_logic.leaveName(eDescEvento->text(), eNomeBreve->text()); break;
            case 8:
                if (t.state() != NamedQuery::State::Browse)
                    t.cancel();
                break;
            case 9: m_logic.reloadTypes(); break;
            }
            showTypes();
        });
    }
    nav->addStretch();
    v->addLayout(nav);

    auto* edits = new QGridLayout;
    eDescEvento = new QLineEdit(panel);
    eDescEvento->setObjectName(QStringLiteral("eDescEvento"));
    eNomeBreve = new QLineEdit(panel);
    eNomeBreve->setObjectName(QStringLiteral("eNomeBreve"));
    cbEventoSuccessivo = combo(panel, "cbEventoSuccessivo");
    eTraGG = new QLineEdit(panel);
    eTraGG->setReadOnly(true);
    eTraGG->setFixedWidth(60);
    auto* up = new QPushButton(QStringLiteral("▲"), panel);
    auto* down = new QPushButton(QStringLiteral("▼"), panel);
    up->setFixedWidth(24);
    down->setFixedWidth(24);
    Button1 = new QPushButton(QStringLiteral("CANCELLA EVENTO SUCC."), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    edits->addWidget(labelled(panel, QStringLiteral("Descrizione Evento"), eDescEvento), 0, 0, 1, 2);
    edits->addWidget(labelled(panel, QStringLiteral("Nome Breve"), eNomeBreve), 0, 2);
    edits->addWidget(labelled(panel, QStringLiteral("Evento Successivo"), cbEventoSuccessivo), 1, 0);
    auto* spin = new QHBoxLayout;
    spin->addWidget(labelled(panel, QStringLiteral("Tra quanti GG"), eTraGG));
    spin->addWidget(up);
    spin->addWidget(down);
    edits->addLayout(spin, 1, 1);
    edits->addWidget(Button1, 1, 2);
    v->addLayout(edits);
    h->addWidget(panel, 1);

    auto* colours = new QVBoxLayout;
    auto* memo = new QLabel(QStringLiteral("SCEGLI IL COLORE DEL\nMARKER DA\nASSEGNARE ALL'EVENTO"), page);
    colours->addWidget(memo);
    auto* cg = new QGridLayout;
    const QStringList names = markerColors();
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        b->setToolTip(names[i]);
        b->setIcon(markerIcon(names[i]));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(36, 36);
        cg->addWidget(b, i / 3, i % 3);
        colorImages << b;
        connect(b, &QPushButton::clicked, this, [this, b] {
            m_logic.assegnaColore(b->toolTip());
            showTypes();
        });
    }
    colours->addLayout(cg);
    auto* sample = new QLabel(QStringLiteral("ESEMPIO DI MARKER SEGNALAZIONE"), page);
    colours->addWidget(sample);
    auto* marker = new QLabel(page);
    marker->setObjectName(QStringLiteral("Image12"));
    marker->setPixmap(markerIcon(QStringLiteral("red")).pixmap(28, 28).scaled(56, 56));
    colours->addWidget(marker);
    colours->addStretch();
    h->addLayout(colours);

    connect(eDescEvento, &QLineEdit::editingFinished, this, [this] {
        NamedQuery& t = m_logic.types();
        if (t.state() == NamedQuery::State::Browse &&
            eDescEvento->text() == t.field(QStringLiteral("NOME")).toString() &&
            eNomeBreve->text() == t.field(QStringLiteral("NOME_BREVE")).toString())
            return;   // nothing changed
        m_logic.leaveName(eDescEvento->text(), eNomeBreve->text());
        showTypes();
    });
    connect(cbEventoSuccessivo, &QComboBox::activated, this, [this] {
        m_logic.setFollowUp(chosen(cbEventoSuccessivo));
        showTypes();
    });
    connect(up, &QPushButton::clicked, this, [this] {
        m_logic.spinDelay(true);
        showTypes();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        m_logic.spinDelay(false);
        showTypes();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        m_logic.clearFollowUp();
        showTypes();
    });
    return page;
}

void TfrmSegnalazioniAPP::showTypes() {
    selectCurrent(dbgTipoEvento);
    syncCurrentType();
}

void TfrmSegnalazioniAPP::syncCurrentType() {
    const NamedQuery& t = m_logic.types();
    const bool any = t.currentRow() >= 0;
    eDescEvento->setText(any ? t.field(QStringLiteral("NOME")).toString() : QString());
    eNomeBreve->setText(any ? t.field(QStringLiteral("NOME_BREVE")).toString() : QString());
    eTraGG->setText(any ? valueText(t.field(QStringLiteral("GIORNI_RITARDO"))) : QString());
    const QVariant follow = any ? t.field(QStringLiteral("TIPO_EVENTO_SUCCESSIVO")) : QVariant();
    choose(cbEventoSuccessivo, follow.isNull() ? std::nullopt : std::optional<qint64>(follow.toLongLong()));
    const bool editable = m_logic.checkModificabile();
    eDescEvento->setEnabled(editable);
    eNomeBreve->setEnabled(editable);
}

// --- chart --------------------------------------------------------------------------

QWidget* TfrmSegnalazioniAPP::buildChart() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* area = new QWidget(page);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    lbChartTitle = new QLabel(area);
    lbChartTitle->setTextFormat(Qt::PlainText);
    lbChartTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt"));
    lbChartSubtitle = new QLabel(area);
    lbChartSubtitle->setTextFormat(Qt::PlainText);
    areaLayout->addWidget(lbChartTitle);
    areaLayout->addWidget(lbChartSubtitle);
    dbcStatistiche = new QChartView(area);
    dbcStatistiche->setObjectName(QStringLiteral("dbcStatistiche"));
    dbcStatistiche->setRenderHint(QPainter::Antialiasing);
    dbcStatistiche->hide();
    areaLayout->addWidget(dbcStatistiche);
    v->addWidget(area, 1);
    auto* pager = new QHBoxLayout;
    auto* prev = new QPushButton(QStringLiteral("<"), page);
    auto* next = new QPushButton(QStringLiteral(">"), page);
    lbChartPage = new QLabel(page);
    pager->addStretch();
    pager->addWidget(prev);
    pager->addWidget(lbChartPage);
    pager->addWidget(next);
    v->addLayout(pager);
    connect(prev, &QPushButton::clicked, this, [this] {
        if (chartPage > 0) {
            --chartPage;
            drawChart();
        }
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if ((chartPage + 1) * kBarsPerPage < m_logic.chartBars.size()) {
            ++chartPage;
            drawChart();
        }
    });

    auto* g = new QGroupBox(page);
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* b = new QHBoxLayout(g);
    dtpDaDataChart = datePicker(g, "dtpDaDataChart");
    dtpADataChart = datePicker(g, "dtpADataChart");
    cbLuogoChart = combo(g, "cbLuogoChart");
    cbSegnalazioneChart = combo(g, "cbSegnalazioneChart");
    cbMeseChart = combo(g, "cbMeseChart");
    cbMeseChart->setMinimumWidth(50);
    for (int m = 1; m <= 12; ++m)
        cbMeseChart->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbAnnoChart = combo(g, "cbAnnoChart");
    cbAnnoChart->setMinimumWidth(60);
    cbAnnoChart->addItems(SegnalazioniLogic::yearItems(Clock::today()));
    b->addWidget(labelled(g, QStringLiteral("Da Data"), dtpDaDataChart));
    b->addWidget(labelled(g, QStringLiteral("a Data"), dtpADataChart));
    b->addWidget(labelled(g, S("Località"), cbLuogoChart));
    b->addWidget(labelled(g, QStringLiteral("Segnalazione"), cbSegnalazioneChart));
    b->addWidget(labelled(g, QStringLiteral("Mese"), cbMeseChart));
    b->addWidget(labelled(g, QStringLiteral("Anno"), cbAnnoChart));
    auto* rg = new QVBoxLayout;
    rbNONRisolteChart = new QRadioButton(QStringLiteral("NON Risolte"), g);
    rbRisolteChart = new QRadioButton(QStringLiteral("Risolte"), g);
    rbTutteChart = new QRadioButton(QStringLiteral("Tutte"), g);
    rbNONRisolteChart->setChecked(true);
    rg->addWidget(rbNONRisolteChart);
    rg->addWidget(rbRisolteChart);
    rg->addWidget(rbTutteChart);
    b->addLayout(rg);
    cbNeiLuoghiChart = new QCheckBox(QStringLiteral("Mostra nei Luoghi"), g);
    cbNeiLuoghiChart->setToolTip(S("Attivabile solo se il Tipo Segnalazione è Selezionato"));
    b->addWidget(cbNeiLuoghiChart);
    imgResetChart = imageButton(g, "imgResetChart", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    imgRefreshChart = imageButton(g, "imgRefreshChart", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    b->addWidget(imgResetChart);
    b->addWidget(imgRefreshChart);
    lbStatus = new QLabel(QStringLiteral("..."), g);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    b->addWidget(lbStatus);
    v->addWidget(g);

    auto period = [this] {
        bool ok = false;
        const int month = cbMeseChart->currentText().section(QLatin1Char('-'), 0, 0).toInt(&ok);
        const int year = cbAnnoChart->currentText().toInt();
        if (!ok || year <= 0)
            return;
        m_logic.setChartMonth(month, year);
        dtpDaDataChart->setDate(m_logic.chart.from);
        dtpADataChart->setDate(m_logic.chart.to);
    };
    connect(cbMeseChart, &QComboBox::activated, this, period);
    connect(cbAnnoChart, &QComboBox::activated, this, period);
    connect(imgRefreshChart, &QPushButton::clicked, this, [this] {
        readChartFilter();
        m_logic.attivaChart(Clock::today());
        chartPage = 0;
        drawChart();
    });
    connect(imgResetChart, &QPushButton::clicked, this, [this] {
        const QDate today = Clock::today();
        choose(cbLuogoChart, std::nullopt);
        choose(cbSegnalazioneChart, std::nullopt);
        rbNONRisolteChart->setChecked(true);
        SelectItemsFromCB(cbMeseChart, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        SelectItemsFromCB(cbAnnoChart, QString::number(today.year()));
        readChartFilter();
        m_logic.resetChart(today);
        dtpDaDataChart->setDate(m_logic.chart.from);
        dtpADataChart->setDate(m_logic.chart.to);
        chartPage = 0;
        drawChart();
    });
    return page;
}

void TfrmSegnalazioniAPP::readChartFilter() {
    ChartFilter& f = m_logic.chart;
    f.from = dtpDaDataChart->date();
    f.to = dtpADataChart->date();
    f.place = chosen(cbLuogoChart);
    f.placeText = cbLuogoChart->currentText();
    f.type = chosen(cbSegnalazioneChart);
    f.typeText = cbSegnalazioneChart->currentText();
    f.state = stateOf(rbRisolteChart, rbTutteChart);
    f.byPlace = cbNeiLuoghiChart->isChecked();
}

void TfrmSegnalazioniAPP::drawChart() {
    lbStatus->setText(m_logic.lbStatus);
    lbChartTitle->setVisible(m_logic.chartVisible);
    lbChartSubtitle->setVisible(m_logic.chartVisible);
    if (!m_logic.chartVisible) {
        dbcStatistiche->hide();
        lbChartPage->clear();
        return;
    }
    const QList<ChartBar>& bars = m_logic.chartBars;
    const int pages = (int(bars.size()) + kBarsPerPage - 1) / kBarsPerPage;
    chartPage = std::clamp(chartPage, 0, std::max(0, pages - 1));
    const int first = chartPage * kBarsPerPage;
    const int last = std::min<int>(first + kBarsPerPage, bars.size());

    auto* chart = new QChart;

    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    lbChartTitle->setText(SegnalazioniLogic::chartTitle());
    lbChartSubtitle->setText(m_logic.chartSubtitle);
    chart->legend()->hide();
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.6);
    QStringList categories;
    double top = 0;
    static const QList<QColor> palette = {QColor(0x3E, 0x5C, 0x2B), QColor(0xC0, 0x39, 0x2B), QColor(0x29, 0x80, 0xB9),
                                          QColor(0xD3, 0x8B, 0x11), QColor(0x8E, 0x44, 0xAD), QColor(0x16, 0xA0, 0x85),
                                          QColor(0x7F, 0x8C, 0x8D)};
    for (int i = first; i < last; ++i) {
        const ChartBar& bar = bars[i];
        categories << bar.name;
        auto* set = new QBarSet(bar.name);
        for (int j = first; j < last; ++j)
            *set << (j == i ? bar.count.toDouble() : 0.0);
        set->setColor(palette[i % palette.size()]);
        series->append(set);
        top = std::max(top, bar.count.toDouble());
    }
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setLabelsAngle(-30);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    axisY->setRange(0, std::max(1.0, top * 1.15));
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->applyNiceNumbers();
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QChart* old = dbcStatistiche->chart();
    dbcStatistiche->setChart(chart);
    delete old;
    dbcStatistiche->show();
    lbChartPage->setText(QStringLiteral("Pagina %1 di %2").arg(chartPage + 1).arg(std::max(1, pages)));
}

// --- the window ----------------------------------------------------------------------

void TfrmSegnalazioniAPP::fillCombos() {
    SegnalazioniLogic& l = m_logic;
    QList<PickItem> placeNames, placeShort;
    for (const PlaceChoice& p : l.places) {
        placeNames << PickItem{p.id, p.nome};
        placeShort << PickItem{p.id, p.nomeBreve};
    }
    QList<PickItem> types;
    NamedQuery& t = l.types();
    for (int i = 0; i < t.count(); ++i)
        types << PickItem{t.value(i, QStringLiteral("ID")).toLongLong(), t.value(i, QStringLiteral("NOME")).toString()};
    for (QComboBox* cb : {cbLuogoES, cbLuogoSint, cbLuogoChart})
        fillChoices(cb, placeNames);
    fillChoices(cbLuogoLS, placeShort);
    fillChoices(cbSegnalazioneES, l.typesWithCaptures);
    for (QComboBox* cb : {cbSegnalazioneSint, cbSegnalazioniLS, cbSegnalazioneChart})
        fillChoices(cb, types);
    fillChoices(cbUtenteES, l.users);
    fillChoices(cbAziendaDoveES, l.companies);
    fillChoices(cbApzES, l.plots);
    fillChoices(cbEventoSuccessivo, l.followUps);
}

void TfrmSegnalazioniAPP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    const QDate today = Clock::today();
    m_logic.show(today);
    fillCombos();
    writeAnalyticFilter();
    writeSummaryFilter();
    dtpDaDataChart->setDate(m_logic.chart.from);
    dtpADataChart->setDate(m_logic.chart.to);
    SelectItemsFromCB(cbMeseChart, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    SelectItemsFromCB(cbAnnoChart, QString::number(today.year()));
    showAnalytic();
    showSummary();
    showTypes();
    setCurrentTab(SegnalazioniLogic::openingTab());
    m_shown = true;
}

void TfrmSegnalazioniAPP::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
    FOrgImgBounds = zoomHome(size());
    imageZoom->setGeometry(FOrgImgBounds);
}

void TfrmSegnalazioniAPP::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }

bool TfrmSegnalazioniAPP::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* cb = qobject_cast<QComboBox*>(o);
            cb && k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
            cb->setCurrentIndex(0);
            return true;
        }
    }
    if (o == Panel1 && e->type() == QEvent::MouseButtonPress) {
        // Right click with Ctrl, Alt and Shift held and the left button down:
        // the address field shows or hides.
        auto* m = static_cast<QMouseEvent*>(e);
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        if (m->button() == Qt::RightButton && (m->modifiers() & all) == all && (m->buttons() & Qt::LeftButton)) {
            ed->setText(m_logic.ed);
            ed->setVisible(!ed->isVisible());
            return true;
        }
    }
    if (o == imgLuogoLS && e->type() == QEvent::MouseButtonRelease) {
        const auto pic = m_logic.placePicture();
        if (imgLuogoLS->pixmap().isNull() || !pic) {
            Prompter::instance().message(QStringLiteral("Immagine NON Disponibile"));
            return true;
        }
        ShowImageDialog d(this);
        d.setGeometry(geometry().left(), geometry().top(), qRound(width() / 2.0 + 20), height());
        d.nfImg = getFileNameEPathImgDB(accountUtente(), pic->table, 0, pic->record, pic->extension,
                                        QStringLiteral("IMG1"), false);
        d.loadImage();
        d.exec();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::monitoring
