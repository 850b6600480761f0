/*
 * Edits the phases of one crop type as a chain of date ranges within a single leap year. The logic
 * class keeps ten fixed rows in memory: loading fills them from the database, picking an end or
 * removing a phase adjusts the chain, and saving replaces the stored rows. The dialog passes name
 * and date edits to the logic and then redraws its widgets from it, with a flag that keeps the
 * redraw from being taken for user input. Phase pictures are files named by row number and crop
 * type id, and they are copied at once, apart from the saving of the rows.
 */
#include "land/crops/FasiFenologiche.h"

#include "land/crops/CropOpeners.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/window/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace orv::land {

// ---- FasiFenologicheLogic -------------------------------------------------------

QString FasiFenologicheLogic::dayMonth(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QString(); }

// Accepts exactly two digits, a slash and two digits after trimming: "29/02" gives 29 February of
// kPhaseYear, while "1/4" fails on its length and "31/04" gives an invalid date because April has
// no such day. Callers have to test isValid.
QDate FasiFenologicheLogic::fromDayMonth(const QString& s) {
    const QString t = s.trimmed();
    if (t.size() != 5 || t.at(2) != QLatin1Char('/'))
        return {};
    bool okD = false, okM = false;
    const int day = t.left(2).toInt(&okD), month = t.mid(3, 2).toInt(&okM);
    if (!okD || !okM)
        return {};
    return QDate(kPhaseYear, month, day);   // invalid when no such day
}

// Four digits are a minimum width, not a limit: 7 becomes "0007", and 12345 stays whole.
QString FasiFenologicheLogic::cropEntry(qint64 id, const QString& nome) {
    return QStringLiteral("%1-%2").arg(id, 4, 10, QLatin1Char('0')).arg(nome);
}

QList<QPair<qint64, QString>> FasiFenologicheLogic::cropTypes() {
    QList<QPair<qint64, QString>> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND TRATTAMENTI = 'TRUE' "
                       "ORDER BY NOME, ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out << qMakePair(q.value(0).toLongLong(), cropEntry(q.value(0).toLongLong(), q.value(1).toString()));
    return out;
}

QString FasiFenologicheLogic::noNameText() {
    return QStringLiteral("Non è Stata inserita NESSUNA DESCRIZIONE \r\nImpossibile proseguire.");
}
QString FasiFenologicheLogic::beforeStartText() {
    return QStringLiteral("La data inserita è INFERIORE di \"DA DATA\" della Fase Corrente\r\nModifica non Possibile.");
}
QString FasiFenologicheLogic::afterNextText() {
    return QStringLiteral(
        "La data inserita è SUPERIORE di \"A DATA\" della Fase Successiva\r\nModifica non Possibile.");
}

void FasiFenologicheLogic::load(qint64 cropType) {
    // All ten rows are reset first, so that no name, date or visible row of the previous crop type
    // survives when the new one has fewer phases.
    for (FasePhase& r : m_rows)
        r = FasePhase{QString(), yearStart(), yearEnd(), false};
    m_crop = cropType > 0 ? cropType : 0;
    if (m_crop > 0) {
        struct Stored {
            QString nome;
            QDate da, a;
            int order;
        };
        QList<Stored> stored;
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT NOME, DA_GG_MESE, A_GG_MESE, ORDINAMENTO FROM FASI_FENOLOGICHE "
                           "WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :CROP"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("CROP"), m_crop}});
        while (q.next()) {
            // A day that cannot be read widens the phase instead of dropping it: a bad first day
            // becomes 01/01 and a bad last day 31/12.
            const QDate da = fromDayMonth(q.value(1).toString()), a = fromDayMonth(q.value(2).toString());
            stored << Stored{q.value(0).toString(), da.isValid() ? da : yearStart(), a.isValid() ? a : yearEnd(),
                             q.value(3).toInt()};
        }
        // Ordered by their first day in the phases' year.
        std::stable_sort(stored.begin(), stored.end(), [](const Stored& x, const Stored& y) {
            // Compares dates, not their text: 15/03 comes before 01/04, though as "dd/MM" strings
            // they would sort the other way round. ORDINAMENTO decides between phases with the
            // same first day.
            return x.da != y.da ? x.da < y.da : x.order < y.order;
        });
        for (int i = 0; i < std::min<int>(int(stored.size()), kRows); ++i)
            m_rows[size_t(i)] = FasePhase{stored.at(i).nome, stored.at(i).da, stored.at(i).a, true};
        // With nothing stored, row 1 is still the reset row, so a new crop type begins with one
        // unnamed phase from 01/01 to 31/12.
        m_rows[0].visible = true;
    }
    // Taken last, once row 1 is visible, so that a crop type just loaded does not count as
    // modified.
    m_stored = snapshot();
}

