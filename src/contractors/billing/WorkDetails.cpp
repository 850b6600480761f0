/*
 * Builds the text shown when a line of the counts grid is opened, and decides what a double click
 * on that grid does. dettagliConteggio turns the line's IDS into record ids and, by its cost
 * centre, hands them to trattamenti, articoli or lavori, which read the records of the current
 * account and append coloured lines to one Righe. The result is a plain list of RigaDettaglio,
 * with no widget involved, so the content can be checked apart from the window. finestraDettagli
 * then renders such a list into an InfoDialog and mostraDettagli runs that dialog. Line breaks and
 * tabs inside the texts are part of the layout: the rendering step splits on the former and its
 * tab stops place the columns.
 */
#include "WorkDetails.h"

#include "base/Clock.h"
#include "base/LineMoney.h"
#include "contractors/IdList.h"
#include "data/ShownFigure.h"
#include "toolkit/grids/ListDef.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/window/OwnGround.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace orv::contractors::billing {

namespace {

// Also used inside a single RigaDettaglio: one entry may hold several shown lines, which
// finestraDettagli splits again while keeping the entry's colour and weight.
const QString kBr = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");
using namespace colori;

// The growing output that the section builders share. Order of calls is order on screen, and a
// blank line is an entry with empty text rather than a break added to its neighbour.
class Righe {
public:
    void add(const QString& t, const QColor& c, bool bold = false) { out << RigaDettaglio{t, c, bold}; }
    void vuota() { out << RigaDettaglio{QString(), kBianco, false}; }
    QList<RigaDettaglio> out;
};

// A name cut to n characters and right-padded with "." to width.
QString nome(const QString& s, int n, int width) { return s.left(n).leftJustified(width, QLatin1Char('.')); }
// A number's text left-padded with "." to width.
QString numero(const QString& s, int width) { return s.rightJustified(width, QLatin1Char('.')); }

// Null and blank both come out as an empty string, so callers test isEmpty() alone. The trimming
// also matters for grouping: keys and names that differ just by outer spaces fall together.
QString testo(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// A figure the detail computes with: one past what the program computes with
// refuses the detail, naming it, never read as 0.
Decimal dec(const QVariant& v, const QString& what) { return db::figureFor(v, what); }
// A quantity the detail only shows: whole, an empty one as 0.
QString qtaText(const QVariant& v) { return v.isNull() ? quantityText(Decimal()) : quantityShown(v); }


// The source rows of the line: statement text from code with the bound ids.
QList<QVariantMap> leggi(const QString& select, const QString& alias, const QList<qint64>& ids,
                         const QString& order) {
    // The statements passed in already carry their WHERE on :ACCOUNT, so the id condition is
    // appended after it and the sort comes last. The select, alias and order are joined into the
    // text as they stand and must be fixed text from code; the ids go through Where. A new caller
    // has to keep the :ACCOUNT condition, since nothing is added here to limit the rows to the
    // account.
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Where w;
    w.inIds(alias + QStringLiteral(".ID"), ids);
    const QString sql = select + w.sql(binds) + QStringLiteral(" ORDER BY ") + order;
    return DBData::instance().readRows(DbRole::Main, sql, binds);
}

// The plots of some places with their cultivated surface; active: not sold
// and already active today.
struct Appezzamento {
    qint64 id = 0;
    qint64 luogo = 0;
    QString nome;
    Decimal superficie;
    bool attivo = true;
};

// The plots of a set of places, read once and then asked about for each work row. Sums and names
// are worked out in memory, so the loop over the rows runs no further plot queries. An id that was
// not loaded yields a default plot: no name and no surface.
class Terreni {
public:
    // Takes the union of the places of all rows. Plots that are not active are read too and merely
    // flagged, because an old work row may name one and still needs its name and surface. The day
    // limits differ: with today 10 May, a plot sold on 10 May is already inactive, while one
    // activated on 10 May is already active.
    explicit Terreni(const QSet<qint64>& luoghi) {
        // With no places there is nothing to look up, so the query is skipped and the object stays
        // empty; the methods below still work on it.
        if (luoghi.isEmpty())
            return;
        QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("OGGI"), Clock::today()}};
        Where w;
        w.inIds(QStringLiteral("p.LUOGO"), QList<qint64>(luoghi.begin(), luoghi.end()));
        const QList<QVariantMap> rows = DBData::instance().readRows(
            DbRole::Main,
            QStringLiteral("SELECT p.ID, p.LUOGO, p.NOME, p.SUPERFICIE_VITATA, "
                           "CASE WHEN (p.DATA_VENDITA IS NULL OR p.DATA_VENDITA > :OGGI) AND "
                           "(p.DATA_ATTIVAZIONE IS NULL OR p.DATA_ATTIVAZIONE <= :OGGI) THEN 1 ELSE 0 END AS ATTIVO "
                           "FROM APPEZZAMENTO p WHERE p.ACCOUNT = :ACCOUNT") +
                w.sql(binds) + QStringLiteral(" ORDER BY p.NOME, p.ID"),
            binds);
        for (const QVariantMap& r : rows) {
            // The plot's name goes into the description of the figure, so a refusal tells the user
            // which plot to correct. Since this runs before any row is looked at, one such surface
            // refuses the whole detail, even where the row declares a surface of its own.
            Appezzamento a{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("LUOGO")).toLongLong(),
                           testo(r.value(QStringLiteral("NOME"))),
                           dec(r.value(QStringLiteral("SUPERFICIE_VITATA")),
                               QStringLiteral("«Superficie vitata» dell'appezzamento ") + testo(r.value(QStringLiteral("NOME")))),
                           r.value(QStringLiteral("ATTIVO")).toInt() == 1};
            m_plots.insert(a.id, a);
        }
    }

    // Hectares of the active plots of the places.
    Decimal haLuogo(const QList<qint64>& luoghi) const {
        // Inactive plots are left out here but not in haLavorati, so the worked hectares can
        // exceed those of the place when a row names a plot that has since been sold.
        Decimal s;
        for (const Appezzamento& a : m_plots)
            if (a.attivo && luoghi.contains(a.luogo))
                s = s + a.superficie;
        return ha(s);
    }
    // Hectares of the plots worked by a row (declared surface first).
    Decimal haLavorati(const QList<qint64>& plots, const Decimal& dichiarata) const {
        // A declared surface above zero wins outright and the plots are not consulted; zero or
        // less falls back to the sum of the plots. Both are divided by 10000: declared 25000 gives
        // 2.5, and with nothing declared two plots of 6000 and 9000 give 1.5.
        if (dichiarata > Decimal())
            return ha(dichiarata);
        Decimal s;
        for (qint64 id : plots)
            s = s + m_plots.value(id).superficie;
        return ha(s);
    }
    // "TUTTI APZ" when the row's plots cover the active plots of its
    // places, else the names of its plots, each followed by a return.
    QString nomeApz(const QList<qint64>& plots, const QList<qint64>& luoghi) const {
        // Starts false for a row without plots, so an empty list gives an empty text and not
        // "TUTTI APZ". One active plot missing from the row is enough to fall back to names: where
        // a place has active plots A and B, a row with A gives "A" and a return, a row with both
        // gives "TUTTI APZ". The text also serves lavori as sort and grouping key.
        bool tutti = !plots.isEmpty();
        for (const Appezzamento& a : m_plots)
            if (a.attivo && luoghi.contains(a.luogo) && !plots.contains(a.id))
                tutti = false;
        if (tutti)
            return QStringLiteral("TUTTI APZ");
        QString out;
        for (qint64 id : plots)
            out += m_plots.value(id).nome + QLatin1Char('\r');
        return out;
    }

