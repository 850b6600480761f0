/*
 * Keeps the rules of the operator record and of what hangs on it: weekly hours, module rights, and
 * the rewriting of booked hours at a new rate. Day values leave readRecord as "HH:mm" text, are
 * edited and summed as text, and become times again in writeRecord; entryValid and dayMinutes are
 * the common reading of that text. Module rights are stored as options named by operator and
 * module. For a changed rate, offer asks for the dates, refusal tests the figures against their
 * columns, and apply repeats that test before it writes.
 */
#include "registries/operators/OperatoriLogic.h"
#include "base/Latin1.h"
#include "registries/RateArithmetic.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/options/Options.h"

#include <QDir>
#include <QSqlQuery>
#include <QTime>

namespace orv::registries {

namespace {

// A day column as its edit shows it.
QString timeText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm"));
    // A value that is already text is cut to its first five characters, so "08:00:00" also shows
    // as "08:00".
    const QString t = v.toString().trimmed();
    return t.left(5);
}

// A part of a day text as a number; not a number counts as 0.
int part(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// ---- The record ------------------------------------------------------------------

OperatoriLogic::OperatoriLogic() : TableEditorLogic(QStringLiteral("OPERATORI"), QStringLiteral("GEN_OPERATORI_ID")) {
    addField(latin1("COGNOME"), FieldType::Text, QStringLiteral("Cognome"));
    addField(latin1("NOME"), FieldType::Text, QStringLiteral("Nome"));
    addField(latin1("AZIENDA"), FieldType::Key, QStringLiteral("Azienda"));
    addField(latin1("TIPO_OPERATORE"), FieldType::Text, QStringLiteral("Tipo di Operatore"));
    addField(latin1("COSTO_ORA"), FieldType::Decimal, QStringLiteral("Costo Ora"));
    addField(latin1("RETRIBUZIONE_ORA"), FieldType::Decimal, QStringLiteral("Retribuzione Ora"));
    addField(latin1("PREZZO_ORA"), FieldType::Decimal, QStringLiteral("Prezzo Ora"));
    for (const char* t : {"INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "TELEFONO", "EMAIL", "CODICE_FISCALE", "BANCA",
                          "FILIALE", "IBAN", "PAESE_NASCITA", "LOCALITA_NASCITA", "PROVINCIA_NASCITA", "MANSIONE",
                          "PATENTI", "LIVELLO", "N_PATENTINO_FITO", "FORMATO_FILE", "CODICE_ESTERNO", "NOTE"})
        addField(latin1(t), FieldType::Text);
    for (const char* d : {"DATA_ASS_CONTRATTO", "DATA_SCAD_ASS_CONTRATTO", "DATA_FINE_RAPPORTO", "DATA_NASCITA",
                          "DATA_PATENTINO_FITO", "DATA_SCAD_PAT_FITO"})
        addField(latin1(d), FieldType::Date);
    addField(latin1("STABILIMENTO"), FieldType::Key);
    addField(latin1("ID_UTENTE_ACC_APP"), FieldType::Integer);
    // The days are Text fields although their columns hold times: readRecord and writeRecord
    // convert at the two ends, and dayText and setDay work on text in between.
    for (const QString& day : dayFields())
        addField(day, FieldType::Text);
}

QStringList OperatoriLogic::tipiOperatore() {
    // The empty first entry lets a stored operator without a type, or a new one, show a blank
    // choice.
    return {QString(), "DIP INDETERMINATO", "DIP DETERMINATO", "DIP A CHIAMATA", "DIP VOUCHER", "TERZISTA",
            "TITOLARE", "COLLABORATORE FAM.", "INTERINALE", "ALTRO"};
}

QStringList OperatoriLogic::mansioni() {
    return {QString(), "TRATTORISTA", "OPERATORE GEN.", "IMP. AGRICOLO", "IMP. AMM.TIVO", "IMP. CONTABILE",
            "IMP. ENOLOGO", "ADD. SEGRETERIA", "ADD. VINIFICAZ.", "ADD. PULIZIE", "CONS. AGROTEC.", "CANTINIERE",
            "ENOLOGO", "ANALISTA", "ALTRO"};
}

const QStringList& OperatoriLogic::nazioni() {
    // Split once, on the first call, and shared afterwards. Some names occur twice, the second
    // time with trailing spaces; the split keeps those as entries of their own.
    // TfrmOperatori::accept compares the country text with exactly "Italia", so that spelling
    // matters there.
    static const QStringList list = QString::fromUtf8(
        "Italia|Afghanistan|Albania|Algeria|Andorra|Angola|Anguilla|Antigua e Barbuda|Arabia Saudita|Argentina|"
        "Armenia|Aruba|Australia|Australia   |Austria|Azerbaigian|Bahamas|Bahrein|Bangladesh|Barbados|Belgio|Belize|"
        "Benin|Bermuda|Bhutan|Bielorussia|Birmania|Bolivia|Bosnia ed Erzegovina|Botswana|Brasile|Brunei|Bulgaria|"
        "Burkina Faso|Burundi|Cambogia|Camerun|Canada|Capo Verde|Ciad|Cile|Cina|Cipro|Cisgiordania|"
        "Città del Vaticano|Collettività d'oltremare|Colombia|Comore|Corea del Nord|Corea del Sud|Costa d'Avorio|"
        "Costa Rica|Croazia|Cuba|Curaçao|Danimarca|Danimarca   |Dipartimenti d'oltremare|Dominica|Ecuador|Egitto|"
        "El Salvador|Emirati Arabi Uniti|Eritrea|Estonia|Etiopia|Figi|Filippine|Finlandia|Francia|Francia   |Gabon|"
        "Gambia|Georgia|Germania|Ghana|Giamaica|Giappone|Gibilterra|Gibuti|Giordania|Grecia|Grenada|Groenlandia|"
        "Guadalupa|Guam|Guatemala|Guernsey|Guinea|Guinea Equatoriale|Guinea-Bissau|Guyana|Guyana francese|Haiti|"
        "Honduras|Hong Kong|India|Indonesia|Iran|Iraq|Irlanda|Islanda|Isola di Man|Isola di Natale|Isola Norfolk|"
        "Isole BES|Isole Cayman|Isole Cocos e Keeling|Isole Cook|Isole Fær Øer|Isole Falkland|"
        "Isole Marianne Settentrionali|Isole Marshall|Isole Salomone|Isole Vergini americane|"
        "Isole Vergini britanniche|Israele|Jersey|Kazakistan|Kenya|Kirghizistan|Kiribati|Kosovo|Kuwait|Laos|Lesotho|"
        "Lettonia|Libano|Liberia|Libia|Liechtenstein|Lituania|Lussemburgo|Macao|Macedonia|Madagascar|Malawi|Maldive|"
        "Malesia|Mali|Malta|Marocco|Marocco   |Martinica|Mauritania|Mauritius|Mayotte|Messico|Micronesia|Moldavia|"
        "Monaco|Mongolia|Montenegro|Montserrat|Mozambico|Namibia|Nauru|Nepal|Nicaragua|Niger|Nigeria|Niue|Norvegia|"
        "Norvegia   |Nuova Caledonia|Nuova Zelanda|Nuova Zelanda   |Oman|Paesi Bassi|Paesi Bassi   |Pakistan|Palau|"
        "Palestina|Panamá|Papua Nuova Guinea|Paraguay|Perù|Polinesia francese|Polonia|Porto Rico|Portogallo|Qatar|"
        "RD del Congo|Regno Unito|Regno Unito   |Rep. Ceca|Rep. Centrafricana|Rep. del Congo|Rep. Dominicana|"
        "Riunione|Romania|Ruanda|Russia|Sahara Occidentale|Saint Kitts e Nevis|Saint Vincent e Grenadine|"
        "Saint-Barthélemy|Saint-Martin|Saint-Pierre e Miquelon|Samoa|Samoa Americane|San Marino|Santa Lucia|"
        "Sant'Elena|São Tomé e Príncipe|Senegal|Serbia|Serbia   |Seychelles|Sierra Leone|Singapore|Sint Maarten|"
        "Siria|Slovacchia|Slovenia|Somalia|Spagna|Sri Lanka|Stati Uniti|Stati Uniti d'America   |Striscia di Gaza|"
        "Sudafrica|Sudan|Sudan del Sud|Suriname|Svalbard e Jan Mayen|Svezia|Svizzera|Swaziland|Tagikistan|Taiwan|"
        "Tanzania|Thailandia|Timor Est|Togo|Tokelau|Tonga|Trinidad e Tobago|Tunisia|Turchia|Turkmenistan|"
        "Turks e Caicos|Tuvalu|Ucraina|Uganda|Ungheria|Unione europea|Uruguay|Uzbekistan|Vanuatu|Venezuela|Vietnam|"
        "Wallis e Futuna|Yemen|Zambia|Zimbabwe")
                                      .split(QLatin1Char('|'));
    return list;
}

const QStringList& OperatoriLogic::dayFields() {
    // The order Monday to Sunday is a rule: setStandard39 and setStandard4 reach the working days
    // by index, 0 being LUN and 4 VEN.
    static const QStringList days{"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
    return days;
}

void OperatoriLogic::applyDefaults() {
    // A stored operator is left alone, even when its picture format is blank; only a new one gets
    // the default.
    if (!isNew())
        return;
    if (value(latin1("FORMATO_FILE")).toString().trimmed().isEmpty())
        setValue(latin1("FORMATO_FILE"), QStringLiteral(".jpeg"));
}

std::optional<QVariantMap> OperatoriLogic::readRecord(const QVariant& id) {
    // A record that cannot be read comes back empty from the base class and is passed on as it is.
    // Otherwise the day columns are replaced by their text, which is the form weekTotal and the
    // edits expect.
    std::optional<QVariantMap> rec = TableEditorLogic::readRecord(id);
    if (rec)
        for (const QString& day : dayFields())
            rec->insert(day, timeText(rec->value(day)));
    return rec;
}

QVariant OperatoriLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    // The conversion works on a copy, so the caller's values keep their text form.
    QVariantMap v = values;
    // Day columns are times of day: only a valid "hh:mm" reaches them.
    for (const QString& day : dayFields()) {
        // An empty or out-of-range entry becomes a null time, not midnight. A valid one goes
        // through minutes: "7:30" gives 450, and 450 / 60 and 450 % 60 make QTime(7, 30).
        const QString t = v.value(day).toString().trimmed();
        v.insert(day, entryValid(t) && !t.isEmpty() ? QVariant(QTime(dayMinutes(t) / 60, dayMinutes(t) % 60))
                                                    : QVariant(QMetaType(QMetaType::QTime)));
    }
    // The id is kept because a new operator has none before this write; saveChanges takes it
    // through writtenId() to tie alerts, app login and picture to the row.
    m_written = TableEditorLogic::writeRecord(v, id).toLongLong();
    return m_written;
}

QString OperatoriLogic::dayText(const QString& field) const { return timeText(value(field)); }

void OperatoriLogic::setDay(const QString& field, const QString& text) {
    // Blank text is stored as null, so a cleared day is the same as one that was never filled. The
    // text is not checked here; that happens in writeRecord.
    setValue(field, text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()));
}

void OperatoriLogic::setStandard39() {
    // Four days of 8 hours and a Friday of 7 make 4 * 8 + 7 = 39. Saturday and Sunday keep what
    // they hold, so weekTotal shows 39:00 only if both are empty; clearWeek empties them.
    for (int i = 0; i < 4; ++i)
        setDay(dayFields()[i], QStringLiteral("08:00"));
    setDay(latin1("VEN"), QStringLiteral("07:00"));
}

void OperatoriLogic::setStandard4() {
    // Monday to Friday at 4 hours each, 20 in the week; as in setStandard39 the weekend is not
    // touched.
    for (int i = 0; i < 5; ++i)
        setDay(dayFields()[i], QStringLiteral("04:00"));
}

void OperatoriLogic::clearWeek() {
    for (const QString& day : dayFields())
        setDay(day, {});
}

QString OperatoriLogic::weekTotal() const {
    int minutes = 0;
    // Empty and invalid days add 0, so the total can be shown while a day is still being typed.
    // The sum is in minutes, which carries over by itself: 7:45 and 7:30 make 465 + 450 = 915,
    // shown as 15:15.
    for (const QString& day : dayFields())
        minutes += dayMinutes(dayText(day));
    return hoursText(minutes);
}

QString OperatoriLogic::appShortName() const {
    // At most 16 characters of the name, a space and 5 of the surname, so the result has no more
    // than 22. The space is there even when one of the two is empty.
    return value(latin1("NOME")).toString().trimmed().left(16) + QLatin1Char(' ') +
           value(latin1("COGNOME")).toString().trimmed().left(5);
}

// ---- Weekly contract hours ------------------------------------------------------

bool entryValid(const QString& text) {
    const QString t = text.trimmed();
    // Empty counts as valid because a day without hours is allowed; callers that need a value,
    // such as writeRecord, test for emptiness themselves.
    if (t.isEmpty())
        return true;
    const int colon = t.indexOf(QLatin1Char(':'));
    // Without a colon the whole text is the hour: "8" is valid, "24" is not.
    if (colon < 0) {
        const int h = part(t);
        return h >= 0 && h <= 23;
    }
    const int h = part(t.left(colon));
    // Minutes are read as a plain number, so "7:5" means five past seven, not 7:50.
    const int m = part(t.mid(colon + 1));
    return h >= 0 && h <= 23 && m >= 0 && m <= 59;
}

int dayMinutes(const QString& text) {
    const QString t = text.trimmed();
    // Invalid text yields 0 just like empty text, so a caller that must tell them apart has to ask
    // entryValid first.
    if (t.isEmpty() || !entryValid(t))
        return 0;
    const int colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return part(t) * 60;
    // "7:30" gives 7 * 60 + 30 = 450; the range check above keeps the result between 0 and 1439.
    return part(t.left(colon)) * 60 + part(t.mid(colon + 1));
}

// The hours do not wrap at 24, as a week's total needs: 2340 minutes give "39:00". The precision
// pads the minutes, so 65 gives "1:05".
QString hoursText(int minutes) { return QString::asprintf("%d:%.2d", minutes / 60, minutes % 60); }

QString autocompleteOre(const QString& text) {
    QString t = text.trimmed();
    // The completed text is what gets checked, not the typed one; if it is still no valid time the
    // entry is dropped and an empty text returned.
    t = CompleteTypedTime(t);
    return entryValid(t) ? t : QString();
}

DayKey dayKeyTyped(const QString& text, bool allSelected, QChar key) {
    // Starts from the unchanged text with the key accepted and no move to the next field; each
    // branch below changes only what differs. The caller passes the state in and applies the
    // result, as nothing here touches a widget.
    DayKey r{text, true, false};
    // The dot stands in for the colon, so times can be typed from the numeric keypad. It must be
    // mapped before the test of allowed keys, which would refuse a dot.
    if (key == QLatin1Char('.'))
        key = QLatin1Char(':');
    const bool backspace = key == QChar(8);
    // Enter is not put into the text but asks to move on, whatever the text holds.
    if (key == QLatin1Char('\r') || key == QLatin1Char('\n')) {
        r.accepted = false;
        r.moveOn = true;
        return r;
    }
    if (!(key.isDigit() || backspace || key == QLatin1Char('\t') || key == QLatin1Char(':'))) {
        r.accepted = false;
        return r;
    }
    // Tab is accepted and leaves the text alone; it must return before the selection test, or it
    // would replace a selected entry.
    if (key == QLatin1Char('\t'))
        return r;
    // With the whole text selected the key replaces it: "08:00" and 7 give "7", and backspace
    // gives an empty text. This comes before the length test, which would otherwise refuse the key
    // on a full entry.
    if (allSelected) {
        r.text = backspace ? QString() : QString(key);
        return r;
    }
    // Also ahead of the length test, so that a full entry can still be shortened. On an empty text
    // chop does nothing.
    if (backspace) {
        r.text.chop(1);
        return r;
    }
    // Five characters are a full "hh:mm", so a further key is not taken. A valid entry moves on to
    // the next field; an invalid one such as "25:00" is cleared to be typed anew.
    if (r.text.size() >= 5) {
        r.accepted = false;
        if (entryValid(r.text))
            r.moveOn = true;
        else
            r.text.clear();
        return r;
    }
    // TypedTimeKey decides whether the key fits at this place and returns the whole new text, not
    // just the character; no value means the key is refused and the text stays.
    const std::optional<QString> typed = TypedTimeKey(r.text, key);
    if (!typed) {
        r.accepted = false;
        return r;
    }
    r.text = *typed;
    return r;
}

// ---- Module rights --------------------------------------------------------------

const QList<ModuleRight>& moduleRights() {
    // The number is the key of a right: it goes into the option name and into the picture's file
    // name, so changing one would detach the choices already stored under it.
    static const QList<ModuleRight> list{
        {100, "ANAGRAFICHE", "Anagrafiche"},
        {101, "TERRENI", "Archivio Terreni"},
        {102, "OPERATORI", "Operatori"},
        {103, "LAVORAZIONI", "Operatività"},
        {104, "QDC", "Quaderno di Campagna"},
        {105, "METEO", "Meteo"},
        {106, "CONTROLLO VISIVO", "Controllo Visivo"},
        {107, "SEGNALAZIONI APP", "Segnalazioni da APP"},
        {108, "ALERT", "ALERT"},
        {109, "RACCOLTA", "Raccolta - Disciplinari"},
        {110, "TERZISTI", "Raccolta - Disciplinari"},
        {111, "CONTABILITA'", "Raccolta - Disciplinari"},
        {112, "IMPOSTAZIONI", "Impostazioni"},
    };
    return list;
}

// These two modules are open to every operator: moduleAllowed grants them without reading an
// option, and setModuleAllowed refuses to store one.
bool moduleFixed(int module) { return module == 100 || module == 112; }

bool moduleRightsShown() {
    // The setting is a comma-separated list of account numbers, with the same default whether or
    // not there is a current installation.
    const QString list = Installation::hasCurrent()
                             ? Installation::current().text(QStringLiteral("Accesso/AccountDirittiModuli"),
                                                            QStringLiteral("100,1006"))
                             : QStringLiteral("100,1006");
    // Entries are compared whole after trimming, so " 100" matches account 100 but "1006" does
    // not.
    for (const QString& a : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (a.trimmed() == QString::number(accountUtente()))
            return true;
    return false;
}

QString moduleOptionName(qint64 operatorId, int module) {
    // Operator 57 and module 104 give "Utente_57_104". Reading and writing both build the name
    // here, so they cannot drift apart.
    return QStringLiteral("Utente_%1_%2").arg(operatorId).arg(module);
}

bool moduleAllowed(qint64 operatorId, int module) {
    if (moduleFixed(module))
        return true;
    // Only the exact text "SI" grants the module; any other value, an empty one included, denies
    // it.
    return Options::GetOptionFromDatabase(moduleOptionName(operatorId, module)).toString() == QLatin1String("SI");
}

bool setModuleAllowed(qint64 operatorId, int module, bool allowed) {
    // An operator not yet stored has no id to build the option name with, so nothing is written
    // and false is returned. Otherwise the result is that of the option's write.
    if (moduleFixed(module) || operatorId <= 0)
        return false;
    return Options::SetOptionToDatabase(moduleOptionName(operatorId, module),
                                        allowed ? QStringLiteral("SI") : QStringLiteral("NO"));
}

QString modulePictureName(int module, bool allowed) {
    // Module 104 gives "104_G.png" when allowed and "104_OFF.png" when not.
    return QString::number(module) + (allowed ? QStringLiteral("_G.png") : QStringLiteral("_OFF.png"));
}

QString operatorGallery() {
    // Without a current installation the gallery is placed under the process's working directory.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    const QString dir = QDir(base).filePath(QStringLiteral("ProgramImages/Galleria/Operatori"));
    // The folder is created with its parents if needed; mkpath also succeeds when it is already
    // there.
    QDir().mkpath(dir);
    return dir;
}

// ---- Rate rewrite -----------------------------------------------------------------

Decimal stof(const QString& text) {
    QString t = text.trimmed();
    // Reads Italian notation, where the dot groups thousands. The dots must go before the comma
    // becomes the decimal point, or that point would be removed too: "€ 1.234,50" becomes
    // "1234,50" and then "1234.50".
    t.remove(QChar(0x20AC)).remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const Decimal d = Decimal::fromString(t, &ok);
    // Unreadable text gives a default Decimal, with no sign to the caller that it failed.
    return ok ? d : Decimal();
}

QString RateRewrite::label(RateKind k) {
    return k == RateKind::Costo ? QStringLiteral("Costo Orario") : QStringLiteral("Retribuzione Orario");
}

QString RateRewrite::fieldCaption(RateKind k) {
    return k == RateKind::Costo ? QStringLiteral("Costo h") : QStringLiteral("Retri h");
}

QString RateRewrite::offerText(RateKind k) {
    return QStringLiteral("Hai Modificato il campo ") + label(k) + QStringLiteral(" dell'operatore") +
           QStringLiteral("\r\n") + QStringLiteral("Vuoi modificare anche i valori delle ore già INSERITE ?");
}

QString RateRewrite::fromPrompt() { return QStringLiteral("Da che Data Vuoi Aggiornare i valori delle ore già INSERITE ?"); }

QString RateRewrite::toPrompt() {
    return QStringLiteral("Fino a che Data Vuoi Aggiornare i valori delle ore già INSERITE ?");
}

QDate RateRewrite::firstDatePreset(const QDate& today) {
    // The first day of the previous month: 15 March gives 1 February, and a day in January gives 1
    // December of the year before.
    const QDate first(today.year(), today.month(), 1);
    return first.addMonths(-1);
}

std::optional<QDate> RateRewrite::parseDate(const QString& text) {
    // The formats are tried in order and the first that yields a real date wins, so 31/02/2024 is
    // refused by each of them. No value is returned when none fits, which offer reports as an
    // invalid date.
    for (const char* fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "d-M-yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(fmt));
        if (d.isValid()) {
            if (d.year() < 100)
                d = d.addYears(2000);
            return d;
        }
    }
    return std::nullopt;
}

Decimal RateRewrite::dayValue(int minutes, const Decimal& rate) { return rateDayValue(minutes, rate); }

Decimal RateRewrite::allValue(const Decimal& day, const QVariant& operators) {
    // A row without a number of operators counts as one; a stored 0 is passed on as 0.
    return rateAllValue(day, operators.isNull() ? 1 : operators.toInt());
}

namespace {

// What a rewrite needs of one booked row: its key, its hours in minutes and the number of
// operators, kept as a QVariant so that allValue can tell null from 0.
struct RateRow {
    qint64 id;
    int minutes;
    QVariant operators;
};

QList<RateRow> rateRows(qint64 operatorId, const QDate& from, const QDate& to) {
    DBData& db = DBData::instance();
    QList<RateRow> rows;
    // Both dates belong to the range. If the first lies after the last no row matches, and offer
    // then says that nothing was found.
    QSqlQuery q = db.read(DbRole::Main,
                          QStringLiteral("SELECT ID, ORE_GIORNO_TOT, OPERATORI FROM ORE_OPERATORI "
                                         "WHERE ACCOUNT = :ACCOUNT AND OPERATORE = :OPE "
                                         "AND DATA >= :DA AND DATA <= :A ORDER BY DATA, ID"),
                          {{QStringLiteral("ACCOUNT"), accountUtente()},
                           {QStringLiteral("OPE"), operatorId},
                           {QStringLiteral("DA"), from},
                           {QStringLiteral("A"), to}});
    while (q.next()) {
        // The day's hours are stored as a time, so 07:30 becomes 450 minutes; a null or unreadable
        // time counts as 0 and the row is still rewritten.
        const QTime t = q.value(1).toTime();
        rows.push_back({q.value(0).toLongLong(), t.isValid() ? t.hour() * 60 + t.minute() : 0, q.value(2)});
    }
    return rows;
}

QString rowsRefusal(const QList<RateRow>& rows, RateKind k, const Decimal& rate) {
    const auto column = [](const char* c) {
        return ColumnRef{DbRole::Main, QStringLiteral("ORE_OPERATORI"), QString::fromLatin1(c)};
    };
    // The kind of rate picks the columns, and they must be the ones apply writes: hourly rate, day
    // value and total for all operators.
    const bool cost = k == RateKind::Costo;
    const QString caption = RateRewrite::fieldCaption(k);
    // The hourly rate is tested first, rounded as it will be written, and even when there are no
    // rows. An empty answer means that the figure fits.
    if (QString no = figureBeyondColumn(caption, rate.rounded(2), column(cost ? "COSTO_ORA" : "RETRIBUZIONE_ORA"));
        !no.isEmpty())
        return no;
    // Each row is tested for its day value and its total, since a rate that fits its own column
    // can still give a product that does not. The first refusal ends the search.
    for (const RateRow& r : rows) {
        const Decimal day = RateRewrite::dayValue(r.minutes, rate);
        if (QString no = figureBeyondColumn(caption, day, column(cost ? "COSTO_GG" : "RETRIBUZIONE_GG")); !no.isEmpty())
            return no;
        if (QString no = figureBeyondColumn(caption, RateRewrite::allValue(day, r.operators),
                                            column(cost ? "COSTO_GG_ALL_TOT" : "RETRIBUZIONE_GG_ALL_TOT"));
            !no.isEmpty())
            return no;
    }
    return {};
}

} // namespace

QString RateRewrite::refusal(qint64 operatorId, RateKind k, const Decimal& rate, const QDate& from, const QDate& to) {
    // Only reads and tests, so a caller can ask before anything is changed.
    return rowsRefusal(rateRows(operatorId, from, to), k, rate);
}

int RateRewrite::apply(qint64 operatorId, RateKind k, const Decimal& rate, const QDate& from, const QDate& to,
                       const std::function<void(int, int)>& progress) {
    DBData& db = DBData::instance();
    using Row = RateRow;
    // Read once, so that the rows tested are the very rows written below.
    const QList<Row> rows = rateRows(operatorId, from, to);
    // A figure a row cannot hold refuses the whole rewrite, by the rate's name.
    if (const QString no = rowsRefusal(rows, k, rate); !no.isEmpty())
        throw DbError(no);
    if (rows.isEmpty())
        return 0;
    const QString sql =
        k == RateKind::Costo
            ? QStringLiteral("UPDATE ORE_OPERATORI SET COSTO_GG = :GG, COSTO_ORA = :ORA, COSTO_GG_ALL_TOT = :TOT "
                             "WHERE ID = :ID AND ACCOUNT = :ACCOUNT")
            : QStringLiteral("UPDATE ORE_OPERATORI SET RETRIBUZIONE_GG = :GG, RETRIBUZIONE_ORA = :ORA, "
                             "RETRIBUZIONE_GG_ALL_TOT = :TOT WHERE ID = :ID AND ACCOUNT = :ACCOUNT");
    // All rows are written inside one unit of work, so a failing row does not leave the range half
    // at the old rate and half at the new.
    runInUnit([&] {
        int n = 0;
        for (const Row& r : rows) {
            ++n;
            // Progress is optional and is told before the row is written, counting from 1 up to
            // the number of rows.
            if (progress)
                progress(n, int(rows.size()));
            // The day value comes from the rate as passed in, while the hourly column gets it
            // rounded to two decimals; the total is built on the day value, not on the rate.
            const Decimal day = dayValue(r.minutes, rate);
            db.write(DbRole::Main, sql,
                     {{QStringLiteral("GG"), day.toString(2)},
                      {QStringLiteral("ORA"), rate.rounded(2).toString(2)},
                      {QStringLiteral("TOT"), allValue(day, r.operators).toString(2)},
                      {QStringLiteral("ID"), r.id},
                      {QStringLiteral("ACCOUNT"), accountUtente()}});
        }
    });
    // This is the number of rows found in the range, which offer uses to tell an empty range from
    // a rewrite.
    return int(rows.size());
}

bool RateRewrite::offer(qint64 operatorId, bool newOperator, RateKind k, const Decimal& oldRate,
                        const Decimal& newRate, const std::function<void(int, int)>& progress) {
    // The result tells whether the new rate may stand, not whether rows were rewritten. A new
    // operator has no booked hours and an equal rate changes nothing, so no question is asked.
    if (newOperator || operatorId <= 0 || oldRate == newRate)
        return true;
    Prompter& p = Prompter::instance();
    if (!p.question(offerText(k)))
        return true;
    const QString title = QStringLiteral("Modifica ") + label(k);
    const QDate today = Clock::today();
    const std::optional<QString> fromText =
        p.askText(title, fromPrompt(), false, firstDatePreset(today).toString(QStringLiteral("dd/MM/yyyy")));
    // Leaving the prompt gives up only the rewrite: true is returned and the rate stays. An
    // invalid date ends it the same way, after a message.
    if (!fromText)
        return true;
    const std::optional<QDate> from = parseDate(*fromText);
    if (!from) {
        p.message(QStringLiteral("Data NON VALIDA ") + *fromText, Prompter::Kind::Warning);
        return true;
    }
    const std::optional<QString> toText =
        p.askText(title, toPrompt(), false, today.toString(QStringLiteral("dd/MM/yyyy")));
    if (!toText)
        return true;
    const std::optional<QDate> to = parseDate(*toText);
    if (!to) {
        p.message(QStringLiteral("Data NON VALIDA ") + *toText, Prompter::Kind::Warning);
        return true;
    }
    // What the rate makes of the rows is held to what they keep: past it
    // the rate is refused by its field's name, nothing rewritten.
    if (const QString no = refusal(operatorId, k, newRate, *from, *to); !no.isEmpty()) {
        p.message(no, Prompter::Kind::Warning);
        // The only way out with false: the rate itself is not acceptable. Asking refusal
        // beforehand matters, because the same finding thrown by apply would end in the handler
        // below, which returns true.
        return false;
    }
    try {
        if (apply(operatorId, k, newRate, *from, *to, progress) == 0) {
            p.message(QStringLiteral("Nessun record Trovato"));
            return true;
        }
    } catch (const DbError& e) {
        // A database error is told, but the new rate still stands for the operator.
        p.message(QStringLiteral("Errore modifica Ore Operatore\r\n") + e.text(), Prompter::Kind::Error);
        return true;
    }
    // Told once the editor's work is committed (at once outside an editor).
    UnitOfWork::runAfterCommit(DbRole::Main, [] { showMessage(QStringLiteral("Modifica eseguita correttamente")); });
    return true;
}

} // namespace orv::registries
