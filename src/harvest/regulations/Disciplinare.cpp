/*
 * Edits one regulation: its heading, the yields and prices of two boxes (base and supero), the
 * land it applies to and the figures worked out from them. The window keeps little itself:
 * storeControls() copies the controls into a DisciplinareLogic object, which computes, and the
 * refresh methods write its results back. Two flags hold this loop in check: m_busy silences the
 * list handlers while code changes the lists, and m_loaded marks that the first show has read the
 * record. The opener must therefore set the mode and the group's id before the window is shown.
 * Storing and closing are separate actions.
 */
#include "harvest/regulations/Disciplinare.h"

#include "toolkit/editors/TextLimits.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Periods.h"
#include "base/Clock.h"

#include "base/Prompter.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/window/OwnGround.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {


QLineEdit* disciplinareReadOnly(QWidget* parent, const char* name) {
    auto* e = namedEdit(parent, name);
    showAsComputed(e);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(70);
    return e;
}

// Gives 0 when nothing is selected, and also when the item's data is no number, so callers can
// treat 0 as no choice.
qint64 disciplinareComboId(const QComboBox* cb) {
    return cb->currentIndex() < 0 ? 0 : cb->currentData().toLongLong();
}

// An id that is 0, negative or not in the list falls back to a leading blank item if there is one,
// and otherwise to no selection. With a blank item followed by ids 4 and 9, asking for 9 selects
// index 2 and asking for 7 selects index 0. Setting the index from code does not emit activated(),
// so the handlers for a user's choice stay quiet.
void disciplinareSelectId(QComboBox* cb, qint64 id) {
    for (int i = 0; i < cb->count(); ++i)
        if (id > 0 && cb->itemData(i).toLongLong() == id) {
            cb->setCurrentIndex(i);
            return;
        }
    cb->setCurrentIndex(cb->count() > 0 && cb->itemText(0).isEmpty() ? 0 : -1);
}

} // namespace

TfrmDisciplinare::TfrmDisciplinare(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmDisciplinare"));
    setModal(true);
    // The widgets must exist first, because the logic is given the two land lists. While build()
    // runs m_logic is still null, which is why refreshFigures() and the callbacks of the typed
    // figures test it.
    build();
    m_logic = std::make_unique<DisciplinareLogic>(clbPoderi, clbAppezza);
    m_logic->progress = [this](int n, int total) {
        lbProg->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(total));
        // repaint() draws the label at once. An ordinary update would wait for the event loop,
        // which does not turn while a long call is running.
        lbProg->repaint();
    };
    setWindowState(formSize());
}

TfrmDisciplinare::~TfrmDisciplinare() = default;

