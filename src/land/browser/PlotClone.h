#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

// Two actions on a plot of the land browser: a clone that replaces the
// plot from a chosen date (the source ends the day before), and the move of
// a plot, or of all plots of its farm, and of the farm to another company,
// with the work and treatment records that name the plots.
namespace orv::land {

// ---- Clone ----
QString cloneQuestion(const QString& nome, const QString& aziendaNome);
// The copy's name: the source's followed by " (Nuovo)".
QString cloneName(const QString& sourceName);
// Writes the copy of source active from activation and ends the source on
// the day before, in one transaction. Returns the copy's id. Throws DbError,
// also, before anything is written, when the copy's name does not fit its
// column (naming the plot and the field).
qint64 clonaAppezzamento(qint64 source, const QDate& activation);
// The whole action: question, date, clone, messages. The copy's id, or 0.
qint64 clonaAppezzamentoAction(qint64 plot);

// ---- Company change ----
// The companies offered (id, short name); the answer is "id;short name",
// empty when none was chosen. The program shows the chooser dialog.
using CompanyPicker = std::function<QString(const QList<QPair<qint64, QString>>& companies)>;
void setCompanyPicker(CompanyPicker picker);   // null: the chooser dialog
// Progress of the moves: "k di n" (k from 0), then "...".
using ProgressSink = std::function<void(const QString&)>;

// Moves the farm and the plots to the company in one transaction: plots,
// their vine-row pieces, and the treatments, planned treatments, works,
// planned works and operator hours whose plot lists hold a moved plot (as a
// whole element). Throws DbError; nothing changes then.
void cambiaAzienda(qint64 farm, const QList<qint64>& plots, qint64 company, const ProgressSink& progress = {});
// The whole action: questions, chooser, moves and message. The number of
// plots moved, or 0.
int cambiaAziendaAction(qint64 plot, const ProgressSink& progress = {});

} // namespace orv::land

namespace orv {
class AreaRegistry;
namespace land {
// The openers "land.plotClone" and "land.plotCompany" (the request's record
// is the plot; a label "lbNCambioAz" of the owner shows the progress).
void registerPlotActions(AreaRegistry& areas);
} // namespace land
} // namespace orv