private:
    static Decimal ha(const Decimal& mq) { return mq / Decimal(10000); }
    QMap<qint64, Appezzamento> m_plots;
};

// Gathers the equipment ids of all rows into one set first, so a single query serves the whole
// detail and repeated ids are asked for once. The column must hold id lists; with no id at all the
// query is skipped.
QHash<qint64, QString> nomiAttrezzature(const QList<QVariantMap>& rows, const QString& column) {
    QSet<qint64> ids;
    for (const QVariantMap& r : rows)
        for (qint64 id : idsOfList(testo(r.value(column))))
            ids.insert(id);
    QHash<qint64, QString> out;
    if (ids.isEmpty())
        return out;
    for (const QVariantMap& r :
         leggi(QStringLiteral("SELECT t.ID, t.DESCRIZIONE FROM ATTREZZATURE t WHERE t.ACCOUNT = :ACCOUNT"),
               QStringLiteral("t"), QList<qint64>(ids.begin(), ids.end()), QStringLiteral("t.ID")))
        out.insert(r.value(QStringLiteral("ID")).toLongLong(), testo(r.value(QStringLiteral("DESCRIZIONE"))));
    return out;
}

// Ids without a loaded name are left out. The separator starts a new line and indents it by two
// tabs, so the second and later names line up under the first, which the caller indents the same
// way.
QString nomeAtr(const QHash<qint64, QString>& nomi, const QString& ids) {
    QStringList out;
    for (qint64 id : idsOfList(ids))
        if (nomi.contains(id))
            out << nomi.value(id);
    return out.join(QStringLiteral("\r") + kTab + kTab + QStringLiteral(" - "));
}

