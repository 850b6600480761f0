// The register tab's checks ("CONTROLLA"), their marks and day details, and
// the print menu (the notebook and the cost reports).
#include "notebook/register/RegisterTab.h"
#include "base/Latin1.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/window/Progress.h"

#include <optional>

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "notebook/editor/TreatmentRows.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>

namespace orv::notebook {

// --- logic ------------------------------------------------------------------

// The rows the detailed list would show for the filter (company and crop
// chosen), read with only the columns the check and the filter look at, in
// the list's order, the rest of the filter applied as the list applies it.
// The place, farm and plot lists come from their copies in the row, a blob
// opened only where its copy is NULL (data/ListColumns.h).
QList<QSqlRecord> RegisterTabLogic::limitationRows() const {
    namespace c = rows::col;
    // The order here fixes each field's place in the result and in the records handed back. A
    // column that the filter or the check starts to read must be added to this list, or it will be
    // absent from these records.
    static const char* const kColumns[] = {c::ID_TRATTAMENTO, c::DATA,          c::DATA_QDC,     c::AZIENDA_ID,
                                           c::AZIENDA,        c::TIPO_COLTURA,  c::FITOFARMACO,  c::FERTILIZZANTE,
                                           c::NOME_PRODOTTO,  c::UM,            c::QTA_HA,       c::PODERI_IDS,
                                           c::APPEZZAMENTI_IDS, c::LUOGHI_IDS,  c::OPERATORI_IDS, c::AVVERSITA,
                                           c::PRINCIPIO_ATTIVO};
    static const QStringList kLists{latin1(c::PODERI_IDS), latin1(c::APPEZZAMENTI_IDS), latin1(c::LUOGHI_IDS)};
    // The long parts are gathered apart and selected last, so that the first fields of the result
    // line up one for one with kColumns. PODERI_IDS, at index 11 of the 17 names, has its short
    // part in field 11; the long parts follow the last name.
    QStringList columns, longParts;
    for (const char* column : kColumns) {
        const QString name = latin1(column);
        if (kLists.contains(name)) {
            const db::TableList list{QStringLiteral("TRATTAMENTI"), QStringLiteral("T"), name};
            columns << db::shortListPart(list, name);
            longParts << db::longListPart(list, name);
        } else {
            columns << QStringLiteral("T.") + name;
        }
    }
    // Both ends of the period are included, the newest day comes first, and rows of one day run by
    // descending ID. The value_or(0) covers an empty choice without dereferencing it;
    // limitationCheck turns back a missing company or crop before it calls this.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT ") + (columns + longParts).join(QStringLiteral(", ")) +
            QStringLiteral(" FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DADATA AND :ADATA "
                           "AND T.AZIENDA_ID = :AZIENDA AND T.TIPO_COLTURA = :COLTURA ORDER BY T.DATA DESC, T.ID DESC"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("DADATA"), filter.from},
         {QStringLiteral("ADATA"), filter.to},
         {QStringLiteral("AZIENDA"), filter.company.value_or(0)},
         {QStringLiteral("COLTURA"), filter.crop.value_or(0)}});
    // The whole list is checked, not one treatment's rows.
    RegisterFilter wide = filter;
    // The resets act on a copy: this method is const, and the tab's own filter keeps its
    // restriction to a treatment while the summary is in view.
    wide.detailTreatment.reset();
    wide.detailCompany.reset();
    // A row's record holds the statement's columns but the lists' long
    // parts, each list joined whole under its name.
    const QSqlRecord read = q.record();
    // Built once from the statement's fields, before the loop, and then used for every row to
    // bring the short and long parts together.
    const db::ListPairs lists(read);
    QSqlRecord layout;
    // Takes the name and type of the leading fields and leaves out the long parts behind them.
    // Index i thus means the same column in kColumns, in the result and in the layout.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        layout.append(read.field(i));
    QList<QSqlRecord> rows;
    while (q.next()) {
        // Each row starts from its own copy of the layout, so setting its values leaves the rows
        // already collected as they are.
        QSqlRecord r = layout;
        for (int i = 0; i < layout.count(); ++i)
            r.setValue(i, lists.value(q, i, &read));
        if (wide.matchesDetailed(r))
            rows << r;
    }
    return rows;
}

