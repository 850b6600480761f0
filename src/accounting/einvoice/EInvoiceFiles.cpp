#include "EInvoiceFiles.h"

#include "base/Installation.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "base/ProgramResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::accounting::einvoice {

QString valueTOStrCheckNull(const QVariant& value) {
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

QString progressivoFile(qint64 nDocInterno) {
    // The exchange takes at most five letters or digits. Up to 99999 they are
    // the number's digits, zero-padded; above, a capital letter and four
    // base-36 characters (digits and capitals), counting from "A0000" for
    // 100000, so that no name ever repeats one of the all-digit names and
    // case never matters. The 26 x 36^4 names after 99999 are reused only
    // past 43,770,015.
    if (nDocInterno >= 0 && nDocInterno <= 99999)
        return QStringLiteral("%1").arg(nDocInterno, 5, 10, QLatin1Char('0'));
    constexpr qint64 kCoda = 36LL * 36 * 36 * 36;
    const qint64 n = ((nDocInterno - 100000) % (26 * kCoda) + 26 * kCoda) % (26 * kCoda);
    static const char kCifre[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString out(5, QLatin1Char('0'));
    out[0] = QLatin1Char(char('A' + n / kCoda));
    qint64 resto = n % kCoda;
    for (int i = 4; i >= 1; --i) {
        out[i] = QLatin1Char(kCifre[resto % 36]);
        resto /= 36;
    }
    return out;
}

QString getNomeFileSDI(const QString& partitaIva, qint64 nDocInterno) {
    return QStringLiteral("IT") + partitaIva.trimmed() + QLatin1Char('_') + progressivoFile(nDocInterno) +
           QStringLiteral(".xml");
}

QString folderKindForType(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed();
    if (t == QLatin1String("FATTURA") || t == QLatin1String("NOTA CREDITO"))
        return kClienti;
    if (t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO FOR"))
        return kFornitori;
    return {};
}

namespace {

const QString kOwnCompanies = QStringLiteral(
    "SELECT ID, NOME_BREVE, PARTITA_IVA FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'");

// The company part of the folder, from the company's row.
QString folderNameOf(const QVariantMap& r) {
    return safeFileName(QStringLiteral("IT") + valueTOStrCheckNull(r.value(QStringLiteral("PARTITA_IVA"))).trimmed() +
                        QLatin1Char('_') + valueTOStrCheckNull(r.value(QStringLiteral("NOME_BREVE"))).trimmed());
}

qint64 companyIdOf(const QString& companyId) {
    bool ok = false;
    const qint64 id = companyId.trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

// The company part of the folder, or empty for an id that is no own company.
QString companyFolderName(const QString& companyId) {
    const qint64 id = companyIdOf(companyId);
    if (id < 0)
        return {};
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main, kOwnCompanies + QStringLiteral(" AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return rows.isEmpty() ? QString() : folderNameOf(rows.first());
}

// The folder of a company part (empty: none) for the kind and the year.
QString folderOf(const QString& company, const QString& kind, const QDate& date) {
    if ((kind != kClienti && kind != kFornitori) || !date.isValid() || company.isEmpty())
        return {};
    return QDir(Installation::current().workFolder())
               .filePath(QStringLiteral("FattureElettroniche/%1/%2/%3").arg(date.year(), 4, 10, QLatin1Char('0'))
                             .arg(company, kind)) +
           QLatin1Char('/');
}

QString stylesheetSource() {
    // A stylesheet the installation keeps in its working folder wins over the shipped one.
    const QString local = QDir(Installation::current().workFolder()).filePath(kStylesheetName);
    return QFileInfo::exists(local) ? local : shippedStylesheetPath();
}

} // namespace

QString folderFE(const QString& companyId, const QString& kind, const QDate& date) {
    if ((kind != kClienti && kind != kFornitori) || !date.isValid())
        return {};
    return folderOf(companyFolderName(companyId), kind, date);
}

OwnCompanyFolders::OwnCompanyFolders() {
    for (const QVariantMap& r :
         DBData::instance().readRows(DbRole::Main, kOwnCompanies, {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        m_names.insert(r.value(QStringLiteral("ID")).toLongLong(), folderNameOf(r));
}

QString OwnCompanyFolders::folderFE(const QString& companyId, const QString& kind, const QDate& date) const {
    return folderOf(m_names.value(companyIdOf(companyId)), kind, date);
}

QString getCreateFolderFE(const QString& companyId, const QString& kind, const QDate& date) {
    const QString folder = folderFE(companyId, kind, date);
    if (folder.isEmpty())
        return {};
    const QDir companyDir(QFileInfo(folder.chopped(1)).path());
    companyDir.mkpath(kClienti);
    companyDir.mkpath(kFornitori);
    const QString sheet = folder + kStylesheetName;
    if (!QFileInfo::exists(sheet))
        QFile::copy(stylesheetSource(), sheet);
    return folder;
}

QString shippedSchemaPath() {
    return programResource(QStringLiteral("data/fatturapa/Schema_del_file_xml_FatturaPA_v1.2.2.local.xsd"));
}

QString shippedStylesheetPath() {
    return programResource(QStringLiteral("data/fatturapa/Foglio_di_stile_fattura_ordinaria_ver1.2.2.xsl"));
}

} // namespace orv::accounting::einvoice
