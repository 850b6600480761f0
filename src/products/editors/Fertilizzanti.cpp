/*
 * Builds the fertiliser dialog, ties its widgets to a FertilizzantiLogic record and turns leaving
 * a field into recalculation. The constructor lays out the widgets, fills the lists and registers
 * the bindings; the first show runs afterLoad, which puts the defaults into the record and then
 * copies the record to the widgets. From then on, focus entering a cost or copper field stores the
 * old figure, editingFinished hands the typed texts to the logic, and showFields writes the
 * derived columns back. ALIVA has no binding, so the VAT combo is filled and read by hand.
 * openFertilizzante sets the state and the record before exec, because the load happens at show.
 */
#include "products/editors/Fertilizzanti.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/window/HintTimings.h"

#include "base/Prompter.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/sql/ListHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// The object name given in the calls below equals the member's name, so a field can be found with
// findChild by that name. The parent owns the widget.
QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The items are optional: the supplier and producer combos start empty and are filled further down
// the constructor from the database.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

QCheckBox* toggle(QWidget* parent, const char* name, const QString& caption) {
    auto* t = new QCheckBox(caption, parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

// The organic mark shown beside the switch: a green leaf drawn once.
QPixmap organicMark() {
    QPixmap p(40, 28);
    // A new QPixmap holds undefined pixels, so it is cleared before painting; otherwise the
    // corners outside the rounded shape would show garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x3a, 0x9a, 0x3a));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(1, 1, 38, 26), 6, 6);
    // Text is drawn with the pen, which was switched off so that the green body has no outline;
    // without this line the letters would not appear.
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(13);
    g.setFont(f);
    g.drawText(QRectF(1, 1, 38, 26), Qt::AlignCenter, QStringLiteral("BIO"));
    return p;
}

} // namespace

// The widget pointers have no initial value in the class, so a field added to the header must be
// created here before the bindings, the event filters or the connections touch it.
TfrmFertilizzanti::TfrmFertilizzanti(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmFertilizzanti"));
    setWindowTitle(QStringLiteral("Fertilizzante"));
    auto* main = new QVBoxLayout(this);

    auto* g = new QGridLayout;
    int r = 0;
    // Puts one or two caption and field pairs on grid row r, in columns 0-1 and 2-3, then moves to
    // the next row. Without w2 the second caption is ignored. It captures the locals by reference,
    // so it must not outlive the constructor.
    auto row = [&](const QString& l1, QWidget* w1, const QString& l2 = {}, QWidget* w2 = nullptr) {
        g->addWidget(new QLabel(l1, this), r, 0);
        g->addWidget(w1, r, 1);
        if (w2) {
            g->addWidget(new QLabel(l2, this), r, 2);
            g->addWidget(w2, r, 3);
        }
        ++r;
    };
    eDescrizione = edit(this, "eDescrizione");
    cblFornitore = combo(this, "cblFornitore");
    cbProduttore = combo(this, "cbProduttore");
    // Editable, so the listed producers are suggestions and a new name can be typed; the column is
    // bound as text, not as a key.
    cbProduttore->setEditable(true);
    eNPK = edit(this, "eNPK");
    // Not typed by the user: percentagesLeft composes this text from the three percentages. It is
    // still bound, so the composition is loaded and shown like the other columns.
    eNPK->setReadOnly(true);
    DBEdit2 = edit(this, "DBEdit2");
    cbTipo = combo(this, "cbTipo", FertilizzantiLogic::tipi());
    DBEdit9 = edit(this, "DBEdit9");
    row(QStringLiteral("Nome Commerciale (*)"), eDescrizione, QStringLiteral("Tipo (*)"), cbTipo);
    row(QStringLiteral("Fornitore Abituale"), cblFornitore, QStringLiteral("Produttore"), cbProduttore);
    row(QStringLiteral("N P K   (*)"), eNPK, QStringLiteral("DURATA_MESI"), DBEdit2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    main->addLayout(g);

    auto* gbNpk = new QGroupBox(QStringLiteral("ELEMENTI NUTRITIVI"), this);
    auto* n = new QGridLayout(gbNpk);
    N_Perc = edit(gbNpk, "N_Perc");
    P_Perc = edit(gbNpk, "P_Perc");
    K_Perc = edit(gbNpk, "K_Perc");
    N_Qta = edit(gbNpk, "N_Qta");
    P_Qta = edit(gbNpk, "P_Qta");
    K_Qta = edit(gbNpk, "K_Qta");
    // One grid column per nutrient, in the order N, P, K, with the percentage above and the
    // quantity per unit below.
    const QList<std::tuple<QString, QLineEdit*, QString, QLineEdit*>> nutrients = {
        {QStringLiteral("Azoto (N)%"), N_Perc, QStringLiteral("Azoto  Qta x UM"), N_Qta},
        {QStringLiteral("Fosforo (P) %"), P_Perc, QStringLiteral("Fosforo Qta x UM"), P_Qta},
        {QStringLiteral("Potassio(K) %"), K_Perc, QStringLiteral("Potassio Qta x UM"), K_Qta}};
    int c = 0;
    for (const auto& [l1, e1, l2, e2] : nutrients) {
        n->addWidget(new QLabel(l1, gbNpk), 0, c);
        n->addWidget(e1, 1, c);
        n->addWidget(new QLabel(l2, gbNpk), 2, c);
        n->addWidget(e2, 3, c);
        // The quantity is computed from the percentage by perUnit, so it takes no typing.
        e2->setEnabled(false);
        ++c;
    }
    n->addWidget(new QLabel(QStringLiteral("Micro Elementi"), gbNpk), 4, 0);
    // DBEdit9 was created as a child of the dialog; adding it to this layout makes the group box
    // its parent. It spans the three nutrient columns.
    n->addWidget(DBEdit9, 5, 0, 1, 3);
    main->addWidget(gbNpk);

    auto* mid = new QHBoxLayout;
    auto* gbCost = new QGroupBox(QStringLiteral("COSTI"), this);
    auto* k = new QGridLayout(gbCost);
    ePrezzo = edit(gbCost, "ePrezzo");
    cbIva = combo(gbCost, "cbIva", FertilizzantiLogic::vatRates());
    eCostoeIva = edit(gbCost, "eCostoeIva");
    // Computed from cost and rate by vatChosen and shown again through showFields, so the user
    // cannot type here.
    eCostoeIva->setEnabled(false);
    ePercRicarico = edit(gbCost, "ePercRicarico");
    eCUx100g = edit(gbCost, "eCUx100g");
    eGrX100MLProd = edit(gbCost, "eGrX100MLProd");
    eGiacenzaIniziale = edit(gbCost, "eGiacenzaIniziale");
    const QList<QPair<QString, QWidget*>> costs = {
        {QStringLiteral("Costo € al "), ePrezzo},
        {QStringLiteral("Iva % (*)"), cbIva},
        {QStringLiteral("Costo con Iva"), eCostoeIva},
        {QStringLiteral("% Ricarico Vendita (*)"), ePercRicarico},
        {QStringLiteral("gr CU x 100 gr"), eCUx100g},
        {QStringLiteral("gr CU x 100 ml"), eGrX100MLProd},
        {QStringLiteral("Giacenza Iniziale"), eGiacenzaIniziale}};
    // Two pairs a row: the item with index 5, "gr CU x 100 ml", goes to row 5 / 2 = 2, with its
    // caption in column 2 and its field in column 3.
    for (int i = 0; i < costs.size(); ++i) {
        k->addWidget(new QLabel(costs[i].first, gbCost), i / 2, (i % 2) * 2);
        k->addWidget(costs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    mid->addWidget(gbCost, 3);

    auto* right = new QVBoxLayout;
    auto* gbDosi = new QGroupBox(QStringLiteral("DOSI FERTILIZZANTE o PRODOTTO"), this);
    auto* d = new QGridLayout(gbDosi);
    eDoseMinHA = edit(gbDosi, "eDoseMinHA");
    eDoseMaxHA = edit(gbDosi, "eDoseMaxHA");
    DBEdit13 = edit(gbDosi, "DBEdit13");
    cbUM = combo(gbDosi, "cbUM", FertilizzantiLogic::units());
    d->addWidget(new QLabel(QStringLiteral("HA Min"), gbDosi), 0, 0);
    d->addWidget(eDoseMinHA, 0, 1);
    d->addWidget(new QLabel(QStringLiteral("HA Max (*)"), gbDosi), 0, 2);
    d->addWidget(eDoseMaxHA, 0, 3);
    d->addWidget(new QLabel(QStringLiteral("HL"), gbDosi), 1, 0);
    d->addWidget(DBEdit13, 1, 1);
    d->addWidget(new QLabel(QStringLiteral("Unità di M. (*)"), gbDosi), 1, 2);
    d->addWidget(cbUM, 1, 3);
    right->addWidget(gbDosi);
    auto* switches = new QHBoxLayout;
    tsBio = toggle(this, "tsBio", QStringLiteral("BIO"));
    imgBio = new QLabel(this);
    imgBio->setObjectName(QStringLiteral("imgBio"));
    imgBio->setPixmap(organicMark());
    tsConAto = toggle(this, "tsConAto", QStringLiteral("Con Atomizzatore (*)"));
    switches->addWidget(tsBio);
    switches->addWidget(imgBio);
    switches->addSpacing(24);
    switches->addWidget(tsConAto);
    switches->addStretch();
    right->addLayout(switches);
    right->addStretch();
    mid->addLayout(right, 2);
    main->addLayout(mid);

    DBEdit10 = edit(this, "DBEdit10");
    auto* notes = new QHBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("Note"), this));
    notes->addWidget(DBEdit10);
    main->addLayout(notes);

    // Must come before the connections at the end, which use both buttons.
    main->addLayout(confirmButtons(this, btAnnulla, btConferma));

    // The suppliers and producers of the account.
    cblFornitore->addItem(QString(), QVariant());
    // The name is the item's text and the ID its data. The blank item added just before carries a
    // null value, which lets the user choose no supplier.
    for (const QVariantList& row : ListSource(QStringLiteral("ANACLIFOR"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                       .orderBy(QStringLiteral("DENOMINAZIONE"))
                                       .rows())
        cblFornitore->addItem(row.value(1).toString(), row.value(0));
    cbProduttore->addItems(FertilizzantiLogic::producers());

    const QString dec = QString::fromLatin1(kDecimalKeys);
    setLogic(&logic);
    // A column needs a row here for showFields to be able to refresh it. ALIVA has none: afterLoad
    // shows it, and vatLeft and costLeft store it through the logic. BIO_CONSENTITO and
    // CON_ATOMIZZATORE are text columns in the logic, "TRUE" in a new record, and are bound as
    // Boolean to the switches.
    binding()
        .add({QStringLiteral("DESCRIZIONE"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("FORNITORE"), cblFornitore, FieldType::Key})
        .add({QStringLiteral("PRODUTTORE"), cbProduttore, FieldType::Text})
        .add({QStringLiteral("COMPOSIZIONE_NPK"), eNPK, FieldType::Text})
        .add({QStringLiteral("DURATA_MESI"), DBEdit2, FieldType::Integer, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("AZOTO_PERC"), N_Perc, FieldType::Decimal, {}, -1})
        .add({QStringLiteral("FOSFORO_PERC"), P_Perc, FieldType::Decimal, {}, -1})
        .add({QStringLiteral("POTASSIO_PERC"), K_Perc, FieldType::Decimal, {}, -1})
        .add({QStringLiteral("AZOTO_QTA_UM"), N_Qta, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("FOSFORO_QTA_UM"), P_Qta, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("POTASSIO_QTA_UM"), K_Qta, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("MICRO_ELEMENTI_UNO_DESC"), DBEdit9, FieldType::Text})
        .add({QStringLiteral("BIO_CONSENTITO"), tsBio, FieldType::Boolean})
        .add({QStringLiteral("CON_ATOMIZZATORE"), tsConAto, FieldType::Boolean})
        .add({QStringLiteral("TIPO_FERTILIZZANTE"), cbTipo, FieldType::Text})
        .add({QStringLiteral("COSTO"), ePrezzo, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("COSTO_CON_IVA"), eCostoeIva, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("PERC_RICARICO"), ePercRicarico, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("GRAMMI_RAME_PER_100G_PRODOTTO"), eCUx100g, FieldType::Decimal, {}, -1})
        .add({QStringLiteral("GRAMMI_RAME_PER_100ML_PRODOTTO"), eGrX100MLProd, FieldType::Decimal, {}, -1})
        .add({QStringLiteral("GIACENZA_INIZIALE"), eGiacenzaIniziale, FieldType::Decimal, {}, 2, dec})
        .add({QStringLiteral("DOSE_HA_MIN"), eDoseMinHA, FieldType::Decimal, {}, 2, dec})
        .add({QStringLiteral("DOSE_HA_MAX"), eDoseMaxHA, FieldType::Decimal, {}, 2, dec})
        .add({QStringLiteral("DOSE_HL_MAX"), DBEdit13, FieldType::Decimal, {}, 2, dec})
        .add({QStringLiteral("UM"), cbUM, FieldType::Text})
        .add({QStringLiteral("NOTE"), DBEdit10, FieldType::Text});

    // A typed point becomes a comma; keys that are not part of a number are
    // dropped.
    for (QLineEdit* e : {N_Perc, P_Perc, K_Perc, eCUx100g, eGrX100MLProd})
        e->installEventFilter(this);
    // Entering the cost fields remembers the cost; entering the copper field
    // its grams.
    for (QLineEdit* e : {ePrezzo, eCostoeIva, ePercRicarico})
        e->installEventFilter(this);

    // Keeps the name in capitals while typing. setText does not emit textEdited, so this does not
    // call itself, but it sends the cursor to the end; the position is therefore saved and put
    // back. Typing "b" between "A" and "C" gives "ABC" with the cursor still after the "B".
    connect(eDescrizione, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = eDescrizione->cursorPosition();
            eDescrizione->setText(t.toUpper());
            eDescrizione->setCursorPosition(pos);
        }
    });
    // The three fields share one handler because the composition needs all three percentages,
    // whichever of them was left.
    for (QLineEdit* e : {N_Perc, P_Perc, K_Perc})
        connect(e, &QLineEdit::editingFinished, this, [this] { percentageLeft(); });
    // activated comes from a choice by the user, not from setCurrentText, so showing the stored
    // rate in afterLoad does not recalculate the cost with VAT.
    connect(cbIva, &QComboBox::activated, this, [this] { vatLeft(); });
    // Cost and mark-up lead to the same handler, since the cost rewrite takes cost, rate and
    // mark-up together.
    for (QLineEdit* e : {ePrezzo, ePercRicarico})
        connect(e, &QLineEdit::editingFinished, this, [this] { costLeft(); });
    connect(eGrX100MLProd, &QLineEdit::editingFinished, this, [this] { copperLeft(); });
    // toggled also follows changes made by code, but fires on a real change alone. A record that
    // is not organic leaves the fresh switch unticked and emits nothing, so afterLoad sets the
    // mark's visibility itself.
    connect(tsBio, &QCheckBox::toggled, imgBio, &QLabel::setVisible);
    // reject is virtual, so the button runs the override below with its question.
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmFertilizzanti::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmFertilizzanti::accept);
    resize(860, 560);
}

void TfrmFertilizzanti::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    // Qt sends a show event again when a hidden window is shown once more. A second afterLoad
    // would copy the record over text typed since and not yet stored.
    if (!m_opened) {
        m_opened = true;
        setHintTimings(100, 3000);
        afterLoad();
    }
}

void TfrmFertilizzanti::afterLoad() {
    const bool editing = frmSTATO == QLatin1String("INSERIMENTO") || frmSTATO == QLatin1String("MODIFICA");
    // Before toWidgets, so that a new record's stock of 0, its "0 - 0 - 0" and its ticked switches
    // reach the screen.
    logic.applyOpeningDefaults(editing);
    binding().toWidgets();
    // The VAT combo shows the record's rate.
    const QString vat = FertilizzantiLogic::vatItem(logic.value(QStringLiteral("ALIVA")));
    // A combo that is not editable ignores setCurrentText for a text it does not hold. A stored
    // rate of 5 comes as "05", which is not in the list, so it is added first; otherwise the combo
    // would go on showing another rate.
    if (cbIva->findText(vat) < 0)
        cbIva->addItem(vat);
    cbIva->setCurrentText(vat);
    imgBio->setVisible(tsBio->isChecked());
    // The starting figure for copperLeft's comparison. It is read from the field, so it must
    // follow toWidgets, and it has the same form as the text compared with it later.
    logic.rememberCopper(figureFieldText(eGrX100MLProd));
}

// Refreshes the named columns and leaves the other widgets alone, so text that has not reached the
// record yet is not overwritten. A name without a binding is skipped.
void TfrmFertilizzanti::showFields(const QStringList& fields) {
    for (const QString& f : fields)
        if (const FieldBinding* b = binding().row(f))
            EditorBinding::showValue(*b, logic.value(f));
}

// Passes the texts on the screen, not the stored values. With "26" for nitrogen and the other two
// empty, the record gets 0.26 per unit and the composition "26 - 0 - 0".
void TfrmFertilizzanti::percentageLeft() {
    logic.percentagesLeft(figureFieldText(N_Perc), figureFieldText(P_Perc), figureFieldText(K_Perc));
    // The percentage fields are left out, so what the user typed stays as typed.
    showFields({QStringLiteral("AZOTO_QTA_UM"), QStringLiteral("FOSFORO_QTA_UM"), QStringLiteral("POTASSIO_QTA_UM"),
                QStringLiteral("COMPOSIZIONE_NPK")});
}

// The cost is taken from its field, so one that was typed but not yet stored counts too. Choosing
// a rate recalculates and does not offer the rewrite of recorded costs; that belongs to costLeft.
void TfrmFertilizzanti::vatLeft() {
    logic.vatChosen(figureFieldText(ePrezzo), cbIva->currentText());
    showFields({QStringLiteral("COSTO_CON_IVA")});
}

// Runs on focus-in, before the user can type, so costLeft has the earlier cost to compare with.
// Entering the mark-up field stores the cost as it stands then.
void TfrmFertilizzanti::costEntered() { logic.rememberCost(figureFieldText(ePrezzo)); }

// The logic's answer is not needed: it recalculates the cost with VAT whether or not a rewrite
// follows, so the field is refreshed in either case.
void TfrmFertilizzanti::costLeft() {
    logic.costLeft(figureFieldText(ePrezzo), cbIva->currentText(), figureFieldText(ePercRicarico));
    showFields({QStringLiteral("COSTO_CON_IVA")});
}

void TfrmFertilizzanti::copperEntered() { logic.rememberCopper(figureFieldText(eGrX100MLProd)); }

// No showFields here: the copper figure has no derived column on the screen.
void TfrmFertilizzanti::copperLeft() { logic.copperLeft(figureFieldText(eGrX100MLProd)); }

// Observes the focus and never swallows the event, so the fields still receive it. The copper and
// cost fields must have this filter installed, or their old figures would not be remembered.
bool TfrmFertilizzanti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (o == ePrezzo || o == eCostoeIva || o == ePercRicarico)
            costEntered();
        else if (o == eGrX100MLProd)
            copperEntered();
    }
    return EditorForm::eventFilter(o, e);
}

