#pragma once
// The "Limiti  Comunali" tab: the pairs (municipality, hazard statement)
// that municipalities ban, shared by every account of the installation in
// the reference database. Any account adds a pair; only the account that
// added it deletes it. LimitiComunaliLogic reads, filters and writes;
// LimitiComunaliTab wires the controls.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTextEdit;

namespace orv {
class RowsModel;
}

namespace orv::notebook {

struct MunicipalLimit {
    qint64 id = 0;
    QString municipalityCode;      // COD_NAZIONALE_COMUNE
    QString municipality, province, region;
    qint64 statement = 0;          // INDICAZIONE_DI_PERICOLO
    QString statementCode;         // SIGLA_IP
    QString statementText;         // DESCRIZIONE_IP
    QDateTime inserted;            // DATA_INS
    int account = 0;               // ACCOUNT_INSERIMENTO
};

struct Municipality {
    qint64 id = 0;
    QString code, name, province, region;
};
struct HazardStatement {
    qint64 id = 0;
    QString code, text;
};

// What the reference database holds (statement text in LimitiComunaliQueries.cpp).
namespace limitreads {
QList<MunicipalLimit> limits();
QList<Municipality> municipalities();
QList<HazardStatement> statements();
std::optional<MunicipalLimit> limitOf(const QString& municipalityCode, qint64 statement);
std::optional<MunicipalLimit> limitById(qint64 id);
void insertLimit(const QString& municipalityCode, qint64 statement, const QString& statementCode,
                 const QDateTime& when, int account);
void refreshLimit(qint64 id, const QString& statementCode, const QDateTime& when, int account);
// Deletes the row only when the account inserted it; the rows deleted.
int deleteLimit(qint64 id, int account);
} // namespace limitreads

class LimitiComunaliLogic {
public:
    // The list read again from the database. Throws DbError.
    void refresh();
    const QList<MunicipalLimit>& rows() const { return m_rows; }

    // The filter bar: a municipality (by its COMUNI_IT code) and a statement.
    std::optional<QString> filterMunicipality;
    std::optional<qint64> filterStatement;
    bool matches(const MunicipalLimit& l) const;
    QList<MunicipalLimit> visibleRows() const;
    void resetFilter() {
        filterMunicipality.reset();
        filterStatement.reset();
    }

    // "INSERISCI Limitazione Comunale": true when a row was written. A pair
    // of another account stays with it, and the user is told.
    bool insert(const std::optional<QString>& municipalityCode, const std::optional<HazardStatement>& statement);
    // "ELIMINA Limitazione Comunale" of a row: asks, then deletes; another
    // account's row is refused. True when deleted.
    bool remove(const MunicipalLimit& row);

    static QString missingChoiceText();
    static QString notOwnerText();
    static QString otherOwnerText();
    static QString deleteQuestion(const MunicipalLimit& row);

private:
    QList<MunicipalLimit> m_rows;
};

class LimitiComunaliTab : public QWidget {
    Q_OBJECT
public:
    explicit LimitiComunaliTab(QWidget* parent = nullptr);
    // The grid is emptied first: its cells read this window's rows.
    ~LimitiComunaliTab() override;
    LimitiComunaliLogic& logic() { return m_logic; }
    // tsLimitiComunaliShow: the look-ups and the list.
    void onShow();

    QTableView* dbgLimCom = nullptr;
    QComboBox* cbComune = nullptr;
    QComboBox* cbIndPericolo = nullptr;
    QComboBox* cbComuneS = nullptr;
    QComboBox* cbIP = nullptr;
    QWidget* gbPrRe = nullptr;
    QLineEdit* eProv = nullptr;
    QLineEdit* eRegione = nullptr;
    QLineEdit* eCodCom = nullptr;
    QTextEdit* mDescrizione = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* imgResetLC = nullptr;

private:
    void fillGrid();
    void applyFilter();
    LimitiComunaliLogic m_logic;
    QList<Municipality> m_municipalities;
    QList<HazardStatement> m_statements;
    QList<MunicipalLimit> m_rows;   // the limits the grid shows
    RowsModel* m_model = nullptr;
    QSortFilterProxyModel* m_sort = nullptr;
};

} // namespace orv::notebook