// True when limitationCheck can use the open list without reading it again. The list must be open
// with no rows left to fetch, and both its statement and its bound values must match the filter;
// one difference is enough to have it read again.
bool RegisterTabLogic::detailedListIsCurrent() const {
    if (!m_detail.isOpen() || m_detail.canFetchMore())
        return false;
    // An empty narrow stands for the list's own wide statement. In that case the company and crop
    // are not bound, and the comparison below leaves them out.
    const QString narrow = filter.company && filter.crop ? companyAndCropRows(m_detailSql) : QString();
    if (m_detail.def().sql != (narrow.isEmpty() ? m_detailSql : narrow))
        return false;
    const QVariantMap b = m_detail.boundValues();
    // A name that is not bound yields an invalid QVariant, which differs from the filter's value,
    // so the list counts as not current.
    const auto is = [&b](const char* name, const QVariant& v) { return b.value(latin1(name)) == v; };
    // The order of the tests matters: narrow is non-empty only when company and crop are both
    // chosen, so the two optionals are dereferenced only after that test.
    return is("DADATA", filter.from) && is("ADATA", filter.to) && is("ACCOUNT", accountUtente()) &&
           (narrow.isEmpty() || (is("AZIENDA", *filter.company) && is("COLTURA", *filter.crop)));
}

QString RegisterTabLogic::limitationCheck(const std::function<void(const QString&)>& progress) {
    // This return comes before anything is changed, so the lists and marks of an earlier check
    // stay in place when a choice is missing.
    if (const QString missing = limitationMissingText(filter.crop.has_value(), filter.company.has_value());
        !missing.isEmpty())
        return missing;
    // The limitation check starts from empty lists. stockCheck does not clear them itself; it
    // hands over the lists as it finds them.
    checks.clear();
    QList<QSqlRecord> rows;
    if (mode == RegisterMode::Detailed) {
        // The list in view is the one checked and marked. Read whole for the
        // statement and values of the filter in force, it is checked as it
        // is (the rest of the filter picking among its rows again);
        // otherwise it reads the company's rows of the crop again and the
        // rest of the filter picks among them.
        if (detailedListIsCurrent()) {
            // Drops the restriction to one treatment from the tab's filter and then from the
            // proxy, so that the rows on screen and the rows checked are the same.
            filter.detailTreatment.reset();
            filter.detailCompany.reset();
            m_detailProxy.setRegisterFilter(filter);
        } else {
            // The second argument asks for every row at once. The loop below counts the rows in
            // the proxy, and a partly fetched list would leave the later ones unchecked.
            FiltraTrattamenti(false, true);
        }
        rows.reserve(visibleCount(RegisterMode::Detailed));
        for (int i = 0; i < visibleCount(RegisterMode::Detailed); ++i)
            rows << visibleRecord(RegisterMode::Detailed, i);
    } else {
        // The summary in view: the same rows, read for the check alone.
        rows = limitationRows();
    }
    const QString message = verificaLimitazioni(checks, rows, progress);
    // The flag is raised here but not lowered: a check that yields no keys leaves it as it was.
    if (!checks.keys.isEmpty())
        fgVerificaQDCAttiva = true;
    return message;
}

// Unlike limitationCheck, this one has no test for a missing company or crop and does not use the
// tab's two lists: it copies the filter into a StockCheckFilter and leaves the reading to
// verificaMagazzino.
QString RegisterTabLogic::stockCheck(const std::function<void(const QString&)>& progress) {
    StockCheckFilter f;
    f.from = filter.from;
    f.to = filter.to;
    f.company = filter.company;
    f.crop = filter.crop;
    f.operatorId = filter.operatorId;
    f.place = filter.place;
    f.detailed = mode == RegisterMode::Detailed;
    f.pest = filter.pest;
    f.activeIngredient = filter.activeIngredient;
    // The filter holds one product choice, while the check takes two separate ids, so at most one
    // is set here. A Fito key with id 7 sets f.fito to 7 and leaves f.ferti alone; a key of
    // another kind goes to f.ferti.
    if (const auto p = filter.product()) {
        if (p->kind == ProductKey::Kind::Fito)
            f.fito = p->id;
        else
            f.ferti = p->id;
    }
    // Taken before the call, because the check may add to checks.info and the size is compared
    // afterwards.
    const int before = checks.info.size();
    const QString message = verificaMagazzino(checks, f, progress);
    // The text must match verificaMagazzino's message to the letter, full stop included. With that
    // message and 3 entries before and after, the flag stays as it was; with 5 entries after, or
    // with another message, it is raised.
    if (message != QLatin1String("Nessun record Trovato.") || before != checks.info.size())
        fgVerificaQDCAttiva = true;
    return message;
}

