/*
 * Joins the treatment editor's window to its logic object, which holds the data and takes the
 * decisions. The constructor lays out the controls, wire() connects them, and the first show opens
 * the treatment. Nearly every user action runs through act(), which calls the logic, reports an
 * exception and then has syncControls() bring the controls back to the logic's state. While
 * m_syncing is set, signals raised by the controls themselves are ignored. The editor ends through
 * leave(), which rejects, or accept(), which closes only once the logic has confirmed and the
 * commit has succeeded.
 */
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/window/SteadyLayout.h"
#include "notebook/calibrations/CalibrationsGroup.h"
#include "notebook/calibrations/TaraturaATR.h"
#include "notebook/editor/ReportPane.h"
#include "notebook/editor/UnloadGridModel.h"
#include "ui_TfrmTrattamentiProgrammatiNEW.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "notebook/editor/TreatmentRows.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/OwnGround.h"
#include "toolkit/window/OpeningField.h"

#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace orv::notebook {

namespace ed = editordata;

namespace {

// Runs an action on a double click of a widget (or another mouse event).
class DoubleClick : public QObject {
public:
    // The parent owns the filter, so callers create it with new and do not delete it. Another
    // event type may be given, as the ledger's caption does with the release of the button.
    DoubleClick(QObject* parent, std::function<void()> f, QEvent::Type type = QEvent::MouseButtonDblClick)
        : QObject(parent), m_f(std::move(f)), m_type(type) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning true ends the event here: the watched widget does not get it, so a double
        // click on a field does not also select a word in it.
        if (e->type() == m_type) {
            m_f();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_f;
    QEvent::Type m_type;
};

// A caption or button that keeps, whatever it shows, the width of the widest
// of its texts at its font.
void keepWidestRoom(QWidget* w, const QStringList& texts) {
    int width = 0;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        // A button's width includes the frame its style draws, so each text is put on it in turn
        // and measured with sizeHint(); the text it showed is put back afterwards.
        const QString shown = b->text();
        for (const QString& t : texts) {
            b->setText(t);
            width = std::max(width, b->sizeHint().width());
        }
        b->setText(shown);
    } else {
        // Whatever is not a push button is taken to be a label without a check, so only these two
        // kinds may be passed.
        auto* l = static_cast<QLabel*>(w);
        for (const QString& t : texts)
            width = std::max(width, l->fontMetrics().horizontalAdvance(t));
        // The text's width alone would be cut: the frame and the margin on both sides are added to
        // it.
        width += l->width() - l->contentsRect().width() + 2 * l->margin();
    }
    // The width is fixed from the font in force now, so a widget's font has to be set before this
    // call.
    w->setFixedWidth(width);
}

// A blank row, a row without data and an id of zero or less all mean no choice, so the logic gets
// either a positive id or nullopt.
std::optional<qint64> comboId(QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull() || v.toLongLong() <= 0)
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

TfrmTrattamentiProgrammatiNEW::TfrmTrattamentiProgrammatiNEW(QWidget* owner)
    : EditorForm(owner), m_ui(std::make_unique<Ui::TrattamentoEditorForm>()) {
    // The controls exist only after this call; everything below reaches them through u.
    m_ui->setupUi(this);
    setWindowState(formSize());
    auto* u = m_ui.get();
    // "ANNULLA " asks and rolls back; "CHIUDI" (btAnnulla) rolls back without asking.
    auto* annulla = new QPushButton(QStringLiteral("ANNULLA "), this);
    // wire() finds the button by this name, since it is made here and is not a member of the
    // generated form. The two names must stay equal.
    annulla->setObjectName(QStringLiteral("btAnnullaTrattamento"));
    // In a dialog, push buttons are pressed by Enter unless this is switched off; here Enter in a
    // field must neither cancel nor confirm the treatment.
    annulla->setAutoDefault(false);
    u->layout43->insertWidget(1, annulla);
    // Only prepared here, at two changes a second, and not started. leave() and a successful
    // accept() stop it before the window goes.
    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] { blinkInPlace({m_ui->lbAlertFiltraTR}); });
    u->btAnnulla->setAutoDefault(false);
    u->btConferma->setAutoDefault(false);
    // The empty first row lets the weather stay unstated.
    u->cbCondizioni->addItem(QString());
    // The logic is given the text of the chosen row and not its index, so changing a word here
    // changes the value the treatment carries.
    for (const char* c : {"SOLEGGIATO", "COPERTO", "NUVOLOSO", "MOLTO NUVOLOSO"})
        u->cbCondizioni->addItem(QString::fromLatin1(c));
    // The order of these columns is relied on by number: 0 to 2 are the outcomes that open a
    // verification when clicked, 3 is the name that stretches, and 6 to 8 are figures sized to
    // their widest text.
    u->dbgGiaInseriti->setColumnCount(9);
    u->dbgGiaInseriti->setHorizontalHeaderLabels({QStringLiteral("Chk"), QStringLiteral("Mag"), QStringLiteral("Erg"),
                                                  QStringLiteral("Prodotto"), QStringLiteral("Tipo"), QStringLiteral("UM"),
                                                  QStringLiteral("Q.ta Ha"), QStringLiteral("Qta. TOT"),
                                                  QStringLiteral("% Prod")});
    u->dbgGiaInseriti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgGiaInseriti->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgGiaInseriti->setSelectionMode(QAbstractItemView::SingleSelection);
    u->dbgGiaInseriti->verticalHeader()->hide();
    setOwnGround(u->dbgGiaInseriti, QColor(0x20, 0x28, 0x30));
    for (int c = 0; c < 3; ++c)
        u->dbgGiaInseriti->setColumnWidth(c, 58);
    u->dbgGiaInseriti->setColumnWidth(3, 150);
    u->dbgGiaInseriti->setColumnWidth(4, 42);
    u->dbgGiaInseriti->setColumnWidth(5, 34);
    // The figures show whole at 1366: their columns take their widest text
    // (heading or value), the product's name the room that is left.
    {
        QHeaderView* h = u->dbgGiaInseriti->horizontalHeader();
        const QFontMetrics values(u->dbgGiaInseriti->font()), titles(h->font());
        // Takes the wider of the sample value and the heading, each measured in its own font, plus
        // 10 pixels for the cell's padding.
        const auto fit = [&](int c, const QString& widest) {
            const QString title = u->dbgGiaInseriti->horizontalHeaderItem(c)->text();
            u->dbgGiaInseriti->setColumnWidth(
                c, std::max(values.horizontalAdvance(widest), titles.horizontalAdvance(title)) + 10);
        };
        fit(6, QStringLiteral("999,999"));
        fit(7, QStringLiteral("9.999,99"));
        fit(8, QStringLiteral("100,00"));
        h->setSectionResizeMode(3, QHeaderView::Stretch);
        // The name's lines follow the room the window leaves it.
        connect(h, &QHeaderView::sectionResized, this, [t = u->dbgGiaInseriti](int column) {
            if (column == 3)
                t->resizeRowsToContents();
        });
        // The smallest allowed width is lowered first, so that 28 pixels are within it. These
        // widths replace the 58 given to the three outcome columns above.
        h->setMinimumSectionSize(24);
        for (int c = 0; c < 3; ++c)
            u->dbgGiaInseriti->setColumnWidth(c, 28);
    }
    // The model's, crop's and grouping's captions stand over their lists, so
    // that the lists keep their places when the model becomes fixed without
    // taking room from the grouping. The grouping's text takes the room the
    // row leaves (whole in its hint): a long one never widens the editor
    // past 1366.
    u->lbRaggruppa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    u->layout2->setColumnStretch(3, 1);
    for (QLabel* l : {u->lbModello, u->lbColtura, u->lbRaggruppaT})
        u->layout2->setAlignment(l, Qt::AlignLeft | Qt::AlignBottom);
    // The land lists' names, the calibrations and who executes need less
    // room than their columns would take: the rest goes to the products'
    // grid, whose figures and names show at 1366.
    u->gbDove->setMaximumWidth(320);
    u->gbTarature->setMaximumWidth(400);
    u->gbChiEsegue->setMaximumWidth(400);
    // The date, doses, quantities and costs show whole in their widest form.
    fitDateField(u->dtpData);
    for (QLineEdit* e : {u->eMaxQtaProdHA, u->eMinQtaProdHA, u->eQtaHAProd, u->eCostoUMProd})
        fitAmountField(e, 4, 3);
    for (QLineEdit* e : {u->eQtaTOTProd, u->eCostoTotProd, u->eQtaMag, u->eDeltaMag})
        fitAmountField(e, 6);
    // Choosing a product moves nothing: the pest line has the room of its
    // longest text (37 characters, the rest in its hint), and the icons and
    // buttons that show only for some products keep theirs while hidden.
    u->lbAvversita->setFixedWidth(u->lbAvversita->fontMetrics().averageCharWidth() * 37);
    // These controls are shown or hidden by product; keeping their place stops the rest of the
    // panel from jumping as products are chosen.
    keepPlaceWhenHidden({u->imgBioFito, u->imgSQNPFito, u->imgBioFerti, u->imgvediPDF, u->lbDelta, u->btMaxCaricabile,
                         u->eQtaMag, u->eDeltaMag});
    // Nor does inserting or checking one: a caption whose text changes keeps
    // the room of its widest text from the start (the model's and crop's
    // "(non modificabile)", the dose's percent and minimum, the check's
    // outcome), and the model's icons keep theirs while hidden.
    keepWidestRoom(u->lbModello, {TreatmentEditorLogic::modelCaption(false), TreatmentEditorLogic::modelCaption(true)});
    keepWidestRoom(u->lbColtura, {TreatmentEditorLogic::cropCaption(false), TreatmentEditorLogic::cropCaption(true)});
    keepWidestRoom(u->lbPercProd, {widestText(u->lbPercProd, QStringLiteral("000,00 %"))});
    keepWidestRoom(u->lbMinQtaProd, {TreatmentEditorLogic::kMinDoseNone, TreatmentEditorLogic::kMinDoseBelow,
                                     TreatmentEditorLogic::kMinDoseIdle});
    keepWidestRoom(u->imgVerificaProd, TreatmentEditorLogic::checkCaptions());
    keepPlaceWhenHidden({u->imgSQNPI, u->imgBIO});
    // The land's surfaces stand each under its caption, whole in the land's
    // column, each with the room of its widest figure.
    keepWidestRoom(u->lbSuperficieMQ, {widestText(u->lbSuperficieMQ, QStringLiteral("00.000.000"))});
    keepWidestRoom(u->lbSuperficieHA, {widestText(u->lbSuperficieHA, QStringLiteral("0.000,00"))});
    keepWidestRoom(u->lbFilariML, {widestText(u->lbFilariML, QStringLiteral("0.000.000"))});
    for (int c = 0; c < 3; ++c)
        u->layout17->setColumnStretch(c, 1);
    for (QLabel* l : {u->lbMQ, u->lbSuperficieMQ, u->lbHA, u->lbSuperficieHA, u->lbML, u->lbFilariML})
        u->layout17->setAlignment(l, Qt::AlignLeft | Qt::AlignVCenter);
    // The verification of an app execution keeps its captions in place from
    // one product line to the next: each figure and verdict has the room of
    // its widest form.
    const std::pair<QLabel*, const char*> unloadFigures[] = {
        {u->lbAreaUtilizzata, "0.000,00"},      {u->lbMaxUsabileHA, "0.000,00"},  {u->lbMinUsabileHA, "0.000,00"},
        {u->lbQtaTOTUtilizzata, "000.000,00"}, {u->lbQtaHAUtilizzata, "0.000,000"}, {u->lbEuroTOTUtilizzati, "000.000,00"},
        {u->lbPercUtilizzata, "0.000"},        {u->lbAMagazzino, "-000.000,00"},  {u->lbDeltaMagazzino, "-000.000,00"}};
    // The samples stand for the longest form expected, and those of the stock and its difference
    // include a minus sign. A figure longer than its sample would be cut, because the width is
    // fixed.
    for (const auto& [label, widest] : unloadFigures)
        keepWidestRoom(label, {widestText(label, QLatin1String(widest))});
    keepWidestRoom(u->lbUMSCA, {QStringLiteral("MMM")});
    keepWidestRoom(u->lbVerdetto, {TreatmentEditorLogic::kUnloadNone, TreatmentEditorLogic::kUnloadOver,
                                   TreatmentEditorLogic::kUnloadShort, TreatmentEditorLogic::kUnloadWithin});
    keepWidestRoom(u->lbDeltaText, {TreatmentEditorLogic::kStockMissing, TreatmentEditorLogic::kStockAvailable});
    keepPlaceWhenHidden({u->imgvediPDFSCA});
    for (QLabel* l : {u->lbNAziende, u->lbNPoderi, u->lbNAppezza})
        setOwnGround(l, QColor(0x2b, 0x34, 0x40), QStringLiteral("padding: 1px 4px;"));
    m_unloadModel = new UnloadGridModel(this);
    // Each entry gives the field's name, its heading and its width. The widths are applied further
    // down, once the view has its model.
    m_unloadModel->setColumns({{QStringLiteral("DATA_ORA"), QStringLiteral("Data  e  Ora"), 110},
                               {QStringLiteral("NOME"), QStringLiteral("Utente"), 130},
                               {QStringLiteral("NOME_PRODOTTO"), QStringLiteral("Prodotto"), 150},
                               {QStringLiteral("UM"), QStringLiteral("UM"), 40},
                               {QStringLiteral("QUANTITA"), QStringLiteral("Qta Scaricata"), 90}});
    u->dbgScarico->setModel(m_unloadModel);
    u->dbgScarico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgScarico->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgScarico->setSelectionMode(QAbstractItemView::SingleSelection);
    u->dbgScarico->verticalHeader()->hide();
    // The headings must accept clicks for the sorting that wire() installs on this grid.
    u->dbgScarico->horizontalHeader()->setSectionsClickable(true);
    u->dbgScarico->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_unloadModel->columnCount(); ++c)
        u->dbgScarico->setColumnWidth(c, m_unloadModel->column(c).width);
    // The number of columns and their headings come from two functions of the calibrations group,
    // which must go on describing the same list in the same order.
    u->dbgTaraturaATR->setColumnCount(int(calibrationColumns().size()));
    u->dbgTaraturaATR->setHorizontalHeaderLabels(calibrationTitles());
    u->dbgTaraturaATR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgTaraturaATR->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgTaraturaATR->setSelectionMode(QAbstractItemView::SingleSelection);
    u->dbgTaraturaATR->verticalHeader()->hide();
    u->dbgTaraturaATR->setColumnWidth(0, 34);
    u->dbgTaraturaATR->setColumnWidth(1, 130);   // the litres per hectare whole beside it at 1366
    u->dbgTaraturaATR->setWordWrap(false);
    u->layout24->setStretch(0, 1);
    setOwnGround(u->dbgTaraturaATR, QColor(0x20, 0x28, 0x30));
    setEmptyNote(u->dbgTaraturaATR, QStringLiteral("Nessuna taratura: scegliere l'attrezzatura qui sopra e premere + "
                                                   "per inserirla."));
    u->lbNoteTaratura->setWordWrap(true);
    u->dbgMoviMag->setColumnCount(5);
    u->dbgMoviMag->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Movimentazione"), QStringLiteral("UM"),
                                              QStringLiteral("Q.ta"), QStringLiteral("NUMERO_DOC_INTERNO")});
    u->dbgMoviMag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u->dbgMoviMag->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->dbgMoviMag->verticalHeader()->hide();
    setOwnGround(u->dbgMoviMag, QColor(0x20, 0x28, 0x30));
    for (const auto& [column, width] : {std::pair{0, 80}, {1, 200}, {2, 40}, {3, 80}, {4, 120}})
        u->dbgMoviMag->setColumnWidth(column, width);
    // The ledger's long title must not widen the column of the product lines;
    // it wraps instead of being cut at the column's edge.
    u->lbProdotti->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    u->lbProdotti->setWordWrap(true);
    // The ledger starts hidden; the button and the caption beside it ask the logic for it.
    u->dbgMoviMag->hide();
    u->lbUtenteScaricoCorrente->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    u->lbScarichi->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    // The logic asks through this function when it needs a user for an unload, so it does not
    // depend on the window's dialog. nullopt means that the dialog was cancelled or gave no
    // result.
    logic.chooseUnloadUser = [this](const QList<ed::Item>& items) -> std::optional<ed::Item> {
        CustomDialog d(this);
        d.Visualizza = QStringLiteral("UTENTI");
        d.setWindowTitle(QStringLiteral("Utenti"));
        d.lbSel->setText(QStringLiteral("Utenti"));
        d.reSel->setPlainText(QStringLiteral("Seleziona L'Utente che effettua l'Inserimento di un Nuovo Scarico"));
        for (const ed::Item& i : items) {
            d.cbSel->addItem(i.text);
            // The id travels as text attached to the row just added, hence count() - 1. An id that
            // is not positive is attached as an empty text.
            setStringObject(d.cbSel, d.cbSel->count() - 1, i.id > 0 ? QString::number(i.id) : QString());
        }
        if (d.exec() != QDialog::Accepted || d.Risultato.isEmpty())
            return std::nullopt;
        // The dialog answers with id and name in one text, split at the first semicolon: "12;NOME"
        // gives 12 and "NOME". A semicolon inside the name therefore stays part of it.
        const qsizetype sep = d.Risultato.indexOf(QLatin1Char(';'));
        return ed::Item{d.Risultato.left(sep).toLongLong(), d.Risultato.mid(sep + 1)};
    };
    // The notes keep their height: the room the hidden groups leave goes to
    // the grids above, not between a note's caption and its box.
    for (QWidget* w : std::initializer_list<QWidget*>{u->lbNote, u->lbNoteQDC, u->reNote, u->reNoteQDC})
        w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    setOwnGround(u->reVerifica, QColor(0x00, 0x00, 0x00));
    // Showing an empty report already creates the fitting helper, so line wrapping and the scroll
    // bar are settled before the first real report arrives.
    showCheckReport(u->reVerifica, QString());
    // The checks' pane keeps its place whether or not it holds a report, so
    // the product lines do not move when a check writes one; empty, it says
    // what it is for.
    u->reVerifica->setPlaceholderText(QStringLiteral("Qui compare l'esito dei CONTROLLI del prodotto "
                                                     "(CONTROLLA o INSERISCI)."));
    // The two ways out differ: say how.
    annulla->setToolTip(QStringLiteral("Chiede conferma, poi ANNULLA tutto ciò che è stato inserito o modificato "
                                       "nel trattamento e chiude."));
    u->btAnnulla->setToolTip(QStringLiteral("CHIUDE senza chiedere: ciò che non è stato salvato con CONFERMA "
                                            "viene annullato."));
    // The lists whose rows are ticked share one background.
    for (QListWidget* l : {u->clbAziende, u->clbPoderi, u->clbAppezza, u->clbOperatori, u->clbAttrezzaturaCHE})
        setOwnGround(l, QColor(0x2b, 0x34, 0x40));
    u->lbAlertFiltraTR->setVisible(false);
    keepPlaceWhenHidden({u->lbAlertFiltraTR});   // blinking, it moves nothing beside it
    // The name and notes stop at what their columns hold.
    const QString rowsTable = QString::fromLatin1(rows::kTreatments);
    // The same captions the logic uses are passed, so that a limit is told under the same field
    // name in both places.
    bindTextToColumn(u->eNomeTrattamento, rowsTable, QString::fromLatin1(rows::col::NOME), TreatmentEditorLogic::kCaptionNome);
    bindTextToColumn(u->reNote, rowsTable, QString::fromLatin1(rows::col::NOTE), TreatmentEditorLogic::kCaptionNote);
    bindTextToColumn(u->reNoteQDC, rowsTable, QString::fromLatin1(rows::col::NOTE2),
                     TreatmentEditorLogic::kCaptionNoteQdc);
    // The notes keep quotes and angle brackets out, refused naming the field.
    refuseMarkup(u->reNote);
    refuseMarkup(u->reNoteQDC);
    // Called by the logic in the middle of long work, when syncControls() has not run yet.
    // repaint() draws the label at once; a plain change of text would wait for the event loop,
    // which is busy until the work ends.
    logic.onProgress = [this] {
        m_ui->lbInfo->setText(logic.lbInfo);
        m_ui->lbVerificaProdSCA->setText(logic.lbVerificaProdSCA);
        m_ui->lbInfo->repaint();
    };
    // Connected last, so that filling and arranging the controls above does not reach the logic as
    // if the user had done it.
    wire();
}

