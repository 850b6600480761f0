// A refusal names the field by the caption the user sees beside it, never by
// its column, and once for one click: in each editor a figure field given
// letters, or a text field given more than its column holds, is refused at
// "Conferma" with one message naming the caption laid out with it (and the
// title of its group where another field shows the same caption).
#include "ScreensFixture.h"

#include "land/browser/LandRegisters.h"
#include "registries/customers/CliFor.h"
#include "registries/operators/Operatori.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

enum class Wrong { Letters, TooLong };

const struct {
    const char* opener;
    const char* control;
    Wrong wrong;
    const char* caption;   // nullptr: what the label beside it reads (one the window writes by the record)
    const char* label = nullptr;
} kCases[] = {
    {land::kOpenCompany, "eDescrizione", Wrong::TooLong, "Descrizione"},
    {land::kOpenFarm, "eDescrizione", Wrong::TooLong, "Descrizione"},
    {land::kOpenFarm, "eOneri", Wrong::Letters, "Oneri Accessori €"},
    // The rent's label reads "Affitto €" or "Rata €" by the kind of possession.
    {land::kOpenFarm, "eRata", Wrong::Letters, nullptr, "lbRata"},
    {land::kOpenPlot, "eRata", Wrong::Letters, nullptr, "lbRata"},
    {land::kOpenPlace, "eDescrizione", Wrong::TooLong, "Descrizione"},
    {land::kOpenPlot, "eDescrizione", Wrong::TooLong, "Descrizione"},
    {land::kOpenPlot, "eOneri", Wrong::Letters, "Oneri Accessori €"},
    {openers::kAttrezzatura, "eOreKmAcq", Wrong::Letters, "All'Acquisto"},
    {openers::kAttrezzatura, "DBEdit8", Wrong::TooLong, "Username 4.0"},
    {openers::kAttrezzatura, "ePercCorr", Wrong::Letters, "% Correzione Fito"},
    // Two fields captioned alike are told apart by their groups.
    {openers::kAttrezzatura, "eImportoBollo", Wrong::Letters, "Importo (BOLLO)"},
    {openers::kAttrezzatura, "eImportoAss", Wrong::Letters, "Importo (ASSICURAZIONE)"},
    {registries::kOperatoriOpener, "eCostoOra", Wrong::Letters, "Costo h"},
    {registries::kOperatoriOpener, "eMail", Wrong::TooLong, "EMail"},
    {registries::kCliForOpener, "ePercSconto", Wrong::Letters, "Sconto %"},
    {registries::kCliForOpener, "eDescrizione", Wrong::TooLong, "Descrizione"},
    {openers::kFito, "eCosto", Wrong::Letters, "Costo"},
    {openers::kFertilizzante, "N_Perc", Wrong::Letters, "Azoto (N)%"},
};

class RefusalCaptions : public DemoEstateFixture {};

TEST_F(RefusalCaptions, NameTheFieldByTheCaptionBesideIt) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.control);
        bool looked = false;
        openAndLook(*areas, QString::fromLatin1(c.opener), requestFor(QString::fromLatin1(c.opener), &owner),
                    [&](QDialog* d) {
                        looked = true;
                        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(c.control));
                        auto* ok = d->findChild<QPushButton*>(QStringLiteral("btConferma"));
                        ASSERT_TRUE(e && ok);
                        const int limit = columnTextLength(boundColumn(e));
                        ASSERT_TRUE(c.wrong == Wrong::Letters || limit > 0);
                        e->setEnabled(true);
                        e->setReadOnly(false);
                        // Set as a program sets it: the guard of the typed change is not the point here.
                        e->setText(c.wrong == Wrong::Letters ? QStringLiteral("abc") : QString(limit + 1, QLatin1Char('X')));
                        prompter->messages.clear();
                        ok->click();
                        const QStringList said = prompter->messages;
                        ASSERT_EQ(said.size(), 1) << said.join(QStringLiteral(" | ")).toStdString();
                        QString caption = c.caption ? QString::fromUtf8(c.caption) : QString();
                        if (c.label) {
                            auto* l = d->findChild<QLabel*>(QString::fromLatin1(c.label));
                            ASSERT_TRUE(l);
                            caption = l->text().trimmed();
                            EXPECT_TRUE(caption == S("Affitto €") || caption == S("Rata €")) << caption.toStdString();
                        }
                        EXPECT_TRUE(said.first().contains(caption))
                            << said.first().toStdString();
                        prompter->messages.clear();
                    });
        EXPECT_TRUE(looked);
    }
}

} } // namespace ORV_FILE_NS
