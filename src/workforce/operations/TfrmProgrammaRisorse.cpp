#include "TfrmProgrammaRisorse.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/LandPickers.h"
#include "toolkit/ListHelpers.h"
#include "toolkit/SqlHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace orv::workforce::ops {

namespace {

qint64 comboValue(const QComboBox* cb) { return cb->currentData().toLongLong(); }

void selectValue(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : 0;
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

QString thousands(const Decimal& d) {
    return QLocale(QLocale::Italian).toString(qRound64(d.toDouble()));
}

QGroupBox* box(const QString& title, QWidget* content, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(content);
    return g;
}

} // namespace

TfrmProgrammaRisorse::TfrmProgrammaRisorse(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmProgrammaRisorse"));
    setWindowTitle(QStringLiteral("INSERIMENTO LAVORAZIONE PROGRAMMATA"));
    resize(900, 640);
    eRaggruppamento = new QLineEdit(this);
    eRaggruppamento->setVisible(false);
    eRaggruppamento->setEnabled(false);
    cbTipoLavo = new QComboBox(this);
    cbAzCHE = new QComboBox(this);
    cbAzDOVE = new QComboBox(this);
    cbColtura = new QComboBox(this);
    cbOperatore = new QComboBox(this);
    cbATR = new QComboBox(this);
    cbTrattrice = new QComboBox(this);
    cbNomeSquadra = new QComboBox(this);
    cbNomeSquadra->setEditable(true);
    cbNomeSquadra->setToolTip(QStringLiteral("Se non esiste, digita qui la CATEGORIA che vuoi Inserire"));
    dtpDaData = new QDateEdit(this);
    dtpAData = new QDateEdit(this);
    for (QDateEdit* d : {dtpDaData, dtpAData}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    eGG = new QLineEdit(QStringLiteral("1"), this);
    eGG->setEnabled(false);
    eNote = new QLineEdit(this);
    clbPoderi = new QListWidget(this);
    lbInfo = new QLabel(QStringLiteral("...."), this);
    lbSuperficie = new QLabel(QStringLiteral("0"), this);
    lbmFilari = new QLabel(QStringLiteral("0"), this);
    lbOperatori = new QLabel(this);
    btInsModLavorazione = new QPushButton(QStringLiteral("INSERISCI"), this);
    btNuovaLavorazione = new QPushButton(QStringLiteral("NUOVA LAV."), this);
    btNuovoOperatore = new QPushButton(QStringLiteral("NUOVO OPE"), this);

    auto* main = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("TIPO LAVORAZIONE"), cbTipoLavo);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Dal"), this));
    period->addWidget(dtpDaData);
    period->addWidget(new QLabel(QStringLiteral("Al"), this));
    period->addWidget(dtpAData);
    period->addWidget(new QLabel(QStringLiteral("GG"), this));
    period->addWidget(eGG);
    top->addRow(QStringLiteral("PERIODO"), period);
    top->addRow(QStringLiteral("Nome Squadra"), cbNomeSquadra);
    main->addLayout(top);

    auto* grid = new QGridLayout;
    m_gbChe = box(QStringLiteral("AZ. CHE ESEGUE IL LAVORO"), cbAzCHE, this);
    m_gbDove = box(QStringLiteral("AZ. DOVE VIENE ESEGUITO"), cbAzDOVE, this);
    m_gbColtura = box(QStringLiteral("COLTURA DA LAVORARE"), cbColtura, this);
    grid->addWidget(m_gbChe, 0, 0);
    grid->addWidget(m_gbDove, 0, 1);
    grid->addWidget(m_gbColtura, 0, 2);

    auto* res = new QWidget(this);
    auto* rl = new QFormLayout(res);
    rl->addRow(QStringLiteral("OPERATORE"), cbOperatore);
    rl->addRow(QString(), lbOperatori);
    rl->addRow(QStringLiteral("ATTREZZATURA"), cbATR);
    rl->addRow(QStringLiteral("TRATTRICE"), cbTrattrice);
    rl->addRow(QStringLiteral("NOTE"), eNote);
    m_gbRisorse = box(QStringLiteral("RISORSE"), res, this);
    grid->addWidget(m_gbRisorse, 1, 0, 1, 2);

    auto* farms = new QWidget(this);
    auto* fl = new QVBoxLayout(farms);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(clbPoderi);
    auto* tn = new QHBoxLayout;
    auto* btAll = new QPushButton(QStringLiteral("T"), farms);
    auto* btNone = new QPushButton(QStringLiteral("N"), farms);
    tn->addWidget(btAll);
    tn->addWidget(btNone);
    tn->addStretch();
    tn->addWidget(new QLabel(QStringLiteral("PODERE MQ"), farms));
    tn->addWidget(lbSuperficie);
    tn->addWidget(new QLabel(QStringLiteral("m. Filari"), farms));
    tn->addWidget(lbmFilari);
    fl->addLayout(tn);
    m_gbPoderi = box(QStringLiteral("DOVE VOGLIO EFFETTUARE IL LAVORO"), farms, this);
    grid->addWidget(m_gbPoderi, 1, 2);
    main->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbInfo, 1);
    bottom->addWidget(btNuovaLavorazione);
    bottom->addWidget(btNuovoOperatore);
    bottom->addWidget(btInsModLavorazione);
    main->addLayout(bottom);

