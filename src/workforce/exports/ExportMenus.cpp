/*
 * Builds the popup menus that print or export hours, and runs what their entries start. An entry
 * keeps the selection callback and calls it when triggered, so a menu built once follows later
 * changes of the filters. The job then goes through runHoursOutput or runAttendanceExport, which
 * show the busy state, feed the optional status sink and end with a message or the offer to open
 * the file written. The payroll import stands apart and asks for a file and a confirmation before
 * it runs.
 */
#include "ExportMenus.h"

#include "PayrollImport.h"
#include "PlacePrints.h"
#include "base/Prompter.h"
#include "toolkit/files/Files.h"
#include "toolkit/window/Progress.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace orv::workforce {

namespace {

// The question shows the folder alone, while a yes opens the file itself.
void offerToOpen(const QString& path) {
    if (askYesNo(QStringLiteral("Il file creato si trova \r\n") + QFileInfo(path).absolutePath() +
                 QStringLiteral("\r\nVuoi Aprirlo?")))
        openDocument(path);
}

// A group heading: an action that can't be chosen. With a null `before`, insertAction appends, so
// the heading lands after the entries added so far.
void disabledEntry(QMenu* menu, const char* caption, QAction* before = nullptr) {
    auto* a = new QAction(QString::fromUtf8(caption), menu);
    a->setEnabled(false);
    menu->insertAction(before, a);
}

} // namespace

// Takes the work as a function so that the busy state can be set up before it starts and removed
// before a message or question appears.
void runHoursOutput(const std::function<HoursPrintOutcome()>& work, const StatusSink& status,
                    const QString& progressTitle) {
    // The sink is optional, and calling an empty std::function throws, hence the test before each
    // use.
    if (status)
        status(QStringLiteral("..."));
    HoursPrintOutcome out;
    if (progressTitle.isEmpty()) {
        // Override cursors stack, so this one needs its own restore; it comes before the message,
        // which would otherwise show under the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = work();
        QApplication::restoreOverrideCursor();
    } else {
        // The files run over a whole year of hours: the progress window
        // tells the step and the rows done, and closes before the question.
        WorkProgress progress(QApplication::activeWindow(), progressTitle);
        out = work();
    }
    if (status)
        status(out.status());
    // A message wins over a path. With both empty nothing is shown, as after a finished print or a
    // statement error that the work has already told.
    if (!out.message.isEmpty())
        showMessage(out.message);
    else if (!out.path.isEmpty())
        offerToOpen(out.path);
}

QMenu* attendanceMenu(QWidget* parent, std::function<HoursSelection()> selection, std::function<bool()> hoursOrigin,
                      StatusSink status) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmExcel"));
    // Captures by reference because it is used only while the menu is built; the slot inside
    // copies what it needs, as it runs after this function has returned.
    auto entry = [&](const char* caption, const char* mode) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        // The mode is a key read by AttendanceMode::fromText, not a caption: the caption can be
        // reworded freely, the mode can't.
        const QString m = QString::fromLatin1(mode);
        QObject::connect(a, &QAction::triggered, menu,
                         [selection, m, status] { runAttendanceExport(selection(), m, status); });
    };
    disabledEntry(menu, "___________________  MODULO ORIZZONTALE ___________________");
    entry("- Solo le ORE TIMBRATE (Lavoro, Malattia e Cassa)", "SOLO ORE TIMBRATE ORIZZONTALE");
    entry("- Completamenta TUTTI i Dati Mancanti in Automatico", "COMPLETA TUTTO ORIZZONTALE");
    entry("- Completa solo STRAORDINARIE e PERMESSI in Automatico", "COMPLETA EXT PERM ORIZZONTALE");
    disabledEntry(menu, "_____________________  MODULO VERTICALE  ____________________");
    entry("- Completamenta TUTTI i Dati Mancanti in Automatico", "COMPLETA TUTTO VERTICALE");
    entry("- Completa solo STRAORDINARIE e PERMESSI in Automatico", "COMPLETA EXT PERM VERTICALE");

    // The hours files.
    disabledEntry(menu, "ESPORTAZIONI EXCEL");
    auto file = [&](const char* caption, std::function<HoursPrintOutcome(const HoursSelection&, bool)> work) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        QObject::connect(a, &QAction::triggered, menu, [selection, hoursOrigin, status, work] {
            // Selection and origin are read once before the work starts, so the whole run sees one
            // state of the filters.
            const HoursSelection s = selection();
            // An empty hoursOrigin, the default, counts as false.
            const bool origin = hoursOrigin && hoursOrigin();
            // Capturing s and origin by reference holds because runHoursOutput calls the work
            // before it returns.
            runHoursOutput([&] { return work(s, origin); }, status, QStringLiteral("File delle ore"));
        });
    };
    // The day totals have no origin columns, so the flag is dropped here.
    file("- Ore Totali Giorno",
         [](const HoursSelection& s, bool) { return StampaOreGiorno(s, QStringLiteral("EXCEL")); });
    file("- Operatore - Luogo - Lavoro",
         [](const HoursSelection& s, bool origin) { return StampaOre(s, QStringLiteral("EXCEL"), origin); });
    file("- Operatore - Luogo - Lavoro - ATR",
         [](const HoursSelection& s, bool origin) { return StampaOre(s, QStringLiteral("EXCEL ATR"), origin); });
    return menu;
}

