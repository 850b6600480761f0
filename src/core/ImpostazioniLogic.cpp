/*
 * Backs a settings form with the choice lists it offers, the values it opens with and the rules
 * for storing what the user changes. The opening read gathers the options into one State. Some
 * controls are then written as soon as they change, while the rest wait for the closing write.
 * Home slot texts go through both routes, to the account when picked and to the computer on
 * closing. Picture realignment stands apart: it works out a local path for each picture of the
 * ticked tables and passes it to a fetch function that has to be registered beforehand.
 */
#include "ImpostazioniLogic.h"

#include "DashboardLayout.h"
#include "Styles.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridHelpers.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "CoreOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace orv {

namespace {

// An empty text is stored as an empty value, not as NULL (which would read
// back as a missing option and bring the default back).
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Holds the single fetch function shared by the setter, the test and the realignment. It starts
// empty, and calling an empty std::function throws, so it is tested before use.
ImpostazioniLogic::StorageFetch& storageFetch() {
    static ImpostazioniLogic::StorageFetch f;
    return f;
}

} // namespace

// ---- Lists --------------------------------------------------------------------------

QStringList ImpostazioniLogic::styleItems() { return QStringList{QString()} + styles::names(); }

QStringList ImpostazioniLogic::iconStyles() { return {QStringLiteral("NERO"), QStringLiteral("BIANCO")}; }

QStringList ImpostazioniLogic::iconSelStyles() {
    return {QStringLiteral("OTTANIO"), QStringLiteral("GIALLO"), QStringLiteral("VERDE")};
}

// These texts are also keys: they are stored as they stand, compared exactly to find duplicates
// and turned into picture file names. Rewording one changes all three. The blank first entry lets
// a slot be emptied.
QStringList ImpostazioniLogic::slotItems() {
    return {QString(),
            QStringLiteral("ALERT TRATTAMENTI"),
            QStringLiteral("BILANCIO"),
            QStringLiteral("COMUNICAZIONI"),
            QStringLiteral("COSTI"),
            QStringLiteral("LAVORAZIONI"),
            QStringLiteral("MONITORAGGI"),
            QStringLiteral("RACCOLTO"),
            QStringLiteral("SCADENZE"),
            QStringLiteral("SUPERFICI")};
}

// Only suggestions: portRefusal accepts any port from 1 to 65535.
QStringList ImpostazioniLogic::portItems() {
    return {QStringLiteral("465"), QStringLiteral("587"), QStringLiteral("25")};
}

// Returns an empty text when the port can be accepted, otherwise the message to show. A blank
// field counts as acceptable.
QString ImpostazioniLogic::portRefusal(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // Five digits at most keep toInt from overflowing, and the pattern turns away signs, which
    // toInt alone would take. The range test is still needed: "70000" and "0" match the pattern
    // and are refused by it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (digits.match(t).hasMatch() && t.toInt() >= 1 && t.toInt() <= 65535)
        return {};
    return QStringLiteral("Porta non valida in «Porta»: \"%1\" non è un numero intero da 1 a 65535. Il campo tiene "
                          "il suo valore.")
        .arg(t);
}

// allineaImmagini takes the table name from the part after the dash and puts it into its SQL, so
// each entry must keep the form "number - TABLE" with a real table name.
QStringList ImpostazioniLogic::imageTables() {
    return {QStringLiteral("100 - APPEZZAMENTO"), QStringLiteral("110 - ATTREZZATURE"), QStringLiteral("120 - AZIENDA"),
            QStringLiteral("170 - LUOGO"),        QStringLiteral("180 - OPERATORI"),    QStringLiteral("190 - PODERE")};
}

