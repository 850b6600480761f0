#pragma once
// The counts grid of the TERZISTI tab on a double click: the price edit on
// the price column, the split on "Ver" of a line valued by hectare, and
// elsewhere the details window, a read-only list of the source records
// behind the line (treatment products, items unloaded through the app,
// operators' hours or contractors' work), each line in its own colour.
#include "CountsStatement.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

namespace orv {
class InfoDialog;
}

namespace orv::contractors::billing {

// What a double click on a grid cell does, by the column's title: "€" the
// price edit, "Ver" of an operators' line valued by hectare the split, the
// row indicator and "Sel" nothing, anything else the details.
enum class DoppioClick { Nessuno, Prezzo, Dividi, Dettagli };
// colonna: the title of the column under the pointer (empty for the row
// indicator); riga: the current line, null when the counts are empty.
DoppioClick azioneDoppioClick(const QString& colonna, const ConteggioRiga* riga);

// One line of the details window.
struct RigaDettaglio {
    QString testo;
    QColor colore;
    bool grassetto = false;
};

// The colours of the details window.
namespace colori {
inline const QColor kGiallo{0xFF, 0xFF, 0x00};
inline const QColor kVerdeMare{0x1F, 0xC1, 0x96};
inline const QColor kArancio{0xFF, 0x45, 0x00};
inline const QColor kPrato{0x7C, 0xFC, 0x00};
inline const QColor kGialloVerde{0xAD, 0xFF, 0x2F};
inline const QColor kBianco{0xFF, 0xFB, 0xF0};
inline const QColor kVerde{0x00, 0xFF, 0x00};
inline const QColor kRosso{0xFF, 0x00, 0x00};
inline const QColor kCiano{0x00, 0xFF, 0xFF};
inline const QColor kOro{0xFF, 0xD7, 0x00};
inline const QColor kSfondo{0x34, 0x37, 0x3E};
} // namespace colori

// The lines of the details of a counts line: its place, for operators and
// contractors its work type, then the source records behind the line (the
// rows named by its IDS) by source; "NESSUN PRODOTTO", "NESSUN ARTICOLO",
// "NESSUN OPERATORE" or "NESSUN TERZISTA" when there are none. Throws
// DbError.
QList<RigaDettaglio> dettagliConteggio(const ConteggioRiga& riga);

// The details window: the shared text window on a dark background, the
// lines in their colours, shown modally at geometry (width 450, the grid's
// height).
void mostraDettagli(const QList<RigaDettaglio>& righe, const QRect& geometry, QWidget* owner = nullptr);
// The same window filled and placed, not yet shown.
std::unique_ptr<InfoDialog> finestraDettagli(const QList<RigaDettaglio>& righe, const QRect& geometry,
                                             QWidget* owner = nullptr);

} // namespace orv::contractors::billing
