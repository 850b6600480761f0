#pragma once
#include <QDialog>

class QPushButton;
class QTextEdit;

// The text window: a caption and a text filled by the caller, with buttons
// to copy the text and to close.
namespace orv {

class InfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit InfoDialog(QWidget* owner = nullptr);

    QTextEdit* reInfo;
    QPushButton* btnCopia;
    QPushButton* btnChiudi;

    // "COPIA TESTO": the whole text to the clipboard, no selection left.
    void copiaTesto();
};

} // namespace orv
