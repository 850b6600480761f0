/*
 * Reads a crop plan from text lines separated by semicolons and brings it into the account's
 * PIANO_COLTURALE rows. The parser classifies each line, ties each vine unit to the municipality
 * line above it, and gives up the whole file on the first bad field. The import then finds the
 * company, builds all row keys, and in one unit of work adds missing varieties, marks the
 * company's rows inactive, and updates or inserts those of the file. Last, the plots are
 * re-aligned with the rows, which must already be written by then. Expected problems end in a
 * message and a result whose imported flag is not set.
 */
#include "land/cropplan/PianoColturale.h"
#include "toolkit/window/Progress.h"

#include "land/LandRules.h"

#include "base/Clock.h"
#include "base/CodePage.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::land {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Firebird keeps a DECIMAL(p, 2) of p up to 9 as a 32-bit integer of
// hundredths, an INTEGER in 32 bits.
const Decimal kMaxScaled = Decimal::fromString(QStringLiteral("21474836.47"));
constexpr qint64 kMaxInteger = 2147483647;

// ---- Converting the fields of a data line ------------------------------------------

struct FieldError {
    // Names the field but not the line, which the converters don't know; parsePianoColturale adds
    // the line number when it catches this.
    QString reason;
};

// Empty text gives a null value, not 0. Dots are accepted just as thousands separators in full
// groups: "1.234" is 1234, while "12.34" and "1.2345" are refused. A sign is refused too, so the
// upper limit is the one bound to check.
QVariant wholeNumber(const QString& text, int field) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression plain(QStringLiteral("^\\d+$"));
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    if (!plain.match(text).hasMatch() && !grouped.match(text).hasMatch())
        throw FieldError{QStringLiteral("il campo %1 (\"%2\") non è un numero intero").arg(field).arg(text)};
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    // ok is false when the digits overflow even 64 bits; both cases are reported as out of range.
    if (!ok || v > kMaxInteger)
        throw FieldError{QStringLiteral("il campo %1 (\"%2\") è fuori intervallo").arg(field).arg(text)};
    return v;
}

// Returns text with two decimals, or null for empty text. The shape test lets no sign or letter
// through, so no lower bound is needed; when it fails, stoDecimal is not called and ok keeps its
// false.
QVariant decimalNumber(const QString& text, int field) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression shape(QStringLiteral("^[0-9.,]+$"));
    bool ok = false;
    const Decimal d = shape.match(text).hasMatch() ? stoDecimal(text, &ok) : Decimal();
    if (!ok)
        throw FieldError{QStringLiteral("il campo %1 (\"%2\") non è un numero").arg(field).arg(text)};
    // Tested before rounding, so 21474836.471 is refused; a value that passes can't round to more
    // than the limit.
    if (d > kMaxScaled)
        throw FieldError{QStringLiteral("il campo %1 (\"%2\") è fuori intervallo").arg(field).arg(text)};
    return d.rounded(2).toString(2);
}

// Takes 05/03/2010 as well as 5/3/2010. A day that does not exist, such as 31/02/2010, fits
// neither format and is refused; empty text gives null.
QVariant dateValue(const QString& text, int field) {
    if (text.isEmpty())
        return {};
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    throw FieldError{QStringLiteral("il campo %1 (\"%2\") non è una data gg/mm/aaaa").arg(field).arg(text)};
}

// Text that is too long is refused, not cut, since a shortened parcel or section would name
// something else.
QVariant textValue(const QString& text, int field, int width) {
    if (text.isEmpty())
        return {};
    if (text.size() > width)
        throw FieldError{QStringLiteral("il campo %1 (\"%2\") supera %3 caratteri").arg(field).arg(text).arg(width)};
    return text;
}

// Converts the trimmed texts of f, numbered from 1 as in the file, into the typed fields. Fields
// 11, 20 and 21 are not converted. The first field that fails throws FieldError and leaves the
// unit half filled, so the caller must drop it.
void readUnit(PcUnit& u) {
    const auto& f = u.f;
    u.progressivo = wholeNumber(f[1], 1);
    u.codiceVariazione = wholeNumber(f[2], 2);
    u.sezione = textValue(f[3], 3, 2);
    u.foglio = wholeNumber(f[4], 4);
    u.particella = textValue(f[5], 5, 8);
    u.sub = textValue(f[6], 6, 8);
    u.superficieCatastale = decimalNumber(f[7], 7);
    u.conduzione = wholeNumber(f[8], 8);
    u.sesto = textValue(f[9], 9, 16);
    if (!f[9].isEmpty()) {
        // "250x100" gives distanzaViti 250 and distanzaFilari 100. With at most seven digits each,
        // both numbers fit a 32-bit column without a further check.
        static const QRegularExpression layout(QStringLiteral("^(\\d{1,7})x(\\d{1,7})$"));
        const auto m = layout.match(f[9]);
        if (!m.hasMatch())
            throw FieldError{QStringLiteral("il sesto d'impianto \"%1\" non è nella forma 250x100").arg(f[9])};
        u.distanzaViti = m.captured(1).toLongLong();
        u.distanzaFilari = m.captured(2).toLongLong();
    }
    u.ceppi = wholeNumber(f[10], 10);
    u.anno = wholeNumber(f[12], 12);
    u.dataImpianto = dateValue(f[13], 13);
    u.forma = wholeNumber(f[14], 14);
    u.irrigazione = wholeNumber(f[15], 15);
    u.specializzazione = wholeNumber(f[16], 16);
    u.destinazione = wholeNumber(f[17], 17);
    u.superficieVitata = decimalNumber(f[18], 18);
    u.varieta = wholeNumber(f[19], 19);
    u.ristrutturazione = textValue(f[22], 22, 8);
    u.riserve = textValue(f[23], 23, 8);
}

