/*
 * Sets up a finished set of May counts for one customer and drives the invoicing routine over them
 * as the tab would. The counts run in SetUp supply the lines that request() packs into a
 * RichiestaFattura, and run() passes that to the routine while a timer reads and closes the modal
 * document form. Tests then compare what the form showed with the rows stored, reading through a
 * second database role where only committed work must count. Messages and refreshes asked for by
 * the routine are collected in the fixture itself.
 */
#pragma once
// The invoicing routine of the TERZISTI tab on the billing estate, with the
// real accounting openers behind it: the requests of the tab, a run that
// confirms or leaves the document form, and what another connection sees.
// Shared by the invoicing tests and the tests of the money it writes.
#include "BillingFixture.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "contractors/ContractorsArea.h"
#include "contractors/billing/BillingTab.h"
#include "contractors/billing/CreaFatturaTER.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace orv::test {

class BillingInvoice : public BillingTest {
protected:
    using ConteggioRiga = contractors::billing::ConteggioRiga;
    using ConteggiTER = contractors::billing::ConteggiTER;
    using RichiestaFattura = contractors::billing::RichiestaFattura;
    using CreaFatturaTER = contractors::billing::CreaFatturaTER;
    using BillingTabLogic = contractors::billing::BillingTabLogic;
    using Vista = contractors::billing::Vista;

    // ---- What another connection sees, and counts lines ----
    static QList<QVariantMap> rows(const QString& sql, const QVariantMap& binds = {}) {
        // The account is added to a copy of the caller's binds and replaces an ACCOUNT given
        // there, so a query only has to name :ACCOUNT.
        QVariantMap b = binds;
        b.insert(QStringLiteral("ACCOUNT"), 100);
        return MDBData().readRows(DbRole::Main, sql, b);
    }

    // What another connection sees (committed work only).
    static QVariant committed(const QString& sql, const QVariantMap& binds = {}) {
        QVariantMap b = binds;
        b.insert(QStringLiteral("ACCOUNT"), 100);
        return MDBData().scalar(DbRole::MainAux, sql, b);
    }

    // Gives 0 both for an unknown number and for lines written but not yet committed.
    static int committedLines(const QString& nDoc) {
        return committed(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                         {{QStringLiteral("N"), nDoc}})
            .toInt();
    }

    // Source rows carrying a billing link, as another connection sees them.
    static int committedLocks() {
        // RDB$DATABASE is Firebird's one-row system table, so the four counts come back as a
        // single sum. The hours row that BillingTest closes with 7001 is included, so the sum is
        // not 0 before a run.
        return committed(QStringLiteral(
                             "SELECT (SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER IS NOT NULL)"
                             " + (SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER IS NOT NULL)"
                             " + (SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER IS NOT NULL)"
                             " + (SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO IS NOT NULL)"
                             " FROM RDB$DATABASE"))
            .toInt();
    }

    // Maps a counts line's cost centre to the table holding its source rows; any value not named
    // here falls through to EVENTO.
    static QString lockTable(const QString& cdc) {
        if (cdc == QLatin1String("OPERATORI"))
            return QStringLiteral("ORE_OPERATORI");
        if (cdc == QLatin1String("TERZISTI"))
            return QStringLiteral("LAVORAZIONI");
        if (cdc == QLatin1String("TRATTAMENTI"))
            return QStringLiteral("TRATTAMENTI");
        return QStringLiteral("EVENTO");
    }

    // The link of one source row as another connection sees it ("" when open).
    static QString committedLink(const QString& cdc, qint64 id) {
        // Table and column names cannot be bound, so they are joined into the text. The cast lets
        // links from all four tables be compared as strings; a NULL link and a missing row both
        // give an empty string.
        const QString table = lockTable(cdc);
        const QString col = table == QLatin1String("EVENTO") ? QStringLiteral("NUMERO_DOC_INTERNO") : QStringLiteral("NDOC_INT_TER");
        return committed(QStringLiteral("SELECT CAST(") + col + QStringLiteral(" AS VARCHAR(50)) FROM ") + table +
                             QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                         {{QStringLiteral("ID"), id}})
            .toString();
    }

    // The quantity is parsed from text straight into Decimal, so it never passes through a binary
    // floating-point value. Fields not set here keep their defaults.
    static ConteggioRiga riga(const char* cdc, const char* ids, const char* um, const char* qta) {
        ConteggioRiga r;
        r.centroDiCosto = QString::fromLatin1(cdc);
        r.ids = QString::fromLatin1(ids);
        r.um = QString::fromLatin1(um);
        r.qtaCent = Decimal::fromString(QString::fromLatin1(qta));
        return r;
    }

