// The event editor's window: controls wired to EventiLogic.
#include "monitoring/eventeditor/Eventi.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OpeningField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

// Gives 0 both for a combo without a selection and for the blank first item of fillCombo, so the
// logic sees one value for no choice.
qint64 currentId(const QComboBox* cb) { return cb->currentIndex() < 0 ? 0 : cb->currentData().toLongLong(); }

} // namespace

// Builds the controls, then wires them, and leaves their lists empty: the data comes in showEvent,
// once the caller has set up logic. Input goes from a control into logic, and syncControls brings
// the result back to the window. The object names matter too, as syncControls finds three labels
// by them.
TfrmEventi::TfrmEventi(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmEventi"));
    // Closed only through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Who and when.
    auto* gWho = new QGridLayout;
    left->addLayout(gWho);
    dtpData = named(new QDateEdit(this), "dtpData");
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dddd dd MMMM yyyy"));
    eOra = named(new QLineEdit(this), "eOra");
    eOra->setAlignment(Qt::AlignCenter);
    eOra->installEventFilter(this);
    cbUtente = named(new QComboBox(this), "cbUtente");
    seNPersone = named(new QSpinBox(this), "seNPersone");
    seNPersone->setRange(1, 20);
    lbAzCheEsegueNome = named(new QLabel(QStringLiteral("..."), this), "lbAzCheEsegueNome");
    gWho->addWidget(new QLabel(QStringLiteral("DATA LAVORAZIONE"), this), 0, 0);
    gWho->addWidget(dtpData, 0, 1);
    gWho->addWidget(new QLabel(QStringLiteral("ORA (08:06)"), this), 0, 2);
    gWho->addWidget(eOra, 0, 3);
    gWho->addWidget(new QLabel(QStringLiteral("UTENTE"), this), 1, 0);
    gWho->addWidget(cbUtente, 1, 1);
    gWho->addWidget(new QLabel(QStringLiteral("N.Persone"), this), 1, 2);
    gWho->addWidget(seNPersone, 1, 3);
    gWho->addWidget(new QLabel(QStringLiteral("AZIENDA CHE FATTO IL LAVORO"), this), 2, 0);
    gWho->addWidget(lbAzCheEsegueNome, 2, 1, 1, 3);

    gbDoveHaLavorato = named(new QGroupBox(QStringLiteral("DOVE HA LAVORATO"), this), "gbDoveHaLavorato");
    auto* gDove = new QGridLayout(gbDoveHaLavorato);
    cbAziendaDove = named(new QComboBox(gbDoveHaLavorato), "cbAziendaDove");
    cbLuogo = named(new QComboBox(gbDoveHaLavorato), "cbLuogo");
    cbTipoLavo = named(new QComboBox(gbDoveHaLavorato), "cbTipoLavo");
    lbTipoLavo = named(new QLabel(QStringLiteral("Tipo Lavoro"), gbDoveHaLavorato), "lbTipoLavo");
    gDove->addWidget(new QLabel(QStringLiteral("Azienda"), gbDoveHaLavorato), 0, 0);
    gDove->addWidget(cbAziendaDove, 0, 1);
    gDove->addWidget(new QLabel(QStringLiteral("Luogo"), gbDoveHaLavorato), 1, 0);
    gDove->addWidget(cbLuogo, 1, 1);
    left->addWidget(gbDoveHaLavorato);
    auto* gWork = new QGridLayout;
    gWork->addWidget(lbTipoLavo, 0, 0);
    gWork->addWidget(cbTipoLavo, 0, 1);
    left->addLayout(gWork);
    // The work type row belongs to the window, not to the group, so it can stay visible when
    // syncControls hides gbDoveHaLavorato.
    cbTipoLavo->setParent(this);
    lbTipoLavo->setParent(this);

    gbATR = named(new QGroupBox(QStringLiteral("INFORMAZIONI FACOLTATIVE"), this), "gbATR");
    auto* gAtr = new QGridLayout(gbATR);
    cbAppezzamento = named(new QComboBox(gbATR), "cbAppezzamento");
    eNomeATR = named(new QLineEdit(gbATR), "eNomeATR");
    eNomeATR->installEventFilter(this);
    // An optional search: a key typed as the editor opens goes where the
    // user begins, not here.
    setSearchField(eNomeATR);
    cbATR = named(new QComboBox(gbATR), "cbATR");
    clbATR = named(new QListWidget(gbATR), "clbATR");
    clbATR->setMaximumHeight(80);
    imgResetATR = named(new QPushButton(QStringLiteral("Reset"), gbATR), "imgResetATR");
    imgResetATR->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetATR, QStringLiteral("116_"));
    // Push buttons in a dialog are auto-default in Qt; with that off, Return in a field does not
    // press one. The same holds for the two buttons at the bottom.
    imgResetATR->setAutoDefault(false);
    gAtr->addWidget(new QLabel(QStringLiteral("Appezzamento"), gbATR), 0, 0);
    gAtr->addWidget(cbAppezzamento, 0, 1, 1, 2);
    gAtr->addWidget(new QLabel(QStringLiteral("Cerca per Nome"), gbATR), 1, 0);
    gAtr->addWidget(eNomeATR, 1, 1);
    gAtr->addWidget(imgResetATR, 1, 2);
    gAtr->addWidget(new QLabel(QStringLiteral("SELEZIONA L'ATTREZZATURA"), gbATR), 2, 0);
    gAtr->addWidget(cbATR, 2, 1, 1, 2);
    gAtr->addWidget(new QLabel(QStringLiteral("ATTREZZATURE  (Massimo 3 Attrezzature)"), gbATR), 3, 0, 1, 3);
    gAtr->addWidget(clbATR, 4, 0, 1, 3);
    left->addWidget(gbATR);
    left->addStretch();

    gbSegnalazioni = named(new QGroupBox(QStringLiteral("SEGNALAZIONI"), this), "gbSegnalazioni");
    auto* gSeg = new QGridLayout(gbSegnalazioni);
    cbTipoEvento = named(new QComboBox(gbSegnalazioni), "cbTipoEvento");
    eFilare = named(new QLineEdit(gbSegnalazioni), "eFilare");
    eQtaSegnala = named(new QLineEdit(gbSegnalazioni), "eQtaSegnala");
    eTag = named(new QLineEdit(gbSegnalazioni), "eTag");
    bindTextToColumn(eTag, QStringLiteral("EVENTO"), QStringLiteral("TAG"), QStringLiteral("TAG"));
    gSeg->addWidget(new QLabel(QStringLiteral("TIPO EVENTO"), gbSegnalazioni), 0, 0);
    gSeg->addWidget(cbTipoEvento, 0, 1, 1, 3);
    gSeg->addWidget(named(new QLabel(QStringLiteral("Filare"), gbSegnalazioni), "lbFilare"), 1, 0);
    gSeg->addWidget(eFilare, 1, 1);
    gSeg->addWidget(named(new QLabel(QStringLiteral("Quantità"), gbSegnalazioni), "lbQtaSegnala"), 1, 2);
    gSeg->addWidget(eQtaSegnala, 1, 3);
    gSeg->addWidget(named(new QLabel(QStringLiteral("TAG"), gbSegnalazioni), "lbTag"), 2, 0);
    gSeg->addWidget(eTag, 2, 1, 1, 3);
    right->addWidget(gbSegnalazioni);

    gbScarico = named(new QGroupBox(QStringLiteral("SCARICHI DI MAGAZZINO"), this), "gbScarico");
    auto* gSca = new QGridLayout(gbScarico);
    cbFitofarmaco = named(new QComboBox(gbScarico), "cbFitofarmaco");
    cbFertilizzante = named(new QComboBox(gbScarico), "cbFertilizzante");
    cbArticolo = named(new QComboBox(gbScarico), "cbArticolo");
    lbArticolo = named(new QLabel(QStringLiteral("ARTICOLO"), gbScarico), "lbArticolo");
    eQta = named(new QLineEdit(gbScarico), "eQta");
    auto* lbFito = new QLabel(QStringLiteral("FITOFARMACO"), gbScarico);
    lbFito->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto* lbFerti = new QLabel(QStringLiteral("FERTILIZZANTE"), gbScarico);
    lbFerti->setStyleSheet(QStringLiteral("color: lime; font-weight: bold"));
    gSca->addWidget(lbFito, 0, 0);
    gSca->addWidget(cbFitofarmaco, 0, 1);
    gSca->addWidget(lbFerti, 1, 0);
    gSca->addWidget(cbFertilizzante, 1, 1);
    gSca->addWidget(lbArticolo, 2, 0);
    gSca->addWidget(cbArticolo, 2, 1);
    gSca->addWidget(new QLabel(QStringLiteral("Quantità"), gbScarico), 3, 0);
    gSca->addWidget(eQta, 3, 1);
    right->addWidget(gbScarico);

    auto* gTp = new QGridLayout;
    lbTrattamento = named(new QLabel(QStringLiteral("TRATTAMENTO PROGRAMMATO"), this), "lbTrattamento");
    cbTrattamentoPROG = named(new QComboBox(this), "cbTrattamentoPROG");
    gTp->addWidget(lbTrattamento, 0, 0);
    gTp->addWidget(cbTrattamentoPROG, 0, 1);
    right->addLayout(gTp);

    lbNote = named(new QLabel(QStringLiteral("NOTE"), this), "lbNote");
    reNote = named(new QTextEdit(this), "reNote");
    // Formatting in a paste is dropped, as logic takes the note as plain text.
    reNote->setAcceptRichText(false);
    reNote->setMaximumHeight(90);
    right->addWidget(lbNote);
    right->addWidget(reNote);
    lbinfo = named(new StatusLine(this), "lbinfo");
    lbinfo->setStyleSheet(QStringLiteral("background: yellow; color: black; padding: 2px"));
    right->addWidget(lbinfo);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btAnnulla = named(new QPushButton(QStringLiteral("ANNULLA"), this), "btAnnulla");
    btAnnulla->setAutoDefault(false);
    // The save button: the editor contract finds it as the confirmation.
    btInsMod = named(new QPushButton(QStringLiteral("INSERISCI"), this), "btConferma");
    btInsMod->setAutoDefault(false);
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btInsMod);
    root->addLayout(buttons);

    // ---- Wiring ----
    auto onCombo = [this](QComboBox* cb, auto handler) {
        // activated comes only from the user's choice, not from clear or setCurrentIndex, so the
        // refills in syncControls do not set off the handlers. After each choice the whole window
        // is shown anew, because one choice may alter other fields and lists in logic.
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb, handler](int) {
            if (m_syncing)
                return;
            handler(currentId(cb));
            syncControls();
        });
    };
    onCombo(cbUtente, [this](qint64 id) { logic.chooseUser(id); });
    onCombo(cbAziendaDove, [this](qint64 id) { logic.chooseCompany(id); });
    onCombo(cbLuogo, [this](qint64 id) { logic.choosePlace(id); });
    // The id can be -1 here, the joint entry that syncControls puts in for several plots.
    onCombo(cbAppezzamento, [this](qint64 id) { logic.choosePlot(id); });
    onCombo(cbTipoLavo, [this](qint64 id) { logic.chooseWorkType(id); });
    onCombo(cbTipoEvento, [this](qint64 id) { logic.eventType = id; });
    onCombo(cbFitofarmaco, [this](qint64 id) { logic.chooseProduct(id); });
    onCombo(cbFertilizzante, [this](qint64 id) { logic.chooseFertiliser(id); });
    onCombo(cbArticolo, [this](qint64 id) { logic.chooseArticle(id); });
    onCombo(cbTrattamentoPROG, [this](qint64 id) { logic.choosePlanned(id); });
    // This combo only adds: after each choice syncControls sets it back to the blank item and
    // shows chosenEquipment in clbATR.
    onCombo(cbATR, [this](qint64 id) { logic.addEquipment(id); });
    // dateChanged is also sent when syncControls sets the date; the guard keeps that from counting
    // as a new choice.
    connect(dtpData, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_syncing)
            logic.chooseDate(d);
    });
    connect(seNPersone, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { logic.persons = v; });
    // Ties a field to a member of logic. The member pointer is captured by value, as the
    // connection outlives the constructor; the guard stops a refresh from writing back.
    auto text = [this](QLineEdit* e, QString EventiLogic::*field) {
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            if (!m_syncing)
                logic.*field = t;
        });
    };
    text(eOra, &EventiLogic::hour);
    text(eTag, &EventiLogic::tag);
    text(eNomeATR, &EventiLogic::equipmentSearch);
    // A figure goes to the logic as the toolkit reads its field: a
    // thousands point the program showed or a paste brought stays one
    // ("1.250" is 1250).
    auto figure = [this](QLineEdit* e, QString EventiLogic::*field) {
        // The text sent by the signal is left aside: figureFieldText reads the field itself, so
        // the handler needs the widget.
        connect(e, &QLineEdit::textChanged, this, [this, e, field] {
            if (!m_syncing)
                logic.*field = figureFieldText(e);
        });
    };
    figure(eFilare, &EventiLogic::filare);
    figure(eQtaSegnala, &EventiLogic::qtaSegnala);
    figure(eQta, &EventiLogic::qta);
    // The hour, the row, the quantities and the persons are held by the
    // toolkit, each by the column it is written to (the report's quantity
    // is a whole number).
    holdClockTime(eOra, QStringLiteral("ORA"));
    const auto evento = [](const char* column) {
        return ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QLatin1String(column)};
    };
    bindFigureToColumn(eFilare, evento("FILARE"), QStringLiteral("Filare"));
    holdFigure(eQtaSegnala, 0, QStringLiteral("Quantità"));
    bindFigureToColumn(eQta, evento("QUANTITA"), QStringLiteral("Quantità"), FigureKind::Plain, 3);
    bindSpinToColumn(seNPersone, evento("MOLTIPLICATORE"), QStringLiteral("N.Persone"));
    // The note stops at what its column keeps; a longer paste is refused
    // naming it.
    bindTextToColumn(reNote, QStringLiteral("EVENTO"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    connect(reNote, &QTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            logic.note = reNote->toPlainText();
    });
    // Filling the list in syncControls sends itemChanged too, so those calls are left out.
    connect(clbATR, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_syncing)
            return;
        // The row serves as index into chosenEquipment, which works because syncControls fills the
        // list in that order. Both must keep the same order, or a tick would go to another piece.
        const int r = clbATR->row(item);
        if (r >= 0 && r < logic.chosenEquipment.size())
            logic.chosenEquipment[r].checked = item->checkState() == Qt::Checked;
    });
    connect(imgResetATR, &QPushButton::clicked, this, [this] {
        logic.resetEquipment();
        syncControls();
    });
    connect(btInsMod, &QPushButton::clicked, this, &TfrmEventi::btInsModClick);
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmEventi::reject);
}

