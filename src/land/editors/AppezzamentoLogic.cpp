/*
 * Holds the rules behind the editor of one APPEZZAMENTO row: defaults, pick lists, derived
 * figures, the checks on missing items and the writing of the record. The values live in the
 * fields of TableEditorLogic and are reached through value and setValue. The crop and spacing
 * changes end in recomputeCeppi, which refuses figures it cannot read or that give too large a
 * count, and its callers then put the old values back. Some methods, such as realignPlace and
 * realignZoom, write to PODERE and LUOGO directly. The position kept by setComune is the fallback
 * for creaLuogo and creaPodere, so it must be set before them.
 */
#include "land/editors/AppezzamentoLogic.h"
#include "land/lookups/LandPickers.h"

#include "land/browser/IdBusy.h"
#include "land/editors/LandEditing.h"
#include "land/LandRules.h"
#include "land/LandSql.h"
#include "land/editors/LuogoLogic.h"
#include "land/editors/PodereLogic.h"
#include "land/browser/PodereSplit.h"

#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QColor>

namespace orv::land {

namespace {

// Text made only of spaces counts as blank too, so such a field is treated like a null one by the
// defaults and the missing-item checks.
bool blank(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }
QString text(const QVariant& v) { return blank(v) ? QString() : v.toString().trimmed(); }
// A blank link reads as 0, which is why the callers test for an id greater than 0 before they
// touch a linked row.
qint64 key(const QVariant& v) { return blank(v) ? 0 : v.toLongLong(); }

// "%text%" for LIKE with "\" as escape character.
QString containsPattern(const QString& t) {
    QString e;
    for (const QChar c : t) {
        // The escape character is escaped as well, or a typed backslash would change the meaning
        // of the character after it. For example 50%_a becomes %50\%\_a%, which finds the literal
        // text 50%_a anywhere in the name.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            e += QLatin1Char('\\');
        e += c;
    }
    return QLatin1Char('%') + e + QLatin1Char('%');
}

// The query must select the id first and the name second, since the columns are read by position.
// A query without rows gives an empty list.
QList<IdName> idNames(QSqlQuery q) {
    QList<IdName> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// applyDefaults and completePlaceholder pair this date with the year 2000 written out as a number,
// which is what annoImpianto gives for 1 January 2000. If the date changes, those two numbers must
// change with it.
const QDate kDefaultPlanting(2000, 1, 1);

} // namespace

// A planting finished from August on counts for the following year: 31 July 2023 gives 2023, 1
// August 2023 gives 2024. The date must be valid, which setFineImpianto checks before calling.
int annoImpianto(const QDate& d) { return d.month() <= 7 ? d.year() : d.year() + 1; }

// Both ends are counted, so rows 3 to 7 are 5 and rows 4 to 4 are 1. A last row before the first
// gives no value rather than zero or a negative count.
std::optional<qint64> rowCount(qint64 first, qint64 last) {
    if (last < first)
        return std::nullopt;
    return last - first + 1;
}

// Divides the surface by the area one plant takes up. The distances are in hundredths of the
// surface's length unit: 100 by 250 gives 1 x 2.5 = 2.5, so a surface of 10000 holds 4000.
qint64 calcolaNCeppi(const Decimal& superficie, const Decimal& distViti, const Decimal& distFilari) {
    const Decimal area = (distViti / Decimal(100)) * (distFilari / Decimal(100));
    // This check has to stay ahead of the division below: a missing or zero distance would make it
    // divide by zero. Such a layout gives a count of 0 instead.
    if (distViti.sign() <= 0 || distFilari.sign() <= 0 || area.isZero())
        return 0;
    return roundHalfEven(superficie / area).toInteger();
}

// Registers the columns by type, and the type decides how the rest of the class handles them: Key
// fields are read through key(), Decimal ones through dec() and setDec().
AppezzamentoLogic::AppezzamentoLogic()
    : TableEditorLogic(QStringLiteral("APPEZZAMENTO"), QStringLiteral("GEN_APPEZZAMENTO_ID")) {
    for (const char* f : {"NOME", "CODICE", "SUB", "FOGLI", "MAPPALI", "NOTE", "INDIRIZZO", "CAP", "LOCALITA",
                          "PROVINCIA", "COD_NAZIONALE_COMUNE", "LAT", "LNG", "FORMA_ALLEVAMENTO", "IRRIGAZIONE",
                          "TIPO_POSSESSO", "PERIODICITA_PAGAMENTO", "PODERE_OMOGENEO", "COLORE_APZ"})
        addField(QString::fromLatin1(f), FieldType::Text);
    for (const char* f : {"AZIENDA", "LUOGO", "PODERE", "TIPO_COLTURA", "VARIETA_COLTURA", "VARIETA_SPECIFICA",
                          "FORNITORE"})
        addField(QString::fromLatin1(f), FieldType::Key);
    for (const char* f : {"ZOOM", "N_CEPPI", "DA_FILARE", "A_FILARE", "N_FILARI", "ANNO_IMPIANTO"})
        addField(QString::fromLatin1(f), FieldType::Integer);
    for (const char* f : {"METRI_CUBI_ORA", "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI", "SUPERFICIE_CAT",
                          "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER", "SUPERFICIE_DISEGNATA", "IMPORTO_A_PAGARE",
                          "COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO", "PREZZO_VENDITA",
                          "AMMORTAMENTO_ANNO"})
        addField(QString::fromLatin1(f), FieldType::Decimal);
    for (const char* f : {"DATA_FINE_IMPIANTO", "DATA_ATTIVAZIONE", "DATA_VENDITA", "DATA_PRIMO_PAG",
                          "DATA_SCAD_CONTR_MUTUO"})
        addField(QString::fromLatin1(f), FieldType::Date);
}

// The empty first item lets the user leave the choice open; the three lists that follow start the
// same way.
QStringList AppezzamentoLogic::tipiPossesso() {
    return {QString(), QStringLiteral("PROPRIETA"), QStringLiteral("COMODATO"), QStringLiteral("AFFITTO"),
            QStringLiteral("MISTO"), QStringLiteral("MEZZADRIA"), QStringLiteral("ALTRA FORMA")};
}

QStringList AppezzamentoLogic::periodicita() {
    // The trailing space in the first named item is part of its text, so an exact comparison has
    // to include it. The first named item of formeIrrigazione has one too.
    return {QString(), QStringLiteral("MENSILE "), QStringLiteral("SEMESTRALE"), QStringLiteral("ANNUALE")};
}

QStringList AppezzamentoLogic::formeIrrigazione() {
    return {QString(),
            QStringLiteral("A GOCCIA "),
            QStringLiteral("A PIOGGIA"),
            QStringLiteral("ASPERSIONE"),
            QStringLiteral("SUB IRRIGAZIONE"),
            QStringLiteral("NESSUNA"),
            QStringLiteral("SCORRIMENTO")};
}

// The items are not sorted by their leading number, so a position in the list says nothing about
// the code.
QStringList AppezzamentoLogic::formeAllevamento() {
    return {QString(),
            QStringLiteral("205 = Spalliera - Capovolto"),
            QStringLiteral("101 = Alberello - N.D."),
            QStringLiteral("103 = Alberello - Guyot"),
            QStringLiteral("202 = Spalliera - Cordone speronato"),
            QStringLiteral("204 = Spalliera - Archetto"),
            QStringLiteral("206 = Spalliera - Cazenave"),
            QStringLiteral("208 = Spalliera - Casarsa"),
            QStringLiteral("210 = Spalliera - Miotto"),
            QStringLiteral("212 = Spalliera - G.D.C."),
            QStringLiteral("214 = Spalliera - Maggiorino"),
            QStringLiteral("216 = Spalliera - Testucchio"),
            QStringLiteral("218 = Spalliera - Alberata"),
            QStringLiteral("301 = Orizzontale - N.D."),
            QStringLiteral("303 = Orizzontale - Pergola"),
            QStringLiteral("305 = Orizzontale - Pergola Abbruzzese"),
            QStringLiteral("307 = Orizzontale - Pergola Trentina semplice"),
            QStringLiteral("309 = Orizzontale - Pergola discontinua"),
            QStringLiteral("311 = Orizzontale - Pergola mono/bilaterale inclinata Ver."),
            QStringLiteral("102 = Alberello - Cordone speronato"),
            QStringLiteral("201 = Spalliera - N.D."),
            QStringLiteral("203 = Spalliera - Guyot"),
            QStringLiteral("207 = Spalliera - Sylvoz"),
            QStringLiteral("209 = Spalliera - Cappuccina"),
            QStringLiteral("211 = Spalliera - Duplex"),
            QStringLiteral("213 = Spalliera - Cortina"),
            QStringLiteral("215 = Spalliera - Alberello Pugliese modificato o ottavi"),
            QStringLiteral("217 = Spalliera - Smart"),
            QStringLiteral("219 = Spalliera - Cordone libero"),
            QStringLiteral("302 = Orizzontale - Tendone"),
            QStringLiteral("304 = Orizzontale - Raggi o Belussi"),
            QStringLiteral("306 = Orizzontale - Pergola Veronese"),
            QStringLiteral("308 = Orizzontale - Pergola Trentina doppia"),
            QStringLiteral("310 = Orizzontale - Pergoletta Veronese")};
}

// Gives only the value of the stored figure and not whether it could be read. Where that matters,
// unreadRefusal or isRead has to be asked as well.
Decimal AppezzamentoLogic::dec(const char* column) const {
    return db::figure(value(QString::fromLatin1(column))).value();
}

// Returns the message for the first of the given columns whose figure cannot be read, or an empty
// text when all of them can. The message joins what was being worked out with the column's
// caption, for example «N. Ceppi da «Superficie Coltivata»»; a column without a caption appears
// under its own name.
QString AppezzamentoLogic::unreadRefusal(std::initializer_list<const char*> columns, const QString& what) const {
    static const QHash<QString, QString> captions{{QStringLiteral("SUPERFICIE_CAT"), QStringLiteral("Superficie Catastale")},
                                                  {QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("Superficie Coltivata")},
                                                  {QStringLiteral("DISTANZA_VITI"), QStringLiteral("Dist. Piante")},
                                                  {QStringLiteral("DISTANZA_FILARI"), QStringLiteral("Dist. Filari")},
                                                  {QStringLiteral("DISTANZA_PALI"), QStringLiteral("Dist. Pali")}};
    for (const char* c : columns) {
        const QString column = QString::fromLatin1(c);
        const db::StoredFigure f = db::figure(value(column));
        if (!f.isRead())
            return db::FigureNotRead::message(
                QStringLiteral("%1 da «%2»").arg(what, captions.value(column, column)), f);
    }
    return {};
}

// Stores the figure as text with two decimals, so whoever must be able to undo a change keeps the
// old QVariant rather than the Decimal.
void AppezzamentoLogic::setDec(const char* column, const Decimal& d) {
    setValue(QString::fromLatin1(column), d.toString(2));
}

// Works on new plots only, and the helper fills only blank fields, so values set before the call
// survive. SUB is the exception: it is overwritten each time.
void AppezzamentoLogic::applyDefaults() {
    if (!isNew())
        return;
    auto fill = [this](const char* column, const QVariant& v) {
        if (blank(value(QString::fromLatin1(column))))
            setValue(QString::fromLatin1(column), v);
    };
    fill("ZOOM", 18);
    fill("CODICE", newCode(CodeKind::Plot));
    for (const char* s : {"SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER"})
        fill(s, QStringLiteral("0"));
    fill("DATA_FINE_IMPIANTO", kDefaultPlanting);
    fill("DATA_ATTIVAZIONE", kDefaultPlanting);
    fill("ANNO_IMPIANTO", 2000);
    // Has to follow the filling of CODICE, because SUB repeats whatever code the plot ends up
    // with.
    setValue(QStringLiteral("SUB"), value(QStringLiteral("CODICE")));
    fill("COLORE_APZ", colorToName(QColor(Qt::white)));
}

bool AppezzamentoLogic::isPlaceholder() const { return key(value(QStringLiteral("AZIENDA"))) == kGenericCompany; }

// Gives the zoom stored on the plot's place. The ID condition narrows the average to that place,
// and with no place, or no zoom above zero on it, the result is 18, the same number applyDefaults
// uses.
int AppezzamentoLogic::placeZoom() const {
    const qint64 place = key(value(QStringLiteral("LUOGO")));
    if (place <= 0)
        return 18;
    const qint64 z = getValueFieldsWhere(QStringLiteral("AVG"), QStringLiteral("ZOOM"), QStringLiteral("LUOGO"),
                                         Where().eq(QStringLiteral("ID"), place))
                         .toInteger();
    return z > 0 ? int(z) : 18;
}

// Fills the gaps of a plot that belongs to the generic company and does nothing for other plots.
// Unlike applyDefaults it also works on stored records, and it takes the zoom from the place.
void AppezzamentoLogic::completePlaceholder() {
    if (!isPlaceholder())
        return;
    if (blank(value(QStringLiteral("ZOOM"))))
        setValue(QStringLiteral("ZOOM"), placeZoom());
    // The year is set together with the date, so a planting date that is already there keeps its
    // own year.
    if (blank(value(QStringLiteral("DATA_FINE_IMPIANTO")))) {
        setValue(QStringLiteral("DATA_FINE_IMPIANTO"), kDefaultPlanting);
        setValue(QStringLiteral("ANNO_IMPIANTO"), 2000);
    }
    setValue(QStringLiteral("SUB"), value(QStringLiteral("CODICE")));
}

// A new plot has no stored id that could be in use, so it is never locked. For a stored one the
// answer comes from idBusy on the plot's id.
bool AppezzamentoLogic::isLocked() const {
    if (isNew())
        return false;
    return idBusy(QStringLiteral("12345"), QStringLiteral("APPEZZAMENTI_IDS"), QString::number(plotId()), false);
}

// Lists the account's companies whose full or short name contains the search text, regardless of
// case. An empty search lists them all, and the generic company appears only on request.
QList<IdName> AppezzamentoLogic::companies(const QString& search, bool withPlaceholder) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString contractor = s.bind(QStringLiteral("TERZISTA"));
    // COALESCE keeps companies without a type in the list: in SQL a null compared with <> is
    // neither true nor false, and the row would drop out.
    s << QStringLiteral("SELECT a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = ") << acc
      << QStringLiteral(" AND COALESCE(a.TIPO_AZIENDA, '') <> ") << contractor;
    if (!withPlaceholder)
        s << QStringLiteral(" AND a.ID <> ") << s.bind(kGenericCompany);
    const QString t = search.trimmed().toUpper();
    if (!t.isEmpty()) {
        // The pattern is bound once and its placeholder used on both sides of the OR, so the two
        // names are always searched for the same text.
        const QString p = s.bind(containsPattern(t));
        s << QStringLiteral(" AND (UPPER(a.NOME) LIKE ") << p << QStringLiteral(" ESCAPE '\\' OR UPPER(a.NOME_BREVE) LIKE ")
          << p << QStringLiteral(" ESCAPE '\\')");
    }
    s << QStringLiteral(" ORDER BY a.NOME_BREVE, a.ID");
    return idNames(s.run());
}

// A place is tied to a company only through the farms on it, so the filter goes through PODERE. A
// place where the company has no farm is not listed; a company of 0 lists the places of the whole
// account.
QList<IdName> AppezzamentoLogic::placesOf(qint64 company) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    s << QStringLiteral("SELECT l.ID, COALESCE(l.NOME_BREVE, l.NOME) FROM LUOGO l WHERE l.ACCOUNT = ") << acc;
    if (company > 0) {
        const QString acc2 = s.bind(accountUtente());
        s << QStringLiteral(" AND l.ID IN (SELECT po.LUOGO FROM PODERE po WHERE po.ACCOUNT = ") << acc2
          << QStringLiteral(" AND po.AZIENDA = ") << s.bind(company) << QStringLiteral(")");
    }
    // Sorts by the second selected column, the name as shown, so a place without a short name is
    // sorted by its full name.
    s << QStringLiteral(" ORDER BY 2, l.ID");
    return idNames(s.run());
}