    void SetUp() override {
        // Must come first: the ids and the prompter used below belong to the base fixtures.
        BillingTest::SetUp();
        areas = std::make_unique<AreaRegistry>();
        accounting::registerAccountingArea(*areas);
        contractors::registerContractorsArea(*areas);
        // Three more works charged on: ten counts lines for Poggio Basso.
        estate::Writer w(100);
        // The day doubles as the quantity, which makes the lines easy to tell apart: 14, 16 and 18
        // KM, 48 in all.
        for (int d : {14, 16, 18})
            estate::contractors::work(w, poggio, trasporto, QDate(2024, 5, d),
                                      {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "KM"}, {"QUANTITA", QString::number(d)},
                                       {"DATA_FINE", QDate(2024, 5, d)}, {"LUOGHI_IDS", QString::number(murlo)}});
        // Gives this work type 10 per cent VAT and no exemption, beside the 22 stored on the
        // treatment rows. It is written before the counts are executed.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET ALIVA = 10, TIPO_ESENZIONE_IVA = NULL "
                                                     "WHERE ACCOUNT = 100 AND ID = :ID"),
                        {{QStringLiteral("ID"), trasporto}});
        // The customer has to be in the filters before load_IDS_AzDove() is called, and both come
        // before the run; request() later copies the lines, the statement and the ids from this
        // same object.
        counts = std::make_unique<ConteggiTER>(prompter.get());
        counts->filtri = maggio();
        counts->filtri.aziendaChe = own;
        counts->filtri.aziendaDove = poggio;
        counts->load_IDS_AzDove();
        counts->eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
    }

    void TearDown() override {
        // These hooks are set through free functions and not on an object of the fixture, so one
        // installed during a test would otherwise reach the next.
        contractors::billing::setSceltaLavorazione(nullptr);
        contractors::billing::setApriDocumento(nullptr);
        contractors::billing::setCreaFatturaTER(nullptr);
        // Released before the base TearDown, since it was constructed with a raw pointer to the
        // prompter.
        counts.reset();
        areas.reset();
        BillingTest::TearDown();
    }

    // The tab's request: every line ticked but those named.
    RichiestaFattura request(const QString& modo, const QList<int>& unticked = {}) {
        // The numbers in unticked are positions in righe, counted from 0: {0, 2} leaves out the
        // first and third lines. Such lines stay in the request and get a selection entry marked
        // as not ticked.
        RichiestaFattura r;
        r.modo = modo;
        r.righe = counts->righe();
        r.conteggi = counts->lastStatement();
        r.filtri = counts->filtri;
        r.idsAziDove = counts->idsAziDove();
        r.vista = Vista::Dettagliata;
        for (int i = 0; i < r.righe.size(); ++i)
            r.slConteggioCheck << contractors::billing::voceSelezione(r.righe[i].centroDiCosto, r.righe[i].ids, !unticked.contains(i));
        r.aziendaChe = own;
        r.nomeAzChe = QStringLiteral("LE CRETE");
        r.aziendaDove = poggio;
        r.nomeAzDove = QStringLiteral("POGGIO BASSO");
        r.codiceAzDove = QStringLiteral("C2");
        r.daData = QDate(2024, 5, 1);
        r.aData = QDate(2024, 5, 31);
        r.dataFattura = QDate(2024, 6, 3);
        // Both callbacks capture the fixture, so a request must not be used after the test has
        // ended.
        r.info = [this](const QString& t) { infos << t; };
        r.refresh = [this] { ++refreshed; };
        return r;
    }

    // The request of a tab's run: its lines, selection and discount.
    RichiestaFattura request(const QString& modo, BillingTabLogic& tab) {
        // Starts from the standard request and replaces what the tab decides. Names, period and
        // invoice date keep the fixed values even when the tab's filters differ.
        RichiestaFattura r = request(modo);
        r.righe = tab.righe();
        r.conteggi = tab.conteggi().lastStatement();
        r.filtri = tab.filtri();
        r.idsAziDove = tab.conteggi().idsAziDove();
        r.slConteggioCheck = tab.state().slConteggioCheck;
        r.scontoPerc = tab.scontoPerc;
        r.scontoEuro = tab.scontoE;
        return r;
    }

    // What the document form showed before the test closed it.
    struct Form {
        // The defaults tell "no form opened" from an empty form: lines stays -1 instead of 0, and
        // stock turns false only when an open form's check box says so.
        bool shown = false;
        int lines = -1;
        QString title, label;
        bool stock = true;
        QList<accounting::DocumentLine> righe;
        Decimal imponibile;
    };

    // Runs the routine; a document form that opens is confirmed or left
    // without confirmation. Every question is answered Yes.
    Form run(CreaFatturaTER& routine, const RichiestaFattura& r, bool confirm, CreaFatturaTER::Esito* esito = nullptr) {
        Form out;
        // esegui() blocks while the modal form is open, so the form can only be reached from an
        // event run by its own loop. The timer is therefore started first and fires inside that
        // loop. If no form opens, the timer dies with this function and shown stays false.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
            if (!f)
                return;
            // Everything is read before the form is confirmed or closed, while its lines and
            // widgets still hold what the user would see.
            out.shown = true;
            out.lines = int(f->logic().lines().size());
            out.title = f->windowTitle();
            out.label = f->lbInsMod->text();
            out.stock = f->cbMovimentaMag->isChecked();
            out.righe = f->logic().lines();
            out.imponibile = f->logic().totalImponibile();
            if (confirm)
                f->btConferma->click();
            else
                f->close();   // the window's close box; its question is answered Yes
            // A form that stayed open after the click or the close is ended here; otherwise
            // esegui() would never return and the test would hang.
            if (f->isVisible())
                f->done(QDialog::Rejected);   // never confirmed: the unit rolls back
        });
        timer.start(0);
        // Replaces the whole list, so answers left over from an earlier run cannot shift the
        // order.
        prompter->answers = QList<bool>(8, true);
        const CreaFatturaTER::Esito e = routine.esegui(r);
        if (esito)
            *esito = e;
        return out;
    }
    // Uses a fresh routine for each call; the overload above lets a test keep one routine across
    // several runs.
    Form run(const RichiestaFattura& r, bool confirm, CreaFatturaTER::Esito* esito = nullptr) {
        CreaFatturaTER routine(prompter.get());
        return run(routine, r, confirm, esito);
    }

    // Ordering by ID gives the lines a fixed order, so tests can address them by position.
    QList<QVariantMap> lines(const QString& nDoc) {
        return rows(QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                    {{QStringLiteral("N"), nDoc}});
    }

    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<ConteggiTER> counts;
    // Neither this list nor the refresh counter is cleared between runs, so a test with several
    // runs sees the totals.
    QStringList infos;
    int refreshed = 0;
};

} // namespace orv::test
