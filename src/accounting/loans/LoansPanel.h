#pragma once
// The layout rules of the loans tab's entry panel: which groups, fields and
// buttons show for a kind and the values given, and the captions that go
// with them. Plain values, so that tests check them without a screen.
#include "LoanPlan.h"

namespace orv::accounting::loans {

struct PanelLayout {
    bool info = false, values = false, single = false;       // gbInfoML, gbValoriML, gbValoriUnicaRataML
    bool buttons = false;                                     // VISUALIZZA and the insert button
    bool previewButton = false;
    bool description = true, counterpart = true, direction = false;
    bool totalEditable = true, instalmentEditable = true;
    bool assets = true, rate = true;                          // equipment, farm unit; interest rate
    bool riscatto = false;
    QString riscattoCaption;
    bool totalInstalments = true, plusOne = false;
    QString insertCaption = QStringLiteral("INSERISCI");
};

// kind: the entry kind; complete: company, description, kind and counterpart
// all given; direction: a credit/debit value chosen; modifying: a stored
// plan is loaded.
inline PanelLayout panelLayout(const QString& kind, bool complete, bool direction, bool modifying) {
    PanelLayout l;
    l.insertCaption = kind == kAffitti ? QStringLiteral("AGGIORNA DA APZ")
                      : modifying      ? QStringLiteral("MODIFICA")
                                       : QStringLiteral("INSERISCI");
    const bool amountKind = kind.contains(QLatin1String("IMPORTO")) || kind == kPreAmm;
    l.direction = (kind == kImporto1Rata || kind == kImportoRate);
    l.plusOne = kind == kMutuo;
    l.totalInstalments = kind != kMutuo && kind != kAffitti;
    if (kind == kAffitti) {
        l.description = l.counterpart = l.direction = false;
        l.buttons = true;
        l.previewButton = false;
        return l;
    }
    if (complete && !kind.isEmpty()) {
        if (amountKind) {
            if (direction || kind == kPreAmm) {
                l.buttons = l.previewButton = l.info = true;
                l.single = kind == kImporto1Rata;
                l.values = !l.single;
            }
        } else {
            l.buttons = l.previewButton = l.info = l.values = true;
        }
    }
    if (kind == kMutuo) {
        l.totalEditable = true;
        l.instalmentEditable = false;
        l.riscatto = false;
    } else if (kind == kLeasing) {
        l.totalEditable = false;
        l.riscatto = true;
        l.riscattoCaption = QStringLiteral("Ultima Rata");
    } else if (kind == kImportoRate || kind == kPreAmm) {
        l.totalEditable = false;
        l.assets = l.rate = false;
        l.riscatto = kind == kPreAmm;
        l.riscattoCaption = QStringLiteral("Prima Rate se <>");
    } else if (kind == kImporto1Rata) {
        l.assets = false;
    }
    return l;
}

} // namespace orv::accounting::loans
