// The analytic list tab ("Elenco Segnalazioni") of the field-report browser window TfrmSegnalazioniAPP.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// Builds the page and wires its controls, but reads no report. The grids are given the logic's own
// queries once; after a refresh showAnalytic only moves the selection and renews the detail
// fields, so a new column has to be added here and be present in the query's rows.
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
    // Each move of the selection rewrites the detail fields from the record and locks them, so
    // text typed but not saved is dropped when another row is chosen.
    followSelection(dbgSegnala, [this] { syncCurrentReport(); });
    // The clicked index is not used: the import takes the logic's current report. The filter is
    // read first because writeAnalyticFilter puts m_logic.es back into the controls; without the
    // read, a choice made but not yet applied would be overwritten by the older one.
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
    eTagDett->setObjectName(QStringLiteral("eTagDett"));
    eAccuracy = new QLineEdit(page);
    // These three only show values and stay locked. The row, the tag and the note are locked too,
    // but the edit button below opens them.
    for (QLineEdit* e : {eNomeLuogoES, eEventoDescES, eAccuracy})
        e->setReadOnly(true);
    eFilareES->setReadOnly(true);
    // The row is a whole number: a text that is no figure is refused at
    // once, naming the field, however it comes.
    bindFigureToColumn(eFilareES, ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("FILARE")},
                       QStringLiteral("Filare"));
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
    // Pasted text loses its formatting on entry, which matches the saving below, where the note is
    // taken as plain text.
    DBRichEdit2->setAcceptRichText(false);
    DBRichEdit2->setReadOnly(true);
    // The report's tag and note stop at what their columns hold.
    bindTextToColumn(eTagDett, QStringLiteral("EVENTO"), QStringLiteral("TAG"), QStringLiteral("TAG"));
    bindTextToColumn(DBRichEdit2, QStringLiteral("EVENTO"), QStringLiteral("NOTE"), QStringLiteral("NOTE"));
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
    // The struct is only a carrier: stateGroup fills it, and the three radios are then kept in the
    // members that the filter functions use.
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
    // The box starts unticked and toggled fires only on a change, so the first hiding has to be
    // done by hand.
    for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataES, dtpADataES})
        w->setVisible(false);
    // Ticking the box only shows or hides the dates. The list keeps its rows until something reads
    // the filter again, such as the refresh button or a finished date edit. A tick set by
    // writeAnalyticFilter passes through here too, so the dates follow the filter.
    connect(cbFiltraPerDataES, &QCheckBox::toggled, this, [lbDa, lbA, this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lbDa, lbA, dtpDaDataES, dtpADataES})
            w->setVisible(on);
    });
    bottom->addLayout(dates);

    auto* nav = new QGridLayout;
    // The position in this list is the case number in the switch below, from 0 for "Primo" to 8
    // for "Aggiorna". A button inserted in the middle shifts all the cases after it.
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
        // Cases that end in break move or restore the current row and go on to the two lines after
        // the switch, which select it in the grid and refill the fields. Cases that return have
        // done their own display, or must not have the fields rewritten.
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& q = m_logic.list();
            switch (i) {
            case 0: q.first(); break;
            // Stops at the first row: from row 0, max(0, -1) stays at 0.
            case 1: q.setCurrentRow(std::max(0, q.currentRow() - 1)); break;
            case 2: q.next(); break;
            // All rows are fetched before the count is taken, so the last row is that of the whole
            // list: with 250 rows, row 249.
            case 3: q.fetchAll(); q.setCurrentRow(q.count() - 1); break;
            case 4:
                // A deletion that returns false leaves both tabs as they are. After a real one the
                // summary is redrawn as well as the list.
                if (m_logic.deleteReport()) {
                    showAnalytic();
                    showSummary();
                }
                return;
            case 5:
                // Opens the row, tag and note for typing. It returns instead of breaking, since
                // syncCurrentReport after the switch would lock them again at once.
                eFilareES->setReadOnly(false);
                eTagDett->setReadOnly(false);
                DBRichEdit2->setReadOnly(false);
                eFilareES->setFocus();
                return;
            case 6: {
                // The tag is trimmed and a blank one is passed as an empty QVariant: "  A1 " is
                // sent as "A1", three spaces as no value. The note is not trimmed, so only a note
                // with no characters at all counts as missing. Once posted, showAnalytic reloads
                // the fields from the record and locks them.
                const bool posted = m_logic.postReport(figureFieldText(eFilareES), eTagDett->text().trimmed().isEmpty()
                                                                       ? QVariant()
                                                                       : QVariant(eTagDett->text().trimmed()),
                                   DBRichEdit2->toPlainText().isEmpty() ? QVariant()
                                                                        : QVariant(DBRichEdit2->toPlainText()));
                if (posted)
                    showAnalytic();   // a refused text stays to be mended
                return;
            }
            // Cancelling needs no step of its own: the lines after the switch refill the fields
            // from the current record, which discards the typed text and locks them.
            case 7: break;
            // Does the same as the refresh button below.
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
    hoverPicture(imgStampa, QStringLiteral("Stampa_"));
    imgResetSA = imageButton(page, "imgResetSA", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetSA, QStringLiteral("116_"));
    imgRefreshES = imageButton(page, "imgRefreshES", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH"));
    hoverPicture(imgRefreshES, QStringLiteral("118_"));
    imgUtilityAPP = imageButton(page, "imgUtilityAPP", S("Utilità"), QStringLiteral("UTILITA'"));
    hoverPicture(imgUtilityAPP, QStringLiteral("113_"));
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
    // Extra room goes to the report list alone: the right box has a fixed width, and the filters
    // below span both columns.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // The print menu, shared with the summary tab.
    pmStampa = new QMenu(this);
    pmStampa->setObjectName(QStringLiteral("pmStampa"));
    for (PrintMode m : printModes())
        pmStampa->addAction(printCaption(m), this, [this, m] {
            // The tab is asked for at the click, not when the menu is built, because the same menu
            // serves both tabs.
            const bool summary = currentTab() == ReportsTab::Sintetico;
            if (summary)
                readSummaryFilter();
            // Read for either tab, so with the summary in front both filters are up to date before
            // Stampa is called. The flag tells Stampa which tab the print was asked from.
            readAnalyticFilter();
            m_logic.Stampa(m, summary, this);
        });
    connect(imgStampa, &QPushButton::clicked, this,
            [this] { pmStampa->popup(imgStampa->mapToGlobal(QPoint(0, imgStampa->height()))); });

    // The utility menu.
    pmUtilityAPP = new QMenu(this);
    pmUtilityAPP->setObjectName(QStringLiteral("pmUtilityAPP"));
    // A heading is a disabled action, so it shows as text in the menu and cannot be chosen.
    auto heading = [this](const QString& t) { pmUtilityAPP->addAction(t)->setEnabled(false); };
    // Wraps each command in the same steps. The commands take no filter as an argument, so the
    // read is what brings the choices on screen to the logic; the write shows whatever the command
    // left in the filter, and both tabs are redrawn since a changed report can matter to either.
    // The function is captured by copy, because it runs long after this method has returned.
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
    // The same method serves both groups of the menu: "SELEZIONATO" here, "FILTRO" in the group
    // further down.
    act(QStringLiteral("- CAMBIA Evento"), [this] { m_logic.cambiaEvento(QStringLiteral("SELEZIONATO"), this); });
    act(QStringLiteral("- Importa Catture (doppio Click sulla segnalazione)"), [this] { importaCattureSelezionata(); });
    act(QStringLiteral("- INSERISCI Segnalazione"), [this] { m_logic.openFormEventi(QStringLiteral("INSERISCI"), this); });
    act(QStringLiteral("- MODIFICA Segnalazione"), [this] { m_logic.openFormEventi(QStringLiteral("MODIFICA"), this); });
    heading(QStringLiteral("..."));
    heading(QStringLiteral("________________   COME DA FILTRO  _______________"));
    // These two pass CHIUDERE and APRIRE, while the commands on the selected report pass CHIUDI
    // and APRI. They go to different methods, so keep each word with its own method.
    act(QStringLiteral("- CHIUDI le Segnalazioni"), [this] { m_logic.ChiudiApriFiltrati(QStringLiteral("CHIUDERE")); });
    act(QStringLiteral("- APRI le Segnalazioni"), [this] { m_logic.ChiudiApriFiltrati(QStringLiteral("APRIRE")); });
    act(QStringLiteral("- CAMBIA Evento"), [this] { m_logic.cambiaEvento(QStringLiteral("FILTRO"), this); });
    // Opens up and to the left of the pointer, as the button sits in the bottom row: a click at
    // (900, 700) puts the menu's corner at (600, 450).
    connect(imgUtilityAPP, &QPushButton::clicked, this,
            [this] { pmUtilityAPP->popup(QCursor::pos() - QPoint(300, 250)); });

    // Without the read, the list would be queried again with the filter as last read, not with
    // what the controls now say.
    connect(imgRefreshES, &QPushButton::clicked, this, [this] {
        readAnalyticFilter();
        m_logic.refreshAnalytic();
        showAnalytic();
    });
    // Goes the other way from a refresh: the logic resets its filter and the controls are then set
    // from it. A read of the controls first would be pointless, and one between the two calls
    // would bring the old choices back.
    connect(imgResetSA, &QPushButton::clicked, this, [this] {
        m_logic.resetAnalytic(Clock::today());
        writeAnalyticFilter();
        showAnalytic();
    });
    // editingFinished comes on Enter or when the field loses focus, so the list is not queried for
    // each digit typed. Dates set by writeAnalyticFilter do not raise it, so a reset causes no
    // further query here.
    for (QDateEdit* d : {dtpDaDataES, dtpADataES})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            readAnalyticFilter();
            m_logic.refreshAnalytic();
            showAnalytic();
        });
    return page;
}

