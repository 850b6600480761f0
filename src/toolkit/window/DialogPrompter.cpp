#include "toolkit/window/DialogPrompter.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

namespace orv {

namespace {
// The window a message stands over: the active one, but never a progress
// window (which steps aside while the message is open), rather its owner.
QWidget* messageParent() {
    QWidget* w = QApplication::activeWindow();
    while (qobject_cast<QProgressDialog*>(w))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}
} // namespace

void DialogPrompter::message(const QString& text, Kind kind) {
    QWidget* parent = messageParent();
    const QString title = QStringLiteral("Calverra");
    switch (kind) {
    case Kind::Information: QMessageBox::information(parent, title, text); break;
    case Kind::Warning: QMessageBox::warning(parent, title, text); break;
    case Kind::Error: QMessageBox::critical(parent, title, text); break;
    }
}

bool DialogPrompter::question(const QString& text) {
    return QMessageBox::question(messageParent(), QStringLiteral("Calverra"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompter::askText(const QString& title, const QString& label, bool password,
                                               const QString& initial) {
    if (const FigurePrompt figure = nextFigurePrompt(); figure.decimals >= 0) {
        // A figure: the prompt's field takes the one rule of figure fields.
        QInputDialog d(messageParent());
        d.setWindowTitle(title);
        d.setLabelText(label);
        d.setInputMode(QInputDialog::TextInput);
        d.setTextValue(initial);
        auto* e = d.findChild<QLineEdit*>();
        if (e)
            holdFigure(e, figure.decimals, figure.caption, figure.kind);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        // The thousands points the field showed stay thousands when edited.
        return e ? figureFieldText(e) : d.textValue();
    }
    if (promptLimit > 0) {
        // A field that keeps so many characters: the prompt's field stops
        // there and refuses a longer paste naming it.
        QInputDialog d(messageParent());
        d.setWindowTitle(title);
        d.setLabelText(label);
        d.setInputMode(QInputDialog::TextInput);
        d.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        d.setTextValue(initial);
        if (auto* e = d.findChild<QLineEdit*>()) {
            setTextCaption(e, promptCaption);
            limitText(e, promptLimit);
        }
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.textValue();
    }
    bool ok = false;
    const QString v = QInputDialog::getText(messageParent(), title, label,
                                            password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace orv
