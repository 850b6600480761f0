#pragma once
#include "data/DBData.h"
#include "toolkit/sql/ListHelpers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>

// Statement text of the land routines: tables and columns are constants of
// this library, every value is a bound parameter.
namespace orv::land {

// An id list as the pickers and callers pass it: "12", "12,15, 7". Only
// digits, commas and blanks are accepted; anything else throws DbError
// before a statement is built. Empty elements are dropped.
QList<qint64> parseIds(const QString& ids);
// The same for a value that may be null (no filter) or a number.
QList<qint64> parseIds(const QVariant& ids);
QString joinIds(const QList<qint64>& ids);
// A stored comma list's ids as the engine reads them (the toolkit's).
using orv::engineListIds;

class SqlText {
public:
    explicit SqlText(QString head = {}) : m_text(std::move(head)) {}

    SqlText& operator<<(const QString& constant) {
        m_text += constant;
        return *this;
    }
    // A placeholder bound to value.
    QString bind(const QVariant& value);
    // "column IN (...)" over the ids; a long list is matched as one bound
    // text by whole elements. An empty list matches nothing.
    QString inIds(const QString& column, const QList<qint64>& ids);

    const QString& text() const { return m_text; }
    const QVariantMap& binds() const { return m_binds; }

    QSqlQuery run(DbRole role = DbRole::Main) const;

private:
    QString m_text;
    QVariantMap m_binds;
    int m_n = 0;
};

} // namespace orv::land
