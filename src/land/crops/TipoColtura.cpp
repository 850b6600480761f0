/*
 * Edits one crop type record with its planting layout and works out how many plants and posts fit
 * on a hectare. TipoColturaLogic holds the field values and the arithmetic, while TfrmTipoColtura
 * shows them and passes user input on. A typed or stepped spacing goes through setSpacing, which
 * stores it, runs calcola and puts the old spacing back when a count is refused. The form's
 * refresh then copies the record into the widgets and syncControls enables what the layout allows.
 * The record is loaded on the first show, so openTipoColtura sets the mode and the id beforehand.
 */
#include "land/crops/TipoColtura.h"
#include "base/Latin1.h"

#include "land/crops/CropOpeners.h"

#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/pictures/Images.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::land {

namespace {
// These three texts are both the combo items and the values held in TIPO_IMPIANTO, and the code
// compares them exactly. Changing one would stop existing records from matching.
const QString kQuadro = QStringLiteral("QUADRO");
const QString kRettangolo = QStringLiteral("RETTANGOLO");
const QString kNoSesto = QStringLiteral("NO SESTO");

// Column names of object row k, counted from 1 as in the table: k = 2 gives DISTANZA2,
// DESCRIZIONE2 and N_DESC2. Arrays in this code start at 0, hence the k - 1 indexes next to these
// calls.
QString distanza(int k) { return QStringLiteral("DISTANZA%1").arg(k); }
QString descrizione(int k) { return QStringLiteral("DESCRIZIONE%1").arg(k); }
QString nDesc(int k) { return QStringLiteral("N_DESC%1").arg(k); }
// A count refused as the spacings are worked out (calcola) is told.
void tellRefusal(const QString& no) {
    // An empty text means the spacing was accepted, so callers can pass the result of setSpacing
    // or step straight in.
    if (!no.isEmpty())
        Prompter::instance().message(no, Prompter::Kind::Warning);
}
} // namespace

