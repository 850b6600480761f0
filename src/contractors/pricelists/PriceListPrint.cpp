/*
 * Builds a customer price list from the database and hands it to the report engine. PrintListino
 * drives the run: it settles the kind and the work types, asks the validity date for a letterhead,
 * finds the issuing company, and only then reads the price lines. listinoStatement writes the SQL
 * together with its binds and runs twice on the same request, once for the report's query and once
 * inside listinoRows, which appends computed columns to the rows read. A refused question ends the
 * run before that. The chooser slot is the one variable kept here between prints.
 */
#include "contractors/pricelists/PriceListPrint.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "land/LandRules.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>

namespace orv::contractors {

using reports::MemoryRows;

namespace {

// The static is created on the first call and returned by reference, so setIssuerChooser and
// issuingCompany work on one object. An empty function in it selects the dialog.
IssuerChooser& chooserSlot() {
    static IssuerChooser c;
    return c;
}

// The shared chooser in list mode: an empty first item, then one item per
// company carrying its id.
std::optional<qint64> chooseWithDialog(const QList<CompanyChoice>& companies, QWidget* owner) {
    CustomDialog d(owner);
    d.setWindowTitle(QStringLiteral("Aziende PROPRIE"));
    d.lbSel->setText(QStringLiteral("Seleziona l'Azienda Che emette il Listino  ") +
                     QStringLiteral("Seleziona un Azienda."));
    d.cbSel->addItem(QString());
    for (const CompanyChoice& c : companies) {
        d.cbSel->addItem(c.nomeBreve);
        // The index count() - 1 is the item just added, so each id stays with its own entry even
        // when two companies share a short name.
        setStringObject(d.cbSel, d.cbSel->count() - 1, QString::number(c.id));
    }
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only the part before the first semicolon is read: "12;Rossi" gives 12. Text that is no
    // number converts to 0, which the next line turns into "nothing chosen".
    const qint64 id = d.Risultato.section(QLatin1Char(';'), 0, 0).toLongLong();
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// NULL and blanks both end as an empty string, which is what the letterhead texts test to leave a
// part out.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Without a current installation the path starts from the working directory. The file is not
// checked here; pictureBytes copes with a missing one.
QString programLogo() {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/Orvantia.png"));
}

// The issuing company's first picture when it is on this computer, else the
// program's logo.
QString logoPath(qint64 emittente, const QString& formato) {
    // Both an issuer and a recorded picture format are needed for the lookup; a check list without
    // a company goes straight to the program's logo.
    if (emittente > 0 && !formato.isEmpty()) {
        const QString p = getFileNameEPathImgDB(accountUtente(), QStringLiteral("AZIENDA"), emittente, emittente,
                                                formato, QStringLiteral("IMG1"), false);
        // A path alone is not enough: the picture may be absent from this computer, and then the
        // logo is used.
        if (!p.isEmpty() && QFileInfo(p).isFile())
            return p;
    }
    return programLogo();
}

QByteArray pictureBytes(const QString& path) {
    QFile f(path);
    // An empty path, a file that does not open and one above 8 MiB all give empty bytes, so a
    // picture problem does not stop the print. A file of exactly 8 MiB is still read.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 8 * 1024 * 1024)
        return {};
    return f.readAll();
}

// Tries the patterns in turn and takes the first that gives a real date; "31/02/2023" fits the
// shape but is no calendar day, so it is refused.
std::optional<QDate> parseItalianDate(const QString& t) {
    for (const char* fmt : {"d/M/yyyy", "dd/MM/yyyy", "d.M.yyyy", "d-M-yyyy"}) {
        const QDate d = QDate::fromString(t.trimmed(), QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

// The comparison is exact: a lower-case or padded word falls through to the plain check list.
ListinoKind listinoKind(const QString& tipo) {
    if (tipo == QLatin1String("INTESTAZIONE"))
        return ListinoKind::Intestazione;
    if (tipo == QLatin1String("SUPERFICIE"))
        return ListinoKind::Superficie;
    return ListinoKind::Verifica;
}

QString listinoTemplate(ListinoKind kind) {
    switch (kind) {
    case ListinoKind::Intestazione: return QStringLiteral("ListinoCli.rtm");
    case ListinoKind::Superficie: return QStringLiteral("ListinoCliVerificaConSuperficie.rtm");
    case ListinoKind::Verifica: break;
    }
    // Reached by Verifica through its break, and by a value outside the enum, so a template name
    // is returned in every case.
    return QStringLiteral("ListinoCliVerifica.rtm");
}

QString validitaPrompt() {
    return QStringLiteral("Digitare la DATA di\r\n FINE VALIDITA' \r\ndel Listino (Opzionale)\r\nEs. 31/12/2023\r\n");
}

// The pattern is one that parseItalianDate accepts, so the proposal passes the check in
// askValidita unchanged.
QString validitaProposta() { return QDate(Clock::today().year(), 12, 31).toString(QStringLiteral("dd/MM/yyyy")); }

std::optional<QString> askValidita() {
    const QString proposta = validitaProposta();
    const std::optional<QString> answer =
        Prompter::instance().askText(kTitoloValidita, validitaPrompt(), false, proposta);
    // No answer and an empty answer differ: the first takes the proposal, the second means a list
    // without a validity line.
    const QString t = answer ? answer->trimmed() : proposta;
    if (t.isEmpty())
        return QString();
    // The parsed date serves only as a check. The text goes on as typed, so "1.3.2024" is printed
    // that way and not reformatted.
    if (!parseItalianDate(t)) {
        Prompter::instance().message(QStringLiteral("Data NON VALIDA ") + t, Prompter::Kind::Warning);
        return std::nullopt;
    }
    return t;
}

// The function stays set until the next call, so whatever it captures must live as long; passing
// null brings the dialog back.
void setIssuerChooser(IssuerChooser chooser) { chooserSlot() = std::move(chooser); }

std::optional<qint64> issuingCompany(ListinoKind kind, QWidget* owner) {
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // Check lists ask nothing: the company with the lowest ID is taken, and having none is no
    // reason to stop, since the issuer is joined optionally in listinoStatement.
    if (kind != ListinoKind::Intestazione) {
        const QVariant id = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                           "AND TIPO_AZIENDA IN ('PROPRIA', 'TERZISTA') ORDER BY ID"),
            acc);
        return id.isNull() ? 0 : id.toLongLong();
    }
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA' "
                       "ORDER BY NOME_BREVE, ID"),
        acc);
    QList<CompanyChoice> companies;
    while (q.next())
        companies << CompanyChoice{q.value(0).toLongLong(), text(q.value(1))};
    if (companies.isEmpty()) {
        Prompter::instance().message(kNessunaPropria, Prompter::Kind::Warning);
        return std::nullopt;
    }
    if (companies.size() == 1)
        return companies.first().id;
    const IssuerChooser& chooser = chooserSlot();
    const std::optional<qint64> chosen = chooser ? chooser(companies, owner) : chooseWithDialog(companies, owner);
    // The id must be one of those offered. An id from outside the list is handled like no choice,
    // and testing chosen first keeps the dereference valid.
    const bool known = chosen && std::any_of(companies.cbegin(), companies.cend(),
                                             [&](const CompanyChoice& c) { return c.id == *chosen; });
    if (!known) {
        Prompter::instance().message(kNessunaSelezione, Prompter::Kind::Warning);
        return std::nullopt;
    }
    return chosen;
}

QString listinoStatement(const ListinoRequest& r, QVariantMap& binds) {
    // The inner joins keep a price line only when its customer, that customer's payment entry and
    // its work type exist for the account. The issuer is left-joined, so lines remain without one
    // and its columns are NULL. MQ_CLIENTE is the customer's whole planted area, repeated on each
    // of its lines, and 0 when no plot counts.
    QString sql = QStringLiteral(
        "SELECT a.ID AS ID_LISTINO, a.COD_AZI_CLI, tl.NOME AS NOME_LAVORO, a.UM, a.PREZZO,"
        " (SELECT COALESCE(SUM(ap.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO ap"
        "   JOIN AZIENDA c ON c.ACCOUNT = ap.ACCOUNT AND c.ID = ap.AZIENDA"
        "   WHERE ap.ACCOUNT = a.ACCOUNT AND c.CODICE = a.COD_AZI_CLI AND %1) AS MQ_CLIENTE,"
        " em.NOME_BREVE AS AZ_NOME_BREVE, em.NOME AS AZ_NOME_FISCALE, em.INDIRIZZO AS AZ_VIA, em.CAP AS AZ_CAP,"
        " em.LOCALITA AS AZ_LOCALITA, em.PROVINCIA AS AZ_PROVINCIA, em.PARTITA_IVA AS AZ_PARTITA_IVA,"
        " em.CODICE_FISCALE AS AZ_CODICE_FISCALE, em.PEC AS AZ_PEC, em.CODICE_SDI AS AZ_CODICE_SDI,"
        " em.EMAIL AS AZ_EMAIL, em.TELEFONO AS AZ_TELEFONO, em.FORMATO_FILE AS AZ_FORMATO_FILE,"
        " em.BANCA, em.FILIALE, em.IBAN,"
        " cf.NOME_BREVE AS CF_NOME_BREVE, cf.DENOMINAZIONE AS CF_NOME_FISCALE, cf.INDIRIZZO AS CF_VIA,"
        " cf.CAP AS CF_CAP, cf.LOCALITA AS CF_LOCALITA, cf.PROVINCIA AS CF_PROVINCIA,"
        " cf.PARTITA_IVA AS CF_PARTITA_IVA, cf.CODICE_FISCALE AS CF_CODICE_FISCALE, cf.PEC AS CF_PEC,"
        " cf.CODICE_SDI AS CF_CODICE_SDI, cf.EMAIL AS CF_EMAIL, cf.TELEFONO AS CF_TELEFONO,"
        " cf.BANCA AS CF_BANCA, cf.FILIALE AS CF_FILIALE, cf.IBAN AS CF_IBAN, pg.DESCRIZIONE AS NOME_PAG"
        " FROM LISTINI_LAVO_CLI a"
        " JOIN ANACLIFOR cf ON cf.ACCOUNT = a.ACCOUNT AND cf.CODICE = a.COD_AZI_CLI"
        " JOIN PAGAMENTI pg ON pg.ACCOUNT = a.ACCOUNT AND pg.ID = cf.PAGAMENTO"
        " JOIN TIPOLAVO tl ON tl.ACCOUNT = a.ACCOUNT AND tl.ID = a.TIPO_LAVO"
        " LEFT JOIN AZIENDA em ON em.ACCOUNT = a.ACCOUNT AND em.ID = :EMITTENTE"
        " WHERE a.ACCOUNT = :ACCOUNT")
                      .arg(land::plotCountsSql(QStringLiteral("ap"), QStringLiteral(":OGGI")));
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // The placeholder stands in the fixed part of the statement, so it needs a value even without
    // an issuer.
    binds.insert(QStringLiteral("EMITTENTE"), r.emittente > 0 ? r.emittente : -1);
    binds.insert(QStringLiteral("OGGI"), Clock::today());
    // Each optional condition adds its placeholder and its bind together, so that the text and the
    // values stay in step.
    if (!r.codice.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.COD_AZI_CLI = :CLIENTE");
        binds.insert(QStringLiteral("CLIENTE"), r.codice.trimmed());
    }
    // Work types 3 and 7 give "IN (:TL0, :TL1)" with TL0 = 3 and TL1 = 7. An empty list adds no
    // condition, because an empty IN () is not valid SQL.
    if (!r.tipiLavoro.isEmpty()) {
        QStringList ph;
        for (int i = 0; i < r.tipiLavoro.size(); ++i) {
            const QString name = QStringLiteral("TL%1").arg(i);
            ph << QLatin1Char(':') + name;
            binds.insert(name, r.tipiLavoro[i]);
        }
        sql += QStringLiteral(" AND a.TIPO_LAVO IN (%1)").arg(ph.join(QStringLiteral(", ")));
    }
    // Added after the optional conditions, as SQL requires. The lines of a customer come sorted by
    // work name, and the ID settles equal names.
    sql += QStringLiteral(" ORDER BY cf.DENOMINAZIONE, tl.NOME, a.ID");
    return sql;
}

std::shared_ptr<MemoryRows> listinoRows(const ListinoRequest& r) {
    QVariantMap binds;
    const QString sql = listinoStatement(r, binds);
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    const std::shared_ptr<MemoryRows> in = MemoryRows::fromQuery(q);
    // These names are matched to values by position: the order here must be the order in which the
    // loop below appends them. A new column needs both places changed alike.
    const QStringList extra = {QStringLiteral("LUOGO_DATA"),   QStringLiteral("SUPERFICIE"),
                               QStringLiteral("TOTALE"),       QStringLiteral("LISTINO_VALIDO"),
                               QStringLiteral("AZ_NOME_IMG"),  QStringLiteral("AZ_LOGO"),
                               QStringLiteral("AZ_INDIRIZZO"), QStringLiteral("AZ_PI_CF"),
                               QStringLiteral("AZ_PEC_SDI"),   QStringLiteral("AZ_MAIL_TEL"),
                               QStringLiteral("CF_INDIRIZZO"), QStringLiteral("CF_PI_CF"),
                               QStringLiteral("CF_PEC_SDI"),   QStringLiteral("CF_MAIL_TEL")};
    auto out = std::make_shared<MemoryRows>(in->fieldNames() + extra);
    QString logo;
    QByteArray logoBytes;
    const QString oggi = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < in->rowCount(); ++i) {
        auto v = [&](const char* f) { return text(in->value(i, QString::fromLatin1(f))); };
        // The issuer is the same on all rows, so its picture is looked up and read once, and not
        // at all when there are no rows.
        if (i == 0) {
            logo = logoPath(r.emittente, v("AZ_FORMATO_FILE"));
            logoBytes = pictureBytes(logo);
        }
        QVariantList values;
        for (const QString& f : in->fieldNames())
            values << in->value(i, f);
        Decimal superficie, totale;
        if (v("UM") == QLatin1String("HA")) {
            // A figure past what the program computes with refuses the print,
            // naming the work, never printed as 0.
            const QString of = QStringLiteral(" della lavorazione ") + v("NOME_LAVORO");
            const Decimal mq =
                db::figureFor(in->value(i, QStringLiteral("MQ_CLIENTE")), QStringLiteral("La superficie del cliente") + of);
            // The total uses the rounded hectares, so it agrees with the printed figure: 12345
            // square metres give 1.23 ha, and at a price of 100 the total is 123.00, not 123.45.
            superficie = (mq / Decimal(10000)).rounded(2);
            totale =
                (db::figureFor(in->value(i, QStringLiteral("PREZZO")), QStringLiteral("«Prezzo»") + of) * superficie).rounded(2);
        }
        // Letterhead texts: the parts that are filled in, each with its label,
        // joined by " - ".
        auto field = [&](const QString& prefix, const char* name) {
            // The temporary byte array lives until the end of this expression, which covers the
            // call to v; keeping the pointer longer would leave it dangling.
            return v((prefix + QString::fromLatin1(name)).toLatin1().constData());
        };
        // An empty value takes its label with it: a VAT number alone gives "P.IVA 123", with a tax
        // code "P.IVA 123 - C.F. 456", and neither gives an empty text.
        auto join = [](std::initializer_list<std::pair<QString, QString>> parts) {
            QStringList out;
            for (const auto& [label, value] : parts)
                if (!value.isEmpty())
                    out << label + value;
            return out.join(QStringLiteral(" - "));
        };
        auto letterhead = [&](const QString& p, const QString& pec, const QString& mail) {
            // The brackets are added only around a filled province; otherwise "()" would count as
            // a filled part and be printed.
            const QString prov = field(p, "PROVINCIA");
            return QStringList{
                join({{QString(), field(p, "VIA")}, {QString(), field(p, "CAP")}, {QString(), field(p, "LOCALITA")},
                      {QString(), prov.isEmpty() ? QString() : QStringLiteral("(") + prov + QStringLiteral(")")}}),
                join({{QStringLiteral("P.IVA "), field(p, "PARTITA_IVA")},
                      {QStringLiteral("C.F. "), field(p, "CODICE_FISCALE")}}),
                join({{pec, field(p, "PEC")}, {QStringLiteral("SDI   "), field(p, "CODICE_SDI")}}),
                join({{mail, field(p, "EMAIL")}, {QStringLiteral("TEL "), field(p, "TELEFONO")}})};
        };
        // From here the values follow the order of extra: six single values, then four texts for
        // the issuer and four for the customer.
        values << QString(v("AZ_LOCALITA") + QStringLiteral("  ") + oggi) << superficie.toString(2)
               << totale.toString(2)
               << (r.validita.isEmpty() ? QString() : QStringLiteral("LISTINO VALIDO FINO AL ") + r.validita) << logo
               << logoBytes;
        for (const QString& t : letterhead(QStringLiteral("AZ_"), QStringLiteral("PEC "), QStringLiteral("MAIL  ")))
            values << t;
        for (const QString& t : letterhead(QStringLiteral("CF_"), QStringLiteral("PEC  "), QStringLiteral("MAIL ")))
            values << t;
        out->addRow(values);
    }
    return out;
}

bool PrintListino(const QString& codiceCliente, const QString&, const QString& tipo, QWidget* owner,
                  const QString& tipiLavoro) {
    ListinoRequest r;
    r.codice = codiceCliente.trimmed();
    r.kind = listinoKind(tipo);
    // The block also covers the parsing of the work types and the issuer's lookup, so a DbError
    // from any step ends in the one message below.
    try {
        r.tipiLavoro = land::parseIds(tipiLavoro);
        if (r.kind == ListinoKind::Intestazione) {
            const std::optional<QString> validita = askValidita();
            if (!validita)
                return false;
            r.validita = *validita;
        }
        const std::optional<qint64> emittente = issuingCompany(r.kind, owner);
        if (!emittente)
            return false;
        r.emittente = *emittente;

        reports::ReportModule& m = reports::MDBReport();
        reports::ReportQuery& q = m.query(QStringLiteral("SQLListLavo"));
        QVariantMap binds;
        q.setSql(listinoStatement(r, binds));
        // The query is fetched by name from the report module and may hold an earlier print's
        // parameters, such as TL1 and TL2 when this print has one work type.
        q.clearParams();
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.setParam(it.key(), it.value());
        const std::shared_ptr<MemoryRows> rows = listinoRows(r);
        // An empty result stops here, before the rows are handed over and the layout is loaded.
        if (rows->rowCount() == 0) {
            Prompter::instance().message(kNessunListino, Prompter::Kind::Warning);
            return false;
        }
        q.setRows(rows);
        reports::Report& rep = m.report(QStringLiteral("ppListLavo"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(listinoTemplate(r.kind));
        return rep.print(owner);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere il listino: ") + e.text(),
                                     Prompter::Kind::Error);
        return false;
    }
}

} // namespace orv::contractors
