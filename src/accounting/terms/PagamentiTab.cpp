/*
 * Shows the register of payment terms beside the controls that compose a new one. The composer
 * holds the term; a control's handler passes the user's change to it, then calls sync(), which
 * writes the composer's whole state back into the widgets with their signals blocked, so that the
 * write-back does not start the handlers again. A double click loads a stored term into the same
 * composer, and inserting hands that composer to insertPaymentTerm() and rereads the list. Text
 * typed into a share's field is the one thing the composer may not know yet, so inserisci()
 * collects it first.
 */
#include "PagamentiTab.h"

#include "PaymentTerms.h"

#include "base/Prompter.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/RegisterView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::accounting {

namespace {

using C = PaymentTermComposer;

ListDef pagamentiList() {
    ListDef d;
    d.queryName = QStringLiteral("SQLPagamenti");
    auto perc = [](const char* f, const char* t) {
        return ListColumn{QString::fromLatin1(f), QString::fromUtf8(t), 62, ColumnFormat::Decimal, 2};
    };
    d.columns = {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 230},
                 {QStringLiteral("NRATE"), QStringLiteral("N Rate"), 50, ColumnFormat::Integer},
                 perc("PERC_ACCONTO", "% Acc."),
                 perc("PERC_CONSEGNA", "% Cons."),
                 perc("PERC_30GG", "% 30 gg"),
                 perc("PERC_60GG", "% 60 gg"),
                 perc("PERC_90GG", "% 90 gg"),
                 perc("PERC_120GG", "% 120 gg"),
                 {QStringLiteral("FINE_MESE"), QStringLiteral("FM"), 34},
                 {QStringLiteral("GG_MESE"), QStringLiteral("gg Mese"), 60}};
    d.gridName = QStringLiteral("dbgPagamenti");
    d.table = QStringLiteral("PAGAMENTI");
    d.title = QStringLiteral("ELENCO PAGAMENTI");
    d.csvName = QStringLiteral("Pagamenti");
    // Deleting needs ID and DESCRIZIONE from the row's record, so SQLPagamenti must return ID
    // although no column here shows it.
    d.deleteAction = [](const QSqlRecord& r) {
        return deletePaymentTerm(r.value(QStringLiteral("ID")).toLongLong(),
                                 r.value(QStringLiteral("DESCRIZIONE")).toString());
    };
    return d;
}

} // namespace

