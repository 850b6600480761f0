/*
 * Copies a customer's price list to other customers, spreads the price of one job over the other
 * lists, and removes the lines of an earlier copy. The operations share one course: collect the
 * choices, stop with a message if there is nothing to work on, ask for confirmation, write inside
 * a single runInUnit, then report. Both ways of copying end in copyPriceList, which stamps each
 * line with a time, the source and a run number; the cancellation finds its lines by that number.
 * Database errors are caught in the operations the user starts, not in copyPriceList.
 */
#include "contractors/pricelists/PriceListCopy.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>

namespace orv::contractors {

namespace {

const QString kBr = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// A local static is built at first use, so the chooser can be set at any moment of start-up. It
// begins empty, which means the dialog is used.
ListChooser& chooserSlot() {
    static ListChooser c;
    return c;
}

// Shows the items in a dialog and returns the chosen value, or nothing when the dialog is
// cancelled or the blank first row is confirmed.
std::optional<QString> chooseWithDialog(const QString& title, const QString& note, const QList<ChoiceItem>& items,
                                        QWidget* owner) {
    CustomDialog d(owner);
    d.setWindowTitle(title);
    d.lbSel->setText(note);
    d.cbSel->addItem(QString());
    for (const ChoiceItem& c : items) {
        d.cbSel->addItem(c.text);
        // The value is attached to the row just added, hence count() - 1; the blank row shifts the
        // items by one.
        setStringObject(d.cbSel, d.cbSel->count() - 1, c.value);
    }
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // The item object's text: value ";" description.
    const int cut = d.Risultato.lastIndexOf(QLatin1Char(';'));
    // Cut at the last semicolon, because a value may contain semicolons of its own:
    // "7;HA;40;Aratura" followed by ";" and the description must come back as "7;HA;40;Aratura".
    const QString v = cut < 0 ? d.Risultato : d.Risultato.left(cut);
    return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
}

// The one way to ask for a choice: the installed chooser if there is one, otherwise the dialog. An
// empty answer counts as no answer, so callers have a single case to test.
std::optional<QString> choose(const QString& title, const QString& note, const QList<ChoiceItem>& items,
                              QWidget* owner) {
    const std::optional<QString> v =
        chooserSlot() ? chooserSlot()(title, note, items, owner) : chooseWithDialog(title, note, items, owner);
    if (!v || v->isEmpty())
        return std::nullopt;
    return v;
}

// Adds the current account to the bound values, replacing an ACCOUNT already in the map. The map
// is taken by value, so the caller's own is not changed.
QVariantMap acc(QVariantMap more = {}) {
    more.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return more;
}

// Null becomes an empty text and outer blanks go, so that codes read by different queries can be
// compared with each other.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

struct Customer {
    QString codice, nome, nomeBreve;
};

// The account's customer companies other than the source.
QList<Customer> customers(const QString& source) {
    // A company whose CODICE is null drops out too, since in SQL a comparison with null is not
    // true.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT CODICE, NOME, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                       "AND TIPO_AZIENDA = 'CLIENTE' AND CODICE <> :SRC ORDER BY NOME_BREVE, ID"),
        acc({{QStringLiteral("SRC"), source}}));
    QList<Customer> out;
    while (q.next())
        out << Customer{text(q.value(0)), text(q.value(1)), text(q.value(2))};
    return out;
}

// The number of lines stands for the existence of a list: 0 means the customer has none.
int linesOf(const QString& codice) {
    return DBData::instance()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT AND COD_AZI_CLI = :C"),
                acc({{QStringLiteral("C"), codice}}))
        .toInt();
}

QString attenzioneSovrascritti() {
    return QStringLiteral("**** ATTENZIONE ****") + kBr + QStringLiteral("I Listini delle Aziende verranno SOVRASCRITTI") +
           kBr + QStringLiteral("e non saranno PIU RECUPERABILI.");
}

void tell(const QString& msg) { Prompter::instance().message(msg, Prompter::Kind::Warning); }

void failed(const DbError& e) { Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error); }

} // namespace

// Replaces the dialog for all the choices made here. Passing an empty function brings the dialog
// back.
void setListChooser(ListChooser chooser) { chooserSlot() = std::move(chooser); }

