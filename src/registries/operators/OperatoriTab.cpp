/*
 * Shows the operators list with its filters, a card for the current operator and a text summary,
 * and turns the same selection into a printed report or a CSV file. On screen, operatorPasses()
 * tests rows already loaded, while print and export take a snapshot from scope() and read the
 * database again through operatoriRows(). Moving to another row refreshes the card; changing a
 * filter refilters the list and rebuilds the summary. Reports are fed from rows held in memory,
 * which are set on a named query before the template is loaded and printed. Database errors are
 * caught at the edge, in the print, export and tab methods.
 */
#include "registries/operators/OperatoriTab.h"
#include "data/StoredFigure.h"
#include "toolkit/AreaRegistry.h"
#include "base/Latin1.h"

#include "registries/operators/Operatori.h"
#include "registries/operators/OperatoriLogic.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "land/browser/IdBusy.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/records/Documents.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QScrollBar>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::registries {

using reports::MemoryRows;

namespace {

// A null or unreadable date becomes an empty text, so callers need no check of their own.
QString dateText(const QVariant& v) {
    const QDate d = gridvalues::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A null amount stays empty instead of showing as 0,00, which keeps "no rate recorded" apart from
// a rate of zero.
QString amount(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QString();
    // Money as every list shows it: grouped, two decimals.
    return db::figure(v).shown(2, true);
}

// Takes a real time as well as a text column. What Qt cannot read as a time of day falls back to
// its first five characters, so "39:00:00" gives "39:00".
QString timeTextOperatoriTab(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QString();
    const QTime t = v.toTime();
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : v.toString().left(5);
}

// Without a current installation the path starts at the working directory, so a path comes back in
// either case. Whether the file exists is not checked here.
QString programLogo() {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/Orvantia.png"));
}

QLineEdit* readOnlyOperatoriTab(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(latin1(name));
    e->setReadOnly(true);
    return e;
}

// Cut to n characters and padded with points to width.
QString padRight(const QString& s, int cut, int width) { return s.left(cut).leftJustified(width, QLatin1Char('.')); }
// Unlike padRight() this does not cut: "007" in a width of 10 gives ".......007", and a text
// longer than the width stays whole.
QString padLeft(const QString& s, int width) { return s.rightJustified(width, QLatin1Char('.')); }

} // namespace

// ---- Register --------------------------------------------------------------------------

ListDef operatorsList() {
    // The definition ties the general list to operators: the named query supplies the rows, and
    // the fields below must be columns of its result. The tab's own filters are not part of it;
    // the constructor adds them with setExtraFilter().
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLOperatori"));
    auto col = [](const char* field, const QString& title, int width, ColumnFormat fmt = ColumnFormat::Text) {
        return ListColumn{latin1(field), title, width, fmt, 2};
    };
    d.columns = {col("COGNOME", QStringLiteral("Cognome"), 110),
                 col("NOME", QStringLiteral("Nome"), 100),
                 col("NOME_AZ", QStringLiteral("Azienda"), 90),
                 col("NOME_STABILIMENTO", QStringLiteral("Stabilimento"), 90),
                 col("TIPO_OPERATORE", QStringLiteral("Tipo Operatore"), 120),
                 col("TELEFONO", QStringLiteral("Telefono"), 90),
                 col("DATA_NASCITA", QStringLiteral("Data Nascita"), 80, ColumnFormat::Date),
                 col("DATA_SCAD_ASS_CONTRATTO", QStringLiteral("Scad.Contratto"), 86, ColumnFormat::Date),
                 col("DATA_SCAD_PAT_FITO", QStringLiteral("Scad.Pat.Fito"), 86, ColumnFormat::Date),
                 col("PATENTI", QStringLiteral("Patenti"), 70)};
    d.gridName = latin1(kGridOperatori);
    d.table = QStringLiteral("OPERATORI");
    // The end of the employment is the date that the deadline marking works from.
    d.markedField = QStringLiteral("DATA_FINE_RAPPORTO");
    d.mark = MarkMode::Deadline;
    d.filterFields = {QStringLiteral("COGNOME"), QStringLiteral("NOME")};
    d.title = QStringLiteral("Operatori");
    // The editor is opened through the area registry under its opener name, so the list does not
    // need to build the editor itself.
    d.editor = [](const OpenRequest& r) {
        return AreaRegistry::current().open(QString::fromLatin1(kOperatoriOpener), r);
    };
    d.deleteAction = &deleteOperatore;
    return d;
}

// The counterpart on screen of the conditions in anaOpeStatement(). A change to the status,
// company, plant or type rule there has to be made here too, or the list and its print would show
// different operators.
bool operatorPasses(const QSqlRecord& row, OperatoriScope::Stato stato, qint64 azienda, qint64 stabilimento,
                    const QString& tipo) {
    // The status comes from the ATTIVO text of the loaded row, not from the end date. A row
    // holding neither TRUE nor FALSE passes for Tutti alone.
    const QString attivo = row.value(QStringLiteral("ATTIVO")).toString().trimmed();
    if (stato == OperatoriScope::Attivi && attivo != QLatin1String("TRUE"))
        return false;
    if (stato == OperatoriScope::NonAttivi && attivo != QLatin1String("FALSE"))
        return false;
    // Zero or less means no company chosen. With one chosen, a null company in the row reads as 0
    // and so does not match; the plant below works the same way.
    if (azienda > 0 && row.value(QStringLiteral("AZIENDA")).toLongLong() != azienda)
        return false;
    if (stabilimento > 0 && row.value(QStringLiteral("STABILIMENTO")).toLongLong() != stabilimento)
        return false;
    // Both sides are put in upper case, so the type matches in any case and at any position, as
    // CONTAINING does in the statement.
    if (!tipo.trimmed().isEmpty() &&
        !row.value(QStringLiteral("TIPO_OPERATORE")).toString().toUpper().contains(tipo.trimmed().toUpper()))
        return false;
    return true;
}

// Returns false without deleting when the row has no valid id or the operator is reported busy.
// The order matters: the busy check has to come before documents and pictures are touched.
bool deleteOperatore(const QSqlRecord& row) {
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (id <= 0)
        return false;
    if (land::idBusy(QStringLiteral("123456"), QStringLiteral("OPERATORE"), QString::number(id), true))
        return false;
    // The delete of the operator's own row is handed over as a function, so deleteDocsAndImg()
    // decides when it runs. The id is captured by value, so the function does not depend on the
    // grid's record staying where it is.
    return deleteDocsAndImg(row, QStringLiteral("OPERATORI"),
                            QStringLiteral("L'Operatore ") + row.value(QStringLiteral("NOME")).toString(), id,
                            [id] { deleteKeyed(QStringLiteral("OPERATORI"), id); });
}

// ---- List, CSV and credentials -----------------------------------------------------------

const QStringList& operatoriCsvHeader() {
    // The titles are also the keys with which exportOperatori() looks up the values. A title must
    // therefore equal an upper-case column name of anaOpeStatement(); one that does not gives an
    // empty cell. Changing the order here moves title and value together.
    static const QStringList h = QStringLiteral(
        "NOME;COGNOME;NOME_AZ;NOME_STABILIMENTO;TIPO_OPERATORE;LIVELLO;INDIRIZZO;CAP;LOCALITA;PROVINCIA;TELEFONO;"
        "EMAIL;CODICE_FISCALE;BANCA;FILIALE;IBAN;DATA_ASS_CONTRATTO;DATA_SCAD_ASS_CONTRATTO;DATA_FINE_RAPPORTO;"
        "DATA_NASCITA;PAESE_NASCITA;LOCALITA_NASCITA;PROVINCIA_NASCITA;MANSIONE;PATENTI;NOTE;N_PATENTINO_FITO;"
        "DATA_PATENTINO_FITO;DATA_SCAD_PAT_FITO;RETRIBUZIONE_ORA;COSTO_ORA;PREZZO_ORA;ID_UTENTE_ACC_APP;USERNAME;"
        "PASSWD;DATA_ATTIVAZIONE_APP;DATA_SOSPENSIONE_APP;LUN;MAR;MER;GIO;VEN;SAB;DOM")
                                     .split(QLatin1Char(';'));
    return h;
}

QString operatoriCsvName(const QDate& today) {
    return QStringLiteral("RiepilogoOperatori_") + today.toString(QStringLiteral("dd.MM.yyyy"));
}

QString noRecordText() { return QStringLiteral("Nessun record Rilevato"); }

// Reads the whole result into maps, so that the caller knows the number of rows before it writes
// or prints anything. A DbError is not caught here but passes to exportOperatori() and
// printOperatori(), which report it.
QList<QVariantMap> operatoriRows(const OperatoriScope& s) {
    QVariantMap binds;
    const QString sql = anaOpeStatement(s, binds);
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        // Keys are put in upper case to match the CSV titles, whatever case the driver returns.
        // Should a name occur twice in the result, the later column replaces the earlier one.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toUpper(), q.value(i));
        // The list never carries app passwords.
        row.remove(QStringLiteral("PASSWD"));
        out << row;
    }
    return out;
}