// ---- Treatment products ----

void trattamenti(Righe& r, const QList<qint64>& ids) {
    // The left join keeps treatments whose type is not found; they get an empty type name and are
    // still listed.
    const QList<QVariantMap> rows = leggi(
        QStringLiteral("SELECT a.ID, a.DATA, a.TP_T_RAGGRUPPAMENTO, a.NOME, a.FITO_FERTI, a.NOME_PRODOTTO, "
                       "a.NOME_OPERATORE, a.NOME_LUOGHI, a.QTA_TOT, a.PREZZO_TOTALE, t.NOME AS NOME_TIPO "
                       "FROM TRATTAMENTI a LEFT JOIN TIPO_TRATTAMENTO t ON t.ID = a.TIPO_TRATTAMENTO "
                       "AND t.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT"),
        QStringLiteral("a"), ids, QStringLiteral("a.TP_T_RAGGRUPPAMENTO, t.NOME, a.FITO_FERTI, a.NOME_PRODOTTO, a.ID"));
    if (rows.isEmpty()) {
        r.add(QStringLiteral("NESSUN PRODOTTO"), kArancio);
        return;
    }
    // One group per treatment, one line per product kind and product.
    struct Prodotto {
        QString fitoFerti, nome;
        Decimal qta, importo;
    };
    struct Gruppo {
        QString nomeTr;
        QDate fine;
        QStringList operatori, luoghi;
        QList<Prodotto> prodotti;
    };
    // QHash has no order of its own, so the keys are also kept in the order they first appear,
    // which is the order of the statement. Iterating over gruppi directly would shuffle the
    // treatments.
    QList<QString> ordine;
    QHash<QString, Gruppo> gruppi;
    for (const QVariantMap& row : rows) {
        const QString rag = testo(row.value(QStringLiteral("TP_T_RAGGRUPPAMENTO")));
        const QString key = rag + QLatin1Char('|') + testo(row.value(QStringLiteral("NOME_TIPO")));
        if (!gruppi.contains(key)) {
            ordine << key;
            // The heading is the type name plus two pieces of the grouping text taken by position,
            // swapped: characters 11-12, a slash, then 8-9, counted from zero. "ABCDEFGH12-34"
            // gives "34/12". A shorter text does not fail, it just leaves the pieces empty.
            gruppi[key].nomeTr = testo(row.value(QStringLiteral("NOME_TIPO"))) + QLatin1Char(' ') + rag.mid(11, 2) +
                                 QLatin1Char('/') + rag.mid(8, 2);
        }
        Gruppo& g = gruppi[key];
        // The end of a treatment is the latest date among its rows: 3, 7 and 5 May give 7 May. A
        // row without a date never replaces a valid one.
        const QDate d = row.value(QStringLiteral("DATA")).toDate();
        if (!g.fine.isValid() || d > g.fine)
            g.fine = d;
        // Operators and places follow the same rule, non-empty values once each in order of
        // appearance, so one loop fills both lists through pointers into the group.
        for (const auto& [column, list] : {std::pair{QStringLiteral("NOME_OPERATORE"), &g.operatori},
                                           std::pair{QStringLiteral("NOME_LUOGHI"), &g.luoghi}}) {
            const QString v = testo(row.value(column));
            if (!v.isEmpty() && !list->contains(v))
                *list << v;
        }
        const QString ff = testo(row.value(QStringLiteral("FITO_FERTI")));
        const QString np = testo(row.value(QStringLiteral("NOME_PRODOTTO")));
        // Rows of the same kind and product name are added into one line. Quantities 2 and 3 with
        // totals 10 and 20 become quantity 5 and total 30, which gives an average of 6 below.
        auto it = std::find_if(g.prodotti.begin(), g.prodotti.end(),
                               [&](const Prodotto& p) { return p.fitoFerti == ff && p.nome == np; });
        // The iterator is taken again from insert, since adding to the list invalidates the
        // earlier one and the sums below write through it.
        if (it == g.prodotti.end())
            it = g.prodotti.insert(g.prodotti.end(), Prodotto{ff, np, {}, {}});
        it->qta = it->qta + dec(row.value(QStringLiteral("QTA_TOT")), QStringLiteral("«Qta tot» di ") + np);
        it->importo = it->importo + dec(row.value(QStringLiteral("PREZZO_TOTALE")), QStringLiteral("«Prezzo totale» di ") + np);
    }
    const QString unisci = kBr + kTab + QStringLiteral(" - ");
    for (const QString& key : ordine) {
        const Gruppo& g = gruppi.value(key);
        r.vuota();
        r.add(QStringLiteral("TRATTAMENTO : ") + kTab + g.nomeTr, kVerdeMare, true);
        r.add(QStringLiteral("Concluso il : ") + kTab + kTab + g.fine.toString(QStringLiteral("dd/MM/yyyy")), kBianco);
        r.vuota();
        r.add(QStringLiteral("Luoghi:"), kPrato, true);
        r.add(kTab + QStringLiteral("- ") + g.luoghi.join(unisci), kGiallo);
        r.vuota();
        r.add(QStringLiteral("Operatori:"), kGialloVerde, true);
        r.add(kTab + QStringLiteral("- ") + g.operatori.join(unisci), kBianco);
        r.vuota();
        r.add(QStringLiteral("Tipo") + kTab + QStringLiteral("Prodotto") + kTab + kTab + QStringLiteral("Qta") + kTab +
                  QStringLiteral("€ Avg") + kTab + QStringLiteral("€ Tot"),
              kVerde);
        for (const Prodotto& p : g.prodotti) {
            // A zero quantity would mean dividing by zero, so the total itself is shown as the
            // average. Otherwise the average comes from the summed figures and is rounded for
            // display only: 10 over 3 shows as 3.33.
            const Decimal medio = p.qta.isZero() ? p.importo : p.importo / p.qta;
            // Names are cut to 14 and padded to 15, so at least one dot always follows them.
            // Figures are padded but not cut: one wider than its column pushes the rest along
            // instead of losing digits.
            r.add(p.fitoFerti + kTab + nome(p.nome, 14, 15) + kTab + kTab + numero(quantityText(p.qta), 6) + kTab +
                      numero(ftos(medio.rounded(2)), 6) + kTab + numero(ftos(p.importo), 8),
                  kBianco);
        }
    }
}

