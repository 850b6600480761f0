#pragma once
#include "base/Decimal.h"

#include <QDate>
#include <QString>

// The thirteen rule checks of a plant-protection product in a treatment.
// Each reads the registry, the land and the treatments recorded or planned
// (rows of the current account, by bound key), writes nothing, shows nothing
// and answers its result text (read it with CheckResult). A database error
// is thrown to the caller; no partial result is ever answered.
//
// Common parameters: idAzienda below 1 means no company id is given and the
// rows are taken by the company's name (AzNome); poderiIDS is the
// comma-separated list of the treated farms, each matched as a whole element
// of the rows' PODERI_IDS; TableFrom is "TRATTAMENTI" (recorded) or
// "TRATTAMENTI_PROG" (planned); ChiChiede is "QDC" when the notebook
// verification checks stored rows, anything else (the editor passes
// "TR_PROG") when the treatment checked is not stored yet and counts as one
// more. An id that is not in the registry reads as a row of nulls.
namespace orv::notebook {

// 101: product allowed in organic farming, for an organic company.
QString FitoAziBIO(int idFito, bool aziendaBIO);
// 102: product allowed in integrated production, for an SQNPI company.
QString FitoAziSQNPI(int idFito, bool aziendaSQNPI);

// The first and last day of a crop's phase in a year:
// "15/04/2023-30/05/2023"; "01/01/1899-01/01/1899" for a phase the crop does
// not have.
QString GetDATEFaseFenologica(int TipoColtura, const QString& FaseF, const QString& Anno);

// 106: the phases in which the product may be used; idFito is the
// authorisation row (FITO_COLTURA), idAzienda is not used.
QString FitoAziFASE_FENOLOGICA(int idFito, int idAzienda, int tipoColturaID, const QDate& dataTR);
// 107: hazard statements banned by the municipalities of the treated plots.
QString FitoAziLimitiCOMUNE(int idFito, int idAzienda, const QString& appezzaIDS);
// 108: farms closer to water bodies than the product allows.
QString FitoAziLimitiCORPI_IDRICI(int idFito, int idAzienda, const QString& poderiIDS);

// 104: treatments per year with the product on the crop (idFito: the
// authorisation row).
QString FitoAziN_MAX_INTERVENTI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDate& dataTR,
                                const QString& ChiChiede);
// 105: consecutive treatments with the product (idFito: the authorisation row).
QString FitoAziN_MAX_INTERVENTI_CONSECUTIVI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                            const QString& TableFrom, const QString& AzNome, const QDate& dataTR,
                                            const QString& ChiChiede);
// 103: yearly limits per group of active ingredients (idFito: the product).
QString FitoAziSQNPIQuanteVOLTE(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& azNome, const QDate& dataTR,
                                bool aziendaSQNPI, const QString& ChiChiede);
// 110: at most two active ingredients on the treatment day.
QString FitoAziSQNPINumeroPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                             const QString& TableFrom, const QString& azNome, const QDate& dataTR, bool aziendaSQNPI,
                             const QString& ChiChiede);
// 111: one active ingredient from several producers on the treatment day.
QString FitoAziSQNPIProduttoriPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                 const QString& TableFrom, const QString& azNome, const QDate& dataTR,
                                 bool aziendaSQNPI, const QString& ChiChiede);

// 113: the dose per hectare against the authorised minimum and maximum of an
// authorisation row (FitoFerti "FITO") or of a fertiliser (anything else).
QString qtaFitoHA(const QString& idFitoTC, const QString& FitoFerti, const Decimal& qtaUsataHA);
// 109: copper per hectare of the company's crop area over the year, the
// seven years up to it (the year and the six before) and in total; it fails
// only over the limit KgRame7Anni. poderiIDS is not used.
QString qtaAccumuloRAME(int idAzienda, const QString& poderiIDS, const QString& TableFrom, const QString& AzNome,
                        const QString& tipoColtura, const QDate& dataTR);
// 112: authorisation expiry, revocation and end of stock disposal at the
// treatment date.
QString ScadenzaRitiroFito(const QString& idFito, const QDate& dt);

} // namespace orv::notebook
