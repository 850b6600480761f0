/*
 * Carries values between query fields, the line edits bound to them and the pickers, combos and
 * switches that mirror those edits. The edit's text is the go-between: valueToEditText produces it
 * from a stored value, the DBEdit_TO_ functions read it to set the mirrors, and editTextToValue
 * turns it back into a value for the query. The mirrors therefore follow the edits only when they
 * are refreshed after the edits are filled. The spin buttons work in two steps, pure text
 * functions that compute the new figure and a writer that puts it in the query and the edit.
 */
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/GridValues.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace orv {

using namespace gridvalues;

// ---- Edits mirrored into other controls ---------------------------------------------------------

void setDatePickerEmpty(QDateTimeEdit* dtp) {
    // A date edit has no null date, so blank is the minimum date covered by a special text. The
    // text is one space because Qt takes an empty one as no special text at all.
    dtp->setSpecialValueText(QStringLiteral(" "));
    dtp->setDate(dtp->minimumDate());
}

bool isDatePickerEmpty(const QDateTimeEdit* dtp) {
    const QString f = dtp->displayFormat();
    if (f.isEmpty() || f == QLatin1String("''"))
        return true;
    // The minimum date counts as blank only while a special text is set; without one it is a real
    // date.
    return !dtp->specialValueText().isEmpty() && dtp->date() == dtp->minimumDate();
}

namespace {
// Calls fn with each bound edit under Form and its name less the leading "e", the suffix that
// finds its mirror: "eScadenza" gives "Scadenza", hence "dtpScadenza". A null Form does nothing.
template <class Fn>
void forEachBoundEdit(QWidget* Form, Fn fn) {
    if (!Form)
        return;
    const auto edits = Form->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        const QString name = e->objectName();
        if (name.size() < 2 || !name.startsWith(QLatin1Char('e')) || !e->property("dataField").isValid())
            continue;
        fn(e, name.mid(1));
    }
}
} // namespace

bool pickerDateTaken(QDateTimeEdit* dtp) {
    if (isDatePickerEmpty(dtp))
        return false;
    // With the special text gone, even the minimum date reads as a date from here on.
    dtp->setSpecialValueText(QString());
    return true;
}

bool datePickerEvent(QObject* o, QEvent* e, const QHash<QString, QDateEdit*>& pickers,
                     const QHash<QString, QLabel*>& captions, const std::function<void(const QString&)>& clear) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            if (it.value() == o) {
                clear(it.key());
                return true;
            }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        for (QDateEdit* d : pickers)
            if (d == o && isDatePickerEmpty(d)) {
                d->setSpecialValueText(QString());
                d->setDate(Clock::today());
            }
    }
    // A press is not taken even when it filled the picker, so the picker still handles the click
    // itself.
    return false;
}

void DBEdit_TO_DatePicker(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        auto* dtp = Form->findChild<QDateTimeEdit*>(QStringLiteral("dtp") + x);
        if (!dtp)
            return;
        // Empty text and text that is no date both end as an invalid QDate, which blanks the
        // picker.
        const QDate d = e->text().isEmpty() ? QDate() : toDate(e->text());
        if (!d.isValid()) {
            setDatePickerEmpty(dtp);
            return;
        }
        // The format is set again because isDatePickerEmpty also takes an empty or quoted-empty
        // format as blank, whatever the date.
        dtp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        dtp->setSpecialValueText(QString());
        dtp->setDate(d);
    });
}

void DBEdit_TO_ComboBox(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        if (x == QLatin1String("Iva"))
            return;
        auto* cb = Form->findChild<QComboBox*>(QStringLiteral("cb") + x);
        if (!cb)
            return;
        const QString t = e->text();
        if (t.isEmpty()) {
            cb->setCurrentIndex(-1);
            return;
        }
        // The entry equal to the stored text, else the last that contains it.
        const int exact = cb->findText(t, Qt::MatchExactly);
        // Equality is tried first so that "10" chooses "10" even when "100" stands in the list
        // too.
        if (exact >= 0) {
            cb->setCurrentIndex(exact);
            return;
        }
        // The loop runs on after a match, so the last one wins: "10" against "100" and "210"
        // chooses "210".
        for (int i = 0; i < cb->count(); ++i)
            if (cb->itemText(i).contains(t))
                cb->setCurrentIndex(i);
    });
}

