// Every image button of every registered window, on every tab, shows its
// picture: a button with the hint of a reset, refresh, highlight, utilities,
// print or mail image carries that picture, a button made as an image button
// carries one, and every picture a button names is in the installation in
// each icon style.
#include "ScreensFixture.h"

#include "toolkit/pictures/HoverPicture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The pictures of the image buttons by the start of their hint, the first
// that matches (the stored PDFs of a treatment show the PDF, not the printer).
struct HintPicture {
    const char* hint;
    const char* picture;
};
const HintPicture kHintPictures[] = {
    {"STAMPA LE COMPOSIZIONI BOTTI CARICATE IN CLOUD", "Pdf130.png"},
    {"RESET FILTRO", "116_"}, {"REFRESH", "118_"}, {"EVIDENZIA", "119_"},
    {"UTILITA'", "113_"},     {"STAMP", "Stampa_"}, {"INVIA MAIL", "115_"},
};

const QStringList kStyleLetters{QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("O"), QStringLiteral("G"),
                                QStringLiteral("V")};

QString expectedPicture(const QAbstractButton* b) {
    const QString hint = b->toolTip().trimmed();
    for (const HintPicture& h : kHintPictures)
        if (hint.startsWith(QLatin1String(h.hint)))
            return QString::fromLatin1(h.picture);
    return {};
}

QString describe(const QAbstractButton* b) {
    return QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->toolTip().isEmpty() ? b->text() : b->toolTip());
}

// What of the window's image buttons lacks its picture.
QStringList pictureFaults(QWidget* w, const QString& where) {
    QStringList out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString picture = pictureOf(b);
        const bool imageLike = qobject_cast<QToolButton*>(b) || qobject_cast<QPushButton*>(b);
        const QString expected = imageLike ? expectedPicture(b) : QString();
        if (!expected.isEmpty() && picture != expected)
            out << where + QStringLiteral(": %1 ha l'immagine \"%2\" invece di \"%3\"").arg(describe(b), picture, expected);
        else if (picture.isEmpty() && b->property("orvImageButton").toBool())
            out << where + QStringLiteral(": %1 senza immagine").arg(describe(b));
        if (picture.isEmpty())
            continue;
        QStringList files;
        if (hoverPictureOf(b).isEmpty()) {
            for (const QString& l : kStyleLetters)
                files << picture + l + QStringLiteral(".png");
        } else {
            files << picture << hoverPictureOf(b);
        }
        for (const QString& f : files)
            if (!QFile::exists(iconFolderFile(f)))
                out << where + QStringLiteral(": %1 manca il file %2").arg(describe(b), f);
    }
    return out;
}

class PictureButtons : public ScreensFixture {};

} // namespace

// The check itself: a reset button without its picture, or with a picture
// the installation does not have, is a fault; with it, none.
TEST_F(PictureButtons, TheWalkFindsAButtonWithoutItsPicture) {
    QDialog d;
    auto* plain = new QToolButton(&d);
    plain->setToolTip(QStringLiteral("RESET FILTRO"));
    EXPECT_EQ(pictureFaults(&d, QStringLiteral("prova")).size(), 1);
    hoverPicture(plain, QStringLiteral("116_"));
    EXPECT_TRUE(pictureFaults(&d, QStringLiteral("prova")).isEmpty());
    hoverPicture(plain, QStringLiteral("999_"));
    EXPECT_FALSE(pictureFaults(&d, QStringLiteral("prova")).isEmpty());
}

TEST_F(PictureButtons, EveryTileConsoleShowsItsPictures) {
    QWidget owner;
    owner.show();
    for (int tile : areas->tiles()) {
        SCOPED_TRACE(tile);
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        ASSERT_TRUE(d);
        d->show();
        const QStringList faults = onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), pictureFaults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d->done(QDialog::Rejected);
    }
}

TEST_F(PictureButtons, EveryRegisteredWindowShowsItsPictures) {
    QWidget owner;
    owner.show();
    for (const QString& id : areas->formIds()) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        ASSERT_TRUE(d);
        d->show();
        const QStringList faults = onEveryTab(d.get(), id, pictureFaults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas)) {
        SCOPED_TRACE(id.toStdString());
        QStringList faults;
        openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { faults = onEveryTab(d, id, pictureFaults); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} } // namespace ORV_FILE_NS
