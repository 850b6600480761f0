#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

// The chooser: one item from a list (list mode) or several dates (date mode,
// Visualizza "LAVORAZIONI"). The caller fills the captions, the explanation,
// the combo (items with their TStringObject) or the check list (one date
// "dd/mm/yyyy" per item), shows it modally and reads Risultato.
namespace orv {

class CustomDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomDialog(QWidget* owner = nullptr);

    QString Visualizza;
    QString Risultato;

    QLabel* lbSel;
    QLabel* lbSel2;
    QTextEdit* reSel;
    QComboBox* cbSel;
    QListWidget* clbSel;
    QPushButton* btnConferma;
    QPushButton* btnAnnulla;

    bool dateMode() const { return Visualizza == QLatin1String("LAVORAZIONI"); }

    // Ticked "dd/mm/yyyy" texts as "yyyy.mm.dd", sorted, joined by commas.
    static QString dateResult(const QStringList& tickedDates);

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillResult();
};

} // namespace orv
