#pragma once
#include "base/Decimal.h"

#include <QString>
#include <QStringList>

// The result text of a treatment rule check and its one reader.
//
// Every check answers a report and a verdict joined by ";". The phase check
// and the active-ingredient limits put their OK part and failure part in the
// report, joined by "@"; the municipal check adds "@" and its count of places
// after the verdict, the copper check "@" and three figures joined by "|".
// A result holding "False" or "NON OK" is a failure, one holding
// "Azienda NON" is not applicable; " KO " in the dose report marks a dose out
// of its limits. The treatment editor and the notebook verification read the
// results through CheckResult only.
namespace orv::notebook {

// The checks in the order of the notebook verification.
enum class CheckKind {
    Bio = 101,
    Sqnpi = 102,
    SqnpiQuanteVolte = 103,
    MaxInterventi = 104,
    MaxConsecutivi = 105,
    FaseFenologica = 106,
    LimitiComune = 107,
    CorpiIdrici = 108,
    Rame = 109,
    SqnpiNumeroPA = 110,
    SqnpiProduttoriPA = 111,
    ScadenzaRitiro = 112,
    DoseHa = 113
};

struct CheckResult {
    QString text;            // the whole result as the check wrote it
    QString report;          // the text before the verdict's ";"
    QString okPart;          // 103 and 106: the report before "@"
    QString failurePart;     // 103 and 106: the report after "@"
    QString verdict;         // "True", "False", "True|True|False", "|True|False" ...
    QStringList verdictPieces;   // the verdict cut at "|", empty pieces left out
    QStringList pieces;      // 107: one text per place (the "&" pieces)
    int count = 0;           // 107: the number of places
    QStringList figures;     // 109: copper kg/ha of the year, the seven years and in total
    Decimal yearFigure, sevenYearsFigure, totalFigure;

    bool twoParts = false;       // 103 and 106: an OK part and a failure part
    bool failed = false;         // "False" or "NON OK"
    bool notApplicable = false;  // "Azienda NON"
    bool doseOutOfLimits = false;// 113: " KO " in the report

    // What the notebook verification lists of a failed check: the failure
    // part for 103 and 106, the report otherwise.
    QString failureText() const;
    // A place of 107 as the editor shows it: "       > " + piece.
    QString shownPiece(int i) const;

    static CheckResult read(CheckKind kind, const QString& text);
};

// Writers shared by the checks and the reader.

// A number as a plain decimal: comma, no thousands separator, no trailing
// zeros ("28", "1,5", "0").
QString plainNumber(const Decimal& value);
Decimal readPlainNumber(const QString& text);
// Items joined by ","; an item holding a blank, a comma or a double quote is
// enclosed in double quotes (quotes inside doubled), an empty item is "".
QString commaText(const QStringList& items);
QStringList readCommaText(const QString& text);

} // namespace orv::notebook
