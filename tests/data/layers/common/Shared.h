#pragma once
// Common reaching into a product.
#include "LowerLogic.h"