// Each filter applies only when its id is above 0. With both at 0 the list holds all farms of the
// account.
QList<IdName> AppezzamentoLogic::farmsOf(qint64 company, qint64 place) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    s << QStringLiteral("SELECT p.ID, p.NOME FROM PODERE p WHERE p.ACCOUNT = ") << acc;
    if (company > 0)
        s << QStringLiteral(" AND p.AZIENDA = ") << s.bind(company);
    if (place > 0)
        s << QStringLiteral(" AND p.LUOGO = ") << s.bind(place);
    s << QStringLiteral(" ORDER BY p.NOME, p.ID");
    return idNames(s.run());
}

// Updates the farm's own row directly rather than a field of the plot. Without a farm or a company
// nothing is written.
void AppezzamentoLogic::moveFarmToCompany(qint64 company) {
    const qint64 farm = key(value(QStringLiteral("PODERE")));
    if (farm > 0 && company > 0)
        updateKeyed(QStringLiteral("PODERE"), {{QStringLiteral("AZIENDA"), company}}, farm);
}

bool AppezzamentoLogic::farmIsHomogeneous(qint64 farm) {
    if (farm <= 0)
        return false;
    return getFieldsWhere(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("PODERE"),
                          Where().eq(QStringLiteral("ID"), farm)) == QLatin1String("TRUE");
}

