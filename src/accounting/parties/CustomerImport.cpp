/*
 * Imports customers and suppliers from the spreadsheet exports of two online invoicing services
 * into ANACLIFOR, and undoes the latest import of the current account. Sheet lines are first
 * brought to one common row of 17 fields, so that classing, length checks and inserts work alike
 * for both services. importaCLI_FOR does no rollback itself: it reports failure through its result
 * text, and importaCliForDaAltroProgramma, which opens the unit of work, searches that text to
 * decide whether the rows stay. The rows of one import share an ID_IMPORTAZIONE, and
 * annullaUltimaImportazione finds them again by it.
 */
#include "accounting/parties/CustomerImport.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/files/Spreadsheet.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>

namespace orv::accounting {

namespace {

const QString kBr = QStringLiteral("\r\n");

// Holds the one chooser shared by setImportFileChooser and the import. It is returned by reference
// so that the setter can replace it, and it starts as an empty function, which selects the open
// dialog.
ImportFileChooser& fileChooserSlot() {
    static ImportFileChooser c;
    return c;
}

// The columns of the common row's fields 1..17.
const char* const kColumns[17] = {"DENOMINAZIONE", "INDIRIZZO", "LOCALITA", "CAP", "PROVINCIA", "NAZIONE",
                                  "EMAIL", "REFERENTE", "TELEFONO", "PARTITA_IVA", "CODICE_FISCALE", "NOTE",
                                  "PEC", "CODICE_SDI", "BANCA", "FILIALE", "IBAN"};
// The captions of the common row's fields 1..17, naming them in a refusal.
const char* const kCaptions[17] = {"Denominazione", "Indirizzo", "Località", "CAP", "Provincia", "Nazione",
                                   "Email", "Referente", "Telefono", "Partita IVA", "Codice Fiscale", "Note",
                                   "PEC", "Codice SDI", "Banca", "Filiale", "IBAN"};
// Fields stored as null when empty (1-based).
const QSet<int> kNullWhenEmpty{7, 8, 9, 12, 13, 15, 16, 17};

// Fields count from 1 here, while the arrays and lists of this code count from 0: field n goes
// with kColumns[n - 1].
QString field(const QString& line, int n) { return CsvCol(line, QLatin1Char(';'), n); }

// Writes 17 fields whatever the list holds, since value(i) gives an empty text past its end. Later
// steps read the fields by position, so an empty one must still take its place.
QString joinRow(const QStringList& fields) {
    QString out;
    for (int i = 0; i < 17; ++i)
        out += CsvField(fields.value(i)) + QLatin1Char(';');
    return out;
}

// An empty value counts as not on file; without that test, parties lacking a VAT number or tax
// code would match each other. Case is ignored by raising both sides to upper case, and only the
// current account is searched.
bool existsWhere(const char* column, const QString& value) {
    if (value.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT FIRST 1 ID FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND UPPER(%1) = :V")
                            .arg(QLatin1String(column));
    return !DBData::instance()
                .scalar(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("V"), value.toUpper()}})
                .isNull();
}

} // namespace

QStringList getSLFormattataPerImpoCliFor(const QString& kind, const QStringList& lines, QList<int>* sourceLines) {
    QStringList out;
    // Any kind other than kFattureInCloud is read with the Fatture Web layout.
    const bool cloud = kind == kFattureInCloud;
    const QString header = cloud ? QStringLiteral("Codice interno") : QStringLiteral("Ragione Sociale");
    if (sourceLines)
        sourceLines->clear();
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString& line = lines[at];
        // A line made only of separators and blanks, such as "; ;;", is empty once they are
        // removed from the copy. The line itself keeps its separators for the reading of its
        // columns.
        QString probe = line;
        if (probe.remove(QLatin1Char(';')).trimmed().isEmpty() || line.contains(header))
            continue;
        QStringList f(17);
        if (cloud) {
            // Sheet columns in the order of the common fields: the sixth entry, 8, fills field 6
            // (NAZIONE), and columns 2 and 7 are not read. Fields 15 to 17 (BANCA, FILIALE, IBAN)
            // stay empty for this kind.
            static const int cols[14] = {1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            for (int i = 0; i < 14; ++i)
                f[i] = field(line, cols[i]);
        } else {
            // The 0 marks field 8 (REFERENTE), which has no single source column and is joined
            // from columns 5 and 6 below. Column 15 comes before 14 because the common row has
            // PARTITA_IVA before CODICE_FISCALE. Fields 16 and 17 stay empty.
            static const int cols[15] = {4, 7, 9, 8, 10, 11, 27, 0, 12, 15, 14, 38, 28, 29, 16};
            for (int i = 0; i < 15; ++i)
                f[i] = cols[i] ? field(line, cols[i]) : QString();
            f[6] = f[6].toLower();
            f[7] = field(line, 5) + QLatin1Char(' ') + field(line, 6);
        }
        f[0].remove(QLatin1Char('"'));
        out << joinRow(f);
        // Skipped lines still count in the position: with a header, an empty line and then a
        // party, the party's row gets 3. A refusal can thus name the row of the sheet and not that
        // of the shortened list.
        if (sourceLines)
            *sourceLines << int(at) + 1;
    }
    return out;
}

