// The report-types tab ("Tipo Evento") of the field-report browser window TfrmSegnalazioniAPP.
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniAPPInternal.h"

#include "monitoring/traps/TrapsTab.h"
#include "monitoring/traps/VisitsTab.h"

#include "monitoring/ListGrid.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::monitoring {

using namespace reportsview;

// Builds the type editor on the left and the marker colours on the right. Button handlers change
// the data through m_logic and then mostly call showTypes(), which fills the editors again from
// the stored row. The exceptions return early, so that text being typed is not overwritten.
QWidget* TfrmSegnalazioniAPP::buildTypes() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel6"));
    auto* v = new QVBoxLayout(panel);
    auto* cap = new QLabel(QStringLiteral("INSERIRE - MODIFICARE   IL TIPO DI EVENTO DA VISUALIZZARE NELLA MAPPA"), panel);
    cap->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(cap);
    dbgTipoEvento = makeGrid(panel, kTypesGrid, m_logic.types(),
                             {{QStringLiteral("NOME"), QStringLiteral("Descrizione Evento"), 220},
                              {QStringLiteral("NOME_EVENTO_SUCCESSIVO"), QStringLiteral("Evento Successivo"), 160},
                              {QStringLiteral("GIORNI_RITARDO"), QStringLiteral("Tra quanti gg"), 80},
                              {QStringLiteral("COLOR"), QStringLiteral("COLORE"), 70}});
    // A change of row in the grid refills the editors. The grid itself is already right, so the
    // shorter syncCurrentType() is enough here.
    followSelection(dbgTipoEvento, [this] { syncCurrentType(); });
    v->addWidget(dbgTipoEvento, 1);

    auto* nav = new QHBoxLayout;
    // Captions, hints and the switch in the handler share one index from 0 to 9. An entry added or
    // moved in one has to be added or moved in the other two.
    const QStringList navText = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|"),
                                 QStringLiteral("+"),  QStringLiteral("-"), QStringLiteral("✎"), QStringLiteral("✓"),
                                 QStringLiteral("✗"),  QStringLiteral("↻")};
    const QStringList navHint = {QStringLiteral("Primo"),     QStringLiteral("Precedente"), QStringLiteral("Successivo"),
                                 QStringLiteral("Ultimo"),    QStringLiteral("Inserisci"),  QStringLiteral("Elimina"),
                                 QStringLiteral("Modifica"),  QStringLiteral("Salva"),      QStringLiteral("Annulla"),
                                 QStringLiteral("Aggiorna")};
    for (int i = 0; i < navText.size(); ++i) {
        auto* b = new QPushButton(navText[i], panel);
        b->setToolTip(navHint[i]);
        b->setFixedWidth(28);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            NamedQuery& t = m_logic.types();
            switch (i) {
            case 0: t.first(); break;
            // On the first row this stays where it is: max(0, 0 - 1) is 0.
            case 1: t.setCurrentRow(std::max(0, t.currentRow() - 1)); break;
            case 2: t.next(); break;
            case 3: t.setCurrentRow(t.count() - 1); break;
            // A new type starts with empty editors, enabled whatever the previous row allowed. The
            // return skips showTypes(), which would refill and re-enable or disable them from the
            // query row.
            case 4:
                m_logic.insertType();
                eDescEvento->clear();
                eNomeBreve->clear();
                eDescEvento->setEnabled(true);
                eNomeBreve->setEnabled(true);
                eDescEvento->setFocus();
                return;
            case 5: m_logic.deleteType(); break;
            // Editing only moves the focus. A type whose names may be changed gets the description
            // field, the others the follow-up list, which stays usable. The cast gives both
            // branches of the conditional one common pointer type.
            case 6:
                (m_logic.checkModificabile() ? eDescEvento : static_cast<QWidget*>(cbEventoSuccessivo))->setFocus();
                return;
            // The handler stops here only if leaveName() returns false and the texts are refused.
            // In the other cases it goes on to showTypes(), which replaces the typed text with the
            // stored values.
            case 7:
                // A name too long for its column stays on screen to be mended.
                if (!m_logic.leaveName(eDescEvento->text(), eNomeBreve->text()) &&
                    !SegnalazioniLogic::typeNamesRefusal(eDescEvento->text(), eNomeBreve->text()).isEmpty())
                    return;
                break;
            case 8:
                // Only a pending insert or edit is cancelled. In Browse state there is nothing to
                // undo, and the row is simply shown again.
                if (t.state() != NamedQuery::State::Browse)
                    t.cancel();
                break;
            case 9: m_logic.reloadTypes(); break;
            }
            showTypes();
        });
    }
    nav->addStretch();
    v->addLayout(nav);

    auto* edits = new QGridLayout;
    eDescEvento = new QLineEdit(panel);
    eDescEvento->setObjectName(QStringLiteral("eDescEvento"));
    eNomeBreve = new QLineEdit(panel);
    eNomeBreve->setObjectName(QStringLiteral("eNomeBreve"));
    bindTextToColumn(eDescEvento, QStringLiteral("TIPO_EVENTO"), QStringLiteral("NOME"), QStringLiteral("Descrizione Evento"));
    bindTextToColumn(eNomeBreve, QStringLiteral("TIPO_EVENTO"), QStringLiteral("NOME_BREVE"), QStringLiteral("Nome Breve"));
    cbEventoSuccessivo = combo(panel, "cbEventoSuccessivo");
    eTraGG = new QLineEdit(panel);
    // The delay cannot be typed. It changes through the two arrow buttons, which call spinDelay(),
    // and the field then displays the value stored in the row.
    eTraGG->setReadOnly(true);
    eTraGG->setFixedWidth(60);
    auto* up = new QPushButton(QStringLiteral("▲"), panel);
    auto* down = new QPushButton(QStringLiteral("▼"), panel);
    up->setFixedWidth(24);
    down->setFixedWidth(24);
    Button1 = new QPushButton(QStringLiteral("CANCELLA EVENTO SUCC."), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    edits->addWidget(labelled(panel, QStringLiteral("Descrizione Evento"), eDescEvento), 0, 0, 1, 2);
    edits->addWidget(labelled(panel, QStringLiteral("Nome Breve"), eNomeBreve), 0, 2);
    edits->addWidget(labelled(panel, QStringLiteral("Evento Successivo"), cbEventoSuccessivo), 1, 0);
    auto* spin = new QHBoxLayout;
    spin->addWidget(labelled(panel, QStringLiteral("Tra quanti GG"), eTraGG));
    spin->addWidget(up);
    spin->addWidget(down);
    edits->addLayout(spin, 1, 1);
    edits->addWidget(Button1, 1, 2);
    v->addLayout(edits);
    h->addWidget(panel, 1);

    auto* colours = new QVBoxLayout;
    auto* memo = new QLabel(QStringLiteral("SCEGLI IL COLORE DEL\nMARKER DA\nASSEGNARE ALL'EVENTO"), page);
    colours->addWidget(memo);
    auto* cg = new QGridLayout;
    const QStringList names = markerColors();
    // The ten colours of markerColors() become Image2 to Image11, laid out three to a row: i = 4
    // goes to row 1, column 1, and the last, i = 9, to row 3, column 0. The sample label below
    // takes the next name, Image12.
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        b->setToolTip(names[i]);
        b->setIcon(markerIcon(names[i]));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(36, 36);
        cg->addWidget(b, i / 3, i % 3);
        colorImages << b;
        // The colour is read from the tooltip, so the tooltip is data here and must stay the exact
        // name from markerColors(). Translating it would pass a different value to
        // assegnaColore().
        connect(b, &QPushButton::clicked, this, [this, b] {
            m_logic.assegnaColore(b->toolTip());
            showTypes();
        });
    }
    colours->addLayout(cg);
    auto* sample = new QLabel(QStringLiteral("ESEMPIO DI MARKER SEGNALAZIONE"), page);
    colours->addWidget(sample);
    auto* marker = new QLabel(page);
    marker->setObjectName(QStringLiteral("Image12"));
    // The sample is a fixed red marker, doubled from 28 to 56 pixels. It does not follow the
    // selected type.
    marker->setPixmap(markerIcon(QStringLiteral("red")).pixmap(28, 28).scaled(56, 56));
    colours->addWidget(marker);
    colours->addStretch();
    h->addLayout(colours);

    // QLineEdit sends editingFinished on Enter and on loss of focus, even if nothing was typed.
    // The comparison with the stored names avoids a needless save. It applies in Browse state
    // only, so an insert or edit under way goes on to leaveName().
    connect(eDescEvento, &QLineEdit::editingFinished, this, [this] {
        NamedQuery& t = m_logic.types();
        if (t.state() == NamedQuery::State::Browse &&
            eDescEvento->text() == t.field(QStringLiteral("NOME")).toString() &&
            eNomeBreve->text() == t.field(QStringLiteral("NOME_BREVE")).toString())
            return;   // nothing changed
        // A name too long for its column is told and stays to be mended.
        const bool mend = !SegnalazioniLogic::typeNamesRefusal(eDescEvento->text(), eNomeBreve->text()).isEmpty();
        // Both names go together, because leaveName() takes the pair. When a text is refused,
        // showTypes() is left out so that the user's wording stays in the field.
        m_logic.leaveName(eDescEvento->text(), eNomeBreve->text());
        if (!mend)
            showTypes();
    });
    // The activated signal comes from user choices only. syncCurrentType() can therefore set this
    // list while rows change without writing a follow-up back to the data.
    connect(cbEventoSuccessivo, &QComboBox::activated, this, [this] {
        m_logic.setFollowUp(chosen(cbEventoSuccessivo));
        showTypes();
    });
    // The argument gives the direction: true for the up arrow, false for the down arrow. Redrawing
    // afterwards brings the new delay into both the read-only field and the grid selection.
    connect(up, &QPushButton::clicked, this, [this] {
        m_logic.spinDelay(true);
        showTypes();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        m_logic.spinDelay(false);
        showTypes();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        m_logic.clearFollowUp();
        showTypes();
    });
    return page;
}

