#pragma once
// A console header that reaches up into the widgets: what the check must refuse.
#include "UpperWidget.h"
