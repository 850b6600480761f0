#include "StorageTemplateFetcher.h"

#include "base/SafePath.h"
#include "toolkit/net/WebStorage.h"

#include <QFileInfo>

namespace orv::reports {

namespace {
// A layout is a few tens of kilobytes; a larger stored file is not one.
constexpr qint64 kMaxFetchedLayoutBytes = 2 * 1024 * 1024;
}

bool StorageTemplateFetcher::fetch(const QString& fileName, const QString& folder) {
    const QString name = safeFileName(fileName, QString());
    if (name.isEmpty() || folder.isEmpty() || storage::serviceHost().isEmpty())
        return false;
    const QString local = safeJoin(folder, name);
    return getFileFromSTORAGE(storage::storedName(name), local, QString(), kMaxFetchedLayoutBytes) &&
           QFileInfo(local).isFile();
}

void installStorageTemplateFetcher() { installTemplateFetcher(std::make_shared<StorageTemplateFetcher>()); }

} // namespace orv::reports