// Replaces the whole list of each target with the source's lines: 3 targets and 40 lines make 3
// deletions and 120 insertions. Targets are emptied even if the source has no lines, so callers
// must check first that it has some. The run number goes into ID_RIF and has to be unique, as a
// later cancellation deletes by it alone. Errors are left to the caller.
void copyPriceList(const QString& source, const QStringList& targets, const QDateTime& at, qint64 run,
                   const std::function<void(int, int)>& progress) {
    DBData& d = DBData::instance();
    struct Line {
        QVariant tipo, um, prezzo;
    };
    // The source is read once into memory before anything is written, and the inner block ends the
    // query before the unit begins.
    QList<Line> lines;
    {
        QSqlQuery q = d.read(DbRole::Main,
                             QStringLiteral("SELECT TIPO_LAVO, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT "
                                            "AND COD_AZI_CLI = :C ORDER BY ID"),
                             acc({{QStringLiteral("C"), source}}));
        // Type and unit pass through as read, and the price as its text. A null price stays null
        // and does not turn into an empty text or a zero.
        while (q.next())
            lines << Line{q.value(0), q.value(1), q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toString())};
    }
    // Taken once, so that all lines of a run carry the same day even when the copy runs past
    // midnight.
    const QDate today = Clock::today();
    // One unit spans all targets, so deleting an old list and inserting the new one belong
    // together and are not committed target by target.
    runInUnit([&] {
        AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
        for (int t = 0; t < targets.size(); ++t) {
            deleteWhere(QStringLiteral("LISTINI_LAVO_CLI"), Where().eq(QStringLiteral("COD_AZI_CLI"), targets[t]));
            for (int i = 0; i < lines.size(); ++i) {
                d.write(DbRole::Main,
                        QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, UM, PREZZO, "
                                       "DATA_ORA_COPIA, COPIATO_DA, ID_RIF) VALUES (:ACCOUNT, :DATA, :COD, :TIPO, :UM, "
                                       ":PREZZO, :ORA, :DA, :RIF)"),
                        acc({{QStringLiteral("DATA"), today},
                             {QStringLiteral("COD"), targets[t]},
                             {QStringLiteral("TIPO"), lines[i].tipo},
                             {QStringLiteral("UM"), lines[i].um},
                             {QStringLiteral("PREZZO"), lines[i].prezzo},
                             {QStringLiteral("ORA"), at},
                             {QStringLiteral("DA"), source},
                             {QStringLiteral("RIF"), run}}));
                // Called after each insertion, still inside the unit, with target and line both
                // counted from 1. An empty function is accepted.
                if (progress)
                    progress(t + 1, i + 1);
            }
        }
    });
}

