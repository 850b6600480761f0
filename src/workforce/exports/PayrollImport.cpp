#include "PayrollImport.h"

#include "workforce/records/WorkWriter.h"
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

namespace orv::workforce {

PayrollDefaults PayrollDefaults::fromInstallation() {
    PayrollDefaults d;
    if (!Installation::hasCurrent())
        return d;
    const Installation& inst = Installation::current();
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

namespace {
constexpr int kLongestDay = 15 * 60;   // 13:00 plus 11 hours reaches midnight
}

std::optional<int> payrollCellMinutes(const QString& cell) {
    const QString t = cell.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('F')))
        return std::nullopt;
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?$"));
    const auto m = time.match(QString(t).replace(QLatin1Char(','), QLatin1Char(':')));
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt();
    const int mm = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (h > 23 || mm > 59)
        return -1;
    const int minutes = h * 60 + mm;
    if (minutes >= kLongestDay)   // the afternoon would end at or past midnight
        return -1;
    return minutes;
}

QList<QPair<QTime, QTime>> payrollDayTimes(int minutes) {
    if (minutes > 4 * 60)
        return {{QTime(8, 0), QTime(12, 0)}, {QTime(13, 0), QTime(13, 0).addSecs((minutes - 4 * 60) * 60)}};
    return {{QTime(8, 0), QTime(8, 0).addSecs(minutes * 60)}};
}

namespace {

bool skipped(const QString& line) {
    return line.contains(QLatin1String("DENOMINAZIONE")) || CsvCol(line, QLatin1Char(';'), 1) == QLatin1String("1");
}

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

PayrollPlan planPayroll(const QStringList& lines, const QHash<QString, qint64>& operatorByCode,
                        const PayrollDefaults& defaults) {
    PayrollPlan plan;
    QMap<QString, bool> missing;   // sorted, no repeats
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || skipped(line))
            continue;
        const QString code = CsvCol(line, QLatin1Char(';'), 4);
        if (!operatorByCode.contains(code))
            missing.insert(code + QLatin1Char(';') + CsvCol(line, QLatin1Char(';'), 5), true);
    }
    if (!missing.isEmpty()) {
        QStringList codes;
        for (auto it = missing.cbegin(); it != missing.cend(); ++it)
            codes << it.key().section(QLatin1Char(';'), 0, 0) + QLatin1Char('\t') +
                         it.key().section(QLatin1Char(';'), 1);
        plan.missingCodes = codes;
        plan.error = QStringLiteral("Ci sono dei codici ESTERNI MANCANTI.\r\n\r\n") + codes.join(QStringLiteral("\r\n")) +
                     QStringLiteral("\r\nBisogna inserirli negli operatori prima effettuare l'importazione.");
        return plan;
    }
    QString lastCode;
    bool haveLast = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.trimmed().isEmpty() || skipped(line))
            continue;
        const QString code = CsvCol(line, QLatin1Char(';'), 4);
        if ((haveLast && code == lastCode) || CsvCol(line, QLatin1Char(';'), 11) != QLatin1String("HH Ord."))
            continue;
        const QString name = CsvCol(line, QLatin1Char(';'), 5);
        const QDate month = fileMonth(CsvCol(line, QLatin1Char(';'), 10));
        if (!month.isValid()) {
            plan.rows.clear();
            plan.error = QStringLiteral("Riga %1 (%2): la data \"%3\" non si legge. Nessuna ora importata.")
                             .arg(n + 1)
                             .arg(name, CsvCol(line, QLatin1Char(';'), 10));
            return plan;
        }
        ++plan.operators;
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QString cell = CsvCol(line, QLatin1Char(';'), 11 + d);
            const std::optional<int> minutes = payrollCellMinutes(cell);
            if (!minutes)
                continue;
            if (*minutes < 0) {
                plan.rows.clear();
                plan.error = QStringLiteral("Riga %1 (%2), giorno %3: le ore \"%4\" non si leggono o superano la "
                                            "mezzanotte. Nessuna ora importata.")
                                 .arg(n + 1)
                                 .arg(name)
                                 .arg(d)
                                 .arg(cell.trimmed());
                return plan;
            }
            for (const auto& [in, out] : payrollDayTimes(*minutes)) {
                HoursRow r;
                r.aziendaCheEsegue = r.azienda = defaults.azienda;
                r.operatore = operatorByCode.value(code);
                r.data = month.addDays(d - 1);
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
    }
    return plan;
}

QStringList readPayrollFile(const QString& path, QString* error) {
    QStringList lines;
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = sheet::kMissing;
            return {};
        }
        lines = decodeOutsideText(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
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
    const PayrollPlan plan = planPayroll(lines, operatorsByCode(), PayrollDefaults::fromInstallation());
    if (!plan.error.isEmpty()) {
        out.message = plan.error;
        return out;
    }
    // The rows already present, read once for the file's days.
    QList<HoursRow> fresh;
    if (!plan.rows.isEmpty()) {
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
            present.insert(key);
            fresh << r;
        }
    }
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
