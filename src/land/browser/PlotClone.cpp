/*
 * Carries out two actions on plots: cloning one, which retires the source the day before the copy
 * starts, and moving a plot, as a rule with its farm and the farm's other plots, to another
 * company. Each has an asking half, whose name ends in Action, which puts the questions and
 * reports the outcome, and a writing half that does its updates in one unit and lets DbError out.
 * The asking half returns 0 when nothing was done, and the openers registered at the end turn that
 * into Rejected.
 */
#include "land/browser/PlotClone.h"
#include "land/LandRules.h"

#include "land/browser/LandRegisters.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTextEdit>

namespace orv::land {

namespace {

// Copied unchanged from the source.
const char* const kCopied[] = {
    "ACCOUNT", "AZIENDA", "LUOGO", "PODERE", "LAT", "LNG", "ZOOM", "DATA_FINE_IMPIANTO", "ANNO_IMPIANTO",
    "TIPO_COLTURA", "VARIETA_COLTURA", "FORMA_ALLEVAMENTO", "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI",
    "FOGLI", "MAPPALI", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_CAT_VITATA", "AMMORTAMENTO_ANNO",
    "PODERE_OMOGENEO", "TIPO_POSSESSO", "IMPORTO_A_PAGARE", "FORNITORE", "DATA_PRIMO_PAG", "PERIODICITA_PAGAMENTO",
    "DATA_SCAD_CONTR_MUTUO", "COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO", "IRRIGAZIONE", "NOTE",
    "DATA_INSERIMENTO", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "COD_NAZIONALE_COMUNE", "SUPERFICIE_BUFFER",
    "SUPERFICIE_DISEGNATA", "COLORE_APZ", "METRI_CUBI_ORA", "RAGGRUPPAMENTO_PC", "N_CEPPI", "VARIETA_SPECIFICA",
    "DA_FILARE", "A_FILARE", "N_FILARI"};

// Held as a static inside the function, so it is constructed at first use, whatever the start-up
// order. It starts empty, which makes cambiaAziendaAction show the dialog; setting an empty picker
// brings the dialog back.
CompanyPicker& picker() {
    static CompanyPicker p;
    return p;
}

QString chooseWithDialog(const QList<QPair<qint64, QString>>& companies) {
    CustomDialog d(QApplication::activeWindow());
    d.Visualizza = QStringLiteral("AZIENDE");
    d.lbSel->setText(QStringLiteral("Aziende Disponibili"));
    d.reSel->setPlainText(
        QStringLiteral("Seleziona la NUOVA Azienda da Attribuire all'APPEZZAMENTO e al PODERE corrispettivo"));
    // A combo box makes its first item current, so the blank entry keeps a company from being
    // preselected.
    d.cbSel->addItem(QString());
    for (const auto& c : companies) {
        d.cbSel->addItem(c.second);
        setStringObject(d.cbSel, d.cbSel->count() - 1, QString::number(c.first));
    }
    d.exec();
    return d.Risultato;
}

// An empty map tells the callers that the plot does not exist in this account. The left joins keep
// a plot whose company or farm is missing; the joined name is then NULL and reads as empty text.
QVariantMap plotRow(qint64 plot) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT A.ID, A.NOME, A.PODERE, A.AZIENDA, AZ.NOME_BREVE AS AZIENDA_NOME, PO.NOME AS PODERE_NOME "
                       "FROM APPEZZAMENTO A LEFT JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA AND AZ.ACCOUNT = A.ACCOUNT "
                       "LEFT JOIN PODERE PO ON PO.ID = A.PODERE AND PO.ACCOUNT = A.ACCOUNT "
                       "WHERE A.ID = :ID AND A.ACCOUNT = :ACCOUNT"),
        {{QStringLiteral("ID"), plot}, {QStringLiteral("ACCOUNT"), accountUtente()}});
    QVariantMap row;
    if (q.next())
        for (const char* f : {"ID", "NOME", "PODERE", "AZIENDA", "AZIENDA_NOME", "PODERE_NOME"})
            row.insert(QString::fromLatin1(f), q.value(QString::fromLatin1(f)));
    return row;
}

// One column of the account's rows of a table set to a value; the table and
// column are code constants, the value and the condition bound. A failure
// throws with the database's own text.
void setColumn(const QString& table, const QString& column, const QVariant& value, const Where& where) {
    // where.sql receives the map to add the values of its condition, so the statement must be
    // built before write is called. The condition is appended after arg has run, so a percent sign
    // in it cannot be taken for a placeholder.
    QVariantMap binds{{QStringLiteral("V__"), value}, {QStringLiteral("ACC__"), accountUtente()}};
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = :V__ WHERE ACCOUNT = :ACC__").arg(table, column) +
                        where.sql(binds);
    DBData::instance().write(DbRole::Main, sql, binds);
}