// The pair \r\n comes first in the pattern, otherwise a Windows line end would count as two breaks
// and shift the line numbers shown to the user. Empty lines inside the text are kept for the same
// reason; just the empty piece after a final line break goes.
QStringList splitLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// ---- The file ----------------------------------------------------------------------

PcLineKind classifyPcLine(const QString& line) {
    // The order of the tests decides: a line with "CUAA:" is a header whatever else it holds, and
    // one with "Comune" is a municipality before it can be data.
    if (line.contains(QLatin1String("CUAA:")))
        return PcLineKind::Header;
    if (line.contains(QLatin1String("Comune")))
        return PcLineKind::Municipality;
    // A unit is recognised by the slash of its date, the semicolons and the x of its layout, as in
    // 12/03/2001 and 250x100. A line of fields lacking one of these becomes Other, and the parser
    // then reports it as unrecognised unless it is a title or blank row.
    if (line.contains(QLatin1Char('/')) && line.contains(QLatin1Char(';')) && line.contains(QLatin1Char('x')) &&
        !line.contains(QLatin1String("CUAA")) && !line.contains(QLatin1String("U.V.")) &&
        !line.contains(QLatin1String("Imp.")))
        return PcLineKind::Data;
    return PcLineKind::Other;
}

// Distinct codes in file order. The import accepts a file with exactly one, though its header may
// be repeated.
QStringList PcFile::taxCodes() const {
    QStringList out;
    for (const PcHeader& h : headers)
        if (!out.contains(h.taxCode))
            out << h.taxCode;
    return out;
}

QString PcFileError::text() const {
    return line > 0 ? QStringLiteral("Riga %1: ").arg(line) + reason : reason;
}

QString pcTooBigText() {
    return s("Il file selezionato è troppo grande per essere un Piano Colturale: non è stato importato nulla.");
}

namespace {

// Finds binary content that was decoded as text. Line breaks have already been removed by the
// split, and the tab is let through.
bool hasControlCharacter(const QString& line) {
    for (QChar c : line)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return true;
    return false;
}

// A line of the column titles, or one of empty fields (a spreadsheet's
// blank row): nothing to read, nothing wrong.
bool isKnownOtherLine(const QString& line) {
    // These are the marks that classifyPcLine excludes from data lines. The two lists must stay
    // equal: a mark known just there would make a title line count as unrecognised and stop the
    // import.
    if (line.contains(QLatin1String("CUAA")) || line.contains(QLatin1String("U.V.")) ||
        line.contains(QLatin1String("Imp.")))
        return true;
    for (const QString& f : line.split(QLatin1Char(';')))
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

QString lineNumbers(const QList<int>& lines) {
    QStringList out;
    for (int n : lines)
        out << QString::number(n);
    return out.join(QStringLiteral(", "));
}

} // namespace

// The import decodes the bytes itself, because it tests the text for emptiness first, and calls
// the other overload.
std::optional<PcFileError> parsePianoColturale(const QByteArray& bytes, PcFile& out) {
    return parsePianoColturale(decodeOutsideText(bytes), out);
}

// Returns nullopt on success. out is emptied first and filled along the way, so after an error it
// holds the part read so far and must not be used. A bad line ends the reading at once, while
// unrecognised lines are gathered to the end so that one message can name them all.
std::optional<PcFileError> parsePianoColturale(const QString& text, PcFile& out) {
    out = PcFile{};
    const QStringList lines = splitLines(text);
    QList<int> unknown;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int n = i + 1;
        if (hasControlCharacter(line))
            return PcFileError{n, s("la riga contiene un carattere di controllo (non è testo)")};
        switch (classifyPcLine(line)) {
        case PcLineKind::Header: {
            PcHeader h;
            h.line = n;
            // The code sits at a fixed place, 16 characters from index 7. Upper case matters
            // because checkCompany compares it with the upper-cased column.
            h.taxCode = line.mid(7, 16).trimmed().toUpper();
            const QStringList fields = line.split(QLatin1Char(';'));
            // value() gives an empty string when the line has fewer fields. Both texts serve just
            // the message shown when the company does not exist yet.
            h.field1 = fields.value(0).trimmed();
            h.field7 = fields.value(6).trimmed();
            if (h.taxCode.isEmpty())
                return PcFileError{n, s("manca il CUAA dell'Azienda")};
            out.headers << h;
            break;
        }
        case PcLineKind::Municipality: {
            PcMunicipality m;
            m.line = n;
            // Seven characters from index 7, with inner blanks removed. Stored as a number, the
            // code loses its leading zeros; resolveMunicipality puts them back for its lookup.
            QString code = line.mid(7, 7);
            code.remove(QRegularExpression(QStringLiteral("\\s")));
            static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
            if (!digits.match(code).hasMatch())
                return PcFileError{n, QStringLiteral("il codice ISTAT del Comune (\"%1\") non è un numero")
                                          .arg(line.mid(7, 7).trimmed())};
            m.istat = code.toLongLong();
            // The name starts at index 15 and ends before the first bracket after that point, or
            // at the end of the line when there is none.
            const int open = line.indexOf(QLatin1Char('('), 15);
            m.name = (open < 0 ? line.mid(15) : line.mid(15, open - 15)).trimmed();
            // The national code is the five characters after the first colon; without a colon it
            // stays empty.
            const int colon = line.indexOf(QLatin1Char(':'));
            m.nationalCode = colon < 0 ? QString() : line.mid(colon + 1, 5).trimmed();
            out.municipalities << m;
            break;
        }
        case PcLineKind::Data: {
            // A unit line does not name its municipality, it belongs to the latest one above it.
            // Without one, the index below would be -1.
            if (out.municipalities.isEmpty())
                return PcFileError{n, s("riga di dati prima di ogni riga del Comune")};
            const QStringList fields = line.split(QLatin1Char(';'));
            // Field 19, the variety, is the last one a unit can't do without; fields 20 to 23 may
            // be absent and are then read as empty.
            if (fields.size() < 19)
                return PcFileError{n, QStringLiteral("la riga ha %1 campi, ne servono almeno 19").arg(fields.size())};
            PcUnit u;
            u.line = n;
            u.municipality = int(out.municipalities.size()) - 1;
            // Shifts from the list's index 0 to the file's numbering from 1, so that f[19] is
            // field 19.
            for (int k = 1; k <= 23; ++k)
                u.f[size_t(k)] = fields.value(k - 1).trimmed();
            try {
                readUnit(u);
            } catch (const FieldError& e) {
                return PcFileError{n, e.reason};
            }
            // Tested before the append, so the list holds at most kMaxPcUnits units; one more
            // refuses the whole file instead of importing a part.
            if (out.units.size() >= kMaxPcUnits)
                return PcFileError{0, pcTooBigText()};
            out.units << u;
            break;
        }
        case PcLineKind::Other:
            // A line without semicolons, such as a heading or an empty line, is passed over in
            // silence. One with semicolons could be a damaged unit, so its number is kept.
            if (line.contains(QLatin1Char(';')) && !isKnownOtherLine(line))
                unknown << n;
            break;
        }
    }
    // Lines that look like data but are none of the known kinds: importing
    // without them would turn their units inactive.
    if (!unknown.isEmpty())
        return PcFileError{unknown.first(),
                           (unknown.size() == 1 ? s("riga non riconosciuta (non è un'intestazione, un Comune o "
                                                    "un'unità vitata)")
                                                : s("righe non riconosciute (non sono intestazioni, Comuni o "
                                                    "unità vitate): ") +
                                                      lineNumbers(unknown))};
    // An empty plan would pass all the checks above, and the import would then mark all rows of
    // the company inactive without bringing one back.
    if (out.units.isEmpty())
        return PcFileError{0, s("il file non contiene nessuna unità vitata: importarlo renderebbe inattive tutte "
                                "quelle dell'Azienda.")};
    return std::nullopt;
}

