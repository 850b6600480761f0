/*
 * Lays out one fixed-size modal panel that carries the controls of both modes from construction
 * on. showEvent displays the set that Visualizza calls for, so Visualizza has to be set before the
 * dialog is shown. Closing through done() rebuilds Risultato from the controls, so it is to be
 * read after the dialog has closed.
 */
#include "toolkit/editors/Chooser.h"

#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QWheelEvent>

namespace orv {

CustomDialog::CustomDialog(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setObjectName(QStringLiteral("pnlSel"));
    setFixedSize(420, 290);
    lbSel = new QLabel(this);
    lbSel->setObjectName(QStringLiteral("lbSel"));
    lbSel->setGeometry(10, 6, 400, 18);
    lbSel2 = new QLabel(this);
    lbSel2->setObjectName(QStringLiteral("lbSel2"));
    lbSel2->setGeometry(10, 26, 400, 18);
    cbSel = new QComboBox(this);
    cbSel->setObjectName(QStringLiteral("cbSel"));
    cbSel->setEditable(false);
    cbSel->setGeometry(10, 222, 400, 24);
    clbSel = new QListWidget(this);
    clbSel->setObjectName(QStringLiteral("clbSel"));
    clbSel->setGeometry(10, 53, 150, 162);
    reSel = new QTextEdit(this);
    reSel->setObjectName(QStringLiteral("reSel"));
    reSel->setReadOnly(true);
    reSel->setGeometry(170, 53, 240, 97);
    // Wheel events of a scroll area arrive at its viewport, so a filter on reSel itself would miss
    // them.
    reSel->viewport()->installEventFilter(this);
    btnConferma = new QPushButton(QStringLiteral("CONFERMA"), this);
    btnConferma->setObjectName(QStringLiteral("btnConferma"));
    btnConferma->setGeometry(170, 254, 115, 28);
    btnAnnulla = new QPushButton(QStringLiteral("ANNULLA"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setGeometry(295, 254, 115, 28);
    connect(btnConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnulla, &QPushButton::clicked, this, [this] {
        // reject() ends in done(), which fills the result too: with no current item, list mode
        // leaves Risultato empty.
        cbSel->setCurrentIndex(-1);
        reject();
    });
}

// Year first makes the plain text sort chronological: "05/03/2024" and "20/01/2024" give
// "2024.01.20,2024.03.05". A missing part becomes an empty one, and no dates give an empty string.
QString CustomDialog::dateResult(const QStringList& tickedDates) {
    QStringList out;
    for (const QString& d : tickedDates) {
        const QStringList p = d.trimmed().split(QLatin1Char('/'));
        out << QStringList{p.value(2), p.value(1), p.value(0)}.join(QLatin1Char('.'));
    }
    out.sort();
    return out.join(QLatin1Char(','));
}

void CustomDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system (a restored window): the result and layout
    // stay as they are.
    if (e->spontaneous())
        return;
    Risultato.clear();
    reSel->moveCursor(QTextCursor::Start);
    if (!dateMode()) {
        lbSel->setVisible(Visualizza == QLatin1String("PAGAMENTI") || Visualizza == QLatin1String("AZIENDE"));
        clbSel->hide();
        // The list shows its items in capitals.
        for (int i = 0; i < cbSel->count(); ++i)
            cbSel->setItemText(i, cbSel->itemText(i).toUpper());
        cbSel->show();
        // With the check list hidden, the text takes the full width and reaches down to just above
        // the combo.
        reSel->setGeometry(10, 53, 400, 162);
        cbSel->setFocus();
    } else {
        lbSel->show();
        clbSel->show();
        cbSel->hide();
        reSel->setGeometry(170, clbSel->y(), 240, 97);
    }
    if (parentWidget()) {
        const QRect o = parentWidget()->window()->geometry();
        // Centred on the owner's top-level window, even when the owner is a control inside it.
        move(o.center() - rect().center());
    }
}

bool CustomDialog::eventFilter(QObject* o, QEvent* e) {
    if (o == reSel->viewport() && e->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(e);
        reSel->verticalScrollBar()->triggerAction(w->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                         : QAbstractSlider::SliderSingleStepAdd);
        // Consumed here, so that the text edit doesn't add its own scrolling to the single step.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void CustomDialog::fillResult() {
    Risultato.clear();
    if (dateMode()) {
        QStringList ticked;
        for (int i = 0; i < clbSel->count(); ++i)
            if (isChecked(clbSel->item(i)))
                ticked << clbSel->item(i)->text();
        Risultato = dateResult(ticked);
        return;
    }
    const int i = cbSel->currentIndex();
    // The text after the semicolon is in capitals, as showEvent left the items.
    if (i >= 0)
        Risultato = stringObject(cbSel, i) + QLatin1Char(';') + cbSel->itemText(i);
}

void CustomDialog::done(int r) {
    // Runs before the base class closes the dialog and emits its signals, so their slots already
    // find Risultato filled.
    fillResult();
    QDialog::done(r);
}

} // namespace orv
