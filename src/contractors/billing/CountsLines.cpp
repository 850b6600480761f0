// The lines of the counts, made in memory from the statement's raw rows: the
// rows grouped as the view and "Per Giorno" say, each group counted and
// valued, places and plots filled in, in the tab's order.
#include "CountsRawColumns.h"
#include "CountsStatement.h"

#include "base/LineMoney.h"
#include "base/Texts.h"
#include "contractors/BillableQuantity.h"

#include "data/FigureNamed.h"
#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "land/LandSql.h"

#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace orv::contractors::billing {

namespace {

using namespace grezze;

// A database NULL becomes no value rather than 0, so an absent id stays apart from an id that was
// read as a number.
std::optional<qint64> optId(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

// The ids of a list text ("12,7,12") added to a set.
void aggiungiIds(QSet<qint64>& out, const QString& list) {
    // The set drops repeats, so "12,7,12" gives 12 and 7. A piece that is no whole number is
    // skipped, and so is the single empty piece that an empty text splits into; an empty list
    // therefore adds nothing.
    for (QStringView p : QStringView(list).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = p.trimmed().toLongLong(&ok);
        if (ok)
            out.insert(id);
    }
}

// A QSet iterates in no fixed order, so the ids are sorted to make lists and texts built from them
// the same at each run.
QList<qint64> ordinati(const QSet<qint64>& ids) {
    QList<qint64> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The distinct texts of a set, sorted as the engine sorts a distinct list,
// joined by commas; NULL (a null text) when there are none.
QString listaDistinta(const QSet<QString>& s) {
    if (s.isEmpty())
        return {};
    // The order is that of texts, not of numbers: months 9 and 10 come out as "10,9".
    QStringList l(s.begin(), s.end());
    l.sort();
    return l.join(QLatin1Char(','));
}

// The places and plots of the account, read once for a run.
struct Terreni {
    QHash<qint64, QString> nomeLuogo;             // place -> short name
    QHash<qint64, QString> nomeApz;               // plot -> name
    // A plot whose surface is NULL has no entry here, and looking it up gives a zero Decimal.
    QHash<qint64, Decimal> vitata;                // plot -> cultivated m²
    QHash<qint64, QList<qint64>> apzDelLuogo;     // place -> its plots
    // Counts distinct places, so three plots of one company in the same place add one. Plots
    // without a place or without a company add nothing.
    QHash<qint64, int> luoghiAzienda;             // company -> places of its plots

    static Terreni leggi(const DBData& db) {
        Terreni t;
        const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        {
            QSqlQuery q = db.read(DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"), b);
            while (q.next())
                t.nomeLuogo.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
        // Places are gathered in a set per company first, because many plots can share one place;
        // only the sizes are kept at the end.
        QHash<qint64, QSet<qint64>> luoghi;
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT ID, NOME, LUOGO, AZIENDA, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            t.nomeApz.insert(id, q.value(1).toString());
            if (!q.value(4).isNull())
                t.vitata.insert(id, db::figureFor(q, 4));
            const QVariant luogo = q.value(2);
            // A plot without a place is already known by name and surface at this point; it is
            // just left out of the per-place and per-company counts.
            if (luogo.isNull())
                continue;
            t.apzDelLuogo[luogo.toLongLong()] << id;
            const QVariant az = q.value(3);
            if (!az.isNull())
                luoghi[az.toLongLong()].insert(luogo.toLongLong());
        }
        for (auto it = luoghi.constBegin(); it != luoghi.constEnd(); ++it)
            t.luoghiAzienda.insert(it.key(), int(it.value().size()));
        return t;
    }

    // The distinct names of the known ids, ascending, joined by sep, whole
    // (a document line that takes them keeps what its column holds and says
    // so); a null text when none is known.
    static QString nomi(const QHash<qint64, QString>& of, const QList<qint64>& ids, const QString& sep) {
        // Ids missing from the map are skipped. Since names and not ids are made distinct, two
        // places with the same name show up once, so the number of names can be lower than the
        // number of ids.
        QStringList n;
        for (qint64 id : ids)
            if (auto it = of.constFind(id); it != of.constEnd())
                n << *it;
        if (n.isEmpty())
            return {};
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n.join(sep);
    }
    int apzDeiLuoghi(const QList<qint64>& luoghi) const {
        // A plot has a single place, so adding up the sizes counts no plot twice as long as the
        // ids passed are distinct. An unknown place adds 0.
        int n = 0;
        for (qint64 id : luoghi)
            n += int(apzDelLuogo.value(id).size());
        return n;
    }
};

// What a run reads besides the source rows: companies, work types, the
// price list, items, and the final numbers of the billing documents.
struct Anagrafiche {
    struct Azienda {
        QString breve, nome, colore, codice;
        bool fatturabile = false;   // a client or an own company
    };
    struct Tipo {
        QString nome, manMec, esenzione;
        Decimal aliva;
    };
    struct Prezzo {
        QString um;   // null: the row has no unit
        // No value when the price is NULL; the line is then valued at price 0, though the unit of
        // the row still applies.
        std::optional<Decimal> prezzo;
    };
    struct Articolo {
        QString descrizione, esenzione;
        Decimal prezzo, aliva;
    };
    QHash<qint64, Azienda> aziende;
    QHash<qint64, Tipo> tipi;
    QSet<qint64> operatori;
    // Both the filling and the lookup must build this key the same way, with the trailing blanks
    // of the code removed, or a price would not be found.
    QHash<QString, Prezzo> listino;       // client code (no trailing blanks) "|" work type
    QHash<qint64, Articolo> articoli;
    // One internal number can lead to several final numbers, hence a set.
    QHash<QString, QSet<QString>> nrFinale;   // internal number -> final numbers
};

// One raw row of the statement.
struct Grezza {
    Fonte fonte = Fonte::Operatori;
    qint64 id = 0, azChe = 0, azDove = 0;
    // For an item row, tipo holds the id of the item and not that of a work type; the line's
    // valuation looks it up among the items.
    std::optional<qint64> tipo, terzista;
    QString luoghi, um, link;
    QDate giorno, fine;
    QDateTime istante;
    std::optional<Decimal> aliva;   // a treatment's VAT rate
};

// The group of a line, while its rows are read.
struct Gruppo {
    // Only the columns that are part of the key are the same for all rows of the group. Anything
    // else taken from here, such as the id, is just that of the first row met.
    Grezza prima;                    // the group's first row (its key columns)
    QList<qint64> ids;
    QSet<QDate> giorni;
    QDate ultimo;
    QSet<QString> luoghi;            // distinct place lists
    QSet<qint64> terzisti;
    QSet<QString> link;
    // Quantities, minutes and surface add up row by row, while the plots are a set: a plot named
    // by two rows counts once.
    contractors::GroupAmounts somme;  // its plots: the distinct plots of the rows' lists
};

// The scales of the quantity columns, as the statement gives them.
struct Scale {
    int ore = 2, lavori = 2, eventi = 3;
};

// A null text gets a mark of its own so that it does not fall into the same group as an empty
// text. Trailing blanks are dropped, so "ORA" and "ORA  " share a line.
QString chiaveTesto(const QString& t) { return t.isNull() ? QStringLiteral("\x01") : withoutTrailingBlanks(t); }
QString chiaveData(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("\x01"); }
QString chiaveId(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("\x01"); }

// The key of a row's line, by source and view: the columns the line is
// grouped on.
QString chiave(const Grezza& r, Vista v, bool giorno) {
    // The source and both companies open each key, so rows of different sources or companies are
    // never put on one line.
    QStringList k{QString::number(int(r.fonte)), QString::number(r.azChe), QString::number(r.azDove)};
    const bool dettagliata = v == Vista::Dettagliata;
    switch (r.fonte) {
    case Fonte::Operatori:
        // The end date is in the key in all views, so work with different end dates gives
        // different lines, and work without one is kept apart from both.
        k << chiaveId(r.tipo) << chiaveData(r.fine);
        if (dettagliata)
            k << chiaveTesto(r.luoghi);
        if (giorno)
            k << chiaveData(r.giorno);
        break;
    case Fonte::Terzisti:
        // The contractor's unit is part of the key because the line's quantity is later compared
        // with the client's unit as a whole; in the detailed view the row id makes each row its
        // own line.
        k << chiaveId(r.tipo) << chiaveData(r.fine) << chiaveTesto(r.um);
        if (dettagliata)
            k << chiaveTesto(r.luoghi) << QString::number(r.id);
        if (giorno)
            k << chiaveData(r.giorno);
        break;
    case Fonte::Trattamenti:
        // The VAT rate belongs to the row here, not to a master record, so rows with different
        // rates must not be merged. A missing rate is kept apart from a rate of 0.
        k << chiaveTesto(r.um) << (r.aliva ? r.aliva->toString() : QStringLiteral("\x01"));
        if (dettagliata)
            k << chiaveTesto(r.luoghi);
        if (giorno)
            k << chiaveData(r.giorno);
        break;
    case Fonte::Articoli:
        // Per day, items are split by their full date and time, unlike the other sources, which
        // are split by date: two unloads at different times of one day give two lines.
        k << chiaveId(r.tipo);
        if (dettagliata)
            k << r.luoghi;
        if (giorno)
            k << (r.istante.isValid() ? r.istante.toString(Qt::ISODateWithMs) : QStringLiteral("\x01"));
        break;
    }
    // The parts are joined with a control character so that neighbouring values cannot run
    // together, as 1 and 23 would with 12 and 3.
    return k.join(QChar(0x1f));
}

// Each day must be valid, because month() of an invalid date is 0 and would index before the
// table; the rows are read so that only valid days enter the set. For 30/09/2024 and 02/10/2024
// the texts are "2024", "10,9" and "OTT 24,SET 24". Without days all three are null.
void periodo(ConteggioRiga& r, const QSet<QDate>& giorni) {
    static const char* const mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    QSet<QString> anni, numeri, nomi;
    for (const QDate& d : giorni) {
        anni << QString::number(d.year());
        numeri << QString::number(d.month());
        nomi << QStringLiteral("%1 %2").arg(QLatin1String(mesi[d.month() - 1])).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    }
    r.anno = listaDistinta(anni);
    r.mese = listaDistinta(numeri);
    r.annoMese = listaDistinta(nomi);
}

// The amount of a quantity at a price, rounded once to the cent.
Decimal importo(const Decimal& prezzo, const Decimal& quantita) {
    return Decimal::mulDiv(prezzo, quantita, Decimal(1), Decimal(1), 2);
}

// Fills the place and plot columns of a line from its group, by view.
void completaTerreni(ConteggioRiga& r, const Gruppo& g, Vista v, const Terreni& t) {
    const Fonte fonte = g.prima.fonte;
    const bool articoli = fonte == Fonte::Articoli;
    QList<qint64> luoghi;
    if (v == Vista::Sintetica) {
        // The place lists of the group are merged into one set, since rows can name overlapping
        // places.
        QSet<qint64> ids;
        for (const QString& l : g.luoghi)
            aggiungiIds(ids, l);
        luoghi = ordinati(ids);
        const int lavorati = int(luoghi.size());
        // The total comes from the worked-for company's plots, and is 0 for a company with no
        // placed plots. With lists "1,2" and "2,3" and a company of 5 places the name becomes
        // "LUOGHI 3 di 5", and the names are listed one per line break.
        const int tutti = t.luoghiAzienda.value(r.idAzDove);
        r.idsLuoghi = luoghi.isEmpty() ? QString() : land::joinIds(luoghi);
        r.nomeLuogo = QStringLiteral("LUOGHI %1 di %2").arg(lavorati).arg(tutti);
        r.nomeLuoghi = lavorati == tutti ? QStringLiteral("TUTTI I LUOGHI")
                                         : Terreni::nomi(t.nomeLuogo, luoghi, QStringLiteral("\r"));
    } else if (articoli) {
        // An item line carries exactly one place, which riga() stores in idLuogo before calling
        // here in the detailed view; moving that assignment after the call would dereference an
        // empty optional.
        luoghi << *r.idLuogo;
        r.idsLuoghi = QString::number(*r.idLuogo);
        // This name is cut to 256 characters, while the next column keeps it whole.
        r.nomeLuogo = t.nomeLuogo.value(*r.idLuogo).left(256);
        r.nomeLuoghi = t.nomeLuogo.value(*r.idLuogo);
    } else {
        // A list of one known place names that place; of several, their
        // names joined.
        r.idsLuoghi = g.prima.luoghi;
        QSet<qint64> ids;
        aggiungiIds(ids, g.prima.luoghi);
        luoghi = ordinati(ids);
        // Ids with no known place stay in idsLuoghi but do not count here: "12,99" with only 12
        // known gives idLuogo 12. With none or several known, idLuogo stays empty, and the
        // detailed order puts such lines first.
        QList<qint64> noti;
        for (qint64 id : luoghi)
            if (t.nomeLuogo.contains(id))
                noti << id;
        if (noti.size() == 1)
            r.idLuogo = noti.first();
        r.nomeLuogo = Terreni::nomi(t.nomeLuogo, luoghi, QStringLiteral(", "));
        r.nomeLuoghi = Terreni::nomi(t.nomeLuogo, luoghi, QStringLiteral(", "));
    }
    // Treatment lines get their place columns but leave the plot columns null.
    if (fonte == Fonte::Trattamenti)
        return;
    const QList<qint64> apz = ordinati(g.somme.plots);
    const int lavorati = int(apz.size());
    // The total is taken over the places of this line, not over the whole company: 3 plots worked
    // in places that hold 8 give "3 di 8".
    const int tutti = t.apzDeiLuoghi(luoghi);
    const QString nomi = Terreni::nomi(t.nomeApz, apz, QStringLiteral("\r"));
    if (articoli) {
        // Without named plots, all plots of the places.
        r.nApz = QStringLiteral("%1 di %2").arg(lavorati > 0 ? lavorati : tutti).arg(tutti);
        r.nomeApz = lavorati == 0 || lavorati == tutti ? QStringLiteral("TUTTI APZ") : nomi;
    } else {
        r.nApz = QStringLiteral("%1 di %2").arg(lavorati).arg(tutti);
        r.nomeApz = lavorati == tutti ? QStringLiteral("TUTTI APZ") : nomi;
    }
}

// A group's line, counted and valued.
ConteggioRiga riga(Gruppo& g, Vista v, bool giorno, bool chiuse, const Anagrafiche& an, const Terreni* t,
                   const Scale& scale) {
    const Grezza& p = g.prima;
    ConteggioRiga r;
    // Both companies were checked when the row was accepted, so these lookups find them. They are
    // copies, kept for the whole valuation.
    const Anagrafiche::Azienda che = an.aziende.value(p.azChe), dove = an.aziende.value(p.azDove);
    r.idAzChe = p.azChe;
    r.nomeAzChe = che.breve;
    r.nomeCompletoAzChe = che.nome;
    r.coloreAzChe = che.colore;
    r.idAzDove = p.azDove;
    r.nomeAzDove = dove.breve;
    r.nomeCompletoAzDove = dove.nome;
    r.coloreAzDove = dove.colore;
    r.codice = dove.codice;
    r.centroDiCosto = centroDiCosto(p.fonte);
    // The ids arrive sorted, because conteggia() sorts each group before making its line.
    r.ids = land::joinIds(g.ids);
    // Per day a line stands for one day by construction, so 1 is written even if the row has no
    // valid date.
    r.nGiorniLav = giorno ? 1 : int(g.giorni.size());
    periodo(r, g.giorni);
    // Several linked documents can share a final number, so the numbers are gathered in a set. A
    // link whose document has no final number adds nothing, and with none at all nrFattura stays
    // null.
    if (chiuse) {
        QSet<QString> numeri;
        for (const QString& l : g.link)
            numeri += an.nrFinale.value(l);
        r.nrFattura = listaDistinta(numeri);
    }
    // Fills the columns that come from the work type and finds the client's price by the code of
    // the worked-for company. It returns the client's unit, which is null both when there is no
    // price row and when the row has no unit. In the second case the row's price is still used. A
    // company without a code is never priced.
    const auto valuta = [&](const Anagrafiche::Tipo& tipo) {
        r.tipoLavo = p.tipo;
        r.descrizione = tipo.nome;
        r.manMec = tipo.manMec;
        r.aliva = tipo.aliva;
        r.tipoEsenzioneIva = tipo.esenzione;
        const auto pl = an.listino.constFind(withoutTrailingBlanks(r.codice) + QLatin1Char('|') + QString::number(p.tipo.value_or(0)));
        const bool prezzato = !r.codice.isNull() && pl != an.listino.constEnd();
        const QString unita = prezzato ? pl->um : QString();
        r.prezzo = prezzato ? pl->prezzo.value_or(Decimal()) : Decimal();
        return unita;
    };
    // Without the plots read, a surface is 0. That happens only when the view shows no land and no
    // operator group names plots, since otherwise conteggia() has read them.
    const auto cultivated = [t](qint64 id) { return t ? t->vitata.value(id) : Decimal(); };

    switch (p.fonte) {
    case Fonte::Operatori: {
        // Dereferencing the work type is allowed because rigaValida() refuses operator and
        // contractor rows without one.
        const QString unita = valuta(an.tipi.value(*p.tipo));
        const contractors::BillableAmount q =
            contractors::billableQuantity(withoutTrailingBlanks(unita), g.somme, scale.ore, cultivated);
        r.qtaStr = q.text;
        r.qtaCent = q.number;
        r.um = unita.isNull() ? QStringLiteral("NON VAL") : unita.trimmed();
        r.importo = importo(r.prezzo, q.number);
        // Outside the per-day split the end date wins; work without one takes the last day found
        // in its group.
        r.dataFineLavoro = giorno ? p.giorno : (p.fine.isValid() ? p.fine : g.ultimo);
        r.raggruppamento = p.fine.isValid() ? QStringLiteral("DIVISO") : QStringLiteral("NON_DIVISO");
        break;
    }
    case Fonte::Terzisti: {
        const QString unita = valuta(an.tipi.value(*p.tipo));
        // Only a client's unit other than the contractor's zeroes the work;
        // work without a price keeps its quantity.
        const bool stessa = unita.isNull() || (!p.um.isNull() && withoutTrailingBlanks(unita) == withoutTrailingBlanks(p.um));
        r.qtaCent = stessa ? g.somme.quantity : Decimal();
        // Hours are shown from the summed minutes and not from the decimal quantity. Other units
        // use the decimals of the statement's column, clamped because a driver can report a
        // precision of -1 when it does not know it.
        r.qtaStr = !stessa ? QStringLiteral("0")
                   : withoutTrailingBlanks(unita) == QLatin1String("ORA")
                       ? contractors::hoursText(g.somme.minutes)
                       : g.somme.quantity.toString(std::clamp(scale.lavori, 0, Decimal::kScale));
        r.um = unita.isNull() ? QStringLiteral("NON VAL") : stessa ? unita.trimmed() : QStringLiteral("UM <>");
        r.importo = stessa ? importo(r.prezzo, g.somme.quantity) : Decimal();
        // Unlike operator work, there is no fallback to the last day: without an end date the
        // column stays empty.
        r.dataFineLavoro = giorno ? p.giorno : p.fine;
        if (!g.terzisti.isEmpty())
            r.aziendeTerzisteIds = land::joinIds(ordinati(g.terzisti));
        break;
    }
    case Fonte::Trattamenti: {
        // Two kinds are told apart, and anything other than "FITO" is shown as fertilizer.
        const bool fito = withoutTrailingBlanks(p.um) == QLatin1String("FITO");
        r.descrizione = fito ? QStringLiteral("~ FITOFARMACI") : QStringLiteral("~ FERTILIZZANTI");
        r.manMec = fito ? QStringLiteral("FIT") : QStringLiteral("FER");
        r.qtaStr = QStringLiteral("1");
        r.qtaCent = Decimal(1);
        r.um = QStringLiteral("QTA");
        r.aliva = p.aliva.value_or(Decimal());
        // The summed figure of a treatment is already an amount of money, so the line is written
        // as quantity 1 at that price, with price and amount equal. Rounding is done on the sum,
        // not on each row.
        r.prezzo = r.importo = g.somme.quantity.rounded(2);
        r.dataFineLavoro = giorno ? p.giorno : g.ultimo;
        break;
    }
    case Fonte::Articoli: {
        const Anagrafiche::Articolo ar = an.articoli.value(*p.tipo);
        r.idArticolo = p.tipo;
        r.descrizione = ar.descrizione;
        r.manMec = QStringLiteral("ART");
        r.qtaStr = g.somme.quantity.toString(std::clamp(scale.eventi, 0, Decimal::kScale));
        r.qtaCent = g.somme.quantity;
        r.aliva = ar.aliva;
        r.um = QStringLiteral("QTA");
        r.prezzo = ar.prezzo;
        // The arguments are swapped against the parameter names, which does not matter for a
        // product.
        r.importo = importo(g.somme.quantity, ar.prezzo);
        r.tipoEsenzioneIva = ar.esenzione;
        r.dataFineLavoro = giorno ? p.giorno : g.ultimo;
        // Set before the land columns are filled, because completaTerreni() reads it for item
        // lines in this view.
        if (v == Vista::Dettagliata)
            r.idLuogo = p.luoghi.toLongLong();
        break;
    }
    }
    // An hours line's quantity is its group's minutes as "h:mm" (none for a
    // negative sum, which is no such text).
    r.minuti = r.um == QLatin1String("ORA") && g.somme.minutes >= 0 ? int(g.somme.minutes) : -1;
    // A view without land leaves all place and plot columns null, even if the plots were read for
    // the surfaces.
    if (v != Vista::NoTerreni && t)
        completaTerreni(r, g, v, *t);
    return r;
}

// What a run reads besides the rows: the account's companies, work types,
// operators and price list, before the rows.
Anagrafiche leggiAnagrafiche(const DBData& db) {
    Anagrafiche an;
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    {
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT ID, NOME_BREVE, NOME, COLORE, CODICE, TIPO_AZIENDA FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next()) {
            // The type is compared without trailing blanks, so a padded value still matches.
            // Companies of other types are kept too, because they can still be the company that
            // did the work.
            const QString tipo = withoutTrailingBlanks(q.value(5).toString());
            an.aziende.insert(q.value(0).toLongLong(),
                              {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                               tipo == QLatin1String("CLIENTE") || tipo == QLatin1String("PROPRIA")});
        }
    }
    {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, NOME, cast(substring(TIPO_LAVORAZIONE from 1 for 3) as varchar(3)),"
                                             " ALIVA, TIPO_ESENZIONE_IVA FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"),
                              b);
        // The braces follow the order of the struct's fields and not that of the query: exemption
        // is column 4 and the rate column 3. Changing either order silently swaps values.
        while (q.next())
            an.tipi.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                                                     db::figureFor(q, 3)});
    }
    {
        QSqlQuery q = db.read(DbRole::Main, QStringLiteral("SELECT ID FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next())
            an.operatori.insert(q.value(0).toLongLong());
    }
    {
        QSqlQuery q = db.read(
            DbRole::Main, QStringLiteral("SELECT COD_AZI_CLI, TIPO_LAVO, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next()) {
            // A price row without a code or a work type cannot form a key and is left out.
            if (q.value(0).isNull() || q.value(1).isNull())
                continue;
            const QString k = withoutTrailingBlanks(q.value(0).toString()) + QLatin1Char('|') + QString::number(q.value(1).toLongLong());
            // When several rows share a key, the first one read is kept. A NULL unit is stored as
            // a null text, because the valuation tells it apart from an empty one.
            if (!an.listino.contains(k))
                an.listino.insert(k, {q.value(2).isNull() ? QString() : q.value(2).toString(),
                                      q.value(3).isNull() ? std::nullopt : std::optional(db::figureFor(q, 3))});
        }
    }
    return an;
}

// After the rows: the items unloaded and the final numbers of the documents
// the closed work is linked to.
void leggiArticoliEDocumenti(const DBData& db, Anagrafiche& an, bool articoli, const QSet<QString>& link) {
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The items are read only if an accepted row needs them.
    if (articoli) {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, DESCRIZIONE, PREZZO, ALIQUOTA_IVA, TIPO_ESENZIONE_IVA FROM ARTICOLI"
                                             " WHERE ACCOUNT = :ACCOUNT"),
                              b);
        while (q.next())
            an.articoli.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(4).toString(),
                                                         db::figureFor(q, 2), db::figureFor(q, 3)});
    }
    const QList<QString> numeri(link.begin(), link.end());
    // The numbers are sent in batches so that no IN list passes the limit. With a limit of 3,
    // seven numbers would go as 3, 3 and 1, the placeholders starting again at N_1 each time.
    // Without links the loop does not run.
    for (qsizetype da = 0; da < numeri.size(); da += kMaxValoriIn) {
        // Each batch starts from a fresh copy of the account bind, so no placeholder of a fuller
        // batch is left over for a shorter one.
        QVariantMap bb = b;
        QStringList segnaposti;
        for (qsizetype k = da; k < std::min<qsizetype>(da + kMaxValoriIn, numeri.size()); ++k) {
            const QString nome = QStringLiteral("N_%1").arg(k - da + 1);
            segnaposti << QLatin1Char(':') + nome;
            bb.insert(nome, numeri[k]);
        }
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT NUMERO_DOC_INTERNO, NR_DOC_FINALE FROM DOCUMENTI_GEST"
                                             " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO IN (") +
                                  segnaposti.join(QStringLiteral(", ")) + QLatin1Char(')'),
                              bb);
        // The internal number is trimmed just as the link of a row is, since the two are matched
        // as texts. Documents without a final number are skipped.
        while (q.next())
            if (!q.value(1).isNull())
                an.nrFinale[q.value(0).toString().trimmed()] << q.value(1).toString();
    }
}

