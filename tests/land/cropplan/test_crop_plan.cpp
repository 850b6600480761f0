// The crop plan: the official file read and checked as a whole, written in
// one unit (keys, varieties, absent rows, re-alignment of the plots), the
// land made from it, rows linked by hand and the reset; and what the tab
// shows (colours, filters, selection summary).
#include "CropPlanFixture.h"
#include "TenantCheck.h"

#include "land/crops/FasiFenologiche.h"
#include "land/LandArea.h"
#include "land/browser/LandBrowser.h"
#include "land/lookups/LandPickers.h"
#include "land/crops/TipoColtura.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "land/cropplan/PianoColturale.h"
#include "land/cropplan/PianoColturaleTab.h"
#include "land/cropplan/PianoColturaleTerreni.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/Progress.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <optional>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;
using namespace orv::test::cropplan;

// ---- The file ----------------------------------------------------------------------

TEST(CropPlanFile, LinesAreClassifiedByWhatTheyHold) {
    // One sample line of a crop plan with the kind the reader must give it; the line itself serves
    // as the trace text when a case fails.
    struct Case {
        const char* line;
        PcLineKind kind;
    };
    // Several samples carry the marks of two kinds, which fixes the precedence. The header also
    // holds the word "Comune" and stays a Header. The two title lines hold ";", "x" and "/" just
    // as a unit does and are still Other, so a unit cannot be told by those marks alone.
    const QList<Case> cases{
        {"CUAA:  RSSMRA80A01H501U;;;Comune", PcLineKind::Header},
        {"Comune  052032 SIENA (SI): I726", PcLineKind::Municipality},
        {"1;0;;12;00123;;1.234,50;1;250x100;400;x;2010;15/03/2010;3;0;1;2;1.000;218;;;N;", PcLineKind::Data},
        {"Prog. U.V.;Sesto x;01/01", PcLineKind::Other},
        {"Sesto Imp.;x;01/01/2020", PcLineKind::Other},
        {"1;0;;12;00123;;1.234,50;1;250X100;400;X;2010;2010;3", PcLineKind::Other},   // no "/" nor "x"
        {"", PcLineKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(classifyPcLine(QString::fromUtf8(c.line)), c.kind);
    }
}

// Each faulty line must stop the parser with an error that carries the line's number in the file,
// counted from 1, and a reason naming the field or the rule that was broken.
TEST(CropPlanFile, ABadLineIsToldWithItsNumber) {
    struct Case {
        const char* name;
        QString bad;
        QString reason;
    };
    // Builds the line of a valid unit and lets the caller spoil one value, so that a case has a
    // single fault and the reason can be tied to it. The unit's other values come from the
    // defaults in U.
    auto unit = [](auto change) {
        U u;
        u.prog = "1", u.foglio = "12", u.part = "1";
        change(u);
        return u.line();
    };
    // The field numbers in the reasons count from 1 along the joined line: the sheet is 4, the
    // parcel 5, the vines 10, the date 13, the planted surface 18. The capital X case still has
    // the small "x" of field 11, so it reads as a unit and fails on its layout. The short line has
    // 8 fields instead of 23, but its "/" and "x" keep it a unit line, so the complaint is about
    // the fields.
    const QList<Case> cases{
        {"a sheet that is not a number", unit([](U& u) { u.foglio = "12a"; }), "il campo 4"},
        {"a surface that is not a number", unit([](U& u) { u.supVit = "mille"; }), "il campo 18"},
        {"a negative surface", unit([](U& u) { u.supVit = "-5"; }), "il campo 18"},
        {"a date that is no date", unit([](U& u) { u.data = "31/02/2010"; }), "il campo 13"},
        {"a layout without whole numbers", unit([](U& u) { u.sesto = "2,5x1"; }), "sesto d'impianto"},
        {"a layout with a capital X", unit([](U& u) { u.sesto = "250X100"; }), "sesto d'impianto"},
        {"a parcel longer than its column", unit([](U& u) { u.part = "123456789"; }), "il campo 5"},
        {"a number out of range", unit([](U& u) { u.ceppi = "99999999999"; }), "il campo 10"},
        {"too few fields", QStringLiteral("1;0;;12;1;;1/1/2010;x"), "campi"},
        {"a municipality code with letters", QStringLiteral("Comune  05A032 SIENA (SI): I726"), "codice ISTAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringList{header(), comune(kSiena, "SIENA", "I726"), unit([](U&) {}), c.bad}.join("\n");
        PcFile f;
        const auto err = parsePianoColturale(text, f);
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(err->line, 4);
        EXPECT_TRUE(err->text().startsWith("Riga 4: ")) << err->text().toStdString();
        EXPECT_TRUE(err->reason.contains(c.reason)) << err->reason.toStdString();
    }
    PcFile f;
    const auto before = parsePianoColturale(QStringList{header(), unit([](U&) {})}.join("\n"), f);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->line, 2);
    EXPECT_TRUE(before->reason.contains("prima di ogni riga del Comune"));
}

// Numbers in the file use a dot for thousands and a comma for decimals: "1.234,56" must come out
// as 1234.56 and "1.200" as 1200, not 1.2. Fields left empty must come out null rather than as
// zero or empty text.
TEST(CropPlanFile, FieldsAreReadInItalianFormAndEmptyOnesAreNull) {
    U u;
    u.prog = "7", u.foglio = "12", u.part = "00123", u.supCat = "1.234,56", u.supVit = "", u.ceppi = "1.200",
    u.sesto = "", u.anno = "";
    PcFile f;
    // Windows-1252 text (an "à" in the municipality) is read too.
    const QByteArray bytes = QByteArray("CUAA:  ") + kRossiCf.toLatin1() + ";;;;;;ROSSI;\r\n" +
                             QByteArray("Comune  052032 SIEN\xe0 (SI): I726\r\n") + u.line().toLatin1();
    // The byte E0 followed by a blank is not valid UTF-8, so the name comes out right only if the
    // reader also handles the Windows code page. This goes through the form of the parser that
    // takes bytes; the tests above hand it decoded text.
    ASSERT_FALSE(parsePianoColturale(bytes, f).has_value());
    ASSERT_EQ(f.units.size(), 1);
    const PcUnit& p = f.units.first();
    EXPECT_EQ(f.municipalities.first().name, QString::fromUtf8("SIENà"));
    EXPECT_EQ(f.municipalities.first().istat, kSiena);
    EXPECT_EQ(f.municipalities.first().nationalCode, "I726");
    EXPECT_EQ(f.headers.first().taxCode, kRossiCf);
    EXPECT_EQ(p.superficieCatastale, "1234.56");
    EXPECT_EQ(p.ceppi, 1200);
    EXPECT_TRUE(p.superficieVitata.isNull());
    EXPECT_TRUE(p.anno.isNull());
    EXPECT_TRUE(p.distanzaViti.isNull());
    EXPECT_TRUE(p.sezione.isNull());
    // Zeros in front of a variety code do not count, zeros at its end do: "097" and "97" are the
    // same variety, "970" is another one. The file and the variety lists can therefore write the
    // code differently and still match.
    EXPECT_EQ(normalVarietyCode("097"), normalVarietyCode("97"));
    EXPECT_NE(normalVarietyCode("097"), normalVarietyCode("970"));
}

// Damages a good file at random and asks that the parser come back with a result or a proper
// error. The seed is fixed, so each run sees the same 2000 texts and a failure can be repeated.
TEST(CropPlanFile, FuzzedLinesNeverCrash) {
    QRandomGenerator rng(22);
    const QString base = rossiFile();
    // The ";" stands three times to be drawn more often, since shifted fields are the most telling
    // damage. The letters are those of the words that mark headers, municipalities and titles, so
    // edits can also turn one kind of line into another.
    const QString alphabet = QStringLiteral(";;;x/0123456789,.-: ()CUAAComuneU.V.Imp.àé\t");
    for (int i = 0; i < 2000; ++i) {
        QString t = base;
        const int edits = 1 + int(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(t.size()));
            // Removes 1 to 8 characters, inserts one or replaces one. Six edits take away at most
            // 48 characters, far fewer than the text has, so the text cannot become empty and the
            // bound given to the generator stays above zero.
            switch (rng.bounded(3)) {
            case 0: t.remove(at, 1 + int(rng.bounded(8))); break;
            case 1: t.insert(at, alphabet.at(int(rng.bounded(alphabet.size())))); break;
            default: t[at] = alphabet.at(int(rng.bounded(alphabet.size())));
            }
        }
        PcFile f;
        const auto err = parsePianoColturale(t, f);
        // Either outcome is accepted, because an edit may well leave a valid file. A refusal,
        // however, must point to a line, and lines count from 1.
        if (err) {
            EXPECT_GT(err->line, 0);
        }
    }
}

