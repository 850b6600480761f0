/*
 * Drives a counts grid: it loads the lines for the current filters, tracks which are ticked, keeps
 * total and discount in step with the ticks, and supplies each cell's text, colour and icon. A
 * successful esegui fills m_righe and writes one selection entry per line into the window state,
 * which may be shared; toggleSelezione and ricalcolaImportiTER work from these two lists. Amounts
 * are kept as text in importo, scontoE and imponibile and parsed back to Decimal for arithmetic.
 * Sorting reorders m_righe alone, so an entry is found by its content, not by its row.
 */
#include "BillingTab.h"
#include "CreaFatturaTER.h"

#include "base/Clock.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"

#include <QLocale>
#include <algorithm>

namespace orv::contractors::billing {

namespace {

const char* const kMesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

QVariantMap accountBind() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

} // namespace

// The titles are indexed by the enum's value, so their order must follow Colonna exactly; a column
// added there needs its title at the same position here.
QString titoloColonna(Colonna c) {
    static const char* const t[] = {"Sel", "Ver", "Azienda CHE", "Azienda DOVE", "Mese", "Data Fine L.", "GG", "Luogo",
                                    "N.APZ", "TL", "Centro di Costo", "UM", "Q.ta - Ha", "€", "Importo", "% Iva"};
    return QString::fromUtf8(t[int(c)]);
}

// A state passed in stays owned by the caller and must outlive this object; with null a private
// one is created, so m_state can be used without checks from here on.
BillingTabLogic::BillingTabLogic(AccountingWindowState* state, Prompter* prompter, DBData* data)
    : m_state(state), m_prompter(prompter), m_data(data), m_conteggi(prompter, data) {
    if (!m_state) {
        m_ownState = std::make_unique<AccountingWindowState>();
        m_state = m_ownState.get();
    }
}

BillingTabLogic::~BillingTabLogic() = default;

Prompter& BillingTabLogic::prompter() const { return m_prompter ? *m_prompter : Prompter::instance(); }

// An invoice needs open lines, both companies named, a result that is neither empty nor split by
// day, and no reset or failed query since it was loaded.
bool BillingTabLogic::prontaPerFattura() const {
    return !filtri().chiuse && !nomeAziendaChe.isEmpty() && !nomeAziendaDove.isEmpty() && !m_righe.isEmpty() &&
           !filtri().perGiorno && !m_stale;
}

bool BillingTabLogic::documentoVisibile() const {
    return filtri().chiuse && !nomeAziendaChe.isEmpty() && !nomeAziendaDove.isEmpty();
}

// Lists the documents issued by the executing company to the worked-for one. If no customer record
// shares the worked-for company's code, the NOT EXISTS branch drops the customer condition and all
// the company's documents of the year are listed.
QList<DocumentoVoce> BillingTabLogic::documentiChiusi() const {
    QList<DocumentoVoce> out;
    if (!documentoVisibile() || !filtri().aziendaChe || !filtri().aziendaDove)
        return out;
    // The range is the current calendar year, both ends included, whatever period the filters
    // hold.
    const int year = Clock::today().year();
    QVariantMap b = accountBind();
    b.insert(QStringLiteral("DA"), QDate(year, 1, 1));
    b.insert(QStringLiteral("A"), QDate(year, 12, 31));
    b.insert(QStringLiteral("AZ"), *filtri().aziendaChe);
    b.insert(QStringLiteral("DOVE"), *filtri().aziendaDove);
    // The customer record of the worked-for company's code, when there is one.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT d.NUMERO_DOC_INTERNO, d.NR_DOC_FINALE, d.DATA_DOC FROM DOCUMENTI_GEST d"
        " WHERE d.ACCOUNT = :ACCOUNT AND d.DATA_DOC >= :DA AND d.DATA_DOC <= :A AND d.AZIENDA = :AZ"
        " AND (NOT EXISTS (SELECT 1 FROM ANACLIFOR c JOIN AZIENDA z ON z.CODICE = c.CODICE AND z.ACCOUNT = :ACCOUNT"
        " WHERE c.ACCOUNT = :ACCOUNT AND z.ID = :DOVE)"
        " OR d.CLI_FOR IN (SELECT c.ID FROM ANACLIFOR c JOIN AZIENDA z ON z.CODICE = c.CODICE AND z.ACCOUNT = :ACCOUNT"
        " WHERE c.ACCOUNT = :ACCOUNT AND z.ID = :DOVE))"
        " ORDER BY d.DATA_DOC, d.NR_DOC_FINALE");
    const DBData& db = m_data ? *m_data : DBData::instance();
    for (const QVariantMap& r : db.readRows(DbRole::Main, sql, b)) {
        // The internal number is read as text and must parse as an integer; a null or non-numeric
        // one skips the row, because the entry could not identify its document.
        bool ok = false;
        const qint64 n = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        out << DocumentoVoce{r.value(QStringLiteral("NR_DOC_FINALE")).toString().trimmed() + QStringLiteral("  (") +
                                 r.value(QStringLiteral("DATA_DOC")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                 QStringLiteral(")"),
                             n};
    }
    return out;
}

// Returns false when no cost source is chosen or the query fails, with a message in both cases. A
// query that finds no lines still counts as success and returns true.
bool BillingTabLogic::esegui() {
    aggiornaMultiAzIds();
    m_state->idsAziDove = m_conteggi.load_IDS_AzDove();
    if (!filtri().qualcheFonte()) {
        prompter().message(QStringLiteral("Nessuna Costo Selezionato"), Prompter::Kind::Warning);
        m_stale = false;
        return false;
    }
    try {
        m_conteggi.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
    } catch (const DbError& e) {
        // After a failed query the earlier lines and ticks must not pass for the new result.
        // importo is cleared before the recalculation because an empty total is what makes it
        // clear imponibile too.
        m_righe.clear();
        m_state->slConteggioCheck.clear();
        importo.clear();
        ricalcolaImportiTER();
        m_info.clear();
        m_stale = true;
        prompter().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    m_righe = m_conteggi.righe();
    // The new lines arrive in query order, so the remembered sort no longer applies; for the same
    // reason the export block set by ordina is lifted below.
    m_sort = ColumnSort{};
    m_state->slConteggioCheck.clear();
    // Every line starts ticked, so the first total is the sum of all lines; toggleSelezione later
    // adds to or subtracts from it.
    Decimal total;
    for (const ConteggioRiga& r : m_righe) {
        m_state->slConteggioCheck << voceSelezione(r.centroDiCosto, r.ids, true);
        total += r.importo;
    }
    m_info = m_righe.isEmpty() ? QStringLiteral("Nessun Movimento per il filtro selezionato.")
                               : QString::number(m_righe.size()) + QStringLiteral(" Movimenti per il filtro selezionato.");
    // The recalculation reads both importo and the ticks, so it has to come after both are filled.
    importo = ftos(total);
    ricalcolaImportiTER();
    m_stale = false;
    m_state->bloccaEsportazioni = false;
    return true;
}

// A blank filter lists all customer and own companies; otherwise the trimmed text may occur
// anywhere in the short name.
QList<AziendaVoce> BillingTabLogic::aziendeDove(const QString& filter) const {
    QVariantMap b = accountBind();
    QString sql = QStringLiteral("SELECT a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT"
                                 " AND a.TIPO_AZIENDA IN ('CLIENTE', 'PROPRIA')");
    if (!filter.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND UPPER(a.NOME_BREVE) CONTAINING :NOME");
        b.insert(QStringLiteral("NOME"), filter.trimmed().toUpper());
    }
    sql += QStringLiteral(" ORDER BY a.NOME_BREVE");
    QList<AziendaVoce> out;
    const DBData& db = m_data ? *m_data : DBData::instance();
    for (const QVariantMap& r : db.readRows(DbRole::Main, sql, b))
        out << AziendaVoce{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString(), false};
    return out;
}

// Two rows are enough to tell a single own company from several, so the query reads no more; none
// or two gives no value.
std::optional<AziendaVoce> BillingTabLogic::unicaAziendaPropria() const {
    const DBData& db = m_data ? *m_data : DBData::instance();
    const QList<QVariantMap> rows = db.readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 2 a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT"
                       " AND a.TIPO_AZIENDA = 'PROPRIA' ORDER BY a.NOME_BREVE"),
        accountBind());
    if (rows.size() != 1)
        return std::nullopt;
    return AziendaVoce{rows[0].value(QStringLiteral("ID")).toLongLong(), rows[0].value(QStringLiteral("NOME_BREVE")).toString(),
                       false};
}

