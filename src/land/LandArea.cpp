#include "LandArea.h"

#include "DocumentiSel.h"
#include "LandBrowser.h"

namespace orv::land {

FormFactory landBrowserForm() { return formClass<TfrmMainMenuTerreni>(); }

FormFactory documentiSelForm() { return formClass<TfrmDocumentiSel>(); }

} // namespace orv::land