// Each place's first farm (the farm of the lowest id) and its company
// (none when that farm has none), read once when a run meets an item.
QHash<qint64, std::optional<qint64>> leggiPoderi(const DBData& db) {
    QHash<qint64, std::optional<qint64>> out;
    QSqlQuery q = db.read(DbRole::Main,
                          QStringLiteral("SELECT LUOGO, AZIENDA FROM PODERE WHERE ACCOUNT = :ACCOUNT AND LUOGO IS NOT NULL"
                                         " ORDER BY ID"),
                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    // The query's order makes the first row of a place the one with the lowest farm id. A farm
    // without a company is stored as well, with no value, so that a later farm of the same place
    // cannot take its position.
    while (q.next())
        if (const qint64 luogo = q.value(0).toLongLong(); !out.contains(luogo))
            out.insert(luogo, optId(q.value(1)));
    return out;
}

// Whether a row's companies, work type and operator are the account's own
// and its worked-for company a client or an own company, among those asked
// for (what the statement's joins asked before).
bool rigaValida(const Grezza& r, qint64 operatore, const Anagrafiche& an, const QList<qint64>& aziendeDove) {
    // The worked-for company must be known and billable, while the company that did the work need
    // only belong to the account.
    const auto dove = an.aziende.constFind(r.azDove);
    if (dove == an.aziende.constEnd() || !dove->fatturabile || !an.aziende.contains(r.azChe))
        return false;
    switch (r.fonte) {
    // The filter on worked-for companies is applied here for items because their company is
    // derived from the place after the row is read. An empty list means no filter.
    case Fonte::Articoli: return aziendeDove.isEmpty() || aziendeDove.contains(r.azDove);
    case Fonte::Trattamenti: return true;
    case Fonte::Terzisti: return r.tipo && an.tipi.contains(*r.tipo);
    // A row without an operator arrives with -1 and is refused when no operator has that id.
    case Fonte::Operatori: return r.tipo && an.tipi.contains(*r.tipo) && an.operatori.contains(operatore);
    }
    return false;
}

// One value of an order column, as the engine compares it: NULL first,
// dates and whole numbers by value, texts without their trailing blanks.
// Made once per value, so that sorting compares without converting again.
struct Chiave {
    bool nullo = true;
    int tipo = 0;
    qint64 intero = 0;
    QDate data;
    QString testo;

    // The members are initialised in their declared order, and a null value leaves the typed
    // fields untouched, since the comparison stops at nullo before reading them.
    explicit Chiave(const QVariant& v) : nullo(v.isNull()), tipo(v.metaType().id()) {
        if (nullo)
            return;
        switch (tipo) {
        case QMetaType::QDate: data = v.toDate(); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: intero = v.toLongLong(); break;
        default: testo = withoutTrailingBlanks(v.toString());
        }
    }

    static int confronta(const Chiave& a, const Chiave& b) {
        // Two nulls are equal, which lets the next order column decide.
        if (a.nullo || b.nullo)
            return a.nullo == b.nullo ? 0 : (a.nullo ? -1 : 1);
        // Only the type of the first value is looked at: both keys must come from the same column,
        // where values that are not null share a type.
        switch (a.tipo) {
        case QMetaType::QDate: return a.data < b.data ? -1 : (b.data < a.data ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: return a.intero < b.intero ? -1 : (b.intero < a.intero ? 1 : 0);
        default: return a.testo.compare(b.testo);
        }
    }
};

// The tab's order: columns 2, 6, then 11 (detailed view) or 13, then 15,
// 23, 24, 30.
QList<int> ordineTab(Vista v) { return {2, 6, v == Vista::Dettagliata ? 11 : 13, 15, 23, 24, 30}; }

// Reads the statement's rows and makes the lines: the rows grouped as the
// view and "Per Giorno" say, each group counted and valued, places and
// plots filled in for the view, in the tab's order.
QList<ConteggioRiga> conteggia(const CountsStatement& s, Vista v, DBData* data) {
    QList<ConteggioRiga> out;
    // An empty statement gives no lines without touching the database.
    if (s.isEmpty())
        return out;
    const DBData& db = data ? *data : DBData::instance();
    // The per-day split applies to the detailed view alone; in the other views the setting is
    // ignored from here on.
    const bool giorno = s.perGiorno && v == Vista::Dettagliata;
    // Holds positions and not pointers, because the vector of groups moves its elements as it
    // grows.
    QHash<QString, qsizetype> indice;
    std::vector<Gruppo> gruppi;
    Scale scale;
    QSet<QString> link;
    bool articoli = false;
    // Must come before the rows, since each row is checked against these companies, work types and
    // operators as it is read.
    Anagrafiche an = leggiAnagrafiche(db);
    // The outer optional says whether the farms were read, the inner one whether a place's farm
    // has a company. They are read at most once, and only if an item row turns up.
    std::optional<QHash<qint64, std::optional<qint64>>> poderi;
    {
        // Created before the query and kept until the end of this block, so that it outlives the
        // reading of the rows.
        const ListeTemporanee liste(s);
        QVariantMap binds = s.binds;
        binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
        QSqlQuery q = db.read(DbRole::Main, s.sql, binds);
        // The quantity columns' decimals, read once (the layout of a row is
        // dear to ask for).
        const QSqlRecord layout = q.record();
        scale.ore = layout.field(cQtaOre).precision();
        scale.lavori = layout.field(cQtaLav).precision();
        scale.eventi = layout.field(cQtaEv).precision();
        // The two lists' long texts follow the raw columns (data/ListColumns.h).
        const int luoghiLunghi = layout.indexOf(db::longListName(QStringLiteral("LUOGHI")));
        const int apzLunghi = layout.indexOf(db::longListName(QStringLiteral("APZ")));
        // When the result has no long-text column, its index is -1 and the short column is taken
        // as it stands.
        const auto lista = [&](int corta, int lunga) {
            return lunga < 0 ? q.value(corta) : db::listText(q.value(corta), q.value(lunga));
        };
        while (q.next()) {
            Grezza r;
            // Rows whose source is not recognised are left out of the counts.
            const auto fonte = fonteDa(q.value(cFonte).toString());
            if (!fonte)
                continue;
            r.fonte = *fonte;
            r.id = q.value(cId).toLongLong();
            r.azChe = q.value(cAzChe).toLongLong();
            r.tipo = optId(q.value(cTipo));
            // The raw value is kept next to the text because a later step needs to know whether it
            // was NULL.
            const QVariant luoghi = lista(cLuoghi, luoghiLunghi);
            r.luoghi = luoghi.toString();
            if (r.fonte == Fonte::Articoli) {
                if (!poderi)
                    poderi = leggiPoderi(db);
                // An item row has its worked-for company worked out from the place. An unknown
                // place gives the same empty result as a farm without a company, and the row is
                // skipped either way.
                const std::optional<qint64> dove = poderi->value(r.luoghi.toLongLong());
                if (!dove)
                    continue;
                r.azDove = *dove;
            } else {
                if (q.value(cAzDove).isNull())
                    continue;
                r.azDove = q.value(cAzDove).toLongLong();
            }
            // Runs once both companies are set, because the check looks them up. The NULL test is
            // needed since a NULL id would have been read as 0.
            if (q.value(cAzChe).isNull() ||
                !rigaValida(r, q.value(cOperatore).isNull() ? -1 : q.value(cOperatore).toLongLong(), an, s.aziendeDove))
                continue;
            // The day is read before any figure, because the message of a refused figure quotes
            // it.
            r.giorno = q.value(cGiorno).toDate();
            r.fine = q.value(cFine).toDate();
            if (r.fonte == Fonte::Articoli)
                r.istante = q.value(cIstante).toDateTime();
            if (r.fonte == Fonte::Terzisti)
                r.terzista = optId(q.value(cTerzista));
            if (r.fonte == Fonte::Terzisti || r.fonte == Fonte::Trattamenti)
                r.um = q.value(cUm).toString();
            // A figure billed or counted is read whole: one past what the
            // program computes with refuses the counts, naming its row, never 0.
            const auto cifra = [&](int c, const char* caption) {
                // The row layout read once above is handed on, so it is not asked for again at
                // each figure. The caption and the day make a name such as "«Quantità» della riga
                // del 05/03/2024".
                return db::figureFor(db::value(q, c, &layout), [&] {
                    return QString::fromUtf8(caption) + QStringLiteral(" della riga del ") +
                           r.giorno.toString(QStringLiteral("dd/MM/yyyy"));
                });
            };
            if (r.fonte == Fonte::Trattamenti && !q.value(cAliva).isNull())
                r.aliva = cifra(cAliva, "«Aliquota IVA»");
            const QVariant lk = q.value(cLink);
            if (!lk.isNull()) {
                // Trimmed to match the key under which the final numbers are stored.
                r.link = lk.toString().trimmed();
                link << r.link;
            }
            articoli = articoli || r.fonte == Fonte::Articoli;

            // All fields that enter the key must be set by now, and the copy kept as the group's
            // first row is taken just below; a field filled later would be missing from both.
            const QString k = chiave(r, v, giorno);
            auto it = indice.constFind(k);
            if (it == indice.constEnd()) {
                it = indice.insert(k, qsizetype(gruppi.size()));
                gruppi.emplace_back();
                gruppi.back().prima = r;
            }
            Gruppo& g = gruppi[size_t(*it)];
            g.ids << r.id;
            // Only valid days are kept, as periodo() requires. The latest day starts out invalid,
            // which compares lower than any valid date, so the first one replaces it.
            if (r.giorno.isValid()) {
                g.giorni << r.giorno;
                g.ultimo = std::max(g.ultimo, r.giorno);
            }
            // Only the summary view merges place lists; the detailed view has the list in its key
            // and reads it from the first row.
            if (v == Vista::Sintetica && !luoghi.isNull())
                g.luoghi << withoutTrailingBlanks(r.luoghi);
            const QVariant apz = lista(cApz, apzLunghi);
            if (!apz.isNull())
                aggiungiIds(g.somme.plots, apz.toString());
            if (r.terzista)
                g.terzisti << *r.terzista;
            if (!r.link.isNull())
                g.link << r.link;
            switch (r.fonte) {
            case Fonte::Operatori: {
                g.somme.minutes += contractors::minutesOf(q.value(cOre).toString());
                // The surface gets a value only from a row that has one, so a group without
                // surfaces stays different from a group whose surfaces add up to 0.
                const QVariant sup = q.value(cSuperficie);
                if (!sup.isNull())
                    g.somme.surface = g.somme.surface.value_or(Decimal()) + cifra(cSuperficie, "«Superficie»");
                g.somme.quantity += cifra(cQtaOre, "«Quantità»");
                break;
            }
            case Fonte::Terzisti:
                // Minutes are added as whole numbers, so 2:30 and 1:45 make 150 + 105 = 255 with
                // no rounding of hours. They are shown only if the client's unit is hours.
                g.somme.minutes += contractors::minutesOf(q.value(cOre).toString());
                g.somme.quantity += cifra(cQtaLav, "«Quantità»");
                break;
            case Fonte::Trattamenti: g.somme.quantity += cifra(cQtaTrat, "«Quantità»"); break;
            case Fonte::Articoli: g.somme.quantity += cifra(cQtaEv, "«Quantità»"); break;
            }
        }
    }
    // With no accepted rows the remaining reads are spared.
    if (gruppi.empty())
        return out;
    // The links are gathered for all rows but passed on only for closed work, so open work does
    // not query the documents.
    leggiArticoliEDocumenti(db, an, articoli, s.chiuse ? link : QSet<QString>());
    std::optional<Terreni> terreni;
    // Operator work may be billed by surface, which needs the cultivated area of its plots even in
    // the view that shows no land.
    bool ettari = false;
    for (const Gruppo& g : gruppi)
        ettari = ettari || (g.prima.fonte == Fonte::Operatori && !g.somme.plots.isEmpty());
    if (v != Vista::NoTerreni || ettari)
        terreni = Terreni::leggi(db);
    // Lines that tie in the tab's order come by source, then by their
    // first row.
    for (Gruppo& g : gruppi)
        std::sort(g.ids.begin(), g.ids.end());
    // Relies on the ids being sorted just before, so that the first is the lowest. The positions
    // held in indice are no longer valid after this sort, and nothing uses them past here.
    std::sort(gruppi.begin(), gruppi.end(), [](const Gruppo& a, const Gruppo& b) {
        return std::pair(int(a.prima.fonte), a.ids.first()) < std::pair(int(b.prima.fonte), b.ids.first());
    });
    out.reserve(qsizetype(gruppi.size()));
    for (Gruppo& g : gruppi)
        out << riga(g, v, giorno, s.chiuse, an, terreni ? &*terreni : nullptr, scale);
    // This sort is stable, so lines equal in all its columns keep the order just made.
    ordinaConteggi(out, ordineTab(v));
    return out;
}

} // namespace

QList<ConteggioRiga> leggiConteggi(const CountsStatement& s, Vista v, DBData* data) { return conteggia(s, v, data); }

QString testoQuantita(const ConteggioRiga& r) {
    // A text with a colon is hours and minutes, as "4:15", and is shown as it is; any other
    // quantity is written anew from the number and not from the text.
    return r.qtaStr.contains(QLatin1Char(':')) ? r.qtaStr.trimmed() : quantityText(r.qtaCent);
}

// The column numbers start at 1 and must agree with colonneConteggio(), where column n is entry n
// - 1. Missing ids, texts and dates are returned as typed nulls, so the sort can recognise them
// and put them first.
QVariant valoreConteggio(const ConteggioRiga& r, int colonna) {
    const auto id = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong)); };
    const auto testo = [](const QString& t) { return t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    switch (colonna) {
    case 1: return QVariant(r.idAzChe);
    case 2: return testo(r.nomeAzChe);
    case 3: return testo(r.nomeCompletoAzChe);
    case 4: return testo(r.coloreAzChe);
    case 5: return QVariant(r.idAzDove);
    case 6: return testo(r.nomeAzDove);
    case 7: return testo(r.nomeCompletoAzDove);
    case 8: return testo(r.coloreAzDove);
    case 9: return testo(r.codice);
    case 10: return id(r.tipoLavo);
    case 11: return id(r.idLuogo);
    case 12: return testo(r.idsLuoghi);
    case 13: return testo(r.nomeLuogo);
    case 14: return testo(r.nomeLuoghi);
    case 15: return testo(r.descrizione);
    case 16: return testo(r.manMec);
    case 17: return testo(r.qtaStr);
    // The decimal columns are returned as texts with a fixed number of decimals.
    case 18: return r.qtaCent.toString(3);
    case 19: return r.aliva.toString(2);
    case 20: return testo(r.um);
    case 21: return r.prezzo.toString(4);
    case 22: return r.importo.toString(2);
    case 23: return testo(r.anno);
    case 24: return testo(r.mese);
    case 25: return testo(r.annoMese);
    case 26: return id(r.idArticolo);
    case 27: return testo(r.nApz);
    case 28: return testo(r.nomeApz);
    case 29: return QVariant(r.nGiorniLav);
    case 30: return r.dataFineLavoro.isValid() ? QVariant(r.dataFineLavoro) : QVariant(QMetaType(QMetaType::QDate));
    case 31: return testo(r.raggruppamento);
    case 32: return testo(r.ids);
    case 33: return testo(r.centroDiCosto);
    case 34: return testo(r.nrFattura);
    case 35: return testo(r.aziendeTerzisteIds);
    case 36: return testo(r.tipoEsenzioneIva);
    }
    // A number outside 1 to 36 gives an invalid value, which the sort treats as null.
    return {};
}