// A company already listed is refused with false and keeps its tick as it was, even if unticked.
bool BillingTabLogic::aggiungiMultiAz(qint64 id, const QString& nome) {
    for (const AziendaVoce& v : multiAz)
        if (v.id == id)
            return false;
    multiAz << AziendaVoce{id, nome, true};
    aggiornaMultiAzIds();
    return true;
}

// multiAzIds is derived from the ticks and rebuilt whole. esegui calls this again before the
// query, so ticks changed directly in multiAz are picked up.
void BillingTabLogic::aggiornaMultiAzIds() {
    filtri().multiAzIds.clear();
    for (const AziendaVoce& v : multiAz)
        if (v.spuntata)
            filtri().multiAzIds << v.id;
}

// With 12 companies listed and 2 of 5 ticked in multiple mode the text is "N.Az 12 Sel. 2 di 5";
// otherwise just "N.Az 12".
QString BillingTabLogic::riepilogoAziende(int listed) const {
    QString t = QStringLiteral("N.Az ") + QString::number(listed);
    if (filtri().multiAz) {
        int ticked = 0;
        for (const AziendaVoce& v : multiAz)
            ticked += v.spuntata ? 1 : 0;
        t += QStringLiteral(" Sel. %1 di %2").arg(ticked).arg(multiAz.size());
    }
    return t;
}