// ---- Items unloaded through the app ----

void articoli(Righe& r, const QList<qint64>& ids) {
    // Places are told apart by a change from one row to the next, so the sort must keep the rows
    // of a place together; the id after the name separates two places with the same short name.
    // The left joins keep events whose place, item or operator is not found.
    const QList<QVariantMap> rows = leggi(
        QStringLiteral("SELECT a.ID, a.DATA_EVENTO, a.QUANTITA, lu.ID AS LUOGO, lu.NOME_BREVE AS NOME_LUOGO, "
                       "ar.DESCRIZIONE, op.NOME, op.COGNOME "
                       "FROM EVENTO a LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN ARTICOLI ar ON ar.ID = a.ARTICOLO AND ar.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = a.UTENTE AND op.ACCOUNT = a.ACCOUNT "
                       "WHERE a.ACCOUNT = :ACCOUNT"),
        QStringLiteral("a"), ids, QStringLiteral("lu.NOME_BREVE, lu.ID, a.DATA_EVENTO, ar.DESCRIZIONE, a.ID"));
    if (rows.isEmpty()) {
        r.add(QStringLiteral("NESSUN ARTICOLO"), kArancio);
        return;
    }
    QVariant luogo;
    // An event without a place has a null id, which could compare equal to the still unset luogo.
    // The flag makes the first row write its heading whatever its place.
    bool primo = true;
    for (const QVariantMap& row : rows) {
        if (primo || row.value(QStringLiteral("LUOGO")) != luogo) {
            primo = false;
            luogo = row.value(QStringLiteral("LUOGO"));
            r.vuota();
            r.add(QStringLiteral("LUOGO : ") + kTab + testo(row.value(QStringLiteral("NOME_LUOGO"))), kVerdeMare, true);
            r.vuota();
            r.add(QStringLiteral("Data") + kTab + QStringLiteral("Articolo") + kTab + kTab + kTab +
                      QStringLiteral("Operatore") + kTab + kTab + QStringLiteral("Qta"),
                  kVerde);
        }
        const QString operatore =
            (testo(row.value(QStringLiteral("NOME"))) + QLatin1Char(' ') + testo(row.value(QStringLiteral("COGNOME"))))
                .trimmed();
        r.add(row.value(QStringLiteral("DATA_EVENTO")).toDateTime().date().toString(QStringLiteral("dd/MM")) + kTab +
                  nome(testo(row.value(QStringLiteral("DESCRIZIONE"))), 14, 14) + kTab + kTab + nome(operatore, 14, 14) +
                  kTab + kTab + numero(qtaText(row.value(QStringLiteral("QUANTITA"))), 6),
              kBianco);
    }
}

