/*
 * Imports a semicolon-separated vineyard survey into the BARBATELLE table, replacing the rows the
 * account had there. ImportaQuindal1Click picks the file, importFile decodes it and hands the text
 * to checkText, which turns each usable line into a map from column name to value, asking the
 * Catalog for crop type, variety and plot. Writing starts after the whole text has passed, through
 * replaceAll of the same Catalog, in one transaction. The first bad line stops the import with a
 * message to the user, and the table is then left untouched. DbCatalog answers those questions
 * from the main database.
 */
#include "ImportaQuindal.h"
#include "toolkit/files/Files.h"

#include "base/Clock.h"
#include "base/CodePage.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSqlQuery>

namespace orv::quindal {

namespace {

// The value of ID_TIPO_COLTURA_COMUNE by which vineCropType finds the crop type row whose ID goes
// into TIPO_COLTURA.
constexpr int kVineCommonCropType = 1169;

// Survey labels and the plots they stand for. The labels are the nursery's
// own names of its vineyard's parcels.
struct LabelRange {
    // Both ends belong to the range.
    int from, to, plot;
};
// The ranges don't overlap, so their order doesn't matter and a number has at most one plot.
// Numbers in the gaps, such as 37 to 899 or 905 to 909, have none, and such a label stops the
// import.
const LabelRange kNumbered[] = {
    {1, 14, 1017},      {15, 24, 1014},     {25, 29, 1013},     {30, 32, 1019},     {33, 36, 1021},
    {900, 904, 1002},   {910, 919, 1006},   {1000, 1004, 1007}, {1005, 1009, 1008}, {1010, 1010, 1009},
    {1011, 1012, 1010}, {1013, 1017, 1011}, {1018, 1019, 1015},
};

QString lineMessage(const QString& head, const QString& error, int lineNo, const QString& line) {
    return head + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") + QStringLiteral("Riga: ") + QString::number(lineNo) +
           QStringLiteral("\r\n") + line;
}

QString fillError(const QString& error, int lineNo, const QString& line) {
    return lineMessage(QStringLiteral("Errore importazione Quindal:"), error, lineNo, line);
}

// An empty field is NULL; anything else must be a whole number.
bool integerField(const QString& text, const char* column, QVariantMap& row, QString& error) {
    // Blanks around the number are dropped here, so a field of spaces counts as empty; textField,
    // by contrast, keeps blanks as they stand.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        row.insert(QLatin1String(column), QVariant());
        return true;
    }
    // Nine digits at most keep toInt within range: 999999999 still fits a 32-bit int, while a
    // longer figure is reported instead of turning into 0.
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,9}$"));
    if (!re.match(t).hasMatch()) {
        error = QStringLiteral("Il campo %1 non è un numero intero: \"%2\"").arg(QLatin1String(column), t);
        return false;
    }
    row.insert(QLatin1String(column), t.toInt());
    return true;
}

// An empty field becomes NULL. A text longer than maxLen is refused rather than cut, so nothing of
// the survey is lost silently; exactly maxLen characters still pass.
bool textField(const QString& text, const char* column, int maxLen, QVariantMap& row, QString& error) {
    if (text.isEmpty()) {
        row.insert(QLatin1String(column), QVariant());
        return true;
    }
    if (text.size() > maxLen) {
        error = QStringLiteral("Il campo %1 supera i %2 caratteri: \"%3\"").arg(QLatin1String(column)).arg(maxLen).arg(text);
        return false;
    }
    row.insert(QLatin1String(column), text);
    return true;
}

} // namespace

