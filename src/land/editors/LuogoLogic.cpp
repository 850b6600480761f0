/*
 * Holds the record of one place and carries its values to the farms and plots that name it.
 * Setters change the editor's record first; for a stored place, position and zoom are then written
 * straight to the PODERE and APPEZZAMENTO rows with its id. The three carried texts are taken when
 * the record is read and renewed after each carry, and they tell whether a new carry is due. Typed
 * and pasted coordinates go through the parsers at the top before they reach the record. The
 * picture downloads start with a carry, and the lists for the form are empty for a new place.
 */
#include "land/editors/LuogoLogic.h"
#include "land/lookups/LandPickers.h"

#include "land/editors/LandEditing.h"
#include "land/LandRules.h"
#include "land/LandSql.h"

#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orv::land {

namespace {

// Null and blank text both become the empty string, so the comparisons below treat them as the
// same value.
QString textLuogoLogic(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A coordinate keeps seven decimals, as its column does.
QString machineForm(QString t) {
    // The extra digits are cut, not rounded: "45.123456789" has nine decimals, so it is truncated
    // to 2 + 8 = 10 characters, "45.1234567".
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0 && t.size() - dot - 1 > 7)
        t.truncate(dot + 8);
    return t;
}

// A municipality's coordinate as the reference list gives it, at six
// decimals (a tenth of a metre): its stored form may carry a binary residue.
QVariant coordinate(const QVariant& v) { return coordinateText(v, 6); }

// The common check behind pasted and typed coordinates. It expects a decimal point; a caller that
// accepts a comma must replace it first.
std::optional<QString> number(const QString& raw, int limit, bool needPoint) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,3}(\\.[0-9]+)?$"));
    const QString t = raw.trimmed();
    if (!form.match(t).hasMatch() || (needPoint && !t.contains(QLatin1Char('.'))))
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Both ends belong to the range: with a limit of 90, "90" passes and "90.1" does not.
    if (!ok || v < -limit || v > limit)
        return std::nullopt;
    // A leading plus is dropped so that equal positions compare equal as text; a minus stays.
    return machineForm(t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
}

// Gives the id first and the company second, and downloadPictures relies on that order. The table
// name is placed in the statement as it is, because an identifier cannot be a bound parameter, so
// pass fixed names only.
QList<QPair<qint64, qint64>> unitsOfPlace(const QString& table, qint64 place) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(place);
    s << QStringLiteral("SELECT u.ID, u.AZIENDA FROM ") << table << QStringLiteral(" u WHERE u.ACCOUNT = ") << acc
      << QStringLiteral(" AND u.LUOGO = ") << key << QStringLiteral(" ORDER BY u.ID");
    QSqlQuery q = s.run();
    QList<QPair<qint64, qint64>> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return out;
}

} // namespace

// The comma separates the two numbers, so a decimal comma cannot be used here: "45,12, 11,98"
// splits into four parts and gives none.
std::optional<std::pair<QString, QString>> parsePastedPosition(const QString& pasted) {
    const QStringList parts = pasted.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    const auto lat = number(parts[0], 90, true);
    const auto lng = number(parts[1], 180, true);
    if (!lat || !lng)
        return std::nullopt;
    return std::make_pair(*lat, *lng);
}

// There are three outcomes to tell apart: an empty string for "no coordinate", a checked text, and
// none for invalid input.
std::optional<QString> parseCoordinate(const QString& typed, int limit) {
    QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    // "45,5" becomes "45.5" and passes, while "1,234,5" becomes "1.234.5" and fails the pattern.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return number(t, limit, false);
}

