// The contractors console's app events tab (TfrmTerzisti).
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

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QRadioButton>
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include <QBrush>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

// ---- App events ------------------------------------------------------------------

QWidget* TfrmTerzisti::buildEventsTab() {
    // Builds two rows of filters, the event grid and, below it, the presence chart with its own
    // pair of dates. Nearly every connection at the end leads to filtraEventi, directly or after
    // adjusting the dates.
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* f = new QHBoxLayout;
    cbAziendaDET = combo(tab, "cbAziendaDET");
    cbMeseDET = combo(tab, "cbMeseDET", 110);
    monthsWithName(cbMeseDET);
    cbAnnoDET = combo(tab, "cbAnnoDET", 70);
    years(cbAnnoDET);
    dtpDaDataDET = datePicker(tab, "dtpDaDataDET");
    dtpADataDET = datePicker(tab, "dtpADataDET");
    cbLuogoDET = combo(tab, "cbLuogoDET");
    rbSoloValidiT = named(new QRadioButton(QStringLiteral("Solo Validi"), tab), "rbSoloValidiT");
    rbSoloAnnT = named(new QRadioButton(QStringLiteral("Solo Annullati"), tab), "rbSoloAnnT");
    rbTuttiT = named(new QRadioButton(QStringLiteral("Tutti"), tab), "rbTuttiT");
    // One group makes the three validity choices exclusive, so filtraEventi can test two of them
    // and take the valid events as the remaining case.
    auto* g = new QButtonGroup(tab);
    for (QRadioButton* rb : {rbSoloValidiT, rbSoloAnnT, rbTuttiT})
        g->addButton(rb);
    rbSoloValidiT->setChecked(true);
    imgRefreshTRAPP = named(imageButton(tab, QStringLiteral("Aggiorna"), QStringLiteral("REFRESH TRATTAMENTI DA APP")),
                            "imgRefreshTRAPP");
    hoverPicture(imgRefreshTRAPP, QStringLiteral("118_"));
    imgResetTA = named(imageButton(tab, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetTA");
    hoverPicture(imgResetTA, QStringLiteral("116_"));
    Image1 = named(imageButton(tab, QStringLiteral("Stampa"), QStringLiteral("STAMPA")), "Image1");
    hoverPicture(Image1, QStringLiteral("Stampa_"));
    f->addWidget(caption(tab, QStringLiteral("Azienda Che")));
    f->addWidget(cbAziendaDET);
    f->addWidget(caption(tab, QStringLiteral("Mese")));
    f->addWidget(cbMeseDET);
    f->addWidget(cbAnnoDET);
    f->addWidget(dtpDaDataDET);
    f->addWidget(dtpADataDET);
    f->addWidget(caption(tab, QStringLiteral("Luogo")));
    f->addWidget(cbLuogoDET);
    f->addStretch();
    lay->addLayout(f);
    // The second row keeps the filters inside a 1366 pixel screen.
    auto* f2 = new QHBoxLayout;
    f2->addWidget(rbSoloValidiT);
    f2->addWidget(rbSoloAnnT);
    f2->addWidget(rbTuttiT);
    f2->addWidget(imgRefreshTRAPP);
    f2->addWidget(imgResetTA);
    f2->addWidget(Image1);
    f2->addStretch();
    lay->addLayout(f2);
    dbgTerziAPP = readOnlyGrid(tab, "dbgTerziAPP");
    // Starts without titles or rows; the first filtraEventi that succeeds supplies both.
    mTerziAPP = new RowsModel({}, this);
    dbgTerziAPP->setModel(mTerziAPP);
    HeadingSort::install(dbgTerziAPP);
    lay->addWidget(dbgTerziAPP, 3);

    auto* pr = new QHBoxLayout;
    dtpDaDataPR = datePicker(tab, "dtpDaDataPR");
    dtpADataPR = datePicker(tab, "dtpADataPR");
    pr->addWidget(caption(tab, QStringLiteral("Presenze da")));
    pr->addWidget(dtpDaDataPR);
    pr->addWidget(caption(tab, QStringLiteral("a")));
    pr->addWidget(dtpADataPR);
    pr->addStretch();
    lay->addLayout(pr);
    // The presence chart is given its own two date fields and two callbacks. The first just
    // reloads the events, the second puts the dates on today before reloading.
    presenze = new workforce::PresenceChart(
        tab, dtpDaDataPR, dtpADataPR, [this] { filtraEventi(); },
        [this] {
            const QDate today = Clock::today();
            // All four fields are set here because setDate does not raise editingFinished, so the
            // handlers that copy one pair to the other do not run.
            for (QDateEdit* d : {dtpDaDataDET, dtpADataDET, dtpDaDataPR, dtpADataPR})
                d->setDate(today);
            filtraEventi();
        });
    presenze->setBarSource(&contractorPresenceBars);
    lay->addWidget(presenze, 2);

    connect(cbAziendaDET, &QComboBox::activated, this, [this] { filtraEventi(); });
    connect(cbLuogoDET, &QComboBox::activated, this, [this] { filtraEventi(); });
    for (QRadioButton* rb : {rbSoloValidiT, rbSoloAnnT, rbTuttiT})
        connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
    connect(cbMeseDET, &QComboBox::activated, this, [this] { cbAnnoDETSelect(); });
    connect(cbAnnoDET, &QComboBox::activated, this, [this] { cbAnnoDETSelect(); });
    // The next four handlers tie the grid's dates to the chart's: an edit on either side is copied
    // to its twin before the events are reloaded. The copy cannot bounce back, as setDate raises
    // no editingFinished.
    connect(dtpDaDataDET, &QDateEdit::editingFinished, this, [this] {
        dtpDaDataPR->setDate(dtpDaDataDET->date());
        filtraEventi();
    });
    connect(dtpADataDET, &QDateEdit::editingFinished, this, [this] {
        dtpADataPR->setDate(dtpADataDET->date());
        filtraEventi();
    });
    // The copy must come before the reload in this direction above all: filtraEventi reads the DET
    // dates, so an edit made here would otherwise have no effect on the grid.
    connect(dtpDaDataPR, &QDateEdit::editingFinished, this, [this] {
        dtpDaDataDET->setDate(dtpDaDataPR->date());
        filtraEventi();
    });
    connect(dtpADataPR, &QDateEdit::editingFinished, this, [this] {
        dtpADataDET->setDate(dtpADataPR->date());
        filtraEventi();
    });
    connect(imgRefreshTRAPP, &QToolButton::clicked, this, [this] { filtraEventi(); });
    connect(imgResetTA, &QToolButton::clicked, this, [this] { imgResetTAClick(); });
    connect(Image1, &QToolButton::clicked, this, [this] { stampaEventi(); });
    return tab;
}

void TfrmTerzisti::filtraEventi() {
    // Gathers the filters from the widgets, reads the events into m_events and points the grid at
    // them. Every reload on this tab passes through here, and stampaEventi prints the same rows.
    EventsFilter f;
    f.from = dtpDaDataDET->date();
    f.to = dtpADataDET->date();
    f.company = idOf(cbAziendaDET);
    f.luogo = idOf(cbLuogoDET);
    f.validity = rbSoloAnnT->isChecked() ? EventValidity::Cancelled
                 : rbTuttiT->isChecked() ? EventValidity::All
                                         : EventValidity::Valid;
    try {
        // m_events is replaced only if the read succeeds; after an error the grid and the list
        // both keep the earlier rows.
        m_events = eventsRows(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    // Maps each grid column to a field, in the order of eventsTitles(). Column 0 has no field
    // because it shows just an icon. A title added there needs an entry at the same place here, or
    // the lookup by column would run past the end.
    static const QStringList fields{QString(),                    QStringLiteral("NOME_AZ_CHE"),
                                    QStringLiteral("NOME_AZ_DOVE"), QStringLiteral("NOME_LUOGO"),
                                    QStringLiteral("NOME_LAVORO"),  QStringLiteral("DATA_EVENTO"),
                                    QStringLiteral("ORA_EVENTO"),   QStringLiteral("ENTRATA_USCITA"),
                                    QStringLiteral("FONTE"),        QStringLiteral("MOLTIPLICATORE"),
                                    QStringLiteral("NOTE")};
    // The icons are fetched once per reload and copied into the function below, which is still
    // called after this method has returned.
    const QIcon imported = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon notImported = style()->standardIcon(QStyle::SP_DialogNoButton);
    if (mTerziAPP->titles() != eventsTitles())
        mTerziAPP->setTitles(eventsTitles());
    // The grid asks each cell when it draws it: one reset for any number of events.
    mTerziAPP->setRows(int(m_events.size()), [this, imported, notImported](int row, int column, int role) -> QVariant {
        // The row is a position in m_events and is looked up at each drawing, so the list must not
        // be changed without a new setRows.
        const QVariantMap& r = m_events[row];
        switch (role) {
        case Qt::DisplayRole:
            return fields[column].isEmpty() ? QString() : cellText(r.value(fields[column]), fields[column]);
        case Qt::DecorationRole:
            // The first column marks each event as imported or not; the other columns carry no
            // icon.
            return column == 0 ? QVariant(eventImported(r) ? imported : notImported) : QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            // The colour depends on both the column's title and the event. Text and background are
            // handled together: where there is a colour, the text takes it on a dark grey
            // background; where there is none, both stay at their defaults.
            const auto colour = eventCellColour(eventsTitles()[column], r);
            if (!colour)
                return {};
            return QBrush(role == Qt::BackgroundRole ? QColor(0x30, 0x30, 0x30) : *colour);
        }
        default:
            return {};
        }
    });
    dbgTerziAPP->resizeColumnsToContents();
}

void TfrmTerzisti::cbAnnoDETSelect() {
    const int m = monthOf(cbMeseDET), y = yearOf(cbAnnoDET);
    // Unlike the chart's version, this one does nothing at all until both month and year are
    // chosen, so the events are not read again for an unchanged period.
    if (m <= 0 || y <= 0)
        return;
    const MonthPeriod p = monthPeriod(m, y);
    dtpDaDataDET->setDate(p.from);
    dtpADataDET->setDate(p.to);
    // Needed because setting the dates by code does not start a reload.
    filtraEventi();
}

void TfrmTerzisti::imgResetTAClick() {
    // Goes back to the whole current month, with the first entry in the company and place lists.
    // The setters raise none of the connected signals, so the events are read once, at the end.
    const QDate today = Clock::today();
    const MonthPeriod p = monthPeriod(today.month(), today.year());
    // Both starting dates are set together, and both end dates below, to keep the grid and the
    // presence chart on the same period.
    for (QDateEdit* d : {dtpDaDataDET, dtpDaDataPR})
        d->setDate(p.from);
    for (QDateEdit* d : {dtpADataDET, dtpADataPR})
        d->setDate(p.to);
    // Relies on the month list having January at index 0: in March the index is 2.
    cbMeseDET->setCurrentIndex(today.month() - 1);
    // The year is found by its text, as its position depends on where the list of years begins.
    selectText(cbAnnoDET, QString::number(today.year()));
    cbAziendaDET->setCurrentIndex(0);
    cbLuogoDET->setCurrentIndex(0);
    filtraEventi();
}

void TfrmTerzisti::stampaEventi() {
    // The events are read again first, so the print follows the filters as they stand now and
    // takes in what was recorded since the last reload.
    filtraEventi();
    // Without events no report is prepared; the user gets a message and the status line says the
    // same.
    if (m_events.isEmpty()) {
        showMessage(QStringLiteral("Nessun record Rilevato"));
        lbStatus->setText(QStringLiteral("Nessun record Trovato."));
        return;
    }
    // Clears the notice that an earlier empty print may have left.
    lbStatus->setText(QStringLiteral("..."));
    // The block covers the preparation as well as the print, so a DbError from either ends in a
    // message; other exceptions pass on to the caller.
    try {
        // The rows are held by a shared pointer, so the report's query can keep them alive by
        // itself after this method returns.
        auto mem = std::make_shared<reports::MemoryRows>();
        for (const QVariantMap& r : m_events) {
            // Works on a copy, so the extra names added for the report do not end up in m_events,
            // which the grid is still drawing from. The original fields stay in the copy beside
            // them.
            QVariantMap p = r;
            p.insert(QStringLiteral("DATA"), r.value(QStringLiteral("DATA_EVENTO")));
            // The time becomes text with two digits each for hours and minutes, so five past seven
            // in the morning is "07:05"; a missing time gives an empty string.
            p.insert(QStringLiteral("ORA"), r.value(QStringLiteral("ORA_EVENTO")).toTime().toString(QStringLiteral("hh:mm")));
            p.insert(QStringLiteral("IN_OUT"), r.value(QStringLiteral("ENTRATA_USCITA")));
            p.insert(QStringLiteral("NOME_AZ"), r.value(QStringLiteral("NOME_AZ_CHE")));
            // The rows carry the company where a person's name would go: COGNOME repeats the name
            // already in NOME_AZ, and NOME is left blank.
            p.insert(QStringLiteral("COGNOME"), r.value(QStringLiteral("NOME_AZ_CHE")));
            p.insert(QStringLiteral("NOME"), QString());
            p.insert(QStringLiteral("NOME_UTENTE"), r.value(QStringLiteral("UTENTE_NOME")));
            mem->addRow(p);
        }
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLEventi")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppStampaEventi"));
        // This assignment replaces the whole set of parameters, including those of an earlier
        // print, so PERIODO has to be added after it.
        rep.parameters = reports::letterhead();
        rep.parameters.insert(QStringLiteral("PERIODO"),
                              QStringLiteral("Dal ") + dtpDaDataDET->date().toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral(" al ") + dtpADataDET->date().toString(QStringLiteral("dd/MM/yyyy")));
        rep.loadFromFile(QStringLiteral("EventiIN_OUT_Terzi.rtm"));
        // Comes last, once the rows, the parameters and the layout are all in place.
        rep.print(this);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

} // namespace orv::contractors
