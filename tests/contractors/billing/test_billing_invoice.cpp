// The invoicing routine of the TERZISTI tab on the billing estate: the
// ticked counts lines of Fattoria Poggio Basso in May 2024 become one
// document written inside the document entry form's unit of work, with the
// real accounting openers behind it.
#include "BillingInvoiceFixture.h"

#include <QDir>
#include <QGuiApplication>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

TEST_F(BillingInvoice, TenLinesThreeUntickedMakeSevenDocumentLinesAndLockOnlyTheirSources) {
    const RichiestaFattura r = request(kModoSelezione, {1, 4, 7});
    ASSERT_EQ(r.righe.size(), 10);
    const int locksBefore = committedLocks();
    CreaFatturaTER routine(prompter.get());
    CreaFatturaTER::Esito esito;
    TenantCheck check;
    const Form form = run(routine, r, true, &esito);
    EXPECT_EQ(esito, CreaFatturaTER::Esito::Documento);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_TRUE(form.shown);
    EXPECT_EQ(form.lines, 7);
    EXPECT_EQ(form.title, QStringLiteral("MODIFICA DOCUMENTO"));
    EXPECT_EQ(form.label, QStringLiteral("Fattura da TERZISTI"));
    EXPECT_FALSE(form.stock);

    // The internal document number is the key of the whole document: its lines are read by it, and
    // each billed source row stores it as its link.
    const QString key = routine.nDocInterno();
    EXPECT_EQ(committedLines(key), 7) << prompter->messages.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < r.righe.size(); ++i) {
        const bool ticked = i != 1 && i != 4 && i != 7;
        // One grid line can stand for several source rows, so every id in it is checked: the key
        // if the line was ticked, an empty link if not.
        for (qint64 id : idsControllati(r.righe[i].ids).value_or(QList<qint64>{}))
            EXPECT_EQ(committedLink(r.righe[i].centroDiCosto, id), ticked ? key : QString())
                << r.righe[i].centroDiCosto.toStdString() << " line " << i << " ids " << r.righe[i].ids.toStdString()
                << " id " << id;
    }
    EXPECT_GT(committedLocks(), locksBefore);

    // The header of every line, and the totals over all lines.
    const QList<QVariantMap> doc = lines(key);
    // Line amounts and taxes are added as they are and rounded to two decimals once, after the
    // sum, to compare with the totals stored on the document's first line.
    Decimal amounts, taxes;
    for (const QVariantMap& l : doc) {
        EXPECT_EQ(l.value(QStringLiteral("TIPO_DOC")).toString(), QStringLiteral("FATTURA"));
        EXPECT_EQ(l.value(QStringLiteral("CAUSALE")).toInt(), 904);
        EXPECT_EQ(l.value(QStringLiteral("AZIENDA")).toLongLong(), own);
        EXPECT_EQ(l.value(QStringLiteral("CLI_FOR")).toLongLong(), poggioParty);
        EXPECT_EQ(l.value(QStringLiteral("PAGAMENTO")).toInt(), 902);
        EXPECT_EQ(l.value(QStringLiteral("NOTE")).toString(),
                  QStringLiteral("Lavorazioni per Vostro Conto   Dal 01.05.2024  Al 31.05.2024"));
        amounts += Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART")));
        taxes += Decimal::fromVariant(l.value(QStringLiteral("IMPOSTA_ART")));
    }
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(Decimal::fromVariant(doc.first().value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))), amounts.rounded(2));
    EXPECT_EQ(Decimal::fromVariant(doc.first().value(QStringLiteral("TOTALE_DOCUMENTO"))), (amounts + taxes).rounded(2));

    // Each kind of line: products, fertilisers, the item and the works.
    for (const QVariantMap& l : doc) {
        // The description tells products (article 900) from fertilisers (901). An item is known by
        // its "- SCARICO" action and must name its article; what remains is work and must name its
        // work type.
        const QString d = l.value(QStringLiteral("DESCRIZIONE_ART")).toString();
        if (d == QLatin1String("FITOFARMACI") || d == QLatin1String("FERTILIZZANTI"))
            EXPECT_EQ(l.value(QStringLiteral("ARTICOLO")).toInt(), d == QLatin1String("FITOFARMACI") ? 900 : 901);
        else if (l.value(QStringLiteral("AZIONE")).toString() == QLatin1String("- SCARICO"))
            EXPECT_FALSE(l.value(QStringLiteral("ARTICOLO")).isNull());
        else
            EXPECT_FALSE(l.value(QStringLiteral("TIPOLAVO")).isNull()) << d.toStdString();
    }
    EXPECT_EQ(infos.last(), QStringLiteral("ULTIMO INSERIMENTO:  Emette LE CRETE    Lavorato per POGGIO BASSO"
                                           "    da Data  01.05.2024    a Data  31.05.2024"));
    // Progress counts the ticked lines, so it ends at 7 of 7 and not at 7 of 10.
    EXPECT_TRUE(infos.contains(QStringLiteral("7 di 7")));
    EXPECT_EQ(refreshed, 1);
}

