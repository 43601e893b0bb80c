#pragma once
// One product reaching into the other.
#include "LowerLogic.h"