void DBEdit_TO_Switch(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        try {
            auto* ts = Form->findChild<QAbstractButton*>(QStringLiteral("ts") + x);
            if (!ts)
                return;
            // Case and outer spaces do not matter; text other than "TRUE" or "1", empty included,
            // switches off.
            const QString t = e->text().trimmed().toUpper();
            ts->setChecked(t == QLatin1String("TRUE") || t == QLatin1String("1"));
        } catch (...) {
        }
    });
}

void DBEdit_TO_ALL(QWidget* Form) {
    DBEdit_TO_DatePicker(Form);
    DBEdit_TO_ComboBox(Form);
    DBEdit_TO_Switch(Form);
}

// ---- Copies between edits and fields ------------------------------------------------------------

QString valueToEditText(const QVariant& value, const QString& tipo) {
    // What a null shows depends on the type: nothing for a date or a text, "0" for the two number
    // types.
    const bool isNull = value.isNull() || !value.isValid();
    if (tipo == QLatin1String("DATA")) {
        if (isNull)
            return {};
        const QDate d = toDate(value);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    // A figure past what the program computes with shows whole.
    if (tipo == QLatin1String("FLOAT")) {
        if (isNull)
            return QStringLiteral("0");
        const db::StoredFigure f = db::figure(value);
        return f.isRead() ? shortItalian(f.value()) : f.shownAtLeast(0, false);
    }
    if (tipo == QLatin1String("INTEGER")) {
        if (isNull)
            return QStringLiteral("0");
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return QString::number(n);
        const db::StoredFigure f = db::figure(value);
        return f.isRead() ? QString::number(f.value().toInteger()) : f.shown(0, false);
    }
    return isNull ? QString() : value.toString().trimmed();
}

QVariant editTextToValue(const QString& t, const QString& tipo, bool localeNumber) {
    if (t.trimmed().isEmpty())
        return {};
    if (tipo == QLatin1String("DATA")) {
        const QDate d = toDate(t);
        // Throwing keeps a mistyped date from passing as null; in the copy functions below it
        // happens before setField, so the query field is left as it was.
        if (!d.isValid())
            throw std::invalid_argument(("Data non valida: " + t).toStdString());
        return d;
    }
    if (tipo == QLatin1String("FLOAT")) {
        if (!localeNumber)
            return stoDecimal(t).toVariant();
        QLocale it(QLocale::Italian, QLocale::Italy);
        // Group points are refused rather than skipped: "1234,5" is read, "1.234,5" is not and
        // gives 0.
        it.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        // The double only tests the form. The value is built from the text itself, "1234,5"
        // becoming "1234.5", so no binary rounding gets into it.
        it.toDouble(t.trimmed(), &ok);
        return ok ? Decimal::fromString(QString(t.trimmed()).replace(QLatin1Char(','), QLatin1Char('.'))).toVariant()
                  : Decimal().toVariant();
    }
    if (tipo == QLatin1String("INTEGER")) {
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        return ok ? n : 0LL;
    }
    return t.trimmed();
}

void copiaValueSQL_ToEdit(QLineEdit* eEdit, const QVariant& value, const QString& tipo) {
    eEdit->setText(valueToEditText(value, tipo));
    // A figure the program cannot compute with is kept read-only, with a
    // hint, so that it is never stored back changed.
    const bool figure = tipo == QLatin1String("FLOAT") || tipo == QLatin1String("INTEGER");
    if (figure && !value.isNull() && value.isValid() && !db::figure(value).isRead()) {
        eEdit->setReadOnly(true);
        eEdit->setToolTip(db::notReadHint());
        // The property marks a lock set here, so that a later value unlocks only a marked edit and
        // one made read-only elsewhere stays so.
        eEdit->setProperty("orvUnreadFigure", true);
    } else if (eEdit->property("orvUnreadFigure").toBool()) {
        eEdit->setReadOnly(false);
        eEdit->setToolTip(QString());
        eEdit->setProperty("orvUnreadFigure", false);
    }
}

void copiaValueSQL_ToLCBEdit(QComboBox* LCB, const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        LCB->setCurrentIndex(-1);
        return;
    }
    // The first item whose data is the same id wins; a key found in no item clears the choice
    // instead of leaving the previous record's.
    for (int i = 0; i < LCB->count(); ++i)
        if (sameId(LCB->itemData(i).toString(), value.toString())) {
            LCB->setCurrentIndex(i);
            return;
        }
    LCB->setCurrentIndex(-1);
}

