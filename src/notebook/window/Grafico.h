#pragma once
// The bar-chart popup of the notebook: on the left the places (or
// operators) where the treatment was done, on the right those where it was
// not, and the list of the first chart's names, green when done.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class QChartView;
class QLabel;
class QListWidget;
class QPushButton;

namespace orv::notebook {

// One bar: its label, its running number and its value (10, or null for
// none).
struct ChartBar {
    QString descrizione;
    int prog = 0;
    QVariant valore;
};

class TfrmGrafico : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGrafico(QWidget* owner = nullptr);
    // The rows of the two charts ("PRESENTI" and "NON PRESENTI").
    void setBars(const QList<ChartBar>& si, const QList<ChartBar>& no);

    QChartView *dbcSI, *dbcNO;
    QListWidget* reGRA;
    QLabel* lbGRA;
    QPushButton* btChiudi;

private:
    QList<ChartBar> m_si;
};

} // namespace orv::notebook
