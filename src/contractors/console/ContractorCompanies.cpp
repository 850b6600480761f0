/*
 * Lists the contractor and team companies of the current account, guards their deletion and prints
 * the sheet with a company's app login. The list's rows are maps keyed by column name, and the
 * deletion takes such a row back, checks the works the company carried out and passes it on as a
 * record to the shared company deletion. The sheet is built in two steps: one read gives a single
 * row, then that row, with the logo added, becomes the in-memory data of the report.
 */
#include "ContractorCompanies.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/operators/OperatoriTab.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::contractors {

using workforce::readFirstRows;

QString companiesStatement(QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // The left join keeps companies without an app user; for them the joined password is null, so
    // PASSWD_IMPOSTATA is "F" too. The user's short name gets its own alias because a.* already
    // brings a NOME_BREVE.
    return QStringLiteral("SELECT a.*, ut.EMAIL AS USERNAME, "
                          "CAST(CASE WHEN ut.PASSWD IS NULL OR ut.PASSWD = '' THEN 'F' ELSE 'T' END AS VARCHAR(1)) AS PASSWD_IMPOSTATA, "
                          "ut.DATA_SOSPENSIONE_APP, ut.NOME_BREVE AS NOME_BREVE_APP, "
                          "ut.DELEGA AS DELEGA_TIMBRO FROM AZIENDA a LEFT JOIN UTENTE ut ON ut.ID = a.ID_UTENTE_ACC_APP "
                          "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA IN ('TERZISTA', 'SQUADRA') "
                          "ORDER BY a.NOME_BREVE, a.ID");
}

QList<QVariantMap> companiesRows() {
    QVariantMap binds;
    const QString sql = companiesStatement(binds);
    return readFirstRows(sql, binds, -1);
}

// The first of each pair must be a column that companiesStatement returns; the second is the
// heading shown for it.
const QList<std::pair<QString, QString>>& companiesColumns() {
    static const QList<std::pair<QString, QString>> c{
        {QStringLiteral("NOME_BREVE"), QStringLiteral("Azienda")},
        {QStringLiteral("LOCALITA"), QStringLiteral("Paese")},
        {QStringLiteral("PROVINCIA"), QStringLiteral("Prov.")},
        {QStringLiteral("TELEFONO"), QStringLiteral("Telefono")},
        {QStringLiteral("EMAIL"), QStringLiteral("Mail")},
        {QStringLiteral("LEGALE_RAPPRESENTANTE"), QStringLiteral("Titolare")},
        {QStringLiteral("TIPO_AZIENDA"), QStringLiteral("Tipo Azienda")}};
    return c;
}

bool deleteContractorCompany(const QVariantMap& row) {
    // The in-use check of the companies looks at the company where a work was
    // done; a contractor is also in use by the works it did.
    const QVariant app = row.value(QStringLiteral("ID_UTENTE_ACC_APP"));
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    // The works are counted just for a company without an app login. One that has a login goes
    // straight to the shared deletion, which has its own refusal for that case, so the user is not
    // shown a different reason first.
    if ((app.isNull() || !app.isValid()) && id > 0) {
        const Decimal done = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"),
                                                 Where().eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), id));
        // One work carried out is enough to stop here, before the shared deletion is called; the
        // message gives the count without decimals.
        if (done.sign() > 0) {
            Prompter::instance().message(QStringLiteral("ID movimentato in \r\n\r\n  - Lavorazioni n. ") + ftosNdec(done, 0) +
                                             QStringLiteral(" movimenti\r\n\r\n\r\nEliminazione Impossibile."),
                                         Prompter::Kind::Warning);
            return false;
        }
    }
    // The shared deletion takes a QSqlRecord, so the map is rebuilt as one. Each field is given
    // the type of its value, and the row must be complete, since just the columns it holds are
    // passed on.
    QSqlRecord r;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        QSqlField f(it.key(), it.value().metaType());
        f.setValue(it.value());
        r.append(f);
    }
    return registries::deleteCompany(r);
}

// Going to the next month's first day and one day back handles every month length: for 2 and 2024
// it goes from 1 March to 29 February. A month outside 1 to 12 gives two invalid dates.
MonthPeriod monthPeriod(int month, int year) {
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// An empty map means there is nothing to print, whether the id is not positive or the join finds
// no app user.
QVariantMap companyCredentialsRow(qint64 company) {
    if (company <= 0)
        return {};
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT a.ID AS AZIENDA, a.NOME_BREVE AS COGNOME, a.NOME AS NOME_OPE, a.ID_UTENTE_ACC_APP, "
                       "ut.UTENTE_APP, ut.PASSWD, ut.DATA_ATTIVAZIONE_APP, ut.DATA_SOSPENSIONE_APP AS SOSPENSIONE, "
                       "a.LOCALITA AS LUOGHI_IDS, a.FORMATO_FILE AS FORMATO_FILE_AZ "
                       "FROM AZIENDA a JOIN UTENTE ut ON ut.ID_UTENTE_ACC_APP = a.ID_UTENTE_ACC_APP "
                       "WHERE a.ACCOUNT = :ACCOUNT AND a.ID = :AZ"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("AZ"), company}});
    if (!q.next())
        return {};
    QVariantMap row;
    const QSqlRecord r = q.record();
    // Names are put in capitals so that the lookups below match whatever case the driver reports.
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    // The raw date is taken out of the row and comes back as a sentence under the name the layout
    // reads. Without a valid date the field is absent.
    const QDate sosp = gridvalues::toDate(row.take(QStringLiteral("SOSPENSIONE")));
    if (sosp.isValid())
        row.insert(QStringLiteral("DATA_SOSPENSIONE_APP"),
                   QStringLiteral("VALIDA FINO A DATA ") + sosp.toString(QStringLiteral("dd/MM/yyyy")));
    // The file format serves just to find the company's picture and is removed from the row;
    // IMG_AZIENDA then holds what printCompanyCredentials opens as a file.
    row.insert(QStringLiteral("IMG_AZIENDA"),
               registries::credenzialiPicture(company, row.take(QStringLiteral("FORMATO_FILE_AZ")).toString()));
    return row;
}

bool printCompanyCredentials(qint64 company, QWidget* parent) {
    try {
        const QVariantMap row = companyCredentialsRow(company);
        if (row.isEmpty()) {
            showMessage(registries::noRecordText());
            return false;
        }
        QVariantMap printed = row;
        QFile logo(row.value(QStringLiteral("IMG_AZIENDA")).toString());
        // A logo that cannot be opened, or that has 8 MB or more, is left out and the sheet prints
        // without it.
        if (logo.open(QIODevice::ReadOnly) && logo.size() < 8 * 1024 * 1024)
            printed.insert(QStringLiteral("LOGO"), logo.readAll());
        auto mem = std::make_shared<reports::MemoryRows>();
        mem->addRow(printed);
        reports::ReportModule& m = reports::MDBReport();
        // The row held in memory replaces the query's data, so the report does not run a statement
        // of its own for it.
        m.query(QStringLiteral("SQLOre")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppOre"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("CredenzialiUtenteAPP.rtm"));
        return rep.print(parent);
    } catch (const DbError& e) {
        // A database error from the read or the print ends here as a message and false; other
        // exceptions pass on to the caller.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

} // namespace orv::contractors