// Defined here and not in the header because m_ui is a unique_ptr: deleting the generated form
// needs its full type, which only this side includes.
TfrmTrattamentiProgrammatiNEW::~TfrmTrattamentiProgrammatiNEW() = default;

// The common path of a user's action: run it, tell a failure, then refresh the controls. The
// action needs no refresh of its own.
template <class F>
void TfrmTrattamentiProgrammatiNEW::act(F&& f) {
    // A signal raised while the controls are being filled is not a user's action; letting it
    // through would write half-filled controls back into the logic and start another refresh.
    if (m_syncing)
        return;
    // An exception must not escape into Qt's signal delivery. After a failure syncControls() still
    // runs, so the controls show what the logic really holds and not what the user tried to set.
    try {
        f();
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
    syncControls();
}

// Connects every control to the logic. Combo boxes use activated, which only the user's choice
// raises; signals that also follow a change made by code, such as dateChanged, toggled or
// itemChanged, depend on the m_syncing guard.
void TfrmTrattamentiProgrammatiNEW::wire() {
    auto* u = m_ui.get();
    connect(u->btAnnulla, &QPushButton::clicked, this, [this] { leave(); });
    // The button made in the constructor is found by its object name. It differs from btAnnulla
    // only in asking the logic's question before leaving.
    connect(findChild<QPushButton*>(QStringLiteral("btAnnullaTrattamento")), &QPushButton::clicked, this, [this] {
        if (Prompter::instance().question(logic.annullaQuestion()))
            leave();
    });
    connect(u->btConferma, &QPushButton::clicked, this, &TfrmTrattamentiProgrammatiNEW::accept);
    connect(u->cbModello, qOverload<int>(&QComboBox::activated), this, [this](int) {
        act([this] { logic.chooseModel(comboId(m_ui->cbModello)); });
    });
    connect(u->cbColtura, qOverload<int>(&QComboBox::activated), this, [this](int) {
        act([this] { logic.chooseCrop(comboId(m_ui->cbColtura)); });
    });
    connect(u->dtpData, &QDateEdit::dateChanged, this, [this](const QDate& d) { act([this, d] { logic.dtpDataChange(d); }); });
    connect(u->cbDataUnicaTrattamento, &QCheckBox::toggled, this, [this](bool on) { act([this, on] { logic.dataUnica = on; }); });
    connect(u->cbControlliEXT, &QCheckBox::toggled, this, [this](bool on) { act([this, on] { logic.controlliExt = on; }); });
    // textEdited is raised by typing alone and not by setText(), so no guard is needed, and the
    // controls are not refreshed at each key.
    connect(u->eNomeTrattamento, &QLineEdit::textEdited, this, [this](const QString& t) { logic.nome = t; });
    // Unlike textEdited, textChanged also follows a text set by code, so m_syncing is tested by
    // hand. The text is stored without act(), which would refresh all the controls at each key.
    connect(u->reNote, &QTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            logic.note = m_ui->reNote->toPlainText();
    });
    connect(u->reNoteQDC, &QTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            logic.noteQdc = m_ui->reNoteQDC->toPlainText();
    });
    // The signal names one row, but the whole list is read again, so the logic's ticks match the
    // screen before it works out what depends on the companies. The farms below follow the same
    // order.
    connect(u->clbAziende, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        act([this] {
            readCheckList(m_ui->clbAziende, logic.aziende);
            logic.aziendeChanged();
        });
    });
    connect(u->clbPoderi, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        act([this] {
            readCheckList(m_ui->clbPoderi, logic.poderi);
            logic.poderiChanged();
        });
    });
    // The plots are the last level of the land, so ticking one changes only the surface treated.
    connect(u->clbAppezza, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        act([this] {
            readCheckList(m_ui->clbAppezza, logic.appezza);
            logic.updatePlantationArea();
        });
    });
    connect(u->clbOperatori, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { act([this] { readCheckList(m_ui->clbOperatori, logic.operatori); }); });
    connect(u->clbAttrezzaturaCHE, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { act([this] { readCheckList(m_ui->clbAttrezzaturaCHE, logic.attrezzature); }); });
    // These pairs tick or untick a whole list in the logic; act() then carries the ticks to the
    // screen.
    connect(u->btTAz, &QPushButton::clicked, this, [this] { act([this] { logic.allCompanies(true); }); });
    connect(u->Button9, &QPushButton::clicked, this, [this] { act([this] { logic.allCompanies(false); }); });
    connect(u->Button5, &QPushButton::clicked, this, [this] { act([this] { logic.allFarms(true); }); });
    connect(u->Button6, &QPushButton::clicked, this, [this] { act([this] { logic.allFarms(false); }); });
    connect(u->btTApz, &QPushButton::clicked, this, [this] { act([this] { logic.allPlots(true); }); });
    connect(u->Button8, &QPushButton::clicked, this, [this] { act([this] { logic.allPlots(false); }); });
    // The logic knows the three choices by these texts, so they must stay as the logic expects
    // them.
    connect(u->rbBuffer, &QRadioButton::clicked, this, [this] { act([this] { logic.setSurfaceKind(QStringLiteral("BUFFER")); }); });
    connect(u->rbNoBuffer, &QRadioButton::clicked, this,
            [this] { act([this] { logic.setSurfaceKind(QStringLiteral("NO BUFFER")); }); });
    connect(u->rbTuttiBuffer, &QRadioButton::clicked, this,
            [this] { act([this] { logic.setSurfaceKind(QStringLiteral("TUTTE")); }); });
    connect(u->cbAzCheEsegueTratt, qOverload<int>(&QComboBox::activated), this, [this](int) {
        act([this] { logic.chooseExecutingCompany(comboId(m_ui->cbAzCheEsegueTratt)); });
    });
    connect(u->cbAzCheScarica, qOverload<int>(&QComboBox::activated), this,
            [this](int) { act([this] { logic.aziendaCheScarica = comboId(m_ui->cbAzCheScarica); }); });
    connect(u->cbCondizioni, qOverload<int>(&QComboBox::activated), this,
            [this](int) { act([this] { logic.condizioni = m_ui->cbCondizioni->currentText(); }); });
    connect(u->cbFito, qOverload<int>(&QComboBox::activated), this,
            [this](int) { act([this] { logic.chooseFito(comboId(m_ui->cbFito)); }); });
    connect(u->cbFerti, qOverload<int>(&QComboBox::activated), this,
            [this](int) { act([this] { logic.chooseFerti(comboId(m_ui->cbFerti)); }); });
    // The slider holds whole percents, so the guard in act() matters when code places it. A typed
    // dose of 1.234 with a maximum of 3 puts it at 41; calculating back from there would turn the
    // dose into 1.23.
    connect(u->sbQtaProd, &QSlider::valueChanged, this, [this](int v) {
        act([this, v] {
            logic.panel.slider = v;
            logic.calcola();
        });
    });
    connect(u->imgModQtaHA, &QPushButton::clicked, this, [this] { act([this] { logic.modificaQTA_ETTARO(); }); });
    connect(u->imgModQtaTOT, &QPushButton::clicked, this, [this] { act([this] { logic.modificaQTA_TOTALE(); }); });
    // A double click in either quantity field opens the same dialog as the button beside it.
    u->eQtaHAProd->installEventFilter(new DoubleClick(this, [this] { act([this] { logic.modificaQTA_ETTARO(); }); }));
    u->eQtaTOTProd->installEventFilter(new DoubleClick(this, [this] { act([this] { logic.modificaQTA_TOTALE(); }); }));
    connect(u->btMaxCaricabile, &QPushButton::clicked, this, [this] { act([this] { logic.maxCaricabile(); }); });
    // The check leaves its report in the logic; showPanelReport() then brings it into the pane,
    // also after an insertion, which may have run the same checks.
    connect(u->imgVerificaProd, &QPushButton::clicked, this, [this] {
        act([this] {
            logic.controllaSINGOLOProdottoPROGoQDC();
            showPanelReport();
        });
    });
    connect(u->imgVerificaProdSCA, &QPushButton::clicked, this,
            [this] { act([this] { logic.controllaSINGOLOProdottoSQL(QStringLiteral("SINGOLO")); }); });
    connect(u->imgInserisci, &QPushButton::clicked, this, [this] {
        act([this] {
            // m_written is raised only when the logic says that a line was really inserted, not
            // when the insertion was refused.
            if (logic.imgInserisciClick())
                m_written = true;
            showPanelReport();
        });
    });
    connect(u->imgRefreshTR, &QPushButton::clicked, this, [this] {
        act([this] {
            // The pause lasts until the end of this inner function, so it is over before act()
            // calls syncControls().
            GridPause held(m_ui->dbgGiaInseriti);
            logic.imgRefreshTRClick();
            m_written = true;
        });
    });
    connect(u->btNavDelete, &QPushButton::clicked, this, [this] {
        act([this] {
            if (logic.deleteCurrentLine())
                m_written = true;
        });
    });
    connect(u->btNavEdit, &QPushButton::clicked, this, [this] { act([this] { logic.copiaProdottoSottoperModifica(); }); });
    connect(u->btNavRefresh, &QPushButton::clicked, this, [this] { act([this] { logic.FiltraGiaInseriti(); }); });
    connect(u->dbgGiaInseriti, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        act([this, row] {
            // The row is made the current line first, because the logic takes the line to edit
            // from currentLine and not from an argument.
            logic.currentLine = row;
            logic.copiaProdottoSottoperModifica();
        });
    });
    // Selecting a line changes only what hangs on it, so the unloads are refilled directly,
    // without the full refresh of act(). A click on one of the first three columns also opens the
    // verification; a line whose kind is not FERTI is looked up as FITO.
    connect(u->dbgGiaInseriti, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (m_syncing || row < 0 || row >= logic.lines.size())
            return;
        logic.currentLine = row;
        fillUnloads();
        if (column <= 2) {
            const auto& l = logic.lines.at(row);
            mostraVerifiche(l.kind == QLatin1String("FERTI") ? QStringLiteral("FERTI") : QStringLiteral("FITO"),
                            l.productId);
        }
    });
    // The grid also reports row -1 when it is emptied, and the row already current; both are
    // dropped before the lines are indexed.
    connect(u->dbgGiaInseriti, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The arrow keys move the line too: its unloads and verification follow.
        if (m_syncing || row < 0 || row >= logic.lines.size() || row == logic.currentLine)
            return;
        logic.currentLine = row;
        fillUnloads();
    });
    connect(u->btTaraturaIns, &QPushButton::clicked, this, [this] { apriFormTaratureATR(QStringLiteral("INSERIMENTO")); });
    connect(u->btTaraturaMod, &QPushButton::clicked, this, [this] { apriFormTaratureATR(QStringLiteral("MODIFICA")); });
    connect(u->dbgTaraturaATR, &QTableWidget::cellDoubleClicked, this,
            [this] { apriFormTaratureATR(QStringLiteral("MODIFICA")); });
    // The notes are too long for a column, so they follow the selected calibration below the grid;
    // with no valid row the label is cleared.
    connect(u->dbgTaraturaATR, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_syncing)
            return;
        m_ui->lbNoteTaratura->setText(row >= 0 && row < logic.calibrations.size()
                                          ? logic.calibrations.at(row).values.value(QStringLiteral("NOTE")).toString()
                                          : QString());
    });
    connect(u->btTaraturaDel, &QPushButton::clicked, this, [this] {
        const int row = m_ui->dbgTaraturaATR->currentRow();
        if (row < 0 || row >= logic.calibrations.size())
            return;
        // A copy, also captured by value: deleting may reload logic.calibrations, and a reference
        // into that list would then point to nothing.
        const auto c = logic.calibrations.at(row);
        act([this, c] {
            if (logic.eliminaTaratura(c.id, c.values.value(QStringLiteral("NOME_ATR")).toString()))
                m_written = true;
        });
    });
    connect(u->btScaricoDelete, &QPushButton::clicked, this, [this] { dbNavScarichiAction(UnloadAction::Delete); });
    connect(u->btScaricoInsert, &QPushButton::clicked, this, [this] { dbNavScarichiAction(UnloadAction::Insert); });
    connect(u->btScaricoEdit, &QPushButton::clicked, this, [this] { dbNavScarichiAction(UnloadAction::Edit); });
    connect(u->btScaricoRefresh, &QPushButton::clicked, this, [this] { dbNavScarichiAction(UnloadAction::Refresh); });
    HeadingSort::install(u->dbgScarico);
    connect(u->Image21, &QPushButton::clicked, this, [this] { act([this] { logic.getUtenteScarico(); }); });
    // One action for both the button and its caption. The caption is a label without a click
    // signal, so it reacts to the release of the mouse through the event filter.
    auto ledger = [this] {
        act([this] { logic.imgMostraMovMagClick(); });
    };
    connect(u->imgMostraMovMag, &QPushButton::clicked, this, ledger);
    u->lbMostraMovMag->installEventFilter(new DoubleClick(this, ledger, QEvent::MouseButtonRelease));
    // The row is checked against the logic's list because the grid may hold a row that the list
    // does not.
    connect(u->dbgMoviMag, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < logic.moviMag.size())
            TreatmentEditorLogic::apriDocumento(logic.moviMag.at(row).numeroDocInterno, this);
    });
    connect(u->imgApriProd, &QPushButton::clicked, this, [this] { act([this] { logic.apriProdotto(false, this); }); });
    connect(u->imgApriProdSCA, &QPushButton::clicked, this, [this] { act([this] { logic.apriProdotto(true, this); }); });
    connect(u->imgvediPDF, &QPushButton::clicked, this, [this] { logic.vediEtichetta(false, this); });
    connect(u->imgvediPDFSCA, &QPushButton::clicked, this, [this] { logic.vediEtichetta(true, this); });
}

