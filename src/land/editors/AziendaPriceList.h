#pragma once
#include <QGroupBox>
#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>
#include <QList>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace orv {
class RowPanel;
}

// The work price list of a customer company (LISTINI_LAVO_CLI, keyed on the
// company's CODICE): at most one price per work type. Rows are written in
// the caller's transaction, so that the company editor's confirmation or
// cancellation takes them with the company.
namespace orv {
class NamedQuery;
}

namespace orv::land {

// A grid's column titles over a query; the fields not named are hidden.
class TitledColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QHash<int, QString> titles;
    // Columns of money: shown with two decimals and their thousands points.
    QSet<int> money;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    static void show(QTableView* view, NamedQuery* q, const QStringList& fields, const QStringList& captions,
                     const QStringList& moneyFields = {});
};

struct PriceRow {
    qint64 id = 0;          // 0: a new row
    qint64 tipoLavo = 0;
    QString um;             // "ORA", "HA", "NR", "QLI", "KM"
    QString prezzo;         // exact decimal text ("12.50")
    QString note;
};

QString tipoGiaValorizzatoText();
// Whether the company's stored list already prices the work type on a line
// other than exceptId (the line being changed, which may keep its own type).
bool tipoGiaValorizzato(const QString& codice, qint64 tipoLavo, qint64 exceptId = 0);
// Inserts (today's date) or updates a row of the current account; the id.
qint64 savePriceRow(const QString& codice, const PriceRow& r);
void deletePriceRow(qint64 id);
// The selected rows' work types as a comma list (empty: none selected).
QString selectedWorkTypes(const QList<qint64>& tipi);

class AziendaPriceList : public QGroupBox {
    Q_OBJECT
public:
    explicit AziendaPriceList(QWidget* parent = nullptr);
    ~AziendaPriceList() override;

    // Reads the list of a company code; cliente shows the letterhead print.
    void setCompany(const QString& codice, bool cliente);
    void setCliente(bool cliente);
    bool available() const { return m_available; }
    int rowCount() const;

    QTableView* dbgListinoLavo;
    QComboBox *cbTipoLavo, *DBComboBox1;
    QLineEdit *eEuroLavo, *DBEdit4, *DBEdit5;
    QPushButton *btNuovo, *btSalva, *btElimina, *lbSelMultiplaListino, *imgStampa;
    QLabel* eRiepilogo;
    QMenu* pmListino;
    QAction* actIntestazione = nullptr;

    // What the controls do.
    void newRow();
    void workTypeChosen();
    bool saveRow();
    // Posts what is typed for a row (the window's own confirmation does):
    // false when refused, told naming the field.
    bool postTyped();
    void deleteRow();
    void toggleMultiSelection();
    bool multiSelection() const { return m_multi; }
    QList<qint64> selectedTypes() const;
    // "VERIFICA", "INTESTAZIONE" or "SUPERFICIE".
    void print(const QString& tipo);

signals:
    // A row was written or deleted.
    void changed();

private:
    void showCurrent();
    void refresh();
    std::unique_ptr<NamedQuery> m_query;
    QString m_codice;
    qint64 m_editId = 0;
    RowPanel* m_rows = nullptr;
    bool m_available = false;
    bool m_multi = false;
};

} // namespace orv::land
