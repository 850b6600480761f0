/*
 * Ties a modal crop form to a query that its tab shares through the data module. The caller first
 * works out which record to edit, then runs the form, and the query is read again behind it. When
 * that query is unknown or closed, both steps pass over it quietly.
 */
#include "land/crops/CropOpeners.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"

#include <QDialog>

namespace orv::land {

namespace {
NamedQuery* openQuery(const QString& name) {
    DBData& d = DBData::instance();
    if (!d.hasQuery(name))
        return nullptr;
    NamedQuery& q = d.query(name);
    return q.isOpen() ? &q : nullptr;
}
} // namespace

qint64 cropRecord(const OpenRequest& request, const QString& queryName, const QString& field) {
    if (request.record > 0 || request.mode == OpenMode::Insert)
        return request.mode == OpenMode::Insert ? 0 : request.record;
    NamedQuery* q = openQuery(queryName);
    if (!q || q->eof())
        return 0;
    return q->field(field).toLongLong();
}

int execOnCropQuery(QDialog& form, const OpenRequest& request, const QString& queryName,
                    const std::function<QVariant()>& record, bool always) {
    if (request.args.contains(QStringLiteral("left")) || request.args.contains(QStringLiteral("top")))
        form.move(request.args.value(QStringLiteral("left")).toInt(), request.args.value(QStringLiteral("top")).toInt());
    const int result = form.exec();
    if (result != QDialog::Accepted && !always)
        return result;
    if (NamedQuery* q = openQuery(queryName)) {
        // The record function runs after the form has closed, so it can return an id given during
        // saving. An empty function or a null id skips the locate.
        q->reopen();
        const QVariant id = record ? record() : QVariant();
        if (id.isValid() && !id.isNull())
            q->locate(QStringLiteral("ID"), id);
    }
    return result;
}

} // namespace orv::land