QString importaCLI_FOR(const QString& kind, const QString& fileName,
                       const std::function<void(const QString&)>& progress) {
    QStringList lines;
    QString msg = loadSLfromEXCEL(fileName, lines);
    if (msg.isEmpty()) {
        // Columns are picked by position alone, so an export of the other service would fill the
        // wrong fields without any error. A caption expected in the requested export is therefore
        // looked for before any line is converted.
        const QString marker = kind == kFattureInCloud ? QStringLiteral("Note Extra") : QStringLiteral("Codice lotteria");
        if (!lines.join(QLatin1Char('\n')).contains(marker))
            msg = kBr + QStringLiteral("Il file Selezionato Non è coerente") + kBr +
                  QStringLiteral("con l'Importazione Richiesta") + kBr + kBr + kind;
    }
    if (!msg.isEmpty())
        return kNonEffettuata + QLatin1Char(' ') + kBr + msg;

    QList<int> sheetRows;
    const QStringList rows = getSLFormattataPerImpoCliFor(kind, lines, &sheetRows);
    // Every row is classed before anything is written; a VAT number or tax
    // code met earlier in the file counts as on file.
    enum class Fate { Wrong, Existing, Insert };
    QList<Fate> fates;
    QSet<QString> seenVat, seenCf;
    for (const QString& row : rows) {
        const QString vat = field(row, 10).trimmed(), cf = field(row, 11).trimmed();
        Fate fate;
        // Only lengths are tested, and one fitting code is enough: a row without a VAT number but
        // with a tax code of 16 characters passes, while a VAT number of 9 with a tax code of 10
        // is Wrong.
        if (vat.length() != 11 && cf.length() != 16 && cf.length() != 11)
            fate = Fate::Wrong;
        else if ((!vat.isEmpty() && (seenVat.contains(vat.toUpper()) || existsWhere("PARTITA_IVA", vat))) ||
                 (!cf.isEmpty() && (seenCf.contains(cf.toUpper()) || existsWhere("CODICE_FISCALE", cf))))
            fate = Fate::Existing;
        else
            fate = Fate::Insert;
        // Nothing is inserted during this pass, so existsWhere cannot see the file's own rows and
        // the two sets stand in for it. If rows 1 and 3 carry the same new VAT number, row 1
        // becomes Insert and row 3 Existing.
        if (fate == Fate::Insert) {
            if (!vat.isEmpty())
                seenVat.insert(vat.toUpper());
            if (!cf.isEmpty())
                seenCf.insert(cf.toUpper());
        }
        fates << fate;
    }

    // A text of a row to insert that its column cannot hold refuses the
    // whole file, naming the field and the row: nothing is written.
    for (int i = 0; i < rows.size(); ++i) {
        // Rows that will not be inserted are not measured, so an overlong text in a Wrong or
        // Existing row does not stop the import.
        if (fates[i] != Fate::Insert)
            continue;
        QList<TextForColumn> texts;
        for (int n = 1; n <= 17; ++n) {
            const QString v = field(rows[i], n);
            // The VAT number and tax code are trimmed here just as they are when bound below, so
            // that the length measured is the length written.
            texts << TextForColumn{QString::fromUtf8(kCaptions[n - 1]), n == 10 || n == 11 ? v.trimmed() : v,
                                   ColumnRef{DbRole::Main, QStringLiteral("ANACLIFOR"), QString::fromLatin1(kColumns[n - 1])}};
        }
        if (const QString no = firstOverlong(texts); !no.isEmpty())
            return kNonEffettuata + QLatin1Char(' ') + kBr + QStringLiteral("Riga %1 del foglio (%2): ")
                                                                 .arg(sheetRows.value(i))
                                                                 .arg(field(rows[i], 1).trimmed()) +
                   no;
    }

    const QString tmp = tmpFolder();
    const QString fIns = QDir(tmp).filePath(kFileInseriti), fEx = QDir(tmp).filePath(kFileGiaEsistenti),
                  fWrong = QDir(tmp).filePath(kFilePivaErrata);
    // Old result files go first: a class without rows in this run writes no file, and the one of
    // an earlier import would otherwise be opened as if it belonged to this one.
    for (const QString& f : {fIns, fEx, fWrong})
        QFile::remove(f);
    int inserted = 0, existing = 0, wrong = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (fates[i] == Fate::Wrong) {
            ++wrong;
            (void)WriteFile(fWrong, rows[i], false);
        } else if (fates[i] == Fate::Existing) {
            ++existing;
            (void)WriteFile(fEx, rows[i], false);
        }
    }

    // One number for all the rows of this run. The undo takes the greatest number of the account
    // as the last import, so the numbers must grow from one import to the next.
    const qint64 importId = getUniqueID();
    QStringList insertedRows;
    for (int i = 0; i < rows.size(); ++i) {
        // Counts every row, also those skipped just below, so that the last call says for instance
        // "120 di 120" even when few rows are inserted.
        if (progress)
            progress(QString::number(i + 1) + QStringLiteral(" di ") + QString::number(rows.size()));
        if (fates[i] != Fate::Insert)
            continue;
        const QString& row = rows[i];
        QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IDIMP"), importId}};
        QStringList cols, values;
        for (int n = 1; n <= 17; ++n) {
            QString v = field(row, n);
            QVariant bound = v;
            // The order of the cases matters little to the other fields, but field 14 (CODICE_SDI)
            // gets a default when blank instead of null. The fields of kNullWhenEmpty become null
            // only when truly empty; the rest are bound as read, apart from the trimmed fields 10
            // and 11.
            if (n == 14 && v.trimmed().isEmpty())
                bound = QStringLiteral("0000000");
            else if (kNullWhenEmpty.contains(n) && v.isEmpty())
                bound = QVariant();
            else if (n == 10 || n == 11)
                bound = v.trimmed();
            cols << QString::fromLatin1(kColumns[n - 1]);
            values << QLatin1Char(':') + QString::fromLatin1(kColumns[n - 1]);
            binds.insert(QString::fromLatin1(kColumns[n - 1]), bound);
        }
        // The short name is cut to 12 characters, "Officine Meccaniche" giving "Officine Mec", and
        // so needs no place in the length check above.
        binds.insert(QStringLiteral("NOME_BREVE"), field(row, 1).left(12));
        try {
            // Asked for row by row, after the preceding row has been inserted, and inside the try
            // so that a failure here is reported with its row like a refused insert.
            binds.insert(QStringLiteral("CODICE"), GetCodice(QStringLiteral("ANACLIFOR"), QStringLiteral("FOR"),
                                                             QStringLiteral("CODICE")));
            DBData::instance().write(
                DbRole::Main,
                QStringLiteral("INSERT INTO ANACLIFOR (ACCOUNT, CODICE, NOME_BREVE, TIPO, ATTIVO, PAGAMENTO, PERC_SCONTO, "
                               "ID_IMPORTAZIONE, %1) VALUES (:ACCOUNT, :CODICE, :NOME_BREVE, 'CLI-FOR', 'T', 902, 0, "
                               ":IDIMP, %2)")
                    .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                binds);
        } catch (const DbError& e) {
            // The rows inserted before this one are still in the open unit of work. They disappear
            // only because the caller finds kNonEffettuata in this text and leaves the unit by an
            // exception.
            return kNonEffettuata + QLatin1Char(' ') + kBr + QStringLiteral("Errore riga ") + QString::number(i) + kBr +
                   row + kBr + e.text();
        }
        ++inserted;
        insertedRows << row;
    }
    // Written after the last insert has succeeded, so an import stopped by a refused row leaves no
    // list of inserted parties.
    for (const QString& row : insertedRows)
        (void)WriteFile(fIns, row, false);
    return QStringLiteral("Elaborati ") + QString::number(rows.size()) + kBr + QStringLiteral(" - Inseriti ") +
           QString::number(inserted) + kBr + QStringLiteral(" - Già Esistenti ") + QString::number(existing) + kBr +
           QStringLiteral(" - P.Iva Errata  ") + QString::number(wrong) + kBr + QStringLiteral("Elaborazione Conclusa.");
}