// Signals are connected while the controls are being built, and the closing sync() gives them the
// composer's starting state.
PagamentiTab::PagamentiTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("TabSheet1"));
    auto* lay = new QHBoxLayout(this);
    list = new RegisterView(pagamentiList(), this);
    list->dbg->setToolTip(QStringLiteral("Doppio Click per copiare il Pagamento"));
    lay->addWidget(list, 5);

    auto* side = new QVBoxLayout;
    lay->addLayout(side, 3);

    auto* gbTipo = new QGroupBox(QStringLiteral("Tipo Pagamento"), this);
    auto* tl = new QHBoxLayout(gbTipo);
    rbBonifico = new QRadioButton(QStringLiteral("Bonifico"), gbTipo);
    rbAssegno = new QRadioButton(QStringLiteral("Assegno"), gbTipo);
    rbRicevuta = new QRadioButton(QStringLiteral("Ricevuta"), gbTipo);
    rbContanti = new QRadioButton(QStringLiteral("Contanti"), gbTipo);
    // The order must be that of PaymentTermComposer::Means, since the index is cast to it: 2 is
    // both rbRicevuta and Means::Ricevuta. sync() repeats the list and indexes it by the same
    // enum, so both lists and the enum change together.
    const QList<QRadioButton*> means{rbBonifico, rbAssegno, rbRicevuta, rbContanti};
    const char* meansNames[] = {"rbBonifico", "rbAssegno", "rbRicevuta", "rbContanti"};
    for (int i = 0; i < means.size(); ++i) {
        means[i]->setObjectName(QString::fromLatin1(meansNames[i]));
        tl->addWidget(means[i]);
        // A switch toggles two buttons, the one left and the one chosen; only the chosen one may
        // set the composer.
        connect(means[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            composer.setMeans(C::Means(i));
            sync();
        });
    }
    side->addWidget(gbTipo);

    auto* gbScad = new QGroupBox(QStringLiteral("Scadenza Pagamento"), this);
    auto* sl = new QGridLayout(gbScad);
    rbFineMese = new QRadioButton(QStringLiteral("Fine Mese"), gbScad);
    rbDataFattura = new QRadioButton(QStringLiteral("Data Fattura"), gbScad);
    rbConsegna = new QRadioButton(QStringLiteral("Alla Consegna"), gbScad);
    rbDataFissa = new QRadioButton(QStringLiteral("Data Fissa"), gbScad);
    // Same rule as for the means: the position is the value of PaymentTermComposer::Dating, here
    // and in sync(), so 3 must stay the fixed date.
    const QList<QRadioButton*> dating{rbFineMese, rbDataFattura, rbConsegna, rbDataFissa};
    const char* datingNames[] = {"rbFineMese", "rbDataFattura", "rbConsegna", "rbDataFissa"};
    for (int i = 0; i < dating.size(); ++i) {
        dating[i]->setObjectName(QString::fromLatin1(datingNames[i]));
        sl->addWidget(dating[i], 0, i);
        connect(dating[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            // Choosing the fixed date also clears the shares and manual mode in the composer,
            // which is why a full sync() follows and not just an update of this group.
            composer.setDating(C::Dating(i));
            sync();
        });
    }
    lbGiorno = new QLabel(QStringLiteral("Giorno"), gbScad);
    lbGiorno->setObjectName(QStringLiteral("lbGiorno"));
    lbMese = new QLabel(QStringLiteral("Mese"), gbScad);
    lbMese->setObjectName(QStringLiteral("lbMese"));
    seGiorno = new QSpinBox(gbScad);
    seGiorno->setObjectName(QStringLiteral("seGiorno"));
    seMese = new QSpinBox(gbScad);
    seMese->setObjectName(QStringLiteral("seMese"));
    // The ranges are set before valueChanged is connected. A new spin box stands at 0, so a
    // minimum of 1 changes its value, and a handler already connected would overwrite the
    // composer's starting day and month with 1.
    seMese->setRange(1, 12);
    // 31 is only the widest limit; sync() narrows it to the length of the chosen month, for
    // example 30 for month 4.
    seGiorno->setRange(1, 31);
    // Day and month take only figures within a calendar's range; they compose the fixed date.
    bindSpinToColumn(seGiorno, ColumnRef{}, QStringLiteral("Giorno"));
    bindSpinToColumn(seMese, ColumnRef{}, QStringLiteral("Mese"));
    sl->addWidget(lbGiorno, 1, 0);
    sl->addWidget(seGiorno, 1, 1);
    sl->addWidget(lbMese, 1, 2);
    sl->addWidget(seMese, 1, 3);
    connect(seGiorno, qOverload<int>(&QSpinBox::valueChanged), this, [this](int d) {
        composer.setDay(d);
        sync();
    });
    // A shorter month can pull the day down with it: day 31 and month 4 become day 30, which
    // sync() then shows in seGiorno.
    connect(seMese, qOverload<int>(&QSpinBox::valueChanged), this, [this](int m) {
        composer.setMonth(m);
        sync();
    });
    side->addWidget(gbScad);

    cbImpostaPercManualmente = new QCheckBox(QStringLiteral("Imposta % Rata Manualmente"), this);
    cbImpostaPercManualmente->setObjectName(QStringLiteral("cbImpostaPercManualmente"));
    // Switching either way empties the shares in the composer, so percentages typed by hand do not
    // survive a return to equal parts.
    connect(cbImpostaPercManualmente, &QCheckBox::toggled, this, [this](bool on) {
        composer.setManual(on);
        sync();
    });
    side->addWidget(cbImpostaPercManualmente);

    auto* gbRata = new QGroupBox(QStringLiteral("% Rata"), this);
    gbRata->setObjectName(QStringLiteral("gbRata"));
    auto* rl = new QGridLayout(gbRata);
    const char* labels[] = {"Acconto", "Consegna", "30 gg", "60 gg", "90 gg", "120 gg"};
    const char* boxNames[] = {"cbAcconto", "cbConsegna", "cb30", "cb60", "cb90", "cb120"};
    // The index in these three arrays is the composer's slot. The digit in ePRata1 to ePRata5 is
    // that slot too: ePRata1 is the delivery share and ePRata2 the one at 30 days.
    const char* editNames[] = {"ePRAcconto", "ePRata1", "ePRata2", "ePRata3", "ePRata4", "ePRata5"};
    for (int i = 0; i < C::kSlots; ++i) {
        cbSlot[i] = new QCheckBox(QString::fromLatin1(labels[i]), gbRata);
        cbSlot[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        eSlot[i] = new QLineEdit(gbRata);
        eSlot[i]->setObjectName(QString::fromLatin1(editNames[i]));
        eSlot[i]->setMaximumWidth(80);
        eSlot[i]->setAlignment(Qt::AlignRight);
        // Two slots share a grid row, each a box followed by its field: slot 3 goes to row 1,
        // columns 2 and 3.
        rl->addWidget(cbSlot[i], i / 2, (i % 2) * 2);
        rl->addWidget(eSlot[i], i / 2, (i % 2) * 2 + 1);
        // clicked comes from the user's action and not from setChecked(), unlike the toggled
        // signal used for the radio buttons.
        connect(cbSlot[i], &QCheckBox::clicked, this, [this, i](bool on) {
            composer.setSlotTicked(i, on);
            sync();
        });
        // A share keeps its column's decimals; a text that is no figure is
        // refused at once, naming the field, and stays there to be mended.
        bindFigureToColumn(eSlot[i], ColumnRef{DbRole::Main, QStringLiteral("PAGAMENTI"), C::slotColumn(i)},
                           C::slotCaption(i));
        // Leaving a field whose text the composer already holds does nothing; otherwise just
        // passing through it would count the shares and compose the description again.
        connect(eSlot[i], &QLineEdit::editingFinished, this, [this, i] {
            if (eSlot[i]->text().trimmed() == composer.slotText(i))
                return;
            if (const TakenFigure t = leaveFigure(eSlot[i]); !t.ok()) {
                Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
                // No sync() on a refusal: it would replace the text to be mended with the
                // composer's last accepted one.
                return;
            }
            composer.typeSlot(i, figureFieldText(eSlot[i]));
            sync();
        });
    }
    side->addWidget(gbRata);

    lbDescrizione = new QLabel(gbRata);
    lbDescrizione->setObjectName(QStringLiteral("lbDescrizione"));
    QFont f = lbDescrizione->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbDescrizione->setFont(f);
    lbDescrizione->setWordWrap(true);
    lbNRate = new QLabel(this);
    lbNRate->setObjectName(QStringLiteral("lbNRate"));
    side->addWidget(lbDescrizione);
    side->addWidget(lbNRate);

    btInserisciPagamento = new QPushButton(QStringLiteral("INSERISCI IL NUOVO PAGAMENTO"), this);
    btInserisciPagamento->setObjectName(QStringLiteral("btInserisciPagamento"));
    Button2 = new QPushButton(QStringLiteral("AZZERA CAMPI"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btInserisciPagamento);
    buttons->addWidget(Button2);
    side->addLayout(buttons);
    side->addStretch();
    connect(btInserisciPagamento, &QPushButton::clicked, this, [this] { inserisci(); });
    // The day and month of the fixed date outlive the reset, since composer.reset() does not touch
    // them.
    connect(Button2, &QPushButton::clicked, this, [this] {
        composer.reset();
        sync();
    });
    connect(list->dbg, &QTableView::doubleClicked, this, [this] { copiaCorrente(); });

    // The window state is optional; without one, prepare() is not registered here and has to be
    // called by whoever creates the tab.
    if (m_state)
        m_state->prepareTab(this, [this] { prepare(); });
    sync();
}

// The flag set here belongs to the window state; the composer goes by its own m_mayCompose. The
// composer's term is left as it is, so one half composed is still there after the register is read
// again.
void PagamentiTab::prepare() {
    if (m_state)
        m_state->PuoiCreareDescrizione = true;
    list->refresh();
    sync();
}

// Stores the term in two stages: pending field texts go into the composer, then the composer goes
// to insertPaymentTerm(). Nothing here resets the composer, so the term stays in the controls
// whether or not it was stored.
bool PagamentiTab::inserisci() {
    // What a share's field shows is what is stored: one that is no figure is refused.
    for (int i = 0; i < C::kSlots; ++i)
        if (eSlot[i]->isEnabled() && eSlot[i]->text().trimmed() != composer.slotText(i)) {
            // A text can still be pending here because leaveFigure() refused it earlier and the
            // user pressed the button without mending it.
            if (const TakenFigure t = figureOf(eSlot[i]); !t.ok()) {
                Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
                return false;
            }
            // Fields are enabled only in manual mode, where setManual() has unticked the boxes, so
            // taking in one share does not spread equal parts over the others.
            composer.typeSlot(i, figureFieldText(eSlot[i]));
        }
    // The controls show the term exactly as it is handed over, with its new description and count,
    // before the insert is tried. It must come after the loop, since it overwrites the fields.
    sync();
    const QVariant id = insertPaymentTerm(composer);
    if (id.isNull())
        return false;
    list->refresh();
    return true;
}

// The term is read again by its ID instead of being taken from the grid's cells.
void PagamentiTab::copiaCorrente() {
    const int row = list->currentRow();
    if (row < 0)
        return;
    const QVariantMap stored = paymentTermRow(list->idAt(row).toLongLong());
    // An empty row must not reach copyFrom(), which would take it for a term with no description
    // and no shares and wipe the one being composed.
    if (stored.isEmpty())
        return;
    composer.copyFrom(stored);
    sync();
}

// Copies in one direction, composer to widgets. It replaces the text of the share fields as well,
// so a caller must first pass on any typed text it wants kept.
void PagamentiTab::sync() {
    const QList<QRadioButton*> means{rbBonifico, rbAssegno, rbRicevuta, rbContanti};
    const QList<QRadioButton*> dating{rbFineMese, rbDataFattura, rbConsegna, rbDataFissa};
    for (QRadioButton* b : means + dating) {
        const QSignalBlocker block(b);
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment of clearing.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    {
        // The blockers of the loop above ended with each pass, so the two chosen buttons need
        // their own; without them the handlers would call sync() from within itself.
        const QSignalBlocker b1(means[int(composer.means())]);
        means[int(composer.means())]->setChecked(true);
        const QSignalBlocker b2(dating[int(composer.dating())]);
        dating[int(composer.dating())]->setChecked(true);
    }
    {
        const QSignalBlocker b1(seGiorno), b2(seMese), b3(cbImpostaPercManualmente);
        // The order counts: month, then maximum, then day. Going from February to 31 March with
        // the day set first, the old maximum of 28 would cut it to 28.
        seMese->setValue(composer.month());
        seGiorno->setMaximum(composer.maxDay());
        seGiorno->setValue(composer.day());
        cbImpostaPercManualmente->setChecked(composer.manual());
        // A fixed date has no shares to set by hand, and the composer has already switched manual
        // mode off for it.
        cbImpostaPercManualmente->setEnabled(composer.dating() != C::Dating::DataFissa);
    }
    for (QWidget* w : QList<QWidget*>{lbGiorno, seGiorno, lbMese, seMese})
        w->setVisible(composer.dayVisible());
    for (int i = 0; i < C::kSlots; ++i) {
        // The fields are blocked too, because disabling one that has the focus can make it report
        // editingFinished.
        const QSignalBlocker b1(cbSlot[i]), b2(eSlot[i]);
        cbSlot[i]->setChecked(composer.ticked(i));
        cbSlot[i]->setEnabled(composer.boxEnabled());
        eSlot[i]->setText(composer.slotText(i));
        eSlot[i]->setEnabled(composer.fieldEnabled());
    }
    lbDescrizione->setText(composer.description());
    lbNRate->setText(composer.nRateLabel());
}

} // namespace orv::accounting
