// The utility menu of the report list: closing, reopening and retyping the
// selected report or the listed ones, and the event editor.
#include "ReportsFixture.h"

#include "toolkit/OpenerIds.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

// Builds on ReportsTest, whose report() writes a report and whose column() reads one of its
// columns back. A test writes reports, opens the list, sets a filter or a selection, queues the
// replies of the prompter and the type chooser, and then calls the menu action. It checks three
// things: what the user was asked or told, the label lbChiudiApri with the outcome, and the stored
// rows, including those that must not change.
class ReportActionsTest : public ReportsTest {
protected:
    // The reference points into the member l, so a second call would destroy the logic an earlier
    // reference refers to. Each test calls it once.
    SegnalazioniLogic& open() {
        l = std::make_unique<SegnalazioniLogic>();
        l->show(Field::today());
        return *l;
    }
    // The retype chooser answers with the type named, and keeps what it was offered.
    void chooseType(const QString& answer) {
        // The function keeps a pointer to this fixture, so it may be called only while the test
        // lives. The answer has the form "id;name", such as "1012;OIDIO", and an empty one stands
        // for nothing chosen.
        setRetypeChooser([this, answer](QWidget*, const QString& explanation, const QList<PickItem>& types,
                                        const QString& preselect) {
            offered = types;
            shownExplanation = explanation;
            preselected = preselect;
            return answer;
        });
    }
    std::unique_ptr<SegnalazioniLogic> l;
    // What the chooser was given at its last call, kept so that a test can check the offer as well
    // as the answer.
    QList<PickItem> offered;
    QString shownExplanation, preselected;
};

TEST_F(ReportActionsTest, ClosingWithAWrongDateWritesNothing) {
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    SegnalazioniLogic& s = open();
    s.selectReport(id);
    // The text has the form of a date, but February has no 31st, so it takes a real calendar check
    // to refuse it.
    prompter->texts = {QStringLiteral("31/02/2024")};
    s.ChiudiApriSelezionato(QStringLiteral("CHIUDI"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 31/02/2024"));
    EXPECT_TRUE(column(id, "DATA_LAVORAZIONE").isNull());
    // The mark is still the one the report came with, so the refusal happened before either column
    // was written.
    EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("APP"));
    // A cancelled box is an empty answer.
    s.ChiudiApriSelezionato(QStringLiteral("CHIUDI"));
    // The queue held one text and the first call used it, so this second call gets an empty one
    // and the message ends right after its fixed words.
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA "));
    EXPECT_TRUE(column(id, "DATA_LAVORAZIONE").isNull());
}

TEST_F(ReportActionsTest, ClosingAndReopeningTheSelectedReport) {
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    SegnalazioniLogic& s = open();
    s.selectReport(id);
    // Day first: the text must become 2 May, and reading the month first would give 5 February.
    prompter->texts = {QStringLiteral("02/05/2024")};
    s.ChiudiApriSelezionato(QStringLiteral("CHIUDI"));
    EXPECT_EQ(column(id, "DATA_LAVORAZIONE").toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("Chiuso Man."));
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("1 Chiusa."));
    EXPECT_TRUE(s.list().isEmpty());   // "NON Risolte": the closed report leaves the list
    // The closed report has to be listed again before it can be selected for reopening. Setting
    // the filter is not enough: the list follows it only at refreshAnalytic().
    s.es.state = ReportState::All;
    s.refreshAnalytic();
    s.selectReport(id);
    s.ChiudiApriSelezionato(QStringLiteral("APRI"));
    EXPECT_TRUE(column(id, "DATA_LAVORAZIONE").isNull());
    EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("Aperto Man."));
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("1 Aperta."));
}

