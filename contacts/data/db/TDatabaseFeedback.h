#pragma once

#include "TDatabaseErrorSink.h"
#include "TMaintenanceProgress.h"

// Both ways the database module reaches the user, in one object the module
// owns: the program's windows, or silence.
class TDatabaseFeedback : public TMaintenanceProgress, public TDatabaseErrorSink
{
};
