#include "toolkit/window/DialogPrompter.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>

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

namespace {

// A prompt is a modal window like a message box: no minimise (the window
// manager is told as the window shows), its whole title, and a label that
// says what is asked (the field's caption where the caller gave none).
void preparePrompt(QInputDialog& d, const QString& title, const QString& label, const QString& caption) {
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d.setWindowModality(Qt::ApplicationModal);
    d.setWindowTitle(title);
    d.setLabelText(label.trimmed().isEmpty() ? (caption.isEmpty() ? title : caption) + QLatin1Char(':') : label);
    d.setInputMode(QInputDialog::TextInput);
    // The title whole beside the window manager's buttons (some 150 px of
    // them under every common one), within the screen: the dialog's layout
    // sizes it by its field, which takes that room.
    d.setTextValue(QString());
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int room = QFontMetrics(titleFont).horizontalAdvance(title) + 150;
    const QScreen* screen = d.screen();
    const int most = screen ? screen->availableGeometry().width() - 40 : 1300;
    if (auto* e = d.findChild<QLineEdit*>())
        e->setMinimumWidth(std::min(std::max(room, 300), most) - 30);
}

} // namespace

std::optional<QString> DialogPrompter::askText(const QString& title, const QString& label, bool password,
                                               const QString& initial) {
    QInputDialog d(messageParent());
    const FigurePrompt figure = nextFigurePrompt();
    preparePrompt(d, title, label, figure.decimals >= 0 ? figure.caption : promptCaption);
    d.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    d.setTextValue(initial);
    auto* e = d.findChild<QLineEdit*>();
    if (figure.decimals >= 0) {
        // A figure: the prompt's field takes the one rule of figure fields.
        if (e)
            holdFigure(e, figure.decimals, figure.caption, figure.kind);
    } else if (promptLimit > 0 && e) {
        // A field that keeps so many characters: the prompt's field stops
        // there and refuses a longer paste naming it.
        setTextCaption(e, promptCaption);
        limitText(e, promptLimit);
    }
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // The thousands points a figure's field showed stay thousands when edited.
    return figure.decimals >= 0 && e ? figureFieldText(e) : d.textValue();
}

} // namespace orv
