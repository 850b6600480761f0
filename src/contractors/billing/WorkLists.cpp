/*
 * Builds the rows of the printed work lists from two record tables, ORE_OPERATORI and LAVORAZIONI,
 * and hands them to a report layout chosen by the mode. A print turns the tab's state into
 * filters, reads the account's names, prices and land once into memory, then runs one query per
 * table and joins each record to that data in the program. Records whose joins fail are dropped;
 * the others are valued, given sort keys and ordered. The mode decides the columns, the order and
 * the layout, so one mode has to be used from start to end.
 */
#include "WorkLists.h"
#include "toolkit/sql/ListHelpers.h"
#include "base/Decimal.h"

#include "BillingTab.h"
#include "PrintOutput.h"

#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "base/Texts.h"
#include "contractors/AccountLand.h"
#include "contractors/BillableQuantity.h"
#include "data/FigureNamed.h"
#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/AccountingWindowState.h"

#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace orv::contractors::billing {

namespace {

// A substring test, not an equality: any mode whose text includes that of kConDataEDipendente gets
// the operator columns, the reading of the operators and the check that the operator exists.
bool conOperatori(const QString& modo) { return modo.contains(kConDataEDipendente); }
bool lista(const QString& modo) { return modo == kConDataEDipendenteLista; }

// A null that still carries the text type, so that an empty cell remains a text column's value and
// isNull() holds for it, which puts it first in the sort.
QVariant testoNullo() { return QVariant(QMetaType(QMetaType::QString)); }

// A text without the blanks at its ends (the engine's TRIM).
QStringView senzaSpazi(QStringView t) { return trimBlanks(t); }

// Accepts the ASCII digits alone, so a sign, an inner blank or the digits of another script make
// the text no number. An empty text is refused too, which keeps ":30" from being read as half an
// hour.
bool cifre(QStringView t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Works on its own copy and returns the ids in ascending order; the sort is also what lets
// std::unique find the repeats, since it drops only neighbours.
QList<qint64> distinti(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// A record's hours text read as minutes: "h:mm" (blanks at its ends
// allowed), any other text 0.
qint64 minutiRecord(const QVariant& v) {
    const QStringView t = senzaSpazi(v.isNull() ? QStringView() : QStringView(v.toString()));
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    const QStringView h = t.left(colon), m = t.mid(colon + 1);
    // One or two digits of minutes are accepted: "7:30" gives 7 * 60 + 30 = 450 and "7:5" gives
    // 425, while "7:305" and "-1:30" give 0.
    if (!cifre(h) || !cifre(m) || m.size() > 2)
        return 0;
    return h.toLongLong() * 60 + m.toLongLong();
}

// An amount of two decimals as the data layer reads a DECIMAL(18,2) column:
// the shortest machine text of its figure ("31.5", "0.35", "0"); the layouts
// read the lists' amounts so.
QVariant importoLetto(const Decimal& d) {
    return QVariant(Decimal::withoutTrailingZeros(d.rounded(2).toString(2)));
}

// Gives for example "2024 MAR" for a day in March 2024. The date must be valid, as the month of an
// invalid one is 0 and has no entry in the table; the date range in both queries already leaves
// out records without a day.
QString annoMese(const QDate& d) {
    static const char* const mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    return QString::number(d.year()) + QLatin1Char(' ') + QLatin1String(mesi[d.month() - 1]);
}

// What the lists read of the account, once each: companies, work types,
// operators, the customers' price list, places and plots.
struct Anagrafiche {
    // The fields stay QVariant so that a null name or colour reaches the rows as a null. The two
    // "TER*" texts are the exception: the query turns a missing short name into an empty one, so
    // they are never null.
    struct Azienda {
        QVariant id, nome, colore, codice;   // nome: the short name in capitals
        QVariant terzista, terzistaBreve;    // "<short name> TER*", "<first 3> TER*"
    };
    struct Operatore {
        QVariant nome, breve;   // "NOME COGNOME", "COG N"
    };
    // Only um and prezzo reach a line; data and id serve to choose between several rows of the
    // same client code and work type.
    struct Prezzo {
        QVariant um, prezzo;
        QDate data;
        qint64 id = 0;
    };
    QHash<qint64, Azienda> aziende;
    QHash<qint64, QVariant> tipi;   // work type -> its name
    QHash<qint64, Operatore> operatori;
    QHash<QString, Prezzo> listino;   // client code without trailing blanks "|" work type
    AccountLand terreni;              // places and plots
};

// With operatori false the operators are not read and their map stays empty; aggiungi looks into
// it only in the modes that ask for them, so the two must follow the same test, conOperatori.
Anagrafiche leggiAnagrafiche(bool operatori) {
    const DBData& db = DBData::instance();
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Anagrafiche an;
    {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, cast(upper(NOME_BREVE) as varchar(64)), COLORE, CODICE,"
                                             " cast(coalesce(NOME_BREVE, '') || ' TER*' as varchar(128)),"
                                             " cast(substring(coalesce(NOME_BREVE, '') from 1 for 3) || ' TER*' as varchar(128))"
                                             " FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"),
                              b);
        while (q.next())
            an.aziende.insert(q.value(0).toLongLong(),
                              {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    }
    {
        QSqlQuery q = db.read(DbRole::Main, QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next())
            an.tipi.insert(q.value(0).toLongLong(), q.value(1));
    }
    if (operatori) {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, cast(NOME || ' ' || COGNOME as varchar(128)),"
                                             " cast(substring(COGNOME from 1 for 3) || ' ' || substring(NOME from 1 for 1)"
                                             " as varchar(128)) FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"),
                              b);
        while (q.next())
            an.operatori.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    }
    {
        // The latest row of a code and work type (by date, nulls last, then id).
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT COD_AZI_CLI, TIPO_LAVO, UM, PREZZO, DATA, ID FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next()) {
            // A null code would turn into an empty key part and a null work type into 0, and such
            // a row could then price a company that has no code. Neither kind enters the price
            // list.
            if (q.value(0).isNull() || q.value(1).isNull())
                continue;
            // Code "C01  " and work type 12 give the key "C01|12". aggiungi builds its key in the
            // same way from the company's CODICE, so a change to one has to be made to the other,
            // or prices are no longer found.
            const QString k = withoutTrailingBlanks(q.value(0).toString()) + QLatin1Char('|') + QString::number(q.value(1).toLongLong());
            Anagrafiche::Prezzo p{q.value(2), q.value(3), q.value(4).toDate(), q.value(5).toLongLong()};
            const auto it = an.listino.constFind(k);
            // True when x takes precedence over y. A dated row beats an undated one whatever their
            // ids; of two dated rows the later wins, so id 4 of 2024 beats id 9 of 2023; on the
            // same day, or with no day on both, the higher id wins. The result therefore does not
            // depend on the order in which the query returns the rows.
            const auto prima = [](const Anagrafiche::Prezzo& x, const Anagrafiche::Prezzo& y) {
                if (x.data.isValid() != y.data.isValid())
                    return x.data.isValid();
                if (x.data != y.data)
                    return x.data > y.data;
                return x.id > y.id;
            };
            if (it == an.listino.constEnd() || prima(p, *it))
                an.listino.insert(k, p);
        }
    }
    an.terreni = AccountLand::leggi();
    return an;
}