bool AppezzamentoLogic::setComune(const QString& nome) {
    // A name the list does not hold leaves the municipality, its codes and
    // the place's position as they were.
    std::optional<MunicipalityRow> m;
    if (!putMunicipality(*this, nome, &m))
        return false;
    // Cleared before the new values are read, so the position of an earlier municipality cannot
    // reach a place or farm created later.
    m_latComune = m_lngComune = QVariant();
    if (nome.trimmed().isEmpty()) {
        setValue(QStringLiteral("LAT"), QVariant());
        setValue(QStringLiteral("LNG"), QVariant());
        return true;
    }
    m_latComune = coordinateText(m ? m->lat : QVariant(), 6);
    m_lngComune = coordinateText(m ? m->lng : QVariant(), 6);
    // Only a plot with a place gets its position set here. Without one LAT and LNG stay as they
    // are, and the municipality's position waits in the two members for creaLuogo or creaPodere.
    const qint64 place = key(value(QStringLiteral("LUOGO")));
    if (place > 0) {
        SqlText s;
        const QString acc = s.bind(accountUtente());
        s << QStringLiteral("SELECT l.LAT, l.LNG FROM LUOGO l WHERE l.ACCOUNT = ") << acc
          << QStringLiteral(" AND l.ID = ") << s.bind(place);
        QSqlQuery q = s.run();
        // The place's own position counts only when both coordinates are there; with just one,
        // both are taken from the municipality, so the two sources are never mixed.
        const bool has = q.next() && !blank(q.value(0)) && !blank(q.value(1));
        setValue(QStringLiteral("LAT"), has ? coordinateText(q.value(0)) : m_latComune);
        setValue(QStringLiteral("LNG"), has ? coordinateText(q.value(1)) : m_lngComune);
    }
    return true;
}

