/*
 * Splits the work behind one counts line into several jobs, or merges it back, by setting or
 * clearing DATA_FINE_LAVORO on rows of ORE_OPERATORI. Both operations start from the same read,
 * which selects by company, work type and period in SQL and then by place in code, so they agree
 * on which rows belong to the line. The split offers the days that lack an end date, keeps the
 * valid choices, asks for confirmation and writes; the merge asks first and then reads and writes.
 * Only rows without NDOC_INT_TER are updated. The date chooser is the one piece of shared state: a
 * replaceable function that takes the place of the dialog when set.
 */
#include "HectareSplit.h"

#include "base/Prompter.h"
#include "contractors/IdList.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTextEdit>

namespace orv::contractors::billing {

namespace {

const QString kBr = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// Holds the one chooser for the whole process, created on first use. It is returned by reference
// so that setSceltaDate can replace it; while it is empty, updateLavorazioni falls back to the
// dialog.
SceltaDate& sceltaSlot() {
    static SceltaDate s;
    return s;
}

QString giornoTesto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Returns the days ticked in the dialog, or an empty list on cancel, which the caller treats the
// same as nothing ticked.
QList<QDate> sceltaConDialogo(const QString& spiegazione, const QList<QDate>& giorni, QWidget* owner) {
    CustomDialog d(owner);
    d.Visualizza = QStringLiteral("LAVORAZIONI");
    d.setWindowTitle(QStringLiteral("MODIFICA LE LAVORAZIONI A HA"));
    d.lbSel->setText(QStringLiteral("MODIFICA LE LAVORAZIONI A HA"));
    d.lbSel2->setText(QStringLiteral("SELEZIONA DATE DI FINE LAVORO"));
    d.reSel->setPlainText(spiegazione);
    for (const QDate& g : giorni) {
        auto* item = new QListWidgetItem(giornoTesto(g), d.clbSel);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (d.exec() != QDialog::Accepted)
        return {};
    QList<QDate> out;
    for (const QString& t : d.Risultato.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The result is parsed as yyyy.MM.dd although the items show dd/MM/yyyy, so the two
        // formats must not be unified on one side only. A piece that does not parse is dropped.
        const QDate g = QDate::fromString(t.trimmed(), QStringLiteral("yyyy.MM.dd"));
        if (g.isValid())
            out << g;
    }
    return out;
}

// A set makes the comparison of place lists independent of order and duplicates.
QSet<qint64> idSet(const QString& list) {
    const QList<qint64> ids = idsOfList(list);
    return QSet<qint64>(ids.cbegin(), ids.cend());
}

// The operator rows of the line's work in the period: id, day, places,
// end-of-work date and billing link.
struct RigaOre {
    qint64 id = 0;
    QDate data;
    // True while DATA_FINE_LAVORO is NULL. It is independent of aperta: a row can have an end date
    // and still be unbilled, which is the case the merge looks for.
    bool senzaFine = true;
    // True while NDOC_INT_TER is NULL; only such rows are handed to the updates.
    bool aperta = true;
};

// Both ends of the period are included, and a line without a work type is searched as type 0. A
// database error is left to the caller.
QList<RigaOre> righeDelLavoro(const ConteggiFiltri& f, const ConteggioRiga& riga) {
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID, DATA, ") +
            db::listColumns(db::TableList{QStringLiteral("ORE_OPERATORI"), QString(), QStringLiteral("LUOGHI_IDS")},
                            QStringLiteral("LUOGHI_IDS")) +
            QStringLiteral(", DATA_FINE_LAVORO, NDOC_INT_TER FROM ORE_OPERATORI "
                       "WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :AZ_CHE AND TIPOLAVO = :TIPO "
                       "AND AZIENDA = :AZ_DOVE AND DATA BETWEEN :DA AND :A ORDER BY DATA, ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("AZ_CHE"), riga.idAzChe},
         {QStringLiteral("TIPO"), riga.tipoLavo.value_or(0)},
         {QStringLiteral("AZ_DOVE"), riga.idAzDove},
         {QStringLiteral("DA"), f.daData},
         {QStringLiteral("A"), f.aData}});
    QList<RigaOre> out;
    for (const QVariantMap& r : rows) {
        // Places are compared here rather than in the SQL because the match is between sets and
        // its rule changes with the view.
        if (!rigaNeiLuoghi(r.value(QStringLiteral("LUOGHI_IDS")).toString(), riga.idsLuoghi, f.vista))
            continue;
        out << RigaOre{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("DATA")).toDate(),
                       r.value(QStringLiteral("DATA_FINE_LAVORO")).isNull(),
                       r.value(QStringLiteral("NDOC_INT_TER")).isNull()};
    }
    return out;
}

// The distinct days of the rows without an end-of-work date, ascending.
QList<QDate> giorniSenzaFine(const QList<RigaOre>& righe) {
    QList<QDate> out;
    // One row without an end date is enough to offer its day, even if other rows of that day
    // already have one.
    for (const RigaOre& r : righe)
        if (r.senzaFine && !out.contains(r.data))
            out << r.data;
    std::sort(out.begin(), out.end());
    return out;
}

QString domanda(const ConteggioRiga& riga, const QList<QDate>& ticked) {
    // The padding brings the first line to at least 76 characters; a longer text is not cut.
    QString t = (QStringLiteral("VUOI CREARE   ") + QString::number(ticked.size()) +
                 QStringLiteral("   LAVORAZIONI PER"))
                    .leftJustified(76, QLatin1Char(' '));
    t += kBr + kBr;
    t += kTab + QStringLiteral("Lavorazione      ") + kTab + riga.descrizione + kBr;
    t += kTab + QStringLiteral("Azienda CHE      ") + kTab + riga.nomeAzChe + kBr;
    t += kTab + QStringLiteral("Azienda DOVE     ") + kTab + riga.nomeAzDove + kBr;
    t += kTab + QStringLiteral("Nome LUOGO   ") + kTab + riga.nomeLuogo + kBr;
    t += kBr;
    t += kTab + QStringLiteral("Date fine Lavori ");
    for (const QDate& g : ticked)
        t += kBr + kTab + kTab + kTab + kTab + QStringLiteral("-") + giornoTesto(g);
    return t;
}

QString domandaUnisci(const ConteggiFiltri& f, const ConteggioRiga& riga) {
    QString t = QStringLiteral("VUOI UNIFICARE LE LAVORAZIONI UGUALI A").leftJustified(76, QLatin1Char(' '));
    t += kBr + kBr;
    t += kTab + QStringLiteral("Lavorazione      ") + kTab + riga.descrizione + kBr;
    t += kTab + QStringLiteral("Azienda CHE      ") + kTab + riga.nomeAzChe + kBr;
    t += kTab + QStringLiteral("Azienda DOVE     ") + kTab + riga.nomeAzDove + kBr;
    t += kTab + QStringLiteral("Nome Luogo       ") + kTab + riga.nomeLuogo + kBr;
    t += kTab + QStringLiteral("Da Data          ") + kTab + giornoTesto(f.daData) + kBr;
    t += kTab + QStringLiteral("A data           ") + kTab + giornoTesto(f.aData) + kBr;
    return t;
}

} // namespace

