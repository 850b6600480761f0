// The checks of a product of the treatment: dose and stock, the rules of
// the toolkit per checked company, the flags on the rows and the check-all
// pass; the app unload summary.
#include "toolkit/options/Options.h"
#include "base/Latin1.h"
#include "notebook/checks/CheckResult.h"
#include "notebook/checks/TreatmentChecks.h"
#include "notebook/editor/TreatmentEditorLogic.h"
#include "notebook/checks/TreatmentCheckData.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "products/stock/Stock.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDateTime>

namespace orv::notebook {

namespace ed = editordata;
namespace ec = editorcolour;

namespace {
// Case-sensitive search for the two failure words of the rule answers. Text without them, empty
// text included, counts as passed. The " KO " of the dose pieces is not recognised here;
// controllaMAG_e_QTA looks for it by itself.
bool failing(const QString& t) { return t.contains(QLatin1String("False")) || t.contains(QLatin1String("NON OK")); }
// The text before the first ';', or the whole text when there is none: "a;b;c" gives "a". Most
// rule answers are cut this way before they go into the report.
QString firstField(const QString& t) { return t.section(QLatin1Char(';'), 0, 0); }
// Gives the ids as "3,7,12". An empty list gives an empty string, which controllaFITO takes as
// nothing to check.
QString joinIdsTreatmentCheckRun(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}
} // namespace

// Lines are appended in call order, so the order of the calls in the checks is the layout of the
// report.
void TreatmentEditorLogic::reportLine(const QString& name, const QString& text, const QColor& colour, bool bold,
                                      int size) {
    CheckReports::instance().append(name, ReportLine{text, colour, bold, size});
}

// A heading serves twice: as a yellow line with a blank one after it, and as the progress text of
// the running check. The label is set before onProgress is called, so the callback finds the new
// text. The callback is optional.
void TreatmentEditorLogic::reportHeading(const QString& name, const QString& text) {
    reportLine(name, text, ec::kYellow);
    reportLine(name, QString(), ec::kYellow);
    lbVerificaProdSCA = text;
    if (onProgress)
        onProgress();
}

// The colour comes from the text alone, and failure is tested first: a text holding both a failure
// word and "Azienda NON" is red, not grey. Text with neither is lime, so a rule must word its
// failure with "False" or "NON OK" to stand out.
void TreatmentEditorLogic::reportResult(const QString& name, const QString& text) {
    const QColor c = failing(text)                            ? ec::kRed
                     : text.contains(QLatin1String("Azienda NON")) ? ec::kLightGrey
                                                                  : ec::kLime;
    reportLine(name, text, c);
    reportLine(name, QString(), c);
}

// The figure the requested total is compared with, taken at midnight of the day in data. With
// app() set it asks for the stock with the sixth argument false and leaves no treatment out, the
// same call aggiornaScarichi makes; otherwise the panel's own figure is used.
Decimal TreatmentEditorLogic::stockForCheck(const QString& kind, qint64 id) const {
    const QDateTime at(data, QTime(0, 0));
    if (app())
        return products::getQTAProdottoDisponibile(at, kind, id, QString(), false, false, QString());
    // The stock the product panel shows in "A MAGAZZINO", so that the check,
    // its report and the editor's question give the figures of the panel.
    return panelStock(kind, id);
}

// For a planned treatment, or one without an id yet, leaveOut stays empty and no rows are set
// aside. For an executed one it prevents double counting: with 30 in stock before a treatment that
// used 10, checking that treatment against 20 would charge its own 10 twice.
Decimal TreatmentEditorLogic::panelStock(const QString& kind, qint64 id) const {
    // Less the app's unloads not yet imported; an executed treatment leaves
    // its own rows out (the stock it may use is what the others leave).
    const QString leaveOut = effettuato() && IDTratta > 0 ? QString::number(IDTratta) : QString();
    return products::getQTAProdottoDisponibile(QDateTime(data, QTime(0, 0)), kind, id, QString(), false, true,
                                               leaveOut);
}

// Checks the dose per hectare and the stock, and returns the two flags as "dose;stock", for
// instance "OK;KO". On the way it writes the report and adds a readable line to failedChecks for
// each failure. It doesn't empty failedChecks; VerificaInfoFORM does that before calling, because
// it shows the list to the user.
QString TreatmentEditorLogic::controllaMAG_e_QTA(qint64 idProdotto, const QVariant& idFitoTipoColura,
                                                 const Decimal& qtaTOT, const Decimal& qtaHA, const QString& um,
                                                 const QString& nomeProdotto, const QString& FitoFerti) {
    const QString name = reportNameOf(FitoFerti, idProdotto);
    // The report has to exist before the first line is added, and controllaFITO later appends to
    // the same one: it returns at once when it finds no report under this name.
    CheckReports::instance().create(FitoFerti, idProdotto);
    reportLine(name, QStringLiteral("                        ***     ") + nomeProdotto + QStringLiteral("     ***"),
               ec::kAqua, true);
    reportHeading(name, QStringLiteral("QUANTITA' DISTRIBUITA HA"));
    QString doseFlag = QStringLiteral("OK");
    const bool fito = FitoFerti == QLatin1String("FITO");
    // For a FITO product the dose is looked up by idFitoTipoColura, for other kinds by the
    // product's own id, so idFitoTipoColura may be left unset for a fertiliser.
    const QString dose = qtaFitoHA(fito ? idFitoTipoColura.toString() : QString::number(idProdotto), FitoFerti, qtaHA);
    // The answer is cut at its line marker. Piece 0, whatever stands before the first marker, is
    // skipped, and at most two pieces after it are read. The split removes the marker, which is
    // why it is put back when the line is written.
    const QStringList pieces = dose.split(QStringLiteral("       >"));
    for (int i = 1; i <= 2 && i < pieces.size(); ++i) {
        // The second piece may carry further ';' fields behind its text; they are cut off so that
        // they don't show in the report.
        const QString piece = i == 2 ? firstField(pieces.at(i)) : pieces.at(i);
        const bool ko = piece.contains(QLatin1String(" KO "));
        if (ko) {
            doseFlag = QStringLiteral("KO");
            // simplified() reduces the padding that aligns the report to single spaces, which
            // suits the question shown to the user.
            failedChecks << QStringLiteral("- QUANTITA' HA: ") + piece.simplified();
        }
        reportLine(name, QStringLiteral("       >") + piece, ko ? ec::kRed : ec::kLime);
    }
    reportLine(name, QString(), ec::kLime);

    reportHeading(name, QStringLiteral("MAGAZZINO"));
    QString stockFlag = QStringLiteral("OK");
    const Decimal stock = stockForCheck(FitoFerti, idProdotto);
    // Asking for exactly what is in stock passes; only a larger request fails. With 12 in stock
    // and 15 requested the flag is KO and the delta is 12 - 15 = -3, so a shortage shows as a
    // negative figure.
    const bool over = qtaTOT > stock;
    if (over) {
        stockFlag = QStringLiteral("KO");
        // The line names each figure it gives: the stock, the request and
        // what is missing between them (the report's "Delta").
        failedChecks << QStringLiteral("- A MAGAZZINO ") + ftos(stock) + QLatin1Char(' ') + um +
                            QStringLiteral(", RICHIESTI ") + ftos(qtaTOT) + QLatin1Char(' ') + um +
                            QStringLiteral(": DELTA ") + ftos(stock - qtaTOT) + QLatin1Char(' ') + um;
    }
    const QString line = (over ? QStringLiteral("       > NON OK") : QStringLiteral("       > OK")) + QStringLiteral("        ") +
                         um + QStringLiteral(" Disponibili ") + ftos(stock) + QStringLiteral("   ") + um +
                         QStringLiteral(" Richiesti ") + ftos(qtaTOT) + QStringLiteral(" Delta  ") + ftos(stock - qtaTOT);
    reportLine(name, line, over ? ec::kRed : ec::kLime);
    reportLine(name, QString(), ec::kLime);
    lbVerificaProdSCA = QStringLiteral("...");
    // The positions matter: storeFlags writes field 0 to QTA_CHK and field 1 to MAGAZZINO_CHK. The
    // callers add the result of controllaFITO as field 2.
    return doseFlag + QLatin1Char(';') + stockFlag;
}

// Runs the rules for each checked company in turn and returns one flag for all of them: a single
// failure in one company makes it "KO". An empty return means the rules were not run, which is
// neither a pass nor a failure for the callers. The quantities are unnamed because no rule here
// takes them as arguments.
QString TreatmentEditorLogic::controllaFITO(qint64 idProdotto, const QVariant& idFitoTipoColura, const Decimal&,
                                            const Decimal&, const QString&, const QString&, const QString& FitoFerti) {
    const QString name = reportNameOf(FitoFerti, idProdotto);
    // The rules need controlliExt and the report opened by controllaMAG_e_QTA, so that method has
    // to run first for the same product.
    if (!controlliExt || !CheckReports::instance().exists(name))
        return {};
    QString flag = QStringLiteral("OK");
    const QString table = tableName();
    // Without a crop the rules receive 0. An unset idFitoTipoColura likewise becomes 0 through
    // toInt().
    const int crop = coltura ? int(*coltura) : 0;
    const int auth = idFitoTipoColura.toInt();
    const int product = int(idProdotto);
    const QString farms = joinIdsTreatmentCheckRun(poderi.checkedIds());
    const QString plots = joinIdsTreatmentCheckRun(appezza.checkedIds());
    // The rules take the farms and plots as id lists, so with either list empty nothing is
    // evaluated. The flags then end in an empty field, as in "OK;OK;", which the callers don't
    // count as KO.
    if (farms.isEmpty() || plots.isEmpty()) {
        lbVerificaProdSCA = QStringLiteral("...");
        return {};
    }
    const QString tag = QStringLiteral("TR_PROG");
    const bool phases = coltura && ed::cropHasPhases(*coltura);
    // Writes a rule that doesn't apply to this company or crop as a grey line. It is still listed,
    // so the reader sees that it was considered, and the flag stays untouched.
    auto grey = [&](const QString& title) {
        reportLine(name, title, ec::kLightGrey);
        reportLine(name, QString(), ec::kLightGrey);
    };
    // verdict() captures both by reference and reads them when it is called. Each block must
    // therefore set rule before its verdict, or the failure is listed under the previous rule's
    // name.
    QString companyName, rule;
    // Turns a rule's answer into the common flag and a line for the user. It reads the whole
    // answer, while the report often shows just the first field, so a failure word behind a ';'
    // still gives KO. A failure never goes back to OK once set.
    auto verdict = [&](const QString& result) {
        if (failing(result)) {
            flag = QStringLiteral("KO");
            QString line = QStringLiteral("- ") + rule;
            // The company is named only when several are checked: "- ACCUMULO RAME" with one, "-
            // ACCUMULO RAME (short name)" with two or more.
            if (aziende.checkedIds().size() > 1)
                line += QStringLiteral(" (") + companyName + QLatin1Char(')');
            // A line already in the list is not added again, so a repeated failure of the same
            // rule and company is told once.
            if (!failedChecks.contains(line))
                failedChecks << line;
        }
    };
    for (qint64 companyId : aziende.checkedIds()) {
        // The lookup may find no company. Its name is then blank and it counts as neither BIO nor
        // SQNPI, so the rules tied to a certification are greyed while the general ones still run.
        const ed::Company* c = company(companyId);
        const QString cname = c ? c->shortName : QString();
        const bool bio = c && c->bio, sqnpi = c && c->sqnpi;
        reportLine(name, (c ? c->name : cname).toUpper(), ec::kOrange, false, 10);
        QString cert = QStringLiteral("Certificazioni Azienda:  ");
        if (!bio && !sqnpi)
            cert += QStringLiteral("NESSUNA");
        if (bio)
            cert += QStringLiteral("  BIO");
        if (sqnpi)
            cert += QStringLiteral("  SQNPI");
        reportLine(name, cert, ec::kLime);
        reportLine(name, QStringLiteral("Esito Controlli"), ec::kLime);
        reportLine(name, QString(), ec::kLime);
        const int cid = int(companyId);
        companyName = cname;

        // Organic and integrated-production use: the result on the title's line.
        if (bio) {
            rule = QStringLiteral("PRODOTTO BIO");
            const QString r = FitoAziBIO(product, true);
            verdict(r);
            // No heading is written for this rule, because title and result share one line. The
            // progress label is therefore set by hand, and onProgress isn't called.
            lbVerificaProdSCA = QStringLiteral("        - PRODOTTO BIO");
            reportResult(name, QStringLiteral("        - PRODOTTO BIO") + firstField(r));
        } else {
            grey(QStringLiteral("        - PRODOTTO BIO --> Azienda NON BIO"));
        }
        if (sqnpi) {
            rule = QStringLiteral("PRODOTTO SQNPI");
            const QString r = FitoAziSQNPI(product, true);
            verdict(r);
            lbVerificaProdSCA = QStringLiteral("        - PRODOTTO SQNPI");
            reportResult(name, QStringLiteral("        - PRODOTTO SQNPI") + firstField(r));
        } else {
            grey(QStringLiteral("        - PRODOTTO SQNPI --> Azienda NON SQNPI"));
        }
        if (sqnpi) {
            reportHeading(name, QStringLiteral("        - NUMERO INTERVENTI  SQNPI"));
            rule = QStringLiteral("NUMERO INTERVENTI SQNPI");
            // Farms, table and date go along because the count depends on the treatments recorded,
            // not on the product alone. This rule and the two on active substances run just for
            // SQNPI companies.
            const QString r = FitoAziSQNPIQuanteVOLTE(product, cid, crop, farms, table, cname, data, sqnpi, tag);
            verdict(r);
            // This answer has a passed and a failed part, each reported on its own line with its
            // own colour. The second line is written only when the failed part has text in its
            // first field, which avoids an empty coloured line.
            const CheckResult cr = CheckResult::read(CheckKind::SqnpiQuanteVolte, r);
            reportResult(name, cr.okPart);
            if (!firstField(cr.failurePart).isEmpty())
                reportResult(name, firstField(cr.failurePart));
        } else {
            grey(QStringLiteral("        - NUMERO INTERVENTI  SQNPI --> Azienda NON SQNPI"));
        }
        {
            reportHeading(name, QStringLiteral("        - NUMERO MAX INTERVENTI"));
            rule = QStringLiteral("NUMERO MAX INTERVENTI");
            // The two limits on the number of treatments apply to every company, whatever its
            // certification, and are looked up by auth instead of the product id.
            const QString r = FitoAziN_MAX_INTERVENTI(auth, cid, crop, farms, table, cname, data, tag);
            verdict(r);
            reportResult(name, firstField(r));
        }
        {
            reportHeading(name, QStringLiteral("        - NUMERO MAX INTERVENTI CONSECUTIVI"));
            rule = QStringLiteral("NUMERO MAX INTERVENTI CONSECUTIVI");
            const QString r = FitoAziN_MAX_INTERVENTI_CONSECUTIVI(auth, cid, crop, farms, table, cname, data, tag);
            verdict(r);
            reportResult(name, firstField(r));
        }
        // The growth-stage limits can be judged only for a crop that has phases; without a crop,
        // or for one without them, the rule is marked as not assessable and leaves the flag alone.
        if (phases) {
            reportHeading(name, QStringLiteral("        - LIMITI FASE FENOLOGICA"));
            rule = QStringLiteral("LIMITI FASE FENOLOGICA");
            const QString r = FitoAziFASE_FENOLOGICA(auth, 0, crop, data);
            verdict(r);
            const CheckResult cr = CheckResult::read(CheckKind::FaseFenologica, r);
            reportResult(name, cr.okPart);
            if (!firstField(cr.failurePart).isEmpty())
                reportResult(name, firstField(cr.failurePart));
        } else {
            grey(QStringLiteral("        - LIMITI FASE FENOLOGICA  --> NON VALUTABILE"));
        }
        {
            reportHeading(name, QStringLiteral("        - COMUNI E FRASI DI RISCHIO"));
            rule = QStringLiteral("COMUNI E FRASI DI RISCHIO");
            // This rule depends on where the treatment takes place, so it gets the checked plots
            // where the others get the farms.
            const QString r = FitoAziLimitiCOMUNE(product, cid, plots);
            verdict(r);
            const CheckResult cr = CheckResult::read(CheckKind::LimitiComune, r);
            // An answer with '@' holds several pieces, and each becomes a line coloured by its own
            // text: one can be red beside lime ones. Without '@', or with a count of zero, the
            // answer is treated as a single result.
            if (r.contains(QLatin1Char('@')) && cr.count > 0) {
                for (int i = 0; i < cr.pieces.size(); ++i)
                    reportResult(name, cr.shownPiece(i));
            } else {
                reportResult(name, firstField(r));
            }
        }
        {
            reportHeading(name, QStringLiteral("        - DISTANZA DA CORPI IDRICI"));
            rule = QStringLiteral("DISTANZA DA CORPI IDRICI");
            const QString r = FitoAziLimitiCORPI_IDRICI(product, cid, farms);
            verdict(r);
            reportResult(name, firstField(r));
        }
        {
            reportHeading(name, QStringLiteral("        - ACCUMULO RAME"));
            rule = QStringLiteral("ACCUMULO RAME");
            const QString r = qtaAccumuloRAME(cid, farms, table, cname, QString::number(crop), data);
            verdict(r);
            reportResult(name, firstField(r));
        }
        if (sqnpi) {
            reportHeading(name, QStringLiteral("        - NUMERO PRINCIPI ATTIVI SQNPI"));
            rule = QStringLiteral("NUMERO PRINCIPI ATTIVI SQNPI");
            const QString r = FitoAziSQNPINumeroPA(product, cid, crop, farms, table, cname, data, sqnpi, tag);
            verdict(r);
            reportResult(name, firstField(r));
            reportHeading(name, QStringLiteral("        - PRINCIPI ATTIVI PRODUTTORI DIVERSI SQNPI"));
            rule = QStringLiteral("PRINCIPI ATTIVI PRODUTTORI DIVERSI SQNPI");
            const QString r2 = FitoAziSQNPIProduttoriPA(product, cid, crop, farms, table, cname, data, sqnpi, tag);
            verdict(r2);
            reportResult(name, firstField(r2));
        } else {
            grey(QStringLiteral("        - NUMERO PRINCIPI ATTIVI SQNPI --> Azienda NON SQNPI"));
            grey(QStringLiteral("        - NUMERO PRINCIPI ATTIVI PRODUTTORI DIVERSI SQNPI --> Azienda NON SQNPI"));
        }
        {
            reportHeading(name, QStringLiteral("        - SCADENZA AUTORIZZAZIONE PRODOTTO"));
            rule = QStringLiteral("SCADENZA AUTORIZZAZIONE PRODOTTO");
            // The arguments are the same for every company, so an expired authorisation fails for
            // all of them and with several companies is listed once per company.
            const QString r = ScadenzaRitiroFito(QString::number(product), data);
            verdict(r);
            reportResult(name, firstField(r));
        }
    }
    lbVerificaProdSCA = QStringLiteral("...");
    return flag;
}

namespace {
QString missingLine(const QString& item) { return item + QStringLiteral("\r\n"); }
} // namespace

// Gate before a product is saved from the form. It gathers all missing data first, so the user
// gets one message instead of one per field, and only with complete data runs the checks. True
// means either that the checks passed or that the user accepted the failures; the flags in
// controlliRes tell which. When data is missing controlliRes is left unchanged. With Showmsg false
// the missing data is refused silently, but the question about failed checks is still asked.
bool TreatmentEditorLogic::VerificaInfoFORM(bool Showmsg, QString& controlliRes) {
    QString missing;
    const auto* f = chosenFito();
    const auto* e = chosenFerti();
    if (IDTratta <= 0)
        missing += missingLine(QStringLiteral("- ID del Trattamento"));
    if (nome.trimmed().isEmpty())
        missing += missingLine(QStringLiteral("- Nome del Trattamento"));
    if (!coltura)
        missing += missingLine(QStringLiteral("- Coltura da Trattare"));
    if (!f && !e)
        missing += missingLine(QStringLiteral("- Quale Prodotto"));
    if (stoDecimal(panel.qtaTot).isZero())
        missing += missingLine(QStringLiteral("- Quantità di Prodotto TOTALE"));
    if (stoDecimal(panel.qtaHa).isZero())
        missing += missingLine(QStringLiteral("- Quantità di Prodotto per ETTARO"));
    if (squareMetres.isZero())
        missing += missingLine(QStringLiteral("- Superficie Coltura "));
    // A planned treatment can be saved without plots. Once it is executed, plots, executing
    // company, weather and operator become required.
    if (effettuato() && appezza.checked.isEmpty())
        missing += missingLine(QStringLiteral("- Quali APPEZZAMENTI vuoi Trattare"));
    if (!modello)
        missing += missingLine(QStringLiteral("- Modello di Trattamento"));
    if (effettuato()) {
        if (!aziendaCheEsegue)
            missing += missingLine(QStringLiteral("- Quale Azienda Effettua il Trattamento"));
        if (condizioni.trimmed().isEmpty())
            missing += missingLine(QStringLiteral("- Condizioni Climatiche"));
        if (operatori.checked.isEmpty())
            missing += missingLine(QStringLiteral("- Quale Operatore Effettua il Trattamento"));
    }
    if (!missing.isEmpty()) {
        if (Showmsg)
            Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + missing,
                                         Prompter::Kind::Error);
        return false;
    }
    // Either f or e is set from here on, since a missing product has already returned above. If
    // both were set, f would win, here and in every line that follows.
    const QString kind = f ? QStringLiteral("FITO") : QStringLiteral("FERTI");
    const qint64 id = f ? f->idFito : e->id;
    const QVariant auth = f ? QVariant(f->idFitoTc) : QVariant();
    const QString pname = f ? f->description : e->description;
    const Decimal qtaTot = stoDecimal(panel.qtaTot), qtaHa = stoDecimal(panel.qtaHa);
    CheckReports::instance().create(kind, id);
    // Without this the question would also list failures of the product checked before. It has to
    // stand before both check methods, as each of them adds to the list.
    failedChecks.clear();
    controlliRes = controllaMAG_e_QTA(id, auth, qtaTot, qtaHa, panel.um, pname, kind);
    if (f)
        controlliRes += QLatin1Char(';') + controllaFITO(id, auth, qtaTot, qtaHa, panel.um, pname, kind);
    // A search over the joined flags is enough because of the ';' between them: "OK;OK" holds no
    // "KO", whereas "OKOK" would. One failed flag out of two or three is enough to ask.
    if (controlliRes.contains(QLatin1String("KO"))) {
        panel.checkPicture = QStringLiteral("108_R.png");
        panel.checkHint = QStringLiteral("I Controlli NON SONO Andati a Buon Fine.");
        // Picture and hint are set before the question, so the panel shows the failed outcome even
        // when the user declines.
        if (!Prompter::instance().question(failedChecksQuestion()))
            return false;
    } else {
        panel.checkPicture = QStringLiteral("108_V.png");
        panel.checkHint = QStringLiteral("I Controlli SONO Andati a Buon Fine.");
    }
    return true;
}

