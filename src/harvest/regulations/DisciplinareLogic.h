#pragma once
// What the regulation group editor (TfrmDisciplinare) reads, computes,
// checks and writes, without a screen: the header of a group, the farm and
// plot check lists of its crop type and variety, the surfaces by age, the
// producible figures and the save of the whole group.
//
// The editor stores per action: "INSERISCI-MODIFICA" replaces the group in
// one unit of work of its own, committed before its message; a failed save
// leaves the group as it was, a repeated save rewrites the same group.
#include "harvest/regulations/RegulationRules.h"
#include "toolkit/editors/TextLimits.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;

namespace orv::harvest {

// The typed texts of one box (base or overrun), as the edits hold them.
struct RegulationBoxTexts {
    QString full = QStringLiteral("0");
    QString first = QStringLiteral("0");
    QString reduced = QStringLiteral("0");
    QString price = QStringLiteral("0");
    RegulationBox values() const;
};

// The read-only figures, as the form shows them (whole numbers, thousands
// grouped).
struct RegulationFigureTexts {
    struct Box {
        QString euroPerHa, qProducibili, qRidotto, qDelta, eProducibili, eRidotto, eDelta;
    };
    Box base, supero;
    QString qProducibiliTot, qRidottoTot, qDeltaTot, qEttatoTot;
    QString eProducibiliTot, eRidottoTot, eDeltaTot, eEttatoTot;
};

class DisciplinareLogic {
public:
    // The check lists belong to the form (or to a test); the logic fills and
    // reads them.
    DisciplinareLogic(QListWidget* clbPoderi, QListWidget* clbAppezza);

    static QString noSaveText() { return QStringLiteral("NESSUN INSERIMENTO O MODIFICA"); }
    static QString closeQuestion() {
        return QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
    }
    static QString missingTitle() { return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"); }
    // The designations offered for base and overrun.
    static QStringList designations();
    // The index of a stored designation in designations(): the equal one,
    // else the first that contains it; -1 for none.
    static int designationIndex(const QString& stored);
    // The years the year list offers: three before the current year to two
    // after it.
    static QStringList yearChoices();

    // ---- The record ----
    QString frmSTATO = QStringLiteral("INSERIMENTO");
    qint64 groupId = 0;
    QString descrizione, anno, note;
    qint64 tipoColtura = 0, varieta = 0, consorzio = 0, consorzioSupero = 0;
    QString denominazione, denominazioneSupero;
    RegulationBoxTexts base, supero;
    Decimal mq0, mq1, mq2, mqT;
    QString ultimoInsMod = noSaveText();

    // "INSERIMENTO": a new group id and the current year.
    void startInsert();
    // "MODIFICA": the group's header, farms and plots; false when the account
    // has no such group.
    bool loadGroup(qint64 group);

    // The reference year, when the year text is one.
    std::optional<int> year() const;
    QDate referenceDate() const;

    // ---- The land choice ----
    // A crop type (0: none): the lists are filled for it with everything
    // checked, or emptied.
    void chooseCropType(qint64 crop);
    void chooseVariety(qint64 variety);
    // The farms' checks changed: the plots of the checked farms, all checked.
    void farmsChanged();
    void checkAllFarms(bool on);
    void checkAllPlots(bool on);
    void setYear(const QString& text);
    // Surfaces of the checked plots by age.
    void updateSurfaces();
    QString surfaceCaption() const;
    static QString surfaceText(const Decimal& mq);
    // The colour of a plot of the list for the year: first productive year
    // yellow, full production lime, anything else red.
    QColor plotColor(const QListWidgetItem* item) const;
    static QColor plotColorFor(std::optional<int> year, const QString& stringObject);

    // ---- Figures and checks ----
    // The typed figures of a box.
    enum class BoxFigure { Full, First, Reduced, Price };
    // The column a box's figure field is written to, and the caption naming it.
    static ColumnRef boxFigureColumn(bool overrun, BoxFigure f);
    // The column the regulation's year is written to.
    static ColumnRef yearColumn();
    static QString boxFigureCaption(bool overrun, BoxFigure f);
    // The refusal of a text or figure its column cannot keep as given;
    // empty when the record may be stored.
    QString unstorable() const;
    // The refusal of a figure the group works out from the typed ones (a
    // row's quintals and euros on its plot's surface, the totals per
    // hectare) that its column cannot hold, naming the typed field it comes
    // from; empty when every one fits. With the field being left given
    // (`typed`: overrun, figure), what it makes is refused naming it.
    QString computedBeyond(std::optional<std::pair<bool, BoxFigure>> typed = {}) const;
    RegulationFigureTexts figures() const;
    // The missing items, each "- ..." in the order of the check.
    QStringList missingItems() const;
    static QString missingText(const QStringList& items);

    // ---- Saving ----
    // "INSERISCI-MODIFICA": checks, replaces the group in one unit of work
    // and tells the outcome; true when the group was stored.
    bool save();
    // Replaces the group's rows in one unit of work (throws DbError); the
    // number of rows written.
    int writeGroup();
    // Progress of a save: row n of total.
    std::function<void(int n, int total)> progress;

    bool closeNeedsQuestion() const { return ultimoInsMod == noSaveText(); }

private:
    void fillLand(bool checkAll);
    void clearLand();
    QListWidget* m_poderi;
    QListWidget* m_appezza;
};

} // namespace orv::harvest