// Checks the warning text on hand-made lines first, then that answering No to it stops a real
// request.
TEST_F(BillingInvoice, WarningsCountOnlyTickedLinesSingularAndPlural) {
    const QList<ConteggioRiga> righe{riga("OPERATORI", "1", "NON VAL", "2"), riga("OPERATORI", "2", "NON VAL", "3"),
                                     riga("TERZISTI", "3", "HA", "0"),       riga("TERZISTI", "4", "NON VAL", "0"),
                                     riga("TERZISTI", "5", "HA", "-1")};
    QStringList sl;
    // Ticks the first three lines. The two NON VAL among them give the first warning, and the
    // third, with quantity 0, gives the second. The fourth is NON VAL as well but unticked, so it
    // adds to neither.
    for (int i = 0; i < righe.size(); ++i)
        sl << voceSelezione(righe[i].centroDiCosto, righe[i].ids, i < 3);
    EXPECT_EQ(avvisiSelezione(righe, sl), QStringLiteral("- Ci sono 2 Lavorazioni NON VALORIZZATE\r\n"
                                                         "- C'è 1 Lavorazione CON QUANTITA' < 0\r\n"));
    // Ticking the line with quantity -1 takes the second count from 1 to 2, which also switches
    // its wording to the plural.
    sl.last() = voceSelezione(righe.last().centroDiCosto, righe.last().ids, true);
    EXPECT_TRUE(avvisiSelezione(righe, sl).endsWith(QStringLiteral("- Ci sono 2 Lavorazioni CON QUANTITA' < 0\r\n")));
    // No lines with a selection still present: the text is built from the lines, so it stays
    // empty.
    EXPECT_TRUE(avvisiSelezione(righe.mid(4, 0), sl).isEmpty());

    // Answered No: nothing is written.
    RichiestaFattura r = request(kModoSelezione);
    r.righe[0].um = QStringLiteral("NON VAL");
    r.slConteggioCheck[0] = voceSelezione(r.righe[0].centroDiCosto, r.righe[0].ids, true);
    prompter->answers = {false};
    EXPECT_EQ(CreaFatturaTER(prompter.get()).esegui(r), CreaFatturaTER::Esito::Annullato);
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("- C'è 1 Lavorazione NON VALORIZZATA\r\n")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("\r\nVuoi Proseguire Comunque ?")));
    EXPECT_EQ(committedLocks(), 1) << "only the row closed by the fixture's invoice";
}

TEST_F(BillingInvoice, TheEuroDiscountIsOnlyCarriedOnTheLines) {
    // The euro discount never changes the price; it is carried on the lines.
    RichiestaFattura req = request(kModoSelezione);
    req.scontoPerc = QStringLiteral("0");
    req.scontoEuro = QStringLiteral("15");
    CreaFatturaTER::Esito esito;
    const Form f = run(req, true, &esito);
    ASSERT_TRUE(f.shown);
    // These lines are compared by position with the document's, which are read in ID order. That
    // works because the request leaves no line out, and the size check guards the indexing.
    const QList<ConteggioRiga> righe = counts->righe();
    const QList<QVariantMap> doc = rows(
        QStringLiteral("SELECT PREZZO_ART, PERC_SCONTO, SCONTO_EURO FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT"
                       " AND TIPO_DOC = 'FATTURA' AND CAUSALE = 904 ORDER BY ID"));
    ASSERT_EQ(doc.size(), righe.size());
    for (int i = 0; i < doc.size(); ++i) {
        EXPECT_EQ(Decimal::fromVariant(doc[i].value(QStringLiteral("PREZZO_ART"))), righe[i].prezzo);
        // A discount of "0" percent is stored as null, not as zero.
        EXPECT_TRUE(doc[i].value(QStringLiteral("PERC_SCONTO")).isNull());
        EXPECT_EQ(Decimal::fromVariant(doc[i].value(QStringLiteral("SCONTO_EURO"))), Decimal(15));
    }
}