// A negative column number means descending: {2, -30} sorts by the short name of the company that
// did the work and, within it, by the latest end date first. An empty list of columns leaves the
// order as it was.
void ordinaConteggi(QList<ConteggioRiga>& righe, const QList<int>& colonne) {
    struct Voce {
        std::vector<Chiave> chiavi;
        qsizetype riga;
    };
    std::vector<Voce> voci;
    voci.reserve(size_t(righe.size()));
    for (qsizetype i = 0; i < righe.size(); ++i) {
        Voce x{{}, i};
        x.chiavi.reserve(size_t(colonne.size()));
        // The keys are made once per line here, so the comparisons below do not build values
        // again.
        for (int c : colonne)
            x.chiavi.emplace_back(valoreConteggio(righe[i], std::abs(c)));
        voci.push_back(std::move(x));
    }
    std::stable_sort(voci.begin(), voci.end(), [&](const Voce& a, const Voce& b) {
        // The first column that differs decides. Descending turns the whole result round, so nulls
        // then come last.
        for (size_t k = 0; k < a.chiavi.size(); ++k)
            if (const int d = Chiave::confronta(a.chiavi[k], b.chiavi[k]); d != 0)
                return colonne[qsizetype(k)] < 0 ? d > 0 : d < 0;
        return false;
    });
    QList<ConteggioRiga> ordinate;
    ordinate.reserve(righe.size());
    // Each position appears once in voci, so each line is moved out once. The keys hold their own
    // values and do not refer to the lines.
    for (const Voce& x : voci)
        ordinate << std::move(righe[x.riga]);
    righe = std::move(ordinate);
}

