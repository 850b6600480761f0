#include "Dashboard.h"

namespace orv {

struct Dashboard::Private {};

Dashboard::Dashboard(QWidget* parent) : QWidget(parent), d(new Private) {
    setObjectName(QStringLiteral("pnlDashboard"));
}

Dashboard::~Dashboard() { delete d; }

void Dashboard::applyOptions() {}
void Dashboard::refreshAll() {}
void Dashboard::refreshAlertScadenze() {}
void Dashboard::refreshSuperfici() {}
void Dashboard::refreshAlertTratta() {}

} // namespace orv
