#pragma once
// The place a record's place list names when it names one place: the list
// is that place's id, trailing blanks aside (as the engine compares texts:
// "12 " names place 12, " 12", "012" and "12,13" name none). The account's
// places are read once for a whole list of records and matched in memory,
// never joined by the text of each record's list.
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

namespace orv {

class PlaceOfList {
public:
    // The signed-in account's places (ID, NOME_BREVE), in one statement.
    // Throws DbError.
    static PlaceOfList read();

    struct Place {
        qint64 id = 0;
        QString name;   // NOME_BREVE
    };
    // The place the list names, if it names one.
    std::optional<Place> of(const QString& list) const;

private:
    QHash<QString, Place> m_byText;
};

} // namespace orv