// The document made from the tab charges the tab's "IMPONIBILE": with a
// percent discount every line holds its discounted price and amount, as the
// document form would store them again; a euro discount is only carried.
TEST_F(BillingInvoice, TheDocumentChargesWhatTheTabShowed) {
    // Percent discount, euro discount, and percent discount billed as a single line. A null euro
    // field leaves the request's own value alone.
    const struct {
        const char *perc, *euro;
        bool singleLine;
    } cases[] = {{"10", nullptr, false}, {"0", "15", false}, {"10", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.perc) + (c.singleLine ? " single line" : ""));
        AccountingWindowState state;
        BillingTabLogic tab(&state, prompter.get());
        tab.filtri() = maggio();
        tab.filtri().aziendaChe = own;
        tab.filtri().aziendaDove = poggio;
        tab.nomeAziendaChe = QStringLiteral("LE CRETE");
        tab.nomeAziendaDove = QStringLiteral("POGGIO BASSO");
        ASSERT_TRUE(tab.esegui());
        tab.toggleSelezione(0);   // one line left out
        // The percentage has to be in place before the recalculation, and the request has to be
        // built after it, since both the request and the expected "IMPONIBILE" come from the
        // recalculated tab.
        tab.scontoPerc = QString::fromLatin1(c.perc);
        tab.ricalcolaImportiTER();
        RichiestaFattura r = request(c.singleLine ? kModoVoceUnica : kModoSelezione, tab);
        // Set on the request and not on the tab, so the tab's "IMPONIBILE" knows nothing of the 15
        // euro and the document must still match it.
        if (c.euro)
            r.scontoEuro = QString::fromLatin1(c.euro);
        // Stands in for the dialog that asks for the work type. The answer is text split by
        // semicolons: the work type's id, then the VAT rate.
        if (c.singleLine)
            setSceltaLavorazione([&](const QList<TipoLavoroFattura>&, QWidget*) {
                return QString::number(trasporto) + QStringLiteral(";10;");
            });
        CreaFatturaTER routine(prompter.get());
        ASSERT_TRUE(run(routine, r, true).shown);
        // The hook stays installed until replaced, so it is cleared before the next case.
        setSceltaLavorazione(nullptr);
        const QList<QVariantMap> doc = lines(routine.nDocInterno());
        ASSERT_FALSE(doc.isEmpty());
        // The tab holds its amounts as display text, so they are converted before being compared
        // with stored decimals.
        const Decimal imponibile = stoDecimal(tab.imponibile);
        EXPECT_EQ(Decimal::fromVariant(doc.first().value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))), imponibile)
            << tab.imponibile.toStdString();
        Decimal sum;
        for (const QVariantMap& l : doc) {
            const Decimal prezzo = Decimal::fromVariant(l.value(QStringLiteral("PREZZO_ART")));
            const Decimal qta = Decimal::fromVariant(l.value(QStringLiteral("QUANTITA_ART")));
            const Decimal importo = Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART")));
            sum += importo;
            // Stored again by the document form, the line keeps its amount.
            if (!qta.isZero()) {
                EXPECT_EQ((prezzo * qta).rounded(2), importo) << l.value(QStringLiteral("DESCRIZIONE_ART")).toString().toStdString();
            }
            // In the euro case the percentage is "0" and the stored value null, which reads back
            // as zero, so one comparison serves all the cases.
            EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("PERC_SCONTO"))), Decimal::fromString(QString::fromLatin1(c.perc)));
        }
        EXPECT_EQ(sum, imponibile);
        if (c.euro)
            EXPECT_EQ(Decimal::fromVariant(doc.first().value(QStringLiteral("SCONTO_EURO"))), Decimal(15));
        else
            EXPECT_EQ(imponibile, stoDecimal(tab.importo) - stoDecimal(tab.scontoE));
        // The tab's lines discounted one by one: 10 % of 200 at 0,35 is
        // 63,00 at 0,315, never 64,00 at a price first made 0,32.
        if (!c.euro && !c.singleLine) {
            // 200 at 0.35 makes 70.00; less 10 % that is 63.00, and the unit price goes from 0.35
            // to 0.315, which needs the third decimal.
            ConteggioRiga pezzi;
            pezzi.prezzo = Decimal::fromString(QStringLiteral("0.35"));
            pezzi.qtaCent = Decimal(200);
            pezzi.importo = Decimal(70);
            const RigaScontata s = rigaScontata(pezzi, QStringLiteral("10"));
            EXPECT_EQ(s.prezzo.toString(4), QStringLiteral("0.3150"));
            EXPECT_EQ(s.importo.toString(2), QStringLiteral("63.00"));
        }
        // Release the rows for the next case.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET NDOC_INT_TER = NULL WHERE ACCOUNT = 100 AND NDOC_INT_TER = :N"),
                        {{QStringLiteral("N"), routine.nDocInterno()}});
        for (const char* t : {"LAVORAZIONI", "TRATTAMENTI"})
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE %1 SET NDOC_INT_TER = NULL WHERE ACCOUNT = 100 AND NDOC_INT_TER = :N")
                                              .arg(QLatin1String(t)),
                            {{QStringLiteral("N"), routine.nDocInterno()}});
        // Item unloads keep their link in a column with another name than the other three tables,
        // hence a statement of their own.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET NUMERO_DOC_INTERNO = NULL WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                        {{QStringLiteral("N"), routine.nDocInterno()}});
    }
}

