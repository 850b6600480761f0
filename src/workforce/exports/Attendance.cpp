/*
 * Turns a selection of worked hours into one month's attendance file, in a horizontal layout with
 * a column per day or a vertical one with a line per day. An export first checks that the period
 * stays within one month, then reads hours, registry rows and absences from the database, and lays
 * them out as semicolon-separated lines written to the temporary folder. The layout step works on
 * the loaded input alone and reads no database. It relies on the rows arriving grouped by
 * operator, with one entry per day, which the loading query's order and the merging of rows
 * provide. The selection helpers at the top also supply the subtitle and the SQL condition for the
 * kind of hours.
 */
#include "Attendance.h"

#include "workforce/records/WorkRules.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"

#include <QFile>
#include <QMap>

namespace orv::workforce {

// ---- Print selection ------------------------------------------------------------

QString kindCaption(HoursKind k) {
    // The unfiltered kind yields an empty caption, and the subtitle then leaves that part out.
    switch (k) {
    case HoursKind::Worked: return QStringLiteral("ORE LAVORATE");
    case HoursKind::WageFund: return QStringLiteral("CASSA INTEGRAZIONE");
    case HoursKind::Sickness: return QStringLiteral("MALATTIA");
    case HoursKind::Holidays: return QStringLiteral("FERIE");
    case HoursKind::All: break;
    }
    return {};
}

// Builds the line from left to right, each part followed by the same gap. An id of zero or less
// means no filter, so its name is skipped even if one is set; the period is always written.
QString HoursSelection::subtitle() const {
    const QString gap = QStringLiteral("    ");
    QString s;
    if (aziendaChe > 0)
        s += QStringLiteral("AZ.CHE  ") + aziendaCheName + gap;
    if (aziendaDove > 0)
        s += QStringLiteral("  AZ.DOVE  ") + aziendaDoveName + gap;
    s += dtos(from) + QStringLiteral(" -->  ") + dtos(to) + gap;
    if (operatore > 0)
        s += operatoreName + gap;
    if (!tipoLavoCaption.isEmpty())
        s += tipoLavoCaption + gap;
    if (luogo > 0)
        s += luogoName + gap;
    return s;
}

// The text refers to the hours table as "a", so the calling query must use that alias. The bind is
// added only together with its placeholder, which keeps the map and the SQL in step.
QString HoursSelection::kindCondition(QVariantMap& binds) const {
    QString sql;
    switch (kind) {
    case HoursKind::Worked:
        // Worked hours are defined by exclusion: any type other than the three absence types 950,
        // 951 and 952 counts.
        sql = QStringLiteral(" AND NOT (a.TIPOLAVO = 950 OR a.TIPOLAVO = 951 OR a.TIPOLAVO = 952)");
        break;
    case HoursKind::WageFund: sql = QStringLiteral(" AND a.TIPOLAVO = 950"); break;
    case HoursKind::Sickness: sql = QStringLiteral(" AND a.TIPOLAVO = 951"); break;
    case HoursKind::Holidays: sql = QStringLiteral(" AND a.TIPOLAVO = 952"); break;
    case HoursKind::All: break;
    }
    // A single work type narrows only the open or the worked kind. With sickness chosen, for
    // instance, a type of 3 would demand both 951 and 3 on the same row and match nothing, so it
    // is ignored.
    if (tipoLavo > 0 && (kind == HoursKind::All || kind == HoursKind::Worked)) {
        sql += QStringLiteral(" AND a.TIPOLAVO = :SEL_TIPOLAVO");
        binds.insert(QStringLiteral("SEL_TIPOLAVO"), tipoLavo);
    }
    return sql;
}

HoursSelection selectionFromOperatorsTab(const QDate& from, const QDate& to, qint64 aziendaChe,
                                         qint64 aziendaDove, qint64 operatore, qint64 luogo, qint64 tipoLavo,
                                         const QString& tipoLavoText) {
    // The kind is not assigned here, so it keeps the default of the selection type; the work type
    // and its caption carry the choice.
    HoursSelection s;
    s.from = from;
    s.to = to;
    s.aziendaChe = aziendaChe;
    s.aziendaDove = aziendaDove;
    s.operatore = operatore;
    s.luogo = luogo;
    s.tipoLavo = tipoLavo;
    // The text is taken only with a real type, so the wording a selector shows for "no choice"
    // does not reach the subtitle.
    if (tipoLavo > 0)
        s.tipoLavoCaption = tipoLavoText;
    return s;
}

HoursSelection selectionFromRegister(const RegisterFilter& f) {
    // The register has one company field whose meaning depends on a flag: it lands either in the
    // employing company or in the one where the work was done, and the other keeps its default.
    HoursSelection s;
    s.from = f.from;
    s.to = f.to;
    (f.aziendaDipendente ? s.aziendaChe : s.aziendaDove) = f.azienda;
    s.operatore = f.operatore;
    s.luogo = f.luogo;
    s.kind = f.kind;
    // A work type makes sense only within worked hours; for the other kinds it is dropped so that
    // a leftover choice does not filter.
    s.tipoLavo = f.kind == HoursKind::Worked ? f.tipoLavo : 0;
    s.tipoLavoCaption = kindCaption(f.kind);
    return s;
}

// ---- Attendance file -------------------------------------------------------------

AttendanceMode AttendanceMode::fromText(const QString& mode) {
    // The mode is recognised by case-sensitive words inside the text, so changing the wording of
    // the choices changes what is exported. A text without a known completion keeps the default
    // one.
    AttendanceMode m;
    m.vertical = mode.contains(QLatin1String("VERTICALE"));
    if (mode.contains(QLatin1String("COMPLETA")) && mode.contains(QLatin1String("TUTTO")))
        m.completion = Completion::Everything;
    else if (mode.contains(QLatin1String("COMPLETA")) && mode.contains(QLatin1String("EXT PERM")))
        m.completion = Completion::ExtraAndPermits;
    return m;
}

namespace {

// Italian names, whatever the system's locale.
const char* const kDayShort[] = {"lun", "mar", "mer", "gio", "ven", "sab", "dom"};
// Indexed by month minus one, so the order is fixed; used for the file name.
const char* const kMonthShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                   "lug", "ago", "set", "ott", "nov", "dic"};

// Qt numbers the weekdays from 1 for Monday to 7 for Sunday, hence the minus one. The weekly
// contract hours use the same indexing.
QString dayShort(const QDate& d) { return QString::fromLatin1(kDayShort[d.dayOfWeek() - 1]); }

// A day's value: "hh:nn", or empty for none.
QString dayValue(int minutes) {
    // Zero gives an empty cell instead of "00:00", so days without a value stay blank in the grid.
    if (minutes <= 0)
        return {};
    // Both parts are padded to two digits: 450 minutes become "07:30".
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The values index the day arrays, the totals and the row texts, and the last one is their size.
// The codes below must keep the same order; the printed order is chosen separately by the writer.
enum Kind { CONTR, LAVOR, ORDIN, STRAO, FERIE, PERME, CASSA, MALAT, kKinds };
const char* const kCodes[] = {"CONTR", "LAVOR", "ORDIN", "STRAO", "FERIE", "PERME", "CASSA", "MALAT"};
QString code(int k) { return QString::fromLatin1(kCodes[k]); }

// The state of one operator's block while his days are written.
class OperatorBlock {
public:
    // Takes the operator's absence dates, which are empty sets when he has none, and works out
    // from the weekly contract whether he has contract hours and on how many days of the month.
    OperatorBlock(const AttendanceOperator& op, const AttendanceInput& in, qint64 id, AttendanceMode mode,
                  const QDate& first)
        : m_op(op), m_mode(mode), m_first(first) {
        m_wageFund = in.wageFund.value(id);
        m_sickness = in.sickness.value(id);
        m_holidays = in.holidays.value(id);
        int sum = 0;
        for (int v : op.contract)
            sum += v;
        // Without any contract hours there is nothing to compare against, so no ordinary hours,
        // overtime, permits or holidays are derived for this operator.
        m_hasContract = sum > 0;
        // Counts calendar days whose weekday has contract hours. With a Monday to Friday contract,
        // a 30-day month that starts on a Monday gives 22.
        if (m_hasContract)
            for (int d = 0; d < first.daysInMonth(); ++d)
                if (op.contract[first.addDays(d).dayOfWeek() - 1] > 0)
                    ++m_contractDays;
    }

    // One day's eight values, added to the totals.
    std::array<int, kKinds> load(const QDate& day, int worked) {
        // Call it exactly once for each day, because it also advances the totals and the day
        // counters. Clocked hours and contract hours are always reported; the other values come
        // from a registered absence or, failing that, from the completion mode.
        std::array<int, kKinds> v{};
        v[LAVOR] = worked;
        v[CONTR] = m_op.contract[day.dayOfWeek() - 1];
        // An absence is worth the contract hours of that weekday, or eight hours when the contract
        // has none for it.
        const int absence = v[CONTR] > 0 ? v[CONTR] : 8 * 60;
        // The three absence checks are independent: a date present in two sets fills both columns
        // and raises both counters. Any of them blocks the completion below, so hours clocked on
        // such a day appear as worked but are not split.
        bool absent = false;
        if (m_wageFund.contains(day)) {
            ++m_wageFundDays;
            v[CASSA] = absence;
            absent = true;
        }
        if (m_sickness.contains(day)) {
            ++m_sicknessDays;
            v[MALAT] = absence;
            absent = true;
        }
        if (m_holidays.contains(day)) {
            ++m_holidayDays;
            v[FERIE] = absence;
            absent = true;
        }
        // In the clocked-only mode the ordinary, overtime and permit values stay at zero, and
        // holidays come only from registered ones.
        if (!absent && m_hasContract && m_mode.completion != Completion::OnlyClocked) {
            // Splits the worked time against the contract. With 480 contract minutes, 360 worked
            // give 360 ordinary and 120 of permit, while 540 worked give 480 ordinary and 60 of
            // overtime.
            if (v[CONTR] > 0 && worked > 0) {
                if (worked < v[CONTR]) {
                    v[ORDIN] = worked;
                    v[PERME] = v[CONTR] - worked;
                } else if (worked > v[CONTR]) {
                    v[ORDIN] = v[CONTR];
                    v[STRAO] = worked - v[CONTR];
                } else {
                    v[ORDIN] = worked;
                }
            } else if (v[CONTR] == 0 && worked > 0) {
                // On a weekday without contract hours, such as a Saturday for a Monday to Friday
                // operator, all the work is overtime.
                v[STRAO] = worked;
            } else if (m_mode.completion == Completion::Everything && v[CONTR] > 0 && worked == 0) {
                // Only the full completion fills a contract day without hours, as a holiday of the
                // contract length. It is counted with the registered holidays, so the day count
                // includes both.
                v[FERIE] = v[CONTR];
                ++m_holidayDays;
            }
        }
        for (int k = 0; k < kKinds; ++k)
            m_totals[k] += v[k];
        return v;
    }

    int total(int k) const { return m_totals[k]; }
    int contractDays() const { return m_contractDays; }
    // Raised by the writer, which knows whether the day has a row; the other counters are kept by
    // the class itself.
    int workedDays = 0;
    int holidayDays() const { return m_holidayDays; }
    int wageFundDays() const { return m_wageFundDays; }
    int sicknessDays() const { return m_sicknessDays; }

private:
    // A reference, not a copy: the operator's data must outlive the block.
    const AttendanceOperator& m_op;
    AttendanceMode m_mode;
    QDate m_first;
    QSet<QDate> m_wageFund, m_sickness, m_holidays;
    bool m_hasContract = false;
    int m_contractDays = 0, m_holidayDays = 0, m_wageFundDays = 0, m_sicknessDays = 0;
    std::array<int, kKinds> m_totals{};
};

// Lays out the lines for one input and one mode, collecting them in order. It is meant for a
// single run, since the lines are not cleared, and the input must stay alive meanwhile. Whatever
// day the input's month holds, the layout starts from the 1st.
class Writer {
public:
    Writer(const AttendanceInput& in, AttendanceMode mode)
        : m_in(in), m_mode(mode), m_first(in.month.year(), in.month.month(), 1) {}

    QStringList run() {
        // No days means no lines at all, not even the heading and legend.
        if (m_in.days.isEmpty())
            return {};
        if (!m_mode.vertical)
            horizontalHead();
        int i = 0;
        bool firstOperator = true;
        while (i < m_in.days.size()) {
            // A block covers a run of consecutive rows with the same operator, so the input must
            // come grouped. The inner loop moves the index past the run, which is also what ends
            // the outer loop.
            const qint64 id = m_in.days[i].operatore;
            // The operator's days, one per date (rows of a day are already summed).
            QMap<int, const AttendanceDay*> days;
            for (; i < m_in.days.size() && m_in.days[i].operatore == id; ++i)
                days.insert(m_in.days[i].data.day(), &m_in.days[i]);
            if (!firstOperator)
                closeGap();
            firstOperator = false;
            // The index already points past this operator's rows, so reaching the end of the list
            // marks the last block.
            operatorBlock(id, days, i >= m_in.days.size());
        }
        return m_lines;
    }

private:
    void horizontalHead() {
        m_lines << getMeseNome(m_first.month()).toUpper() + QLatin1Char(';') + QString::number(m_first.year())
                << QStringLiteral("LEGENDA") << QStringLiteral(";CONTR : Ore da Anagrafica Operatore")
                << QStringLiteral(";LAVOR : Ore Lavorate") << QStringLiteral(";ORDIN : Ore Ordinarie")
                << QStringLiteral(";STRAO : Ore Straordinarie") << QStringLiteral(";FERIE : Ferie")
                << QStringLiteral(";PERME : Permessi") << QStringLiteral(";CASSA : Cassa Integrazione")
                << QStringLiteral(";MALAT : Malattia") << QString();
        // Three leading columns (company, employee, code) come before day 1, and the operator rows
        // must start with the same three or the days shift. After the days come an empty column,
        // the code, the hours and the day count.
        QString names = QStringLiteral("AZIENDA;DIPENDENTE;;");
        QString numbers = QStringLiteral(";;;");
        for (int d = 1; d <= m_first.daysInMonth(); ++d) {
            names += dayShort(m_first.addDays(d - 1)).toUpper() + QLatin1Char(';');
            numbers += QString::number(d) + QLatin1Char(';');
        }
        names += QStringLiteral(";TOTALI;h;gg lav");
        m_lines << names << numbers << QString();
    }

    // Between two operators: the horizontal layout leaves two empty lines;
    // the vertical block pads itself.
    void closeGap() {
        if (!m_mode.vertical)
            m_lines << QString() << QString();
    }

    void verticalTitle(const AttendanceOperator& op) {
        QString title = QStringLiteral("ORE GIORNO TOTALI OPERATORE ");
        if (m_mode.completion == Completion::OnlyClocked)
            title += QStringLiteral(" - SOLO LE ORE TIMBRATE (Lavorate, Ferie e Cassa)");
        else if (m_mode.completion == Completion::ExtraAndPermits)
            title += QStringLiteral(" - CON COMPLETAMENTO AUTOMATICO DI STRAORDINARIE E PERMESSI ");
        else
            title += QStringLiteral(" - CON COMPLETAMENTO AUTOMATICO DI TUTTI I DATI MANCANTI ");
        title += QStringLiteral("   - ") + getMeseNome(m_first.month()).toUpper() + QStringLiteral("  ") +
                 QString::number(m_first.year());
        m_lines << title << QString() << QStringLiteral("AZIENDA ") + op.company << op.name.toUpper() << QString()
                << QStringLiteral(";Tipo Ope:;") + op.type.toUpper() << QStringLiteral(";Livello:;") + op.level
                << QStringLiteral(";Assunto:;") + op.hired << QStringLiteral(";Scad. Cont:;") + op.contractEnd
                << QString() << QStringLiteral("GIORNO;ORE TOT;ORDIN.;STRAO.;PERM.;FERIE;CASSA;MALAT.;NOTE")
                << QString();
    }

    // Builds one operator's part of the file. The vertical layout adds a line as each day is
    // computed; the horizontal one extends eight row texts side by side and adds them only when
    // the month is complete.
    void operatorBlock(qint64 id, const QMap<int, const AttendanceDay*>& days, bool last) {
        const AttendanceOperator op = m_in.operators.value(id);
        OperatorBlock block(op, m_in, id, m_mode, m_first);
        // Where this block begins, needed to pad the vertical one to a fixed height.
        const int blockStart = int(m_lines.size());
        std::array<QString, kKinds> rows;
        if (m_mode.vertical) {
            verticalTitle(op);
        } else {
            // Each text opens with three cells, the third being the code. The registry details
            // share the second column with the name, one per row, so they take no lines of their
            // own.
            rows[CONTR] = op.company + QLatin1Char(';') + op.name.toUpper() + QStringLiteral(";CONTR;");
            rows[LAVOR] = QLatin1Char(';') + op.type.toUpper() + QStringLiteral(";LAVOR;");
            rows[ORDIN] = QStringLiteral(";Livello:    ") + op.level + QStringLiteral(";ORDIN;");
            rows[STRAO] = QStringLiteral(";Assunto:    ") + op.hired + QStringLiteral(";STRAO;");
            rows[PERME] = QStringLiteral(";Scad. Cont: ") + op.contractEnd + QStringLiteral(";PERME;");
            rows[FERIE] = QStringLiteral(";;FERIE;");
            rows[CASSA] = QStringLiteral(";;CASSA;");
            rows[MALAT] = QStringLiteral(";;MALAT;");
        }
        // Runs over every day of the month, not only those with rows: days without hours still
        // need their cell or line, and may carry an absence or a completed value.
        for (int d = 1; d <= m_first.daysInMonth(); ++d) {
            const QDate day = m_first.addDays(d - 1);
            const AttendanceDay* row = days.value(d, nullptr);
            const int worked = row ? row->minutes : 0;
            if (row)
                ++block.workedDays;
            const auto v = block.load(day, worked);
            if (m_mode.vertical) {
                QString line = day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") + dayShort(day) +
                               QLatin1Char(';');
                // This order must match the column titles written by the vertical title, which
                // puts permits before holidays, unlike the enumeration. Contract hours are not
                // shown in this layout.
                for (int k : {LAVOR, ORDIN, STRAO, PERME, FERIE, CASSA, MALAT})
                    line += dayValue(v[k]) + QLatin1Char(';');
                line += (row ? row->note : QString()) + QLatin1Char(';');
                m_lines << line;
            } else {
                for (int k = 0; k < kKinds; ++k)
                    rows[k] += dayValue(v[k]) + QLatin1Char(';');
            }
        }
        if (m_mode.vertical) {
            QString totals = QStringLiteral("ORE TOTALI;");
            for (int k : {LAVOR, ORDIN, STRAO, PERME, FERIE, CASSA, MALAT})
                totals += hoursText(block.total(k)) + QLatin1Char(';');
            m_lines << QString() << totals;
            // The last block ends with three empty lines and is not padded, as nothing follows it.
            if (last) {
                m_lines << QString() << QString() << QString();
            } else {
                m_lines << QString() << QString();
                // Pads the block to 50 lines so that each operator starts at a multiple of 50. A
                // 31-day month has 12 title lines, 31 days, 2 lines for the totals and 2 empty
                // ones, 47 in all, so 3 are added; a 28-day month needs 6.
                while (m_lines.size() - blockStart < 50)
                    m_lines << QString();
            }
            return;
        }
        // The leading semicolon leaves the empty column that the heading has between the last day
        // and the totals.
        auto close = [&](int k) { return QLatin1Char(';') + code(k) + QLatin1Char(';') + hoursText(block.total(k)); };
        // Only the rows with a meaningful number of days get the extra last cell: contract,
        // worked, holidays, wage fund and sickness.
        rows[CONTR] += close(CONTR) + QLatin1Char(';') + QString::number(block.contractDays());
        rows[LAVOR] += close(LAVOR) + QLatin1Char(';') + QString::number(block.workedDays);
        rows[ORDIN] += close(ORDIN);
        rows[STRAO] += close(STRAO);
        rows[PERME] += close(PERME);
        rows[FERIE] += close(FERIE) + QLatin1Char(';') + QString::number(block.holidayDays());
        rows[CASSA] += close(CASSA) + QLatin1Char(';') + QString::number(block.wageFundDays());
        rows[MALAT] += close(MALAT) + QLatin1Char(';') + QString::number(block.sicknessDays());
        m_lines << rows[CONTR] << rows[LAVOR] << QString() << rows[ORDIN] << rows[STRAO] << rows[PERME]
                << rows[FERIE] << rows[CASSA] << rows[MALAT];
    }

    const AttendanceInput& m_in;
    AttendanceMode m_mode;
    QDate m_first;
    QStringList m_lines;
};

} // namespace

QStringList attendanceLines(const AttendanceInput& in, AttendanceMode mode) { return Writer(in, mode).run(); }

QString attendanceFileName(const QDate& month, const QString& firstCompany, const QString& oneOperatorName,
                           AttendanceMode mode) {
    // Year first, then the Italian short month, as in "2024 mar".
    const QString monthText =
        QString::number(month.year()) + QLatin1Char(' ') + QString::fromLatin1(kMonthShort[month.month() - 1]);
    QString tag = firstCompany;
    // Without an operator name the file is marked as covering all employees; otherwise the name is
    // cut to its first ten characters to keep the file name short.
    tag += oneOperatorName.isEmpty() ? QStringLiteral(" Tutti Dip ")
                                     : QLatin1Char(' ') + oneOperatorName.left(10) + QLatin1Char(' ');
    if (mode.completion == Completion::OnlyClocked)
        tag += QStringLiteral(" Ore Timbrate ");
    else if (mode.completion == Completion::ExtraAndPermits)
        tag += QStringLiteral(" Completa Ext e Perm ");
    else
        tag += QStringLiteral(" Completa TUTTO ");
    return mode.vertical ? monthText + QLatin1Char(' ') + tag + QStringLiteral(" Vert.csv")
                         : monthText + tag + QStringLiteral(" Oriz.csv");
}

// Returns an empty text when the period can be exported, otherwise the message for the user.
QString attendanceRangeError(const HoursSelection& s) {
    if (!s.from.isValid() || !s.to.isValid())
        return QStringLiteral("Scegliere il mese da esportare: il filtro attivo non ha un periodo.");
    // The layout keys the days by their number in the month, so 3 March and 3 April would fall on
    // the same cell. The order check also refuses a reversed period.
    if (s.to < s.from || s.to.year() != s.from.year() || s.to.month() != s.from.month())
        return QStringLiteral("Il periodo da esportare deve stare in un solo mese: scegliere il mese e l'anno.");
    return {};
}

namespace {

// A missing time counts as zero minutes, so a weekday left empty in the registry is one without
// contract hours.
int minutesOfValue(const QVariant& v) { return v.isNull() ? 0 : minutesOf(v.toTime()); }

QString dateText(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Reads in three steps: the worked hours, then the registry rows, then the absences. The first
// step decides who is in the file, so an operator with only absences in the period does not
// appear.
AttendanceInput loadAttendance(const HoursSelection& s) {
    AttendanceInput in;
    in.month = s.from;
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DA"), s.from},
                      {QStringLiteral("A"), s.to}};
    QString sql = QStringLiteral(
        "SELECT a.OPERATORE, a.DATA, a.ORE_GIORNO_TOT, a.NOTE, UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE "
        "FROM ORE_OPERATORI a JOIN OPERATORI b ON a.OPERATORE = b.ID "
        "JOIN AZIENDA azche ON a.AZIENDA_CHE_ESEGUE = azche.ID "
        "WHERE a.ACCOUNT = :ACCOUNT AND b.ACCOUNT = :ACCOUNT AND azche.ACCOUNT = :ACCOUNT");
    sql += s.kindCondition(binds);
    if (s.operatore > 0) {
        sql += QStringLiteral(" AND a.OPERATORE = :OPE");
        binds.insert(QStringLiteral("OPE"), s.operatore);
    }
    // Absence types and rows without hours are left out here, since absences are read separately
    // below. The order is essential: operator and date bring together the rows to be merged, and
    // the row id fixes the sequence of their notes.
    sql += QStringLiteral(
        " AND a.DATA >= :DA AND a.DATA <= :A AND a.ORE_GIORNO_TOT > TIME '00:00'"
        " AND NOT (a.TIPOLAVO = 950 OR a.TIPOLAVO = 951 OR a.TIPOLAVO = 952)"
        " ORDER BY azche.ID, azche.NOME_BREVE, a.OPERATORE, b.COGNOME, b.NOME, a.DATA, a.ID");
    const QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, binds);
    QList<qint64> ids;
    QHash<qint64, QString> companyOf;
    for (const QVariantMap& r : rows) {
        const qint64 ope = r.value(QStringLiteral("OPERATORE")).toLongLong();
        const QDate day = r.value(QStringLiteral("DATA")).toDate();
        const int minutes = minutesOfValue(r.value(QStringLiteral("ORE_GIORNO_TOT")));
        const QString note = r.value(QStringLiteral("NOTE")).toString();
        // Rows of one operator and day (different rates, two places) make one day.
        if (!in.days.isEmpty() && in.days.last().operatore == ope && in.days.last().data == day) {
            // Comparing with the last entry is enough because of the query's order. Two rows of
            // 04:00 and 03:30 on one day become 450 minutes, with their non-empty notes joined by
            // a comma.
            in.days.last().minutes += minutes;
            if (!note.isEmpty())
                in.days.last().note += (in.days.last().note.isEmpty() ? QString() : QStringLiteral(",")) + note;
            continue;
        }
        in.days.append({ope, day, minutes, note});
        // The first row met for an operator decides the company shown in his heading.
        if (!companyOf.contains(ope)) {
            ids << ope;
            companyOf.insert(ope, r.value(QStringLiteral("NOME_AZ_CHE")).toString());
        }
    }
    // Nobody has hours, so the two remaining queries are spared.
    if (ids.isEmpty())
        return in;
    // The registry rows and absences of the operators with hours in the range,
    // in one statement each, without a list of ids of any length.
    const QVariantMap idBinds{{QStringLiteral("ACCOUNT"), accountUtente()},
                              {QStringLiteral("DA"), s.from},
                              {QStringLiteral("A"), s.to}};
    // Looks only at account and period, not at the company, place or work type of the selection,
    // so it can return more operators than needed; the loop below discards the others.
    const QString inRange = QStringLiteral(
        "(SELECT h.OPERATORE FROM ORE_OPERATORI h WHERE h.ACCOUNT = :ACCOUNT AND h.DATA >= :DA AND h.DATA <= :A)");
    const QList<QVariantMap> ops = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID, COGNOME, NOME, TIPO_OPERATORE, LIVELLO, DATA_ASS_CONTRATTO, "
                       "DATA_SCAD_ASS_CONTRATTO, LUN, MAR, MER, GIO, VEN, SAB, DOM FROM OPERATORI "
                       "WHERE ACCOUNT = :ACCOUNT AND ID IN %1")
            .arg(inRange),
        idBinds);
    for (const QVariantMap& o : ops) {
        AttendanceOperator op;
        const qint64 id = o.value(QStringLiteral("ID")).toLongLong();
        if (!companyOf.contains(id))
            continue;
        op.company = companyOf.value(id);
        op.name = (o.value(QStringLiteral("COGNOME")).toString() + QLatin1Char(' ') +
                   o.value(QStringLiteral("NOME")).toString());
        op.type = o.value(QStringLiteral("TIPO_OPERATORE")).toString();
        op.level = o.value(QStringLiteral("LIVELLO")).toString();
        op.hired = dateText(o.value(QStringLiteral("DATA_ASS_CONTRATTO")));
        op.contractEnd = dateText(o.value(QStringLiteral("DATA_SCAD_ASS_CONTRATTO")));
        int k = 0;
        // Monday first, to match the weekday index used when the contract hours are read.
        for (const char* day : {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"})
            op.contract[k++] = minutesOfValue(o.value(QLatin1String(day)));
        in.operators.insert(id, op);
    }
    const QList<QVariantMap> absences = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT OPERATORE, DATA, TIPOLAVO FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT "
                       "AND TIPOLAVO IN (950, 951, 952) AND DATA >= :DA AND DATA <= :A"),
        idBinds);
    for (const QVariantMap& a : absences) {
        const qint64 ope = a.value(QStringLiteral("OPERATORE")).toLongLong();
        // The absence query covers the whole account, so operators without selected hours are
        // skipped here too.
        if (!companyOf.contains(ope))
            continue;
        const QDate day = a.value(QStringLiteral("DATA")).toDate();
        // The query lets through just the three absence types, so whatever is neither wage fund
        // nor sickness is a holiday. Sets make a repeated row for the same day count once.
        switch (a.value(QStringLiteral("TIPOLAVO")).toInt()) {
        case kWorkTypeWageFund: in.wageFund[ope].insert(day); break;
        case kWorkTypeSickness: in.sickness[ope].insert(day); break;
        default: in.holidays[ope].insert(day); break;
        }
    }
    return in;
}

