/*
 * Shows one picture scaled to the dialog and saves a copy of its file when the picture is clicked.
 * The caller sets nfImg before showing the dialog; the first show event loads it into m_pixmap,
 * and each resize scales again from there. Saving copies the file nfImg, not the pixels on screen,
 * with the target name coming from a file dialog or from a replaceable provider shared by all
 * viewers.
 */
#include "toolkit/pictures/ShowImage.h"

#include "base/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orv {

namespace {
// Created on first use and empty by default; an empty provider means the real file dialog is
// asked.
ShowImageDialog::SaveNameProvider& provider() {
    static ShowImageDialog::SaveNameProvider p;
    return p;
}

QString askSaveName(QWidget* parent, const QString& folder, const QString& suffix, const QStringList& filters,
                    int selected) {
    if (provider())
        return provider()(folder, suffix, filters, selected);
    QFileDialog dlg(parent, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(suffix);
    dlg.setNameFilters(filters);
    // value() gives an empty text for an index outside the list, where at() would not allow one.
    dlg.selectNameFilter(filters.value(selected));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}
} // namespace

void ShowImageDialog::setSaveNameProvider(SaveNameProvider p) { provider() = std::move(p); }

ShowImageDialog::ShowImageDialog(QWidget* owner) : QDialog(owner) {
    setModal(true);
    resize(800, 600);
    imgPGrande = new QLabel(this);
    imgPGrande->setObjectName(QStringLiteral("imgPGrande"));
    imgPGrande->setAlignment(Qt::AlignCenter);
    // A label showing a pixmap asks for at least the pixmap's size; this small minimum lets the
    // window be made smaller again.
    imgPGrande->setMinimumSize(1, 1);
    imgPGrande->setToolTip(QStringLiteral("Click per SALVARE l'Immagine"));
    // QLabel has no click signal, so its mouse events are caught in eventFilter.
    imgPGrande->installEventFilter(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(imgPGrande);
}

void ShowImageDialog::loadImage() {
    // The full-size picture is kept, so that repeated resizing does not lose quality. A missing
    // file gives a null pixmap, which rescale turns into an empty label.
    m_pixmap = (!nfImg.isEmpty() && QFileInfo::exists(nfImg)) ? QPixmap(nfImg) : QPixmap();
    rescale();
}

void ShowImageDialog::rescale() {
    if (m_pixmap.isNull()) {
        imgPGrande->clear();
        return;
    }
    imgPGrande->setPixmap(m_pixmap.scaled(imgPGrande->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ShowImageDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Skips the load when the caller has already called loadImage.
    if (m_pixmap.isNull())
        loadImage();
}

void ShowImageDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    rescale();
}

bool ShowImageDialog::eventFilter(QObject* o, QEvent* e) {
    // The release of any mouse button counts as a click.
    if (o == imgPGrande && e->type() == QEvent::MouseButtonRelease) {
        saveImage();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void ShowImageDialog::saveImage() {
    if (nfImg.isEmpty() || !QFileInfo::exists(nfImg)) {
        showMessage(QStringLiteral("File Immagine NON Disponibile"));
        return;
    }
    const QStringList filters{
        QStringLiteral("Tutte le immagini (*.png *.jpg *.jpeg *.bmp *.gif *.ico)"), QStringLiteral("GIF (*.gif)"),
        QStringLiteral("JPEG (*.jpg)"),  QStringLiteral("JPEG (*.jpeg)"),
        QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PNG (*.png)"),
    };
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The 5 is the position of the PNG filter, counted from 0, and agrees with the default suffix
    // "png".
    const QString name = askSaveName(this, desktop, QStringLiteral("png"), filters, 5);
    if (name.isEmpty()) {
        showMessage(QStringLiteral("File non Salvato"));
        return;
    }
    // When the shown file itself is chosen, removing the target would destroy the source; nothing
    // is copied and it counts as saved.
    if (QFileInfo(name).absoluteFilePath() != QFileInfo(nfImg).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an existing target has to go first.
        if (QFile::exists(name))
            QFile::remove(name);
        if (!QFile::copy(nfImg, name)) {
            showMessage(QStringLiteral("File non Salvato"));
            return;
        }
    }
    showMessage(QStringLiteral("Salvato File : ") + name);
}

} // namespace orv
