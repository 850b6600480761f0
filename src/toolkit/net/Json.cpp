/*
 * Looks up one top-level field of a JSON answer and gives it back as text: strings as they stand,
 * numbers and booleans converted, and an absent field, null, array or nested object as empty.
 */
#include "toolkit/net/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orv {

QString ParseJSonValue(const QString& json, const QString& field) {
    if (!json.contains(QStringLiteral("OK")))
        return {};
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonValue v = doc.object().value(field);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace orv
