/*
 * Reads the operators and equipment in force on a day as cards, and keeps in memory which of them
 * are in a team or set aside for use. The queries fill the card lists, setResources hands them to
 * the board, and each box is then worked out from those lists and the stored ids by pick. Card
 * mode works on named teams, one of them open at a time, while table mode has two id lists of its
 * own; neither changes the other.
 */
#include "TeamBoardLogic.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "toolkit/sql/ListHelpers.h"

#include <algorithm>

namespace orv::workforce::ops {

namespace {

using land::SqlText;

// Relies on the column order shared by both queries: id, name, surname, picture format, company,
// type. A changed SELECT must keep these six positions.
QList<BoardCard> readCards(SqlText& s) {
    QList<BoardCard> out;
    QSqlQuery q = s.run();
    while (q.next()) {
        BoardCard c;
        c.id = q.value(0).toLongLong();
        c.nome = q.value(1).toString().trimmed();
        c.cognome = q.value(2).toString().trimmed();
        c.formato = q.value(3).toString().trimmed();
        c.azienda = q.value(4).toLongLong();
        c.tipo = q.value(5).toString().trimmed();
        out << c;
    }
    return out;
}

// The order of a box: the surname (operators) or the name (equipment), then
// the card's name, which carries the id in four digits.
void sortCards(QList<BoardCard>& cards, bool operators) {
    // Equal names, ignoring case, fall back to the id, so the order is the same on each call.
    // Comparing numbers gives the order of the four-digit names: 7 before 12, as "0007" before
    // "0012".
    std::stable_sort(cards.begin(), cards.end(), [operators](const BoardCard& a, const BoardCard& b) {
        const QString ka = operators ? a.cognome : a.nome, kb = operators ? b.cognome : b.nome;
        const int c = ka.compare(kb, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.id < b.id;
    });
}

} // namespace

// A missing end date means still employed, and an end date equal to today still counts. The NULL
// column stands in for the equipment type, so that readCards finds its sixth column.
QList<BoardCard> boardOperators(const QDate& today) {
    SqlText s;
    s << QStringLiteral(
             "SELECT a.ID, UPPER(SUBSTRING(a.NOME FROM 1 FOR 15)), UPPER(SUBSTRING(a.COGNOME FROM 1 FOR 15)), "
             "a.FORMATO_FILE, a.AZIENDA, CAST(NULL AS VARCHAR(1)) FROM OPERATORI a WHERE a.ACCOUNT = ")
      << s.bind(accountUtente()) << QStringLiteral(" AND (a.DATA_FINE_RAPPORTO IS NULL OR a.DATA_FINE_RAPPORTO >= ")
      << s.bind(today) << QStringLiteral(") ORDER BY a.COGNOME, a.NOME, a.ID");
    return readCards(s);
}

// The description goes into nome and the model into cognome, which lets equipment share the card
// type and the reader with the operators.
QList<BoardCard> boardEquipment(const QDate& today) {
    SqlText s;
    s << QStringLiteral(
             "SELECT a.ID, UPPER(SUBSTRING(a.DESCRIZIONE FROM 1 FOR 15)), UPPER(SUBSTRING(a.MODELLO FROM 1 FOR 15)), "
             "a.FORMATO_FILE, a.AZIENDA, a.TIPO_ATTREZZATURA FROM ATTREZZATURE a WHERE a.ACCOUNT = ")
      << s.bind(accountUtente()) << QStringLiteral(" AND (a.DATA_VENDITA IS NULL OR a.DATA_VENDITA >= ")
      << s.bind(today) << QStringLiteral(") ORDER BY a.DESCRIZIONE, a.ID");
    return readCards(s);
}

// The busy count takes distinct trimmed values, so the same value on three works of the day counts
// once. With 12 operators in force and 5 distinct values, 7 are available.
BoardCounters boardCounters(const QDate& day) {
    BoardCounters c;
    DBData& d = DBData::instance();
    const QVariantMap binds{{QStringLiteral("A"), accountUtente()}, {QStringLiteral("D"), day}};
    c.totali = d.scalar(DbRole::Main,
                        QStringLiteral("SELECT COUNT(ID) FROM OPERATORI WHERE ACCOUNT = :A "
                                       "AND (DATA_FINE_RAPPORTO >= :D OR DATA_FINE_RAPPORTO IS NULL)"),
                        binds)
                   .toInt();
    c.occupati = d.scalar(DbRole::Main,
                          QStringLiteral("SELECT COUNT(DISTINCT TRIM(OPERATORE_IDS)) FROM LAVORAZIONI_PROG "
                                         "WHERE ACCOUNT = :A AND DATA_ESEC_PREVISTA = :D"),
                          binds)
                     .toInt();
    c.disponibili = c.totali - c.occupati;
    return c;
}

// " squadra 1 " becomes "SQUADRA_1". Applying it again changes nothing, so callers may pass a
// typed name or one already kept by the board.
QString boardTeamName(const QString& typed) {
    return typed.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString boardTeamFromChoice(const QString& risultato) {
    if (risultato.trimmed().isEmpty())
        return {};
    // Takes everything after the first semicolon, so "-1;squadra 1" gives "SQUADRA_1" and further
    // semicolons stay in the name. Text without a semicolon gives an empty name.
    return boardTeamName(risultato.section(QLatin1Char(';'), 1));
}

QStringList plannedTeamNames() {
    QStringList out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT r.NOME_SQUADRA FROM LAVORAZIONI_PROG r WHERE r.ACCOUNT = :A "
                       "ORDER BY r.NOME_SQUADRA"),
        {{QStringLiteral("A"), accountUtente()}});
    while (q.next()) {
        const QString n = boardTeamName(q.value(0).toString());
        // DISTINCT is not enough: "Squadra 1" and "SQUADRA_1" are two values in the table but one
        // name once normalised.
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

QStringList boardTeamChoices(const QStringList& windowTeams, const QStringList& planned) {
    QStringList out = windowTeams;
    for (const QString& n : planned)
        if (!out.contains(n))
            out << n;
    return out;
}

QString boardCardDefaultPicture(bool operators, const QString& tipo) {
    if (operators)
        return QStringLiteral("Galleria/Operatori/Operatore.png");
    return tipo.trimmed().compare(QLatin1String("TRATTORE"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("IconeProgramma/110_V.png")
               : QStringLiteral("IconeProgramma/103_V.png");
}

// The open team is checked before the double click, so neither gesture moves a card without one.
// In a box 200 wide, a card 80 wide crosses when released at 121 (201 > 200) but not at 120.
bool boardCardCrosses(const QString& prefix, int left, int width, int boxWidth, bool doubleClick, bool teamOpen) {
    if (!teamOpen)
        return false;
    if (doubleClick)
        return true;
    if (prefix == QLatin1String("OP") || prefix == QLatin1String("AT"))
        return left + width > boxWidth;
    if (prefix == QLatin1String("SQ") || prefix == QLatin1String("AS"))
        return left < 0;
    return false;
}

// Replaces the cards only. Ids already in a team or in use stay stored, and one without a card in
// the new lists is simply not shown.
void TeamBoard::setResources(const QList<BoardCard>& operators, const QList<BoardCard>& equipment) {
    m_operators = operators;
    m_equipment = equipment;
}

void TeamBoard::openTeam(const QString& name) {
    const QString n = boardTeamName(name);
    if (n.isEmpty())
        return;
    // Reopening a team keeps its members. m_order is kept beside the map because QMap sorts by
    // key, while teams are listed in the order they were made.
    if (!m_teams.contains(n)) {
        m_teams.insert(n, {});
        m_order << n;
    }
    m_open = n;
}

bool TeamBoard::moveAcross(const QString& prefix, qint64 id) {
    if (m_open.isEmpty())
        return false;
    // m_open is set only after its team is in the map, so this lookup finds an existing entry.
    QList<qint64>& team = m_teams[m_open];
    auto inAnyTeam = [this](qint64 op) {
        for (const QList<qint64>& t : std::as_const(m_teams))
            if (t.contains(op))
                return true;
        return false;
    };
    auto known = [](const QList<BoardCard>& cards, qint64 i) {
        return std::any_of(cards.begin(), cards.end(), [i](const BoardCard& c) { return c.id == i; });
    };
    // An operator may be in one team at a time: membership is checked over all the window's teams,
    // not just the open one. Removal below touches the open team alone.
    if (prefix == QLatin1String("OP")) {
        if (!known(m_operators, id) || inAnyTeam(id))
            return false;
        team << id;
        return true;
    }
    if (prefix == QLatin1String("SQ"))
        return team.removeAll(id) > 0;
    // The equipment to use is a single list for all teams, although a team must be open to change
    // it.
    if (prefix == QLatin1String("AT")) {
        if (!known(m_equipment, id) || m_toUse.contains(id))
            return false;
        m_toUse << id;
        return true;
    }
    if (prefix == QLatin1String("AS"))
        return m_toUse.removeAll(id) > 0;
    return false;
}

// keep chooses the side: true returns the cards whose id is listed, false the others. Available
// and chosen boxes therefore split the same cards without overlap. The order comes from sortCards,
// not from the ids.
QList<BoardCard> TeamBoard::pick(const QList<BoardCard>& from, const QList<qint64>& ids, bool keep,
                                 bool operators) const {
    QList<BoardCard> out;
    for (const BoardCard& c : from)
        if (ids.contains(c.id) == keep)
            out << c;
    sortCards(out, operators);
    return out;
}

QList<BoardCard> TeamBoard::availableOperators() const {
    QList<qint64> busy;
    for (const QList<qint64>& t : m_teams)
        busy << t;
    return pick(m_operators, busy, false, true);
}

// value returns an empty list for an unknown name, so asking for a team does not create it.
QList<BoardCard> TeamBoard::team(const QString& name) const {
    return pick(m_operators, m_teams.value(boardTeamName(name)), true, true);
}

QList<BoardCard> TeamBoard::availableEquipment() const { return pick(m_equipment, m_toUse, false, false); }
QList<BoardCard> TeamBoard::equipmentToUse() const { return pick(m_equipment, m_toUse, true, false); }

QString TeamBoard::summary(const QDate& day) const {
    if (m_order.isEmpty())
        return {};
    QStringList out{QStringLiteral("COMPOSIZIONE SQUADRE"), QString()};
    for (const QString& name : m_order) {
        out << name + QStringLiteral("     ") + day.toString(QStringLiteral("dd.MM.yyyy"));
        const QList<BoardCard> members = team(name);
        if (members.isEmpty())
            out << QStringLiteral("- nessun operatore");
        for (const BoardCard& c : members)
            out << QStringLiteral("- ") + c.cognome + QLatin1Char(' ') + c.nome;
        out << QString();
    }
    // Equipment is written once after the teams, since it belongs to no single one.
    out << QStringLiteral("Attrezzatura");
    const QList<BoardCard> eq = equipmentToUse();
    if (eq.isEmpty())
        out << QStringLiteral("- nessuna attrezzatura");
    for (const BoardCard& c : eq)
        out << QStringLiteral("- ") + c.nome + (c.cognome.isEmpty() ? QString() : QLatin1Char(' ') + c.cognome);
    return out.join(QLatin1Char('\n'));
}

// An empty selection is refused with a message; ids already in the list are skipped, so no id is
// stored twice.
QString TeamBoard::addToTeam(const QList<qint64>& checked) {
    if (checked.isEmpty())
        return QString::fromUtf8(kBoardNoOperator);
    for (qint64 id : checked)
        if (!m_tableTeam.contains(id))
            m_tableTeam << id;
    return {};
}

QString TeamBoard::removeFromTeam(const QList<qint64>& checked) {
    if (checked.isEmpty())
        return QString::fromUtf8(kBoardNoOperator);
    for (qint64 id : checked)
        m_tableTeam.removeAll(id);
    return {};
}

QString TeamBoard::addEquipment(const QList<qint64>& checked) {
    if (checked.isEmpty())
        return QString::fromUtf8(kBoardNoEquipmentToAdd);
    for (qint64 id : checked)
        if (!m_tableToUse.contains(id))
            m_tableToUse << id;
    return {};
}

// Ids that are not in the list are passed over without a message; only an empty selection is
// refused.
QString TeamBoard::removeEquipment(const QList<qint64>& checked) {
    if (checked.isEmpty())
        return QString::fromUtf8(kBoardNoEquipmentToRemove);
    for (qint64 id : checked)
        m_tableToUse.removeAll(id);
    return {};
}

QList<BoardCard> TeamBoard::tableAvailableOperators() const { return pick(m_operators, m_tableTeam, false, true); }
QList<BoardCard> TeamBoard::tableTeam() const { return pick(m_operators, m_tableTeam, true, true); }
QList<BoardCard> TeamBoard::tableAvailableEquipment() const { return pick(m_equipment, m_tableToUse, false, false); }
QList<BoardCard> TeamBoard::tableEquipmentToUse() const { return pick(m_equipment, m_tableToUse, true, false); }

} // namespace orv::workforce::ops