// Runs one of the four unload commands and puts the selection back. The id is taken before the
// command because the refresh in act() can rebuild the grid and lose its current row.
void TfrmTrattamentiProgrammatiNEW::dbNavScarichiAction(UnloadAction action) {
    const qint64 remembered = currentUnloadId();
    act([this, action, remembered] {
        bool written = false;
        switch (action) {
        case UnloadAction::Delete:
            // Deleting needs a real unload: without a selected one nothing is asked of the logic
            // and nothing counts as written.
            written = remembered > 0 && logic.annullaScarico(remembered);
            break;
        case UnloadAction::Insert:
            written = logic.inserisciScarico();
            break;
        case UnloadAction::Edit:
            written = logic.modificaScarico(remembered);
            break;
        // Nothing to do here: the refresh is the one act() makes after every action.
        case UnloadAction::Refresh:
            break;
        }
        if (written)
            m_written = true;
    });
    // Done after act() has refreshed the grid; selected earlier, the row would be lost again.
    selectUnload(remembered);
}

// The way out without saving, shared by both cancel buttons; any question to the user has been
// asked before. m_leaving is raised before reject(), so that it already holds when the closing
// begins.
void TfrmTrattamentiProgrammatiNEW::leave() {
    m_blink->stop();
    m_ui->lbAlertFiltraTR->hide();
    m_leaving = true;
    reject();
}

