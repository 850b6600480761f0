/*
 * Builds the filter controls, turns their state into a BrowserFilter and reports user actions as
 * signals. The constructor leaves the combos empty: loadLists fills six of them, and layoutFor
 * fills the municipalities while it shows or hides controls for a tab. Row 0 of a filled combo is
 * a blank that means no restriction, and the filling, choosing and reading code all rely on it.
 * Combos, radio buttons and calendar are connected to signals that only the user's actions raise,
 * so choose, clear and setReferenceDate change the panel without announcing it.
 */
#include "land/browser/LandFilterPanel.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace orv::land {

namespace {

QComboBox* makeCombo(const char* name, QWidget* parent) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->setMinimumWidth(130);
    return cb;
}

// Index 0 is the blank row and -1 an empty combo; both mean no restriction, as does a row whose
// key is null.
std::optional<qint64> keyOf(const QComboBox* cb) {
    // A hidden combo keeps its choice: it survives a change of tab.
    const QVariant v = cb->currentData();
    if (cb->currentIndex() <= 0 || !v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

// The first two grid rows hold captions above their controls, in eight columns: the date and seven
// combos. The third holds the radio buttons, the box, the search and the reset picture over those
// same columns, the fourth the summary.
LandFilterPanel::LandFilterPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlFiltri"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    int column = 0;
    // Each call takes the next column. The caption is remembered by its control so that layoutFor
    // can hide the two together.
    auto add = [&](QWidget* control, const QString& caption) {
        auto* lb = new QLabel(caption, this);
        m_labels.insert(control, lb);
        grid->addWidget(lb, 0, column);
        grid->addWidget(control, 1, column);
        ++column;
    };
    dtpDataRif = new QDateEdit(this);
    dtpDataRif->setObjectName(QStringLiteral("dtpDataRif"));
    // Needed before the connections below: without the popup setting calendarWidget() returns
    // null.
    dtpDataRif->setCalendarPopup(true);
    dtpDataRif->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataRif->setDate(Clock::today());
    add(dtpDataRif, QStringLiteral("Data di Rif."));
    cbAzienda = makeCombo("cbAzienda", this);
    add(cbAzienda, QStringLiteral("Azienda"));
    cbLuogo = makeCombo("cbLuogo", this);
    add(cbLuogo, QStringLiteral("Luogo"));
    cbPodere = makeCombo("cbPodere", this);
    add(cbPodere, QStringLiteral("Podere"));
    cbAppezzamento = makeCombo("cbAppezzamento", this);
    add(cbAppezzamento, QStringLiteral("Appezzamento"));
    cbColtura = makeCombo("cbColtura", this);
    add(cbColtura, QStringLiteral("Coltura"));
    cbVarieta = makeCombo("cbVarieta", this);
    add(cbVarieta, QStringLiteral("Varietà"));
    cbComune = makeCombo("cbComune", this);
    add(cbComune, QStringLiteral("Comune"));

    // The radio buttons exclude one another because they share this parent, which also lets them
    // sit in one grid cell.
    auto* radios = new QWidget(this);
    auto* rl = new QHBoxLayout(radios);
    rl->setContentsMargins(0, 0, 0, 0);
    rbTutti = new QRadioButton(QStringLiteral("Tutti"), radios);
    rbTutti->setObjectName(QStringLiteral("rbTutti"));
    rbAttivi = new QRadioButton(QStringLiteral("Attivi"), radios);
    rbAttivi->setObjectName(QStringLiteral("rbAttivi"));
    rbNONAttivi = new QRadioButton(QStringLiteral("NON Attivi"), radios);
    rbNONAttivi->setObjectName(QStringLiteral("rbNONAttivi"));
    rbTutti->setChecked(true);
    rl->addWidget(rbTutti);
    rl->addWidget(rbAttivi);
    rl->addWidget(rbNONAttivi);
    grid->addWidget(radios, 2, 0, 1, 3);
    cbApzDaAssegnare = new QCheckBox(QStringLiteral("Non Assegnati"), this);
    cbApzDaAssegnare->setObjectName(QStringLiteral("cbApzDaAssegnare"));
    grid->addWidget(cbApzDaAssegnare, 2, 3);
    auto* lbDesc = new QLabel(QStringLiteral("Cerca per Descrizione"), this);
    grid->addWidget(lbDesc, 2, 4);
    eDesc = new QLineEdit(this);
    eDesc->setObjectName(QStringLiteral("eDesc"));
    // Enter runs the search here instead of moving on (the program's
    // Enter-as-Tab filter leaves fields with this property alone).
    eDesc->setProperty("orvEnterConfirms", true);
    // Key presses and loss of focus in the search box are handled in eventFilter.
    eDesc->installEventFilter(this);
    grid->addWidget(eDesc, 2, 5, 1, 2);
    imgResetFiltro = new QLabel(this);
    imgResetFiltro->setObjectName(QStringLiteral("imgResetFiltro"));
    imgResetFiltro->setToolTip(QStringLiteral("RESET FILTRO"));
    imgResetFiltro->setCursor(Qt::PointingHandCursor);
    imgResetFiltro->setPixmap(QPixmap(resetIconPath(false)).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A QLabel has no signal for a click or for the pointer passing over it, so these too are
    // caught in eventFilter.
    imgResetFiltro->installEventFilter(this);
    grid->addWidget(imgResetFiltro, 2, 7);
    lbRiepilogo = new QLabel(QStringLiteral("RIEPILOGO COME DA FILTRO"), this);
    lbRiepilogo->setObjectName(QStringLiteral("lbRiepilogo"));
    grid->addWidget(lbRiepilogo, 3, 0, 1, 2);
    eRiepilogo = new QLabel(QStringLiteral(".."), this);
    eRiepilogo->setObjectName(QStringLiteral("eRiepilogo"));
    grid->addWidget(eRiepilogo, 3, 2, 1, 6);

    // Kept for the life of the panel because its statement is replaced at each change of tab. The
    // other lists create their query, read it and drop it.
    m_comuni = DBData::instance().create(QStringLiteral("SQLComuniAcc"));

    // activated and clicked come from the user alone. With currentIndexChanged or toggled,
    // refilling a list or clearing the panel would send choiceMade as well.
    for (QComboBox* cb : {cbAzienda, cbLuogo, cbPodere, cbAppezzamento, cbColtura, cbVarieta, cbComune})
        connect(cb, &QComboBox::activated, this, &LandFilterPanel::choiceMade);
    for (QRadioButton* rb : {rbTutti, rbAttivi, rbNONAttivi})
        connect(rb, &QRadioButton::clicked, this, &LandFilterPanel::choiceMade);
    // Only a date chosen in the calendar reloads; typing has no effect.
    connect(dtpDataRif->calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // The date is set before the signal goes out, so a listener that calls referenceDate()
        // already gets the new one.
        dtpDataRif->setDate(d);
        emit dateChosen(d);
    });
    // Enter on a day in the calendar arrives as activated, not as clicked, so both are connected.
    connect(dtpDataRif->calendarWidget(), &QCalendarWidget::activated, this, [this](const QDate& d) {
        dtpDataRif->setDate(d);
        emit dateChosen(d);
    });
}

// Defined here, where NamedQuery is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
LandFilterPanel::~LandFilterPanel() = default;

// The session supplies the letter, a different one when hovered; with the letter A the file is
// 116_A.png. Without a current installation the path is relative.
QString LandFilterPanel::resetIconPath(bool hover) {
    const Session& s = Session::current();
    const QString letter = hover ? s.stileIconeSEL : s.stileIcone;
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/116_") + letter + QStringLiteral(".png"));
}

void LandFilterPanel::fillCombo(QComboBox* cb, const QString& name, const char* key, const char* shown) {
    // The choice is saved before clear() wipes it and restored by key at the end, since its row
    // number may change with the new contents.
    const QVariant keep = cb->currentIndex() > 0 ? cb->currentData() : QVariant();
    cb->clear();
    cb->addItem(QString());
    try {
        std::unique_ptr<NamedQuery> q = DBData::instance().create(name);
        q->open();
        q->fetchAll();
        for (int r = 0; r < q->count(); ++r)
            cb->addItem(q->value(r, QLatin1String(shown)).toString(), q->value(r, QLatin1String(key)));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere l'elenco: ") + e.text(), Prompter::Kind::Error);
    }
    choose(cb, keep);
}

// The municipalities are missing here because their list depends on the tab; layoutFor reads them.
void LandFilterPanel::loadLists() {
    fillCombo(cbAzienda, QStringLiteral("SQLAzienda"), "ID", "NOME_BREVE");
    fillCombo(cbLuogo, QStringLiteral("SQLLuogoFiltro"), "ID", "NOME_BREVE");
    fillCombo(cbPodere, QStringLiteral("SQLPodereFiltro"), "ID", "NOME");
    fillCombo(cbAppezzamento, QStringLiteral("SQLApzFiltro"), "ID", "NOME");
    fillCombo(cbColtura, QStringLiteral("SQLTipoColtura"), "ID", "NOME");
    fillCombo(cbVarieta, QStringLiteral("SQLVarietaColtura"), "ID", "NOME_VARIETA");
}

// Keys are compared as text, so a number matches the same number held in another type. The search
// starts at 1 to pass over the blank row, and a key that is not found selects the blank.
void LandFilterPanel::choose(QComboBox* cb, const QVariant& key) {
    int index = 0;
    if (key.isValid() && !key.isNull())
        for (int i = 1; i < cb->count(); ++i)
            if (cb->itemData(i).toString() == key.toString()) {
                index = i;
                break;
            }
    cb->setCurrentIndex(index);
}

QLabel* LandFilterPanel::labelFor(QWidget* control) const { return m_labels.value(control); }

// May be called again for the same tab: the controls are set once more and the municipalities are
// read afresh.
void LandFilterPanel::layoutFor(LandTab tab) {
    m_tab = tab;
    const FilterLayout l = filterLayout(tab);
    // A field a tab does not use keeps its room: the panel, and the tabs
    // below it, stay where they are from tab to tab.
    auto keepRoom = [](QWidget* w) {
        QSizePolicy sp = w->sizePolicy();
        // The policy is written only the first time, as later calls find the flag already set.
        if (!sp.retainSizeWhenHidden()) {
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
        }
    };
    auto show = [&](QWidget* w, bool on) {
        keepRoom(w);
        w->setVisible(on);
        if (QLabel* lb = labelFor(w)) {
            keepRoom(lb);
            lb->setVisible(on);
        }
    };
    keepRoom(cbApzDaAssegnare);
    // With keepDate the date control stays as the previous tab left it, shown or hidden.
    if (!l.keepDate)
        show(dtpDataRif, l.date);
    show(cbAzienda, l.company);
    show(cbLuogo, l.place);
    show(cbPodere, l.farm);
    show(cbAppezzamento, l.plot);
    show(cbColtura, l.crop);
    show(cbVarieta, l.variety);
    show(cbComune, l.municipality);
    cbApzDaAssegnare->setVisible(!l.checkBox.isEmpty());
    if (!l.checkBox.isEmpty())
        cbApzDaAssegnare->setText(l.checkBox);
    // An empty title leaves the caption of the previous tab in place.
    const QString title = summaryTitle(tab);
    if (!title.isEmpty())
        lbRiepilogo->setText(title);

    // The municipalities of the plots, or of the crop plan on its tab.
    const QVariant keep = cbComune->currentIndex() > 0 ? cbComune->currentData() : QVariant();
    cbComune->clear();
    cbComune->addItem(QString());
    try {
        m_comuni->setSql(municipalitiesSql(tab));
        m_comuni->open();
        m_comuni->fetchAll();
        // The code is stored as text and goes to filter() as text, unlike the numeric keys of the
        // other combos.
        for (int r = 0; r < m_comuni->count(); ++r)
            cbComune->addItem(m_comuni->value(r, QStringLiteral("NOME_COMUNE")).toString(),
                              m_comuni->value(r, QStringLiteral("COD_ISTAT")).toString());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Impossibile leggere i comuni: ") + e.text(), Prompter::Kind::Error);
    }
    // A municipality that the new tab's list does not contain falls back to the blank row, with no
    // signal.
    choose(cbComune, keep);
}

// Reads all controls, also those hidden on the present tab. The municipality does not go through
// keyOf, which would turn its code into a number.
BrowserFilter LandFilterPanel::filter() const {
    BrowserFilter f;
    f.company = keyOf(cbAzienda);
    f.place = keyOf(cbLuogo);
    f.farm = keyOf(cbPodere);
    f.plot = keyOf(cbAppezzamento);
    f.crop = keyOf(cbColtura);
    f.variety = keyOf(cbVarieta);
    if (cbComune->currentIndex() > 0)
        f.municipality = cbComune->currentData().toString();
    f.search = eDesc->text().trimmed();
    // All is the answer when neither of the other two buttons is checked, so rbTutti itself is not
    // asked.
    f.activity = rbAttivi->isChecked()      ? BrowserFilter::Activity::Active
                 : rbNONAttivi->isChecked() ? BrowserFilter::Activity::Inactive
                                            : BrowserFilter::Activity::All;
    f.unused = cbApzDaAssegnare->isChecked();
    return f;
}

QDate LandFilterPanel::referenceDate() const { return dtpDataRif->date(); }

// The calendar's signals do not fire for a date set from code, so dateChosen is not sent.
void LandFilterPanel::setReferenceDate(const QDate& d) { dtpDataRif->setDate(d); }

// The reference date is left alone. As nothing is announced, the caller has to refresh what
// depends on the filter.
void LandFilterPanel::clear() {
    for (QComboBox* cb : {cbAzienda, cbLuogo, cbPodere, cbAppezzamento, cbColtura, cbVarieta, cbComune})
        cb->setCurrentIndex(0);
    cbApzDaAssegnare->setChecked(false);
    eDesc->clear();
    rbTutti->setChecked(true);
}

// Returning true ends the event here. Pointer moves and loss of focus are acted on but passed
// along, so that the widgets still do their own handling.
bool LandFilterPanel::eventFilter(QObject* o, QEvent* e) {
    if (o == imgResetFiltro) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            imgResetFiltro->setPixmap(QPixmap(resetIconPath(e->type() == QEvent::Enter))
                                          .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else if (e->type() == QEvent::MouseButtonRelease) {
            emit resetRequested();
            return true;
        }
    }
    if (o == eDesc) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                emit searchEntered();
                return true;   // consumed: not a Tab
            }
            // In this box Delete asks for a reset whatever the text, and does not erase a
            // character.
            if (k == Qt::Key_Delete) {
                emit resetRequested();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the box applies what it holds, blanks counting as empty. Enter followed by
            // leaving therefore sends searchEntered twice for one text, and losing focus to
            // another window counts as leaving, so listeners must accept repeats.
            if (eDesc->text().trimmed().isEmpty())
                emit resetRequested();
            else
                emit searchEntered();
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace orv::land