// The rows are read and counted before the file is begun, so a database error or an empty
// selection leaves no file behind. Returns true when the file was written and closed without an
// error.
bool exportOperatori(const OperatoriScope& s, const std::function<void(int, int)>& progress) {
    QList<QVariantMap> rows;
    try {
        rows = operatoriRows(s);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    if (rows.isEmpty()) {
        showMessage(noRecordText());
        return false;
    }
    // These three sets choose the format by column title. A new date, amount or time column in the
    // header must be entered here as well, otherwise it is written with the general text format.
    static const QSet<QString> dates{"DATA_ASS_CONTRATTO", "DATA_SCAD_ASS_CONTRATTO", "DATA_FINE_RAPPORTO",
                                     "DATA_NASCITA",       "DATA_PATENTINO_FITO",     "DATA_SCAD_PAT_FITO",
                                     "DATA_ATTIVAZIONE_APP", "DATA_SOSPENSIONE_APP"};
    static const QSet<QString> amounts{"RETRIBUZIONE_ORA", "COSTO_ORA", "PREZZO_ORA"};
    static const QSet<QString> times{"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
    CsvExport out(operatoriCsvName(s.today));
    if (!out.begin())
        return false;
    // Title line, two empty lines, then the column titles: the data starts on the fifth line.
    out.writeLine(QStringLiteral("RIEPILOGO ANAGRAFICA OPERATORI DATA   ") + s.today.toString(QStringLiteral("dd.MM.yyyy")));
    out.writeLine(QString());
    out.writeLine(QString());
    out.writeLine(operatoriCsvHeader().join(QLatin1Char(';')));
    int n = 0;
    for (const QVariantMap& row : rows) {
        // The counter moves only when someone listens, which does no harm because nothing else
        // uses it. The first call reports 1, the last one the number of rows.
        if (progress)
            progress(++n, int(rows.size()));
        QStringList values;
        for (const QString& h : operatoriCsvHeader()) {
            const QVariant v = row.value(h);
            // The title stays in the header, so an empty cell must be written. Skipping it would
            // move the activation date and the columns after it one place to the left.
            if (h == QLatin1String("PASSWD"))
                values << QString();
            else if (dates.contains(h))
                values << dateText(v);
            else if (amounts.contains(h))
                values << amount(v);
            else if (times.contains(h))
                values << timeTextOperatoriTab(v);
            else
                values << gridvalues::text(v).trimmed();
        }
        out.writeRow(values);
    }
    // finish() must run before failed() is asked, so that the answer also covers the closing of
    // the file. If finish() returns false, the second question is not put.
    return out.finish() && !out.failed();
}

// Returns false for an empty selection, which is told to the user, and for a database error;
// otherwise the result of the print itself. The query inside operatoriRows() is finished by the
// time the report is set up.
bool printOperatori(const OperatoriScope& s, QWidget* parent) {
    try {
        const QList<QVariantMap> rows = operatoriRows(s);
        if (rows.isEmpty()) {
            showMessage(noRecordText());
            return false;
        }
        // The report gets copies of the rows through a shared pointer, so they can outlive the
        // local list if the query still holds them after this method returns.
        auto mem = std::make_shared<MemoryRows>();
        for (const QVariantMap& r : rows)
            mem->addRow(r);
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLAnaOpe")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppAnaOpe"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("RiepilogoOperatori.rtm"));
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Gives the company's picture or, as a fallback, the program logo: when there is no company, when
// no file format is recorded, or when the file is not on disk.
QString credenzialiPicture(qint64 azienda, const QString& formato) {
    if (azienda <= 0 || formato.trimmed().isEmpty())
        return programLogo();
    const QString p = getFileNameEPathImgDB(accountUtente(), QStringLiteral("AZIENDA"), azienda, azienda,
                                            formato.trimmed(), QStringLiteral("IMG1"), false);
    // A path alone is not enough, since the name is worked out from the record and the file may be
    // absent. The check for a regular file also turns down a folder.
    return !p.isEmpty() && QFileInfo(p).isFile() ? p : programLogo();
}

// An empty map means that no credentials were found. Unlike operatoriRows(), the row keeps PASSWD,
// because it feeds the credentials report and not a list.
QVariantMap credenzialiRow(qint64 operatorId) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, credenzialiStatement(),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("OPE"), operatorId}});
    if (!q.next())
        return {};
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    // The raw date is taken out of the row and comes back as a finished sentence under
    // DATA_SOSPENSIONE_APP. Without a valid date that key is absent, so the report has no sentence
    // to print.
    const QDate sosp = gridvalues::toDate(row.take(QStringLiteral("SOSPENSIONE")));
    if (sosp.isValid())
        row.insert(QStringLiteral("DATA_SOSPENSIONE_APP"),
                   QStringLiteral("VALIDA FINO A DATA ") + sosp.toString(QStringLiteral("dd/MM/yyyy")));
    // The file format serves only to find the picture, so take() removes it from the row while its
    // value is passed on.
    row.insert(QStringLiteral("IMG_AZIENDA"), credenzialiPicture(row.value(QStringLiteral("AZIENDA")).toLongLong(),
                                                                 row.take(QStringLiteral("FORMATO_FILE_AZ")).toString()));
    return row;
}