// While the flag is down no row is marked, whatever the lists still hold. Otherwise the row's day
// and product text are looked up in the lists of the last check.
bool RegisterTabLogic::rowMarked(RegisterMode m, const QSqlRecord& row) const {
    if (!fgVerificaQDCAttiva)
        return false;
    // The two views keep the product text under different column names, while the day is in DATA
    // for both.
    const QString product = row.value(m == RegisterMode::Summary ? latin1("PRODOTTI") : latin1(rows::col::NOME_PRODOTTO)).toString();
    return rowFaulty(checks, row.value(latin1(rows::col::DATA)).toDate(), product);
}

// Carries over the period and the choices, but not the restriction to a single treatment, so a
// print does not shrink to the treatment opened in the detailed view.
QdcFilter RegisterTabLogic::qdcFilter(const QString& companyText, const QString& cropText) const {
    QdcFilter q;
    q.from = filter.from;
    q.to = filter.to;
    q.company = filter.company;
    q.crop = filter.crop;
    q.operatorId = filter.operatorId;
    q.place = filter.place;
    q.pest = filter.pest;
    q.product = filter.product();
    q.companyText = companyText;
    q.cropText = cropText;
    return q;
}

// --- the tab ----------------------------------------------------------------

namespace {

// The "Mag." cell: the list's picture 0 on a faulty row, picture 1 on the
// others, square (side = row height) at the left of the cell.
class MarkDelegate : public QStyledItemDelegate {
public:
    // The logic is held by reference and asked again at each painting, so a change of the flag or
    // the lists shows at the next repaint without touching the delegate.
    MarkDelegate(RegisterTabLogic& logic, RegisterMode mode, QObject* parent)
        : QStyledItemDelegate(parent), m_logic(logic), m_mode(mode) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The normal cell is painted first, so that its background and selection do not cover the
        // picture.
        QStyledItemDelegate::paint(p, option, index);
        if (!m_logic.fgVerificaQDCAttiva)
            return;
        const auto* model = qobject_cast<const DBGridModel*>(index.model());
        if (!model)
            return;
        // Two row numbers are in play: index.row() counts the grid's rows, while visibleRecord
        // expects a row of the filter proxy. Passing the grid's row straight on could mark the
        // wrong treatment.
        const int visible = model->sourceRow(index.row());   // the grid shows the filter's rows
        const bool faulty = m_logic.rowMarked(m_mode, m_logic.visibleRecord(m_mode, visible));
        // With rows 20 pixels high the picture is 20 by 20: it fills a column of width 20 and
        // leaves 10 pixels free in one of width 30.
        const int side = option.rect.height();
        p->drawPixmap(QRect(option.rect.left(), option.rect.top(), side, side), gridIcon(faulty ? 0 : 1));
    }

private:
    RegisterTabLogic& m_logic;
    RegisterMode m_mode;
};

} // namespace