// The outcome carries either a path or a message: the path is set only after the file has been
// written, and each earlier exit leaves a text for the user.
AttendanceOutcome exportAttendance(const HoursSelection& s, AttendanceMode mode) {
    AttendanceOutcome out;
    // Checked before any reading, because the loading and the layout assume a valid period within
    // one month.
    out.message = attendanceRangeError(s);
    if (!out.message.isEmpty())
        return out;
    const AttendanceInput in = loadAttendance(s);
    if (in.days.isEmpty()) {
        out.message = QStringLiteral("Nessun record Rilevato");
        return out;
    }
    // The list is known not to be empty here, so the first row exists; its operator's company
    // gives the file its name, even when several companies are included.
    const QString company = in.operators.value(in.days.first().operatore).company;
    const QString one = s.operatore > 0 ? in.operators.value(s.operatore).name : QString();
    const QString path =
        safeJoin(tmpFolder(), safeFileName(attendanceFileName(in.month, company, one, mode), QStringLiteral("presenze.csv")));
    QString error;
    // An empty path stops the condition before any writing is tried. In that case the error text
    // is still empty, which is how the message below tells an invalid path from a failed write.
    if (path.isEmpty() || !WriteFileWhole(path, attendanceLines(in, mode), nullptr, &error)) {
        out.message = QStringLiteral("Il file delle presenze non è stato scritto: ") +
                      (error.isEmpty() ? QStringLiteral("percorso non valido") : error);
        return out;
    }
    out.path = path;
    return out;
}

} // namespace orv::workforce