// A percent discount is taken on the line's exact amount and rounded once:
// items priced with four decimals, unloaded in quantities whose amount is
// whole cents, billed with a discount. The tab's "€ SCONTO" and
// "IMPONIBILE", the document's lines and totals and the document form's own
// figure for the same line all agree, and no line costs more than it does
// without the discount.
TEST_F(BillingInvoice, ADiscountNeverRaisesALine) {
    const struct {
        // List price, quantity, percentage, full amount, discounted amount and discounted unit
        // price. The unit price comes from the list price, not from the rounded amount: in the
        // third case 1.2345 x 0.85 = 1.049325 gives 1.0493, while 20.99 / 20 would give 1.0495.
        // The amount there is 24.69 x 0.85 = 20.9865, so 20.99.
        const char *prezzo, *qta, *perc, *importo, *scontato, *prezzoScontato;
    } cases[] = {
        {"0.0350", "10000", "10", "350.00", "315.00", "0.0315"},   // not 0,04 x 0,9 -> 0,04 x 10.000 = 400,00
        {"0.0349", "10000", "13", "349.00", "303.63", "0.0304"},   // not 300,00
        {"1.2345", "20", "15", "24.69", "20.99", "1.0493"},        // not 21,00
        {"2.0001", "100", "33.33", "200.01", "133.35", "1.3335"},  // not 133,00
        {"0.0049", "1000", "50", "4.90", "2.45", "0.0025"},        // not 0,00
        {"0.0051", "1000", "1", "5.10", "5.05", "0.0050"},         // not 10,00
    };
    // The price is kept on the article and the quantity on the unload event, so the article is
    // looked up from the event to change both.
    const qint64 articolo = MDBData()
                                .scalar(DbRole::Main, QStringLiteral("SELECT ARTICOLO FROM EVENTO WHERE ID = :E"),
                                        {{QStringLiteral("E"), itemEvent}})
                                .toLongLong();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prezzo) + " x " + c.qta + " - " + c.perc + "%");
        // Both updates come before the tab runs its count, which is when it reads price and
        // quantity.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ARTICOLI SET PREZZO = :P WHERE ACCOUNT = 100 AND ID = :ID"),
                        {{QStringLiteral("P"), QString::fromLatin1(c.prezzo)}, {QStringLiteral("ID"), articolo}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET QUANTITA = :Q WHERE ACCOUNT = 100 AND ID = :ID"),
                        {{QStringLiteral("Q"), QString::fromLatin1(c.qta)}, {QStringLiteral("ID"), itemEvent}});
        // The tab: the item line alone, with the discount.
        AccountingWindowState state;
        BillingTabLogic tab(&state, prompter.get());
        tab.filtri() = maggio();
        // With operators, contractors and products switched off, the item unload is the one line
        // left, so the tab's totals are that line's figures.
        tab.filtri().operatori = tab.filtri().terzisti = tab.filtri().prodotti = false;
        tab.filtri().aziendaChe = own;
        tab.filtri().aziendaDove = poggio;
        ASSERT_TRUE(tab.esegui());
        ASSERT_EQ(tab.righe().size(), 1);
        EXPECT_EQ(tab.righe().first().importo.toString(2), QString::fromLatin1(c.importo));
        // The tab's fields use a decimal comma, so "33.33" is entered as "33,33".
        tab.scontoPerc = QString::fromLatin1(c.perc).replace(QLatin1Char('.'), QLatin1Char(','));
        tab.ricalcolaImportiTER();
        const Decimal imponibile = stoDecimal(tab.imponibile);
        EXPECT_EQ(imponibile.toString(2), QString::fromLatin1(c.scontato));
        EXPECT_EQ(stoDecimal(tab.scontoE), stoDecimal(tab.importo) - imponibile);
        // A negative discount would mean that rounding had made the line dearer than its full
        // amount.
        EXPECT_GE(stoDecimal(tab.scontoE), Decimal());

        // The document made from it, read in its form before it is left
        // unconfirmed.
        CreaFatturaTER::Esito esito;
        // The form is left unconfirmed so that the unload stays unlinked and can be billed again
        // in the next case. The outcome is still Documento, and the figures checked below are
        // those captured while the form was open.
        const Form f = run(request(kModoSelezione, tab), false, &esito);
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Documento) << prompter->lastMessage().toStdString();
        const QList<accounting::DocumentLine>& righe = f.righe;
        ASSERT_EQ(righe.size(), 1);
        EXPECT_EQ(righe.first().importo, imponibile);
        EXPECT_EQ(f.imponibile.rounded(2), imponibile);
        // Compares with the tab's undiscounted line amount, the limit a discounted line may not
        // pass.
        EXPECT_LE(righe.first().importo, tab.righe().first().importo);
        EXPECT_EQ(righe.first().prezzo.toString(4), QString::fromLatin1(c.prezzoScontato));

        // The document form's own line at that price, quantity and discount.
        accounting::DocumentEntryLogic form;
        // The form's logic is fed by hand with the list price, not the discounted one, and works
        // out the discount itself. The quantities have no decimals, so they need no comma.
        form.line.prezzo = QString::fromLatin1(c.prezzo).replace(QLatin1Char('.'), QLatin1Char(','));
        form.line.qta = QString::fromLatin1(c.qta);
        form.line.sconto = tab.scontoPerc;
        form.recomputeAmount();
        EXPECT_EQ(stoDecimal(form.line.importo), imponibile) << form.line.importo.toStdString();
        EXPECT_EQ(stoDecimal(form.line.prezzoScontato), righe.first().prezzo) << form.line.prezzoScontato.toStdString();
    }
}