// Lists the failures gathered by the two check methods. With an empty list the heading for them is
// left out and just the general text and the question remain.
QString TreatmentEditorLogic::failedChecksQuestion() const {
    QString t = QStringLiteral("I Controlli Effettuati sul PRODOTTO\r\nNON SONO ANDATI A BUON FINE\r\n");
    if (!failedChecks.isEmpty())
        t += QStringLiteral("\r\nControlli NON superati:\r\n") + failedChecks.join(QStringLiteral("\r\n")) +
             QStringLiteral("\r\n\r\n");
    return t + QStringLiteral("Vuoi Inserirlo comunque?");
}

// Gate before the whole treatment is confirmed. It doesn't run the checks again but counts the
// flags already held by the lines, so they must be up to date. The order is: refusal for an
// unknown product, question about the anomalies, then the required data, which no answer can
// waive. The foreseen and unforeseen unloads are compared here, while the import itself is left to
// others.
bool TreatmentEditorLogic::VerificaInfoSQL(bool /*Showmsg*/, QString& /*controlliRes*/) {
    // Unloads the plan does not foresee are told with the other anomalies
    // and imported; one of a product unknown to the account stops here.
    const UnforeseenUnloads extra = unforeseenUnloads();
    // Emptied at the start and filled again just before the successful return, so after any
    // refusal no extra lines remain from an earlier attempt.
    m_extraLines.clear();
    if (!extra.refusal.isEmpty()) {
        Prompter::instance().message(extra.refusal, Prompter::Kind::Error);
        return false;
    }
    int qtaKo = 0, magKo = 0, ctrlKo = 0;
    QStringList notUnloaded;
    for (const auto& l : lines) {
        if (l.qtaChk == QLatin1String("KO"))
            ++qtaKo;
        if (l.magChk == QLatin1String("KO"))
            ++magKo;
        // Fertilisers are left out of this count because the rules of controllaFITO are never run
        // for them.
        if (l.kind != QLatin1String("FERTI") && l.ctrlChk == QLatin1String("KO"))
            ++ctrlKo;
        // Just in app mode can a planned product lack an unload. Such a product is named to the
        // user, as it won't be imported.
        if (app()) {
            const auto kind = l.kind == QLatin1String("FERTI") ? events::UnloadProduct::Ferti : events::UnloadProduct::Fito;
            // A sum past what the program computes with was unloaded all
            // the same: the import refuses it by name.
            bool unloaded = true;
            try {
                unloaded = !events::unloadedQuantity(IDTratta, kind, l.productId, l.name).isZero();
            } catch (const db::FigureNotRead&) {
            }
            if (!unloaded)
                notUnloaded << l.name;
        }
    }
    QString anomalies;
    if (qtaKo > 0)
        anomalies += QStringLiteral("- %1 Prodotti con EROGAZIONE HA ERRATA\r\n").arg(qtaKo);
    if (magKo > 0)
        anomalies += QStringLiteral("- %1 Prodotti con MAGAZZINO NEGATIVO\r\n").arg(magKo);
    if (ctrlKo > 0)
        anomalies += QStringLiteral("- %1 Prodotti con CONTROLLI NEGATIVI\r\n").arg(ctrlKo);
    if (!notUnloaded.isEmpty())
        anomalies += QStringLiteral("- Prodotti che NON sono stati SCARICATI\r\n  e che NON verranno IMPORTATI\r\n\r\n") +
                     notUnloaded.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!extra.products.isEmpty()) {
        QStringList names;
        for (const auto& l : extra.products)
            names << l.name;
        anomalies += QStringLiteral("- Prodotti SCARICATI che NON sono nel Trattamento Programmato\r\n"
                                    "  e che verranno IMPORTATI\r\n\r\n") +
                     names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    if (!extra.offPlace.isEmpty())
        anomalies += QStringLiteral("- Prodotti SCARICATI su LUOGHI NON PREVISTI\r\n\r\n") +
                     extra.offPlace.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // All anomalies are put in one question. Declining stops here; accepting leads on to the
    // required data.
    if (!anomalies.isEmpty()) {
        if (!Prompter::instance().question(QStringLiteral("Attenzione, ci sono delle ANOMALIE\r\n") + anomalies +
                                           QStringLiteral("\r\n\r\nVuoi Proseguire lo Stesso ?")))
            return false;
    }
    // The required data, also once the anomalies are accepted.
    QString missing;
    if (IDTratta <= 0)
        missing += missingLine(QStringLiteral("- ID del Trattamento"));
    if (nome.trimmed().isEmpty())
        missing += missingLine(QStringLiteral("- Nome del Trattamento"));
    if (!coltura)
        missing += missingLine(QStringLiteral("- Coltura da Trattare"));
    if (squareMetres.isZero())
        missing += missingLine(QStringLiteral("- Superficie Coltura "));
    // Unlike in VerificaInfoFORM, plots, executing company, weather and operator are required here
    // whether or not effettuato() holds. Product and quantities aren't asked for, since they
    // belong to the lines.
    if (appezza.checked.isEmpty())
        missing += missingLine(QStringLiteral("- Quali APPEZZAMENTI vuoi Trattare"));
    if (!modello)
        missing += missingLine(QStringLiteral("- Modello di Trattamento"));
    if (!aziendaCheEsegue)
        missing += missingLine(QStringLiteral("- Quale Azienda Effettua il Trattamento"));
    if (condizioni.trimmed().isEmpty())
        missing += missingLine(QStringLiteral("- Condizioni Climatiche"));
    if (operatori.checked.isEmpty())
        missing += missingLine(QStringLiteral("- Quale Operatore Effettua il Trattamento"));
    if (!missing.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + missing,
                                     Prompter::Kind::Error);
        return false;
    }
    m_extraLines = extra.products;
    return true;
}