// Rows are numbered from 1 for callers and from 0 in the array. A k outside 1 to kRows makes at()
// throw.
void FasiFenologicheLogic::setName(int k, const QString& nome) { m_rows.at(size_t(k - 1)).nome = nome; }

int FasiFenologicheLogic::visibleCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const FasePhase& r) { return r.visible; }));
}

// Checks the name, then the row's own start, then the next row's end, and changes the chain once
// all three pass. With row 1 starting on 01/01, picking 15/03 ends row 1 there and opens row 2
// from 16/03. Row 2 keeps the end it had, and later rows are not touched.
bool FasiFenologicheLogic::setEnd(int k, const QDate& d) {
    FasePhase& r = m_rows.at(size_t(k - 1));
    if (r.nome.trimmed().isEmpty()) {
        r.a = d;   // the picked day stays on screen
        Prompter::instance().message(noNameText(), Prompter::Kind::Warning);
        return false;
    }
    // This refusal and the next one leave r.a alone, so the redraw in endPicked puts the previous
    // end back on screen. An end equal to the first day is refused too, so an accepted phase lasts
    // at least two days.
    if (d <= r.da) {
        Prompter::instance().message(beforeStartText(), Prompter::Kind::Warning);
        return false;
    }
    if (k < kRows) {
        const QDate nextEnd = m_rows.at(size_t(k)).a;
        // The next row must keep at least one day. If it ends on 30/06, picking 29/06 leaves it
        // that single day and picking 30/06 is refused. A next end of 31/12 is exempt, since that
        // is also what an unused row holds, and this row may then run to the end of the year.
        if (nextEnd != yearEnd() && d >= nextEnd) {
            Prompter::instance().message(afterNextText(), Prompter::Kind::Warning);
            return false;
        }
    }
    r.a = d;
    // No day is left for another phase, and the day after would fall in the following year,
    // outside kPhaseYear.
    if (d == yearEnd())
        return true;
    if (k < kRows) {
        FasePhase& next = m_rows.at(size_t(k));
        next.visible = true;
        next.da = d.addDays(1);
    }
    return true;
}

// Despite the name, row k itself stays. The loop starts at array index k, which is row k + 1:
// remove(3) hides rows 4 to 10 and stretches row 3 to 31/12. The hidden rows keep their names,
// which show again if setEnd reopens them.
void FasiFenologicheLogic::remove(int k) {
    for (int i = k; i < kRows; ++i) {
        FasePhase& r = m_rows.at(size_t(i));
        r.visible = false;
        r.da = yearStart();
        r.a = yearEnd();
    }
    m_rows.at(size_t(k - 1)).a = yearEnd();
}

bool FasiFenologicheLogic::canSave() const { return m_crop > 0 && !m_rows[0].nome.trimmed().isEmpty(); }