TEST_F(BillingInvoice, SingleLineTakesTheChosenWorkTypesVatAndTheWholePeriod) {
    RichiestaFattura r = request(kModoVoceUnica, {0});
    Decimal sum;
    for (int i = 1; i < r.righe.size(); ++i)
        sum += r.righe[i].importo;
    QList<TipoLavoroFattura> offered;
    // Keeps the list it was offered for a later check and picks the transport work type at 10 %
    // VAT. If that type isn't in the list, it answers with empty text, which names no work type.
    setSceltaLavorazione([&](const QList<TipoLavoroFattura>& tipi, QWidget*) {
        offered = tipi;
        for (const TipoLavoroFattura& t : tipi)
            if (t.id == trasporto)
                return QString::number(t.id) + QStringLiteral(";10.00;;") + t.nome;
        return QString();
    });
    CreaFatturaTER routine(prompter.get());
    CreaFatturaTER::Esito esito;
    TenantCheck check;
    run(routine, r, true, &esito);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_EQ(esito, CreaFatturaTER::Esito::Documento) << prompter->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const TipoLavoroFattura& t) { return t.id == trasporto; }));
    const QList<QVariantMap> doc = lines(routine.nDocInterno());
    ASSERT_EQ(doc.size(), 1);
    const QVariantMap& l = doc.first();
    EXPECT_EQ(l.value(QStringLiteral("TIPOLAVO")).toLongLong(), trasporto);
    EXPECT_EQ(l.value(QStringLiteral("UM")).toString(), QStringLiteral("QTA"));
    // The period is that of the request's filter, 1 to 31 May, written short with the year once at
    // the end.
    EXPECT_EQ(l.value(QStringLiteral("PERIODO_RIF")).toString(), QStringLiteral("01.05 -> 31.05.24"));
    EXPECT_EQ(l.value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("IMPORTO_ART"))), sum);
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("PREZZO_ART"))), sum);
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("ALIQUOTA_IVA_ART"))), Decimal(10));
    // The tax is the full sum times 0.1, compared without rounding.
    EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("IMPOSTA_ART"))), sum * Decimal::fromString(QStringLiteral("0.1")));
    // The unticked line stays open; all the others are linked.
    for (qint64 id : idsControllati(r.righe[0].ids).value_or(QList<qint64>{}))
        EXPECT_EQ(committedLink(r.righe[0].centroDiCosto, id), QString());
    for (qint64 id : idsControllati(r.righe[1].ids).value_or(QList<qint64>{}))
        EXPECT_EQ(committedLink(r.righe[1].centroDiCosto, id), routine.nDocInterno());
}