// The flags computed by the gate are handed on to inserisciModifica, so the checks needn't run a
// second time for the row being saved.
bool TreatmentEditorLogic::imgInserisciClick() {
    QString flags;
    if (!VerificaInfoFORM(true, flags))
        return false;
    return inserisciModifica(QStringLiteral("FORM"), flags);
}

// Writes the check outcome on the rows of one product in this treatment, in the planned or the
// executed table according to effettuato(). A product present more than once in the treatment gets
// the same flags on each of its rows.
void TreatmentEditorLogic::storeFlags(const QString& kind, qint64 productId, const QString& flags) {
    const QStringList f = flags.split(QLatin1Char(';'));
    const bool planned = !effettuato();
    try {
        updateWhere(latin1(planned ? rows::kPlanned : rows::kTreatments),
                    {{latin1(rows::col::QTA_CHK), f.value(0)},
                     {latin1(rows::col::MAGAZZINO_CHK), f.value(1)},
                     {latin1(rows::col::CONTROLLI_CHK), f.value(2)}},
                    Where()
                        .eq(latin1(rows::col::ID_TRATTAMENTO), IDTratta)
                        .eq(latin1(kind == QLatin1String("FERTI") ? rows::col::FERTILIZZANTE : rows::col::FITOFARMACO),
                            productId));
    } catch (const std::exception&) {
        // A failed update leaves the previous flags.
    }
}