// The blank first item has id 0. The ids are stored as qint64, the same type that findData is
// given. With ids 4 and 9 listed, a current 9 gives index 2, while 7 is not found, gives -1 and
// falls back to the blank item; the value in logic stays 7.
void TfrmEventi::fillCombo(QComboBox* cb, const QList<Choice>& list, qint64 current) {
    cb->clear();
    cb->addItem(QString(), qint64(0));
    for (const Choice& c : list)
        cb->addItem(c.text, c.id);
    const int i = cb->findData(current);
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

// Copies the state of logic into the controls. Many of them send change signals while being
// filled, so m_syncing must stay true from the first assignment to the last; a return added in
// between would leave the guarded handlers ignoring the user.
void TfrmEventi::syncControls() {
    m_syncing = true;
    const EventiLogic& l = logic;
    dtpData->setDate(l.date);
    // Set only when it differs, since setText moves the cursor to the end. The search field and
    // the note below are treated in the same way.
    if (eOra->text() != l.hour)
        eOra->setText(l.hour);
    fillCombo(cbUtente, l.users, l.user);
    seNPersone->setValue(l.persons);
    lbAzCheEsegueNome->setText(l.azCheEsegueNome.isEmpty() ? QStringLiteral("...") : l.azCheEsegueNome);
    fillCombo(cbAziendaDove, l.companies, l.company);
    fillCombo(cbLuogo, l.places, l.place);
    fillCombo(cbTipoLavo, l.workTypes, l.workType);
    QList<Choice> plots = l.plots;
    qint64 plot = l.plot;
    // Applies to a report with stored plots but no single one chosen, such as plotIds 4 and 9 with
    // plot 0. The made-up id -1 cannot be mistaken for the blank item's 0, and setting plot to it
    // makes fillCombo select the joint entry.
    if (l.isReport() && l.plot <= 0 && !l.plotIds.isEmpty()) {
        // Several stored plots: shown together and kept as they are.
        plots.prepend(Choice{-1, l.reportPlotsText(), {}});
        plot = -1;
    }
    fillCombo(cbAppezzamento, plots, plot);
    if (eNomeATR->text() != l.equipmentSearch)
        eNomeATR->setText(l.equipmentSearch);
    fillCombo(cbATR, l.equipment, 0);
    clbATR->clear();
    for (const EventiLogic::Equipment& e : l.chosenEquipment) {
        auto* item = new QListWidgetItem(e.piece.text, clbATR);
        item->setData(Qt::UserRole, e.piece.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
    fillCombo(cbTipoEvento, l.eventTypes, l.eventType);
    setFigureText(eFilare, l.filare);
    setFigureText(eQtaSegnala, l.qtaSegnala);
    eTag->setText(l.tag);
    fillCombo(cbFitofarmaco, l.products, l.product);
    fillCombo(cbFertilizzante, l.fertilisers, l.fertiliser);
    fillCombo(cbArticolo, l.articles, l.article);
    setFigureText(eQta, l.qta);
    // A stored quantity the program cannot compute with is shown whole and
    // kept: its fields are read-only.
    for (QLineEdit* e : {eQta, eQtaSegnala}) {
        e->setReadOnly(l.keptQuantity.has_value());
        e->setToolTip(l.keptQuantity ? QStringLiteral("Quantità registrata troppo grande per essere modificata: "
                                                      "resta quella registrata.")
                                     : QString());
    }
    fillCombo(cbTrattamentoPROG, l.planned, l.plannedId);
    if (reNote->toPlainText() != l.note)
        reNote->setPlainText(l.note);
    lbinfo->setText(l.info);
    lbinfo->setVisible(!l.info.isEmpty());
    btInsMod->setText(l.saveCaption);

    const EventiLogic::Layout& y = l.layout;
    gbSegnalazioni->setTitle(y.segnalazioniCaption);
    gbSegnalazioni->setVisible(y.segnalazioni);
    eFilare->setVisible(y.row);
    // This label is not a member and is looked up by the name given in the constructor. The result
    // is used directly, so the two names must change together.
    findChild<QLabel*>(QStringLiteral("lbFilare"))->setVisible(y.row);
    eQtaSegnala->setVisible(y.reportQuantity);
    findChild<QLabel*>(QStringLiteral("lbQtaSegnala"))->setVisible(y.reportQuantity);
    eTag->setVisible(y.tag);
    findChild<QLabel*>(QStringLiteral("lbTag"))->setVisible(y.tag);
    gbScarico->setVisible(y.unload);
    // These two lie inside gbScarico, so they show only when that box does too.
    lbArticolo->setVisible(y.article);
    cbArticolo->setVisible(y.article);
    lbTrattamento->setVisible(y.planned);
    cbTrattamentoPROG->setVisible(y.planned);
    gbDoveHaLavorato->setVisible(y.where);
    gbATR->setVisible(y.optional);
    lbTipoLavo->setText(y.workTypeCaption);
    lbTipoLavo->setVisible(y.workType && !l.isUnload());
    cbTipoLavo->setVisible(y.workType && !l.isUnload());
    m_syncing = false;
}

void TfrmEventi::showEvent(QShowEvent* e) {
    // Showing the window again must not load again, which would replace what was typed. The flag
    // is set first, so a failed attempt is not repeated either.
    if (!m_opened) {
        m_opened = true;
        try {
            if (!logic.open(Clock::now())) {
                Prompter::instance().message(notFoundText(), Prompter::Kind::Warning);
                // The close is queued because the window is still in the middle of being shown.
                // EditorForm::reject is called directly, so the cancel question of
                // TfrmEventi::reject does not appear.
                QMetaObject::invokeMethod(this, [this] { EditorForm::reject(); }, Qt::QueuedConnection);
            }
        } catch (const DbError& err) {
            Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
        }
        // Runs after a failure as well, so the controls match logic before the base class goes on
        // with showing.
        syncControls();
    }
    EditorForm::showEvent(e);
}

// Completes the typed hour and puts it in both logic and the field. completeHour tries first, then
// clockTimeOf; if neither finds a time, the refusal is shown, both are emptied and false is
// returned, so the caller can keep the user in place.
bool TfrmEventi::leaveHour() {
    std::optional<QString> h = EventiLogic::completeHour(eOra->text());
    if (!h) {
        // What is no time of day is refused naming the field.
        const TakenTime t = clockTimeOf(eOra);
        if (t.ok())
            h = t.text;
        else
            Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
    }
    logic.hour = h.value_or(QString());
    m_syncing = true;
    eOra->setText(logic.hour);
    m_syncing = false;
    return h.has_value();
}

// Takes the keys of the hour and equipment search fields before the line edits do. True means the
// key is used up here; false lets the field handle it.
bool TfrmEventi::eventFilter(QObject* o, QEvent* e) {
    if (o == eOra && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Return works like Tab here, and Shift+Return like Shift+Tab.
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Left ||
            k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
            k->key() == Qt::Key_Delete)
            return false;
        // hourKey takes one character per key, so Backspace is turned into the character 0x08. A
        // key without text, such as Shift alone, gives a null character and passes through.
        const QChar key = k->key() == Qt::Key_Backspace ? QChar(0x08) : (k->text().isEmpty() ? QChar() : k->text().at(0));
        if (key.isNull())
            return false;
        // The line edit does not see the key, so it cannot replace a selection itself; hourKey is
        // told when the whole text is selected.
        const bool all = eOra->hasSelectedText() && eOra->selectedText() == eOra->text() && !eOra->text().isEmpty();
        const HourKey r = EventiLogic::hourKey(eOra->text(), all, key);
        eOra->setText(r.text);
        eOra->setCursorPosition(int(r.text.size()));
        // Moving on takes the focus away, which runs leaveHour through the FocusOut branch below.
        if (r.moveOn)
            focusNextPrevChild(true);
        return true;
    }
    if (o == eOra && e->type() == QEvent::FocusOut) {
        // The focus is just passing to another control, so the return to the hour is queued until
        // that has finished. The event itself still reaches the line edit.
        if (!leaveHour())
            QMetaObject::invokeMethod(eOra, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return false;
    }
    if (o == eNomeATR && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Delete empties the whole search, not a single character, and refreshes the list.
        if (k->key() == Qt::Key_Delete) {
            logic.equipmentSearch.clear();
            logic.refreshEquipment();
            syncControls();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            logic.equipmentSearch = eNomeATR->text().toUpper();
            logic.refreshEquipment();
            syncControls();
            return true;
        }
        // A small letter is inserted as a capital: "t" goes in as T. insert works at the cursor
        // and replaces a selection, as normal typing does. Capitals, digits and control characters
        // go the usual way.
        if (!k->text().isEmpty() && k->text().at(0).isLetter() && k->text() != k->text().toUpper()) {
            eNomeATR->insert(k->text().toUpper());
            return true;
        }
    }
    // Leaving the field filters as Return does, but refills only the combo. m_syncing is not
    // needed, since the combo's handler listens to activated alone.
    if (o == eNomeATR && e->type() == QEvent::FocusOut) {
        logic.equipmentSearch = eNomeATR->text().toUpper();
        logic.refreshEquipment();
        fillCombo(cbATR, logic.equipment, 0);
    }
    return EditorForm::eventFilter(o, e);
}

void TfrmEventi::btInsModClick() {
    // The button can be pressed without the focus leaving the hour, so the check that goes with
    // FocusOut is made here; an unusable hour stops the save.
    if (eOra->hasFocus() && !leaveHour())
        return;
    try {
        if (!logic.post())
            return;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    // The question is taken before afterQuestion runs, while logic is still as the save left it.
    // The post has already succeeded at this point: the answer decides only whether the window
    // closes. After a no it stays open, which is why frmSTATO and the controls are renewed first.
    const QString question = logic.confirmQuestion();
    logic.afterQuestion();
    frmSTATO = logic.frmStato;
    syncControls();
    if (askYesNo(question))
        EditorForm::accept();
}

// Escape in a Qt dialog also ends here, so leaving by key asks the same question as btAnnulla.
void TfrmEventi::reject() {
    if (!askYesNo(logic.cancelQuestion()))
        return;
    EditorForm::reject();
}

// The fields of logic must be set before exec, because exec shows the window and showEvent then
// calls logic.open with these values.
int openEventi(const OpenRequest& request) {
    TfrmEventi form(request.owner);
    form.logic.fromFORM = request.args.value(QStringLiteral("modalita"), QString::fromLatin1(kModeSegnalazioni)).toString();
    // A request to modify without a usable record becomes an insert: record 0 gives INSERIMENTO
    // and eventoID -1.
    const bool insert = request.mode == OpenMode::Insert || request.record <= 0;
    form.logic.frmStato = insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    form.logic.eventoID = insert ? -1 : request.record;
    form.frmSTATO = form.logic.frmStato;
    // A whole title from the opener, or the mode word and the opener's text (" Singolo Evento da QDC" ...).
    const QString title = request.args.value(QStringLiteral("title")).toString();
    // A caption is added straight after the mode word and so brings its own leading blank:
    // MODIFICA with the default gives "MODIFICA Singolo Evento".
    form.setWindowTitle(!title.isEmpty() ? title
                                         : form.logic.frmStato + request.args
                                                                     .value(QStringLiteral("caption"),
                                                                            QStringLiteral(" Singolo Evento"))
                                                                     .toString());
    return form.exec();
}

} // namespace orv::monitoring
