#pragma once
// The prints and the export of the works register: the five summaries, the
// company register of works ("Lavorazioni.rtm": company data, places of
// activity, the dated works per place) and the CSV of the current filter.
#include "WorksRegister.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace orv::workforce::ops {

// The register prints for exactly one company: the refusal otherwise.
QString registerRefusal(int checkedCompanies);

// A summary of the filter in the layout's order; refused with "Nessun
// Record Trovato" when the grid is empty. True when printed.
bool printWorksSummary(const WorksFilter& f, bool gridEmpty, const QString& layout, WorksOrder order,
                       QWidget* parent = nullptr);

// What the company register prints.
struct WorksRegisterData {
    QList<QVariantMap> company;   // the company row
    QList<QVariantMap> places;    // places of activity: one row per place and crop
    QList<QVariantMap> lines;     // the works, by place, newest day first
};
WorksRegisterData loadWorksRegister(qint64 company, const QDate& from, const QDate& to);
bool printWorksRegister(qint64 company, const QDate& from, const QDate& to, QWidget* parent = nullptr);

// Writes the CSV of the filter into the Tmp folder and asks whether to open
// it; progress(n, total) after every row. The status text afterwards.
QString exportWorks(const WorksFilter& f, const std::function<void(int, int)>& progress = {});

} // namespace orv::workforce::ops