// What a record's place list gives, worked out once per list text.
struct DatiLuoghi {
    QVariant nome, nomeCompleto;   // the place's names, or the names of the list's places
    QVariant tuttiApz;             // "TUTTI APZ " and the short name(s)
    int apzDeiLuoghi = 0;          // the plots of the list's places
};

// What a record's plot list gives, worked out once per list text.
struct DatiApz {
    int lavorati = 0;      // the distinct ids of the list
    QVariant nomi;         // the names of its plots, by id, one a line
    Decimal vitata;        // their cultivated m²
};

// Keeps what it works out by the exact text of the list, as many records repeat the same one. The
// references it returns point into its hashes, and a later insertion can move the entries: finish
// with one before asking the same method for another list. aggiungi can hold a place result and a
// plot result together because they live in separate hashes. The Anagrafiche passed in must
// outlive the object.
class Terreni {
public:
    explicit Terreni(const Anagrafiche& an) : m_an(an) {}

    const DatiLuoghi& luoghi(const QString& lista) {
        auto it = m_luoghi.constFind(lista);
        if (it != m_luoghi.constEnd())
            return *it;
        DatiLuoghi d;
        // A list of exactly one number names its place.
        const AccountLand::Luogo* unico = nullptr;
        const QStringView t = senzaSpazi(lista);
        // The limit of ten digits keeps the conversion well within 64 bits. A longer number, or
        // one not among the account's places, is left to the general reading of the list below.
        if (cifre(t) && t.size() <= 10) {
            const auto p = m_an.terreni.luoghi.constFind(t.toLongLong());
            if (p != m_an.terreni.luoghi.constEnd())
                unico = &*p;
        }
        const QList<qint64> ids = land::engineListIds(lista);
        // Takes the field to read as a member pointer, so the short and the full names follow the
        // same rules. The name of a single place is returned whole; the names of several are
        // joined with ", " and cut to 240 characters. Places that are unknown or have no name are
        // skipped, and when nothing remains the result is a null text.
        const auto nomi = [&](QVariant AccountLand::Luogo::*campo) -> QVariant {
            if (unico && !(unico->*campo).isNull())
                return unico->*campo;
            QStringList n;
            for (qint64 id : ids)
                if (const auto p = m_an.terreni.luoghi.constFind(id);
                    p != m_an.terreni.luoghi.constEnd() && !((*p).*campo).isNull())
                    n << ((*p).*campo).toString();
            return n.isEmpty() ? testoNullo() : QVariant(n.join(QStringLiteral(", ")).left(240));
        };
        d.nome = nomi(&AccountLand::Luogo::breve);
        d.nomeCompleto = nomi(&AccountLand::Luogo::nome);
        d.tuttiApz = d.nome.isNull() ? testoNullo() : QVariant(QStringLiteral("TUTTI APZ ") + d.nome.toString());
        // Repeated ids are dropped first, so that a place named twice has its plots counted once:
        // ids 3, 3, 5 with 4 and 2 plots give 6, not 10.
        for (qint64 id : distinti(ids))
            d.apzDeiLuoghi += m_an.terreni.apzDelLuogo.value(id);
        return *m_luoghi.insert(lista, d);
    }

