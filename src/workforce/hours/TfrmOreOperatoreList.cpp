// The list half of the hours dialog: the rows of the period with their
// filters, colours and totals, the panel of the current row, the copy of a
// row back into the entry side, the correction of a time and the deletion.
#include "TfrmOreOperatore.h"
#include "TfrmOreOperatoreParts.h"
#include "ui_TfrmOreOperatore.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "data/ShownFigure.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/RowsModel.h"

#include <QApplication>
#include <QLocale>
#include <QBrush>

namespace orv::workforce {

namespace {

// A null time gives an empty cell, while a stored midnight still reads 00:00.
QString timeText(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }

} // namespace

// Reads the filter from the widgets at each call and keeps no copy, so the rows and the totals of
// one refresh rest on the same choices. A combo whose current item carries no id gives 0. When
// none of the four kind buttons is checked, the kind is All.
ListFilter TfrmOreOperatore::listFilter() const {
    const auto* u = m_ui.get();
    ListFilter f;
    f.from = u->dtpDaData->date();
    f.to = u->dtpAData->date();
    f.who = u->cbOperatoreFLT->currentData().toLongLong();
    f.aziendaDove = u->cbAziendaDoveFLT->currentData().toLongLong();
    f.tipoLavo = u->cbTipoLavoFLT->currentData().toInt();
    f.kind = u->rbLAV->isChecked()   ? HoursKind::Worked
           : u->rbCAS->isChecked() ? HoursKind::WageFund
           : u->rbMAL->isChecked() ? HoursKind::Sickness
           : u->rbFER->isChecked() ? HoursKind::Holidays
                                   : HoursKind::All;
    // The origin counts only while its box is on screen. isVisible() is also false for a box whose
    // window is not shown yet, and f.origin then keeps its default.
    if (u->gbDettaglio->isVisible()) {
        for (const auto& [rb, code] : {std::pair{u->rbUF, "UF"}, std::pair{u->rbUX, "UX"}, std::pair{u->rbAP, "AP"},
                                       std::pair{u->rbMA, "MA"}, std::pair{u->rbXXX, "XXX"}})
            if (rb->isChecked())
                f.origin = QLatin1String(code);
    }
    return f;
}

// Tells the registry which kind of record changed, chosen by the mode of the dialog. The
// correction and the deletion call it once the database has accepted the change.
void TfrmOreOperatore::announceStored() {
    AreaRegistry::current().notifyStored(QString::fromLatin1(mode() == HoursMode::Operators ? kStoredHours
                                                                                          : kStoredContractorWorks));
}

void TfrmOreOperatore::reminder(bool on) { timerRefreshON_OFF(m_ui->lbAttiva, nullptr, on); }

// The full refresh: rows, grid, totals, then the reminder is switched off. Statement errors are
// caught inside the steps, so the wait cursor set here is taken off again after a failed read too.
void TfrmOreOperatore::FiltraGrid() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_limit = kFirstScreenRows;
        m_rows = loadList(mode(), listFilter(), m_limit);
    } catch (const DbError& e) {
        // After a failed read the grid goes empty instead of showing the rows of an earlier filter
        // under the new one.
        m_rows.clear();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    setEmptyNote(m_ui->dbgOreLavo, QStringLiteral("Nessuna ora registrata nel periodo e con i filtri scelti."));
    paintList();
    // The rows are loaded with a limit, so the totals come from a statement of their own and not
    // from a sum over m_rows.
    calcolaTotMese();
    reminder(false);
    QApplication::restoreOverrideCursor();
}

