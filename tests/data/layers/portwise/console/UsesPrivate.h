#pragma once
// A folder allowed the cycle's headers, but not its private ones.
#include "RunState_p.h"
