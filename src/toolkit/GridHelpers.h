#pragma once
// The grid and edit helpers, one header per job.
#include "toolkit/AreaHelpers.h"
#include "toolkit/FieldEdits.h"
#include "toolkit/GridLook.h"
#include "toolkit/GridModel.h"
#include "toolkit/Periods.h"
