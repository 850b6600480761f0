/*
 * Holds the rules behind the company form: what a new row starts with, what its combos offer, and
 * what is reported as missing or wrong at closing. The constructor declares the columns, and the
 * other methods read and change those field values by column name. Defaults fill only gaps in a
 * new record, the duplicate question can empty a tax number again, and the closing checks, reached
 * through furtherMissingItems, then report it as missing. Each write also leaves its id in
 * m_written, so it can be read before the commit.
 */
#include "land/editors/AziendaLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QColor>
#include <QSqlQuery>

namespace orv::land {

namespace {

// Counts as "no number" in the duplicate look-up, so several companies can hold it without the
// question being asked.
const QString kNoNumber = QStringLiteral("00000000000");

// Null and blank-only values both come out as the empty text, so the closing checks need a single
// isEmpty test.
QString textAziendaLogic(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

} // namespace

AziendaLogic::AziendaLogic() : TableEditorLogic(QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID")) {
    // The closing checks list what is missing, in their own order.
    for (const char* f : {"CODICE", "NOME", "NOME_BREVE", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA",
                          "COD_NAZIONALE_COMUNE", "PREFISSO_TEL", "TELEFONO", "EMAIL", "PEC", "PARTITA_IVA",
                          "CODICE_FISCALE", "CODICE_SDI", "LEGALE_RAPPRESENTANTE", "BANCA", "FILIALE", "IBAN",
                          "TIPO_AZIENDA", "REGIME_FISCALE", "COLORE", "FORMATO_FILE"})
        addField(QString::fromLatin1(f), FieldType::Text);
    addField(QStringLiteral("NUMERO_SCHEDARIO"), FieldType::Integer);
    addField(QStringLiteral("CODICE_ISTAT"), FieldType::Integer);
    for (const char* f : {"ATTIVA", "RECUPERO_IVA_ACQ", "SQNPI", "BIO", "SCARICA_FITO", "UNIPERSONALE"})
        addField(QString::fromLatin1(f), FieldType::Boolean);
    addField(QStringLiteral("DATA_INSERIMENTO"), FieldType::Date);
    addField(QStringLiteral("ID_UTENTE_ACC_APP"), FieldType::Key);
}

const QStringList& AziendaLogic::regimiFiscali() {
    // Each item must begin with its four-character code: regimeCode cuts exactly that much off and
    // regimeItem searches by it, so "RF04  Agricoltura..." is stored as "RF04" and found again
    // from it.
    static const QStringList items = {
        QStringLiteral("RF01  Ordinario"),
        QStringLiteral("RF02  Contribuenti minimi (art.1, c.96-117, L. 244/07)"),
        QStringLiteral("RF03  Nuove iniziative produttive (art.13, L. 388/00) "),
        QStringLiteral("RF04  Agricoltura e attività connesse e pesca (artt.34 e 34-bis, DPR 633/72)"),
        QStringLiteral("RF05  Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)"),
        QStringLiteral("RF06  Commercio fiammiferi (art.74, c.1, DPR 633/72)"),
        QStringLiteral("RF07  Editoria (art.74, c.1, DPR 633/72)"),
        QStringLiteral("RF08  Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)"),
        QStringLiteral("RF09  Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)"),
        QStringLiteral("RF10  Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72 "
                       "(art.74, c.6, DPR 633/72)"),
        QStringLiteral("RF11  Agenzie viaggi e turismo (art.74-ter, DPR 633/72) "),
        QStringLiteral("RF12  Agriturismo (art.5, c.2, L. 413/91)"),
        QStringLiteral("RF13  Vendite a domicilio (art.25-bis, c.6, DPR 600/73)"),
        QStringLiteral("RF14  Rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione (art.36, DL 41/95)"),
        QStringLiteral("RF15  Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione "
                       "(art.40-bis, DL 41/95)"),
        QStringLiteral("RF16  IVA per cassa P.A. (art.6, c.5, DPR 633/72)"),
        QStringLiteral("RF17  IVA per cassa (art. 32-bis, DL 83/2012)"),
        QStringLiteral("RF18  Altro"),
        QStringLiteral("RF19  Regime forfettario (art.1, c.54-89, L. 190/2014)"),
    };
    return items;
}

QString AziendaLogic::regimeCode(const QString& item) { return item.left(4); }

// The match is by prefix and the first hit wins. The empty code is answered beforehand because
// every item starts with the empty text, and it would otherwise show as RF01.
QString AziendaLogic::regimeItem(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    for (const QString& i : regimiFiscali())
        if (i.startsWith(c))
            return i;
    return {};
}

// Any opener other than "TERZISTA" gets the own-company list. Both lists contain the opener's own
// word, which applyDefaults uses as the type of a new company, so the default is always one of the
// choices.
QStringList AziendaLogic::tipiAzienda(const QString& daCHI) {
    if (daCHI == QLatin1String(kDaChiTerzista))
        return {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")};
    return {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")};
}

QString AziendaLogic::defaultColour() { return colorToName(QColor(Qt::white)); }

void AziendaLogic::applyDefaults() {
    // Only a new company: a stored one keeps its empty columns.
    if (!isNew())
        return;
    // Sets a column only while it is empty, so values already given to the new record survive. The
    // column must be one the constructor declared, since its type is read from the field.
    auto fill = [this](const char* column, const QVariant& v) {
        const QString c = QString::fromLatin1(column);
        if (isEmptyValue(value(c), field(c)->type))
            setValue(c, v);
    };
    fill("TIPO_AZIENDA", daCHI);
    // Written out instead of going through fill, whose arguments are evaluated before it can look
    // at the column: GetCodice would then run even when the record already has a code.
    if (isEmptyValue(value(QStringLiteral("CODICE")), FieldType::Text))
        setValue(QStringLiteral("CODICE"), GetCodice(QStringLiteral("AZIENDA"), QStringLiteral("AZ"),
                                                     QStringLiteral("CODICE")));
    fill("COLORE", defaultColour());
    fill("CODICE_SDI", QStringLiteral("0000000"));
    fill("RECUPERO_IVA_ACQ", QStringLiteral("FALSE"));
    fill("DATA_INSERIMENTO", Clock::today());
    fill("ATTIVA", QStringLiteral("TRUE"));
    fill("SCARICA_FITO", QStringLiteral("TRUE"));
    fill("FORMATO_FILE", QStringLiteral(".jpeg"));
}

QStringList AziendaLogic::otherCompaniesWith(const QString& column, const QString& value) const {
    const QString v = value.trimmed();
    if (v.isEmpty() || v == kNoNumber)
        return {};
    // The column name goes into the SQL as text, since an identifier cannot be bound, so only
    // these two names are accepted. The value itself is bound as a parameter.
    if (column != QLatin1String("CODICE_FISCALE") && column != QLatin1String("PARTITA_IVA"))
        throw std::logic_error("duplicate look-up on an unexpected column");
    // A new company has no id and binds null. IS DISTINCT FROM treats null as an ordinary value,
    // so every stored row stays in the search; with <> the comparison would be unknown and no
    // duplicate would ever be found.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND %1 = :V "
                       "AND ID IS DISTINCT FROM :ID ORDER BY ID")
            .arg(column),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("V"), v},
         {QStringLiteral("ID"), isNew() ? QVariant(QMetaType(QMetaType::LongLong)) : id()}});
    QStringList names;
    while (q.next())
        names << textAziendaLogic(q.value(0));
    return names;
}

