#pragma once
// The working sheets of a planned treatment for the people who fill the
// sprayers: the composition of one full tank with its filling table
// ("HA_ATR"), the tanks and product per tank for the area each sprayer
// treats ("BOTTI PER SUPERFICIE"), and the quantity of each product per
// place. Each can be shown and also saved as PDF and uploaded to the
// account's storage, its name then kept on the plan's rows.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::notebook {

enum class DosageKind { HaAtr, BottiPerSuperficie };

// The plan's header values for the sheet.
struct DosagePlan {
    qint64 id = 0;                 // ID_TRATTAMENTO
    QDate data;
    QString nome, tipoSuperficie, aziende, luoghi, apz, luoghiIds, note;
    Decimal superficie;            // m²
    qint64 tipoColtura = 0;
};

// One calibrated sprayer.
struct DosageSprayer {
    qint64 id = 0;
    QString nome;
    Decimal capacita;              // CAPACITA_LT as stored (0 when empty)
    int minutiPreparazione = 0;
    Decimal erogazione;            // EROGAZIONE_LT_HA
    Decimal correzione;            // PERC_CORREZIONE_FITO
    Decimal velocita;              // km/h
    Decimal superficiePrevista;    // m²
};

// One product line of the plan.
struct DosageProduct {
    QString fitoFerti, nome, um, avversita, principioAttivo;
    qint64 id = 0;
    Decimal doseMin, doseMax, perc, qtaHa, costo;
};

// Reads the plan, its calibrated sprayers (ascending id) and its product
// lines; the one-way distance to the plan's places in km.
DosagePlan readDosagePlan(qint64 idTrattamento);
QList<DosageSprayer> readDosageSprayers(qint64 idTrattamento);
QList<DosageProduct> readDosageProducts(qint64 idTrattamento);
Decimal transferKm(const QString& luoghiIds);

// The values of one FITO_APPO row (without ACCOUNT and ID); filari is the
// vine-row length for the sprayer's area, km the one-way distance.
QVariantMap dosageRow(DosageKind kind, const DosagePlan& plan, const DosageSprayer& s, const DosageProduct& p,
                      const Decimal& filari, const Decimal& km);

// The three lines of the filling table of a full tank (hectares, water
// litres, product), nine lines each ended by CR LF.
struct FillingTable {
    QString ettari, acqua, prodotto;
};
FillingTable fillingTable(const Decimal& capacita, const Decimal& erogazione, const Decimal& qHa);

// The refusal of a FITO_APPO row with a text its column cannot hold, naming
// the plan and the field; empty when every text fits.
QString dosageRowOverlong(const DosagePlan& plan, const QVariantMap& row);

// Rebuilds the account's FITO_APPO rows for the plan in one transaction
// (one row per sprayer and product). False with the message told when the
// plan has no calibration, or when a text does not fit its column (nothing
// written then).
bool buildDosageRows(DosageKind kind, qint64 idTrattamento);

// The two sheets of the sprayers. tipoStampa "HA_ATR", any other text is
// "BOTTI PER SUPERFICIE". True only when the PDF was produced and uploaded.
bool stampaDosaggiFITO2(const QString& tipoStampa, qint64 idTratta, bool fgCaricaSuSTO, bool mostraPDF,
                        QWidget* owner = nullptr);
// The quantities per place. False when the plan has no rows; true when only
// shown (or neither shown nor uploaded); with the upload, its success.
bool stampaQtaLuogo(const QDate& dataTP, qint64 idTrattamento, bool caricaFTP, bool stampa, QWidget* owner = nullptr);

// The statement of the place print (SQLProdLuogo), bound to ACCOUNT and
// IDTRATTAMENTO.
QString prodLuogoSql();

} // namespace orv::notebook
