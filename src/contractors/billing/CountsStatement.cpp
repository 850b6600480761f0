// The counts statement of the TERZISTI tab: built from the filters as text
// (code constants, every value bound), one raw row per source row; its
// exclusions, its temporary id lists, the selection list and the run.
#include "CountsStatement.h"
#include "CountsRawColumns.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/IdLists.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <algorithm>

namespace orv::contractors::billing {

namespace {

using namespace grezze;

// How each source is read: its table's columns, as code constants.
struct Sorgente {
    // Besides naming the source, this picks the marker that escludiRighe looks for and the special
    // cases of condizioni: the null check of Terzisti and the text document number of Articoli.
    Fonte fonte;
    QString link;           // the billing link: NULL while open
    QString azCheColumn;    // the invoicing company's column
    QString azDoveColumn;   // the worked-for company's column (empty: none, found in memory)
};

// The select list of a source: its expressions named as the raw columns
// (CountsRawColumns.h) in their order.
QString colonne(const QStringList& exprs, const QString& table) {
    // The order here must follow the enum Col exactly, because the rows are read by position. The
    // array's size catches a name too many at compile time, but not a name too few or two names
    // swapped.
    static const char* const nomi[kColonneGrezze] = {"FONTE", "ID", "AZ_CHE", "AZ_DOVE", "TIPO", "LUOGHI", "APZ",
                                                     "GIORNO", "ISTANTE", "FINE", "ORE", "SUPERFICIE", "QTA_ORE",
                                                     "QTA_LAV", "QTA_TRAT", "QTA_EV", "UM_RIGA", "TERZISTA", "LINK",
                                                     "ALIVA_RIGA", "OPERATORE"};
    // The two lists are read in the row when they are short, as blobs only
    // when long (data/ListColumns.h): their long texts follow the raw
    // columns, so that these keep their places.
    QStringList out, longs;
    // Each source must pass exactly kColonneGrezze expressions. A shorter list still compiles,
    // since value(i) gives an empty text past the end, and leaves a column with no expression
    // before its AS.
    for (int i = 0; i < kColonneGrezze; ++i) {
        const QString name = QLatin1String(nomi[i]);
        if (i == cLuoghi || i == cApz) {
            const db::TableList list = db::tableList(table, exprs.value(i));
            out << db::shortListPart(list, name);
            longs << db::longListPart(list, name);
        } else {
            out << exprs.value(i) + QStringLiteral(" AS ") + name;
        }
    }
    return (out + longs).join(QStringLiteral(", "));
}

// The casts matter also when one source runs alone: no other branch of the union is then there to
// give the column its type.
const QString kNullNum = QStringLiteral("cast(null as integer)");
const QString kNullData = QStringLiteral("cast(null as date)");
const QString kNullIstante = QStringLiteral("cast(null as timestamp)");
QString nullTesto(int n) { return QStringLiteral("cast(null as varchar(%1))").arg(n); }
// A bare text literal is a fixed-length CHAR, and the sources' names differ in length. The varchar
// cast keeps a shorter name from being padded with blanks in the union. A name must fit in 16
// characters; the longest now, TRATTAMENTI, has 11.
QString fonteTesto(Fonte f) { return QStringLiteral("cast('%1' as varchar(16))").arg(centroDiCosto(f)); }

// The common conditions of a source (after the account and the period).
// The companies' kind and the rows' companies, work type and operator
// being the account's own are checked on the rows read (rigaValida), as is
// the worked-for company of an item, which only the farms tell.
QString condizioni(const Sorgente& s, const ConteggiFiltri& f, const QList<qint64>& idsAziDove, QVariantMap& binds) {
    // The marker comes first and begins with AND, so the caller's text must already hold a WHERE
    // with at least one condition. Each source calls this function once, which gives the single
    // marker per source that escludiRighe requires.
    QString w = marcatore(s.fonte);
    const QString& che = s.azCheColumn;
    // Several sources may insert the same bind name. That is harmless because they all take the
    // value from the same filter, so the map keeps one entry for all of them.
    if (f.aziendaChe) {
        w += QStringLiteral(" AND ") + che + QStringLiteral(" = :AZ_CHE");
        binds.insert(QStringLiteral("AZ_CHE"), *f.aziendaChe);
    } else if (s.fonte == Fonte::Terzisti) {
        // With no invoicing company chosen, contractors' work that is charged to nobody must still
        // stay out. When a company is chosen, the equality above already drops the null ones.
        w += QStringLiteral(" AND a.AZIENDA_DA_ADDEBITARE IS NOT NULL");
    }
    // An empty list means no restriction, not "no company". A source without azDoveColumn must
    // pass an empty list, as articoli does, or the condition would have no column before IN.
    if (!idsAziDove.isEmpty()) {
        // Bound lists (a list read through GETINTEGERLIST would run the
        // procedure again for every row).
        const QString& col = s.azDoveColumn;
        QStringList in;
        for (const QString& lista : listeIn(QStringLiteral("DOVE"), idsAziDove, binds))
            in << col + QStringLiteral(" IN ") + lista;
        // The brackets are needed because AND binds tighter than OR. With 1501 ids there are two
        // pieces, (a.AZIENDA IN (:DOVE_1 ... :DOVE_1500) OR a.AZIENDA IN (:DOVE_1501)); without
        // brackets the second would bypass the account and the period.
        w += QStringLiteral(" AND (") + in.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The document number counts for closed work only: with open work a value left in nDocInterno
    // is ignored.
    if (!f.chiuse) {
        w += QStringLiteral(" AND ") + s.link + QStringLiteral(" IS NULL");
    } else {
        w += QStringLiteral(" AND ") + s.link + QStringLiteral(" IS NOT NULL");
        if (f.nDocInterno) {
            // The items compare their document number as text, the other sources as a number. Both
            // can be in one statement, so the value goes under two names: document 42 is bound as
            // "42" in NDOC_TXT and as 42 in NDOC.
            if (s.fonte == Fonte::Articoli) {
                w += QStringLiteral(" AND ") + s.link + QStringLiteral(" = :NDOC_TXT");
                binds.insert(QStringLiteral("NDOC_TXT"), QString::number(*f.nDocInterno));
            } else {
                w += QStringLiteral(" AND ") + s.link + QStringLiteral(" = :NDOC");
                binds.insert(QStringLiteral("NDOC"), *f.nDocInterno);
            }
        }
    }
    return w;
}

// The work sources read their rows alone: the companies, work types and
// operators they name are matched in memory (rigaValida).
QString operatori(const ConteggiFiltri& f, const QList<qint64>& dove, QVariantMap& binds) {
    // The table must have the alias a in every source: condizioni writes these column names as
    // they are, and the exclusions of escludiRighe use a.ID.
    const Sorgente s{Fonte::Operatori, QStringLiteral("a.NDOC_INT_TER"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"),
                     QStringLiteral("a.AZIENDA")};
    QString q = QStringLiteral("SELECT ") +
                colonne({fonteTesto(s.fonte), QStringLiteral("a.ID"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"),
                         QStringLiteral("a.AZIENDA"), QStringLiteral("a.TIPOLAVO"), QStringLiteral("a.LUOGHI_IDS"),
                         QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("a.DATA"), kNullIstante,
                         QStringLiteral("a.DATA_FINE_LAVORO"), QStringLiteral("a.ORE_GIORNO_ALL_TOT_S"),
                         QStringLiteral("a.SUPERFICIE"), QStringLiteral("a.QUANTITA"), kNullNum, kNullNum, kNullNum, nullTesto(8),
                         kNullNum, QStringLiteral("cast(a.NDOC_INT_TER as varchar(50))"), kNullNum,
                         QStringLiteral("a.OPERATORE")}, QStringLiteral("ORE_OPERATORI"));
    q += QStringLiteral(" FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    // A row with a null TIPOLAVO drops out here too, since NULL NOT IN (...) is not true in SQL.
    q += QStringLiteral(" AND a.TIPOLAVO NOT IN (950, 951, 952)");
    return q;
}

QString terzisti(const ConteggiFiltri& f, const QList<qint64>& dove, QVariantMap& binds) {
    // The invoicing company here is the one the work is charged through, not the one that did it.
    // The latter, AZIENDA_CHE_ESEGUE, goes to the TERZISTA column, which the other sources leave
    // null.
    const Sorgente s{Fonte::Terzisti, QStringLiteral("a.NDOC_INT_TER"), QStringLiteral("a.AZIENDA_DA_ADDEBITARE"),
                     QStringLiteral("a.AZIENDA")};
    QString q = QStringLiteral("SELECT ") +
                colonne({fonteTesto(s.fonte), QStringLiteral("a.ID"), QStringLiteral("a.AZIENDA_DA_ADDEBITARE"),
                         QStringLiteral("a.AZIENDA"), QStringLiteral("a.TIPOLAVO"), QStringLiteral("a.LUOGHI_IDS"),
                         QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("a.DATA_LAVORAZIONE"), kNullIstante,
                         QStringLiteral("a.DATA_FINE"), QStringLiteral("a.ORE_GIORNO_ALL_TOT_S"), kNullNum, kNullNum,
                         QStringLiteral("a.QUANTITA"), kNullNum, kNullNum, QStringLiteral("a.UM"),
                         QStringLiteral("a.AZIENDA_CHE_ESEGUE"), QStringLiteral("cast(a.NDOC_INT_TER as varchar(50))"),
                         kNullNum, kNullNum}, QStringLiteral("LAVORAZIONI"));
    q += QStringLiteral(" FROM LAVORAZIONI a WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_LAVORAZIONE >= :DA_DATA"
                        " AND a.DATA_LAVORAZIONE <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    return q;
}

QString trattamenti(const ConteggiFiltri& f, const QList<qint64>& dove, QVariantMap& binds) {
    // Treatments have no work type, plots or hours. Their quantity column QTA_TRAT carries
    // PREZZO_TOTALE, and the unit column carries FITO_FERTI, so both must be read according to the
    // row's source.
    const Sorgente s{Fonte::Trattamenti, QStringLiteral("a.NDOC_INT_TER"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"),
                     QStringLiteral("a.AZIENDA_ID")};
    QString q = QStringLiteral("SELECT ") +
                colonne({fonteTesto(s.fonte), QStringLiteral("a.ID"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"),
                         QStringLiteral("a.AZIENDA_ID"), kNullNum, QStringLiteral("a.LUOGHI_IDS"), nullTesto(480),
                         QStringLiteral("a.DATA"), kNullIstante, kNullData, nullTesto(16), kNullNum, kNullNum, kNullNum,
                         QStringLiteral("a.PREZZO_TOTALE"), kNullNum, QStringLiteral("a.FITO_FERTI"), kNullNum,
                         QStringLiteral("cast(a.NDOC_INT_TER as varchar(50))"), QStringLiteral("a.ALIVA"), kNullNum}, QStringLiteral("TRATTAMENTI"));
    q += QStringLiteral(" FROM TRATTAMENTI a WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA");
    q += condizioni(s, f, dove, binds);
    return q;
}

// The items unloaded through the app. The worked-for company is the
// company of the place's farm (the first farm when a place has several, so
// that no unload counts twice), found in memory from one reading of the
// farms (Poderi); the invoicing company is the app user's.
QString articoli(const ConteggiFiltri& f, QVariantMap& binds) {
    // The link is selected without a cast, unlike the numeric links of the other sources, which
    // are cast to varchar(50) so that LINK is text throughout the union.
    const Sorgente s{Fonte::Articoli, QStringLiteral("a.NUMERO_DOC_INTERNO"), QStringLiteral("ut.AZIENDA"), QString()};
    QString q = QStringLiteral("SELECT ") +
                colonne({fonteTesto(s.fonte), QStringLiteral("a.ID"), QStringLiteral("ut.AZIENDA"), kNullNum,
                         QStringLiteral("ar.ID"), QStringLiteral("cast(lu.ID as varchar(20))"),
                         QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("cast(a.DATA_EVENTO as date)"),
                         QStringLiteral("a.DATA_EVENTO"), kNullData, nullTesto(16), kNullNum, kNullNum, kNullNum, kNullNum,
                         QStringLiteral("a.QUANTITA"), nullTesto(8), kNullNum, QStringLiteral("a.NUMERO_DOC_INTERNO"),
                         kNullNum, kNullNum}, QStringLiteral("EVENTO"));
    // The joins are inner: an event whose article or place is not found in the same account, or
    // whose user is not found, gives no row.
    q += QStringLiteral(" FROM EVENTO a"
                        " JOIN ARTICOLI ar ON ar.ID = a.ARTICOLO AND ar.ACCOUNT = a.ACCOUNT"
                        " JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT"
                        " JOIN UTENTE ut ON ut.ID = a.UTENTE"
                        " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_EVENTO >= :DA_DATA AND a.DATA_EVENTO < :A_DATA_DOPO");
    // DATA_EVENTO has a time of day, so "up to the last day" is written as "before the day after".
    // With a period ending on 31 January the limit is < 1 February, which keeps an unload of 31
    // January at 18:30; <= 31 January would stop at midnight.
    binds.insert(QStringLiteral("A_DATA_DOPO"), f.aData.addDays(1));
    q += condizioni(s, f, {}, binds);
    q += QStringLiteral(" AND a.TIPO_LAVORAZIONE = 122 AND a.ARTICOLO IS NOT NULL AND a.DATA_ELIMINAZIONE IS NULL");
    return q;
}

} // namespace

// These texts are also quoted inside the SQL, used in bind names, and written in the selection
// entries that fonteDa reads back. A new one must have no apostrophe, no bar and no blanks.
QString centroDiCosto(Fonte f) {
    switch (f) {
    case Fonte::Operatori: return QStringLiteral("OPERATORI");
    case Fonte::Terzisti: return QStringLiteral("TERZISTI");
    case Fonte::Trattamenti: return QStringLiteral("TRATTAMENTI");
    case Fonte::Articoli: return QStringLiteral("ARTICOLI");
    }
    return {};
}

// Blanks around the text are ignored but case counts: " TERZISTI " is found, "terzisti" is not.
// The loop needs the values of Fonte to run from 0 to kFonti - 1 without gaps.
std::optional<Fonte> fonteDa(const QString& cdc) {
    for (int i = 0; i < kFonti; ++i)
        if (centroDiCosto(static_cast<Fonte>(i)) == cdc.trimmed())
            return static_cast<Fonte>(i);
    return std::nullopt;
}

// The source's name inside the condition makes each marker distinct, so one source's exclusions
// can be placed without touching another's. The blanks at both ends are part of the text searched
// for.
QString marcatore(Fonte f) {
    const QString c = centroDiCosto(f);
    return QStringLiteral(" AND '") + c + QStringLiteral("' = '") + c + QStringLiteral("' ");
}

// The switch for Trattamenti is called prodotti in the filters.
bool ConteggiFiltri::fonteAttiva(Fonte f) const {
    switch (f) {
    case Fonte::Operatori: return operatori;
    case Fonte::Terzisti: return terzisti;
    case Fonte::Trattamenti: return prodotti;
    case Fonte::Articoli: return articoli;
    }
    return false;
}

bool ConteggiFiltri::qualcheFonte() const { return operatori || terzisti || prodotti || articoli; }


// All the sources write into one bind map, so a name used by two of them must stand for the same
// value.
CountsStatement costruisciConteggi(const ConteggiFiltri& f, const QList<qint64>& idsAziDove) {
    CountsStatement s;
    if (!f.qualcheFonte())
        return s;
    s.perGiorno = f.perGiorno;
    s.chiuse = f.chiuse;
    s.aziendeDove = idsAziDove;
    s.binds.insert(QStringLiteral("DA_DATA"), f.daData);
    s.binds.insert(QStringLiteral("A_DATA"), f.aData);
    const QList<qint64>& dove = idsAziDove;
    QStringList parts;
    // The order of these blocks is the order of the sources in the text.
    if (f.operatori)
        parts << operatori(f, dove, s.binds);
    if (f.terzisti)
        parts << terzisti(f, dove, s.binds);
    if (f.prodotti)
        parts << trattamenti(f, dove, s.binds);
    if (f.articoli)
        parts << articoli(f, s.binds);
    // One row per source row: the sources never share a line (each names
    // its own cost centre); the lines are made from the rows in memory.
    s.sql = parts.join(QStringLiteral(" UNION ALL "));
    return s;
}

// For prefisso "DOVE" and ids 7 and 9 it gives one text, "(:DOVE_1, :DOVE_2)", and binds DOVE_1 =
// 7 and DOVE_2 = 9. No ids give no pieces, so callers must handle the empty list themselves, as an
// empty IN () is not valid SQL.
QStringList listeIn(const QString& prefisso, const QList<qint64>& ids, QVariantMap& binds) {
    QStringList out;
    for (int da = 0; da < ids.size(); da += kMaxValoriIn) {
        QStringList nomi;
        const int fino = std::min<int>(da + kMaxValoriIn, int(ids.size()));
        for (int k = da; k < fino; ++k) {
            // The number runs over the whole list, not within the piece: the second piece starts
            // at _1501 and cannot overwrite the values of the first.
            const QString nome = QStringLiteral("%1_%2").arg(prefisso).arg(k + 1);
            nomi << QLatin1Char(':') + nome;
            binds.insert(nome, ids[k]);
        }
        out << QLatin1Char('(') + nomi.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out;
}

namespace {

// A list name no other statement of this program uses.
QString nomeLista(Fonte f) { return db::newIdListName(QStringLiteral("ESCL_") + centroDiCosto(f)); }

} // namespace

CountsStatement escludiRighe(const CountsStatement& s, const QMap<Fonte, QList<qint64>>& esclusi, int maxValoriIn) {
    // The limit can be lowered but not raised: -1 or 0 gives 1500, 10 gives 10, 5000 gives 1500.
    // Past 1500, listeIn would return more than one piece.
    const int limite = maxValoriIn > 0 ? std::min(maxValoriIn, kMaxValoriIn) : kMaxValoriIn;
    // Works on a copy, so the built statement keeps its markers and can take another selection
    // later.
    CountsStatement r = s;
    for (auto it = esclusi.constBegin(); it != esclusi.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString mark = marcatore(it.key());
        // No marker means the source is switched off, and its ids are ignored. A marker already
        // replaced is gone too, so a second call on the result adds nothing for that source.
        if (r.sql.count(mark) != 1)
            continue;
        const QString cdc = centroDiCosto(it.key());
        QString cond;
        if (it.value().size() <= limite) {
            // value(0) is the whole list, because the size is within one piece. The source's name
            // in the prefix keeps the ids of two sources apart in the binds.
            cond = QStringLiteral(" AND a.ID NOT IN ") + listeIn(QStringLiteral("ESCL_") + cdc, it.value(), r.binds).value(0);
        } else {
            // (A list read through GETINTEGERLIST would run the procedure
            // again for every row the statement looks at.)
            const QString nome = nomeLista(it.key());
            const QString param = QStringLiteral("LISTA_") + cdc;
            // The lists must be in the temporary table before the statement runs. With no rows
            // under this name NOT EXISTS holds for every row, and the lines left out would come
            // back without any error.
            r.liste.insert(nome, it.value());
            r.binds.insert(param, nome);
            cond = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ID_LISTA_TMP escl WHERE escl.LISTA = :%1"
                                  " AND escl.ID = a.ID)")
                       .arg(param);
        }
        r.sql.replace(mark, cond + QStringLiteral(" "));
    }
    return r;
}

ListeTemporanee::ListeTemporanee(const CountsStatement& s) {
    // If this throws, the object was never built and its destructor does not run, so m_nomi is
    // filled only after the write.
    scrivi(s.liste);
    m_nomi = s.liste.keys();
}

ListeTemporanee::~ListeTemporanee() {
    if (m_nomi.isEmpty())
        return;
    // An exception leaving a destructor would end the program, so a failed delete is swallowed.
    try {
        cancella(m_nomi);
    } catch (...) {
        // Left for the next write of the same name, or gone with the
        // connection.
    }
}

void ListeTemporanee::scrivi(const QMap<QString, QList<qint64>>& liste) {
    if (liste.isEmpty())
        return;
    // One unit covers all the lists, since the statement needs them together.
    runInUnit([&] {
        for (auto it = liste.constBegin(); it != liste.constEnd(); ++it)
            db::writeIdList(DBData::instance().main(), it.key(), it.value());
    });
}

void ListeTemporanee::cancella(const QStringList& nomi) {
    if (nomi.isEmpty())
        return;
    runInUnit([&] {
        for (const QString& n : nomi)
            db::deleteIdList(DBData::instance().main(), n);
    });
}

// The two "nothing" results differ: an empty map means no line was left out and the print goes on,
// while nullopt means the selection was refused and the caller must stop.
std::optional<QMap<Fonte, QList<qint64>>> esclusiPerStampa(const QStringList& sl, Prompter& p) {
    bool ok = true;
    QMap<Fonte, QList<qint64>> esclusi = esclusiDaSelezione(sl, &ok);
    if (!ok) {
        p.message(kSelezioneNonValida, Prompter::Kind::Error);
        return std::nullopt;
    }
    return esclusi;
}

// For example "TERZISTI|12,15|0|" is a line of two source rows left out. The flag is the third
// part, where esclusiDaSelezione looks for it.
QString voceSelezione(const QString& cdc, const QString& ids, bool selezionata) {
    return cdc + QStringLiteral("|") + ids + QStringLiteral("|") + (selezionata ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral("|");
}

// "12, 15,," gives 12 and 15, and an empty text gives an empty list, not nullopt. "12;15" and "1
// 2" are refused.
std::optional<QList<qint64>> idsControllati(const QString& ids) {
    QList<qint64> out;
    for (const QString& part : ids.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        // Checked before the conversion because toLongLong would accept a sign, such as "-3" or
        // "+3".
        for (QChar c : t)
            if (!c.isDigit())
                return std::nullopt;
        const qint64 id = t.toLongLong(&ok);
        // Reached by digits that make no qint64, such as a number too large for it.
        if (!ok)
            return std::nullopt;
        out << id;
    }
    return out;
}

QMap<Fonte, QList<qint64>> esclusiDaSelezione(const QStringList& sl, bool* ok) {
    QMap<Fonte, QList<qint64>> out;
    if (ok)
        *ok = true;
    for (const QString& e : sl) {
        const QStringList p = e.split(QLatin1Char('|'));
        // Entries that are selected or have fewer than three parts are skipped before their ids
        // are checked, so only a line left out can make the selection refused.
        if (p.size() < 3 || p[2] != QLatin1String("0"))
            continue;
        const auto f = fonteDa(p[0]);
        const auto ids = idsControllati(p[1]);
        // One bad entry refuses the whole selection: going on with the rest would bring back a
        // line the user had left out.
        if (!f || !ids) {
            if (ok)
                *ok = false;
            return {};
        }
        // Lines of the same source add up: "TERZISTI|12,15|0|" and "TERZISTI|20|0|" give 12, 15,
        // 20. An entry with no ids leaves an empty list, which escludiRighe skips.
        out[*f] += *ids;
    }
    return out;
}

// ---- ConteggiTER -----------------------------------------------------------------

ConteggiTER::ConteggiTER(Prompter* prompter, DBData* data) : m_prompter(prompter), m_data(data) {
    const QDate today = Clock::today();
    filtri.daData = QDate(today.year(), today.month(), 1);
    // The last day comes from the first of the next month less one day, so it is right for every
    // month length: from 1 February 2024 to 1 March, then back to 29 February.
    filtri.aData = filtri.daData.addMonths(1).addDays(-1);
}

ConteggiTER::~ConteggiTER() = default;

Prompter& ConteggiTER::prompter() const { return m_prompter ? *m_prompter : Prompter::instance(); }

// Must be called after a change of the company filters and before eseguiEGetTextConteggi, which
// uses the stored ids and does not work them out again. With multiAz on, the combo's company is
// ignored.
QString ConteggiTER::load_IDS_AzDove() {
    m_idsAziDove.clear();
    if (filtri.multiAz) {
        m_idsAziDove = filtri.multiAzIds;
        if (m_idsAziDove.isEmpty())
            prompter().message(QStringLiteral("Hai attivato MULTIAZIENDA, ma non hai selezionato nessuna Azienda."));
    } else if (filtri.aziendaDove) {
        m_idsAziDove << *filtri.aziendaDove;
    }
    return land::joinIds(m_idsAziDove);
}

QString ConteggiTER::eseguiEGetTextConteggi(const QString& modo) {
    // Returns before anything is touched, so the statement and lines of the previous run stay.
    if (!filtri.qualcheFonte()) {
        prompter().message(QStringLiteral("Nessuna Costo Selezionato"), Prompter::Kind::Warning);
        return {};
    }
    m_last = costruisciConteggi(filtri, m_idsAziDove);
    // From here m_last is already the new statement, while righe() still holds the lines of the
    // last run.
    if (modo == QLatin1String("GET TEXT"))
        return m_last.sql;
    // Reset before the read, so that if leggiConteggi throws there are no old lines left to pass
    // for the result of the new filters.
    m_eseguito = false;
    m_righe.clear();
    // The statement runs with its markers in place, so the lines include those the user may later
    // leave out.
    m_righe = leggiConteggi(m_last, filtri.vista, m_data);
    m_eseguito = true;
    return {};
}

Decimal ConteggiTER::totaleImporto() const {
    Decimal t;
    for (const ConteggioRiga& r : m_righe)
        t += r.importo;
    return t;
}

} // namespace orv::contractors::billing
