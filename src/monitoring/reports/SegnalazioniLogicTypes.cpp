/*
 * Edits the account's report types held in m_types: adding, naming, colouring, follow-ups with
 * their delay, and deletion. A change goes through the query's row state: a browsed row is first
 * put into edit, a new one is already in Insert, and post writes either. After a write reloadTypes
 * reads the list again and returns to the same type, so what is shown is what was stored. A
 * database error on a write is told to the user and cancels the pending row instead of reaching
 * the caller.
 */
#include "monitoring/reports/SegnalazioniLogic.h"
#include "monitoring/reports/SegnalazioniLogicShared.h"

#include "monitoring/WholeNumbers.h"
#include "monitoring/reports/MapReason.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "events/Events.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/net/WebStorage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>

namespace orv::monitoring {

using namespace reportlogic;

// ---- The "Tipi" tab: the report types, their colours and follow-ups ----

void SegnalazioniLogic::reloadTypes() {
    // The ID is taken before the query is opened again, since the position is lost with the old
    // rows; with no ID there is nothing to return to.
    const QVariant id = m_types->isOpen() ? m_types->field(QStringLiteral("ID")) : QVariant();
    openWith(*m_types, sql::reportTypes(false));
    if (hasValueSegnalazioniLogic(id))
        m_types->locate(QStringLiteral("ID"), id);
}

// The trap and capture types keep their names: leaveName asks here before setting them. No current
// row, or one still being inserted, counts as modifiable because there is no stored ID to compare.
bool SegnalazioniLogic::checkModificabile() const {
    if (m_types->currentRow() < 0 || m_types->state() == NamedQuery::State::Insert)
        return true;
    const qint64 id = m_types->field(QStringLiteral("ID")).toLongLong();
    return id != events::code::kTrap && id != events::code::kCapture;
}

void SegnalazioniLogic::insertType() {
    // The row stays pending: append starts it, and it is stored only by a later post, normally the
    // one in leaveName.
    m_types->append();
    m_types->setField(QStringLiteral("ACCOUNT"), accountUtente());
    m_types->setField(QStringLiteral("COLOR"), QStringLiteral("white"));
}

QString SegnalazioniLogic::typeNamesRefusal(const QString& name, const QString& shortName) {
    // The names are measured trimmed, as leaveName stores them. An empty answer means both fit.
    return firstOverlong(
        {{QStringLiteral("Descrizione Evento"), name.trimmed(),
          ColumnRef{DbRole::Main, QStringLiteral("TIPO_EVENTO"), QStringLiteral("NOME")}},
         {QStringLiteral("Nome Breve"), shortName.trimmed(),
          ColumnRef{DbRole::Main, QStringLiteral("TIPO_EVENTO"), QStringLiteral("NOME_BREVE")}}});
}

bool SegnalazioniLogic::leaveName(const QString& name, const QString& shortName) {
    NamedQuery& t = *m_types;
    // Tested before the row goes into edit and without a cancel, so a new row stays pending and
    // its name can be shortened.
    if (const QString no = typeNamesRefusal(name, shortName); !no.isEmpty()) {
        tell(no + QStringLiteral(" Nulla è stato registrato."));
        return false;
    }
    if (t.state() == NamedQuery::State::Browse) {
        if (t.currentRow() < 0)
            return false;
        t.edit();
    }
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        tell(QStringLiteral("Descrizione Evento NON VALIDA"));
        t.cancel();
        return false;
    }
    // A new row has no stored ID yet, so the search for the same name is given 0.
    const qint64 id = t.state() == NamedQuery::State::Insert ? 0 : t.field(QStringLiteral("ID")).toLongLong();
    const Statement dup = sql::typeByName(n, id);
    if (hasValueSegnalazioniLogic(MDBData().scalar(DbRole::Main, dup.sql, dup.binds))) {
        tell(SSegnalazioniLogic("Evento già INSERITO"));
        t.cancel();
        return false;
    }
    // An empty short name takes the first ten characters of the name: "Trattamento" gives
    // "Trattament".
    if (checkModificabile()) {
        t.setField(QStringLiteral("NOME"), n);
        t.setField(QStringLiteral("NOME_BREVE"), shortName.trimmed().isEmpty() ? n.left(10) : shortName.trimmed());
    }
    try {
        const QVariant key = t.post();
        reloadTypes();
        // reloadTypes returns to the row that was current before it; the key from post makes sure
        // a type just added becomes the current one.
        t.locate(QStringLiteral("ID"), key);
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        t.cancel();
        return false;
    }
    return true;
}