// Puts the filters back to the current month and preselects the own company when there is just
// one. Loaded lines stay but are marked stale, so prontaPerFattura refuses until esegui has run.
// Either pointer may be null.
void BillingTabLogic::reset(QString* mese, QString* anno) {
    if (const auto own = unicaAziendaPropria()) {
        filtri().aziendaChe = own->id;
        nomeAziendaChe = own->nomeBreve;
    } else {
        filtri().aziendaChe.reset();
        nomeAziendaChe.clear();
    }
    filtri().aziendaDove.reset();
    nomeAziendaDove.clear();
    multiAz.clear();
    filtri().multiAz = false;
    filtri().multiAzIds.clear();
    filtri().nDocInterno.reset();
    filtri().operatori = true;
    filtri().prodotti = true;
    filtri().vista = Vista::Sintetica;
    const QDate today = Clock::today();
    filtri().daData = QDate(today.year(), today.month(), 1);
    // The day before the first of the next month gives the right month length: from 1 February
    // 2024 it goes to 1 March and back to 29 February.
    filtri().aData = filtri().daData.addMonths(1).addDays(-1);
    // Gives for example "03- MAR"; the month names count from zero, hence the minus one.
    if (mese)
        *mese = QStringLiteral("%1- %2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(QLatin1String(kMesi[today.month() - 1]));
    if (anno)
        *anno = QString::number(today.year());
    m_stale = true;
}

// Finds the line's selection entry by cost centre and ids, which stays right after a sort. The
// closing bar in the prefix keeps ids "12" from matching an entry for "123". The first match wins,
// so two lines must not share both values. Returns -1 for a row out of range or without an entry.
int BillingTabLogic::voce(int row) const {
    if (row < 0 || row >= m_righe.size())
        return -1;
    const QString prefix = m_righe[row].centroDiCosto + QStringLiteral("|") + m_righe[row].ids + QStringLiteral("|");
    const QStringList& sl = m_state->slConteggioCheck;
    for (int i = 0; i < sl.size(); ++i)
        if (sl[i].startsWith(prefix))
            return i;
    return -1;
}

bool BillingTabLogic::selezionata(int row) const {
    const int i = voce(row);
    return i >= 0 && m_state->slConteggioCheck[i].endsWith(QStringLiteral("|1|"));
}

void BillingTabLogic::toggleSelezione(int row) {
    const int i = voce(row);
    if (i < 0)
        return;
    // The old tick is read before the entry is overwritten, since it decides the sign: with a
    // total of 500, unticking a line of 120 leaves 380 and ticking it again restores 500.
    const bool was = selezionata(row);
    const ConteggioRiga& r = m_righe[row];
    m_state->slConteggioCheck[i] = voceSelezione(r.centroDiCosto, r.ids, !was);
    Decimal total = stoDecimal(importo);
    total = was ? total - r.importo : total + r.importo;
    importo = ftos(total);
    ricalcolaImportiTER();
}

const QString BillingTabLogic::kScontoCaption = QStringLiteral("% SCONTO");

// A refused figure leaves scontoPerc unchanged. The amounts are not recomputed here; they follow
// at the next ricalcolaImportiTER.
bool BillingTabLogic::setScontoPerc(const QString& typed) {
    // A negative count of decimals from the column lookup falls back to two.
    const int decimals = columnDecimals(ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("PERC_SCONTO")});
    const TakenFigure t = takeFigure(kScontoCaption, typed, decimals >= 0 ? decimals : 2, FigureKind::Percent);
    if (!t.ok()) {
        prompter().message(t.refusal, Prompter::Kind::Warning);
        return false;
    }
    // Blank input becomes exactly "0", the text ricalcolaImportiTER compares against to skip the
    // discount.
    scontoPerc = t.empty ? QStringLiteral("0") : t.text;
    return true;
}