// Decides which of the two actions a line offers. Both need an unbilled, detailed view not grouped
// by day, and an OPERATORI line whose unit contains HA. A line worked on 1 day can only be merged,
// while one worked on 2 days can also be split, since a split needs more than one day to divide.
UnisciDividi visualizzaUnisciDividi(const ConteggiFiltri& f, const ConteggioRiga* riga) {
    UnisciDividi v;
    if (!riga || f.perGiorno || f.chiuse || f.vista != Vista::Dettagliata)
        return v;
    if (riga->centroDiCosto.trimmed() != QLatin1String("OPERATORI") || !riga->um.contains(QLatin1String("HA")))
        return v;
    v.unisci = true;
    v.dividi = riga->nGiorniLav > 1;
    return v;
}

// A line without places accepts every row. In the detailed view the sets must be equal: for a line
// with places 3 and 7, a row with 7 and 3 matches but a row with 3 alone does not. In the other
// views the row with 3 alone matches too, as a subset.
bool rigaNeiLuoghi(const QString& luoghiIds, const QString& idsLuoghi, Vista vista) {
    if (idsLuoghi.trimmed().isEmpty())
        return true;
    const QSet<qint64> linea = idSet(idsLuoghi);
    const QSet<qint64> propri = idSet(luoghiIds);
    if (vista == Vista::Dettagliata)
        return propri == linea;
    // The empty set is a subset of any set, so without the first test rows with no place would
    // match every line.
    return !propri.isEmpty() && linea.contains(propri);
}

void setSceltaDate(SceltaDate chooser) { sceltaSlot() = std::move(chooser); }

// Gives the same days that updateLavorazioni offers, but does not catch DbError, so callers must
// be ready for it.
QList<QDate> giorniCandidati(const ConteggiFiltri& f, const ConteggioRiga& riga) {
    return giorniSenzaFine(righeDelLavoro(f, riga));
}