QString AziendaLogic::duplicateQuestion(const QString& column, const QString& value, const QStringList& names) {
    const QString what = column == QLatin1String("PARTITA_IVA") ? QStringLiteral("Partita Iva ")
                                                                : QStringLiteral("Codice Fiscale - CUAA ");
    return what + value.trimmed() + QStringLiteral(" già inserita per azienda: ") + QStringLiteral("\r\n") +
           names.join(QLatin1Char(',')) + QStringLiteral("\r\n") + QStringLiteral("Vuoi inserirla comunque?");
}

// True means the value may stay, either because no other company has it or because the user
// accepted it. After a No the column is null, and closingChecks lists the number as missing.
bool AziendaLogic::confirmUnique(const QString& column, const QString& value) {
    const QStringList names = otherCompaniesWith(column, value);
    if (names.isEmpty() || askYesNo(duplicateQuestion(column, value, names)))
        return true;
    setValue(column, QVariant());
    return false;
}

QVariant AziendaLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    const QVariant written = TableEditorLogic::writeRecord(values, id);
    // Kept only after the base class has written the row; if that throws, the id of the previous
    // write stays.
    m_written = written.toLongLong();
    return written;
}

// Reads the current field values and changes nothing. For the fields with a format, the missing
// and the wrong message exclude each other, so one field adds at most one line. An empty list
// means nothing to report.
QStringList AziendaLogic::closingChecks() const {
    QStringList out;
    auto t = [this](const char* c) { return textAziendaLogic(value(QString::fromLatin1(c))); };
    if (t("CODICE").isEmpty())
        out << QStringLiteral("Codice");
    if (t("NOME").isEmpty())
        out << QStringLiteral("Descrizione");
    // The account comes from the session, not from a field of the record, so no control of the
    // form can fill this gap.
    if (accountUtente() <= 0)
        out << QStringLiteral("Account");
    if (t("NOME_BREVE").isEmpty())
        out << QStringLiteral("Nome Breve");
    if (t("TIPO_AZIENDA").isEmpty())
        out << QStringLiteral("Tipo Azienda");
    if (t("RECUPERO_IVA_ACQ").isEmpty())
        out << QStringLiteral("Recupero IVA su Acquisti");
    if (t("COD_NAZIONALE_COMUNE").isEmpty())
        out << QStringLiteral("Comune");
    const QString pec = t("PEC");
    if (pec.isEmpty())
        out << QStringLiteral("PEC");
    else if (!pec.contains(QLatin1Char('@')))
        out << QStringLiteral("PEC Errata");
    const QString mail = t("EMAIL");
    if (mail.isEmpty())
        out << QStringLiteral("Mail");
    else if (!mail.contains(QLatin1Char('@')))
        out << QStringLiteral("Mail Errata");
    const QString piva = t("PARTITA_IVA");
    if (piva.isEmpty())
        out << QStringLiteral("Partita IVA");
    else if (!CheckPIVA(piva))
        out << QStringLiteral("Partita IVA ERRATA");
    const QString cf = t("CODICE_FISCALE");
    if (cf.isEmpty())
        out << QStringLiteral("Codice Fiscale - CUAA");
    else if (!CheckCF(cf))
        out << QStringLiteral("Codice Fiscale - CUAA ERRATO");
    // Only the length is checked: the default "0000000" has seven characters and passes, while a
    // six-character code is reported as not valid.
    const QString sdi = t("CODICE_SDI");
    if (sdi.isEmpty())
        out << QStringLiteral("Codice SDI");
    else if (sdi.size() != 7)
        out << QStringLiteral("Codice SDI Non Valido");
    return out;
}

} // namespace orv::land