// The editors are filled explicitly after the grid selection is set. If the row stays the same and
// only its values changed, waiting for a selection change could leave old values on screen.
void TfrmSegnalazioniAPP::showTypes() {
    selectCurrent(dbgTipoEvento);
    syncCurrentType();
}

// Copies the current row into the editors and writes nothing back. Without a current row, the
// three text fields are emptied and no follow-up is chosen.
void TfrmSegnalazioniAPP::syncCurrentType() {
    const NamedQuery& t = m_logic.types();
    const bool any = t.currentRow() >= 0;
    eDescEvento->setText(any ? t.field(QStringLiteral("NOME")).toString() : QString());
    eNomeBreve->setText(any ? t.field(QStringLiteral("NOME_BREVE")).toString() : QString());
    eTraGG->setText(any ? valueText(t.field(QStringLiteral("GIORNI_RITARDO"))) : QString());
    const QVariant follow = any ? t.field(QStringLiteral("TIPO_EVENTO_SUCCESSIVO")) : QVariant();
    // A null follow-up becomes nullopt before the conversion, because toLongLong() would turn it
    // into 0 and the list would then be asked for a type with id 0.
    choose(cbEventoSuccessivo, follow.isNull() ? std::nullopt : std::optional<qint64>(follow.toLongLong()));
    // The permission covers the two names only. The follow-up list, the arrows and the colours are
    // not disabled here.
    const bool editable = m_logic.checkModificabile();
    eDescEvento->setEnabled(editable);
    eNomeBreve->setEnabled(editable);
}

} // namespace orv::monitoring
