#pragma once
// A folder the layers do not list: it fails before anything it includes is looked at.
#include "UpperWidget.h"