// Checks the product chosen in the form and stores the flags at once. In contrast to
// VerificaInfoFORM it neither asks for missing data nor puts a question: a failure shows only in
// the picture, the hint and the stored flags.
void TreatmentEditorLogic::controllaSINGOLOProdottoPROGoQDC() {
    const auto* f = chosenFito();
    const auto* e = chosenFerti();
    if (!f && !e)
        return;
    const QString kind = f ? QStringLiteral("FITO") : QStringLiteral("FERTI");
    const qint64 id = f ? f->idFito : e->id;
    const QVariant auth = f ? QVariant(f->idFitoTc) : QVariant();
    const QString pname = f ? f->description : e->description;
    const Decimal qtaTot = stoDecimal(panel.qtaTot), qtaHa = stoDecimal(panel.qtaHa);
    CheckReports::instance().create(kind, id);
    QString flags = controllaMAG_e_QTA(id, auth, qtaTot, qtaHa, panel.um, pname, kind);
    if (f)
        flags += QLatin1Char(';') + controllaFITO(id, auth, qtaTot, qtaHa, panel.um, pname, kind);
    const bool ko = flags.contains(QLatin1String("KO"));
    panel.checkPicture = ko ? QStringLiteral("108_R.png") : QStringLiteral("108_V.png");
    panel.checkHint = ko ? QStringLiteral("I Controlli NON SONO Andati a Buon Fine.")
                         : QStringLiteral("I Controlli SONO Andati a Buon Fine.");
    storeFlags(kind, id, flags);
    FiltraGiaInseriti();
    // pname was copied before FiltraGiaInseriti, so the label doesn't depend on what f or e point
    // to after it.
    lbInfo = QStringLiteral("ULTIMO CONTROLLO : ") + pname;
}