// Copies to one customer picked by the user. It asks twice when the target already has a list,
// first about overwriting it and then for the copy itself, and once when it has none. Any refusal
// ends it before anything is written.
void DuplicaListino(const QString& codice, const QString& nome, QWidget* owner) {
    try {
        // An empty code is caught first, without a query. A source without lines must stop here,
        // because copying it would only empty the target.
        if (codice.trimmed().isEmpty() || linesOf(codice) == 0) {
            tell(QStringLiteral("Il Cliente di Partenza NON ha un LISTINO.") + kBr + QStringLiteral("Duplicazione Impossibile."));
            return;
        }
        // Every customer company but the source is offered.
        QList<ChoiceItem> items;
        // The choice gives back just the code; this map finds the name for the messages.
        QHash<QString, QString> names;
        for (const Customer& c : customers(codice)) {
            items << ChoiceItem{c.nomeBreve, c.codice};
            names.insert(c.codice, c.nomeBreve);
        }
        if (items.isEmpty()) {
            tell(kNessunaCliente);
            return;
        }
        const std::optional<QString> target =
            choose(QStringLiteral("CLIENTE"),
                   QStringLiteral("Seleziona il CLIENTE DOVE COPIARE il Listino  ") + QStringLiteral("Seleziona un Cliente."),
                   items, owner);
        if (!target) {
            tell(kNessunaSelezioneCopia);
            return;
        }
        // The source is not among the items offered, but an installed chooser may return any text,
        // so the equality is tested all the same. Copying a list onto itself would delete and
        // rewrite it as a copy.
        if (*target == codice) {
            tell(QStringLiteral("Il Cliente di Partenza e quello di Arrivo sono gli STESSI.") + kBr +
                 QStringLiteral("Duplicazione Impossibile."));
            return;
        }
        const QString targetName = names.value(*target);
        // The count is tested first, so the overwrite question appears only when there is
        // something to lose.
        if (linesOf(*target) > 0 &&
            !askYesNo(QStringLiteral("Il Cliente di ARRIVO HA GIA' un LISTINO.     ") + kBr + kBr + kTab +
                      QStringLiteral("Cliente di ARRIVO ") + kBr + kBr + kTab + targetName + kBr + kBr +
                      QStringLiteral("**** ATTENZIONE ****") + kBr +
                      QStringLiteral("Il Listino di Questa Azienda verrà SOVRASCRITTO") + kBr +
                      QStringLiteral("e non sara PIU RECUPERABILE.") + kBr + kBr + QStringLiteral("Vuoi PROSEGUIRE Comunque?.")))
            return;
        // Built once, for both the last question and the closing message.
        const QString both = kTab + QStringLiteral("Cliente di Partenza ") + kTab + nome + kBr + kTab +
                             QStringLiteral("Cliente di ARRIVO   ") + kTab + targetName;
        if (!askYesNo(QStringLiteral("SEI SICURO DI VOLER DUPLICARE il LISTINO SELEZIONATO?     ") + kBr + kBr + both))
            return;
        // The time and the run number are taken after the confirmations, so waiting for an answer
        // does not age the stamp.
        copyPriceList(codice, {*target}, Clock::now(), getUniqueID());
        showMessage(QStringLiteral("COMPLETATA DUPLICAZIONE LISTINO                  ") + kBr + kBr + both);
    } catch (const DbError& e) {
        failed(e);
    }
}

// Up to 20 job names are listed, each on its own line after a dash; from 21 on only their number
// is given, to keep the message box a reasonable size. With two names A and B the list reads "-A"
// and, below it, "-B".
QString domandaNonValorizzate(const QString& nome, const QStringList& missing) {
    QString list;
    if (missing.size() < 21)
        list = kTab + QStringLiteral("-") + missing.join(kBr + kTab + QStringLiteral("-"));
    else
        list = kTab + QStringLiteral("-") + QString::number(missing.size()) + QStringLiteral(" Lavorazioni");
    return QStringLiteral("L'Azienda di Partenza\r\n\r\n") + nome + kBr + kBr +
           QStringLiteral("NON ha Valorizzato TUTTE le Lavorazioni.") + kBr +
           QStringLiteral("Lavorazioni NON Valorizzate:") + kBr + kBr + list + kBr + kBr +
           QStringLiteral(" Vuoi Proseguire Proseguire lo Stesso?");
}