// Returns a reference to a list built on the first call and kept until the program ends, so
// callers may hold on to it.
const QVector<PecPreset>& ImpostazioniLogic::pecPresets() {
    using K = PecPreset::Kind;
    // Certified-mail providers send the invoices to the exchange system's
    // own certified address; ordinary mail providers leave the recipient to
    // the user.
    static const QString sdi = QStringLiteral("sdi01@pec.fatturapa.it");
    // Fill entries carry a host and a port, and the certified ones a recipient too. The blank
    // entry and the "//" divider carry no values and differ only in their kind, Clear against
    // Keep.
    static const QVector<PecPreset> presets = {
        {QString(), K::Clear, {}, {}, {}},
        {QStringLiteral("PEC Aruba"), K::Fill, QStringLiteral("smtps.pec.aruba.it"), QStringLiteral("465"), sdi},
        {QStringLiteral("PEC Legalmail"), K::Fill, QStringLiteral("sendm.cert.legalmail.it"), QStringLiteral("465"), sdi},
        {QStringLiteral("PEC Namirial"), K::Fill, QStringLiteral("smtps.sicurezzapostale.it"), QStringLiteral("465"), sdi},
        {QStringLiteral("PEC Register.it"), K::Fill, QStringLiteral("smtps.pec.register.it"), QStringLiteral("465"), sdi},
        {QStringLiteral("//"), K::Keep, {}, {}, {}},
        {QStringLiteral("Gmail"), K::Fill, QStringLiteral("smtp.gmail.com"), QStringLiteral("465"), {}},
        {QStringLiteral("Libero"), K::Fill, QStringLiteral("smtp.libero.it"), QStringLiteral("465"), {}},
        {QStringLiteral("Virgilio"), K::Fill, QStringLiteral("out.virgilio.it"), QStringLiteral("465"), {}},
        {QStringLiteral("Tiscali"), K::Fill, QStringLiteral("smtp.tiscali.it"), QStringLiteral("465"), {}},
        {QStringLiteral("TIM Mail"), K::Fill, QStringLiteral("out.alice.it"), QStringLiteral("465"), {}},
        {QStringLiteral("Outlook / Hotmail"), K::Fill, QStringLiteral("smtp-mail.outlook.com"), QStringLiteral("587"), {}},
        {QStringLiteral("Yahoo Mail"), K::Fill, QStringLiteral("smtp.mail.yahoo.com"), QStringLiteral("465"), {}},
        {QStringLiteral("Aruba Mail"), K::Fill, QStringLiteral("smtps.aruba.it"), QStringLiteral("465"), {}},
        {QStringLiteral("Email.it"), K::Fill, QStringLiteral("smtp.email.it"), QStringLiteral("465"), {}},
        {QStringLiteral("Namirial (mail ordinaria)"), K::Fill, QStringLiteral("smtps.sicurezzapostale.it"),
         QStringLiteral("465"), {}},
    };
    return presets;
}

// ---- Home homeSlots ---------------------------------------------------------------------------

QString ImpostazioniLogic::slotDefault(int slot) {
    // Slots count from 1 here and from 0 in dashDefaultPanel, so slot 1 asks for panel 0. A number
    // outside 1 to kSlots gives an empty text.
    if (slot < 1 || slot > kSlots)
        return {};
    return QString::fromLatin1(dashPanelInfo(dashDefaultPanel(slot - 1)).optionName);
}

// Spaces become underscores between a fixed prefix and ".png", so "SCADENZE" gives
// "IMGH_SCADENZE.png". A blank text gives no name.
QString ImpostazioniLogic::slotPictureName(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Any text containing this word shares one picture. A bare "TRATTAMENTI" would otherwise ask
    // for "IMGH_TRATTAMENTI.png".
    if (t.contains(QLatin1String("TRATTAMENTI")))
        return QStringLiteral("IMGH_ALERT_TRATTAMENTI.png");
    return QStringLiteral("IMGH_") + QString(t).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png");
}

