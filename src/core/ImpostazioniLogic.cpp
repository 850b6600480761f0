#include "ImpostazioniLogic.h"

#include "Styles.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/GridHelpers.h"
#include "toolkit/Options.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace orv {

namespace {

QString pc() { return GetComputerNetName(); }

// An empty text is stored as an empty value, not as NULL (which would read
// back as a missing option and bring the default back).
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

ImpostazioniLogic::StorageFetch& storageFetch() {
    static ImpostazioniLogic::StorageFetch f;
    return f;
}

// A switch stored as text: a missing value gets its default written.
bool readSwitch(const QString& option, const QString& onValue, const QString& missingWrite, const QString& scope) {
    const QVariant v = Options::GetOptionFromDatabase(option, scope);
    if (v.isNull()) {
        Options::SetOptionToDatabase(option, missingWrite, scope);
        return missingWrite == onValue;
    }
    return v.toString() == onValue;
}

} // namespace

// ---- Lists --------------------------------------------------------------------------

QStringList ImpostazioniLogic::styleItems() { return QStringList{QString()} + styles::names(); }

QStringList ImpostazioniLogic::iconStyles() { return {QStringLiteral("NERO"), QStringLiteral("BIANCO")}; }

QStringList ImpostazioniLogic::iconSelStyles() {
    return {QStringLiteral("OTTANIO"), QStringLiteral("GIALLO"), QStringLiteral("VERDE")};
}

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

QStringList ImpostazioniLogic::portItems() {
    return {QStringLiteral("465"), QStringLiteral("587"), QStringLiteral("25")};
}

QStringList ImpostazioniLogic::imageTables() {
    return {QStringLiteral("100 - APPEZZAMENTO"), QStringLiteral("110 - ATTREZZATURE"), QStringLiteral("120 - AZIENDA"),
            QStringLiteral("170 - LUOGO"),        QStringLiteral("180 - OPERATORI"),    QStringLiteral("190 - PODERE")};
}

const QVector<PecPreset>& ImpostazioniLogic::pecPresets() {
    using K = PecPreset::Kind;
    // Certified-mail providers send the invoices to the exchange system's
    // own certified address; ordinary mail providers leave the recipient to
    // the user.
    static const QString sdi = QStringLiteral("sdi01@pec.fatturapa.it");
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
    static const QStringList d = {QStringLiteral("SUPERFICI"),   QStringLiteral("ALERT TRATTAMENTI"),
                                  QStringLiteral("RACCOLTO"),    QStringLiteral("SCADENZE"),
                                  QStringLiteral("LAVORAZIONI"), QStringLiteral("MONITORAGGI"),
                                  QStringLiteral("COSTI"),       QStringLiteral("BILANCIO")};
    return slot >= 1 && slot <= d.size() ? d[slot - 1] : QString();
}

QString ImpostazioniLogic::slotPictureName(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (t.contains(QLatin1String("TRATTAMENTI")))
        return QStringLiteral("IMGH_ALERT_TRATTAMENTI.png");
    return QStringLiteral("IMGH_") + QString(t).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png");
}