TipoColturaLogic::TipoColturaLogic()
    : TableEditorLogic(QStringLiteral("TIPO_COLTURA"), QStringLiteral("GEN_TIPO_COLTURA_ID")) {
    addField(latin1("ID_TIPO_COLTURA_COMUNE"), FieldType::Key, QStringLiteral("Tipo di Coltura Comune"));
    addField(latin1("SUPERFICIE_CAT_VIT_NO"), FieldType::Text, QStringLiteral("Tipo di Superficie"),
             QStringLiteral("COLTIVATA"));
    addField(latin1("NOME"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(latin1("TRATTAMENTI"), FieldType::Boolean, {}, QStringLiteral("TRUE"));
    addField(latin1("HA_SESTO_IMP"), FieldType::Boolean, {}, QStringLiteral("TRUE"));
    addField(latin1("TIPO_IMPIANTO"), FieldType::Text, {}, kRettangolo);
    addField(latin1("DISTANZA_PIANTE"), FieldType::Decimal, {}, QStringLiteral("110"));
    addField(latin1("DISTANZA_FILARI"), FieldType::Decimal, {}, QStringLiteral("290"));
    // The count is worked out from the same 110 and 290 given for the two spacings above, so the
    // three agree: 100000000 / (110 * 290) = 3134.8, rounded to 3135. Changing either spacing
    // means changing the arguments here too.
    addField(latin1("N_PIANTE_HA"), FieldType::Integer, {}, perHectare(110, 290));
    for (int k = 1; k <= 3; ++k) {
        addField(descrizione(k), FieldType::Text);
        addField(distanza(k), FieldType::Decimal);
        addField(nDesc(k), FieldType::Integer);
    }
}

qint64 TipoColturaLogic::perHectare(const QVariant& spacingCm, const QVariant& rowsCm) {
    // A value that cannot be read as a decimal counts like a zero or negative spacing and gives 0,
    // which also keeps the division below from having a zero divisor.
    bool okA = false, okB = false;
    const Decimal a = Decimal::fromVariant(spacingCm, &okA), b = Decimal::fromVariant(rowsCm, &okB);
    if (!okA || !okB || a.raw() <= 0 || b.raw() <= 0)
        return 0;
    // 10000 m2 / (a/100 m * b/100 m), spacings held at four decimals.
    const __int128 num = __int128(10000) * 10000 * Decimal::kFactor * Decimal::kFactor;
    // Both raw values carry kFactor, so their product carries it twice, and num is scaled by
    // kFactor twice to match. The scale cancels out and no floating point is involved. The 128-bit
    // type is needed because the product of two scaled spacings can pass 64 bits.
    const __int128 den = __int128(a.raw()) * b.raw();
    __int128 q = num / den;
    const __int128 r = num % den;
    // Doubling the remainder compares it with one half without a fraction. For 110 by 290 the
    // quotient is 3134 and the remainder is more than half, giving 3135; for 4000 by 10000 the
    // result is exactly 2.5, and since 2 is even it stays 2.
    if (2 * r > den || (2 * r == den && (q % 2) != 0))
        ++q;
    return qint64(q);
}

// The flag is kept as text, so a null or any text other than exactly TRUE counts as no layout.
bool TipoColturaLogic::hasSesto() const { return value(latin1("HA_SESTO_IMP")).toString() == QLatin1String("TRUE"); }

// Works in three stages: figures per hectare from the spacings, a check of each count to be
// stored, then the writing. Returning at the first refusal leaves the counts in the record
// untouched, and setSpacing relies on that when it restores only the spacings.
QString TipoColturaLogic::calcola() {
    if (!hasSesto() || isEmptyValue(value(latin1("DISTANZA_PIANTE")), FieldType::Decimal) ||
        isEmptyValue(value(latin1("DISTANZA_FILARI")), FieldType::Decimal))
        return {};
    const QVariant rows = value(latin1("DISTANZA_FILARI"));
    const qint64 plants = perHectare(value(latin1("DISTANZA_PIANTE")), rows);
    // n holds the raw number of positions per hectare for each object row. A row without a kind or
    // without a spacing keeps 0, so it takes nothing away from the later rows.
    qint64 n[3] = {0, 0, 0};
    bool given[3] = {false, false, false};
    for (int k = 1; k <= 3; ++k) {
        given[k - 1] = !value(descrizione(k)).toString().trimmed().isEmpty() &&
                       !isEmptyValue(value(distanza(k)), FieldType::Decimal);
        if (given[k - 1])
            n[k - 1] = perHectare(value(distanza(k)), rows);
    }
    // Positions shared with earlier rows are subtracted. With plants at 110, rows at 290, object 1
    // at 580 and object 2 at 290, the raw figures are 595 and 1189, so the counts are 595 and 1189
    // - 595 = 594. Object 3 also has the plants taken off and is held at zero, since its
    // subtractions can exceed its own figure.
    const qint64 counts[3] = {n[0], n[1] - n[0], std::max<qint64>(0, n[2] - plants - n[0] - n[1])};
    // Every count is held to its column before any is set.
    auto beyond = [](const QString& caption, qint64 count, const QString& column) {
        return figureBeyondColumn(caption, Decimal(count), {DbRole::Main, QStringLiteral("TIPO_COLTURA"), column});
    };
    // The caption goes into the refusal text, so the user can tell the plant count from an object
    // count.
    if (QString no = beyond(QStringLiteral("N. Piante per ettaro"), plants, latin1("N_PIANTE_HA")); !no.isEmpty())
        return no;
    // Rows that are not given are neither checked here nor written below, so their stored count
    // stays as it is.
    for (int k = 1; k <= 3; ++k)
        if (given[k - 1])
            if (QString no = beyond(QStringLiteral("N. per ettaro"), counts[k - 1], nDesc(k)); !no.isEmpty())
                return no;
    // From here on nothing can be refused, so the plant count and the object counts are set
    // together.
    setValue(latin1("N_PIANTE_HA"), plants);
    for (int k = 1; k <= 3; ++k)
        if (given[k - 1])
            setValue(nDesc(k), counts[k - 1]);
    return {};
}

// Switching off empties the whole layout, so that no spacing or count stays behind in a record
// that says it has none. Switching on sets just the flag: after an off and on, the kind is still
// NO SESTO and the spacing fields stay disabled until another kind is picked.
void TipoColturaLogic::setSesto(bool on) {
    setValue(latin1("HA_SESTO_IMP"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (on)
        return;
    setValue(latin1("TIPO_IMPIANTO"), kNoSesto);
    for (const char* c : {"DISTANZA_FILARI", "DISTANZA_PIANTE", "N_PIANTE_HA"})
        setValue(latin1(c), QVariant());
    for (int k = 1; k <= 3; ++k) {
        setValue(descrizione(k), QVariant());
        setValue(distanza(k), QVariant());
        setValue(nDesc(k), QVariant());
    }
}

// In a square layout the plant spacing is the master and the row spacing its copy. For the other
// kinds this does nothing, so callers need not test the kind first.
void TipoColturaLogic::copyQuadro() {
    if (value(latin1("TIPO_IMPIANTO")).toString() == kQuadro)
        setValue(latin1("DISTANZA_FILARI"), value(latin1("DISTANZA_PIANTE")));
}

void TipoColturaLogic::setTipoImpianto(const QString& tipo) {
    setValue(latin1("TIPO_IMPIANTO"), tipo);
    copyQuadro();
}

// Stores first and checks afterwards, because calcola reads the spacings from the record and not
// from arguments. Both the field and the row spacing are remembered beforehand, as a change of the
// plant spacing can overwrite the row spacing too.
QString TipoColturaLogic::setSpacing(const QString& field, const QVariant& cm) {
    const QVariant before = value(field), rowsBefore = value(latin1("DISTANZA_FILARI"));
    setValue(field, cm);
    // The copy has to come before calcola, or the counts would use the old row spacing. With
    // QUADRO, typing 120 sets both spacings to 120 and gives 100000000 / 14400 = 6944 plants.
    if (field == QLatin1String("DISTANZA_PIANTE"))
        copyQuadro();
    const QString no = calcola();
    if (!no.isEmpty()) {
        // The row spacing is put back even when another field was typed, to undo what copyQuadro
        // may have done. When the field is the row spacing itself, both lines write the same old
        // value.
        setValue(latin1("DISTANZA_FILARI"), rowsBefore);
        setValue(field, before);
    }
    return no;
}

// Steps from the text as displayed, then parses the result back, so a click and a typed figure end
// up in the same setSpacing path with the same check and rollback. An empty text after the step is
// stored as a null and not as zero.
QString TipoColturaLogic::step(const QString& field, bool up) {
    const QString shown = EditorBinding::displayText(value(field), FieldType::Decimal);
    const QString next = up ? spinUpText(shown, 10) : spinDownText(shown, 10);
    return setSpacing(field, next.isEmpty() ? QVariant() : EditorBinding::parseText(next, FieldType::Decimal, field));
}

// Picking another kind keeps the spacing and the count, since calcola looks at the row number and
// at whether a kind is present, not at which one it is. A blank kind is stored as null and takes
// the spacing and count of its row with it.
void TipoColturaLogic::setDescrizione(int k, const QString& kind) {
    setValue(descrizione(k), kind.trimmed().isEmpty() ? QVariant() : QVariant(kind));
    if (kind.trimmed().isEmpty()) {
        setValue(distanza(k), QVariant());
        setValue(nDesc(k), QVariant());
    }
}

// The layout entries are demanded just when the layout is switched on, because setSesto(false)
// empties them on purpose. The captions returned are the ones the user sees on the form. NO SESTO
// is not blank, so it passes the test on the kind.
QStringList TipoColturaLogic::furtherMissingItems() const {
    QStringList out;
    if (!hasSesto())
        return out;
    if (value(latin1("TIPO_IMPIANTO")).toString().trimmed().isEmpty())
        out << QStringLiteral("Tipo di Impianto");
    if (isEmptyValue(value(latin1("DISTANZA_FILARI")), FieldType::Decimal))
        out << QStringLiteral("Distanza tra Filari");
    if (isEmptyValue(value(latin1("DISTANZA_PIANTE")), FieldType::Decimal))
        out << QStringLiteral("Distanza tra le Piante");
    return out;
}

// Works on a copy because the incoming map is const. The name is trimmed and upper-cased here as
// well as in the form, so a name set directly on the logic is stored in the same shape.
QVariant TipoColturaLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    QVariantMap v = values;
    v.insert(latin1("NOME"), v.value(latin1("NOME")).toString().trimmed().toUpper());
    return TableEditorLogic::writeRecord(v, id);
}

// Without a connection to the reference database the list is empty rather than an error, and the
// form then opens with just the blank entry in its combo.
QList<QPair<qint64, QString>> TipoColturaLogic::referenceCropTypes() {
    QList<QPair<qint64, QString>> out;
    DBData& d = DBData::instance();
    if (!d.isConnected(DbRole::Reference))
        return out;
    QSqlQuery q = d.read(DbRole::Reference, QStringLiteral("SELECT ID, DESCRIZIONE FROM TIPO_COLTURA ORDER BY DESCRIZIONE"));
    while (q.next())
        out << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// ---- TfrmTipoColtura ----------------------------------------------------------

TfrmTipoColtura::TfrmTipoColtura(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmTipoColtura"));
    setWindowTitle(QStringLiteral("TIPO COLTURA"));
    auto name = [](QWidget* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    eNome = new QLineEdit(this);
    name(eNome, "eNome");
    cbTipoColturaComune = new QComboBox(this);
    name(cbTipoColturaComune, "cbTipoColturaComune");
    cbTipoSuperficie = new QComboBox(this);
    name(cbTipoSuperficie, "cbTipoSuperficie");
    // The blank first item lets the combo show a record that has no surface type.
    cbTipoSuperficie->addItems({QString(), QStringLiteral("COLTIVATA"), QStringLiteral("CATASTALE"),
                                QStringLiteral("NON CALCOLATA")});
    tsTratta = new QCheckBox(QStringLiteral("Soggetta a Trattamenti"), this);
    name(tsTratta, "tsTratta");
    tsSesto = new QCheckBox(QStringLiteral("Sesto d'Impianto"), this);
    name(tsSesto, "tsSesto");
    cbTipoImpianto = new QComboBox(this);
    name(cbTipoImpianto, "cbTipoImpianto");
    cbTipoImpianto->addItems({kQuadro, kRettangolo, kNoSesto});
    auto spin = [this](const char* n) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(n));
        b->setText(QStringLiteral("±"));
        b->setToolTip(QStringLiteral("Clic: +10 cm; Maiusc+clic: -10 cm"));
        return b;
    };
    auto edit = [this](const char* n, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(n));
        e->setReadOnly(readOnly);
        return e;
    };
    eDistPiante = edit("eDistPiante", false);
    eDistFilari = edit("eDistFilari", false);
    // Read-only because calcola supplies the figure; the eNDesc fields of the object rows are
    // read-only for the same reason.
    eNPiante = edit("eNPiante", true);
    sbDistPiante = spin("sbDistPiante");
    sbFilari = spin("sbFilari");
    imgTipoColtura = new QLabel(this);
    imgTipoColtura->setObjectName(QStringLiteral("imgTipoColtura"));
    imgTipoColtura->setFixedSize(210, 150);
    imgTipoColtura->setScaledContents(true);
    btCaricaImg = new QPushButton(QStringLiteral("Carica Immagine"), this);
    btCaricaImg->setObjectName(QStringLiteral("btCaricaImg"));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a field could
    // then open the file picker.
    btCaricaImg->setAutoDefault(false);

    form->addRow(QStringLiteral("Descrizione"), eNome);
    form->addRow(QStringLiteral("Tipo di Coltura Comune"), cbTipoColturaComune);
    form->addRow(QStringLiteral("Tipo di Superficie"), cbTipoSuperficie);
    form->addRow(tsTratta);
    form->addRow(tsSesto);
    form->addRow(QStringLiteral("Tipo di Impianto"), cbTipoImpianto);
    auto pair = [this](QLineEdit* e, QToolButton* b) {
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(e);
        l->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("Distanza tra le Piante (cm)"), pair(eDistPiante, sbDistPiante));
    form->addRow(QStringLiteral("Distanza tra Filari (cm)"), pair(eDistFilari, sbFilari));
    form->addRow(QStringLiteral("N. Piante per ettaro"), eNPiante);
    top->addLayout(form);

    // Collected by index so that the bindings and the connections further down can run in loops.
    // The named members are filled from these arrays afterwards.
    QComboBox* desc[3];
    QLineEdit *dist[3], *count[3];
    QToolButton* sbs[3];
    QGroupBox* groups[3];
    for (int k = 1; k <= 3; ++k) {
        auto* g = new QGroupBox(QStringLiteral("Oggetto %1").arg(k), this);
        g->setObjectName(QStringLiteral("gbObj%1").arg(k));
        auto* l = new QHBoxLayout(g);
        auto* cb = new QComboBox(g);
        cb->setObjectName(QStringLiteral("cbDesc%1").arg(k));
        cb->addItem(QString());
        // The two conditions give row 1 just the main posts, row 2 just the stakes and row 3 a
        // choice of both. This matches calcola, which takes row 1 off row 2 and both of them off
        // row 3.
        if (k != 2)
            cb->addItem(QStringLiteral("Pali Principali"));
        if (k != 1)
            cb->addItem(QStringLiteral("Paline"));
        auto* d = new QLineEdit(g);
        d->setObjectName(QStringLiteral("eDist%1").arg(k));
        auto* b = new QToolButton(g);
        b->setObjectName(QStringLiteral("sb%1").arg(k));
        b->setText(QStringLiteral("±"));
        auto* n = new QLineEdit(g);
        n->setObjectName(QStringLiteral("eNDesc%1").arg(k));
        n->setReadOnly(true);
        l->addWidget(cb);
        l->addWidget(new QLabel(QStringLiteral("Distanza (cm)"), g));
        l->addWidget(d);
        l->addWidget(b);
        l->addWidget(new QLabel(QStringLiteral("N. per ettaro"), g));
        l->addWidget(n);
        top->addWidget(g);
        desc[k - 1] = cb;
        dist[k - 1] = d;
        count[k - 1] = n;
        sbs[k - 1] = b;
        groups[k - 1] = g;
    }
    cbDesc1 = desc[0], cbDesc2 = desc[1], cbDesc3 = desc[2];
    eDist1 = dist[0], eDist2 = dist[1], eDist3 = dist[2];
    eNDesc1 = count[0], eNDesc2 = count[1], eNDesc3 = count[2];
    sb1 = sbs[0], sb2 = sbs[1], sb3 = sbs[2];
    gbObj1 = groups[0], gbObj2 = groups[1], gbObj3 = groups[2];

    auto* pic = new QHBoxLayout;
    pic->addWidget(imgTipoColtura);
    pic->addWidget(btCaricaImg);
    pic->addStretch();
    top->addLayout(pic);
    top->addLayout(confirmButtons(this, btAnnulla, btConferma));

    setLogic(&logic);
    const QString dk = QString::fromLatin1(kDecimalKeys);
    binding()
        .add({latin1("NOME"), eNome, FieldType::Text, QStringLiteral("Descrizione")})
        .add({latin1("ID_TIPO_COLTURA_COMUNE"), cbTipoColturaComune, FieldType::Key, QStringLiteral("Tipo di Coltura Comune")})
        .add({latin1("SUPERFICIE_CAT_VIT_NO"), cbTipoSuperficie, FieldType::Text, QStringLiteral("Tipo di Superficie")})
        .add({latin1("TRATTAMENTI"), tsTratta, FieldType::Boolean})
        .add({latin1("HA_SESTO_IMP"), tsSesto, FieldType::Boolean})
        .add({latin1("TIPO_IMPIANTO"), cbTipoImpianto, FieldType::Text})
        .add({latin1("DISTANZA_PIANTE"), eDistPiante, FieldType::Decimal, {}, -1, dk})
        .add({latin1("DISTANZA_FILARI"), eDistFilari, FieldType::Decimal, {}, -1, dk})
        .add({latin1("N_PIANTE_HA"), eNPiante, FieldType::Integer});
    for (int k = 1; k <= 3; ++k)
        binding()
            .add({descrizione(k), desc[k - 1], FieldType::Text})
            .add({distanza(k), dist[k - 1], FieldType::Decimal, {}, -1, dk})
            .add({nDesc(k), count[k - 1], FieldType::Integer});

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmTipoColtura::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmTipoColtura::accept);
    // The comparison skips setText when the name is already in capitals, which keeps the cursor
    // and undo history of the field as they are.
    connect(eNome, &QLineEdit::editingFinished, this, [this] {
        if (eNome->text() != eNome->text().toUpper())
            eNome->setText(eNome->text().toUpper());
    });
    // The clicked signal comes from the user and not from setChecked. The refresh is needed
    // because setSesto changes many fields at once, and the widgets would otherwise still show the
    // emptied values.
    connect(tsSesto, &QCheckBox::clicked, this, [this](bool on) {
        if (m_syncing)
            return;
        logic.setSesto(on);
        refresh();
    });
    // No refresh here: syncControls does not depend on this flag, and no other field changes with
    // it. The same holds for the surface type below.
    connect(tsTratta, &QCheckBox::clicked, this, [this](bool on) {
        logic.setValue(latin1("TRATTAMENTI"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    });
    connect(cbTipoSuperficie, qOverload<int>(&QComboBox::activated), this,
            [this](int) { logic.setValue(latin1("SUPERFICIE_CAT_VIT_NO"), cbTipoSuperficie->currentText()); });
    // The activated signal fires on a user's choice and not when the index is set from code, so
    // filling the combo from the record does not come back through this handler. The refresh shows
    // the row spacing that QUADRO may have copied.
    connect(cbTipoImpianto, qOverload<int>(&QComboBox::activated), this, [this](int) {
        logic.setTipoImpianto(cbTipoImpianto->currentText());
        refresh();
    });
    for (int k = 1; k <= 3; ++k) {
        QComboBox* cb = desc[k - 1];
        // The row number and the widget are captured by value, because the loop variables and the
        // local arrays are gone by the time the signal arrives.
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, k, cb](int) {
            logic.setDescrizione(k, cb->currentText());
            refresh();
        });
        QLineEdit* d = dist[k - 1];
        connect(d, &QLineEdit::editingFinished, this, [this, k, d] { spacingTyped(d, distanza(k)); });
        connect(sbs[k - 1], &QToolButton::clicked, this, [this, k] {
            // The modifier is read at the moment of the click: a plain click steps up and Shift
            // steps down. After a refusal the refresh shows the restored spacing again.
            tellRefusal(logic.step(distanza(k), !(QApplication::keyboardModifiers() & Qt::ShiftModifier)));
            refresh();
        });
    }
    connect(eDistPiante, &QLineEdit::editingFinished, this, [this] { spacingTyped(eDistPiante, latin1("DISTANZA_PIANTE")); });
    connect(eDistFilari, &QLineEdit::editingFinished, this, [this] { spacingTyped(eDistFilari, latin1("DISTANZA_FILARI")); });
    connect(sbDistPiante, &QToolButton::clicked, this, [this] {
        tellRefusal(logic.step(latin1("DISTANZA_PIANTE"), !(QApplication::keyboardModifiers() & Qt::ShiftModifier)));
        refresh();
    });
    connect(sbFilari, &QToolButton::clicked, this, [this] {
        tellRefusal(logic.step(latin1("DISTANZA_FILARI"), !(QApplication::keyboardModifiers() & Qt::ShiftModifier)));
        refresh();
    });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        const QString gallery =
            QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/Galleria/Colture"));
        const QString file = QFileDialog::getOpenFileName(this, QString(), gallery,
                                                          QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        // A cancelled dialog returns an empty name, and the present picture is then kept.
        if (!file.isEmpty())
            caricaImmagine(file);
    });
}

