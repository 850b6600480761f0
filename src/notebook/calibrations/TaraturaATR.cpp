/*
 * Builds and runs the window that calibrates one sprayer for one treatment. Each value lives
 * twice, in a control and in TaraturaLogic: an edit is read by fromControls, the logic computes,
 * and syncControls writes the results back while m_syncing mutes the signals this raises.
 * openTaraturaATR must set the ids, the mode and the places before exec, because the first
 * showEvent has the logic read the database and then fills the window. INS / MOD writes the row,
 * while closing goes through EditorForm after any question. The table of past calibrations follows
 * m_history row by row, and a double click copies one into the fields.
 */
#include "notebook/calibrations/TaraturaATR.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::notebook {

// ---- The window ----------------------------------------------------------------------------

TfrmTaraturaATR::TfrmTaraturaATR(QWidget* owner) : EditorForm(owner) {
    // The constructor only lays out and connects the controls. The ids are set by the opener after
    // it returns, so everything that depends on them waits for showEvent.
    setObjectName(QStringLiteral("frmTaraturaATR"));
    setWindowTitle(QStringLiteral("TARATURA ATTREZZATURE"));
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    // Object names repeat the member names, so findChild or a style sheet can reach a control by
    // the name used in the code.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lbNomeATR = label("lbNomeATR");
    lbIDAtr = label("lbIDAtr");
    IDTrattamento = label("IDTrattamento");
    lbNomeTr = label("lbNomeTr");
    lbDataTratta = label("lbDataTratta");
    QFont bold = lbNomeATR->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lbNomeATR->setFont(bold);
    lbNomeTr->setFont(bold);
    head->addWidget(new QLabel(QStringLiteral("Attrezzatura"), this), 0, 0);
    head->addWidget(lbNomeATR, 0, 1);
    head->addWidget(lbIDAtr, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Trattamento"), this), 1, 0);
    head->addWidget(lbNomeTr, 1, 1);
    head->addWidget(IDTrattamento, 1, 2);
    head->addWidget(lbDataTratta, 1, 3);
    root->addLayout(head);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* gbTar = new QGroupBox(QStringLiteral("TARATURA"), this);
    auto* g = new QGridLayout(gbTar);
    auto edit = [gbTar](const char* name) {
        auto* e = new QLineEdit(gbTar);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Puts the caption in column c and the control in c + 1, so each grid row has room for two
    // pairs: row(3, 2, ...) places its caption in column 2 and its field in column 3.
    auto row = [g](int r, int c, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, w->parentWidget()), r, c);
        g->addWidget(w, r, c + 1);
    };
    eUgelliApertiXColonna = edit("eUgelliApertiXColonna");
    bindFigureToColumn(eUgelliApertiXColonna, TaraturaLogic::column("N_UGELLI_IN_USO_PER_LATO"), QStringLiteral("Ugelli Aperti x Colonna"));
    row(0, 0, QStringLiteral("Ugelli Aperti x Colonna"), eUgelliApertiXColonna);
    eDisposizioneUgelliON = edit("eDisposizioneUgelliON");
    limitText(eDisposizioneUgelliON, 36);
    row(0, 2, QStringLiteral("Disposizione (dal basso)"), eDisposizioneUgelliON);
    cbTipoUgelli = new QComboBox(gbTar);
    cbTipoUgelli->setObjectName(QStringLiteral("cbTipoUgelli"));
    // The lists are filled before any signal is connected, so selecting their first item here does
    // not start a computation.
    cbTipoUgelli->addItems(TaraturaLogic::nozzleColours());
    row(1, 0, QStringLiteral("Tipo Ugelli"), cbTipoUgelli);
    cbPressioneU = new QComboBox(gbTar);
    cbPressioneU->setObjectName(QStringLiteral("cbPressioneU"));
    cbPressioneU->addItems(TaraturaLogic::pressures());
    row(1, 2, QStringLiteral("Pressione BAR"), cbPressioneU);
    eKmOra = edit("eKmOra");
    row(2, 0, QStringLiteral("Velocità Km/h"), eKmOra);
    eLarghezzaFilari = edit("eLarghezzaFilari");
    row(2, 2, QStringLiteral("Larghezza Filari mt"), eLarghezzaFilari);
    ePercCorrezioneFito = edit("ePercCorrezioneFito");
    row(3, 0, QStringLiteral("% Correzione Fito"), ePercCorrezioneFito);
    eGiriCardano = edit("eGiriCardano");
    // The field is hidden and has no place in the grid, yet fromControls and syncControls still
    // use it. It carries the value through the window, so removing it would lose the figure on the
    // next read of the controls.
    eGiriCardano->setVisible(false);
    eLtHa = edit("eLtHa");
    row(3, 2, QStringLiteral("Erogazione LT/HA"), eLtHa);
    eMqPrev = edit("eMqPrev");
    // The toolkit holds the figures; the save refuses one that is not.
    // Each shows, when left, the figure its column keeps.
    bindFigureToColumn(eKmOra, TaraturaLogic::column("VELOCITA"), QStringLiteral("Velocità Km/h"));
    // The row width is not tied to a column of the table as the other figures are; its decimals
    // are bounded by Decimal::kScale instead.
    holdFigure(eLarghezzaFilari, Decimal::kScale, QStringLiteral("Larghezza Filari mt"));
    // The correction cuts the product's dose: past 100 it has no meaning.
    bindFigureToColumn(ePercCorrezioneFito, TaraturaLogic::column("PERC_CORREZIONE_FITO"), QStringLiteral("% Correzione Fito"),
                       FigureKind::Share);
    bindFigureToColumn(eLtHa, TaraturaLogic::column("EROGAZIONE_LT_HA"), QStringLiteral("Erogazione LT/HA"));
    bindFigureToColumn(eMqPrev, TaraturaLogic::column("SUPERFICIE_PREVISTA"), QStringLiteral("Superficie Prevista mq"));
    bindFigureToColumn(eGiriCardano, TaraturaLogic::column("GIRI_CARDANO"), QStringLiteral("Giri Cardano"), FigureKind::Plain, 0);
    row(4, 0, QStringLiteral("Superficie Prevista mq"), eMqPrev);
    lbHaXBotte = new QLabel(QStringLiteral("0"), gbTar);
    lbHaXBotte->setObjectName(QStringLiteral("lbHaXBotte"));
    row(5, 0, QStringLiteral("Ha per Botte"), lbHaXBotte);
    lbBottiXSuperficie = new QLabel(QStringLiteral("0"), gbTar);
    lbBottiXSuperficie->setObjectName(QStringLiteral("lbBottiXSuperficie"));
    row(5, 2, QStringLiteral("Botti per Superficie"), lbBottiXSuperficie);
    for (QLabel* l : {lbHaXBotte, lbBottiXSuperficie})
        l->setFont(bold);
    rePoderiErogazione = new QTextEdit(gbTar);
    rePoderiErogazione->setObjectName(QStringLiteral("rePoderiErogazione"));
    rePoderiErogazione->setMaximumHeight(70);
    g->addWidget(new QLabel(QStringLiteral("Erogazione per Luogo"), gbTar), 6, 0);
    g->addWidget(rePoderiErogazione, 6, 1, 1, 3);
    reNote = new QTextEdit(gbTar);
    reNote->setObjectName(QStringLiteral("reNote"));
    reNote->setMaximumHeight(60);
    // The texts stop at what their columns hold.
    bindTextToColumn(rePoderiErogazione, QStringLiteral("TARATURA_ATR"), QStringLiteral("PODERI_EROGAZIONE"),
                     QStringLiteral("Erogazione per Luogo"));
    bindTextToColumn(reNote, QStringLiteral("TARATURA_ATR"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    bindTextToColumn(eDisposizioneUgelliON, QStringLiteral("TARATURA_ATR"), QStringLiteral("DA_UTILIZZARE"),
                     QStringLiteral("Disposizione (dal basso)"));
    g->addWidget(new QLabel(QStringLiteral("Note"), gbTar), 7, 0);
    g->addWidget(reNote, 7, 1, 1, 3);
    imgInserisci = new QPushButton(QStringLiteral("INS / MOD"), gbTar);
    imgInserisci->setObjectName(QStringLiteral("imgInserisci"));
    // Push buttons in a dialog are auto-default, and Enter typed in a field would press one.
    // Turning this off keeps Enter from storing a half-typed calibration; the other buttons of the
    // window get the same setting.
    imgInserisci->setAutoDefault(false);
    g->addWidget(imgInserisci, 8, 3);
    // This text is also a marker: hasPendingChanges and accept compare logic.info with
    // noChangeText() to tell whether anything was stored, so the starting text and that comparison
    // must keep using the same function.
    lbInfo = new StatusLine(TaraturaLogic::noChangeText(), gbTar);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    g->addWidget(lbInfo, 8, 0, 1, 3);
    body->addWidget(gbTar, 3);
    auto* gbInfo = new QGroupBox(QStringLiteral("INFORMAZIONI      -  SULL'ATTREZZATURA"), this);
    auto* il = new QVBoxLayout(gbInfo);
    lbInfoAtr = new QLabel(gbInfo);
    lbInfoAtr->setObjectName(QStringLiteral("lbInfoAtr"));
    lbInfoAtr->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    il->addWidget(lbInfoAtr);
    body->addWidget(gbInfo, 1);

    auto* gbStorico = new QGroupBox(QStringLiteral("STORICO TARATURE"), this);
    auto* sl = new QGridLayout(gbStorico);
    dtpDa = new QDateEdit(gbStorico);
    dtpDa->setObjectName(QStringLiteral("dtpDa"));
    dtpA = new QDateEdit(gbStorico);
    dtpA->setObjectName(QStringLiteral("dtpA"));
    // The two dates get their values in showEvent, before the first reading of the history.
    for (QDateEdit* d : {dtpDa, dtpA}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    imgRefreshDoc = new QPushButton(QStringLiteral("Aggiorna"), gbStorico);
    imgRefreshDoc->setObjectName(QStringLiteral("imgRefreshDoc"));
    imgRefreshDoc->setAutoDefault(false);
    sl->addWidget(new QLabel(QStringLiteral("Dal"), gbStorico), 0, 0);
    sl->addWidget(dtpDa, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("Al"), gbStorico), 0, 2);
    sl->addWidget(dtpA, 0, 3);
    sl->addWidget(imgRefreshDoc, 0, 4);
    dbgTaraturaStoricoATR = new QTableWidget(gbStorico);
    dbgTaraturaStoricoATR->setObjectName(QStringLiteral("dbgTaraturaStoricoATR"));
    // The count, the titles and the texts built in filtraTarature go together by position. A
    // column added or moved must change in all three, and in the test for column 4, the nozzle
    // type, which has its own colour.
    dbgTaraturaStoricoATR->setColumnCount(11);
    dbgTaraturaStoricoATR->setHorizontalHeaderLabels(
        {QStringLiteral("Nte"), QStringLiteral("Data Tratt."), QStringLiteral("Nome Trattamento"),
         QStringLiteral("Lt/Ha"), QStringLiteral("Tpo Ugelli"), QStringLiteral("N.U.Lato"),
         QStringLiteral("Ugelli In Uso"), QStringLiteral("Km/h"), QStringLiteral("BAR"), QStringLiteral("Giri Card."),
         QStringLiteral("Ha.Prev")});
    dbgTaraturaStoricoATR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTaraturaStoricoATR->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTaraturaStoricoATR->verticalHeader()->setVisible(false);
    // The dark background is needed by the nozzle column, whose text is white for a colour that
    // nozzleColour does not know.
    dbgTaraturaStoricoATR->setStyleSheet(QStringLiteral("QTableWidget { background: #2E3B2A; color: white; }"));
    sl->addWidget(dbgTaraturaStoricoATR, 1, 0, 1, 5);
    lbStoricoNote = new QLabel(gbStorico);
    lbStoricoNote->setObjectName(QStringLiteral("lbStoricoNote"));
    lbStoricoNote->setWordWrap(true);
    sl->addWidget(lbStoricoNote, 1, 5);
    root->addWidget(gbStorico, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btAnnullaTrattamento = new QPushButton(QStringLiteral("ANNULLA "), this);
    btAnnullaTrattamento->setObjectName(QStringLiteral("btAnnullaTrattamento"));
    btConfermaTrattamento = new QPushButton(QStringLiteral("CONFERMA"), this);
    btConfermaTrattamento->setObjectName(QStringLiteral("btConfermaTrattamento"));
    for (QPushButton* b : {btAnnullaTrattamento, btConfermaTrattamento}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    resize(1100, 720);

    // Run when a nozzle, pressure, speed or width input changes: reads all the fields, works out
    // the litres and the tanks, and shows them. The guard matters because syncControls sets the
    // two combo boxes one after the other: without it the first one's signal would read the second
    // while it still showed its old choice, and overwrite the new value in the logic.
    auto recompute = [this] {
        if (m_syncing)
            return;
        fromControls();
        logic.getErogazioneHA();
        syncControls();
    };
    connect(cbTipoUgelli, qOverload<int>(&QComboBox::currentIndexChanged), this, recompute);
    connect(cbPressioneU, qOverload<int>(&QComboBox::currentIndexChanged), this, recompute);
    // textEdited comes only from the user's typing, not from setText, so the figures that
    // syncControls writes do not start another round.
    for (QLineEdit* e : {eUgelliApertiXColonna, eKmOra, eLarghezzaFilari})
        connect(e, &QLineEdit::textEdited, this, recompute);
    // These two call calcola alone. Going through getErogazioneHA would replace the litres just
    // typed with the ones worked out from the nozzles.
    for (QLineEdit* e : {eLtHa, eMqPrev})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (m_syncing)
                return;
            fromControls();
            logic.calcola();
            syncControls();
        });
    // The hectares a tank covers and the tanks the surface takes are held
    // to their columns as the litres or the surface are left: past them the
    // typed field is refused and goes back to its figure.
    for (const auto& [e, caption] : {std::pair{eLtHa, QStringLiteral("Erogazione LT/HA")},
                                     std::pair{eMqPrev, QStringLiteral("Superficie Prevista mq")}}) {
        // The litres are checked against both results, the surface only against the tanks, as it
        // plays no part in the hectares one tank covers. The first refusal found is the one
        // returned. The captures are written as caption = caption because C++17 lambdas cannot
        // capture a structured binding by name.
        holdComputedFigure(e, [this, caption = caption, litres = e == eLtHa](QLineEdit*) {
            fromControls();
            const QString no = litres ? logic.perTankRefusal(caption) : QString();
            return no.isEmpty() ? logic.tanksRefusal(caption) : no;
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e = e] {
            if (m_syncing)
                return;
            // The check above copies the fields into the logic when it runs, perhaps with a figure
            // that is then refused. The field is therefore settled first and the controls read
            // again, so that calcola works on what the field shows afterwards.
            leaveTypedFigure(e);
            fromControls();
            logic.calcola();
            syncControls();
        });
    }
    // The litres the nozzles, the speed and the width work out are held to
    // their column as each is left.
    for (const auto& [e, caption] : {std::pair{eUgelliApertiXColonna, QStringLiteral("Ugelli Aperti x Colonna")},
                                     std::pair{eKmOra, QStringLiteral("Velocità Km/h")},
                                     std::pair{eLarghezzaFilari, QStringLiteral("Larghezza Filari mt")}}) {
        holdComputedFigure(e, [this, caption = caption](QLineEdit*) {
            fromControls();
            return logic.litresRefusal(caption);
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, recompute] {
            if (m_syncing)
                return;
            // Same order as for the litres: settle the field first, then let recompute read it.
            leaveTypedFigure(e);
            recompute();
        });
    }
    // The only place in this window that stores the row. fromControls comes first because the
    // notes, the arrangement and the correction have no signal of their own and may not have
    // reached the logic yet. When save() returns false the fields stay as typed; after a success
    // the history is read again, since the stored row may belong to it. A database error is told
    // and the window stays open.
    connect(imgInserisci, &QPushButton::clicked, this, [this] {
        fromControls();
        try {
            if (logic.save()) {
                syncControls();
                filtraTarature();
            }
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
    });
    // Changing a date does not reload the list by itself: the new range counts from the next press
    // here or the next successful save.
    connect(imgRefreshDoc, &QPushButton::clicked, this, &TfrmTaraturaATR::filtraTarature);
    // The table row is used directly as an index in m_history, so the table must keep the order in
    // which filtraTarature filled it; sorting it on its own would copy the wrong calibration. The
    // copy goes to the fields and is stored only through INS / MOD.
    connect(dbgTaraturaStoricoATR, &QTableWidget::cellDoubleClicked, this, [this](int r) {
        if (r < 0 || r >= m_history.size())
            return;
        logic.copyFrom(m_history[r]);
        syncControls();
    });
    // The row is -1 when no cell is current. The upper bound matters too, because filtraTarature
    // replaces m_history before it resizes the table, and removing rows can raise this signal
    // while the two differ in length.
    connect(dbgTaraturaStoricoATR, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r < 0 || r >= m_history.size()) {
            lbStoricoNote->clear();
            return;
        }
        lbStoricoNote->setText(m_history[r].values.value(QString::fromLatin1("NOTE")).toString() + QStringLiteral("\n\n") +
                               m_history[r].values.value(QString::fromLatin1("PODERI_EROGAZIONE")).toString());
    });
    connect(btAnnullaTrattamento, &QPushButton::clicked, this, &TfrmTaraturaATR::reject);
    connect(btConfermaTrattamento, &QPushButton::clicked, this, &TfrmTaraturaATR::accept);
}

// The editable fields as one list, taken once when the window has been filled and again whenever
// hasPendingChanges asks. A new field must be added here, or a change to it would go unnoticed on
// cancelling.
QStringList TfrmTaraturaATR::controlTexts() const {
    return {figureFieldText(eUgelliApertiXColonna),
            eDisposizioneUgelliON->text(),
            figureFieldText(ePercCorrezioneFito),
            figureFieldText(eGiriCardano),
            figureFieldText(eKmOra),
            figureFieldText(eLtHa),
            figureFieldText(eMqPrev),
            reNote->toPlainText(),
            cbTipoUgelli->currentText(),
            cbPressioneU->currentText(),
            figureFieldText(eLarghezzaFilari),
            rePoderiErogazione->toPlainText()};
}

// Since the texts are compared with the first snapshot, a field typed over and then put back no
// longer counts as changed. A stored row does count, through logic.info, even when the fields read
// as they did at the start.
bool TfrmTaraturaATR::hasPendingChanges() const {
    return logic.info != TaraturaLogic::noChangeText() || controlTexts() != m_shownTexts;
}

// Copies every editable control into the logic, as text and without checking it. The two tank
// results are not read back, as only the logic computes them.
void TfrmTaraturaATR::fromControls() {
    // The figures as their fields hold them: the thousands they showed stay
    // thousands when edited.
    logic.ugelliAperti = figureFieldText(eUgelliApertiXColonna);
    logic.disposizione = eDisposizioneUgelliON->text();
    logic.percCorrezione = figureFieldText(ePercCorrezioneFito);
    logic.giriCardano = figureFieldText(eGiriCardano);
    logic.kmOra = figureFieldText(eKmOra);
    logic.ltHa = figureFieldText(eLtHa);
    logic.mqPrev = figureFieldText(eMqPrev);
    logic.note = reNote->toPlainText();
    // A combo box with no selection is kept as an empty text.
    logic.tipoUgelli = cbTipoUgelli->currentIndex() < 0 ? QString() : cbTipoUgelli->currentText();
    logic.pressione = cbPressioneU->currentIndex() < 0 ? QString() : cbPressioneU->currentText();
    logic.larghezzaFilari = figureFieldText(eLarghezzaFilari);
    logic.poderiErogazione = rePoderiErogazione->toPlainText();
}

// The reverse of fromControls, plus the two tank results and the status line. Call it after the
// logic has changed its fields; otherwise the next fromControls would overwrite them with the old
// contents of the controls.
void TfrmTaraturaATR::syncControls() {
    m_syncing = true;
    if (eDisposizioneUgelliON->text() != logic.disposizione)
        eDisposizioneUgelliON->setText(logic.disposizione);
    // A figure field that holds the figure already keeps the form it shows.
    setFigureText(eUgelliApertiXColonna, logic.ugelliAperti);
    setFigureText(ePercCorrezioneFito, logic.percCorrezione);
    setFigureText(eGiriCardano, logic.giriCardano);
    setFigureText(eKmOra, logic.kmOra);
    setFigureText(eLtHa, logic.ltHa);
    setFigureText(eMqPrev, logic.mqPrev);
    setFigureText(eLarghezzaFilari, logic.larghezzaFilari);
    // Written only when different, because setPlainText resets the cursor and the undo history
    // even for the same text.
    if (reNote->toPlainText() != logic.note)
        reNote->setPlainText(logic.note);
    if (rePoderiErogazione->toPlainText() != logic.poderiErogazione)
        rePoderiErogazione->setPlainText(logic.poderiErogazione);
    // findText wants the exact text, case included, and gives -1 when the list lacks it, which
    // clears the selection. The logic must therefore spell colours and pressures as the lists do.
    cbTipoUgelli->setCurrentIndex(cbTipoUgelli->findText(logic.tipoUgelli));
    cbPressioneU->setCurrentIndex(cbPressioneU->findText(logic.pressione));
    lbHaXBotte->setText(logic.haXBotte);
    lbBottiXSuperficie->setText(logic.bottiXSuperficie);
    lbInfo->setText(logic.info);
    m_syncing = false;
}

// Reads the sprayer's calibrations between the two dates and rebuilds the table from them. If the
// reading fails the history is emptied as well, so the table never shows rows that m_history does
// not hold.
void TfrmTaraturaATR::filtraTarature() {
    try {
        m_history = logic.history(dtpDa->date(), dtpA->date());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        m_history.clear();
    }
    QTableWidget* t = dbgTaraturaStoricoATR;
    t->setRowCount(int(m_history.size()));
    for (int r = 0; r < m_history.size(); ++r) {
        const QVariantMap& v = m_history[r].values;
        // One text per column, in the order of the titles. A null figure gives an empty cell, so
        // that it is not taken for a stored zero, and the pencil appears only for a note holding
        // more than blanks.
        const QStringList texts{
            v.value(QString::fromLatin1("NOTE")).toString().trimmed().isEmpty() ? QString() : QStringLiteral("✎"),
            v.value(QString::fromLatin1("DATA_TRATTAMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
            v.value(QString::fromLatin1("NOME_TRATTAMENTO")).toString(),
            v.value(QString::fromLatin1("EROGAZIONE_LT_HA")).isNull() ? QString() : ftosNdec(v.value(QString::fromLatin1("EROGAZIONE_LT_HA")), 0),
            v.value(QString::fromLatin1("TIPO_UGELLI")).toString(),
            v.value(QString::fromLatin1("N_UGELLI_PER_LATO")).toString(),
            v.value(QString::fromLatin1("N_UGELLI_IN_USO_PER_LATO")).toString(),
            v.value(QString::fromLatin1("VELOCITA")).isNull() ? QString() : ftos(v.value(QString::fromLatin1("VELOCITA"))),
            v.value(QString::fromLatin1("PRESSIONE")).isNull() ? QString() : ftosNdec(v.value(QString::fromLatin1("PRESSIONE")), 0),
            v.value(QString::fromLatin1("GIRI_CARDANO")).toString(),
            v.value(QString::fromLatin1("SUPERFICIE_PREVISTA_HA")).isNull() ? QString() : ftosNdec(v.value(QString::fromLatin1("SUPERFICIE_PREVISTA_HA")), 4)};
        // Rows of the treatment being calibrated are shown in green, so the user can find them
        // among the others.
        const bool mine = v.value(QString::fromLatin1("ID_TRATTAMENTO")).toLongLong() == logic.idTratta;
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // The nozzle column is tested first and keeps its own colour even in a green row.
            if (c == 4)
                item->setForeground(TaraturaLogic::nozzleColour(texts[c]));
            else if (mine)
                item->setForeground(QColor(0, 200, 0));
            // The table owns the item and deletes the one it replaces, so refilling does not leak.
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
}

// The wording follows the mode: changes to a calibration for "MODIFICA", the calibration itself
// for anything else.
QString TfrmTaraturaATR::cancelQuestion() const {
    return QStringLiteral("VUOI ANNULLARE ") +
           (logic.frmSTATO == QLatin1String("MODIFICA") ? QStringLiteral(" LE MODIFICHE ALLA TARATURA ")
                                                         : QStringLiteral(" LA TARATURA ")) +
           QStringLiteral("?");
}

void TfrmTaraturaATR::reject() { EditorForm::reject(); }

// Confirming does not call save(). It looks at logic.info alone, not at the fields, and asks
// before closing when the marker text is still there; answering no leaves the window open.
void TfrmTaraturaATR::accept() {
    if (logic.info == TaraturaLogic::noChangeText() &&
        !askYesNo(QStringLiteral("Nessuna Modifica/Inserimento Effettuati.\r\nVuoi Uscire Comunque?")))
        return;
    EditorForm::accept();
}

// A window can receive several show events, for instance when restored after being minimized, so
// m_opened limits the loading to the first one; a second pass would throw away what the user has
// typed.
void TfrmTaraturaATR::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        const QDate today = Clock::today();
        // The whole current year, up to 31 December rather than today, so treatments dated later
        // in the year are listed too.
        dtpDa->setDate(QDate(today.year(), 1, 1));
        dtpA->setDate(QDate(today.year(), 12, 31));
        lbIDAtr->setText(QString::number(logic.idAtr));
        IDTrattamento->setText(QString::number(logic.idTratta));
        // open() needs the ids and the mode that the opener has set. On a database error the
        // message is shown and the window still appears, with whatever the logic holds.
        try {
            logic.open();
        } catch (const DbError& err) {
            Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
        }
        // openTaraturaATR fills the treatment's name but not the sprayer's, which is taken here
        // from the record just read; a name already set is kept.
        if (lbNomeATR->text().isEmpty())
            lbNomeATR->setText(logic.sprayer.value(QString::fromLatin1("DESCRIZIONE")).toString());
        QStringList info;
        // A null or absent column still gives a line, with the caption and nothing after it.
        auto line = [&](const QString& caption, const char* field, int decimals) {
            info << caption + QStringLiteral(": ") + TaraturaLogic::shown(logic.sprayer.value(QString::fromLatin1(field)), decimals);
        };
        line(QStringLiteral("Capacità Lt"), "CAPACITA_LT", 2);
        line(QStringLiteral("Erogazione Lt/Ha"), "VOLUME_ACQUA_LT_HA", 2);
        line(QStringLiteral("Tipo Ugelli"), "TIPO_UGELLI", -1);
        line(QStringLiteral("% Correzione"), "PERC_CORREZIONE_FITO", 2);
        line(QStringLiteral("Ugelli Totali"), "N_UGELLI_TOT", -1);
        line(QStringLiteral("Ugelli per Lato"), "N_UGELLI_PER_LATO", -1);
        line(QStringLiteral("Colonne"), "N_COLONNE", -1);
        line(QStringLiteral("Pressione"), "PRESSIONE", 2);
        line(QStringLiteral("Giri Cardano"), "GIRI_CARDANO", -1);
        line(QStringLiteral("Minuti Preparazione"), "MINUTI_PREPARAZIONE", -1);
        line(QStringLiteral("Velocità"), "VELOCITA", 2);
        line(QStringLiteral("Superficie Prevista"), "SUPERFICIE_PREVISTA", 2);
        lbInfoAtr->setText(info.join(QLatin1Char('\n')));
        syncControls();
        filtraTarature();
        // Taken last, after the stored and computed values are in the controls, so that filling
        // the window does not count as a change by the user.
        m_shownTexts = controlTexts();
    }
    EditorForm::showEvent(e);
}

// Turns each place into a map with the keys "luogo" and "ha", in the same order and with repeated
// names kept. The hectares travel as text with four decimals; placesFromArg must use the same
// keys.
QVariant placesArg(const QList<PlaceHectares>& places) {
    QVariantList out;
    for (const PlaceHectares& p : places)
        out << QVariantMap{{QStringLiteral("luogo"), p.place}, {QStringLiteral("ha"), p.hectares.toString(4)}};
    return out;
}

// An absent argument gives an empty list. A place whose hectares cannot be read is kept with zero
// hectares rather than dropped, so its name is not lost.
QList<PlaceHectares> placesFromArg(const QVariant& arg) {
    QList<PlaceHectares> out;
    for (const QVariant& v : arg.toList()) {
        const QVariantMap m = v.toMap();
        bool ok = false;
        const Decimal ha = Decimal::fromString(m.value(QStringLiteral("ha")).toString(), &ok);
        out << PlaceHectares{m.value(QStringLiteral("luogo")).toString(), ok ? ha : Decimal()};
    }
    return out;
}

// Runs the window modally and returns the result of exec(). Everything is set between construction
// and exec(), because showing the form triggers the loading that uses it.
int openTaraturaATR(const OpenRequest& request) {
    TfrmTaraturaATR form(request.owner);
    const QVariantMap& a = request.args;
    form.logic.idAtr = request.record;
    form.logic.idTratta = a.value(QStringLiteral("idTrattamento")).toLongLong();
    form.logic.idTaratura = a.value(QStringLiteral("idTaratura"), -1).toLongLong();
    // Only a positive id means an existing calibration: 12 gives "MODIFICA", while 0 and the
    // default -1 give "INSERIMENTO".
    form.logic.frmSTATO = form.logic.idTaratura > 0 ? QStringLiteral("MODIFICA") : QStringLiteral("INSERIMENTO");
    // The mode is held both by the form and by its logic, and cancelQuestion reads the logic's
    // copy, so the two must be set together.
    form.frmSTATO = form.logic.frmSTATO;
    form.setWindowTitle(TaraturaLogic::caption(form.frmSTATO));
    form.logic.superficiATR = placesFromArg(a.value(QStringLiteral("superfici")));
    form.logic.mqPrev = a.value(QStringLiteral("mqPrev")).toString();
    form.lbNomeTr->setText(a.value(QStringLiteral("nomeTrattamento")).toString());
    form.lbDataTratta->setText(a.value(QStringLiteral("dataTrattamento")).toString());
    return form.exec();
}

} // namespace orv::notebook
