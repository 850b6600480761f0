/*
 * Deletes master-data records after the user's consent and exports the land summary as a CSV file.
 * The deletes other than the company's share one path: they check the id, then confirmedDelete()
 * asks, runs the work in one unit and turns a database error into a message. A company passes its
 * own checks first and goes through deleteDocsAndImg(). For the export, landExport() builds title,
 * header and rows in memory, and landExportLines() and exportLandSummary() both draw on it, so
 * they hold the same data.
 */
#include "registries/browser/AnagraficheLogic.h"
#include "data/StoredFigure.h"
#include "base/Latin1.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "land/browser/IdBusy.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"

#include <functional>

namespace orv::registries {

namespace {

// A missing or null ID gives 0, which the deletes below refuse along with negative ids.
qint64 idOf(const QSqlRecord& row) { return row.value(QStringLiteral("ID")).toLongLong(); }

// An absent surface stays blank in the export instead of reading as 0 hectares.
QString hectares(const QVariant& squareMetres) {
    if (squareMetres.isNull() || !squareMetres.isValid())
        return {};
    const db::StoredFigure mq = db::figure(squareMetres);
    // One hectare is 10000 square metres: 12345 becomes 1.2345 before it is formatted.
    if (mq.isRead())
        return gridvalues::shortItalian(mq.value() / Decimal(10000));
    // A surface past what the program computes with: its hectares whole, the
    // point moved four places in its digits.
    QString digits = mq.machine();
    // The sign is taken off first, so that the positions below count digits alone; it is put back
    // at the end.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    // Without a point the number is whole, and its point stands after the last digit.
    if (point < 0)
        point = digits.size();
    digits.remove(QLatin1Char('.'));
    // At least five digits are needed before the point, so that one is left in front once it moves
    // by four. "123" has its point at 3 and gets two zeros, "00123".
    digits = QString(std::max<qsizetype>(0, 5 - point), QLatin1Char('0')) + digits;
    // For "00123" this gives 5 - 4 = 1 and so "0.0123"; for "123456789" it gives 9 - 4 = 5 and so
    // "12345.6789".
    point = std::max<qsizetype>(point, 5) - 4;
    digits.insert(point, QLatin1Char('.'));
    return db::figure(QVariant((negative ? QStringLiteral("-") : QString()) + digits)).shownAtLeast(0);
}

// Asks, then runs the delete in one unit; a refusal of the database is told.
bool confirmedDelete(const QString& question, const QString& what, const std::function<void()>& work) {
    // False stands for a "no" as well as for a refusal by the database, so a caller cannot tell
    // the two apart. True means that the work ran without a DbError, not that a row was there to
    // remove.
    if (!askYesNo(question))
        return false;
    try {
        runInUnit(work);
    } catch (const DbError& e) {
        // Told only after the error has left runInUnit(), so the message does not wait for the
        // user inside the unit.
        Prompter::instance().message(refusedDeleteText(what, e), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

} // namespace

// ---- Companies -------------------------------------------------------------------------

bool deleteCompany(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    if (id <= 0)
        return false;
    const QVariant app = row.value(QStringLiteral("ID_UTENTE_ACC_APP"));
    // Any stored value refuses the delete, 0 included; only a null or missing field lets it go on.
    if (!app.isNull() && app.isValid()) {
        Prompter::instance().message(appEnabledRefusal(), Prompter::Kind::Warning);
        return false;
    }
    if (land::idBusy(QStringLiteral("123456"), QStringLiteral("AZIENDA_ID"), QString::number(id), true))
        return false;
    // The delete of the row itself is handed over as a function, so deleteDocsAndImg() can run it
    // together with the removal of the documents. The id is captured by value.
    return deleteDocsAndImg(
        row, QStringLiteral("AZIENDA"), QStringLiteral("L'Azienda ") + row.value(QStringLiteral("NOME")).toString(), id,
        [id] { deleteKeyed(QStringLiteral("AZIENDA"), id); }, companyDeleteErrorText());
}

QString landExportName(const QDate& today) {
    return QStringLiteral("RIEPILOGO_AZIENDE_TERRENI_") + today.toString(QStringLiteral("ddMMyyyy"));
}

// A DbError is not caught here: exportLandSummary() reports it, while landExportLines() passes it
// on to its caller.
LandExport landExport(const QDate& today) {
    LandExport out;
    out.title = QStringLiteral("RIEPILOGO AZIENDE E TERRENI ALLA DATA  ") + today.toString(QStringLiteral("dd.MM.yyyy"));
    out.header = QStringLiteral("AZIENDA;PI;CF;LUOGO;NOME BREVE LUOGO;CAP;LOCALITA;PROVINCIA;APPEZZAMENTO;COLTURA;"
                                "VARIETA;HA VITATI; HA CATASTALI;HA DISEGNATI ");
    std::unique_ptr<NamedQuery> q = DBData::instance().create(QStringLiteral("SQLAnagraficaTerreni"));
    q->open();
    // count() bounds the loop below, so all rows are read in first.
    q->fetchAll();
    // The order has to follow the header: these eleven texts and the three surfaces further down
    // fill its fourteen columns. A field added here needs its title at the same place there.
    static const char* const texts[] = {"NOME_AZI",         "PARTITA_IVA", "CODICE_FISCALE", "NOME_LUOGO",
                                        "NOME_BREVE_LUOGO", "CAP",         "LOCALITA",       "PROVINCIA",
                                        "NOME_APZ",         "NOME_COLTURA", "NOME_VARIETA_COLTURA"};
    for (int r = 0; r < q->count(); ++r) {
        QStringList values;
        for (const char* t : texts)
            values << gridvalues::text(q->value(r, latin1(t))).trimmed();
        for (const char* a : {"SUPERFICIE_VITATA", "SUPERFICIE_CAT", "SUPERFICIE_DISEGNATA"})
            values << hectares(q->value(r, latin1(a)));
        // This fifteenth, empty value has no column of its own; it only brings the closing
        // separator.
        values << QString();   // every line ends with ";"
        out.rows << values;
    }
    return out;
}

QStringList landExportLines(const QDate& today) {
    const LandExport e = landExport(today);
    // Without plots the result is wholly empty, not a title and header without rows.
    if (e.rows.isEmpty())
        return {};
    QStringList lines{e.title, e.header};
    for (const QStringList& r : e.rows)
        lines << CsvLine(r);
    return lines;
}

bool exportLandSummary() {
    // The date is taken once, so the title and the file name agree even if midnight passes during
    // the export.
    const QDate today = Clock::today();
    LandExport e;
    try {
        e = landExport(today);
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
        return false;
    }
    // Checked before the CsvExport is created, so an empty summary starts no file.
    if (e.rows.isEmpty()) {
        showMessage(noCompaniesText());
        return false;
    }
    CsvExport out(landExportName(today));
    if (!out.begin())
        return false;
    out.writeLine(e.title);
    out.writeLine(e.header);
    for (const QStringList& r : e.rows)
        out.writeRow(r);
    // Both answers count: the file has to be finished and no write may have failed on the way.
    return out.finish() && !out.failed();
}

// ---- Crop types, varieties, phases and pests -------------------------------------------

QString refusedDeleteText(const QString& what, const DbError& error) {
    // The engine's own wording decides, in capitals or not: a foreign key error is told as "still
    // in use", anything else with the error's text. what goes into the middle of the sentence, so
    // it has to bring its article, as in "la VARIETA' COLTURA SANGIOVESE".
    if (error.engineText().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
        return QStringLiteral("Impossibile cancellare ") + what + QStringLiteral(": è ancora in uso in altri archivi.") +
               QStringLiteral("\r\n") + QStringLiteral("Eliminazione Impossibile.");
    return QStringLiteral("Errore ") + error.text() + QStringLiteral("\r\n") + QStringLiteral("Eliminazione Impossibile.");
}

bool deleteCropType(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    if (id <= 0)
        return false;
    return confirmedDelete(RegisterView::askDeleteText(),
                           QStringLiteral("il TIPO COLTURA ") + row.value(QStringLiteral("NOME")).toString(),
                           [id] { deleteKeyed(QStringLiteral("TIPO_COLTURA"), id); });
}

bool deleteVariety(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    if (id <= 0)
        return false;
    // The name is read once, for both the question and the refusal text.
    const QString name = row.value(QStringLiteral("NOME_VARIETA")).toString();
    return confirmedDelete(QStringLiteral("Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\n") + name +
                               QStringLiteral(" ?"),
                           QStringLiteral("la VARIETA' COLTURA ") + name,
                           [id] { deleteKeyed(QStringLiteral("VARIETA_COLTURA"), id); });
}

bool deletePest(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    if (id <= 0)
        return false;
    const QString name = row.value(QStringLiteral("NOME")).toString();
    return confirmedDelete(QStringLiteral("Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\n") + name +
                               QStringLiteral(" ?"),
                           QStringLiteral("l'AVVERSITA' ") + name,
                           [id] { deleteKeyed(QStringLiteral("AVVERSITA"), id); });
}

bool deletePhases(qint64 cropType, const QString& cropName) {
    if (cropType <= 0)
        return false;
    return confirmedDelete(QStringLiteral("Sei SICURO di voler cancellare\r\nTUTTE LE FASI FENOLOGICHE \r\ndel Tipo Coltura ") +
                               cropName + QStringLiteral(" ?"),
                           QStringLiteral("le FASI FENOLOGICHE di ") + cropName, [cropType] {
                               // The match is on the crop type's column and not on the phase's own
                               // id, so one call removes all phases of that crop type. The check
                               // for a positive id above keeps 0 from being used as a key.
                               deleteWhere(QStringLiteral("FASI_FENOLOGICHE"),
                                           Where().eq(QStringLiteral("TIPO_COLTURA"), cropType));
                           });
}

// ---- Work types ------------------------------------------------------------------------

bool deleteWorkType(const QSqlRecord& row) {
    const qint64 id = idOf(row);
    // checkModificabile() is asked only for a real id, and before the question, so nobody confirms
    // a delete that is then refused.
    if (id <= 0 || !checkModificabile(id))
        return false;
    return confirmedDelete(RegisterView::askDeleteText(),
                           QStringLiteral("la lavorazione ") + row.value(QStringLiteral("NOME")).toString(),
                           [id] { deleteKeyed(QStringLiteral("TIPOLAVO"), id); });
}

} // namespace orv::registries