LuogoLogic::LuogoLogic() : TableEditorLogic(QStringLiteral("LUOGO"), QStringLiteral("GEN_LUOGO_ID")) {
    addField(QStringLiteral("NOME"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("NOME_BREVE"), FieldType::Text, QStringLiteral("Nome Breve"));
    addField(QStringLiteral("COD_NAZIONALE_COMUNE"), FieldType::Text, QStringLiteral("Comune"));
    // LAT and LNG are text fields, so the record can hold the digits of a checked coordinate as
    // they were accepted.
    for (const char* f : {"CODICE", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "LAT", "LNG", "SEDE",
                          "LUOGO_DISAGIATO", "MAPPA_PATH"})
        addField(QString::fromLatin1(f), FieldType::Text);
    addField(QStringLiteral("KM_DA_SEDE"), FieldType::Decimal);
    addField(QStringLiteral("ZOOM"), FieldType::Integer);
    addField(QStringLiteral("DATA_DISMISSIONE"), FieldType::Date);
}

std::optional<QVariantMap> LuogoLogic::readRecord(const QVariant& id) {
    std::optional<QVariantMap> r = TableEditorLogic::readRecord(id);
    if (r) {
        // The coordinates are put into their text form before the carried texts are taken from
        // them. In the other order a place that was only opened could look moved, and
        // propagatePosition would update its farms and plots for nothing.
        for (const char* c : {"LAT", "LNG"})
            (*r)[QString::fromLatin1(c)] = coordinateText(r->value(QString::fromLatin1(c)));
        m_carriedLat = textLuogoLogic(r->value(QStringLiteral("LAT")));
        m_carriedLng = textLuogoLogic(r->value(QStringLiteral("LNG")));
        m_carriedZoom = textLuogoLogic(r->value(QStringLiteral("ZOOM")));
    }
    return r;
}

// Fills only what is still empty, so a second call keeps the zoom and the code already given and
// does not ask for another code.
void LuogoLogic::applyDefaults() {
    if (!isNew())
        return;
    if (textLuogoLogic(value(QStringLiteral("ZOOM"))).isEmpty())
        setValue(QStringLiteral("ZOOM"), 18);
    if (textLuogoLogic(value(QStringLiteral("CODICE"))).isEmpty())
        setValue(QStringLiteral("CODICE"), newCode(CodeKind::Place));
}

// putMunicipality decides whether the name is accepted; on false the position is left alone. When
// it accepts but gives no row, both coordinates become null. Nothing is carried to farms or plots
// here, since propagateComune asks first.
bool LuogoLogic::setComune(const QString& nome) {
    std::optional<MunicipalityRow> m;
    if (!putMunicipality(*this, nome, &m))
        return false;
    setValue(QStringLiteral("LAT"), coordinate(m ? m->lat : QVariant()));
    setValue(QStringLiteral("LNG"), coordinate(m ? m->lng : QVariant()));
    return true;
}

void LuogoLogic::propagateComune(const QString& oldComune) {
    if (!isStored() || textLuogoLogic(value(QStringLiteral("LOCALITA"))) == oldComune.trimmed())
        return;
    // The values are sent as they stand in the record, empty ones included, so a Yes can also
    // empty a field of a farm or plot.
    Assignments set;
    for (const char* c : {"LAT", "LNG", "ZOOM", "INDIRIZZO", "LOCALITA", "CAP", "COD_NAZIONALE_COMUNE", "PROVINCIA"})
        set.append({QString::fromLatin1(c), value(QString::fromLatin1(c))});
    const Where where = Where().eq(QStringLiteral("LUOGO"), placeId());
    // The two questions are independent: the farms can be updated while the plots are left as they
    // are.
    if (askYesNo(askFarmsText()))
        updateWhere(QStringLiteral("PODERE"), set, where);
    if (askYesNo(askPlotsText()))
        updateWhere(QStringLiteral("APPEZZAMENTO"), set, where);
}

bool LuogoLogic::setTypedPosition(const QString& lat, const QString& lng) {
    // Both texts are parsed before either field is set, so one bad coordinate leaves the whole
    // position unchanged.
    const auto la = parseCoordinate(lat, 90);
    const auto ln = parseCoordinate(lng, 180);
    if (!la || !ln) {
        // When both are invalid the message names LAT only.
        showMessage(invalidCoordinatesText() + QStringLiteral(" in «%1»").arg(!la ? QStringLiteral("LAT") : QStringLiteral("LNG")));
        return false;
    }
    // Empty text is stored as null and not as an empty string.
    setValue(QStringLiteral("LAT"), la->isEmpty() ? QVariant() : QVariant(*la));
    setValue(QStringLiteral("LNG"), ln->isEmpty() ? QVariant() : QVariant(*ln));
    // This must follow the two setValue calls, because propagatePosition takes the values from the
    // record.
    propagatePosition();
    return true;
}

bool LuogoLogic::pastePosition(const QString& pasted) {
    const QString t = pasted.trimmed();
    // Any text containing "Incolla" counts as the edit's hint and clears the position. This path
    // returns without a carry, so farms and plots keep their coordinates until a later
    // propagatePosition.
    if (t.isEmpty() || t.contains(QStringLiteral("Incolla"))) {
        setValue(QStringLiteral("LAT"), QVariant());
        setValue(QStringLiteral("LNG"), QVariant());
        return true;
    }
    const auto pos = parsePastedPosition(t);
    if (!pos) {
        showMessage(invalidCoordinatesText());
        return false;
    }
    setValue(QStringLiteral("LAT"), pos->first);
    setValue(QStringLiteral("LNG"), pos->second);
    propagatePosition();
    return true;
}

// Returns whether the zoom moved: 19 becomes 20, and 20 gives false. An empty zoom counts as 18,
// so the first step stores 19.
bool LuogoLogic::zoomUp() {
    const QString z = textLuogoLogic(value(QStringLiteral("ZOOM")));
    const int zoom = z.isEmpty() ? 18 : z.toInt();
    if (zoom >= 20)
        return false;
    setValue(QStringLiteral("ZOOM"), zoom + 1);
    propagatePosition();
    return true;
}

// The mirror of zoomUp with the lower end at 15: 16 becomes 15, 15 gives false, and an empty zoom
// becomes 17.
bool LuogoLogic::zoomDown() {
    const QString z = textLuogoLogic(value(QStringLiteral("ZOOM")));
    const int zoom = z.isEmpty() ? 18 : z.toInt();
    if (zoom <= 15)
        return false;
    setValue(QStringLiteral("ZOOM"), zoom - 1);
    propagatePosition();
    return true;
}

// Unlike propagateComune, this writes to farms and plots without asking. A place not yet stored
// has no id they could refer to, so it is skipped.
void LuogoLogic::propagatePosition() {
    if (!isStored())
        return;
    const QString lat = textLuogoLogic(value(QStringLiteral("LAT")));
    const QString lng = textLuogoLogic(value(QStringLiteral("LNG")));
    const QString zoom = textLuogoLogic(value(QStringLiteral("ZOOM")));
    // The comparison is textual: "45.10" against "45.1" counts as a change and costs one repeated
    // update.
    if (lat == m_carriedLat && lng == m_carriedLng && zoom == m_carriedZoom)
        return;
    const Assignments set{{QStringLiteral("LAT"), value(QStringLiteral("LAT"))},
                          {QStringLiteral("LNG"), value(QStringLiteral("LNG"))},
                          {QStringLiteral("ZOOM"), value(QStringLiteral("ZOOM"))}};
    const Where where = Where().eq(QStringLiteral("LUOGO"), placeId());
    updateWhere(QStringLiteral("PODERE"), set, where);
    updateWhere(QStringLiteral("APPEZZAMENTO"), set, where);
    // Renewed after both updates, so if one of them throws, the carry is still due at the next
    // call.
    m_carriedLat = lat;
    m_carriedLng = lng;
    m_carriedZoom = zoom;
}

void LuogoLogic::downloadPictures(const MapView::Progress& progress) {
    auto say = [&progress](const QString& t) {
        if (progress)
            progress(t);
    };
    // The carry comes before the downloads, so farms and plots already hold the place's position
    // when their pictures are requested.
    propagatePosition();
    if (!isStored())
        return;
    // Stays alive to the end of the function, so it spans every download below.
    MapDownloadSeries series;
    const struct {
        const char* table;
        const char* plural;
    } kinds[] = {{"APPEZZAMENTO", " APPEZZAMENTI"}, {"PODERE", " PODERI"}};
    for (const auto& k : kinds) {
        const auto units = unitsOfPlace(QString::fromLatin1(k.table), placeId());
        for (int i = 0; i < units.size(); ++i) {
            say(QStringLiteral("CARICO IMG ") + QString::number(i + 1) + QStringLiteral(" DI ") +
                QString::number(units.size()) + QString::fromLatin1(k.plural));
            // The second of the pair is the company and the first is the unit's id. With three
            // plots the first message reads "CARICO IMG 1 DI 3 APPEZZAMENTI".
            loadImgDaMaps(QString::fromLatin1(k.table), QString::number(units[i].second),
                          QString::number(units[i].first), false);
        }
    }
    say(QStringLiteral("CARICO LUOGO"));
    // The place is requested with company "0", and it is the one call here that passes true as the
    // last argument.
    loadImgDaMaps(QStringLiteral("LUOGO"), QStringLiteral("0"), QString::number(placeId()), true);
    say(QStringLiteral("CARICO IMG COMPLETATO"));
}

QString LuogoLogic::setCustomMap(const QString& sourceFile) {
    if (!isStored()) {
        showMessage(unstoredMapText());
        return {};
    }
    const QString ext = QFileInfo(sourceFile).suffix().toLower();
    const QString target =
        getFileNameEPathImgDB(accountUtente(), QStringLiteral("FILARI"), 0, placeId(), ext, QStringLiteral("IMG1"));
    // Without a target the record is left untouched, so MAPPA_PATH never names a file that was not
    // planned.
    if (target.isEmpty())
        return {};
    // The record keeps the bare file name in lower case, while the caller gets the full target
    // path.
    setValue(QStringLiteral("MAPPA_PATH"), QFileInfo(target).fileName().toLower());
    // The file waits for the commit, so abandoning the edit leaves the picture store as it was.
    // The strings are captured by value because the function has returned by then.
    UnitOfWork::runAfterCommit(DbRole::Main,
                               [sourceFile, target] { CustomMoveFile(sourceFile, target, QStringLiteral("210x210")); });
    return target;
}

QList<QStringList> LuogoLogic::plotRows() const {
    return isNew() ? QList<QStringList>() : plotRowsOf(QStringLiteral("LUOGO"), placeId());
}

FarmPlotSummary LuogoLogic::plotSummary() const {
    return isNew() ? FarmPlotSummary() : plotSummaryOf(QStringLiteral("LUOGO"), placeId());
}

QList<FarmDocument> LuogoLogic::farmDocuments() const {
    QList<FarmDocument> out;
    if (isNew())
        return out;
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(placeId());
    const QString table = s.bind(QStringLiteral("PODERE"));
    // FROM_ID means a farm only together with FROM_TABLE, since ids of other tables may have the
    // same number. The supplier is a left join, so a document without one is still listed, with an
    // empty name.
    s << QStringLiteral("SELECT d.TIPO_DOCUMENTO, f.NOME_BREVE, d.DATA_SCADENZA, d.IMPORTO, d.NOTE, d.FORMATO_FILE, "
                        "d.AZIENDA, d.ID "
                        "FROM DOCUMENTI d JOIN PODERE p ON p.ID = d.FROM_ID AND p.ACCOUNT = d.ACCOUNT "
                        "LEFT JOIN ANACLIFOR f ON f.ID = d.FORNITORE AND f.ACCOUNT = d.ACCOUNT WHERE d.ACCOUNT = ")
      << acc << QStringLiteral(" AND d.FROM_TABLE = ") << table << QStringLiteral(" AND p.LUOGO = ") << key
      << QStringLiteral(" ORDER BY d.ID");
    QSqlQuery q = s.run();
    while (q.next()) {
        FarmDocument d;
        d.tipo = q.value(0).toString();
        d.fornitore = q.value(1).toString();
        d.scadenza = q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        // A null amount is shown as blank and not as zero.
        d.importo = q.value(3).isNull() ? QString() : db::figure(db::value(q, 3)).shown(2);
        d.note = q.value(4).toString();
        d.formato = q.value(5).toString();
        d.azienda = q.value(6).toLongLong();
        d.id = q.value(7).toLongLong();
        out << d;
    }
    return out;
}

// The label is built from the first and last row while the count is taken from N_FILARI, not
// computed from them: rows 1 and 12 give "1-12" whatever the count says.
QList<RowRange> LuogoLogic::rowRanges() const {
    QList<RowRange> out;
    if (isNew())
        return out;
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(placeId());
    s << QStringLiteral("SELECT a.DA_FILARE, a.A_FILARE, a.N_FILARI FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << acc
      << QStringLiteral(" AND a.LUOGO = ") << key
      << QStringLiteral(" AND a.N_FILARI IS NOT NULL ORDER BY a.DA_FILARE, a.ID");
    QSqlQuery q = s.run();
    while (q.next())
        out.append({q.value(0).toString() + QLatin1Char('-') + q.value(1).toString(), q.value(2).toInt()});
    return out;
}

} // namespace orv::land