// Turns a survey label into a plot ID. The comparison is exact: no trimming, capitals matter, and
// numbers must stand in brackets. "(15)" gives 15, which falls in 15 to 24 and so returns 1014;
// "15" without brackets returns nothing.
std::optional<int> plotIdForLabel(const QString& label) {
    if (label == QLatin1String("A") || label == QLatin1String("B") || label == QLatin1String("C"))
        return 1012;
    if (label == QLatin1String("D"))
        return 1016;
    // The letter keeps this label out of the numeric pattern below, so it needs its own case; it
    // shares the plot of 25 to 29.
    if (label == QLatin1String("(29A)"))
        return 1013;
    static const QRegularExpression re(QStringLiteral("^\\((\\d{1,5})\\)$"));
    const auto m = re.match(label);
    if (!m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(1);
    // A lone "0" gets past this test but lies in no range, so "(0)" also ends without a plot.
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        return std::nullopt;   // "(07)" is no label of the survey
    const int n = digits.toInt();
    for (const LabelRange& r : kNumbered)
        if (n >= r.from && n <= r.to)
            return r.plot;
    return std::nullopt;
}

// Not UTF-8: the survey program writes in the Windows Western code page.
QString decodeSurveyText(const QByteArray& bytes) { return decodeOutsideText(bytes); }

// Builds the rows without writing anything. ok becomes true after the last line has passed; on an
// earlier return the rows gathered so far stay in the result, so a caller must look at ok before
// using them.
Result checkText(const QString& textIn, Catalog& cat) {
    Result res;
    Prompter& pr = Prompter::instance();
    // Looked up once, before the lines, because the same crop type goes into each row and without
    // it no row can be built.
    const QVariant vine = cat.vineCropType();
    if (vine.isNull() || !vine.isValid() || vine.toString().isEmpty()) {
        pr.message(QStringLiteral("Non trovo il tipo coltura VITE dell'account: importazione annullata."),
                   Prompter::Kind::Warning);
        return res;
    }
    // Read once, so that rows of one import carry the same creation date even if it runs past
    // midnight.
    const QDate today = Clock::today();
    // The pair \r\n must be replaced before the lone \r: the other way round, each Windows line
    // end would give two breaks and the line numbers in the messages would no longer match the
    // file.
    const QStringList lines = QString(textIn).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    int lineNo = 0;
    for (QString line : lines) {
        // Counted before the skip below, so blank lines are included and the number is the one an
        // editor shows.
        ++lineNo;
        // Done before the columns are cut out, so question marks vanish from every field and from
        // the line quoted in messages.
        line.remove(QLatin1Char('?'));
        const QString col = QStringLiteral(";");
        QString name = CsvCol(line, col, 2);
        // The variety is looked up in this form: "Nero d'Avola" is searched as "Nero d Avola".
        name.replace(QLatin1Char('\''), QLatin1Char(' '));
        if (line.trimmed().isEmpty() || name.trimmed().isEmpty())
            continue;

        QVariantMap row;
        row.insert(QStringLiteral("ACCOUNT"), accountUtente());
        row.insert(QStringLiteral("DATA_CREAZIONE"), today);

        // Variety.
        std::optional<qint64> variety;
        // A database error and an unknown name are told apart: the first arrives as DbError, the
        // second as an empty optional. Both end the import.
        try {
            variety = cat.varietyId(name);
        } catch (const DbError& e) {
            pr.message(lineMessage(QStringLiteral("Errore importazione VARIETA Quindal 2:"), e.text(), lineNo, line),
                       Prompter::Kind::Error);
            return res;
        }
        if (!variety) {
            pr.message(QStringLiteral("Non Trovo la Varietà ") + name + QStringLiteral("\r\n") + line, Prompter::Kind::Warning);
            return res;
        }
        row.insert(QStringLiteral("VARIETA_COLTURA"), *variety);

        // Planting year and activation date.
        const QString yearText = CsvCol(line, col, 11);
        // Only the first four characters count, so "2015/16" gives 2015, activated on 1 January
        // 2015. An empty field leaves the year NULL and the activation date at 1 January 2000. A
        // text such as "15" stops the import, so the 2000 set for it never reaches the table.
        const QString year4 = yearText.trimmed().left(4);
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        const bool yearOk = fourDigits.match(year4).hasMatch();
        row.insert(QStringLiteral("DATA_ATTIVAZIONE"), QDate(yearOk ? year4.toInt() : 2000, 1, 1));
        QString error;
        if (yearText.trimmed().isEmpty()) {
            row.insert(QStringLiteral("ANNO_IMPIANTO"), QVariant());
        } else if (yearOk) {
            row.insert(QStringLiteral("ANNO_IMPIANTO"), year4.toInt());
        } else {
            pr.message(fillError(QStringLiteral("Il campo ANNO_IMPIANTO non è un anno: \"%1\"").arg(yearText.trimmed()),
                                 lineNo, line),
                       Prompter::Kind::Error);
            return res;
        }

        // The other columns.
        const bool filled =
            integerField(CsvCol(line, col, 1), "COD_INTERNO", row, error) &&
            textField(CsvCol(line, col, 3), "CLONE", 32, row, error) &&
            textField(CsvCol(line, col, 4), "COLORE_BACCA", 16, row, error) &&
            textField(CsvCol(line, col, 5), "VENDEMMIA", 16, row, error) &&
            textField(CsvCol(line, col, 6), "CATEGORIA", 24, row, error) &&
            integerField(CsvCol(line, col, 7), "N_CEPPI", row, error) &&
            integerField(CsvCol(line, col, 8), "SUPERFICIE_MQ", row, error) &&
            integerField(CsvCol(line, col, 9), "GEMME_X_PIANTA", row, error) &&
            integerField(CsvCol(line, col, 10), "PRODUZIONE_POTENZIALE", row, error) &&
            textField(CsvCol(line, col, 12), "NOME_APZ_INTERNO", 24, row, error) &&
            integerField(CsvCol(line, col, 13), "FILARE", row, error) &&
            textField(CsvCol(line, col, 14), "POSIZIONE_CLONE", 24, row, error) &&
            textField(CsvCol(line, col, 15), "OSSERVAZIONI", 256, row, error) &&
            textField(CsvCol(line, col, 16), "COD_PIANTA", 24, row, error) &&
            textField(CsvCol(line, col, 17), "NOTE", 256, row, error);
        if (!filled) {
            pr.message(fillError(error, lineNo, line), Prompter::Kind::Error);
            return res;
        }
        // The unit and the buds per bundle are fixed for each row, not read from the survey.
        row.insert(QStringLiteral("UM"), QStringLiteral("FASCIO"));
        row.insert(QStringLiteral("N_GEMME_X_FASCIO"), 1500);
        row.insert(QStringLiteral("TIPO_COLTURA"), vine);

        // Plot, and its company, farm and place.
        const QString label = CsvCol(line, col, 12);
        const std::optional<int> plotId = plotIdForLabel(label);
        if (!plotId) {
            pr.message(QStringLiteral("Non trovo ID APZ per l'appezzamento \"%1\"").arg(label) + QStringLiteral("\r\n") +
                           QStringLiteral("Riga: ") + QString::number(lineNo) + QStringLiteral("\r\n") + line,
                       Prompter::Kind::Warning);
            return res;
        }
        // The label table gives just an ID; the plot must also exist in the catalog, which
        // supplies the company, farm and place stored beside it.
        std::optional<PlotRef> plot;
        try {
            plot = cat.plot(*plotId);
        } catch (const DbError& e) {
            pr.message(fillError(e.text(), lineNo, line), Prompter::Kind::Error);
            return res;
        }
        if (!plot) {
            pr.message(QStringLiteral("Non trovo ID APZ ") + QString::number(*plotId), Prompter::Kind::Warning);
            return res;
        }
        row.insert(QStringLiteral("APPEZZAMENTO"), *plotId);
        row.insert(QStringLiteral("AZIENDA"), plot->azienda);
        row.insert(QStringLiteral("PODERE"), plot->podere);
        row.insert(QStringLiteral("LUOGO"), plot->luogo);
        res.rows.push_back(row);
    }
    res.ok = true;
    return res;
}

Result importFile(const QString& fileName, Catalog& cat) {
    Prompter& pr = Prompter::instance();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        pr.message(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(QFileInfo(fileName).fileName(), fileErrorReason(f)),
                   Prompter::Kind::Error);
        return {};
    }
    // The whole file is checked in memory before the first write, so a bad last line costs no
    // data.
    Result res = checkText(decodeSurveyText(f.readAll()), cat);
    f.close();
    if (!res.ok)
        return res;
    try {
        cat.replaceAll(res.rows);
    } catch (const DbError& e) {
        pr.message(QStringLiteral("Errore importazione Quindal:") + QStringLiteral("\r\n") + e.text(), Prompter::Kind::Error);
        // checkText had set ok to true; a failed write has to take it back.
        res.ok = false;
        return res;
    }
    res.imported = res.rows.size();
    // The updated count is always 0, since existing rows are deleted and inserted anew, not
    // changed in place.
    pr.message(QStringLiteral("Importati ") + QString::number(res.imported) + QStringLiteral("\r\n") +
               QStringLiteral("Aggiornati ") + QString::number(0) + QStringLiteral("\r\n") + QStringLiteral("Record") +
               QStringLiteral("\r\n") + QStringLiteral("Importazione Conclusa"));
    return res;
}

