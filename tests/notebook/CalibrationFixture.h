#pragma once
// The calibration tests' sprayer: machine 3 of the notebook's register set for
// a calibration (two columns of eight red nozzles, 1,000 litres, 6 km/h, 10 bar)
// with its nozzle in the table, and a planned treatment to calibrate it for.
#include "NotebookFixture.h"

namespace orv::test::calibration {

inline constexpr int kSprayer = 3;
inline constexpr int kPlanned = 8801;

class CalibrationEstate : public NotebookTest {
protected:
    void SetUp() override {
        NotebookTest::SetUp();
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE ATTREZZATURE SET N_COLONNE = 2, N_UGELLI_PER_LATO = 8, CAPACITA_LT = 1000, "
                                       "VELOCITA = 6, TIPO_UGELLI = 'ROSSO (AL)', PRESSIONE = 10 WHERE ID = 3"));
        if (count(QStringLiteral("SELECT COUNT(*) FROM UGELLI WHERE ACCOUNT = 100")) == 0)
            insertRow(QStringLiteral("UGELLI"), {{"ID", 5000}, {"ACCOUNT", 100}, {"MARCA", "ALBUZ"},
                                                 {"COLORE_UGELLO", "ROSSO (AL)"}, {"PRESSIONE", "10"},
                                                 {"EROGAZIONE", "1.92"}});
        insertRow(QStringLiteral("TRATTAMENTI_PROG"), {{"ID", 9901}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlanned},
                                                       {"NOME", "Antiperonosporico"}, {"DATA", QDate(2024, 5, 20)}});
    }
};

} // namespace orv::test::calibration
