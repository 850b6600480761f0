// The document view of the document entry form: the lines as stored, the
// document's money from them (taxable, VAT by rate, total), the due-date
// preview, and the totals written back on every line.
#include "DocumentEntryLogic.h"
#include "EntryText.h"

#include "accounting/duedates/DueDateEngine.h"
#include "accounting/records/DocumentTypes.h"

#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>

namespace orv::accounting {

// ---- Document view ---------------------------------------------------------------------

void DocumentEntryLogic::reload() {
    m_lines.clear();
    m_sumImp = m_sumIva = m_sumTot = Decimal();
    m_vatSummary.clear();
    m_preview.clear();
    if (nDocInterno.isEmpty())
        return;
    // A document may hold thousands of lines: they are read by position.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral(
            "SELECT D.ID, D.DESCRIZIONE_ART, D.UM, D.QTA_STR, D.AZIONE, D.TIPO_ESENZIONE_IVA, D.NOTE_ARTICOLO, "
            "D.DDT_RIF, T.TIPO_ATTREZZATURA || ' - ' || T.DESCRIZIONE || COALESCE(' - ' || T.TARGA, '') AS NOME_ATR, "
            "D.QUANTITA_ART, D.PREZZO_ART, D.IMPORTO_ART, D.PERC_SCONTO, D.ALIQUOTA_IVA_ART, D.IMPOSTA_ART, "
            "D.IMPORTO_E_IMPOSTA_ART, D.ARTICOLO, D.FITO, D.FERTI, D.TIPOLAVO, D.ATTREZZATURA, D.OPERATORE, "
            "D.PREZZO_PIENO, D.TOTALE_IMPONIBILE_DOC, D.TOTALE_IMPOSTA_DOC, D.TOTALE_DOCUMENTO "
            "FROM DOCUMENTI_GEST D LEFT JOIN ATTREZZATURE T ON T.ID = D.ATTREZZATURA AND T.ACCOUNT = D.ACCOUNT "
            "WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :N ORDER BY D.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), nDocInterno}});
    // The totals stored with the document (a supplier's file's, for an import).
    Decimal storedImp, storedIva, storedTot;
    bool imported = true;
    while (q.next()) {
        DocumentLine l;
        l.id = q.value(0).toLongLong();
        for (auto [at, text] : {std::pair{1, &l.descrizione}, {2, &l.um}, {3, &l.qtaStr}, {4, &l.azione},
                                {5, &l.esenzione}, {6, &l.note}, {7, &l.ddtRif}, {8, &l.nomeAtr}})
            *text = q.value(at).toString();
        // The document's money is computed with every line's figures: one
        // past what the program computes with refuses the document naming
        // its line, never read as 0.
        for (auto [at, number, caption] :
             {std::tuple{9, &l.quantita, "Quantità"}, {10, &l.prezzo, "Prezzo"}, {11, &l.importo, "Importo"},
              {12, &l.sconto, "Sconto %"}, {13, &l.aliquota, "Aliquota IVA"}, {14, &l.imposta, "Imposta"},
              {15, &l.totale, "Totale"}})
            *number = db::figureFor(db::value(q, at), QStringLiteral("«%1» della riga «%2» del documento %3")
                                                     .arg(QString::fromUtf8(caption), l.descrizione.trimmed(), nDocInterno));
        for (auto [at, key] : {std::pair{16, &l.articolo}, {17, &l.fito}, {18, &l.ferti}, {19, &l.tipoLavo},
                               {20, &l.attrezzatura}, {21, &l.operatore}})
            *key = q.value(at).toLongLong();
        if (!q.value(22).isNull())
            l.prezzoPieno = db::figureFor(q, 22);
        if (m_lines.isEmpty()) {
            storedImp = db::figureFor(q, 23);
            storedIva = db::figureFor(q, 24);
            storedTot = db::figureFor(q, 25);
        }
        l.tipoArt = lineKind(q.value(16), q.value(17), q.value(18), q.value(19));
        imported = imported && l.note.trimmed() == kDaXml;
        m_lines << l;
    }
    // The document's money from the stored amounts: the VAT by rate
    // rounded once per rate, the total taxable plus VAT. The lines of a
    // supplier's file are summed as the file gave them and carry the VAT it
    // declared for their rate, so the summary, the print and the totals
    // give the file's figures. A supplier document imported before its lines
    // carried that VAT keeps the totals stored with it while its lines still
    // make them (the supplier's rounding of its VAT included).
    imported = imported && !m_lines.isEmpty();
    DocumentMoney money(imported ? DocumentMoney::Lines::AsStored : DocumentMoney::Lines::ToTheCent);
    for (const DocumentLine& l : m_lines)
        if (imported)
            money.add(l.importo, l.aliquota, l.esenzione, l.imposta);
        else
            money.add(l.importo, l.aliquota, l.esenzione);
    m_sumImp = money.taxable();
    m_sumIva = money.tax();
    m_sumTot = money.total();
    if (imported && money.agreesWith(storedImp, storedIva, storedTot)) {
        m_sumIva = storedIva;
        m_sumTot = storedTot;
    }
    QStringList vat;
    for (const DocumentMoney::Rate& v : money.rates()) {
        const QString rate = QStringLiteral("%1").arg(v.rate.rounded(0).toString(0).toInt(), 2, 10, QLatin1Char('0'));
        QString head;
        if (!v.rate.isZero())
            head = QStringLiteral("Iva ") + rate + QStringLiteral(" %  ");
        else if (v.exemption.trimmed().isEmpty())
            head = QStringLiteral("Esente  ") + rate + QStringLiteral(" %  ");
        else
            head = v.exemption.trimmed();
        vat << head + QStringLiteral("\tImp. ") + v.taxable.toItalian(2).rightJustified(10, QLatin1Char('.')) +
                   QStringLiteral("  \tIva € ") + v.tax.toItalian(2).rightJustified(10, QLatin1Char('.'));
    }
    m_vatSummary = vat.join(QLatin1Char('\n'));
    // The due-date preview under the payment term.
    if (m_h.pagamento > 0 && hasDueDates(m_h.tipoDoc)) {
        const QList<QVariantMap> terms = MDBData().readRows(
            DbRole::Main,
            QStringLiteral("SELECT GG_MESE, FINE_MESE, DESCRIZIONE, PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, PERC_60GG, PERC_90GG, "
                           "PERC_120GG FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), m_h.pagamento}});
        if (!terms.isEmpty())
            m_preview = dueDatePreview(m_h.tipoDoc, m_h.dataDoc, m_sumTot.rounded(2), DueDateTerm::fromRow(terms.first()));
    }
}

void DocumentEntryLogic::writeTotals() {
    updateWhere(QStringLiteral("DOCUMENTI_GEST"),
                {{QStringLiteral("TOTALE_IMPONIBILE_DOC"), m_sumImp.toVariant()},
                 {QStringLiteral("TOTALE_IMPOSTA_DOC"), m_sumIva.toVariant()},
                 {QStringLiteral("TOTALE_DOCUMENTO"), m_sumTot.toVariant()}},
                Where().eq(QStringLiteral("NUMERO_DOC_INTERNO"), nDocInterno));
}

QString DocumentEntryLogic::lineCountText() const {
    return QString::number(m_lines.size()) +
           (m_lines.size() == 1 ? QStringLiteral("   PROD. INSERITO") : QStringLiteral("   PROD. INSERITI"));
}

} // namespace orv::accounting
