#pragma once
// The treatment rows: one row per product and farm, the rows of a treatment
// sharing ID_TRATTAMENTO and its header values. The notebook (TRATTAMENTI)
// and the planned treatments (TRATTAMENTI_PROG) share the layout. Every
// reader and writer of the notebook takes the names and the derived values
// from here.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::notebook {

namespace rows {

inline constexpr const char* kTreatments = "TRATTAMENTI";
inline constexpr const char* kPlanned = "TRATTAMENTI_PROG";
inline constexpr const char* kTreatmentsGenerator = "GEN_TRATTAMENTI_ID";
inline constexpr const char* kPlannedGenerator = "GEN_TRATTAMENTI_PROG_ID";

// Columns of both tables.
namespace col {
inline constexpr const char* ID = "ID";
inline constexpr const char* ACCOUNT = "ACCOUNT";
inline constexpr const char* ID_TRATTAMENTO = "ID_TRATTAMENTO";
inline constexpr const char* DATA = "DATA";
inline constexpr const char* MESE = "MESE";
inline constexpr const char* NOME = "NOME";
inline constexpr const char* TIPO_TRATTAMENTO = "TIPO_TRATTAMENTO";
inline constexpr const char* TIPO_COLTURA = "TIPO_COLTURA";
inline constexpr const char* TP_T_RAGGRUPPAMENTO = "TP_T_RAGGRUPPAMENTO";
inline constexpr const char* TIPO_SUPERFICIE = "TIPO_SUPERFICIE";
inline constexpr const char* AZIENDA_ID = "AZIENDA_ID";
inline constexpr const char* AZIENDA = "AZIENDA";
inline constexpr const char* LUOGHI_IDS = "LUOGHI_IDS";
inline constexpr const char* PODERI_IDS = "PODERI_IDS";
inline constexpr const char* APPEZZAMENTI_IDS = "APPEZZAMENTI_IDS";
inline constexpr const char* NOME_LUOGHI = "NOME_LUOGHI";
inline constexpr const char* NOME_APPEZZAMENTI = "NOME_APPEZZAMENTI";
inline constexpr const char* TUTTI_APZ = "TUTTI_APZ";
inline constexpr const char* SUPERFICIE = "SUPERFICIE";
inline constexpr const char* LUNGHEZZA_FILARI = "LUNGHEZZA_FILARI";
inline constexpr const char* FITO_FERTI = "FITO_FERTI";
inline constexpr const char* FITOFARMACO = "FITOFARMACO";
inline constexpr const char* FERTILIZZANTE = "FERTILIZZANTE";
inline constexpr const char* FITO_NREG = "FITO_NREG";
inline constexpr const char* NOME_PRODOTTO = "NOME_PRODOTTO";
inline constexpr const char* AVVERSITA = "AVVERSITA";
inline constexpr const char* PRINCIPIO_ATTIVO = "PRINCIPIO_ATTIVO";
inline constexpr const char* UM = "UM";
inline constexpr const char* DOSE_HA_MIN = "DOSE_HA_MIN";
inline constexpr const char* DOSE_HA_MAX = "DOSE_HA_MAX";
inline constexpr const char* QTA_HA = "QTA_HA";
inline constexpr const char* QTA_TOT = "QTA_TOT";
inline constexpr const char* PERC_FITO_EROGATA = "PERC_FITO_EROGATA";
inline constexpr const char* COSTO_FITO_UM = "COSTO_FITO_UM";
inline constexpr const char* COSTO_TOTALE = "COSTO_TOTALE";
inline constexpr const char* GR_RAME = "GR_RAME";
inline constexpr const char* ACQUA_HA_EROGATA = "ACQUA_HA_EROGATA";
inline constexpr const char* OPERATORI_IDS = "OPERATORI_IDS";
inline constexpr const char* NOME_OPERATORE = "NOME_OPERATORE";
inline constexpr const char* ATTREZZATURA_IDS = "ATTREZZATURA_IDS";
inline constexpr const char* AZIENDA_CHE_ESEGUE = "AZIENDA_CHE_ESEGUE";
inline constexpr const char* AZIENDA_CHE_SCARICA = "AZIENDA_CHE_SCARICA";
inline constexpr const char* CONDIZIONI_CLIMA = "CONDIZIONI_CLIMA";
inline constexpr const char* DATA_QDC = "DATA_QDC";
inline constexpr const char* NOTE = "NOTE";
inline constexpr const char* NOTE2 = "NOTE2";
inline constexpr const char* QTA_CHK = "QTA_CHK";
inline constexpr const char* MAGAZZINO_CHK = "MAGAZZINO_CHK";
inline constexpr const char* CONTROLLI_CHK = "CONTROLLI_CHK";
inline constexpr const char* ATTIVO = "ATTIVO";
inline constexpr const char* PDF_HA_ATR = "PDF_HA_ATR";
inline constexpr const char* PDF_ATR_HA = "PDF_ATR_HA";
inline constexpr const char* PDF_QTA_LUOGO = "PDF_QTA_LUOGO";
// Computed by the lists.
inline constexpr const char* COLORE = "COLORE";
inline constexpr const char* NOME_AZIENDA = "NOME_AZIENDA";
inline constexpr const char* NOME_COLTURA = "NOME_COLTURA";
inline constexpr const char* TEMPO_DI_COPERTURA = "TEMPO_DI_COPERTURA";
} // namespace col

// FITO_FERTI and the pest of a fertiliser row.
inline constexpr const char* kFito = "FITO";
inline constexpr const char* kFerti = "FERTI";
inline constexpr const char* kFertiliserPest = "FERTILIZZANTE";
// The grouping code before model and crop are both chosen.
inline constexpr const char* kNoGroupingCode = "....";

} // namespace rows

