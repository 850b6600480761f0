/*
 * Shows a modal window with one text box above two buttons at the lower right: one copies the
 * whole text, the other closes with accept. The caller fills the public text box.
 */
#include "toolkit/editors/TextWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

InfoDialog::InfoDialog(QWidget* owner) : QDialog(owner) {
    setModal(true);
    resize(640, 480);
    reInfo = new QTextEdit(this);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnCopia = new QPushButton(QStringLiteral("COPIA TESTO"), this);
    btnChiudi = new QPushButton(QStringLiteral("CHIUDI"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopia);
    buttons->addWidget(btnChiudi);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(reInfo);
    lay->addLayout(buttons);
    connect(btnCopia, &QPushButton::clicked, this, &InfoDialog::copiaTesto);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void InfoDialog::copiaTesto() {
    reInfo->selectAll();
    reInfo->copy();
    // textCursor gives a copy, so clearing its selection changes nothing in the box until
    // setTextCursor hands it back.
    QTextCursor c = reInfo->textCursor();
    c.clearSelection();
    reInfo->setTextCursor(c);
}

} // namespace orv