// ---- Operators' hours and contractors' work ----

// The lists of a record of table (alias a), read from their copies in the
// row (data/ListColumns.h), and the place named by a list of one place's id.
QString listeRecord(const QString& table) {
    const db::TableList luoghi{table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")};
    return db::listColumns(luoghi, QStringLiteral("LUOGHI_IDS")) + QStringLiteral(", ") +
           db::listColumns(db::TableList{table, QStringLiteral("a"), QStringLiteral("APPEZZAMENTI_IDS")},
                           QStringLiteral("APPEZZAMENTI_IDS"));
}
QString luogoDellaLista(const QString& table) {
    return QStringLiteral(" LEFT JOIN LUOGO lu ON lu.ACCOUNT = a.ACCOUNT AND ") +
           db::listIsId(db::TableList{table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, QStringLiteral("lu.ID"));
}

void lavori(Righe& r, const ConteggioRiga& riga, const QList<qint64>& ids, bool terzisti) {
    // The rows come in the order of their place lists' texts below; the
    // statement orders the rows of one list.
    const QString lav = QStringLiteral("LAVORAZIONI"), ore = QStringLiteral("ORE_OPERATORI");
    // Both statements give the date, equipment and person columns the same aliases DATA, ATR and
    // CHI, and listeRecord adds the id lists, so the code below reads either table alike. A column
    // used in common code must be present in both; the others are read only under the terzisti
    // branch.
    const QList<QVariantMap> rows =
        terzisti
            ? leggi(QStringLiteral("SELECT a.ID, a.DATA_LAVORAZIONE AS DATA, ") + listeRecord(lav) +
                        QStringLiteral(", a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, a.ORE_GIORNO_TOT, a.SUPERFICIE, a.QUANTITA, "
                                   "a.UM, a.NOTE, a.ATTREZZATURA_IDS AS ATR, a.COSTO_TOTALE, "
                                   "az.NOME_BREVE AS NOMEGNOME, lu.NOME AS NOME_LUOGO, a.AZIENDA_CHE_ESEGUE AS CHI "
                                   "FROM LAVORAZIONI a LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE "
                                   "AND az.ACCOUNT = a.ACCOUNT") +
                        luogoDellaLista(lav) + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT"),
                    QStringLiteral("a"), ids, QStringLiteral("a.DATA_LAVORAZIONE DESC, a.AZIENDA_CHE_ESEGUE, a.ID"))
            : leggi(QStringLiteral("SELECT a.ID, a.DATA, ") + listeRecord(ore) +
                        QStringLiteral(", a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, a.SUPERFICIE, a.QUANTITA, a.NOTE, a.ATR_IDS AS ATR, "
                                   "op.NOME, op.COGNOME, lu.NOME AS NOME_LUOGO, a.OPERATORE AS CHI "
                                   "FROM ORE_OPERATORI a LEFT JOIN OPERATORI op ON op.ID = a.OPERATORE "
                                   "AND op.ACCOUNT = a.ACCOUNT") +
                        luogoDellaLista(ore) + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT"),
                    QStringLiteral("a"), ids, QStringLiteral("a.DATA DESC, a.OPERATORE, a.ID"));
    if (rows.isEmpty()) {
        r.add(terzisti ? QStringLiteral("NESSUN TERZISTA") : QStringLiteral("NESSUN OPERATORE"), kArancio);
        return;
    }
    // All places are collected before the rows are worked on, because Terreni reads its plots
    // once, in its constructor.
    QSet<qint64> luoghi;
    for (const QVariantMap& row : rows)
        for (qint64 id : idsOfList(testo(row.value(QStringLiteral("LUOGHI_IDS")))))
            luoghi.insert(id);
    const Terreni terreni(luoghi);
    const QHash<qint64, QString> atr = nomiAttrezzature(rows, QStringLiteral("ATR"));

    // The rows with their computed columns, ordered by place list, plot
    // names, day descending and person.
    struct Voce {
        QVariantMap row;
        QList<qint64> luoghi;
        QString nomeApz, nomeLuogo, persona, ora;
        Decimal haLavorati, haLuogo;
    };
    QList<Voce> voci;
    // Summed over all rows before anything is written, so the heading of each place shows the
    // contractor cost of the whole grid line, not of that place alone.
    Decimal costoTerzista;
    for (const QVariantMap& row : rows) {
        Voce v;
        v.row = row;
        v.luoghi = idsOfList(testo(row.value(QStringLiteral("LUOGHI_IDS"))));
        const QList<qint64> plots = idsOfList(testo(row.value(QStringLiteral("APPEZZAMENTI_IDS"))));
        // Added to the names of the figures passed to dec, so that a refused one is told together
        // with the day of the work it belongs to.
        const QString delGiorno = QStringLiteral(" del lavoro del ") +
                                  row.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const Decimal dichiarata = dec(row.value(QStringLiteral("SUPERFICIE")), QStringLiteral("«Superficie»") + delGiorno);
        v.nomeApz = terreni.nomeApz(plots, v.luoghi);
        v.nomeLuogo = testo(row.value(QStringLiteral("NOME_LUOGO")));
        // The join names a place only when the record's list is a single id. For the rest the
        // heading takes the place name of the grid line.
        if (v.nomeLuogo.isEmpty())
            v.nomeLuogo = riga.nomeLuogo;
        v.haLavorati = terreni.haLavorati(plots, dichiarata);
        v.haLuogo = terreni.haLuogo(v.luoghi);
        const QString ore = testo(row.value(QStringLiteral("ORE_GIORNO_ALL_TOT_S")));
        const QString nOp = testo(row.value(QStringLiteral("OPERATORI")));
        if (terzisti) {
            v.persona = testo(row.value(QStringLiteral("NOMEGNOME")));
            // A filled ORE_GIORNO_TOT marks work counted by hours, shown as operators and hours.
            // Otherwise unit and quantity are shown, for example "HA" followed by the quantity,
            // with "NV" in place of an empty unit.
            if (!row.value(QStringLiteral("ORE_GIORNO_TOT")).isNull())
                v.ora = QStringLiteral(" (n.op ") + nOp + QStringLiteral(" h ") + ore + QStringLiteral(")");
            else
                v.ora = (testo(row.value(QStringLiteral("UM"))).isEmpty() ? QStringLiteral("NV")
                                                                            : testo(row.value(QStringLiteral("UM")))) +
                        QLatin1Char(' ') + qtaText(row.value(QStringLiteral("QUANTITA")));
            costoTerzista =
                costoTerzista + dec(row.value(QStringLiteral("COSTO_TOTALE")), QStringLiteral("«Costo totale»") + delGiorno);
        } else {
            // The cut to five characters applies to the surname alone: BIANCHI appears as BIANC
            // after the full first name. The outer trim removes the blank left when either part is
            // missing.
            v.persona = (testo(row.value(QStringLiteral("NOME"))) + QLatin1Char(' ') +
                         testo(row.value(QStringLiteral("COGNOME"))).left(5))
                            .trimmed();
            v.ora = QStringLiteral(" (n.op ") + nOp + QStringLiteral(" h ") + ore;
            // The declared surface is mentioned only when it is above zero, the same test
            // haLavorati uses, so its presence tells that the hectares come from the declaration
            // and not from the plots.
            if (dichiarata > Decimal())
                v.ora += QStringLiteral(" ha dich. ") + ftos(dichiarata / Decimal(10000));
            v.ora += QStringLiteral(" qta ") + qtaText(row.value(QStringLiteral("QUANTITA"))) + QStringLiteral(")");
        }
        voci << v;
    }
    // The sort must be stable: it compares just the place list and the plot names, and relies on
    // the statement's order for day descending and person within equal ones. The lists are
    // compared as text, so "10" comes before "9"; what counts is that equal lists end up together
    // for the headings below.
    std::stable_sort(voci.begin(), voci.end(), [](const Voce& a, const Voce& b) {
        const QString la = testo(a.row.value(QStringLiteral("LUOGHI_IDS")));
        const QString lb = testo(b.row.value(QStringLiteral("LUOGHI_IDS")));
        if (la != lb)
            return la < lb;
        return a.nomeApz < b.nomeApz;
    });

    // The unit agreed with the customer for this kind of work, shown beside the contractor's.
    // Without a price list entry the placeholder text takes its place and is compared like a unit,
    // so the two lines normally turn red as for a mismatch. A line with no kind of work looks up
    // 0.
    QString umCliente;
    if (terzisti) {
        const QVariant um = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 UM FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT AND COD_AZI_CLI = :CODICE "
                           "AND TIPO_LAVO = :TIPO"),
            {{QStringLiteral("ACCOUNT"), accountUtente()},
             {QStringLiteral("CODICE"), riga.codice},
             {QStringLiteral("TIPO"), riga.tipoLavo.value_or(0)}});
        umCliente = testo(um).isEmpty() ? QStringLiteral("LISTINO NON VALORIZZATO") : testo(um);
    }

    // Points into voci, which must not be changed while the loop runs. Headings, days and
    // equipment are all decided by comparing a row with the one before it.
    const Voce* prev = nullptr;
    for (const Voce& v : voci) {
        const QDate data = v.row.value(QStringLiteral("DATA")).toDate();
        const bool nuovoLuogo = !prev || testo(prev->row.value(QStringLiteral("LUOGHI_IDS"))) !=
                                             testo(v.row.value(QStringLiteral("LUOGHI_IDS")));
        if (nuovoLuogo) {
            r.vuota();
            const QString haLuogo = ftos(v.haLuogo);
            if (terzisti) {
                r.add(v.nomeLuogo + QStringLiteral(" (Ha ") + haLuogo + QStringLiteral(")") +
                          QStringLiteral(" - Costo Terzista € ") + ftos(costoTerzista),
                      kGiallo);
                // The unit and the worked hectares under a heading are those of the first row of
                // the place. Red marks a difference, between the two units or between worked and
                // total hectares; the units are compared as exact text, capitals included.
                const QString umTerzista = testo(v.row.value(QStringLiteral("UM")));
                const QColor c = umTerzista != umCliente ? kRosso : kVerde;
                r.add(QStringLiteral("   UM Conteggio al Cliente   = ") + umCliente, c);
                r.add(QStringLiteral("   UM Conteggio del Terzista = ") + umTerzista, c);
                r.add(QStringLiteral("   (Ha Lavorati ") + ftos(v.haLavorati) + QStringLiteral(" di ") + haLuogo +
                          QStringLiteral(" Totali)"),
                      v.haLavorati != v.haLuogo ? kRosso : kCiano);
            } else {
                r.add(v.nomeLuogo + QStringLiteral(" (Ha ") + haLuogo + QStringLiteral(")"), kGiallo);
                r.add(QStringLiteral(" (Ha Lavorati ") + ftos(riga.qtaCent) + QStringLiteral(" di ") + haLuogo +
                          QStringLiteral(" Totali)"),
                      v.haLavorati != v.haLuogo ? kRosso : kCiano);
            }
        }
        // On the first row prev is null, but nuovoLuogo is then true and the right side is not
        // evaluated. Swapping the two operands would dereference a null pointer.
        const bool nuoviApz = nuovoLuogo || prev->nomeApz != v.nomeApz;
        const bool stessoGiorno = prev && prev->row.value(QStringLiteral("DATA")).toDate() == data;
        const QString giornoTxt = QStringLiteral("  ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        if (nuoviApz) {
            r.vuota();
            r.add(v.nomeApz, kOro);
            // The day is written once per row at most. When plots change but the day does not, it
            // is repeated here under the new plot heading; when the day changes, the next test
            // writes it. If neither changes, the row joins the day already shown.
            if (stessoGiorno)
                r.add(giornoTxt, kVerde);
        }
        if (!stessoGiorno)
            r.add(giornoTxt, kVerde);
        r.add(kTab + QStringLiteral("- ") + nome(v.persona, 20, 20) + kTab + numero(v.ora, 18), kBianco);
        const QString note = testo(v.row.value(QStringLiteral("NOTE")));
        if (!note.isEmpty()) {
            QString n = note;
            // Breaks are first brought to a single form, then each gets the indent of the note.
            // Without the first step a CR LF pair would keep its CR in front of the new break and
            // show an extra empty line.
            n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            n.replace(QLatin1Char('\n'), kBr + kTab + QStringLiteral("  "));
            r.add(kTab + QStringLiteral("  ") + n, kBianco);
        }
        const QString attrezzi = nomeAtr(atr, testo(v.row.value(QStringLiteral("ATR"))));
        // Equipment is written where the person or company differs from the previous row, compared
        // by id and not by shown name, so two people with the same name stay distinct.
        if (!attrezzi.isEmpty() && (!prev || prev->row.value(QStringLiteral("CHI")) != v.row.value(QStringLiteral("CHI"))))
            r.add(kTab + kTab + QStringLiteral(" - ") + attrezzi, kCiano);
        prev = &v;
    }
}

} // namespace

