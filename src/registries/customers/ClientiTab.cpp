/*
 * Builds the customers and suppliers list with its printing, importing and deleting, and adds
 * price-list menus to the companies tab. A ListDef describes the query, columns, editor and delete
 * action, and a grid rule registered under the same grid name colours the cells. The tab wraps
 * both in a RegistryTab and feeds it the ANNO parameter, which must be set before each read
 * because the turnover figures depend on it. Price lists, imports and conversions between party
 * and company are opened through AreaRegistry with an OpenRequest, and the list is usually read
 * again afterwards.
 */
#include "registries/customers/ClientiTab.h"
#include "toolkit/AreaRegistry.h"
#include "base/Latin1.h"
#include "toolkit/editors/Periods.h"

#include "registries/browser/AnagraficheTabs.h"
#include "registries/customers/CliFor.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "reports/RowSource.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::registries {

namespace {

// Null and blank values both come out as an empty string, and padding is cut, so the cell rules
// can compare codes such as "CLI" exactly.
QString textOfClientiTab(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Shorthand for columns that show a field of the row. The "Azi" column is written out in full
// instead, because it has no field of its own.
ListColumn colClientiTab(const char* field, const QString& title, int width, ColumnFormat format = ColumnFormat::Text) {
    return ListColumn{latin1(field), title, width, format, 2};
}

// A disabled action cannot be triggered, so it serves as a caption inside the menu and needs no
// connection.
QAction* headingClientiTab(QMenu* m, const QString& text) {
    QAction* a = m->addAction(text);
    a->setEnabled(false);
    return a;
}

// With a menu, a press opens it at once and the work hangs on its actions. With a null menu the
// button stays a plain one, and the caller has to connect its clicked signal.
QToolButton* menuButton(QWidget* parent, const char* name, const QString& text, const QString& hint, QMenu* menu) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    if (menu) {
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
    }
    return b;
}

// An empty codice is what the entries for all customers pass; the entries for the selected one
// pass the CODICE of the current row. The tipo is "VERIFICA" for the plain lists and
// "INTESTAZIONE" for the one with a heading.
int openListino(QWidget* owner, const QString& codice, const QString& tipo) {
    OpenRequest r;
    r.owner = owner;
    r.args.insert(QStringLiteral("codice"), codice);
    r.args.insert(QStringLiteral("tipo"), tipo);
    return AreaRegistry::current().open(QString::fromLatin1(openers::kPrintListino), r);
}

} // namespace

// The range is taken from the clock at each call, so the choice moves on with the new year without
// a change here.
QStringList fatturatoYears() {
    constexpr int kTurnoverYearsBack = 5, kTurnoverYearsAhead = 0;
    return yearList(Clock::today(), kTurnoverYearsBack, kTurnoverYearsAhead);
}

// The query definition is looked up by name, so registerCliForListQueries must have run before
// this is called.
ListDef cliForList() {
    ListDef d;
    d.query = DBData::instance().definition(QStringLiteral("SQLCliForTab"));
    // FATTURATO_TOT, FATTURATO_ANNO and SALDO are not columns of the SELECT but computed fields of
    // the query, and their names must match those listed there. The titles matter too: cliForRule
    // recognises "Azi", "Tipo" and "SALDO" by title, so renaming one here silently drops its look.
    d.columns = {colClientiTab("DENOMINAZIONE", QStringLiteral("Descrizione"), 230),
                 colClientiTab("NOME_BREVE", QStringLiteral("Nome Breve"), 100),
                 ListColumn{QString(), QStringLiteral("Azi"), 30, ColumnFormat::Icon},
                 colClientiTab("TIPO", QStringLiteral("Tipo"), 60),
                 colClientiTab("FATTURATO_TOT", QStringLiteral("Fatturato TOT"), 90, ColumnFormat::Decimal),
                 colClientiTab("FATTURATO_ANNO", QStringLiteral("Fatturato Anno"), 90, ColumnFormat::Decimal),
                 colClientiTab("SALDO", QStringLiteral("SALDO"), 80, ColumnFormat::Decimal),
                 colClientiTab("LOCALITA", QStringLiteral("Località"), 110),
                 colClientiTab("PROVINCIA", QStringLiteral("Prov"), 40),
                 colClientiTab("REFERENTE", QStringLiteral("Referente"), 100),
                 colClientiTab("TELEFONO", QStringLiteral("Telefono"), 90)};
    // This name ties the list to the rule added in registerCliForLooks, so both must use the same
    // constant.
    d.gridName = latin1(kGridCliFor);
    d.table = QStringLiteral("ANACLIFOR");
    d.filterFields = {QStringLiteral("DENOMINAZIONE")};
    d.title = QStringLiteral("Clienti - Fornitori");
    d.csvName = QStringLiteral("Tutti_Cli_For");
    d.editor = [](const OpenRequest& r) {
        // A new party has no record to check yet, so only requests on an existing one go through
        // checkModificabile. A refusal is reported as Rejected, the same result as a cancelled
        // dialog.
        if (r.mode != OpenMode::Insert && !checkModificabile(r.record))
            return int(QDialog::Rejected);
        OpenRequest req = r;
        // A request to browse is turned into an edit, so the party's editor is never opened from
        // this list in browse mode. The change is made on a copy because the request arrives as
        // const.
        if (req.mode == OpenMode::Browse)
            req.mode = OpenMode::Edit;
        return AreaRegistry::current().open(QString::fromLatin1(kCliForOpener), req);
    };
    d.deleteAction = &deleteCliFor;
    return d;
}

