#pragma once
// The price of a counts line set or changed from the TERZISTI tab's grid:
// the worked-for company's price for the line's work type in its work price
// list (LISTINI_LAVO_CLI), so that unvalued work can be valued without
// leaving the tab.
#include "CountsStatement.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace orv::contractors::billing {

// The unit chooser of an unvalued line: picks one of the entries ("" is
// nothing chosen). The program's chooser dialog in list mode unless tests
// set one.
using SceltaUnita =
    std::function<QString(const QString& etichetta, const QString& testo, const QStringList& voci, QWidget* owner)>;
void setSceltaUnita(SceltaUnita chooser);   // null: the chooser dialog

// The typed price, read by the figure rule (a typed "." is the decimal
// comma, the thousands points the program showed stay such), rounded to four
// decimals, an empty text 0; nullopt when it is not a number.
std::optional<Decimal> prezzoDigitato(const QString& testo);

// The price edit of the current counts line (double click on "€").
// A line whose contractor unit differs from the client's ("UM <>") is
// refused; an unvalued line ("NON VAL") asks the unit first. The price is
// asked in an input box; a cancelled box, an unreadable number or a No
// answer change nothing. A price of 0 or below changes nothing but runs
// the counts again. On Yes the price list row of the line's company code
// and work type gets the unit and price (a new row dated today), stored at
// once, *lbInfoTER tells what was done and the counts run again (riesegui).
// True when the price list was written.
bool modificaPrezzo(const ConteggioRiga& riga, const std::function<void()>& riesegui, QString* lbInfoTER = nullptr,
                    QWidget* owner = nullptr);

} // namespace orv::contractors::billing