// Day first, with a four-digit year. The formats are tried in turn: 1/8/2022 fails dd/MM/yyyy and
// passes d/M/yyyy as 1 August. An impossible day such as 31/02/2022, or other text, ends in an
// invalid date, which the caller must test.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "dd-MM-yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QString cloneQuestion(const QString& nome, const QString& aziendaNome) {
    return QStringLiteral("VUOI CLONARE L'APPEZZAMENTO                      ") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("\t - Nome   \t") + nome + QStringLiteral("\r\n") + QStringLiteral("\t - Azienda\t") +
           aziendaNome + QStringLiteral("?") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("NOTA: L'Appezzamento di partenza verrà Dismesso");
}

// Adds 8 characters, so a name near the column's limit may no longer fit; clonaAppezzamento checks
// this before it writes. Cloning a clone repeats the mark.
QString cloneName(const QString& sourceName) { return sourceName + QStringLiteral(" (Nuovo)"); }

// Returns the id of the copy, or throws DbError when the plot is missing, the new name is too long
// or a statement fails. The activation date must be valid, since the source's sale date is derived
// from it.
qint64 clonaAppezzamento(qint64 source, const QDate& activation) {
    DBData& d = DBData::instance();
    // The copy's name is the source's with its mark, whole, or nothing is written.
    const QVariantMap src = plotRow(source);
    if (src.isEmpty())
        throw DbError(QStringLiteral("Appezzamento non trovato."));
    const QString sourceName = src.value(QStringLiteral("NOME")).toString();
    const QString name = cloneName(sourceName);
    if (const QString no = overlongForColumn(QStringLiteral("Descrizione"), name,
                                             ColumnRef{DbRole::Main, QStringLiteral("APPEZZAMENTO"), QStringLiteral("NOME")});
        !no.isEmpty())
        throw DbError(QStringLiteral("Appezzamento \"%1\": %2 Nulla è stato registrato.").arg(sourceName, no));
    const qint64 id = db::nextId(d.main(), QStringLiteral("GEN_APPEZZAMENTO_ID"));
    const QString code = GetCodice(QStringLiteral("APPEZZAMENTO"), QStringLiteral("AU"), QStringLiteral("CODICE"));
    QStringList cols;
    for (const char* c : kCopied)
        cols << QString::fromLatin1(c);
    // The joined list goes into the statement twice, as the columns to fill and the columns to
    // read, so both sides keep the same order. A column the statement sets itself must stay out of
    // kCopied, or it would be named twice; a column in neither place gets the database's default.
    const QString copied = cols.join(QStringLiteral(", "));
    runInUnit([&] {
        const int n = d.writeCount(
            DbRole::Main,
            QStringLiteral("INSERT INTO APPEZZAMENTO (ID, CODICE, SUB, NOME, DATA_VENDITA, PREZZO_VENDITA, "
                           "DATA_ATTIVAZIONE, %1) SELECT :NEW_ID, :CODICE, :CODICE, :NOME, NULL, NULL, "
                           ":ATTIVAZIONE, %1 FROM APPEZZAMENTO WHERE ID = :SRC AND ACCOUNT = :ACCOUNT")
                .arg(copied),
            {{QStringLiteral("NEW_ID"), id},
             {QStringLiteral("CODICE"), code},
             {QStringLiteral("NOME"), name},
             {QStringLiteral("ATTIVAZIONE"), activation},
             {QStringLiteral("SRC"), source},
             {QStringLiteral("ACCOUNT"), accountUtente()}});
        // No inserted row means that the source was gone by the time of the insert; throwing here
        // leaves the unit before the sale date is written.
        if (n != 1)
            throw DbError(QStringLiteral("Appezzamento non trovato."));
        // The source ends the day before the copy begins: activation 01/08/2022 sets DATA_VENDITA
        // to 31/07/2022. By the strict comparisons of plotStateColor the source is not yet ended
        // on 31/07 while the copy still waits, and on 01/08 the copy takes over. A sale date the
        // source already had is overwritten.
        setColumn(QStringLiteral("APPEZZAMENTO"), QStringLiteral("DATA_VENDITA"), activation.addDays(-1),
                  Where().eq(QStringLiteral("ID"), source));
    });
    return id;
}

