/*
 * Guards and runs the two actions on whole regulation groups, the delete and the yearly copy, on
 * top of the statements in RegulationQueries. Both take the same path: refuse what cannot be done,
 * ask, then write inside runInUnit, and turn a DbError into an error message. copy gathers the
 * target year and the source rows and hands them to copyRows, which asks nothing and lets its
 * DbError pass up to copy. No state is kept between calls.
 */
#include "harvest/regulations/RegulationListLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::harvest {

namespace {

// Shared by the three texts about one selected line, so that the group is named alike in each.
QString regulationLineText(const RegulationLine& l) {
    return QStringLiteral("\tDisciplinare \t") + l.name + QStringLiteral("\r\n\tAnno di Rif. \t") + l.year;
}

} // namespace

QString RegulationListLogic::usedText(const RegulationLine& l) {
    return QStringLiteral("Il Disciplinare SELEZIONATO è stato utilizzzato.       \r\n\r\n") + regulationLineText(l) +
           QStringLiteral("\r\n\r\nEliminazione IMPOSSIBILE.");
}

QString RegulationListLogic::askDeleteText(const RegulationLine& l) {
    return QStringLiteral("SEI SICURO DI VOLER CANCELLARE il Disciplinare SELEZIONATO?     \r\n\r\n") +
           regulationLineText(l);
}

QString RegulationListLogic::askCopyOneText(const RegulationLine& l) {
    return QStringLiteral("Vuoi davvero DUPLICARE il Disciplinare SELEZIONATO?     \r\n\r\n") + regulationLineText(l);
}

QString RegulationListLogic::askCopyAllText(int year) {
    return QStringLiteral("Vuoi davvero DUPLICARE TUTTI I Disciplinari FILTRATI           \r\n\r\n\t\t dell'Anno ") +
           QString::number(year) + QStringLiteral(" ?");
}

bool RegulationListLogic::deleteGroup(const RegulationLine& l) {
    if (l.group <= 0)
        return false;
    try {
        // Counted before the question, so the user is not asked to confirm a delete that would be
        // refused.
        if (regulationDeliveries(l.group) > 0) {
            Prompter::instance().message(usedText(l), Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(askDeleteText(l)))
            return false;
        int deleted = 0;
        runInUnit([&] { deleted = deleteRegulationGroup(l.group); });
        // The line comes from a list that may be out of date: zero rows means the group went in
        // the meantime, and false keeps that apart from a real delete.
        if (deleted == 0) {
            Prompter::instance().message(QStringLiteral("Nessun disciplinare eliminato: il disciplinare selezionato "
                                                        "non esiste più."),
                                         Prompter::Kind::Warning);
            return false;
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

int RegulationListLogic::copyRows(const QList<QVariantMap>& sources, int targetYear) {
    int copied = 0;
    runInUnit([&] {
        // Read once, then kept up to date with the rows of this run.
        QSet<QString> regulated = regulatedKeys(targetYear);
        // Sources must come sorted by group, as regulationCopySources returns them: a new id is
        // drawn at each change of source group, so interleaved rows would split one group into
        // several.
        qint64 lastSource = 0, newGroup = 0;
        bool first = true;
        for (const QVariantMap& src : sources) {
            const QString key = regulationKey(src);
            // Skipped before an id is drawn, so a source group with nothing left to copy uses
            // none. Copying 2024 onto 2024 finds every key taken and copies 0 rows.
            if (regulated.contains(key))
                continue;
            const qint64 sourceGroup = src.value(QStringLiteral("SOURCE_GROUP")).toLongLong();
            if (first || sourceGroup != lastSource) {
                newGroup = getUniqueID();
                lastSource = sourceGroup;
                first = false;
            }
            QVariantMap row = src;
            const QString sourceYear = src.value(QStringLiteral("ANNO_DISCIPLINARE")).toString();
            QString name = src.value(QStringLiteral("NOME")).toString();
            // With a source year of 2023 and a target of 2024, "Rosso 2023" becomes "Rosso 2024".
            // The empty check matters: QString::replace with an empty search text would insert the
            // target year between all the characters.
            if (!sourceYear.isEmpty() && name.contains(sourceYear))
                name.replace(sourceYear, QString::number(targetYear));
            row.insert(QStringLiteral("NOME"), name);
            row.insert(QStringLiteral("ANNO_DISCIPLINARE"), targetYear);
            row.insert(QStringLiteral("ID_RAGGRUPPAMENTO"), newGroup);
            insertRegulationRow(regulationCopyColumns(), row);
            regulated.insert(key);
            ++copied;
        }
    });
    return copied;
}

int RegulationListLogic::copy(const RegulationLine* selected, const RegulationFilter& filter) {
    if (!selected) {
        if (!filter.year) {
            Prompter::instance().message(noYearText(), Prompter::Kind::Warning);
            return -1;
        }
        if (!askYesNo(askCopyAllText(*filter.year)))
            return -1;
    } else {
        if (selected->group <= 0) {
            Prompter::instance().message(noSourceText(), Prompter::Kind::Warning);
            return -1;
        }
        if (!askYesNo(askCopyOneText(*selected)))
            return -1;
    }
    // A year through the figure prompt: a text that is no whole number is
    // refused at once naming it.
    const std::optional<TakenFigure> answer = askFigureForColumn(copyTitle(), copyPrompt(), QStringLiteral("Anno"),
                                                                 ColumnRef{}, QString::number(Clock::today().year()), 0);
    if (!answer || answer->empty)
        return -1;
    const qint64 target = answer->value.toInteger();
    // The bounds also make the narrowing to int in the call of copyRows lossless.
    if (target < 1900 || target > 2999) {
        Prompter::instance().message(QStringLiteral("ANNO NON VALIDO ") + answer->text, Prompter::Kind::Warning);
        return -1;
    }
    try {
        // With a selected line its group decides alone and the filter is ignored.
        const QList<QVariantMap> sources = regulationCopySources(filter, selected ? selected->group : 0);
        if (sources.isEmpty()) {
            Prompter::instance().message(noSourceText(), Prompter::Kind::Warning);
            return -1;
        }
        // May be 0 when every plot is already regulated in the target year; -1 stays reserved for
        // a copy that did not take place.
        return copyRows(sources, target);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return -1;
    }
}

} // namespace orv::harvest
