/*
 * Turns a payroll consultant's monthly sheet of hours into work rows of the current account.
 * importPayrollFile drives it: the file becomes text lines, the configured ids are checked against
 * the account, and planPayroll turns the lines into rows in memory, where one unreadable cell or
 * unknown code refuses the whole file. The planned rows are then compared with those stored for
 * the same span of days, and what remains goes to insertHours in a single call. Each stage reports
 * through a message text, and a non-empty one ends the import before the next stage begins.
 */
#include "PayrollImport.h"

#include "workforce/records/WorkWriter.h"
#include "base/Clock.h"
#include "base/CodePage.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <unordered_set>

namespace orv::workforce {

// With no current installation the built-in ids of the struct are returned as they stand. Nothing
// here checks that the ids exist; foreignSetting does that and has to run before the values are
// used in rows.
PayrollDefaults PayrollDefaults::fromInstallation() {
    PayrollDefaults d;
    if (!Installation::hasCurrent())
        return d;
    const Installation& inst = Installation::current();
    // The built-in value doubles as the fallback: a setting that is not a whole number, or is zero
    // or negative, counts as unset. With a default of 1003, "abc", "0" and "-5" all give 1003,
    // while " 1200 " gives 1200 after trimming.
    auto id = [&](const char* key, qint64 def) {
        bool ok = false;
        const qint64 v = inst.text(QLatin1String(key), QString::number(def)).trimmed().toLongLong(&ok);
        return ok && v > 0 ? v : def;
    };
    d.azienda = id("RisorseUmane/ImportaOreAzienda", d.azienda);
    d.luogo = id("RisorseUmane/ImportaOreLuogo", d.luogo);
    d.podere = id("RisorseUmane/ImportaOrePodere", d.podere);
    d.appezzamento = id("RisorseUmane/ImportaOreAppezzamento", d.appezzamento);
    d.tipoLavo = int(id("RisorseUmane/ImportaOreTipoLavo", d.tipoLavo));
    return d;
}

// Runs one count per setting and stops at the first that finds no row, so the message names a
// single setting even when several are wrong; the order of the array decides which.
QString PayrollDefaults::foreignSetting() const {
    struct Setting {
        const char* key;
        const char* table;
        qint64 id;
        const char* what;
    };
    const Setting settings[] = {
        {"RisorseUmane/ImportaOreAzienda", "AZIENDA", azienda, "un'azienda"},
        {"RisorseUmane/ImportaOreLuogo", "LUOGO", luogo, "un luogo"},
        {"RisorseUmane/ImportaOrePodere", "PODERE", podere, "un podere"},
        {"RisorseUmane/ImportaOreAppezzamento", "APPEZZAMENTO", appezzamento, "un appezzamento"},
        {"RisorseUmane/ImportaOreTipoLavo", "TIPOLAVO", tipoLavo, "un tipo di lavoro"},
    };
    for (const Setting& s : settings) {
        // A table name cannot be a bound parameter, so it is joined into the text from the fixed
        // array above; the account and the id are bound. Filtering on ACCOUNT is what makes an id
        // that exists only under another account count as absent.
        const QVariant found = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(s.table) +
                QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), s.id}});
        if (found.toInt() == 0)
            return QStringLiteral("L'impostazione %1 (%2) non indica %3 di questo account: importazione non eseguita, "
                                  "nessuna ora salvata.")
                .arg(QString::fromLatin1(s.key))
                .arg(s.id)
                .arg(QString::fromUtf8(s.what));
    }
    return {};
}

namespace {
constexpr int kLongestDay = 15 * 60;   // 13:00 plus 11 hours reaches midnight
}