TEST_F(BillingInvoice, NothingChosenForTheSingleLineWritesNothing) {
    // An answer that has text but no numeric id counts as no choice: the routine stops with its
    // message before any form is shown.
    setSceltaLavorazione([](const QList<TipoLavoroFattura>&, QWidget*) { return QStringLiteral("ALTRO;;;ALTRO"); });
    const int locks = committedLocks();
    CreaFatturaTER::Esito esito;
    const Form f = run(request(kModoVoceUnica), true, &esito);
    EXPECT_EQ(esito, CreaFatturaTER::Esito::Annullato);
    EXPECT_FALSE(f.shown);
    EXPECT_EQ(prompter->lastMessage(), kNessunaLavorazioneScelta);
    EXPECT_EQ(committedLocks(), locks);
}

// Makes an invoice and then a closing document from what is left, and checks that neither moves
// the other's numbering.
TEST_F(BillingInvoice, ClosingDocumentsAreNumberedInTheirOwnSeries) {
    CreaFatturaTER routine(prompter.get());
    // The same routine object serves both runs. Its internal number is that of the latest run, so
    // the lines are read before the next one starts.
    auto runConfirmed = [&](const RichiestaFattura& r) {
        CreaFatturaTER::Esito esito;
        run(routine, r, true, &esito);
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Documento);
        return lines(routine.nDocInterno());
    };
    const QList<QVariantMap> invoice = runConfirmed(request(kModoSelezione, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_FALSE(invoice.isEmpty());
    counts->eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
    const QList<QVariantMap> closing = runConfirmed(request(kModoChiudi));
    ASSERT_FALSE(closing.isEmpty());
    EXPECT_EQ(closing.first().value(QStringLiteral("TIPO_DOC")).toString(), QStringLiteral("CHIUSURA LAVORI"));
    // Number 1 although an invoice was just made: the closing document starts its own series.
    EXPECT_EQ(closing.first().value(QStringLiteral("NUMERO_DOC")).toInt(), 1);
    EXPECT_EQ(invoice.first().value(QStringLiteral("TIPO_DOC")).toString(), QStringLiteral("FATTURA"));
    // A run can ask more than one question, so the closing one is found by how it begins rather
    // than by position.
    const auto asked = std::find_if(prompter->questions.cbegin(), prompter->questions.cend(), [](const QString& q) {
        return q.startsWith(QStringLiteral("VUOI CHIUDERE LE LAVORAZIONI ?"));
    });
    ASSERT_NE(asked, prompter->questions.cend());
    EXPECT_TRUE(asked->contains(QStringLiteral("\tDATA CHIUSURA  \t\t03.06.2024")));
    EXPECT_TRUE(asked->endsWith(
        QStringLiteral("NOTA: Verrà creato un Documento di Chiusura\r\n      Che potrà essere Svincolato all'Occorrenza.")));
    // The next invoice keeps counting its own series.
    OpenRequest nr;
    nr.args = {{QStringLiteral("tipoDoc"), QStringLiteral("FATTURA")},
               {QStringLiteral("sessionale"), QString()},
               {QStringLiteral("azienda"), own},
               {QStringLiteral("dataDoc"), QDate(2024, 6, 3)}};
    // One more than the invoice's number, so the closing document made in between did not use up
    // an invoice number.
    EXPECT_EQ(areas->open(QString::fromLatin1(openers::kNextDocNumber), nr),
              invoice.first().value(QStringLiteral("NUMERO_DOC")).toInt() + 1);
}

// The form opens with its ten lines already written inside the transaction; leaving it unconfirmed
// must undo them together with the links.
TEST_F(BillingInvoice, TheFormLeftUnconfirmedLeavesNoLineAndNoLock) {
    const int locks = committedLocks();
    CreaFatturaTER routine(prompter.get());
    const Form f = run(routine, request(kModoSelezione), false);
    const bool shown = f.shown && f.lines == 10;
    EXPECT_TRUE(shown);
    EXPECT_EQ(committedLines(routine.nDocInterno()), 0);
    EXPECT_TRUE(lines(routine.nDocInterno()).isEmpty());
    EXPECT_EQ(committedLocks(), locks);
    // A transaction left open would hold the rows and take in whatever is written next.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// The records billed are those of the moment "CREA FATTURA" is pressed:
// another computer changes a source row after the grid was read, and the
// billing is refused with the message to read the list again, nothing
// written or linked.
TEST_F(BillingInvoice, ASourceChangedMeanwhileByAnotherConnectionLeavesNothing) {
    // Finds the position of the first line from the given source, and with an id, of the one that
    // contains that row; -1 if there is none.
    const auto lineOf = [](const QList<ConteggioRiga>& righe, const char* cdc, std::optional<qint64> id = {}) {
        for (int i = 0; i < righe.size(); ++i)
            if (righe[i].centroDiCosto == QLatin1String(cdc) &&
                (!id || idsControllati(righe[i].ids).value_or(QList<qint64>{}).contains(*id)))
                return i;
        return -1;
    };
    // In each statement %1 becomes the source's table and %2 its link column. The changes are not
    // undone, so each case works on what the earlier ones left.
    const struct {
        const char* name;
        const char* cdc;   // the source of the line whose row changes
        qint64 row;        // that row; 0: the line's first
        const char* change;
    } cases[] = {
        {"billed", "TERZISTI", contractorHa, "UPDATE %1 SET %2 = 9999 WHERE ACCOUNT = 100 AND ID = :ID"},
        {"deleted", "TRATTAMENTI", 0, "DELETE FROM %1 WHERE ACCOUNT = 100 AND ID = :ID"},
        {"quantity corrected from 100 to 300", "TERZISTI", contractorNr,
         "UPDATE %1 SET QUANTITA = 300 WHERE ACCOUNT = 100 AND ID = :ID"},
        {"hours moved to another client", "OPERATORI", 0,
         "UPDATE %1 SET AZIENDA = :OTHER WHERE ACCOUNT = 100 AND ID = :ID"},
        {"item unloaded on another day outside the period", "ARTICOLI", itemEvent,
         "UPDATE %1 SET DATA_EVENTO = DATA_EVENTO + 1 WHERE ACCOUNT = 100 AND ID = :ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counts->eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));   // the grid read afresh
        const RichiestaFattura r = request(kModoSelezione);
        const int line = lineOf(r.righe, c.cdc, c.row ? std::optional<qint64>(c.row) : std::nullopt);
        ASSERT_GE(line, 0);
        const qint64 taken = c.row ? c.row : idsControllati(r.righe[line].ids).value_or(QList<qint64>{}).first();
        const QString table = lockTable(r.righe[line].centroDiCosto);
        // The link column depends on the table: EVENTO has its own name for it.
        const QString col =
            table == QLatin1String("EVENTO") ? QStringLiteral("NUMERO_DOC_INTERNO") : QStringLiteral("NDOC_INT_TER");
        QVariantMap b{{QStringLiteral("ID"), taken}};
        // The other client is bound just for the statement that names it.
        if (QString::fromLatin1(c.change).contains(QLatin1String(":OTHER")))
            b.insert(QStringLiteral("OTHER"), aurora);
        // Written through the second connection after the request was built, which puts the change
        // between reading the grid and billing it.
        MDBData().write(DbRole::MainAux, QString::fromLatin1(c.change).replace(QStringLiteral("%1"), table).replace(QStringLiteral("%2"), col), b);
        // Counted after the change, because the "billed" case sets a link itself and would
        // otherwise seem to have locked a row.
        const int locks = committedLocks();
        CreaFatturaTER::Esito esito;
        const Form f = run(r, true, &esito);
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Rifiutato);
        EXPECT_FALSE(f.shown);
        EXPECT_EQ(prompter->lastMessage(), kDatiCambiati);
        EXPECT_EQ(committedLocks(), locks);
        EXPECT_EQ(
            committed(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND CAUSALE = 904")).toInt(),
            0);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
}

// Each case spoils one part of a valid request and expects the message for that part, with nothing
// written.
TEST_F(BillingInvoice, RefusalsBeforeWritingLeaveTheDatabaseUntouched) {
    const struct {
        const char* name;
        std::function<void(RichiestaFattura&)> change;
        QString message;
    } cases[] = {
        {"no counts", [](RichiestaFattura& r) { r.righe.clear(); }, kNessunaSelezione},
        {"nothing ticked",
         [](RichiestaFattura& r) {
             // The middle field of a selection entry is its tick, so this unticks every line and
             // keeps the entries themselves.
             for (QString& e : r.slConteggioCheck)
                 e.replace(QStringLiteral("|1|"), QStringLiteral("|0|"));
         },
         kNessunaSelezione},
        {"no issuing company", [](RichiestaFattura& r) { r.aziendaChe = 0; },
         QStringLiteral("Ci sono delle Informazioni Mancanti\r\n- Azienda CHE EMETTE la FATTURA\r\nNon è Possibile Proseguire.")},
    };
    for (const auto& c : cases) {
        RichiestaFattura r = request(kModoSelezione);
        c.change(r);
        // Earlier messages are dropped so that the last one belongs to this case, and questions
        // are answered Yes so that a No can't be what stops the routine.
        prompter->messages.clear();
        prompter->answers = QList<bool>(8, true);
        EXPECT_EQ(CreaFatturaTER(prompter.get()).esegui(r), CreaFatturaTER::Esito::Annullato) << c.name;
        EXPECT_EQ(prompter->lastMessage(), c.message) << c.name;
    }
    // The one lock is the row closed by the fixture's own invoice.
    EXPECT_EQ(committedLocks(), 1);
}

TEST_F(BillingInvoice, ACompanyWithoutCustomerAnsweredNoDoesNothing) {
    RichiestaFattura r = request(kModoSelezione);
    // Changing the code of the customer record breaks its match with the company, so the routine
    // finds no customer and offers to create one.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ANACLIFOR SET CODICE = 'C2-OLD' WHERE ACCOUNT = 100 AND CODICE = 'C2'"));
    const int customers = committed(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT")).toInt();
    prompter->answers = {false};
    EXPECT_EQ(CreaFatturaTER(prompter.get()).esegui(r), CreaFatturaTER::Esito::Annullato);
    // Exactly one question: after the No, the routine asks nothing more and creates no customer.
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions.first(), QStringLiteral("Per l'Azienda Selezionata \r\n\r\nPOGGIO BASSO\r\n\r\n"
                                                          "Non è Stata Creata l'anagrafica CLIENTE\r\nVuoi crearla?"));
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT")).toInt(), customers);
    EXPECT_EQ(committedLocks(), 1);
}

TEST_F(BillingInvoice, ThePopupRunsTheRoutineOnceTheAreaIsRegistered) {
    EXPECT_TRUE(creaFatturaTERInstallata());
    RichiestaFattura r = request(kModoSelezione);
    // A request without lines is enough to show that the call reaches the routine: its own message
    // for an empty selection comes back, and no form opens.
    r.righe.clear();
    creaFatturaTER(r);
    EXPECT_EQ(prompter->lastMessage(), kNessunaSelezione);
}

// The document form opened by a billing, written when
// ORV_CONTRACTORS_SCREENSHOTS names a folder.
TEST_F(BillingInvoice, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    QTimer timer;
    timer.setSingleShot(true);
    // Billing blocks in the modal form, so the picture is taken from a timer that fires inside
    // that form's event loop. It has to be started before the billing call.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        // If another window is the active modal one, or none is, nothing is grabbed or closed.
        if (!f)
            return;
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // Shrinks the form to the available screen area if it is larger, and never enlarges it.
        f->resize(std::min(f->width(), avail.width()), std::min(f->height(), avail.height()));
        f->move(avail.topLeft());
        // Lets the pending resize, layout and paint events run, so that the picture shows the form
        // at its new size.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        f->grab().save(QDir(out).filePath(QStringLiteral("contractors-billing-document-form.png")));
        // Closing the form as rejected lets the billing call return and leaves the document
        // unconfirmed.
        f->done(QDialog::Rejected);
    });
    timer.start(300);
    prompter->answers = QList<bool>(8, true);
    CreaFatturaTER(prompter.get()).esegui(request(kModoSelezione, {1}));
}

} } // namespace ORV_FILE_NS
