#pragma once
// The counts of the accounting window's TERZISTI tab: the work the account's
// own companies did for other companies (own operators' hours, contractors'
// work charged on, treatment products, items unloaded through the app),
// counted and valued for a period, one line per billable group.
//
// The statement is built as text from code constants only; every value (the
// account, the dates, the companies, the document, the id lists) is a bound
// parameter. It gives one row per source row; leggiConteggi groups the rows
// into lines, counts and values them in memory. The grid, the prints, the
// exports and the invoicing check all read their lines through it, from the
// statement and its bound values (CountsStatement below).
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace orv {
class Prompter;
class NamedQuery;
class DBData;
} // namespace orv

namespace orv::contractors::billing {

// ---- Sources ----------------------------------------------------------------

// The four sources, in their fixed place in the statement.
enum class Fonte { Operatori = 0, Terzisti = 1, Trattamenti = 2, Articoli = 3 };
inline constexpr int kFonti = 4;

// "OPERATORI", "TERZISTI", "TRATTAMENTI", "ARTICOLI" (column CENTRO_DI_COSTO).
QString centroDiCosto(Fonte f);
// The source of a CENTRO_DI_COSTO text; nullopt for an unknown one.
std::optional<Fonte> fonteDa(const QString& centroDiCosto);
// The always-true condition that stands for a source's exclusions in the
// statement's text: " AND 'OPERATORI' = 'OPERATORI' " and so on. It appears
// exactly once per source that is switched on.
QString marcatore(Fonte f);

// ---- The tab's state ------------------------------------------------------------

// The views of the counts.
enum class Vista { NoTerreni, Sintetica, Dettagliata };

// What the tab's filters say; the statement is built from this alone (plus
// the worked-for ids that load_IDS_AzDove works out).
struct ConteggiFiltri {
    // Source switches OPERATORI, TERZISTI, PRODOTTI, ARTICOLI (all on at start).
    bool operatori = true;
    bool terzisti = true;
    bool prodotti = true;
    bool articoli = true;

    // Invoicing company (own company, AZIENDA.ID); none: every own company.
    std::optional<qint64> aziendaChe;
    // Worked-for company of the combo (used without "Multi AZ").
    std::optional<qint64> aziendaDove;
    // "Multi AZ" and the ids of the ticked companies of its list.
    bool multiAz = false;
    QList<qint64> multiAzIds;

    // The period, both ends included.
    QDate daData;
    QDate aData;

    // Closed work ("LAVORAZIONI CHIUSE") instead of open work, and for
    // closed work the chosen document's NUMERO_DOC_INTERNO (none: any).
    bool chiuse = false;
    std::optional<qint64> nDocInterno;

    Vista vista = Vista::Dettagliata;
    // "Per Giorno": one line per day; honoured in the detailed view only.
    bool perGiorno = false;

    bool fonteAttiva(Fonte f) const;
    bool qualcheFonte() const;
    // "Per Giorno" as the statement applies it.
    bool perGiornoEffettivo() const { return perGiorno && vista == Vista::Dettagliata; }
};

// ---- One counts line ------------------------------------------------------------------

// One line of the counts, the 36 columns in the statement's order. Money and
// quantities are exact decimals; operator hours are also kept as minutes.
struct ConteggioRiga {
    qint64 idAzChe = 0;                  // 1  ID_AZ_CHE
    QString nomeAzChe;                   // 2  NOME_AZ_CHE
    QString nomeCompletoAzChe;           // 3  NOME_COMPLETO_AZ_CHE
    QString coloreAzChe;                 // 4  COLORE_AZ_CHE
    qint64 idAzDove = 0;                 // 5  ID_AZ_DOVE
    QString nomeAzDove;                  // 6  NOME_AZ_DOVE
    QString nomeCompletoAzDove;          // 7  NOME_COMPLETO_AZ_DOVE
    QString coloreAzDove;                // 8  COLORE_AZ_DOVE
    QString codice;                      // 9  CODICE
    std::optional<qint64> tipoLavo;      // 10 TIPOLAVO
    std::optional<qint64> idLuogo;       // 11 ID_LUOGO
    QString idsLuoghi;                   // 12 IDS_LUOGHI
    QString nomeLuogo;                   // 13 NOME_LUOGO
    QString nomeLuoghi;                  // 14 NOME_LUOGHI
    QString descrizione;                 // 15 DESCRIZIONE
    QString manMec;                      // 16 MAN_MEC
    QString qtaStr;                      // 17 QTA_STR
    Decimal qtaCent;                     // 18 QTA_CENT
    Decimal aliva;                       // 19 ALIVA
    QString um;                          // 20 UM
    Decimal prezzo;                      // 21 PREZZO
    Decimal importo;                     // 22 IMPORTO
    QString anno;                        // 23 ANNO
    QString mese;                        // 24 MESE
    QString annoMese;                    // 25 ANNO_MESE
    std::optional<qint64> idArticolo;    // 26 ID_ARTICOLO
    QString nApz;                        // 27 N_APZ
    QString nomeApz;                     // 28 NOME_APZ
    int nGiorniLav = 0;                  // 29 N_GIORNI_LAV
    QDate dataFineLavoro;                // 30 DATA_FINE_LAVORO
    QString raggruppamento;              // 31 RAGGRUPPAMENTO
    QString ids;                         // 32 IDS
    QString centroDiCosto;               // 33 CENTRO_DI_COSTO
    QString nrFattura;                   // 34 NR_FATTURA
    QString aziendeTerzisteIds;          // 35 AZIENDE_TERZISTE_IDS
    QString tipoEsenzioneIva;            // 36 TIPO_ESENZIONE_IVA

