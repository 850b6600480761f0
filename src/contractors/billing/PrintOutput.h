#pragma once
// How the prints of the TERZISTI tab leave the program: the preview, and
// the PDF (whole or not at all, as every print's: ReportEngine::toPdf).
#include <QString>
#include <functional>

class QWidget;

namespace orv::reports {
struct RenderedReport;
}

namespace orv::contractors::billing {

// The preview of a laid-out print: the report engine's preview unless tests
// set one.
using AnteprimaTER = std::function<void(const reports::RenderedReport& r, const QString& templateName)>;
void setAnteprimaTER(AnteprimaTER preview);   // null: the engine's preview

// The output step: with anteprima "TRUE" the preview; then, when nomefile
// is not empty, the PDF nomefile. False (the user told why) when the PDF
// could not be written.
bool uscitaStampaTER(const reports::RenderedReport& r, const QString& templateName, const QString& nomefile,
                     const QString& anteprima, QWidget* parent);

} // namespace orv::contractors::billing