void BillingTabLogic::ricalcolaImportiTER() {
    if (importo.isEmpty()) {
        imponibile.clear();
        return;
    }
    if (scontoPerc.trimmed() != QLatin1String("0")) {
        const Decimal total = stoDecimal(importo);
        // Discount on the whole total, 25 for 10% of 250; it stands only when no lines are loaded,
        // otherwise the sum by line replaces it.
        Decimal sconto = (stoDecimal(scontoPerc) * total / Decimal(100)).rounded(2);
        if (!m_righe.isEmpty()) {
            // The ticked lines discounted one by one, as the document made
            // from them will hold them.
            Decimal netto;
            for (int i = 0; i < m_righe.size(); ++i)
                if (selezionata(i))
                    netto += rigaScontata(m_righe[i], scontoPerc).importo;
            // Taking the discount as the difference makes imponibile equal the sum of the
            // discounted lines, with any rounding by line landing in the discount. This relies on
            // importo being the total of the ticked lines.
            sconto = total - netto;
        }
        scontoE = ftos(sconto);
        imponibile = ftos(total - sconto);
    } else {
        scontoE = QStringLiteral("0");
        imponibile = importo;
    }
}

// The click is applied to a copy, so a click on a column that cannot be sorted leaves the current
// sort untouched.
void BillingTabLogic::ordina(Colonna c) {
    ColumnSort order = m_sort;
    order.click(int(c));
    ordina(order);
}

bool BillingTabLogic::ordinabile(int column) {
    return column > int(Colonna::Ver) && column < kColonne;
}

void BillingTabLogic::ordina(const ColumnSort& order) {
    if (!ordinabile(order.column))
        return;
    m_sort = order;
    const auto c = Colonna(order.column);
    // Dates and figures are handed over as values, not as cell text: as text "10" would come
    // before "9", and "02.01.25" before "15.12.24". The remaining columns sort by what the cell
    // shows.
    order.apply(m_righe, [c](const ConteggioRiga& r) -> QVariant {
        switch (c) {
        case Colonna::DataFine: return r.dataFineLavoro;
        case Colonna::GG: return r.nGiorniLav;
        case Colonna::Prezzo: return QVariant::fromValue(r.prezzo);
        case Colonna::Importo: return QVariant::fromValue(r.importo);
        case Colonna::Iva: return QVariant::fromValue(r.aliva);
        case Colonna::Qta: return QVariant::fromValue(r.qtaCent);
        default: return testoDi(c, r);
        }
    });
    // Exports stay blocked until esegui succeeds again and brings back the query's order.
    m_state->bloccaEsportazioni = true;
}

bool BillingTabLogic::esportazioneConsentita() {
    if (m_state->bloccaEsportazioni) {
        prompter().message(QStringLiteral("E' stato modificato l'ordine della Tabella.\r\n"
                                          "Esportazione possibile dopo aver Riattivato la query."));
        return false;
    }
    return true;
}

// Matches by substring, the first hit deciding; no value leaves the choice of colour to the
// caller.
std::optional<QColor> BillingTabLogic::coloreProvenienza(const QString& cdc) {
    if (cdc.contains(QLatin1String("OPERA")))
        return QColor(Qt::white);
    if (cdc.contains(QLatin1String("TRATTA")))
        return QColor(QStringLiteral("#FF4500"));
    if (cdc.contains(QLatin1String("ARTIC")))
        return QColor(QStringLiteral("#00FF7F"));
    if (cdc.contains(QLatin1String("TERZI")))
        return QColor(QStringLiteral("#7FFFD4"));
    return std::nullopt;
}

QString BillingTabLogic::testoCella(Colonna c, int row) const { return testoDi(c, m_righe[row]); }