// Decides without acting, so the caller carries out the result. The order of the tests matters: no
// line, an empty column or "Sel" give nothing, then the price column, then the split. A "Ver" cell
// that does not meet the split's conditions falls through to the details like an ordinary column.
DoppioClick azioneDoppioClick(const QString& colonna, const ConteggioRiga* riga) {
    if (!riga)
        return DoppioClick::Nessuno;
    const QString c = colonna.trimmed();
    if (c.isEmpty() || c == QLatin1String("Sel"))
        return DoppioClick::Nessuno;
    if (c == QStringLiteral("€"))
        return DoppioClick::Prezzo;
    // The split rewrites operators' hours only: it is offered where the
    // "Ver" cell shows its picture, on operators' lines valued by hectare.
    if (c == QLatin1String("Ver") && riga->um.trimmed() == QLatin1String("HA") &&
        riga->centroDiCosto.trimmed() == QLatin1String("OPERATORI"))
        return DoppioClick::Dividi;
    return DoppioClick::Dettagli;
}

// The heading has the place, and for operators and contractors the description too. A cost centre
// matching none of the four names is read as operators' hours, since lavori gets terzisti false.
// The records are read again at each call, so the detail shows them as they are now, while place
// name and quantity come from the grid line.
QList<RigaDettaglio> dettagliConteggio(const ConteggioRiga& riga) {
    Righe r;
    r.add(riga.nomeLuogo, kGiallo, true);
    const QString centro = riga.centroDiCosto.trimmed();
    const bool operatori = centro == QLatin1String("OPERATORI");
    const bool terzisti = centro == QLatin1String("TERZISTI");
    if (operatori || terzisti) {
        r.add(riga.descrizione, kVerdeMare, true);
        r.vuota();
    }
    // The records behind the line are the ones its IDS names; a list that
    // is not plain ids names none.
    static const QRegularExpression plain(QStringLiteral("^[\\d,\\s]*$"));
    // "12, 15" passes and gives two ids; "12;15" or "12a" fails the pattern as a whole, so no part
    // of it is used. Nothing of riga.ids reaches a statement except as numbers.
    const QList<qint64> ids = plain.match(riga.ids).hasMatch() ? idsOfList(riga.ids) : QList<qint64>();
    if (centro == QLatin1String("TRATTAMENTI"))
        trattamenti(r, ids);
    else if (centro == QLatin1String("ARTICOLI"))
        articoli(r, ids);
    else
        lavori(r, riga, ids, terzisti);
    return r.out;
}