// Checks the line at currentLine and stores its flags. With "SINGOLO" it also updates picture,
// list and label; for any other modo the caller has to call FiltraGiaInseriti itself, as
// imgRefreshTRClick does once after its loop.
void TreatmentEditorLogic::controllaSINGOLOProdottoSQL(const QString& modo) {
    if (currentLine < 0 || currentLine >= lines.size())
        return;
    // A copy, so the values used below hold even if the list of lines is rebuilt.
    const ed::LineRow l = lines.at(currentLine);
    const QString kind = l.kind == QLatin1String("FERTI") ? QStringLiteral("FERTI") : QStringLiteral("FITO");
    Decimal qtaTot = l.qtaTot, qtaHa = l.qtaHa;
    // In app mode what was actually unloaded is checked, not the quantities written on the line.
    if (app()) {
        try {
            qtaTot = events::unloadedQuantity(
                IDTratta, kind == QLatin1String("FERTI") ? events::UnloadProduct::Ferti : events::UnloadProduct::Fito,
                l.productId, l.name);
        } catch (const db::FigureNotRead& e) {
            // Unloads the program cannot compute with are not checked as 0:
            // the line is told and marked failed (its import refuses it).
            Prompter::instance().message(e.text(), Prompter::Kind::Warning);
            // Two fields for a fertiliser and three for a FITO product, the same shape the checks
            // would have returned.
            storeFlags(kind, l.productId, kind == QLatin1String("FITO") ? QStringLiteral("KO;KO;KO") : QStringLiteral("KO;KO"));
            return;
        }
        // The dose follows from the unloaded total, rounded to three decimals: 10 over 3 hectares
        // gives 3.333. With no area the total itself stands in, which avoids a division by zero.
        qtaHa = hectares.isZero() ? qtaTot : (qtaTot / hectares).rounded(3);
    }
    CheckReports::instance().create(kind, l.productId);
    QString flags = controllaMAG_e_QTA(l.productId, l.idFitoColtura, qtaTot, qtaHa, l.um, l.name, kind);
    if (kind == QLatin1String("FITO"))
        flags += QLatin1Char(';') + controllaFITO(l.productId, l.idFitoColtura, qtaTot, qtaHa, l.um, l.name, kind);
    storeFlags(kind, l.productId, flags);
    if (modo == QLatin1String("SINGOLO")) {
        verifyPicture = flags.contains(QLatin1String("KO")) ? QStringLiteral("108_R.png") : QStringLiteral("108_V.png");
        const QString name = l.name;
        FiltraGiaInseriti();
        lbVerificaProdSCA = QStringLiteral("ULTIMO CONTROLLO : ") + name;
    }
}