// Carries a changed municipality over to the plot's place and to the farms on it. Nothing is
// written when the name is the same, the plot is not stored yet, or there is no place or no
// municipality.
void AppezzamentoLogic::realignPlace(const QString& oldComune) {
    const qint64 place = key(value(QStringLiteral("LUOGO")));
    const QString comune = text(value(QStringLiteral("LOCALITA")));
    if (comune == oldComune.trimmed() || !isStored() || place <= 0 || comune.isEmpty())
        return;
    Assignments set{{QStringLiteral("LAT"), value(QStringLiteral("LAT"))},
                    {QStringLiteral("LNG"), value(QStringLiteral("LNG"))}};
    // A blank zoom is left out of the update, so it cannot erase the one the farms and the place
    // already have.
    if (!blank(value(QStringLiteral("ZOOM"))))
        set.append({QStringLiteral("ZOOM"), value(QStringLiteral("ZOOM"))});
    for (const char* c : {"INDIRIZZO", "LOCALITA", "CAP", "COD_NAZIONALE_COMUNE", "PROVINCIA"})
        set.append({QString::fromLatin1(c), value(QString::fromLatin1(c))});
    // The condition is the place and not the plot's farm, so every farm on that place receives the
    // new address and position.
    updateWhere(QStringLiteral("PODERE"), set, Where().eq(QStringLiteral("LUOGO"), place));
    updateWhere(QStringLiteral("LUOGO"), set, Where().eq(QStringLiteral("ID"), place));
}

namespace {
// The parts of a crop type the rules need. With found false the texts are empty and the distances
// null, the result for an id of 0 or one the account does not have.
struct CropRow {
    bool found = false;
    QString haSesto, catVitNo;
    QVariant distPiante, distFilari, dist1;
};
CropRow cropRow(qint64 crop) {
    CropRow r;
    if (crop <= 0)
        return r;
    SqlText s;
    const QString acc = s.bind(accountUtente());
    s << QStringLiteral("SELECT t.HA_SESTO_IMP, t.SUPERFICIE_CAT_VIT_NO, t.DISTANZA_PIANTE, t.DISTANZA_FILARI, "
                        "t.DISTANZA1 FROM TIPO_COLTURA t WHERE t.ACCOUNT = ")
      << acc << QStringLiteral(" AND t.ID = ") << s.bind(crop);
    QSqlQuery q = s.run();
    if (q.next()) {
        r.found = true;
        r.haSesto = text(q.value(0));
        r.catVitNo = text(q.value(1));
        r.distPiante = q.value(2);
        r.distFilari = q.value(3);
        r.dist1 = q.value(4);
    }
    return r;
}
} // namespace

bool AppezzamentoLogic::cropHasLayout() const {
    const CropRow r = cropRow(key(value(QStringLiteral("TIPO_COLTURA"))));
    // Only the exact text FALSE switches the layout off; a crop type with an empty flag still has
    // one. A crop type that is not found has none.
    return r.found && r.haSesto != QLatin1String("FALSE");
}