// Also supplies the sort key for the plain text columns in ordina, so changing a text here can
// change their order. Sel and Ver are empty because icona represents them.
QString testoDi(Colonna c, const ConteggioRiga& r) {
    switch (c) {
    case Colonna::Sel:
    case Colonna::Ver: return {};
    case Colonna::AziendaChe: return r.nomeAzChe;
    case Colonna::AziendaDove: return r.nomeAzDove;
    case Colonna::Mese: return r.annoMese;
    case Colonna::DataFine: return r.dataFineLavoro.toString(QStringLiteral("dd.MM.yy"));
    case Colonna::GG: return QString::number(r.nGiorniLav);
    case Colonna::Luogo: return r.nomeLuogo;
    case Colonna::NApz: return r.nApz;
    case Colonna::TL: return r.manMec;
    case Colonna::CentroDiCosto: return r.descrizione;
    case Colonna::UM: return r.um;
    // As the document's line will show it: hours "h:mm", any other quantity
    // in Italian form ("32", "1,50").
    case Colonna::Qta: return testoQuantita(r);
    case Colonna::Prezzo: return r.prezzo.toItalian(2);
    case Colonna::Importo: return r.importo.toItalian(2);
    case Colonna::Iva: return r.aliva.toItalian(2, false);
    }
    return {};
}

// The row must be a valid index into m_righe. Red marks an unticked line in the company, cost
// centre and amount columns, and a zero amount or quantity even when ticked.
QColor BillingTabLogic::coloreTesto(Colonna c, int row) const {
    const ConteggioRiga& r = m_righe[row];
    const QColor red(QStringLiteral("#FF0000"));
    const bool sel = selezionata(row);
    // The unit is matched by substring and the first hit wins; without a match the callers use
    // white.
    const auto byUm = [&]() -> std::optional<QColor> {
        if (r.um.contains(QLatin1String("ORA")))
            return QColor(QStringLiteral("#00FFFF"));
        if (r.um.contains(QLatin1String("NON VAL")) || r.um.contains(QLatin1String("<>")))
            return red;
        if (r.um.contains(QLatin1String("HA")))
            return QColor(QStringLiteral("#00FF00"));
        if (r.um.contains(QLatin1String("QLI")))
            return QColor(QStringLiteral("#FFFF00"));
        if (r.um.contains(QLatin1String("NR")))
            return QColor(QStringLiteral("#FF69B4"));
        return std::nullopt;
    };
    switch (c) {
    case Colonna::AziendaChe:
    case Colonna::AziendaDove: {
        if (!sel)
            return red;
        // The company's own colour applies only if it is set, is not the default window text
        // colour and can be parsed; otherwise the cell falls back to white.
        const QString name = c == Colonna::AziendaChe ? r.coloreAzChe : r.coloreAzDove;
        if (!name.isEmpty() && name != QLatin1String("clWindowText")) {
            const QColor col = QColor::fromString(name);
            if (col.isValid())
                return col;
        }
        return Qt::white;
    }
    case Colonna::CentroDiCosto:
        if (!sel)
            return red;
        if (r.descrizione.contains(QLatin1String("FITO")))
            return QColor(QStringLiteral("#FF4500"));
        if (r.descrizione.contains(QLatin1String("FERTI")))
            return QColor(QStringLiteral("#ADFF2F"));
        if (r.centroDiCosto.contains(QLatin1String("ARTIC")))
            return QColor(QStringLiteral("#00FF7F"));
        if (r.centroDiCosto.contains(QLatin1String("TERZI")))
            return QColor(QStringLiteral("#7FFFD4"));
        return Qt::white;
    case Colonna::GG: return r.nGiorniLav < 2 ? QColor(QStringLiteral("#00FF00")) : red;
    case Colonna::Importo:
        if (!sel || r.importo.isZero())
            return red;
        return Qt::white;
    case Colonna::Qta:
        if (r.qtaCent.isZero())
            return red;
        return byUm().value_or(QColor(Qt::white));
    case Colonna::UM:
    case Colonna::Prezzo: return byUm().value_or(QColor(Qt::white));
    case Colonna::NApz: {
        // "3 di 3" is green and "2 di 3" yellow; the two parts are compared as text, and anything
        // not in this form stays white.
        const QStringList p = r.nApz.split(QStringLiteral(" di "));
        if (p.size() == 2)
            return p[0].trimmed() == p[1].trimmed() ? QColor(QStringLiteral("#00FF00")) : QColor(QStringLiteral("#FFFF00"));
        return Qt::white;
    }
    default: return Qt::white;
    }
}

// Ver has an icon only on operator lines whose unit contains "HA", chosen by the same limit of two
// days that colours the GG column; -1 means no icon.
int BillingTabLogic::icona(Colonna c, int row) const {
    const ConteggioRiga& r = m_righe[row];
    if (c == Colonna::Ver && r.centroDiCosto.contains(QLatin1String("OPERA")) && r.um.contains(QLatin1String("HA")))
        return r.nGiorniLav < 2 ? 13 : 12;
    if (c == Colonna::Sel)
        return selezionata(row) ? 1 : 10;
    return -1;
}

} // namespace orv::contractors::billing