// A missing plot, a No and a cancelled prompt end silently; a bad date and a failed write are told
// first. All of them return 0, so only a positive value means that a copy exists.
qint64 clonaAppezzamentoAction(qint64 plot) {
    const QVariantMap row = plotRow(plot);
    if (row.isEmpty())
        return 0;
    if (!askYesNo(cloneQuestion(row.value(QStringLiteral("NOME")).toString(),
                                row.value(QStringLiteral("AZIENDA_NOME")).toString())))
        return 0;
    const auto typed = Prompter::instance().askText(
        QStringLiteral("DATA ATTIVAZIONE APPEZZAMENTO"),
        QStringLiteral("Digitare la DATA di ATTIVAZIONE del Nuovo APPEZZAMENTO") + QStringLiteral("\r\n") +
            QStringLiteral("Es. 01/08/2022") + QStringLiteral("\r\n"),
        false, Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    if (!typed)
        return 0;
    const QDate activation = parseDate(*typed);
    if (!activation.isValid()) {
        showMessage(QStringLiteral("Data NON VALIDA ") + *typed);
        return 0;
    }
    try {
        const qint64 id = clonaAppezzamento(plot, activation);
        showMessage(QStringLiteral("Clonazione Completata"));
        return id;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore inserimento APPEZZAMENTO ") + QStringLiteral("\r\n") +
                                         e.text(),
                                     Prompter::Kind::Error);
        return 0;
    }
}

void setCompanyPicker(CompanyPicker p) { picker() = std::move(p); }

// A farm of 0 or less is left alone; the plots are written one by one together with the records
// that hang on them. The sink is called before each plot and counts those already done: three
// plots give 0 di 3, 1 di 3, 2 di 3, and then the dots.
void cambiaAzienda(qint64 farm, const QList<qint64>& plots, qint64 company, const ProgressSink& progress) {
    const QVariant to = company;
    runInUnit([&] {
        if (farm > 0)
            setColumn(QStringLiteral("PODERE"), QStringLiteral("AZIENDA"), to, Where().eq(QStringLiteral("ID"), farm));
        for (int i = 0; i < plots.size(); ++i) {
            if (progress)
                progress(QString::number(i) + QStringLiteral(" di ") + QString::number(plots.size()));
            const qint64 p = plots.at(i);
            setColumn(QStringLiteral("APPEZZAMENTO"), QStringLiteral("AZIENDA"), to, Where().eq(QStringLiteral("ID"), p));
            setColumn(QStringLiteral("SUBFILARE"), QStringLiteral("AZIENDA"), to,
                      Where().eq(QStringLiteral("APPEZZAMENTO"), p));
            // These tables keep their plots as a list in APPEZZAMENTI_IDS, so the condition looks
            // for the id inside the list. A row that names several plots is changed as soon as one
            // of them moves; if more of them move, it is set to the same company again.
            const auto plotsOf = [](const char* t) {
                return db::TableList{QString::fromLatin1(t), QString(), QStringLiteral("APPEZZAMENTI_IDS")};
            };
            // Two loops are needed because the company column is AZIENDA_ID in these tables and
            // AZIENDA in the next ones.
            for (const char* t : {"TRATTAMENTI", "TRATTAMENTI_PROG"})
                setColumn(QString::fromLatin1(t), QStringLiteral("AZIENDA_ID"), to, Where().listContains(plotsOf(t), p));
            for (const char* t : {"LAVORAZIONI", "LAVORAZIONI_PROG", "ORE_OPERATORI"})
                setColumn(QString::fromLatin1(t), QStringLiteral("AZIENDA"), to, Where().listContains(plotsOf(t), p));
        }
    });
    if (progress)
        progress(QStringLiteral("..."));
}

