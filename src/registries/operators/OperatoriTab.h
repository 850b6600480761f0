#pragma once
#include "registries/RegistryTab.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
class QToolButton;

// The operators tab of the master-data browser: the account's operators
// with their filters, photo and app login, the editor, a delete that keeps
// used operators, the summary by type with the documents falling due, the
// operators list print, the app credentials sheet and the CSV export.
namespace orv::registries {

inline constexpr const char* kGridOperatori = "DBGOperatori";

// What the list print and the CSV take.
struct OperatoriScope {
    enum Stato { Tutti, Attivi, NonAttivi };
    int account = 0;
    QDate today;
    Stato stato = Tutti;
    qint64 azienda = 0;
    qint64 stabilimento = 0;
    QString tipo;
    qint64 operatore = 0;   // 0: every operator ("Tutti gli Operatori")
};
// What the summary pane follows: this tab's company and state.
struct SummaryScope {
    int account = 0;
    QDate today;
    OperatoriScope::Stato stato = OperatoriScope::Tutti;
    qint64 azienda = 0;
};

QString anaOpeStatement(const OperatoriScope& s, QVariantMap& binds);
QString credenzialiStatement();
QString summaryTypesStatement(const SummaryScope& s, QVariantMap& binds);
QString summaryDocumentsStatement(const SummaryScope& s, QVariantMap& binds);

ListDef operatorsList();

// The grid's filter: state, company, site, type (contained), and the
// description matched against surname or first name.
bool operatorPasses(const QSqlRecord& row, OperatoriScope::Stato stato, qint64 azienda, qint64 stabilimento,
                    const QString& tipo);

// The 44 captions of the CSV, in their order.
const QStringList& operatoriCsvHeader();
QString operatoriCsvName(const QDate& today);   // "RiepilogoOperatori_dd.mm.yyyy"
QString noRecordText();                          // "Nessun record Rilevato"

// The list rows (the password left out unless asked for).
QList<QVariantMap> operatoriRows(const OperatoriScope& s);
// Writes the CSV (PASSWD empty); false when nothing was written.
bool exportOperatori(const OperatoriScope& s, const std::function<void(int, int)>& progress = {});
// The operators list print ("RiepilogoOperatori.rtm"); false with nothing to list.
bool printOperatori(const OperatoriScope& s, QWidget* parent = nullptr);
// The credentials sheet of one operator ("CredenzialiUtenteAPP.rtm"): the
// row it prints, empty when the operator has no app login.
QVariantMap credenzialiRow(qint64 operatorId);
bool printCredenziali(qint64 operatorId, QWidget* parent = nullptr);
// The company's first picture, or the program's logo.
QString credenzialiPicture(qint64 azienda, const QString& formato);

// The summary pane's text.
QString riepilogoOperatori(const SummaryScope& s);

// Delete: refused while hours, treatments or works use the operator; else
// the documents and photos go with the row after the question.
bool deleteOperatore(const QSqlRecord& row);

class OperatoriTab : public QWidget {
    Q_OBJECT
public:
    // def: the grid's register (another window's own delete, for one).
    explicit OperatoriTab(QWidget* parent = nullptr, ListDef def = operatorsList());

    RegistryTab* reg;   // DBGOperatori
    QComboBox *cbFilterByAziendaOPE, *cbStabilimento, *cbTipoOPE;
    QRadioButton *rbTutteOPE, *rbAttiveOPE, *rbNONAttiveOPE;
    QCheckBox *cbtuttiOp, *cbTutteAz;
    QLineEdit *eCognome, *eNomeOpe, *eQualifica, *eRetrib, *eCosto, *eAzienda, *ePrezzo;
    QLineEdit *eNomeBreveApp, *eDelega, *eUsername, *ePassword, *eScadenza;
    QLabel *imgOperatore, *lbOP, *lbAZ, *lbNDI_Op;
    QToolButton* imgStampa;
    QPushButton *Image7, *Image8;
    QTextEdit* reAlertOpe;

    // A window's own group under the grid (the workforce console's prints).
    void addUnderGrid(QWidget* w);

    // First showing: the filters' lists.
    void prepare();
    void filtraOperatori();
    void resetFiltro();
    void UpdateImgOperatore();
    void DoRiepilogoOPE();
    OperatoriScope scope() const;
    OperatoriScope::Stato stato() const;
    void EsportaStampaAnaOpe(const QString& mode);   // "STAMPA" or "EXCEL"
    void CredenzialiUTENTEAPP();

private:
    QVBoxLayout* m_gridColumn = nullptr;
};

} // namespace orv::registries