void ImportaQuindal1Click(QWidget* parent) {
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Importa Quindal"), QString(),
                                                      QStringLiteral("File di testo (*.txt *.csv);;Tutti i file (*)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    DbCatalog cat;
    importFile(file, cat);
}

// ---- The main database ---------------------------------------------------------------------

QVariant DbCatalog::vineCropType() {
    const QString ids = getFieldsWhere(QStringLiteral("ID"), QStringLiteral("TIPO_COLTURA"),
                                       Where().eq(QStringLiteral("ID_TIPO_COLTURA_COMUNE"), kVineCommonCropType));
    if (ids.isEmpty())
        return {};
    // The IDs come as one comma-separated text, of which the first is taken.
    return ids.section(QLatin1Char(','), 0, 0).toLongLong();
}

std::optional<qint64> DbCatalog::varietyId(const QString& name) {
    const QString ids = getFieldsWhere(QStringLiteral("ID"), QStringLiteral("VARIETA_COLTURA"),
                                       Where().eq(QStringLiteral("NOME_VARIETA"), name).orderBy(QStringLiteral("ID")));
    // Sorting by ID makes the choice steady when a name occurs twice: with "12,40" the variety is
    // 12.
    if (ids.isEmpty())
        return std::nullopt;
    return ids.section(QLatin1Char(','), 0, 0).toLongLong();
}

// The account is part of the condition, so a plot belonging to another account counts as not
// found. The values are read by position and must follow the order of the SELECT.
std::optional<PlotRef> DbCatalog::plot(qint64 id) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT AZIENDA, PODERE, LUOGO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    if (!q.next())
        return std::nullopt;
    return PlotRef{q.value(0), q.value(1), q.value(2)};
}