TEST_F(ReportActionsTest, FilteredCloseTakesOnlyTheListedReports) {
    // Three reports that differ in one respect each: the first matches the filter, the second has
    // another tag, and the third has the right tag but belongs to account 200.
    const qint64 tagged = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10),
                                 {{QStringLiteral("TAG"), QStringLiteral("T-9")}});
    const qint64 other = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(11),
                                {{QStringLiteral("TAG"), QStringLiteral("T-1")}});
    const qint64 foreign = AppPeer(200).report(Field::kPeronospora, Field::kUser, Field::kPlaceA, QVariant(), Field::at(10));
    // The tag is set afterwards by a direct update, so that the foreign report would match the
    // filter on everything except its account.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET TAG = 'T-9' WHERE ID = :I"), {{QStringLiteral("I"), foreign}});
    SegnalazioniLogic& s = open();
    s.es.tag = QStringLiteral("T-9");
    s.es.typeText = QStringLiteral("PERONOSPORA");
    s.refreshAnalytic();
    prompter->answers = {true};
    prompter->texts = {QStringLiteral("03/05/2024")};
    s.ChiudiApriFiltrati(QStringLiteral("CHIUDERE"));
    ASSERT_EQ(prompter->questions.size(), 2);   // the confirmation, then the date
    EXPECT_TRUE(prompter->questions[0].startsWith(
        QStringLiteral("Sei SICURO di voler CHIUDERE TUTTE le lavorazioni Selezionate?\r\n\r\n\tData:    \tTUTTE LE DATE\r\n")));
    // The count of 1 shows that the foreign report with the same tag is not in the list the user
    // is asked to confirm.
    EXPECT_TRUE(prompter->questions[0].contains(QStringLiteral("\tPERONOSPORA  (1)\r\n")));
    EXPECT_EQ(column(tagged, "DATA_LAVORAZIONE").toDate(), QDate(2024, 5, 3));
    // Closing the filtered list leaves this mark as it was, while closing a single selected report
    // sets it to "Chiuso Man.".
    EXPECT_EQ(column(tagged, "AZIONE_DESC").toString(), QStringLiteral("APP"));
    EXPECT_TRUE(column(other, "DATA_LAVORAZIONE").isNull());
    EXPECT_TRUE(column(foreign, "DATA_LAVORAZIONE").isNull());
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("1 Chiuse."));

    // Nothing listed: told, nothing asked.
    prompter->questions.clear();
    s.es.tag = QStringLiteral("NESSUNO");
    s.refreshAnalytic();
    s.ChiudiApriFiltrati(QStringLiteral("APRIRE"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Segnalazione Selezionata"));
    EXPECT_TRUE(prompter->questions.isEmpty());

    // A "No" changes nothing.
    s.es = AnalyticFilter{};
    // The state is widened to all so that the report closed above is listed; it is the one a
    // wrongly accepted reopening would change.
    s.es.state = ReportState::All;
    s.refreshAnalytic();
    prompter->answers = {false};
    s.ChiudiApriFiltrati(QStringLiteral("APRIRE"));
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("..."));
    EXPECT_FALSE(column(tagged, "DATA_LAVORAZIONE").isNull());
}

TEST_F(ReportActionsTest, RetypingTheSelectedReportMarksItByHand) {
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    SegnalazioniLogic& s = open();
    s.selectReport(id);
    // The chosen type arrives as id and name in one text. The id ends up in the row, and the name
    // is remembered for the next retype.
    chooseType(QStringLiteral("1012;OIDIO"));
    prompter->answers = {true};
    s.cambiaEvento(QStringLiteral("SELEZIONATO"));
    QList<qint64> ids;
    for (const PickItem& c : offered)
        ids << c.id;
    EXPECT_EQ(ids, (QList<qint64>{Field::kOidio, 991}));   // by name; never 992 nor its own type
    EXPECT_TRUE(shownExplanation.startsWith(QStringLiteral("Per Assegnare un nuovo Tipo di Evento al\r\n\tEVENTO SELEZIONATO")));
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions[0].endsWith(QStringLiteral("alla Segnalazione Selezionata (1 modifica) ?")));
    EXPECT_EQ(column(id, "TIPO_EVENTO").toInt(), Field::kOidio);
    // The mark records the change itself: the word MEV, the type before and the type after, here
    // from 1005 to 1012. In the list, MODIFICATO shows only the first part.
    EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("MEV;1005;1012"));
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("1 Modificata."));
    EXPECT_EQ(s.currentReport().value(QStringLiteral("MODIFICATO")).toString(), QStringLiteral("MEV"));
    // Read through the class and not through s: the last choice is shared by all instances, so it
    // outlives the list it was made in.
    EXPECT_EQ(SegnalazioniLogic::oldCambioEvento(), QStringLiteral("OIDIO"));

    // The next retype offers the last choice first; nothing chosen is told.
    chooseType(QString());
    s.cambiaEvento(QStringLiteral("SELEZIONATO"));
    EXPECT_EQ(preselected, QStringLiteral("OIDIO"));
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8("Non è stata effettuata nessuna selezione."));
}

