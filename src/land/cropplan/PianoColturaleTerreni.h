#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Land from the crop plan: places, farms and plots made from the groups of
// crop-plan rows ("CREA Appezzamenti da Piano Colturale"), rows linked to a
// plot by hand and unlinked ("ASSOCIA" / "DISSOCIA"), and the reset of the
// crop plan with the land made from it. Each command is one unit of work:
// all of it or nothing. Questions and messages go through the prompter.
namespace orv::land {

struct PcCreaResult {
    bool done = false;
    int places = 0, farms = 0;          // made new
    int plotsNew = 0, plotsUpdated = 0;
};

// Creates (or finds again) per company and municipality of the crop plan an
// automatic place and farm, and per group key of the active rows one
// automatic plot, whose rows are then linked to it; "Completata Creazione
// Appezzamenti." after the commit. No crop-plan row: nothing happens.
PcCreaResult creaAppezzamentiDaPianoColturale(const QDate& today);

enum class PcLinkMode { Associa, Dissocia };

// The question of "ASSOCIA" / "DISSOCIA" for rows of that surface.
QString pcLinkQuestion(PcLinkMode mode, int rows, const QVariant& surface, const QString& plotName);

// Links the crop-plan rows (ids) to the plot, or unlinks them, then
// re-aligns the plots; asks first. True when written.
bool associaDissociaAPZ(PcLinkMode mode, qint64 plot, const QList<qint64>& rows, const QDate& today);

// The question of the reset; company 0: every company.
QString pcResetQuestion(const QString& companyName);

// Deletes the crop plan (of the company, or of the whole account with
// company 0) and the automatic plots, farms and places made from it, after
// the question; refused with the list of the automatic places that records
// of work, treatments or app events use. True when deleted.
bool azzeraPianoColturale(qint64 company, const QString& companyName);

} // namespace orv::land
