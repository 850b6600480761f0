#include "StorageTemplateFetcher.h"

#include "ReportLayout.h"
#include "base/Prompter.h"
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
    // What the web service answers is kept only when it reads as a layout:
    // a page (a login, an error) in its place is refused and said.
    bool refused = false;
    const bool fetched = getFileFromSTORAGE(storage::storedName(name), local, QString(), kMaxFetchedLayoutBytes,
                                            [&](const QByteArray& body) {
                                                try {
                                                    (void)ReportLayout::fromJson(body, name);
                                                    return true;
                                                } catch (const LayoutError&) {
                                                    refused = true;
                                                    return false;
                                                }
                                            });
    if (refused)
        Prompter::instance().message(refusedDownloadText(name, QFileInfo(local).isFile()), Prompter::Kind::Warning);
    return fetched && QFileInfo(local).isFile();
}

void installStorageTemplateFetcher() { installTemplateFetcher(std::make_shared<StorageTemplateFetcher>()); }

} // namespace orv::reports
