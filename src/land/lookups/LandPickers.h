#pragma once
#include <QColor>
#include <QDate>
#include <QString>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVariant>
#include <optional>

namespace orv {
class EditorLogic;
}

class QComboBox;
class QListWidget;
class QWidget;

// Pickers of land units (farms, plots, places) for every area that lets the
// user choose them, the colours of their marks, and the municipality
// helpers of the land editors.
//
// Each item carries its object text (first ";"-field: the record id). Units
// that are not active at the reference date are either left out or listed
// with their mark: " ** (DIS yyyy-mm-dd)" sold or dismissed before the date,
// " ** (NAT yyyy-mm-dd)" a plot activated after it; " *B* " marks a plot
// with a buffer strip where asked. Id arguments are validated lists (a
// malformed one throws DbError before any statement); every statement is
// restricted to the current account.
namespace orv {
class NamedQuery;
}

namespace orv::land {

// Farms, then plots, of a company, optionally of one crop type and variety.
// Cecca checks every item added; soloAPZ keeps the farm list and takes the
// farms from its checked items; soloPoderi fills only the farm list;
// mostraNonAttivi lists inactive units with their marks instead of leaving
// them out. Objects: farms "id;name" with marks, "id" without; plots
// "id;name" with marks, "id;planting year" without.
void Fill_CLB_Podere_Apz_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento, const QVariant& idAzienda,
                             const QVariant& idColtura, const QVariant& idVarieta, bool Cecca, bool soloAPZ,
                             bool soloPoderi, bool mostraNonAttivi, const QDate& datadiRif);

// Plots of the checked farms of clbPodere or, without it, of the farm ids of
// idsPoderiList. idAzienda may be a list of companies; a null value, or one
// with "-" in it, means no filter (also for crop and variety). mostraBuffer
// appends " *B* "; soloSupBuffer lists only plots with a buffer. Objects:
// "id;planted;buffer;planted minus buffer;".
void Fill_CLB_APZ_From_PODERI_OBJ(QListWidget* clbPodere, QListWidget* clbAppezzamento,
                                  const QVariant& idsPoderiList, const QVariant& idAzienda,
                                  const QVariant& idColtura, const QVariant& idVarieta, bool Cecca,
                                  bool mostraNonAttivi, bool mostraBuffer, bool soloSupBuffer,
                                  const QDate& datadiRif);

// Places, farms or plots (LuPoAp "LUOGO", "PODERE", "APPEZZAMENTO"; anything
// else does nothing) that carry plots of the companies idAzienda, all listed
// with their marks. InValue filters by the parent level (farms by place,
// plots by farm; places by their own ids). AnnoImp is a planting year, or
// "NO CHECK" to neither filter by year nor check items; otherwise every
// unmarked item is checked. TipoColtura is a crop type id, or crop "|"
// variety. Objects "id;name".
void FillListBoxItems(QListWidget* clb, const QString& LuPoAp, const QString& idAzienda, const QString& InValue,
                      const QString& AnnoImp, const QString& TipoColtura, const QDate& datadiRif);

// Names of the units of the grouping chosen in cbTipoRaggrupamento
// ("Luogo", "Podere" or "Appezzamento") into cbNomeTerreno, as "0012-Name"
// after an empty first item. Places and farms are those that rows of Table
// (a per-account table with AZIENDA, TIPO_COLTURA and the grouping column)
// point to; plots are those not sold by today. Azienda is a company id,
// Coltura a combo text "0012-Name" of a crop type (both may be empty).
void FiltraTerreni(QComboBox* cbTipoRaggrupamento, QComboBox* cbNomeTerreno, const QString& Azienda,
                   const QString& Coltura, const QString& Table);

// The colour of a picker item: yellow for a plot not yet active, red for a
// unit no longer active, aqua for a buffer mark, cream otherwise. tested is
// the item's object text, ";" and its text.
QColor inactiveLandColor(const QString& tested);

// Paints the items of a picker check list in the colour of their marks.
class InactiveLandDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Installs the delegate on a check list.
void evidenziaTerreniNonAttivi_OBJ(QListWidget* clb);

// The web site of a municipality (by national code) when the reference
// list has one that is an http or https address; an empty URL otherwise.
QUrl comuneSiteUrl(const QString& CodiNazionaleComune);
// Opens it with the desktop's browser, or tells "Sito NON DISPONIBILE.".
void openComuneSite(const QString& CodiNazionaleComune);

// Fills an editable list with the municipalities in force (a blank item
// first) and holds it to them, naming it `caption` in a refusal. Nothing
// when the reference list cannot be read.
void fillMunicipalityList(QComboBox* cb, const QString& caption);

// What the reference list gives with a municipality's name: its postcode,
// province, national code and place.
struct MunicipalityRow {
    QVariant cap, provincia, codice, lat, lng;
};
// The municipality of that name (but for capitals; the current one before a
// ceased one): nothing when the list holds no such name. `known` is false
// when the list cannot be read (then nothing is refused).
std::optional<MunicipalityRow> municipalityNamed(const QString& name, bool* known = nullptr);
// A municipality typed into a record's «Comune»: false, nothing written, for
// a name the list does not hold; else the name and its codes written into
// the record's LOCALITA, CAP, PROVINCIA and COD_NAZIONALE_COMUNE (emptied for
// an empty name, codes empty when the list cannot be read), with `found`
// the list's row.
bool putMunicipality(orv::EditorLogic& record, const QString& name, std::optional<MunicipalityRow>* found = nullptr);

// After a municipality is picked in the form's combo "cbComune" (its items
// carry the municipality's national code as data; its text is the name):
// shows "btLinkSitoComune" and fills "eCAP", "eProvincia", "eCodNazComune"
// and "ePrefTel" from the reference list; an empty combo hides the button
// and empties the four edits. The record being edited (SQLRef, may be null)
// is put into edit state.
void aggiornaInfoComune(QWidget* Form, NamedQuery* SQLRef);

} // namespace orv::land