// Makes codes comparable whether or not they are padded with zeros: "007" becomes "7" and " ab1 "
// becomes "AB1".
QString normalVarietyCode(const QString& code) {
    const QString t = code.trimmed().toUpper();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(t).hasMatch())
        return t;
    int i = 0;
    // Stops at the last digit, so "000" becomes "0" and not an empty string, which would mean no
    // code.
    while (i < t.size() - 1 && t.at(i) == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}

// The whole code must be AU and digits, in capitals: "AU12" is automatic, "AU12B" and "au12" are
// not. riallineaAppezzamenti chooses its way of linking by this test.
bool isAutomaticCode(const QString& code) {
    static const QRegularExpression automatic(QStringLiteral("^AU\\d+$"));
    return automatic.match(code.trimmed()).hasMatch();
}

// ---- Texts -----------------------------------------------------------------------------

QString pcCancelledText() { return QStringLiteral("Importazione Piano Colturale\r\nANNULLATA"); }

QString pcAskImportText(const QString& fileName) {
    return QStringLiteral("Vuoi importare il Piano Colturale Selezionato ?\r\n") + fileName;
}

QString pcEmptyFileText() { return s("Il file selezionato è vuoto."); }

QString pcNoVineText() {
    return QStringLiteral("Manca il Tipo di Coltura della Vite: crearlo prima di importare il Piano Colturale.");
}

QString pcDoneText(const QString& companyName) {
    return QStringLiteral("Importazione Piano Colturale\r\n") + companyName + QStringLiteral("\r\n") +
           QStringLiteral("COMPLETATA");
}

// A missing value shows as "0"; others are shown without decimals.
QString pcSquareMetres(const QVariant& value) {
    // A figure past what the program computes with shows whole.
    const db::StoredFigure f = db::figure(value);
    return f.isNull() ? QStringLiteral("0") : f.shown(0);
}

QString pcSelectionSummary(int rows, const QVariant& surfaceSum) {
    if (rows <= 0)
        return QStringLiteral("Nessuna Particelle Selezionata.");
    return QString::number(rows) + QStringLiteral(" Particelle Sel.") + QStringLiteral(" Sup.Coltivata mq ") +
           pcSquareMetres(surfaceSum);
}

// ---- The import ------------------------------------------------------------------------

namespace {

// Adds the current account to the binds and replaces an ACCOUNT the caller may have put there. The
// helpers below all pass through it, so their statements are expected to filter or fill by
// :ACCOUNT.
QVariantMap acc(QVariantMap binds = {}) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return binds;
}

QSqlQuery readMain(const char* sql, const QVariantMap& binds = {}) {
    return DBData::instance().read(DbRole::Main, QString::fromUtf8(sql), acc(binds));
}

void writeMain(const QString& sql, const QVariantMap& binds) {
    DBData::instance().write(DbRole::Main, sql, acc(binds));
}

struct Company {
    qint64 id = 0;
    QString nome, nomeBreve, taxCode;
};