// Takes the spacing of the new crop type, or clears the layout fields when the type has none, and
// then works the count out again.
void AppezzamentoLogic::setCropType(qint64 crop) {
    // What the choice changes, kept: a count past what N_CEPPI holds puts
    // the crop type and its layout back.
    QVariantMap before;
    for (const char* c : {"TIPO_COLTURA", "VARIETA_COLTURA", "VARIETA_SPECIFICA", "FORMA_ALLEVAMENTO", "IRRIGAZIONE",
                          "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI"})
        before.insert(QString::fromLatin1(c), value(QString::fromLatin1(c)));
    // Varieties belong to a crop type, so they are dropped when the type really changes. Choosing
    // the same type again keeps them but still reloads the distances.
    if (crop != key(value(QStringLiteral("TIPO_COLTURA")))) {
        setValue(QStringLiteral("VARIETA_COLTURA"), QVariant());
        setValue(QStringLiteral("VARIETA_SPECIFICA"), QVariant());
    }
    setValue(QStringLiteral("TIPO_COLTURA"), crop > 0 ? QVariant(crop) : QVariant());
    const CropRow r = cropRow(crop);
    if (r.haSesto != QLatin1String("FALSE")) {
        setValue(QStringLiteral("DISTANZA_VITI"), r.distPiante);
        setValue(QStringLiteral("DISTANZA_FILARI"), r.distFilari);
        setValue(QStringLiteral("DISTANZA_PALI"), r.dist1);
    } else {
        for (const char* c : {"FORMA_ALLEVAMENTO", "IRRIGAZIONE", "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI"})
            setValue(QString::fromLatin1(c), QVariant());
    }
    // N_CEPPI needs no copy among the kept values, because recomputeCeppi writes it only after its
    // checks have passed.
    if (!recomputeCeppi(QStringLiteral("Tipo Coltura")))
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            setValue(it.key(), it.value());
}

// Builds items that start with the id, padded to four digits, followed by the variety and, if
// there is one, the clone. Id 7 with variety Merlot and clone R3 gives 0007-Merlot R3; an id above
// 9999 simply takes more digits. A crop of 0 lists the varieties of all crop types.
QStringList AppezzamentoLogic::varietyItems(qint64 crop) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    s << QStringLiteral("SELECT v.ID, v.NOME_VARIETA, v.NOME_CLONE FROM VARIETA_COLTURA v WHERE v.ACCOUNT = ") << acc;
    if (crop > 0)
        s << QStringLiteral(" AND v.TIPO_COLTURA = ") << s.bind(crop);
    s << QStringLiteral(" ORDER BY v.NOME_VARIETA, v.ID");
    QSqlQuery q = s.run();
    QStringList out;
    while (q.next()) {
        QString item = QStringLiteral("%1-%2").arg(q.value(0).toLongLong(), 4, 10, QLatin1Char('0')).arg(q.value(1).toString());
        if (!blank(q.value(2)))
            item += QLatin1Char(' ') + q.value(2).toString();
        out << item;
    }
    return out;
}

// Fills the cultivated surface from the cadastral one only while the former is zero, so a figure
// already entered is kept. It does not touch the count; copyRefusal can tell beforehand whether
// the copied surface would give too large a one.
void AppezzamentoLogic::copyCatastaleToColtivata() {
    if (dec("SUPERFICIE_VITATA").isZero() && !dec("SUPERFICIE_CAT").isZero())
        setValue(QStringLiteral("SUPERFICIE_VITATA"), value(QStringLiteral("SUPERFICIE_CAT")));
}

namespace {
ColumnRef plotColumn(const char* column) {
    return {DbRole::Main, QStringLiteral("APPEZZAMENTO"), QString::fromLatin1(column)};
}
} // namespace

// Shows the reason and returns false when the count cannot be worked out or does not fit its
// column; N_CEPPI is then unchanged. The fields changed before the call are not undone here, so
// that is left to the caller. The caption names the input the user was changing.
bool AppezzamentoLogic::recomputeCeppi(const QString& caption) {
    // The vines are never worked out from a figure the program cannot read.
    if (const QString no = unreadRefusal({"SUPERFICIE_VITATA"}, QStringLiteral("N. Ceppi")); !no.isEmpty()) {
        showMessage(no);
        return false;
    }
    if (const QString no = ceppiRefusal(caption, dec("SUPERFICIE_VITATA")); !no.isEmpty()) {
        showMessage(no);
        return false;
    }
    setValue(QStringLiteral("N_CEPPI"), calcolaNCeppi(dec("SUPERFICIE_VITATA"), dec("DISTANZA_VITI"), dec("DISTANZA_FILARI")));
    return true;
}

// Takes the surface as a parameter so that it can be tested before it is in the record. An empty
// text means the count can be stored.
QString AppezzamentoLogic::ceppiRefusal(const QString& caption, const Decimal& surface) const {
    if (const QString no = unreadRefusal({"DISTANZA_VITI", "DISTANZA_FILARI"}, caption); !no.isEmpty())
        return no;
    const qint64 n = calcolaNCeppi(surface, dec("DISTANZA_VITI"), dec("DISTANZA_FILARI"));
    return computedBeyond(caption, QStringLiteral("il numero dei ceppi"), Decimal(n), plotColumn("N_CEPPI"), false);
}

QString AppezzamentoLogic::copyRefusal(const Decimal& cadastral) const {
    // The same condition as in copyCatastaleToColtivata, turned round: where no copy would take
    // place there is nothing to refuse.
    if (!dec("SUPERFICIE_VITATA").isZero() || cadastral.isZero())
        return {};
    return ceppiRefusal(QStringLiteral("Catastale"), cadastral);
}

namespace {
// Moves by 5 in the direction of the sign, which is expected to be 1 or -1, and stops at zero: 3
// stepped down gives 0, not -2.
Decimal stepped(const Decimal& v, int sign) {
    const Decimal r = v + Decimal(5 * sign);
    return r.sign() < 0 ? Decimal() : r;
}
} // namespace