void TfrmOreOperatore::paintList() {
    // The grid asks each cell when it draws it: one reset for any number of rows.
    const HoursLook look{m_ui->seOreMin->value(), m_ui->seOreMax->value(), m_ui->gbDettaglio->isVisible()};
    // The callback reads m_rows at drawing time, by source row, so any change to m_rows has to be
    // followed by this call. look is copied: new hour limits show at the next paintList().
    m_model->setRows(int(m_rows.size()), [this, look](int row, int column, int role) -> QVariant {
        const QVariantMap& r = m_rows[row];
        auto v = [&r](const char* field) { return r.value(QLatin1String(field)); };
        if (role == Qt::ForegroundRole) {
            QString colour;
            switch (column) {
            case 3: colour = kindColour(v("TIPO_ORE").toString()); break;
            case 4: colour = oreGGColour(r, look); break;
            case 9:
            case 10: colour = personsColour(r); break;
            default: break;
            }
            // An invalid value leaves the cell in the grid's normal text colour.
            return colour.isEmpty() ? QVariant() : QVariant(QBrush(QColor(colour)));
        }
        // The day shows without its year: a heading's click sorts by the day.
        if (role == RowsModel::kSortValueRole)
            return column == 2 ? v("DATA") : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case 0: return noteIcon(r) < 0 ? QString() : QStringLiteral("✎");
        case 1: return v("NOME_OPE").toString();
        case 2: return QLocale(QLocale::Italian).toString(v("DATA").toDate(), QStringLiteral(" dd.MM ddd"));
        case 3: return v("TIPO_ORE").toString();
        case 4: return timeText(v("ORE_GIORNO_TOT"));
        case 5: return timeText(v("ORA_IN"));
        case 6: return timeText(v("ORA_OUT"));
        case 7: return timeText(v("ORA_IN2"));
        case 8: return timeText(v("ORA_OUT2"));
        case 9: return v("OPERATORI").toString();
        case 10: return v("ORE_GIORNO_ALL_TOT_S").toString();
        case 11: return v("ID_SQUADRA").isNull() ? QString() : v("ID_SQUADRA").toString();
        default: return {};
        }
    });
    m_ui->dbgOreLavo->resizeColumnsToContents();
    // The panel describes the current row, which may be another one, or none, after the rows are
    // replaced.
    showDetail();
}