// Brings each visible row to the form that save writes: trimmed, upper case, days as "dd/MM".
// Typing "vite" over "VITE" or adding an outer space is therefore no modification, and hidden rows
// do not count.
QList<QPair<QString, QPair<QString, QString>>> FasiFenologicheLogic::snapshot() const {
    QList<QPair<QString, QPair<QString, QString>>> out;
    for (const FasePhase& r : m_rows)
        if (r.visible)
            out << qMakePair(r.nome.trimmed().toUpper(), qMakePair(dayMonth(r.da), dayMonth(r.a)));
    return out;
}

bool FasiFenologicheLogic::isModified() const { return m_crop > 0 && snapshot() != m_stored; }

// Measures the text as it will be written, not as typed, because upper-casing can lengthen it: "ß"
// becomes "SS".
QString FasiFenologicheLogic::overlongName() const {
    QList<TextForColumn> names;
    for (int k = 1; k <= kRows; ++k)
        if (m_rows.at(size_t(k - 1)).visible)
            names << TextForColumn{QStringLiteral("Fase %1").arg(k), m_rows.at(size_t(k - 1)).nome.trimmed().toUpper(),
                                   ColumnRef{DbRole::Main, QStringLiteral("FASI_FENOLOGICHE"), QStringLiteral("NOME")}};
    return firstOverlong(names);
}

void FasiFenologicheLogic::save() {
    if (m_crop <= 0)
        throw DbError(QStringLiteral("Nessun tipo di coltura scelto."));
    if (const QString no = overlongName(); !no.isEmpty())
        throw DbError(no);
    DBData& d = DBData::instance();
    // Every save deletes the old rows and inserts new ones with fresh ids, so a phase's ID must
    // not be kept across saves. It also needs the caller's unit of work: if an insert failed
    // outside one, the deletion would stand and the phases would be lost.
    deleteWhere(QStringLiteral("FASI_FENOLOGICHE"), Where().eq(QStringLiteral("TIPO_COLTURA"), m_crop));
    for (int k = 1; k <= kRows; ++k) {
        const FasePhase& r = m_rows.at(size_t(k - 1));
        if (!r.visible)
            continue;
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, "
                               "DA_GG_MESE, A_GG_MESE) VALUES (:ID, :ACCOUNT, :CROP, :ORD, :NOME, :DA, :A)"),
                {{QStringLiteral("ID"), db::nextId(d.main(), QStringLiteral("GEN_FASI_FENOLOGICHE_ID"))},
                 {QStringLiteral("ACCOUNT"), accountUtente()},
                 {QStringLiteral("CROP"), m_crop},
                 {QStringLiteral("ORD"), k},
                 {QStringLiteral("NOME"), r.nome.trimmed().toUpper()},
                 {QStringLiteral("DA"), dayMonth(r.da)},
                 {QStringLiteral("A"), dayMonth(r.a)}});
    }
}

// ---- TfrmFasiFenologiche --------------------------------------------------------

