#pragma once
// The grid and edit helpers, one header per job.
#include "toolkit/AreaHelpers.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/Periods.h"
