/*
 * Sends a rendered report to a preview, to a PDF file, to both or to neither, as two independent
 * choices made by the caller.
 */
#include "PrintOutput.h"

#include "base/Prompter.h"
#include "reports/ReportEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace orv::contractors::billing {

namespace {
AnteprimaTER& anteprimaSlot() {
    static AnteprimaTER a;
    return a;
}
} // namespace

void setAnteprimaTER(AnteprimaTER preview) { anteprimaSlot() = std::move(preview); }

bool uscitaStampaTER(const reports::RenderedReport& r, const QString& templateName, const QString& nomefile,
                     const QString& anteprima, QWidget* parent) {
    // Only the exact text "TRUE" previews; any other value, lower case included, skips it.
    if (anteprima == QLatin1String("TRUE")) {
        if (anteprimaSlot())
            anteprimaSlot()(r, templateName);
        else
            reports::ReportEngine::preview(r, parent);
    }
    // With no file name there is nothing left that can fail, so the result is true even if nothing
    // was previewed.
    if (nomefile.isEmpty())
        return true;
    // Creates the target's missing parent folders before the PDF is written there.
    QDir().mkpath(QFileInfo(nomefile).absolutePath());
    QString err;
    const bool ok = reports::ReportEngine::toPdf(r, nomefile, &err);
    if (!ok)
        Prompter::instance().message(err, Prompter::Kind::Error);
    return ok;
}

} // namespace orv::contractors::billing
