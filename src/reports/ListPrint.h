#pragma once
#include "ReportEngine.h"

#include "toolkit/grids/ListDef.h"

#include <QByteArray>

class QWidget;

// Registers printed through the report engine: the register's own layout
// file when its definition names one, otherwise a plain list of its columns
// (title, letterhead, filter, column titles, one line per row, count).
namespace orv::reports {

// The layout of the plain list of a register's columns.
QByteArray listLayoutJson(const ListPrintJob& job);
// Throws LayoutError.
RenderedReport renderList(const ListPrintJob& job);
// The print preview of the list (print and PDF from there).
bool printList(const ListPrintJob& job, QWidget* parent = nullptr);
// Makes printList the printer of every register.
void installListPrinter();

} // namespace orv::reports