int cambiaAziendaAction(qint64 plot, const ProgressSink& progress) {
    const QVariantMap row = plotRow(plot);
    if (row.isEmpty())
        return 0;
    qint64 farm = row.value(QStringLiteral("PODERE")).toLongLong();
    QList<qint64> plots;
    QStringList names;
    qint64 farmCompany = 0;    // of a farm whose other plots are assigned
    {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT A.ID, A.NOME, A.AZIENDA, PO.AZIENDA FROM APPEZZAMENTO A "
                           "LEFT JOIN PODERE PO ON PO.ID = A.PODERE AND PO.ACCOUNT = A.ACCOUNT "
                           "WHERE A.ACCOUNT = :ACCOUNT AND A.PODERE = :PODERE ORDER BY A.NOME, A.ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("PODERE"), farm}});
        // Values are read by position because two of the selected columns are named AZIENDA: 2 is
        // the plot's, 3 the farm's. The farm's company is the same in each row, so it does not
        // matter which assigned plot sets it.
        while (q.next()) {
            plots << q.value(0).toLongLong();
            names << q.value(1).toString();
            if (q.value(0).toLongLong() != plot && q.value(2).toLongLong() != kGenericCompany)
                farmCompany = q.value(3).toLongLong();
        }
    }
    // A plot sent by the app that waits in a farm of assigned plots is
    // assigned alone, to the farm's company; the farm and its plots stay.
    const bool alone = row.value(QStringLiteral("AZIENDA")).toLongLong() == kGenericCompany && farmCompany > 0;
    // Example: plot 7 waits under the generic company in a farm of company 12 whose plot 5 is
    // assigned. Then plots becomes {7}, farm 0, and only company 12 is offered below. If all plots
    // of the farm still wait, farmCompany stays 0 and the whole farm moves.
    if (alone) {
        plots = {plot};
        farm = 0;
    }
    QString list;
    if (plots.size() > 1) {
        QStringList lines;
        for (const QString& n : names)
            lines << QStringLiteral("-") + n;
        list = lines.join(QStringLiteral("\r\n"));
        if (!askYesNo(QStringLiteral("Il PODERE a cui appartiene questo APPEZZAMENTO ") + QStringLiteral("\r\n\r\n") +
                      row.value(QStringLiteral("PODERE_NOME")).toString() + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("ha più APPEZZAMENTI COLLEGATI") + QStringLiteral("\r\n\r\n") + list +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("VUOI CAMBIARE L'AZIENDA A TUTTI GLI APPEZZAMENTI ?")))
            return 0;
    } else {
        // Also covers an empty result, as for a plot without a farm: the chosen plot itself is
        // still moved.
        plots = {plot};
    }
    QList<QPair<qint64, QString>> companies;
    {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                           "AND TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY NOME_BREVE"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            if (!alone || q.value(0).toLongLong() == farmCompany)
                companies << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    }
    if (companies.isEmpty()) {
        showMessage(QStringLiteral("Nessuna Azienda Presente"));
        return 0;
    }
    const QString answer = picker() ? picker()(companies) : chooseWithDialog(companies);
    // The answer has the form id;name and only the first semicolon splits it: 12;Alfa;Beta gives
    // 12 and Alfa;Beta. An empty or non-numeric id becomes 0 and counts as no choice.
    const qint64 company = answer.section(QLatin1Char(';'), 0, 0).trimmed().toLongLong();
    const QString companyName = answer.section(QLatin1Char(';'), 1);
    if (company <= 0) {
        showMessage(QStringLiteral("Non è stata selezionato nessuna Azienda."));
        return 0;
    }
    if (!askYesNo(QStringLiteral("Vuoi cambiare l'Azienda agli Appezzamenti?") + QStringLiteral("\r\n\r\n") +
                  (list.isEmpty() ? QStringLiteral("-") : list) + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Vecchia Azienda:") + QStringLiteral("\t\t") +
                  row.value(QStringLiteral("AZIENDA_NOME")).toString() + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("NUOVA   Azienda:") + QStringLiteral("\t\t") + companyName))
        return 0;
    try {
        cambiaAzienda(farm, plots, company, progress);
    } catch (const DbError& e) {
        // cambiaAzienda did not reach its closing call, so the progress text is reset here.
        if (progress)
            progress(QStringLiteral("..."));
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return 0;
    }
    showMessage(QStringLiteral("Cambio Azienda completato per n. ") + QString::number(plots.size()) +
                QStringLiteral(" Appezzamenti."));
    return int(plots.size());
}

void registerPlotActions(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(kOpenPlotClone), [](const OpenRequest& r) {
        return r.record > 0 && clonaAppezzamentoAction(r.record) > 0 ? QDialog::Accepted : QDialog::Rejected;
    });
    areas.addOpener(QString::fromLatin1(kOpenPlotCompany), [](const OpenRequest& r) {
        // Without an owner, or a label of this name in it, the change runs just the same and shows
        // no progress.
        QLabel* label = r.owner ? r.owner->findChild<QLabel*>(QStringLiteral("lbNCambioAz")) : nullptr;
        ProgressSink sink = [label](const QString& t) {
            if (label) {
                label->setText(t);
                // The updates run inside this call, so pending events are processed for the new
                // text to be painted. User input stays excluded; otherwise a click could start
                // another action in the middle of the unit.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        return r.record > 0 && cambiaAziendaAction(r.record, sink) > 0 ? QDialog::Accepted : QDialog::Rejected;
    });
}

} // namespace orv::land