// ---- The import ------------------------------------------------------------------------

TEST_F(CropPlanTest, UnitsAreKeyedWithAndWithoutSubParcelAndKeepTheirValues) {
    TenantCheck check;
    // The import tells its steps to the progress window around it, the
    // writing row by row.
    std::optional<WorkProgress> progress;
    // Held in an optional so that the window can be closed in the middle of the test. The last
    // step has to be read before reset(), which destroys the object that knows it.
    progress.emplace(nullptr, QStringLiteral("Importazione del Piano Colturale"));
    const PcImportResult r = import(rossiFile());
    // The re-alignment is the last step the import tells, after the rows have been written,
    // because the plots are brought in line with the rows as they stand after the import.
    EXPECT_EQ(progress->lastStep(), QStringLiteral("Riallineamento degli appezzamenti"));
    progress.reset();
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_TRUE(r.imported) << prompter->lastMessage().toStdString();
    EXPECT_EQ(r.rows, 3);
    // The key is company, municipality, unit number, section, sheet and parcel, with the
    // sub-parcel added when there is one. Unit 1 gives 1101.52032.1..12.00123: the two dots
    // enclose the empty section and the parcel keeps its zeros. Unit 2 ends in .A. The unit
    // numbers start again in each municipality, so 52032 and 52037 can both have a unit 1.
    EXPECT_EQ(codes(), "1101.52032.1..12.00123 1101.52032.2..12.00124.A 1101.52037.1..3.45");
    // The question spells the company as the database does, not as "ROSSI SOCIETA' AGRICOLA" in
    // the file's header, so the user sees which stored company the tax code has led to.
    EXPECT_EQ(prompter->questions.first(), QString::fromUtf8("Il Piano Colturale appartiene all'Azienda \r\n"
                                                              "Rossi Società Agricola?"));
    EXPECT_EQ(prompter->lastMessage(), "Importazione Piano Colturale\r\nRossi\r\nCOMPLETATA");
    const QString a = QStringLiteral("1101.52032.1..12.00123");
    // The group key is made of company, municipality, national crop code, variety, layout, year
    // and irrigation: here 1101, 52032, 1169, 218, 250x100, 2010 and 0. Sheet and parcel are not
    // part of it, so units on different parcels fall into one group; the creation of plots relies
    // on this.
    EXPECT_EQ(rowValue(a, "RAGGRUPPAMENTO"), "1101.52032.1169.218.250x100.2010.0");
    EXPECT_EQ(rowValue(a, "NOME"), "Rossi SIENA 218 2010");
    EXPECT_EQ(rowValue(a, "COD_NAZIONALE_COMUNE"), "I726");
    // The reference list has two rows for Siena's code, and the one that ended in 1904 carries the
    // province XX. Reading SI shows that the row still in force was used.
    EXPECT_EQ(rowValue(a, "SIGLA_PROV"), "SI");
    EXPECT_EQ(rowValue(a, "COD_ISTAT").toLongLong(), kSiena);
    EXPECT_EQ(rowValue(a, "CODICE_FISCALE"), kRossiCf);
    // The stamp is the time of the test clock, written as day, month, year and time. Being text in
    // a fixed form, it can be compared exactly here and after the later imports.
    EXPECT_EQ(rowValue(a, "REF_AGGIORNAMENTO_SOFT"), "15.05.2024 10:00:00");
    EXPECT_EQ(Decimal::fromVariant(rowValue(a, "DISTANZA_VITI")), Decimal(250)) << "a 250 cm distance is kept exactly";
    EXPECT_EQ(Decimal::fromVariant(rowValue(a, "DISTANZA_FILARI")), Decimal(100));
    EXPECT_EQ(Decimal::fromVariant(rowValue(a, "SUPERFICIE_CATASTALE")), Decimal::fromString("1234.5"));
    EXPECT_EQ(rowValue(a, "DATA_IMPIANTO").toDate(), QDate(2010, 3, 15));
    EXPECT_EQ(rowValue(a, "TIPO_COLTURA").toInt(), LandEstate::kVite);
    EXPECT_EQ(rowValue(a, "ID_NAZIONALE_COLTURA").toInt(), 1169);
    EXPECT_EQ(rowValue(a, "ATTIVO"), "TRUE");
    EXPECT_TRUE(rowValue(a, "SEZIONE").isNull()) << "an empty field is null";
    EXPECT_GE(rowValue(a, "ID").toLongLong(), 999) << "ids come from the generator";
    // A municipality the reference list does not hold: as the file says it.
    EXPECT_EQ(rowValue("1101.52037.1..3.45", "NOME_COMUNE"), "MONTALCINO");
    EXPECT_EQ(rowValue("1101.52037.1..3.45", "COD_NAZIONALE_COMUNE"), "M378");
    // The province stays empty although the file's line reads "(SI)": from the file the import
    // takes the name and the national code of a municipality, while the province comes from the
    // reference list.
    EXPECT_EQ(rowValue("1101.52037.1..3.45", "SIGLA_PROV"), "");
}

TEST_F(CropPlanTest, MissingVarietiesComeFromTheReferenceList) {
    // Variety 777 stands neither among the account's varieties nor in the reference list, so this
    // unit shows that an unknown variety does not stop the import.
    U unknown;
    unknown.prog = "3", unknown.foglio = "12", unknown.part = "200", unknown.varieta = "777";
    const PcImportResult r = import(rossiFile({unknown}));
    ASSERT_TRUE(r.imported);
    // GLERA (097) is added to the vine; SANGIOVESE (218) was there without
    // its code and takes it; 777 is in no list.
    EXPECT_EQ(r.varietiesAdded, 2);
    const qint64 glera = count("SELECT ID FROM VARIETA_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 1001 "
                               "AND NOME_VARIETA = 'GLERA' AND CODICE_NAZIONALE = '097'");
    ASSERT_GT(glera, 0);
    EXPECT_EQ(rowValue("1101.52037.1..3.45", "VARIETA_COLTURA").toLongLong(), glera);
    EXPECT_EQ(rowValue("1101.52032.1..12.00123", "VARIETA_COLTURA").toInt(), LandEstate::kSangiovese);
    // The row is written without a link to a variety but keeps the number 777 from the file, so
    // nothing that the file said is lost.
    EXPECT_TRUE(rowValue("1101.52032.3..12.200", "VARIETA_COLTURA").isNull());
    EXPECT_EQ(rowValue("1101.52032.3..12.200", "VARIETA_NAZIONALE_COLTURA").toInt(), 777);
}

