// On a laptop screen the time, date and amount fields of the editors a grower
// types in show their widest value whole, measured against the text at the
// field's font with its frame, margins and buttons counted.
#include "ScreensFixture.h"

#include "harvest/deliveries/Raccolta.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/FieldWidths.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// One expected field: name is the object name that cutFields looks up, widest chooses the text the
// field must have room for.
struct Field {
    const char* name;
    const char* widest;   // a pattern of widestText, or "date"
};

// A time, a date, an amount of hours, days and money in their widest form.
constexpr const char* kTime = "00:00";
// A marker rather than a pattern: cutFields compares it by content and asks widestDate for the
// text, so it never reaches widestText.
constexpr const char* kDate = "date";
constexpr const char* kHourly = "-0.000,00";
constexpr const char* kDose = "-0.000,000";
constexpr const char* kAmount = "-000.000,00";
constexpr const char* kTotal = "-0.000.000,00";
constexpr const char* kPercent = "-000,00";

// What of the window's fields does not show its widest value whole.
QStringList cutFields(QWidget* window, const QList<Field>& fields) {
    // Layout and resize events still pending after the window is shown are handled first, so that
    // the widths measured below are the final ones.
    QApplication::processEvents();
    QStringList out;
    for (const Field& f : fields) {
        // Looked up as a plain QWidget, so one list can mix line edits, date fields and other
        // kinds of widget.
        auto* w = window->findChild<QWidget*>(QLatin1String(f.name));
        if (!w) {
            // A name the window does not have counts as a fault, so a renamed field cannot drop
            // out of the check unnoticed.
            out << QStringLiteral("%1: manca").arg(QLatin1String(f.name));
            continue;
        }
        // {"dtpData", kDate} is measured with widestDate, {"eIN", kTime} with widestText on
        // "00:00".
        const QString text = QLatin1String(f.widest) == QLatin1String(kDate) ? widestDate(w)
                                                                               : widestText(w, QLatin1String(f.widest));
        const int room = fieldTextRoom(w), need = fieldTextWidth(w, text);
        // An exact fit passes: a text of 80 px in a room of 80 is whole, in a room of 79 it is
        // reported.
        if (room < need)
            out << QStringLiteral("%1: \"%2\" vuole %3 px, ne ha %4").arg(QLatin1String(f.name), text).arg(need).arg(room);
    }
    return out;
}

const QList<Field> kHoursDialog{
    {"eIN", kTime},        {"eOUT", kTime},        {"eIN2", kTime},       {"eOUT2", kTime},
    {"eOre", kTime},       {"eOre2", kTime},       {"eOreTotGG", kTime},  {"dtpData", kDate},
    {"dtpDaData", kDate},  {"dtpAData", kDate},    {"eCostoORA", kHourly}, {"eRetriORA", kHourly},
    {"eQuantita", kAmount}, {"eOraRetriTotMeseAll", kTotal}, {"eHaCostoTotMeseAll", kTotal},
    {"eOreMeseAll", "0000:00"},
};
const QList<Field> kDocumentForm{
    {"dtpDataDoc", kDate}, {"eQta", kAmount},     {"ePrezzo", kAmount},   {"eScontoPerc", kPercent},
    {"eImporto", kTotal},  {"eImponibile", kTotal}, {"eImposta", kTotal}, {"eTotale", kTotal},
    {"dtpDaDataNote", kDate}, {"dtpADataNote", kDate},
};
const QList<Field> kTreatmentEditor{
    {"dtpData", kDate},       {"eMaxQtaProdHA", kDose}, {"eMinQtaProdHA", kDose}, {"eQtaHAProd", kDose},
    {"eQtaTOTProd", kAmount}, {"eCostoUMProd", kDose},  {"eCostoTotProd", kAmount}, {"eQtaMag", kAmount},
    {"eDeltaMag", kAmount},
};
const QList<Field> kDeliveryEditor{
    {"dtpDataRaccolto", kDate}, {"dtpDataConsegna", kDate}, {"eOraConsegna", kTime}, {"eAnno", "0000"},
    {"eQli", kAmount},          {"eResaLitri", kAmount},    {"eResaPercentuale", kPercent},
    {"eQtaContenitori", kAmount}, {"eQliTotDoc", kAmount},  {"eResaLitriTOT", kAmount},
    {"eResaAVGTOT", kPercent},  {"eQtaCOntenitoriTOT", kAmount}, {"eQliTOT", kAmount},
};

class WholeValues : public ScreensFixture {};

} // namespace

TEST_F(WholeValues, EveryTimeDateAndAmountOfTheEditorsShowsWhole) {
    const struct {
        const char* opener;
        const QList<Field>* fields;
    } cases[] = {
        {openers::kOreOperatore, &kHoursDialog},
        {openers::kDocumentEntry, &kDocumentForm},
        {openers::kTrattamento, &kTreatmentEditor},
    };
    // Declared outside the loop so that it outlives each window opened with it as owner.
    QWidget owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        const QString id = QString::fromLatin1(c.opener);
        QStringList cut;
        // The lambda measures while the window is open. The assertion matters because cut would
        // stay empty, and pass, if no window came up; a failure here also ends the test before the
        // delivery editor.
        ASSERT_TRUE(openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { cut = cutFields(d, *c.fields); }));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
    }
    SCOPED_TRACE("delivery editor");
    // Built directly instead of through an opener, so it has to be shown here before cutFields
    // measures it.
    harvest::TfrmRaccolta delivery(nullptr);
    delivery.show();
    const QStringList cut = cutFields(&delivery, kDeliveryEditor);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
}

}} // namespace
