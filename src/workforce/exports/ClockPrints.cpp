/*
 * Turns a filtered list of clock events into either a printed report or a CSV file. The menu
 * builder ties each entry to a mode string, and choosing an entry asks for the current filter and
 * hands both to StampaEventi. That function loads the rows once, then either passes them to the
 * CSV writer or puts them in memory as the data source of a report whose layout depends on the
 * mode. Progress and the closing status travel back through callbacks supplied by the caller.
 */
#include "ClockPrints.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace orv::workforce {

// The empty result for any other mode doubles as a signal: StampaEventi takes it as "no printable
// layout", so a new print mode needs a branch here.
QString clockPrintTemplate(const QString& mode) {
    if (mode == QLatin1String(kClockPrintInOut))
        return QStringLiteral("EventiIN_OUT.rtm");
    if (mode == QLatin1String(kClockPrintNotes))
        return QStringLiteral("IN_OUTCon_Note.rtm");
    return {};
}

QString clockEventsCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("Riepilogo Timbri_") + dtos(from) + QLatin1Char('_') + dtos(to);
}

bool writeClockEventsCsv(const QList<QVariantMap>& rows, const QDate& from, const QDate& to,
                         const std::function<void(int, int)>& progress, QString* path) {
    CsvExport out(clockEventsCsvName(from, to));
    // The path is handed out before the file is opened, so the caller has it even when false is
    // returned.
    if (path)
        *path = out.path();
    if (!out.begin())
        return false;
    out.writeLine(QStringLiteral("RIEPILOGO TIMBRI OPERATORI stampa del  - ") + dtos(Clock::today()) +
                  QStringLiteral("  "));
    out.writeLine(QStringLiteral("Da Data ") + dtos(from) + QStringLiteral(" a Data ") + dtos(to));
    out.writeLine(QString());
    // These eleven captions match the values of writeRow below by position alone; a column added
    // or moved here must be changed there too.
    out.writeHeader({QStringLiteral("COGNOME"), QStringLiteral("NOME"), QStringLiteral("DATA"), QStringLiteral("ORA"),
                     QStringLiteral("MAN/AUT"), QStringLiteral("EVENTO"), QStringLiteral("LAVORO"),
                     QStringLiteral("AZIENDA DOVE"), QStringLiteral("LUOGO"), QStringLiteral("APPEZZAMENTI"),
                     QStringLiteral("NOTE")});
    int n = 0;
    for (const QVariantMap& r : rows) {
        // A column missing from the row gives an empty cell, since value() then returns an invalid
        // QVariant.
        auto v = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        QString plots = v("NOME_APZ");
        // CR LF goes first: replacing the bare LF before it would leave a stray CR in the cell.
        // "A\r\nB\nC" becomes "A - B - C".
        plots.replace(QStringLiteral("\r\n"), QStringLiteral(" - ")).replace(QLatin1Char('\n'), QStringLiteral(" - "));
        out.writeRow({v("COGNOME"), v("NOME"), dtos(r.value(QStringLiteral("DATA")).toDate()), v("ORA"), v("FONTE"),
                      v("NOME_EVENTO"), v("NOME_LAVORO"), v("NOME_AZ_DOVE"), v("NOME_LUOGO"), plots, v("NOTE")});
        if (progress)
            progress(++n, rows.size());
    }
    return out.finish();
}

ClockPrintOutcome StampaEventi(ClockEventFilter f, const QString& mode, QWidget* parent,
                               const std::function<void(int, int)>& progress) {
    const bool csv = mode == QLatin1String(kClockCsv);
    const QString layout = clockPrintTemplate(mode);
    // An unknown mode ends here, before any database read, with done false and an empty status.
    if (!csv && layout.isEmpty())
        return {};
    // f is a copy, so the caller's filter keeps its own byUser.
    f.byUser = !csv;
    try {
        const QList<QVariantMap> rows = loadClockEvents(f);
        if (rows.isEmpty()) {
            showMessage(QStringLiteral("Nessun record Rilevato"));
            return {false, QStringLiteral("Nessun record Trovato.")};
        }
        if (csv) {
            const bool ok = writeClockEventsCsv(rows, f.from, f.to, progress);
            return {ok, QStringLiteral("....")};
        }
        auto mem = std::make_shared<reports::MemoryRows>();
        for (const QVariantMap& r : rows)
            mem->addRow(r);
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLEventi")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppStampaEventi"));
        // The assignment replaces the whole parameter set, so PERIODO has to be inserted after it.
        rep.parameters = reports::letterhead();
        rep.parameters.insert(QStringLiteral("PERIODO"), QStringLiteral("Dal ") + f.from.toString(QStringLiteral("dd/MM/yyyy")) +
                                                             QStringLiteral(" al ") + f.to.toString(QStringLiteral("dd/MM/yyyy")));
        rep.loadFromFile(layout);
        return {rep.print(parent), QStringLiteral("...")};
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {false, QString()};
    }
}

QMenu* clockPrintMenu(QWidget* parent, std::function<ClockEventFilter()> filter,
                      std::function<void(const QString&)> status) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmStampaTimbri"));
    auto entry = [&](const char* caption, const char* mode) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        const QString m = QString::fromLatin1(mode);
        // Captures are by value because the action fires long after clockPrintMenu has returned;
        // menu as context object drops the connection when the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [filter, status, m, parent] {
            if (status)
                status(QStringLiteral("..."));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const ClockPrintOutcome out = StampaEventi(filter(), m, parent, [status](int n, int total) {
                if (status)
                    status(CsvExport::progressText(n, total));
            });
            QApplication::restoreOverrideCursor();
            // An empty status, as after a database error, leaves the label at its last text.
            if (status && !out.status.isEmpty())
                status(out.status);
        });
    };
    entry("- Dettaglio Entrate - Uscite", kClockPrintInOut);
    entry("- Dettaglio Entrate - Uscite con NOTE", kClockPrintNotes);
    entry("- Esporta EXCEL Dettaglio Entrate - Uscite con NOTE", kClockCsv);
    return menu;
}

} // namespace orv::workforce
