/*
 * Prints the summaries by reading the counts again instead of reusing the grid's lines. The
 * statement held by the ConteggiTER object loses the rows excluded by the selection list, its
 * lines are read and sorted by the keys of the chosen mode, and each line becomes one row of a
 * report that is rendered and then sent to output. Column numbers start at 1 throughout, both in
 * the sort keys and when a value is fetched from a line. The mail attachment takes the same path
 * with a file name and no preview.
 */
#include "CountsSummaries.h"

#include "BillingTab.h"
#include "PrintOutput.h"
#include "SummaryMail.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/AccountingWindowState.h"

namespace orv::contractors::billing {

QList<int> ordineRiepilogo(const QString& modo, Vista vista) {
    // Turns a zero-based list index into a column number: the first column, index 0, gives 1, and
    // a name not in the list gives 0.
    const auto pos = [](const char* column) { return int(colonneConteggio().indexOf(QLatin1String(column))) + 1; };
    const int luogo = vista == Vista::Dettagliata ? pos("ID_LUOGO") : pos("NOME_LUOGHI");
    // The two companies lead every order; a mode other than the two tested below sorts by them
    // alone.
    QList<int> keys{pos("ID_AZ_CHE"), pos("ID_AZ_DOVE")};
    if (modo == kRiepilogoPerLuogo)
        keys << luogo << pos("DESCRIZIONE") << pos("ANNO") << pos("MESE");
    else if (modo == kRiepilogoPerAzienda)
        keys << pos("ANNO") << pos("MESE") << pos("DATA_FINE_LAVORO") << pos("DESCRIZIONE") << luogo;
    return keys;
}

QList<ConteggioRiga> righeRiepilogo(ConteggiTER& conteggi, const QStringList& slConteggioCheck, const QString& modo,
                                    bool* ok) {
    bool valid = true;
    const QMap<Fonte, QList<qint64>> esclusi = esclusiDaSelezione(slConteggioCheck, &valid);
    if (ok)
        *ok = valid;
    // Leaves before conteggi is touched. The empty list returned here differs from that of an
    // empty statement only through *ok.
    if (!valid)
        return {};
    // Must come before lastStatement() is read, so that the exclusions apply to the statement this
    // call leaves.
    conteggi.eseguiEGetTextConteggi(QStringLiteral("GET TEXT"));
    const CountsStatement s = escludiRighe(conteggi.lastStatement(), esclusi);
    if (s.isEmpty())
        return {};
    QList<ConteggioRiga> righe = leggiConteggi(s, conteggi.filtri.vista);
    ordinaConteggi(righe, ordineRiepilogo(modo, conteggi.filtri.vista));
    return righe;
}

QString descrizioneFiltri(const BillingTabLogic& logic) {
    const ConteggiFiltri& f = logic.filtri();
    const QString che = logic.nomeAziendaChe.isEmpty() ? QStringLiteral("Tutte") : logic.nomeAziendaChe;
    const QString dove = f.multiAz ? QStringLiteral("Multi Azienda")
                                   : (logic.nomeAziendaDove.isEmpty() ? QStringLiteral("Tutte") : logic.nomeAziendaDove);
    // One arg() call fills all the places in a single pass, so a company name containing "%3" is
    // printed as it is and not replaced by a date.
    return QStringLiteral("Azienda CHE: %1    Azienda DOVE: %2    da Data %3    a Data %4    %5")
        .arg(che, dove, f.daData.toString(QStringLiteral("dd/MM/yyyy")), f.aData.toString(QStringLiteral("dd/MM/yyyy")),
             f.chiuse ? QStringLiteral("LAVORAZIONI CHIUSE") : QStringLiteral("LAVORAZIONI APERTE"));
}

bool stampaRiepilogoLavoTER(BillingTabLogic& logic, const QString& nomefile, const QString& anteprima,
                            const QString& modulo, const QString& modo, QWidget* parent) {
    Prompter& p = Prompter::instance();
    ConteggiTER& conteggi = logic.conteggi();
    if (!conteggi.eseguito() || conteggi.righe().isEmpty()) {
        p.message(kNessunRecordTrovato);
        return false;
    }
    const QString layout = modulo.isEmpty() ? kLayoutPerLuogo : modulo;
    reports::MDBReport().templateFilename = layout;
    // Declared outside the try because the output step after it needs the rendered report.
    reports::RenderedReport r;
    try {
        bool valid = true;
        const QList<ConteggioRiga> righe = righeRiepilogo(conteggi, logic.state().slConteggioCheck, modo, &valid);
        if (!valid) {
            p.message(kSelezioneNonValida, Prompter::Kind::Error);
            return false;
        }
        // Ends without a message. A statement that is present but yields no lines goes on and is
        // rendered with no rows.
        if (conteggi.lastStatement().isEmpty())
            return false;
        // The lines as the counts give them, their quantity on paper in
        // Italian form ("4", "2,50", hours "h:mm").
        const int qta = int(colonneConteggio().indexOf(QLatin1String("QTA_STR"))) + 1;
        auto rows = std::make_shared<reports::MemoryRows>(colonneConteggio());
        for (const ConteggioRiga& x : righe) {
            QVariantList v;
            v.reserve(colonneConteggio().size());
            // Values go in the order of colonneConteggio(), which also names the columns of rows;
            // only QTA_STR is replaced by its printed text.
            for (int c = 1; c <= colonneConteggio().size(); ++c)
                v << (c == qta ? QVariant(testoQuantita(x)) : valoreConteggio(x, c));
            rows->addRow(v);
        }
        auto l = std::make_shared<reports::ReportLayout>(reports::ReportLayout::loadFile(reports::templatePath(layout)));
        reports::ReportData data;
        data.main = rows;
        data.add(QStringLiteral("dbpConteggio"), rows);
        data.parameters = reports::letterhead();
        data.parameters.insert(QStringLiteral("FILTRI"), descrizioneFiltri(logic));
        r = reports::ReportEngine::render(l, data);
    } catch (const DbError& e) {
        p.message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const reports::LayoutError& e) {
        p.message(e.text(), Prompter::Kind::Error);
        return false;
    }
    return uscitaStampaTER(r, layout, nomefile, anteprima, parent);
}

bool creaAllegatoMailTER(BillingTabLogic& logic, const QString& templateName, const QString& modo, QWidget* parent) {
    // With no company worked for in the filter, the file name is built from an empty name, even if
    // nomeAziendaDove still holds text.
    const QString nf = allegatoRiepilogo(logic.filtri().aziendaDove ? logic.nomeAziendaDove : QString());
    return stampaRiepilogoLavoTER(logic, nf, QStringLiteral("FALSE"), templateName, modo, parent);
}

} // namespace orv::contractors::billing
