/*
 * Shows the harvest deliveries as a filtered list with totals, details, place summary and attached
 * file of the current line, and runs its print, edit, delete and file actions. The filter widgets
 * hold the state: filter() reads them, FiltraRaccolta turns them into a statement, reloads the
 * list and redraws what depends on it, and successful changes to the data end there too. Actions
 * on a line read its fields through current(). The constructor only builds and connects widgets,
 * so fillLookups must fill the look-up combos and openRegister must set the dates and build the
 * first list.
 */
#include "harvest/deliveries/HarvestRegisterTab.h"

#include "harvest/window/HarvestPrints.h"
#include "harvest/deliveries/DeliveryLogic.h"
#include "harvest/regulations/RegulationQueries.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OwnGround.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// 0 stands for no choice. It results both from an empty combo (index -1) and from a blank entry,
// whose null data converts to 0.
qint64 registerComboId(const QComboBox* cb) { return cb->currentIndex() < 0 ? 0 : cb->currentData().toLongLong(); }

// The period starts on 1 January of the current year; the 30 days are only a fallback for a date
// that Qt rejects.
QDate registerFirstDay() {
    const QDate d(Clock::today().year(), 1, 1);
    return d.isValid() ? d : Clock::today().addDays(-30);
}

// The statement here is only the starting definition; FiltraRaccolta replaces it with one built
// from the filters.
ListDef harvestRegisterView() {
    ListDef d;
    // The icon column must stay first: it has no field of its own, and the click handler of the
    // constructor recognises it as column 0 to open the document file.
    d.query = harvestRegisterDef();
    d.columns = {{QString(), QStringLiteral("Doc"), 34, ColumnFormat::Icon},
                 {QStringLiteral("NOME_AZ_PROP"), QStringLiteral("Azienda"), 110},
                 {QStringLiteral("NOME_VARIETA"), QStringLiteral("Coltura"), 110},
                 {QStringLiteral("NOME_AZ_DESTIN"), QStringLiteral("Destinatario"), 110},
                 {QStringLiteral("NOME_AZ_ESEG"), QStringLiteral("Ha Raccolto"), 100},
                 {QStringLiteral("TIPO_RACCOLTA"), QStringLiteral("Raccolta"), 80},
                 {QStringLiteral("NOME_AZ_TRASP"), QStringLiteral("Ha Trasportato"), 100},
                 {QStringLiteral("DATA_DOC"), QStringLiteral("Data Doc."), 78, ColumnFormat::Date},
                 {QStringLiteral("NUMERO_DOC"), QStringLiteral("N. Doc"), 70},
                 {QStringLiteral("GRADI_BABO"), QStringLiteral("Babo"), 50, ColumnFormat::Decimal, 2},
                 {QStringLiteral("QLI_CONSEGNATI"), QStringLiteral("Q.li"), 70, ColumnFormat::Quantity},
                 {QStringLiteral("NOME_DISCIPLINARE"), QStringLiteral("Disciplinare"), 160}};
    d.gridName = QStringLiteral("dbgRaccolta");
    d.table = QStringLiteral("RACCOLTA");
    d.title = QStringLiteral("REGISTRO RACCOLTA");
    d.csvName = QStringLiteral("Raccolta");
    return d;
}

} // namespace