    // Hours lines (unit "ORA"): the quantity in whole minutes (QTA_STR read
    // as h:mm); -1 for other units.
    int minuti = -1;
};

// A line's quantity as the grid and the prints show it: hours "h:mm" as
// they are, any other quantity in Italian form through quantityText ("4",
// "2,50"), whatever form QTA_STR keeps it in.
QString testoQuantita(const ConteggioRiga& r);

// The 36 column names in their order.
const QStringList& colonneConteggio();
// The value of column 1..36 of a line as the prints read it: ids and days
// typed, money and quantities as text with their decimals, NULL for what
// the line lacks.
QVariant valoreConteggio(const ConteggioRiga& r, int colonna);
// Sorts lines on columns 1..36 (a negative number: that column descending)
// as the engine orders: NULL first, ids and days by value, texts without
// their trailing blanks; lines that tie keep their order.
void ordinaConteggi(QList<ConteggioRiga>& righe, const QList<int>& colonne);

// ---- The statement ----------------------------------------------------------------

// A statement and the values bound to it (:ACCOUNT is filled by the query
// that runs it, the data layer's rule).
struct CountsStatement {
    QString sql{};
    QVariantMap binds{};
    // The id lists too long to bind that the statement reads from the
    // connection's temporary id table, by list name (bound in the text).
    // ListeTemporanee writes them before the statement runs.
    QMap<QString, QList<qint64>> liste{};
    // How the rows are grouped into lines: one line per day ("Per Giorno",
    // in the detailed view), and closed work named by its documents.
    bool perGiorno = false;
    bool chiuse = false;
    // The worked-for companies asked for (none: all), which the items'
    // rows are matched with once their places give their company.
    QList<qint64> aziendeDove{};
    bool isEmpty() const { return sql.isEmpty(); }
};

// The statement of the filters ("GET TEXT"); empty when no source is on.
// idsAziDove: the worked-for companies (empty: no company restriction).
CountsStatement costruisciConteggi(const ConteggiFiltri& f, const QList<qint64>& idsAziDove);

// THE one function that puts exclusions into a built statement: each
// source's marker is replaced by the condition that leaves out the listed
// ids of that source (the lines the user left out). Up to maxValoriIn ids
// go as a bound " AND a.ID NOT IN (...) "; a longer list (an IN list of
// thousands of values is compared with every row) goes into the statement's
// liste under a name of its own for this statement and source, and the
// condition reads it from the temporary id table with an indexed NOT EXISTS,
// the name bound. Sources without ids keep their marker. The ids are
// integers, so nothing else can reach the text. maxValoriIn is kMaxValoriIn
// but for tests.
CountsStatement escludiRighe(const CountsStatement& s, const QMap<Fonte, QList<qint64>>& esclusi,
                             int maxValoriIn = -1);

// The id lists of a statement in the connection's temporary id table
// (ID_LISTA_TMP, rows private to the connection), for as long as this
// lives: each list's old rows deleted, then its ids inserted through one
// prepared statement, on the main database, in a unit of work (inside the
// open unit, when there is one). Whoever runs a statement from escludiRighe
// keeps one alive until the rows are read; when it goes, the lists are
// deleted again. Throws DbError.
class ListeTemporanee {
public:
    explicit ListeTemporanee(const CountsStatement& s);
    ~ListeTemporanee();
    ListeTemporanee(const ListeTemporanee&) = delete;
    ListeTemporanee& operator=(const ListeTemporanee&) = delete;