// Confirms in two steps: the logic checks and writes, then the base class commits. If the first
// step refuses or throws, the editor stays open with its controls refreshed.
void TfrmTrattamentiProgrammatiNEW::accept() {
    try {
        if (!logic.confermaTrattamento()) {
            syncControls();
            return;
        }
    } catch (const std::exception& e) {
        // A database error carries its own text, which is preferred to the general what() of the
        // other exceptions.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Prompter::instance().message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())),
                                     Prompter::Kind::Error);
        syncControls();
        return;
    }
    // The commit of the unit of work; a failure is told and keeps the editor open.
    EditorForm::accept();
    // The base call may come back without having closed the editor, so the result decides. The
    // other areas are notified only after a successful commit, since before it they would still
    // read the old figures.
    if (result() == QDialog::Accepted) {
        m_blink->stop();
        m_ui->lbAlertFiltraTR->hide();
        // The figures that follow the treatments (the dashboard's costs).
        AreaRegistry::current().notifyStored(QString::fromLatin1(kStoredTreatments));
    }
}

// Opens the treatment at the first show, when openTrattamento() has already set its mode and id.
// Later shows, such as coming back from minimised, pass through without loading again, which would
// replace what the user has entered.
void TfrmTrattamentiProgrammatiNEW::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    if (m_opened)
        return;
    // Raised before opening, so that a show event arriving while logic.open() runs does not open
    // the treatment a second time.
    m_opened = true;
    // The logic needs the mode before open(), because inserting or editing decides what is opened.
    logic.frmSTATO = frmSTATO;
    try {
        logic.open();
    } catch (const std::exception& ex) {
        // A failure to open is told, and the window is still laid out and refreshed, so the user
        // is left with an editor that can be closed.
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
    layoutByMode();
    syncControls();
    // A stored treatment opens on its products, where its user goes on:
    // a key typed at once never lands in its stored name (once the window
    // has filled itself: its products' group is switched on by the model).
    if (!logic.inserting()) {
        setOpeningField(this, m_ui->dbgGiaInseriti);
        // A timer of zero runs once the events already waiting are done. The grid is tested again
        // then, since focus can go only to a visible and enabled widget. With this as context, the
        // call is dropped if the editor is gone first.
        QTimer::singleShot(0, this, [this] {
            QWidget* list = m_ui->dbgGiaInseriti;
            if (list->isVisible() && list->isEnabled() && list->window()->isVisible())
                list->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Three situations share one form. A planned treatment shows the calibrations instead of who
// executes; one carried out from the app shows the unloads and their verification instead of the
// product panel, and its lines lose their buttons; the others keep executor and product panel. The
// active mark is for planned treatments already stored.
void TfrmTrattamentiProgrammatiNEW::layoutByMode() {
    auto* u = m_ui.get();
    const bool app = logic.app();
    u->gbChiEsegue->setVisible(!logic.programmato());
    u->cbDataUnicaTrattamento->setVisible(!logic.programmato());
    u->gbTarature->setVisible(logic.programmato());
    u->pnScarichi->setVisible(app);
    u->gbVerificaScarichi->setVisible(app);
    u->gbFitoFerti->setVisible(!app);
    u->btNavDelete->setVisible(!app);
    u->btNavEdit->setVisible(!app);
    u->btNavRefresh->setVisible(!app);
    u->lbTrattamentoATTIVO->setVisible(logic.programmato() && !logic.inserting());
}

// Opens the calibration editor on a new or an existing calibration and passes it the treatment's
// surfaces, name and date. In both modes the request's record is the sprayer, while the
// calibration's own id travels as idTaratura, -1 for a new one.
void TfrmTrattamentiProgrammatiNEW::apriFormTaratureATR(const QString& mode) {
    OpenRequest r;
    r.owner = this;
    if (mode == QLatin1String("INSERIMENTO")) {
        const auto atr = comboId(m_ui->cbAtr);
        if (!atr) {
            Prompter::instance().message(QStringLiteral("Nessuna Attrezzatura Selezionata.\r\nDevi selezionare un ATR."),
                                         Prompter::Kind::Warning);
            m_ui->cbAtr->setFocus();
            return;
        }
        r.record = *atr;
        r.mode = OpenMode::Insert;
        r.args.insert(QStringLiteral("idTaratura"), -1);
    } else {
        if (logic.calibrations.isEmpty()) {
            Prompter::instance().message(
                QStringLiteral("Non è Stata prevista nessuna Attrezzatura.\r\nEntra in Inserimento (Tasto +)"),
                Prompter::Kind::Warning);
            return;
        }
        // With no current row, currentRow() is -1 and the first calibration is taken; a row past
        // the end gives the last one. The list is known not to be empty here.
        const int row = std::max(0, m_ui->dbgTaraturaATR->currentRow());
        const auto& c = logic.calibrations.at(std::min(row, int(logic.calibrations.size()) - 1));
        r.record = c.sprayer;
        r.mode = OpenMode::Edit;
        r.args.insert(QStringLiteral("idTaratura"), c.id);
    }
    QList<PlaceHectares> places;
    // The surface of each ticked place goes over in hectares with two decimals: 12345 square
    // metres become 1.23.
    for (const auto& p : ed::surfacesByPlace(logic.appezza.checkedIds(), logic.coltura, logic.data))
        places << PlaceHectares{p.place, (p.squareMetres / Decimal(10000)).rounded(2)};
    r.args.insert(QStringLiteral("idTrattamento"), logic.IDTratta);
    r.args.insert(QStringLiteral("superfici"), placesArg(places));
    r.args.insert(QStringLiteral("mqPrev"), logic.squareMetres.toString(0));
    r.args.insert(QStringLiteral("nomeTrattamento"), logic.nome);
    // The date travels as text in this fixed form, so the calibration editor must read it back in
    // the same one.
    r.args.insert(QStringLiteral("dataTrattamento"), logic.data.toString(QStringLiteral("dd.MM.yyyy")));
    if (AreaRegistry::current().open(QString::fromLatin1(openers::kTaraturaATR), r) == QDialog::Accepted)
        m_written = true;   // the calibration waits for the editor's confirmation
    // The list is read again even after a cancelled dialog, and act() then refreshes the grid.
    act([this] { logic.filtraTarature(); });
}

// Creates the editor, sets its mode and id, runs it modally and returns the dialog's result. All
// of it must be set before exec(), because the first show reads it and loads the treatment.
int openTrattamento(const OpenRequest& request) {
    auto* f = new TfrmTrattamentiProgrammatiNEW(request.owner);
    // The editor is deleted by hand after exec(); deleting itself on closing as well would free it
    // twice.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    // "modalita" wins over "daCHI" when both are given; with neither, the treatment is taken as
    // EFFETTUATO.
    const QString mode = request.args.value(QStringLiteral("modalita"), request.args.value(QStringLiteral("daCHI"))).toString();
    f->logic.daCHI = mode.isEmpty() ? QStringLiteral("EFFETTUATO") : mode;
    f->frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    // A new treatment has no id yet, so it starts at -1 whatever record the request carries.
    f->logic.IDTratta = request.mode == OpenMode::Insert ? -1 : request.record;
    f->logic.dataOrigTP = request.args.value(QStringLiteral("dataOrigTP")).toDate();
    const QString caption = request.args.value(QStringLiteral("caption")).toString();
    // Without a caption of its own the title is made of state and mode, for example "INSERIMENTO
    // EFFETTUATO".
    f->setWindowTitle(caption.isEmpty() ? (f->frmSTATO + QLatin1Char(' ') + f->logic.daCHI) : caption);
    const int result = f->exec();
    delete f;
    return result;
}

} // namespace orv::notebook
