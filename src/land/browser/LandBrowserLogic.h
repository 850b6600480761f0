#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>

// What the land browser computes without a screen: the name lists of the
// information panels, the multi-row selection total, the timing log and the
// picture files the panels show and enlarge.
namespace orv::land {

// ---- Name lists -----------------------------------------------------------------

struct NameLists {
    QString apz;        // NOMI_APZ: every plot, "NOME " or "NOME (NON ATT)", one a line
    QString poderi;     // NOMI_PODERI (places): every farm, "NOME" or "NOME (NON ATT)", one a line
    QString varieta;    // NOMI_VARIETA: "<variety> mq <m²>" of the plots counting at d, one a line
};
enum class NameListLevel { Place, Farm };
// The lists of every place (or farm) of the account at the reference date,
// by its id, read in two statements.
QHash<qint64, NameLists> loadNameLists(NameListLevel level, const QDate& d);

// ---- Information panels ------------------------------------------------------------

// A value of the current row as its panel shows it, in the form the lists
// show its kind: the rent in money's ("1.200,50"), the spacings as measures
// of two decimals ("2,50"), surfaces, vines, rows and counts as grouped
// whole figures ("2.000.000"); any other field as it stands.
QString panelText(const QString& field, const QVariant& v);

// ---- Multi-row selection ----------------------------------------------------------

inline QString multiSelectionOn() { return QStringLiteral("- Selezione Multipla"); }
inline QString multiSelectionOff() { return QStringLiteral("+ Selezione Multipla"); }
// "Per selezionare più LUOGHI  tenere premuto il tasto CTRL e cliccare con il
// MOUSE la riga da SELEZIONARE" with LUOGHI, PODERI or APPEZZAMENTI.
QString multiSelectionHint(const QString& whatPlural);
// "(n)Sup.Coltivata  1.234 - N.Ceppi  567" over the selected rows; empty
// when nothing is selected (the total then stays as it was).
QString selectionTotalText(const QList<QSqlRecord>& selected);

// ---- Timing log ---------------------------------------------------------------------

// Tmp/logTerreni.csv: "hh:mm:ss.zzz" and the step; the first step starts the
// file afresh.
QString timingLogPath();
void timingLog(const QString& step, bool first = false);

// ---- Pictures ------------------------------------------------------------------------

// The file of a place's custom map: a bare file name inside Images_DB/FILARI
// (folders and ".." in the stored name are dropped); empty without a name.
QString customMapPath(const QString& mappaPath);
// The extension of the stored map name ("png" without one).
QString mapExtension(const QString& mappaPath);
// The caption under a place's picture.
QString placeMapCaption(bool custom, const QString& mappaPath, qint64 placeId);

} // namespace orv::land
