/*
 * Builds the operator editor's combos and date pickers and reads their dates back. Each widget
 * gets its field name as object name, so the editor's code can find it by that name. The helpers
 * sit in a nested namespace that is opened again at the end, so the sources including this header
 * call them unqualified.
 */
#pragma once
// Internal to the operator editor's sources: the includes and the small
// helpers that its building, its editing and its closing share.
#include "registries/operators/Operatori.h"
#include "toolkit/OperatorName.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/NamedQuery.h"
#include "land/editors/AziendaPriceList.h"
#include "land/editors/LandEditorWidgets.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace orv::registries {

using land::AppLoginData;
using land::AppLoginOwner;

namespace operatori {

inline QString f(const char* name) { return QString::fromLatin1(name); }

inline QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(f(name));
    c->addItems(items);
    return c;
}

// The picker starts out empty; without that call a new QDateEdit would hold a real date that
// nobody chose.
inline QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(f(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setDatePickerEmpty(d);
    land::pickerShowsTodayOnPress(d);
    return d;
}

// An empty picker still holds some date inside, so it is turned into an invalid QDate; callers
// such as writeAlerts test isValid() on the result.
inline QDate dateOf(const QDateEdit* d) { return isDatePickerEmpty(d) ? QDate() : d->date(); }

} // namespace operatori

using namespace operatori;

} // namespace orv::registries