// Both grids must exist before this is called, since the loop at the end sets them up at once. The
// label lbVerificaMAG is needed only when a check runs.
void RegisterTab::buildChecksAndPrints(QHBoxLayout* buttons) {
    auto* controlla = new QLabel(QStringLiteral("CONTROLLA"), this);
    Image19 = new QPushButton(QStringLiteral("Limitazioni"), this);
    Image19->setObjectName(QStringLiteral("Image19"));
    Image19->setToolTip(QStringLiteral("LIMITAZIONE PRODOTTI"));
    Image20 = new QPushButton(QStringLiteral("Magazzino"), this);
    Image20->setObjectName(QStringLiteral("Image20"));
    Image20->setToolTip(QStringLiteral("MAGAZZINO PRODOTTI"));
    imgStampaTratta = new QPushButton(QStringLiteral("Stampa"), this);
    imgStampaTratta->setObjectName(QStringLiteral("imgStampaTratta"));
    hoverPicture(imgStampaTratta, QStringLiteral("Stampa_"));
    lbInfoStQDC = new StatusLine(this);
    lbInfoStQDC->setObjectName(QStringLiteral("lbInfoStQDC"));
    // The layout's last two items stay last. The count grows with each insertion, so the widgets
    // keep the order of this list: with 5 items the first goes in at index 3, the next at 4.
    for (QWidget* w : std::initializer_list<QWidget*>{controlla, Image19, Image20, imgStampaTratta, lbInfoStQDC})
        buttons->insertWidget(buttons->count() - 2, w);

    pmStampaTratta = new QMenu(this);
    pmStampaTratta->setObjectName(QStringLiteral("pmStampaTratta"));
    auto title = [this](const QString& t) { pmStampaTratta->addSection(t); };
    // The tab is the connection's context object, so the handler is dropped with the tab and
    // cannot run on a destroyed one.
    auto item = [this](const char* name, const QString& caption, std::function<void()> run) {
        QAction* a = pmStampaTratta->addAction(caption);
        a->setObjectName(latin1(name));
        connect(a, &QAction::triggered, this, std::move(run));
    };
    title(QStringLiteral("QUADERNO DI CAMPAGNA * PDF *"));
    // The mode string has two parts split by a semicolon, the content and then the output. It is
    // passed unchanged to the notebook print, so the spelling must match what that print expects.
    item("miQDCFito", QStringLiteral("- Fitofarmaci"), [this] { stampaQDC(QStringLiteral("FITO;PDF")); });
    item("miQDCFerti", QStringLiteral("- Fertilizzanti"), [this] { stampaQDC(QStringLiteral("FERTI;PDF")); });
    item("AccumuloRAME1", QStringLiteral("- Accumulo RAME"), [this] { stampaQDC(QStringLiteral("RAME;PDF")); });
    pmStampaTratta->addSeparator();
    title(QStringLiteral("QUADERNO DI CAMPAGNA * EXCEL *"));
    item("Fitofarmaci1", QStringLiteral("- Fitofarmaci"), [this] { stampaQDC(QStringLiteral("FITO;EXCEL")); });
    item("Fertilizzanti1", QStringLiteral("- Fertilizzanti"), [this] { stampaQDC(QStringLiteral("FERTI;EXCEL")); });
    item("AccumuloRAME2", QStringLiteral("- Accumulo RAME"), [this] { stampaQDC(QStringLiteral("RAME;EXCEL")); });
    pmStampaTratta->addSeparator();
    title(QStringLiteral("COSTO TRATTAMENTI"));
    item("miDettaglioProdotti", QStringLiteral("- Con Dettaglio Prodotti"), [this] { stampaCosti(CostKind::ConDettaglio); });
    item("miSintetico", QStringLiteral("- Sintetico (Azienda - Luogo)"), [this] { stampaCosti(CostKind::Sintetico); });
    item("miTotali", QStringLiteral("- Totali (Azienda - Fito Ferti)"), [this] { stampaCosti(CostKind::Totali); });
    imgStampaTratta->setMenu(pmStampaTratta);

    // The check runs inside the click handler, where the event loop does not get to paint;
    // repaint() shows each text at once. Both handlers copy this lambda, as the local one ends
    // with this method.
    auto progress = [this](const QString& t) {
        lbVerificaMAG->setText(t);
        lbVerificaMAG->repaint();
    };
    connect(Image19, &QPushButton::clicked, this, [this, progress] {
        readControls();
        // Worked out from the filter just read, and used after the check to leave the mark columns
        // alone and to choose the kind of message.
        const bool missing = !m_logic->filter.crop || !m_logic->filter.company;
        QString message;
        // The check may reopen the detailed list under its grid, so both grids are held meanwhile.
        // A DbError becomes the message text, so the resumes below are reached in that case too.
        GridPause heldSummary(dbgTrattaSINT->dbg), heldTreatments(dbgTrattamenti->dbg);
        try {
            message = m_logic->limitationCheck(progress);
        } catch (const DbError& e) {
            message = e.text();
        }
        heldSummary.resume();
        heldTreatments.resume();
        // With a choice missing no check was made, and the columns stay as they were. Otherwise
        // they show at width 30 if marks are active, or are hidden by the 0.
        if (!missing)
            showMarks(m_logic->fgVerificaQDCAttiva ? 30 : 0);
        // The check may have widened the detailed list from one treatment to the whole filter,
        // which changes the totals shown.
        refreshTotals();
        Prompter::instance().message(message, missing ? Prompter::Kind::Warning : Prompter::Kind::Information);
    });
    connect(Image20, &QPushButton::clicked, this, [this, progress] {
        readControls();
        QString message;
        try {
            message = m_logic->stockCheck(progress);
        } catch (const DbError& e) {
            message = e.text();
        }
        // This handler shows the columns but does not hide them, so marks already on screen remain
        // when the flag was not raised.
        if (m_logic->fgVerificaQDCAttiva)
            showMarks(20);
        Prompter::instance().message(message);
    });
    for (auto [view, mode] : {std::pair{dbgTrattaSINT, RegisterMode::Summary}, {dbgTrattamenti, RegisterMode::Detailed}}) {
        // The view does not take ownership of a column's delegate, so the grid is given as its
        // parent to delete it.
        view->dbg->setItemDelegateForColumn(0, new MarkDelegate(*m_logic, mode, view->dbg));
        // The style's own minimum may be wider than the 20 pixels the stock check asks for, and a
        // section cannot be made narrower than the minimum.
        view->dbg->horizontalHeader()->setMinimumSectionSize(16);
        view->dbg->setColumnHidden(0, true);
        // The init captures copy the structured bindings, which a lambda cannot capture by plain
        // name before C++20.
        connect(view->dbg, &QTableView::clicked, this, [this, view = view, mode = mode](const QModelIndex& i) {
            // The first data column: "Mag." while shown, else the first one shown.
            const bool first = i.isValid() && (i.column() == 0 || (view->dbg->isColumnHidden(0) && i.column() == 1));
            if (first)
                QDCCellClick(mode, i.row());
        });
    }
}

