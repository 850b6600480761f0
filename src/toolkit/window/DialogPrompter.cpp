#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace orv {

void DialogPrompter::message(const QString& text, Kind kind) {
    QWidget* parent = QApplication::activeWindow();
    const QString title = QStringLiteral("Calverra");
    switch (kind) {
    case Kind::Information: QMessageBox::information(parent, title, text); break;
    case Kind::Warning: QMessageBox::warning(parent, title, text); break;
    case Kind::Error: QMessageBox::critical(parent, title, text); break;
    }
}

bool DialogPrompter::question(const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Calverra"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompter::askText(const QString& title, const QString& label, bool password,
                                               const QString& initial) {
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), title, label,
                                            password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace orv
