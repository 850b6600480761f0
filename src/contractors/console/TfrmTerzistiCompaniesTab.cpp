// The contractors console's companies tab (TfrmTerzisti).
#include "TfrmTerzisti.h"
#include "TfrmTerzistiInternal.h"

#include "contractors/ConsoleControls.h"
#include "AppEvents.h"
#include "ContractorCompanies.h"
#include "CostChart.h"
#include "ContractorPrints.h"
#include "contractors/perunit/OtherWorksTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/editors/AziendaEditor.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/PresenceChart.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/hours/HoursRows.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include <QBrush>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

// ---- Companies -------------------------------------------------------------------

QWidget* TfrmTerzisti::buildCompaniesTab() {
    // Lays out the company grid with its buttons on the left, and on the right the picture, the
    // app user's data and the print filters. refreshCompanies fills the grid later; nothing is
    // read from the database here.
    auto* tab = new QWidget(this);
    auto* lay = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    lay->addLayout(left, 3);
    DBGAziende = readOnlyGrid(tab, "DBGAziende");
    // The model starts without titles or rows. It has to be set on the grid before the connections
    // below, since setModel gives the view a new selection model and currentRowChanged is taken
    // from that one.
    mAziende = new RowsModel({}, this);
    DBGAziende->setModel(mAziende);
    // A heading's click sorts by its values, a second the other way.
    HeadingSort::install(DBGAziende);
    left->addWidget(DBGAziende, 1);
    auto* nav = new QHBoxLayout;
    btNuovaAz = namedButton(tab, "btNuovaAz", QStringLiteral("Nuova"));
    btModificaAz = namedButton(tab, "btModificaAz", QStringLiteral("Modifica"));
    btEliminaAz = namedButton(tab, "btEliminaAz", QStringLiteral("Elimina"));
    nav->addWidget(btNuovaAz);
    nav->addWidget(btModificaAz);
    nav->addWidget(btEliminaAz);
    nav->addStretch();
    left->addLayout(nav);

    auto* right = new QVBoxLayout;
    lay->addLayout(right, 2);
    imgAzienda = named(new QLabel(tab), "imgAzienda");
    imgAzienda->setFixedSize(240, 150);
    imgAzienda->setScaledContents(true);
    imgAzienda->setFrameShape(QFrame::StyledPanel);
    right->addWidget(imgAzienda, 0, Qt::AlignHCenter);
    auto* app = named(new QGroupBox(QStringLiteral("UTENTE APP"), tab), "GroupBox2");
    auto* form = new QGridLayout(app);
    eNomeBreveApp = readOnly(app, "eNomeBreveApp");
    eScadenzaApp = readOnly(app, "eScadenzaApp");
    eUsernameApp = readOnly(app, "eUsernameApp");
    ePasswordApp = readOnly(app, "ePasswordApp");
    ePasswordApp->setEchoMode(QLineEdit::Password);   // never shown in the clear
    eDelegaTimbro = readOnly(app, "eDelegaTimbro");
    // Caption and field are paired here so that the loop can give each pair its own grid row, the
    // index being the row number.
    const QList<std::pair<QString, QLineEdit*>> appRows{{QStringLiteral("NOME BREVE APP"), eNomeBreveApp},
                                                        {QStringLiteral("SCADENZA"), eScadenzaApp},
                                                        {QStringLiteral("USERNAME APP"), eUsernameApp},
                                                        {QStringLiteral("PASSWORD APP"), ePasswordApp},
                                                        {QStringLiteral("DELEGA TIMBRO"), eDelegaTimbro}};
    for (int i = 0; i < appRows.size(); ++i) {
        form->addWidget(caption(app, appRows[i].first), i, 0);
        form->addWidget(appRows[i].second, i, 1);
    }
    right->addWidget(app);

    auto* gb = named(new QGroupBox(QStringLiteral("STAMPE"), tab), "gbStampe");
    auto* g = new QGridLayout(gb);
    dtpDaDataTOT = datePicker(gb, "dtpDaDataTOT");
    dtpADataTOT = datePicker(gb, "dtpADataTOT");
    cbMeseTOT = combo(gb, "cbMeseTOT", 50);
    // Months are listed as two digits, and imgResetTOTClick selects by that text. A change of
    // format here must be made there as well.
    monthsTwoDigits(cbMeseTOT);
    cbAnnoTOT = combo(gb, "cbAnnoTOT", 70);
    years(cbAnnoTOT);
    cbAziendaDoveTOT = combo(gb, "cbAziendaDoveTOT");
    cbLuogoTOT = combo(gb, "cbLuogoTOT");
    cbAziendaTerziTOT = combo(gb, "cbAziendaTerziTOT");
    cbTipoLavoTOT = combo(gb, "cbTipoLavoTOT");
    g->addWidget(caption(gb, QStringLiteral("Da Data")), 0, 0);
    g->addWidget(dtpDaDataTOT, 0, 1);
    g->addWidget(caption(gb, QStringLiteral("a Data")), 0, 2);
    g->addWidget(dtpADataTOT, 0, 3);
    g->addWidget(caption(gb, QStringLiteral("Mese")), 1, 0);
    g->addWidget(cbMeseTOT, 1, 1);
    g->addWidget(caption(gb, QStringLiteral("Anno")), 1, 2);
    g->addWidget(cbAnnoTOT, 1, 3);
    g->addWidget(caption(gb, QStringLiteral("Azienda Dove hanno lavorato")), 2, 0, 1, 2);
    g->addWidget(cbAziendaDoveTOT, 2, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Luogo")), 3, 0, 1, 2);
    g->addWidget(cbLuogoTOT, 3, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Azienda Terzista - Squadra")), 4, 0, 1, 2);
    g->addWidget(cbAziendaTerziTOT, 4, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Lavoro svolto")), 5, 0, 1, 2);
    g->addWidget(cbTipoLavoTOT, 5, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    imgResetTOT = named(imageButton(gb, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetTOT");
    hoverPicture(imgResetTOT, QStringLiteral("116_"));
    imgStampaTOT = named(imageButton(gb, QStringLiteral("Stampa"), QStringLiteral("STAMPE")), "imgStampaTOT");
    hoverPicture(imgStampaTOT, QStringLiteral("Stampa_"));
    auto* pm = named(new QMenu(imgStampaTOT), "pmStampaTotale");
    QAction* cred = pm->addAction(QStringLiteral("- Credenziali Utente APP"));
    cred->setObjectName(QStringLiteral("CredenzialiUtenteAPP1"));
    imgStampaTOT->setMenu(pm);
    // With InstantPopup a press opens the menu at once, which is why the button has no clicked
    // handler and the work hangs on the menu's action.
    imgStampaTOT->setPopupMode(QToolButton::InstantPopup);
    Image5 = named(imageButton(gb, QStringLiteral("Crea Fornitore"), QStringLiteral("CREA FORNITORE DA AZIENDA TERZISTA")),
                   "Image5");
    hoverPicture(Image5, QStringLiteral("100_"));
    buttons->addWidget(imgResetTOT);
    buttons->addWidget(imgStampaTOT);
    buttons->addWidget(Image5);
    buttons->addStretch();
    g->addLayout(buttons, 6, 0, 1, 4);
    right->addWidget(gb);
    right->addStretch();

    // Following the current row rather than mouse clicks keeps the details in step when the user
    // moves with the keyboard too.
    connect(DBGAziende->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateImgAzienda(); });
    connect(DBGAziende, &QTableView::doubleClicked, this, [this] { openAzienda(false); });
    connect(btNuovaAz, &QPushButton::clicked, this, [this] { openAzienda(true); });
    connect(btModificaAz, &QPushButton::clicked, this, [this] { openAzienda(false); });
    connect(btEliminaAz, &QPushButton::clicked, this, [this] { deleteCurrentCompany(); });
    connect(cbMeseTOT, &QComboBox::activated, this, [this] { cbMeseTOTSelect(); });
    connect(cbAnnoTOT, &QComboBox::activated, this, [this] { cbMeseTOTSelect(); });
    connect(imgResetTOT, &QToolButton::clicked, this, [this] { imgResetTOTClick(); });
    // The company is looked up when the action is triggered, not when the tab is built; with no
    // current row the id passed is 0.
    connect(cred, &QAction::triggered, this, [this] { printCompanyCredentials(currentCompany(), this); });
    connect(Image5, &QToolButton::clicked, this, [this] {
        // A new supplier is made from an existing company, so without a current row the user gets
        // a message and nothing is opened.
        const qint64 id = currentCompany();
        if (id <= 0) {
            showMessage(noRowText());
            return;
        }
        OpenRequest r{this, id, OpenMode::Browse, {}};
        AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), r);
    });
    return tab;
}

void TfrmTerzisti::refreshCompanies() {
    // The id must be taken before the rows are replaced, because currentCompany looks it up in
    // m_companies.
    const qint64 keep = currentCompany();
    try {
        // If the read throws, the assignment does not happen: m_companies and the grid both keep
        // the earlier rows and still match.
        m_companies = companiesRows();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    QStringList titles;
    for (const auto& c : companiesColumns())
        titles << c.second;
    // Titles are set on the first load and afterwards only if they differ from those already
    // shown.
    if (mAziende->titles() != titles)
        mAziende->setTitles(titles);
    // Picks the row to select: the company that was current before, otherwise the first, or -1 for
    // an empty list. If company 42 was current and now sits at position 3, select becomes 3; if it
    // has been deleted, select stays 0.
    int select = m_companies.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_companies.size(); ++r)
        if (m_companies[r].value(QStringLiteral("ID")).toLongLong() == keep)
            select = r;
    // The grid asks each cell when it draws it: one reset for any number of companies.
    mAziende->setRows(int(m_companies.size()), [this](int row, int column, int role) -> QVariant {
        // This runs whenever a cell is drawn, long after refreshCompanies has returned, and row is
        // a position in m_companies. Whoever changes that list must call setRows again, or the
        // grid would index rows that are gone.
        const QVariantMap& r = m_companies[row];
        if (role == Qt::DisplayRole)
            return r.value(companiesColumns()[column].first).toString();
        // Companies whose ATTIVA reads exactly "FALSE" are written in grey; with any other value,
        // null included, the default colour stays.
        if (role == Qt::ForegroundRole && r.value(QStringLiteral("ATTIVA")).toString() == QLatin1String("FALSE"))
            return QBrush(QColor(0x90, 0x90, 0x90));
        return {};
    });
    DBGAziende->resizeColumnsToContents();
    // The position in m_companies is turned into the displayed row, since the two differ once the
    // user has sorted by a heading.
    if (select >= 0)
        DBGAziende->setCurrentIndex(mAziende->index(mAziende->rowOfSource(select), 0));
    // Called directly because an empty list sets no current index, and the details of the last
    // company would otherwise have to wait for a selection signal to be cleared.
    UpdateImgAzienda();
}

QVariantMap TfrmTerzisti::currentCompanyRow() const {
    // Turns the displayed row back into a position in m_companies, undoing the heading's sort. A
    // grid not yet built counts as no row.
    const int r = DBGAziende ? mAziende->sourceRow(DBGAziende->currentIndex().row()) : -1;
    // The range check also covers the -1 of no selection. Callers get a copy of the row, or an
    // empty map, which they treat as nothing selected.
    return r >= 0 && r < m_companies.size() ? m_companies[r] : QVariantMap();
}

// An empty row has no ID, and the missing value converts to 0, so callers test for id <= 0.
qint64 TfrmTerzisti::currentCompany() const { return currentCompanyRow().value(QStringLiteral("ID")).toLongLong(); }

void TfrmTerzisti::UpdateImgAzienda() {
    // With no current company the map is empty, every lookup gives a null value and all the fields
    // turn blank, so no separate branch is needed.
    const QVariantMap row = currentCompanyRow();
    // A null date becomes an empty field; others are written day first.
    auto date = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    eNomeBreveApp->setText(row.value(QStringLiteral("NOME_BREVE_APP")).toString());
    eScadenzaApp->setText(date(row.value(QStringLiteral("DATA_SOSPENSIONE_APP"))));
    eUsernameApp->setText(row.value(QStringLiteral("USERNAME")).toString());
    // Only whether a password is set: the form never holds it.
    ePasswordApp->setText(row.value(QStringLiteral("PASSWD_IMPOSTATA")).toString() == QLatin1String("T")
                              ? QStringLiteral("********")
                              : QString());
    eDelegaTimbro->setText(row.value(QStringLiteral("DELEGA_TIMBRO")).toString());
    // The old picture goes first, so it cannot remain beside another company's data when there is
    // no id to load one for.
    imgAzienda->clear();
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (id > 0)
        loadImgDB(imgAzienda, accountUtente(), QStringLiteral("AZIENDA"), id, id, row.value(QStringLiteral("FORMATO_FILE")),
                  QStringLiteral("IMG1"));
}

void TfrmTerzisti::openAzienda(bool insert) {
    // Insert works without a selection and passes id 0. Editing needs a current company and
    // otherwise returns without a message, so a double click with none does nothing.
    const qint64 id = insert ? 0 : currentCompany();
    if (!insert && id <= 0)
        return;
    OpenRequest r{this, id, insert ? OpenMode::Insert : OpenMode::Edit, {}};
    AreaRegistry::current().open(QString::fromLatin1(land::kOpenContractorCompany), r);
    // The list is read again as soon as open returns, whether or not anything was saved. After an
    // insert the selection goes back to the company that was current before.
    refreshCompanies();
}

bool TfrmTerzisti::deleteCurrentCompany() {
    // Returns true only after a deletion. The whole row, not just the id, is handed to
    // deleteContractorCompany.
    const QVariantMap row = currentCompanyRow();
    if (row.isEmpty()) {
        showMessage(noRowText());
        return false;
    }
    // A false result leaves the list and the selection untouched.
    if (!deleteContractorCompany(row))
        return false;
    imgAzienda->clear();
    // The deleted id is no longer found in the new rows, so the selection falls on the first
    // company, if there is one.
    refreshCompanies();
    return true;
}

void TfrmTerzisti::cbMeseTOTSelect() {
    // Both month and year are needed to work out a period; until then the dates typed by the user
    // stay. Nothing is queried here, as these filters serve the prints.
    if (yearOf(cbAnnoTOT) <= 0 || monthOf(cbMeseTOT) <= 0)
        return;
    const MonthPeriod p = monthPeriod(monthOf(cbMeseTOT), yearOf(cbAnnoTOT));
    dtpDaDataTOT->setDate(p.from);
    dtpADataTOT->setDate(p.to);
}

void TfrmTerzisti::imgResetTOTClick() {
    for (QComboBox* cb : {cbAziendaTerziTOT, cbAziendaDoveTOT, cbLuogoTOT, cbTipoLavoTOT})
        cb->setCurrentIndex(0);
    const QDate today = Clock::today();
    // The period is worked out from today's date rather than read from the combos, which are set
    // afterwards; setting them by code does not run cbMeseTOTSelect.
    const MonthPeriod p = monthPeriod(today.month(), today.year());
    dtpDaDataTOT->setDate(p.from);
    dtpADataTOT->setDate(p.to);
    // The month is padded to match the texts in the list: month 5 is looked up as "05", month 11
    // as "11".
    selectText(cbMeseTOT, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    selectText(cbAnnoTOT, QString::number(today.year()));
}

} // namespace orv::contractors
