#include "NotebookArea.h"

namespace orv::notebook {

void registerNotebookArea(AreaRegistry& areas) {
    Q_UNUSED(areas);
}

} // namespace orv::notebook
