#pragma once
// A value of a reference list typed with a typo into an editor's
// municipality field, as a hurried user types it: the field left with Tab,
// or the editor confirmed at once. What the editor told and what the field
// shows after are given back; the editor is closed and deleted.
#include "base/Prompter.h"
#include "toolkit/editors/FormOpen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace orv::test {

struct UnlistedTypo {
    QString shownBefore;
    QString shownAfterTab;
    QString told;
};

inline UnlistedTypo typeUnlistedMunicipality(EditorForm* f, ScriptedPrompter& prompter, bool leftWithTab,
                                             const QString& typo = QStringLiteral("Montalcinox")) {
    UnlistedTypo r;
    f->show();
    QApplication::setActiveWindow(f);
    auto* cb = f->findChild<QComboBox*>(QStringLiteral("cbComune"));
    if (!cb) {
        delete f;
        return r;
    }
    r.shownBefore = cb->currentText();
    cb->setFocus();
    cb->lineEdit()->selectAll();
    prompter.messages.clear();
    QTest::keyClicks(cb, typo);
    if (leftWithTab) {
        QTest::keyClick(cb, Qt::Key_Tab);
        r.shownAfterTab = cb->currentText();
    }
    f->findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    r.told = prompter.messages.join(QLatin1Char('|'));
    if (f->isVisible())
        f->reject();
    delete f;
    return r;
}

} // namespace orv::test