    const DatiApz& appezzamenti(const QString& lista) {
        auto it = m_apz.constFind(lista);
        if (it != m_apz.constEnd())
            return *it;
        DatiApz d;
        const QList<qint64> ids = distinti(land::engineListIds(lista));
        // Counts every distinct id, also one that is not among the account's plots, while the
        // names and the surface below come only from plots that are found. Ids 7, 7, 9 with 9
        // unknown give a count of 2 and one name.
        d.lavorati = int(ids.size());
        QStringList n;
        for (qint64 id : ids)
            if (const auto p = m_an.terreni.appezzamenti.constFind(id); p != m_an.terreni.appezzamenti.constEnd()) {
                n << p->nome;
                d.vitata += p->vitata;
            }
        // The carriage return separates the names, one to a line, and the whole text is cut to
        // 3200 characters, which may fall inside a name.
        d.nomi = n.isEmpty() ? testoNullo() : QVariant(n.join(QLatin1Char('\r')).left(3200));
        return *m_apz.insert(lista, d);
    }

private:
    const Anagrafiche& m_an;
    QHash<QString, DatiLuoghi> m_luoghi;
    QHash<QString, DatiApz> m_apz;
};

// The columns of a list, in their order (the layouts read them by name).
QStringList colonne(const QString& modo) {
    // aggiungi appends its values by position in exactly this order, and righe finds the sort
    // columns by their place here. A column added, moved or removed needs the same change there,
    // or the values slide under the wrong names.
    QStringList c{QStringLiteral("ID_AZ_CHE"),   QStringLiteral("NOME_AZ_CHE"),  QStringLiteral("COLORE_AZ_CHE"),
                  QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("NOME_AZ_DA_ADDEBITARE"),
                  QStringLiteral("ID_AZ_DOVE"),  QStringLiteral("NOME_AZ_DOVE"), QStringLiteral("COLORE_AZ_DOVE"),
                  QStringLiteral("CODICE"),      QStringLiteral("LUOGHI_IDS"),   QStringLiteral("NOME_LUOGO"),
                  QStringLiteral("NOME_LUOGO_COMPLETO"), QStringLiteral("DATA"), QStringLiteral("N_APZ"),
                  QStringLiteral("NOMI_APZ")};
    // These two stand between NOMI_APZ and OPERATORI; aggiungi inserts their values at the same
    // point under the same test.
    if (conOperatori(modo))
        c << QStringLiteral("NOMEGNOME_OPE") << QStringLiteral("ORE_GIORNO_ALL_TOT_S");
    c << QStringLiteral("OPERATORI") << QStringLiteral("TIPOLAVO") << QStringLiteral("UM") << QStringLiteral("PREZZO")
      << QStringLiteral("QTA_STR") << QStringLiteral("IMPORTO") << QStringLiteral("LAVORAZIONE")
      << QStringLiteral("ANNO_MESE") << QStringLiteral("TITOLO") << QStringLiteral("NOTE") << QStringLiteral("MINUTI");
    return c;
}

// The order of a mode: its columns, compared as the engine orders them.
QStringList ordine(const QString& modo) {
    // Each name used here has to be a column of colonne for the same mode, because righe looks up
    // its position and reads the row's value there. The operator columns are therefore named only
    // in a mode that has them.
    const QStringList dodici{QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("ID_AZ_CHE"), QStringLiteral("NOME_AZ_CHE"),
                             QStringLiteral("COLORE_AZ_CHE"),       QStringLiteral("ID_AZ_DOVE"), QStringLiteral("NOME_AZ_DOVE"),
                             QStringLiteral("COLORE_AZ_DOVE"),      QStringLiteral("CODICE"),    QStringLiteral("NOME_LUOGO"),
                             QStringLiteral("NOME_LUOGO_COMPLETO"), QStringLiteral("LUOGHI_IDS"), QStringLiteral("DATA")};
    if (modo == kConDataNoDipendente)
        return dodici + QStringList{QStringLiteral("QTA_STR"), QStringLiteral("ANNO_MESE"), QStringLiteral("TITOLO"),
                                    QStringLiteral("NOTE")};
    if (modo == kConDataEDipendente)
        return dodici + QStringList{QStringLiteral("UM"),      QStringLiteral("NOMI_APZ"),
                                    QStringLiteral("NOMEGNOME_OPE"), QStringLiteral("ORE_GIORNO_ALL_TOT_S"),
                                    QStringLiteral("IMPORTO"), QStringLiteral("LAVORAZIONE"), QStringLiteral("ANNO_MESE")};
    // The remaining modes sort by these four columns alone; rows equal on them fall to the final
    // comparison in righe, by part and record id.
    return {QStringLiteral("ID_AZ_DA_ADDEBITARE"), QStringLiteral("ID_AZ_DOVE"), QStringLiteral("DATA"), QStringLiteral("UM")};
}

