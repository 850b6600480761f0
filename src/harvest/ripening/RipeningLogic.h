#pragma once
// The ripening samples of the harvest window: one measured value (sugars or
// one of three acids) per place, crop type, variety, factor and sampling
// day, the list of a year's samples and the curves of daily averages.
#include <QColor>
#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv::harvest {

// The four factors, in the order the curves are drawn.
inline const QStringList& ripeningFactors() {
    static const QStringList f{QStringLiteral("ACIDITA"), QStringLiteral("ZUCCHERI"), QStringLiteral("TARTARICO"),
                               QStringLiteral("MALICO")};
    return f;
}

// The entry controls, which are also the list's filter. Ids 0: none chosen.
struct RipeningEntry {
    QDate date;              // sampling day; its year limits list and curves
    qint64 place = 0;
    QString placeName;       // for the curves' title
    qint64 crop = 0;
    QString varietyText;     // the variety item as shown ("0012-NAME CLONE")
    QString factor;          // "" or one of ripeningFactors()
    QString value;           // as typed
    QString note;
};

class RipeningLogic {
public:
    // "g/l" for the sugars, "meq/l" for the acids.
    static QString unitOf(const QString& factor);
    // The variety id of a variety item: the number before the first "-"
    // (0 when there is none).
    static qint64 varietyIdOf(const QString& varietyText);
    // A variety item: the id in four digits, "-", the name, a blank and the
    // clone.
    static QString varietyItem(qint64 id, const QString& name, const QString& clone);

    // The year's samples with the names of place, crop type and variety,
    // narrowed by what the entry has chosen; every value bound.
    static QString listSql(const RipeningEntry& e, QVariantMap& binds);
    // The samples of one factor under the same choices (factor excepted),
    // by day.
    static QString curveSql(const RipeningEntry& e, const QString& factor, QVariantMap& binds);
    // The daily averages of the factor, each point where its figure is (one
    // past what the program computes with too); a day whose samples cannot
    // be added up is left out and named in leftOut.
    static QList<QPointF> curve(const RipeningEntry& e, const QString& factor, QStringList* leftOut = nullptr);
    // The word for the days a curve left out.
    static QString leftOutText(const QString& factor, const QStringList& days);
    static QString chartTitle(const RipeningEntry& e);

    // The missing items ("- Luogo\n" ...); empty when the entry is complete.
    static QString missingItems(const RipeningEntry& e);
    static QString missingText(const QString& items) {
        return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + items;
    }
    static QString notNumberText(const QString& typed) {
        return QStringLiteral("Il Valore \"") + typed +
               QStringLiteral("\" non è un numero valido.\r\nScrivere il valore con la virgola decimale, ad esempio 18,5");
    }
    static QString storeErrorText(const QString& error) {
        return QStringLiteral("Errore  inserimento MATURAZIONE \r\n") + error;
    }
    // Stores the entry's value for its key: a new row, or the key's row with
    // the new value (its note kept when the entry's note is empty). Missing
    // items, a value that is not a number and a failed write are told through
    // the prompter and store nothing. True when stored.
    static bool store(const RipeningEntry& e);

    // The colour of the factor column: by the factor found in the text
    // (sugars yellow, acidity dark orange, malic forest green, tartaric deep
    // sky blue), white otherwise.
    static QColor factorColour(const QString& text);
};

} // namespace orv::harvest