const QStringList& colonneConteggio() {
    // The order is part of the contract with valoreConteggio(): a name added or moved here needs
    // the same change in its numbered cases and in the column numbers of the tab's order.
    static const QStringList cols{
        QStringLiteral("ID_AZ_CHE"),       QStringLiteral("NOME_AZ_CHE"),  QStringLiteral("NOME_COMPLETO_AZ_CHE"),
        QStringLiteral("COLORE_AZ_CHE"),   QStringLiteral("ID_AZ_DOVE"),   QStringLiteral("NOME_AZ_DOVE"),
        QStringLiteral("NOME_COMPLETO_AZ_DOVE"), QStringLiteral("COLORE_AZ_DOVE"), QStringLiteral("CODICE"),
        QStringLiteral("TIPOLAVO"),        QStringLiteral("ID_LUOGO"),     QStringLiteral("IDS_LUOGHI"),
        QStringLiteral("NOME_LUOGO"),      QStringLiteral("NOME_LUOGHI"),  QStringLiteral("DESCRIZIONE"),
        QStringLiteral("MAN_MEC"),         QStringLiteral("QTA_STR"),      QStringLiteral("QTA_CENT"),
        QStringLiteral("ALIVA"),           QStringLiteral("UM"),           QStringLiteral("PREZZO"),
        QStringLiteral("IMPORTO"),         QStringLiteral("ANNO"),         QStringLiteral("MESE"),
        QStringLiteral("ANNO_MESE"),       QStringLiteral("ID_ARTICOLO"),  QStringLiteral("N_APZ"),
        QStringLiteral("NOME_APZ"),        QStringLiteral("N_GIORNI_LAV"), QStringLiteral("DATA_FINE_LAVORO"),
        QStringLiteral("RAGGRUPPAMENTO"),  QStringLiteral("IDS"),          QStringLiteral("CENTRO_DI_COSTO"),
        QStringLiteral("NR_FATTURA"),      QStringLiteral("AZIENDE_TERZISTE_IDS"), QStringLiteral("TIPO_ESENZIONE_IVA")};
    return cols;
}

} // namespace orv::contractors::billing