QString ImpostazioniLogic::slotPicturePath(const QString& text) {
    const QString name = slotPictureName(text);
    // The installation is tested before current() is used below. An empty path means there is no
    // picture to show; whether the file exists is not checked.
    if (name.isEmpty() || !Installation::hasCurrent())
        return {};
    return QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

// Each mode yields kSlots texts, with slot n at index n - 1 and an empty text for an empty slot.
QStringList ImpostazioniLogic::loadSlots(SlotMode mode) {
    QStringList homeSlots;
    switch (mode) {
    case SlotMode::Default:
        for (int i = 1; i <= kSlots; ++i)
            homeSlots << slotDefault(i);
        break;
    case SlotMode::Vuoti:
        for (int i = 1; i <= kSlots; ++i)
            homeSlots << QString();
        break;
    case SlotMode::Personalizzati: {
        // What the dashboard shows: the same options through the same rule.
        const DashSlotPlan plan = planDashSlots(readDashSlotOptions());
        // The plan counts from 0, unlike slotDefault. A position without a panel still adds an
        // empty text, so that later slots keep their places.
        for (int i = 0; i < kSlots; ++i)
            homeSlots << (plan.inSlot[i] ? QString::fromLatin1(dashPanelInfo(*plan.inSlot[i]).optionName) : QString());
        break;
    }
    }
    return homeSlots;
}

// Returns the position, counted from 1, of another slot holding the same text, or 0 if there is
// none. With "COSTI" in slot 1, choosing "COSTI" for slot 3 returns 1. Blank texts never clash, so
// several slots can be empty.
int ImpostazioniLogic::duplicateSlot(const QStringList& homeSlots, int slot, const QString& text) {
    if (text.trimmed().isEmpty())
        return 0;
    for (int i = 0; i < homeSlots.size(); ++i)
        if (i + 1 != slot && homeSlots[i] == text)
            return i + 1;
    return 0;
}

QString ImpostazioniLogic::duplicateMessage(int position) {
    return QStringLiteral("Componente già Utilizzato in posizione   ") +
           QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

// The slot must be from 1 to kSlots, as it is used as an index without a check. On a duplicate the
// user is told, and neither the list nor the option changes.
bool ImpostazioniLogic::selectSlot(QStringList& homeSlots, int slot, const QString& text) {
    const int other = duplicateSlot(homeSlots, slot, text);
    if (other > 0) {
        Prompter::instance().message(duplicateMessage(other));
        return false;
    }
    // A short list is padded first, so that the assignment below has an element to write to.
    while (homeSlots.size() < kSlots)
        homeSlots << QString();
    homeSlots[slot - 1] = text;
    // Written for the account at once; writeOnClose later writes the slots for the computer.
    Option(opt::DashSlot, slot).onAccount().set(stored(text));
    return true;
}

// ---- Opening ----------------------------------------------------------------------------

ImpostazioniLogic::State ImpostazioniLogic::load() {
    State s;
    s.stileForm = Option(opt::StileForm).stored().toString();
    s.stileIcone = Option(opt::StileIcone).stored().toString();
    s.stileIconeSEL = Option(opt::StileIconeSEL).stored().toString();
    // A missing or empty place leaves the State's own initial value untouched.
    const QVariant luogo = Option(opt::LuogoMeteoDefLuogo).stored();
    if (!luogo.isNull() && !luogo.toString().isEmpty())
        s.luogoMeteo = luogo;
    s.ggMeteo = Option(opt::GGMeteo).stored().toString();
    s.oreGGLavorazione = Option(opt::OreGGLavorazione).text();
    s.ggPrimaLavProg = Option(opt::GGPrimaLavProg).text();
    s.ggDopoLavProg = Option(opt::GGDopoLavProg).text();
    s.mailAccount = Option(opt::MailAccount).text();
    s.pecAccount = Option(opt::PECAccount).text();
    s.minTolleranzaEnt = Option(opt::MinTolleranzaENT).text();
    s.minTolleranzaUsc = Option(opt::MinTolleranzaUSC).text();
    s.stazioneDemo = Option(opt::StazioneDemo).isOnWritingDefault();
    s.arrotonda = Option(opt::ArrotondaAlPiuVicinoIN_OUT).isOnWritingDefault();
    // An empty quantity is replaced by the default, so the form opens with that value. Clearing
    // the field does not erase the option either, since writeOnClose skips a blank.
    s.kgRame = Option(opt::KgRame7Anni).text();
    if (s.kgRame.isEmpty())
        s.kgRame = Option(opt::KgRame7Anni).defaultText();
    const QString az = Option(opt::AzLavoProg).text();
    // With nothing stored the value is the number -1, otherwise it is the stored text.
    s.azLavoProg = az.isEmpty() ? QVariant(-1) : QVariant(az);
    s.colturaLavProg = Option(opt::ColturaLavProg).text();
    s.ruVisibili = Option(opt::VisibleRisorseUmane).isOn();
    // Only the fact that a password exists goes into the State, never its hash. The PEC password
    // below is treated the same way.
    s.hrPasswordStored = !Option(opt::PWDRisorseUmane).text().isEmpty();
    s.homeSlots = loadSlots(SlotMode::Personalizzati);
    s.animazione = Option(opt::Animazione).isOnWritingDefault();
    s.pecHost = Option(opt::PEC_Host).text();
    s.pecPort = Option(opt::PEC_Port).text();
    s.pecUsername = Option(opt::PEC_Username).text();
    s.pecMailMitt = Option(opt::PEC_MailMitt).text();
    s.pecMailDest = Option(opt::PEC_MailDest).text();
    s.pecPasswordStored = !Option(opt::PEC_passwd).stored().toString().isEmpty();
    s.explorer = Option(opt::WebNavigator).isOnWritingDefault();
    // A database error here costs only the user name: it is left empty and the options already
    // read are still returned.
    try {
        s.accountUserName = DBData::instance()
                                .scalar(DbRole::Account,
                                        QStringLiteral("SELECT USERNAME FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                                        {{QStringLiteral("A"), accountUtente()}})
                                .toString();
    } catch (const DbError&) {
        s.accountUserName.clear();
    }
    return s;
}

// ---- Single controls ------------------------------------------------------------------------

bool ImpostazioniLogic::saveAddress(const Option& option, const QString& text, const QString& errorMessage) {
    // A blank address is ignored without a message, so the stored one stays and cannot be cleared
    // this way.
    if (text.isEmpty())
        return false;
    // The "@" is the only thing checked about the address.
    if (!text.contains(QLatin1Char('@'))) {
        Prompter::instance().message(errorMessage);
        return false;
    }
    return option.set(text);
}

void ImpostazioniLogic::setStyleOption(const Option& option, const QString& value) {
    // The blank first entry of styleItems therefore leaves the stored style as it is.
    if (value.isEmpty())
        return;
    option.set(value);
}

void ImpostazioniLogic::setHrVisible(bool on) {
    // Switching the section on also drops its password; switching it off leaves the password
    // alone.
    if (on)
        Option(opt::PWDRisorseUmane).set(QString());
    Option(opt::VisibleRisorseUmane).setOn(on);
}

// Only the hash is stored, so the password cannot be read back later. A blank entry keeps the
// present one.
void ImpostazioniLogic::setHrPassword(const QString& password) {
    if (password.isEmpty())
        return;
    Option(opt::PWDRisorseUmane).set(crypto::hashPassword(password));
}

QString ImpostazioniLogic::toleranceUp(const QString& text) {
    const Decimal cap(kMaxToleranceMinutes);
    // A value already at or above the cap comes back unchanged, not lowered to it.
    if (stoDecimal(text) >= cap)
        return text;
    const QString up = spinUpEditText(text, 5);
    // A step that would pass the cap stops exactly on it.
    return stoDecimal(up) > cap ? QString::number(kMaxToleranceMinutes) : up;
}

QString ImpostazioniLogic::toleranceDown(const QString& text) { return spinDownEditText(text, 5); }

void ImpostazioniLogic::setMeteoPlace(const QVariant& id, const QString& lat, const QString& lng) {
    // An invalid, null or empty id all mean that no place is chosen, which is stored as "-1". That
    // is not an empty text, so load hands it back as the place value.
    const bool none = !id.isValid() || id.isNull() || id.toString().isEmpty();
    Option(opt::LuogoMeteoDefLuogo).set(none ? QStringLiteral("-1") : id.toString());
    const Option optLat(opt::LuogoMeteoDefLAT), optLng(opt::LuogoMeteoDefLNG);
    // Blank coordinates are replaced by the option defaults, so both options are written together
    // with the place.
    optLat.set(lat.trimmed().isEmpty() ? optLat.defaultText() : lat);
    optLng.set(lng.trimmed().isEmpty() ? optLng.defaultText() : lng);
}

// An empty choice writes the default text explicitly.
void ImpostazioniLogic::setGGMeteo(const QString& choice) {
    const Option o(opt::GGMeteo);
    o.set(choice.isEmpty() ? o.defaultText() : choice);
}

namespace {
// A clock time rounded to a tolerance of minutes: to the nearest step
// (mathematically), or in the worker's favour (entries up, exits down).
QString rounded(int minutes, int tolerance, bool matematico, bool entry) {
    int r = minutes;
    // A tolerance of 0 leaves the time as it is and keeps the divisions below away from zero.
    if (tolerance > 0) {
        // Integer division drops the remainder, so what is added first decides the direction. With
        // a tolerance of 15, 07:46 is 466 minutes: the nearest step is (466 + 7) / 15 * 15 = 465,
        // or 07:45, while an entry rounded up gives (466 + 14) / 15 * 15 = 480, or 08:00. An exit
        // at 12:09, 729 minutes, goes down to 720, or 12:00.
        if (matematico)
            r = (minutes + tolerance / 2) / tolerance * tolerance;
        else
            r = entry ? (minutes + tolerance - 1) / tolerance * tolerance : minutes / tolerance * tolerance;
    }
    // Hours do not wrap at midnight: an entry at 23:59 rounded up to a step of 15 shows as 24:00.
    return QStringLiteral("%1:%2").arg(r / 60, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QStringList ImpostazioniLogic::infoRuLines(bool matematico, int entrata, int uscita) {
    // Each pair shows the raw time, formatted with tolerance 0, beside the rounded one. Without
    // matematico, and with 10 minutes for entries and 5 for exits, the second sample reads 08:05
    // -> 08:10 and 12:12 -> 12:10.
    const auto line = [&](int in, int out) {
        return QStringLiteral("%1  ->  %2   %3  ->  %4 ")
            .arg(rounded(in, 0, false, true), rounded(in, entrata, matematico, true), rounded(out, 0, false, false),
                 rounded(out, uscita, matematico, false));
    };
    return {matematico ? QStringLiteral("MATEMATICO") : QStringLiteral("CON TOLLERANZA"),
            QStringLiteral("Esempio:"),
            QStringLiteral("ENTRATA  %1 min   USCITA  %2 min").arg(entrata).arg(uscita),
            QString(),
            line(7 * 60 + 46, 12 * 60 + 9),
            line(8 * 60 + 5, 12 * 60 + 12)};
}

// ---- Closing ---------------------------------------------------------------------------------

void ImpostazioniLogic::writeOnClose(const CloseValues& v) {
    // A blank quantity keeps the stored one.
    if (!v.kgRame.trimmed().isEmpty())
        Option(opt::KgRame7Anni).set(v.kgRame.trimmed());
    // A list longer than kSlots is cut off, and a shorter one leaves the remaining slot options as
    // they were.
    for (int i = 0; i < v.homeSlots.size() && i < kSlots; ++i)
        Option(opt::DashSlot, i + 1).onComputer().set(stored(v.homeSlots[i]));
    Option(opt::Animazione).setOn(v.animazione);
    Option(opt::PEC_Host).set(stored(v.pecHost));
    Option(opt::PEC_Port).set(stored(v.pecPort));
    Option(opt::PEC_Username).set(stored(v.pecUsername));
    // A typed password wins over the cleared flag, and with neither the stored one stays. The flag
    // is needed because load reports only that a password exists, so an empty field alone cannot
    // mean that it should be erased.
    if (!v.pecPasswordTyped.isEmpty())
        Option(opt::PEC_passwd).setSecret(v.pecPasswordTyped);
    else if (v.pecPasswordCleared)
        Option(opt::PEC_passwd).setSecret(QString());
    Option(opt::PEC_MailMitt).set(stored(v.pecMailMitt));
    Option(opt::PEC_MailDest).set(stored(v.pecMailDest));
    const Option browser(opt::WebNavigator);
    browser.setOn(v.explorer);
    // The running session gets the same on or off value as the option, so the two agree without
    // reloading.
    Session::current().webNavigator = QString::fromLatin1(v.explorer ? opt::WebNavigator.onValue : opt::WebNavigator.offValue);
}

// Replaces the hash on the current account's row; a blank password changes nothing. Errors are not
// caught here and reach the caller.
void ImpostazioniLogic::changeAccountPassword(const QString& password) {
    if (password.isEmpty())
        return;
    DBData::instance().write(DbRole::Account,
                             QStringLiteral("UPDATE ACCOUNT SET PASSWD = :P WHERE COD_ACCOUNT = :A"),
                             {{QStringLiteral("P"), crypto::hashPassword(password)}, {QStringLiteral("A"), accountUtente()}});
}

// ---- Picture realignment ---------------------------------------------------------------------

QString ImpostazioniLogic::imageDbPath(int account, const QString& table, qint64 company, qint64 record,
                                       const QString& picture, const QString& extension) {
    QString ext = extension.trimmed();
    // Leading dots are dropped, so ".png" and "png" lead to the same name.
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    // An empty path tells the caller that there is nothing to fetch. This comes before the folder
    // is made, so no folder is created in that case.
    if (table.isEmpty() || ext.isEmpty())
        return {};
    // Needs a current installation, which is not tested here.
    const QDir folder(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Images_DB/") + table));
    // Asking for a path also creates the table's folder, so that a file can be written there
    // straight away.
    folder.mkpath(QStringLiteral("."));
    // Pads to six digits at least; longer numbers are not cut.
    auto six = [](qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    // Anything other than "IMG1" is numbered 02.
    const QString pic = picture == QLatin1String("IMG1") ? QStringLiteral("00") : QStringLiteral("02");
    // Account 12, table PODERE, company 3, record 45, IMG1 and ".png" give
    // "000012.PODERE.000003.000045.00.png".
    return folder.filePath(six(account) + QLatin1Char('.') + table + QLatin1Char('.') + six(company) +
                           QLatin1Char('.') + six(record) + QLatin1Char('.') + pic + QLatin1Char('.') + ext);
}

// Replaces the earlier function; passing an empty one switches fetching off again.
void ImpostazioniLogic::setStorageFetch(StorageFetch f) { storageFetch() = std::move(f); }

bool ImpostazioniLogic::hasStorageFetch() { return bool(storageFetch()); }

// Returns how many pictures were asked for, not how many arrived: the count also rises when no
// fetch function is set, and its outcome is not looked at.
int ImpostazioniLogic::allineaImmagini(const QStringList& tickedEntries, const Progress& progress) {
    auto report = [&](const QString& t, const QString& r) {
        if (progress)
            progress(t, r);
    };
    const int account = accountUtente();
    int asked = 0;
    // Going through the fixed list rather than the ticked entries settles the order, ignores
    // unknown entries and keeps outside text out of the SQL.
    for (const QString& entry : imageTables()) {
        if (!tickedEntries.contains(entry))
            continue;
        // "100 - APPEZZAMENTO" becomes "100-APPEZZAMENTO", whose second field is the table name.
        const QString compact = QString(entry).remove(QLatin1Char(' '));
        const QString table = CsvCol(compact, QLatin1Char('-'), 2);
        report(table, QString());
        // These tables have an AZIENDA column; for the others the query selects 0 in its place.
        const bool companyTable = table == QLatin1String("APPEZZAMENTO") || table == QLatin1String("ATTREZZATURE") ||
                                  table == QLatin1String("OPERATORI") || table == QLatin1String("PODERE");
        // These tables record the picture's format; the others are taken to hold ".png". Columns a
        // table lacks are filled with constants, so the four positions read below are the same for
        // every table.
        const bool ownFormat = table == QLatin1String("AZIENDA") || table == QLatin1String("OPERATORI") ||
                               table == QLatin1String("ATTREZZATURE");
        // Table and column names are the constants above, never data.
        QString sql = QStringLiteral("SELECT ID") + (companyTable ? QStringLiteral(", AZIENDA") : QStringLiteral(", 0")) +
                      (ownFormat ? QStringLiteral(", FORMATO_FILE") : QStringLiteral(", CAST(NULL AS VARCHAR(8))")) +
                      (table == QLatin1String("ATTREZZATURE") ? QStringLiteral(", FORMATO_FILE2")
                                                              : QStringLiteral(", CAST(NULL AS VARCHAR(8))")) +
                      QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ACCOUNT = :A ORDER BY ") +
                      (companyTable ? QStringLiteral("ID, AZIENDA") : QStringLiteral("ID"));
        struct Row {
            qint64 id, company;
            QString format, format2;
        };
        // Rows are collected before any fetch, which gives the progress text its total and ends
        // the query first.
        QVector<Row> rows;
        try {
            QSqlQuery q = DBData::instance().read(DbRole::Main, sql, {{QStringLiteral("A"), account}});
            while (q.next())
                rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                                q.value(3).toString().trimmed()});
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            // A table that cannot be read is reported and skipped, and the next ones still run.
            continue;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            const QString format = ownFormat ? r.format : QStringLiteral(".png");
            // Without a first format the whole row is skipped, even if a second format is present.
            if (format.isEmpty())
                continue;
            // The counter starts at 0, so it shows the rows already dealt with.
            report(table, QStringLiteral("%1 di %2  (%3)").arg(i).arg(rows.size()).arg(format));
            qint64 company = 0;
            if (companyTable)
                company = r.company;
            else if (table == QLatin1String("AZIENDA"))
                company = r.id;
            QList<QPair<QString, QString>> pictures = {{QStringLiteral("IMG1"), format}};
            // Only this table can have a second picture, with a format of its own.
            if (table == QLatin1String("ATTREZZATURE") && !r.format2.isEmpty())
                pictures << qMakePair(QStringLiteral("IMG2"), r.format2);
            for (const auto& [pic, ext] : pictures) {
                const QString local = imageDbPath(account, table, company, r.id, pic, ext);
                if (local.isEmpty())
                    continue;
                ++asked;
                // The fetch gets the file name in lower case as the name to look for, and the
                // local path with its case unchanged as the destination.
                if (storageFetch())
                    storageFetch()(QFileInfo(local).fileName().toLower(), local);
            }
        }
    }
    // A last report of dots replaces the table and row texts once all tables are done.
    report(QStringLiteral("...."), QStringLiteral("...."));
    return asked;
}

} // namespace orv