// Typed text is refused in two places. Text that is not an acceptable figure is reported and stays
// in the field for correction, with the record untouched. A readable figure whose counts do not
// fit is rolled back by setSpacing, and the refresh replaces the typed text with the old value.
void TfrmTipoColtura::spacingTyped(QLineEdit* e, const QString& field) {
    if (m_syncing)
        return;
    // The spacing as its figure field reads it (a point typed is the comma).
    const TakenFigure t = figureOf(e);
    if (!t.ok()) {
        Prompter::instance().message(t.refusal, Prompter::Kind::Error);
        return;
    }
    tellRefusal(logic.setSpacing(field, t.empty ? QVariant() : t.value.toVariant()));
    refresh();
}

// Any change that touches more than its own widget ends here. The flag is up while the widgets are
// written, so that setSesto and spacingTyped are not triggered by the form's own filling. Controls
// are adjusted last, from the same record.
void TfrmTipoColtura::refresh() {
    m_syncing = true;
    binding().toWidgets();
    m_syncing = false;
    syncControls();
}

// Reads the record and not the widgets, so the logic must be updated before this is called. The
// layout flag enables the kind, and a kind other than NO SESTO enables the spacings.
void TfrmTipoColtura::syncControls() {
    const bool sesto = logic.hasSesto();
    const QString tipo = logic.value(latin1("TIPO_IMPIANTO")).toString();
    const bool spaced = sesto && tipo != kNoSesto;
    cbTipoImpianto->setEnabled(sesto);
    eDistPiante->setEnabled(spaced);
    sbDistPiante->setEnabled(spaced);
    // With QUADRO the row spacing is a copy of the plant spacing, so it cannot be edited on its
    // own.
    eDistFilari->setEnabled(spaced && tipo != kQuadro);
    sbFilari->setEnabled(spaced && tipo != kQuadro);
    const QList<QPair<QGroupBox*, int>> groups{{gbObj1, 1}, {gbObj2, 2}, {gbObj3, 3}};
    const QList<QLineEdit*> dists{eDist1, eDist2, eDist3};
    const QList<QToolButton*> sbs{sb1, sb2, sb3};
    for (const auto& [g, k] : groups) {
        g->setVisible(sesto);
        // A row without a kind is skipped by calcola, so its spacing stays locked until a kind is
        // chosen.
        const bool kind = !logic.value(descrizione(k)).toString().trimmed().isEmpty();
        dists.at(k - 1)->setEnabled(kind);
        sbs.at(k - 1)->setEnabled(kind);
    }
    const QString id = logic.id().toString();
    // The picture file is named after the record id, so the button needs a record that already has
    // one. An id with a minus sign hides the button as well.
    btCaricaImg->setVisible(!logic.isNew() && !id.isEmpty() && !id.contains(QLatin1Char('-')));
}