// Takes a lookup by field name instead of a record, so the text can be built without a widget or a
// query; deleteDocument passes the values of the current row. A null date gives an empty text
// after its caption.
QString HarvestRegisterTab::askDeleteText(const std::function<QVariant(const QString&)>& value) {
    // Holds only a reference to the caller's function, so it must not outlive this call.
    struct {
        const std::function<QVariant(const QString&)>& f;
        QVariant value(const QString& n) const { return f(n); }
    } r{value};
    return QStringLiteral("Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  ") +
           r.value(QStringLiteral("NUMERO_DOC")).toString() + QStringLiteral("\r\n") + QStringLiteral(" - Data  Doc  ") +
           r.value(QStringLiteral("DATA_DOC")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") +
           QStringLiteral(" - Destinatario ") + r.value(QStringLiteral("NOME_AZ_DESTIN")).toString() +
           QStringLiteral("\r\n") + QStringLiteral("dell'Azienda ") + r.value(QStringLiteral("NOME_AZ_PROP")).toString() +
           QStringLiteral(" ?");
}

HarvestRegisterTab::HarvestRegisterTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsRaccolta"));
    auto* lay = new QVBoxLayout(this);

    ListDef def = harvestRegisterView();
    // Serves both opening modes of the list: Insert starts a new document, any other mode edits
    // the current line. The result is Accepted however the editor was left, because apriRaccolta
    // itself rebuilds the register.
    def.editor = [this](const OpenRequest& r) {
        apriRaccolta(r.mode == OpenMode::Insert);
        return int(QDialog::Accepted);
    };
    // The record handed over is ignored: deleteDocument reads the current line itself, asks and
    // deletes the whole document. Both hooks are set on def before the view is built from it.
    def.deleteAction = [this](const QSqlRecord&) { return deleteDocument(); };
    list = new RegisterView(def, this);
    list->setObjectName(QStringLiteral("dbNavRaccolta"));
    // The list's own filter box is hidden because narrowing is done by the filters below, which
    // change the statement itself.
    list->eFiltro->setVisible(false);
    list->dbg->verticalHeader()->setVisible(false);

    auto* middle = new QHBoxLayout;
    middle->addWidget(list, 4);
    auto* side = new QVBoxLayout;
    reLuoghi = named(new QTextEdit(this), "reLuoghi");
    reLuoghi->setReadOnly(true);
    setOwnGround(reLuoghi, QColor(0x1F, 0x25, 0x2B));
    side->addWidget(reLuoghi, 1);
    gbDocSelezionato = named(new QGroupBox(QStringLiteral("DOCUMENTO SELEZIONATO"), this), "gbDocSelezionato");
    auto* dl = new QGridLayout(gbDocSelezionato);
    // The first of each pair is the register field, the second its caption. The field is kept in
    // m_detail, where mostraTerreniRaccolta uses it both to fetch the value and to choose its
    // format, so a new numeric or text field may need a case there as well.
    const QList<QPair<QString, QString>> fields{{QStringLiteral("RESA_PERC"), QStringLiteral("Resa %")},
                                                {QStringLiteral("RESA_LT"), QStringLiteral("Resa LT")},
                                                {QStringLiteral("UM_CONTENITORI"), QStringLiteral("UM Diversa")},
                                                {QStringLiteral("QTA_CONTENITORI"), QStringLiteral("Qta Diversa")},
                                                {QStringLiteral("NOTE"), QStringLiteral("Note")}};
    int row = 0;
    for (const auto& [field, caption] : fields) {
        auto* e = new QLineEdit(gbDocSelezionato);
        e->setObjectName(QStringLiteral("eDet_") + field);
        e->setReadOnly(true);
        dl->addWidget(new QLabel(caption, gbDocSelezionato), row, 0);
        dl->addWidget(e, row++, 1);
        m_detail << qMakePair(field, e);
    }
    side->addWidget(gbDocSelezionato);
    auto* files = new QGroupBox(QStringLiteral("IMMAGINI DOCUMENTO"), this);
    auto* fl = new QHBoxLayout(files);
    imgCaricaImgDoc = imageButton(files, QStringLiteral("Carica"), QStringLiteral("CARICA IMMAGINE DEL DOCUMENTO"));
    imgCaricaImgDoc->setObjectName(QStringLiteral("imgCaricaImgDocRAC"));
    imgEliminaImgDoc = imageButton(files, QStringLiteral("Elimina"), QStringLiteral("ELIMINA IMMAGINE DOCUMENTO"));
    imgEliminaImgDoc->setObjectName(QStringLiteral("imgEliminaImgDocRAC"));
    hoverPicture(imgCaricaImgDoc, QStringLiteral("117_"));
    hoverPictureFiles(imgEliminaImgDoc, QStringLiteral("Ko.png"), QStringLiteral("Ko.png"));
    imgMostraPdfDoc = imageButton(files, QStringLiteral("Visualizza"), QStringLiteral("VISUALIZZA DOCUMENTO"));
    imgMostraPdfDoc->setObjectName(QStringLiteral("imgMostraPdfDocRAC"));
    hoverPictureFiles(imgMostraPdfDoc, QStringLiteral("img.ico"), QStringLiteral("img.ico"));
    fl->addWidget(imgCaricaImgDoc);
    fl->addWidget(imgEliminaImgDoc);
    fl->addWidget(imgMostraPdfDoc);
    side->addWidget(files);
    middle->addLayout(side, 1);
    lay->addLayout(middle, 1);

    lbRiepRAC = named(new QLabel(this), "lbRiepRAC");
    QFont f = lbRiepRAC->font();
    f.setBold(true);
    lbRiepRAC->setFont(f);
    lay->addWidget(lbRiepRAC);

    // The filters, wrapping on two rows so that 1366 pixels hold them.
    auto* filters = new QGridLayout;
    dtpDaDataRAC = named(new QDateEdit(this), "dtpDaDataRAC");
    dtpADataRAC = named(new QDateEdit(this), "dtpADataRAC");
    for (QDateEdit* d : {dtpDaDataRAC, dtpADataRAC}) {
        // Needed before the connections further down: calendarWidget() returns null while the
        // popup is off, and a click on a day would then go unheard.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbAziendaRAC = named(new QComboBox(this), "cbAziendaRAC");
    cbLuogoRAC = named(new QComboBox(this), "cbLuogoRAC");
    cbTipoColturaRAC = named(new QComboBox(this), "cbTipoColturaRAC");
    cbVarietaRAC = named(new QComboBox(this), "cbVarietaRAC");
    cbDisciplinareRAC = named(new QComboBox(this), "cbDisciplinareRAC");
    cbDestinatarioRAC = named(new QComboBox(this), "cbDestinatarioRAC");
    cbNDocRAC = named(new QComboBox(this), "cbNDocRAC");
    const QList<QPair<QString, QWidget*>> cells{
        {QStringLiteral("Da Data"), dtpDaDataRAC},          {QStringLiteral("A Data"), dtpADataRAC},
        {QStringLiteral("Azienda"), cbAziendaRAC},          {QStringLiteral("Luogo"), cbLuogoRAC},
        {QStringLiteral("Coltura"), cbTipoColturaRAC},      {QStringLiteral("Varietà"), cbVarietaRAC},
        {QStringLiteral("Disciplinare"), cbDisciplinareRAC}, {QStringLiteral("Destinatario"), cbDestinatarioRAC},
        {QStringLiteral("N.Documento"), cbNDocRAC}};
    // Each filter takes one grid column, its caption in row 0 and its widget in row 1.
    for (int i = 0; i < cells.size(); ++i) {
        filters->addWidget(new QLabel(cells[i].first, this), 0, i);
        filters->addWidget(cells[i].second, 1, i);
    }
    imgResetRAC = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetRAC, QStringLiteral("116_"));
    imgResetRAC->setObjectName(QStringLiteral("imgResetRAC"));
    // The nine filters fill columns 0 to 8, so the reset button lands in column 9 and the print
    // button in column 10; both move along when a filter is added to cells.
    filters->addWidget(imgResetRAC, 1, int(cells.size()));
    // The prints of the delivery documents of the period and filters.
    imgStampaRac = imageButton(this, QStringLiteral("Stampe"), QStringLiteral("STAMPA"));
    hoverPicture(imgStampaRac, QStringLiteral("Stampa_"));
    imgStampaRac->setObjectName(QStringLiteral("imgStampaRac"));
    filters->addWidget(imgStampaRac, 1, int(cells.size()) + 1);
    pmStampaRac = new QMenu(this);
    pmStampaRac->setObjectName(QStringLiteral("pmStampaRac"));
    // A disabled entry, serving as the heading of the menu.
    pmStampaRac->addAction(QStringLiteral("STAMPA RIEPILOGO DOCUMENTI RACCOLTA"))->setEnabled(false);
    pmStampaRac->addAction(QStringLiteral("- Documenti"), this, [this] { stampaDocumenti(QStringLiteral("SOLO DOC")); });
    pmStampaRac->addAction(QStringLiteral("- Documenti e NOTE"), this,
                           [this] { stampaDocumenti(QStringLiteral("CON NOTE")); });
    pmStampaRac->addAction(QStringLiteral("- Documenti e Tipo Uve"), this,
                           [this] { stampaDocumenti(QStringLiteral("CON DISCIPLINARE")); });
    // popup returns at once and the chosen action runs later. The offset opens the menu 180 pixels
    // left of and 50 above the cursor.
    connect(imgStampaRac, &QToolButton::clicked, this, [this] { pmStampaRac->popup(QCursor::pos() - QPoint(180, 50)); });
    lay->addLayout(filters);

    // activated fires only on a choice by the user, so filling or resetting the combos from code
    // does not start a rebuild for each one. The company combo is left out because it has a step
    // of its own first.
    for (QComboBox* cb : {cbLuogoRAC, cbTipoColturaRAC, cbVarietaRAC, cbDisciplinareRAC, cbDestinatarioRAC, cbNDocRAC})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { FiltraRaccolta(); });
    // onCompany comes before the rebuild because it refills the place lists, and filter() reads
    // the place combo; the other way round the register would be built with the place of the
    // former company.
    connect(cbAziendaRAC, qOverload<int>(&QComboBox::activated), this, [this] {
        if (onCompany)
            onCompany(registerComboId(cbAziendaRAC));
        FiltraRaccolta();
    });
    // The numbers on offer depend on the year of the from-date, and filter() reads the number
    // combo, so the numbers are refilled before the register is rebuilt. Both typing and a click
    // in the calendar lead here.
    for (QDateEdit* d : {dtpDaDataRAC, dtpADataRAC}) {
        auto dateChosen = [this] {
            fillNumbers();
            FiltraRaccolta();
        };
        connect(d, &QDateEdit::editingFinished, this, dateChosen);
        if (d->calendarWidget())
            connect(d->calendarWidget(), &QCalendarWidget::clicked, this, dateChosen);
    }
    connect(imgResetRAC, &QToolButton::clicked, this, &HarvestRegisterTab::resetFilters);
    // The press has already made the clicked line current, so current() gives its fields. Only the
    // icon column opens the file, and only when the line has one.
    connect(list->dbg, &QTableView::clicked, this, [this](const QModelIndex& ix) {
        mostraTerreniRaccolta();
        if (ix.column() == 0 && !current(QStringLiteral("NOME_FILE_DOC")).isNull())
            OpenFile(current(QStringLiteral("NOME_FILE_DOC")), DeliveryLogic::fileFolder(), this);
    });
    // A reload can change the current line without a click, so the details are redrawn after each
    // model reset.
    connect(&list->query(), &QAbstractItemModel::modelReset, this, [this] { mostraTerreniRaccolta(); });
    // These buttons move the current line without a click on the table, so they need their own
    // call.
    for (QPushButton* b : {list->btPrimo, list->btPrecedente, list->btSuccessivo, list->btUltimo})
        connect(b, &QPushButton::clicked, this, [this] { mostraTerreniRaccolta(); });
    // The check comes before the file dialog so that nobody picks a file for nothing;
    // caricaDocumento repeats it because it can be called directly.
    connect(imgCaricaImgDoc, &QToolButton::clicked, this, [this] {
        if (current(QStringLiteral("ID_DOCUMENTO")).isNull()) {
            Prompter::instance().message(noDocumentText(), Prompter::Kind::Warning);
            return;
        }
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png *.pdf)"));
        if (!f.isEmpty())
            caricaDocumento(f);
    });
    connect(imgEliminaImgDoc, &QToolButton::clicked, this, [this] { eliminaDocumento(); });
    connect(imgMostraPdfDoc, &QToolButton::clicked, this, [this] {
        const QVariant f = current(QStringLiteral("NOME_FILE_DOC"));
        if (!f.isNull())
            OpenFile(f, DeliveryLogic::fileFolder(), this);
    });
}

