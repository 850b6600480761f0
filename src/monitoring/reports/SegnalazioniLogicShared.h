#pragma once
// The small helpers the field-report browser's logic shares between its
// files (the lists and the report types' tab).
#include "data/NamedQuery.h"
#include "base/Prompter.h"
#include "monitoring/reports/ReportQueries.h"

#include <QString>
#include <QVariant>

namespace orv::monitoring::reportlogic {

inline QString SSegnalazioniLogic(const char* s) { return QString::fromUtf8(s); }

inline void openWith(NamedQuery& q, const Statement& st) {
    q.setStatement(st.sql, st.binds);
    q.open();
}

inline void tell(const QString& text) { Prompter::instance().message(text, Prompter::Kind::Warning); }

inline bool hasValueSegnalazioniLogic(const QVariant& v) { return v.isValid() && !v.isNull(); }

} // namespace orv::monitoring::reportlogic