TfrmFasiFenologiche::TfrmFasiFenologiche(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmFasiFenologiche"));
    setModal(true);
    setWindowState(formSize());
    setWindowTitle(QStringLiteral("FASI FENOLOGICHE"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    cbTipoColtura = new QComboBox(this);
    cbTipoColtura->setObjectName(QStringLiteral("cbTipoColtura"));
    cbTipoColtura->setMinimumWidth(260);
    imgColtura = new QLabel(this);
    imgColtura->setObjectName(QStringLiteral("imgColtura"));
    imgColtura->setFixedSize(105, 75);
    imgColtura->setScaledContents(true);
    btInsMod = new QPushButton(QStringLiteral("SALVA"), this);
    btInsMod->setObjectName(QStringLiteral("btInsMod"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a name field
    // would then press one of them. The other buttons of the form are set the same way.
    btInsMod->setAutoDefault(false);
    lbUltimoInsMod = new StatusLine(QStringLiteral("ULTIMO INS/MOD:"), this);
    lbUltimoInsMod->setObjectName(QStringLiteral("lbUltimoInsMod"));
    cbCaricaImgComune = new QCheckBox(QStringLiteral("CARICA ANCHE IMMAGINE COMUNE"), this);
    cbCaricaImgComune->setObjectName(QStringLiteral("cbCaricaImgComune"));
    cbCaricaImgComune->hide();
    head->addWidget(new QLabel(QStringLiteral("Tipo Coltura"), this));
    head->addWidget(cbTipoColtura);
    head->addWidget(imgColtura);
    head->addWidget(btInsMod);
    head->addWidget(lbUltimoInsMod);
    head->addStretch();
    top->addLayout(head);
    top->addWidget(cbCaricaImgComune);

    for (int i = 0; i < FasiFenologicheLogic::kRows; ++i) {
        // The row number as the logic counts it, 1 to 10, while i is the array index. The lambdas
        // below capture k by value, so each keeps its own row.
        const int k = i + 1;
        const QString n = QString::number(k);
        auto* p = new QWidget(this);
        p->setObjectName(QStringLiteral("pnlF") + n);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        eF[i] = new QLineEdit(p);
        eF[i]->setObjectName(QStringLiteral("eF") + n);
        bindTextToColumn(eF[i], QStringLiteral("FASI_FENOLOGICHE"), QStringLiteral("NOME"), QStringLiteral("Fase ") + n);
        dtpDaDataF[i] = new QDateEdit(p);
        dtpDaDataF[i]->setObjectName(QStringLiteral("dtpDaDataF") + n);
        dtpADataF[i] = new QDateEdit(p);
        dtpADataF[i]->setObjectName(QStringLiteral("dtpADataF") + n);
        for (QDateEdit* de : {dtpDaDataF[i], dtpADataF[i]}) {
            de->setDisplayFormat(QStringLiteral("dd/MM"));
            // Only day and month are shown, but the editors must stay in kPhaseYear: their dates
            // are compared directly with those of the logic, and 29/02 must be selectable.
            de->setDateRange(FasiFenologicheLogic::yearStart(), FasiFenologicheLogic::yearEnd());
            de->setCalendarPopup(true);
        }
        // The first day follows from the end of the row before, through setEnd, so it is not open
        // to the user. The last row's end is locked as well, because no row could take the days
        // after it.
        dtpDaDataF[i]->setEnabled(false);
        dtpADataF[i]->setEnabled(k < FasiFenologicheLogic::kRows);
        imgF[i] = new QLabel(p);
        imgF[i]->setObjectName(QStringLiteral("imgF") + n);
        imgF[i]->setFixedSize(57, 48);
        imgF[i]->setScaledContents(true);
        btLoadImgF[i] = new QPushButton(QStringLiteral("Carica Immagine"), p);
        btLoadImgF[i]->setObjectName(QStringLiteral("btLoadImgF") + n);
        btLoadImgF[i]->setAutoDefault(false);
        l->addWidget(new QLabel(QStringLiteral("Fase ") + n, p));
        l->addWidget(eF[i], 1);
        l->addWidget(new QLabel(QStringLiteral("Da"), p));
        l->addWidget(dtpDaDataF[i]);
        l->addWidget(new QLabel(QStringLiteral("A"), p));
        l->addWidget(dtpADataF[i]);
        l->addWidget(imgF[i]);
        l->addWidget(btLoadImgF[i]);
        // Row 1 gets no working button, so btEliminaF[0] stays null and has to be tested before
        // use.
        if (k > 1) {
            btEliminaF[i] = new QPushButton(QStringLiteral("Elimina"), p);
            btEliminaF[i]->setObjectName(QStringLiteral("btEliminaF") + n);
            btEliminaF[i]->setAutoDefault(false);
            l->addWidget(btEliminaF[i]);
            connect(btEliminaF[i], &QPushButton::clicked, this, [this, k] { elimina(k); });
        } else {
            // The first phase cannot go: its room stays, so that the
            // columns of every row line up.
            auto* gap = new QPushButton(QStringLiteral("Elimina"), p);
            QSizePolicy sp = gap->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            gap->setSizePolicy(sp);
            gap->hide();
            l->addWidget(gap);
        }
        pnlF[i] = p;
        top->addWidget(p);
        // textEdited fires for typing but not for setText, so the redraw in showRows does not come
        // back here and no m_syncing test is needed.
        connect(eF[i], &QLineEdit::textEdited, this, [this, k](const QString& t) {
            logic.setName(k, t);
            btInsMod->setVisible(logic.canSave());
        });
        // Unlike textEdited, dateChanged also fires when showRows sets a date, hence the m_syncing
        // test. Without it a redraw would run endPicked, which redraws again.
        connect(dtpADataF[i], &QDateEdit::dateChanged, this, [this, k](const QDate& d) {
            if (!m_syncing)
                endPicked(k, d);
        });
        connect(btLoadImgF[i], &QPushButton::clicked, this, [this, k] {
            const QString gallery = QDir(Installation::current().folder())
                                        .filePath(QStringLiteral("ProgramImages/Galleria/FasiFenologiche"));
            const QString f = QFileDialog::getOpenFileName(this, QString(), gallery,
                                                           QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
            if (!f.isEmpty())
                caricaImmagine(k, f);
        });
    }
    top->addStretch();
    connect(btInsMod, &QPushButton::clicked, this, [this] { salva(); });
    // activated reports choices made by the user, even of the entry already shown, and stays
    // silent when showEvent sets the index.
    connect(cbTipoColtura, qOverload<int>(&QComboBox::activated), this, [this](int i) { cropChosen(i); });
    btInsMod->hide();
    // No row is visible before a crop type is loaded, so this hides all ten panels.
    showRows();
}

// The list is filled here and not in the constructor because the caller sets frmSTATO and
// idColturaSTR after construction. It happens on the first show alone: a later show event, as
// after minimising, would otherwise reload the rows and drop unsaved edits.
void TfrmFasiFenologiche::showEvent(QShowEvent* e) {
    if (!m_shown) {
        m_shown = true;
        m_syncing = true;
        cbTipoColtura->clear();
        cbTipoColtura->addItem(QString(), 0);
        qint64 wanted = 0;
        if (frmSTATO != QLatin1String("INSERIMENTO"))
            wanted = idColturaSTR.toLongLong();
        // Stays -1 for an insert and for a wanted crop type that is not in the list, for example
        // one not marked as treated. The form then opens with nothing chosen and no rows. Index 0
        // is the blank entry, so a real match is at least 1.
        int at = -1;
        for (const auto& [id, text] : FasiFenologicheLogic::cropTypes()) {
            cbTipoColtura->addItem(text, id);
            if (id == wanted)
                at = cbTipoColtura->count() - 1;
        }
        cbTipoColtura->setCurrentIndex(at);
        m_syncing = false;
        logic.load(at > 0 ? wanted : 0);
        idColturaSTR = logic.cropType() > 0 ? QString::number(logic.cropType()) : QString();
        showRows();
    }
    QDialog::showEvent(e);
}

// Resizes that arrive before the first showEvent come from setting up the window, not from the
// user, and are not kept.
void TfrmFasiFenologiche::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (m_shown)
        setFormSize(windowState());
}

QString TfrmFasiFenologiche::pictureFile(int k, qint64 crop) const {
    if (crop <= 0)
        return {};
    const QDir dir(QDir(imagesDbFolder()).filePath(QStringLiteral("FASI_FENOLOGICHE")));
    // Row 3 of crop type 42 gives the stem "FF3_0042". The underscore keeps row 1 from matching
    // the files of row 10.
    const QString stem = QStringLiteral("FF%1_%2").arg(k).arg(crop, 4, 10, QLatin1Char('0'));
    // Sorted by name so that the choice is stable: if both a .bmp and a .jpg exist, the .bmp is
    // taken.
    const QStringList found = dir.entryList({stem + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

QString TfrmFasiFenologiche::pictureFile(int k) const { return pictureFile(k, logic.cropType()); }

// Copies the logic's rows to the widgets and has to follow each change made to them from code.
// Names typed by the user are already in both places.
void TfrmFasiFenologiche::showRows() {
    m_syncing = true;
    for (int i = 0; i < FasiFenologicheLogic::kRows; ++i) {
        const FasePhase& r = logic.row(i + 1);
        pnlF[i]->setVisible(r.visible);
        // Setting an equal text would still move the cursor to the end and clear the field's undo
        // history.
        if (eF[i]->text() != r.nome)
            eF[i]->setText(r.nome);
        dtpDaDataF[i]->setDate(r.da);
        dtpADataF[i]->setDate(r.a);
        const QString pic = pictureFile(i + 1);
        if (pic.isEmpty())
            imgF[i]->clear();
        else
            loadImgNAME(imgF[i], QFileInfo(pic).fileName(), QVariant(), QStringLiteral("FF"));
    }
    btInsMod->setVisible(logic.canSave());
    m_syncing = false;
}

void TfrmFasiFenologiche::cropChosen(int index) {
    if (m_syncing)
        return;
    // The phases on screen belong to the crop type they were read for.
    if (logic.cropType() > 0 && Prompter::instance().question(saveQuestion()))
        salva();
    // The blank first entry carries 0, so choosing it empties the form just as having no choice
    // does.
    const qint64 id = index >= 0 ? cbTipoColtura->itemData(index).toLongLong() : 0;
    logic.load(id);
    idColturaSTR = id > 0 ? QString::number(id) : QString();
    if (id > 0)
        loadImgNAME(imgColtura, QString(), id, QStringLiteral("TC"));
    else
        imgColtura->clear();
    showRows();
}

bool TfrmFasiFenologiche::salva() {
    if (logic.cropType() <= 0)
        return false;
    // A name too long for its column is told naming its phase; nothing is
    // written and the names stay on screen to be mended.
    if (const QString no = logic.overlongName(); !no.isEmpty()) {
        Prompter::instance().message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
        return false;
    }
    try {
        runInUnit([this] { logic.save(); });   // the deletion and the rows: all or nothing
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore nell'Inserimento Fasi Fenologiche:\r\n") + e.text(),
                                     Prompter::Kind::Error);
        return false;
    } catch (const std::exception& e) {
        Prompter::instance().message(
            QStringLiteral("Errore nell'Inserimento Fasi Fenologiche:\r\n") + QString::fromUtf8(e.what()),
            Prompter::Kind::Error);
        return false;
    }
    // Reached only when the unit of work succeeded. After a failure the old snapshot stays, and
    // isModified goes on reporting the unsaved rows.
    logic.saved();
    // The entry of the saved crop type (the list may show the next choice).
    const int at = cbTipoColtura->findData(logic.cropType());
    const QString entry = at >= 0 ? cbTipoColtura->itemText(at) : cbTipoColtura->currentText();
    const bool insert = frmSTATO == QLatin1String("INSERIMENTO");
    lbUltimoInsMod->setText((insert ? QStringLiteral("Ultimo INS: ") : QStringLiteral("Ultima MOD: ")) + entry);
    Prompter::instance().message(insert ? QStringLiteral("INSERITA FF ") + entry + QStringLiteral("\r\nInserimento Concluso")
                                        : QStringLiteral("MODIFICATO FF ") + entry + QStringLiteral("\r\nModifica Concluso"),
                                 Prompter::Kind::Information);
    return true;
}

// Answering no stops the condition before salva, so the form closes and the unsaved edits are
// dropped. Answering yes closes it only if salva stored the rows; otherwise salva has already told
// why, and the form stays open with the names as typed.
void TfrmFasiFenologiche::reject() {
    // Nothing to save without a crop type on screen.
    if (logic.cropType() > 0 && Prompter::instance().question(saveQuestion()) && !salva())
        return;
    // The form closes this way even after a successful save, so exec returns Rejected. That is why
    // openFasiFenologiche asks for the query to be read again in any case.
    QDialog::reject();
}

// The result of setEnd is not needed: the redraw shows the new chain after success and the row as
// the logic holds it after a refusal.
void TfrmFasiFenologiche::endPicked(int k, const QDate& d) {
    logic.setEnd(k, d);
    showRows();
    // eF counts from 0, so eF[k] is the name field of row k + 1, the phase that the new end has
    // opened or moved.
    if (k < FasiFenologicheLogic::kRows && logic.row(k + 1).visible)
        eF[k]->setFocus();
}

// Changes the rows in memory; the stored phases stay as they are until salva.
void TfrmFasiFenologiche::elimina(int k) {
    logic.remove(k);
    showRows();
}

// The picture takes effect at once and does not wait for salva, so closing without saving does not
// undo it. It belongs to the row number, not to the phase's name: a different phase that later
// takes row 3 shows the picture of row 3.
void TfrmFasiFenologiche::caricaImmagine(int k, const QString& file) {
    const qint64 crop = logic.cropType();
    if (crop <= 0 || file.isEmpty())
        return;
    const QString ext = QFileInfo(file).suffix().toLower();
    const QDir dir(QDir(imagesDbFolder()).filePath(QStringLiteral("FASI_FENOLOGICHE")));
    QDir().mkpath(dir.path());
    auto copyAs = [&](qint64 id) {
        // Looked up before the new file arrives, while the search can still find nothing but
        // earlier pictures.
        const QString old = pictureFile(k, id);
        const QString dest =
            dir.filePath(QStringLiteral("FF%1_%2.%3").arg(k).arg(id, 4, 10, QLatin1Char('0')).arg(ext));
        // An old picture with another extension has to go. If FF3_0042.bmp stayed beside a new
        // FF3_0042.jpg, pictureFile would go on returning the .bmp.
        if (!old.isEmpty() && old != dest)
            QFile::remove(old);
        CustomMoveFile(file, dest, QStringLiteral("113x96"));
    };
    copyAs(crop);
    if (cbCaricaImgComune->isChecked()) {
        // The common crop type's copy uses the same folder and naming under its own id: row 3 with
        // reference 7 gives the stem "FF3_0007". A null or zero reference means there is no second
        // copy.
        const QVariant ref = DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), crop}});
        if (!ref.isNull() && ref.toLongLong() > 0)
            copyAs(ref.toLongLong());
    }
    showRows();
}

// Sets the state and the crop type before the form is shown, as its first showEvent reads them. No
// record function is passed on, so the query is reread without being placed on a particular phase.
int openFasiFenologiche(const OpenRequest& request) {
    const QString query = QStringLiteral("SQLFasiFenologiche");
    TfrmFasiFenologiche f(request.owner);
    if (request.mode == OpenMode::Insert) {
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.setWindowTitle(QStringLiteral("** INSERIMENTO ** DA FASI FENOLOGICHE"));
    } else {
        // The crop type of the request, or of the tab's current phase row.
        f.frmSTATO = QStringLiteral("MODIFICA");
        // The query's rows are phases while the form edits a crop type, so the field read is
        // TIPO_COLTURA and not ID. Without a current row this is 0, and the form opens with no
        // crop type chosen.
        f.idColturaSTR = QString::number(cropRecord(request, query, QStringLiteral("TIPO_COLTURA")));
        f.setWindowTitle(QStringLiteral("** MODIFICA ** DA FASI FENOLOGICHE"));
    }
    // The tab's phases are read again however the form closes.
    return execOnCropQuery(f, request, query, {}, true);
}

} // namespace orv::land