// A value of an order column as the engine compares it: NULL first, whole
// numbers, days and amounts by value, texts padded with blanks to the same
// length and compared by character code.
struct Chiave {
    enum Tipo { Numero, Giorno, Importo, Testo };
    bool nullo = true;
    qint64 n = 0;
    QString t;

    static Chiave di(const QVariant& v, Tipo tipo) {
        Chiave k;
        k.nullo = v.isNull();
        if (k.nullo)
            return k;
        switch (tipo) {
        case Numero: k.n = v.toLongLong(); break;
        // The day number makes dates comparable as plain whole numbers, in the same field that ids
        // use.
        case Giorno: k.n = v.toDate().toJulianDay(); break;
        case Importo:
        case Testo: k.t = v.toString(); break;
        }
        return k;
    }
    // confronta compares n for every type but Testo, so an amount's key has to carry the raw
    // figure. It is taken from the number kept beside the row, because the row's own IMPORTO is a
    // text, and as text "10" would come before "9".
    static Chiave importo(const Decimal& d) {
        Chiave k;
        k.nullo = false;
        k.n = d.raw();
        return k;
    }
    // Code point order of UTF-16 code units.
    static int codice(QChar c) {
        // Surrogates, which stand for characters above U+FFFF, have lower unit values than U+E000
        // to U+FFFF and would sort before them. Shifting both ranges restores the order: 0xFF01
        // becomes 0xF701 and the surrogate 0xD83D becomes 0xF83D, so the latter comes after.
        const int u = c.unicode();
        return u < 0xD800 ? u : (u >= 0xE000 ? u - 0x800 : u + 0x2000);
    }
    static int confronta(const Chiave& a, const Chiave& b, Tipo tipo) {
        // Two nulls are equal, so the comparison goes on to the next column; this is needed for a
        // consistent order when many rows lack the same value.
        if (a.nullo || b.nullo)
            return a.nullo == b.nullo ? 0 : (a.nullo ? -1 : 1);
        if (tipo != Testo)
            return a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
        // The shorter text is read as if it went on with blanks, so "AB" and "AB  " are equal, and
        // "AB" comes after "AB" followed by a tab, whose code is lower than the blank's.
        const qsizetype n = std::max(a.t.size(), b.t.size());
        for (qsizetype i = 0; i < n; ++i) {
            const int x = codice(i < a.t.size() ? a.t.at(i) : QChar(u' '));
            const int y = codice(i < b.t.size() ? b.t.at(i) : QChar(u' '));
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
};

// Any column not recognised here is compared as text, including LUOGHI_IDS, which ends in IDS but
// does not start with "ID_", and the hours and quantities: "10:00" sorts before "9:00".
Chiave::Tipo tipoColonna(const QString& c) {
    if (c.startsWith(QLatin1String("ID_")))
        return Chiave::Numero;
    if (c == QLatin1String("DATA"))
        return Chiave::Giorno;
    if (c == QLatin1String("IMPORTO"))
        return Chiave::Importo;
    return Chiave::Testo;
}

// The conditions both parts share, on the worked-for company, the billing
// link and the invoicing company (its column in the part).
QString condizioni(const FiltriLavori& f, const QString& colonnaChe, QVariantMap& binds) {
    // The text returned starts with AND and is appended to a WHERE that is already open. Values
    // travel as binds added to the caller's map, whereas colonnaChe is written into the SQL as it
    // is and must be a fixed column name. NOT IN also drops records whose TIPOLAVO is null.
    QString w = QStringLiteral(" AND a.TIPOLAVO NOT IN (950, 951, 952)");
    // The ids may come back as more than one IN list, joined with OR; the outer parentheses keep
    // those alternatives together, as AND binds more tightly. With no ids there is no condition on
    // the company.
    if (!f.idsAziDove.isEmpty()) {
        QStringList in;
        for (const QString& l : listeIn(QStringLiteral("DOVE"), f.idsAziDove, binds))
            in << QStringLiteral("a.AZIENDA IN ") + l;
        w += QStringLiteral(" AND (") + in.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The document number narrows the list only among the linked records; with chiuse off it is
    // ignored and the records without a link are taken.
    if (f.filtri.chiuse) {
        w += QStringLiteral(" AND a.NDOC_INT_TER IS NOT NULL");
        if (f.filtri.nDocInterno) {
            w += QStringLiteral(" AND a.NDOC_INT_TER = :NDOC");
            binds.insert(QStringLiteral("NDOC"), *f.filtri.nDocInterno);
        }
    } else {
        w += QStringLiteral(" AND a.NDOC_INT_TER IS NULL");
    }
    if (f.filtri.aziendaChe) {
        w += QStringLiteral(" AND ") + colonnaChe + QStringLiteral(" = :AZ_CHE");
        binds.insert(QStringLiteral("AZ_CHE"), *f.filtri.aziendaChe);
    }
    return w;
}

// The columns of a record read plainly; the parts' own columns differ. The
// lists are read from their copies in the row (rLuoghi, rApz), the blobs of
// those the copies do not hold after the others (data/ListColumns.h).
enum ColRecord {
    // The values are positions in the SELECT of both parts, so the two queries must keep the same
    // column order. rAltro is OPERATORE in the operators' hours and AZIENDA_DA_ADDEBITARE in the
    // contractors' work; rExtra is SUPERFICIE in the former and UM in the latter.
    rId, rChe, rDove, rAltro, rTipo, rData, rLuoghi, rApz, rOre, rOperatori, rNote, rQta, rExtra, rLuoghiLungo, rApzLungo
};

// The two lists of a record of table `tabella` (alias a) as their short
// parts (where the record reads them) and their long parts (at its end).
std::pair<QString, QString> listeRecord(const char* tabella) {
    const auto lista = [&](const char* colonna) {
        return db::TableList{QLatin1String(tabella), QStringLiteral("a"), QLatin1String(colonna)};
    };
    const db::TableList luoghi = lista("LUOGHI_IDS"), apz = lista("APPEZZAMENTI_IDS");
    // Within each of the two texts the places come before the plots, as rLuoghi and rApz, then
    // rLuoghiLungo and rApzLungo, expect.
    return {db::shortListPart(luoghi, QStringLiteral("L")) + QStringLiteral(", ") +
                db::shortListPart(apz, QStringLiteral("A")),
            db::longListPart(luoghi, QStringLiteral("L")) + QStringLiteral(", ") +
                db::longListPart(apz, QStringLiteral("A"))};
}

// Builds the rows of a list from its records.
class Costruttore {
public:
    // Keeps a reference to the Anagrafiche, which must outlive it. The columns are fixed here from
    // the mode, so righe has to be called with this same mode.
    Costruttore(const QString& modo, const FiltriLavori& f, const Anagrafiche& an)
        : m_ope(conOperatori(modo)), m_lista(lista(modo)), m_tutti(f.tuttiNomiApz), m_an(an), m_terreni(an),
          m_titolo(titoloLavori(f)), m_colonne(colonne(modo)) {}

    const QStringList& nomi() const { return m_colonne; }

    // One record of the own operators' hours (part A) or of contractors'
    // work charged on (part B); false when the list leaves it out.
    bool aggiungi(const QSqlQuery& q, bool contractor, int scalaQta) {
        const auto az = [&](int c) { return m_an.aziende.constFind(q.value(c).toLongLong()); };
        const auto che = az(rChe), dove = az(rDove);
        // For the operators' hours the company that did the work also fills the columns of the
        // company to charge; contractors' work names that company in its own field.
        const auto addebito = contractor ? az(rAltro) : che;
        const auto tipo = m_an.tipi.constFind(q.value(rTipo).toLongLong());
        const auto none = m_an.aziende.constEnd();
        // Acts as the inner joins of the list: the company worked for, the one to charge and the
        // work type must all be known. The company that did the work is required only for the
        // operators' hours; contractors' work without it stays, with those cells null.
        if ((!contractor && che == none) || dove == none || addebito == none ||
            (contractor && q.value(rAltro).isNull()) || tipo == m_an.tipi.constEnd())
            return false;
        const bool conChe = che != none && !q.value(rChe).isNull();
        Anagrafiche::Operatore op;
        // The operator is checked only in the modes that show one, so a record with an unknown
        // operator is missing from those lists but present in the others.
        if (m_ope && !contractor) {
            const auto o = m_an.operatori.constFind(q.value(rAltro).toLongLong());
            if (o == m_an.operatori.constEnd())
                return false;
            op = *o;
        }
        const QVariant luoghiIds = db::listText(q.value(rLuoghi), q.value(rLuoghiLungo));
        const DatiLuoghi& lu = m_terreni.luoghi(luoghiIds.toString());
        const DatiApz& apz = m_terreni.appezzamenti(db::listText(q.value(rApz), q.value(rApzLungo)).toString());
        const QDate giorno = q.value(rData).toDate();
        const qint64 minuti = minutiRecord(q.value(rOre));

        // The customer's price-list row of the work type.
        const auto pl = m_an.listino.constFind(withoutTrailingBlanks(dove->codice.toString()) + QLatin1Char('|') +
                                               QString::number(q.value(rTipo).toLongLong()));
        const bool prezzato = pl != m_an.listino.constEnd();
        const QVariant umListino = prezzato ? pl->um : QVariant();
        // The figures a line's amount is made from: one past what the program
        // computes with refuses the list, naming its row, never billed as 0.
        const auto named = [&giorno](const char* caption) {
            return [&giorno, caption] {
                return QString::fromUtf8(caption) + QStringLiteral(" del lavoro del ") +
                       giorno.toString(QStringLiteral("dd/MM/yyyy"));
            };
        };
        // Without a price-list row, or with a null price in it, the price is 0 and the line stays
        // in the list with an amount of 0.
        const Decimal prezzo =
            prezzato && !pl->prezzo.isNull() ? db::figureFor(pl->prezzo, named("«Prezzo» del listino")) : Decimal();
        const QString unita = umListino.isNull() ? QString() : withoutTrailingBlanks(umListino.toString());
        const Decimal qta =
            q.value(rQta).isNull() ? Decimal() : db::figureFor(db::value(q, rQta), named("«Quantità»"));
        QString qtaStr;
        Decimal importo;
        if (!contractor) {
            // The billable quantity of a group of this one record: its own
            // surface, else its plots' cultivated surface.
            contractors::GroupAmounts g;
            g.minutes = minuti;
            const QVariant sup = q.value(rExtra);
            const Decimal superficie =
                sup.isNull() ? Decimal() : db::figureFor(db::value(q, rExtra), named("«Superficie»"));
            // A surface of zero or less counts as not given, and the cultivated surface of the
            // record's plots takes its place.
            g.surface = superficie > Decimal() ? superficie : apz.vitata;
            g.quantity = qta;
            const contractors::BillableAmount b =
                contractors::billableQuantity(unita, g, scalaQta, [](qint64) { return Decimal(); });
            // Hours "h:mm" as they are; any other quantity in Italian form.
            qtaStr = quantityText(b.text).value_or(b.text);
            // The product is brought to two decimals in a single step: price 18.5 and number 7.5
            // give 138.75. The number comes from billableQuantity and not from the text shown,
            // which may be in hours and minutes.
            importo = Decimal::mulDiv(prezzo, b.number, Decimal(1), Decimal(1), 2);
        } else {
            // Contractors' work in the price list's unit, else nothing.
            const QVariant umRiga = q.value(rExtra);
            // The price is per unit of the price list, so it applies only to a quantity in that
            // same unit. Both units must be present and equal apart from trailing blanks; with
            // "HA" against "ORA" the line shows quantity "0" and amount 0.
            const bool stessa = !umListino.isNull() && !umRiga.isNull() && unita == withoutTrailingBlanks(umRiga.toString());
            // For "ORA" the text is made from the record's minutes, while the amount below is
            // computed from QUANTITA for any unit. Other quantities are rounded to the column's
            // decimals, held between 0 and Decimal::kScale because the driver may report -1 when
            // it does not know them.
            qtaStr = !stessa ? QStringLiteral("0")
                     : withoutTrailingBlanks(umRiga.toString()) == QLatin1String("ORA")
                         ? contractors::hoursText(minuti)
                         : quantityText(qta.rounded(std::clamp(scalaQta, 0, Decimal::kScale)));
            importo = stessa ? Decimal::mulDiv(prezzo, qta, Decimal(1), Decimal(1), 2) : Decimal();
        }

        QVariantList v;
        v.reserve(m_colonne.size());
        // The last value here chooses between plot names and "TUTTI APZ": when the two counts
        // agree, as in "4 di 4", and the full names were not asked for, the places' text replaces
        // the list of plots. Only the counts are compared, not which plots they are.
        v << (conChe ? che->id : QVariant(QMetaType(QMetaType::Int))) << (conChe ? che->nome : testoNullo())
          << (conChe ? che->colore : testoNullo()) << addebito->id << addebito->nome << dove->id << dove->nome
          << dove->colore << dove->codice << luoghiIds << lu.nome << lu.nomeCompleto << q.value(rData)
          << QVariant(QStringLiteral("%1 di %2").arg(apz.lavorati).arg(lu.apzDeiLuoghi))
          << (m_tutti || apz.lavorati != lu.apzDeiLuoghi ? apz.nomi : lu.tuttiApz);
        // Contractors' work has no operator, so the operator's cell shows the company that did it,
        // marked "TER*", in the short form for the kConDataEDipendenteLista mode. Without a
        // company only the mark remains.
        if (m_ope) {
            if (contractor)
                v << (conChe ? (m_lista ? che->terzistaBreve : che->terzista)
                             : QVariant(QStringLiteral(" TER*")));
            else
                v << (m_lista ? op.breve : op.nome);
            v << q.value(rOre);
        }
        // A missing number of operators is written as 0. "NON VAL" stands where the price list
        // gives no unit, be it for want of a row or of a unit in the row.
        v << QVariant(q.value(rOperatori).isNull() ? 0 : q.value(rOperatori).toInt()) << q.value(rTipo)
          << QVariant(umListino.isNull() ? QStringLiteral("NON VAL") : umListino.toString())
          << importoLetto(prezzo) << QVariant(qtaStr) << importoLetto(importo) << *tipo
          << QVariant(annoMese(giorno)) << QVariant(m_titolo) << q.value(rNote) << QVariant(minuti);
        // The amount is kept a second time as a number because the row holds it as text; the part
        // and the record id are kept to settle ties.
        m_righe.push_back({std::move(v), importo, contractor, q.value(rId).toLongLong()});
        return true;
    }

    // The rows in the mode's order; rows that tie come by part, then by
    // record.
    std::shared_ptr<reports::MemoryRows> righe(const QString& modo) {
        QList<int> at;
        QList<Chiave::Tipo> tipi;
        for (const QString& c : ordine(modo)) {
            at << int(m_colonne.indexOf(c));
            tipi << tipoColonna(c);
        }
        struct Voce {
            std::vector<Chiave> chiavi;
            size_t riga;
        };
        std::vector<Voce> voci;
        voci.reserve(m_righe.size());
        // The keys are worked out once for each row before sorting, so that the comparisons do not
        // convert the same values again and again. Each entry carries its row's index, and the
        // rows themselves stay where they are.
        for (size_t i = 0; i < m_righe.size(); ++i) {
            Voce x{{}, i};
            x.chiavi.reserve(size_t(at.size()));
            for (int k = 0; k < at.size(); ++k)
                x.chiavi.push_back(tipi[k] == Chiave::Importo ? Chiave::importo(m_righe[i].importo)
                                                              : Chiave::di(m_righe[i].valori.at(at[k]), tipi[k]));
            voci.push_back(std::move(x));
        }
        // std::sort does not keep the order of equal elements, so the final comparison by part and
        // id makes the result the same at each run. False sorts before true, which puts the
        // operators' hours ahead of the contractors' work.
        std::sort(voci.begin(), voci.end(), [&](const Voce& a, const Voce& b) {
            for (int k = 0; k < at.size(); ++k)
                if (const int d = Chiave::confronta(a.chiavi[size_t(k)], b.chiavi[size_t(k)], tipi[k]); d != 0)
                    return d < 0;
            const Riga &x = m_righe[a.riga], &y = m_righe[b.riga];
            return std::pair(x.terzisti, x.id) < std::pair(y.terzisti, y.id);
        });
        auto out = std::make_shared<reports::MemoryRows>(m_colonne);
        for (const Voce& x : voci)
            out->addRow(m_righe[x.riga].valori);
        return out;
    }

private:
    struct Riga {
        QVariantList valori;
        Decimal importo;   // IMPORTO as a number, for the order
        bool terzisti = false;
        qint64 id = 0;
    };
    bool m_ope, m_lista, m_tutti;
    const Anagrafiche& m_an;
    Terreni m_terreni;
    QString m_titolo;
    QStringList m_colonne;
    std::vector<Riga> m_righe;
};

} // namespace

// Returns an empty text for a mode it does not know; stampaLavorazioniTER takes that as the sign
// to stop before asking or reading anything.
QString layoutLavori(const QString& modo) {
    if (modo == kConDataEDipendente)
        return QStringLiteral("VerificaOreDipTER.rtm");
    if (modo == kConDataEDipendenteLista)
        return QStringLiteral("ListaLavoriPerCliente.rtm");
    if (modo == kConDataEDipendenteListaSint)
        return QStringLiteral("ListaLavoriPerClienteSINT.rtm");
    if (modo == kConDataNoDipendente)
        return QStringLiteral("VerificaLavoroConDataNoDipTER.rtm");
    return {};
}

// A blank company name becomes "Tutte". The text depends on the filters alone, so it is the same
// in every row of a list and its presence among the sort columns does not change the order.
QString titoloLavori(const FiltriLavori& f) {
    const QString che = f.nomeAziendaChe.trimmed().isEmpty() ? QStringLiteral("Tutte") : f.nomeAziendaChe;
    const QString dove = f.nomeAziendaDove.trimmed().isEmpty() ? QStringLiteral("Tutte") : f.nomeAziendaDove;
    return QStringLiteral("Azienda CHE: ") + che + QStringLiteral("    Azienda DOVE: ") + dove +
           QStringLiteral("    da Data ") + f.filtri.daData.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral("    a Data ") + f.filtri.aData.toString(QStringLiteral("dd/MM/yyyy"));
}

std::shared_ptr<reports::MemoryRows> righeLavori(const QString& modo, const FiltriLavori& f) {
    const bool ope = conOperatori(modo);
    // Has to be declared before the builder, which refers to it until the rows are made.
    const Anagrafiche an = leggiAnagrafiche(ope);
    Costruttore c(modo, f, an);
    const DBData& db = DBData::instance();
    const QSet<qint64> escluse(f.oreEscluse.begin(), f.oreEscluse.end());
    // Each part works on its own copy, because condizioni adds binds that belong to that part's
    // query. Both ends of the date range are included.
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DA_DATA"), f.filtri.daData},
                      {QStringLiteral("A_DATA"), f.filtri.aData}};
    {
        // Part A: the own operators' hours, without the records left out.
        QVariantMap b = binds;
        const auto [brevi, lunghe] = listeRecord("ORE_OPERATORI");
        const QString sql =
            QStringLiteral("SELECT a.ID, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.OPERATORE, a.TIPOLAVO, a.DATA, ") + brevi +
            QStringLiteral(", a.ORE_GIORNO_ALL_TOT_S, a.OPERATORI, a.NOTE, a.QUANTITA, a.SUPERFICIE, ") + lunghe +
            QStringLiteral(" FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA_DATA AND a.DATA <= :A_DATA") +
            condizioni(f, QStringLiteral("a.AZIENDA_CHE_ESEGUE"), b);
        QSqlQuery q = db.read(DbRole::Main, sql, b);
        const int scala = q.record().field(rQta).precision();
        // The records left out are skipped here by id, not in the SQL, so the query text does not
        // grow with their number.
        while (q.next())
            if (!escluse.contains(q.value(rId).toLongLong()))
                c.aggiungi(q, false, scala);
    }
    {
        // Part B: contractors' work charged on; the grid's ticks play no part.
        QVariantMap b = binds;
        const auto [brevi, lunghe] = listeRecord("LAVORAZIONI");
        const QString sql =
            QStringLiteral("SELECT a.ID, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.AZIENDA_DA_ADDEBITARE, a.TIPOLAVO,"
                           " a.DATA_LAVORAZIONE, ") + brevi +
            QStringLiteral(", a.ORE_GIORNO_ALL_TOT_S, a.OPERATORI, a.NOTE, a.QUANTITA, a.UM, ") + lunghe +
            QStringLiteral(" FROM LAVORAZIONI a WHERE a.ACCOUNT = :ACCOUNT"
                           " AND a.DATA_LAVORAZIONE >= :DA_DATA AND a.DATA_LAVORAZIONE <= :A_DATA") +
            condizioni(f, QStringLiteral("a.AZIENDA_DA_ADDEBITARE"), b);
        QSqlQuery q = db.read(DbRole::Main, sql, b);
        // The number of decimals is taken from the column's description in the result, and it
        // decides how the quantities of this part are rounded for display.
        const int scala = q.record().field(rQta).precision();
        while (q.next())
            c.aggiungi(q, true, scala);
    }
    return c.righe(modo);
}

FiltriLavori filtriLavori(BillingTabLogic& logic, bool tuttiNomiApz) {
    FiltriLavori f;
    // Must come before idsAziDove() is read below, so that the ids are those of the present
    // filters.
    logic.conteggi().load_IDS_AzDove();
    f.filtri = logic.filtri();
    f.idsAziDove = logic.conteggi().idsAziDove();
    f.oreEscluse = esclusiDaSelezione(logic.state().slConteggioCheck).value(Fonte::Operatori);
    // A company's name is passed on only when its filter is set; otherwise a name still held by
    // the tab would appear in the title of a list that covers all companies.
    f.nomeAziendaChe = logic.filtri().aziendaChe ? logic.nomeAziendaChe : QString();
    f.nomeAziendaDove = logic.filtri().aziendaDove ? logic.nomeAziendaDove : QString();
    f.tuttiNomiApz = tuttiNomiApz;
    return f;
}

// Returns false for an unknown mode, when esclusiPerStampa does not give its consent, when there
// are no rows, and on a data or layout error; the last three of these cases tied to reading and
// drawing also show a message.
bool stampaLavorazioniTER(BillingTabLogic& logic, bool tuttiNomiApz, const QString& modo, const QString& nomefile,
                          const QString& anteprima, QWidget* parent) {
    Prompter& p = Prompter::instance();
    const QString layout = layoutLavori(modo);
    if (layout.isEmpty())
        return false;
    if (!esclusiPerStampa(logic.state().slConteggioCheck, p))
        return false;
    reports::ReportModule& m = reports::MDBReport();
    reports::ReportQuery& q = m.query(QStringLiteral("SQLOreTerziCont"));
    reports::RenderedReport r;
    try {
        // The query object is shared by name within the report module, so it is emptied of its
        // former SQL and parameters before the rows made here are set as its data.
        q.close();
        q.clearParams();
        q.setSql(QString());
        const std::shared_ptr<reports::MemoryRows> rows = righeLavori(modo, filtriLavori(logic, tuttiNomiApz));
        // An empty list stops here with its message, before a layout is loaded.
        if (rows->rowCount() == 0) {
            p.message(kNessunRecordRilevato);
            return false;
        }
        // The rows must be in place before render, which draws from them.
        q.setRows(rows);
        reports::Report& rep = m.report(QStringLiteral("ppOreTerziCont"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(layout);
        r = rep.render();
    } catch (const DbError& e) {
        q.close();
        p.message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const reports::LayoutError& e) {
        p.message(e.text(), Prompter::Kind::Error);
        return false;
    }
    // Reached only with a finished report. It stands outside the try block, so an exception thrown
    // during output is not turned into a message here.
    return uscitaStampaTER(r, layout, nomefile, anteprima, parent);
}

} // namespace orv::contractors::billing