// Three outcomes that callers must keep apart: no value means the day has no hours, a negative
// value means the cell is wrong and refuses the file, anything else is minutes. "8,30" gives 8 *
// 60 + 30 = 510. The marks "*" and "F" are looked for anywhere in the cell, before any digit is
// read.
std::optional<int> payrollCellMinutes(const QString& cell) {
    const QStringView t = QStringView(cell).trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('F')))
        return std::nullopt;
    // h, h:mm or h:mm:ss ("," read as ":"), each part one or two digits; read
    // by hand, as this runs for every cell of a large file.
    int parts[3] = {0, 0, 0};
    int count = 0, digits = 0;
    for (const QChar c : t) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong number, hence the ASCII bound.
        if (c.isDigit() && c.unicode() < 128) {
            if (++digits > 2)
                return -1;
            // count is at most 2, because a separator is accepted only while it is below 2, so the
            // index stays inside parts.
            parts[count] = parts[count] * 10 + (c.unicode() - u'0');
        } else if ((c == QLatin1Char(':') || c == QLatin1Char(',')) && digits > 0 && count < 2) {
            ++count;
            digits = 0;
        } else {
            return -1;
        }
    }
    // Catches a cell that ends in a separator, such as "8:". One that starts with a separator,
    // such as ":30", already failed in the loop because no digit came before it.
    if (digits == 0)
        return -1;
    // Seconds are read for their form only and do not count: "8:30:45" is 510 minutes, the same as
    // "8:30".
    const int h = parts[0];
    const int mm = parts[1];
    if (h > 23 || mm > 59)
        return -1;
    const int minutes = h * 60 + mm;
    // "14:59" is 899 minutes: 240 in the morning and 659 from 13:00, ending at 23:59. "15:00"
    // would end at 24:00, which QTime wraps to 00:00, giving a clock-out earlier than the
    // clock-in.
    if (minutes >= kLongestDay)   // the afternoon would end at or past midnight
        return -1;
    return minutes;
}

// Expects minutes already passed by payrollCellMinutes, since addSecs wraps at midnight. 510 gives
// 08:00-12:00 and 13:00-17:30, the afternoon holding the 270 minutes left after the first four
// hours. Exactly 240 stays one row, 08:00-12:00.
QList<QPair<QTime, QTime>> payrollDayTimes(int minutes) {
    if (minutes > 4 * 60)
        return {{QTime(8, 0), QTime(12, 0)}, {QTime(13, 0), QTime(13, 0).addSecs((minutes - 4 * 60) * 60)}};
    return {{QTime(8, 0), QTime(8, 0).addSecs(minutes * 60)}};
}

namespace {

// The first `count` fields of a line, split once; a line with quotes goes
// field by field through the toolkit's reader, which knows them.
QStringList lineFields(const QString& line, int count) {
    QStringList out;
    out.reserve(count);
    if (!line.contains(QLatin1Char('"'))) {
        // The line is walked as views and left once count fields are taken, so columns further
        // right are never copied.
        for (const QStringView f : QStringView(line).tokenize(QLatin1Char(';'))) {
            if (out.size() == count)
                break;
            out << f.toString();
        }
    } else {
        // CsvCol numbers its columns from 1, while the list built here is read from 0.
        for (int i = 1; i <= count; ++i)
            out << CsvCol(line, QLatin1Char(';'), i);
    }
    // Short lines are padded with empty fields, so callers can use at() for any index below count
    // without checking the length. A padded day cell then reads as a day without hours.
    while (out.size() < count)
        out << QString();
    return out;
}

bool skipped(const QString& line, const QStringList& f) {
    return line.contains(QLatin1String("DENOMINAZIONE")) || f.at(0) == QLatin1String("1");
}

// Calls fn(line number from 0, fields) for every line that carries data (not
// empty, not the heading, not a line of type 1) until fn answers false.
template <typename Fn>
void forEachDataLine(const QStringList& lines, int fieldCount, Fn fn) {
    // The index counts blank and skipped lines too, so n + 1 in a message is the row the user sees
    // in the file.
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = lineFields(line, fieldCount);
        if (skipped(line, f))
            continue;
        if (!fn(n, f))
            return;
    }
}

// A planned row: operator, day, clock-in and clock-out.
struct RowKey {
    // The day is a Julian day number and the times are minutes from midnight, so equality compares
    // plain integers.
    qint64 operatore;
    qint64 day;
    int in, out;
    bool operator==(const RowKey&) const = default;
};
struct RowKeyHash {
    size_t operator()(const RowKey& k) const {
        // Minutes of a day stay below 1440 and fit in 11 bits, so shifting the clock-in by 20
        // keeps it clear of the clock-out. Two keys with the same hash are still told apart by
        // operator==.
        return std::hash<qint64>()(k.operatore * 1'000'003 + k.day) ^ (size_t(k.in) << 20) ^ size_t(k.out);
    }
};