void runAttendanceExport(const HoursSelection& s, const QString& mode, const StatusSink& status) {
    if (status)
        status(QStringLiteral("..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The mode text becomes an AttendanceMode only here, at the moment of the run.
    const AttendanceOutcome out = exportAttendance(s, AttendanceMode::fromText(mode));
    QApplication::restoreOverrideCursor();
    // Compared with the literal text of the outcome: if that wording changes, the status stays at
    // "...".
    if (status && out.message == QLatin1String("Nessun record Rilevato"))
        status(QStringLiteral("Nessun record Trovato."));
    // An empty path means that no file came out, and the message then holds the reason.
    if (out.path.isEmpty()) {
        showMessage(out.message);
        return;
    }
    offerToOpen(out.path);
}

void addHoursPrintEntries(QMenu* menu, PrintMenuTab tab, std::function<HoursSelection()> selection,
                          StatusSink status, QAction* before) {
    using Work = std::function<HoursPrintOutcome(const HoursSelection&, QWidget*)>;
    // The menu's parent at build time becomes the parent widget handed to the prints.
    QWidget* owner = menu->parentWidget();
    auto entry = [&](const char* caption, Work work, QAction* at) {
        auto* a = new QAction(QString::fromUtf8(caption), menu);
        menu->insertAction(at, a);
        QObject::connect(a, &QAction::triggered, menu, [selection, status, work, owner] {
            const HoursSelection s = selection();
            runHoursOutput([&] { return work(s, owner); }, status);
        });
    };
    // The land prints tell their own messages and give whether they printed.
    auto land = [](bool printed) {
        // Message and path stay empty, so runHoursOutput adds no second message to the one the
        // print has told.
        HoursPrintOutcome o;
        o.printed = printed;
        o.nothingFound = !printed;
        return o;
    };
    // The mode is copied into a QString held by the Work, which outlives this call.
    // companyModeFromText reads it later.
    auto companies = [](const char* mode) {
        return Work([m = QString::fromLatin1(mode)](const HoursSelection& s, QWidget* w) {
            return StampaOreAziende(s, m, w);
        });
    };
    auto distribution = [land](const char* mode) {
        return Work([land, m = QString::fromLatin1(mode)](const HoursSelection& s, QWidget* w) {
            return land(StampaDistibuzionesuPodere(s, m, w));
        });
    };
    auto incidence = [land](const char* mode) {
        return Work([land, m = QString::fromLatin1(mode)](const HoursSelection& s, QWidget* w) {
            return land(StampaIncidenza(s, m, w));
        });
    };
    const bool ope = tab == PrintMenuTab::Operators;

    // Inserting each entry just before the same action keeps the written order: with X as
    // `before`, adding A and then B gives A, B, X.
    disabledEntry(menu, "            ORE DIPENDENTI", before);
    entry("- Sintetica", companies("CHE ESEGUONO"), before);
    entry("- Dettaglio",
          [](const HoursSelection& s, QWidget* w) { return StampaOre(s, QStringLiteral("DETTAGLIO"), false, w); },
          before);
    // The two tabs differ here: OreTotaliGiorno ignores the company filters and splits a day by
    // rate and kind of hours, while StampaOreGiorno gives one line for each company, operator and
    // day.
    if (ope)
        entry("- Ore Totali Giorno", [](const HoursSelection& s, QWidget* w) { return OreTotaliGiorno(s, w); },
              before);
    else
        entry("- Ore Totali Giorno",
              [](const HoursSelection& s, QWidget* w) { return StampaOreGiorno(s, QStringLiteral("STAMPA"), w); },
              before);
    entry("- Con Dettaglio LAVORI",
          [](const HoursSelection& s, QWidget* w) { return StampaOre(s, QStringLiteral("ESTESO"), false, w); },
          before);
    entry("- Distibuzione su Podere", distribution("AZIENDA DOVE"), before);
    if (ope)
        entry("- Incidenza HA", incidence("AZIENDA DOVE"), before);

    // This group goes to the end whatever `before` is; when that is null too, it simply follows
    // the first group.
    disabledEntry(menu, "         LAVORAZIONI C/ TERZI");
    entry("- Sintetica", companies("DOVE ESEGUONO"), nullptr);
    entry("- Con Dettagli Lavoro", companies("DOVE ESEGUONO CON DETT"), nullptr);
    entry("- Con Dettagli Lavoro e Podere", companies("DOVE ESEGUONO CON DETT E POD"), nullptr);
    entry(ope ? "- Con Dettaglio Lavoro Podere Sintetco" : "- Con Dettaglio Lavoro Podere Sintetico",
          distribution("BOH"), nullptr);
    if (ope)
        entry("- Incidenza HA", incidence("AZIENDA TERZISTA"), nullptr);
}

QMenu* hoursPrintMenu(QWidget* parent, std::function<HoursSelection()> selection, StatusSink status) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmStampaInOut"));
    // Without a `before`, both groups are appended in order to the new menu.
    addHoursPrintEntries(menu, PrintMenuTab::InOut, std::move(selection), std::move(status));
    return menu;
}

void runPayrollImport(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral("File EXCEL - CSV (*.xlsx *.xls *.csv)"));
    // Cancelling the chooser gives an empty path, and the short circuit then skips the question as
    // well.
    if (path.isEmpty() || !askYesNo(payrollQuestion(QFileInfo(path).fileName())))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PayrollOutcome out = importPayrollFile(path);
    QApplication::restoreOverrideCursor();
    showMessage(out.message);
}

} // namespace orv::workforce