// Units are matched by their key: a known key updates its row, a new key inserts one, and a row
// whose key the file no longer holds is kept but marked inactive. Rows are not deleted, because
// plots may be linked to them.
TEST_F(CropPlanTest, ReimportAddsNoRowRenewsTheStampAndAnAbsentUnitTurnsInactive) {
    ASSERT_TRUE(import(rossiFile()).imported);
    // The same second: the stamp alone could not tell the imports apart.
    const PcImportResult again = import(rossiFile());
    ASSERT_TRUE(again.imported);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(rows(), 3);
    Clock::set(QDateTime(LandEstate::today(), QTime(11, 30)));
    QString without = rossiFile();
    // Takes out the whole line of unit 2 with its line end. The pattern stops at the first
    // carriage return, so the lines after it stay as they are.
    without.remove(QRegularExpression(QStringLiteral("2;0;;12;00124;A;[^\r]*\r\n")));
    ASSERT_TRUE(import(without).imported);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rowValue("1101.52032.2..12.00124.A", "ATTIVO"), "FALSE");
    // The absent row keeps the stamp of the last file that held it, 10:00, while the rows found in
    // the new file move on to 11:30.
    EXPECT_EQ(rowValue("1101.52032.2..12.00124.A", "REF_AGGIORNAMENTO_SOFT"), "15.05.2024 10:00:00");
    EXPECT_EQ(rowValue("1101.52032.1..12.00123", "REF_AGGIORNAMENTO_SOFT"), "15.05.2024 11:30:00");
    EXPECT_EQ(rowValue("1101.52032.1..12.00123", "ATTIVO"), "TRUE");
    // Back in a later file, it is active again.
    ASSERT_TRUE(import(rossiFile()).imported);
    EXPECT_EQ(rowValue("1101.52032.2..12.00124.A", "ATTIVO"), "TRUE");
}

// Each refusal must give its own message and leave the account exactly as it was, whether it comes
// from the reading, from the checks on the whole file or from the user's answer.
TEST_F(CropPlanTest, RefusedFilesWriteNothing) {
    struct Case {
        const char* name;
        QString text;
        bool answer;
        QString message;
    };
    U u;
    u.prog = "9", u.foglio = "1", u.part = "1";
    // One unit more than the limit, each with its own number and parcel so that no key repeats;
    // the count is then the one thing wrong with the file.
    QStringList manyUnits{header(), comune(kSiena, QStringLiteral("SIENA"), QStringLiteral("I726"))};
    for (int i = 1; i <= kMaxPcUnits + 1; ++i) {
        U m;
        m.prog = QString::number(i), m.foglio = "1", m.part = QString::number(i);
        manyUnits << m.line();
    }
    QString withNul = rossiFile();
    withNul.replace(QStringLiteral(";00124;"), QStringLiteral(";001") + QChar(0) + QStringLiteral("24;"));
    const QList<Case> cases{
        {"a header without units", QStringList{header(), titles(), comune(kSiena, "SIENA", "I726")}.join("\r\n"), true,
         QString::fromUtf8("nessuna unità vitata")},
        {"lines with \";\" of no known kind", rossiFile() + "ABC;DEF;1\r\n\r\n;;;\r\n12;13;14\r\n", true,
         "Riga 9: righe non riconosciute (non sono intestazioni, Comuni o " + QString::fromUtf8("unità vitate): 9, 12")},
        {"a NUL byte in a field", withNul, true, "Riga 6: la riga contiene un carattere di controllo"},
        {"more units than a crop plan holds", manyUnits.join("\r\n"), true, QString::fromUtf8("troppo grande")},
        {"a file of several megabytes", rossiFile() + QString(int(kMaxPcFileBytes), QLatin1Char(' ')), true,
         QString::fromUtf8("troppo grande")},
        {"an unknown company", rossiFile().replace(kRossiCf, "XXXYYY00A00Z000Z"), true,
         "Per proseguire devi CREARE L'AZIENDA.\r\n\r\nROSSI SOCIETA' AGRICOLA\r\nCUAA:  XXXYYY00A00Z000Z"},
        {"a refused company", rossiFile(), false, "Verifica CUAA del Piano Colturale e il CUAA delle Aziende Inserite."},
        {"a second tax code", rossiFile() + header("BNCGNN70A01I726X", "BIANCHI") + "\r\n" + u.line(), true,
         "BNCGNN70A01I726X"},
        {"a malformed line", rossiFile({[] { U b; b.prog = "5"; b.foglio = "1a"; b.part = "2"; return b; }()}),
         true, "Riga 7: "},
        {"no tax code", rossiFile().remove(header() + "\r\n"), true, "CUAA"},
        {"an empty file", QStringLiteral(" \r\n\r\n"), true, QString::fromUtf8("Il file selezionato è vuoto.")},
    };
    // Taken once for the whole list: as no case may change anything, each one starts from this
    // same state and is compared with it.
    const auto before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        // A file refused before the company question leaves its prepared answer unused. Without
        // clearing, the next case would take that answer instead of its own, and the refused
        // company would be given a Yes.
        prompter->answers.clear();
        const PcImportResult r = import(c.text, c.answer);
        EXPECT_FALSE(r.imported);
        EXPECT_TRUE(prompter->lastMessage().contains(c.message)) << prompter->lastMessage().toStdString();
        EXPECT_EQ(state(), before);
    }
    // Repeated headers of one tax code ask once.
    prompter->questions.clear();
    // The standard file already has its header, so this text holds the same tax code twice; the
    // user is asked about the company once and not per header.
    ASSERT_TRUE(import(header() + "\r\n" + rossiFile()).imported);
    EXPECT_EQ(prompter->questions.size(), 1);
}

TEST_F(CropPlanTest, WithoutTheVineCropTypeNothingIsImported) {
    // The crop types themselves stay in the table. What is cleared is the common identifier by
    // which the import recognises the vine, so the test shows that the vine is not looked up by
    // its name or its account id.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET ID_TIPO_COLTURA_COMUNE = NULL WHERE ACCOUNT = 100"));
    const PcImportResult r = import(rossiFile());
    EXPECT_FALSE(r.imported);
    EXPECT_EQ(prompter->lastMessage(), pcNoVineText());
    EXPECT_EQ(rows(), 0);
}

TEST_F(CropPlanTest, AFailingWriteLeavesNothingHalfDone) {
    ASSERT_TRUE(import(rossiFile()).imported);
    const auto before = state();
    // Another account holds the key of one of the new units.
    insertLandRow("ACCOUNT", {{"ID", 200}});
    // The code is the very key the import builds for unit b below: company 1101, municipality
    // 52032, unit 4, no section, sheet 12, parcel 300. Since this row belongs to account 200, the
    // import can neither update it nor add its own.
    insertLandRow("PIANO_COLTURALE", {{"ACCOUNT", 200}, {"ID", 50}, {"CODICE", "1101.52032.4..12.300"},
                                      {"COD_NAZIONALE_COMUNE", "I726"}, {"SIGLA_PROV", "SI"}, {"NOME", "ALTRUI"}});
    const auto other = TenantCheck().snapshot(200);
    // Unit a is valid and comes before b in the file. If the import were not one unit of work, a's
    // row could remain after b has failed, and the comparison with the earlier state would show
    // it.
    U a, b;
    a.prog = "3", a.foglio = "12", a.part = "250";
    b.prog = "4", b.foglio = "12", b.part = "300";
    const PcImportResult r = import(rossiFile({a, b}));
    EXPECT_FALSE(r.imported);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QString::fromUtf8("Il Piano Colturale non è stato importato.")));
    EXPECT_EQ(state(), before);
    // The row of the other account must not have been taken over or overwritten by the import that
    // ran into its key.
    EXPECT_EQ(TenantCheck().snapshot(200), other);
}