QString ImpostazioniLogic::slotPicturePath(const QString& text) {
    const QString name = slotPictureName(text);
    if (name.isEmpty() || !Installation::hasCurrent())
        return {};
    return QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

QStringList ImpostazioniLogic::loadSlots(SlotMode mode) {
    QStringList homeSlots;
    for (int i = 1; i <= kSlots; ++i) {
        switch (mode) {
        case SlotMode::Default:
            homeSlots << slotDefault(i);
            break;
        case SlotMode::Vuoti:
            homeSlots << QString();
            break;
        case SlotMode::Personalizzati: {
            const QVariant v = Options::GetOptionFromDatabase(QStringLiteral("cbH%1").arg(i), pc());
            homeSlots << (v.isNull() ? slotDefault(i) : v.toString().trimmed());
            break;
        }
        }
    }
    return homeSlots;
}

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

bool ImpostazioniLogic::selectSlot(QStringList& homeSlots, int slot, const QString& text) {
    const int other = duplicateSlot(homeSlots, slot, text);
    if (other > 0) {
        Prompter::instance().message(duplicateMessage(other));
        return false;
    }
    while (homeSlots.size() < kSlots)
        homeSlots << QString();
    homeSlots[slot - 1] = text;
    Options::SetOptionToDatabase(QStringLiteral("cbH%1").arg(slot), stored(text));
    return true;
}

// ---- Opening ----------------------------------------------------------------------------

ImpostazioniLogic::State ImpostazioniLogic::load() {
    State s;
    const QString here = pc();
    s.stileForm = Options::text(QStringLiteral("StileForm"), {}, here);
    s.stileIcone = Options::text(QStringLiteral("StileIcone"), {}, here);
    s.stileIconeSEL = Options::text(QStringLiteral("StileIconeSEL"), {}, here);
    const QVariant luogo = Options::GetOptionFromDatabase(QStringLiteral("LuogoMeteoDefLuogo"));
    if (!luogo.isNull() && !luogo.toString().isEmpty())
        s.luogoMeteo = luogo;
    s.ggMeteo = Options::text(QStringLiteral("GGMeteo"));
    s.oreGGLavorazione = Options::text(QStringLiteral("OreGGLavorazione"));
    s.ggPrimaLavProg = Options::text(QStringLiteral("GGPrimaLavProg"));
    s.ggDopoLavProg = Options::text(QStringLiteral("GGDopoLavProg"));
    s.mailAccount = Options::text(QStringLiteral("MailAccount"));
    s.pecAccount = Options::text(QStringLiteral("PECAccount"));
    s.minTolleranzaEnt = Options::text(QStringLiteral("MinTolleranzaENT"));
    s.minTolleranzaUsc = Options::text(QStringLiteral("MinTolleranzaUSC"));
    s.stazioneDemo = readSwitch(QStringLiteral("StazioneDemo"), QStringLiteral("ON"), QStringLiteral("ON"), {});
    s.arrotonda = readSwitch(QStringLiteral("ArrotondaAlPiuVicinoIN_OUT"), QStringLiteral("SI"), QStringLiteral("NO"), {});
    s.kgRame = Options::text(QStringLiteral("KgRame7Anni"));
    if (s.kgRame.isEmpty())
        s.kgRame = copperDefault();
    const QString az = Options::text(QStringLiteral("AzLavoProg"));
    s.azLavoProg = az.isEmpty() ? QVariant(-1) : QVariant(az);
    s.colturaLavProg = Options::text(QStringLiteral("ColturaLavProg"));
    const QVariant ru = Options::GetOptionFromDatabase(QStringLiteral("VisibleRisorseUmane"));
    s.ruVisibili = ru.isNull() || ru.toString() == QLatin1String("ON");
    s.hrPasswordStored = !Options::text(QStringLiteral("PWDRisorseUmane")).isEmpty();
    s.homeSlots = loadSlots(SlotMode::Personalizzati);
    s.animazione = readSwitch(QStringLiteral("Animazione"), QStringLiteral("SI"), QStringLiteral("SI"), here);
    s.pecHost = Options::text(QStringLiteral("PEC_Host"));
    s.pecPort = Options::text(QStringLiteral("PEC_Port"));
    s.pecUsername = Options::text(QStringLiteral("PEC_Username"));
    s.pecMailMitt = Options::text(QStringLiteral("PEC_MailMitt"));
    s.pecMailDest = Options::text(QStringLiteral("PEC_MailDest"));
    s.pecPasswordStored = !Options::text(QStringLiteral("PEC_passwd")).isEmpty();
    s.explorer = readSwitch(QStringLiteral("WebNavigator"), QStringLiteral("EXPLORER"), QStringLiteral("EXPLORER"), here);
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

bool ImpostazioniLogic::saveAddress(const QString& option, const QString& text, const QString& errorMessage) {
    if (text.isEmpty())
        return false;
    if (!text.contains(QLatin1Char('@'))) {
        Prompter::instance().message(errorMessage);
        return false;
    }
    return Options::SetOptionToDatabase(option, text);
}

void ImpostazioniLogic::setStyleOption(const QString& option, const QString& value) {
    if (value.isEmpty())
        return;
    Options::SetOptionToDatabase(option, value, pc());
}

void ImpostazioniLogic::setHrVisible(bool on) {
    if (on) {
        Options::SetOptionToDatabase(QStringLiteral("PWDRisorseUmane"), QString());
        Options::SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("ON"));
    } else {
        Options::SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("OFF"));
    }
}

void ImpostazioniLogic::setHrPassword(const QString& password) {
    if (password.isEmpty())
        return;
    Options::SetOptionToDatabase(QStringLiteral("PWDRisorseUmane"), crypto::hashPassword(password));
}

QString ImpostazioniLogic::toleranceUp(const QString& text) { return spinUpEditText(text, 5); }

QString ImpostazioniLogic::toleranceDown(const QString& text) { return spinDownEditText(text, 5); }

void ImpostazioniLogic::setMeteoPlace(const QVariant& id, const QString& lat, const QString& lng) {
    const bool none = !id.isValid() || id.isNull() || id.toString().isEmpty();
    Options::SetOptionToDatabase(QStringLiteral("LuogoMeteoDefLuogo"), none ? QStringLiteral("-1") : id.toString());
    Options::SetOptionToDatabase(QStringLiteral("LuogoMeteoDefLAT"), lat.trimmed().isEmpty() ? defaultLat() : lat);
    Options::SetOptionToDatabase(QStringLiteral("LuogoMeteoDefLNG"), lng.trimmed().isEmpty() ? defaultLng() : lng);
}

void ImpostazioniLogic::setGGMeteo(const QString& choice) {
    Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), choice.isEmpty() ? QStringLiteral("OGGI") : choice);
}