// Returns true only after the write has gone through; a closed view, no candidate days, no valid
// choice, a refused question or a DbError each return false without calling riesegui.
bool updateLavorazioni(const ConteggiFiltri& f, const ConteggioRiga& riga, const std::function<void()>& riesegui,
                       QWidget* owner) {
    Prompter& p = Prompter::instance();
    if (f.chiuse) {
        p.message(QStringLiteral("Record già FATTURATO.") + kBr + QStringLiteral("Modifica NON POSSIBILE"));
        return false;
    }
    QList<RigaOre> righe;
    try {
        righe = righeDelLavoro(f, riga);
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    const QList<QDate> giorni = giorniSenzaFine(righe);
    if (giorni.isEmpty()) {
        p.message(QStringLiteral("Nessuna Lavorazione Presente"));
        return false;
    }

    const QString spiegazione = riga.descrizione + kBr + kBr + QStringLiteral("Per Creare più LAVORAZIONI ") + kBr +
                                QStringLiteral("Seleziona le Date di  FINE LAVORAZIONE");
    QList<QDate> ticked =
        sceltaSlot() ? sceltaSlot()(spiegazione, giorni, owner) : sceltaConDialogo(spiegazione, giorni, owner);
    // Only the offered days count, each once, ascending.
    QList<QDate> scelti;
    // The chooser can be any function, so its answer is checked against the offered days. The
    // ascending order matters beyond display, because the updates below build on it.
    for (const QDate& g : ticked)
        if (giorni.contains(g) && !scelti.contains(g))
            scelti << g;
    std::sort(scelti.begin(), scelti.end());
    if (scelti.isEmpty()) {
        p.message(QStringLiteral("Nessuna Modifica Effettuata."));
        return false;
    }
    if (!p.question(domanda(riga, scelti)))
        return false;

    // This list also takes rows that already have an end date, so a split can overwrite earlier
    // dates and not just fill the missing ones.
    QList<qint64> aperte;
    for (const RigaOre& r : righe)
        if (r.aperta)
            aperte << r.id;
    try {
        runInUnit([&] {
            if (aperte.isEmpty())
                return;
            // One statement per ticked day, in order: the first takes the
            // rows from the period's start to it, each later one the rows
            // after the previous day to the period's end.
            QDate dopo;
            for (const QDate& g : scelti) {
                Where w;
                // The ids were read before the user answered, so NDOC_INT_TER is tested again in
                // the statement: a row billed in the meantime keeps its date.
                w.inIds(QStringLiteral("ID"), aperte).isNull(QStringLiteral("NDOC_INT_TER"));
                if (dopo.isValid())
                    w.gt(QStringLiteral("DATA"), dopo).le(QStringLiteral("DATA"), f.aData);
                else
                    w.ge(QStringLiteral("DATA"), f.daData).le(QStringLiteral("DATA"), g);
                QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("FINE"), g}};
                const QString sql = QStringLiteral("UPDATE ORE_OPERATORI SET DATA_FINE_LAVORO = :FINE "
                                                   "WHERE ACCOUNT = :ACCOUNT") +
                                    w.sql(binds);
                DBData::instance().write(DbRole::Main, sql, binds);
                // With 5, 10 and 20 ticked in a period from 1 to 31, days 1 to 5 get 5, then 6 to
                // 31 get 10, then 11 to 31 are overwritten with 20, leaving 6 to 10 at 10.
                // Descending order would let later statements overwrite the wrong days. With a
                // single tick, only the rows up to that day are touched.
                dopo = g;
            }
        });
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The refresh runs before the message, so the grid's query is repeated on the written data;
    // riesegui may be empty.
    if (riesegui)
        riesegui();
    p.message(QStringLiteral("Modifica Completata"));
    return true;
}

// Undoes a split by setting the end date back to NULL on the line's unbilled rows, whatever date
// each one had, so the earlier division cannot be recovered from these rows. The last parameter is
// unused and keeps the signature parallel to updateLavorazioni.
bool unisciLavorazioni(const ConteggiFiltri& f, const ConteggioRiga& riga, const std::function<void()>& riesegui,
                       QWidget*) {
    Prompter& p = Prompter::instance();
    if (!p.question(domandaUnisci(f, riga)))
        return false;
    try {
        // The rows are the line's own as the split finds them (a place list
        // of several places is compared as a set, never as a number); the
        // statement clears the open ones among them at once.
        QList<qint64> aperte;
        for (const RigaOre& r : righeDelLavoro(f, riga))
            if (r.aperta && !r.senzaFine)
                aperte << r.id;
        // With no ids there is nothing to clear, so no statement is built or run.
        if (!aperte.isEmpty()) {
            Where w;
            w.inIds(QStringLiteral("ID"), aperte).isNull(QStringLiteral("NDOC_INT_TER"));
            QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
            const QString sql =
                QStringLiteral("UPDATE ORE_OPERATORI SET DATA_FINE_LAVORO = NULL WHERE ACCOUNT = :ACCOUNT") + w.sql(binds);
            runInUnit([&] { DBData::instance().write(DbRole::Main, sql, binds); });
        }
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    p.message(QStringLiteral("Modifica Completata"));
    if (riesegui)
        riesegui();
    return true;
}

} // namespace orv::contractors::billing