// Works in two passes over the lines: the first saves each of them through inserisciModifica, the
// second checks them and stores the flags. Both hand over the line through currentLine, so the
// selection ends on the last line.
void TreatmentEditorLogic::imgRefreshTRClick() {
    // The pass writes no option: the account's options are read once for it.
    const Options::ReadOnce options;
    const QString mode = app() ? QStringLiteral("APP VERIFICA") : QStringLiteral("SQL");
    // Holds for the first pass only. It is dropped on the normal way out as well as on an
    // exception, so nothing kept for this pass can serve a later one.
    m_passDays = PassDays{};
    try {
        for (int i = 0; i < lines.size(); ++i) {
            currentLine = i;
            // Saved with empty flags; the second pass supplies them.
            inserisciModifica(mode, QString());
        }
    } catch (...) {
        m_passDays.reset();
        throw;
    }
    m_passDays.reset();
    FiltraGiaInseriti();
    {
        // Between two products the pass writes only their flags: the copper
        // sums, the crop's area and the registry rows stay as the first
        // product read them; the copper of every checked company comes in
        // one grouped read.
        const checkdata::ReadReuse reuse;
        // Has to run while reuse is alive, and before the loop, so that the checks of each product
        // find the copper already read.
        checkdata::readCopperOnce(checkdata::tableFrom(tableName()), aziende.checkedIds());
        for (int i = 0; i < lines.size(); ++i) {
            currentLine = i;
            controllaSINGOLOProdottoSQL(QStringLiteral("TUTTI SQL"));
        }
    }
    // Stands outside the block, so reuse has ended before the lists are refreshed with the new
    // flags.
    FiltraGiaInseriti();
    // Reached only when both passes ran through; an exception leaves the confirm and alert states
    // as they were.
    confirmVisible = true;
    alertVisible = false;
}