// The rule works cell by cell: it sets a white font first, then lets the branch for the column's
// title override it.
GridRule cliForRule() {
    GridRule rule;
    rule.cell = [](const GridCell& c, CellLook& look) {
        look.font = QColor(Qt::white);
        if (c.title == QLatin1String("Azi")) {
            look.iconOnly = true;
            // HA_AZIENDA is "AZI" when a company of the same account has the party's CODICE, and
            // "NO AZI" otherwise. The comparison is on the whole text, so "NO AZI" does not match.
            look.icon = textOfClientiTab(c.row(QStringLiteral("HA_AZIENDA"))) == QLatin1String("AZI") ? 16 : -1;
        } else if (c.title == QLatin1String("Tipo")) {
            const QString t = textOfClientiTab(c.row(QStringLiteral("TIPO")));
            // The three single kinds have their own colour. Everything else, such as "CLI-FOR",
            // "DIV", "PRI" or an empty kind, falls through to cyan.
            look.font = t == QLatin1String("CLI")   ? QColor(Qt::green)
                        : t == QLatin1String("FOR") ? QColor(Qt::red)
                        : t == QLatin1String("TER") ? QColor(Qt::yellow)
                                                    : QColor(Qt::cyan);
        } else if (c.title == QLatin1String("SALDO")) {
            bool ok = false;
            const Decimal s = Decimal::fromString(textOfClientiTab(c.row(QStringLiteral("SALDO"))), &ok);
            // The parse result is tested first, so a balance that cannot be read as a number
            // counts as settled and shows green. A balance of 0 is green as well, while 150.00 and
            // -20.00 are both red: the sign makes no difference.
            look.font = !ok || s == Decimal() ? QColor(Qt::green) : QColor(Qt::red);
        }
    };
    return rule;
}

void registerCliForLooks(AreaRegistry& areas) { areas.addGridRule(latin1(kGridCliFor), cliForRule()); }