namespace {
// Puts the current type into edit, sets the columns and writes it.
void writeType(NamedQuery& t, const QList<QPair<QString, QVariant>>& values) {
    // Without a row there is nothing to edit, but a pending new row is let through and is posted
    // with these values.
    if (t.currentRow() < 0 && t.state() == NamedQuery::State::Browse)
        return;
    if (t.state() == NamedQuery::State::Browse)
        t.edit();
    for (const auto& [field, value] : values)
        t.setField(field, value);
    try {
        t.post();
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        t.cancel();
    }
}
} // namespace

void SegnalazioniLogic::assegnaColore(const QString& colorName) {
    if (m_types->isEmpty())
        return;
    writeType(*m_types, {{QStringLiteral("COLOR"), colorName.toLower()}});
    reloadTypes();
}

// No type writes NULL. The delay in days is left alone here; clearFollowUp empties both.
void SegnalazioniLogic::setFollowUp(const std::optional<qint64>& type) {
    writeType(*m_types, {{QStringLiteral("TIPO_EVENTO_SUCCESSIVO"), type ? QVariant(*type) : QVariant()}});
    reloadTypes();
}

void SegnalazioniLogic::clearFollowUp() {
    writeType(*m_types, {{QStringLiteral("TIPO_EVENTO_SUCCESSIVO"), QVariant()},
                         {QStringLiteral("GIORNI_RITARDO"), QVariant()}});
    reloadTypes();
}

void SegnalazioniLogic::spinDelay(bool up) {
    if (m_types->currentRow() < 0)
        return;
    // Outside Browse the value being edited counts, not the stored one.
    const QVariant v = m_types->state() == NamedQuery::State::Browse ? m_types->field(QStringLiteral("GIORNI_RITARDO"))
                                                                     : m_types->editValue(QStringLiteral("GIORNI_RITARDO"));
    const int days = hasValueSegnalazioniLogic(v) ? v.toInt() : 0;
    QVariant next;
    // Steps of five, at most 100000. Going down, 5 gives 0, while 3 or 0 would fall below zero and
    // leaves next invalid, which empties the delay.
    if (up)
        next = std::min(days + 5, 100000);
    else if (days - 5 >= 0)
        next = days - 5;
    writeType(*m_types, {{QStringLiteral("GIORNI_RITARDO"), next}});
    reloadTypes();
}

bool SegnalazioniLogic::deleteType() {
    if (m_types->currentRow() < 0)
        return false;
    const qint64 id = m_types->field(QStringLiteral("ID")).toLongLong();
    const Statement used = sql::reportsOfType(id);
    // Counted before the question, so the user is never asked to confirm a deletion that reports
    // still using the type would forbid.
    const int n = MDBData().scalar(DbRole::Main, used.sql, used.binds).toInt();
    if (n > 0) {
        tell(QStringLiteral("Tipo Evento usato da %1 Segnalazioni: Eliminazione Impossibile.").arg(n));
        return false;
    }
    if (!askYesNo(QStringLiteral("Sei SICURO di voler eliminare il Tipo Evento ") +
                  m_types->field(QStringLiteral("NOME")).toString() + QStringLiteral("?")))
        return false;
    try {
        m_types->deleteCurrent();
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        return false;
    }
    reloadTypes();
    return true;
}

} // namespace orv::monitoring