// Copies to many customers at once: to all of them for the mode "TUTTE", and for any other mode
// only to those without a list. True is returned only after the copy is done; an empty target
// group, a source without lines, a refused question or a database error all give false.
bool copiaListino(const QString& codice, const QString& nome, const QString& mode, QWidget*,
                  const std::function<void(const QString&)>& progress) {
    const bool all = mode == QLatin1String("TUTTE");
    try {
        QStringList targets;
        for (const Customer& c : customers(codice))
            targets << c.codice;
        // The customers that have at least one line are subtracted: from A, B and C, with lines
        // for B only, A and C remain, in the same order.
        if (!all) {
            // Only those whose code has no line (the source's lines aside).
            QStringList withList;
            QSqlQuery q = DBData::instance().read(
                DbRole::Main,
                QStringLiteral("SELECT DISTINCT COD_AZI_CLI FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT "
                               "AND COD_AZI_CLI <> :C"),
                acc({{QStringLiteral("C"), codice}}));
            while (q.next())
                withList << text(q.value(0));
            QStringList keep;
            for (const QString& t : targets)
                if (!withList.contains(t))
                    keep << t;
            targets = keep;
        }
        if (targets.isEmpty()) {
            tell(all ? kNessunaCliente : QStringLiteral("Nessuna Azienda CLIENTE SENZA LISTINO Presente"));
            return false;
        }
        // Must come before the copy, which empties each target whatever the source contains.
        if (linesOf(codice) == 0) {
            tell(QStringLiteral("L'Azienda di Partenza\r\n\r\n") + nome + kBr + kBr + QStringLiteral("NON ha un LISTINO.") +
                 kBr + QStringLiteral("Duplicazione Impossibile."));
            return false;
        }
        // Job types for which the source has no line at all. A line with a null price counts as
        // present. Since targets are replaced whole, they will lack these jobs as well, which is
        // why the user is asked.
        QStringList missing;
        QSqlQuery m = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT T.NOME FROM TIPOLAVO T WHERE T.ACCOUNT = :ACCOUNT AND NOT EXISTS (SELECT 1 FROM "
                           "LISTINI_LAVO_CLI L WHERE L.ACCOUNT = T.ACCOUNT AND L.COD_AZI_CLI = :C AND L.TIPO_LAVO = T.ID) "
                           "ORDER BY T.NOME"),
            acc({{QStringLiteral("C"), codice}}));
        while (m.next())
            missing << text(m.value(0));
        if (!missing.isEmpty() && !askYesNo(domandaNonValorizzate(nome, missing)))
            return false;
        QString question = QStringLiteral("SEI SICURO DI VOLER DUPLICARE IL LISTINO SELEZIONATO?     \r\n\r\n") + kTab +
                           QStringLiteral("Cliente di Partenza ") + kBr + kBr + kTab + nome + kBr + kBr;
        // The overwrite warning belongs to this mode alone: in the other one the targets have no
        // list that could be lost.
        if (all)
            question += QStringLiteral("A TUTTE LE AZIENDE ( ") + QString::number(targets.size()) + QStringLiteral(" )") +
                        kBr + kBr + attenzioneSovrascritti();
        else
            question += QStringLiteral("A TUTTE LE AZIENDE CHE NON HANNO UN LISTINO.");
        if (!askYesNo(question))
            return false;
        const int n = targets.size();
        // Turns the two counters into one text: the 14th line of the 2nd of 5 customers reads "2
        // di 5/14".
        copyPriceList(codice, targets, Clock::now(), getUniqueID(), [&](int t, int line) {
            if (progress)
                progress(QString::number(t) + QStringLiteral(" di ") + QString::number(n) + QStringLiteral("/") +
                         QString::number(line));
        });
        showMessage(QStringLiteral("COMPLETATA DUPLICAZIONE LISTINO                  \r\n\r\n") + kTab +
                    QStringLiteral("Azienda di Partenza ") + kTab + nome + kBr + kTab +
                    QStringLiteral("Aziende AGGIORNATE  ") + kTab + QString::number(n));
        return true;
    } catch (const DbError& e) {
        failed(e);
        return false;
    }
}

