/*
 * Runs the accounting area's delete opener inside a unit of work and turns its line count, or any
 * standard exception, into a message and a yes or no.
 */
#include "toolkit/records/DeleteDocument.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "base/Prompter.h"
#include "data/Db.h"

#include <exception>

namespace orv {

bool deleteAccountingDocument(const QString& nDocInterno) {
    int lines = 0;
    try {
        runInUnit([&] {
            lines = AreaRegistry::current()
                        .call(QString::fromLatin1(openers::kDeleteDocument), {{QStringLiteral("nDocInterno"), nDocInterno}})
                        .toInt();
        });
    } catch (const std::exception& e) {
        // Only DbError offers text(); other exceptions give their what() read as UTF-8.
        const auto* db = dynamic_cast<const DbError*>(&e);
        Prompter::instance().message(QStringLiteral("Errore ") + (db ? db->text() : QString::fromUtf8(e.what())),
                                     Prompter::Kind::Error);
        return false;
    }
    // A count of zero means the call ended without an error but removed nothing.
    if (lines == 0) {
        Prompter::instance().message(QStringLiteral("Nessun documento eliminato: il documento non esiste più."),
                                     Prompter::Kind::Warning);
        return false;
    }
    return true;
}

} // namespace orv