TEST_F(ReportActionsTest, FilteredRetypeAnnouncesTheQuantities) {
    QList<qint64> ids;
    for (int d : {8, 9, 10})
        ids << report(Field::kPeronospora, Field::kPlaceA, 10, Field::at(d));
    const qint64 other = report(Field::kOidio, Field::kPlaceA, 1, Field::at(11));
    SegnalazioniLogic& s = open();
    s.selectReport(ids[0]);
    chooseType(QStringLiteral("991;Trappole per Insetti"));
    prompter->answers = {true};
    s.cambiaEvento(QStringLiteral("FILTRO"));
    // Without a type filter the list is first narrowed to the selected report's type.
    ASSERT_EQ(prompter->questions.size(), 1);
    // The question adds up the quantities and does not count the reports: three reports of 10 make
    // 30 changes. The label after the retype counts rows, and so says 3.
    EXPECT_TRUE(prompter->questions[0].endsWith(QStringLiteral("alle SEGNALAZIONI CHE HAI FILTRATO (30 modifiche) ?")));
    for (qint64 id : ids) {
        EXPECT_EQ(column(id, "TIPO_EVENTO").toInt(), 991);
        EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("MEV;1005;991"));
    }
    // This report was in the list before it was narrowed to the type of the selected one, so its
    // unchanged type shows that the narrowing came before the write.
    EXPECT_EQ(column(other, "TIPO_EVENTO").toInt(), Field::kOidio);
    EXPECT_EQ(s.lbChiudiApri, QStringLiteral("3 Modificate."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("3 Modificate."));
    // The type filter moves along to the new type. Left on the old one, it would no longer match
    // the reports just changed.
    EXPECT_EQ(s.es.type, std::optional<qint64>(991));

    // With nothing listed: told.
    s.es.tag = QStringLiteral("NESSUNO");
    s.refreshAnalytic();
    s.cambiaEvento(QStringLiteral("FILTRO"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Presente."));
}

TEST_F(ReportActionsTest, EditingAClosedReportReopensItFirst) {
    // A report counts as closed when DATA_LAVORAZIONE holds a date, so it is written that way from
    // the start.
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10),
                             {{QStringLiteral("DATA_LAVORAZIONE"), Field::today()}});
    AreaRegistry editorOnly;   // the current registry: a fake event editor
    QList<OpenRequest> requests;
    // The fake editor only records the request and reports success, so the test sees what the list
    // asks for and what it does after an accepted edit.
    editorOnly.addOpener(QString::fromLatin1(openers::kEventi), [&](const OpenRequest& r) {
        requests << r;
        return int(QDialog::Accepted);
    });
    SegnalazioniLogic& s = open();
    s.es.state = ReportState::All;
    s.refreshAnalytic();
    s.selectReport(id);
    // With a No the report stays closed and the editor is not opened at all: a closed report is
    // never edited as it is.
    prompter->answers = {false};
    s.openFormEventi(QStringLiteral("MODIFICA"));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(column(id, "DATA_LAVORAZIONE").isNull());

    prompter->answers = {true};
    s.openFormEventi(QStringLiteral("MODIFICA"));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("Evento ANNULLATO. Vuoi Riattivarlo?"));
    EXPECT_TRUE(column(id, "DATA_LAVORAZIONE").isNull());
    EXPECT_EQ(column(id, "AZIONE_DESC").toString(), QStringLiteral("Aperto Man."));
    // One request in all: the refused attempt added none, and the accepted one opened the editor
    // once, after the report had been reopened.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, OpenMode::Edit);
    EXPECT_EQ(requests[0].record, id);
    EXPECT_EQ(requests[0].args.value(QStringLiteral("modalita")).toString(), QStringLiteral("SEGNALAZIONI"));
    // The editor's whole title: the mode word once.
    EXPECT_EQ(requests[0].args.value(QStringLiteral("title")).toString(),
              QStringLiteral("MODIFICA Singolo Evento da ANAGRAFICHE"));

    s.openFormEventi(QStringLiteral("INSERISCI"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].mode, OpenMode::Insert);
    // An insertion carries record 0 although a report is selected, so the selected one cannot be
    // overwritten by mistake.
    EXPECT_EQ(requests[1].record, 0);
    EXPECT_EQ(requests[1].args.value(QStringLiteral("title")).toString(),
              QStringLiteral("INSERISCI Singolo Evento da ANAGRAFICHE"));
    // The selection is still on the same report after the editor closes, so the next menu action
    // applies to the row the user was on.
    EXPECT_EQ(s.currentReport().value(QStringLiteral("ID")).toLongLong(), id);
}

} // namespace

} } // namespace ORV_FILE_NS