void DbCatalog::replaceAll(const QVector<QVariantMap>& rows) {
    DBData& d = DBData::instance();
    // Own link when there is one, so that an editor's pending work is neither
    // committed nor rolled back by the import.
    const DbRole role = d.isConnected(DbRole::MainAux) ? DbRole::MainAux : DbRole::Main;
    // An open transaction on the chosen link would mix its pending work with the delete and
    // inserts below, so the import refuses to start; importFile shows the text of this error.
    if (d.inTransaction(role))
        throw DbError(QStringLiteral("Chiudere le finestre di modifica aperte e ripetere l'importazione."));
    QSqlDatabase db = d.database(role);
    // On the second link the import waits for rows an editor holds a few
    // seconds at most; on the main link it runs in a transaction of its own.
    std::optional<LockedWrite> locked;
    if (role == DbRole::MainAux)
        locked.emplace(db);
    // Sends a statement down the path chosen above, so the delete and the inserts are written once
    // for both links.
    auto exec = [&](const QString& sql, const QVariantMap& binds) {
        if (locked)
            locked->exec(sql, binds);
        else
            db::exec(db, sql, binds);
    };
    // Runs the work as one unit. On the second link the commit is reached only if fn returns
    // without throwing.
    auto all = [&](auto&& fn) {
        if (locked) {
            fn();
            locked->commit();
        } else {
            db::inTransaction(db, fn);
        }
    };
    all([&] {
        // Must come before the inserts, as it removes by account and would take the new rows too.
        exec(QStringLiteral("DELETE FROM BARBATELLE WHERE ACCOUNT = :ACCOUNT"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}});
        // This one list gives the column names, the placeholders and the bound values, which keeps
        // them in step. A new column must be added here and filled in checkText; a name missing
        // from the row is bound as NULL.
        static const QStringList columns = {
            QStringLiteral("ID"),           QStringLiteral("COD_INTERNO"),        QStringLiteral("ACCOUNT"),
            QStringLiteral("DATA_CREAZIONE"), QStringLiteral("DATA_ATTIVAZIONE"), QStringLiteral("AZIENDA"),
            QStringLiteral("LUOGO"),        QStringLiteral("PODERE"),             QStringLiteral("APPEZZAMENTO"),
            QStringLiteral("TIPO_COLTURA"), QStringLiteral("VARIETA_COLTURA"),    QStringLiteral("CLONE"),
            QStringLiteral("COLORE_BACCA"), QStringLiteral("VENDEMMIA"),          QStringLiteral("CATEGORIA"),
            QStringLiteral("N_CEPPI"),      QStringLiteral("SUPERFICIE_MQ"),      QStringLiteral("GEMME_X_PIANTA"),
            QStringLiteral("PRODUZIONE_POTENZIALE"), QStringLiteral("ANNO_IMPIANTO"), QStringLiteral("NOME_APZ_INTERNO"),
            QStringLiteral("FILARE"),       QStringLiteral("POSIZIONE_CLONE"),    QStringLiteral("OSSERVAZIONI"),
            QStringLiteral("COD_PIANTA"),   QStringLiteral("NOTE"),               QStringLiteral("UM"),
            QStringLiteral("N_GEMME_X_FASCIO")};
        QStringList params;
        for (const QString& c : columns)
            params << QLatin1Char(':') + c;
        const QString sql = QStringLiteral("INSERT INTO BARBATELLE (%1) VALUES (%2)")
                                .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
        // Taken by copy, because the ID is added to it while the caller's rows stay as they were.
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("ID"), db::nextId(db, QStringLiteral("GEN_BARBATELLE_ID")));
            QVariantMap binds;
            // The keys carry no colon, unlike the placeholders in the statement.
            for (const QString& c : columns)
                binds.insert(c, row.value(c));
            exec(sql, binds);
        }
    });
}

} // namespace orv::quindal
