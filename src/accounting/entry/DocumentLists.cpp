// The lists of the document entry form: own companies, parties, reasons,
// payment terms, series, equipment, operators, products, and the fixed
// choices of type, unit and VAT.
#include "DocumentEntryLogic.h"

#include "accounting/records/DocumentTypes.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"

namespace orv::accounting {

// ---- Lists ---------------------------------------------------------------------------------

namespace {
// Runs a query and turns each row into an id and its text. The query must name its columns ID and
// T, hence the aliases in the callers: a column under another name would be looked up in vain and
// give 0 or an empty text.
QList<Choice> choices(const QString& sql, const QVariantMap& binds) {
    QList<Choice> out;
    for (const QVariantMap& r : MDBData().readRows(DbRole::Main, sql, binds))
        out << Choice{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("T")).toString()};
    return out;
}
// For queries whose only parameter is :ACCOUNT; those with more build their own map.
QVariantMap acc() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }
} // namespace

QList<Choice> DocumentEntryLogic::companies() const {
    return choices(QStringLiteral("SELECT ID, NOME_BREVE AS T FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                  "AND TIPO_AZIENDA = 'PROPRIA' ORDER BY NOME_BREVE"),
                   acc());
}

QList<Choice> DocumentEntryLogic::parties() const {
    return choices(QStringLiteral("SELECT ID, DENOMINAZIONE AS T FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                                  "ORDER BY DENOMINAZIONE"),
                   acc());
}

// Sorted by id, unlike the other choice lists here, which follow a text column.
QList<Choice> DocumentEntryLogic::reasons() const {
    return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM CAUSALI WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                   acc());
}

QList<Choice> DocumentEntryLogic::paymentTerms() const {
    return choices(
        QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"),
        acc());
}

QStringList DocumentEntryLogic::seriesList() const {
    // The list opens with an empty entry, so that no series can be chosen too; the query leaves
    // out null and empty series.
    QStringList out{QString()};
    for (const QVariantMap& r :
         MDBData().readRows(DbRole::Main,
                            QStringLiteral("SELECT DISTINCT SESSIONALE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT "
                                           "AND SESSIONALE IS NOT NULL AND SESSIONALE <> '' ORDER BY SESSIONALE"),
                            acc()))
        out << r.value(QStringLiteral("SESSIONALE")).toString().trimmed();
    return out;
}

QList<Choice> DocumentEntryLogic::equipment() const {
    // Equipment belongs to a company, so without one in the header the list is empty and no query
    // is run.
    if (m_h.azienda <= 0)
        return {};
    // Joining a null in SQL makes the whole text null, so COALESCE wraps the plate together with
    // its dash: an item without a plate keeps its name and gets no trailing dash. A sold item
    // stays in the list only while its sale date is later than today.
    return choices(QStringLiteral("SELECT ID, TIPO_ATTREZZATURA || ' - ' || DESCRIZIONE || "
                                  "COALESCE(' - ' || TARGA, '') AS T FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT "
                                  "AND AZIENDA = :AZ AND TIPO_POSSESSO = 'PROPRIETA' "
                                  "AND (DATA_VENDITA IS NULL OR DATA_VENDITA > :D) ORDER BY TIPO_ATTREZZATURA"),
                   {{QStringLiteral("ACCOUNT"), accountUtente()},
                    {QStringLiteral("AZ"), m_h.azienda},
                    {QStringLiteral("D"), Clock::today()}});
}

// Lists the operators whose DATA_SCAD_PAT_FITO falls after the document's date, or after today
// while that date isn't valid. An operator with no such date is left out, since a comparison with
// null is never true. The end of employment is compared with today instead, whatever the
// document's date, and a null there means still employed.
QStringList DocumentEntryLogic::operators() const {
    QStringList out{QString()};
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main,
             QStringLiteral("SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT "
                            "AND DATA_SCAD_PAT_FITO > :D AND (DATA_FINE_RAPPORTO IS NULL OR DATA_FINE_RAPPORTO > :T) "
                            "ORDER BY NOME, COGNOME"),
             {{QStringLiteral("ACCOUNT"), accountUtente()},
              {QStringLiteral("D"), m_h.dataDoc.isValid() ? m_h.dataDoc : Clock::today()},
              {QStringLiteral("T"), Clock::today()}}))
        out << QStringLiteral("%1").arg(r.value(QStringLiteral("ID")).toLongLong(), 4, 10, QLatin1Char('0')) +
                   QLatin1Char('-') + r.value(QStringLiteral("NOME")).toString().trimmed() + QLatin1Char(' ') +
                   r.value(QStringLiteral("COGNOME")).toString().trimmed();
    return out;
}

// Each kind reads its own table, so an id from this list means something only together with the
// kind it was asked for.
QList<Choice> DocumentEntryLogic::products(LineKind kind) const {
    switch (kind) {
    case LineKind::Fito:
        return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT "
                                      "ORDER BY DESCRIZIONE"),
                       acc());
    case LineKind::Ferti:
        return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT "
                                      "ORDER BY DESCRIZIONE"),
                       acc());
    case LineKind::Articolo:
        return choices(QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT "
                                      "ORDER BY DESCRIZIONE"),
                       acc());
    case LineKind::Lavoro:
        // This table's text is in NOME, so it is aliased to T like the others.
        return choices(
            QStringLiteral("SELECT ID, NOME AS T FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"), acc());
    }
    // Reached only by a kind outside the four cases.
    return {};
}

// CHIUSURA LAVORI is offered only when modifica is true. It is then added at the end if
// documentTypes() doesn't hold it, so an existing document of that type still finds its entry.
QStringList DocumentEntryLogic::documentTypeList(bool modifica) {
    QStringList out;
    for (const DocumentType& t : documentTypes())
        if (t.tipo != QLatin1String("CHIUSURA LAVORI") || modifica)
            out << t.tipo;
    if (modifica && !out.contains(QStringLiteral("CHIUSURA LAVORI")))
        out << QStringLiteral("CHIUSURA LAVORI");
    return out;
}

// The first entry is empty, for a line without a unit. ORA, QLI, HA and NR have a colour of their
// own in unitColour; the others show white.
QStringList DocumentEntryLogic::umChoices() {
    return {QString(),          QStringLiteral("KG"),  QStringLiteral("LT"), QStringLiteral("PZ"),
            QStringLiteral("ORA"), QStringLiteral("QTA"), QStringLiteral("BT"), QStringLiteral("QLI"),
            QStringLiteral("HA"),  QStringLiteral("NR")};
}

// Rates are two-digit texts, 04 and not 4; the remaining entries are exemption wordings instead of
// rates.
QStringList DocumentEntryLogic::ivaChoices() {
    return {QStringLiteral("04"),           QStringLiteral("10"),
            QStringLiteral("22"),           QStringLiteral("ESENTE"),
            QStringLiteral("NON SOGGETTO"), QStringLiteral("ESENTE ART 15"),
            QStringLiteral("ESENTE ART 74")};
}

// Puts each missing item on its own line below the heading. An empty list would still give the
// heading, so callers need to check for items first.
QString DocumentEntryLogic::missingText(const QStringList& items) {
    return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n") + items.join(QLatin1Char('\n'));
}

} // namespace orv::accounting