QString domandaImportazione(const QString& kind, const QString& fileName) {
    return QStringLiteral("VUOI IMPORTARE I CLIENTI E FORNITORI NEL TUO GESTIONALE?     \r\n\r\n\tTipo Importazione "
                          "\r\n\r\n\t-") +
           kind + kBr + kBr + QStringLiteral("\tNome file da Importare ") + kBr + kBr + QStringLiteral("\t-") +
           QFileInfo(fileName).fileName();
}

void setImportFileChooser(ImportFileChooser chooser) { fileChooserSlot() = std::move(chooser); }

bool importaCliForDaAltroProgramma(const QString& kind, QWidget* owner,
                                   const std::function<void(const QString&)>& progress) {
    const QString file = fileChooserSlot()
                             ? fileChooserSlot()(owner)
                             : QFileDialog::getOpenFileName(
                                   owner, QString(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                   QStringLiteral("File EXCEL (*.xlsx *.xls)"));
    // A cancelled choice gives an empty name and ends here without the question being asked.
    if (file.isEmpty() || !askYesNo(domandaImportazione(kind, file)))
        return false;
    // One unit of work: only the user's confirmation keeps it.
    struct Declined {};
    try {
        runInUnit([&] {
            QString result;
            try {
                // Database errors outside the insert loop's own try, such as those of the lookups,
                // become a result text here, so the user sees them in the same message as other
                // refusals.
                result = importaCLI_FOR(kind, file, progress);
            } catch (const DbError& e) {
                result = kNonEffettuata + QLatin1Char(' ') + kBr + e.text();
            }
            showMessage(result);
            // Message and question stay inside the unit because the answer decides whether the
            // rows are kept. After a failed import the question is not asked. Declined carries no
            // data: it only leaves the unit without completing it and is caught just below.
            if (result.contains(kNonEffettuata) || !askYesNo(kConfermaImportazione))
                throw Declined{};
        });
    } catch (const Declined&) {
        return false;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Works on the greatest import number left in the account, so calling it again after a deletion
// goes back to the import before that one.
bool annullaUltimaImportazione() {
    try {
        const qint64 last = DBData::instance()
                                .scalar(DbRole::Main,
                                        QStringLiteral("SELECT MAX(ID_IMPORTAZIONE) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT"),
                                        {{QStringLiteral("ACCOUNT"), accountUtente()}})
                                .toLongLong();
        // MAX over no imported rows is null, which toLongLong turns into 0.
        if (last <= 0) {
            showMessage(kNessunaImportazione);
            return false;
        }
        // The ids are read once, and the same list serves the document check, the count shown in
        // the question and the deletion, so what the user confirms is what is deleted.
        QList<qint64> ids;
        QSqlQuery q = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID_IMPORTAZIONE = :IMP"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IMP"), last}});
        while (q.next())
            ids << q.value(0).toLongLong();
        const Decimal used = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"),
                                                 QStringLiteral("DOCUMENTI_GEST"),
                                                 Where().inIds(QStringLiteral("CLI_FOR"), ids));
        // One document of one party is enough to refuse the whole undo: with 40 parties of which
        // one is used, none is deleted.
        if (used > Decimal()) {
            Prompter::instance().message(kMovimentati, Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(QStringLiteral("VUOI CANCELLARE \r\nI Clienti Fornitori  (") + QString::number(ids.size()) +
                      QStringLiteral(") dell'Ultima IMPORTAZIONE?")))
            return false;
        runInUnit([&] { deleteWhere(QStringLiteral("ANACLIFOR"), Where().inIds(QStringLiteral("ID"), ids)); });
        showMessage(QStringLiteral("Eliminazione Completata."));
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

void aprifileImpoCliFor(const QString& path) {
    // A missing file can be a normal outcome, since an import writes each result file only when
    // its class has rows.
    if (!QFile::exists(path)) {
        Prompter::instance().message(QStringLiteral("Non Trovo il file\r\n") + path, Prompter::Kind::Warning);
        return;
    }
    openDocument(path);
}

} // namespace orv::accounting