    connect(cbTipoLavo, &QComboBox::activated, this, [this] { visualizzaComponenti(); });
    connect(cbAzCHE, &QComboBox::activated, this, [this] { executingChanged(); });
    connect(cbAzDOVE, &QComboBox::activated, this, [this] { whereChanged(); });
    connect(cbColtura, &QComboBox::activated, this, [this] { cropChanged(); });
    connect(clbPoderi, &QListWidget::itemChanged, this, [this] { updatePlantationArea(); });
    auto checkAll = [this](bool on) {
        for (int i = 0; i < clbPoderi->count(); ++i)
            clbPoderi->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updatePlantationArea();
    };
    connect(btAll, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(btNone, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
    connect(dtpDaData, &QDateEdit::editingFinished, this, [this] { periodClosed(true); });
    connect(dtpAData, &QDateEdit::editingFinished, this, [this] { periodClosed(false); });
    connect(btInsModLavorazione, &QPushButton::clicked, this, [this] { inserisciModifica(); });
    connect(btNuovaLavorazione, &QPushButton::clicked, this, [this] { nuovaLavorazione(); });
    connect(btNuovoOperatore, &QPushButton::clicked, this, [this] { nuovoOperatore(); });
}

void TfrmProgrammaRisorse::fillLookups() {
    fillIdCombo(cbTipoLavo, ListSource(QStringLiteral("TIPOLAVO"))
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .where(Where().notIn(QStringLiteral("ID"), {105, 120, 122, 123, 950, 951, 952}))
                                .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbAzCHE, ListSource(QStringLiteral("AZIENDA"))
                             .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                             .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                             .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbAzDOVE, ListSource(QStringLiteral("AZIENDA"))
                              .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                              .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}))
                              .orderBy(QStringLiteral("NOME")));
    cbNomeSquadra->clear();
    cbNomeSquadra->addItem(QString());
    for (const QVariantList& r : ListSource(QStringLiteral("LAVORAZIONI_PROG"))
                                     .columns(QStringLiteral("NOME_SQUADRA"))
                                     .where(Where().notNull(QStringLiteral("NOME_SQUADRA")))
                                     .orderBy(QStringLiteral("NOME_SQUADRA"))
                                     .rows())
        if (!r.value(0).toString().trimmed().isEmpty())
            cbNomeSquadra->addItem(r.value(0).toString().trimmed());
    cbNomeSquadra->setCurrentText(QStringLiteral("SQUADRA 1"));
}