// Month and year of field 10: day in characters 1-2, month 4-5, year 7-10.
QDate fileMonth(const QString& text) {
    if (text.size() < 10)
        return {};
    bool okD = false, okM = false, okY = false;
    const int d = text.mid(0, 2).toInt(&okD), m = text.mid(3, 2).toInt(&okM), y = text.mid(6, 4).toInt(&okY);
    const QDate date(y, m, d);
    if (!okD || !okM || !okY || !date.isValid())
        return {};
    return QDate(y, m, 1);
}

} // namespace

// Fields by index: 3 the external code, 4 the name, 9 the date, 10 the kind of hours, 11 to 41 the
// days. The first pass settles every reason to refuse, which lets the second build rows without
// checking again. On refusal rows stays empty.
PayrollPlan planPayroll(const QStringList& lines, const QHash<QString, qint64>& operatorByCode,
                        const PayrollDefaults& defaults) {
    PayrollPlan plan;
    constexpr int kFields = 11 + 31;   // up to the last day of the longest month
    const QDate today = Clock::today();
    // First pass, cheap: every line's code, and for the ordinary hours the
    // month and every cell; nothing is built.
    QMap<QString, bool> missing;   // sorted, no repeats
    forEachDataLine(lines, kFields, [&](int n, const QStringList& f) {
        const QString& code = f.at(3);
        if (!operatorByCode.contains(code)) {
            // Unknown codes are collected from lines of every kind, not just ordinary hours, and
            // do not stop the pass, so the user gets the full list at once. The code and name
            // joined as key make repeated lines fall together.
            missing.insert(code + QLatin1Char(';') + f.at(4), true);
            return true;
        }
        // Once a code is missing the file is already refused, so the remaining lines are read for
        // their codes alone.
        if (!missing.isEmpty() || f.at(10) != QLatin1String("HH Ord."))
            return true;
        const QString& name = f.at(4);
        const QDate month = fileMonth(f.at(9));
        if (!month.isValid()) {
            plan.error = QStringLiteral("Riga %1 (%2): la data \"%3\" non si legge. Nessuna ora importata.")
                             .arg(n + 1)
                             .arg(name, f.at(9));
            return false;
        }
        // Both ends of the month are tested because its days become work dates: a month that
        // starts inside the accepted range may still end outside it.
        if (!plausibleWorkDay(month, today) || !plausibleWorkDay(month.addDays(month.daysInMonth() - 1), today)) {
            plan.error = QStringLiteral("Riga %1 (%2): il mese %3 non è plausibile (dal %4 a un anno da oggi). "
                                        "Nessuna ora importata.")
                             .arg(n + 1)
                             .arg(name, month.toString(QStringLiteral("MM/yyyy")))
                             .arg(kFirstWorkYear);
            return false;
        }
        // Day d sits at index 10 + d, so day 1 is field 11. Cells beyond the month's length are
        // not read: for April the field of day 31 is ignored, whatever it holds.
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QString& cell = f.at(10 + d);
            const std::optional<int> minutes = payrollCellMinutes(cell);
            if (minutes && *minutes < 0) {
                plan.error = QStringLiteral("Riga %1 (%2), giorno %3: le ore \"%4\" non si leggono o superano la "
                                            "mezzanotte. Nessuna ora importata.")
                                 .arg(n + 1)
                                 .arg(name)
                                 .arg(d)
                                 .arg(cell.trimmed());
                return false;
            }
        }
        return true;
    });
    if (!plan.error.isEmpty())
        return plan;
    if (!missing.isEmpty()) {
        QStringList codes;
        // The key is split at its first ";" only, so a quoted name that itself holds a ";" comes
        // back whole.
        for (auto it = missing.cbegin(); it != missing.cend(); ++it)
            codes << it.key().section(QLatin1Char(';'), 0, 0) + QLatin1Char('\t') +
                         it.key().section(QLatin1Char(';'), 1);
        plan.missingCodes = codes;
        plan.error = QStringLiteral("Ci sono dei codici ESTERNI MANCANTI.\r\n\r\n") + codes.join(QStringLiteral("\r\n")) +
                     QStringLiteral("\r\nBisogna inserirli negli operatori prima effettuare l'importazione.");
        return plan;
    }
    // Second pass: the rows, each built once; a row already planned (the
    // same operator, day and times from another line) is left out here.
    std::unordered_set<RowKey, RowKeyHash> planned;
    QString lastCode;
    bool haveLast = false;
    forEachDataLine(lines, kFields, [&](int, const QStringList& f) {
        const QString& code = f.at(3);
        // lastCode changes only after a line of ordinary hours has been planned, so lines of other
        // kinds in between do not reset it. An ordinary line with the same code as the one planned
        // before it adds neither rows nor to the operators count.
        if ((haveLast && code == lastCode) || f.at(10) != QLatin1String("HH Ord."))
            return true;
        const QDate month = fileMonth(f.at(9));
        ++plan.operators;
        const qint64 operatore = operatorByCode.value(code);
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const std::optional<int> minutes = payrollCellMinutes(f.at(10 + d));
            if (!minutes)
                continue;
            const QDate day = month.addDays(d - 1);
            for (const auto& [in, out] : payrollDayTimes(*minutes)) {
                // insert answers false in second when the key is already held. Only that half of
                // the day is dropped: a morning shared with an earlier line does not take the
                // afternoon with it.
                if (!planned.insert(RowKey{operatore, day.toJulianDay(), in.msecsSinceStartOfDay() / 60000,
                                           out.msecsSinceStartOfDay() / 60000})
                         .second)
                    continue;
                HoursRow r;
                r.aziendaCheEsegue = r.azienda = defaults.azienda;
                r.operatore = operatore;
                r.data = day;
                r.oraIn = in;
                r.oraOut = out;
                r.tipoLavo = defaults.tipoLavo;
                r.raggruppamento = QString::fromLatin1(kGroupConsultant);
                r.luoghi = {defaults.luogo};
                r.poderi = {defaults.podere};
                r.appezzamenti = {defaults.appezzamento};
                r.nomeLuoghi = QStringLiteral("GENERICO");
                r.operatori = 1;
                r.costoOra = Decimal(0);
                r.retribuzioneOra = Decimal(0);
                r.tipoEu = QString::fromLatin1(kOriginConsultant);
                r.daApp = QStringLiteral("FALSE");
                plan.rows << r;
            }
        }
        lastCode = code;
        haveLast = true;
        return true;
    });
    return plan;
}

