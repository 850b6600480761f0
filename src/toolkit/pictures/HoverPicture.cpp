#include "toolkit/pictures/HoverPicture.h"

#include "base/Installation.h"
#include "data/Session.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QIcon>

namespace orv {

namespace {

class HoverPicture : public QObject {
public:
    HoverPicture(QAbstractButton* button, QString name) : QObject(button), m_name(std::move(name)) {
        button->setIcon(QIcon(buttonPicture(m_name, false)));
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            const QIcon icon(buttonPicture(m_name, e->type() == QEvent::Enter));
            if (!icon.isNull())
                static_cast<QAbstractButton*>(o)->setIcon(icon);
        }
        return false;
    }

private:
    QString m_name;
};

} // namespace

QString buttonPicture(const QString& name, bool hover) {
    const Session& se = Session::current();
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name +
                               (hover ? se.stileIconeSEL : se.stileIcone) + QStringLiteral(".png"));
}

void hoverPicture(QAbstractButton* button, const QString& name) { new HoverPicture(button, name); }

} // namespace orv