void TfrmProgrammaRisorse::executingChanged() {
    const qint64 company = comboValue(cbAzCHE);
    cbOperatore->clear();
    cbATR->clear();
    cbTrattrice->clear();
    if (company > 0) {
        cbOperatore->addItem(QString());
        const auto ops = ListSource(QStringLiteral("OPERATORI"))
                             .columns(QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("COGNOME"))
                             .where(Where()
                                        .eq(QStringLiteral("AZIENDA"), company)
                                        .isNull(QStringLiteral("DATA_FINE_RAPPORTO")))
                             .orderBy(QStringLiteral("NOME"))
                             .rows();
        for (const QVariantList& r : ops)
            cbOperatore->addItem(r.value(1).toString().trimmed() + QLatin1Char(' ') +
                                     r.value(2).toString().trimmed().left(3),
                                 r.value(0).toLongLong());
        lbOperatori->setText(ops.isEmpty() ? QStringLiteral("NESSUN OPERATORE")
                                           : QStringLiteral("%1 OPERATORE").arg(ops.size()));
        cbATR->addItem(QString());
        cbTrattrice->addItem(QString());
        for (const QVariantList& r : ListSource(QStringLiteral("ATTREZZATURE"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"),
                                                  QStringLiteral("TARGA"))
                                         .extra({QStringLiteral("TIPO_ATTREZZATURA")})
                                         .where(Where().isNull(QStringLiteral("DATA_VENDITA")))
                                         .orderBy(QStringLiteral("DESCRIZIONE"))
                                         .rows()) {
            const QString desc = r.value(1).toString().trimmed().left(15);
            if (r.value(3).toString().trimmed() == QLatin1String("TRATTORE"))
                cbTrattrice->addItem(r.value(2).toString().trimmed() + QLatin1Char(' ') + desc, r.value(0).toLongLong());
            else
                cbATR->addItem(desc, r.value(0).toLongLong());
        }
    }
    visualizzaComponenti();
}

void TfrmProgrammaRisorse::whereChanged() {
    const qint64 company = comboValue(cbAzDOVE);
    cbColtura->clear();
    if (company > 0)
        fillIdCombo(cbColtura, ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"))
                                   .columns(QStringLiteral("tc.ID"), QStringLiteral("tc.NOME"))
                                   .join(QStringLiteral("TIPO_COLTURA"), QStringLiteral("tc"),
                                         Where().eqColumn(QStringLiteral("tc.ID"), QStringLiteral("a.TIPO_COLTURA")))
                                   .where(Where().eq(QStringLiteral("a.AZIENDA"), company))
                                   .orderBy(QStringLiteral("tc.NOME")));
    cropChanged();
}

void TfrmProgrammaRisorse::cropChanged() {
    const qint64 crop = comboValue(cbColtura), where = comboValue(cbAzDOVE);
    {
        QSignalBlocker b(clbPoderi);
        clbPoderi->clear();
        if (crop > 0 && where > 0)
            land::FillListBoxItems(clbPoderi, QStringLiteral("PODERE"), QString::number(where), QString(),
                                   QStringLiteral("NO CHECK"), QString::number(crop), dtpDaData->date());
    }
    updatePlantationArea();
    visualizzaComponenti();
}

void TfrmProgrammaRisorse::visualizzaComponenti() {
    const bool type = comboValue(cbTipoLavo) > 0, exe = comboValue(cbAzCHE) > 0, where = comboValue(cbAzDOVE) > 0;
    m_gbChe->setVisible(type);
    m_gbDove->setVisible(type);
    m_gbColtura->setVisible(type && where);
    m_gbPoderi->setVisible(type && where && comboValue(cbColtura) > 0);
    m_gbRisorse->setVisible(type && exe);
    if (!exe) {
        cbOperatore->clear();
        cbATR->clear();
        cbTrattrice->clear();
    }
}

void TfrmProgrammaRisorse::updatePlantationArea() {
    const PlannedWorkEntry e = entry();
    m_surface = m_rowLength = Decimal();
    try {
        if (e.crop > 0 && e.companyWhere > 0 && !e.farms.isEmpty()) {
            m_surface = plannedSurface(e.crop, e.farms);
            m_rowLength = plannedRowLength(e.farms, m_surface);
        }
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore ") + x.text(), Prompter::Kind::Error);
    }
    lbSuperficie->setText(thousands(m_surface));
    lbmFilari->setText(thousands(m_rowLength));
}

void TfrmProgrammaRisorse::periodClosed(bool startChanged) {
    const PlannedPeriod p = plannedPeriod(dtpDaData->date(), dtpAData->date(), startChanged, Clock::today());
    if (p.refused)
        Prompter::instance().message(QString::fromUtf8(kPlannedBadPeriod), Prompter::Kind::Warning);
    QSignalBlocker a(dtpDaData), b(dtpAData);
    dtpDaData->setDate(p.from);
    dtpAData->setDate(p.to);
    eGG->setText(QString::number(p.days));
}

PlannedWorkEntry TfrmProgrammaRisorse::entry() const {
    PlannedWorkEntry e;
    e.code = eRaggruppamento->text();
    e.executing = comboValue(cbAzCHE);
    e.companyWhere = comboValue(cbAzDOVE);
    e.crop = comboValue(cbColtura);
    e.workType = comboValue(cbTipoLavo);
    e.operatore = comboValue(cbOperatore);
    e.implement = comboValue(cbATR);
    e.tractor = comboValue(cbTrattrice);
    e.team = cbNomeSquadra->currentText().trimmed().toUpper();
    e.note = eNote->text();
    e.from = dtpDaData->date();
    e.to = dtpAData->date();
    e.listedFarms = clbPoderi->count();
    for (int i = 0; i < clbPoderi->count(); ++i) {
        const QListWidgetItem* it = clbPoderi->item(i);
        if (it->checkState() != Qt::Checked)
            continue;
        e.farms << stringObject(it).section(QLatin1Char(';'), 0, 0).toLongLong();
        e.farmNames << it->text();
    }
    e.surface = m_surface;
    e.rowLength = m_rowLength;
    return e;
}

bool TfrmProgrammaRisorse::inserisciModifica() {
    const PlannedWorkEntry e = entry();
    try {
        savePlannedWork(e);
    } catch (const std::invalid_argument& x) {
        Prompter::instance().message(QString::fromStdString(x.what()), Prompter::Kind::Warning);
        return false;
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore nell'Inserimento Lavorazioni:\r\n") + x.text(),
                                     Prompter::Kind::Error);
        return false;
    }
    if (frmSTATO == QLatin1String("INSERIMENTO")) {
        Prompter::instance().message(QStringLiteral("INSERITA la Lavorazione  ") + e.code +
                                     QStringLiteral("\r\nInserimento Concluso"));
        lbInfo->setText(QStringLiteral("Ultimo INSERIMENTO ") + e.code);
        frmSTATO = QStringLiteral("MODIFICA");
    } else {
        lbInfo->setText(QStringLiteral("Ultima MODIFICA ") + e.code);
        Prompter::instance().message(QStringLiteral("MODIFICATA la Lavorazione  ") + e.code +
                                     QStringLiteral("\r\nModifica Concluso"));
    }
    btInsModLavorazione->setText(QStringLiteral("MODIFICA"));
    visualizzaComponenti();
    return true;
}