// Takes one job from the source's list and gives its unit and price to the other lists, adding the
// job where a list lacks it. The source's own lines are only read. Returns true only when the
// writing has been done.
bool modificaPrezzoListino(const QString& codice, const QString& nome, QWidget* owner,
                           const std::function<void(const QString&)>& progress) {
    try {
        QList<ChoiceItem> items;
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT T.ID, T.NOME, L.UM, L.PREZZO FROM LISTINI_LAVO_CLI L JOIN TIPOLAVO T ON T.ID = "
                           "L.TIPO_LAVO AND T.ACCOUNT = L.ACCOUNT WHERE L.ACCOUNT = :ACCOUNT AND L.COD_AZI_CLI = :C "
                           "ORDER BY T.NOME"),
            acc({{QStringLiteral("C"), codice}}));
        // The item's value packs what is needed later as id, unit, price and name, so the line
        // does not have to be read again after the choice.
        while (q.next())
            items << ChoiceItem{text(q.value(1)), text(q.value(0)) + QLatin1Char(';') + text(q.value(2)) +
                                                      QLatin1Char(';') + text(q.value(3)) + QLatin1Char(';') +
                                                      text(q.value(1))};
        if (items.isEmpty()) {
            tell(QStringLiteral("Nessuna LAVORAZIONE Caricata nel listino dell'Azienda ") + nome);
            return false;
        }
        const std::optional<QString> chosen =
            choose(QStringLiteral("LAVORAZIONI"),
                   QStringLiteral("Seleziona La LAVORAZIONE da MODIFICARE  ") + QStringLiteral("nel Listino di TUTTE LE AZIENDE."),
                   items, owner);
        if (!chosen) {
            tell(kNessunaSelezioneCopia);
            return false;
        }
        // The same order as packed above. value() gives an empty text for a missing part, so a
        // short answer does not run past the end of the list.
        const QStringList parts = chosen->split(QLatin1Char(';'));
        const qint64 tipo = parts.value(0).toLongLong();
        const QString um = parts.value(1), prezzo = parts.value(2), lavoro = parts.value(3);
        const int others = customers(codice).size();
        if (others == 0) {
            tell(kNessunaCliente);
            return false;
        }
        // A missing price is shown as zero here, because the number is only for reading; what gets
        // written further down is null.
        const QString what = kTab + QStringLiteral("Tipo di lavorazione ") + kTab + lavoro + kBr + kTab +
                             QStringLiteral("UM                  ") + kTab + kTab + um + kBr + kTab +
                             QStringLiteral("Prezzo              ") + kTab + kTab +
                             Decimal::fromString(prezzo.isEmpty() ? QStringLiteral("0") : prezzo).toItalian(2);
        if (!askYesNo(QStringLiteral("SEI SICURO DI VOLER MODIFICARE IL PREZZO DELLA LAVORAZIONE?     \r\n\r\n") + kTab +
                      QStringLiteral("Cliente di Partenza ") + kTab + nome + kBr + what + kBr + kBr +
                      QStringLiteral("A TUTTE LE AZIENDE ( ") + QString::number(others) + QStringLiteral(" )") + kBr + kBr +
                      attenzioneSovrascritti()))
            return false;
        // The codes come from the price lists themselves, so a customer without any list does not
        // receive one made of this single job.
        QStringList codes;
        QSqlQuery c = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT DISTINCT COD_AZI_CLI FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT AND COD_AZI_CLI <> :C"),
            acc({{QStringLiteral("C"), codice}}));
        while (c.next())
            codes << text(c.value(0));
        if (codes.isEmpty()) {
            tell(QStringLiteral("Nessuna Azienda CLIENTE con Listino Caricato"));
            return false;
        }
        const QDate today = Clock::today();
        // An empty text goes back to null, so a job without a price in the source ends without a
        // price in the others too.
        const QVariant price = prezzo.isEmpty() ? QVariant() : QVariant(prezzo);
        runInUnit([&] {
            AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
            for (int i = 0; i < codes.size(); ++i) {
                if (progress)
                    progress(QString::number(i + 1) + QStringLiteral(" di ") + QString::number(codes.size()));
                // The same condition serves the count and the update, so the lines found are
                // exactly those changed, even if a list holds the job more than once.
                const Where w = Where().eq(QStringLiteral("COD_AZI_CLI"), codes[i]).eq(QStringLiteral("TIPO_LAVO"), tipo);
                const bool found = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"),
                                                       QStringLiteral("LISTINI_LAVO_CLI"), w) > Decimal();
                // Only day, unit and price change. The copy stamp stays, so a line that came from
                // a copy still belongs to its run and goes away if that run is cancelled.
                if (found)
                    updateWhere(QStringLiteral("LISTINI_LAVO_CLI"),
                                {{QStringLiteral("DATA"), today}, {QStringLiteral("UM"), um}, {QStringLiteral("PREZZO"), price}},
                                w);
                else
                    DBData::instance().write(
                        DbRole::Main,
                        QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, UM, PREZZO) "
                                       "VALUES (:ACCOUNT, :DATA, :COD, :TIPO, :UM, :PREZZO)"),
                        acc({{QStringLiteral("DATA"), today},
                             {QStringLiteral("COD"), codes[i]},
                             {QStringLiteral("TIPO"), tipo},
                             {QStringLiteral("UM"), um},
                             {QStringLiteral("PREZZO"), price}}));
            }
        });
        showMessage(QStringLiteral("COMPLETATA LA MODIFICA AL LISTINO  PER                \r\n\r\n") + what + kBr + kBr +
                    QStringLiteral("A TUTTE LE AZIENDE"));
        return true;
    } catch (const DbError& e) {
        failed(e);
        return false;
    }
}