// Copies the controls into m_logic.es and queries nothing; callers follow it with the refresh or
// command that uses the filter. The dates are copied even when the box is unticked, so byDate has
// to be tested before they are used. Each field of the filter is set here, and a new one needs a
// line here and in writeAnalyticFilter.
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
    // Only the closed and the all radios are passed; the open state is what is left when neither
    // is checked.
    f.state = stateOf(rbRisolteES, rbTutteES);
}

// The reverse of readAnalyticFilter, for when the logic has set or changed the filter. The combos
// must already be filled. The texts of user, place and type are not written, since they come from
// the chosen entries and are taken again at the next read.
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

// Brings the screen in line with the query as it stands, without reading the database; a caller
// that wants fresh rows refreshes first.
void TfrmSegnalazioniAPP::showAnalytic() {
    selectCurrent(dbgSegnala);
    // Called outright, and not left to followSelection: after a save the same row can stay
    // selected while its values have changed.
    syncCurrentReport();
    lbChiudiApri->setText(m_logic.lbChiudiApri);
}

// Copies the current record into the detail fields. With no record each field is emptied, so
// nothing of a report that has left the list stays visible.
void TfrmSegnalazioniAPP::syncCurrentReport() {
    const QSqlRecord r = m_logic.currentReport();
    auto v = [&](const char* f) { return r.isEmpty() ? QString() : valueText(r.value(QString::fromLatin1(f))); };
    eNomeLuogoES->setText(v("NOME_LUOGO"));
    eEventoDescES->setText(v("EVENTO_DESC"));
    eFilareES->setText(v("FILARE"));
    eTagDett->setText(v("TAG"));
    eAccuracy->setText(v("ACCURACY"));
    DBRichEdit2->setPlainText(v("NOTE"));
    // Each sync ends the editing, whatever started it: a move to another row, a save, a cancel or
    // a refresh. The fields are thus open only between the edit button and the next sync.
    eFilareES->setReadOnly(true);
    eTagDett->setReadOnly(true);
    DBRichEdit2->setReadOnly(true);
}

} // namespace orv::monitoring