// An id of zero or less skips the query and ends in the same "no record" message as an operator
// without a login.
bool printCredenziali(qint64 operatorId, QWidget* parent) {
    try {
        const QVariantMap row = operatorId > 0 ? credenzialiRow(operatorId) : QVariantMap();
        if (row.isEmpty()) {
            showMessage(noRecordText());
            return false;
        }
        QVariantMap printed = row;
        // The picture goes into the row as bytes, next to its path. Files of 8 MiB (8388608 bytes)
        // or more, and those that cannot be opened, are left out and the report is printed without
        // LOGO.
        QFile logo(row.value(QStringLiteral("IMG_AZIENDA")).toString());
        if (logo.open(QIODevice::ReadOnly) && logo.size() < 8 * 1024 * 1024)
            printed.insert(QStringLiteral("LOGO"), logo.readAll());
        auto mem = std::make_shared<MemoryRows>();
        mem->addRow(printed);
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLOre")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppOre"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("CredenzialiUtenteAPP.rtm"));
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Builds plain text in two parts: the number of operators by type with their total, then the
// documents by operator. The second part, heading included, is missing when no document qualifies.
// A DbError passes to the caller, which has then received no partial text.
QString riepilogoOperatori(const SummaryScope& s) {
    QString out;
    auto line = [&out](const QString& l) { out += l + QLatin1Char('\n'); };
    DBData& db = DBData::instance();
    QVariantMap binds;
    QSqlQuery q = db.read(DbRole::Main, summaryTypesStatement(s, binds), binds);
    QStringList lines;
    int total = 0;
    while (q.next()) {
        const int nr = q.value(1).toInt();
        total += nr;
        // The type is cut to 10 characters and filled to 11, so at least one point follows it; the
        // count has at least three digits. "MAGAZZINIERE" with 7 gives "MAGAZZINIE." and
        // ".......007". A count of 1234 is not shortened and gives "......1234".
        lines << QLatin1Char('\t') + padRight(q.value(0).toString(), 10, 11) + QLatin1Char('\t') +
                     padLeft(QStringLiteral("%1").arg(nr, 3, 10, QLatin1Char('0')), 10);
    }
    line(QStringLiteral("TIPO OPERATORE"));
    line(QStringLiteral("____________________________"));
    for (const QString& l : lines)
        line(l);
    line(QStringLiteral("____________________________"));
    line(QStringLiteral("\tN.OPERATORI\t") + padLeft(QStringLiteral("%1").arg(total, 3, 10, QLatin1Char('0')), 10));
    line(QStringLiteral(" "));
    line(QStringLiteral(" "));

    // A map of its own, because the two statements do not share the same placeholders: SCAD
    // belongs to the documents alone.
    QVariantMap dbinds;
    QSqlQuery d = db.read(DbRole::Main, summaryDocumentsStatement(s, dbinds), dbinds);
    QString previous;
    // Holds the document lines of the operator being read until the name changes. For two
    // documents of A and one of B: heading A, two lines kept; B arrives, the two are written, then
    // an empty line and heading B; the last line is written after the loop.
    QStringList kept;
    bool any = false;
    while (d.next()) {
        const QString name = d.value(0).toString().trimmed() + QLatin1Char(' ') + d.value(1).toString().trimmed();
        // The first row writes the section heading, which is why a flag is used and not a test for
        // an empty previous name.
        if (!any) {
            any = true;
            line(QStringLiteral("DOCUMENTI OPERATORE"));
            line(QStringLiteral("____________________________"));
            line(QString());
            line(name.toUpper());
            previous = name;
        } else if (name != previous) {
            for (const QString& k : kept)
                line(k);
            kept.clear();
            line(QString());
            line(name.toUpper());
            previous = name;
        }
        // A valid date is exactly ten characters long, so it fills the column and gets no points.
        kept << QLatin1Char('\t') + padRight(d.value(2).toString(), 10, 11) + QLatin1Char('\t') +
                    padLeft(dateText(d.value(3)), 10);
    }
    // The loop writes kept lines only when a new name turns up, so the last operator's documents
    // are still waiting here. Without this step they would be lost.
    for (const QString& k : kept)
        line(k);
    return out;
}

// ---- The tab -------------------------------------------------------------------------------

OperatoriTab::OperatoriTab(QWidget* parent, ListDef def) : QWidget(parent) {
    // The left column holds the filters, the list and the tools, the right one the card and the
    // summary. The filter controls are created before the list, because the functions given to the
    // list read them. Signals are connected last, when the widgets they use exist.
    setObjectName(QStringLiteral("tsOperatori"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // Kept so that addUnderGrid() can append further widgets to this column later.
    m_gridColumn = left;
    auto* filters = new QHBoxLayout;
    cbFilterByAziendaOPE = new QComboBox(this);
    cbFilterByAziendaOPE->setObjectName(QStringLiteral("cbFilterByAziendaOPE"));
    cbStabilimento = new QComboBox(this);
    cbStabilimento->setObjectName(QStringLiteral("cbStabilimento"));
    cbTipoOPE = new QComboBox(this);
    cbTipoOPE->setObjectName(QStringLiteral("cbTipoOPE"));
    cbTipoOPE->addItems(OperatoriLogic::tipiOperatore());
    rbTutteOPE = new QRadioButton(QStringLiteral(" Tutti"), this);
    rbTutteOPE->setObjectName(QStringLiteral("rbTutteOPE"));
    rbTutteOPE->setChecked(true);
    rbAttiveOPE = new QRadioButton(QStringLiteral(" Attivi"), this);
    rbAttiveOPE->setObjectName(QStringLiteral("rbAttiveOPE"));
    rbNONAttiveOPE = new QRadioButton(QStringLiteral(" NON Att."), this);
    rbNONAttiveOPE->setObjectName(QStringLiteral("rbNONAttiveOPE"));
    filters->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    filters->addWidget(cbFilterByAziendaOPE);
    filters->addWidget(new QLabel(QStringLiteral("Stabilimento"), this));
    filters->addWidget(cbStabilimento);
    filters->addWidget(new QLabel(QStringLiteral("Tipo Operatore"), this));
    filters->addWidget(cbTipoOPE);
    filters->addWidget(rbTutteOPE);
    filters->addWidget(rbAttiveOPE);
    filters->addWidget(rbNONAttiveOPE);
    filters->addStretch();
    left->addLayout(filters);

    // The definition is moved into the list, so def must not be read after this line.
    reg = new RegistryTab(std::move(def), this);
    reg->eFiltro->setObjectName(QStringLiteral("eDescOpe"));
    reg->eFiltro->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    // The first function tests a row, the second tells whether that test is in force. They belong
    // together: a new condition in the first also needs its part in the second, or the list would
    // not know that a filter is set.
    reg->setExtraFilter(
        [this](const QSqlRecord& r) {
            return operatorPasses(r, stato(), cbFilterByAziendaOPE->currentData().toLongLong(),
                                  cbStabilimento->currentData().toLongLong(), cbTipoOPE->currentText());
        },
        [this] {
            return stato() != OperatoriScope::Tutti || cbFilterByAziendaOPE->currentData().toLongLong() > 0 ||
                   cbStabilimento->currentData().toLongLong() > 0 || !cbTipoOPE->currentText().isEmpty();
        });
    left->addWidget(reg, 1);
    auto* tools = new QHBoxLayout;
    cbtuttiOp = new QCheckBox(QStringLiteral("Tutti gli Operatori"), this);
    cbtuttiOp->setObjectName(QStringLiteral("cbtuttiOp"));
    // Checked, print and export cover the filtered operators; unchecked, scope() narrows them to
    // the current row.
    cbtuttiOp->setChecked(true);
    cbTutteAz = new QCheckBox(QStringLiteral("Tutte le Aziende"), this);
    cbTutteAz->setObjectName(QStringLiteral("cbTutteAz"));
    cbTutteAz->setChecked(true);
    imgStampa = new QToolButton(this);
    imgStampa->setObjectName(QStringLiteral("imgStampa"));
    imgStampa->setText(QStringLiteral("Stampa"));
    hoverPicture(imgStampa, QStringLiteral("Stampa_"));
    auto* pmStampa = new QMenu(imgStampa);
    pmStampa->setObjectName(QStringLiteral("pmStampa"));
    // Disabled, this entry serves as the heading of the menu.
    pmStampa->addAction(QStringLiteral("STAMPA OPERATORI"))->setEnabled(false);
    QAction* ana = pmStampa->addAction(QStringLiteral("- Anagrafica Operatori"));
    ana->setObjectName(QStringLiteral("AnagraficaOperatori1"));
    QAction* cred = pmStampa->addAction(QStringLiteral("- Credenziali UTENTE APP"));
    cred->setObjectName(QStringLiteral("CredenzialiUTENTEAPP1"));
    pmStampa->addAction(QStringLiteral(".."));
    imgStampa->setMenu(pmStampa);
    // The button has no click handler of its own; pressing it opens the menu at once.
    imgStampa->setPopupMode(QToolButton::InstantPopup);
    Image7 = new QPushButton(QStringLiteral("Excel"), this);
    Image7->setObjectName(QStringLiteral("Image7"));
    Image7->setToolTip(QStringLiteral("Esporta Anagrafica Operatori"));
    hoverPicture(Image7, QStringLiteral("EXC_"));
    Image8 = new QPushButton(QStringLiteral("Aggiorna le IMMAGINI"), this);
    Image8->setObjectName(QStringLiteral("Image8"));
    lbNDI_Op = new QLabel(QStringLiteral("..."), this);
    lbNDI_Op->setObjectName(QStringLiteral("lbNDI_Op"));
    tools->addWidget(cbtuttiOp);
    tools->addWidget(cbTutteAz);
    tools->addWidget(imgStampa);
    tools->addWidget(Image7);
    tools->addWidget(Image8);
    tools->addWidget(lbNDI_Op, 1);
    left->addLayout(tools);
    lay->addLayout(left, 3);

    auto* side = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("OPERATORE"), this);
    auto* form = new QFormLayout(box);
    eCognome = readOnlyOperatoriTab(box, "eCognomeOpe");
    eNomeOpe = readOnlyOperatoriTab(box, "eNomeOpe");
    eQualifica = readOnlyOperatoriTab(box, "eQualificaOpe");
    eRetrib = readOnlyOperatoriTab(box, "eRetribOpe");
    eCosto = readOnlyOperatoriTab(box, "eCostoOpe");
    eAzienda = readOnlyOperatoriTab(box, "eAziendaOpe");
    ePrezzo = readOnlyOperatoriTab(box, "ePrezzoOpe");
    form->addRow(QStringLiteral("COGNOME"), eCognome);
    form->addRow(QStringLiteral("NOME"), eNomeOpe);
    form->addRow(QStringLiteral("QUALIFICA"), eQualifica);
    form->addRow(QStringLiteral("RETRIB."), eRetrib);
    form->addRow(QStringLiteral("COSTO"), eCosto);
    form->addRow(QStringLiteral("AZIENDA"), eAzienda);
    form->addRow(QStringLiteral("PREZZO"), ePrezzo);
    side->addWidget(box);
    auto* app = new QGroupBox(QStringLiteral("UTENTE APP"), this);
    auto* appForm = new QFormLayout(app);
    eNomeBreveApp = readOnlyOperatoriTab(app, "eNomeBreveApp");
    eDelega = readOnlyOperatoriTab(app, "eDelegaApp");
    eUsername = readOnlyOperatoriTab(app, "eUsernameApp");
    ePassword = readOnlyOperatoriTab(app, "ePasswordApp");
    ePassword->setEchoMode(QLineEdit::Password);
    eScadenza = readOnlyOperatoriTab(app, "eScadenzaApp");
    appForm->addRow(QStringLiteral("NOME BREVE APP"), eNomeBreveApp);
    appForm->addRow(QStringLiteral("DELEGA TIMBRO"), eDelega);
    appForm->addRow(QStringLiteral("USERNAME APP"), eUsername);
    appForm->addRow(QStringLiteral("PASSWORD APP"), ePassword);
    appForm->addRow(QStringLiteral("SCADENZA"), eScadenza);
    side->addWidget(app);
    imgOperatore = new QLabel(this);
    imgOperatore->setObjectName(QStringLiteral("imgOperatore"));
    imgOperatore->setFixedSize(140, 140);
    // The picture is stretched to the fixed square of 140 by 140, so photos of another shape do
    // not change the layout.
    imgOperatore->setScaledContents(true);
    imgOperatore->setFrameShape(QFrame::Box);
    lbOP = new QLabel(QStringLiteral("TUTTI"), this);
    lbOP->setObjectName(QStringLiteral("lbOP"));
    lbAZ = new QLabel(QStringLiteral("TUTTE"), this);
    lbAZ->setObjectName(QStringLiteral("lbAZ"));
    auto* pic = new QHBoxLayout;
    pic->addWidget(imgOperatore);
    auto* labels = new QVBoxLayout;
    labels->addWidget(lbOP);
    labels->addWidget(lbAZ);
    labels->addStretch();
    pic->addLayout(labels);
    side->addLayout(pic);
    reAlertOpe = new QTextEdit(this);
    reAlertOpe->setObjectName(QStringLiteral("reAlertOpe"));
    reAlertOpe->setReadOnly(true);
    // The lines from riepilogoOperatori() are set out with tab characters, and this distance
    // places their columns.
    reAlertOpe->setTabStopDistance(40);
    side->addWidget(reAlertOpe, 1);
    // The operator's card scrolls on a low screen instead of making the tab
    // taller than the window that holds it.
    auto* sideHost = new QWidget(this);
    sideHost->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);
    auto* sideScroll = new QScrollArea(this);
    sideScroll->setObjectName(QStringLiteral("scrollSchedaOperatore"));
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setWidget(sideHost);
    // The horizontal scroll bar is off, so a narrower area would cut the card. The width is
    // therefore the card's minimum plus the vertical scroll bar, and it is measured after the card
    // has its contents.
    sideScroll->setMinimumWidth(sideHost->minimumSizeHint().width() +
                                sideScroll->verticalScrollBar()->sizeHint().width());
    lay->addWidget(sideScroll, 1);

    // activated comes from a choice by the user and not from a change made in code. So filling the
    // boxes in prepare() and resetting them in resetFiltro() does not start the filter at each
    // step.
    for (QComboBox* cb : {cbFilterByAziendaOPE, cbStabilimento, cbTipoOPE})
        connect(cb, qOverload<int>(&QComboBox::activated), this, &OperatoriTab::filtraOperatori);
    // clicked fires once, for the button pressed, and not for setChecked(). With toggled a change
    // would filter twice, once for the button going off and once for the one going on.
    for (QRadioButton* rb : {rbTutteOPE, rbAttiveOPE, rbNONAttiveOPE})
        connect(rb, &QRadioButton::clicked, this, &OperatoriTab::filtraOperatori);
    connect(reg->btReset, &QToolButton::clicked, this, &OperatoriTab::resetFiltro);
    connect(reg, &RegistryTab::currentRecordChanged, this, &OperatoriTab::UpdateImgOperatore);
    connect(reg->dbg, &QTableView::doubleClicked, this, [this] { DoRiepilogoOPE(); });
    connect(ana, &QAction::triggered, this, [this] { EsportaStampaAnaOpe(QStringLiteral("STAMPA")); });
    connect(cred, &QAction::triggered, this, &OperatoriTab::CredenzialiUTENTEAPP);
    connect(Image7, &QPushButton::clicked, this, [this] { EsportaStampaAnaOpe(QStringLiteral("EXCEL")); });
    // The card is refreshed after the update, so that the photo shown is loaded again for the
    // current row.
    connect(Image8, &QPushButton::clicked, this, [this] {
        aggiornaImgLocaliDaStorage(lbNDI_Op, reg->currentValue(QStringLiteral("ID")).toLongLong(),
                                   QStringLiteral("OPERATORI"), QStringLiteral("IMG1"), imgOperatore);
        UpdateImgOperatore();
    });
    // The two check boxes determine what lbOP and lbAZ say, and UpdateImgOperatore() writes those
    // labels.
    connect(cbtuttiOp, &QCheckBox::clicked, this, &OperatoriTab::UpdateImgOperatore);
    connect(cbTutteAz, &QCheckBox::clicked, this, &OperatoriTab::UpdateImgOperatore);
}

// The tab becomes the parent and so deletes the widget with itself. It is placed below the row of
// tools, at the end of the left column.
void OperatoriTab::addUnderGrid(QWidget* w) {
    w->setParent(this);
    m_gridColumn->addWidget(w);
}

// May be called more than once: the boxes are emptied before they are filled, so entries do not
// double. Each starts with a blank item of value 0, which the filter reads as no restriction and
// which becomes the current one.
void OperatoriTab::prepare() {
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    cbFilterByAziendaOPE->clear();
    cbStabilimento->clear();
    cbFilterByAziendaOPE->addItem(QString(), 0);
    cbStabilimento->addItem(QString(), 0);
    // An error is told and the method goes on; the boxes then keep what they had received, at
    // least the blank item. If the companies fail, the plants are not read.
    try {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"), acc);
        while (q.next())
            cbFilterByAziendaOPE->addItem(q.value(1).toString(), q.value(0));
        QSqlQuery l = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"),
            acc);
        while (l.next())
            cbStabilimento->addItem(l.value(1).toString(), l.value(0));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // The list is loaded when it is not open yet; a later call leaves the rows already loaded as
    // they are.
    if (!reg->query().isOpen())
        reg->refresh();
    UpdateImgOperatore();
    DoRiepilogoOPE();
}

// With neither of the two narrower buttons checked the answer is Tutti, so the third button needs
// no test.
OperatoriScope::Stato OperatoriTab::stato() const {
    return rbAttiveOPE->isChecked()      ? OperatoriScope::Attivi
           : rbNONAttiveOPE->isChecked() ? OperatoriScope::NonAttivi
                                         : OperatoriScope::Tutti;
}

void OperatoriTab::filtraOperatori() {
    reg->applyFilter();
    DoRiepilogoOPE();
}

// The controls go back first, because the list's extra filter reads them as soon as it is applied.
// Setting them in code does not trigger filtraOperatori(), so the list and the summary are
// refreshed here explicitly.
void OperatoriTab::resetFiltro() {
    cbFilterByAziendaOPE->setCurrentIndex(0);
    cbStabilimento->setCurrentIndex(0);
    cbTipoOPE->setCurrentIndex(0);
    rbTutteOPE->setChecked(true);
    reg->resetFilter();
    DoRiepilogoOPE();
}

// Fixes the filters, account and day at one moment, so the query and the file name of an export
// work from the same date.
OperatoriScope OperatoriTab::scope() const {
    OperatoriScope s;
    s.account = accountUtente();
    s.today = Clock::today();
    s.stato = stato();
    s.azienda = cbFilterByAziendaOPE->currentData().toLongLong();
    s.stabilimento = cbStabilimento->currentData().toLongLong();
    s.tipo = cbTipoOPE->currentText();
    // -1 stands for "one operator wanted, none current" and matches nothing in anaOpeStatement().
    // Leaving the default would print the whole selection instead.
    if (!cbtuttiOp->isChecked())
        s.operatore = reg->currentRow() >= 0 ? reg->currentValue(QStringLiteral("ID")).toLongLong() : -1;
    return s;
}

// Fills the card from the list's current record without a query for the texts. It runs on a change
// of record, and also after prepare(), an update of the pictures and a click on either check box.
void OperatoriTab::UpdateImgOperatore() {
    const auto v = [this](const char* field) { return gridvalues::text(reg->currentValue(latin1(field))).trimmed(); };
    eCognome->setText(v("COGNOME"));
    eNomeOpe->setText(v("NOME"));
    eQualifica->setText(v("TIPO_OPERATORE"));
    eRetrib->setText(amount(reg->currentValue(QStringLiteral("RETRIBUZIONE_ORA"))));
    eCosto->setText(amount(reg->currentValue(QStringLiteral("COSTO_ORA"))));
    eAzienda->setText(v("NOME_AZ"));
    ePrezzo->setText(amount(reg->currentValue(QStringLiteral("PREZZO_ORA"))));
    eNomeBreveApp->setText(v("NOME_BREVE"));
    eDelega->setText(v("DELEGA_TIMBRO"));
    eUsername->setText(v("USERNAME"));
    // Masked, and only a sign that one is stored.
    ePassword->setText(v("PASSWD").isEmpty() ? QString() : QStringLiteral("********"));
    eScadenza->setText(dateText(reg->currentValue(QStringLiteral("DATA_SOSPENSIONE_APP"))));
    // Cleared first, so that without a current row the previous operator's photo does not remain.
    imgOperatore->clear();
    if (reg->currentRow() >= 0)
        loadImgLOCAL(imgOperatore, QStringLiteral("OPERATORI"), reg->currentValue(QStringLiteral("AZIENDA")).toLongLong(),
                     reg->currentValue(QStringLiteral("ID")).toLongLong(),
                     reg->currentValue(QStringLiteral("FORMATO_FILE")), QStringLiteral("IMG1"));
    // The labels show what the check boxes say: the general word while checked, otherwise the name
    // from the current row in capitals.
    lbOP->setText(cbtuttiOp->isChecked() ? QStringLiteral("TUTTI") : v("NOME").toUpper());
    lbAZ->setText(cbTutteAz->isChecked() ? QStringLiteral("TUTTE") : v("NOME_AZ").toUpper());
}

// The summary follows status and company; plant and type do not enter it, so its total can be
// higher than the number of rows in the list. The box is emptied first, so after an error no old
// figures are left standing.
void OperatoriTab::DoRiepilogoOPE() {
    reAlertOpe->clear();
    SummaryScope s;
    s.account = accountUtente();
    s.today = Clock::today();
    s.stato = stato();
    s.azienda = cbFilterByAziendaOPE->currentData().toLongLong();
    try {
        reAlertOpe->setPlainText(riepilogoOperatori(s));
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// "STAMPA" prints and any other mode exports. Both work from the same scope(), taken once at the
// start.
void OperatoriTab::EsportaStampaAnaOpe(const QString& mode) {
    const OperatoriScope s = scope();
    if (mode == QLatin1String("STAMPA")) {
        lbNDI_Op->setText(printOperatori(s, this) ? QStringLiteral("...") : QStringLiteral("Nessun record Trovato."));
        return;
    }
    // During the export the label counts the rows, such as "3/120", and goes back to points
    // whatever the outcome. The result is not needed here, since exportOperatori() itself tells of
    // an empty selection or a database error.
    exportOperatori(s, [this](int n, int count) { lbNDI_Op->setText(QStringLiteral("%1/%2").arg(n).arg(count)); });
    lbNDI_Op->setText(QStringLiteral("..."));
}

// Works on the current row whatever the check boxes say. Without an id the value reads as 0, which
// printCredenziali() answers with the "no record" message.
void OperatoriTab::CredenzialiUTENTEAPP() {
    const bool printed = printCredenziali(reg->currentValue(QStringLiteral("ID")).toLongLong(), this);
    lbNDI_Op->setText(printed ? QStringLiteral("...") : QStringLiteral("Nessun record Trovato."));
}

} // namespace orv::registries