// "TP;" + the date as yyyy-mm-dd + ";" + model id + ";" + crop id; "...."
// while the model or the crop is missing.
QString groupingCode(const QDate& day, const QVariant& model, const QVariant& crop);

// MESE: the first three letters of the Italian month of day in capitals
// ("GEN" ... "DIC"); empty for no date.
QString monthCode(const QDate& day);

// TUTTI_APZ: "3 di 5".
QString plotsOfFarm(int selected, int active);

// The names of a planned treatment's dosage PDFs, in lower case.
enum class DosagePdf { HaAtr, AtrHa, QtaLuogo };
QString dosagePdfName(qint64 treatmentId, DosagePdf which);

// A key of the lists that offer products and fertilisers together: a
// product keeps its ID and is marked " (FI)", a fertiliser takes ID + 10000
// and is marked " (FE)".
struct ProductKey {
    enum class Kind { Fito, Ferti };
    static constexpr qint64 kFertiliserOffset = 10000;

    Kind kind = Kind::Fito;
    qint64 id = 0;   // FITOFARMACI.ID or FERTILIZZANTI.ID

    static ProductKey fito(qint64 id) { return {Kind::Fito, id}; }
    static ProductKey ferti(qint64 id) { return {Kind::Ferti, id}; }
    // The entry of a list: its key and its text; the mark in the text says
    // the kind. nullopt for a text with neither mark.
    static std::optional<ProductKey> fromListEntry(qint64 key, const QString& text);

    qint64 listKey() const { return kind == Kind::Fito ? id : id + kFertiliserOffset; }
    QString listText(const QString& description) const;
    // The treatment rows' column that names it.
    const char* column() const { return kind == Kind::Fito ? rows::col::FITOFARMACO : rows::col::FERTILIZZANTE; }
    bool operator==(const ProductKey&) const = default;
};

// The product's name in a list entry up to the mark, at most ten
// characters, trimmed: what the summary list matches its product list by.
QString summaryProductName(const QString& listText);

} // namespace orv::notebook