QStringList ImpostazioniLogic::infoRuLines(bool matematico) {
    if (matematico)
        return {QStringLiteral("MATEMATICO"),
                QStringLiteral("Esempio:"),
                QStringLiteral("ENTRATA  15 min   USCITA  10 min"),
                QString(),
                QStringLiteral("07:46  ->  07:45   12:09  ->  12:10 "),
                QStringLiteral("08:05  ->  08:00   12:12  ->  12:10 ")};
    return {QStringLiteral("CON TOLLERANZA"),
            QStringLiteral("Esempio:"),
            QStringLiteral("ENTRATA  15 min   USCITA  10 min"),
            QString(),
            QStringLiteral("07:46  ->  08:00   12:09  ->  12:00 "),
            QStringLiteral("08:05  ->  08:15   12:12  ->  12:10 ")};
}

// ---- Closing ---------------------------------------------------------------------------------

void ImpostazioniLogic::writeOnClose(const CloseValues& v) {
    const QString here = pc();
    if (!v.kgRame.trimmed().isEmpty())
        Options::SetOptionToDatabase(QStringLiteral("KgRame7Anni"), v.kgRame.trimmed());
    for (int i = 0; i < v.homeSlots.size() && i < kSlots; ++i)
        Options::SetOptionToDatabase(QStringLiteral("cbH%1").arg(i + 1), stored(v.homeSlots[i]), here);
    Options::SetOptionToDatabase(QStringLiteral("Animazione"), v.animazione ? QStringLiteral("SI") : QStringLiteral("NO"),
                                 here);
    Options::SetOptionToDatabase(QStringLiteral("PEC_Host"), stored(v.pecHost));
    Options::SetOptionToDatabase(QStringLiteral("PEC_Port"), stored(v.pecPort));
    Options::SetOptionToDatabase(QStringLiteral("PEC_Username"), stored(v.pecUsername));
    if (!v.pecPasswordTyped.isEmpty())
        Options::SetSecretOption(QStringLiteral("PEC_passwd"), v.pecPasswordTyped);
    else if (v.pecPasswordCleared)
        Options::SetSecretOption(QStringLiteral("PEC_passwd"), QString());
    Options::SetOptionToDatabase(QStringLiteral("PEC_MailMitt"), stored(v.pecMailMitt));
    Options::SetOptionToDatabase(QStringLiteral("PEC_MailDest"), stored(v.pecMailDest));
    const QString browser = v.explorer ? QStringLiteral("EXPLORER") : QStringLiteral("EDGE");
    Session::current().webNavigator = browser;
    Options::SetOptionToDatabase(QStringLiteral("WebNavigator"), browser, here);
}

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
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (table.isEmpty() || ext.isEmpty())
        return {};
    const QDir folder(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Images_DB/") + table));
    folder.mkpath(QStringLiteral("."));
    auto six = [](qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    const QString pic = picture == QLatin1String("IMG1") ? QStringLiteral("00") : QStringLiteral("02");
    return folder.filePath(six(account) + QLatin1Char('.') + table + QLatin1Char('.') + six(company) +
                           QLatin1Char('.') + six(record) + QLatin1Char('.') + pic + QLatin1Char('.') + ext);
}

void ImpostazioniLogic::setStorageFetch(StorageFetch f) { storageFetch() = std::move(f); }

bool ImpostazioniLogic::hasStorageFetch() { return bool(storageFetch()); }

int ImpostazioniLogic::allineaImmagini(const QStringList& tickedEntries, const Progress& progress) {
    auto report = [&](const QString& t, const QString& r) {
        if (progress)
            progress(t, r);
    };
    const int account = accountUtente();
    int asked = 0;
    for (const QString& entry : imageTables()) {
        if (!tickedEntries.contains(entry))
            continue;
        const QString compact = QString(entry).remove(QLatin1Char(' '));
        const QString table = CsvCol(compact, QLatin1Char('-'), 2);
        report(table, QString());
        const bool companyTable = table == QLatin1String("APPEZZAMENTO") || table == QLatin1String("ATTREZZATURE") ||
                                  table == QLatin1String("OPERATORI") || table == QLatin1String("PODERE");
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
        QVector<Row> rows;
        try {
            QSqlQuery q = DBData::instance().read(DbRole::Main, sql, {{QStringLiteral("A"), account}});
            while (q.next())
                rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                                q.value(3).toString().trimmed()});
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            continue;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            const QString format = ownFormat ? r.format : QStringLiteral(".png");
            if (format.isEmpty())
                continue;
            report(table, QStringLiteral("%1 di %2  (%3)").arg(i).arg(rows.size()).arg(format));
            qint64 company = 0;
            if (companyTable)
                company = r.company;
            else if (table == QLatin1String("AZIENDA"))
                company = r.id;
            QList<QPair<QString, QString>> pictures = {{QStringLiteral("IMG1"), format}};
            if (table == QLatin1String("ATTREZZATURE") && !r.format2.isEmpty())
                pictures << qMakePair(QStringLiteral("IMG2"), r.format2);
            for (const auto& [pic, ext] : pictures) {
                const QString local = imageDbPath(account, table, company, r.id, pic, ext);
                if (local.isEmpty())
                    continue;
                ++asked;
                if (storageFetch())
                    storageFetch()(QFileInfo(local).fileName().toLower(), local);
            }
        }
    }
    report(QStringLiteral("...."), QStringLiteral("...."));
    return asked;
}

} // namespace orv
