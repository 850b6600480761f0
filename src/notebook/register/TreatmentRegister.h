#pragma once
// The treatment register of the notebook window: its two views (one row per
// treatment and company, one row per register row), their filter as typed
// predicates over the values of a row, the totals, the colours of the
// cells, the two deletions with their questions and the request that opens
// the treatment editor. The tab's widgets only wire controls to this.
#include "data/StoredFigure.h"
#include "notebook/editor/TreatmentRows.h"
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include "toolkit/grids/GridRules.h"

#include <QSortFilterProxyModel>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace orv {
class DBData;
class Decimal;
}

namespace orv::notebook {

// Names of the register's queries and grids.
inline constexpr const char* kSummaryQuery = "SQLTrattaSINT";
inline constexpr const char* kDetailQuery = "SQLTrattamenti";
inline constexpr const char* kProductsQuery = "SQLFitoFerti";
inline constexpr const char* kSummaryGrid = "dbgTrattaSINT";
inline constexpr const char* kDetailGrid = "dbgTrattamenti";

// Registers the register's own queries (the summary and the product list).
void registerRegisterQueries(DBData& data);

// The detailed list's statement restricted, in the statement, to the rows
// of one company (:AZIENDA) and crop (:COLTURA); empty when its text is not
// the one expected.
QString companyAndCropRows(const QString& detailSql);

// The summary's totals over every group of the period (binds: the
// summary's DADATA and ADATA), read by the groups' narrow key.
struct SummaryTotals {
    db::StoredFigure cost, surface;   // as the engine summed them, whole
};
SummaryTotals summaryTotals(const QVariantMap& binds);
// The totals the summary's rows carry (the same pass as its groups), read
// off any of its rows.
SummaryTotals summaryTotalsOf(const QSqlRecord& firstGroup);

// The account's machines by id, upper-case names.
QHash<qint64, QString> machinesOfAccount();
// NOME_ATR of a summary row: the distinct names of the machines whose ids
// stand, as whole ids, in any of the group's equipment lists, one per line.
QString machineNames(const QVariant& equipmentIds, const QHash<qint64, QString>& machines);

enum class RegisterMode { Summary, Detailed };

// The filter of the register tab, as typed predicates over the values of a
// row (the lists' client filter). Empty optionals and texts filter nothing;
// id lists are matched by whole ids and texts compared as values.
struct RegisterFilter {
    QDate from, to;
    std::optional<qint64> company, crop, operatorId, place;
    QString pest;
    QString activeIngredient;         // detailed view only
    std::optional<qint64> productKey; // key of the product list
    QString productText;              // its text, which carries the mark
    // The "DETTAGLIO" restriction: one treatment of one company.
    std::optional<qint64> detailTreatment, detailCompany;

    // The whole current year, nothing chosen.
    static RegisterFilter wholeYear(const QDate& today);
    std::optional<ProductKey> product() const;
    bool matchesDetailed(const QSqlRecord& row) const;
    bool matchesSummary(const QSqlRecord& row) const;
    // Whether the summary has any condition beyond the period.
    bool summaryFilters() const;
};

// The proxy of a register grid over its list: the rows that pass the
// view's filter.
class RegisterFilterProxy : public QSortFilterProxyModel {
public:
    explicit RegisterFilterProxy(RegisterMode mode, QObject* parent = nullptr)
        : QSortFilterProxyModel(parent), m_mode(mode) {}
    void setRegisterFilter(const RegisterFilter& f);
    const RegisterFilter& registerFilter() const { return m_filter; }
    RegisterMode mode() const { return m_mode; }
    // The list's row (of the source) shown at a row of the proxy; -1 none.
    int sourceRowAt(int proxyRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    RegisterMode m_mode;
    RegisterFilter m_filter;
};

// "Costo TR € " and "Superficie TR Mq " followed by a total in Italian form.
QString costTotalText(const db::FigureTotal& total);
QString surfaceTotalText(const db::FigureTotal& total);

// Colours of the register's cells.
namespace colors {
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kGreen{0x00, 0x80, 0x00};
inline const QColor kLime{0x00, 0xFF, 0x00};
inline const QColor kYellow{0xFF, 0xFF, 0x00};
inline const QColor kAqua{0x00, 0xFF, 0xFF};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
} // namespace colors
// The font colour of a cell by its column title; nullopt keeps the grid's.
std::optional<QColor> detailedCellColor(const QString& title, const RowValues& row);
std::optional<QColor> summaryCellColor(const QString& title, const RowValues& row);
// The grid rules that paint the two grids with them.
GridRule detailedGridRule();
GridRule summaryGridRule();
RowValues valuesOf(const QSqlRecord& row);

// The questions of the two deletions.
QString summaryDeleteQuestion(const QSqlRecord& summaryRow);
QString detailDeleteQuestion(const QSqlRecord& detailRow);
// Summary: asks, then deletes every register row of the account with the
// row's treatment id (of every company) in one unit of work. Detailed:
// asks, then deletes the one register row. True when deleted; No changes
// nothing; a failure is told ("Errore " + the reason) and nothing changes.
bool deleteFromSummary(const QSqlRecord& summaryRow);
bool deleteFromDetail(const QSqlRecord& detailRow);

// What the register, the planned treatments and the app treatments ask of
// the treatment editor.
enum class EditorContext { Effettuato, Programmato, App };
QString contextText(EditorContext c);   // "EFFETTUATO", "PROGRAMMATO", "APP"
struct TreatmentEditorRequest {
    QString frmSTATO;      // "INSERIMENTO" / "MODIFICA"
    QString daCHI;         // the context
    QString IDTratta;      // "-1" for an insertion
    QString caption;
    QDate dataOrigTP;      // the current row's date when changing
    qint64 repositionId = 0;   // the treatment the list returns to afterwards (0: none)
};
// The request for the current row (an empty record when the list has none).
TreatmentEditorRequest editorRequest(bool insert, EditorContext context, const QSqlRecord& current);
// The id column the list is positioned by after the editor closes.
const char* repositionColumn(EditorContext context);
// Opens the treatment editor through the area registry (openers::kTrattamento);
// without it the user is told that the editor is not available yet. Returns
// the editor's result (0 when not opened).
int apriFormTrattamentiNEW(const TreatmentEditorRequest& request, QWidget* owner);

} // namespace orv::notebook
