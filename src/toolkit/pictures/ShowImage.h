#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;

// The picture viewer: the picture nfImg stretched proportionally over the
// window; a click on it offers to save a copy.
namespace orv {

class ShowImageDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShowImageDialog(QWidget* owner = nullptr);

    QString nfImg;
    QLabel* imgPGrande;

    // Loads nfImg into the picture.
    void loadImage();
    // The click on the picture: asks where to save a copy and copies it.
    void saveImage();

    // Asks for the name to save under (folder, default suffix, filters and
    // the preselected filter); empty when cancelled. Tests replace it.
    using SaveNameProvider = std::function<QString(const QString& folder, const QString& suffix,
                                                   const QStringList& filters, int selected)>;
    static void setSaveNameProvider(SaveNameProvider p);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rescale();
    QPixmap m_pixmap;
};

} // namespace orv
