#include "ExportMenus.h"

#include "PayrollImport.h"
#include "base/Prompter.h"
#include "toolkit/Files.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace orv::workforce {

QMenu* attendanceMenu(QWidget* parent, std::function<HoursSelection()> selection) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmExcel"));
    auto group = [&](const char* caption) { menu->addAction(QString::fromUtf8(caption))->setEnabled(false); };
    auto entry = [&](const char* caption, const char* mode) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        const QString m = QString::fromLatin1(mode);
        QObject::connect(a, &QAction::triggered, menu, [selection, m] { runAttendanceExport(selection(), m); });
    };
    group("___________________  MODULO ORIZZONTALE ___________________");
    entry("- Solo le ORE TIMBRATE (Lavoro, Malattia e Cassa)", "SOLO ORE TIMBRATE ORIZZONTALE");
    entry("- Completamenta TUTTI i Dati Mancanti in Automatico", "COMPLETA TUTTO ORIZZONTALE");
    entry("- Completa solo STRAORDINARIE e PERMESSI in Automatico", "COMPLETA EXT PERM ORIZZONTALE");
    group("_____________________  MODULO VERTICALE  ____________________");
    entry("- Completamenta TUTTI i Dati Mancanti in Automatico", "COMPLETA TUTTO VERTICALE");
    entry("- Completa solo STRAORDINARIE e PERMESSI in Automatico", "COMPLETA EXT PERM VERTICALE");
    return menu;
}

void runAttendanceExport(const HoursSelection& s, const QString& mode) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AttendanceOutcome out = exportAttendance(s, AttendanceMode::fromText(mode));
    QApplication::restoreOverrideCursor();
    if (out.path.isEmpty()) {
        showMessage(out.message);
        return;
    }
    if (askYesNo(QStringLiteral("Il file creato si trova \r\n") + QFileInfo(out.path).absolutePath() +
                 QStringLiteral("\r\nVuoi Aprirlo?")))
        openDocument(out.path);
}

void runPayrollImport(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral("File EXCEL - CSV (*.xlsx *.xls *.csv)"));
    if (path.isEmpty() || !askYesNo(payrollQuestion(QFileInfo(path).fileName())))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PayrollOutcome out = importPayrollFile(path);
    QApplication::restoreOverrideCursor();
    showMessage(out.message);
}

} // namespace orv::workforce
