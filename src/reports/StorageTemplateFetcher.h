#pragma once
#include "reports/ReportModule.h"

namespace orv::reports {

// Custom document layouts kept in the account's web storage: a layout is
// fetched into the layouts' folder when the server's copy is newer than the
// local one (or there is none yet).
class StorageTemplateFetcher : public TemplateFetcher {
public:
    bool fetch(const QString& fileName, const QString& folder) override;
};

// Installs the storage fetcher for the custom layouts (after sign-in, once
// the session knows its web-service host).
void installStorageTemplateFetcher();

} // namespace orv::reports