// Runs damaged files through the whole import, database included. An import must store exactly the
// number of rows it reports, and a refusal must store none.
TEST_F(CropPlanTest, FuzzedFilesImportWholeOrNotAtAll) {
    QRandomGenerator rng(7);
    const QString base = rossiFile();
    const QString alphabet = QStringLiteral(";x/0123456789,.A ");
    int imported = 0, refused = 0;
    for (int i = 0; i < 25; ++i) {
        QString t = base;
        for (int e = 0; e < 3; ++e) {
            // The first 200 characters are left alone, which keeps the title and the header with
            // the tax code whole. Otherwise many rounds would end at an unknown company and never
            // reach the units. Characters are replaced and not removed, so the length stays the
            // same.
            const int at = 200 + int(rng.bounded(t.size() - 200));
            t[at] = alphabet.at(int(rng.bounded(alphabet.size())));
        }
        // Rows of an earlier round would not vanish by themselves, since units absent from a file
        // are only marked inactive. The table is emptied so that rows() counts this round alone.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM PIANO_COLTURALE WHERE ACCOUNT = 100"));
        PcFile f;
        const bool readable = !parsePianoColturale(t, f).has_value();
        const PcImportResult r = import(t);
        if (r.imported) {
            ++imported;
            EXPECT_EQ(rows(), r.rows);
        } else {
            ++refused;
            EXPECT_EQ(rows(), 0) << t.toStdString();
        }
        // The check goes one way. A text the parser refuses must not be imported, but a text it
        // can read may still be refused by the import's further checks.
        if (!readable) {
            EXPECT_FALSE(r.imported);
        }
    }
    // If every round ended the same way, one of the two branches above would never have been
    // tried; both counters must therefore have moved.
    EXPECT_GT(imported, 0);
    EXPECT_GT(refused, 0);
}

// ---- Re-alignment -----------------------------------------------------------------------

TEST_F(CropPlanTest, RealignmentEndsAPlotWhoseRowsLeftThePlanButNotOneWithActiveRows) {
    ASSERT_TRUE(import(rossiFile()).imported);
    const QDate today = LandEstate::today();
    // Writes the link straight into the row, without associaDissociaAPZ, which would re-align the
    // plot as well. The plots thus stay untouched until riallineaAppezzamenti is called by the
    // test.
    auto link = [](const QString& codice, int plot) {
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE PIANO_COLTURALE SET APPEZZAMENTO = :P WHERE CODICE = :C"),
                        {{"P", plot}, {"C", codice}});
    };
    auto plot = [](int id, const char* column) {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT %1 FROM APPEZZAMENTO WHERE ID = :ID")
                                                     .arg(QLatin1String(column)), {{"ID", id}});
    };
    // Vigna Alta holds the 1000 m2 unit, Senza Data the 2000 m2 one.
    link("1101.52032.1..12.00123", LandEstate::kAlta);
    link("1101.52032.2..12.00124.A", LandEstate::kSenzaData);
    runInUnit([&] { riallineaAppezzamenti(today); });
    EXPECT_EQ(plot(LandEstate::kAlta, "FOGLI").toString(), "12");
    // The parcel keeps its leading zeros. Where there is a sub-parcel it follows after a blank, as
    // in "00124 A" for the other plot.
    EXPECT_EQ(plot(LandEstate::kAlta, "MAPPALI").toString(), "00123");
    EXPECT_EQ(Decimal::fromVariant(plot(LandEstate::kAlta, "SUPERFICIE_CAT_VITATA")), Decimal(1000));
    EXPECT_EQ(plot(LandEstate::kSenzaData, "MAPPALI").toString(), "00124 A");

    // The 2000 m2 unit leaves the plan: its plot, of equal surface, ends today.
    Clock::set(QDateTime(today, QTime(12, 0)));
    QString without = rossiFile();
    without.remove(QRegularExpression(QStringLiteral("2;0;;12;00124;A;[^\r]*\r\n")));
    // Nothing but the import is called here: it re-aligns the plots itself. The row of unit 2
    // turns inactive with 2000 m2, which equals the surface of its plot, and so the plot gets
    // today as its sale date. Vigna Alta still has an active row and stays open.
    ASSERT_TRUE(import(without).imported);
    EXPECT_EQ(plot(LandEstate::kSenzaData, "DATA_VENDITA").toDate(), today);
    EXPECT_TRUE(plot(LandEstate::kAlta, "DATA_VENDITA").isNull());

    // A plot with an inactive group of its own surface and active rows too
    // keeps no sale date.
    link("1101.52032.1..12.00123", LandEstate::kSenzaData);
    // Sets up the condition for ending a plot once more: no sale date and a surface of 2000, equal
    // to that of the inactive unit. The difference is the active unit of 1000 m2 just linked to
    // the same plot, and this must be enough to keep it open.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET DATA_VENDITA = NULL, "
                                                 "SUPERFICIE_CAT_VITATA = 2000 WHERE ID = :ID"),
                    {{"ID", LandEstate::kSenzaData}});
    runInUnit([&] { riallineaAppezzamenti(today); });
    EXPECT_TRUE(plot(LandEstate::kSenzaData, "DATA_VENDITA").isNull());
    // The surface is summed over the active rows: 1000, not the 3000 that both linked units would
    // give.
    EXPECT_EQ(Decimal::fromVariant(plot(LandEstate::kSenzaData, "SUPERFICIE_CAT_VITATA")), Decimal(1000));
}

// ---- Land from the crop plan -----------------------------------------------------------

namespace {

// Reads the plots of a company through the routine that fills the check lists of farms and plots,
// for today's date. The test thus sees what a user could pick, which asks more of a plot than a
// row in the table. The farm list is filled too but not looked at.
QStringList activePlotsOf(int company) {
    QListWidget farms, plots;
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, company, {}, {}, false, false, false, false, LandEstate::today());
    QStringList out;
    for (int i = 0; i < plots.count(); ++i)
        out << plots.item(i)->text();
    out.sort();
    return out;
}

// Counts the rows of the account that were made automatically, known by a code beginning with AU.
// The table name goes into the text of the statement because a name cannot be a bound value; the
// callers pass fixed names.
qint64 automatic(const char* table) {
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100 AND CODICE STARTING WITH 'AU'")
                     .arg(QLatin1String(table)));
}

} // namespace