// The record is loaded once, on the first show. Hiding and showing the form again skips this
// block, so edits in progress are not overwritten.
void TfrmTipoColtura::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        cbTipoColturaComune->clear();
        cbTipoColturaComune->addItem(QString());
        // The id travels as item data next to the description. The list is filled before
        // loadRecord so that the stored key has an entry to be matched with.
        for (const auto& [id, text] : TipoColturaLogic::referenceCropTypes())
            cbTipoColturaComune->addItem(text, id);
        loadRecord();
        if (!logic.isNew()) {
            // A picture found on disk is loaded by its file name. Without one the name is left
            // empty and the record id is passed instead.
            const QString pic = pictureFile();
            if (!pic.isEmpty())
                loadImgNAME(imgTipoColtura, QFileInfo(pic).fileName(), QVariant(), QStringLiteral("TC"));
            else
                loadImgNAME(imgTipoColtura, QString(), logic.id(), QStringLiteral("TC"));
        }
        syncControls();
    }
    EditorForm::showEvent(e);
}

QString TfrmTipoColtura::pictureFile() const {
    if (logic.isNew())
        return {};
    const QDir dir(QDir(imagesDbFolder()).filePath(QStringLiteral("COLTURA")));
    // The dot after the id keeps crop type 1 from matching TC_12.jpg. Sorting by name makes the
    // choice steady when several extensions exist: TC_12.bmp comes before TC_12.jpg.
    const QStringList found = dir.entryList({QStringLiteral("TC_%1.*").arg(logic.id().toLongLong())}, QDir::Files,
                                            QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

// The new file takes the name the record's id dictates, with the extension in lower case, so
// photo.JPG for id 12 becomes TC_12.jpg. A new record has no id to name the file by and is left
// alone.
void TfrmTipoColtura::caricaImmagine(const QString& file) {
    if (logic.isNew() || file.isEmpty())
        return;
    const QDir dir(QDir(imagesDbFolder()).filePath(QStringLiteral("COLTURA")));
    QDir().mkpath(dir.path());
    const QString dest = dir.filePath(
        QStringLiteral("TC_%1.%2").arg(logic.id().toLongLong()).arg(QFileInfo(file).suffix().toLower()));
    const QString old = pictureFile();
    // A picture with another extension has to go, as pictureFile takes the first name in order and
    // could go on finding the old one. When the name is the same, it is left to the step below.
    if (!old.isEmpty() && old != dest)
        QFile::remove(old);
    CustomMoveFile(file, dest, QStringLiteral("210x150"));
    loadImgNAME(imgTipoColtura, QFileInfo(dest).fileName(), QVariant(), QStringLiteral("TC"));
}

int openTipoColtura(const OpenRequest& request) {
    const QString query = QStringLiteral("SQLTipoColtura");
    TfrmTipoColtura form(request.owner);
    form.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    // Both members must be set before the form runs, since recordId hands this id out when the
    // record is loaded.
    form.tipoColturaID = cropRecord(request, query, QStringLiteral("ID"));
    // The id is read through a function when it is asked for, not fixed here, so it can be the one
    // the logic holds after the form has run.
    return execOnCropQuery(form, request, query, [&form] { return form.logic.id(); });
}

} // namespace orv::land
