#pragma once
// The actions of the TERZISTI tab wired to its controls: the invoicing
// popup, the summary mail, the split picture and its visibility, and the
// grid's double click (price edit, split, details).
#include "Invoicing.h"

#include <QString>

namespace orv::contractors::billing {

class TerzistiTab;

// Connects the tab's action signals to the invoicing, mail, split, price
// edit and details logic.
void collegaAzioniTER(TerzistiTab* tab);

// The invoicing request of the tab's current state for a mode.
RichiestaFattura richiestaFattura(TerzistiTab& tab, const QString& modo);

} // namespace orv::contractors::billing
