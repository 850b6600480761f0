/*
 * Turns buttons into image buttons whose picture changes as the pointer enters and leaves. Each
 * button gets one HoverPicture child, which filters its events and works out the file to show from
 * a name and a style letter, or from two fixed files. The name or files are also kept as
 * properties of the button, where they can be read back. Giving a new picture first removes the
 * former child; the alert mark only switches the child already there.
 */
#include "toolkit/pictures/HoverPicture.h"

#include "base/Installation.h"
#include "data/Session.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace orv {

namespace {

const char kPicture[] = "orvPicture";
const char kHoverPicture[] = "orvHoverPicture";

// Swaps the button's picture as the pointer comes and goes. A name swaps
// the style letter; files swap the whole file.
class HoverPicture : public QObject {
public:
    // The button is the parent, so the filter lives exactly as long as it does, unless
    // dropHoverPicture() removes it sooner.
    HoverPicture(QAbstractButton* button, QString name, QString file, QString hoverFile)
        : QObject(button), m_name(std::move(name)), m_file(std::move(file)), m_hoverFile(std::move(hoverFile)) {
        button->setIcon(QIcon(picture(false)));
        button->installEventFilter(this);
    }

    // The flag must be set before picture() is asked. Switching off shows the normal look even
    // with the pointer over the button; the selected one returns at the next Enter.
    void setAlert(QAbstractButton* button, bool on) {
        m_alert = on;
        button->setIcon(QIcon(picture(false)));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!m_alert && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
            const QIcon icon(picture(e->type() == QEvent::Enter));
            if (!icon.isNull())
                static_cast<QAbstractButton*>(o)->setIcon(icon);
        }
        // The event is passed on, so the button still does its own handling of the pointer.
        return false;
    }

private:
    // The alert wins over both forms, and a name wins over files. The name form reads the
    // session's letters at each call, so a changed style shows at the next swap.
    QString picture(bool hover) const {
        if (m_alert)
            return iconFolderFile(QStringLiteral("118_G.png"));
        if (!m_name.isEmpty())
            return buttonPicture(m_name, hover);
        return iconFolderFile(hover ? m_hoverFile : m_file);
    }

    QString m_name, m_file, m_hoverFile;
    bool m_alert = false;
};

// A button given a new picture forgets its former one.
void dropHoverPicture(QAbstractButton* button) {
    // A copy of the list, since deleting a child changes the button's own. Without this removal
    // two filters would answer the same events and set different pictures.
    const QObjectList children = button->children();
    for (QObject* c : children)
        if (auto* h = dynamic_cast<HoverPicture*>(c))
            delete h;
}

// The picture alone, at the size of the program's image buttons.
void showAsImage(QAbstractButton* button) {
    // The hint must be taken from the caption before the caption is cleared below. A tool button
    // keeps its text and merely hides it; other buttons lose theirs, so it is saved as the
    // accessible name too.
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text());
    button->setIconSize(QSize(32, 32));
    if (auto* t = qobject_cast<QToolButton*>(button)) {
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
        t->setAutoRaise(true);
    } else {
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
        button->setText(QString());
        if (auto* p = qobject_cast<QPushButton*>(button))
            p->setFlat(true);
    }
    button->setCursor(Qt::PointingHandCursor);
}

} // namespace

QString iconFolderFile(const QString& fileName) {
    // Without an installation the path is relative to the working directory.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + fileName);
}

// With the name "Stampa" and the letter "G" the file is "StampaG.png".
QString buttonPicture(const QString& name, bool hover) {
    const Session& se = Session::current();
    return iconFolderFile(name + (hover ? se.stileIconeSEL : se.stileIcone) + QStringLiteral(".png"));
}

void hoverPicture(QAbstractButton* button, const QString& name) {
    dropHoverPicture(button);
    showAsImage(button);
    button->setProperty(kPicture, name);
    // An invalid variant removes the property, so a hover file from an earlier hoverPictureFiles()
    // is not reported any more.
    button->setProperty(kHoverPicture, QVariant());
    new HoverPicture(button, name, {}, {});
}

void hoverPictureFiles(QAbstractButton* button, const QString& file, const QString& hoverFile) {
    dropHoverPicture(button);
    showAsImage(button);
    button->setProperty(kPicture, file);
    button->setProperty(kHoverPicture, hoverFile);
    new HoverPicture(button, {}, file, hoverFile);
}

// Does nothing on a button that was never given a picture. The properties stay untouched, so
// pictureOf() still gives the button's own picture during an alert.
void alertPicture(QAbstractButton* button, bool on) {
    const QObjectList children = button->children();
    for (QObject* c : children)
        if (auto* h = dynamic_cast<HoverPicture*>(c))
            h->setAlert(button, on);
}

QString pictureOf(const QAbstractButton* button) { return button->property(kPicture).toString(); }

QString hoverPictureOf(const QAbstractButton* button) { return button->property(kHoverPicture).toString(); }

} // namespace orv
