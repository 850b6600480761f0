#pragma once
#include "base/Decimal.h"
#include "toolkit/editors/EditorLogic.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The operators of the account (OPERATORI): the people who work for its
// companies. What their editor reads, checks and writes without a screen:
// the fixed lists, the weekly contract hours, the closing checks, the
// module rights of the office users and the rewrite of the hours already
// recorded when a rate changes.
namespace orv::registries {

class OperatoriLogic : public TableEditorLogic {
public:
    OperatoriLogic();

    static QStringList tipiOperatore();   // "" and the nine types
    static QStringList mansioni();        // "" and the fourteen jobs
    // Countries of birth, "Italia" first (shared with the customer editor).
    static const QStringList& nazioni();

    static const QStringList& dayFields();   // LUN ... DOM

    // A new operator: the account, ".jpeg".
    void applyDefaults();

    // The standard weeks: Monday to Thursday and Friday; Saturday and
    // Sunday stay as they are. clearWeek() empties all seven days.
    void setStandard39();
    void setStandard4();
    void clearWeek();
    // The day's text as its edit shows it ("hh:mm", empty when none).
    QString dayText(const QString& field) const;
    // A day's text written into its column (empty: none).
    void setDay(const QString& field, const QString& text);
    // The weekly total, "39:00".
    QString weekTotal() const;

    // Short name of a first app login: 16 characters of the first name, a
    // blank and 5 of the surname.
    QString appShortName() const;

    // The app login of a first activation takes the e-mail as its name.
    QString email() const { return value(QStringLiteral("EMAIL")).toString().trimmed(); }

    // The id the last save wrote (a new operator's before the commit).
    qint64 writtenId() const { return m_written; }

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    qint64 m_written = 0;
};

// ---- Weekly contract hours ------------------------------------------------------

// One key typed in a day edit.
struct DayKey {
    QString text;          // the edit's text after the key
    bool accepted = true;  // false: the key is dropped
    bool moveOn = false;   // the focus goes to the next control
};
DayKey dayKeyTyped(const QString& text, bool allSelected, QChar key);
// Leaving a day edit: "8" -> "08:00", "08" -> "08:00", "08:" -> "08:00",
// "08:3" -> "08:30", "830" -> "08:30"; then the check: a time of day from 00:00 to 23:59,
// anything else empties the edit.
QString autocompleteOre(const QString& text);
// Whether a day text is a time of day (parts that are not numbers count as 0).
bool entryValid(const QString& text);
// Minutes of a day text ("" or invalid: 0).
int dayMinutes(const QString& text);
// "%d:%.2d" of minutes.
QString hoursText(int minutes);

// ---- Module rights --------------------------------------------------------------

struct ModuleRight {
    int module;
    const char* caption;
    const char* hint;
};
// 100 to 112; 100 and 112 are always allowed and store nothing.
const QList<ModuleRight>& moduleRights();
bool moduleFixed(int module);
// Whether the current account sees the module rights (installation setting
// "Accesso/AccountDirittiModuli", default "100,1006").
bool moduleRightsShown();
QString moduleOptionName(qint64 operatorId, int module);
// Stored right: "SI" allows, anything else (or none) does not.
bool moduleAllowed(qint64 operatorId, int module);
// Stores "SI" or "NO" at once on the options' own connection.
bool setModuleAllowed(qint64 operatorId, int module, bool allowed);
QString modulePictureName(int module, bool allowed);   // "101_G.png" / "101_OFF.png"

// ---- Rewrite of recorded hours after a rate change -----------------------------

enum class RateKind { Costo, Retribuzione };

class RateRewrite {
public:
    static QString label(RateKind k);                 // "Costo Orario", "Retribuzione Orario"
    static QString fieldCaption(RateKind k);          // "Costo h", "Retri h": the field typed
    static QString offerText(RateKind k);
    static QString fromPrompt();
    static QString toPrompt();
    static QDate firstDatePreset(const QDate& today);   // first day of the previous month
    static std::optional<QDate> parseDate(const QString& text);

    // The day value of a row: hours x rate, in cents half away from zero.
    static Decimal dayValue(int minutes, const Decimal& rate);
    // The row's value for all its operators (an empty count is 1).
    static Decimal allValue(const Decimal& day, const QVariant& operators);

    // Rewrites the rows of the operator from..to (both included) with the
    // new rate, all or nothing inside the running unit of work. Returns the
    // number of rows; 0 when there are none. Throws DbError.
    static int apply(qint64 operatorId, RateKind k, const Decimal& rate, const QDate& from, const QDate& to,
                     const std::function<void(int, int)>& progress = {});

    // The refusal of a rewrite whose day values, totals for all the
    // operators or rate a row's columns cannot hold (what the engine
    // stores), naming the rate's field; empty when every row takes it.
    static QString refusal(qint64 operatorId, RateKind k, const Decimal& rate, const QDate& from, const QDate& to);

    // The whole offer after the field was left: question, two dates,
    // rewrite and messages. Nothing happens for a new operator or an
    // unchanged rate. False: the rewrite was refused (told) for what the
    // rate makes of the rows, and the field should go back to its figure.
    static bool offer(qint64 operatorId, bool newOperator, RateKind k, const Decimal& oldRate,
                      const Decimal& newRate, const std::function<void(int, int)>& progress = {});
};

// The folder the photo dialog "Carica Img..." starts in: the program's
// gallery of operators (ProgramImages/Galleria/Operatori), made when missing.
QString operatorGallery();

// A typed amount in Italian form ("1.234,50", "€ 12,4"): 0 when empty or not a number.
Decimal stof(const QString& text);

} // namespace orv::registries