// Lets the user pick an earlier copy run and deletes the lines that still carry its number. The
// lists overwritten by that run do not come back, since copyPriceList deleted them; the targets
// just lose the copied lines. A line replaced by a later copy carries the later number and is not
// touched.
bool annullaCopiaListino(QWidget* owner) {
    try {
        QList<ChoiceItem> items;
        // One row for each run, newest first. The left join keeps runs whose source company can no
        // longer be found, with an empty name, so they can still be cancelled.
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT L.DATA_ORA_COPIA, L.COPIATO_DA, L.ID_RIF, A.NOME_BREVE, COUNT(*) AS N_AZI "
                           "FROM LISTINI_LAVO_CLI L LEFT JOIN AZIENDA A ON A.CODICE = L.COPIATO_DA AND A.ACCOUNT = L.ACCOUNT "
                           "WHERE L.ACCOUNT = :ACCOUNT AND L.DATA_ORA_COPIA IS NOT NULL "
                           "GROUP BY L.DATA_ORA_COPIA, L.COPIATO_DA, L.ID_RIF, A.NOME_BREVE "
                           "ORDER BY L.DATA_ORA_COPIA DESC, L.ID_RIF DESC"),
            acc());
        while (q.next()) {
            const QString desc = q.value(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
                                 QStringLiteral("  ") + text(q.value(3));
            // Packed as source code, run number, count and description; the description comes last
            // because it holds a free name.
            items << ChoiceItem{desc, text(q.value(1)) + QLatin1Char(';') + text(q.value(2)) + QLatin1Char(';') +
                                          text(q.value(4)) + QLatin1Char(';') + desc};
        }
        if (items.isEmpty()) {
            tell(QStringLiteral("Nessuna LAVORAZIONE Copiata "));
            return false;
        }
        const std::optional<QString> chosen =
            choose(QStringLiteral("LAVORAZIONI"),
                   QStringLiteral("Seleziona La COPIA da ANNULLARE  \r\n") + QStringLiteral("viene visualizzata la DATA, l'ORA") +
                       kBr + QStringLiteral("e l'AZIENDA da cui si è COPIATO"),
                   items, owner);
        if (!chosen) {
            tell(kNessunaSelezioneCopia);
            return false;
        }
        const QStringList parts = chosen->split(QLatin1Char(';'));
        const qint64 run = parts.value(1).toLongLong();
        // Everything from the fourth part on is joined again, so a company name with a semicolon
        // survives the split: parts "A" and "B" become "A;B".
        const QString desc = parts.mid(3).join(QLatin1Char(';'));
        if (!askYesNo(QStringLiteral("SEI SICURO DI VOLER CANCELLARE LE COPIE DEL LISTINO FATTE DA?     \r\n\r\n") +
                      QStringLiteral("Copia da ") + kTab + desc + kBr + kBr + QStringLiteral("PER TUTTE LE AZIENDE ( ") +
                      parts.value(2) + QStringLiteral(" )") + kBr + kBr + QStringLiteral("**** ATTENZIONE ****") + kBr +
                      QStringLiteral("I Listini delle Aziende verranno CANCELLATI") + kBr +
                      QStringLiteral("e non saranno PIU RECUPERABILI.")))
            return false;
        // The run number alone selects the lines, across all targets, and the notice to other
        // areas is registered in the same unit as the deletion.
        runInUnit([&] {
            AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
            deleteWhere(QStringLiteral("LISTINI_LAVO_CLI"), Where().eq(QStringLiteral("ID_RIF"), run));
        });
        showMessage(QStringLiteral("COMPLETATA L'ANNULLAMENTO DELLA COPIA LISTINO    \r\n\r\n") + kTab + desc);
        return true;
    } catch (const DbError& e) {
        failed(e);
        return false;
    }
}

} // namespace orv::contractors