// A spin whose distance makes a count past what N_CEPPI holds puts the
// distances back, told naming the distance.
void AppezzamentoLogic::spinDistViti(int sign) {
    if (const QString no = unreadRefusal({"DISTANZA_VITI"}, QStringLiteral("Dist. Piante")); !no.isEmpty()) {
        showMessage(no);
        return;
    }
    // Kept as stored, so that putting them back restores a null or the original decimals exactly.
    const QVariant viti = value(QStringLiteral("DISTANZA_VITI")), pali = value(QStringLiteral("DISTANZA_PALI"));
    const Decimal v = stepped(dec("DISTANZA_VITI"), sign);
    setDec("DISTANZA_VITI", v);
    // The posts follow the plants at four times their distance: stepping 100 up gives 105 and sets
    // DISTANZA_PALI to 420, replacing a value entered by hand.
    setDec("DISTANZA_PALI", v * Decimal(4));
    if (!recomputeCeppi(QStringLiteral("Dist. Piante"))) {
        setValue(QStringLiteral("DISTANZA_VITI"), viti);
        setValue(QStringLiteral("DISTANZA_PALI"), pali);
    }
}

void AppezzamentoLogic::spinDistFilari(int sign) {
    if (const QString no = unreadRefusal({"DISTANZA_FILARI"}, QStringLiteral("Dist. Filari")); !no.isEmpty()) {
        showMessage(no);
        return;
    }
    const QVariant filari = value(QStringLiteral("DISTANZA_FILARI"));
    setDec("DISTANZA_FILARI", stepped(dec("DISTANZA_FILARI"), sign));
    if (!recomputeCeppi(QStringLiteral("Dist. Filari")))
        setValue(QStringLiteral("DISTANZA_FILARI"), filari);
}

// The count does not depend on this distance, so it is neither worked out again nor anything put
// back.
void AppezzamentoLogic::spinDistPali(int sign) {
    if (const QString no = unreadRefusal({"DISTANZA_PALI"}, QStringLiteral("Dist. Pali")); !no.isEmpty()) {
        showMessage(no);
        return;
    }
    setDec("DISTANZA_PALI", stepped(dec("DISTANZA_PALI"), sign));
}

// Steps the count by hand, apart from the surface and the distances; the next recomputeCeppi that
// succeeds replaces it. A blank count starts from 0, and a step below zero is stored as 0.
void AppezzamentoLogic::spinCeppi(int sign) {
    const qint64 n = key(value(QStringLiteral("N_CEPPI"))) + 5 * sign;
    if (const QString no = figureBeyondColumn(QStringLiteral("N. Ceppi"), Decimal(n), plotColumn("N_CEPPI"));
        !no.isEmpty()) {
        showMessage(no);
        return;
    }
    setValue(QStringLiteral("N_CEPPI"), n < 0 ? 0 : n);
}

// Steps up while the zoom is below 20 and down while it is above 15; a blank zoom counts as 18. At
// the limit it returns false and changes nothing. A step that succeeds is passed on to the farm
// and the place at once.
bool AppezzamentoLogic::spinZoom(int sign) {
    const QString z = text(value(QStringLiteral("ZOOM")));
    const int zoom = z.isEmpty() ? 18 : z.toInt();
    if ((sign > 0 && zoom >= 20) || (sign < 0 && zoom <= 15))
        return false;
    setValue(QStringLiteral("ZOOM"), zoom + sign);
    realignZoom();
    return true;
}

// Gives the plot's zoom to its farm and its place by updating their rows directly. A blank zoom is
// first filled from the place, so that no blank is written over theirs.
void AppezzamentoLogic::realignZoom() {
    if (blank(value(QStringLiteral("ZOOM"))))
        setValue(QStringLiteral("ZOOM"), placeZoom());
    const QVariant zoom = value(QStringLiteral("ZOOM"));
    const qint64 farm = key(value(QStringLiteral("PODERE")));
    const qint64 place = key(value(QStringLiteral("LUOGO")));
    if (farm > 0)
        updateWhere(QStringLiteral("PODERE"), {{QStringLiteral("ZOOM"), zoom}}, Where().eq(QStringLiteral("ID"), farm));
    if (place > 0)
        updateWhere(QStringLiteral("LUOGO"), {{QStringLiteral("ZOOM"), zoom}}, Where().eq(QStringLiteral("ID"), place));
}

// Stores the row range and derives the number of rows from it. With either end blank the total is
// cleared and the range still accepted.
bool AppezzamentoLogic::setRows(const QVariant& first, const QVariant& last) {
    setValue(QStringLiteral("DA_FILARE"), blank(first) ? QVariant() : QVariant(first.toInt()));
    setValue(QStringLiteral("A_FILARE"), blank(last) ? QVariant() : QVariant(last.toInt()));
    if (blank(first) || blank(last)) {
        setValue(QStringLiteral("N_FILARI"), QVariant());
        return true;
    }
    const std::optional<qint64> n = rowCount(first.toLongLong(), last.toLongLong());
    const QString beyond =
        n ? figureBeyondColumn(QStringLiteral("Tot. Filari"), Decimal(*n), plotColumn("N_FILARI")) : QString();
    // One branch serves two refusals: without n the last row lies before the first, otherwise the
    // total does not fit its column. The first row stays, and only the last row and the total are
    // cleared, so the user can enter the end again.
    if (!n || !beyond.isEmpty()) {
        showMessage(n ? beyond : invalidRowsText());
        setValue(QStringLiteral("A_FILARE"), QVariant());
        setValue(QStringLiteral("N_FILARI"), QVariant());
        return false;
    }
    setValue(QStringLiteral("N_FILARI"), *n);
    return true;
}

