#pragma once
// The places and plots of the account, read once by the billing tab's work
// lists and balance export, which then look a record's place and plot lists
// up here instead of joining the tables in every record's row.
#include "base/Decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace orv::contractors {

struct AccountLand {
    struct Luogo {
        QVariant breve, nome;   // NOME_BREVE, NOME as read
    };
    struct Appezzamento {
        QString nome;
        Decimal vitata;   // SUPERFICIE_VITATA, 0 when null
    };
    QHash<qint64, Luogo> luoghi;
    QHash<qint64, Appezzamento> appezzamenti;
    QHash<qint64, int> apzDelLuogo;   // place -> its plots

    static AccountLand leggi();

    // The place whose id, written as a number, is the stored list (trailing
    // blanks aside): the place a join on CAST(ID AS VARCHAR(20)) = LUOGHI_IDS
    // finds. A list of several places, a leading zero or blank, or an
    // unknown id: none.
    const Luogo* luogoDelTesto(const QString& lista) const;
};

} // namespace orv::contractors
