/*
 * Builds the list of the communications that operators send from the app and supplies its colours,
 * sort keys and CSV export. communicationStatement() turns the filter into SQL and binds;
 * loadCommunications() runs it and replaces the ids of implements, articles and places with names
 * looked up in tables read once. The colour, sort and CSV functions work on the resulting maps by
 * field name, so a field renamed in the load must be renamed there too.
 */
#include "CommunicationsLogic.h"

#include "base/Clock.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

namespace orv::workforce {

namespace {

// The communications of the account: events of kind 905 to 908 with their
// sender, place, type, item and implement. The first farm found at the place
// gives the company "where".
const char* const kCommunicationsHead =
    "SELECT CAST(a.DATA_EVENTO AS DATE) AS DATA, "
    "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5) AS ORA, "
    "ut.NOME_BREVE AS NOME_UTENTE, lu.NOME_BREVE AS NOME_LUOGO, a.NOTE, te.ID AS ID_TIPO_COMUNICAZIONE, a.ID, "
    "a.DATA_ELIMINAZIONE, a.DATA_LAVORAZIONE, tl.NOME AS COMUNICAZIONE, COALESCE(a.QUANTITA, 0) AS QUANTITA, "
    "te.COLOR, a.TIPO_EVENTO, a.UTENTE, a.ATTREZZATURE_IDS, a.ARTICOLO AS ID_ARTICOLO, a.LUOGO "
    "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
    "JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = :ACCOUNT "
    "LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :ACCOUNT "
    "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPO_LAVORAZIONE AND tl.ACCOUNT = :ACCOUNT "
    "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO IN (905, 906, 907, 908)";

// Positions and texts are both keys: communicationSortKey() has a field for each position, and
// communicationCellColour() compares the texts "Comunicazione" and "Q.ta".
const QStringList kTitles{QStringLiteral("Nte"),        QStringLiteral("Data"),         QStringLiteral("Ora"),
                          QStringLiteral("Operatore"),  QStringLiteral("Luogo"),        QStringLiteral("Comunicazione"),
                          QStringLiteral("Attrezzatura"), QStringLiteral("Articolo"),   QStringLiteral("Q.ta"),
                          QStringLiteral("Note")};

} // namespace

// Not a pure text builder: with an operator chosen it queries the database for the app user,
// because the events store that user and not the operator's id. Filter ids of 0 or less add no
// condition, and neither does an invalid date.
QString communicationStatement(const CommunicationFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    Where w;
    if (f.validity == EventValidity::Valid)
        w.isNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    else if (f.validity == EventValidity::Cancelled)
        w.notNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    if (f.operatore > 0) {
        // The operator's app user; one without filters nothing.
        const QVariant user = DBData::instance().scalar(
            DbRole::Main, QStringLiteral("SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), f.operatore}});
        if (user.toLongLong() > 0)
            w.eq(QStringLiteral("a.UTENTE"), user.toLongLong());
    }
    if (f.luogo > 0)
        w.eq(QStringLiteral("a.LUOGO"), f.luogo);
    if (f.tipo > 0)
        w.eq(QStringLiteral("a.TIPO_LAVORAZIONE"), f.tipo);
    // The column holds a list of ids, so a plain comparison would miss events with more than one
    // implement.
    if (f.attrezzatura > 0)
        w.listContains(QStringLiteral("a.ATTREZZATURE_IDS"), f.attrezzatura);
    if (f.articolo > 0)
        w.eq(QStringLiteral("a.ARTICOLO"), f.articolo);
    if (f.from.isValid())
        w.ge(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.from, QTime(0, 0)));
    // DATA_EVENTO carries a time, so the end is the midnight after the last day, excluded. With
    // "to" 31 March the limit is 1 April 00:00, and an event of 31 March at 23:59 is still in.
    if (f.to.isValid())
        w.lt(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.to.addDays(1), QTime(0, 0)));
    // w.sql(binds) adds its values to the caller's binds, which must therefore be passed on with
    // this text. The id closes the order, so events with the same time and colour always come in
    // the same sequence.
    return QLatin1String(kCommunicationsHead) + w.sql(binds) + QStringLiteral(" ORDER BY a.DATA_EVENTO DESC, te.COLOR, a.ID DESC");
}

QList<QVariantMap> loadCommunications(const CommunicationFilter& f) {
    QVariantMap binds;
    const QString sql = communicationStatement(f, binds);
    QList<QVariantMap> rows = readFirstRows(sql, binds, -1);
    // The implement (the list when it is one machine's id, blanks aside),
    // the article and the company of the place's first farm, from one read
    // of each table.
    const QVariantMap account{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // Keys are ids written as plain decimal text, because the implement of an event arrives as
    // text and is looked up without conversion.
    auto names = [&](const char* sql) {
        QHash<QString, QString> out;
        for (const QVariantMap& r : readFirstRows(QLatin1String(sql), account, -1))
            out.insert(QString::number(r.value(QStringLiteral("ID")).toLongLong()),
                       r.value(QStringLiteral("DESCRIZIONE")).toString());
        return out;
    };
    const QHash<QString, QString> machines = names("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT");
    const QHash<QString, QString> articles = names("SELECT ID, DESCRIZIONE FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT");
    const PlaceCompanies companies = PlaceCompanies::read();
    // A missing key gives a null value rather than an empty name.
    auto named = [](const QHash<QString, QString>& names, const QString& key) {
        const auto n = names.constFind(key);
        return n == names.cend() ? QVariant() : QVariant(*n);
    };
    for (QVariantMap& r : rows) {
        // take() removes the raw list once read. A text of " 12 " is trimmed to "12" and finds
        // machine 12; a list of several ids matches no key, and NOME_ATR stays null.
        const QString machine = r.take(QStringLiteral("ATTREZZATURE_IDS")).toString();
        r.insert(QStringLiteral("NOME_ATR"), named(machines, trimBlanks(machine).toString()));
        const QVariant article = r.take(QStringLiteral("ID_ARTICOLO"));
        r.insert(QStringLiteral("ARTICOLO"),
                 article.isNull() ? QVariant() : named(articles, QString::number(article.toLongLong())));
        // fill() finds the company by LUOGO, so that field can be removed only afterwards.
        companies.fill(r);
        r.remove(QStringLiteral("LUOGO"));
    }
    return rows;
}

// The ids are the ones CommunicationFilter's tipo is compared with. TIPO_LAVORAZIONE is a word in
// this table, but in EVENTO it is the id of one of its rows.
QList<QVariantMap> communicationTypes() {
    return readFirstRows(QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND "
                                        "TIPO_LAVORAZIONE = 'COMUNICAZIONE' ORDER BY NOME"),
                         {{QStringLiteral("ACCOUNT"), accountUtente()}}, -1);
}

// The tests run in order of weight: a cancelled communication is red in all its columns, before
// type or quantity is looked at. A missing quantity was read as 0 by the statement, so it is red
// like a real zero.
QString communicationCellColour(const QVariantMap& row, const QString& column) {
    if (!row.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull())
        return QStringLiteral("red");
    if (column == QLatin1String("Comunicazione")) {
        const QString t = row.value(QStringLiteral("COMUNICAZIONE")).toString().trimmed();
        if (t == QLatin1String("SCARICO MAGAZZINO"))
            return QStringLiteral("lime");
        if (t == QLatin1String("COMUNICAZIONE"))
            return QStringLiteral("white");
        return QStringLiteral("#ff8c00");
    }
    if (column == QLatin1String("Q.ta"))
        return db::figure(row.value(QStringLiteral("QUANTITA"))).sign() == 0 ? QStringLiteral("red") : QStringLiteral("lime");
    return {};
}

QStringList communicationTitles() { return kTitles; }

// The null entries of the table belong to columns 1 and 8, which have their own cases and must
// keep them, as the default branch would use the null as a field name. Column 0 sorts by whether
// there is a note (0 before 1), column 9 by the note's text. A column outside the titles gives an
// empty key.
QVariant communicationSortKey(const QVariantMap& row, int column) {
    static const char* const text[] = {"NOTE",     nullptr,   "ORA",      "NOME_UTENTE", "NOME_LUOGO",
                                       "COMUNICAZIONE", "NOME_ATR", "ARTICOLO", nullptr,       "NOTE"};
    switch (column) {
    case 0: return row.value(QStringLiteral("NOTE")).toString().trimmed().isEmpty() ? 0 : 1;
    case 1: return row.value(QStringLiteral("DATA")).toDate();
    case 8: // the stored figure, ordered by its value whether read or not
        return db::figure(row.value(QStringLiteral("QUANTITA"))).stored();
    default:
        if (column > 0 && column < kTitles.size())
            return row.value(QLatin1String(text[column])).toString().trimmed();
        return {};
    }
}

QString communicationsCsvName(const QDate& from, const QDate& to) {
    return QStringLiteral("Riepilogo Comunicazioni_") + dtos(from) + QLatin1Char('_') + dtos(to);
}

bool writeCommunicationsCsv(const QList<QVariantMap>& rows, const QDate& from, const QDate& to,
                            const std::function<void(int, int)>& progress, QString* path) {
    CsvExport out(communicationsCsvName(from, to));
    // The path is handed over before the file is begun, so the caller can name it in a message
    // even when begin() fails.
    if (path)
        *path = out.path();
    if (!out.begin())
        return false;
    out.writeLine(QStringLiteral("RIEPILOGO COMUNICAZIONI  stampa del  - ") + dtos(Clock::today()) + QStringLiteral("  "));
    out.writeLine(QStringLiteral("Da Data ") + dtos(from) + QStringLiteral(" a Data ") + dtos(to));
    out.writeLine(QString());
    // The order of these headings must match the values of writeRow() below; it differs from the
    // order of the grid's columns. With no rows the file still gets its title, period and
    // headings.
    out.writeHeader({QStringLiteral("DATA"), QStringLiteral("ORA"), QStringLiteral("OPERATORE"),
                     QStringLiteral("COMUNICAZIONE"), QStringLiteral("LUOGO"), QStringLiteral("ARTICOLO"),
                     QStringLiteral("QTA"), QStringLiteral("ATTREZZATURA"), QStringLiteral("NOTE")});
    int n = 0;
    for (const QVariantMap& r : rows) {
        auto v = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        out.writeRow({dtos(r.value(QStringLiteral("DATA")).toDate()), v("ORA"), v("NOME_UTENTE"), v("COMUNICAZIONE"),
                      v("NOME_LUOGO"), v("ARTICOLO"), quantityShown(r.value(QStringLiteral("QUANTITA"))), v("NOME_ATR"),
                      v("NOTE")});
        // The count is raised before the call, so progress runs from 1 to the number of rows: for
        // three rows (1, 3), (2, 3), (3, 3).
        if (progress)
            progress(++n, rows.size());
    }
    return out.finish();
}

} // namespace orv::workforce
