#pragma once
// One table of document lines whose money has to come out right wherever a
// line is made (the document form, the billing of contractor work): price x
// quantity less a percent discount rounded once to the cent, the VAT from
// that amount, the total taxable plus VAT. The discounted cases are those
// that stored a unit price of four decimals the VAT and the e-invoice were
// then computed from. The e-invoice writes each line at the unit price it
// was agreed at (typed, or the counts' price), which the exchange's rule
// accepts: a billed amount rounded before its discount stays within the
// rule while the quantity has no more decimals than the line keeps.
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
    const char* prezzoUnitario;   // PrezzoUnitario in the e-invoice
};

inline const QList<MoneyCase>& moneyCases() {
    static const QList<MoneyCase> cases = {
        {"1.000 x 0,1234 - 7%", 'I', "1000", "0,1234", "7", "22", "114.76", "25.25", "140.01", "0.1234"},
        {"100.000 x 0,1234 - 7%", 'I', "100000", "0,1234", "7", "22", "11476.20", "2524.76", "14000.96", "0.1234"},
        {"600 bottles x 4,95 - 12,5%", 'I', "600", "4,95", "12,5", "22", "2598.75", "571.73", "3170.48", "4.95"},
        {"10.000 x 0,1234 - 10%", 'I', "10000", "0,1234", "10", "22", "1110.60", "244.33", "1354.93", "0.1234"},
        {"10.000 items x 0,0349 - 13%", 'I', "10000", "0,0349", "13", "22", "303.63", "66.80", "370.43", "0.0349"},
        {"2.500 x 0,0125 - 3%", 'I', "2500", "0,0125", "3", "10", "30.31", "3.03", "33.34", "0.0125"},
        {"10.000 x 0,0351 - 10%", 'I', "10000", "0,0351", "10", "04", "315.90", "12.64", "328.54", "0.0351"},
        {"1.000 pieces x 0,35 - 12,5%", 'P', "1000", "0,35", "12,5", "22", "306.25", "67.38", "373.63", "0.35"},
        {"850 km x 1,20 - 33,33%", 'K', "850", "1,20", "33,33", "10", "680.03", "68.00", "748.03", "1.20"},
        {"483:20 h x 22,50 - 33,33%", 'H', "483,333", "22,50", "33,33", "22", "7250.36", "1595.08", "8845.44", "22.50"},
        {"undiscounted control", 'I', "4", "2,50", "0", "10", "10.00", "1.00", "11.00", "2.50"},
        {"exempt", 'I', "3", "12,50", "0", "ESENTE", "37.50", "0.00", "37.50", "12.50"},
        // The price agreed is written, not one rebuilt from the amount
        // (3.3328, 1.1112, 67.8914 before).
        {"7 x 3,3333 - 3%", 'I', "7", "3,3333", "3", "22", "22.63", "4.98", "27.61", "3.3333"},
        {"12 x 1,1111 - 33,33%", 'I', "12", "1,1111", "33,33", "22", "8.89", "1.96", "10.85", "1.1111"},
        {"3:51 h x 67,89 - 17,5%", 'H', "3,85", "67,89", "17,5", "22", "215.64", "47.44", "263.08", "67.89"},
    };
    return cases;
}

} // namespace orv::test