// Returns true only once the party has been deleted. A refused check, existing documents, a "no"
// from the user and a database error all give false.
bool deleteCliFor(const QSqlRecord& row) {
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (!checkModificabile(id))
        return false;
    try {
        // A single document in DOCUMENTI_GEST that names the party in CLI_FOR is enough to stop
        // the deletion. This comes before the question, so the user is not asked to confirm
        // something that would then be refused.
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DOCUMENTI_GEST"),
                                Where().eq(QStringLiteral("CLI_FOR"), id)) > Decimal()) {
            Prompter::instance().message(QStringLiteral("ID movimentato.\r\nEliminazione Impossibile."),
                                         Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(QStringLiteral("VUOI CANCELLARE \r\nIl Cliente Fornitore ") +
                      row.value(QStringLiteral("DENOMINAZIONE")).toString() + QStringLiteral("?")))
            return false;
        const QString codice = row.value(QStringLiteral("CODICE")).toString();
        // The party and its price lines go together.
        runInUnit([&] {
            // A party without a code has no price lines that can be told apart by it. Without this
            // test an empty COD_AZI_CLI would be the condition, and the delete could take lines
            // that are not this party's. The trim serves the test only; the delete matches the
            // code as stored.
            if (!codice.trimmed().isEmpty())
                deleteWhere(QStringLiteral("LISTINI_LAVO_CLI"), Where().eq(QStringLiteral("COD_AZI_CLI"), codice));
            deleteKeyed(QStringLiteral("ANACLIFOR"), id);
        });
        return true;
    } catch (const DbError& e) {
        // Errors from the count and from the deletes both end here, so the caller sees a plain
        // false and no exception of type DbError.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Reads all parties into memory and gives them to the report as its rows, so the report does not
// run a query of its own for them. The result is false when there is nothing to print or the
// database fails, otherwise whatever print returns.
bool stampaAnagraficaCliFor(QWidget* owner) {
    try {
        std::unique_ptr<NamedQuery> q = DBData::instance().create(QStringLiteral("SQLCliForStampa"));
        q->open();
        // All rows are fetched up front because the emptiness test and the copying loop below both
        // rely on the count.
        q->fetchAll();
        if (q->count() == 0) {
            showMessage(QStringLiteral("Nessun Record Trovato"));
            return false;
        }
        QStringList fields;
        // The field names come from the first row, which exists because an empty result has
        // already returned. They cover all ANACLIFOR columns plus NOME_PAG, so a column added to
        // the table reaches the report without a change here.
        const QSqlRecord layout = q->record(0);
        for (int i = 0; i < layout.count(); ++i)
            fields << layout.fieldName(i);
        auto rows = std::make_shared<reports::MemoryRows>(fields);
        for (int r = 0; r < q->count(); ++r) {
            // The values are matched to fields by position, so they must be collected in the order
            // of the fields list given to MemoryRows.
            QVariantList values;
            for (const QString& name : fields)
                values << q->value(r, name);
            rows->addRow(values);
        }
        reports::ReportModule& m = reports::MDBReport();
        // The report knows its rows as "SQLCliFor", while the query read above is named
        // "SQLCliForStampa". The two names are separate and should not be unified without changing
        // the report as well.
        m.query(QStringLiteral("SQLCliFor")).setRows(rows);
        reports::Report& rep = m.report(QStringLiteral("ppCliFor"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(QStringLiteral("ClientiFornitori.rtm"));
        return rep.print(owner);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Puts the controls together and connects them, but asks for no read of the list itself; prepare()
// does that. Child widgets and menus are parented to the tab, which deletes them.
ClientiTab::ClientiTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsCliFor"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbTipoCliFor = new QComboBox(this);
    cbTipoCliFor->setObjectName(QStringLiteral("cbTipoCliFor"));
    cbTipoCliFor->addItems({QString(), QStringLiteral("CLI"), QStringLiteral("FOR"), QStringLiteral("CLI-FOR"),
                            QStringLiteral("TER"), QStringLiteral("DIV"), QStringLiteral("PRI")});
    cbFattAnnoCliFor = new QComboBox(this);
    cbFattAnnoCliFor->setObjectName(QStringLiteral("cbFattAnnoCliFor"));
    top->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    top->addWidget(cbTipoCliFor);
    top->addWidget(new QLabel(QStringLiteral("Fatturato Anno"), this));
    top->addWidget(cbFattAnnoCliFor);
    top->addStretch();

    pmStampaCliFor = new QMenu(this);
    pmStampaCliFor->setObjectName(QStringLiteral("pmStampaCliFor"));
    headingClientiTab(pmStampaCliFor, QStringLiteral("STAMPA CLIENTI - FORNITORI"));
    QAction* anagrafica = pmStampaCliFor->addAction(QStringLiteral("- Anagrafica "));
    QAction* tutti = pmStampaCliFor->addAction(QStringLiteral("- Listino di TUTTI i Clienti"));
    QAction* sel = pmStampaCliFor->addAction(QStringLiteral("- Listino Cliente SELEZIONATO"));
    QAction* selInt = pmStampaCliFor->addAction(QStringLiteral("- Listino Cliente SELEZIONATO (con INTESTAZIONE)"));
    imgStampaCliFor = menuButton(this, "imgStampaCliFor", QStringLiteral("Stampa"), QStringLiteral("STAMPA"), pmStampaCliFor);
    hoverPicture(imgStampaCliFor, QStringLiteral("Stampa_"));

    pmImportaCliFor = new QMenu(this);
    pmImportaCliFor->setObjectName(QStringLiteral("pmImportaCliFor"));
    headingClientiTab(pmImportaCliFor, QStringLiteral("IMPORTAZIONE CLIENTI E FORNITORI"));
    QAction* cloud = pmImportaCliFor->addAction(QStringLiteral("- FATTURE IN CLOUD"));
    QAction* web = pmImportaCliFor->addAction(QStringLiteral("- FATTURE WEB"));
    headingClientiTab(pmImportaCliFor, QStringLiteral("..."));
    headingClientiTab(pmImportaCliFor, QStringLiteral("_______ ULTIMA IMPORTAZIONE_______"));
    QAction* undo = pmImportaCliFor->addAction(QStringLiteral("- ANNULLA Ultima Importazione"));
    QAction* fIns = pmImportaCliFor->addAction(QStringLiteral("- Apri File Cli For IMPORTATI"));
    QAction* fErr = pmImportaCliFor->addAction(QStringLiteral("- Apri File Cli For con PI o CF ERRATI"));
    QAction* fEx = pmImportaCliFor->addAction(QStringLiteral("- Apri File Cli For GIA' ESISTENTI"));
    imgImportaCliFor = menuButton(this, "imgImportaCliFor", QStringLiteral("Importa"),
                                  QStringLiteral("IMPORTA DOCUMENTO PASSIVO"), pmImportaCliFor);
    hoverPicture(imgImportaCliFor, QStringLiteral("117_"));
    Image11 = menuButton(this, "Image11", QStringLiteral("Crea Azienda"), QStringLiteral("CREA AZIENDA DA CLIENTE"), nullptr);
    // Besides showing text in the tab, this line is handed to the import as its progress object,
    // so it has to exist as long as an import can run.
    lbInfo = new StatusLine(QStringLiteral("...."), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    top->addWidget(lbInfo);
    top->addWidget(Image11);
    top->addWidget(imgImportaCliFor);
    top->addWidget(imgStampaCliFor);
    lay->addLayout(top);

    reg = new RegistryTab(cliForList(), this);
    reg->eFiltro->setObjectName(QStringLiteral("eDescCliFor"));
    reg->setDeleteSwitchesOff(true);
    // The entries of the box are the TIPO codes themselves, so they must stay equal to the stored
    // values. The box is created above because it has to exist by this point.
    reg->addFilterCombo(cbTipoCliFor, QStringLiteral("TIPO"));
    // Gives ANNO a value from the start, so that a read made before prepare() already has a year.
    reg->query().setParam(QStringLiteral("ANNO"), Clock::today().year());
    lay->addWidget(reg, 1);
    // Documents confirmed elsewhere (an invoice, a billing) change turnover
    // and balance: a list already read reads again, on the same party.
    AreaRegistry::current().whenStored(QString::fromLatin1(kStoredDocuments), this, [this] {
        // A list that has not been read yet needs nothing here, since its first read will pick up
        // the new figures anyway.
        if (!reg->query().isOpen())
            return;
        // The ID is taken before the refresh, while the current row is still the user's. With no
        // current row the value may be invalid, and then there is nothing to find again.
        const QVariant keep = reg->currentValue(QStringLiteral("ID"));
        reg->refresh();
        if (keep.isValid())
            reg->locateId(keep);
    });

    // activated is emitted for a choice by the user and not for changes made in code, so refilling
    // the box in prepare() does not start another read through setYear.
    connect(cbFattAnnoCliFor, qOverload<int>(&QComboBox::activated), this, [this] {
        // toInt gives 0 for text that is not a number, so an empty entry leaves the year
        // unchanged.
        const int y = cbFattAnnoCliFor->currentText().toInt();
        if (y > 0)
            setYear(y);
    });
    // The code is read when an action is triggered, not now, so it belongs to the row selected at
    // that moment.
    const auto codice = [this] { return reg->currentValue(QStringLiteral("CODICE")).toString(); };
    connect(anagrafica, &QAction::triggered, this, [this] { stampaAnagraficaCliFor(this); });
    connect(tutti, &QAction::triggered, this, [this] { openListino(this, QString(), QStringLiteral("VERIFICA")); });
    connect(sel, &QAction::triggered, this, [this, codice] {
        if (reg->currentRow() >= 0)
            openListino(this, codice(), QStringLiteral("VERIFICA"));
    });
    connect(selInt, &QAction::triggered, this, [this, codice] {
        if (reg->currentRow() >= 0)
            openListino(this, codice(), QStringLiteral("INTESTAZIONE"));
    });
    // Shared by all import entries: azione says what to do, and file is filled only for "APRI".
    // The lambda is copied into each connection, so it outlives the constructor.
    auto importa = [this](const QString& azione, const QString& file = {}) {
        OpenRequest r;
        r.owner = this;
        r.args.insert(QStringLiteral("azione"), azione);
        r.args.insert(QStringLiteral("file"), file);
        // The pointer is stored as a QObject*, so the receiver must ask the variant for that type
        // and not for StatusLine.
        r.args.insert(QStringLiteral("progress"), QVariant::fromValue<QObject*>(lbInfo));
        // The list is disabled for the duration of the call, which keeps the user from editing or
        // deleting parties in it meanwhile.
        reg->setEnabled(false);
        AreaRegistry::current().open(QString::fromLatin1(openers::kImportaCliFor), r);
        reg->setEnabled(true);
        // "APRI" only opens a file of an earlier import and leaves the parties alone. The two
        // imports and "ANNULLA" can change them, so those read the list again.
        if (azione != QLatin1String("APRI"))
            reg->refresh();
    };
    connect(cloud, &QAction::triggered, this, [importa] { importa(QStringLiteral("FATTURE IN CLOUD")); });
    connect(web, &QAction::triggered, this, [importa] { importa(QStringLiteral("FATTURE WEB")); });
    connect(undo, &QAction::triggered, this, [importa] { importa(QStringLiteral("ANNULLA")); });
    connect(fIns, &QAction::triggered, this, [importa] { importa(QStringLiteral("APRI"), QStringLiteral("iInseriti.csv")); });
    connect(fErr, &QAction::triggered, this, [importa] { importa(QStringLiteral("APRI"), QStringLiteral("iPivaErrata.csv")); });
    connect(fEx, &QAction::triggered, this,
            [importa] { importa(QStringLiteral("APRI"), QStringLiteral("iGiaEsistenti.csv")); });
    connect(Image11, &QToolButton::clicked, this, &ClientiTab::creaAzienda);
}

// Brings the tab back to the current year and reads the list. A year chosen earlier is not kept:
// the box and ANNO are both reset, and must be reset together so that the figures match the year
// shown.
void ClientiTab::prepare() {
    // Emptied first, because addYearItems would otherwise add the years to those of the previous
    // call.
    cbFattAnnoCliFor->clear();
    addYearItems(cbFattAnnoCliFor, fatturatoYears(), Clock::today());
    showClockYear(cbFattAnnoCliFor, Clock::today());
    reg->query().setParam(QStringLiteral("ANNO"), Clock::today().year());
    reg->refresh();
}

// Choosing 2023 sets ANNO to 2023 and reads the list again, which changes FATTURATO_ANNO; the
// total turnover covers all years regardless.
void ClientiTab::setYear(int year) {
    reg->query().setParam(QStringLiteral("ANNO"), year);
    // Must be read before the close below, which takes the current row away.
    const QVariant keep = reg->currentValue(QStringLiteral("ID"));
    // Closing makes the refresh open the query afresh, so the figures are computed with the new
    // ANNO.
    reg->query().close();
    reg->refresh();
    if (keep.isValid())
        reg->locateId(keep);
}

// Passes the ID of the selected party as the record to start from, and does nothing without a
// selection.
void ClientiTab::creaAzienda() {
    if (reg->currentRow() < 0)
        return;
    OpenRequest r;
    r.owner = this;
    r.record = reg->currentValue(QStringLiteral("ID")).toLongLong();
    AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCompanyFromCustomer), r);
    // Read again whatever the outcome, because a new company with the party's CODICE changes
    // HA_AZIENDA and with it the "Azi" icon.
    reg->refresh();
}

// ---- Companies tab: price-list copies, prints and the customer of a company -------------

void addCompanyPriceListMenus(CompaniesTab* tab) {
    // The menus and buttons are children of the given tab, and the tab is also the context of
    // every connection. The lambdas below can therefore hold the bare pointer: the connections end
    // when the tab is destroyed.
    auto* pm = new QMenu(tab);
    pm->setObjectName(QStringLiteral("pmDuplicaListino"));
    headingClientiTab(pm, QStringLiteral("COPIA IL LISTINO DI QUESTA AZIENDA A...."));
    QAction* singola = pm->addAction(QStringLiteral("- Una SINGOLA Azienda"));
    QAction* tutte = pm->addAction(QStringLiteral("- TUTTE le Aziende"));
    QAction* senza = pm->addAction(QStringLiteral("- Solo alle Aziende che NON HANNO UN LISTINO"));
    headingClientiTab(pm, QStringLiteral("MODIFICA IL PREZZO DI UNA SINGOLA LAVORAZIONE A...."));
    // Same text as the entry in the first group, but under the second heading and with a different
    // action: this one sends "PREZZO", the other "TUTTE".
    QAction* prezzo = pm->addAction(QStringLiteral("- TUTTE le Aziende"));
    QAction* annulla = pm->addAction(QStringLiteral("- ANNULLA COPIA LISTINO"));
    auto* img = menuButton(tab, "imgDuplicaListino", QStringLiteral("Listino"), QStringLiteral("DUPLICA LISTINO"), pm);

    auto* pmStampa = new QMenu(tab);
    pmStampa->setObjectName(QStringLiteral("pmStampaAzi"));
    QAction* tutti = pmStampa->addAction(QStringLiteral("- Listino di TUTTI i Clienti"));
    QAction* sel = pmStampa->addAction(QStringLiteral("- Listino Cliente SELEZIONATO"));
    QAction* selInt = pmStampa->addAction(QStringLiteral("- Listino Cliente SELEZIONATO (con INTESTAZIONE)"));
    auto* stampa = menuButton(tab, "imgStampaAzi", QStringLiteral("Stampa Listino"), QStringLiteral("STAMPA"), pmStampa);
    hoverPicture(stampa, QStringLiteral("Stampa_"));
    auto* cliente = menuButton(tab, "imgCreaCliente", QStringLiteral("Crea Cliente"),
                               QStringLiteral("CREA CLIENTE DA AZIENDA"), nullptr);
    tab->reg->toolbar()->addWidget(img);
    tab->reg->toolbar()->addWidget(stampa);
    tab->reg->toolbar()->addWidget(cliente);

    // All five entries go through here and differ only in azione. Each needs a selected company,
    // since its CODICE is what the request carries.
    auto copy = [tab](const QString& azione) {
        if (tab->reg->currentRow() < 0)
            return;
        OpenRequest r;
        r.owner = tab;
        r.args.insert(QStringLiteral("azione"), azione);
        r.args.insert(QStringLiteral("codice"), tab->reg->currentValue(QStringLiteral("CODICE")));
        // Only "SINGOLA" sends the short name; the other four actions send NOME.
        r.args.insert(QStringLiteral("nome"), azione == QLatin1String("SINGOLA")
                                                 ? tab->reg->currentValue(QStringLiteral("NOME_BREVE"))
                                                 : tab->reg->currentValue(QStringLiteral("NOME")));
        // Clears the text left by an earlier action before the new one starts.
        tab->lbNDI->setText(QStringLiteral("..."));
        AreaRegistry::current().open(QString::fromLatin1(openers::kCopiaListino), r);
        tab->reg->refresh();
    };
    QObject::connect(singola, &QAction::triggered, tab, [copy] { copy(QStringLiteral("SINGOLA")); });
    QObject::connect(tutte, &QAction::triggered, tab, [copy] { copy(QStringLiteral("TUTTE")); });
    QObject::connect(senza, &QAction::triggered, tab, [copy] { copy(QStringLiteral("NO LISTINO")); });
    QObject::connect(prezzo, &QAction::triggered, tab, [copy] { copy(QStringLiteral("PREZZO")); });
    QObject::connect(annulla, &QAction::triggered, tab, [copy] { copy(QStringLiteral("ANNULLA")); });
    const auto codice = [tab] { return tab->reg->currentValue(QStringLiteral("CODICE")).toString(); };
    // The only print here that needs no selected row, because it passes an empty code.
    QObject::connect(tutti, &QAction::triggered, tab, [tab] { openListino(tab, QString(), QStringLiteral("VERIFICA")); });
    QObject::connect(sel, &QAction::triggered, tab, [tab, codice] {
        if (tab->reg->currentRow() >= 0)
            openListino(tab, codice(), QStringLiteral("VERIFICA"));
    });
    QObject::connect(selInt, &QAction::triggered, tab, [tab, codice] {
        if (tab->reg->currentRow() >= 0)
            openListino(tab, codice(), QStringLiteral("INTESTAZIONE"));
    });
    // The counterpart of ClientiTab::creaAzienda: here the record is the ID of a company, and a
    // customer is to be made from it.
    QObject::connect(cliente, &QToolButton::clicked, tab, [tab] {
        if (tab->reg->currentRow() < 0)
            return;
        OpenRequest r;
        r.owner = tab;
        r.record = tab->reg->currentValue(QStringLiteral("ID")).toLongLong();
        AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), r);
        tab->reg->refresh();
    });
}

} // namespace orv::registries
