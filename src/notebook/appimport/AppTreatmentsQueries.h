#pragma once
// The statements behind the app-treatments tab: the start events of planned
// treatments (900), the unloads made for them (701), the planned treatments
// with app events in a period and the app users of the account. Each row
// comes back by column name.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv::notebook::apptq {

enum class Imported { All, Only, Not };

struct Filter {
    QDate from, to;
    std::optional<qint64> company, place, user, planned;
    Imported imported = Imported::Not;
    bool includiAnnullati = false;
};

// One item of a lookup: key and text.
struct Choice {
    qint64 id = 0;
    QString text;
};

// The treatment list: screen order, or the print order (by the user's
// company and the user).
QList<QVariantMap> treatments(const Filter& f, bool printOrder);
// The unload list (no place condition): screen order, or the print order
// (by the company of the user).
QList<QVariantMap> unloads(const Filter& f, bool printOrder);
// The planned treatments with app events dated in the period, newest event first.
QList<Choice> plannedWithAppEvents(const QDate& from, const QDate& to);
// The app users the account knows: with a permission of it or with its
// treatment events.
QList<Choice> appUsers();

} // namespace orv::notebook::apptq