TEST_F(CropPlanTest, CreatingTwiceFindsItsLandAgainAndUpdatesThePlots) {
    U twin;   // a second unit of the Siena group, planted earlier
    twin.prog = "3", twin.foglio = "14", twin.part = "7", twin.supVit = "250", twin.data = "01/02/2010";
    ASSERT_TRUE(import(rossiFile({twin})).imported);
    // A plot made by hand with a group key is not reused.
    const QString key = QStringLiteral("1101.52032.1169.218.250x100.2010.0");
    // The plot made by hand gets the same group key as the Siena units but has no automatic code.
    // The creation must look at both, otherwise it would take this plot over and rename it.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET RAGGRUPPAMENTO_PC = :K WHERE ID = :ID"),
                    {{"K", key}, {"ID", LandEstate::kVecchia}});
    TenantCheck check;
    const PcCreaResult r = creaAppezzamentiDaPianoColturale(LandEstate::today());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_TRUE(r.done) << prompter->lastMessage().toStdString();
    EXPECT_EQ(prompter->lastMessage(), "Completata Creazione Appezzamenti.");
    // Four units in two municipalities form two groups. The three Siena units share variety,
    // layout, year and irrigation, and Montalcino's unit stands alone, which gives two places, two
    // farms and two plots.
    EXPECT_EQ(r.places, 2);
    EXPECT_EQ(r.farms, 2);
    EXPECT_EQ(r.plotsNew, 2);
    // Finds the automatic plot of a group. count() merely reads the first value as a number, so
    // here it returns an id; a result of 0 means that there is no such plot.
    const auto plotOf = [&](const QString& k) {
        return count(QStringLiteral("SELECT ID FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO_PC = '%1' "
                                    "AND CODICE STARTING WITH 'AU'").arg(k));
    };
    const qint64 siena = plotOf(key);
    ASSERT_GT(siena, 0);
    QSqlQuery p = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT NOME, SUPERFICIE_VITATA, N_CEPPI, DATA_ATTIVAZIONE, VARIETA_SPECIFICA, "
                                                "DISTANZA_VITI, DISTANZA_FILARI, DISTANZA_PALI, FOGLI, MAPPALI, LOCALITA, "
                                                "PROVINCIA, IRRIGAZIONE, SUB, CODICE FROM APPEZZAMENTO WHERE ID = :ID"),
                                 {{"ID", siena}});
    ASSERT_TRUE(p.next());
    // The name is put together from the variety's name, the planting year, the layout and the
    // irrigation code, so plots of different groups can be told apart in a list.
    EXPECT_EQ(p.value(0).toString(), "A-SANGIOVESE 2010 250x100 0");
    // 1000 and 2000 from the two standard units and 250 from the twin make 3250. The vines add up
    // in the same way, three times 400.
    EXPECT_EQ(Decimal::fromVariant(p.value(1)), Decimal(3250)) << "one plot for the group: the sum of all its rows";
    EXPECT_EQ(p.value(2).toInt(), 1200);
    EXPECT_EQ(p.value(3).toDate(), QDate(2010, 2, 1)) << "the earliest planting date";
    EXPECT_EQ(p.value(4).toInt(), LandEstate::kSangiovese);
    EXPECT_EQ(Decimal::fromVariant(p.value(5)), Decimal(250));
    EXPECT_EQ(Decimal::fromVariant(p.value(6)), Decimal(100));
    EXPECT_EQ(Decimal::fromVariant(p.value(7)), Decimal(1000));
    // Sheet 12 is held by two units and sheet 14 by the twin; a sheet shared by several units is
    // listed once.
    EXPECT_EQ(p.value(8).toString(), "12,14");
    EXPECT_EQ(p.value(10).toString(), "SIENA");
    EXPECT_EQ(p.value(11).toString(), "SI");
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAP FROM APPEZZAMENTO WHERE ID = %1").arg(siena)), "53100");
    EXPECT_EQ(p.value(12).toString(), "NESSUNA");
    EXPECT_EQ(p.value(13).toString(), p.value(14).toString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = 100 AND APPEZZAMENTO IS NULL"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM APPEZZAMENTO WHERE ID = %1").arg(LandEstate::kVecchia)), "Vecchia")
        << "the plot made by hand keeps its own";
    const QStringList listed = activePlotsOf(LandEstate::kRossi);
    EXPECT_TRUE(listed.contains("A-SANGIOVESE 2010 250x100 0")) << listed.join(" | ").toStdString();
    EXPECT_TRUE(listed.contains("A-GLERA 2015 90x250 0")) << listed.join(" | ").toStdString();

    // The second run finds the place, the farm and the plots again.
    const qint64 places = automatic("LUOGO"), farms = automatic("PODERE"), plots = automatic("APPEZZAMENTO");
    // The name is spoilt on purpose: when it has its old value after the second run, the plot was
    // really rewritten and not just found.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET NOME = 'CAMBIATO' WHERE ID = :ID"),
                    {{"ID", siena}});
    const PcCreaResult again = creaAppezzamentiDaPianoColturale(LandEstate::today());
    ASSERT_TRUE(again.done);
    // No new place, farm or plot may appear. The counts of the tables below confirm it
    // independently of what the result says, and the group must still lead to the same plot id.
    EXPECT_EQ(again.places + again.farms + again.plotsNew, 0);
    EXPECT_EQ(again.plotsUpdated, 2);
    EXPECT_EQ(automatic("LUOGO"), places);
    EXPECT_EQ(automatic("PODERE"), farms);
    EXPECT_EQ(automatic("APPEZZAMENTO"), plots);
    EXPECT_EQ(plotOf(key), siena);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM APPEZZAMENTO WHERE ID = %1").arg(siena)),
              "A-SANGIOVESE 2010 250x100 0");
}

TEST_F(CropPlanTest, FarmsAreFoundPerCompany) {
    ASSERT_TRUE(import(rossiFile()).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    // The same land under Bianchi's tax code: municipalities, sheets and groups are equal, and the
    // company is what differs. A search that left the company out would give Bianchi the farms of
    // Rossi.
    QString bianchi = rossiFile();
    bianchi.replace(kRossiCf, "BNCGNN70A01I726X");
    prompter->answers << true;
    ASSERT_TRUE(importaPianoColturale(bianchi.toUtf8()).imported);
    const PcCreaResult r = creaAppezzamentiDaPianoColturale(LandEstate::today());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.places, 0) << "places are found by municipality";
    EXPECT_EQ(r.farms, 2) << "Bianchi gets farms of its own";
    // Looks over the whole account for a plot that stands on a farm of another company; there must
    // be none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM APPEZZAMENTO A JOIN PODERE P ON P.ID = A.PODERE "
                    "WHERE A.ACCOUNT = 100 AND A.AZIENDA <> P.AZIENDA"),
              0);
}

TEST_F(CropPlanTest, AFailedCreationChangesNothing) {
    ASSERT_TRUE(import(rossiFile()).imported);
    // A layout that is not two whole numbers makes the Montalcino plot fail.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE PIANO_COLTURALE SET SESTO_IMPIANTO = '2,5x1' WHERE ACCOUNT = 100 "
                                                 "AND COD_ISTAT = 52037"));
    // The layout is changed in the stored row because a file holding "2,5x1" would already be
    // refused by the parser. The state is taken after that change, so the comparison covers what
    // the creation does and nothing else.
    const auto before = state();
    const PcCreaResult r = creaAppezzamentiDaPianoColturale(LandEstate::today());
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore inserimento APPEZZAMENTO \r\n"))
        << prompter->lastMessage().toStdString();
    // The Siena group has no fault of its own, yet no place, farm or plot of it may remain: the
    // creation succeeds for all groups or leaves nothing.
    EXPECT_EQ(state(), before);
}

