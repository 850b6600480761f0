/*
 * Fills the three hooks of an import object with modal windows. Each hook turns its arguments into
 * a dialog or an open request and hands back just what the import needs: the chosen value, a yes
 * or no, or nothing.
 */
#include "EInvoiceImportDialogs.h"
#include "EInvoiceImport.h"

#include "accounting/entry/DocumentEntryLogic.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace orv::accounting::einvoice {

namespace {
// The customer editor's opener (registered by the registries area).
constexpr const char* kCustomerEditor = "registries.customer";
} // namespace

void wireImportDialogs(EInvoiceImport& imp, QWidget* owner) {
    // The hooks run after this function has returned, so they capture the owner pointer by value;
    // the widget must outlive their use.
    imp.choose = [owner](const Selection& s) {
        CustomDialog d(owner);
        d.Visualizza = QStringLiteral("PAGAMENTI");
        d.setWindowTitle(s.caption);
        d.lbSel->setText(s.caption);
        d.reSel->setPlainText(s.text);
        d.cbSel->addItem(QString());
        for (const auto& [value, text] : s.items) {
            d.cbSel->addItem(text);
            setStringObject(d.cbSel, d.cbSel->count() - 1, value);
        }
        // The empty item added first holds row 0 and shifts the others by one: preselected -1
        // gives row 0, 2 gives row 3.
        d.cbSel->setCurrentIndex(s.preselected + 1);
        return d.exec() == QDialog::Accepted ? d.Risultato : QString();
    };
    imp.editSupplier = [owner](qint64 id) {
        OpenRequest req;
        req.owner = owner;
        req.mode = OpenMode::Edit;
        req.record = id;
        return AreaRegistry::current().open(QString::fromLatin1(kCustomerEditor), req) == QDialog::Accepted;
    };
    imp.openEntryForm = [owner](const QString& nDocInterno, const std::function<void()>& writeRows) {
        OpenRequest req;
        req.owner = owner;
        req.mode = OpenMode::Edit;
        req.args.insert(QStringLiteral("nDocInterno"), nDocInterno);
        req.args.insert(QStringLiteral("label"), kFatturaXml);
        // The request carries arguments as variants under plain string names, so the callback
        // travels wrapped in UnitWork.
        req.args.insert(QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(writeRows)));
        AreaRegistry::current().open(QString::fromLatin1(openers::kDocumentEntry), req);
    };
}

} // namespace orv::accounting::einvoice