void RegisterTab::showMarks(int width) {
    for (RegisterView* v : {dbgTrattaSINT, dbgTrattamenti}) {
        v->dbg->setColumnHidden(0, width <= 0);
        if (width > 0)
            v->dbg->setColumnWidth(0, width);
        // Repaints even when the column was already shown at this width, since a new check can
        // change the pictures without changing the layout.
        v->dbg->viewport()->update();
    }
}

void RegisterTab::QDCCellClick(RegisterMode m, int gridRow) {
    RegisterView* v = m == RegisterMode::Summary ? dbgTrattaSINT : dbgTrattamenti;
    // The row goes to the grid's own model, which takes the grid's numbering, so no mapping to the
    // proxy is needed as it is in MarkDelegate.
    const QDate day = v->model().value(gridRow, latin1(rows::col::DATA)).toDate();
    // The lookup is by day alone, so every row of one date leads to the same details. A day
    // without any ends here with no window.
    const auto d = dayDetails(m_logic->checks, day);
    if (!d)
        return;
    if (d->text.isEmpty()) {
        Prompter::instance().message(d->okMessage);
        return;
    }
    InfoDialog info(window());
    info.setWindowTitle(d->caption);
    info.resize(d->width, 480);
    // The text may not ask for more than the dialog's width less 10: a text width of 700 in a
    // dialog of 600 is cut to 590.
    info.reInfo->setMinimumWidth(qMin(d->textWidth, d->width - 10));
    info.reInfo->setPlainText(d->text);
    const QPoint at = v->mapTo(window(), QPoint(0, 0));
    // Places the dialog 5 pixels in from the grid's left edge and centred over the window's
    // height: with a window 800 high and the dialog at 480, y is 160. The point is mapped to the
    // screen because a top-level window moves in screen coordinates.
    info.move(window()->mapToGlobal(QPoint(at.x() + 5, (window()->height() - info.height()) / 2)));
    info.exec();
}

void RegisterTab::stampaQDC(const QString& modo) {
    readControls();
    const QdcFilter f = m_logic->qdcFilter(cbFilterByAziendaTratt->currentText(), cbColturaTrat->currentText());
    // What is missing is told before any work starts, and the harvest days
    // are asked before it too: the progress window opens with the reading
    // of the treatments and closes when the preview opens.
    if (const QString missing = qdcMissingText(f); !missing.isEmpty()) {
        Prompter::instance().message(missing, Prompter::Kind::Error);
        return;
    }
    std::optional<WorkProgress> progress;
    // The qualifier picks the free function; without it the name would find this method. The
    // callback holds progress by reference, so it may be called only while this call lasts.
    notebook::stampaQDC(modo, f, window(), [this, &progress](const QString& t) {
        lbInfoStQDC->setText(t);
        lbInfoStQDC->repaint();
        if (t.startsWith(QLatin1String("Stampa"))) {
            progress.reset();
            return;
        }
        // The window opens with the first text that is not a printing one, so a run that reports
        // nothing shows none.
        if (!progress)
            progress.emplace(window(), QStringLiteral("Quaderno di campagna"));
        progress->step(t);
    });
    // Closes the window also when the print returns without having sent a text that begins with
    // "Stampa".
    progress.reset();
    lbInfoStQDC->clear();
}

void RegisterTab::stampaCosti(CostKind kind) {
    // Read first, so that the ids in the filter and the texts taken from the combo boxes below
    // describe the same choice.
    readControls();
    const RegisterFilter& f = m_logic->filter;
    notebook::stampaCosti(kind, f.from, f.to, f.company, cbFilterByAziendaTratt->currentText(), f.place,
                          cbLuogoTratt->currentText(), window());
}

} // namespace orv::notebook
