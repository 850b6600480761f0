#pragma once
// One table of document lines whose money has to come out right wherever a
// line is made (the document form, the billing of contractor work): price x
// quantity less a percent discount rounded once to the cent, the VAT from
// that amount, the total taxable plus VAT. The discounted cases are those
// that stored a unit price of four decimals the VAT and the e-invoice were
// then computed from.
#include <QList>

namespace orv::test {

struct MoneyCase {
    const char* name;
    // Where the billing takes the line from: 'I' an item unloaded with the
    // app, 'P' pieces of pruning, 'K' kilometres of transport (both of the
    // client C2), 'H' hours of pruning (client C3).
    char source;
    const char* qty;        // as typed in the form ("483,333" for 483:20 h)
    const char* price;
    const char* discount;   // percent, "0" for none
    const char* iva;        // "22", "10", "04" or an exemption
    const char* amount;     // IMPORTO_ART
    const char* vat;        // the document's VAT
    const char* total;      // the document's total
};

inline const QList<MoneyCase>& moneyCases() {
    static const QList<MoneyCase> cases = {
        {"1.000 x 0,1234 - 7%", 'I', "1000", "0,1234", "7", "22", "114.76", "25.25", "140.01"},
        {"100.000 x 0,1234 - 7%", 'I', "100000", "0,1234", "7", "22", "11476.20", "2524.76", "14000.96"},
        {"600 bottles x 4,95 - 12,5%", 'I', "600", "4,95", "12,5", "22", "2598.75", "571.73", "3170.48"},
        {"10.000 x 0,1234 - 10%", 'I', "10000", "0,1234", "10", "22", "1110.60", "244.33", "1354.93"},
        {"10.000 items x 0,0349 - 13%", 'I', "10000", "0,0349", "13", "22", "303.63", "66.80", "370.43"},
        {"2.500 x 0,0125 - 3%", 'I', "2500", "0,0125", "3", "10", "30.31", "3.03", "33.34"},
        {"10.000 x 0,0351 - 10%", 'I', "10000", "0,0351", "10", "04", "315.90", "12.64", "328.54"},
        {"1.000 pieces x 0,35 - 12,5%", 'P', "1000", "0,35", "12,5", "22", "306.25", "67.38", "373.63"},
        {"850 km x 1,20 - 33,33%", 'K', "850", "1,20", "33,33", "10", "680.03", "68.00", "748.03"},
        {"483:20 h x 22,50 - 33,33%", 'H', "483,333", "22,50", "33,33", "22", "7250.36", "1595.08", "8845.44"},
        {"undiscounted control", 'I', "4", "2,50", "0", "10", "10.00", "1.00", "11.00"},
        {"exempt", 'I', "3", "12,50", "0", "ESENTE", "37.50", "0.00", "37.50"},
    };
    return cases;
}

} // namespace orv::test