// A record opened for editing or inserting always asks before it is dropped.
bool TfrmFertilizzanti::hasPendingChanges() const {
    const bool editing = frmSTATO == QLatin1String("INSERIMENTO") || frmSTATO == QLatin1String("MODIFICA");
    // After a yes to the cancel question m_cancelAsked turns the answer to false, even in the two
    // editing states, which would otherwise count as pending for as long as the window is open.
    return !m_cancelAsked && (editing || EditorForm::hasPendingChanges());
}

// A no returns before the base class is reached, so the window stays open with what was typed.
void TfrmFertilizzanti::reject() {
    if (hasPendingChanges()) {
        if (!askYesNo(FertilizzantiLogic::cancelQuestion()))
            return;
        // Set before the base reject, so that a further look at hasPendingChanges while closing
        // does not bring the question up again.
        m_cancelAsked = true;
    }
    EditorForm::reject();
}

// Runs the editor modally and returns the dialog's result. State and ID must be set before exec,
// because the show inside exec starts the loading, and recordId hands out fertilizzanteID.
int openFertilizzante(const OpenRequest& request) {
    TfrmFertilizzanti f(request.owner);
    f.frmSTATO = frmStatoOf(request.mode, QString());
    f.fertilizzanteID = request.record;
    return f.exec();
}

} // namespace orv::products