// The extension alone picks the reader. error may be null, in which case a failure shows only as
// an empty list; an empty .csv instead gives one empty line.
QStringList readPayrollFile(const QString& path, QString* error) {
    QStringList lines;
    const QFileInfo info(path);
    // A path that does not exist passes this test and is reported by the reader further down.
    if (info.exists() && info.size() > kMaxPayrollFileBytes) {
        if (error)
            *error = QStringLiteral("Il file %1 è troppo grande (%2 MB, al massimo %3 MB): non è un file di ore del "
                                    "consulente. Importazione non eseguita.")
                         .arg(info.fileName())
                         .arg(info.size() / (1024 * 1024))
                         .arg(kMaxPayrollFileBytes / (1024 * 1024));
        return {};
    }
    if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = sheet::kMissing;
            return {};
        }
        // The read is capped as well, so a file that grows after its size was checked still cannot
        // exceed the limit in memory.
        const QByteArray bytes = f.read(kMaxPayrollFileBytes);
        QString text;
        // A file of UTF-16 is known by its byte order mark.
        if (bytes.startsWith("\xFF\xFE"))
            text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
        else if (bytes.startsWith("\xFE\xFF"))
            text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
        else
            text = decodeOutsideText(bytes);
        // A byte order mark left in the text would become part of the first field and break
        // comparisons on it.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // "\r\n" has to come first among the alternatives, or each Windows line end would count as
        // two breaks and double the row numbers in messages. The empty string after a final line
        // end is skipped later as a blank line.
        lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        return lines;
    }
    const QString e = loadSLfromEXCEL(path, lines);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return {};
    }
    return lines;
}