void TfrmDisciplinare::build() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    auto* lay = new QVBoxLayout(page);

    // This hidden field carries the group's id through the window: the opener or loadOnShow()
    // writes it, and inserisciModifica() reads it back before saving.
    eID_RAGGRUPPAMENTO = namedEdit(page, "eID_RAGGRUPPAMENTO");
    eID_RAGGRUPPAMENTO->setVisible(false);
    // The group's id, kept here by the window: a whole number.
    holdFigure(eID_RAGGRUPPAMENTO, 0, QStringLiteral("Raggruppamento"));

    // Header.
    auto* head = new QGridLayout;
    eDescrizione = namedEdit(page, "eDescrizione");
    bindTextToColumn(eDescrizione, QStringLiteral("DISCIPLINARE"), QStringLiteral("NOME"), QStringLiteral("Descrizione"));
    cbAnno = named(new QComboBox(page), "cbAnno");
    // Must come before lineEdit() is used below, since a combo box has a line edit just while it
    // is editable. It also lets showRecord() display a stored year that the list does not offer.
    cbAnno->setEditable(true);
    addYearItems(cbAnno, DisciplinareLogic::yearChoices(), Clock::today());
    // The year chosen or typed is stored: a text that is no year's figure is
    // refused at once, naming the field.
    bindFigureToColumn(cbAnno->lineEdit(), DisciplinareLogic::yearColumn(),
                       QStringLiteral("Anno"));
    cbAnno->setMaximumWidth(90);
    cbTipoColtura = named(new QComboBox(page), "cbTipoColtura");
    lbVarietaColtura = named(new QLabel(QStringLiteral("Varietà"), page), "lbVarietaColtura");
    cbVarietaColtura = named(new QComboBox(page), "cbVarietaColtura");
    eNote = namedEdit(page, "eNote");
    bindTextToColumn(eNote, QStringLiteral("DISCIPLINARE"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    head->addWidget(new QLabel(QStringLiteral("Descrizione"), page), 0, 0);
    head->addWidget(eDescrizione, 1, 0);
    head->addWidget(new QLabel(QStringLiteral("Anno"), page), 0, 1);
    head->addWidget(cbAnno, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Coltura"), page), 0, 2);
    head->addWidget(cbTipoColtura, 1, 2);
    head->addWidget(lbVarietaColtura, 0, 3);
    head->addWidget(cbVarietaColtura, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Note"), page), 0, 4);
    head->addWidget(eNote, 1, 4);
    head->setColumnStretch(0, 3);
    head->setColumnStretch(2, 1);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(4, 3);
    lay->addLayout(head);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    // One box of yields: consortium, designation, four typed numbers (three
    // with spin buttons), the figures.
    auto makeBox = [&](const QString& title, const char* boxName, QComboBox*& cons, const char* consName,
                       QComboBox*& den, const char* denName, QLineEdit*& full, const char* fullName,
                       QLineEdit*& first, const char* firstName, QLineEdit*& reduced, const char* reducedName,
                       QLineEdit*& price, const char* priceName, QLineEdit*& perHa, const char* perHaName,
                       QLineEdit*& qp, const char* qpName, QLineEdit*& qr, const char* qrName, QLineEdit*& qd,
                       const char* qdName, QLineEdit*& ep, const char* epName, QLineEdit*& er, const char* erName,
                       QLineEdit*& ed, const char* edName) {
        // The pointers come in by reference, so this code fills the window's own members and the
        // same steps build both boxes. Fields and object names are passed in pairs, and a swapped
        // pair would still compile.
        auto* box = named(new QGroupBox(title, page), boxName);
        auto* g = new QGridLayout(box);
        cons = named(new QComboBox(box), consName);
        den = named(new QComboBox(box), denName);
        den->addItems(DisciplinareLogic::designations());
        g->addWidget(new QLabel(QStringLiteral("Consorzio"), box), 0, 0);
        g->addWidget(cons, 0, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Denominazione"), box), 0, 4);
        g->addWidget(den, 0, 5);
        const QStringList captions{QStringLiteral("Anno Q.li (*)"), QStringLiteral("1° Anno Q.li"),
                                   QStringLiteral("Riduzione a Q.li"), QStringLiteral("€  al  Q.le"),
                                   QStringLiteral("€ - Ha")};
        for (int i = 0; i < captions.size(); ++i)
            g->addWidget(new QLabel(captions[i], box), 1, i);
        full = namedEdit(box, fullName);
        first = namedEdit(box, firstName);
        reduced = namedEdit(box, reducedName);
        price = namedEdit(box, priceName);
        perHa = disciplinareReadOnly(box, perHaName);
        int col = 0;
        for (QLineEdit* e : {full, first, reduced, price}) {
            // The text is set before textChanged is connected further down, so the starting zero
            // sets off no computation.
            e->setText(QStringLiteral("0"));
            e->setAlignment(Qt::AlignRight);
            auto* cell = new QHBoxLayout;
            cell->setSpacing(1);
            cell->addWidget(e, 1);
            // The price has no arrows. The other three fields get buttons named after them, for
            // example eQliBaseHA_UP and eQliBaseHA_DOWN.
            if (e != price) {
                auto* up = new QToolButton(box);
                up->setObjectName(e->objectName() + QStringLiteral("_UP"));
                up->setArrowType(Qt::UpArrow);
                up->setFixedSize(18, 12);
                auto* down = new QToolButton(box);
                down->setObjectName(e->objectName() + QStringLiteral("_DOWN"));
                down->setArrowType(Qt::DownArrow);
                down->setFixedSize(18, 12);
                auto* arrows = new QVBoxLayout;
                arrows->setSpacing(0);
                arrows->addWidget(up);
                arrows->addWidget(down);
                cell->addLayout(arrows);
                connect(up, &QToolButton::clicked, this, [this, e] { spin(e, true); });
                connect(down, &QToolButton::clicked, this, [this, e] { spin(e, false); });
            }
            g->addLayout(cell, 2, col++);
            // Recomputes while the user is still typing, and equally when code changes the text.
            // Code that fills several fields in a row must therefore block their signals, as
            // showRecord() does.
            connect(e, &QLineEdit::textChanged, this, [this] { refreshFigures(); });
        }
        g->addWidget(perHa, 2, 4);
        const QStringList figCaptions{QStringLiteral("Q.li Producibili"), QStringLiteral("Q.li Ridotti"),
                                      QStringLiteral("Delta Q.li"), QStringLiteral("€ Producibili"),
                                      QStringLiteral("€ Ridotti"), QStringLiteral("Delta €")};
        for (int i = 0; i < figCaptions.size(); ++i)
            g->addWidget(new QLabel(figCaptions[i], box), 3, i);
        qp = disciplinareReadOnly(box, qpName);
        qr = disciplinareReadOnly(box, qrName);
        qd = disciplinareReadOnly(box, qdName);
        ep = disciplinareReadOnly(box, epName);
        er = disciplinareReadOnly(box, erName);
        ed = disciplinareReadOnly(box, edName);
        col = 0;
        for (QLineEdit* e : {qp, qr, qd, ep, er, ed})
            g->addWidget(e, 4, col++);
        left->addWidget(box);
    };
    makeBox(QStringLiteral("Resa  Q.li Ettaro  -  BASE"), "gbBase", cbConsorzio, "cbConsorzio", cbDenConsBase,
            "cbDenConsBase", eQliBaseHA, "eQliBaseHA", eQliBaseHa1A, "eQliBaseHa1A", eQliBaseRidottoHA,
            "eQliBaseRidottoHA", eEuBaseQle, "eEuBaseQle", eEuBaseHA, "eEuBaseHA", eQProducibiliBase,
            "eQProducibiliBase", eQRidottoBase, "eQRidottoBase", eQDeltaBase, "eQDeltaBase", eEProducibiliBase,
            "eEProducibiliBase", eERidottoBase, "eERidottoBase", eEDeltaBase, "eEDeltaBase");
    makeBox(QStringLiteral("Resa  Q.li Ettaro  -  SUPERO"), "gbSupero", cbConsorzioSupero, "cbConsorzioSupero",
            cbDenConsSupero, "cbDenConsSupero", eQliSupeHA, "eQliSupeHA", eQliSupeHa1A, "eQliSupeHa1A",
            eQliSupeRidottoHA, "eQliSupeRidottoHA", eEuSupeQle, "eEuSupeQle", eEuSupeHA, "eEuSupeHA",
            eQProducibiliSupe, "eQProducibiliSupe", eQRidottoSupe, "eQRidottoSupe", eQDeltaSupe, "eQDeltaSupe",
            eEProducibiliSupe, "eEProducibiliSupe", eERidottoSupe, "eERidottoSupe", eEDeltaSupe, "eEDeltaSupe");
    // A typed figure takes its column's decimals when its field is left, so
    // that the figures computed from it are those of what is stored.
    using BF = DisciplinareLogic::BoxFigure;
    // Ties each typed field to its box (overrun is true for the supero box) and to the kind of
    // figure it holds. Both loops below run over this table, so a field added here gets its
    // column, its caption and its checks together.
    const struct {
        QLineEdit* edit;
        bool overrun;
        BF figure;
    } boxFigures[] = {{eQliBaseHA, false, BF::Full},        {eQliBaseHa1A, false, BF::First},
                      {eQliBaseRidottoHA, false, BF::Reduced}, {eEuBaseQle, false, BF::Price},
                      {eQliSupeHA, true, BF::Full},         {eQliSupeHa1A, true, BF::First},
                      {eQliSupeRidottoHA, true, BF::Reduced}, {eEuSupeQle, true, BF::Price}};
    // The toolkit holds them: a text that is no figure is refused at once,
    // naming the field, however it comes.
    for (const auto& b : boxFigures)
        bindFigureToColumn(b.edit, DisciplinareLogic::boxFigureColumn(b.overrun, b.figure),
                           DisciplinareLogic::boxFigureCaption(b.overrun, b.figure));
    // A figure the group works out from the typed one that its column
    // cannot hold is refused as the field is left, naming it, and the field
    // goes back to its figure.
    for (const auto& b : boxFigures) {
        // The controls are stored first, so that the logic tests the text now on the screen and
        // not the one from an earlier store. The entry b is captured by value because the loop
        // variable is gone when the callback runs.
        holdComputedFigure(b.edit, [this, b](QLineEdit*) {
            if (!m_logic)
                return QString();
            storeControls();
            return m_logic->computedBeyond(std::pair{b.overrun, b.figure});
        });
        connect(b.edit, &QLineEdit::editingFinished, this, [this, e = b.edit] {
            // leaveTypedFigure() may rewrite the text, so the store has to follow it for the logic
            // to get the text as it ends up.
            leaveTypedFigure(e);
            if (m_logic)
                storeControls();
        });
    }

    auto* tot = named(new QGroupBox(QStringLiteral("TOTALI SULLA SUPERFICIE SELEZIONATA"), page), "gbTotali");
    auto* tg = new QGridLayout(tot);
    const QStringList totCaptions{QStringLiteral("Q.li Producibili"), QStringLiteral("Q.li Ridotti"),
                                  QStringLiteral("Delta Q.li"), QStringLiteral("Q.li - Ha")};
    eQProducibiliTot = disciplinareReadOnly(tot, "eQProducibiliTot");
    eQRidottoTot = disciplinareReadOnly(tot, "eQRidottoTot");
    eQDeltaTot = disciplinareReadOnly(tot, "eQDeltaTot");
    eQEttatoTot = disciplinareReadOnly(tot, "eQEttatoTot");
    eEProducibiliTot = disciplinareReadOnly(tot, "eEProducibiliTot");
    eERidottoTot = disciplinareReadOnly(tot, "eERidottoTot");
    eEDeltaTot = disciplinareReadOnly(tot, "eEDeltaTot");
    eEEttatoTot = disciplinareReadOnly(tot, "eEEttatoTot");
    const QStringList totCaptionsE{QStringLiteral("€ Producibili"), QStringLiteral("€ Ridotti"),
                                   QStringLiteral("Delta €"), QStringLiteral("€ - Ha")};
    // Captions and fields are paired by position through c, which starts again at 0 for the second
    // row. A field added to one of the lists needs its caption at the same place in the matching
    // caption list.
    int c = 0;
    for (QLineEdit* e : {eQProducibiliTot, eQRidottoTot, eQDeltaTot, eQEttatoTot}) {
        tg->addWidget(new QLabel(totCaptions[c], tot), 0, c);
        tg->addWidget(e, 1, c);
        ++c;
    }
    c = 0;
    for (QLineEdit* e : {eEProducibiliTot, eERidottoTot, eEDeltaTot, eEEttatoTot}) {
        tg->addWidget(new QLabel(totCaptionsE[c], tot), 2, c);
        tg->addWidget(e, 3, c);
        ++c;
    }
    left->addWidget(tot);
    left->addStretch();
    middle->addLayout(left, 3);

    // Land.
    auto* right = new QVBoxLayout;
    gbTerreni = named(new QGroupBox(QStringLiteral("A QUALI APPEZZAMENTI VOGLIO ASSOCIARE  IL DISCIPLINARE"), page),
                      "gbTerreni");
    auto* lg = new QGridLayout(gbTerreni);
    clbPoderi = named(new QListWidget(gbTerreni), "clbPoderi");
    clbAppezza = named(new QListWidget(gbTerreni), "clbAppezza");
    // Light text on a dark ground. In clbAppezza, recolourPlots() later gives the items a
    // foreground of their own, which takes precedence over this text colour, so those colours must
    // stay readable on the dark base.
    for (QListWidget* l : {clbPoderi, clbAppezza}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
        pal.setColor(QPalette::Text, QColor(0xF5, 0xF0, 0xDC));
        l->setPalette(pal);
        l->setMinimumHeight(150);
    }
    btPodereT = namedButton(gbTerreni, "btPodereT", QStringLiteral("T"));
    btPodereN = namedButton(gbTerreni, "btPodereN", QStringLiteral("N"));
    btAppezzaT = namedButton(gbTerreni, "btAppezzaT", QStringLiteral("T"));
    btAppezzaN = namedButton(gbTerreni, "btAppezzaN", QStringLiteral("N"));
    for (QPushButton* b : {btPodereT, btPodereN, btAppezzaT, btAppezzaN})
        b->setFixedWidth(28);
    lg->addWidget(new QLabel(QStringLiteral("Poderi"), gbTerreni), 0, 0);
    lg->addWidget(btPodereT, 0, 1);
    lg->addWidget(btPodereN, 0, 2);
    lg->addWidget(clbPoderi, 1, 0, 1, 3);
    lg->addWidget(new QLabel(QStringLiteral("Appezzamenti"), gbTerreni), 0, 3);
    lg->addWidget(btAppezzaT, 0, 4);
    lg->addWidget(btAppezzaN, 0, 5);
    lg->addWidget(clbAppezza, 1, 3, 1, 3);
    lg->setColumnStretch(0, 1);
    lg->setColumnStretch(3, 1);
    right->addWidget(gbTerreni, 1);

    gbSuperfici = named(new QGroupBox(page), "gbSuperfici");
    auto* sg = new QGridLayout(gbSuperfici);
    lbMqT = named(new QLabel(QStringLiteral("0"), gbSuperfici), "lbMqT");
    lbMq1 = named(new QLabel(QStringLiteral("0"), gbSuperfici), "lbMq1");
    lbMq2 = named(new QLabel(QStringLiteral("0"), gbSuperfici), "lbMq2");
    lbMq0 = named(new QLabel(QStringLiteral("0"), gbSuperfici), "lbMq0");
    const QStringList surfaceCaptions{QStringLiteral("Totale"), QStringLiteral("1° Anno"), QStringLiteral("> 1° Anno"),
                                      QStringLiteral("Non Produttiva")};
    c = 0;
    for (QLabel* l : {lbMqT, lbMq1, lbMq2, lbMq0}) {
        sg->addWidget(new QLabel(surfaceCaptions[c], gbSuperfici), 0, c);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        sg->addWidget(l, 1, c);
        ++c;
    }
    right->addWidget(gbSuperfici);
    middle->addLayout(right, 2);
    lay->addLayout(middle, 1);

    // Foot.
    auto* foot = new QHBoxLayout;
    // The foot belongs to the dialog and not to the scrolled page, so the status text and the
    // buttons stay in view when the content scrolls.
    lbUltimoInsMod = named(new StatusLine(DisciplinareLogic::noSaveText(), this), "lbUltimoInsMod");
    lbProg = named(new QLabel(this), "lbProg");
    Button3 = namedButton(this, "Button3", QStringLiteral("INSERISCI-MODIFICA"));
    Button2 = namedButton(this, "Button2", QStringLiteral("Conferma"));
    Button1 = namedButton(this, "Button1", QStringLiteral("Annulla"));
    foot->addWidget(lbUltimoInsMod);
    foot->addWidget(lbProg);
    foot->addStretch();
    foot->addWidget(Button3);
    foot->addWidget(Button2);
    foot->addWidget(Button1);
    outer->addLayout(foot);

    // Button3 is the one that saves. Button2 and Button1 both just close through done() and differ
    // in the result code, so confirming does not store what was typed.
    connect(Button3, &QPushButton::clicked, this, [this] { inserisciModifica(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // activated() comes from the user's choice and not from setCurrentIndex(), so loading a record
    // does not run this. m_busy is up around the logic's call because the logic holds the two land
    // lists, and changing their items would set off the itemChanged handlers. The varieties are
    // filled afterwards, since they are read by the crop type just chosen.
    connect(cbTipoColtura, qOverload<int>(&QComboBox::activated), this, [this] {
        m_busy = true;
        m_logic->chooseCropType(disciplinareComboId(cbTipoColtura));
        m_busy = false;
        fillVarieties();
        showLand(false);
        lbVarietaColtura->setVisible(m_logic->tipoColtura > 0);
        cbVarietaColtura->setVisible(m_logic->tipoColtura > 0);
        gbTerreni->setVisible(m_logic->tipoColtura > 0);
        refreshSurfaces();
    });
    connect(cbVarietaColtura, qOverload<int>(&QComboBox::activated), this, [this] {
        m_busy = true;
        m_logic->chooseVariety(disciplinareComboId(cbVarietaColtura));
        m_busy = false;
        // Going back to no variety hides the land again, while the crop type stays as chosen.
        gbTerreni->setVisible(m_logic->varieta > 0);
        refreshSurfaces();
    });
    // Typing counts as well as choosing, so the logic gets the year as it changes. Changes before
    // the record is loaded are ignored, because the logic has no year of its own to replace yet.
    connect(cbAnno, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!m_loaded)
            return;
        m_logic->setYear(t);
        refreshSurfaces();
    });
    connect(clbPoderi, &QListWidget::itemChanged, this, [this] {
        if (m_busy)
            return;
        // farmsChanged() may change the items of the lists, and without the flag each such change
        // would come back through these handlers. The surfaces are then refreshed once, when the
        // logic has finished.
        m_busy = true;
        m_logic->farmsChanged();
        m_busy = false;
        refreshSurfaces();
    });
    connect(clbAppezza, &QListWidget::itemChanged, this, [this] {
        if (m_busy)
            return;
        // The flag is not raised here, because refreshSurfaces() reaches recolourPlots(), which
        // raises it itself around the one step that would fire itemChanged again.
        m_logic->updateSurfaces();
        refreshSurfaces();
    });
    connect(btPodereT, &QPushButton::clicked, this, [this] {
        // Ticking a whole list fires itemChanged item by item. With m_busy up those signals are
        // ignored, and one refresh follows at the end; the other three buttons work the same way.
        m_busy = true;
        m_logic->checkAllFarms(true);
        m_busy = false;
        refreshSurfaces();
    });
    connect(btPodereN, &QPushButton::clicked, this, [this] {
        m_busy = true;
        m_logic->checkAllFarms(false);
        m_busy = false;
        refreshSurfaces();
    });
    connect(btAppezzaT, &QPushButton::clicked, this, [this] {
        m_busy = true;
        m_logic->checkAllPlots(true);
        m_busy = false;
        refreshSurfaces();
    });
    connect(btAppezzaN, &QPushButton::clicked, this, [this] {
        m_busy = true;
        m_logic->checkAllPlots(false);
        m_busy = false;
        refreshSurfaces();
    });
    // These choices are copied to the logic at once, and the handler does not recompute the
    // figures.
    for (QComboBox* cb : {cbConsorzio, cbConsorzioSupero, cbDenConsBase, cbDenConsSupero})
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { storeControls(); });

    // Within 1366x768: the content scrolls when the screen is smaller.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // The margins leave room for the window's frame. An available area of 1366x728 gives 1300x688,
    // and one of 1920x1040 gives the full 1300x700.
    resize(std::min(1300, avail.width() - 20), std::min(700, avail.height() - 40));
}

// Loading waits for the first show because the opener sets the mode and the group's id after
// construction. m_loaded keeps a later show event, such as the one after minimising, from reading
// the record again over what the user has typed.
void TfrmDisciplinare::showEvent(QShowEvent* e) {
    if (!m_loaded)
        loadOnShow();
    QDialog::showEvent(e);
}

void TfrmDisciplinare::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Passes on the window state, such as normal or maximised, and not the size in pixels. The
    // constructor applies formSize() in the same terms.
    setFormSize(windowState());
}

// Fills the lists first and the record second, because showRecord() selects entries by id and can
// find just those already in a list. After a database error the message is shown, the window
// displays whatever the logic then holds, and m_loaded is still set, so a later show does not try
// again.
void TfrmDisciplinare::loadOnShow() {
    m_busy = true;
    try {
        fillIdCombo(cbTipoColtura, ListSource(QStringLiteral("TIPO_COLTURA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                       .orderBy(QStringLiteral("NOME")));
        const ListSource consortia = ListSource(QStringLiteral("CONSORZIO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                         .orderBy(QStringLiteral("DESCRIZIONE"));
        fillIdCombo(cbConsorzio, consortia);
        fillIdCombo(cbConsorzioSupero, consortia);
        if (frmSTATO == QLatin1String("MODIFICA")) {
            const qint64 group = figureOf(eID_RAGGRUPPAMENTO).value.toInteger();
            if (!m_logic->loadGroup(group)) {
                // This path returns early, so it has to set both flags itself.
                m_busy = false;
                m_loaded = true;
                Prompter::instance().message(QStringLiteral("Record non trovato."), Prompter::Kind::Warning);
                m_logic->ultimoInsMod.clear();   // nothing to ask when closing
                // exec() shows the window before it enters its event loop, so a direct reject()
                // would come too early to end that loop. The queued call runs inside it, and it
                // still passes through done().
                QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
                return;
            }
        } else {
            m_logic->startInsert();
            // The id the logic holds for the new group goes into the hidden field, from which
            // inserisciModifica() takes it when saving.
            eID_RAGGRUPPAMENTO->setText(QString::number(m_logic->groupId));
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    showRecord();
    m_busy = false;
    m_loaded = true;
}

// Copies the logic into the controls, the reverse of storeControls(). The two must not mix: a
// store halfway through would carry fields not yet filled back into the logic. Handlers that lead
// to a store are therefore blocked, and the refresh at the end does the first one, when the
// controls are complete.
void TfrmDisciplinare::showRecord() {
    const DisciplinareLogic& l = *m_logic;
    eDescrizione->setText(l.descrizione);
    eNote->setText(l.note);
    {
        // The blocker keeps currentTextChanged from passing the year back to the logic. findText()
        // gives -1 for a year the list lacks, which is then put in as typed text.
        QSignalBlocker b(cbAnno);
        const int i = cbAnno->findText(l.anno);
        if (i >= 0)
            cbAnno->setCurrentIndex(i);
        else
            cbAnno->setEditText(l.anno);
    }
    disciplinareSelectId(cbTipoColtura, l.tipoColtura);
    fillVarieties();
    // Has to follow fillVarieties(), which clears the list and fills it for the record's crop
    // type.
    disciplinareSelectId(cbVarietaColtura, l.varieta);
    disciplinareSelectId(cbConsorzio, l.consorzio);
    disciplinareSelectId(cbConsorzioSupero, l.consorzioSupero);
    // A negative index becomes 0, so the first designation is shown when none matches. The refresh
    // at the end of this method then stores that text in the logic.
    cbDenConsBase->setCurrentIndex(std::max(0, DisciplinareLogic::designationIndex(l.denominazione)));
    cbDenConsSupero->setCurrentIndex(std::max(0, DisciplinareLogic::designationIndex(l.denominazioneSupero)));
    const QList<QPair<QLineEdit*, QString>> numbers{
        {eQliBaseHA, l.base.full},       {eQliBaseHa1A, l.base.first}, {eQliBaseRidottoHA, l.base.reduced},
        {eEuBaseQle, l.base.price},      {eQliSupeHA, l.supero.full},  {eQliSupeHa1A, l.supero.first},
        {eQliSupeRidottoHA, l.supero.reduced}, {eEuSupeQle, l.supero.price}};
    for (const auto& [e, t] : numbers) {
        // Without the blocker the first setFigureText() would reach storeControls() through
        // textChanged, while the fields further down the list still show their old text, and those
        // would replace the loaded figures.
        QSignalBlocker b(e);
        setFigureText(e, t);
    }
    const bool crop = l.tipoColtura > 0;
    lbVarietaColtura->setVisible(crop);
    cbVarietaColtura->setVisible(crop);
    // On this first display a new regulation needs a variety before the land appears, while a
    // stored one needs just its crop type. The state tested is the logic's own, not the window's
    // member of the same name.
    gbTerreni->setVisible(crop && (l.varieta > 0 || l.frmSTATO == QLatin1String("MODIFICA")));
    lbUltimoInsMod->setText(l.ultimoInsMod.isEmpty() ? DisciplinareLogic::noSaveText() : l.ultimoInsMod);
    refreshSurfaces();
}

// Reads the crop type from the logic, so the logic must have it before this is called. Without a
// crop type the list stays empty. The combo box's signals are blocked until the method returns.
void TfrmDisciplinare::fillVarieties() {
    QSignalBlocker b(cbVarietaColtura);
    cbVarietaColtura->clear();
    if (m_logic->tipoColtura <= 0)
        return;
    try {
        fillIdCombo(cbVarietaColtura,
                    ListSource(QStringLiteral("VARIETA_COLTURA"))
                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
                        .where(Where().eq(QStringLiteral("TIPO_COLTURA"), m_logic->tipoColtura))
                        .orderBy(QStringLiteral("NOME_VARIETA")));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmDisciplinare::showLand(bool on) { gbTerreni->setVisible(on); }

// Copies the whole window, not one field, so it may run just when the controls are complete. It
// does not test m_logic; callers that can run during build() do so first.
void TfrmDisciplinare::storeControls() {
    DisciplinareLogic& l = *m_logic;
    l.descrizione = eDescrizione->text();
    l.note = eNote->text();
    l.anno = figureFieldText(cbAnno->lineEdit()).trimmed();
    l.consorzio = disciplinareComboId(cbConsorzio);
    l.consorzioSupero = disciplinareComboId(cbConsorzioSupero);
    l.denominazione = cbDenConsBase->currentText();
    l.denominazioneSupero = cbDenConsSupero->currentText();
    // The figures as their fields hold them: the thousands they showed stay
    // thousands when edited.
    l.base = {figureFieldText(eQliBaseHA), figureFieldText(eQliBaseHa1A), figureFieldText(eQliBaseRidottoHA),
              figureFieldText(eEuBaseQle)};
    l.supero = {figureFieldText(eQliSupeHA), figureFieldText(eQliSupeHa1A), figureFieldText(eQliSupeRidottoHA),
                figureFieldText(eEuSupeQle)};
}

// Shows the surfaces the logic already holds and does not work them out, so the caller must first
// let the logic take in the change of crop, year or land. The figures follow because they have to
// match the new selection.
void TfrmDisciplinare::refreshSurfaces() {
    const DisciplinareLogic& l = *m_logic;
    gbSuperfici->setTitle(l.surfaceCaption());
    lbMqT->setText(DisciplinareLogic::surfaceText(l.mqT));
    lbMq1->setText(DisciplinareLogic::surfaceText(l.mq1));
    lbMq2->setText(DisciplinareLogic::surfaceText(l.mq2));
    lbMq0->setText(DisciplinareLogic::surfaceText(l.mq0));
    recolourPlots();
    refreshFigures();
}

void TfrmDisciplinare::recolourPlots() {
    // setForeground() fires itemChanged, so the flag is raised here. It goes back to its former
    // value and not to false, because loadOnShow() gets here with m_busy already up and needs it
    // to stay so until it has finished.
    const bool was = m_busy;
    m_busy = true;
    for (int i = 0; i < clbAppezza->count(); ++i)
        clbAppezza->item(i)->setForeground(m_logic->plotColor(clbAppezza->item(i)));
    m_busy = was;
}

void TfrmDisciplinare::refreshFigures() {
    if (!m_logic)
        return;
    // The store comes first because figures() works from the logic and not from the controls. The
    // results go into read-only fields whose textChanged is not connected here, so writing them
    // does not start another round.
    storeControls();
    const RegulationFigureTexts f = m_logic->figures();
    eEuBaseHA->setText(f.base.euroPerHa);
    eQProducibiliBase->setText(f.base.qProducibili);
    eQRidottoBase->setText(f.base.qRidotto);
    eQDeltaBase->setText(f.base.qDelta);
    eEProducibiliBase->setText(f.base.eProducibili);
    eERidottoBase->setText(f.base.eRidotto);
    eEDeltaBase->setText(f.base.eDelta);
    eEuSupeHA->setText(f.supero.euroPerHa);
    eQProducibiliSupe->setText(f.supero.qProducibili);
    eQRidottoSupe->setText(f.supero.qRidotto);
    eQDeltaSupe->setText(f.supero.qDelta);
    eEProducibiliSupe->setText(f.supero.eProducibili);
    eERidottoSupe->setText(f.supero.eRidotto);
    eEDeltaSupe->setText(f.supero.eDelta);
    eQProducibiliTot->setText(f.qProducibiliTot);
    eQRidottoTot->setText(f.qRidottoTot);
    eQDeltaTot->setText(f.qDeltaTot);
    eQEttatoTot->setText(f.qEttatoTot);
    eEProducibiliTot->setText(f.eProducibiliTot);
    eERidottoTot->setText(f.eRidottoTot);
    eEDeltaTot->setText(f.eDeltaTot);
    eEEttatoTot->setText(f.eEttatoTot);
}

// Serves the arrow buttons of the six quantity fields, three in each box.
void TfrmDisciplinare::spin(QLineEdit* e, bool up) {
    if (up)
        SpinB_UPEdit(e, 5);
    else
        SpinB_DOWNEdit(e, 5);
    refreshFigures();
}

bool TfrmDisciplinare::inserisciModifica() {
    // The description and the note have no handler of their own that stores them, so what was
    // typed there last reaches the logic here.
    storeControls();
    m_logic->groupId = figureOf(eID_RAGGRUPPAMENTO).value.toInteger();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = [&] {
        // The destructor puts the cursor back when save() returns and also when it throws. The
        // lambda, called on the spot, ends the object's life before the labels below are updated.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        return m_logic->save();
    }();
    lbProg->clear();
    lbUltimoInsMod->setText(m_logic->ultimoInsMod);
    return ok;
}

// The two closing buttons, the Escape key and the window's close button all end up here. Returning
// without calling QDialog::done() leaves the window open with its content untouched.
void TfrmDisciplinare::done(int r) {
    if (m_logic->closeNeedsQuestion() && !askYesNo(DisciplinareLogic::closeQuestion()))
        return;
    QDialog::done(r);
}

// The mode and the id must be in place before exec(), because its first show runs loadOnShow(),
// which reads them. An edit request without a positive record leaves the id field blank. The
// dialog lives on the stack and is gone when the result code is returned.
int openDisciplinare(const OpenRequest& request) {
    TfrmDisciplinare f(request.owner);
    if (request.mode == OpenMode::Insert) {
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.setWindowTitle(QStringLiteral("INSERIMENTO NUOVO DISCIPLINARE"));
    } else {
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.setWindowTitle(QStringLiteral("MODIFICA DISCIPLINARE"));
        f.eID_RAGGRUPPAMENTO->setText(request.record > 0 ? QString::number(request.record) : QString());
    }
    return f.exec();
}

} // namespace orv::harvest