// Builds the dialog without showing it, so its content can be examined without a modal loop. The
// caller owns it through the returned pointer and must keep that pointer for as long as the dialog
// is in use.
std::unique_ptr<InfoDialog> finestraDettagli(const QList<RigaDettaglio>& righe, const QRect& geometry,
                                             QWidget* owner) {
    auto dlg = std::make_unique<InfoDialog>(owner);
    InfoDialog& d = *dlg;
    d.setWindowTitle(QStringLiteral("Dettaglio"));
    QTextEdit* re = d.reInfo;
    re->clear();
    re->setReadOnly(true);
    re->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    setOwnGround(re, QColor(0x34, 0x37, 0x3E));
    // The builders separate columns with tabs and the font is proportional, so dots alone do not
    // align them. This distance, in pixels, goes together with the number of tabs in the texts;
    // changing one shifts the columns of the other.
    re->setTabStopDistance(40);
    QTextCursor cur(re->document());
    // An empty document already has one block. The flag spans all entries, not one, so that a
    // block is inserted before each part except the very first; otherwise the window would open
    // with an empty line.
    bool first = true;
    for (const RigaDettaglio& l : righe) {
        QTextCharFormat f;
        f.setForeground(l.colore);
        f.setFontWeight(l.grassetto ? QFont::Bold : QFont::Normal);
        // A list whose every name ends its own line ends with a break of
        // its own: no empty line after it.
        QString text = l.testo;
        while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // CR LF is replaced before the lone CR, or each pair would count as two breaks. "A", CR,
        // "B", CR loses its last return above and gives two lines. An empty entry still splits
        // into one empty part, which is what draws the blank lines, so empty parts must not be
        // skipped.
        QStringList parts = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                .split(QLatin1Char('\n'));
        for (const QString& part : parts) {
            if (!first)
                cur.insertBlock();
            first = false;
            cur.insertText(part, f);
        }
    }
    // Puts the widget's own cursor at the start, so that a long detail opens on its heading and
    // not further down.
    re->moveCursor(QTextCursor::Start);
    // An invalid rectangle, such as a default QRect, leaves size and position to the dialog.
    if (geometry.isValid())
        d.setGeometry(geometry);
    return dlg;
}

// Blocks until the user closes the dialog. The temporary pointer lives to the end of the
// statement, so the dialog exists for all of exec() and is destroyed right after.
void mostraDettagli(const QList<RigaDettaglio>& righe, const QRect& geometry, QWidget* owner) {
    finestraDettagli(righe, geometry, owner)->exec();
}

} // namespace orv::contractors::billing