QString payrollQuestion(const QString& fileName) {
    return QStringLiteral("VUOI IMPORTARE LE ORE DAL FILE DEL TUO CONSULENTE?\r\n\r\nNome file da Importare\r\n\r\n-") +
           fileName;
}

namespace {

// The account's operators that carry an external code, in one read.
QHash<QString, qint64> operatorsByCode() {
    QHash<QString, qint64> out;
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID, CODICE_ESTERNO FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND CODICE_ESTERNO IS NOT NULL "
                       "ORDER BY ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    for (const QVariantMap& r : rows) {
        const QString code = r.value(QStringLiteral("CODICE_ESTERNO")).toString();
        if (!out.contains(code))
            out.insert(code, r.value(QStringLiteral("ID")).toLongLong());
    }
    return out;
}

// Stored and planned rows must both get their key here, since they match only as equal text. Times
// are cut to the minute, so a stored 08:00:30 equals a planned 08:00.
QString dupKey(qint64 company, qint64 ope, const QDate& d, const QTime& in, const QTime& out) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(company)
        .arg(ope)
        .arg(d.toString(Qt::ISODate), in.toString(QStringLiteral("HH:mm")), out.toString(QStringLiteral("HH:mm")));
}

} // namespace

PayrollOutcome importPayrollFile(const QString& path) {
    PayrollOutcome out;
    QString error;
    const QStringList lines = readPayrollFile(path, &error);
    if (!error.isEmpty()) {
        out.message = error;
        return out;
    }
    const PayrollDefaults defaults = PayrollDefaults::fromInstallation();
    // The fixed values must be the account's own rows: never another account's company or place.
    if (const QString foreign = defaults.foreignSetting(); !foreign.isEmpty()) {
        out.message = foreign;
        return out;
    }
    const PayrollPlan plan = planPayroll(lines, operatorsByCode(), defaults);
    if (!plan.error.isEmpty()) {
        out.message = plan.error;
        return out;
    }
    // The rows already present, read once for the file's days.
    QList<HoursRow> fresh;
    if (!plan.rows.isEmpty()) {
        // One statement spans the earliest to the latest planned day and reads all operators in
        // between; the key comparison then does the narrowing. With no planned rows there is no
        // first day to start from, hence the test around this block.
        QDate from = plan.rows.first().data, to = from;
        for (const HoursRow& r : plan.rows) {
            from = std::min(from, r.data);
            to = std::max(to, r.data);
        }
        QSet<QString> present;
        const QList<QVariantMap> rows = DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT AZIENDA_CHE_ESEGUE, OPERATORE, DATA, ORA_IN, ORA_OUT FROM ORE_OPERATORI "
                           "WHERE ACCOUNT = :ACCOUNT AND DATA >= :DA AND DATA <= :A"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), from}, {QStringLiteral("A"), to}});
        for (const QVariantMap& r : rows)
            present.insert(dupKey(r.value(QStringLiteral("AZIENDA_CHE_ESEGUE")).toLongLong(),
                                  r.value(QStringLiteral("OPERATORE")).toLongLong(),
                                  r.value(QStringLiteral("DATA")).toDate(), r.value(QStringLiteral("ORA_IN")).toTime(),
                                  r.value(QStringLiteral("ORA_OUT")).toTime()));
        for (const HoursRow& r : plan.rows) {
            const QString key = dupKey(r.aziendaCheEsegue, r.operatore, r.data, r.oraIn, r.oraOut);
            if (present.contains(key)) {
                ++out.skipped;
                continue;
            }
            // Adding the key at once keeps the set in step with fresh, so a row can enter the list
            // only once.
            present.insert(key);
            fresh << r;
        }
    }
    // Reached with an empty list too when all rows are already present: the import then ends as a
    // success with written at 0 and the count in skipped. written and ok are set only after
    // insertHours has returned, so a DbError leaves them at 0 and false.
    try {
        insertHours(fresh);
    } catch (const DbError& e) {
        out.message = QStringLiteral("Importazione non eseguita, nessuna ora salvata: ") + e.text();
        return out;
    }
    out.written = int(fresh.size());
    out.ok = true;
    out.message = QStringLiteral("Importazione conclusa.");
    return out;
}

} // namespace orv::workforce