// A valid date also overwrites the activation date and the planting year. Clearing the date leaves
// those two as they are.
void AppezzamentoLogic::setFineImpianto(const QDate& d) {
    setValue(QStringLiteral("DATA_FINE_IMPIANTO"), d.isValid() ? QVariant(d) : QVariant());
    if (!d.isValid())
        return;
    setValue(QStringLiteral("DATA_ATTIVAZIONE"), d);
    setValue(QStringLiteral("ANNO_IMPIANTO"), annoImpianto(d));
}

void AppezzamentoLogic::pickContractEnd(const QDate& d) {
    setValue(QStringLiteral("DATA_SCAD_CONTR_MUTUO"), d.isValid() ? QVariant(d) : QVariant());
    // Records that the date was picked here. writeRecord updates the alert only with this flag
    // set, so a date merely loaded with the record raises none.
    m_alertPending = d.isValid();
}

// Returns the captions of the items still missing, in the order of the checks; an empty list means
// nothing more is needed.
QStringList AppezzamentoLogic::furtherMissingItems() const {
    QStringList m;
    auto need = [&m, this](const char* column, const char* label) {
        if (blank(value(QString::fromLatin1(column))))
            m << QString::fromUtf8(label);
    };
    need("CODICE", "Codice");
    need("NOME", "Descrizione");
    need("AZIENDA", "Azienda");
    need("LOCALITA", "Comune");
    need("TIPO_COLTURA", "Tipo Coltura");
    need("VARIETA_COLTURA", "Varietà Coltura");
    need("VARIETA_SPECIFICA", "Varietà Coltura Specifica");
    // A figure that cannot be read is not reported as missing, since the field does hold
    // something.
    if (dec("SUPERFICIE_CAT").isZero() && db::figure(value(QStringLiteral("SUPERFICIE_CAT"))).isRead())
        m << QStringLiteral("Superficie Catastale");
    // The planting date is asked for only once there is a cultivated surface. The test looks at
    // the year, which setFineImpianto derives from that date.
    if (dec("SUPERFICIE_VITATA").sign() > 0 && blank(value(QStringLiteral("ANNO_IMPIANTO"))))
        m << QStringLiteral("Fine Impianto");
    const CropRow crop = cropRow(key(value(QStringLiteral("TIPO_COLTURA"))));
    if (crop.found && crop.catVitNo == QLatin1String("COLTIVATA") && blank(value(QStringLiteral("SUPERFICIE_VITATA"))))
        m << QStringLiteral("Superficie Coltivata");
    return m;
}

// Passes the coordinates through coordinateText on loading, the same function setComune uses for
// the ones it sets. A record that is not found is returned as it is.
std::optional<QVariantMap> AppezzamentoLogic::readRecord(const QVariant& id) {
    std::optional<QVariantMap> r = TableEditorLogic::readRecord(id);
    if (r)
        for (const char* c : {"LAT", "LNG"})
            (*r)[QString::fromLatin1(c)] = coordinateText(r->value(QString::fromLatin1(c)));
    return r;
}

QVariant AppezzamentoLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    // storeListItems works on a copy, so the values the caller passed in stay as they were.
    QVariantMap stored = values;
    storeListItems(stored);
    // The row is written before the alert because the alert needs its id, which a new plot gets
    // only here.
    const QVariant saved = TableEditorLogic::writeRecord(stored, id);
    const QDate end = values.value(QStringLiteral("DATA_SCAD_CONTR_MUTUO")).toDate();
    // The alert is attempted only for a picked and valid end date. If it fails the exception
    // leaves this method, so the caller does not take the save as done.
    if (m_alertPending && end.isValid() &&
        !InserisciAggiornaAlert(values.value(QStringLiteral("NOME")).toString(), QStringLiteral("APPEZZAMENTO"),
                                QString(), end, saved.toLongLong(), 0, kPlotContractAlert,
                                values.value(QStringLiteral("AZIENDA")), Decimal(), QString(), QString()))
        throw DbError(QStringLiteral("Errore inserimento / modifica Alert"));
    return saved;
}

// Names the links createMissing would fill, using the same blank tests.
QStringList AppezzamentoLogic::missingLinks() const {
    QStringList out;
    if (blank(value(QStringLiteral("LUOGO"))))
        out << QStringLiteral("- Luogo");
    if (blank(value(QStringLiteral("PODERE"))))
        out << QStringLiteral("- Podere");
    return out;
}