    // Writes the lists (the constructor calls it); throws DbError.
    static void scrivi(const QMap<QString, QList<qint64>>& liste);
    // Deletes the lists' rows; throws DbError.
    static void cancella(const QStringList& nomi);

private:
    QStringList m_nomi;
};

// The most values the engine takes in one IN list.
inline constexpr int kMaxValoriIn = 1500;
// Ids as bound IN lists: one text "(:P_1, :P_2, ...)" per piece of at most
// kMaxValoriIn values, the values added to binds under names made from
// prefisso (a code constant).
QStringList listeIn(const QString& prefisso, const QList<qint64>& ids, QVariantMap& binds);

// Runs a built statement (with its exclusions) and makes its lines as the
// tab shows them: the rows grouped for the view, counted and valued, places
// and plots filled in, in the tab's order (columns 2, 6, then 11 in the
// detailed view or 13, then 15, 23, 24, 30). Inside a unit of work it reads
// what the unit sees. The statement's temporary id lists are written for
// the run and deleted after it. Throws DbError.
QList<ConteggioRiga> leggiConteggi(const CountsStatement& s, Vista v, DBData* data = nullptr);

// The selection list (slConteggioCheck): one entry per line,
// CENTRO_DI_COSTO "|" IDS "|" flag "|", flag "1" selected, "0" left out.
QString voceSelezione(const QString& centroDiCosto, const QString& ids, bool selezionata);
// The exclusions of the entries flagged "0", per source. Ids that are not
// whole numbers are refused: *ok false and an empty map.
QMap<Fonte, QList<qint64>> esclusiDaSelezione(const QStringList& slConteggioCheck, bool* ok = nullptr);
// What the prints and exports tell when the selection is refused.
inline const QString kSelezioneNonValida =
    QStringLiteral("La selezione delle righe non è valida: esegui di nuovo i conteggi.");
// The exclusions of the selection for a print or export; a refused
// selection is told (kSelezioneNonValida) and gives none.
std::optional<QMap<Fonte, QList<qint64>>> esclusiPerStampa(const QStringList& slConteggioCheck, Prompter& p);

// Checks a comma id list (digits and commas only, blanks ignored) and
// returns its ids; nullopt when anything else is in it.
std::optional<QList<qint64>> idsControllati(const QString& ids);

// ---- The run ------------------------------------------------------------------

// The counts of the tab: the filters, the worked-for ids and the lines that
// the grid shows. The widget of the tab wires its controls to this; tests
// drive it without a screen.
class ConteggiTER {
public:
    explicit ConteggiTER(Prompter* prompter = nullptr, DBData* data = nullptr);
    ~ConteggiTER();
    ConteggiTER(const ConteggiTER&) = delete;
    ConteggiTER& operator=(const ConteggiTER&) = delete;

    ConteggiFiltri filtri;

    // Sets idsAziDove from the filters: with "Multi AZ" the ticked companies
    // (none ticked: the message "Hai attivato MULTIAZIENDA, ma non hai
    // selezionato nessuna Azienda." and no restriction); without it the
    // combo's company or nothing. Returns the list as "id,id".
    QString load_IDS_AzDove();
    const QList<qint64>& idsAziDove() const { return m_idsAziDove; }

    // modo "GET TEXT": the statement's text, nothing run (lastStatement()
    // then holds its bound values too). Any other modo ("ESEGUI"): builds
    // and runs the statement and keeps its lines; returns an empty text. No
    // source on: the message "Nessuna Costo Selezionato" and nothing else.
    // A database error: the counts are left empty and DbError is thrown.
    QString eseguiEGetTextConteggi(const QString& modo);

    // The statement of the last build (text and bound values).
    const CountsStatement& lastStatement() const { return m_last; }

    // Whether the last run read its lines (false before a run and after a
    // failed one).
    bool eseguito() const { return m_eseguito; }
    // The lines of the last run.
    const QList<ConteggioRiga>& righe() const { return m_righe; }
    // Sum of IMPORTO over all lines of the last run.
    Decimal totaleImporto() const;

private:
    Prompter& prompter() const;

    Prompter* m_prompter = nullptr;
    DBData* m_data = nullptr;
    QList<qint64> m_idsAziDove;
    CountsStatement m_last;
    bool m_eseguito = false;
    QList<ConteggioRiga> m_righe;   // the lines of the last run
};

} // namespace orv::contractors::billing