// A missing line gives an invalid value, for which isNull() is true. Callers therefore treat no
// line and an empty field alike with a single test.
QVariant HarvestRegisterTab::current(const QString& field) const {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    return row < 0 ? QVariant() : list->model().value(row, field);
}

// One try covers all the combos, so the first database error is reported once and the combos after
// it keep their former content. The place and number combos are not filled here: they depend on
// the company and on the from-date.
void HarvestRegisterTab::fillLookups() {
    try {
        const ListSource companies = ListSource(QStringLiteral("AZIENDA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                         .orderBy(QStringLiteral("NOME_BREVE"));
        fillIdCombo(cbAziendaRAC, companies);
        fillIdCombo(cbTipoColturaRAC, ListSource(QStringLiteral("TIPO_COLTURA"))
                                          .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                          .orderBy(QStringLiteral("NOME")));
        fillIdCombo(cbVarietaRAC, ListSource(QStringLiteral("VARIETA_COLTURA"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                                      .orderBy(QStringLiteral("NOME_VARIETA")));
        fillIdCombo(cbDestinatarioRAC, ListSource(QStringLiteral("ANACLIFOR"))
                                           .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                           .orderBy(QStringLiteral("NOME_BREVE")));
        // The blank entry at index 0 carries no id, so registerComboId reads it as 0, and
        // resetFilters returns to it.
        cbDisciplinareRAC->clear();
        cbDisciplinareRAC->addItem(QString(), QVariant());
        for (const auto& [id, text] : regulationGroupChoices())
            cbDisciplinareRAC->addItem(text, id);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Ids are 0 when nothing is chosen. The number is taken as text, since fillNumbers adds plain
// strings without data; its blank entry gives an empty string.
HarvestRegisterFilter HarvestRegisterTab::filter() const {
    HarvestRegisterFilter f;
    f.from = dtpDaDataRAC->date();
    f.to = dtpADataRAC->date();
    f.owner = registerComboId(cbAziendaRAC);
    f.place = registerComboId(cbLuogoRAC);
    f.crop = registerComboId(cbTipoColturaRAC);
    f.variety = registerComboId(cbVarietaRAC);
    f.regulation = registerComboId(cbDisciplinareRAC);
    f.recipient = registerComboId(cbDestinatarioRAC);
    f.number = cbNDocRAC->currentText();
    return f;
}

// Every filter change goes through here. The order matters: the statement is set, the list
// reloaded, a line made current, and only then are the totals and the details read.
void HarvestRegisterTab::FiltraRaccolta() {
    QVariantMap params;
    const QString sql = harvestRegisterSql(filter(), params);
    NamedQuery& q = list->query();
    q.setStatement(sql, params);
    list->setEnabled(false);
    list->refresh();
    list->setEnabled(true);
    // After a reload that leaves no current line, the first one is chosen so that the details and
    // the actions have a line to work on.
    if (list->rowCount() > 0 && list->currentRow() < 0)
        list->selectRow(0);
    // The totals are aggregates of the list's query, so they are read only after the refresh. The
    // details are drawn again because the row choice just above comes after any model reset.
    lbRiepRAC->setText(totalsText());
    mostraTerreniRaccolta();
}

// Uses the same filter() as the register, read at the moment of printing, and returns the result
// of the print.
bool HarvestRegisterTab::stampaDocumenti(const QString& kind) {
    setEnabled(false);
    const bool printed = StampaDocRaccolto(kind, filter(), this);
    setEnabled(true);
    return printed;
}

// Only refills the combo; the caller must run FiltraRaccolta afterwards. The to-date plays no
// part, so a period running over New Year offers the numbers of its first year. On a database
// error the blank entry remains as the only one.
void HarvestRegisterTab::fillNumbers() {
    cbNDocRAC->clear();
    cbNDocRAC->addItem(QString());
    try {
        const QStringList numbers = deliveryNumbersOfYear(dtpDaDataRAC->date().year());
        cbNDocRAC->addItems(numbers);
        // The blank is index 0, so the numbers start at 1. A single number gives index 1 and
        // becomes the filter; with none or with three the index is 0 and no number is set.
        cbNDocRAC->setCurrentIndex(numbers.size() == 1 ? 1 : 0);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Setting the dates from code does not emit editingFinished, so the numbers and the register are
// refreshed by hand, in that order. The other filters keep their choice.
void HarvestRegisterTab::openRegister() {
    dtpDaDataRAC->setDate(registerFirstDay());
    dtpADataRAC->setDate(Clock::today().addDays(1));
    fillNumbers();
    FiltraRaccolta();
}

// The place lists are refilled for company 0 first, so that the loop below puts the place combo at
// the start of its new entries.
void HarvestRegisterTab::resetFilters() {
    if (onCompany)
        onCompany(0);
    dtpDaDataRAC->setDate(registerFirstDay());
    dtpADataRAC->setDate(Clock::today().addDays(1));
    // An empty combo gets -1, which registerComboId also reads as 0.
    for (QComboBox* cb : {cbAziendaRAC, cbLuogoRAC, cbDestinatarioRAC, cbDisciplinareRAC, cbTipoColturaRAC, cbVarietaRAC})
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    fillNumbers();
    // fillNumbers preselects a number that is the only one of its year, which is wanted on opening
    // but not after a reset, so the blank is forced here.
    cbNDocRAC->setCurrentIndex(0);
    FiltraRaccolta();
}

QString HarvestRegisterTab::totalsText() const {
    NamedQuery& q = const_cast<HarvestRegisterTab*>(this)->list->query();
    // An empty register has no sums: every figure reads "0".
    const bool empty = list->rowCount() == 0;
    auto figure = [&](const char* name) {
        return ftos(empty ? QVariant() : q.aggregate(QString::fromLatin1(name)));
    };
    return QStringLiteral("QUINTALI:  MAN ") + figure("SUM_QLI_MANUALE") + QStringLiteral(" - MEC ") +
           figure("SUM_QLI_MECCANICA") + QStringLiteral(" - TOT ") + figure("SUM_QLI_CONSEGNATI") +
           QStringLiteral("    -    MEDIA BABO: ") + figure("AVG_GRADI_BABO");
}

bool HarvestRegisterTab::deleteDocument() {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    // The row index is kept besides current() because the question below needs the values of the
    // whole row.
    if (row < 0 || current(QStringLiteral("ID_DOCUMENTO")).isNull()) {
        Prompter::instance().message(noGroupDeleteText(), Prompter::Kind::Warning);
        return false;
    }
    if (!Prompter::instance().question(askDeleteText(list->model().rowValues(row))))
        return false;
    try {
        // The id names the document, not the line: its other lines, with another harvest type or
        // container kind, belong to the same deletion.
        deleteDeliveryDocument(current(QStringLiteral("ID_DOCUMENTO")).toLongLong());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    FiltraRaccolta();
    return true;
}

// A new document needs no current line, so inserting works on an empty register. Editing needs the
// document id as the record and passes the line's grouping value along, which tells the editor
// more than the id alone.
void HarvestRegisterTab::apriRaccolta(bool insert) {
    OpenRequest r;
    r.owner = this;
    r.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    if (!insert) {
        if (current(QStringLiteral("ID_DOCUMENTO")).isNull()) {
            Prompter::instance().message(noGroupEditText(), Prompter::Kind::Warning);
            return;
        }
        r.record = current(QStringLiteral("ID_DOCUMENTO")).toLongLong();
        r.args.insert(QStringLiteral("raggruppamento"), current(QStringLiteral("RAGGRUPPAMENTO")).toString());
    }
    AreaRegistry::current().open(QString::fromLatin1(openers::kRaccolta), r);
    // Rebuilt without looking at the editor's result, so the list shows whatever was saved.
    FiltraRaccolta();
}

// The file is put in place first and its name written to the document last, so a failure on the
// way leaves the document with the name it had.
bool HarvestRegisterTab::caricaDocumento(const QString& path) {
    const QVariant doc = current(QStringLiteral("ID_DOCUMENTO"));
    if (doc.isNull()) {
        Prompter::instance().message(noDocumentText(), Prompter::Kind::Warning);
        return false;
    }
    if (!DeliveryLogic::acceptedFile(path)) {
        Prompter::instance().message(DeliveryLogic::badFileText(), Prompter::Kind::Warning);
        return false;
    }
    // The target name is derived from the document id and the lower-case suffix of the chosen
    // file, so "Foto.PDF" contributes "pdf"; the rest of the user's file name is not used.
    const QString dest = getFileNameEPathImgDB(accountUtente(), QStringLiteral("RACCOLTA"), 0, doc.toLongLong(),
                                               QFileInfo(path).suffix().toLower(), QStringLiteral("IMG1"));
    const QString name = QFileInfo(dest).fileName().toLower();
    // An empty target means that no usable path could be formed, and the upload stops before
    // touching a file.
    const QString target = dest.isEmpty() ? QString() : safeJoin(QFileInfo(dest).path(), name);
    if (target.isEmpty())
        return false;
    CustomMoveFile(path, target);
    // CustomMoveFile's outcome is judged by the file being there, before the database is told
    // about it.
    if (!QFile::exists(target))
        return false;
    try {
        // Only the bare name is stored, without its folder; opening and removing the file join it
        // to DeliveryLogic::fileFolder() again.
        setDeliveryFile(doc.toLongLong(), name);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    FiltraRaccolta();
    return true;
}

bool HarvestRegisterTab::eliminaDocumento() {
    const QVariant doc = current(QStringLiteral("ID_DOCUMENTO"));
    if (doc.isNull()) {
        Prompter::instance().message(noDocumentText(), Prompter::Kind::Warning);
        return false;
    }
    // Read before the name is cleared in the database, because the removal below still needs it.
    const QVariant name = current(QStringLiteral("NOME_FILE_DOC"));
    if (!Prompter::instance().question(DeliveryLogic::askRemoveFileText()))
        return false;
    try {
        // The null value clears the name. This comes before the file is removed: a database error
        // then leaves both name and file as they were, whereas the reverse order could leave a
        // document naming a file that is gone.
        setDeliveryFile(doc.toLongLong(), QVariant());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    if (!name.isNull()) {
        // An empty result means that the stored name gives no usable path in the folder, and then
        // no file is removed.
        const QString local = safeJoin(DeliveryLogic::fileFolder(), name.toString());
        if (!local.isEmpty())
            QFile::remove(local);
    }
    FiltraRaccolta();
    return true;
}

// Brings the side panel in line with the current line. Without one, current() yields null
// throughout, so the buttons are hidden and the detail fields emptied by the same code, and no
// summary is queried.
void HarvestRegisterTab::mostraTerreniRaccolta() {
    const bool any = list->rowCount() > 0;
    imgCaricaImgDoc->setVisible(any);
    const QVariant file = current(QStringLiteral("NOME_FILE_DOC"));
    imgMostraPdfDoc->setVisible(!file.isNull());
    imgEliminaImgDoc->setVisible(!file.isNull());
    // The view image shows what kind of file the document is.
    const QString kind = file.toString().contains(QLatin1String("pdf"), Qt::CaseInsensitive) ? QStringLiteral("Pdf130.png")
                                                                                           : QStringLiteral("img.ico");
    hoverPictureFiles(imgMostraPdfDoc, kind, kind);
    for (const auto& [field, edit] : m_detail) {
        const QVariant v = current(field);
        // The litres and the containers are quantities, shown as the lists
        // show them ("4536", "13"); the yield is a percentage of two decimals.
        const bool text = field == QLatin1String("UM_CONTENITORI") || field == QLatin1String("NOTE");
        const bool quantity = field == QLatin1String("RESA_LT") || field == QLatin1String("QTA_CONTENITORI");
        // Null is tested first so that a missing value stays blank instead of being formatted as a
        // figure.
        edit->setText(v.isNull() ? QString() : text ? v.toString() : quantity ? quantityShown(v) : ftos(v));
    }
    if (!any)
        return;
    PlaceSummary s;
    try {
        // The summary is asked for the whole document, so lines sharing a document id show the
        // same places.
        s = documentPlaceSummary(current(QStringLiteral("ID_DOCUMENTO")).toLongLong());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    reLuoghi->setHtml(placeSummaryHtml(s));
}

} // namespace orv::harvest