// Reads "FLOAT" leniently, as typed numbers are; copiaValueDBEdit_ToSQL differs only in reading it
// in strict Italian form.
void copiaValueEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo) {
    q.setField(sqlField, editTextToValue(ed->text(), Tipo, false));
}

void copiaValueDBEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo) {
    q.setField(sqlField, editTextToValue(ed->text(), Tipo, true));
}

// Tells the user itself, so a caller only has to stop on false. Id 999 is still guarded, 1000 is
// not; zero and negative ids are guarded too.
bool checkModificabile(qint64 ID) {
    if (accountUtente() == 100 || ID > 999)
        return true;
    showMessage(QStringLiteral("RECORD NON MODIFICABILE"));
    return false;
}

// ---- Spin buttons -----------------------------------------------------------------------------------

QString spinUpText(const QString& t, double step) {
    const Decimal cap(100000);
    const Decimal v = stoDecimal(t);
    // Up never lowers a value: one typed past the cap stays as it is.
    if (v > cap)
        return t;
    // The last step is cut to the cap: 99999,5 with a step of 1 gives 100000, not 100000,5.
    const Decimal r = v < cap ? std::min(v + Decimal::fromDouble(step), cap) : cap;
    return shortItalian(r);
}

QString spinDownText(const QString& t, double step) {
    const Decimal v = stoDecimal(t);
    Decimal r;
    // A positive value may step below zero, and then the text is emptied: 0,5 less 1 is -0,5,
    // shown as "".
    if (v.sign() > 0)
        r = v - Decimal::fromDouble(step);
    else
        r = t == QLatin1String("0") ? Decimal(-1) : Decimal();
    return r.sign() < 0 ? QString() : shortItalian(r);
}

QString spinUpEditText(const QString& t, double step) {
    const Decimal cap(10000);
    const Decimal v = stoDecimal(t);
    if (v > cap)
        return t;
    const Decimal r = v < cap ? std::min(v + Decimal::fromDouble(step), cap) : cap;
    return shortItalian(r);
}

QString spinDownEditText(const QString& t, double step) {
    const Decimal v = stoDecimal(t);
    Decimal r;
    // Stops at zero where spinDownText would go below, and zero itself shows as empty text: both 1
    // and 0,5 less 1 give "".
    if (v.sign() > 0)
        r = std::max(v - Decimal::fromDouble(step), Decimal());
    return r.isZero() ? QString() : shortItalian(r);
}

namespace {
// Keeps the query and the edit in step. A null SQLRef changes the edit alone.
void spinWrite(QLineEdit* dbe, NamedQuery* SQLRef, const QString& newText) {
    if (SQLRef) {
        // A browsing query must enter edit state before setField; without a current row it stays
        // in Browse, the field is not written and only the text changes.
        if (SQLRef->state() == NamedQuery::State::Browse && SQLRef->currentRow() >= 0)
            SQLRef->edit();
        const QString field = dbe->property("dataField").toString();
        // Empty text is stored as null, not as zero.
        if (!field.isEmpty() && SQLRef->state() != NamedQuery::State::Browse)
            SQLRef->setField(field, newText.isEmpty() ? QVariant() : stoDecimal(newText).toVariant());
    }
    dbe->setText(newText);
}
} // namespace

void SpinB_UP(QLineEdit* dbe, NamedQuery* SQLRef, double value) { spinWrite(dbe, SQLRef, spinUpText(dbe->text(), value)); }

void SpinB_DOWN(QLineEdit* dbe, NamedQuery* SQLRef, double value) {
    spinWrite(dbe, SQLRef, spinDownText(dbe->text(), value));
}

// These two variants have no query to write to: they take the text through figureFieldText and
// change only the edit, with 10000 as the upper cap.
void SpinB_UPEdit(QLineEdit* ed, double value) { ed->setText(spinUpEditText(figureFieldText(ed), value)); }

void SpinB_DOWNEdit(QLineEdit* ed, double value) { ed->setText(spinDownEditText(figureFieldText(ed), value)); }

} // namespace orv
