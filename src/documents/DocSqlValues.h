#pragma once

// The amount and date-time binders moved into the data kit; this name stays until the last
// files that include it have moved on.
#include "data/QueryValues.h"