void TfrmProgrammaRisorse::nuovaLavorazione() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
    for (QComboBox* cb : {cbOperatore, cbATR, cbTrattrice})
        cb->setCurrentIndex(0);
    selectValue(cbAzDOVE, 0);
    cbColtura->clear();
    clbPoderi->clear();
    cbNomeSquadra->setCurrentText(QStringLiteral("SQUADRA 1"));
    m_surface = m_rowLength = Decimal();
    lbSuperficie->setText(QStringLiteral("0"));
    lbmFilari->setText(QStringLiteral("0"));
    eNote->clear();
    eRaggruppamento->setText(newPlannedCode());
    visualizzaComponenti();
}

void TfrmProgrammaRisorse::nuovoOperatore() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
    cbOperatore->setCurrentIndex(0);
    eRaggruppamento->setText(newPlannedCode());
}

void TfrmProgrammaRisorse::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    if (m_shown)
        return;
    m_shown = true;
    try {
        fillLookups();
        const QDate today = Clock::today();
        if (frmSTATO == QLatin1String("MODIFICA")) {
            setWindowTitle(QStringLiteral("MODIFICA LAVORAZIONE PROGRAMMATA"));
            PlannedWorkEntry e;
            if (!loadPlannedWork(eRaggruppamento->text(), e)) {
                Prompter::instance().message(QString::fromUtf8(kPlannedNotFound), Prompter::Kind::Warning);
            } else {
                selectValue(cbTipoLavo, e.workType);
                dtpDaData->setDate(e.from);
                dtpAData->setDate(e.to);
                eGG->setText(QString::number(e.from.daysTo(e.to) + 1));
                cbNomeSquadra->setCurrentText(e.team);
                selectValue(cbAzCHE, e.executing);
                executingChanged();
                selectValue(cbOperatore, e.operatore);
                selectValue(cbATR, e.implement);
                selectValue(cbTrattrice, e.tractor);
                selectValue(cbAzDOVE, e.companyWhere);
                whereChanged();
                selectValue(cbColtura, e.crop);
                cropChanged();
                {
                    QSignalBlocker b(clbPoderi);
                    for (int i = 0; i < clbPoderi->count(); ++i) {
                        const qint64 id = stringObject(clbPoderi->item(i)).section(QLatin1Char(';'), 0, 0).toLongLong();
                        clbPoderi->item(i)->setCheckState(e.farms.contains(id) ? Qt::Checked : Qt::Unchecked);
                    }
                }
                updatePlantationArea();
                eNote->setText(e.note);
                btInsModLavorazione->setText(QStringLiteral("MODIFICA"));
            }
        } else {
            dtpDaData->setDate(today);
            dtpAData->setDate(today);
            eGG->setText(QStringLiteral("1"));
            if (eRaggruppamento->text().isEmpty())
                eRaggruppamento->setText(newPlannedCode());
            btInsModLavorazione->setText(QStringLiteral("INSERISCI"));
        }
    } catch (const DbError& x) {
        Prompter::instance().message(QStringLiteral("Errore ") + x.text(), Prompter::Kind::Error);
    }
    visualizzaComponenti();
}

void TfrmProgrammaRisorse::done(int r) {
    if (lbInfo->text() == QLatin1String("....") &&
        !askYesNo(QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?")))
        return;
    QDialog::done(r);
}

} // namespace orv::workforce::ops