namespace {
// A DbError carries its own text; for other exceptions the bytes of what() are read as UTF-8.
QString errorTextAppezzamentoLogic(const std::exception& e) {
    if (auto* d = dynamic_cast<const DbError*>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}
} // namespace

// Creates a place from the plot's data, links the plot to it and returns the new code. An error is
// shown and gives an empty text, which createMissing takes as failure. The values are set after
// applyDefaults so that the plot's data win over the defaults.
QString AppezzamentoLogic::creaLuogo() {
    try {
        LuogoLogic l;
        l.load();
        l.applyDefaults();
        const QString nome = text(value(QStringLiteral("NOME")));
        l.setValue(QStringLiteral("NOME"), nome);
        // The short name is the first eight characters: Vigna Alta becomes Vigna Al.
        l.setValue(QStringLiteral("NOME_BREVE"), nome.left(8));
        const bool has = !blank(value(QStringLiteral("LAT"))) && !blank(value(QStringLiteral("LNG")));
        l.setValue(QStringLiteral("LAT"), has ? value(QStringLiteral("LAT")) : m_latComune);
        l.setValue(QStringLiteral("LNG"), has ? value(QStringLiteral("LNG")) : m_lngComune);
        // The plot takes over the position used for the place, so both agree when it came from the
        // municipality. This happens before the save, so a failed save leaves the plot changed;
        // createMissing then restores it.
        setValue(QStringLiteral("LAT"), l.value(QStringLiteral("LAT")));
        setValue(QStringLiteral("LNG"), l.value(QStringLiteral("LNG")));
        for (const char* c : {"ZOOM", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "COD_NAZIONALE_COMUNE"})
            l.setValue(QString::fromLatin1(c), value(QString::fromLatin1(c)));
        const QVariant newId = l.save();
        setValue(QStringLiteral("LUOGO"), newId);
        return l.value(QStringLiteral("CODICE")).toString();
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Errore inserimento LUOGO \r\n") + errorTextAppezzamentoLogic(e));
        return {};
    }
}

// Same course as creaLuogo, but the farm also takes the plot's company and its possession and cost
// terms. The plot must have its place by now, as LUOGO is copied from it.
QString AppezzamentoLogic::creaPodere() {
    try {
        PodereLogic p;
        p.load();
        p.applyDefaults();
        p.setValue(QStringLiteral("AZIENDA"), value(QStringLiteral("AZIENDA")));
        p.setValue(QStringLiteral("LUOGO"), value(QStringLiteral("LUOGO")));
        p.setValue(QStringLiteral("NOME"), value(QStringLiteral("NOME")));
        p.setValue(QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("FALSE"));
        const bool has = !blank(value(QStringLiteral("LAT"))) && !blank(value(QStringLiteral("LNG")));
        p.setValue(QStringLiteral("LAT"), has ? value(QStringLiteral("LAT")) : m_latComune);
        p.setValue(QStringLiteral("LNG"), has ? value(QStringLiteral("LNG")) : m_lngComune);
        for (const char* c : {"ZOOM", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "TIPO_POSSESSO", "IMPORTO_A_PAGARE",
                              "FORNITORE", "DATA_PRIMO_PAG", "PERIODICITA_PAGAMENTO", "DATA_SCAD_CONTR_MUTUO",
                              "COSTO_ACQUISTO", "ONERI_ACCESSORI_ACQ", "COSTO_IMPIANTO", "AMMORTAMENTO_ANNO",
                              "COD_NAZIONALE_COMUNE"})
            p.setValue(QString::fromLatin1(c), value(QString::fromLatin1(c)));
        const QVariant newId = p.save();
        setValue(QStringLiteral("PODERE"), newId);
        return p.value(QStringLiteral("CODICE")).toString();
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Errore inserimento PODERE \r\n") + errorTextAppezzamentoLogic(e));
        return {};
    }
}

// LAT and LNG belong to the snapshot because creaLuogo may change them along with the link.
QVariantMap AppezzamentoLogic::links() const {
    QVariantMap m;
    for (const char* c : {"LUOGO", "PODERE", "LAT", "LNG"})
        m.insert(QString::fromLatin1(c), value(QString::fromLatin1(c)));
    return m;
}

void AppezzamentoLogic::restoreLinks(const QVariantMap& links) {
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        setValue(it.key(), it.value());
}

// Creates whichever of place and farm is missing, both or neither. The place comes first because
// the farm copies its id.
bool AppezzamentoLogic::createMissing(UnitOfWork& unit) {
    const QVariantMap before = links();
    UnitOfWork::Savepoint sp(unit);
    bool ok = true;
    if (blank(value(QStringLiteral("LUOGO"))))
        ok = !creaLuogo().isEmpty();
    if (ok && blank(value(QStringLiteral("PODERE"))))
        ok = !creaPodere().isEmpty();
    if (!ok) {
        // Undoing the savepoint takes back the database rows, while the fields in memory need
        // restoring separately. If the place was created and the farm then failed, the plot would
        // otherwise keep the id of a place that no longer exists.
        sp.undo();
        restoreLinks(before);
    }
    return ok;
}

// Loads the map pictures of the plot, its farm and its place in turn. The plot needs its stored id
// and both links by then, since the ids are passed on as they are.
void AppezzamentoLogic::downloadPictures(const MapView::Progress& progress) {
    auto say = [&progress](const QString& t) {
        // The progress callback may be empty, and calling an empty std::function would throw.
        if (progress)
            progress(t);
    };
    // Comes first so that the farm and the place already have the plot's zoom when their pictures
    // are loaded.
    realignZoom();
    // Must stay alive across the three downloads, because unreachable() is asked at the end to
    // decide whether the completion message is shown.
    MapDownloadSeries series;
    const QString company = QString::number(key(value(QStringLiteral("AZIENDA"))));
    say(QStringLiteral("CARICO IMG APPEZZAMENTO.."));
    loadImgDaMaps(QStringLiteral("APPEZZAMENTO"), company, QString::number(plotId()), false);
    say(QStringLiteral("CARICO IMG PODERE.."));
    loadImgDaMaps(QStringLiteral("PODERE"), company, QString::number(key(value(QStringLiteral("PODERE")))), false);
    say(QStringLiteral("CARICO IMG LUOGO.."));
    // A place is not stored under a company, so 0 is passed where the other two calls give the
    // plot's company.
    loadImgDaMaps(QStringLiteral("LUOGO"), QStringLiteral("0"), QString::number(key(value(QStringLiteral("LUOGO")))),
                  false);
    say(QStringLiteral("CARICO IMG COMPLETATO"));
    if (!series.unreachable())
        showMessage(QStringLiteral("Aggiornamento Completato"));
}

// For a new plot the question is about dropping the plot itself, for an existing one only about
// dropping the changes.
QString AppezzamentoLogic::cancelQuestion(bool isNewPlot) {
    return QStringLiteral("VUOI ANNULLARE ") +
           (isNewPlot ? QStringLiteral(" L' APPEZZAMENTO ") : QStringLiteral(" LE MODIFICHE ALL' APPEZZAMENTO ")) +
           QStringLiteral("?");
}

} // namespace orv::land