// checkAziendaPC: the account's company of the header's tax code, confirmed
// by the user.
std::optional<Company> checkCompany(const PcHeader& h) {
    // The column is trimmed and upper-cased to match the code as the parser left it. If several
    // companies share the code, the one with the lowest id is taken.
    QSqlQuery q = readMain("SELECT FIRST 1 ID, NOME, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                           "AND UPPER(TRIM(CODICE_FISCALE)) = :CF ORDER BY ID",
                           {{QStringLiteral("CF"), h.taxCode}});
    if (!q.next()) {
        showMessage(QStringLiteral("Per proseguire devi CREARE L'AZIENDA.\r\n\r\n") + h.field7 + QStringLiteral("\r\n") +
                    h.field1);
        return std::nullopt;
    }
    Company c{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), h.taxCode};
    // A no ends the import before anything is written; the message asks the user to compare the
    // codes.
    if (!askYesNo(QStringLiteral("Il Piano Colturale appartiene all'Azienda \r\n") + c.nome + QStringLiteral("?"))) {
        showMessage(QStringLiteral("Verifica CUAA del Piano Colturale e il CUAA delle Aziende Inserite."));
        return std::nullopt;
    }
    return c;
}

struct Municipality {
    QString name, nationalCode, province;
};

// The municipality of a statistical code from the reference list, else as
// the file's line gives it (without a province).
Municipality resolveMunicipality(const PcMunicipality& m) {
    // Starts from the file's own data, which remains the answer when the reference database is not
    // connected or does not know the code.
    Municipality out{m.name, m.nationalCode, QString()};
    DBData& d = DBData::instance();
    if (!d.isConnected(DbRole::Reference))
        return out;
    // The code is padded to six digits, 28060 becoming "028060". Among several entries for a code,
    // one without an end date comes first, then the one that ended last.
    QSqlQuery q = d.read(DbRole::Reference,
                         QStringLiteral("SELECT FIRST 1 DENOMINAZIONE, COD_NAZIONALE, SIGLA_PROV FROM COMUNI_IT "
                                        "WHERE CODISTAT = :K ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
                         {{QStringLiteral("K"), QStringLiteral("%1").arg(m.istat, 6, 10, QLatin1Char('0'))}});
    if (q.next())
        out = Municipality{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                           q.value(2).toString().trimmed()};
    return out;
}

// The account's varieties by their normalised national code: the first of
// the vine crop type, else the first of any crop type.
struct Varieties {
    QHash<QString, qint64> vine, any;
    // Takes the code as written in the file and normalises it here. Returns 0 when neither table
    // has it, which the import turns into NULL.
    qint64 find(const QString& code) const {
        const QString k = normalVarietyCode(code);
        return vine.value(k, any.value(k, 0));
    }
};

// Reads in id order and keeps the first entry of a code, so duplicates resolve the same way on
// each run. The comparison with '' leaves out both empty and NULL codes.
Varieties loadVarieties(qint64 vine) {
    Varieties v;
    QSqlQuery q = readMain("SELECT ID, TIPO_COLTURA, CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT "
                           "AND CODICE_NAZIONALE > '' ORDER BY ID");
    while (q.next()) {
        const QString k = normalVarietyCode(q.value(2).toString());
        if (q.value(1).toLongLong() == vine && !v.vine.contains(k))
            v.vine.insert(k, q.value(0).toLongLong());
        if (!v.any.contains(k))
            v.any.insert(k, q.value(0).toLongLong());
    }
    return v;
}

// Adds the missing codes that the reference list knows to the account's
// varieties of the vine. A vine variety of the same name without a code
// takes the code (it is the same variety); one of the same name with another
// code is left alone. Returns how many were added or completed.
int addMissingVarieties(const QStringList& missing, qint64 vine) {
    // Without the reference database there is no name to give a new variety, so the codes stay
    // missing and their rows get no variety.
    if (missing.isEmpty() || !DBData::instance().isConnected(DbRole::Reference))
        return 0;
    // Keyed like the entries of missing, by normalised code, but holding the code as the reference
    // writes it: a variety is stored with its leading zeros.
    QHash<QString, QPair<QString, QString>> reference;   // normal code -> code, name
    {
        QSqlQuery q = DBData::instance().read(
            DbRole::Reference,
            QStringLiteral("SELECT CODICE_VARIETA, NOME_VARIETA FROM VARIETA_COLTURA WHERE CODICE_VARIETA > '' "
                           "ORDER BY ID"));
        while (q.next()) {
            const QString k = normalVarietyCode(q.value(0).toString());
            if (!reference.contains(k))
                reference.insert(k, {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        }
    }
    int added = 0;
    for (const QString& k : missing) {
        const auto it = reference.constFind(k);
        if (it == reference.constEnd())
            continue;
        const QString& code = it->first;
        const QString& name = it->second;
        QSqlQuery same = readMain("SELECT FIRST 1 ID, CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT "
                                  "AND TIPO_COLTURA = :TC AND UPPER(NOME_VARIETA) = :N ORDER BY ID",
                                  {{QStringLiteral("TC"), vine}, {QStringLiteral("N"), name.toUpper()}});
        // Looking by name first avoids a second variety of the same name. With a different code
        // already there, neither an update nor an insert follows, and it is not counted.
        if (same.next()) {
            if (!same.value(1).toString().trimmed().isEmpty())
                continue;
            writeMain(QStringLiteral("UPDATE VARIETA_COLTURA SET CODICE_NAZIONALE = :C WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                      {{QStringLiteral("C"), code}, {QStringLiteral("ID"), same.value(0)}});
        } else {
            writeMain(QStringLiteral("INSERT INTO VARIETA_COLTURA (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, CODICE_NAZIONALE) "
                                     "VALUES (:ACCOUNT, :TC, :N, :C)"),
                      {{QStringLiteral("TC"), vine}, {QStringLiteral("N"), name}, {QStringLiteral("C"), code}});
        }
        ++added;
    }
    return added;
}

// F1 to F23 carry the field numbers of the file, and the bind names are those of kInsertRow, so
// one map serves both statements. APPEZZAMENTO is not in the list on purpose of the link: a row
// that comes back keeps the plot it was tied to. ATTIVO goes back to TRUE here after the import
// has set it to FALSE for the whole company.
const QString kUpdateRow = QStringLiteral(
    "UPDATE PIANO_COLTURALE SET RAGGRUPPAMENTO = :RAGGRUPPAMENTO, CODICE_FISCALE = :CODICE_FISCALE, "
    "COD_NAZIONALE_COMUNE = :COD_NAZIONALE_COMUNE, NOME_COMUNE = :NOME_COMUNE, SIGLA_PROV = :SIGLA_PROV, NOME = :NOME, "
    "AZIENDA = :AZIENDA, COD_ISTAT = :COD_ISTAT, REF_AGGIORNAMENTO_SOFT = :REF, "
    "PROGRESSIVO_UNITA_VITATE = :F1, CODICE_VARIAZIONE_UV = :F2, SEZIONE = :F3, FOGLIO = :F4, PARTICELLA = :F5, "
    "SUB = :F6, SUPERFICIE_CATASTALE = :F7, CONDUZIONE = :F8, SESTO_IMPIANTO = :F9, DISTANZA_VITI = :DV, "
    "DISTANZA_FILARI = :DF, CEPPI = :F10, ANNO_IMPIANTO = :F12, DATA_IMPIANTO = :F13, FORMA_ALLEVAMENTO = :F14, "
    "IRRIGAZIONE = :F15, SPECIALIZZAZIONE = :F16, DESTINAZIONE_PRODUTTIVA = :F17, SUPERFICIE_VITATA = :F18, "
    "TIPO_COLTURA = :TC, VARIETA_COLTURA = :VC, ID_NAZIONALE_COLTURA = :IDN, VARIETA_NAZIONALE_COLTURA = :F19, "
    "RISTRUTTURAZIONE = :F22, RISERVE = :F23, ATTIVO = 'TRUE' "
    "WHERE ACCOUNT = :ACCOUNT AND CODICE = :CODICE");

// Names no APPEZZAMENTO, so an inserted row carries no link to a plot from this statement. A
// column added here must also be added to kUpdateRow, or rows already present would keep their old
// value.
const QString kInsertRow = QStringLiteral(
    "INSERT INTO PIANO_COLTURALE (ACCOUNT, CODICE, RAGGRUPPAMENTO, CODICE_FISCALE, COD_NAZIONALE_COMUNE, NOME_COMUNE, "
    "SIGLA_PROV, NOME, AZIENDA, COD_ISTAT, REF_AGGIORNAMENTO_SOFT, PROGRESSIVO_UNITA_VITATE, CODICE_VARIAZIONE_UV, "
    "SEZIONE, FOGLIO, PARTICELLA, SUB, SUPERFICIE_CATASTALE, CONDUZIONE, SESTO_IMPIANTO, DISTANZA_VITI, "
    "DISTANZA_FILARI, CEPPI, ANNO_IMPIANTO, DATA_IMPIANTO, FORMA_ALLEVAMENTO, IRRIGAZIONE, SPECIALIZZAZIONE, "
    "DESTINAZIONE_PRODUTTIVA, SUPERFICIE_VITATA, TIPO_COLTURA, VARIETA_COLTURA, ID_NAZIONALE_COLTURA, "
    "VARIETA_NAZIONALE_COLTURA, RISTRUTTURAZIONE, RISERVE, ATTIVO) VALUES (:ACCOUNT, :CODICE, :RAGGRUPPAMENTO, "
    ":CODICE_FISCALE, :COD_NAZIONALE_COMUNE, :NOME_COMUNE, :SIGLA_PROV, :NOME, :AZIENDA, :COD_ISTAT, :REF, :F1, :F2, "
    ":F3, :F4, :F5, :F6, :F7, :F8, :F9, :DV, :DF, :F10, :F12, :F13, :F14, :F15, :F16, :F17, :F18, :TC, :VC, :IDN, "
    ":F19, :F22, :F23, 'TRUE')");

// One unit's row, keyed as the crop plan keys it.
struct PcRow {
    // codice identifies the row in the table; raggruppamento is shared by units with the same
    // features and can tie them to a plot.
    QString codice, raggruppamento, nome;
    // Complete except for VC and ACCOUNT, which are added just before writing: a variety may not
    // have an id until the unit of work has created it.
    QVariantMap binds;
};

} // namespace

// Goes from cheap checks to costly ones and asks the user before any write. Each early return
// leaves the result with imported not set, and a message has been shown by then.
PcImportResult importaPianoColturale(const QByteArray& bytes) {
    PcImportResult result;
    // Checked on the raw bytes, before the cost of decoding and splitting them.
    if (bytes.size() > kMaxPcFileBytes) {
        Prompter::instance().message(pcTooBigText(), Prompter::Kind::Error);
        return result;
    }
    PcFile file;
    const QString text = decodeOutsideText(bytes);
    if (text.trimmed().isEmpty()) {
        showMessage(pcEmptyFileText());
        return result;
    }
    // Taken once, so that all rows written by this import carry the same mark.
    const QString stamp = Clock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    progressStep(QStringLiteral("Lettura del file"));
    if (const auto err = parsePianoColturale(text, file)) {
        Prompter::instance().message(QStringLiteral("Il Piano Colturale non è stato importato.\r\n") + err->text(),
                                     Prompter::Kind::Error);
        return result;
    }

    // The vine crop type of the account.
    const QVariant vineId = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 ID FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_COLTURA_COMUNE = :V "
                       "ORDER BY ID"),
        acc({{QStringLiteral("V"), kVineCommonCropId}}));
    if (vineId.isNull() || !vineId.isValid()) {
        Prompter::instance().message(pcNoVineText(), Prompter::Kind::Warning);
        return result;
    }
    const qint64 vine = vineId.toLongLong();

    // The company: one tax code per file.
    const QStringList taxCodes = file.taxCodes();
    // The parser accepts a file without a header line, so the absence of a tax code has to be
    // caught here; headers.first() below relies on it.
    if (taxCodes.isEmpty()) {
        Prompter::instance().message(s("Nel file selezionato non c'è la riga del CUAA dell'Azienda: "
                                       "non è stato importato nulla."),
                                     Prompter::Kind::Warning);
        return result;
    }
    if (taxCodes.size() > 1) {
        Prompter::instance().message(
            s("Il file selezionato contiene il Piano Colturale di più Aziende (CUAA ") +
                taxCodes.join(QStringLiteral(", ")) + s("): importare il Piano Colturale di un'Azienda per volta."),
            Prompter::Kind::Warning);
        return result;
    }
    // With one distinct tax code, all headers name the same company and the first will do.
    const std::optional<Company> company = checkCompany(file.headers.first());
    if (!company)
        return result;

    // The rows, their keys checked against the columns before any write.
    progressStep(QStringLiteral("Controllo delle unità vitate"));
    // Resolved once per municipality line and not per unit. The list keeps the order of
    // file.municipalities, so a unit's index fits both.
    QList<Municipality> municipalities;
    for (const PcMunicipality& m : file.municipalities)
        municipalities << resolveMunicipality(m);
    // Read before the unit of work just to learn which codes are missing; the rows use a second
    // reading made after the additions.
    const Varieties before = loadVarieties(vine);
    QStringList missing;
    for (const PcUnit& u : file.units) {
        const QString k = normalVarietyCode(u.f[19]);
        // Asks the vine table alone: a code known just under another crop type still counts as
        // missing, and the vine gets its own variety if the reference list has it.
        if (!k.isEmpty() && !before.vine.contains(k) && !missing.contains(k))
            missing << k;
    }
    const QString c = QString::number(company->id);
    QList<PcRow> rows;
    rows.reserve(file.units.size());
    for (const PcUnit& u : file.units) {
        const PcMunicipality& pm = file.municipalities.at(u.municipality);
        const Municipality& m = municipalities.at(u.municipality);
        const QString i = QString::number(pm.istat);
        PcRow r;
        // Company 12, municipality 28060, unit 3, no section, sheet 7 and parcel 145 give
        // "12.28060.3..7.145"; sub 2 would append ".2". The parts are the file's texts, not the
        // converted values. Changing their form would make stored rows unmatched: they would stay
        // inactive and be inserted again under new keys.
        r.codice = QStringList{c, i, u.f[1], u.f[3], u.f[4], u.f[5]}.join(QLatin1Char('.'));
        if (!u.f[6].isEmpty())
            r.codice += QLatin1Char('.') + u.f[6];
        // Groups units of one company and municipality by crop, variety, layout, year and
        // irrigation. Plots hold the same key in RAGGRUPPAMENTO_PC, so both sides must be built
        // alike.
        r.raggruppamento =
            QStringList{c, i, QString::number(kVineCommonCropId), u.f[19], u.f[9], u.f[12], u.f[15]}.join(QLatin1Char('.'));
        // A readable label and not a key, hence the shortened parts and the cut to 128 characters
        // below.
        r.nome = company->nomeBreve + QLatin1Char(' ') + m.name.left(10) + QLatin1Char(' ') + u.f[19].left(15) +
                 QLatin1Char(' ') + u.f[12];
        // A key is refused rather than cut, because two units could become equal once shortened.
        // Doing it in this loop stops the import before the first write.
        if (r.codice.size() > 64 || r.raggruppamento.size() > 64) {
            Prompter::instance().message(QStringLiteral("Il Piano Colturale non è stato importato.\r\n") +
                                             PcFileError{u.line, s("la chiave dell'unità vitata supera 64 caratteri")}.text(),
                                         Prompter::Kind::Error);
            return result;
        }
        // Descriptive texts are cut to their column widths, while the values from the file's
        // fields have already been checked by readUnit.
        r.binds = {{QStringLiteral("CODICE"), r.codice},
                   {QStringLiteral("RAGGRUPPAMENTO"), r.raggruppamento},
                   {QStringLiteral("CODICE_FISCALE"), company->taxCode},
                   {QStringLiteral("COD_NAZIONALE_COMUNE"), m.nationalCode.left(8)},
                   {QStringLiteral("NOME_COMUNE"), m.name.left(64)},
                   {QStringLiteral("SIGLA_PROV"), m.province.left(2)},
                   {QStringLiteral("NOME"), r.nome.left(128)},
                   {QStringLiteral("AZIENDA"), company->id},
                   {QStringLiteral("COD_ISTAT"), pm.istat},
                   {QStringLiteral("REF"), stamp},
                   {QStringLiteral("F1"), u.progressivo},
                   {QStringLiteral("F2"), u.codiceVariazione},
                   {QStringLiteral("F3"), u.sezione},
                   {QStringLiteral("F4"), u.foglio},
                   {QStringLiteral("F5"), u.particella},
                   {QStringLiteral("F6"), u.sub},
                   {QStringLiteral("F7"), u.superficieCatastale},
                   {QStringLiteral("F8"), u.conduzione},
                   {QStringLiteral("F9"), u.sesto},
                   {QStringLiteral("DV"), u.distanzaViti},
                   {QStringLiteral("DF"), u.distanzaFilari},
                   {QStringLiteral("F10"), u.ceppi},
                   {QStringLiteral("F12"), u.anno},
                   {QStringLiteral("F13"), u.dataImpianto},
                   {QStringLiteral("F14"), u.forma},
                   {QStringLiteral("F15"), u.irrigazione},
                   {QStringLiteral("F16"), u.specializzazione},
                   {QStringLiteral("F17"), u.destinazione},
                   {QStringLiteral("F18"), u.superficieVitata},
                   {QStringLiteral("TC"), vine},
                   {QStringLiteral("IDN"), kVineCommonCropId},
                   {QStringLiteral("F19"), u.varieta},
                   {QStringLiteral("F22"), u.ristrutturazione},
                   {QStringLiteral("F23"), u.riserve}};
        rows << r;
    }

    try {
        // One unit of work for all the steps: marking the rows inactive without writing the new
        // ones would leave the company with an empty plan.
        runInUnit([&] {
            // Must come before loadVarieties, so that the new varieties are found with their ids.
            result.varietiesAdded = addMissingVarieties(missing, vine);
            const Varieties varieties = loadVarieties(vine);
            QSet<QString> existing;
            {
                // Taken for the whole account, active or not, as the update is keyed by account
                // and code. An inactive row from an earlier plan is thus revived and not inserted
                // twice.
                QSqlQuery q = readMain("SELECT CODICE FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT");
                while (q.next())
                    existing.insert(q.value(0).toString());
            }
            // Every row of the company leaves the plan, and those of this
            // file come back into it.
            writeMain(QStringLiteral("UPDATE PIANO_COLTURALE SET ATTIVO = 'FALSE' WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :C"),
                      {{QStringLiteral("C"), company->id}});
            // Thousands of rows: each statement is prepared once.
            const QSqlDatabase main = DBData::instance().main();
            db::Prepared update(main, kUpdateRow), insert(main, kInsertRow);
            const int account = accountUtente();
            for (int k = 0; k < rows.size(); ++k) {
                progressStep(QStringLiteral("Scrittura delle unità vitate"), k, int(rows.size()));
                PcRow& r = rows[k];
                // rows was built from file.units in order and without gaps, so k points to the
                // same unit in both.
                const qint64 variety = varieties.find(file.units.at(k).f[19]);
                // No variety is written as NULL, not as the id 0. The national code in F19 is
                // stored in either case.
                r.binds.insert(QStringLiteral("VC"), variety > 0 ? QVariant(variety) : QVariant());
                r.binds.insert(QStringLiteral("ACCOUNT"), account);
                if (existing.contains(r.codice)) {
                    update.run(r.binds);
                } else {
                    insert.run(r.binds);
                    // If the file repeats a key, the second unit finds it here and updates the row
                    // just inserted. The later line wins, and inserted counts the row once.
                    existing.insert(r.codice);
                    ++result.inserted;
                }
            }
            // Runs inside the same unit and after all the rows, since it sums them as they now
            // stand; an error in it makes the import fail too.
            progressStep(QStringLiteral("Riallineamento degli appezzamenti"));
            riallineaAppezzamenti(Clock::today());
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Il Piano Colturale non è stato importato.\r\n") + e.text(),
                                     Prompter::Kind::Error);
        // The counters were raised while the work was running and must not report rows of a failed
        // import.
        result.inserted = result.varietiesAdded = 0;
        return result;
    }
    result.imported = true;
    result.company = company->id;
    result.companyName = company->nomeBreve;
    // Counts the units of the file, so a repeated key counts twice here but once at most in
    // inserted.
    result.rows = int(rows.size());
    const QString done = pcDoneText(company->nomeBreve);
    // The message waits for the commit, which can come later than this return when a caller has a
    // unit of its own open. done is captured by value because the locals are gone by then.
    UnitOfWork::runAfterCommit(DbRole::Main, [done] { showMessage(done); });
    return result;
}

// ---- Re-alignment ----------------------------------------------------------------------

namespace {
// Lets a plot without a surface equal a group whose rows have none: both count as 0.
QVariant surfaceOrZero(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(0) : v; }
} // namespace

// Brings the plots in line with the crop plan rows of the whole account, not just of one company.
// It does nothing while no row is linked to a plot. Otherwise it chooses one way of linking, reads
// the rows grouped by that key and by ATTIVO, and updates or ends the plots found for each group.
void riallineaAppezzamenti(const QDate& today) {
    DBData& d = DBData::instance();
    if (d.scalar(DbRole::Main,
                 QStringLiteral("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT AND APPEZZAMENTO IS NOT NULL"),
                 acc())
            .toLongLong() == 0)
        return;

    // catVitata and vendita are changed along with the database during the loop, because a plot
    // can be met again through another group. name serves the error message, as in "Vigna (AU12)".
    struct Plot {
        qint64 id = 0;
        QString raggruppamento;
        QVariant catVitata, vendita;
        QString name;
    };
    QList<Plot> plots;
    bool handMade = false;
    {
        QSqlQuery q = readMain("SELECT ID, CODICE, RAGGRUPPAMENTO_PC, SUPERFICIE_CAT_VITATA, DATA_VENDITA, NOME "
                               "FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
        while (q.next()) {
            plots << Plot{q.value(0).toLongLong(), q.value(2).toString(), q.value(3), q.value(4),
                          q.value(5).toString().trimmed() + QStringLiteral(" (") + q.value(1).toString().trimmed() +
                              QLatin1Char(')')};
            // A single code that is not automatic switches the whole account to linking by plot.
            if (!isAutomaticCode(q.value(1).toString()))
                handMade = true;
        }
    }
    // With plots made by hand, rows are linked by the plot they name;
    // otherwise by their group key.
    const bool byPlot = handMade && !plots.isEmpty();
    // key is a plot id as text or a group key, depending on byPlot. The same key can occur more
    // than once, as active and inactive rows are grouped apart.
    struct Group {
        QString key;
        bool active = true;
        QString fogli, mappali;
        QVariant surface;
    };
    QList<Group> groups;
    {
        // Both queries give the same five columns, so one loop reads either; the cast makes the
        // plot id a text like the group key. COALESCE keeps parcels without a sub, since joining
        // with NULL would give NULL and LIST would leave them out.
        QSqlQuery q = byPlot
            ? readMain("SELECT CAST(APPEZZAMENTO AS VARCHAR(20)), ATTIVO, LIST(DISTINCT FOGLIO), "
                       "LIST(DISTINCT TRIM(PARTICELLA || ' ' || COALESCE(SUB, ''))), SUM(SUPERFICIE_VITATA) "
                       "FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT AND APPEZZAMENTO IS NOT NULL "
                       "GROUP BY APPEZZAMENTO, ATTIVO")
            : readMain("SELECT RAGGRUPPAMENTO, ATTIVO, LIST(DISTINCT FOGLIO), "
                       "LIST(DISTINCT TRIM(PARTICELLA || ' ' || COALESCE(SUB, ''))), SUM(SUPERFICIE_VITATA) "
                       "FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT AND RAGGRUPPAMENTO IS NOT NULL "
                       "GROUP BY RAGGRUPPAMENTO, ATTIVO");
        // Just the text FALSE makes a group inactive; an empty ATTIVO counts as active, which
        // keeps its plot from being ended.
        while (q.next())
            groups << Group{q.value(0).toString(), q.value(1).toString().trimmed() != QLatin1String("FALSE"),
                            q.value(2).toString(), q.value(3).toString(), q.value(4)};
    }
    // Several plots can share a group key, so a list is returned; a plot with an empty key matches
    // no group. The pointers lead into plots, which must not grow or shrink while they are in use.
    auto plotsOf = [&](const QString& key) {
        QList<Plot*> out;
        for (Plot& p : plots)
            if (byPlot ? QString::number(p.id) == key : (!p.raggruppamento.isEmpty() && p.raggruppamento == key))
                out << &p;
        return out;
    };
    // A plot that has ended (sold, or replaced by its clone) is
    // left as it is: its rows may still name it, and bringing it back would
    // count its surface twice beside its successor. Of the others, a plot
    // with active rows takes their sheets, parcels and surface; a plot whose
    // rows have all left the plan, with a surface equal to theirs, ends today.
    QSet<qint64> withActiveRows;
    // Needs a pass of its own: the groups come in no promised order, and an inactive group met
    // first would otherwise end a plot that still has active rows.
    for (const Group& g : groups)
        if (g.active)
            for (Plot* p : plotsOf(g.key))
                withActiveRows.insert(p->id);
    for (const Group& g : groups) {
        for (Plot* p : plotsOf(g.key)) {
            if (!p->vendita.isNull() && p->vendita.isValid())
                continue;
            if (g.active) {
                // A surface the program cannot compute with stops the whole
                // re-alignment, naming it: no plot takes 0 or a cap.
                const QString surface =
                    db::figureFor(g.surface, QStringLiteral("«Superficie vitata» delle unità vitate di %1").arg(p->name))
                        .toString(2);
                // The rows' sum goes into all three surface columns. SUPERFICIE_CAT_VITATA is the
                // one compared later, when the rows have left the plan, to tell whether the plot
                // still matches them.
                writeMain(QStringLiteral("UPDATE APPEZZAMENTO SET FOGLI = :FOGLI, MAPPALI = :MAPPALI, "
                                         "SUPERFICIE_CAT = :S, SUPERFICIE_VITATA = :S, SUPERFICIE_CAT_VITATA = :S "
                                         "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                          {{QStringLiteral("FOGLI"), g.fogli},
                           {QStringLiteral("MAPPALI"), g.mappali},
                           {QStringLiteral("S"), surface},
                           {QStringLiteral("ID"), p->id}});
                p->catVitata = surface;
            } else if (!withActiveRows.contains(p->id) &&
                       db::compareFigures(db::figure(surfaceOrZero(p->catVitata)), db::figure(surfaceOrZero(g.surface))) == 0) {
                // Reached when the surfaces agree: a plot of 15000 whose inactive rows sum to
                // 15000 ends today, while one changed to 12000 stays open.
                writeMain(QStringLiteral("UPDATE APPEZZAMENTO SET DATA_VENDITA = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                          {{QStringLiteral("D"), today}, {QStringLiteral("ID"), p->id}});
                // Makes the test at the top of the loop skip this plot if a later group leads to
                // it again.
                p->vendita = today;
            }
        }
    }
}

} // namespace orv::land
