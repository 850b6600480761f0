#pragma once
// What the tab "Disciplinare - Prezzi" of the harvest window does besides
// showing its list: the guarded delete of a group and the yearly copy of
// groups. Questions and messages go through the prompter; each write is one
// unit of work, committed before its message.
#include "harvest/regulations/RegulationQueries.h"

#include <QString>

namespace orv::harvest {

// A line of the list as the actions need it.
struct RegulationLine {
    qint64 group = 0;
    QString name;
    QString year;
};

class RegulationListLogic {
public:
    static QString usedText(const RegulationLine& l);
    static QString askDeleteText(const RegulationLine& l);
    static QString askCopyOneText(const RegulationLine& l);
    static QString askCopyAllText(int year);
    static QString noYearText() {
        return QStringLiteral("Per Duplicare i Disciplinari, Devi selezionare un anno di riferimento.");
    }
    static QString noSourceText() { return QStringLiteral("Nessun DISCIPLINATE SELEZIONATO."); }
    static QString copyTitle() { return QStringLiteral("DUPLICA DISCIPLINARE"); }
    static QString copyPrompt() {
        return QStringLiteral("DIGITARE l'ANNO da ATTRIBUIRE al NUOVO DISCIPLINARE\r\nEs. 2022\r\n");
    }

    // The delete of the navigator: refused with usedText() when deliveries
    // name the group, else asked and done in one unit of work. True when
    // the group went.
    static bool deleteGroup(const RegulationLine& l);

    // The yearly copy. selected: the line of mode "SELEZIONATO"; null for
    // mode "TUTTI", which copies the groups of the filters (a year is
    // required). Asks, prompts for the year and copies in one unit of work;
    // the number of rows copied, or -1 when nothing was done.
    static int copy(const RegulationLine* selected, const RegulationFilter& filter);

    // The copy itself (no question): every source row whose plot is not yet
    // regulated in the target year (rows copied by this run included) goes
    // into a new group per source group, its name with the source year
    // replaced by the target one. Throws DbError; nothing is kept then.
    static int copyRows(const QList<QVariantMap>& sources, int targetYear);
};

} // namespace orv::harvest