TEST_F(CropPlanTest, LinkingAsksAboutTheRowsAndRealigns) {
    // Brings the Siena units to three, with 1000, 2000 and 500 m2. The sum of 3500 appears in the
    // question and later as the surface of the plot.
    U third;
    third.prog = "3", third.foglio = "12", third.part = "300", third.supVit = "500";
    ASSERT_TRUE(import(rossiFile({third})).imported);
    QList<qint64> ids;
    QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT ID FROM PIANO_COLTURALE WHERE ACCOUNT = 100 "
                                                                 "AND COD_ISTAT = 52032 ORDER BY ID"));
    while (q.next())
        ids << q.value(0).toLongLong();
    ASSERT_EQ(ids.size(), 3);
    // The two refusals that follow come before any question, so no answer is prepared for them;
    // one left over would be used up by the next question.
    const auto before = state();
    // No plot chosen, no row chosen, then No to the question.
    EXPECT_FALSE(associaDissociaAPZ(PcLinkMode::Associa, 0, ids, LandEstate::today()));
    EXPECT_EQ(prompter->lastMessage(), "Nessun Appezzamento Selezionato.");
    EXPECT_FALSE(associaDissociaAPZ(PcLinkMode::Associa, LandEstate::kAlta, {}, LandEstate::today()));
    EXPECT_EQ(prompter->lastMessage(), "Nessuna Particella Selezionata.");
    prompter->answers << false;
    EXPECT_FALSE(associaDissociaAPZ(PcLinkMode::Associa, LandEstate::kAlta, ids, LandEstate::today()));
    EXPECT_EQ(prompter->questions.last(),
              "Vuoi Associare le Particelle Selezionate \r\n\r\n\t - N. Particelle \t3\r\n\t - Superficie Mq.\t3.500"
              "\r\n\r\nAll'Appezzamento VIGNA ALTA ?");
    EXPECT_EQ(state(), before);

    prompter->answers << true;
    ASSERT_TRUE(associaDissociaAPZ(PcLinkMode::Associa, LandEstate::kAlta, ids, LandEstate::today()));
    // Linking writes more than the plot into the rows: they also take over the place and the farm
    // on which the plot stands.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE APPEZZAMENTO = %1 AND LUOGO = %2 "
                                   "AND PODERE = %3").arg(LandEstate::kAlta).arg(LandEstate::kColle).arg(LandEstate::kPoggio)),
              3);
    // The plot's planted surface follows from its rows right after linking, without a separate
    // call to re-align.
    EXPECT_EQ(Decimal::fromVariant(scalar(QStringLiteral("SELECT SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ID = %1")
                                              .arg(LandEstate::kAlta))),
              Decimal(3500));

    // "DISSOCIA" needs no plot.
    prompter->answers << true;
    // Unlinks one of the three rows. The plot is given as 0, which the linking mode above refuses;
    // each row knows its own plot, and the other two stay linked.
    ASSERT_TRUE(associaDissociaAPZ(PcLinkMode::Dissocia, 0, ids.mid(0, 1), LandEstate::today()));
    EXPECT_TRUE(prompter->questions.last().startsWith(
        "Vuoi Annullare l'Associazione per le Particelle Selezionate \r\n\r\n\t - N. Particelle \t1\r\n"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE APPEZZAMENTO = %1").arg(LandEstate::kAlta)), 2);
}

TEST_F(CropPlanTest, ResetIsRefusedWhileAnAutomaticPlaceIsInUse) {
    ASSERT_TRUE(import(rossiFile()).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    const qint64 place = count("SELECT MIN(ID) FROM LUOGO WHERE ACCOUNT = 100 AND CODICE STARTING WITH 'AU'");
    const QString shortName = scalar(QStringLiteral("SELECT NOME_BREVE FROM LUOGO WHERE ID = %1").arg(place)).toString();
    // A list that holds the id only inside a longer number does not count.
    insertLandRow("TRATTAMENTI", {{"ACCOUNT", 100}, {"ID", 9001}, {"LUOGHI_IDS", QStringLiteral("5,1%1").arg(place)}});
    const auto before = state();
    prompter->answers << true;
    // Bianchi has no crop plan and no automatic land. The reset still asks, succeeds and leaves
    // the account unchanged, so having nothing to delete is not an error.
    ASSERT_TRUE(azzeraPianoColturale(LandEstate::kBianchi, "Bianchi Fratelli"));   // nothing of Bianchi
    EXPECT_EQ(prompter->questions.last(),
              QString::fromUtf8("SEI SICURO DI VOLER *** CANCELLARE ***\r\n\r\n\t- Il Piano Colturale \r\n\t- Le "
                                "località \r\n\t- I Poderi \r\n\t- Gli Appezzamenti \r\n\r\ndell'Azienda Bianchi "
                                "Fratelli\r\nINSERITI AUTOMATICAMENTE"));
    EXPECT_EQ(state(), before);

    // Now the id stands in the list as an entry of its own. For a place with id 70 the first list
    // would have been "5,170", which does not hold it, and this one is "5,70", which does.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI SET LUOGHI_IDS = :L WHERE ID = 9001"),
                    {{"L", QStringLiteral("5,%1").arg(place)}});
    const auto inUse = state();
    prompter->answers << true;
    // Company 0 with an empty name means the crop plan of the whole account.
    EXPECT_FALSE(azzeraPianoColturale(0, QString()));
    // The message names the table in which the place is used and under it the short name of the
    // place, so the user can find the entries that stand in the way.
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8("Alcuni Luoghi sono\r\ngià Stati Movimentati\r\n ELIMINAZIONE "
                                                          "IMPOSSIBILE\r\n\r\n\r\nTRATTAMENTI\r\n") +
                                           shortName + "\r\n");
    EXPECT_EQ(state(), inUse);
}