// The three fields are written after the read has succeeded, so an error leaves the earlier
// figures standing.
void TfrmOreOperatore::calcolaTotMese() {
    try {
        const ListTotals t = listTotals(mode(), listFilter());
        m_ui->eOreMeseAll->setText(t.hours());
        m_ui->eHaCostoTotMeseAll->setText(ftos(t.cost));
        m_ui->eOraRetriTotMeseAll->setText(ftos(t.pay));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Sorting makes the grid's row differ from the position in m_rows, so the row is translated first.
// No current cell, or a position outside the list, gives an empty map, which the callers test as
// "no row".
QVariantMap TfrmOreOperatore::currentRow() const {
    const QModelIndex i = m_ui->dbgOreLavo->currentIndex();
    return i.isValid() ? m_rows.value(m_model->sourceRow(i.row())) : QVariantMap();
}

void TfrmOreOperatore::showDetail() {
    const QVariantMap r = currentRow();
    auto* u = m_ui.get();
    u->eInfoAzDove->setText(r.value(QStringLiteral("NOME_AZ_DOVE")).toString());
    u->eInfoAzAdd->setText(r.value(QStringLiteral("NOME_AZ_DA_ADD")).toString());
    u->eInfoLavoro->setText(r.value(QStringLiteral("NOMELAVO")).toString());
    u->eInfoLuogo->setText(r.value(QStringLiteral("NOME_LUOGO")).toString());
    // Without a current row the money fields stay blank, so that an absent record does not look
    // like one that costs zero.
    auto money = [&](const char* c) { return r.isEmpty() ? QString() : db::shownOrZero(r.value(QLatin1String(c))); };
    u->eInfoEuroOra->setText(money("COSTO"));
    u->eInfoEuroTot->setText(money("COSTO_TOTALE"));
    u->eInfoNote->setText(r.value(QStringLiteral("NOTE")).toString().toUpper());
    u->eInfoQta->setText(r.value(QStringLiteral("UM_SECONDARIA")).toString() + QLatin1Char(' ') +
                         r.value(QStringLiteral("QUANTITA")).toString() + QStringLiteral(" Mq ") +
                         r.value(QStringLiteral("SUPERFICIE")).toString());
}

// Either empties the entry side or copies the current row into it. The text in how matters only
// when it is CLEAR ALL; with other values a missing row also leads to the empty entry. That entry
// keeps the dialog's mode and starts on the first day of the list's period.
void TfrmOreOperatore::AggiornaDatiDaGrid(const QString& how) {
    if (how == QLatin1String("CLEAR ALL") || m_rows.isEmpty() || currentRow().isEmpty()) {
        HoursEntry e;
        e.mode = mode();
        e.data = m_ui->dtpDaData->date();
        e.raggruppa.clear();
        setEntry(e);
        m_ui->lbAlert->setText(QStringLiteral("..."));
        m_ui->lbAlert->setStyleSheet(QStringLiteral("color: lime; background: black;"));
        m_recordChosen = false;
        return;
    }
    setEntry(copyBack(mode(), currentRow()));
}

// row is a position in m_rows, not a row of the sorted grid. A column whose title names no time,
// or a row that no longer exists, ends the call without a question.
void TfrmOreOperatore::correggiOrario(int row, const QString& columnTitle) {
    const QVariantMap r = m_rows.value(row);
    const std::optional<TimeColumn> col = timeColumnOfTitle(columnTitle);
    if (r.isEmpty() || !col)
        return;
    // The proposed text is the one on screen, so the source row is turned back into the grid row
    // and the title into its column number.
    const QString current =
        m_model->index(m_model->rowOfSource(row), int(hoursform::listColumns().indexOf(columnTitle))).data().toString();
    const std::optional<QString> answer = Prompter::instance().askText(
        QStringLiteral("Modifica ORE"), QStringLiteral("Inserisci il nuovo Orario \r\n(es. 08.30 o 18:45)"), false, current);
    // No answer ends here before anything is written; an empty text is still an answer and goes on
    // to correctTime().
    if (!answer)
        return;
    try {
        const CorrectionResult c = correctTime(tableOf(mode()), r.value(QStringLiteral("ID")).toLongLong(), *col, *answer);
        // Storing and having something to say are independent: a stored correction may carry a
        // message as well.
        if (c.stored)
            announceStored();
        if (!c.message.isEmpty())
            Prompter::instance().message(c.message);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // The list is read again after a refusal or an error too, so it shows what the database holds.
    FiltraGrid();
    m_ui->dbgOreLavo->selectRow(m_model->rowOfSource(row));
}

// Returns true only when the row is gone. Its values are copied before the deletion because the
// label is written from them afterwards, when the list no longer has the row.
bool TfrmOreOperatore::eliminaSelezionato() {
    const QVariantMap r = currentRow();
    if (r.isEmpty()) {
        Prompter::instance().message(QString::fromUtf8(kNoRecord));
        return false;
    }
    if (!Prompter::instance().question(QStringLiteral("Vuoi ELIMINARE il record selezionato")))
        return false;
    QString why;
    bool done = false;
    try {
        done = deleteHoursRow(tableOf(mode()), r.value(QStringLiteral("ID")).toLongLong(), &why);
    } catch (const DbError& e) {
        // A refusal and a statement error both end up in why, so a single message below serves the
        // two.
        why = QStringLiteral("Errore ") + e.text();
    }
    if (!done) {
        Prompter::instance().message(why);
        return false;
    }
    announceStored();
    const SaveResult label = deletionLabel(r);
    m_ui->lbInsMod->setText(label.caption);
    m_ui->lbInsMod->setToolTip(label.hint);
    updatelbData();
    FiltraGrid();
    return true;
}

} // namespace orv::workforce