// The first five are the verdicts on the unloaded quantity, of which aggiornaScarichi picks one;
// the last two describe the stock left after it.
const QString TreatmentEditorLogic::kUnloadNone = QStringLiteral("NESSUN SCARICO EFFETTUATO");
const QString TreatmentEditorLogic::kUnloadOver = QStringLiteral("QUANTITA' ECCEDENTE");
const QString TreatmentEditorLogic::kUnloadShort = QStringLiteral("QUANTITA' CARENTE");
const QString TreatmentEditorLogic::kUnloadWithin = QStringLiteral("QUANTITA' NEI PARAMETRI");
const QString TreatmentEditorLogic::kUnloadNotRead = QStringLiteral("QUANTITA' OLTRE QUANTO IL PROGRAMMA CALCOLA");
const QString TreatmentEditorLogic::kStockMissing = QStringLiteral("NON DISPONIBILE A MAGAZZINO");
const QString TreatmentEditorLogic::kStockAvailable = QStringLiteral("DISPONIBILE A MAGAZZINO");

// Sums the unloads of the current line and rates them against its dose limits and the stock.
// Outside app mode, or without a valid line, the summary comes back with its default values.
// Example: 12 unloaded on 4 hectares is 3 per hectare; with limits 2 and 4 that is within the
// parameters and 75 percent of the maximum.
TreatmentEditorLogic::UnloadSummary TreatmentEditorLogic::aggiornaScarichi() {
    UnloadSummary s;
    if (!app() || currentLine < 0 || currentLine >= lines.size())
        return s;
    const ed::LineRow l = lines.at(currentLine);
    const bool ferti = l.kind == QLatin1String("FERTI");
    const auto kind = ferti ? events::UnloadProduct::Ferti : events::UnloadProduct::Fito;
    s.rows = events::unloads(IDTratta, kind, l.productId);
    db::FigureTotal total;
    for (const auto& r : s.rows)
        total.add(r.quantity);
    // Taken here, but used only after isRead() has been tested below; a total that can't be
    // computed with leaves through the early return.
    const Decimal q = total.value();
    const Decimal plannedHa = l.areaHa;
    s.areaUsed = plannedHa.toItalian(2);
    s.maxHa = ftos(l.doseMax);
    s.minHa = ftos(l.doseMin);
    s.um = l.um;
    s.fito = !ferti;
    s.title = QStringLiteral("VERIFICA  ") + l.kind + QStringLiteral("     ***     ") + l.name + QStringLiteral("     ***");
    if (!total.isRead()) {
        // Unloads past what the program computes with: their total shown
        // whole, and nothing worked out from it.
        s.total = l.um + QLatin1Char(' ') + total.shown(2) + QStringLiteral(" Totali");
        s.totUsed = total.shown(2);
        s.verdict = kUnloadNotRead;
        s.verdictColour = ec::kRed;
        s.verdictIcon = QStringLiteral("211_16_R.png");
        s.areaColour = ec::kRed;
        return s;
    }
    s.total = l.um + QLatin1Char(' ') + ftos(q) + QStringLiteral(" Totali");
    s.totUsed = ftos(q);
    // Without an area the dose is 0 instead of a division by zero, and the percentage below is
    // likewise 0 when the line has no maximum dose.
    const Decimal perHa = plannedHa.isZero() ? Decimal() : q / plannedHa;
    s.qtaHa = perHa.toItalian(3);
    s.cost = (q * l.costUm).toItalian(2);
    s.perc = (l.doseMax.isZero() ? Decimal() : perHa * Decimal(100) / l.doseMax).toItalian(0);
    // The order of the cases matters. Nothing unloaded comes first, or it would be reported as
    // short wherever a minimum exists. A maximum of zero means no upper limit. A dose exactly on
    // either limit is within the parameters.
    if (q.isZero()) {
        s.verdict = kUnloadNone;
        s.verdictColour = ec::kRed;
    } else if (!l.doseMax.isZero() && perHa > l.doseMax) {
        s.verdict = kUnloadOver;
        s.verdictColour = ec::kRed;
    } else if (perHa < l.doseMin) {
        s.verdict = kUnloadShort;
        s.verdictColour = ec::kOrange;
    } else {
        s.verdict = kUnloadWithin;
        s.verdictColour = ec::kGreen;
    }
    // Only red has its own icon; a short quantity, though orange, shares the icon of the green
    // verdict.
    s.verdictIcon = s.verdictColour == ec::kRed ? QStringLiteral("211_16_R.png") : QStringLiteral("210_16_V.png");
    const Decimal available = products::getQTAProdottoDisponibile(QDateTime(data, QTime(0, 0)), l.kind, l.productId,
                                                                  QString(), false, false, QString());
    s.available = ftos(available);
    s.availableColour = available <= Decimal() ? ec::kRed : ec::kGreen;
    // With 20 available and 25 unloaded the delta is -5 and the stock is reported as missing. A
    // delta of exactly 0 still counts as available.
    const Decimal delta = available - q;
    s.delta = ftos(delta);
    if (delta < Decimal()) {
        s.deltaText = kStockMissing;
        s.deltaColour = ec::kRed;
    } else {
        s.deltaText = kStockAvailable;
        s.deltaColour = ec::kGreen;
    }
    // Compares the treatment's hectares with the area of the line: less is orange, more is red,
    // equal is green. For a line of 4 hectares, 3.5 gives orange and 4.5 gives red.
    const Decimal used = hectares;
    s.areaColour = used < plannedHa ? ec::kOrange : used > plannedHa ? ec::kRed : ec::kGreen;
    return s;
}

} // namespace orv::notebook