TEST_F(CropPlanTest, AFullResetLeavesNoCropPlanAndNoAutomaticLand) {
    ASSERT_TRUE(import(rossiFile()).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    // A plot cloned from one made by hand has an automatic code of its own.
    insertLandRow("APPEZZAMENTO", {{"ACCOUNT", 100}, {"ID", 1499}, {"AZIENDA", LandEstate::kRossi},
                                   {"LUOGO", LandEstate::kColle}, {"PODERE", LandEstate::kPoggio},
                                   {"CODICE", "AU424242"}, {"NOME", "Vigna Alta (Nuovo)"}});
    // Counted after the clone was added, so it is included. The clone has an automatic code but no
    // group key, and the group key decides whether a plot goes with the reset.
    const qint64 handMade = count("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO_PC IS NULL");
    prompter->answers << false;
    // Answering No returns false and leaves the rows in place; the same call with Yes then does
    // the work.
    EXPECT_FALSE(azzeraPianoColturale(0, QString()));
    EXPECT_GT(rows(), 0);
    prompter->answers << true;
    TenantCheck check;
    ASSERT_TRUE(azzeraPianoColturale(0, QString())) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(automatic("LUOGO"), 0);
    EXPECT_EQ(automatic("PODERE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO_PC IS NOT NULL"), 0);
    // The plots made by hand and the clone are all still there. For this reason the plots are not
    // checked with automatic(), which would count the clone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100"), handMade);
}

TEST_F(CropPlanTest, AResetTheDatabaseRefusesChangesNothing) {
    ASSERT_TRUE(import(rossiFile()).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    // A row of Bianchi linked by hand to an automatic plot of Rossi: that
    // plot cannot go with Rossi's crop plan.
    QString bianchi = rossiFile();
    // Bianchi's rows get keys beginning with 1102, so they stand beside those of Rossi and do not
    // replace them.
    bianchi.replace(kRossiCf, "BNCGNN70A01I726X");
    ASSERT_TRUE(import(bianchi).imported);
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE PIANO_COLTURALE SET APPEZZAMENTO = (SELECT MIN(ID) FROM APPEZZAMENTO "
                                   "WHERE ACCOUNT = 100 AND AZIENDA = 1101 AND RAGGRUPPAMENTO_PC IS NOT NULL) "
                                   "WHERE ACCOUNT = 100 AND AZIENDA = 1102"));
    const auto before = state();
    prompter->answers << true;
    EXPECT_FALSE(azzeraPianoColturale(LandEstate::kRossi, "Rossi"));
    // Unlike the refusal for a place in use, which is found beforehand and lists the tables, this
    // one arises while the rows are being deleted and is told as an error.
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    // What had been deleted before the failing step must be back, the rows of Rossi's crop plan
    // included.
    EXPECT_EQ(state(), before);
}

// Places are shared between companies, farms and plots are not. The reset of one company must
// therefore remove its own farms and plots but leave a place as long as another company's farm
// stands on it.
TEST_F(CropPlanTest, AOneCompanyResetKeepsWhatOthersUse) {
    ASSERT_TRUE(import(rossiFile()).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    QString bianchi = rossiFile();
    bianchi.replace(kRossiCf, "BNCGNN70A01I726X");
    ASSERT_TRUE(import(bianchi).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    prompter->answers << true;
    ASSERT_TRUE(azzeraPianoColturale(LandEstate::kRossi, "Rossi"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = 100 AND AZIENDA = 1101"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = 100 AND AZIENDA = 1102"), 3);
    EXPECT_EQ(automatic("LUOGO"), 2) << "Bianchi's farms still stand on the places";
    EXPECT_EQ(count("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100 AND CODICE STARTING WITH 'AU' AND AZIENDA = 1101"), 0);
    prompter->answers << true;
    ASSERT_TRUE(azzeraPianoColturale(LandEstate::kBianchi, "Bianchi"));
    EXPECT_EQ(automatic("LUOGO"), 0) << "places that nothing holds any more go too";
}

// ---- The tab ------------------------------------------------------------------------------

TEST(CropPlanTab, SelectionSummary) {
    EXPECT_EQ(pcSelectionSummary(0, {}), "Nessuna Particelle Selezionata.");
    // The surface arrives as a decimal text with a point and is shown in whole square metres with
    // dots for thousands: "3800.00" becomes 3.800, and the .4 of the second sum is dropped.
    EXPECT_EQ(pcSelectionSummary(3, QStringLiteral("3800.00")), "3 Particelle Sel. Sup.Coltivata mq 3.800");
    EXPECT_EQ(pcSelectionSummary(1, QStringLiteral("1234567.4")), "1 Particelle Sel. Sup.Coltivata mq 1.234.567");
}

TEST(CropPlanTab, CellColours) {
    // The keys of the highlighted groups come out sorted and without repeats, and the empty text
    // is not a group: B, A, B and an empty one give A and B.
    const PcGroupColours groups = pcGroupColours({"B", "A", "B", ""});
    ASSERT_EQ(groups.keys, QStringList({"A", "B"}));
    struct Case {
        const char* name;
        QVariantMap row;
        const char* title;
        QColor text, background;
    };
    // The plain case: a row of a highlighted group, active and linked to a plot. The cases below
    // change one or two of its values, so the look that results can be traced to them.
    const QVariantMap linked{{"RAGGRUPPAMENTO", "B"}, {"ATTIVO", "TRUE"}, {"APPEZZAMENTO", 5}};
    // Returns a copy of the row with some values replaced or added. The row is passed by value, so
    // "linked" stays the same for the next case.
    auto with = [&](QVariantMap m, const QVariantMap& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };
    // The cases fix the order of the rules. An inactive row has red text in any column, yet keeps
    // its group's background in a group column; an empty state counts as inactive. An empty colour
    // here is an invalid QColor, meaning that no background is set.
    const QList<Case> cases{
        {"a group column takes the group colour", linked, "Varietà", Qt::black, groups.of("B")},
        {"another column stays white", linked, "Foglio", Qt::white, {}},
        {"a row of no highlighted group", with(linked, {{"RAGGRUPPAMENTO", "C"}}), "Anno", Qt::white, {}},
        {"the company colour", with(linked, {{"AZ_COLORE", "clRed"}}), "Azienda", QColor(255, 0, 0), {}},
        {"the window text is white", with(linked, {{"AZ_COLORE", "clWindowText"}}), "Azienda", Qt::white, {}},
        {"a row without plot", with(linked, {{"APPEZZAMENTO", QVariant()}}), "Descrizione", QColor(0, 255, 255), {}},
        {"an inactive row is red", with(linked, {{"ATTIVO", "FALSE"}}), "Ceppi", QColor(255, 0, 0), groups.of("B")},
        {"an empty state is red", with(linked, {{"ATTIVO", QVariant()}}), "Descrizione", QColor(255, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap row = c.row;
        // The row is passed as a function from field name to value, so the look can be tested
        // without a grid or a database. A field that a case does not give, such as the company's
        // colour, comes back as an invalid value.
        const PcCellLook look = pcCellLook(QString::fromUtf8(c.title), [&](const QString& f) { return row.value(f); }, groups);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.background, c.background);
    }
    EXPECT_TRUE(groups.of("A").isValid());
    EXPECT_GE(groups.of("A").red(), 155);
}

TEST(CropPlanTab, Filter) {
    // Builds a record by hand with the fields a query would give, so that the filter can be tried
    // without a database. A field has to be appended before its value can be set by name.
    auto rec = [](const QVariantMap& values) {
        QSqlRecord r;
        for (auto it = values.begin(); it != values.end(); ++it) {
            r.append(QSqlField(it.key(), it.value().metaType()));
            r.setValue(it.key(), it.value());
        }
        return r;
    };
    const QSqlRecord row = rec({{"AZIENDA", 1101}, {"LUOGO", 5}, {"PODERE", 6}, {"APPEZZAMENTO", 7},
                                {"TIPO_COLTURA", 1001}, {"VARIETA_COLTURA", 1011}, {"COD_ISTAT", 52032},
                                {"FOGLIO", 12}, {"PARTICELLA", "00123"}, {"ANNO_IMPIANTO", 2010}, {"IRRIGAZIONE", 0}});
    // With nothing chosen there is no predicate at all, rather than one that says yes to each row;
    // callers have to test it before calling it.
    EXPECT_FALSE(pcPredicate({}, {})) << "nothing chosen: every row";
    struct Case {
        const char* name;
        BrowserFilter f;
        PcTabFilter t;
        bool passes;
    };
    BrowserFilter company, otherCompany, municipality;
    company.company = 1101;
    otherCompany.company = 1102;
    municipality.municipality = "52032";
    // The values of the tab's filter are, in this order, sheet, year, irrigation and parcel. A
    // parcel is compared as a number, so "123" finds "00123" while "1234" does not. Irrigation 0
    // is a real choice and differs from an empty one; the check that a predicate exists would fail
    // if 0 were taken as nothing chosen.
    const QList<Case> cases{
        {"the company", company, {}, true},
        {"another company", otherCompany, {}, false},
        {"the municipality by statistical code", municipality, {}, true},
        {"the sheet", {}, {12, {}, {}, {}}, true},
        {"another sheet", {}, {13, {}, {}, {}}, false},
        {"the parcel as a number", {}, {{}, {}, {}, "123"}, true},
        {"another parcel", {}, {{}, {}, {}, "1234"}, false},
        {"the irrigation code 0", {}, {{}, {}, 0, {}}, true},
        {"the year", {}, {{}, 2011, {}, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowPredicate p = pcPredicate(c.f, c.t);
        ASSERT_TRUE(p);
        EXPECT_EQ(p(row), c.passes);
    }
}

TEST_F(CropPlanTest, TheTabImportsShowsGroupsAndSumsTheSelection) {
    QTemporaryDir dir;
    const QString path = dir.filePath("piano.csv");
    {
        // The block closes the file before the tab reads it; until then part of the text could
        // still be in the buffer.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rossiFile().toUtf8());
    }
    PianoColturaleTab::Hooks hooks;
    int landChanged = 0;
    hooks.landChanged = [&] { ++landChanged; };
    PianoColturaleTab tab(hooks);
    tab.tabShown();
    EXPECT_EQ(tab.reg()->rowCount(), 0);
    // An empty path stands for a file choice that was cancelled; the tab reports it and asks
    // nothing.
    tab.importa(QString());
    EXPECT_EQ(prompter->lastMessage(), "Importazione Piano Colturale\r\nANNULLATA");
    // The tab asks twice: first whether to import the chosen file, then whether the crop plan
    // belongs to the company found.
    prompter->answers << true << true;
    tab.importa(path);
    EXPECT_EQ(prompter->questions.first(), "Vuoi importare il Piano Colturale Selezionato ?\r\npiano.csv");
    EXPECT_EQ(tab.reg()->rowCount(), 3);
    EXPECT_EQ(tab.groups().keys.size(), 2) << "the groups are highlighted after the import";
    EXPECT_EQ(tab.cbFoglio->count(), 3);   // empty, 3, 12
    // Entry 0 is the empty choice. Parcel 45 comes before 00123, so the list is ordered by number;
    // ordered as text, the zeros would put 00123 first.
    EXPECT_EQ(tab.cbParticella->itemText(1), "45");
    EXPECT_EQ(landChanged, 1);
    tab.Button1->click();
    // 1000 and 2000 from Siena and 500 from Montalcino.
    EXPECT_EQ(tab.eRiepilogoPC->text(), "3 Particelle Sel. Sup.Coltivata mq 3.500");
    tab.Button2->click();
    EXPECT_EQ(tab.eRiepilogoPC->text(), "Nessuna Particelle Selezionata.");
    tab.cbFoglio->setCurrentIndex(tab.cbFoglio->findText("12"));
    // Setting the index in code does not emit activated(), which Qt sends for a choice made by the
    // user. Without this line the filter would not be applied.
    emit tab.cbFoglio->activated(tab.cbFoglio->currentIndex());
    EXPECT_EQ(tab.reg()->rowCount(), 2);
    tab.reg()->selectRow(0);
    tab.updateCurrent();
    EXPECT_EQ(tab.eComunePC->text(), "SIENA");
    EXPECT_EQ(tab.eAziendaPC->text(), "Rossi");
}

// ---- Pictures -------------------------------------------------------------------------------

// The crop type form, the phases form with four phases and the crop-plan tab
// after an import with its group colours, written when ORV_LAND_SCREENSHOTS
// names a folder.
TEST_F(CropPlanTest, Screenshots) {
    // Without the variable the test is skipped, so an ordinary run writes no pictures.
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    QDir().mkpath(out);
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE TIPO_COLTURA SET HA_SESTO_IMP = 'TRUE', TIPO_IMPIANTO = 'RETTANGOLO', "
                                   "DISTANZA_PIANTE = 110, DISTANZA_FILARI = 290, N_PIANTE_HA = 3135, "
                                   "DESCRIZIONE1 = 'Pali Principali', DISTANZA1 = 600, N_DESC1 = 575, "
                                   "DESCRIZIONE2 = 'Paline', DISTANZA2 = 110, N_DESC2 = 2560 WHERE ID = :ID"),
                    {{"ID", LandEstate::kVite}});
    // A drawn bunch of grapes as the vine's picture.
    {
        QDir().mkpath(imagesDbFolder() + "/COLTURA");
        QPixmap pic(210, 150);
        pic.fill(QColor(235, 242, 220));
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 60, 30), 4));
        p.drawLine(105, 10, 105, 35);
        p.setBrush(QColor(70, 130, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(110, 8, 50, 30));
        p.setBrush(QColor(90, 40, 110));
        // The berries in each row from top to bottom. A row of n starts at 105 - (n - 1) * 9 and
        // goes on in steps of 18, so it is centred under the stalk at 105: five berries stand at
        // 69, 87, 105, 123 and 141. With a radius of 9 they just touch.
        const int rowsOf[] = {5, 4, 4, 3, 2, 1};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < rowsOf[r]; ++c)
                p.drawEllipse(QPointF(105 - (rowsOf[r] - 1) * 9 + c * 18, 45 + r * 16), 9, 9);
        // The painter must have finished with the picture before it is saved; its own end at the
        // close of the block would come too late.
        p.end();
        ASSERT_TRUE(pic.save(imagesDbFolder() + QStringLiteral("/COLTURA/TC_%1.png").arg(LandEstate::kVite)));
    }
    {
        TfrmTipoColtura f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.tipoColturaID = LandEstate::kVite;
        f.show();
        // Lets the form lay itself out and paint before it is grabbed.
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-crop-type.png")));
        f.reject();
    }
    {
        const QList<QStringList> phases{{"RIPOSO VEGETATIVO", "01/01", "15/03"}, {"GERMOGLIAMENTO", "16/03", "31/05"},
                                        {"FIORITURA E ALLEGAGIONE", "01/06", "31/07"}, {"MATURAZIONE", "01/08", "31/12"}};
        for (int i = 0; i < phases.size(); ++i)
            insertLandRow("FASI_FENOLOGICHE", {{"ID", 6001 + i}, {"ACCOUNT", 100}, {"TIPO_COLTURA", LandEstate::kVite},
                                               {"ORDINAMENTO", i + 1}, {"NOME", phases[i][0]}, {"DA_GG_MESE", phases[i][1]},
                                               {"A_GG_MESE", phases[i][2]}});
        TfrmFasiFenologiche f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.idColturaSTR = QString::number(LandEstate::kVite);
        f.setWindowTitle(QStringLiteral("** MODIFICA ** DA FASI FENOLOGICHE"));
        f.resize(900, 560);
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-phases.png")));
        f.reject();
    }

    // Two imports and the land made between them: a unit that left the plan
    // (red), one not linked to a plot yet (aqua), groups in colours.
    QList<U> more;
    // Six more Siena units in four groups: 0 and 2 share one, 1 has its own, 3 and 5 share one,
    // and 4 has the variety, layout and year of the standard units and joins theirs. The surfaces
    // run from 800 to 2550 m2 in steps of 350.
    for (int i = 0; i < 6; ++i) {
        U u;
        u.prog = QString::number(10 + i), u.foglio = QString::number(20 + i / 2), u.part = QString::number(300 + i);
        u.sesto = i < 3 ? "220x90" : "250x100", u.anno = i < 3 ? "2018" : "2010", u.varieta = i % 2 ? "146" : "218";
        u.supVit = QString::number(800 + 350 * i), u.ceppi = QString::number(350 + 120 * i);
        more << u;
    }
    U gone;
    gone.prog = "30", gone.foglio = "31", gone.part = "12", gone.supVit = "1.500", gone.varieta = "298";
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET COLORE = 'clYellow' WHERE ID = 1101");
    ASSERT_TRUE(import(rossiFile(more + QList<U>{gone})).imported);
    ASSERT_TRUE(creaAppezzamentiDaPianoColturale(LandEstate::today()).done);
    // This unit comes with the second file, after the land was made, and so has no plot yet. The
    // unit "gone" is left out of that file and turns inactive.
    U fresh;
    fresh.prog = "40", fresh.foglio = "7", fresh.part = "77", fresh.supVit = "640", fresh.sesto = "240x80",
    fresh.anno = "2023", fresh.data = "10/04/2023";
    Clock::set(QDateTime(LandEstate::today(), QTime(11, 0)));
    ASSERT_TRUE(import(rossiFile(more + QList<U>{fresh})).imported);

    AreaRegistry areas;
    land::registerLandArea(areas);
    TfrmMainMenuTerreni b;
    b.resize(1400, 820);
    b.show();
    QApplication::processEvents();
    b.showTab(LandTab::CropPlan);
    QApplication::processEvents();
    QApplication::processEvents();
    // The cast gives null if the browser's page is not the crop plan tab, so it is checked before
    // use.
    auto* tab = qobject_cast<PianoColturaleTab*>(b.tabPianoColturale);
    ASSERT_NE(tab, nullptr);
    tab->evidenziaRaggruppamenti();
    tab->reg()->selectRow(1);
    // Select without Clear adds to the selection: with row 1 from above, three rows are chosen in
    // the end. The sum and the details are then called for directly, so that the picture shows
    // them.
    tab->reg()->dbg->selectionModel()->select(
        tab->reg()->model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tab->reg()->dbg->selectionModel()->select(
        tab->reg()->model().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tab->calcolaSuperfici();
    tab->updateCurrent();
    QApplication::processEvents();
    ASSERT_TRUE(b.grab().save(out + QStringLiteral("/land-crop-plan.png")));
}

} } // namespace ORV_FILE_NS
